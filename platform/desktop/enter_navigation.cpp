#include "desktop/enter_navigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {
const char *Property = "tavolimEnterMoves";
}

void EnterNavigation::install(QWidget *window)
{
    static EnterNavigation *filter = nullptr;
    if (!filter) {
        filter = new EnterNavigation(qApp);
        qApp->installEventFilter(filter);
    }
    window->setProperty(Property, true);
}

bool EnterNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus != watched || !focus->window()->property(Property).toBool())
        return false;
    if (qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)
        || qobject_cast<QAbstractButton *>(focus) || qobject_cast<QAbstractItemView *>(focus))
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->view() && combo->view()->isVisible())
        return false;
    for (QWidget *next = focus->nextInFocusChain(); next && next != focus; next = next->nextInFocusChain()) {
        if (next->window() == focus->window() && (next->focusPolicy() & Qt::TabFocus) && next->isVisible()
            && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    return true;
}
