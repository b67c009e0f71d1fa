#pragma once

#include <QList>

#include <initializer_list>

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
// The contrast of two colours as WCAG 2 measures it: 1 (none) to 21 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);
// The first of the colours that reads on `back` (4.5:1, what body text needs); the one that
// stands out most when none does. A window's own colour choice gives way to the desktop's
// where the desktop's colours would hide it.
QColor ReadableOn(const QColor &back, std::initializer_list<QColor> colours);

} // namespace VBWidgets
