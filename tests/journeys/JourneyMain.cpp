#include <QApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

// The journeys run on a real X server with a window manager (run-journeys.sh): never on the
// offscreen platform, whose windows have no frames, focus or stacking of a window manager.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb") ||
        qEnvironmentVariableIsEmpty("DISPLAY")) {
        fprintf(stderr, "journeys run on an X display through run-journeys.sh, not on \"%s\"\n",
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")));
        return 1;
    }
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 1;
    return RUN_ALL_TESTS();
}
