#pragma once

#include <QStringList>

#include <functional>
#include <optional>

// Where a list control takes its items from. The controls run no SQL themselves: whoever builds the
// window hands them a provider (the application reads the database). No value means the items could
// not be read; the control then keeps the items it has.
using ItemProvider = std::function<std::optional<QStringList>()>;
