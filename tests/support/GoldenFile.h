#pragma once

#include "Printers.h"
#include "TestData.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Golden files live under tests/data. A mismatch shows a line diff and leaves the actual output
// beside the golden file as <name>.actual. QUORVEL_UPDATE_GOLDEN=1 rewrites the golden files
// instead, except under CI, where a golden file must never follow the code.
namespace GoldenFile {

inline QString PathOf(const QString &name)
{
    return TestDataDir() + QStringLiteral("/") + name;
}

// One line of a diff, with what does not print written out so that CR LF and tabs show.
inline std::string Shown(const QByteArray &line)
{
    std::string out;
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else
            out += c;
    }
    return out;
}

// The lines of both texts that differ, as "-expected" and "+actual" lines with their line
// numbers, by a longest common subsequence; at most `maxLines` lines are listed.
inline std::string LineDiff(const QByteArray &expected, const QByteArray &actual, int maxLines = 40)
{
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    const size_t n = size_t(e.size()), m = size_t(a.size());
    std::string out;
    int listed = 0, left = 0;
    auto add = [&](char sign, size_t line, const QByteArray &text) {
        if (listed++ < maxLines)
            out += std::string(1, sign) + std::to_string(line + 1) + ": " + Shown(text) + "\n";
        else
            ++left;
    };
    if (n * m > 16'000'000) {
        // Too big to align: the first difference and the rest of both sides from there.
        size_t i = 0;
        while (i < n && i < m && e[qsizetype(i)] == a[qsizetype(i)])
            ++i;
        for (size_t k = i; k < n; ++k)
            add('-', k, e[qsizetype(k)]);
        for (size_t k = i; k < m; ++k)
            add('+', k, a[qsizetype(k)]);
    } else {
        // lcs[i][j]: length of the common subsequence of e[i..] and a[j..].
        std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
        for (size_t i = n; i-- > 0;)
            for (size_t j = m; j-- > 0;)
                lcs[i][j] = e[qsizetype(i)] == a[qsizetype(j)]
                                ? lcs[i + 1][j + 1] + 1
                                : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && e[qsizetype(i)] == a[qsizetype(j)]) {
                ++i;
                ++j;
            } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
                add('-', i, e[qsizetype(i)]);
                ++i;
            } else {
                add('+', j, a[qsizetype(j)]);
                ++j;
            }
        }
    }
    if (left > 0)
        out += "... and " + std::to_string(left) + " more differing lines\n";
    return out;
}

} // namespace GoldenFile

// EXPECT_TRUE(MatchesGolden(output, "sources/store.tree")): the output, byte for byte, against
// the golden file of that name under tests/data.
inline ::testing::AssertionResult MatchesGolden(const QByteArray &actual, const QString &name)
{
    const QString path = GoldenFile::PathOf(name);
    const QString actualPath = path + QStringLiteral(".actual");
    if (qEnvironmentVariableIntValue("QUORVEL_UPDATE_GOLDEN") == 1) {
        if (!qEnvironmentVariableIsEmpty("CI"))
            return ::testing::AssertionFailure()
                   << "QUORVEL_UPDATE_GOLDEN is refused while CI is set: golden files are "
                      "written and checked by hand, never by a CI run";
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(actual) < 0)
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        QFile::remove(actualPath);
        return ::testing::AssertionSuccess();
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "no golden file " << path.toStdString();
    const QByteArray expected = in.readAll();
    if (expected == actual) {
        QFile::remove(actualPath);
        return ::testing::AssertionSuccess();
    }
    QFile out(actualPath);
    const bool kept =
        out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(actual) >= 0;
    return ::testing::AssertionFailure()
           << "differs from " << path.toStdString() << " (-golden +actual, by line):\n"
           << GoldenFile::LineDiff(expected, actual)
           << (kept ? "actual output in " + actualPath.toStdString()
                    : "cannot write " + actualPath.toStdString());
}

inline ::testing::AssertionResult MatchesGolden(const QString &actual, const QString &name)
{
    return MatchesGolden(actual.toUtf8(), name);
}
