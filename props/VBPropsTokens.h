#pragma once

#include "CVBString.h"

#include <QString>
#include <QStringList>

// Token helpers shared by grouping, summaries and matching. Grouping keys and matches compare
// whole tokens, so "Work " and "Work" must be one token: every token comes trimmed of blanks.
namespace VBPropsTokens {

constexpr int TokensMax = 2048;

// Removes leading and trailing blanks (the space character only).
QString TrimBlanks(const QString &s);

// The value split at sDelim by the text service, at most nTokensMax tokens, each trimmed;
// neighbouring delimiters give an empty token, so positions stay aligned.
QStringList Split(const CVBString &rVBString, const QString &sDelim, const VBVariant &vValue,
                  int nTokensMax = TokensMax);

// The scratch text object lent by a caller, or a new one when the caller lent none.
CVBString &Scratch(const CVBStringRef &rLent, CVBStringRef &rHolder);

} // namespace VBPropsTokens
