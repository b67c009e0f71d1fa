#include "VBVariant.h"

#include "VBFormat.h"
#include "VBRegional.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

namespace {

constexpr double kMinDateSerial = -657434.0;     // 1 January 100
// The fraction is 86399.1 seconds of the last day, so 23:59:59 still fits.
constexpr double kMaxDateSerial = 2958465.99999; // 31 December 9999

double RoundHalfEven(double v)
{
    return std::nearbyint(v);
}

// Texts read as currency exactly: the number is normalised to a plain decimal first.
bool TextToCurrency(const QString &text, VBCurrency *out)
{
    // Plain digits, as the billing texts give most amounts, are already the plain decimal,
    // unless a separator or the currency symbol is itself a digit.
    const auto isDigit = [](QChar c) {
        return c >= u'0' && c <= u'9';
    };
    if (!text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit)) {
        const VBRegional &r = VBRegional::Current();
        if (!isDigit(r.DecimalSep) && !isDigit(r.GroupSep) &&
            std::none_of(r.CurrencySymbol.begin(), r.CurrencySymbol.end(), isDigit) &&
            VBCurrency::FromDecimalText(text, out))
            return true;
    }
    QString plain;
    if (!VBFormat::PlainNumberText(text, &plain))
        return false;
    if (VBCurrency::FromDecimalText(plain, out))
        return true;
    bool ok = false;
    const double d = plain.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *out = VBCurrency::FromDouble(d);
    return true;
}

} // namespace

VBVarType VBVariant::VarType() const
{
    // Indexed by the active alternative, so the order must be that of the types in m_v; a type
    // added there needs its code at the same place here.
    static constexpr VBVarType codes[] = {vbEmpty,  vbNull,   vbInteger,  vbLong,
                                          vbSingle, vbDouble, vbCurrency, vbDate,
                                          vbString, vbObject, vbBoolean};
    return codes[m_v.index()];
}

QString VBVariant::TypeName() const
{
    switch (VarType()) {
    case vbEmpty:
        return QStringLiteral("Empty");
    case vbNull:
        return QStringLiteral("Null");
    case vbInteger:
        return QStringLiteral("Integer");
    case vbLong:
        return QStringLiteral("Long");
    case vbSingle:
        return QStringLiteral("Single");
    case vbDouble:
        return QStringLiteral("Double");
    case vbCurrency:
        return QStringLiteral("Currency");
    case vbDate:
        return QStringLiteral("Date");
    case vbString:
        return QStringLiteral("String");
    case vbBoolean:
        return QStringLiteral("Boolean");
    case vbObject: {
        const auto &o = std::get<VBObjectRef>(m_v);
        // An object answers with its own type name; an empty reference has none to ask.
        return o ? o->TypeName() : QStringLiteral("Nothing");
    }
    default:
        return QStringLiteral("Variant");
    }
}

bool VBVariant::IsNumberKind() const
{
    switch (VarType()) {
    case vbInteger:
    case vbLong:
    case vbSingle:
    case vbDouble:
    case vbCurrency:
        return true;
    default:
        return false;
    }
}

bool VBVariant::IsBlank() const
{
    // Null is not blank, and neither is a text of spaces.
    return IsEmpty() || (IsString() && std::get<QString>(m_v).isEmpty());
}

bool VBVariant::IsNumeric() const
{
    switch (VarType()) {
    case vbEmpty:
    case vbInteger:
    case vbLong:
    case vbSingle:
    case vbDouble:
    case vbCurrency:
    case vbBoolean:
        return true;
    case vbString:
        return VBFormat::IsNumeric(std::get<QString>(m_v));
    default:
        return false;
    }
}

// A number is no date here, even one that ToDate would accept.
bool VBVariant::IsDate() const
{
    if (VarType() == vbDate)
        return true;
    return IsString() && VBFormat::IsDate(std::get<QString>(m_v));
}

QString VBVariant::ToString() const
{
    switch (VarType()) {
    case vbEmpty:
        return QString();
    case vbNull:
        VBRaise(vbErrInvalidNull);
    case vbInteger:
        return QString::number(std::get<qint16>(m_v));
    case vbLong:
        return QString::number(std::get<qint32>(m_v));
    case vbSingle:
        return VBFormat::NumberText(std::get<float>(m_v), 7);
    case vbDouble:
        return VBFormat::NumberText(std::get<double>(m_v), 15);
    case vbCurrency: {
        // The currency text comes with '.', so 1234.5 reads "1234,5" where the comma is the
        // decimal separator.
        QString t = std::get<VBCurrency>(m_v).ToInvariantText();
        return t.replace(u'.', VBRegional::Current().DecimalSep);
    }
    case vbDate:
        return VBFormat::DateText(std::get<VBDate>(m_v));
    case vbString:
        return std::get<QString>(m_v);
    case vbBoolean:
        return std::get<bool>(m_v) ? QStringLiteral("True") : QStringLiteral("False");
    default:
        VBRaise(vbErrTypeMismatch);
    }
}

double VBVariant::ToDouble() const
{
    switch (VarType()) {
    case vbEmpty:
        return 0;
    case vbNull:
        VBRaise(vbErrInvalidNull);
    case vbInteger:
        return std::get<qint16>(m_v);
    case vbLong:
        return std::get<qint32>(m_v);
    case vbSingle:
        return std::get<float>(m_v);
    case vbDouble:
        return std::get<double>(m_v);
    case vbCurrency:
        return std::get<VBCurrency>(m_v).ToDouble();
    case vbDate:
        return std::get<VBDate>(m_v).Serial();
    case vbBoolean:
        // True is -1, and the conversions that go through here see it so; on the way back ToBool
        // takes any number but 0 as True.
        return std::get<bool>(m_v) ? -1 : 0;
    case vbString: {
        double d;
        if (VBFormat::ParseNumber(std::get<QString>(m_v), &d))
            return d;
        VBRaise(vbErrTypeMismatch);
    }
    default:
        VBRaise(vbErrTypeMismatch);
    }
}

double VBVariant::ToDoubleAsShown() const
{
    if (VarType() != vbSingle)
        return ToDouble();
    // Widening a Single shows its binary remainder: 0.1 becomes 0.10000000149. Going through seven
    // digits gives the Double 0.1 instead.
    return QString::number(std::get<float>(m_v), 'g', 7).toDouble();
}

float VBVariant::ToSingle() const
{
    double d = ToDouble();
    // 1e39 raises an overflow; infinities and NaN pass as they are.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        VBRaise(vbErrOverflow);
    return static_cast<float>(d);
}

qint16 VBVariant::ToInteger() const
{
    if (VarType() == vbInteger)
        return std::get<qint16>(m_v);
    double r = RoundHalfEven(ToDouble());
    // Checked after rounding: 32767.4 fits, while 32767.5 becomes 32768 and raises. Written as a
    // negated range so that NaN, which fails every comparison, raises too instead of reaching the
    // cast.
    if (!(r >= -32768.0 && r <= 32767.0))
        VBRaise(vbErrOverflow);
    return static_cast<qint16>(r);
}

qint32 VBVariant::ToLong() const
{
    if (VarType() == vbLong)
        return std::get<qint32>(m_v);
    if (VarType() == vbCurrency) {
        // Exact: half to even on the ten-thousandths.
        VBCurrency c = std::get<VBCurrency>(m_v);
        // Division cuts toward zero, so rem has the sign of the amount. 2.5 is 25000 units: q is
        // 2, twice equals Scale, and the even 2 stays. For -3.5, q is -3 and odd, so it moves away
        // from zero to -4.
        qint64 q = c.Units() / VBCurrency::Scale;
        qint64 rem = c.Units() % VBCurrency::Scale;
        qint64 twice = (rem < 0 ? -rem : rem) * 2;
        if (twice > VBCurrency::Scale || (twice == VBCurrency::Scale && (q & 1)))
            q += c.Units() < 0 ? -1 : 1;
        // Tested after the rounding step, which can itself leave the range: 2147483647.5 rounds to
        // 2147483648 and raises.
        if (q < std::numeric_limits<qint32>::min() || q > std::numeric_limits<qint32>::max())
            VBRaise(vbErrOverflow);
        return static_cast<qint32>(q);
    }
    double r = RoundHalfEven(ToDouble());
    // The negated form catches NaN, as in ToInteger.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        VBRaise(vbErrOverflow);
    return static_cast<qint32>(r);
}

VBCurrency VBVariant::ToCurrency() const
{
    switch (VarType()) {
    case vbCurrency:
        return std::get<VBCurrency>(m_v);
    case vbInteger:
        return VBCurrency::FromLong(std::get<qint16>(m_v));
    case vbLong:
        return VBCurrency::FromLong(std::get<qint32>(m_v));
    case vbString: {
        VBCurrency c;
        if (TextToCurrency(std::get<QString>(m_v), &c))
            return c;
        VBRaise(vbErrTypeMismatch);
    }
    default:
        return VBCurrency::FromDouble(ToDouble());
    }
}

VBDate VBVariant::ToDate() const
{
    switch (VarType()) {
    case vbDate:
        return std::get<VBDate>(m_v);
    case vbString: {
        // Read as a date first, and as a day number only if that fails. A number outside the date
        // range is a type mismatch for a text, but an overflow for a numeric value below.
        VBDate d;
        if (VBFormat::ParseDate(std::get<QString>(m_v), &d))
            return d;
        double n;
        if (VBFormat::ParseNumber(std::get<QString>(m_v), &n) && n >= kMinDateSerial &&
            n <= kMaxDateSerial)
            return VBDate(n);
        VBRaise(vbErrTypeMismatch);
    }
    default: {
        double n = ToDouble();
        if (!(n >= kMinDateSerial && n <= kMaxDateSerial))
            VBRaise(vbErrOverflow);
        return VBDate(n);
    }
    }
}

bool VBVariant::ToBool() const
{
    switch (VarType()) {
    case vbBoolean:
        return std::get<bool>(m_v);
    case vbString: {
        const QString &s = std::get<QString>(m_v);
        // The words are tried before numbers, in any case and with blanks around them. Of numeric
        // texts "0" is False and "2" is True; anything else raises.
        if (s.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        double d;
        if (VBFormat::ParseNumber(s, &d))
            return d != 0;
        VBRaise(vbErrTypeMismatch);
    }
    case vbCurrency:
        // Compares the stored units, so even one ten-thousandth counts as True.
        return std::get<VBCurrency>(m_v).Units() != 0;
    default:
        return ToDouble() != 0;
    }
}

VBObjectRef VBVariant::ToObject() const
{
    // An empty reference passes, since it is still of the object type.
    if (!IsObject())
        VBRaise(vbErrTypeMismatch);
    return std::get<VBObjectRef>(m_v);
}

// Failures raise from the conversion called. vbNull gives Null whatever the value was, and a type
// not listed, vbEmpty among them, gives an unchanged copy.
VBVariant VBVariant::ConvertTo(VBVarType type) const
{
    switch (type) {
    case vbInteger:
        return VBVariant(ToInteger());
    case vbLong:
        return VBVariant(ToLong());
    case vbSingle:
        return VBVariant(ToSingle());
    case vbDouble:
        return VBVariant(ToDouble());
    case vbCurrency:
        return VBVariant(ToCurrency());
    case vbDate:
        return VBVariant(ToDate());
    case vbString:
        return VBVariant(ToString());
    case vbBoolean:
        return VBVariant(ToBool());
    case vbObject:
        return VBVariant(ToObject());
    case vbNull:
        return Null();
    default:
        return *this;
    }
}

// Not transitive: Empty equals both 0 and "", yet 0 and "" differ. Code that groups values by this
// operator must not count on it.
bool VBVariant::operator==(const VBVariant &o) const
{
    const VBVarType a = VarType();
    const VBVarType b = o.VarType();
    auto numberLike = [](VBVarType t) {
        return t == vbInteger || t == vbLong || t == vbSingle || t == vbDouble || t == vbCurrency ||
               t == vbDate || t == vbBoolean;
    };
    if (a == vbEmpty || b == vbEmpty) {
        // other is the side that is not Empty. Besides 0 and "", it equals Empty when it is False
        // or a date of serial 0; Null and objects never do.
        const VBVariant &other = a == vbEmpty ? o : *this;
        const VBVarType t = a == vbEmpty ? b : a;
        if (t == vbEmpty)
            return true;
        if (t == vbString)
            return std::get<QString>(other.m_v).isEmpty();
        if (numberLike(t))
            return other.ToDouble() == 0;
        return false;
    }
    // Null equals Null here and nothing else; the result is a plain bool, never Null.
    if (a == vbNull || b == vbNull)
        return a == b;
    if (a == vbString && b == vbString)
        return std::get<QString>(m_v) == std::get<QString>(o.m_v);
    if (a == vbObject && b == vbObject)
        return std::get<VBObjectRef>(m_v) == std::get<VBObjectRef>(o.m_v);
    // Like kinds are compared before the double path below, because large currency amounts that
    // differ by a ten-thousandth can turn into the same double.
    if (a == vbCurrency && b == vbCurrency)
        return std::get<VBCurrency>(m_v) == std::get<VBCurrency>(o.m_v);
    if (a == vbDate && b == vbDate)
        return std::get<VBDate>(m_v) == std::get<VBDate>(o.m_v);
    if (numberLike(a) && numberLike(b))
        return ToDouble() == o.ToDouble();
    // Unlike kinds are left, such as a text and a number: "5" does not equal 5.
    return false;
}

// Orders by rank first, then by value within a rank, giving -1, 0 or 1. It does not agree with
// operator== everywhere: Empty and 0 are equal there, but here Empty comes first.
int VBVariant::Compare(const VBVariant &a, const VBVariant &b, bool caseSensitive)
{
    auto rank = [](const VBVariant &v) {
        switch (v.VarType()) {
        case vbEmpty:
        case vbNull:
            return 0;
        case vbString:
            return 2;
        case vbObject:
            return 3;
        default:
            return 1;
        }
    };
    const int ra = rank(a);
    const int rb = rank(b);
    // Kinds are not converted to meet: the number 99 comes before the text "1".
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1) {
        if (a.VarType() == vbDate && b.VarType() == vbDate) {
            auto c = a.ToDate() <=> b.ToDate();
            return std::is_lt(c) ? -1 : (std::is_gt(c) ? 1 : 0);
        }
        if (a.VarType() == vbCurrency && b.VarType() == vbCurrency) {
            auto c = a.ToCurrency() <=> b.ToCurrency();
            return std::is_lt(c) ? -1 : (std::is_gt(c) ? 1 : 0);
        }
        const double x = a.ToDouble();
        const double y = b.ToDouble();
        // A NaN is neither less nor greater, so it ties with every number.
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ra == 2) {
        const int c = std::get<QString>(a.m_v).compare(
            std::get<QString>(b.m_v), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Two objects tie, and so do Empty and Null in any pairing; a sort needs another key to order
    // them.
    return 0;
}
