#pragma once

#include "CVBObj.h"
#include "ReportRecorder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A scratch folder with helpers to write and read its files byte for byte.
class ScratchFolder
{
public:
    QString Folder() const { return m_dir.path(); }
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    QString Write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Path(name);
    }
    QByteArray Read(const QString &name) const
    {
        QFile f(name.startsWith(u'/') ? name : Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A path that no write can create, even for root: its parent is a regular file.
    QString Unwritable(const QString &name) const
    {
        Write(QStringLiteral("plain-file"), "x");
        return Path(QStringLiteral("plain-file/") + name);
    }

private:
    QTemporaryDir m_dir;
};
