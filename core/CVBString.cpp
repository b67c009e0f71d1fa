#include "CVBString.h"

#include "VBFormat.h"
#include "VBRegional.h"
#include "VBText.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

constexpr QChar kNoBreakSpace = u'\u00A0';

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Whether the character at `at` stands between a digit and a group of exactly three digits, as a
// mark that groups them would.
bool IsBeforeGroupOfThree(QStringView text, qsizetype at)
{
    const auto isDigitAt = [text](qsizetype i) {
        return i < text.size() && IsAsciiDigit(text[i]);
    };
    return at > 0 && IsAsciiDigit(text[at - 1]) && isDigitAt(at + 1) && isDigitAt(at + 2) &&
           isDigitAt(at + 3) && !isDigitAt(at + 4);
}

bool IsNoBreakSpace(QChar c)
{
    return c == u'\u00A0' || c == u'\u202F';
}

// Whether a no-break space parts digits from a group of three ("6 380/h"): the figure of a
// number, which the lenient reading of dates would take for a month and a year.
bool IsSpaceGrouped(QStringView word)
{
    for (qsizetype i = 1; i < word.size(); ++i) {
        if (IsNoBreakSpace(word[i]) && IsBeforeGroupOfThree(word, i))
            return true;
    }
    return false;
}

// A date or a time always holds an ASCII digit (a day, a year, an hour); a word without one
// spares the costly date test.
bool HasAsciiDigit(const QString &word)
{
    return std::any_of(word.begin(), word.end(), IsAsciiDigit);
}

// Whether the number parse could take the text: it takes nothing but digits, the separators
// (the region's, ".", "," and the grouping apostrophes), an exponent, signs, brackets, blanks and
// the currency symbol. Words of free text fail here at their first letter, where the parse would
// copy and trim them first.
bool MayBeNumber(const QString &text)
{
    const VBRegional &regional = VBRegional::Current();
    return std::all_of(text.begin(), text.end(), [&regional](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == regional.DecimalSep ||
               c == regional.GroupSep || VBFormat::IsGroupApostrophe(c) || c == u'e' || c == u'E' ||
               c == u'+' || VBFormat::IsMinusSign(c) || c == u'(' || c == u')' || c.isSpace() ||
               regional.CurrencySymbol.contains(c);
    });
}

// VBFormat::IsNumeric, with plain digits told without the parse: they are a number as long
// as they stay within the range of a double, and no currency symbol can take digits from them.
bool IsNumber(const QString &text)
{
    constexpr qsizetype kPlainDigitsMax = 300;
    if (!text.isEmpty() && text.size() <= kPlainDigitsMax &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }) &&
        !HasAsciiDigit(VBRegional::Current().CurrencySymbol))
        return true;
    return MayBeNumber(text) && VBFormat::IsNumeric(text);
}

// A text as a notice quotes it: a long one cut.
QString QuotedInNotice(const QString &text)
{
    constexpr qsizetype kShownMax = 80;
    return text.size() > kShownMax ? text.left(kShownMax) + QStringLiteral("...") : text;
}

QString KeyOf(const QString &name, bool bIsCaseSensitive)
{
    return bIsCaseSensitive ? name : VBText::FoldCase(name);
}

// One generator for the whole run, seeded once: reseeding from the clock at every draw would
// repeat numbers drawn within one clock tick.
QRandomGenerator &Generator()
{
    static QRandomGenerator generator(QRandomGenerator::system()->generate());
    return generator;
}

// Settings files hold numbers the same way in every region: "-12.5", "1e-05".
bool IsPlainNumber(const QString &s)
{
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    return re.match(s).hasMatch();
}

std::optional<double> ReadNumber(const QString &text)
{
    const QString s = text.trimmed();
    double d = 0;
    if (IsPlainNumber(s)) {
        bool ok = false;
        d = s.toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        return std::nullopt;
    }
    if (VBFormat::ParseNumber(s, &d))
        return d;
    return std::nullopt;
}

std::optional<VBVariant> ReadWhole(const QString &text, double min, double max, bool isLong)
{
    const std::optional<double> d = ReadNumber(text);
    if (!d)
        return std::nullopt;
    const double r = std::nearbyint(*d); // halves to the even neighbour
    if (!(r >= min && r <= max))
        return std::nullopt;
    return isLong ? VBVariant(qint32(r)) : VBVariant(qint16(r));
}

std::optional<VBVariant> ReadCurrency(const QString &text)
{
    const QString s = text.trimmed();
    VBCurrency c;
    if (IsPlainNumber(s)) {
        if (VBCurrency::FromDecimalText(s, &c))
            return VBVariant(c);
        return std::nullopt;
    }
    double d = 0;
    // Inside this bound the regional conversion cannot overflow.
    if (!VBFormat::ParseNumber(s, &d) || !(std::fabs(d) < 922337203685477.0))
        return std::nullopt;
    return VBVariant(VBVariant(s).ToCurrency());
}

std::optional<VBVariant> ReadDate(const QString &text)
{
    const QString s = text.trimmed();
    static const QRegularExpression plain(QStringLiteral(
        "^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    if (const QRegularExpressionMatch m = plain.match(s); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!date.isValid() || !time.isValid() || date.year() < 100)
            return std::nullopt;
        return VBVariant(VBDate::FromDateAndTime(date, time));
    }
    VBDate d;
    if (VBFormat::ParseDate(s, &d))
        return VBVariant(d);
    // A number is a date serial, as the platform converts it.
    double n = 0;
    if (VBFormat::ParseNumber(s, &n) && n >= -657434.0 && n <= 2958465.99999)
        return VBVariant(VBDate(n));
    return std::nullopt;
}

std::optional<VBVariant> ReadBoolean(const QString &text)
{
    const QString s = text.trimmed();
    if (VBText::EqualsNoCase(s, QStringLiteral("True")))
        return VBVariant(true);
    if (VBText::EqualsNoCase(s, QStringLiteral("False")))
        return VBVariant(false);
    if (const std::optional<double> d = ReadNumber(s))
        return VBVariant(*d != 0);
    return std::nullopt;
}

std::optional<VBVariant> Convert(const QString &text, int nVarType)
{
    switch (nVarType) {
    case vbBoolean:
        return ReadBoolean(text);
    case vbInteger:
        return ReadWhole(text, -32768.0, 32767.0, false);
    case vbLong:
        return ReadWhole(text, -2147483648.0, 2147483647.0, true);
    case vbSingle:
        if (const std::optional<double> d = ReadNumber(text); d && std::fabs(*d) <= FLT_MAX)
            return VBVariant(float(*d));
        return std::nullopt;
    case vbDouble:
        if (const std::optional<double> d = ReadNumber(text))
            return VBVariant(*d);
        return std::nullopt;
    case vbCurrency:
        return ReadCurrency(text);
    case vbDate:
        return ReadDate(text);
    case vbString:
        return VBVariant(text);
    default:
        return std::nullopt;
    }
}

} // namespace

CVBString::CVBString()
    : m_collCRLF(std::make_shared<VBCollection>())
    , m_collCRLFReplacement(std::make_shared<VBCollection>())
{
    m_collCRLF->Add(VBVariant(kCRLF));
    m_collCRLFReplacement->Add(VBVariant(QStringLiteral(" ")));
}

// Only the space character counts as a blank; tabs, CR, LF and NUL stay.
QString CVBString::TrimBlanks(const QString &s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s[first] == u' ')
        ++first;
    while (last > first && s[last - 1] == u' ')
        --last;
    return s.mid(first, last - first);
}

bool CVBString::IsBlank(const VBVariant &vStr)
{
    return TrimBlanks(vStr.ToString()).isEmpty();
}

qint32 CVBString::InStrEx(qint32 nStart, const QString &sSearched, const QString &sToken,
                          bool bIsTrimmed, bool bIsCaseSensitive) const
{
    return Trap(qint32(0), [&]() -> qint32 {
        if (sToken.isEmpty() || sSearched.isEmpty())
            return 0;
        if (nStart < 1)
            VBRaise(vbErrInvalidCall);
        const QString searched = bIsTrimmed ? TrimBlanks(sSearched) : sSearched;
        const QString token = bIsTrimmed ? TrimBlanks(sToken) : sToken;
        if (nStart > searched.size())
            return 0;
        if (token.isEmpty())
            return nStart;
        if (bIsCaseSensitive)
            return qint32(searched.indexOf(token, nStart - 1) + 1);
        return VBText::FindNoCase(searched, token, nStart);
    });
}

bool CVBString::IsEqual(const QString &s1, const QString &s2, bool bIsCaseSensitive,
                        bool bIsTrimmed) const
{
    return Trap(false, [&] {
        const QString a = bIsTrimmed ? TrimBlanks(s1) : s1;
        const QString b = bIsTrimmed ? TrimBlanks(s2) : s2;
        return bIsCaseSensitive ? a == b : VBText::EqualsNoCase(a, b);
    });
}

bool CVBString::FindSubString(const QString &sSearched, const QString &sSought,
                              VBCollectionRef &rCollIndexes, bool bIsCaseSensitive) const
{
    return Trap(false, [&] {
        if (rCollIndexes)
            rCollIndexes->Clear();
        else
            rCollIndexes = std::make_shared<VBCollection>();
        if (sSearched.isEmpty() || sSought.isEmpty())
            return false;
        qint32 start = 1;
        while (start <= sSearched.size()) {
            const qint32 at = InStrEx(start, sSearched, sSought, false, bIsCaseSensitive);
            if (at == 0)
                break;
            rCollIndexes->Add(VBVariant(at));
            start = at + qint32(sSought.size());
        }
        return rCollIndexes->Count() > 0;
    });
}

QString CVBString::ReplaceSubStrings(const VBCollectionRef &rCollStrsToReplace,
                                     const VBCollectionRef &rCollStrsToReplaceWith,
                                     bool bIsCaseSensitive, const QString &sStr) const
{
    QString text = sStr;
    Trap([&] {
        if (text.isEmpty() || !rCollStrsToReplace)
            return;
        int i = 0;
        for (const VBVariant &item : *rCollStrsToReplace) {
            ++i;
            const QString sought = item.ToString();
            VBCollectionRef at;
            if (!FindSubString(text, sought, at, bIsCaseSensitive))
                continue;
            const QString with = rCollStrsToReplaceWith && rCollStrsToReplaceWith->Count() >= i
                                     ? rCollStrsToReplaceWith->At(i).ToString()
                                     : QString();
            QString rebuilt;
            qsizetype from = 0;
            for (const VBVariant &pos : *at) {
                const qsizetype p = pos.ToLong() - 1;
                rebuilt += QStringView(text).mid(from, p - from);
                rebuilt += with;
                from = p + sought.size();
            }
            rebuilt += QStringView(text).mid(from);
            text = rebuilt;
        }
    });
    return text;
}

VBVariant CVBString::ConcatStr(const QString &s, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        Str += s;
    return VBVariant(Str);
}

QString CVBString::ConcatFromTokens(const VBCollectionRef &rCollTokens, const QString &sDelim,
                                    bool bIsBlanksConcated) const
{
    QString out;
    Trap([&] {
        bool first = true;
        for (const VBVariant &item : VBNeed(rCollTokens)) {
            const QString token = item.ToString();
            if (!bIsBlanksConcated && TrimBlanks(token).isEmpty())
                continue;
            if (!first)
                out += sDelim;
            out += token;
            first = false;
        }
    });
    return out;
}

qint32 CVBString::FindIndexOfTokenInTokens(const VBCollectionRef &rCollTokens,
                                           const QString &sToken, bool bIsCaseSensitive,
                                           bool bIsTrimmed, bool bIsEqualVsInStr) const
{
    return Trap(qint32(-1), [&]() -> qint32 {
        qint32 index = 0;
        for (const VBVariant &item : VBNeed(rCollTokens)) {
            ++index;
            const QString token = item.ToString();
            const bool match = bIsEqualVsInStr
                                   ? IsEqual(token, sToken, bIsCaseSensitive, bIsTrimmed)
                                   : InStrEx(1, token, sToken, bIsTrimmed, bIsCaseSensitive) > 0;
            if (match)
                return index;
        }
        return -1;
    });
}

bool CVBString::IsTokensMatching(const VBCollectionRef &rCollSearched,
                                 const VBCollectionRef &rCollSought, bool bIsCaseSensitive,
                                 bool bIsTrimmed, bool bIsEqualVsInStr) const
{
    return Trap(false, [&] {
        if (VBNeed(rCollSearched).Count() < VBNeed(rCollSought).Count())
            return false;
        for (const VBVariant &sought : *rCollSought) {
            if (FindIndexOfTokenInTokens(rCollSearched, sought.ToString(), bIsCaseSensitive,
                                         bIsTrimmed, bIsEqualVsInStr) < 0)
                return false;
        }
        return true;
    });
}

bool CVBString::ParseIntoTokens(const QString &sDelim, int nTokensMax, const VBVariant &vStr,
                                VBCollectionRef &rColl, bool bIsCRLFReplaced) const
{
    return Trap(false, [&] {
        if (rColl)
            rColl->Clear();
        else
            rColl = std::make_shared<VBCollection>();
        if (nTokensMax <= 0 || vStr.IsBlank())
            return false;
        if (sDelim.isEmpty()) {
            rColl->Add(vStr);
            return false;
        }
        QString text = vStr.ToString();
        if (bIsCRLFReplaced && sDelim != kCRLF && text.contains(kCRLF))
            text = ReplaceSubStrings(m_collCRLF, m_collCRLFReplacement, true, text);
        const QString work = TrimBlanks(text);
        // The rest after each delimiter is trimmed by skipping its leading blanks; its end
        // was trimmed with the whole text.
        qsizetype pos = 0;
        while (rColl->Count() < nTokensMax) {
            while (pos < work.size() && work[pos] == u' ')
                ++pos;
            const qsizetype at = work.indexOf(sDelim, pos);
            if (at < 0) {
                if (pos < work.size())
                    rColl->Add(VBVariant(work.mid(pos)));
                break;
            }
            rColl->Add(VBVariant(work.mid(pos, at - pos)));
            pos = at + sDelim.size();
        }
        return true;
    });
}

VBCollectionRef CVBString::ParseIntoTokensEx(const QString &sDelim, int nTokensMax,
                                             const VBVariant &vStr, bool bIsCRLFReplaced) const
{
    VBCollectionRef tokens = std::make_shared<VBCollection>();
    Trap([&] { ParseIntoTokens(sDelim, nTokensMax, vStr, tokens, bIsCRLFReplaced); });
    return tokens;
}

bool CVBString::ReadPair(const QString &sPair, const QString &sEqualSymbol, bool bIsNameTrimmed,
                         bool bIsCRLFReplaced, QString *name, QString *value) const
{
    VBCollectionRef parts;
    ParseIntoTokens(sEqualSymbol, 2, sPair, parts, bIsCRLFReplaced);
    if (!parts || parts->Count() == 0)
        return false;
    const qsizetype at = sEqualSymbol.isEmpty() ? -1 : sPair.indexOf(sEqualSymbol);
    if (at < 0)
        return false;
    *name = parts->At(1).ToString();
    // A further equal symbol belongs to the value.
    *value = parts->Count() == 2 ? TrimBlanks(sPair.mid(at + sEqualSymbol.size())) : QString();
    if (bIsNameTrimmed)
        *name = TrimBlanks(*name);
    return !name->isEmpty();
}

bool CVBString::ParseNameValuePairs(VBCollectionRef &rCollNames, VBCollectionRef &rCollValues,
                                    const VBVariant &vStr, const QString &sEqualSymbol,
                                    const QString &sDelimNameValuePairs, int nTokensMax,
                                    bool bIsCRLFReplaced, bool bIsCaseSensitive,
                                    const VBCollectionRef &rCollNamesSought) const
{
    return Trap(false, [&] {
        rCollNames = std::make_shared<VBCollection>();
        rCollValues = std::make_shared<VBCollection>();
        if (vStr.IsBlank())
            return false;
        const QString text = vStr.ToString();
        QStringList pairs;
        if (rCollNamesSought && rCollNamesSought->Count() > 0) {
            // Notes: a pair starts wherever a sought name occurs, so that users may write it
            // between ordinary words.
            for (const VBVariant &item : *rCollNamesSought) {
                const QString sought = item.ToString();
                VBCollectionRef found;
                if (!FindSubString(text, sought, found, bIsCaseSensitive))
                    continue;
                for (const VBVariant &pos : *found) {
                    // Only the text up to the next delimiter can hold the pair; cutting it there
                    // keeps huge notes with many keywords linear.
                    const qsizetype from = pos.ToLong() - 1;
                    const qsizetype end = sDelimNameValuePairs.isEmpty()
                                              ? -1
                                              : text.indexOf(sDelimNameValuePairs, from);
                    const qsizetype length =
                        end < 0 ? -1 : end - from + sDelimNameValuePairs.size();
                    VBCollectionRef one;
                    ParseIntoTokens(sDelimNameValuePairs, 1, text.mid(from, length), one,
                                    bIsCRLFReplaced);
                    if (one && one->Count() > 0)
                        pairs << one->At(1).ToString();
                    const QString key = KeyOf(sought, bIsCaseSensitive);
                    if (!rCollNames->HasKey(key))
                        rCollNames->Add(VBVariant(sought), key);
                }
            }
        } else {
            VBCollectionRef tokens;
            ParseIntoTokens(sDelimNameValuePairs, nTokensMax, text, tokens, bIsCRLFReplaced);
            for (const VBVariant &token : *tokens)
                pairs << token.ToString();
        }
        const bool isNameTrimmed = !IsBlank(sDelimNameValuePairs);
        for (const QString &pair : pairs) {
            QString name, value;
            if (!ReadPair(pair, sEqualSymbol, isNameTrimmed, bIsCRLFReplaced, &name, &value))
                continue;
            const QString key = KeyOf(name, bIsCaseSensitive);
            if (!rCollNames->HasKey(key))
                rCollNames->Add(VBVariant(name), key);
            if (!rCollValues->HasKey(key))
                rCollValues->Add(VBVariant(value), key);
        }
        return true;
    });
}

QString CVBString::ParseNameValuePair(const VBVariant &vStr, const QString &sName,
                                      const QString &sValueDefault, const QString &sEqualSymbol,
                                      const QString &sDelimNameValuePairs, bool bIsCRLFReplaced,
                                      bool bIsCaseSensitive) const
{
    return Trap(QString(), [&] {
        const QString text = vStr.ToString();
        if (text.isEmpty())
            return sValueDefault;
        // A name matches whole: an entry "Mileage" must not answer from "OLMileage=...".
        const bool isNameTrimmed = !IsBlank(sDelimNameValuePairs);
        const QString sought = isNameTrimmed ? TrimBlanks(sName) : sName;
        VBCollectionRef pairs;
        ParseIntoTokens(sDelimNameValuePairs, std::numeric_limits<int>::max(), text, pairs,
                        bIsCRLFReplaced);
        for (const VBVariant &pair : *pairs) {
            QString name, value;
            if (!ReadPair(pair.ToString(), sEqualSymbol, isNameTrimmed, bIsCRLFReplaced, &name,
                          &value))
                continue;
            if (IsEqual(name, sought, bIsCaseSensitive, false))
                return value.isEmpty() ? sValueDefault : value;
        }
        return sValueDefault;
    });
}

QString CVBString::ExtractNumberFromString(const QString &sText, QString *pKept) const
{
    return Trap(QString(), [&] {
        if (IsNumber(sText))
            return sText;
        QString kept;
        bool isDigitSeen = false;
        bool isPointSeen = false;
        // Where the figure may end if what follows does not make it a number: at a point after
        // a point and a group of three ("1.000.000" is a million, "1.000.00" is 1.000), and at a
        // no-break space before a group of three.
        QVarLengthArray<qsizetype, 8> ends;
        const auto isDigitAt = [&sText](qsizetype at) {
            return at >= 0 && at < sText.size() && IsAsciiDigit(sText[at]);
        };
        const auto isGroupAfterPoint = [&kept] {
            const qsizetype size = kept.size();
            return size >= 4 && kept[size - 4] == u'.' && IsAsciiDigit(kept[size - 3]) &&
                   IsAsciiDigit(kept[size - 2]) && IsAsciiDigit(kept[size - 1]);
        };
        // A point or comma before the figure belongs to a word (the "d.j." of a currency sign),
        // not to the number after it; a sign before a currency sign stays.
        const auto forgetSeparators = [&kept, &isPointSeen] {
            const bool isSigned =
                !kept.isEmpty() && (VBFormat::IsMinusSign(kept[0]) || kept[0] == u'+');
            kept.truncate(isSigned ? 1 : 0);
            isPointSeen = false;
        };
        // An abbreviation's point before the figure ("kr.1.234,50", "Nr.5") parts no decimals.
        const auto isAbbreviationAt = [&sText, &isDigitSeen](qsizetype at) {
            return !isDigitSeen && at > 0 && sText[at - 1].isLetter();
        };
        const QString &currency = VBRegional::Current().CurrencySymbol;
        for (qsizetype i = 0; i < sText.size(); ++i) {
            const QChar c = sText[i];
            if (!isDigitSeen && !currency.isEmpty() &&
                QStringView(sText).sliced(i).startsWith(currency)) {
                // The region's currency sign ("kr.", "B/.") is read whole, points and all.
                i += currency.size() - 1;
                forgetSeparators();
            } else if (IsAsciiDigit(c)) {
                kept += c;
                isDigitSeen = true;
            } else if (c == u',' ||
                       (VBFormat::IsGroupApostrophe(c) && isDigitAt(i - 1) && isDigitAt(i + 1))) {
                // An apostrophe between digits groups them ("1'234"); elsewhere it quotes.
                kept += c;
            } else if (IsNoBreakSpace(c) && IsBeforeGroupOfThree(sText, i)) {
                ends.push_back(kept.size());
                kept += c;
            } else if (c == u'.' && !isAbbreviationAt(i)) {
                if (isPointSeen) {
                    if (!isGroupAfterPoint())
                        break;
                    ends.push_back(kept.size());
                }
                kept += c;
                isPointSeen = true;
            } else if (VBFormat::IsMinusSign(c) || c == u'+') {
                if (!kept.isEmpty())
                    break;
                kept += c;
            } else if (isDigitSeen) {
                break;
            } else {
                forgetSeparators();
            }
        }
        if (pKept)
            *pKept = kept;
        if (!isDigitSeen)
            return QString();
        if (IsNumber(kept))
            return kept;
        for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
            QString shorter = kept.left(*end);
            if (IsNumber(shorter))
                return shorter;
        }
        return QString();
    });
}

QString CVBString::GetNumber() const
{
    return Trap(QString(), [&] {
        QString other;
        QString number = FirstNumber(&other);
        if (other.isEmpty())
            TellIfAmbiguous(number);
        else
            TellSpaced(number, other);
        return number;
    });
}

QString CVBString::FirstNumber(QString *pOther) const
{
    return Trap(VBRoutine("GetNumber"), QString(), [&] {
        // A number, a date and a time all hold an ASCII digit: a word without one is passed
        // over without a test, and a text without one holds no number.
        if (!HasAsciiDigit(Str))
            return QString();
        if (IsNumber(Str))
            return Str;
        // The words are the text's runs of non-blanks, at most kWordsMax of them, as a split
        // at the blank gives them; only those with a digit are made texts.
        constexpr int kWordsMax = 255;
        const qsizetype size = Str.size();
        const QChar *chars = Str.constData();
        // A blank after a digit and before exactly three digits may part thousands.
        const auto isGroupAfter = [this, size, chars](qsizetype blank) {
            return blank < size && chars[blank] == u' ' && IsBeforeGroupOfThree(Str, blank);
        };
        qsizetype pos = 0;
        for (int words = 0; words < kWordsMax; ++words) {
            while (pos < size && chars[pos] == u' ')
                ++pos;
            if (pos == size)
                break;
            const qsizetype start = pos;
            bool isDigitSeen = false;
            for (; pos < size && chars[pos] != u' '; ++pos)
                isDigitSeen = isDigitSeen || IsAsciiDigit(chars[pos]);
            if (!isDigitSeen)
                continue;
            QString word = Str.mid(start, pos - start);
            QString number;
            QString kept;
            if (IsNumber(word))
                number = std::move(word);
            else if (!IsSpaceGrouped(word) && VBFormat::IsDate(word))
                continue;
            else
                number = ExtractNumberFromString(word, &kept);
            if (!number.isEmpty()) {
                // The words after it that begin with a group of three, as the figure may go on.
                QVarLengthArray<qsizetype, 4> blanks;
                qsizetype end = pos;
                while (words + int(blanks.size()) + 1 < kWordsMax && isGroupAfter(end)) {
                    blanks.push_back(end);
                    for (end += 4; end < size && chars[end] != u' ';)
                        ++end;
                }
                if (blanks.isEmpty())
                    return number;
                return SpacedNumber(number, Str.mid(start, end - start), start, blanks, pOther);
            }
            // Digits parted by apostrophes that do not group thousands ("12'34") are a figure
            // the writer meant, which no reading could be sure of: no later number stands for it.
            if (std::any_of(kept.begin(), kept.end(), VBFormat::IsGroupApostrophe)) {
                TellUnread(kept);
                return QString();
            }
        }
        return QString();
    });
}

QString CVBString::SpacedNumber(const QString &sNumber, QString sWords, qsizetype nStart,
                                std::span<const qsizetype> blanks, QString *pOther) const
{
    // The blanks read as the no-break spaces that group digits in every region; how many of
    // them the figure then takes tells whether they group it.
    for (const qsizetype blank : blanks)
        sWords[blank - nStart] = kNoBreakSpace;
    QString whole = IsNumber(sWords) ? sWords : ExtractNumberFromString(sWords);
    const qsizetype taken = whole.count(kNoBreakSpace) - sNumber.count(kNoBreakSpace);
    if (taken <= 0)
        return sNumber;
    // Two groups of three after blanks ("1 000 000") can only be one figure; one ("1 234,50")
    // may be two figures, unless the region itself groups digits with a space.
    if (taken == 1) {
        const bool isRegionSpaced = VBRegional::Current().GroupSep.isSpace();
        *pOther = isRegionSpaced ? sNumber : whole;
        if (!isRegionSpaced)
            return sNumber;
    }
    return whole;
}

void CVBString::TellUnread(const QString &sFigure) const
{
    VBObj()->Notice(this, QStringLiteral("GetNumber"),
                    QStringLiteral("The number \"%1\" in \"%2\" was not read: an apostrophe "
                                   "parts thousands, as in 1'234.50.")
                        .arg(sFigure, QuotedInNotice(Str)));
}

void CVBString::TellIfAmbiguous(const QString &sNumber) const
{
    QString plain;
    bool isAmbiguous = false;
    if (sNumber.isEmpty() || !VBFormat::PlainNumberText(sNumber, &plain, &isAmbiguous) ||
        !isAmbiguous)
        return;
    // The other convention reads the three digits after the separator the other way.
    const double read = plain.toDouble();
    const double other = plain.contains(u'.') ? read * 1000 : read / 1000;
    VBObj()->Notice(this, QStringLiteral("GetNumber"),
                    QStringLiteral("The number \"%1\" in \"%2\" can mean %3 or %4; it was read "
                                   "as %3, as the region writes numbers.")
                        .arg(sNumber.trimmed(), QuotedInNotice(Str), VBFormat::NumberText(read),
                             VBFormat::NumberText(other)));
}

void CVBString::TellSpaced(const QString &sNumber, const QString &sOther) const
{
    double read = 0, other = 0;
    if (!VBFormat::ParseNumber(sNumber, &read) || !VBFormat::ParseNumber(sOther, &other))
        return;
    const QString &spaced = sNumber.size() > sOther.size() ? sNumber : sOther;
    VBObj()->Notice(this, QStringLiteral("GetNumber"),
                    QStringLiteral("The number \"%1\" in \"%2\" can mean %3 or %4; it was read "
                                   "as %3, as the region writes numbers.")
                        .arg(QString(spaced).replace(kNoBreakSpace, u' ').trimmed(),
                             QuotedInNotice(Str), VBFormat::NumberText(read),
                             VBFormat::NumberText(other)));
}

VBVariant CVBString::GetCurrency() const
{
    return Trap(VBVariant(), [&] {
        const QString number = GetNumber();
        if (number.isEmpty())
            return VBVariant();
        return VBVariant(VBVariant(number).ToCurrency());
    });
}

VBVariant CVBString::GetCurrency(const QString &sNumber) const
{
    return Trap(VBRoutine("GetCurrency"), VBVariant(), [&] {
        if (sNumber.isEmpty())
            return VBVariant();
        return VBVariant(VBVariant(sNumber).ToCurrency());
    });
}

QString CVBString::GetWagePerHour(const QString &sToken) const
{
    return GetWagePerHour(sToken, GetNumber());
}

QString CVBString::GetWagePerHour(const QString &sToken, const QString &sNumber) const
{
    return RateOf(sToken, sNumber).ToString();
}

VBVariant CVBString::RateOf(const QString &sToken, const QString &sNumber) const
{
    return Trap(VBRoutine("GetWagePerHour"), VBVariant(), [&] {
        if (sNumber.isEmpty())
            return VBVariant();
        if (!sToken.isEmpty() && VBText::FindNoCase(Str, sToken) == 0)
            return VBVariant();
        VBCurrency rate = VBVariant(sNumber).ToCurrency();
        if (rate < VBCurrency())
            rate = -rate;
        return VBVariant(rate);
    });
}

VBVariant CVBString::GetWagePerHourCurrency(const QString &sToken) const
{
    if (Str.isEmpty())
        return VBVariant();
    return GetWagePerHourCurrency(sToken, GetNumber());
}

VBVariant CVBString::GetWagePerHourCurrency(const QString &sToken, const QString &sNumber) const
{
    return Trap(VBVariant(), [&] {
        if (Str.isEmpty())
            return VBVariant();
        // The rate itself, not its text: that follows the region and need not read back.
        return RateOf(sToken, sNumber);
    });
}

VBVariant CVBString::VariantFromString(int nVarType) const
{
    return Trap(VBVariant(), [&] {
        if (Str.isEmpty())
            return VBVariant();
        // A stored value that no longer converts reads as Empty; the assertion is silent at
        // the root.
        const std::optional<VBVariant> value = Convert(Str, nVarType);
        if (!value) {
            Assert();
            return VBVariant();
        }
        return *value;
    });
}

QString CVBString::getRandomNumberBounded(double dLowerBound, double dUpperBound) const
{
    return Trap(QString(), [&] {
        const double r = Generator().generateDouble(); // 0 <= r < 1
        double n = std::floor(dLowerBound + (dUpperBound - dLowerBound + 1) * r);
        // Rounding at the top of a wide range must not step past the upper bound.
        if (dUpperBound >= dLowerBound && n > std::floor(dUpperBound))
            n = std::floor(dUpperBound);
        if (!std::isfinite(n))
            VBRaise(vbErrOverflow);
        // Beyond 15 digits the plain double text would turn to exponent form.
        if (std::fabs(n) >= 1e15)
            return QString::number(n, 'f', 0);
        return VBFormat::NumberText(n);
    });
}

QString CVBString::getRandomNumberOfLen(int nLen) const
{
    return Trap(QString(), [&] {
        return getRandomNumberBounded(std::pow(10.0, nLen - 1), std::pow(10.0, nLen) - 1);
    });
}
