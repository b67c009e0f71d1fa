#pragma once

#include "CVBFormAppearance.h"
#include "VBReportingObject.h"

#include <QPointer>
#include <QWidget>

class QLabel;

// Form support: binds one window, gives it the program's appearance record, and offers the
// services every window uses (centring, splash labels, unloading the other windows, enabling
// all controls at once, printing the window's image).
class CVBForm : public VBReportingObject
{
public:
    CVBForm();

    QString TypeName() const override { return QStringLiteral("CVBForm"); }

    QString StrPrintFormConfirm;
    QString StrDefaultPrinter;

    // The record last applied; a new default record when none is held.
    CVBFormAppearanceRef VBFormAppearance();
    void InitSplashLabels(QLabel *rControlProductName, QLabel *rControlCompanyName,
                          QLabel *rControlWarning, QLabel *rControlComments);
    QString CaptionAtLoad() const { return m_captionAtLoad; }
    bool LoadVBFormAppearance(const CVBFormAppearanceRef &rVBFormAppearance);
    bool LoadForm(QWidget *rForm, const CVBFormAppearanceRef &rVBFormAppearance);
    QWidget *Form() const { return m_form; }
    // Centres the held window on the screen.
    void Center();
    // Centres the held window on fParent, which must be a form; anything else is asserted and
    // the screen is used.
    void Center(QWidget *fParent);
    void UnloadAllExceptMe();
    void UnloadAllMDIChildren();
    void SetIsAllControlsEnabled(bool bIsEnabled);
    bool PrintForm();

private:
    void CenterOn(QWidget *reference);
    void IsMousePointerHand(const CVBFormAppearance &appearance);
    void SetBackAndForeColorForControlContainersAndLabels(const CVBFormAppearance &appearance);
    void SetBackAndForeColorForTextBox(const CVBFormAppearance &appearance);

    QPointer<QWidget> m_form;
    // The control that had the keyboard when the controls were disabled.
    QPointer<QWidget> m_focusWhileDisabled;
    CVBFormAppearanceRef m_appearance;
    QString m_captionAtLoad;
};
