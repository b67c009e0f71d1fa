/*
 * Checks what CVBPrinter answers about fonts, device and orientation, with and without a printer.
 * Two tests put a ScriptedPrinter in place that supplies the printer and font lists; the last one
 * asks the real system. Without a printer the font questions fall back silently, while the driver,
 * device name and orientation questions report error 484 and return a default.
 */
#include "CVBPrinter.h"
#include "ScriptedPrinter.h"
#include "UiTestSupport.h"

#include <QPrinterInfo>

namespace {

TEST(CVBPrinterTest, WithoutAPrinterEveryAnswerIsItsDefault)
{
    ScriptedPrinter none;
    CVBPrinter printer;
    ReportRecorder log(printer.VBObj());
    EXPECT_FALSE(printer.IsFontAvailable("Arial"));
    EXPECT_EQ(printer.GetValidFontName("Arial", "MS Sans Serif"), QStringLiteral("MS Sans Serif"));
    // Looked at before the next calls, so that a report from a font question could not hide among
    // theirs.
    EXPECT_TRUE(log.entries.isEmpty());

    EXPECT_FALSE(printer.IsPrinterDriverInstalled());
    EXPECT_EQ(printer.DeviceName(), QString());
    EXPECT_EQ(printer.Orientation(), 1);
    EXPECT_EQ(log.entries, QStringList({"err:484:IsPrinterDriverInstalled", "err:484:DeviceName",
                                        "err:484:Orientation"}));
}

TEST(CVBPrinterTest, FontNamesCompareExactly)
{
    ScriptedPrinter office;
    office.printers = QStringList{"Office"};
    office.fonts = QStringList{"Liberation Sans", "Arial"};
    CVBPrinter printer;
    EXPECT_TRUE(printer.IsFontAvailable("Arial"));
    // Case and trailing blanks count, although the list does contain "Arial".
    EXPECT_FALSE(printer.IsFontAvailable("arial"));
    EXPECT_FALSE(printer.IsFontAvailable("Arial "));
    EXPECT_EQ(printer.GetValidFontName("Arial", "MS Sans Serif"), QStringLiteral("Arial"));
    // The default is given back untested.
    EXPECT_EQ(printer.GetValidFontName("Tahoma", "MS Sans Serif"), QStringLiteral("MS Sans Serif"));

    EXPECT_EQ(printer.DeviceName(), QStringLiteral("Office"));
    EXPECT_TRUE(printer.IsPrinterDriverInstalled());
    printer.SetOrientation(2);
    EXPECT_EQ(printer.Orientation(), 2);
}

TEST(CVBPrinterTest, TheSystemWithoutPrintersAnswersAtOnce)
{
    // With a real printer the answers would depend on the machine, so the test applies only where
    // there is none.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    CVBPrinter printer;
    ReportRecorder log(printer.VBObj());
    EXPECT_FALSE(printer.IsFontAvailable("DejaVu Sans"));
    EXPECT_EQ(printer.GetValidFontName("DejaVu Sans", "MS Sans Serif"),
              QStringLiteral("MS Sans Serif"));
    EXPECT_FALSE(printer.IsPrinterDriverInstalled());
    EXPECT_EQ(printer.DeviceName(), QString());
    EXPECT_EQ(printer.Orientation(), 1);
    EXPECT_EQ(log.entries, QStringList({"err:484:IsPrinterDriverInstalled", "err:484:DeviceName",
                                        "err:484:Orientation"}));
}

} // namespace
