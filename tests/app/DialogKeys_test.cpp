// The keys in every dialog of the program, Qt's own as the program opens them: Return presses
// the focused button, elsewhere the default one (OK), except in a text of several lines, which
// takes a new line; Escape cancels; each Alt key names one control. The same table runs on X
// under GTK's platform theme (CTest's journey of the same name), where a check box would take
// Return.

#include "AltKeys.h"
#include "AppTestSupport.h"
#include "CVBPrintReport.h"
#include "CVBPropSheet.h"
#include "CVBQuorvelDataExport.h"
#include "CVBQuorvelDataExportService.h"
#include "CVBQuorvelLoadData.h"
#include "FVBAbout.h"
#include "FVBList.h"
#include "FVBLogon.h"
#include "FVBOLCategories.h"
#include "FVBPrintPreviewSave.h"
#include "FVBPropSheetOLBill.h"
#include "FVBPropSheetVBReport.h"
#include "VBKeyboard.h"
#include "VBQtDialogProvider.h"
#include "VBQtMsgBoxProvider.h"
#include "VBRichTextBoxControl.h"
#include "VBTabStripControl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// How one showing of a dialog ended. The rows of the table return OK, Cancel or None; Open comes
// from the key test alone, which sees that the dialog is still visible after the key and then
// closes it itself.
enum class Answer { Open, OK, Cancel, None };

// Words for an answer, compared with EXPECT_STREQ so that a failure reads "OK" against "still
// open" and not as two numbers. None falls to the default branch, so every value returns a text.
const char *Name(Answer a)
{
    switch (a) {
    case Answer::Open:
        return "still open";
    case Answer::OK:
        return "OK";
    case Answer::Cancel:
        return "Cancel";
    default:
        return "closed without an answer";
    }
}

// What a dialog offers the keys, found once it is up; nullptr where it has no such part.
struct Parts
{
    // The rows fill these by position, in the order ok, cancel, line, check, text, readOnly, and
    // leave the rest nullptr. A new member put in between would shift the parts of the existing
    // rows; add it at the end or name it in each row.
    QWidget *ok = nullptr;
    QWidget *cancel = nullptr;
    QWidget *line = nullptr;     // a one-line field
    QWidget *check = nullptr;    // a check box or option button
    QWidget *text = nullptr;     // an editable text of several lines
    QWidget *readOnly = nullptr; // a text of several lines to read only
};

using Act = std::function<void(QWidget *)>;

// One dialog of the table. Each call of run builds a new dialog, so no key case sees what an
// earlier one left behind, and parts is called from within the act, while that dialog still
// exists.
struct DialogRow
{
    // Becomes the last piece of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char *name;
    // Opens the dialog modally, runs the act on it once it is up, and tells how it closed.
    std::function<Answer(const Act &)> run;
    // Gets the widget that run has put up. Some rows cast it to their own dialog class, which
    // holds only because run and parts of the same row are used together.
    std::function<Parts(QWidget *)> parts;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the two std::function members.
void PrintTo(const DialogRow &row, std::ostream *os)
{
    *os << row.name;
}

// Looks through all descendants for the object name and the type together. If either does not
// match, the result is nullptr, which the key test takes as "no such part" and skips the cases for
// it; a widget that is renamed must be renamed here too.
template <class T> T *Find(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QString::fromLatin1(name));
}

// Answers nullptr both for a dialog without a button box and for a box that lacks this button.
QWidget *StandardButton(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    const auto *box = dialog->findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

// Runs `act` on the modal dialog that `open` shows.
template <class Open> void WhenUp(const Act &act, Open open)
{
    // Queued before the dialog opens, because open() blocks: a timer of 0 ms fires once the
    // dialog's own event loop runs, and by then the dialog is the active modal widget. The ASSERT
    // leaves only this lambda, so without a modal dialog the act is not run.
    QTimer::singleShot(0, [act] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        act(dialog);
    });
    // Returns only when the dialog has closed. The act therefore has to close it, by its key or by
    // hiding it, or the test would wait here for ever. The wait also lets the callers capture
    // their locals by reference.
    open();
}

Answer SheetAnswer(const CVBPropSheet &sheet)
{
    // Asked first, so a canceled sheet counts as Cancel even if it is dirty as well.
    if (sheet.IsCanceled)
        return Answer::Cancel;
    // The sheet has no result for OK here; being dirty after it closed is taken as the sign.
    // Neither canceled nor dirty gives None, which no key case expects, so such a close fails the
    // test.
    return sheet.IsDirty() ? Answer::OK : Answer::None;
}

// The fixture for both tests; each of them runs once for every row of Dialogs().
class DialogKeysTest : public ::testing::TestWithParam<DialogRow>
{
protected:
    // Once for the whole suite, before the first dialog is opened, and not again for each row.
    static void SetUpTestSuite() { VBKeyboard::Install(); }
    void SetUp() override
    {
        PinUSRegional();
        InitVersionInfo();
        // Asked for, GTK's theme must be the one that answers.
        if (qEnvironmentVariable("QT_QPA_PLATFORMTHEME") == QLatin1String("gtk3")) {
            // Qt falls back to another theme without failing when the plugin cannot be loaded, and
            // the keys would then pass without GTK having been tried. The process's memory map
            // shows whether the library is really loaded. A fatal failure in SetUp keeps the test
            // body from running.
            QFile maps(QStringLiteral("/proc/self/maps"));
            ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
            ASSERT_TRUE(maps.readAll().contains("libqgtk3.so")) << "GTK's platform theme is "
                                                                   "missing";
        }
    }
};

// Every row of the table: the dialog, how it is opened as the program opens it, its parts.
std::vector<DialogRow> Dialogs()
{
    // GoogleTest calls this while it registers the tests, before SetUpTestSuite and SetUp. So only
    // lambdas are stored here, and widgets, engines and temporary directories are made inside run.
    std::vector<DialogRow> rows;
    rows.push_back(
        {"Options",
         [](const Act &act) {
             // Declared first and so destroyed last: the directory and its files outlive the
             // engine and the sheet that were given paths in it.
             QTemporaryDir dir;
             auto engine = std::make_shared<CVBQuorvelData>();
             const auto load = engine->CreateVBQuorvelLoadData(
                 2, dir.filePath("q.ini"), dir.filePath("q.rtf"), std::make_shared<CVBObj>(), true);
             const CVBPropsRef settings = load->VBQuorvelDataVBProps;
             CVBQuorvelDataExport().VBPropInfosSetDefault(settings, VBNodeKey::ExpFmt);
             FVBPropSheetOLBill sheet;
             auto fileINI = std::make_shared<CVBFileINI>();
             fileINI->FileName = dir.filePath("q.ini");
             sheet.LoadVBFileINI(fileINI);
             sheet.SetExport(std::make_shared<CVBQuorvelDataExportService>());
             // EXPECT and not ASSERT, here and in the other rows: ASSERT returns without a value,
             // which a lambda that returns an Answer cannot do. After a failed load the dialog is
             // still shown and the case goes on.
             EXPECT_TRUE(sheet.LoadVBQuorvelData(engine, settings));
             EXPECT_TRUE(sheet.LoadVBPrintReport(std::make_shared<FakePrintReport>()));
             WhenUp(act, [&] { sheet.exec(); });
             return SheetAnswer(*sheet.VBPropSheet());
         },
         [](QWidget *d) {
             return Parts{Find<QPushButton>(d, "CommandOK"), Find<QPushButton>(d, "CommandCancel"),
                          Find<QLineEdit>(d, "TextVBPropValue0"),
                          Find<QCheckBox>(d, "CheckRelateCategories")};
         }});
    rows.push_back({"PrintOptions",
                    [](const Act &act) {
                        QTemporaryDir dir;
                        CVBPrintReport report;
                        report.IniFileLoadOrSave(false, dir.filePath("q.ini"),
                                                 dir.filePath("q.rtf"), dir.filePath("q.ini"));
                        FVBPropSheetVBReport sheet;
                        EXPECT_TRUE(sheet.LoadVBPrintReport(sheet.RichTextBoxCover(), report));
                        WhenUp(act, [&] { sheet.exec(); });
                        return SheetAnswer(*sheet.VBPropSheet());
                    },
                    [](QWidget *d) {
                        // The only row that fills the fifth part, the editable text, and so the
                        // only one in which Return must leave the dialog open and add a line.
                        return Parts{Find<QPushButton>(d, "CommandOK"),
                                     Find<QPushButton>(d, "CommandCancel"),
                                     Find<QLineEdit>(d, "TextInvoiceNumber"),
                                     Find<QCheckBox>(d, "CheckIsTableDetailPrinted"),
                                     Find<QTextEdit>(d, "RichTextBoxCover")};
                    }});
    rows.push_back({"Categories",
                    [](const Act &act) {
                        QTemporaryDir dir;
                        auto engine = std::make_shared<CVBQuorvelData>();
                        const auto load = engine->CreateVBQuorvelLoadData(
                            2, dir.filePath("q.ini"), dir.filePath("q.rtf"),
                            std::make_shared<CVBObj>(), true);
                        FVBOLCategories dialog;
                        EXPECT_TRUE(dialog.LoadVBQuorvelData(engine, true, load));
                        // The choice of categories opens the list and its text.
                        dialog.OptionCategoriesSelected->click();
                        WhenUp(act, [&] { dialog.exec(); });
                        return SheetAnswer(*dialog.VBPropSheet());
                    },
                    [](QWidget *d) {
                        auto *dialog = static_cast<FVBOLCategories *>(d);
                        Parts parts{dialog->CommandOK, dialog->CommandCancel, nullptr,
                                    dialog->OptionCategoriesSelected};
                        // Set by name, since the next position in the braces would be text, and
                        // Return would then be expected to write a new line instead of pressing
                        // OK.
                        parts.readOnly = dialog->TextCategories;
                        return parts;
                    }});
    rows.push_back(
        {"DataFiles",
         [](const Act &act) {
             FVBList picker;
             auto files = std::make_shared<VBCollection>();
             files->Add(VBVariant(QStringLiteral("a.or6")));
             picker.LoadMain(files);
             WhenUp(act, [&] { picker.exec(); });
             // There are only two outcomes here: whatever closes the picker without IsOK counts as
             // Cancel.
             return picker.IsOK ? Answer::OK : Answer::Cancel;
         },
         [](QWidget *d) {
             return Parts{Find<QPushButton>(d, "CommandOK"), Find<QPushButton>(d, "CommandCancel")};
         }});
    rows.push_back({"Logon",
                    [](const Act &act) {
                        FVBLogon logon;
                        WhenUp(act, [&] { logon.ShowModal(); });
                        return logon.IsCanceled() ? Answer::Cancel : Answer::OK;
                    },
                    [](QWidget *d) {
                        auto *logon = static_cast<FVBLogon *>(d);
                        return Parts{logon->cmdOK, logon->cmdCancel, logon->txtPassword};
                    }});
    rows.push_back({"SaveFormat",
                    [](const Act &act) {
                        FVBPrintPreviewSave dialog;
                        bool isClosed = false;
                        WhenUp(act, [&] { isClosed = dialog.exec() == QDialog::Rejected; });
                        // IsOK decides first. Without it, a rejected exec() is Cancel, and an
                        // accepted one is None, so a dialog that was accepted but does not report
                        // OK fails the case.
                        return dialog.IsOK() ? Answer::OK
                                             : (isClosed ? Answer::Cancel : Answer::None);
                    },
                    [](QWidget *d) {
                        auto *dialog = static_cast<FVBPrintPreviewSave *>(d);
                        return Parts{StandardButton(d, QDialogButtonBox::Ok),
                                     StandardButton(d, QDialogButtonBox::Cancel), nullptr,
                                     dialog->CheckShowBrowser};
                    }});
    rows.push_back({"About",
                    [](const Act &act) {
                        FVBAbout about;
                        about.LoadApp(VBAppInfo(), QIcon());
                        Answer answer = Answer::None;
                        WhenUp(act, [&] {
                            answer =
                                about.exec() == QDialog::Accepted ? Answer::OK : Answer::Cancel;
                        });
                        return answer;
                    },
                    [](QWidget *d) {
                        // No Cancel button, so "Return on Cancel" is skipped, but "Escape on OK"
                        // still applies and expects exec() to come back as rejected.
                        Parts parts{Find<QPushButton>(d, "cmdOK")};
                        parts.readOnly = Find<QPlainTextEdit>(d, "TextLegalCopyright");
                        return parts;
                    }});
    rows.push_back(
        {"MessageBox",
         [](const Act &act) {
             int result = 0;
             WhenUp(act, [&] {
                 result = VBQtMsgBoxProvider().Show(QStringLiteral("Save changes?"), vbOKCancel,
                                                    QStringLiteral("Q"));
             });
             return result == vbOK ? Answer::OK : Answer::Cancel;
         },
         [](QWidget *d) {
             auto *box = static_cast<QMessageBox *>(d);
             return Parts{box->button(QMessageBox::Ok), box->button(QMessageBox::Cancel)};
         }});
    rows.push_back({"ListBox",
                    [](const Act &act) {
                        bool isOK = false;
                        // The call that shows the list gives nothing here to tell OK from Escape,
                        // so the act is wrapped: the OK button's click is noted first, then the
                        // real act sends its key. Without a click the answer is Cancel.
                        WhenUp(
                            [&](QWidget *d) {
                                QObject::connect(static_cast<QPushButton *>(
                                                     StandardButton(d, QDialogButtonBox::Ok)),
                                                 &QPushButton::clicked, [&] { isOK = true; });
                                act(d);
                            },
                            [] {
                                VBQtMsgBoxProvider().ShowList(QStringLiteral("Read:"),
                                                              {"one", "two"}, QStringLiteral("Q"));
                            });
                        return isOK ? Answer::OK : Answer::Cancel;
                    },
                    [](QWidget *d) {
                        Parts parts{StandardButton(d, QDialogButtonBox::Ok)};
                        parts.readOnly = Find<QPlainTextEdit>(d, "TextList");
                        return parts;
                    }});
    rows.push_back({"ColumnTitle",
                    [](const Act &act) {
                        bool isOK = false;
                        WhenUp(act, [&] {
                            // The static call makes and destroys the dialog itself, so isOK is all
                            // that is left to read afterwards.
                            QInputDialog::getText(
                                nullptr, QStringLiteral("Q"), QStringLiteral("Column Title:"),
                                QLineEdit::Normal, QStringLiteral("Hours"), &isOK);
                        });
                        return isOK ? Answer::OK : Answer::Cancel;
                    },
                    [](QWidget *d) {
                        return Parts{StandardButton(d, QDialogButtonBox::Ok),
                                     StandardButton(d, QDialogButtonBox::Cancel),
                                     d->findChild<QLineEdit *>()};
                    }});
    rows.push_back({"CoverFont",
                    [](const Act &act) {
                        QFont font;
                        bool isOK = false;
                        WhenUp(act,
                               [&] { isOK = VBQtDialogProvider().ChooseFont(nullptr, &font, 3); });
                        return isOK ? Answer::OK : Answer::Cancel;
                    },
                    [](QWidget *d) {
                        // The fields are taken from the list of all line edits, not by name. The
                        // check for an empty list is needed because last() may not be called on
                        // one.
                        const QList<QLineEdit *> fields = d->findChildren<QLineEdit *>();
                        return Parts{StandardButton(d, QDialogButtonBox::Ok),
                                     StandardButton(d, QDialogButtonBox::Cancel),
                                     fields.isEmpty() ? nullptr : fields.last()};
                    }});
    rows.push_back({"CoverFile",
                    [](const Act &act) {
                        QTemporaryDir dir;
                        // Creates an empty file, so that the name handed over in the request
                        // exists when the dialog opens.
                        QFile file(dir.filePath("cover.rtf"));
                        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                        file.close();
                        VBCommonDialogProvider::FileRequest request;
                        request.InitDir = dir.path();
                        request.FileName = file.fileName();
                        QString chosen;
                        bool isOK = false;
                        WhenUp(act, [&] {
                            isOK = VBQtDialogProvider().GetFileName(nullptr, request, &chosen);
                        });
                        return isOK ? Answer::OK : Answer::Cancel;
                    },
                    [](QWidget *d) {
                        auto *dialog = static_cast<QFileDialog *>(d);
                        // This dialog accepts with Open, not Ok; asking for Ok would give nullptr
                        // and skip the cases on the button.
                        QWidget *accept = StandardButton(d, QDialogButtonBox::Open);
                        // The object name that Qt gives the field in its own file dialog.
                        return Parts{accept, StandardButton(d, QDialogButtonBox::Cancel),
                                     dialog->findChild<QLineEdit *>("fileNameEdit")};
                    }});
    return rows;
}

// Shows the tab of a property sheet that holds the widget.
void ShowPageOf(QWidget *dialog, QWidget *widget)
{
    auto *tabs = dialog->findChild<VBTabStripControl *>();
    // Tabs count from 1. The loop selects one after another until the widget would be visible:
    // with three tabs, the first in front and the widget on the second, it selects 1, then 2, and
    // stops before 3. A widget already in view, or a dialog without tabs, changes nothing. A
    // widget on a hidden page could not take the focus.
    for (int tab = 1; tabs && tab <= tabs->TabCount() && !widget->isVisibleTo(dialog); ++tab)
        tabs->SetSelectedIndex(tab);
}

// Counts paragraphs, not wrapped lines: an empty document has 1, and Return makes it 2. Both casts
// are needed, as neither class derives from the other. Other widgets give -1, which is never
// compared, because only the case that expects Open looks at the count.
int Lines(QWidget *text)
{
    if (auto *rich = qobject_cast<QTextEdit *>(text))
        return rich->document()->blockCount();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(text))
        return plain->document()->blockCount();
    return -1;
}

TEST_P(DialogKeysTest, ReturnPressesTheFocusedOrDefaultButtonAndEscapeCancels)
{
    // Each case opens the row's dialog anew, focuses one part, sends one key and compares how the
    // dialog ended.
    const DialogRow &row = GetParam();
    struct Case
    {
        const char *name;
        // A pointer to a member of Parts, so the table can name a part before any dialog exists;
        // it is applied to the parts found in the open one.
        QWidget *Parts::*target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Answer answer;
    };
    // A row that lacks a part skips its cases. The keypad's Enter is a key code of its own in Qt
    // and comes with the keypad modifier, so it is tried separately from Return.
    const Case cases[] = {
        {"Return on OK", &Parts::ok, Qt::Key_Return, Qt::NoModifier, Answer::OK},
        {"keypad Enter on OK", &Parts::ok, Qt::Key_Enter, Qt::KeypadModifier, Answer::OK},
        {"Return on Cancel", &Parts::cancel, Qt::Key_Return, Qt::NoModifier, Answer::Cancel},
        {"Return in a field", &Parts::line, Qt::Key_Return, Qt::NoModifier, Answer::OK},
        {"keypad Enter in a field", &Parts::line, Qt::Key_Enter, Qt::KeypadModifier, Answer::OK},
        {"Return on a check box", &Parts::check, Qt::Key_Return, Qt::NoModifier, Answer::OK},
        {"keypad Enter on a check box", &Parts::check, Qt::Key_Enter, Qt::KeypadModifier,
         Answer::OK},
        {"Return in a text of lines", &Parts::text, Qt::Key_Return, Qt::NoModifier, Answer::Open},
        {"Return in a text to read", &Parts::readOnly, Qt::Key_Return, Qt::NoModifier, Answer::OK},
        {"Escape in a field", &Parts::line, Qt::Key_Escape, Qt::NoModifier, Answer::Cancel},
        {"Escape on OK", &Parts::ok, Qt::Key_Escape, Qt::NoModifier, Answer::Cancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // isThere starts true and isFocused false on purpose: if the act never ran, the case is
        // not skipped as "no such part" but fails on the focus.
        bool isThere = true, isFocused = false, isOpen = false;
        int linesBefore = -1, linesAfter = -1;
        int checkClicks = 0;
        const Answer answer = row.run([&](QWidget *dialog) {
            QWidget *target = row.parts(dialog).*c.target;
            isThere = target != nullptr;
            if (target) {
                ShowPageOf(dialog, target);
                // The window must be active first, since QApplication::focusWidget() tells the
                // focus of the active window only; otherwise the check below could fail although
                // setFocus() was right.
                dialog->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                target->setFocus(Qt::TabFocusReason);
                isFocused = QApplication::focusWidget() == target;
                // Counts clicked and not toggled: an option button that is already chosen, as in
                // the Categories row, does not toggle when it is pressed again but still reports
                // the click.
                if (target == row.parts(dialog).check)
                    QObject::connect(static_cast<QAbstractButton *>(target),
                                     &QAbstractButton::clicked, [&] { ++checkClicks; });
                linesBefore = Lines(target);
                QTest::keyClick(target, c.key, c.modifiers);
                // Lets events that the key has posted run before the lines are counted and the
                // dialog's visibility is read.
                QCoreApplication::processEvents();
                linesAfter = Lines(target);
            }
            // Read before the dialog is hidden here, because afterwards a dialog that the key left
            // open looks like one that the key closed.
            isOpen = dialog->isVisible();
            // Hiding ends the loop of exec(), so run can return. This is also reached when the
            // part is missing, where no key was sent.
            if (isOpen)
                dialog->hide();
        });
        if (!isThere)
            continue;
        EXPECT_TRUE(isFocused);
        // An open dialog overrides what run returned: hiding it makes exec() end as rejected, and
        // that answer comes from the test and not from the key.
        EXPECT_STREQ(Name(isOpen ? Answer::Open : answer), Name(c.answer));
        EXPECT_EQ(checkClicks, 0) << "the key pressed the check box";
        // Staying open is not enough, since a key that did nothing would do the same; exactly one
        // paragraph must have been added.
        if (c.answer == Answer::Open)
            EXPECT_EQ(linesAfter, linesBefore + 1) << "no new line";
    }
}

// Each Alt key names one control on each page of a dialog.
TEST_P(DialogKeysTest, EachAltKeyNamesOneControl)
{
    const DialogRow &row = GetParam();
    QStringList clashes;
    // The answer of run is of no interest here; the dialog is opened only to be looked at.
    row.run([&](QWidget *dialog) {
        auto *tabs = dialog->findChild<VBTabStripControl *>();
        // A dialog without a tab strip counts as one page, and no tab is selected for it.
        const int pages = tabs ? tabs->TabCount() : 1;
        for (int page = 1; page <= pages; ++page) {
            if (tabs)
                tabs->SetSelectedIndex(page);
            // Asked anew after each change of tab, and kept with the page number, so one failure
            // at the end lists the clashes of all pages.
            for (const QString &clash : AltKeyClashes(dialog))
                clashes << QStringLiteral("page %1: %2").arg(page).arg(clash);
        }
        // No key is sent in this test, so hiding is what lets run return.
        dialog->hide();
    });
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogKeysTest, ::testing::ValuesIn(Dialogs()),
                         [](const ::testing::TestParamInfo<DialogRow> &info) {
                             // Names each test after its row instead of its index, as in
                             // EveryDialog/DialogKeysTest.EachAltKeyNamesOneControl/Logon, so a
                             // filter keeps working when rows are added or moved.
                             return std::string(info.param.name);
                         });

} // namespace
