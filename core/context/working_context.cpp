/*
 * Holds the run's single context object; resetting replaces its values, not its address.
 */
#include "core/context/working_context.h"

namespace {
WorkingContext theContext;
}

WorkingContext &context()
{
    return theContext;
}

void resetContext()
{
    theContext = WorkingContext();
}
