/*
 * Checks how a window's placement and font are kept in an INI settings file, in a section named
 * after the window. FakeForm is the window in memory: FormSave writes its values as entries of
 * that section, and FormLoad reads them back, checks them and sets on the form those it accepts.
 * The fixture gives each test its own folder, a CVBFileINI pointed at app.ini there, and a
 * recorder of the asserts it reports. Sections are made by a save, stored entry by entry or
 * written as raw bytes, then compared as whole forms or as text.
 */
#include "CVBFileINI.h"
#include "CoreTestFiles.h"
#include "GoldenFile.h"
#include "TestSupport.h"
#include "VBIniText.h"
#include "VBProfile.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Sections go to and from the profile calls as one string in which this character ends each entry.
const QChar kNul = QChar(0);

// A window as the settings file sees it, at its design placement.
class FakeForm : public IVBFormPlacement
{
public:
    QString Name() const override { return name; }
    bool IsMDIFrame() const override { return mdi; }
    VBFontInfo Font() const override { return font; }
    void SetFont(const VBFontInfo &f) override { font = f; }
    qint16 WindowState() const override { return state; }
    void SetWindowState(qint16 s) override { state = s; }
    float Top() const override { return top; }
    void SetTop(float v) override { top = v; }
    float Left() const override { return left; }
    void SetLeft(float v) override { left = v; }
    float Height() const override { return height; }
    void SetHeight(float v) override { height = v; }
    float Width() const override { return width; }
    void SetWidth(float v) override { width = v; }

    // The name and the MDI flag are left out, so two forms are equal when font, state and
    // placement are. Floats are compared exactly, so the tests use values such as 1234.5 and
    // 5000.25 that a float holds without rounding.
    bool operator==(const FakeForm &o) const
    {
        return font == o.font && state == o.state && top == o.top && left == o.left &&
               height == o.height && width == o.width;
    }

    // These are the design values a load leaves in place when it has nothing better. The expected
    // results count on them, above all on the height of 3000 and the width of 4000 that a stored
    // size has to exceed.
    QString name = QStringLiteral("FVBPropSheetOLBill");
    bool mdi = false;
    VBFontInfo font{QStringLiteral("Arial"), 10, false, false, false, false, 400};
    qint16 state = vbNormal;
    float top = 100, left = 200, height = 3000, width = 4000;
};

// GoogleTest finds this function by its name and prints forms with it when a comparison fails. A
// design form reads: font Arial 10 b0 i0 u0 s0 w400, state 0, 100/200 3000x4000.
void PrintTo(const FakeForm &f, std::ostream *os)
{
    *os << "font " << f.font.Name.toStdString() << ' ' << f.font.Size << " b" << f.font.Bold << " i"
        << f.font.Italic << " u" << f.font.Underline << " s" << f.font.StrikeThrough << " w"
        << f.font.Weight << ", state " << f.state << ", " << f.top << '/' << f.left << ' '
        << f.height << 'x' << f.width;
}

class CVBFileINITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two tests switch the region through a static call whose effect outlasts them, so it is
        // set here and again in TearDown.
        PinUSRegional();
        ini.FileName = dir.Path(QStringLiteral("app.ini"));
        ini.VBObj()->Subscribe(&heard);
    }
    void TearDown() override
    {
        // heard is declared after ini and so is destroyed before it. The recorder is taken off
        // first, so that ini does not go on holding the address of an object that is gone.
        ini.VBObj()->Unsubscribe(&heard);
        PinUSRegional();
    }

    // Writes the section of the form under test as the given entries, one per line.
    void Store(const QString &section, const QStringList &entries)
    {
        // The join puts the character between entries only, so one more has to end the last: A=1
        // and B=2 become A=1, NUL, B=2, NUL. A failed ASSERT_TRUE leaves only this helper, and the
        // calling test goes on.
        ASSERT_TRUE(ini.VBWinAPIRegistryAndIni()->IniWritePrivateProfileSection(
            section, entries.join(kNul) + kNul, ini.FileName));
    }

    ScratchFolder dir;
    CVBFileINI ini;
    ReportRecorder heard;
};

// The exact bytes of a settings file written by window saves and a whole-section write, in a
// region whose numbers and dates are written unlike the file's.
TEST_F(CVBFileINITest, WritesExactlyTheExpectedFile)
{
    // German writes 1.5 as 1,5 and dates with dots, so a value formatted by the region would miss
    // the expected bytes.
    VBRegional::SetCurrent(QLocale(QLocale::German, QLocale::Germany));
    FakeForm explorer;
    explorer.name = QStringLiteral("FVBExplorVBProps");
    // The fractions in 8.25, 600.5 and 9000.25 make the decimal separator show up in the file.
    explorer.font = {QStringLiteral("MS Sans Serif"), 8.25, false, true, false, true, 400};
    explorer.top = 1200;
    explorer.left = 600.5;
    explorer.height = 6000;
    explorer.width = 9000.25;
    FakeForm frame;
    frame.name = QStringLiteral("FVBMDIOLBill");
    frame.mdi = true;
    frame.state = vbMaximized;

    ASSERT_TRUE(ini.FormSave(explorer));
    ASSERT_TRUE(ini.FormSave(frame));
    // One value of each kind: a double, a currency amount, a date alone and a date with a time.
    // The entries are joined by hand because this section belongs to no form.
    const QString values = u"Hours="_qs + VBIniText(1.5) + kNul + u"TaxPerCent="_qs +
                           VBIniText(VBCurrency::FromDouble(7.5)) + kNul + u"dStart="_qs +
                           VBIniText(VBDate::FromParts(2024, 3, 7)) + kNul + u"OLDateEnd="_qs +
                           VBIniText(VBDate::FromParts(2024, 3, 31, 17, 30, 0)) + kNul;
    ASSERT_TRUE(ini.VBWinAPIRegistryAndIni()->IniWritePrivateProfileSection(
        u"CVBQuorvelData|CVBProp"_qs, values, ini.FileName));

    EXPECT_TRUE(MatchesGolden(dir.Read(ini.FileName), QStringLiteral("core/settings-written.ini")));
    EXPECT_TRUE(heard.asserts.isEmpty());
}

// A minimised window keeps no placement; a maximised one keeps the normal placement it is
// restored to.
TEST_F(CVBFileINITest, SavingAMinimisedWindowDropsItsPlacementAMaximisedOneKeepsIt)
{
    // Listed in the order the section holds them, because the whole string is compared below.
    const QStringList font = {u"FontBold=False"_qs,          u"FontItalic=False"_qs,
                              u"FontName=Arial"_qs,          u"FontSize=10"_qs,
                              u"FontStrikeThrough=False"_qs, u"FontUnderline=False"_qs,
                              u"FontWeight=400"_qs};
    const struct
    {
        qint16 state;
        QStringList entries;
    } rows[] = {
        {vbMinimized, {u"WindowState=1"_qs}},
        {vbMaximized,
         {u"WindowState=2"_qs, u"Top=100"_qs, u"Left=200"_qs, u"Height=3000"_qs, u"Width=4000"_qs}},
    };
    for (const auto &row : rows) {
        FakeForm form;
        // This first save, in the normal state, puts the full placement in the section. The
        // minimised save after it therefore has to remove those entries, not merely leave them
        // unwritten.
        ASSERT_TRUE(ini.FormSave(form));
        form.state = row.state;
        ASSERT_TRUE(ini.FormSave(form));
        EXPECT_EQ(
            ini.VBWinAPIRegistryAndIni()->IniGetPrivateProfileSection(form.name, 0, ini.FileName),
            (font + row.entries).join(kNul) + kNul)
            << row.state;
    }
}

TEST_F(CVBFileINITest, ASaveThatCannotBeWrittenIsAFailureTheCallerSees)
{
    FakeForm form;
    ini.FileName = dir.Unwritable(QStringLiteral("app.ini"));
    EXPECT_FALSE(ini.FormSave(form));
    // An empty file name is refused like an unwritable path: the save returns false and reports
    // one assert.
    ini.FileName.clear();
    EXPECT_FALSE(ini.FormSave(form));
    EXPECT_EQ(heard.asserts, QStringList({u"FormSave"_qs, u"FormSave"_qs}));
}

TEST_F(CVBFileINITest, AWindowComesBackAsItWasSavedInAnyRegion)
{
    VBRegional::SetCurrent(QLocale(QLocale::French, QLocale::France));
    FakeForm saved;
    saved.font = {QStringLiteral("DejaVu Sans"), 11.5, true, true, true, false, 700};
    saved.top = 1234.5f;
    saved.left = -15;
    // A load takes a height or width only above the form's own 3000 and 4000. Smaller sizes here
    // would come back as the design size and fail the comparison.
    saved.height = 5000.25f;
    saved.width = 7000;
    ASSERT_TRUE(ini.FormSave(saved));

    // The save ran under French rules, where 1234.5 is written 1234,5, and the load runs under US
    // ones. The value survives only if neither step follows the region.
    PinUSRegional();
    FakeForm loaded;
    ASSERT_TRUE(ini.FormLoad(loaded));
    EXPECT_EQ(loaded, saved);
    EXPECT_TRUE(heard.asserts.isEmpty());
}

TEST_F(CVBFileINITest, RestoresWhatTheSectionHoldsAndKeepsTheRest)
{
    const FakeForm design;
    // Each case stores its entries, loads them into a design form and compares that with a second
    // design form changed by the expected function. An empty function therefore means that the
    // load must change nothing.
    const struct
    {
        const char *what;
        QStringList entries;
        std::function<void(FakeForm &)> expected;
    } cases[] = {
        {"no section",
         {},
         [](FakeForm &) {
         }},
        {"minimised comes back normal at its design placement",
         {u"WindowState=1"_qs, u"Top=5"_qs, u"Left=6"_qs, u"Height=9000"_qs, u"Width=9000"_qs},
         [](FakeForm &) {
         }},
        {"maximised keeps the normal placement it is restored to",
         {u"WindowState=2"_qs, u"Top=5"_qs, u"Height=9000"_qs, u"Width=3999"_qs},
         [](FakeForm &f) {
             // Width 3999 is below the design's 4000 and is dropped, while height 9000 is above
             // 3000 and is taken. Left is not stored and stays 200.
             f.state = vbMaximized;
             f.top = 5;
             f.height = 9000;
         }},
        {"position always, size only above the design size",
         {u"WindowState=0"_qs, u"Top=50"_qs, u"Left=-60"_qs, u"Height=2999"_qs, u"Width=5000"_qs},
         [](FakeForm &f) {
             // Height 2999 is one short of the design's 3000 and is ignored. A position has no
             // such limit, so even -60 is taken.
             f.top = 50;
             f.left = -60;
             f.width = 5000;
         }},
        {"height above, width below",
         {u"Height=3000.5"_qs, u"Width=3999"_qs},
         [](FakeForm &f) {
             f.height = 3000.5;
         }},
        {"sizes of 0, 2048 and text are kept",
         {u"FontSize=0"_qs},
         [](FakeForm &) {
         }},
        {"size 2048",
         {u"FontSize=2048"_qs},
         [](FakeForm &) {
         }},
        {"size text",
         {u"FontSize=big"_qs},
         [](FakeForm &) {
         }},
        {"size 2047",
         {u"FontSize=2047"_qs},
         [](FakeForm &f) {
             // Accepted sizes lie above 0 and below 2048, so this is the largest whole one.
             f.font.Size = 2047;
         }},
        {"weight 399",
         {u"FontWeight=399"_qs},
         [](FakeForm &) {
         }},
        {"weight 701",
         {u"FontWeight=701"_qs},
         [](FakeForm &) {
         }},
        {"weight 700 is bold",
         {u"FontWeight=700"_qs},
         [](FakeForm &f) {
             // The weight alone is stored, and Bold follows from it.
             f.font.Weight = 700;
             f.font.Bold = true;
         }},
        {"bold sets the weight",
         {u"FontBold=True"_qs},
         [](FakeForm &f) {
             // With no weight stored, Bold lifts it from 400 to 700. In the next case the stored
             // 400 wins, and Bold stays false.
             f.font.Bold = true;
             f.font.Weight = 700;
         }},
        {"a stored weight decides over bold",
         {u"FontBold=True"_qs, u"FontWeight=400"_qs},
         [](FakeForm &) {
         }},
        {"numeric face name",
         {u"FontName=123"_qs},
         [](FakeForm &) {
         }},
        {"face name",
         {u"FontName=Courier New"_qs},
         [](FakeForm &f) {
             f.font.Name = u"Courier New"_qs;
         }},
        {"flags as words and numbers",
         {u"FontItalic=-1"_qs, u"FontUnderline=true"_qs, u"FontStrikeThrough=0"_qs},
         [](FakeForm &f) {
             // -1 counts as true, and the case of a word does not matter. The 0 reads as false,
             // which strike-through already is.
             f.font.Italic = true;
             f.font.Underline = true;
         }},
        {"a bad flag costs only that flag",
         {u"FontBold=maybe"_qs, u"FontItalic=True"_qs, u"WindowState=2"_qs},
         [](FakeForm &f) {
             f.font.Italic = true;
             f.state = vbMaximized;
         }},
        {"a state that is no state is kept",
         {u"WindowState=7"_qs, u"Top=1"_qs},
         [](FakeForm &f) {
             // Only the bad state is ignored. Unlike a stored minimised state, it does not hold
             // back the placement, so Top is taken.
             f.top = 1;
         }},
        {"a state that is no number is kept",
         {u"WindowState=max"_qs, u"Left=2"_qs},
         [](FakeForm &f) {
             f.left = 2;
         }},
        {"values that do not convert keep the window's",
         {u"Top=north"_qs, u"Left="_qs, u"Width=9e99"_qs, u"Height= 3500 "_qs},
         [](FakeForm &f) {
             // An empty value is no number and 9e99 is beyond the range of a float, but spaces
             // around 3500 do not stop it from converting.
             f.height = 3500;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Row(c.what, c.entries));
        // Emptying the file removes the section of the case before, which the first case needs to
        // run with no section at all.
        dir.Write(QStringLiteral("app.ini"), "");
        if (!c.entries.isEmpty())
            Store(design.name, c.entries);
        FakeForm form;
        FakeForm expected;
        c.expected(expected);
        // Refused values do not make a load fail; it returns true in each of these cases.
        EXPECT_TRUE(ini.FormLoad(form)) << c.what;
        EXPECT_EQ(form, expected) << c.what;
    }
}

TEST_F(CVBFileINITest, ABrokenSectionLoadsWhatItCan)
{
    // Holds a line without "=", a name of stray bytes, an empty name, a number broken by a byte, a
    // NUL after a value, a face name with a bad byte and an unclosed header. The literal is split
    // after \xff because a hex escape takes in all hex digits that follow, so the 0 would become
    // part of it.
    static const char bytes[] =
        "[FVBPropSheetOLBill]\r\nTop\r\n\x01\xff\xfe=\r\n=5\r\nLeft=7\xff"
        "0\r\nWidth=4500\0\r\nFontName=Sans\x80Serif\r\n[FVBPropSheetOLBill";
    // The length is passed because the text has a NUL inside, where a plain C string would end.
    // The 1 taken off is the literal's own terminator.
    dir.Write(QStringLiteral("app.ini"), QByteArray(bytes, sizeof(bytes) - 1));
    FakeForm form;
    FakeForm expected;
    expected.width = 4500;
    // The byte 0x80 cannot stand alone in UTF-8, so it is read as the replacement character and
    // the rest of the name is kept.
    expected.font.Name = u"Sans\uFFFDSerif"_qs;
    EXPECT_TRUE(ini.FormLoad(form));
    EXPECT_EQ(form, expected);
    EXPECT_EQ(heard.asserts, QStringList({u"FormLoad"_qs})); // "Left=7?0"
}

TEST_F(CVBFileINITest, TheMDIFrameKeepsNoFont)
{
    FakeForm frame;
    frame.mdi = true;
    frame.name = QStringLiteral("FVBMDIOLBill");
    ASSERT_TRUE(ini.FormSave(frame));
    // No Font entry is written for the frame, though the form does have a font.
    EXPECT_EQ(dir.Read(ini.FileName),
              "[FVBMDIOLBill]\r\nWindowState=0\r\nTop=100\r\nLeft=200\r\nHeight=3000\r\n"
              "Width=4000\r\n");

    // Font entries put in the section by hand must be passed over by the load as well, while the
    // state beside them is read.
    Store(frame.name, {u"FontName=Courier"_qs, u"FontSize=20"_qs, u"WindowState=2"_qs});
    FakeForm loaded = frame;
    ASSERT_TRUE(ini.FormLoad(loaded));
    EXPECT_EQ(loaded.font, frame.font);
    EXPECT_EQ(loaded.state, vbMaximized);
}

TEST_F(CVBFileINITest, WithoutAFileNameReadsChangeNothing)
{
    // Stored while the name is still set, so there is a maximised state on disk that a read would
    // bring back.
    Store(u"FVBPropSheetOLBill"_qs, {u"WindowState=2"_qs});
    ini.FileName.clear();
    FakeForm form;
    // Unlike a save, a load without a file name succeeds and leaves the form alone.
    EXPECT_TRUE(ini.FormLoad(form));
    EXPECT_EQ(form, FakeForm());
    // FontLoad returns the font to use, which is the one passed in when there is nothing to read.
    const VBFontInfo font = ini.FontLoad(form.font, form.name);
    EXPECT_EQ(font, form.font);
}

// Two copies of the program on one file: each window's save changes only what its own copy
// changed since it last read or wrote the section, so one copy's move and the other's font both
// stay, and a copy that saves again without a change leaves the other's later move.
TEST_F(CVBFileINITest, TwoCopiesKeepEachOthersWindowPlaces)
{
    ASSERT_TRUE(ini.FormSave(FakeForm()));
    CVBFileINI copyA, copyB;
    copyA.FileName = copyB.FileName = ini.FileName;
    FakeForm a, b;
    // Both copies load before either saves, so each one's later changes are measured against the
    // same first section.
    ASSERT_TRUE(copyA.FormLoad(a));
    ASSERT_TRUE(copyB.FormLoad(b));
    a.top = 500;
    a.width = 5000;
    ASSERT_TRUE(copyA.FormSave(a));
    // b still has its old top of 100, but only the font size differs from what copyB last read, so
    // the save must leave copyA's 500 in the file.
    b.font.Size = 12;
    ASSERT_TRUE(copyB.FormSave(b));

    FakeForm loaded, expected;
    expected.top = 500;
    expected.width = 5000;
    expected.font.Size = 12;
    ASSERT_TRUE(ini.FormLoad(loaded));
    EXPECT_EQ(loaded, expected);

    // copyB changes top from 100 to 300. copyA then saves its 500, which is what it last wrote and
    // so no change, and the 300 stays.
    b.top = 300;
    ASSERT_TRUE(copyB.FormSave(b));
    ASSERT_TRUE(copyA.FormSave(a));
    ASSERT_TRUE(ini.FormLoad(loaded));
    EXPECT_EQ(loaded.top, 300);
    EXPECT_EQ(loaded.width, 5000);
}

// What the window's section holds that cannot be read, or that is no setting of a window, is
// told once with its line and what is used instead (worked out by hand); a save of the window
// leaves the lines that are no setting as they are.
TEST_F(CVBFileINITest, WhatCannotBeReadIsToldWithItsLine)
{
    Store(u"FVBPropSheetOLBill"_qs, {u"FontSize=0"_qs, u"Top=abc"_qs, u"WindowState=7"_qs,
                                     u"Colour=red"_qs, u"top 200"_qs, u"FontWeight=900"_qs});
    // Notices are held by the class, not by ini, so any left from before are taken out first.
    VBProfile::TakeNotices();
    FakeForm form;
    ASSERT_TRUE(ini.FormLoad(form));
    EXPECT_EQ(form, FakeForm());
    const QString line = u"The settings file \""_qs + ini.FileName + u"\", line "_qs;
    // The notices follow the order in which settings are looked up, not that of the file: font,
    // state, placement, then the lines that are no setting. The lines named are 2, 7, 4, 3, 5 and
    // 6.
    EXPECT_EQ(
        VBProfile::TakeNotices(),
        QStringList({line + u"2 (FontSize=0): this is no font size (more than 0 and "
                            u"less than 2048 points); 10 is used instead."_qs,
                     line + u"7 (FontWeight=900): this is no font weight from 400 to 700; "
                            u"400 is used instead."_qs,
                     line + u"4 (WindowState=7): this is no window state (0 normal, 1 "
                            u"minimised, 2 maximised); 0 is used instead."_qs,
                     line + u"3 (Top=abc): this is not a number; 100 is used instead."_qs,
                     line + u"5 (Colour=red): [FVBPropSheetOLBill] has no setting "
                            u"\"Colour\"; the line is not read, and stays in the file as "
                            u"it is."_qs,
                     line + u"6 (top 200): this line names no setting (a name, \"=\" and "
                            u"a value); it is not read, and stays in the file as it is."_qs}));
    // A second load of the unchanged section meets the same bad lines but must not tell of them
    // again.
    ASSERT_TRUE(ini.FormLoad(form));
    EXPECT_TRUE(VBProfile::TakeNotices().isEmpty());

    form.top = 500;
    ASSERT_TRUE(ini.FormSave(form));
    // The section ends with a NUL, which would give an empty last part if empty parts were not
    // skipped.
    const QStringList saved =
        VBProfile::ReadSection(ini.FileName, form.name).split(kNul, Qt::SkipEmptyParts);
    EXPECT_TRUE(saved.contains(u"Colour=red"_qs) && saved.contains(u"top 200"_qs))
        << saved.join(u' ').toStdString();
    EXPECT_TRUE(saved.contains(u"Top=500"_qs));
}

} // namespace
