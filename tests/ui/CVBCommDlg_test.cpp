/*
 * Checks the file, font and printer dialogs of CVBCommDlg against scripted answers. A test queues
 * answers in dialogs (a path, a font, a printer, or std::nullopt for a cancel) and in box, calls a
 * Show method, then looks at the result, the request the dialog received and the message boxes
 * shown. The fixture's objects are new for each test, and its log collects the errors and asserts
 * reported, as texts such as assert:ShowPrinter. A remembered folder passes from one call to the
 * next through a settings object, which only the two folder tests set.
 */
#include "CVBCommDlg.h"
#include "CVBFileINI.h"
#include "OwnHome.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrinter.h"
#include "UiTestSupport.h"
#include "VBApp.h"
#include "VBQtDialogProvider.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class CVBCommDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here keeps the test body from running, so no test works with paths in a
        // folder that does not exist.
        ASSERT_TRUE(dir.isValid());
        commDlg.SetCommonDialog(&control);
    }

    // Creates an empty file in the temporary folder and gives its full path; the file is closed
    // when the local object goes out of scope.
    QString Touch(const QString &name)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }

    QTemporaryDir dir;
    // Must stay above control, which takes its address: members are built in this order and
    // destroyed in reverse, so the form outlives the control.
    QWidget form;
    VBCommonDialogControl control{&form};
    CVBCommDlg commDlg;
    ScriptedDialogs dialogs;
    ScriptedMsgBox box;
    ReportRecorder log{commDlg.VBObj()};
};

TEST_F(CVBCommDlgTest, OpenOffersTheFilterAndGivesThePath)
{
    // The file is never created: the path comes back as the dialog gave it, with only its
    // extension checked.
    const QString path = dir.filePath("contacts.dbf");
    dialogs.files = {path};
    EXPECT_EQ(commDlg.ShowOpen("Act! Database", "dbf", "", "/data", true), path);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    const auto &request = dialogs.fileRequests[0];
    EXPECT_FALSE(request.IsSave);
    EXPECT_EQ(request.Filter, QStringLiteral("Act! Database (*.dbf)|*.dbf"));
    EXPECT_EQ(request.DefaultExt, QStringLiteral("dbf"));
    EXPECT_EQ(request.InitDir, QStringLiteral("/data"));
    // Compared as a whole number, so a flag added or lost fails the test.
    EXPECT_EQ(request.Flags, 0x1004);
    EXPECT_TRUE(box.shown.empty());
    EXPECT_TRUE(control.CancelError);
}

TEST_F(CVBCommDlgTest, ACancelGivesNothing)
{
    EXPECT_EQ(commDlg.ShowOpen("Data", "dbf", "", "", false), QString());
    // Offering a file title does not turn a cancel into a choice.
    EXPECT_EQ(commDlg.ShowOpen("Organizer", "or6", "org.or6", "", false), QString());
    EXPECT_EQ(dialogs.fileRequests.back().FileName, QStringLiteral("org.or6"));
    EXPECT_EQ(commDlg.ShowSave("Spreadsheet Text", "txt"), QString());
    EXPECT_TRUE(box.shown.empty());
    EXPECT_TRUE(log.entries.isEmpty());
}

TEST_F(CVBCommDlgTest, FiltersForEveryExtensionAndNoDescription)
{
    // An empty extension becomes the pattern *.*, while an empty description still leaves the
    // space before the bracket, as the next filter shows.
    EXPECT_EQ(commDlg.ShowSave("All Files", ""), QString());
    EXPECT_EQ(dialogs.fileRequests.back().Filter, QStringLiteral("All Files (*.*)|*.*"));
    EXPECT_EQ(commDlg.ShowSave("", "iif"), QString());
    EXPECT_EQ(dialogs.fileRequests.back().Filter, QStringLiteral(" (*.iif)|*.iif"));
    // The filter text alternates description and pattern. The pattern is added in brackets only
    // where the description does not already show it: "Text" becomes "Text (*.txt)", but "All
    // Files (*.*)" stays as it is.
    EXPECT_EQ(VBQtDialogProvider::NameFilters(QStringLiteral("All Files (*.*)|*.*|Text|*.txt")),
              QStringList({"All Files (*.*)", "Text (*.txt)"}));
}

TEST_F(CVBCommDlgTest, AnOpenThatBreaksTheRulesIsRefused)
{
    // Both buttons of the message must lead to the same empty result, so OK does not let the wrong
    // file through.
    for (int answer : {vbOK, vbCancel}) {
        SCOPED_TRACE(Row(answer));
        dialogs.files = {dir.filePath("contacts.txt")};
        box.answers = {answer};
        EXPECT_EQ(commDlg.ShowOpen("Act! Database", "dbf", "", "", true), QString());
        EXPECT_EQ(box.shown.back().Prompt,
                  QStringLiteral("Invalid file name extension;  it must be:  dbf"));
        EXPECT_EQ(box.shown.back().Style, vbOKCancel);
        EXPECT_EQ(box.shown.back().Title, VBApp::Title());
    }
    // Without the extension rule another extension passes.
    dialogs.files = {dir.filePath("contacts.txt")};
    EXPECT_EQ(commDlg.ShowOpen("Act! Database", "dbf", "", "", false),
              dir.filePath("contacts.txt"));

    dialogs.files = {dir.filePath("other.or6")};
    // The name rule holds even with the extension rule off: other.or6 has the right extension and
    // is still refused. No answer is queued here, so the message box returns vbOK.
    EXPECT_EQ(commDlg.ShowOpen("Organizer", "or6", "org.or6", "", false), QString());
    EXPECT_EQ(box.shown.back().Prompt, QStringLiteral("Invalid file name;  it must be:  org.or6"));
    // Counted before the accepted call, because back() would still give the older message if no
    // new one came.
    const size_t shown = box.shown.size();
    dialogs.files = {dir.filePath("ORG.or6")};
    // ORG.or6 matches " org.or6 ", so the comparison ignores case and the spaces around the
    // required name.
    EXPECT_EQ(commDlg.ShowOpen("Organizer", "or6", " org.or6 ", "", false),
              dir.filePath("ORG.or6"));
    EXPECT_EQ(box.shown.size(), shown);
}

TEST_F(CVBCommDlgTest, SaveAsksOnlyBeforeReplacingAFile)
{
    // The open dialog's flags do not reach the save dialog on the same control.
    dialogs.files = {Touch("data.or6"), dir.filePath("new.txt")};
    // Takes the first queued path, leaving new.txt for the save that follows.
    commDlg.ShowOpen("Organizer", "or6", "", "", false);
    EXPECT_EQ(commDlg.ShowSave("Spreadsheet Text", "txt"), dir.filePath("new.txt"));
    EXPECT_EQ(dialogs.fileRequests.back().Flags, 0x8004);
    EXPECT_TRUE(dialogs.fileRequests.back().IsSave);
    EXPECT_TRUE(box.shown.empty());

    const QString existing = Touch("report.txt");
    dialogs.files = {existing, existing};
    // The same existing file is chosen twice: No gives an empty path, Yes gives the file.
    box.answers = {vbNo, vbYes};
    EXPECT_EQ(commDlg.ShowSave("Spreadsheet Text", "txt"), QString());
    EXPECT_EQ(commDlg.ShowSave("Spreadsheet Text", "txt"), existing);
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[0].Prompt,
              existing + "\r\nThis file already exists.\r\n\r\nReplace existing file?");
    EXPECT_EQ(box.shown[0].Style, vbYesNo | vbExclamation | 256);
}

// A save opens in the folder the last save of its kind went to, kept in the settings file from
// one run to the next, else in documents; it proposes the title given as the file's name, and a
// cancel does not answer with that name.
TEST_F(CVBCommDlgTest, SaveOpensWhereTheLastOfItsKindWentAndProposesTheName)
{
    const OwnHome home;
    const QString invoices = dir.filePath("Invoices");
    ASSERT_TRUE(QDir().mkpath(invoices));
    auto settings = std::make_shared<CVBFileINI>();
    settings->FileName = dir.filePath("quorvel.ini");
    commDlg.SetVBFileINI(settings);
    // Reads the latest request at the moment it is called, so it needs at least one dialog call
    // before it.
    const auto startedIn = [&] {
        return dialogs.fileRequests.back().InitDir;
    };

    // The file does not exist yet, so no question about replacing it comes up; accepting it makes
    // Invoices the remembered folder for txt.
    dialogs.files = {invoices + "/a.txt"};
    EXPECT_EQ(commDlg.ShowSave("Spreadsheet Text", "txt", "Acme/Ltd (1/1/26)"),
              invoices + "/a.txt");
    EXPECT_EQ(startedIn(), home.Documents());
    // A slash cannot stand in a file name, so each one becomes a hyphen, and the extension is
    // added.
    EXPECT_EQ(dialogs.fileRequests.back().FileName, "Acme-Ltd (1-1-26).txt");

    const struct
    {
        const char *name;
        const char *ext;
        QString start;
    } cases[] = {
        {"the same kind", "txt", invoices},
        {"the same kind, its extension in capitals", "TXT", invoices},
        {"another kind", "html", home.Documents()},
    };
    // Each row cancels, which must leave the remembered folder alone. The description differs from
    // that of the first save, so it is the extension that decides the kind, whatever its case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.files = {std::nullopt};
        EXPECT_EQ(commDlg.ShowSave("Text", c.ext, "Acme"), QString());
        EXPECT_EQ(startedIn(), c.start);
    }

    // The next run, with the same settings file.
    CVBCommDlg next;
    // The last row above started in documents, so a folder merely left over on the shared control
    // would fail the check below; Invoices has to come from the settings.
    next.SetCommonDialog(&control);
    next.SetVBFileINI(settings);
    dialogs.files = {std::nullopt};
    next.ShowSave("Spreadsheet Text", "txt");
    EXPECT_EQ(startedIn(), invoices);
    EXPECT_EQ(dialogs.fileRequests.back().FileName, QString());
    // A folder that is gone is not offered.
    ASSERT_TRUE(QDir(invoices).removeRecursively());
    dialogs.files = {std::nullopt};
    next.ShowSave("Spreadsheet Text", "txt");
    EXPECT_EQ(startedIn(), home.Documents());
    EXPECT_TRUE(box.shown.empty());
}

// An open with no folder given starts where its kind of file was last saved or opened, else in
// documents: never in the folder the program happens to run in.
TEST_F(CVBCommDlgTest, OpenStartsWhereItsKindWasLastKept)
{
    const OwnHome home;
    const QString covers = dir.filePath("Covers");
    const QString other = dir.filePath("Other");
    // The folders must really exist, since a remembered folder that is gone is not offered.
    ASSERT_TRUE(QDir().mkpath(covers) && QDir().mkpath(other));
    auto settings = std::make_shared<CVBFileINI>();
    settings->FileName = dir.filePath("quorvel.ini");
    commDlg.SetVBFileINI(settings);
    const auto startedIn = [&] {
        return dialogs.fileRequests.back().InitDir;
    };

    dialogs.files = {std::nullopt};
    commDlg.ShowOpen("Cover", "rtf", "", "", false);
    EXPECT_EQ(startedIn(), home.Documents());

    dialogs.files = {covers + "/a.rtf"};
    ASSERT_EQ(commDlg.ShowSave("Cover", "rtf"), covers + "/a.rtf");
    dialogs.files = {other + "/b.rtf"};
    // The dialog starts in Covers, where the save went, and the file picked in Other then moves
    // the remembered folder there for the next open and save alike.
    EXPECT_EQ(commDlg.ShowOpen("Cover", "rtf", "", "", false), other + "/b.rtf");
    EXPECT_EQ(startedIn(), covers);
    dialogs.files = {std::nullopt};
    commDlg.ShowOpen("Cover", "rtf", "", "", false);
    EXPECT_EQ(startedIn(), other);
    dialogs.files = {std::nullopt};
    commDlg.ShowSave("Cover", "rtf");
    EXPECT_EQ(startedIn(), other);
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(CVBCommDlgTest, FontDialogGivesANewFontOrTheOneItWasGiven)
{
    QFont initial(QStringLiteral("Liberation Serif"));
    initial.setPointSizeF(10);
    initial.setItalic(true);
    initial.setWeight(QFont::DemiBold);

    // No font is queued, so the dialog gives none and the initial font must come back unchanged.
    EXPECT_EQ(commDlg.ShowFont(initial, 3), initial);
    ASSERT_EQ(dialogs.fontsOffered.size(), 1u);
    // The caller's 3 reaches the dialog with 0x10100 added, 0x10103 in all.
    EXPECT_EQ(dialogs.fontsOffered[0].second, 3 + 0x10100);
    EXPECT_EQ(dialogs.fontsOffered[0].first.family(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(dialogs.fontsOffered[0].first.italic());

    QFont chosen(QStringLiteral("Liberation Sans"));
    chosen.setPointSizeF(12.5);
    chosen.setUnderline(true);
    chosen.setWeight(QFont::Light);
    dialogs.fonts = {chosen};
    // The result takes nothing from the initial font: italic is gone, and the weight is neither
    // the initial DemiBold nor the chosen Light.
    const QFont result = commDlg.ShowFont(initial, 3);
    EXPECT_EQ(result.family(), QStringLiteral("Liberation Sans"));
    EXPECT_DOUBLE_EQ(result.pointSizeF(), 12.5);
    EXPECT_TRUE(result.underline());
    EXPECT_FALSE(result.italic());
    EXPECT_EQ(result.weight(), QFont::Normal); // weight is the new font's own
    EXPECT_TRUE(log.entries.isEmpty());
}

TEST_F(CVBCommDlgTest, ThePrinterDialogNeedsAPrinter)
{
    ScriptedPrinter printer;
    // With no printer the dialog is not opened at all, yet the answer is 2, the same as for the
    // cancel below; only the log tells the two apart.
    EXPECT_EQ(commDlg.ShowPrinter(), 2);
    EXPECT_TRUE(dialogs.printersOffered.isEmpty());
    EXPECT_EQ(log.entries, QStringList({"assert:ShowPrinter"}));

    printer.printers = QStringList{"Office", "Label"};
    dialogs.printers = {QStringLiteral("Label"), std::nullopt};
    EXPECT_EQ(commDlg.ShowPrinter(), 1);
    EXPECT_EQ(dialogs.printersOffered, QStringList({"Office"}));
    EXPECT_EQ(printer.current, QStringLiteral("Label"));
    // The second queued answer is a cancel, which keeps the printer chosen before.
    EXPECT_EQ(commDlg.ShowPrinter(), 2);
    EXPECT_EQ(printer.current, QStringLiteral("Label"));
}

TEST(CVBCommDlgUnbound, WithoutAControlEveryDialogGivesItsDefault)
{
    ScriptedDialogs dialogs;
    ScriptedPrinter printer;
    // A printer is present, so the 0 expected from ShowPrinter comes from the lacking control and
    // not from the check for printers, which gives 2.
    printer.printers = QStringList{"Office"};
    CVBCommDlg commDlg;
    ReportRecorder log(commDlg.VBObj());
    // Setting no control is itself reported, as the first entry of the log, so the recorder has to
    // exist before this call.
    commDlg.SetCommonDialog(nullptr);
    const QFont initial(QStringLiteral("Liberation Mono"));
    EXPECT_EQ(commDlg.ShowSave("Text", "txt"), QString());
    EXPECT_EQ(commDlg.ShowOpen("Text", "txt", "", "", false), QString());
    EXPECT_EQ(commDlg.ShowFont(initial, 3), initial);
    EXPECT_EQ(commDlg.ShowPrinter(), 0);
    EXPECT_EQ(log.entries, QStringList({"err:91:CommonDialog", "err:91:ShowSave", "err:91:ShowOpen",
                                        "err:91:ShowFont", "err:91:Action"}));
}

} // namespace
