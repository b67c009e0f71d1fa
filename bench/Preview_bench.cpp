// The print preview of a big group: 1,000 and 10,000 bill items of one client, loaded through
// the scripted data source and grouped by contact, rendered as a report (cover, contact and date
// block, summary and itemised tables) into the preview's engine with its first page painted.
// The load and the grouping happen once per size, outside the timing.
//
// Beside it, the way the program takes: the program started on the demo calendar store, its
// largest group chosen in the explorer, and the main window's preview command timed from the
// click to the preview's first page painted on screen.
//
// PREVIEW_BENCH_ITEMS=n uses n bill items in place of 1,000 (and of 10,000).
//
// And the report of a group of groups: the program on a calendar store of one client folder
// made by scripts/gen-store (60,000 entries; PREVIEW_BENCH_STORE=folder reads that store
// instead, PREVIEW_BENCH_STORE_ENTRIES=n makes n entries), the root Summary's Contact level
// chosen, whose every contact relates to the client's items, and the preview command timed, once
// to its end (made, or refused past the row limit), once with Stop clicked at the first per
// cent, and once to its end without the itemised tables (the summary tables alone, made).

#include "BVBDataSources.h"
#include "BVBVersionInfo.h"
#include "CVBPrintOptionsService.h"
#include "CVBPrintPreviewService.h"
#include "CVBPrintReport.h"
#include "CVBPrintReportService.h"
#include "CVBQuorvelDataExportService.h"
#include "ClientGroup.h"
#include "FVBExplorVBProps.h"
#include "FVBPrintPreview.h"
#include "GeneratedStore.h"
#include "SubMain.h"
#include "TestData.h"
#include "VBDate.h"
#include "VBDoEvents.h"
#include "VBPrintView.h"
#include "VBTreeViewControl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <QToolBar>
#include <benchmark/benchmark.h>

#include <map>

namespace {

const int kItems = qEnvironmentVariableIntValue("PREVIEW_BENCH_ITEMS");

// The groups of each size; they hold widgets' data, so main lets them go before the
// application.
std::map<int, std::unique_ptr<ClientGroup>> &Groups()
{
    static std::map<int, std::unique_ptr<ClientGroup>> groups;
    return groups;
}

ClientGroup &Shared(int items)
{
    std::unique_ptr<ClientGroup> &group = Groups()[items];
    if (!group)
        group = std::make_unique<ClientGroup>(items);
    return *group;
}

void BM_PreviewGroup(benchmark::State &state)
{
    ClientGroup &bench = Shared(kItems > 0 ? kItems : int(state.range(0)));
    if (!bench.group) {
        state.SkipWithError("the load or the grouping failed");
        return;
    }
    auto report = std::make_shared<CVBPrintReport>();
    report->IsReportVsEnvelopeToBePrinted = true;
    report->SetIsTableSummaryPreceedingDetail(true);
    report->SetIsTableDetailPrinted(true);
    report->LoadMoreData(QStringLiteral("John Smith\r\nAcme & Sons"), VBDate::FromParts(2024, 4, 1),
                         QStringLiteral("Mar 1, 2024 - Mar 31, 2024"));
    FVBPrintPreview preview;
    bool isRendered = true;
    for (auto _ : state) {
        isRendered = preview.LoadVBPropsReport(report, bench.group) && isRendered;
        const VBPrintEngine &engine = preview.VSPrinterMain()->Engine();
        QImage page(preview.VSPrinterMain()->PageSizePixels(), QImage::Format_RGB32);
        QPainter painter(&page);
        painter.scale(page.width() / engine.PageSizeTwips(0).width(),
                      page.width() / engine.PageSizeTwips(0).width());
        engine.PaintPage(painter, 0);
    }
    if (!isRendered)
        state.SkipWithError("the rendering failed");
    state.counters["items"] = double(bench.group->CollRelatedVBProps()->Count());
    state.counters["pages"] = double(preview.VSPrinterMain()->Engine().PageCount());
}
BENCHMARK(BM_PreviewGroup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The program on the demo store, in a folder of its own, with the demo's largest group in focus.
struct Program
{
    Program()
    {
        PinUSRegional();
        InitVersionInfo();
        qputenv("QUORVEL_STORE", (CheckoutDir() + QStringLiteral("/data/store")).toUtf8());
        app.Path = dir.path();
        // The program reads the store, not the scripted source of the groups above.
        InstallDataSources();
        app.EXEName = QStringLiteral("bench");
        app.Title = QStringLiteral("Quorvel");
        app.Major = 1;
        window = Main(app);
        if (!window)
            return;
        window->resize(1280, 900);
        auto *start = window->findChild<QDateEdit *>(QStringLiteral("DTPickerStart"));
        auto *end = window->findChild<QDateEdit *>(QStringLiteral("DTPickerEnd"));
        end->setDate(QDate(2026, 12, 31));
        start->setDate(QDate(2026, 9, 1));
        // The load button takes clicks on its toolbar, as the user gives them.
        auto *reload = window->findChild<QToolBar *>(QStringLiteral("ToolbarReload"));
        auto *button = qobject_cast<QAbstractButton *>(
            reload->widgetForAction(window->findChild<QAction *>(QStringLiteral("RefreshData"))));
        if (!button)
            return;
        button->click();
        FVBExplorVBProps *explorer = window->Explorer();
        if (!explorer)
            return;
        // Every folder of the store is clicked; the largest group of any of them is kept.
        qsizetype largest = 0;
        QTreeWidgetItem *root = explorer->TreeViewMain()->Node(1);
        for (int f = 0; root && f < root->childCount(); ++f) {
            explorer->TreeViewMain_NodeClick(root->child(f));
            QTreeWidgetItem *levels = explorer->TreeViewCurrentView()->Node(1);
            for (int l = 0; levels && l < levels->childCount(); ++l)
                for (int g = 0; g < levels->child(l)->childCount(); ++g) {
                    explorer->TreeViewCurrentView_NodeClick(levels->child(l)->child(g));
                    const CVBPropsRef node = explorer->VBPropsCurrentViewInFocus();
                    const qsizetype items = node && node->CollRelatedVBProps()
                                                ? node->CollRelatedVBProps()->Count()
                                                : 0;
                    if (items > largest) {
                        largest = items;
                        folder = f;
                        path = {l, g};
                    }
                }
        }
        items = largest;
    }

    // Brings the largest group back into focus, as the user left it before the command.
    bool Focus() const
    {
        FVBExplorVBProps *explorer = window ? window->Explorer() : nullptr;
        QTreeWidgetItem *root = explorer ? explorer->TreeViewMain()->Node(1) : nullptr;
        if (!root || items == 0)
            return false;
        explorer->TreeViewMain_NodeClick(root->child(folder));
        QTreeWidgetItem *levels = explorer->TreeViewCurrentView()->Node(1);
        explorer->TreeViewCurrentView_NodeClick(levels->child(path.first)->child(path.second));
        return true;
    }

    QTemporaryDir dir;
    VBAppInfo app;
    std::unique_ptr<FVBMDIOLBill> window;
    int folder = 0;
    std::pair<int, int> path;
    qsizetype items = 0;
};

std::unique_ptr<Program> &TheProgram()
{
    static std::unique_ptr<Program> program;
    if (!program)
        program = std::make_unique<Program>();
    return program;
}

// From the main window's preview command to the preview's first page painted on screen.
void BM_PreviewFromMainWindow(benchmark::State &state)
{
    Program &program = *TheProgram();
    if (!program.Focus()) {
        state.SkipWithError("the demo store did not load");
        return;
    }
    QAction *command = program.window->findChild<QAction *>(QStringLiteral("PrintReport"));
    FVBPrintPreview *preview = nullptr;
    // The first command also makes the preview window: the user's first wait.
    QElapsedTimer first;
    double firstMs = -1;
    for (auto _ : state) {
        first.start();
        command->trigger();
        preview = program.window->findChild<FVBPrintPreview *>();
        if (!preview) {
            state.SkipWithError("no preview");
            return;
        }
        QWidget *page = preview->VSPrinterMain()->widget();
        page->repaint();
        QApplication::processEvents();
        if (firstMs < 0)
            firstMs = double(first.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        preview->OnUserSelect(QStringLiteral("Close"));
        program.Focus();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = firstMs;
    state.counters["items"] = double(program.items);
    state.counters["pages"] = double(preview ? preview->VSPrinterMain()->Engine().PageCount() : 0);
}
BENCHMARK(BM_PreviewFromMainWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

// The program on a generated calendar store with one client folder, loaded for its months: the
// report of the root Summary's Contact level, a group of groups (one group per contact, each
// with its items), from the main window's preview command. first_per_cent_ms is the wait until
// the status bar first shows the report's per cent, where Stop can be heard (a report is told
// as long after 300 ms); stop_ms the wait from a Stop clicked at that moment to the command's
// end.
struct GroupsProgram
{
    GroupsProgram()
    {
        PinUSRegional();
        InitVersionInfo();
        const QString store = GeneratedStore(dir, "PREVIEW_BENCH_STORE",
                                             "PREVIEW_BENCH_STORE_ENTRIES", QStringLiteral("60000"),
                                             {QStringLiteral("--stores"), QStringLiteral("1"),
                                              QStringLiteral("--clients"), QStringLiteral("1")});
        if (store.isEmpty())
            return;
        qputenv("QUORVEL_STORE", store.toUtf8());
        InstallDataSources();
        // Clicks reach the program while it works, as the program's own start lets them.
        VBDoEvents::SetHook([] { QCoreApplication::processEvents(); });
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
        button = qobject_cast<QAbstractButton *>(
            reload->widgetForAction(window->findChild<QAction *>(QStringLiteral("RefreshData"))));
        if (button)
            button->click();
    }

    // The root Summary's Contact level in focus, as the user leaves it before the command.
    CVBPropsRef Focus() const
    {
        FVBExplorVBProps *explorer = window ? window->Explorer() : nullptr;
        QTreeWidgetItem *root = explorer ? explorer->TreeViewMain()->Node(1) : nullptr;
        for (int i = 0; root && i < root->childCount(); ++i) {
            if (root->child(i)->text(0) != QStringLiteral("Summary"))
                continue;
            explorer->TreeViewMain_NodeClick(root->child(i));
            QTreeWidgetItem *levels = explorer->TreeViewCurrentView()->Node(1);
            for (int l = 0; levels && l < levels->childCount(); ++l)
                if (levels->child(l)->text(0).startsWith(QStringLiteral("Contact"))) {
                    explorer->TreeViewCurrentView_NodeClick(levels->child(l));
                    return explorer->VBPropsCurrentViewInFocus();
                }
        }
        return nullptr;
    }

    QTemporaryDir dir;
    VBAppInfo app;
    std::unique_ptr<FVBMDIOLBill> window;
    QAbstractButton *button = nullptr;
};

void BM_ReportOfGroupsFromMainWindow(benchmark::State &state)
{
    TheProgram().reset();
    GroupsProgram program;
    const CVBPropsRef level = program.Focus();
    if (!level || !program.button) {
        state.SkipWithError("the store did not load");
        return;
    }
    const bool isStopped = state.range(0) != 0;
    // Without the itemised tables the report holds the summary tables alone, and is made.
    auto *definition = dynamic_cast<CVBPrintReportService *>(program.window->VBPrintReport().get());
    if (!definition) {
        state.SkipWithError("no report definition");
        return;
    }
    definition->VBPrintReport()->SetIsTableDetailPrinted(state.range(1) != 0);
    QAction *command = program.window->findChild<QAction *>(QStringLiteral("PrintReport"));
    double firstMs = -1;
    double stopMs = -1;
    QElapsedTimer clock;
    QElapsedTimer sinceStop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (firstMs >= 0 || program.window->StatusPanelText(QStringLiteral("PerCent")).isEmpty())
            return;
        firstMs = double(clock.nsecsElapsed()) / 1e6;
        if (isStopped) {
            sinceStop.start();
            program.button->click();
        }
    });
    for (auto _ : state) {
        firstMs = -1;
        watch.start(1);
        clock.start();
        command->trigger();
        if (sinceStop.isValid())
            stopMs = double(sinceStop.nsecsElapsed()) / 1e6;
        watch.stop();
    }
    auto *preview = program.window->findChild<FVBPrintPreview *>();
    state.counters["groups"] = double(level->CollRelatedVBProps()->Count());
    qsizetype rows = 0;
    for (const CVBPropsRef &group : level->Children())
        rows += group->CollRelatedVBPropsCount();
    state.counters["itemised_rows"] = double(rows);
    state.counters["first_per_cent_ms"] = firstMs;
    state.counters["stop_ms"] = stopMs;
    state.counters["pages"] = double(preview ? preview->VSPrinterMain()->Engine().PageCount() : 0);
    state.counters["peak_MB"] = PeakMegabytes();
    VBDoEvents::SetHook(nullptr);
}
BENCHMARK(BM_ReportOfGroupsFromMainWindow)
    ->ArgNames({"stopped", "itemised"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CVBPrintReportService::Install();
    CVBPrintPreviewService::Install();
    CVBPrintOptionsService::Install();
    CVBQuorvelDataExportService::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets and the data they show go while the application is still there.
    TheProgram().reset();
    Groups().clear();
    return 0;
}
