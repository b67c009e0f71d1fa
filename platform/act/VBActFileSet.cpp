#include "VBActFileSet_p.h"

#include "VBDate.h"
#include "VBText.h"
#include "VBTrapCore.h"

#include <QFileInfo>

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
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
    // parsed once, found again by its bytes, which give the same text. A year has few distinct
    // starts, found again by their DATE and TIME bytes as well, not made again.
    std::unordered_map<std::string, QTime> times;
    std::unordered_map<std::string, VBVariant> starts;
    std::string key;
    for (int r = 0; r < rows; ++r) {
        const QByteArrayView dateBytes = table.Dbf.Bytes(r, dateColumn);
        key.assign(dateBytes.data(), size_t(dateBytes.size()));
        QByteArrayView timeBytes;
        if (timeColumn >= 0) {
            timeBytes = table.Dbf.Bytes(r, timeColumn);
            key.append(timeBytes.data(), size_t(timeBytes.size()));
        }
        VBVariant &start = table.Starts[size_t(r)];
        if (const auto known = starts.find(key); known != starts.end()) {
            start = known->second;
            continue;
        }
        const VBVariant date = table.Dbf.Value(r, dateColumn);
        if (!date.IsEmpty()) {
            VBDate day = date.ToDate();
            if (timeColumn >= 0) {
                const std::string time(timeBytes.data(), size_t(timeBytes.size()));
                auto found = times.find(time);
                if (found == times.end())
                    found = times
                                .emplace(time, QTime::fromString(table.Dbf.Text(r, timeColumn),
                                                                 QStringLiteral("H:mm")))
                                .first;
                if (found->second.isValid())
                    day = VBDate::FromDateAndTime(day.Date(), found->second);
            }
            start = VBVariant(day);
        }
        starts.emplace(key, start);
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
            // Few types, each read once and found again by its bytes.
            std::unordered_map<std::string, qint32> types;
            for (int r = 0; r < table.Dbf.RowCount(); ++r) {
                const QByteArrayView bytes = table.Dbf.Bytes(r, table.TypeColumn);
                std::string typeKey(bytes.data(), size_t(bytes.size()));
                auto found = types.find(typeKey);
                if (found == types.end())
                    found = types
                                .emplace(std::move(typeKey),
                                         TypeNumber(table.Dbf.Value(r, table.TypeColumn)))
                                .first;
                table.Types.push_back(found->second);
            }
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
// one, is keyed by its bytes where they lie in the table, without a text made for it; any other
// is made into owned, which keeps it as long as the key is used.
std::string_view IdKey(const VBDbfTable &table, int row, int column, std::deque<std::string> &owned)
{
    if (column < 0)
        return {};
    if (const std::optional<QByteArrayView> plain = table.PlainText(row, column))
        return {plain->data(), size_t(plain->size())};
    // A link names one or two of its three IDs: the blank one makes no text.
    const QByteArrayView bytes = table.Bytes(row, column);
    if (table.IsText(column) &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\0'; }))
        return {};
    return owned.emplace_back(table.Text(row, column).toStdString());
}

// The rows of a table by ID, the first of a repeated ID kept. A table's IDs mostly ascend from
// row to row, and so are all distinct: then a row is found by a binary search, or as the row
// after the last found, as links name rows mostly in order, and no hash table is made.
class RowsById
{
public:
    explicit RowsById(const VBActTableData &table)
    {
        const int count = table.IdColumn < 0 ? 0 : table.Dbf.RowCount();
        m_keys.reserve(size_t(count));
        for (int r = 0; r < count; ++r) {
            m_keys.push_back(IdKey(table.Dbf, r, table.IdColumn, m_owned));
            m_isAscending = m_isAscending && (r == 0 || m_keys[size_t(r) - 1] < m_keys.back());
        }
        if (m_isAscending)
            return;
        m_rows.reserve(m_keys.size());
        for (size_t r = 0; r < m_keys.size(); ++r)
            m_rows.emplace(m_keys[r], int(r));
    }

    // -1 for an ID no row has.
    int Find(std::string_view key)
    {
        if (!m_isAscending) {
            const auto found = m_rows.find(key);
            return found == m_rows.end() ? -1 : found->second;
        }
        if (m_next >= m_keys.size() || m_keys[m_next] != key) {
            const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key);
            if (at == m_keys.end() || *at != key)
                return -1;
            m_next = size_t(at - m_keys.begin());
        }
        return int(m_next++);
    }

private:
    std::deque<std::string> m_owned;
    std::vector<std::string_view> m_keys;
    bool m_isAscending = true;
    std::unordered_map<std::string_view, int> m_rows;
    size_t m_next = 0;
};

// Keyed by views into the link table or into owned texts, which outlive the map.
using LinksByKey = std::unordered_map<std::string_view, std::vector<int>>;

void Link(LinksByKey &links, std::string_view key, RowsById &targets, std::string_view targetId)
{
    const int found = targets.Find(targetId);
    if (found >= 0)
        links[key].push_back(found);
}

// The links by the IDs' text, as the scopes look them up.
void KeepLinks(LinksByKey &links, QHash<QString, std::vector<int>> &kept)
{
    kept.reserve(qsizetype(links.size()));
    for (auto &[key, rows] : links)
        kept.emplace(QString::fromUtf8(key.data(), qsizetype(key.size())), std::move(rows));
}

void SortLinks(QHash<QString, std::vector<int>> &links)
{
    for (auto &rows : links) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
}

} // namespace

int VBActTableData::ColumnOf(qint32 fieldId) const
{
    for (const auto &[id, column] : FieldColumns)
        if (id == fieldId)
            return column;
    return -2;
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
        RowsById contactRows(set->Contacts);
        RowsById activityRows(set->Activities);
        RowsById groupRows(set->Groups);
        std::deque<std::string> owned;
        LinksByKey activitiesOfGroup, activitiesOfContact, groupsOfContact, contactsOfGroup;
        for (int r = 0; r < links.RowCount(); ++r) {
            const std::string_view group = IdKey(links, r, groupColumn, owned);
            const std::string_view contact = IdKey(links, r, contactColumn, owned);
            const std::string_view activity = IdKey(links, r, activityColumn, owned);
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
