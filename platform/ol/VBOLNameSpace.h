#pragma once

#include "VBOLFolders.h"
#include "VBOLRecipient.h"

#include <memory>

class VBOLStore;

// The way into the store: its user, its stores' top folders and its default folders.
class VBOLNameSpace : public VBObject
{
public:
    explicit VBOLNameSpace(std::shared_ptr<const VBOLStore> store);

    QString TypeName() const override { return QStringLiteral("NameSpace"); }

    QString Type() const { return QStringLiteral("MAPI"); }
    // The user that store.ini names, else the name of the first store, else the name of the
    // store's folder.
    std::shared_ptr<VBOLRecipient> CurrentUser() const;
    // The top folder of each store, by name. Raises when the store's root is missing. The
    // collection's errors are the root's faults, then the links to folders that were left out.
    VBOLFoldersRef Folders() const;
    // What keeps the root from being read as it is (see VBOLStore::Faults).
    QStringList Faults() const;
    // Whether any folder holds an entry, or may (see VBOLStore::HoldsEntries). Raises when the
    // store's root is missing.
    bool HoldsEntries() const;
    // The folder the store lies in, as it was given.
    QString StoreFolder() const;
    // olFolderCalendar, olFolderContacts, olFolderJournal or olFolderTasks: the folder that
    // store.ini names, else the folder of that name ("Calendar", ...) in the first store.
    // Raises for another number or when there is no such folder; Path not found when
    // store.ini names a folder that is not part of the store.
    VBOLFolderRef GetDefaultFolder(qint16 folderType) const;
    // Starts a load: its recurrence walks get the whole step budget again, whatever earlier
    // loads through this namespace spent. Until EndLoad the store is taken not to change: the
    // kinds of each folder are told once, and a file is read under one name only.
    void BeginLoad() const;
    void EndLoad() const;

private:
    // The folder of an entry id with its parents up to the namespace.
    VBOLFolderRef FolderOf(const QString &entryId) const;

    std::shared_ptr<const VBOLStore> m_store;
};

using VBOLNameSpaceRef = std::shared_ptr<VBOLNameSpace>;
