#pragma once

#include <QtGlobal>

// A condition that the code itself guarantees (an editor named in the window's own form, a
// dataset the data module defines): when it fails the program stops at once with the reason, in
// every build type, rather than run on to a null pointer. Q_ASSERT is compiled out of the
// release builds the program and its tests run.
inline void mustHold(bool condition, const char *what)
{
    if (!condition)
        qFatal("%s", what);
}
