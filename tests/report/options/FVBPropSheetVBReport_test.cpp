// The print-options sheet over a report definition: margins, table alignment, Apply and the
// close box, the cover editor and the cover file, the Files tab.

#include "FVBPropSheetVBReport.h"
#include "TestData.h"

#include "CVBFileINI.h"
#include "CVBFormAppearance.h"
#include "CVBPrintReport.h"
#include "CVBPropInfos.h"
#include "Contrast.h"
#include "ReportRecorder.h"
#include "ScriptedDialogs.h"
#include "SheetFocus.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "VBRichTextBoxControl.h"
#include "VBTabStripControl.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>

#include <functional>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file. Where that difference
// matters, the caller has to check, as the word processor test does before it uses its original.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content. The assertion leaves this helper and not the calling test, which
// goes on with the failure recorded. The folder has to exist already.
void Write(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// The "key=value" lines of a format file.
QStringList Lines(const QString &path)
{
    // Trimming removes a carriage return at the line end, so a whole line can be looked up
    // whichever line ending the file has.
    QStringList lines;
    for (const QByteArray &line : Read(path).split('\n'))
        lines << QString::fromUtf8(line.trimmed());
    return lines;
}

// Holds one definition, one sheet over it and the two files they write to. A test changes the
// definition, calls Load to fill the controls, works the controls, and calls Apply to send the
// result back to the definition and its format file. Errors and assertions reported by the sheet
// collect in the log, and message boxes get scripted answers.
class FVBPropSheetVBReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        ASSERT_TRUE(dir.isValid());
        // Passing false saves, which gives the definition its format file and the path of its
        // cover. The cover file itself is not created by this, and one test depends on that.
        ASSERT_TRUE(report.IniFileLoadOrSave(false, ini, cover, ini));
    }

    // The controls hold working values, so a change made directly in the definition shows in the
    // sheet after the next Load. A Load also leaves Apply disabled.
    bool Load() { return sheet.LoadVBPrintReport(sheet.RichTextBoxCover(), report); }
    // Passing true reads the file into the cover box. Tests that need a certain cover call this
    // before Load, so that the loaded sheet starts from that text.
    void LoadCover(const QString &path)
    {
        sheet.LoadOrSaveReportCoverRTF(box(), report, *sheet.VBRichTextBoxCover(), true, path);
    }
    void SaveCoverAtExit()
    {
        // Passing false writes. The path comes from the definition and not from the fixture,
        // because that is where the sheet keeps the name of the cover in use.
        sheet.LoadOrSaveReportCoverRTF(box(), report, *sheet.VBRichTextBoxCover(), false,
                                       Value("RPFileNameRTFCover"));
    }

    template <class T> T *Child(const QString &name)
    {
        T *w = sheet.findChild<T *>(name);
        // A missing child is reported by name and null is returned, since ASSERT cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    QComboBox *Combo(const char *name) { return Child<QComboBox>(QString::fromLatin1(name)); }
    QPushButton *Command(const char *name) { return Child<QPushButton>(QString::fromLatin1(name)); }
    QAction *Button(const char *toolbar, const char *key)
    {
        // The search starts at the toolbar and not at the sheet, because "Left", "Center" and
        // "Right" exist in both the cover's and the table's toolbar.
        return Child<QToolBar>(QString::fromLatin1(toolbar))
            ->findChild<QAction *>(QString::fromLatin1(key));
    }
    // A click on Apply, which only an input since the last load or Apply enables.
    void Apply()
    {
        // Qt ignores a click on a disabled button, so without this check a test could go on as if
        // its changes had been applied.
        ASSERT_TRUE(Command("CommandApply")->isEnabled());
        Command("CommandApply")->click();
    }
    void Pick(QComboBox *combo, int index)
    {
        // Setting the index in code does not send activated, which Qt keeps for a choice by the
        // user. It is sent by hand so that the sheet sees a real choice.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    VBRichTextBoxControl *box() const { return sheet.RichTextBoxCover(); }
    // Positions count characters from the start of the document, and a paragraph end counts as
    // one. In "first" and "second", the second paragraph therefore starts at 6.
    void Select(int from, int to)
    {
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }
    QString Value(const char *key) const
    {
        return report.VBProps()->VBPropValue(VBVariant(QString::fromLatin1(key))).ToString();
    }
    void SetValue(const char *key, const VBVariant &v)
    {
        report.VBProps()->SetVBPropValue(VBVariant(QString::fromLatin1(key)), v);
    }

    // The order of these members matters. The folder comes first because the two paths are built
    // from it, and the definition and the sheet come before the log that is attached to the sheet.
    // Destruction runs the other way round.
    QTemporaryDir dir;
    QString ini = dir.filePath("Quorvel.ini");
    QString cover = dir.filePath("Quorvel.rtf");
    CVBPrintReport report;
    FVBPropSheetVBReport sheet;
    ReportRecorder log{sheet.VBForm()->VBObj()};
    ScriptedMsgBox msgBox;
};

QStringList Texts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

TEST_F(FVBPropSheetVBReportTest, MarginsShowAsHalfInchesAndApplyStoresTheChosenStep)
{
    // Only the top and left margins are set. One box serves top and bottom, another left and
    // right, and they show the top and the left value.
    report.SetMarginTopTwips(VBVariant(qint32(1540)));
    report.SetMarginLeftTwips(VBVariant(qint32(1540)));
    ASSERT_TRUE(Load());

    const QStringList page = {"0.5\"", "1\"", "1.5\"", "2\"", "2.5\"", "3\""};
    for (const char *name : {"ComboMarginsTopBottom", "ComboMarginsLeftRight",
                             "ComboMarginTopPicture", "ComboMarginLeftPicture"})
        EXPECT_EQ(Texts(Combo(name)), page) << name;
    QComboBox *envelope = Combo("ComboMarginTopEnvelope");
    // Sixteen steps of 770 twips reach 16 x 770 = 12320, shown as 8 inches. In this list 1540
    // twips are one inch, so the default of 2310 shows as 1.5.
    ASSERT_EQ(envelope->count(), 16);
    EXPECT_EQ(envelope->itemData(0).toInt(), 770);
    EXPECT_EQ(envelope->itemText(15), "8\"");
    EXPECT_EQ(envelope->itemData(15).toInt(), 12320);
    EXPECT_EQ(envelope->currentText(), "1.5\"");
    // The left envelope margin's default, 2880 twips, is no step: it is offered as well.
    QComboBox *envelopeLeft = Combo("ComboMarginLeftEnvelope");
    // The sixteen steps and the extra entry make 17. It is sorted in between 2310 and 3080, which
    // gives index 3, and its text is 2880 / 1540 = 1.87.
    EXPECT_EQ(envelopeLeft->count(), 17);
    EXPECT_EQ(envelopeLeft->currentIndex(), 3);
    EXPECT_EQ(envelopeLeft->currentText(), "1.87\"");
    EXPECT_EQ(Combo("ComboMarginsTopBottom")->currentText(), "1\"");
    EXPECT_FALSE(Command("CommandApply")->isEnabled());

    // Index 2 is the third step, 3 x 770 = 2310 twips, and Apply has to store it for both top and
    // bottom.
    Pick(Combo("ComboMarginsTopBottom"), 2);
    EXPECT_TRUE(Command("CommandApply")->isEnabled());
    Apply();
    EXPECT_EQ(report.MarginTopTwips().ToLong(), 2310);
    EXPECT_EQ(report.MarginBottomTwips().ToLong(), 2310);
    EXPECT_EQ(report.MarginLeftTwips().ToLong(), 1540);
    // The right margin was not set above and starts at 770. It becomes 1540 because Apply stores
    // the value of the shared box on both sides.
    EXPECT_EQ(report.MarginRightTwips().ToLong(), 1540);
    const QStringList lines = Lines(ini);
    EXPECT_TRUE(lines.contains("RPMarginTop=2310")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("RPMarginBot=2310"));
    EXPECT_TRUE(lines.contains("RPMarginLeft=1540"));
}

// A margin that is no step of the list (set by hand in the format file, or beyond the list)
// has an entry of its own, so that an Apply of other changes keeps it.
TEST_F(FVBPropSheetVBReportTest, AStoredMarginThatIsNoStepStaysSelectable)
{
    struct Case
    {
        const char *name;
        qint32 stored;
        int index;
        const char *text;
    };
    // The texts are the twips divided by 1540 and rounded to two places: 1000 gives 0.65, 500
    // gives 0.32 and 5000 gives 3.25. The index shows the sorted place: 1000 lies between 770 and
    // 1540, and 5000 follows the six steps at index 6. The last case, 3080, is a step and gets no
    // second entry.
    const Case cases[] = {
        {"between the first steps", 1000, 1, "0.65\""},
        {"below the first step", 500, 0, "0.32\""},
        {"beyond the last step", 5000, 6, "3.25\""},
        {"a step", 3080, 3, "2\""},
    };
    for (const Case &c : cases) {
        report.SetMarginTopTwips(VBVariant(c.stored));
        report.SetMarginLeftTwips(VBVariant(c.stored));
        report.SetMarginTopEnvelopeTwips(VBVariant(c.stored));
        ASSERT_TRUE(Load()) << c.name;
        for (const char *name : {"ComboMarginsTopBottom", "ComboMarginsLeftRight"}) {
            EXPECT_EQ(Combo(name)->currentIndex(), c.index) << c.name << " " << name;
            EXPECT_EQ(Combo(name)->currentText(), QString::fromLatin1(c.text)) << c.name;
        }
        // This edit has nothing to do with margins; it is there to enable Apply. The case's name
        // is a new text in each round, so the field really changes.
        Child<QLineEdit>("TextReportHeaderLeft")->setText(QString::fromLatin1(c.name));
        Apply();
        EXPECT_EQ(report.MarginTopTwips().ToLong(), c.stored) << c.name;
        EXPECT_EQ(report.MarginBottomTwips().ToLong(), c.stored) << c.name;
        EXPECT_EQ(report.MarginRightTwips().ToLong(), c.stored) << c.name;
        // The envelope list reaches 12320, so 5000 lies inside it and not beyond its end, but it
        // still needs an entry of its own to survive.
        EXPECT_EQ(report.MarginTopEnvelopeTwips().ToLong(), c.stored) << c.name;
        EXPECT_TRUE(Lines(ini).contains(QStringLiteral("RPMarginTop=%1").arg(c.stored))) << c.name;
    }
}

TEST_F(FVBPropSheetVBReportTest, TheTableAlignmentHasExactlyOnePressedButton)
{
    struct Case
    {
        qint32 stored;
        const char *pressed;
        qint32 applied;
    };
    // The stored numbers do not follow the order of the buttons: 0 is left, 1 is right and 2 is
    // centre. The 5 is no alignment; it shows as centre, and Apply then replaces it with 2.
    const Case cases[] = {{0, "Left", 0}, {1, "Right", 1}, {2, "Center", 2}, {5, "Center", 2}};
    for (const Case &c : cases) {
        report.SetTablesAlign(VBVariant(c.stored));
        // The log is emptied before the load, so that an assertion found below belongs to this
        // case alone.
        log.Clear();
        ASSERT_TRUE(Load());
        for (const char *key : {"Left", "Center", "Right"})
            EXPECT_EQ(Button("ToolbarTableAlign", key)->isChecked(), qstrcmp(key, c.pressed) == 0)
                << c.stored << " " << key;
        // An unknown value has to be reported as well as replaced, while the three valid ones load
        // without an assertion.
        EXPECT_EQ(log.asserts.contains("LoadVBPrintReport"), c.stored == 5) << c.stored;
        Child<QLineEdit>("TextReportHeaderLeft")->setText(QString::number(c.stored));
        Apply();
        EXPECT_EQ(report.TablesAlign().ToLong(), c.applied) << c.stored;
    }
    ASSERT_TRUE(Load());
    // The last loaded state was centre, so the press must also release the button that was down.
    Button("ToolbarTableAlign", "Left")->trigger();
    EXPECT_TRUE(Button("ToolbarTableAlign", "Left")->isChecked());
    EXPECT_FALSE(Button("ToolbarTableAlign", "Center")->isChecked());
    EXPECT_TRUE(Command("CommandApply")->isEnabled());
    Apply();
    EXPECT_EQ(report.TablesAlign().ToLong(), 0);
}

// The cover editor is as wide as the page less both side margins: 12240 by 15840 twips in
// portrait, turned for landscape.
TEST_F(FVBPropSheetVBReportTest, TheCoverEditorFollowsTheOrientationAndTheSideMargins)
{
    ASSERT_TRUE(Load()); // portrait, 0.5" sides
    // Two side margins of 770 make 1540, which leaves 10700 of the 12240 twips in portrait. After
    // the turn it is 15840 - 1540 = 14300.
    EXPECT_NEAR(box()->RightMargin(), 12240 - 1540, TwipTolerance());
    QLabel *page = Child<QLabel>("ImagePrintOrientation");
    EXPECT_LT(page->width(), page->height());
    Child<QRadioButton>("OptionPrintOrientation1")->click();
    EXPECT_NEAR(box()->RightMargin(), 15840 - 1540, TwipTolerance());
    EXPECT_GT(page->width(), page->height());
    // With one inch on both sides 3080 twips go: 12760 remain in landscape and, after turning
    // back, 9160 in portrait. The new margin and the orientation must both count, whichever was
    // changed last.
    Pick(Combo("ComboMarginsLeftRight"), 1); // 1"
    EXPECT_NEAR(box()->RightMargin(), 15840 - 3080, TwipTolerance());
    Child<QRadioButton>("OptionPrintOrientation0")->click();
    EXPECT_NEAR(box()->RightMargin(), 12240 - 3080, TwipTolerance());
    EXPECT_LT(page->width(), page->height());
    EXPECT_TRUE(report.IsPortrait()); // nothing reaches the definition before Apply
    // The box shows one inch by now, but the definition still has its 770 twips.
    EXPECT_EQ(report.MarginLeftTwips().ToLong(), 770);
}

TEST_F(FVBPropSheetVBReportTest, TheFontButtonsChangeTheWorkingFontsUntilApply)
{
    ASSERT_TRUE(Load());
    ScriptedDialogs dialogs;
    const QString before = Child<QLabel>("LabelFont1")->text();
    // An empty entry stands for a cancelled dialog. The label must stay, and Apply must not become
    // enabled by merely opening the dialog.
    dialogs.fonts = {std::nullopt}; // cancelled
    Command("CommandFont1")->click();
    EXPECT_EQ(Child<QLabel>("LabelFont1")->text(), before);
    EXPECT_FALSE(Command("CommandApply")->isEnabled());

    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSizeF(12);
    chosen.setBold(true);
    dialogs.fonts = {chosen};
    Command("CommandFont1")->click();
    // The cancelled dialog counts too, so two fonts have been offered by now.
    ASSERT_EQ(dialogs.fontsOffered.size(), 2u);
    // The label puts name, size and a B for bold together. It shows the working font; the
    // definition keeps the old one until Apply, as the next check proves.
    EXPECT_EQ(Child<QLabel>("LabelFont1")->text(), "Liberation Serif, 12, B");
    EXPECT_NE(report.FontBody().Name, "Liberation Serif");
    Apply();
    EXPECT_EQ(report.FontBody().Name, "Liberation Serif");
    EXPECT_EQ(report.FontBody().Size, 12);
    EXPECT_TRUE(report.FontBody().Bold);
    EXPECT_EQ(Value("RPFontNameHdrFtr"), "MS Sans Serif"); // the other font is untouched
}

// A selection of two fonts has no font label; the font dialog then starts from the default font
// and its choice goes on the whole selection. Edits that were cancelled are gone at the next load.
TEST_F(FVBPropSheetVBReportTest, TheCoverFontButtonSetsTheSelectionsFont)
{
    Write(cover,
          R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Courier New;}}\f0\fs20 plain \f1 mono\par})");
    LoadCover(cover);
    ASSERT_TRUE(Load());
    // "plain mono" has ten characters, so the selection covers the Arial and the Courier New run.
    Select(0, 10);
    EXPECT_EQ(Child<QLabel>("LabelFontCover")->text(), "");

    ScriptedDialogs dialogs;
    QFont chosen(QStringLiteral("Liberation Sans"));
    chosen.setPointSizeF(14);
    dialogs.fonts = {chosen};
    Button("ToolbarCover", "Font")->trigger();
    ASSERT_EQ(dialogs.fontsOffered.size(), 1u);
    // With two fonts selected there is no single one to offer, so the dialog starts from the
    // application's default font.
    EXPECT_EQ(dialogs.fontsOffered[0].first.family(), QFont().family());
    EXPECT_EQ(Child<QLabel>("LabelFontCover")->text(), "Liberation Sans, 14");
    // Asks the box itself, since a label that was merely rewritten would pass the check above. One
    // font is reported for a selection that had two before.
    const std::optional<QFont> now = sheet.VBRichTextBoxCover()->SelFont(box());
    ASSERT_TRUE(now);
    EXPECT_EQ(now->family(), "Liberation Sans");
    EXPECT_TRUE(Command("CommandApply")->isEnabled());

    Command("CommandCancel")->click();
    ASSERT_TRUE(Load());
    // The first five characters are "plain". RTF gives sizes in half points, so fs20 is the 10 in
    // the label, and the 14 chosen before Cancel is gone.
    Select(0, 5);
    // The cover's Arial, named by the font the system draws it in.
    EXPECT_EQ(Child<QLabel>("LabelFontCover")->text(), "Liberation Sans, 10");
}

TEST_F(FVBPropSheetVBReportTest, ApplyWritesEveryControlAndTheCloseBoxAsksAfterIt)
{
    sheet.show();
    ASSERT_TRUE(Load());
    sheet.close(); // nothing applied: nothing asked
    EXPECT_TRUE(msgBox.shown.empty());
    EXPECT_FALSE(sheet.isVisible());

    sheet.show();
    ASSERT_TRUE(Load());
    // The edits cover different kinds of control: a text, a check box, an option button and the
    // label of a key. One Apply has to store them together.
    Child<QLineEdit>("TextReportHeaderLeft")->setText("Brightline");
    Child<QCheckBox>("CheckIsCoverWithHTML")->click();
    Child<QRadioButton>("OptionPrintOrientation1")->click();
    Child<QLineEdit>("TextDateLabel")->setText("Invoice Date");
    Apply();
    EXPECT_EQ(Value("RPHeaderLeft"), "Brightline");
    EXPECT_FALSE(report.IsPortrait());
    EXPECT_EQ(report.VBProps()->VBPropInfos()->Label(VBVariant("dDate")), "Invoice Date");
    EXPECT_EQ(Value("RPBitMask").toInt() & 4096, 4096); // clear by default
    // After Apply there is nothing left for Cancel to drop, so it is disabled and OK turns into
    // Close. The sheet still counts as dirty, and that is what makes the close box ask.
    EXPECT_FALSE(Command("CommandCancel")->isEnabled());
    EXPECT_EQ(Command("CommandOK")->text(), "Close");
    EXPECT_TRUE(sheet.IsDirty());
    EXPECT_TRUE(Lines(ini).contains("RPHeaderLeft=Brightline"));

    // The answers are used in order. Cancel on the first question keeps the sheet open; No on the
    // second closes it.
    msgBox.answers = {vbCancel, vbNo};
    sheet.close();
    ASSERT_EQ(msgBox.shown.size(), 1u);
    EXPECT_EQ(msgBox.shown[0].Prompt, "Save changes?");
    EXPECT_EQ(msgBox.shown[0].Style, vbYesNoCancel);
    EXPECT_TRUE(sheet.isVisible());
    sheet.close();
    EXPECT_EQ(msgBox.shown.size(), 2u);
    EXPECT_FALSE(sheet.isVisible());
    // No closes the sheet but does not take back what Apply has stored in the definition.
    EXPECT_EQ(Value("RPHeaderLeft"), "Brightline");
}

TEST_F(FVBPropSheetVBReportTest, ACentredParagraphIsSavedCentredAndReloadsCentred)
{
    Write(cover, R"({\rtf1\ansi {\fonttbl{\f0 Arial;}}\f0\fs20 first\par second\par})");
    LoadCover(cover);
    ASSERT_TRUE(Load());
    // Three letters of the first paragraph are selected, but alignment belongs to the paragraph,
    // so the whole of it is centred.
    Select(0, 3);
    Button("ToolbarCover", "Center")->trigger();
    EXPECT_TRUE(Button("ToolbarCover", "Center")->isChecked());
    EXPECT_FALSE(Button("ToolbarCover", "Left")->isChecked());
    EXPECT_FALSE(Button("ToolbarCover", "Right")->isChecked());
    EXPECT_FALSE(report.CoverPageRTF().contains("\\qc")); // not before Apply

    Select(2, 8); // a centred and a left-aligned paragraph
    // The selection has no common alignment, so no button is pressed. This is an ordinary state
    // and must not raise the assertion checked below.
    for (const char *key : {"Left", "Center", "Right"})
        EXPECT_FALSE(Button("ToolbarCover", key)->isChecked()) << key;
    EXPECT_FALSE(log.asserts.contains("SetToolbarCoverButtons"));

    Apply();
    const QByteArray saved = Read(cover);
    // RTF marks a centred paragraph with qc. Exactly one means that the second paragraph did not
    // take over the alignment of the first.
    EXPECT_EQ(saved.count("\\qc"), 1) << saved.constData();
    // A second control reads the saved file, so the result cannot come from formatting still held
    // in the first box.
    VBRichTextBoxControl reloaded;
    reloaded.LoadFile(cover, VBRichTextBoxControl::rtfRTF);
    QTextCursor cursor = reloaded.textCursor();
    cursor.setPosition(1);
    reloaded.setTextCursor(cursor);
    // Position 1 lies in the first paragraph and 8 in the second. The numbers are those of the
    // table alignment: 2 is centred, 0 is left.
    EXPECT_EQ(reloaded.SelAlignment().ToLong(), 2);
    cursor.setPosition(8);
    reloaded.setTextCursor(cursor);
    EXPECT_EQ(reloaded.SelAlignment().ToLong(), 0);
}

// The cover file keeps its own bytes unless an applied edit changed it, and a file that could
// not be read is never replaced.
TEST_F(FVBPropSheetVBReportTest, TheCoverFileIsWrittenOnlyForAnAppliedEdit)
{
    const QByteArray original = Read(TestDataDir() + QStringLiteral("/rtf/wordcover.rtf"));
    // Read gives an empty array for a missing file, and without this check the comparisons below
    // could compare nothing with nothing.
    ASSERT_FALSE(original.isEmpty());
    Write(cover, original);
    LoadCover(cover);
    ASSERT_TRUE(Load());
    // An option outside the cover is changed, so Apply really runs while the cover has no edit to
    // write.
    Child<QLineEdit>("TextReportHeaderLeft")->setText("Other options changed");
    Apply();
    SaveCoverAtExit();
    // Bytes are compared and not the visible text, since writing the cover out again could change
    // the file without changing how it looks.
    EXPECT_EQ(Read(cover), original);

    // Edited but cancelled: still the same bytes at exit.
    ASSERT_TRUE(Load());
    box()->moveCursor(QTextCursor::End);
    box()->insertPlainText("Not applied");
    // Cancel must also drop the mark that the cover was edited; otherwise the save at exit would
    // write the abandoned text.
    Command("CommandCancel")->click();
    SaveCoverAtExit();
    EXPECT_EQ(Read(cover), original);

    // A file that is there but broken: the box holds what could be read, and neither an
    // applied edit nor the exit replaces the file; the refused write is reported.
    const QByteArray broken = "{\\rtf1 {\\b unfinished";
    Write(cover, broken);
    log.Clear();
    LoadCover(cover);
    EXPECT_FALSE(log.errors.isEmpty());
    ASSERT_TRUE(Load());
    box()->insertPlainText("edited");
    // The load has already logged an error. Clearing it makes sure that the one found below comes
    // from the refused write.
    log.Clear();
    Apply();
    SaveCoverAtExit();
    EXPECT_EQ(Read(cover), broken);
    EXPECT_TRUE(log.errors.contains("LoadOrSaveReportCoverRTF"))
        << log.entries.join('\n').toStdString();
}

TEST_F(FVBPropSheetVBReportTest, AMissingCoverFileIsCreatedWithTheDefaultTextAtExit)
{
    // Proves the starting point: SetUp named the cover but did not create it.
    ASSERT_FALSE(QFile::exists(cover));
    LoadCover(cover);
    // The default text has carriage return and line feed, the box returns a bare line feed, so the
    // endings are made equal before comparing.
    const QString text = QString(report.CoverPageTxtDefault()).replace("\r\n", "\n");
    EXPECT_EQ(box()->Text(), text);
    // The path is kept in the definition although there was no file to read, and the save at exit
    // needs it to know where to create one.
    EXPECT_EQ(Value("RPFileNameRTFCover"), cover);
    SaveCoverAtExit();
    const QByteArray saved = Read(cover);
    EXPECT_TRUE(saved.startsWith("{\\rtf"));
    VBRichTextBoxControl reloaded;
    reloaded.SetTextRTF(saved);
    EXPECT_EQ(reloaded.Text(), text);
}

// The word processor's document (tests/data/rtf/wordcover.rtf) has Calibri runs, a PNG picture
// and right and decimal tab stops; an edit and Apply keep them.
TEST_F(FVBPropSheetVBReportTest, AWordProcessorsCoverKeepsItsLayoutThroughAnEditAndApply)
{
    Write(cover, Read(TestDataDir() + QStringLiteral("/rtf/wordcover.rtf")));
    LoadCover(cover);
    ASSERT_TRUE(Load());
    // The edit goes to the end, so it does not touch the runs, the picture or the tab stops that
    // are looked for in the saved file.
    box()->moveCursor(QTextCursor::End);
    box()->insertPlainText("Thank you");
    Apply();
    const QByteArray saved = Read(cover);
    // The parts stand for the font table, the PNG picture, the right tab stop at 9360 twips, the
    // decimal one at 8640, the original text and the edit itself.
    for (const char *part : {"Calibri;", "\\pngblip", "\\tqr\\tx9360", "\\tqdec\\tx8640",
                             "Brightline Retail", "Thank you"})
        EXPECT_TRUE(saved.contains(part)) << part;
}

TEST_F(FVBPropSheetVBReportTest, AFailedSaveOfTheFormatFileOrTheCoverIsReported)
{
    // Two logs are needed: a failed save of the format file is reported by the definition, a
    // failed save of the cover by the sheet.
    ReportRecorder reportLog{report.VBObj()};
    const QString gone = dir.filePath("gone/Quorvel.ini");
    // The folder "gone" does not exist, so this save fails and its result is left aside. What
    // counts is that the definition now points to paths that Apply cannot write.
    report.IniFileLoadOrSave(false, gone, dir.filePath("gone/Quorvel.rtf"), gone);
    ASSERT_TRUE(Load());
    box()->insertPlainText("edited");
    // Drops what the failed save above has reported, so that the errors checked below come from
    // Apply.
    reportLog.Clear();
    log.Clear();
    Apply();
    EXPECT_TRUE(reportLog.errors.contains("IniFileLoadOrSave"))
        << reportLog.entries.join('\n').toStdString();
    // The message has to name the file and the cause, and to say that the settings stay in use
    // until the program ends.
    EXPECT_TRUE(reportLog.errorTexts.contains(
        QStringLiteral("The report format could not be saved to \"%1\": No such file or "
                       "directory. That file is as it was; the report's settings in use stay "
                       "until the program ends.")
            .arg(gone)))
        << reportLog.errorTexts.join('\n').toStdString();
    EXPECT_TRUE(log.errors.contains("SaveFile")) << log.entries.join('\n').toStdString();
}

TEST_F(FVBPropSheetVBReportTest, TheRowsOfTheFilesTabOfferTheirButtons)
{
    ASSERT_TRUE(Load());
    struct Case
    {
        int row;
        const char *caption;
        bool saveAs, clear;
    };
    // The row numbers are those of the option buttons, not the order of the clicks. The format
    // file and the RTF cover can be saved under another name but not cleared; the picture and the
    // HTML cover can be cleared but not saved.
    const Case cases[] = {
        {2, "Format File", true, false},
        {3, "Picture File", false, true},
        {1, "Rich Text Format (RTF) Cover Page File", true, false},
        {0, "HTML Cover Page File", false, true},
    };
    for (const Case &c : cases) {
        QRadioButton *row = Child<QRadioButton>(QStringLiteral("OptionFormatFile%1").arg(c.row));
        EXPECT_EQ(row->text(), QString::fromLatin1(c.caption));
        row->click();
        EXPECT_EQ(Command("CommandFormatFileSave")->isEnabled(), c.saveAs) << c.caption;
        EXPECT_EQ(Command("CommandFormatFileClear")->isEnabled(), c.clear) << c.caption;
    }
    EXPECT_FALSE(Command("CommandApply")->isEnabled()); // a row click is no input

    // Clear on the HTML row asks first; OK empties the label, and Apply stores the default.
    const QString html = dir.filePath("cover.html");
    Write(html, "<p>cover</p>");
    SetValue("RPFileNameHTMLCover", VBVariant(html));
    ASSERT_TRUE(Load());
    // Cancel comes first and must leave the label with the path, which the check after the first
    // click shows; the second click gets OK.
    msgBox.answers = {vbCancel, vbOK};
    Command("CommandFormatFileClear")->click();
    ASSERT_EQ(msgBox.shown.size(), 1u);
    EXPECT_EQ(msgBox.shown[0].Prompt, "Clear HTML Cover Page File?");
    EXPECT_EQ(Child<QLabel>("LabelFormatFile0")->text(), html);
    Command("CommandFormatFileClear")->click();
    EXPECT_EQ(Child<QLabel>("LabelFormatFile0")->text(), "");
    // Clearing changed the label; Apply carries the empty name into the definition.
    Apply();
    EXPECT_EQ(Value("RPFileNameHTMLCover"), "");
}

TEST_F(FVBPropSheetVBReportTest, OpenOnTheFormatFileRowReloadsEveryControlAndSavesThere)
{
    const QString other = dir.filePath("Other.ini");
    {
        CVBPrintReport written;
        written.SetTextHeaderLeft(VBVariant(QStringLiteral("From the other file")));
        written.SetMarginTopTwips(VBVariant(qint32(3080)));
        // Saves a second definition under the other path, to have a complete format file to open.
        // The object is gone before the sheet reads that file.
        ASSERT_TRUE(written.IniFileLoadOrSave(false, other, cover, other));
    }
    ASSERT_TRUE(Load());
    // This value is in the definition but not yet in its file, which makes it the one to be lost
    // if Open did not save the first file before switching.
    report.SetTextHeaderCenter(VBVariant(QStringLiteral("Kept in the first file")));
    ScriptedDialogs dialogs;
    dialogs.files = {other};
    Child<QRadioButton>("OptionFormatFile2")->click();
    Command("CommandFormatFileBrowse")->click();

    EXPECT_TRUE(Lines(ini).contains("RPHeaderCenter=Kept in the first file"));
    EXPECT_EQ(Child<QLineEdit>("TextReportHeaderLeft")->text(), "From the other file");
    // The other file's 3080 twips must show in the box too, since opening a format replaces the
    // values of the whole sheet.
    EXPECT_EQ(Combo("ComboMarginsTopBottom")->currentData().toInt(), 3080);
    EXPECT_EQ(Child<QLabel>("LabelFormatFile2")->text(), other);
    EXPECT_TRUE(Command("CommandApply")->isEnabled());
    EXPECT_TRUE(Command("CommandCancel")->isEnabled());
    // Opening enables Apply and Cancel, but dirty means that an Apply has run, and none has.
    EXPECT_FALSE(sheet.IsDirty());

    Child<QLineEdit>("TextReportFooterCenter")->setText("Next save");
    Apply();
    // The definition now belongs to the other file, so the next save goes there and the first file
    // stays as it was.
    EXPECT_TRUE(Lines(other).contains("RPFooterCenter=Next save"));
    EXPECT_FALSE(Lines(ini).contains("RPFooterCenter=Next save"));
    EXPECT_EQ(Value("RPIniFileName"), other);
}

TEST_F(FVBPropSheetVBReportTest, OpenOnThePictureAndHtmlRowsChecksTheirBoxes)
{
    const QString picture = dir.filePath("logo.png");
    // A small but real image is written, because the definition has to load it as the cover
    // picture at the end.
    QImage(4, 3, QImage::Format_RGB32).save(picture);
    const QString html = dir.filePath("cover.html");
    Write(html, "<p>cover</p>");
    // A mask of 0 starts both boxes unchecked, so a check mark found below was set by opening the
    // file.
    SetValue("RPBitMask", VBVariant(qint32(0)));
    ASSERT_TRUE(Load());
    ScriptedDialogs dialogs;
    dialogs.files = {picture, html};
    Child<QRadioButton>("OptionFormatFile3")->click();
    Command("CommandFormatFileBrowse")->click();
    EXPECT_TRUE(Child<QCheckBox>("CheckIsPicturePrinted")->isChecked());
    // The path is in the definition right after the dialog, before Apply, while the option bit of
    // the check box follows with Apply.
    EXPECT_EQ(Value("RPFileNamePicture"), picture);
    Child<QRadioButton>("OptionFormatFile0")->click();
    Command("CommandFormatFileBrowse")->click();
    EXPECT_TRUE(Child<QCheckBox>("CheckIsCoverWithHTML")->isChecked());
    EXPECT_EQ(Value("RPFileNameHTMLCover"), html);
    Apply();
    // 4096 is the HTML cover and 8192 the picture. Both are tested, so one missing bit is enough
    // to fail.
    EXPECT_EQ(Value("RPBitMask").toInt() & (4096 | 8192), 4096 | 8192);
    ASSERT_TRUE(report.CoverPicture());
}

// The Files tab's dialogs open where their kind of file was last kept, as the settings file
// remembers it.
TEST_F(FVBPropSheetVBReportTest, FileDialogsOpenWhereTheirKindWasLastKept)
{
    auto settings = std::make_shared<CVBFileINI>();
    settings->FileName = dir.filePath("quorvel.ini");
    sheet.SetVBFileINI(settings);
    const QString logos = dir.filePath("Logos");
    ASSERT_TRUE(QDir().mkpath(logos));
    const QString picture = logos + "/logo.png";
    QImage(4, 3, QImage::Format_RGB32).save(picture);
    ASSERT_TRUE(Load());
    ScriptedDialogs dialogs;
    // The first dialog picks the picture and the second is cancelled; the second matters just for
    // the folder in which it opens.
    dialogs.files = {picture, std::nullopt};
    Child<QRadioButton>("OptionFormatFile3")->click();
    Command("CommandFormatFileBrowse")->click();
    ASSERT_EQ(Value("RPFileNamePicture"), picture);
    Command("CommandFormatFileBrowse")->click();
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    // Nothing is remembered yet for this kind of file, but the dialog must still be given some
    // folder to start in.
    EXPECT_FALSE(dialogs.fileRequests[0].InitDir.isEmpty());
    EXPECT_EQ(dialogs.fileRequests[1].InitDir, logos);
}

// Ctrl+Tab and Ctrl+Shift+Tab step through the tabs also from the cover editor, which keeps a
// plain Tab for itself.
TEST_F(FVBPropSheetVBReportTest, CtrlTabStepsThroughTheTabsFromTheCoverEditor)
{
    ASSERT_TRUE(Load());
    sheet.show();
    sheet.activateWindow();
    // Keyboard focus works in an active window only, so the test waits before it sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    auto *tabs = Child<VBTabStripControl>(QStringLiteral("TabStripMain"));
    const QString text = box()->toPlainText();
    const struct
    {
        const char *name;
        Qt::Key key;
        // From tab 4, forward must lead to 5 and back to 3. Qt delivers Tab with Shift as its own
        // key, Backtab, so the second case needs that key and both modifiers.
        Qt::KeyboardModifiers modifiers;
        int to;
    } cases[] = {
        {"next", Qt::Key_Tab, Qt::ControlModifier, 5},
        {"previous", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the cover's tab again in each round, since the previous case has moved away
        // from it.
        tabs->SetSelectedIndex(4);
        box()->setFocus();
        QTest::keyClick(box(), c.key, c.modifiers);
        EXPECT_EQ(tabs->SelectedIndex(), c.to);
    }
    // The text must be unchanged: a tab character in it would mean that the editor had taken the
    // key as typing.
    EXPECT_EQ(box()->toPlainText(), text);
}

// Tab and Shift+Tab stop only at what the user sees: the chosen tab's controls, the tabs and the
// buttons.
TEST_F(FVBPropSheetVBReportTest, TabStopsOnlyAtControlsOfTheChosenTab)
{
    ASSERT_TRUE(Load());
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    // Collects the places where Tab stops and keeps those the user cannot see. The list must be
    // empty; when it is not, the message shows at most twelve of them.
    const QStringList unseen = UnseenFocusStops(&sheet, FocusStopsOf(&sheet));
    EXPECT_TRUE(unseen.isEmpty()) << unseen.size() << " unseen stops, the first:\n"
                                  << unseen.mid(0, 12).join(u'\n').toStdString();
}

// The font dialog of the cover editor, closed over another tab (a timer may choose one while the
// dialog runs), and the sheet shown again with the cover box given the focus under another tab:
// the focus is on a control the sheet shows, never on the box on its hidden page.
TEST_F(FVBPropSheetVBReportTest, TheFocusNeverStaysOnTheCoverBoxUnderAnotherTab)
{
    struct TurningDialogs : ScriptedDialogs
    {
        std::function<void()> whileOpen;
        // Runs the action while the dialog counts as open, then leaves the answer to the scripted
        // base class. The action must be set before a font dialog opens, since calling an empty
        // std::function throws.
        bool ChooseFont(QWidget *parent, QFont *font, qint32 flags) override
        {
            whileOpen();
            return ScriptedDialogs::ChooseFont(parent, font, flags);
        }
    } dialogs;
    ASSERT_TRUE(Load());
    auto *tabs = Child<VBTabStripControl>(QStringLiteral("TabStripMain"));
    const auto isSeen = [this] {
        QWidget *focus = sheet.focusWidget();
        // Visibility is judged relative to the sheet, so a control on a hidden page fails even
        // though it is not hidden itself.
        return focus && focus->isVisibleTo(&sheet);
    };
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    tabs->SetSelectedIndex(4);
    box()->setFocus();
    // Turns to tab 1 while the font dialog is open, so on return the cover box would be the
    // natural place for the focus but is no longer shown.
    dialogs.whileOpen = [tabs] {
        tabs->SetSelectedIndex(1);
    };
    Button("ToolbarCover", "Font")->trigger();
    EXPECT_TRUE(isSeen()) << "font dialog";

    sheet.hide();
    // Gives the box the focus while the sheet is hidden; Qt remembers that and would restore it
    // when the sheet is shown.
    box()->setFocus();
    sheet.show();
    EXPECT_TRUE(isSeen()) << "shown again";
    // The focus has to move to a visible control. Turning back to the cover's tab would also make
    // the box visible, but would change the user's choice.
    EXPECT_EQ(tabs->SelectedIndex(), 1);
}

// The sheet as the program shows it on a desktop of the given palette (the Fusion style's own
// when none): built under it, given the appearance record the main window builds from it, with
// the cover tab chosen.
class CoverTabOnDesktop
{
public:
    CoverTabOnDesktop(const QPalette *palette, CVBPrintReport &report)
        : m_desktop(palette)
    {
        auto record = std::make_shared<CVBFormAppearance>();
        record->IsBackAndForeColorForControlContainersAndLabelsSet = true;
        record->IsBackAndForeColorForTextBoxSet = true;
        m_sheet.VBForm()->LoadVBFormAppearance(record);
        // A constructor cannot use ASSERT, so a failed load is recorded and construction goes on.
        EXPECT_TRUE(m_sheet.LoadVBPrintReport(m_sheet.RichTextBoxCover(), report));
        m_sheet.show();
        m_sheet.findChild<VBTabStripControl *>(QStringLiteral("TabStripMain"))->SetSelectedIndex(4);
        m_sheet.RichTextBoxCover()->clearFocus(); // no text cursor among the letters
    }
    FVBPropSheetVBReport &Sheet() { return m_sheet; }
    template <class T> T *Child(const char *name)
    {
        T *w = m_sheet.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

private:
    // Declared before the sheet, so the palette is in place when the sheet is built and stays
    // until the sheet is destroyed.
    FusionDesktop m_desktop;
    FVBPropSheetVBReport m_sheet;
};

// The cover is edited as it prints: on a light or a dark desktop its text stands dark on the
// white page, and text the cover colours itself keeps its colour.
TEST_F(FVBPropSheetVBReportTest, TheCoverPageReadsOnALightAndADarkDesktop)
{
    // The first paragraph has no colour of its own; the second uses entry 1 of the colour table,
    // red 200. The size fs40 is 20 points, large enough to find full letter colour in the picture.
    Write(cover, "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red200\\green0\\blue0;}"
                 "\\f0\\fs40 Plain words of the cover\\par\\cf1 Red words of the cover\\par}");
    const QPalette dark = DarkPalette();
    const struct
    {
        const char *name;
        const QPalette *palette;
    } desktops[] = {{"light", nullptr}, {"dark", &dark}};
    for (const auto &d : desktops) {
        SCOPED_TRACE(d.name);
        CoverTabOnDesktop tab(d.palette, report);
        VBRichTextBoxControl *page = tab.Sheet().RichTextBoxCover();
        tab.Sheet().LoadOrSaveReportCoverRTF(page, report, *tab.Sheet().VBRichTextBoxCover(), true,
                                             cover);
        ASSERT_GE(page->document()->blockCount(), 2);
        // Grabs the viewport, which leaves out the frame and the scroll bars, so the most common
        // colour is the paper.
        const QImage image = page->viewport()->grab().toImage();
        const QColor paper = CommonColour(image);
        // Finds the rectangle of one paragraph, so that the plain and the red line are measured
        // apart from each other.
        const auto lineOf = [&](int block) {
            return page->document()
                ->documentLayout()
                ->blockBoundingRect(page->document()->findBlockByNumber(block))
                .toAlignedRect();
        };
        const QColor plain = StandOutColour(image, paper, lineOf(0));
        // 4.5 is the usual lowest contrast for readable body text. The next check is needed too,
        // because light text on a dark page would reach the same ratio.
        EXPECT_GE(ContrastRatio(plain, paper), 4.5)
            << "text " << plain.name().toStdString() << " on " << paper.name().toStdString();
        EXPECT_LT(RelativeLuminance(plain), RelativeLuminance(paper)) << "light text";
        const QColor red = StandOutColour(image, paper, lineOf(1));
        // The limits leave some room around 200, 0, 0 for smoothed letter edges but still reject a
        // red that was adapted to the desktop.
        EXPECT_TRUE(red.red() >= 180 && red.green() <= 40 && red.blue() <= 40)
            << red.name().toStdString();
    }
}

// The format bar above the cover (font box, Left, Center, Right) is a bar of the sheet: it
// stands on the sheet's window colour, light or dark, and its texts read there.
TEST_F(FVBPropSheetVBReportTest, TheCoverFormatBarTakesTheSheetsColours)
{
    const QPalette dark = DarkPalette();
    const struct
    {
        const char *name;
        const QPalette *palette;
    } desktops[] = {{"light", nullptr}, {"dark", &dark}};
    for (const auto &d : desktops) {
        SCOPED_TRACE(d.name);
        CoverTabOnDesktop tab(d.palette, report);
        auto *bar = tab.Child<QWidget>("PictureFontCoverHeader");
        const QImage shown = tab.Sheet().grab().toImage();
        // The picture shows the whole sheet, so the bar's place is mapped to the sheet's
        // coordinates before a pixel is read.
        const QRect area(bar->mapTo(&tab.Sheet(), QPoint()), bar->size());
        const QColor window = tab.Sheet().palette().color(QPalette::Window);
        // One pixel inside the corner lies on the bar's own ground, away from its label and
        // buttons.
        EXPECT_EQ(QColor(shown.pixel(area.topLeft() + QPoint(1, 1))).name().toStdString(),
                  window.name().toStdString())
            << "the bar on the sheet's window colour";
        for (const char *name : {"LabelFontCover", "ToolbarCover"}) {
            auto *part = tab.Child<QWidget>(name);
            const QRect inner(part->mapTo(&tab.Sheet(), QPoint()), part->size());
            const QColor back = CommonColour(shown, inner);
            // Two pixels are cut off on each side, so that an edge line is not taken for the text
            // colour.
            const QColor text = StandOutColour(shown, back, inner.adjusted(2, 2, -2, -2));
            EXPECT_GE(ContrastRatio(text, back), 4.5)
                << name << ": " << text.name().toStdString() << " on " << back.name().toStdString();
        }
    }
}

} // namespace

namespace {

// The application font at another size for as long as the object lives.
class ApplicationFontScale
{
public:
    // The old font is kept before the new one is set, and the destructor puts it back, so later
    // tests see the normal size even when this one stops early.
    explicit ApplicationFontScale(double factor)
        : m_before(QApplication::font())
    {
        QFont font = m_before;
        font.setPointSizeF(m_before.pointSizeF() * factor);
        QApplication::setFont(font);
    }
    ~ApplicationFontScale() { QApplication::setFont(m_before); }
    // A copy would put the font back a second time, at the end of its own life, so copying is
    // ruled out.
    ApplicationFontScale(const ApplicationFontScale &) = delete;
    ApplicationFontScale &operator=(const ApplicationFontScale &) = delete;

private:
    QFont m_before;
};

// With fonts twice as large the sheet needs more than the screen has, and its place was kept on
// a larger screen, above this one's top: it opens within the screen, its buttons whole in their
// box and on the screen, and a page that has not room enough scrolls.
TEST(FVBPropSheetVBReportScreenTest, OnAScreenTooSmallTheSheetFitsAndItsPagesScroll)
{
    PinUSRegional();
    // Must stand before the sheet is built, so that its controls are laid out with the doubled
    // font.
    const ApplicationFontScale large(2);
    QTemporaryDir dir;
    CVBPrintReport report;
    ASSERT_TRUE(report.IniFileLoadOrSave(false, dir.filePath("Quorvel.ini"),
                                         dir.filePath("Quorvel.rtf"), dir.filePath("Quorvel.ini")));
    auto placements = std::make_shared<CVBFileINI>();
    placements->FileName = dir.filePath("placements.ini");
    // The section carries the sheet's class name. Top is negative and the size is far beyond a
    // screen, so taking these numbers as they stand would put the title bar out of reach.
    Write(placements->FileName, "[FVBPropSheetVBReport]\nWindowState=0\nTop=-1500\nLeft=300\n"
                                "Height=30000\nWidth=30000\n");
    FVBPropSheetVBReport sheet;
    ReportRecorder log{sheet.VBForm()->VBObj()};
    sheet.SetVBFileINI(placements);
    ASSERT_TRUE(sheet.LoadVBPrintReport(sheet.RichTextBoxCover(), report));
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));

    const QRect area = sheet.screen()->availableGeometry();
    // The frame is checked and not just the content, so the title bar has to be on the screen as
    // well.
    EXPECT_TRUE(area.contains(sheet.frameGeometry()))
        << sheet.frameGeometry().y() << " " << sheet.frameGeometry().height();
    for (const char *name : {"CommandOK", "CommandCancel", "CommandApply"}) {
        auto *button = sheet.findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
        EXPECT_TRUE(button->isVisible()) << name;
        // Compares the button with its direct parent, which clips it: a button may lie within the
        // screen and still be cut off by its box.
        EXPECT_TRUE(button->parentWidget()->rect().contains(button->geometry())) << name;
        EXPECT_TRUE(area.contains(onScreen)) << name;
        EXPECT_TRUE(sheet.geometry().contains(onScreen)) << name;
    }
    QScrollArea *scroll = nullptr;
    // Walks up from a check box on the page to the first scroll area around it. Without one the
    // loop ends at the top with null, and the assertion below stops the test.
    for (QWidget *up = sheet.findChild<QCheckBox *>(QStringLiteral("CheckIsCoverWithHTML"));
         up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea *>(up);
    ASSERT_TRUE(scroll) << "the Layout tab does not scroll";
    // A scroll bar's maximum is 0 when everything fits, so a sum above 0 means that the page
    // scrolls in at least one direction.
    EXPECT_GT(scroll->horizontalScrollBar()->maximum() + scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(log.asserts.isEmpty()) << log.asserts.join(u' ').toStdString();
}

} // namespace
