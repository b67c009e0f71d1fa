/*
 * Exercises the settings-file, registry, environment and window calls of one API object against
 * real scratch files, an in-memory registry and a recording window provider. The file tests share
 * a fixture that pins the US regional settings and subscribes a recorder to the object's reports,
 * so each can check both the bytes on disk and which calls asserted. The registry fixture builds
 * on it and also empties the registry store after every test. The window tests use no fixture: one
 * runs with no provider installed, the other installs one for as long as a local object lives.
 */
#include "CVBWinAPIRegistryAndIni.h"
#include "CoreTestFiles.h"
#include "TestSupport.h"
#include "VBRegistry.h"
#include "VBWindowApi.h"

#include <gtest/gtest.h>

namespace {

// Ends every entry in a section's text, the last one included: two entries travel as a=1, NUL,
// b=2, NUL.
const QChar kNulChar = QChar(0);
using Api = CVBWinAPIRegistryAndIni;

class IniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Regional settings are shared by the process, so they are fixed here rather than taken
        // from the machine or an earlier test.
        PinUSRegional();
        // The reporter is private; tests listen in through the base to see the silent reports.
        static_cast<VBReportingObject &>(api).VBObj()->Subscribe(&heard);
    }
    // Members are destroyed in reverse order, so the recorder goes before the API object; it has
    // to be unsubscribed while both still exist.
    void TearDown() override { static_cast<VBReportingObject &>(api).VBObj()->Unsubscribe(&heard); }

    QString ReadSection(const QString &file, const QString &section) const
    {
        return api.IniGetPrivateProfileSection(section, Api::constIniSectionSizeDefault, file);
    }
    // The default is a text that no test stores, which lets a missing key be told apart from a key
    // with an empty value.
    QString ReadValue(const QString &file, const QString &section, const QString &key,
                      const QString &def = QStringLiteral("<default>")) const
    {
        return api.IniGetPrivateProfileString(section, key, def, Api::constIniStringSizeDefault,
                                              file);
    }

    Api api;
    ReportRecorder heard;
    ScratchFolder dir;
};

TEST_F(IniTest, BufferSizesKeepTheirValues)
{
    EXPECT_EQ(Api::constIniStringSizeDefault, 512);
    EXPECT_EQ(Api::constIniSectionSizeDefault, 16384);
}

TEST_F(IniTest, ReplacingASectionKeepsOnlyTheNewEntriesAndLeavesOtherSectionsAlone)
{
    const QString file =
        dir.Write(QStringLiteral("s.ini"), "[A]\r\nx=1\r\ny=2\r\n[B]\r\nkeep=me\r\n");
    // The lower-case name has to find [A]; the header keeps its spelling in the file, and y=2 goes
    // because the whole section is replaced.
    ASSERT_TRUE(api.IniWritePrivateProfileSection(QStringLiteral("a"), u"z=3"_qs + kNulChar, file));
    EXPECT_EQ(dir.Read(file), "[A]\r\nz=3\r\n[B]\r\nkeep=me\r\n");
    EXPECT_EQ(ReadSection(file, QStringLiteral("A")), u"z=3"_qs + kNulChar);
    EXPECT_EQ(ReadSection(file, QStringLiteral("b")), u"keep=me"_qs + kNulChar);
}

TEST_F(IniTest, MissingFilesAndSectionsReadAsEmptyOrTheDefaultAndWritesCreateThem)
{
    const QString file = dir.Path(QStringLiteral("new.ini"));
    EXPECT_EQ(ReadSection(file, QStringLiteral("S")), QString());
    EXPECT_EQ(ReadValue(file, QStringLiteral("S"), QStringLiteral("k")), u"<default>"_qs);

    ASSERT_TRUE(api.IniWritePrivateProfileSection(QStringLiteral("S"),
                                                  u"a=1"_qs + kNulChar + u"b=2"_qs + kNulChar, file));
    EXPECT_EQ(dir.Read(file), "[S]\r\na=1\r\nb=2\r\n");
    // Key a exists, but only in [S]; a key must not be found through another section.
    EXPECT_EQ(ReadValue(file, QStringLiteral("T"), QStringLiteral("a")), u"<default>"_qs);
    EXPECT_EQ(ReadValue(file, QStringLiteral("S"), QStringLiteral("c")), u"<default>"_qs);

    const QString second = dir.Path(QStringLiteral("second.ini"));
    ASSERT_TRUE(api.IniWritePrivateProfileString(QStringLiteral("Form"),
                                                 QStringLiteral("WindowState"), u"2"_qs, second));
    EXPECT_EQ(dir.Read(second), "[Form]\r\nWindowState=2\r\n");
    // A missing file, section or key is an ordinary outcome and must not be reported as an error.
    EXPECT_TRUE(heard.asserts.isEmpty());
}

TEST_F(IniTest, NamesMatchWithoutRegardToCase)
{
    const QString file = dir.Path(QStringLiteral("case.ini"));
    ASSERT_TRUE(
        api.IniWritePrivateProfileString(u"FVBExplorVBProps"_qs, u"WindowState"_qs, u"2"_qs, file));
    EXPECT_EQ(ReadValue(file, u"fvbexplorvbprops"_qs, u"windowstate"_qs), u"2"_qs);
    ASSERT_TRUE(
        api.IniWritePrivateProfileString(u"FVBEXPLORVBPROPS"_qs, u"WINDOWSTATE"_qs, u"0"_qs, file));
    // The second write changes the existing line in place: the spelling of the first write stays
    // and no second section or key appears.
    EXPECT_EQ(dir.Read(file), "[FVBExplorVBProps]\r\nWindowState=0\r\n");
}

// The fixed buffers of the platform calls would cut long sections and values without a word.
TEST_F(IniTest, LongSectionsAndValuesAreReadWhole)
{
    const QString file = dir.Path(QStringLiteral("long.ini"));
    // Longer than the size of 512 that ReadValue passes, so a read that honoured that size would
    // return a cut value.
    const QString value(600, u'v');
    QString section;
    // Entries are 96 to 98 characters long with their NUL, so the loop stops after 206 of them at
    // 20078 characters, well above the 16384 that ReadSection passes.
    for (int i = 0; section.size() < 20000; ++i)
        section += u"key%1="_qs.arg(i) + QString(90, u'x') + kNulChar;
    ASSERT_TRUE(api.IniWritePrivateProfileSection(u"Big"_qs, section, file));
    ASSERT_TRUE(api.IniWritePrivateProfileString(u"Small"_qs, u"k"_qs, value, file));

    EXPECT_EQ(ReadSection(file, u"Big"_qs), section);
    EXPECT_EQ(ReadValue(file, u"Small"_qs, u"k"_qs), value);
    EXPECT_TRUE(heard.asserts.isEmpty());
}

TEST_F(IniTest, AnEmptyFileNameIsAssertedAndGivesTheDefaultResult)
{
    EXPECT_EQ(ReadSection(QString(), u"S"_qs), QString());
    EXPECT_EQ(ReadValue(QString(), u"S"_qs, u"k"_qs), u"<default>"_qs);
    EXPECT_FALSE(api.IniWritePrivateProfileSection(u"S"_qs, u"a=1"_qs + kNulChar, QString()));
    EXPECT_FALSE(api.IniWritePrivateProfileString(u"S"_qs, u"k"_qs, u"v"_qs, QString()));
    // Reports come in call order, one for each call. The section write is reported under
    // IniSectionClear, not under its own name.
    EXPECT_EQ(heard.asserts,
              QStringList({u"IniGetPrivateProfileSection"_qs, u"IniGetPrivateProfileString"_qs,
                           u"IniSectionClear"_qs, u"IniWritePrivateProfileString"_qs}));
}

// Every setting would be lost without a word if a failed write counted as written.
TEST_F(IniTest, AWriteThatFailsReturnsFailureAlsoForAnEmptyValue)
{
    const QString file = dir.Unwritable(QStringLiteral("app.ini"));
    EXPECT_FALSE(api.IniWritePrivateProfileSection(u"S"_qs, u"a=1"_qs + kNulChar, file));
    EXPECT_FALSE(api.IniWritePrivateProfileString(u"S"_qs, u"k"_qs, u"v"_qs, file));
    EXPECT_FALSE(api.IniWritePrivateProfileString(u"S"_qs, u"k"_qs, QString(), file));
    // Both string writes must report, the one with the empty value too. The count is taken before
    // the refused value below, so that call has no part in it.
    EXPECT_EQ(heard.asserts.count(u"IniWritePrivateProfileString"_qs), 2);

    // A value that could not be read back is refused, not written cut.
    const QString good = dir.Path(QStringLiteral("good.ini"));
    EXPECT_FALSE(api.IniWritePrivateProfileString(u"S"_qs, u"k"_qs, u"two\r\nlines"_qs, good));
    EXPECT_TRUE(api.IniWritePrivateProfileString(u"S"_qs, u"k"_qs, QString(), good));
    // An empty value is stored as a key with nothing after the equals sign; the key is not
    // removed, and nothing of the refused text is left.
    EXPECT_EQ(dir.Read(good), "[S]\r\nk=\r\n");
}

TEST_F(IniTest, ABrokenFileLoadsWhatItCan)
{
    // Holds text before the first header, a line without an equals sign, raw non-text bytes, an
    // empty key, a NUL inside a value, a header without its closing bracket, a reversed line
    // ending and a last line with no ending.
    static const char bytes[] = "junk before\r\n[S]\r\nno equals sign\r\n\x01\xff\xfe"
                                "=\r\n=lonely\r\nk=v\0x\r\n[T\r\nk2=w\n\rlast=1";
    // The length is passed explicitly because the NUL inside the data would end a plain C string
    // early; the 1 taken off is the literal's own terminator.
    const QString file =
        dir.Write(QStringLiteral("broken.ini"), QByteArray(bytes, sizeof(bytes) - 1));
    // The NUL between v and x is dropped and the rest of the value is kept.
    EXPECT_EQ(ReadValue(file, u"S"_qs, u"k"_qs), u"vx"_qs);
    // Without its closing bracket, [T opens no section, so the keys after it still belong to [S].
    EXPECT_EQ(ReadValue(file, u"S"_qs, u"k2"_qs), u"w"_qs);
    EXPECT_EQ(ReadValue(file, u"S"_qs, u"last"_qs), u"1"_qs);
    EXPECT_EQ(ReadValue(file, u"S"_qs, u"no equals sign"_qs), u"<default>"_qs);
    // The line cannot be looked up as a key, yet a read of the whole section still returns it as
    // an entry.
    EXPECT_TRUE(ReadSection(file, u"S"_qs).contains(u"no equals sign"_qs + kNulChar));
    // Writing keeps what it does not touch.
    ASSERT_TRUE(api.IniWritePrivateProfileString(u"S"_qs, u"k"_qs, u"new"_qs, file));
    EXPECT_EQ(ReadValue(file, u"S"_qs, u"k"_qs), u"new"_qs);
    // The bytes ff fe must come through unchanged, which a rewrite that decoded and re-encoded the
    // whole file could spoil.
    EXPECT_TRUE(dir.Read(file).startsWith("junk before\r\n[S]\r\nno equals sign\r\n\x01\xff\xfe"));
}

class RegistryTest : public IniTest
{
protected:
    void TearDown() override
    {
        // The store is static and outlives the fixture; values left in it would be found by later
        // tests that expect an empty registry.
        VBRegistry::Clear();
        IniTest::TearDown();
    }
};

TEST_F(RegistryTest, ReadsTextAndNumbersAndLeavesTheValueAloneOtherwise)
{
    const QString key = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\org.exe"_qs;
    // The stored text ends in a NUL, which the read below must strip. Key and value name are then
    // asked for in another case and must still match.
    VBRegistry::SetValue(Api::HKEY_LOCAL_MACHINE, key, u"Path"_qs,
                         {VBRegistry::RegSz, u"C:\\Org"_qs + kNulChar, 0});
    VBRegistry::SetValue(Api::HKEY_CURRENT_USER, key, u"Count"_qs, {VBRegistry::RegDword, {}, 42});
    VBRegistry::SetValue(Api::HKEY_CURRENT_USER, key, u"Expand"_qs,
                         {VBRegistry::RegExpandSz, u"%TEMP%"_qs, 0});

    VBVariant v(u"untouched"_qs);
    EXPECT_EQ(api.RegistryQueryValue(Api::HKEY_LOCAL_MACHINE, key.toUpper(), u"path"_qs, v), 0);
    EXPECT_EQ(v.VarType(), vbString);
    EXPECT_EQ(v.ToString(), u"C:\\Org"_qs);

    EXPECT_EQ(api.RegistryQueryValue(Api::HKEY_CURRENT_USER, key, u"Count"_qs, v), 0);
    EXPECT_EQ(v.VarType(), vbLong);
    EXPECT_EQ(v.ToLong(), 42);

    // Put back to a known text, so that the failing reads below can be shown to leave the caller's
    // variable alone.
    v = VBVariant(u"untouched"_qs);
    // The value exists but has a type that is neither plain text nor a number, so the result is -1
    // rather than unexpanded text.
    EXPECT_EQ(api.RegistryQueryValue(Api::HKEY_CURRENT_USER, key, u"Expand"_qs, v), -1);
    // Count was stored under the current user only; the root key is part of the lookup.
    EXPECT_NE(api.RegistryQueryValue(Api::HKEY_LOCAL_MACHINE, key, u"Count"_qs, v), 0);
    EXPECT_NE(api.RegistryQueryValue(Api::HKEY_CLASSES_ROOT, u"Nothing\\Here"_qs, u""_qs, v), 0);
    EXPECT_EQ(v.ToString(), u"untouched"_qs);
}

TEST_F(RegistryTest, LinuxHasNoRegistrySoEveryReadIsNotFound)
{
    VBVariant v(7);
    EXPECT_EQ(api.RegistryQueryValue(Api::HKEY_LOCAL_MACHINE, u"Software"_qs, u"Path"_qs, v),
              VBRegistry::ErrorFileNotFound);
    EXPECT_EQ(v.ToLong(), 7);
}

TEST_F(IniTest, EnvironmentVariablesAreSetForThisProcess)
{
    ASSERT_TRUE(api.SetEnvironVar(u"QUORVEL_TEST_VAR"_qs, u"/opt/org;/x"_qs));
    EXPECT_EQ(qEnvironmentVariable("QUORVEL_TEST_VAR"), u"/opt/org;/x"_qs);
    EXPECT_FALSE(api.SetEnvironVar(QString(), u"x"_qs));
    // An equals sign separates name from value in the environment, so a name holding one is
    // refused; the last check shows that no variable A was made from it.
    EXPECT_FALSE(api.SetEnvironVar(u"A=B"_qs, u"x"_qs));
    EXPECT_FALSE(qEnvironmentVariableIsSet("A"));
}

// Installs itself on construction and removes itself on destruction, so it must stay in scope
// during the calls under test, and the next test starts without a provider. One style value serves
// every window and index.
struct RecordingWindows : VBWindowApiProvider
{
    RecordingWindows() { VBWindowApi::SetProvider(this); }
    ~RecordingWindows() override { VBWindowApi::SetProvider(nullptr); }
    qint32 SendMessage(qint32 h, qint32 msg, qint32 w, qint32 l) override
    {
        sent << QList<qint32>{h, msg, w, l};
        return answer;
    }
    qint32 GetWindowLong(qint32, qint32) override { return style; }
    qint32 SetWindowLong(qint32, qint32, qint32 value) override
    {
        // Hands back the former value while storing the new one, as the platform call does.
        return std::exchange(style, value);
    }
    bool HelpQuit(qint32) override { return false; }

    QList<QList<qint32>> sent;
    qint32 answer = 0;
    qint32 style = 0x50010000;
};

TEST(CVBWinAPITest, WithoutAWindowLayerEveryCallIsANoOpThatSucceeds)
{
    const CVBWinAPI api;
    EXPECT_TRUE(api.HelpQuit(1));
    EXPECT_TRUE(api.SendMessageLButtonUp(1));
    // 0x1100 + 29 is 0x111d, the message that the next test sends through a provider.
    EXPECT_EQ(api.SendMessageVB(1, 0x1100 + 29, 0, 0xffffff), 0);
    EXPECT_EQ(api.GetWindowLongVB(1, -16), 0);
    EXPECT_EQ(api.SetWindowLongVB(1, -16, 5), 0);
}

TEST(CVBWinAPITest, CallsGoThroughTheWindowLayer)
{
    RecordingWindows windows;
    const CVBWinAPIRegistryAndIni api; // offers the window calls too
    // An answer of 0 counts as success here and 1 as failure, while SendMessageVB returns the
    // answer itself.
    EXPECT_TRUE(api.SendMessageLButtonUp(77));
    EXPECT_EQ(windows.sent.last(), (QList<qint32>{77, 0x0202, 0, 0}));
    windows.answer = 1;
    EXPECT_FALSE(api.SendMessageLButtonUp(77));
    EXPECT_EQ(api.SendMessageVB(77, 0x111d, 0, 0xff), 1);

    const qint32 style = api.GetWindowLongVB(77, -16);
    // Each call returns the style it replaced: first 0x50010000, then 0x5000fffe from the change
    // just made.
    EXPECT_EQ(api.SetWindowLongVB(77, -16, style - 2), style);
    EXPECT_EQ(api.SetWindowLongVB(77, -16, style), style - 2);
    // The provider's false gets through, where the same call without a provider gives true.
    EXPECT_FALSE(api.HelpQuit(77));
}

} // namespace
