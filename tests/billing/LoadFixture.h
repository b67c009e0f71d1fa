/*
 * Fills a load context by hand, so that tests can make bill items and contacts without running a
 * load. SetUp subscribes the recorder first, then makes one format bag per node type, gives it its
 * default columns and files it in the context; the settings node and the keywords follow. The
 * formats and the settings use the load's own registry, and BillItem, Contact and ScriptedNode
 * later make their nodes against the same context.
 */
#pragma once

#include "CVBContactFields.h"
#include "CVBQuorvelAmounts.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelLoadFilters.h"
#include "CVBQuorvelNotesParser.h"
#include "EngineFixture.h"

// A load context as the engine's set-up leaves it: the format bags of every node type with
// their columns, the settings node with its defaults, and the keywords of a load.
class LoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        root->Subscribe(&heard);
        engine->SetVBObjEventListener(root);
        const VBCollectionRef &reg = load->VBPropInfosColl;

        // The bill item format is a task, so the bill item columns include the task keys.
        const CVBPropsRef folder = engine->CreateVBPropsForFolder("", "OLFolder", reg);
        // A fatal failure in SetUp keeps the test body from running, so no test works with only
        // some of the formats.
        ASSERT_TRUE(engine->Schema().VBPropInfosSetDefaultForFolder(folder));
        const CVBPropsRef rootFormat =
            engine->CreateVBPropsForRoot("", "OLFolder", false, 1, "", reg);
        ASSERT_TRUE(engine->Schema().VBPropInfosSetDefaultForRoot(rootFormat));
        const CVBPropsRef item = engine->CreateVBPropsForBillItem(true, "", *load);
        ASSERT_TRUE(engine->Schema().VBPropInfosSetDefaultForBillItem(item, true));
        const CVBPropsRef group = engine->CreateVBPropsForBillItemGroup(reg);
        ASSERT_TRUE(engine->Schema().VBPropInfosSetDefaultForBillItemGroup(group));
        const CVBPropsRef groups = engine->CreateVBPropsForBillItemGroups(reg);
        ASSERT_TRUE(engine->Schema().VBPropInfosSetDefaultForBillItemGroups(groups));
        CVBContactFields empty;
        const CVBPropsRef contact = engine->CreateVBPropsForContact(empty, *load);
        ASSERT_TRUE(engine->Schema().VBPropInfosSetDefaultForContact(contact));
        // Each bag is filed under its runtime type name, the key a type's format is later fetched
        // by.
        for (const CVBPropsRef &format : {folder, rootFormat, item, group, groups, contact})
            load->VBPropsFormatColl->Add(VBVariant(format), format->TypeNameObjRuntime());

        settings = std::make_shared<CVBProps>();
        settings->VBPropInfosInit("CVBQuorvelData", reg);
        ASSERT_TRUE(engine->Schema().VBPropsAddDefault(settings, 2));
        ASSERT_TRUE(engine->Schema().VBPropInfosSetDefault(settings));
        load->VBQuorvelDataVBProps = settings;

        // Several of these words recur in the two collections below, such as "billing" in both. A
        // word changed here has to change there too, or the option and the collections disagree.
        load->Options().HourlyRateKey = "h";
        load->Options().CostKey = "cost";
        load->Options().MileageRateKey = "m";
        load->Options().CategoryKey = "category";
        load->Options().ExcludeKey = "exclude";
        load->Options().AccountInfoKey = "account";
        load->Options().BillingInfoKey = "billing";
        load->Options().MileageInfoKey = "mileage";
        load->Options().HoursKey = "hours";
        AddKeys(load->Options().CollNotesKeysForBillItem, {{"OLBillInfo", "billing"},
                                                           {"OLMileageInfo", "mileage"},
                                                           {"Hours", "hours"},
                                                           {"OLCategoryKey", "category"}});
        AddKeys(load->Options().CollNotesKeysForContact, {{"OLAccountString", "account"},
                                                          {"OLBillInfo", "billing"},
                                                          {"OLMileageInfo", "mileage"},
                                                          {"OLCategoryKey", "category"}});
        // Drops what the set-up itself reported, so that a test's counts start at zero.
        heard.errors.clear();
        heard.asserts.clear();
    }

    // Members are destroyed in reverse order, heard before root, so the subscription must end here
    // while both still exist.
    void TearDown() override { root->Unsubscribe(&heard); }

    static void AddKeys(const VBCollectionRef &coll,
                        std::initializer_list<std::pair<const char *, const char *>> keys)
    {
        // A pair holds the key first and the word second, but Add takes the value first: {"Hours",
        // "hours"} stores the word "hours" under the key "Hours".
        for (const auto &[key, word] : keys)
            coll->Add(VBVariant(QString::fromLatin1(word)), QString::fromLatin1(key));
    }

    const VBCollectionRef &Registry() const { return load->VBPropInfosColl; }

    CVBPropsRef BillItem(const QString &billInfo = QString(), bool isTask = false)
    {
        return engine->CreateVBPropsForBillItem(isTask, billInfo, *load);
    }

    CVBPropsRef Contact(const QString &name)
    {
        CVBContactFields record;
        record.SetField(CVBContactFields::FieldFullName, name);
        return engine->CreateVBPropsForContact(record, *load);
    }

    // A node of a scripted folder: "item:<subject>" a bill item, "contact:<name>" a contact.
    CVBPropsRef ScriptedNode(const QString &item)
    {
        // Takes everything after the first colon, later colons included: "item:Call: Bob" gives
        // "Call: Bob". Without a colon the name is empty.
        const QString name = item.section(':', 1);
        if (item.startsWith("contact:"))
            return Contact(name);
        // Any prefix other than "contact:" ends up here as a bill item that is not a task.
        CVBPropsRef node = BillItem();
        node->SetVBPropValue("OLSubject", name);
        return node;
    }

    CVBQuorvelDataRef engine = std::make_shared<CVBQuorvelData>();
    CVBObjRef root = std::make_shared<CVBObj>();
    ReportRecorder heard;
    CVBQuorvelLoadDataRef load = std::make_shared<CVBQuorvelLoadData>();
    CVBPropsRef settings;
};
