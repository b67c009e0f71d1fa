#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The user's regional settings that value formatting and parsing follow. It starts from the
// system locale; tests pin it to US English so that texts are reproducible.
class VBRegional
{
public:
    enum class DateOrder { MDY, DMY, YMD };

    explicit VBRegional(const QLocale &locale);

    static const VBRegional &Current();
    static void SetCurrent(const QLocale &locale);
    // Changes whenever SetCurrent does, so that what was worked out by the settings can be kept.
    static quint64 Generation();

    const QLocale &Locale() const { return m_locale; }
    QChar DecimalSep;
    QChar GroupSep;
    QString CurrencySymbol;
    QString ShortDateFormat; // always with a four-digit year
    QString MediumDateFormat;
    QString LongDateFormat;
    QString LongTimeFormat;  // with seconds, 12- or 24-hour by the locale
    QString ShortTimeFormat; // 24-hour hours and minutes
    QString AMText;
    QString PMText;
    DateOrder Order = DateOrder::MDY;
    QStringList MonthNames;      // 12 long names
    QStringList MonthShortNames; // 12 short names

private:
    QLocale m_locale;
};
