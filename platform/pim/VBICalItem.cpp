#include "VBICalItem.h"

QString VBICalItem::xProperty(QAnyStringView name) const
{
    for (const auto &[propertyName, value] : xProperties) {
        if (propertyName.size() == name.size() &&
            QAnyStringView::compare(propertyName, name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
