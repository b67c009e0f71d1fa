// The report format file: sections, round trip, hand-written files, the save to the file in use,
// failed saves; and the cover documents.

#include "CVBPrintReport.h"
#include "CVBPropInfos.h"
#include "ReportRecorder.h"
#include "VBProfile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An object with a type name chosen by the test. The name decides the section of a format bag, so
// a bag made with OLBillItem is stored under [OLBillItem|CVBPropInfo]. The cover test also uses it
// as a stand-alone picture object.
class NamedObject : public VBObject
{
public:
    explicit NamedObject(QString name)
        : m_name(std::move(name))
    {
    }
    QString TypeName() const override { return m_name; }

private:
    QString m_name;
};

// A column-format bag of a node type, with two columns.
CVBPropsRef FormatBag(const QString &typeName, const VBCollectionRef &registry)
{
    auto bag = std::make_shared<CVBProps>();
    NamedObject named(typeName);
    bag->InitVBProps(&named, registry);
    // Only OLSubject gets a caption here. Tests that look for "Subject" rely on it, either to find
    // it in a saved file or to see that a load left the bag alone.
    bag->VBPropAdd(QStringLiteral("OLSubject"));
    bag->VBPropAdd(QStringLiteral("Hours"));
    bag->VBPropInfo(VBVariant("OLSubject"))->SetIsVisibleAllowed(true);
    bag->VBPropInfo(VBVariant("OLSubject"))->SetLabel(QStringLiteral("Subject"));
    return bag;
}

// A file that cannot be opened reads as empty, so this does not tell a missing file from an empty
// one; use QFile::exists for that.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opened without text mode, so the line ends reach the disk exactly as the test wrote them. The
// ASSERT leaves only this helper and needs it to return void; the calling test goes on after a
// failure.
void Write(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QString Text(const CVBPrintReport &report, const QString &key)
{
    return report.VBProps()->VBPropValue(VBVariant(key)).ToString();
}

// The names in the order of the file. Trimming first takes off the carriage return, so the last
// character is the closing bracket and size less 2 is the length of the name: "[a|b]" has 5
// characters and gives the 3 of "a|b".
QStringList SectionNames(const QByteArray &file)
{
    QStringList names;
    for (const QByteArray &line : file.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.startsWith('['))
            names << QString::fromUtf8(t.mid(1, t.size() - 2));
    }
    return names;
}

// The lines of one section in file order, without empty ones. Each line starting with a bracket
// switches the collecting on or off, and the name must match exactly. A section that is not there
// gives an empty list, which a test cannot tell from a section without entries.
QStringList SectionLines(const QByteArray &file, const QString &section)
{
    QStringList lines;
    bool in = false;
    for (const QByteArray &line : file.split('\n')) {
        const QString t = QString::fromUtf8(line).remove(QLatin1Char('\r'));
        if (t.startsWith(QLatin1Char('[')))
            in = t == QLatin1Char('[') + section + QLatin1Char(']');
        else if (in && !t.isEmpty())
            lines << t;
    }
    return lines;
}

// Each test gets a fixture of its own and with it a new empty folder, which is removed with its
// files when the fixture goes. No test sees the files of another.
class CVBPrintReportFileTest : public ::testing::Test
{
protected:
    QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(CVBPrintReportFileTest, ANewDefinitionIsSavedInTheSectionOrderWithEveryEntry)
{
    CVBPrintReport report;
    auto registry = std::make_shared<VBCollection>();
    auto coll = std::make_shared<VBCollection>();
    coll->Add(VBVariant(FormatBag(QStringLiteral("OLBillItem"), registry)));
    coll->Add(VBVariant(FormatBag(QStringLiteral("OLFolder"), registry)));
    report.SetCollVBPropsFormat(coll);

    const QString file = Path("Quorvel.ini");
    const QString cover = Path("Quorvel.rtf");
    // The first argument chooses the direction, true for a load and false for a save. After the
    // file to use come the default names for the cover and for the format file.
    ASSERT_TRUE(report.IniFileLoadOrSave(false, file, cover, file));
    // The definition's columns come before its values, and the format bags follow in the order of
    // the collection.
    const QByteArray text = Read(file);
    EXPECT_EQ(SectionNames(text), QStringList({"FVBMDIOLBill|CVBPrintReport|CVBPropInfo",
                                               "FVBMDIOLBill|CVBPrintReport|CVBProp",
                                               "OLBillItem|CVBPropInfo", "OLFolder|CVBPropInfo"}));

    // One line per key, in bag order, with the value as text; the file names are the defaults
    // passed, as neither file exists yet.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The whole list is compared, so a key that is added, dropped or moved fails here and the list
    // must be changed with it. A new report carries the current day, written in ISO form.
    EXPECT_EQ(SectionLines(text, QStringLiteral("FVBMDIOLBill|CVBPrintReport|CVBProp")),
              QStringList({"RPBitMask=2535",
                           "RPMarginTop=770",
                           "RPMarginBot=770",
                           "RPMarginLeft=770",
                           "RPMarginRight=770",
                           "RPHeaderLeft=",
                           "RPHeaderCenter=",
                           "RPHeaderRight=",
                           "RPFooterRight=",
                           "RPFooterCenter=",
                           "RPFooterLeft=",
                           "RPFontNameHdrFtr=MS Sans Serif",
                           "RPFontSizeHdrFtr=8",
                           "RPFontBoldHdrFtr=False",
                           "RPFontItalicHdrFtr=False",
                           "RPFonUnderlineHdrFtr=False",
                           "RPFontWeightHdrFtr=400",
                           "RPFontNameBody=MS Sans Serif",
                           "RPFontSizeBody=10",
                           "RPFontBoldBody=False",
                           "RPFontItalicBody=False",
                           "RPFonUnderlineBody=False",
                           "RPFontWeightBody=400",
                           "RPTblAlign=2",
                           "RPMarginTopEnvelope=2310",
                           "RPMarginLeftEnvelope=2880",
                           "RPLblSumTab=(Summary)",
                           "RPLblDetTab=(Itemized)",
                           "RPFileNameRTFCover=" + cover,
                           "RPIniFileName=" + file,
                           "RPFileNameHTMLCover=",
                           "RPFileNamePicture=",
                           "RPMarginTopPicture=770",
                           "RPMarginLeftPicture=770",
                           "RPLblTotal=Total",
                           "RPRptNum=1",
                           "RPDateRange=",
                           "dDate=" + today}));

    // The column items of every key, the labels under their item name.
    const QStringList columns =
        SectionLines(text, QStringLiteral("FVBMDIOLBill|CVBPrintReport|CVBPropInfo"));
    // The bar is escaped because it separates alternatives in a pattern. Unescaped, the pattern
    // would accept any line starting with the key, or one holding "Caption=" anywhere, and the
    // check would prove little.
    for (const CVBProp &p : report.VBProps()->Props())
        EXPECT_FALSE(columns.filter(QRegularExpression("^" + p.Key + "\\|Caption=")).isEmpty())
            << qPrintable(p.Key);
    for (const char *line :
         {"RPRptNum|Caption=Report Number", "RPDateRange|Caption=Date Range", "dDate|Caption=Date",
          "RPIniFileName|Caption=Format File", "RPFileNamePicture|Caption=Picture File"})
        EXPECT_TRUE(columns.contains(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(SectionLines(text, QStringLiteral("OLBillItem|CVBPropInfo"))
                    .contains(QStringLiteral("OLSubject|Caption=Subject")));
}

TEST_F(CVBPrintReportFileTest, ASavedDefinitionLoadsBackEqual)
{
    const QString file = Path("format.ini");
    const QString cover = Path("cover.rtf");
    // The cover must exist on disk: a load replaces the name of a cover that is gone by the
    // default name, and the comparison of the values below would fail.
    Write(cover, "{\\rtf1 x}");
    const QString html = Path("cover.html");
    Write(html, "<p>x</p>");

    CVBPrintReport saved;
    saved.SetMarginTopTwips(VBVariant(qint16(1540)));
    // The value has an equals sign of its own, so a load may part key and value only at the first
    // one on the line.
    saved.SetTextHeaderCenter(VBVariant(QStringLiteral("Acme = Invoices")));
    saved.SetIsCoverWithReportNumber(true);
    saved.SetIsPortrait(false);
    saved.SetFontBody(VBFontInfo{QStringLiteral("Arial"), 10.5, false, true, false, false, 700});
    saved.SetFontHeaderAndFooter(
        VBFontInfo{QStringLiteral("Courier New"), 7.25, false, false, true, false, 400});
    saved.VBProps()->SetVBPropValue(VBVariant("RPRptNum"), VBVariant(QStringLiteral("2004-17")));
    saved.VBProps()->SetVBPropValue(VBVariant("RPFileNameHTMLCover"), VBVariant(html));
    saved.VBProps()->VBPropInfos()->SetLabel(VBVariant("RPRptNum"), QStringLiteral("Invoice"));
    // A date other than today, so that a load which dropped it and fell back to the current day
    // would show.
    saved.LoadMoreData(QString(), VBDate::FromParts(2004, 1, 5), QStringLiteral("Jan - Feb"));
    ASSERT_TRUE(saved.IniFileLoadOrSave(false, file, cover, file));

    CVBPrintReport loaded;
    // The default cover passed here differs from the saved one. If the name were not read from the
    // file, the loaded definition would hold other.rtf.
    ASSERT_TRUE(loaded.IniFileLoadOrSave(true, file, Path("other.rtf"), file));
    for (const CVBProp &p : saved.VBProps()->Props())
        EXPECT_EQ(Text(loaded, p.Key), Text(saved, p.Key)) << qPrintable(p.Key);
    EXPECT_EQ(loaded.VBProps()->VBPropInfos()->Label(VBVariant("RPRptNum")), "Invoice");
    // 2535 less portrait (1) plus the report number (16384).
    EXPECT_EQ(Text(loaded, "RPBitMask"), "18918");
    EXPECT_EQ(Text(loaded, "RPMarginTop"), "1540");
    EXPECT_EQ(Text(loaded, "RPFileNameRTFCover"), cover);
    EXPECT_FALSE(loaded.IsPortrait());
    EXPECT_TRUE(loaded.IsCoverWithReportNumber());

    // Fractional font sizes come back as they were, however often the file is saved and read.
    for (int round = 0; round < 3; ++round) {
        // Each round reads what the one before wrote, so even a small rounding error would add up.
        ASSERT_TRUE(loaded.IniFileLoadOrSave(false, file, cover, file));
        ASSERT_TRUE(loaded.IniFileLoadOrSave(true, file, cover, file));
    }
    EXPECT_EQ(loaded.FontBody().Size, 10.5);
    EXPECT_TRUE(loaded.FontBody().Bold);
    EXPECT_EQ(loaded.FontHeaderAndFooter().Size, 7.25);
    EXPECT_EQ(loaded.FontHeaderAndFooter().Name, "Courier New");
}

TEST_F(CVBPrintReportFileTest, AHandWrittenFileIsRead)
{
    const QString file = Path("hand.ini");
    // The values stand before the columns, the reverse of what a save writes, so a load must not
    // depend on the order of the sections. The entries mix usable values with one that is no
    // number, an empty label and a cover that does not exist.
    Write(file, "[FVBMDIOLBill|CVBPrintReport|CVBProp]\r\n"
                "RPBitMask=16384\r\n"
                "RPMarginTop=1540\r\n"
                "RPMarginLeft=wide\r\n"
                "RPFontSizeBody=9.5\r\n"
                "RPLblSumTab=\r\n"
                "RPLblDetTab=(Details)\r\n"
                "RPFileNameRTFCover=/no/such/cover.rtf\r\n"
                "[FVBMDIOLBill|CVBPrintReport|CVBPropInfo]\r\n"
                "RPRptNum|Caption=Invoice No.\r\n");
    CVBPrintReport report;
    ASSERT_TRUE(report.IniFileLoadOrSave(true, file, Path("start.rtf"), file));
    EXPECT_EQ(Text(report, "RPBitMask"), "16384");
    EXPECT_TRUE(report.IsCoverWithReportNumber());
    // The mask is taken whole from the file: 16384 has the report number's bit and not the
    // portrait bit (1), so portrait, which is on by default, is off.
    EXPECT_FALSE(report.IsPortrait());
    EXPECT_EQ(Text(report, "RPMarginTop"), "1540");
    // "wide" is no number, so the margin takes its default of 770 and the load still succeeds.
    EXPECT_EQ(Text(report, "RPMarginLeft"), "770");
    EXPECT_EQ(report.FontBody().Size, 9.5);
    // An empty label in the file counts as none and gives the default, unlike the filled one below
    // it.
    EXPECT_EQ(Text(report, "RPLblSumTab"), "(Summary)");
    EXPECT_EQ(Text(report, "RPLblDetTab"), "(Details)");
    // Keys the file lacks take their defaults; a cover file that is gone, the default name.
    EXPECT_EQ(Text(report, "RPMarginBot"), "770");
    EXPECT_EQ(Text(report, "RPRptNum"), "1");
    EXPECT_EQ(Text(report, "RPFileNameRTFCover"), Path("start.rtf"));
    // The file has no entry for its own name; the load fills in the file it has just read.
    EXPECT_EQ(Text(report, "RPIniFileName"), file);
    EXPECT_EQ(report.VBProps()->VBPropInfos()->Label(VBVariant("RPRptNum")), "Invoice No.");
}

// A file without the definition's values is read like no file at all: every option takes its
// default instead of reading off.
TEST_F(CVBPrintReportFileTest, AFileWithoutValuesGivesTheDefaultsLikeAMissingFile)
{
    const QString noValues = Path("novalues.ini");
    // The file has a column section of the definition, but a caption alone does not make it a file
    // with values.
    Write(noValues, "[Settings]\r\nOLFileNameReport=x\r\n"
                    "[FVBMDIOLBill|CVBPrintReport|CVBPropInfo]\r\n"
                    "RPRptNum|Caption=Invoice No.\r\n");
    const QString missing = Path("missing.ini");
    for (const QString &file : {noValues, missing}) {
        CVBPrintReport report;
        // Mask and margin are moved off their defaults first. A load that simply left the
        // definition untouched would pass the checks below otherwise.
        report.VBProps()->SetVBPropValue(VBVariant("RPBitMask"), VBVariant(qint32(0)));
        report.SetMarginTopTwips(VBVariant(qint16(3000)));
        // A missing file is no failure: the load returns true and sets the defaults.
        ASSERT_TRUE(report.IniFileLoadOrSave(true, file, Path("start.rtf"), Path("start.ini")))
            << qPrintable(file);
        EXPECT_EQ(Text(report, "RPBitMask"), "2535") << qPrintable(file);
        EXPECT_TRUE(report.IsPortrait());
        EXPECT_EQ(Text(report, "RPMarginTop"), "770");
        EXPECT_EQ(Text(report, "RPFileNameRTFCover"), Path("start.rtf"));
    }
    CVBPrintReport report;
    report.IniFileLoadOrSave(true, missing, Path("start.rtf"), Path("start.ini"));
    // The format file key names the file of the call only when it exists.
    EXPECT_EQ(Text(report, "RPIniFileName"), Path("start.ini"));
}

// After another format file was opened, the save at exit goes to that file, the one in use.
TEST_F(CVBPrintReportFileTest, TheExitSaveWritesToTheFormatFileInUse)
{
    const QString first = Path("first.ini");
    const QString second = Path("second.ini");
    const QString cover = Path("cover.rtf");
    CVBPrintReport report;
    // Both files are created first, so the later load finds the second one. The last argument
    // stays the first file throughout, as the default name that must not win over the file in use.
    ASSERT_TRUE(report.IniFileLoadOrSave(false, first, cover, first));
    ASSERT_TRUE(report.IniFileLoadOrSave(false, second, cover, first));

    // The print-options sheet's Open: save the current file, then load the chosen one.
    ASSERT_TRUE(report.IniFileLoadOrSave(false, first, cover, first));
    // This load makes the second file the one in use by putting its name under RPIniFileName,
    // where IniFileSaveToCurrent, which takes no name, finds it.
    ASSERT_TRUE(report.IniFileLoadOrSave(true, second, cover, first));
    const QByteArray firstBefore = Read(first);
    EXPECT_EQ(Text(report, "RPIniFileName"), second);

    report.SetMarginTopTwips(VBVariant(qint16(2000)));
    ASSERT_TRUE(report.IniFileSaveToCurrent());
    EXPECT_TRUE(SectionLines(Read(second), "FVBMDIOLBill|CVBPrintReport|CVBProp")
                    .contains(QStringLiteral("RPMarginTop=2000")));
    // Compared byte for byte with the copy taken after the switch, so any write that changed the
    // first file shows.
    EXPECT_EQ(Read(first), firstBefore);
}

// Two copies of the program on one format file: each one's save changes only what its user changed
// since that copy last read or wrote the file, in the definition and in the column formats, so a
// copy that saves again without a change leaves what the other saved in between.
TEST_F(CVBPrintReportFileTest, TwoCopiesKeepEachOthersChanges)
{
    const QString file = Path("shared.ini");
    const QString cover = Path("cover.rtf");
    // Stands for one running program: a report with format bags and a registry of its own, sharing
    // only the file with the others. The check inside is an EXPECT because an ASSERT returns
    // without a value, which a function that returns the report cannot do.
    const auto copy = [&] {
        auto report = std::make_shared<CVBPrintReport>();
        auto formats = std::make_shared<VBCollection>();
        formats->Add(VBVariant(FormatBag("OLBillItem", std::make_shared<VBCollection>())));
        report->SetCollVBPropsFormat(formats);
        EXPECT_TRUE(report->IniFileLoadOrSave(true, file, cover, file));
        return report;
    };
    // The subject column of the first format bag; the collection counts from 1. It returns the
    // column itself, so a width set through it is what the next save compares.
    const auto width = [](const CVBPrintReport &report) {
        return VBNeed(report.CollVBPropsFormat()->Item(VBVariant(1)).ToObjectAs<CVBProps>())
            .VBPropInfo(VBVariant("OLSubject"));
    };
    // A first copy creates the file and is dropped at once, so that both others start from the
    // same saved state.
    ASSERT_TRUE(copy()->IniFileSaveToCurrent());
    const auto a = copy();
    const auto b = copy();

    a->SetMarginTopTwips(VBVariant(qint16(2000)));
    width(*a)->SetWidthTwips(1500);
    ASSERT_TRUE(a->IniFileSaveToCurrent());
    b->SetMarginTopTwips(VBVariant(qint16(3000)));
    width(*b)->SetWidthTwips(2500);
    ASSERT_TRUE(b->IniFileSaveToCurrent());
    // The second save of the first copy changes nothing. Its margin is still the 2000 it wrote
    // itself, so it has nothing of its own to write and the 3000 from the other copy stays.
    // Writing all values would bring back 2000, and the width of 1500 likewise.
    ASSERT_TRUE(a->IniFileSaveToCurrent());

    const QByteArray bytes = Read(file);
    EXPECT_TRUE(SectionLines(bytes, "FVBMDIOLBill|CVBPrintReport|CVBProp")
                    .contains(QStringLiteral("RPMarginTop=3000")));
    EXPECT_TRUE(SectionLines(bytes, "OLBillItem|CVBPropInfo")
                    .contains(QStringLiteral("OLSubject|WidthTwips=2500")));
}

// The format file and the cover that the user did not choose lie beside the settings file
// wherever it is: a definition kept in the settings file names them as "", and one read from a
// copy of that file in another folder names that folder's. A cover the user chose stays as
// chosen.
TEST_F(CVBPrintReportFileTest, FilesTheUserDidNotChooseLieBesideTheSettingsFile)
{
    const QString ini = Path("tool.ini");
    const QString cover = Path("tool.rtf");
    const QString values = QStringLiteral("FVBMDIOLBill|CVBPrintReport|CVBProp");
    CVBPrintReport report;
    report.SetFilesBeside(ini, cover);
    // The settings file does not exist yet, so the load gives the default names, which are the two
    // told to SetFilesBeside.
    ASSERT_TRUE(report.IniFileLoadOrSave(true, ini, cover, ini));
    ASSERT_TRUE(report.IniFileSaveToCurrent());
    const QStringList saved = SectionLines(Read(ini), values);
    EXPECT_TRUE(saved.contains("RPIniFileName=") && saved.contains("RPFileNameRTFCover="))
        << saved.join(u' ').toStdString();

    QTemporaryDir other;
    const QString copiedIni = other.filePath("tool.ini");
    const QString copiedCover = other.filePath("tool.rtf");
    // Only the settings file is copied. The names expected below can therefore come only from the
    // empty entries and the new folder, not from a path stored in the file.
    ASSERT_TRUE(QFile::copy(ini, copiedIni));
    CVBPrintReport copied;
    copied.SetFilesBeside(copiedIni, copiedCover);
    ASSERT_TRUE(copied.IniFileLoadOrSave(true, copiedIni, copiedCover, copiedIni));
    EXPECT_EQ(Text(copied, "RPIniFileName"), copiedIni);
    EXPECT_EQ(Text(copied, "RPFileNameRTFCover"), copiedCover);

    const QString mine = Path("mine.rtf");
    // The chosen cover is a real file under another name than the default, so the save must write
    // its full path instead of an empty entry.
    Write(mine, "{\\rtf1 mine}");
    report.VBProps()->SetVBPropValue(VBVariant("RPFileNameRTFCover"), VBVariant(mine));
    ASSERT_TRUE(report.IniFileSaveToCurrent());
    EXPECT_TRUE(SectionLines(Read(ini), values).contains("RPFileNameRTFCover=" + mine));
}

// Options the definition cannot use, as a user may write them: margins below 0, a font size of 0
// and a table alignment that is none. Each is told with its line and what is used instead, which
// the definition holds; a save leaves the lines as the user wrote them.
TEST_F(CVBPrintReportFileTest, OptionsThatCannotBeUsedAreToldWithWhatIsUsedInstead)
{
    const QString file = Path("format.ini");
    const QByteArray lines[] = {"RPMarginTop=-500", "RPMarginLeftEnvelope=-1", "RPFontSizeBody=0",
                                "RPTblAlign=7"};
    QByteArray bytes = "[FVBMDIOLBill|CVBPrintReport|CVBProp]\r\nRPBitMask=2535\r\n";
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    Write(file, bytes);
    // Takes away what earlier loads in this process may have left, so the list compared below
    // holds the notices of this load alone.
    VBProfile::TakeNotices();
    CVBPrintReport report;
    ASSERT_TRUE(report.IniFileLoadOrSave(true, file, Path("cover.rtf"), file));

    // A margin below 0 becomes 0, the nearest one allowed, not the default of 770. The font size
    // and the alignment have no such nearest value and take their defaults, 10 and 2.
    EXPECT_EQ(report.MarginTopTwips().ToLong(), 0);
    EXPECT_EQ(report.MarginLeftEnvelopeTwips().ToLong(), 0);
    EXPECT_EQ(report.FontBody().Size, 10);
    EXPECT_EQ(report.TablesAlign().ToLong(), 2);
    const QString named = "The settings file \"" + file + "\", line ";
    EXPECT_EQ(VBProfile::TakeNotices(),
              (QStringList{
                  named + "3 (RPMarginTop=-500): this is no margin (0 twips or more); 0 is used "
                          "instead.",
                  named + "4 (RPMarginLeftEnvelope=-1): this is no margin (0 twips or more); 0 is "
                          "used instead.",
                  named + "5 (RPFontSizeBody=0): this is no font size (more than 0 points); 10 is "
                          "used instead.",
                  named + "6 (RPTblAlign=7): this is none of 0 (left), 1 (right), 2 (center); 2 "
                          "is used instead."}));

    // The definition now holds 0, 10 and 2, but the user changed none of them since the load, so
    // the save leaves these entries alone and -500 stays in the file.
    ASSERT_TRUE(report.IniFileSaveToCurrent());
    const QStringList saved = SectionLines(Read(file), "FVBMDIOLBill|CVBPrintReport|CVBProp");
    for (const QByteArray &line : lines)
        EXPECT_TRUE(saved.contains(QString::fromLatin1(line))) << line.constData();
}

TEST_F(CVBPrintReportFileTest, AFailedSaveIsReportedWithTheFileName)
{
    CVBPrintReport report;
    // The report passes its errors to the listener, and the recorder hung on the same object
    // collects them for the checks.
    auto root = std::make_shared<CVBObj>();
    report.VBObj()->VBObjEventListener = root;
    ReportRecorder heard(root);

    // The folder does not exist, so the file cannot be created.
    const QString file = Path("no-folder/format.ini");
    EXPECT_FALSE(report.IniFileLoadOrSave(false, file, Path("c.rtf"), file));
    // One failed save gives one error, filed under the routine's name; the file is named in its
    // text.
    ASSERT_EQ(heard.errors, QStringList({"IniFileLoadOrSave"}));
    EXPECT_TRUE(heard.errorTexts.front().contains(file)) << qPrintable(heard.errorTexts.front());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(CVBPrintReportFileTest, TheHTMLCoverIsReadAnewByEverySetCoverPage)
{
    CVBPrintReport report;
    // No HTML cover is named yet, so its text stays empty and the call still succeeds.
    EXPECT_TRUE(report.SetCoverPage(QStringLiteral("{\\rtf1 a}"), QStringLiteral("a"), nullptr));
    EXPECT_EQ(report.CoverPageRTF(), "{\\rtf1 a}");
    EXPECT_EQ(report.CoverPageText(), "a");
    EXPECT_EQ(report.CoverPageHTML(), "");

    const QString html = Path("cover.html");
    // The ampersand and the line end show that the file's text is passed on as it is, neither
    // escaped nor trimmed.
    Write(html, "<h1>Acme & Sons</h1>\r\n");
    report.VBProps()->SetVBPropValue(VBVariant("RPFileNameHTMLCover"), VBVariant(html));
    auto picture = std::make_shared<NamedObject>(QStringLiteral("Picture"));
    EXPECT_TRUE(report.SetCoverPage(QString(), QString(), picture));
    EXPECT_EQ(report.CoverPageHTML(), "<h1>Acme & Sons</h1>\r\n");
    EXPECT_EQ(report.CoverPicture(), picture);

    QFile::remove(html);
    // With the file gone the call still returns true, and the HTML text is emptied instead of
    // keeping what the last call read.
    EXPECT_TRUE(report.SetCoverPage(QString(), QString(), nullptr));
    EXPECT_EQ(report.CoverPageHTML(), "");
}

TEST(CVBPrintReportCoverTextTest, TheDefaultCoverTextHasItsSixLines)
{
    CVBPrintReport report;
    const QString text = report.CoverPageTxtDefault();
    const QString rule(65, QLatin1Char('='));
    EXPECT_EQ(
        text.split(QStringLiteral("\r\n")),
        QStringList({rule, "<Your Company, Inc.>                     INVOICE", "<Your Address>", "",
                     "{NOTE:  Customize this Cover Page in 'Print Options'}", rule}));
    // Two rules of 65, lines of 48, 14, 0 and 53 characters and five line breaks of 2 make 130 +
    // 115 + 10 = 255. The total also guards the run of blanks before INVOICE.
    EXPECT_EQ(text.size(), 255);
}

TEST(CVBPrintReportCollTest, TheFormatBagsAreTheCallersInTheirOrder)
{
    CVBPrintReport report;
    EXPECT_EQ(report.CollVBPropsFormat()->Count(), 0);
    auto a = std::make_shared<CVBProps>();
    auto b = std::make_shared<CVBProps>();
    auto coll = std::make_shared<VBCollection>();
    coll->Add(VBVariant(a));
    coll->Add(VBVariant(b));
    // The same bag a second time: the list keeps duplicates and does not merge them.
    coll->Add(VBVariant(a));
    report.SetCollVBPropsFormat(coll);
    // Emptying the caller's collection must not empty the report's, so the report needs a list of
    // its own. The bags in it are still the caller's, as the comparisons of the objects show; a
    // change to a bag is seen by both.
    coll->Clear();
    ASSERT_EQ(report.CollVBPropsFormat()->Count(), 3);
    EXPECT_EQ(report.CollVBPropsFormat()->At(1).ToObject(), a);
    EXPECT_EQ(report.CollVBPropsFormat()->At(2).ToObject(), b);
    EXPECT_EQ(report.CollVBPropsFormat()->At(3).ToObject(), a);
    // Null stands for no bags: the getter still returns a collection, with a count of 0, so
    // callers can use it without a check.
    report.SetCollVBPropsFormat(nullptr);
    EXPECT_EQ(report.CollVBPropsFormat()->Count(), 0);
}

TEST_F(CVBPrintReportFileTest, FormatBagsTakeTheirColumnsFromTheFileAndAStrangerEndsTheLoad)
{
    const QString file = Path("columns.ini");
    Write(file, "[OLBillItem|CVBPropInfo]\r\n"
                "OLSubject|Caption=Matter\r\n"
                "OLSubject|WidthTwips=2000\r\n"
                "[OLFolder|CVBPropInfo]\r\n"
                "OLSubject|Caption=Folder\r\n");
    auto registry = std::make_shared<VBCollection>();
    const CVBPropsRef items = FormatBag(QStringLiteral("OLBillItem"), registry);
    const CVBPropsRef folders = FormatBag(QStringLiteral("OLFolder"), registry);
    auto coll = std::make_shared<VBCollection>();
    coll->Add(VBVariant(items));
    // The stranger stands between two good bags, which shows both sides: what comes before it is
    // loaded, what comes after it is not.
    coll->Add(VBVariant(QStringLiteral("not a bag")));
    coll->Add(VBVariant(folders));

    CVBPrintReport report;
    auto root = std::make_shared<CVBObj>();
    report.VBObj()->VBObjEventListener = root;
    ReportRecorder heard(root);
    report.SetCollVBPropsFormat(coll);
    // The result is not checked here; the test looks at what the load had done by the time it
    // stopped.
    report.IniFileLoadOrSave(true, file, Path("c.rtf"), Path("start.ini"));

    EXPECT_EQ(items->VBPropInfo(VBVariant("OLSubject"))->Label(), "Matter");
    EXPECT_EQ(items->VBPropInfo(VBVariant("OLSubject"))->WidthTwips(), 2000);
    // The error is reported under the routine's name; the bags after it are not loaded and the
    // format file key keeps its earlier value.
    EXPECT_EQ(heard.errors, QStringList({"IniFileLoadOrSave"}));
    // The storage's status texts reach the definition's listener.
    EXPECT_TRUE(heard.statuses.contains("Loading " + file));
    // The file holds the caption "Folder" for this bag, so "Subject" proves that the load never
    // reached it.
    EXPECT_EQ(folders->VBPropInfo(VBVariant("OLSubject"))->Label(), "Subject");
    EXPECT_EQ(Text(report, "RPIniFileName"), Path("start.ini"));
}
