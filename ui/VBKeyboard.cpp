#include "VBKeyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

bool IsEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsMenuKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_F10 &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

// The default button of a dialog, as Qt's dialog finds it.
QPushButton *DefaultButton(const QDialog *dialog)
{
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *button : buttons)
        if (button->isDefault() && button->isVisible() && button->window() == dialog)
            return button;
    return nullptr;
}

// Presses the button as a click does: it takes the focus first.
void Press(QPushButton *button)
{
    if (!button->isEnabled())
        return;
    if (button->focusPolicy() & Qt::ClickFocus)
        button->setFocus(Qt::ShortcutFocusReason);
    button->click();
}

// The menu the platform opens for the Menu key, for the focus widget.
void OpenMenu(QWidget *focus, const QKeyEvent *key)
{
    const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at),
                           key->modifiers() & ~Qt::ShiftModifier);
    QCoreApplication::sendEvent(focus, &menu);
}

// A control that Return must not press, nor take from the dialog: a check box, an option
// button, a frame (GTK's theme has the frame take it as a press of a check box in its title).
bool IsNeverPressed(const QWidget *widget)
{
    return (qobject_cast<const QAbstractButton *>(widget) &&
            !qobject_cast<const QToolButton *>(widget)) ||
           qobject_cast<const QGroupBox *>(widget);
}

class KeyWatch : public QObject
{
public:
    KeyWatch() { setObjectName(QStringLiteral("VBKeyboardKeyWatch")); }

protected:
    // A key goes to the focus widget first, then up to its window while none takes it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        const bool isFocus = widget == QApplication::focusWidget();
        if (isFocus && IsMenuKey(key)) {
            OpenMenu(widget, key);
            return Take(event);
        }
        if (!IsEnter(key))
            return false;
        if (auto *button = qobject_cast<QPushButton *>(widget); button && isFocus) {
            Press(button);
            return Take(event);
        }
        auto *dialog = qobject_cast<QDialog *>(widget->window());
        if (dialog && (widget == dialog || IsNeverPressed(widget))) {
            if (QPushButton *button = DefaultButton(dialog)) {
                Press(button);
                return Take(event);
            }
        }
        return false;
    }

private:
    static bool Take(QEvent *event)
    {
        event->accept();
        return true;
    }
};

} // namespace

namespace VBKeyboard {

void Install()
{
    auto *app = QCoreApplication::instance();
    if (!app || app->findChild<KeyWatch *>(QStringLiteral("VBKeyboardKeyWatch"),
                                           Qt::FindDirectChildrenOnly))
        return;
    auto *watch = new KeyWatch;
    watch->setParent(app);
    app->installEventFilter(watch);
}

} // namespace VBKeyboard
