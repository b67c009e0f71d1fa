#include "VBProfile.h"

#include "VBFileRead.h"
#include "VBFileWrite.h"
#include "VBText.h"

#include "VBProfile_p.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QLockFile>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QChar kNul = QChar(0);

// A line longer than any section may hold is no setting: it is left unread, with a notice, so
// that one damaged line cannot hold the start of the program.
constexpr qsizetype kLongestLineBytes = VBProfile::LongestLineBytes;

// Lines are kept as the bytes read, so that a write leaves the lines it does not touch exactly
// as they were, even where they are not valid UTF-8; their text is decoded once, when read. A
// refused line has no text and takes no part in reads, but is written back as it was.
struct Line
{
    QByteArray raw;
    QString text;
    bool isRefused = false;
};

struct Section
{
    QString name;
    QByteArray header;
    QList<Line> lines;
};

struct Document
{
    // A mark the file starts with is no part of its first line, but goes back where it was.
    bool hasByteOrderMark = false;
    QList<Line> preamble;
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

Line makeLine(const QByteArray &raw)
{
    if (raw.size() > kLongestLineBytes)
        return {raw, QString(), true};
    return {raw, decode(raw), false};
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

// The key of an entry line, trimmed; none for a line without "=", with nothing before it, or
// left unread.
std::optional<QString> entryKey(const Line &line)
{
    const qsizetype eq = line.text.indexOf(u'=');
    if (line.isRefused || eq < 0)
        return std::nullopt;
    QString key = line.text.left(eq).trimmed();
    if (key.isEmpty())
        return std::nullopt;
    return key;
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

// What tells a file's versions apart without reading it. Timestamps advance in ticks, so a file
// changed again within the tick of its last change keeps its stamp: a file read within
// kRacySeconds of its last change is compared byte for byte until it is older.
struct Stamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const Stamp &o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

constexpr time_t kRacySeconds = 2;

std::optional<Stamp> stampOf(const QString &fileName)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return std::nullopt;
    return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

timespec now()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

// One file as last read or written: its document, and while its stamp may hide a change, its
// bytes to compare with.
struct Cached
{
    Stamp stamp;
    Document doc;
    QByteArray racyBytes;
};

struct Cache
{
    QMutex mutex;
    QHash<QString, std::shared_ptr<const Cached>> files;
    QStringList notices;
    // Everything told in this run: a fault is told once, however often its file is read.
    QSet<QString> told;
    VBProfile::ReadCounts counts;
};

Cache &cache()
{
    static Cache c;
    return c;
}

bool isRacy(const Stamp &stamp, const timespec &readAt)
{
    return stamp.modified.tv_sec + kRacySeconds >= readAt.tv_sec;
}

std::shared_ptr<const Cached> remember(const QString &fileName, const Stamp &stamp,
                                       const timespec &readAt, const Document &doc,
                                       const QByteArray &bytes)
{
    auto cached = std::make_shared<Cached>();
    cached->stamp = stamp;
    cached->doc = doc;
    if (isRacy(stamp, readAt))
        cached->racyBytes = bytes;
    cache().files.insert(fileName, cached);
    return cached;
}

QString lineNumbers(const QList<qsizetype> &numbers)
{
    QStringList texts;
    for (qsizetype n : numbers)
        texts << QString::number(n);
    if (texts.size() == 1)
        return QStringLiteral("line ") + texts.front();
    const QString last = texts.takeLast();
    return QStringLiteral("lines %1 and %2").arg(texts.join(QStringLiteral(", ")), last);
}

// Under the cache's lock.
void tell(const QString &notice)
{
    Cache &c = cache();
    // Nobody may take them (a tool without a window): the list stays short.
    if (c.told.contains(notice) || c.notices.size() >= 100)
        return;
    c.told.insert(notice);
    c.notices << notice;
}

QString fileNamed(const QString &fileName)
{
    return QStringLiteral("The settings file \"%1\"").arg(fileName);
}

void tellRefused(const QString &fileName, const QList<qsizetype> &refused)
{
    if (refused.isEmpty())
        return;
    tell(QStringLiteral("%1: %2 longer than %3 bytes, not read.")
             .arg(fileNamed(fileName),
                  lineNumbers(refused) +
                      (refused.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are")),
                  QLocale::c().toString(kLongestLineBytes)));
}

qsizetype findSection(const Document &doc, const QString &name, qsizetype from = 0)
{
    for (qsizetype i = from; i < doc.sections.size(); ++i) {
        if (VBText::EqualsNoCase(doc.sections.at(i).name, name.trimmed()))
            return i;
    }
    return -1;
}

// A section or a key written more than once is read from its later lines (see the header); the
// user who added them learns which lines count, and what a write does with the others.
void tellRepeated(const QString &fileName, const Document &doc)
{
    struct Lines
    {
        QString shown;
        QList<qsizetype> numbers;
    };
    QList<QString> order;
    QHash<QString, Lines> headers;
    QHash<QString, QList<QString>> keyOrder;
    QHash<QString, QHash<QString, Lines>> keys;
    qsizetype number = doc.preamble.size();
    for (const Section &section : doc.sections) {
        const QString name = VBText::FoldCase(section.name);
        if (!headers.contains(name))
            order << name;
        Lines &header = headers[name];
        if (header.numbers.isEmpty())
            header.shown = section.name;
        header.numbers << ++number;
        for (const Line &line : section.lines) {
            ++number;
            const std::optional<QString> key = entryKey(line);
            if (!key)
                continue;
            const QString folded = VBText::FoldCase(*key);
            Lines &entry = keys[name][folded];
            if (entry.numbers.isEmpty()) {
                entry.shown = *key;
                keyOrder[name] << folded;
            }
            entry.numbers << number;
        }
    }
    for (const QString &name : std::as_const(order)) {
        const Lines &header = headers.value(name);
        if (header.numbers.size() > 1) {
            tell(QStringLiteral("%1: the section [%2] is written more than once, at %3. They are "
                                "read as one section, and saved as one at line %4.")
                     .arg(fileNamed(fileName), header.shown, lineNumbers(header.numbers),
                          QString::number(header.numbers.front())));
        }
        for (const QString &folded : keyOrder.value(name)) {
            const Lines &entry = keys.value(name).value(folded);
            if (entry.numbers.size() < 2)
                continue;
            const QList<qsizetype> others = entry.numbers.first(entry.numbers.size() - 1);
            tell(QStringLiteral("%1: \"%2\" is set more than once in [%3], at %4. Line %5 is "
                                "used; %6 dropped when that setting is saved.")
                     .arg(fileNamed(fileName), entry.shown, header.shown,
                          lineNumbers(entry.numbers), QString::number(entry.numbers.last()),
                          lineNumbers(others) + (others.size() == 1 ? QStringLiteral(" is")
                                                                    : QStringLiteral(" are"))));
        }
    }
}

Document parse(const QString &fileName, QByteArray data)
{
    ++cache().counts.parses;
    Document doc;
    doc.hasByteOrderMark = data.startsWith(kUtf8Bom);
    if (doc.hasByteOrderMark)
        data.remove(0, kUtf8Bom.size());
    QList<qsizetype> refused;
    qsizetype number = 0;
    for (const QByteArray &raw : splitLines(data)) {
        ++number;
        Line line = makeLine(raw);
        if (line.isRefused)
            refused << number;
        if (!line.isRefused && isHeader(line.text))
            doc.sections.append({headerName(line.text), raw, {}});
        else if (doc.sections.isEmpty())
            doc.preamble.append(std::move(line));
        else
            doc.sections.last().lines.append(std::move(line));
    }
    tellRefused(fileName, refused);
    tellRepeated(fileName, doc);
    return doc;
}

// The file's document, read and decoded once for each version of the file.
Load load(const QString &fileName, Document &doc)
{
    if (fileName.isEmpty())
        return Load::Missing;
    QMutexLocker lock(&cache().mutex);
    const std::optional<Stamp> stamp = stampOf(fileName);
    if (!stamp) {
        cache().files.remove(fileName);
        return Load::Missing;
    }
    const std::shared_ptr<const Cached> cached = cache().files.value(fileName);
    if (cached && cached->stamp == *stamp && cached->racyBytes.isNull()) {
        doc = cached->doc;
        return Load::Loaded;
    }
    const timespec readAt = now();
    std::optional<QByteArray> read = VBFileRead::Whole(fileName, nullptr);
    ++cache().counts.reads;
    if (!read) {
        cache().files.remove(fileName);
        return Load::Failed;
    }
    if (cached && cached->stamp == *stamp && cached->racyBytes == *read)
        doc = remember(fileName, *stamp, readAt, cached->doc, *read)->doc;
    else
        doc = remember(fileName, *stamp, readAt, parse(fileName, *read), *read)->doc;
    return Load::Loaded;
}

bool save(const QString &fileName, const Document &doc, QString *fault)
{
    QByteArray data = doc.hasByteOrderMark ? kUtf8Bom : QByteArray();
    const auto put = [&data](const QByteArray &line) {
        data += line + kLineEnd;
    };
    for (const Line &line : doc.preamble)
        put(line.raw);
    for (const Section &section : doc.sections) {
        put(section.header);
        for (const Line &line : section.lines)
            put(line.raw);
    }

    // No direct-write fallback: a file that cannot be replaced whole is not written at all.
    QString why;
    QMutexLocker lock(&cache().mutex);
    const timespec writtenAt = now();
    if (VBFileWrite::Whole(fileName, data, &why)) {
        // What was written is what a read would find: no need to read it again.
        if (const std::optional<Stamp> stamp = stampOf(fileName))
            remember(fileName, *stamp, writtenAt, doc, data);
        else
            cache().files.remove(fileName);
        return true;
    }
    cache().files.remove(fileName);
    if (fault)
        *fault = QStringLiteral("cannot write %1: %2").arg(fileName, why);
    return false;
}

// Another copy of the program may write the same file: each write reads the file, changes it
// and replaces it while it holds the lock beside it, so that no write starts from a file that
// another is about to replace. A lock that cannot even be made (a folder nobody may write in)
// leaves the write to fail or succeed by itself.
class WriteLock
{
public:
    explicit WriteLock(const QString &fileName)
        : m_lock(fileName + QStringLiteral(".lock"))
    {
        if (!m_lock.tryLock(kWaitMs) && m_lock.error() == QLockFile::LockFailedError)
            m_fault = QStringLiteral("cannot write %1: another program has held %2 for %3 s")
                          .arg(fileName, fileName + QStringLiteral(".lock"),
                               QString::number(kWaitMs / 1000));
    }
    // False, with the reason in *fault, when the write may not go on.
    bool Refuse(QString *fault) const
    {
        if (m_fault.isEmpty())
            return false;
        if (fault)
            *fault = m_fault;
        return true;
    }

private:
    static constexpr int kWaitMs = 5000;
    QLockFile m_lock;
    QString m_fault;
};

struct EntryPlace
{
    qsizetype section = -1;
    qsizetype line = -1;
    bool IsFound() const { return section >= 0; }
};

// The entry of the key that reads use: the last one in all sections of the name.
EntryPlace usedEntry(const Document &doc, const QString &section, const QString &key)
{
    EntryPlace at;
    for (qsizetype s = findSection(doc, section); s >= 0; s = findSection(doc, section, s + 1)) {
        const QList<Line> &lines = doc.sections.at(s).lines;
        for (qsizetype l = 0; l < lines.size(); ++l) {
            if (!lines.at(l).isRefused && isEntryOf(lines.at(l).text, key))
                at = {s, l};
        }
    }
    return at;
}

// Its line in the file as it is: the preamble's lines, then each header and its lines.
qsizetype lineNumber(const Document &doc, const EntryPlace &at)
{
    qsizetype number = doc.preamble.size();
    for (qsizetype s = 0; s < at.section; ++s)
        number += 1 + doc.sections.at(s).lines.size();
    return number + 1 + at.line + 1;
}

// A line of a setting is short; one that is not is named by its start.
QString shownLine(const QString &text)
{
    constexpr qsizetype kShownChars = 100;
    QString line = text.trimmed();
    if (line.size() > kShownChars)
        line = line.left(kShownChars - 3) + QStringLiteral("...");
    return line;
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
    while (n < section.lines.size()) {
        const Line &line = section.lines.at(section.lines.size() - n - 1);
        if (line.isRefused || !isBlank(line.text))
            break;
        ++n;
    }
    return n;
}

// Removes the entries of the key from every section of the name but the one at `kept`.
void dropOtherEntries(Document &doc, const QString &section, const QString &key,
                      const EntryPlace &kept)
{
    for (qsizetype s = findSection(doc, section); s >= 0; s = findSection(doc, section, s + 1)) {
        QList<Line> &lines = doc.sections[s].lines;
        for (qsizetype l = lines.size() - 1; l >= 0; --l) {
            if (!(s == kept.section && l == kept.line) && !lines.at(l).isRefused &&
                isEntryOf(lines.at(l).text, key))
                lines.removeAt(l);
        }
    }
}

// The section as a write leaves it: the writer's entries in their order, and the lines of the
// file that are not the writer's where they stood, each after the line it followed. Without a
// base, only lines left unread are not the writer's; with one, see WriteSectionChanges.
QList<Line> mergedLines(const QList<Line> &old, const QList<Line> &mine,
                        const VBProfile::SectionBase *base)
{
    QHash<QString, QString> was;
    QSet<QString> held;
    if (base) {
        for (const QString &entry : splitEntries(base->text)) {
            const qsizetype eq = entry.indexOf(u'=');
            if (eq >= 0 && !entry.left(eq).trimmed().isEmpty())
                was.insert(VBText::FoldCase(entry.left(eq).trimmed()), entry.mid(eq + 1));
        }
        for (const QString &key : base->keysInFile)
            held.insert(VBText::FoldCase(key.trimmed()));
    }
    // The lines the reads use, by key: the last of each.
    QHash<QString, const Line *> used;
    for (const Line &line : old) {
        if (const std::optional<QString> key = entryKey(line))
            used.insert(VBText::FoldCase(*key), &line);
    }

    QList<Line> out;
    QList<QString> outKeys;
    QSet<QString> mineKeys;
    for (const Line &entry : mine) {
        const std::optional<QString> key = entryKey(entry);
        const QString folded = key ? VBText::FoldCase(*key) : QString();
        if (key) {
            mineKeys.insert(folded);
            const auto it = was.constFind(folded);
            if (it != was.cend() && *it == entry.text.mid(entry.text.indexOf(u'=') + 1)) {
                if (const Line *line = used.value(folded)) {
                    out << *line;
                    outKeys << folded;
                    continue;
                }
                if (held.contains(folded))
                    continue;
            }
        }
        out << entry;
        outKeys << folded;
    }

    qsizetype at = 0;
    for (const Line &line : old) {
        const std::optional<QString> key = entryKey(line);
        if (key) {
            const QString folded = VBText::FoldCase(*key);
            if (mineKeys.contains(folded)) {
                at = std::max(at, outKeys.indexOf(folded) + 1);
                continue;
            }
            if (!base || was.contains(folded))
                continue;
        } else if (!line.isRefused && (!base || isBlank(line.text))) {
            continue;
        }
        out.insert(at, line);
        outKeys.insert(at, QString());
        ++at;
    }
    return out;
}

bool writeSection(const QString &fileName, const QString &section, const QString &sectionText,
                  const VBProfile::SectionBase *base, QString *fault,
                  VBProfile::SectionBase *written)
{
    if (!isValidSectionName(section))
        return false;
    QList<Line> entries;
    for (const QString &entry : splitEntries(sectionText)) {
        if (isBlank(entry))
            continue;
        Line line = makeLine(entry.toUtf8());
        if (line.isRefused || isHeader(entry))
            return false;
        entries.append(std::move(line));
    }

    const WriteLock lock(fileName);
    if (lock.Refuse(fault))
        return false;
    Document doc;
    if (load(fileName, doc) == Load::Failed)
        return false;
    // The section's lines in all its parts; blank lines closing the first are the spacing before
    // the next section, and stay where they are.
    QList<Line> old;
    QList<Line> spacing;
    const qsizetype first = findSection(doc, section);
    for (qsizetype s = first; s >= 0; s = findSection(doc, section, s + 1)) {
        QList<Line> lines = doc.sections.at(s).lines;
        if (s == first) {
            const qsizetype blanks = trailingBlankLines(doc.sections.at(s));
            spacing = lines.sliced(lines.size() - blanks);
            lines.resize(lines.size() - blanks);
        }
        old += lines;
    }
    const QList<Line> lines = mergedLines(old, entries, base);
    sectionForWrite(doc, section).lines = lines + spacing;
    const qsizetype kept = findSection(doc, section);
    for (qsizetype i = findSection(doc, section, kept + 1); i >= 0;
         i = findSection(doc, section, i))
        doc.sections.removeAt(i);
    if (!save(fileName, doc, fault))
        return false;
    if (written) {
        written->text = sectionText;
        written->keysInFile.clear();
        for (const Line &line : lines) {
            if (const std::optional<QString> key = entryKey(line))
                written->keysInFile << *key;
        }
    }
    return true;
}

} // namespace

namespace VBProfile {

QString ReadSection(const QString &fileName, const QString &section)
{
    Document doc;
    if (load(fileName, doc) != Load::Loaded)
        return QString();
    QString text;
    for (qsizetype s = findSection(doc, section); s >= 0; s = findSection(doc, section, s + 1)) {
        for (const Line &line : doc.sections.at(s).lines) {
            if (!line.isRefused && !isBlank(line.text))
                text += line.text + kNul;
        }
    }
    return text;
}

QStringList EntryKeys(const QString &sectionText)
{
    QStringList keys;
    QSet<QString> seen;
    for (const QString &entry : splitEntries(sectionText)) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString key = entry.left(eq).trimmed();
        if (eq < 0 || key.isEmpty() || seen.contains(VBText::FoldCase(key)))
            continue;
        seen.insert(VBText::FoldCase(key));
        keys << key;
    }
    return keys;
}

bool WriteSection(const QString &fileName, const QString &section, const QString &sectionText,
                  QString *fault, SectionBase *written)
{
    return writeSection(fileName, section, sectionText, nullptr, fault, written);
}

bool WriteSectionChanges(const QString &fileName, const QString &section,
                         const QString &sectionText, const SectionBase &base, QString *fault,
                         SectionBase *written)
{
    return writeSection(fileName, section, sectionText, &base, fault, written);
}

QString ReadValue(const QString &fileName, const QString &section, const QString &key,
                  const QString &defaultValue)
{
    Document doc;
    if (!isValidKey(key) || load(fileName, doc) != Load::Loaded)
        return defaultValue;
    const EntryPlace at = usedEntry(doc, section, key);
    if (!at.IsFound())
        return defaultValue;
    const QString &line = doc.sections.at(at.section).lines.at(at.line).text;
    return line.mid(line.indexOf(u'=') + 1);
}

bool WriteValue(const QString &fileName, const QString &section, const QString &key,
                const QString &value, QString *fault)
{
    if (!isValidSectionName(section) || !isValidKey(key) || hasLineBreakOrNul(value))
        return false;

    const WriteLock lock(fileName);
    if (lock.Refuse(fault))
        return false;
    Document doc;
    if (load(fileName, doc) == Load::Failed)
        return false;
    const EntryPlace at = usedEntry(doc, section, key);
    // An existing entry keeps the spelling of its key; "=" is ASCII, so its byte position is
    // safe to cut at whatever else the line holds.
    const QByteArray old =
        at.IsFound() ? doc.sections.at(at.section).lines.at(at.line).raw : QByteArray();
    const Line line = makeLine(at.IsFound() ? old.left(old.indexOf('=') + 1) + value.toUtf8()
                                            : (key.trimmed() + u'=' + value).toUtf8());
    if (line.isRefused || isHeader(line.text))
        return false;
    if (at.IsFound()) {
        doc.sections[at.section].lines[at.line] = line;
        dropOtherEntries(doc, section, key, at);
    } else {
        Section &target = sectionForWrite(doc, section);
        target.lines.insert(target.lines.size() - trailingBlankLines(target), line);
    }
    return save(fileName, doc, fault);
}

bool DeleteKey(const QString &fileName, const QString &section, const QString &key, QString *fault)
{
    if (!isValidKey(key))
        return true;
    const WriteLock lock(fileName);
    if (lock.Refuse(fault))
        return false;
    Document doc;
    const Load loaded = load(fileName, doc);
    if (loaded != Load::Loaded)
        return loaded == Load::Missing;
    qsizetype removed = 0;
    for (qsizetype s = findSection(doc, section); s >= 0; s = findSection(doc, section, s + 1)) {
        removed += doc.sections[s].lines.removeIf(
            [&key](const Line &line) { return !line.isRefused && isEntryOf(line.text, key); });
    }
    return removed == 0 || save(fileName, doc, fault);
}

bool DeleteSection(const QString &fileName, const QString &section, QString *fault)
{
    const WriteLock lock(fileName);
    if (lock.Refuse(fault))
        return false;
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

void TellEntry(const QString &fileName, const QString &section, const QString &key,
               const QString &notice)
{
    Document doc;
    if (!isValidKey(key) || load(fileName, doc) != Load::Loaded)
        return;
    const EntryPlace at = usedEntry(doc, section, key);
    if (!at.IsFound())
        return;
    QMutexLocker lock(&cache().mutex);
    tell(QStringLiteral("%1, line %2 (%3): %4")
             .arg(fileNamed(fileName), QString::number(lineNumber(doc, at)),
                  shownLine(doc.sections.at(at.section).lines.at(at.line).text), notice));
}

void TellLinesWithoutKey(const QString &fileName, const QString &section, const QString &notice)
{
    Document doc;
    if (load(fileName, doc) != Load::Loaded)
        return;
    QMutexLocker lock(&cache().mutex);
    for (qsizetype s = findSection(doc, section); s >= 0; s = findSection(doc, section, s + 1)) {
        const QList<Line> &lines = doc.sections.at(s).lines;
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const Line &line = lines.at(l);
            if (line.isRefused || isBlank(line.text) || entryKey(line))
                continue;
            tell(QStringLiteral("%1, line %2 (%3): %4")
                     .arg(fileNamed(fileName), QString::number(lineNumber(doc, {s, l})),
                          shownLine(line.text), notice));
        }
    }
}

QStringList TakeNotices()
{
    QMutexLocker lock(&cache().mutex);
    return std::exchange(cache().notices, QStringList());
}

ReadCounts ReadCountsSoFar()
{
    QMutexLocker lock(&cache().mutex);
    return cache().counts;
}

} // namespace VBProfile
