#include "core/database/connection_recovery.h"

#include "core/database/bounded_connect.h"
#include "core/database/connection.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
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
// Losses marked so far, and how many there were when a click moved the focus: a press moves the
// focus before it is delivered, and what the focus change runs (a post on leaving a field) may
// meet the loss and tell it; that same press is then no new operation to reconnect for.
quint64 marks = 0;
quint64 marksAtMouseFocus = 0;
QPointer<QWidget> mouseFocusWindow; // while its press has not come through

QString mainName() { return QLatin1String(Connection::MainName); }

// Input that starts an operation. The filter runs before the widget sees it, so a failed attempt
// can keep the operation from starting on a connection known to be dead.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::FocusOut:
            if (w && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason && !mouseFocusWindow) {
                mouseFocusWindow = w->window();
                marksAtMouseFocus = marks;
            }
            return false;
        case QEvent::KeyPress:
            mouseFocusWindow = nullptr;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press that moved the focus in its window (a message shown meanwhile has presses
            // of its own). Lost during this very click and told by what met it: one loss, one
            // message; the press is not taken, as after a failed attempt, since what it would
            // start needs the connection.
            if (w && mouseFocusWindow && w->window() == mouseFocusWindow) {
                mouseFocusWindow = nullptr;
                if (marks != marksAtMouseFocus)
                    return true;
            }
            break;
        default:
            return false;
        }
        if (!lost || attempting || !w)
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

void markLost()
{
    lost = true;
    ++marks;
}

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
