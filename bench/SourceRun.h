#pragma once

// A data source's whole load measured in a process of its own, beside a plain parse of the same
// files by an established parser, measured the same way: the pieces the benchmarks of the
// file-based sources share.

#include "BVBDataSources.h"
#include "CVBObj.h"
#include "CVBProps.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "SourceLoad.h"
#include "TestData.h"
#include "TreeDump.h"
#include "VBDate.h"
#include "VBNodeKeys.h"
#include "VBRegional.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace SourceRun {

inline long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The processor's seconds and the wall's since it was made. The machine is shared: the
// processor's time of the run is the steadier figure, and the one compared.
class Stopwatch
{
public:
    Stopwatch()
        : m_cpu(CpuSeconds())
    {
        m_wall.start();
    }
    double Cpu() const { return CpuSeconds() - m_cpu; }
    double Wall() const { return double(m_wall.nsecsElapsed()) / 1e9; }

private:
    static double CpuSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
    QElapsedTimer m_wall;
    double m_cpu;
};

// Prints a measuring run's figures as the line its parent reads: the processor's seconds, the
// peak, the wall's seconds, then the rest.
inline int Report(const Stopwatch &watch, std::initializer_list<double> more = {})
{
    std::vector<double> figures{watch.Cpu(), double(PeakKilobytes()), watch.Wall()};
    figures.insert(figures.end(), more.begin(), more.end());
    PrintFigures(figures);
    return 0;
}

// The engine's whole load, from LoadMain to the finished tree, of one data source. Prints as
// Report does, then the reader's processor seconds, bill items, contacts, errors and whether it
// loaded. With
// dumpEnv set in the environment, writes the tree there (see TreeDump.h) after the figures are
// taken. The process ends here: the tree is not taken apart.
[[noreturn]] inline void MeasureLoad(qint32 nDataSrc, const QString &sFile, const QDate &from,
                                     const QDate &to, const char *dumpEnv)
{
    VBRegional::SetCurrent(QLocale(QLocale::English, QLocale::UnitedStates));
    InstallDataSources();
    QTemporaryDir dir;
    auto engine = std::make_shared<CVBQuorvelData>();
    auto listener = std::make_shared<CVBObj>();
    std::optional<Stopwatch> watch;
    // The engine's first step after the reader marks the reader's end.
    struct Heard : CVBObjEvents
    {
        std::optional<Stopwatch> *watch = nullptr;
        long errors = 0;
        double reader = 0;
        void OnErr(const VBErr *, const VBObject *, const QString &text) override
        {
            if (++errors <= 5)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        }
        void OnStatusChange(const QString &sStatus) override
        {
            if (sStatus == QStringLiteral("Grouping Entries") && reader == 0)
                reader = (*watch)->Cpu();
        }
    } heard;
    heard.watch = &watch;
    listener->Subscribe(&heard);
    engine->SetVBObjEventListener(listener);
    const auto load = MakeSourceLoad(*engine, listener, dir, nDataSrc, sFile,
                                     VBDate::FromDate(from), VBDate::FromDate(to));
    watch.emplace();
    const bool isLoaded = engine->LoadMain(*load);
    const Stopwatch done = *watch;
    const LoadedCounts counts = CountLoaded(*load->State().VBPropsRoot);
    Report(done, {heard.reader, double(counts.billItems), double(counts.contacts),
                  double(heard.errors), isLoaded ? 1.0 : 0.0});
    if (const QString path = qEnvironmentVariable(dumpEnv); !path.isEmpty()) {
        TreeDump dump(path, dir.path());
        dump.WriteLoadLists(*load);
        dump.Write(load->State().VBPropsRoot);
    }
    listener->Unsubscribe(&heard);
    // Nothing runs the folder's destructor: the process ends here.
    dir.remove();
    std::_Exit(0);
}

// Runs this program with the arguments and gives the numbers its run printed.
inline QList<double> RunChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(arguments.join(u' ')),
                     child.readAllStandardError().constData());
        return {};
    }
    std::fputs(child.readAllStandardError().constData(), stderr);
    QList<double> numbers;
    for (const QByteArray &word : child.readAllStandardOutput().simplified().split(' '))
        numbers << word.toDouble();
    return numbers;
}

// The fastest of `repeat` runs, with the largest peak of them.
inline QList<double> Best(const QStringList &arguments, int repeat)
{
    QList<double> best;
    for (int i = 0; i < repeat; ++i) {
        const QList<double> run = RunChild(arguments);
        if (run.size() < 2)
            return {};
        const double peak = best.isEmpty() ? run[1] : std::max(best[1], run[1]);
        if (best.isEmpty() || run[0] < best[0])
            best = run;
        best[1] = peak;
    }
    return best;
}

// Takes the options "--repeat N" and "--entries N" from the front of args; false at another.
inline bool TakeOptions(QStringList &args, int *repeat, QString *entries)
{
    while (args.size() >= 2 && args[0].startsWith(QStringLiteral("--"))) {
        if (args[0] == QStringLiteral("--repeat"))
            *repeat = std::max(1, args[1].toInt());
        else if (args[0] == QStringLiteral("--entries"))
            *entries = args[1];
        else
            return false;
        args = args.mid(2);
    }
    return true;
}

// Runs a generator script of the source tree with its arguments.
inline bool Generate(const QString &script, const QStringList &arguments)
{
    std::printf("generating: %s %s\n", qPrintable(script), qPrintable(arguments.join(u' ')));
    std::fflush(stdout);
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    gen.start(QStringLiteral("python3"),
              QStringList{CheckoutDir() + QStringLiteral("/scripts/") + script} + arguments);
    return gen.waitForFinished(-1) && gen.exitCode() == 0;
}

// Prints the plain parse and the load, each the fastest of its runs, and their ratio. False when
// a run failed or the load did not load cleanly.
inline bool PrintAgainstParse(const char *parser, const QList<double> &parse,
                              const QList<double> &load)
{
    if (parse.size() < 3 || load.size() < 8)
        return false;
    std::printf("  %-22s %9.3f s CPU (%.3f s wall)  %8.1f MB peak\n", parser, parse[0], parse[2],
                parse[1] / 1024.0);
    std::printf("  whole load             %9.3f s CPU (%.3f s wall)  %8.1f MB peak   ratio %.2f\n",
                load[0], load[2], load[1] / 1024.0, load[0] / parse[0]);
    std::printf("    reader passes        %9.3f s CPU\n", load[3]);
    std::printf("  %.0f bill items, %.0f contacts, %.0f errors%s\n", load[4], load[5], load[6],
                load[7] == 1.0 ? "" : ", the load FAILED");
    std::printf("ratio: whole load / plain parse in processor time; the fastest run counts, memory "
                "is the largest peak resident size of the runs\n");
    std::fflush(stdout);
    return load[7] == 1.0 && load[6] == 0;
}

} // namespace SourceRun
