#include "platform/widgets/leave_watch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// Runs `action` once the mouse button now held is released and the release has reached its
// widget (a button's click has been made).
class AfterClick : public QObject {
public:
    AfterClick(QObject *context, std::function<void()> action)
        : QObject(context), m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && !m_released) {
            m_released = true;
            QTimer::singleShot(0, parent(), m_action);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_action;
    bool m_released = false;
};

} // namespace

bool withinBox(const QWidget *w, const QWidget *box)
{
    // A pop-up is a window of its own whose parent is the box: climb across windows.
    for (; w && box; w = w->parentWidget())
        if (w == box)
            return true;
    return false;
}

void watchLeave(QWidget *box, QObject *context, std::function<void()> check)
{
    QPointer<QWidget> root(box);
    auto running = std::make_shared<bool>(false);
    const auto run = [root, running, check] {
        // The click that moved the focus may have closed the window.
        if (!root || *running || !root->window()->isVisible())
            return;
        *running = true;
        check();
        *running = false;
    };
    QObject::connect(qApp, &QApplication::focusChanged, context, [root, context, run](QWidget *old, QWidget *now) {
        if (!root || !withinBox(old, root) || withinBox(now, root))
            return;
        // Another control of the window, or none while the window stays active (the focus
        // cleared); not another window, nor the program losing the desktop's focus.
        if (now ? now->window() != root->window() : !root->window()->isActiveWindow())
            return;
        if (QApplication::mouseButtons() != Qt::NoButton)
            new AfterClick(context, run);
        else
            run();
    });
}

void watchEnter(QWidget *box, QObject *context, std::function<void()> action)
{
    QPointer<QWidget> root(box);
    QObject::connect(qApp, &QApplication::focusChanged, context, [root, action](QWidget *old, QWidget *now) {
        if (root && withinBox(now, root) && !withinBox(old, root))
            action();
    });
}
