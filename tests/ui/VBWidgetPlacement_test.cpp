#include "CVBFileINI.h"
#include "VBWidgetPlacement.h"

#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Whether a window at a place can be seen among the areas, by named rows.
TEST(WidgetPlacementTest, APlacementIsInSightWhenAPartTheUserCanTakeIsOnAnArea)
{
    const QList<QRect> screens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};
    const struct
    {
        const char *name;
        QRect geometry;
        bool isInSight;
    } rows[] = {
        {"inside the first screen", QRect(100, 100, 600, 400), true},
        {"on the second screen", QRect(1500, 100, 600, 400), true},
        {"across both screens", QRect(1000, 100, 600, 400), true},
        {"no size", QRect(100, 100, 0, 0), false},
        {"no width", QRect(100, 100, 0, 400), false},
        {"no height", QRect(100, 100, 600, 0), false},
        {"the invalid rectangle", QRect(), false},
        {"left of every screen", QRect(-700, 100, 600, 400), false},
        {"above every screen", QRect(100, -500, 600, 400), false},
        {"below every screen", QRect(100, 900, 600, 400), false},
        {"a sliver too thin to take", QRect(-590, 100, 600, 400), false},
        {"just enough to take", QRect(-584, -384, 600, 400), true},
        {"a small window wholly in sight", QRect(10, 10, 8, 8), true},
    };
    for (const auto &row : rows)
        EXPECT_EQ(VBIsPlacementInSight(row.geometry, screens), row.isInSight) << row.name;
    EXPECT_FALSE(VBIsPlacementInSight(QRect(100, 100, 600, 400), {})) << "no areas";
}

// A child window of an MDI area, placed by the settings file's section "Child".
struct ChildWindow
{
    ChildWindow()
    {
        area.resize(800, 600);
        frame = area.addSubWindow(new QWidget);
        area.show();
        frame->showMaximized();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
        file.FileName = dir.filePath(QStringLiteral("placement.ini"));
    }
    void Write(const QString &sSection)
    {
        QFile ini(file.FileName);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(sSection.toUtf8());
    }
    QString Read(const QString &sKey) const
    {
        return QSettings(file.FileName, QSettings::IniFormat)
            .value(QStringLiteral("Child/") + sKey)
            .toString();
    }
    VBWidgetPlacement Placement() { return VBWidgetPlacement(frame, QStringLiteral("Child")); }

    QTemporaryDir dir;
    CVBFileINI file;
    QMdiArea area;
    QMdiSubWindow *frame = nullptr;
};

// A stored placement that would hide the window gives way to the window's own (maximised); one
// the user can see is taken. Whatever was stored, the window ends in sight.
TEST(WidgetPlacementTest, AStoredPlacementOutOfSightGivesWayToTheDefault)
{
    enum class Outcome { Default, Taken, InSight };
    const struct
    {
        const char *name;
        const char *section;
        Outcome outcome;
    } rows[] = {
        {"normal of no size", "[Child]\nWindowState=0\nTop=0\nLeft=0\nHeight=0\nWidth=0\n",
         Outcome::InSight},
        {"normal, far off the area",
         "[Child]\nWindowState=0\nTop=-90000\nLeft=-90000\nHeight=3000\nWidth=4000\n",
         Outcome::Default},
        {"normal, below the area",
         "[Child]\nWindowState=0\nTop=90000\nLeft=300\nHeight=3000\nWidth=4000\n",
         Outcome::Default},
        {"normal, in the area",
         "[Child]\nWindowState=0\nTop=300\nLeft=300\nHeight=3000\nWidth=4000\n", Outcome::Taken},
        {"maximised", "[Child]\nWindowState=2\n", Outcome::Default},
    };
    for (const auto &row : rows) {
        ChildWindow w;
        w.Write(QString::fromLatin1(row.section));
        ASSERT_TRUE(w.Placement().LoadFrom(w.file)) << row.name;
        EXPECT_TRUE(w.Placement().IsInSight()) << row.name;
        EXPECT_FALSE(w.frame->geometry().isEmpty()) << row.name;
        if (row.outcome == Outcome::Default)
            EXPECT_TRUE(w.frame->isMaximized()) << row.name;
        if (row.outcome == Outcome::Taken) {
            EXPECT_FALSE(w.frame->isMaximized()) << row.name;
            EXPECT_EQ(w.frame->pos(), QPoint(20, 20)) << row.name;
        }
    }
}

// A window out of sight is never written: the section keeps what it held; one in sight is.
TEST(WidgetPlacementTest, APlacementOutOfSightIsNeverWritten)
{
    ChildWindow w;
    w.Write(QStringLiteral("[Child]\nWindowState=2\n"));
    w.frame->showNormal();
    w.frame->setGeometry(0, 0, 0, 0);
    ASSERT_TRUE(w.Placement().SaveTo(w.file));
    EXPECT_EQ(w.Read(QStringLiteral("WindowState")), QStringLiteral("2"));
    EXPECT_EQ(w.Read(QStringLiteral("Width")), QString());

    w.frame->setGeometry(-5000, -5000, 300, 200);
    ASSERT_TRUE(w.Placement().SaveTo(w.file));
    EXPECT_EQ(w.Read(QStringLiteral("WindowState")), QStringLiteral("2"));

    w.frame->setGeometry(20, 30, 300, 200);
    ASSERT_TRUE(w.Placement().SaveTo(w.file));
    EXPECT_EQ(w.Read(QStringLiteral("WindowState")), QStringLiteral("0"));
    EXPECT_NE(w.Read(QStringLiteral("Width")).toDouble(), 0);
}

// Where a frame goes to fit an area, worked out by hand: moved in first, shrunk only where it is
// larger than the area.
TEST(WidgetPlacementTest, AFrameIsMovedIntoTheAreaThenShrunk)
{
    const QRect area(0, 0, 1280, 800);
    const struct
    {
        const char *name;
        QRect frame;
        QRect fitted;
    } rows[] = {
        {"inside", QRect(100, 100, 600, 400), QRect(100, 100, 600, 400)},
        {"past the right and bottom", QRect(1000, 600, 600, 400), QRect(680, 400, 600, 400)},
        {"above and left", QRect(-50, -30, 600, 400), QRect(0, 0, 600, 400)},
        {"too wide", QRect(100, 100, 1500, 400), QRect(0, 100, 1280, 400)},
        {"too high, below", QRect(100, 500, 600, 900), QRect(100, 0, 600, 800)},
        {"larger both ways", QRect(-10, -10, 1600, 1200), QRect(0, 0, 1280, 800)},
    };
    for (const auto &row : rows)
        EXPECT_EQ(VBFitIntoArea(row.frame, area), row.fitted) << row.name;
    EXPECT_EQ(VBFitIntoArea(QRect(900, 700, 600, 400), QRect(1280, 0, 1024, 768)),
              QRect(1280, 368, 600, 400))
        << "a second screen";
}

// A window of its own, placed by the settings file's section "Main".
struct OwnWindow
{
    OwnWindow() { file.FileName = dir.filePath(QStringLiteral("placement.ini")); }
    void Write(const QString &sSection)
    {
        QFile ini(file.FileName);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(sSection.toUtf8());
    }
    VBWidgetPlacement Placement() { return VBWidgetPlacement(&window, QStringLiteral("Main")); }

    QTemporaryDir dir;
    CVBFileINI file;
    QWidget window;
};

// A stored placement taken on a larger screen, or at a smaller scale, comes back on the screen
// the window is on, moved first and then shrunk to its available area; the least size the window
// had gives way to that area.
TEST(WidgetPlacementTest, ARestoredWindowFitsTheAvailableScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const auto twips = [](int pixels) {
        return QString::number(pixels * 15);
    };
    const struct
    {
        const char *name;
        QRect stored;
        QRect restored;
    } rows[] = {
        {"in the screen", QRect(20, 30, 300, 200), QRect(20, 30, 300, 200)},
        {"past the bottom right", QRect(area.width() - 100, area.height() - 50, 300, 200),
         QRect(area.width() - 300, area.height() - 200, 300, 200)},
        {"larger than the screen", QRect(40, 40, area.width() + 300, area.height() + 200),
         QRect(0, 0, area.width(), area.height())},
    };
    for (const auto &row : rows) {
        OwnWindow w;
        w.window.setMinimumSize(100, 100);
        w.window.resize(100, 100);
        w.Write(QStringLiteral("[Main]\nWindowState=0\nTop=%1\nLeft=%2\nHeight=%3\nWidth=%4\n")
                    .arg(twips(row.stored.y()), twips(row.stored.x()), twips(row.stored.height()),
                         twips(row.stored.width())));
        ASSERT_TRUE(w.Placement().LoadFrom(w.file)) << row.name;
        EXPECT_EQ(w.window.geometry(), row.restored.translated(area.topLeft())) << row.name;
    }
    OwnWindow big;
    big.window.setMinimumSize(area.width() + 50, 100);
    big.Write(QStringLiteral("[Main]\nWindowState=0\nTop=0\nLeft=0\n"));
    ASSERT_TRUE(big.Placement().LoadFrom(big.file));
    EXPECT_EQ(big.window.width(), area.width()) << "a least size wider than the screen";
}

// Maximised at exit, the window comes back maximised, keeping for a restore the place and size
// it had before it was maximised.
TEST(WidgetPlacementTest, AMaximisedWindowKeepsItsNormalPlacement)
{
    OwnWindow first;
    first.window.setGeometry(60, 50, 320, 240);
    first.window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first.window));
    ASSERT_TRUE(first.window.isMaximized());
    ASSERT_TRUE(first.Placement().SaveTo(first.file));

    OwnWindow again;
    again.file.FileName = first.file.FileName;
    again.window.resize(100, 100);
    ASSERT_TRUE(again.Placement().LoadFrom(again.file));
    again.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again.window));
    EXPECT_TRUE(again.window.isMaximized());
    EXPECT_EQ(again.window.normalGeometry(), QRect(60, 50, 320, 240));
}

} // namespace
