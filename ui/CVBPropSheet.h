#pragma once

#include "CVBTabStrip.h"
#include "VBReportingObject.h"

#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QFont;
class QObject;
class QWidget;
class VBControlArray;
class VBTabStripControl;

// The OK, Cancel and Apply behaviour that every settings dialog shares, and the dialog's two
// results for its opener: whether the user cancelled and whether settings were applied. The
// dialog writes its settings itself; the sheet only keeps the buttons in step.
class CVBPropSheet : public VBReportingObject
{
public:
    CVBPropSheet();

    QString TypeName() const override { return QStringLiteral("CVBPropSheet"); }

    bool IsCanceled = false;
    QString StrButtonClose;
    QString StrButtonOK;

    const CVBTabStripRef &VBTabStrip() const;
    // "Name, size" and ", B", ", I", ", S", ", U" for bold, italic, struck and underlined.
    QString FontLabel(const QFont &rStdFont) const;
    bool IsDirty() const { return m_isDirty; }
    void Clear();
    // The tab strip and page array are optional (nullptr): without both no tabs are set up.
    void LoadControls(QWidget *rForm, QAbstractButton *rCommandOK, QAbstractButton *rCommandCancel,
                      QAbstractButton *rCommandApply, VBTabStripControl *rTabStrip,
                      VBControlArray *rControlArrayTab, const VBVariant &vTabsItem);
    void OnClickOk();
    void OnClickCancel();
    // The close box with changes not applied asks "Save changes?"; false when the user cancels.
    // rSave applies them on Yes.
    bool QueryCloseDirty(const std::function<void()> &rSave) const;
    void OnResizeTabStripContainer(VBTabStripControl *rTabStrip, VBControlArray *rControlArray);
    bool IsLoadingControls() const { return m_isLoadingControls; }
    void SetIsLoadingControls(bool b) { m_isLoadingControls = b; }
    void OnUserInput();
    void OnClickComboBox(int index);
    void OnChangeTextBox(int index);
    void OnClickApply();
    void OnClickTabStrip(VBTabStripControl *rTabStrip, VBControlArray *rControlArray);
    // The first element, lowest index first, whose "Tag" property is exactly sTag.
    QObject *GetControlFromArrayByTag(const VBControlArray &rControlArray,
                                      const QString &sTag) const;
    void InitCommandButtons();

private:
    bool m_isLoadingControls = false;
    bool m_isDirty = false;
    QPointer<QWidget> m_form;
    QPointer<QAbstractButton> m_ok;
    QPointer<QAbstractButton> m_cancel;
    QPointer<QAbstractButton> m_apply;
    mutable CVBTabStripRef m_tabStrip;
};
