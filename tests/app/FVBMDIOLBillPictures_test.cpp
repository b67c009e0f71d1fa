// The pictures of the explorer and the program.

#include "AppTestSupport.h"
#include "ScratchIconTheme.h"
#include "ScriptedDataSrc.h"
#include "VBFlexGridControl.h"
#include "VBImageList.h"
#include "VBPictures.h"
#include "VBTreeViewControl.h"

#include <QLabel>
#include <QMenuBar>

namespace {

// The keys of the two image lists: the image keys of the billing tree's nodes.
const QStringList kMainKeys = {"OLImageKeySummary",  "OLBillItem",          "OLCompForCont",
                               "OLSubFolderSummary", "OLBillAccountFolder", "OLContacts",
                               "OLAllRelCont",       "OLRelatedContacts",   "OLCategories",
                               "OLOfficeForCont",    "OLNameSpace",         "OLCompany",
                               "OLDeptForCont",      "OLMAPIFolder",        "OLImageKeyDefault"};
// These keys have no "Selected" twin, so the main list is expected to hold 15 + (15 - 2) = 28
// pictures.
const QStringList kUnselectedKeys = {"OLBillItem", "OLImageKeySummary"};
const QStringList kSmallKeys = {"OLImageKeySummary", "OLSubFolderSummary", "OLMAPIFolder"};

QStringList MainKeysWithSelected()
{
    // The loop walks the constant list and appends to this copy, so no key gets the suffix twice.
    QStringList keys = kMainKeys;
    for (const QString &key : kMainKeys)
        if (!kUnselectedKeys.contains(key))
            keys << key + "Selected";
    return keys;
}

// Exact counts together with a check of each key show that the lists hold the expected keys and no
// others.
TEST(VBPicturesTest, EveryKeyHasAPictureWithOrWithoutATheme)
{
    struct Case
    {
        const char *name;
        std::map<QString, QColor> theme;
    };
    const Case cases[] = {
        {"no theme", {}},
        {"a theme with some pictures", {{"folder", Qt::red}, {"x-office-calendar", Qt::blue}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The theme has to be a named local: it then stays in force while the lists are filled and
        // their pictures drawn.
        const ScratchIconTheme theme(c.theme);
        VBImageList main, small;
        VBPictures::FillImageListMain(main);
        VBPictures::FillImageListMainSmall(small);
        const QStringList mainKeys = MainKeysWithSelected();
        EXPECT_EQ(main.Count(), mainKeys.size());
        EXPECT_EQ(small.Count(), kSmallKeys.size());
        const std::pair<VBImageList *, QStringList> lists[] = {{&main, mainKeys},
                                                               {&small, kSmallKeys}};
        for (const auto &[list, keys] : lists)
            for (const QString &key : keys) {
                // A missing key ends the whole test here, so no picture is asked for under a key
                // the list lacks.
                ASSERT_TRUE(list->HasKey(key)) << key.toStdString();
                // An icon can exist and still have nothing to draw, so each is rendered at a small
                // size.
                EXPECT_FALSE(list->Image(key).pixmap(16, 16).isNull()) << key.toStdString();
            }
        EXPECT_FALSE(main.HasKey("OLBillItemSelected"));
        EXPECT_FALSE(VBPictures::ProgramIcon().pixmap(64, 64).isNull());
    }
}

// A picture the theme has is the theme's; the others, and all without a theme, are the
// program's own.
TEST(VBPicturesTest, ThePictureIsTheThemesWhereItHasOne)
{
    // Every call fills a new list, so the colour comes from the theme in force at that moment.
    const auto pictureOf = [](const QString &key) {
        VBImageList main;
        VBPictures::FillImageListMain(main);
        return ScratchIconTheme::Colour(main.Image(key));
    };
    {
        // The inner block ends this theme before the empty one below is made.
        const ScratchIconTheme theme({{"folder", Qt::red}, {"folder-open", Qt::green}});
        EXPECT_EQ(pictureOf("OLMAPIFolder"), QColor(Qt::red));
        EXPECT_EQ(pictureOf("OLMAPIFolderSelected"), QColor(Qt::green));
        EXPECT_NE(pictureOf("OLBillItem"), QColor(Qt::red));
        // Being other than red would also hold for a fully transparent picture; the alpha shows
        // that something was drawn.
        EXPECT_GT(pictureOf("OLBillItem").alpha(), 0);
    }
    const ScratchIconTheme none;
    EXPECT_NE(pictureOf("OLMAPIFolder"), QColor(Qt::red));
    EXPECT_GT(pictureOf("OLMAPIFolder").alpha(), 0);
}

// The explorer's trees and grid show the pictures of the nodes' image keys.
TEST_F(MainWindowTest, ExplorerNodesAndRowsShowTheirPictures)
{
    auto src = std::make_shared<ScriptedDataSrc>();
    ScriptedEntry entry;
    entry.subject = QStringLiteral("Review");
    // The entry has to fall within the range set before the load, 1 to 30 September 2026.
    entry.date = VBVariant(VBDate::FromParts(2026, 9, 7, 9));
    entry.categories = QStringLiteral("Work");
    entry.hours = VBVariant(2.0);
    src->folders.push_back(ScriptedFolder{QStringLiteral("Calendar"), {entry}, {}, {}});
    src->folders.push_back(ScriptedFolder{QStringLiteral("Travel"), {entry}, {}, {}});
    // The factory is set before the window starts. Its lambda shares ownership of the source and
    // returns it whatever number it is passed.
    CVBQuorvelData::SetDataSrcFactory([src](qint32) { return src; });
    const auto w = Start();
    ASSERT_TRUE(w);
    SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 9, 30));
    ClickLoadButton(*w);

    VBTreeViewControl *tree = w->Explorer()->TreeViewMain();
    // The root and the two folders make three; the check also keeps first() below from an empty
    // list.
    ASSERT_GE(tree->NodeCount(), 3);
    QStringList images;
    // Nodes are numbered from 1, so the loop includes NodeCount() itself.
    for (int i = 1; i <= tree->NodeCount(); ++i) {
        QTreeWidgetItem *node = tree->Node(i);
        // Joining both keys lets one comparison check that they belong to the same node.
        images << VBTreeViewControl::NodeImage(node) + u'/' +
                      VBTreeViewControl::NodeSelectedImage(node);
        EXPECT_FALSE(node->icon(0).isNull()) << node->text(0).toStdString();
    }
    EXPECT_EQ(images.first(), "OLNameSpace/OLNameSpaceSelected");
    EXPECT_TRUE(images.contains("OLMAPIFolder/OLMAPIFolderSelected"))
        << images.join(' ').toStdString();

    // The root's folders are the grid's rows, each with the folder picture.
    VBFlexGridControl *grid = w->Explorer()->MSFlexGridMain();
    int pictures = 0;
    // Starting at FixedRows() skips the heading rows. CellPicture() reads the current cell, so row
    // and column are set first.
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        grid->SetRow(r);
        grid->SetCol(0);
        pictures += grid->CellPicture().isNull() ? 0 : 1;
    }
    EXPECT_GE(pictures, 2);

    // A folder's entries are grouped in the current view: a group shows its column's picture.
    const QList<QTreeWidgetItem *> folders = tree->findItems("Calendar", Qt::MatchRecursive);
    // MatchRecursive alone still compares the whole text, and also looks below the top level.
    // front() needs the one match.
    ASSERT_EQ(folders.size(), 1);
    w->Explorer()->TreeViewMain_NodeClick(folders.front());
    VBTreeViewControl *view = w->Explorer()->TreeViewCurrentView();
    QStringList viewImages;
    for (int i = 1; i <= view->NodeCount(); ++i)
        viewImages << VBTreeViewControl::NodeImage(view->Node(i));
    EXPECT_TRUE(viewImages.contains("OLCategories")) << viewImages.join(' ').toStdString();
    for (int i = 1; i <= view->NodeCount(); ++i)
        EXPECT_FALSE(view->Node(i)->icon(0).isNull()) << view->Node(i)->text(0).toStdString();
}

// The window and the About box show the program's own icon, not a standard one.
TEST_F(MainWindowTest, AboutShowsTheProgramsOwnIcon)
{
    // With no theme pictures, the icon compared is the program's own on any desktop.
    const ScratchIconTheme none;
    const auto w = Start();
    ASSERT_TRUE(w);
    const QImage own = VBPictures::ProgramIcon().pixmap(64, 64).toImage();
    EXPECT_EQ(w->windowIcon().pixmap(64, 64).toImage(), own);
    QImage shown;
    // The handler is set up before the trigger because the modal box holds trigger() until it
    // closes. The image is copied out before the box goes.
    WhenModal([&shown](QWidget *about) {
        ASSERT_TRUE(about);
        shown = about->findChild<QLabel *>("ImageIcon")->pixmap().toImage();
        about->close();
    });
    // Index 3 is the Help menu, the fourth, and its last item is About.
    w->menuBar()->actions()[3]->menu()->actions().back()->trigger();
    // Scaling brings both images to 64 by 64 for the pixel comparison; if the handler never ran,
    // the null image fails it.
    EXPECT_EQ(shown.scaled(64, 64), own);
}

} // namespace
