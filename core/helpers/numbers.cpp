/*
 * Rounds by handing both arguments unchanged to the money code.
 */
#include "core/helpers/numbers.h"

#include "platform/money/money.h"

double Arredonda(int n, double x) { return Money::arredonda(n, x); }
