#pragma once

#include "VBOLItems.h"
#include "VBObject.h"

#include <QString>

#include <memory>

class VBOLFolders;
class VBOLStore;

// A folder of the store. It reads the disk when asked, so a later call sees the files as they
// are then.
class VBOLFolder : public VBObject
{
public:
    // parent: the folder it lies in, or the namespace for the top folder of a store.
    VBOLFolder(std::shared_ptr<const VBOLStore> store, QString entryId, VBObjectRef parent);

    QString TypeName() const override { return QStringLiteral("MAPIFolder"); }

    // The collection's display name when it has one, else the folder's own name.
    QString Name() const;
    VBObjectRef Parent() const { return m_parent; }
    // The folder's path below the store's root, "/" between the names.
    QString EntryID() const { return m_entryId; }
    qint32 DefaultItemType() const;
    // Every kind the folder holds, its own kind first (see VBOLStore::ItemTypes).
    QList<qint32> ItemTypes() const;
    // Raise a runtime error when the folder is no longer in the store. The collection's errors
    // are the folder's faults, then the links to folders that were left out.
    std::shared_ptr<VBOLFolders> Folders() const;
    // What keeps the folder from being read as it is (see VBOLStore::Faults).
    QStringList Faults() const;
    // The folder's entries of its own kind, or of one of its kinds; progress is told as the
    // folder's files are read.
    VBOLItemsRef Items(const VBOLItems::Progress &progress = {}) const;
    VBOLItemsRef Items(qint32 itemType, const VBOLItems::Progress &progress = {}) const;

private:
    std::shared_ptr<const VBOLStore> m_store;
    QString m_entryId;
    VBObjectRef m_parent;
};

using VBOLFolderRef = std::shared_ptr<VBOLFolder>;
