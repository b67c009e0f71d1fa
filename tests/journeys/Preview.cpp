#include "Journey.h"

#include "AltKeys.h"

#include "FVBPrintPreview.h"
#include "VBFlexGridControl.h"
#include "VBPrintView.h"
#include "VBTreeViewControl.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace {

class PreviewJourney : public Journey
{
protected:
    FVBPrintPreview *Preview() const { return Window().findChild<FVBPrintPreview *>(); }
    // The page panel's "Page n of m", as numbers.
    std::pair<int, int> Page() const
    {
        static const QRegularExpression pattern(QStringLiteral("^Page (\\d+) of (\\d+)$"));
        const auto match = pattern.match(Preview()->StatusPanelText(QStringLiteral("Page")));
        return match.hasMatch() ? std::pair{match.captured(1).toInt(), match.captured(2).toInt()}
                                : std::pair{-1, -1};
    }
    int CurrentPage() const { return Page().first; }
    // Which of first, previous, next and last are enabled, as "FPNL" with '-' for a greyed one;
    // the buttons and the Page menu's entries alike.
    QString Paging() const
    {
        QString buttons, entries;
        const char *keys[] = {"FirstPage", "PreviousPage", "NextPage", "LastPage"};
        const char *names[] = {"mnuPageFirst", "mnuPagePrevious", "mnuPageNext", "mnuPageLast"};
        for (int i = 0; i < 4; ++i) {
            const QChar mark = QLatin1Char("FPNL"[i]);
            buttons += Preview()->Button(QString::fromLatin1(keys[i]))->isEnabled() ? mark : u'-';
            entries +=
                Preview()->MenuEntry(QString::fromLatin1(names[i]))->isEnabled() ? mark : u'-';
        }
        return buttons == entries ? buttons : buttons + u'/' + entries;
    }
    // The contact group of the demo with the most bill items, chosen in the current view.
    void ChooseLargestContactGroup()
    {
        ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(), {"Dana Whitfield", "Summary"}));
        QTreeWidget *view = Explorer().TreeViewCurrentView();
        ASSERT_TRUE(ClickNode(view, {"Summary", "Contact"}));
        QTreeWidgetItem *contacts = view->currentItem();
        QString largest;
        int most = 0;
        for (int i = 0; i < contacts->childCount(); ++i) {
            const QString name = contacts->child(i)->text(0);
            ASSERT_TRUE(ClickNode(view, {"Summary", "Contact", name}));
            VBFlexGridControl *grid = Explorer().MSFlexGridMain();
            if (grid->Rows() - grid->FixedRows() > most) {
                most = grid->Rows() - grid->FixedRows();
                largest = name;
            }
        }
        ASSERT_TRUE(ClickNode(view, {"Summary", "Contact", largest}));
        Shot(QStringLiteral("largest-contact-group"));
    }
    // Does `step` until the preview shows `nPage`, at most `nTimes` times.
    bool PageBy(const std::function<void()> &step, int nPage, int nTimes)
    {
        for (int i = 0; i < nTimes && CurrentPage() != nPage; ++i) {
            step();
            Settle(30);
        }
        return CurrentPage() == nPage;
    }
    QMdiSubWindow *ExplorerFrame() const
    {
        return qobject_cast<QMdiSubWindow *>(Explorer().parentWidget());
    }
};

// A preview of several pages: every page is reached by the buttons, the Page menu, Page Down
// and the wheel, each enabled exactly where it leads somewhere; Back returns to the explorer as
// it was, for the rest of the run and for the next start.
TEST_F(PreviewJourney, J3_PreviewPagesAndBackToTheExplorer)
{
    FVBMDIOLBill &w = Start();
    LoadDemoRange();
    ChooseLargestContactGroup();
    const QRect explorerPlace = ExplorerFrame()->geometry();

    ClickButton(&w, QStringLiteral("PrintReport"));
    ASSERT_TRUE(WaitUntil([&] { return Preview() && Preview()->isVisible() && !w.IsBusy(); }));
    Shot(QStringLiteral("preview"));
    const int pages = Page().second;
    ASSERT_GE(pages, 2) << Preview()->StatusPanelText(QStringLiteral("Page")).toStdString();
    EXPECT_EQ(CurrentPage(), 1);
    EXPECT_EQ(Paging(), QStringLiteral("--NL"));

    // The buttons.
    ClickButton(Preview(), QStringLiteral("NextPage"));
    Shot(QStringLiteral("next-button"));
    EXPECT_EQ(CurrentPage(), 2);
    EXPECT_EQ(Paging(), pages == 2 ? QStringLiteral("FP--") : QStringLiteral("FPNL"));
    ClickButton(Preview(), QStringLiteral("FirstPage"));
    EXPECT_EQ(CurrentPage(), 1);

    // The Page menu.
    ChooseMenu(Preview()->findChild<QMenuBar *>(), QStringLiteral("P&age"),
               QStringLiteral("&Next"));
    Shot(QStringLiteral("page-menu-next"));
    EXPECT_EQ(CurrentPage(), 2);
    ChooseMenu(Preview()->findChild<QMenuBar *>(), QStringLiteral("P&age"),
               QStringLiteral("&Previous"));
    EXPECT_EQ(CurrentPage(), 1);

    // Page Down reads on through the page into the next; Page Up back through it.
    VBPrintView *view = Preview()->VSPrinterMain();
    Click(view->viewport());

    EXPECT_TRUE(PageBy([&] { Key(view, Qt::Key_PageDown); }, 2, 20));
    Shot(QStringLiteral("page-down"));
    EXPECT_TRUE(PageBy([&] { Key(view, Qt::Key_PageUp); }, 1, 20));

    // The wheel likewise.
    EXPECT_TRUE(PageBy([&] { Wheel(view, -1); }, 2, 60));
    Shot(QStringLiteral("wheel"));
    EXPECT_TRUE(PageBy([&] { Wheel(view, 1); }, 1, 60));

    ClickButton(Preview(), QStringLiteral("LastPage"));
    EXPECT_EQ(CurrentPage(), pages);
    EXPECT_EQ(Paging(), QStringLiteral("FP--"));
    Shot(QStringLiteral("last-page"));

    // Back: the explorer is there at its place, also after the next Load.
    ClickButton(Preview(), QStringLiteral("Close"));
    Shot(QStringLiteral("back"));
    EXPECT_FALSE(Preview()->isVisible());
    EXPECT_TRUE(Explorer().isVisible());
    EXPECT_TRUE(ExplorerFrame()->isVisible());
    EXPECT_EQ(ExplorerFrame()->geometry(), explorerPlace);
    EXPECT_EQ(w.findChild<QMdiArea *>()->activeSubWindow(), ExplorerFrame());
    ClickButton(&w, QStringLiteral("RefreshData"));
    EXPECT_TRUE(WaitUntil([&] { return !w.IsBusy(); }));
    Shot(QStringLiteral("loaded-after-back"));
    EXPECT_TRUE(Explorer().isVisible());
    EXPECT_EQ(ExplorerFrame()->geometry(), explorerPlace);

    // The next start shows the explorer too: the placement kept is one the user can see.
    Exit();
    EXPECT_EQ(IniValue(QStringLiteral("FVBExplorVBProps"), QStringLiteral("WindowState")),
              QStringLiteral("2"));
    FVBMDIOLBill &again = Start();
    Shot(QStringLiteral("started-again"));
    EXPECT_TRUE(Explorer().isVisible());
    EXPECT_TRUE(ExplorerFrame()->isMaximized());
    EXPECT_EQ(ExplorerFrame()->geometry(), again.findChild<QMdiArea *>()->viewport()->rect());
    Exit();
}

// Preview and Letter, five times each way with Back between: every time the preview is the
// active child on top of the explorer, has the keyboard, and is what a click in the middle of
// the frame's client area reaches.
TEST_F(PreviewJourney, J23_EveryPreviewAndLetterComesToTheFront)
{
    FVBMDIOLBill &w = Start();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, kDeadlineMs));
    LoadDemoRange();
    ChooseContactGroup(QStringLiteral("Sofia Marquez"));
    auto *area = w.findChild<QMdiArea *>();
    ASSERT_TRUE(area);
    for (int round = 1; round <= 5; ++round) {
        for (const QString &command :
             {QStringLiteral("PrintReport"), QStringLiteral("PrintEnvelope")}) {
            const std::string step = command.toStdString() + " #" + std::to_string(round);
            ClickButton(&w, command);
            ASSERT_TRUE(WaitUntil([&] {
                return Preview() && Preview()->isVisible() && !w.IsBusy();
            })) << step;
            Settle();
            auto *frame = qobject_cast<QMdiSubWindow *>(Preview()->parentWidget());
            ASSERT_TRUE(frame) << step;
            EXPECT_EQ(area->activeSubWindow(), frame) << step;
            EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).constLast(), frame) << step;
            const QWidget *focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && frame->isAncestorOf(focus))
                << step << ": the keyboard is at "
                << (focus ? focus->metaObject()->className() : "nothing");
            const QPoint middle = area->viewport()->mapToGlobal(area->viewport()->rect().center());
            const QWidget *hit = QApplication::widgetAt(middle);
            EXPECT_TRUE(hit && frame->isAncestorOf(hit))
                << step << ": a click reaches "
                << (hit ? hit->metaObject()->className() : "nothing");
            if (round == 1 || round == 5)
                Shot(QStringLiteral("%1-%2").arg(command).arg(round));
            ClickButton(Preview(), QStringLiteral("Close"));
            ASSERT_TRUE(WaitUntil([&] { return !Preview()->isVisible(); })) << step;
            EXPECT_EQ(area->activeSubWindow(), ExplorerFrame()) << step;
        }
    }
    Exit();
}

// The keyboard alone around the preview: Print Preview from the menu by its letters; then each
// Alt key opens one menu, the main window's or the preview's, from the page (no two menus or
// controls of the window share a key, before the preview or with it); Escape goes back, and the
// keyboard is on the node it left.
TEST_F(PreviewJourney, J54_EachAltKeyOpensOneMenuAndEscapeGoesBack)
{
    FVBMDIOLBill &w = Start();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, kDeadlineMs));
    LoadDemoRange();
    ChooseContactGroup(QStringLiteral("Sofia Marquez"));
    QTreeWidget *contents = Explorer().TreeViewCurrentView();
    ASSERT_TRUE(contents->hasFocus());
    QTreeWidgetItem *node = contents->currentItem();
    EXPECT_TRUE(AltKeyClashes(&w).isEmpty()) << AltKeyClashes(&w).join(u'\n').toStdString();
    // Keys through the X server, as the user's keyboard sends them.
    const auto keys = [&](const QString &sKeys) {
        for (const QString &key : sKeys.split(u' '))
            EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}),
                      0);
    };
    // The letter waits for the menu to take the keyboard; before, it would go to the window.
    keys(QStringLiteral("alt+p"));
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget(); }, 5000));
    keys(QStringLiteral("p"));
    ASSERT_TRUE(WaitUntil([&] { return Preview() && Preview()->isVisible() && !w.IsBusy(); }));
    Settle();
    Shot(QStringLiteral("preview"));
    EXPECT_TRUE(AltKeyClashes(&w).isEmpty()) << AltKeyClashes(&w).join(u'\n').toStdString();

    auto *bar = Preview()->findChild<QMenuBar *>();
    const auto menuOf = [](QMenuBar *menuBar, const QString &sCaption) -> QMenu * {
        for (QAction *a : menuBar->actions())
            if (a->text() == sCaption)
                return a->menu();
        return nullptr;
    };
    const struct
    {
        const char *key;
        QMenuBar *bar;
        const char *menu;
    } cases[] = {
        {"alt+f", w.menuBar(), "&File"},
        {"alt+p", w.menuBar(), "&Print"},
        {"alt+l", w.menuBar(), "&Load Data"},
        {"alt+h", w.menuBar(), "&Help"},
        {"alt+i", bar, "F&ile"},
        {"alt+a", bar, "P&age"},
        {"alt+z", bar, "&Zoom"},
        {"alt+e", bar, "H&elp"},
    };
    QWidget *page = Preview()->VSPrinterMain()->viewport();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        QMenu *menu = menuOf(c.bar, QString::fromLatin1(c.menu));
        ASSERT_TRUE(menu);
        Click(page);
        keys(QString::fromLatin1(c.key));
        EXPECT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget(); }, 5000));
        Shot(QString::fromLatin1(c.key));
        EXPECT_EQ(QApplication::activePopupWidget(), menu)
            << "opened "
            << (QApplication::activePopupWidget()
                    ? QApplication::activePopupWidget()->windowTitle().toStdString()
                    : "nothing");
        if (QWidget *popup = QApplication::activePopupWidget())
            Key(popup, Qt::Key_Escape);
        EXPECT_TRUE(WaitUntil([&] { return !QApplication::activePopupWidget(); }));
        Key(c.bar, Qt::Key_Escape);
    }

    EXPECT_EQ(Preview()->MenuEntry(QStringLiteral("mnuFileBackToPrevView"))->shortcut(),
              QKeySequence(Qt::Key_Escape));
    Click(page);
    keys(QStringLiteral("Escape"));
    EXPECT_TRUE(WaitUntil([&] { return !Preview()->isVisible() && Explorer().isVisible(); }));
    EXPECT_TRUE(WaitUntil([&] { return contents->hasFocus(); }, 5000))
        << "the keyboard is at "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : "nothing");
    Shot(QStringLiteral("back"));
    EXPECT_EQ(contents->currentItem(), node);
    Exit();
}

} // namespace
