/*
 * Turns doubles into exact GMP fractions, calculates on them and brings the result back as the
 * nearest double or as fixed-point text. A double enters through its shortest decimal text, which
 * fromDecimalText turns into a reduced fraction; Exact's operators and rounded() work on that
 * fraction, and nearestDouble or text() ends the path. The free functions wrap this path, except
 * arredonda, which multiplies in doubles before it goes over to fractions. No state is kept
 * between calls.
 */
#include "platform/money/money.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>

namespace Money {

namespace {

mpz_class powerOfTen(unsigned exponent)
{
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, exponent);
    return p;
}

void checkDecimals(int decimals)
{
    if (decimals < -MaxDecimals || decimals > MaxDecimals)
        throw Error("number of decimals out of range");
}

// 10^decimals as a rational (decimals may be negative).
mpq_class scaleOf(int decimals)
{
    if (decimals >= 0)
        return mpq_class(powerOfTen(static_cast<unsigned>(decimals)));
    // The two-integer constructor does not reduce, and GMP's rational arithmetic expects its
    // operands in canonical form.
    mpq_class q(mpz_class(1), powerOfTen(static_cast<unsigned>(-decimals)));
    q.canonicalize();
    return q;
}

// Reads the decimal text that std::to_chars writes ("-12.5", "1e+22", "2.5e-07").
mpq_class fromDecimalText(const char *begin, const char *end)
{
    bool negative = false;
    if (begin != end && *begin == '-') {
        negative = true;
        ++begin;
    }
    // The digits are joined without the point and the exponent counts how far it moved: "-12.5"
    // gives digits 125 and exponent -1, so 125/10, reduced to 25/2 and then negated.
    std::string digits;
    long exponent = 0;
    bool afterPoint = false;
    const char *p = begin;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        digits.push_back(*p);
        if (afterPoint)
            --exponent;
    }
    if (p != end) { // exponent
        ++p;
        long e = 0;
        // std::from_chars accepts a '-' but no leading '+', so the '+' of "1e+22" is stepped over.
        std::from_chars(*p == '+' ? p + 1 : p, end, e);
        exponent += e;
    }
    // Base 10 must be stated: 0.29 arrives as "029", and with base 0 GMP would take the leading
    // zero for octal.
    mpz_class mantissa(digits.empty() ? std::string("0") : digits, 10);
    mpq_class q;
    if (exponent >= 0) {
        q = mpq_class(mantissa * powerOfTen(static_cast<unsigned>(exponent)));
    } else {
        q = mpq_class(mantissa, powerOfTen(static_cast<unsigned>(-exponent)));
        q.canonicalize();
    }
    return negative ? mpq_class(-q) : q;
}

// The last bit of the significand: ties go to the double whose bit is 0.
bool isEven(double d) { return (std::bit_cast<std::uint64_t>(d) & 1u) == 0; }

// The truncated double and its neighbour away from zero enclose q, so comparing the two exact
// distances finds the nearest; a tie goes to the even one.
double nearestDouble(const mpq_class &q)
{
    // mpq_get_d truncates; step once away from zero when that neighbour is nearer.
    const double truncated = mpq_get_d(q.get_mpq_t());
    // An infinity cannot be turned into a rational, so it has to leave before t is built.
    if (!std::isfinite(truncated))
        return truncated;
    const mpq_class t(truncated);
    // Zero also leaves here, so the sign taken below is 1 or -1.
    if (t == q)
        return truncated;
    const int s = sgn(q);
    const double away = std::nextafter(truncated, s > 0 ? std::numeric_limits<double>::infinity()
                                                        : -std::numeric_limits<double>::infinity());
    if (!std::isfinite(away)) {
        // Beyond the largest double: infinity from 2^1024 - 2^970 (half an ulp above it) on.
        mpz_class limit;
        mpz_ui_pow_ui(limit.get_mpz_t(), 2, 1024);
        mpz_class halfUlp;
        mpz_ui_pow_ui(halfUlp.get_mpz_t(), 2, 970);
        return abs(q) >= mpq_class(limit - halfUlp) ? away : truncated;
    }
    const mpq_class toTruncated = abs(q - t);
    const mpq_class toAway = abs(mpq_class(away) - q);
    const int c = cmp(toAway, toTruncated);
    if (c < 0)
        return away;
    if (c > 0)
        return truncated;
    return isEven(truncated) ? truncated : away;
}

} // namespace

Exact::Exact(double value)
{
    // Must come first: std::to_chars would write "nan" or "inf", which fromDecimalText would take
    // for digits.
    if (!std::isfinite(value))
        throw Error("not a finite number");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_q = fromDecimalText(buffer, result.ptr);
}

Exact::Exact(long long value)
{
    // gmpxx has no constructor for long long; where long is narrower the build stops instead of
    // losing high bits.
    static_assert(sizeof(long) == sizeof(long long), "long long is read through long");
    m_q = static_cast<long>(value);
}

// GMP operators return unevaluated expressions; naming mpq_class forces the value that the private
// constructor takes.
Exact operator+(const Exact &a, const Exact &b) { return Exact(mpq_class(a.m_q + b.m_q)); }
Exact operator-(const Exact &a, const Exact &b) { return Exact(mpq_class(a.m_q - b.m_q)); }
Exact operator*(const Exact &a, const Exact &b) { return Exact(mpq_class(a.m_q * b.m_q)); }

Exact operator/(const Exact &a, const Exact &b)
{
    // GMP raises an arithmetic trap on a zero divisor, which no catch of Error would stop.
    if (sgn(b.m_q) == 0)
        throw Error("division by zero");
    return Exact(mpq_class(a.m_q / b.m_q));
}

Exact Exact::operator-() const { return Exact(mpq_class(-m_q)); }

// Scales, truncates and steps one unit away from zero if the mode asks for it. 1250 at -2 decimals
// is scaled to 12.5, whole 12 and fraction 1/2: HalfAwayFromZero gives 1300, HalfEven keeps the
// even 12 and gives 1200.
Exact Exact::rounded(int decimals, Rounding mode) const
{
    checkDecimals(decimals);
    const mpq_class scale = scaleOf(decimals);
    const mpq_class scaled = m_q * scale;
    // Truncated quotient and the remainder's size against one half, all exact.
    mpz_class whole;
    mpz_tdiv_q(whole.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    if (mode != Rounding::TowardZero) {
        const mpq_class fraction = abs(scaled - mpq_class(whole)); // in [0, 1)
        const int againstHalf = cmp(fraction, mpq_class(1, 2));
        const bool up = againstHalf > 0
            || (againstHalf == 0 && (mode == Rounding::HalfAwayFromZero || mpz_odd_p(whole.get_mpz_t())));
        // The sign comes from scaled, not whole: -0.7 truncates to 0, which has no sign left to
        // step by.
        if (up)
            whole += sgn(scaled);
    }
    mpq_class result(whole);
    result /= scale;
    return Exact(result);
}

double Exact::toDouble() const { return nearestDouble(m_q); }

QString Exact::text(int integerDigits, int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    const Exact r = rounded(decimals, Rounding::HalfAwayFromZero);
    mpq_class scaled = r.m_q * scaleOf(decimals);
    mpz_class units = scaled.get_num(); // whole after rounding
    // Taken after rounding, so -0.001 at two decimals becomes 0 units and gets no '-'.
    const bool negative = sgn(units) < 0;
    units = abs(units);
    QString digits = QString::fromStdString(units.get_str(10));
    // Leaves at least one digit before the point: 0.05 at two decimals is 5 units, padded to "005"
    // and split into "0" and "05".
    if (digits.size() < decimals + 1)
        digits = QString(decimals + 1 - digits.size(), QLatin1Char('0')) + digits;
    QString integer = digits.left(digits.size() - decimals);
    if (integer.size() < integerDigits)
        integer = QString(integerDigits - integer.size(), QLatin1Char('0')) + integer;
    QString out = negative ? QStringLiteral("-") : QString();
    out += integer;
    if (decimals > 0)
        out += QLatin1Char('.') + digits.right(decimals);
    return out;
}

double cut(double value, int decimals) { return Exact(value).cut(decimals); }

double cents(double value)
{
    if (!std::isfinite(value))
        return value;
    return Exact(value).rounded(2, Rounding::HalfAwayFromZero).toDouble();
}

Exact cents(const Exact &value) { return value.rounded(2, Rounding::HalfAwayFromZero); }

double roundHalfEven(double value, int decimals)
{
    return Exact(value).rounded(decimals, Rounding::HalfEven).toDouble();
}

double arredonda(int n, double x)
{
    if (!std::isfinite(x) || n < -MaxDecimals * 5 || n > MaxDecimals * 5)
        return x;
    const double p = std::pow(10.0, n);
    const double y = p * x;
    if (!std::isfinite(y) || p == 0.0)
        return x;
    char buffer[64];
    // 1.005 times 100 is 100.49999999999999 in doubles; 15 digits write it as "100.5", so it
    // rounds to 101 and the result is 1.01.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, y, std::chars_format::general, 15);
    const mpq_class y15 = fromDecimalText(buffer, written.ptr);
    mpz_class whole;
    mpz_tdiv_q(whole.get_mpz_t(), y15.get_num_mpz_t(), y15.get_den_mpz_t());
    const mpq_class fraction = y15 - mpq_class(whole);
    if (fraction >= mpq_class(1, 2))
        whole += 1;
    else if (fraction <= mpq_class(-1, 2))
        whole -= 1;
    // Divides by the exact power of ten, not by the double p, so that a single rounding to double
    // remains.
    mpq_class result(whole);
    if (n >= 0)
        result /= mpq_class(powerOfTen(static_cast<unsigned>(n)));
    else
        result *= mpq_class(powerOfTen(static_cast<unsigned>(-n)));
    return nearestDouble(result);
}

QString fixed(double value, int integerDigits, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    return Exact(value).text(integerDigits, decimals);
}

} // namespace Money
