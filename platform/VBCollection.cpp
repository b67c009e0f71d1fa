#include "VBCollection.h"

#include "VBText.h"

#include <atomic>

namespace {

const QString kSource = QStringLiteral("Collection");

// Versions are drawn from one counter, so that no two states of any collections share one,
// not even after a collection is assigned from another.
std::atomic<quint64> g_versions{0};

quint64 NextVersion()
{
    return g_versions.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

int VBCollection::PositionOf(const VBVariant &index) const
{
    if (index.IsString()) {
        auto it = m_byKey.find(index.ToString());
        if (it == m_byKey.end())
            VBRaise(vbErrInvalidCall, kSource);
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i] == it->second)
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
    if (!before.IsEmpty() && !after.IsEmpty())
        VBRaise(vbErrInvalidCall, kSource);
    if (key && m_byKey.contains(*key))
        VBRaise(vbErrDuplicateKey, kSource);
    size_t at = m_items.size();
    if (!before.IsEmpty())
        at = PositionOf(before);
    else if (!after.IsEmpty())
        at = PositionOf(after) + 1;
    auto entry = std::make_shared<VBCollectionEntry>(
        VBCollectionEntry{item, key ? std::make_unique<const QString>(*key) : nullptr});
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), entry);
    if (key)
        m_byKey.emplace(*key, entry);
    m_version = NextVersion();
}

void VBCollection::Append(VBVariant item)
{
    m_items.push_back(
        std::make_shared<VBCollectionEntry>(VBCollectionEntry{std::move(item), nullptr}));
    m_version = NextVersion();
}

void VBCollection::AppendFrom(const VBCollection &from, int position)
{
    if (position < 1 || position > from.Count())
        VBRaise(vbErrSubscript, kSource);
    const std::shared_ptr<VBCollectionEntry> &entry = from.m_items[size_t(position - 1)];
    if (entry->Key) {
        Append(entry->Value);
        return;
    }
    m_items.push_back(entry);
    m_version = NextVersion();
}

void VBCollection::AppendEachFrom(const VBCollection &from, std::span<const qint32> indexes)
{
    for (const qint32 index : indexes) {
        if (index < 0 || index >= from.Count())
            VBRaise(vbErrSubscript, kSource);
    }
    m_items.reserve(m_items.size() + indexes.size());
    for (const qint32 index : indexes) {
        const std::shared_ptr<VBCollectionEntry> &entry = from.m_items[size_t(index)];
        if (entry->Key)
            m_items.push_back(
                std::make_shared<VBCollectionEntry>(VBCollectionEntry{entry->Value, nullptr}));
        else
            m_items.push_back(entry);
    }
    m_version = NextVersion();
}

VBVariant VBCollection::Item(const VBVariant &index) const
{
    if (index.IsString()) {
        auto it = m_byKey.find(index.ToString());
        if (it == m_byKey.end())
            VBRaise(vbErrInvalidCall, kSource);
        return it->second->Value;
    }
    return m_items[PositionOf(index)]->Value;
}

void VBCollection::Remove(const VBVariant &index)
{
    const int pos = PositionOf(index);
    if (const auto &key = m_items[pos]->Key)
        m_byKey.erase(*key);
    m_items.erase(m_items.begin() + pos);
    m_version = NextVersion();
}

void VBCollection::Clear()
{
    m_items.clear();
    m_byKey.clear();
    m_version = NextVersion();
}

bool VBCollection::HasKey(const QString &key) const
{
    return m_byKey.contains(key);
}

std::optional<QString> VBCollection::KeyAt(int position) const
{
    if (position < 1 || position > Count())
        return std::nullopt;
    const auto &key = m_items[position - 1]->Key;
    return key ? std::optional<QString>(*key) : std::nullopt;
}

const VBVariant &VBCollection::At(int position) const
{
    if (position < 1 || position > Count())
        VBRaise(vbErrSubscript, kSource);
    return m_items[position - 1]->Value;
}
