#include "CVBPropsTokenIndex.h"

#include "CVBPropInfos.h"
#include "VBPropsTokens.h"
#include "VBText.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

// Words up to this length are indexed by all their parts; longer ones are tested directly.
constexpr qsizetype kIndexedWordMax = 48;

bool IsAscii(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

std::u16string_view View(const QString &s)
{
    const QStringView view(s);
    return {view.utf16(), size_t(view.size())};
}

// The words match of plain words: every word sought, none of them empty, lies as it is within
// one of the token's words, and the token has at least as many words.
bool IsPlainWordsMatch(const QStringList &tokenWords, const QStringList &soughtWords)
{
    if (tokenWords.size() < soughtWords.size())
        return false;
    for (const QString &sought : soughtWords) {
        const std::u16string_view part = View(sought);
        if (part.empty())
            return false;
        const bool isFound =
            std::any_of(tokenWords.begin(), tokenWords.end(), [&](const QString &w) {
                return View(w).find(part) != std::u16string_view::npos;
            });
        if (!isFound)
            return false;
    }
    return true;
}

// Hands each token of a value to fn, folded unless case counts.
template <class F>
void ForEachTokenOfValue(const QString &sStored, const QString &sDelim, bool bIsCaseSensitive,
                         const CVBString &rText, F &&fn)
{
    const QString value = bIsCaseSensitive ? sStored : VBText::FoldCase(sStored);
    // A text splits as Split splits it, without a list in between.
    if (!sDelim.isEmpty()) {
        VBPropsTokens::ForEachToken(value, sDelim, VBPropsTokens::TokensMax,
                                    [&](QStringView token) {
                                        fn(token);
                                        return true;
                                    });
        return;
    }
    for (const QString &token : VBPropsTokens::Split(rText, sDelim, VBVariant(value)))
        fn(QStringView(token));
}

// The column of the key in a bag that holds the property, or none.
CVBPropInfoRef KeyedColumn(const CVBProps &rBag, const QString &sKey)
{
    const CVBPropInfosRef &set = rBag.VBPropInfos();
    CVBPropInfoRef column = set ? set->FindColumn(VBVariant(sKey)) : nullptr;
    if (!column || rBag.VBPropsCount() == 0)
        return nullptr;
    // A plain key is found by the bag's own look-up, whose folded equality agrees with the
    // comparison without case for such keys; others are compared with each property's key.
    bool isKeyed = false;
    if (IsAscii(sKey)) {
        isKeyed = rBag.HasVBProp(sKey);
    } else {
        for (const CVBProp &prop : rBag.Props()) {
            if (VBText::EqualsNoCase(prop.Key, sKey)) {
                isKeyed = true;
                break;
            }
        }
    }
    return isKeyed ? column : nullptr;
}

// Hands each token an index of the key reads from a bag to fn, folded unless case counts;
// false for a bag without the property or the column.
template <class F>
bool ForEachTokenOf(const CVBProps &rBag, const QString &sKey, bool bIsCaseSensitive,
                    const CVBString &rText, F &&fn)
{
    const CVBPropInfoRef column = KeyedColumn(rBag, sKey);
    if (!column)
        return false;
    ForEachTokenOfValue(rBag.VBPropValue(VBVariant(sKey)).ToString(), column->Delimiter,
                        bIsCaseSensitive, rText, fn);
    return true;
}

} // namespace

CVBPropsTokenIndex::CVBPropsTokenIndex(const VBCollectionRef &rCollVBProps, const QString &sKey,
                                       bool bIsCaseSensitive)
    : m_isCaseSensitive(bIsCaseSensitive)
{
    if (!rCollVBProps)
        return;
    m_items.assign(rCollVBProps->begin(), rCollVBProps->end());
    m_bags.reserve(m_items.size());
    for (qint32 position = 0; position < Count(); ++position) {
        const CVBPropsRef &bag = m_bags.emplace_back(m_items[position].ToObjectAs<CVBProps>());
        if (!bag)
            continue;
        bool hasTokens = false;
        ForEachTokenOf(*bag, sKey, m_isCaseSensitive, m_text, [&](QStringView token) {
            hasTokens = true;
            AddToken(token, position);
        });
        if (hasTokens)
            m_positionsWithTokens.push_back(position);
    }
}

CVBPropsTokenIndex::CVBPropsTokenIndex(const std::vector<std::pair<CVBPropsRef, QString>> &bags,
                                       const QString &sKey, bool bIsCaseSensitive)
    : m_isCaseSensitive(bIsCaseSensitive)
{
    m_items.reserve(bags.size());
    m_bags.reserve(bags.size());
    const VBVariant key(sKey);
    const CVBPropInfos *set = nullptr;
    CVBPropInfoRef column;
    // Bags mostly repeat a few values (a folder's items share their client's category): a
    // value split once keeps its tokens' ids, found again by the value as it is stored, for
    // as long as the delimiter stays the same.
    QHash<QString, std::pair<qsizetype, qsizetype>> splitValues;
    std::vector<qint32> splitIds;
    QString splitDelim;
    const QString *lastValue = nullptr;
    std::pair<qsizetype, qsizetype> lastSplit;
    for (const auto &[bag, value] : bags) {
        const qint32 position = Count();
        m_items.emplace_back(bag);
        m_bags.push_back(bag);
        if (!bag)
            continue;
        if (bag->VBPropInfos().get() != set) {
            set = bag->VBPropInfos().get();
            column = set->FindColumn(key);
        }
        // A bag without the column holds no token.
        if (!column)
            continue;
        if (column->Delimiter != splitDelim) {
            splitDelim = column->Delimiter;
            splitValues.clear();
            splitIds.clear();
            lastValue = nullptr;
        }
        // A run of bags with one value is common enough to pass over the look-up.
        if (!lastValue || value != *lastValue) {
            auto split = splitValues.constFind(value);
            if (split == splitValues.constEnd()) {
                const qsizetype from = qsizetype(splitIds.size());
                ForEachTokenOfValue(
                    value, splitDelim, m_isCaseSensitive, m_text,
                    [&](QStringView token) { splitIds.push_back(AddToken(token)); });
                split = splitValues.insert(value, {from, qsizetype(splitIds.size())});
            }
            lastValue = &value;
            lastSplit = split.value();
        }
        const auto [from, to] = lastSplit;
        for (qsizetype id = from; id < to; ++id)
            AddPosition(splitIds[size_t(id)], position);
        if (to > from)
            m_positionsWithTokens.push_back(position);
    }
}

void CVBPropsTokenIndex::AddToken(QStringView token, qint32 nPosition)
{
    AddPosition(AddToken(token), nPosition);
}

qint32 CVBPropsTokenIndex::AddToken(QStringView token)
{
    const auto it = m_tokenIds.constFind(token);
    if (it != m_tokenIds.constEnd())
        return it.value();
    const auto id = static_cast<qint32>(m_tokens.size());
    m_tokens.push_back(Token{token.toString(), {}, {}});
    m_tokenIds.insert(QStringView(m_tokens.back().text), id);
    return id;
}

void CVBPropsTokenIndex::AddPosition(qint32 nToken, qint32 nPosition)
{
    std::vector<qint32> &positions = m_tokens[size_t(nToken)].positions;
    if (positions.empty() || positions.back() != nPosition)
        positions.push_back(nPosition);
}

// The words of every token, split when words are first sought.
void CVBPropsTokenIndex::SplitWords() const
{
    if (m_isWordsSplit)
        return;
    m_isWordsSplit = true;
    for (Token &token : m_tokens)
        SplitWords(token);
}

void CVBPropsTokenIndex::SplitWords(Token &rToken)
{
    if (rToken.isSplit)
        return;
    rToken.isSplit = true;
    rToken.words = Words(rToken.text);
    rToken.isIndexable =
        std::all_of(rToken.words.begin(), rToken.words.end(),
                    [](const QString &w) { return w.size() <= kIndexedWordMax && IsAscii(w); });
}

// The index of the tokens' word parts, made when words are first sought one text at a time.
void CVBPropsTokenIndex::IndexWords() const
{
    if (m_isWordsIndexed)
        return;
    m_isWordsIndexed = true;
    SplitWords();
    // Tokens share words (names share first and last names), so the tokens of each word are
    // gathered first and every word's parts are indexed once.
    QHash<QStringView, std::vector<qint32>> tokenIdsByWord;
    for (qint32 id = 0; id < static_cast<qint32>(m_tokens.size()); ++id) {
        const Token &token = m_tokens[id];
        if (!token.isIndexable) {
            m_tokenIdsUnindexed.push_back(id);
            continue;
        }
        for (const QString &word : token.words) {
            std::vector<qint32> &ids = tokenIdsByWord[QStringView(word)];
            if (ids.empty() || ids.back() != id)
                ids.push_back(id);
        }
    }
    for (auto it = tokenIdsByWord.cbegin(); it != tokenIdsByWord.cend(); ++it) {
        const QStringView word = it.key();
        for (qsizetype from = 0; from < word.size(); ++from) {
            for (qsizetype len = 1; from + len <= word.size(); ++len) {
                std::vector<qint32> &ids = m_tokenIdsByWordPart[word.sliced(from, len)];
                ids.insert(ids.end(), it.value().begin(), it.value().end());
            }
        }
    }
    // In token order, each token once, as the candidates of a search were.
    for (auto it = m_tokenIdsByWordPart.begin(); it != m_tokenIdsByWordPart.end(); ++it) {
        std::vector<qint32> &ids = it.value();
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
}

QString CVBPropsTokenIndex::Norm(const QString &s) const
{
    return Norm(s, m_isCaseSensitive);
}

QString CVBPropsTokenIndex::Norm(const QString &s, bool bIsCaseSensitive)
{
    return bIsCaseSensitive ? s : VBText::FoldCase(s);
}

const QString &CVBPropsTokenIndex::Probe(const QStringList &words)
{
    return *std::max_element(words.begin(), words.end(), [](const QString &a, const QString &b) {
        return a.size() < b.size();
    });
}

QStringList CVBPropsTokenIndex::Words(const QString &s)
{
    QStringList out;
    VBPropsTokens::ForEachToken(s, QStringLiteral(" "), VBPropsTokens::TokensMax,
                                [&](QStringView word) {
                                    out << word.toString();
                                    return true;
                                });
    return out;
}

bool CVBPropsTokenIndex::IsWordsMatch(const Token &token, const QStringList &soughtWords) const
{
    if (token.words.size() < soughtWords.size())
        return false;
    for (const QString &sought : soughtWords) {
        if (sought.isEmpty())
            return false;
        // Both sides are folded already without case sensitivity; plain folded texts hold no
        // capitals, so the comparison with case gives the same answer, faster.
        const bool isPlain = IsAscii(sought);
        const bool isFound =
            std::any_of(token.words.begin(), token.words.end(), [&](const QString &w) {
                const Qt::CaseSensitivity cs = m_isCaseSensitive || (isPlain && IsAscii(w))
                                                   ? Qt::CaseSensitive
                                                   : Qt::CaseInsensitive;
                return w.contains(sought, cs);
            });
        if (!isFound)
            return false;
    }
    return true;
}

std::vector<qint32> CVBPropsTokenIndex::PositionsOf(std::vector<qint32> tokenIds) const
{
    std::sort(tokenIds.begin(), tokenIds.end());
    tokenIds.erase(std::unique(tokenIds.begin(), tokenIds.end()), tokenIds.end());
    std::vector<qint32> positions;
    for (qint32 id : tokenIds)
        positions.insert(positions.end(), m_tokens[id].positions.begin(),
                         m_tokens[id].positions.end());
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

std::vector<qint32> CVBPropsTokenIndex::FindToken(const QString &sSought) const
{
    const auto it = m_tokenIds.constFind(Norm(sSought));
    if (it == m_tokenIds.constEnd())
        return {};
    return m_tokens[it.value()].positions;
}

std::vector<qint32> CVBPropsTokenIndex::FindTokenOrWords(const QString &sSought) const
{
    const QString sought = Norm(sSought);
    const QStringList soughtWords = Words(sought);
    // A text without words is found in every token.
    if (soughtWords.isEmpty())
        return m_positionsWithTokens;

    IndexWords();
    std::vector<qint32> matched;
    if (const auto it = m_tokenIds.constFind(sought); it != m_tokenIds.constEnd())
        matched.push_back(it.value());

    // Candidates: the tokens with a word holding the longest word sought, and those the part
    // index cannot answer for.
    const QString &probe = Probe(soughtWords);
    std::vector<qint32> candidates;
    if (!IsAscii(probe)) {
        candidates.resize(m_tokens.size());
        for (qint32 id = 0; id < static_cast<qint32>(m_tokens.size()); ++id)
            candidates[id] = id;
    } else {
        if (const auto it = m_tokenIdsByWordPart.constFind(QStringView(probe));
            it != m_tokenIdsByWordPart.constEnd())
            candidates = it.value();
        candidates.insert(candidates.end(), m_tokenIdsUnindexed.begin(), m_tokenIdsUnindexed.end());
    }
    for (qint32 id : candidates) {
        if (IsWordsMatch(m_tokens[id], soughtWords))
            matched.push_back(id);
    }
    return PositionsOf(std::move(matched));
}

qint32 CVBPropsTokenIndex::Sought::Add(const QString &sSought)
{
    if (const auto it = m_ids.constFind(sSought); it != m_ids.constEnd())
        return it.value();
    const qint32 id = Count();
    m_ids.insert(sSought, id);
    Text text;
    text.given = sSought;
    text.norm = Norm(sSought, m_isCaseSensitive);
    text.words = Words(text.norm);
    if (text.words.isEmpty()) {
        m_idsWordless.push_back(id);
        m_texts.push_back(std::move(text));
        return id;
    }
    text.probe = Probe(text.words);
    text.isPlain = std::all_of(text.words.begin(), text.words.end(), IsAscii);
    m_idsByNorm[text.norm].push_back(id);
    if (IsAscii(text.probe) && !text.probe.isEmpty()) {
        const qsizetype size = text.probe.size();
        m_probeMin = m_idsByProbe.isEmpty() ? size : std::min(m_probeMin, size);
        m_probeMax = std::max(m_probeMax, size);
        m_idsByProbe[QStringView(text.probe)].push_back(id);
    } else {
        m_idsUnindexed.push_back(id);
    }
    m_texts.push_back(std::move(text));
    return id;
}

// The texts sought that a token matches, each once; a text is tried once.
std::vector<qint32> CVBPropsTokenIndex::SoughtMatching(const Token &token,
                                                       const Sought &rSought) const
{
    std::vector<qint32> matched;
    const qint32 tries = ++rSought.m_tries;
    std::vector<qint32> &triedOn = rSought.m_triedOn;
    const auto match = [&](qint32 soughtId) {
        if (triedOn[soughtId] == tries)
            return;
        triedOn[soughtId] = tries;
        const Sought::Text &text = rSought.m_texts[soughtId];
        // Plain words on both sides compare with case, as IsWordsMatch compares them.
        if (token.isIndexable && text.isPlain ? IsPlainWordsMatch(token.words, text.words)
                                              : IsWordsMatch(token, text.words))
            matched.push_back(soughtId);
    };
    if (const auto it = rSought.m_idsByNorm.constFind(token.text);
        it != rSought.m_idsByNorm.constEnd()) {
        for (qint32 soughtId : it.value()) {
            triedOn[soughtId] = tries;
            matched.push_back(soughtId);
        }
    }
    if (!token.isIndexable) {
        for (qint32 soughtId = 0; soughtId < rSought.Count(); ++soughtId) {
            if (!rSought.m_texts[soughtId].words.isEmpty())
                match(soughtId);
        }
        return matched;
    }
    // A plain probe matches only within a word that holds it as it is.
    for (const QString &word : token.words) {
        for (qsizetype from = 0; from + rSought.m_probeMin <= word.size(); ++from) {
            const qsizetype longest = std::min(rSought.m_probeMax, word.size() - from);
            for (qsizetype len = rSought.m_probeMin; len <= longest; ++len) {
                const auto it = rSought.m_idsByProbe.constFind(QStringView(word).sliced(from, len));
                if (it == rSought.m_idsByProbe.constEnd())
                    continue;
                for (qint32 soughtId : it.value())
                    match(soughtId);
            }
        }
    }
    for (qint32 soughtId : rSought.m_idsUnindexed)
        match(soughtId);
    return matched;
}

std::vector<std::vector<qint32>>
CVBPropsTokenIndex::FindTokenOrWordsAll(const Sought &rSought) const
{
    std::vector<std::vector<qint32>> found(size_t(rSought.Count()));
    for (auto &[id, positions] : FindTokenOrWordsFound(rSought))
        found[size_t(id)] = std::move(positions);
    return found;
}

CVBPropsTokenIndex::Found CVBPropsTokenIndex::FindTokenOrWordsFound(const Sought &rSought) const
{
    Found found;
    if (rSought.m_isCaseSensitive != m_isCaseSensitive) {
        for (qint32 id = 0; id < rSought.Count(); ++id) {
            if (std::vector<qint32> positions = FindTokenOrWords(rSought.m_texts[id].given);
                !positions.empty())
                found.emplace_back(id, std::move(positions));
        }
        return found;
    }
    // The tokens each text matches, in token order, each once. What a token matches depends on
    // its text alone, so the texts sought keep it for every index that has the token, and only
    // a token new to them is split into words.
    if (rSought.m_matchesCount != rSought.Count()) {
        rSought.m_matches.clear();
        rSought.m_matchesCount = rSought.Count();
        rSought.m_triedOn.assign(size_t(rSought.Count()), -1);
    }
    // Pairs of a text and a token it matches, the tokens ascending for each text once sorted.
    std::vector<std::pair<qint32, qint32>> hits;
    for (qint32 tokenId = 0; tokenId < static_cast<qint32>(m_tokens.size()); ++tokenId) {
        Token &token = m_tokens[tokenId];
        auto it = rSought.m_matches.constFind(token.text);
        if (it == rSought.m_matches.constEnd()) {
            SplitWords(token);
            it = rSought.m_matches.insert(token.text, SoughtMatching(token, rSought));
        }
        for (qint32 soughtId : it.value())
            hits.emplace_back(soughtId, tokenId);
    }
    std::sort(hits.begin(), hits.end());
    // Texts without words match no token but are found wherever there is one.
    const std::vector<qint32> &wordless = rSought.m_idsWordless;
    auto nextWordless = m_positionsWithTokens.empty() ? wordless.end() : wordless.begin();
    const auto addWordlessBefore = [&](qint32 nId) {
        for (; nextWordless != wordless.end() && *nextWordless < nId; ++nextWordless)
            found.emplace_back(*nextWordless, m_positionsWithTokens);
    };
    for (size_t from = 0; from < hits.size();) {
        const qint32 id = hits[from].first;
        size_t to = from;
        std::vector<qint32> tokenIds;
        for (; to < hits.size() && hits[to].first == id; ++to)
            tokenIds.push_back(hits[to].second);
        addWordlessBefore(id);
        found.emplace_back(id, PositionsOf(std::move(tokenIds)));
        from = to;
    }
    addWordlessBefore(std::numeric_limits<qint32>::max());
    return found;
}

std::optional<QStringList> CVBPropsTokenIndex::TokensOf(const CVBProps &rBag, const QString &sKey,
                                                        bool bIsCaseSensitive,
                                                        const CVBString &rText)
{
    QStringList tokens;
    if (!ForEachTokenOf(rBag, sKey, bIsCaseSensitive, rText,
                        [&](QStringView token) { tokens << token.toString(); }))
        return std::nullopt;
    return tokens;
}

std::optional<std::pair<QString, QString>>
CVBPropsTokenIndex::DelimitedValueOf(const CVBProps &rBag, const QString &sKey)
{
    const CVBPropInfoRef column = KeyedColumn(rBag, sKey);
    if (!column)
        return std::nullopt;
    return std::make_pair(rBag.VBPropValue(VBVariant(sKey)).ToString(), column->Delimiter);
}

QStringList CVBPropsTokenIndex::TokensOfValue(const QString &sValue, const QString &sDelim,
                                              bool bIsCaseSensitive, const CVBString &rText)
{
    QStringList tokens;
    ForEachTokenOfValue(sValue, sDelim, bIsCaseSensitive, rText,
                        [&](QStringView token) { tokens << token.toString(); });
    return tokens;
}

VBCollectionRef CVBPropsTokenIndex::Collect(const std::vector<qint32> &positions) const
{
    auto coll = std::make_shared<VBCollection>();
    for (qint32 position : positions)
        coll->Add(m_items[position]);
    return coll;
}

std::vector<CVBPropsRef> CVBPropsTokenIndex::Bags(const std::vector<qint32> &positions) const
{
    std::vector<CVBPropsRef> bags;
    bags.reserve(positions.size());
    for (qint32 position : positions)
        bags.push_back(m_bags[position]);
    return bags;
}

std::vector<qint32> CVBPropsTokenIndex::Union(const std::vector<qint32> &a,
                                              const std::vector<qint32> &b)
{
    std::vector<qint32> out;
    out.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}
