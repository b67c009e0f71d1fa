/*
 * Turns the bytes of a vCard file into VBVCard objects. The bytes are brought to UTF-8 where a
 * byte order mark tells their encoding, cut into logical lines, split into name, parameters and
 * raw value, and decoded. parse() gathers the properties between BEGIN and END in a PendingCard,
 * and finished() then fills the typed members from them. Faults go to m_report while reading goes
 * on, so a damaged file can give both cards and messages. Each read first clears the results of
 * the one before.
 */
#include "VBVCardReader.h"

#include <QStringDecoder>

#include <optional>

namespace {

struct LogicalLine
{
    QByteArray text;
    int number = 0; // of its first physical line, for messages
};

// A card being read: its properties with their values as written, escapes still in place, so
// that structured values can be split where a ';' or ',' is not escaped.
struct PendingCard
{
    VBVCard card;
    // One entry for each of card.properties, at the same index; finished() reads the two lists
    // side by side.
    QStringList escapedValues;
};

QByteArray fromUtf16(const QByteArray &data, QStringDecoder::Encoding encoding)
{
    QStringDecoder decoder(encoding);
    const QString text = decoder(data);
    return text.toUtf8();
}

QByteArray toUtf8(const QByteArray &data)
{
    // Only a byte order mark is acted on. Data without one passes through unchanged, and
    // decodeValue() later reads each value by its CHARSET or as UTF-8.
    if (data.startsWith("\xEF\xBB\xBF"))
        return data.mid(3);
    if (data.startsWith("\xFF\xFE"))
        return fromUtf16(data.mid(2), QStringDecoder::Utf16LE);
    if (data.startsWith("\xFE\xFF"))
        return fromUtf16(data.mid(2), QStringDecoder::Utf16BE);
    return data;
}

// A 2.1 quoted-printable value continues on the next line when its line ends with '='.
bool endsWithSoftBreak(const QByteArray &line)
{
    if (!line.endsWith('='))
        return false;
    // QUOTED-PRINTABLE must stand before the first colon, so a value that merely ends with '=',
    // such as base64 padding, does not swallow the next line.
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

QList<LogicalLine> logicalLines(const QByteArray &data)
{
    QList<LogicalLine> lines;
    bool softBreak = false;
    int number = 0;
    // Each physical line is looked at where it lies; only the logical lines are copied.
    for (qsizetype from = 0; from <= data.size();) {
        qsizetype end = data.indexOf('\n', from);
        if (end < 0)
            end = data.size();
        QByteArrayView physical = QByteArrayView(data).sliced(from, end - from);
        from = end + 1;
        ++number;
        if (physical.endsWith('\r'))
            physical.chop(1);
        if (softBreak) {
            // The '=' goes and the next line is added whole, its leading blanks included, since
            // they are part of the value. A folded line, in the branch below, loses exactly one
            // blank or tab, the fold mark.
            lines.last().text.chop(1);
            lines.last().text.append(physical);
        } else if (!lines.isEmpty() && (physical.startsWith(' ') || physical.startsWith('\t'))) {
            lines.last().text.append(physical.sliced(1));
        } else if (physical.trimmed().isEmpty()) {
            continue;
        } else {
            lines.append({physical.toByteArray(), number});
        }
        // Judged on the joined line, so a value may run over several soft breaks: the parameters
        // that name the encoding stand only at its start.
        softBreak = endsWithSoftBreak(lines.last().text);
    }
    return lines;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(const QByteArray &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Both hex digits must exist and be valid: "=41" gives 4 * 16 + 1 = 65, the letter A. A
        // broken sequence such as "=4X" is copied as it stands. The result is bytes, not
        // characters, since one letter may take several, as "=C3=A9" does in UTF-8.
        if (text[i] == '=' && i + 2 < text.size()) {
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        if (text[i] == '=' && i == text.size() - 1)
            break; // a soft break at the end of the file
        bytes.append(text[i]);
    }
    return bytes;
}

void addParameter(VBVCardProperty &property, const QString &name, const QStringList &values)
{
    // Repeated parameters share one entry: TEL;TYPE=WORK;TYPE=VOICE keeps one TYPE with two
    // values. Names arrive in upper case, so an exact comparison is enough.
    for (auto &[paramName, paramValues] : property.parameters) {
        if (paramName == name) {
            paramValues += values;
            return;
        }
    }
    property.parameters.append({name, values});
}

// Splits group, name and parameters off a content line; the value is left as bytes because
// its encoding and charset are known only from the parameters.
bool parseContentLine(const QByteArray &line, VBVCardProperty &property, QByteArray &value)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && line[i] != ':' && line[i] != ';')
        ++i;
    const QByteArray fullName = line.left(i).trimmed();
    if (i == n || fullName.isEmpty())
        return false;
    // The last dot parts group and name: "item1.EMAIL" gives group "item1" and name "EMAIL".
    // Without a dot the index is -1, which makes the group empty and leaves the whole text as the
    // name.
    const qsizetype dot = fullName.lastIndexOf('.');
    property.group = QString::fromUtf8(fullName.left(qMax<qsizetype>(dot, 0)));
    property.name = QString::fromUtf8(fullName.mid(dot + 1)).toUpper();

    while (i < n && line[i] == ';') {
        const qsizetype start = ++i;
        while (i < n && line[i] != '=' && line[i] != ';' && line[i] != ':')
            ++i;
        const QString name = QString::fromUtf8(line.mid(start, i - start)).trimmed().toUpper();
        if (i < n && line[i] == '=') {
            QStringList values;
            do {
                ++i;
                const bool quoted = i < n && line[i] == '"';
                const qsizetype valueStart = quoted ? i + 1 : i;
                qsizetype valueEnd = n;
                // Inside quotes ',' ';' and ':' are plain text, so the value ends at the closing
                // quote; anything between it and the next delimiter is dropped. With no closing
                // quote the scan reaches the end of the line, and the line is refused below for
                // want of a colon.
                if (quoted) {
                    i = valueStart;
                    while (i < n && line[i] != '"')
                        ++i;
                    valueEnd = i;
                }
                while (i < n && line[i] != ',' && line[i] != ';' && line[i] != ':')
                    ++i;
                if (!quoted)
                    valueEnd = i;
                values.append(QString::fromUtf8(line.mid(valueStart, valueEnd - valueStart)));
            } while (i < n && line[i] == ',');
            if (!name.isEmpty())
                addParameter(property, name, values);
        } else if (!name.isEmpty()) {
            static const QStringList encodings{QStringLiteral("QUOTED-PRINTABLE"),
                                               QStringLiteral("BASE64"), QStringLiteral("8BIT"),
                                               QStringLiteral("7BIT")};
            addParameter(property,
                         encodings.contains(name) ? QStringLiteral("ENCODING")
                                                  : QStringLiteral("TYPE"),
                         {name});
        }
    }
    if (i >= n || line[i] != ':')
        return false;
    value = line.mid(i + 1);
    return true;
}

QString decodeValue(const VBVCardProperty &property, QByteArray value)
{
    // Quoted-printable is undone first because the charset describes the decoded bytes. Other
    // encodings, BASE64 among them, are left as written. Of several charsets the first counts, and
    // one the decoder does not know falls back to UTF-8.
    for (const QString &encoding : property.parameter(QStringLiteral("ENCODING"))) {
        if (encoding.compare(QStringLiteral("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0)
            value = decodeQuotedPrintable(value);
    }
    const QStringList charsets = property.parameter(QStringLiteral("CHARSET"));
    if (!charsets.isEmpty()) {
        QStringDecoder decoder(charsets.first().toLatin1().constData());
        if (decoder.isValid()) {
            QString text = decoder(value);
            return text;
        }
    }
    return QString::fromUtf8(value);
}

QString unescape(QStringView text)
{
    QString result;
    if (!text.contains(u'\\'))
        return text.toString();
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            result.append(c);
            continue;
        }
        // The character after the backslash is consumed with it, so two backslashes followed by n
        // give a backslash and the letter n, not a line break.
        const QChar next = text[++i];
        if (next == u'n' || next == u'N') {
            result.append(u'\n');
        } else if (next == u'\\' || next == u',' || next == u';' || next == u':') {
            result.append(next);
        } else {
            // Older writers leave backslashes unescaped, as in Windows paths.
            result.append(c);
            result.append(next);
        }
    }
    return result;
}

QStringList splitEscaped(const QString &text, QChar separator)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping the character after a backslash hides an escaped separator: a\;b;c split at ';'
        // gives "a;b" and "c". The parts are unescaped only after the cut; doing it earlier would
        // make both kinds of separator look alike. Empty text gives one empty part.
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == separator) {
            parts.append(unescape(QStringView(text).mid(start, i - start)));
            start = i + 1;
        }
    }
    parts.append(unescape(QStringView(text).mid(start)));
    return parts;
}

QDate parseDate(const QString &value)
{
    // "1985-04-12T08:00" becomes "19850412". A date without a year, such as "--0412", leaves four
    // digits, which do not match the format, and the result is an invalid date.
    QString date = value.trimmed().section(u'T', 0, 0);
    date.remove(u'-');
    return QDate::fromString(date, QStringLiteral("yyyyMMdd"));
}

VBVCard finished(PendingCard pending)
{
    VBVCard &card = pending.card;
    // A flag rather than a test of card.note, because an empty first NOTE counts too and must not
    // be replaced by a later one.
    bool noteSeen = false;
    for (qsizetype i = 0; i < card.properties.size(); ++i) {
        const VBVCardProperty &property = card.properties[i];
        const QString &escaped = pending.escapedValues[i];
        const QString &name = property.name;
        if (name == u"VERSION") {
            card.version = property.value.trimmed();
        } else if (name == u"N") {
            const QStringList parts = splitEscaped(escaped, u';');
            card.name = {parts.value(0), parts.value(1), parts.value(2), parts.value(3),
                         parts.value(4)};
        } else if (name == u"FN") {
            card.formattedName = property.value;
        } else if (name == u"ORG") {
            const QStringList parts = splitEscaped(escaped, u';');
            card.organization = parts.value(0);
            card.department = parts.value(1);
        } else if (name == u"TITLE") {
            card.title = property.value;
        } else if (name == u"EMAIL") {
            card.emails.append(
                {property.value.trimmed(), property.types(), property.isPreferred()});
        } else if (name == u"TEL") {
            QString number = property.value.trimmed();
            if (number.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive))
                number.remove(0, 4);
            card.phones.append({number, property.types(), property.isPreferred()});
        } else if (name == u"ADR") {
            const QStringList parts = splitEscaped(escaped, u';');
            card.addresses.append({parts.value(0), parts.value(1), parts.value(2), parts.value(3),
                                   parts.value(4), parts.value(5), parts.value(6), property.types(),
                                   property.isPreferred()});
        } else if (name == u"NOTE" && !noteSeen) {
            card.note = property.value;
            noteSeen = true;
        } else if (name == u"CATEGORIES") {
            for (const QString &category : splitEscaped(escaped, u',')) {
                if (!category.trimmed().isEmpty())
                    card.categories.append(category.trimmed());
            }
        } else if (name == u"BDAY") {
            card.birthday = parseDate(property.value);
        } else if (name == u"URL") {
            card.urls.append(property.value.trimmed());
        } else if (name == u"UID") {
            card.uid = property.value.trimmed();
        }
    }
    // card is a reference into the parameter, so without the explicit move the whole card would be
    // copied.
    return std::move(card);
}

bool isVCardMarker(const VBVCardProperty &property, const QByteArray &value, const char *name)
{
    return property.name == QLatin1String(name) && property.group.isEmpty() &&
           value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0;
}

} // namespace

bool VBVCardReader::readFile(const QString &path)
{
    m_cards.clear();
    m_report.clear();
    return m_report.guard([&] {
        const std::optional<QByteArray> data = m_report.readFile(path);
        return data && parse(*data);
    });
}

bool VBVCardReader::readData(const QByteArray &data)
{
    m_cards.clear();
    m_report.clear();
    return m_report.guard([&] { return parse(data); });
}

bool VBVCardReader::parse(const QByteArray &data)
{
    auto fault = [&](int line, const QString &text) {
        m_report.add(QStringLiteral("line %1: %2").arg(line).arg(text));
    };
    std::optional<PendingCard> pending;
    int lastLine = 0;
    for (const LogicalLine &line : logicalLines(toUtf8(data))) {
        lastLine = line.number;
        VBVCardProperty property;
        QByteArray value;
        if (!parseContentLine(line.text, property, value)) {
            fault(line.number, QStringLiteral("not a content line"));
            continue;
        }
        if (isVCardMarker(property, value, "BEGIN")) {
            // A BEGIN inside an open card closes that card and keeps it, so one missing END costs
            // a message and no contact.
            if (pending) {
                fault(line.number, QStringLiteral("card before it has no END:VCARD"));
                m_cards.append(finished(std::move(*pending)));
            }
            pending.emplace();
        } else if (isVCardMarker(property, value, "END")) {
            if (pending)
                m_cards.append(finished(std::move(*pending)));
            else
                fault(line.number, QStringLiteral("END:VCARD without BEGIN:VCARD"));
            // Moving out of an optional leaves it engaged; without the reset, the lines that
            // follow would be added to an emptied card.
            pending.reset();
        } else if (!pending) {
            fault(line.number, QStringLiteral("outside a card"));
        } else {
            const QString text = decodeValue(property, value);
            // A value without escapes is kept as it is, not copied.
            property.value = text.contains(u'\\') ? unescape(text) : text;
            // Both lists grow together here, and property is moved from, so it must not be used
            // after this. The text kept for finished() is decoded but still escaped.
            pending->card.properties.append(std::move(property));
            pending->escapedValues.append(text);
        }
    }
    if (pending) {
        fault(lastLine, QStringLiteral("card has no END:VCARD"));
        m_cards.append(finished(std::move(*pending)));
    }
    if (m_cards.isEmpty())
        m_report.add(QStringLiteral("no vCard found"));
    return m_report.messages().isEmpty();
}
