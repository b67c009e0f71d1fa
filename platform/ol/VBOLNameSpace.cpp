/*
 * Answers for the store as a whole by asking one shared VBOLStore, and builds the folder objects
 * that callers walk. Folders get this namespace as the top of their parent chain, so it must
 * itself be owned by a shared_ptr before Folders or GetDefaultFolder is called. BeginLoad and
 * EndLoad bracket a load by switching the store's caches on and off; they are const because the
 * store keeps that state behind const methods.
 */
#include "VBOLNameSpace.h"

#include "VBOLConstants.h"
#include "VBOLStore.h"
#include "VBText.h"

VBOLNameSpace::VBOLNameSpace(std::shared_ptr<const VBOLStore> store)
    : m_store(std::move(store))
{
}

std::shared_ptr<VBOLRecipient> VBOLNameSpace::CurrentUser() const
{
    m_store->NeedRoot();
    QString name = m_store->StoreValue(QStringLiteral("CurrentUser"));
    if (name.isEmpty()) {
        // Subfolders come sorted by name, so the first is the first by name; value(0) gives an
        // empty string when there are none.
        const QString first = m_store->SubFolders(QString()).value(0);
        // A store without a folder is still the user's: its folder names it.
        name = first.isEmpty() ? m_store->FolderName() : m_store->DisplayName(first);
    }
    return std::make_shared<VBOLRecipient>(name);
}

void VBOLNameSpace::BeginLoad() const
{
    m_store->RefillWalkSteps();
    m_store->DropSharedTexts();
    // Switching a cache on also empties it, so a load that starts without an EndLoad before it
    // does not see the kinds or file names of the previous one.
    m_store->KeepItemTypes(true);
    m_store->KeepFileNames(true);
}

void VBOLNameSpace::EndLoad() const
{
    m_store->KeepItemTypes(false);
    m_store->KeepFileNames(false);
    // The items read keep the texts they took; the table itself is of no use after the load.
    m_store->DropSharedTexts();
}

VBOLFoldersRef VBOLNameSpace::Folders() const
{
    m_store->NeedRoot();
    const auto self = std::const_pointer_cast<VBObject>(shared_from_this());
    std::vector<VBOLFolderRef> folders;
    QStringList errors = Faults();
    for (const QString &name : m_store->SubFolders(QString(), &errors))
        folders.push_back(std::make_shared<VBOLFolder>(m_store, name, self));
    return std::make_shared<VBOLFolders>(std::move(folders), std::move(errors));
}

bool VBOLNameSpace::HoldsEntries() const
{
    m_store->NeedRoot();
    return m_store->HoldsEntries();
}

// Skips the NeedRoot check, so the path can be reported even when the folder is missing.
QString VBOLNameSpace::StoreFolder() const
{
    return m_store->Root();
}

QStringList VBOLNameSpace::Faults() const
{
    m_store->NeedRoot();
    return m_store->Faults(QString());
}

VBOLFolderRef VBOLNameSpace::GetDefaultFolder(qint16 folderType) const
{
    QString key;
    switch (folderType) {
    case olFolderCalendar:
        key = QStringLiteral("Calendar");
        break;
    case olFolderContacts:
        key = QStringLiteral("Contacts");
        break;
    case olFolderJournal:
        key = QStringLiteral("Journal");
        break;
    case olFolderTasks:
        key = QStringLiteral("Tasks");
        break;
    default:
        // Raised before the store is touched, so an unsupported number gives this error even when
        // the root is missing.
        VBRaise(vbErrInvalidCall, TypeName(),
                QStringLiteral("The store has no default folder %1").arg(folderType));
    }
    m_store->NeedRoot();
    const QString named = m_store->StoreValue(key);
    if (!named.isEmpty()) {
        // The name is free text from store.ini. FolderExists also refuses hidden names, ".." and
        // paths that lead out of the root.
        if (!m_store->FolderExists(named))
            VBRaise(vbErrPathNotFound, TypeName(),
                    QStringLiteral("The default %1 folder \"%2\" that store.ini names is not in "
                                   "the store")
                        .arg(key.toLower(), named));
        return FolderOf(named);
    }
    // The fallback looks directly below the first store and no deeper. Case is ignored, but the id
    // is built from the name as listed, so a folder "calendar" is opened as "calendar".
    const QString first = m_store->SubFolders(QString()).value(0);
    if (!first.isEmpty()) {
        for (const QString &name : m_store->SubFolders(first)) {
            if (VBText::EqualsNoCase(name, key))
                return FolderOf(first + u'/' + name);
        }
    }
    VBRaise(vbErrApplication, TypeName(),
            QStringLiteral("The store has no default %1 folder").arg(key.toLower()));
}

// Builds the chain from the top down: "Home/Work/Calendar" makes Home, then Home/Work, then the
// folder returned, each given the one before as its parent. An id without any name would return
// null, so callers pass one that is not empty.
VBOLFolderRef VBOLNameSpace::FolderOf(const QString &entryId) const
{
    VBObjectRef parent = std::const_pointer_cast<VBObject>(shared_from_this());
    VBOLFolderRef folder;
    QString path;
    for (const QString &name : entryId.split(u'/', Qt::SkipEmptyParts)) {
        path = path.isEmpty() ? name : path + u'/' + name;
        folder = std::make_shared<VBOLFolder>(m_store, path, parent);
        parent = folder;
    }
    return folder;
}
