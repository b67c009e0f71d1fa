#include "VBProfile.h"

#include "VBFileRead.h"
#include "VBFileWrite.h"
#include "VBText.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QChar kNul = QChar(0);

// Lines are kept as the bytes read, so that a write leaves the lines it does not touch exactly
// as they were, even where they are not valid UTF-8.
struct Section
{
    QString name;
    QByteArray header;
    QList<QByteArray> lines;
};

struct Document
{
    QList<QByteArray> preamble;
    QList<Section> sections;
};

enum class Load { Loaded, Missing, Failed };

// NULs go before decoding, so that they cannot split a character or hide a byte-order mark; a
// U+FEFF inside the file is text like any other (only the file's first bytes are a mark).
QString decode(const QByteArray &raw)
{
    QByteArray bytes = raw;
    bytes.removeIf([](char c) { return c == '\0'; });
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

QString headerName(const QString &line)
{
    const QString t = line.trimmed();
    return t.mid(1, t.size() - 2).trimmed();
}

// A section without a name could be read but never written, so "[]" is an entry like any
// other line: what the reader takes for a section, the writer can write back.
bool isHeader(const QString &line)
{
    const QString t = line.trimmed();
    return t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']') && !isBlank(headerName(t));
}

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == kNul;
}

bool hasLineBreakOrNul(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isBreak);
}

bool isValidSectionName(const QString &name)
{
    return !isBlank(name) && !hasLineBreakOrNul(name);
}

bool isValidKey(const QString &key)
{
    return !isBlank(key) && !hasLineBreakOrNul(key) && !key.contains(u'=');
}

// Whether the entry line names the key; a line without "=" names none.
bool isEntryOf(const QString &line, const QString &key)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq >= 0 && VBText::EqualsNoCase(line.left(eq).trimmed(), key.trimmed());
}

QList<QByteArray> splitLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype size = data.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(data.mid(start, i - start));
        if (c == '\r' && i + 1 < size && data.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(data.mid(start));
    return lines;
}

// A line break inside an entry could not be told from the end of the entry when read back, so it
// ends the entry like a NUL does.
QStringList splitEntries(const QString &sectionText)
{
    QStringList entries;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= sectionText.size(); ++i) {
        if (i < sectionText.size() && !isBreak(sectionText.at(i)))
            continue;
        entries.append(sectionText.mid(start, i - start));
        start = i + 1;
    }
    return entries;
}

Load load(const QString &fileName, Document &doc)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return Load::Missing;
    std::optional<QByteArray> read = VBFileRead::Whole(fileName, nullptr);
    if (!read)
        return Load::Failed;
    QByteArray data = std::move(*read);
    if (data.startsWith(kUtf8Bom))
        data.remove(0, kUtf8Bom.size());

    for (const QByteArray &raw : splitLines(data)) {
        const QString line = decode(raw);
        if (isHeader(line))
            doc.sections.append({headerName(line), raw, {}});
        else if (doc.sections.isEmpty())
            doc.preamble.append(raw);
        else
            doc.sections.last().lines.append(raw);
    }
    return Load::Loaded;
}

bool save(const QString &fileName, const Document &doc, QString *fault)
{
    QByteArray data;
    const auto put = [&data](const QByteArray &line) {
        data += line + kLineEnd;
    };
    for (const QByteArray &line : doc.preamble)
        put(line);
    for (const Section &section : doc.sections) {
        put(section.header);
        for (const QByteArray &line : section.lines)
            put(line);
    }

    // No direct-write fallback: a file that cannot be replaced whole is not written at all.
    QString why;
    if (VBFileWrite::Whole(fileName, data, &why))
        return true;
    if (fault)
        *fault = QStringLiteral("cannot write %1: %2").arg(fileName, why);
    return false;
}

qsizetype findSection(const Document &doc, const QString &name, qsizetype from = 0)
{
    for (qsizetype i = from; i < doc.sections.size(); ++i) {
        if (VBText::EqualsNoCase(doc.sections.at(i).name, name.trimmed()))
            return i;
    }
    return -1;
}

qsizetype findEntry(const Section &section, const QString &key)
{
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        if (isEntryOf(decode(section.lines.at(i)), key))
            return i;
    }
    return -1;
}

Section &sectionForWrite(Document &doc, const QString &name)
{
    const qsizetype i = findSection(doc, name);
    if (i >= 0)
        return doc.sections[i];
    const QString trimmed = name.trimmed();
    doc.sections.append({trimmed, (u'[' + trimmed + u']').toUtf8(), {}});
    return doc.sections.last();
}

// Blank lines closing a section are the spacing before the next one; they stay where they are.
qsizetype trailingBlankLines(const Section &section)
{
    qsizetype n = 0;
    while (n < section.lines.size() &&
           isBlank(decode(section.lines.at(section.lines.size() - n - 1))))
        ++n;
    return n;
}

} // namespace

namespace VBProfile {

QString ReadSection(const QString &fileName, const QString &section)
{
    Document doc;
    if (load(fileName, doc) != Load::Loaded)
        return QString();
    const qsizetype i = findSection(doc, section);
    if (i < 0)
        return QString();
    QString text;
    for (const QByteArray &raw : doc.sections.at(i).lines) {
        const QString line = decode(raw);
        if (!isBlank(line))
            text += line + kNul;
    }
    return text;
}

bool WriteSection(const QString &fileName, const QString &section, const QString &sectionText,
                  QString *fault)
{
    if (!isValidSectionName(section))
        return false;
    QList<QByteArray> entries;
    for (const QString &entry : splitEntries(sectionText)) {
        if (isBlank(entry))
            continue;
        if (isHeader(entry))
            return false;
        entries.append(entry.toUtf8());
    }

    Document doc;
    if (load(fileName, doc) == Load::Failed)
        return false;
    Section &target = sectionForWrite(doc, section);
    const qsizetype blanks = trailingBlankLines(target);
    target.lines = entries + target.lines.sliced(target.lines.size() - blanks);

    const qsizetype first = findSection(doc, section);
    for (qsizetype i = findSection(doc, section, first + 1); i >= 0;
         i = findSection(doc, section, i))
        doc.sections.removeAt(i);
    return save(fileName, doc, fault);
}

QString ReadValue(const QString &fileName, const QString &section, const QString &key,
                  const QString &defaultValue)
{
    Document doc;
    if (!isValidKey(key) || load(fileName, doc) != Load::Loaded)
        return defaultValue;
    const qsizetype i = findSection(doc, section);
    if (i < 0)
        return defaultValue;
    const qsizetype e = findEntry(doc.sections.at(i), key);
    if (e < 0)
        return defaultValue;
    const QString line = decode(doc.sections.at(i).lines.at(e));
    return line.mid(line.indexOf(u'=') + 1);
}

bool WriteValue(const QString &fileName, const QString &section, const QString &key,
                const QString &value, QString *fault)
{
    if (!isValidSectionName(section) || !isValidKey(key) || hasLineBreakOrNul(value))
        return false;

    Document doc;
    if (load(fileName, doc) == Load::Failed)
        return false;
    Section &target = sectionForWrite(doc, section);
    const qsizetype e = findEntry(target, key);
    // An existing entry keeps the spelling of its key; "=" is ASCII, so its byte position is
    // safe to cut at whatever else the line holds.
    const QByteArray line =
        e >= 0 ? target.lines.at(e).left(target.lines.at(e).indexOf('=') + 1) + value.toUtf8()
               : (key.trimmed() + u'=' + value).toUtf8();
    if (isHeader(decode(line)))
        return false;
    if (e >= 0)
        target.lines[e] = line;
    else
        target.lines.insert(target.lines.size() - trailingBlankLines(target), line);
    return save(fileName, doc, fault);
}

bool DeleteKey(const QString &fileName, const QString &section, const QString &key, QString *fault)
{
    Document doc;
    const Load loaded = load(fileName, doc);
    if (loaded != Load::Loaded)
        return loaded == Load::Missing;
    const qsizetype i = findSection(doc, section);
    if (i < 0 || !isValidKey(key))
        return true;
    const qsizetype removed = doc.sections[i].lines.removeIf(
        [&key](const QByteArray &raw) { return isEntryOf(decode(raw), key); });
    return removed == 0 || save(fileName, doc, fault);
}

bool DeleteSection(const QString &fileName, const QString &section, QString *fault)
{
    Document doc;
    const Load loaded = load(fileName, doc);
    if (loaded != Load::Loaded)
        return loaded == Load::Missing;
    const qsizetype removed = doc.sections.removeIf(
        [&section](const Section &s) { return VBText::EqualsNoCase(s.name, section.trimmed()); });
    return removed == 0 || save(fileName, doc, fault);
}

QStringList SectionNames(const QString &fileName)
{
    Document doc;
    QStringList names;
    if (load(fileName, doc) != Load::Loaded)
        return names;
    for (qsizetype i = 0; i < doc.sections.size(); ++i) {
        if (findSection(doc, doc.sections.at(i).name) == i)
            names.append(doc.sections.at(i).name);
    }
    return names;
}

} // namespace VBProfile
