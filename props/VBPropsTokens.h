#pragma once

#include "CVBString.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Token helpers shared by grouping, summaries and matching. Grouping keys and matches compare
// whole tokens, so "Work " and "Work" must be one token: every token comes trimmed of blanks.
namespace VBPropsTokens {

constexpr int TokensMax = 2048;

// Removes leading and trailing blanks (the space character only), as the text service trims.
inline QString TrimBlanks(const QString &s)
{
    return CVBString::TrimBlanks(s);
}
inline QStringView Trimmed(QStringView s)
{
    while (!s.isEmpty() && s.front() == u' ')
        s = s.sliced(1);
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    return s;
}

// The value split at sDelim by the text service, at most nTokensMax tokens, each trimmed;
// neighbouring delimiters give an empty token, so positions stay aligned.
QStringList Split(const CVBString &rVBString, const QString &sDelim, const VBVariant &vValue,
                  int nTokensMax = TokensMax);

// The tokens Split gives for a text, in order, as views into the text, each handed to fn until
// fn returns false.
template <class F>
void ForEachToken(QStringView sText, const QString &sDelim, int nTokensMax, F &&fn)
{
    const auto trimmed = [](QStringView s) {
        return Trimmed(s);
    };
    if (nTokensMax <= 0 || sText.isEmpty())
        return;
    if (sDelim.isEmpty()) {
        fn(trimmed(sText));
        return;
    }
    const QStringView work = trimmed(sText);
    qsizetype pos = 0;
    for (int count = 0; count < nTokensMax; ++count) {
        while (pos < work.size() && work[pos] == u' ')
            ++pos;
        const qsizetype at = work.indexOf(sDelim, pos);
        if (at < 0) {
            if (pos < work.size())
                fn(trimmed(work.sliced(pos)));
            return;
        }
        if (!fn(trimmed(work.sliced(pos, at - pos))))
            return;
        pos = at + sDelim.size();
    }
}

// The scratch text object lent by a caller, or a new one when the caller lent none.
CVBString &Scratch(const CVBStringRef &rLent, CVBStringRef &rHolder);

} // namespace VBPropsTokens
