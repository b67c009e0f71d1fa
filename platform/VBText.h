#pragma once

#include <QString>

// Names of keys, sections, categories and contacts compare without regard to case everywhere in
// the program; this is the one place that decides how.
namespace VBText {

QString FoldCase(const QString &s);
bool EqualsNoCase(const QString &a, const QString &b);
// A hash under which texts that EqualsNoCase finds equal always hash alike.
size_t HashNoCase(QStringView s, size_t seed = 0);
// 1-based position of sought in text at or after start, 0 when absent.
int FindNoCase(const QString &text, const QString &sought, int start = 1);

} // namespace VBText
