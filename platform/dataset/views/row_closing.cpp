/*
 * Settles a window's row in edit before the window moves on or closes: typing still in the
 * controls is written first, then the row is posted, and only closing offers to discard it.
 */
#include "platform/dataset/views/row_closing.h"

#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"

bool postEditedRow(DatasetBinder &binder, Dataset &d, QWidget *parent)
{
    (void)binder.submit();
    // A row in edit without changes is not posted and stays in edit.
    if (!d.isEditing() || !d.isModified())
        return true;
    if (DbError e = d.post(); !e.ok()) {
        Dialogs::warning(errorText(e), parent);
        return false;
    }
    return true;
}

bool postOrDiscardOnClose(DatasetBinder &binder, Dataset &d, const QString &notSaved, QWidget *parent)
{
    (void)binder.submit();
    if (d.isEditing() && d.isModified()) {
        if (DbError e = d.post(); !e.ok()) {
            if (!Dialogs::confirm(QStringLiteral("%1: %2\nDescartar e fechar?").arg(notSaved, errorText(e)), parent, false))
                return false;
            d.cancel();
        }
    }
    return true;
}
