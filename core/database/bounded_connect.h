#pragma once

#include "core/database/connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QWidget;
struct WorkingContext;

// Opening the program's connection at start with a bounded wait, and the start-up error log.
namespace BoundedConnect {

enum class Result { Opened, Failed, TimedOut };

// The bound on one connection attempt, connect and server greeting included.
inline constexpr int DefaultBoundMs = 60000;

// One attempt to open connection `name`. A server that does not answer within `boundMs` (or an
// attempt that fails after it) gives TimedOut; an attempt that opens the connection gives Opened
// however long it took; an error of the client library (or a port that is not a whole number)
// gives Failed with its text in `error`.
Result open(const ConnectionSettings &settings, const QString &name, QString *error,
            int boundMs = DefaultBoundMs);

// The settings of the program's database as the working context holds them.
ConnectionSettings contextSettings(const WorkingContext &ctx);

// Tells the user, through the dialog seam, why an attempt did not open (`error` for Failed);
// true when it opened.
bool tellResult(Result result, const QString &error, QWidget *parent);

inline const QString TimeOutMessage = QStringLiteral("Esgotado o tempo para conexão a base de dados!");
inline const QString EmptyNameMessage =
    QStringLiteral("Base de dados não pode ser aberta ou não definida.\nVerifique as configurações.");

// The lines of "LogErro.txt" for `entries` at `moment`: empty for no entries; otherwise the
// header, 85 "-", and each entry numbered from 1, padded with "0" to the width of (count - 1).
QStringList logErroLines(const QStringList &entries, const QDateTime &moment);
// `TForm1.GravaLogErro`: deletes `path` and writes it anew from `entries`.
bool gravaLogErro(const QString &path, const QStringList &entries, const QDateTime &moment);

// The entry of a table that failed to open.
QString tableEntry(const QString &datasetName);

} // namespace BoundedConnect
