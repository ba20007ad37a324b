#pragma once

#include <QStringList>

class QListWidget;

// Fills a list box that shows its texts alphabetically, in the order a reader expects
// (readerLess): the list box's own sorting compares character codes, so it must be off.
void fillInReaderOrder(QListWidget *list, QStringList texts);
