#pragma once

#include "CVBQuorvelDataSrc.h"
#include "CVBString.h"
#include "IVBQuorvelDataSrc.h"
#include "VBLoadPerCent.h"
#include "VBOLApplication.h"
#include "VBOLFolder.h"
#include "VBOLFolders.h"
#include "VBOLItems.h"
#include "VBOLNameSpace.h"
#include "VBObject.h"
#include "VBTrapForms.h"
#include "VBVariant.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <vector>

class CVBQuorvelData;
class CVBQuorvelLoadData;
class VBOLJournalItem;
class VBOLTaskItem;

// The data source of the calendar program (kind 1), read through its automation objects and
// never written. A load runs two passes over the user's folders: the appointments, tasks and
// journal entries of the date window become bill items, then the contacts related to them are
// read. The engine decides what is taken and makes the nodes; the reader decides which folders
// and items are read and where the nodes hang.
class CVBOLData : public VBObject, public IVBQuorvelDataSrc, public VBTrapForms<CVBOLData>
{
public:
    CVBOLData();
    ~CVBOLData() override;

    QString TypeName() const override { return QStringLiteral("CVBOLData"); }

    QString Tag() const override;
    void SetTag(const QString &sTag) override;
    // The calendar program offers no data files to choose.
    VBCollectionRef GetDBFiles() override;
    bool LoadMain(CVBQuorvelData &rVBQuorvelData, const CVBPropsRef &rVBPropsRoot,
                  CVBQuorvelLoadData &rVBQuorvelLoadData) override;
    CVBObjRef VBObj() override;

protected:
    // What LoadMain reads once per top folder and hands down the walk.
    struct LoadSettings
    {
        bool bIsRecursive = false;
        qint32 nTaskLoadDateType = 2;
        qint32 nTaskLoadWorkType = 1;
        VBVariant vDateStart;
        VBVariant vDateEnd;
        CVBQuorvelLoadData *rLoad = nullptr;
        CVBQuorvelData *rEngine = nullptr;
        CVBStringRef rVBString;
    };

    // Set-up: the application, its namespace and the user's name, kept for the reader's life.
    bool Init(const QString &sKind);
    bool IsInit() const { return m_nameSpace != nullptr; }
    bool InitOutlook();
    std::shared_ptr<VBOLApplication> CreateOutlookApp();

    // The top folders of a pass: every store's top folder in a recursive load, else the
    // default folders (journal, calendar, tasks; contacts in the contact pass).
    qint32 GetMAPIFoldersCount(const VBOLFoldersRef &rFolders, bool bIsContactPass,
                               bool bIsRecursive);
    VBOLFolderRef GetMAPIFoldersItem(const VBOLNameSpaceRef &rNameSpace,
                                     const VBOLFoldersRef &rFolders, bool bIsRecursive,
                                     bool bIsContactPass, qint32 nIndex);
    VBOLFolderRef GetDefaultFolder(const VBOLNameSpaceRef &rNameSpace, qint16 nFolderType);
    // The folder's name behind the names of the folders it lies in, "\" between them.
    QString GetMAPIFolderPath(const VBOLFolderRef &rFolder);
    CVBPropsRef CreateVBPropsForMAPIFolder(const VBOLFolderRef &rFolder,
                                           CVBQuorvelData &rVBQuorvelData,
                                           CVBQuorvelLoadData &rVBQuorvelLoadData);

    // One pass of the folder walk: it reports under the pass's routine, fills each folder's
    // entries and decides whether a new folder node without entries of its own is kept.
    struct FolderPass
    {
        explicit FolderPass(const VBRoutine &where)
            : routine(where)
        {
        }
        VBRoutine routine;
        // The first pass tells of the folders that the walk leaves out; the second would repeat.
        bool bIsFolderErrorsReported = false;
        std::function<bool(const VBOLFolderRef &rFolder, const QString &sPath,
                           const VBCollectionRef &rCollOut)>
            loadItems;
        std::function<bool(const CVBPropsRef &rNode)> isKeptForChildren;
    };
    // Walks a folder and, when recursive, those below it; a folder's node is reused when the
    // parent already has one under the folder's entry id.
    bool LoadMAPIFolderRecursive(const VBOLFolderRef &rFolder, const CVBPropsRef &rVBPropsParent,
                                 bool bIsRecursive, CVBQuorvelLoadData &rVBQuorvelLoadData,
                                 CVBQuorvelData &rVBQuorvelData, const FolderPass &rPass);

    // First pass: calendar folders.
    bool LoadMAPIFolderBillItemsRecursive(const VBOLFolderRef &rFolder,
                                          const CVBPropsRef &rVBPropsParent,
                                          const LoadSettings &rSettings);
    bool LoadMAPIFolderBillItemsCategoriesOnlyRecursive(const VBOLFolderRef &rFolder,
                                                        const LoadSettings &rSettings);
    // Without a list (a relations-only load) the items only feed the context's name lists.
    bool LoadMAPIFolderBillItems(const VBOLFolderRef &rFolder, const VBCollectionRef &rCollOut,
                                 const LoadSettings &rSettings);
    // The folder's entries of one of its kinds.
    bool LoadMAPIFolderBillItems(const VBOLFolderRef &rFolder, qint32 itemType,
                                 const VBCollectionRef &rCollOut, const LoadSettings &rSettings);
    QString BuildFilterForLoadingMAPIFolderBillItems(qint32 nItemType, qint32 nTaskLoadDateType,
                                                     const VBVariant &vDateStart,
                                                     const VBVariant &vDateEnd);
    VBVariant ConvertOLDateToVariant(const VBVariant &vDate);
    QString GetJournalContacts(const VBOLJournalItem &rItem);
    // A task's contacts as one text; each value is looked at on its own, as a task may hold
    // none, one name or a list of names.
    QString GetTaskContacts(const VBOLTaskItem &rItem, const QString &sDelim);
    static bool IsVariantArray(const VBVariant &vValue);

    // Second pass: contact folders.
    bool LoadMAPIFolderContactsRecursive(const VBOLFolderRef &rFolder,
                                         const CVBPropsRef &rVBPropsParent, bool bIsRecursive,
                                         CVBQuorvelLoadData &rVBQuorvelLoadData,
                                         CVBQuorvelData &rVBQuorvelData,
                                         const CVBStringRef &rVBString);
    bool LoadMAPIFolderContacts(const VBOLFolderRef &rFolder, const VBCollectionRef &rCollOut,
                                CVBQuorvelLoadData &rVBQuorvelLoadData,
                                CVBQuorvelData &rVBQuorvelData, const CVBStringRef &rVBString);

    // A folder's node in its parent, under the folder's entry id; none when it has none yet.
    static CVBPropsRef ChildUnder(const CVBProps &rVBProps, const QString &sKey);
    // Each file the store could not read, or read in part, named once through the reporter as
    // a notice for the user; the load goes on without it.
    void ReportItemsErrors(const VBOLItems &rItems, const VBRoutine &routine);
    // Each link to a folder that the walk left out, and each fault of a folder walked (one the
    // user may not read, a description of it that leads out of the store), a notice once in
    // the first pass.
    void ReportFoldersErrors(const VBOLFolders &rFolders, const VBRoutine &routine);
    void ReportFaults(const QStringList &rFaults, const VBRoutine &routine);
    // A notice once a load: a folder that cannot be read is met both as a folder and as the
    // place of its entries.
    void ReportOnce(const QString &sNotice, const VBRoutine &routine);
    // After a load that made no node, a notice when the store holds no entry at all: an empty
    // tree alone does not say whether the store or the filters left it empty.
    void ReportEmptyStore(const CVBProps &rVBPropsRoot, const VBRoutine &routine);
    // Per cent of a loop, sent only when it changes; during a load, as part of the whole load.
    void StatusPerCent(qint32 nDone, qint32 nCount);
    // Per cent of a folder's files as they are read.
    VBOLItems::Progress FilesPerCent();
    void ResetPerCent();
    // Hands the items 1 to nCount to fn in turn, with the per cent after each, until fn returns
    // false (the rest of the folder is left); false when the load is canceled on the way.
    bool ForEachItem(qint32 nCount, const CVBQuorvelLoadData &rLoad,
                     const std::function<bool(qint32)> &fn);

private:
    friend class VBTrapForms<CVBOLData>;
    // Traps report through the record's reporter, the one VBObj hands out.
    CVBObj &TrapReporter() const { return *Src().VBObj(); }
    CVBQuorvelDataSrc &Src() const;

    mutable CVBQuorvelDataSrcRef m_src;
    std::shared_ptr<VBOLApplication> m_application;
    VBOLNameSpaceRef m_nameSpace;
    QString m_rootName;
    // Journal, calendar and tasks: the folders of a load that is not recursive.
    std::vector<qint16> m_defaultFolders;
    QSet<QString> m_toldThisLoad;
    // While a load runs, every folder of each pass is one step of its per cent.
    VBLoadPerCent m_perCent{[this](qint16 nPerCent) {
        VBObj()->StatusPerCent(nPerCent);
    }};
    void BeginLoadPerCent(const VBOLFoldersRef &rFolders, qint32 nCount, bool bIsRecursive,
                          qint32 nPasses);
    void FolderDone();
    void EndLoadPerCent();
};

using CVBOLDataRef = std::shared_ptr<CVBOLData>;
