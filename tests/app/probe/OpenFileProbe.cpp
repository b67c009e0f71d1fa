#include "BVBQtServices.h"
#include "VBShell.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

// Opens the file named on its command line as the program opens its help and saved reports, in
// the environment it is started with: exit status 0 when the file was handed to a program or
// shown, 1 when not. A window of the program's own that shows it is named on the output
// ("shown in VBHtmlWindow: <its title>"). The desktop's programs are read once a run, so a test
// lays out a desktop and starts this once for each.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    InstallQtServices();
    const bool isOpened = VBShell::OpenFile(QString::fromLocal8Bit(argv[1]));
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            std::printf("shown in %s: %s\n", qPrintable(window->objectName()),
                        qPrintable(window->windowTitle()));
    return isOpened ? 0 : 1;
}
