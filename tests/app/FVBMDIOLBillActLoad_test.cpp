// The demo data of each source that reads files, loaded from the main window once the source is
// chosen.

#include "../ui/ScriptedDialogs.h"
#include "AppTestSupport.h"
#include "BVBDataSources.h"
#include "TestData.h"
#include "VBActDatabase.h"
#include "VBTreeViewControl.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTreeWidgetItem>

namespace {

TEST_F(MainWindowTest, LoadOfTheDemoContactDatabaseFillsTheTree)
{
    InstallDataSources();
    const auto w = Start();
    ASSERT_TRUE(w);
    // What the options sheet stores when data source 3 and its file are chosen.
    const CVBPropsRef &settings = w->VBQuorvelLoadData()->VBQuorvelDataVBProps;
    settings->SetVBPropValue(VBVariant(QStringLiteral("OLDataSrc")), VBVariant(qint32(3)));
    settings->SetVBPropValue(VBVariant(QStringLiteral("OLDataSrcFile")),
                             VBVariant(VBActDemoDatabase()));
    SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 12, 31));
    ClickLoadButton(*w);
    const CVBPropsRef &root = w->VBQuorvelLoadData()->State().VBPropsRoot;
    ASSERT_FALSE(root->Children().empty());
    // The file's node shows its name; its whole path stays with the root.
    EXPECT_EQ(root->Children().front()->Caption(), "demo.dbf");
    EXPECT_EQ(root->VBPropValue(VBVariant(QStringLiteral("OLDataSrcFile"))).ToString(),
              VBActDemoDatabase());
    // Counted by hand in scripts/gen-act: 16 Wednesdays of steering meetings from 2 September
    // to 16 December, 3 monthly reports (October to December), the 8 single activities but
    // the year-end planning, excluded from billing, and the weekly call of 22 and 29 December
    // with the fifth contact.
    EXPECT_EQ(CountOfType(root, "OLBillItem"), 16 + 3 + 8 + 2);
    EXPECT_EQ(CountOfType(root, "OLCont"), 5);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(w->IsBusy());
}

// The data source as the user picks it on the Options sheet, then OK.
void ChooseInOptions(FVBMDIOLBill &w, const QString &caption)
{
    QTimer::singleShot(0, [caption] {
        QWidget *sheet = QApplication::activeModalWidget();
        ASSERT_TRUE(sheet);
        auto *sources = sheet->findChild<QComboBox *>("ComboEnum2");
        const int index = sources->findText(caption);
        ASSERT_GE(index, 0);
        sources->setCurrentIndex(index);
        emit sources->activated(index);
        sheet->findChild<QPushButton *>("CommandOK")->click();
    });
    w.findChild<QAction *>("Options")->trigger();
}

QString DemoPath(const char *relative)
{
    return ShippedDataDir() + u'/' + QString::fromLatin1(relative);
}

// With no files of their own chosen, each source loads its demo data: Options stores it as the
// chosen files, and Load reads it.
TEST_F(MainWindowTest, ChoosingASourceInOptionsLoadsItsDemoData)
{
    struct Case
    {
        const char *caption;
        QStringList files;
        int billItems;
        int contacts;
        QString rootCaption;
        QStringList fileCaptions;
    };
    // Counted by hand in the demo files, from September to December 2026. Organizer: five
    // appointments (the introduction call carries the exclude word), the fair, two to-dos, the
    // call that is flagged; Notes: eight steering meetings, four single appointments and two
    // tasks; Act!: as above.
    // The tree shows the files by their names, and their whole paths as tool tips.
    const Case cases[] = {
        {"Symantec Act!", {DemoPath("act/demo.dbf")}, 16 + 3 + 8 + 2, 5, "demo.dbf", {"demo.dbf"}},
        {"Lotus Organizer",
         {DemoPath("organizer/dana.or6")},
         5 + 1 + 2 + 1,
         5,
         "dana.or6",
         {"dana.or6"}},
        {"Lotus Notes",
         {DemoPath("notes/mail/dana.nsf"), DemoPath("notes/names.nsf")},
         8 + 4 + 2,
         5,
         "dana.nsf,names.nsf",
         {"dana.nsf", "names.nsf"}},
    };
    InstallDataSources();
    qunsetenv("QUORVEL_NOTES_DATA");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        const auto w = Start();
        ASSERT_TRUE(w);
        SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 12, 31));
        ChooseInOptions(*w, QString::fromLatin1(c.caption));
        EXPECT_EQ(Setting(*w, "OLDataSrcFile").ToString(), c.files.join(u','));
        ClickLoadButton(*w);
        const CVBPropsRef &root = w->VBQuorvelLoadData()->State().VBPropsRoot;
        EXPECT_EQ(CountOfType(root, "OLBillItem"), c.billItems);
        EXPECT_EQ(CountOfType(root, "OLCont"), c.contacts);
        const QTreeWidgetItem *top = w->Explorer()->TreeViewMain()->topLevelItem(0);
        ASSERT_TRUE(top);
        EXPECT_EQ(top->text(0), c.rootCaption);
        EXPECT_EQ(top->toolTip(0), c.files.join(u'\n'));
        ASSERT_GE(top->childCount(), c.files.size());
        for (int i = 0; i < c.files.size(); ++i) {
            EXPECT_EQ(top->child(i)->text(0), c.fileCaptions[i]);
            EXPECT_EQ(top->child(i)->toolTip(0), c.files[i]);
        }
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_FALSE(w->IsBusy());
        w->close();
        QFile::remove(IniFile());
    }
}

// Files the user chose stay through a change of source; the demo data of the source left behind
// gives way to the new source's; with none chosen, the file dialog starts beside the demo data.
TEST_F(MainWindowTest, DemoDataIsOnlyTheDefaultOfTheChosenFiles)
{
    ScriptedDialogs dialogs;
    const auto w = Start();
    ASSERT_TRUE(w);
    ChooseInOptions(*w, QStringLiteral("Symantec Act!"));
    ChooseInOptions(*w, QStringLiteral("Lotus Organizer"));
    EXPECT_EQ(Setting(*w, "OLDataSrcFile").ToString(), DemoPath("organizer/dana.or6"));
    ChooseInOptions(*w, QStringLiteral("Microsoft Outlook"));
    EXPECT_EQ(Setting(*w, "OLDataSrcFile").ToString(), QString());

    const QString own = dir.filePath(QStringLiteral("own.or6"));
    w->VBQuorvelLoadData()->VBQuorvelDataVBProps->SetVBPropValue(
        VBVariant(QStringLiteral("OLDataSrcFile")), VBVariant(own));
    ChooseInOptions(*w, QStringLiteral("Lotus Notes"));
    EXPECT_EQ(Setting(*w, "OLDataSrcFile").ToString(), own);

    // Every name unticked in the picker: Browse starts in the demo folder, which holds the
    // databases in their sub-folders.
    QTimer::singleShot(0, [] {
        QWidget *picker = QApplication::activeModalWidget();
        ASSERT_TRUE(picker);
        auto *list = picker->findChild<QListWidget *>("ListMain");
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
        picker->findChild<QPushButton *>("CommandOK")->click();
    });
    w->findChild<QAction *>("FileOpen")->trigger();
    EXPECT_EQ(Setting(*w, "OLDataSrcFile").ToString(), QString());
    QTimer::singleShot(0, [] {
        QWidget *picker = QApplication::activeModalWidget();
        ASSERT_TRUE(picker);
        picker->findChild<QPushButton *>("CommandAddToList")->click();
        picker->findChild<QPushButton *>("CommandCancel")->click();
    });
    w->findChild<QAction *>("FileOpen")->trigger();
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].InitDir, DemoPath("notes"));
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
