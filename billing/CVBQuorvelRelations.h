#pragma once

#include "CVBProps.h"
#include "CVBPropsTokenIndex.h"
#include "CVBQuorvelDataPart.h"
#include "VBCollection.h"
#include "VBVariant.h"

#include <QString>

class CVBQuorvelLoadData;

// Relating bill items to the contacts they name and to the contacts that share one of their
// categories, through token indexes of the bill items that it builds and owns. Contacts are tried
// level by level, nearest first; the first contact with a rate gives it. An index of the bill
// items, when the caller has one, saves building it again.
class CVBQuorvelRelations : public CVBQuorvelDataPart
{
public:
    using CVBQuorvelDataPart::CVBQuorvelDataPart;

    bool LoadBillItemsByContactForMAPIFoldersRecursive(const CVBPropsRef &rVBProps,
                                                       const VBCollectionRef &rCollLevelContacts,
                                                       const VBCollectionRef &rCollUpperContacts,
                                                       const VBCollectionRef &rCollAllContacts,
                                                       bool bIsUnused,
                                                       CVBQuorvelLoadData &rVBQuorvelLoadData);
    bool LoadContactToBillItemRelations(const VBCollectionRef &rCollContacts,
                                        const VBCollectionRef &rCollBillItems,
                                        const VBVariant &vUnused,
                                        CVBQuorvelLoadData &rVBQuorvelLoadData,
                                        const CVBPropsTokenIndex *pBillItemIndex = nullptr);
    bool LoadCatToContToBillItemRelations(const VBCollectionRef &rCollBillItems,
                                          const VBCollectionRef &rCollCategories,
                                          const VBCollectionRef &rCollContacts,
                                          CVBQuorvelLoadData &rVBQuorvelLoadData,
                                          const CVBPropsTokenIndex *pBillItemIndex = nullptr);
    bool LoadBillItemsFromContact(const VBCollectionRef &rCollBillItems,
                                  const CVBPropsRef &rVBPropsContact, const QString &sCategory,
                                  CVBQuorvelLoadData &rVBQuorvelLoadData);

private:
    struct ContactTexts;
    // Per rate key, whether every item of a list holds one.
    struct RatesGiven
    {
        bool isGiven[2] = {false, false};
    };
    struct ContactCategories;
    struct ContactOffer;
    struct ContactList;
    struct Sharers;
    struct Walk;
    class NameMatches;
    class FolderLists;
    bool LoadContactToBillItemRelations(const std::vector<CVBPropsRef> &contacts,
                                        NameMatches &rMatches,
                                        CVBQuorvelLoadData &rVBQuorvelLoadData);
    // The contacts of list nList that share a category are found by the holders, when given.
    bool LoadCatToContToBillItemRelations(const VBCollectionRef &rCollBillItems,
                                          const VBCollectionRef &rCollCategories,
                                          const VBCollectionRef &rCollContacts,
                                          CVBQuorvelLoadData &rVBQuorvelLoadData,
                                          const CVBPropsTokenIndex *pBillItemIndex,
                                          const FolderLists *pHolders, int nList);

    // With bIsNameSettled every item is known related to a contact of the contact's name, and
    // only takes rates; pIsNameSettled tells whether every item ends related so, by the ids of
    // the names in the load's table.
    bool LoadBillItemsFromContact(const std::vector<CVBPropsRef> &items,
                                  const CVBPropsRef &rVBPropsContact, const QString &sCategory,
                                  CVBQuorvelLoadData &rVBQuorvelLoadData, RatesGiven *pRatesGiven,
                                  bool bIsNameSettled = false, bool *pIsNameSettled = nullptr);

    // The items' columns take the contact's labels.
    void CopyLabels(const CVBProps &rContact, const CVBPropsRef &rItem);
    // The contacts sharing a category relate to its items and give them their rates item by
    // item, as contact after contact would, for items that all relate through the load's table
    // by one column set; false, with nothing changed, for others. What the contacts offer and
    // the entries they take are kept with them for the walk's other folders.
    bool RelateItemByItem(const std::vector<CVBPropsRef> &items, Sharers &rSharers,
                          const QString &sCategory, CVBQuorvelLoadData &rVBQuorvelLoadData);

    // What one walk over the folders reads once and keeps, while the walk lasts.
    std::shared_ptr<Walk> m_walk;
    // The column positions of the keys relating reads, kept for the column sets met last.
    struct Columns;
    Columns &KnownColumns();
    std::shared_ptr<Columns> m_columns;
};
