#include "CVBFileINI.h"
#include "VBWidgetPlacement.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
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

} // namespace
