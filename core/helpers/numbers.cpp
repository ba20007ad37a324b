#include "helpers/numbers.h"

#include "money/money.h"

double Arredonda(int n, double x) { return Money::arredonda(n, x); }
