#include "OLSourceFixture.h"
#include "TestData.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stores made on the fly in the layouts users keep on disk.
class OLStoreLayoutTest : public OLMadeStoreTest
{
protected:
    void Link(const QString &target, const QString &relativePath)
    {
        ASSERT_TRUE(QFile::link(target, store + u'/' + relativePath)) << relativePath.toStdString();
    }

    static QByteArray Event(const char *uid, const char *summary, const char *start)
    {
        return QStringLiteral("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Quorvel//Test//EN\n"
                              "BEGIN:VEVENT\nUID:%1\nSUMMARY:%2\nCATEGORIES:Work\nDTSTART:%3\n"
                              "DURATION:PT1H\nEND:VEVENT\nEND:VCALENDAR\n")
            .arg(QString::fromLatin1(uid), QString::fromLatin1(summary), QString::fromLatin1(start))
            .toUtf8();
    }

    QStringList Subjects() const { return Values(All(Root(), "OLBillItem"), "OLSubject"); }
};

// A link to a parent folder (a loop), to a sibling and out of the root: each entry is loaded
// once, the load ends, and each link left out is told once although both passes walk it.
TEST_F(OLStoreLayoutTest, LinkedFoldersLoadEachEntryOnce)
{
    QTemporaryDir outside;
    Write("Work/Calendar/a.ics", Event("a", "Inside", "20260910T090000"));
    ASSERT_TRUE(QDir().mkpath(outside.filePath("Cal")));
    QFile::copy(store + "/Work/Calendar/a.ics", outside.filePath("Cal/o.ics"));
    Link(store + "/Work", "Work/Calendar/Up");
    Link(store + "/Work/Calendar", "Work/Again");
    Link(outside.filePath("Cal"), "Work/Out");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Subjects(), QStringList{"Inside"});
    EXPECT_EQ(Captions(At(Root(), {"Work"})), (QStringList{"Calendar", "Summary"}));
    EXPECT_EQ(heard.errors, QStringList());
    ASSERT_EQ(heard.noticeTexts.size(), 3) << heard.noticeTexts.join("\n").toStdString();
    EXPECT_TRUE(
        heard.noticeTexts[0].startsWith("Work/Again is a link to the folder Work/Calendar"));
    EXPECT_TRUE(
        heard.noticeTexts[1].startsWith("Work/Out is a link to a folder outside the store"));
    EXPECT_TRUE(heard.noticeTexts[2].startsWith("Work/Calendar/Up is a link to the folder Work,"));

    // A relations-only load walks the same way.
    heard.Clear();
    ASSERT_TRUE(Load(true, true));
    EXPECT_EQ(heard.noticeTexts.size(), 3);
}

// A file that several names reach is billed once, under the first name the load meets:
// within a folder the first by name, across folders the one of the folder walked first (Archive
// before Calendar). Hard links and links count alike; each other name is told once a load,
// although both passes walk its folder, also where it is a folder's only file.
TEST_F(OLStoreLayoutTest, AFileIsBilledOnceWhateverNamesReachIt)
{
    Write("Work/Calendar/a.ics", Event("a", "Alpha", "20260910T090000"));
    Write("Work/Calendar/d.ics", Event("d", "Delta", "20260911T090000"));
    Write("Work/Contacts/people.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann Lee\nEND:VCARD\n");
    const QString at = store + QStringLiteral("/Work/");
    ASSERT_EQ(::link(QFile::encodeName(at + "Calendar/a.ics").constData(),
                     QFile::encodeName(at + "Calendar/b.ics").constData()),
              0);
    Link(at + "Calendar/a.ics", "Work/Calendar/c.ics");
    ASSERT_TRUE(QDir().mkpath(at + "Archive"));
    ASSERT_EQ(::link(QFile::encodeName(at + "Calendar/d.ics").constData(),
                     QFile::encodeName(at + "Archive/x.ics").constData()),
              0);
    ASSERT_TRUE(QDir().mkpath(at + "Later"));
    Link(QStringLiteral("../Calendar/a.ics"), "Work/Later/z.ics");
    ASSERT_EQ(::link(QFile::encodeName(at + "Contacts/people.vcf").constData(),
                     QFile::encodeName(at + "Contacts/shared.vcf").constData()),
              0);
    const auto other = [](const char *name, const char *first) {
        return QStringLiteral("Work/%1 is another name of Work/%2 and was not read again")
            .arg(QLatin1String(name), QLatin1String(first));
    };
    // The contact pass is no part of a relations-only load.
    const QStringList toldOfEntries = {
        other("Calendar/b.ics", "Calendar/a.ics"), other("Calendar/c.ics", "Calendar/a.ics"),
        other("Calendar/d.ics", "Archive/x.ics"), other("Later/z.ics", "Calendar/a.ics")};
    QStringList told =
        toldOfEntries + QStringList{other("Contacts/shared.vcf", "Contacts/people.vcf")};
    told.sort();
    for (const bool isRelationsOnly : {false, true}) {
        SCOPED_TRACE(isRelationsOnly ? "relations only" : "whole load");
        heard.Clear();
        ASSERT_TRUE(Load(true, isRelationsOnly));
        if (!isRelationsOnly) {
            QStringList subjects = Subjects();
            subjects.sort();
            EXPECT_EQ(subjects, (QStringList{"Alpha", "Delta"}));
            const CVBPropsRef archive = At(Root(), {"Work", "Archive"});
            ASSERT_TRUE(archive);
            EXPECT_EQ(Values(All(archive, "OLBillItem"), "OLSubject"), QStringList{"Delta"});
        }
        EXPECT_EQ(heard.errors, QStringList());
        QStringList notices = heard.noticeTexts;
        notices.sort();
        EXPECT_EQ(notices, isRelationsOnly ? toldOfEntries : told);
    }
}

// A store whose files are all empty, as a failed synchronisation leaves one, loads nothing and
// says why: each empty file a load reads is named as other unreadable files are, and a store
// with no entry is told once a load. A store folder with nothing in it is named by its folder.
TEST_F(OLStoreLayoutTest, AStoreThatHoldsNothingSaysSo)
{
    Write("Team Folders/Calendar/team.ics", "");
    Write("Team Folders/Contacts/team.vcf", "");
    const auto empty = [](const char *name) {
        return QStringLiteral("Team Folders/%1 could not be read and was left out: it is empty")
            .arg(QLatin1String(name));
    };
    const QString nothing = "The calendar store \"" + store +
                            "\" holds no entries: none of its folders has an .ics or .vcf file "
                            "with an entry in it";
    for (const bool isRelationsOnly : {false, true}) {
        SCOPED_TRACE(isRelationsOnly ? "relations only" : "whole load");
        heard.Clear();
        ASSERT_TRUE(Load(true, isRelationsOnly));
        EXPECT_TRUE(Root()->Children().empty());
        EXPECT_EQ(Root()->Caption(), "Team Folders");
        EXPECT_EQ(heard.errors, QStringList());
        // The contact pass is no part of a relations-only load.
        EXPECT_EQ(heard.noticeTexts, isRelationsOnly
                                         ? (QStringList{empty("Calendar/team.ics"), nothing})
                                         : (QStringList{empty("Calendar/team.ics"),
                                                        empty("Contacts/team.vcf"), nothing}));
    }

    // Entries elsewhere: the contact pass reads the contacts and names the empty address book;
    // the store holds something.
    Write("Work/Calendar/a.ics", Event("a", "Inside", "20260910T090000"));
    heard.Clear();
    ASSERT_TRUE(Load());
    EXPECT_EQ(Subjects(), QStringList{"Inside"});
    EXPECT_EQ(heard.noticeTexts,
              (QStringList{empty("Calendar/team.ics"), empty("Contacts/team.vcf")}));
    // Entries outside the load's dates leave the tree empty, yet the store holds them.
    Write("Work/Calendar/a.ics", Event("a", "Later", "20270910T090000"));
    heard.Clear();
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Root()->Children().empty());
    EXPECT_EQ(heard.noticeTexts,
              (QStringList{empty("Calendar/team.ics"), empty("Contacts/team.vcf")}));

    ASSERT_TRUE(QDir(store).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(store));
    // The user's name is found when the reader is set up.
    StartEngine();
    heard.Clear();
    ASSERT_TRUE(Load());
    EXPECT_EQ(Root()->Caption(), "store");
    EXPECT_EQ(heard.errors, QStringList());
    EXPECT_EQ(heard.noticeTexts, QStringList{nothing});
}

// An address book whose only file is empty or damaged is told as an empty calendar is, though
// the load met no contact or category to relate its contacts to: in a store that holds nothing
// else, beside entries without either, and beside entries out of the load's dates. A load of
// relations only reads no contacts.
TEST_F(OLStoreLayoutTest, AnAddressBookOfNothingButAnUnreadableFileSaysSo)
{
    Write("Team Folders/Contacts/team.vcf", "");
    const QString empty = QStringLiteral(
        "Team Folders/Contacts/team.vcf could not be read and was left out: it is empty");
    const QString nothing = "The calendar store \"" + store +
                            "\" holds no entries: none of its folders has an .ics or .vcf file "
                            "with an entry in it";
    ASSERT_TRUE(Load());
    EXPECT_EQ(heard.errors, QStringList());
    EXPECT_EQ(heard.noticeTexts, (QStringList{empty, nothing}));
    heard.Clear();
    ASSERT_TRUE(Load(true, true));
    EXPECT_EQ(heard.noticeTexts, QStringList{nothing});

    QByteArray alone = Event("a", "Alone", "20260910T090000");
    alone.replace("CATEGORIES:Work\n", "");
    for (const QByteArray &entry : {alone, Event("b", "Later", "20270910T090000")}) {
        SCOPED_TRACE(entry.toStdString());
        Write("Work/Calendar/a.ics", entry);
        heard.Clear();
        ASSERT_TRUE(Load());
        EXPECT_EQ(heard.errors, QStringList());
        EXPECT_EQ(heard.noticeTexts, QStringList{empty});
    }

    Write("Team Folders/Contacts/team.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann");
    heard.Clear();
    ASSERT_TRUE(Load());
    ASSERT_EQ(heard.noticeTexts.size(), 1) << heard.noticeTexts.join('\n').toStdString();
    EXPECT_EQ(heard.noticeTexts[0].toStdString(),
              "Team Folders/Contacts/team.vcf: line 3: card has no END:VCARD");
}

// Entry files that are pipes or links to devices are left out unopened (a pipe would hold the
// load until something wrote to it; a device lies outside the store) and each is told once a
// load, although both passes walk their folders.
TEST_F(OLStoreLayoutTest, PipesAndDevicesAreToldOnceALoad)
{
    Write("Work/Calendar/a.ics", Event("a", "Inside", "20260910T090000"));
    Write("Work/Contacts/people.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann Lee\nEND:VCARD\n");
    const QStringList odd = {"Work/Calendar/pipe.ics", "Work/Contacts/pipe.vcf",
                             "Work/Calendar/zero.ics"};
    for (const QString &pipe : odd.first(2))
        ASSERT_EQ(mkfifo(QFile::encodeName(store + u'/' + pipe).constData(), 0600), 0);
    Link(QStringLiteral("/dev/zero"), odd[2]);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Subjects(), QStringList{"Inside"});
    EXPECT_EQ(heard.errors, QStringList());
    QStringList told;
    for (const QString &notice : heard.noticeTexts) {
        for (const QString &name : odd) {
            if ((notice.startsWith(name +
                                   QStringLiteral(" could not be read and was left out: ")) &&
                 notice.endsWith(QStringLiteral("it is not a regular file"))) ||
                notice == name + QStringLiteral(" is a link to a file outside the store "
                                                "(/dev/zero) and was not read"))
                told << name;
        }
    }
    told.sort();
    QStringList expected = odd;
    expected.sort();
    EXPECT_EQ(told, expected) << heard.noticeTexts.join("\n").toStdString();
    EXPECT_EQ(heard.noticeTexts.size(), odd.size()) << heard.noticeTexts.join("\n").toStdString();
}

// A link to an entry file outside the store is left out and told once a load, as a link to a
// folder outside it is; what it links to stays unread.
TEST_F(OLStoreLayoutTest, LinkedFilesOutsideTheStoreAreToldOnceALoad)
{
    QTemporaryDir outside;
    Write("Work/Calendar/a.ics", Event("a", "Inside", "20260910T090000"));
    QFile out(outside.filePath("o.ics"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(Event("o", "Outside", "20260911T090000"));
    out.close();
    Link(outside.filePath("o.ics"), "Work/Calendar/o.ics");
    for (const bool isRecursive : {true, false}) {
        SCOPED_TRACE(isRecursive ? "recursive" : "default folders");
        heard.Clear();
        ASSERT_TRUE(Load(isRecursive));
        EXPECT_EQ(Subjects(), QStringList{"Inside"});
        EXPECT_EQ(heard.noticeTexts,
                  QStringList{"Work/Calendar/o.ics is a link to a file outside the store (" +
                              QFileInfo(outside.filePath("o.ics")).canonicalFilePath() +
                              ") and was not read"});
    }
}

// A folder the user may not read is told once a load, whether the walk meets it or store.ini
// names it, and not taken for an empty one; the other folders load. Root reads any folder: the
// test runs once more as another user.
TEST_F(OLStoreLayoutTest, AFolderTheUserMayNotReadIsToldOnceALoad)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any folder";
    Write("Work/Calendar/a.ics", Event("a", "Inside", "20260910T090000"));
    Write("Work/Locked/l.ics", Event("l", "Locked", "20260911T090000"));
    Write("Work/Locked/Below/b.ics", Event("b", "Below", "20260912T090000"));
    const QString locked = store + QStringLiteral("/Work/Locked");
    ASSERT_TRUE(QFile::setPermissions(locked, {}));
    const QString told = QStringLiteral("The folder Work/Locked could not be read: Permission "
                                        "denied; its entries and folders were left out");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Subjects(), QStringList{"Inside"});
    EXPECT_EQ(heard.errorTexts, QStringList());
    EXPECT_EQ(heard.noticeTexts, QStringList{told});

    heard.Clear();
    Write("store.ini", "[Store]\nCalendar=Work/Locked\n");
    ASSERT_TRUE(Load(false));
    EXPECT_EQ(Subjects(), QStringList());
    EXPECT_EQ(heard.noticeTexts, QStringList{told});
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Without recursion the default folders come from store.ini: one it names outside the root or
// under a hidden folder is refused with a message, and a default folder the store simply lacks
// stays silent.
TEST_F(OLStoreLayoutTest, RefusedStoreIniFoldersAreReported)
{
    Write("Work/Calendar/a.ics", Event("a", "Inside", "20260910T090000"));
    Write(".hidden/Cal/h.ics", Event("h", "Hidden", "20260911T090000"));
    Write("store.ini", "[Store]\nCalendar=Work/Calendar\nJournal=.hidden/Cal\nTasks=../Tasks\n");
    ASSERT_TRUE(Load(false));
    EXPECT_EQ(Subjects(), QStringList{"Inside"});
    EXPECT_EQ(heard.errors, (QStringList{"GetDefaultFolder", "GetDefaultFolder"}));
    ASSERT_EQ(heard.errorTexts.size(), 2);
    EXPECT_TRUE(heard.errorTexts[0].contains("\".hidden/Cal\" that store.ini names"));
    EXPECT_TRUE(heard.errorTexts[1].contains("\"../Tasks\" that store.ini names"));
}

// The layout vdirsyncer writes and khal reads: one folder per collection with opaque names,
// one file per item, the collection's name in "displayname". The fixture holds a calendar tree
// and a contacts tree as vdirsyncer keeps them side by side; the store may be either the folder
// holding both or a calendar tree alone.
TEST_F(OLStoreLayoutTest, VdirTreesLoadWithTheirDisplayNames)
{
    const QString vdir = TestDataDir() + QStringLiteral("/vdir");
    qputenv("QUORVEL_STORE", vdir.toUtf8());
    ASSERT_TRUE(Load());
    EXPECT_EQ(heard.errorTexts, QStringList());
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join("\n").toStdString();
    EXPECT_EQ(Root()->Caption(), "calendars");
    // The collection with both events and to-dos gives its appointments, then its tasks.
    const CVBPropsRef work = At(Root(), {"calendars", "Client work"});
    ASSERT_TRUE(work);
    EXPECT_EQ(Values(work->Children(), "OLSubject"),
              (QStringList{"Weekly check-in", "Weekly check-in", "Harbor workshop",
                           "Weekly check-in", "Send the workshop notes"}));
    // 14:00-14:30 and 09:00-10:30 Berlin time; the completed to-do has no work recorded.
    EXPECT_EQ(Values(work->Children(), "Hours"), (QStringList{"0.5", "0.5", "1.5", "0.5", "0"}));
    EXPECT_EQ(Values(work->Children(), "OLFolder"),
              QStringList(5, QStringLiteral("calendars\\Client work")));
    // A collection without a displayname keeps its folder's name.
    ASSERT_TRUE(At(Root(), {"calendars", "personal"}));
    EXPECT_EQ(Values(At(Root(), {"calendars", "personal"})->Children(), "OLSubject"),
              QStringList{"Dentist"});
    // The attendee of the workshop is related; the other contact is not.
    ASSERT_TRUE(At(Root(), {"contacts", "Contacts"}));
    EXPECT_EQ(Values(At(Root(), {"contacts", "Contacts"})->Children(), "OLFullName"),
              QStringList{"Ann Lee"});

    // The calendar tree alone: each collection is a store of its own, the first one names the
    // user, and its display name excludes it.
    heard.Clear();
    qputenv("QUORVEL_STORE", (vdir + QStringLiteral("/calendars")).toUtf8());
    StartEngine();
    SetSetting("OLExcludedFolders", VBVariant(QStringLiteral("Client work")));
    ASSERT_TRUE(Load());
    EXPECT_EQ(heard.errorTexts, QStringList());
    EXPECT_TRUE(heard.notices.isEmpty()) << heard.noticeTexts.join("\n").toStdString();
    EXPECT_EQ(Root()->Caption(), "Client work");
    EXPECT_EQ(Subjects(), QStringList{"Dentist"});
}

} // namespace
