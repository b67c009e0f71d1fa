/*
 * Turns the paths of a delimited file list into short captions for tree nodes and into the tool
 * tips that give the full paths back. The tool tip of a file is found by captioning the list again
 * and comparing, so both directions must keep going through Caption.
 */
#include "VBDataSrcFileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// Trims each name and drops blanks and repeats, keeping the first place of each. An empty
// delimiter means that the text is one name; splitting by it would cut between the characters.
QStringList Files(const QString &sFiles, const QString &sDelim)
{
    QStringList files;
    for (const QString &file : sDelim.isEmpty() ? QStringList{sFiles} : sFiles.split(sDelim)) {
        if (!file.trimmed().isEmpty() && !files.contains(file.trimmed()))
            files << file.trimmed();
    }
    return files;
}

} // namespace

namespace VBDataSrcFileNames {

QString Caption(const QString &sFile)
{
    // Only the test and the file name use the trimmed text; a name that is not absolute goes back
    // with its spaces.
    const QString file = sFile.trimmed();
    if (!QDir::isAbsolutePath(file))
        return sFile;
    const QString name = QFileInfo(file).fileName();
    // A folder's path ends in its separator: it keeps the whole path, having no other name.
    return name.isEmpty() ? sFile : name;
}

QString CaptionOfList(const QString &sFiles, const QString &sDelim)
{
    if (sDelim.isEmpty())
        return Caption(sFiles);
    // Splits directly rather than through Files, so blanks and repeats stay: "/a/x.dbf;;y" with
    // ";" becomes "x.dbf;;y".
    QStringList captions;
    for (const QString &file : sFiles.split(sDelim))
        captions << Caption(file);
    return captions.join(sDelim);
}

QString ToolTipOfList(const QString &sFiles, const QString &sDelim)
{
    return Files(sFiles, sDelim).join(u'\n');
}

QString ToolTipOfFile(const QString &sFiles, const QString &sDelim, const QString &sCaption)
{
    QStringList paths;
    for (const QString &file : Files(sFiles, sDelim)) {
        // Files of one name in different folders share a caption, so "/a/x.dbf" and "/b/x.dbf"
        // both appear for "x.dbf".
        if (Caption(file) == sCaption)
            paths << file;
    }
    return paths.join(u'\n');
}

} // namespace VBDataSrcFileNames
