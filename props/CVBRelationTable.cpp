/*
 * Numbers the related bags of a load and the distinct names among them. DelimsOf turns a column
 * set into one shared delimiter list; the address of that list, paired with the bag's address, is
 * the key for Find and Add, so callers pass on the pointer DelimsOf returned, not an equal copy.
 * Add grows the entry and name id vectors together, which keeps one entry number valid in all of
 * them.
 */
#include "CVBRelationTable.h"

#include "CVBPropInfos.h"
#include "VBPropsTokens.h"
#include "VBText.h"

CVBRelationTable::Delims CVBRelationTable::DelimsOf(const CVBPropInfosRef &rSet)
{
    if (!rSet)
        return nullptr;
    const auto known = m_delims.find(rSet.get());
    if (known != m_delims.end())
        return known->second.second;
    QStringList delims;
    for (const QString &key : m_keys) {
        const CVBPropInfoRef column = rSet->FindColumn(VBVariant(key));
        if (!column) {
            // The failure is stored as a null list, so later calls for this set return at the
            // lookup above.
            m_delims.emplace(rSet.get(), std::make_pair(rSet, Delims()));
            return nullptr;
        }
        delims << column->Delimiter;
    }
    Delims shared = std::make_shared<const QStringList>(std::move(delims));
    m_delims.emplace(rSet.get(), std::make_pair(rSet, shared));
    return shared;
}

qint32 CVBRelationTable::Find(const CVBPropsRef &rRelated, const Delims &rDelims) const
{
    const auto found = m_found.find({rRelated.get(), rDelims.get()});
    return found == m_found.end() ? -1 : found->second;
}

qint32 CVBRelationTable::Add(const CVBPropsRef &rRelated, const Delims &rDelims, QStringList values,
                             const QString &sName)
{
    const QString trimmed = VBPropsTokens::TrimBlanks(sName);
    const qint32 entry = static_cast<qint32>(m_entries.size());
    m_entries.push_back(Entry{std::move(values)});
    m_nameIdsExact.push_back(NameIdOf(m_namesExact, trimmed));
    m_nameIdsFolded.push_back(NameIdOf(m_namesFolded, VBText::FoldCase(trimmed)));
    // An earlier entry for the same pair stays in place here, so Find is asked first; otherwise
    // the new number could not be found again.
    m_found.emplace(std::make_pair(rRelated.get(), rDelims.get()), entry);
    m_related.push_back(rRelated);
    return entry;
}

// The two tables number names independently, so an id is compared only with ids read under the
// same case setting.
qint32 CVBRelationTable::FindNameId(const QString &sName, bool bIsCaseSensitive) const
{
    const QString trimmed = VBPropsTokens::TrimBlanks(sName);
    const QHash<QString, qint32> &ids = bIsCaseSensitive ? m_namesExact : m_namesFolded;
    return ids.value(bIsCaseSensitive ? trimmed : VBText::FoldCase(trimmed), -1);
}

qint32 CVBRelationTable::NameIdOf(QHash<QString, qint32> &rIds, const QString &sNorm)
{
    const auto it = rIds.constFind(sNorm);
    if (it != rIds.constEnd())
        return it.value();
    // Ids count up from 0 by first appearance: adding "Work" and then "work" gives exact ids 0 and
    // 1, but folded id 0 for both.
    const qint32 id = static_cast<qint32>(rIds.size());
    rIds.insert(sNorm, id);
    return id;
}

qsizetype CVBRelationTable::KeyPosition(const QString &sKey) const
{
    for (qsizetype k = 0; k < m_keys.size(); ++k) {
        if (VBText::EqualsFolded(m_keys[k], sKey))
            return k;
    }
    return -1;
}
