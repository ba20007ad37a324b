#pragma once

#include <compare>

// Exact decimal amounts in 128-bit integers (m / 10^s), for calculations run over many rows: the
// same results as the money module's rationals, fifty times cheaper. Anything that does not fit
// throws FastDecimal::Overflow, and the caller does the work again with the money module.
class FastDecimal {
public:
    struct Overflow {};

    FastDecimal() = default;
    FastDecimal(int value) : m_m(value), m_s(0) {}
    // The double at its shortest decimal text; Money::Error when it is not a finite number.
    static FastDecimal fromDouble(double value);

    friend FastDecimal operator+(const FastDecimal &a, const FastDecimal &b);
    friend FastDecimal operator-(const FastDecimal &a, const FastDecimal &b);
    friend FastDecimal operator*(const FastDecimal &a, const FastDecimal &b);
    FastDecimal &operator+=(const FastDecimal &b) { return *this = *this + b; }
    friend std::strong_ordering operator<=>(const FastDecimal &a, const FastDecimal &b);
    friend bool operator==(const FastDecimal &a, const FastDecimal &b) { return (a <=> b) == 0; }
    int sign() const { return m_m > 0 ? 1 : (m_m < 0 ? -1 : 0); }

    // x / y cut toward zero at three decimals; Money::Error when y is 0.
    friend FastDecimal cut3Quotient(const FastDecimal &x, const FastDecimal &y);
    // x to the cent, halves away from zero (Money::cents).
    friend FastDecimal cents(const FastDecimal &x);
    // The nearest double.
    double toDouble() const;

private:
    FastDecimal(__int128 m, int s) : m_m(m), m_s(s) {}
    __int128 m_m = 0;
    int m_s = 0;
};
