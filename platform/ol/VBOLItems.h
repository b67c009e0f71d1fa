#pragma once

#include "VBOLItem.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class VBOLStore;
struct VBOLRecurrence;

// The items of one kind of a folder, or the part of them that a filter kept. Every item of the
// folder's files is read; a file that cannot be read is left out and named once in Errors(), and
// so is a file that holds entries of a kind the folder does not hold (VBOLStore::ItemTypes).
class VBOLItems : public VBObject
{
public:
    // Told after each file of a folder is read: how many are read, of how many.
    using Progress = std::function<void(qint32 nDone, qint32 nCount)>;

    static std::shared_ptr<VBOLItems> ReadFolder(const VBOLStore &store, const QString &entryId,
                                                 qint32 itemType, const Progress &progress = {});

    QString TypeName() const override { return QStringLiteral("Items"); }

    qint32 Count() const { return qint32(m_items.size()); }
    // By position from 1; raises Subscript out of range outside 1..Count.
    const VBOLItemRef &Item(qint32 index) const;
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // Orders the items by a date member of their kind, "[Start]" or "Start"; the order stays
    // for the collections that Restrict makes. Raises for any other member.
    void Sort(const QString &property, bool descending = false);

    // When True, Restrict on appointments gives each occurrence of a recurring appointment
    // within its window as an item of its own. Without a window a recurring appointment is
    // one item, at its first occurrence.
    bool IncludeRecurrences() const { return m_includeRecurrences; }
    void SetIncludeRecurrences(bool include) { m_includeRecurrences = include; }

    // A new collection of the items whose date member lies between the filter's dates (see
    // VBOLFilter for the one form understood; any other raises a runtime error).
    std::shared_ptr<VBOLItems> Restrict(const QString &filter) const;

    // What went wrong while the items were read or expanded, one message per file; a
    // collection made by Restrict holds the messages of the one it came from too.
    const QStringList &Errors() const { return m_errors; }

private:
    explicit VBOLItems(qint32 itemType);

    void SortItems(std::vector<VBOLItemRef> &items) const;

    qint32 m_itemType;
    std::vector<VBOLItemRef> m_items;
    // The recurring appointments and how to expand them.
    QHash<const VBOLItem *, std::shared_ptr<VBOLRecurrence>> m_recurrences;
    QString m_sortField;
    bool m_sortDescending = false;
    bool m_includeRecurrences = false;
    QStringList m_errors;
};

using VBOLItemsRef = std::shared_ptr<VBOLItems>;
