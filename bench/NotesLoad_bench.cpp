// The whole load of a generated Notes data folder (data source 4) through its reader and the
// billing engine, side by side with QXmlStreamReader reading the same database files and
// nothing else.
//
//     build/bench/notes_bench                 generates 100,000 entries (scripts/gen-notes)
//     build/bench/notes_bench FOLDER          loads a data folder that exists: its databases
//                                             mail/bench.nsf and names.nsf, as gen-notes
//                                             writes them
//     options: --entries N (entries generated; default 100000), --repeat N (runs of each, the
//              fastest counts; default 1; the plain parse always runs at least three times)
//     NOTES_BENCH_DUMP=FILE writes the loaded tree as text to FILE (see TreeDump.h)
//
// Every run is a process of its own, so that its peak memory is its own. The load runs from the
// engine's LoadMain to the finished tree for the generator's months, September to December
// 2026; the plain parse reads each database file and walks every token of its XML, as a reader
// must at the least.

#include "SourceRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace {

const QStringList kDatabases = {QStringLiteral("mail/bench.nsf"), QStringLiteral("names.nsf")};

int MeasureXml(const QString &folder)
{
    const SourceRun::Stopwatch watch;
    qint64 tokens = 0, characters = 0;
    for (const QString &database : kDatabases) {
        QFile file(QDir(folder).filePath(database));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        QXmlStreamReader xml(file.readAll());
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                characters += xml.attributes().size();
                break;
            case QXmlStreamReader::Characters:
                characters += xml.text().size();
                break;
            default:
                break;
            }
            ++tokens;
        }
        if (xml.hasError())
            return 1;
    }
    return SourceRun::Report(watch, {double(tokens), double(characters)});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    if (args.size() == 2 && args[0] == QStringLiteral("--measure-xml"))
        return MeasureXml(args[1]);
    if (args.size() == 2 && args[0] == QStringLiteral("--measure-load")) {
        qputenv("QUORVEL_NOTES_DATA", args[1].toUtf8());
        SourceRun::MeasureLoad(4, kDatabases.join(u','), QDate(2026, 9, 1), QDate(2026, 12, 31),
                               "NOTES_BENCH_DUMP");
    }
    int repeat = 1;
    QString entries = QStringLiteral("100000");
    if (!SourceRun::TakeOptions(args, &repeat, &entries))
        return 2;
    QTemporaryDir generated;
    QString folder = args.value(0);
    if (folder.isEmpty()) {
        folder = generated.filePath(QStringLiteral("notes"));
        if (!SourceRun::Generate(QStringLiteral("gen-notes"),
                                 {QStringLiteral("--entries"), entries, folder}))
            return 1;
    }
    qint64 bytes = 0;
    for (const QString &database : kDatabases)
        bytes += QFileInfo(QDir(folder).filePath(database)).size();
    std::printf("%s: %.1f MB of XML\n", qPrintable(folder), double(bytes) / (1024.0 * 1024.0));
    const QList<double> parse =
        SourceRun::Best({QStringLiteral("--measure-xml"), folder}, std::max(3, repeat));
    const QList<double> load = SourceRun::Best({QStringLiteral("--measure-load"), folder}, repeat);
    return SourceRun::PrintAgainstParse("QXmlStreamReader", parse, load) ? 0 : 1;
}
