/*
 * Checks where a save dialog starts: the folder StartFolder picks, and the name that DocumentTitle
 * composes and FileTitle then cleans. Each test walks a table of named rows and ends with single
 * checks that fit no row. The folder test works on real folders and files under the home that
 * OwnHome gives, and its last step removes the documents folder.
 */
#include "VBSaveFolders.h"

#include "OwnHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A save starts in the folder last used while it is there, else in documents, else at home;
// never in the folder the program runs in.
TEST(VBSaveFoldersTest, ASaveStartsInTheLastFolderElseInDocumentsNeverTheWorkingFolder)
{
    // The test deletes the documents folder this object names, so it must not name the user's real
    // one.
    const OwnHome home;
    const QString last = QDir(home.Home()).filePath(QStringLiteral("Invoices"));
    ASSERT_TRUE(QDir().mkpath(last));
    const QString aFile = QDir(home.Home()).filePath(QStringLiteral("notes.txt"));
    // Opening for writing creates the file; without it the row would test a missing path, not a
    // file in a folder's place.
    QFile file(aFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString working = QDir::currentPath();
    const struct
    {
        const char *name;
        QString lastUsed;
        QString start;
    } cases[] = {
        {"no folder used yet", QString(), home.Documents()},
        {"the folder last used", last, last},
        {"the folder last used, not cleaned", last + QStringLiteral("/./"), last},
        {"a folder last used that is gone", last + QStringLiteral("-gone"), home.Documents()},
        {"a file, not a folder", aFile, home.Documents()},
        {"a relative name, which the working folder would resolve", QStringLiteral("."),
         home.Documents()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VBSaveFolders::StartFolder(c.lastUsed), c.start);
        // The working folder exists, so a check for existence alone would accept "." and start
        // there; this line catches that.
        EXPECT_NE(VBSaveFolders::StartFolder(c.lastUsed), working);
    }
    // Without a documents folder, home.
    ASSERT_TRUE(QDir(home.Documents()).removeRecursively());
    // Comes last, since the rows above expect the documents folder to be there.
    EXPECT_EQ(VBSaveFolders::StartFolder(QString()), home.Home());
}

// The name proposed is the document's title: the contact's first line, else the group, with the
// range; made fit for a file's name.
TEST(VBSaveFoldersTest, TheNameProposedComesFromTheContactOrTheGroupAndIsFitForAFile)
{
    const struct
    {
        const char *name;
        QString contact;
        QString group;
        QString range;
        QString fileTitle;
    } cases[] = {
        {"the contact's first line and the range", QStringLiteral("\r\nAcme Ltd\r\n1 Main St"),
         QStringLiteral("Work"), QStringLiteral("01-Sep-26 - 31-Dec-26"),
         QStringLiteral("Acme Ltd (01-Sep-26 - 31-Dec-26)")},
        {"no contact: the group", QString(), QStringLiteral("Work"),
         QStringLiteral("01-Sep-26 - 31-Dec-26"), QStringLiteral("Work (01-Sep-26 - 31-Dec-26)")},
        {"no range", QString(), QStringLiteral("Work"), QString(), QStringLiteral("Work")},
        {"nothing to name it by", QString(), QString(), QString(), QStringLiteral("Report")},
        {"folder separators", QStringLiteral("A/B Ltd\\Co"), QString(), QStringLiteral("1/1/26"),
         QStringLiteral("A-B Ltd-Co (1-1-26)")},
        {"control characters and what other systems refuse",
         QStringLiteral("Tab\there: \"Q\" <1>|*?\x7f"), QString(), QString(),
         QStringLiteral("Tab-here- -Q- -1-----")},
        {"a leading dot would hide the file", QStringLiteral("..Dots"), QString(), QString(),
         QStringLiteral("Dots")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The two functions are checked as a chain: "A/B Ltd\Co" with range "1/1/26" is first
        // joined as title and bracketed range, then each separator becomes a dash, giving "A-B
        // Ltd-Co (1-1-26)".
        EXPECT_EQ(
            VBSaveFolders::FileTitle(VBSaveFolders::DocumentTitle(c.contact, c.group, c.range)),
            c.fileTitle);
    }
    // The outer spaces go and the slash becomes a dash, so the dots no longer lead the name and
    // stay.
    EXPECT_EQ(VBSaveFolders::FileTitle(QStringLiteral(" /.. ")), QStringLiteral("-.."));
    // Dots alone leave nothing, so callers must cope with an empty name.
    EXPECT_EQ(VBSaveFolders::FileTitle(QStringLiteral("...")), QString());
}

} // namespace
