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

int FindNoCase(const QString &text, const QString &sought, int start)
{
    if (start < 1)
        start = 1;
    return text.indexOf(sought, start - 1, Qt::CaseInsensitive) + 1;
}

} // namespace VBText
