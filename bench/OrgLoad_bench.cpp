// The Organizer reader's whole load of a generated file, against a plain parse of the same file
// by QJsonDocument (the file is JSON; see data/organizer/README.md), and its memory for a big
// file against the file's size.
//
//     build/bench/org_bench                    generates 100,000 entries (scripts/gen-org)
//     build/bench/org_bench FILE.or6           the same for a file that exists
//     options: --entries N (entries generated; default 100000), --repeat N (runs of each, the
//              fastest counts; default 1; the plain parse always runs at least three times)
//     ORG_BENCH_DUMP=FILE writes the loaded tree as text to FILE (see TreeDump.h)
//
// The load runs from the engine's LoadMain to the finished tree for the generator's months,
// September to December 2026; the plain parse reads the file into a QJsonDocument and takes
// every value of every record.
//
//     build/bench/org_bench --records N [FILE] the memory: N records of another layout, about
//                                              117 bytes each (2,100,000 by default, 245 MB)
//
// Each measurement runs in a process of its own, since the peak is the process's:
//   open  the file opened through the API and every record of every section walked, as a load
//         lists and reads them, with no engine;
//   load  the engine's whole load of the file for one month (September 2026), from LoadMain to
//         the finished tree.
// Printed per step: the seconds, the peak resident memory (VmHWM) and its ratio to the file.

#include "BVBDataSources.h"
#include "CVBObj.h"
#include "CVBProps.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "GeneratedStore.h"
#include "SourceLoad.h"
#include "SourceRun.h"
#include "VBDate.h"
#include "VBNodeKeys.h"
#include "VBOrgApi.h"
#include "VBRegional.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Appointments, to-dos and addresses spread over 2020 to 2029, about 145 bytes a record in the
// layout of the demo file (one blank per level).
bool Generate(const QString &path, qint64 records)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const char *heads[] = {
        "  {\n   \"name\": \"Calendar\",\n   \"class\": 256,\n   \"fields\": [{\"number\": 2, "
        "\"type\": \"text\"}, {\"number\": 6, \"type\": \"date\"}, {\"number\": 7, \"type\": "
        "\"date\"}, {\"number\": 8, \"type\": \"text\"}, {\"number\": 12, \"type\": "
        "\"text\"}],\n   \"records\": [\n",
        "  {\n   \"name\": \"To Do\",\n   \"class\": 768,\n   \"fields\": [{\"number\": 2, "
        "\"type\": \"text\"}, {\"number\": 6, \"type\": \"date\"}, {\"number\": 7, \"type\": "
        "\"date\"}, {\"number\": 8, \"type\": \"text\"}, {\"number\": 15, \"type\": "
        "\"int16\"}],\n   \"records\": [\n",
        "  {\n   \"name\": \"Addresses\",\n   \"class\": 1024,\n   \"fields\": [{\"number\": 2, "
        "\"type\": \"text\"}, {\"number\": 7, \"type\": \"text\"}, {\"number\": 8, \"type\": "
        "\"text\"}, {\"number\": 20, \"type\": \"text\"}, {\"number\": 35, \"type\": "
        "\"text\"}],\n   \"records\": [\n",
    };
    // Nine in ten records are appointments, the rest to-dos and addresses.
    const qint64 counts[] = {records * 9 / 10, records / 20,
                             records - records * 9 / 10 - records / 20};
    out.write("{\n \"organizer\": 1,\n \"sections\": [\n");
    for (int s = 0; s < 3; ++s) {
        out.write(heads[s]);
        QByteArray chunk;
        for (qint64 i = 0; i < counts[s]; ++i) {
            const int day = int(i % 3650);
            const QDate date = QDate(2020, 1, 1).addDays(day);
            const QByteArray d = date.toString(Qt::ISODate).toLatin1();
            const QByteArray n = QByteArray::number(i % 997);
            if (s == 0)
                chunk += "    {\"2\": \"Client " + n + "\", \"6\": \"" + d + "T09:00\", \"7\": \"" +
                         d + "T10:30\", \"8\": \"Steering meeting " + n + "\", \"12\": \"Contact " +
                         n + "\"}";
            else if (s == 1)
                chunk += "    {\"2\": \"Client " + n + "\", \"6\": \"" + d + "\", \"7\": \"" + d +
                         "\", \"8\": \"Write the report of week " + n + "\", \"15\": 1}";
            else
                chunk += "    {\"2\": \"Client " + n + "\", \"7\": \"First" + n +
                         "\", \"8\": \"Contact " + n + "\", \"20\": \"contact" + n +
                         "@client.example\", \"35\": \"80/h\"}";
            chunk += i + 1 < counts[s] ? ",\n" : "\n";
            if (chunk.size() > (1 << 20)) {
                out.write(chunk);
                chunk.clear();
            }
        }
        out.write(chunk);
        out.write(s < 2 ? "   ]\n  },\n" : "   ]\n  }\n");
    }
    out.write(" ]\n}\n");
    return out.error() == QFileDevice::NoError;
}

// Every record of every section, each field read as the reader reads it.
int Open(const QString &path)
{
    qint32 data = 0;
    const qint32 api = OrgAPIInit(0, 0, 0, &data, "", "PIM", "", 0, &data);
    QElapsedTimer timer;
    timer.start();
    const qint32 file = OrgAPIFileOpen(api, 0, path.toLocal8Bit().constData(), "", 2, 2);
    if (file == 0) {
        std::fprintf(stderr, "%s\n", qPrintable(OrgAPIGetErrorText()));
        return 1;
    }
    const double opened = double(timer.nsecsElapsed()) / 1e9;
    qint64 records = 0, bytes = 0;
    qint32 index = 1;
    for (qint32 more = 1; more == 1;) {
        OrgSectionRec record{};
        more = OrgAPISectionClass(file, &record, &index);
        const qint32 section = OrgAPISectionOpen(file, record.openName);
        for (qint32 handle = OrgAPIRecordOpen(section, -1); handle != 0;
             handle = OrgAPIRecordOpen(section, -2)) {
            ++records;
            for (qint32 field = 1; field <= 40; ++field)
                bytes += OrgAPIFieldGetSize(handle, field);
        }
        OrgAPISectionClose(section);
    }
    OrgAPIFileClose(file);
    OrgAPITerm(api);
    std::printf("open: %.2f s to open, %.2f s in all, %lld records, %lld value bytes, "
                "peak %.0f MB\n",
                opened, double(timer.nsecsElapsed()) / 1e9, records, bytes, PeakMegabytes());
    return 0;
}

int Load(const QString &path)
{
    VBRegional::SetCurrent(QLocale(QLocale::English, QLocale::UnitedStates));
    InstallDataSources();
    QTemporaryDir dir;
    auto engine = std::make_shared<CVBQuorvelData>();
    auto listener = std::make_shared<CVBObj>();
    struct Heard : CVBObjEvents
    {
        long errors = 0;
        void OnErr(const VBErr *, const VBObject *, const QString &text) override
        {
            ++errors;
            std::fprintf(stderr, "%s\n", qPrintable(text));
        }
    } heard;
    listener->Subscribe(&heard);
    engine->SetVBObjEventListener(listener);
    const auto load = MakeSourceLoad(*engine, listener, dir, 2, path, VBDate::FromParts(2026, 9, 1),
                                     VBDate::FromParts(2026, 9, 30));
    QElapsedTimer timer;
    timer.start();
    const bool isLoaded = engine->LoadMain(*load);
    std::printf("load: %s in %.2f s, %ld errors, peak %.0f MB\n",
                isLoaded ? "loaded" : "NOT loaded", double(timer.nsecsElapsed()) / 1e9,
                heard.errors, PeakMegabytes());
    listener->Unsubscribe(&heard);
    return isLoaded && heard.errors == 0 ? 0 : 1;
}

// Every value of every record of the file, by QJsonDocument.
int MeasureJson(const QString &path)
{
    const SourceRun::Stopwatch watch;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return 1;
    qint64 values = 0, characters = 0;
    for (const QJsonValue &section : document.object().value(QLatin1String("sections")).toArray()) {
        for (const QJsonValue &record :
             section.toObject().value(QLatin1String("records")).toArray()) {
            const QJsonObject fields = record.toObject();
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                const QJsonValue value = it.value();
                characters +=
                    it.key().size() + (value.isString() ? value.toString().size() : value.toInt());
                ++values;
            }
        }
    }
    return SourceRun::Report(watch, {double(values), double(characters)});
}

// The whole load for the generator's months against the plain parse, the fastest runs of each.
int AgainstJson(const QString &path, int repeat)
{
    std::printf("%s: %.1f MB\n", qPrintable(path),
                double(QFileInfo(path).size()) / (1024.0 * 1024.0));
    const QList<double> parse =
        SourceRun::Best({QStringLiteral("--measure-json"), path}, std::max(3, repeat));
    const QList<double> load = SourceRun::Best({QStringLiteral("--measure-load"), path}, repeat);
    return SourceRun::PrintAgainstParse("QJsonDocument", parse, load) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    if (args.size() == 2 && args[0] == QStringLiteral("--open"))
        return Open(args[1]);
    if (args.size() == 2 && args[0] == QStringLiteral("--load"))
        return Load(args[1]);
    if (args.size() == 2 && args[0] == QStringLiteral("--measure-json"))
        return MeasureJson(args[1]);
    if (args.size() == 2 && args[0] == QStringLiteral("--measure-load"))
        SourceRun::MeasureLoad(2, args[1], QDate(2026, 9, 1), QDate(2026, 12, 31),
                               "ORG_BENCH_DUMP");
    QTemporaryDir generated;
    if (args.value(0) != QStringLiteral("--records")) {
        int repeat = 1;
        QString entries = QStringLiteral("100000");
        if (!SourceRun::TakeOptions(args, &repeat, &entries))
            return 2;
        QString path = args.value(0);
        if (path.isEmpty()) {
            path = generated.filePath(QStringLiteral("bench.or6"));
            if (!SourceRun::Generate(QStringLiteral("gen-org"),
                                     {QStringLiteral("--entries"), entries, path}))
                return 1;
        }
        return AgainstJson(path, repeat);
    }
    const qint64 records = qMax(qint64(1), args.value(1).toLongLong());
    QString path = args.value(2);
    if (path.isEmpty()) {
        path = generated.filePath(QStringLiteral("bench.or6"));
        std::printf("generating %lld records...\n", records);
        std::fflush(stdout);
        if (!Generate(path, records)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const double megabytes = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    std::printf("%s: %.1f MB\n", qPrintable(path), megabytes);
    std::fflush(stdout);
    int rc = 0;
    for (const char *step : {"--open", "--load"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(application.applicationFilePath(), {QString::fromLatin1(step), path});
        child.waitForFinished(-1);
        rc |= child.exitCode();
    }
    return rc;
}
