// The help file behind the Help commands.

#include "AppTestSupport.h"
#include "VBApp.h"
#include "VBShell.h"

#include <QMenuBar>

namespace {

// Help opens the help file the build put beside the program; where no browser takes it, a box
// says so.
TEST_F(MainWindowTest, HelpOpensTheHelpFileBesideTheProgram)
{
    const QString help = VBApp::Path() + QStringLiteral("/qv_help.html");
    ASSERT_TRUE(QFile::exists(help)) << help.toStdString();
    const auto w = Start();
    ASSERT_TRUE(w);
    RecordingShell shell;
    QAction *button = w->findChild<QAction *>("Help");
    QAction *menu = w->menuBar()->actions()[3]->menu()->actions().front();
    for (QAction *command : {button, menu}) {
        SCOPED_TRACE(command->text().toStdString());
        shell.opened.clear();
        boxes.shown.clear();
        shell.answer = true;
        command->trigger();
        EXPECT_EQ(shell.opened, QStringList{help});
        EXPECT_TRUE(boxes.shown.empty());

        shell.answer = false;
        command->trigger();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].Prompt,
                  "No browser could be found to show the help file " + help + ".");
        EXPECT_FALSE(w->IsBusy());
    }
}

} // namespace
