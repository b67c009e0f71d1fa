// The print preview of a big group: 1,000 and 10,000 bill items of one client, loaded through
// the scripted data source and grouped by contact, rendered as a report (cover, contact and date
// block, summary and itemised tables) into the preview's engine with its first page painted.
// The load and the grouping happen once per size, outside the timing.

#include "CVBPrintReport.h"
#include "ClientGroup.h"
#include "FVBPrintPreview.h"
#include "VBDate.h"
#include "VBPrintView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <map>

namespace {

ClientGroup &Shared(int items)
{
    static std::map<int, std::unique_ptr<ClientGroup>> groups;
    std::unique_ptr<ClientGroup> &group = groups[items];
    if (!group)
        group = std::make_unique<ClientGroup>(items);
    return *group;
}

void BM_PreviewGroup(benchmark::State &state)
{
    ClientGroup &bench = Shared(int(state.range(0)));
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
