/*
 * Keeps the list of loaded forms through guarded pointers and closes forms on the program's
 * behalf. Each access goes through Loaded, which first drops destroyed forms, so an index can
 * shift between calls.
 */
#include "VBForms.h"

#include "VBWidgets.h"

#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

QList<QPointer<QWidget>> &Loaded()
{
    static QList<QPointer<QWidget>> forms;
    forms.removeAll(QPointer<QWidget>());
    return forms;
}

constexpr char kUnloadingByCode[] = "VBIsUnloadingByCode";

} // namespace

namespace VBForms {

bool IsUnloadingByCode(const QWidget *window)
{
    return window && window->property(kUnloadingByCode).toBool();
}

void Add(QWidget *form)
{
    if (form && !Loaded().contains(form))
        Loaded().append(form);
}

int Count()
{
    return static_cast<int>(Loaded().size());
}

QWidget *Item(int index)
{
    const auto &forms = Loaded();
    return index >= 0 && index < forms.size() ? forms.at(index).data() : nullptr;
}

bool Unload(QWidget *form)
{
    if (!form)
        return false;
    QPointer<QWidget> guard(form);
    QPointer<QWidget> window = form;
    if (VBWidgets::IsMDIChild(form))
        window = form->parentWidget();
    // The mark sits on the window being closed, which for an MDI child is the sub-window and not
    // the form.
    window->setProperty(kUnloadingByCode, true);
    const bool isClosed = window->close();
    // Closing may have destroyed the window; one that survives, refused or merely hidden, must
    // lose the mark.
    if (window)
        window->setProperty(kUnloadingByCode, QVariant());
    if (!isClosed)
        return false;
    if (guard)
        Loaded().removeAll(guard);
    return true;
}

} // namespace VBForms
