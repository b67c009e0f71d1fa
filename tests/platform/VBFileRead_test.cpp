#include "UnreadableFileSet.h"
#include "VBFileRead.h"
#include "VBProfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// What cannot be read as a whole file: a device, a pipe, a folder, a file over the limit (made
// sparse, so it takes no room). Each would hang a reader or fill its memory if it were read.
class UnreadableFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile limit(Path("limit.ini"));
        ASSERT_TRUE(limit.open(QIODevice::WriteOnly));
        ASSERT_TRUE(limit.write("[Store]\r\nRoot=x\r\n") > 0);
        ASSERT_TRUE(limit.resize(VBFileRead::MaxFileBytes));
    }

    QString Path(const char *name) const
    {
        return QDir(files.Folder()).filePath(QLatin1String(name));
    }

    UnreadableFileSet files{QStringLiteral(".ini")};
};

TEST_F(UnreadableFiles, AreRefusedWithTheirReason)
{
    const struct
    {
        const char *name;
        const char *why;
    } cases[] = {
        {"zero.ini", "it is not a regular file"},
        {"pipe.ini", "it is not a regular file"},
        {"folder.ini", "it is not a regular file"},
        {"huge.ini", "it is larger than 256 MB"},
        {"missing.ini", "no such file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString fault;
        EXPECT_FALSE(VBFileRead::Whole(Path(c.name), &fault));
        EXPECT_EQ(fault, QStringLiteral("cannot open %1: %2").arg(Path(c.name), c.why));
    }
    // A file of exactly the limit is read.
    const std::optional<QByteArray> limit = VBFileRead::Whole(Path("limit.ini"), nullptr);
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->size(), VBFileRead::MaxFileBytes);
}

// The first bytes of a file are read from a regular file of any size, and from nothing else.
TEST_F(UnreadableFiles, HeadReadsOnlyRegularFiles)
{
    for (const char *name : {"zero.ini", "pipe.ini", "folder.ini", "missing.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(VBFileRead::Head(Path(name), 16), QByteArray());
    }
    EXPECT_EQ(VBFileRead::Head(Path("limit.ini"), 9), QByteArray("[Store]\r\n"));
    EXPECT_EQ(VBFileRead::Head(Path("huge.ini"), 4), QByteArray(4, '\0'));
}

// Settings files follow the same rule: reads give the default, writes fail and leave the
// file as it is.
TEST_F(UnreadableFiles, SettingsFilesReadNothingAndWriteNothing)
{
    for (const char *name : {"zero.ini", "pipe.ini", "huge.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(VBProfile::ReadValue(Path(name), "Store", "Root", "none"), "none");
        EXPECT_EQ(VBProfile::SectionNames(Path(name)), QStringList());
        EXPECT_FALSE(VBProfile::WriteValue(Path(name), "Store", "Root", "x"));
    }
    EXPECT_EQ(QFileInfo(Path("huge.ini")).size(), VBFileRead::MaxFileBytes + 1);
    EXPECT_TRUE(QFileInfo(Path("zero.ini")).isSymLink());
    EXPECT_EQ(VBProfile::ReadValue(Path("limit.ini"), "Store", "Root"), "x");
}

} // namespace
