/*
 * Answers each question about a folder by passing its path to the shared store, keeping no results
 * of its own. Sub-folders share that store and hold this folder as their parent, so a child keeps
 * the folders above it alive.
 */
#include "VBOLFolder.h"

#include "VBOLFolders.h"
#include "VBOLStore.h"

VBOLFolder::VBOLFolder(std::shared_ptr<const VBOLStore> store, QString entryId, VBObjectRef parent)
    : m_store(std::move(store))
    , m_entryId(std::move(entryId))
    , m_parent(std::move(parent))
{
}

QString VBOLFolder::Name() const
{
    return m_store->DisplayName(m_entryId);
}

qint32 VBOLFolder::DefaultItemType() const
{
    return m_store->DefaultItemType(m_entryId);
}

QList<qint32> VBOLFolder::ItemTypes() const
{
    return m_store->ItemTypes(m_entryId);
}

std::shared_ptr<VBOLFolders> VBOLFolder::Folders() const
{
    // Asked first, so that a folder that is gone raises rather than looking empty.
    m_store->NeedFolder(m_entryId);
    // This method is const but a child's parent reference is not, hence the cast. The folder must
    // already be owned by a shared_ptr.
    const auto self = std::const_pointer_cast<VBObject>(shared_from_this());
    std::vector<VBOLFolderRef> folders;
    QStringList errors = Faults();
    // Each child's path extends this one: "Work" and "Plans" give "Work/Plans".
    for (const QString &name : m_store->SubFolders(m_entryId, &errors))
        folders.push_back(std::make_shared<VBOLFolder>(m_store, m_entryId + u'/' + name, self));
    return std::make_shared<VBOLFolders>(std::move(folders), std::move(errors));
}

QStringList VBOLFolder::Faults() const
{
    return m_store->Faults(m_entryId);
}

VBOLItemsRef VBOLFolder::Items(const VBOLItems::Progress &progress) const
{
    return Items(DefaultItemType(), progress);
}

VBOLItemsRef VBOLFolder::Items(qint32 itemType, const VBOLItems::Progress &progress) const
{
    m_store->NeedFolder(m_entryId);
    return VBOLItems::ReadFolder(*m_store, m_entryId, itemType, progress);
}
