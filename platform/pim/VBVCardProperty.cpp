/*
 * Answers questions about the parameters of one property: the values under a name, the lower-case
 * types, and whether it is marked as preferred. Each lookup scans the parameter list anew and
 * ignores the case of names. Nothing is cached, so a change to the parameters shows at the next
 * call.
 */
#include "VBVCardProperty.h"

namespace {

// A TYPE value that needs neither splitting, trimming nor lowering, as most cards write them:
// kept as it is, without a copy.
bool IsPlainLower(const QString &value)
{
    // An empty value takes the splitting path in types(), where it yields no type at all instead
    // of an empty one.
    if (value.isEmpty())
        return false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-'))
            return false;
    }
    return true;
}

// Whether part, its blanks trimmed and in lower case, is the lower-case ASCII word.
bool IsWordLower(QStringView part, QLatin1StringView word)
{
    part = part.trimmed();
    if (part.size() != word.size())
        return false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (part[i].toLower() != QLatin1Char(word[i]))
            return false;
    }
    return true;
}

} // namespace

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
    for (const auto &[paramName, paramValues] : parameters) {
        if (paramName.compare(QLatin1StringView("TYPE"), Qt::CaseInsensitive) != 0)
            continue;
        for (const QString &value : paramValues) {
            if (IsPlainLower(value)) {
                result.append(value);
                continue;
            }
            // "WORK, Voice" gives "work" and "voice"; the empty part in "work,,voice" is skipped.
            for (const QString &part : value.split(u',', Qt::SkipEmptyParts))
                result.append(part.trimmed().toLower());
        }
    }
    return result;
}

bool VBVCardProperty::isPreferred() const
{
    for (const auto &[paramName, paramValues] : parameters) {
        // A parameter whose list of values is empty counts for nothing, not even PREF.
        if (paramValues.isEmpty())
            continue;
        if (paramName.compare(QLatin1StringView("PREF"), Qt::CaseInsensitive) == 0)
            return true;
        if (paramName.compare(QLatin1StringView("TYPE"), Qt::CaseInsensitive) != 0)
            continue;
        for (const QString &value : paramValues) {
            // Tokenizing views the value in place, without copies. A bare 2.1 PREF, kept as TYPE,
            // is found here as well.
            for (const QStringView part : QStringView(value).tokenize(u',', Qt::SkipEmptyParts)) {
                if (IsWordLower(part, QLatin1StringView("pref")))
                    return true;
            }
        }
    }
    return false;
}
