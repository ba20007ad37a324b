#include "platform/widgets/checks/leave_watch.h"

#include "platform/widgets/checks/after_click.h"
#include "platform/widgets/checks/refusal_on_leave.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <memory>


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
        if (!root || *running || !root->window()->isVisible() || focusReturningToARefusal())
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
        afterTheClick(context, run);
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
