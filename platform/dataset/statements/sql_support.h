#pragma once

// Internal helpers of the dataset layer: table descriptions read from the server, named
// parameters turned into positional ones, value conversion and the client-side text checks.

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"

#include <QHash>
#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

namespace DatasetSql {

struct Column {
    QString name;
    QMetaType::Type type = QMetaType::QString;
    int size = 0; // characters of a text column
    bool nullable = true;
    bool hasDefault = false;
    bool autoIncrement = false;
    bool primaryKey = false;
    bool blob = false;
    // The server stores a bound value of this type as it was sent (no rounding, padding or
    // conversion), so a write need not be read back to know what the row holds.
    bool exact = false;
};

struct TableInfo {
    QString name;
    QVector<Column> columns;
    QStringList primaryKey;
    int columnIndex(const QString &name) const; // case-insensitive; -1 when unknown
};

// The description of `table` on the database `db` is connected to (read once per database).
const TableInfo *tableInfo(const QSqlDatabase &db, const QString &table, DbError *error);
void forgetTables(const QString &connectionName);

QString quote(const QString &identifier);

// Replaces the named parameters (":vEmpresa") of `sql` by "?" (outside quoted texts and
// comments) and appends their values, in order, to `ordered`. Names are case-insensitive;
// `values` is keyed by lower-case names; a name without a value binds NULL.
QString positional(const QString &sql, const QVariantMap &values, QVariantList *ordered);
QStringList parameterNames(const QString &sql);
// Where the "?" marks of `sql` stand, outside quoted texts and comments.
QList<int> markPositions(const QString &sql);

// Runs `sql` with positional values; counts it. On failure fills `error`. `tables`: all the tables
// it writes, when its caller knows them (see HeldWrites::written).
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values, DbError *error,
         const QStringList &tables = {});
bool runPrepared(QSqlQuery &query, DbError *error); // an already prepared and bound query
// Statements that write rows as one block the server runs at once: it answers once for all of
// them and still stops at the first it refuses, with that statement's own error; the step it
// stopped at is left in @tavolim_failed.
QString writeBlock(const QStringList &texts);
qint64 statementCount();
void countStatement();
// Statements sent that may have changed rows (anything but a read, transaction control too):
// rows read ahead are good only while this count stays where it was when they were read.
quint64 writeCount();
void countWrite();
// For benchmarks that set a piece of work beside its own statements sent by a plain client: while
// `into` is set, each statement text sent on any connection is appended to it as sent, and a
// statement sent with bound values (not replayable as text) is counted in `*bound`.
void recordStatements(QStringList *into, int *bound);
void recordSent(const QString &text); // transaction control sent by the driver's own calls

// A database NULL as an invalid QVariant; other values as they came.
inline QVariant normalize(const QVariant &v) { return v.isNull() ? QVariant() : v; }
// `v` made a value of `type`: empty texts and invalid dates become NULL. False when `v` cannot
// be read as that type.
bool convert(const QVariant &v, QMetaType::Type type, QVariant *out);
// Equality as the client compares it: texts exactly (or ignoring case), optionally only the
// start of `candidate`; numbers and dates by value.
bool sameValue(const QVariant &candidate, const QVariant &wanted, bool caseInsensitive, bool partial);

// Index of the first character of `text` that cp1252 cannot hold, or -1.
int firstNonCp1252(const QString &text);
// The checks a text value passes before it is bound: characters, then size.
DbError checkText(const QString &field, int size, const QVariant &value);

QMetaType::Type typeOfSqlName(const QString &dataType, bool *blob);

} // namespace DatasetSql
