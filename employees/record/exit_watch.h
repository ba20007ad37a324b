#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs `action` when the focus leaves `widget` (or a child of it): the old toolkit's OnExit.
void onExit(QWidget *widget, QObject *context, std::function<void()> action);
// Runs `action` when the focus enters `widget`: OnEnter.
void onEnter(QWidget *widget, QObject *context, std::function<void()> action);
