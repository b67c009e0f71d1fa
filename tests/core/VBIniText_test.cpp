/*
 * Checks the text form that values take in a settings file: it must be the same in every region,
 * and it must turn back into the same type and value. Two tests run once for each of three
 * locales, made current by the fixture. The first compares texts directly; the second sends them
 * through a real file and converts them back with CVBString. A last test, outside the fixture,
 * covers numbers that have no such text.
 */
#include "CVBString.h"
#include "CVBWinAPIRegistryAndIni.h"
#include "CoreTestFiles.h"
#include "TestSupport.h"
#include "VBIniText.h"

#include <QLocale>
#include <cfloat>
#include <gtest/gtest.h>

namespace {

// Regions whose numbers and dates are written unlike the settings file's.
class IniTextTest : public ::testing::TestWithParam<QLocale>
{
protected:
    void SetUp() override { VBRegional::SetCurrent(GetParam()); }
    // The current region is shared by the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { PinUSRegional(); }
};

TEST_P(IniTextTest, TextsDoNotDependOnTheRegion)
{
    // Empty and Null both give an empty text, so neither can be told apart again and neither is in
    // the round trip below. Negative zero loses its sign.
    const struct
    {
        VBVariant value;
        // Currency counts in ten-thousandths, so 75000 units read 7.5. A float keeps its own short
        // form, 0.1, not the longer digits of its double. A date at midnight has no time part,
        // while a time on 1899-12-30 still shows its date.
        QString text;
    } cases[] = {
        {VBVariant(), u""_qs},
        {VBVariant::Null(), u""_qs},
        {VBVariant(qint16(-5)), u"-5"_qs},
        {VBVariant(qint32(1234567)), u"1234567"_qs},
        {VBVariant(7.5), u"7.5"_qs},
        {VBVariant(1234567.25), u"1234567.25"_qs},
        {VBVariant(-0.0), u"0"_qs},
        {VBVariant(1e-5), u"1E-05"_qs},
        {VBVariant(2.5e20), u"2.5E+20"_qs},
        {VBVariant(0.1f), u"0.1"_qs},
        {VBVariant(1234.5f), u"1234.5"_qs},
        {VBVariant(VBCurrency::FromUnits(-12345678)), u"-1234.5678"_qs},
        {VBVariant(VBCurrency::FromUnits(75000)), u"7.5"_qs},
        {VBVariant(VBDate::FromParts(2024, 3, 7)), u"2024-03-07"_qs},
        {VBVariant(VBDate::FromParts(2024, 12, 31, 14, 5, 9)), u"2024-12-31 14:05:09"_qs},
        {VBVariant(VBDate::FromParts(1899, 12, 30, 8, 30, 0)), u"1899-12-30 08:30:00"_qs},
        {VBVariant(VBDate::FromParts(1850, 6, 1, 18, 0, 0)), u"1850-06-01 18:00:00"_qs},
        {VBVariant(true), u"True"_qs},
        {VBVariant(false), u"False"_qs},
        {VBVariant(u" a=b; ü "_qs), u" a=b; ü "_qs},
        {VBVariant(std::make_shared<Thing>()), u"Thing"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Row(c.value));
        EXPECT_EQ(VBIniText(c.value), c.text) << c.value.TypeName().toStdString();
    }
}

// What goes into a settings file comes back as the same value, whatever the region.
TEST_P(IniTextTest, EveryValueKindRoundTripsThroughASettingsFile)
{
    // Mostly the edges of each type, where a lost digit or a narrower conversion would show: one
    // currency unit is 0.0001, and one date lies a single second after 1899-12-30. The lowest
    // qint32 is written as a subtraction because 2147483648 does not fit an int literal.
    const VBVariant values[] = {
        VBVariant(qint16(-32768)),
        VBVariant(qint16(32767)),
        VBVariant(qint32(-2147483647 - 1)),
        VBVariant(qint32(1000000)),
        VBVariant(0.1f),
        VBVariant(FLT_MAX),
        VBVariant(-1.17549435e-38f),
        VBVariant(16777216.0f),
        VBVariant(7.5),
        VBVariant(0.1),
        VBVariant(1.0 / 3.0),
        VBVariant(-2.5e-300),
        VBVariant(DBL_MAX),
        VBVariant(123456789012345678.0),
        VBVariant(VBCurrency::FromUnits(std::numeric_limits<qint64>::max())),
        VBVariant(VBCurrency::FromUnits(std::numeric_limits<qint64>::min())),
        VBVariant(VBCurrency::FromUnits(1)),
        VBVariant(VBDate::FromParts(2024, 2, 29)),
        VBVariant(VBDate::FromParts(2024, 2, 1, 23, 59, 59)),
        VBVariant(VBDate::FromParts(1899, 12, 30, 0, 0, 1)),
        VBVariant(VBDate::FromParts(1700, 1, 2, 12, 0, 0)),
        VBVariant(VBDate::FromParts(9999, 12, 31)),
        VBVariant(true),
        VBVariant(false),
        VBVariant(u"  padded = text  "_qs),
        VBVariant(u"Zürich; 7,5 %"_qs),
    };
    ScratchFolder dir;
    const QString file = dir.Path(QStringLiteral("round.ini"));
    const CVBWinAPIRegistryAndIni api;
    // All values are written before any is read, so each write must also leave the earlier keys
    // intact.
    for (int i = 0; i < int(std::size(values)); ++i) {
        const QString key = u"v%1"_qs.arg(i);
        ASSERT_TRUE(
            api.IniWritePrivateProfileString(u"Values"_qs, key, VBIniText(values[i]), file));
    }
    for (int i = 0; i < int(std::size(values)); ++i) {
        CVBString s;
        s.Str = api.IniGetPrivateProfileString(u"Values"_qs, u"v%1"_qs.arg(i), QString(),
                                               CVBWinAPIRegistryAndIni::constIniStringSizeDefault,
                                               file);
        // The file stores no type, so the caller must supply it: 7.5 is the text of both a double
        // and a currency value.
        const VBVariant back = s.VariantFromString(values[i].VarType());
        EXPECT_EQ(back.VarType(), values[i].VarType()) << s.Str.toStdString();
        EXPECT_TRUE(back == values[i]) << s.Str.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, IniTextTest,
                         ::testing::Values(QLocale(QLocale::English, QLocale::UnitedStates),
                                           QLocale(QLocale::German, QLocale::Germany),
                                           QLocale(QLocale::French, QLocale::Switzerland)),
                         [](const auto &info) {
                             // Test names should hold only letters and digits, so en_US becomes
                             // enUS.
                             return info.param.name().replace(u'_', QString()).toStdString();
                         });

TEST(VBIniTextTest, ANumberThatIsNotFiniteIsRefused)
{
    // Infinity is tried as a double and not-a-number as a float, so both widths must be checked
    // before any text is made.
    EXPECT_THROW(VBIniText(VBVariant(std::numeric_limits<double>::infinity())), VBRuntimeError);
    EXPECT_THROW(VBIniText(VBVariant(std::numeric_limits<float>::quiet_NaN())), VBRuntimeError);
}

} // namespace
