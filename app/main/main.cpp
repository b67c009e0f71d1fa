#include "QuorvelProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (RefusesRootsEnvironment())
        return 1;
    std::vector<char *> arguments = PrepareToolkit(argc, argv);
    int count = int(arguments.size()) - 1;
    QApplication application(count, arguments.data());
    const std::unique_ptr<FVBMDIOLBill> window = StartQuorvel();
    if (!window)
        return 1;
    return application.exec();
}
