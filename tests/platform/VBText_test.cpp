#include "VBText.h"

#include <gtest/gtest.h>

namespace {

QString Of(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

// Texts equal without regard to case must hash alike, for every character and each of its
// case partners, in and beyond the basic plane, alone and inside longer texts.
TEST(VBTextTest, TextsEqualWithoutCaseHashAlike)
{
    int pairs = 0;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        const QString text = Of(code);
        for (const char32_t partner : {QChar::toLower(code), QChar::toUpper(code),
                                       QChar::toTitleCase(code), QChar::toCaseFolded(code)}) {
            if (partner == code)
                continue;
            const QString other = Of(partner);
            if (!VBText::EqualsNoCase(text, other))
                continue;
            ++pairs;
            ASSERT_EQ(VBText::HashNoCase(text), VBText::HashNoCase(other)) << quint32(code);
            ASSERT_EQ(VBText::HashNoCase("a" + text + "Z"), VBText::HashNoCase("A" + other + "z"))
                << quint32(code);
        }
    }
    EXPECT_GT(pairs, 1000);

    struct Case
    {
        QString a, b;
    };
    const Case cases[] = {
        {"Work", "wORK"},
        {QString::fromUtf16(u"\u212A"), "k"},                                       // Kelvin sign
        {QString::fromUtf16(u"\u03A3\u03C2"), QString::fromUtf16(u"\u03C3\u03C3")}, // final sigma
        {QString::fromUtf16(u"\U00010400"),
         QString::fromUtf16(u"\U00010428")},                            // beyond the basic plane
        {QString::fromUtf16(u"\xD801"), QString::fromUtf16(u"\xD801")}, // a lone surrogate
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(VBText::EqualsNoCase(c.a, c.b)) << c.a.toStdString();
        EXPECT_EQ(VBText::HashNoCase(c.a), VBText::HashNoCase(c.b)) << c.a.toStdString();
    }
    // Different texts and lengths spread.
    EXPECT_NE(VBText::HashNoCase(u"Work"), VBText::HashNoCase(u"Works"));
    EXPECT_NE(VBText::HashNoCase(u"ab"), VBText::HashNoCase(u"ba"));
    EXPECT_NE(VBText::HashNoCase(u""), VBText::HashNoCase(u" "));
}

} // namespace
