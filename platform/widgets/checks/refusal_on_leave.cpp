#include "platform/widgets/checks/refusal_on_leave.h"

#include "platform/base/dialogs.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

void warnRefusalOnLeave(QLineEdit *edit, const QFocusEvent *event, bool &warning, const QString &why)
{
    if (why.isEmpty() || warning || event->reason() == Qt::PopupFocusReason)
        return;
    warning = true;
    Dialogs::warning(why, edit);
    warning = false;
    // After the focus change under way, or it would take the focus straight back.
    QTimer::singleShot(0, edit, [edit] {
        edit->setFocus();
        edit->selectAll();
    });
}
