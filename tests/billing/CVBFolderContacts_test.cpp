#include "CVBFolderContacts.h"
#include "LoadFixture.h"

#include <map>

namespace {

// Two stores and a third top folder, as a calendar program's reader lays them out: a folder
// with sub-folders keeps its items under its all-items child, one without keeps them itself.
//   root
//     S1            all: Ann, s1            (sub-folders S1/Contacts, S1/Work)
//       S1/Contacts Bob, Cy
//       S1/Work     all: w1, Dee, w2, Eve   (sub-folder S1/Work/Old)
//         S1/Work/Old  Fay
//       w1 holds a folder of its own, Below: Ivy
//     S2            all: x                  (sub-folder S2/Team)
//       S2/Team     Gus
//     S3            y, Hal
class FolderContactsTest : public LoadTest
{
protected:
    void SetUp() override
    {
        LoadTest::SetUp();
        tree = engine->CreateVBPropsForRoot("", "OLNameSpace", true, 1, "", Registry());
        nodes[""] = tree;
        AddFolder("S1", "");
        AddFolder("S1/Contacts", "S1");
        AddFolder("S1/Work", "S1");
        AddFolder("S1/Work/Old", "S1/Work");
        AddFolder("S2", "");
        AddFolder("S2/Team", "S2");
        AddFolder("S3", "");
        Hold("S1", {"contact:Ann", "item:s1"});
        Hold("S1/Contacts", {"contact:Bob", "contact:Cy"});
        Hold("S1/Work", {"item:w1", "contact:Dee", "item:w2", "contact:Eve"});
        Hold("S1/Work/Old", {"contact:Fay"});
        Hold("S2", {"item:x"});
        Hold("S2/Team", {"contact:Gus"});
        Hold("S3", {"item:y", "contact:Hal"});
        const CVBPropsRef below = engine->CreateVBPropsForMAPIFolder("Below", Registry());
        below->AddChild(Contact("Ivy"));
        nodes.at("w1")->AddChild(below, "Below");
    }

    void AddFolder(const char *path, const char *parent)
    {
        const CVBPropsRef folder = engine->CreateVBPropsForMAPIFolder(path, Registry());
        nodes.at(parent)->AddChild(folder, path);
        nodes[path] = folder;
    }

    // Items go under the all-items child when the folder has sub-folders.
    void Hold(const char *path, const QStringList &items)
    {
        const CVBPropsRef folder = nodes.at(path);
        const bool hasSubFolders = folder->CollRelatedVBProps()->Count() > 0;
        const VBCollectionRef held = std::make_shared<VBCollection>();
        for (const QString &item : items) {
            const CVBPropsRef node = ScriptedNode(item);
            nodes[item.section(':', 1)] = node;
            held->Add(VBVariant(node));
        }
        if (hasSubFolders) {
            nodes[QString(path) + "/all"] =
                engine->AddVBPropsChildForAllItems(folder, held, "All", Registry());
        } else {
            for (const VBVariant &item : *held)
                folder->AddChild(item.ToObjectAs<CVBProps>());
        }
    }

    static QStringList Names(const VBCollection &found)
    {
        QStringList names;
        for (const VBVariant &v : found) {
            names << (v.IsObject() ? v.ToObjectAs<CVBProps>()->VBPropValue("OLFullName").ToString()
                                   : v.ToString());
        }
        return names;
    }

    CVBPropsRef tree;
    std::map<QString, CVBPropsRef> nodes;
};

TEST_F(FolderContactsTest, ContactsOfTheFoldersInTheFolderSearchsOrder)
{
    struct Case
    {
        const char *node;
        bool isNodeIncluded, isRecursive;
        QStringList expected;
    };
    // By hand: the folders among a node's children first, then those below each child in turn
    // (a bill item's own folder too), the node itself last; each folder's contacts in its
    // holder's order.
    const Case cases[] = {
        {"", true, true, {"Ann", "Hal", "Bob", "Cy", "Dee", "Eve", "Fay", "Ivy", "Gus"}},
        {"S1", true, false, {"Bob", "Cy", "Dee", "Eve", "Ann"}},
        {"S1", false, true, {"Bob", "Cy", "Dee", "Eve", "Fay", "Ivy"}},
        {"S1/Work", true, true, {"Fay", "Ivy", "Dee", "Eve"}},
        {"S1/Work/all", true, true, {"Ivy"}},
        {"S1/Contacts", true, false, {"Bob", "Cy"}},
        {"S1/Contacts", false, true, {}},
        {"S2", true, true, {"Gus"}},
        {"w1", false, false, {"Ivy"}},
        {"Ann", true, true, {}},
    };
    CVBFolderContacts search;
    for (int round = 0; round < 2; ++round) { // the second round answers from what it learnt
        for (const Case &c : cases) {
            SCOPED_TRACE(Row(round, c.node, c.isNodeIncluded, c.isRecursive));
            VBCollection found;
            found.Add(VBVariant(QStringLiteral("kept")));
            ASSERT_TRUE(search.Append(*nodes.at(c.node), c.isNodeIncluded, c.isRecursive, found));
            EXPECT_EQ(Names(found), QStringList{"kept"} + c.expected);
        }
    }
    // Of a holder's children only the bill item with a folder below has children.
    ASSERT_TRUE(search.InnerChildren(*nodes.at("S1/Work/all")));
    EXPECT_EQ(*search.InnerChildren(*nodes.at("S1/Work/all")), std::vector<int>{1});
    EXPECT_TRUE(heard.errors.isEmpty());
    EXPECT_TRUE(heard.asserts.isEmpty());
}

TEST_F(FolderContactsTest, ChangedChildrenAreReadAgainAndAChildThatIsNoBagIsLeftToTheSearch)
{
    CVBFolderContacts search;
    VBCollection found;
    ASSERT_TRUE(search.Append(*tree, false, true, found));
    EXPECT_EQ(Names(found),
              (QStringList{"Ann", "Hal", "Bob", "Cy", "Dee", "Eve", "Fay", "Ivy", "Gus"}));

    // A contact added to a holder read before, and a folder added below one.
    nodes.at("S2/all")->CollRelatedVBProps()->Add(VBVariant(Contact("Jo")));
    const CVBPropsRef late = engine->CreateVBPropsForMAPIFolder("Late", Registry());
    late->AddChild(Contact("Kim"));
    nodes.at("S1/Work/Old")->AddChild(late, "Late");
    VBCollection again;
    ASSERT_TRUE(search.Append(*tree, false, true, again));
    EXPECT_EQ(Names(again), (QStringList{"Ann", "Jo", "Hal", "Bob", "Cy", "Dee", "Eve", "Fay",
                                         "Kim", "Ivy", "Gus"}));

    // Something other than a bag where folders are walked: no answer, nothing appended. In a
    // holder it is no contact and is passed over.
    nodes.at("S1/Work")->CollRelatedVBProps()->Add(VBVariant(QStringLiteral("note")));
    nodes.at("S1/Contacts")->CollRelatedVBProps()->Add(VBVariant(QStringLiteral("note")));
    VBCollection none;
    none.Add(VBVariant(QStringLiteral("kept")));
    EXPECT_FALSE(search.Append(*tree, false, true, none));
    EXPECT_EQ(Names(none), QStringList{"kept"});
    EXPECT_FALSE(search.InnerChildren(*nodes.at("S1/Work")));
    VBCollection fromS2;
    ASSERT_TRUE(search.Append(*nodes.at("S2"), true, true, fromS2));
    EXPECT_EQ(Names(fromS2), (QStringList{"Gus", "Jo"}));
    VBCollection level;
    EXPECT_FALSE(search.Append(*nodes.at("S1/Work"), true, false, level));
    ASSERT_TRUE(search.Append(*nodes.at("S1"), true, false, level));
    EXPECT_EQ(Names(level), (QStringList{"Bob", "Cy", "Dee", "Eve", "Ann"}));
}

} // namespace
