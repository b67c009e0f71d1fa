#include "FitCheck.h"
#include "Journey.h"

#include "CVBPrintReportService.h"
#include "FVBPrintPreview.h"
#include "VBLogonForm.h"
#include "VBTreeViewControl.h"
#include "VBVersionInfo.h"
#include "VBWidgetPlacement.h"

#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Every window and dialog the program opens, each tab of its sheets included, is checked for
// texts that do not fit and widgets that overlap (FitCheck). CTest runs this journey at the
// screen's own scale, at one and a half times it and with a 12-point application font.
class FitJourney : public Journey
{
protected:
    // Checks a window as it stands; its faults are reported at the end, all together.
    void Fit(QWidget *window, const QString &sWhat)
    {
        Shot(sWhat);
        for (const QString &fault : FitCheck::Faults(window))
            m_faults << sWhat + QStringLiteral(": ") + fault;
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

    QStringList m_faults;
};

TEST_F(FitJourney, EveryWindowFitsItsTexts)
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
    FitModal([&] { ClickButton(preview(), QStringLiteral("Save")); }, QStringLiteral("save-dialog"),
             QString());
    FitModal(
        [&] {
            ChooseMenu(w.menuBar(), QStringLiteral("&Help"),
                       QStringLiteral("&About ") + VBVersionInfo::ProductName() +
                           QStringLiteral(" ..."));
        },
        QStringLiteral("about"), QStringLiteral("cmdOK"));
    ClickButton(preview(), QStringLiteral("Close"));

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

    EXPECT_TRUE(m_faults.isEmpty()) << m_faults.size() << " faults:\n"
                                    << m_faults.join(u'\n').toStdString();
}

} // namespace
