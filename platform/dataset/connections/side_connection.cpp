#include "platform/dataset/connections/side_connection.h"

#include "platform/dataset/connections/own_connection_thread.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"

#include <QAtomicInt>
#include <QSqlDatabase>

namespace {

QString sideName(const QString &connection)
{
    static QAtomicInt next;
    return QStringLiteral("%1-side-%2").arg(connection).arg(next.fetchAndAddRelaxed(1));
}

} // namespace

SideConnection::SideConnection(const QString &connection, std::function<void(const QString &side)> work)
{
    const QString name = sideName(connection);
    auto answer = std::make_shared<std::promise<bool>>();
    m_openedAnswer = answer->get_future().share();
    m_thread = std::thread([this, connection, name, answer, work = std::move(work)] {
        // A side connection lost is its work's failure, which its caller reports; the program's
        // own connection may well be fine.
        const OwnConnectionThread own;
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(connection, name);
            // A clone takes the connection's options, not its session's settings: a row another
            // clerk holds is waited for as on the caller's connection, never into the read
            // time-out, which would take it for a lost connection.
            m_opened = db.open() && RowWait::prepareSession(name).ok();
            answer->set_value(m_opened);
            if (m_opened)
                work(name);
        }
        Statement::forgetPrepared(name);
        QSqlDatabase::removeDatabase(name);
        m_finished = true;
    });
}

SideConnection::~SideConnection()
{
    wait();
}

bool SideConnection::opened()
{
    return m_openedAnswer.get();
}

bool SideConnection::wait()
{
    if (!m_joined) {
        m_thread.join();
        m_joined = true;
    }
    return m_opened;
}
