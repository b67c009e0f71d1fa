#include "Journey.h"

#include "CVBWinAPIRegistryAndIni.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

// The main window's place over many starts, read as the window manager reports it
// (FrameOnScreen), never as the program believes its frame to be.
class PlacementJourney : public Journey
{
protected:
    static QString Run(const QString &sTool, const QStringList &args)
    {
        QProcess tool;
        tool.start(sTool, args);
        if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
            return QString();
        return QString::fromLocal8Bit(tool.readAllStandardOutput());
    }
    static int Number(const QString &sText, const QString &sLabel)
    {
        const QRegularExpression pattern(QRegularExpression::escape(sLabel) +
                                         QStringLiteral(":\\s*(-?\\d+)"));
        const auto match = pattern.match(sText);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    // The frame once the manager has placed it and it stays put.
    QRect SettledFrame(QWidget &w)
    {
        QRect frame, before;
        WaitUntil(
            [&] {
                before = frame;
                frame = FrameOnScreen(w);
                Settle(100);
                return !frame.isEmpty() && frame == before;
            },
            10000);
        return frame;
    }
    static QString Text(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    // The screen as the X server has it, in its own pixels.
    static QRect Screen()
    {
        const QString root = Run(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
        return QRect(0, 0, Number(root, QStringLiteral("Width")),
                     Number(root, QStringLiteral("Height")));
    }
    // Replaces the main window's section of the settings file, as a run before left it.
    void StorePlacement(const QStringList &entries)
    {
        ASSERT_TRUE(CVBWinAPIRegistryAndIni().IniWritePrivateProfileSection(
            QStringLiteral("FVBMDIOLBill"), entries.join(QChar(0)) + QChar(0), SettingsFile()));
    }
    // A double click on the window's title bar, as the user maximises and restores.
    void DoubleClickTitle(QWidget &w, const QRect &frame)
    {
        const QString x = QString::number(frame.center().x());
        const QString y = QString::number(frame.y() + 6);
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("--repeat"),
             QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
             QStringLiteral("1")});
        Q_UNUSED(w);
    }
};

// Five starts without a move keep the frame where it was, to the pixel; maximised by the
// manager's title bar, the window comes back maximised, on the same frame, five starts over.
TEST_F(PlacementJourney, J22_TheMainWindowStaysWhereItWasOverManyStarts)
{
    QRect first;
    for (int start = 1; start <= 5; ++start) {
        FVBMDIOLBill &w = Start();
        const QRect frame = SettledFrame(w);
        Shot(QStringLiteral("start-%1").arg(start));
        ASSERT_FALSE(frame.isEmpty()) << "no frame on start " << start;
        if (start == 1)
            first = frame;
        EXPECT_EQ(Text(frame).toStdString(), Text(first).toStdString()) << "start " << start;
        EXPECT_FALSE(w.isMaximized());
        Exit();
    }

    // A double click on the title bar maximises, as the user does it.
    FVBMDIOLBill &w = Start();
    const QRect frame = SettledFrame(w);
    const QString x = QString::number(frame.center().x());
    const QString y = QString::number(frame.y() + (w.geometry().y() - frame.y()) / 2);
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("--repeat"),
         QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
         QStringLiteral("1")});
    ASSERT_TRUE(WaitUntil([&] { return w.isMaximized(); })) << "not maximised";
    const QRect maximised = SettledFrame(w);
    Shot(QStringLiteral("maximised"));
    Exit();
    for (int start = 1; start <= 5; ++start) {
        FVBMDIOLBill &again = Start();
        const QRect frameAgain = SettledFrame(again);
        Shot(QStringLiteral("maximised-start-%1").arg(start));
        EXPECT_TRUE(again.isMaximized()) << "start " << start;
        EXPECT_EQ(Text(frameAgain).toStdString(), Text(maximised).toStdString())
            << "start " << start;
        Exit();
    }
}

// A window left larger than the screen, or on a larger screen, or at a smaller scale, comes back
// wholly on the screen, its title bar and its status bar within reach: moved first, then shrunk.
TEST_F(PlacementJourney, J30_ARestoredWindowFitsTheScreen)
{
    Start();
    Exit();
    const struct
    {
        const char *name;
        QStringList entries;
    } rows[] = {
        // Pixels at the scale of one: 100 from the top, 760 high, 1200 wide.
        {"taller than the room below it",
         {"WindowState=0", "Top=1500", "Left=600", "Height=11400", "Width=18000"}},
        {"larger than the screen",
         {"WindowState=0", "Top=-600", "Left=-900", "Height=15000", "Width=24000"}},
    };
    const QRect screen = Screen();
    ASSERT_FALSE(screen.isEmpty());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        StorePlacement(row.entries);
        FVBMDIOLBill &w = Start();
        const QRect frame = SettledFrame(w);
        Shot(QString::fromLatin1(row.name).replace(u' ', u'-'));
        EXPECT_TRUE(screen.contains(frame))
            << Text(frame).toStdString() << " leaves " << Text(screen).toStdString();
        Exit();
    }
}

// Maximised at exit, the window comes back maximised, and restored it takes the place and size
// the user last gave it; a size below the window's least size is never left, so the size the
// user leaves is the size that comes back.
TEST_F(PlacementJourney, J31_TheUsersNormalPlaceAndSizeComeBack)
{
    Start();
    Exit();
    StorePlacement({"WindowState=0", "Top=900", "Left=1500", "Height=7500", "Width=10500"});
    FVBMDIOLBill &w = Start();
    const QRect normal = SettledFrame(w);
    DoubleClickTitle(w, normal);
    ASSERT_TRUE(WaitUntil([&] { return w.isMaximized(); }, 5000)) << "not maximised";
    SettledFrame(w);
    Shot(QStringLiteral("maximised"));
    Exit();

    FVBMDIOLBill &again = Start();
    const QRect maximised = SettledFrame(again);
    EXPECT_TRUE(again.isMaximized());
    DoubleClickTitle(again, maximised);
    ASSERT_TRUE(WaitUntil([&] { return !again.isMaximized(); }, 5000)) << "not restored";
    const QRect restored = SettledFrame(again);
    Shot(QStringLiteral("restored"));
    // At a fractional scale the frame's edges round to the nearest device pixel.
    const qreal scale = again.devicePixelRatioF();
    const int slack = scale == std::floor(scale) ? 0 : 1;
    const QMargins apart(restored.left() - normal.left(), restored.top() - normal.top(),
                         restored.right() - normal.right(), restored.bottom() - normal.bottom());
    EXPECT_TRUE(std::max({std::abs(apart.left()), std::abs(apart.top()), std::abs(apart.right()),
                          std::abs(apart.bottom())}) <= slack)
        << Text(restored).toStdString() << " restored, " << Text(normal).toStdString() << " left";

    // The user makes the window as small as it goes, as the window manager lets it.
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QString::number(again.winId()),
                                    QStringLiteral("200"), QStringLiteral("150")});
    ASSERT_TRUE(WaitUntil([&] { return SettledFrame(again) != restored; }, 5000))
        << "the window kept its size";
    const QRect small = SettledFrame(again);
    Shot(QStringLiteral("small"));
    EXPECT_GE(again.width(), again.minimumWidth());
    Exit();
    FVBMDIOLBill &third = Start();
    EXPECT_EQ(Text(SettledFrame(third)).toStdString(), Text(small).toStdString());
    Shot(QStringLiteral("small-again"));
    Exit();
}

} // namespace
