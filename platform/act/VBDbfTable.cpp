#include "VBDbfTable.h"

#include "VBDate.h"
#include "VBError.h"
#include "VBFileRead.h"
#include "VBText.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// Bytes 0x80 to 0xFF of each page; 0xFFFD where the page leaves a byte undefined.
constexpr std::array<char16_t, 128> kCp1252 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

constexpr std::array<char16_t, 128> kCp850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

constexpr std::array<char16_t, 128> kCp437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

const std::array<char16_t, 128> &PageTable(const QString &codePage)
{
    if (codePage == QLatin1String("cp850"))
        return kCp850;
    if (codePage == QLatin1String("cp437"))
        return kCp437;
    return kCp1252;
}

// high: the characters of bytes 0x80 to 0xFF.
QString DecodeHigh(QByteArrayView bytes, const char16_t *high)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *p = out.data();
    for (const char c : bytes) {
        const auto u = uchar(c);
        *p++ = u < 0x80 ? QChar(u) : QChar(high[u - 0x80]);
    }
    return out;
}

quint32 Le32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

quint16 Le16(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint16(u[0] | u[1] << 8);
}

QString MemoPathFor(const QString &tablePath)
{
    const QFileInfo info(tablePath);
    const QString suffix = info.suffix();
    const bool isUpper = !suffix.isEmpty() && suffix == suffix.toUpper();
    const QString base = suffix.isEmpty() ? tablePath : tablePath.chopped(suffix.size() + 1);
    return base + (isUpper ? QStringLiteral(".DBT") : QStringLiteral(".dbt"));
}

QString DamagedText(const QString &path, const QString &fault)
{
    return QStringLiteral("The file '%1' is damaged: %2").arg(path, fault);
}

[[noreturn]] void Damaged(const QString &path, const QString &fault)
{
    VBRaise(vbErrApplication, QStringLiteral("dBASE"), DamagedText(path, fault));
}

const QString kMemosKept = QStringLiteral("what could be read of its memos was kept");

// Where the faults of one read go: raised at once, or, when the reader keeps what it can, noted
// once per file, by the first fault met there and what was kept, so that a memo file cut short
// does not give one notice per record.
class FaultLog
{
public:
    explicit FaultLog(QStringList *faults)
        : m_faults(faults)
    {
    }

    void Note(const QString &path, const QString &fault, const QString &kept)
    {
        if (!m_faults)
            Damaged(path, fault);
        if (m_named.contains(path))
            return;
        m_named.insert(path);
        m_faults->append(DamagedText(path, fault) + QStringLiteral("; ") + kept);
    }

private:
    QStringList *m_faults;
    QSet<QString> m_named;
};

// The memo file of a table: dBASE III ends a memo at its first 0x1A; dBASE IV heads each memo
// with a signature and its length. Every number read from the file is checked against the
// file's size before it is used in arithmetic, so that no pointer can wrap. The file is read
// in windows as the memos are asked for, not whole: a memo file is mostly blank blocks, and
// reading it whole cost the load more than anything else it read.
class MemoFile
{
public:
    static constexpr qint64 HeaderBytes = 512;

    MemoFile(QString path, bool isLengthHeaded)
        : m_path(std::move(path))
        , m_isLengthHeaded(isLengthHeaded)
    {
    }

    // False when the file cannot be read as a whole file could not be.
    bool Open()
    {
        const std::optional<qint64> size = VBFileRead::Open(m_path, m_file, nullptr);
        m_size = size.value_or(0);
        return size.has_value();
    }

    // False when the header cannot be read whole.
    bool ReadHeader()
    {
        const QByteArrayView header = Available(0, HeaderBytes);
        if (header.size() < HeaderBytes)
            return false;
        if (m_isLengthHeaded) {
            const quint16 size = Le16(header.data() + 20);
            if (size != 0)
                m_blockSize = size;
        }
        return true;
    }

    // The memo at a block: what can be read of it, the fault noted with the memo file's name.
    // The text lies in the window: it is good until the next call.
    QByteArrayView Memo(qint64 block, FaultLog &log)
    {
        if (block <= 0 || block > (m_size - 1) / m_blockSize) {
            log.Note(m_path, QStringLiteral("a memo block pointer lies past its end"), kMemosKept);
            return {};
        }
        const qint64 start = block * m_blockSize; // below the size, by the test above
        if (!m_isLengthHeaded) {
            for (qint64 wanted = 1;; wanted = 2 * std::max(wanted, kWindowBytes)) {
                const QByteArrayView rest = Available(start, wanted);
                const qsizetype end = rest.indexOf('\x1a');
                if (end >= 0)
                    return rest.first(end);
                if (rest.size() < wanted || start + rest.size() >= m_size) {
                    log.Note(m_path, QStringLiteral("a memo is cut short"), kMemosKept);
                    return rest;
                }
            }
        }
        QByteArrayView data = Available(start, 8);
        if (data.size() < 8 || uchar(data[0]) != 0xFF || uchar(data[1]) != 0xFF) {
            log.Note(m_path, QStringLiteral("a memo block has no memo header"), kMemosKept);
            return {};
        }
        const qint64 length = Le32(data.data() + 4);
        if (length < 8) {
            log.Note(m_path, QStringLiteral("a memo is cut short"), kMemosKept);
            return {};
        }
        const qint64 left = m_size - start;
        data = Available(start, std::min(length, left));
        if (length > data.size()) {
            log.Note(m_path, QStringLiteral("a memo is cut short"), kMemosKept);
            return data.size() > 8 ? data.sliced(8) : QByteArrayView();
        }
        return data.sliced(8, length - 8);
    }

private:
    static constexpr qint64 kWindowBytes = qint64(64) * 1024;

    // The bytes from start (below the size) to the window's end, the window read anew from
    // start when it does not hold the wanted bytes (as many as the file has); fewer when a
    // read gives fewer.
    QByteArrayView Available(qint64 start, qint64 wanted)
    {
        wanted = std::min(wanted, m_size - start);
        const qint64 end = m_windowStart + m_window.size();
        if (start < m_windowStart || start + wanted > end) {
            const qint64 bytes = std::min(std::max(wanted, kWindowBytes), m_size - start);
            m_window.resize(bytes);
            const qint64 read = m_file.seek(start) ? m_file.read(m_window.data(), bytes) : -1;
            m_window.resize(std::max<qint64>(read, 0));
            m_windowStart = start;
        }
        return QByteArrayView(m_window).sliced(start - m_windowStart);
    }

    QString m_path;
    QFile m_file;
    qint64 m_size = 0;
    bool m_isLengthHeaded = false;
    qint64 m_blockSize = 512;
    QByteArray m_window;
    qint64 m_windowStart = 0;
};

// The memo file beside a table with memo columns; none, the fault noted, when it cannot be read.
std::unique_ptr<MemoFile> OpenMemo(const QString &tablePath, bool isLengthHeaded, FaultLog &log)
{
    const QString memoPath = MemoPathFor(tablePath);
    const QString leftEmpty = QStringLiteral("its memos were left empty");
    auto memo = std::make_unique<MemoFile>(memoPath, isLengthHeaded);
    if (!memo->Open()) {
        log.Note(tablePath, QStringLiteral("its memo file '%1' cannot be read").arg(memoPath),
                 leftEmpty);
        return nullptr;
    }
    if (!memo->ReadHeader()) {
        log.Note(memoPath, QStringLiteral("its header is short"), leftEmpty);
        return nullptr;
    }
    return memo;
}

// Without the blanks and NULs that pad a field on the right. Text fields are mostly padding,
// which is passed over eight blanks at a time.
QByteArrayView WithoutPadding(QByteArrayView v)
{
    qsizetype e = v.size();
    constexpr quint64 kBlanks = 0x2020202020202020;
    for (quint64 word = 0; e >= 8; e -= 8) {
        std::memcpy(&word, v.data() + e - 8, 8);
        if (word != kBlanks)
            break;
    }
    while (e > 0 && (v[e - 1] == ' ' || v[e - 1] == '\0'))
        --e;
    return v.first(e);
}

QByteArrayView Trimmed(QByteArrayView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && (v[b] == ' ' || v[b] == '\0'))
        ++b;
    while (e > b && (v[e - 1] == ' ' || v[e - 1] == '\0'))
        --e;
    return v.sliced(b, e - b);
}

// Digits with an optional minus, at most 15 of them, are the number they spell exactly: most
// numeric fields hold such, and the general conversion costs ten times as much.
std::optional<double> WholeNumber(QByteArrayView v)
{
    const bool isNegative = v.startsWith('-');
    const QByteArrayView digits = v.sliced(isNegative ? 1 : 0);
    if (digits.isEmpty() || digits.size() > 15)
        return std::nullopt;
    qint64 n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return isNegative ? -double(n) : double(n);
}

// The number eight or fewer digits spell; -1 for anything else.
int Digits(QByteArrayView v)
{
    int n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

VBVariant ParseDate(QByteArrayView v)
{
    if (v.size() != 8)
        return {};
    // Nearly every date is eight digits: the general conversion below, for blanks and signs
    // among them, costs several times as much.
    if (const int ymd = Digits(v); ymd >= 0) {
        const int year = ymd / 10000, month = ymd / 100 % 100, day = ymd % 100;
        return QDate::isValid(year, month, day) ? VBVariant(VBDate::FromParts(year, month, day))
                                                : VBVariant();
    }
    bool ok = false;
    const int year = v.sliced(0, 4).toInt(&ok);
    if (!ok)
        return {};
    const int month = v.sliced(4, 2).toInt(&ok);
    if (!ok)
        return {};
    const int day = v.sliced(6, 2).toInt(&ok);
    if (!ok || !QDate::isValid(year, month, day))
        return {};
    return VBVariant(VBDate::FromParts(year, month, day));
}

} // namespace

QString VBDbfCodePage::FromDriverId(quint8 id)
{
    switch (id) {
    case 0x01:
        return QStringLiteral("cp437");
    case 0x02:
        return QStringLiteral("cp850");
    default:
        return QStringLiteral("cp1252");
    }
}

QString VBDbfCodePage::Decode(QByteArrayView bytes, const QString &codePage)
{
    return DecodeHigh(bytes, PageTable(codePage).data());
}

VBVariant VBDbfTable::Value(int row, int field) const
{
    const VBDbfField &f = m_fields[size_t(field)];
    if (f.Type == 'M')
        return VBVariant(
            m_memos[size_t(row) * size_t(m_memoCount) + size_t(m_memoColumns[size_t(field)])]);
    const QByteArrayView raw(m_bytes.constData() + m_rows[size_t(row)] + m_offsets[size_t(field)],
                             f.Length);
    switch (f.Type) {
    case 'N':
    case 'F': {
        const QByteArrayView t = Trimmed(raw);
        if (const std::optional<double> whole = WholeNumber(t))
            return VBVariant(*whole);
        bool ok = false;
        const double d = t.toDouble(&ok);
        return !t.isEmpty() && ok ? VBVariant(d) : VBVariant();
    }
    case 'D':
        return ParseDate(Trimmed(raw));
    case 'L': {
        const QByteArrayView t = Trimmed(raw);
        const char c = t.isEmpty() ? ' ' : t[0];
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
            return VBVariant(true);
        if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
            return VBVariant(false);
        return VBVariant();
    }
    default:
        return VBVariant(DecodeHigh(WithoutPadding(raw), m_page));
    }
}

bool VBDbfTable::HasSameBytes(int row, int otherRow, int field) const
{
    return Bytes(row, field) == Bytes(otherRow, field);
}

std::optional<QByteArrayView> VBDbfTable::PlainText(int row, int field) const
{
    if (!IsText(field))
        return std::nullopt;
    const QByteArrayView raw = WithoutPadding(Bytes(row, field));
    const auto isPrintable = [](char c) {
        return c > ' ' && c < '\x7f';
    };
    if (raw.isEmpty() || !isPrintable(raw.front()) || !isPrintable(raw.back()) ||
        !std::all_of(raw.begin(), raw.end(), [](char c) { return uchar(c) < 0x80; }))
        return std::nullopt;
    return raw;
}

QString VBDbfTable::Text(int row, int field) const
{
    if (!IsText(field))
        return Value(row, field).ToString().trimmed();
    if (const std::optional<QByteArrayView> plain = PlainText(row, field))
        return DecodeHigh(*plain, m_page);
    return DecodeHigh(WithoutPadding(Bytes(row, field)), m_page).trimmed();
}

int VBDbfTable::FieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (VBText::EqualsNoCase(m_fields[i].Name, name))
            return int(i);
    return -1;
}

VBDbfTable VBDbfTable::Read(const QString &path)
{
    return ReadKeeping(path, nullptr);
}

VBDbfTable VBDbfTable::Read(const QString &path, QStringList &faults)
{
    return ReadKeeping(path, &faults);
}

VBDbfTable VBDbfTable::ReadKeeping(const QString &path, QStringList *faults)
{
    QString fault;
    const std::optional<QByteArray> whole = VBFileRead::Whole(path, &fault);
    if (!whole)
        VBRaise(vbErrPathNotFound, QStringLiteral("dBASE"),
                QStringLiteral("The file '%1' cannot be read: %2").arg(path, fault));
    const QByteArray &bytes = *whole;
    const char *data = bytes.constData();
    FaultLog log(faults);

    // A header that does not describe the records leaves nothing to keep.
    if (bytes.size() < 32)
        Damaged(path, QStringLiteral("its header is short"));
    const auto version = uchar(data[0]);
    if (version != 0x03 && version != 0x83 && version != 0x8B)
        Damaged(path, QStringLiteral("it is not a dBASE III or IV table"));
    const qint64 recordCount = Le32(data + 4);
    const qint64 headerLength = Le16(data + 8);
    const qint64 recordLength = Le16(data + 10);
    if (headerLength < 33 || headerLength > bytes.size())
        Damaged(path, QStringLiteral("its header is short"));

    VBDbfTable table;
    table.m_path = path;
    table.m_codePage = VBDbfCodePage::FromDriverId(uchar(data[29]));

    // At most 65535 / 32 fields of at most 255 bytes each: the sums stay small.
    qint64 at = 32;
    qint64 width = 1; // the deletion flag
    std::vector<qint64> offsets;
    bool hasMemo = false;
    while (true) {
        if (at >= headerLength)
            Damaged(path, QStringLiteral("its header is short"));
        if (data[at] == '\r')
            break;
        if (headerLength - at < 32)
            Damaged(path, QStringLiteral("its header is short"));
        VBDbfField field;
        const QByteArrayView name(data + at, 11);
        const qsizetype nul = name.indexOf('\0');
        field.Name = QString::fromLatin1(nul < 0 ? name : name.first(nul)).trimmed();
        field.Type = char(QChar::fromLatin1(data[at + 11]).toUpper().toLatin1());
        field.Length = uchar(data[at + 16]);
        field.Decimals = uchar(data[at + 17]);
        if (field.Length == 0)
            Damaged(path, QStringLiteral("a field has no length"));
        if (field.Type == 'M')
            hasMemo = true;
        offsets.push_back(width);
        width += field.Length;
        table.m_fields.push_back(field);
        at += 32;
    }
    if (table.m_fields.empty())
        Damaged(path, QStringLiteral("it has no fields"));
    if (width != recordLength)
        Damaged(path, QStringLiteral("its record length does not match its fields"));

    // Counted by division, not by multiplying the count the header claims.
    const qint64 wholeRecords = (bytes.size() - headerLength) / recordLength;
    const qint64 rowCount = qMin(recordCount, wholeRecords);
    if (rowCount < recordCount)
        log.Note(path, QStringLiteral("its records are cut short"),
                 QStringLiteral("the first %1 of its %2 records were read")
                     .arg(rowCount)
                     .arg(recordCount));
    // Records past the count, as a writer stopped before it counted them leaves them, are not
    // known to be whole or meant: the count is read, and the rest named. The end-of-file mark
    // is no record.
    else if (wholeRecords > recordCount)
        log.Note(path, QStringLiteral("it holds more records than its header counts"),
                 QStringLiteral("the %1 records it counts were read and the %2 after them left "
                                "out")
                     .arg(recordCount)
                     .arg(wholeRecords - recordCount));

    std::unique_ptr<MemoFile> memo;
    if (hasMemo)
        memo = OpenMemo(path, version == 0x8B, log);

    for (const VBDbfField &field : table.m_fields)
        table.m_memoColumns.push_back(field.Type == 'M' ? table.m_memoCount++ : -1);
    table.m_offsets.assign(offsets.begin(), offsets.end());
    table.m_page = PageTable(table.m_codePage).data();
    table.m_rows.reserve(size_t(rowCount));
    table.m_memos.reserve(size_t(rowCount) * size_t(table.m_memoCount));
    for (qint64 r = 0; r < rowCount; ++r) {
        const qint64 start = headerLength + r * recordLength;
        const char *record = data + start;
        if (record[0] == '*')
            continue;
        table.m_rows.push_back(start);
        if (table.m_memoCount == 0)
            continue;
        for (size_t f = 0; f < table.m_fields.size(); ++f) {
            if (table.m_memoColumns[f] < 0)
                continue;
            const QByteArrayView t =
                Trimmed(QByteArrayView(record + table.m_offsets[f], table.m_fields[f].Length));
            bool ok = false;
            qint64 block = t.size() <= 8 ? Digits(t) : -1;
            ok = block >= 0;
            if (!ok)
                block = t.isEmpty() ? 0 : t.toLongLong(&ok);
            QByteArrayView text;
            if (!t.isEmpty() && !ok)
                log.Note(path, QStringLiteral("a memo block pointer is not a number"), kMemosKept);
            else if (block != 0 && memo)
                text = memo->Memo(block, log);
            table.m_memos.push_back(text.isEmpty() ? QString() : DecodeHigh(text, table.m_page));
        }
    }
    table.m_bytes = bytes;
    return table;
}
