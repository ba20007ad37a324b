#pragma once

#include <QVariant>

// Data-aware controls show and edit one value of the current row. Each exposes it as its USER
// property "value" (a null QVariant when the field is empty) and emits `edited()` when the user
// changes it by typing or choosing, never when the program sets it. A binder connects both ends.
namespace FieldControl {

inline constexpr const char *ValueProperty = "value";

} // namespace FieldControl
