#include "FitCheck.h"
#include "Journey.h"

#include "FVBPrintPreview.h"
#include "VBApp.h"
#include "VBFlexGridControl.h"
#include "VBLogonForm.h"
#include "VBMsgBox.h"
#include "VBTreeViewControl.h"
#include "VBVersionInfo.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSet>
#include <QTimer>

namespace {

// What the user reads: the version, the explorer's path, the preview's caption and printer,
// the font named in the options, a box's title and the data-file list, each as the user meets
// it.
class ReadingJourney : public Journey
{
protected:
    QString GroupLabel() const { return Explorer().LabelGroupView()->text(); }
    // A dialog of fixed size: the window manager offers neither to maximise it nor to resize
    // it, on its title bar or its menu.
    static void ExpectFixedOnScreen(QWidget *dialog, const char *what)
    {
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << what << " is not of fixed size";
        const QStringList actions = AllowedActions(dialog);
        ASSERT_TRUE(actions.contains(QStringLiteral("MOVE")))
            << what << ": the manager says " << actions.join(u' ').toStdString();
        for (const char *action : {"MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"})
            EXPECT_FALSE(actions.contains(QLatin1String(action)))
                << what << " offers " << action << ": " << actions.join(u' ').toStdString();
    }
};

TEST_F(ReadingJourney, J22_TheProgramSaysWhatItMeansInPlainWords)
{
    FVBMDIOLBill &w = Start();

    // One version, the build's, on the start-up screen and in About.
    const QString version = QStringLiteral(QUORVEL_PROJECT_VERSION);
    auto *splash = w.findChild<QLabel *>(QStringLiteral("LabelSplashProductName"));
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->text().endsWith(u' ' + version)) << splash->text().toStdString();
    Shot(QStringLiteral("start-up-version"));
    WhenModal([&](QWidget *about) {
        EXPECT_EQ(about->findChild<QLabel *>(QStringLiteral("LabelMajorMinor"))->text(),
                  QStringLiteral("Version ") + version);
        Shot(QStringLiteral("about"));
        ExpectFixedOnScreen(about, "About");
        Click(about->findChild<QPushButton *>(QStringLiteral("cmdOK")));
    });
    ChooseMenu(w.menuBar(), QStringLiteral("&Help"),
               QStringLiteral("&About ") + VBVersionInfo::ProductName() + QStringLiteral(" ..."));
    EXPECT_TRUE(AreModalsMet());

    // The box that refuses a logon is wide enough for its title.
    WhenModal([&](QWidget *box) {
        ASSERT_TRUE(WaitUntil([&] { return box->isVisible(); }));
        Settle(300);
        Shot(QStringLiteral("invalid-logon"));
        ExpectFixedOnScreen(box, "Invalid logon");
        EXPECT_EQ(FitCheck::Faults(box), QStringList());
        qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
    });
    VBMsgBox::Show(QStringLiteral("Invalid logon"), vbOKOnly, VBApp::Title());
    EXPECT_TRUE(AreModalsMet());

    // The logon dialog, as a reader opens it, and the category filter.
    WhenModal([&](QWidget *logon) {
        ExpectFixedOnScreen(logon, "Logon");
        Shot(QStringLiteral("logon"));
        qobject_cast<QDialog *>(logon)->reject();
    });
    VBLogon::Load()->ShowModal();
    EXPECT_TRUE(AreModalsMet());
    WhenModal([&](QWidget *filter) {
        ExpectFixedOnScreen(filter, "the category filter");
        Shot(QStringLiteral("category-filter"));
        Click(filter->findChild<QPushButton *>(QStringLiteral("CommandCancel")));
    });
    Click(w.findChild<QPushButton *>(QStringLiteral("CommandCategories")));
    EXPECT_TRUE(AreModalsMet());

    // Before a load the tree holds the empty root: its path has no stray blank.
    QTreeWidgetItem *root = Explorer().TreeViewMain()->topLevelItem(0);
    ASSERT_TRUE(root);
    Click(Explorer().TreeViewMain()->viewport(),
          Explorer().TreeViewMain()->visualItemRect(root).center());
    EXPECT_TRUE(WaitUntil([&] {
        return GroupLabel() == QStringLiteral("Contents of '(load data)'");
    })) << GroupLabel().toStdString();
    Shot(QStringLiteral("empty-root"));

    // A loaded node's path, written with the system's separator.
    LoadDemoRange();
    ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(), {"Dana Whitfield", "Summary"}));
    EXPECT_EQ(GroupLabel(), QStringLiteral("Contents of '") +
                                QDir::toNativeSeparators(QStringLiteral("Dana Whitfield/Summary")) +
                                u'\'');
    Shot(QStringLiteral("path-of-the-node"));

    // The options name the font the grid is drawn in.
    WhenModal([&](QWidget *sheet) {
        ClickTab(sheet, 0);
        const QString label =
            sheet->findChild<QLabel *>(QStringLiteral("LabelFontMainView"))->text();
        const QString family = QFontInfo(Explorer().MSFlexGridMain()->font()).family();
        EXPECT_TRUE(label.startsWith(family + QStringLiteral(", "))) << label.toStdString();
        Shot(QStringLiteral("options-font"));
        Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandCancel")));
    });
    ChooseMenu(w.menuBar(), QStringLiteral("&File"), QStringLiteral("&Options..."));
    EXPECT_TRUE(AreModalsMet());

    // The preview's caption has no blank after "Viewer", and its printer panel says what Print
    // will do on this machine.
    ChooseContactGroup(QStringLiteral("Marcus Bell"));
    FVBPrintPreview &preview = OpenPreview();
    Shot(QStringLiteral("preview"));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Viewer"));
    EXPECT_FALSE(w.windowTitle().contains(QLatin1String(" ]"))) << w.windowTitle().toStdString();
    const QString printer = QPrinterInfo::defaultPrinterName();
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Device")),
              printer.isEmpty() ? QStringLiteral("Printer: none (Print offers a PDF file)")
                                : QStringLiteral("Printer: ") + printer);
    ClickButton(&preview, QStringLiteral("Close"));

    // The Notes databases: each offered once, however the stored choice names it.
    WhenModal([&](QWidget *sheet) {
        ClickTab(sheet, 0);
        ChooseInCombo(sheet->findChild<QComboBox *>(QStringLiteral("ComboEnum2")),
                      QStringLiteral("Lotus Notes"));
        Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandOK")));
    });
    ChooseMenu(w.menuBar(), QStringLiteral("&File"), QStringLiteral("&Options..."));
    EXPECT_TRUE(AreModalsMet());
    WhenModal([&](QWidget *picker) {
        auto *list = picker->findChild<QListWidget *>(QStringLiteral("ListMain"));
        ASSERT_TRUE(list);
        Shot(QStringLiteral("notes-databases"));
        ExpectFixedOnScreen(picker, "the list picker");
        QStringList names;
        QSet<QString> files;
        for (int i = 0; i < list->count(); ++i) {
            names << list->item(i)->text();
            files.insert(QFileInfo(list->item(i)->text()).canonicalFilePath());
        }
        EXPECT_GE(names.size(), 2);
        EXPECT_EQ(files.size(), names.size()) << names.join(u'\n').toStdString();
        Click(picker->findChild<QPushButton *>(QStringLiteral("CommandCancel")));
    });
    ClickButton(&w, QStringLiteral("FileOpen"));
    EXPECT_TRUE(AreModalsMet());
    Exit();
}

} // namespace
