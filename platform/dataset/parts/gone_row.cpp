/*
 * Puts a question to the user between a refused post and Dataset::cancel(), so the typing is
 * dropped only after a yes and stays untouched otherwise.
 */
#include "platform/dataset/parts/gone_row.h"

#include "platform/base/dialogs.h"
#include "platform/dataset/parts/dataset_private.h"

namespace GoneRow {

bool pending(const Dataset &dataset)
{
    return DatasetPrivate::editedRowGone(dataset);
}

bool askToDiscard(Dataset &dataset, const QString &reason, QWidget *parent)
{
    if (!pending(dataset))
        return false;
    if (!Dialogs::confirm(reason + QStringLiteral("\nDescartar o que foi digitado?"), parent, false))
        return false;
    dataset.cancel();
    return true;
}

} // namespace GoneRow
