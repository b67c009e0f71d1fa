#include "VBOrgFile_p.h"

#include "VBOrgApi.h"
#include "VBText.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <simdjson.h>
#include <sys/mman.h>

// The file is read by simdjson's On-Demand reader, never as a document tree: each section's
// records go straight into its compact records. A section's fields are read before its records
// wherever they stand in it, so a section object is gone through three times: its member names
// first, then its fields, then the rest. Every value is taken once, what is not mapped is walked
// all the same, so that a file damaged anywhere is named as no JSON text before anything else.

namespace {

namespace od = simdjson::ondemand;

constexpr qsizetype kNameMax = 127;
constexpr qint32 kFieldMax = 32767;
// A huge page, and the size of the value blocks after a section's first.
constexpr size_t kHugeBytes = size_t(1) << 21;
constexpr size_t kBlockBytes = kHugeBytes;

// The text is no JSON: simdjson's reason, and where it stopped (null where it does not say).
struct Broken
{
    simdjson::error_code code;
    const char *at = nullptr;
};

// A value that is not what the format wants there, and where it lies (null where it is missing).
struct Fault
{
    QString what;
    const char *at = nullptr;
};

qint32 TypeOf(std::string_view name)
{
    static const std::pair<std::string_view, qint32> types[] = {
        {"int16", OrgFieldInt16}, {"int32", OrgFieldInt32}, {"flag", OrgFieldFlag},
        {"text", OrgFieldText},   {"date", OrgFieldDate},   {"memo", OrgFieldMemo},
    };
    for (const auto &[text, type] : types) {
        if (name == text)
            return type;
    }
    return OrgFieldNone;
}

// A member's value taken whole: its kind and what it holds. A list or an object is walked
// (checked) and kept as Other.
struct Scalar
{
    enum Kind { Undefined, Null, Bool, Number, String, Other };
    Kind kind = Undefined;
    double number = 0;
    bool flag = false;
    // Unescaped UTF-8, valid until the parse ends.
    std::string_view text;
    const char *at = nullptr;
};

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// A value's bytes as single-byte text: characters beyond Latin-1 become "?".
QByteArray Latin1(std::string_view text)
{
    if (IsAscii(text))
        return QByteArray(text.data(), qsizetype(text.size()));
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLatin1();
}

// The end of a text that starts at `begin`, just past its opening quote, when it holds no
// escape: its closing quote. Null at its first backslash. simdjson checked every quote of the
// text as it first looked it over, so the text ends.
const char *PlainEnd(const char *begin)
{
    const char *end = begin;
    while (*end != '"' && *end != '\\')
        ++end;
    return *end == '"' ? end : nullptr;
}

qint64 WholeNumber(const Scalar &value, qint64 low, qint64 high, const QString &where)
{
    const double number = value.number;
    if (value.kind != Scalar::Number || std::floor(number) != number || number < double(low) ||
        number > double(high))
        throw Fault{QStringLiteral("%1: a whole number from %2 to %3 is expected")
                        .arg(where)
                        .arg(low)
                        .arg(high),
                    value.at};
    return qint64(number);
}

QByteArray Name(const Scalar &value, const QString &where)
{
    if (value.kind != Scalar::String)
        throw Fault{QStringLiteral("%1: a text is expected").arg(where), value.at};
    QByteArray name = Latin1(value.text);
    if (name.size() > kNameMax || name.contains('\0'))
        throw Fault{QStringLiteral("%1: a name of at most %2 characters is expected")
                        .arg(where)
                        .arg(kNameMax),
                    value.at};
    return name;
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

// A date as a file mostly writes it, "2026-09-15", "2026-09-15T09:00" or "2026-09-15T09:00:30",
// read from its bytes; std::nullopt for any other text, which the general reading decides on.
std::optional<OrgDateRec> PlainDate(std::string_view text)
{
    const size_t size = text.size();
    if ((size != 10 && size != 16 && size != 19) || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const char *p = text.data();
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
    return OrgDateRec{
        qint16(year), quint8(month), quint8(day), quint8(hour), quint8(minute), quint8(second), 0};
}

// "2026-09-15", "2026-09-15T09:00" or "2026-09-15T09:00:30"; null is the "no date" record.
// Throws the fault's text after the value's place.
OrgDateRec DateRecord(const Scalar &value)
{
    OrgDateRec record{};
    if (value.kind == Scalar::Null) {
        record = {2, 2, 2, 2, 2, 2, 2};
        return record;
    }
    if (value.kind == Scalar::String) {
        if (const std::optional<OrgDateRec> plain = PlainDate(value.text))
            return *plain;
    }
    const QString text = value.kind == Scalar::String
                             ? QString::fromUtf8(value.text.data(), qsizetype(value.text.size()))
                             : QString();
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    QTime time(0, 0);
    if (text.size() > 10) {
        if (text[10] != u'T')
            time = QTime();
        else
            time = QTime::fromString(text.mid(11), text.size() > 16 ? QStringLiteral("HH:mm:ss")
                                                                    : QStringLiteral("HH:mm"));
    }
    if (value.kind != Scalar::String || text.size() < 10 || !date.isValid() || !time.isValid() ||
        date.year() < 100 || date.year() > 9999)
        throw Fault{QStringLiteral(": a date (2026-09-15T09:00) is expected"), value.at};
    record.year = qint16(date.year());
    record.month = quint8(date.month());
    record.day = quint8(date.day());
    record.hour = quint8(time.hour());
    record.minute = quint8(time.minute());
    record.second = quint8(time.second());
    return record;
}

// Values' bytes in blocks that stay where they are.
class Store
{
public:
    explicit Store(VBOrgSection &section)
        : m_section(section)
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
            // A section of a few records keeps a small block; a big one goes to whole blocks.
            m_next = std::min(m_next * 4, kBlockBytes);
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
    size_t m_next = 4096;
    char *m_free = nullptr;
    size_t m_left = 0;
};

// A field number written as plain digits, read without making a text of it.
std::optional<qint32> FieldNumber(std::string_view key)
{
    if (!key.empty() && key.size() <= 9 &&
        std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        qint32 number = 0;
        for (char c : key)
            number = number * 10 + (c - '0');
        return number;
    }
    bool isNumber = false;
    const qint32 parsed = QString::fromUtf8(key.data(), qsizetype(key.size())).toInt(&isNumber);
    return isNumber ? std::optional<qint32>(parsed) : std::nullopt;
}

class Reader
{
public:
    Reader(const char *text, qsizetype size)
        : m_begin(text)
        , m_end(text + size)
    {
    }

    // Throws Broken for text that is no JSON; the sections are then those of the file's last
    // "sections" member, or its fault.
    void Read(od::document &document)
    {
        m_document = &document;
        od::json_type type;
        Check(document.type().get(type));
        if (type == od::json_type::object) {
            od::object root;
            Check(document.get_object().get(root));
            ForEachMember(root, [&](Named &member) {
                if (member.key == "organizer") {
                    const Scalar organizer = Take(member.value);
                    m_isOrganizer = organizer.kind == Scalar::Number && organizer.number == 1;
                } else if (member.key == "sections") {
                    ReadSections(member.value);
                } else {
                    Walk(member.value);
                }
            });
        } else if (type == od::json_type::array) {
            od::array root;
            Check(document.get_array().get(root));
            ForEachElement(root, [&](od::value &value) { Walk(value); });
        } else {
            // A lone value is JSON, but no Organizer file.
            TakeRoot(document, type);
        }
        // Past the root there is nothing left to stand at, unless text follows it.
        const char *after = nullptr;
        if (document.current_location().get(after) == simdjson::SUCCESS)
            throw Broken{simdjson::TRAILING_CONTENT, after};
    }

    bool IsOrganizer() const { return m_isOrganizer; }
    bool HasSections() const { return m_hasSections; }
    const std::optional<Fault> &SectionsFault() const { return m_fault; }
    std::vector<VBOrgSection> TakeSections() { return std::move(m_sections); }

    // "line 3, column 17": where in the text a place lies.
    QString Place(const char *at) const
    {
        const qsizetype offset = std::clamp<qsizetype>(at - m_begin, 0, m_end - m_begin);
        const QByteArrayView text(m_begin, offset);
        const qsizetype lineStart = text.lastIndexOf('\n') + 1;
        const qsizetype line = text.count('\n') + 1;
        return QStringLiteral("line %1, column %2").arg(line).arg(offset - lineStart + 1);
    }

    // Where the text goes wrong for an error simdjson finds as it first looks the text over,
    // which it names no place for: the first byte that is no UTF-8, the first control character
    // in a text (escaped by a backslash or not), or else the end, where a text or a list left
    // open runs out. std::nullopt for the errors of the walk.
    std::optional<const char *> FirstFault(simdjson::error_code code) const
    {
        switch (code) {
        case simdjson::UTF8_ERROR:
            for (const char *p = m_begin; p < m_end;) {
                int size = 1;
                if (static_cast<unsigned char>(*p) >= 0x80 && !VBText::Utf8Char(p, m_end, &size))
                    return p;
                p += size;
            }
            return m_end;
        case simdjson::UNESCAPED_CHARS: {
            bool isInText = false;
            for (const char *p = m_begin; p < m_end; ++p) {
                // A backslash does not make a control character after it allowed.
                if (isInText && *p == '\\' && p + 1 < m_end &&
                    static_cast<unsigned char>(p[1]) >= 0x20)
                    ++p;
                else if (*p == '"')
                    isInText = !isInText;
                else if (isInText && static_cast<unsigned char>(*p) < 0x20)
                    return p;
            }
            return m_end;
        }
        case simdjson::UNCLOSED_STRING:
        case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
        case simdjson::EMPTY:
            return m_end;
        default:
            return std::nullopt;
        }
    }

private:
    [[noreturn]] void Stop(simdjson::error_code code) const
    {
        const char *at = m_end;
        const char *location = nullptr;
        if (const std::optional<const char *> first = FirstFault(code))
            at = *first;
        else if (m_document && m_document->current_location().get(location) == simdjson::SUCCESS)
            at = location;
        throw Broken{code, at};
    }
    void Check(simdjson::error_code code) const
    {
        if (code != simdjson::SUCCESS)
            Stop(code);
    }

    // A member of an object: its name, unescaped, where its name's opening quote stands, and
    // its value, not yet read.
    struct Named
    {
        std::string_view key;
        const char *at;
        od::value value;
    };

    // Hands each member of the object to visit, in the text's order. A name without escapes,
    // as most are, is read where it stands. A visit that returns false ends the walk there.
    template <class Visit> void ForEachMember(od::object &object, Visit &&visit)
    {
        for (auto item : object) {
            od::field field;
            Check(std::move(item).get(field));
            const char *name = field.key().raw();
            Named member{{}, name - 1, field.value()};
            if (const char *end = PlainEnd(name))
                member.key = std::string_view(name, size_t(end - name));
            else
                Check(field.unescaped_key().get(member.key));
            if constexpr (std::is_same_v<std::invoke_result_t<Visit, Named &>, bool>) {
                if (!visit(member))
                    return;
            } else {
                visit(member);
            }
        }
    }

    template <class Visit> void ForEachElement(od::array &array, Visit &&visit)
    {
        for (auto element : array) {
            Check(element.error());
            od::value value = element.value_unsafe();
            visit(value);
        }
    }

    static const char *At(od::value &value) { return value.raw_json_token().data(); }

    // Every value in it checked, nothing kept.
    void Walk(od::value &value)
    {
        od::json_type type;
        Check(value.type().get(type));
        switch (type) {
        case od::json_type::object: {
            od::object object;
            Check(value.get_object().get(object));
            ForEachMember(object, [&](Named &member) { Walk(member.value); });
            break;
        }
        case od::json_type::array: {
            od::array array;
            Check(value.get_array().get(array));
            ForEachElement(array, [&](od::value &inner) { Walk(inner); });
            break;
        }
        default:
            Take(value);
            break;
        }
    }

    Scalar Take(od::value &value)
    {
        Scalar scalar;
        scalar.at = At(value);
        od::json_type type;
        Check(value.type().get(type));
        switch (type) {
        case od::json_type::string:
            scalar.kind = Scalar::String;
            // A text without escapes is taken where it stands, not copied out unescaped.
            if (const char *end = PlainEnd(scalar.at + 1)) {
                od::raw_json_string raw;
                Check(value.get_raw_json_string().get(raw));
                scalar.text = std::string_view(scalar.at + 1, size_t(end - scalar.at - 1));
            } else {
                Check(value.get_string().get(scalar.text));
            }
            break;
        case od::json_type::number:
            scalar.kind = Scalar::Number;
            Check(value.get_double().get(scalar.number));
            break;
        case od::json_type::boolean:
            scalar.kind = Scalar::Bool;
            Check(value.get_bool().get(scalar.flag));
            break;
        case od::json_type::null: {
            bool isNull = false;
            Check(value.is_null().get(isNull));
            if (!isNull)
                Stop(simdjson::N_ATOM_ERROR);
            scalar.kind = Scalar::Null;
            break;
        }
        default:
            Walk(value);
            scalar.kind = Scalar::Other;
            break;
        }
        return scalar;
    }

    void TakeRoot(od::document &document, od::json_type type)
    {
        switch (type) {
        case od::json_type::string: {
            std::string_view text;
            Check(document.get_string().get(text));
            break;
        }
        case od::json_type::number: {
            double number = 0;
            Check(document.get_double().get(number));
            break;
        }
        case od::json_type::boolean: {
            bool flag = false;
            Check(document.get_bool().get(flag));
            break;
        }
        default: {
            bool isNull = false;
            Check(document.is_null().get(isNull));
            if (!isNull)
                Stop(simdjson::N_ATOM_ERROR);
            break;
        }
        }
    }

    // A fault of the sections is kept, the first met, and the text walked on to its end.
    void ReadSections(od::value &value)
    {
        m_hasSections = true;
        m_sections.clear();
        m_fault.reset();
        od::json_type type;
        Check(value.type().get(type));
        if (type != od::json_type::array) {
            const char *at = At(value);
            Walk(value);
            m_fault = Fault{QStringLiteral("\"sections\" must be a list"), at};
            return;
        }
        od::array list;
        Check(value.get_array().get(list));
        qsizetype index = 0;
        ForEachElement(list, [&](od::value &section) {
            const QString where = QStringLiteral("section %1").arg(++index);
            Check(section.type().get(type));
            if (m_fault || type != od::json_type::object) {
                const char *at = At(section);
                Walk(section);
                if (!m_fault)
                    m_fault = Fault{where + QStringLiteral(": an object is expected"), at};
                return;
            }
            od::object object;
            Check(section.get_object().get(object));
            ReadSection(object, where, m_sections.emplace_back());
        });
    }

    enum Member { NameMember, OpenMember, ClassMember, FieldsMember, RecordsMember, MemberCount };

    void ReadSection(od::object &object, const QString &where, VBOrgSection &section)
    {
        static constexpr std::string_view kNames[MemberCount] = {"name", "open", "class", "fields",
                                                                 "records"};
        // The last member of a name counts, as in a JSON object.
        qsizetype last[MemberCount] = {-1, -1, -1, -1, -1};
        qsizetype index = 0;
        ForEachMember(object, [&](const Named &member) {
            for (int m = 0; m < MemberCount; ++m) {
                if (member.key == kNames[m])
                    last[m] = index;
            }
            ++index;
        });
        // Faults by member, named in this order whatever the order in the text.
        std::optional<Fault> faults[MemberCount];
        const auto read = [&](Member m, const auto &make) {
            try {
                make();
            } catch (const Fault &fault) {
                faults[m] = fault;
            }
        };
        if (last[FieldsMember] >= 0) {
            Check(object.reset().error());
            index = 0;
            ForEachMember(object, [&](Named &member) {
                if (index++ != last[FieldsMember])
                    return true;
                read(FieldsMember, [&] { ReadFields(member.value, where, section); });
                return false;
            });
        }
        Scalar name, open, sectionClass;
        Check(object.reset().error());
        index = 0;
        ForEachMember(object, [&](Named &member) {
            const qsizetype at = index++;
            if (at == last[FieldsMember])
                return;
            od::value &value = member.value;
            if (at == last[NameMember])
                name = Take(value);
            else if (at == last[OpenMember])
                open = Take(value);
            else if (at == last[ClassMember])
                sectionClass = Take(value);
            else if (at == last[RecordsMember] && !faults[FieldsMember])
                read(RecordsMember, [&] { ReadRecords(value, where, section); });
            else
                Walk(value);
        });
        read(NameMember,
             [&] { section.displayName = Name(name, where + QStringLiteral(" name")); });
        read(OpenMember, [&] {
            section.openName = open.kind != Scalar::Undefined
                                   ? Name(open, where + QStringLiteral(" open name"))
                                   : section.displayName;
        });
        read(ClassMember, [&] {
            section.sectionClass = qint32(WholeNumber(sectionClass, -2147483648LL, 2147483647LL,
                                                      where + QStringLiteral(" class")));
        });
        for (const std::optional<Fault> &fault : faults) {
            if (fault) {
                m_fault = fault;
                return;
            }
        }
    }

    // Throws the first fault after the whole list is walked.
    void ReadFields(od::value &value, const QString &where, VBOrgSection &section)
    {
        od::json_type type;
        Check(value.type().get(type));
        if (type != od::json_type::array) {
            const char *at = At(value);
            Walk(value);
            throw Fault{where + QStringLiteral(": \"fields\" must be a list"), at};
        }
        std::optional<Fault> first;
        const QString fieldWhere = where + QStringLiteral(" field");
        od::array list;
        Check(value.get_array().get(list));
        ForEachElement(list, [&](od::value &described) {
            const char *at = At(described);
            Scalar number, typeName;
            Check(described.type().get(type));
            if (type == od::json_type::object) {
                od::object object;
                Check(described.get_object().get(object));
                ForEachMember(object, [&](Named &member) {
                    if (member.key == "number")
                        number = Take(member.value);
                    else if (member.key == "type")
                        typeName = Take(member.value);
                    else
                        Walk(member.value);
                });
            } else {
                Walk(described);
            }
            if (first)
                return;
            try {
                if (!number.at)
                    number.at = at;
                const qint32 field = qint32(WholeNumber(number, 1, kFieldMax, fieldWhere));
                const qint32 fieldType =
                    typeName.kind == Scalar::String ? TypeOf(typeName.text) : OrgFieldNone;
                if (fieldType == OrgFieldNone)
                    throw Fault{
                        QStringLiteral("%1 %2: the type must be int16, int32, flag, text, date or "
                                       "memo")
                            .arg(fieldWhere)
                            .arg(field),
                        at};
                if (section.fieldTypes.contains(field))
                    throw Fault{
                        QStringLiteral("%1 %2 is described twice").arg(fieldWhere).arg(field), at};
                section.fieldTypes.insert(field, fieldType);
            } catch (const Fault &fault) {
                first = fault;
            }
        });
        if (first)
            throw *first;
    }

    // A record's value of a field of the type, as the API hands it out: a number or a flag in 2
    // or 4 bytes, a date record, a text ended by a NUL, a memo by two; no entry for the empty
    // text. Throws the fault's text after the value's place.
    std::optional<VBOrgSection::Entry> ReadValue(qint32 field, qint32 type, od::value &value,
                                                 Store &store)
    {
        const Scalar scalar = Take(value);
        switch (type) {
        case OrgFieldInt16:
            return store.Fixed(field, qint16(WholeNumber(scalar, -32768, 32767, QString())));
        case OrgFieldInt32:
            return store.Fixed(field,
                               qint32(WholeNumber(scalar, -2147483648LL, 2147483647LL, QString())));
        case OrgFieldFlag:
            if (scalar.kind != Scalar::Bool)
                throw Fault{QStringLiteral(": true or false is expected"), scalar.at};
            return store.Fixed(field, qint16(scalar.flag ? 1 : 0));
        case OrgFieldDate:
            return store.Fixed(field, DateRecord(scalar));
        default: {
            if (scalar.kind != Scalar::String)
                throw Fault{QStringLiteral(": a text is expected"), scalar.at};
            if (scalar.text.empty())
                return std::nullopt;
            const size_t nuls = type == OrgFieldText ? 1 : 2;
            const std::string_view &text = scalar.text;
            if (IsAscii(text))
                return VBOrgSection::Entry{field, qint32(text.size() + nuls),
                                           store.Keep(text.data(), text.size(), nuls)};
            const QByteArray latin1 = Latin1(text);
            return VBOrgSection::Entry{field, qint32(size_t(latin1.size()) + nuls),
                                       store.Keep(latin1.constData(), size_t(latin1.size()), nuls)};
        }
        }
    }

    // Throws the first fault after the whole list is walked.
    void ReadRecords(od::value &value, const QString &where, VBOrgSection &section)
    {
        od::json_type type;
        Check(value.type().get(type));
        if (type != od::json_type::array) {
            const char *at = At(value);
            Walk(value);
            throw Fault{where + QStringLiteral(": \"records\" must be a list"), at};
        }
        od::array list;
        Check(value.get_array().get(list));
        size_t count = 0;
        Check(list.count_elements().get(count));
        section.recordStarts.reserve(count + 1);
        Store store(section);
        // The types by field number, for a look-up per value without hashing.
        std::vector<qint32> types;
        for (auto it = section.fieldTypes.cbegin(); it != section.fieldTypes.cend(); ++it) {
            if (size_t(it.key()) >= types.size())
                types.resize(size_t(it.key()) + 1, OrgFieldNone);
            types[size_t(it.key())] = it.value();
        }
        std::optional<Fault> first;
        qsizetype index = 0;
        ForEachElement(list, [&](od::value &record) {
            ++index;
            Check(record.type().get(type));
            if (first || type != od::json_type::object) {
                const char *at = At(record);
                Walk(record);
                if (!first)
                    first = Fault{
                        QStringLiteral("%1 record %2: an object is expected").arg(where).arg(index),
                        at};
                return;
            }
            const size_t start = section.entries.size();
            // The fields below 64 met in this record: only a field met again is looked for.
            quint64 seen = 0;
            od::object object;
            Check(record.get_object().get(object));
            ForEachMember(object, [&](Named &member) {
                const std::string_view &key = member.key;
                od::value &inner = member.value;
                if (first) {
                    Walk(inner);
                    return;
                }
                const std::optional<qint32> number = FieldNumber(key);
                const qint32 fieldType = number && *number >= 0 && size_t(*number) < types.size()
                                             ? types[size_t(*number)]
                                             : OrgFieldNone;
                if (fieldType == OrgFieldNone) {
                    Walk(inner);
                    first = Fault{QStringLiteral("%1 record %2: the section has no field \"%3\"")
                                      .arg(where)
                                      .arg(index)
                                      .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))),
                                  member.at};
                    return;
                }
                std::optional<VBOrgSection::Entry> entry;
                try {
                    entry = ReadValue(*number, fieldType, inner, store);
                } catch (const Fault &fault) {
                    first = Fault{
                        QStringLiteral("%1 record %2 field %3").arg(where).arg(index).arg(*number) +
                            fault.what,
                        fault.at};
                    return;
                }
                // A name given twice in one record: the last one counts.
                const bool isSeen = *number >= 64 || (seen >> *number & 1) != 0;
                if (*number < 64)
                    seen |= quint64(1) << *number;
                for (size_t i = start; isSeen && i < section.entries.size(); ++i) {
                    if (section.entries[i].field == *number) {
                        section.entries.erase(section.entries.begin() + qsizetype(i));
                        break;
                    }
                }
                if (entry)
                    section.entries.push_back(*entry);
            });
            section.recordStarts.push_back(quint32(section.entries.size()));
        });
        if (2 * section.entries.size() < section.entries.capacity())
            section.entries.shrink_to_fit();
        if (first)
            throw *first;
    }

    const char *m_begin;
    const char *m_end;
    od::document *m_document = nullptr;
    bool m_isOrganizer = false;
    bool m_hasSections = false;
    std::vector<VBOrgSection> m_sections;
    std::optional<Fault> m_fault;
};

QString Reason(simdjson::error_code code)
{
    QString reason = QString::fromUtf8(simdjson::error_message(code));
    // The place follows it in the same sentence; an "etc." keeps its point.
    if (reason.endsWith(u'.') && !reason.endsWith(u"etc."))
        reason.chop(1);
    return reason;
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

const size_t VBOrgFile::kPadding = simdjson::SIMDJSON_PADDING;

std::optional<VBOrgFile> VBOrgFile::Parse(const char *bytes, qsizetype size, QString *fault)
{
    Reader reader(bytes, size);
    od::parser parser;
    od::document document;
    const simdjson::error_code code =
        parser.iterate(simdjson::padded_string_view(bytes, size_t(size), size_t(size) + kPadding))
            .get(document);
    if (code != simdjson::SUCCESS) {
        *fault =
            QStringLiteral("it is no JSON text (%1 at %2)")
                .arg(Reason(code), reader.Place(reader.FirstFault(code).value_or(bytes + size)));
        return std::nullopt;
    }
    try {
        reader.Read(document);
    } catch (const Broken &broken) {
        *fault = QStringLiteral("it is no JSON text (%1 at %2)")
                     .arg(Reason(broken.code), reader.Place(broken.at));
        return std::nullopt;
    }
    if (!reader.IsOrganizer()) {
        *fault = QStringLiteral("it is no Organizer file (\"organizer\": 1 is missing)");
        return std::nullopt;
    }
    if (!reader.HasSections()) {
        *fault = QStringLiteral("\"sections\" must be a list");
        return std::nullopt;
    }
    if (const std::optional<Fault> &f = reader.SectionsFault()) {
        *fault = f->at ? QStringLiteral("%1 (at %2)").arg(f->what, reader.Place(f->at)) : f->what;
        return std::nullopt;
    }
    VBOrgFile file;
    file.sections = reader.TakeSections();
    return file;
}
