#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

// Money as a fixed-point count of ten-thousandths. Every operation that leaves the 64-bit range
// raises the runtime error Overflow instead of wrapping.
class VBCurrency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr VBCurrency() = default;
    static constexpr VBCurrency FromUnits(qint64 units)
    {
        VBCurrency c;
        c.m_units = units;
        return c;
    }
    // Rounds half to even at the fourth decimal.
    static VBCurrency FromDouble(double value);
    static VBCurrency FromLong(qint64 value);
    // Exact conversion of a plain decimal text ("-12.345", "1e3" is not accepted); false when
    // the text is no such number or does not fit.
    static bool FromDecimalText(const QString &text, VBCurrency *out);

    qint64 Units() const { return m_units; }
    double ToDouble() const { return double(m_units) / Scale; }
    // Plain text with "." and no trailing zeros: "12.5", "-3", "0.0001".
    QString ToInvariantText() const;

    VBCurrency operator+(VBCurrency o) const;
    VBCurrency operator-(VBCurrency o) const;
    VBCurrency operator-() const;
    VBCurrency operator*(VBCurrency o) const;
    VBCurrency operator*(double factor) const;
    VBCurrency operator/(double divisor) const;
    VBCurrency &operator+=(VBCurrency o) { return *this = *this + o; }
    VBCurrency &operator-=(VBCurrency o) { return *this = *this - o; }

    auto operator<=>(const VBCurrency &) const = default;

private:
    qint64 m_units = 0;
};
