#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

// Names of keys, sections, categories and contacts compare without regard to case everywhere in
// the program; this is the one place that decides how.
namespace VBText {

QString FoldCase(const QString &s);
bool EqualsNoCase(const QString &a, const QString &b);
// A hash under which texts equal by EqualsNoCase always hash alike.
size_t HashNoCase(QStringView s, size_t seed = 0);
// FoldCase(a) == FoldCase(b), mostly without building the folded texts: the equality of keys.
bool EqualsFolded(const QString &a, const QString &b);
// A hash under which texts equal by EqualsFolded always hash alike.
size_t HashFolded(const QString &s, size_t seed = 0);
// Hash and equality of keys for hashed containers.
struct FoldedHash
{
    size_t operator()(const QString &s) const { return HashFolded(s); }
};
struct FoldedEqual
{
    bool operator()(const QString &a, const QString &b) const { return EqualsFolded(a, b); }
};
// Exact hash and equality for hashed containers of texts looked up by views into other texts,
// without a copy.
struct ViewHash
{
    using is_transparent = void;
    size_t operator()(QStringView s) const { return qHash(s); }
};
struct ViewEqual
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return a == b; }
};
// A slot among 2^nBits chosen by where the text's characters lie: the copies of one text share
// its characters, so a shared text finds its slot again without being hashed. Whoever keeps a
// text in the slot keeps a copy (the characters stay in place) and still compares the texts.
inline size_t SlotOfCharacters(const QString &s, int nBits)
{
    const auto at = quint64(quintptr(s.constData()));
    return size_t(((at >> 4) * 0x9E3779B97F4A7C15ULL) >> (64 - nBits));
}
// 1-based position of sought in text at or after start, 0 when absent.
int FindNoCase(const QString &text, const QString &sought, int start = 1);
// The character of two to four bytes of UTF-8 at p, before end, as the standard allows it (no
// long forms, no surrogates), with its size in bytes; std::nullopt for anything else.
std::optional<char32_t> Utf8Char(const char *p, const char *end, int *size);

} // namespace VBText
