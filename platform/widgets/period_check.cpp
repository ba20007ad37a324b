/*
 * Passes when both dates are filled; otherwise shows a message and focuses the first blank one,
 * `from` before `to`.
 */
#include "attendance/reports/period_check.h"

#include "platform/base/dialogs.h"
#include "platform/widgets/date_edit.h"

bool periodGiven(DateEdit *from, DateEdit *to, QWidget *parent)
{
    if (!from->isBlank() && !to->isBlank())
        return true;
    Dialogs::information(QStringLiteral("Informe o período!"), parent);
    (from->isBlank() ? from : to)->setFocus();
    return false;
}
