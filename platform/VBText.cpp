#include "VBText.h"

#include <algorithm>

namespace VBText {

namespace {

constexpr quint64 kHashStart = 0xCBF29CE484222325ULL;
constexpr quint64 kHashFactor = 0x100000001B3ULL;

char32_t FoldChar(char32_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

size_t Finish(quint64 h)
{
    return size_t(h ^ (h >> 29));
}

// Folding works character by character, except that a text with surrogates may come out of
// FoldCase with some of them replaced; such texts take the slow way.
bool HasSurrogates(const QString &s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

QString FoldCase(const QString &s)
{
    // Plain ASCII folds to its lower case; most texts are plain and skip the general way.
    bool hasUpper = false;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return s.toCaseFolded();
        hasUpper = hasUpper || (u >= u'A' && u <= u'Z');
    }
    if (!hasUpper)
        return s;
    QString folded = s;
    for (QChar &c : folded) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

bool EqualsNoCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

size_t HashNoCase(QStringView s, size_t seed)
{
    // Folds each unit the way the case-insensitive comparison does: a low surrogate after a
    // high one stands for the folded character of the pair, every other unit for its own fold.
    quint64 h = quint64(seed) ^ kHashStart;
    char32_t last = 0;
    for (const QChar c : s) {
        const char16_t unit = c.unicode();
        char32_t code = unit;
        if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
            code = QChar::surrogateToUcs4(char16_t(last), unit);
        last = unit;
        h = (h ^ FoldChar(code)) * kHashFactor;
    }
    return Finish(h);
}

bool EqualsFolded(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    if (HasSurrogates(a) || HasSurrogates(b))
        return FoldCase(a) == FoldCase(b);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y && FoldChar(x) != FoldChar(y))
            return false;
    }
    return true;
}

size_t HashFolded(const QString &s, size_t seed)
{
    // The hash of the folded text's units, folded here on the way where that is the same.
    quint64 h = quint64(seed) ^ kHashStart;
    if (HasSurrogates(s)) {
        for (const QChar c : FoldCase(s))
            h = (h ^ c.unicode()) * kHashFactor;
    } else {
        for (const QChar c : s)
            h = (h ^ FoldChar(c.unicode())) * kHashFactor;
    }
    return Finish(h);
}

int FindNoCase(const QString &text, const QString &sought, int start)
{
    if (start < 1)
        start = 1;
    return text.indexOf(sought, start - 1, Qt::CaseInsensitive) + 1;
}

std::optional<char32_t> Utf8Char(const char *p, const char *end, int *size)
{
    const auto lead = static_cast<unsigned char>(*p);
    int more = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        code = lead & 0x07;
    } else {
        return std::nullopt;
    }
    for (int i = 1; i <= more; ++i) {
        if (p + i >= end || (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (static_cast<unsigned char>(p[i]) & 0x3F);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    *size = 1 + more;
    return code;
}

} // namespace VBText
