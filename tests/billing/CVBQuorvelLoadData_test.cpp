#include "CVBPropInfos.h"
#include "CVBQuorvelLoadData.h"
#include "Printers.h"

#include <gtest/gtest.h>

namespace {

void Fill(CVBQuorvelLoadData &d)
{
    d.VBPropsRoot = std::make_shared<CVBProps>();
    d.VBQuorvelDataVBProps = std::make_shared<CVBProps>();
    d.VBObjEventListener = std::make_shared<CVBObj>();
    if (!d.VBPropInfosColl->HasKey("T"))
        d.VBPropInfosColl->Add(VBVariant(std::make_shared<CVBPropInfos>()), QStringLiteral("T"));
    if (!d.VBPropsFormatColl->HasKey("OLRoot"))
        d.VBPropsFormatColl->Add(VBVariant(std::make_shared<CVBProps>()), QStringLiteral("OLRoot"));
    d.SetIsLoadRecursive(true);
    d.IsRelationsOnlyLoaded = true;
    d.IsAggregateFoldersLoaded = false;
    d.IsLoadCanceled = true;
    d.CollCategories->Add(VBVariant("Work"));
    d.CollFileNames->Add(VBVariant("a.nsf"));
    d.CollNotesKeysForBillItem->Add(VBVariant("billing"), QStringLiteral("OLBillInfo"));
    d.DateStart = VBVariant(VBDate::Today());
    d.HourlyRateKey = "h";
    d.DelimContacts = ";";
    d.SetTaskLoadDateType(1);
    d.SetIsBillItemNotesSearchedForFields(true);
    d.HoursPerDay = 6.0f;
    d.RootName = "Ann";
}

} // namespace

TEST(LoadDataTest, ANewContextStartsFromItsInitValues)
{
    CVBQuorvelLoadData d;
    EXPECT_EQ(d.TaskLoadDateType(), 2);
    EXPECT_EQ(d.TaskLoadWorkType(), 1);
    EXPECT_EQ(d.HoursPerDay, 8.0f);
    EXPECT_EQ(d.DelimNameValuePairs, ";");
    EXPECT_EQ(d.EqualSign, "=");
    EXPECT_EQ(d.DelimCategories, ",");
    EXPECT_EQ(d.DelimContacts, ",");
    EXPECT_TRUE(d.IsAggregateFoldersLoaded);
    for (bool flag : {d.IsLoadCanceled, d.IsRelationsOnlyLoaded, d.IsCaseSensitive,
                      d.IsAllItemsToBeLoaded, d.IsContactEmailAddrMatched, d.IsLoadRecursive(),
                      d.IsContactNotesSearchedForFields(), d.IsBillItemNotesSearchedForFields()})
        EXPECT_FALSE(flag);
    EXPECT_FALSE(d.VBPropsRoot || d.VBQuorvelDataVBProps || d.VBQuorvelDataSrc ||
                 d.VBObjEventListener);
    ASSERT_TRUE(d.VBPropInfosColl && d.VBPropsFormatColl && d.CollFoldersExcludedFromLoad);
    EXPECT_EQ(d.VBPropInfosColl->Count() + d.VBPropsFormatColl->Count() + d.CollCategories->Count(),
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
        const CVBPropsRef root = d.VBPropsRoot;
        const CVBStringRef text = d.VBStringTemp();
        (d.*c.init)();

        EXPECT_EQ(d.VBPropsRoot, c.isRootKept ? root : nullptr);
        EXPECT_TRUE(d.VBQuorvelDataVBProps && d.VBObjEventListener);
        EXPECT_EQ(d.VBPropInfosColl->Count(), 1);
        EXPECT_EQ(d.VBPropsFormatColl->Count(), 1);
        EXPECT_TRUE(d.IsLoadRecursive());
        EXPECT_TRUE(d.IsRelationsOnlyLoaded);
        EXPECT_FALSE(d.IsAggregateFoldersLoaded);
        EXPECT_EQ(d.VBStringTemp(), text) << "the services are never reset";

        EXPECT_FALSE(d.IsLoadCanceled) << "a Stop between loads has no effect on the next";
        EXPECT_EQ(d.CollCategories->Count() + d.CollFileNames->Count() +
                      d.CollNotesKeysForBillItem->Count(),
                  0);
        EXPECT_TRUE(d.DateStart.IsEmpty());
        EXPECT_EQ(d.HourlyRateKey, "");
        EXPECT_EQ(d.DelimContacts, ",");
        EXPECT_EQ(d.TaskLoadDateType(), 2);
        EXPECT_FALSE(d.IsBillItemNotesSearchedForFields());
        EXPECT_EQ(d.HoursPerDay, 8.0f);
        EXPECT_EQ(d.RootName, "");
    }
}

TEST(LoadDataTest, ALoadsListsAreNeverSharedWithTheLoadBefore)
{
    // A list a caller kept from the last load must not fill up with the next load's names.
    CVBQuorvelLoadData d;
    const VBCollectionRef keptCategories = d.CollCategories;
    const VBCollectionRef keptFiles = d.CollFileNames;
    d.InitForFullLoad();
    d.CollCategories->Add(VBVariant("Work"));
    d.CollFileNames->Add(VBVariant("a.nsf"));
    EXPECT_EQ(keptCategories->Count() + keptFiles->Count(), 0);
}
