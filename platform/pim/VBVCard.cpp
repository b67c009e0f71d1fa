/*
 * Finds a property's value by scanning the card's list, letter case ignored.
 */
#include "VBVCard.h"

QString VBVCard::value(const QString &propertyName) const
{
    for (const VBVCardProperty &property : properties) {
        if (property.name.compare(propertyName, Qt::CaseInsensitive) == 0)
            return property.value;
    }
    return {};
}
