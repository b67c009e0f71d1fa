// Sub-folder summaries: one level up, the bill items of all the folders below a folder together,
// so that the explorer can list, group and total them in one place. The summary holds the items
// themselves, not copies.

#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelLoadDriver.h"
#include "VBNodeChild_p.h"

namespace {

const QString kSubFolderSummaryKey = VBNodeKey::SubFolderSummary;
const QString kMAPIFolderImageKey = VBNodeKey::MAPIFolder;
const QString kAllItemsKey = VBNodeKey::BillAccountFolder;

// The bill items of the folders below a node, in the order the folder search gives them: the
// folders among the node's children first, then those below each child in turn; each folder's
// items are those of its holder of all items, or its own. False, with the list unfinished, when
// some child is no bag, which the folder search reports.
bool AppendFolderItems(const CVBProps &rNode, std::vector<CVBPropsRef> &rItems)
{
    const VBCollectionRef &children = rNode.CollRelatedVBProps();
    for (const VBVariant &entry : *children) {
        const CVBPropsRef child = entry.ToObjectAs<CVBProps>();
        if (!child)
            return false;
        if (child->ImageKey != kMAPIFolderImageKey)
            continue;
        CVBPropsRef holder = VBNodeChildUnder(*child, kAllItemsKey);
        if (!holder)
            holder = child;
        for (const VBVariant &held : *holder->CollRelatedVBProps()) {
            CVBPropsRef bag = held.ToObjectAs<CVBProps>();
            if (bag && bag->TypeNameObjRuntime() == CVBQuorvelData::TYPENAME_BILL_ITEM())
                rItems.push_back(std::move(bag));
        }
    }
    for (const VBVariant &entry : *children) {
        const CVBProps &child = *entry.ToObjectAs<CVBProps>();
        if (child.CollRelatedVBProps()->Count() > 0 && !AppendFolderItems(child, rItems))
            return false;
    }
    return true;
}

} // namespace

bool CVBQuorvelLoadDriver::LoadBillItemsForSubFolderSummariesRecursive(
    const CVBPropsRef &rVBProps, bool bIsRecursive, CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        if (!rVBProps) {
            Assert(method);
            return false;
        }
        CVBProps &node = *rVBProps;
        // A node without children has no folder below it and nothing to visit.
        if (node.CollRelatedVBProps()->Count() == 0)
            return true;
        // A summary made here that holds only bill items without children has no folder below
        // it and nothing to visit.
        const CVBProps *madeSummary = nullptr;
        CVBPropInfos finder;
        if (finder.FindFirstRelatedChildForTypeNameRecursive(rVBProps, VBNodeKey::Folder, true)) {
            // A holder may keep contacts next to its bill items; a summary lists bill items.
            std::vector<CVBPropsRef> items;
            if (!AppendFolderItems(node, items)) {
                VBCollectionRef found = std::make_shared<VBCollection>();
                if (!Engine().FindAllChildMAPIFolderItems(rVBProps, found, false, true, false,
                                                          CVBQuorvelData::TYPENAME_BILL_ITEM()))
                    return false;
                items.clear();
                for (const VBVariant &entry : *found) {
                    CVBPropsRef bag = entry.ToObjectAs<CVBProps>();
                    if (bag && bag->TypeNameObjRuntime() == CVBQuorvelData::TYPENAME_BILL_ITEM())
                        items.push_back(std::move(bag));
                }
            }
            if (!items.empty()) {
                CVBPropsRef summary = VBNodeChildUnder(node, kSubFolderSummaryKey);
                bool isMade = false;
                if (!summary) {
                    const QString caption =
                        VBNeed(rVBQuorvelLoadData.VBQuorvelDataVBProps)
                            .VBPropValue(
                                VBVariant(CVBQuorvelData::VBPROP_KEY_LABEL_SUBFOLDER_SUMMARY()))
                            .ToString();
                    summary = Engine().CreateVBPropsForSubFolderSummary(
                        caption, rVBQuorvelLoadData.VBPropInfosColl);
                    // The creator has said why; nothing is hung.
                    VBNeed(summary);
                    node.AddChild(summary, kSubFolderSummaryKey);
                    isMade = true;
                }
                const VBCollectionRef &held = summary->CollRelatedVBProps();
                bool isChildless = true;
                for (const CVBPropsRef &item : items) {
                    held->Add(VBVariant(item));
                    isChildless = isChildless && item->CollRelatedVBProps()->Count() == 0;
                }
                if (isMade && isChildless)
                    madeSummary = summary.get();
            }
        }
        if (bIsRecursive) {
            const VBCollectionRef &children = node.CollRelatedVBProps();
            const qint32 count = children ? children->Count() : 0;
            for (qint32 i = 1; i <= count; ++i) {
                const CVBPropsRef child = children->At(i).ToObjectAs<CVBProps>();
                if (madeSummary && child.get() == madeSummary)
                    continue;
                if (!LoadBillItemsForSubFolderSummariesRecursive(child, true, rVBQuorvelLoadData)) {
                    Assert(method);
                    return false;
                }
            }
        }
        return true;
    });
}
