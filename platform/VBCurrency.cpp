/*
 * Turns numbers and text into whole counts of ten-thousandths, calculates with those counts and
 * writes them as text. A double that is not already a whole count is read through its decimal
 * text, with long double rounding as the fallback. Two amounts are multiplied in 128 bits, while a
 * double factor or divisor goes through the long double rounding. Ties go to the even count on
 * each of these paths.
 */
#include "VBCurrency.h"

#include "VBError.h"

#include <cmath>
#include <limits>

namespace {

qint64 RoundHalfEvenToInt64(long double v)
{
    // NaN must stop here: it would pass both range comparisons below.
    if (!std::isfinite(static_cast<double>(v)))
        VBRaise(vbErrOverflow);
    long double r = std::nearbyintl(v); // FE_TONEAREST: ties to even
    // Tested before the cast, which is undefined for a value out of range.
    if (r >= 9223372036854775807.0L || r < -9223372036854775808.0L)
        VBRaise(vbErrOverflow);
    return static_cast<qint64>(r);
}

} // namespace

VBCurrency VBCurrency::FromDouble(double value)
{
    // A whole number of units (quarter hours, cents) is that number: its decimal text could
    // say nothing else.
    const double units = value * double(Scale);
    // Below 1e15 a double holds whole numbers exactly. NaN and infinity fail this test, and the
    // text reader refuses them too.
    if (std::fabs(units) < 1e15 && units == std::nearbyint(units))
        return FromUnits(static_cast<qint64>(units));
    // Through the shortest decimal text, so that 0.1 + 0.2 style noise does not decide a tie.
    VBCurrency c;
    if (FromDecimalText(QString::number(value, 'g', 15), &c))
        return c;
    // Fifteen digits can round a value past the limit: 922337203685477.5 becomes 922337203685478,
    // which does not fit, though the value itself does.
    return FromUnits(RoundHalfEvenToInt64(static_cast<long double>(value) * Scale));
}

VBCurrency VBCurrency::FromLong(qint64 value)
{
    qint64 r;
    if (__builtin_mul_overflow(value, Scale, &r))
        VBRaise(vbErrOverflow);
    return FromUnits(r);
}

// Gathers the digits without their point and counts those behind it; out is written only on
// success.
bool VBCurrency::FromDecimalText(const QString &text, VBCurrency *out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool negative = false;
    int i = 0;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    // Exponent forms come from double formatting; expand them exactly.
    int exp = 0;
    int ePos = t.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (ePos >= 0) {
        bool ok = false;
        exp = t.mid(ePos + 1).toInt(&ok);
        if (!ok || exp > 40 || exp < -40)
            return false;
        t = t.left(ePos);
    }
    QString digits;
    int fracDigits = 0;
    bool seenPoint = false;
    for (; i < t.size(); ++i) {
        QChar ch = t[i];
        if (ch == u'.') {
            if (seenPoint)
                return false;
            seenPoint = true;
        } else if (ch.isDigit() && ch.unicode() < 128) {
            digits += ch;
            if (seenPoint)
                ++fracDigits;
        } else {
            return false;
        }
    }
    if (digits.isEmpty())
        return false;
    // "1.25e1" has two decimals less one, so 125 with one decimal: 12.5.
    fracDigits -= exp;
    // Scale to ten-thousandths with round half to even on the dropped digits.
    __int128 units = 0;
    // How many leading digits reach the fourth decimal: "0.00015" keeps five of its six, giving 1,
    // and the dropped 5 is a tie that rounds to 2.
    int keep = digits.size() - (fracDigits - 4);
    if (fracDigits < 4) {
        for (QChar d : digits) {
            units = units * 10 + (d.unicode() - '0');
            // The cap stops long input before the 128-bit count can overflow.
            if (units > (__int128(1) << 80))
                return false;
        }
        // A positive exponent can make fracDigits negative: "1e3" starts at -3 and gains seven
        // zeros.
        for (int k = fracDigits; k < 4; ++k) {
            units *= 10;
            if (units > (__int128(1) << 80))
                return false;
        }
    } else {
        for (int k = 0; k < keep && k < digits.size(); ++k) {
            units = units * 10 + (digits[k].unicode() - '0');
            if (units > (__int128(1) << 80))
                return false;
        }
        if (keep < digits.size()) {
            QString dropped = digits.mid(qMax(keep, 0));
            // Puts back the zeros before the first digit. Without them 7e-6 would round up to
            // 0.0001 instead of 0.
            if (keep < 0)
                dropped = QString(-keep, u'0') + digits;
            int first = dropped[0].unicode() - '0';
            bool restNonZero = false;
            for (int k = 1; k < dropped.size(); ++k)
                restNonZero = restNonZero || dropped[k] != u'0';
            if (first > 5 || (first == 5 && (restNonZero || (units & 1))))
                units += 1;
        }
    }
    if (negative)
        units = -units;
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return false;
    *out = FromUnits(static_cast<qint64>(units));
    return true;
}

QString VBCurrency::ToInvariantText() const
{
    // Negated as unsigned, since the lowest count has no positive qint64.
    quint64 mag = m_units < 0 ? quint64(0) - quint64(m_units) : quint64(m_units);
    QString s = QString::number(mag / Scale);
    quint64 frac = mag % Scale;
    if (frac) {
        // Padded to four places, so that 5 units read 0.0005 and not 0.5.
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QChar(u'0'));
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return m_units < 0 ? u'-' + s : s;
}

VBCurrency VBCurrency::operator+(VBCurrency o) const
{
    qint64 r;
    if (__builtin_add_overflow(m_units, o.m_units, &r))
        VBRaise(vbErrOverflow);
    return FromUnits(r);
}

VBCurrency VBCurrency::operator-(VBCurrency o) const
{
    qint64 r;
    if (__builtin_sub_overflow(m_units, o.m_units, &r))
        VBRaise(vbErrOverflow);
    return FromUnits(r);
}

VBCurrency VBCurrency::operator-() const
{
    if (m_units == std::numeric_limits<qint64>::min())
        VBRaise(vbErrOverflow);
    return FromUnits(-m_units);
}

VBCurrency VBCurrency::operator*(VBCurrency o) const
{
    __int128 p = __int128(m_units) * o.m_units;
    // Divide by the scale, rounding half to even.
    __int128 q = p / Scale;
    __int128 r = p % Scale;
    __int128 twice = (r < 0 ? -r : r) * 2;
    // Division truncates toward zero, so rounding steps away from it: 0.0003 * 0.5 leaves 1 and a
    // tie, giving 0.0002.
    if (twice > Scale || (twice == Scale && (q & 1)))
        q += (p < 0) ? -1 : 1;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        VBRaise(vbErrOverflow);
    return FromUnits(static_cast<qint64>(q));
}

VBCurrency VBCurrency::operator*(double factor) const
{
    // The factor carries no scale, so the product is already a count.
    return FromUnits(RoundHalfEvenToInt64(static_cast<long double>(m_units) * factor));
}

VBCurrency VBCurrency::operator/(double divisor) const
{
    if (divisor == 0)
        VBRaise(vbErrDivByZero);
    return FromUnits(RoundHalfEvenToInt64(static_cast<long double>(m_units) / divisor));
}
