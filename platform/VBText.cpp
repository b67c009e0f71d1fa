#include "VBText.h"

namespace VBText {

QString FoldCase(const QString &s)
{
    return s.toCaseFolded();
}

bool EqualsNoCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

size_t HashNoCase(QStringView s, size_t seed)
{
    // Folds each unit the way the case-insensitive comparison does: a low surrogate after a
    // high one stands for the folded character of the pair, every other unit for its own fold.
    size_t h = seed ^ (size_t(s.size()) * 0x9E3779B97F4A7C15ULL);
    char32_t last = 0;
    for (const QChar c : s) {
        const char16_t unit = c.unicode();
        char32_t code = unit;
        if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
            code = QChar::surrogateToUcs4(char16_t(last), unit);
        last = unit;
        const char32_t folded = code < 0x80 ? (code >= u'A' && code <= u'Z' ? code + 32 : code)
                                            : QChar::toCaseFolded(code);
        h = (h ^ folded) * 0x100000001B3ULL;
    }
    return h;
}

int FindNoCase(const QString &text, const QString &sought, int start)
{
    if (start < 1)
        start = 1;
    return text.indexOf(sought, start - 1, Qt::CaseInsensitive) + 1;
}

} // namespace VBText
