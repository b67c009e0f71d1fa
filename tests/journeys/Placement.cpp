#include "Journey.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// The main window's place over many starts, read as the window manager reports it: the client
// window's place on the root window (xwininfo) widened by the frame the manager drew around it
// (_NET_FRAME_EXTENTS), never by what the program believes its frame to be.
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
    // The frame on the screen; empty while the manager has not framed the window yet.
    static QRect FrameOnScreen(QWidget &w)
    {
        const QString id = QString::number(w.winId());
        const QString client = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        const QString extents =
            Run(QStringLiteral("xprop"),
                {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
        static const QRegularExpression four(
            QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
        const auto margins = four.match(extents);
        if (client.isEmpty() || !margins.hasMatch())
            return QRect();
        const int left = margins.captured(1).toInt(), right = margins.captured(2).toInt();
        const int top = margins.captured(3).toInt(), bottom = margins.captured(4).toInt();
        return QRect(Number(client, QStringLiteral("Absolute upper-left X")) - left,
                     Number(client, QStringLiteral("Absolute upper-left Y")) - top,
                     Number(client, QStringLiteral("Width")) + left + right,
                     Number(client, QStringLiteral("Height")) + top + bottom);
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
    ASSERT_TRUE(WaitUntil([&] { return w.isMaximized(); }, 5000)) << "not maximised";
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

} // namespace
