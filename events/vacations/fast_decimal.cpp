#include "events/vacations/fast_decimal.h"

#include "platform/money/money.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int MaxScale = 30;

__int128 pow10(int n)
{
    // Built once, on first use. 10^38 is the largest power of ten that a signed 128-bit integer
    // holds, hence 39 entries.
    static const auto table = [] {
        std::array<__int128, 39> t{};
        t[0] = 1;
        for (int i = 1; i < 39; ++i)
            t[i] = t[i - 1] * 10;
        return t;
    }();
    if (n < 0 || n > 38)
        throw FastDecimal::Overflow();
    return table[n];
}

__int128 mul(__int128 a, __int128 b)
{
    __int128 r;
    if (__builtin_mul_overflow(a, b, &r))
        throw FastDecimal::Overflow();
    return r;
}

__int128 add(__int128 a, __int128 b)
{
    __int128 r;
    if (__builtin_add_overflow(a, b, &r))
        throw FastDecimal::Overflow();
    return r;
}

} // namespace

FastDecimal FastDecimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw Money::Error("not a finite number");
    if (value == 0)
        return {};
    // Most amounts have a few decimals: n / 10^k giving back the double is the shortest decimal
    // text, since below 2^52 two decimals of k places cannot round to the same double.
    static const double scales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    for (int k = 0; k < 10; ++k) {
        const double t = value * scales[k];
        if (!(std::fabs(t) < 4503599627370496.0)) // 2^52
            break;
        const double n = std::nearbyint(t);
        // For 12.34, k = 0 and 1 give 12 and 12.3, which differ; k = 2 gives 1234 / 100, which
        // matches, so the result is 1234 at scale 2.
        if (n / scales[k] == value)
            return {__int128(static_cast<long long>(n)), k};
    }
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // possibly with an exponent.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const char *p = buffer;
    const char *end = result.ptr;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    // The digits gather in m while exponent counts those after the point: 1.25e-10 gives 125 and
    // -2, then -12 with the written exponent, so 125 at scale 12.
    __int128 m = 0;
    int exponent = 0;
    bool afterPoint = false;
    for (; p != end && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        m = add(mul(m, 10), *p - '0');
        if (afterPoint)
            --exponent;
    }
    if (p != end) {
        int e = 0;
        // from_chars does not accept a leading plus sign, so it is stepped over.
        std::from_chars(p[1] == '+' ? p + 2 : p + 1, end, e);
        exponent += e;
    }
    if (negative)
        m = -m;
    if (exponent >= 0)
        return {mul(m, pow10(exponent)), 0};
    if (-exponent > MaxScale)
        throw Overflow();
    return {m, -exponent};
}

namespace {

// Both at the larger scale.
void align(__int128 &am, int as, __int128 &bm, int bs)
{
    if (as < bs)
        am = mul(am, pow10(bs - as));
    else if (bs < as)
        bm = mul(bm, pow10(as - bs));
}

} // namespace

FastDecimal operator+(const FastDecimal &a, const FastDecimal &b)
{
    // Copies, because align rescales them in place: 1.5 + 0.25 becomes 150 + 25 at scale 2, which
    // is 1.75.
    __int128 am = a.m_m, bm = b.m_m;
    align(am, a.m_s, bm, b.m_s);
    return {add(am, bm), std::max(a.m_s, b.m_s)};
}

FastDecimal operator-(const FastDecimal &a, const FastDecimal &b)
{
    __int128 am = a.m_m, bm = b.m_m;
    align(am, a.m_s, bm, b.m_s);
    __int128 r;
    if (__builtin_sub_overflow(am, bm, &r))
        throw FastDecimal::Overflow();
    return {r, std::max(a.m_s, b.m_s)};
}

FastDecimal operator*(const FastDecimal &a, const FastDecimal &b)
{
    __int128 m = mul(a.m_m, b.m_m);
    int s = a.m_s + b.m_s;
    // Trailing zeros carry nothing; dropping them keeps later alignments within range.
    while (s > 0 && m % 10 == 0) {
        m /= 10;
        --s;
    }
    // Tested after the zeros are dropped, so a product is refused for the decimals it really
    // needs: 2.5 * 0.4 is 100 at scale 2, reduced to 1 at scale 0.
    if (s > MaxScale)
        throw FastDecimal::Overflow();
    return {m, s};
}

std::strong_ordering operator<=>(const FastDecimal &a, const FastDecimal &b)
{
    __int128 am = a.m_m, bm = b.m_m;
    align(am, a.m_s, bm, b.m_s);
    return am < bm ? std::strong_ordering::less : (am > bm ? std::strong_ordering::greater : std::strong_ordering::equal);
}

FastDecimal cut3Quotient(const FastDecimal &x, const FastDecimal &y)
{
    if (y.m_m == 0)
        throw Money::Error("division by zero");
    // (x.m / 10^x.s) / (y.m / 10^y.s) at three decimals: integer division cuts toward zero.
    const __int128 num = mul(x.m_m, pow10(y.m_s + 3));
    const __int128 den = mul(y.m_m, pow10(x.m_s));
    return {num / den, 3};
}

FastDecimal cents(const FastDecimal &x)
{
    if (x.m_s <= 2)
        return x;
    // Half of the dropped unit added to the magnitude, then cut: halves go away from zero.
    const __int128 unit = pow10(x.m_s - 2);
    const __int128 magnitude = (x.m_m < 0 ? -x.m_m : x.m_m);
    const __int128 c = add(magnitude, unit / 2) / unit;
    return {x.m_m < 0 ? -c : c, 2};
}

double FastDecimal::toDouble() const
{
    if (m_m == 0)
        return 0.0;
    // Both exact doubles: the quotient is the correctly rounded one.
    static const double scales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // 10^22 is the largest power of ten a double holds exactly, which sets the limit on the scale.
    if (m_s <= 22 && m_m > -9007199254740992 && m_m < 9007199254740992) // 2^53
        return double(static_cast<long long>(m_m)) / scales[m_s];
    __int128 v = m_m < 0 ? -m_m : m_m;
    std::string digits;
    // std::to_string has no form for 128-bit integers, so the digits are taken from the right.
    // Zero returned earlier, so there is at least one, and from_chars then does the rounding.
    while (v > 0) {
        digits.insert(digits.begin(), char('0' + int(v % 10)));
        v /= 10;
    }
    std::string text = (m_m < 0 ? "-" : "") + digits + "e-" + std::to_string(m_s);
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}
