#pragma once

#include "CVBProps.h"
#include "CVBQuorvelDataPart.h"
#include "CVBQuorvelLoadOptions.h"
#include "VBCollection.h"
#include "VBTrap.h"

#include <QString>

class CVBQuorvelLoadData;

// The load driver: renews the load context's options and state from the settings, creates or
// keeps the data source of the chosen kind, lets it build folders, bill items and contacts under
// a fresh root, records what the load met, and finishes the tree in three steps: relating,
// sub-folder summaries and amounts. A failed or stopped load leaves an empty root whose caption
// asks for a load.
class CVBQuorvelLoadDriver : public CVBQuorvelDataPart
{
public:
    using CVBQuorvelDataPart::CVBQuorvelDataPart;

    // A whole load: set-up, the data source, then relating, sub-folder summaries and amounts.
    bool LoadMain(CVBQuorvelLoadData &rVBQuorvelLoadData);
    // Whether the root no longer matches the chosen data source and files.
    bool IsRootClearNeeded(CVBQuorvelLoadData &rVBQuorvelLoadData);
    // Replaces the root by an empty one. Raises; the caller's trap reports.
    VBRaises<void> ClearRoot(CVBQuorvelLoadData &rVBQuorvelLoadData);
    // The data files the source offers; none when it offers none.
    VBCollectionRef GetDataSrcDBFiles(CVBQuorvelLoadData &rVBQuorvelLoadData);

    // Renews the context's options and state for the kind of load it is set to, and makes the
    // options from the settings: lists, keywords, delimiters and date window; a full load also
    // gets a new, empty root.
    bool InitVBQuorvelLoadDataForLoad(CVBQuorvelLoadData &rVBQuorvelLoadData, bool bIsCaseSensitive,
                                      const QString &sCategoriesDelim,
                                      const QString &sDelimFileNames,
                                      const CVBPropsRef &rVBPropsBillItemFormat,
                                      const CVBPropsRef &rVBQuorvelDataVBProps,
                                      bool bIsLoadDataAppended);
    // The options of one load, made from the context's settings bag: the files, the date window,
    // the notes' keywords, the delimiters of the bill item format and the flags. Raises; the
    // caller's trap reports.
    VBRaises<CVBQuorvelLoadOptions>
    LoadOptionsFromSettings(const CVBQuorvelLoadData &rVBQuorvelLoadData, bool bIsCaseSensitive,
                            const QString &sCategoriesDelim,
                            const CVBPropsRef &rVBPropsBillItemFormat);
    bool InitForLoad(CVBQuorvelLoadData &rVBQuorvelLoadData, bool bIsCaseSensitive,
                     const QString &sCategoriesDelim, const QString &sDelimFileNames,
                     const CVBPropsRef &rVBPropsBillItemFormat,
                     const CVBPropsRef &rVBQuorvelDataVBProps);
    // Keeps the data source while its Tag names the chosen kind, else makes a new one.
    bool InitDataSrc(CVBQuorvelLoadData &rVBQuorvelLoadData);
    bool CreateDataSrc(CVBQuorvelLoadData &rVBQuorvelLoadData);
    // The tax per cents of the settings, as fractions, into the group and level formats.
    bool RefreshVBProps(const CVBPropsRef &rVBQuorvelDataVBProps,
                        const VBCollectionRef &rVBPropsFormatColl);
    // Records what the data source met: categories, the load's category groups, task date type
    // and delimiters.
    bool LoadVBQuorvelLoadData(CVBQuorvelLoadData &rVBQuorvelLoadData, bool bIsCaseSensitive,
                               const QString &sDelim, const CVBPropsRef &rVBPropsRoot,
                               const CVBPropsRef &rVBPropsBillItemFormat,
                               const CVBPropsRef &rVBPropsContactFormat);
    // Sub-folder summaries: the bill items of the folders below a node, gathered under it.
    bool LoadBillItemsForSubFolderSummariesRecursive(const CVBPropsRef &rVBProps, bool bIsRecursive,
                                                     CVBQuorvelLoadData &rVBQuorvelLoadData);

private:
    struct SubFolderGathering;
    // The summaries of a node and, when recursive, of the nodes below it; what the gathering
    // learnt of a node before any summary was made stands in for walking its subtree again.
    bool LoadSubFolderSummaries(const CVBPropsRef &rVBProps, bool bIsRecursive,
                                CVBQuorvelLoadData &rVBQuorvelLoadData,
                                SubFolderGathering *pGathering);
};
