/*
 * Walks a tree of bags and gathers the contacts held by its folders. ScanOf sorts a node's
 * children into lists of positions and keeps them by node address, so the nodes must stay alive
 * while they are used here. Append first lets AppendFolders collect the folders and only then
 * reads contacts, so a failed walk adds nothing.
 */
#include "CVBFolderContacts.h"

#include "CVBQuorvelData.h"
#include "VBNodeChild_p.h"

#include <typeinfo>

namespace {

const CVBProps &ChildAt(const VBCollection &children, int position)
{
    return *CVBProps::BagIn(children.At(position));
}

} // namespace

const CVBFolderContacts::Scan &CVBFolderContacts::ScanOf(const CVBProps &rNode)
{
    const VBCollection &children = *rNode.CollRelatedVBProps();
    // References into an unordered_map survive its growth, so AppendFolders can hold this scan
    // while its recursion adds others.
    Scan &scan = m_scans[&rNode];
    if (scan.children == &children && scan.version == children.Version())
        return scan;
    scan = Scan{};
    scan.children = &children;
    scan.version = children.Version();
    int position = 0;
    for (const VBVariant &entry : children) {
        // Positions start at 1 and also count entries that are no bag: a bag, a text and a bag
        // give 1 and 3.
        ++position;
        const CVBProps *child = CVBProps::BagIn(entry);
        if (!child) {
            scan.isAllBags = false;
            continue;
        }
        if (child->ImageKey == VBNodeKey::MAPIFolder)
            scan.folders.push_back(position);
        if (child->CollRelatedVBPropsCount() > 0)
            scan.inner.push_back(position);
        if (child->TypeNameObjRuntime() == VBNodeKey::Cont)
            scan.contacts.push_back(position);
    }
    return scan;
}

// The folders among the node's children first, then those below each child in turn; a child
// without children has none below it.
bool CVBFolderContacts::AppendFolders(const CVBProps &rNode, bool bIsRecursive,
                                      std::vector<const CVBProps *> &rFolders)
{
    const Scan &scan = ScanOf(rNode);
    if (!scan.isAllBags)
        return false;
    for (const int position : scan.folders)
        rFolders.push_back(&ChildAt(*scan.children, position));
    if (!bIsRecursive)
        return true;
    for (const int position : scan.inner) {
        if (!AppendFolders(ChildAt(*scan.children, position), true, rFolders))
            return false;
    }
    return true;
}

bool CVBFolderContacts::Append(const CVBProps &rNode, bool bIsNodeIncluded, bool bIsRecursive,
                               VBCollection &rOut)
{
    std::vector<const CVBProps *> folders;
    if (!AppendFolders(rNode, bIsRecursive, folders))
        return false;
    if (bIsNodeIncluded && rNode.ImageKey == VBNodeKey::MAPIFolder)
        folders.push_back(&rNode);
    for (const CVBProps *folder : folders) {
        // A folder's BillAccountFolder child, when there is one, supplies the contacts in place of
        // the folder's own children.
        const CVBPropsRef allItems = VBNodeChildUnder(*folder, VBNodeKey::BillAccountFolder);
        const Scan &scan = ScanOf(allItems ? *allItems : *folder);
        for (const int position : scan.contacts)
            rOut.Add(scan.children->At(position));
    }
    return true;
}

const std::vector<int> *CVBFolderContacts::InnerChildren(const CVBProps &rNode)
{
    const Scan &scan = ScanOf(rNode);
    // The list belongs to the kept scan, and a later scan of the changed node replaces its
    // contents.
    return scan.isAllBags ? &scan.inner : nullptr;
}
