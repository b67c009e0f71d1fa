/*
 * Asks for the refusal first; the window, declared after the application, is destroyed before it.
 */
#include "QuorvelProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (RefusesRootsEnvironment())
        return 1;
    QApplication application(argc, argv);
    const std::unique_ptr<FVBMDIOLBill> window = StartQuorvel();
    if (!window)
        return 1;
    return application.exec();
}
