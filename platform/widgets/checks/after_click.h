#pragma once

#include <QObject>

#include <functional>

// A check that a mouse press set off (the focus leaving a field for the button pressed) runs once
// that click has been handled in full, so that the click is not lost under the check's message;
// when the click told the clerk something itself (a button's own check of the same field, or an
// earlier check of the same click), the check is dropped: one message, once. Checks of one click
// run in the order they were set off. With no mouse button held, `action` runs at once. `action`
// is dropped when `context` is gone by then.
void afterTheClick(QObject *context, std::function<void()> action);
// The same for something an action set off, whether by the mouse or by a key: it runs once the
// action is over (for a key, when the event loop it was set off in turns again), never inside a
// window the action opened and still shows, and is dropped when anything was said meanwhile.
void afterTheAction(QObject *context, std::function<void()> action);
