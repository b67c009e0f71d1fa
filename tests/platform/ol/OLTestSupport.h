#pragma once

#include "PinnedTimeZone.h"
#include "TestData.h"
#include "TestSupport.h"
#include "VBFormat.h"
#include "VBOLApplication.h"
#include "VBOLFolder.h"
#include "VBOLFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

inline QString olStorePath()
{
    return TestDataDir() + QStringLiteral("/olstore");
}

// Fixture times are Berlin wall-clock time; texts are US English unless a test says otherwise.
class OLStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        qputenv("QUORVEL_STORE", olStorePath().toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("QUORVEL_STORE");
        PinUSRegional();
    }

    PinnedTimeZone zone{"Europe/Berlin"};

    static VBOLNameSpaceRef Open()
    {
        return std::make_shared<VBOLApplication>()->GetNamespace(QStringLiteral("MAPI"));
    }

    // The folder at a path of names, found through the Folders collections.
    static VBOLFolderRef FolderAt(const VBOLNameSpaceRef &ns, const QString &path)
    {
        VBOLFoldersRef folders = ns->Folders();
        VBOLFolderRef folder;
        for (const QString &name : path.split(u'/')) {
            folder.reset();
            for (const VBOLFolderRef &f : *folders) {
                if (f->Name() == name)
                    folder = f;
            }
            if (!folder)
                return nullptr;
            folders = folder->Folders();
        }
        return folder;
    }
};

// A filter text made the way the calendar reader makes it: field names padded with blanks,
// dates in the long date format, with the start and end of the day for timed items.
inline QString ReaderFilter(const QString &field, const VBDate &from, const VBDate &to,
                            bool withTime)
{
    const QString f = u' ' + QStringLiteral("[%1]").arg(field) + u' ';
    QString a = VBFormat::Format(from, QStringLiteral("Long Date"));
    QString b = VBFormat::Format(to, QStringLiteral("Long Date"));
    if (withTime) {
        a += u' ' +
             VBFormat::Format(VBDate::FromParts(1899, 12, 30, 0, 0), QStringLiteral("Short Time"));
        b += u' ' + VBFormat::Format(VBDate::FromParts(1899, 12, 30, 23, 59),
                                     QStringLiteral("Short Time"));
    }
    return f + QStringLiteral(" >= \"") + a + QStringLiteral("\" And ") + f +
           QStringLiteral(" <= \"") + b + u'"';
}

inline QString DateText(const VBDate &d)
{
    return d.Date().toString(QStringLiteral("yyyy-MM-dd")) +
           d.Time().toString(QStringLiteral(" HH:mm"));
}

inline void WriteFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}
