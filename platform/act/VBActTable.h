#pragma once

#include "VBObject.h"
#include "VBVariant.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Table kinds, as the reader passes them; the same numbers name the scope kinds: contacts,
// activities, groups.
enum VBActTableKind : qint32 {
    VBActContactTable = 1,
    VBActActivityTable = 2,
    VBActGroupTable = 16,
};

struct VBActFileSet;
struct VBActTableData;

// The field IDs a table offers, by index from 0.
class VBActFields : public VBObject
{
public:
    explicit VBActFields(std::vector<qint32> ids)
        : m_ids(std::move(ids))
    {
    }
    QString TypeName() const override { return QStringLiteral("Fields"); }
    qint32 Count() const { return qint32(m_ids.size()); }
    // Raises for an index outside 0 to Count - 1.
    qint32 FieldIdAt(qint32 index) const;

private:
    std::vector<qint32> m_ids;
};

using VBActFieldsRef = std::shared_ptr<VBActFields>;

// A table of an open database: a cursor over its rows in file order, narrowed by a group or a
// contact scope (the rows linked to that group or contact) and, for activities, by type filters.
class VBActTable : public VBObject
{
public:
    VBActTable(std::shared_ptr<const VBActFileSet> fileSet, const VBActTableData &table);

    QString TypeName() const override { return QStringLiteral("Table"); }

    VBActFieldsRef FIELDS() const;
    // The field's value in the current row; Empty for a field the table does not offer. Raises
    // at the end of the table.
    VBVariant Data(qint32 fieldId) const;
    // The current row's place among all the table's rows, from 0, whatever the scopes and
    // filters: it names the row as long as the database is open. Raises at the end.
    qint32 Position() const { return Row(); }
    // What Position counts the rows of: the same for every table object over one table of an
    // open database, so that a row met through one object is known again through another.
    const void *Rows() const { return &m_table; }

    void MoveFirst() { m_position = 0; }
    void MoveNext();
    bool IsEOF() const { return m_position >= View().size(); }
    qint32 RecordCount() const { return qint32(View().size()); }

    void SetGroupScope(const QString &groupId);
    void ClearGroupScope();
    void SetContactScope(const QString &contactId);
    void ClearContactScope();

    // Activities only: each set type is left out until the filter is cleared.
    void ClearTypeFilter();
    void SetTypeFilter(qint32 activityType);

    // Activities only, of the current row.
    bool IsRecurring() const;
    VBVariant GetRecurringUntilDate() const;
    VBVariant recurringType() const;
    VBVariant GetRecurringFrequency() const;
    VBVariant GetDaysOfWeekBits() const;
    VBVariant GetDaysOfMonthBits() const;
    VBVariant GetWeeksOfMonthBits() const;

private:
    // A change of scope or filter only marks the rows stale, so that clearing one scope and
    // setting the next walks the table once, not twice.
    void Restart();
    const std::vector<int> &View() const;
    int Row() const;
    void NeedActivities() const;

    std::shared_ptr<const VBActFileSet> m_fileSet;
    const VBActTableData &m_table;
    std::optional<QString> m_groupScope;
    std::optional<QString> m_contactScope;
    // Each once; a few at most, so a plain list is searched fastest.
    std::vector<qint32> m_typesLeftOut;
    mutable std::vector<int> m_view;
    // The value last read from each text column, with its row (-1 for none): a column often
    // repeats its text from row to row (a priority, a user), and the same bytes share one text.
    struct LastText
    {
        int Row = -1;
        VBVariant Value;
    };
    mutable std::vector<LastText> m_lastTexts;
    mutable bool m_isViewStale = true;
    size_t m_position = 0;
};

using VBActTableRef = std::shared_ptr<VBActTable>;
