// Loads of contact databases (data source 3) through the engine, over the fixtures of
// tests/data/act written by scripts/gen-act.

#include "ActSourceFixture.h"
#include "DbfWriter.h"
#include "GoldenFile.h"
#include "TreeDump.h"

#include "VBActDatabase.h"
#include "VBComponents.h"
#include "VBNodeKeys.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString WorkFile()
{
    return ActFixture(QStringLiteral("work/work.dbf"));
}

// The folders the reader made under a file node, without the engine's summary.
QStringList Folders(const CVBPropsRef &fileNode)
{
    if (!fileNode)
        return {QStringLiteral("(no file node)")};
    QStringList captions;
    for (const CVBPropsRef &child : fileNode->Children())
        if (child->Caption() != QStringLiteral("Summary"))
            captions << child->Caption();
    return captions;
}

QString Iso(const VBVariant &v)
{
    return v.ToDate().ToDateTime().toString(QStringLiteral("MM-dd hh:mm"));
}

TEST_F(ActSourceTest, FixtureLoadsIntoCallsMeetingsTasksAndContacts)
{
    const QString file = WorkFile();
    SetFiles({file});
    ASSERT_TRUE(Load());
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join('\n').toStdString();
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join('\n').toStdString();
    const CVBPropsRef fileNode = FileNode(file);
    ASSERT_TRUE(fileNode);
    EXPECT_EQ(Folders(fileNode), QStringList({"Calls", "Meetings", "Tasks", "Contacts"}));

    const CVBPropsRef calls = Child(fileNode, QStringLiteral("Calls"));
    QStringList callDates;
    for (const CVBPropsRef &item : calls->Children())
        callDates << Text(item, VBNodeKey::Subject) + QStringLiteral(" ") +
                         Iso(Value(item, VBNodeKey::DateStart));
    // The call of February is out; the Thursday series that began in February gives its
    // Thursdays of March, at 00:00.
    EXPECT_EQ(callDates,
              QStringList({"Call about the quote 03-02 09:30", "Caf\u00e9 order 03-04 14:00",
                           "Thursday call since February 03-04 00:00",
                           "Thursday call since February 03-11 00:00",
                           "Thursday call since February 03-18 00:00",
                           "Thursday call since February 03-25 00:00"}));
    const CVBPropsRef quote = calls->Children().front();
    const struct
    {
        const QString &key;
        QString expected;
    } values[] = {
        {VBNodeKey::ItemType, QStringLiteral("Call")},
        {VBNodeKey::Folder, file + QStringLiteral("\\Call")},
        // Two groups, in the order of the group table, and the one contact.
        {VBNodeKey::Categories, QStringLiteral("Clients,Harbor")},
        {VBNodeKey::Contacts, QStringLiteral("Zo\u00eb Brandt")},
        {VBNodeKey::Notes, QStringLiteral("billing=120h")},
        {VBNodeKey::Priority, QStringLiteral("Medium")},
        {VBNodeKey::Hours, QStringLiteral("1.5")},
        {VBNodeKey::BillInfo, QStringLiteral("120h")},
    };
    for (const auto &v : values)
        EXPECT_EQ(Text(quote, v.key), v.expected) << v.key.toStdString();
    // No duration: 0 hours.
    EXPECT_EQ(Value(calls->Children()[1], VBNodeKey::Hours).ToDouble(), 0.0);

    const CVBPropsRef meetings = Child(fileNode, QStringLiteral("Meetings"));
    QStringList meetingDates;
    for (const CVBPropsRef &item : meetings->Children())
        meetingDates << Iso(Value(item, VBNodeKey::DateStart));
    // The weekly review's Wednesdays carry no time; the single meeting keeps its 10:00.
    EXPECT_EQ(meetingDates, QStringList({"03-03 00:00", "03-10 00:00", "03-17 00:00", "03-24 00:00",
                                         "03-31 00:00", "03-09 10:00"}));
    for (const CVBPropsRef &item : meetings->Children().front()->Children())
        EXPECT_EQ(Text(item, VBNodeKey::Subject), QStringLiteral("Weekly review"));
    EXPECT_EQ(Values(meetings, VBNodeKey::Categories).first(5),
              QStringList(5, QStringLiteral("Clients")));
    EXPECT_EQ(Values(Child(fileNode, QStringLiteral("Tasks")), VBNodeKey::Subject),
              QStringList({"Send invoice"}));

    // Contacts named by a loaded activity or sharing its groups; the fourth relates to nothing.
    const CVBPropsRef contacts = Child(fileNode, QStringLiteral("Contacts"));
    EXPECT_EQ(Values(contacts, VBNodeKey::FullName),
              QStringList({"Zo\u00eb Brandt", "J\u00fcrgen Haas", "Omar Novak"}));
    EXPECT_EQ(Values(contacts, VBNodeKey::Categories),
              QStringList({"Clients,Harbor", "Clients", "Suppliers"}));
    const CVBPropsRef zoe = contacts->Children().front();
    EXPECT_EQ(Text(zoe, VBNodeKey::Folder), file + QStringLiteral("\\Contacts"));
    EXPECT_EQ(Text(zoe, VBNodeKey::CompanyName), QStringLiteral("Harbor Logistics"));
    EXPECT_EQ(Text(zoe, VBNodeKey::Dept), QStringLiteral("Freight"));
    EXPECT_EQ(Text(zoe, VBNodeKey::Email), QStringLiteral("zoe@harbor.example"));
    // The empty second address line is left out.
    EXPECT_TRUE(Text(zoe, VBNodeKey::MailingAddress)
                    .startsWith(QStringLiteral("12 Quay Street\r\nUnit 4\r\nPortsmouth")))
        << Text(zoe, VBNodeKey::MailingAddress).toStdString();
}

// The whole tree of the fixture, with the engine's summaries and amounts, as a golden file
// checked by hand against the fixture's tables; the fixture folder stands as "<act>/".
TEST_F(ActSourceTest, FixtureTreeMatchesItsGoldenFile)
{
    SetFiles({WorkFile()});
    ASSERT_TRUE(Load());
    const QString dump = DumpTree(Root()).replace(ActFixture(QString()), QStringLiteral("<act>/"));
    EXPECT_TRUE(MatchesGolden(dump, QStringLiteral("act/work.tree")));
}

TEST_F(ActSourceTest, SharedDatabaseAsksUntilTheLogonIsValid)
{
    ScriptedLogon logon;
    logon.answers = {{"dana", "wrong"}, {"omar", "s3cret"}, {"Dana", "s3cret"}};
    ScriptedMsgBox boxes;
    const QString file = ActFixture(QStringLiteral("work/team.dbf"));
    SetFiles({file});
    ASSERT_TRUE(Load());
    ASSERT_EQ(boxes.shown.size(), 2u);
    for (const auto &box : boxes.shown) {
        EXPECT_EQ(box.Prompt, QStringLiteral("Invalid logon"));
        EXPECT_EQ(box.Style, vbOKOnly);
    }
    // Every showing opens empty and names the file that asks, and no form keeps the password
    // once it was read.
    EXPECT_EQ(logon.shownWith, QStringList(3, QStringLiteral("/")));
    EXPECT_EQ(logon.databases, QStringList(3, file));
    EXPECT_EQ(logon.passwordAtUnload, QStringList(3, QString()));
    EXPECT_EQ(Folders(FileNode(file)), QStringList({"Calls", "Meetings", "Tasks", "Contacts"}));
    EXPECT_TRUE(heard.errors.isEmpty());
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join("\n").toStdString();
}

// Cancel at the logon is the user's choice: the load ends there, cancelled, with no notice and
// no tree, also where the database counts the file open before any user is checked. Without a
// logon form nobody can log on: the file is skipped with a notice and the next one loads.
TEST_F(ActSourceTest, CancelAtTheLogonEndsTheLoadWithoutANotice)
{
    const QString team = ActFixture(QStringLiteral("work/team.dbf"));
    ScriptedLogon logon;
    logon.answers = {{"dana", "s3cret", true}};
    SetFiles({team, WorkFile()});
    EXPECT_FALSE(Load());
    EXPECT_TRUE(load->State().IsLoadCanceled);
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join("\n").toStdString();
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join("\n").toStdString();
    EXPECT_EQ(logon.shownWith.size(), 1);
    EXPECT_EQ(FileNode(team), nullptr);
    EXPECT_EQ(FileNode(WorkFile()), nullptr);
}

TEST_F(ActSourceTest, NoLogonFormSkipsTheSharedFile)
{
    const QString team = ActFixture(QStringLiteral("work/team.dbf"));
    SetFiles({team, WorkFile()});
    EXPECT_TRUE(Load());
    EXPECT_TRUE(heard.errors.isEmpty());
    EXPECT_EQ(heard.noticeTexts, QStringList({"Error opening file '" + team + "'"}));
    EXPECT_EQ(Folders(FileNode(team)), QStringList());
    EXPECT_EQ(Folders(FileNode(WorkFile())).size(), 4);
}

// A component that counts a shared database open before any user is validated.
class OpenBeforeLogon : public VBActDatabase
{
public:
    bool IsOpen() const override { return m_isRead; }
    void Open(const QString &fileName) override
    {
        VBActDatabase::Open(fileName);
        m_isRead = true;
    }
    void Close() override
    {
        VBActDatabase::Close();
        m_isRead = false;
    }

private:
    bool m_isRead = false;
};

TEST_F(ActSourceTest, CancelEndsTheLoadEvenWhenTheDatabaseCountsTheFileOpen)
{
    VBComponents::Register(QStringLiteral("ACTOLE.DATABASE"),
                           [] { return std::make_shared<OpenBeforeLogon>(); });
    ScriptedLogon logon;
    logon.answers = {{"", "", true}};
    const QString team = ActFixture(QStringLiteral("work/team.dbf"));
    SetFiles({team});
    EXPECT_FALSE(Load());
    EXPECT_TRUE(load->State().IsLoadCanceled);
    EXPECT_TRUE(heard.errors.isEmpty());
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join("\n").toStdString();
    EXPECT_EQ(FileNode(team), nullptr);
}

// A cancelled logon ends only its own load: a later load goes on past a file it cannot open.
TEST_F(ActSourceTest, MissingOrDamagedFileIsReportedOnceByNameAndTheNextLoads)
{
    const struct
    {
        const char *name;
        QString file;
        QString error;
        bool isAfterACancelledLogon = false;
    } cases[] = {
        {"missing", ActFixture(QStringLiteral("work/missing.dbf")),
         QStringLiteral("work/missing.dbf' cannot be read")},
        {"damaged", ActFixture(QStringLiteral("damaged/memo-past-end.dbf")),
         QStringLiteral("damaged/memo-past-end.dbt' is damaged: a memo block pointer")},
        {"missing, after a load whose logon was cancelled",
         ActFixture(QStringLiteral("work/missing.dbf")),
         QStringLiteral("work/missing.dbf' cannot be read"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.isAfterACancelledLogon) {
            ScriptedLogon logon;
            logon.answers = {{"dana", "s3cret", true}};
            SetFiles({ActFixture(QStringLiteral("work/team.dbf"))});
            ASSERT_FALSE(Load());
            ASSERT_TRUE(load->State().IsLoadCanceled);
        }
        heard.Clear();
        SetFiles({c.file, WorkFile()});
        EXPECT_TRUE(Load());
        EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join('\n').toStdString();
        ASSERT_EQ(heard.noticeTexts.size(), 1) << heard.noticeTexts.join('\n').toStdString();
        EXPECT_TRUE(heard.noticeTexts[0].contains(c.error)) << heard.noticeTexts[0].toStdString();
        EXPECT_EQ(Captions(Root()).first(2),
                  QStringList({QFileInfo(c.file).fileName(), QStringLiteral("work.dbf")}));
        EXPECT_EQ(Folders(FileNode(c.file)), QStringList());
        EXPECT_EQ(Folders(FileNode(WorkFile())).size(), 4);
    }
}

TEST_F(ActSourceTest, StopWhileContactsAreReadEndsBeforeTheActivities)
{
    SetFiles({WorkFile()});
    heard.onStatus = [&](const QString &status) {
        if (status == QStringLiteral("Loading Contacts..."))
            load->State().IsLoadCanceled = true;
    };
    EXPECT_FALSE(Load());
    EXPECT_TRUE(heard.statuses.contains(QStringLiteral("Loading Contacts...")));
    EXPECT_FALSE(heard.statuses.contains(QStringLiteral("Loading Activities...")));
    EXPECT_FALSE(heard.statuses.contains(QStringLiteral("Loading Calls")));
}

TEST_F(ActSourceTest, FileWithNothingInTheWindowGivesAnEmptyFileNode)
{
    SetWindow(VBDate::FromParts(1990, 1, 1), VBDate::FromParts(1990, 12, 31));
    SetFiles({WorkFile()});
    ASSERT_TRUE(Load());
    EXPECT_EQ(Folders(FileNode(WorkFile())), QStringList());
    EXPECT_TRUE(heard.errors.isEmpty());
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join("\n").toStdString();
}

TEST_F(ActSourceTest, RelationsOnlyLoadAddsNoNodeButMeetsTheNames)
{
    SetFiles({WorkFile()});
    ASSERT_TRUE(Load());
    const int nodesBefore = int(Root()->Children().size());
    ASSERT_TRUE(Load(true));
    EXPECT_EQ(int(Root()->Children().size()), nodesBefore);
    EXPECT_GT(load->State().CollCategories->Count(), 0);
}

TEST_F(ActSourceTest, ASecondLoadMakesOnlyTheFilesDatabases)
{
    SetFiles({WorkFile(), ActFixture(QStringLiteral("work/work.dbf"))});
    const QString creating = QStringLiteral("Creating Act! Database Object...");
    ASSERT_TRUE(Load());
    EXPECT_EQ(heard.statuses.count(creating), 3); // set-up, then one per file
    heard.Clear();
    ASSERT_TRUE(Load());
    EXPECT_EQ(heard.statuses.count(creating), 2);
}

TEST_F(ActSourceTest, NoDatabaseComponentIsReportedOnce)
{
    VBComponents::Unregister(QStringLiteral("ACTOLE.DATABASE"));
    SetFiles({WorkFile()});
    EXPECT_FALSE(Load());
    EXPECT_EQ(heard.errorTexts.size(), 2);
    EXPECT_TRUE(heard.errorTexts.last().startsWith(
        QStringLiteral("Error initializing Symantec Act!. Verify 1) Act! is installed")));
}

TEST_F(ActSourceTest, DemoDatabaseLoads)
{
    SetWindow(VBDate::FromParts(2026, 9, 1), VBDate::FromParts(2026, 12, 31));
    const QString demo = VBActDemoDatabase();
    SetFiles({demo});
    ASSERT_TRUE(Load());
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join('\n').toStdString();
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join('\n').toStdString();
    EXPECT_EQ(Folders(FileNode(demo)), QStringList({"Calls", "Meetings", "Tasks", "Contacts"}));
}

// Whatever week the first Load reads, the demo has billable work in it: the weekly call of
// Tuesdays before September 2026 and from 22 December 2026 on, the autumn's activities between.
TEST_F(ActSourceTest, DemoDatabaseHasBillableWorkEveryWeek)
{
    const QString demo = VBActDemoDatabase();
    SetFiles({demo});
    for (const QDate from :
         {QDate(2003, 6, 11), QDate(2026, 8, 26), QDate(2026, 12, 19), QDate(2041, 7, 4)}) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString());
        SetWindow(VBDate::FromDate(from), VBDate::FromDate(from.addDays(7)));
        ASSERT_TRUE(Load());
        EXPECT_GT(CountBillable(Root()), 0);
    }
}

// Two activities sharing an ID: the links reach the first, which alone gets the group's and the
// contact's names; the other activity's names come through its own ID.
TEST_F(ActSourceTest, RepeatedActivityIdGivesItsNamesToTheFirstOnly)
{
    const QString file = dir.filePath(QStringLiteral("dup.dbf"));
    ASSERT_TRUE(WriteDbf(file, {{"ID", 'C', 10}, {"CONTACT", 'C', 20}},
                         {{"C1", "Ann Lee"}, {"C2", "Bo Kim"}}));
    ASSERT_TRUE(WriteDbf(dir.filePath(QStringLiteral("dup_act.dbf")),
                         {{"ID", 'C', 10},
                          {"TYPE", 'N', 1},
                          {"DATE", 'D', 8},
                          {"TIME", 'C', 5},
                          {"REGARDING", 'C', 30}},
                         {{"A1", "0", "20040302", "09:00", "First A1"},
                          {"A1", "0", "20040303", "09:00", "Second A1"},
                          {"A2", "0", "20040304", "09:00", "Other"}}));
    ASSERT_TRUE(WriteDbf(dir.filePath(QStringLiteral("dup_grp.dbf")),
                         {{"ID", 'C', 10}, {"NAME", 'C', 20}}, {{"G1", "Team"}}));
    ASSERT_TRUE(WriteDbf(dir.filePath(QStringLiteral("dup_lnk.dbf")),
                         {{"GROUPID", 'C', 10}, {"CONTACTID", 'C', 10}, {"ACTID", 'C', 10}},
                         {{"G1", "", "A1"}, {"", "C1", "A1"}, {"", "C2", "A2"}, {"G1", "C2", ""}}));
    SetFiles({file});
    ASSERT_TRUE(Load());
    const CVBPropsRef fileNode = FileNode(file);
    ASSERT_TRUE(fileNode);
    const CVBPropsRef calls = Child(fileNode, QStringLiteral("Calls"));
    ASSERT_TRUE(calls);
    EXPECT_EQ(Values(calls, VBNodeKey::Subject), QStringList({"First A1", "Second A1", "Other"}));
    EXPECT_EQ(Values(calls, VBNodeKey::Contacts), QStringList({"Ann Lee", "", "Bo Kim"}));
    EXPECT_EQ(Values(calls, VBNodeKey::Categories), QStringList({"Team", "", ""}));
    const CVBPropsRef contacts = Child(fileNode, QStringLiteral("Contacts"));
    ASSERT_TRUE(contacts);
    EXPECT_EQ(Values(contacts, VBNodeKey::Categories), QStringList({"", "Team"}));
}

} // namespace
