#include "BVBQtServices.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    InstallQtServices();
    return 0;
}
