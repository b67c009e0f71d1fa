#pragma once

#include "VBNotesDatabase.h"

#include <QStringList>
#include <memory>

// The databases of a server's directory, walked one after the other.
class VBNotesDbDirectory : public VBObject
{
public:
    static constexpr qint32 DATABASE = 1247;

    VBNotesDbDirectory(QString dataFolder, QStringList filePaths);
    QString TypeName() const override { return QStringLiteral("NotesDbDirectory"); }

    // The first database file; none when there is none. Only DATABASE files are offered.
    VBNotesDatabaseRef GetFirstDatabase(qint32 nFileType);
    // The next one after the last GetFirstDatabase or GetNextDatabase; none after the last.
    VBNotesDatabaseRef GetNextDatabase();

private:
    VBNotesDatabaseRef At(qsizetype index) const;

    QString m_dataFolder;
    QStringList m_filePaths;
    qsizetype m_next = -1;
};

using VBNotesDbDirectoryRef = std::shared_ptr<VBNotesDbDirectory>;
