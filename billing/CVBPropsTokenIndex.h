#pragma once

#include "CVBProps.h"
#include "CVBString.h"
#include "VBCollection.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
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
    // The same for bags whose value of the key was read, none of them empty.
    CVBPropsTokenIndex(const std::vector<std::pair<CVBPropsRef, QString>> &bags,
                       const QString &sKey, bool bIsCaseSensitive);

    // The tokens an index of the key reads from a bag, folded without case sensitivity; none for
    // a bag without the property or the column.
    static std::optional<QStringList> TokensOf(const CVBProps &rBag, const QString &sKey,
                                               bool bIsCaseSensitive, const CVBString &rText);

    // The same in two steps, for callers that meet one value in many bags: a bag's value of
    // the key and its column's delimiter, none for a bag without the property or the column;
    // and the tokens of such a value.
    static std::optional<std::pair<QString, QString>> DelimitedValueOf(const CVBProps &rBag,
                                                                       const QString &sKey);
    static QStringList TokensOfValue(const QString &sValue, const QString &sDelim,
                                     bool bIsCaseSensitive, const CVBString &rText);

    qint32 Count() const { return static_cast<qint32>(m_items.size()); }
    // Positions (0-based, in list order, each once) of the bags holding a token equal to the text.
    std::vector<qint32> FindToken(const QString &sSought) const;
    // The same, or with a token whose words contain every word of the text.
    std::vector<qint32> FindTokenOrWords(const QString &sSought) const;
    // Texts to seek by words, each folded and split once, so that many indexes can seek them.
    class Sought
    {
    public:
        explicit Sought(bool bIsCaseSensitive)
            : m_isCaseSensitive(bIsCaseSensitive)
        {
        }
        // The id of the text, given when the text is first added.
        qint32 Add(const QString &sSought);
        qint32 Count() const { return static_cast<qint32>(m_texts.size()); }
        bool IsCaseSensitive() const { return m_isCaseSensitive; }

    private:
        friend class CVBPropsTokenIndex;
        struct Text
        {
            QString given;
            QString norm;
            QStringList words;
            QString probe;        // the first longest word
            bool isPlain = false; // every word ASCII
        };
        bool m_isCaseSensitive;
        std::vector<Text> m_texts;
        QHash<QString, qint32> m_ids;
        QHash<QString, std::vector<qint32>> m_idsByNorm;
        // Texts by their plain probe, keyed by views into the probes, which stay as they are.
        QHash<QStringView, std::vector<qint32>> m_idsByProbe;
        qsizetype m_probeMin = 0;
        qsizetype m_probeMax = 0;
        // Texts whose probe is not plain, tried on every token, and texts without words.
        std::vector<qint32> m_idsUnindexed;
        std::vector<qint32> m_idsWordless;
        // The texts each token read matches, found among the first m_matchesCount texts.
        mutable QHash<QString, std::vector<qint32>> m_matches;
        mutable qint32 m_matchesCount = 0;
        mutable std::vector<qint32> m_triedOn;
        mutable qint32 m_tries = 0;
    };
    // For every text of rSought, by its id, what FindTokenOrWords gives for it. Each token's
    // words are walked once, and only the texts whose probe is part of one of them are tested.
    std::vector<std::vector<qint32>> FindTokenOrWordsAll(const Sought &rSought) const;
    // The same for the texts found only, by ascending id: its cost follows the index's tokens
    // and what they match, not the number of texts sought.
    using Found = std::vector<std::pair<qint32, std::vector<qint32>>>;
    Found FindTokenOrWordsFound(const Sought &rSought) const;

    // The bags at the positions, in their order, as a new collection.
    VBCollectionRef Collect(const std::vector<qint32> &positions) const;
    // The same as bags, nullptr for entries that are none.
    std::vector<CVBPropsRef> Bags(const std::vector<qint32> &positions) const;

    // Merges two ascending position lists into one, each position once.
    static std::vector<qint32> Union(const std::vector<qint32> &a, const std::vector<qint32> &b);

private:
    struct Token
    {
        QString text;
        QStringList words;
        std::vector<qint32> positions;
        // Every word plain and short enough for the index of word parts.
        bool isIndexable = false;
        bool isSplit = false; // words and isIndexable set
    };

    void AddToken(QStringView token, qint32 nPosition);
    // The id of the token, added when new; and a bag's position added to a token's, once.
    qint32 AddToken(QStringView token);
    void AddPosition(qint32 nToken, qint32 nPosition);
    void SplitWords() const;
    static void SplitWords(Token &rToken);
    void IndexWords() const;
    QString Norm(const QString &s) const;
    static QString Norm(const QString &s, bool bIsCaseSensitive);
    static QStringList Words(const QString &s);
    static const QString &Probe(const QStringList &words);
    bool IsWordsMatch(const Token &token, const QStringList &soughtWords) const;
    std::vector<qint32> SoughtMatching(const Token &token, const Sought &rSought) const;
    std::vector<qint32> PositionsOf(std::vector<qint32> tokenIds) const;

    bool m_isCaseSensitive;
    CVBString m_text;
    std::vector<VBVariant> m_items;
    // The same as bags, nullptr for entries that are none, cast once.
    std::vector<CVBPropsRef> m_bags;
    mutable std::vector<Token> m_tokens;
    // Keyed by views into the tokens' texts, which stay as they are once read.
    QHash<QStringView, qint32> m_tokenIds;
    // Made on the first search by words: token ids by every part of every word, for the words
    // that can be indexed that way, and the tokens with a word too long or too unusual for that
    // index, which are always tested.
    mutable bool m_isWordsSplit = false;
    mutable bool m_isWordsIndexed = false;
    // Keyed by views into the tokens' words, which stay as they are once read.
    mutable QHash<QStringView, std::vector<qint32>> m_tokenIdsByWordPart;
    mutable std::vector<qint32> m_tokenIdsUnindexed;
    // The bags holding at least one token: every one of them matches a text without words.
    std::vector<qint32> m_positionsWithTokens;
};
