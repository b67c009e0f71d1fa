/*
 * Checks the property nodes the engine makes (root, folders, bill items, contacts, groups) and the
 * trees built from them. The first tests create nodes through the fixture's engine and registry
 * and compare captions, key counts and the reports collected in heard. The layout tests then
 * script a folder tree with Walk, which fills byPath, and run the engine's searches and billing
 * pass over it. Walk has to run before byPath is read, because the tests reach the folders by
 * their script path.
 */
#include "LoadFixture.h"

#include <map>

namespace {

class NodesTest : public LoadTest
{
protected:
    // Creates the folder against the load's registry, so its column set is the one the other nodes
    // of its type share.
    CVBPropsRef Folder(const QString &caption)
    {
        return engine->CreateVBPropsForMAPIFolder(caption, Registry());
    }

    // Turns a search result into one text per node, in collection order, so that a test can
    // compare content and order in one step.
    static QStringList Captions(const VBCollectionRef &nodes)
    {
        QStringList captions;
        for (const VBVariant &v : *nodes) {
            // Entries that are not objects are passed over, so a plain text such as "kept" that
            // was in the collection before a search does not show up in the captions.
            if (!v.IsObject())
                continue;
            const CVBPropsRef node = v.ToObjectAs<CVBProps>();
            // Contacts are told by their full name and other nodes by their subject, so a mixed
            // result of the item m1 and the contact Ann reads m1, Ann.
            captions << (node->TypeNameObjRuntime() == "OLCont"
                             ? node->VBPropValue("OLFullName").ToString()
                             : node->VBPropValue("OLSubject").ToString());
        }
        return captions;
    }
};

TEST_F(NodesTest, RootCaptionAndValues)
{
    // The rows cover how the " (load data)" ending is put on: a caption that already is the
    // placeholder stays as it is, an empty one gives the ending with its leading space, and
    // without isAppended the caption is left untouched.
    struct Case
    {
        const char *caption;
        bool isAppended;
        const char *expected;
    };
    const Case cases[] = {
        {"(load data)", true, "(load data)"},
        {"", true, " (load data)"},
        {"a.nsf,b.nsf", true, "a.nsf,b.nsf (load data)"},
        {"a.nsf", false, "a.nsf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.caption, c.isAppended));
        const CVBPropsRef rootNode = engine->CreateVBPropsForRoot(
            c.caption, "OLNameSpace", c.isAppended, 4, "a.nsf", Registry());
        ASSERT_TRUE(rootNode);
        EXPECT_EQ(rootNode->VBPropValue("OLCaption").ToString(), c.expected);
        EXPECT_EQ(rootNode->ImageKey, "OLNameSpace");
        // The stored type is checked apart from the number, so a 4 held as another variant type
        // fails here even if it converts to the same long.
        EXPECT_EQ(rootNode->VBPropValue("OLDataSrc").VarType(), vbLong);
        EXPECT_EQ(rootNode->VBPropValue("OLDataSrc").ToLong(), 4);
        EXPECT_EQ(rootNode->VBPropValue("OLDataSrcFile").ToString(), "a.nsf");
        EXPECT_EQ(rootNode->VBPropInfos()->SummaryCaption, " TOTAL");
    }
}

TEST_F(NodesTest, FoldersBillItemsAndContactsAreComplete)
{
    // The nodes are made while the table is built, so a creation that returned null is noticed
    // only in the loop below. The number in keys is the exact count of properties; adding a column
    // to a type means changing it here.
    struct Case
    {
        CVBPropsRef node;
        const char *type, *imageKey;
        int keys;
    };
    const Case cases[] = {
        {Folder("Inbox"), "OLFolder", "OLMAPIFolder", 2},
        {engine->CreateVBPropsForAllItems("All", Registry()), "OLFolder", "OLBillAccountFolder", 2},
        {engine->CreateVBPropsForSubFolderSummary("Summary", Registry()), "OLFolder",
         "OLSubFolderSummary", 2},
        {BillItem("80/h"), "OLBillItem", "OLBillItem", 28},
        {BillItem("", true), "OLBillItem", "OLBillItem", 32},
        {Contact("Ann"), "OLCont", "OLCont", 17},
        {engine->CreateVBPropsForBillItemGroup(Registry()), "OLCategoryOrContact",
         "OLCategoryOrContact", 30},
        {engine->CreateVBPropsForBillItemGroups(Registry()), "OLBillBy", "OLBillBy", 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.type, c.imageKey, c.keys));
        // Stops the test at a null node, since the checks after it dereference the node.
        ASSERT_TRUE(c.node) << c.imageKey;
        EXPECT_EQ(c.node->TypeNameObjRuntime(), c.type);
        EXPECT_EQ(c.node->ImageKey, c.imageKey);
        EXPECT_EQ(c.node->VBPropsCount(), c.keys) << c.imageKey;
        // A new node has no related children yet; they come only from later add calls.
        EXPECT_EQ(c.node->CollRelatedVBProps()->Count(), 0);
    }
    // These checks pick rows by position: 0 is the Inbox folder, 3 the "80/h" bill item and 5 the
    // contact. A row inserted above them shifts the numbers.
    EXPECT_EQ(cases[0].node->VBPropValue("OLCaption").ToString(), "Inbox");
    EXPECT_EQ(cases[3].node->VBPropValue("OLBillInfo").ToString(), "80/h");
    // The rate is read out of the billing text while the item is created: "80/h" gives a
    // WagePerHour of 80 with no further call.
    EXPECT_EQ(cases[3].node->VBPropValue("WagePerHour").ToCurrency(), VBCurrency::FromLong(80));
    EXPECT_EQ(cases[5].node->VBPropValue("OLFullName").ToString(), "Ann");
    EXPECT_TRUE(heard.asserts.isEmpty()) << heard.asserts.join(",").toStdString();
}

TEST_F(NodesTest, EachBillItemStartsFromTheTypesKeysAlone)
{
    // Values set on one bill item stay out of the next; a column set cleared in between gets
    // its columns again.
    const CVBPropsRef first = BillItem("80/h");
    // Changes the first item in two ways, a value and an added key, before the second one is made.
    // Either would show in the second if both shared one property list.
    first->SetVBPropValue(VBVariant("OLSubject"), VBVariant("Audit"));
    first->VBPropAdd("Extra");
    const CVBPropsRef second = BillItem();
    ASSERT_TRUE(first && second);
    // Still 28, as in the table of the test above, so the key "Extra" stayed with the first item.
    EXPECT_EQ(second->VBPropsCount(), 28);
    EXPECT_TRUE(second->VBPropValue("OLSubject").IsEmpty());
    EXPECT_TRUE(second->VBPropValue("OLBillInfo").ToString().isEmpty());
    EXPECT_EQ(first->VBPropValue("OLSubject").ToString(), "Audit");

    // Items of one type share this column set, so clearing it takes the columns away from nodes
    // that are still in use. The next creation has to fill it again.
    const CVBPropInfosRef set = second->VBPropInfos();
    set->Clear();
    const CVBPropsRef third = BillItem("90/h");
    ASSERT_TRUE(third);
    // The same set object is filled again instead of being replaced, so nodes that hold it from
    // before see the columns too.
    EXPECT_EQ(third->VBPropInfos(), set);
    EXPECT_EQ(set->VBPropInfosCount(), 28);
    // The equal counts alone would not show that the columns match the item's keys, so each key is
    // looked up as well.
    for (const CVBProp &prop : third->Props())
        EXPECT_TRUE(set->VBPropInfo(VBVariant(prop.Key))) << prop.Key.toStdString();
    EXPECT_EQ(third->VBPropValue("WagePerHour").ToCurrency(), VBCurrency::FromLong(90));
    EXPECT_TRUE(heard.asserts.isEmpty()) << heard.asserts.join(",").toStdString();
}

TEST_F(NodesTest, FailedCreationsAreReported)
{
    // A registry whose entries are no column sets cannot take the nodes.
    const VBCollectionRef registry = load->VBPropInfosColl;
    // The entries sit under the right type names but hold text, so the lookup finds something and
    // the creation fails on what it finds.
    const VBCollectionRef broken = std::make_shared<VBCollection>();
    for (const char *type : {"OLBillItem", "OLCont", "OLFolder", "OLRoot"})
        broken->Add(VBVariant("no column set"), QString::fromLatin1(type));
    // BillItem and Contact take no registry argument, so the load's own registry is swapped for
    // them; the two engine calls get the broken one directly.
    load->VBPropInfosColl = broken;
    EXPECT_FALSE(BillItem("80/h"));
    EXPECT_FALSE(Contact("Ann"));
    EXPECT_FALSE(engine->CreateVBPropsForMAPIFolder("Inbox", broken));
    EXPECT_FALSE(engine->CreateVBPropsForRoot("", "OLNameSpace", true, 1, "", broken));
    load->VBPropInfosColl = registry;
    // One report for each failed creation, in call order. The folder creation reports as
    // CreateVBPropsForFolder, which is not the name of the method called.
    EXPECT_EQ(heard.asserts, (QStringList{"CreateVBPropsForBillItem", "CreateVBPropsForContact",
                                          "CreateVBPropsForFolder", "CreateVBPropsForRoot"}));

    // No folder: no all-items child and nothing reported.
    heard.asserts.clear();
    EXPECT_FALSE(engine->AddVBPropsChildForAllItems(nullptr, Of({}), "All", Registry()));
    EXPECT_TRUE(heard.asserts.isEmpty());
    // Starts with an entry in it to show that a search without a folder fails, reports and leaves
    // the caller's collection as it was.
    VBCollectionRef found = Of({"kept"});
    EXPECT_FALSE(engine->FindAllChildMAPIFolderItems(nullptr, found, true, true, false, "OLCont"));
    EXPECT_EQ(heard.asserts, QStringList{"FindAllChildMAPIFolderItems"});
    EXPECT_EQ(Texts(found), QStringList{"kept"});
}

// The all-items child is found by its key among the folder's related nodes. The first call creates
// it and sets its caption; a later call finds it and only adds its items.
TEST_F(NodesTest, AllItemsChildIsMadeOnceAndCollectsEveryCall)
{
    const CVBPropsRef folder = Folder("Calendar");
    const CVBPropsRef a = BillItem(), b = BillItem();
    const CVBPropsRef first =
        engine->AddVBPropsChildForAllItems(folder, Of({a}), "All", Registry());
    // Passes a again and another caption. The caption has no effect, and a is added a second time
    // because entries are not compared with those already held: a, b, a.
    const CVBPropsRef second =
        engine->AddVBPropsChildForAllItems(folder, Of({b, a}), "Ignored", Registry());
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(folder->CollRelatedVBProps()->Count(), 1);
    EXPECT_EQ(folder->CollRelatedVBPropsItem("OLBillAccountFolder"), first);
    EXPECT_EQ(first->VBPropValue("OLCaption").ToString(), "All");
    const std::vector<CVBPropsRef> held = first->Children();
    // The size has to be right before the three entries are read by index.
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0], a);
    EXPECT_EQ(held[1], b);
    EXPECT_EQ(held[2], a);
}

// A data source's walk, scripted: each folder of the script becomes a source folder under its
// parent; its items hang directly under it, or under its all-items child when it also has
// sub-folders.
class FolderLayoutTest : public NodesTest
{
protected:
    // One row of the script. An empty parent puts the folder directly under the root; otherwise
    // the parent must be the path of an earlier row.
    struct ScriptFolder
    {
        const char *path, *parent;
        QStringList items; // "item:<subject>" or "contact:<name>"
    };

    // Builds the tree in two passes, first the folders and then the items, and returns the root.
    // Folders are therefore linked before any all-items child is added to them.
    CVBPropsRef Walk(const std::vector<ScriptFolder> &script)
    {
        const CVBPropsRef tree =
            engine->CreateVBPropsForRoot("", "OLNameSpace", true, 1, "", Registry());
        // The root is entered under a null QString, which compares equal to the empty parent text
        // of a top-level row, so both find the same entry.
        std::map<QString, CVBPropsRef> folders{{QString(), tree}};
        for (const ScriptFolder &f : script) {
            const CVBPropsRef folder = Folder(f.path);
            folders[f.path] = folder;
            // at throws for an unknown parent, so a row placed before its parent's row stops the
            // test instead of creating an empty entry.
            folders.at(f.parent)->AddChild(folder, QString::fromLatin1(f.path));
        }
        for (const ScriptFolder &f : script) {
            const VBCollectionRef items = std::make_shared<VBCollection>();
            for (const QString &item : f.items)
                items->Add(VBVariant(ScriptedNode(item)));
            // Looks for a row that names this folder as its parent. Only direct sub-folders count,
            // but any deeper folder needs such a row in between anyway.
            const bool hasSubFolders = std::any_of(script.begin(), script.end(), [&](auto &g) {
                return QString::fromLatin1(g.parent) == f.path;
            });
            const CVBPropsRef folder = folders.at(f.path);
            if (hasSubFolders) {
                engine->AddVBPropsChildForAllItems(folder, items, "All", Registry());
            } else {
                for (const VBVariant &item : *items)
                    folder->AddChild(item.ToObjectAs<CVBProps>());
            }
            byPath[f.path] = folder;
        }
        return tree;
    }

    // Folders by script path, filled by Walk. The tree's root is not in it.
    std::map<QString, CVBPropsRef> byPath;
};

TEST_F(FolderLayoutTest, ItemsHangUnderTheAllItemsChildOnlyWhenAFolderHasSubFolders)
{
    // Mail and Mail/Projects have sub-folders and get an all-items child; the other three do not.
    // Items and contacts are mixed in Mail so that searches for one type can be told from searches
    // for the other.
    const CVBPropsRef tree = Walk({{"Mail", "", {"item:m1", "contact:Ann"}},
                                   {"Mail/Projects", "Mail", {"item:p1", "item:p2"}},
                                   {"Mail/Projects/Old", "Mail/Projects", {"contact:Bob"}},
                                   {"Calendar", "", {"item:c1"}},
                                   {"Empty", "", {}}});

    // The layout: all-items children only where sub-folders are.
    for (const auto &[path, folder] : byPath) {
        const bool hasAllItems = folder->CollRelatedVBProps()->HasKey("OLBillAccountFolder");
        EXPECT_EQ(hasAllItems, path == "Mail" || path == "Mail/Projects") << path.toStdString();
    }
    const CVBPropsRef mailAll = byPath["Mail"]->CollRelatedVBPropsItem("OLBillAccountFolder");
    EXPECT_EQ(mailAll->ImageKey, "OLBillAccountFolder");
    EXPECT_EQ(mailAll->Children().size(), 2u);
    EXPECT_EQ(byPath["Calendar"]->Children().size(), 1u);

    // Every folder's items are found alike, folders below a node before folders further down.
    VBCollectionRef items = Of({"kept"});
    ASSERT_TRUE(engine->FindAllChildMAPIFolderItems(tree, items, false, true, false, "OLBillItem"));
    // Mail and Calendar lie directly below the root and come first, so c1 stands before p1 and p2
    // from the deeper Projects. Ann comes along because Mail's holder also has the item m1, while
    // Old holds only a contact and is left out.
    EXPECT_EQ(Captions(items), (QStringList{"m1", "Ann", "c1", "p1", "p2"}));
    // Collections count from 1, and found items are added behind what is already there.
    EXPECT_EQ(items->At(1).ToString(), "kept");

    // A holder counts for a type when it has one child of the type; then all its children come.
    VBCollectionRef contacts = std::make_shared<VBCollection>();
    ASSERT_TRUE(engine->FindAllChildMAPIFolderItems(tree, contacts, true, true, false, "OLCont"));
    // Calendar and Projects hold no contact and drop out, which leaves Mail's two children and Bob
    // from Old.
    EXPECT_EQ(Captions(contacts), (QStringList{"m1", "Ann", "Bob"}));

    // Not recursive, the node included: the node's own items come after its sub-folders' ones.
    VBCollectionRef level = std::make_shared<VBCollection>();
    ASSERT_TRUE(engine->FindAllChildMAPIFolderItems(byPath["Mail"], level, true, false, false,
                                                    "OLBillItem"));
    EXPECT_EQ(Captions(level), (QStringList{"p1", "p2", "m1", "Ann"}));

    // The result is the node that directly holds the items: the all-items child for Mail, the
    // folder itself for Calendar, and null where no child is of the wanted type, as in Old and
    // Empty.
    EXPECT_EQ(engine->FindVBPropsForAllItemsFolder(byPath["Mail"], "OLBillItem"), mailAll);
    EXPECT_EQ(engine->FindVBPropsForAllItemsFolder(byPath["Calendar"], "OLBillItem"),
              byPath["Calendar"]);
    EXPECT_FALSE(engine->FindVBPropsForAllItemsFolder(byPath["Mail/Projects/Old"], "OLBillItem"));
    EXPECT_FALSE(engine->FindVBPropsForAllItemsFolder(byPath["Empty"], "OLBillItem"));
    EXPECT_TRUE(heard.errors.isEmpty());
}

TEST_F(FolderLayoutTest, AllItemsChildWithOnlyContactsHoldsNoBillItems)
{
    Walk({{"Contacts", "", {"contact:Ann"}}, {"Contacts/Sub", "Contacts", {"item:s1"}}});
    // The item s1 lies in the sub-folder and does not count for its parent: only the folder's own
    // holder is looked at, and that has just Ann.
    EXPECT_FALSE(engine->FindVBPropsForAllItemsFolder(byPath["Contacts"], "OLBillItem"));
    EXPECT_TRUE(engine->FindVBPropsForAllItemsFolder(byPath["Contacts/Sub"], "OLBillItem"));
}

TEST_F(FolderLayoutTest, BillingFieldsOfEveryBillItemOnce)
{
    const CVBPropsRef tree = Walk(
        {{"Calendar", "", {"item:a", "contact:Ann"}}, {"Calendar/Sub", "Calendar", {"item:b"}}});
    // Calendar has a sub-folder, so its items are children of the all-items node. The first child
    // is the script's first item, a.
    const CVBPropsRef holder = byPath["Calendar"]->CollRelatedVBPropsItem("OLBillAccountFolder");
    const CVBPropsRef a = holder->Children()[0];
    a->SetVBPropValue("OLBillInfo", "cost 35");
    const CVBPropsRef b = byPath["Calendar/Sub"]->Children()[0];
    b->SetVBPropValue("OLBillInfo", "-20");
    holder->AddChild(a); // held twice: its cost must survive

    ASSERT_TRUE(
        engine->Amounts().LoadBillItemFieldsForAllBillItems(tree, load->VBStringTemp(), *load));
    // The text "cost 35" becomes a fixed amount and the subtotal; "-20" becomes a payment. The
    // subtotal stays 35 and not 70, although a is reached twice.
    EXPECT_EQ(a->VBPropValue("BillFixed").ToCurrency(), VBCurrency::FromLong(35));
    EXPECT_EQ(a->VBPropValue("BillSubTotal").ToCurrency(), VBCurrency::FromLong(35));
    EXPECT_EQ(b->VBPropValue("BillPayment").ToCurrency(), VBCurrency::FromLong(-20));

    // With a sub-folder summary the root's summary children are the items computed.
    const CVBPropsRef summary = engine->CreateVBPropsForSubFolderSummary("Summary", Registry());
    const CVBPropsRef c = BillItem("150");
    summary->AddChild(c);
    tree->AddChild(summary, "OLSubFolderSummary");
    // Changed only to show that b is no longer computed: its payment stays at -20 from the first
    // pass, while c under the summary gets its 150.
    b->SetVBPropValue("OLBillInfo", "99");
    ASSERT_TRUE(
        engine->Amounts().LoadBillItemFieldsForAllBillItems(tree, load->VBStringTemp(), *load));
    EXPECT_EQ(c->VBPropValue("BillHourly").ToCurrency(), VBCurrency::FromLong(150));
    EXPECT_EQ(b->VBPropValue("BillPayment").ToCurrency(), VBCurrency::FromLong(-20));
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(",").toStdString();
}

} // namespace
