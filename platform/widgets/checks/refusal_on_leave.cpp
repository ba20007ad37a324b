#include "platform/widgets/checks/refusal_on_leave.h"

#include "platform/base/dialogs.h"
#include "platform/widgets/checks/after_click.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace {

// Refusals whose field is still to get the focus back.
int returning = 0;

} // namespace

void focusRefusedField(QWidget *field)
{
    // The field is hidden while any page around it is not the current one (a tab inside a tab).
    for (QWidget *w = field; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *holder = w->parentWidget();
        if (auto *pages = qobject_cast<QStackedWidget *>(holder)) {
            // A tab widget's pages sit in a stack of its own: the tab widget turns its bar too.
            if (auto *tabs = qobject_cast<QTabWidget *>(pages->parentWidget()))
                tabs->setCurrentWidget(w);
            else
                pages->setCurrentWidget(w);
        }
    }
    field->setFocus(Qt::OtherFocusReason);
    for (QWidget *w = field->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(field))
            area->ensureWidgetVisible(field);
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
}

bool focusReturningToARefusal()
{
    return returning > 0;
}

void warnRefusalOnLeave(QLineEdit *edit, const QFocusEvent *event, bool &warning, const QString &why)
{
    // Left while another refused field takes the focus back: that one is being corrected first.
    // Another window taking the focus (a wait window, another program) does not leave the field,
    // nor does a click into an open list: the focus comes back to it.
    const Qt::FocusReason reason = event->reason();
    const QWidget *now = QApplication::focusWidget();
    if (why.isEmpty() || warning || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason
        || (now && now->window()->windowType() == Qt::Popup) || focusReturningToARefusal())
        return;
    // The flag is the edit's own: it lives while the edit does.
    QPointer<QLineEdit> guarded(edit);
    bool *running = &warning;
    // Left by a mouse press on a button whose own check names the same field (a report's
    // period), the clerk is told once, by that check.
    afterTheClick(edit, [guarded, running, why] {
        if (!guarded || *running || !guarded->window()->isVisible())
            return;
        *running = true;
        ++returning;
        Dialogs::warning(why, guarded);
        *running = false;
        // After the focus change under way, or it would take the focus straight back.
        QTimer::singleShot(0, [guarded] {
            if (guarded)
                focusRefusedField(guarded);
            --returning;
        });
    });
}
