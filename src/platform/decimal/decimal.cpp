/*
 * Computes with decimals held as a 128-bit count of units and a scale, so 12.5 is 125 units at
 * scale 1. Text and doubles come in through parse() and fromDouble(), and arithmetic brings both
 * operands to a common scale or normalizes them before touching the units. The same number may be
 * held at several scales, so code that depends on the least one normalizes first. A scaling, sum
 * or product that overflows throws DecimalOverflow, which parse() turns into an empty result and
 * compare() into an ordering.
 */
#include "platform/decimal/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kavlo {

namespace {

__extension__ typedef __int128 Units;

// Unchecked, so n must not exceed maxDigits; rounded() tests that before calling.
constexpr Units pow10(int n)
{
    Units p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// 10^38 is the largest power of ten an __int128 holds.
constexpr int maxDigits = 38;

Units timesPow10(Units value, int n)
{
    Units result = value;
    for (int i = 0; i < n; ++i) {
        if (__builtin_mul_overflow(result, Units(10), &result))
            throw DecimalOverflow();
    }
    return result;
}

Units magnitude(Units value)
{
    return value < 0 ? -value : value;
}

// Takes 1250 at scale 2 to 125 at scale 1. It stops at scale 0, so the zeros of a whole 1200 stay.
template <typename Integer> void dropTrailingZeros(Integer &units, int &scale)
{
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
}

} // namespace

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    Units units = 0;
    int scale = 0;
    int significant = 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        digits = true;
        // Leading zeros before the point carry no value and use up none of the digit limit.
        if (units == 0 && c == '0' && !point)
            continue;
        // With 38 digits at most, the units stay below 10^38 and the next line cannot overflow. A
        // 39th digit is refused even when it is a zero.
        if (significant >= maxDigits)
            return std::nullopt;
        units = units * 10 + (c - '0');
        // Zeros between the point and the first other digit raise only the scale: "0.00123" gives
        // 123 units at scale 5, with three significant digits.
        if (units != 0)
            ++significant;
        if (point)
            ++scale;
    }
    if (!digits)
        return std::nullopt;
    int exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const char *begin = text.data() + i + 1;
        const char *end = text.data() + text.size();
        // from_chars takes a minus sign but no plus.
        if (begin < end && *begin == '+')
            ++begin;
        const auto [ptr, ec] = std::from_chars(begin, end, exponent);
        if (ec != std::errc() || ptr == begin)
            return std::nullopt;
        i = std::size_t(ptr - text.data());
    }
    // Whatever stopped the scan, such as a second point or a letter, makes the whole text invalid.
    if (i != text.size())
        return std::nullopt;
    // "1.5e-3" has 15 units at scale 1, which becomes scale 4, or 0.0015. "1.5e3" reaches scale
    // -2, so the units grow to 1500 and the scale returns to 0.
    scale -= exponent;
    try {
        if (scale < 0) {
            units = timesPow10(units, -scale);
            scale = 0;
        }
    } catch (const DecimalOverflow &) {
        return std::nullopt;
    }
    Decimal d(negative ? -units : units, scale);
    if (scale > maxScale)
        d = d.rounded(maxScale);
    return d.normalized();
}

namespace {

// The powers of ten a double holds exactly.
constexpr std::array<double, 23> exactPow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Below this, value × 10^s is within 1/8 of the units of any decimal of scale s that reads
// back as the value, so the nearest integer is that decimal and no other of its scale is.
constexpr double exactUnitsBound = 0x1p50;

} // namespace

std::optional<Decimal> Decimal::fromDouble(double value)
{
    // Stored amounts have few decimals: the least scale whose decimal reads back as the same
    // double is the shortest text's value, found without writing and parsing that text.
    if (std::isfinite(value)) {
        // For 0.1, scale 0 gives 0 units, which do not read back; scale 1 gives 1 unit, and 1 / 10
        // is the same double.
        for (int scale = 0; scale < int(exactPow10.size()); ++scale) {
            const double scaled = value * exactPow10[std::size_t(scale)];
            if (std::fabs(scaled) >= exactUnitsBound)
                break;
            const double units = std::nearbyint(scaled);
            if (units / exactPow10[std::size_t(scale)] == value)
                return Decimal(Units(std::int64_t(units)), scale).normalized();
        }
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        return std::nullopt;
    // The text may have an exponent, which parse() reads. Infinity and NaN are written as letters,
    // and 1e300 overflows the units, so these come back empty.
    return parse(std::string_view(buffer, std::size_t(result.ptr - buffer)));
}

std::string Decimal::toString() const
{
    const Decimal n = normalized();
    Units u = magnitude(n.m_units);
    std::string digits;
    // The test comes last so that zero still yields one digit.
    do {
        digits.insert(digits.begin(), char('0' + int(u % 10)));
        u /= 10;
    } while (u != 0);
    if (n.m_scale > 0) {
        // Pads until one digit stands before the point: 5 units at scale 3 become "0005", then
        // "0.005".
        if (int(digits.size()) <= n.m_scale)
            digits.insert(0, std::size_t(n.m_scale - int(digits.size()) + 1), '0');
        digits.insert(digits.size() - std::size_t(n.m_scale), 1, '.');
    }
    return n.m_units < 0 ? "-" + digits : digits;
}

double Decimal::toDouble() const
{
    // Both exact as doubles, so the one division rounds correctly, as strtod does.
    if (m_units < (Units(1) << 53) && -m_units < (Units(1) << 53) &&
        m_scale < int(exactPow10.size()))
        return double(std::int64_t(m_units)) / exactPow10[std::size_t(m_scale)];
    return std::strtod(toString().c_str(), nullptr);
}

Decimal Decimal::rounded(int decimals) const
{
    if (decimals >= m_scale)
        return *this;
    const int drop = m_scale - decimals;
    // The units stay below 1.8 × 10^38, less than half of 10^39, so dropping 39 digits or more
    // always rounds to zero. This also keeps pow10() in range.
    if (drop > maxDigits)
        return Decimal();
    const Units divisor = pow10(drop);
    Units quotient = m_units / divisor;
    const Units remainder = magnitude(m_units % divisor);
    // The division truncates toward zero, so the step goes away from it by sign: -2.5 to no
    // decimals has quotient -2 and remainder 5, and gives -3.
    if (remainder * 2 >= divisor)
        quotient += m_units < 0 ? -1 : 1;
    if (decimals >= 0)
        return Decimal(quotient, decimals).normalized();
    // Puts back the places removed left of the point: 1250 at -2 decimals has quotient 12 and
    // remainder 50, so 13, then 1300.
    return Decimal(timesPow10(quotient, -decimals), 0);
}

Decimal Decimal::divided(const Decimal &divisor, int decimals) const
{
    if (divisor.isZero())
        throw std::domain_error("division by zero");
    const Decimal a = normalized();
    const Decimal b = divisor.normalized();
    // a / b × 10^decimals = (ua × 10^shift) / ub, the power going under the line when negative.
    const int shift = b.m_scale - a.m_scale + decimals;
    // Works on magnitudes so that halves round the same way for both signs; the sign is set
    // afterwards. For 2 / 3 at two decimals, 200 / 3 is 66 with remainder 2, which rounds to 0.67.
    const Units numerator =
        shift > 0 ? timesPow10(magnitude(a.m_units), shift) : magnitude(a.m_units);
    const Units denominator =
        shift < 0 ? timesPow10(magnitude(b.m_units), -shift) : magnitude(b.m_units);
    Units quotient = numerator / denominator;
    const Units remainder = numerator % denominator;
    // Tests whether twice the remainder reaches the denominator, without a doubling that could
    // overflow.
    if (remainder >= denominator - remainder)
        ++quotient;
    if ((a.m_units < 0) != (b.m_units < 0))
        quotient = -quotient;
    if (decimals >= 0)
        return Decimal(quotient, decimals).normalized();
    return Decimal(timesPow10(quotient, -decimals), 0);
}

std::optional<std::int64_t> Decimal::toInteger() const
{
    // Normalizing first lets 5.00 pass as 5, while 5.5 keeps its scale and is refused.
    const Decimal n = normalized();
    if (n.m_scale != 0 || n.m_units > INT64_MAX || n.m_units < INT64_MIN)
        return std::nullopt;
    return std::int64_t(n.m_units);
}

Decimal Decimal::normalized() const
{
    Decimal n = *this;
    if (n.m_units == 0)
        n.m_scale = 0;
    // Amounts fit in 64 bits, where dividing by ten is a multiplication; in 128 bits it is a
    // call into the compiler's runtime, and sums normalize at every row.
    if (n.m_units >= INT64_MIN && n.m_units <= INT64_MAX) {
        auto units = std::int64_t(n.m_units);
        dropTrailingZeros(units, n.m_scale);
        n.m_units = units;
    } else {
        dropTrailingZeros(n.m_units, n.m_scale);
    }
    return n;
}

Decimal Decimal::operator-() const
{
    return Decimal(-m_units, m_scale);
}

void Decimal::align(Decimal &a, Decimal &b)
{
    // Equal scales need no work, so both may stay unnormalized here.
    if (a.m_scale == b.m_scale)
        return;
    // Dropping zeros first keeps the multiplication small: 1.50 beside 0.125 becomes 15 at scale
    // 1, then 1500 at scale 3.
    a = a.normalized();
    b = b.normalized();
    if (a.m_scale < b.m_scale) {
        a.m_units = timesPow10(a.m_units, b.m_scale - a.m_scale);
        a.m_scale = b.m_scale;
    } else if (b.m_scale < a.m_scale) {
        b.m_units = timesPow10(b.m_units, a.m_scale - b.m_scale);
        b.m_scale = a.m_scale;
    }
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    Decimal x = a;
    Decimal y = b;
    Decimal::align(x, y);
    Decimal::Units sum = 0;
    if (__builtin_add_overflow(x.m_units, y.m_units, &sum))
        throw DecimalOverflow();
    // The sum is left unnormalized: 0.5 + 0.5 is 10 at scale 1. Adding further values of that
    // scale then skips the scaling in align().
    return Decimal(sum, x.m_scale);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    const Decimal x = a.normalized();
    const Decimal y = b.normalized();
    Decimal::Units product = 0;
    if (__builtin_mul_overflow(x.m_units, y.m_units, &product))
        throw DecimalOverflow();
    // Scales add up: 1.5 × 0.25 is 15 × 25, or 375 at scale 3.
    Decimal result(product, x.m_scale + y.m_scale);
    // Digits beyond the 38th decimal are below anything a NUMBER keeps.
    return result.m_scale > Decimal::maxScale ? result.rounded(Decimal::maxScale)
                                              : result.normalized();
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    if (a.sign() != b.sign())
        return a.sign() < b.sign() ? -1 : 1;
    Decimal x = a;
    Decimal y = b;
    try {
        align(x, y);
    } catch (const DecimalOverflow &) {
        // Only a value too large to scale up can overflow here; the scaled one is larger.
        const bool xLarger = x.m_scale < y.m_scale;
        // align() throws before it changes the scale, so the smaller scale still marks the operand
        // being enlarged. Below zero the larger magnitude is the lesser value, hence the factor.
        return (xLarger ? 1 : -1) * a.sign();
    }
    return x.m_units < y.m_units ? -1 : (x.m_units > y.m_units ? 1 : 0);
}

} // namespace kavlo
