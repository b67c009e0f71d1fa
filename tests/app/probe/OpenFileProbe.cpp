#include "BVBQtServices.h"
#include "VBShell.h"

#include <QApplication>

// Opens the file named on its command line as the program opens its help and saved reports, in
// the environment it is started with: exit status 0 when the file was handed to a program, 1
// when not. The desktop's programs are read once a run, so a test lays out a desktop and starts
// this once for each.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    InstallQtServices();
    return VBShell::OpenFile(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
