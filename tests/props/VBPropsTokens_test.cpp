/*
 * Checks the token splitting of VBPropsTokens against a reference, the split of CVBString with
 * each token trimmed afterwards. A table of written-out results pins both sides, so they cannot
 * agree on a wrong answer there. Then 5,000 generated short texts compare Split and ForEachToken
 * with the reference, for several delimiters and small limits.
 */
#include "Printers.h"
#include "VBPropsTokens.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The split of the text service, each token trimmed: what Split must give for every text.
QStringList ServiceSplit(const QString &delim, const VBVariant &value, int tokensMax)
{
    CVBString text;
    VBCollectionRef tokens;
    text.ParseIntoTokens(delim, tokensMax, value, tokens, false);
    QStringList out;
    for (const VBVariant &token : *tokens)
        out << VBPropsTokens::TrimBlanks(token.ToString());
    return out;
}

TEST(VBPropsTokensTest, SplitsAsTheTextServiceDoes)
{
    CVBString text;
    struct Case
    {
        const char *value, *delim;
        int tokensMax;
        QStringList expected;
    };
    // A delimiter at the end adds no empty token, though one in the middle does: "a;;b;" gives a,
    // an empty token and b. The limit cuts the rest off instead of leaving it in the last token:
    // "a; b; c" with 2 gives a and b.
    const Case cases[] = {
        {"Work, Travel ,Home ", ",", 2048, {"Work", "Travel", "Home"}},
        {"a;;b;", ";", 2048, {"a", "", "b"}},
        {"  ;a ; ", ";", 2048, {"", "a"}},
        {"a; b; c", ";", 2, {"a", "b"}},
        {"a; b", ";", 0, {}},
        {"", ";", 2048, {}},
        {"   ", ";", 2048, {}},
        {"x--y----z", "--", 2048, {"x", "y", "", "z"}},
        {" whole text ", "", 2048, {"whole text"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.value, c.delim, c.tokensMax));
        const VBVariant value(c.value);
        EXPECT_EQ(VBPropsTokens::Split(text, c.delim, value, c.tokensMax), c.expected) << c.value;
        EXPECT_EQ(ServiceSplit(c.delim, value, c.tokensMax), c.expected) << c.value;
    }

    // Texts of blanks, delimiters and letters in every arrangement agree with the service.
    const char pieces[] = {' ', ';', 'a', 'B', '\t'};
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int n = 0; n < 5000; ++n) {
        QString value;
        for (int i = int(random() % 9); i > 0; --i)
            value += QLatin1Char(pieces[random() % std::size(pieces)]);
        for (const QString delim :
             {QStringLiteral(";"), QStringLiteral("; "), QStringLiteral("a"), QString()}) {
            // Limits of 0 to 3 against texts of at most 8 characters, so the limit often falls
            // inside the text.
            const int tokensMax = int(random() % 4);
            const QStringList expected = ServiceSplit(delim, VBVariant(value), tokensMax);
            ASSERT_EQ(VBPropsTokens::Split(text, delim, VBVariant(value), tokensMax), expected)
                << value.toStdString() << " / " << delim.toStdString() << " / " << tokensMax;
            QStringList viewed;
            VBPropsTokens::ForEachToken(value, delim, tokensMax, [&](QStringView token) {
                viewed << token.toString();
                return true;
            });
            ASSERT_EQ(viewed, expected) << value.toStdString() << " / " << delim.toStdString();
        }
    }
    // Values that are no text take the service's conversion.
    EXPECT_EQ(VBPropsTokens::Split(text, ",", VBVariant(qint32(12))), QStringList{"12"});
}

} // namespace
