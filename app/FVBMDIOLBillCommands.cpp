// The main window's busy state, status bar, Load/Stop, menus and toolbar.
#include "FVBAbout.h"
#include "FVBMDIOLBill.h"

#include "CVBApp.h"
#include "VBTrap.h"
#include "VBVersionInfo.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>

namespace {

// The keys the Load/Stop button's tag takes.
const QString TagLoad = QStringLiteral("RefreshData");
const QString TagCancel = QStringLiteral("RefreshDataCancel");

// Runs a step when the scope ends, also when an error leaves it.
template <class F> class OnExit
{
public:
    explicit OnExit(F f)
        : m_f(std::move(f))
    {
    }
    ~OnExit() { m_f(); }
    OnExit(const OnExit &) = delete;
    OnExit &operator=(const OnExit &) = delete;

private:
    F m_f;
};

} // namespace

// Root listener

void FVBMDIOLBill::OnDebugStop()
{
    // Ends the program at once, saving nothing.
    std::_Exit(EXIT_FAILURE);
}

void FVBMDIOLBill::OnErr(const VBErr *rErr, const VBObject *rObj, const QString &sMethod)
{
    VBObj()->DisplayErr(rErr, rObj, sMethod);
}

void FVBMDIOLBill::OnStatusChange(const QString &sStatus)
{
    Status(sStatus);
}

void FVBMDIOLBill::OnStatusPerCentChange(qint16 nPerCent)
{
    StatusPerCent(QString::number(nPerCent));
}

// Busy state

void FVBMDIOLBill::SetMousePointerHourglass()
{
    // A failure here is only an assertion: the user sees nothing, and the rest is skipped.
    try {
        setCursor(Qt::WaitCursor);
        VBObj()->Status(QString());
        m_vbForm->SetIsAllControlsEnabled(false);
        MenusEnable(false);
        // The Load/Stop button stays clickable.
        for (QWidget *w = ToolbarReload; w && w != this; w = w->parentWidget())
            w->setEnabled(true);
        SetIsToolbarAreaEnabled(false);
        for (QWidget *w : ToolbarReload->findChildren<QWidget *>())
            w->setEnabled(true);
        m_isBusy = true;
    } catch (...) {
        VBObj()->HandleAssert(this, VBHere().Name());
    }
}

void FVBMDIOLBill::SetMousePointerDefault()
{
    // A failure here is only an assertion: the user sees nothing, and the rest is skipped.
    try {
        unsetCursor();
        VBObj()->Status(StrReady);
        MenusEnable(true);
        m_vbForm->SetIsAllControlsEnabled(true);
        SetIsToolbarAreaEnabled(true);
        // Enabling the controls as a whole keeps the data-file rule of the Open button.
        if (m_engine && m_settings)
            UpdateDataSrcFileCommands();
        Toolbar->findChild<QAction *>(QStringLiteral("Outlook"))->setEnabled(false);
        m_isBusy = false;
        if (m_isCloseRequested)
            QTimer::singleShot(0, this, &QWidget::close);
    } catch (...) {
        VBObj()->HandleAssert(this, VBHere().Name());
    }
}

void FVBMDIOLBill::SetIsToolbarAreaEnabled(bool bIsEnabled)
{
    // The toolbar area sits in a tool bar, which the form's controls do not reach into.
    for (QObject *child : PictureToolbar->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && w != ToolbarReload)
            w->setEnabled(bIsEnabled);
    }
}

void FVBMDIOLBill::MenusEnable(bool bIsEnabled)
{
    for (auto &[index, menu] : m_mnuAvail)
        menu->menuAction()->setEnabled(bIsEnabled);
    menuBar()->update();
}

// Status bar

QString FVBMDIOLBill::StatusPanelText(const QString &sKey) const
{
    const auto found = m_panels.find(sKey);
    return found == m_panels.end() ? QString() : found->second->text();
}

void FVBMDIOLBill::Status(const QString &sStatus)
{
    Trap([&] {
        QLabel *panel = m_panels.at(QStringLiteral("Status"));
        if (panel->text() == sStatus)
            return;
        panel->setText(sStatus);
        if (sStatus.isEmpty())
            StatusPerCent(QString());
        StatusRefresh();
    });
}

void FVBMDIOLBill::StatusPerCent(const QString &sPerCent)
{
    Trap([&] {
        const QString text = (sPerCent.isEmpty() || sPerCent == QStringLiteral("0"))
                                 ? QString()
                                 : sPerCent + QLatin1Char('%');
        QLabel *panel = m_panels.at(QStringLiteral("PerCent"));
        if (panel->text() != text)
            panel->setText(text);
        StatusRefresh();
    });
}

void FVBMDIOLBill::StatusRefresh()
{
    Trap([&] {
        StatusBar->repaint();
        const bool hadCursor = testAttribute(Qt::WA_SetCursor);
        const QCursor pointer = cursor();
        VBObj()->VBDoEvents();
        // Whatever a handler did to the pointer, the running command keeps its own.
        if (hadCursor)
            setCursor(pointer);
        else
            unsetCursor();
    });
}

void FVBMDIOLBill::UpdateClockPanels()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    m_panels.at(QStringLiteral("DateNow"))
        ->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_panels.at(QStringLiteral("TimeNow"))
        ->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

// Load and Stop

void FVBMDIOLBill::DisplayStartOrCancelButton(bool bStart)
{
    Trap([&] {
        QAction *button = ToolbarReload->findChild<QAction *>(QStringLiteral("RefreshData"));
        button->setData(bStart ? TagLoad : TagCancel);
        button->setText(bStart ? StrRefreshData : StrCancel);
        button->setToolTip(bStart ? StrRefreshDataToolTipText : StrCancelToolTipText);
        button->setIcon(
            style()->standardIcon(bStart ? QStyle::SP_BrowserReload : QStyle::SP_BrowserStop));
    });
}

void FVBMDIOLBill::ToolbarReload_ButtonClick(QAction *button)
{
    Trap("Toolbar_ButtonClick", [&] {
        if (button->objectName() != QStringLiteral("RefreshData")) {
            SetMousePointerHourglass();
            VBObj()->HandleAssert(this, VBHere().Name());
            SetMousePointerDefault();
            return;
        }
        const QString tag = button->data().toString();
        if (tag == TagCancel) {
            // Arrives through the pending-events pass of the running load, which winds down.
            if (m_load)
                m_load->IsLoadCanceled = true;
            return;
        }
        if (tag != TagLoad || m_isBusy)
            return;
        OnExit leave([this] { SetMousePointerDefault(); });
        SetMousePointerHourglass();
        OutlookRefreshData(true, true, false);
    });
}

void FVBMDIOLBill::OutlookRefreshData(bool bIsLoad, bool bIsLoadRecursive,
                                      bool bIsRelationsOnlyLoaded)
{
    Trap([&] {
        VBNeed(m_load);
        if (bIsLoad) {
            DisplayStartOrCancelButton(false);
            // The button shows Load again however the load ends.
            OnExit restore([this] { DisplayStartOrCancelButton(true); });
            m_load->SetIsLoadRecursive(bIsLoadRecursive);
            m_load->IsRelationsOnlyLoaded = bIsRelationsOnlyLoaded;
            if (m_explorer)
                m_explorer->Clear();
            if (!VBNeed(m_engine).LoadMain(*m_load))
                VBObj()->HandleAssert(this, VBHere().Name());
            if (m_explorer)
                m_explorer->LoadVBProps(m_load->VBPropsRoot);
        }
        LabelCategories->setText(m_engine->CategoriesUserSelected(*m_load));
    });
}

// Menus and toolbar

void FVBMDIOLBill::MenusInit()
{
    Trap([&] {
        struct Item
        {
            int major, minor;
            QString caption;
        };
        const QString about =
            QStringLiteral("&About ") + VBVersionInfo::ProductName() + QStringLiteral(" ...");
        const Item items[] = {
            {0, -1, QStringLiteral("&File")},
            {0, 0, QStringLiteral("&Options...")},
            {0, 1, QStringLiteral("-")},
            {0, 2, QStringLiteral("&Save Data (Export)...")},
            {0, 3, QStringLiteral("-")},
            {0, 4, QStringLiteral("&Exit")},
            {1, -1, QStringLiteral("&Print")},
            {1, 0, QStringLiteral("&Print Preview...")},
            {1, 1, QStringLiteral("Print &Envelope")},
            {2, -1, QStringLiteral("&Load Data")},
            {2, 0, QStringLiteral("&Load Data")},
            {2, 4, QStringLiteral("-")},
            {2, 5, QStringLiteral("Select &Categories")},
            {2, 6, QStringLiteral("-")},
            {2, 7, QStringLiteral("&Open Data File")},
            {3, -1, QStringLiteral("&Help")},
            {3, 0, QStringLiteral("&Help Contents")},
            {3, 1, QStringLiteral("-")},
            {3, 4, about},
        };
        for (const Item &item : items) {
            if (item.minor < 0) {
                QMenu *menu = menuBar()->addMenu(item.caption);
                menu->menuAction()->setData(QPoint(item.major, -1));
                m_mnuAvail[item.major] = menu;
                continue;
            }
            QMenu *menu = m_mnuAvail.at(item.major);
            QAction *action = item.caption == QStringLiteral("-") ? menu->addSeparator()
                                                                  : menu->addAction(item.caption);
            action->setData(QPoint(item.major, item.minor));
            m_mnuItems[{item.major, item.minor}] = action;
        }
        connect(menuBar(), &QMenuBar::triggered, this, [this](QAction *action) {
            const QPoint index = action->data().toPoint();
            OnMenuClick(index.y(), index.x());
        });
    });
}

void FVBMDIOLBill::OnMenuClick(int nIndexMinor, int nIndexMajor)
{
    Trap([&] {
        if (m_isBusy)
            return;
        if (nIndexMinor != -1)
            SetMousePointerHourglass();
        {
            OnExit leave([this] { SetMousePointerDefault(); });
            const std::pair<int, int> item{nIndexMajor, nIndexMinor};
            if (item == std::pair{0, 4}) {
                // The window closes once the busy state is left, as after a load.
                m_isCloseRequested = true;
            } else if (item == std::pair{2, 0}) {
                OutlookRefreshData(true, true, false);
            } else if (item == std::pair{3, 0}) {
                if (m_app)
                    m_app->VBApp()->ShowHelpFile(0);
            } else if (item == std::pair{3, 4}) {
                ShowAbout();
            } else if (nIndexMinor != -1) {
                // Options, export, printing, the category filter and the data-file picker
                // are windows this program does not have yet.
                VBObj()->HandleAssert(this, VBHere().Name());
            }
        }
    });
}

void FVBMDIOLBill::Toolbar_ButtonClick(QAction *button)
{
    if (!m_isToolbarClickDone || m_isBusy)
        return;
    Trap([&] {
        m_isToolbarClickDone = false;
        SetMousePointerHourglass();
        OnExit leave([this] {
            m_isToolbarClickDone = true;
            SetMousePointerDefault();
        });
        const QString key = button->objectName();
        if (key == QStringLiteral("Help")) {
            if (m_app)
                m_app->VBApp()->ShowHelpFile(0);
        } else {
            // The data-file picker, export, preview and Options windows are not built yet;
            // "Outlook" and the placeholder have no command.
            VBObj()->HandleAssert(this, VBHere().Name());
        }
    });
}

bool FVBMDIOLBill::ShowAbout()
{
    FVBAbout about(this);
    about.LoadVBFormAppearance(m_appearance);
    const CVBAppRef app = m_app ? m_app->VBApp() : std::make_shared<CVBApp>();
    if (!about.LoadAppEx(m_appInfo, windowIcon(), app->StrSWVersionLabel,
                         app->StrCompanyContactInfo())) {
        VBObj()->HandleAssert(this, VBHere().Name());
        return false;
    }
    about.exec();
    return true;
}
