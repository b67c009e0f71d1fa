// The whole load of a generated contact database (data source 3) through its reader and the
// billing engine, to set beside the calendar store's load of the same size (sources_bench).
//
//     build/bench/act_bench                 generates 100,000 activities and 2,000 contacts
//     build/bench/act_bench DATABASE.dbf    loads a database that exists (see scripts/gen-act)
//     options: --repeat N (loads, the fastest counts; default 1)
//
// The generator needs Debian's python3-dbf under /usr/bin/python3. The load window is the
// generator's year, 2026; the load runs from the engine's LoadMain to the finished tree.

#include "BVBDataSources.h"
#include "CVBObj.h"
#include "CVBProps.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "SourceLoad.h"
#include "VBDate.h"
#include "VBNodeKeys.h"
#include "VBRegional.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Figures
{
    bool isLoaded = false;
    double seconds = 0, reader = 0;
    long billItems = 0, contacts = 0, errors = 0;
};

Figures Load(const QString &database)
{
    VBRegional::SetCurrent(QLocale(QLocale::English, QLocale::UnitedStates));
    InstallDataSources();
    QTemporaryDir dir;
    auto engine = std::make_shared<CVBQuorvelData>();
    auto listener = std::make_shared<CVBObj>();
    QElapsedTimer timer;
    // The engine's first step after the reader marks the reader's end.
    struct Heard : CVBObjEvents
    {
        QElapsedTimer *timer = nullptr;
        long errors = 0;
        qint64 reader = 0;
        void OnErr(const VBErr *, const VBObject *, const QString &) override { ++errors; }
        void OnStatusChange(const QString &sStatus) override
        {
            if (sStatus == QStringLiteral("Grouping Entries") && reader == 0)
                reader = timer->nsecsElapsed();
        }
    } heard;
    heard.timer = &timer;
    listener->Subscribe(&heard);
    engine->SetVBObjEventListener(listener);
    const auto load =
        MakeSourceLoad(*engine, listener, dir, 3, database, VBDate::FromParts(2026, 1, 1),
                       VBDate::FromParts(2026, 12, 31));

    Figures f;
    timer.start();
    f.isLoaded = engine->LoadMain(*load);
    f.seconds = double(timer.nsecsElapsed()) / 1e9;
    f.reader = double(heard.reader) / 1e9;
    f.errors = heard.errors;
    const LoadedCounts counts = CountLoaded(*load->State().VBPropsRoot);
    f.billItems = counts.billItems;
    f.contacts = counts.contacts;
    listener->Unsubscribe(&heard);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    int repeat = 1;
    if (args.size() >= 2 && args[0] == QStringLiteral("--repeat")) {
        repeat = qMax(1, args[1].toInt());
        args = args.mid(2);
    }
    QTemporaryDir generated;
    QString database = args.value(0);
    if (database.isEmpty()) {
        std::printf("generating 100,000 activities and 2,000 contacts...\n");
        std::fflush(stdout);
        const int rc = QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                         {QStringLiteral(QUORVEL_SOURCE_DIR "/scripts/gen-act"),
                                          QStringLiteral("--activities"), QStringLiteral("100000"),
                                          QStringLiteral("--contacts"), QStringLiteral("2000"),
                                          generated.path()});
        if (rc != 0) {
            std::fprintf(stderr, "scripts/gen-act failed (python3-dbf installed?)\n");
            return 1;
        }
        database = generated.filePath(QStringLiteral("bench.dbf"));
    }
    Figures best;
    for (int i = 0; i < repeat; ++i) {
        const Figures f = Load(database);
        if (i == 0 || f.seconds < best.seconds)
            best = f;
    }
    std::printf("%s: %s in %.3f s (reader %.3f s), %ld bill items, %ld contacts, %ld errors, "
                "peak %.1f MB\n",
                qPrintable(database), best.isLoaded ? "loaded" : "NOT loaded", best.seconds,
                best.reader, best.billItems, best.contacts, best.errors,
                double(PeakKilobytes()) / 1024.0);
    return best.isLoaded && best.errors == 0 ? 0 : 1;
}
