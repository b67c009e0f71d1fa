#include "VBOrgFile_p.h"

#include "VBOrgApi.h"
#include "VBText.h"

#include <QDate>
#include <QStringDecoder>
#include <QTime>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/mman.h>

// The file is read in two passes over its text, never as a document tree: the first checks
// that the whole text is JSON and notes where the root's and the sections' members lie, the
// second reads each section in a fixed order (names, class, fields, then records) straight
// into the compact records. A tree of a big file would take several times its size. The
// records, the bulk of a file, are mostly read in the first pass already, where they come
// after their fields; any fault, and the text is read again in the two passes, which find
// and name it.

namespace {

constexpr qsizetype kNameMax = 127;
constexpr qint32 kFieldMax = 32767;
// As deep as Qt's own JSON reader goes.
constexpr int kDepthMax = 1024;
// A huge page, and the size of the value blocks after a section's first.
constexpr size_t kHugeBytes = size_t(1) << 21;
constexpr size_t kBlockBytes = kHugeBytes;
// Bytes in a word: eight blanks, eight ones, eight high bits.
constexpr quint64 kBlanks = 0x2020202020202020ULL;
constexpr quint64 kOnes = 0x0101010101010101ULL;
constexpr quint64 kHighs = 0x8080808080808080ULL;

struct Fault
{
    QString what;
    const char *at = nullptr;
};

[[noreturn]] void Fail(const QString &what, const char *at = nullptr)
{
    throw Fault{what, at};
}

// Where a value lies, as a fault names it. A file holds millions of values, so the text is made
// only when there is a fault.
class Where
{
public:
    Where(const QString &text)
        : m_text(&text)
    {
    }
    template <class Make>
    explicit Where(const Make &make)
        : m_make(&make)
        , m_call([](const void *f) { return (*static_cast<const Make *>(f))(); })
    {
    }
    QString Text() const { return m_text ? *m_text : m_call(m_make); }

private:
    const QString *m_text = nullptr;
    const void *m_make = nullptr;
    QString (*m_call)(const void *) = nullptr;
};

qint32 TypeOf(const QString &name)
{
    static const QHash<QString, qint32> types = {
        {QStringLiteral("int16"), OrgFieldInt16}, {QStringLiteral("int32"), OrgFieldInt32},
        {QStringLiteral("flag"), OrgFieldFlag},   {QStringLiteral("text"), OrgFieldText},
        {QStringLiteral("date"), OrgFieldDate},   {QStringLiteral("memo"), OrgFieldMemo},
    };
    return types.value(name, OrgFieldNone);
}

// The JSON text, walked in place. Every walk checks the syntax; a fault is thrown with the
// position where the text goes wrong.
class Json
{
public:
    Json(char *text, qsizetype size)
        : m_text(text)
        , m_begin(m_text)
        , m_end(m_text + size)
    {
    }

    // Ends a plain text where its closing quote is: the walk is past it and never comes back.
    void EndTextAt(const char *quote) const { m_text[quote - m_begin] = '\0'; }
    // Undoes EndTextAt for a value handed out in place, its NUL at its last byte.
    void RestoreEnd(const char *bytes, qint32 size) const
    {
        if (bytes >= m_begin && bytes < m_end && size > 0)
            m_text[bytes + size - 1 - m_begin] = '"';
    }

    const char *Begin() const { return m_begin; }
    const char *End() const { return m_end; }

    const char *Ws(const char *p) const
    {
        // Most positions hold no blank at all: one comparison sends them on. The blanks of an
        // indented text come in runs, taken eight at a time.
        while (p < m_end && static_cast<unsigned char>(*p) <= ' ') {
            if (*p == ' ' && m_end - p >= 8) {
                quint64 word;
                std::memcpy(&word, p, 8);
                const quint64 other = word ^ kBlanks;
                p += other == 0 ? 8 : std::countr_zero(other) / 8;
            } else if (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r') {
                ++p;
            } else {
                break;
            }
        }
        return p;
    }

    [[noreturn]] void Syntax(const char *at, const char *what) const
    {
        Fail(at >= m_end ? QStringLiteral("the text ends too soon") : QString::fromLatin1(what),
             at);
    }

    // on(key, value, depth) gives the position after the member's value.
    template <class OnMember> const char *Object(const char *p, int depth, OnMember &&on) const
    {
        if (depth >= kDepthMax)
            Syntax(p, "the values are nested too deeply");
        p = Ws(p + 1);
        if (p < m_end && *p == '}')
            return p + 1;
        for (;;) {
            if (p >= m_end || *p != '"')
                Syntax(p, "a name in quotes is expected");
            const char *key = p;
            p = Ws(SkipName(p));
            if (p >= m_end || *p != ':')
                Syntax(p, "\":\" is expected");
            p = Ws(on(key, Ws(p + 1), depth + 1));
            if (p < m_end && *p == ',') {
                p = Ws(p + 1);
                continue;
            }
            if (p < m_end && *p == '}')
                return p + 1;
            Syntax(p, "\",\" or \"}\" is expected");
        }
    }

    // on(value, depth) gives the position after the element.
    template <class OnElement> const char *Array(const char *p, int depth, OnElement &&on) const
    {
        if (depth >= kDepthMax)
            Syntax(p, "the values are nested too deeply");
        p = Ws(p + 1);
        if (p < m_end && *p == ']')
            return p + 1;
        for (;;) {
            p = Ws(on(p, depth + 1));
            if (p < m_end && *p == ',') {
                p = Ws(p + 1);
                continue;
            }
            if (p < m_end && *p == ']')
                return p + 1;
            Syntax(p, "\",\" or \"]\" is expected");
        }
    }

    const char *SkipValue(const char *p, int depth) const
    {
        if (p >= m_end)
            Syntax(p, "a value is expected");
        switch (*p) {
        case '{':
            return Object(p, depth, [this](const char *, const char *value, int d) {
                return SkipValue(value, d);
            });
        case '[':
            return Array(p, depth,
                         [this](const char *value, int d) { return SkipValue(value, d); });
        case '"':
            return SkipString(p);
        case 't':
            return Literal(p, "true");
        case 'f':
            return Literal(p, "false");
        case 'n':
            return Literal(p, "null");
        default:
            return SkipNumber(p, nullptr);
        }
    }

    // A member's name at p, mostly a few plain characters, as SkipString takes it.
    const char *SkipName(const char *p) const
    {
        const char *q = p + 1;
        while (q < m_end && q - p <= 16 && IsPlain(*q))
            ++q;
        return q < m_end && *q == '"' ? q + 1 : SkipString(p);
    }

    // p at the opening quote; the position after the closing one.
    const char *SkipString(const char *p) const
    {
        const char *start = p++;
        while (p < m_end && *p != '"') {
            // Runs of plain characters, the bulk of every text.
            p = PlainRunEnd(p, m_end);
            if (p >= m_end || *p == '"')
                break;
            const auto c = static_cast<unsigned char>(*p);
            if (c == '\\') {
                if (++p >= m_end)
                    break;
                if (*p == 'u') {
                    for (int i = 1; i <= 4; ++i) {
                        if (p + i >= m_end || !std::isxdigit(static_cast<unsigned char>(p[i])))
                            Syntax(p + i, "\\u needs four hexadecimal digits");
                    }
                    p += 5;
                } else if (std::strchr("\"\\/bfnrt", *p) && *p) {
                    ++p;
                } else {
                    Syntax(p, "an unknown escape in a text");
                }
            } else if (c < 0x80) {
                ++p;
            } else {
                p = SkipUtf8(p);
            }
        }
        if (p >= m_end)
            Syntax(start, "a text that never ends");
        return p + 1;
    }

    // The number at p; the position after it.
    const char *SkipNumber(const char *p, double *value) const
    {
        const char *start = p;
        const auto digits = [&] {
            const char *first = p;
            while (p < m_end && *p >= '0' && *p <= '9')
                ++p;
            return p > first;
        };
        if (p < m_end && *p == '-')
            ++p;
        if (p < m_end && *p == '0')
            ++p;
        else if (!digits())
            Syntax(start, "a value is expected");
        if (p < m_end && *p == '.') {
            ++p;
            if (!digits())
                Syntax(p, "a digit is expected");
        }
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < m_end && (*p == '+' || *p == '-'))
                ++p;
            if (!digits())
                Syntax(p, "a digit is expected");
        }
        bool isNumber = false;
        const double number = QByteArray::fromRawData(start, p - start).toDouble(&isNumber);
        if (!isNumber || !std::isfinite(number))
            Syntax(start, "a number out of range");
        if (value)
            *value = number;
        return p;
    }

    // The text of the string at p, its escapes read.
    QString String(const char *p) const
    {
        const char *end = SkipString(p) - 1;
        ++p;
        QString text;
        text.reserve(end - p);
        QStringDecoder utf8(QStringDecoder::Utf8);
        while (p < end) {
            const char *run = p;
            while (p < end && *p != '\\')
                ++p;
            if (p > run)
                text += utf8.decode(QByteArrayView(run, p - run));
            if (p >= end)
                break;
            const char c = p[1];
            p += 2;
            switch (c) {
            case 'b':
                text += u'\b';
                break;
            case 'f':
                text += u'\f';
                break;
            case 'n':
                text += u'\n';
                break;
            case 'r':
                text += u'\r';
                break;
            case 't':
                text += u'\t';
                break;
            case 'u':
                text += QChar(ushort(QByteArray::fromRawData(p, 4).toUShort(nullptr, 16)));
                p += 4;
                break;
            default:
                text += QLatin1Char(c);
                break;
            }
        }
        return text;
    }

    // The string's bytes as single-byte text: characters beyond Latin-1 become "?".
    QByteArray Latin1(const char *p) const
    {
        const char *start = p + 1;
        const char *end = start;
        while (end < m_end && *end != '"' && *end != '\\' &&
               static_cast<unsigned char>(*end) < 0x80)
            ++end;
        if (end < m_end && *end == '"')
            return QByteArray(start, end - start);
        return String(p).toLatin1();
    }

    // The first position from p on, before end, whose byte is not plain; eight bytes at a time
    // while they last.
    static const char *PlainRunEnd(const char *p, const char *end)
    {
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            // A byte of 0x80 or more, or one equal to '"' or '\\', each flagged by its high
            // bit; the lowest flag is exact.
            const quint64 quote = word ^ (kOnes * '"');
            const quint64 escape = word ^ (kOnes * '\\');
            const quint64 flags =
                (word | ((quote - kOnes) & ~quote) | ((escape - kOnes) & ~escape)) & kHighs;
            if (flags != 0)
                return p + std::countr_zero(flags) / 8;
            p += 8;
        }
        while (p < end && IsPlain(*p))
            ++p;
        return p;
    }

    // Neither the end of a text, nor an escape, nor part of a longer UTF-8 character.
    static bool IsPlain(char c)
    {
        static constexpr auto kPlain = [] {
            std::array<bool, 256> plain{};
            for (int i = 0; i < 0x80; ++i)
                plain[size_t(i)] = i != '"' && i != '\\';
            return plain;
        }();
        return kPlain[static_cast<unsigned char>(c)];
    }

    const char *Literal(const char *p, const char *word) const
    {
        const size_t size = std::strlen(word);
        if (size_t(m_end - p) < size || std::memcmp(p, word, size) != 0)
            Syntax(p, "a value is expected");
        return p + size;
    }

private:
    // One UTF-8 character of two to four bytes, as the standard allows them.
    const char *SkipUtf8(const char *p) const
    {
        int size = 0;
        if (!VBText::Utf8Char(p, m_end, &size))
            Syntax(p, "a text that is not UTF-8");
        return p + size;
    }

    char *m_text;
    const char *m_begin;
    const char *m_end;
};

// A member's value as the second pass needs it: its kind and where it lies.
struct Value
{
    enum Kind { Undefined, Null, Bool, Number, String, Other };
    Kind kind = Undefined;
    double number = 0;
    bool flag = false;
    const char *at = nullptr;
    // Where a number or a literal ends (the text checked); null for the other kinds.
    const char *end = nullptr;

    static Value At(const Json &json, const char *p)
    {
        Value value;
        value.at = p;
        switch (*p) {
        case '"':
            value.kind = String;
            break;
        case 't':
        case 'f':
            value.kind = Bool;
            value.flag = *p == 't';
            value.end = json.Literal(p, value.flag ? "true" : "false");
            break;
        case 'n':
            value.kind = Null;
            value.end = json.Literal(p, "null");
            break;
        case '{':
        case '[':
            value.kind = Other;
            break;
        default:
            value.kind = Number;
            value.end = json.SkipNumber(p, &value.number);
            break;
        }
        return value;
    }
};

qint64 WholeNumber(const Value &value, qint64 low, qint64 high, const Where &where)
{
    const double number = value.number;
    if (value.kind != Value::Number || std::floor(number) != number || number < double(low) ||
        number > double(high))
        Fail(QStringLiteral("%1: a whole number from %2 to %3 is expected")
                 .arg(where.Text())
                 .arg(low)
                 .arg(high),
             value.at);
    return qint64(number);
}

QByteArray Latin1(const Json &json, const Value &value, const Where &where)
{
    if (value.kind != Value::String)
        Fail(QStringLiteral("%1: a text is expected").arg(where.Text()), value.at);
    return json.Latin1(value.at);
}

// The number of `count` digits at p; -1 when anything else is there.
int Digits(const char *p, int count)
{
    int number = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        number = number * 10 + (p[i] - '0');
    }
    return number;
}

// A date as a file mostly writes it, "2026-09-15", "2026-09-15T09:00" or "2026-09-15T09:00:30"
// with no escapes, read from its bytes; std::nullopt for any other text, which the general
// reading decides on. *after, when given, is the position after the closing quote.
std::optional<OrgDateRec> PlainDate(const Json &json, const char *quote,
                                    const char **after = nullptr)
{
    const char *p = quote + 1;
    // The closing quote can only stand after one of the three forms; the checks below see that
    // nothing before it is one.
    const qsizetype left = json.End() - p;
    qsizetype size = 0;
    if (left > 10 && p[10] == '"')
        size = 10;
    else if (left > 16 && p[16] == '"')
        size = 16;
    else if (left > 19 && p[19] == '"')
        size = 19;
    if (size == 0 || p[4] != '-' || p[7] != '-')
        return std::nullopt;
    const int year = Digits(p, 4), month = Digits(p + 5, 2), day = Digits(p + 8, 2);
    int hour = 0, minute = 0, second = 0;
    if (size > 10) {
        if (p[10] != 'T' || p[13] != ':' || (size == 19 && p[16] != ':'))
            return std::nullopt;
        hour = Digits(p + 11, 2);
        minute = Digits(p + 14, 2);
        second = size == 19 ? Digits(p + 17, 2) : 0;
    }
    // Days up to the 28th are in every month; the rest are the calendar's to judge.
    const bool isDate = year >= 100 && month >= 1 && month <= 12 && day >= 1 &&
                        (day <= 28 || QDate::isValid(year, month, day));
    const bool isTime =
        hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
    if (!isDate || !isTime)
        return std::nullopt;
    if (after)
        *after = p + size + 1;
    return OrgDateRec{
        qint16(year), quint8(month), quint8(day), quint8(hour), quint8(minute), quint8(second), 0};
}

// "2026-09-15", "2026-09-15T09:00" or "2026-09-15T09:00:30"; null is the "no date" record.
OrgDateRec DateRecord(const Json &json, const Value &value, const Where &where)
{
    OrgDateRec record{};
    if (value.kind == Value::Null) {
        record = {2, 2, 2, 2, 2, 2, 2};
        return record;
    }
    if (value.kind == Value::String) {
        if (const std::optional<OrgDateRec> plain = PlainDate(json, value.at))
            return *plain;
    }
    const QString text = value.kind == Value::String ? json.String(value.at) : QString();
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    QTime time(0, 0);
    if (text.size() > 10) {
        if (text[10] != u'T')
            time = QTime();
        else
            time = QTime::fromString(text.mid(11), text.size() > 16 ? QStringLiteral("HH:mm:ss")
                                                                    : QStringLiteral("HH:mm"));
    }
    if (value.kind != Value::String || text.size() < 10 || !date.isValid() || !time.isValid() ||
        date.year() < 100 || date.year() > 9999)
        Fail(QStringLiteral("%1: a date (2026-09-15T09:00) is expected").arg(where.Text()),
             value.at);
    record.year = qint16(date.year());
    record.month = quint8(date.month());
    record.day = quint8(date.day());
    record.hour = quint8(time.hour());
    record.minute = quint8(time.minute());
    record.second = quint8(time.second());
    return record;
}

QByteArray Name(const Json &json, const Value &value, const QString &where)
{
    QByteArray name = Latin1(json, value, where);
    if (name.size() > kNameMax || name.contains('\0'))
        Fail(QStringLiteral("%1: a name of at most %2 characters is expected")
                 .arg(where)
                 .arg(kNameMax),
             value.at);
    return name;
}

// A field number written as plain digits, read without making a text of it.
std::optional<qint32> FieldNumber(const Json &json, const char *key)
{
    const char *p = key + 1;
    qint64 number = 0;
    while (p < json.End() && *p >= '0' && *p <= '9' && p - key <= 9)
        number = number * 10 + (*p++ - '0');
    if (p > key + 1 && p < json.End() && *p == '"')
        return qint32(number);
    bool isNumber = false;
    const qint32 parsed = json.String(key).toInt(&isNumber);
    return isNumber ? std::optional<qint32>(parsed) : std::nullopt;
}

// Where the members of a section lie; the last of a name counts, as in a JSON object.
struct SectionAt
{
    const char *object = nullptr;
    const char *name = nullptr;
    const char *open = nullptr;
    const char *sectionClass = nullptr;
    const char *fields = nullptr;
    const char *records = nullptr;
    // Counted while the text is checked, so that the lists are made once at their size.
    size_t recordCount = 0;
    size_t valueCount = 0;
    size_t valueBytes = 0;
    // The records read while the text was checked, and the lists of fields and records they
    // were read from.
    std::unique_ptr<VBOrgSection> read;
    const char *readFields = nullptr;
    const char *readRecords = nullptr;
};

// Walks the list of records at p, as SkipValue does, counting them and their values.
const char *CountRecords(const Json &json, const char *p, int depth, SectionAt &section)
{
    section.recordCount = section.valueCount = section.valueBytes = 0;
    return json.Array(p, depth, [&](const char *element, int d) {
        ++section.recordCount;
        if (*element != '{')
            return json.SkipValue(element, d);
        return json.Object(element, d, [&](const char *, const char *v, int dd) {
            const char *after = json.SkipValue(v, dd);
            ++section.valueCount;
            // No value takes more than its text and a date record.
            section.valueBytes += size_t(after - v) + sizeof(OrgDateRec);
            return after;
        });
    });
}

struct RootAt
{
    bool isObject = false;
    const char *organizer = nullptr;
    const char *sections = nullptr;
    std::vector<SectionAt> sectionList;
};

const char *ReadRecordsEarly(const Json &json, const char *p, int depth, SectionAt &at);

// The first pass: the whole text checked, and the places of what the second pass reads. With
// bIsReading, a section's records that come after its fields are read as they are met.
void Scan(const Json &json, RootAt &root, bool bIsReading)
{
    const char *p = json.Ws(json.Begin());
    if (p >= json.End() || (*p != '{' && *p != '['))
        json.Syntax(p, "an object or a list is expected");
    if (*p == '[') {
        p = json.SkipValue(p, 0);
    } else {
        root.isObject = true;
        p = json.Object(p, 0, [&](const char *key, const char *value, int depth) {
            const QString name = json.String(key);
            if (name == u"organizer")
                root.organizer = value;
            if (name != u"sections")
                return json.SkipValue(value, depth);
            root.sections = value;
            if (bIsReading && !root.sectionList.empty())
                Fail(QStringLiteral("the sections are given twice"));
            root.sectionList.clear();
            if (*value != '[')
                return json.SkipValue(value, depth);
            return json.Array(value, depth, [&](const char *element, int d) {
                SectionAt at;
                at.object = element;
                root.sectionList.push_back(std::move(at));
                if (*element != '{')
                    return json.SkipValue(element, d);
                return json.Object(element, d, [&](const char *k, const char *v, int dd) {
                    SectionAt &section = root.sectionList.back();
                    const QString member = json.String(k);
                    if (member == u"name")
                        section.name = v;
                    else if (member == u"open")
                        section.open = v;
                    else if (member == u"class")
                        section.sectionClass = v;
                    else if (member == u"fields") {
                        if (section.read)
                            Fail(QStringLiteral("the fields follow their records"));
                        section.fields = v;
                    } else if (member == u"records") {
                        section.records = v;
                        if (*v == '[' && bIsReading && section.fields)
                            return ReadRecordsEarly(json, v, dd, section);
                        if (*v == '[')
                            return CountRecords(json, v, dd, section);
                    }
                    return json.SkipValue(v, dd);
                });
            });
        });
    }
    p = json.Ws(p);
    if (p < json.End())
        json.Syntax(p, "text follows the end");
}

Value ValueAt(const Json &json, const char *p)
{
    return p ? Value::At(json, p) : Value();
}

// Values' bytes in blocks that stay where they are.
class Store
{
public:
    Store(VBOrgSection &section, size_t firstBlock)
        : m_section(section)
        , m_next(std::max<size_t>(firstBlock, 64))
    {
    }

    // The bytes followed by `nuls` NULs.
    const char *Keep(const void *bytes, size_t count, size_t nuls)
    {
        const size_t size = count + nuls;
        if (size > m_left) {
            const size_t block = std::max(size, m_next);
            // Left as it comes: a block sized for what may come is touched only where it is used.
            m_section.blocks.emplace_back(static_cast<char *>(VBOrgAllocate(block)));
            m_free = m_section.blocks.back().get();
            m_left = block;
            m_next = kBlockBytes;
        }
        char *at = m_free;
        std::memcpy(at, bytes, count);
        std::memset(at + count, 0, nuls);
        m_free += size;
        m_left -= size;
        return at;
    }
    template <class T> VBOrgSection::Entry Fixed(qint32 field, const T &value)
    {
        return {field, qint32(sizeof value), Keep(&value, sizeof value, 0)};
    }

private:
    VBOrgSection &m_section;
    size_t m_next;
    char *m_free = nullptr;
    size_t m_left = 0;
};

// A record's value of a field of the type, as the API hands it out: a number or a flag in 2 or
// 4 bytes, a date record, a text ended by a NUL, a memo by two; no entry for the empty text.
// *after is the position after the value.
std::optional<VBOrgSection::Entry> ReadValue(const Json &json, qint32 field, qint32 type,
                                             const char *p, const Where &where, Store &store,
                                             const char **after)
{
    if ((type == OrgFieldText || type == OrgFieldMemo) && *p == '"') {
        // Most texts are plain: no escapes, nothing beyond ASCII.
        const char *start = p + 1;
        const char *end = Json::PlainRunEnd(start, json.End());
        if (end < json.End() && *end == '"') {
            *after = end + 1;
            const size_t size = size_t(end - start);
            if (size == 0)
                return std::nullopt;
            if (type == OrgFieldMemo)
                return VBOrgSection::Entry{field, qint32(size + 2), store.Keep(start, size, 2)};
            json.EndTextAt(end);
            return VBOrgSection::Entry{field, qint32(size + 1), start};
        }
    }
    if (type == OrgFieldDate && *p == '"') {
        if (const std::optional<OrgDateRec> plain = PlainDate(json, p, after))
            return store.Fixed(field, *plain);
    }
    const Value value = Value::At(json, p);
    switch (type) {
    case OrgFieldInt16:
        *after = value.end;
        return store.Fixed(field, qint16(WholeNumber(value, -32768, 32767, where)));
    case OrgFieldInt32:
        *after = value.end;
        return store.Fixed(field, qint32(WholeNumber(value, -2147483648LL, 2147483647LL, where)));
    case OrgFieldFlag:
        if (value.kind != Value::Bool)
            Fail(QStringLiteral("%1: true or false is expected").arg(where.Text()), value.at);
        *after = value.end;
        return store.Fixed(field, qint16(value.flag ? 1 : 0));
    case OrgFieldDate:
        *after = value.kind == Value::String ? json.SkipString(p) : value.end;
        return store.Fixed(field, DateRecord(json, value, where));
    default: {
        const QByteArray text = Latin1(json, value, where);
        *after = json.SkipString(p);
        if (text.isEmpty())
            return std::nullopt;
        const size_t nuls = type == OrgFieldText ? 1 : 2;
        return VBOrgSection::Entry{field, qint32(size_t(text.size()) + nuls),
                                   store.Keep(text.constData(), size_t(text.size()), nuls)};
    }
    }
}

void ReadFields(const Json &json, const SectionAt &at, const QString &where, VBOrgSection &section)
{
    const Value fields = ValueAt(json, at.fields);
    if (fields.kind != Value::Other || *fields.at != '[') {
        if (fields.kind != Value::Undefined)
            Fail(where + QStringLiteral(": \"fields\" must be a list"), fields.at);
        return;
    }
    json.Array(fields.at, 0, [&](const char *element, int depth) {
        const QString fieldWhere = where + QStringLiteral(" field");
        const char *number = nullptr;
        const char *type = nullptr;
        if (*element == '{') {
            json.Object(element, depth, [&](const char *k, const char *v, int d) {
                const QString member = json.String(k);
                if (member == u"number")
                    number = v;
                else if (member == u"type")
                    type = v;
                return json.SkipValue(v, d);
            });
        }
        Value numberValue = ValueAt(json, number);
        if (!numberValue.at)
            numberValue.at = element;
        const qint32 field = qint32(WholeNumber(numberValue, 1, kFieldMax, fieldWhere));
        const Value typeValue = ValueAt(json, type);
        const qint32 fieldType =
            TypeOf(typeValue.kind == Value::String ? json.String(typeValue.at) : QString());
        if (fieldType == OrgFieldNone)
            Fail(QStringLiteral("%1 %2: the type must be int16, int32, flag, text, date or memo")
                     .arg(fieldWhere)
                     .arg(field),
                 element);
        if (section.fieldTypes.contains(field))
            Fail(QStringLiteral("%1 %2 is described twice").arg(fieldWhere).arg(field), element);
        section.fieldTypes.insert(field, fieldType);
        return json.SkipValue(element, depth);
    });
}

// The list of records at p into the section, as counted (recordCount and valueCount, 0 when
// not counted) and with valueBytes of the values' bytes at most; the position after the list.
const char *ReadRecordList(const Json &json, const char *p, int depth, const QString &where,
                           VBOrgSection &section, size_t recordCount, size_t valueCount,
                           size_t valueBytes)
{
    const bool isCounted = recordCount != 0 || valueCount != 0;
    if (!isCounted) {
        // Not counted: room for what the rest of the text might hold, as one list that never
        // moves while it is read; its pages are taken only where they are written, and what is
        // mostly unused is given back below, so that the sections of a file of many do not
        // each keep room for the rest.
        const auto left = size_t(json.End() - p);
        recordCount = left / 64;
        valueCount = left / 16;
        valueBytes = std::min<size_t>(left, 4096);
    }
    section.recordStarts.reserve(recordCount + 1);
    section.entries.reserve(valueCount);
    Store store(section, std::min(valueBytes, kBlockBytes));
    // The types by field number, for a look-up per value without hashing.
    std::vector<qint32> types;
    for (auto it = section.fieldTypes.cbegin(); it != section.fieldTypes.cend(); ++it) {
        if (size_t(it.key()) >= types.size())
            types.resize(size_t(it.key()) + 1, OrgFieldNone);
        types[size_t(it.key())] = it.value();
    }

    qsizetype index = 0;
    const char *end = json.Array(p, depth, [&](const char *element, int d) {
        ++index;
        const auto recordWhere = [&] {
            return QStringLiteral("%1 record %2").arg(where).arg(index);
        };
        if (element >= json.End())
            json.Syntax(element, "a value is expected");
        if (*element != '{')
            Fail(recordWhere() + QStringLiteral(": an object is expected"), element);
        const size_t first = section.entries.size();
        // The fields below 64 met in this record: only a field met again is looked for.
        quint64 seen = 0;
        const char *after = json.Object(element, d, [&](const char *k, const char *v, int dd) {
            const std::optional<qint32> number = FieldNumber(json, k);
            const qint32 type = number && *number >= 0 && size_t(*number) < types.size()
                                    ? types[size_t(*number)]
                                    : OrgFieldNone;
            if (type == OrgFieldNone)
                Fail(QStringLiteral("%1: the section has no field \"%2\"")
                         .arg(recordWhere(), json.String(k)),
                     k);
            if (v >= json.End())
                json.Syntax(v, "a value is expected");
            const auto fieldWhere = [&] {
                return QStringLiteral("%1 field %2").arg(recordWhere()).arg(*number);
            };
            const char *after = nullptr;
            const std::optional<VBOrgSection::Entry> entry =
                ReadValue(json, *number, type, v, Where(fieldWhere), store, &after);
            // A name given twice in one record: the last one counts.
            const bool isSeen = *number >= 64 || (seen >> *number & 1) != 0;
            if (*number < 64)
                seen |= quint64(1) << *number;
            for (size_t i = first; isSeen && i < section.entries.size(); ++i) {
                if (section.entries[i].field == *number) {
                    const VBOrgSection::Entry &dropped = section.entries[i];
                    json.RestoreEnd(dropped.bytes, dropped.size);
                    section.entries.erase(section.entries.begin() + qsizetype(i));
                    break;
                }
            }
            if (entry)
                section.entries.push_back(*entry);
            return after ? after : json.SkipValue(v, dd);
        });
        section.recordStarts.push_back(quint32(section.entries.size()));
        return after;
    });
    if (!isCounted) {
        if (2 * section.entries.size() < section.entries.capacity())
            section.entries.shrink_to_fit();
        if (2 * section.recordStarts.size() < section.recordStarts.capacity())
            section.recordStarts.shrink_to_fit();
    }
    return end;
}

void ReadRecords(const Json &json, const SectionAt &at, const QString &where, VBOrgSection &section)
{
    const Value records = ValueAt(json, at.records);
    if (records.kind != Value::Other || *records.at != '[') {
        if (records.kind != Value::Undefined)
            Fail(where + QStringLiteral(": \"records\" must be a list"), records.at);
        return;
    }
    ReadRecordList(json, records.at, 0, where, section, at.recordCount, at.valueCount,
                   at.valueBytes);
}

// The records at p of a section whose fields came before them, read while the text is checked
// rather than counted and read again; the position after them.
const char *ReadRecordsEarly(const Json &json, const char *p, int depth, SectionAt &at)
{
    if (at.read)
        Fail(QStringLiteral("the records are given twice"));
    // Kept before it is filled, so that what is read is found again when a fault stops it.
    at.read = std::make_unique<VBOrgSection>();
    const QString where = QStringLiteral("a section");
    ReadFields(json, at, where, *at.read);
    at.readFields = at.fields;
    at.readRecords = p;
    return ReadRecordList(json, p, depth, where, *at.read, 0, 0, 0);
}

void ReadSection(const Json &json, SectionAt &at, const QString &where, VBOrgSection &section)
{
    section.displayName = Name(json, ValueAt(json, at.name), where + QStringLiteral(" name"));
    section.openName =
        at.open ? Name(json, ValueAt(json, at.open), where + QStringLiteral(" open name"))
                : section.displayName;
    section.sectionClass = qint32(WholeNumber(ValueAt(json, at.sectionClass), -2147483648LL,
                                              2147483647LL, where + QStringLiteral(" class")));
    ReadFields(json, at, where, section);
    if (at.read && at.readFields == at.fields && at.readRecords == at.records) {
        section.entries = std::move(at.read->entries);
        section.recordStarts = std::move(at.read->recordStarts);
        section.blocks = std::move(at.read->blocks);
        at.read.reset();
        return;
    }
    if (at.read)
        Fail(QStringLiteral("the records read are not the section's"));
    ReadRecords(json, at, where, section);
}

// "line 3, column 17": where in the text a fault lies.
QString Place(const QByteArray &text, const char *at)
{
    const qsizetype offset = at - text.constData();
    const qsizetype lineStart = text.lastIndexOf('\n', offset - 1) + 1;
    const qsizetype line = text.left(offset).count('\n') + 1;
    return QStringLiteral("line %1, column %2").arg(line).arg(offset - lineStart + 1);
}

bool IsOrganizer(const Json &json, const RootAt &root)
{
    const Value organizer = ValueAt(json, root.organizer);
    return root.isObject && organizer.kind == Value::Number && organizer.number == 1;
}

// The second pass: each section read into the file's list in turn.
void ReadSections(const Json &json, RootAt &root, VBOrgFile &file)
{
    if (!root.sections || *root.sections != '[')
        Fail(QStringLiteral("\"sections\" must be a list"), root.sections);
    // Made at their number, so that a section being read stays where it is.
    file.sections.reserve(root.sectionList.size());
    qsizetype index = 0;
    for (SectionAt &at : root.sectionList) {
        const QString where = QStringLiteral("section %1").arg(++index);
        if (*at.object != '{')
            Fail(where + QStringLiteral(": an object is expected"), at.object);
        ReadSection(json, at, where, file.sections.emplace_back());
    }
}

// Gives back the closing quotes of the texts handed out in place by what was read, so that the
// text can be walked again.
void RestoreEnds(const Json &json, const RootAt &root, const VBOrgFile &file)
{
    const auto restore = [&](const VBOrgSection &section) {
        for (const VBOrgSection::Entry &entry : section.entries)
            json.RestoreEnd(entry.bytes, entry.size);
    };
    for (const SectionAt &at : root.sectionList) {
        if (at.read)
            restore(*at.read);
    }
    for (const VBOrgSection &section : file.sections)
        restore(section);
}

} // namespace

void *VBOrgAllocate(size_t size)
{
    void *memory = nullptr;
    if (size >= kHugeBytes) {
        // Whole huge pages, from the start of one.
        const size_t whole = (size + kHugeBytes - 1) & ~(kHugeBytes - 1);
        memory = std::aligned_alloc(kHugeBytes, whole);
#ifdef MADV_HUGEPAGE
        if (memory)
            madvise(memory, whole, MADV_HUGEPAGE);
#endif
    } else {
        memory = std::malloc(std::max<size_t>(size, 1));
    }
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void VBOrgBlockFree::operator()(char *block) const
{
    std::free(block);
}

QByteArrayView VBOrgSection::Value(qsizetype record, qint32 field) const
{
    if (record < 0 || record >= RecordCount())
        return {};
    const auto begin = entries.begin() + recordStarts[size_t(record)];
    const auto end = entries.begin() + recordStarts[size_t(record) + 1];
    for (auto it = begin; it != end; ++it) {
        if (it->field == field)
            return QByteArrayView(it->bytes, it->size);
    }
    return {};
}

qint32 VBOrgSection::Values(qsizetype record, const Entry **first) const
{
    *first = nullptr;
    if (record < 0 || record >= RecordCount())
        return 0;
    const quint32 begin = recordStarts[size_t(record)];
    const quint32 end = recordStarts[size_t(record) + 1];
    if (end > begin)
        *first = entries.data() + begin;
    return qint32(end - begin);
}

std::optional<VBOrgFile> VBOrgFile::Parse(VBOrgBlock bytes, qsizetype size, QString *fault)
{
    const Json text(bytes.get(), size);
    const QByteArray json = QByteArray::fromRawData(bytes.get(), size);
    // Mostly in one walk, each section's records read as the text is checked. Text that is no
    // such file, or whose sections give their records before their fields or a member twice,
    // is walked again in two passes, which name the fault as they always have.
    {
        RootAt root;
        VBOrgFile file;
        try {
            Scan(text, root, true);
            if (IsOrganizer(text, root)) {
                ReadSections(text, root, file);
                // The texts handed out in place go with the parse; moving keeps the bytes where
                // they are.
                file.text = std::move(bytes);
                return file;
            }
        } catch (const Fault &) {
        }
        RestoreEnds(text, root, file);
    }
    RootAt root;
    try {
        Scan(text, root, false);
    } catch (const Fault &f) {
        *fault = QStringLiteral("it is no JSON text (%1 at %2)").arg(f.what, Place(json, f.at));
        return std::nullopt;
    }
    if (!IsOrganizer(text, root)) {
        *fault = QStringLiteral("it is no Organizer file (\"organizer\": 1 is missing)");
        return std::nullopt;
    }
    try {
        VBOrgFile file;
        ReadSections(text, root, file);
        file.text = std::move(bytes);
        return file;
    } catch (const Fault &f) {
        *fault = f.at ? QStringLiteral("%1 (at %2)").arg(f.what, Place(json, f.at)) : f.what;
        return std::nullopt;
    }
}
