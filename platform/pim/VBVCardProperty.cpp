#include "VBVCardProperty.h"

QStringList VBVCardProperty::parameter(const QString &name) const
{
    QStringList values;
    for (const auto &[paramName, paramValues] : parameters) {
        if (paramName.compare(name, Qt::CaseInsensitive) == 0)
            values += paramValues;
    }
    return values;
}

QStringList VBVCardProperty::types() const
{
    QStringList result;
    for (const QString &value : parameter(QStringLiteral("TYPE"))) {
        for (const QString &part : value.split(u',', Qt::SkipEmptyParts))
            result.append(part.trimmed().toLower());
    }
    return result;
}

bool VBVCardProperty::isPreferred() const
{
    return !parameter(QStringLiteral("PREF")).isEmpty() || types().contains(QStringLiteral("pref"));
}
