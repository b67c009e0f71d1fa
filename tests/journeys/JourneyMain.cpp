#include <QApplication>
#include <QFont>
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
    // The application font at another size, as a desktop set to a larger font gives it.
    if (const int points = qEnvironmentVariableIntValue("QUORVEL_JOURNEY_FONT_PT"); points > 0) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    return RUN_ALL_TESTS();
}
