#include "OLSourceFixture.h"

#include "CVBPropInfos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using OLLoadTest = OLSourceTest;

// What the store holds on disk: every file with its size, time and content hash.
QStringList StoreSnapshot(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(path)
                   .arg(QFileInfo(path).size())
                   .arg(QFileInfo(path).lastModified().toMSecsSinceEpoch())
                   .arg(QString::fromLatin1(
                       QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()));
    }
    out.sort();
    return out;
}

// The whole billing tree of the fixture store; the two damaged files are named once each in
// notices, not errors, and everything loads; the store is left as it was.
TEST_F(OLLoadTest, FixtureStoreGivesTheGoldenTree)
{
    const QStringList before = StoreSnapshot(FixtureStorePath());
    ASSERT_TRUE(Load());
    EXPECT_TRUE(MatchesGolden(DumpTree(Root()), QStringLiteral("sources/store.tree")));
    EXPECT_EQ(heard.notices, (QStringList{"LoadMAPIFolderBillItems", "LoadMAPIFolderContacts"}));
    EXPECT_EQ(heard.errors, QStringList());
    ASSERT_EQ(heard.noticeTexts.size(), 2);
    // Each keeps what it holds before it breaks off.
    EXPECT_TRUE(heard.noticeTexts[0].startsWith("Work/Calendar/broken.ics: missing "
                                                "END:VEVENT (BEGIN at line 3)"))
        << heard.noticeTexts[0].toStdString();
    EXPECT_TRUE(
        heard.noticeTexts[1].startsWith("Work/Contacts/broken.vcf: line 3: card has no END:VCARD"))
        << heard.noticeTexts[1].toStdString();
    EXPECT_EQ(StoreSnapshot(FixtureStorePath()), before);
}

// What matters in the golden tree, worked out by hand from the fixture store: the folder layout
// (an "All" holder only where a folder has sub-folders, a summary where a folder below holds
// bill items), a few amounts and the relations, nearest contacts first.
TEST_F(OLLoadTest, FixtureStoreLayoutAmountsAndRelations)
{
    ASSERT_TRUE(Load());
    const struct
    {
        QStringList path, children;
    } folders[] = {
        {{}, {"Work", "Second", "Summary"}},
        {{"Work"}, {"Calendar", "Journal", "Tasks", "Contacts", "Summary"}},
        {{"Work", "Calendar"}, {"All", "Clients", "Summary"}},
        {{"Work", "Calendar", "Clients"}, {"All"}},
        {{"Work", "Contacts"}, {"All", "Suppliers"}},
        {{"Work", "Contacts", "All"}, {"Ann Lee", "Bob Stone", "Cara Diaz", "Eve Field"}},
        {{"Work", "Contacts", "Suppliers"}, {"Fay Supply"}},
        {{"Second"}, {"Contacts"}},
        {{"Second", "Contacts"}, {"Gus Team"}},
    };
    for (const auto &f : folders) {
        SCOPED_TRACE(Row(f.path));
        const CVBPropsRef node = At(Root(), f.path);
        ASSERT_TRUE(node);
        EXPECT_EQ(Captions(node), f.children);
    }
    // Summaries hold the bill items of the folders below: everything (six calendar entries, one
    // of them what the damaged file holds before its fault, one client entry, four journal
    // entries and two tasks), or the one client item.
    EXPECT_EQ(At(Root(), {"Summary"})->Children().size(), 13u);
    EXPECT_EQ(At(Root(), {"Work", "Summary"})->Children().size(), 13u);
    EXPECT_EQ(Values(At(Root(), {"Work", "Calendar", "Summary"})->Children(), "OLSubject"),
              QStringList{"Beta workshop"});

    const auto item = [&](const char *subject) {
        for (const CVBPropsRef &i : All(Root(), "OLBillItem")) {
            if (Text(i, "OLSubject") == subject)
                return i;
        }
        return CVBPropsRef();
    };
    const struct
    {
        const char *subject, *hours, *rate, *hourly, *fixed, *payment, *subTotal, *related;
    } items[] = {
        // 09:00-10:30 at its own 110/h; 12 mi at Ann Lee's 0.5/m.
        {"Kickoff Acme", "1.5", "110", "165", "6", "", "171", "Ann Lee;Bob Stone;Fay Supply;"},
        // A flat fee of 1200 and 8 h at Cara Diaz's 80/h.
        {"Beta workshop", "8", "80", "1840", "", "", "1840", "Cara Diaz;Gus Team;"},
        // 1 h at Ann Lee's 120/h, the first contact named; 30 mi at her 0.5/m.
        {"Review with Ann and Bob", "1", "120", "120", "15", "", "135",
         "Ann Lee;Bob Stone;Fay Supply;"},
        // A payment; the rate comes from the category Acme's nearest contact.
        {"Payment received", "0", "120", "0", "", "-500", "-500", "Ann Lee;Fay Supply;"},
        // 90 minutes of actual work at Cara Diaz's 80/h; by name first, then by category.
        {"Review contract", "1.5", "80", "120", "", "", "120",
         "Bob Stone;Cara Diaz;Ann Lee;Fay Supply;"},
        // Eve Field shares the category her notes give; Work\Contacts is nearer than Second.
        {"Field interviews", "2", "95", "190", "", "", "190", "Cara Diaz;Eve Field;Gus Team;"},
    };
    for (const auto &i : items) {
        SCOPED_TRACE(Row(i.subject));
        const CVBPropsRef node = item(i.subject);
        ASSERT_TRUE(node);
        EXPECT_EQ(Text(node, "Hours"), i.hours);
        EXPECT_EQ(Text(node, "WagePerHour"), i.rate);
        EXPECT_EQ(Text(node, "BillHourly"), i.hourly);
        EXPECT_EQ(Text(node, "BillFixed"), i.fixed);
        EXPECT_EQ(Text(node, "BillPayment"), i.payment);
        EXPECT_EQ(Text(node, "BillSubTotal"), i.subTotal);
        EXPECT_EQ(Text(node, "OLAllRelCont"), i.related);
    }
    EXPECT_EQ(Text(item("Payment received"), "OLContactRate"), "Ann Lee");
    EXPECT_EQ(Text(item("Payment received"), "OLCategoryBilling"), "Acme");
    EXPECT_EQ(Text(At(Root(), {"Work", "Contacts", "All"})->Children()[3], "OLCategories"),
              "Fieldwork");
}

// Grouped by contact, every contact's group shows the address its card gives (the preferred
// EMAIL of a card that has one; none for a card without).
TEST_F(OLLoadTest, EachContactsGroupShowsTheEmailOfItsCard)
{
    ASSERT_TRUE(Load());
    const CVBPropsRef summary = At(Root(), {"Summary"});
    ASSERT_TRUE(summary);
    const CVBPropsRef grouped = summary->VBPropInfos()->LoadChildrenGroups(
        summary, "All", "By ", true, "(none)", false, true, listener, load->VBStringTemp());
    ASSERT_TRUE(grouped);
    const CVBPropsRef contacts = At(grouped, {"Contact"});
    ASSERT_TRUE(contacts) << Captions(grouped).join(u',').toStdString();
    const struct
    {
        const char *contact, *email;
    } groups[] = {{"Ann Lee", "ann@acme.example"},
                  {"Bob Stone", "bob@acme.example"},
                  {"Cara Diaz", "cara@beta.example"},
                  {"Eve Field", ""}};
    for (const auto &g : groups) {
        SCOPED_TRACE(g.contact);
        const CVBPropsRef group = At(contacts, {QString::fromLatin1(g.contact)});
        ASSERT_TRUE(group) << Captions(contacts).join(u',').toStdString();
        EXPECT_EQ(Text(group, "OLEmail"), QLatin1String(g.email));
    }
}

// An appointment's contacts are its required and optional attendees and its resources, by
// the names the calendar gives (read by hand from the fixture): a part without a name leaves no
// separator behind.
TEST_F(OLLoadTest, AnAppointmentsContactsHoldNoStraySeparators)
{
    ASSERT_TRUE(Load());
    const struct
    {
        const char *subject, *contacts;
    } rows[] = {
        {"Kickoff Acme", "Ann Lee;Bob Stone"}, // required, optional
        {"Weekly sync", "Room 1"},             // a resource only
        {"Field interviews", ""},              // nobody
        {"Beta workshop", "Cara Diaz"},        // required only
    };
    const auto items = All(Root(), "OLBillItem");
    for (const auto &row : rows) {
        QStringList seen;
        for (const CVBPropsRef &item : items)
            if (Text(item, "OLSubject") == QLatin1String(row.subject))
                seen << Text(item, "OLContacts");
        ASSERT_FALSE(seen.isEmpty()) << row.subject;
        seen.removeDuplicates();
        EXPECT_EQ(seen, QStringList{QString::fromLatin1(row.contacts)}) << row.subject;
    }
}

// What the tree holds of the calendar's own rules: recurrences expanded in the window, journal
// contacts from contact links or attendees, whole-path exclusion.
TEST_F(OLLoadTest, RecurrencesJournalContactsAndExcludedFolders)
{
    ASSERT_TRUE(Load());
    const auto items = All(Root(), "OLBillItem");
    QStringList weekly;
    for (const CVBPropsRef &item : items) {
        if (Text(item, "OLSubject") == "Weekly sync")
            weekly << item->VBPropValue("OLDateStart").ToDate().ToDateTime().toString(Qt::ISODate);
    }
    EXPECT_EQ(weekly,
              (QStringList{"2026-09-02T10:00:00", "2026-09-09T10:00:00", "2026-09-16T10:00:00"}));

    const CVBPropsRef journal = At(Root(), {"Work", "Journal"});
    ASSERT_TRUE(journal);
    EXPECT_EQ(Values(journal->Children(), "OLContacts"),
              (QStringList{"Ann Lee", "Cara Diaz", "Ann Lee;Bob Stone", ""}));
    EXPECT_EQ(Values(journal->Children(), "OLItemType"),
              (QStringList{"Phone call", "Meeting", "Conversation", "Note"}));

    // "Calendar" names no whole path; "Work\Calendar\Private" does.
    EXPECT_TRUE(At(Root(), {"Work", "Calendar"}));
    EXPECT_FALSE(At(Root(), {"Work", "Calendar", "Private"}));
    EXPECT_FALSE(Values(items, "OLSubject").contains("Doctor"));
    // A store whose only loaded entries are contacts gets a node of its own.
    EXPECT_EQ(Captions(At(Root(), {"Second"})), QStringList{"Contacts"});
}

// Each task date type filters on its own date, each work type gives the hours; one reader
// serves all loads, and tasks whose contacts are none, one name or a list load side by side.
TEST_F(OLLoadTest, TaskDateAndWorkTypes)
{
    struct Case
    {
        qint32 dateType, workType;
        QStringList subjects, contacts, hours;
    };
    const Case cases[] = {
        {1, 1, {"Prepare offer"}, {"Cara Diaz;Bob Stone"}, {"1"}},
        {2,
         2,
         {"Write report", "Review contract"},
         {"Ann Lee", "Bob Stone;Cara Diaz"},
         {"3", "1.5"}},
        {3, 1, {"Write report", "Send minutes"}, {"Ann Lee", ""}, {"2", "0.5"}},
        {2,
         1,
         {"Write report", "Review contract"},
         {"Ann Lee", "Bob Stone;Cara Diaz"},
         {"2", "1.5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.dateType, c.workType));
        heard.Clear();
        SetSetting("OLTaskLoadDateType", VBVariant(c.dateType));
        SetSetting("OLTaskLoadWorkType", VBVariant(c.workType));
        ASSERT_TRUE(Load()) << c.dateType;
        const CVBPropsRef tasks = At(Root(), {"Work", "Tasks"});
        ASSERT_TRUE(tasks) << c.dateType;
        EXPECT_EQ(Values(tasks->Children(), "OLSubject"), c.subjects) << c.dateType;
        EXPECT_EQ(Values(tasks->Children(), "OLContacts"), c.contacts) << c.dateType;
        EXPECT_EQ(Values(tasks->Children(), "Hours"), c.hours) << c.dateType;
        EXPECT_EQ(Setting("OLTaskLoadDateType").ToLong(), c.dateType);
        // Only the two damaged files are reported.
        EXPECT_EQ(heard.notices.size(), 2) << heard.noticeTexts.join("\n").toStdString();
    }
    // The calendar program was contacted at the first load only.
    EXPECT_FALSE(heard.statuses.contains("Contacting Outlook..."));
}

// Bounds that are no dates leave the window open on both sides, as the engine's own date test
// has it; tasks without the date of the task date type stay out.
TEST_F(OLLoadTest, WindowWithoutDatesIsOpen)
{
    SetSetting("dStart", VBVariant::Null());
    SetSetting("dEnd", VBVariant(QStringLiteral("no date")));
    ASSERT_TRUE(Load());
    ASSERT_TRUE(At(Root(), {"Work", "Tasks"}));
    EXPECT_EQ(Values(At(Root(), {"Work", "Tasks"})->Children(), "OLSubject"),
              (QStringList{"Write report", "Review contract", "Old task"}));
    const QStringList subjects = Values(All(Root(), "OLBillItem"), "OLSubject");
    EXPECT_EQ(subjects.count("Weekly sync"), 4);
    EXPECT_TRUE(subjects.contains("Outside the window"));
}

// Without recursion the default journal, calendar and task folders are read, then the default
// contacts folder; their nodes hang under the root, and sub-folders are not read.
TEST_F(OLLoadTest, LoadWithoutRecursionReadsTheDefaultFolders)
{
    ASSERT_TRUE(Load(false));
    EXPECT_EQ(Captions(Root()),
              (QStringList{"Journal", "Calendar", "Tasks", "Contacts", "Summary"}));
    EXPECT_EQ(Captions(At(Root(), {"Calendar"})), QStringList{"All"});
    EXPECT_EQ(Values(At(Root(), {"Contacts", "All"})->Children(), "OLFullName"),
              (QStringList{"Ann Lee", "Bob Stone", "Cara Diaz", "Eve Field"}));
}

// A relations-only load gathers the names for the category filter and makes no node.
TEST_F(OLLoadTest, RelationsOnlyLoadGathersNamesOnly)
{
    ASSERT_TRUE(Load());
    const CVBPropsRef loaded = Root();
    const qint32 children = loaded->CollRelatedVBProps()->Count();
    heard.Clear();
    ASSERT_TRUE(Load(true, true));
    EXPECT_EQ(Root(), loaded);
    EXPECT_EQ(Root()->CollRelatedVBProps()->Count(), children);
    QStringList categories = Texts(load->State().CollCategories);
    categories.sort();
    EXPECT_EQ(categories, (QStringList{"Acme", "Beta", "Fieldwork"}));
    EXPECT_TRUE(Texts(load->State().CollContacts).contains("Room 1"));
    for (const QString &status : heard.statuses)
        EXPECT_FALSE(status.contains("Contacts")) << status.toStdString();
}

// Stop during the first pass ends the load before any contact is read, with the empty root. The
// status names the folder by its path, written with the system's separator.
TEST_F(OLLoadTest, StopEndsTheLoadWithAnEmptyRoot)
{
    const QString journal = "Loading " + QDir::toNativeSeparators("Work/Journal");
    heard.onStatus = [&](const QString &status) {
        if (status == journal)
            load->State().IsLoadCanceled = true;
    };
    EXPECT_FALSE(Load());
    EXPECT_EQ(Root()->CollRelatedVBProps()->Count(), 0);
    EXPECT_TRUE(heard.statuses.contains(journal));
    for (const QString &status : heard.statuses)
        EXPECT_FALSE(status.contains("Contacts")) << status.toStdString();
    EXPECT_EQ(heard.statuses.last(), "");
}

// The store that ships with the program loads cleanly.
TEST_F(OLLoadTest, DemoStoreLoadsWithoutAnError)
{
    qunsetenv("QUORVEL_STORE");
    SetSetting("dStart", VBVariant(VBDate::FromParts(2026, 9, 1)));
    SetSetting("dEnd", VBVariant(VBDate::FromParts(2026, 12, 31)));
    SetSetting("OLExcludedFolders", VBVariant(QString()));
    ASSERT_TRUE(Load());
    EXPECT_EQ(heard.errorTexts, QStringList());
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join("\n").toStdString();
    EXPECT_EQ(Root()->Caption(), "Dana Whitfield");
    // Counted by hand in data/store for September to December, occurrences expanded, entries
    // with "exclude" in their billing texts left out, tasks by their completion dates: Brightline
    // 3, Harbor Logistics 8 + 8, Kestrel Freight 2 (22 and 29 December), Meridian Health 10 + 5,
    // travel 6, own calendar 13 + 7, journal 11, tasks 6, team calendar 2.
    EXPECT_EQ(All(Root(), "OLBillItem").size(), 81u);
    // Every client and the team's contact share a loaded category; of the suppliers only the
    // printer is named by a loaded entry.
    EXPECT_EQ(All(Root(), "OLCont").size(), 9u);
}

// The demo's figures mean the same where the decimal separator is a comma: its mileage rates
// "0.67/m" are 0.67 a mile, every item's amounts are those of the United States, and the costs
// and sub-totals of all items come to 2,506.24 and 8,905.41 as there.
TEST_F(OLLoadTest, DemoStoreAmountsAreTheSameWhereTheDecimalSeparatorIsAComma)
{
    qunsetenv("QUORVEL_STORE");
    SetSetting("dStart", VBVariant(VBDate::FromParts(2026, 9, 1)));
    SetSetting("dEnd", VBVariant(VBDate::FromParts(2026, 12, 31)));
    SetSetting("OLExcludedFolders", VBVariant(QString()));
    const auto amounts = [&](const QLocale &locale) {
        VBRegional::SetCurrent(locale);
        EXPECT_TRUE(Load());
        QStringList out;
        VBCurrency costs, subTotals;
        for (const CVBPropsRef &item : All(Root(), "OLBillItem")) {
            const auto plain = [&](const char *key) {
                const VBVariant v = item->VBPropValue(VBVariant(QString::fromLatin1(key)));
                return v.IsEmpty() ? QString() : v.ToCurrency().ToInvariantText();
            };
            out << plain("BillFixed") + u' ' + plain("BillSubTotal");
            costs = costs + item->VBPropValue(VBVariant(QStringLiteral("BillFixed"))).ToCurrency();
            subTotals = subTotals +
                        item->VBPropValue(VBVariant(QStringLiteral("BillSubTotal"))).ToCurrency();
        }
        // In cents, as the summary shows them.
        EXPECT_EQ(qRound64(costs.ToDouble() * 100), 250624);
        EXPECT_EQ(qRound64(subTotals.ToDouble() * 100), 890541);
        for (const CVBPropsRef &contact : All(Root(), "OLCont")) {
            const VBVariant rate = contact->VBPropValue(VBVariant(QStringLiteral("OLMileageRate")));
            if (!rate.IsEmpty())
                out << contact->Caption() + u' ' + rate.ToCurrency().ToInvariantText();
        }
        return out;
    };
    const QStringList us = amounts(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.filter(QRegularExpression(QStringLiteral(" 0\\.67$"))).size(), 3)
        << us.join('\n').toStdString();
    for (const QLocale &comma :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)}) {
        SCOPED_TRACE(comma.name().toStdString());
        EXPECT_EQ(amounts(comma), us);
    }
    PinUSRegional();
    EXPECT_EQ(heard.errorTexts, QStringList());
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join("\n").toStdString();
}

// Every kind of the program has a reader in this layer; a kind the program does not know fails
// its load, and the calendar program's reader serves again after it.
TEST_F(OLLoadTest, AnUnknownKindFailsAndTheCalendarReaderServesAgain)
{
    SetSetting("OLDataSrc", VBVariant(qint32(5)));
    EXPECT_FALSE(Load());
    SetSetting("OLDataSrc", VBVariant(qint32(1)));
    EXPECT_TRUE(Load());
    EXPECT_EQ(Root()->Caption(), "Pat Fixture");
}

// A store root that is not there fails the load with a message naming it; a later load with a
// store set up again works.
TEST_F(OLLoadTest, MissingStoreFailsWithAClearMessage)
{
    const QString missing = dir.filePath("no-store");
    qputenv("QUORVEL_STORE", missing.toUtf8());
    EXPECT_FALSE(Load());
    EXPECT_EQ(heard.errors, QStringList{"InitOutlook"});
    ASSERT_EQ(heard.errorTexts.size(), 1);
    EXPECT_TRUE(heard.errorTexts[0].contains(missing)) << heard.errorTexts[0].toStdString();
    EXPECT_TRUE(heard.errorTexts[0].contains("does not exist"));
    EXPECT_EQ(Root()->CollRelatedVBProps()->Count(), 0);

    qputenv("QUORVEL_STORE", FixtureStorePath().toUtf8());
    EXPECT_TRUE(Load());
    EXPECT_EQ(Root()->Caption(), "Pat Fixture");
}

// An assertion carries the name of the routine that raises it: the count of a calendar
// folder's entries comes from the bill-item pass, never under the contact pass's name.
TEST_F(OLLoadTest, AssertionsNameTheRoutineThatRaisesThem)
{
    ASSERT_TRUE(Load());
    QStringList counts;
    for (qsizetype i = 0; i < heard.asserts.size(); ++i) {
        if (heard.assertDetails[i].startsWith(QStringLiteral("rItemsFiltered.Count")))
            counts << heard.asserts[i];
    }
    ASSERT_FALSE(counts.isEmpty());
    counts.removeDuplicates();
    EXPECT_EQ(counts, QStringList{"LoadMAPIFolderBillItems"});
}

} // namespace
