#include "FitCheck.h"
#include "Journey.h"
#include "TabCycle.h"

#include "CVBPrintReportService.h"
#include "FVBPrintPreview.h"
#include "VBLogonForm.h"
#include "VBTreeViewControl.h"
#include "VBVersionInfo.h"
#include "VBWidgetPlacement.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace {

// Every window and dialog the program opens, each tab of its sheets included, is checked as it
// stands: for texts that do not fit and widgets that overlap (FitCheck), or on a small screen
// for what of it lies out of the user's reach.
class FitJourney : public Journey
{
protected:
    // Checks a window as it stands; its faults are reported at the end, all together.
    void Fit(QWidget *window, const QString &sWhat)
    {
        Shot(sWhat);
        for (const QString &fault : m_check(window))
            m_faults << sWhat + QStringLiteral(": ") + fault;
    }
    // Opens every window and dialog the user reaches and checks each (Fit); the faults found.
    void FitEveryWindow();
    // What of a window the user cannot reach: its frame, as the window manager placed it, beyond
    // the screen's work area, and a button that lies beyond the window or the screen or is cut
    // by what holds it (one in a scroll area the user scrolls to).
    static QStringList OutOfReach(QWidget *window)
    {
        QStringList faults;
        QRect frame, before;
        WaitUntil(
            [&] {
                before = std::exchange(frame, FrameOnScreen(*window));
                Settle(100);
                return !frame.isEmpty() && frame == before;
            },
            10000);
        const QRect area = WorkArea();
        if (frame.isEmpty() || !area.contains(frame))
            faults << QStringLiteral("frame %1 beyond the screen's work area %2")
                          .arg(RectText(frame), RectText(area));
        const QRect room = window->screen()->availableGeometry();
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (!button->isVisible() || button->window() != window)
                continue;
            QRect shown = button->rect();
            bool isScrolled = false;
            for (QWidget *w = button; w != window && !isScrolled; w = w->parentWidget()) {
                QWidget *parent = w->parentWidget();
                shown.translate(w->pos());
                const auto *scroll = qobject_cast<QAbstractScrollArea *>(parent->parentWidget());
                isScrolled = scroll && scroll->viewport() == parent;
                if (!isScrolled)
                    shown &= parent->rect();
            }
            const QRect onScreen(window->mapToGlobal(shown.topLeft()), shown.size());
            if (!isScrolled && (shown.size() != button->size() || !room.contains(onScreen)))
                faults << QStringLiteral("button '%1' \"%2\" shows %3 of %4x%5 on the screen's %6")
                              .arg(button->objectName(), button->text(), RectText(onScreen))
                              .arg(button->width())
                              .arg(button->height())
                              .arg(RectText(room));
        }
        return faults;
    }
    static QString RectText(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    // Clicks each tab of a sheet in turn and checks the sheet on it.
    void FitEveryTab(QWidget *sheet, const QString &sWhat)
    {
        const int tabs = TabCount(sheet);
        ASSERT_GT(tabs, 0) << sWhat.toStdString() << " has no tabs";
        for (int i = 0; i < tabs; ++i) {
            ClickTab(sheet, i);
            Fit(sheet, QStringLiteral("%1-tab-%2").arg(sWhat).arg(i + 1));
        }
    }
    // Opens a modal dialog with `open`, checks it and closes it with the button `sClose`, or
    // as Esc does when it names none.
    void FitModal(const std::function<void()> &open, const QString &sWhat,
                  const QString &sClose = QStringLiteral("CommandCancel"))
    {
        WhenModal([this, sWhat, sClose](QWidget *dialog) {
            Fit(dialog, sWhat);
            if (sClose.isEmpty())
                qobject_cast<QDialog *>(dialog)->reject();
            else
                Click(dialog->findChild<QPushButton *>(sClose));
        });
        open();
        EXPECT_TRUE(AreModalsMet()) << sWhat.toStdString();
    }
    // The X window that the window manager keeps `window` above, as the X server holds it.
    static QString TransientFor(QWidget *window)
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(window->winId()),
                     QStringLiteral("WM_TRANSIENT_FOR")});
        xprop.waitForFinished(5000);
        const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
        const qsizetype hash = out.indexOf(QLatin1String("# 0x"));
        return hash < 0 ? out : out.mid(hash + 2);
    }

    std::function<QStringList(QWidget *)> m_check = FitCheck::Faults;
    bool m_isReachChecked = false;
    QStringList m_faults;
};

void FitJourney::FitEveryWindow()
{
    FVBMDIOLBill &w = Start();
    const QRect screen = w.screen()->availableGeometry();
    Fit(&w, QStringLiteral("started"));
    // The first start opens on most of the screen, never beyond it.
    EXPECT_GE(w.frameGeometry().width(), screen.width() * 3 / 4);
    EXPECT_GE(w.frameGeometry().height(), screen.height() * 3 / 4);

    LoadDemoRange();
    ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(), {"Dana Whitfield", "Summary"}));
    ASSERT_TRUE(ClickNode(Explorer().TreeViewCurrentView(), {"Summary", "All"}));
    // The main view in a monospaced font, whose digits and letters are wider than the default
    // font's, chosen while a group is shown, as the user does in the options: it is the report's
    // body font too.
    if (const int points = qEnvironmentVariableIntValue("QUORVEL_JOURNEY_VIEW_MONO_PT");
        points > 0) {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSize(points);
        auto *report = dynamic_cast<CVBPrintReportService *>(w.VBPrintReport().get());
        ASSERT_TRUE(report);
        report->VBPrintReport()->SetFontBody(VBFontInfoFromFont(mono));
        Explorer().SetFontForView(mono);
    }
    Fit(&w, QStringLiteral("all-items"));
    ASSERT_TRUE(ClickNode(Explorer().TreeViewCurrentView(), {"Summary", "Contact"}));
    QTreeWidgetItem *contacts = Explorer().TreeViewCurrentView()->currentItem();
    ASSERT_GT(contacts->childCount(), 0);
    ASSERT_TRUE(ClickNode(Explorer().TreeViewCurrentView(),
                          {"Summary", "Contact", contacts->child(0)->text(0)}));
    Fit(&w, QStringLiteral("contact-group"));

    WhenModal([&](QWidget *sheet) {
        FitEveryTab(sheet, QStringLiteral("options"));
        WhenModal([&](QWidget *printOptions) {
            FitEveryTab(printOptions, QStringLiteral("print-options"));
            // The font dialog of the table font, and again with its largest size chosen.
            ClickTab(printOptions, 1);
            FitModal(
                [&] {
                    Click(printOptions->findChild<QPushButton *>(QStringLiteral("CommandFont1")));
                },
                QStringLiteral("font-dialog"), QString());
            WhenModal([&](QWidget *fonts) {
                QListView *sizes = nullptr;
                for (QListView *list : fonts->findChildren<QListView *>())
                    if (!list->model()
                             ->match(list->model()->index(0, 0), Qt::DisplayRole,
                                     QStringLiteral("72"), 1, Qt::MatchExactly)
                             .isEmpty())
                        sizes = list;
                ASSERT_TRUE(sizes) << "the font dialog lists no sizes";
                Click(sizes);
                Key(sizes, Qt::Key_End);
                Fit(fonts, QStringLiteral("font-dialog-largest"));
                qobject_cast<QDialog *>(fonts)->reject();
            });
            Click(printOptions->findChild<QPushButton *>(QStringLiteral("CommandFont1")));
            EXPECT_TRUE(AreModalsMet()) << "font-dialog-largest";
            Click(printOptions->findChild<QPushButton *>(QStringLiteral("CommandCancel")));
        });
        ClickTab(sheet, 4); // the button's own tab, Print Options
        Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandPrintOptions")));
        Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandCancel")));
    });
    ChooseMenu(w.menuBar(), QStringLiteral("&File"), QStringLiteral("&Options..."));
    EXPECT_TRUE(AreModalsMet());

    FitModal([&] { Click(w.findChild<QPushButton *>(QStringLiteral("CommandCategories"))); },
             QStringLiteral("category-filter"));

    // The logon dialog, as a reader loads it, over the main window and out of the task bar.
    FitModal(
        [&] {
            const std::unique_ptr<VBLogonForm> logon = VBLogon::Load();
            auto *dialog = dynamic_cast<QWidget *>(logon.get());
            ASSERT_TRUE(dialog);
            QString transientFor;
            QTimer::singleShot(0, dialog, [&] {
                WaitUntil([&] { return dialog->isVisible(); }, 5000);
                transientFor = TransientFor(dialog);
            });
            logon->ShowModal();
            EXPECT_EQ(transientFor.toStdString(),
                      QStringLiteral("0x%1").arg(w.winId(), 0, 16).toStdString());
        },
        QStringLiteral("logon"), QString());

    ClickButton(&w, QStringLiteral("PrintReport"));
    auto preview = [&] {
        return w.findChild<FVBPrintPreview *>();
    };
    ASSERT_TRUE(WaitUntil([&] { return preview() && preview()->isVisible() && !w.IsBusy(); }));
    Fit(&w, QStringLiteral("preview"));
    // The preview's save dialog, and on OK the file dialog it opens for the HTML file.
    WhenModal([&](QWidget *save) {
        Fit(save, QStringLiteral("save-dialog"));
        WhenModal([&](QWidget *files) {
            Fit(files, QStringLiteral("save-as"));
            // Its detail view, whose columns may widen it.
            auto *details = files->findChild<QToolButton *>(QStringLiteral("detailModeButton"));
            ASSERT_TRUE(details) << "the file dialog has no detail view";
            Click(details);
            Fit(files, QStringLiteral("save-as-details"));
            qobject_cast<QDialog *>(files)->reject();
        });
        ClickAccept(save);
    });
    ClickButton(preview(), QStringLiteral("Save"));
    EXPECT_TRUE(AreModalsMet()) << "save-dialog";
    // The print dialog, and again grown by its options.
    Print(*preview(), [&](QPrintDialog &dialog) {
        Fit(&dialog, QStringLiteral("print-dialog"));
        QPushButton *more = nullptr;
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            if (button->text().startsWith(QStringLiteral("&Options")))
                more = button;
        ASSERT_TRUE(more) << "the print dialog has no options button";
        const QString before = more->text();
        Click(more);
        ASSERT_TRUE(WaitUntil([&] { return more->text() != before; }));
        // Qt lays out the page it unfolds a pixel short of its needs at a fractional scale,
        // whatever the room: only its reach is checked.
        if (m_isReachChecked)
            Fit(&dialog, QStringLiteral("print-dialog-options"));
        dialog.reject();
    });
    FitModal(
        [&] {
            ChooseMenu(w.menuBar(), QStringLiteral("&Help"),
                       QStringLiteral("&About ") + VBVersionInfo::ProductName() +
                           QStringLiteral(" ..."));
        },
        QStringLiteral("about"), QStringLiteral("cmdOK"));
    ClickButton(preview(), QStringLiteral("Close"));

    // The export's file dialog, and the box that tells a file that cannot be written.
    WhenModal([&](QWidget *sheet) {
        ChooseInCombo(sheet->findChild<QComboBox *>(QStringLiteral("ComboEnum3")),
                      QStringLiteral("Spreadsheet"));
        WhenModal([&](QWidget *files) {
            Fit(files, QStringLiteral("export-file"));
            WhenModal([&](QWidget *box) {
                Fit(box, QStringLiteral("cannot-export"));
                Click(qobject_cast<QMessageBox *>(box)->defaultButton());
            });
            ChooseFile(files, Folder() + QStringLiteral("/missing/export.txt"));
        });
        Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandOK")));
    });
    ClickButton(&w, QStringLiteral("Export"));
    EXPECT_TRUE(AreModalsMet()) << "export";

    // The list picker offers the data files of a source that reads files.
    WhenModal([&](QWidget *sheet) {
        auto *combo = sheet->findChild<QComboBox *>(QStringLiteral("ComboEnum2"));
        ASSERT_TRUE(combo);
        combo->setCurrentIndex(combo->findText(QStringLiteral("Symantec Act!")));
        emit combo->activated(combo->currentIndex());
        Click(sheet->findChild<QPushButton *>(QStringLiteral("CommandOK")));
    });
    ChooseMenu(w.menuBar(), QStringLiteral("&File"), QStringLiteral("&Options..."));
    FitModal([&] { ClickButton(&w, QStringLiteral("FileOpen")); }, QStringLiteral("list-picker"),
             QStringLiteral("CommandCancel"));
    Exit();
}

// CTest runs this journey at the screen's own scale, at one and a half times it and with a
// 12-point application font.
TEST_F(FitJourney, EveryWindowFitsItsTexts)
{
    FitEveryWindow();
    EXPECT_TRUE(m_faults.isEmpty()) << m_faults.size() << " faults:\n"
                                    << m_faults.join(u'\n').toStdString();
}

// On a small screen, or at a large scale, every window and dialog lies within the screen's work
// area as the window manager placed it, its title bar and its buttons within the user's reach:
// a window larger than the screen is shrunk to it, and what it holds scrolls; a dialog that
// grows while it is open (the print dialog's options, the file dialog's detail view, the font
// dialog at its largest size) stays within it. CTest runs it on a 1024x600 screen with fonts at
// 144 dpi and on a 1280x720 one at twice the scale.
TEST_F(FitJourney, EveryWindowLiesWithinTheScreen)
{
    m_check = OutOfReach;
    m_isReachChecked = true;
    FitEveryWindow();
    EXPECT_TRUE(m_faults.isEmpty()) << m_faults.size() << " faults:\n"
                                    << m_faults.join(u'\n').toStdString();
}

} // namespace

namespace {

// Tab and Shift+Tab go round every window and dialog the user reaches, each tab of the sheets
// included: every control that takes the keyboard is reached, the focus comes back where it
// started, and Shift+Tab goes the reverse way. Qt's own file, print and font dialogs are Qt's,
// not the program's: they are left out.
TEST_F(FitJourney, TabAndShiftTabGoRoundEveryWindow)
{
    m_check = [](QWidget *window) {
        if (qobject_cast<QFileDialog *>(window) || qobject_cast<QPrintDialog *>(window) ||
            qobject_cast<QFontDialog *>(window))
            return QStringList();
        return TabCycle::Faults(window);
    };
    FitEveryWindow();
    EXPECT_TRUE(m_faults.isEmpty()) << m_faults.size() << " faults:\n"
                                    << m_faults.join(u'\n').toStdString();
}

} // namespace
