#pragma once

#include "CVBProps.h"
#include "CVBString.h"
#include "VBCollection.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// The tokens of one delimited property of a list of bags, read once, so that the bags holding
// a token can be found without testing every bag again for every text sought. Matching is the
// token match and the token-or-words match of the property model's filters: a token equal to
// the text, or a token whose words (split at blanks) are at least as many as the text's and
// contain each of the text's words. Without case sensitivity both sides compare case-folded.
class CVBPropsTokenIndex
{
public:
    // Each bag's value split at its column's delimiter; a bag without the property or the column
    // holds no token.
    CVBPropsTokenIndex(const VBCollectionRef &rCollVBProps, const QString &sKey,
                       bool bIsCaseSensitive);

    qint32 Count() const { return static_cast<qint32>(m_items.size()); }
    // Positions (0-based, in list order, each once) of the bags holding a token equal to the text.
    std::vector<qint32> FindToken(const QString &sSought) const;
    // The same, or with a token whose words contain every word of the text.
    std::vector<qint32> FindTokenOrWords(const QString &sSought) const;
    // The bags at the positions, in their order, as a new collection.
    VBCollectionRef Collect(const std::vector<qint32> &positions) const;

    // Merges two ascending position lists into one, each position once.
    static std::vector<qint32> Union(const std::vector<qint32> &a, const std::vector<qint32> &b);

private:
    struct Token
    {
        QString text;
        QStringList words;
        std::vector<qint32> positions;
    };

    void IndexWords() const;
    QString Norm(const QString &s) const;
    QStringList Words(const QString &s) const;
    bool IsWordsMatch(const Token &token, const QStringList &soughtWords) const;
    std::vector<qint32> PositionsOf(std::vector<qint32> tokenIds) const;

    bool m_isCaseSensitive;
    CVBString m_text;
    std::vector<VBVariant> m_items;
    mutable std::vector<Token> m_tokens;
    QHash<QString, qint32> m_tokenIds;
    // Made on the first search by words: token ids by every part of every word, for the words
    // that can be indexed that way, and the tokens with a word too long or too unusual for that
    // index, which are always tested.
    mutable bool m_isWordsIndexed = false;
    // Keyed by views into the tokens' words, which stay as they are once read.
    mutable QHash<QStringView, std::vector<qint32>> m_tokenIdsByWordPart;
    mutable std::vector<qint32> m_tokenIdsUnindexed;
    // The bags holding at least one token: every one of them matches a text without words.
    std::vector<qint32> m_positionsWithTokens;
};
