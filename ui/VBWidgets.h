#pragma once

#include <QList>

class QColor;

class QWidget;

// How the toolkit sees a window and its controls: which widget is a form, which widget
// contains a control, and which widgets are the controls of a form.
namespace VBWidgets {

// A form is a window, or the widget an MDI sub-window shows.
bool IsForm(const QWidget *w);
// The multiple-document frame: a main window whose central widget is an MDI area.
bool IsMDIForm(const QWidget *w);
// A form shown in an MDI sub-window.
bool IsMDIChild(const QWidget *w);
// The control's container (its parent widget); none for a form.
QWidget *Container(const QWidget *w);
// The form that holds w (w itself when it is a form); none when w has no form.
QWidget *FormOf(QWidget *w);
// Every control of the form, in tree order, whatever its container: the children of the plain
// containers (widgets, frames, group boxes, splitters, stacked and tab pages, scroll areas,
// dock widgets) are controls of the form too; the inner parts of composite widgets, other
// windows and the forms of an MDI area are not.
QList<QWidget *> Controls(const QWidget *form);
// Paints w in its own back colour and text colour; without a back colour (an invalid one) its
// container's shows through.
void SetColors(QWidget *w, const QColor &back, const QColor &fore);

} // namespace VBWidgets
