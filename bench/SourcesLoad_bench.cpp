// The whole load of generated calendar stores through the calendar program's reader and the
// billing engine, side by side with libical parsing the same .ics files and nothing else.
//
//     build/bench/sources_bench              generates 10,000- and 100,000-entry stores
//     build/bench/sources_bench STORE...     loads stores that exist (see scripts/gen-store)
//     options: --repeat N (loads per store, the fastest counts; default 1; libical alone
//              always runs at least three times)
//              --from DATE, --to DATE (yyyy-MM-dd: the load window; default September to
//              December 2026, the generator's months)
//              --items FILE (writes one line per loaded bill item to FILE, or FILE.STORE for
//              several stores: folder path, start, end, hours, subject, tab-separated, times
//              in local time as yyyy-MM-dd HH:mm, so that a load can be checked against an
//              independent reading of the store)
//     SOURCES_BENCH_DUMP=file writes each loaded tree as text to file.STORE (see TreeDump.h)
//
// Every run is a process of its own, so that its peak memory is its own. The load runs from the
// engine's LoadMain to the finished tree (reader, relations, sub-folder summaries, amounts), for
// the store's whole date range; the libical run reads and parses every .ics file of the store.

#include "BVBDataSources.h"
#include "CVBObj.h"
#include "CVBProps.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "SourceLoad.h"
#include "TestData.h"
#include "TreeDump.h"
#include "VBDate.h"
#include "VBRegional.h"

#include <QDate>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kEntries[] = {10000, 100000};

// Resident memory now, in kilobytes.
long ResidentKilobytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The processor seconds of this process so far: the machine is shared, and the wall's seconds
// also count the time other processes take.
double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QStringList IcsFiles(const QString &store)
{
    QStringList files;
    QDirIterator it(store, {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// One run: reads and parses every .ics file of the store with libical alone.
int MeasureLibical(const QString &store)
{
    const QStringList files = IcsFiles(store);
    QElapsedTimer timer;
    timer.start();
    const double processor = ProcessorSeconds();
    long components = 0;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray data = file.readAll();
        icalcomponent *calendar = icalparser_parse_string(data.constData());
        if (calendar) {
            components += icalcomponent_count_components(calendar, ICAL_ANY_COMPONENT);
            icalcomponent_free(calendar);
        }
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    PrintFigures({seconds, double(PeakKilobytes()), double(components), double(files.size()),
                  ProcessorSeconds() - processor});
    return 0;
}

// The options of a load, passed on to the run that measures it.
struct LoadOptions
{
    QDate from{2026, 9, 1};
    QDate to{2026, 12, 31};
    QString items;
};

QString LocalTime(const VBVariant &v)
{
    return v.IsDate() ? v.ToDate().ToDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                      : QString();
}

// Writes the bill items of a loaded tree, each once, in walk order.
bool WriteItems(const QString &path, const CVBProps &root)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    VisitLoaded(root, [&](const CVBProps &bag) {
        if (bag.TypeNameObjRuntime() != VBNodeKey::BillItem)
            return;
        const auto text = [&](const QString &key) {
            return bag.VBPropValue(VBVariant(key));
        };
        out << text(VBNodeKey::Folder).ToString() << '\t' << LocalTime(text(VBNodeKey::DateStart))
            << '\t' << LocalTime(text(VBNodeKey::DateComp)) << '\t'
            << text(VBNodeKey::Hours).ToString() << '\t' << text(VBNodeKey::Subject).ToString()
            << '\n';
    });
    return true;
}

// One run: the whole load of the store through the reader and the engine.
int MeasureLoad(const QString &store, const LoadOptions &options)
{
    VBRegional::SetCurrent(QLocale(QLocale::English, QLocale::UnitedStates));
    qputenv("QUORVEL_STORE", store.toUtf8());
    InstallDataSources();
    QTemporaryDir dir;
    auto engine = std::make_shared<CVBQuorvelData>();
    auto listener = std::make_shared<CVBObj>();
    // The engine's status texts mark its steps after the reader's passes.
    QElapsedTimer timer;
    struct Heard : CVBObjEvents
    {
        QElapsedTimer *timer = nullptr;
        int count = 0;
        qint64 reader = 0, relating = 0, summaries = 0;
        double readerProcessor = 0, relatingProcessor = 0, summariesProcessor = 0;
        long readerKilobytes = 0;
        void OnErr(const VBErr *, const VBObject *, const QString &) override { ++count; }
        void OnStatusChange(const QString &sStatus) override
        {
            if (sStatus == QStringLiteral("Grouping Entries")) {
                reader = timer->nsecsElapsed();
                readerProcessor = ProcessorSeconds();
                readerKilobytes = ResidentKilobytes();
            } else if (sStatus == QStringLiteral("Loading Subfolder Summary Entries...")) {
                relating = timer->nsecsElapsed();
                relatingProcessor = ProcessorSeconds();
            } else if (sStatus == QStringLiteral("Loading Billing Fields...")) {
                summaries = timer->nsecsElapsed();
                summariesProcessor = ProcessorSeconds();
            }
        }
    } errors;
    errors.timer = &timer;
    listener->Subscribe(&errors);
    engine->SetVBObjEventListener(listener);
    const auto load = MakeSourceLoad(*engine, listener, dir, 1, QString(),
                                     VBDate::FromDate(options.from), VBDate::FromDate(options.to));

    timer.start();
    const double processorStart = ProcessorSeconds();
    const bool isLoaded = engine->LoadMain(*load);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double processorEnd = ProcessorSeconds();

    const auto [billItems, contacts] = CountLoaded(*load->State().VBPropsRoot);
    const long peak = PeakKilobytes();
    // Written after the figures are taken, so that it changes none of them.
    if (const QString path = qEnvironmentVariable("SOURCES_BENCH_DUMP"); !path.isEmpty()) {
        TreeDump dump(path + QLatin1Char('.') + QFileInfo(store).fileName(), dir.path());
        dump.WriteLoadLists(*load);
        dump.Write(load->State().VBPropsRoot);
    }
    if (!options.items.isEmpty() && !WriteItems(options.items, *load->State().VBPropsRoot)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(options.items));
        dir.remove();
        std::_Exit(1);
    }
    PrintFigures({seconds, double(peak), double(billItems), double(contacts), isLoaded ? 1.0 : 0.0,
                  double(errors.count), double(errors.reader) / 1e9,
                  double(errors.relating - errors.reader) / 1e9,
                  double(errors.summaries - errors.relating) / 1e9, double(errors.readerKilobytes),
                  processorEnd - processorStart, errors.readerProcessor - processorStart,
                  errors.relatingProcessor - errors.readerProcessor,
                  errors.summariesProcessor - errors.relatingProcessor});
    listener->Unsubscribe(&errors);
    // The tree is not taken apart: the process ends here, and leaves no folder behind.
    dir.remove();
    std::_Exit(0);
}

// Runs this program in one measuring mode and gives the numbers it printed.
QList<double> RunChild(const QString &mode, const QString &store, const QStringList &options)
{
    QProcess child;
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                QStringList{mode, store} + options);
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(mode), qPrintable(store),
                     child.readAllStandardError().constData());
        return {};
    }
    QList<double> numbers;
    for (const QByteArray &word : child.readAllStandardOutput().simplified().split(' '))
        numbers << word.toDouble();
    return numbers;
}

// The fastest of the runs, with the largest peak memory.
QList<double> Best(const QString &mode, const QString &store, int repeat,
                   const QStringList &options = {})
{
    QList<double> best;
    for (int i = 0; i < repeat; ++i) {
        const QList<double> run = RunChild(mode, store, options);
        if (run.size() < 2)
            return {};
        if (best.isEmpty() || run[0] < best[0]) {
            const double peak = best.isEmpty() ? run[1] : std::max(best[1], run[1]);
            best = run;
            best[1] = peak;
        } else {
            best[1] = std::max(best[1], run[1]);
        }
    }
    return best;
}

bool Generate(const QString &store, int entries)
{
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gen.start(QStringLiteral("python3"),
              {CheckoutDir() + QStringLiteral("/scripts/gen-store"), QStringLiteral("--entries"),
               QString::number(entries), store});
    return gen.waitForFinished(-1) && gen.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() == 2 && args[0] == QStringLiteral("--measure-libical"))
        return MeasureLibical(args[1]);

    // Options before the stores, in any order.
    int repeat = 1;
    LoadOptions options;
    QStringList passed; // what the measuring run needs to know
    const QString mode = args.value(0);
    const QString measured = args.value(1);
    if (mode == QStringLiteral("--measure-load"))
        args = args.mid(2);
    while (args.size() >= 2 && args[0].startsWith(QStringLiteral("--"))) {
        const QString option = args[0];
        const QString value = args[1];
        if (option == QStringLiteral("--repeat")) {
            repeat = std::max(1, value.toInt());
        } else if (option == QStringLiteral("--from") || option == QStringLiteral("--to")) {
            const QDate date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
            if (!date.isValid()) {
                std::fprintf(stderr, "%s takes a date as yyyy-MM-dd\n", qPrintable(option));
                return 2;
            }
            (option == QStringLiteral("--from") ? options.from : options.to) = date;
            passed << option << value;
        } else if (option == QStringLiteral("--items")) {
            options.items = value;
        } else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(option));
            return 2;
        }
        args = args.mid(2);
    }
    if (mode == QStringLiteral("--measure-load"))
        return MeasureLoad(measured, options);
    QTemporaryDir temp;
    QStringList stores = args;
    if (stores.isEmpty()) {
        for (int entries : kEntries) {
            const QString store = temp.filePath(QStringLiteral("store-%1").arg(entries));
            std::printf("generating %d entries in %s\n", entries, qPrintable(store));
            std::fflush(stdout);
            if (!Generate(store, entries))
                return 1;
            stores << store;
        }
    }

    for (const QString &store : stores) {
        // Parsing alone is quick and noisy: it always gets at least three runs.
        const QList<double> ical =
            Best(QStringLiteral("--measure-libical"), store, std::max(3, repeat));
        QStringList loadOptions = passed;
        if (!options.items.isEmpty())
            loadOptions << QStringLiteral("--items")
                        << (stores.size() > 1
                                ? options.items + QLatin1Char('.') + QFileInfo(store).fileName()
                                : options.items);
        const QList<double> run =
            Best(QStringLiteral("--measure-load"), store, repeat, loadOptions);
        if (ical.size() < 5 || run.size() < 14)
            return 1;
        const double amounts = run[0] - run[6] - run[7] - run[8];
        std::printf("\n%s: %.0f .ics files, %.0f bill items, %.0f contacts, %.0f errors%s\n",
                    qPrintable(QFileInfo(store).fileName()), ical[3], run[2], run[3], run[5],
                    run[4] == 1.0 ? "" : ", the load FAILED");
        std::printf("  libical alone   %9.3f s  %8.1f MB peak\n", ical[0], ical[1] / 1024.0);
        std::printf("  whole load      %9.3f s  %8.1f MB peak   ratio %.2f\n", run[0],
                    run[1] / 1024.0, run[0] / ical[0]);
        std::printf("    reader passes %9.3f s  %8.1f MB at their end\n", run[6], run[9] / 1024.0);
        std::printf("    relating      %9.3f s\n", run[7]);
        std::printf("    summaries     %9.3f s\n", run[8]);
        std::printf("    amounts       %9.3f s\n", amounts);
        std::printf("  processor seconds of the same runs: libical alone %.3f, whole load %.3f "
                    "(ratio %.2f);\n    reader passes %.3f, relating %.3f, summaries %.3f, "
                    "amounts %.3f\n",
                    ical[4], run[10], run[10] / ical[4], run[11], run[12], run[13],
                    run[10] - run[11] - run[12] - run[13]);
        std::fflush(stdout);
    }
    std::printf("\nratio: whole load / libical alone; the fastest run counts (by the wall's "
                "seconds), memory is the largest peak resident size of the runs\n");
    return 0;
}
