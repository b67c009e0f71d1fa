#pragma once

#include "VBObject.h"
#include "VBText.h"
#include "VBVariant.h"

#include <QString>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

struct VBCollectionEntry;

// The shared keyed collection: 1-based, items of any kind, each with an optional key. Keys
// compare without regard to case and a duplicate is refused. A number given as index is a
// position, a text is a key (even "3"). A missing item is a runtime error for the caller's trap.
class VBCollection : public VBObject
{
public:
    QString TypeName() const override { return QStringLiteral("Collection"); }

    int Count() const
    {
        return static_cast<int>(m_pending ? m_pending->indexes->size() : Items().size());
    }
    // `before` and `after` name an existing item by position or key; at most one is given.
    void Add(const VBVariant &item, const std::optional<QString> &key = std::nullopt,
             const VBVariant &before = VBVariant(), const VBVariant &after = VBVariant());
    // Add of an item without a key at the end.
    void Append(VBVariant item);
    // Append of the item at a position of another collection, without its key. An item without
    // a key is shared with that collection rather than copied, so that a list made of another's
    // items costs a pointer per item.
    void AppendFrom(const VBCollection &from, int position);
    // AppendFrom of the items at several 0-based indexes of another collection, in their
    // order, with room made once for all of them. The items are not owned one by one but through
    // the other collection's list, kept as it is now, so that taking an item costs neither a
    // read of it nor a count raised, nor a count lowered when this collection goes.
    void AppendEachFrom(const VBCollection &from, std::span<const qint32> indexes);
    // AppendEachFrom, with the items made only when one is first looked at while this
    // collection is empty and the other has no keys: a group of many items whose items no one
    // asks for costs only its indexes, which the caller may share.
    void TakeEachFrom(const VBCollection &from,
                      const std::shared_ptr<const std::vector<qint32>> &indexes);
    VBVariant Item(const VBVariant &index) const;
    void Remove(const VBVariant &index);
    void Clear();

    // Plain look-ups that never raise.
    bool HasKey(const QString &key) const;
    std::optional<QString> KeyAt(int position) const;
    const VBVariant &At(int position) const; // raises Subscript out of range
    // Calls f with the value of each item this collection owns itself, in order: not those it
    // took in bulk, which it holds only through the list they came from.
    template <class F> void ForEachOwnItem(F &&f) const;
    // The list this collection took its items from in bulk and has not made yet (TakeEachFrom):
    // the same for every collection that took items of that list, so that a walk over many of
    // them can judge those items once; nullptr for any other collection.
    const void *TakenFrom() const { return m_pending ? m_pending->owner.get() : nullptr; }
    // Calls f with the value of each item of the list TakenFrom names, in its order, while f
    // gives true.
    template <class F> void ForEachTakenFrom(F &&f) const;
    // Changes with every addition, removal and clearing, so that an index kept beside the
    // collection can tell whether it is still current.
    quint64 Version() const { return m_version; }

    class const_iterator
    {
    public:
        using Inner = std::vector<std::shared_ptr<VBCollectionEntry>>::const_iterator;
        using iterator_category = std::forward_iterator_tag;
        using value_type = VBVariant;
        using difference_type = std::ptrdiff_t;
        using pointer = const VBVariant *;
        using reference = const VBVariant &;
        explicit const_iterator(Inner it)
            : m_it(it)
        {
        }
        const VBVariant &operator*() const;
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_it;
            return old;
        }
        bool operator==(const const_iterator &o) const { return m_it == o.m_it; }
        bool operator!=(const const_iterator &o) const { return m_it != o.m_it; }

    private:
        Inner m_it;
    };
    const_iterator begin() const { return const_iterator(Items().begin()); }
    const_iterator end() const { return const_iterator(Items().end()); }

private:
    using Entries = std::vector<std::shared_ptr<VBCollectionEntry>>;

    int PositionOf(const VBVariant &index) const; // 0-based, raises when missing
    const Entries &Items() const
    {
        if (m_pending)
            MakePending();
        return m_lent ? *m_lent : m_items;
    }
    void MakePending() const;
    // The list to change, copied first while another collection keeps it.
    Entries &Own();
    // The list as other collections may keep it.
    const std::shared_ptr<Entries> &Lend() const;
    void Keep(const std::shared_ptr<const Entries> &owner);

    mutable Entries m_items; // moved to m_lent when lent
    // The list instead of m_items once lent: shared with the collections that took items from
    // it in bulk, until either changes.
    mutable std::shared_ptr<Entries> m_lent;
    // Items taken and not made yet, only ever in place of an empty list: the other collection's
    // list as it was then (kept in m_kept) and their indexes in it.
    struct Pending
    {
        std::shared_ptr<const Entries> owner;
        std::shared_ptr<const std::vector<qint32>> indexes;
    };
    mutable std::shared_ptr<const Pending> m_pending;
    // The lists that own the items this collection took without owning them.
    std::vector<std::shared_ptr<const Entries>> m_kept;
    // Keys as given, found by their folded form without building it.
    std::unordered_map<QString, std::shared_ptr<VBCollectionEntry>, VBText::FoldedHash,
                       VBText::FoldedEqual>
        m_byKey;
    quint64 m_version = 0;
};

// Entries never change once made, so collections may share them. Few items have keys, so an
// entry keeps a key apart from itself.
struct VBCollectionEntry
{
    VBVariant Value;
    std::unique_ptr<const QString> Key;
};

using VBCollectionRef = std::shared_ptr<VBCollection>;

inline const VBVariant &VBCollection::const_iterator::operator*() const
{
    return (*m_it)->Value;
}

template <class F> void VBCollection::ForEachTakenFrom(F &&f) const
{
    if (!m_pending)
        return;
    for (const std::shared_ptr<VBCollectionEntry> &entry : *m_pending->owner) {
        if (!f(entry->Value))
            return;
    }
}

template <class F> void VBCollection::ForEachOwnItem(F &&f) const
{
    if (m_pending)
        return; // items taken in bulk are never owned
    for (const std::shared_ptr<VBCollectionEntry> &entry : Items()) {
        if (entry.use_count() != 0)
            f(entry->Value);
    }
}
