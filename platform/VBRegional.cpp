/*
 * Derives one set of date, time, number and currency settings from a QLocale and keeps a single
 * current set for the process. The constructor fills every field once; Current builds the set from
 * the system locale on first use, and SetCurrent replaces it and then raises the generation
 * number, by which cached results can be told to be stale.
 */
#include "VBRegional.h"

#include <atomic>
#include <memory>

namespace {

std::unique_ptr<VBRegional> &Slot()
{
    static std::unique_ptr<VBRegional> current;
    return current;
}

std::atomic<quint64> g_generation{1};

// Strips what a Qt format has that the platform's named formats don't show (time zone).
QString WithoutZone(QString f)
{
    // The blank goes with the zone, so "h:mm AP t" gives "h:mm AP"; a "t" without one goes next.
    f.remove(QLatin1String(" t"));
    f.remove(QLatin1Char('t'));
    return f.trimmed();
}

} // namespace

VBRegional::VBRegional(const QLocale &locale)
    : m_locale(locale)
{
    DecimalSep = locale.decimalPoint().isEmpty() ? u'.' : locale.decimalPoint().at(0);
    GroupSep = locale.groupSeparator().isEmpty() ? u',' : locale.groupSeparator().at(0);
    // Where the region has no sign of its own, its figures carry the currency's code, as Qt
    // writes them.
    CurrencySymbol = locale.currencySymbol();
    if (CurrencySymbol.isEmpty())
        CurrencySymbol = locale.currencySymbol(QLocale::CurrencyIsoCode);

    ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    // The test keeps a four-digit year from being doubled: "M/d/yy" becomes "M/d/yyyy", while
    // "yyyy" would become eight letters.
    if (!ShortDateFormat.contains(QLatin1String("yyyy")))
        ShortDateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    LongDateFormat = locale.dateFormat(QLocale::LongFormat);
    MediumDateFormat = QStringLiteral("dd-MMM-yy");

    const QString shortTime = WithoutZone(locale.timeFormat(QLocale::ShortFormat));
    const bool twelveHour = shortTime.contains(QLatin1String("AP"), Qt::CaseInsensitive);
    LongTimeFormat = twelveHour ? QStringLiteral("h:mm:ss AP") : QStringLiteral("HH:mm:ss");
    ShortTimeFormat = QStringLiteral("HH:mm");
    AMText = locale.amText().isEmpty() ? QStringLiteral("AM") : locale.amText();
    PMText = locale.pmText().isEmpty() ? QStringLiteral("PM") : locale.pmText();

    // First positions decide the order: "dd.MM.yyyy" has d at 0, M at 3 and y at 6, so DMY.
    const int y = ShortDateFormat.indexOf(u'y');
    const int m = ShortDateFormat.indexOf(u'M');
    const int d = ShortDateFormat.indexOf(u'd');
    if (y >= 0 && y < m && y < d)
        Order = DateOrder::YMD;
    else if (d >= 0 && d < m)
        Order = DateOrder::DMY;
    else
        Order = DateOrder::MDY;

    // QLocale counts months from 1, the lists from 0: January is at index 0.
    for (int i = 1; i <= 12; ++i) {
        MonthNames << locale.monthName(i, QLocale::LongFormat);
        MonthShortNames << locale.monthName(i, QLocale::ShortFormat);
    }
}

const VBRegional &VBRegional::Current()
{
    auto &slot = Slot();
    if (!slot)
        slot = std::make_unique<VBRegional>(QLocale::system());
    // The reference is valid only until the next SetCurrent, which destroys this object.
    return *slot;
}

void VBRegional::SetCurrent(const QLocale &locale)
{
    Slot() = std::make_unique<VBRegional>(locale);
    ++g_generation;
}

quint64 VBRegional::Generation()
{
    return g_generation;
}
