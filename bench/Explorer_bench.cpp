// The explorer on one calendar folder of 100,000 bill items (12 work categories, 30 days),
// loaded through the engine and the scripted data source: the first click on the folder
// (grouping by every grouping column with totals, the current view and the grid of its
// groups), the grid of the all-items group (100,000 rows), painting one screen of that grid,
// a sort of a currency column, and clearing 8,000 children (with 96,000 below them) of an
// expanded tree node.
//
// EXPLORER_BENCH_ITEMS=n uses n bill items instead.
//
// Beside them, the program's own way on a generated calendar store of 300,000 entries: the
// program started on it, loaded for its months, and the first click on the root's Summary node
// timed (grouping every bill item of the store by every grouping column with its totals, the
// current view and the grid), in processor seconds. EXPLORER_BENCH_STORE=folder loads that store
// instead of generating one; EXPLORER_BENCH_STORE_ENTRIES=n generates n entries.

#include "BVBDataSources.h"
#include "BVBVersionInfo.h"
#include "CVBPrintOptionsService.h"
#include "CVBPrintPreviewService.h"
#include "CVBPrintReportService.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelDataExportService.h"
#include "CVBQuorvelLoadData.h"
#include "CVBTreeView.h"
#include "FVBExplorVBProps.h"
#include "GeneratedStore.h"
#include "ScriptedDataSrc.h"
#include "SubMain.h"
#include "TestData.h"
#include "TestSupport.h"
#include "TreeDump.h"
#include "VBDate.h"
#include "VBFlexGridControl.h"
#include "VBNodeKeys.h"
#include "VBTreeViewControl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolBar>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

const int kItems = qEnvironmentVariableIsSet("EXPLORER_BENCH_ITEMS")
                       ? qEnvironmentVariableIntValue("EXPLORER_BENCH_ITEMS")
                       : 100000;
const char *const kWork[] = {"Consulting", "Design",  "Travel",   "Meetings", "Research", "Support",
                             "Training",   "Writing", "Analysis", "Review",   "Planning", "Admin"};

ScriptedFolder SyntheticFolder()
{
    ScriptedFolder folder{QStringLiteral("Calendar"), {}, {}, {}};
    folder.entries.reserve(size_t(kItems));
    for (int i = 0; i < kItems; ++i) {
        ScriptedEntry e;
        e.subject = QStringLiteral("Entry %1").arg(i);
        e.date = VBVariant(VBDate::FromParts(2026, 9, 1 + i % 30, 8 + i % 10, (i * 7) % 60));
        e.categories = QString::fromLatin1(kWork[i % 12]);
        e.hours = VBVariant(0.25 * (1 + i % 16));
        e.billInfo = QStringLiteral("fixed cost %1").arg(50 + (i * 37) % 500);
        folder.entries.push_back(std::move(e));
    }
    return folder;
}

// The engine after a load of the synthetic folder, and an explorer as the main window shows it.
struct Bench
{
    Bench()
    {
        PinUSRegional();
        const ScriptedFolder folder = SyntheticFolder();
        CVBQuorvelData::SetDataSrcFactory([folder](qint32) {
            auto source = std::make_shared<ScriptedDataSrc>();
            source->folders = {folder};
            return source;
        });
        load = engine->CreateVBQuorvelLoadData(2, dir.filePath("Quorvel.ini"),
                                               dir.filePath("Cover.rtf"), nullptr, true);
        CVBProps &settings = *load->VBQuorvelDataVBProps;
        settings.SetVBPropValue(VBVariant(VBNodeKey::DataSrc), VBVariant(qint32(1)));
        settings.SetVBPropValue(VBVariant(VBNodeKey::IsAllCatUserSel), VBVariant(true));
        engine->DateRangeSet(load->VBQuorvelDataVBProps, VBVariant(VBDate::FromParts(2026, 9, 1)),
                             VBVariant(VBDate::FromParts(2026, 9, 30)));
        load->SetIsLoadRecursive(true);
        load->IsRelationsOnlyLoaded = false;
        isLoaded = engine->LoadMain(*load);
        CVBQuorvelData::SetDataSrcFactory(nullptr);
        explorer.resize(1280, 900);
        explorer.IsNoneGroupLoaded = false;
        explorer.SetIsTreeViewLeafNodesDisplayed(false);
        explorer.show();
        explorer.LoadVBProps(load->State().VBPropsRoot);
    }
    QTreeWidgetItem *Folder() const
    {
        QTreeWidgetItem *root = explorer.TreeViewMain()->Node(1);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == "Calendar")
                return root->child(i);
        return nullptr;
    }
    QTreeWidgetItem *AllGroup() const
    {
        QTreeWidgetItem *root = explorer.TreeViewCurrentView()->Node(1);
        return root && root->childCount() > 0 ? root->child(0) : nullptr;
    }

    QTemporaryDir dir;
    std::shared_ptr<CVBQuorvelData> engine = std::make_shared<CVBQuorvelData>();
    std::shared_ptr<CVBQuorvelLoadData> load;
    bool isLoaded = false;
    mutable FVBExplorVBProps explorer;
};

// Made by the first benchmark; main lets it go while the application is still there, since it
// holds a window.
std::unique_ptr<Bench> &Shared()
{
    static std::unique_ptr<Bench> bench;
    return bench;
}

Bench &TheBench()
{
    if (!Shared())
        Shared() = std::make_unique<Bench>();
    return *Shared();
}

// The first click on the folder: grouping, current view, and the grid of its groups.
void BM_FolderClick(benchmark::State &state)
{
    Bench &b = TheBench();
    if (!b.isLoaded || !b.Folder()) {
        state.SkipWithError("the load failed");
        return;
    }
    for (auto _ : state)
        b.explorer.TreeViewMain_NodeClick(b.Folder());
    state.counters["items"] = kItems;
    state.counters["groupings"] = b.explorer.TreeViewCurrentView()->NodeCount();
}
BENCHMARK(BM_FolderClick)->Unit(benchmark::kMillisecond)->Iterations(1);

// The all-items group into the grid: one row per item.
void BM_AllGroupIntoGrid(benchmark::State &state)
{
    Bench &b = TheBench();
    QTreeWidgetItem *all = b.AllGroup();
    if (!all) {
        state.SkipWithError("no current view");
        return;
    }
    const CVBPropsRef bag = b.explorer.VBPropsGroups()->Children().front();
    for (auto _ : state)
        b.explorer.FlexGridVBProps().LoadVBProps(bag, b.explorer.TimerListView(), true, false);
    state.counters["rows"] = b.explorer.MSFlexGridMain()->Rows();
    state.counters["cols"] = b.explorer.MSFlexGridMain()->Cols();
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_AllGroupIntoGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

// One screen of the filled grid, scrolled to its middle, painted into an image.
void BM_PaintOneScreen(benchmark::State &state)
{
    Bench &b = TheBench();
    VBFlexGridControl *grid = b.explorer.MSFlexGridMain();
    grid->SetTopRow(grid->Rows() / 2);
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        grid->render(&painter);
    }
    state.counters["rows_shown"] = grid->rowAt(grid->viewport()->height() - 1) - grid->TopRow() + 1;
}
BENCHMARK(BM_PaintOneScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

// A currency column of the filled grid sorted, with the order written back to the children.
void BM_SortCurrencyColumn(benchmark::State &state)
{
    Bench &b = TheBench();
    CVBFlexGridVBProps &binder = b.explorer.FlexGridVBProps();
    const qint32 col = binder.GetColForVBPropInfoKey(VBNodeKey::BillFixed);
    if (col < 0) {
        state.SkipWithError("no currency column");
        return;
    }
    qint32 sortType = 1;
    for (auto _ : state) {
        binder.Sort(col, sortType);
        sortType = 3 - sortType;
    }
}
BENCHMARK(BM_SortCurrencyColumn)->Unit(benchmark::kMillisecond)->Iterations(2);

// 8,000 children of an expanded node, with 12 children each, removed from a tree view.
void BM_ClearManyChildren(benchmark::State &state)
{
    VBTreeViewControl tree;
    CVBTreeView helper;
    tree.resize(300, 600);
    tree.show();
    for (auto _ : state) {
        state.PauseTiming();
        tree.ClearNodes();
        QTreeWidgetItem *root =
            tree.AddNode(nullptr, QStringLiteral("root"), QStringLiteral("root"));
        for (int i = 0; i < 8000; ++i) {
            QTreeWidgetItem *child =
                tree.AddNode(root, QStringLiteral("k%1").arg(i), QStringLiteral("child %1").arg(i));
            for (int j = 0; j < 12; ++j)
                tree.AddNode(child, QStringLiteral("k%1.%2").arg(i).arg(j), QStringLiteral("item"));
        }
        root->setExpanded(true);
        state.ResumeTiming();
        helper.ClearChildNodes(&tree, root);
    }
}
BENCHMARK(BM_ClearManyChildren)->Unit(benchmark::kMillisecond)->Iterations(3);

// The program on a calendar store, loaded for the generator's months as the user loads it.
struct StoreProgram
{
    StoreProgram()
    {
        PinUSRegional();
        InitVersionInfo();
        const QString store = GeneratedStore(
            dir, "EXPLORER_BENCH_STORE", "EXPLORER_BENCH_STORE_ENTRIES", QStringLiteral("300000"));
        if (store.isEmpty())
            return;
        qputenv("QUORVEL_STORE", store.toUtf8());
        InstallDataSources();
        CVBPrintReportService::Install();
        CVBPrintPreviewService::Install();
        CVBPrintOptionsService::Install();
        CVBQuorvelDataExportService::Install();
        VBAppInfo app;
        app.Path = dir.path();
        app.EXEName = QStringLiteral("bench");
        app.Title = QStringLiteral("Quorvel");
        app.Major = 1;
        window = Main(app);
        if (!window)
            return;
        window->resize(1280, 900);
        window->findChild<QDateEdit *>(QStringLiteral("DTPickerEnd"))->setDate(QDate(2026, 12, 31));
        window->findChild<QDateEdit *>(QStringLiteral("DTPickerStart"))->setDate(QDate(2026, 9, 1));
        auto *reload = window->findChild<QToolBar *>(QStringLiteral("ToolbarReload"));
        auto *button = qobject_cast<QAbstractButton *>(
            reload->widgetForAction(window->findChild<QAction *>(QStringLiteral("RefreshData"))));
        if (button)
            button->click();
    }
    // The root's Summary node of the loaded tree.
    QTreeWidgetItem *Summary() const
    {
        FVBExplorVBProps *explorer = window ? window->Explorer() : nullptr;
        QTreeWidgetItem *root = explorer ? explorer->TreeViewMain()->Node(1) : nullptr;
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0) == QStringLiteral("Summary"))
                return root->child(i);
        return nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<FVBMDIOLBill> window;
};

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The first click on the root's Summary node of the loaded store, as the user gives it.
void BM_RootSummaryClick(benchmark::State &state)
{
    Shared().reset();
    StoreProgram program;
    QTreeWidgetItem *summary = program.Summary();
    if (!summary) {
        QTreeWidgetItem *root = program.window && program.window->Explorer()
                                    ? program.window->Explorer()->TreeViewMain()->Node(1)
                                    : nullptr;
        std::fprintf(stderr, "window %d root %d status %s\n", program.window != nullptr,
                     root != nullptr,
                     program.window ? qPrintable(program.window->StatusPanelText("Status")) : "");
        for (int i = 0; root && i < root->childCount(); ++i)
            std::fprintf(stderr, "node: %s\n", qPrintable(root->child(i)->text(0)));
        state.SkipWithError("the store did not load");
        return;
    }
    const double processor = ProcessorSeconds();
    for (auto _ : state)
        program.window->Explorer()->TreeViewMain_NodeClick(summary);
    state.counters["processor_s"] = ProcessorSeconds() - processor;
    const CVBPropsRef summarized = program.window->Explorer()->VBPropsGroups();
    state.counters["items"] =
        summarized && !summarized->Children().empty()
            ? double(summarized->Children().front()->CollRelatedVBProps()->Count())
            : 0;
    state.counters["peak_MB"] = PeakMegabytes();
    // The grid as the user reads it and the groups with their totals, after the figures.
    if (const QString path = qEnvironmentVariable("EXPLORER_BENCH_DUMP"); !path.isEmpty()) {
        QFile grid(path + QStringLiteral(".grid"));
        if (grid.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream out(&grid);
            const VBFlexGridControl *view = program.window->Explorer()->MSFlexGridMain();
            for (int row = 0; row < view->Rows(); ++row) {
                QStringList cells;
                for (int col = 0; col < view->Cols(); ++col)
                    cells << view->TextMatrix(row, col);
                out << cells.join(QLatin1Char('\t')) << "\n";
            }
        }
        TreeDump dump(path + QStringLiteral(".groups"), program.dir.path());
        dump.Write(summarized);
    }
}
BENCHMARK(BM_RootSummaryClick)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Shared().reset();
    return 0;
}
