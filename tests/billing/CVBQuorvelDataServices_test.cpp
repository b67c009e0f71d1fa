/*
 * Checks the services the engine offers beside loading: its fixed texts and keys, the reader
 * factory, date ranges, contact text, data file lists and tax percentages. Each test works on
 * small nodes to which it first adds the properties it needs. Refused or failing calls are
 * followed through two separate lists, heard.asserts and heard.errors, which are compared as a
 * whole, so a report too many fails as well. The factory is static and outlives a test, so the
 * test that installs one takes it out again.
 */
#include "EngineFixture.h"

#include "BVBPropsUtils.h"
#include "CVBQuorvelAmounts.h"
#include "VBDate.h"

namespace {

// Makes a collection of texts in the given order and without keys, the form a file list is handed
// over in.
VBCollectionRef Coll(const QStringList &items)
{
    auto coll = std::make_shared<VBCollection>();
    for (const QString &s : items)
        coll->Add(VBVariant(s));
    return coll;
}

} // namespace

TEST_F(EngineTest, ANewEngineHoldsItsRelationKeysAndTexts)
{
    // The comparison includes the order of the keys, not just their presence.
    EXPECT_EQ(engine->CollRelationKeys(),
              QStringList({"OLAllRelCont", "OLCatForCont", "OLCompForCont", "OLDeptForCont",
                           "OLOfficeForCont", "OLAllFieldsForCont"}));
    EXPECT_EQ(engine->StrSummaryCaption, " TOTAL");
    EXPECT_EQ(engine->StrCaptionCaption, "Name");
    EXPECT_EQ(engine->StrLoading, "Loading");
    EXPECT_EQ(engine->StrFiltering, "Filtering");
    EXPECT_EQ(engine->VBObjEventListener(), root);
    // Together the two masks must set the low two bits and no others, so a combined value of 3
    // stands for both relations.
    EXPECT_EQ(CVBQuorvelData::BITMASK_BILL_ITEM_CATEGORY_TO_CONTACT() |
                  CVBQuorvelData::BITMASK_BILL_ITEM_CONTACT_TO_CONTACT(),
              3);
    EXPECT_EQ(CVBQuorvelData::DataSrcFilePlaceholder(), "(load data)");
}

TEST_F(EngineTest, ReadersComeFromTheInstalledFactory)
{
    // Holds only while no earlier test has left a factory installed, as the factory belongs to the
    // class and not to the engine object.
    EXPECT_FALSE(CVBQuorvelData::NewDataSrc(1)) << "no reader before a factory is installed";

    // The least that satisfies the reader interface. Nothing is loaded through it; the test only
    // asks whether a reader comes back.
    struct Reader : IVBQuorvelDataSrc
    {
        QString tag;
        QString Tag() const override { return tag; }
        void SetTag(const QString &s) override { tag = s; }
        VBCollectionRef GetDBFiles() override { return nullptr; }
        bool LoadMain(CVBQuorvelData &, const CVBPropsRef &, CVBQuorvelLoadData &) override
        {
            return true;
        }
        CVBObjRef VBObj() override { return nullptr; }
    };
    // The factory decides by kind. For a kind it does not know it returns null, and NewDataSrc
    // passes that on to the caller.
    CVBQuorvelData::SetDataSrcFactory([](qint32 kind) -> IVBQuorvelDataSrcRef {
        return kind == 4 ? std::make_shared<Reader>() : nullptr;
    });
    EXPECT_TRUE(CVBQuorvelData::NewDataSrc(4));
    EXPECT_FALSE(CVBQuorvelData::NewDataSrc(5));
    // Setting a null factory removes the installed one, after which kind 4 gives no reader either.
    CVBQuorvelData::SetDataSrcFactory(nullptr);
    EXPECT_FALSE(CVBQuorvelData::NewDataSrc(4));
}

TEST_F(EngineTest, DateRangeIsStoredOnlyWhenInOrder)
{
    CVBPropsRef node = Node("Range");
    // Adds the dStart and dEnd properties that the calls below write to and read back.
    ASSERT_TRUE(g_VBPropsAddDefaultDateRange(*node));
    const VBDate monday = VBDate::FromParts(2024, 3, 4);
    const VBDate friday = VBDate::FromParts(2024, 3, 8);

    EXPECT_TRUE(engine->DateRangeSet(node, VBVariant(monday), VBVariant(friday)));
    EXPECT_EQ(node->VBPropValue("dStart").ToDate(), monday);
    EXPECT_EQ(node->VBPropValue("dEnd").ToDate(), friday);

    // The start is 9 March and the end 8 March. Both values are checked before either is written,
    // so dStart keeps the Monday.
    EXPECT_FALSE(engine->DateRangeSet(node, VBVariant(friday.AddDays(1)), VBVariant(friday)));
    EXPECT_EQ(node->VBPropValue("dStart").ToDate(), monday) << "a refused range stores nothing";
    EXPECT_EQ(heard.asserts, QStringList({"DateRangeSet"}));

    // An open end is allowed: the order is tested only when there are two dates, and the empty
    // value replaces the Friday stored before.
    EXPECT_TRUE(engine->DateRangeSet(node, VBVariant(friday), VBVariant()));
    EXPECT_EQ(node->VBPropValue("dStart").ToDate(), friday);
    EXPECT_TRUE(node->VBPropValue("dEnd").IsEmpty());

    EXPECT_FALSE(engine->DateRangeSet(nullptr, VBVariant(monday), VBVariant(friday)));
    // A null node goes to the errors and not to the asserts, and under another name than the
    // refused range.
    EXPECT_EQ(heard.errors, QStringList({"VBPropsDateRangeSet"}));
}

TEST_F(EngineTest, DateRangeText)
{
    const VBVariant start(VBDate::FromParts(2024, 3, 4));
    const VBVariant end(VBDate::FromParts(2024, 3, 11, 14, 30));
    // The time of the end, 14:30, does not appear: only the days are written. With either date
    // empty the whole text is empty, not half a range.
    EXPECT_EQ(engine->DateRangeFormated(start, end), "04-Mar-24 - 11-Mar-24");
    EXPECT_EQ(engine->DateRangeFormated(start, VBVariant()), "");
    EXPECT_EQ(engine->DateRangeFormated(VBVariant(), end), "");
}

TEST_F(EngineTest, ContactInfoLeavesOutEmptyLines)
{
    CVBPropsRef contact = Node("OLCont");
    for (const char *key : {"OLFullName", "OLCompanyName", "OLMailingAddress"})
        ASSERT_TRUE(contact->VBPropAdd(key));
    contact->SetVBPropValue("OLFullName", "Ann Lee");
    contact->SetVBPropValue("OLMailingAddress", "1 Main St\r\nSpringfield");
    // Name and company each bring their own line break when they are filled, and the address comes
    // last as it is stored. An empty company therefore leaves no blank line, and the break inside
    // the address is kept.
    EXPECT_EQ(engine->ContactInfo(contact, true), "Ann Lee\r\n1 Main St\r\nSpringfield");
    contact->SetVBPropValue("OLCompanyName", "Lee & Co");
    EXPECT_EQ(engine->ContactInfo(contact, false),
              "Ann Lee\r\nLee & Co\r\n1 Main St\r\nSpringfield");
    contact->SetVBPropValue("OLFullName", "");
    contact->SetVBPropValue("OLMailingAddress", "");
    // With only the company filled, its line break stays at the end of the text because no address
    // follows.
    EXPECT_EQ(engine->ContactInfo(contact, true), "Lee & Co\r\n");

    EXPECT_EQ(engine->ContactInfo(nullptr, true), "");
    EXPECT_EQ(heard.asserts, QStringList({"ContactInfo"}));
}

TEST_F(EngineTest, DataFileListOfTheSettings)
{
    CVBPropsRef node = Node("Files");
    ASSERT_TRUE(node->VBPropAdd("OLDataSrcFile"));
    // An empty setting gives an empty list, not a list with one empty name.
    EXPECT_EQ(engine->FileNamesColl(node)->Count(), 0);

    node->SetVBPropValue("OLDataSrcFile", "C:\\a.nsf, C:\\b.nsf");
    // The setting is split at commas and the space after a comma is dropped, so the second name
    // starts with its drive letter.
    EXPECT_EQ(Texts(engine->FileNamesColl(node)), QStringList({"C:\\a.nsf", "C:\\b.nsf"}));

    engine->SetFileNamesColl(node, Coll({"x.dbf", " ", "z.dbf"}));
    // The blank entry is left out when the list is written, and the names are joined by a bare
    // comma.
    EXPECT_EQ(node->VBPropValue("OLDataSrcFile").ToString(), "x.dbf,z.dbf");

    EXPECT_THROW(engine->FileNamesColl(nullptr), VBRuntimeError) << "the caller's trap reports";
}

// Kinds 1 to 4 are known. Outside that range the answers are false and an empty extension, and
// both calls report it.
TEST_F(EngineTest, WhatEachDataSourceNeedsInFiles)
{
    const struct
    {
        qint32 kind;
        bool required;
        const char *extension;
    } kinds[] = {{1, false, ""}, {2, true, "or*"}, {3, true, "dbf"}, {4, true, "nsf"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(Row(k.kind));
        EXPECT_EQ(engine->IsDataSrcFileRqd(k.kind), k.required) << k.kind;
        EXPECT_EQ(engine->DataSrcFileExtension(k.kind), k.extension) << k.kind;
    }
    // Checked before the calls with 5 and 0, so that the two reports below can come only from
    // them.
    EXPECT_TRUE(heard.asserts.isEmpty());
    EXPECT_FALSE(engine->IsDataSrcFileRqd(5));
    EXPECT_EQ(engine->DataSrcFileExtension(0), "");
    EXPECT_EQ(heard.asserts, QStringList({"IsDataSrcFileRqd", "DataSrcFileExtension"}));
}

// Valid are an empty value, an empty text and numbers or numeric text from 0 to 100, both ends
// included. A single space is not taken as empty, and Null is refused.
TEST_F(EngineTest, TaxPerCentValidation)
{
    const struct
    {
        VBVariant value;
        bool valid;
    } cases[] = {
        {VBVariant(), true},        {VBVariant(""), true},       {VBVariant("abc"), false},
        {VBVariant(-1), false},     {VBVariant(0), true},        {VBVariant(100), true},
        {VBVariant(100.5), false},  {VBVariant("12.5"), true},   {VBVariant(" "), false},
        {VBVariant::Null(), false}, {VBVariant(float(7)), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Row(c.value));
        EXPECT_EQ(CVBQuorvelData::IsTaxPerCentValid(c.value), c.valid)
            << c.value.ToString().toStdString();
    }
}

TEST_F(EngineTest, AnInvalidTaxPerCentIsStoredAsEmpty)
{
    CVBPropsRef node = Node("Tax");
    ASSERT_TRUE(node->VBPropAdd("OLBillAccountTaxPerCentFees"));
    // The property was added by its written name, and all reading goes through this constant, so
    // the test also needs the two to be the same text.
    const QString key = VBNodeKey::BillAccountTaxPerCentFees;
    EXPECT_EQ(engine->TaxPerCent(node, key), 0.0f) << "empty reads as 0";

    engine->SetTaxPerCent(node, key, 12.5f);
    EXPECT_EQ(node->VBPropValue(key).VarType(), vbSingle);
    EXPECT_EQ(engine->TaxPerCent(node, key), 12.5f);

    engine->SetTaxPerCent(node, key, 120.0f);
    // A value over 100 does not leave the old 12.5 in place: the property becomes empty, which
    // reads back as 0. The report carries the property's name, TaxPerCent.
    EXPECT_TRUE(node->VBPropValue(key).IsEmpty());
    EXPECT_EQ(heard.asserts, QStringList({"TaxPerCent"}));

    engine->SetTaxPerCent(nullptr, key, 5.0f);
    EXPECT_EQ(heard.errors, QStringList({"TaxPerCent"}));
}

TEST_F(EngineTest, ACollaboratorReportsThroughTheEngineUnderTheEnginesName)
{
    // What the user reads is "(CVBQuorvelData.<routine>)", whichever collaborator failed.
    struct Sources : CVBObjEvents
    {
        QStringList heard;
        // Records the type of the reporting object with the method. The type is the point here,
        // since the call may start in a collaborator.
        void OnErr(const VBErr *, const VBObject *rObj, const QString &sMethod) override
        {
            heard << rObj->TypeName() + QLatin1Char('.') + sMethod;
        }
    } sources;
    root->Subscribe(&sources);
    EXPECT_FALSE(engine->Schema().VBPropsAddDefaultForRoot(nullptr));
    VBCurrency subTotal;
    engine->Amounts().LoadBillItemTotalCalcForVBProps(nullptr, std::make_shared<CVBString>(), "h",
                                                      "cost", subTotal);
    // The listener is a local object, so it has to be unsubscribed before the test ends and it
    // goes out of scope.
    root->Unsubscribe(&sources);
    EXPECT_EQ(sources.heard, (QStringList{"CVBQuorvelData.VBPropsAddDefaultForRoot",
                                          "CVBQuorvelData.LoadBillItemTotalCalcForVBProps"}));
}
