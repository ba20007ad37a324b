#pragma once

#include <QString>

class QWidget;

// A control that takes typing for a text column holds no more characters than the column does,
// so nothing typed is ever cut after the fact. A key past the room is not taken (a beep); a paste
// or a drop that does not fit is not taken either, and the clerk is told why, naming the field.
namespace TextRoom {

// Limits a line edit, the text of an editable list or a multi-line plain text to `room`
// characters (a smaller limit the control already has stays). `label` names the field in the
// message. Masked edits, rich texts and other controls keep their own rules.
void limit(QWidget *widget, int room, const QString &label);

// The text told when a paste or a drop does not fit.
QString refusal(const QString &label, int room);

} // namespace TextRoom
