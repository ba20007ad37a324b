#pragma once

#include <QString>

class QAbstractItemView;
class QComboBox;

// A combo box's list, opened and chosen from with the mouse, as the clerk does it.

// Opens the box's list with a click on its arrow and pauses as a clerk does before the next
// click; the list, or nullptr when it did not open.
QAbstractItemView *openList(QComboBox *box);

// Chooses `text` in the open list: the pointer goes to its item, then clicks it. False when the
// list stayed open.
bool clickListItem(QComboBox *box, const QString &text);
