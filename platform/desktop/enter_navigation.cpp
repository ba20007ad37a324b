#include "platform/desktop/enter_navigation.h"

#include "platform/desktop/wheel_guard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

namespace {
const char *Property = "tavolimEnterMoves";
}

namespace {

// The keys and the wheel follow the program's conventions from the moment the application exists,
// in the program and in every test that makes one.
void installConventions()
{
    static EnterNavigation *filter = nullptr;
    // A program without widgets (a QCoreApplication) has no keys or wheel to convey.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (filter || !app)
        return;
    filter = new EnterNavigation(app);
    app->installEventFilter(filter);
    WheelGuard::install();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installConventions)

void EnterNavigation::install(QWidget *window)
{
    installConventions();
    window->setProperty(Property, true);
}

bool EnterNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        // Reached the window itself: no control (an open list, a grid's editor) wanted it.
        auto *window = qobject_cast<QDialog *>(watched);
        if (!window || !window->isWindow() || !window->property(Property).toBool())
            return false;
        window->close();
        return true;
    }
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
        // The text part of an editable list hands its focus back to the list: it is no next control.
        QWidget *target = next;
        while (target->focusProxy())
            target = target->focusProxy();
        if (target == focus || focus->isAncestorOf(next))
            continue;
        if (next->window() == focus->window() && (next->focusPolicy() & Qt::TabFocus) && next->isVisible()
            && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    return true;
}
