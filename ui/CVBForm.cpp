/*
 * Binds a window through LoadForm, which registers it with VBForms, keeps its caption and applies
 * the appearance record. LoadVBFormAppearance runs up to three passes over the window's controls,
 * for cursors, container colours and text box colours, each behind its own switch in the record.
 * Centring, enabling and printing act on the held window, so LoadForm has to come first. The
 * window is held through a QPointer, which reads as null once the widget is destroyed. The two
 * unloading methods walk the VBForms list instead.
 */
#include "CVBForm.h"

#include "VBApp.h"
#include "VBAppInfo.h"
#include "VBForms.h"
#include "VBMsgBox.h"
#include "VBPrinterPlatform.h"
#include "VBVersionInfo.h"
#include "VBWidgets.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <utility>

namespace {

// The controls a user clicks: they take the hand pointer.
bool IsClickable(const QWidget *w)
{
    // qobject_cast also accepts derived classes, so a QListWidget passes as a QListView and a
    // QTreeWidget as a QTreeView.
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QListView *>(w) ||
           qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w) ||
           qobject_cast<const QPushButton *>(w) || qobject_cast<const QTabBar *>(w) ||
           qobject_cast<const QTabWidget *>(w) || qobject_cast<const QToolBar *>(w) ||
           qobject_cast<const QTreeView *>(w);
}

// Picture boxes (plain containers), frames, labels, check boxes and option buttons.
bool IsContainerOrLabel(const QWidget *w)
{
    // Plain widgets and frames are matched by their exact class, because a cast to QWidget would
    // accept every control and a cast to QFrame would let in text edits and lists. QLabel derives
    // from QFrame, so it needs its own cast below.
    const QMetaObject *mo = w->metaObject();
    return mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject ||
           qobject_cast<const QGroupBox *>(w) || qobject_cast<const QLabel *>(w) ||
           qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w);
}

bool IsTextBox(const QWidget *w)
{
    // Neither multi-line editor derives from the other, so both are tested.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w);
}

bool IsLocked(const QWidget *w)
{
    // The three text classes share no base that declares isReadOnly, so each is asked through its
    // own type.
    if (auto *line = qobject_cast<const QLineEdit *>(w))
        return line->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(w))
        return text->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return plain->isReadOnly();
    return false;
}

void SetColors(QWidget *w, QPalette::ColorRole backRole, const QColor &back,
               QPalette::ColorRole foreRole, const QColor &fore, bool setFore = true)
{
    // Working on a copy of the widget's palette keeps the roles that are not named here. With
    // setFore false the fore argument is ignored.
    QPalette palette = w->palette();
    palette.setColor(backRole, back);
    if (setFore)
        palette.setColor(foreRole, fore);
    w->setPalette(palette);
}

// The window a form lives in: its MDI sub-window, or the form itself.
QWidget *FrameOf(QWidget *form)
{
    // Moving an MDI child itself would only shift it inside its sub-window, so the parent is the
    // one to position.
    return VBWidgets::IsMDIChild(form) ? form->parentWidget() : form;
}

} // namespace

CVBForm::CVBForm()
    : StrPrintFormConfirm(QStringLiteral("Print the Current View?"))
    , StrDefaultPrinter(QStringLiteral("Default Printer"))
{
    VBObj();
}

CVBFormAppearanceRef CVBForm::VBFormAppearance()
{
    // After a null record was loaded, this makes a default one that has not been applied to the
    // window.
    if (!m_appearance)
        m_appearance = std::make_shared<CVBFormAppearance>();
    return m_appearance;
}

void CVBForm::InitSplashLabels(QLabel *rControlProductName, QLabel *rControlCompanyName,
                               QLabel *rControlWarning, QLabel *rControlComments)
{
    Trap([&] {
        VBNeed(rControlProductName)
            .setText(VBVersionInfo::ProductName() + QLatin1Char(' ') +
                     VBAppInfo::Running().Version());
        VBNeed(rControlCompanyName).setText(VBVersionInfo::CompanyName());
        VBNeed(rControlComments).setText(VBVersionInfo::Comments());
        VBNeed(rControlWarning)
            .setText(VBVersionInfo::LegalCopyright() + QStringLiteral("\r\n\r\n") +
                     VBVersionInfo::LegalTrademarks());
    });
}

bool CVBForm::LoadVBFormAppearance(const CVBFormAppearanceRef &rVBFormAppearance)
{
    return Trap(false, [&] {
        // The record is shared, not copied: a later change to it shows in VBFormAppearance() but
        // reaches the controls only when it is loaded again.
        m_appearance = rVBFormAppearance;
        // No record is a valid choice: the controls keep their look and the load succeeds.
        if (!rVBFormAppearance)
            return true;
        const CVBFormAppearance &a = *rVBFormAppearance;
        // A switch that is off skips its pass; it does not undo cursors or colours set by an
        // earlier record.
        if (a.IsMousePointerHand)
            IsMousePointerHand(a);
        if (a.IsBackAndForeColorForControlContainersAndLabelsSet)
            SetBackAndForeColorForControlContainersAndLabels(a);
        if (a.IsBackAndForeColorForTextBoxSet)
            SetBackAndForeColorForTextBox(a);
        return true;
    });
}

bool CVBForm::LoadForm(QWidget *rForm, const CVBFormAppearanceRef &rVBFormAppearance)
{
    return Trap(false, [&] {
        // Stored before the null test, so a call with null also lets go of the window held until
        // then.
        m_form = rForm;
        if (!rForm) {
            Assert();
            return false;
        }
        VBForms::Add(rForm);
        // Taken at load so that CaptionAtLoad() still gives this text after the title changes.
        m_captionAtLoad = rForm->windowTitle();
        return LoadVBFormAppearance(rVBFormAppearance);
    });
}

void CVBForm::IsMousePointerHand(const CVBFormAppearance &appearance)
{
    Trap([&] {
        // The switch alone changes nothing; a cursor must be present as well, since it is
        // dereferenced below.
        if (!appearance.StdPictureMousePointerHand)
            return;
        for (QWidget *w : VBWidgets::Controls(m_form)) {
            if (IsClickable(w))
                w->setCursor(*appearance.StdPictureMousePointerHand);
        }
    });
}

void CVBForm::SetBackAndForeColorForControlContainersAndLabels(const CVBFormAppearance &a)
{
    Trap([&] {
        QWidget *form = &VBNeed(m_form.data());
        // The MDI frame has no fore colour of its own.
        SetColors(form, QPalette::Window, a.BackColorForControlContainersAndLabels,
                  QPalette::WindowText, a.ForeColorForControlContainersAndLabels,
                  !VBWidgets::IsMDIForm(form));
        for (QWidget *w : VBWidgets::Controls(form)) {
            if (!IsContainerOrLabel(w))
                continue;
            SetColors(w, QPalette::Window, a.BackColorForControlContainersAndLabels,
                      QPalette::WindowText, a.ForeColorForControlContainersAndLabels);
            // Without this Qt leaves a plain child's background unpainted, and the parent would
            // show through instead of the new colour.
            w->setAutoFillBackground(true);
        }
    });
}

void CVBForm::SetBackAndForeColorForTextBox(const CVBFormAppearance &a)
{
    Trap([&] {
        for (QWidget *w : VBWidgets::Controls(m_form)) {
            const bool isList = qobject_cast<QListView *>(w) || qobject_cast<QComboBox *>(w);
            if (!isList && !IsTextBox(w))
                continue;
            // Lists and combo boxes count as unlocked, so they take the normal pair; a read-only
            // line edit takes the locked pair.
            const bool locked = !isList && IsLocked(w);
            SetColors(w, QPalette::Base,
                      locked ? a.BackColorForTextBoxLocked : a.BackColorForTextBox, QPalette::Text,
                      locked ? a.ForeColorForTextBoxLocked : a.ForeColorForTextBox);
        }
    });
}

void CVBForm::Center()
{
    Trap([&] { CenterOn(nullptr); });
}

void CVBForm::Center(QWidget *fParent)
{
    Trap([&] {
        if (!fParent || !VBWidgets::IsForm(fParent)) {
            Assert();
            // Null sends CenterOn to its screen branch.
            fParent = nullptr;
        }
        CenterOn(fParent);
    });
}

void CVBForm::CenterOn(QWidget *reference)
{
    QWidget *window = FrameOf(&VBNeed(m_form.data()));
    QRect area;
    // The reference is tested first, then the kind of window. For an MDI child a reference only
    // selects the client area branch; its own position is not used.
    if (!reference) {
        const QScreen *screen =
            window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        area = VBNeed(screen).geometry();
    } else if (!window->isWindow()) {
        // An MDI child centres in its frame's client area.
        area = QRect(QPoint(0, 0), window->parentWidget()->size());
    } else {
        // A window centres over its parent window where that window is on the screen.
        area = FrameOf(reference)->frameGeometry();
    }
    // For a top-level window move() places the outer frame, so the size must include title bar and
    // borders. A sub-window's size() already covers its own frame.
    const QSize size = window->isWindow() ? window->frameGeometry().size() : window->size();
    // A window 800 wide on a screen 1920 wide starting at 0 gets x = (1920 - 800) / 2 = 560. One
    // larger than the area gets a negative offset and overhangs on both sides.
    window->move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
}

void CVBForm::UnloadAllExceptMe()
{
    Trap([&] {
        // Walking down from the end keeps the indexes still to be visited valid as the list
        // shrinks.
        for (int i = VBForms::Count() - 1; i >= 0; --i) {
            QWidget *form = VBForms::Item(i);
            if (form && form != m_form)
                VBForms::Unload(form);
        }
    });
}

void CVBForm::UnloadAllMDIChildren()
{
    Trap([&] {
        // The walk starts at 1, so entry 0 is not examined.
        int i = 1;
        // The count is read anew each round because unloading shortens the list. After entry 1 is
        // unloaded, the former entry 2 stands at 1, so the index stays put.
        while (i < VBForms::Count()) {
            QWidget *form = VBForms::Item(i);
            // A child that refuses to close stays loaded; the walk then moves past it.
            if (VBWidgets::IsMDIChild(form) && VBForms::Unload(form))
                continue;
            ++i;
        }
    });
}

void CVBForm::SetIsAllControlsEnabled(bool bIsEnabled)
{
    Trap(QStringLiteral("IsAllControlsEnabled"), [&] {
        QWidget *form = m_form;
        if (!form)
            return;
        // A control gives up the keyboard as it is disabled; the one that had it takes it back
        // when the controls are enabled again, unless the keyboard went elsewhere meanwhile.
        if (!bIsEnabled && form->focusWidget())
            m_focusWhileDisabled = form->focusWidget();
        // The focus is read before this loop because disabling takes it away. Every control gets
        // the same state: enabling also turns on a control that had been disabled on its own
        // beforehand.
        for (QWidget *w : VBWidgets::Controls(form))
            w->setEnabled(bIsEnabled);
        if (!bIsEnabled)
            return;
        // Taking the pointer out and clearing it makes the restoration happen once per disabling.
        // A control destroyed meanwhile reads as null.
        QWidget *focus = std::exchange(m_focusWhileDisabled, nullptr);
        if (focus && !form->focusWidget() && focus->isVisible() && focus->isEnabled())
            focus->setFocus(Qt::OtherFocusReason);
    });
}

bool CVBForm::PrintForm()
{
    // Taken outside the lambda so that Trap and Assert are given the same routine.
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        QWidget *form = &VBNeed(m_form.data());
        if (VBWidgets::IsMDIForm(form)) {
            Assert(method);
            return false;
        }
        VBPrinterPlatform &printer = VBPrinterPlatform::Current();
        // Gives the question, a blank line, then the printer in brackets, as in "(Default Printer
        // - name)".
        const QString prompt = StrPrintFormConfirm + QStringLiteral("\r\n\r\n(") +
                               StrDefaultPrinter + QStringLiteral(" - ") + printer.DeviceName() +
                               QLatin1Char(')');
        if (VBMsgBox::Show(prompt, vbOKCancel, VBApp::Title()) != vbOK)
            return false;
        // repaint() draws at once, where update() would only queue it, so the window is redrawn
        // after the message box before its image is printed.
        form->repaint();
        printer.PrintWidget(form);
        return true;
    });
}
