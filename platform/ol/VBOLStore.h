#pragma once

#include "VBOLConstants.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class VBICalTexts;

// The store on disk, read and never written. Each folder directly under the root is the top
// folder of a store, every folder below it a folder; a folder is named by its path relative to
// the root with "/" between the names (its entry id). The root's "store.ini" may name the
// current user and the default folders, a folder's "folder.ini" its kind of items. Hidden
// files and folders are not part of the store. A link to a folder is never followed: a folder
// inside the store is read once, under its own path. A link to a file is read only when the
// file is the store's own: nothing outside the root, or hidden in it, is read. A file that
// several names reach (links, hard links) is read under the first of them only: within a
// folder, and while a load runs (KeepFileNames) within the store. What is left out is named
// where the caller asks for it, as is a folder the user may not read.
class VBOLStore
{
public:
    explicit VBOLStore(QString root);

    // The root to use: the folder in QUORVEL_STORE when that is set, else the demo store beside
    // the program (its folder's ../data/store), else the demo store of the source tree.
    static QString FindRoot();

    const QString &Root() const { return m_root; }
    // Raises a runtime error that names the folder when the root is not a folder, or one the
    // user may not read.
    void NeedRoot() const;
    // Raises when the folder of the entry id is not in the store (any more).
    void NeedFolder(const QString &entryId) const;

    // Whether the entry id names a folder of the store: below the root once its links are
    // resolved, and under no hidden folder.
    bool FolderExists(const QString &entryId) const;
    QString DirOf(const QString &entryId) const;
    // The sub-folders of a folder ("" for the root), by name; each link to a folder that was
    // left out is named in *skipped, with what it links to.
    QStringList SubFolders(const QString &entryId, QStringList *skipped = nullptr) const;
    // What keeps the folder ("" for the root) from being read as it is: that the user may not
    // read it, or that the files it describes itself in (folder.ini and displayname, the
    // root's store.ini) are links that lead out, which are not read.
    QStringList Faults(const QString &entryId) const;
    // The full paths of the folder's files that end in ".<suffix>", by name; pipes and devices
    // too, which the readers refuse and name. Links to files that are not the store's own, and
    // names of a file met under another name before, are left out and named in *skipped, as is
    // a folder that cannot be read.
    QStringList Files(const QString &entryId, const QString &suffix,
                      QStringList *skipped = nullptr) const;

    // The folder's kind: from its folder.ini, else from the entries most of its files hold,
    // else (no entries) its parent folder's kind; a top folder without either holds mail. A
    // folder whose .ics files hold no entry holds appointments unless its parent's kind is one
    // that .ics files hold; one with .vcf files only holds contacts.
    qint32 DefaultItemType(const QString &entryId) const;
    // Every kind the folder holds, its own kind first: the one its folder.ini sets, else each
    // kind of entry its files hold, most first (a calendar with events and to-dos holds both).
    QList<qint32> ItemTypes(const QString &entryId) const;
    // The folder's name as the user knows it: the first line of a file "displayname" in it, as
    // a synchronised collection has, else the last name of its path.
    QString DisplayName(const QString &entryId) const;

    // A value of the [Store] section of the root's store.ini; "" when it is missing.
    QString StoreValue(const QString &key) const;
    // The name of the store's own folder, the user's name for the store as a whole.
    QString FolderName() const;
    // Whether a folder of the store holds an entry, or may: one the user may not read may. Reads
    // the heads of the files until one holds an entry.
    bool HoldsEntries() const;

    // Recurrence rules that cannot jump to the load's window are walked step by step; over all
    // files read in one load they walk at most MaxWalkSteps. A store outlives its loads, so
    // each load starts by refilling the budget (RefillWalkSteps).
    static constexpr qint64 MaxWalkSteps = 2000000;
    const std::shared_ptr<qint64> &WalkSteps() const { return m_walkSteps; }
    void RefillWalkSteps() const { *m_walkSteps = MaxWalkSteps; }

    // The short texts that the calendar files of one load repeat, converted once for all its
    // folders (see VBICalReader::shareTexts); a load starts and ends without them
    // (DropSharedTexts).
    const std::shared_ptr<VBICalTexts> &SharedTexts() const;
    void DropSharedTexts() const { m_sharedTexts.reset(); }

    // While a load runs, ItemTypes keeps what it told of each folder: both passes and the
    // folders' reads ask again, and each asking reads the head of every file of the folder.
    // Turning it off forgets them.
    void KeepItemTypes(bool isKept) const;
    // While a load runs, Files keeps the first name under which it gave each file, so that a
    // file of two folders is read once a load. Turning it off forgets them.
    void KeepFileNames(bool isKept) const;

private:
    QList<qint32> ReadItemTypes(const QString &entryId) const;
    QString SkippedLink(const QString &entryId, const QFileInfo &link) const;
    // Why the file, named in messages as `name`, is not the store's own: a link out of the
    // root or into a hidden part of it; "" for the store's own file, or no file.
    QString ForeignLink(const QString &name, const QFileInfo &file) const;
    // The path of a file the store describes itself in; "" when it is a link that leads out.
    QString MetaFile(const QString &entryId, const QString &name) const;
    QString CanonicalRoot() const;
    bool HoldsEntries(const QString &entryId) const;

    QString m_root;
    std::shared_ptr<qint64> m_walkSteps = std::make_shared<qint64>(MaxWalkSteps);
    mutable std::shared_ptr<VBICalTexts> m_sharedTexts;
    mutable std::optional<QHash<QString, QList<qint32>>> m_keptItemTypes;
    // The first name of each file given this load, by its device and inode.
    mutable std::optional<QHash<std::pair<quint64, quint64>, QString>> m_fileNames;
};
