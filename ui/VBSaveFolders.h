#pragma once

#include <QString>

class CVBFileINI;

// Where a save dialog opens and the name it proposes: the folder last used for that kind of
// file, kept in the settings file, else the user's documents folder; never the folder the
// program happens to run in.
namespace VBSaveFolders {

// sLastUsed while it is still a folder, else the user's documents folder, else the home folder.
QString StartFolder(const QString &sLastUsed);

// The title of a document made from a group of the billing tree, as its files are named: what
// it is about (the contact's first line, else the group's caption) and the date range;
// "Report" when there is nothing to name it by.
QString DocumentTitle(const QString &sContactInfo, const QString &sGroup,
                      const QString &sDateRange);

// A title made fit to be a file's name: folder separators, the characters other systems refuse
// in a name and control characters become "-", and no leading dot hides the file; "" when
// nothing is left.
QString FileTitle(const QString &sTitle);

// The folder a file of the extension was last saved to, as the settings file keeps it; "" when
// none is kept or there is no settings file.
QString LastUsed(const CVBFileINI *pVBFileINI, const QString &sExt);

// Keeps the folder of sFileName as the last used for files of the extension. A settings file
// that cannot be written keeps the old folder, without a word: the save itself is done.
void Remember(const CVBFileINI *pVBFileINI, const QString &sExt, const QString &sFileName);

} // namespace VBSaveFolders
