/*
 * Tests the rich text box in two layers: VBRichTextBoxControl, the editor itself, and
 * CVBRichTextBox, the cover that is handed a box on each call. When loading or saving fails, the
 * cover returns false and leaves an entry in the log, while the control throws VBRuntimeError. The
 * fixture supplies a temporary folder, a form with one box, a cover and its recorder, and the
 * tests check page width, files, fonts, alignment, keyboard and paste. Positions in the text count
 * characters from 0, with one for each paragraph end.
 */
#include "CVBRichTextBox.h"
#include "GoldenFile.h"
#include "TestData.h"
#include "UiTestSupport.h"
#include "UnreadableFileSet.h"
#include "VBPasteGuard.h"
#include "VBRichTextBoxControl.h"

#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

namespace {

class CVBRichTextBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The file is closed when the local QFile goes out of scope, so the data is on disk before the
    // caller opens the returned path.
    QString Write(const QString &name, const QByteArray &data)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    }

    // "Plain " then a bold run in 14-point Liberation Serif.
    void FillFormatted(VBRichTextBoxControl &box)
    {
        // "Plain " takes positions 0 to 6 and "bold" 6 to 10, the ranges the tests select later.
        box.SetText("Plain ");
        QTextCursor cursor = box.textCursor();
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setFontPointSize(14);
        format.setFontFamilies({QStringLiteral("Liberation Serif")});
        cursor.insertText("bold", format);
    }

    void Select(VBRichTextBoxControl &box, int from, int to)
    {
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(from);
        // Equal values for from and to leave a bare cursor with no selection.
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
    }

    QTemporaryDir dir;
    // Declared before box, whose initializer needs its address. The form also owns the box and
    // deletes it. In the same way log must follow cover, since it attaches to cover's VBObj().
    QWidget form;
    VBRichTextBoxControl *box = new VBRichTextBoxControl(&form);
    CVBRichTextBox cover;
    ReportRecorder log{cover.VBObj()};
};

TEST_F(CVBRichTextBoxTest, TheBoxIsAsWideAsTheLetterPageLessTheMargins)
{
    // Widths are in twips, 1440 to the inch, so a letter page is 12240 by 15840. Upright, 12240
    // less 770 and 770 leaves 10700.
    cover.SetMaxWidthFromMargins(box, 770, 770);
    ExpectTwips(box, VBTwips::Left(box), VBTwips::Top(box), 10700, 15840);
    EXPECT_NEAR(box->RightMargin(), 10700, TwipTolerance());

    // Turned sideways, the long edge becomes the width: 15840 less 1540 leaves 14300, and the
    // height drops to 12240.
    cover.SetIsPortraitVsLandscape(box, false); // keeps the margins
    ExpectTwips(box, VBTwips::Left(box), VBTwips::Top(box), 14300, 12240);
    EXPECT_NEAR(box->RightMargin(), 14300, TwipTolerance());

    // The page is still sideways, so 15840 less 1440 and 720 gives 13680.
    cover.SetMaxWidthFromMargins(box, 1440, 720); // keeps the orientation
    ExpectTwips(box, VBTwips::Left(box), VBTwips::Top(box), 13680, 12240);

    // In a wider and taller container the box keeps the page size.
    form.resize(VBTwips::ToPixels(30000), VBTwips::ToPixels(20000));
    EXPECT_TRUE(cover.FillContainer(box));
    ExpectTwips(box, 0, 0, 13680, 12240);
    // Now the container is smaller than the page in both directions, so the box shrinks to 6000 by
    // 3000. The page size is an upper limit, not a fixed size.
    form.resize(VBTwips::ToPixels(6000), VBTwips::ToPixels(3000));
    EXPECT_TRUE(cover.FillContainer(box));
    ExpectTwips(box, 0, 0, 6000, 3000);
    EXPECT_TRUE(log.entries.isEmpty());
}

TEST_F(CVBRichTextBoxTest, AMissingFileGivesTheDefaultText)
{
    box->SetText("kept");
    EXPECT_FALSE(cover.LoadFile(box, dir.filePath("missing.rtf"), 0, ""));
    EXPECT_EQ(box->Text(), QStringLiteral("kept"));
    // The default text replaces what the box shows but does not turn the failure into a success:
    // the result is still false and the report is still made.
    EXPECT_FALSE(cover.LoadFile(box, dir.filePath("missing.rtf"), 0, "Cover page"));
    EXPECT_EQ(box->Text(), QStringLiteral("Cover page"));
    EXPECT_EQ(log.entries, QStringList({"assert:LoadFile:File does not exist",
                                        "assert:LoadFile:File does not exist"}));
}

TEST_F(CVBRichTextBoxTest, SavedRichTextLoadsBackWithItsFormats)
{
    FillFormatted(*box);
    const QString path = dir.filePath("cover.rtf");
    EXPECT_TRUE(cover.SaveFile(box, path, VBRichTextBoxControl::rtfRTF));

    // A fresh box has none of the formats, so whatever is read below must have come from the file.
    VBRichTextBoxControl loaded;
    EXPECT_TRUE(cover.LoadFile(&loaded, path, VBRichTextBoxControl::rtfRTF, "default"));
    EXPECT_EQ(loaded.Text(), QStringLiteral("Plain bold"));
    // Positions 6 to 10 cover just the word "bold"; a wider range would mix two fonts and give no
    // answer.
    Select(loaded, 6, 10);
    const std::optional<QFont> font = cover.SelFont(&loaded);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), QStringLiteral("Liberation Serif"));
    EXPECT_DOUBLE_EQ(font->pointSizeF(), 14);
    EXPECT_TRUE(font->bold());
    EXPECT_FALSE(font->italic());

    // Plain text files keep their text, also outside ASCII.
    box->SetText(QStringLiteral("Café {\\rtf"));
    EXPECT_TRUE(cover.SaveFile(box, dir.filePath("cover.txt"), VBRichTextBoxControl::rtfText));
    EXPECT_TRUE(
        cover.LoadFile(&loaded, dir.filePath("cover.txt"), VBRichTextBoxControl::rtfText, ""));
    EXPECT_EQ(loaded.Text(), QStringLiteral("Café {\\rtf"));
    EXPECT_TRUE(log.entries.isEmpty());
}

TEST_F(CVBRichTextBoxTest, SavingNeedsANameAndAPlace)
{
    box->SetText("text");
    EXPECT_FALSE(cover.SaveFile(box, "", 0));
    // SaveFile does not create missing folders, so this ends in error 75.
    EXPECT_FALSE(cover.SaveFile(box, dir.filePath("no/such/folder/cover.rtf"), 0));
    // A failed save must not leave a stray file behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(log.entries, QStringList({"assert:SaveFile", "err:75:SaveFile"}));
}

TEST_F(CVBRichTextBoxTest, BadFilesLoadAsTextOrAsFarAsTheyGoAndAreReported)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        // Null means that the resulting text is not compared; the row then only requires that the
        // old text is gone.
        const char *text; // what the box shows afterwards
    };
    // A damaged file gives whatever was read before the damage. In the row cut in binary data, the
    // announced length runs far past the end of the file, and "Hello" from before it is kept.
    const Case cases[] = {
        {"plain text", "Dear client,\nthank you.", "Dear client,\nthank you."},
        {"empty", "", ""},
        {"truncated", "{\\rtf1\\ansi {\\b Hello} wor", "Hello wor"},
        {"cut in binary data", "{\\rtf1 Hello{\\*\\pict\\bin999999999 abc}}", "Hello"},
        {"binary", QByteArray("\x00\xff\xfe{\\rtf", 7), nullptr},
        {"broken header", "{\\rtf", ""},
        {"picture that cannot be shown", "{\\rtf1 a{\\pict\\wmetafile8\\picw10\\pich10 0100}b}",
         "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the entries of earlier rows would pile up and the comparison with a single
        // report would fail.
        log.entries.clear();
        const QString path = Write(QStringLiteral("bad.rtf"), c.data);
        box->SetText("before");
        // Content that is not proper RTF is still shown, but counts as a failure, even when it is
        // readable plain text. The default text is not what the rows with an expected text end up
        // with; that is for a path with no file.
        const bool loaded = cover.LoadFile(box, path, VBRichTextBoxControl::rtfRTF, "default");
        if (c.text)
            EXPECT_EQ(box->Text(), QString::fromUtf8(c.text));
        EXPECT_NE(box->Text(), QStringLiteral("before"));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(log.entries, QStringList({"err:321:LoadFile"}));
    }
}

TEST_F(CVBRichTextBoxTest, AFolderIsNoFileAndAnUnreadableFileChangesNothing)
{
    box->SetText("before");
    EXPECT_FALSE(cover.LoadFile(box, dir.path(), 0, "default")); // a folder is no file
    EXPECT_EQ(box->Text(), QStringLiteral("default"));
    const QString path = Write("locked.rtf", "{\\rtf1 x}");
    QFile::setPermissions(path, QFileDevice::Permissions());
    // A process with full rights can open the file even with no permissions set. The probe finds
    // that out, as the refusal expected below would then not occur.
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights to read any file";
    EXPECT_FALSE(cover.LoadFile(box, path, 0, ""));
    // "default" is still there from the folder step, so the refused file has left the text alone.
    EXPECT_EQ(box->Text(), QStringLiteral("default"));
    EXPECT_EQ(log.entries.last(), QStringLiteral("err:75:LoadFile"));
}

// The box itself reads only what the guarded reader reads: a pipe, a device, a folder or a file
// over the limit is refused at once, by name and reason, and the text stays.
TEST_F(CVBRichTextBoxTest, TheBoxRefusesUnreadableFilesPromptly)
{
    const UnreadableFileSet files(QStringLiteral(".rtf"));
    // Opening a pipe that nobody writes to can block for ever, which is why the loop runs under a
    // time limit.
    const Deadline deadline(30);
    for (const auto &c : UnreadableFileSet::Cases) {
        SCOPED_TRACE(c.name);
        box->SetText("before");
        // The control is called directly here, without the cover, so the refusal arrives as an
        // exception carrying the number and the description.
        try {
            box->LoadFile(files.Path(c.name), VBRichTextBoxControl::rtfRTF);
            ADD_FAILURE() << "loaded";
        } catch (const VBRuntimeError &e) {
            EXPECT_EQ(e.Err().Number, 75);
            EXPECT_EQ(e.Err().Description,
                      QStringLiteral("Path/File access error: cannot open %1: %2")
                          .arg(files.Path(c.name), QLatin1String(c.why)));
        }
        EXPECT_EQ(box->Text(), QStringLiteral("before"));
    }
}

// A cover written by a word processor keeps its fonts, picture, indents, tab stops and hidden
// text through a load and a save in the box; the saved file is checked by hand.
TEST_F(CVBRichTextBoxTest, AWordProcessorsCoverKeepsItsLayoutThroughLoadAndSave)
{
    // Text without a font of its own falls back to the document's default, so fixing it keeps the
    // written file from varying with the desktop's settings.
    box->document()->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    EXPECT_TRUE(cover.LoadFile(box, TestDataDir() + QStringLiteral("/rtf/wordcover.rtf"),
                               VBRichTextBoxControl::rtfRTF, "default"));
    const QString path = dir.filePath("saved.rtf");
    EXPECT_TRUE(cover.SaveFile(box, path, VBRichTextBoxControl::rtfRTF));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(MatchesGolden(saved.readAll(), QStringLiteral("rtf/wordcover.written.rtf")));
    EXPECT_TRUE(log.entries.isEmpty()) << log.entries.join(u'\n').toStdString();
}

// Hidden text shows nothing and takes no room, and a save keeps it hidden.
TEST_F(CVBRichTextBoxTest, HiddenTextIsKeptButNotShown)
{
    box->SetTextRTF(R"({\rtf1 a{\v WWWWWWWWWWWW}b\par c\v WWWW})");
    // This box holds the visible text only. Equal ideal width and size then prove that the run of
    // wide letters adds no room, either inside a line or at the end of one.
    VBRichTextBoxControl plain;
    plain.SetTextRTF(R"({\rtf1 ab\par c})");
    EXPECT_EQ(box->document()->idealWidth(), plain.document()->idealWidth());
    EXPECT_EQ(box->document()->size(), plain.document()->size());
    // The closing brace belongs to the search: it shows that hiding ends with its group, so the
    // "b" after it stays visible.
    EXPECT_TRUE(box->TextRTF().contains("\\v WWWWWWWWWWWW}"));
}

TEST_F(CVBRichTextBoxTest, TheSelectionsFontIsReadAndSet)
{
    FillFormatted(*box);
    Select(*box, 0, 10); // mixes two fonts
    // The range covers the plain text and the bold run, so there is no single font to return; the
    // result is empty and the mixture is reported.
    EXPECT_FALSE(cover.SelFont(box));
    EXPECT_EQ(log.entries, QStringList({"assert:SelFont"}));

    QFont font(QStringLiteral("Liberation Mono"));
    font.setPointSizeF(11);
    font.setItalic(true);
    font.setStrikeOut(true);
    // Setting a font replaces the whole character format that matters here, so the run that was
    // bold loses its weight, and the selection now has one font to read back.
    cover.SetSelFont(box, font);
    const std::optional<QFont> read = cover.SelFont(box);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->family(), QStringLiteral("Liberation Mono"));
    EXPECT_DOUBLE_EQ(read->pointSizeF(), 11);
    EXPECT_TRUE(read->italic() && read->strikeOut());
    EXPECT_FALSE(read->bold() || read->underline());

    Select(*box, 3, 3); // no selection: the font at the cursor
    EXPECT_TRUE(cover.SelFont(box));
}

// Three paragraphs "left" (0-4), "centre" (5-11) and "right" (12-17), then a justified one.
TEST_F(CVBRichTextBoxTest, TheSelectionsAlignmentIsReadAndSet)
{
    box->SetTextRTF(R"({\rtf1\pard\ql left\par\pard\qc centre\par\pard\qr right\par)"
                    R"(\pard\qj justified\par})");
    struct Case
    {
        const char *name;
        int from, to;
        // Reads as 0 for left, 1 for right, 2 for centred and 3 for justified, with Null for a
        // selection that mixes them.
        VBVariant expected;
    };
    // In the last row the selection 5 to 12 takes in the centred paragraph with its end mark and
    // stops at the first position of the right one. That touch is enough to make the answer Null.
    const Case cases[] = {
        {"cursor in the left paragraph", 2, 2, VBVariant(0)},
        {"inside the centred paragraph", 6, 9, VBVariant(2)},
        {"inside the right paragraph", 13, 15, VBVariant(1)},
        {"the justified paragraph", 19, 20, VBVariant(3)},
        {"left into centred", 2, 7, VBVariant::Null()},
        {"centred into right", 8, 13, VBVariant::Null()},
        {"ends at the start of the next paragraph", 5, 12, VBVariant::Null()},
    };
    for (const Case &c : cases) {
        Select(*box, c.from, c.to);
        const VBVariant read = box->SelAlignment();
        // Both sides must agree on being Null before a number is compared, so ToLong is not called
        // on a Null value.
        EXPECT_TRUE(read.IsNull() == c.expected.IsNull() &&
                    (read.IsNull() || read.ToLong() == c.expected.ToLong()))
            << c.name;
    }

    // Centring a selection over two paragraphs centres both and nothing else; the file keeps it.
    Select(*box, 2, 13);
    box->SetSelAlignment(VBRichTextBoxControl::rtfCenter);
    EXPECT_EQ(box->SelAlignment().ToLong(), 2);
    // Position 19 lies in the justified paragraph, beyond the selection, and must have kept its 3.
    Select(*box, 19, 19);
    EXPECT_EQ(box->SelAlignment().ToLong(), 3);
    const QByteArray rtf = box->TextRTF();
    // Positions 2 to 13 touch the paragraphs "left", "centre" and "right", so the saved text has
    // three centred paragraphs and one justified.
    EXPECT_EQ(rtf.count("\\qc"), 3) << rtf.constData();
    EXPECT_EQ(rtf.count("\\qj"), 1) << rtf.constData();

    VBRichTextBoxControl reloaded;
    reloaded.SetTextRTF(rtf);
    Select(reloaded, 0, 17);
    EXPECT_EQ(reloaded.SelAlignment().ToLong(), 2);

    Select(*box, 0, 0);
    box->SetSelAlignment(VBRichTextBoxControl::rtfRight);
    EXPECT_EQ(box->SelAlignment().ToLong(), 1);
    // Justified can be read from a loaded file but not set through this method, which throws for
    // 3.
    EXPECT_THROW(box->SetSelAlignment(3), VBRuntimeError);
}

// Tab and Shift+Tab leave the box as they leave any text box of a dialog, typing nothing into
// the text: kept in the box, the keyboard could not reach the dialog's buttons.
TEST_F(CVBRichTextBoxTest, TabAndShiftTabLeaveTheBox)
{
    auto *before = new QLineEdit(&form);
    auto *after = new QPushButton(&form);
    // The chain runs before, box, after, so Tab must reach the button and Shift+Tab the line edit.
    QWidget::setTabOrder(before, box);
    QWidget::setTabOrder(box, after);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    box->SetText(QStringLiteral("Cover"));
    for (const bool isBack : {false, true}) {
        // The previous round moved the focus out of the box, so it has to be put back before the
        // next key.
        box->setFocus(Qt::OtherFocusReason);
        // Qt delivers Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier set.
        QTest::keyClick(box, isBack ? Qt::Key_Backtab : Qt::Key_Tab,
                        isBack ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE((isBack ? static_cast<QWidget *>(before) : after)->hasFocus())
            << (isBack ? "Shift+Tab" : "Tab") << " stayed in the box";
        EXPECT_EQ(box->Text(), QStringLiteral("Cover"));
    }
}

TEST_F(CVBRichTextBoxTest, ADoubleClickReleasesTheMouse)
{
    cover.OnDblClick(box);
    // Only the call without a box is reported, as error 91; the one before it leaves no entry.
    cover.OnDblClick(nullptr);
    EXPECT_EQ(log.entries, QStringList({"err:91:OnDblClick"}));
}

// Data on an X11 clipboard whose owner has ended: formats while the owner answers, none after.
class FadingMimeData : public QMimeData
{
public:
    explicit FadingMimeData(int nAnswers)
        : m_answers(nAnswers)
    {
    }
    QStringList formats() const override
    {
        // The count drops on each call. Starting from 1, the first call names text/plain and later
        // ones return an empty list; starting from 0, no call ever names a format.
        return m_answers-- > 0 ? QStringList{QStringLiteral("text/plain")} : QStringList();
    }

protected:
    QVariant retrieveData(const QString &, QMetaType) const override
    {
        // The bytes are returned whatever format is asked for, so only the answers of formats()
        // decide whether the data seems to be there.
        return QByteArray("pasted");
    }

private:
    // Mutable because formats() is const yet has to use up one answer per call.
    mutable int m_answers;
};

// The using declaration makes the protected paste handler public, so a test can pass in its own
// data without going through the clipboard.
template <class Edit> struct Pasting : VBPasteGuarded<Edit>
{
    using VBPasteGuarded<Edit>::insertFromMimeData;
};
struct PastingBox : VBRichTextBoxControl
{
    using VBRichTextBoxControl::insertFromMimeData;
};

// A paste of data with no formats pastes nothing (Qt's editors ended the program there); data
// whose formats vanish after the guard read them pastes what the guard read.
TEST_F(CVBRichTextBoxTest, APasteOfNothingPastesNothing)
{
    PastingBox rich;
    Pasting<QPlainTextEdit> plain;
    // With 0 answers there is nothing to paste. With 1 answer the guard's own look uses it up, and
    // the text still has to arrive although the formats are gone by then.
    const std::pair<int, QString> cases[] = {{0, QString()}, {1, QStringLiteral("pasted")}};
    for (const auto &[answers, pasted] : cases) {
        SCOPED_TRACE(answers);
        rich.clear();
        plain.clear();
        FadingMimeData forRich(answers);
        rich.insertFromMimeData(&forRich);
        // A new object for the second editor, since the first paste has already used up the
        // answers of the other one.
        FadingMimeData forPlain(answers);
        plain.insertFromMimeData(&forPlain);
        EXPECT_EQ(rich.toPlainText(), pasted);
        EXPECT_EQ(plain.toPlainText(), pasted);
    }
}

} // namespace
