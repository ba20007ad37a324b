#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The old toolkit's OnExit and OnEnter of one control, as a clerk meets them.
//
// `check` runs when the keyboard focus leaves `box` (or a child of it) for another control of the
// same window (or for none, the focus cleared). The box's own pop-up (the list of a combo box, a completer) is still the box: opening
// it is no leave. A message box, a menu or another window taking the focus is no leave either.
// When a mouse press moved the focus, the check waits until that click has been handled in full
// (a message it opened closed again), so that the click is not lost under the check's message; a
// click that closed the window, or that told the clerk something itself (a button's own check of
// the same field), needs no check. A check already running (its message still open) is not
// started a second time, and a field left while a refused field takes the focus back (Tab from a
// refused date) was not left: the refusal has spoken, the clerk is going back.
void watchLeave(QWidget *box, QObject *context, std::function<void()> check);
// `action` runs when the focus comes into `box` from outside it (its own pop-up closing is no entry).
void watchEnter(QWidget *box, QObject *context, std::function<void()> action);
// Whether `w` is `box`, one of its children or in one of its pop-ups.
bool withinBox(const QWidget *w, const QWidget *box);
