#pragma once

#include "VBLogonForm.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The logon dialog: a user name and a password for a database that checks its users, named
// under the buttons. It only collects the two texts; OK, Enter, Cancel, Esc
// and the title bar's close box all hide it, the last three counting as Cancel. The password box
// never shows what is typed.
class FVBLogon : public QDialog, public VBLogonForm
{
    Q_OBJECT

public:
    explicit FVBLogon(QWidget *parent = nullptr);

    QString UserName() const override;
    void SetUserName(const QString &sUserName) override;
    QString Password() const override;
    void SetPassword(const QString &sPassword) override;
    void SetDatabase(const QString &sFile) override;
    bool IsCanceled() const override { return m_isCanceled; }
    void ShowModal() override;

    void accept() override;
    void reject() override;

    QGroupBox *Frame1 = nullptr;
    QLineEdit *txtUserName = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *lblDatabase = nullptr;

private:
    bool m_isCanceled = false;
};

// Makes FVBLogon the logon dialog the readers load (VBLogon). Call it once at start-up.
void InstallLogonForm();
