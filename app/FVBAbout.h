#pragma once

#include "CVBForm.h"
#include "CVBFormAppearance.h"
#include "VBAppInfo.h"

#include <QDialog>
#include <QIcon>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

// The About box: the application's identity from the build's version information.
class FVBAbout : public QDialog
{
    Q_OBJECT

public:
    explicit FVBAbout(QWidget *parent = nullptr);

    bool LoadVBFormAppearance(const CVBFormAppearanceRef &rVBFormAppearance);
    bool LoadApp(const VBAppInfo &rApp, const QIcon &rIcon);
    bool LoadAppEx(const VBAppInfo &rApp, const QIcon &rIcon, const QString &sSWVersionLabel,
                   const QString &sCompanyContactInfo);
    // Names the settings file in use above OK, whole and selectable: a long path wraps, and the
    // box grows or shrinks to hold its lines.
    void ShowSettingsFile(const QString &sFileName);
    const std::shared_ptr<CVBForm> &VBForm() const { return m_vbForm; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::shared_ptr<CVBForm> m_vbForm;
    QWidget *PictureMain = nullptr;
    QLabel *ImageIcon = nullptr;
    QLabel *LabelProductName = nullptr;
    QLabel *LabelMajorMinor = nullptr;
    QLabel *LabelComments = nullptr;
    QPlainTextEdit *TextLegalCopyright = nullptr;
    QPlainTextEdit *TextLegalTrademarks = nullptr;
    QLabel *LabelCompanyName = nullptr;
    QLabel *LabelContactInfo = nullptr;
    QTextEdit *TextSettingsFile = nullptr;
    QPushButton *cmdOK = nullptr;
};
