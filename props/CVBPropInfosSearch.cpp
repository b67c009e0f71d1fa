/*
 * Tests property bags against lists of conditions, and finds or filters bags in flat collections
 * and in trees of children. IsVBPropsAMatch holds the matching rules, which FindFirstVBPropsInColl
 * and FilterCollOfVBProps apply item by item. The tree searches instead compare a runtime key, ID,
 * type name or image key, and call themselves to go deeper. Positions handed back count from 1,
 * with -1 for none. The filters append to the caller's target collection without emptying it, and
 * their bool result tells that the run completed, not that something was added.
 */
#include "CVBPropInfos.h"

#include "VBPropsTokens.h"
#include "VBText.h"

namespace {

// A null collection counts as an empty one, so a null index list agrees with an empty value list.
qint32 CountOf(const VBCollectionRef &rColl)
{
    return rColl ? rColl->Count() : 0;
}

// The comparison is exact, so a caller that wants to ignore case must fold both the tokens and the
// sought text first.
bool IsTokenIn(const QStringList &tokens, const QString &sSought)
{
    return tokens.contains(sSought);
}

} // namespace

// Condition p pairs entry p of the index list with entry p of the value list, and all conditions
// share one operator. Two empty lists give true whether or not conditions are anded, because the
// loop never runs; lists of different lengths give false. nGroupIndex is meaningful only when the
// result is true: with anded conditions, a group found by an earlier condition stays in it after a
// later condition fails.
bool CVBPropInfos::IsVBPropsAMatch(const CVBPropsRef &rVBProps,
                                   const VBCollectionRef &rCollVBPropIndexes,
                                   const VBCollectionRef &rCollVBPropValues,
                                   bool bIsConditionsAnded, bool bIsCaseSensitive, qint32 nOperator,
                                   const CVBStringRef &rVBStringTemp, qint32 &nGroupIndex) const
{
    // Set ahead of every return, so a caller reusing one variable over many bags never reads the
    // group of the previous bag.
    nGroupIndex = -1;
    const qint32 count = CountOf(rCollVBPropIndexes);
    if (count != CountOf(rCollVBPropValues))
        return false;
    // Declared outside the lambda because text may refer to what Scratch puts here, and must stay
    // valid for the whole loop.
    CVBStringRef ownString;
    CVBString &text = VBPropsTokens::Scratch(rVBStringTemp, ownString);
    return Guard(this, false, [&] {
        const CVBProps &bag = VBNeed(rVBProps);
        for (qint32 p = 1; p <= count; ++p) {
            const VBVariant index = rCollVBPropIndexes->At(p);
            VBVariant sought = rCollVBPropValues->At(p);
            VBVariant value = bag.VBPropValue(index);
            // Folding turns both sides into text, so MatchEqual then compares strings, whereas a
            // case-sensitive run compares the variants as they are. The later token tests rely on
            // this folding, since they compare exactly.
            if (!bIsCaseSensitive) {
                sought = VBVariant(VBText::FoldCase(sought.ToString()));
                value = VBVariant(VBText::FoldCase(value.ToString()));
            }
            bool holds = false;
            switch (nOperator) {
            case MatchEqual:
                holds = value == sought;
                break;
            case MatchToken:
            case MatchTokenOrWords: {
                const CVBPropInfo &column = VBNeed(bag.VBPropInfo(index));
                const QString soughtText = sought.ToString();
                const QStringList tokens = VBPropsTokens::Split(text, column.Delimiter, value);
                holds = IsTokenIn(tokens, soughtText);
                // The word test is a fallback, run only when no whole token equals the sought
                // text. With a comma as delimiter, the value "red apple,pear" has no token
                // "apple", but its first token contains that word.
                if (!holds && nOperator == MatchTokenOrWords) {
                    // Every sought word must lie inside some word of one token.
                    const auto words = [&](const QString &s) {
                        // A fresh collection for each call keeps the words of one token from
                        // mixing with those of the next or with the sought words.
                        VBCollectionRef coll;
                        text.ParseIntoTokens(QStringLiteral(" "), VBPropsTokens::TokensMax,
                                             VBVariant(s), coll, false);
                        return coll;
                    };
                    const VBCollectionRef soughtWords = words(soughtText);
                    for (const QString &token : tokens) {
                        if (text.IsTokensMatching(words(token), soughtWords, bIsCaseSensitive, true,
                                                  false)) {
                            holds = true;
                            break;
                        }
                    }
                }
                break;
            }
            // The value is split twice, first into groups and then each group into tokens. With
            // ";" between groups and "," between tokens, seeking "c" in "a,b;c,d" fails in the
            // first group and holds in the second, so nGroupIndex becomes 2. The loop stops at the
            // first group that has the token.
            case MatchTokenInGroups: {
                const CVBPropInfo &column = VBNeed(bag.VBPropInfo(index));
                const QString soughtText = sought.ToString();
                const QStringList groups = VBPropsTokens::Split(text, column.GroupDelimiter, value);
                for (qsizetype g = 0; g < groups.size() && !holds; ++g) {
                    if (IsTokenIn(
                            VBPropsTokens::Split(text, column.Delimiter, VBVariant(groups[g])),
                            soughtText)) {
                        holds = true;
                        nGroupIndex = qint32(g + 1);
                    }
                }
                break;
            }
            // An operator not listed above leaves the condition unmet, so the bag fails as soon as
            // there is at least one condition.
            default:
                break;
            }
            if (holds && !bIsConditionsAnded)
                return true;
            if (!holds && bIsConditionsAnded)
                return false;
            // Reached with a failed condition only when conditions are ored, as an anded one has
            // already returned. Without this, a bag that met none of its ored conditions would
            // fall through to the true below.
            if (!holds && p == count)
                return false;
        }
        return true;
    });
}

// Returns the first matching bag in collection order, with its position counted from 1. As each
// test resets nGroupIndex, on a hit it belongs to the returned bag; an empty collection leaves it
// as the caller passed it.
CVBPropsRef CVBPropInfos::FindFirstVBPropsInColl(
    const VBCollectionRef &rCollVBProps, const VBCollectionRef &rCollVBPropIndexes,
    const VBCollectionRef &rCollVBPropValues, bool bIsConditionsAnded, qint32 &nIndexOfFoundVBProps,
    bool bIsCaseSensitive, qint32 nOperator, const CVBStringRef &rVBStringTemp,
    qint32 &nGroupIndex) const
{
    nIndexOfFoundVBProps = -1;
    return Guard(this, CVBPropsRef(), [&] {
        qint32 position = 0;
        for (const VBVariant &item : VBNeed(rCollVBProps)) {
            ++position;
            CVBPropsRef bag = item.ToObjectAs<CVBProps>();
            if (IsVBPropsAMatch(bag, rCollVBPropIndexes, rCollVBPropValues, bIsConditionsAnded,
                                bIsCaseSensitive, nOperator, rVBStringTemp, nGroupIndex)) {
                nIndexOfFoundVBProps = position;
                return bag;
            }
        }
        return CVBPropsRef();
    });
}

// Tests the given bag, then all its direct children, and only then goes into each child in turn.
// If the second child and a grandchild under the first both match, the second child wins. The
// index is the position under the found bag's own parent, not under the starting bag. A hit on the
// starting bag itself leaves it at -1, so the returned reference, not the index, tells whether
// anything was found.
CVBPropsRef CVBPropInfos::FindFirstChildForIDRuntime(const CVBPropsRef &rVBProps,
                                                     bool bIsKeyVsIDUsed,
                                                     const QString &sKeyRuntime, qint32 nIDRuntime,
                                                     bool bIsRecursive,
                                                     qint32 &nIndexOfFoundVBProps) const
{
    nIndexOfFoundVBProps = -1;
    if (!rVBProps)
        return nullptr;
    return Guard(this, CVBPropsRef(), [&] {
        const auto matches = [&](const CVBProps &bag) {
            return bIsKeyVsIDUsed ? bag.KeyRuntime() == sKeyRuntime : bag.IDRuntime() == nIDRuntime;
        };
        if (matches(*rVBProps))
            return rVBProps;
        const std::vector<CVBPropsRef> children = rVBProps->Children();
        for (size_t i = 0; i < children.size(); ++i) {
            if (matches(*children[i])) {
                nIndexOfFoundVBProps = qint32(i + 1);
                return children[i];
            }
        }
        if (bIsRecursive) {
            // The recursive call tests the child again, which already failed above, so a hit here
            // lies deeper and its index was set by the call that found it.
            for (const CVBPropsRef &child : children) {
                if (CVBPropsRef found = FindFirstChildForIDRuntime(
                        child, bIsKeyVsIDUsed, sKeyRuntime, nIDRuntime, true, nIndexOfFoundVBProps))
                    return found;
            }
        }
        nIndexOfFoundVBProps = -1;
        return CVBPropsRef();
    });
}

// Unlike the search by runtime ID, this one does not test the starting bag, only what lies below
// it. Direct children again come before deeper ones, and an empty type name finds nothing.
CVBPropsRef CVBPropInfos::FindFirstRelatedChildForTypeNameRecursive(const CVBPropsRef &rVBProps,
                                                                    const QString &sTypeName,
                                                                    bool bIsRecursive) const
{
    if (sTypeName.isEmpty())
        return nullptr;
    return Guard(this, CVBPropsRef(), [&] {
        const std::vector<CVBPropsRef> children = VBNeed(rVBProps).Children();
        for (const CVBPropsRef &child : children) {
            if (child->TypeNameObjRuntime() == sTypeName)
                return child;
        }
        if (bIsRecursive) {
            for (const CVBPropsRef &child : children) {
                if (CVBPropsRef found =
                        FindFirstRelatedChildForTypeNameRecursive(child, sTypeName, true))
                    return found;
            }
        }
        return CVBPropsRef();
    });
}

// Adds the bags whose match result equals bIsMatchingAddedToColl, so false collects those that do
// not match. If items 1 and 3 of three match, true records the positions 1 and 3, and false
// records 2. With false, condition lists of unequal length add every bag, since none of them
// matches.
bool CVBPropInfos::FilterCollOfVBProps(
    const VBCollectionRef &rCollVBProps, const VBCollectionRef &rCollVBPropsToAddTo,
    const VBCollectionRef &rCollVBPropIndexes, const VBCollectionRef &rCollVBPropValues,
    bool bIsConditionsAnded, VBCollectionRef &rCollIndexesOfFoundItems, bool bIsCaseSensitive,
    bool bIsMatchingAddedToColl, qint32 nOperator, const CVBStringRef &rVBStringTemp) const
{
    return Guard(this, false, [&] {
        // The caller's index collection is replaced, not extended, while the bags go to the end of
        // the existing target. The two therefore run in parallel only if the target was empty at
        // the start.
        rCollIndexesOfFoundItems = std::make_shared<::VBCollection>();
        ::VBCollection &to = VBNeed(rCollVBPropsToAddTo);
        qint32 position = 0;
        // Needed only as an output for the match test; the group found is not passed on to the
        // caller.
        qint32 groupIndex = -1;
        for (const VBVariant &item : VBNeed(rCollVBProps)) {
            ++position;
            const CVBPropsRef bag = item.ToObjectAs<CVBProps>();
            if (IsVBPropsAMatch(bag, rCollVBPropIndexes, rCollVBPropValues, bIsConditionsAnded,
                                bIsCaseSensitive, nOperator, rVBStringTemp,
                                groupIndex) == bIsMatchingAddedToColl) {
                to.Add(item);
                rCollIndexesOfFoundItems->Add(VBVariant(position));
            }
        }
        return true;
    });
}

// Does two jobs in one pass: it appends the bags whose value under sVBPropKey is not empty, and
// gathers the distinct tokens of those values. Values "a,b" and "b,c" split by "," add a, b and c
// to an empty token collection. Tokens already there on entry count as known and are not added
// again.
bool CVBPropInfos::FilterCollVBPropsWithNonBlankVBProp(const VBCollectionRef &rCollVBProps,
                                                       const VBCollectionRef &rCollVBPropsToAddTo,
                                                       const VBCollectionRef &rCollUniqueTokens,
                                                       const QString &sVBPropKey,
                                                       const QString &sDelim, bool bIsCaseSensitive,
                                                       const CVBStringRef &rVBStringTemp) const
{
    CVBStringRef ownString;
    CVBString &text = VBPropsTokens::Scratch(rVBStringTemp, ownString);
    return Guard(this, false, [&] {
        ::VBCollection &to = VBNeed(rCollVBPropsToAddTo);
        // The token collection is checked before the loop, ahead of the first bag being added to
        // the target.
        VBNeed(rCollUniqueTokens);
        for (const VBVariant &item : VBNeed(rCollVBProps)) {
            const CVBProps &bag = VBNeed(item.ToObjectAs<CVBProps>());
            const QString value = bag.VBPropValue(VBVariant(sVBPropKey)).ToString();
            if (value.isEmpty())
                continue;
            to.Add(item);
            // Without a delimiter the whole value stands as a single token.
            const QStringList tokens = sDelim.isEmpty()
                                           ? QStringList{value}
                                           : VBPropsTokens::Split(text, sDelim, VBVariant(value));
            for (const QString &token : tokens) {
                // A negative index means the token is not yet known. When case is ignored, the
                // spelling met first is the one kept.
                if (text.FindIndexOfTokenInTokens(rCollUniqueTokens, token, bIsCaseSensitive, false,
                                                  true) < 0)
                    rCollUniqueTokens->Add(VBVariant(token));
            }
        }
        return true;
    });
}

bool CVBPropInfos::FilterCollVBPropsByImageKey(const VBCollectionRef &rCollVBProps,
                                               const VBCollectionRef &rCollImageKeys,
                                               bool bIsMatchingAddedToColl,
                                               const VBCollectionRef &rCollVBPropsToAddTo) const
{
    return Guard(this, false, [&] {
        ::VBCollection &to = VBNeed(rCollVBPropsToAddTo);
        // The keys are turned into text once here, not again for each bag.
        QStringList keys;
        for (const VBVariant &key : VBNeed(rCollImageKeys))
            keys << key.ToString();
        for (const VBVariant &item : VBNeed(rCollVBProps)) {
            const CVBProps &bag = VBNeed(item.ToObjectAs<CVBProps>());
            // An empty key list matches no bag, so it adds nothing when matches are wanted and
            // every bag when they are not.
            if (keys.contains(bag.ImageKey) == bIsMatchingAddedToColl)
                to.Add(item);
        }
        return true;
    });
}

// Filters the direct children first, then repeats this for each child, so the target receives a
// bag's children before its deeper descendants. The starting bag itself is not tested.
bool CVBPropInfos::FindChildrenByImageKey(const CVBPropsRef &rVBProps,
                                          const VBCollectionRef &rCollImageKeys,
                                          const VBCollectionRef &rCollVBPropsToAddTo,
                                          bool bIsMatchingAddedToColl, bool bIsRecursive) const
{
    return Guard(this, false, [&] {
        const CVBProps &bag = VBNeed(rVBProps);
        if (!FilterCollVBPropsByImageKey(bag.CollRelatedVBProps(), rCollImageKeys,
                                         bIsMatchingAddedToColl, rCollVBPropsToAddTo))
            return false;
        if (!bIsRecursive)
            return true;
        // Every child is entered whether or not it passed the filter itself. A failure below ends
        // the whole walk with false, and bags added up to then stay in the target.
        for (const CVBPropsRef &child : bag.Children()) {
            if (!FindChildrenByImageKey(child, rCollImageKeys, rCollVBPropsToAddTo,
                                        bIsMatchingAddedToColl, true))
                return false;
        }
        return true;
    });
}
