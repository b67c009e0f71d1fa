#pragma once

#include "VBActTable.h"
#include "VBDbfTable.h"
#include "VBVariant.h"

#include <QHash>
#include <QString>

#include <array>

#include <optional>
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
    // The columns of an activity's series, in this order.
    enum SeriesColumn { Recur, RecUntil, RecType, RecFreq, DowBits, DomBits, WomBits };
    std::array<int, 7> SeriesColumns{-1, -1, -1, -1, -1, -1, -1};

    QString Id(int row) const;
    const VBVariant &Data(int row, qint32 fieldId) const;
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

    // Raises, naming the file, when a file of the set is missing or damaged.
    static std::shared_ptr<const VBActFileSet> Read(const QString &contactFile);
    // The sibling file of a contact table: "work.dbf" with "_act" gives "work_act.dbf".
    static QString Sibling(const QString &contactFile, const QString &suffix);
};
