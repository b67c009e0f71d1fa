#include "VBPropsTokens.h"

namespace VBPropsTokens {

QString TrimBlanks(const QString &s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s[first] == u' ')
        ++first;
    while (last > first && s[last - 1] == u' ')
        --last;
    return s.mid(first, last - first);
}

QStringList Split(const CVBString &rVBString, const QString &sDelim, const VBVariant &vValue,
                  int nTokensMax)
{
    VBCollectionRef tokens;
    rVBString.ParseIntoTokens(sDelim, nTokensMax, vValue, tokens, false);
    QStringList out;
    if (!tokens)
        return out;
    for (const VBVariant &token : *tokens)
        out << TrimBlanks(token.ToString());
    return out;
}

CVBString &Scratch(const CVBStringRef &rLent, CVBStringRef &rHolder)
{
    if (rLent)
        return *rLent;
    if (!rHolder)
        rHolder = std::make_shared<CVBString>();
    return *rHolder;
}

} // namespace VBPropsTokens
