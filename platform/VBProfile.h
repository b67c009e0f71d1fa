#pragma once

#include <QString>
#include <QStringList>

// Our settings-file ("private profile") reader and writer.
//
// A file is "[Section]" lines, each followed by its entries, one per line, normally
// "key=value". Section and key names match without regard to case and to blanks around them.
// A file is read and decoded once for each version of it: every call sees what the file holds
// then, changed by this program or another, without reading an unchanged file again. A write
// builds the whole file and replaces the old one in one rename, so a failed write leaves the old
// file as it was; it holds a lock file beside the file (its name and ".lock") from its read to
// the rename, so that two copies of the program never write over each other's change. Text is
// UTF-8; lines end in CR LF when written and in CR LF, LF or CR when read.
//
// Section text is the form in which a whole section travels: its entries, each followed by a
// NUL character.
//
// Files that were not written by us load as far as they make sense:
// - A header is a line that, without its surrounding blanks, starts with "[" and ends with "]"
//   around a name that is not blank ("[]" is an entry). Lines before the first header belong to
//   no section.
// - Every other non-blank line is an entry of its section as it stands, with or without "=";
//   blank lines are no entries. A value read is the text after the entry's first "=", blanks
//   included; lines without "=", or with nothing before it, have no key.
// - Sections of the same name read as one, their entries in file order. Of the entries of one
//   key in them, reads see the last, so that a line appended to the file counts. A write of such
//   a section leaves it once, where it first was; a write of such a key leaves its last entry
//   only. Both are told once when the file is read (TakeNotices).
// - Bytes that are not UTF-8 read as U+FFFD; NUL bytes are dropped from what is read.
// - Lines a write does not touch go back into the file byte for byte, and so does a UTF-8
//   byte-order mark at its start.
// - A line longer than LongestLineBytes is left unread, with a notice (TakeNotices); a write
//   keeps it as it is, and refuses to write one.
namespace VBProfile {

// Longer than any section the program writes or reads whole.
constexpr qsizetype LongestLineBytes = qsizetype(64) * 1024;

// What the reads found that the user should know of (lines left unread, sections and keys
// written more than once, and what TellEntry adds), each told once in a run; the list is empty
// afterwards.
QStringList TakeNotices();

// Tells, once, something of the entry of the key that reads use, naming the file, its line and
// the line as it stands: "The settings file "F", line 3 (k=x): " and the notice. Nothing when
// the entry is not in the file.
void TellEntry(const QString &fileName, const QString &section, const QString &key,
               const QString &notice);

// The section's entries, each followed by NUL; "" when the file or the section is missing.
QString ReadSection(const QString &fileName, const QString &section);

// What a writer last read or wrote of a section: the section as the writer would have written it
// then (entries separated by NUL), and the keys the file held in it then.
struct SectionBase
{
    QString text;
    QStringList keysInFile;
};

// The keys of a section text's entries (separated by NUL or line breaks), trimmed, each once as
// first written; entries without a key have none.
QStringList EntryKeys(const QString &sectionText);

// Replaces every entry of the section by the entries of sectionText (separated by NUL or line
// breaks; empty ones are skipped), creating section and file when missing; lines left unread
// stay. A section that appears more than once is left once. Fails, writing nothing, when the
// file cannot be read or written, or when an entry would read back as a section header. *written
// (when given) is then what the file holds of the section for this writer.
bool WriteSection(const QString &fileName, const QString &section, const QString &sectionText,
                  QString *fault = nullptr, SectionBase *written = nullptr);

// As WriteSection, for a writer that passes what it last read or wrote of the section, so that
// the file changes only where the writer changed something since, and stays as another copy of
// the program or the user left it everywhere else:
// - an entry the writer changed, or one of a key new to it, replaces the key's lines;
// - an entry whose value is as in base keeps the line the file holds for the key now; when the
//   file held that key then and holds none now, it stays removed;
// - an entry of the file whose key base holds and sectionText does not is removed;
// - every other line stays where it is: entries of keys the writer does not know, lines without
//   a key, lines left unread.
// The writer's entries are in the order of sectionText.
bool WriteSectionChanges(const QString &fileName, const QString &section,
                         const QString &sectionText, const SectionBase &base,
                         QString *fault = nullptr, SectionBase *written = nullptr);

// Tells, once, each line of the section that names no key (no "=", or nothing before it), with
// the file, its line and the line as it stands, followed by notice.
void TellLinesWithoutKey(const QString &fileName, const QString &section, const QString &notice);

// The value of the key, or defaultValue when the file, the section or the key is missing.
QString ReadValue(const QString &fileName, const QString &section, const QString &key,
                  const QString &defaultValue = QString());

// Sets the key's entry to "key=value", in place when the key exists (its last entry; the others
// go), else at the end of the section; the other entries stay. Fails when the file cannot be read
// or written, or when key or value would not read back (an empty key, "=" in the key, a line break
// or NUL anywhere).
bool WriteValue(const QString &fileName, const QString &section, const QString &key,
                const QString &value, QString *fault = nullptr);

// Removes every entry of the key from the sections of that name. A missing file, section or key is
// no failure.
bool DeleteKey(const QString &fileName, const QString &section, const QString &key,
               QString *fault = nullptr);

// Removes every section of that name with its entries. A missing file or section is no failure.
bool DeleteSection(const QString &fileName, const QString &section, QString *fault = nullptr);

// The names of the file's sections in file order, each name once.
QStringList SectionNames(const QString &fileName);

} // namespace VBProfile
