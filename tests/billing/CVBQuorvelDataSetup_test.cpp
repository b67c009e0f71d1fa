/*
 * Checks how a load context is set up, filled from the settings and filled again before a load.
 * The driver fixture creates the context once, with format nodes, settings and a first root; the
 * tests then change settings and look at the options and state made from them. Settings are
 * lasting input, while options and state are rebuilt by each refill. A fixed clock makes the
 * default dates predictable.
 */
#include "CVBQuorvelLoadDriver.h"
#include "DriverFixture.h"

namespace {

// Set up on 4 March 2026 at 23:30: the default week runs from 25 February.
class SetupTest : public DriverTest
{
protected:
    // Being a member, the clock is in place before SetUp and the test body run. The late hour
    // shows that only the day goes into the default range.
    FixedClock clock{QDateTime(QDate(2026, 3, 4), QTime(23, 30))};
};

} // namespace

TEST_F(SetupTest, MakesTheFormatBagsWithTheirGroupFormatsAndAFirstEmptyRoot)
{
    QStringList keys;
    // Collection positions start at 1. KeyAt's result is dereferenced, so each format must have
    // been added with a key.
    for (int i = 1; i <= load->VBPropsFormatColl->Count(); ++i)
        keys << *load->VBPropsFormatColl->KeyAt(i);
    EXPECT_EQ(keys, (QStringList{"OLFolder", "OLRoot", "OLBillItem", "OLCategoryOrContact",
                                 "OLBillBy", "OLCont"}));
    for (int i = 1; i <= load->VBPropsFormatColl->Count(); ++i) {
        const CVBPropsRef format = load->VBPropsFormatColl->At(i).ToObjectAs<CVBProps>();
        // The comparison is by pointer: each format uses the very column set the registry holds
        // for its type, so a column changed there is seen by both.
        EXPECT_EQ(format->VBPropInfos(),
                  CVBPropInfos::RegistryFind(load->VBPropInfosColl, format->TypeNameObjRuntime()));
    }
    // The group formats form a chain: bill items are grouped by category or contact, and those by
    // the OLBillBy format.
    EXPECT_EQ(Format("OLBillItem")->VBPropInfos()->VBPropsGroupFormatDefault(),
              Format("OLCategoryOrContact"));
    EXPECT_EQ(Format("OLCategoryOrContact")->VBPropInfos()->VBPropsGroupFormatDefault(),
              Format("OLBillBy"));
    // The bill-item format is a task, so its set has the task columns.
    EXPECT_NE(Format("OLBillItem")->VBPropInfos()->FindColumn("OLActHrs"), nullptr);

    // No file is named yet, so the caption is the placeholder alone with its leading space.
    EXPECT_EQ(load->State().VBPropsRoot->Caption(), " (load data)");
    EXPECT_EQ(load->State().VBPropsRoot->ImageKey, "OLNameSpace");
    EXPECT_EQ(load->VBObjEventListener, listener);
    EXPECT_TRUE(load->IsLoadRecursive());
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(',').toStdString();
}

TEST_F(SetupTest, StartsWithTheLastWeekThatAMissingSettingsFileTurnsIntoDefaults)
{
    const CVBPropsRef fresh = engine->InitVBProps(load->VBPropInfosColl, 2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Get(fresh, "dEnd").ToDate(), VBDate::FromParts(2026, 3, 4));
    // Seven days before 4 March: 2026 is no leap year, so February ends on the 28th and the start
    // falls on the 25th.
    EXPECT_EQ(Get(fresh, "dStart").ToDate(), VBDate::FromParts(2026, 2, 25));
    // Start-up read a settings file that does not exist yet.
    EXPECT_EQ(Setting("dStart"), fresh->VBPropInfos()->VBPropInfo("dStart")->ValueDefault);
    EXPECT_EQ(Setting("dEnd"), fresh->VBPropInfos()->VBPropInfo("dEnd")->ValueDefault);
}

TEST_F(SetupTest, ReadsTheSettingsFileAndTheSelectionItHolds)
{
    SetSetting("OLIsAllCatUserSel", VBVariant(false));
    // Stores the selection in the context's settings, so it has to come before the settings are
    // written to the file.
    engine->SetCategoriesUserSelected(*load, "Work,Travel");
    SetSetting("OLExcludedFolders", VBVariant("Public Folders|Archive"));
    SetSetting("OLDataSrc", VBVariant(qint32(3)));
    SetSetting("OLDataSrcFile", VBVariant("a.dbf,b.dbf"));
    // Called with false, this writes the settings; the second engine below reads them from the
    // same path.
    ASSERT_TRUE(engine->IniFileLoadOrSave(dir.filePath("Quorvel.ini"), false, QString(),
                                          load->VBQuorvelDataVBProps));

    // A separate engine with its own context, so the values checked below can have come only from
    // the file.
    auto other = std::make_shared<CVBQuorvelData>();
    const auto next = other->CreateVBQuorvelLoadData(2, dir.filePath("Quorvel.ini"),
                                                     dir.filePath("Cover.rtf"), listener, true);
    ASSERT_TRUE(next && next->VBQuorvelDataVBProps);
    EXPECT_EQ(other->CategoriesUserSelected(*next), "Work,Travel");
    EXPECT_EQ(Texts(next->Options().CollCategoriesUserSelected), (QStringList{"Work", "Travel"}));
    const CVBPropsRef group =
        next->VBPropsFormatColl->Item(VBVariant("OLCategoryOrContact")).ToObjectAs<CVBProps>();
    // No tree was read for the selection yet: the category groups restrict nothing.
    EXPECT_EQ(Texts(group->VBPropInfo("OLCategories")->GroupNamesToBeLoaded()), QStringList());
    EXPECT_FALSE(next->Options().IsAllItemsToBeLoaded);
    // Excluded folders are split at the bar, while categories and file names are split at commas.
    EXPECT_EQ(Texts(next->Options().CollFoldersExcludedFromLoad),
              (QStringList{"Public Folders", "Archive"}));
    EXPECT_EQ(Texts(next->Options().CollFileNames), (QStringList{"a.dbf", "b.dbf"}));
    EXPECT_EQ(next->State().VBPropsRoot->Caption(), "a.dbf,b.dbf (load data)");
}

TEST_F(SetupTest, TheRefillRebuildsListsAndKeywordsAndKeepsTheTreeOnlyForRelations)
{
    const CVBPropsRef billItemFormat = Format("OLBillItem");
    // Runs the refill with the same arguments each time, so the two runs differ only in what the
    // test changes in the context between them.
    const auto refill = [&] {
        return engine->InitVBQuorvelLoadDataForLoad(*load, false, ",", ",", billItemFormat,
                                                    load->VBQuorvelDataVBProps, false);
    };
    SetSetting("OLBillInfo", VBVariant("bill"));
    // A leftover category and a set cancel flag stand for what an earlier load may leave behind.
    // Either one would spoil the next load if the refill kept it.
    load->State().CollCategories->Add(VBVariant("stale"));
    load->State().IsLoadCanceled = true;
    const CVBPropsRef tree = load->State().VBPropsRoot;
    ASSERT_TRUE(refill());
    EXPECT_NE(load->State().VBPropsRoot, tree);
    EXPECT_EQ(load->State().VBPropsRoot->Caption(), "");
    EXPECT_EQ(load->State().CollCategories->Count(), 0);
    EXPECT_FALSE(load->State().IsLoadCanceled);
    // The keyword comes from the changed setting, while the hourly key keeps its default "h".
    EXPECT_EQ(load->Options().BillingInfoKey, "bill");
    EXPECT_EQ(load->Options().HourlyRateKey, "h");
    // The keyword list is read by property key as well as in order, so its entries need their
    // keys.
    EXPECT_EQ(load->Options().CollNotesKeysForBillItem->Item(VBVariant("OLBillInfo")).ToString(),
              "bill");
    EXPECT_EQ(Texts(load->Options().CollNotesKeysForBillItem),
              (QStringList{"bill", "mileage", "hours", "category"}));
    EXPECT_EQ(Texts(load->Options().CollNotesKeysForContact),
              (QStringList{"account", "bill", "mileage", "category"}));
    // The semicolon does not come from the caller, as both separators passed by refill are commas.
    EXPECT_EQ(load->Options().DelimContacts, ";");
    EXPECT_EQ(load->VBStringTemp()->VBObj()->VBObjEventListener, listener);
    // Outlook needs no files and stores none.
    EXPECT_EQ(load->Options().CollFileNames->Count(), 0);
    EXPECT_EQ(Setting("OLDataSrcFile").ToString(), "");

    // With this flag set the refill keeps the root, because relations are loaded onto the tree
    // that is already there.
    load->IsRelationsOnlyLoaded = true;
    const CVBPropsRef kept = load->State().VBPropsRoot;
    ASSERT_TRUE(refill());
    EXPECT_EQ(load->State().VBPropsRoot, kept);
}

TEST_F(SetupTest, LoadOptionsAreMadeFromTheSettingsAndLeaveTheContextAlone)
{
    SetSetting("OLDataSrc", VBVariant(qint32(2)));
    SetSetting("OLDataSrcFile", VBVariant("a.org,b.org"));
    SetSetting("OLExcludedFolders", VBVariant("Public|Archive"));
    SetSetting("OLTaskLoadDateType", VBVariant(qint32(3)));
    SetSetting("OLRateKey", VBVariant("per hour"));
    SetSetting("OLIsAllCatUserSel", VBVariant(false));
    SetSetting("OLCatsUserSel", VBVariant("Work,Travel"));
    SetSetting("dStart", Day(1));
    SetSetting("dEnd", Day(8));
    load->SetIsLoadRecursive(false);
    // This value and the category below mark the context. They must still be there after the call,
    // which shows that the options are built in an object of their own.
    load->Options().HourlyRateKey = "kept";
    load->State().CollCategories->Add(VBVariant("met"));

    const CVBQuorvelLoadOptions options =
        engine->Driver().LoadOptionsFromSettings(*load, false, ",", Format("OLBillItem"));

    // Two files are set, but the load was made non-recursive above, so only a.org remains.
    EXPECT_EQ(Texts(options.CollFileNames), QStringList{"a.org"})
        << "a load that is not recursive reads the first file only";
    EXPECT_EQ(Texts(options.CollFoldersExcludedFromLoad), (QStringList{"Public", "Archive"}));
    EXPECT_EQ(Texts(options.CollCategoriesUserSelected), (QStringList{"Work", "Travel"}));
    EXPECT_FALSE(options.IsAllItemsToBeLoaded);
    EXPECT_EQ(options.TaskLoadDateType(), 3);
    EXPECT_EQ(options.HourlyRateKey, "per hour");
    EXPECT_EQ(options.DateStart.ToDate(), Day(1).ToDate());
    EXPECT_EQ(options.DateEnd.ToDate(), Day(8).ToDate());
    // The category separator is the one passed in; the contact separator is a semicolon without
    // being asked for.
    EXPECT_EQ(options.DelimCategories, ",");
    EXPECT_EQ(options.DelimContacts, ";");
    EXPECT_EQ(load->Options().HourlyRateKey, "kept");
    EXPECT_EQ(Texts(load->State().CollCategories), QStringList{"met"});
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(",").toStdString();
}
