#pragma once

#include "CVBQuorvelDataPart.h"
#include "CVBString.h"
#include "VBCollection.h"
#include "VBTrap.h"
#include "VBVariant.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <memory>

class CVBQuorvelLoadData;

// What a load keeps: the folders walked, the entries that become bill items, the contacts that
// relate to them, and the category lists and selection these decisions rest on.
class CVBQuorvelLoadFilters : public CVBQuorvelDataPart
{
public:
    explicit CVBQuorvelLoadFilters(CVBQuorvelData &rEngine);
    ~CVBQuorvelLoadFilters() override;

    // Category lists.
    bool ParseAndFilterCatsOrContsPrimative(const QString &sList, const CVBStringRef &rVBString,
                                            QString &sListOut, const QString &sDelim,
                                            const VBCollectionRef &rCollStrsToRemove,
                                            bool bIsCaseSensitive, VBCollectionRef &rColl);
    bool ParseCategoriesIntoColl(const QString &sList, const QString &sDelim,
                                 VBCollectionRef &rColl, const CVBStringRef &rVBString);
    // Equal texts, or with word matching every word of s2 inside some word of s1.
    bool IsSortByFieldsMatching(const QString &s1, const QString &s2, bool bIsCaseSensitive,
                                bool bIsWordMatched, const QString &sWordDelim,
                                const CVBStringRef &rVBString) const;
    // Appends the texts of rCollFrom that rCollTo does not hold yet.
    bool LoadCollStrsUnique(const VBCollectionRef &rCollFrom, const VBCollectionRef &rCollTo,
                            bool bIsCaseSensitive, const CVBStringRef &rVBString);
    // The same for texts at hand.
    using ListEntries = QVarLengthArray<QStringView, 16>;
    bool LoadStrsUnique(const ListEntries &rFrom, const VBCollectionRef &rCollTo,
                        bool bIsCaseSensitive, const CVBStringRef &rVBString);
    bool IsCategoryInCategories(const QString &sCategories, const QString &sCategory,
                                const CVBStringRef &rVBString, bool bIsCaseSensitive,
                                const QString &sDelim);
    bool IsOneOfCategoriesUserSelected(const QString &sCategories, bool bIsCaseSensitive,
                                       const VBCollectionRef &rCollSelected,
                                       const CVBStringRef &rVBString, const QString &sDelim);

    // The user's category selection, kept in the settings.
    bool IsCategoryUserSelected(const QString &sCategory, const QString &sDelim,
                                const CVBQuorvelLoadData &rVBQuorvelLoadData);
    void SetIsCategoryUserSelected(const QString &sCategory, const QString &sDelim,
                                   CVBQuorvelLoadData &rVBQuorvelLoadData, bool bIsSelected);
    QString CategoriesUserSelected(const CVBQuorvelLoadData &rVBQuorvelLoadData);
    void SetCategoriesUserSelected(CVBQuorvelLoadData &rVBQuorvelLoadData,
                                   const QString &sCategories);
    // Both raise; the caller's trap reports.
    VBRaises<bool> IsAllCategoriesUserSelected(const CVBQuorvelLoadData &rVBQuorvelLoadData);
    VBRaises<void> SetIsAllCategoriesUserSelected(CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                  bool bIsAllSelected);

    // The decisions of a load.
    bool IsFolderToBeLoaded(const CVBQuorvelLoadData &rVBQuorvelLoadData,
                            const QString &sFolderName);
    // For a task the date that the load's task date type names is written back into vDate.
    bool IsBillItemDateInRange(const CVBQuorvelLoadData &rVBQuorvelLoadData, VBVariant &vDate,
                               bool bIsTask, const VBVariant &vDateStart,
                               const VBVariant &vDateComp, const VBVariant &vDateDue);
    bool IsBillItemToBeLoaded(const QString &sCategories,
                              const CVBQuorvelLoadData &rVBQuorvelLoadData, const QString &sDelim,
                              const QString &sBillInfo, bool bIsInRange);
    // Reads the entry's notes into its billing text and categories, decides whether it becomes
    // a bill item, and records the categories and contacts met.
    bool LoadCategoriesFromBillItemCategoryString(QString &sCategories, const QString &sContacts,
                                                  CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                  bool &bIsIncluded, QString &sBillInfo,
                                                  bool bIsInRange, const QString &sNotes,
                                                  VBCollectionRef &rCollNames,
                                                  VBCollectionRef &rCollValues);
    // A contact is loaded when a loaded entry names it or shares a category with it; its notes'
    // categories may be appended to sCategories.
    bool IsContactToBeLoaded(const QString &sFullName, QString &sCategories,
                             CVBQuorvelLoadData &rVBQuorvelLoadData, const QString &sEmail,
                             const QString &sNotes);

private:
    // The same, with the categories already split when pEntries is given.
    bool IsBillItemToBeLoaded(const QString &sCategories, const ListEntries *pEntries,
                              const CVBQuorvelLoadData &rVBQuorvelLoadData, const QString &sDelim,
                              const QString &sBillInfo, bool bIsInRange);

    // The texts already held by the lists that LoadCollStrsUnique fills, for finding a text
    // without a walk over the whole list.
    struct HeldTexts;
    std::unique_ptr<HeldTexts> m_heldTexts;
};
