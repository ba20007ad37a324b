/*
 * Runs callbacks on a widget's events, through an event filter for one event type or through
 * watchLeave() for the focus leaving it.
 */
#include "platform/widgets/checks/event_watch.h"

#include "platform/widgets/checks/leave_watch.h"

#include <QObject>
#include <QWidget>

namespace {

class EventWatch : public QObject {
public:
    EventWatch(QWidget *widget, QEvent::Type type, std::function<void()> action)
        : QObject(widget), m_type(type), m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_action();
        // Never consumes the event: the action runs first, then the widget handles it.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_action;
};

} // namespace

void watchEvent(QWidget *widget, QEvent::Type type, std::function<void()> action)
{
    // Not leaked: the widget is its parent and deletes it.
    new EventWatch(widget, type, std::move(action));
}

void watchFocusOut(QWidget *widget, std::function<void()> action)
{
    watchLeave(widget, widget, std::move(action));
}
