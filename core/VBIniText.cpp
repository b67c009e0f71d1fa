#include "VBIniText.h"

#include <cmath>
#include <limits>

namespace {

// The shortest of the candidate precisions that reads back as the same number: the platform's
// usual 7 or 15 digits for ordinary values, more only where those would change the value. A text
// beyond the type's range (the shortest text of the largest single is) would be refused when
// read, so it takes more digits too; 17 always do.
template <class T> QString NumberText(T value, int digits)
{
    if (!std::isfinite(value))
        VBRaise(vbErrOverflow);
    if (value == 0)
        return QStringLiteral("0");
    QString s;
    for (; digits <= 17; ++digits) {
        s = QString::number(double(value), 'g', digits);
        const double back = s.toDouble();
        if (T(back) == value && std::fabs(back) <= std::numeric_limits<T>::max())
            break;
    }
    s.replace(QLatin1String("e+"), QLatin1String("E+"));
    s.replace(QLatin1String("e-"), QLatin1String("E-"));
    return s;
}

QString DateText(const VBDate &date)
{
    // Built by hand: Qt's date formats follow a locale.
    const QDate d = date.Date();
    QString s = QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
    if (date.HasTime()) {
        const QTime t = date.Time();
        s += QString::asprintf(" %02d:%02d:%02d", t.hour(), t.minute(), t.second());
    }
    return s;
}

} // namespace

QString VBIniText(const VBVariant &value)
{
    switch (value.VarType()) {
    case vbEmpty:
    case vbNull:
        return QString();
    case vbSingle:
        return NumberText(value.ToSingle(), 7);
    case vbDouble:
        return NumberText(value.ToDouble(), 15);
    case vbCurrency:
        return value.ToCurrency().ToInvariantText();
    case vbDate:
        return DateText(value.ToDate());
    case vbObject:
        return value.TypeName();
    default: // whole numbers, Booleans and texts have no regional form
        return value.ToString();
    }
}
