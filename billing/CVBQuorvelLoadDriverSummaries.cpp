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
        CVBPropInfos finder;
        if (finder.FindFirstRelatedChildForTypeNameRecursive(rVBProps, VBNodeKey::Folder, true)) {
            VBCollectionRef found = std::make_shared<VBCollection>();
            if (!Engine().FindAllChildMAPIFolderItems(rVBProps, found, false, true, false,
                                                      CVBQuorvelData::TYPENAME_BILL_ITEM()))
                return false;
            // A holder may keep contacts next to its bill items; a summary lists bill items.
            auto items = std::make_shared<VBCollection>();
            for (const VBVariant &entry : *found) {
                const CVBPropsRef bag = entry.ToObjectAs<CVBProps>();
                if (bag && bag->TypeNameObjRuntime() == CVBQuorvelData::TYPENAME_BILL_ITEM())
                    items->Add(entry);
            }
            if (items->Count() > 0) {
                CVBPropsRef summary = VBNodeChildUnder(node, kSubFolderSummaryKey);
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
                }
                const VBCollectionRef &held = summary->CollRelatedVBProps();
                for (const VBVariant &item : *items)
                    held->Add(item);
            }
        }
        if (bIsRecursive) {
            const VBCollectionRef &children = node.CollRelatedVBProps();
            const qint32 count = children ? children->Count() : 0;
            for (qint32 i = 1; i <= count; ++i) {
                if (!LoadBillItemsForSubFolderSummariesRecursive(
                        children->At(i).ToObjectAs<CVBProps>(), true, rVBQuorvelLoadData)) {
                    Assert(method);
                    return false;
                }
            }
        }
        return true;
    });
}
