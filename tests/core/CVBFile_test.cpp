/*
 * Checks CVBFile, which wraps one file at a time: OpenFile takes a mode and, for binary, an
 * access, the read and write members then work on that file, and CloseFile returns the wrapper to
 * its empty state. Failures show up in two ways, both caught by the recorder: misuse, such as a
 * bad mode or no open file, is an assert, while trouble with the file itself is an error with a
 * number. Tests read the file back from disk after each step, often while it is still open.
 * Members that need no open file, for names, existence, renaming, deleting and paths, are covered
 * at the end.
 */
#include "CVBFile.h"
#include "CVBFileUtils.h"
#include "CoreTestFiles.h"
#include "FullDisk.h"
#include "TestSupport.h"
#include "UnreadableFileSet.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class CVBFileTest : public ::testing::Test
{
protected:
    void SetUp() override { file.VBObj()->Subscribe(&heard); }
    // heard is declared after file and so is destroyed first; file must not keep its address
    // beyond that.
    void TearDown() override { file.VBObj()->Unsubscribe(&heard); }

    // The closed state is an empty name and zeros. It must hold after a close and equally after a
    // failed open, so that no half-set values are left behind.
    void ExpectClosed()
    {
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.FileName(), QString());
        EXPECT_EQ(file.Mode(), 0);
        EXPECT_EQ(file.Access(), 0);
        EXPECT_EQ(file.RecordLength(), 0);
    }

    ScratchFolder dir;
    CVBFile file;
    ReportRecorder heard;
};

TEST_F(CVBFileTest, InputNeedsAnExistingFileAndOutputCreatesOne)
{
    const QString name = dir.Path(QStringLiteral("new.txt"));
    // A missing input file is reported as an assert, not as an error with a number.
    EXPECT_FALSE(file.OpenFile(name, CVBFile::MODE_INPUT));
    EXPECT_EQ(heard.asserts, QStringList{u"OpenFile"_qs});
    ExpectClosed();

    ASSERT_TRUE(file.OpenFile(name, CVBFile::MODE_OUTPUT));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.FileName(), name);
    EXPECT_EQ(file.Mode(), CVBFile::MODE_OUTPUT);
    // The file is there as soon as it is opened for output, before anything is written.
    EXPECT_TRUE(QFileInfo(name).isFile());
    file.CloseFile();
    ExpectClosed();
}

TEST_F(CVBFileTest, BadModesAndAccessesOpenNothing)
{
    const QString name = dir.Path(QStringLiteral("bin.dat"));
    // Binary mode needs an access, so leaving it out is refused just like the unknown access 4 and
    // the modes 6 and 0 below. Each call gives one assert, and none creates the file.
    EXPECT_FALSE(file.OpenFile(name, CVBFile::MODE_BINARY));
    EXPECT_FALSE(file.OpenFile(name, CVBFile::MODE_BINARY, 4));
    EXPECT_FALSE(file.OpenFile(name, 6));
    EXPECT_FALSE(file.OpenFile(name, 0));
    EXPECT_EQ(heard.asserts.size(), 4);
    EXPECT_FALSE(QFileInfo::exists(name));
    ExpectClosed();
}

TEST_F(CVBFileTest, AFileThatCannotBeOpenedIsReportedAndLeavesTheWrapperClosed)
{
    // Here the arguments are valid and the file is at fault, so each case gives an error with its
    // own number: 76 for the unwritable path, 53 for a missing file opened to read, 75 for a
    // folder and 52 for an empty name.
    const struct
    {
        QString name;
        qint16 mode;
        std::optional<qint16> access;
        qint32 error;
    } cases[] = {
        {dir.Unwritable(QStringLiteral("out.txt")), CVBFile::MODE_OUTPUT, {}, 76},
        {dir.Path(QStringLiteral("missing.dat")), CVBFile::MODE_BINARY, CVBFile::ACCESS_READ, 53},
        {dir.Folder(), CVBFile::MODE_APPEND, {}, 75}, // a folder
        {QString(), CVBFile::MODE_OUTPUT, {}, 52},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Row(c.name, c.mode, c.access));
        // Cleared for each case, so that the lists compared below hold exactly one report.
        heard.errors.clear();
        heard.errorNumbers.clear();
        EXPECT_FALSE(file.OpenFile(c.name, c.mode, c.access)) << c.name.toStdString();
        EXPECT_EQ(heard.errors, QStringList{u"OpenFile"_qs});
        EXPECT_EQ(heard.errorNumbers, QList<qint32>{c.error}) << c.name.toStdString();
        ExpectClosed();
    }
}

// Only a regular file is opened, and none is read whole past the limit: a pipe would block the
// open or the read, a device would be read until memory runs out.
TEST_F(CVBFileTest, UnreadableFilesAreRefusedByNameAndReason)
{
    const UnreadableFileSet files(QStringLiteral(".txt"));
    const struct
    {
        const char *name;
        qint16 mode;
        std::optional<qint16> access;
        const char *why;
    } cases[] = {
        {"pipe", CVBFile::MODE_BINARY, CVBFile::ACCESS_READ, "it is not a regular file"},
        {"pipe", CVBFile::MODE_APPEND, {}, "it is not a regular file"},
        {"zero", CVBFile::MODE_RANDOM, {}, "it is not a regular file"},
        {"folder", CVBFile::MODE_BINARY, CVBFile::ACCESS_READ, "it is not a regular file"},
        {"huge", CVBFile::MODE_INPUT, {}, "it is larger than 256 MB"},
    };
    // Held for the whole loop, since opening or reading a pipe with nobody at the other end can
    // wait without end.
    const Deadline deadline(30);
    for (const auto &c : cases) {
        const QString path = files.Path(c.name);
        SCOPED_TRACE(Row(path, c.mode, c.access));
        heard.Clear();
        QString text;
        // The refusal may come from the open or from the read. The read runs only if the open
        // succeeded, so a failed open does not add a second report for reading without a file.
        EXPECT_FALSE(file.OpenFile(path, c.mode, c.access) && file.InputAllText(text));
        EXPECT_EQ(heard.errorNumbers, QList<qint32>{75});
        EXPECT_EQ(heard.errorTexts,
                  QStringList{QStringLiteral("Path/File access error: cannot open %1: %2")
                                  .arg(path, QLatin1String(c.why))});
        // The open may have succeeded with the read refusing, so the next case starts from a
        // closed wrapper.
        file.CloseFile();
    }
}

TEST_F(CVBFileTest, PrintToWritesTheTextAndALineEnd)
{
    const QString name = dir.Path(QStringLiteral("out.txt"));
    ASSERT_TRUE(file.OpenFile(name, CVBFile::MODE_OUTPUT));
    // Empty text writes nothing at all, not even a line end.
    EXPECT_TRUE(file.PrintTo(QString()));
    // The file is still open, so this also shows that a write has reached the disk when the call
    // returns.
    EXPECT_EQ(dir.Read(name), "");
    EXPECT_TRUE(file.PrintTo(u"abc"_qs));
    EXPECT_EQ(dir.Read(name), "abc\r\n");
    // WriteTo puts the text in double quotes, which PrintTo does not. Like PrintTo, it writes
    // nothing for empty text.
    EXPECT_TRUE(file.WriteTo(u"Zürich"_qs));
    EXPECT_TRUE(file.WriteTo(QString()));
    EXPECT_EQ(dir.Read(name), "abc\r\n\"Z\xc3\xbcrich\"\r\n");
    // Bytes are counted, not characters: abc and its line end make 5, and the quoted name makes
    // 11, from 2 quotes, 7 bytes of UTF-8 (ü takes two) and 2 for the line end.
    EXPECT_EQ(file.SizeInBytes(), 16);
    EXPECT_EQ(file.LocationInBytes(), 16);

    // Output empties the file; append writes at its end.
    ASSERT_TRUE(file.OpenFile(name, CVBFile::MODE_APPEND));
    EXPECT_TRUE(file.PrintTo(u"more"_qs));
    EXPECT_EQ(dir.Read(name), "abc\r\n\"Z\xc3\xbcrich\"\r\nmore\r\n");
    ASSERT_TRUE(file.OpenFile(name, CVBFile::MODE_OUTPUT));
    // Nothing was written since the open, yet after the close the old text is gone.
    file.CloseFile();
    EXPECT_EQ(dir.Read(name), "");
}

// Output and append replace the file whole at each write: until the first write an old file
// keeps its bytes, and a write the disk cannot take leaves the file as the last write left it
// and names the file and the reason.
TEST_F(CVBFileTest, AWriteTheDiskCannotTakeLeavesTheFileAsItWas)
{
    const QByteArray old = "old line\r\n";
    // With its line end this makes 62 bytes, more than the 32 allowed below, while the old text
    // has only 10.
    const QString line = QString(60, u'x');
    for (const qint16 mode : {CVBFile::MODE_OUTPUT, CVBFile::MODE_APPEND}) {
        SCOPED_TRACE(mode);
        const QString name = dir.Write(QStringLiteral("kept.txt"), old);
        const FullDiskSave said = SaveOnAFullDisk(32, [&] {
            if (!file.OpenFile(name, mode))
                return std::pair(false, QStringLiteral("not opened"));
            const bool isUnchanged = dir.Read(name) == old;
            const bool ok = file.PrintTo(line);
            file.CloseFile();
            return std::pair(ok && isUnchanged, heard.errorTexts.join(u'\n'));
        });
        // Checked first, because the result and the message mean nothing if the save did not run
        // to its end.
        ASSERT_TRUE(said.isFinished);
        EXPECT_FALSE(said.isSaved);
        EXPECT_EQ(said.message,
                  QStringLiteral("Device I/O error: cannot write %1: File too large").arg(name));
        EXPECT_EQ(dir.Read(name), old);
        // Hidden files are listed too, so a partly written file left beside the old one would be
        // noticed.
        EXPECT_EQ(QDir(dir.Folder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"kept.txt"});
    }
    // With room, append keeps the old bytes before the new.
    const QString name = dir.Write(QStringLiteral("kept.txt"), old);
    ASSERT_TRUE(file.OpenFile(name, CVBFile::MODE_APPEND));
    ASSERT_TRUE(file.PrintTo(line));
    file.CloseFile();
    // The file now holds 72 bytes: 10 old ones, 60 letters and the line end.
    EXPECT_EQ(dir.Read(name), old + line.toUtf8() + "\r\n");
}

TEST_F(CVBFileTest, WithoutAnOpenFileEveryMemberIsAssertedAndGivesItsDefault)
{
    // Filled beforehand to show that a failed read empties the caller's text and does not leave
    // the old value in it.
    QString text = u"old"_qs;
    EXPECT_FALSE(file.PrintTo(u"abc"_qs));
    EXPECT_FALSE(file.WriteTo(u"abc"_qs));
    EXPECT_FALSE(file.InputAllText(text));
    EXPECT_EQ(text, QString());
    text = u"old"_qs;
    EXPECT_FALSE(file.InputLine(text));
    EXPECT_EQ(text, QString());
    // With no file open the end counts as reached, so a loop that reads until the end stops at
    // once.
    EXPECT_TRUE(file.IsEndOfFile());
    EXPECT_EQ(file.SizeInBytes(), 0);
    EXPECT_EQ(file.LocationInBytes(), 0);
    // Each call reports under its own name, in the order made, and none of them counts as an
    // error.
    EXPECT_EQ(heard.asserts,
              QStringList({u"PrintTo"_qs, u"WriteTo"_qs, u"InputAllText"_qs, u"InputLine"_qs,
                           u"IsEndOfFile"_qs, u"SizeInBytes"_qs, u"LocationInBytes"_qs}));
    EXPECT_TRUE(heard.errors.isEmpty());
}

TEST_F(CVBFileTest, ReadsWholeOrByLineWhateverTheLineEnds)
{
    // The text begins with a UTF-8 byte order mark and mixes CR LF, LF and CR as line ends. The e
    // after é is written \x65 because a plain e is a hex digit and would be taken into the escape
    // before it.
    const QString name = dir.Write(QStringLiteral("in.txt"),
                                   "\xEF\xBB\xBFone\r\ntwo\nthr\xC3\xA9\x65\rfour\r\n\r\nlast");
    ASSERT_TRUE(file.OpenFile(name, CVBFile::MODE_INPUT));
    QStringList lines;
    QString line;
    while (!file.IsEndOfFile()) {
        ASSERT_TRUE(file.InputLine(line));
        lines << line;
    }
    // The replace turns the fourth letter of "three" into é, giving "thrée". The blank line counts
    // as a line, and so does the last one, which has no line end.
    EXPECT_EQ(lines, QStringList({u"one"_qs, u"two"_qs, u"three"_qs.replace(3, 1, u"\u00e9"_qs),
                                  u"four"_qs, QString(), u"last"_qs}));
    // Reading once more after the end is an error, number 62, and not an assert.
    EXPECT_FALSE(file.InputLine(line));
    EXPECT_EQ(heard.errorNumbers, QList<qint32>{62});

    QString all;
    // Gives the whole text although the lines have already been read to the end. The byte order
    // mark is dropped, and the line ends stay as they are in the file.
    ASSERT_TRUE(file.InputAllText(all));
    EXPECT_EQ(all, u"one\r\ntwo\nthr\u00e9e\rfour\r\n\r\nlast"_qs);

    ASSERT_TRUE(file.OpenFile(dir.Write(QStringLiteral("empty.txt"), ""), CVBFile::MODE_INPUT));
    all = u"old"_qs;
    // An empty file is read with success and gives empty text; false is kept for reads that fail.
    EXPECT_TRUE(file.InputAllText(all));
    EXPECT_EQ(all, QString());
    EXPECT_TRUE(file.IsEndOfFile());
}

TEST_F(CVBFileTest, TheWrongDirectionIsABadFileMode)
{
    const QString name = dir.Write(QStringLiteral("in.txt"), "x");
    ASSERT_TRUE(file.OpenFile(name, CVBFile::MODE_INPUT));
    // The file is open but in the other direction, so this is an error with number 54, where
    // having no open file would be an assert.
    EXPECT_FALSE(file.PrintTo(u"abc"_qs));
    ASSERT_TRUE(file.OpenFile(name, CVBFile::MODE_APPEND));
    QString text;
    EXPECT_FALSE(file.InputAllText(text));
    EXPECT_EQ(heard.errors, QStringList({u"PrintTo"_qs, u"InputAllText"_qs}));
    EXPECT_EQ(heard.errorNumbers, QList<qint32>({54, 54}));
    EXPECT_EQ(dir.Read(name), "x");
}

TEST_F(CVBFileTest, OpeningASecondFileClosesTheFirst)
{
    const QString first = dir.Path(QStringLiteral("first.txt"));
    ASSERT_TRUE(file.OpenFile(first, CVBFile::MODE_OUTPUT));
    ASSERT_TRUE(file.PrintTo(u"kept"_qs));
    const QString second = dir.Write(QStringLiteral("second.bin"), "bytes");
    // The last argument is the record length, which RecordLength gives back below.
    ASSERT_TRUE(file.OpenFile(second, CVBFile::MODE_BINARY, CVBFile::ACCESS_WRITE, 0, 128));
    EXPECT_EQ(file.FileName(), second);
    EXPECT_EQ(file.Access(), CVBFile::ACCESS_WRITE);
    EXPECT_EQ(file.RecordLength(), 128);
    EXPECT_EQ(dir.Read(first), "kept\r\n");
    EXPECT_EQ(dir.Read(second), "bytes"); // writing bytes does not empty the file
}

TEST_F(CVBFileTest, ANameIsTakenOnlyForAFileThatExists)
{
    const QString name = dir.Write(QStringLiteral("Cover.HTML"), "<p/>");
    // This sets the name without opening the file.
    file.SetFileName(name);
    EXPECT_EQ(file.FileName(), name);
    // Case and outer spaces do not count, and part of the path is enough. Empty text is refused,
    // although strictly it is contained in any name.
    EXPECT_TRUE(file.IsContainingFileName(u"  cover.html "_qs));
    EXPECT_FALSE(file.IsContainingFileName(QString()));
    // The file system's own time, set to a known moment; the date keeps whole seconds.
    {
        QFile stamped(name);
        // Qt can set a file's time only while it is open. The block closes the file again before
        // the time is read back.
        ASSERT_TRUE(stamped.open(QIODevice::ReadWrite));
        ASSERT_TRUE(stamped.setFileTime(QDateTime(QDate(2024, 3, 7), QTime(14, 25, 36, 789)),
                                        QFileDevice::FileModificationTime));
    }
    // The 789 milliseconds are cut off, not rounded up to second 37.
    EXPECT_EQ(file.DateTime(), VBDate::FromParts(2024, 3, 7, 14, 25, 36));

    // This name differs only in case and there is no such file, so the call is asserted and the
    // earlier name stays.
    file.SetFileName(dir.Path(QStringLiteral("cover.html")));
    EXPECT_EQ(file.FileName(), name);
    EXPECT_EQ(heard.asserts, QStringList{u"Filename"_qs});
    QFile::remove(name);
    // The name is still held but its file is gone: the date comes back as zero, with an error.
    EXPECT_EQ(file.DateTime().Serial(), 0);
    EXPECT_EQ(heard.errors, QStringList{u"DateTime"_qs});
}

TEST_F(CVBFileTest, ExistenceIsAnExactTestOfThePath)
{
    const QString name = dir.Write(QStringLiteral("Report.txt"), "x");
    const CVBFileUtils utils;
    EXPECT_FALSE(utils.IsFileExisting(QString()));
    EXPECT_TRUE(utils.IsFileExisting(name));
    EXPECT_TRUE(file.IsInExistence(name));
    EXPECT_FALSE(utils.IsFileExisting(dir.Path(QStringLiteral("report.txt"))));
    EXPECT_FALSE(utils.IsFileExisting(dir.Path(QStringLiteral("Report"))));
    EXPECT_FALSE(utils.IsFileExisting(dir.Path(QStringLiteral("x/../Report.txt.bak"))));
    EXPECT_FALSE(utils.IsFileExisting(u"Report.txt"_qs)); // the name alone is another path
    // A pattern is taken as a plain name here, whereas DeleteFile expands it.
    EXPECT_FALSE(utils.IsFileExisting(dir.Path(QStringLiteral("*.txt"))));
    EXPECT_FALSE(utils.IsFileExisting(dir.Folder()));
}

TEST_F(CVBFileTest, RenamesAndDeletesFiles)
{
    const QString a = dir.Write(QStringLiteral("a.tmp"), "a");
    const QString b = dir.Path(QStringLiteral("b.tmp"));
    EXPECT_TRUE(file.Rename(a, b));
    EXPECT_FALSE(QFileInfo::exists(a));
    dir.Write(QStringLiteral("c.tmp"), "c");
    EXPECT_FALSE(file.Rename(b, dir.Path(QStringLiteral("c.tmp")))); // never over another file
    // The first rename moved a away, so now the source is missing.
    EXPECT_FALSE(file.Rename(a, b));

    dir.Write(QStringLiteral("keep.txt"), "k");
    dir.Write(QStringLiteral(".hidden.tmp"), "h");
    QDir().mkpath(dir.Path(QStringLiteral("sub.tmp")));
    // The ? stands for one character, so b.tmp and c.tmp go. The hidden file and the folder stay.
    EXPECT_TRUE(file.DeleteFile(dir.Path(QStringLiteral("?.tmp"))));
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_FALSE(QFileInfo::exists(dir.Path(QStringLiteral("c.tmp"))));
    EXPECT_TRUE(QFileInfo::exists(dir.Path(QStringLiteral(".hidden.tmp"))));
    EXPECT_TRUE(QFileInfo::exists(dir.Path(QStringLiteral("sub.tmp"))));
    // Only the hidden file and the folder still end in .tmp. Neither is matched, and a pattern
    // that matches nothing is a failure.
    EXPECT_FALSE(file.DeleteFile(dir.Path(QStringLiteral("*.tmp"))));
    EXPECT_FALSE(file.DeleteFile(dir.Path(QStringLiteral("sub.tmp"))));
    EXPECT_TRUE(file.DeleteFile(dir.Path(QStringLiteral("keep.txt"))));
    EXPECT_FALSE(file.DeleteFile(dir.Path(QStringLiteral("keep.txt"))));
    // Two refused renames and three failed deletes; the calls that succeeded report nothing.
    EXPECT_EQ(heard.errors, QStringList({u"Rename"_qs, u"Rename"_qs, u"DeleteFile"_qs,
                                         u"DeleteFile"_qs, u"DeleteFile"_qs}));
}

TEST_F(CVBFileTest, PathOnlyDropsTheLastPart)
{
    // The arguments are the separator, whether to keep it at the end, and the path.
    EXPECT_EQ(file.PathOnly(u"/"_qs, false, u"/opt/apps/Tool.ini"_qs), u"/opt/apps"_qs);
    EXPECT_EQ(file.PathOnly(u"/"_qs, true, u"/opt/apps/Tool.ini"_qs), u"/opt/apps/"_qs);
    // The cut is made at the separator passed in, so a path with backslashes works on a system
    // that uses slashes.
    EXPECT_EQ(file.PathOnly(u"\\"_qs, true, u"C:\\Apps\\Tool.exe"_qs), u"C:\\Apps\\"_qs);
    // The only separator is the first character, so nothing is left before it.
    EXPECT_EQ(file.PathOnly(u"/"_qs, false, u"/Tool"_qs), QString());
}

} // namespace
