#pragma once

#include <QString>

class QWidget;

// The ways a clerk gives a text control something to hold, each as a clerk does it: Ctrl+V, the
// control's own menu and its "Colar", a drop of dragged text and an input method's commit.
namespace TextWays {

// Each way by name: "ctrl+v", "menu", "drop", "input method". The text arrives where the cursor
// is (a drop at the end of the text); `control` is a line edit, an editable list or a memo.
void give(QWidget *control, const QString &way, const QString &text);

// The text the control holds.
QString textOf(const QWidget *control);

} // namespace TextWays
