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
    class NameMatches;
    bool LoadContactToBillItemRelations(const VBCollectionRef &rCollContacts, NameMatches &rMatches,
                                        CVBQuorvelLoadData &rVBQuorvelLoadData);

    // The contacts' names and addresses sought in every folder of one walk, read once per walk.
    std::shared_ptr<ContactTexts> m_walkTexts;
};
