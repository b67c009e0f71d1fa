#include "../ui/ScriptedDialogs.h"
#include "AppTestSupport.h"
#include "CVBQuorvelLoadData.h"
#include "FVBExplorVBProps.h"
#include "OwnHome.h"
#include "Printers.h"
#include "ReportRecorder.h"
#include "ScriptedDataSrc.h"
#include "VBTabStripControl.h"
#include "VBTreeViewControl.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

namespace {

ScriptedEntry Entry(const QString &subject, int day, const QString &categories)
{
    ScriptedEntry e;
    e.subject = subject;
    e.date = VBVariant(VBDate::FromParts(2026, 9, day, 9));
    e.categories = categories;
    e.hours = VBVariant(1.0);
    return e;
}

QStringList Texts(const QListWidget *list, bool isTickedOnly = false)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (!isTickedOnly || list->item(i)->checkState() == Qt::Checked)
            texts << list->item(i)->text();
    return texts;
}

// The main window over a scripted source with three entries in September 2026.
class CommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        src->folders.push_back(
            ScriptedFolder{QStringLiteral("Calendar"),
                           {Entry("a", 1, "Work"), Entry("b", 2, "Admin"), Entry("c", 3, "Work")},
                           {},
                           {}});
        CVBQuorvelData::SetDataSrcFactory([this](qint32) { return src; });
        w = Start();
        ASSERT_TRUE(w);
        SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 9, 30));
    }
    void Set(const char *key, const VBVariant &value)
    {
        w->VBQuorvelLoadData()->VBQuorvelDataVBProps->SetVBPropValue(
            VBVariant(QString::fromLatin1(key)), value);
    }
    size_t RootChildren() const
    {
        return w->VBQuorvelLoadData()->State().VBPropsRoot->Children().size();
    }
    void Command(const char *key) { w->findChild<QAction *>(QString::fromLatin1(key))->trigger(); }
    // Chooses a data source on the Options sheet, as the user does.
    void ChooseDataSource(const char *caption)
    {
        WhenModal([caption](QWidget *sheet) {
            ASSERT_TRUE(sheet);
            auto *sources = sheet->findChild<QComboBox *>("ComboEnum2");
            const int index = sources->findText(QString::fromLatin1(caption));
            ASSERT_GE(index, 0);
            sources->setCurrentIndex(index);
            emit sources->activated(index);
            sheet->findChild<QPushButton *>("CommandOK")->click();
        });
        Command("Options");
    }

    std::shared_ptr<ScriptedDataSrc> src = std::make_shared<ScriptedDataSrc>();
    std::unique_ptr<FVBMDIOLBill> w;
};

// Options closed with the settings unchanged keeps the loaded tree; another data source empties
// it, and the source label and the data-file commands follow the new source.
TEST_F(CommandsTest, ChangingTheDataSourceInOptionsClearsTheTree)
{
    ClickLoadButton(*w);
    ASSERT_GT(RootChildren(), 0u);
    WhenModal([](QWidget *sheet) {
        ASSERT_TRUE(sheet);
        sheet->findChild<QPushButton *>("CommandOK")->click();
    });
    Command("Options");
    EXPECT_GT(RootChildren(), 0u);

    ChooseDataSource("Lotus Notes");
    EXPECT_EQ(RootChildren(), 0u);
    EXPECT_EQ(w->findChild<QLabel *>("LabelDataSource")->text(), "Source: Lotus Notes");
    EXPECT_TRUE(w->findChild<QAction *>("FileOpen")->isEnabled());
    EXPECT_TRUE(w->menuBar()->actions()[2]->menu()->actions().back()->isEnabled());
    EXPECT_FALSE(w->IsBusy());
    EXPECT_EQ(w->StatusPanelText("Status"), "Ready");
}

// Another report format file chosen in the print options reaches the data settings when the
// Options sheet closes, and the explorer is refilled from the loaded tree without a new read.
TEST_F(CommandsTest, ReportFileNamesReachTheDataSettingsAfterOptions)
{
    ClickLoadButton(*w);
    ASSERT_EQ(src->loads, 1);
    const size_t children = RootChildren();
    const QString formats = dir.filePath("formats.ini");
    const QString cover = dir.filePath("cover.rtf");
    // The settings name only files that exist.
    QFile(formats).open(QIODevice::WriteOnly);
    QFile(cover).open(QIODevice::WriteOnly);
    report->VBProps()->SetVBPropValue(VBVariant("RPIniFileName"), VBVariant(formats));
    report->VBProps()->SetVBPropValue(VBVariant("RPFileNameRTFCover"), VBVariant(cover));
    WhenModal([](QWidget *sheet) {
        ASSERT_TRUE(sheet);
        sheet->findChild<QPushButton *>("CommandCancel")->click();
    });
    Command("Options");
    EXPECT_EQ(Setting(*w, "OLFileNameReport").ToString(), formats);
    EXPECT_EQ(Setting(*w, "OLFileNameRTFCover").ToString(), cover);
    EXPECT_EQ(src->loads, 1);
    EXPECT_EQ(RootChildren(), children);
    EXPECT_FALSE(w->IsBusy());
}

// The Load button gives the all-items entries the caption of the settings; Load in the menu
// keeps the caption the explorer has.
TEST_F(CommandsTest, TheLoadButtonTakesTheAllItemsCaptionFromTheSettings)
{
    Set("OLLblAllEnt", VBVariant(QStringLiteral("Everything")));
    w->menuBar()->actions()[2]->menu()->actions()[0]->trigger();
    EXPECT_EQ(src->loads, 1);
    EXPECT_EQ(w->Explorer()->StrAllItems, "All");
    ClickLoadButton(*w);
    EXPECT_EQ(src->loads, 2);
    EXPECT_EQ(w->Explorer()->StrAllItems, "Everything");
}

// The program closing unloads an applied Options sheet without asking about its changes, and
// keeps its placement.
TEST_F(CommandsTest, ExitAsksNothingOfAnAppliedOptionsSheet)
{
    WhenModal([](QWidget *sheet) {
        ASSERT_TRUE(sheet);
        auto *rate = sheet->findChild<QLineEdit *>("TextVBPropValue2");
        rate->selectAll();
        QTest::keyClicks(rate, "rate");
        sheet->findChild<QPushButton *>("CommandApply")->click();
        sheet->findChild<QPushButton *>("CommandOK")->click();
    });
    Command("Options");
    EXPECT_EQ(Setting(*w, "OLRateKey").ToString(), "rate");
    w->close();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(IniBytes().contains("[FVBPropSheetOLBill]"));
}

// A file the source offers under another spelling of a name chosen before is listed once.
TEST_F(CommandsTest, DataFilePickerListsEachFileOnce)
{
    const auto file = [&](const char *name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    };
    const QString a = file("a.or3"), b = file("b.or3");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    src->offeredFiles = {dir.path() + QStringLiteral("/sub/../a.or3"),
                         dir.path() + QStringLiteral("//b.or3")};
    ChooseDataSource("Lotus Organizer");
    Set("OLDataSrcFile", VBVariant(a));
    WhenModal([&](QWidget *picker) {
        auto *list = picker->findChild<QListWidget *>("ListMain");
        QStringList offered = Texts(list);
        offered.sort();
        EXPECT_EQ(offered, (QStringList{dir.path() + QStringLiteral("//b.or3"), a}));
        picker->findChild<QPushButton *>("CommandCancel")->click();
    });
    Command("FileOpen");
}

// The picker lists the names chosen before (ticked) with those the source offers; Browse adds a
// ticked name, Cancel keeps the stored names, OK stores the ticked ones; a name with a comma
// cannot be stored and is refused with a message.
TEST_F(CommandsTest, DataFilePickerKeepsEarlierNamesAndBrowsesForMore)
{
    ScriptedDialogs dialogs;
    const auto file = [&](const char *name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    };
    const QString a = file("a.or3"), b = file("b.or3"), c = file("c.or3"), d = file("d.or3");
    const QString comma = file("e,f.or3");
    src->offeredFiles = {b, c};
    ChooseDataSource("Lotus Organizer");
    Set("OLDataSrcFile", VBVariant(a + u',' + b));
    const auto stored = [&] {
        return w->VBQuorvelLoadData()
            ->VBQuorvelDataVBProps->VBPropValue(VBVariant(QStringLiteral("OLDataSrcFile")))
            .ToString();
    };

    dialogs.files = {d};
    WhenModal([&](QWidget *picker) {
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->windowTitle(), "Select Data Files");
        auto *list = picker->findChild<QListWidget *>("ListMain");
        EXPECT_EQ(Texts(list), (QStringList{a, b, c}));
        EXPECT_EQ(Texts(list, true), (QStringList{a, b}));
        auto *browse = picker->findChild<QPushButton *>("CommandAddToList");
        EXPECT_EQ(browse->text(), "Browse...");
        browse->click();
        EXPECT_EQ(Texts(list, true), (QStringList{a, b, d}));
        picker->findChild<QPushButton *>("CommandCancel")->click();
    });
    Command("FileOpen");
    EXPECT_EQ(stored(), a + u',' + b);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_FALSE(dialogs.fileRequests[0].IsSave);

    dialogs.files = {comma};
    WhenModal([&](QWidget *picker) {
        auto *list = picker->findChild<QListWidget *>("ListMain");
        picker->findChild<QPushButton *>("CommandAddToList")->click();
        EXPECT_EQ(Texts(list), (QStringList{a, b, c}));
        list->item(0)->setCheckState(Qt::Unchecked);
        list->item(2)->setCheckState(Qt::Checked);
        picker->findChild<QPushButton *>("CommandOK")->click();
    });
    Command("FileOpen");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].Prompt.contains(comma)) << boxes.shown[0].Prompt.toStdString();
    EXPECT_EQ(stored(), b + u',' + c);
    EXPECT_FALSE(w->IsBusy());
}

// The category filter lists the categories met, sorted; Apply stores the ticked ones; Reload
// reads the categories of the range anew without building bill items.
TEST_F(CommandsTest, CategoryFilterListsAppliesAndReloads)
{
    Set("OLCatsForDtRng", VBVariant(QStringLiteral("Work,Billing,Admin")));
    WhenModal([&](QWidget *dialog) {
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Filters (01-Sep-26 - 30-Sep-26)");
        auto *list = dialog->findChild<QListWidget *>("ListCategories");
        EXPECT_EQ(Texts(list), (QStringList{"Admin", "Billing", "Work"}));
        EXPECT_TRUE(dialog->findChild<QRadioButton *>("OptionCategories0")->isChecked());
        EXPECT_FALSE(list->isEnabled());
        dialog->findChild<QRadioButton *>("OptionCategories1")->click();
        EXPECT_TRUE(list->isEnabled());
        list->item(0)->setCheckState(Qt::Checked);
        list->item(2)->setCheckState(Qt::Checked);
        EXPECT_EQ(dialog->findChild<QPlainTextEdit *>("TextCategories")->toPlainText(),
                  "Admin,Work");
        dialog->findChild<QPushButton *>("CommandApply")->click();
        EXPECT_EQ(Setting(*w, "OLCatsUserSel").ToString(), "Admin,Work");
        EXPECT_EQ(Setting(*w, "OLIsAllCatUserSel").ToString(), "False");

        dialog->findChild<QPushButton *>("CommandReload")->click();
        EXPECT_EQ(src->loads, 1);
        EXPECT_EQ(Texts(list), (QStringList{"Admin", "Work"}));
        EXPECT_EQ(Texts(list, true), (QStringList{"Admin", "Work"}));
        dialog->findChild<QPushButton *>("CommandCancel")->click();
    });
    w->findChild<QPushButton *>("CommandCategories")->click();
    EXPECT_EQ(w->findChild<QLabel *>("LabelCategories")->text(), "Admin,Work");
    // A relations-only load builds no bill items.
    EXPECT_EQ(RootChildren(), 0u);
}

// A click in the menu runs the command inside the busy state, a click on a title only leaves it.
TEST_F(CommandsTest, MenuClicksReachTheirCommands)
{
    WhenModal([](QWidget *sheet) {
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->objectName(), "FVBPropSheetOLBill");
        sheet->findChild<QPushButton *>("CommandCancel")->click();
    });
    w->menuBar()->actions()[0]->menu()->actions()[0]->trigger();
    EXPECT_FALSE(w->IsBusy());

    w->menuBar()->actions()[0]->trigger();
    EXPECT_EQ(w->StatusPanelText("Status"), "Ready");
}

// Export asks for the format on the Options sheet's Export tab, then for the file: a cancel on
// either, also by the sheet's close box, writes nothing; a tree the format cannot hold is
// refused with a box before any file is asked for; a written file is named in the status bar.
TEST_F(CommandsTest, ExportGoesThroughTheExportTabAndTheSaveDialog)
{
    ScriptedDialogs dialogs;
    ScriptedMsgBox boxes;
    ClickLoadButton(*w);
    Set("OLExpFmt", VBVariant(qint32(3)));
    const QString target = dir.filePath("out.txt");
    struct Case
    {
        const char *name;
        const char *button; // on the sheet; nullptr: its close box
        std::optional<QString> file;
        QStringList exported;
        QString refusal = QString();
    };
    const Case cases[] = {
        {"Cancel on the sheet", "CommandCancel", target, {}},
        {"the sheet's close box", nullptr, target, {}},
        {"cancel in the save dialog", "CommandOK", std::nullopt, {}},
        {"refused", "CommandOK", target, {}, "Export a single group."},
        {"a file chosen", "CommandOK", target, {"Export(" + target + ",3)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exporter->calls.clear();
        exporter->refusal = c.refusal;
        boxes.shown.clear();
        dialogs.fileRequests.clear();
        dialogs.files = {c.file};
        WhenModal([&](QWidget *sheet) {
            ASSERT_TRUE(sheet);
            auto *tabs = sheet->findChild<VBTabStripControl *>("TabStripMain");
            EXPECT_EQ(tabs->TabKey(tabs->SelectedIndex()), "Export");
            if (c.button)
                sheet->findChild<QPushButton *>(c.button)->click();
            else
                sheet->close();
        });
        Command("Export");
        const bool isSaveAsked =
            c.button && QString(c.button) == "CommandOK" && c.refusal.isEmpty();
        EXPECT_EQ(dialogs.fileRequests.size(), isSaveAsked ? 1u : 0u);
        EXPECT_EQ(exporter->calls.filter("Export("), c.exported);
        ASSERT_EQ(boxes.shown.size(), c.refusal.isEmpty() ? 0u : 1u);
        if (!c.refusal.isEmpty())
            EXPECT_EQ(boxes.shown[0].Prompt, c.refusal);
        EXPECT_EQ(w->StatusPanelText("Status"),
                  c.exported.isEmpty() ? QString("Ready") : "Exported to \"" + target + "\"");
        EXPECT_FALSE(w->IsBusy());
    }
}

// The export's save dialog opens in the documents folder, then where the last export went, and
// proposes the name of the group exported with the range loaded.
TEST_F(CommandsTest, ExportOpensWhereTheLastExportWentAndProposesTheGroupsName)
{
    const OwnHome home;
    ScriptedDialogs dialogs;
    // The node exported, in the current view: the source's root, which names no contact.
    src->rootName = "Work/Home";
    ClickLoadButton(*w);
    Set("OLExpFmt", VBVariant(qint32(1)));
    const QString kept = dir.filePath("Kept");
    ASSERT_TRUE(QDir().mkpath(kept));
    for (const QString &start : {home.Documents(), kept}) {
        dialogs.files = {kept + "/out.txt"};
        WhenModal([](QWidget *sheet) {
            ASSERT_TRUE(sheet);
            sheet->findChild<QPushButton *>("CommandOK")->click();
        });
        Command("Export");
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        EXPECT_EQ(dialogs.fileRequests[0].InitDir, start);
        EXPECT_EQ(dialogs.fileRequests[0].FileName, "Work-Home (01-Sep-26 - 30-Sep-26).txt");
        dialogs.fileRequests.clear();
    }
    EXPECT_EQ(exporter->calls.filter("Export(").size(), 2);
}

// The preview and the export state the date range the shown data was read for, not the one
// the date fields ask of the next load; while the fields or the category choice differ from
// what was loaded, the status bar says that Load reads them, until they match or Load ran.
TEST_F(CommandsTest, ReportsAndExportsStateTheRangeLoaded)
{
    ScriptedDialogs dialogs;
    const QString target = dir.filePath("out.txt");
    const auto notice = [&] {
        auto *panel = w->findChild<QLabel *>("NextLoad");
        return panel && panel->isVisibleTo(w.get()) ? panel->text() : QString();
    };
    const auto preview = [&] {
        report->dateRange = "stale";
        Command("PrintReport");
        return report->dateRange;
    };
    const auto exported = [&] {
        exporter->dateRange = "stale";
        dialogs.files = {target};
        WhenModal([](QWidget *sheet) {
            ASSERT_TRUE(sheet);
            sheet->findChild<QPushButton *>("CommandOK")->click();
        });
        Command("Export");
        return exporter->dateRange;
    };
    // Before any load nothing was read: no range, and nothing to tell.
    EXPECT_EQ(preview(), "");
    EXPECT_EQ(notice(), "");

    ClickLoadButton(*w);
    EXPECT_EQ(notice(), "");
    SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 9, 2));
    EXPECT_EQ(notice(), "Loaded: 01-Sep-26 - 30-Sep-26. Load reads the new dates.");
    EXPECT_EQ(preview(), "01-Sep-26 - 30-Sep-26");
    EXPECT_EQ(exported(), "01-Sep-26 - 30-Sep-26");
    EXPECT_EQ(exporter->calls.filter("Export(").size(), 1);

    // Another category choice, made in the filter.
    Set("OLCatsForDtRng", VBVariant(QStringLiteral("Admin,Work")));
    WhenModal([](QWidget *dialog) {
        ASSERT_TRUE(dialog);
        dialog->findChild<QRadioButton *>("OptionCategories1")->click();
        dialog->findChild<QListWidget *>("ListCategories")->item(1)->setCheckState(Qt::Checked);
        dialog->findChild<QPushButton *>("CommandOK")->click();
    });
    w->findChild<QPushButton *>("CommandCategories")->click();
    EXPECT_EQ(w->findChild<QLabel *>("LabelCategories")->text(), "Work");
    EXPECT_EQ(notice(), "Loaded: 01-Sep-26 - 30-Sep-26. Load reads the new dates and categories.");
    SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 9, 30));
    EXPECT_EQ(notice(), "Loaded: 01-Sep-26 - 30-Sep-26. Load reads the new categories.");

    // A stopped load keeps the tree loaded before, and so its range.
    SetDateRange(*w, QDate(2026, 9, 2), QDate(2026, 9, 30));
    src->beforeEntry = [](CVBQuorvelLoadData &l) {
        l.State().IsLoadCanceled = true;
    };
    ClickLoadButton(*w);
    src->beforeEntry = nullptr;
    EXPECT_EQ(preview(), "01-Sep-26 - 30-Sep-26");
    EXPECT_EQ(notice(), "Loaded: 01-Sep-26 - 30-Sep-26. Load reads the new dates and categories.");

    ClickLoadButton(*w);
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(preview(), "02-Sep-26 - 30-Sep-26");
}

// Tax rates set on the Options sheet reach the groups of the view without a new load: the
// view keeps the group chosen, and the next preview and export carry the new taxes.
// By hand: Work bills 2 h + 1 h at 80 = 240 in fees, Admin 30 in costs; at 7.5 % on fees and
// 5 % on costs the taxes are 18 for Work, 1.5 for Admin and 19.5 for all.
TEST_F(CommandsTest, TaxRatesFromOptionsReachTheNextPreviewAndExport)
{
    ScriptedDialogs dialogs;
    const auto entry = [](const char *subject, int day, const char *category,
                          const char *billInfo) {
        ScriptedEntry e = Entry(QString::fromLatin1(subject), day, QString::fromLatin1(category));
        e.billInfo = QString::fromLatin1(billInfo);
        e.hours = VBVariant(day == 1 ? 2.0 : 1.0);
        return e;
    };
    src->folders[0].entries = {entry("a", 1, "Work", "80 h"), entry("b", 2, "Admin", "cost 30"),
                               entry("c", 3, "Work", "80 h")};
    ClickLoadButton(*w);
    ASSERT_EQ(src->loads, 1);
    const auto tax = [](const CVBPropsRef &node) {
        return node ? node->VBPropValue(VBVariant("OLBillAccountTaxTot")).ToString()
                    : QStringLiteral("no node");
    };
    const auto setTaxes = [&](const char *fees, const char *costs) {
        WhenModal([=](QWidget *sheet) {
            ASSERT_TRUE(sheet);
            sheet->findChild<QLineEdit *>("TextTaxPerCentFees")->setText(fees);
            sheet->findChild<QLineEdit *>("TextTaxPerCentCosts")->setText(costs);
            sheet->findChild<QPushButton *>("CommandOK")->click();
        });
    };
    // The current view of the folder, with the group Work chosen.
    FVBExplorVBProps &explorer = *w->Explorer();
    explorer.TreeViewMain_NodeClick(explorer.TreeViewMain()->Node(2));
    VBTreeViewControl *view = explorer.TreeViewCurrentView();
    ASSERT_EQ(view->Node(4)->text(0), "Work");
    explorer.TreeViewCurrentView_NodeClick(view->Node(4));
    EXPECT_EQ(tax(explorer.VBPropsCurrentViewInFocus()), "0");

    setTaxes("7.5", "5");
    Command("Options");
    EXPECT_EQ(src->loads, 1);
    ASSERT_EQ(view->currentItem()->text(0), "Work");
    EXPECT_EQ(tax(explorer.VBPropsCurrentViewInFocus()), "18");
    Command("PrintReport");
    ASSERT_TRUE(preview);
    EXPECT_EQ(tax(preview->node), "18");
    FakePrintPreview::Fire(preview->onExit);

    // The other groups and levels of the view carry them too.
    explorer.TreeViewCurrentView_NodeClick(view->Node(2));
    ASSERT_EQ(view->currentItem()->text(0), "All");
    EXPECT_EQ(tax(explorer.VBPropsCurrentViewInFocus()), "19.5");
    explorer.TreeViewCurrentView_NodeClick(view->Node(3));
    ASSERT_EQ(view->currentItem()->text(0), "Category");
    EXPECT_EQ(tax(explorer.VBPropsCurrentViewInFocus()), "19.5");
    explorer.TreeViewCurrentView_NodeClick(view->Node(5));
    ASSERT_EQ(view->currentItem()->text(0), "Admin");
    EXPECT_EQ(tax(explorer.VBPropsCurrentViewInFocus()), "1.5");

    // Rates changed on the way to an export reach the file written.
    dialogs.files = {dir.filePath("out.txt")};
    setTaxes("10", "0");
    Command("Export");
    ASSERT_EQ(exporter->calls.filter("Export(").size(), 1);
    EXPECT_EQ(exporter->node->Caption(), "Admin");
    EXPECT_EQ(tax(exporter->node), "0");
    explorer.TreeViewCurrentView_NodeClick(view->Node(4));
    EXPECT_EQ(tax(explorer.VBPropsCurrentViewInFocus()), "24");
    EXPECT_EQ(src->loads, 1);
    EXPECT_FALSE(w->IsBusy());
}

} // namespace
