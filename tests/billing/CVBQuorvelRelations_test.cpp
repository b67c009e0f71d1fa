#include "CVBQuorvelRelations.h"
#include "DriverFixture.h"

namespace {

// One folder "Work" whose items and contacts are given per test, loaded end to end.
class RelationsTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        SetSetting("OLIsAllCatUserSel", VBVariant(true));
        ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(1), Day(31)));
    }

    // An hour's entry on the 10th.
    static ScriptedEntry Entry(const char *subject, const char *contacts, const char *categories,
                               const char *billInfo = "")
    {
        ScriptedEntry e;
        e.subject = QString::fromLatin1(subject);
        e.date = Day(10);
        e.contacts = QString::fromLatin1(contacts);
        e.categories = QString::fromLatin1(categories);
        e.billInfo = QString::fromLatin1(billInfo);
        e.hours = VBVariant(1.0f);
        return e;
    }
    ScriptedEntry &AddItem(const char *subject, const char *contacts, const char *categories,
                           const char *billInfo = "")
    {
        ScriptedFolder &f = Folder();
        f.entries.push_back(Entry(subject, contacts, categories, billInfo));
        return f.entries.back();
    }
    ScriptedContact &AddContact(const char *name, const char *categories, const char *billInfo,
                                const char *mileageInfo = "", const char *email = "")
    {
        ScriptedFolder &f = Folder();
        ScriptedContact c;
        c.fullName = QString::fromLatin1(name);
        c.categories = QString::fromLatin1(categories);
        c.billInfo = QString::fromLatin1(billInfo);
        c.mileageInfo = QString::fromLatin1(mileageInfo);
        c.email = QString::fromLatin1(email);
        f.contacts.push_back(c);
        return f.contacts.back();
    }
    ScriptedFolder &Folder()
    {
        if (script.folders.empty())
            script.folders.push_back(ScriptedFolder{"Work", {}, {}, {}});
        return script.folders.front();
    }
    CVBPropsRef ItemOf(const char *subject) { return Item(load->State().VBPropsRoot, subject); }
    // A folder "Clients" holding the folder "People" with these contacts; AddBeside puts folders
    // beside "People", which share its list.
    void ShareContacts(std::vector<ScriptedContact> people)
    {
        ScriptedFolder clients{"Clients", {}, {}, {}};
        clients.folders.push_back(ScriptedFolder{"People", {}, std::move(people), {}});
        script.folders = {clients};
    }
    // A folder of that name whose one entry, of the same name, names these contacts.
    void AddBeside(const char *name, const char *contacts, const char *categories)
    {
        ScriptedFolder folder{QString::fromLatin1(name), {}, {}, {}};
        folder.entries.push_back(Entry(name, contacts, categories));
        script.folders.front().folders.push_back(folder);
    }
};

} // namespace

TEST_F(RelationsTest, TheBitMaskSwitchesEachKindOfRelation)
{
    AddItem("one", "Ann Lee", "Travel");
    AddContact("Ann Lee", "", "50 h");
    AddContact("Bob Ray", "Travel", "70 h");
    const struct
    {
        qint32 mask;
        const char *related, *rate;
    } cases[] = {
        {3, "Ann Lee;Bob Ray;", "50"}, {2, "Ann Lee;", "50"}, {1, "Bob Ray;", "70"}, {0, "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        SetSetting("OLBitMask", VBVariant(c.mask));
        ASSERT_TRUE(Load());
        // With no relation at all no contact is loaded either.
        EXPECT_EQ(Text(ItemOf("one"), "OLAllRelCont"), c.related);
        EXPECT_EQ(Text(ItemOf("one"), "WagePerHour"), c.rate);
    }
}

TEST_F(RelationsTest, AnItemWithItsOwnRateKeepsItAndStillTakesAMileageRate)
{
    AddItem("own", "Ann Lee", "", "billing 90 h");
    AddItem("none", "Ann Lee", "");
    AddContact("Ann Lee", "", "50 h", "0.4 m");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Text(ItemOf("own"), "WagePerHour"), "90");
    EXPECT_EQ(Text(ItemOf("own"), "OLContactRate"), "");
    EXPECT_EQ(Text(ItemOf("own"), "OLMileageRate"), "0.4");
    EXPECT_EQ(Text(ItemOf("own"), "OLContMileRate"), "Ann Lee");
    EXPECT_EQ(Text(ItemOf("none"), "WagePerHour"), "50");
    EXPECT_EQ(Text(ItemOf("none"), "OLContactRate"), "Ann Lee");
}

TEST_F(RelationsTest, NamesMatchByWordsAndBlankListsNeverRelate)
{
    AddItem("words", "Lee Ann; Someone Else", "");
    AddItem("short", "Ann", "");
    AddItem("blank", "  ", " ");
    AddContact("Ann Lee", "", "50 h");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Text(ItemOf("words"), "OLAllRelCont"), "Ann Lee;");
    // Fewer words than the name sought: no relation.
    EXPECT_EQ(Text(ItemOf("short"), "OLAllRelCont"), "");
    EXPECT_EQ(Text(ItemOf("blank"), "OLAllRelCont"), "");
    EXPECT_EQ(Text(ItemOf("blank"), "WagePerHour"), "");
}

// A contact related by name is not related again by a shared category, nor is another contact
// of the same name in other case, also for names beyond plain letters.
TEST_F(RelationsTest, ANameIsRelatedOnceWhateverItsCase)
{
    AddItem("one", "Ann Lee", "Travel");
    AddItem("two",
            "\xC5sa \xD6"
            "berg",
            "Travel");
    AddContact("Ann Lee", "Travel", "50 h");
    AddContact("ANN LEE", "Travel", "60 h");
    AddContact("\xE5sa \xF6"
               "berg",
               "Travel", "70 h");
    ASSERT_TRUE(Load());
    const QString asa = QString::fromLatin1("\xE5sa \xF6"
                                            "berg;");
    EXPECT_EQ(Text(ItemOf("one"), "OLAllRelCont"), "Ann Lee;" + asa);
    EXPECT_EQ(Text(ItemOf("two"), "OLAllRelCont"), asa + "Ann Lee;");
}

TEST_F(RelationsTest, EmailAddressesRelateWhenTheSourceMatchesThem)
{
    AddItem("mail", "ann@example.com", "");
    AddContact("Ann Lee", "", "50 h", "", "ann@example.com");
    // The scripted reader leaves matching off unless asked, as the readers other than Notes do.
    ASSERT_TRUE(Load());
    EXPECT_EQ(Text(ItemOf("mail"), "OLAllRelCont"), "");

    load->Options().IsContactEmailAddrMatched = true;
    CVBPropsRef item = ItemOf("mail");
    // Made by hand: the contact was not loaded, as no loaded item names it.
    CVBContactFields record;
    record.SetField(CVBContactFields::FieldFullName, "Ann Lee");
    record.SetField(CVBContactFields::FieldEmail, "ann@example.com");
    record.SetField(CVBContactFields::FieldBillInfo, "50 h");
    const CVBPropsRef ann = engine->CreateVBPropsForContact(record, *load);
    ASSERT_TRUE(engine->Relations().LoadContactToBillItemRelations(
        Of({VBVariant(ann)}), Of({VBVariant(item)}), VBVariant(), *load));
    EXPECT_EQ(Text(item, "OLAllRelCont"), "Ann Lee;");
    EXPECT_EQ(Text(item, "WagePerHour"), "50");
}

TEST_F(RelationsTest, AContactWithoutANameRelatesOnlyByCategory)
{
    AddItem("one", "Someone", "Travel");
    AddContact("", "Travel", "30 h");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Text(ItemOf("one"), "OLAllRelCont"), ";");
    EXPECT_EQ(Text(ItemOf("one"), "WagePerHour"), "30");
    EXPECT_EQ(Text(ItemOf("one"), "OLContactRate"), "");
    EXPECT_EQ(Text(ItemOf("one"), "OLCategoryBilling"), "Travel");
}

TEST_F(RelationsTest, ContactsOfTheItemsOwnLevelComeFirst)
{
    // "Far/Deep" holds the item; "Far" and its sub-folders are its level, "Near" is further.
    ScriptedFolder deep{"Deep", {}, {}, {}};
    deep.entries.push_back(Entry("deep", "Ann Lee", ""));
    ScriptedContact ann;
    ann.fullName = "Ann Lee";
    ScriptedFolder far{"Far", {}, {}, {deep}};
    far.contacts.push_back(ann);
    far.contacts.back().billInfo = "40 h";
    ScriptedFolder near{"Near", {}, {}, {}};
    near.contacts.push_back(ann);
    near.contacts.back().billInfo = "20 h";
    near.contacts.back().company = "Near Inc";
    script.folders = {near, far};
    ASSERT_TRUE(Load());
    const CVBPropsRef item = Item(load->State().VBPropsRoot, "deep");
    EXPECT_EQ(Text(item, "WagePerHour"), "40");
    EXPECT_EQ(Text(item, "OLCompForCont"), "|");
}

TEST_F(RelationsTest, TheWalkStopsAtACancelAndEveryLevelReportsIt)
{
    AddItem("one", "Ann Lee", "");
    AddContact("Ann Lee", "", "50 h");
    ASSERT_TRUE(Load());
    load->State().IsLoadCanceled = true;
    heard.asserts.clear();
    EXPECT_FALSE(engine->Relations().LoadBillItemsByContactForMAPIFoldersRecursive(
        load->State().VBPropsRoot, std::make_shared<VBCollection>(),
        std::make_shared<VBCollection>(), std::make_shared<VBCollection>(), false, *load));
    EXPECT_TRUE(heard.asserts.isEmpty());
    load->State().IsLoadCanceled = false;
    // A cancel noticed below the root is reported by each level above it.
    int visits = 0;
    heard.onStatus = [&](const QString &s) {
        if (s.startsWith("Grouping Entries ") && ++visits == 1)
            load->State().IsLoadCanceled = true;
    };
    VBCollectionRef contacts = std::make_shared<VBCollection>();
    EXPECT_FALSE(engine->Relations().LoadBillItemsByContactForMAPIFoldersRecursive(
        load->State().VBPropsRoot, std::make_shared<VBCollection>(),
        std::make_shared<VBCollection>(),
        Of({VBVariant(Child(Child(load->State().VBPropsRoot, "Work"), "Ann Lee"))}), false, *load));
    EXPECT_EQ(heard.asserts, (QStringList{"LoadBillItemsByContactForMAPIFoldersRecursive",
                                          "LoadBillItemsByContactForMAPIFoldersRecursive"}));
}

// A company with a bar in its name stays one group whose records are its contact's, beside the
// other contact's company; worked out by hand from the two contacts' fields.
TEST_F(RelationsTest, ACompanyWithTheDelimiterInItsNameGroupsAsOneCompany)
{
    AddItem("job", "Ann Smith; Bob Burns", "");
    AddContact("Ann Smith", "", "50 h").company = "Smith | Sons";
    ScriptedContact &bob = AddContact("Bob Burns", "", "70 h");
    bob.company = "Burns Co";
    bob.accountInfo = "balance 75";
    Folder().contacts.front().accountInfo = "balance 250";
    ASSERT_TRUE(Load());
    EXPECT_EQ(Text(ItemOf("job"), "OLCompForCont"), "Smith / Sons|Burns Co|");
    EXPECT_EQ(Text(ItemOf("job"), "OLAllRelCont"), "Ann Smith;Bob Burns;");

    const CVBPropsRef summary =
        load->State().VBPropsRoot->CollRelatedVBPropsItem(VBVariant("OLSubFolderSummary"));
    ASSERT_NE(summary, nullptr);
    const CVBPropsRef grouped = GroupAll(summary);
    ASSERT_NE(grouped, nullptr);
    const CVBPropsRef companies = Child(grouped, "Company");
    ASSERT_NE(companies, nullptr);
    EXPECT_EQ(Captions(companies), (QStringList{"Smith / Sons", "Burns Co"}));
    const struct
    {
        const char *company, *name, *balance;
    } groups[] = {{"Smith / Sons", "Ann Smith", "250"}, {"Burns Co", "Bob Burns", "75"}};
    for (const auto &g : groups) {
        SCOPED_TRACE(g.company);
        const CVBPropsRef group = Child(companies, g.company);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(Subjects(group), QStringList{"job"});
        EXPECT_EQ(Text(group, "OLFullName"), g.name);
        EXPECT_EQ(Text(group, "OLCompanyName"), g.company);
        EXPECT_EQ(Text(group, "OLBillAccount"), g.balance);
    }
}

// By category too, the contacts of the item's own level come first: the nearer contact's rate
// wins and its name is related first, whatever order the folders are read in.
TEST_F(RelationsTest, ByCategoryTheNearestLevelComesFirst)
{
    // "Far/Deep" holds the item; "Far" holds Ann, "Near" (read first) holds Bob.
    ScriptedFolder deep{"Deep", {}, {}, {}};
    deep.entries.push_back(Entry("deep", "", "Travel"));
    ScriptedContact ann;
    ann.fullName = "Ann Lee";
    ann.categories = "Travel";
    ann.billInfo = "40 h";
    ann.mileageInfo = "0.3 m";
    ScriptedContact bob;
    bob.fullName = "Bob Ray";
    bob.categories = "Office, Travel";
    bob.billInfo = "20 h";
    bob.mileageInfo = "0.5 m";
    ScriptedFolder far{"Far", {}, {ann}, {deep}};
    ScriptedFolder near{"Near", {}, {bob}, {}};
    script.folders = {near, far};
    ASSERT_TRUE(Load());
    const CVBPropsRef item = Item(load->State().VBPropsRoot, "deep");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Text(item, "OLAllRelCont"), "Ann Lee;Bob Ray;");
    EXPECT_EQ(Text(item, "WagePerHour"), "40");
    EXPECT_EQ(Text(item, "OLContactRate"), "Ann Lee");
    EXPECT_EQ(Text(item, "OLCategoryBilling"), "Travel");
    EXPECT_EQ(Text(item, "OLMileageRate"), "0.3");
    EXPECT_EQ(Text(item, "OLContMileRate"), "Ann Lee");
}

// Bill items whose column set lacks some relation keys still receive the others, each entry
// closed by its column's delimiter; every missing column is reported.
TEST_F(RelationsTest, AMissingRelationColumnIsReportedAndTheOthersStillRelate)
{
    ASSERT_TRUE(Load());
    auto item = std::make_shared<CVBProps>();
    item->VBPropInfosInit(QStringLiteral("PartItem"), load->VBPropInfosColl);
    item->VBPropAdd(QStringLiteral("OLAllRelCont"), VBVariant());
    item->VBPropAdd(QStringLiteral("OLCompForCont"), VBVariant());
    item->VBPropInfo(VBVariant("OLAllRelCont"))->Delimiter = QStringLiteral(";");
    item->VBPropInfo(VBVariant("OLCompForCont"))->Delimiter = QStringLiteral("|");
    CVBContactFields record;
    record.SetField(CVBContactFields::FieldFullName, "Ann Lee");
    record.SetField(CVBContactFields::FieldCompany, "Lee\tSons");
    record.SetField(CVBContactFields::FieldDepartment, "Sales");
    const CVBPropsRef ann = engine->CreateVBPropsForContact(record, *load);
    ASSERT_NE(ann, nullptr);
    heard.Clear();
    ASSERT_TRUE(
        engine->Relations().LoadBillItemsFromContact(Of({VBVariant(item)}), ann, QString(), *load));
    EXPECT_EQ(Text(item, "OLAllRelCont"), "Ann Lee;");
    EXPECT_EQ(Text(item, "OLCompForCont"), "Lee Sons|");
    EXPECT_EQ(heard.assertDetails.count("rVBPropInfo Is Nothing"), 4)
        << heard.asserts.join(',').toStdString();
}

// Contacts sharing a category hand each rate on separately: the first contact that offers a
// rate gives it, so a later contact still gives the rate an earlier one lacked.
TEST_F(RelationsTest, ByCategoryEachRateComesFromTheFirstContactOfferingIt)
{
    AddItem("one", "", "Travel");
    AddItem("own", "", "Travel", "billing 90 h");
    AddContact("Ann Lee", "Travel", "50 h");
    AddContact("Bob Ray", "Travel", "70 h", "0.4 m");
    AddContact("Cy Day", "Travel", "80 h", "0.6 m");
    ASSERT_TRUE(Load());
    const struct
    {
        const char *subject, *rate, *rateFrom, *mileage, *mileageFrom;
    } cases[] = {{"one", "50", "Ann Lee", "0.4", "Bob Ray"}, {"own", "90", "", "0.4", "Bob Ray"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.subject);
        const CVBPropsRef item = ItemOf(c.subject);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Text(item, "OLAllRelCont"), "Ann Lee;Bob Ray;Cy Day;");
        EXPECT_EQ(Text(item, "WagePerHour"), c.rate);
        EXPECT_EQ(Text(item, "OLContactRate"), c.rateFrom);
        EXPECT_EQ(Text(item, "OLMileageRate"), c.mileage);
        EXPECT_EQ(Text(item, "OLContMileRate"), c.mileageFrom);
    }
}

// A folder's contacts come in three lists: its level's, the upper levels' and the load's, and a
// contact in a nearer list is left out of the further ones. Whether by name or by category,
// each contact relates once, from its nearest list, the lists in turn, each in its own order.
TEST_F(RelationsTest, EachContactRelatesOnceFromItsNearestList)
{
    const auto contact = [](const char *name, const char *categories) {
        ScriptedContact c;
        c.fullName = QString::fromLatin1(name);
        c.categories = QString::fromLatin1(categories);
        return c;
    };
    // "Top/Mid/Deep" holds the item. Mid's contacts are Deep's level; "Top/People", beside Mid,
    // holds the upper level's; "Other/Side" holds contacts that are only the load's.
    ScriptedFolder deep{"Deep", {}, {}, {}};
    deep.entries.push_back(Entry("deep", "Sue Sims; Tom Tull; Mia Moss", "Travel"));
    ScriptedFolder mid{"Mid", {}, {contact("Max Mohr", ""), contact("Mia Moss", "Travel")}, {deep}};
    ScriptedFolder people{
        "People", {}, {contact("Tom Tull", "Office"), contact("Tina Tate", "Travel")}, {}};
    ScriptedFolder top{"Top", {}, {}, {mid, people}};
    ScriptedFolder side{
        "Side", {}, {contact("Sue Sims", "Travel"), contact("Sid Sol", "Office, Travel")}, {}};
    ScriptedFolder other{"Other", {}, {}, {side}};
    script.folders = {other, top};
    ASSERT_TRUE(Load());
    const CVBPropsRef item = Item(load->State().VBPropsRoot, "deep");
    ASSERT_NE(item, nullptr);
    // By name Mia (level), Tom (upper), Sue (load); then by category Tina (upper), Sid (load).
    EXPECT_EQ(Text(item, "OLAllRelCont"), "Mia Moss;Tom Tull;Sue Sims;Tina Tate;Sid Sol;");
}

// Each category group of one grouping takes the record of the contact whose categories name it,
// however many groups search the same records before it; a name no record holds takes none.
TEST_F(RelationsTest, EachCategoryGroupTakesItsOwnContactsRecord)
{
    AddItem("job", "Ann Smith; Bob Burns", "Design, Travel, Admin");
    AddItem("trip", "Bob Burns; Ann Smith", "Travel, Design");
    AddContact("Ann Smith", "Design", "50 h").company = "Ann Co";
    AddContact("Bob Burns", "Office, Travel", "70 h").company = "Burns Co";
    ASSERT_TRUE(Load());
    const CVBPropsRef summary =
        load->State().VBPropsRoot->CollRelatedVBPropsItem(VBVariant("OLSubFolderSummary"));
    ASSERT_NE(summary, nullptr);
    const CVBPropsRef categories = Child(GroupAll(summary), "Category");
    ASSERT_NE(categories, nullptr);
    const struct
    {
        const char *category, *name, *company;
    } groups[] = {
        {"Design", "Ann Smith", "Ann Co"}, {"Travel", "Bob Burns", "Burns Co"}, {"Admin", "", ""}};
    for (const auto &g : groups) {
        SCOPED_TRACE(g.category);
        const CVBPropsRef group = Child(categories, g.category);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(Text(group, "OLFullName"), g.name);
        EXPECT_EQ(Text(group, "OLCompanyName"), g.company);
    }
}

// Namesakes relate once, by the first of them in the list; a later namesake offering a rate
// still gives it to an item that has none.
TEST_F(RelationsTest, TheFirstNamesakeRelatesAndALaterOneStillGivesItsRate)
{
    const struct
    {
        const char *subject, *name;
        const char *rates[3];
        const char *rate;
    } cases[] = {{"first offers", "Ann Lee", {"50 h", "", ""}, "50"},
                 {"a later one offers", "Bob Ray", {"", "", "70 h"}, "70"},
                 {"none offers", "Cy Day", {"", "", ""}, ""}};
    const char *companies[] = {"Alpha", "Beta", "Gamma"};
    for (const auto &c : cases) {
        AddItem(c.subject, c.name, "");
        for (size_t n = 0; n < std::size(companies); ++n)
            AddContact(c.name, "", c.rates[n]).company = companies[n];
    }
    ASSERT_TRUE(Load());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.subject);
        const CVBPropsRef item = ItemOf(c.subject);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Text(item, "OLAllRelCont"), QString::fromLatin1(c.name) + ";");
        EXPECT_EQ(Text(item, "OLCompForCont"), "Alpha|");
        EXPECT_EQ(Text(item, "WagePerHour"), c.rate);
        EXPECT_EQ(Text(item, "OLContactRate"), *c.rate ? QString::fromLatin1(c.name) : "");
    }
}

// Namesakes of any name relate once when the first relates every item for good, a name padded
// with blanks by its delimiter relating again with each of them; each rate comes from the first
// namesake offering it, only to items without one.
TEST_F(RelationsTest, NamesakesOfAnyNameGiveOnlyTheRatesTheirItemsLack)
{
    const struct
    {
        const char *name, *related, *companies;
    } cases[] = {{"Ann Lee", "Ann Lee;", "Alpha|"},
                 {"Bo Ray Jr.", "Bo Ray Jr.;", "Alpha|"},
                 {"Cy Day\t", "Cy Day ;Cy Day ;Cy Day ;", "Alpha|Beta|Gamma|"}};
    const char *companies[] = {"Alpha", "Beta", "Gamma"};
    const char *wages[] = {"", "50 h", "70 h"};
    const char *mileages[] = {"", "", "0.4 m"};
    for (const auto &c : cases) {
        const QByteArray name(c.name);
        AddItem((name + " own").constData(), c.name, "", "billing 90 h");
        AddItem((name + " none").constData(), c.name, "");
        for (size_t n = 0; n < std::size(companies); ++n)
            AddContact(c.name, "", wages[n], mileages[n]).company = companies[n];
    }
    ASSERT_TRUE(Load());
    for (const auto &c : cases) {
        const QByteArray name(c.name);
        const QString named = QString::fromLatin1(c.name);
        for (const char *kind : {" own", " none"}) {
            SCOPED_TRACE((name + kind).constData());
            const CVBPropsRef item = ItemOf((name + kind).constData());
            ASSERT_NE(item, nullptr);
            const bool isOwn = kind == std::string_view(" own");
            EXPECT_EQ(Text(item, "OLAllRelCont"), c.related);
            EXPECT_EQ(Text(item, "OLCompForCont"), c.companies);
            EXPECT_EQ(Text(item, "WagePerHour"), isOwn ? "90" : "50");
            EXPECT_EQ(Text(item, "OLContactRate"), isOwn ? QString() : named);
            EXPECT_EQ(Text(item, "OLMileageRate"), "0.4");
            EXPECT_EQ(Text(item, "OLContMileRate"), named);
        }
    }
}

// Folders beside each other share their lists of contacts; each still relates its own items by
// name first and by category after, leaving out the names its items hold already.
TEST_F(RelationsTest, FoldersSharingTheirListsEachRelateTheirOwnItems)
{
    const auto contact = [](const char *name, const char *billInfo) {
        ScriptedContact c;
        c.fullName = QString::fromLatin1(name);
        c.categories = QStringLiteral("Travel");
        c.billInfo = QString::fromLatin1(billInfo);
        return c;
    };
    const struct
    {
        const char *folder, *contacts, *related, *rate, *rateFrom, *rateCategory;
    } cases[] = {
        {"First", "", "Ann Lee;Bob Ray;", "40", "Ann Lee", "Travel"},
        {"Second", "Bob Ray", "Bob Ray;Ann Lee;", "40", "Ann Lee", "Travel"},
        {"Third", "Ann Lee", "Ann Lee;Bob Ray;", "40", "Ann Lee", ""},
        {"Fourth", "Cy Day", "Ann Lee;Bob Ray;", "40", "Ann Lee", "Travel"},
    };
    ShareContacts({contact("Ann Lee", "40 h"), contact("Bob Ray", "")});
    for (const auto &c : cases)
        AddBeside(c.folder, c.contacts, "Travel");
    ASSERT_TRUE(Load());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const CVBPropsRef item = ItemOf(c.folder);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Text(item, "OLAllRelCont"), c.related);
        EXPECT_EQ(Text(item, "WagePerHour"), c.rate);
        EXPECT_EQ(Text(item, "OLContactRate"), c.rateFrom);
        EXPECT_EQ(Text(item, "OLCategoryBilling"), c.rateCategory);
    }
}

// Folders beside each other find the same namesakes in the lists they share, listed apart from
// each other (another name between them): each folder's items still relate to the first of
// them and take the rate of the first contact in the list that offers one, and a folder naming
// someone else takes none of them.
TEST_F(RelationsTest, FoldersSharingTheirListsTakeTheSameNamesakes)
{
    const auto contact = [](const char *name, const char *company, const char *billInfo) {
        ScriptedContact c;
        c.fullName = QString::fromLatin1(name);
        c.company = QString::fromLatin1(company);
        c.billInfo = QString::fromLatin1(billInfo);
        return c;
    };
    const struct
    {
        const char *folder, *contacts, *related, *companies, *rate, *rateFrom;
    } cases[] = {
        {"First", "Ann Lee", "Ann Lee;", "Alpha|", "70", "Ann Lee"},
        {"Second", "Ann Lee; Bob Ray", "Ann Lee;Bob Ray;", "Alpha|Beta|", "30", "Bob Ray"},
        {"Third", "Ann Lee", "Ann Lee;", "Alpha|", "70", "Ann Lee"},
        {"Fourth", "Cy Day", "", "", "", ""},
    };
    ShareContacts({contact("Ann Lee", "Alpha", ""), contact("Bob Ray", "Beta", "30 h"),
                   contact("Ann Lee", "Gamma", ""), contact("Ann Lee", "Delta", "70 h")});
    for (const auto &c : cases)
        AddBeside(c.folder, c.contacts, "");
    ASSERT_TRUE(Load());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const CVBPropsRef item = ItemOf(c.folder);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Text(item, "OLAllRelCont"), c.related);
        EXPECT_EQ(Text(item, "OLCompForCont"), c.companies);
        EXPECT_EQ(Text(item, "WagePerHour"), c.rate);
        EXPECT_EQ(Text(item, "OLContactRate"), c.rateFrom);
    }
}
