#pragma once

#include "CVBProps.h"
#include "CVBQuorvelDataPart.h"

// The node schema of the billing tree: the keys that each node type receives, in the order that
// becomes its column order, and the columns that describe them (what the grids, reports,
// groupings and exports show, print, group by and total); the same for the settings node.
class CVBQuorvelNodeSchema : public CVBQuorvelDataPart
{
public:
    using CVBQuorvelDataPart::CVBQuorvelDataPart;

    // Keys of the node types, in column order. The node is attached to its type's column set
    // first; every add is attempted and the results are combined.
    bool VBPropsAddDefaultForFolder(const CVBPropsRef &rVBProps);
    bool VBPropsAddDefaultForRoot(const CVBPropsRef &rVBProps);
    bool VBPropsAddDefaultForBillAccount(const CVBPropsRef &rVBProps);
    bool VBPropsAddDefaultForBillItemsBy(const CVBPropsRef &rVBProps);
    bool VBPropsAddDefaultForBillItemGroups(const CVBPropsRef &rVBProps);
    bool VBPropsAddDefaultForCategoryOnly(const CVBPropsRef &rVBProps);
    bool VBPropsAddDefaultForContactNoBilling(const CVBPropsRef &rVBProps);
    bool VBPropsAddDefaultForContact(const CVBPropsRef &rVBProps);
    bool VBPropsAddDefaultForCatOrContOrComp(const CVBPropsRef &rVBProps);
    bool VBPropsAddDefaultForBillItemGroup(const CVBPropsRef &rVBProps);
    bool VBPropsAddDefaultForBillItem(const CVBPropsRef &rVBProps, bool bIsTask);

    // Columns of the node types; each runs once per type, on the type's format node.
    bool VBPropInfosSetDefaultForFolder(const CVBPropsRef &rVBProps);
    bool VBPropInfosSetDefaultForRoot(const CVBPropsRef &rVBProps);
    bool VBPropInfosSetDefaultForBillAccount(const CVBPropsRef &rVBProps);
    bool VBPropInfosSetDefaultForBillItemsBy(const CVBPropsRef &rVBProps);
    bool VBPropInfosSetDefaultForBillItemGroups(const CVBPropsRef &rVBProps);
    bool VBPropInfosSetDefaultForCategoryOnly(const CVBPropsRef &rVBProps);
    bool VBPropInfosSetDefaultForContactNoBilling(const CVBPropsRef &rVBProps);
    bool VBPropInfosSetDefaultForContact(const CVBPropsRef &rVBProps);
    bool VBPropInfosSetDefaultForCatOrContOrComp(const CVBPropsRef &rVBProps);
    bool VBPropInfosSetDefaultForBillItemGroup(const CVBPropsRef &rVBProps);
    bool VBPropInfosSetDefaultForBillItem(const CVBPropsRef &rVBProps, bool bIsTask);

    // The settings node: its keys with their start values, then its columns and defaults.
    bool VBPropsAddDefault(const CVBPropsRef &rVBProps, qint16 nDefaultExportFormat);
    bool VBPropInfosSetDefault(const CVBPropsRef &rVBProps);

private:
    // The tax and total formulas of groups and grouping levels.
    void VBPropInfosSetFormulas(CVBProps &rVBProps) const;
};
