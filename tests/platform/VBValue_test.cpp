/*
 * Checks how values turn into text and back, and how they convert, compare and calculate: VBFormat
 * writes and parses, VBVariant carries the kinds, VBCurrency and VBDate do exact amounts and
 * serial dates. Most tests run a table of cases and name the row in a trace when one fails. Two
 * settings are shared by all of them, the current region in VBRegional and the clock behind
 * VBDate. The fixture pins the region to the US before each of its tests, so a test may switch it
 * freely, while a test that replaces the clock has to give it back itself.
 */
#include "TestSupport.h"
#include "VBCurrency.h"
#include "VBDate.h"
#include "VBFormat.h"
#include "VBRegional.h"
#include "VBVariant.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace {

class ValueTest : public ::testing::Test
{
protected:
    // Runs before each test, so a region left behind by an earlier test, even one that an ASSERT
    // ended early, doesn't reach the next.
    void SetUp() override { PinUSRegional(); }
};

// The time defaults to midnight, so D(2026, 12, 5) is a date alone, with serial 46361 and no
// fraction.
VBDate D(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return VBDate::FromParts(y, m, d, h, mi, s);
}

} // namespace

// The kind of the value decides as much as the format does. Text that reads as a number or date is
// formatted as one, and other text comes back unchanged. General Date drops a midnight time, and
// drops the day when the serial has only a fraction: 0.4375 is 10.5 / 24, so it shows 10:30:00 AM.
TEST_F(ValueTest, NamedFormats)
{
    struct Case
    {
        // Currency values are given in ten-thousandths: 12345000 units are 1234.50. The rows at 49
        // and 50 units sit on either side of the rounding limit: -50 is -0.0050 and gives -0.01,
        // while -49 is -0.0049 and gives 0.00 with no minus sign or brackets left over.
        VBVariant value;
        const char *format;
        // Doubles round on their 15-digit form, not on their binary value: 2.675 is stored
        // slightly below 2.675, yet its 15 digits are 2.67500000000000, so Standard gives 2.68.
        // General Number turns to an exponent from 1E+15 on; the 15 digits of 999999999999999 are
        // still written out.
        const char *expected;
    } cases[] = {
        {VBVariant(1234.5), "General Number", "1234.5"},
        // A Single shows its own seven significant digits, a Double fifteen.
        {VBVariant(1.1f), "General Number", "1.1"},
        {VBVariant(1.0f / 3), "General Number", "0.3333333"},
        {VBVariant(1.0 / 3), "General Number", "0.333333333333333"},
        {VBVariant(50.0), "General Number", "50"},
        {VBVariant(-999999999999999.0), "General Number", "-999999999999999"},
        {VBVariant(1e15), "General Number", "1E+15"},
        {VBVariant(123456789012345678.0), "General Number", "1.23456789012346E+17"},
        {VBVariant(-2.5), "General Number", "-2.5"},
        {VBVariant(1234.5), "Standard", "1,234.50"},
        {VBVariant(-1234567.125), "Standard", "-1,234,567.13"},
        {VBVariant(2.675), "Standard", "2.68"},
        {VBVariant(0.075), "Percent", "7.50%"},
        {VBVariant(12.345), "Percent", "1234.50%"},
        {VBVariant(VBCurrency::FromUnits(12345000)), "Currency", "$1,234.50"},
        {VBVariant(-5.0), "Currency", "($5.00)"},
        // Two places round half away from zero on the third decimal, for a Double (on its
        // 15-digit form) and a Currency (on its exact ten-thousandths) alike.
        {VBVariant(0.125), "Standard", "0.13"},
        {VBVariant(-0.005), "Standard", "-0.01"},
        {VBVariant(0.025), "Percent", "2.50%"},
        {VBVariant(1e15), "Standard", "1,000,000,000,000,000.00"},
        {VBVariant(VBCurrency::FromUnits(1250)), "Standard", "0.13"},
        {VBVariant(VBCurrency::FromUnits(1250)), "Currency", "$0.13"},
        {VBVariant(VBCurrency::FromUnits(1249)), "Currency", "$0.12"},
        {VBVariant(VBCurrency::FromUnits(-50)), "Standard", "-0.01"},
        {VBVariant(VBCurrency::FromUnits(-50)), "Currency", "($0.01)"},
        {VBVariant(VBCurrency::FromUnits(-49)), "Standard", "0.00"},
        {VBVariant(VBCurrency::FromUnits(-49)), "Currency", "$0.00"},
        {VBVariant(VBCurrency()), "Currency", "$0.00"},
        {VBVariant(VBCurrency::FromUnits(9999950)), "Standard", "1,000.00"},
        {VBVariant(VBCurrency::FromUnits(-9999950)), "Currency", "($1,000.00)"},
        {VBVariant(VBCurrency::FromUnits(123456789)), "Standard", "12,345.68"},
        {VBVariant(VBCurrency::FromUnits(999999999999999)), "Standard", "100,000,000,000.00"},
        {VBVariant(VBCurrency::FromUnits(-999999999999949)), "Standard", "-99,999,999,999.99"},
        // Beyond 15 digits the amount shows its 15 significant digits.
        {VBVariant(VBCurrency::FromUnits(std::numeric_limits<qint64>::max())), "Standard",
         "922,337,203,685,478.00"},
        {VBVariant(VBCurrency::FromUnits(std::numeric_limits<qint64>::min())), "Currency",
         "($922,337,203,685,478.00)"},
        {VBVariant(qint32(0)), "Yes/No", "No"},
        {VBVariant(true), "Yes/No", "Yes"},
        {VBVariant("abc"), "Standard", "abc"},
        {VBVariant("1234.5"), "Standard", "1,234.50"},
        {VBVariant(D(2026, 12, 5)), "Short Date", "12/5/2026"},
        {VBVariant(D(2026, 12, 5)), "Medium Date", "05-Dec-26"},
        {VBVariant(D(2026, 12, 5)), "Long Date", "Saturday, December 5, 2026"},
        {VBVariant(D(2026, 12, 5)), "General Date", "12/5/2026"},
        {VBVariant(D(2026, 12, 5, 14, 30)), "General Date", "12/5/2026 2:30:00 PM"},
        {VBVariant(VBDate(0.4375)), "General Date", "10:30:00 AM"},
        {VBVariant(D(2026, 12, 5, 14, 30)), "Short Time", "14:30"},
        {VBVariant(D(2026, 12, 5, 9, 5, 7)), "Long Time", "9:05:07 AM"},
        {VBVariant("12/5/2026"), "Medium Date", "05-Dec-26"},
        {VBVariant("no date"), "Short Date", "no date"},
        {VBVariant(), "Standard", ""},
        {VBVariant(), "Short Date", ""},
        {VBVariant(1.5), "", "1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.value, c.format));
        // The message names the kind as well, because the same figure can give different text as a
        // Single, a Double or a Currency.
        EXPECT_EQ(VBFormat::Format(c.value, QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.expected))
            << c.format << " of " << c.value.TypeName().toStdString();
    }
}

// Amounts take the regional separators, and the symbol and sign where the locale puts them.
TEST_F(ValueTest, AmountsFollowTheRegionalSeparators)
{
    // German writes a point between thousands and a comma before the decimals, the reverse of the
    // US settings.
    VBRegional::SetCurrent(QLocale(QLocale::German, QLocale::Germany));
    // -12345671250 units are -1234567.1250, so the third decimal, a 5, rounds away from zero to
    // ,13. The Double below is the same amount and must give the same text.
    const VBVariant amount(VBCurrency::FromUnits(-12345671250));
    EXPECT_EQ(VBFormat::Format(amount, QStringLiteral("Standard")),
              QStringLiteral("-1.234.567,13"));
    EXPECT_EQ(VBFormat::Format(VBVariant(-1234567.125), QStringLiteral("Standard")),
              QStringLiteral("-1.234.567,13"));
    // Only the figure, the minus and the euro sign are looked for, so their order and the kind of
    // space between them are left open.
    const QString euros = VBFormat::Format(amount, QStringLiteral("Currency"));
    EXPECT_TRUE(euros.contains(QStringLiteral("1.234.567,13"))) << euros.toStdString();
    EXPECT_TRUE(euros.contains(u'-') && euros.contains(QStringLiteral("\u20ac")))
        << euros.toStdString();
    // The same variant is formatted again after the switch back, so neither separators nor symbol
    // may linger from the German settings.
    PinUSRegional();
    EXPECT_EQ(VBFormat::Format(amount, QStringLiteral("Currency")),
              QStringLiteral("($1,234,567.13)"));
}

// A date's text follows the locale in use, also when the same date was shown in another before.
TEST_F(ValueTest, DatesFollowTheLocaleInUse)
{
    // One variant serves the whole test: text remembered for it under one locale would show up as
    // a wrong result under the next.
    const VBVariant date(D(2026, 12, 5, 14, 30));
    EXPECT_EQ(VBFormat::Format(date, QStringLiteral("Long Date")),
              QStringLiteral("Saturday, December 5, 2026"));
    VBRegional::SetCurrent(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(VBFormat::Format(date, QStringLiteral("Long Date")),
              QStringLiteral("Samstag, 5. Dezember 2026"));
    EXPECT_EQ(VBFormat::Format(date, QStringLiteral("Long Time")), QStringLiteral("14:30:00"));
    PinUSRegional();
    EXPECT_EQ(VBFormat::Format(date, QStringLiteral("Long Date")),
              QStringLiteral("Saturday, December 5, 2026"));
    EXPECT_EQ(VBFormat::Format(date, QStringLiteral("Long Time")), QStringLiteral("2:30:00 PM"));
    // Asked for the time alone, midnight is written out, although General Date leaves it off.
    EXPECT_EQ(VBFormat::Format(VBVariant(D(2026, 12, 5)), QStringLiteral("Long Time")),
              QStringLiteral("12:00:00 AM"));
}

// Brackets and a trailing minus both make a number negative, and the currency symbol and group
// separators are passed over. Text that looks like a date or a time, such as "12/5" or "10:30",
// must be refused, as must an exponent without digits.
TEST_F(ValueTest, ParsesNumbersByRegionalSettings)
{
    struct Case
    {
        const char *text;
        bool ok;
        // Compared only when ok is true; in refused rows the 0 is a filler.
        double value;
    } cases[] = {
        {"12", true, 12},
        {" -3.5 ", true, -3.5},
        {"1,234.5", true, 1234.5},
        {"$1,234.50", true, 1234.5},
        {"(5)", true, -5},
        {"5-", true, -5},
        {"1e3", true, 1000},
        {".5", true, 0.5},
        {"", false, 0},
        {"-", false, 0},
        {"1.2.3", false, 0},
        {"12/5", false, 0},
        {"10:30", false, 0},
        {"abc", false, 0},
        {"1e", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.text));
        double v = 0;
        // A refused text promises nothing about v, so the value is looked at only after a success.
        EXPECT_EQ(VBFormat::ParseNumber(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    // Where "," is the decimal separator the same text means something else.
    VBRegional::SetCurrent(QLocale(QLocale::German, QLocale::Germany));
    double v = 0;
    ASSERT_TRUE(VBFormat::ParseNumber(QStringLiteral("7,5"), &v));
    // The comma parts the decimals here, so "7,5" is seven and a half. The region stays German at
    // the end; the next SetUp puts it back.
    EXPECT_DOUBLE_EQ(v, 7.5);
}

// Apostrophes group thousands the Swiss way, typed (') or typeset (U+2019, U+02BC), in every
// region, and the point or comma after them parts the decimals; apostrophes that do not part
// thousands make no number, never a part of one.
TEST_F(ValueTest, ReadsTheApostropheGroupingInEveryRegion)
{
    const struct
    {
        // An apostrophe settles what the other mark means: in "1'234,567" the comma can only be
        // the decimal one, giving 1234.567 even in the US, where a comma otherwise groups.
        // "1'234,567.8" is refused, as it would need a second kind of grouping, and "1'23.4"
        // because a group has to have three digits.
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"1'234.50", true, 1234.5},
        {"1\u2019234,50", true, 1234.5},
        {"1\u02bc234.50", true, 1234.5},
        {"1'234'567", true, 1234567},
        {"1'234,567", true, 1234.567},
        {"-1'234.5", true, -1234.5},
        {"(1'000)", true, -1000},
        {"12'345'678.9", true, 12345678.9},
        {"1'234e2", true, 123400},
        {"1'23.4", false, 0},
        {"12'34", false, 0},
        {"1'2345", false, 0},
        {"1234'567", false, 0},
        {"'123", false, 0},
        {"123'", false, 0},
        {"1''234", false, 0},
        {"1'234.5'6", false, 0},
        {"1'234,567.8", false, 0},
        {"1,234'567", false, 0},
    };
    // Each text has one expected value for all five regions, so a reading that leaned on the
    // region's own separators would fail in at least one of them.
    for (const QLocale &locale :
         {QLocale::c(), QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("de_DE")),
          QLocale(QStringLiteral("fr_FR")), QLocale(QStringLiteral("de_CH"))}) {
        VBRegional::SetCurrent(locale);
        for (const auto &c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + c.text);
            double v = 0;
            // The typeset apostrophes take several bytes in UTF-8, so the text has to be decoded
            // as such and not as Latin-1.
            EXPECT_EQ(VBFormat::ParseNumber(QString::fromUtf8(c.text), &v), c.ok);
            if (c.ok)
                EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
    PinUSRegional();
}

// The other ways regions write figures mean the same in every region: no-break spaces group as
// apostrophes do, U+2212 is a minus, commas part the Indian groups, and regions that group from
// five digits on write a longer first group. A separator met once before three digits alone is
// told as ambiguous, whatever the length of the number before it.
TEST_F(ValueTest, ReadsEveryRegionsGroupingsAndSignsInEveryRegion)
{
    const struct
    {
        // A separator met twice must be grouping, as in "1234.567.890", and so must one followed
        // by a different separator, as in "1234,567.25". "1234.567,25" works the same way with the
        // two marks swapped.
        const char *text;
        bool ok;
        double value;
        // "1000.000" may be one thousand with three decimals or one million, so it is accepted but
        // flagged, and its value of 0 is a filler. "0.500" is not flagged, since no grouped number
        // starts with a lone 0.
        bool isAmbiguous = false;
    } cases[] = {
        {"1\u00a0234,50", true, 1234.5},
        {"1\u202f234\u202f567.25", true, 1234567.25},
        {"1234\u00a0567", true, 1234567},
        {"12\u00a034", false, 0},
        {"1\u00a0234\u00a056", false, 0},
        {"\u22126\u00a0380", true, -6380},
        {"6\u2019380\u2212", true, -6380},
        {"12,34,567.25", true, 1234567.25},
        {"1,23,45,67,890", true, 1234567890},
        {"123,45,678", false, 0},
        {"1.23.456", false, 0},
        {"1234.567,25", true, 1234567.25},
        {"1234,567.25", true, 1234567.25},
        {"1234.567.890", true, 1234567890},
        {"1000.000", true, 0, true},
        {"12345,678", true, 0, true},
        {"0.500", true, 0.5},
    };
    // The list mixes regions that group by point, comma, apostrophe and no-break space, and hi_IN
    // with its Indian groups of two.
    for (const char *name : {"C", "en_US", "de_DE", "fr_FR", "de_CH", "sv_SE", "hi_IN"}) {
        VBRegional::SetCurrent(QLocale(QString::fromLatin1(name)));
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.text);
            QString plain;
            bool isAmbiguous = false;
            // PlainNumberText reports three things: whether the text is a number, its digits in a
            // plain form, and whether another reading is possible.
            ASSERT_EQ(VBFormat::PlainNumberText(QString::fromUtf8(c.text), &plain, &isAmbiguous),
                      c.ok);
            if (!c.ok)
                continue;
            EXPECT_EQ(isAmbiguous, c.isAmbiguous);
            if (!c.isAmbiguous)
                EXPECT_DOUBLE_EQ(plain.toDouble(), c.value) << plain.toStdString();
        }
    }
    PinUSRegional();
}

TEST_F(ValueTest, ParsesDates)
{
    // A date without a year takes the clock's year.
    const FixedClock clock(QDateTime(QDate(2031, 6, 15), QTime(10, 20, 30)));
    // Has to match the year of the fixed clock above, since "12/5" is expected to take it.
    const int year = 2031;
    struct Case
    {
        // Two-digit years fall into either century: 26 is 2026, 98 is 1998. A bare number such as
        // "5" or "10.5" is no date, while "10:30" is a time on day zero, 0.4375.
        const char *text;
        bool ok;
        // A default date in the refused rows, where it is not compared.
        VBDate expected;
    } cases[] = {
        {"12/5/2026", true, D(2026, 12, 5)},
        {"12/5/26", true, D(2026, 12, 5)},
        {"12/5/98", true, D(1998, 12, 5)},
        {"12/5", true, D(year, 12, 5)},
        {"2026-12-05", true, D(2026, 12, 5)},
        {"2026-12-05T08:15:00", true, D(2026, 12, 5, 8, 15)},
        {"Dec 5, 2026", true, D(2026, 12, 5)},
        {"5-Dec-26", true, D(2026, 12, 5)},
        {"Saturday, December 5, 2026", true, D(2026, 12, 5)},
        {"12/5/2026 2:30 PM", true, D(2026, 12, 5, 14, 30)},
        {"12/5/2026 14:30:15", true, D(2026, 12, 5, 14, 30, 15)},
        {"10:30", true, VBDate(0.4375)},
        {"12 AM", true, VBDate(0)},
        {"13/25/2026", false, VBDate()},
        {"2/30/2026", false, VBDate()},
        {"10.5", false, VBDate()},
        {"5", false, VBDate()},
        {"25:00", false, VBDate()},
        {"hello", false, VBDate()},
        {"", false, VBDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.text));
        VBDate d;
        EXPECT_EQ(VBFormat::ParseDate(QString::fromUtf8(c.text), &d), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(d, c.expected)
                << c.text << " gave " << d.ToDateTime().toString().toStdString();
    }
}

TEST_F(ValueTest, ParsesDatesAndTimesByTheRegionalFormats)
{
    // Serials worked out by hand: days since 30 December 1899, the time as seconds of the day.
    const auto at = [](double day, int h, int m, int s = 0) {
        // at(46280, 9, 30, 15) is 46280 + 34215 / 86400. This holds for days from zero on; before
        // the epoch the fraction is subtracted, so those rows give their serial outright: 6:00 on
        // day -1 is -1.25.
        return day + (h * 3600 + m * 60 + s) / 86400.0;
    };
    // Three regions cover the three ways the rows need: month first, day first, and day first with
    // points. Points are refused in the US rows, where they are the decimal separator.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case
    {
        const char *name;
        // Points to one of the locales above, which outlive the table.
        const QLocale *locale;
        // The region's order is tried first and the other only if that gives no date: "13/5/2026"
        // becomes 13 May in the US, while "13/25/2026" fits neither. Two-digit years turn at 30:
        // 29 is 2029, serial 47457, and 30 is 1930, serial 11297.
        const char *text;
        // Empty when the text must be refused. A plain 0 couldn't mark that, as it is the right
        // serial for "12:00 AM".
        std::optional<double> serial;
    } cases[] = {
        {"date", &us, "9/15/2026", 46280},
        {"date with leading zeros", &us, "09/05/2026", 46270},
        {"date and time with seconds", &us, "9/15/2026 9:30:15 AM", at(46280, 9, 30, 15)},
        {"date and time without seconds", &us, "9/15/2026 9:30 PM", at(46280, 21, 30)},
        {"midnight on a 12-hour clock", &us, "12/5/2026 12:00:00 AM", 46361},
        {"noon on a 12-hour clock", &us, "12/5/2026 12:00:00 PM", 46361.5},
        {"lower case and no space", &us, "12/5/2026 1:05pm", at(46361, 13, 5)},
        {"24-hour time", &us, "12/5/2026 14:30:15", at(46361, 14, 30, 15)},
        {"two-digit year, this century", &us, "12/5/26", 46361},
        {"two-digit year 29", &us, "12/5/29", 47457},
        {"two-digit year 30", &us, "12/5/30", 11297},
        {"two-digit year, last century", &us, "5/13/99 6:00 AM", at(36293, 6, 0)},
        {"year first", &us, "2026-12-05", 46361},
        {"year first with a time", &us, "2026/12/5 8:15", at(46361, 8, 15)},
        {"month over 12 read as the day", &us, "13/5/2026", 46155},
        {"leap day", &us, "2/29/2024", 45351},
        {"before the epoch the time still counts forward", &us, "12/29/1899 6:00 AM", -1.25},
        {"the first year", &us, "1/1/0100 6:00:00 AM", -657434.25},
        {"time alone", &us, "10:30", 0.4375},
        {"time alone with seconds and PM", &us, "10:30:15 PM", at(0, 22, 30, 15)},
        {"time alone at midnight", &us, "12:00 AM", 0},
        {"spaces around and between", &us, "  9/15/2026   9:30 AM ", at(46280, 9, 30)},
        {"comma before the time", &us, "9/15/2026, 9:30 AM", at(46280, 9, 30)},
        {"day first", &uk, "15/09/2026 09:30:15", at(46280, 9, 30, 15)},
        {"day first, both under 13", &uk, "05/12/2026", 46361},
        {"dots where the region parts dates by them", &de, "15.09.2026 21:30:00",
         at(46280, 21, 30)},
        {"dots, two-digit year", &de, "5.12.26", 46361},
        {"no day 30 in February", &us, "2/30/2026", std::nullopt},
        {"neither order a date", &us, "13/25/2026", std::nullopt},
        {"month 0", &us, "0/5/2026", std::nullopt},
        {"three-digit year", &us, "9/15/026", std::nullopt},
        {"year 12", &us, "0012/5/1", std::nullopt},
        {"five-digit number", &us, "9/15/20266", std::nullopt},
        {"four numbers", &us, "1/2/3/4", std::nullopt},
        {"hour 25", &us, "9/15/2026 25:00", std::nullopt},
        {"hour 13 PM", &us, "9/15/2026 13:00 PM", std::nullopt},
        {"minute 60", &us, "9/15/2026 9:60", std::nullopt},
        {"second 60", &us, "9/15/2026 9:30:60", std::nullopt},
        {"unknown word after the time", &us, "9/15/2026 9:30 XM", std::nullopt},
        {"time before the date", &us, "9:30 9/15/2026", std::nullopt},
        {"dots where they are decimal", &us, "15.09.2026", std::nullopt},
        {"separator after the year", &us, "9/15/2026/", 46280},
        {"hour of three digits", &us, "100:30", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.name));
        // Set for each row, as the rows switch between regions.
        VBRegional::SetCurrent(*c.locale);
        VBDate d;
        const bool isDate = VBFormat::ParseDate(QString::fromUtf8(c.text), &d);
        EXPECT_EQ(isDate, c.serial.has_value()) << c.text;
        // Compared exactly, with no tolerance, so the parser has to arrive at the same double as
        // the sum in at().
        if (isDate && c.serial)
            EXPECT_EQ(d.Serial(), *c.serial) << c.text;
    }
}

TEST_F(ValueTest, DateTextsReadBackAsTheirDates)
{
    // What the program writes by each region's formats, a date alone or with its time, reads
    // back as the date and time it was made from.
    const QList<QLocale> locales = {
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Dutch, QLocale::Netherlands),
        QLocale(QLocale::Japanese, QLocale::Japan),
    };
    for (const QLocale &locale : locales) {
        SCOPED_TRACE(Row(locale.name()));
        VBRegional::SetCurrent(locale);
        // Weekly steps give 58 dates, from 1 January 2026 to 4 February 2027. Those with a day of
        // 12 or less show whether day and month get swapped: 8 January would read back as 1
        // August.
        for (int day = 0; day < 400; day += 7) {
            // These are the edges of a 12-hour clock: the hour after midnight, noon, the last
            // second of the noon hour, 13:00 and the last second of the day. Midnight itself comes
            // in through DatePart below.
            for (const QTime &time : {QTime(0, 0, 1), QTime(9, 5), QTime(12, 0), QTime(12, 59, 59),
                                      QTime(13, 0), QTime(23, 59, 59)}) {
                const VBDate date = VBDate::FromDateAndTime(QDate(2026, 1, 1).addDays(day), time);
                // The first is written with its time, the second as a date alone.
                for (const VBDate &written : {date, date.DatePart()}) {
                    const QString text = VBFormat::DateText(written);
                    VBDate read;
                    ASSERT_TRUE(VBFormat::ParseDate(text, &read)) << text.toStdString();
                    ASSERT_EQ(read, written) << text.toStdString();
                }
            }
        }
    }
}

TEST_F(ValueTest, DateTextsAreWhatEachLocaleWrites)
{
    // The named date formats write what the locale's own formatting writes, in every locale.
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Guards the loop below, which would pass without checking anything if the list came back
    // empty.
    ASSERT_GT(locales.size(), 100);
    // The moments mix one-digit and two-digit days, months and hours, both halves of the day and a
    // three-digit year. They are in UTC, so no change to summer time can shift a clock time.
    const QDateTime moments[] = {
        QDateTime(QDate(2026, 9, 5), QTime(0, 0, 7), Qt::UTC),
        QDateTime(QDate(2026, 12, 25), QTime(9, 5), Qt::UTC),
        QDateTime(QDate(1999, 1, 31), QTime(12, 30, 59), Qt::UTC),
        QDateTime(QDate(2031, 10, 10), QTime(23, 59, 59), Qt::UTC),
        QDateTime(QDate(305, 2, 3), QTime(13, 1, 2), Qt::UTC),
    };
    for (const QLocale &locale : locales) {
        SCOPED_TRACE(Row(locale.name()));
        VBRegional::SetCurrent(locale);
        // Read after SetCurrent, so that the formats are those of this locale.
        const VBRegional &r = VBRegional::Current();
        for (const QDateTime &moment : moments) {
            const VBVariant value(VBDate::FromDateTime(moment));
            struct Named
            {
                const char *name;
                // The pattern handed to QLocale for comparison. General Date can be joined from
                // date and time without a special case because none of the moments falls on
                // midnight, when the time would be left off.
                QString format;
            } named[] = {{"General Date", r.ShortDateFormat + u' ' + r.LongTimeFormat},
                         {"Short Date", r.ShortDateFormat},
                         {"Medium Date", r.MediumDateFormat},
                         {"Long Date", r.LongDateFormat},
                         {"Short Time", r.ShortTimeFormat},
                         {"Long Time", r.LongTimeFormat}};
            for (const Named &n : named) {
                // The expected side is written by QLocale itself from the same pattern, so the
                // test needs no table of texts for each language.
                ASSERT_EQ(VBFormat::Format(value, QString::fromLatin1(n.name)),
                          locale.toString(moment, n.format))
                    << n.name << " of " << moment.toString(Qt::ISODate).toStdString();
            }
        }
    }
}

TEST_F(ValueTest, ConversionsBetweenKinds)
{
    // Whole-number conversions round half to even.
    EXPECT_EQ(VBVariant(2.5).ToInteger(), 2);
    // 2.5 goes down to 2 and 3.5 up to 4: a half goes to the even neighbour, unlike the formats
    // above, which round it away from zero.
    EXPECT_EQ(VBVariant(3.5).ToInteger(), 4);
    EXPECT_EQ(VBVariant(-2.5).ToLong(), -2);
    EXPECT_EQ(VBVariant("7.5").ToLong(), 8);
    // 25000 units are 2.5, so a Currency follows the same rule and gives 2.
    EXPECT_EQ(VBVariant(VBCurrency::FromUnits(25000)).ToLong(), 2);
    // True is -1 as a number, not 1.
    EXPECT_EQ(VBVariant(true).ToInteger(), -1);
    // Empty converts without an error, to 0 or to an empty text, whereas Null raises one, as
    // checked further down.
    EXPECT_EQ(VBVariant().ToLong(), 0);
    EXPECT_EQ(VBVariant().ToString(), QString());
    EXPECT_EQ(VBVariant(qint16(5)).ToString(), QStringLiteral("5"));
    // The sum is 0.30000000000000004 as a double; written with 15 significant digits it is 0.3.
    EXPECT_EQ(VBVariant(0.1 + 0.2).ToString(), QStringLiteral("0.3"));
    EXPECT_EQ(VBVariant(1e20).ToString(), QStringLiteral("1E+20"));
    EXPECT_EQ(VBVariant(true).ToString(), QStringLiteral("True"));
    EXPECT_EQ(VBVariant(VBCurrency::FromUnits(-15)).ToString(), QStringLiteral("-0.0015"));
    EXPECT_TRUE(VBVariant("true").ToBool());
    EXPECT_FALSE(VBVariant("0").ToBool());
    EXPECT_EQ(VBVariant("12/5/2026").ToDate(), D(2026, 12, 5));
    // A whole number converts to a date as its serial, days since 30 December 1899.
    EXPECT_EQ(VBVariant(qint32(46361)).ConvertTo(vbDate).ToDate(), D(2026, 12, 5));
    EXPECT_EQ(VBVariant("42").ConvertTo(vbInteger).VarType(), vbInteger);

    // 40000 fits a C++ int but not the 16 bits of an Integer, which end at 32767. In the same way
    // 3e9 is past the 2147483647 of a Long.
    EXPECT_EQ(ErrorOf([] { VBVariant(40000).ToInteger(); }), vbErrOverflow);
    EXPECT_EQ(ErrorOf([] { VBVariant(3e9).ToLong(); }), vbErrOverflow);
    EXPECT_EQ(ErrorOf([] { VBVariant("abc").ToDouble(); }), vbErrTypeMismatch);
    EXPECT_EQ(ErrorOf([] { VBVariant("maybe").ToBool(); }), vbErrTypeMismatch);
    EXPECT_EQ(ErrorOf([] { VBVariant::Null().ToString(); }), vbErrInvalidNull);
    EXPECT_EQ(ErrorOf([] { VBVariant(1.0).ToObject(); }), vbErrTypeMismatch);
}

TEST_F(ValueTest, TypeCodesAndEquality)
{
    EXPECT_EQ(VBVariant().VarType(), vbEmpty);
    // The C++ type picks the kind: qint16 makes an Integer and a plain int makes a Long, so a
    // literal without a cast is a Long.
    EXPECT_EQ(VBVariant(qint16(1)).VarType(), vbInteger);
    EXPECT_EQ(VBVariant(1).VarType(), vbLong);
    EXPECT_EQ(VBVariant(1.0f).VarType(), vbSingle);
    EXPECT_EQ(VBVariant(VBCurrency()).VarType(), vbCurrency);
    EXPECT_EQ(VBVariant(VBDate()).VarType(), vbDate);
    EXPECT_EQ(VBVariant("x").VarType(), vbString);
    EXPECT_EQ(VBVariant(false).VarType(), vbBoolean);
    EXPECT_EQ(VBVariant(true).TypeName(), QStringLiteral("Boolean"));

    // Numbers of different kinds are equal when their values are, but a number never equals the
    // text of its digits here: 2 is not "2".
    EXPECT_TRUE(VBVariant(qint16(2)) == VBVariant(2.0));
    EXPECT_TRUE(VBVariant(VBCurrency::FromLong(2)) == VBVariant(2));
    EXPECT_FALSE(VBVariant(2) == VBVariant("2"));
    // Empty equals both the number 0 and the empty text, taking the neutral value of the other
    // side.
    EXPECT_TRUE(VBVariant() == VBVariant(0));
    EXPECT_TRUE(VBVariant() == VBVariant(""));
    EXPECT_FALSE(VBVariant("a") == VBVariant("A"));
    // The false turns off case: "a" then comes before "B". By character codes it would come after,
    // as 'a' is 97 and 'B' is 66. The == operator above does tell case apart.
    EXPECT_EQ(VBVariant::Compare(VBVariant("a"), VBVariant("B"), false), -1);
    EXPECT_EQ(VBVariant::Compare(VBVariant(10), VBVariant(9.5)), 1);
}

TEST_F(ValueTest, CurrencyIsExactAndRefusesOverflow)
{
    struct Case
    {
        const char *text;
        // Ten-thousandths. The fifth decimal is half a unit: "0.00025" is 2.5 units and goes to
        // the even 2, and "0.00015" is 1.5 units and goes to 2 as well.
        qint64 units;
    } cases[] = {
        {"0.00005", 0}, // half to even: down to 0
        {"0.00015", 2}, // half to even: up to 2
        {"0.00025", 2},      {"-0.00015", -2},
        {"12.3456", 123456}, {"922337203685477.5807", std::numeric_limits<qint64>::max()},
        {"1e2", 1000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.text));
        VBCurrency cur;
        ASSERT_TRUE(VBCurrency::FromDecimalText(QString::fromUtf8(c.text), &cur)) << c.text;
        EXPECT_EQ(cur.Units(), c.units) << c.text;
    }
    VBCurrency cur;
    // One unit past the largest amount, which the table above still accepts. FromDecimalText
    // returns false here and does not raise an error.
    EXPECT_FALSE(VBCurrency::FromDecimalText(QStringLiteral("922337203685477.5808"), &cur));
    EXPECT_FALSE(VBCurrency::FromDecimalText(QStringLiteral("12a"), &cur));

    EXPECT_EQ(VBCurrency::FromDouble(0.1).Units(), 1000);
    // 1000 + 2000 units are exactly 3000, without the stray digits that adding 0.1 and 0.2 as
    // doubles leaves.
    EXPECT_EQ((VBCurrency::FromDouble(0.1) + VBCurrency::FromDouble(0.2)).Units(), 3000);
    // 1.5 times 2.25 is 3.375. Both factors are scaled by 10000, so the raw product of the units,
    // 337500000, has to be divided by 10000 once to give 33750.
    EXPECT_EQ((VBCurrency::FromDouble(1.5) * VBCurrency::FromDouble(2.25)).Units(), 33750);
    // One third is 3333.33 units; what is below a ten-thousandth is rounded off.
    EXPECT_EQ((VBCurrency::FromUnits(10000) / 3.0).Units(), 3333);
    EXPECT_EQ(VBVariant("$1,234.56").ToCurrency().Units(), 12345600);
    // Plain digits, and those beyond the currency's range or a double's.
    EXPECT_EQ(VBVariant("007").ToCurrency().Units(), 70000);
    // The largest whole amount that fits: times 10000 it stays just under the qint64 limit of
    // 9223372036854775807. One more, in the next line, goes past it.
    EXPECT_EQ(VBVariant("922337203685477").ToCurrency().Units(), 9223372036854770000);
    EXPECT_EQ(ErrorOf([] { VBVariant("922337203685478").ToCurrency(); }), vbErrOverflow);
    // 400 digits are beyond even a double, whose range ends near 1.8e308, so the text counts as no
    // number at all: a type mismatch and not an overflow.
    EXPECT_EQ(ErrorOf([] { VBVariant(QString(400, u'9')).ToCurrency(); }), vbErrTypeMismatch);
    // Written with a point whatever the region, and with its sign in front.
    EXPECT_EQ(VBCurrency::FromUnits(-12345).ToInvariantText(), QStringLiteral("-1.2345"));

    const VBCurrency max = VBCurrency::FromUnits(std::numeric_limits<qint64>::max());
    EXPECT_EQ(ErrorOf([&] { max + VBCurrency::FromUnits(1); }), vbErrOverflow);
    EXPECT_EQ(ErrorOf([&] { max * 2.0; }), vbErrOverflow);
    EXPECT_EQ(ErrorOf([&] { max *VBCurrency::FromLong(2); }), vbErrOverflow);
    EXPECT_EQ(ErrorOf([] { VBCurrency::FromDouble(1e300); }), vbErrOverflow);
    // The value itself fits a qint64, but turning it into ten-thousandths multiplies it by 10000.
    EXPECT_EQ(ErrorOf([] { VBCurrency::FromLong(std::numeric_limits<qint64>::max()); }),
              vbErrOverflow);
    EXPECT_EQ(ErrorOf([] { VBCurrency::FromUnits(1) / 0.0; }), vbErrDivByZero);
}

// Plain digits take a short way to currency; on random digits, leading zeros and lengths past
// the currency's range included, it gives what the full reading gives the same digits padded
// with blanks, and grouped by apostrophes of each kind, in regions of either decimal separator.
TEST_F(ValueTest, PlainDigitsReadAsCurrencyAsTheFullReadingDoes)
{
    // Pairs the error with the units, so two readings agree only if both give the same amount or
    // both raise the same error. The units stay 0 when the conversion raises.
    const auto outcome = [](const QString &text) {
        qint64 units = 0;
        const qint32 error = ErrorOf([&] { units = VBVariant(text).ToCurrency().Units(); });
        return std::pair(error, units);
    };
    const quint32 seed = 20261217;
    // A fixed seed gives the same digits in every run, so a failure can be repeated; the trace
    // prints it with the digits.
    QRandomGenerator random(seed);
    for (const QLocale &locale :
         {QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
          QLocale(QLocale::German, QLocale::Switzerland)}) {
        VBRegional::SetCurrent(locale);
        for (int i = 0; i < 2000; ++i) {
            QString digits;
            // One to 22 digits. The currency's whole part ends within 15, so the longer texts try
            // overflow, except where leading zeros keep the amount small.
            const int length = 1 + int(random.bounded(22));
            for (int d = 0; d < length; ++d)
                digits += QChar(u'0' + random.bounded(10));
            SCOPED_TRACE(locale.name().toStdString() + " " + digits.toStdString() + ", seed " +
                         std::to_string(seed));
            // The blanks don't change the number but keep the text from being plain digits, so it
            // goes through the full reading.
            ASSERT_EQ(outcome(digits), outcome(u' ' + digits + u' '));
            QString grouped = digits;
            // One kind of apostrophe is drawn for the whole text, so kinds are not mixed within a
            // number.
            const QChar apostrophe = QStringLiteral("'\u2019\u02bc")[random.bounded(3)];
            // Works from the right, so an insertion doesn't move the places still to come:
            // "1234567" becomes "1234'567" and then "1'234'567". Stopping above 0 leaves "123"
            // without a leading apostrophe. The index has to be signed, as it starts below zero
            // for one or two digits.
            for (qsizetype at = grouped.size() - 3; at > 0; at -= 3)
                grouped.insert(at, apostrophe);
            SCOPED_TRACE(grouped.toStdString());
            ASSERT_EQ(outcome(digits), outcome(grouped));
        }
    }
    PinUSRegional();
}

TEST_F(ValueTest, DateArithmetic)
{
    // Day zero, from which the other serials are counted.
    EXPECT_EQ(VBDate::FromDate(QDate(1899, 12, 30)).Serial(), 0);
    EXPECT_EQ(D(2026, 12, 5).Serial(), 46361);
    EXPECT_DOUBLE_EQ(D(2026, 12, 5, 18).Serial(), 46361.75);
    // Before the epoch the fraction still counts forward from midnight.
    EXPECT_DOUBLE_EQ(D(1899, 12, 29, 6).Serial(), -1.25);
    // The whole part gives the day and the fraction, without its sign, the time: -1.25 is day -1
    // at 6:00, not six hours before it.
    EXPECT_EQ(VBDate(-1.25).Date(), QDate(1899, 12, 29));
    EXPECT_EQ(VBDate(-1.25).Time(), QTime(6, 0));
    // Adding to the serial directly won't do across the epoch. 0.25 - 1 would be -0.75, which
    // reads as 18:00 on day zero, but a day before 6:00 on day zero is -1.25. The day has to move
    // while the time stays.
    EXPECT_EQ(VBDate(-1.25).AddDays(1), VBDate(0.25));
    EXPECT_EQ(VBDate(0.25).AddDays(-1), VBDate(-1.25));
    EXPECT_EQ(D(2026, 12, 5, 18).DatePart(), D(2026, 12, 5));
    EXPECT_EQ(D(2026, 2, 28).AddDays(1), D(2026, 3, 1));
    EXPECT_EQ(D(2026, 12, 5, 9, 0).MinutesUntil(D(2026, 12, 5, 10, 30)), 90);
    // The count is signed: negative when the other date is earlier.
    EXPECT_EQ(D(2026, 12, 5, 10, 30).MinutesUntil(D(2026, 12, 5, 9, 0)), -90);
    EXPECT_EQ(D(2026, 12, 31, 23, 59).MinutesUntil(D(2027, 1, 1, 0, 1)), 2);
    EXPECT_LT(D(1899, 12, 29, 23), D(1899, 12, 30, 1));
    EXPECT_FALSE(VBDate::Today().HasTime());
}

TEST_F(ValueTest, DatesReadTheClockOnlyWithoutTheirYear)
{
    // Each reading of the clock reads the zone as well; a load parses many thousands of dates.
    int reads = 0;
    // The clock below captures this by reference, so assigning to it later moves the time on.
    QDateTime now(QDate(2031, 6, 15), QTime(10, 0));
    VBDate::SetClock([&] {
        ++reads;
        return now;
    });
    // Takes the test's clock away on every way out, including an ASSERT that returns early. It is
    // declared after reads and now, so it runs before they are destroyed and the clock never
    // refers to dead variables.
    const auto restore = qScopeGuard([] { VBDate::SetClock(nullptr); });
    struct Case
    {
        const char *text;
        // How often the clock may be asked. Two-digit years need no reading, since their century
        // follows from a fixed rule, and neither does a time alone.
        int reads;
    } cases[] = {
        {"12/5/2026", 0},   {"12/5/26 9:30 AM", 0}, {"2026-12-05T08:15:00", 0},
        {"Dec 5, 2026", 0}, {"5-Dec-26", 0},        {"10:30", 0},
        {"12/5", 1},        {"Dec 5", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.text));
        // Started anew for each row, so the count belongs to that text only.
        reads = 0;
        VBDate d;
        EXPECT_TRUE(VBFormat::ParseDate(QString::fromUtf8(c.text), &d));
        EXPECT_EQ(reads, c.reads);
    }

    // A pinned today is read once and holds, though the clock passes midnight meanwhile.
    reads = 0;
    {
        const VBDate::PinnedToday pinned;
        // Moved after the pin was made, so the dates below get 2031 only if the pin took its day
        // when it was built. Without a pin "12/5" would now be in 2032.
        now = QDateTime(QDate(2032, 1, 1), QTime(0, 0));
        // Three parses would each read the clock if the pin didn't answer for it.
        for (int i = 0; i < 3; ++i) {
            VBDate d;
            ASSERT_TRUE(VBFormat::ParseDate(QStringLiteral("12/5"), &d));
            EXPECT_EQ(d, D(2031, 12, 5));
        }
        EXPECT_EQ(VBDate::Today(), D(2031, 6, 15));
    }
    // Checked before the next line, which reads the clock once more.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(VBDate::Today(), D(2032, 1, 1)) << "the clock again once the pin is gone";
}

TEST_F(ValueTest, DatesParsedAgainFollowTheSettingsAndTheClock)
{
    // Each text is parsed twice in turn, as readers do, under what changed in between.
    const auto parse = [](const char *text) {
        VBDate d;
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // lambda that returns a date.
        EXPECT_TRUE(VBFormat::ParseDate(QString::fromLatin1(text), &d)) << text;
        return d;
    };
    // The same text means 12 May here and 5 December under the British settings below. A result
    // remembered by its text alone, without the settings, would fail one of the three checks.
    EXPECT_EQ(parse("5/12/2026"), D(2026, 5, 12));
    VBRegional::SetCurrent(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(parse("5/12/2026"), D(2026, 12, 5)) << "day first in the new settings";
    PinUSRegional();
    EXPECT_EQ(parse("5/12/2026"), D(2026, 5, 12));

    QDateTime now(QDate(2031, 6, 15), QTime(10, 0));
    VBDate::SetClock([&] { return now; });
    const auto restore = qScopeGuard([] { VBDate::SetClock(nullptr); });
    EXPECT_EQ(parse("12/5"), D(2031, 12, 5));
    // Only the clock changes, not the region, so a remembered "12/5" must not keep the year it was
    // first read in.
    now = QDateTime(QDate(2032, 1, 1), QTime(0, 0));
    EXPECT_EQ(parse("12/5"), D(2032, 12, 5)) << "the year of the clock now";
    VBDate d;
    EXPECT_FALSE(VBFormat::ParseDate(QStringLiteral("13/25/2026"), &d));
    // Parsed a second time, the text has to be refused again and not taken for one already read.
    EXPECT_FALSE(VBFormat::ParseDate(QStringLiteral("13/25/2026"), &d));
}

TEST(VBDateTest, NowAndTodayReadTheClock)
{
    {
        // Set 900 milliseconds into the second: Now drops them, giving 23:59:58, where rounding
        // would give 23:59:59. The braces end the fixed clock, so the rest of the test sees the
        // system's.
        const FixedClock clock(QDateTime(QDate(2031, 6, 15), QTime(23, 59, 58, 900)));
        EXPECT_EQ(VBDate::Today(), VBDate::FromParts(2031, 6, 15));
        EXPECT_EQ(VBDate::Now(), VBDate::FromParts(2031, 6, 15, 23, 59, 58)) << "whole seconds";
    }
    // Without a fixed clock, the system's: the day before or after the call.
    const QDate before = QDate::currentDate();
    const VBDate today = VBDate::Today();
    const QDate after = QDate::currentDate();
    // Midnight may pass between the readings, so either day is accepted.
    EXPECT_TRUE(today == VBDate::FromDate(before) || today == VBDate::FromDate(after));
}
