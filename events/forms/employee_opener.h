#pragma once

#include <QString>

#include <functional>

// Registers the command `id` for a window that works on the record's current employee: the
// employee row is posted first (a refusal is shown and nothing opens), then the employee's number
// and company become the working context, and then `open` shows the window.
void registerEmployeeOpener(const QString &id, std::function<void()> open);
