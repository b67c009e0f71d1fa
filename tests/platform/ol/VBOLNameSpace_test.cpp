#include "CVBObj.h"
#include "OLTestSupport.h"
#include "VBComponents.h"
#include "VBOLConstants.h"
#include "VBOLStore.h"

#include <QDateTime>
#include <QDirIterator>
#include <QTemporaryDir>

#include <functional>
#include <unistd.h>

namespace {

using NameSpaceTest = OLStoreTest;

QStringList Names(const VBOLFoldersRef &folders)
{
    QStringList names;
    for (const VBOLFolderRef &f : *folders)
        names << f->Name();
    return names;
}

// Every folder below the namespace, depth first, as "entry id = kind".
QStringList Walk(const VBOLNameSpaceRef &ns)
{
    QStringList out;
    std::function<void(const VBOLFoldersRef &)> walk = [&](const VBOLFoldersRef &folders) {
        for (qint32 i = 1; i <= folders->Count(); ++i) {
            const VBOLFolderRef f = folders->Item(i);
            out << QStringLiteral("%1 = %2").arg(f->EntryID()).arg(f->DefaultItemType());
            walk(f->Folders());
        }
    };
    walk(ns->Folders());
    return out;
}

TEST_F(NameSpaceTest, WalksStoresAndFoldersWithEntryIdsAndKinds)
{
    const VBOLNameSpaceRef ns = Open();
    EXPECT_EQ(ns->Type(), "MAPI");
    EXPECT_EQ(ns->CurrentUser()->Name(), "Robin Test");
    EXPECT_EQ(Names(ns->Folders()), QStringList({"Main", "Second"}));
    // Kinds: from content, from folder.ini (Mixed holds more events than tasks), and from the
    // parent for a folder without entries (Archive); a top folder without entries holds mail.
    EXPECT_EQ(Walk(ns), QStringList({
                            "Main = 0",
                            "Main/Calendar = 1",
                            "Main/Calendar/Clients = 1",
                            "Main/Calendar/Clients/Archive = 1",
                            "Main/Contacts = 2",
                            "Main/Contacts/Suppliers = 2",
                            "Main/Journal = 4",
                            "Main/Mixed = 3",
                            "Main/Tasks = 3",
                            "Second = 0",
                            "Second/Calendar = 1",
                        }));
    EXPECT_THROW(ns->Folders()->Item(3), VBRuntimeError);
    EXPECT_THROW(ns->Folders()->Item(0), VBRuntimeError);
}

TEST_F(NameSpaceTest, ParentsLeadUpToTheNamespace)
{
    const VBOLNameSpaceRef ns = Open();
    const VBOLFolderRef clients = FolderAt(ns, "Main/Calendar/Clients");
    ASSERT_TRUE(clients);
    QStringList path{clients->Name()};
    VBObjectRef up = clients->Parent();
    while (auto folder = std::dynamic_pointer_cast<VBOLFolder>(up)) {
        path.prepend(folder->Name());
        up = folder->Parent();
    }
    EXPECT_EQ(path.join(u'\\'), "Main\\Calendar\\Clients");
    EXPECT_EQ(up, ns);
}

TEST_F(NameSpaceTest, DefaultFoldersComeFromStoreIni)
{
    const VBOLNameSpaceRef ns = Open();
    EXPECT_EQ(ns->GetDefaultFolder(olFolderCalendar)->EntryID(), "Main/Calendar");
    EXPECT_EQ(ns->GetDefaultFolder(olFolderContacts)->EntryID(), "Main/Contacts");
    EXPECT_EQ(ns->GetDefaultFolder(olFolderJournal)->EntryID(), "Main/Journal");
    const VBOLFolderRef tasks = ns->GetDefaultFolder(olFolderTasks);
    EXPECT_EQ(tasks->EntryID(), "Main/Tasks");
    EXPECT_EQ(tasks->DefaultItemType(), olTaskItem);
    const auto top = std::dynamic_pointer_cast<VBOLFolder>(tasks->Parent());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->Name(), "Main");
    EXPECT_EQ(top->Parent(), ns);
    EXPECT_THROW(ns->GetDefaultFolder(6), VBRuntimeError); // an inbox is not kept
}

TEST_F(NameSpaceTest, WithoutStoreIniDefaultsAreFoldersOfTheFirstStore)
{
    QTemporaryDir root;
    const QByteArray event = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:a\n"
                             "DTSTART:20261001T090000\nEND:VEVENT\nEND:VCALENDAR\n";
    WriteFile(root.filePath("Alpha/Calendar/a.ics"), event);
    WriteFile(root.filePath("Alpha/contacts/c.vcf"), "BEGIN:VCARD\nVERSION:3.0\nFN:C\nEND:VCARD\n");
    WriteFile(root.filePath("Beta/Tasks/t.ics"), event);
    qputenv("QUORVEL_STORE", root.path().toUtf8());
    const VBOLNameSpaceRef ns = Open();
    EXPECT_EQ(ns->CurrentUser()->Name(), "Alpha");
    EXPECT_EQ(ns->GetDefaultFolder(olFolderCalendar)->EntryID(), "Alpha/Calendar");
    EXPECT_EQ(ns->GetDefaultFolder(olFolderContacts)->EntryID(), "Alpha/contacts");
    try {
        ns->GetDefaultFolder(olFolderTasks); // only the second store has one
        FAIL() << "no error";
    } catch (const VBRuntimeError &e) {
        EXPECT_TRUE(e.Err().Description.contains("no default tasks folder"));
    }
}

TEST_F(NameSpaceTest, AMissingRootFailsWithAMessageThatNamesIt)
{
    qputenv("QUORVEL_STORE", "/nonexistent/quorvel-store");
    try {
        Open();
        FAIL() << "no error";
    } catch (const VBRuntimeError &e) {
        EXPECT_TRUE(e.Err().Description.contains("/nonexistent/quorvel-store"));
        EXPECT_TRUE(e.Err().Description.contains("QUORVEL_STORE"));
    }

    // A root that goes away under an open namespace fails the same way.
    auto root = std::make_unique<QTemporaryDir>();
    WriteFile(root->filePath("Alpha/Calendar/a.ics"), "");
    qputenv("QUORVEL_STORE", root->path().toUtf8());
    const VBOLNameSpaceRef ns = Open();
    const VBOLFolderRef calendar = FolderAt(ns, "Alpha/Calendar");
    ASSERT_TRUE(calendar);
    root.reset();
    EXPECT_THROW(ns->Folders(), VBRuntimeError);
    EXPECT_THROW(calendar->Items(), VBRuntimeError);
    EXPECT_THROW(calendar->Folders(), VBRuntimeError);
}

TEST_F(NameSpaceTest, OnlyTheMapiNamespaceExists)
{
    EXPECT_THROW(std::make_shared<VBOLApplication>()->GetNamespace("LDAP"), VBRuntimeError);
    const auto app = std::make_shared<VBOLApplication>();
    EXPECT_EQ(app->GetNamespace("mapi"), app->GetNamespace("MAPI"));
}

TEST_F(NameSpaceTest, IsCreatedByClassName)
{
    RegisterOutlookStandIn();
    CVBObj reporter;
    const VBObjectRef made = reporter.VBCreateObject(QStringLiteral("Outlook.Application"));
    const auto app = std::dynamic_pointer_cast<VBOLApplication>(made);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->TypeName(), "Application");
    EXPECT_EQ(app->GetNamespace("MAPI")->CurrentUser()->Name(), "Robin Test");
}

// Reading the whole store changes nothing in it.
TEST_F(NameSpaceTest, NothingIsWrittenToTheStore)
{
    auto snapshot = [] {
        QStringList out;
        QDirIterator it(olStorePath(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            out << info.filePath() + u' ' + QString::number(info.size()) + u' ' +
                       info.lastModified().toString(Qt::ISODateWithMs);
        }
        out.sort();
        return out;
    };
    const QStringList before = snapshot();
    const VBOLNameSpaceRef ns = Open();
    std::function<void(const VBOLFoldersRef &)> walk = [&](const VBOLFoldersRef &folders) {
        for (const VBOLFolderRef &f : *folders) {
            const VBOLItemsRef items = f->Items();
            if (f->DefaultItemType() == olAppointmentItem) {
                items->Sort("[Start]");
                items->SetIncludeRecurrences(true);
                items->Restrict(ReaderFilter("Start", VBDate::FromParts(2026, 1, 1),
                                             VBDate::FromParts(2026, 12, 31), true));
            }
            walk(f->Folders());
        }
    };
    walk(ns->Folders());
    EXPECT_EQ(snapshot(), before);
}

// A folder without folder.ini holds the kinds that BEGIN lines start in its files, most first,
// whatever their case; a card counts only in a .vcf file, and a name cut off by the end of the
// file counts as nothing.
TEST(StoreKindsTest, KindsComeFromBeginLinesOfAnyCase)
{
    QTemporaryDir root;
    WriteFile(root.filePath("S/Cal/a.ics"), "BEGIN:VTODO\r\nbegin:vtodo\r\nBegin:VEvent\r\n"
                                            "BEGIN:VCARD\r\nBEGIN:VJOURNAL\r\nBEGIN:VEVE");
    WriteFile(root.filePath("S/Cal/b.vcf"), "begin:vcard\nBEGIN:VCARD\nBEGIN:vCard\n");
    const VBOLStore store(root.path());
    EXPECT_EQ(store.ItemTypes("S/Cal"),
              QList<qint32>({olContactItem, olTaskItem, olAppointmentItem, olJournalItem}));
}

// While a load runs the kinds of a folder are read once; after it, and before it, the files
// tell them anew.
TEST(StoreKindsTest, KindsAreKeptWhileALoadRunsOnly)
{
    QTemporaryDir root;
    const QString file = root.filePath("S/Cal/a.ics");
    WriteFile(file, "BEGIN:VTODO\r\n");
    WriteFile(root.filePath("store.ini"), "[Store]\r\n");
    qputenv("QUORVEL_STORE", root.path().toUtf8());
    const VBOLNameSpaceRef ns =
        std::make_shared<VBOLApplication>()->GetNamespace(QStringLiteral("MAPI"));
    qunsetenv("QUORVEL_STORE");
    const VBOLFolderRef folder = ns->Folders()->Item(1)->Folders()->Item(1);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->ItemTypes(), QList<qint32>({olTaskItem}));
    WriteFile(file, "BEGIN:VEVENT\r\n");
    EXPECT_EQ(folder->ItemTypes(), QList<qint32>({olAppointmentItem}));
    ns->BeginLoad();
    EXPECT_EQ(folder->ItemTypes(), QList<qint32>({olAppointmentItem}));
    WriteFile(file, "BEGIN:VJOURNAL\r\n");
    EXPECT_EQ(folder->ItemTypes(), QList<qint32>({olAppointmentItem}));
    EXPECT_EQ(folder->DefaultItemType(), olAppointmentItem);
    ns->EndLoad();
    EXPECT_EQ(folder->ItemTypes(), QList<qint32>({olJournalItem}));
    ns->BeginLoad();
    EXPECT_EQ(folder->DefaultItemType(), olJournalItem);
    ns->EndLoad();
}

// A store with a calendar, a hidden folder and a folder outside it, for links between them.
class LinkedStoreTest : public NameSpaceTest
{
protected:
    void SetUp() override
    {
        NameSpaceTest::SetUp();
        WriteFile(root.filePath("Alpha/Calendar/a.ics"), OneEvent());
        WriteFile(root.filePath(".hidden/Cal/h.ics"), OneEvent());
        WriteFile(outside.filePath("Cal/o.ics"), OneEvent());
        qputenv("QUORVEL_STORE", root.path().toUtf8());
    }
    void Link(const QString &target, const QString &at)
    {
        ASSERT_TRUE(QFile::link(target, root.filePath(at))) << at.toStdString();
    }
    static QByteArray OneEvent()
    {
        return "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:a\n"
               "DTSTART:20261001T090000\nEND:VEVENT\nEND:VCALENDAR\n";
    }

    QTemporaryDir root, outside;
};

// Links to folders are never followed: a folder inside the store is walked once, under its own
// path, whatever links to it (a link to a parent makes a loop); nothing outside the root or in a
// hidden folder is read. Each link left out is named by the collection it would have been in.
TEST_F(LinkedStoreTest, LinksToFoldersAreNotFollowed)
{
    Link(root.filePath("Alpha"), "Alpha/Calendar/Up");
    Link(root.path(), "Alpha/Calendar/Top");
    Link(root.filePath("Alpha/Calendar"), "Alpha/Again");
    Link(outside.filePath("Cal"), "Alpha/Out");
    Link(root.filePath(".hidden/Cal"), "Alpha/Secret");
    Link(root.filePath("Alpha"), "Beta");

    const VBOLNameSpaceRef ns = Open();
    EXPECT_EQ(Walk(ns), QStringList({"Alpha = 0", "Alpha/Calendar = 1"}));
    EXPECT_EQ(ns->Folders()->Errors(),
              QStringList{"Beta is a link to the folder Alpha, which is read under its own name; "
                          "the link was not followed"});
    const QString outsideCal = QFileInfo(outside.filePath("Cal")).canonicalFilePath();
    EXPECT_EQ(FolderAt(ns, "Alpha")->Folders()->Errors(),
              QStringList({"Alpha/Again is a link to the folder Alpha/Calendar, which is read "
                           "under its own name; the link was not followed",
                           "Alpha/Out is a link to a folder outside the store (" + outsideCal +
                               ") and was not followed",
                           "Alpha/Secret is a link to the hidden folder .hidden/Cal and was not "
                           "followed"}));
    EXPECT_EQ(FolderAt(ns, "Alpha/Calendar")->Folders()->Errors(),
              QStringList({"Alpha/Calendar/Top is a link to the store's root folder and was not "
                           "followed",
                           "Alpha/Calendar/Up is a link to the folder Alpha, which is read under "
                           "its own name; the link was not followed"}));
}

// A link to a file is read only when the file is the store's own: a link out of the root (one
// that leads nowhere too) or into a hidden folder is left out, and so are the files the store
// describes itself in when they lead out; each is named once, by the folder it lies in.
TEST_F(LinkedStoreTest, LinksToFilesOutsideTheStoreAreNotRead)
{
    WriteFile(root.filePath("Beta/Calendar/b.ics"),
              QByteArray(OneEvent()).replace("UID:a", "UID:b"));
    WriteFile(outside.filePath("displayname"), "Stolen name\n");
    WriteFile(outside.filePath("folder.ini"), "[Folder]\nDefaultItemType=Task\n");
    WriteFile(outside.filePath("store.ini"), "[Store]\nCurrentUser=Mallory\n");
    Link(outside.filePath("Cal/o.ics"), "Alpha/Calendar/out.ics");
    Link("/nonexistent/quorvel/gone.ics", "Alpha/Calendar/gone.ics");
    Link(root.filePath(".hidden/Cal/h.ics"), "Alpha/Calendar/secret.ics");
    Link(root.filePath("Beta/Calendar/b.ics"), "Alpha/Calendar/beta.ics");
    Link(outside.filePath("displayname"), "Alpha/Calendar/displayname");
    Link(outside.filePath("folder.ini"), "Alpha/Calendar/folder.ini");
    Link(outside.filePath("store.ini"), "store.ini");

    const VBOLNameSpaceRef ns = Open();
    EXPECT_EQ(ns->CurrentUser()->Name(), "Alpha");
    const QString outsideRoot = QFileInfo(outside.path()).canonicalFilePath();
    EXPECT_EQ(ns->Folders()->Errors(),
              QStringList{"store.ini is a link to a file outside the store (" + outsideRoot +
                          "/store.ini) and was not read"});
    const VBOLFolderRef calendar = FolderAt(ns, "Alpha/Calendar");
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->Name(), "Calendar");
    EXPECT_EQ(calendar->ItemTypes(), QList<qint32>{olAppointmentItem});
    EXPECT_EQ(calendar->Folders()->Errors(),
              QStringList({"Alpha/Calendar/folder.ini is a link to a file outside the store (" +
                               outsideRoot + "/folder.ini) and was not read",
                           "Alpha/Calendar/displayname is a link to a file outside the store (" +
                               outsideRoot + "/displayname) and was not read"}));
    const VBOLItemsRef items = calendar->Items();
    // a.ics and the link to Beta's file, which is the store's own.
    EXPECT_EQ(items->Count(), 2);
    EXPECT_EQ(
        items->Errors(),
        QStringList({"Alpha/Calendar/gone.ics is a link to a file outside the store "
                     "(/nonexistent/quorvel/gone.ics) and was not read",
                     "Alpha/Calendar/out.ics is a link to a file outside the store (" +
                         outsideRoot + "/Cal/o.ics) and was not read",
                     "Alpha/Calendar/secret.ics is a link to the hidden file .hidden/Cal/h.ics "
                     "and was not read"}));
}

// A folder the user may not read is named, not taken for an empty one: where its folders are
// asked for and where its entries are, in the same words, so that a load tells it once. A root
// the user may not read fails the way a missing one does. Root reads any folder: the test runs
// once more as another user.
TEST_F(LinkedStoreTest, FoldersTheUserMayNotReadAreNamed)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any folder";
    WriteFile(root.filePath("Alpha/Calendar/Locked/l.ics"), OneEvent());
    WriteFile(root.filePath("Locked/Calendar/l.ics"), OneEvent());
    const QString locked = root.filePath("Alpha/Calendar/Locked");
    const QString lockedTop = root.filePath("Locked");
    ASSERT_TRUE(QFile::setPermissions(locked, {}));
    ASSERT_TRUE(QFile::setPermissions(lockedTop, {}));
    const VBOLNameSpaceRef ns = Open();
    EXPECT_EQ(Walk(ns), QStringList({"Alpha = 0", "Alpha/Calendar = 1", "Alpha/Calendar/Locked = 1",
                                     "Locked = 0"}));
    const QString told = "The folder %1 could not be read: Permission denied; its entries and "
                         "folders were left out";
    const VBOLFolderRef folder = FolderAt(ns, "Alpha/Calendar/Locked");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Folders()->Errors(), QStringList{told.arg("Alpha/Calendar/Locked")});
    EXPECT_EQ(folder->Items(olAppointmentItem)->Errors(),
              QStringList{told.arg("Alpha/Calendar/Locked")});
    EXPECT_EQ(FolderAt(ns, "Locked")->Folders()->Errors(), QStringList{told.arg("Locked")});
    EXPECT_EQ(FolderAt(ns, "Alpha/Calendar")->Items()->Errors(), QStringList());

    const QString rootPath = root.path();
    ASSERT_TRUE(QFile::setPermissions(rootPath, {}));
    try {
        ns->Folders();
        ADD_FAILURE() << "no error";
    } catch (const VBRuntimeError &e) {
        EXPECT_EQ(e.Err().Description, "The calendar store folder \"" + rootPath +
                                           "\" cannot be read: Permission denied");
    }
    QFile::setPermissions(rootPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(lockedTop, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A default folder that store.ini names is refused, with Path not found, when it lies outside
// the root (by "..", an absolute path or a link) or under a hidden folder.
TEST_F(LinkedStoreTest, StoreIniFoldersOutsideTheStoreAreRefused)
{
    WriteFile(root.filePath("Alpha/.old/Tasks/t.ics"), OneEvent());
    Link(outside.filePath("Cal"), "Alpha/Out");
    Link(root.filePath("Alpha/Calendar"), "Alpha/Alias");
    const QString outsideName = QDir(root.path()).relativeFilePath(outside.filePath("Cal"));

    struct Case
    {
        const char *name;
        QString named;
        bool isRefused;
    };
    const Case cases[] = {
        {"dot-dot", outsideName, true},
        {"absolute", outside.filePath("Cal"), true},
        {"link out", "Alpha/Out", true},
        {"hidden top", ".hidden/Cal", true},
        {"hidden below", "Alpha/.old/Tasks", true},
        {"dot", "Alpha/./Calendar", true},
        {"link inside", "Alpha/Alias", false},
        {"plain", "Alpha/Calendar", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.name, c.named));
        WriteFile(root.filePath("store.ini"), ("[Store]\nCalendar=" + c.named + "\n").toUtf8());
        const VBOLNameSpaceRef ns = Open();
        if (c.isRefused)
            EXPECT_EQ(ErrorOf([&] { ns->GetDefaultFolder(olFolderCalendar); }), vbErrPathNotFound)
                << c.name;
        else
            EXPECT_EQ(ns->GetDefaultFolder(olFolderCalendar)->EntryID(), c.named) << c.name;
    }
}

} // namespace
