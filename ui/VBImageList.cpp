/*
 * Stores icons with their keys in the order added; Add, HasKey and Image all rely on Find for
 * matching.
 */
#include "VBImageList.h"

#include "VBError.h"
#include "VBText.h"

void VBImageList::Add(const QString &sKey, const QIcon &icon)
{
    if (HasKey(sKey))
        VBRaise(35602, QStringLiteral("ImageList"),
                QStringLiteral("Key is not unique in collection"));
    m_images.append({sKey, icon});
}

bool VBImageList::HasKey(const QString &sKey) const
{
    return Find(sKey) >= 0;
}

QIcon VBImageList::Image(const QString &sKey) const
{
    const int at = Find(sKey);
    if (at < 0)
        VBRaise(35601, QStringLiteral("ImageList"), QStringLiteral("Element not found"));
    return m_images.at(at).second;
}

int VBImageList::Find(const QString &sKey) const
{
    // An empty key matches nothing, so several icons can be added without a key, but Image cannot
    // reach them.
    if (sKey.isEmpty())
        return -1;
    for (int i = 0; i < m_images.size(); ++i) {
        if (VBText::EqualsNoCase(m_images.at(i).first, sKey))
            return i;
    }
    return -1;
}
