#pragma once

#include "CVBContactFields.h"
#include "CVBDateSpan.h"
#include "CVBObj.h"
#include "CVBProps.h"
#include "CVBString.h"
#include "IVBQuorvelDataSrc.h"
#include "VBCollection.h"
#include "VBIniBaseline.h"
#include "VBNodeKeys.h"
#include "VBReportingObject.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CVBQuorvelAmounts;
class CVBQuorvelLoadDriver;
class CVBQuorvelLoadFilters;
class CVBQuorvelNodeSchema;
class CVBQuorvelNotesParser;
class CVBQuorvelRelations;
class CVBQuorvelLoadData;
class CVBFileINIVBProps;

// The billing data engine: turns what a calendar data source hands in into the billing tree,
// under the data settings it keeps in the settings file. The keys of the settings and of the
// nodes are spelled once, in VBNodeKeys.h, which comes with this header. It is the public face of
// the engine: node creation, set-up and the services are its own, and its other routines forward
// to the collaborators that each own one task (node schema, load filters, notes parser,
// relations, amounts, load driver).
class CVBQuorvelData : public VBReportingObject
{
public:
    CVBQuorvelData();
    ~CVBQuorvelData() override;

    QString TypeName() const override { return QStringLiteral("CVBQuorvelData"); }

    // The collaborators, each owning one task of the engine.
    CVBQuorvelAmounts &Amounts() const { return *m_amounts; }
    CVBQuorvelLoadFilters &Filters() const { return *m_filters; }
    CVBQuorvelNotesParser &Notes() const { return *m_notes; }
    CVBQuorvelNodeSchema &Schema() const { return *m_schema; }
    CVBQuorvelLoadDriver &Driver() const { return *m_driver; }
    CVBQuorvelRelations &Relations() const { return *m_relations; }

    // Public texts.
    QString StrSummaryCaption;
    QString StrCaptionCaption;
    QString StrLoading;
    QString StrFiltering;

    // Constants.
    static QString FileNamesDelim() { return QStringLiteral(","); }
    static QString SelectedImageKeySuffix() { return QStringLiteral("Selected"); }
    static constexpr qint16 BITMASK_BILL_ITEM_CATEGORY_TO_CONTACT() { return 1; }
    static constexpr qint16 BITMASK_BILL_ITEM_CONTACT_TO_CONTACT() { return 2; }
    // The data-source file of a root or of the settings before a load named one.
    static QString DataSrcFilePlaceholder() { return QStringLiteral("(load data)"); }

    // The relation keys that relating bill items to contacts copies, in their order.
    const QStringList &CollRelationKeys() const { return m_relationKeys; }
    // The date span of the date filter, made on first use.
    const std::shared_ptr<CVBDateSpan> &VBDateSpan() const;

    // The listener of the engine's reporter.
    CVBObjRef VBObjEventListener() const;
    void SetVBObjEventListener(const CVBObjRef &rListener);
    // Passes a report to the engine's reporter.
    void HandleErr(const VBErr *rErr, const VBObject *rObj, const QString &sMethod) const;

    // Settings file: loads or saves the settings bag with its values and column descriptions.
    // The report format file and the cover that the user did not choose (the settings file
    // itself, and the cover named when the load context was made, else sFileNameCover) are kept
    // as "", which names them beside the settings file wherever it is.
    // A save that could not write the file is reported to the user and gives false.
    bool IniFileLoadOrSave(const QString &sFileName, bool bIsLoad, const QString &sFileNameCover,
                           const CVBPropsRef &rVBProps);
    // Tells the user, once and with its line, that the settings file sFileName holds a value of
    // the key that cannot be used; sNotice says what is used instead, which the bag holds now.
    // A save leaves that line as it is unless the setting is changed.
    void TellSettingReplaced(const QString &sFileName, const CVBPropsRef &rVBProps,
                             const QString &sKey, const QString &sNotice);

    // Date range of a bag under "dStart" and "dEnd"; refused when the start lies after the end.
    bool DateRangeSet(const CVBPropsRef &rVBProps, const VBVariant &vDateStart,
                      const VBVariant &vDateEnd);
    // Both dates in the medium date form joined by " - "; "" when either is Empty. Raises; the
    // caller's trap reports.
    VBRaises<QString> DateRangeFormated(const VBVariant &vDateStart,
                                        const VBVariant &vDateEnd) const;
    // The date range the loaded tree was read for, as DateRangeFormated gives it; "" while the
    // root holds no load's tree.
    QString DateRangeLoadedFormated(const CVBQuorvelLoadData &rVBQuorvelLoadData) const;
    // Whether the settings ask the next load for another date range, or another choice of
    // categories, than the loaded tree was read for; false while the root holds no load's tree.
    bool IsDateRangeChangedSinceLoad(const CVBQuorvelLoadData &rVBQuorvelLoadData) const;
    bool IsCategoriesChangedSinceLoad(const CVBQuorvelLoadData &rVBQuorvelLoadData);
    // Name, company and mailing address of a contact or group, one per line.
    QString ContactInfo(const CVBPropsRef &rVBProps, bool bIsNewLinePerField) const;

    // The data-file list of a bag's VBNodeKey::DataSrcFile. Both raise; the caller's trap
    // reports.
    VBRaises<VBCollectionRef> FileNamesColl(const CVBPropsRef &rVBProps) const;
    VBRaises<void> SetFileNamesColl(const CVBPropsRef &rVBProps,
                                    const VBCollectionRef &rCollFileNames) const;
    // What a data-source kind needs in files, from the table of kinds (VBDataSrcKinds.h).
    bool IsDataSrcFileRqd(qint32 nDataSrc) const;
    QString DataSrcFileExtension(qint32 nDataSrc) const;

    // Tax per cents: Empty, "" or a number from 0 to 100.
    static bool IsTaxPerCentValid(const VBVariant &vTaxPercent);
    // Raises; the caller's trap reports.
    VBRaises<float> TaxPerCent(const CVBPropsRef &rVBProps, const QString &sKey) const;
    // A value outside 0 to 100 is stored as Empty and reported.
    void SetTaxPerCent(const CVBPropsRef &rVBProps, const QString &sKey, float nTaxPerCent);

    // The folder name the options sheet looks for in VBNodeKey::ExcludedFolders.
    QString PublicFolderNameDefault(const CVBPropsRef &rVBProps) const;

    // Creating a reader by data-source kind. The readers live in a later layer, which installs
    // the factory (the program's reads the table of kinds); without one, and for a kind it does
    // not know, there is no reader.
    using DataSrcFactory = std::function<IVBQuorvelDataSrcRef(qint32 nDataSrc)>;
    static void SetDataSrcFactory(DataSrcFactory factory);
    static IVBQuorvelDataSrcRef NewDataSrc(qint32 nDataSrc);

    // Node creation (CVBQuorvelDataNodes.cpp). A node comes back complete and not yet hung
    // anywhere; none when it could not be made, which has been reported.
    CVBPropsRef CreateVBPropsForRoot(const QString &sCaption, const QString &sImageKey,
                                     bool bIsLoadDataAppended, qint32 nDataSrc,
                                     const QString &sDataSrcFile,
                                     const VBCollectionRef &rVBPropInfosColl);
    // A folder, file or section of a data source.
    CVBPropsRef CreateVBPropsForMAPIFolder(const QString &sCaption,
                                           const VBCollectionRef &rVBPropInfosColl);
    // Appends items to the folder's all-items child, made on the first call for the folder.
    CVBPropsRef AddVBPropsChildForAllItems(const CVBPropsRef &rVBPropsFolder,
                                           const VBCollectionRef &rCollVBProps,
                                           const QString &sCaption,
                                           const VBCollectionRef &rVBPropInfosColl);
    CVBPropsRef CreateVBPropsForBillItem(bool bIsTask, const QString &sBillInfo,
                                         CVBQuorvelLoadData &rVBQuorvelLoadData);
    // Also completes the record: mailing address, notes values and parsed rates.
    CVBPropsRef CreateVBPropsForContact(CVBContactFields &rContactFields,
                                        CVBQuorvelLoadData &rVBQuorvelLoadData);
    // Appends the items of the source folders below the node (and of the node itself when
    // included, after them) whose holder has a child of the type; never clears the target.
    bool FindAllChildMAPIFolderItems(const CVBPropsRef &rVBProps,
                                     VBCollectionRef &rCollVBPropsToAddTo, bool bIsNodeIncluded,
                                     bool bIsRecursive, bool bIsUnused, const QString &sTypeName);

    // Load filters and category lists (CVBQuorvelLoadFilters).
    static QString BillItemListDelim() { return QStringLiteral(","); }
    bool ParseCategoriesIntoColl(const QString &sList, const QString &sDelim,
                                 VBCollectionRef &rColl, const CVBStringRef &rVBString);
    bool IsCategoryInCategories(const QString &sCategories, const QString &sCategory,
                                const CVBStringRef &rVBString, bool bIsCaseSensitive,
                                const QString &sDelim);
    bool IsCategoryUserSelected(const QString &sCategory, const QString &sDelim,
                                const CVBQuorvelLoadData &rVBQuorvelLoadData);
    void SetIsCategoryUserSelected(const QString &sCategory, const QString &sDelim,
                                   CVBQuorvelLoadData &rVBQuorvelLoadData, bool bIsSelected);
    // The user's category selection, joined by BillItemListDelim.
    QString CategoriesUserSelected(const CVBQuorvelLoadData &rVBQuorvelLoadData);
    void SetCategoriesUserSelected(CVBQuorvelLoadData &rVBQuorvelLoadData,
                                   const QString &sCategories);
    // Both raise; the caller's trap reports.
    VBRaises<bool> IsAllCategoriesUserSelected(const CVBQuorvelLoadData &rVBQuorvelLoadData);
    VBRaises<void> SetIsAllCategoriesUserSelected(CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                  bool bIsAllSelected);
    bool IsFolderToBeLoaded(const CVBQuorvelLoadData &rVBQuorvelLoadData,
                            const QString &sFolderName);
    // For a task the date that the load's task date type names is written back into vDate.
    bool IsBillItemDateInRange(const CVBQuorvelLoadData &rVBQuorvelLoadData, VBVariant &vDate,
                               bool bIsTask, const VBVariant &vDateStart,
                               const VBVariant &vDateComp, const VBVariant &vDateDue);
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

    // Engine set-up (CVBQuorvelDataSetup.cpp) and the renewal of the load context.
    // The load context of the whole run: format bags, settings bag read from the settings file,
    // and a first, empty root.
    std::shared_ptr<CVBQuorvelLoadData>
    CreateVBQuorvelLoadData(qint16 nDefaultExportFormat, const QString &sFileNameIni,
                            const QString &sFileNameCover, const CVBObjRef &rVBObjEventListener,
                            bool bIsLoadRecursive);
    // Renews the context's options and state for its kind of load, the options made from the
    // settings; a full load also gets a new, empty root.
    bool InitVBQuorvelLoadDataForLoad(CVBQuorvelLoadData &rVBQuorvelLoadData, bool bIsCaseSensitive,
                                      const QString &sCategoriesDelim,
                                      const QString &sDelimFileNames,
                                      const CVBPropsRef &rVBPropsBillItemFormat,
                                      const CVBPropsRef &rVBQuorvelDataVBProps,
                                      bool bIsLoadDataAppended);
    // The format bag of each node type, whose column set all nodes of the type share. Raises;
    // the caller's trap reports.
    VBRaises<bool> InitVBPropsFormat(const VBCollectionRef &rVBPropsFormatColl,
                                     const VBCollectionRef &rVBPropInfosColl,
                                     CVBQuorvelLoadData &rVBQuorvelLoadData);
    // The settings bag with its start values and columns; none when a step failed. Raises; the
    // caller's trap reports.
    VBRaises<CVBPropsRef> InitVBProps(const VBCollectionRef &rVBPropInfosColl,
                                      qint16 nDefaultExportFormat);

    // The load driver (CVBQuorvelLoadDriver).
    // A whole load: set-up, the data source, then relating, sub-folder summaries and amounts. A
    // failed or stopped load leaves the empty root.
    bool LoadMain(CVBQuorvelLoadData &rVBQuorvelLoadData);
    // Whether the root no longer matches the chosen data source and files.
    bool IsRootClearNeeded(CVBQuorvelLoadData &rVBQuorvelLoadData);
    // Replaces the root by an empty one. Raises; the caller's trap reports.
    VBRaises<void> ClearRoot(CVBQuorvelLoadData &rVBQuorvelLoadData);
    // The tax per cents of the settings, as fractions, into the formats that grouping copies
    // for its groups and levels: every load does it first, and rates changed since take effect
    // in the groups made after it.
    bool RefreshVBProps(CVBQuorvelLoadData &rVBQuorvelLoadData);
    // The data files the source offers; none when it offers none.
    VBCollectionRef GetDataSrcDBFiles(CVBQuorvelLoadData &rVBQuorvelLoadData);

    // Hours from start to end by the minutes crossed; Empty when either is no date, or when the
    // end lies before the start and negatives are not allowed.
    void DateDiffHours(const VBVariant &vDateStart, const VBVariant &vDateEnd,
                       bool bIsNegativeAllowed, VBVariant &vHours);

    // More node creation (CVBQuorvelDataNodes.cpp).
    CVBPropsRef CreateVBPropsForFolder(const QString &sCaption, const QString &sImageKey,
                                       const VBCollectionRef &rVBPropInfosColl);
    CVBPropsRef CreateVBPropsForAllItems(const QString &sCaption,
                                         const VBCollectionRef &rVBPropInfosColl);
    CVBPropsRef CreateVBPropsForSubFolderSummary(const QString &sCaption,
                                                 const VBCollectionRef &rVBPropInfosColl);
    CVBPropsRef CreateVBPropsForBillItemGroup(const VBCollectionRef &rVBPropInfosColl);
    CVBPropsRef CreateVBPropsForBillItemGroups(const VBCollectionRef &rVBPropInfosColl);
    // The folder's all-items child, or the folder, when it holds a child of the type.
    CVBPropsRef FindVBPropsForAllItemsFolder(const CVBPropsRef &rVBPropsFolder,
                                             const QString &sTypeName);

private:
    // Tells each value just read that the program cannot use, with its line, and puts what is
    // used instead in the bag.
    void TellSettingsUnused(const CVBFileINIVBProps &rStorage, const CVBPropsRef &rVBProps);
    bool VBPropsDateRangeSet(const CVBPropsRef &rVBProps, const VBVariant &vDateStart,
                             const VBVariant &vDateEnd, const QString &sKeyStart,
                             const QString &sKeyEnd);

    QStringList m_relationKeys;
    mutable std::shared_ptr<CVBDateSpan> m_dateSpan;
    std::unique_ptr<CVBQuorvelAmounts> m_amounts;
    std::unique_ptr<CVBQuorvelLoadFilters> m_filters;
    std::unique_ptr<CVBQuorvelNotesParser> m_notes;
    std::unique_ptr<CVBQuorvelNodeSchema> m_schema;
    std::unique_ptr<CVBQuorvelLoadDriver> m_driver;
    std::unique_ptr<CVBQuorvelRelations> m_relations;
    // What this copy of the program last read or wrote of its settings sections.
    VBIniBaselineRef m_iniBaseline = std::make_shared<VBIniBaseline>();
    // The cover the user did not choose, beside the settings file; "" until the load context
    // is made.
    QString m_fileNameCoverBeside;
};

using CVBQuorvelDataRef = std::shared_ptr<CVBQuorvelData>;
