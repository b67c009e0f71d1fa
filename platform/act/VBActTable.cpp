/*
 * Walks the rows of one table through a list of row numbers, the view, and reads field values from
 * the row the cursor stands on. Setting or clearing a scope or type filter puts the cursor back at
 * the start and marks the view stale; the next call that needs rows builds it again. The view
 * starts from the linked rows of the scopes, or from the whole table without one, and then loses
 * the rows of the types left out. Value reads go through Row, which raises when the cursor is past
 * the last row.
 */
#include "VBActTable.h"

#include "VBActFileSet_p.h"
#include "VBDate.h"
#include "VBError.h"

#include <algorithm>
#include <numeric>

qint32 VBActFields::FieldIdAt(qint32 index) const
{
    // Tested while still signed: a negative index cast to size_t would become a huge one.
    if (index < 0 || index >= Count())
        VBRaise(vbErrSubscript, TypeName());
    return m_ids[size_t(index)];
}

// The table is held by reference, so it must live as long as this object; for a table inside
// fileSet the shared pointer sees to that.
VBActTable::VBActTable(std::shared_ptr<const VBActFileSet> fileSet, const VBActTableData &table)
    : m_fileSet(std::move(fileSet))
    , m_table(table)
{
}

VBActFieldsRef VBActTable::FIELDS() const
{
    std::vector<qint32> ids;
    ids.reserve(m_table.FieldColumns.size());
    for (const auto &entry : m_table.FieldColumns)
        ids.push_back(entry.first);
    return std::make_shared<VBActFields>(std::move(ids));
}

// Gives the row's number in the table, not its place in the view: with a view of rows 4 and 7,
// position 1 gives 7.
int VBActTable::Row() const
{
    // Every value read asks for its row: a view already made is not asked to make itself.
    if (!m_isViewStale && m_position < m_view.size())
        return m_view[m_position];
    if (IsEOF())
        VBRaise(vbErrApplication, TypeName(), QStringLiteral("No current record"));
    return View()[m_position];
}

VBVariant VBActTable::Data(qint32 fieldId) const
{
    // Asked for first, so that a read at the end raises even for a field the table lacks.
    const int row = Row();
    const int column = m_table.ColumnOf(fieldId);
    if (column == -1)
        return m_table.Starts[size_t(row)];
    if (column < 0)
        return VBVariant();
    if (!m_table.Dbf.IsText(column))
        return m_table.Dbf.Value(row, column);
    if (m_lastTexts.empty())
        m_lastTexts.resize(m_table.Dbf.Fields().size());
    LastText &last = m_lastTexts[size_t(column)];
    // Restart need not clear these texts, since they are kept by table row and not by place in the
    // view.
    if (last.Row < 0 || !m_table.Dbf.HasSameBytes(last.Row, row, column))
        last = {row, m_table.Dbf.Value(row, column)};
    return last.Value;
}

void VBActTable::MoveNext()
{
    if (!IsEOF())
        ++m_position;
}

void VBActTable::SetGroupScope(const QString &groupId)
{
    // Link keys are trimmed and never blank, so a blank ID leaves no rows in scope, whereas
    // clearing the scope lifts it.
    m_groupScope = groupId.trimmed();
    Restart();
}

void VBActTable::ClearGroupScope()
{
    m_groupScope.reset();
    Restart();
}

void VBActTable::SetContactScope(const QString &contactId)
{
    m_contactScope = contactId.trimmed();
    Restart();
}

void VBActTable::ClearContactScope()
{
    m_contactScope.reset();
    Restart();
}

void VBActTable::NeedActivities() const
{
    if (m_table.Kind != VBActActivityTable)
        VBRaise(vbErrInvalidCall, TypeName(), QStringLiteral("Only the activity table has this"));
}

void VBActTable::ClearTypeFilter()
{
    NeedActivities();
    m_typesLeftOut.clear();
    Restart();
}

void VBActTable::SetTypeFilter(qint32 activityType)
{
    NeedActivities();
    if (std::find(m_typesLeftOut.begin(), m_typesLeftOut.end(), activityType) ==
        m_typesLeftOut.end())
        m_typesLeftOut.push_back(activityType);
    Restart();
}

void VBActTable::Restart()
{
    m_position = 0;
    m_isViewStale = true;
}

const std::vector<int> &VBActTable::View() const
{
    if (!m_isViewStale)
        return m_view;
    m_isViewStale = false;
    // The rows linked to a scope's group or contact; a table the scope does not link to has
    // none in scope.
    const auto scoped = [&](const std::optional<QString> &scope, bool isGroup) {
        const QHash<QString, std::vector<int>> *links = nullptr;
        switch (m_table.Kind) {
        case VBActActivityTable:
            links = isGroup ? &m_fileSet->ActivitiesOfGroup : &m_fileSet->ActivitiesOfContact;
            break;
        case VBActGroupTable:
            links = isGroup ? nullptr : &m_fileSet->GroupsOfContact;
            break;
        case VBActContactTable:
            links = isGroup ? &m_fileSet->ContactsOfGroup : nullptr;
            break;
        }
        static const std::vector<int> none;
        if (!links)
            return none;
        const auto found = links->constFind(*scope);
        return found == links->cend() ? none : found.value();
    };

    std::vector<int> rows;
    if (m_groupScope && m_contactScope) {
        // The lambda returns its vector by value; binding each to a const reference keeps it alive
        // for the intersection.
        const std::vector<int> &a = scoped(m_groupScope, true);
        const std::vector<int> &b = scoped(m_contactScope, false);
        // Needs both lists ascending, as SortLinks leaves them: rows 2, 5, 9 and 5, 7, 9 give 5,
        // 9, still in file order.
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(rows));
    } else if (m_groupScope) {
        rows = scoped(m_groupScope, true);
    } else if (m_contactScope) {
        rows = scoped(m_contactScope, false);
    } else {
        rows.resize(size_t(m_table.Dbf.RowCount()));
        std::iota(rows.begin(), rows.end(), 0);
    }
    // Types is filled only when the table has a TYPE column; without one the filters leave out
    // nothing.
    if (!m_typesLeftOut.empty() && m_table.TypeColumn >= 0) {
        std::erase_if(rows, [&](int r) {
            const qint32 type = m_table.Types[size_t(r)];
            // A row with a blank type stays, whatever types are left out.
            if (type == VBActTableData::NoType)
                return false;
            const qint32 tested = type != VBActTableData::OddType
                                      ? type
                                      : m_table.Dbf.Value(r, m_table.TypeColumn).ToLong();
            return std::find(m_typesLeftOut.begin(), m_typesLeftOut.end(), tested) !=
                   m_typesLeftOut.end();
        });
    }
    m_view = std::move(rows);
    return m_view;
}

bool VBActTable::IsRecurring() const
{
    NeedActivities();
    // Empty when the column is missing or its value blank, which counts as not recurring.
    const VBVariant flag = m_table.Series(Row(), VBActTableData::Recur);
    return !flag.IsEmpty() && flag.ToBool();
}

VBVariant VBActTable::GetRecurringUntilDate() const
{
    NeedActivities();
    // A series without a last day runs to the end of the calendar.
    const VBVariant until = m_table.Series(Row(), VBActTableData::RecUntil);
    return until.IsEmpty() ? VBVariant(VBDate::FromParts(9999, 12, 31)) : until;
}

VBVariant VBActTable::recurringType() const
{
    NeedActivities();
    return m_table.Series(Row(), VBActTableData::RecType);
}

VBVariant VBActTable::GetRecurringFrequency() const
{
    NeedActivities();
    return m_table.Series(Row(), VBActTableData::RecFreq);
}

VBVariant VBActTable::GetDaysOfWeekBits() const
{
    NeedActivities();
    return m_table.Series(Row(), VBActTableData::DowBits);
}

VBVariant VBActTable::GetDaysOfMonthBits() const
{
    NeedActivities();
    return m_table.Series(Row(), VBActTableData::DomBits);
}

VBVariant VBActTable::GetWeeksOfMonthBits() const
{
    NeedActivities();
    return m_table.Series(Row(), VBActTableData::WomBits);
}
