#include "platform/desktop/enter_navigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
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
    // Enter starts a new line in a multi-line field and presses a focused push button; a check
    // box or a radio button is a field like any other and Enter leaves it.
    const bool isChoice = qobject_cast<QCheckBox *>(focus) || qobject_cast<QRadioButton *>(focus);
    if (qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)
        || (qobject_cast<QAbstractButton *>(focus) && !isChoice) || qobject_cast<QAbstractItemView *>(focus))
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
