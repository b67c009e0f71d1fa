#include "CVBPropsTokenIndex.h"

#include "CVBPropInfos.h"
#include "VBPropsTokens.h"
#include "VBText.h"

#include <algorithm>

namespace {

// Words up to this length are indexed by all their parts; longer ones are tested directly.
constexpr qsizetype kIndexedWordMax = 48;

bool IsAscii(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

CVBPropsTokenIndex::CVBPropsTokenIndex(const VBCollectionRef &rCollVBProps, const QString &sKey,
                                       bool bIsCaseSensitive)
    : m_isCaseSensitive(bIsCaseSensitive)
{
    if (!rCollVBProps)
        return;
    m_items.assign(rCollVBProps->begin(), rCollVBProps->end());
    const VBVariant key(sKey);
    // A plain key is found by the bag's own look-up, whose folded equality agrees with the
    // comparison without case for such keys; others are compared with each property's key.
    const bool isKeyPlain = IsAscii(sKey);
    for (qint32 position = 0; position < Count(); ++position) {
        const CVBPropsRef bag = m_items[position].ToObjectAs<CVBProps>();
        if (!bag)
            continue;
        const CVBPropInfosRef &set = bag->VBPropInfos();
        const CVBPropInfoRef column = set ? set->FindColumn(key) : nullptr;
        if (!column || bag->VBPropsCount() == 0)
            continue;
        bool isKeyed = isKeyPlain && bag->HasVBProp(sKey);
        if (!isKeyPlain) {
            for (const CVBProp &prop : bag->Props()) {
                if (VBText::EqualsNoCase(prop.Key, sKey)) {
                    isKeyed = true;
                    break;
                }
            }
        }
        if (!isKeyed)
            continue;
        const QString value = Norm(bag->VBPropValue(key).ToString());
        const QStringList tokens =
            VBPropsTokens::Split(m_text, column->Delimiter, VBVariant(value));
        if (!tokens.isEmpty())
            m_positionsWithTokens.push_back(position);
        for (const QString &token : tokens) {
            auto it = m_tokenIds.constFind(token);
            qint32 id = 0;
            if (it == m_tokenIds.constEnd()) {
                id = static_cast<qint32>(m_tokens.size());
                m_tokenIds.insert(token, id);
                m_tokens.push_back(Token{token, {}, {}});
            } else {
                id = it.value();
            }
            std::vector<qint32> &positions = m_tokens[id].positions;
            if (positions.empty() || positions.back() != position)
                positions.push_back(position);
        }
    }
}

// The words of every token and the index of their parts, made when words are first sought.
void CVBPropsTokenIndex::IndexWords() const
{
    if (m_isWordsIndexed)
        return;
    m_isWordsIndexed = true;
    // Tokens share words (names share first and last names), so the tokens of each word are
    // gathered first and every word's parts are indexed once.
    QHash<QStringView, std::vector<qint32>> tokenIdsByWord;
    for (qint32 id = 0; id < static_cast<qint32>(m_tokens.size()); ++id) {
        Token &token = m_tokens[id];
        token.words = Words(token.text);
        bool isIndexed = true;
        for (const QString &word : std::as_const(token.words)) {
            if (word.size() > kIndexedWordMax || !IsAscii(word)) {
                isIndexed = false;
                continue;
            }
            std::vector<qint32> &ids = tokenIdsByWord[QStringView(word)];
            if (ids.empty() || ids.back() != id)
                ids.push_back(id);
        }
        if (!isIndexed)
            m_tokenIdsUnindexed.push_back(id);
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
    return m_isCaseSensitive ? s : VBText::FoldCase(s);
}

QStringList CVBPropsTokenIndex::Words(const QString &s) const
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
    const QString probe =
        *std::max_element(soughtWords.begin(), soughtWords.end(),
                          [](const QString &a, const QString &b) { return a.size() < b.size(); });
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

VBCollectionRef CVBPropsTokenIndex::Collect(const std::vector<qint32> &positions) const
{
    auto coll = std::make_shared<VBCollection>();
    for (qint32 position : positions)
        coll->Add(m_items[position]);
    return coll;
}

std::vector<qint32> CVBPropsTokenIndex::Union(const std::vector<qint32> &a,
                                              const std::vector<qint32> &b)
{
    std::vector<qint32> out;
    out.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}
