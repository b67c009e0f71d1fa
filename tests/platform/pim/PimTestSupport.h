#pragma once

#include <QFile>
#include <QString>

#include <string>

inline QString pimDataPath(const QString &name)
{
    return QStringLiteral(QUORVEL_TEST_DATA "/pim/") + name;
}

// The reference text kept beside a fixture.
inline std::string pimGolden(const QString &fixture)
{
    QFile file(pimDataPath(fixture + QStringLiteral(".golden")));
    if (!file.open(QIODevice::ReadOnly))
        return "missing golden file for " + fixture.toStdString();
    return file.readAll().toStdString();
}

// Line breaks and backslashes written out, so that a value stays on one line of a dump.
inline QString visible(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\r', QStringLiteral("\\r"));
    return text;
}
