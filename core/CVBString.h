#pragma once

#include "VBCollection.h"
#include "VBReportingObject.h"
#include "VBVariant.h"

#include <QString>
#include <memory>
#include <span>

// The text toolbox: search, compare and replace, tokens, name=value pairs, and the numbers,
// money and rates that users write into free text. Positions are 1-based; a blank is the space
// character only, and trimming removes nothing else. A case flag of true means an exact
// comparison. Every routine but IsBlank and ConcatStr reports its own failures and returns its
// default.
class CVBString : public VBReportingObject
{
public:
    CVBString();

    QString TypeName() const override { return QStringLiteral("CVBString"); }

    // The working text of the number readers; ConcatStr extends it.
    QString Str;

    // True when the value, as text and trimmed, is "". Raises for a value that is no text (an
    // object, Null); the caller's trap reports it.
    static VBRaises<bool> IsBlank(const VBVariant &vStr);
    // The text without its leading and trailing blanks.
    static QString TrimBlanks(const QString &s);

    // Position of sToken in sSearched at or after nStart, 0 when absent or either text is "".
    // When trimmed, both texts are trimmed first and positions count in the trimmed text.
    qint32 InStrEx(qint32 nStart, const QString &sSearched, const QString &sToken, bool bIsTrimmed,
                   bool bIsCaseSensitive) const;
    bool IsEqual(const QString &s1, const QString &s2, bool bIsCaseSensitive,
                 bool bIsTrimmed) const;
    // Positions of the non-overlapping occurrences, appended to a cleared rCollIndexes.
    bool FindSubString(const QString &sSearched, const QString &sSought,
                       VBCollectionRef &rCollIndexes, bool bIsCaseSensitive) const;
    // Each sought text in turn is replaced by the text at the same position of the second list
    // ("" when that list is none or shorter).
    QString ReplaceSubStrings(const VBCollectionRef &rCollStrsToReplace,
                              const VBCollectionRef &rCollStrsToReplaceWith, bool bIsCaseSensitive,
                              const QString &sStr) const;
    VBVariant ConcatStr(const QString &s, int nCount);
    QString ConcatFromTokens(const VBCollectionRef &rCollTokens, const QString &sDelim,
                             bool bIsBlanksConcated) const;
    // 1-based index of the first matching item, -1 when none.
    qint32 FindIndexOfTokenInTokens(const VBCollectionRef &rCollTokens, const QString &sToken,
                                    bool bIsCaseSensitive, bool bIsTrimmed,
                                    bool bIsEqualVsInStr) const;
    bool IsTokensMatching(const VBCollectionRef &rCollSearched, const VBCollectionRef &rCollSought,
                          bool bIsCaseSensitive, bool bIsTrimmed, bool bIsEqualVsInStr) const;

    // Splits the trimmed text at sDelim into at most nTokensMax tokens, each starting at a
    // non-blank; neighbouring delimiters give an empty token, a trailing one gives none.
    bool ParseIntoTokens(const QString &sDelim, int nTokensMax, const VBVariant &vStr,
                         VBCollectionRef &rColl, bool bIsCRLFReplaced) const;
    VBCollectionRef ParseIntoTokensEx(const QString &sDelim, int nTokensMax, const VBVariant &vStr,
                                      bool bIsCRLFReplaced) const;
    // Reads name=value pairs into two collections keyed by name (folded unless case-sensitive);
    // the first pair of a name wins. With sought names, a pair starts wherever one of them
    // occurs in the text, also inside a longer word.
    bool ParseNameValuePairs(VBCollectionRef &rCollNames, VBCollectionRef &rCollValues,
                             const VBVariant &vStr, const QString &sEqualSymbol,
                             const QString &sDelimNameValuePairs, int nTokensMax,
                             bool bIsCRLFReplaced, bool bIsCaseSensitive,
                             const VBCollectionRef &rCollNamesSought = nullptr) const;
    // The value of the first pair named sName, or sValueDefault when there is none or it is "".
    QString ParseNameValuePair(const VBVariant &vStr, const QString &sName,
                               const QString &sValueDefault, const QString &sEqualSymbol,
                               const QString &sDelimNameValuePairs, bool bIsCRLFReplaced,
                               bool bIsCaseSensitive) const;

    // The first number in Str, exactly as written, skipping words that are dates or times. A
    // number that a writer of the other convention would have meant otherwise ("1.234", "1,234")
    // is told as a notice, in every region; so is a first figure whose apostrophes do not group
    // thousands ("12'34"), which gives no number. A figure that goes on over blanks into groups
    // of three ("1 000 000") is given with no-break spaces for them; after one such group
    // ("1 234,50") it is read as the region writes numbers and told with both of its readings.
    QString GetNumber() const;
    // The first number in Str as currency, sign kept; Empty when there is none.
    VBVariant GetCurrency() const;
    // The same, given what GetNumber gives for Str.
    VBVariant GetCurrency(const QString &sNumber) const;
    // The first number of Str, made positive, when Str contains sToken anywhere.
    QString GetWagePerHour(const QString &sToken) const;
    VBVariant GetWagePerHourCurrency(const QString &sToken) const;
    // The same, given what GetNumber gives for Str: a caller that needs both reads it once.
    QString GetWagePerHour(const QString &sToken, const QString &sNumber) const;
    VBVariant GetWagePerHourCurrency(const QString &sToken, const QString &sNumber) const;
    // Str converted to the value-type code; Empty (with an assertion) when it does not convert.
    // Plain forms ("." decimal, yyyy-MM-dd HH:mm:ss) are read first, then the regional ones.
    VBVariant VariantFromString(int nVarType) const;

    QString getRandomNumberBounded(double dLowerBound, double dUpperBound) const;
    QString getRandomNumberOfLen(int nLen) const;

private:
    // *pOther is the figure not read when a blank made the first one ambiguous ("1 234,50").
    QString FirstNumber(QString *pOther) const;
    // sNumber, the figure of the word at nStart of Str, or the figure that goes on over the
    // blanks (positions in Str) into the words after it, as sWords holds them.
    QString SpacedNumber(const QString &sNumber, QString sWords, qsizetype nStart,
                         std::span<const qsizetype> blanks, QString *pOther) const;
    void TellIfAmbiguous(const QString &sNumber) const;
    void TellSpaced(const QString &sNumber, const QString &sOther) const;
    void TellUnread(const QString &sFigure) const;
    // The rate of GetWagePerHour as currency, or Empty.
    VBVariant RateOf(const QString &sToken, const QString &sNumber) const;
    // *pKept (if given) is the figure the scan kept, also when it is no number.
    QString ExtractNumberFromString(const QString &sText, QString *pKept = nullptr) const;
    // Splits one pair text into name and value; false when it is no pair.
    bool ReadPair(const QString &sPair, const QString &sEqualSymbol, bool bIsNameTrimmed,
                  bool bIsCRLFReplaced, QString *name, QString *value) const;

    VBCollectionRef m_collCRLF;
    VBCollectionRef m_collCRLFReplacement;
};

using CVBStringRef = std::shared_ptr<CVBString>;
