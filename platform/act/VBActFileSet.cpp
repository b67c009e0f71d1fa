#include "VBActFileSet_p.h"

#include "VBDate.h"
#include "VBText.h"
#include "VBTrapCore.h"

#include <QFileInfo>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

struct ColumnId
{
    const char *Column;
    qint32 FieldId;
};

// The column-to-field-ID map of each table (data/act/README.md).
constexpr ColumnId kContactColumns[] = {
    {"ID", 1},        {"COMPANY", 25},  {"CONTACT", 26},    {"ADDRESS1", 27},
    {"ADDRESS2", 28}, {"ADDRESS3", 29}, {"CITY", 30},       {"STATE", 31},
    {"ZIP", 32},      {"COUNTRY", 33},  {"PHONE", 35},      {"FAX", 36},
    {"BILLINFO", 50}, {"ACCOUNT", 51},  {"DEPARTMENT", 88}, {"EMAIL", 200},
};
constexpr ColumnId kActivityColumns[] = {
    {"ID", 1}, {"USER", 25}, {"PRIORITY", 26}, {"REGARDING", 27}, {"DURATION", 30}, {"NOTES", 45},
};
constexpr ColumnId kGroupColumns[] = {{"ID", 1}, {"NAME", 25}, {"DESCRIPT", 26}};

constexpr qint32 kStartFieldId = 28;

template <size_t N> void MapColumns(VBActTableData &table, const ColumnId (&columns)[N])
{
    const auto &fields = table.Dbf.Fields();
    for (size_t c = 0; c < fields.size(); ++c) {
        for (const ColumnId &id : columns) {
            if (VBText::EqualsNoCase(fields[c].Name, QLatin1String(id.Column))) {
                table.FieldColumns.emplace_back(id.FieldId, int(c));
                break;
            }
        }
    }
    table.IdColumn = table.Dbf.FieldIndex(QStringLiteral("ID"));
}

// The start of each activity: its DATE with the time of day its TIME column gives ("HH:MM").
void MapStarts(VBActTableData &table)
{
    const int dateColumn = table.Dbf.FieldIndex(QStringLiteral("DATE"));
    if (dateColumn < 0)
        return;
    const int timeColumn = table.Dbf.FieldIndex(QStringLiteral("TIME"));
    // The start stands where the DATE column stands among the fields.
    auto at = std::find_if(table.FieldColumns.begin(), table.FieldColumns.end(),
                           [&](const auto &p) { return p.second > dateColumn; });
    table.FieldColumns.insert(at, {kStartFieldId, -1});
    const int rows = table.Dbf.RowCount();
    table.Starts.resize(size_t(rows));
    // A day has few distinct times of day, and parsing one by its format is slow: each is
    // parsed once, found again by its bytes, which give the same text.
    std::unordered_map<std::string, QTime> times;
    for (int r = 0; r < rows; ++r) {
        const VBVariant date = table.Dbf.Value(r, dateColumn);
        if (date.IsEmpty())
            continue;
        VBDate start = date.ToDate();
        if (timeColumn >= 0) {
            const QByteArrayView bytes = table.Dbf.Bytes(r, timeColumn);
            auto found = times.find(std::string(bytes.data(), size_t(bytes.size())));
            if (found == times.end())
                found = times
                            .emplace(std::string(bytes.data(), size_t(bytes.size())),
                                     QTime::fromString(table.Dbf.Text(r, timeColumn),
                                                       QStringLiteral("H:mm")))
                            .first;
            if (found->second.isValid())
                start = VBDate::FromDateAndTime(start.Date(), found->second);
        }
        table.Starts[size_t(r)] = VBVariant(start);
    }
}

// A sibling table that is missing gives none, one that cannot be read is left out and named.
std::optional<VBDbfTable> ReadSibling(const QString &path, QStringList &faults)
{
    if (!QFileInfo::exists(path))
        return std::nullopt; // a database without activities, groups or links
    return VBTrapReport(
        [&](const VBErr &err) {
            faults << err.Description + QStringLiteral("; the table was left out");
        },
        std::optional<VBDbfTable>(), [&] { return std::optional(VBDbfTable::Read(path, faults)); });
}

// A TYPE as the type filters test it (see VBActTableData::Types).
qint32 TypeNumber(const VBVariant &type)
{
    if (type.IsEmpty())
        return VBActTableData::NoType;
    if (type.VarType() != vbDouble)
        return VBActTableData::OddType;
    // In range, ToLong cannot fail.
    const double d = type.ToDouble();
    if (!(d > -2147483000.0 && d < 2147483000.0))
        return VBActTableData::OddType;
    return type.ToLong();
}

VBActTableData ReadTable(const QString &path, VBActTableKind kind, QStringList &faults)
{
    VBActTableData table;
    table.Kind = kind;
    std::optional<VBDbfTable> dbf = ReadSibling(path, faults);
    if (!dbf)
        return table;
    table.Dbf = std::move(*dbf);
    switch (kind) {
    case VBActContactTable:
        MapColumns(table, kContactColumns);
        break;
    case VBActActivityTable:
        MapColumns(table, kActivityColumns);
        MapStarts(table);
        table.TypeColumn = table.Dbf.FieldIndex(QStringLiteral("TYPE"));
        if (table.TypeColumn >= 0) {
            table.Types.reserve(size_t(table.Dbf.RowCount()));
            for (int r = 0; r < table.Dbf.RowCount(); ++r)
                table.Types.push_back(TypeNumber(table.Dbf.Value(r, table.TypeColumn)));
        }
        static const char *const series[] = {"RECUR",   "RECUNTIL", "RECTYPE", "RECFREQ",
                                             "DOWBITS", "DOMBITS",  "WOMBITS"};
        for (size_t i = 0; i < table.SeriesColumns.size(); ++i)
            table.SeriesColumns[i] = table.Dbf.FieldIndex(QLatin1String(series[i]));
        break;
    case VBActGroupTable:
        MapColumns(table, kGroupColumns);
        break;
    }
    return table;
}

// The IDs a link names, keyed by their text in UTF-8: an ID of printable ASCII, nearly every
// one, is keyed by its bytes without a text made for it, and a look-up makes none.
std::string IdKey(const VBDbfTable &table, int row, int column)
{
    if (column < 0)
        return {};
    if (const std::optional<QByteArrayView> plain = table.PlainText(row, column))
        return {plain->data(), size_t(plain->size())};
    return table.Text(row, column).toStdString();
}

using RowsByKey = std::unordered_map<std::string, int>;
using LinksByKey = std::unordered_map<std::string, std::vector<int>>;

RowsByKey RowsById(const VBActTableData &table)
{
    RowsByKey rows;
    const int count = table.IdColumn < 0 ? 0 : table.Dbf.RowCount();
    rows.reserve(size_t(count));
    // The first row of a repeated ID is kept.
    for (int r = 0; r < count; ++r)
        rows.emplace(table.IdKey(r), r);
    return rows;
}

void Link(LinksByKey &links, const std::string &key, const RowsByKey &targets,
          const std::string &targetId)
{
    const auto found = targets.find(targetId);
    if (found != targets.cend())
        links[key].push_back(found->second);
}

// The links by the IDs' text, as the scopes look them up.
void KeepLinks(LinksByKey &links, QHash<QString, std::vector<int>> &kept)
{
    kept.reserve(qsizetype(links.size()));
    for (auto &[key, rows] : links)
        kept.emplace(QString::fromStdString(key), std::move(rows));
}

void SortLinks(QHash<QString, std::vector<int>> &links)
{
    for (auto &rows : links) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
}

} // namespace

std::string VBActTableData::IdKey(int row) const
{
    return ::IdKey(Dbf, row, IdColumn);
}

int VBActTableData::ColumnOf(qint32 fieldId) const
{
    for (const auto &[id, column] : FieldColumns)
        if (id == fieldId)
            return column;
    return -2;
}

VBVariant VBActTableData::Data(int row, qint32 fieldId) const
{
    for (const auto &[id, column] : FieldColumns) {
        if (id != fieldId)
            continue;
        return column < 0 ? Starts[size_t(row)] : Dbf.Value(row, column);
    }
    return VBVariant();
}

VBVariant VBActTableData::Series(int row, SeriesColumn column) const
{
    const int index = SeriesColumns[size_t(column)];
    return index < 0 ? VBVariant() : Dbf.Value(row, index);
}

QString VBActFileSet::Sibling(const QString &contactFile, const QString &suffix)
{
    const QFileInfo info(contactFile);
    const QString ext = info.suffix();
    const bool isUpper = !ext.isEmpty() && ext == ext.toUpper();
    const QString base = ext.isEmpty() ? contactFile : contactFile.chopped(ext.size() + 1);
    return base + (isUpper ? suffix.toUpper() : suffix) +
           (ext.isEmpty() ? QString() : QLatin1Char('.') + ext);
}

std::shared_ptr<const VBActFileSet> VBActFileSet::Read(const QString &contactFile)
{
    auto set = std::make_shared<VBActFileSet>();
    // The chosen table itself must exist; its siblings may be missing.
    set->Contacts.Kind = VBActContactTable;
    set->Contacts.Dbf = VBDbfTable::Read(contactFile, set->Faults);
    MapColumns(set->Contacts, kContactColumns);
    const QString usersFile = Sibling(contactFile, QStringLiteral("_usr"));
    if (QFileInfo::exists(usersFile))
        set->Users = VBDbfTable::Read(usersFile, set->Faults);
    set->Activities =
        ReadTable(Sibling(contactFile, QStringLiteral("_act")), VBActActivityTable, set->Faults);
    set->Groups =
        ReadTable(Sibling(contactFile, QStringLiteral("_grp")), VBActGroupTable, set->Faults);

    if (const std::optional<VBDbfTable> linksTable =
            ReadSibling(Sibling(contactFile, QStringLiteral("_lnk")), set->Faults)) {
        const VBDbfTable &links = *linksTable;
        const int groupColumn = links.FieldIndex(QStringLiteral("GROUPID"));
        const int contactColumn = links.FieldIndex(QStringLiteral("CONTACTID"));
        const int activityColumn = links.FieldIndex(QStringLiteral("ACTID"));
        const RowsByKey contactRows = RowsById(set->Contacts);
        const RowsByKey activityRows = RowsById(set->Activities);
        const RowsByKey groupRows = RowsById(set->Groups);
        LinksByKey activitiesOfGroup, activitiesOfContact, groupsOfContact, contactsOfGroup;
        for (int r = 0; r < links.RowCount(); ++r) {
            const std::string group = IdKey(links, r, groupColumn);
            const std::string contact = IdKey(links, r, contactColumn);
            const std::string activity = IdKey(links, r, activityColumn);
            if (!activity.empty()) {
                if (!group.empty())
                    Link(activitiesOfGroup, group, activityRows, activity);
                if (!contact.empty())
                    Link(activitiesOfContact, contact, activityRows, activity);
            } else if (!group.empty() && !contact.empty()) {
                Link(groupsOfContact, contact, groupRows, group);
                Link(contactsOfGroup, group, contactRows, contact);
            }
        }
        KeepLinks(activitiesOfGroup, set->ActivitiesOfGroup);
        KeepLinks(activitiesOfContact, set->ActivitiesOfContact);
        KeepLinks(groupsOfContact, set->GroupsOfContact);
        KeepLinks(contactsOfGroup, set->ContactsOfGroup);
        SortLinks(set->ActivitiesOfGroup);
        SortLinks(set->ActivitiesOfContact);
        SortLinks(set->GroupsOfContact);
        SortLinks(set->ContactsOfGroup);
    }
    return set;
}
