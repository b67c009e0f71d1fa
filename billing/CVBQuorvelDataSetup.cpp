// Engine set-up: the load context that the main window keeps for the whole run, with the format
// bags whose column sets every node of the billing tree shares and the settings bag read from the
// settings file.

#include "CVBContactFields.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelNodeSchema.h"
#include "VBDate.h"

#include <functional>

// Fills the format list in a fixed order: the group bag must exist before the bill item's column
// set can point to it, and the level bag before the group's can. False means that the list may
// hold just the bags added so far.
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
        // The bag is added before its columns are set, so a failing column step still leaves it in
        // the list.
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
    if (!add(VBNodeKey::BillItem, billItem, [this](const CVBPropsRef &b) {
            return Schema().VBPropInfosSetDefaultForBillItem(b, true);
        }))
        return false;
    const CVBPropsRef group = CreateVBPropsForBillItemGroup(rVBPropInfosColl);
    if (!add(VBNodeKey::CategoryOrContact, group, [this](const CVBPropsRef &b) {
            return Schema().VBPropInfosSetDefaultForBillItemGroup(b);
        }))
        return false;
    // Links the bill item's column set to the group bag; the group's set gets the level bag
    // further down in the same way.
    VBNeed(billItem->VBPropInfos()).SetVBPropsGroupFormatDefault(group);
    const CVBPropsRef level = CreateVBPropsForBillItemGroups(rVBPropInfosColl);
    if (!add(VBNodeKey::BillBy, level, [this](const CVBPropsRef &b) {
            return Schema().VBPropInfosSetDefaultForBillItemGroups(b);
        }))
        return false;
    VBNeed(group->VBPropInfos()).SetVBPropsGroupFormatDefault(level);
    // A blank record is enough, as this contact node serves as a format and not as an entry.
    CVBContactFields record;
    return add(
        VBNodeKey::Cont, CreateVBPropsForContact(record, rVBQuorvelLoadData),
        [this](const CVBPropsRef &b) { return Schema().VBPropInfosSetDefaultForContact(b); });
}

CVBPropsRef CVBQuorvelData::InitVBProps(const VBCollectionRef &rVBPropInfosColl,
                                        qint16 nDefaultExportFormat)
{
    // The steps build on each other: the bag is attached to its column set, then given its default
    // keys, then its columns are set. The first failure skips the rest and gives null.
    auto settings = std::make_shared<CVBProps>();
    if (!settings->InitVBProps(this, rVBPropInfosColl) ||
        !Schema().VBPropsAddDefault(settings, nDefaultExportFormat) ||
        !Schema().VBPropInfosSetDefault(settings))
        return nullptr;
    // On 15 May the default range is 8 May to 15 May. It is set before the caller reads the
    // settings file.
    const VBDate today = VBDate::Today();
    if (!DateRangeSet(settings, VBVariant(today.AddDays(-7)), VBVariant(today)))
        return nullptr;
    return settings;
}

// Returns a context even when a step fails. A missing settings bag in it shows that the formats or
// the settings could not be made, and the settings file has then not been read.
std::shared_ptr<CVBQuorvelLoadData>
CVBQuorvelData::CreateVBQuorvelLoadData(qint16 nDefaultExportFormat, const QString &sFileNameIni,
                                        const QString &sFileNameCover,
                                        const CVBObjRef &rVBObjEventListener, bool bIsLoadRecursive)
{
    auto load = std::make_shared<CVBQuorvelLoadData>();
    m_fileNameCoverBeside = sFileNameCover;
    Trap([&] {
        // Comes first, because the settings bag uses the same registry and the last step below
        // needs the BillItem format.
        if (!InitVBPropsFormat(load->VBPropsFormatColl, load->VBPropInfosColl, *load))
            return;
        load->SetIsLoadRecursive(bIsLoadRecursive);
        load->VBQuorvelDataVBProps = InitVBProps(load->VBPropInfosColl, nDefaultExportFormat);
        if (!load->VBQuorvelDataVBProps)
            return;
        IniFileLoadOrSave(sFileNameIni, true, sFileNameCover, load->VBQuorvelDataVBProps);
        load->VBObjEventListener = rVBObjEventListener;
        // Builds the first root, before any load. The final true puts the file placeholder behind
        // its caption, as no data has been read yet.
        InitVBQuorvelLoadDataForLoad(
            *load, false, BillItemListDelim(), FileNamesDelim(),
            load->VBPropsFormatColl->Item(VBVariant(VBNodeKey::BillItem)).ToObjectAs<CVBProps>(),
            load->VBQuorvelDataVBProps, true);
    });
    return load;
}
