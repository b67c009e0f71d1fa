// The Notes reader over the fixture data folder: the database list, the tree a load builds, the
// keys of bill items and contacts, the user's settings around a load, and damaged files.

#include "CVBNotesData.h"
#include "OLSourceFixture.h"
#include "TestData.h"

#include <QDir>

namespace {

QString FixtureNotesPath()
{
    return TestDataDir() + QStringLiteral("/notes");
}

} // namespace

class NotesSourceTest : public OLSourceTest
{
protected:
    void SetUp() override
    {
        OLSourceTest::SetUp();
        qputenv("QUORVEL_NOTES_DATA", FixtureNotesPath().toUtf8());
        SetSetting("OLDataSrc", VBVariant(qint32(4)));
        SetFiles(QStringLiteral("calendar.nsf,names.nsf"));
    }
    void TearDown() override
    {
        qunsetenv("QUORVEL_NOTES_DATA");
        OLSourceTest::TearDown();
    }

    void SetFiles(const QString &files) { SetSetting("OLDataSrcFile", VBVariant(files)); }

    CVBPropsRef Type(const char *file, const char *type) const
    {
        return At(Root(), {QString::fromLatin1(file), QString::fromLatin1(type)});
    }
};

TEST_F(NotesSourceTest, TheDataFolderListsItsDatabases)
{
    CVBNotesData reader;
    const VBCollectionRef files = reader.GetDBFiles();
    ASSERT_TRUE(files);
    QStringList paths;
    for (const VBVariant &file : *files)
        paths << file.ToString();
    // Whole paths, as the file dialog names them.
    const QString folder = QDir::cleanPath(FixtureNotesPath());
    EXPECT_EQ(paths, QStringList({folder + QStringLiteral("/calendar.nsf"),
                                  folder + QStringLiteral("/names.nsf")}));
    // Listing leaves the kind unset, so that the engine makes a new reader for a load.
    EXPECT_EQ(reader.Tag(), QString());
}

TEST_F(NotesSourceTest, ALoadGivesAppointmentsTasksAndPeoplePerDatabase)
{
    ASSERT_TRUE(Load());
    // The summaries are the engine's.
    EXPECT_EQ(Captions(Root()), QStringList({"calendar.nsf", "names.nsf", "Summary"}));
    EXPECT_EQ(Captions(At(Root(), {QStringLiteral("calendar.nsf")})),
              QStringList({"Appointment", "Task", "Summary"}));
    EXPECT_EQ(Captions(At(Root(), {QStringLiteral("names.nsf")})),
              QStringList({QStringLiteral("Person")}));

    // Worked out by hand from the fixture: the repeat on 6 October and the October meeting lie
    // outside September; the document whose form reads "appointment" is not an appointment.
    const CVBPropsRef appointments = Type("calendar.nsf", "Appointment");
    ASSERT_TRUE(appointments);
    EXPECT_EQ(Column(appointments, "OLSubject"),
              QStringList({"Kickoff with Brightline", "Weekly review", "Weekly review",
                           "Workshop day", "Sofia's birthday", "Ends before it starts"}));
    EXPECT_EQ(Column(appointments, "OLDateStart"),
              QStringList({"2026-09-15 09:00", "2026-09-08 14:00", "2026-09-22 14:00",
                           "2026-09-18 00:00", "2026-09-20 00:00", "2026-09-25 16:00"}));
    // An all-day event counts the hours of a day, an anniversary none, a repeat its own length
    // on its day, an end before the start none.
    EXPECT_EQ(Column(appointments, "Hours"), QStringList({"2.5", "1.5", "1.5", "8", "", ""}));
    EXPECT_EQ(Column(appointments, "OLItemType"), QStringList({"0", "3", "3", "2", "1", "0"}));

    const CVBPropsRef kickoff = appointments->Children().front();
    // Every value of a list item, not only its first.
    EXPECT_EQ(Text(kickoff, "OLCategories"), QStringLiteral("Brightline,Meetings"));
    EXPECT_EQ(Text(kickoff, "OLContacts"), QStringLiteral("Dana Whitfield,Sofia Marquez,Tom Reed"));
    EXPECT_EQ(Text(kickoff, "OLFolder"), QStringLiteral("calendar.nsf"));
    EXPECT_EQ(Text(kickoff, "OLNotes"), QStringLiteral("Mileage=42 km; Hours=9"));
    // An appointment's mileage comes from its notes, its hours never do.
    EXPECT_EQ(Text(kickoff, "OLMileage"), QStringLiteral("42"));

    // The tasks of September by their start date (the date type of the settings is
    // "completed", which a Notes task does not have); a repeating task is due on each date.
    const CVBPropsRef tasks = Type("calendar.nsf", "Task");
    ASSERT_TRUE(tasks);
    EXPECT_EQ(Column(tasks, "OLSubject"),
              QStringList({"Draft proposal", "Status report", "Status report"}));
    EXPECT_EQ(Column(tasks, "OLDateStart"),
              QStringList({"2026-09-10 00:00", "2026-09-14 00:00", "2026-09-28 00:00"}));
    EXPECT_EQ(Column(tasks, "OLDateDue"),
              QStringList({"2026-09-12 00:00", "2026-09-14 00:00", "2026-09-28 00:00"}));
    EXPECT_EQ(Column(tasks, "Hours"), QStringList({"2.5", "", ""}));
    EXPECT_EQ(Column(tasks, "OLMileage"), QStringList({"10", "", ""}));
    EXPECT_EQ(Column(tasks, "OLPriority"), QStringList({"1", "", ""}));

    // Only the people the entries name; the group document is no person.
    const CVBPropsRef people = Type("names.nsf", "Person");
    ASSERT_TRUE(people);
    EXPECT_EQ(Captions(people), QStringList({"Sofia Marquez", "Tom Reed"}));
    const CVBPropsRef sofia = people->Children().front();
    EXPECT_EQ(Text(sofia, "OLCompanyName"), QStringLiteral("Brightline Retail"));
    EXPECT_EQ(Text(sofia, "OLEmail"), QStringLiteral("sofia@brightline.example"));
    EXPECT_EQ(Text(sofia, "OLFolder"), QStringLiteral("names.nsf"));
}

TEST_F(NotesSourceTest, EachDatabaseIsParsedOnceALoad)
{
    ASSERT_TRUE(Load());
    // Both passes read each database; its file is opened and parsed for the first only.
    EXPECT_EQ(heard.statuses.filter(QStringLiteral("Opening Database")),
              QStringList({"Opening Database calendar.nsf...", "Opening Database names.nsf..."}));
}

TEST_F(NotesSourceTest, TheTaskDateTypeStandsInForOneLoadOnly)
{
    struct Case
    {
        qint32 dateType;
        QStringList tasks;
    };
    // "Send invoice" has a due date only; a completed date Notes tasks do not have.
    const Case cases[] = {
        {2, {"Draft proposal", "Status report", "Status report"}},
        {1, {"Draft proposal", "Status report", "Status report"}},
        {3, {"Draft proposal", "Send invoice", "Status report", "Status report"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dateType);
        SetSetting("OLTaskLoadDateType", VBVariant(c.dateType));
        ASSERT_TRUE(Load());
        EXPECT_EQ(Column(Type("calendar.nsf", "Task"), "OLSubject"), c.tasks);
        EXPECT_EQ(Setting("OLTaskLoadDateType").ToLong(), c.dateType);
    }
}

TEST_F(NotesSourceTest, ALoadThatIsNotRecursiveAddsTheAddressBookOnce)
{
    struct Case
    {
        const char *files;
        QStringList captions;
    };
    const Case cases[] = {
        {"calendar.nsf", {"calendar.nsf", "names.nsf", "Summary"}},
        {"names.nsf", {"names.nsf"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.files);
        SetFiles(QString::fromLatin1(c.files));
        ASSERT_TRUE(Load(false));
        EXPECT_EQ(Captions(Root()), c.captions);
    }
}

TEST_F(NotesSourceTest, ARelationsOnlyLoadBuildsNoNodesButMeetsTheNames)
{
    ASSERT_TRUE(Load(true, true));
    EXPECT_TRUE(All(Root(), QStringLiteral("OLBillItem")).empty());
    QStringList categories;
    for (const VBVariant &category : *load->State().CollCategories)
        categories << category.ToString();
    EXPECT_TRUE(categories.contains(QStringLiteral("Meetings")))
        << categories.join(u'|').toStdString();
}

TEST_F(NotesSourceTest, DamagedDatabasesKeepWhatReadsAndAreNamedOnce)
{
    QFile fixture(FixtureNotesPath() + QStringLiteral("/calendar.nsf"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray calendar = fixture.readAll();
    qsizetype fourth = -1;
    for (int i = 0; i < 4; ++i)
        fourth = calendar.indexOf("<document", fourth + 1);
    ASSERT_GT(fourth, 0);
    const QStringList allAppointments = {"Kickoff with Brightline", "Weekly review",
                                         "Weekly review",           "Workshop day",
                                         "Sofia's birthday",        "Ends before it starts"};
    const QStringList allTasks = {"Draft proposal", "Status report", "Status report"};
    struct Row
    {
        const char *name;
        // The damaged copy of calendar.nsf; none leaves the file out.
        std::optional<QByteArray> data;
        QStringList appointments, tasks, people;
        // The one notice of the load, by its start and its end.
        QString noticeStart, noticeEnd;
    };
    // Worked out by hand from the fixture (see the load of the whole file above).
    const Row rows[] = {
        {"cut inside the fourth document",
         calendar.left(fourth + 40),
         allAppointments.mid(0, 4),
         {},
         {"Sofia Marquez", "Tom Reed"},
         "The Notes database \"calendar.nsf\" cannot be read past line 37: ",
         "; the 3 documents before it are kept"},
        {"a date-time out of form in the second document",
         QByteArray(calendar).replace("20260908T153000,00+02", "2026-09-08"),
         {"Kickoff with Brightline", "Workshop day", "Sofia's birthday", "Ends before it starts"},
         allTasks,
         {"Sofia Marquez", "Tom Reed"},
         "The Notes database \"calendar.nsf\": line 25: \"2026-09-08\" is not a date-time; the "
         "document is left out",
         "the document is left out"},
        {"another kind of file",
         QByteArray("<html><body>Not a database</body></html>"),
         {},
         {},
         {},
         "The Notes database \"calendar.nsf\" cannot be read: line 1: it is no Notes database "
         "export (its first element is <html>)",
         "(its first element is <html>)"},
        {"missing",
         std::nullopt,
         {},
         {},
         {},
         "The Notes database \"calendar.nsf\" cannot be "
         "opened: ",
         "no such file"},
    };
    // One data folder: the reader keeps its session, and the folder with it, between loads.
    const QString folder = dir.filePath(QStringLiteral("notes"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(FixtureNotesPath() + QStringLiteral("/names.nsf"),
                            folder + QStringLiteral("/names.nsf")));
    qputenv("QUORVEL_NOTES_DATA", folder.toUtf8());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QFile file(folder + QStringLiteral("/calendar.nsf"));
        file.remove();
        if (row.data) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*row.data);
            file.close();
        }
        heard.Clear();

        ASSERT_TRUE(Load());
        // The engine adds a summary only when something loaded.
        EXPECT_EQ(Captions(Root()).mid(0, 2), QStringList({"calendar.nsf", "names.nsf"}));
        // A type that gave nothing has no node.
        const auto subjects = [&](const char *type) {
            const CVBPropsRef node = Type("calendar.nsf", type);
            return node ? Column(node, "OLSubject") : QStringList();
        };
        EXPECT_EQ(subjects("Appointment"), row.appointments);
        EXPECT_EQ(subjects("Task"), row.tasks);
        const CVBPropsRef people = Type("names.nsf", "Person");
        EXPECT_EQ(people ? Captions(people) : QStringList(), row.people);
        // Once in the load, though both passes read the file.
        EXPECT_TRUE(heard.errors.isEmpty());
        EXPECT_EQ(heard.notices, QStringList({"OpenDB - File = calendar.nsf"}));
        const QString notice = heard.noticeTexts.value(0);
        EXPECT_TRUE(notice.startsWith(row.noticeStart) && notice.endsWith(row.noticeEnd))
            << notice.toStdString();
    }
}

TEST_F(NotesSourceTest, WithoutADataFolderNothingLoads)
{
    qputenv("QUORVEL_NOTES_DATA", dir.filePath(QStringLiteral("missing")).toUtf8());
    EXPECT_FALSE(Load());
    EXPECT_TRUE(heard.errorTexts.contains(
        QStringLiteral("Error initializing Lotus Notes. Verify Notes installation and setup. "
                       "Nothing was loaded.")))
        << heard.errorTexts.join(u'\n').toStdString();
    EXPECT_TRUE(All(Root(), QStringLiteral("OLBillItem")).empty());
    EXPECT_EQ(CVBNotesData().GetDBFiles(), nullptr);
}

TEST_F(NotesSourceTest, TheDemoFolderLoads)
{
    const QString demo = ShippedDataDir() + QStringLiteral("/notes");
    qputenv("QUORVEL_NOTES_DATA", demo.toUtf8());
    SetSetting("dStart", VBVariant(VBDate::FromParts(2026, 9, 1)));
    SetSetting("dEnd", VBVariant(VBDate::FromParts(2026, 12, 31)));
    CVBNotesData reader;
    const VBCollectionRef files = reader.GetDBFiles();
    ASSERT_TRUE(files);
    ASSERT_EQ(files->Count(), 2);
    // Whole paths, as the file dialog names them.
    EXPECT_EQ(files->Item(VBVariant(qint32(1))).ToString(),
              demo + QStringLiteral("/mail/dana.nsf"));

    // As the options sheet selects the demo: by their paths, whatever the data folder.
    qputenv("QUORVEL_NOTES_DATA", dir.path().toUtf8());
    const QStringList demoFiles = DemoDataFiles(4);
    EXPECT_EQ(demoFiles, QStringList({demo + QStringLiteral("/mail/dana.nsf"),
                                      demo + QStringLiteral("/names.nsf")}));
    SetFiles(demoFiles.join(u','));
    ASSERT_TRUE(Load());
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errorTexts.join(u'\n').toStdString();
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join(u'\n').toStdString();
    const std::vector<CVBPropsRef> databases = Root()->Children();
    ASSERT_GE(databases.size(), 2u);
    // Counted by hand: eight steering meetings and four single appointments (the introduction
    // call carries the exclude word), two tasks; every person is named by an entry.
    EXPECT_EQ(Captions(At(databases[0], {QStringLiteral("Appointment")})).size(), 12);
    EXPECT_EQ(Captions(At(databases[0], {QStringLiteral("Task")})).size(), 2);
    EXPECT_EQ(Captions(At(databases[1], {QStringLiteral("Person")})),
              QStringList(
                  {"Marcus Bell", "Priya Raman", "Sofia Marquez", "Elena Sorensen", "Tom Avery"}));
    // Per cent of the whole load, worked out by hand: two files of three searches each (entries,
    // tasks, people) are six steps of 16.7 per cent, each filled by its documents. The six
    // appointments and two tasks of the mail file, the four searches that find nothing (each
    // only ends its step), then the five persons of the address book, to 100.
    QList<qint16> rising;
    for (const qint16 perCent : heard.perCents)
        if (perCent != 0)
            rising << perCent;
    EXPECT_EQ(rising,
              (QList<qint16>{3, 6, 8, 11, 14, 17, 25, 33, 50, 67, 83, 87, 90, 93, 97, 100}));
    EXPECT_EQ(heard.perCents.last(), 100);
}
