#include "QuorvelProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const std::unique_ptr<FVBMDIOLBill> window = StartQuorvel();
    if (!window)
        return 1;
    return application.exec();
}
