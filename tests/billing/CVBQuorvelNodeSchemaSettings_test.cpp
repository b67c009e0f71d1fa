/*
 * Checks the settings node: which keys it gets, the values it starts with, how its columns are
 * described and which captions its value lists show. Keys come first and hold only a few values;
 * describing the columns then stores defaults and fills in values that were still empty. The
 * literal tables have one row for each key, in key order, and their size is checked before they
 * are used. The last tests cover nodes with too few keys and the fixed name of the public folder.
 */
#include "EngineFixture.h"

#include "VBDate.h"

namespace {

class SettingsTest : public EngineTest
{
protected:
    // Runs both steps in the order they need, keys and then columns. The 2 ends up as the value of
    // OLExpFmt, and the date range is taken from the clock at this moment.
    CVBPropsRef Settings()
    {
        CVBPropsRef node = Node("CVBQuorvelData");
        EXPECT_TRUE(engine->Schema().VBPropsAddDefault(node, 2));
        EXPECT_TRUE(engine->Schema().VBPropInfosSetDefault(node));
        return node;
    }
};

// Twenty-nine keys in the order in which they are added. The tests compare the whole list, so a
// new key has to go in at its right place.
const QStringList kSettingsKeys = {"OLBillAccountTaxPerCentFees",
                                   "OLBillAccountTaxPerCentCosts",
                                   "OLIsAllCatUserSel",
                                   "OLCatsUserSel",
                                   "OLRateKey",
                                   "OLCostKey",
                                   "OLMileageRateKey",
                                   "OLLblSubFoldSum",
                                   "OLLblAllEnt",
                                   "OLTaskLoadDateType",
                                   "OLTaskLoadWorkType",
                                   "OLDataSrc",
                                   "OLCatsForDtRng",
                                   "OLDataSrcFile",
                                   "OLExpFmt",
                                   "OLCategoryKey",
                                   "dStart",
                                   "dEnd",
                                   "Caption",
                                   "OLExcludeKey",
                                   "OLAccountString",
                                   "OLBillInfo",
                                   "OLMileageInfo",
                                   "Hours",
                                   "OLFileNameReport",
                                   "OLFileNameRTFCover",
                                   "OLBitMask",
                                   "OLExcludedFolders",
                                   "OLPublicFolderName"};

} // namespace

// Stops after the first step to show which values come from the keys alone.
TEST_F(SettingsTest, StartValuesBeforeTheColumnsAreSet)
{
    CVBPropsRef node = Node("CVBQuorvelData");
    ASSERT_TRUE(engine->Schema().VBPropsAddDefault(node, 3));
    EXPECT_EQ(Keys(*node), kSettingsKeys);
    EXPECT_EQ(node->VBPropValue("OLExpFmt").VarType(), vbInteger);
    // The argument passed in above, stored as an integer, while the two task choices are stored as
    // longs.
    EXPECT_EQ(node->VBPropValue("OLExpFmt").ToLong(), 3);
    EXPECT_EQ(node->VBPropValue("OLTaskLoadDateType").VarType(), vbLong);
    EXPECT_EQ(node->VBPropValue("Caption").ToString(), "CVBQuorvelData");
    // Still empty at this stage; it becomes "h" only when the columns are set.
    EXPECT_TRUE(node->VBPropValue("OLRateKey").IsEmpty());
    // A second run on the same node returns false, and the comparison below shows that it neither
    // doubles nor moves a key.
    EXPECT_FALSE(engine->Schema().VBPropsAddDefault(node, 3)) << "every key is already there";
    EXPECT_EQ(Keys(*node), kSettingsKeys);
}

TEST_F(SettingsTest, AFreshSettingsNodeHoldsItsDefaults)
{
    // Must stand before Settings(), because the start and end dates are read from the clock there.
    // The late hour shows that the time of day is dropped: the range starts on 26 February and
    // ends seven days later on 5 March, past the end of the month.
    const FixedClock clock(QDateTime(QDate(2026, 2, 26), QTime(23, 30)));
    CVBPropsRef node = Settings();
    EXPECT_EQ(Keys(*node), kSettingsKeys);

    // Stands for the keys that hold no value even after both steps.
    const VBVariant empty;
    const struct
    {
        const char *key;
        VBVariant value;
        qint16 valueType;
    } values[] = {
        {"OLBillAccountTaxPerCentFees", empty, vbEmpty},
        {"OLBillAccountTaxPerCentCosts", empty, vbEmpty},
        {"OLIsAllCatUserSel", VBVariant(true), vbBoolean},
        {"OLCatsUserSel", empty, vbEmpty},
        {"OLRateKey", "h", vbString},
        {"OLCostKey", "cost", vbString},
        {"OLMileageRateKey", "m", vbString},
        {"OLLblSubFoldSum", "Summary", vbString},
        {"OLLblAllEnt", "All", vbString},
        {"OLTaskLoadDateType", VBVariant(qint32(2)), vbLong},
        {"OLTaskLoadWorkType", VBVariant(qint32(1)), vbLong},
        {"OLDataSrc", VBVariant(qint32(1)), vbLong},
        {"OLCatsForDtRng", empty, vbEmpty},
        {"OLDataSrcFile", "(load data)", vbString},
        {"OLExpFmt", VBVariant(qint16(2)), vbInteger},
        {"OLCategoryKey", "category", vbString},
        {"dStart", VBVariant(VBDate::FromParts(2026, 2, 26)), vbDate},
        {"dEnd", VBVariant(VBDate::FromParts(2026, 3, 5)), vbDate},
        {"Caption", "CVBQuorvelData", vbString},
        {"OLExcludeKey", "exclude", vbString},
        {"OLAccountString", "account", vbString},
        {"OLBillInfo", "billing", vbString},
        {"OLMileageInfo", "mileage", vbString},
        {"Hours", "hours", vbString},
        {"OLFileNameReport", empty, vbEmpty},
        {"OLFileNameRTFCover", empty, vbEmpty},
        {"OLBitMask", VBVariant(qint16(3)), vbInteger},
        {"OLExcludedFolders", empty, vbEmpty},
        {"OLPublicFolderName", "Public Folders", vbString},
    };
    // Without this, a key added to the list but not to the table would go unchecked.
    ASSERT_EQ(std::size(values), size_t(kSettingsKeys.size()));
    for (const auto &v : values) {
        SCOPED_TRACE(v.key);
        const VBVariant actual = node->VBPropValue(v.key);
        // The type has a check of its own, so a 2 stored as an integer where a long is expected
        // fails here.
        EXPECT_EQ(actual.VarType(), v.valueType);
        EXPECT_TRUE(actual == v.value) << actual.ToString().toStdString();
    }
}

TEST_F(SettingsTest, ColumnsOfTheSettings)
{
    CVBPropsRef node = Settings();
    // Offered: allowed, never shown or printed; 'D' the date range and caption columns, which
    // are shown and printed; '-' not allowed.
    const struct
    {
        const char *key;
        // The type of the column, which can differ from that of the value: OLExpFmt has 8 here,
        // VB's code for a string, but holds an integer.
        qint16 type;
        const char *label;
        char offered;
    } columns[] = {
        {"OLBillAccountTaxPerCentFees", 4, "", '-'},
        {"OLBillAccountTaxPerCentCosts", 4, "", '-'},
        {"OLIsAllCatUserSel", 11, "", '-'},
        {"OLCatsUserSel", 8, "Categories", 'A'},
        {"OLRateKey", 8, "", '-'},
        {"OLCostKey", 8, "", '-'},
        {"OLMileageRateKey", 8, "", '-'},
        {"OLLblSubFoldSum", 8, "", '-'},
        {"OLLblAllEnt", 8, "", '-'},
        {"OLTaskLoadDateType", 2, "Task Date Used for Loading", 'A'},
        {"OLTaskLoadWorkType", 2, "Task Work Used for Hours", 'A'},
        {"OLDataSrc", 2, "Data Source", 'A'},
        {"OLCatsForDtRng", 8, "Categories For Date Range", 'A'},
        {"OLDataSrcFile", 8, "Data Source File", 'A'},
        {"OLExpFmt", 8, "", '-'},
        {"OLCategoryKey", 8, "", '-'},
        {"dStart", 7, "Start", 'D'},
        {"dEnd", 7, "End", 'D'},
        {"Caption", 8, "CVBQuorvelData", 'D'},
        {"OLExcludeKey", 8, "", '-'},
        {"OLAccountString", 8, "", '-'},
        {"OLBillInfo", 8, "", '-'},
        {"OLMileageInfo", 8, "", '-'},
        {"Hours", 8, "", '-'},
        {"OLFileNameReport", 8, "", 'A'},
        {"OLFileNameRTFCover", 8, "", 'A'},
        {"OLBitMask", 3, "", 'A'},
        {"OLExcludedFolders", 8, "Excluded Folders", 'A'},
        {"OLPublicFolderName", 8, "Public Folders", 'A'},
    };
    // The cast brings the size to the type of the count, so that the comparison isn't made between
    // signed and unsigned numbers.
    ASSERT_EQ(node->VBPropInfosCount(), qint16(std::size(columns)));
    for (const auto &e : columns) {
        SCOPED_TRACE(e.key);
        const CVBPropInfo &c = *node->VBPropInfo(e.key);
        EXPECT_EQ(c.VarType(), e.type);
        EXPECT_EQ(c.Label(), e.label);
        // '-' expects all three flags to be false, 'A' only the first to be true and 'D' all of
        // them.
        EXPECT_EQ(c.IsVisibleAllowed(), e.offered != '-');
        EXPECT_EQ(c.IsVisible(), e.offered == 'D');
        EXPECT_EQ(c.IsVisiblePrint(), e.offered == 'D');
        // True for just the report and cover file names. OLDataSrcFile also has "File" in its key
        // but must not carry the flag.
        EXPECT_EQ(c.IsFileName, QString(e.key).startsWith("OLFileName"));
    }
    EXPECT_EQ(node->KeyForCaptionProp(), "Caption");
    // The column keeps the default apart from the value, and for these two keys both are the same
    // in a fresh node.
    EXPECT_EQ(node->VBPropInfo("OLRateKey")->ValueDefault.ToString(), "h");
    EXPECT_EQ(node->VBPropInfo("OLBitMask")->ValueDefault.ToLong(), 3);
}

TEST_F(SettingsTest, ValueListsShowTheirCaptions)
{
    CVBPropsRef node = Settings();
    const struct
    {
        const char *key;
        // The values are what the list stores, the captions what is shown. They differ only for
        // the two task lists, where the caption puts a blank between the words.
        QStringList values, captions;
    } lists[] = {
        {"OLTaskLoadDateType",
         {"StartDate", "CompletedDate", "DueDate"},
         {"Start Date", "Completed Date", "Due Date"}},
        {"OLTaskLoadWorkType", {"ActualWork", "TotalWork"}, {"Actual Work", "Total Work"}},
        {"OLDataSrc",
         {"Microsoft Outlook", "Lotus Organizer", "Symantec Act!", "Lotus Notes"},
         {"Microsoft Outlook", "Lotus Organizer", "Symantec Act!", "Lotus Notes"}},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.key);
        const CVBEnumRef &list = node->VBPropInfo(l.key)->VBEnum;
        ASSERT_TRUE(list);
        ASSERT_EQ(list->Count(), l.values.size());
        // The lists count from 1 and the Qt lists from 0, hence the i - 1.
        for (qint16 i = 1; i <= list->Count(); ++i) {
            EXPECT_EQ(list->Value(VBVariant(i)).ToString(), l.values[i - 1]);
            EXPECT_EQ(list->Caption(VBVariant(i)), l.captions[i - 1]);
        }
    }
    // The value is the position in the list: 2 gives the second caption.
    EXPECT_EQ(node->VBPropCaption("OLTaskLoadDateType"), "Completed Date");
    EXPECT_EQ(node->VBPropCaption("OLDataSrc"), "Microsoft Outlook");
    node->SetVBPropValue("OLDataSrc", VBVariant(qint32(4)));
    // Setting another number is enough to change the caption, as it is looked up from the current
    // value.
    EXPECT_EQ(node->VBPropCaption("OLDataSrc"), "Lotus Notes");
}

TEST_F(SettingsTest, ColumnsNeedTheDateRangeAndCaptionFirst)
{
    CVBPropsRef bare = Node("CVBQuorvelData");
    ASSERT_TRUE(bare->VBPropAdd("OLRateKey"));
    // Fails before any default is stored, which the empty default of OLRateKey shows.
    EXPECT_FALSE(engine->Schema().VBPropInfosSetDefault(bare));
    EXPECT_TRUE(bare->VBPropInfo("OLRateKey")->ValueDefault.IsEmpty());
    EXPECT_TRUE(heard.errors.isEmpty()) << "the default-column routines report for themselves";

    // With the date range and caption but a missing keyword key, the failure is the engine's.
    CVBPropsRef partial = Node("CVBQuorvelPartial");
    // The type has a name of its own because the first node of a type fixes the columns, and the
    // bare node above has already done so for the usual name. These four keys are enough to pass
    // the first step and one tax column.
    for (const char *key : {"dStart", "dEnd", "Caption", "OLBillAccountTaxPerCentFees"})
        ASSERT_TRUE(partial->VBPropAdd(key));
    EXPECT_FALSE(engine->Schema().VBPropInfosSetDefault(partial));
    EXPECT_EQ(partial->VBPropInfo("OLBillAccountTaxPerCentFees")->VarType(), vbSingle)
        << "settings made before the failure stay";
    // A single entry, so the bare node still adds nothing and the partial one is reported once.
    EXPECT_EQ(heard.errors, QStringList({"VBPropInfosSetDefault"}));
}

TEST_F(SettingsTest, ThePublicFolderNameTheOptionsLookForIsFixed)
{
    CVBPropsRef node = Settings();
    node->SetVBPropValue("OLPublicFolderName", "Öffentliche Ordner");
    // The name set on the node is ignored, and a null node gives the same answer.
    EXPECT_EQ(engine->PublicFolderNameDefault(node), "Public Folders");
    EXPECT_EQ(engine->PublicFolderNameDefault(nullptr), "Public Folders");
}
