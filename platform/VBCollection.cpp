#include "VBCollection.h"

#include "VBText.h"

namespace {

const QString kSource = QStringLiteral("Collection");

} // namespace

int VBCollection::PositionOf(const VBVariant &index) const
{
    if (index.IsString()) {
        auto it = m_byKey.constFind(VBText::FoldCase(index.ToString()));
        if (it == m_byKey.constEnd())
            VBRaise(vbErrInvalidCall, kSource);
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i] == it.value())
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
    QString folded;
    if (key) {
        folded = VBText::FoldCase(*key);
        if (m_byKey.contains(folded))
            VBRaise(vbErrDuplicateKey, kSource);
    }
    size_t at = m_items.size();
    if (!before.IsEmpty())
        at = PositionOf(before);
    else if (!after.IsEmpty())
        at = PositionOf(after) + 1;
    auto entry = std::make_shared<VBCollectionEntry>(VBCollectionEntry{item, key});
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), entry);
    if (key)
        m_byKey.insert(folded, entry);
}

VBVariant VBCollection::Item(const VBVariant &index) const
{
    if (index.IsString()) {
        auto it = m_byKey.constFind(VBText::FoldCase(index.ToString()));
        if (it == m_byKey.constEnd())
            VBRaise(vbErrInvalidCall, kSource);
        return it.value()->Value;
    }
    return m_items[PositionOf(index)]->Value;
}

void VBCollection::Remove(const VBVariant &index)
{
    const int pos = PositionOf(index);
    if (const auto &key = m_items[pos]->Key)
        m_byKey.remove(VBText::FoldCase(*key));
    m_items.erase(m_items.begin() + pos);
}

void VBCollection::Clear()
{
    m_items.clear();
    m_byKey.clear();
}

bool VBCollection::HasKey(const QString &key) const
{
    return m_byKey.contains(VBText::FoldCase(key));
}

std::optional<QString> VBCollection::KeyAt(int position) const
{
    if (position < 1 || position > Count())
        return std::nullopt;
    return m_items[position - 1]->Key;
}

const VBVariant &VBCollection::At(int position) const
{
    if (position < 1 || position > Count())
        VBRaise(vbErrSubscript, kSource);
    return m_items[position - 1]->Value;
}
