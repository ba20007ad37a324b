#pragma once

#include <QString>

class QWidget;

// A control that takes typing holds no more characters than where its text goes, and nothing the
// clerk gives it is cut after the fact: what fits is taken, what does not is refused whole. That
// holds for every way text arrives (keys, Ctrl+V, the edit's menu, the middle button, a drop, an
// input method's commit). A key past the room is a beep, anything longer a box naming the field;
// text the program puts in the control itself is never refused.
namespace TextRoom {

// Limits a line edit, the text of an editable list or a multi-line plain text to `room`
// characters (a smaller limit the control already has stays). The message names the field by
// the label beside it; `label` when no label names it. Masked edits, rich texts and other
// controls keep their own rules.
void limit(QWidget *widget, int room, const QString &label = QString());

// The text told when something given to the field `label` does not fit.
QString refusal(const QString &label, int room);

} // namespace TextRoom
