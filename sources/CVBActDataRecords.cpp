// The contact-manager reader's records: table rows copied into keyed records, the search by a
// field value, and the scope passes that write group and contact names into the records.

#include "CVBActData.h"

#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"

#include <algorithm>

namespace {

const VBVariant &EmptyEntry()
{
    static const VBVariant empty;
    return empty;
}

} // namespace

VBVariant &CVBActData::Records::Entry(Record &rRecord, qint32 nId) const
{
    const int index = Fields->IndexOf(nId);
    if (index < 0)
        VBRaise(vbErrInvalidCall, QStringLiteral("CVBActData"),
                QStringLiteral("The record has no field %1").arg(nId));
    return rRecord.Values[size_t(index)];
}

const VBVariant &CVBActData::Records::Entry(const Record &rRecord, qint32 nId) const
{
    const int index = Fields->IndexOf(nId);
    return index < 0 ? EmptyEntry() : rRecord.Values[size_t(index)];
}

QString CVBActData::Records::Text(const Record &rRecord, qint32 nId) const
{
    return Entry(rRecord, nId).ToString();
}

bool CVBActData::LoadFieldsByID(VBActTable &rTable, const FieldPlaces &rPlaces, Record &rRecord)
{
    return Trap(false, [&] {
        rRecord.Values.assign(rPlaces.Count, VBVariant());
        for (const auto &[id, index] : rPlaces.Places)
            rRecord.Values[size_t(index)] = rTable.Data(id);
        return true;
    });
}

CVBActData::FieldPlaces CVBActData::PlacesOfFields(VBActTable &rTable, const Records &rRecords)
{
    FieldPlaces places;
    places.Count = rRecords.Fields->Ids.size();
    const VBActFieldsRef fields = rTable.FIELDS();
    for (qint32 i = 0; i < VBNeed(fields).Count(); ++i) {
        const int index = rRecords.Fields->IndexOf(fields->FieldIdAt(i));
        if (index >= 0)
            places.Places.emplace_back(fields->FieldIdAt(i), index);
    }
    return places;
}

bool CVBActData::LoadTableObj(VBActTable &rTable, Records &rRecords, qint32)
{
    return Trap(false, [&] {
        // The table's fields are the same in every row: their places are found once.
        const FieldPlaces places = PlacesOfFields(rTable, rRecords);
        rRecords.m_rowsOf = rTable.Rows();
        rRecords.Rows.reserve(size_t(rTable.RecordCount()));
        rRecords.m_tableRows.reserve(size_t(rTable.RecordCount()));
        const qint32 rows = rTable.RecordCount();
        rTable.MoveFirst();
        while (!rTable.IsEOF()) {
            Record record;
            if (!LoadFieldsByID(rTable, places, record))
                return false;
            rRecords.Rows.push_back(std::move(record));
            rRecords.m_tableRows.push_back(rTable.Position());
            m_perCent.Loop(qint32(rRecords.Rows.size()), rows);
            rTable.MoveNext();
        }
        m_perCent.Reset();
        return true;
    });
}

CVBActData::Record *CVBActData::GetCollForID(Records &rRecords, qint32 nFieldId,
                                             const QString &sText)
{
    return Trap(static_cast<Record *>(nullptr), [&]() -> Record * {
        std::vector<Record> &rows = rRecords.Rows;
        // Records that keep no such field hold no value to match.
        if (rRecords.Fields->IndexOf(nFieldId) < 0)
            return nullptr;
        if (nFieldId != 1) {
            for (Record &record : rows)
                if (rRecords.Text(record, nFieldId) == sText)
                    return &record;
            return nullptr;
        }
        rRecords.IndexIds();
        const auto found = rRecords.m_firstById.constFind(sText);
        return found == rRecords.m_firstById.cend() ? nullptr : &rows[size_t(found.value())];
    });
}

void CVBActData::Records::IndexIds()
{
    // Row identifiers are looked up often: the first record of each is indexed once.
    if (m_indexedRows == Rows.size())
        return;
    m_firstById.clear();
    m_firstById.reserve(qsizetype(Rows.size()));
    for (size_t i = Rows.size(); i-- > 0;)
        m_firstById.insert(Text(Rows[i], 1), int(i));
    m_indexedRows = Rows.size();
}

CVBActData::Record *CVBActData::GetCollForRow(Records &rRecords, VBActTable &rTable)
{
    std::vector<Record> &rows = rRecords.Rows;
    // Records read from this database table, through any object over it, know their rows: a
    // row's record is found without making its identifier's text. A row in scope is the first
    // of its identifier in its table, as the links name the first, so the first record of its
    // identifier is its own. A row of any other table is found by that text.
    if (rRecords.m_rowsOf == rTable.Rows() && rRecords.m_tableRows.size() == rows.size()) {
        std::vector<int> &recordOfRow = rRecords.m_recordOfRow;
        if (rRecords.m_rowIndexedRows != rows.size()) {
            const auto last =
                std::max_element(rRecords.m_tableRows.begin(), rRecords.m_tableRows.end());
            recordOfRow.assign(last == rRecords.m_tableRows.end() ? 0 : size_t(*last) + 1, -1);
            for (size_t i = 0; i < rows.size(); ++i)
                recordOfRow[size_t(rRecords.m_tableRows[i])] = int(i);
            rRecords.m_rowIndexedRows = rows.size();
        }
        const auto row = size_t(rTable.Position());
        if (row < recordOfRow.size() && recordOfRow[row] >= 0)
            return &rows[size_t(recordOfRow[row])];
    }
    return GetCollForID(rRecords, 1, rTable.Data(1).ToString());
}

void CVBActData::AddName(CVBQuorvelData &rVBQuorvelData, CVBQuorvelLoadData &rLoad,
                         VBVariant &rList, const QString &sName)
{
    // Most records get one name: a list not begun holds none to match.
    if (rList.IsEmpty()) {
        rList = VBVariant(sName);
        return;
    }
    const QString list = rList.ToString();
    if (rVBQuorvelData.IsCategoryInCategories(list, sName, rLoad.VBStringTemp(),
                                              rLoad.Options().IsCaseSensitive, QStringLiteral(",")))
        return;
    rList = VBVariant(list.isEmpty() ? sName : list + QStringLiteral(",") + sName);
}

CVBActData::ScopePass CVBActData::NewScopePass(Records &rScopeItems, qint32 nScopeKind,
                                               Records &rTargets)
{
    // A group's name is its field 25 and a contact's its field 26; a scoped record lists the
    // names of its groups in its field 900 and those of its contacts in 901.
    const bool isGroup = nScopeKind == VBActGroupTable;
    ScopePass pass;
    pass.ScopeItems = &rScopeItems;
    pass.Targets = &rTargets;
    pass.ScopeKind = nScopeKind;
    pass.NameField = isGroup ? 25 : 26;
    pass.TargetField = isGroup ? 900 : 901;
    return pass;
}

bool CVBActData::LoadTableObjScope(CVBQuorvelData &rVBQuorvelData, CVBQuorvelLoadData &rLoad,
                                   const ScopePass &rPass, VBActTable &rTable, qint32)
{
    return Trap(false, [&] {
        Records &targets = VBNeed(rPass.Targets);
        Records &items = VBNeed(rPass.ScopeItems);
        if (rPass.ScopeKind != VBActContactTable && rPass.ScopeKind != VBActGroupTable)
            return false;
        for (Record &item : items.Rows) {
            const QString id = items.Text(item, rPass.ScopeField);
            const QString name = items.Text(item, rPass.NameField);
            if (rPass.ScopeKind == VBActContactTable) {
                rTable.ClearContactScope();
                rTable.SetContactScope(id);
            } else {
                rTable.ClearGroupScope();
                rTable.SetGroupScope(id);
            }
            if (rTable.RecordCount() <= 0)
                continue;
            std::vector<Record *> scoped;
            scoped.reserve(size_t(rTable.RecordCount()));
            for (rTable.MoveFirst(); !rTable.IsEOF(); rTable.MoveNext())
                scoped.push_back(GetCollForRow(targets, rTable));
            for (Record *target : scoped) {
                if (!target)
                    continue;
                AddName(rVBQuorvelData, rLoad, targets.Entry(*target, rPass.TargetField), name);
                if (rPass.IsBack)
                    AddName(rVBQuorvelData, rLoad, items.Entry(item, rPass.BackField),
                            targets.Text(*target, rPass.TargetNameField));
            }
        }
        if (rPass.ScopeKind == VBActContactTable)
            rTable.ClearContactScope();
        else
            rTable.ClearGroupScope();
        return true;
    });
}
