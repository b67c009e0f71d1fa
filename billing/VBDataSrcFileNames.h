#pragma once

#include <QString>

// How the files a data source reads are named in the billing tree. The file list holds whole
// machine paths, too long and too alike to tell the files apart in a tree: a node shows the
// file's name, and the whole path is left for its tool tip. A name that is no whole path (a
// database below a server's data folder, say) is shown as the list holds it.
namespace VBDataSrcFileNames {

// The caption of a file's node: the file's name for a whole path, else the text itself.
QString Caption(const QString &sFile);
// The caption of a list of files joined by sDelim: each file's caption, joined the same way.
QString CaptionOfList(const QString &sFiles, const QString &sDelim);
// The files of the list, one a line: the tool tip of the list's caption.
QString ToolTipOfList(const QString &sFiles, const QString &sDelim);
// The files of the list whose caption is sCaption, one a line: the tool tip of a file's node
// ("" when no file of the list is captioned so).
QString ToolTipOfFile(const QString &sFiles, const QString &sDelim, const QString &sCaption);

} // namespace VBDataSrcFileNames
