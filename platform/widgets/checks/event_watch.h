#pragma once

#include <QEvent>

#include <functional>

class QWidget;

// Runs `action` each time `widget` itself receives an event of `type`; the event then goes on as
// usual. The watch belongs to the widget and goes with it. Unlike onExit of the record, a child
// taking the focus counts: it is the widget's own event that is watched.
void watchEvent(QWidget *widget, QEvent::Type type, std::function<void()> action);
// The old toolkit's OnExit of one control: the focus leaving the widget for another control of its
// window, its own pop-up aside (watchLeave).
void watchFocusOut(QWidget *widget, std::function<void()> action);
