/*
 * Checks how CVBString takes text apart and puts it together: tokens, name/value pairs, searching,
 * replacing, reading numbers and rates, converting to variants and making random digits. Most
 * tests run a table of cases, with a trace that names the failing row. The fixture listens to the
 * object's reports, so a test can check the result and also whether a failure or doubtful figure
 * was told. The number and conversion methods read the member Str, which must be set before the
 * call, and they follow the region that is current at that moment.
 */
#include "CVBString.h"
#include "ReportRecorder.h"
#include "TestSupport.h"
#include "VBFormat.h"
#include "VBRegional.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// "key=value" for each item of a keyed collection, in order.
QStringList Keyed(const VBCollectionRef &c)
{
    QStringList out;
    for (int i = 1; i <= c->Count(); ++i)
        out << c->KeyAt(i).value_or(QStringLiteral("<none>")) + u'=' + c->At(i).ToString();
    return out;
}

// Each test gets a fresh string object and an empty recorder, with US regional settings in force
// at the start.
class CVBStringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        s.VBObj()->Subscribe(&reports);
    }
    void TearDown() override
    {
        // The recorder is the later member and is destroyed first, so it has to be unsubscribed
        // while both still exist.
        s.VBObj()->Unsubscribe(&reports);
        // Tests switch the region and the setting outlives the fixture, so it is put back for
        // whatever runs next.
        PinUSRegional();
    }

    CVBString s;
    ReportRecorder reports;
};

} // namespace

TEST_F(CVBStringTest, TokensKeepTheirTrailingBlanksAndEmptyNeighbours)
{
    struct Case
    {
        QString delim;
        int max;
        QString text;
        // When set, a CR LF pair that is not itself the delimiter becomes one blank, so "x\r\ny;z"
        // gives "x y" and "z". A lone CR or LF stays as it is.
        bool crlf;
        QStringList tokens;
        // False for an empty delimiter, a maximum of 0 or an empty text. With an empty delimiter
        // the whole text still comes back as one token.
        bool result;
    };
    const QString longWord(40000, u'x');
    // Blanks before a token go, those before a delimiter stay, and the end of the text is trimmed:
    // " a , b " gives "a " and "b". A delimiter at the very end adds no empty token, though one at
    // the start does. Text beyond the maximum is dropped and not joined to the last token, so
    // "a,b,c" with 2 gives "a" and "b". Tabs are not blanks here.
    const Case cases[] = {
        {",", 10, "a,,b", false, {"a", "", "b"}, true},
        {",", 10, ",a", false, {"", "a"}, true},
        {",", 10, "a,", false, {"a"}, true},
        {",", 10, " a , b ", false, {"a ", "b"}, true},
        {",", 2, "a,b,c", false, {"a", "b"}, true},
        {"", 10, " x ", false, {" x "}, false},
        {",", 0, "a", false, {}, false},
        {",", 10, "", false, {}, false},
        {"\r\n", 10, "A\r\nB", true, {"A", "B"}, true},
        {"\r\n", 10, "\r\n\r\nB", true, {"", "", "B"}, true},
        {";", 10, "x\r\ny;z", true, {"x y", "z"}, true},
        {";", 10, "x\r\ny;z", false, {"x\r\ny", "z"}, true},
        {";", 10, "a\rb\n;c", true, {"a\rb\n", "c"}, true},
        {",", 10, "\ta ,b", false, {"\ta ", "b"}, true},
        {" ", 255, "a   b\tc ", false, {"a", "b\tc"}, true},
        {"||", 10, "a||b|c", false, {"a", "b|c"}, true},
        // Texts beyond 32767 characters are split like any other.
        {",", 10, longWord + ",b", false, {longWord, "b"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        VBCollectionRef tokens;
        EXPECT_EQ(s.ParseIntoTokens(c.delim, c.max, c.text, tokens, c.crlf), c.result);
        EXPECT_EQ(Texts(tokens), c.tokens);
        // The second form returns its collection instead of a success flag, and must give the same
        // tokens.
        EXPECT_EQ(Texts(s.ParseIntoTokensEx(c.delim, c.max, c.text, c.crlf)), c.tokens);
    }
    EXPECT_TRUE(reports.errors.isEmpty());
}

TEST_F(CVBStringTest, TokensRefillTheCallersCollectionAndReportTextlessValues)
{
    VBCollectionRef tokens = Of({"old"});
    // A second reference to the same collection. It proves that the caller's collection is emptied
    // and filled in place, not replaced by a new one, so others who hold it see the new tokens.
    const VBCollectionRef same = tokens;
    EXPECT_TRUE(s.ParseIntoTokens(",", 10, VBVariant(12.5), tokens, false));
    EXPECT_EQ(tokens, same);
    EXPECT_EQ(Texts(same), QStringList{"12.5"});

    // An Empty value counts as no text: false and an emptied collection, but no report. An object
    // without text also empties the collection, and that is reported.
    EXPECT_FALSE(s.ParseIntoTokens(",", 10, VBVariant(), tokens, false));
    EXPECT_EQ(tokens->Count(), 0);

    EXPECT_FALSE(s.ParseIntoTokens(",", 10, std::make_shared<Thing>(), tokens, false));
    EXPECT_EQ(tokens->Count(), 0);
    EXPECT_EQ(s.ParseIntoTokensEx(",", 10, std::make_shared<Thing>(), false)->Count(), 0);
    // Two reports for two calls with the object. The second call was ParseIntoTokensEx, which
    // reports under the name ParseIntoTokens.
    EXPECT_EQ(reports.errors, (QStringList{"ParseIntoTokens", "ParseIntoTokens"}));
}

TEST_F(CVBStringTest, NameValuePairsFirstOfANameWins)
{
    struct Case
    {
        QString text;
        int max;
        QStringList names;  // key=name
        QStringList values; // key=value
    };
    // Keys are in lower case, while names keep the spelling first met, so "Rate = 50" wins and the
    // later "rate=70" is ignored. A piece without "=" or without a name gives no pair. Only the
    // first "=" splits, so "a=b=c" has the value "b=c". A limit of 2 keeps the first two pairs.
    const Case cases[] = {
        {"Rate = 50 ; Miles=10;rate=70",
         2048,
         {"rate=Rate", "miles=Miles"},
         {"rate=50", "miles=10"}},
        {"note;=5;total=;a=b=c", 2048, {"total=total", "a=a"}, {"total=", "a=b=c"}},
        {"a=1;b=2;c=3", 2, {"a=a", "b=b"}, {"a=1", "b=2"}},
        {"x\r\n=1;y=2\r\n3", 2048, {"x=x", "y=y"}, {"x=1", "y=2 3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        VBCollectionRef names, values;
        EXPECT_TRUE(s.ParseNameValuePairs(names, values, c.text, "=", ";", c.max, true, false));
        EXPECT_EQ(Keyed(names), c.names);
        EXPECT_EQ(Keyed(values), c.values);
    }
    // An empty text returns false but still clears the old names and supplies an empty collection
    // for the values.
    VBCollectionRef names = Of({"stale"}), values;
    EXPECT_FALSE(s.ParseNameValuePairs(names, values, "", "=", ";", 2048, true, false));
    EXPECT_EQ(names->Count(), 0);
    EXPECT_EQ(values->Count(), 0);
}

TEST_F(CVBStringTest, SoughtNamesStartAPairWhereverTheyOccur)
{
    struct Case
    {
        QString text;
        QStringList names;  // key=name
        QStringList values; // key=value
    };
    // A name runs from the sought word to the "=", so "billing rate" is a name of its own beside
    // "billing". In "hours=2; billing=50" billing comes first, as in the sought list and not as in
    // the text, and x is left out because nobody sought it. The "billing rate" row lists names and
    // values in different orders, so look a value up by its key and not by its position.
    const Case cases[] = {
        {"billing=Retainer 500; category=Travel",
         {"billing=billing", "category=category"},
         {"billing=Retainer 500", "category=Travel"}},
        // The name may end a longer word, and free text naming the keyword gives no value.
        {"rebilling=5", {"billing=billing"}, {"billing=5"}},
        {"billing to follow; BILLING=7", {"billing=billing"}, {"billing=7"}},
        {"billing rate=40; billing=5",
         {"billing=billing", "billing rate=billing rate"},
         {"billing rate=40", "billing=5"}},
        {"hours=2; billing=50\r\nper h; x=1",
         {"billing=billing", "hours=hours"},
         {"billing=50 per h", "hours=2"}},
        {"nothing here", {}, {}},
    };
    // The empty entry must be passed over; an empty text would otherwise match at any position.
    const VBCollectionRef sought = Of({"", "billing", "category", "hours"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        VBCollectionRef names, values;
        // True even when none of the sought names occurs; the two collections are then simply
        // empty.
        EXPECT_TRUE(
            s.ParseNameValuePairs(names, values, c.text, "=", ";", 2048, true, false, sought));
        EXPECT_EQ(Keyed(names), c.names);
        EXPECT_EQ(Keyed(values), c.values);
    }
}

TEST_F(CVBStringTest, NameValuePairMatchesWholeNamesOnly)
{
    // One zero character, built from a QChar because a zero inside a literal would end the text
    // there.
    const QString nul(QChar(0));
    // Entries parted by zero characters, with traps for a plain text search: "OLMileage" ends in
    // "Mileage", and the value of Notes contains "Rate=9". A search for Mileage must give 7 and
    // not 12, and one for Rate must give 3 and not 9.
    const QString section = "OLMileage=12" + nul + "Mileage=7" + nul + "Caption=" + nul +
                            "Notes=see Rate=9" + nul + "Rate=3" + nul + "Title=a=b";
    struct Case
    {
        QString text;
        QString name;
        QString delim;
        bool caseSensitive;
        QString expected;
    };
    // An entry with nothing after "=" gives the default, just like a missing name. The first whole
    // name wins and its value is trimmed, so "Rates=5;RATE = 6 ;rate=7" gives "6" when case is
    // ignored.
    const Case cases[] = {
        {section, "Mileage", nul, true, "7"},
        {section, "OLMileage", nul, true, "12"},
        {section, "Rate", nul, true, "3"},
        {section, "Title", nul, true, "a=b"},
        {section, "Caption", nul, true, "dflt"},
        {section, "Missing", nul, true, "dflt"},
        {section, "mileage", nul, true, "dflt"},
        {"Notes: xrate=5; rate=7", "rate", ";", false, "7"},
        {"Rates=5;RATE = 6 ;rate=7", "rate", ";", false, "6"},
        {"rate is 5; rate per hour", "rate", ";", false, "dflt"},
        {"", "rate", ";", false, "dflt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(
            s.ParseNameValuePair(c.text, c.name, "dflt", "=", c.delim, false, c.caseSensitive),
            c.expected);
    }
    // An object without text gives an empty string and a report, not the default, so a caller can
    // tell this failure from a missing name.
    EXPECT_EQ(s.ParseNameValuePair(std::make_shared<Thing>(), "a", "dflt", "=", ";", false, true),
              QString());
    EXPECT_EQ(reports.errors, QStringList{"ParseNameValuePair"});
}

TEST_F(CVBStringTest, SearchCompareAndReplace)
{
    struct Find
    {
        int start;
        QString searched, token;
        bool trimmed, caseSensitive;
        int expected;
    };
    // Positions count from 1, and 0 means not found. When trimming is on, the position refers to
    // the trimmed text: "a" in "  abc" is at 1, and at 3 without trimming. A start beyond the end
    // finds nothing and is no error.
    const Find finds[] = {
        {1, "abcabc", "bc", false, true, 2}, {3, "abcabc", "bc", false, true, 5},
        {7, "abcabc", "a", false, true, 0},  {1, "ABC", "b", false, false, 2},
        {1, "ABC", "b", false, true, 0},     {1, "  abc", "a", true, true, 1},
        {1, "  abc", "a", false, true, 3},   {1, "", "a", false, true, 0},
        {1, "a", "", false, true, 0},        {0, "", "a", false, true, 0},
    };
    for (const Find &f : finds) {
        SCOPED_TRACE(f.searched.toStdString());
        EXPECT_EQ(s.InStrEx(f.start, f.searched, f.token, f.trimmed, f.caseSensitive), f.expected);
    }
    // Start 0 is accepted above for an empty text, but with characters to search it is an error:
    // reported, with 0 as the result.
    EXPECT_EQ(s.InStrEx(0, "abc", "a", false, true), 0);
    EXPECT_EQ(reports.errors, QStringList{"InStrEx"});

    // The third argument asks for case to count, the fourth for blanks at both ends to be ignored.
    // A tab is not such a blank, so "abc\t" differs from "abc".
    EXPECT_TRUE(s.IsEqual(" Abc", "abc ", false, true));
    EXPECT_FALSE(s.IsEqual(" Abc", "abc ", true, true));
    EXPECT_FALSE(s.IsEqual("abc", "abc ", true, false));
    EXPECT_FALSE(s.IsEqual("abc\t", "abc", true, true));
    EXPECT_TRUE(s.IsEqual(QString::fromUtf8("Äb"), QString::fromUtf8("äB"), false, false));

    VBCollectionRef at = Of({99});
    // Matches do not overlap: after the hit at 1 the search goes on at 3, so 2 is not listed. The
    // 99 put in beforehand must be gone.
    EXPECT_TRUE(s.FindSubString("aaaa", "aa", at, true));
    EXPECT_EQ(Texts(at), (QStringList{"1", "3"}));
    EXPECT_TRUE(s.FindSubString("abAB", "Ab", at, false));
    EXPECT_EQ(Texts(at), (QStringList{"1", "3"}));
    EXPECT_FALSE(s.FindSubString("abc", "", at, true));
    EXPECT_EQ(at->Count(), 0);

    struct Replace
    {
        VBCollectionRef sought, with;
        bool caseSensitive;
        QString text, expected;
    };
    // The entries are applied one after another, each to the result of the one before: with a to b
    // and b to c, "ab" becomes "bb" and then "cc". A sought entry without a partner is removed, so
    // "abab" becomes "xbxb" and then "xx". An empty sought entry changes nothing.
    const Replace replaces[] = {
        {Of({"aa"}), Of({"b"}), true, "aaaa", "bb"},
        {Of({"a", "b"}), Of({"x"}), true, "abab", "xx"},
        {Of({"a", "b"}), Of({"b", "c"}), true, "ab", "cc"},
        {Of({"A"}), Of({"-"}), false, "aAa", "---"},
        {Of({"A"}), Of({"-"}), true, "aAa", "a-a"},
        {Of({"a"}), nullptr, true, "banana", "bnn"},
        {Of({""}), Of({"x"}), true, "ab", "ab"},
        {nullptr, Of({"x"}), true, "ab", "ab"},
        {Of({"a"}), Of({"x"}), true, "", ""},
    };
    for (const Replace &r : replaces) {
        SCOPED_TRACE(r.text.toStdString());
        EXPECT_EQ(s.ReplaceSubStrings(r.sought, r.with, r.caseSensitive, r.text), r.expected);
    }
    // A failure keeps what the earlier entries made.
    const VBCollectionRef badWith = Of({"x", std::make_shared<Thing>()});
    // The first entry turns "ab" into "xb"; the replacement for the second is an object without
    // text, so the call ends there with a report.
    EXPECT_EQ(s.ReplaceSubStrings(Of({"a", "b"}), badWith, true, "ab"), "xb");
    EXPECT_EQ(reports.errors, (QStringList{"InStrEx", "ReplaceSubStrings"}));
}

TEST_F(CVBStringTest, TokenListsFindMatchAndJoin)
{
    const VBCollectionRef greek = Of({"alpha", "beta"});
    // The flags ask for case to count, for blanks to be trimmed and for the whole token to match.
    // Positions start at 1, but a miss is -1 here, unlike the 0 of InStrEx.
    EXPECT_EQ(s.FindIndexOfTokenInTokens(greek, "et", false, false, false), 2);
    EXPECT_EQ(s.FindIndexOfTokenInTokens(greek, "et", false, false, true), -1);
    EXPECT_EQ(s.FindIndexOfTokenInTokens(greek, "BETA ", false, true, true), 2);
    EXPECT_EQ(s.FindIndexOfTokenInTokens(greek, "BETA", true, false, true), -1);

    const VBCollectionRef words = Of({"big", "red", "box"});
    EXPECT_TRUE(s.IsTokensMatching(words, Of({"re", "bo"}), false, true, false));
    // The two "b" can be met by "big" and "box". Two "a" against a single "a" fail below, and two
    // empty lists match.
    EXPECT_TRUE(s.IsTokensMatching(words, Of({"b", "b"}), false, true, false));
    EXPECT_FALSE(s.IsTokensMatching(words, Of({"re", "bo"}), false, true, true));
    EXPECT_FALSE(s.IsTokensMatching(Of({"a"}), Of({"a", "a"}), false, true, true));
    EXPECT_TRUE(s.IsTokensMatching(Of({}), Of({}), false, true, true));

    // The last argument keeps blank tokens. Without it " " and "" are left out together with their
    // delimiter, while a token that has text keeps its own blanks, as " x " does.
    EXPECT_EQ(s.ConcatFromTokens(Of({"a", " ", "b"}), ",", false), "a,b");
    EXPECT_EQ(s.ConcatFromTokens(Of({"a", " ", "b"}), ",", true), "a, ,b");
    EXPECT_EQ(s.ConcatFromTokens(Of({"", " x ", VBVariant(2.5)}), "\r\n", false), " x \r\n2.5");
    EXPECT_EQ(s.ConcatFromTokens(Of({}), ",", false), "");

    EXPECT_TRUE(reports.errors.isEmpty());
    // A missing list is reported and gives the same answer as a failed search. Joining stops at
    // the object without text and returns what it had so far, "a".
    EXPECT_EQ(s.FindIndexOfTokenInTokens(nullptr, "a", false, false, true), -1);
    EXPECT_FALSE(s.IsTokensMatching(words, nullptr, false, false, true));
    EXPECT_EQ(s.ConcatFromTokens(Of({"a", std::make_shared<Thing>()}), ",", false), "a");
    EXPECT_EQ(reports.errors,
              (QStringList{"FindIndexOfTokenInTokens", "IsTokensMatching", "ConcatFromTokens"}));

    s.Str = "x";
    // ConcatStr appends to Str itself: "x" and three times "ab". The next two calls return the
    // same text because a count of 0 or less adds nothing.
    EXPECT_EQ(s.ConcatStr("ab", 3).ToString(), "xababab");
    EXPECT_EQ(s.ConcatStr("ab", 0).ToString(), "xababab");
    EXPECT_EQ(s.ConcatStr("ab", -1).ToString(), "xababab");

    // Blank means no value or spaces only. A tab counts as content, and so does the number 0.
    EXPECT_TRUE(CVBString::IsBlank(VBVariant()));
    EXPECT_TRUE(CVBString::IsBlank("   "));
    EXPECT_FALSE(CVBString::IsBlank("\t"));
    EXPECT_FALSE(CVBString::IsBlank(VBVariant(qint16(0))));
}

TEST_F(CVBStringTest, GetNumberFindsTheFirstNumberSkippingDatesAndTimes)
{
    // A text that is a number as a whole comes back unchanged, with its blanks, as " 75 " does.
    // Otherwise the words are tried in order, and dates, times and "5pm" are skipped: "from 10:30
    // to 11:45 billed 2" gives "2". A number inside a word ends where it stops being one, so
    // "x-5.5.5" gives "-5.5". In the last two rows the 7 is word 255, which is read, and word 256,
    // which is not.
    const struct
    {
        QString text, expected;
    } cases[] = {
        {"75", "75"},
        {" 75 ", " 75 "},
        {"Rate: $75.50/hour", "75.50"},
        {"on 12/5 worked 3 h", "3"},
        {"from 10:30 to 11:45 billed 2", "2"},
        {"call at 5pm 40 per h", "40"},
        {"no figures", ""},
        {"ab12cd34", "12"},
        {"x-5.5.5", "-5.5"},
        {"5+3", "5"},
        {"1,000.25x", "1,000.25"},
        {",,", ""},
        {"total (120) due", "(120)"},
        {"50/h", "50"},
        {QString(40000, u'x') + " 5", "5"},
        // At most 255 words are read.
        {QString("x ").repeated(254) + "7", "7"},
        {QString("x ").repeated(255) + "7", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.left(30).toStdString());
        s.Str = c.text;
        EXPECT_EQ(s.GetNumber(), c.expected);
    }
    EXPECT_TRUE(reports.errors.isEmpty());
}

TEST_F(CVBStringTest, GetNumberReadsWordsAsTheRegionalSettingsReadNumbers)
{
    // Separators, the currency symbol and blanks of any kind are parts of a number; a letter
    // never is, but a number starting the word is still extracted from it.
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const struct
    {
        const QLocale *locale;
        QString text, expected;
    } cases[] = {
        {&german, "Preis 12,50 pro Stunde", "12,50"},
        {&german, "Summe 1.234,5", "1.234,5"},
        {&german, "Pauschale 80\u20ac", "80\u20ac"},
        {&german, "Satz 1.5h", "1.5"},
        {&us, "fee $80", "$80"},
        {&us, "\t75\u00a0", "\t75\u00a0"},
        {&us, "owes -1.5e3 now", "-1.5e3"},
        {&us, "120h", "120"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The rows alternate between regions, so the region is set for each one before the number
        // is read.
        VBRegional::SetCurrent(*c.locale);
        s.Str = c.text;
        EXPECT_EQ(s.GetNumber(), c.expected);
    }
    EXPECT_TRUE(reports.errors.isEmpty());
}

TEST_F(CVBStringTest, CurrencyAndKeywordRates)
{
    // FromUnits counts ten-thousandths, so 1,234.5678 is 12345678 units. Parentheses mean a
    // negative amount, and a text without a figure gives Empty, which is not the same as an amount
    // of 0.
    const struct
    {
        QString text;
        VBVariant expected;
    } currencies[] = {
        {"paid -50", VBCurrency::FromLong(-50)},
        {"$1,234.5678 owed", VBCurrency::FromUnits(12345678)},
        {"total (20)", VBCurrency::FromLong(-20)},
        {"nothing", VBVariant()},
        {"", VBVariant()},
    };
    for (const auto &c : currencies) {
        SCOPED_TRACE(c.text.toStdString());
        s.Str = c.text;
        const VBVariant v = s.GetCurrency();
        EXPECT_EQ(v.VarType(), c.expected.VarType());
        EXPECT_TRUE(v == c.expected);
    }

    // The first number is the rate if the keyword occurs after it, so "charge 40 for 2 hours"
    // gives 40 and "50 per day" gives nothing for "h". The sign is dropped, the case of the
    // keyword is ignored, and an empty keyword accepts any number. The text is written anew, so
    // "12.50" comes back as "12.5".
    const struct
    {
        QString keyword, text, rate;
    } rates[] = {
        {"h", "50 h", "50"},
        {"h", "-50 per h", "50"},
        {"h", "50 per day", ""},
        {"h", "charge 40 for 2 hours", "40"},
        {"H", "rate 40/hr", "40"},
        {"h", "12.50 / h", "12.5"},
        {"", "25 flat", "25"},
        {"h", "hourly, no figure", ""},
        {"m", "0.35 per mile", "0.35"},
        {"m", "", ""},
    };
    for (const auto &c : rates) {
        SCOPED_TRACE(c.text.toStdString());
        s.Str = c.text;
        EXPECT_EQ(s.GetWagePerHour(c.keyword), c.rate);
        const VBVariant v = s.GetWagePerHourCurrency(c.keyword);
        // Given the number already read, the same rate.
        EXPECT_EQ(s.GetWagePerHour(c.keyword, s.GetNumber()), c.rate);
        EXPECT_TRUE(s.GetWagePerHourCurrency(c.keyword, s.GetNumber()) == v);
        // No rate is an empty text in one form and an Empty variant in the other; a currency of 0
        // would look like a real rate.
        if (c.rate.isEmpty()) {
            EXPECT_TRUE(v.IsEmpty());
        } else {
            EXPECT_EQ(v.VarType(), vbCurrency);
            EXPECT_EQ(v.ToString(), c.rate);
        }
    }
    EXPECT_TRUE(reports.errors.isEmpty());

    // Beyond the currency range: reported, no value.
    s.Str = "owes 1e300 h";
    EXPECT_EQ(s.GetNumber(), "1e300");
    EXPECT_TRUE(s.GetCurrency().IsEmpty());
    EXPECT_EQ(s.GetWagePerHour("h"), "");
    EXPECT_TRUE(s.GetWagePerHourCurrency("h").IsEmpty());
    // GetNumber reads 1e300 without complaint, and only the conversion to currency fails. The
    // currency form of the rate reports under the name GetWagePerHour, hence that name twice.
    EXPECT_EQ(reports.errors, (QStringList{"GetCurrency", "GetWagePerHour", "GetWagePerHour"}));
}

// A figure means what its writer meant in every region; only a separator before exactly three
// digits could be either, and that is told in every region. Apostrophes group thousands; a first
// figure whose apostrophes do not is told and gives no number, not another one.
TEST_F(CVBStringTest, FiguresReadAsWrittenInEveryRegion)
{
    // The amount is written with a point in every row, whatever the region, while the shown text
    // uses the region's own decimal sign. "1,234" is 1234 in en_US and 1.234 in de_DE, and is told
    // in both. "0.675" is not told, since a lone 0 cannot lead a group of thousands. In "rate
    // 12'34 for 2 h" the 2 must not step in for the figure that was refused.
    const struct
    {
        const char *locale;
        QString text;
        QString keyword; // "" reads the amount with its sign, else the rate of that keyword
        const char *amount, *shown; // "" for no value; shown: the rate's text in the region
        bool isTold;
    } cases[] = {
        {"en_US", "87.50 per h", "h", "87.5", "87.5", false},
        {"en_US", "0.67/m", "m", "0.67", "0.67", false},
        {"en_US", "87,50 per h", "h", "87.5", "87.5", false},
        {"en_US", "owes 1,234.50", "", "1234.5", "", false},
        {"en_US", "owes 1,234", "", "1234", "", true},
        {"en_US", "owes 1.234", "", "1.234", "", true},
        {"en_US", "owes 0.675", "", "0.675", "", false},
        {"en_US", "owes 1'234.50", "", "1234.5", "", false},
        {"en_US", "rate 1'234'567 per h", "h", "1234567", "1234567", false},
        {"en_US", "owes 12'34", "", "", "", true},
        {"en_US", "rate 12'34 for 2 h", "h", "", "", true},
        {"en_US", "owes CHF1'234.50x", "", "1234.5", "", false},
        {"en_US", "the 90's: 5 h", "h", "90", "90", false},
        {"C", "owes 1,234", "", "1234", "", true},
        {"C", "owes 1.234", "", "1.234", "", true},
        {"C", "owes 1'234.50", "", "1234.5", "", false},
        {"C", "owes 1\u2019234,50", "", "1234.5", "", false},
        {"de_DE", "87.50 per h", "h", "87.5", "87,5", false},
        {"de_DE", "0.67/m", "m", "0.67", "0,67", false},
        {"de_DE", "87,50 pro h", "h", "87.5", "87,5", false},
        {"de_DE", "Saldo 1.234,50", "", "1234.5", "", false},
        {"de_DE", "Saldo 1,234.50", "", "1234.5", "", false},
        {"de_DE", "Saldo -1.234", "", "-1234", "", true},
        {"de_DE", "Saldo 1,234", "", "1.234", "", true},
        {"de_DE", "Saldo 1'234.50", "", "1234.5", "", false},
        {"de_DE", "Saldo 1\u2019234,50", "", "1234.5", "", false},
        {"de_DE", "Saldo 1'23.4", "", "", "", true},
        {"fr_FR", "87.50 per h", "h", "87.5", "87,5", false},
        {"fr_FR", "0.67/m", "m", "0.67", "0,67", false},
        {"fr_FR", "87,50 h", "h", "87.5", "87,5", false},
        {"fr_FR", "solde 1\u202f234,50", "", "1234.5", "", false},
        {"fr_FR", "solde 1.234", "", "1.234", "", true},
        {"fr_FR", "solde 1,234", "", "1.234", "", true},
        {"fr_FR", "solde 1'234,50", "", "1234.5", "", false},
        {"de_CH", "87.50 per h", "h", "87.5", "87.5", false},
        {"de_CH", "87,50 per h", "h", "87.5", "87.5", false},
        {"de_CH", "Saldo 1\u2019234.50", "", "1234.5", "", false},
        {"de_CH", "Saldo 1,234", "", "1234", "", true},
        {"de_CH", "Saldo 1.234", "", "1.234", "", true},
        {"de_CH", "Saldo 1'234.50", "", "1234.5", "", false},
        {"de_CH", "Saldo 1\u2019234,50", "", "1234.5", "", false},
        {"de_CH", "Saldo 1\u02bc234.50", "", "1234.5", "", false},
        {"de_CH", "Saldo 1'234'567", "", "1234567", "", false},
        {"de_CH", "CHF 1'234.50 pro h", "h", "1234.5", "1234.5", false},
        {"de_CH", "Saldo 1'23.4", "", "", "", true},
        // A blank before a group of three is read as the region reads figures, and told; two
        // such groups, a no-break space and repeated points make one figure everywhere.
        {"C", "1 234,50h", "h", "1", "1", true},
        {"en_US", "1 234,50h", "h", "1", "1", true},
        {"de_DE", "1 234,50h", "h", "1", "1", true},
        {"de_CH", "1 234,50h", "h", "1", "1", true},
        {"fr_FR", "1 234,50h", "h", "1234.5", "1234,5", true},
        {"de_DE", "Saldo 1 000 000", "", "1000000", "", false},
        {"fr_FR", "solde 1 234 567,25 EUR", "", "1234567.25", "", false},
        {"C", "5 100 people", "", "5", "", true},
        {"fr_FR", "5 100 personnes", "", "5100", "", true},
        {"C", "1\u00a0234,50h", "h", "1234.5", "1234.5", false},
        {"de_DE", "1\u00a0234,50h", "h", "1234.5", "1234,5", false},
        {"de_CH", "1\u00a0234,50h", "h", "1234.5", "1234.5", false},
        {"en_US", "1\u202f234,50h", "h", "1234.5", "1234.5", false},
        {"fr_FR", "1\u202f234,50h", "h", "1234.5", "1234,5", false},
        {"C", "1.000.000h", "h", "1000000", "1000000", false},
        {"de_DE", "1.000.000h", "h", "1000000", "1000000", false},
        {"fr_FR", "1.000.000h", "h", "1000000", "1000000", false},
        {"en_US", "2.500.000,50/h", "h", "2500000.5", "2500000.5", false},
        {"de_DE", "2.500.000,50/h", "h", "2500000.5", "2500000,5", false},
        {"de_CH", "1'000'000h", "h", "1000000", "1000000", false},
        {"en_US", "1.000.00h", "h", "1", "1", true},
        {"de_DE", "-6380 payment", "", "-6380", "", false},
        {"fr_FR", "cost 64 train", "", "64", "", false},
        // Other ways regions write figures: the typeset minus, Indian groups, a long first
        // group, a currency sign with points, and an abbreviation's point.
        {"C", "owes \u22126\u00a0380,00\u00a0kr", "", "-6380", "", false},
        {"en_US", "owes 12,34,567.25", "", "1234567.25", "", false},
        {"de_DE", "Saldo 1234.567,25", "", "1234567.25", "", false},
        {"C", "owes 1000.000", "", "1000", "", true},
        {"de_DE", "Saldo 1000.000", "", "1000000", "", true},
        {"de_DE", "Satz kr.1.234,50/h", "h", "1234.5", "1234,5", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.locale) + u' ' + c.text).toStdString());
        VBRegional::SetCurrent(QLocale(QString::fromLatin1(c.locale)));
        // Notices are counted per row, so those of the row before have to go first.
        reports.Clear();
        s.Str = c.text;
        // The keyword chooses the method: without one the amount keeps its sign, with one it is
        // read as a rate.
        const VBVariant v =
            c.keyword.isEmpty() ? s.GetCurrency() : s.GetWagePerHourCurrency(c.keyword);
        EXPECT_EQ(reports.notices.size(), c.isTold ? 1 : 0)
            << reports.noticeTexts.join(u'|').toStdString();
        // These rows expect no value at all, so there is no amount to parse or compare.
        if (!*c.amount) {
            EXPECT_TRUE(v.IsEmpty()) << v.ToString().toStdString();
            continue;
        }
        VBCurrency expected;
        ASSERT_TRUE(VBCurrency::FromDecimalText(QString::fromLatin1(c.amount), &expected));
        EXPECT_EQ(v.VarType(), vbCurrency);
        EXPECT_EQ(v.ToCurrency(), expected) << v.ToString().toStdString();
        // Done after the notices were counted, because reading the figure a second time can add
        // another one.
        if (!c.keyword.isEmpty())
            EXPECT_EQ(s.GetWagePerHour(c.keyword), QString::fromUtf8(c.shown));
        EXPECT_TRUE(reports.errors.isEmpty());
    }
    // The notice names the figure and both of its meanings, as the region writes them.
    VBRegional::SetCurrent(QLocale(QStringLiteral("de_DE")));
    reports.Clear();
    s.Str = QStringLiteral("Saldo 1,234");
    EXPECT_EQ(s.GetNumber(), "1,234");
    ASSERT_EQ(reports.noticeTexts.size(), 1);
    EXPECT_EQ(reports.noticeTexts[0].toStdString(),
              "The number \"1,234\" in \"Saldo 1,234\" can mean 1,234 or 1234; it was read as "
              "1,234, as the region writes numbers.");
    // The same text under the C region: the reading that was used is named first, so the two
    // meanings change places compared with de_DE.
    VBRegional::SetCurrent(QLocale::c());
    reports.Clear();
    EXPECT_EQ(s.GetNumber(), "1,234");
    ASSERT_EQ(reports.noticeTexts.size(), 1);
    EXPECT_EQ(reports.noticeTexts[0].toStdString(),
              "The number \"1,234\" in \"Saldo 1,234\" can mean 1234 or 1.234; it was read as "
              "1234, as the region writes numbers.");
    // A figure after a blank names both of its readings too.
    for (const auto &[locale, told] :
         {std::pair{"de_DE", "can mean 1 or 1234,5; it was read as 1,"},
          std::pair{"fr_FR", "can mean 1234,5 or 1; it was read as 1234,5,"}}) {
        // In de_DE a blank does not group thousands, so the figure ends at 1. In fr_FR it does,
        // and the same text gives 1234,5.
        VBRegional::SetCurrent(QLocale(QString::fromLatin1(locale)));
        reports.Clear();
        s.Str = QStringLiteral("Satz 1 234,50 pro h");
        s.GetNumber();
        ASSERT_EQ(reports.noticeTexts.size(), 1);
        EXPECT_EQ(reports.noticeTexts[0].toStdString(),
                  QStringLiteral("The number \"1 234,50\" in \"Satz 1 234,50 pro h\" %1 as the "
                                 "region writes numbers.")
                      .arg(QString::fromLatin1(told))
                      .toStdString());
    }
    VBRegional::SetCurrent(QLocale::c());
    reports.Clear();
    s.Str = QStringLiteral("rate 12'34 for 2 h");
    EXPECT_EQ(s.GetNumber(), "");
    ASSERT_EQ(reports.noticeTexts.size(), 1);
    EXPECT_EQ(reports.noticeTexts[0].toStdString(),
              "The number \"12'34\" in \"rate 12'34 for 2 h\" was not read: an apostrophe "
              "parts thousands, as in 1'234.50.");
}

// Every region Qt knows that writes Latin digits: the figures it writes, grouped or not, with its
// currency sign or without, read back as the same amount there, alone, between words and as a
// rate; where one could be read two ways, the notice names the amount that was read.
TEST_F(CVBStringTest, EveryRegionsOwnFiguresReadBackThere)
{
    // Chosen to cover an amount below one, plain decimals, one and two thousands groups, and a
    // negative number.
    const double values[] = {0.5, 87.5, 1234.5, 1000000, -6380, 1234567.25};
    QSet<QString> walked;
    QStringList faults;
    int regions = 0;
    for (const QLocale &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        // Regions that write other digits than 0 to 9 are left out; only figures in Latin digits
        // are walked.
        if (locale.zeroDigit() != u"0")
            continue;
        QLocale ungrouped = locale;
        ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
        QList<std::pair<double, QString>> figures;
        for (const double v : values) {
            for (const QString &figure : {locale.toString(v, 'f', 2),
                                          locale.toString(v, 'f', QLocale::FloatingPointShortest),
                                          ungrouped.toString(v, 'f', 2),
                                          locale.toCurrencyString(v, locale.currencySymbol(), 2)})
                figures.append({v, figure});
            // The region's own currency digits, where they show the whole amount.
            if (v == std::trunc(v))
                figures.append({v, locale.toCurrencyString(v)});
        }
        // Regions that write alike are walked once.
        QString key = locale.decimalPoint() + locale.groupSeparator() + locale.currencySymbol();
        for (const auto &[v, figure] : figures)
            key += u'|' + figure;
        if (walked.contains(key))
            continue;
        walked.insert(key);
        ++regions;
        VBRegional::SetCurrent(locale);
        for (const auto &[v, figure] : figures) {
            // Currency counts ten-thousandths: 87.5 becomes 875000. Rounding guards against a
            // product that lands just below the whole number.
            const VBCurrency amount = VBCurrency::FromUnits(std::llround(v * 10000));
            const struct
            {
                QString text;
                bool isRate;
            } uses[] = {{figure, false},
                        {"paid " + figure + " now", false},
                        {"rate " + figure + "/h", true}};
            for (const auto &use : uses) {
                reports.Clear();
                s.Str = use.text;
                const VBVariant read =
                    use.isRate ? s.GetWagePerHourCurrency(QStringLiteral("h")) : s.GetCurrency();
                // A rate drops the sign, so -6380 before "/h" is expected as 6380.
                const VBCurrency expected = use.isRate && v < 0 ? -amount : amount;
                const QString told = reports.noticeTexts.join(u'|');
                // No notice is fine, but one that was given must name the amount that was read.
                // For a rate it may name it with or without the sign, so both are accepted.
                const bool isToldRight =
                    reports.noticeTexts.isEmpty() ||
                    told.contains("it was read as " + VBFormat::NumberText(use.isRate ? -v : v)) ||
                    told.contains("it was read as " + VBFormat::NumberText(v));
                // Faults are collected, not asserted, so one run shows which regions fail and how.
                if (read.VarType() != vbCurrency || read.ToCurrency() != expected || !isToldRight ||
                    !reports.errors.isEmpty())
                    faults << QStringLiteral("%1 \"%2\": %3 %4")
                                  .arg(locale.name(), use.text, read.ToString(), told);
            }
        }
    }
    // Guards against passing with nothing checked, for example if the filters above skipped nearly
    // every region.
    EXPECT_GT(regions, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, first:\n"
                                  << faults.mid(0, 30).join(u'\n').toStdString();
}

// Words that cannot be numbers are passed over before the number rule reads them; on random
// words of the characters numbers are written with, a word is its own number exactly when the
// rule reads it as one.
TEST_F(CVBStringTest, AWordIsItsOwnNumberExactlyWhenTheNumberRuleReadsIt)
{
    // A fixed seed gives the same words in each run, and it is part of the trace so that a failure
    // can be repeated.
    const quint32 seed = 20261219;
    QRandomGenerator random(seed);
    for (const QLocale &locale :
         {QLocale::c(), QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("de_DE")),
          QLocale(QStringLiteral("fr_FR")), QLocale(QStringLiteral("de_CH"))}) {
        VBRegional::SetCurrent(locale);
        // The digits stand in four times over, so most words look like numbers and the odd
        // characters fall between digits. The region's own separators and symbol are added for
        // each region.
        const QString alphabet = QStringLiteral("0123456789012345678901234567890123456789"
                                                ".,'\u2019\u02bc\u00a0\u202f\u2212-+()eE$x") +
                                 locale.groupSeparator() + locale.decimalPoint() +
                                 locale.currencySymbol();
        for (int i = 0; i < 2000; ++i) {
            QString word;
            // bounded(9) gives 0 to 8, so a word has 1 to 9 characters and is never empty.
            const int length = 1 + int(random.bounded(9));
            for (int k = 0; k < length; ++k)
                word += alphabet[random.bounded(int(alphabet.size()))];
            SCOPED_TRACE(locale.name().toStdString() + " " + word.toStdString() + ", seed " +
                         std::to_string(seed));
            s.Str = word;
            // Checks both directions. A word the rule accepts must come back whole, and one it
            // refuses must come back as a part or as nothing: "5x" gives "5", which is not the
            // word.
            ASSERT_EQ(s.GetNumber() == word, VBFormat::IsNumeric(word));
        }
    }
}

TEST_F(CVBStringTest, VariantFromStringReadsPlainFormsThenRegionalOnes)
{
    const VBVariant refused; // Empty, with one assertion
    // Halves round to the even neighbour, so 12.5 becomes 12 and 13.5 becomes 14. 40000 is too
    // large for the 16-bit Integer but fits a Long, and 1e39 is beyond a Single. 30 February is
    // refused and not moved into March. An empty text gives Empty without an assertion, whatever
    // the type asked for.
    const struct
    {
        int type;
        QString text;
        VBVariant expected;
        bool asserted;
    } cases[] = {
        {vbInteger, "12.5", qint16(12), false},
        {vbInteger, "13.5", qint16(14), false},
        {vbInteger, "1,234", qint16(1234), false},
        {vbInteger, "40000", refused, true},
        {vbLong, "40000", qint32(40000), false},
        {vbBoolean, "true", true, false},
        {vbBoolean, " FALSE ", false, false},
        {vbBoolean, "0", false, false},
        {vbBoolean, "-1", true, false},
        {vbBoolean, "maybe", refused, true},
        {vbSingle, "1.5", 1.5f, false},
        {vbSingle, "1e39", refused, true},
        {vbDouble, "2.5e-3", 0.0025, false},
        {vbDouble, "abc", refused, true},
        {vbCurrency, "12.3456", VBCurrency::FromUnits(123456), false},
        {vbCurrency, "$1,000.50", VBCurrency::FromUnits(10005000), false},
        {vbCurrency, "1e20", refused, true},
        {vbDate, "2024-03-05", VBDate::FromParts(2024, 3, 5), false},
        {vbDate, "2024-03-05 14:30:00", VBDate::FromParts(2024, 3, 5, 14, 30), false},
        {vbDate, "3/5/2024", VBDate::FromParts(2024, 3, 5), false},
        {vbDate, "2024-02-30", refused, true},
        {vbDate, "not a date", refused, true},
        {vbString, " text ", " text ", false},
        {vbVariant, "x", refused, true},
        {vbObject, "x", refused, true},
        {vbEmpty, "x", refused, true},
        {vbVariant, "", VBVariant(), false},
        {vbInteger, "", VBVariant(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QString::number(c.type) + " " + c.text).toStdString());
        // Only the assertions are cleared for each row. Errors add up over the whole table and are
        // checked once after it: refused text is an assertion, not an error.
        reports.asserts.clear();
        s.Str = c.text;
        const VBVariant v = s.VariantFromString(c.type);
        EXPECT_EQ(v.VarType(), c.expected.VarType());
        EXPECT_TRUE(v == c.expected) << v.ToString().toStdString();
        EXPECT_EQ(reports.asserts, c.asserted ? QStringList{"VariantFromString"} : QStringList{});
    }
    EXPECT_TRUE(reports.errors.isEmpty());
}

TEST_F(CVBStringTest, VariantFromStringPrefersThePlainFormInEveryRegion)
{
    VBRegional::SetCurrent(QLocale(QLocale::German, QLocale::Germany));
    // In Germany the point groups thousands, yet "12.5" is still 12.5 because the plain form is
    // tried first. "12,5" and "1.000,50" are not plain forms and are read by the region's rules,
    // the latter as 1000.50 or 10005000 units.
    const struct
    {
        int type;
        QString text;
        VBVariant expected;
    } cases[] = {
        {vbDouble, "12.5", 12.5},
        {vbDouble, "12,5", 12.5},
        {vbCurrency, "1.000,50", VBCurrency::FromUnits(10005000)},
        {vbCurrency, "0.25", VBCurrency::FromUnits(2500)},
        {vbDate, "05.03.2024", VBDate::FromParts(2024, 3, 5)},
        {vbDate, "2024-03-05 08:00:00", VBDate::FromParts(2024, 3, 5, 8)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        s.Str = c.text;
        const VBVariant v = s.VariantFromString(c.type);
        EXPECT_EQ(v.VarType(), c.expected.VarType());
        EXPECT_TRUE(v == c.expected) << v.ToString().toStdString();
    }
    EXPECT_TRUE(reports.asserts.isEmpty());
}

TEST_F(CVBStringTest, RandomNumbersHaveTheirLengthAndDoNotRepeatWithinATick)
{
    // Both bounds can be drawn, so equal bounds leave a single result. A length of 0 gives "0" and
    // not an empty text.
    EXPECT_EQ(s.getRandomNumberBounded(1, 1), "1");
    EXPECT_EQ(s.getRandomNumberOfLen(0), "0");
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString three = s.getRandomNumberOfLen(3);
        const int n = three.toInt();
        // Three digits means 100 to 999: the number is never filled up with leading zeros.
        EXPECT_TRUE(n >= 100 && n <= 999) << three.toStdString();
        seen.insert(s.getRandomNumberOfLen(9));
    }
    // The 200 draws follow each other so fast that numbers derived from a clock tick would repeat.
    // Ten or more may coincide before this fails, which leaves ample room for chance among
    // nine-digit numbers.
    EXPECT_GT(seen.size(), 190);
    for (int len : {1, 9, 15, 18}) {
        const QString n = s.getRandomNumberOfLen(len);
        // Checked as text, because 18 digits exceed both an int and what a double can hold
        // exactly.
        EXPECT_EQ(n.size(), len) << n.toStdString();
        EXPECT_NE(n[0], u'0');
        EXPECT_TRUE(n.contains(QRegularExpression(QStringLiteral("^\\d+$"))));
    }
    EXPECT_TRUE(reports.errors.isEmpty());
}
