/*
 * Reads a document's items and values out of the shared store by index, copying them into lists
 * for the caller.
 */
#include "VBNotesDocument.h"

QList<VBVariant> VBNotesDocument::GetItemValue(const QString &name) const
{
    QList<VBVariant> values;
    ForEachItemValue(name, [&](const VBVariant &value) { values << value; });
    return values;
}

bool VBNotesDocument::HasItem(const QString &name) const
{
    return m_store->FindItem(m_index, name) >= 0;
}

QList<VBNotesDocument::Item> VBNotesDocument::Items() const
{
    QList<Item> items;
    // Both loops run over half-open index ranges, so an item without values still appears, with an
    // empty list.
    for (qsizetype item = m_store->FirstItem(m_index), end = m_store->EndItem(m_index); item < end;
         ++item) {
        QList<VBVariant> values;
        for (qsizetype v = m_store->FirstValue(item), last = m_store->EndValue(item); v < last; ++v)
            values << m_store->Value(v);
        items.append({m_store->ItemName(item), values});
    }
    return items;
}
