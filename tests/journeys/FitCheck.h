#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The fit check: walks every visible widget of a window and reports each text that its widget
// does not show whole in its font, and each widget with a text that overlaps a visible sibling.
//
// Texts looked at: labels, buttons, check and option boxes, group-box titles, tab titles (a tab
// behind the tab bar's scroll arrows counts as cut), menu-bar entries and the menus under them,
// tool-bar captions and buttons pushed into a tool bar's extension, header sections of trees and
// tables, and the title cells and data cells of the flex grid (dates, numbers and money must show
// whole; other texts at least kReadableChars characters). A container smaller than its layout
// needs, a window larger than its screen and a window title longer than its title bar count too.
//
// The room a text is given is its widget's text rectangle as the style lays it out (indicators,
// icons, frames and margins taken off), cut by the ancestors that clip it; a widget inside a
// scroll area is not cut by it, since the user scrolls it into view. A widget wholly under an
// opaque sibling in front of it is out of sight and not looked at, and siblings that share a
// single row or column of pixels (where placements in twips round to pixels) do not overlap.
namespace FitCheck {

// Characters of a name or other free text that a grid cell shows at least.
constexpr int kReadableChars = 10;

// One line per fault: "<window>: <class> '<object name>' \"<text>\" <what>: needs WxH, has WxH".
QStringList Faults(QWidget *window);

} // namespace FitCheck
