// Engine set-up: the load context that the main window keeps for the whole run, with the format
// bags whose column sets every node of the billing tree shares, the settings bag read from the
// settings file, and the refill of the context from the settings before every load.

#include "CVBContactFields.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelNodeSchema.h"
#include "VBDate.h"

#include <functional>

namespace {

constexpr int kExcludedFoldersMax = 2048;

CVBPropInfo &Column(const CVBProps &rVBProps, const QString &sKey)
{
    return VBNeed(rVBProps.VBPropInfo(VBVariant(sKey)));
}

} // namespace

bool CVBQuorvelData::InitVBPropsFormat(const VBCollectionRef &rVBPropsFormatColl,
                                       const VBCollectionRef &rVBPropInfosColl,
                                       CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    VBCollection &formats = VBNeed(rVBPropsFormatColl);
    // Each bag is added under its type key and its columns are set; the first step that fails
    // ends the set-up.
    const auto add = [&](const QString &sKey, const CVBPropsRef &bag,
                         const std::function<bool(const CVBPropsRef &)> &setColumns) {
        if (!bag)
            return false;
        formats.Add(VBVariant(bag), sKey);
        return setColumns(bag);
    };

    if (!add(VBNodeKey::Folder,
             CreateVBPropsForFolder(QString(), VBNodeKey::Folder, rVBPropInfosColl),
             [this](const CVBPropsRef &b) { return Schema().VBPropInfosSetDefaultForFolder(b); }))
        return false;
    if (!add(VBNodeKey::Root,
             CreateVBPropsForRoot(QString(), VBNodeKey::Folder, false, 1, QString(),
                                  rVBPropInfosColl),
             [this](const CVBPropsRef &b) { return Schema().VBPropInfosSetDefaultForRoot(b); }))
        return false;
    const CVBPropsRef billItem = CreateVBPropsForBillItem(true, QString(), rVBQuorvelLoadData);
    if (!add(TYPENAME_BILL_ITEM(), billItem, [this](const CVBPropsRef &b) {
            return Schema().VBPropInfosSetDefaultForBillItem(b, true);
        }))
        return false;
    const CVBPropsRef group = CreateVBPropsForBillItemGroup(rVBPropInfosColl);
    if (!add(VBNodeKey::CategoryOrContact, group, [this](const CVBPropsRef &b) {
            return Schema().VBPropInfosSetDefaultForBillItemGroup(b);
        }))
        return false;
    VBNeed(billItem->VBPropInfos()).SetVBPropsGroupFormatDefault(group);
    const CVBPropsRef level = CreateVBPropsForBillItemGroups(rVBPropInfosColl);
    if (!add(VBNodeKey::BillBy, level, [this](const CVBPropsRef &b) {
            return Schema().VBPropInfosSetDefaultForBillItemGroups(b);
        }))
        return false;
    VBNeed(group->VBPropInfos()).SetVBPropsGroupFormatDefault(level);
    CVBContactFields record;
    return add(
        VBNodeKey::Cont, CreateVBPropsForContact(record, rVBQuorvelLoadData),
        [this](const CVBPropsRef &b) { return Schema().VBPropInfosSetDefaultForContact(b); });
}

CVBPropsRef CVBQuorvelData::InitVBProps(const VBCollectionRef &rVBPropInfosColl,
                                        qint16 nDefaultExportFormat)
{
    auto settings = std::make_shared<CVBProps>();
    if (!settings->InitVBProps(this, rVBPropInfosColl) ||
        !Schema().VBPropsAddDefault(settings, nDefaultExportFormat) ||
        !Schema().VBPropInfosSetDefault(settings))
        return nullptr;
    const VBDate today = VBDate::Today();
    if (!DateRangeSet(settings, VBVariant(today.AddDays(-7)), VBVariant(today)))
        return nullptr;
    return settings;
}

std::shared_ptr<CVBQuorvelLoadData>
CVBQuorvelData::CreateVBQuorvelLoadData(qint16 nDefaultExportFormat, const QString &sFileNameIni,
                                        const QString &sFileNameCover,
                                        const CVBObjRef &rVBObjEventListener, bool bIsLoadRecursive)
{
    auto load = std::make_shared<CVBQuorvelLoadData>();
    Trap([&] {
        if (!InitVBPropsFormat(load->VBPropsFormatColl, load->VBPropInfosColl, *load))
            return;
        load->SetIsLoadRecursive(bIsLoadRecursive);
        load->VBQuorvelDataVBProps = InitVBProps(load->VBPropInfosColl, nDefaultExportFormat);
        if (!load->VBQuorvelDataVBProps)
            return;
        IniFileLoadOrSave(sFileNameIni, true, sFileNameCover, load->VBQuorvelDataVBProps);
        // The group filter of the category column follows the selection just read.
        SetCategoriesUserSelected(*load, CategoriesUserSelected(*load));
        load->VBObjEventListener = rVBObjEventListener;
        InitVBQuorvelLoadDataForLoad(
            *load, false, BillItemListDelim(), FileNamesDelim(),
            load->VBPropsFormatColl->Item(VBVariant(TYPENAME_BILL_ITEM())).ToObjectAs<CVBProps>(),
            load->VBQuorvelDataVBProps, true);
    });
    return load;
}

bool CVBQuorvelData::InitVBQuorvelLoadDataForLoad(
    CVBQuorvelLoadData &rVBQuorvelLoadData, bool bIsCaseSensitive, const QString &sCategoriesDelim,
    const QString &sDelimFileNames, const CVBPropsRef &rVBPropsBillItemFormat,
    const CVBPropsRef &rVBQuorvelDataVBProps, bool bIsLoadDataAppended)
{
    return Trap(false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        // A full load drops the tree; a relations-only load keeps it.
        if (load.IsRelationsOnlyLoaded)
            load.InitForRelationsOnlyLoad();
        else
            load.InitForFullLoad();
        load.VBQuorvelDataVBProps = rVBQuorvelDataVBProps;
        CVBProps &settings = VBNeed(rVBQuorvelDataVBProps);
        const auto value = [&settings](const QString &sKey) {
            return settings.VBPropValue(VBVariant(sKey));
        };
        const qint32 kind = value(VBPROP_KEY_DATA_SRC()).ToLong();

        const CVBProps &billItemFormat = VBNeed(rVBPropsBillItemFormat);
        load.DelimCategories = Column(billItemFormat, KeyForCategoryName()).Delimiter;
        load.DelimContacts = Column(billItemFormat, VBNodeKey::Contacts).Delimiter;
        load.DelimNameValuePairs = QStringLiteral(";");
        load.SetTaskLoadDateType(value(VBPROP_KEY_TASK_LOAD_DATE_TYPE()).ToLong());
        load.SetTaskLoadWorkType(value(VBPROP_KEY_TASK_LOAD_WORK_TYPE()).ToLong());

        load.VBStringTemp()->VBObj()->VBObjEventListener = VBObjEventListener();
        load.VBCollectionTemp()->VBObj()->VBObjEventListener = VBObjEventListener();
        const CVBStringRef &text = load.VBStringTemp();

        ParseCategoriesIntoColl(CategoriesUserSelected(load), sCategoriesDelim,
                                load.CollCategoriesUserSelected, text);

        const VBCollectionRef files = std::make_shared<VBCollection>();
        if (IsDataSrcFileRqd(kind)) {
            load.VBCollectionTemp()->LoadFromCollToColl(FileNamesColl(rVBQuorvelDataVBProps), files,
                                                        true);
            // Without a recursive load only the first file is loaded.
            if (!load.IsLoadRecursive()) {
                for (qint32 n = files->Count(); n > 1; --n)
                    files->Remove(VBVariant(n));
            }
            load.VBCollectionTemp()->LoadFromCollToColl(files, load.CollFileNames, true);
        }

        if (!load.IsRelationsOnlyLoaded) {
            const QString fileNames = text->ConcatFromTokens(files, sDelimFileNames, false);
            load.VBPropsRoot =
                CreateVBPropsForRoot(fileNames, IMAGE_KEY_FOR_ROOT(), bIsLoadDataAppended, kind,
                                     fileNames, load.VBPropInfosColl);
            settings.SetVBPropValue(VBVariant(VBPROP_KEY_DATA_SRC_FILE()), VBVariant(fileNames));
        }

        load.DateEnd = value(VBPROP_KEY_DATE_END());
        load.DateStart = value(VBPROP_KEY_DATE_START());
        load.IsAllItemsToBeLoaded = IsAllCategoriesUserSelected(load);
        load.IsCaseSensitive = bIsCaseSensitive;

        load.ExcludeKey = value(VBPROP_KEY_EXCLUDE_KEY()).ToString();
        load.HourlyRateKey = value(VBPROP_KEY_HOURLY_RATE_KEY()).ToString();
        load.MileageRateKey = value(VBPROP_KEY_MILEAGE_RATE_KEY()).ToString();
        load.CategoryKey = value(VBPROP_KEY_CATEGORY_KEY()).ToString();
        load.AccountInfoKey = value(VBPROP_KEY_ACCOUNT_INFO_KEY()).ToString();
        load.BillingInfoKey = value(VBPROP_KEY_BILLING_INFO_KEY()).ToString();
        load.MileageInfoKey = value(VBPROP_KEY_MILEAGE_INFO_KEY()).ToString();
        load.CostKey = value(VBPROP_KEY_COST_KEY()).ToString();
        load.HoursKey = value(VBPROP_KEY_HOURS_KEY()).ToString();

        for (const QString &key : {VBPROP_KEY_BILLING_INFO_KEY(), VBPROP_KEY_MILEAGE_INFO_KEY(),
                                   VBPROP_KEY_HOURS_KEY(), VBPROP_KEY_CATEGORY_KEY()})
            load.CollNotesKeysForBillItem->Add(VBVariant(value(key).ToString()), key);
        for (const QString &key : {VBPROP_KEY_ACCOUNT_INFO_KEY(), VBPROP_KEY_BILLING_INFO_KEY(),
                                   VBPROP_KEY_MILEAGE_INFO_KEY(), VBPROP_KEY_CATEGORY_KEY()})
            load.CollNotesKeysForContact->Add(VBVariant(value(key).ToString()), key);

        load.CollFoldersExcludedFromLoad = text->ParseIntoTokensEx(
            QStringLiteral("|"), kExcludedFoldersMax, value(VBPROP_KEY_EXCLUDED_FOLDERS()), false);
        return true;
    });
}
