#include "platform/widgets/checks/period_check.h"

#include "platform/base/dialogs.h"
#include "platform/widgets/editors/date_edit.h"

bool periodGiven(DateEdit *from, DateEdit *to, QWidget *parent, const QString &message)
{
    if (!from->isBlank() && !to->isBlank())
        return true;
    Dialogs::information(message, parent);
    (from->isBlank() ? from : to)->setFocus();
    return false;
}
