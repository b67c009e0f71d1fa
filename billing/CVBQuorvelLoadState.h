#pragma once

#include "CVBProps.h"
#include "CVBRelationTable.h"
#include "VBCollection.h"
#include "VBVariant.h"

#include <QString>
#include <memory>

class CVBFolderContacts;

// What a load changes as it goes: the root it builds, the name the data source gives it, the
// categories and contacts it meets, the Stop request and the relation table of the relating
// step. Every load starts from a fresh state; a relations-only load keeps the root it relates.
class CVBQuorvelLoadState
{
public:
    CVBPropsRef VBPropsRoot;
    QString RootName;
    VBCollectionRef CollCategories = std::make_shared<VBCollection>();
    VBCollectionRef CollCategoriesFromLoadedEntries = std::make_shared<VBCollection>();
    VBCollectionRef CollContacts = std::make_shared<VBCollection>();
    VBCollectionRef CollContactsFromLoadedEntries = std::make_shared<VBCollection>();
    // Set by Stop; the load ends at its next check.
    bool IsLoadCanceled = false;
    // The contacts related in this load and the values the bill items take from them; made
    // when relating starts (or on first use), kept by the items that relate through it.
    CVBRelationTableRef RelationTable;
    // The contacts of the source folders, learnt once for the load's search for all contacts
    // and for relating; kept from that search to the end of relating.
    std::shared_ptr<CVBFolderContacts> FolderContacts;
    // A bill item as made before any value is set, for appointments [0] and tasks [1], with the
    // versions its registry and column set had then: new bill items copy it while both hold.
    struct BillItemPattern
    {
        CVBPropsRef node;
        quint64 registryVersion = 0;
        quint64 layout = 0;
        // Where the pattern's set holds the columns every new item is given a value of.
        int billInfo = -1;
        int wagePerHour = -1;
    };
    BillItemPattern BillItemPatterns[2];
    // What the tree under the root was read for: the date range and the category choice of the
    // full load that built it, which reports and exports state; the settings may ask the next
    // load for others. IsLoaded is false while the root holds no load's tree.
    struct LoadedFor
    {
        bool IsLoaded = false;
        VBVariant DateStart;
        VBVariant DateEnd;
        bool IsAllCategories = true;
        // The selected categories as the settings held them, joined by ",".
        QString Categories;
    };
    LoadedFor Loaded;

    // Every member back to its start value, each list a new one; the root, and what it was read
    // for, only when asked, as a relations-only load relates the items of the root it keeps.
    void Init(bool bIsVBPropsRootCleared)
    {
        CVBPropsRef root = bIsVBPropsRootCleared ? nullptr : std::move(VBPropsRoot);
        LoadedFor loaded = bIsVBPropsRootCleared ? LoadedFor() : std::move(Loaded);
        *this = CVBQuorvelLoadState();
        VBPropsRoot = std::move(root);
        Loaded = std::move(loaded);
    }
};
