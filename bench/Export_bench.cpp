// The billing export of a big group: 100,000 bill items of one client, loaded through the
// scripted data source and grouped by contact, written in each export format (1 spreadsheet
// text, 2 print-format text, 3 QuickBooks IIF, 4 XML invoice) to a file. The load and the
// grouping happen once, outside the timing.
//
// EXPORT_BENCH_ITEMS=n uses n bill items instead.

#include "BenchmarkMain.h"
#include "CVBPrintReport.h"
#include "CVBQuorvelDataExport.h"
#include "ClientGroup.h"
#include "VBDate.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

const int kItems = qEnvironmentVariableIsSet("EXPORT_BENCH_ITEMS")
                       ? qEnvironmentVariableIntValue("EXPORT_BENCH_ITEMS")
                       : 100000;
ClientGroup &Shared()
{
    static ClientGroup bench(kItems);
    return bench;
}

void BM_ExportGroup(benchmark::State &state)
{
    ClientGroup &bench = Shared();
    if (!bench.group) {
        state.SkipWithError("the load or the grouping failed");
        return;
    }
    const qint32 format = qint32(state.range(0));
    const QString file = bench.dir.filePath(QStringLiteral("export%1.out").arg(format));
    auto report = std::make_shared<CVBPrintReport>();
    bool isWritten = true;
    for (auto _ : state) {
        CVBQuorvelDataExport exporter;
        isWritten = exporter.Export(bench.group, file, format == 4, report, format,
                                    QStringLiteral("John Smith\r\n"), VBDate::FromParts(2024, 4, 1),
                                    QStringLiteral("Mar 1, 2024 - Mar 31, 2024"),
                                    bench.load->VBPropsFormatColl, bench.listener) &&
                    isWritten;
    }
    if (!isWritten)
        state.SkipWithError("the export failed");
    state.counters["items"] = double(bench.group->CollRelatedVBProps()->Count());
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1024 * 1024);
}
BENCHMARK(BM_ExportGroup)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
