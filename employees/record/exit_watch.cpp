/*
 * Hands enter and leave actions to the shared focus watches, and can cut a context off from them.
 */
#include "employees/record/exit_watch.h"

#include "platform/widgets/checks/leave_watch.h"

#include <QApplication>

void onExit(QWidget *widget, QObject *context, std::function<void()> action)
{
    watchLeave(widget, context, std::move(action));
}

void stopWatching(QObject *context)
{
    // The null slot matches each focusChanged connection received by `context`, however it was
    // made.
    QObject::disconnect(qApp, &QApplication::focusChanged, context, nullptr);
}

void onEnter(QWidget *widget, QObject *context, std::function<void()> action)
{
    watchEnter(widget, context, std::move(action));
}
