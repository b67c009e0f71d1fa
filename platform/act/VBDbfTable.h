#pragma once

#include "VBVariant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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
// M as the memo's text. A blank value, of any type but C and M, is Empty.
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
    int RowCount() const { return int(m_values.size() / qMax<size_t>(m_fields.size(), 1)); }
    const VBVariant &Value(int row, int field) const
    {
        return m_values[size_t(row) * m_fields.size() + size_t(field)];
    }
    // The code page text is decoded by ("cp1252", "cp850", "cp437").
    const QString &CodePage() const { return m_codePage; }

private:
    // faults null: every fault raises.
    static VBDbfTable ReadKeeping(const QString &path, QStringList *faults);

    QString m_path;
    QString m_codePage;
    std::vector<VBDbfField> m_fields;
    std::vector<VBVariant> m_values;
};

// Single-byte code pages of dBASE tables.
namespace VBDbfCodePage {

// The code page a header's language-driver byte names; cp1252 for a byte it does not know.
QString FromDriverId(quint8 id);
QString Decode(QByteArrayView bytes, const QString &codePage);

} // namespace VBDbfCodePage
