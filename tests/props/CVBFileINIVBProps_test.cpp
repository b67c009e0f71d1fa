/*
 * Tests saving property bags to an INI file and loading them back. A bag's values go to the
 * section "T|CVBProp", its columns' display items to "T|CVBPropInfo", and a property marked for it
 * gets a section of its own; the mode picks both (1), display items (2) or values (3). The fixture
 * gives each test a new folder, one store and a recorder of its reports, and builds bags as new or
 * as changed by a user. Later tests pin down what a save must leave alone: another copy's changes
 * and lines that could not be read. Notices about such lines gather in VBProfile until TakeNotices
 * fetches them.
 */
#include "CVBFileINIVBProps.h"
#include "PropsTestBags.h"
#include "TestSupport.h"
#include "VBProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PropsTestBags;

namespace {

// ReadSection gives the entries as one string separated by null characters; skipping empty parts
// drops what a closing null would leave behind.
QStringList Entries(const QString &file, const QString &section)
{
    return VBProfile::ReadSection(file, section).split(QChar(0), Qt::SkipEmptyParts);
}

// Everything loading may change: the values and the display items of each property's column.
QStringList Snapshot(const CVBPropsRef &bag)
{
    // Rows come in a fixed order, each value followed by its column's items, so snapshots of two
    // bags built alike can be compared index by index. Only item rows have a bar before the equals
    // sign, which EachModeLoadsBackWhatItSaved uses to tell them apart.
    QStringList out;
    for (const CVBProp &p : bag->Props()) {
        const VBVariant v = bag->VBPropValue(VBVariant(p.Key));
        // The type name is part of the row so that a number coming back as text does not pass as
        // equal.
        out << p.Key + QStringLiteral("=") + v.TypeName() + QStringLiteral(":") + v.ToString();
        for (const CVBPropInfoItem &item : bag->VBPropInfo(VBVariant(p.Key))->Items())
            out << p.Key + QStringLiteral("|") + item.Key + QStringLiteral("=") +
                       item.Value.ToString();
    }
    return out;
}

// Members are destroyed in reverse order, so heard goes before store. TearDown therefore has to
// unsubscribe it, or the store's object would keep a pointer to a dead recorder.
class FileINIVBPropsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        // Only the path is set here; the file does not exist until a test saves or writes it.
        file = dir.filePath(QStringLiteral("quorvel.ini"));
        store.VBFileINI()->FileName = file;
        store.VBFileINI()->VBObj()->Subscribe(&heard);
    }
    void TearDown() override
    {
        store.VBFileINI()->VBObj()->Unsubscribe(&heard);
        // The region is global to the process, and a test may have switched it, so it is put back
        // for the tests that follow.
        VBRegional::SetCurrent(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // A settings bag with a column of every kind; every registry gets its own columns.
    static CVBPropsRef NewBag(const VBCollectionRef &registry)
    {
        CVBPropsRef bag =
            Bag("T", registry, {"Caption", "Hours", "Rate", "dStart", "Flag", "Count", "Notes"});
        // Caption is left out, so it keeps the type and default that Bag gives it. The other
        // defaults matter to the tests: they are what a value falls back to when its entry is
        // missing or unreadable.
        const struct
        {
            const char *key;
            qint16 type;
            VBVariant def;
        } columns[] = {{"Hours", vbSingle, VBVariant(0.0f)},
                       {"Rate", vbCurrency, Money("50")},
                       {"dStart", vbDate, VBVariant(VBDate::FromParts(2000, 1, 1))},
                       {"Flag", vbBoolean, VBVariant(false)},
                       {"Count", vbLong, VBVariant(qint32(7))},
                       {"Notes", vbString, VBVariant()}};
        for (const auto &c : columns) {
            Column(bag, c.key).SetVarType(c.type);
            Column(bag, c.key).ValueDefault = c.def;
        }
        // Moves the value out of "T|CVBProp" into "T|CVBProp|Notes", where each part between null
        // characters becomes an entry.
        Column(bag, "Notes").IsINIFileSavedAsSection = true;
        CVBPropInfo &hours = Column(bag, "Hours");
        // Hours is the one column that may be shown, and so the one whose width, justification and
        // position are saved.
        hours.SetIsVisibleAllowed(true);
        hours.LabelDefault = QStringLiteral("Hours");
        return bag;
    }
    // The bag as the user left it: values set, the hours column shown, printed and resized.
    static CVBPropsRef ChangedBag(const VBCollectionRef &registry)
    {
        CVBPropsRef bag = NewBag(registry);
        Set(bag, "Caption", VBVariant("Settings"));
        Set(bag, "Hours", VBVariant(1.5f));
        Set(bag, "Rate", Money("1234.5"));
        Set(bag, "dStart", VBVariant(VBDate::FromParts(2024, 3, 5, 14, 30, 0)));
        Set(bag, "Flag", VBVariant(true));
        Set(bag, "Count", VBVariant(qint32(-12000)));
        // The null character splits the text into two entries of the Notes section.
        Set(bag, "Notes", VBVariant(QStringLiteral("first") + QChar(0) + QStringLiteral("second")));
        CVBPropInfo &hours = Column(bag, "Hours");
        hours.SetIsVisible(true);
        hours.SetIsVisiblePrint(true);
        hours.SetLabel(QStringLiteral("Hours"));
        hours.SetWidthTwips(770);
        hours.SetJustify(1);
        Column(bag, "dStart").SetDateFormat(1);
        Column(bag, "Rate").SetSortType(2);
        Column(bag, "Caption").SetLabel(QStringLiteral("Name"));
        return bag;
    }

    QTemporaryDir dir;
    QString file;
    CVBFileINIVBProps store;
    ReportRecorder heard;
};

} // namespace

TEST_F(FileINIVBPropsTest, SectionsHoldExactlyTheEntriesInPlainForms)
{
    // A German region must not change what is written.
    VBRegional::SetCurrent(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(store.SaveVBProps(ChangedBag(std::make_shared<VBCollection>()), 1));

    // German would write 1,5 and 05.03.2024; the file keeps a decimal point and year-month-day
    // order, so it can be read under any region. Notes is missing here because it has its own
    // section.
    EXPECT_EQ(Entries(file, "T|CVBProp"),
              (QStringList{"Caption=Settings", "Hours=1.5", "Rate=1234.5",
                           "dStart=2024-03-05 14:30:00", "Flag=True", "Count=-12000"}));
    const QStringList items = Entries(file, "T|CVBPropInfo");
    // The mask is 3 for a column both shown and printed, and 0 for Rate below, which is neither.
    EXPECT_EQ(items.filter(QRegularExpression("^Hours\\|")),
              (QStringList{"Hours|BFBitMask=3", "Hours|Caption=Hours", "Hours|SortType=0",
                           "Hours|DateFormat=0", "Hours|Justify=1", "Hours|WidthTwips=770",
                           "Hours|VisOrd=0"}));
    EXPECT_EQ(
        items.filter(QRegularExpression("^Rate\\|")),
        (QStringList{"Rate|BFBitMask=0", "Rate|Caption=", "Rate|SortType=2", "Rate|DateFormat=0"}));
    // Four items for each of the seven columns, plus the three that only Hours has: 31 entries.
    EXPECT_EQ(items.size(), 7 * 4 + 3);
    EXPECT_EQ(Entries(file, "T|CVBProp|Notes"), (QStringList{"first", "second"}));
    EXPECT_TRUE(heard.asserts.isEmpty()) << heard.asserts.join(",").toStdString();
}

TEST_F(FileINIVBPropsTest, EachModeLoadsBackWhatItSaved)
{
    for (qint32 mode : {1, 2, 3}) {
        SCOPED_TRACE(Row(mode));
        // Each mode as a start of its own, on a new file.
        QFile::remove(file);
        // The store outlives each pass of the loop, so the baseline it carries is replaced along
        // with the file; otherwise one mode's save could depend on the mode before it.
        store.VBFileINI()->Baseline = std::make_shared<VBIniBaseline>();
        const CVBPropsRef original = ChangedBag(std::make_shared<VBCollection>());
        ASSERT_TRUE(store.SaveVBProps(original, mode));
        const CVBPropsRef loaded = NewBag(std::make_shared<VBCollection>());
        // Taken before loading, because the half that a mode does not load must still look like
        // this afterwards.
        const QStringList before = Snapshot(loaded);
        ASSERT_TRUE(store.LoadVBProps(loaded, qint16(mode)));

        const bool values = mode != 2, columns = mode != 3;
        QStringList expected;
        const QStringList saved = Snapshot(original);
        for (int i = 0; i < saved.size(); ++i) {
            // Only the part before the first equals sign is searched, since a value may contain a
            // bar itself.
            const bool isItem = saved[i].section('=', 0, 0).contains('|');
            // In mode 2, for example, item rows must match the saved bag and value rows the new
            // bag's defaults; in mode 3 it is the other way round.
            expected << ((isItem ? columns : values) ? saved[i] : before[i]);
        }
        EXPECT_EQ(Snapshot(loaded), expected) << "mode " << mode;
        // Typed values come back equal to the originals.
        if (values) {
            for (const CVBProp &p : original->Props())
                EXPECT_TRUE(original->VBPropValue(VBVariant(p.Key)) ==
                            loaded->VBPropValue(VBVariant(p.Key)))
                    << p.Key.toStdString();
        }
        const QStringList sections = VBProfile::SectionNames(file);
        const QStringList expectedSections =
            mode == 1   ? QStringList{"T|CVBPropInfo", "T|CVBProp", "T|CVBProp|Notes"}
            : mode == 2 ? QStringList{"T|CVBPropInfo"}
                        : QStringList{"T|CVBProp", "T|CVBProp|Notes"};
        EXPECT_EQ(sections, expectedSections) << "mode " << mode;
    }
    QFile::remove(file);
    // Mode 0 asks for nothing to be saved. That counts as success, and not even an empty file may
    // appear.
    EXPECT_TRUE(store.SaveVBProps(ChangedBag(std::make_shared<VBCollection>()), 0));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(FileINIVBPropsTest, ReaderMatchesWholeNamesAndSkipsBrokenLines)
{
    ASSERT_TRUE(VBProfile::WriteSection(
        file, "T|CVBProp",
        QStringLiteral("XHours=5\ngarbage line\n=9\nCaption=x dStart=1999-09-09\nhours = 2 \n"
                       "Hours=3\nRate=abc\ndStart=3/5/2024\nFlag=\nCount= 42 \n")));
    ASSERT_TRUE(VBProfile::WriteSection(
        file, "T|CVBPropInfo",
        QStringLiteral("Hours|WidthTwips=99999\nHours|Justify=x\nHours|VisOrd=4\n"
                       "Rate|BFBitMask=3\nRate|Caption=\nxHours|SortType=1\n")));
    const CVBPropsRef bag = NewBag(std::make_shared<VBCollection>());
    Column(bag, "Rate").LabelDefault = QStringLiteral("Hourly Rate");
    // Set before loading to a width that appears nowhere in the file, so that the check below can
    // tell a kept width from one that was read.
    Column(bag, "Hours").SetWidthTwips(3000);
    ASSERT_TRUE(store.LoadVBProps(bag, 1));

    EXPECT_EQ(Get(bag, "Caption").ToString(), QStringLiteral("x dStart=1999-09-09"));
    EXPECT_EQ(Get(bag, "Hours"), VBVariant(3.0f)) << "last whole name, without case";
    EXPECT_EQ(Get(bag, "Rate"), Money("50")) << "unreadable money reads as the default";
    // Month first, as the US region pinned in SetUp reads it: March 5, not May 3.
    EXPECT_EQ(Get(bag, "dStart"), VBVariant(VBDate::FromParts(2024, 3, 5))) << "regional form";
    EXPECT_EQ(Get(bag, "Flag"), VBVariant(false));
    EXPECT_EQ(Get(bag, "Count"), VBVariant(qint32(42)));
    EXPECT_TRUE(Get(bag, "Notes").IsEmpty());

    const CVBPropInfo &hours = Column(bag, "Hours");
    EXPECT_EQ(hours.WidthTwips(), 3000) << "a width that is no 16-bit number is kept";
    EXPECT_EQ(hours.Justify(), 0);
    EXPECT_EQ(hours.VisibleOrder(), 4);
    EXPECT_EQ(hours.SortType(), 0);
    const CVBPropInfo &rate = Column(bag, "Rate");
    EXPECT_FALSE(rate.IsVisible()) << "display is not allowed for this column";
    // An empty caption in the file means no label of its own, so the column shows its default
    // label.
    EXPECT_EQ(rate.Label(), QStringLiteral("Hourly Rate"));
}

TEST_F(FileINIVBPropsTest, SectionNamesAndAMissingFileName)
{
    const CVBPropsRef bag = ChangedBag(std::make_shared<VBCollection>());
    ASSERT_TRUE(store.SaveVBProps(bag, 1, QStringLiteral("P")));
    // A prefix that is passed but empty still adds its bar, giving "|T|CVBPropInfo"; leaving the
    // argument out gives "T|CVBPropInfo".
    ASSERT_TRUE(store.SaveVBProps(bag, 2, QString()));
    EXPECT_EQ(VBProfile::SectionNames(file), (QStringList{"P|T|CVBPropInfo", "P|T|CVBProp",
                                                          "P|T|CVBProp|Notes", "|T|CVBPropInfo"}));

    // Without a file name: saving reports and fails; loading sets every value to its default.
    store.VBFileINI()->FileName.clear();
    EXPECT_FALSE(store.SaveVBProps(bag, 1));
    EXPECT_TRUE(heard.asserts.contains(QStringLiteral("SaveVBProps")));
    // Loading succeeds without a file name, since falling back to the defaults is a complete
    // result; only a missing bag makes it fail, as the last check shows.
    EXPECT_TRUE(store.LoadVBProps(bag, 1));
    EXPECT_EQ(Get(bag, "Rate"), Money("50"));
    EXPECT_EQ(Get(bag, "Count"), VBVariant(qint32(7)));
    EXPECT_TRUE(Get(bag, "Caption").IsEmpty());
    EXPECT_EQ(Column(bag, "Hours").WidthTwips(), 770) << "display items stay";
    EXPECT_FALSE(store.LoadVBProps(nullptr, 1));
}

TEST_F(FileINIVBPropsTest, ASaveThatCannotWriteFails)
{
    // A folder where the file should be fails for every user, root too.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    // Each mode writes different sections, so each has to notice the failed write by itself.
    const struct
    {
        const char *name;
        QString file;
        qint32 mode;
    } cases[] = {
        {"missing folder, everything", dir.filePath(QStringLiteral("missing/quorvel.ini")), 1},
        {"missing folder, display items", dir.filePath(QStringLiteral("missing/quorvel.ini")), 2},
        {"missing folder, values", dir.filePath(QStringLiteral("missing/quorvel.ini")), 3},
        {"a folder, everything", dir.filePath(QStringLiteral("folder.ini")), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all the cases, so a report left from the one before would
        // satisfy the check below.
        heard.asserts.clear();
        store.VBFileINI()->FileName = c.file;
        EXPECT_FALSE(store.SaveVBProps(ChangedBag(std::make_shared<VBCollection>()), c.mode));
        EXPECT_TRUE(heard.asserts.contains(QStringLiteral("SaveVBProps")));
        // Asks for a file and not for mere existence, because folder.ini does exist, as a folder.
        EXPECT_FALSE(QFileInfo(c.file).isFile());
    }
}

TEST_F(FileINIVBPropsTest, ALineBreakInAValueStaysInsideItsEntry)
{
    const CVBPropsRef bag = ChangedBag(std::make_shared<VBCollection>());
    Set(bag, "Caption", VBVariant("two\r\nHours=99"));
    ASSERT_TRUE(store.SaveVBProps(bag, 3));
    // The carriage return and line feed together become one space. Written as they are, they would
    // start a new line that reads as an Hours entry.
    EXPECT_EQ(Entries(file, "T|CVBProp").first(), QStringLiteral("Caption=two Hours=99"));
    const CVBPropsRef loaded = NewBag(std::make_shared<VBCollection>());
    ASSERT_TRUE(store.LoadVBProps(loaded, 3));
    EXPECT_EQ(Get(loaded, "Hours"), VBVariant(1.5f));
}

// Two copies of the program on one settings file, each with its own bag: what each user changed
// reaches the file, and neither copy's save puts back the values it read at its start.
TEST_F(FileINIVBPropsTest, TwoCopiesOnOneFileKeepEachOthersChanges)
{
    // Writes a complete file of defaults first, so that both copies start from the same entries.
    ASSERT_TRUE(store.SaveVBProps(NewBag(std::make_shared<VBCollection>()), 1));
    CVBFileINIVBProps copyA, copyB;
    copyA.VBFileINI()->FileName = file;
    copyB.VBFileINI()->FileName = file;
    // Separate registries keep the columns apart; with a shared one, a width set through bagA
    // would show up in bagB too.
    const CVBPropsRef bagA = NewBag(std::make_shared<VBCollection>());
    const CVBPropsRef bagB = NewBag(std::make_shared<VBCollection>());
    ASSERT_TRUE(copyA.LoadVBProps(bagA, 1));
    ASSERT_TRUE(copyB.LoadVBProps(bagB, 1));

    Set(bagA, "Rate", Money("87.5"));
    Set(bagA, "Notes", VBVariant("from A"));
    Column(bagA, "Hours").SetWidthTwips(1200);
    ASSERT_TRUE(copyA.SaveVBProps(bagA, 1));
    // bagB still holds the Rate of 50 it loaded, although the file now says 87.5. Its save may
    // write only what changed in bagB itself, which is Count.
    Set(bagB, "Count", VBVariant(qint32(3)));
    ASSERT_TRUE(copyB.SaveVBProps(bagB, 1));
    // Saved again without a change, as at exit after an earlier OK.
    ASSERT_TRUE(copyB.SaveVBProps(bagB, 1));

    // Rate comes from copy A and Count from copy B; the rest are defaults. A date at midnight is
    // written without a time.
    EXPECT_EQ(Entries(file, "T|CVBProp"),
              (QStringList{"Caption=", "Hours=0", "Rate=87.5", "dStart=2000-01-01", "Flag=False",
                           "Count=3"}));
    EXPECT_EQ(Entries(file, "T|CVBProp|Notes"), QStringList{"from A"});
    EXPECT_TRUE(Entries(file, "T|CVBPropInfo").contains("Hours|WidthTwips=1200"));

    // The same key changed by both: the later save wins, and a copy that saves again without
    // a change leaves it so, in every kind of section.
    Set(bagA, "Count", VBVariant(qint32(4)));
    ASSERT_TRUE(copyA.SaveVBProps(bagA, 3));
    Set(bagB, "Count", VBVariant(qint32(5)));
    Set(bagB, "Rate", Money("60"));
    Set(bagB, "Notes", VBVariant("from B"));
    Column(bagB, "Hours").SetWidthTwips(900);
    ASSERT_TRUE(copyB.SaveVBProps(bagB, 1));
    // bagA still holds Count 4, Rate 87.5, its own Notes and a width of 1200. None of these
    // changed since copy A last saved them, so B's later entries must stay.
    ASSERT_TRUE(copyA.SaveVBProps(bagA, 1));
    EXPECT_TRUE(Entries(file, "T|CVBProp").contains("Count=5"));
    EXPECT_TRUE(Entries(file, "T|CVBProp").contains("Rate=60"));
    EXPECT_EQ(Entries(file, "T|CVBProp|Notes"), QStringList{"from B"});
    EXPECT_TRUE(Entries(file, "T|CVBPropInfo").contains("Hours|WidthTwips=900"));
}

// Lines the user wrote into the file: a key set twice reads its last line, and what cannot be
// read, names no setting or names none at all is told once with its line (worked out by hand); a
// save of unchanged settings keeps the lines that count and the user's other lines, and drops, as
// told, the lines a key set twice no longer uses.
TEST_F(FileINIVBPropsTest, WhatTheUserWroteIsToldNotErasedUnseen)
{
    QFile::remove(file);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Opened without text mode, so the line ends are exactly these bytes on every platform.
        f.write("[T|CVBProp]\r\n"           // 1
                "Caption=Mine\r\n"          // 2
                "dStart=2026-13-45\r\n"     // 3
                "Count=12\r\n"              // 4
                "Cont=5\r\n"                // 5
                "rate 60\r\n"               // 6
                "[T|CVBPropInfo]\r\n"       // 7
                "Hours|WidthTwips=wide\r\n" // 8
                "[T|CVBProp]\r\n"           // 9
                "Count=14\r\n");            // 10
    }
    // Notices are kept for the whole process; this throws away those left by earlier tests.
    VBProfile::TakeNotices();
    const CVBPropsRef bag = NewBag(std::make_shared<VBCollection>());
    // Read before loading, since the notice about the unreadable width names the value that stays
    // in use.
    const qint32 width = Column(bag, "Hours").WidthTwips();
    ASSERT_TRUE(store.LoadVBProps(bag, 1));

    EXPECT_EQ(Get(bag, "Caption").ToString(), "Mine");
    EXPECT_EQ(Get(bag, "Count"), VBVariant(qint32(14)));
    EXPECT_EQ(Get(bag, "dStart"), VBVariant(VBDate::FromParts(2000, 1, 1)));
    const QString named = "The settings file \"" + file + "\"";
    // The notices about repeated sections and keys come first, then those about single lines in
    // the order of the file. Line numbers count the whole file, section headers included.
    EXPECT_EQ(
        VBProfile::TakeNotices(),
        (QStringList{
            named + ": the section [T|CVBProp] is written more than once, at lines 1 and 9. They "
                    "are read as one section, and saved as one at line 1.",
            named + ": \"Count\" is set more than once in [T|CVBProp], at lines 4 and 10. Line "
                    "10 is used; line 4 is dropped when that setting is saved.",
            named + ", line 3 (dStart=2026-13-45): this is not a date; 2000-01-01 is used "
                    "instead.",
            named + ", line 5 (Cont=5): [T|CVBProp] has no setting \"Cont\"; the line is not "
                    "read, and stays in the file as it is.",
            named + ", line 6 (rate 60): this line names no setting (a name, \"=\" and a value); "
                    "it is not read, and stays in the file as it is.",
            named + ", line 8 (Hours|WidthTwips=wide): this is not a number; " +
                QString::number(width) + " is used instead."}));

    // Loaded again: nothing is told twice.
    ASSERT_TRUE(store.LoadVBProps(NewBag(std::make_shared<VBCollection>()), 1));
    EXPECT_TRUE(VBProfile::TakeNotices().isEmpty());

    ASSERT_TRUE(store.SaveVBProps(bag, 1));
    // The bag holds 2000-01-01, but that was not changed since loading, so the unreadable dStart
    // line is kept. Hours, Rate and Flag had no usable entry and are added; the lines that name no
    // known setting follow at the end.
    EXPECT_EQ(Entries(file, "T|CVBProp"),
              (QStringList{"Caption=Mine", "Hours=0", "Rate=50", "dStart=2026-13-45", "Flag=False",
                           "Count=14", "Cont=5", "rate 60"}));
    EXPECT_TRUE(Entries(file, "T|CVBPropInfo").contains("Hours|WidthTwips=wide"));
    // The second [T|CVBProp] has been merged into the first, at the first one's place; the Notes
    // section is new and goes last.
    EXPECT_EQ(VBProfile::SectionNames(file),
              (QStringList{"T|CVBProp", "T|CVBPropInfo", "T|CVBProp|Notes"}));
}

// Values the bag cannot use, told with their lines and what is used instead: a file that is not
// there, in a file-name column, and a column width out of its bounds. A save of the unchanged
// bag leaves their lines as the user wrote them.
TEST_F(FileINIVBPropsTest, ValuesThatCannotBeUsedAreToldAndTheirLinesKept)
{
    const QString gone = dir.filePath("gone.txt");
    // Neither this file nor gone.txt is ever created. The default is still used, and no notice
    // complains of it, so only the value read from the file is checked.
    const QString fallback = dir.filePath("default.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[T|CVBProp]\r\n"
                 "Caption=" +
                 gone +
                 "\r\n"
                 "[T|CVBPropInfo]\r\n"
                 "Hours|WidthTwips=5\r\n")
                    .toUtf8());
    }
    VBProfile::TakeNotices();
    const CVBPropsRef bag = NewBag(std::make_shared<VBCollection>());
    // Has to be set before loading, as it makes the load look for the file that the value names.
    Column(bag, "Caption").IsFileName = true;
    Column(bag, "Caption").ValueDefault = VBVariant(fallback);
    ASSERT_TRUE(store.LoadVBProps(bag, 1));

    EXPECT_EQ(Get(bag, "Caption").ToString(), fallback);
    // Unlike 99999 in the reader test above, 5 does fit in 16 bits; it is raised to the lowest
    // width allowed, where the other left the old width in place.
    EXPECT_EQ(Column(bag, "Hours").WidthTwips(), 20);
    const QString named = "The settings file \"" + file + "\", line ";
    EXPECT_EQ(VBProfile::TakeNotices(),
              (QStringList{named + "2 (Caption=" + gone + "): there is no such file; \"" +
                               fallback + "\" is used instead.",
                           named + "4 (Hours|WidthTwips=5): this is no column width from 20 to "
                                   "20000 twips; 20 is used instead."}));

    // The bag now holds the fallback name and a width of 20, neither of them set by the user, so
    // the save must not write them over the original lines.
    ASSERT_TRUE(store.SaveVBProps(bag, 1));
    EXPECT_TRUE(Entries(file, "T|CVBProp").contains("Caption=" + gone));
    EXPECT_TRUE(Entries(file, "T|CVBPropInfo").contains("Hours|WidthTwips=5"));
}
