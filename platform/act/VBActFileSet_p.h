#pragma once

#include "VBActTable.h"
#include "VBDbfTable.h"
#include "VBVariant.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// One table of a file set with its columns mapped to field IDs.
struct VBActTableData
{
    VBActTableKind Kind = VBActContactTable;
    VBDbfTable Dbf;
    // The field IDs the table offers, in column order, with the column each reads; -1 for the
    // activity start, made of the DATE and TIME columns.
    std::vector<std::pair<qint32, int>> FieldColumns;
    std::vector<VBVariant> Starts;
    int IdColumn = -1;
    int TypeColumn = -1;
    // The TYPE of each row as a whole number, read once: the type filters test every row in
    // scope. NoType for a blank one; OddType for one that is not a number in range, read again
    // when tested, so that it fails where it is tested.
    static constexpr qint32 NoType = std::numeric_limits<qint32>::min();
    static constexpr qint32 OddType = NoType + 1;
    std::vector<qint32> Types;
    // The columns of an activity's series, in this order.
    enum SeriesColumn { Recur, RecUntil, RecType, RecFreq, DowBits, DomBits, WomBits };
    std::array<int, 7> SeriesColumns{-1, -1, -1, -1, -1, -1, -1};

    // The column a field ID reads; -1 for the activity start, -2 for an ID the table lacks.
    int ColumnOf(qint32 fieldId) const;
    VBVariant Series(int row, SeriesColumn column) const;
};

// The tables of one database file set, read whole at opening, and the links between their rows
// as the scopes need them: for a group or contact ID, the rows of a table linked to it.
struct VBActFileSet
{
    VBActTableData Contacts;
    VBActTableData Activities;
    VBActTableData Groups;
    std::optional<VBDbfTable> Users;

    QHash<QString, std::vector<int>> ActivitiesOfGroup;
    QHash<QString, std::vector<int>> ActivitiesOfContact;
    QHash<QString, std::vector<int>> GroupsOfContact;
    QHash<QString, std::vector<int>> ContactsOfGroup;
    // What was wrong with the files that were read in part or left out, one text per file.
    QStringList Faults;

    // Keeps what can be read: the records before a damage, the memos as far as they go, and
    // the other tables when one of activities, groups or links cannot be read, each damaged
    // file named once in Faults. Raises, naming the file, when the contact table cannot be
    // read at all or the users file of a shared database cannot, since reading on without it
    // would open the database to everyone.
    static std::shared_ptr<const VBActFileSet> Read(const QString &contactFile);
    // The sibling file of a contact table: "work.dbf" with "_act" gives "work_act.dbf".
    static QString Sibling(const QString &contactFile, const QString &suffix);
};
