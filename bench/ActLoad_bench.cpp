// The whole load of a generated contact database (data source 3) through its reader and the
// billing engine, side by side with a plain C loop that decodes every field and memo of the same
// files and does nothing else.
//
//     build/bench/act_bench                 generates 100,000 activities and 2,000 contacts
//     build/bench/act_bench DATABASE.dbf    loads a database that exists (see scripts/gen-act)
//     options: --entries N (activities generated; default 100000), --repeat N (runs of each,
//              the fastest counts; default 1; the plain loop always runs at least three times)
//     ACT_BENCH_DUMP=FILE writes the loaded tree as text to FILE (see TreeDump.h)
//
// The generator needs Debian's python3-dbf under /usr/bin/python3. Every run is a process of its
// own, so that its peak memory is its own. The load window is the generator's year, 2026; the
// load runs from the engine's LoadMain to the finished tree. The plain loop reads each table of
// the set (the contacts, _act, _grp, _lnk and _usr beside them) and its memo file whole, and
// turns every field of every record into a value: text decoded from its code page, a number, a
// date, a flag, a memo's text.

#include "SourceRun.h"
#include "TestData.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// --- The plain loop, from the dBASE layout alone ------------------------------------------------

// A file's bytes, read whole into memory that is not cleared first.
struct Bytes
{
    std::unique_ptr<unsigned char[]> bytes;
    size_t size = 0;
    bool isRead = false;
    const unsigned char *data() const { return bytes.get(); }
};

Bytes ReadFile(const char *path)
{
    Bytes file;
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return file;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    file.size = size_t(size > 0 ? size : 0);
    file.bytes.reset(new unsigned char[file.size]);
    file.isRead = std::fread(file.bytes.get(), 1, file.size, f) == file.size;
    std::fclose(f);
    return file;
}

unsigned Le16(const unsigned char *p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

unsigned long Le32(const unsigned char *p)
{
    return (unsigned long)p[0] | (unsigned long)p[1] << 8 | (unsigned long)p[2] << 16 |
           (unsigned long)p[3] << 24;
}

// Windows-1252 from 0x80 to 0x9F (0xFFFD where it names nothing); the rest is Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                  0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// What the loop has made, summed so that no step can be left out by the compiler.
struct Tally
{
    long long values = 0;
    long long characters = 0;
    double numbers = 0;
    long long days = 0;
    std::vector<char16_t> text;

    // Text from its bytes, trailing blanks and NULs left off.
    void Text(const unsigned char *p, size_t n)
    {
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0))
            --n;
        if (text.size() < n)
            text.resize(n);
        for (size_t i = 0; i < n; ++i)
            text[i] = p[i] >= 0x80 && p[i] < 0xA0 ? kCp1252High[p[i] - 0x80] : char16_t(p[i]);
        characters += (long long)n + (n > 0 ? text[n - 1] : 0);
    }
};

long long DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return (long long)era * 146097 + doe - 719468;
}

struct Memo
{
    Bytes file;
    unsigned long blockSize = 512;
    bool isLengthHeaded = false;
};

void DecodeMemo(const Memo &memo, const unsigned char *field, int length, Tally &tally)
{
    char digits[32];
    const int n = length < 31 ? length : 31;
    std::memcpy(digits, field, size_t(n));
    digits[n] = 0;
    const unsigned long block = std::strtoul(digits, nullptr, 10);
    const size_t size = memo.file.size;
    if (block == 0 || block >= size || block * memo.blockSize >= size)
        return;
    const unsigned char *at = memo.file.data() + block * memo.blockSize;
    const size_t left = size - block * memo.blockSize;
    if (memo.isLengthHeaded) {
        if (left < 8 || at[0] != 0xFF || at[1] != 0xFF)
            return;
        const unsigned long total = Le32(at + 4);
        if (total < 8)
            return;
        tally.Text(at + 8, (total > left ? left : total) - 8);
    } else {
        const void *end = std::memchr(at, 0x1A, left);
        tally.Text(at, end ? size_t(static_cast<const unsigned char *>(end) - at) : left);
    }
}

// Every field of every record of one table, each made a value; false when the table cannot be
// read.
bool DecodeTable(const char *path, Tally &tally)
{
    const Bytes table = ReadFile(path);
    if (!table.isRead || table.size < 32)
        return false;
    const unsigned char *data = table.data();
    const unsigned long records = Le32(data + 4);
    const unsigned header = Le16(data + 8), recordLength = Le16(data + 10);
    struct Field
    {
        char type;
        int offset, length;
    };
    std::vector<Field> fields;
    int offset = 1;
    bool hasMemo = false;
    for (unsigned at = 32; at + 32 <= header && data[at] != 0x0D; at += 32) {
        const Field field{char(data[at + 11]), offset, data[at + 16]};
        hasMemo |= field.type == 'M';
        fields.push_back(field);
        offset += field.length;
    }
    Memo memo;
    if (hasMemo) {
        std::string memoPath(path);
        memoPath.replace(memoPath.size() - 3, 3, memoPath.back() == 'F' ? "DBT" : "dbt");
        memo.file = ReadFile(memoPath.c_str());
        memo.isLengthHeaded = data[0] == 0x8B;
        if (memo.isLengthHeaded && memo.file.size >= 22 && Le16(memo.file.data() + 20) != 0)
            memo.blockSize = Le16(memo.file.data() + 20);
    }
    char number[256];
    for (unsigned long r = 0; r < records; ++r) {
        if (header + (r + 1) * recordLength > table.size)
            break;
        const unsigned char *record = data + header + r * recordLength;
        if (record[0] == '*')
            continue;
        for (const Field &field : fields) {
            const unsigned char *p = record + field.offset;
            switch (field.type) {
            case 'N':
            case 'F': {
                std::memcpy(number, p, size_t(field.length));
                number[field.length] = 0;
                char *end = nullptr;
                const double value = std::strtod(number, &end);
                if (end != number)
                    tally.numbers += value;
                break;
            }
            case 'D': {
                int parts[3] = {0, 0, 0};
                const int widths[3] = {4, 2, 2};
                bool isDate = field.length == 8;
                for (int i = 0, at = 0; isDate && i < 3; at += widths[i++])
                    for (int k = 0; k < widths[i]; ++k) {
                        const unsigned char c = p[at + k];
                        isDate = isDate && c >= '0' && c <= '9';
                        parts[i] = parts[i] * 10 + (c - '0');
                    }
                if (isDate && parts[1] >= 1 && parts[1] <= 12 && parts[2] >= 1 && parts[2] <= 31)
                    tally.days += DaysFromCivil(parts[0], parts[1], parts[2]);
                break;
            }
            case 'L':
                tally.days += p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y';
                break;
            case 'M':
                if (hasMemo)
                    DecodeMemo(memo, p, field.length, tally);
                break;
            default:
                tally.Text(p, size_t(field.length));
                break;
            }
            ++tally.values;
        }
    }
    return true;
}

// The table and its siblings, by the contact table's name: "bench.dbf", "bench_act.dbf", ...
int MeasurePlain(const QString &database)
{
    const SourceRun::Stopwatch watch;
    const QByteArray path = database.toLocal8Bit();
    const QByteArray base = path.chopped(4), ext = path.right(4);
    const bool isUpper = ext == ".DBF";
    Tally tally;
    if (!DecodeTable(path.constData(), tally))
        return 1;
    for (const char *suffix : {"_act", "_grp", "_lnk", "_usr"}) {
        const QByteArray sibling =
            base + (isUpper ? QByteArray(suffix).toUpper() : QByteArray(suffix)) + ext;
        DecodeTable(sibling.constData(), tally); // a missing sibling is no table of the set
    }
    return SourceRun::Report(watch, {double(tally.values), double(tally.characters),
                                     tally.numbers + double(tally.days)});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    if (args.size() == 2 && args[0] == QStringLiteral("--measure-plain"))
        return MeasurePlain(args[1]);
    if (args.size() == 2 && args[0] == QStringLiteral("--measure-load"))
        SourceRun::MeasureLoad(3, args[1], QDate(2026, 1, 1), QDate(2026, 12, 31),
                               "ACT_BENCH_DUMP");
    int repeat = 1;
    QString entries = QStringLiteral("100000");
    if (!SourceRun::TakeOptions(args, &repeat, &entries))
        return 2;
    QTemporaryDir generated;
    QString database = args.value(0);
    if (database.isEmpty()) {
        std::printf("generating %s activities and 2,000 contacts...\n", qPrintable(entries));
        std::fflush(stdout);
        const int rc = QProcess::execute(
            QStringLiteral("/usr/bin/python3"),
            {CheckoutDir() + QStringLiteral("/scripts/gen-act"), QStringLiteral("--activities"),
             entries, QStringLiteral("--contacts"), QStringLiteral("2000"), generated.path()});
        if (rc != 0) {
            std::fprintf(stderr, "scripts/gen-act failed (python3-dbf installed?)\n");
            return 1;
        }
        database = generated.filePath(QStringLiteral("bench.dbf"));
    }
    std::printf("%s\n", qPrintable(database));
    const QList<double> plain =
        SourceRun::Best({QStringLiteral("--measure-plain"), database}, std::max(3, repeat));
    const QList<double> load =
        SourceRun::Best({QStringLiteral("--measure-load"), database}, repeat);
    return SourceRun::PrintAgainstParse("plain C loop", plain, load) ? 0 : 1;
}
