#include "employees/record/exit_watch.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

bool inside(QWidget *w, QWidget *root)
{
    return w && root && (w == root || root->isAncestorOf(w));
}

} // namespace

void onExit(QWidget *widget, QObject *context, std::function<void()> action)
{
    QPointer<QWidget> root(widget);
    QObject::connect(qApp, &QApplication::focusChanged, context, [root, action](QWidget *old, QWidget *now) {
        if (root && inside(old, root) && !inside(now, root))
            action();
    });
}

void stopWatching(QObject *context)
{
    QObject::disconnect(qApp, &QApplication::focusChanged, context, nullptr);
}

void onEnter(QWidget *widget, QObject *context, std::function<void()> action)
{
    QPointer<QWidget> root(widget);
    QObject::connect(qApp, &QApplication::focusChanged, context, [root, action](QWidget *old, QWidget *now) {
        if (root && inside(now, root) && !inside(old, root))
            action();
    });
}
