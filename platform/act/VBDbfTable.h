#pragma once

#include "VBVariant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One column of a dBASE table as its header describes it.
struct VBDbfField
{
    QString Name;
    char Type = 'C';
    int Length = 0;
    int Decimals = 0;
};

// A dBASE III or IV table read whole, with its memo file (.dbt beside it, same base name).
// Text is decoded by the code page the header names. Rows marked deleted are left out.
// Values: C as text without its trailing blanks; N and F as numbers; D as dates; L as flags;
// M as the memo's text. A blank value, of any type but C and M, is Empty. The records are kept
// as the file's bytes and each value is made when it is asked for (a value per field would take
// several times the file's size); memos are read at once, so that their faults are known.
class VBDbfTable
{
public:
    // Raises, naming the file and what is wrong with it, for a table or memo file that is
    // missing, unreadable or damaged.
    static VBDbfTable Read(const QString &path);
    // Keeps what can be read of a damaged table: the records wholly present, and each memo as
    // far as it goes (empty where its pointer leads nowhere or the memo file cannot be read).
    // Each damaged file is named once in faults, by its first fault and what was kept. Raises as
    // Read does when nothing can be read: the table is missing or unreadable, or its header does
    // not describe its records.
    static VBDbfTable Read(const QString &path, QStringList &faults);

    const QString &Path() const { return m_path; }
    const std::vector<VBDbfField> &Fields() const { return m_fields; }
    // The column's index by name, any case; -1 when the table has none of that name.
    int FieldIndex(const QString &name) const;
    int RowCount() const { return int(m_rows.size()); }
    VBVariant Value(int row, int field) const;
    // Value's text without blanks at either end, made without the value for a text column.
    QString Text(int row, int field) const;
    // A text column's bytes when Text gives them unchanged: printable ASCII with no blank at
    // either end once the padding is left off. std::nullopt for anything else.
    std::optional<QByteArrayView> PlainText(int row, int field) const;
    // The field's bytes as the table file holds them; a memo column's are its block pointer.
    QByteArrayView Bytes(int row, int field) const
    {
        return {m_bytes.constData() + m_rows[size_t(row)] + m_offsets[size_t(field)],
                m_fields[size_t(field)].Length};
    }
    // True for a column read as text: not a number, date, flag or memo.
    bool IsText(int field) const
    {
        switch (m_fields[size_t(field)].Type) {
        case 'M':
        case 'N':
        case 'F':
        case 'D':
        case 'L':
            return false;
        default:
            return true;
        }
    }
    // True when the field's bytes are the same in both rows, so that its values are equal.
    bool HasSameBytes(int row, int otherRow, int field) const;
    // The code page text is decoded by ("cp1252", "cp850", "cp437").
    const QString &CodePage() const { return m_codePage; }

private:
    // faults null: every fault raises.
    static VBDbfTable ReadKeeping(const QString &path, QStringList *faults);

    QString m_path;
    QString m_codePage;
    const char16_t *m_page = nullptr; // bytes 0x80 to 0xFF of the code page
    std::vector<VBDbfField> m_fields;
    // Per field: its place in a record and, for a memo column, its place among them (else -1).
    std::vector<int> m_offsets;
    std::vector<int> m_memoColumns;
    QByteArray m_bytes;           // the table file
    std::vector<qint64> m_rows;   // where each record that is not deleted starts in m_bytes
    std::vector<QString> m_memos; // row by row, one per memo column
    int m_memoCount = 0;
};

// Single-byte code pages of dBASE tables.
namespace VBDbfCodePage {

// The code page a header's language-driver byte names; cp1252 for a byte it does not know.
QString FromDriverId(quint8 id);
QString Decode(QByteArrayView bytes, const QString &codePage);

} // namespace VBDbfCodePage
