#include "core/database/connection_recovery.h"

#include "core/database/bounded_connect.h"
#include "core/database/connection.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QWidget>

namespace ConnectionRecovery {
namespace {

bool lost = false;
bool attempting = false;

QString mainName() { return QLatin1String(Connection::MainName); }

// Input that starts an operation. The filter runs before the widget sees it, so a failed attempt
// can keep the operation from starting on a connection known to be dead.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!lost || attempting)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return false;
        }
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return false;
        // Answering the message that told of the failure is no operation on the database.
        if (qobject_cast<QMessageBox *>(w->window()))
            return false;
        return !recover(w->window());
    }
};

QPointer<InputFilter> filter;

// The client library's English text names no cause the clerk reads ("Can't connect to server on
// '127.0.0.1' (115)"): the cause in Portuguese by its error number, the text below it.
QString causeOfFailedOpen(const QString &clientText)
{
    const QSqlError error = QSqlDatabase::database(mainName(), false).lastError();
    if (error.nativeErrorCode().toInt() == 0)
        return clientText;
    const DbError e = DbError::fromSql(error);
    return clientText.isEmpty() ? e.message : e.message + QStringLiteral("\nMensagem do servidor: ") + clientText;
}

} // namespace

void install()
{
    DbError::setConnectionLostObserver([](const DbError &) { markLost(); });
    if (!filter && qApp) {
        filter = new InputFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

void uninstall()
{
    DbError::setConnectionLostObserver({});
    delete filter;
    lost = false;
}

bool isLost() { return lost; }

void markLost() { lost = true; }

bool recover(QWidget *parent)
{
    if (!lost)
        return true;
    // The transaction's own code reports it as not done; its statements cannot be moved to a new
    // session.
    if (Transaction::inTransaction(mainName()) || attempting)
        return false;
    attempting = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString why;
    ConnectionSettings settings;
    bool opened = false;
    if (!Connection::lastSettings(mainName(), &settings)) {
        why = QStringLiteral("A conexão nunca foi aberta.");
    } else {
        // The greeting is waited for within the bound too: a frozen server accepts and says nothing.
        const BoundedConnect::Result r = BoundedConnect::open(settings, mainName(), &why, AttemptSeconds * 1000);
        opened = r == BoundedConnect::Result::Opened;
        if (r == BoundedConnect::Result::TimedOut)
            why = BoundedConnect::TimeOutMessage;
        else if (r == BoundedConnect::Result::Failed)
            why = causeOfFailedOpen(why);
    }
    QGuiApplication::restoreOverrideCursor();
    if (opened) {
        lost = false;
        Dataset::invalidateAll(mainName());
    } else {
        Dialogs::warning(FailedMessage.arg(why), parent);
    }
    attempting = false;
    return opened;
}

bool ensureOpen(QWidget *parent)
{
    if (!lost) {
        if (Statement::run(QStringLiteral("DO 0"), {}, nullptr, mainName()).kind != DbError::Kind::ConnectionLost)
            return true;
        lost = true;
    }
    return recover(parent);
}

} // namespace ConnectionRecovery
