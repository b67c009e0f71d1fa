/*
 * Checks a token index over a list of property bags against the slower filter of the property
 * model, which serves as the reference. The fixture builds the bags, Filtered runs the filter, and
 * the two Texts overloads bring both kinds of result to the same 1-based text form for comparison.
 * Since agreement alone would miss an error common to both, some answers are also worked out by
 * hand. Further tests cover repeated values, differing delimiters and splitting a value without
 * its bag.
 */
#include "CVBPropInfos.h"
#include "CVBPropsTokenIndex.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The index must answer exactly what the property model's filters answer, bag by bag.
class TokenIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These become positions 1 to 15, and the bag without the property is 16; the hand-worked
        // answers below rely on this order, so new values belong at the end. They include empty
        // and blank texts, empty entries, a trailing delimiter, doubled spaces, a very long word
        // and non-ASCII letters.
        for (const char *value :
             {"John Smith; Mary Major", "smith john", "Jo", "", "  ", "a;;b", "JOHN SMITHSON",
              "Jürgen Groß; Ann-Marie O'Neil", "ann@example.com", "x; John Smith",
              "averyveryveryveryveryveryveryveryveryveryveryverylongword Smith", "John  Smith",
              "straße", "Tom;", "John"}) {
            auto bag = std::make_shared<CVBProps>();
            bag->VBPropInfosInit("Item", registry);
            bag->VBPropAdd("Names", VBVariant(QString::fromUtf8(value)));
            bags->Add(VBVariant(bag));
        }
        // A bag of another type without the property holds no token.
        auto other = std::make_shared<CVBProps>();
        other->VBPropInfosInit("Other", registry);
        other->VBPropAdd("Else", VBVariant("John"));
        bags->Add(VBVariant(other));
        // Set once on the column, which the "Item" bags share through the registry, so it applies
        // to the bags already filled above.
        CVBPropInfos::RegistryFind(registry, "Item")->VBPropInfo("Names")->Delimiter = ";";
    }
    void TearDown() override { CVBPropInfos::RegistryClear(registry); }

    // Gives the reference answer as 1-based positions. The filter fills positions, which starts as
    // a null reference; the collected bags in found are not used. Without among, the fixture's
    // whole list is searched.
    QStringList Filtered(const QString &sought, qint32 op, bool isCaseSensitive,
                         const VBCollectionRef &among = nullptr)
    {
        auto found = std::make_shared<VBCollection>();
        VBCollectionRef positions;
        CVBPropInfos filter;
        EXPECT_TRUE(filter.FilterCollOfVBProps(
            among ? among : bags, found, Of({VBVariant("Names")}), Of({VBVariant(sought)}), false,
            positions, isCaseSensitive, true, op, std::make_shared<CVBString>()));
        return Texts(positions);
    }
    // The filter already counts from 1, so its positions are printed unchanged.
    static QStringList Texts(const VBCollectionRef &positions)
    {
        QStringList out;
        for (const VBVariant &p : *positions)
            out << QString::number(p.ToLong());
        return out;
    }
    // The index counts from 0, so 1 is added to match the filter: index position 0 prints as "1".
    static QStringList Texts(const std::vector<qint32> &positions)
    {
        QStringList out;
        for (qint32 p : positions)
            out << QString::number(p + 1);
        return out;
    }

    VBCollectionRef registry = std::make_shared<VBCollection>();
    VBCollectionRef bags = std::make_shared<VBCollection>();
};

} // namespace

TEST_F(TokenIndexTest, FindsWhatTheTokenAndWordFiltersFind)
{
    // Picked for the edges of matching: empty and blank texts, parts of words, words in another
    // order, doubled spaces, repeated words, and letters such as ß and ſ, where ignoring case is
    // more than comparing upper and lower forms.
    const char *const soughtTexts[] = {"John Smith",
                                       "john smith",
                                       "Smith John",
                                       "Jo",
                                       "Smith",
                                       "o",
                                       "",
                                       "  ",
                                       "b",
                                       "Mary",
                                       "JÜRGEN",
                                       "groß",
                                       "GROSS",
                                       "Marie O'Neil",
                                       "ann@example.com",
                                       "example",
                                       "veryverylongword",
                                       "Tom",
                                       "John Smith Jr",
                                       "smithson",
                                       "Straße",
                                       "john  smith",
                                       "Jürgen Groß",
                                       "mith",
                                       "ohn ohn",
                                       "ſmith",
                                       "John ſMITH"};
    for (bool isCaseSensitive : {false, true}) {
        const CVBPropsTokenIndex index(bags, "Names", isCaseSensitive);
        // All texts sought at once, as folded by the index and (answered one by one) otherwise.
        CVBPropsTokenIndex::Sought together(isCaseSensitive);
        // Built for the opposite case setting to that of the index, so its prepared texts do not
        // fit and the answers must still come out right.
        CVBPropsTokenIndex::Sought otherCase(!isCaseSensitive);
        for (const char *sought : soughtTexts) {
            together.Add(QString::fromUtf8(sought));
            otherCase.Add(QString::fromUtf8(sought));
        }
        // Seeking some texts first, then all, in two indexes sharing tokens.
        CVBPropsTokenIndex::Sought grown(isCaseSensitive);
        for (const char *sought : {"Smith", "Mary"})
            grown.Add(QString::fromUtf8(sought));
        // The result is dropped on purpose. This first search makes grown hold state from two
        // texts before the rest are added, so the later search has to cope with a set that was
        // extended after use.
        index.FindTokenOrWordsAll(grown);
        for (const char *sought : soughtTexts)
            grown.Add(QString::fromUtf8(sought));
        // Holds the bags from position 8 on, and positions count from the start of this shorter
        // list: bag 10 becomes 3. Searching it with the same together set as the full index checks
        // that nothing learnt from one index spoils the answers of the other.
        auto tail = std::make_shared<VBCollection>();
        for (qint32 i = 8; i <= bags->Count(); ++i)
            tail->Add(bags->At(i));
        const CVBPropsTokenIndex tailIndex(tail, "Names", isCaseSensitive);
        // The bags with a value, the values read beforehand.
        std::vector<std::pair<CVBPropsRef, QString>> valued;
        auto valuedBags = std::make_shared<VBCollection>();
        for (const VBVariant &entry : *bags) {
            const CVBPropsRef bag = entry.ToObjectAs<CVBProps>();
            // Asks for the property before reading it. Bag 4 (empty text) and bag 16 (no such
            // property) drop out, while the blank text of bag 5 stays.
            if (bag->HasVBProp("Names") &&
                !bag->VBPropValue(VBVariant("Names")).ToString().isEmpty()) {
                valued.emplace_back(bag, bag->VBPropValue(VBVariant("Names")).ToString());
                valuedBags->Add(entry);
            }
        }
        // Built from values read beforehand. Its positions refer to the shortened list, where bag
        // 5 is number 4, so it is compared with a filter run over valuedBags.
        const CVBPropsTokenIndex valuedIndex(valued, "Names", isCaseSensitive);
        const std::vector<std::vector<qint32>> all = index.FindTokenOrWordsAll(together);
        const std::vector<std::vector<qint32>> inTail = tailIndex.FindTokenOrWordsAll(together);
        const std::vector<std::vector<qint32>> allGrown = index.FindTokenOrWordsAll(grown);
        const std::vector<std::vector<qint32>> allOtherCase = index.FindTokenOrWordsAll(otherCase);
        for (const char *sought : soughtTexts) {
            const QString s = QString::fromUtf8(sought);
            SCOPED_TRACE(s.toStdString() + (isCaseSensitive ? " (case)" : ""));
            const QString expected =
                Filtered(s, CVBPropInfos::MatchTokenOrWords, isCaseSensitive).join(',');
            EXPECT_EQ(Texts(index.FindTokenOrWords(s)).join(','), expected);
            // Adding a text again must return the number it already has. The result lists were
            // computed before this loop, so a new number would point past their end.
            EXPECT_EQ(Texts(all[size_t(together.Add(s))]).join(','), expected);
            EXPECT_EQ(Texts(allGrown[size_t(grown.Add(s))]).join(','), expected);
            EXPECT_EQ(Texts(valuedIndex.FindTokenOrWords(s)).join(','),
                      Filtered(s, CVBPropInfos::MatchTokenOrWords, isCaseSensitive, valuedBags)
                          .join(','));
            EXPECT_EQ(
                Texts(inTail[size_t(together.Add(s))]).join(','),
                Filtered(s, CVBPropInfos::MatchTokenOrWords, isCaseSensitive, tail).join(','));
            EXPECT_EQ(Texts(allOtherCase[size_t(otherCase.Add(s))]).join(','), expected);
            // Matches whole entries only, without the fallback to single words, so it needs a
            // reference answer of its own.
            EXPECT_EQ(Texts(index.FindToken(s)).join(','),
                      Filtered(s, CVBPropInfos::MatchToken, isCaseSensitive).join(','));
        }
    }
}

TEST_F(TokenIndexTest, CollectsTheBagsInListOrder)
{
    const CVBPropsTokenIndex index(bags, "Names", false);
    // "john smith" is held by the bags at 1, 2, 7, 10 and 12, hence the five expected below.
    const VBCollectionRef found = index.Collect(index.FindTokenOrWords("john smith"));
    ASSERT_EQ(found->Count(), 5);
    EXPECT_EQ(found->At(1), bags->At(1));
    // Joins two ascending lists into one; 4 is in both and appears once.
    EXPECT_EQ(CVBPropsTokenIndex::Union({1, 4}, {2, 4, 9}), (std::vector<qint32>{1, 2, 4, 9}));
}

// A few answers worked out by hand from the bags above (positions from 1): a text is held when
// an entry equals it, or when each of its words lies inside a word of one entry. The filters are
// checked too, since the other tests take them as the reference.
TEST_F(TokenIndexTest, AnswersWorkedOutByHand)
{
    struct Case
    {
        const char *sought;
        bool isCaseSensitive;
        const char *positions;
    };
    // For "John Smith" without case: 1 and 10 have it as an entry, 2 has the words in reverse, in
    // 7 "Smith" lies inside "SMITHSON", and 12 differs by a space. With case, 2 and 7 drop out.
    // Bag 11 has "Smith" but no "John", so it turns up for "mith" only.
    const Case cases[] = {
        {"John Smith", false, "1,2,7,10,12"},
        {"John Smith", true, "1,10,12"},
        {"mith", false, "1,2,7,10,11,12"},
        {"Mary", false, "1"},
        {"example", false, "9"},
        {"Tom", false, "14"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.sought) + (c.isCaseSensitive ? " (case)" : ""));
        const CVBPropsTokenIndex index(bags, "Names", c.isCaseSensitive);
        EXPECT_EQ(Texts(index.FindTokenOrWords(QString::fromUtf8(c.sought))).join(','),
                  QString::fromUtf8(c.positions));
        EXPECT_EQ(Filtered(QString::fromUtf8(c.sought), CVBPropInfos::MatchTokenOrWords,
                           c.isCaseSensitive)
                      .join(','),
                  QString::fromUtf8(c.positions));
    }
}

// Bags repeat their values (a folder's items share a category), and bags of two column sets
// split the same text at different delimiters: each bag's tokens follow its own column.
TEST_F(TokenIndexTest, RepeatedValuesSplitAtTheirOwnColumnsDelimiter)
{
    auto list = std::make_shared<VBCollection>();
    // Same bags in the same order as list, so a position means the same bag to the index and to
    // the filter.
    std::vector<std::pair<CVBPropsRef, QString>> valued;
    for (const auto &[type, value] : {std::pair{"Item", "Ann; Bob"},
                                      {"Item", "Ann; Bob"},
                                      {"Comma", "Ann; Bob"},
                                      {"Comma", "Ann; Bob, Cy"},
                                      {"Item", "Ann; Bob"},
                                      {"Item", "Cy; Ann; Cy"}}) {
        auto bag = std::make_shared<CVBProps>();
        bag->VBPropInfosInit(type, registry);
        bag->VBPropAdd("Names", VBVariant(value));
        list->Add(VBVariant(bag));
        valued.emplace_back(bag, value);
    }
    // Must follow the loop, since the "Comma" column set is registered by the first bag of that
    // type. "Ann; Bob, Cy" then splits into "Ann; Bob" and "Cy", while the "Item" bags split "Ann;
    // Bob" into two entries.
    CVBPropInfos::RegistryFind(registry, "Comma")->VBPropInfo("Names")->Delimiter = ",";
    for (bool isCaseSensitive : {false, true}) {
        const CVBPropsTokenIndex index(valued, "Names", isCaseSensitive);
        // "Ann; Bob" is a single entry in the "Comma" bags only, so an index that reused the split
        // of an equal value from another column set would differ from the filter here.
        for (const char *sought : {"Ann", "bob", "Ann; Bob", "Cy", "Bob, Cy"}) {
            SCOPED_TRACE(std::string(sought) + (isCaseSensitive ? " (case)" : ""));
            EXPECT_EQ(Texts(index.FindToken(sought)).join(','),
                      Filtered(sought, CVBPropInfos::MatchToken, isCaseSensitive, list).join(','));
        }
    }
    // Worked out by hand: "Ann" is an entry of the ";" bags only.
    EXPECT_EQ(Texts(CVBPropsTokenIndex(valued, "Names", true).FindToken("Ann")).join(','),
              "1,2,5,6");
}

// A value read once and split as it is gives the tokens the bag gives, for bags of either kind
// and both comparisons; a bag without the property gives neither.
TEST_F(TokenIndexTest, AValueSplitApartGivesTheBagsTokens)
{
    const CVBString text;
    for (const bool isCaseSensitive : {false, true}) {
        qint32 position = 0;
        for (const VBVariant &entry : *bags) {
            // The position serves only to name the failing bag in the output.
            SCOPED_TRACE(QString::number(++position).toStdString() +
                         (isCaseSensitive ? " (case)" : ""));
            const CVBProps &bag = *CVBProps::BagOf(entry);
            const auto tokens = CVBPropsTokenIndex::TokensOf(bag, "Names", isCaseSensitive, text);
            const auto value = CVBPropsTokenIndex::DelimitedValueOf(bag, "Names");
            // Both are absent for a bag without the property. The assertion ends the test on a
            // mismatch, so tokens is not dereferenced below while empty.
            ASSERT_EQ(value.has_value(), tokens.has_value());
            if (value)
                EXPECT_EQ(CVBPropsTokenIndex::TokensOfValue(value->first, value->second,
                                                            isCaseSensitive, text),
                          *tokens);
        }
    }
}
