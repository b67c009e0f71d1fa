// Every node of the billing tree is made here: the root, the folders, the bill items and the
// contacts, and the format bags of groups and grouping levels. A folder's items hang directly
// under it or, when it also has sub-folders, under its all-items child; the finders handle both.

#include "CVBContactFields.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelAmounts.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelNodeSchema.h"
#include "CVBQuorvelNotesParser.h"
#include "VBLoadBlocks.h"
#include "VBNodeChild_p.h"

#include <functional>

namespace {

const QString kSubFolderSummaryKey = VBNodeKey::SubFolderSummary;

// A bag of the tree; while a load runs, it and its values lie in the load's pieces (see
// VBLoadBlocks).
CVBPropsRef NewBag()
{
    auto bag = std::allocate_shared<CVBProps>(VBLoadAllocator<CVBProps>());
    bag->TakeValuesFromLoad();
    return bag;
}

// A new bag attached to its type's column set and given the type's keys; none when either step
// failed. Both steps always run.
CVBPropsRef NewNode(const QString &sTypeKey, const VBCollectionRef &rVBPropInfosColl,
                    const std::function<bool(const CVBPropsRef &)> &addKeys)
{
    CVBPropsRef node = NewBag();
    const bool isAttached = node->VBPropInfosInit(sTypeKey, rVBPropInfosColl);
    const bool isKeyed = addKeys(node);
    // Null is the one sign of failure the creators below get, so they test the node before they
    // set a value on it.
    return isAttached && isKeyed ? node : nullptr;
}

} // namespace

// Stores the source kind and file text on the root, where IsRootClearNeeded later compares them
// with the settings. A node that cannot be built is reported and null is returned, so no caller
// gets a half-made root.
CVBPropsRef CVBQuorvelData::CreateVBPropsForRoot(const QString &sCaption, const QString &sImageKey,
                                                 bool bIsLoadDataAppended, qint32 nDataSrc,
                                                 const QString &sDataSrcFile,
                                                 const VBCollectionRef &rVBPropInfosColl)
{
    const VBRoutine method = VBHere();
    return Trap(method, CVBPropsRef(), [&]() -> CVBPropsRef {
        // With the flag set, the caption "Work" becomes "Work", a blank and the placeholder. A
        // caption that already is the placeholder stays as it is, so the text is not doubled.
        const QString caption = bIsLoadDataAppended && sCaption != DataSrcFilePlaceholder()
                                    ? sCaption + QStringLiteral(" ") + DataSrcFilePlaceholder()
                                    : sCaption;
        CVBPropsRef node = NewNode(VBNodeKey::Root, rVBPropInfosColl, [this](const CVBPropsRef &n) {
            return Schema().VBPropsAddDefaultForRoot(n);
        });
        if (!node) {
            Assert(method);
            return nullptr;
        }
        node->ImageKey = sImageKey;
        node->SetVBPropValue(VBVariant(VBNodeKey::Caption), VBVariant(caption));
        node->SetVBPropValue(VBVariant(VBNodeKey::DataSrc), VBVariant(nDataSrc));
        node->SetVBPropValue(VBVariant(VBNodeKey::DataSrcFile), VBVariant(sDataSrcFile));
        // This goes to the column set and not to the node, so it also holds for other roots
        // attached to the same set.
        VBNeed(node->VBPropInfos()).SummaryCaption = StrSummaryCaption;
        return node;
    });
}

// Serves the three folder creators below. Their nodes share the Folder type and its column set and
// differ in the image key, by which FindAllChildMAPIFolderItems later picks its folders.
CVBPropsRef CVBQuorvelData::CreateVBPropsForFolder(const QString &sCaption,
                                                   const QString &sImageKey,
                                                   const VBCollectionRef &rVBPropInfosColl)
{
    const VBRoutine method = VBHere();
    return Trap(method, CVBPropsRef(), [&]() -> CVBPropsRef {
        CVBPropsRef node =
            NewNode(VBNodeKey::Folder, rVBPropInfosColl, [this](const CVBPropsRef &n) {
                return Schema().VBPropsAddDefaultForFolder(n);
            });
        if (!node) {
            Assert(method);
            return nullptr;
        }
        node->ImageKey = sImageKey;
        node->SetVBPropValue(VBVariant(VBNodeKey::Caption), VBVariant(sCaption));
        return node;
    });
}

CVBPropsRef CVBQuorvelData::CreateVBPropsForMAPIFolder(const QString &sCaption,
                                                       const VBCollectionRef &rVBPropInfosColl)
{
    return Trap(CVBPropsRef(), [&] {
        return CreateVBPropsForFolder(sCaption, VBNodeKey::MAPIFolder, rVBPropInfosColl);
    });
}

CVBPropsRef CVBQuorvelData::CreateVBPropsForAllItems(const QString &sCaption,
                                                     const VBCollectionRef &rVBPropInfosColl)
{
    return Trap(CVBPropsRef(), [&] {
        return CreateVBPropsForFolder(sCaption, VBNodeKey::BillAccountFolder, rVBPropInfosColl);
    });
}

CVBPropsRef
CVBQuorvelData::CreateVBPropsForSubFolderSummary(const QString &sCaption,
                                                 const VBCollectionRef &rVBPropInfosColl)
{
    return Trap(CVBPropsRef(), [&] {
        return CreateVBPropsForFolder(sCaption, kSubFolderSummaryKey, rVBPropInfosColl);
    });
}

// Gets or makes the folder's all-items child and appends the given items. A second call reuses the
// child: the new caption is ignored, and the new items are added without a look at those already
// there. A null folder gives null without a report; a null list just makes sure that the child
// exists.
CVBPropsRef CVBQuorvelData::AddVBPropsChildForAllItems(const CVBPropsRef &rVBPropsFolder,
                                                       const VBCollectionRef &rCollVBProps,
                                                       const QString &sCaption,
                                                       const VBCollectionRef &rVBPropInfosColl)
{
    return Trap(CVBPropsRef(), [&]() -> CVBPropsRef {
        if (!rVBPropsFolder)
            return nullptr;
        CVBPropsRef allItems = VBNodeChildUnder(*rVBPropsFolder, VBNodeKey::BillAccountFolder);
        if (!allItems) {
            allItems = CreateVBPropsForAllItems(sCaption, rVBPropInfosColl);
            if (!allItems)
                return nullptr;
            // The key is the one looked up above, so the next call finds this child instead of
            // making another.
            rVBPropsFolder->AddChild(allItems, VBNodeKey::BillAccountFolder);
        }
        if (rCollVBProps) {
            const VBCollectionRef &children = allItems->CollRelatedVBProps();
            for (const VBVariant &item : *rCollVBProps)
                children->Add(item);
        }
        return allItems;
    });
}

// Copies a ready pattern where it can, which spares most items the schema's work. The first item
// of a kind is built through the schema and leaves a copy of itself in the load state. Tasks and
// other items have separate patterns, because the schema adds their keys by the task flag.
CVBPropsRef CVBQuorvelData::CreateVBPropsForBillItem(bool bIsTask, const QString &sBillInfo,
                                                     CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    const VBRoutine method = VBHere();
    return Trap(method, CVBPropsRef(), [&]() -> CVBPropsRef {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        CVBQuorvelLoadState::BillItemPattern &pattern =
            load.State().BillItemPatterns[bIsTask ? 1 : 0];
        const VBCollection *registry = load.VBPropInfosColl.get();
        CVBPropsRef node;
        // A pattern serves only while the registry is the same object at the same version and the
        // column set keeps its layout. If it was taken at registry version 7 and the registry is
        // now at 8, the item is built anew, since the column positions kept with the pattern may
        // no longer fit.
        if (pattern.node && registry && pattern.node->VBPropInfosColl().get() == registry &&
            pattern.registryVersion == registry->Version() &&
            pattern.layout == pattern.node->VBPropInfos()->LayoutVersion()) {
            node = NewBag();
            node->InitFromPattern(*pattern.node);
        } else {
            // A registry changed since, or a column set cleared since, gets a pattern afresh.
            pattern = {};
            // The old pattern is gone by now, so a failed build leaves none behind and the next
            // call goes through the schema again.
            node = NewNode(VBNodeKey::BillItem, load.VBPropInfosColl,
                           [this, bIsTask](const CVBPropsRef &n) {
                               return Schema().VBPropsAddDefaultForBillItem(n, bIsTask);
                           });
            // Reported like the other creators: the source only sees the missing node.
            if (!node) {
                Assert(method);
                return nullptr;
            }
            // The copy is taken before bill info and wage are set, so it holds just what the
            // schema gave. Versions and positions are read after the build, so that changes made
            // by the build itself are already counted. Without a registry no pattern is kept.
            if (registry) {
                pattern.node = std::make_shared<CVBProps>();
                pattern.node->InitFromPattern(*node);
                pattern.registryVersion = registry->Version();
                pattern.layout = node->VBPropInfos()->LayoutVersion();
                pattern.billInfo = node->VBPropInfos()->ColumnPosition(VBNodeKey::BillInfo);
                pattern.wagePerHour = node->VBPropInfos()->ColumnPosition(VBNodeKey::WagePerHour);
            }
        }
        // Both paths meet here. The key goes along with the position, because without a registry
        // the positions were not looked up.
        node->SetVBPropValueOfColumn(pattern.billInfo, VBNodeKey::BillInfo, VBVariant(sBillInfo));
        node->SetVBPropValueOfColumn(
            pattern.wagePerHour, VBNodeKey::WagePerHour,
            Amounts().GetWagePerHourCurrency(sBillInfo, &rVBQuorvelLoadData));
        return node;
    });
}

// The record's fields are loaded after the keys have been added. A node that failed to get its
// keys is reported and does not reach the notes parser.
CVBPropsRef CVBQuorvelData::CreateVBPropsForContact(CVBContactFields &rContactFields,
                                                    CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    const VBRoutine method = VBHere();
    return Trap(method, CVBPropsRef(), [&]() -> CVBPropsRef {
        CVBPropsRef node = NewNode(
            VBNodeKey::Cont, rVBQuorvelLoadData.VBPropInfosColl,
            [this](const CVBPropsRef &n) { return Schema().VBPropsAddDefaultForContact(n); });
        if (!node) {
            Assert(method);
            return nullptr;
        }
        Notes().LoadContactFields(node, rContactFields, rVBQuorvelLoadData);
        return node;
    });
}

// InitVBPropsFormat keeps one such bag as the group format of the bill item's column set, and
// RefreshVBProps writes the tax fractions into it before a load.
CVBPropsRef CVBQuorvelData::CreateVBPropsForBillItemGroup(const VBCollectionRef &rVBPropInfosColl)
{
    const VBRoutine method = VBHere();
    return Trap(method, CVBPropsRef(), [&]() -> CVBPropsRef {
        CVBPropsRef node =
            NewNode(VBNodeKey::CategoryOrContact, rVBPropInfosColl, [this](const CVBPropsRef &n) {
                return Schema().VBPropsAddDefaultForBillItemGroup(n);
            });
        if (!node)
            Assert(method);
        return node;
    });
}

// One step above the groups: InitVBPropsFormat gives this bag to the group's column set as the
// format of its own groups.
CVBPropsRef CVBQuorvelData::CreateVBPropsForBillItemGroups(const VBCollectionRef &rVBPropInfosColl)
{
    const VBRoutine method = VBHere();
    return Trap(method, CVBPropsRef(), [&]() -> CVBPropsRef {
        CVBPropsRef node =
            NewNode(VBNodeKey::BillBy, rVBPropInfosColl, [this](const CVBPropsRef &n) {
                return Schema().VBPropsAddDefaultForBillItemGroups(n);
            });
        if (!node)
            Assert(method);
        return node;
    });
}

// Gives the node whose children are the folder's items, provided at least one child has the type
// asked for. Where an all-items child exists, it alone is searched: if it holds bill items and no
// contact, the answer for contacts is null, whatever hangs directly under the folder.
CVBPropsRef CVBQuorvelData::FindVBPropsForAllItemsFolder(const CVBPropsRef &rVBPropsFolder,
                                                         const QString &sTypeName)
{
    return Trap(CVBPropsRef(), [&]() -> CVBPropsRef {
        if (!rVBPropsFolder)
            return nullptr;
        CVBPropsRef holder = VBNodeChildUnder(*rVBPropsFolder, VBNodeKey::BillAccountFolder);
        if (!holder)
            holder = rVBPropsFolder;
        for (const CVBPropsRef &child : holder->Children()) {
            if (child->TypeNameObjRuntime() == sTypeName)
                return holder;
        }
        return nullptr;
    });
}

// Lists the MAPI folders under a node, then takes the children of each folder's holder. The type
// name selects holders and not items: a holder with two contacts and three bill items adds all
// five when contacts are asked for, so callers filter the result.
bool CVBQuorvelData::FindAllChildMAPIFolderItems(const CVBPropsRef &rVBProps,
                                                 VBCollectionRef &rCollVBPropsToAddTo,
                                                 bool bIsNodeIncluded, bool bIsRecursive,
                                                 bool bIsUnused, const QString &sTypeName)
{
    Q_UNUSED(bIsUnused);
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        if (!rVBProps) {
            Assert(method);
            return false;
        }
        const VBCollectionRef imageKeys = std::make_shared<VBCollection>();
        imageKeys->Add(VBVariant(VBNodeKey::MAPIFolder));
        const VBCollectionRef folders = std::make_shared<VBCollection>();
        CVBPropInfos finder;
        if (!finder.FindChildrenByImageKey(rVBProps, imageKeys, folders, true, bIsRecursive)) {
            Assert(method);
            return false;
        }
        // A start node with another image, such as a root with the NameSpace image, is left out. A
        // MAPI folder comes after the found ones, so its items are added last.
        if (bIsNodeIncluded && rVBProps->ImageKey == VBNodeKey::MAPIFolder)
            folders->Add(VBVariant(rVBProps));

        // Reached after a successful search, so a failed one leaves the caller's list as it was.
        // An existing list is added to, not emptied.
        if (!rCollVBPropsToAddTo)
            rCollVBPropsToAddTo = std::make_shared<VBCollection>();
        for (const VBVariant &folder : *folders) {
            const CVBPropsRef holder =
                FindVBPropsForAllItemsFolder(folder.ToObjectAs<CVBProps>(), sTypeName);
            if (!holder)
                continue;
            for (const VBVariant &child : *holder->CollRelatedVBProps())
                rCollVBPropsToAddTo->Add(child);
        }
        return true;
    });
}
