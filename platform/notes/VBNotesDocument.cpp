#include "VBNotesDocument.h"

#include "VBText.h"

const VBNotesDocument::Item *VBNotesDocument::Find(const QString &name) const
{
    for (const Item &item : m_items) {
        if (VBText::EqualsNoCase(item.first, name))
            return &item;
    }
    return nullptr;
}

QList<VBVariant> VBNotesDocument::GetItemValue(const QString &name) const
{
    const Item *item = Find(name);
    return item ? item->second : QList<VBVariant>();
}

bool VBNotesDocument::HasItem(const QString &name) const
{
    return Find(name) != nullptr;
}
