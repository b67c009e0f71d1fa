// The report definition: its keys and defaults, the option bits and the fonts.

#include "CVBPrintReport.h"
#include "CVBPropInfos.h"

#include <gtest/gtest.h>

namespace {

// Reads the value under the key itself instead of going through an accessor, and turns it into
// text, so that numbers and booleans compare in one way: a margin of 770 comes back as "770", a
// false as "False".
QString Text(const CVBPrintReport &report, const char *key)
{
    return report.VBProps()->VBPropValue(VBVariant(QString::fromLatin1(key))).ToString();
}

// Converts with ToLong because the mask may be held as a number or, after a load from a file, as
// text.
qint32 Mask(const CVBPrintReport &report)
{
    return report.VBProps()->VBPropValue(VBVariant(QStringLiteral("RPBitMask"))).ToLong();
}

} // namespace

TEST(CVBPrintReportTest, ANewDefinitionHasTheKeysInOrderWithTheirDefaults)
{
    CVBPrintReport report;
    QStringList keys;
    for (const CVBProp &p : report.VBProps()->Props())
        keys << p.Key;
    // The comparison covers order and exact spelling, so a key that is added, renamed or moved has
    // to change here too. The same strings stand in the format file, as in RPMarginTop=2310.
    EXPECT_EQ(keys, QStringList({"RPBitMask",           "RPMarginTop",
                                 "RPMarginBot",         "RPMarginLeft",
                                 "RPMarginRight",       "RPHeaderLeft",
                                 "RPHeaderCenter",      "RPHeaderRight",
                                 "RPFooterRight",       "RPFooterCenter",
                                 "RPFooterLeft",        "RPFontNameHdrFtr",
                                 "RPFontSizeHdrFtr",    "RPFontBoldHdrFtr",
                                 "RPFontItalicHdrFtr",  "RPFonUnderlineHdrFtr",
                                 "RPFontWeightHdrFtr",  "RPFontNameBody",
                                 "RPFontSizeBody",      "RPFontBoldBody",
                                 "RPFontItalicBody",    "RPFonUnderlineBody",
                                 "RPFontWeightBody",    "RPTblAlign",
                                 "RPMarginTopEnvelope", "RPMarginLeftEnvelope",
                                 "RPLblSumTab",         "RPLblDetTab",
                                 "RPFileNameRTFCover",  "RPIniFileName",
                                 "RPFileNameHTMLCover", "RPFileNamePicture",
                                 "RPMarginTopPicture",  "RPMarginLeftPicture",
                                 "RPLblTotal",          "RPRptNum",
                                 "RPDateRange",         "dDate"}));
    EXPECT_EQ(report.VBProps()->TypeNameObjRuntime(), "CVBPrintReport");

    // The expected values are texts because Text converts before the comparison; an empty one
    // means that the key starts without a value.
    const std::pair<const char *, const char *> defaults[] = {
        {"RPBitMask", "2535"},
        {"RPMarginTop", "770"},
        {"RPMarginRight", "770"},
        {"RPHeaderLeft", ""},
        {"RPFooterRight", ""},
        {"RPFontNameHdrFtr", "MS Sans Serif"},
        {"RPFontSizeHdrFtr", "8"},
        {"RPFontWeightHdrFtr", "400"},
        {"RPFontSizeBody", "10"},
        {"RPFontBoldBody", "False"},
        {"RPTblAlign", "2"},
        {"RPMarginTopEnvelope", "2310"},
        {"RPMarginLeftEnvelope", "2880"},
        {"RPLblSumTab", "(Summary)"},
        {"RPLblDetTab", "(Itemized)"},
        {"RPIniFileName", ""},
        {"RPFileNameRTFCover", ""},
        {"RPMarginTopPicture", "770"},
        {"RPMarginLeftPicture", "770"},
        {"RPLblTotal", "Total"},
        {"RPRptNum", "1"},
        {"RPDateRange", ""},
    };
    for (const auto &[key, value] : defaults)
        EXPECT_EQ(Text(report, key), QString::fromLatin1(value)) << key;

    const CVBPropInfos &set = *report.VBProps()->VBPropInfos();
    EXPECT_EQ(set.Label(VBVariant("RPRptNum")), "Report Number");
    EXPECT_EQ(set.Label(VBVariant("RPDateRange")), "Date Range");
    EXPECT_EQ(set.Label(VBVariant("dDate")), "Date");
    EXPECT_EQ(set.Label(VBVariant("RPIniFileName")), "Format File");
    EXPECT_TRUE(set.VBPropInfo(VBVariant("RPFileNamePicture"))->IsFileName);
    EXPECT_TRUE(set.VBPropInfo(VBVariant("RPRptNum"))->IsVisibleAllowed());
    EXPECT_TRUE(set.VBPropInfo(VBVariant("dDate"))->IsVisiblePrint());
    // The default date is the day of the run, so it is compared with the clock and has no place in
    // the table of fixed texts.
    EXPECT_EQ(report.VBProps()->VBPropValue(VBVariant("dDate")).ToDate().Date(),
              QDate::currentDate());
}

TEST(CVBPrintReportTest, TheFontNameIsTheChoosersAnswer)
{
    QStringList asked;
    CVBPrintReport report([&](const QString &name, const QString &fallback) {
        asked << name << fallback;
        return name;
    });
    // A question adds two entries, the wanted name and its fallback, so the first two belong to
    // the first question. The chooser answers with the wanted name, which is why both fonts store
    // Arial and not the fallback.
    EXPECT_EQ(asked.mid(0, 2), QStringList({"Arial", "MS Sans Serif"}));
    EXPECT_EQ(Text(report, "RPFontNameHdrFtr"), "Arial");
    EXPECT_EQ(Text(report, "RPFontNameBody"), "Arial");
}

TEST(CVBPrintReportTest, TheDefaultMaskSetsTheEightDefaultOptions)
{
    CVBPrintReport report;
    // 2535 is 2048 + 256 + 128 + 64 + 32 + 4 + 2 + 1, eight bits for the eight options that read
    // true below. The envelope's 1024 and the report number's 16384 are not in the sum.
    EXPECT_EQ(Mask(report), 2535);
    EXPECT_TRUE(report.IsPortrait());
    EXPECT_TRUE(report.IsTableSummaryPreceedingDetail());
    EXPECT_TRUE(report.IsCoverPrinted());
    EXPECT_TRUE(report.IsTableWithGridLines());
    EXPECT_TRUE(report.IsCoverWithContactInfo());
    EXPECT_TRUE(report.IsCoverWithDate());
    EXPECT_TRUE(report.IsTableDetailPrinted());
    EXPECT_TRUE(report.IsCoverWithDateRange());
    EXPECT_FALSE(report.IsCoverWithSummary());
    EXPECT_FALSE(report.IsCoverSeparatePage());
    EXPECT_FALSE(report.IsTableSummaryFollowingDetail());
    EXPECT_FALSE(report.IsPortraitEnvelope());
    EXPECT_FALSE(report.IsCoverWithReportNumber());
    // These two masks have no getter to ask, so their values are compared directly. Neither 4096
    // nor 8192 is part of 2535, so both options start clear.
    EXPECT_EQ(CVBPrintReport::BitMaskIsCoverWithHTML(), 4096);
    EXPECT_EQ(CVBPrintReport::BitMaskIsPicturePrinted(), 8192);
}

TEST(CVBPrintReportTest, AFlagChangesOnlyItsOwnBit)
{
    CVBPrintReport report;
    // Bits above the options and the two without accessor are kept.
    report.VBProps()->SetVBPropValue(VBVariant("RPBitMask"), VBVariant(qint32(0x10000 | 4096 | 1)));
    // The bit is set already, so the mask must stay as it is. A setter that added 1 instead of
    // combining bits would turn it into another option here.
    report.SetIsPortrait(true);
    EXPECT_EQ(Mask(report), 0x10000 | 4096 | 1);
    report.SetIsPortraitEnvelope(true);
    EXPECT_EQ(Mask(report), 0x10000 | 4096 | 1024 | 1);
    // Clears bit 1, which is set, while the next call clears a bit that is clear already. Just the
    // 1 may disappear; subtracting the second option's value would damage other bits.
    report.SetIsPortrait(false);
    report.SetIsCoverWithSummary(false);
    EXPECT_EQ(Mask(report), 0x10000 | 4096 | 1024);
    report.SetIsCoverWithReportNumber(true);
    EXPECT_EQ(Mask(report), 0x10000 | 16384 | 4096 | 1024);

    // As loaded from a file the mask is text; an empty one reads as no option.
    report.VBProps()->SetVBPropValue(VBVariant("RPBitMask"), VBVariant(QStringLiteral("2048")));
    EXPECT_TRUE(report.IsCoverWithDateRange());
    EXPECT_FALSE(report.IsPortrait());
    report.VBProps()->SetVBPropValue(VBVariant("RPBitMask"), VBVariant(QString()));
    EXPECT_FALSE(report.IsCoverWithDateRange());
    // The setter starts from the empty text, which counts as 0, so the result is exactly 128 with
    // nothing left over from the earlier 2048.
    report.SetIsCoverWithDate(true);
    EXPECT_EQ(Mask(report), 128);
}

TEST(CVBPrintReportTest, MarginsTextsAndLabelsReadBackAsWritten)
{
    CVBPrintReport report;
    report.SetMarginTopTwips(VBVariant(qint16(1540)));
    report.SetMarginLeftEnvelopeTwips(VBVariant(qint16(3000)));
    EXPECT_EQ(report.MarginTopTwips().ToLong(), 1540);
    EXPECT_EQ(Text(report, "RPMarginTop"), "1540");
    EXPECT_EQ(Text(report, "RPMarginLeftEnvelope"), "3000");
    // An envelope has keys for its top and left margins alone; the bottom and right ones are fixed
    // at zero and need no report object.
    EXPECT_EQ(CVBPrintReport::MarginBottomEnvelopeTwips(), 0);
    EXPECT_EQ(CVBPrintReport::MarginRightEnvelopeTwips(), 0);

    report.SetTextFooterLeft(VBVariant(QStringLiteral("[Date]")));
    EXPECT_EQ(Text(report, "RPFooterLeft"), "[Date]");
    // An empty text is a value like another: it replaces "[Date]" and does not bring back or keep
    // the earlier one.
    report.SetTextFooterLeft(VBVariant(QString()));
    EXPECT_EQ(report.TextFooterLeft().ToString(), "");

    CVBPropInfos &set = *report.VBProps()->VBPropInfos();
    for (const auto &[key, label] :
         {std::pair{"RPRptNum", "Report Number"}, std::pair{"dDate", "Date"},
          std::pair{"RPDateRange", "Date Range"}}) {
        set.SetLabel(VBVariant(key), QStringLiteral("Invoice"));
        EXPECT_EQ(set.Label(VBVariant(key)), "Invoice") << key;
        // A label of nothing but a space counts as no label, so the key falls back to its built-in
        // one. The round through "Invoice" first proves that the fallback happens on this call.
        set.SetLabel(VBVariant(key), QStringLiteral(" "));
        EXPECT_EQ(set.Label(VBVariant(key)), QString::fromLatin1(label)) << key;
    }
}

TEST(CVBPrintReportTest, TheStoredWeightDecidesWhetherAFontIsBold)
{
    CVBPrintReport report;
    const VBFontInfo body = report.FontBody();
    EXPECT_EQ(body.Name, "MS Sans Serif");
    EXPECT_EQ(body.Size, 10.0);
    EXPECT_EQ(body.Weight, 400);
    EXPECT_FALSE(body.Bold);
    EXPECT_EQ(report.FontHeaderAndFooter().Size, 8.0);
    EXPECT_EQ(report.FontDefault(), body);

    // The bold flag and the weight are made to disagree in both directions. Flag true with weight
    // 400 reads as not bold; flag false with weight 700 reads as bold.
    report.VBProps()->SetVBPropValue(VBVariant("RPFontBoldBody"), VBVariant(true));
    EXPECT_FALSE(report.FontBody().Bold);
    report.VBProps()->SetVBPropValue(VBVariant("RPFontBoldBody"), VBVariant(false));
    report.VBProps()->SetVBPropValue(VBVariant("RPFontWeightBody"), VBVariant(qint16(700)));
    EXPECT_TRUE(report.FontBody().Bold);

    VBFontInfo font{QStringLiteral("Times New Roman"), 11.5, true, true, true, true, 700};
    report.SetFontHeaderAndFooter(font);
    const VBFontInfo back = report.FontHeaderAndFooter();
    EXPECT_EQ(back.Name, "Times New Roman");
    EXPECT_EQ(back.Size, 11.5);
    EXPECT_TRUE(back.Bold && back.Italic && back.Underline);
    // The font goes in with strike-through set, but the definition has no key for it, so it comes
    // back cleared while the other attributes survive.
    EXPECT_FALSE(back.StrikeThrough);
    EXPECT_EQ(back.Weight, 700);
    // Header and body fonts live under separate keys, so storing one must leave the other alone.
    EXPECT_EQ(report.FontBody().Name, "MS Sans Serif");
}

TEST(CVBPrintReportTest, FileKeysHaveTheirExtensions)
{
    EXPECT_EQ(CVBPrintReport::FileExtension("RPIniFileName"), "ini");
    EXPECT_EQ(CVBPrintReport::FileExtension("RPFileNameRTFCover"), "rtf");
    EXPECT_EQ(CVBPrintReport::FileExtension("RPFileNameHTMLCover"), "html");
    EXPECT_EQ(CVBPrintReport::FileExtension("RPFileNamePicture"), "bmp;ico;rle;wmf;emf;gif;jpg");
    // A key that names no file gives an empty text, not an error. The picture key above shows that
    // several extensions are joined by semicolons.
    EXPECT_EQ(CVBPrintReport::FileExtension("RPMarginTop"), "");
}
