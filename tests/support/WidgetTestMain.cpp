#include <QApplication>
#include <gtest/gtest.h>

// The main of the test programs that work on real widgets, which need an application object.
int main(int argc, char **argv)
{
    // Test discovery runs the program outside CTest's environment: headless there too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
