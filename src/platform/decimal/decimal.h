#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kavlo {

// An exact decimal number: what Oracle's NUMBER and PostgreSQL's numeric hold, carried where
// binary doubles would lose cents (sums, differences, rounding, printing). Up to 38 significant
// digits; an operation whose result does not fit throws DecimalOverflow.
class Decimal
{
public:
    static constexpr int maxScale = 38;

    Decimal() = default;
    Decimal(std::int64_t value) : m_units(value) {} // NOLINT: integers are decimals

    // Plain decimal text: optional sign, digits with at most one ".", optional exponent
    // ("1.5e-3"), blanks around. Nothing else, so a bad text never passes for a number.
    static std::optional<Decimal> parse(std::string_view text);
    // The decimal a double stands for: the shortest text that reads back as the same double,
    // so 0.1 is 0.1 and 18264066.37 stays 18264066.37. Empty for infinities and NaN.
    static std::optional<Decimal> fromDouble(double value);

    // Canonical text: no exponent, no trailing zeros after the point, "-" only below zero.
    std::string toString() const;
    // The nearest double (correctly rounded).
    double toDouble() const;

    // Half away from zero, as Oracle's ROUND(x, n); n may be negative (tens, hundreds...).
    Decimal rounded(int decimals) const;
    // This over `divisor` at `decimals` digits after the point, rounded as rounded() does;
    // throws std::domain_error for a zero divisor.
    Decimal divided(const Decimal &divisor, int decimals) const;
    // Digits after the point once trailing zeros are gone.
    int scale() const { return normalized().m_scale; }
    int sign() const { return m_units < 0 ? -1 : (m_units > 0 ? 1 : 0); }
    bool isZero() const { return m_units == 0; }
    // Fits in an int64 without a fraction.
    std::optional<std::int64_t> toInteger() const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b) { return a + (-b); }
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend bool operator!=(const Decimal &a, const Decimal &b) { return compare(a, b) != 0; }
    friend bool operator<(const Decimal &a, const Decimal &b) { return compare(a, b) < 0; }
    friend bool operator<=(const Decimal &a, const Decimal &b) { return compare(a, b) <= 0; }
    friend bool operator>(const Decimal &a, const Decimal &b) { return compare(a, b) > 0; }
    friend bool operator>=(const Decimal &a, const Decimal &b) { return compare(a, b) >= 0; }

private:
    __extension__ typedef __int128 Units;
    Decimal(Units units, int scale) : m_units(units), m_scale(scale) {}
    Decimal normalized() const;
    static int compare(const Decimal &a, const Decimal &b);
    // Both at the larger scale; throws when that does not fit.
    static void align(Decimal &a, Decimal &b);

    Units m_units = 0; // value = m_units × 10^-m_scale
    int m_scale = 0;   // 0 … maxScale
};

class DecimalOverflow : public std::overflow_error
{
public:
    DecimalOverflow() : std::overflow_error("numeric field overflow") {}
};

} // namespace kavlo
