#include "platform/dataset/connections/run_lock.h"

#include "platform/dataset/statements/statement.h"

#include <QCryptographicHash>
#include <QSqlDatabase>

namespace {

int &wait()
{
    static int seconds = 10;
    return seconds;
}

// The server's lock names are global to the server and at most 64 characters long.
QString lockName(const QString &connection, const QString &run)
{
    const QString database = QSqlDatabase::database(connection, false).databaseName();
    const QByteArray digest =
        QCryptographicHash::hash((database + QLatin1Char('\n') + run).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("tavolim:") + QString::fromLatin1(digest);
}

std::function<void(const QString &)> &waiting()
{
    static std::function<void(const QString &)> observer;
    return observer;
}

QString secondsText(int seconds)
{
    return seconds == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(seconds);
}

} // namespace

int RunLock::waitSeconds() { return wait(); }

void RunLock::setWaitSeconds(int seconds) { wait() = seconds; }

RunLock::RunLock(const QString &run, const QString &what, const QString &connectionName)
    : RunLock(Action::Generation, run, what, connectionName)
{
}

RunLock::RunLock(Action action, const QString &run, const QString &what, const QString &connectionName)
    : m_connection(connectionName)
    , m_name(lockName(connectionName, run))
{
    // At once when nobody runs it; otherwise the clerk is told that the run waits, then it waits.
    for (const int seconds : {0, waitSeconds()}) {
        QVariant got;
        m_error = Statement::scalar(QStringLiteral("SELECT GET_LOCK(:vNome, :vEspera)"),
                                    {{QStringLiteral("vNome"), m_name}, {QStringLiteral("vEspera"), seconds}}, &got,
                                    m_connection);
        if (!m_error.ok())
            return;
        if (!got.isNull() && got.toInt() == 1) {
            m_held = true;
            return;
        }
        if (seconds == 0 && waiting())
            waiting()((action == Action::Save ? QStringLiteral("Aguarde, outro usuário grava %1.\nEsperando até %2 que ele termine...")
                                              : QStringLiteral("Aguarde, outro usuário gera %1.\nEsperando até %2 que ele termine..."))
                          .arg(what, secondsText(waitSeconds())));
    }
    m_error = DbError::make(DbError::Kind::Locked,
                            (action == Action::Save
                                 ? QStringLiteral("Outro usuário está gravando %1 neste momento. Depois de aguardar %2 "
                                                  "a gravação não foi feita: tente novamente quando ele terminar.")
                                 : QStringLiteral("Outro usuário está gerando %1 neste momento. Depois de aguardar %2 "
                                                  "a geração não foi feita: tente novamente quando ele terminar."))
                                .arg(what, secondsText(waitSeconds())));
}

void RunLock::setWaitingObserver(std::function<void(const QString &)> observer)
{
    waiting() = std::move(observer);
}

RunLock::~RunLock()
{
    if (!m_held)
        return;
    // A lost session has released it already.
    QVariant ignored;
    (void)Statement::scalar(QStringLiteral("SELECT RELEASE_LOCK(:vNome)"), {{QStringLiteral("vNome"), m_name}},
                            &ignored, m_connection);
}
