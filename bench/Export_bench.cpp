// The billing export of a big group: 100,000 bill items of one client, loaded through the
// scripted data source and grouped by contact, written in each export format (1 spreadsheet
// text, 2 print-format text, 3 QuickBooks IIF, 4 XML invoice) to a file. The load and the
// grouping happen once, outside the timing.

#include "CVBPrintReport.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelDataExport.h"
#include "CVBQuorvelLoadData.h"
#include "ScriptedDataSrc.h"
#include "TestSupport.h"
#include "VBDate.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 100000;
const char *const kWork[] = {"Consulting", "Design & build", "Travel <abroad>", "Review"};

struct Bench
{
    Bench()
    {
        PinUSRegional();
        ScriptedFolder folder{"Clients", {}, {}, {}};
        for (int i = 0; i < kItems; ++i) {
            ScriptedEntry e;
            e.subject = QStringLiteral("%1 %2").arg(QString::fromLatin1(kWork[i % 4])).arg(i);
            e.date = VBVariant(VBDate::FromParts(2024, 3, 1 + i % 28, 8 + i % 9));
            e.categories = QStringLiteral("Work");
            e.contacts = QStringLiteral("John Smith");
            e.hours = VBVariant(float(1 + i % 5) / 2);
            e.notes = QStringLiteral("first line\r\nsecond line");
            folder.entries.push_back(e);
        }
        ScriptedContact john;
        john.fullName = QStringLiteral("John Smith");
        john.company = QStringLiteral("Acme & Sons");
        john.street = QStringLiteral("1 Main St");
        john.city = QStringLiteral("Springfield");
        john.billInfo = QStringLiteral("rate 100 h");
        folder.contacts = {john};
        const std::vector<ScriptedFolder> calendar{folder};
        CVBQuorvelData::SetDataSrcFactory([calendar](qint32) {
            auto source = std::make_shared<ScriptedDataSrc>();
            source->folders = calendar;
            return source;
        });
        load = engine->CreateVBQuorvelLoadData(2, dir.filePath("Quorvel.ini"),
                                               dir.filePath("Cover.rtf"), listener, true);
        CVBProps &settings = *load->VBQuorvelDataVBProps;
        settings.SetVBPropValue(VBVariant(QStringLiteral("OLDataSrc")), VBVariant(qint32(1)));
        settings.SetVBPropValue(VBVariant(QStringLiteral("OLBillAccountTaxPerCentFees")),
                                VBVariant(7.0f));
        engine->DateRangeSet(load->VBQuorvelDataVBProps, VBVariant(VBDate::FromParts(2024, 3, 1)),
                             VBVariant(VBDate::FromParts(2024, 3, 31)));
        load->SetIsLoadRecursive(true);
        if (!engine->LoadMain(*load))
            return;

        for (const CVBPropsRef &node : load->VBPropsRoot->Children())
            if (node->Caption() == QLatin1String("Clients"))
                folder_ = node;
        if (!folder_)
            return;
        const CVBPropsRef grouped = folder_->VBPropInfos()->LoadChildrenGroups(
            folder_, "All", "By ", true, "(none)", false, true, nullptr, load->VBStringTemp());
        for (const CVBPropsRef &level : grouped ? grouped->Children() : std::vector<CVBPropsRef>())
            if (level->Caption() == QLatin1String("Contact"))
                for (const CVBPropsRef &g : level->Children())
                    if (g->Caption() == QLatin1String("John Smith"))
                        group = g;
    }
    ~Bench() { CVBQuorvelData::SetDataSrcFactory(nullptr); }

    QTemporaryDir dir;
    std::shared_ptr<CVBQuorvelData> engine = std::make_shared<CVBQuorvelData>();
    CVBObjRef listener = std::make_shared<CVBObj>();
    std::shared_ptr<CVBQuorvelLoadData> load;
    CVBPropsRef folder_, group;
};

Bench &Shared()
{
    static Bench bench;
    return bench;
}

void BM_ExportGroup(benchmark::State &state)
{
    Bench &bench = Shared();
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

BENCHMARK_MAIN();
