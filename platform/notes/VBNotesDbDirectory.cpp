/*
 * Walks a fixed list of file paths with a cursor, making a new, unopened database object at each
 * step.
 */
#include "VBNotesDbDirectory.h"

VBNotesDbDirectory::VBNotesDbDirectory(QString dataFolder, QStringList filePaths)
    : m_dataFolder(std::move(dataFolder))
    , m_filePaths(std::move(filePaths))
{
}

VBNotesDatabaseRef VBNotesDbDirectory::At(qsizetype index) const
{
    if (index < 0 || index >= m_filePaths.size())
        return nullptr;
    return std::make_shared<VBNotesDatabase>(m_dataFolder, m_filePaths[index], false);
}

VBNotesDatabaseRef VBNotesDbDirectory::GetFirstDatabase(qint32 nFileType)
{
    if (nFileType != DATABASE)
        VBRaise(vbErrInvalidCall, TypeName(),
                QStringLiteral("Only database files (%1) are listed").arg(DATABASE));
    // Index 0 is handed out here, so the next call starts at 1.
    m_next = 1;
    return At(0);
}

VBNotesDatabaseRef VBNotesDbDirectory::GetNextDatabase()
{
    if (m_next < 0)
        VBRaise(vbErrInvalidCall, TypeName(),
                QStringLiteral("GetFirstDatabase must come before GetNextDatabase"));
    // The cursor moves on even past the end, where At keeps returning null.
    return At(m_next++);
}
