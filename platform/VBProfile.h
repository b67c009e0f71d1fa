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
// file as it was. Text is UTF-8; lines end in CR LF when
// written and in CR LF, LF or CR when read.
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
//   included; lines without "=" have no key.
// - Of two sections, or two keys in one section, with the same name, reads see the first.
// - Bytes that are not UTF-8 read as U+FFFD; NUL bytes are dropped from what is read.
// - Lines a write does not touch go back into the file byte for byte, and so does a UTF-8
//   byte-order mark at its start.
// - A line longer than LongestLineBytes is left unread, with a notice (TakeNotices); a write
//   keeps it as it is, and refuses to write one.
namespace VBProfile {

// Longer than any section the program writes or reads whole.
constexpr qsizetype LongestLineBytes = qsizetype(64) * 1024;

// What the reads found that the user should know of (lines left unread), each told once for
// each version of a file; the list is empty afterwards.
QStringList TakeNotices();

// The section's entries, each followed by NUL; "" when the file or the section is missing.
QString ReadSection(const QString &fileName, const QString &section);

// Replaces every entry of the section by the entries of sectionText (separated by NUL or line
// breaks; empty ones are skipped), creating section and file when missing. A section that
// appears more than once is left once. Fails, writing nothing, when the file cannot be read or
// written, or when an entry would read back as a section header.
bool WriteSection(const QString &fileName, const QString &section, const QString &sectionText,
                  QString *fault = nullptr);

// The value of the key, or defaultValue when the file, the section or the key is missing.
QString ReadValue(const QString &fileName, const QString &section, const QString &key,
                  const QString &defaultValue = QString());

// Sets the key's entry to "key=value", in place when the key exists, else at the end of the
// section; the other entries stay. Fails when the file cannot be read or written, or when key or
// value would not read back (an empty key, "=" in the key, a line break or NUL anywhere).
bool WriteValue(const QString &fileName, const QString &section, const QString &key,
                const QString &value, QString *fault = nullptr);

// Removes every entry of the key from the section. A missing file, section or key is no failure.
bool DeleteKey(const QString &fileName, const QString &section, const QString &key,
               QString *fault = nullptr);

// Removes every section of that name with its entries. A missing file or section is no failure.
bool DeleteSection(const QString &fileName, const QString &section, QString *fault = nullptr);

// The names of the file's sections in file order, each name once.
QStringList SectionNames(const QString &fileName);

} // namespace VBProfile
