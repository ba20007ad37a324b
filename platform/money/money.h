#pragma once

#include <gmpxx.h>

#include <compare>
#include <stdexcept>
#include <QString>

// Money of the whole program: every amount that is cut, rounded or written with a fixed number of
// decimals goes through here, so each rule exists once.
//
// Why not plain doubles: a stored amount such as 0.29 is really 0.28999999999999998 in binary, so
// "multiply by 1000 and truncate" gives 289 and the employee loses a mill. Here every double is
// read at its shortest decimal text (the digits the user typed and the database shows: 0.29 is
// 29/100), products and quotients are exact rationals, and only the final result is cut.
//
// Typical use, a day of salary times the days taken, kept to three decimals:
//
//     double pay = (Money::exact(salario) / 30 * numDias).cut(3);
//
// C++ evaluates `a / b * c` left to right, which is the order in which the formulas are written:
// write them as they read and do not reorder terms.
//
// Failures: a NaN or infinite input, a division by zero and a number of decimals outside
// [-MaxDecimals, MaxDecimals] throw Money::Error; a calculation guards each step by catching it.
namespace Money {

struct Error : std::domain_error {
    using std::domain_error::domain_error;
};

inline constexpr int MaxDecimals = 64;

enum class Rounding {
    TowardZero,       // the cut: 2.679 -> 2.67, -2.679 -> -2.67
    HalfAwayFromZero, // 2.675 -> 2.68, -2.675 -> -2.68
    HalfEven,         // 2.665 -> 2.66, 2.675 -> 2.68
};

// An exact rational amount. Cheap enough for per-row calculations; not meant for bulk storage.
class Exact {
public:
    Exact() = default; // zero
    // A double is taken at its shortest decimal text (0.1 is exactly 1/10). Throws on NaN/infinity.
    Exact(double value);
    Exact(int value) : m_q(value) {}
    Exact(long value) : m_q(value) {}
    Exact(long long value);

    friend Exact operator+(const Exact &a, const Exact &b);
    friend Exact operator-(const Exact &a, const Exact &b);
    friend Exact operator*(const Exact &a, const Exact &b);
    friend Exact operator/(const Exact &a, const Exact &b); // throws Error on a zero divisor
    Exact operator-() const;
    Exact &operator+=(const Exact &b) { return *this = *this + b; }
    Exact &operator-=(const Exact &b) { return *this = *this - b; }
    Exact &operator*=(const Exact &b) { return *this = *this * b; }
    Exact &operator/=(const Exact &b) { return *this = *this / b; }

    friend bool operator==(const Exact &a, const Exact &b) { return cmp(a.m_q, b.m_q) == 0; }
    friend std::strong_ordering operator<=>(const Exact &a, const Exact &b) { return cmp(a.m_q, b.m_q) <=> 0; }

    int sign() const { return sgn(m_q); }

    // The value kept to `decimals` places (negative: to tens, hundreds...).
    Exact rounded(int decimals, Rounding mode) const;
    // The money cut: toward zero at `decimals`, as the nearest double (t3(x) is cut(3)).
    double cut(int decimals) const { return rounded(decimals, Rounding::TowardZero).toDouble(); }
    // The nearest double (ties to even), e.g. for storing a sum that is not cut.
    double toDouble() const;
    // Fixed-point text: at least `integerDigits` integer digits (zero-padded), '.', exactly
    // `decimals` decimals, rounded half away from zero; a '-' leads negative values that are not
    // zero at that precision. text(6, 2) of 5.125 is "000005.13".
    QString text(int integerDigits, int decimals) const;

    const mpq_class &rational() const { return m_q; }

private:
    explicit Exact(mpq_class q) : m_q(std::move(q)) {}
    mpq_class m_q;
};

// The entry point of a formula: Money::exact(salario) / 30 * dias.
inline Exact exact(double value) { return Exact(value); }

// Cut a stored amount toward zero at `decimals`: cut(0.29, 3) is 0.29, cut(-2.679, 2) is -2.67.
double cut(double value, int decimals);

// An amount as a document pays or deducts it: to the cent, halves away from zero (half up on the
// positive amounts of receipts). A document's totals are sums of these, so a total always equals
// the sum of its printed lines. A value that is not a finite number comes back unchanged.
double cents(double value);
// The same on an exact amount, kept exact.
Exact cents(const Exact &value);

// Round half to even at `decimals`, on the decimal value: roundHalfEven(2.665, 2) is 2.66.
double roundHalfEven(double value, int decimals);

// The program's rounding routine: 10^n times x, written with 15 significant digits and read back
// (which hides the binary noise of the product), then rounded half away from zero and divided by
// 10^n. arredonda(2, 2.345) is 2.35, arredonda(0, -2.5) is -3. A value that is not a finite
// number, or an n so large that 10^n is not one, comes back unchanged.
double arredonda(int n, double x);

// Fixed-point text with halves rounded away from zero on the decimal value, as the patterns
// "000000.00" (fixed(v, 6, 2)) and "00000000000.00" (fixed(v, 11, 2)) write amounts; printf would
// give 0.12 for 0.125. An empty text for NaN or infinity.
QString fixed(double value, int integerDigits, int decimals);

} // namespace Money
