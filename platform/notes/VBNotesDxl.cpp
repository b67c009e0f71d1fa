#include "VBNotesDxl_p.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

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
    Reader(QXmlStreamReader &xml, const QString &fileName)
        : m_xml(xml)
        , m_fileName(fileName)
    {
    }

    VBNotesDxl::Database Read()
    {
        VBNotesDxl::Database database;
        try {
            ReadDatabase(database);
        } catch (const Stop &stop) {
            // What was read of the document the damage is in goes with it; a fault met in it
            // before the damage is named first, as it would have been had the document ended.
            database.documents.Store()->DropDocument();
            if (!m_documentFault.isEmpty())
                AddDocumentFault(database);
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
        if (!ReadProlog())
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
                AddDocumentFault(database);
            }
        }
        NeedWellFormed();
        // Nothing may follow the database element but what XML allows after the root.
        while (!m_xml.atEnd())
            m_xml.readNext();
        NeedWellFormed();
    }

    // The first fault of the document being read, which is left out; named once.
    void AddDocumentFault(VBNotesDxl::Database &database)
    {
        AddFault(database,
                 QStringLiteral("The Notes database \"%1\": line %2: %3; the document is left out")
                     .arg(m_fileName)
                     .arg(m_documentFaultLine)
                     .arg(m_documentFault));
        m_documentFault.clear();
    }

    void AddFault(VBNotesDxl::Database &database, const QString &fault)
    {
        if (database.faults.size() < kMaxFaults)
            database.faults << fault;
        else
            ++m_faultsLeftOut;
    }

    // Up to the first element. The reader reads no external entity: a reference to one would
    // be read as nothing, so a document type that declares one is refused at once.
    bool ReadProlog()
    {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token != QXmlStreamReader::DTD)
                continue;
            for (const QXmlStreamEntityDeclaration &entity : m_xml.entityDeclarations()) {
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    Fail(QStringLiteral("the document type declares the external entity '%1' "
                                        "(%2), which is not read")
                             .arg(entity.name(), entity.systemId().isEmpty() ? entity.publicId()
                                                                             : entity.systemId()));
            }
        }
        return false;
    }

    // Under a document type, an entity it does not declare is no damage to the reader, which
    // hands it on with no text: the text would lose it without a word. It is damage all the
    // same, as it is without a document type.
    [[noreturn]] void FailUndeclared()
    {
        Fail(QStringLiteral("Entity '%1' not declared.").arg(m_xml.name()));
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
            AddText(store, ReadText());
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

    // The next token inside the element being read, depth counting the elements open; an
    // undeclared entity ends the document here, whichever reader meets it.
    QXmlStreamReader::TokenType ReadNextInside(int &depth)
    {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::EntityReference)
            FailUndeclared();
        return token;
    }

    // The characters of the element and of every element in it.
    QString ReadText()
    {
        QString text;
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            if (ReadNextInside(depth) == QXmlStreamReader::Characters)
                text += m_xml.text();
        }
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
        auto found = m_dates.constFind(text);
        if (found == m_dates.cend())
            found = m_dates.insert(text, VBNotesDxl::ReadDateTime(text));
        const std::optional<VBDate> &date = found.value();
        if (!date) {
            DocumentFault(QStringLiteral("\"%1\" is not a date-time").arg(text));
            return VBVariant();
        }
        return VBVariant(*date);
    }

    // Paragraphs and line breaks become line ends; the characters of every run are kept. The
    // text is put together in a buffer kept from body to body and handed out at its own size:
    // every body is kept to the end of a load.
    QString ReadRichText()
    {
        QString &text = m_richText;
        text.clear();
        bool isParagraphSeen = false;
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            switch (ReadNextInside(depth)) {
            case QXmlStreamReader::StartElement:
                if (m_xml.name() == u"par") {
                    if (isParagraphSeen)
                        text += QStringLiteral("\r\n");
                    isParagraphSeen = true;
                } else if (m_xml.name() == u"break") {
                    text += QStringLiteral("\r\n");
                }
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
        return text.isEmpty() ? QString() : QString(text.constData(), text.size());
    }

    // Names, categories, forms and kinds come back again and again: a short text is kept once.
    void AddText(VBNotesStore &store, const QString &text)
    {
        if (text.isEmpty() || text.size() > kMaxSharedText) {
            store.AddValue(VBVariant(text));
            return;
        }
        auto found = m_texts.constFind(text);
        if (found == m_texts.cend())
            found = m_texts.insert(text, store.KeepText(text));
        store.AddText(found.value());
    }

    static constexpr qsizetype kMaxSharedText = 100;

    QXmlStreamReader &m_xml;
    QString m_fileName;
    QHash<QString, quint32> m_texts;
    QString m_richText;
    // The same moments come back too, and each is converted to local time once.
    QHash<QString, std::optional<VBDate>> m_dates;
    QString m_documentFault;
    qint64 m_documentFaultLine = 0;
    qsizetype m_faultsLeftOut = 0;
};

} // namespace

namespace VBNotesDxl {

Database Read(const QByteArray &data, const QString &fileName)
{
    QXmlStreamReader xml(data);
    return Reader(xml, fileName).Read();
}

Database Read(QIODevice &file, const QString &fileName)
{
    QXmlStreamReader xml(&file);
    return Reader(xml, fileName).Read();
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
