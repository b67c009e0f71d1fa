/*
 * Runs a load from the settings to a finished billing tree and looks after the data source and the
 * root between loads. LoadMain renews options and state, lets the source fill the tree, writes
 * what the read found back to the settings and formats, then relates items to contacts, fills the
 * summaries and loads the billing fields. The load context carries all of this: its state holds
 * the root, the cancel flag and the record of the last whole load. Settings and format bags must
 * be in the context beforehand. A full load that fails or is cancelled has its tree replaced by an
 * empty root.
 */
#include "CVBQuorvelLoadDriver.h"

#include "CVBDataSrcNotAvailable.h"
#include "CVBFolderContacts.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelAmounts.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelLoadFilters.h"
#include "CVBQuorvelRelations.h"
#include "VBDataSrcFileNames.h"
#include "VBDataSrcKinds.h"
#include "VBDate.h"
#include "VBLoadBlocks.h"

#include <QScopeGuard>

namespace {

constexpr int kExcludedFoldersMax = 2048;

CVBPropInfo &Column(const CVBProps &rVBProps, const QString &sKey)
{
    return VBNeed(rVBProps.VBPropInfo(VBVariant(sKey)));
}

CVBPropsRef FormatBag(const CVBQuorvelLoadData &load, const QString &sTypeKey)
{
    // Gives null for a missing list or key instead of failing here; the steps that need the bag
    // check for it with VBNeed.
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
    // 4 and "4" are the same kind. Blanks are kept out of the number test, so that a kind never
    // set is not taken for kind 0: the two are compared as texts and differ.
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
    // Tells an error from a plain false. The clean-up runs just when the body raised an error; a
    // body that returns false by itself passes through without report or clean-up. InitForLoad
    // relies on this to keep the status text when there is no data source.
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

// Result becomes true in two places: after a relations-only read and after the last step of a full
// load. An early return, a cancel or a trapped error leaves it false, and the block at the end
// then replaces the tree.
bool CVBQuorvelLoadDriver::LoadMain(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    const VBRoutine method = VBHere();
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    bool result = false;
    // The sources parse dates by the hundred thousand; the clock and the zone are read once a
    // load.
    const VBDate::PinnedToday today;
    const VBDate::PinnedZone zone;
    // The tree's bags and values, made by the hundred thousand, live and die together.
    const VBLoadBlocks::Scope blocks;
    // Done before the source runs, so that no bill info parsed in an earlier load is used in this
    // one.
    Engine().Amounts().ClearParsedBillInfo();
    Trap(method, [&] {
        const QString delim = CVBQuorvelData::BillItemListDelim();
        const CVBPropsRef billItemFormat = FormatBag(load, VBNodeKey::BillItem);
        if (!InitForLoad(load, false, delim, CVBQuorvelData::FileNamesDelim(), billItemFormat,
                         load.VBQuorvelDataVBProps))
            return;
        // What this load is asked for, recorded with the tree once it is whole.
        CVBQuorvelLoadState::LoadedFor asked;
        // Taken before the source runs, because LoadVBQuorvelLoadData later replaces the selected
        // categories in the options with those the load met.
        asked.IsLoaded = true;
        asked.DateStart = load.Options().DateStart;
        asked.DateEnd = load.Options().DateEnd;
        asked.IsAllCategories = load.Options().IsAllItemsToBeLoaded;
        asked.Categories = Engine().CategoriesUserSelected(load);
        if (!VBNeed(load.VBQuorvelDataSrc).LoadMain(Engine(), load.State().VBPropsRoot, load))
            return;
        // Must follow the source's read, since it works on the root name and the categories
        // gathered in the load state.
        LoadVBQuorvelLoadData(load, false, delim, load.State().VBPropsRoot, billItemFormat,
                              FormatBag(load, VBNodeKey::Cont));
        // The items of the kept tree are not grouped or summed again here, and the record of the
        // last whole load is not rewritten.
        if (load.IsRelationsOnlyLoaded) {
            result = true;
            return;
        }

        VBObj()->Status(QStringLiteral("Grouping Entries"));
        // A holder may hold bill items next to its contacts; only contacts relate.
        auto contacts = std::make_shared<VBCollection>();
        load.State().FolderContacts = std::make_shared<CVBFolderContacts>();
        // Drops the contacts lookup however this block ends, by cancel or error too. Until then it
        // stays in the state through the relation, summary and field steps.
        const auto forget = qScopeGuard([&] { load.State().FolderContacts.reset(); });
        // The lookup is asked for the contacts first. If there is no root or it declines, the
        // folders are searched instead.
        if (!load.State().VBPropsRoot || !load.State().FolderContacts->Append(
                                             *load.State().VBPropsRoot, true, true, *contacts)) {
            VBCollectionRef found = std::make_shared<VBCollection>();
            Engine().FindAllChildMAPIFolderItems(load.State().VBPropsRoot, found, true, true, false,
                                                 VBNodeKey::Cont);
            for (const VBVariant &node : *found) {
                const CVBPropsRef bag = node.ToObjectAs<CVBProps>();
                // The search returns all children of a holder that has at least one contact, so
                // other types are sorted out here.
                if (bag && bag->TypeNameObjRuntime() == VBNodeKey::Cont)
                    contacts->Add(node);
            }
        }
        load.State().RelationTable =
            std::make_shared<CVBRelationTable>(Engine().CollRelationKeys());
        // A failure is reported and the load goes on; the tree is kept with the relations it got.
        // The table made above serves this call and is dropped right after it.
        if (!Engine().Relations().LoadBillItemsByContactForMAPIFoldersRecursive(
                load.State().VBPropsRoot, std::make_shared<VBCollection>(),
                std::make_shared<VBCollection>(), contacts, false, load))
            Assert(method);
        load.State().RelationTable.reset();
        // The cancel flag is looked at after each long step. Leaving here keeps the result false,
        // so a half-related tree is not shown as a finished one.
        if (load.State().IsLoadCanceled)
            return;

        if (load.IsAggregateFoldersLoaded) {
            VBObj()->Status(QStringLiteral("Loading Subfolder Summary Entries..."));
            if (!LoadBillItemsForSubFolderSummariesRecursive(load.State().VBPropsRoot, true, load))
                Assert(method);
        }
        if (load.State().IsLoadCanceled)
            return;

        VBObj()->Status(QStringLiteral("Loading Billing Fields..."));
        if (!Engine().Amounts().LoadBillItemFieldsForAllBillItems(load.State().VBPropsRoot,
                                                                  load.VBStringTemp(), load))
            Assert(method);
        if (load.State().IsLoadCanceled)
            return;
        // Recorded after the last cancel test, so IsDateRangeChangedSinceLoad and
        // IsCategoriesChangedSinceLoad compare with a load that ran to its end.
        load.State().Loaded = asked;
        result = true;
    });

    // Has a Trap of its own, so that an error while the new root is made still lets the status
    // text be cleared below.
    if (!result) {
        // Whatever the source or the finishing steps built goes with the old root. A
        // relations-only read builds nothing: the tree it relates stays, as the explorer shows it.
        Trap(method, [&] {
            if (!load.VBQuorvelDataVBProps ||
                (load.IsRelationsOnlyLoaded && load.State().VBPropsRoot))
                return;
            const QString fileNames = SettingOf(load, VBNodeKey::DataSrcFile).ToString();
            load.State().VBPropsRoot = Engine().CreateVBPropsForRoot(
                VBDataSrcFileNames::CaptionOfList(fileNames, CVBQuorvelData::FileNamesDelim()),
                VBNodeKey::NameSpace, true, SettingOf(load, VBNodeKey::DataSrc).ToLong(), fileNames,
                load.VBPropInfosColl);
            // With the record emptied, the two changed-since-load questions answer no until a load
            // succeeds again.
            load.State().Loaded = CVBQuorvelLoadState::LoadedFor();
        });
    }
    VBObj()->Status(QString());
    return result;
}

// Prepares one load in order: fresh options, state and root, then a source that fits the kind,
// then the tax rates. An error is reported as an assertion and clears the status text.
bool CVBQuorvelLoadDriver::InitForLoad(CVBQuorvelLoadData &rVBQuorvelLoadData,
                                       bool bIsCaseSensitive, const QString &sCategoriesDelim,
                                       const QString &sDelimFileNames,
                                       const CVBPropsRef &rVBPropsBillItemFormat,
                                       const CVBPropsRef &rVBQuorvelDataVBProps)
{
    return AssertTrap(
        *VBObj(), this, VBHere(),
        [&] {
            CVBQuorvelLoadData &load = rVBQuorvelLoadData;
            // The final false leaves the placeholder out of the root's caption, as the data is
            // about to be read.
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

bool CVBQuorvelLoadDriver::InitDataSrc(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        const qint32 kind = SettingOf(load, VBNodeKey::DataSrc).ToLong();
        // The tag holds the kind as text. A source tagged "4" is used again while the setting is
        // 4; once it is 5, a new source is made.
        if (!load.VBQuorvelDataSrc || load.VBQuorvelDataSrc->Tag() != QString::number(kind))
            return CreateDataSrc(load);
        return true;
    });
}

bool CVBQuorvelLoadDriver::CreateDataSrc(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        const qint32 kind = SettingOf(load, VBNodeKey::DataSrc).ToLong();
        // The old source goes before the kind is checked, so an unknown kind leaves none behind
        // and the next InitDataSrc tries again.
        load.VBQuorvelDataSrc.reset();
        if (!VBDataSrcKinds::Find(kind)) {
            Assert(method);
            return false;
        }
        IVBQuorvelDataSrcRef source = CVBQuorvelData::NewDataSrc(kind);
        // A kind whose reader is not part of the program fails its loads with a report.
        if (!source)
            source = std::make_shared<CVBDataSrcNotAvailable>(kind);
        load.VBQuorvelDataSrc = source;
        // Connects the new source's reporter to the run's listener; a source kept from an earlier
        // load is not connected again.
        VBNeed(source->VBObj()).VBObjEventListener = load.VBObjEventListener;
        return true;
    });
}

// Checks the two tax rates in the settings and hands them to the group and level formats. It has
// to run before the items are grouped.
bool CVBQuorvelLoadDriver::RefreshVBProps(const CVBPropsRef &rVBQuorvelDataVBProps,
                                          const VBCollectionRef &rVBPropsFormatColl)
{
    return Trap(false, [&] {
        const QString keyFees = VBNodeKey::BillAccountTaxPerCentFees;
        const QString keyCosts = VBNodeKey::BillAccountTaxPerCentCosts;
        // An out-of-range per cent is cleared and reported here, before it reaches an amount. An
        // empty one stays empty, as the user left it (it reads as no tax): a 0 put in its place
        // would be a change of this copy's that its save puts over another copy's rate.
        const CVBProps &settings = VBNeed(rVBQuorvelDataVBProps);
        // Writing a rate back to itself sends it through the check in SetTaxPerCent: 7.5 stays,
        // 120 is emptied and reported.
        for (const QString &key : {keyCosts, keyFees}) {
            if (!settings.VBPropValue(VBVariant(key)).ToString().isEmpty())
                Engine().SetTaxPerCent(rVBQuorvelDataVBProps, key,
                                       Engine().TaxPerCent(rVBQuorvelDataVBProps, key));
        }
        // A single widened straight to a double brings its rounding along: 8.1 becomes about
        // 8.10000038, and the tax sums would be multiplied by that. A rate that is not numeric
        // counts as 0.
        const auto perCent = [&settings](const QString &sKey) {
            const VBVariant v = settings.VBPropValue(VBVariant(sKey));
            return v.IsNumeric() ? VBVariant(v.ToSingle()).ToDoubleAsShown() : 0.0;
        };
        // The settings hold per cents and the formats hold fractions under the same keys: 19 in
        // the settings is 0.19 in the formats. Code that reads one of these keys must know which
        // bag it has.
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

// Carries what the read found into the places that outlast it: the root's caption, the settings,
// the category groups and the delimiters of the format columns. A relations-only read leaves the
// caption and the groups alone.
bool CVBQuorvelLoadDriver::LoadVBQuorvelLoadData(CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                 bool bIsCaseSensitive, const QString &sDelim,
                                                 const CVBPropsRef &rVBPropsRoot,
                                                 const CVBPropsRef &rVBPropsBillItemFormat,
                                                 const CVBPropsRef &rVBPropsContactFormat)
{
    return Trap(false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        CVBProps &settings = VBNeed(load.VBQuorvelDataVBProps);
        const CVBStringRef &text = load.VBStringTemp();
        if (!load.IsRelationsOnlyLoaded && !load.State().RootName.isEmpty())
            VBNeed(rVBPropsRoot)
                .SetVBPropValue(VBVariant(VBNodeKey::Caption), VBVariant(load.State().RootName));

        settings.SetVBPropValue(
            VBVariant(VBNodeKey::CatsForDtRng),
            VBVariant(text->ConcatFromTokens(load.State().CollCategories, sDelim, true)));

        // The selected categories this load met. They decide the category groups of this load
        // only: the stored selection stays as the user made it, so a category without entries
        // in this date range is still selected for the next load, and a selection never turns
        // into "all categories" by meeting none of its categories.
        auto met = std::make_shared<VBCollection>();
        // Each selected category is added once, at its first match, and the order of the selection
        // is kept. With Work and Travel selected and Home and Work met, the result is Work.
        for (const VBVariant &selected : VBNeed(load.Options().CollCategoriesUserSelected)) {
            for (const VBVariant &category : VBNeed(load.State().CollCategories)) {
                if (Engine().Filters().IsSortByFieldsMatching(category.ToString(),
                                                              selected.ToString(), bIsCaseSensitive,
                                                              false, QString(), text)) {
                    met->Add(selected);
                    break;
                }
            }
        }
        // With Work and Travel selected and neither met, the met list is empty, so both selected
        // names are used for the groups. If nothing was selected, the groups are empty too.
        const bool isSelectionEmptied =
            met->Count() == 0 && load.Options().CollCategoriesUserSelected->Count() > 0;
        // Chosen before the options get the met list on the next step; afterwards the user's full
        // selection could no longer be reached through them.
        const VBCollectionRef groups =
            isSelectionEmptied ? load.Options().CollCategoriesUserSelected : met;
        load.Options().CollCategoriesUserSelected = met;
        // A relations-only read keeps the tree, whose category groups stay those of its load.
        if (!load.IsRelationsOnlyLoaded) {
            const CVBPropInfosRef groupSet =
                CVBPropInfos::RegistryFind(load.VBPropInfosColl, VBNodeKey::CategoryOrContact);
            // Copies of the column share its list, so it is refilled in place.
            VBCollection &names =
                VBNeed(VBNeed(VBNeed(groupSet).VBPropInfo(VBVariant(VBNodeKey::Categories)))
                           .GroupNamesToBeLoaded());
            // The entries are copied out before the list is cleared, so nothing is lost should
            // both names stand for one list.
            const std::vector<VBVariant> entries(groups->begin(), groups->end());
            names.Clear();
            for (const VBVariant &entry : entries)
                names.Add(entry);
        }

        // Written back from the options, so that the settings show the value the load worked with.
        settings.SetVBPropValue(VBVariant(VBNodeKey::TaskLoadDateType),
                                VBVariant(load.Options().TaskLoadDateType()));

        const CVBProps &billItemFormat = VBNeed(rVBPropsBillItemFormat);
        // The options took these delimiters from the same columns before the read. Setting them
        // again makes the columns follow if the source changed them meanwhile.
        VBNeed(billItemFormat.VBPropInfo(VBVariant(VBNodeKey::Categories))).Delimiter =
            load.Options().DelimCategories;
        VBNeed(billItemFormat.VBPropInfo(VBVariant(VBNodeKey::Contacts))).Delimiter =
            load.Options().DelimContacts;
        VBNeed(VBNeed(rVBPropsContactFormat).VBPropInfo(VBVariant(VBNodeKey::Categories)))
            .Delimiter = load.Options().DelimCategories;
        return true;
    });
}

// Compares the root with the settings, the kind first. The files count just for a kind that needs
// them: with such a kind, a root made for one file and settings that name another give true.
bool CVBQuorvelLoadDriver::IsRootClearNeeded(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(false, [&] {
        const CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        const CVBProps &root = VBNeed(load.State().VBPropsRoot);
        const VBVariant rootKind = root.VBPropValue(VBVariant(VBNodeKey::DataSrc));
        if (!IsSameKind(rootKind, SettingOf(load, VBNodeKey::DataSrc)))
            return true;
        if (!Engine().IsDataSrcFileRqd(rootKind.ToLong()))
            return false;
        // The lists are compared as texts, so the same files in another order also ask for a
        // clear.
        return root.VBPropValue(VBVariant(VBNodeKey::DataSrcFile)).ToString() !=
               SettingOf(load, VBNodeKey::DataSrcFile).ToString();
    });
}

// Tidies the file setting and then builds an empty root from it. Root and settings agree
// afterwards, so IsRootClearNeeded answers false until one of them changes. Errors go to the
// caller, as there is no Trap.
void CVBQuorvelLoadDriver::ClearRoot(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    CVBProps &settings = VBNeed(load.VBQuorvelDataVBProps);
    const VBVariant fileKey(VBNodeKey::DataSrcFile);
    const qint32 kind = settings.VBPropValue(VBVariant(VBNodeKey::DataSrc)).ToLong();
    if (!Engine().IsDataSrcFileRqd(kind))
        settings.SetVBPropValue(fileKey, VBVariant(QString()));
    // The placeholder stands for a missing name and must not be kept as if it were a file.
    if (settings.VBPropValue(fileKey).ToString() == CVBQuorvelData::DataSrcFilePlaceholder())
        settings.SetVBPropValue(fileKey, VBVariant(QString()));
    const QString fileNames = settings.VBPropValue(fileKey).ToString();
    load.State().VBPropsRoot = Engine().CreateVBPropsForRoot(
        VBDataSrcFileNames::CaptionOfList(fileNames, CVBQuorvelData::FileNamesDelim()),
        VBNodeKey::NameSpace, true, kind, fileNames, load.VBPropInfosColl);
    load.State().Loaded = CVBQuorvelLoadState::LoadedFor();
}

// Readies the source for the current kind first, so the files listed belong to the setting and not
// to the last load. Null when no source could be made.
VBCollectionRef CVBQuorvelLoadDriver::GetDataSrcDBFiles(CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(VBCollectionRef(), [&]() -> VBCollectionRef {
        if (!InitDataSrc(rVBQuorvelLoadData))
            return nullptr;
        return VBNeed(rVBQuorvelLoadData.VBQuorvelDataSrc).GetDBFiles();
    });
}

// Renews the context for one load. LoadMain reaches it through InitForLoad, and
// CreateVBQuorvelLoadData calls it once so that a root exists before the first load.
bool CVBQuorvelLoadDriver::InitVBQuorvelLoadDataForLoad(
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
        // Must come before the options are read, because LoadOptionsFromSettings takes the
        // settings from the context.
        load.VBQuorvelDataVBProps = rVBQuorvelDataVBProps;
        load.VBStringTemp()->VBObj()->VBObjEventListener = Engine().VBObjEventListener();
        load.VBCollectionTemp()->VBObj()->VBObjEventListener = Engine().VBObjEventListener();
        // Replaces the options as a whole, so nothing set in them earlier lives on into this load.
        load.Options() = LoadOptionsFromSettings(load, bIsCaseSensitive, sCategoriesDelim,
                                                 rVBPropsBillItemFormat);

        if (!load.IsRelationsOnlyLoaded) {
            CVBProps &settings = VBNeed(rVBQuorvelDataVBProps);
            // Uses the files as the options kept them. With two files in the settings and no
            // recursive load, just the first reaches the root, and it is also what is written back
            // to the settings below.
            const QString fileNames = load.VBStringTemp()->ConcatFromTokens(
                load.Options().CollFileNames, sDelimFileNames, false);
            load.State().VBPropsRoot = Engine().CreateVBPropsForRoot(
                VBDataSrcFileNames::CaptionOfList(fileNames, sDelimFileNames), VBNodeKey::NameSpace,
                bIsLoadDataAppended, settings.VBPropValue(VBVariant(VBNodeKey::DataSrc)).ToLong(),
                fileNames, load.VBPropInfosColl);
            settings.SetVBPropValue(VBVariant(VBNodeKey::DataSrcFile), VBVariant(fileNames));
        }
        return true;
    });
}

// Gathers the options from the settings and the bill item format, without changing either. It has
// no Trap: a missing bag or column ends the caller's set-up.
CVBQuorvelLoadOptions CVBQuorvelLoadDriver::LoadOptionsFromSettings(
    const CVBQuorvelLoadData &rVBQuorvelLoadData, bool bIsCaseSensitive,
    const QString &sCategoriesDelim, const CVBPropsRef &rVBPropsBillItemFormat)
{
    const CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    const CVBProps &settings = VBNeed(load.VBQuorvelDataVBProps);
    const auto value = [&settings](const QString &sKey) {
        return settings.VBPropValue(VBVariant(sKey));
    };
    const CVBStringRef &text = load.VBStringTemp();
    CVBQuorvelLoadOptions options;

    const CVBProps &billItemFormat = VBNeed(rVBPropsBillItemFormat);
    // Read from the format's columns and not from the settings; LoadVBQuorvelLoadData puts them
    // back there after the read.
    options.DelimCategories = Column(billItemFormat, VBNodeKey::Categories).Delimiter;
    options.DelimContacts = Column(billItemFormat, VBNodeKey::Contacts).Delimiter;
    options.DelimNameValuePairs = QStringLiteral(";");
    options.SetTaskLoadDateType(value(VBNodeKey::TaskLoadDateType).ToLong());
    options.SetTaskLoadWorkType(value(VBNodeKey::TaskLoadWorkType).ToLong());

    Engine().ParseCategoriesIntoColl(Engine().CategoriesUserSelected(load), sCategoriesDelim,
                                     options.CollCategoriesUserSelected, text);

    const qint32 kind = value(VBNodeKey::DataSrc).ToLong();
    // For a kind that needs no file the list stays empty, and the caller then empties the file
    // setting too.
    if (Engine().IsDataSrcFileRqd(kind)) {
        const VBCollectionRef files = std::make_shared<VBCollection>();
        load.VBCollectionTemp()->LoadFromCollToColl(
            Engine().FileNamesColl(load.VBQuorvelDataVBProps), files, true);
        // Without a recursive load only the first file is loaded.
        if (!load.IsLoadRecursive()) {
            // Removes from the end, so the positions still to come do not shift. With three files,
            // 3 and then 2 go and position 1 stays.
            for (qint32 n = files->Count(); n > 1; --n)
                files->Remove(VBVariant(n));
        }
        load.VBCollectionTemp()->LoadFromCollToColl(files, options.CollFileNames, true);
    }

    options.DateEnd = value(VBNodeKey::dEnd);
    options.DateStart = value(VBNodeKey::dStart);
    options.IsAllItemsToBeLoaded = Engine().IsAllCategoriesUserSelected(load);
    options.IsCaseSensitive = bIsCaseSensitive;

    options.ExcludeKey = value(VBNodeKey::ExcludeKey).ToString();
    options.HourlyRateKey = value(VBNodeKey::RateKey).ToString();
    options.MileageRateKey = value(VBNodeKey::MileageRateKey).ToString();
    options.CategoryKey = value(VBNodeKey::CategoryKey).ToString();
    options.AccountInfoKey = value(VBNodeKey::AccountString).ToString();
    options.BillingInfoKey = value(VBNodeKey::BillInfo).ToString();
    options.MileageInfoKey = value(VBNodeKey::MileageInfo).ToString();
    options.CostKey = value(VBNodeKey::CostKey).ToString();
    options.HoursKey = value(VBNodeKey::Hours).ToString();

    // Each text the user set is filed under its node key, so it can be found by that key whatever
    // the user chose. The contact list below has the account text in place of the hours.
    for (const QString &key :
         {VBNodeKey::BillInfo, VBNodeKey::MileageInfo, VBNodeKey::Hours, VBNodeKey::CategoryKey})
        options.CollNotesKeysForBillItem->Add(VBVariant(value(key).ToString()), key);
    for (const QString &key : {VBNodeKey::AccountString, VBNodeKey::BillInfo,
                               VBNodeKey::MileageInfo, VBNodeKey::CategoryKey})
        options.CollNotesKeysForContact->Add(VBVariant(value(key).ToString()), key);

    // The excluded folders are kept in one setting, separated by "|", and are split here once for
    // the whole load.
    options.CollFoldersExcludedFromLoad = text->ParseIntoTokensEx(
        QStringLiteral("|"), kExcludedFoldersMax, value(VBNodeKey::ExcludedFolders), false);
    return options;
}
