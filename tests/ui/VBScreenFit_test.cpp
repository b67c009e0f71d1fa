#include "VBScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The watch that Install sets up, for as long as the object lives: other tests of this program
// see their windows where they put them.
struct InstalledScreenFit
{
    InstalledScreenFit() { VBScreenFit::Install(); }
    ~InstalledScreenFit()
    {
        delete qApp->findChild<QObject *>(QStringLiteral("VBScreenFitShowWatch"),
                                          Qt::FindDirectChildrenOnly);
    }
    InstalledScreenFit(const InstalledScreenFit &) = delete;
    InstalledScreenFit &operator=(const InstalledScreenFit &) = delete;
};

// Once installed, a dialog larger than the screen and placed above its top, as centring places
// a window larger than the screen, opens within the screen's available area: moved in, then
// shrunk, its least size and the least size of its layout giving way. What pops up is left where
// it was put.
TEST(ScreenFitTest, EveryWindowShownLiesWithinTheScreen)
{
    const InstalledScreenFit fit;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *tall = new QWidget(&dialog);
    tall->setMinimumSize(area.width() / 2, area.height() + 150);
    layout->addWidget(tall);
    dialog.setMinimumWidth(area.width() + 100);
    dialog.setGeometry(area.x() + 50, area.y() - 120, area.width() + 300, area.height() + 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect frame = dialog.frameGeometry();
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_EQ(frame.top(), area.top());
    EXPECT_EQ(frame.size(), area.size());

    QWidget popup(nullptr, Qt::Popup);
    const QRect beyond(area.right() - 20, area.top() + 10, 120, 60);
    popup.setGeometry(beyond);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    EXPECT_EQ(popup.geometry(), beyond);
}

// A window shown again after the user left it beyond the screen comes back within it.
TEST(ScreenFitTest, AWindowShownAgainComesBackWithinTheScreen)
{
    const InstalledScreenFit fit;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.hide();
    dialog.move(area.right() - 100, area.bottom() - 50);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(dialog.frameGeometry()); }, 2000));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
}

// A shown window that the program grows or moves beyond the screen, as a dialog unfolds more of
// itself, comes back within the screen once its layout has settled, no further than it must.
TEST(ScreenFitTest, AWindowThatGrowsStaysWithinTheScreen)
{
    const InstalledScreenFit fit;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const auto unfold = [](QDialog &, QWidget &more) {
        more.show();
    };
    const auto resize = [&](QDialog &d, QWidget &) {
        d.resize(d.width(), area.height() * 2);
    };
    const auto move = [&](QDialog &d, QWidget &) {
        d.move(area.right() - 50, area.top() + 100);
    };
    const struct
    {
        const char *name;
        std::function<void(QDialog &, QWidget &more)> change;
        bool isLeftKept;
    } cases[] = {{"unfolds", unfold, true}, {"resized", resize, true}, {"moved", move, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("Always shown")));
        auto *more = new QWidget(&dialog);
        more->setMinimumHeight(area.height() / 2);
        more->hide();
        layout->addWidget(more);
        dialog.move(area.x() + 20, area.bottom() - area.height() / 3);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(area.contains(dialog.frameGeometry()));
        c.change(dialog, *more);
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(dialog.frameGeometry()); }, 2000))
            << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x" << dialog.height();
        if (c.isLeftKept)
            EXPECT_EQ(dialog.x(), area.x() + 20) << "moved sideways";
    }
}

} // namespace
