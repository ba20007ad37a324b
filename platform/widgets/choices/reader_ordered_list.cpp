/*
 * Sorts its own copy of the texts, then replaces everything the list box held.
 */
#include "platform/widgets/choices/reader_ordered_list.h"

#include "platform/base/reader_order.h"

#include <QListWidget>

void fillInReaderOrder(QListWidget *list, QStringList texts)
{
    Q_ASSERT(!list->isSortingEnabled());
    sortForReader(texts);
    list->clear();
    list->addItems(texts);
}
