#include "Printers.h"
#include "VBText.h"

#include <gtest/gtest.h>
#include <random>

namespace {

QString Of(char32_t code)
{
    if (code < 0x10000)
        return QString(QChar(char16_t(code)));
    const QChar pair[] = {QChar(QChar::highSurrogate(code)), QChar(QChar::lowSurrogate(code))};
    return QString(pair, 2);
}

std::string Units(const QString &s)
{
    std::string out;
    for (const QChar c : s)
        out += QString::number(c.unicode(), 16).toStdString() + " ";
    return out;
}

// A text folds character by character, plain ones and others alike, wherever they stand.
TEST(VBTextTest, FoldingATextFoldsEachOfItsCharacters)
{
    const struct
    {
        const char16_t *text;
        const char16_t *folded;
    } rows[] = {
        {u"", u""},
        {u"plain 42", u"plain 42"},
        {u"Hello, WORLD @[`{", u"hello, world @[`{"},
        {u"\u00C4rger AB", u"\u00E4rger ab"},
        {u"AB \u00C4", u"ab \u00E4"},
        {u"\u03A3IGMA", u"\u03C3igma"},
    };
    for (const auto &r : rows) {
        const QString text = QString::fromUtf16(r.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(VBText::FoldCase(text), QString::fromUtf16(r.folded));
    }
}

// The folding of each character, as FoldCase gives it, keeps the character's plane: a folded
// text is as long as the text, which the comparison of folded texts counts on.
TEST(VBTextTest, FoldingKeepsEachCharacterInItsPlane)
{
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        const QString folded = VBText::FoldCase(Of(code));
        ASSERT_EQ(folded.size(), code < 0x10000 ? 1 : 2) << quint32(code);
        ASSERT_EQ(folded, Of(QChar::toCaseFolded(code))) << quint32(code);
        // No character folds into a blank or another plain mark: those delimit tokens alike in
        // a text and in its folded form.
        const char32_t fold = QChar::toCaseFolded(code);
        if (fold < 0x80 && !QChar::isLetter(fold))
            ASSERT_EQ(fold, code) << quint32(code);
    }
}

// Texts equal without regard to case hash alike, and the comparison of folded texts agrees
// with FoldCase, for every character and each of its case partners, in and beyond the basic
// plane, alone and inside longer texts.
TEST(VBTextTest, EqualTextsHashAlikeAndFoldedComparisonAgrees)
{
    int pairs = 0;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        const QString text = Of(code);
        for (const char32_t partner : {QChar::toLower(code), QChar::toUpper(code),
                                       QChar::toTitleCase(code), QChar::toCaseFolded(code)}) {
            if (partner == code)
                continue;
            const QString other = Of(partner);
            const QString a = "a" + text + "Z";
            const QString b = "A" + other + "z";
            ASSERT_EQ(VBText::EqualsFolded(a, b), VBText::FoldCase(a) == VBText::FoldCase(b))
                << quint32(code);
            if (VBText::EqualsNoCase(text, other)) {
                ++pairs;
                ASSERT_EQ(VBText::HashNoCase(text), VBText::HashNoCase(other)) << quint32(code);
                ASSERT_EQ(VBText::HashNoCase(a), VBText::HashNoCase(b)) << quint32(code);
            }
            if (VBText::EqualsFolded(text, other)) {
                ASSERT_EQ(VBText::HashFolded(text), VBText::HashFolded(other)) << quint32(code);
                ASSERT_EQ(VBText::HashFolded(a), VBText::HashFolded(b)) << quint32(code);
            }
        }
    }
    EXPECT_GT(pairs, 1000);

    // Both rules, which part only on texts with lone surrogates that FoldCase replaces.
    struct Case
    {
        QString a, b;
        bool isEqualNoCase, isEqualFolded;
    };
    const QString lowSurrogate(QChar(0xDC28));
    const Case cases[] = {
        {"Work", "wORK", true, true},
        {"Work", "Works", false, false},
        {QString::fromUtf16(u"\u212A"), "k", true, true}, // Kelvin sign
        {QString::fromUtf16(u"\u03A3\u03C2"), QString::fromUtf16(u"\u03C3\u03C3"), true, true},
        {QString::fromUtf16(u"\U00010400"), QString::fromUtf16(u"\U00010428"), true, true},
        {QString::fromUtf16(u"Stra\u00DFe"), "STRASSE", false, false},
        {QString(QChar(0xD801)), QString(QChar(0xD801)), true, true},
        {QString(QChar(0xD801)) + "a", QString(QChar(0xD801)) + "A", true, true},
        {"a" + lowSurrogate, "A" + lowSurrogate, true, false},
        {"A" + lowSurrogate, QString::fromUtf16(u"a\uFFFD"), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.a, c.b));
        EXPECT_EQ(VBText::EqualsNoCase(c.a, c.b), c.isEqualNoCase) << Units(c.a);
        EXPECT_EQ(VBText::EqualsFolded(c.a, c.b), c.isEqualFolded) << Units(c.a);
        EXPECT_EQ(VBText::EqualsFolded(c.a, c.b), VBText::FoldCase(c.a) == VBText::FoldCase(c.b));
        if (c.isEqualNoCase)
            EXPECT_EQ(VBText::HashNoCase(c.a), VBText::HashNoCase(c.b)) << Units(c.a);
        if (c.isEqualFolded)
            EXPECT_EQ(VBText::HashFolded(c.a), VBText::HashFolded(c.b)) << Units(c.a);
    }

    // Texts of mixed letters, surrogates and pairs agree with FoldCase as wholes.
    const char16_t units[] = {u'a',   u'A',   u'\u00DF', u'\u1E9E', u'\u03C2', u'\u03A3',
                              0xD801, 0xDC00, 0xDC28,    u'K',      u'\u212A', 0xFFFD};
    std::mt19937 random(7);
    for (int n = 0; n < 20000; ++n) {
        QString a, b;
        for (int i = int(random() % 5); i > 0; --i) {
            a += QChar(units[random() % std::size(units)]);
            b += QChar(units[random() % std::size(units)]);
        }
        ASSERT_EQ(VBText::EqualsFolded(a, b), VBText::FoldCase(a) == VBText::FoldCase(b))
            << Units(a) << "/ " << Units(b);
        if (VBText::EqualsNoCase(a, b))
            ASSERT_EQ(VBText::HashNoCase(a), VBText::HashNoCase(b)) << Units(a) << "/ " << Units(b);
        if (VBText::EqualsFolded(a, b))
            ASSERT_EQ(VBText::HashFolded(a), VBText::HashFolded(b)) << Units(a) << "/ " << Units(b);
    }
    EXPECT_NE(VBText::HashNoCase(u"ab"), VBText::HashNoCase(u"ba"));
}

} // namespace
