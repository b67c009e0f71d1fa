#include "FVBLogon.h"

#include "VBTwips.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

FVBLogon::FVBLogon(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Logon"));
    setModal(true);
    // Below the buttons, a line for the database that asks.
    setFixedSize(VBTwips::ToPixels(2685), VBTwips::ToPixels(2385));

    Frame1 = new QGroupBox(QStringLiteral("User Name"), this);
    VBTwips::Move(Frame1, 72, 108, 2460, 624);
    txtUserName = new QLineEdit(Frame1);
    VBTwips::Move(txtUserName, 72, 216, 2325, 345);

    Frame2 = new QGroupBox(QStringLiteral("Password"), this);
    VBTwips::Move(Frame2, 72, 792, 2460, 624);
    txtPassword = new QLineEdit(Frame2);
    txtPassword->setEchoMode(QLineEdit::Password);
    VBTwips::Move(txtPassword, 72, 180, 2328, 345);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    VBTwips::Move(cmdOK, 144, 1512, 1140, 390);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    VBTwips::Move(cmdCancel, 1440, 1512, 1140, 390);
    lblDatabase = new QLabel(this);
    VBTwips::Move(lblDatabase, 72, 1986, 2508, 315);
    connect(cmdOK, &QPushButton::clicked, this, &FVBLogon::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &FVBLogon::reject);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString FVBLogon::UserName() const
{
    return txtUserName->text();
}

void FVBLogon::SetUserName(const QString &sUserName)
{
    txtUserName->setText(sUserName);
}

QString FVBLogon::Password() const
{
    return txtPassword->text();
}

void FVBLogon::SetPassword(const QString &sPassword)
{
    txtPassword->setText(sPassword);
}

void FVBLogon::SetDatabase(const QString &sFile)
{
    // The file's name tells the databases apart; the tip shows where it lies.
    const QString line = QStringLiteral("Database: ") + QFileInfo(sFile).fileName();
    lblDatabase->setText(
        lblDatabase->fontMetrics().elidedText(line, Qt::ElideMiddle, lblDatabase->width()));
    lblDatabase->setToolTip(QDir::toNativeSeparators(sFile));
}

void FVBLogon::ShowModal()
{
    // The dialog stands over the window the user works in, which keeps it out of the task bar:
    // the modal dialog or the window that is active, else the program's main window.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner || owner == this)
        owner = QApplication::activeWindow();
    if (!owner || owner == this) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto main = std::find_if(windows.begin(), windows.end(), [](const QWidget *w) {
            return w->isVisible() && w->windowType() == Qt::Window;
        });
        owner = main == windows.end() ? nullptr : *main;
    }
    if (!parentWidget() && owner && owner != this) {
        winId(); // the native window, which takes the owner
        windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
    exec();
}

void FVBLogon::accept()
{
    m_isCanceled = false;
    QDialog::accept();
}

// Cancel, Esc and the close box all come here.
void FVBLogon::reject()
{
    m_isCanceled = true;
    QDialog::reject();
}

void InstallLogonForm()
{
    VBLogon::SetFactory([] { return std::make_unique<FVBLogon>(); });
}
