#include "platform/widgets/checks/after_click.h"

#include "platform/base/dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// The checks that mouse presses set off, in the order they were set off, each waiting for its
// click to be handled in full. One watch serves them all: one field may set off two checks on one
// press (its editor's refusal and its window's exit rule), and both must see the same click.
// Whether the click spoke is read from the dialogs' own count, never by standing in for the
// dialogs, so nothing has to be put back in order afterwards.
class ClickWatch : public QObject {
public:
    static ClickWatch &instance()
    {
        static auto *watch = new ClickWatch(qApp);
        return *watch;
    }

    // `released`: set off by a key, the action is over once the event loop turns.
    void add(QObject *context, std::function<void()> action, bool released)
    {
        m_checks.append({context, std::move(action), released, Dialogs::shownCount(), loopLevel()});
        if (released)
            m_settle.start(0);
        if (!m_watching) {
            m_watching = true;
            qApp->installEventFilter(this);
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            for (Check &c : m_checks)
                c.released = true;
            m_settle.start(0);
        } else if (event->type() == QEvent::Hide && watched->isWidgetType()
                   && static_cast<QWidget *>(watched)->isWindow()) {
            // A window that the action opened is closing, and its loop with it: the checks are
            // looked at again as soon as the loop they were set off in turns, not on a clock, so
            // they come before anything the clerk does next whatever the machine's speed.
            m_settle.start(0);
        }
        return false;
    }

private:
    // `said` and `level` are noted when the press set the check off: whatever the click says from
    // then on (the press itself, or what it opened) is the click speaking.
    struct Check {
        QPointer<QObject> context;
        std::function<void()> action;
        bool released = false;
        int said = 0;
        int level = 0;
    };

    explicit ClickWatch(QObject *parent) : QObject(parent)
    {
        m_settle.setSingleShot(true);
        connect(&m_settle, &QTimer::timeout, this, &ClickWatch::settle);
    }

    // Runs, one at a time and in order, the checks whose click is over: released, and no longer
    // inside a message or window that the click opened (a deeper event loop). A check whose click
    // told the clerk something (a button's own check of the same field, or a check before it) is
    // dropped: one message, once.
    void settle()
    {
        for (;;) {
            qsizetype next = -1;
            bool waiting = false;
            for (qsizetype i = 0; i < m_checks.size() && next < 0; ++i) {
                if (!m_checks[i].released)
                    continue;
                if (loopLevel() <= m_checks[i].level)
                    next = i;
                else
                    waiting = true;
            }
            if (next < 0) {
                if (waiting)
                    m_settle.start(20);
                else if (m_checks.isEmpty() && m_watching) {
                    m_watching = false;
                    qApp->removeEventFilter(this);
                }
                return;
            }
            // Taken off before it runs: its message runs a loop in which other clicks may end.
            const Check c = m_checks.takeAt(next);
            if (c.context && Dialogs::shownCount() == c.said)
                c.action();
        }
    }

    QList<Check> m_checks;
    bool m_watching = false;
    QTimer m_settle;
};

} // namespace

void afterTheClick(QObject *context, std::function<void()> action)
{
    if (QApplication::mouseButtons() != Qt::NoButton)
        ClickWatch::instance().add(context, std::move(action), false);
    else
        action();
}

void afterTheAction(QObject *context, std::function<void()> action)
{
    ClickWatch::instance().add(context, std::move(action), QApplication::mouseButtons() == Qt::NoButton);
}
