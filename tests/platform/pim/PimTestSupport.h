#pragma once

#include "GoldenFile.h"
#include "TestData.h"

#include <QString>

#include <string>

inline QString pimDataPath(const QString &name)
{
    return TestDataDir() + QStringLiteral("/pim/") + name;
}

// Line breaks and backslashes written out, so that a value stays on one line of a dump.
inline QString visible(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\r', QStringLiteral("\\r"));
    return text;
}
