/*
 * Keeps an ordered list of items with optional keys, and lets collections borrow items from one
 * another without copying them. The list is in one of three forms: owned in m_items, lent out in
 * m_lent, or pending as a lender's list plus indexes. Writers call Own first, which turns any form
 * back into m_items. Borrowed items are bare pointers into a lender's entries, so m_kept must hold
 * the lender's list for as long as they are in use. Changes to the content end by drawing a new
 * version.
 */
#include "VBCollection.h"

#include "VBText.h"

#include <algorithm>
#include <atomic>

namespace {

const QString kSource = QStringLiteral("Collection");

// Versions are drawn from one counter, so that no two states of any collections share one,
// not even after a collection is assigned from another.
std::atomic<quint64> g_versions{0};

// Relaxed order is enough because the numbers only have to differ; they do not guard other data.
quint64 NextVersion()
{
    return g_versions.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

// Turns the recorded indexes into real list items. Each pointer is made from an empty shared_ptr,
// so it owns nothing and its use_count is 0; AppendFrom recognises borrowed items by that. The
// indexes were checked in TakeEachFrom and are not checked again.
void VBCollection::MakePending() const
{
    const std::shared_ptr<const Pending> pending = std::move(m_pending);
    m_items.reserve(pending->indexes->size());
    for (const qint32 index : *pending->indexes)
        m_items.emplace_back(std::shared_ptr<VBCollectionEntry>(),
                             (*pending->owner)[size_t(index)].get());
}

VBCollection::Entries &VBCollection::Own()
{
    if (m_pending)
        MakePending();
    // While a borrower still holds the lent list, this collection goes on with a copy of its
    // pointers. Changing the shared list instead could destroy entries the borrower points to.
    if (m_lent) {
        if (m_lent.use_count() > 1)
            m_items = *m_lent;
        else
            m_items = std::move(*m_lent);
        m_lent.reset();
    }
    return m_items;
}

// Moves the items into a shared list that borrowers can keep alive. It is const because the
// content stays the same, and repeated calls return the same list until the next change.
const std::shared_ptr<VBCollection::Entries> &VBCollection::Lend() const
{
    if (m_pending)
        MakePending();
    if (!m_lent)
        m_lent = std::make_shared<Entries>(std::move(m_items));
    return m_lent;
}

void VBCollection::Keep(const std::shared_ptr<const Entries> &owner)
{
    // Many appends from one lender thus leave a single owner in m_kept.
    if (std::find(m_kept.begin(), m_kept.end(), owner) == m_kept.end())
        m_kept.push_back(owner);
}

// Turns a key or a number counted from 1 into a position counted from 0. A string is taken as a
// key, even "3". An unknown key, an object or null, and a number out of range each raise their own
// error.
int VBCollection::PositionOf(const VBVariant &index) const
{
    if (index.IsString()) {
        auto it = m_byKey.find(index.ToString());
        if (it == m_byKey.end())
            VBRaise(vbErrInvalidCall, kSource);
        const Entries &items = Items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i] == it->second)
                return static_cast<int>(i);
        }
        VBRaise(vbErrInvalidCall, kSource);
    }
    if (index.IsObject() || index.IsNull())
        VBRaise(vbErrTypeMismatch, kSource);
    const qint32 pos = index.ToLong();
    if (pos < 1 || pos > Count())
        VBRaise(vbErrSubscript, kSource);
    return pos - 1;
}

void VBCollection::Add(const VBVariant &item, const std::optional<QString> &key,
                       const VBVariant &before, const VBVariant &after)
{
    // These checks and the position lookups come before any change, so a refused call leaves the
    // collection as it was.
    if (!before.IsEmpty() && !after.IsEmpty())
        VBRaise(vbErrInvalidCall, kSource);
    if (key && m_byKey.contains(*key))
        VBRaise(vbErrDuplicateKey, kSource);
    size_t at = size_t(Count());
    if (!before.IsEmpty())
        at = PositionOf(before);
    else if (!after.IsEmpty())
        at = PositionOf(after) + 1;
    // With three items, after = 2 gives position 2, between the second and the third; before = 1
    // gives 0, the front.
    auto entry = std::make_shared<VBCollectionEntry>(
        VBCollectionEntry{item, key ? std::make_unique<const QString>(*key) : nullptr});
    Entries &items = Own();
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), entry);
    if (key)
        m_byKey.emplace(*key, entry);
    m_version = NextVersion();
}

void VBCollection::Append(VBVariant item)
{
    Own().push_back(
        std::make_shared<VBCollectionEntry>(VBCollectionEntry{std::move(item), nullptr}));
    m_version = NextVersion();
}

void VBCollection::AppendFrom(const VBCollection &from, int position)
{
    if (position < 1 || position > from.Count())
        VBRaise(vbErrSubscript, kSource);
    // A copy, as the list it lies in may be replaced when this collection is the other.
    const std::shared_ptr<VBCollectionEntry> entry = from.Items()[size_t(position - 1)];
    // A keyed item is added as a new entry without its key; an entry without a key is shared by
    // both collections.
    if (entry->Key) {
        Append(entry->Value);
        return;
    }
    // An item the other collection does not own itself is owned by what it keeps.
    if (entry.use_count() == 0) {
        const std::vector<std::shared_ptr<const Entries>> kept = from.m_kept;
        for (const auto &owner : kept)
            Keep(owner);
    }
    Own().push_back(entry);
    m_version = NextVersion();
}

// The indexes count from 0, unlike the positions of AppendFrom. All of them are checked first, so
// one bad index adds nothing.
void VBCollection::AppendEachFrom(const VBCollection &from, std::span<const qint32> indexes)
{
    for (const qint32 index : indexes) {
        if (index < 0 || index >= from.Count())
            VBRaise(vbErrSubscript, kSource);
    }
    if (indexes.empty())
        return;
    if (&from == this) {
        for (const qint32 index : indexes)
            AppendFrom(from, index + 1);
        return;
    }
    const std::shared_ptr<const Entries> owner = from.Lend();
    // Only a keyed item is read: it is copied without its key.
    const bool hasKeys = !from.m_byKey.empty();
    Entries &items = Own();
    // Room grows as push_back would grow it: a list made by many calls is not copied at each.
    if (const size_t needed = items.size() + indexes.size(); needed > items.capacity())
        items.reserve(std::max(needed, 2 * items.capacity()));
    for (const qint32 index : indexes) {
        const std::shared_ptr<VBCollectionEntry> &entry = (*owner)[size_t(index)];
        if (hasKeys && entry->Key)
            items.push_back(
                std::make_shared<VBCollectionEntry>(VBCollectionEntry{entry->Value, nullptr}));
        else
            items.emplace_back(std::shared_ptr<VBCollectionEntry>(), entry.get());
    }
    Keep(owner);
    // Items the other collection had itself borrowed lie in lists it keeps, so those owners are
    // needed here too.
    for (const auto &kept : from.m_kept)
        Keep(kept);
    m_version = NextVersion();
}

// Does the work of AppendEachFrom but puts off making the list until it is needed. That is
// possible only for an empty target and a lender without keys; other cases are appended at once.
// The index list is shared and not copied, so it must not change afterwards.
void VBCollection::TakeEachFrom(const VBCollection &from,
                                const std::shared_ptr<const std::vector<qint32>> &indexes)
{
    if (!indexes)
        return;
    if (&from == this || !from.m_byKey.empty() || Count() > 0 || indexes->empty()) {
        AppendEachFrom(from, *indexes);
        return;
    }
    for (const qint32 index : *indexes) {
        if (index < 0 || index >= from.Count())
            VBRaise(vbErrSubscript, kSource);
    }
    Own(); // an empty list lent to others stays theirs
    const std::shared_ptr<const Entries> owner = from.Lend();
    Keep(owner);
    for (const auto &kept : from.m_kept)
        Keep(kept);
    m_pending = std::make_shared<const Pending>(Pending{owner, indexes});
    m_version = NextVersion();
}

VBVariant VBCollection::Item(const VBVariant &index) const
{
    if (index.IsString()) {
        auto it = m_byKey.find(index.ToString());
        if (it == m_byKey.end())
            VBRaise(vbErrInvalidCall, kSource);
        // A key leads straight to its entry, without the scan PositionOf makes.
        return it->second->Value;
    }
    return Items()[PositionOf(index)]->Value;
}

void VBCollection::Remove(const VBVariant &index)
{
    const int pos = PositionOf(index);
    Entries &items = Own();
    // The key's text belongs to the entry, so the map is cleared of it while the list still holds
    // that entry.
    if (const auto &key = items[pos]->Key)
        m_byKey.erase(*key);
    items.erase(items.begin() + pos);
    m_version = NextVersion();
}

void VBCollection::Clear()
{
    m_pending.reset();
    m_items.clear();
    m_lent.reset();
    m_byKey.clear();
    // No borrowed item is left, so the lenders can go. Those who borrowed from here hold the lent
    // list themselves and lose nothing.
    m_kept.clear();
    m_version = NextVersion();
}

bool VBCollection::HasKey(const QString &key) const
{
    return m_byKey.contains(key);
}

// A position out of range and an item without a key give the same empty answer, whereas At raises
// for the first.
std::optional<QString> VBCollection::KeyAt(int position) const
{
    if (position < 1 || position > Count())
        return std::nullopt;
    const auto &key = Items()[position - 1]->Key;
    return key ? std::optional<QString>(*key) : std::nullopt;
}

// The reference points into the entry itself, which may lie in a lender's list, so it should not
// be held across a change to this collection.
const VBVariant &VBCollection::At(int position) const
{
    if (position < 1 || position > Count())
        VBRaise(vbErrSubscript, kSource);
    // Items taken in bulk are read where they lie: a look at a few of them makes none.
    if (m_pending)
        return (*m_pending->owner)[size_t((*m_pending->indexes)[size_t(position - 1)])]->Value;
    return Items()[position - 1]->Value;
}
