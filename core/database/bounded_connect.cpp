#include "core/database/bounded_connect.h"

#include "core/context/working_context.h"
#include "platform/base/dialogs.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QTcpSocket>

namespace BoundedConnect {
namespace {

// The client library's own time-outs cover connect and reads, but a server that accepts the
// connection and then never greets would hold a read for its full read time-out. Waiting here
// for the greeting first bounds that case too. "localhost" goes through the local socket, which
// a dead server closes at once, so it needs no probe.
bool serverGreets(const ConnectionSettings &s, int port, int boundMs, QString *error)
{
    if (s.server.isEmpty() || s.server == QLatin1String("localhost"))
        return true;
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    socket.connectToHost(s.server, static_cast<quint16>(port));
    if (!socket.waitForConnected(boundMs)) {
        if (socket.error() == QAbstractSocket::SocketTimeoutError)
            return false;
        // A refusal or an unknown host: let the client library report it in its own words.
        return true;
    }
    // One bound for the connect and the greeting together.
    const int left = std::max(1, int(boundMs - clock.elapsed()));
    if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(left))
        return true;
    if (socket.error() != QAbstractSocket::SocketTimeoutError)
        return true;
    if (error)
        error->clear();
    return false;
}

} // namespace

Result open(const ConnectionSettings &settings, const QString &name, QString *error, int boundMs)
{
    QElapsedTimer clock;
    clock.start();
    bool portOk = false;
    const int port = settings.port.trimmed().toInt(&portOk);
    if (portOk && !serverGreets(settings, port, boundMs, error))
        return Result::TimedOut;
    const int remaining = std::max(1, int((boundMs - clock.elapsed() + 999) / 1000));
    // A connection that opened is used, however long the server took to give it.
    if (Connection::open(settings, name, error, remaining))
        return Result::Opened;
    return clock.elapsed() > boundMs ? Result::TimedOut : Result::Failed;
}

ConnectionSettings contextSettings(const WorkingContext &ctx)
{
    ConnectionSettings s;
    s.database = ctx.BaseDados;
    s.server = ctx.Servidor;
    s.port = ctx.Porta;
    s.user = ctx.UsuarioBanco;
    s.password = ctx.Senha;
    return s;
}

bool tellResult(Result result, const QString &error, QWidget *parent)
{
    switch (result) {
    case Result::Opened:
        return true;
    case Result::TimedOut:
        Dialogs::information(TimeOutMessage, parent);
        return false;
    case Result::Failed:
        Dialogs::information(error, parent);
        return false;
    }
    return false;
}

QStringList logErroLines(const QStringList &entries, const QDateTime &moment)
{
    QStringList lines;
    if (entries.isEmpty())
        return lines;
    lines << QStringLiteral("LOG DE ERRO DE ABERTURA ") + moment.date().toString(QStringLiteral("dd/MM/yyyy"))
                 + QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm:ss"));
    lines << QString(85, QLatin1Char('-'));
    const int width = int(QString::number(entries.size() - 1).size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        lines << QStringLiteral("%1  %2").arg(i + 1, width, 10, QLatin1Char('0')).arg(entries[i]);
    return lines;
}

bool gravaLogErro(const QString &path, const QStringList &entries, const QDateTime &moment)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString &line : logErroLines(entries, moment))
        file.write(line.toLatin1() + '\n');
    return true;
}

QString tableEntry(const QString &datasetName)
{
    return QStringLiteral("Tabela :") + datasetName + QStringLiteral(" não pode ser aberta");
}

} // namespace BoundedConnect
