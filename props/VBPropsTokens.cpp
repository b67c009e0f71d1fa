#include "VBPropsTokens.h"

namespace VBPropsTokens {

QStringList Split(const CVBString &rVBString, const QString &sDelim, const VBVariant &vValue,
                  int nTokensMax)
{
    // A text is split here as the text service splits it (the whole text trimmed, each token
    // from its first non-blank to the next delimiter), without a collection in between. Other
    // values take the text service's way, with its conversion and its failure reports.
    if (vValue.IsString() && nTokensMax > 0 && !sDelim.isEmpty()) {
        QStringList out;
        ForEachToken(*vValue.StringIf(), sDelim, nTokensMax, [&](QStringView token) {
            out << token.toString();
            return true;
        });
        return out;
    }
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
