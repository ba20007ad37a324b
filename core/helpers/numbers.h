#pragma once

// x rounded to n decimals, halves away from zero: Arredonda(2, 2.345) is 2.35, Arredonda(0, -2.5)
// is -3. Only where a calculation says it rounds; money is otherwise cut (money/money.h).
// Original name: `TForm1.Arredonda`.
double Arredonda(int n, double x);
