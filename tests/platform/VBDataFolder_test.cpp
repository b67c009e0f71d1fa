#include "VBDataFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A program's folder and the folders laid out around it; the data folder found from it.
struct DataFolderCase
{
    const char *name;
    QStringList folders; // made below the scratch folder
    QStringList files;   // made below the scratch folder, empty
    const char *program; // the program's folder, below the scratch folder
    const char *found;   // the data folder found, below the scratch folder; "" for none
};

// An installed program, a portable copy of it and a build (its programs in the build folder
// and below it) each find share/quorvel/ from where the program lies: the nearest one, and
// only a folder of that name.
TEST(VBDataFolderTest, FindsTheNearestShareQuorvelFromTheProgramsFolderUp)
{
    const DataFolderCase cases[] = {
        {"installed", {"usr/bin", "usr/share/quorvel/store"}, {}, "usr/bin", "usr/share/quorvel"},
        {"build", {"build/share/quorvel"}, {}, "build", "build/share/quorvel"},
        {"test program of a build",
         {"build/share/quorvel", "build/tests/platform/notes"},
         {},
         "build/tests/platform/notes",
         "build/share/quorvel"},
        {"the nearest of two",
         {"share/quorvel", "copy/share/quorvel", "copy/bin"},
         {},
         "copy/bin",
         "copy/share/quorvel"},
        {"a file of that name is no folder",
         {"share/quorvel", "copy/share", "copy/bin"},
         {"copy/share/quorvel"},
         "copy/bin",
         "share/quorvel"},
        {"another program's data", {"usr/bin", "usr/share/other"}, {}, "usr/bin", ""},
        {"data beside the program, not under share",
         {"app/bin", "app/data/store"},
         {},
         "app/bin",
         ""},
    };
    for (const DataFolderCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QDir root(scratch.path());
        for (const QString &folder : c.folders)
            ASSERT_TRUE(root.mkpath(folder));
        for (const QString &file : c.files) {
            QFile made(root.filePath(file));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
        const QString found = QString::fromUtf8(c.found);
        EXPECT_EQ(VBProgramDataFolder(root.filePath(QString::fromUtf8(c.program))),
                  found.isEmpty() ? QString() : root.filePath(found));
        // The same from a path that names its folder by "..".
        EXPECT_EQ(
            VBProgramDataFolder(root.filePath(QString::fromUtf8(c.program) +
                                              QStringLiteral("/../") + QDir(c.program).dirName())),
            found.isEmpty() ? QString() : root.filePath(found));
    }
}

} // namespace
