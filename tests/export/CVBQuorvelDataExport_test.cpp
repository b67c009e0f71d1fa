/*
 * Checks the table of export formats and the setting that stores the user's choice among them. The
 * second test lays the defaults on one settings bag again and again: first with a valid stored
 * format, then with missing, unusable and unlisted values, and last with calls that must fail.
 */
#include "CVBPropInfos.h"
#include "CVBQuorvelDataExport.h"
#include "CVBQuorvelDataExportDefs.h"
#include "ReportRecorder.h"

#include <gtest/gtest.h>

TEST(QuorvelDataExportTest, FormatTable)
{
    // The index is the format number. 0 and 5 lie just outside the formats 1 to 4 and show what an
    // unknown number gets: no caption and the extension txt.
    const QStringList captions = {"",           "Spreadsheet", "Print Format (text)",
                                  "QuickBooks", "XML CBL",     ""};
    const QStringList extensions = {"txt", "txt", "txt", "iif", "xml", "txt"};
    for (qint32 n = 0; n < captions.size(); ++n) {
        EXPECT_EQ(CVBQuorvelDataExportDefs::FormatCaption(n), captions[n]) << n;
        EXPECT_EQ(CVBQuorvelDataExportDefs::FileDefaultExtension(n), extensions[n]) << n;
        EXPECT_EQ(CVBQuorvelDataExportDefs::IsFormatRecursive(n), n == 4) << n;
    }
}

TEST(QuorvelDataExportTest, TheExportFormatSettingOffersTheFirstThreeFormats)
{
    auto registry = std::make_shared<VBCollection>();
    auto settings = std::make_shared<CVBProps>();
    ASSERT_TRUE(settings->VBPropInfosInit("CVBQuorvelData", registry));
    // The stored 3 differs from the default 2, so the check below can tell a kept value from one
    // that was overwritten.
    ASSERT_TRUE(settings->VBPropAdd("OLExpFmt", VBVariant(qint16(3))));

    CVBQuorvelDataExport exporter;
    ASSERT_TRUE(exporter.VBPropInfosSetDefault(settings, "OLExpFmt"));
    const CVBPropInfo &column = *settings->VBPropInfo("OLExpFmt");
    EXPECT_EQ(column.VarType(), vbInteger);
    EXPECT_EQ(column.ValueDefault, VBVariant(qint16(2)));
    EXPECT_EQ(settings->VBPropValue("OLExpFmt").ToLong(), 3) << "the stored format stays";
    EXPECT_TRUE(column.IsVisibleAllowed());
    EXPECT_FALSE(column.IsVisible());
    EXPECT_EQ(column.Label(), "Export Format");
    EXPECT_EQ(column.LabelDefault, "Export Format");
    ASSERT_TRUE(column.VBEnum);
    EXPECT_EQ(column.VBEnum->Count(), 3);
    // The list is read in both directions, from number to caption and from caption to number.
    EXPECT_EQ(column.VBEnum->Value(VBVariant(qint16(2))).ToString(), "Print Format (text)");
    EXPECT_EQ(column.VBEnum->Index(VBVariant("QuickBooks")).ToLong(), 3);
    EXPECT_EQ(settings->VBPropCaption("OLExpFmt"), "QuickBooks");

    // The default fills a setting that names no format; a format the list does not offer,
    // the XML invoice, stays.
    const struct
    {
        const char *name;
        VBVariant stored;
        qint32 kept;
    } cases[] = {
        {"missing", VBVariant(), 2},
        {"no format", VBVariant(qint16(7)), 2},
        {"not a number", VBVariant("XML"), 2},
        {"XML invoice", VBVariant("4"), 4},
    };
    for (const auto &c : cases) {
        // The stored text "4" counts as the number 4 and is kept, although the list ends at 3. 7
        // and "XML" name no format and give way to 2.
        settings->SetVBPropValue("OLExpFmt", c.stored);
        ASSERT_TRUE(exporter.VBPropInfosSetDefault(settings, "OLExpFmt")) << c.name;
        EXPECT_EQ(settings->VBPropValue("OLExpFmt"), VBVariant(qint16(c.kept))) << c.name;
    }

    // A bag without the key: reported, false.
    ReportRecorder heard;
    // The recorder is declared after the exporter and so is destroyed first. It has to be
    // unsubscribed before the test ends, or the exporter would still point to it.
    exporter.VBObj()->Subscribe(&heard);
    EXPECT_FALSE(exporter.VBPropInfosSetDefault(settings, "OLNoSuchKey"));
    EXPECT_FALSE(exporter.VBPropInfosSetDefault(nullptr, "OLExpFmt"));
    exporter.VBObj()->Unsubscribe(&heard);
    // One report for each failed call, the missing key and the null bag, both under the name of
    // the called method.
    EXPECT_EQ(heard.errors, QStringList({"VBPropInfosSetDefault", "VBPropInfosSetDefault"}));
}
