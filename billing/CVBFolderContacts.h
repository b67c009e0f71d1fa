#pragma once

#include "CVBProps.h"
#include "VBCollection.h"

#include <unordered_map>
#include <vector>

// The contacts of source folders, found as CVBQuorvelData::FindAllChildMAPIFolderItems finds
// them, with each node's children looked at once however often the question is asked: a
// holder of many bill items is read once per load, and no bill item is walked into. What it
// learnt of a node holds while the children of the nodes below do not change; a node whose own
// children changed is looked at again.
class CVBFolderContacts
{
public:
    // Appends to rOut the contacts of the source folders below the node (and of the node itself
    // when included, after them); only the nodes' children with the folder image key are looked
    // for without bIsRecursive. False, with rOut unchanged, when a node to walk holds something
    // that is no bag: the general search answers that one, and reports it.
    bool Append(const CVBProps &rNode, bool bIsNodeIncluded, bool bIsRecursive, VBCollection &rOut);
    // The positions of the node's children that have children of their own; none when some
    // child is no bag.
    const std::vector<int> *InnerChildren(const CVBProps &rNode);

private:
    struct Scan
    {
        const VBCollection *children = nullptr;
        quint64 version = 0;
        bool isAllBags = true;
        // Positions of the children with the folder image key, with children, and contacts.
        std::vector<int> folders;
        std::vector<int> inner;
        std::vector<int> contacts;
    };
    const Scan &ScanOf(const CVBProps &rNode);
    bool AppendFolders(const CVBProps &rNode, bool bIsRecursive,
                       std::vector<const CVBProps *> &rFolders);

    std::unordered_map<const CVBProps *, Scan> m_scans;
};
