#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs `action` when the focus leaves `widget` (or a child of it) for another control of the
// window: the old toolkit's OnExit (see watchLeave).
void onExit(QWidget *widget, QObject *context, std::function<void()> action);
// Runs `action` when the focus enters `widget`: OnEnter.
void onEnter(QWidget *widget, QObject *context, std::function<void()> action);
// Stops the watches of `context`. A window whose actions call its own members says so in its
// destructor: its base part hides it and deletes its children afterwards, and the focus that
// leaves them then must not reach the part already destroyed.
void stopWatching(QObject *context);
