#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CVBProps;
class CVBPropInfos;
using CVBPropsRef = std::shared_ptr<CVBProps>;
using CVBPropInfosRef = std::shared_ptr<CVBPropInfos>;

// The related bags of one load, each once, with the values a bag takes from them: one per
// relation key, each already made safe for the delimiter that follows it. A bag that relates
// keeps positions in the table, not copies of the texts, and reads its relation keys from it.
class CVBRelationTable
{
public:
    // The delimiter that follows each entry of each key in bags of one column set.
    using Delims = std::shared_ptr<const QStringList>;

    explicit CVBRelationTable(QStringList keys)
        : m_keys(std::move(keys))
    {
    }

    const QStringList &Keys() const { return m_keys; }
    // The position of a key among the keys, compared without case; -1 for none.
    qsizetype KeyPosition(const QString &sKey) const;
    qint32 Count() const { return static_cast<qint32>(m_entries.size()); }

    // The delimiters of the keys' columns in the set, read once per set; none when the set
    // lacks one of the columns.
    Delims DelimsOf(const CVBPropInfosRef &rSet);

    // The entry of a related bag for bags whose keys take those delimiters, or -1.
    qint32 Find(const CVBPropsRef &rRelated, const Delims &rDelims) const;
    // A new entry: its values in the order of the keys and the name it is compared by.
    qint32 Add(const CVBPropsRef &rRelated, const Delims &rDelims, QStringList values,
               const QString &sName);

    const QString &Value(qint32 nEntry, qsizetype nKey) const
    {
        return m_entries[size_t(nEntry)].values[nKey];
    }
    // Equal names (trimmed of blanks, and folded without case sensitivity) have equal ids.
    qint32 NameId(qint32 nEntry, bool bIsCaseSensitive) const
    {
        return NameIds(bIsCaseSensitive)[nEntry];
    }
    // The name ids of all entries, by entry, valid until the next Add.
    const qint32 *NameIds(bool bIsCaseSensitive) const
    {
        return bIsCaseSensitive ? m_nameIdsExact.data() : m_nameIdsFolded.data();
    }
    // The id of a name, -1 when no entry has it.
    qint32 FindNameId(const QString &sName, bool bIsCaseSensitive) const;

private:
    struct Entry
    {
        QStringList values;
    };
    qint32 NameIdOf(QHash<QString, qint32> &rIds, const QString &sNorm);

    QStringList m_keys;
    std::vector<Entry> m_entries;
    // Kept apart from the values, so that comparing names reads little memory.
    std::vector<qint32> m_nameIdsExact;
    std::vector<qint32> m_nameIdsFolded;
    QHash<QString, qint32> m_namesExact;
    QHash<QString, qint32> m_namesFolded;
    // The related bags and column sets are held, so that no address is met again for another.
    struct PairHash
    {
        size_t operator()(const std::pair<const void *, const void *> &key) const
        {
            const size_t first = std::hash<const void *>()(key.first);
            return first ^ (std::hash<const void *>()(key.second) + 0x9e3779b97f4a7c15ULL +
                            (first << 6) + (first >> 2));
        }
    };
    std::unordered_map<std::pair<const void *, const void *>, qint32, PairHash> m_found;
    std::vector<CVBPropsRef> m_related;
    std::map<const CVBPropInfos *, std::pair<CVBPropInfosRef, Delims>> m_delims;
};

using CVBRelationTableRef = std::shared_ptr<CVBRelationTable>;
