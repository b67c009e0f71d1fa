/*
 * Checks pictures by comparing rendered pixels, first on the nodes of the explorer's two trees,
 * then on the main window and the About box. The demo range is loaded and a node chosen first, so
 * that both trees have nodes to examine.
 */
#include "Journey.h"

#include "VBPictures.h"
#include "VBTreeViewControl.h"

#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QTreeWidgetItemIterator>

namespace {

// The fixed size and a device pixel ratio of 1.0 make two icons comparable pixel by pixel,
// whatever the display's scale.
QImage Picture(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16), 1.0).toImage();
}

// Every node of the explorer shows a picture, the theme's where Debian's theme has a fitting
// one, on an X server without a desktop that names a theme; the About box shows the program's
// own icon.
TEST_F(Journey, J20_PicturesOnTheNodesAndTheProgramsOwnIcon)
{
    FVBMDIOLBill &w = Start();
    LoadDemoRange();
    ASSERT_TRUE(
        ClickNode(Explorer().TreeViewMain(), {"Dana Whitfield", "Personal Folders", "Summary"}));
    Shot(QStringLiteral("loaded"));
    for (QTreeWidget *tree : {static_cast<QTreeWidget *>(Explorer().TreeViewMain()),
                              static_cast<QTreeWidget *>(Explorer().TreeViewCurrentView())}) {
        int nodes = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it, ++nodes)
            EXPECT_FALSE((*it)->icon(0).isNull()) << (*it)->text(0).toStdString();
        // Without this count an empty tree would pass, as the loop would check nothing.
        EXPECT_GT(nodes, 1);
    }
    // The theme comparison runs only where this theme's folder exists; elsewhere the node check
    // above still applies.
    if (QDir(QStringLiteral("/usr/share/icons/Adwaita")).exists()) {
        ASSERT_TRUE(QIcon::hasThemeIcon(QStringLiteral("folder")));
        const QList<QTreeWidgetItem *> folders = Explorer().TreeViewMain()->findItems(
            QStringLiteral("Calendar"), Qt::MatchRecursive | Qt::MatchExactly);
        ASSERT_FALSE(folders.isEmpty());
        EXPECT_EQ(VBTreeViewControl::NodeImage(folders.front()), QStringLiteral("OLMAPIFolder"));
        EXPECT_EQ(Picture(folders.front()->icon(0)),
                  Picture(QIcon::fromTheme(QStringLiteral("folder"))));
    }

    const QImage own = VBPictures::ProgramIcon().pixmap(64, 64).toImage();
    EXPECT_EQ(w.windowIcon().pixmap(64, 64).toImage(), own);
    WhenModal([&](QWidget *about) {
        Shot(QStringLiteral("about"));
        auto *icon = about->findChild<QLabel *>(QStringLiteral("ImageIcon"));
        ASSERT_TRUE(icon);
        // The label's picture is scaled to 64 by 64 because images of different sizes never
        // compare equal.
        EXPECT_EQ(icon->pixmap().toImage().scaled(64, 64), own);
        about->close();
    });
    ChooseMenu(w.menuBar(), QStringLiteral("&Help"), QStringLiteral("&About Quorvel ..."));
    EXPECT_TRUE(AreModalsMet());
    Exit();
}

} // namespace
