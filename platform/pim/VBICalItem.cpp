#include "VBICalItem.h"

QString VBICalItem::xProperty(const QString &name) const
{
    for (const auto &[propertyName, value] : xProperties) {
        if (propertyName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
