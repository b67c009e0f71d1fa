// Sub-folder summaries: one level up, the bill items of all the folders below a folder together,
// so that the explorer can list, group and total them in one place. The summary holds the items
// themselves, not copies.

#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelLoadDriver.h"
#include "VBNodeChild_p.h"

#include <unordered_map>
#include <vector>

// One walk over the tree before any summary is made: for each node with children, what the
// summaries need of its subtree, so that the bill items of a folder are looked at once rather
// than once for every folder above it. The summaries share the holders' entries of the items.
struct CVBQuorvelLoadDriver::SubFolderGathering
{
    // The bill items a folder brings to the summaries above it: indexes in its holder.
    struct FolderItems
    {
        const VBCollection *holder = nullptr;
        std::vector<qint32> indexes;
        bool isChildless = true;
    };
    struct Node
    {
        quint64 version = 0; // of the node's children when gathered
        int childCount = 0;
        bool isUsed = false;
        bool hasFolderBelow = false;
        // The folders' items in the order of AppendFolderItems.
        std::vector<const FolderItems *> items;
        // Positions of the children that have children of their own.
        std::vector<int> innerChildren;
    };
    // What the gathering asks of a child, read in one pass over its list: a folder's holder of
    // bill items is met both as the folder's holder and as a node of its own, and its items
    // are many and spread over the whole tree.
    struct Child
    {
        const CVBProps *bag = nullptr; // none for an entry that is no bag
        bool isFolder = false;
        bool isMAPIFolder = false;
        bool isBillItem = false;
        bool hasChildren = false;
    };
    std::unordered_map<const CVBProps *, Node> nodes;
    std::unordered_map<const CVBProps *, FolderItems> folders;
    // Lists read for a folder's items and not yet gathered as a node's children.
    std::unordered_map<const VBCollection *, std::vector<Child>> lists;

    static std::vector<Child> Read(const VBCollection &rList)
    {
        std::vector<Child> read;
        read.reserve(size_t(rList.Count()));
        for (const VBVariant &entry : rList) {
            Child child;
            child.bag = CVBProps::BagIn(entry);
            if (child.bag) {
                const QString type = child.bag->TypeNameObjRuntime();
                child.isFolder = type == VBNodeKey::Folder;
                child.isBillItem = type == VBNodeKey::BillItem;
                child.isMAPIFolder = child.bag->ImageKey == VBNodeKey::MAPIFolder;
                child.hasChildren = child.bag->CollRelatedVBPropsCount() != 0;
            }
            read.push_back(child);
        }
        return read;
    }

    // False when some child is no bag: the general walk then does all.
    bool Gather(const CVBProps &rNode)
    {
        const VBCollection &children = *rNode.CollRelatedVBProps();
        std::vector<Child> read;
        if (const auto known = lists.find(&children); known != lists.end()) {
            read = std::move(known->second);
            lists.erase(known);
        } else {
            read = Read(children);
        }
        Node node;
        node.version = children.Version();
        node.childCount = children.Count();
        for (const Child &child : read) {
            if (!child.bag)
                return false;
            if (child.isFolder)
                node.hasFolderBelow = true;
            if (child.isMAPIFolder)
                node.items.push_back(&ItemsOf(*child.bag));
        }
        int position = 0;
        for (const Child &child : read) {
            ++position;
            if (!child.hasChildren)
                continue;
            auto known = nodes.find(child.bag);
            if (known == nodes.end()) {
                if (!Gather(*child.bag))
                    return false;
                known = nodes.find(child.bag);
            }
            node.hasFolderBelow = node.hasFolderBelow || known->second.hasFolderBelow;
            node.items.insert(node.items.end(), known->second.items.begin(),
                              known->second.items.end());
            node.innerChildren.push_back(position);
        }
        nodes.insert_or_assign(&rNode, std::move(node));
        return true;
    }

    const FolderItems &ItemsOf(const CVBProps &rFolder)
    {
        if (const auto known = folders.find(&rFolder); known != folders.end())
            return known->second;
        FolderItems items;
        CVBPropsRef holder = VBNodeChildUnder(rFolder, VBNodeKey::BillAccountFolder);
        const VBCollection &held =
            holder ? *holder->CollRelatedVBProps() : *rFolder.CollRelatedVBProps();
        items.holder = &held;
        auto known = lists.find(&held);
        if (known == lists.end())
            known = lists.emplace(&held, Read(held)).first;
        qint32 index = 0;
        for (const Child &child : known->second) {
            if (child.isBillItem) {
                items.indexes.push_back(index);
                items.isChildless = items.isChildless && !child.hasChildren;
            }
            ++index;
        }
        return folders.emplace(&rFolder, std::move(items)).first->second;
    }

    // What was gathered of a node whose children have not changed since, once.
    Node *Take(const CVBProps &rNode)
    {
        const auto known = nodes.find(&rNode);
        if (known == nodes.end() || known->second.isUsed ||
            known->second.version != rNode.CollRelatedVBProps()->Version())
            return nullptr;
        known->second.isUsed = true;
        return &known->second;
    }
};

bool CVBQuorvelLoadDriver::LoadBillItemsForSubFolderSummariesRecursive(
    const CVBPropsRef &rVBProps, bool bIsRecursive, CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    if (!bIsRecursive || !rVBProps)
        return LoadSubFolderSummaries(rVBProps, bIsRecursive, rVBQuorvelLoadData, nullptr);
    SubFolderGathering gathering;
    const bool isGathered = Trap(false, [&] { return gathering.Gather(*rVBProps); });
    return LoadSubFolderSummaries(rVBProps, true, rVBQuorvelLoadData,
                                  isGathered ? &gathering : nullptr);
}

bool CVBQuorvelLoadDriver::LoadSubFolderSummaries(const CVBPropsRef &rVBProps, bool bIsRecursive,
                                                  CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                  SubFolderGathering *pGathering)
{
    const VBRoutine method(QStringLiteral("LoadBillItemsForSubFolderSummariesRecursive"));
    return Trap(method, false, [&] {
        if (!rVBProps) {
            Assert(method);
            return false;
        }
        CVBProps &node = *rVBProps;
        // A node without children has no folder below it and nothing to visit.
        if (node.CollRelatedVBPropsCount() == 0)
            return true;
        SubFolderGathering::Node *gathered = pGathering ? pGathering->Take(node) : nullptr;
        // A summary made here that holds only bill items without children has no folder below
        // it and nothing to visit.
        const CVBProps *madeSummary = nullptr;
        bool hasOldSummary = false;
        const auto summaryOf = [&]() {
            CVBPropsRef summary = VBNodeChildUnder(node, VBNodeKey::SubFolderSummary);
            if (summary) {
                hasOldSummary = true;
                return summary;
            }
            const QString caption = VBNeed(rVBQuorvelLoadData.VBQuorvelDataVBProps)
                                        .VBPropValue(VBVariant(VBNodeKey::LblSubFoldSum))
                                        .ToString();
            summary = Engine().CreateVBPropsForSubFolderSummary(caption,
                                                                rVBQuorvelLoadData.VBPropInfosColl);
            // The creator has said why; nothing is hung.
            VBNeed(summary);
            node.AddChild(summary, VBNodeKey::SubFolderSummary);
            return summary;
        };
        if (gathered) {
            if (gathered->hasFolderBelow) {
                size_t count = 0;
                bool isChildless = true;
                for (const SubFolderGathering::FolderItems *items : gathered->items) {
                    count += items->indexes.size();
                    isChildless = isChildless && items->isChildless;
                }
                if (count > 0) {
                    const CVBPropsRef summary = summaryOf();
                    VBCollection &held = *summary->CollRelatedVBProps();
                    // Taken through the holders' lists: the items are not read again.
                    for (const SubFolderGathering::FolderItems *items : gathered->items)
                        held.AppendEachFrom(*items->holder, items->indexes);
                    if (!hasOldSummary && isChildless)
                        madeSummary = summary.get();
                }
            }
        } else {
            CVBPropInfos finder;
            if (finder.FindFirstRelatedChildForTypeNameRecursive(rVBProps, VBNodeKey::Folder,
                                                                 true)) {
                VBCollectionRef found = std::make_shared<VBCollection>();
                if (!Engine().FindAllChildMAPIFolderItems(rVBProps, found, false, true, false,
                                                          VBNodeKey::BillItem))
                    return false;
                // A holder may keep contacts next to its bill items; a summary lists bill items.
                std::vector<CVBPropsRef> items;
                for (const VBVariant &entry : *found) {
                    CVBPropsRef bag = entry.ToObjectAs<CVBProps>();
                    if (bag && bag->TypeNameObjRuntime() == VBNodeKey::BillItem)
                        items.push_back(std::move(bag));
                }
                if (!items.empty()) {
                    const CVBPropsRef summary = summaryOf();
                    const VBCollectionRef &held = summary->CollRelatedVBProps();
                    bool isChildless = true;
                    for (const CVBPropsRef &item : items) {
                        held->Add(VBVariant(item));
                        isChildless = isChildless && item->CollRelatedVBPropsCount() == 0;
                    }
                    if (!hasOldSummary && isChildless)
                        madeSummary = summary.get();
                }
            }
        }
        if (bIsRecursive) {
            const VBCollectionRef &children = node.CollRelatedVBProps();
            const qint32 count = children ? children->Count() : 0;
            const auto visit = [&](qint32 i) {
                const CVBPropsRef child = children->At(i).ToObjectAs<CVBProps>();
                if (madeSummary && child.get() == madeSummary)
                    return true;
                if (!LoadSubFolderSummaries(child, true, rVBQuorvelLoadData, pGathering)) {
                    Assert(method);
                    return false;
                }
                return true;
            };
            // Gathered children without children of their own have nothing to visit; a summary
            // found here may have been given items with children, so every child is visited.
            if (gathered && !hasOldSummary) {
                for (const int i : gathered->innerChildren) {
                    if (!visit(i))
                        return false;
                }
                // Children added since the gathering: the summary made here.
                for (qint32 i = gathered->childCount + 1; i <= count; ++i) {
                    if (!visit(i))
                        return false;
                }
            } else {
                for (qint32 i = 1; i <= count; ++i) {
                    if (!visit(i))
                        return false;
                }
            }
        }
        return true;
    });
}
