#include "VBNotesDxl_p.h"

#include "VBText.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// A number of exactly `count` digits at `at`; -1 when the text has anything else there.
int Digits(QStringView text, qsizetype at, qsizetype count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Seconds east of UTC of "Z", "+hh", "+hhmm" or "+hh:mm"; std::nullopt for anything else.
std::optional<int> ReadOffset(QStringView zone)
{
    if (zone == u"Z")
        return 0;
    if (zone.size() < 3 || (zone[0] != u'+' && zone[0] != u'-'))
        return std::nullopt;
    const int sign = zone[0] == u'-' ? -1 : 1;
    const int hours = Digits(zone, 1, 2);
    int minutes = 0;
    if (zone.size() == 5)
        minutes = Digits(zone, 3, 2);
    else if (zone.size() == 6 && zone[3] == u':')
        minutes = Digits(zone, 4, 2);
    else if (zone.size() != 3)
        return std::nullopt;
    if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59)
        return std::nullopt;
    return sign * (hours * 3600 + minutes * 60);
}

// Damaged XML: the reading cannot go on past it.
struct Stop
{
    qint64 line;
    QString what;
};

// Faults kept for one file; a file damaged throughout would otherwise give one per document.
constexpr qsizetype kMaxFaults = 100;

class Reader
{
public:
    Reader(const QByteArray &data, const QString &fileName)
        : m_xml(data)
        , m_fileName(fileName)
    {
    }

    VBNotesDxl::Database Read()
    {
        VBNotesDxl::Database database;
        try {
            ReadDatabase(database);
        } catch (const Stop &stop) {
            // What was read of the document the damage is in goes with it.
            database.documents.Store()->DropDocument();
            const qsizetype kept = database.documents.size();
            AddFault(database,
                     kept == 0
                         ? QStringLiteral("The Notes database \"%1\" cannot be read: line %2: %3")
                               .arg(m_fileName)
                               .arg(stop.line)
                               .arg(stop.what)
                         : QStringLiteral("The Notes database \"%1\" cannot be read past line "
                                          "%2: %3; the %4 documents before it are kept")
                               .arg(m_fileName)
                               .arg(stop.line)
                               .arg(stop.what)
                               .arg(kept));
        }
        database.documents.Store()->Squeeze();
        if (m_faultsLeftOut > 0)
            database.faults << QStringLiteral("The Notes database \"%1\": %2 more faults left "
                                              "out")
                                   .arg(m_fileName)
                                   .arg(m_faultsLeftOut);
        return database;
    }

private:
    void ReadDatabase(VBNotesDxl::Database &database)
    {
        if (!m_xml.readNextStartElement())
            Fail(QStringLiteral("it holds no XML element"));
        if (m_xml.name() != u"database")
            Fail(QStringLiteral("it is no Notes database export (its first element is <%1>)")
                     .arg(m_xml.name()));
        database.title = m_xml.attributes().value(QLatin1String("title")).toString();
        VBNotesStore &store = *database.documents.Store();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"document") {
                m_xml.skipCurrentElement();
                continue;
            }
            m_documentFault.clear();
            ReadDocument(store);
            // A value out of the format's form spoils its document only.
            if (m_documentFault.isEmpty()) {
                store.EndDocument();
            } else {
                store.DropDocument();
                AddFault(database,
                         QStringLiteral("The Notes database \"%1\": line %2: %3; the document "
                                        "is left out")
                             .arg(m_fileName)
                             .arg(m_documentFaultLine)
                             .arg(m_documentFault));
            }
        }
        NeedWellFormed();
        // Nothing may follow the database element but what XML allows after the root.
        while (!m_xml.atEnd())
            m_xml.readNext();
        NeedWellFormed();
    }

    void AddFault(VBNotesDxl::Database &database, const QString &fault)
    {
        if (database.faults.size() < kMaxFaults)
            database.faults << fault;
        else
            ++m_faultsLeftOut;
    }

    [[noreturn]] void Fail(const QString &what) { throw Stop{m_xml.lineNumber(), what}; }
    void NeedWellFormed()
    {
        if (m_xml.hasError())
            Fail(m_xml.errorString());
    }
    // The first fault of the document being read; the reading goes on to its end.
    void DocumentFault(const QString &what)
    {
        if (!m_documentFault.isEmpty())
            return;
        m_documentFault = what;
        m_documentFaultLine = m_xml.lineNumber();
    }

    void ReadDocument(VBNotesStore &store)
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"item") {
                m_xml.skipCurrentElement();
                continue;
            }
            const QString name = m_xml.attributes().value(QLatin1String("name")).toString();
            if (name.isEmpty())
                DocumentFault(QStringLiteral("an item without a name"));
            store.AddItem(store.NameNumber(name));
            while (m_xml.readNextStartElement())
                ReadValue(store);
        }
        NeedWellFormed();
    }

    // Adds the values of one value element; an element of a kind the reader does not know
    // (attachments, raw item data) gives no value.
    void ReadValue(VBNotesStore &store)
    {
        const QStringView kind = m_xml.name();
        if (kind == u"text") {
            store.AddValue(VBVariant(ReadText()));
        } else if (kind == u"number") {
            store.AddValue(ReadNumber());
        } else if (kind == u"datetime") {
            store.AddValue(ReadDate());
        } else if (kind == u"textlist" || kind == u"numberlist" || kind == u"datetimelist" ||
                   kind == u"datetimepair") {
            while (m_xml.readNextStartElement())
                ReadValue(store);
        } else if (kind == u"richtext") {
            store.AddValue(VBVariant(ReadRichText()));
        } else {
            m_xml.skipCurrentElement();
        }
        NeedWellFormed();
    }

    QString ReadText()
    {
        QString text = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
        NeedWellFormed();
        return text;
    }

    VBVariant ReadNumber()
    {
        const QString text = ReadText().trimmed();
        bool isNumber = false;
        const double value = text.toDouble(&isNumber);
        if (!isNumber)
            DocumentFault(QStringLiteral("\"%1\" is not a number").arg(text));
        return VBVariant(value);
    }

    VBVariant ReadDate()
    {
        const QString text = ReadText().trimmed();
        const std::optional<VBDate> date = VBNotesDxl::ReadDateTime(text);
        if (!date) {
            DocumentFault(QStringLiteral("\"%1\" is not a date-time").arg(text));
            return VBVariant();
        }
        return VBVariant(*date);
    }

    // Paragraphs and line breaks become line ends; the characters of every run are kept.
    QString ReadRichText()
    {
        QString text;
        bool isParagraphSeen = false;
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (m_xml.name() == u"par") {
                    if (isParagraphSeen)
                        text += QStringLiteral("\r\n");
                    isParagraphSeen = true;
                } else if (m_xml.name() == u"break") {
                    text += QStringLiteral("\r\n");
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (depth > 1)
                    text += m_xml.text();
                break;
            default:
                break;
            }
        }
        NeedWellFormed();
        return text;
    }

    QXmlStreamReader m_xml;
    QString m_fileName;
    QString m_documentFault;
    qint64 m_documentFaultLine = 0;
    qsizetype m_faultsLeftOut = 0;
};

// The export as Notes writes it, read straight from its UTF-8 bytes: QXmlStreamReader takes
// about 250 instructions a byte, most of a Notes load. Only plain, faultless XML is read here;
// at anything else (a comment, CDATA, an entity it does not know, an encoding other than UTF-8,
// a fault in a value, damage) the reading gives up and the general reader reads the file with
// its checks and fault texts. What it reads, it reads as QXmlStreamReader does: line ends and
// attribute values normalised, references resolved, names without a prefix.
class PlainReader
{
public:
    explicit PlainReader(const QByteArray &data)
        : m_p(data.constData())
        , m_end(data.constData() + data.size())
        , m_whole(m_end)
    {
    }
    // Reads the file in pieces of about pieceSize bytes, each holding whole documents.
    PlainReader(QIODevice &file, qsizetype pieceSize)
        : m_file(&file)
        , m_pieceSize(std::max(pieceSize, qsizetype(1)))
    {
    }

    std::optional<VBNotesDxl::Database> Read()
    {
        try {
            VBNotesDxl::Database database;
            Fill();
            Prolog();
            Tag root = StartTag();
            if (root.name != "database")
                GiveUp();
            database.title = root.Attribute("title");
            // The root's name outlives the piece it was read from.
            m_rootName = root.name.toByteArray();
            root.name = m_rootName;
            root.attributes.clear();
            m_store = database.documents.Store().get();
            for (;;) {
                Fill();
                Tag child;
                if (!NextChild(root, child))
                    break;
                if (child.name == "document") {
                    Document(child);
                    m_store->EndDocument();
                } else {
                    Skip(child);
                }
                Leave();
            }
            m_store->Squeeze();
            // Nothing may follow the database element but white space.
            SkipSpace();
            if (m_p != m_end || (m_file && !m_isAtEnd))
                GiveUp();
            return database;
        } catch (const GivenUp &) {
            return std::nullopt;
        }
    }

private:
    struct GivenUp
    {
    };
    [[noreturn]] static void GiveUp() { throw GivenUp{}; }

    // Reading a file in pieces: makes the piece in memory hold the next element of the
    // database whole, that is up to the end of a document after the reading's place, or up to
    // the file's end. An element that does not end there (a document in a document) runs into
    // the piece's end and the reading gives up, as at the end of a file cut short.
    void Fill()
    {
        if (!m_file || m_p < m_whole || m_isAtEnd)
            return;
        static constexpr QByteArrayView kEnd("</document>");
        for (;;) {
            const qsizetype kept = m_end - m_p;
            if (kept + m_pieceSize > m_buffer.size()) {
                QByteArray bigger(std::max(kept + m_pieceSize, 2 * m_buffer.size()),
                                  Qt::Uninitialized);
                if (kept > 0)
                    std::memcpy(bigger.data(), m_p, size_t(kept));
                m_buffer.swap(bigger);
            } else if (kept > 0) {
                std::memmove(m_buffer.data(), m_p, size_t(kept));
            }
            const qint64 got = m_file->read(m_buffer.data() + kept, m_buffer.size() - kept);
            if (got < 0)
                GiveUp();
            m_p = m_buffer.constData();
            m_end = m_p + kept + got;
            if (got == 0) {
                m_isAtEnd = true;
                m_whole = m_end;
                return;
            }
            // The last document's end in the piece: all before it is whole.
            const qsizetype last = QByteArrayView(m_p, m_end - m_p).lastIndexOf(kEnd);
            if (last >= 0) {
                m_whole = m_p + last + kEnd.size();
                return;
            }
        }
    }

    // A start tag: its name, its attributes' names and raw values, whether it is empty.
    struct Tag
    {
        QByteArrayView name;
        bool isEmpty = false;
        QVarLengthArray<std::pair<QByteArrayView, QByteArrayView>, 8> attributes;

        // The attribute's value as XML reads it; empty when there is none.
        QString Attribute(const char *sought) const
        {
            for (const auto &[attribute, raw] : attributes) {
                if (attribute == sought)
                    return Value(raw);
            }
            return QString();
        }
    };

    // What each byte can be, looked up rather than worked out for every byte of the file.
    enum ByteClass : unsigned char {
        kNameStart = 1,
        kNameByte = 2,
        kSpace = 4,
        // Ends a run of character data that stands for itself.
        kTextStop = 8,
    };
    static constexpr std::array<unsigned char, 256> kByteClasses = [] {
        std::array<unsigned char, 256> classes{};
        for (int c = 0; c < 256; ++c) {
            const bool isStart = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
            const bool isName = isStart || (c >= '0' && c <= '9') || c == '.' || c == '-';
            const bool isSpace = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            const bool isStop = c == '<' || c == '&' || c == '\r' || c == ']' || c >= 0x80 ||
                                (c < 0x20 && c != '\n' && c != '\t');
            classes[size_t(c)] = (isStart ? kNameStart : 0) | (isName ? kNameByte : 0) |
                                 (isSpace ? kSpace : 0) | (isStop ? kTextStop : 0);
        }
        return classes;
    }();
    static bool IsOf(char c, ByteClass byteClass)
    {
        return (kByteClasses[static_cast<unsigned char>(c)] & byteClass) != 0;
    }
    static bool IsNameStart(char c) { return IsOf(c, kNameStart); }
    static bool IsNameByte(char c) { return IsOf(c, kNameByte); }
    static bool IsSpace(char c) { return IsOf(c, kSpace); }
    // The characters XML allows.
    static bool IsXmlChar(char32_t c)
    {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
               (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    }

    void SkipSpace()
    {
        while (m_p < m_end && IsSpace(*m_p))
            ++m_p;
    }
    bool At(const char *text) const
    {
        const qsizetype size = qsizetype(std::strlen(text));
        return m_end - m_p >= size && std::memcmp(m_p, text, size_t(size)) == 0;
    }
    void Need(const char *text)
    {
        if (!At(text))
            GiveUp();
        m_p += std::strlen(text);
    }
    QByteArrayView Name()
    {
        const char *start = m_p;
        if (m_p >= m_end || !IsNameStart(*m_p))
            GiveUp();
        while (m_p < m_end && IsNameByte(*m_p))
            ++m_p;
        return QByteArrayView(start, m_p - start);
    }
    // A quoted literal without the quote in it; its text is checked later by who reads it.
    QByteArrayView Quoted()
    {
        if (m_p >= m_end || (*m_p != '\'' && *m_p != '"'))
            GiveUp();
        const char quote = *m_p++;
        const char *start = m_p;
        while (m_p < m_end && *m_p != quote)
            ++m_p;
        if (m_p >= m_end)
            GiveUp();
        return QByteArrayView(start, m_p++ - start);
    }

    // The XML declaration, if any, as the reader accepts it, and a document type without
    // declarations of its own.
    void Prolog()
    {
        if (At("<?xml") && m_end - m_p > 5 && IsSpace(m_p[5])) {
            m_p += 5;
            // The version, then the encoding and whether it stands alone, each at most once.
            const char *names[] = {"version", "encoding", "standalone"};
            int next = 0;
            for (;;) {
                const char *before = m_p;
                SkipSpace();
                if (At("?>")) {
                    m_p += 2;
                    break;
                }
                if (m_p == before)
                    GiveUp();
                const QByteArrayView name = Name();
                int index = next;
                while (index < 3 && name != names[index])
                    ++index;
                if (index == 3 || (next == 0 && index != 0))
                    GiveUp();
                SkipSpace();
                Need("=");
                SkipSpace();
                const QByteArrayView value = Quoted();
                const bool isKnown = index == 0   ? value == "1.0"
                                     : index == 1 ? value.compare("utf-8", Qt::CaseInsensitive) == 0
                                                  : value == "yes" || value == "no";
                if (!isKnown)
                    GiveUp();
                next = index + 1;
            }
            if (next == 0)
                GiveUp();
        }
        SkipSpace();
        if (At("<!DOCTYPE")) {
            m_p += 9;
            if (m_p >= m_end || !IsSpace(*m_p))
                GiveUp();
            SkipSpace();
            Name();
            SkipSpace();
            if (At("SYSTEM")) {
                m_p += 6;
                if (m_p >= m_end || !IsSpace(*m_p))
                    GiveUp();
                SkipSpace();
                for (char c : Quoted()) {
                    if (static_cast<unsigned char>(c) >= 0x80 || (c < 0x20 && !IsSpace(c)))
                        GiveUp();
                }
                SkipSpace();
            }
            Need(">");
            SkipSpace();
        }
    }

    Tag StartTag()
    {
        Tag tag;
        Need("<");
        tag.name = Name();
        for (;;) {
            const char *before = m_p;
            SkipSpace();
            if (At("/>")) {
                m_p += 2;
                tag.isEmpty = true;
                return tag;
            }
            if (At(">")) {
                ++m_p;
                return tag;
            }
            // Attributes stand apart from the name and from each other.
            if (m_p == before)
                GiveUp();
            const QByteArrayView name = Name();
            SkipSpace();
            Need("=");
            SkipSpace();
            const QByteArrayView raw = Quoted();
            CheckValue(raw);
            for (const auto &attribute : tag.attributes) {
                if (attribute.first == name)
                    GiveUp();
            }
            // The namespace of the export; a name bound to XML's own namespaces is refused.
            if (name == "xmlns" && (raw == "http://www.w3.org/XML/1998/namespace" ||
                                    raw == "http://www.w3.org/2000/xmlns/"))
                GiveUp();
            tag.attributes.append({name, raw});
        }
    }

    // The raw value of an attribute: no '<', and references that resolve.
    static void CheckValue(QByteArrayView raw)
    {
        bool isPlain = true;
        for (char c : raw) {
            if (c == '<' || (static_cast<unsigned char>(c) < 0x20 && !IsSpace(c)))
                GiveUp();
            isPlain = isPlain && c != '&' && static_cast<unsigned char>(c) < 0x80;
        }
        // References must resolve and bytes beyond ASCII be UTF-8.
        if (!isPlain)
            Value(raw);
    }
    static QString Value(QByteArrayView raw)
    {
        QString value;
        value.reserve(raw.size());
        const char *p = raw.data(), *end = p + raw.size();
        while (p < end) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '\r') {
                value += u' ';
                p += p + 1 < end && p[1] == '\n' ? 2 : 1;
            } else if (c == '\n' || c == '\t') {
                value += u' ';
                ++p;
            } else if (c >= 0x80) {
                p = Utf8(p, end, &value);
            } else if (c == '&') {
                // What a reference gives stays as it is.
                p = Reference(p, end, &value);
            } else {
                value += QLatin1Char(char(c));
                ++p;
            }
        }
        return value;
    }

    // One character of UTF-8 at p, appended to *out when given; gives up at anything else.
    static const char *Utf8(const char *p, const char *end, QString *out)
    {
        int size = 0;
        const std::optional<char32_t> c = VBText::Utf8Char(p, end, &size);
        if (!c || !IsXmlChar(*c))
            GiveUp();
        if (out)
            out->append(QChar::fromUcs4(*c));
        return p + size;
    }

    // The character data up to the next markup, appended to *out when given.
    void Text(QString *out)
    {
        const char *p = m_p;
        while (p < m_end && *p != '<') {
            const char *run = p;
            while (p < m_end && !IsOf(*p, kTextStop))
                ++p;
            if (out && p > run)
                out->append(QLatin1StringView(run, p - run));
            if (p >= m_end || *p == '<')
                break;
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '&') {
                p = Reference(p, m_end, out);
            } else if (c == '\r') {
                if (out)
                    out->append(u'\n');
                p += p + 1 < m_end && p[1] == '\n' ? 2 : 1;
            } else if (c == ']') {
                if (m_end - p >= 3 && p[1] == ']' && p[2] == '>')
                    GiveUp();
                if (out)
                    out->append(u']');
                ++p;
            } else if (c >= 0x80) {
                p = Utf8(p, m_end, out);
            } else {
                GiveUp();
            }
        }
        m_p = p;
    }

    // A reference at p: one of XML's five entities or a character's number.
    static const char *Reference(const char *p, const char *end, QString *out)
    {
        const char *semicolon = p + 1;
        while (semicolon < end && semicolon - p <= 10 && *semicolon != ';')
            ++semicolon;
        if (semicolon >= end || *semicolon != ';')
            GiveUp();
        const QByteArrayView name(p + 1, semicolon - p - 1);
        char32_t c = 0;
        if (name == "lt")
            c = '<';
        else if (name == "gt")
            c = '>';
        else if (name == "amp")
            c = '&';
        else if (name == "quot")
            c = '"';
        else if (name == "apos")
            c = '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            const bool isHex = name[1] == 'x';
            const QByteArrayView digits = name.sliced(isHex ? 2 : 1);
            if (digits.isEmpty())
                GiveUp();
            for (char d : digits) {
                const int value = d >= '0' && d <= '9'            ? d - '0'
                                  : isHex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                                  : isHex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                                  : -1;
                if (value < 0)
                    GiveUp();
                c = c * (isHex ? 16 : 10) + char32_t(value);
            }
            if (!IsXmlChar(c))
                GiveUp();
        } else {
            GiveUp();
        }
        if (out)
            out->append(QChar::fromUcs4(c));
        return semicolon + 1;
    }

    // The next child element of the open element, after the character data before it; false at
    // the element's end tag.
    bool NextChild(const Tag &parent, Tag &child, QString *text = nullptr)
    {
        if (parent.isEmpty)
            return false;
        for (;;) {
            Text(text);
            if (m_p >= m_end)
                GiveUp();
            if (At("</")) {
                m_p += 2;
                if (Name() != parent.name)
                    GiveUp();
                SkipSpace();
                Need(">");
                return false;
            }
            if (m_p + 1 < m_end && (m_p[1] == '!' || m_p[1] == '?'))
                GiveUp();
            if (++m_depth > kMaxDepth)
                GiveUp();
            child = StartTag();
            return true;
        }
    }
    void Leave() { --m_depth; }

    // The element and all in it, its character data appended to *text when given.
    void Skip(const Tag &tag, QString *text = nullptr)
    {
        for (Tag child; NextChild(tag, child, text);) {
            Skip(child, text);
            Leave();
        }
    }

    void Document(const Tag &tag)
    {
        for (Tag child; NextChild(tag, child);) {
            if (child.name == "item") {
                m_store->AddItem(NameOf(child));
                for (Tag value; NextChild(child, value);) {
                    ReadValue(value);
                    Leave();
                }
            } else {
                Skip(child);
            }
            Leave();
        }
    }

    // Item names come back document after document: each is read once.
    quint32 NameOf(const Tag &item)
    {
        for (const auto &[attribute, raw] : item.attributes) {
            if (attribute != "name")
                continue;
            for (const auto &[known, number] : std::as_const(m_names)) {
                if (known == raw)
                    return number;
            }
            const QString name = Value(raw);
            if (name.isEmpty())
                GiveUp();
            const quint32 number = m_store->NameNumber(name);
            if (m_names.size() < 64)
                m_names.append({raw.toByteArray(), number});
            return number;
        }
        GiveUp();
    }

    QString ElementText(const Tag &tag)
    {
        QString text;
        Skip(tag, &text);
        return text;
    }

    void ReadValue(const Tag &tag)
    {
        const QByteArrayView kind = tag.name;
        if (kind == "text") {
            if (const std::optional<QByteArrayView> raw = PlainElementText(tag, "</text>"))
                AddText(*raw);
            else
                AddText(ElementText(tag));
        } else if (kind == "number") {
            bool isNumber = false;
            const double value = ElementText(tag).trimmed().toDouble(&isNumber);
            if (!isNumber)
                GiveUp();
            m_store->AddValue(VBVariant(value));
        } else if (kind == "datetime") {
            const std::optional<QByteArrayView> raw = PlainElementText(tag, "</datetime>");
            if (raw && std::none_of(raw->begin(), raw->end(), IsSpace))
                m_store->AddValue(VBVariant(DateTime(*raw)));
            else
                m_store->AddValue(VBVariant(DateTime(ElementText(tag).trimmed())));
        } else if (kind == "textlist" || kind == "numberlist" || kind == "datetimelist" ||
                   kind == "datetimepair") {
            for (Tag child; NextChild(tag, child);) {
                ReadValue(child);
                Leave();
            }
        } else if (kind == "richtext") {
            QString text;
            bool isParagraphSeen = false;
            RichText(tag, 1, text, isParagraphSeen);
            m_store->AddText(m_store->KeepText(text));
        } else {
            Skip(tag);
        }
    }

    // The text of an element that holds nothing but characters standing for themselves, right
    // before its end tag `end`, as its bytes, the element being read then; std::nullopt,
    // reading nothing, for anything else.
    std::optional<QByteArrayView> PlainElementText(const Tag &tag, QByteArrayView end)
    {
        if (tag.isEmpty)
            return std::nullopt;
        const char *p = m_p;
        while (p < m_end && !IsOf(*p, kTextStop))
            ++p;
        // An empty text is left to the general reading, which makes it a null text.
        if (p == m_p || m_end - p < end.size() || QByteArrayView(p, end.size()) != end)
            return std::nullopt;
        const QByteArrayView text(m_p, p - m_p);
        m_p = p + end.size();
        return text;
    }

    // A short text met before is looked up by its bytes, without making it text again.
    void AddText(QByteArrayView raw)
    {
        if (raw.size() > kMaxSharedText) {
            AddText(QString::fromLatin1(raw));
            return;
        }
        const std::string_view key(raw.data(), size_t(raw.size()));
        auto found = m_rawTexts.find(key);
        if (found == m_rawTexts.end()) {
            const QString text = QString::fromLatin1(raw);
            auto known = m_texts.find(text);
            if (known == m_texts.end())
                known = m_texts.insert(text, m_store->KeepText(text));
            found = m_rawTexts.emplace(key, known.value()).first;
        }
        m_store->AddText(found->second);
    }

    VBDate DateTime(QByteArrayView raw)
    {
        const std::string_view key(raw.data(), size_t(raw.size()));
        auto found = m_rawDates.find(key);
        if (found == m_rawDates.end())
            found = m_rawDates.emplace(key, DateTime(QString::fromLatin1(raw))).first;
        return found->second;
    }

    // Names, categories, forms and kinds come back again and again: a short text is kept once.
    void AddText(const QString &text)
    {
        if (text.size() > kMaxSharedText) {
            m_store->AddText(m_store->KeepText(text));
            return;
        }
        auto found = m_texts.find(text);
        if (found == m_texts.end())
            found = m_texts.insert(text, m_store->KeepText(text));
        m_store->AddText(found.value());
    }

    // The same moments come back too, and each is converted to local time once.
    VBDate DateTime(const QString &text)
    {
        if (const auto found = m_dates.constFind(text); found != m_dates.cend())
            return found.value();
        const std::optional<VBDate> date = VBNotesDxl::ReadDateTime(text);
        if (!date)
            GiveUp();
        m_dates.insert(text, *date);
        return *date;
    }

    // Paragraphs and line breaks become line ends; the characters of every run are kept, not
    // those directly in the rich text.
    void RichText(const Tag &tag, int depth, QString &text, bool &isParagraphSeen)
    {
        for (Tag child; NextChild(tag, child, depth > 1 ? &text : nullptr);) {
            if (child.name == "par") {
                if (isParagraphSeen)
                    text += QStringLiteral("\r\n");
                isParagraphSeen = true;
            } else if (child.name == "break") {
                text += QStringLiteral("\r\n");
            }
            RichText(child, depth + 1, text, isParagraphSeen);
            Leave();
        }
    }

    // Deeper nesting is left to the general reader.
    static constexpr int kMaxDepth = 200;

    static constexpr qsizetype kMaxSharedText = 100;

    const char *m_p = nullptr;
    const char *m_end = nullptr;
    // The end of what is read whole in memory.
    const char *m_whole = nullptr;
    QIODevice *m_file = nullptr;
    qsizetype m_pieceSize = 0;
    QByteArray m_buffer;
    bool m_isAtEnd = false;
    QByteArray m_rootName;
    int m_depth = 0;
    VBNotesStore *m_store = nullptr;
    QList<std::pair<QByteArray, quint32>> m_names;
    QHash<QString, quint32> m_texts;
    QHash<QString, VBDate> m_dates;
    // The same by the bytes of texts that stand for themselves.
    struct BytesHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const
        {
            return std::hash<std::string_view>{}(bytes);
        }
    };
    std::unordered_map<std::string, quint32, BytesHash, std::equal_to<>> m_rawTexts;
    std::unordered_map<std::string, VBDate, BytesHash, std::equal_to<>> m_rawDates;
};
} // namespace

namespace VBNotesDxl {

Database Read(const QByteArray &data, const QString &fileName)
{
    if (std::optional<Database> plain = PlainReader(data).Read())
        return std::move(*plain);
    return ReadByStreamReader(data, fileName);
}

std::optional<Database> ReadPlain(QIODevice &file, qsizetype pieceSize)
{
    return PlainReader(file, pieceSize).Read();
}

Database ReadByStreamReader(const QByteArray &data, const QString &fileName)
{
    return Reader(data, fileName).Read();
}

std::optional<VBDate> ReadDateTime(QStringView text)
{
    qsizetype at = 0;
    std::optional<QDate> date;
    if (!text.startsWith(u'T')) {
        const int year = Digits(text, 0, 4);
        const int month = Digits(text, 4, 2);
        const int day = Digits(text, 6, 2);
        if (year < 0 || month < 0 || day < 0)
            return std::nullopt;
        date = QDate(year, month, day);
        // The program's dates run from the year 100 to 9999.
        if (!date->isValid() || year < 100)
            return std::nullopt;
        at = 8;
    }
    std::optional<QTime> time;
    if (at < text.size()) {
        if (text[at] != u'T')
            return std::nullopt;
        const int hour = Digits(text, at + 1, 2);
        const int minute = Digits(text, at + 3, 2);
        const int second = Digits(text, at + 5, 2);
        if (hour < 0 || minute < 0 || second < 0)
            return std::nullopt;
        time = QTime(hour, minute, second);
        if (!time->isValid())
            return std::nullopt;
        at += 7;
        // Hundredths of a second: the program keeps whole seconds.
        if (at < text.size() && text[at] == u',') {
            if (Digits(text, at + 1, 2) < 0)
                return std::nullopt;
            at += 3;
        }
    }
    if (!date && !time)
        return std::nullopt;
    std::optional<int> offset;
    if (at < text.size()) {
        offset = ReadOffset(text.mid(at));
        if (!offset)
            return std::nullopt;
    }
    if (!date)
        return VBDate::FromParts(1899, 12, 30, time->hour(), time->minute(), time->second());
    if (!time)
        return VBDate::FromDate(*date);
    if (!offset)
        return VBDate::FromDateAndTime(*date, *time);
    // The program's local dates pin the zone in force, so that converting to local time does
    // not read the zone's file again each time.
    VBDate::LocalDateTime(QDate(2000, 1, 1), QTime(0, 0));
    const QDateTime moment(*date, *time, Qt::OffsetFromUTC, *offset);
    const QDateTime local = moment.toLocalTime();
    if (!local.isValid() || local.date().year() < 100 || local.date().year() > 9999)
        return std::nullopt;
    return VBDate::FromDateTime(local);
}

} // namespace VBNotesDxl
