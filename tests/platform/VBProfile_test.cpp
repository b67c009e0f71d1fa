#include "GoldenFile.h"
#include "TestData.h"
#include "VBProfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

using namespace std::string_literals;

namespace {

QString fixture(const char *name)
{
    return TestDataDir() + QStringLiteral("/profile/") + QString::fromLatin1(name);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Section text with embedded NULs, written as a char16_t literal with the "s" suffix.
QString text(const std::u16string &s)
{
    return QString::fromStdU16String(s);
}

// Counts, through the kernel, how often files of a folder are opened.
class OpenCounter
{
public:
    explicit OpenCounter(const QString &folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE);
    }
    ~OpenCounter()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    OpenCounter(const OpenCounter &) = delete;
    OpenCounter &operator=(const OpenCounter &) = delete;

    bool IsValid() const { return m_fd >= 0; }
    // Opens of the named file since the last call.
    int Opens(const QString &name)
    {
        int opens = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return opens;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // Closes come between the opens, which the kernel would otherwise tell as one.
                if ((event->mask & IN_OPEN) && event->len > 0 &&
                    QFile::decodeName(event->name) == name)
                    ++opens;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
    }

private:
    int m_fd;
};

// Dates the file's last change an hour back, where no later change can share its time stamp.
void makeOld(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
}

class VBProfileTest : public ::testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("settings.ini")) const
    {
        return dir.filePath(name);
    }

    QTemporaryDir dir;
};

TEST_F(VBProfileTest, WritesTheGoldenFile)
{
    const QString file = path();
    ASSERT_TRUE(VBProfile::WriteSection(file, "Window",
                                        text(u"FontName=Arial\0FontSize=9.75\0WindowState=0\0"s)));
    ASSERT_TRUE(VBProfile::WriteSection(file, "Notes", text(u"Text=old\0"s)));
    // Replaced in place, entries not in the new text gone; no final NUL and an empty entry.
    ASSERT_TRUE(VBProfile::WriteSection(file, "WINDOW", text(u"FontName=Arial\0\0WindowState=2"s)));
    ASSERT_TRUE(VBProfile::WriteValue(file, "notes", "TEXT", QStringLiteral("Grüße – ok")));
    ASSERT_TRUE(VBProfile::WriteValue(file, "Notes", "Author", "Ann"));
    ASSERT_TRUE(VBProfile::WriteValue(file, "Print", "Copies", "2"));

    EXPECT_TRUE(MatchesGolden(readBytes(file), QStringLiteral("profile/written.ini")));
}

TEST_F(VBProfileTest, SectionTextRoundTrips)
{
    const QString longEntry = "Long=" + QString(40000, u'x');
    const struct
    {
        const char *name;
        QString written;
        QString read;
    } cases[] = {
        {"entries", text(u"a=1\0b=2\0"s), text(u"a=1\0b=2\0"s)},
        {"no final NUL", text(u"a=1\0b=2"s), text(u"a=1\0b=2\0"s)},
        {"empty entries skipped", text(u"\0a=1\0\0\0b=2\0"s), text(u"a=1\0b=2\0"s)},
        {"empty section", QString(), QString()},
        {"line breaks end entries", text(u"one\r\ntwo\nthree\0"s), text(u"one\0two\0three\0"s)},
        {"kept as they stand", text(u"no equals\0 k = v \0=x\0"s),
         text(u"no equals\0 k = v \0=x\0"s)},
        {"beyond any buffer", longEntry + QChar(0), longEntry + QChar(0)},
        {"non-ASCII", text(u"Name=Zoë 日本\0"s), text(u"Name=Zoë 日本\0"s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path();
        QFile::remove(file);
        ASSERT_TRUE(VBProfile::WriteSection(file, "Before", text(u"x=1\0"s)));
        ASSERT_TRUE(VBProfile::WriteSection(file, "S", text(u"old=1\0older=2\0"s)));
        ASSERT_TRUE(VBProfile::WriteSection(file, "After", text(u"y=2\0"s)));

        ASSERT_TRUE(VBProfile::WriteSection(file, "S", c.written));
        EXPECT_EQ(VBProfile::ReadSection(file, "S"), c.read);
        EXPECT_EQ(VBProfile::SectionNames(file), QStringList({"Before", "S", "After"}));
        EXPECT_EQ(VBProfile::ReadSection(file, "Before"), text(u"x=1\0"s));
        EXPECT_EQ(VBProfile::ReadSection(file, "After"), text(u"y=2\0"s));
    }
}

TEST_F(VBProfileTest, ValuesKeepTheirNeighbours)
{
    const QString file = path();
    ASSERT_TRUE(VBProfile::WriteSection(file, "Form", text(u"Top=1\0Left=2\0Width=3\0"s)));

    ASSERT_TRUE(VBProfile::WriteValue(file, "form", "LEFT", "20"));
    ASSERT_TRUE(VBProfile::WriteValue(file, "Form", "Height", " padded "));
    ASSERT_TRUE(VBProfile::WriteValue(file, "Form", "Empty", QString()));
    EXPECT_EQ(VBProfile::ReadSection(file, "Form"),
              text(u"Top=1\0Left=20\0Width=3\0Height= padded \0Empty=\0"s));
    EXPECT_EQ(VBProfile::ReadValue(file, "Form", "Height", "d"), " padded ");
    EXPECT_EQ(VBProfile::ReadValue(file, "Form", "Empty", "d"), "");

    const QString longValue(20000, u'v');
    ASSERT_TRUE(VBProfile::WriteValue(file, "Form", "Long", longValue));
    EXPECT_EQ(VBProfile::ReadValue(file, "Form", "Long"), longValue);

    ASSERT_TRUE(VBProfile::DeleteKey(file, "FORM", "top"));
    EXPECT_EQ(VBProfile::ReadValue(file, "Form", "Top", "gone"), "gone");
    EXPECT_EQ(VBProfile::ReadValue(file, "Form", "Width"), "3");

    ASSERT_TRUE(VBProfile::WriteSection(file, "Other", text(u"k=v\0"s)));
    ASSERT_TRUE(VBProfile::DeleteSection(file, "form"));
    EXPECT_EQ(VBProfile::ReadSection(file, "Form"), QString());
    EXPECT_EQ(VBProfile::ReadValue(file, "Form", "Width", "d"), "d");
    EXPECT_EQ(VBProfile::SectionNames(file), QStringList({"Other"}));
}

// A new key follows the section's last entry, so the blank lines that close the section still
// part it from the next; a key entered twice is deleted both times. Bytes worked out by hand.
TEST_F(VBProfileTest, EditsKeepTheLayoutAroundThem)
{
    const struct
    {
        const char *name;
        QByteArray before;
        std::function<bool(const QString &)> edit;
        QByteArray after;
    } cases[] = {
        {"new key before trailing blank lines", "[A]\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\n",
         [](const QString &f) { return VBProfile::WriteValue(f, "A", "z", "3"); },
         "[A]\r\nx=1\r\nz=3\r\n\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key in the last section before blank lines", "[A]\r\nx=1\r\n\r\n",
         [](const QString &f) { return VBProfile::WriteValue(f, "A", "z", "3"); },
         "[A]\r\nx=1\r\nz=3\r\n\r\n"},
        {"new key in a section of blank lines only", "[A]\r\n\r\n[B]\r\ny=2\r\n",
         [](const QString &f) { return VBProfile::WriteValue(f, "A", "z", "3"); },
         "[A]\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        {"key entered twice", "[A]\r\nk=1\r\nj=2\r\nK =3\r\n[B]\r\nk=4\r\n",
         [](const QString &f) { return VBProfile::DeleteKey(f, "A", "k"); },
         "[A]\r\nj=2\r\n[B]\r\nk=4\r\n"},
        // A byte-order mark is no part of the first line, and stays before it.
        {"a value after a byte-order mark", "\xEF\xBB\xBF[A]\r\nx=1\r\n",
         [](const QString &f) { return VBProfile::WriteValue(f, "A", "x", "2"); },
         "\xEF\xBB\xBF[A]\r\nx=2\r\n"},
        {"the first section after a byte-order mark", "\xEF\xBB\xBF[A]\nx=1\n[B]\ny=2\n",
         [](const QString &f) { return VBProfile::WriteSection(f, "A", text(u"z=3\0"s)); },
         "\xEF\xBB\xBF[A]\r\nz=3\r\n[B]\r\ny=2\r\n"},
        {"a file of a byte-order mark only", "\xEF\xBB\xBF",
         [](const QString &f) { return VBProfile::WriteValue(f, "A", "x", "1"); },
         "\xEF\xBB\xBF[A]\r\nx=1\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(), c.before);
        ASSERT_TRUE(c.edit(path()));
        EXPECT_EQ(readBytes(path()), c.after);
    }
}

TEST_F(VBProfileTest, NamesMatchWithoutRegardToCase)
{
    const QString file = path();
    ASSERT_TRUE(VBProfile::WriteValue(file, "FVBExplorVBProps", "WindowState", "2"));
    const struct
    {
        const char *section;
        const char *key;
    } spellings[] = {
        {"FVBExplorVBProps", "WindowState"},
        {"fvbexplorvbprops", "windowstate"},
        {"FVBEXPLORVBPROPS", "WINDOWSTATE"},
        {" FVBExplorVBProps ", " WindowState "},
    };
    for (const auto &s : spellings) {
        SCOPED_TRACE(s.section);
        EXPECT_EQ(VBProfile::ReadValue(file, s.section, s.key, "d"), "2");
        EXPECT_EQ(VBProfile::ReadSection(file, s.section), text(u"WindowState=2\0"s));
    }
    EXPECT_EQ(VBProfile::ReadValue(file, "FVBExplorVBProp", "WindowState", "d"), "d");
    EXPECT_EQ(VBProfile::ReadValue(file, "FVBExplorVBProps", "WindowStat", "d"), "d");
}

TEST_F(VBProfileTest, ReadsAnyLineEnd)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"LF", "[S]\na=1\nb=2\n"},
        {"CR LF", "[S]\r\na=1\r\nb=2\r\n"},
        {"CR", "[S]\ra=1\rb=2\r"},
        {"mixed, no final line end", "[S]\r\na=1\nb=2"},
        {"byte-order mark, blank lines", "\xEF\xBB\xBF[S]\r\n\r\na=1\n  \nb=2\r\n\r\n"},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        writeBytes(path(), f.bytes);
        EXPECT_EQ(VBProfile::ReadSection(path(), "S"), text(u"a=1\0b=2\0"s));
        EXPECT_EQ(VBProfile::ReadValue(path(), "S", "b"), "2");
    }
}

// Only the file's first bytes can be a byte-order mark; elsewhere U+FEFF is text, and NUL bytes
// are dropped before the line is read as UTF-8.
TEST_F(VBProfileTest, AByteOrderMarkInsideALineIsText)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray nul("\0", 1);
    const struct
    {
        const char *name;
        QByteArray line; // the second line of section A, after "x=1"
        QStringList sections;
        QString section; // section A's entries
    } cases[] = {
        {"mark, NUL, header", bom + nul + "[B]", {"A"}, text(u"x=1\0\uFEFF[B]\0y=2\0"s)},
        {"NUL, mark, header", nul + bom + "[B]", {"A"}, text(u"x=1\0\uFEFF[B]\0y=2\0"s)},
        {"mark before a key", bom + "k=3", {"A"}, text(u"x=1\0\uFEFFk=3\0y=2\0"s)},
        // "\xC3\xA9" is an e with an acute accent; a NUL between its bytes does not split it.
        {"NUL inside a character",
         "n\xC3" + nul + "\xA9=4",
         {"A"},
         text(u"x=1\0n\u00E9=4\0y=2\0"s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(), bom + "[A]\r\nx=1\r\n" + c.line + "\r\ny=2\r\n");
        EXPECT_EQ(VBProfile::SectionNames(path()), c.sections);
        EXPECT_EQ(VBProfile::ReadSection(path(), "A"), c.section);
        EXPECT_EQ(VBProfile::ReadValue(path(), "A", "y"), "2");
    }
    EXPECT_EQ(VBProfile::ReadValue(path(), "A", text(u"n\u00E9"s)), "4");

    // A key that starts with U+FEFF is written and read back as that key, not as "k".
    const QString markedKey = QChar(0xFEFF) + QStringLiteral("k"); // text() would drop a mark
    writeBytes(path(), "[A]\r\nk=plain\r\n");
    ASSERT_TRUE(VBProfile::WriteValue(path(), "A", markedKey, "marked"));
    EXPECT_EQ(readBytes(path()), "[A]\r\nk=plain\r\n" + bom + "k=marked\r\n");
    EXPECT_EQ(VBProfile::ReadValue(path(), "A", markedKey), "marked");
    EXPECT_EQ(VBProfile::ReadValue(path(), "A", "k"), "plain");
    ASSERT_TRUE(VBProfile::WriteValue(path(), "A", "k", "again"));
    EXPECT_EQ(readBytes(path()), "[A]\r\nk=again\r\n" + bom + "k=marked\r\n");
}

TEST_F(VBProfileTest, LoadsWhatItCanOfABrokenFile)
{
    const QString file = fixture("broken.ini");
    EXPECT_EQ(VBProfile::SectionNames(file), QStringList({"Main", "Binary", "Tail"}));
    // The second [main] reads as part of the first.
    EXPECT_EQ(VBProfile::ReadSection(file, "main"),
              text(u"Name=First\0just text without equals\0=orphan value\0Name=Second\0"
                   u"[unclosed\0"s));
    EXPECT_EQ(VBProfile::ReadValue(file, "Main", "Name"), "Second");
    EXPECT_EQ(VBProfile::ReadValue(file, "Main", "just text without equals", "d"), "d");
    EXPECT_EQ(VBProfile::ReadValue(file, "Main", "", "d"), "d");
    EXPECT_EQ(VBProfile::ReadValue(file, "Binary", "Blob"), text(u"\uFFFD\uFFFD ok"s));
    EXPECT_EQ(VBProfile::ReadValue(file, "Tail", "key"), " spaced value ");
}

TEST_F(VBProfileTest, RewritingABrokenFileKeepsWhatItDoesNotTouch)
{
    const QString file = path();
    writeBytes(file, readBytes(fixture("broken.ini")));

    // The whole-section write also drops the later section of the same name.
    ASSERT_TRUE(VBProfile::WriteSection(file, "MAIN", text(u"Name=Only\0"s)));
    ASSERT_TRUE(VBProfile::WriteValue(file, "Tail", "KEY", "new"));

    EXPECT_TRUE(MatchesGolden(readBytes(file), QStringLiteral("profile/broken-rewritten.ini")));
}

TEST_F(VBProfileTest, MissingFileReadsEmptyAndIsCreatedOnWrite)
{
    const QString file = path();
    EXPECT_EQ(VBProfile::ReadSection(file, "S"), QString());
    EXPECT_EQ(VBProfile::ReadValue(file, "S", "k", "default"), "default");
    EXPECT_TRUE(VBProfile::SectionNames(file).isEmpty());
    EXPECT_TRUE(VBProfile::DeleteKey(file, "S", "k"));
    EXPECT_TRUE(VBProfile::DeleteSection(file, "S"));
    EXPECT_FALSE(QFile::exists(file));

    ASSERT_TRUE(VBProfile::WriteSection(file, "S", QString()));
    EXPECT_EQ(readBytes(file), "[S]\r\n");
}

TEST_F(VBProfileTest, FailedWritesReportFailure)
{
    const QString plainFile = path("plain");
    writeBytes(plainFile, "not a folder");
    const QString folder = path("folder.ini");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));

    // Root writes through any permission bits, so the targets fail by their kind instead.
    for (const QString &file : {QString(plainFile + "/sub.ini"), folder}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(VBProfile::WriteSection(file, "S", text(u"a=1\0"s)));
        EXPECT_FALSE(VBProfile::WriteValue(file, "S", "a", "1"));
        EXPECT_FALSE(VBProfile::WriteValue(file, "S", "a", ""));
        EXPECT_EQ(VBProfile::ReadValue(file, "S", "a", "d"), "d");
    }
    EXPECT_FALSE(VBProfile::DeleteSection(folder, "S"));
    EXPECT_FALSE(VBProfile::WriteValue(QString(), "S", "a", "1"));
    EXPECT_EQ(readBytes(plainFile), "not a folder");
}

// Whatever the reader takes for a section, the writer writes back: every section of a file,
// written into a new file section by section, reads back with the same names and entries.
TEST_F(VBProfileTest, WhatIsReadWritesBack)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QStringList sections;
        QString first; // the first section's entries
    } files[] = {
        {"header, lone CR, mark, brackets",
         "[m]\r\xEF\xBB\xBF[]",
         {"m"},
         QChar(0xFEFF) + text(u"[]\0"s)},
        {"brackets without a name", "[a]\r\nx=1\r\n[]\r\ny=2\r\n", {"a"}, text(u"x=1\0[]\0y=2\0"s)},
        {"brackets around blanks", "[a]\r[ ]\rx=1", {"a"}, text(u"[ ]\0x=1\0"s)},
        {"lone CRs and a blank line", "[a]\rk=1\r\r[b]\rj=2", {"a", "b"}, text(u"k=1\0"s)},
        {"CR, LF CR", "[a]\r\n\r[b]\n\rj=2\r", {"a", "b"}, QString()},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        writeBytes(path(), f.bytes);
        const QString copy = path() + QStringLiteral(".copy");
        QFile::remove(copy);
        const QStringList names = VBProfile::SectionNames(path());
        EXPECT_EQ(names, f.sections);
        EXPECT_EQ(VBProfile::ReadSection(path(), f.sections.first()), f.first);
        for (const QString &name : names)
            EXPECT_TRUE(VBProfile::WriteSection(copy, name, VBProfile::ReadSection(path(), name)));
        EXPECT_EQ(VBProfile::SectionNames(copy), names);
        for (const QString &name : names)
            EXPECT_EQ(VBProfile::ReadSection(copy, name), VBProfile::ReadSection(path(), name));
    }
}

TEST_F(VBProfileTest, RefusesWhatWouldNotReadBack)
{
    const QString file = path();
    const QByteArray before = "[S]\r\na=1\r\n";
    writeBytes(file, before);

    const struct
    {
        const char *name;
        QString section;
        QString key;
        QString value;
    } values[] = {
        {"empty key", "S", "", "1"},
        {"= in key", "S", "a=b", "1"},
        {"line break in value", "S", "a", "1\r\n[T]"},
        {"NUL in value", "S", "a", text(u"1\0"s)},
        {"line break in section", "S\nT", "a", "1"},
        {"blank section", " ", "a", "1"},
        {"entry reads as header", "S", "[b", "c]"},
        {"line too long to be read", "S", "a", QString(VBProfile::LongestLineBytes, u'x')},
    };
    for (const auto &v : values) {
        SCOPED_TRACE(v.name);
        EXPECT_FALSE(VBProfile::WriteValue(file, v.section, v.key, v.value));
    }
    EXPECT_FALSE(VBProfile::WriteSection(file, "S", text(u"b=2\0[T]\0"s)));
    EXPECT_FALSE(VBProfile::WriteSection(file, "", text(u"b=2\0"s)));
    EXPECT_FALSE(
        VBProfile::WriteSection(file, "S", "b=" + QString(VBProfile::LongestLineBytes, u'x')));
    EXPECT_EQ(readBytes(file), before);
}

// Start-up reads a few dozen values: the file is read once, not once for each of them, and a
// change, by this program or another, is seen by the next read.
TEST_F(VBProfileTest, ReadsAnUnchangedFileOnce)
{
    const QString file = path();
    writeBytes(file, "[A]\r\nk1=1\r\nk2=2\r\n[B]\r\nk3=3\r\n");
    makeOld(file);
    OpenCounter counter(dir.path());
    ASSERT_TRUE(counter.IsValid());

    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(VBProfile::ReadValue(file, "A", "k2"), "2");
        EXPECT_EQ(VBProfile::ReadSection(file, "B"), text(u"k3=3\0"s));
        EXPECT_EQ(VBProfile::SectionNames(file), QStringList({"A", "B"}));
    }
    EXPECT_EQ(counter.Opens("settings.ini"), 1);

    // Another program changes the file in place, to the same size, at once after a read.
    writeBytes(file, "[A]\r\nk1=1\r\nk2=7\r\n[B]\r\nk3=3\r\n");
    EXPECT_EQ(VBProfile::ReadValue(file, "A", "k2"), "7");
    writeBytes(file, "[A]\r\nk1=1\r\nk2=8\r\n[B]\r\nk3=3\r\n");
    EXPECT_EQ(VBProfile::ReadValue(file, "A", "k2"), "8");
    // Another program replaces it.
    const QString other = path("other.ini");
    writeBytes(other, "[A]\r\nk2=from the other\r\n");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(other, file));
    EXPECT_EQ(VBProfile::ReadValue(file, "A", "k2"), "from the other");
    // This program writes it.
    ASSERT_TRUE(VBProfile::WriteValue(file, "A", "k2", "written"));
    EXPECT_EQ(VBProfile::ReadValue(file, "A", "k2"), "written");
    // And removed: the next read has the default.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(VBProfile::ReadValue(file, "A", "k2", "gone"), "gone");
}

// One damaged line of megabytes is left unread and told once; the rest of the file reads as
// ever, and a write keeps the line as it was.
TEST_F(VBProfileTest, RefusesAnOversizedLineWithANotice)
{
    const QString file = path();
    const QByteArray longest = "fits=" + QByteArray(VBProfile::LongestLineBytes - 5, 'y');
    const QByteArray tooLong = "huge=" + QByteArray(VBProfile::LongestLineBytes - 4, 'x');
    const QByteArray data =
        "[A]\r\nk1=1\r\n" + longest + "\r\n" + tooLong + "\r\nk2=2\r\n[B]\r\nk3=3\r\n";
    writeBytes(file, data);
    VBProfile::TakeNotices();

    EXPECT_TRUE(VBProfile::ReadValue(file, "A", "huge", "unread") == "unread");
    EXPECT_EQ(VBProfile::ReadValue(file, "A", "fits").size(), VBProfile::LongestLineBytes - 5);
    EXPECT_EQ(VBProfile::ReadValue(file, "A", "k2"), "2");
    EXPECT_EQ(VBProfile::ReadValue(file, "B", "k3"), "3");
    EXPECT_TRUE(VBProfile::ReadSection(file, "A") == QStringLiteral("k1=1") + QChar(0) +
                                                         QString::fromLatin1(longest) + QChar(0) +
                                                         QStringLiteral("k2=2") + QChar(0));
    const QStringList notices = VBProfile::TakeNotices();
    ASSERT_EQ(notices.size(), 1) << notices.join(u'\n').toStdString();
    EXPECT_TRUE(notices.front().contains(file)) << notices.front().toStdString();
    EXPECT_TRUE(notices.front().contains(QStringLiteral("line 4 ")))
        << notices.front().toStdString();

    // Told once: neither a read nor a write of the same file tells it again.
    EXPECT_EQ(VBProfile::ReadValue(file, "A", "k1"), "1");
    ASSERT_TRUE(VBProfile::WriteValue(file, "A", "k1", "one"));
    EXPECT_EQ(VBProfile::ReadValue(file, "A", "k1"), "one");
    EXPECT_TRUE(VBProfile::TakeNotices().isEmpty());
    QByteArray written = data;
    written.replace("k1=1", "k1=one");
    EXPECT_TRUE(readBytes(file) == written);

    // A write of its section keeps it where it stood, and says nothing more.
    ASSERT_TRUE(VBProfile::WriteSection(file, "A", text(u"k1=x\0k2=y\0"s)));
    EXPECT_TRUE(readBytes(file) == "[A]\r\nk1=x\r\n" + tooLong + "\r\nk2=y\r\n[B]\r\nk3=3\r\n");
    ASSERT_TRUE(VBProfile::WriteSectionChanges(file, "A", text(u"k2=z\0"s),
                                               {text(u"k1=x\0k2=y\0"s), {"k1", "k2"}}));
    EXPECT_TRUE(readBytes(file) == "[A]\r\n" + tooLong + "\r\nk2=z\r\n[B]\r\nk3=3\r\n");
    EXPECT_TRUE(VBProfile::TakeNotices().isEmpty());
}

// A section or a key the user wrote twice reads from its last line, so that a line appended to
// the file counts; each is told once, naming the file and its lines (worked out by hand), and a
// write of the section or the key leaves the line that counted, once.
TEST_F(VBProfileTest, RepeatedSectionsAndKeysReadTheirLastLinesAndAreToldOnce)
{
    const QString file = path();
    const QByteArray bytes = "[Data]\r\n"    // 1
                             "ExpFmt=1\r\n"  // 2
                             "Name=Ann\r\n"  // 3
                             "[Window]\r\n"  // 4
                             "Top=10\r\n"    // 5
                             "top=20\r\n"    // 6
                             "[data]\r\n"    // 7
                             "ExpFmt=4\r\n"; // 8
    writeBytes(file, bytes);
    VBProfile::TakeNotices();

    EXPECT_EQ(VBProfile::ReadValue(file, "Data", "ExpFmt"), "4");
    EXPECT_EQ(VBProfile::ReadValue(file, "Data", "Name"), "Ann");
    EXPECT_EQ(VBProfile::ReadValue(file, "Window", "TOP"), "20");
    EXPECT_EQ(VBProfile::ReadSection(file, "DATA"), text(u"ExpFmt=1\0Name=Ann\0ExpFmt=4\0"s));
    EXPECT_EQ(VBProfile::SectionNames(file), QStringList({"Data", "Window"}));
    const QString named = "The settings file \"" + file + "\": ";
    EXPECT_EQ(VBProfile::TakeNotices(),
              QStringList({named + "the section [Data] is written more than once, at lines 1 "
                                   "and 7. They are read as one section, and saved as one at "
                                   "line 1.",
                           named + "\"ExpFmt\" is set more than once in [Data], at lines 2 and "
                                   "8. Line 8 is used; line 2 is dropped when that setting is "
                                   "saved.",
                           named + "\"Top\" is set more than once in [Window], at lines 5 and "
                                   "6. Line 6 is used; line 5 is dropped when that setting is "
                                   "saved."}));

    // Told once in a run: the same file read again, or written again by another program, tells
    // nothing new.
    writeBytes(file, bytes);
    makeOld(file);
    EXPECT_EQ(VBProfile::ReadValue(file, "Data", "ExpFmt"), "4");
    EXPECT_TRUE(VBProfile::TakeNotices().isEmpty());

    ASSERT_TRUE(VBProfile::WriteSection(file, "data", text(u"ExpFmt=4\0Name=Ann\0"s)));
    ASSERT_TRUE(VBProfile::WriteValue(file, "Window", "TOP", "30"));
    EXPECT_EQ(readBytes(file), "[Data]\r\nExpFmt=4\r\nName=Ann\r\n[Window]\r\ntop=30\r\n");
    EXPECT_TRUE(VBProfile::TakeNotices().isEmpty());

    // What a reader of the file tells of one entry names the line the reads use.
    VBProfile::TellEntry(file, "window", "Top", "this is not a number.");
    EXPECT_EQ(VBProfile::TakeNotices(), QStringList("The settings file \"" + file +
                                                    "\", line 5 (top=30): this is not a "
                                                    "number."));
    VBProfile::TellEntry(file, "Window", "Top", "this is not a number.");
    VBProfile::TellEntry(file, "Window", "Left", "missing");
    EXPECT_TRUE(VBProfile::TakeNotices().isEmpty());
}

// Two copies of the program on one file: a writer that passes what it last read or wrote of a
// section changes only the entries it changed since; every other line stays as the file holds it
// now, whoever wrote it. Bytes worked out by hand.
TEST_F(VBProfileTest, AWriteChangesOnlyWhatItsWriterChanged)
{
    const struct
    {
        const char *name;
        QByteArray file;
        std::u16string base;
        QStringList keysInFile;
        std::u16string mine;
        QByteArray after;
    } cases[] = {
        {"another copy's changes stay",
         "[S]\r\nFees=7.5\r\nCosts=5\r\nStart=2026-09-01\r\n",
         u"Fees=\0Costs=\0Start=2026-09-01\0"s,
         {"Fees", "Costs", "Start"},
         u"Fees=\0Costs=\0Start=2026-10-01\0"s,
         "[S]\r\nFees=7.5\r\nCosts=5\r\nStart=2026-10-01\r\n"},
        {"the later change of a key wins",
         "[S]\r\nFees=7.5\r\n",
         u"Fees=\0"s,
         {"Fees"},
         u"Fees=8\0"s,
         "[S]\r\nFees=8\r\n"},
        {"a line as the user wrote it stays",
         "[S]\r\n fees = 7.50 \r\nCosts=\r\n",
         u"Fees=\0Costs=\0"s,
         {"Fees", "Costs"},
         u"Fees=\0Costs=\0"s,
         "[S]\r\n fees = 7.50 \r\nCosts=\r\n"},
        {"a key the file lacked is written",
         "[S]\r\nCosts=5\r\n",
         u"Fees=1\0Costs=\0"s,
         {"Costs"},
         u"Fees=1\0Costs=\0"s,
         "[S]\r\nFees=1\r\nCosts=5\r\n"},
        {"a key another copy added stays, one it removed stays removed",
         "[a]\r\nk=1\r\nn=1\r\n",
         u"k=1\0j=1\0"s,
         {"k", "j"},
         u"k=2\0j=1\0"s,
         "[a]\r\nk=2\r\nn=1\r\n"},
        {"one the writer changed comes back",
         "[a]\r\nk=1\r\n",
         u"k=1\0j=1\0"s,
         {"k", "j"},
         u"k=1\0j=2\0"s,
         "[a]\r\nk=1\r\nj=2\r\n"},
        {"the writer's keys in its order, the others where they stood",
         "[S]\r\nOld=x\r\nCosts=5\r\nFees=7.5\r\nNew=y\r\n",
         u"Fees=\0Costs=\0"s,
         {"Fees", "Costs"},
         u"Fees=\0Costs=\0"s,
         "[S]\r\nOld=x\r\nFees=7.5\r\nCosts=5\r\nNew=y\r\n"},
        {"a key the writer no longer writes goes",
         "[S]\r\nTop=10\r\nState=0\r\n",
         u"Top=10\0State=0\0"s,
         {"Top", "State"},
         u"State=1\0"s,
         "[S]\r\nState=1\r\n"},
        {"lines that name no key stay where they stood",
         "[S]\r\nFees=1\r\n; my note\r\n=orphan\r\nCosts=2\r\n\r\n[T]\r\nx=1\r\n",
         u"Fees=1\0Costs=2\0"s,
         {"Fees", "Costs"},
         u"Fees=3\0Costs=2\0"s,
         "[S]\r\nFees=3\r\n; my note\r\n=orphan\r\nCosts=2\r\n\r\n[T]\r\nx=1\r\n"},
        {"a key set twice keeps the line that counts, once",
         "[S]\r\nFees=1\r\nFees=2\r\n[T]\r\nx=1\r\n[s]\r\nFees=3\r\n",
         u"Fees=\0"s,
         {"Fees"},
         u"Fees=\0"s,
         "[S]\r\nFees=3\r\n[T]\r\nx=1\r\n"},
        {"no file yet", "", u"Fees=\0"s, {}, u"Fees=\0"s, "[S]\r\nFees=\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        if (!c.file.isEmpty())
            writeBytes(path(), c.file);
        const QString section = c.file.startsWith("[a]") ? "a" : "S";
        VBProfile::SectionBase written;
        ASSERT_TRUE(VBProfile::WriteSectionChanges(
            path(), section, text(c.mine), {text(c.base), c.keysInFile}, nullptr, &written));
        EXPECT_EQ(readBytes(path()), c.after);
        // What the writer holds now is what it wrote, and the file holds each of its keys.
        EXPECT_EQ(written.text, text(c.mine));
        EXPECT_EQ(written.keysInFile,
                  VBProfile::EntryKeys(VBProfile::ReadSection(path(), section)));
    }
}

// A write waits while another copy of the program holds the file's lock, and then writes onto
// what that copy wrote, not onto the file as it was before.
TEST_F(VBProfileTest, AWriteWaitsForAnotherWritersLock)
{
    const QString file = path();
    writeBytes(file, "[S]\r\nFees=\r\nCosts=\r\n");
    QLockFile other(file + ".lock");
    ASSERT_TRUE(other.lock());
    bool isWritten = false;
    std::thread writer([&] { isWritten = VBProfile::WriteValue(file, "S", "Costs", "5"); });
    QThread::msleep(300);
    writeBytes(file, "[S]\r\nFees=7.5\r\nCosts=\r\n");
    other.unlock();
    writer.join();
    EXPECT_TRUE(isWritten);
    EXPECT_EQ(readBytes(file), "[S]\r\nFees=7.5\r\nCosts=5\r\n");
    EXPECT_FALSE(QFile::exists(file + ".lock"));
}

} // namespace
