// The load driver: refills the load context from the settings, creates or keeps the data source
// of the chosen kind, lets it build folders, bill items and contacts under a fresh root, records
// what the load met, and finishes the tree in three steps: relating, sub-folder summaries and
// amounts. A failed or stopped load leaves an empty root whose caption asks for a load.

#include "CVBDataSrcNotAvailable.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelAmounts.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelLoadFilters.h"

namespace {

CVBPropsRef FormatBag(const CVBQuorvelLoadData &load, const QString &sTypeKey)
{
    const VBCollectionRef &formats = load.VBPropsFormatColl;
    if (!formats || !formats->HasKey(sTypeKey))
        return nullptr;
    return formats->Item(VBVariant(sTypeKey)).ToObjectAs<CVBProps>();
}

VBVariant SettingOf(const CVBQuorvelLoadData &load, const QString &sKey)
{
    return VBNeed(load.VBQuorvelDataVBProps).VBPropValue(VBVariant(sKey));
}

// A kind stored as a number or as a number's text ("4") is compared by its value.
bool IsSameKind(const VBVariant &a, const VBVariant &b)
{
    if (a.IsNumeric() && b.IsNumeric() && !a.IsBlank() && !b.IsBlank())
        return a.ToDouble() == b.ToDouble();
    return a.ToString() == b.ToString();
}

// Runs a set-up body whose failure the routine reports as an assertion carrying the error
// text, not as an error; then runs the clean-up and gives false.
template <class F, class G>
bool AssertTrap(CVBObj &rVBObj, const VBObject *rObj, const VBRoutine &routine, F &&body,
                G &&onFailure)
{
    bool isFailed = false;
    const bool result = VBTrapReport(
        [&](const VBErr &err) {
            const QString method = routine.Name();
            rVBObj.HandleAssert(rObj, method, CVBObj::BuildErrMsg(&err, rObj, method));
            isFailed = true;
        },
        false, std::forward<F>(body));
    if (isFailed)
        onFailure();
    return result;
}

} // namespace

bool CVBQuorvelData::LoadMain(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    const VBRoutine method = VBHere();
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    bool result = false;
    Amounts().ClearParsedBillInfo();
    Trap(method, [&] {
        const QString delim = BillItemListDelim();
        const CVBPropsRef billItemFormat = FormatBag(load, TYPENAME_BILL_ITEM());
        if (!InitForLoad(load, false, delim, FileNamesDelim(), billItemFormat,
                         load.VBQuorvelDataVBProps))
            return;
        if (!VBNeed(load.VBQuorvelDataSrc).LoadMain(*this, load.VBPropsRoot, load))
            return;
        LoadVBQuorvelLoadData(load, false, delim, load.VBPropsRoot, billItemFormat,
                              FormatBag(load, VBNodeKey::Cont));
        if (load.IsRelationsOnlyLoaded) {
            result = true;
            return;
        }

        VBObj()->Status(QStringLiteral("Grouping Entries"));
        VBCollectionRef found = std::make_shared<VBCollection>();
        FindAllChildMAPIFolderItems(load.VBPropsRoot, found, true, true, false, VBNodeKey::Cont);
        // A holder may hold bill items next to its contacts; only contacts relate.
        auto contacts = std::make_shared<VBCollection>();
        for (const VBVariant &node : *found) {
            const CVBPropsRef bag = node.ToObjectAs<CVBProps>();
            if (bag && bag->TypeNameObjRuntime() == VBNodeKey::Cont)
                contacts->Add(node);
        }
        load.RelationTable = std::make_shared<CVBRelationTable>(CollRelationKeys());
        if (!LoadBillItemsByContactForMAPIFoldersRecursive(
                load.VBPropsRoot, std::make_shared<VBCollection>(),
                std::make_shared<VBCollection>(), contacts, false, load))
            Assert(method);
        load.RelationTable.reset();
        if (load.IsLoadCanceled)
            return;

        if (load.IsAggregateFoldersLoaded) {
            VBObj()->Status(QStringLiteral("Loading Subfolder Summary Entries..."));
            if (!LoadBillItemsForSubFolderSummariesRecursive(load.VBPropsRoot, true, load))
                Assert(method);
        }
        if (load.IsLoadCanceled)
            return;

        VBObj()->Status(QStringLiteral("Loading Billing Fields..."));
        if (!Amounts().LoadBillItemFieldsForAllBillItems(load.VBPropsRoot, load.VBStringTemp(),
                                                         load))
            Assert(method);
        if (load.IsLoadCanceled)
            return;
        result = true;
    });

    if (!result) {
        // Whatever the source or the finishing steps built goes with the old root.
        Trap(method, [&] {
            if (!load.VBQuorvelDataVBProps)
                return;
            const QString fileNames = SettingOf(load, VBPROP_KEY_DATA_SRC_FILE()).ToString();
            load.VBPropsRoot = CreateVBPropsForRoot(fileNames, IMAGE_KEY_FOR_ROOT(), true,
                                                    SettingOf(load, VBPROP_KEY_DATA_SRC()).ToLong(),
                                                    fileNames, load.VBPropInfosColl);
        });
    }
    VBObj()->Status(QString());
    return result;
}

bool CVBQuorvelData::InitForLoad(CVBQuorvelLoadData &rVBQuorvelLoadData, bool bIsCaseSensitive,
                                 const QString &sCategoriesDelim, const QString &sDelimFileNames,
                                 const CVBPropsRef &rVBPropsBillItemFormat,
                                 const CVBPropsRef &rVBQuorvelDataVBProps)
{
    return AssertTrap(
        *VBObj(), this, VBHere(),
        [&] {
            CVBQuorvelLoadData &load = rVBQuorvelLoadData;
            InitVBQuorvelLoadDataForLoad(load, bIsCaseSensitive, sCategoriesDelim, sDelimFileNames,
                                         rVBPropsBillItemFormat, rVBQuorvelDataVBProps, false);
            // Without a data source for the kind the status text stays as it is.
            if (!InitDataSrc(load))
                return false;
            RefreshVBProps(rVBQuorvelDataVBProps, load.VBPropsFormatColl);
            VBObj()->Status(QString());
            return true;
        },
        [this] { VBObj()->Status(QString()); });
}

bool CVBQuorvelData::InitDataSrc(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        const qint32 kind = SettingOf(load, VBPROP_KEY_DATA_SRC()).ToLong();
        if (!load.VBQuorvelDataSrc || load.VBQuorvelDataSrc->Tag() != QString::number(kind))
            return CreateDataSrc(load);
        return true;
    });
}

bool CVBQuorvelData::CreateDataSrc(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        const qint32 kind = SettingOf(load, VBPROP_KEY_DATA_SRC()).ToLong();
        load.VBQuorvelDataSrc.reset();
        if (kind < 1 || kind > 4) {
            Assert(method);
            return false;
        }
        IVBQuorvelDataSrcRef source = NewDataSrc(kind);
        // A kind whose reader is not part of the program fails its loads with a report.
        if (!source)
            source = std::make_shared<CVBDataSrcNotAvailable>(kind);
        load.VBQuorvelDataSrc = source;
        VBNeed(source->VBObj()).VBObjEventListener = load.VBObjEventListener;
        return true;
    });
}

bool CVBQuorvelData::RefreshVBProps(const CVBPropsRef &rVBQuorvelDataVBProps,
                                    const VBCollectionRef &rVBPropsFormatColl)
{
    return Trap(false, [&] {
        const QString keyFees = VBPROP_KEY_TAX_PERCENT_FEES();
        const QString keyCosts = VBPROP_KEY_TAX_PERCENT_COSTS();
        // An out-of-range per cent is cleared and reported here, before it reaches an amount.
        for (const QString &key : {keyCosts, keyFees})
            SetTaxPerCent(rVBQuorvelDataVBProps, key, TaxPerCent(rVBQuorvelDataVBProps, key));
        const CVBProps &settings = VBNeed(rVBQuorvelDataVBProps);
        const auto perCent = [&settings](const QString &sKey) {
            const VBVariant v = settings.VBPropValue(VBVariant(sKey));
            return v.IsNumeric() ? VBVariant(v.ToSingle()).ToDoubleAsShown() : 0.0;
        };
        const double fees = perCent(keyFees) / 100.0;
        const double costs = perCent(keyCosts) / 100.0;
        // Grouping copies these two formats for its groups and levels, whose tax summaries
        // multiply by the fractions.
        VBCollection &formats = VBNeed(rVBPropsFormatColl);
        for (const QString &typeKey : {VBNodeKey::CategoryOrContact, VBNodeKey::BillBy}) {
            CVBProps &format = VBNeed(formats.Item(VBVariant(typeKey)).ToObjectAs<CVBProps>());
            format.SetVBPropValue(VBVariant(keyFees), VBVariant(fees));
            format.SetVBPropValue(VBVariant(keyCosts), VBVariant(costs));
        }
        return true;
    });
}

bool CVBQuorvelData::LoadVBQuorvelLoadData(CVBQuorvelLoadData &rVBQuorvelLoadData,
                                           bool bIsCaseSensitive, const QString &sDelim,
                                           const CVBPropsRef &rVBPropsRoot,
                                           const CVBPropsRef &rVBPropsBillItemFormat,
                                           const CVBPropsRef &rVBPropsContactFormat)
{
    return Trap(false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        CVBProps &settings = VBNeed(load.VBQuorvelDataVBProps);
        const CVBStringRef &text = load.VBStringTemp();
        if (!load.IsRelationsOnlyLoaded && !load.RootName.isEmpty())
            VBNeed(rVBPropsRoot)
                .SetVBPropValue(VBVariant(VBNodeKey::Caption), VBVariant(load.RootName));

        settings.SetVBPropValue(
            VBVariant(VBPROP_KEY_CATEGORIES_LOADED()),
            VBVariant(text->ConcatFromTokens(load.CollCategories, sDelim, true)));

        // The selected categories this load met. They decide the category groups of this load
        // only: the stored selection stays as the user made it, so a category without entries
        // in this date range is still selected for the next load, and a selection never turns
        // into "all categories" by meeting none of its categories.
        auto met = std::make_shared<VBCollection>();
        for (const VBVariant &selected : VBNeed(load.CollCategoriesUserSelected)) {
            for (const VBVariant &category : VBNeed(load.CollCategories)) {
                if (Filters().IsSortByFieldsMatching(category.ToString(), selected.ToString(),
                                                     bIsCaseSensitive, false, QString(), text)) {
                    met->Add(selected);
                    break;
                }
            }
        }
        const bool isSelectionEmptied =
            met->Count() == 0 && load.CollCategoriesUserSelected->Count() > 0;
        const VBCollectionRef groups = isSelectionEmptied ? load.CollCategoriesUserSelected : met;
        load.CollCategoriesUserSelected = met;
        const CVBPropInfosRef groupSet =
            CVBPropInfos::RegistryFind(load.VBPropInfosColl, VBNodeKey::CategoryOrContact);
        // Copies of the column share its list, so it is refilled in place.
        VBCollection &names =
            VBNeed(VBNeed(VBNeed(groupSet).VBPropInfo(VBVariant(KeyForCategoryName())))
                       .GroupNamesToBeLoaded());
        const std::vector<VBVariant> entries(groups->begin(), groups->end());
        names.Clear();
        for (const VBVariant &entry : entries)
            names.Add(entry);

        settings.SetVBPropValue(VBVariant(VBPROP_KEY_TASK_LOAD_DATE_TYPE()),
                                VBVariant(load.TaskLoadDateType()));

        const CVBProps &billItemFormat = VBNeed(rVBPropsBillItemFormat);
        VBNeed(billItemFormat.VBPropInfo(VBVariant(KeyForCategoryName()))).Delimiter =
            load.DelimCategories;
        VBNeed(billItemFormat.VBPropInfo(VBVariant(VBNodeKey::Contacts))).Delimiter =
            load.DelimContacts;
        VBNeed(VBNeed(rVBPropsContactFormat).VBPropInfo(VBVariant(KeyForCategoryName())))
            .Delimiter = load.DelimCategories;
        return true;
    });
}

bool CVBQuorvelData::IsRootClearNeeded(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(false, [&] {
        const CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        const CVBProps &root = VBNeed(load.VBPropsRoot);
        const VBVariant rootKind = root.VBPropValue(VBVariant(VBPROP_KEY_DATA_SRC()));
        if (!IsSameKind(rootKind, SettingOf(load, VBPROP_KEY_DATA_SRC())))
            return true;
        if (!IsDataSrcFileRqd(rootKind.ToLong()))
            return false;
        return root.VBPropValue(VBVariant(VBPROP_KEY_DATA_SRC_FILE())).ToString() !=
               SettingOf(load, VBPROP_KEY_DATA_SRC_FILE()).ToString();
    });
}

void CVBQuorvelData::ClearRoot(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    CVBProps &settings = VBNeed(load.VBQuorvelDataVBProps);
    const VBVariant fileKey(VBPROP_KEY_DATA_SRC_FILE());
    const qint32 kind = settings.VBPropValue(VBVariant(VBPROP_KEY_DATA_SRC())).ToLong();
    if (!IsDataSrcFileRqd(kind))
        settings.SetVBPropValue(fileKey, VBVariant(QString()));
    if (settings.VBPropValue(fileKey).ToString() == DataSrcFilePlaceholder())
        settings.SetVBPropValue(fileKey, VBVariant(QString()));
    const QString fileNames = settings.VBPropValue(fileKey).ToString();
    load.VBPropsRoot = CreateVBPropsForRoot(fileNames, IMAGE_KEY_FOR_ROOT(), true, kind, fileNames,
                                            load.VBPropInfosColl);
}

VBCollectionRef CVBQuorvelData::GetDataSrcDBFiles(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(VBCollectionRef(), [&]() -> VBCollectionRef {
        if (!InitDataSrc(rVBQuorvelLoadData))
            return nullptr;
        return VBNeed(rVBQuorvelLoadData.VBQuorvelDataSrc).GetDBFiles();
    });
}
