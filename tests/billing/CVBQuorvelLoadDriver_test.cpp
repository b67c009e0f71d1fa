#include "DriverFixture.h"
#include "VBLoadBlocks.h"

namespace {

ScriptedEntry Entry(const char *subject, const VBVariant &date, const char *categories,
                    const char *contacts, float hours, const char *billInfo = "",
                    const VBVariant &mileage = VBVariant())
{
    ScriptedEntry e;
    e.subject = QString::fromLatin1(subject);
    e.date = date;
    e.categories = QString::fromLatin1(categories);
    e.contacts = QString::fromLatin1(contacts);
    e.hours = VBVariant(hours);
    e.billInfo = QString::fromLatin1(billInfo);
    e.mileage = mileage;
    return e;
}

ScriptedContact Contact(const char *name, const char *categories, const char *billInfo = "",
                        const char *mileageInfo = "")
{
    ScriptedContact c;
    c.fullName = QString::fromLatin1(name);
    c.categories = QString::fromLatin1(categories);
    c.billInfo = QString::fromLatin1(billInfo);
    c.mileageInfo = QString::fromLatin1(mileageInfo);
    c.company = c.fullName + QStringLiteral(" Ltd");
    return c;
}

// Two client folders below "Clients", whose own entries and contacts sit in its all-items
// child, and a "Personal" folder with its items directly under it.
class ScriptedLoadTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ScriptedFolder acme{"Acme", {}, {}, {}};
        acme.entries = {Entry("a1", Day(4), "Work", "John Smith", 2),
                        Entry("a2", Day(5), "Travel", "", 1, "", VBVariant(10.0)),
                        Entry("a3", Day(6), "Work,Travel", "Jane Roe", 1.5)};
        ScriptedFolder globex{"Globex", {}, {}, {}};
        globex.entries = {Entry("g1", Day(4), "Work", "", 3, "hourly 80 h"),
                          Entry("g2", Day(7), "Retainer", "", 0, "billing fee 500")};
        ScriptedFolder clients{"Clients", {}, {}, {acme, globex}};
        clients.entries = {Entry("c1", Day(5), "Work", "", 1)};
        clients.contacts = {Contact("John Smith", "Key", "rate 100 h"),
                            Contact("Mary Major", "Travel", "", "0.5 m")};
        ScriptedFolder personal{"Personal", {}, {}, {}};
        personal.entries = {Entry("p1", Day(6), "Work", "John Smith", 4)};
        personal.contacts = {Contact("John Smith", "", "rate 200 h"),
                             Contact("Jane Roe", "", "rate 60 h")};
        script.folders = {clients, personal};
        ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(1), Day(31)));
    }
};

} // namespace

TEST_F(ScriptedLoadTest, BuildsFoldersAllItemsChildrenAndSubFolderSummariesOfSharedItems)
{
    ASSERT_TRUE(Load());
    const CVBPropsRef root = load->State().VBPropsRoot;
    EXPECT_EQ(Captions(root), (QStringList{"Clients", "Personal", "Summary"}));
    const CVBPropsRef clients = Child(root, "Clients");
    EXPECT_EQ(Captions(clients), (QStringList{"All", "Acme", "Globex", "Summary"}));
    EXPECT_EQ(Subjects(Child(clients, "All")).mid(0, 1), QStringList{"c1"});
    // The summary of Clients holds the items of its sub-folders, not its own.
    const CVBPropsRef summary = Child(clients, "Summary");
    EXPECT_EQ(summary->ImageKey, "OLSubFolderSummary");
    EXPECT_EQ(Subjects(summary), (QStringList{"a1", "a2", "a3", "g1", "g2"}));
    EXPECT_EQ(summary->Children()[0], Child(clients, "Acme")->Children()[0]);
    // The root's summary holds every bill item once, in folder-search order.
    EXPECT_EQ(Subjects(Child(root, "Summary")),
              (QStringList{"c1", "p1", "a1", "a2", "a3", "g1", "g2"}));
    EXPECT_EQ(Child(Child(root, "Personal"), "Summary"), nullptr);
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(',').toStdString();
    EXPECT_TRUE(heard.asserts.isEmpty())
        << heard.asserts.join(',').toStdString() << heard.assertDetails.join(',').toStdString();
}

// A load's bags and values lie in pieces of their own: they go with the tree that holds them,
// when the next load replaces it and when the load's context goes.
TEST_F(ScriptedLoadTest, ALoadsMemoryGoesWithItsTree)
{
    bool isPooled = false;
    {
        const VBLoadBlocks::Scope probe;
        isPooled = VBLoadBlocks::IsActive();
    }
    const size_t before = VBLoadBlocks::PiecesHeld();
    ASSERT_TRUE(Load());
    const size_t first = VBLoadBlocks::PiecesHeld();
    EXPECT_EQ(first > before, isPooled);
    for (int again = 0; again < 3; ++again) {
        ASSERT_TRUE(Load());
        EXPECT_EQ(VBLoadBlocks::PiecesHeld(), first) << "load " << again + 2;
    }
    EXPECT_EQ(Subjects(Child(load->State().VBPropsRoot, "Summary")).size(), 7);
    load.reset();
    engine.reset();
    source.reset();
    EXPECT_EQ(VBLoadBlocks::PiecesHeld(), before);
}

TEST_F(ScriptedLoadTest, RelatesItemsByNameAndCategoryWithTheFirstContactsRates)
{
    ASSERT_TRUE(Load());
    const CVBPropsRef root = load->State().VBPropsRoot;
    const struct
    {
        const char *subject, *related, *companies, *rate, *rateFrom, *mileageRate, *mileageFrom,
            *mileageCategory;
    } cases[] = {
        // The nearest John Smith gives his rate; the other one of that name is left out.
        {"a1", "John Smith;", "John Smith Ltd|", "100", "John Smith", "", "", ""},
        // By category only: the mileage rate of the contact sharing "Travel".
        {"a2", "Mary Major;", "Mary Major Ltd|", "", "", "0.5", "Mary Major", "Travel"},
        // By name, then by category: both names, the first contact's rate.
        {"a3", "Jane Roe;Mary Major;", "Jane Roe Ltd|Mary Major Ltd|", "60", "Jane Roe", "0.5",
         "Mary Major", "Travel"},
        // An item's own rate stays; nobody relates to it.
        {"g1", "", "", "80", "", "", "", ""},
        // Both John Smiths are on the item's level: the first in folder order wins.
        {"p1", "John Smith;", "John Smith Ltd|", "100", "John Smith", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.subject);
        const CVBPropsRef item = Item(root, c.subject);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Text(item, "OLAllRelCont"), c.related);
        EXPECT_EQ(Text(item, "OLCompForCont"), c.companies);
        EXPECT_EQ(Text(item, "WagePerHour"), c.rate);
        EXPECT_EQ(Text(item, "OLContactRate"), c.rateFrom);
        EXPECT_EQ(Text(item, "OLCategoryBilling"), "");
        EXPECT_EQ(Text(item, "OLMileageRate"), c.mileageRate);
        EXPECT_EQ(Text(item, "OLContMileRate"), c.mileageFrom);
        EXPECT_EQ(Text(item, "OLCatMileRate"), c.mileageCategory);
    }
    // One field record per related contact, each closed by a tab.
    const QStringList records = Text(Item(root, "a3"), "OLAllFieldsForCont").split('\t');
    ASSERT_EQ(records.size(), 3);
    EXPECT_TRUE(records[0].startsWith("Jane Roe|"));
    EXPECT_TRUE(records[1].startsWith("Mary Major|"));
    EXPECT_EQ(records[2], "");
    // Contacts that share a holder with bill items are no bill items: they keep their rates.
    const CVBPropsRef mary = Child(Child(Child(root, "Clients"), "All"), "Mary Major");
    ASSERT_NE(mary, nullptr);
    EXPECT_EQ(Text(mary, "OLAllRelCont"), "");
    EXPECT_EQ(Text(mary, "WagePerHour"), "");
}

TEST_F(ScriptedLoadTest, ComputesAmountsAndGroupedTotalsWithTaxes)
{
    SetSetting("OLBillAccountTaxPerCentFees", VBVariant(7.0f));
    SetSetting("OLBillAccountTaxPerCentCosts", VBVariant(12.5f));
    ASSERT_TRUE(Load());
    for (const char *format : {"OLCategoryOrContact", "OLBillBy"}) {
        SCOPED_TRACE(Row(format));
        EXPECT_DOUBLE_EQ(Get(Format(format), "OLBillAccountTaxPerCentFees").ToDouble(), 0.07);
        EXPECT_DOUBLE_EQ(Get(Format(format), "OLBillAccountTaxPerCentCosts").ToDouble(), 0.125);
    }
    const CVBPropsRef root = load->State().VBPropsRoot;
    const struct
    {
        const char *subject, *fees, *costs, *subTotal;
    } amounts[] = {{"a1", "200", "", "200"}, {"a2", "0", "5", "5"},    {"a3", "90", "", "90"},
                   {"g1", "240", "", "240"}, {"g2", "500", "", "500"}, {"p1", "400", "", "400"}};
    for (const auto &a : amounts) {
        SCOPED_TRACE(a.subject);
        const CVBPropsRef item = Item(root, a.subject);
        EXPECT_EQ(Get(item, "BillHourly").VarType(), vbCurrency);
        EXPECT_EQ(Text(item, "BillHourly"), a.fees);
        EXPECT_EQ(Text(item, "BillFixed"), a.costs);
        EXPECT_EQ(Text(item, "BillSubTotal"), a.subTotal);
    }

    const CVBPropsRef summary = Child(root, "Summary");
    const CVBPropsRef grouped = GroupAll(summary);
    ASSERT_NE(grouped, nullptr);
    const CVBPropsRef travel = Child(Child(grouped, "Category"), "Travel");
    ASSERT_NE(travel, nullptr);
    EXPECT_EQ(Subjects(travel), (QStringList{"a2", "a3"}));
    EXPECT_EQ(Text(travel, "BillHourly"), "90");
    EXPECT_EQ(Text(travel, "BillFixed"), "5");
    EXPECT_EQ(Text(travel, "OLBillAccountTaxFees"), "6.3");
    EXPECT_EQ(Text(travel, "OLBillAccountTaxCosts"), "0.625");
    EXPECT_EQ(Text(travel, "OLBillAccountItemTotWTax"), "101.925");
    const CVBPropsRef all = Child(grouped, "All");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(Text(all, "BillSubTotal"), "1435");
    EXPECT_EQ(Text(all, "OLBillAccountTaxTot"), "100.725");
}

TEST_F(ScriptedLoadTest, ReportsItsStepsAndClearsTheStatusBarAtTheEnd)
{
    SetSetting("OLIsAllCatUserSel", VBVariant(true));
    ASSERT_TRUE(Load());
    QStringList steps;
    for (const QString &s : heard.statuses) {
        if (!s.startsWith("Loading ") || s.endsWith("..."))
            steps << s;
    }
    EXPECT_EQ(steps.first(), "");
    EXPECT_EQ(
        steps.mid(steps.indexOf("Grouping Entries")),
        (QStringList{"Grouping Entries", "Grouping Entries Clients...", "Grouping Entries Acme...",
                     "Grouping Entries Globex...", "Grouping Entries Personal...",
                     "Loading Subfolder Summary Entries...", "Loading Billing Fields...", ""}));
}

TEST_F(ScriptedLoadTest, AStopDuringAnyFinishingStepEndsWithTheEmptyRoot)
{
    for (const char *step : {"Grouping Entries", "Loading Subfolder Summary Entries...",
                             "Loading Billing Fields..."}) {
        SCOPED_TRACE(step);
        heard.onStatus = [&](const QString &s) {
            if (s == step)
                load->State().IsLoadCanceled = true;
        };
        EXPECT_FALSE(Load());
        const CVBPropsRef root = load->State().VBPropsRoot;
        EXPECT_EQ(root->Caption(), " (load data)");
        EXPECT_EQ(root->ImageKey, "OLNameSpace");
        EXPECT_EQ(root->CollRelatedVBProps()->Count(), 0);
        EXPECT_EQ(heard.statuses.last(), "");
    }
    // A stop during the grouping step leaves no summary and no amount to compute: the items
    // that were built never get amounts.
    heard.statuses.clear();
    CVBPropsRef itemBuilt;
    heard.onStatus = [&](const QString &s) {
        if (s == "Grouping Entries") {
            itemBuilt = Item(load->State().VBPropsRoot, "a1");
            load->State().IsLoadCanceled = true;
        }
    };
    EXPECT_FALSE(Load());
    ASSERT_NE(itemBuilt, nullptr);
    EXPECT_TRUE(Get(itemBuilt, "BillSubTotal").IsEmpty());
    EXPECT_FALSE(heard.statuses.contains("Loading Billing Fields..."));
    // The next load starts afresh.
    heard.onStatus = nullptr;
    EXPECT_TRUE(Load());
}

TEST_F(ScriptedLoadTest, AStopWhileTheSourceWalksEndsWithTheEmptyRoot)
{
    script.beforeEntry = [](CVBQuorvelLoadData &l) {
        l.State().IsLoadCanceled = true;
    };
    EXPECT_FALSE(Load());
    EXPECT_EQ(load->State().VBPropsRoot->Caption(), " (load data)");
    EXPECT_EQ(load->State().VBPropsRoot->CollRelatedVBProps()->Count(), 0);
}

TEST_F(ScriptedLoadTest, AFailedSourceAnUnknownKindAndAMissingReaderEndWithTheEmptyRoot)
{
    // A file source whose file cannot be read.
    SetSetting("OLDataSrc", VBVariant(qint32(3)));
    SetSetting("OLDataSrcFile", VBVariant("c:/data/one.dbf"));
    script.isFailing = true;
    EXPECT_FALSE(Load());
    EXPECT_EQ(load->State().VBPropsRoot->Caption(), "c:/data/one.dbf (load data)");
    EXPECT_EQ(Text(load->State().VBPropsRoot, "OLDataSrcFile"), "c:/data/one.dbf");
    EXPECT_EQ(heard.errors, QStringList{"IVBQuorvelDataSrc_LoadMain"});
    // Its Tag stayed "": the next load asks for a new reader.
    EXPECT_FALSE(Load());
    EXPECT_EQ(created[3], 2);

    // Kind 5: no reader at all.
    heard.asserts.clear();
    SetSetting("OLDataSrc", VBVariant(qint32(5)));
    EXPECT_FALSE(Load());
    EXPECT_TRUE(heard.asserts.contains("CreateDataSrc"));
    EXPECT_EQ(load->VBQuorvelDataSrc, nullptr);
    EXPECT_EQ(load->State().VBPropsRoot->CollRelatedVBProps()->Count(), 0);
    EXPECT_TRUE(load->State().VBPropsRoot->Caption().endsWith("(load data)"));

    // A kind whose reader the program does not have reports that it is not available.
    heard.errors.clear();
    heard.errorTexts.clear();
    scriptedKinds = {1};
    SetSetting("OLDataSrc", VBVariant(qint32(4)));
    SetSetting("OLDataSrcFile", VBVariant("mail.nsf"));
    EXPECT_FALSE(Load());
    EXPECT_EQ(heard.errors, QStringList{"IVBQuorvelDataSrc_LoadMain"});
    EXPECT_EQ(heard.errorTexts,
              QStringList{"The data source Lotus Notes is not available: this program has no "
                          "reader for it. Nothing was loaded; choose another data source under "
                          "File > Options > General."});
    EXPECT_EQ(load->State().VBPropsRoot->Caption(), "mail.nsf (load data)");
    EXPECT_EQ(engine->GetDataSrcDBFiles(*load), nullptr);
}

TEST_F(ScriptedLoadTest, KeepsItsSourceWhileTheTagMatchesAndReplacesItOnAKindChange)
{
    SetSetting("OLDataSrcFile", VBVariant("a.dbf"));
    for (qint32 kind : {3, 3, 4, 3}) {
        SetSetting("OLDataSrc", VBVariant(kind));
        EXPECT_TRUE(Load());
        EXPECT_EQ(source->Tag(), QString::number(kind));
    }
    EXPECT_EQ(created[3], 2);
    EXPECT_EQ(created[4], 1);
    EXPECT_EQ(source->loads, 1);
    // The source's reporter reaches the load's listener.
    EXPECT_EQ(source->VBObj()->VBObjEventListener, listener);
    // Asking for files keeps the source of the kind.
    source->offeredFiles = {"x.nsf"};
    EXPECT_EQ(Texts(engine->GetDataSrcDBFiles(*load)), QStringList{"x.nsf"});
    EXPECT_EQ(created[3], 2);
}

TEST_F(ScriptedLoadTest, RecordsWhatTheSourceMetAndTheTaskDateTypeItUsed)
{
    script.rootName = "Pat Doe";
    script.taskLoadDateType = 1;
    SetSetting("OLIsAllCatUserSel", VBVariant(true));
    ASSERT_TRUE(Load());
    EXPECT_EQ(load->State().VBPropsRoot->Caption(), "Pat Doe");
    EXPECT_EQ(Text(load->VBQuorvelDataVBProps, "OLCatsForDtRng"), "Work,Travel,Retainer");
    EXPECT_EQ(Setting("OLTaskLoadDateType").ToLong(), 1);
    EXPECT_EQ(Setting("OLDataSrcFile").ToString(), "");
    // The source's delimiters become the columns' and so the next load's.
    EXPECT_EQ(Format("OLBillItem")->VBPropInfo("OLContacts")->Delimiter, ";");
    source->delimContacts = "/";
    ASSERT_TRUE(Load());
    EXPECT_EQ(Format("OLBillItem")->VBPropInfo("OLContacts")->Delimiter, "/");
}

// The selection stays as the user made it; only this load's groups follow what it met.
TEST_F(ScriptedLoadTest, KeepsTheUsersCategorySelectionThroughLoadsThatDoNotMeetIt)
{
    const auto groupNames = [&] {
        return Texts(
            Format("OLCategoryOrContact")->VBPropInfo("OLCategories")->GroupNamesToBeLoaded());
    };
    SetSetting("OLIsAllCatUserSel", VBVariant(false));
    engine->SetCategoriesUserSelected(*load, "Travel,Holiday");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Subjects(Child(load->State().VBPropsRoot, "Summary")), (QStringList{"a2", "a3"}));
    EXPECT_EQ(engine->CategoriesUserSelected(*load), "Travel,Holiday");
    EXPECT_EQ(Texts(load->Options().CollCategoriesUserSelected), QStringList{"Travel"});
    EXPECT_EQ(groupNames(), QStringList{"Travel"});

    // A relations-only reload over a range without any selected category keeps the tree with
    // its groups, and the selection, which stays a selection: the next load still loads only
    // its categories.
    const CVBPropsRef tree = load->State().VBPropsRoot;
    ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(7), Day(8)));
    ASSERT_TRUE(Load(true));
    EXPECT_EQ(load->State().VBPropsRoot, tree);
    EXPECT_EQ(Text(load->VBQuorvelDataVBProps, "OLCatsForDtRng"), "Retainer");
    EXPECT_EQ(engine->CategoriesUserSelected(*load), "Travel,Holiday");
    EXPECT_FALSE(engine->IsAllCategoriesUserSelected(*load));
    EXPECT_EQ(groupNames(), QStringList{"Travel"});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Child(load->State().VBPropsRoot, "Summary"), nullptr);
    EXPECT_EQ(Item(load->State().VBPropsRoot, "g2"), nullptr);

    // Back in the wider range the selected categories are loaded again.
    ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(1), Day(31)));
    ASSERT_TRUE(Load());
    EXPECT_EQ(Subjects(Child(load->State().VBPropsRoot, "Summary")), (QStringList{"a2", "a3"}));
}

TEST_F(ScriptedLoadTest, ClearsTheRootWhenTheDataSourceOrItsFilesChange)
{
    SetSetting("OLDataSrc", VBVariant(qint32(2)));
    SetSetting("OLDataSrcFile", VBVariant("a.or4,b.or4"));
    ASSERT_TRUE(Load());
    EXPECT_FALSE(engine->IsRootClearNeeded(*load));
    // A kind stored as text is compared by its value.
    SetSetting("OLDataSrc", VBVariant("2"));
    EXPECT_FALSE(engine->IsRootClearNeeded(*load));
    SetSetting("OLDataSrcFile", VBVariant("a.or4"));
    EXPECT_TRUE(engine->IsRootClearNeeded(*load));
    engine->ClearRoot(*load);
    EXPECT_EQ(load->State().VBPropsRoot->Caption(), "a.or4 (load data)");
    EXPECT_FALSE(engine->IsRootClearNeeded(*load));

    SetSetting("OLDataSrc", VBVariant(qint32(1)));
    EXPECT_TRUE(engine->IsRootClearNeeded(*load));
    engine->ClearRoot(*load);
    EXPECT_EQ(load->State().VBPropsRoot->Caption(), " (load data)");
    EXPECT_EQ(Setting("OLDataSrcFile").ToString(), "");
    EXPECT_FALSE(engine->IsRootClearNeeded(*load));

    // The placeholder is no file name.
    SetSetting("OLDataSrc", VBVariant(qint32(3)));
    SetSetting("OLDataSrcFile", VBVariant("(load data)"));
    engine->ClearRoot(*load);
    EXPECT_EQ(Setting("OLDataSrcFile").ToString(), "");
    EXPECT_EQ(load->State().VBPropsRoot->Caption(), " (load data)");
}

TEST_F(ScriptedLoadTest, LoadsOnlyTheFirstFileUnlessTheLoadIsRecursive)
{
    SetSetting("OLDataSrc", VBVariant(qint32(3)));
    SetSetting("OLDataSrcFile", VBVariant("a.dbf, b.dbf,c.dbf"));
    load->SetIsLoadRecursive(false);
    load->IsRelationsOnlyLoaded = false;
    ASSERT_TRUE(engine->LoadMain(*load));
    EXPECT_EQ(source->fileNamesSeen, QStringList{"a.dbf"});
    EXPECT_EQ(Setting("OLDataSrcFile").ToString(), "a.dbf");

    SetSetting("OLDataSrcFile", VBVariant("a.dbf, b.dbf"));
    ASSERT_TRUE(Load());
    EXPECT_EQ(source->fileNamesSeen, (QStringList{"a.dbf", "b.dbf"}));
    EXPECT_EQ(load->State().VBPropsRoot->Caption(), "a.dbf,b.dbf");

    // The placeholder is handed to the source as a file name.
    SetSetting("OLDataSrcFile", VBVariant("(load data)"));
    ASSERT_TRUE(Load());
    EXPECT_EQ(source->fileNamesSeen, QStringList{"(load data)"});
}

TEST_F(ScriptedLoadTest, PutsTaxPerCentsIntoTheGroupFormatsAndClearsOnesOutOfRange)
{
    const struct
    {
        VBVariant fees, costs;
        double feesFraction, costsFraction;
        bool isReported;
    } cases[] = {
        {VBVariant(7.0f), VBVariant(12.5f), 0.07, 0.125, false},
        // Per cents kept as Singles divide as the decimals they show: 7.3 / 100 = 0.073.
        {VBVariant(7.3f), VBVariant(0.1f), 0.073, 0.001, false},
        {VBVariant(), VBVariant(0.0f), 0.0, 0.0, false},
        {VBVariant(120.0f), VBVariant(100.0f), 0.0, 1.0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Row(c.fees, c.costs));
        heard.asserts.clear();
        SetSetting("OLBillAccountTaxPerCentFees", c.fees);
        SetSetting("OLBillAccountTaxPerCentCosts", c.costs);
        ASSERT_TRUE(
            engine->Driver().RefreshVBProps(load->VBQuorvelDataVBProps, load->VBPropsFormatColl));
        for (const char *format : {"OLCategoryOrContact", "OLBillBy"}) {
            SCOPED_TRACE(Row(format));
            EXPECT_DOUBLE_EQ(Get(Format(format), "OLBillAccountTaxPerCentFees").ToDouble(),
                             c.feesFraction);
            EXPECT_DOUBLE_EQ(Get(Format(format), "OLBillAccountTaxPerCentCosts").ToDouble(),
                             c.costsFraction);
        }
        EXPECT_EQ(heard.asserts.contains("TaxPerCent"), c.isReported);
        // Cleared when out of range; an empty rate stays as the user left it.
        if (c.isReported || c.fees.IsEmpty())
            EXPECT_TRUE(Setting("OLBillAccountTaxPerCentFees").IsEmpty());
    }
}

// The tree keeps the date range and category choice it was read for, whatever the settings ask
// of the next load; a relations-only load keeps them with the tree, a stopped, failed or
// cleared load leaves nothing read.
TEST_F(ScriptedLoadTest, RecordsTheRangeAndCategoriesItsTreeWasReadFor)
{
    EXPECT_EQ(engine->DateRangeLoadedFormated(*load), "");
    ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(2), Day(20)));
    EXPECT_FALSE(engine->IsDateRangeChangedSinceLoad(*load)); // nothing loaded to differ from
    SetSetting("OLIsAllCatUserSel", VBVariant(false));
    engine->SetCategoriesUserSelected(*load, "Work,Travel");
    ASSERT_TRUE(Load());
    EXPECT_EQ(engine->DateRangeLoadedFormated(*load), "02-Mar-24 - 20-Mar-24");
    EXPECT_FALSE(engine->IsDateRangeChangedSinceLoad(*load));
    EXPECT_FALSE(engine->IsCategoriesChangedSinceLoad(*load));

    // Another end date: the loaded range stays what the tree holds, until the fields match
    // again (a time of day on the same day changes nothing).
    ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(2), Day(10)));
    EXPECT_TRUE(engine->IsDateRangeChangedSinceLoad(*load));
    EXPECT_EQ(engine->DateRangeLoadedFormated(*load), "02-Mar-24 - 20-Mar-24");
    ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(2, 0), Day(20, 17)));
    EXPECT_FALSE(engine->IsDateRangeChangedSinceLoad(*load));
    // The date fields' text form, as a settings file gives it back, is the same day.
    SetSetting("dEnd", VBVariant("3/20/2024"));
    EXPECT_FALSE(engine->IsDateRangeChangedSinceLoad(*load));

    const struct
    {
        bool isAll;
        const char *selected;
        bool isChanged;
    } choices[] = {
        {false, "Work,Travel", false},
        {false, " travel , WORK ", false},
        {false, "Work", true},
        {false, "Work,Travel,Home", true},
        {true, "", true},
        {false, "", true}, // an empty selection is all
    };
    for (const auto &c : choices) {
        SCOPED_TRACE(Row(c.isAll, c.selected));
        SetSetting("OLIsAllCatUserSel", VBVariant(c.isAll));
        SetSetting("OLCatsUserSel", VBVariant(QString::fromLatin1(c.selected)));
        EXPECT_EQ(engine->IsCategoriesChangedSinceLoad(*load), c.isChanged);
    }

    // A relations-only load reads another range for the filter's list and keeps the tree with
    // what it was read for.
    SetSetting("OLCatsUserSel", VBVariant("Work,Travel"));
    ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(5), Day(6)));
    const CVBPropsRef tree = load->State().VBPropsRoot;
    ASSERT_TRUE(Load(true));
    ASSERT_EQ(load->State().VBPropsRoot, tree);
    EXPECT_EQ(engine->DateRangeLoadedFormated(*load), "02-Mar-24 - 20-Mar-24");
    EXPECT_TRUE(engine->IsDateRangeChangedSinceLoad(*load));

    // A load of all categories records all of them.
    SetSetting("OLIsAllCatUserSel", VBVariant(true));
    ASSERT_TRUE(Load());
    EXPECT_EQ(engine->DateRangeLoadedFormated(*load), "05-Mar-24 - 06-Mar-24");
    SetSetting("OLIsAllCatUserSel", VBVariant(false));
    EXPECT_TRUE(engine->IsCategoriesChangedSinceLoad(*load));

    // Nothing read: a stopped load, a failed one and a cleared root.
    const auto isNothingLoaded = [&] {
        return engine->DateRangeLoadedFormated(*load).isEmpty() &&
               !engine->IsDateRangeChangedSinceLoad(*load) &&
               !engine->IsCategoriesChangedSinceLoad(*load);
    };
    heard.onStatus = [&](const QString &s) {
        if (s == "Loading Billing Fields...")
            load->State().IsLoadCanceled = true;
    };
    EXPECT_FALSE(Load());
    EXPECT_TRUE(isNothingLoaded());
    heard.onStatus = nullptr;
    ASSERT_TRUE(Load());
    ASSERT_FALSE(isNothingLoaded());
    // The filter's relations-only read stopped keeps the tree it relates, and what it was read
    // for.
    const CVBPropsRef read = load->State().VBPropsRoot;
    source->beforeEntry = [](CVBQuorvelLoadData &l) {
        l.State().IsLoadCanceled = true;
    };
    EXPECT_FALSE(Load(true));
    EXPECT_EQ(load->State().VBPropsRoot, read);
    EXPECT_EQ(engine->DateRangeLoadedFormated(*load), "05-Mar-24 - 06-Mar-24");
    source->beforeEntry = nullptr;
    engine->ClearRoot(*load);
    EXPECT_TRUE(isNothingLoaded());
}

// The category groups of a loaded tree are those of the load that read it: a choice made for
// the next load, or the filter's relations-only read of another range, leaves them alone.
TEST_F(ScriptedLoadTest, CategoryGroupsFollowTheLoadNotTheNextChoice)
{
    SetSetting("OLIsAllCatUserSel", VBVariant(true));
    ASSERT_TRUE(Load());
    const auto categories = [&] {
        const CVBPropsRef grouped = GroupAll(Child(load->State().VBPropsRoot, "Summary"));
        return grouped ? Captions(Child(grouped, "Category")) : QStringList();
    };
    const QStringList loaded{"Work", "Travel", "Retainer"};
    ASSERT_EQ(categories(), loaded);

    SetSetting("OLIsAllCatUserSel", VBVariant(false));
    engine->SetCategoriesUserSelected(*load, "Travel");
    EXPECT_EQ(categories(), loaded);
    ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(7), Day(8)));
    ASSERT_TRUE(Load(true));
    EXPECT_EQ(categories(), loaded);

    // The next load reads the choice, and groups by it.
    ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(1), Day(31)));
    ASSERT_TRUE(Load());
    EXPECT_EQ(categories(), QStringList{"Travel"});
    engine->SetIsAllCategoriesUserSelected(*load, true);
    EXPECT_EQ(categories(), QStringList{"Travel"});
}
