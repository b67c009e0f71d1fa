/*
 * Checks which parts of a load context begin anew with each load and which last for the whole run.
 * A table of members, each with a way to change it and a test for its starting value, is run
 * against both kinds of load. Further tests name the starting values outright, check that
 * registries, settings and run flags survive, and make sure that lists are replaced and not
 * reused. The two kinds of load differ in one respect: a relations-only load keeps the root of the
 * tree.
 */
#include "CVBFolderContacts.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelLoadData.h"
#include "Printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace {

// Gives the context values that differ from its starting ones, in the parts a load renews as well
// as in those the run keeps. A member left at its default would prove nothing in the test that
// uses this.
void Fill(CVBQuorvelLoadData &d)
{
    d.State().VBPropsRoot = std::make_shared<CVBProps>();
    d.VBQuorvelDataVBProps = std::make_shared<CVBProps>();
    d.VBObjEventListener = std::make_shared<CVBObj>();
    // The key checks let Fill be called on a context that already has these two entries without
    // adding them twice.
    if (!d.VBPropInfosColl->HasKey("T"))
        d.VBPropInfosColl->Add(VBVariant(std::make_shared<CVBPropInfos>()), QStringLiteral("T"));
    if (!d.VBPropsFormatColl->HasKey("OLRoot"))
        d.VBPropsFormatColl->Add(VBVariant(std::make_shared<CVBProps>()), QStringLiteral("OLRoot"));
    d.SetIsLoadRecursive(true);
    d.IsRelationsOnlyLoaded = true;
    d.IsAggregateFoldersLoaded = false;
    d.State().IsLoadCanceled = true;
    d.State().CollCategories->Add(VBVariant("Work"));
    d.Options().CollFileNames->Add(VBVariant("a.nsf"));
    d.Options().CollNotesKeysForBillItem->Add(VBVariant("billing"), QStringLiteral("OLBillInfo"));
    d.Options().DateStart = VBVariant(VBDate::Today());
    d.Options().HourlyRateKey = "h";
    d.Options().DelimContacts = ";";
    d.Options().SetTaskLoadDateType(1);
    d.Options().SetIsBillItemNotesSearchedForFields(true);
    d.Options().HoursPerDay = 6.0f;
    d.State().RootName = "Ann";
}

using Load = CVBQuorvelLoadData;
using Options = CVBQuorvelLoadOptions;
using State = CVBQuorvelLoadState;

// Lets the helpers below work on either part through a member pointer. Any Part other than Options
// is taken to be the state.
template <class Part> Part &PartOf(Load &d)
{
    // It has to be if constexpr: with a plain if both returns would be compiled, and one of them
    // does not match Part.
    if constexpr (std::is_same_v<Part, Options>)
        return d.Options();
    else
        return d.State();
}

// One member of a load's options or state: how a load changes it, and whether it is at the value
// a fresh load starts from.
struct Member
{
    const char *name;
    // Both functions receive the context as an argument, so one table row can be used on any
    // number of new contexts.
    std::function<void(Load &)> change;
    std::function<bool(Load &)> isFresh;
    // True for a member that a relations-only load must leave as it is. Rows that leave it out
    // expect a reset by both kinds of load.
    bool isKeptByRelationsOnlyLoad = false;
};

// A plain value starts where a new part starts.
template <class Part, class T>
Member Value(const char *name, T Part::*field, std::type_identity_t<T> changed)
{
    // T is deduced from the member pointer alone, because type_identity_t keeps changed out of the
    // deduction. That is why a literal such as "rate" can be given for a text field.
    return {name, [=](Load &d) { PartOf<Part>(d).*field = changed; },
            [=](Load &d) {
                // Compares with a newly built part, so the starting value is not repeated here.
                // The value itself is checked in the test for a new context.
                return PartOf<Part>(d).*field == Part().*field;
            }};
}

// A list starts empty.
template <class Part> Member List(const char *name, VBCollectionRef Part::*field)
{
    // Adds to the list the context holds at that moment and looks the list up again for the check,
    // so a list that was replaced by an empty one counts as fresh.
    return {name, [=](Load &d) { (PartOf<Part>(d).*field)->Add(VBVariant(name)); },
            [=](Load &d) {
                return (PartOf<Part>(d).*field)->Count() == 0;
            }};
}

// Every member of the options and the state, each changed as a load or a source would.
std::vector<Member> EveryLoadMember()
{
    // Fields with a public member go through Value or List; those behind a getter and setter spell
    // out both steps. A new option or state field needs a row of its own, since nothing derives
    // this table from the classes.
    std::vector<Member> members = {
        List("CollFileNames", &Options::CollFileNames),
        {"DateStart", [](Load &d) { d.Options().DateStart = VBVariant(VBDate::Today()); },
         [](Load &d) {
             return d.Options().DateStart.IsEmpty();
         }},
        {"DateEnd", [](Load &d) { d.Options().DateEnd = VBVariant(VBDate::Today()); },
         [](Load &d) {
             return d.Options().DateEnd.IsEmpty();
         }},
        List("CollCategoriesUserSelected", &Options::CollCategoriesUserSelected),
        Value("IsAllItemsToBeLoaded", &Options::IsAllItemsToBeLoaded, true),
        Value("IsCaseSensitive", &Options::IsCaseSensitive, true),
        Value("HourlyRateKey", &Options::HourlyRateKey, "rate"),
        Value("MileageRateKey", &Options::MileageRateKey, "mile"),
        Value("CategoryKey", &Options::CategoryKey, "cat"),
        Value("ExcludeKey", &Options::ExcludeKey, "skip"),
        Value("MileageInfoKey", &Options::MileageInfoKey, "miles"),
        Value("AccountInfoKey", &Options::AccountInfoKey, "account"),
        Value("BillingInfoKey", &Options::BillingInfoKey, "billing"),
        Value("CostKey", &Options::CostKey, "cost"),
        Value("HoursKey", &Options::HoursKey, "hours"),
        Value("DelimContacts", &Options::DelimContacts, ";"),
        Value("DelimCategories", &Options::DelimCategories, ";"),
        List("CollFoldersExcludedFromLoad", &Options::CollFoldersExcludedFromLoad),
        List("CollNotesKeysForBillItem", &Options::CollNotesKeysForBillItem),
        List("CollNotesKeysForContact", &Options::CollNotesKeysForContact),
        Value("DelimNameValuePairs", &Options::DelimNameValuePairs, ","),
        Value("EqualSign", &Options::EqualSign, ":"),
        Value("IsContactEmailAddrMatched", &Options::IsContactEmailAddrMatched, true),
        Value("HoursPerDay", &Options::HoursPerDay, 6.0f),
        {"IsContactNotesSearchedForFields",
         [](Load &d) { d.Options().SetIsContactNotesSearchedForFields(true); },
         [](Load &d) {
             return !d.Options().IsContactNotesSearchedForFields();
         }},
        {"IsBillItemNotesSearchedForFields",
         [](Load &d) { d.Options().SetIsBillItemNotesSearchedForFields(true); },
         [](Load &d) {
             return !d.Options().IsBillItemNotesSearchedForFields();
         }},
        {"TaskLoadDateType", [](Load &d) { d.Options().SetTaskLoadDateType(3); },
         [](Load &d) {
             // Here the starting value is written out, so changing the default of 2 means changing
             // this row too. The row sets 3, because setting 2 would be no change.
             return d.Options().TaskLoadDateType() == 2;
         }},
        {"TaskLoadWorkType", [](Load &d) { d.Options().SetTaskLoadWorkType(2); },
         [](Load &d) {
             return d.Options().TaskLoadWorkType() == 1;
         }},

        {"VBPropsRoot", [](Load &d) { d.State().VBPropsRoot = std::make_shared<CVBProps>(); },
         [](Load &d) { return !d.State().VBPropsRoot; }, true},
        Value("RootName", &State::RootName, "Ann"),
        List("CollCategories", &State::CollCategories),
        List("CollCategoriesFromLoadedEntries", &State::CollCategoriesFromLoadedEntries),
        List("CollContacts", &State::CollContacts),
        List("CollContactsFromLoadedEntries", &State::CollContactsFromLoadedEntries),
        Value("IsLoadCanceled", &State::IsLoadCanceled, true),
        {"RelationTable",
         [](Load &d) {
             d.State().RelationTable = std::make_shared<CVBRelationTable>(QStringList{});
         },
         [](Load &d) {
             return !d.State().RelationTable;
         }},
        {"FolderContacts",
         [](Load &d) { d.State().FolderContacts = std::make_shared<CVBFolderContacts>(); },
         [](Load &d) {
             return !d.State().FolderContacts;
         }},
    };
    // A pattern kept from the load before would give new bill items the old load's columns.
    for (int i : {0, 1}) {
        // The names are literals because Member keeps only the pointer, and i is captured by value
        // because the functions are called after the loop has ended.
        members.push_back(
            {i == 0 ? "BillItemPatterns[0]" : "BillItemPatterns[1]",
             [i](Load &d) {
                 d.State().BillItemPatterns[i] = {std::make_shared<CVBProps>(), 7, 3, 2, 4};
             },
             [i](Load &d) {
                 const State::BillItemPattern &p = d.State().BillItemPatterns[i];
                 // Fresh means no node, 0 for registryVersion and layout, and -1 for the two
                 // others. One field left from the earlier load is enough to fail the check.
                 return !p.node && p.registryVersion == 0 && p.layout == 0 && p.billInfo == -1 &&
                        p.wagePerHour == -1;
             }});
    }
    return members;
}

} // namespace

TEST(LoadDataTest, EveryOptionAndStateMemberStartsAfreshForEachKindOfLoad)
{
    struct Kind
    {
        const char *name;
        // A pointer to the init method, so the same loop runs both kinds of load.
        void (Load::*init)();
        bool isRelationsOnly;
    };
    const Kind kinds[] = {
        {"full load", &Load::InitForFullLoad, false},
        {"relations-only load", &Load::InitForRelationsOnlyLoad, true},
    };
    for (const Kind &kind : kinds) {
        for (const Member &m : EveryLoadMember()) {
            SCOPED_TRACE(std::string(kind.name) + ", " + m.name);
            // Each member gets a context of its own, so a change to one cannot hide or cause a
            // failure of another.
            Load d;
            EXPECT_TRUE(m.isFresh(d)) << "a new context starts there";
            m.change(d);
            // Without this stop, a change that never reached the context would let the last check
            // pass with nothing tested.
            ASSERT_FALSE(m.isFresh(d)) << "the change reached the context";
            (d.*kind.init)();
            // False is expected only when both conditions hold. For VBPropsRoot, a full load gives
            // !(false && true), so it must be fresh; a relations-only load gives !(true && true),
            // so it must still be set.
            EXPECT_EQ(m.isFresh(d), !(kind.isRelationsOnly && m.isKeptByRelationsOnlyLoad));
        }
    }
}

TEST(LoadDataTest, ANewContextStartsFromItsInitValues)
{
    CVBQuorvelLoadData d;
    EXPECT_EQ(d.Options().TaskLoadDateType(), 2);
    EXPECT_EQ(d.Options().TaskLoadWorkType(), 1);
    EXPECT_EQ(d.Options().HoursPerDay, 8.0f);
    EXPECT_EQ(d.Options().DelimNameValuePairs, ";");
    EXPECT_EQ(d.Options().EqualSign, "=");
    EXPECT_EQ(d.Options().DelimCategories, ",");
    EXPECT_EQ(d.Options().DelimContacts, ",");
    // The one flag here that starts as true; those in the list below all start as false.
    EXPECT_TRUE(d.IsAggregateFoldersLoaded);
    for (bool flag :
         {d.State().IsLoadCanceled, d.IsRelationsOnlyLoaded, d.Options().IsCaseSensitive,
          d.Options().IsAllItemsToBeLoaded, d.Options().IsContactEmailAddrMatched,
          d.IsLoadRecursive(), d.Options().IsContactNotesSearchedForFields(),
          d.Options().IsBillItemNotesSearchedForFields()})
        EXPECT_FALSE(flag);
    // The four references are joined by "or", so a single one that is set fails the check.
    EXPECT_FALSE(d.State().VBPropsRoot || d.VBQuorvelDataVBProps || d.VBQuorvelDataSrc ||
                 d.VBObjEventListener);
    ASSERT_TRUE(d.VBPropInfosColl && d.VBPropsFormatColl &&
                d.Options().CollFoldersExcludedFromLoad);
    // Counts are never negative, so a sum of 0 means that each of the three collections is empty.
    EXPECT_EQ(d.VBPropInfosColl->Count() + d.VBPropsFormatColl->Count() +
                  d.State().CollCategories->Count(),
              0);
    EXPECT_TRUE(d.VBStringTemp() && d.VBCollectionTemp());
}

TEST(LoadDataTest, EachKindOfLoadRenewsOptionsAndStateAndKeepsWhatTheRunKeeps)
{
    struct Case
    {
        const char *name;
        void (CVBQuorvelLoadData::*init)();
        bool isRootKept;
    };
    const Case cases[] = {
        {"full load", &CVBQuorvelLoadData::InitForFullLoad, false},
        {"relations-only load", &CVBQuorvelLoadData::InitForRelationsOnlyLoad, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CVBQuorvelLoadData d;
        Fill(d);
        // Root and temporary text are remembered before the load, because the checks below ask
        // whether they are still the same objects and not whether they are equal.
        const CVBPropsRef root = d.State().VBPropsRoot;
        const CVBStringRef text = d.VBStringTemp();
        (d.*c.init)();

        EXPECT_EQ(d.State().VBPropsRoot, c.isRootKept ? root : nullptr);
        EXPECT_TRUE(d.VBQuorvelDataVBProps && d.VBObjEventListener);
        // The registry and the formats keep the entry that Fill added: column sets and formats are
        // made once for the run.
        EXPECT_EQ(d.VBPropInfosColl->Count(), 1);
        EXPECT_EQ(d.VBPropsFormatColl->Count(), 1);
        EXPECT_TRUE(d.IsLoadRecursive());
        // The init methods do not touch the run's flags. Even after a full load this one stays
        // true, so choosing the kind of load is up to the caller.
        EXPECT_TRUE(d.IsRelationsOnlyLoaded);
        EXPECT_FALSE(d.IsAggregateFoldersLoaded);
        EXPECT_EQ(d.VBStringTemp(), text) << "the services are never reset";

        EXPECT_FALSE(d.State().IsLoadCanceled) << "a Stop between loads has no effect on the next";
        // Fill put one entry into each of these lists, so a sum of 0 shows that all three were
        // renewed.
        EXPECT_EQ(d.State().CollCategories->Count() + d.Options().CollFileNames->Count() +
                      d.Options().CollNotesKeysForBillItem->Count(),
                  0);
        EXPECT_TRUE(d.Options().DateStart.IsEmpty());
        EXPECT_EQ(d.Options().HourlyRateKey, "");
        EXPECT_EQ(d.Options().DelimContacts, ",");
        // Fill had set 1, so 2 shows that the default came back; likewise the contact separator
        // goes from ";" to "," and the hours from 6 to 8.
        EXPECT_EQ(d.Options().TaskLoadDateType(), 2);
        EXPECT_FALSE(d.Options().IsBillItemNotesSearchedForFields());
        EXPECT_EQ(d.Options().HoursPerDay, 8.0f);
        EXPECT_EQ(d.State().RootName, "");
    }
}

TEST(LoadDataTest, ALoadsListsAreNeverSharedWithTheLoadBefore)
{
    // A list a caller kept from the last load must not fill up with the next load's names.
    CVBQuorvelLoadData d;
    // Taken before the load, as a caller would do who still shows the last result.
    const VBCollectionRef keptCategories = d.State().CollCategories;
    const VBCollectionRef keptFiles = d.Options().CollFileNames;
    d.InitForFullLoad();
    d.State().CollCategories->Add(VBVariant("Work"));
    d.Options().CollFileNames->Add(VBVariant("a.nsf"));
    // The load must give the context new list objects. If it only emptied the old ones, "Work" and
    // "a.nsf" would appear in the kept lists and the sum would be 2.
    EXPECT_EQ(keptCategories->Count() + keptFiles->Count(), 0);
}
