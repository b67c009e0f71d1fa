/*
 * Helper operations on widgets: placing them in their container, finding, enabling and unloading
 * them, and copying or comparing fonts. Placement has two separate paths. Resize follows the
 * stored alignment and works in pixels, while FillContainer and FillContainerWithControl take
 * their neighbours as arguments and measure through VBTwips. The size limits WidthMax and
 * HeightMax act only in Move, which FillContainer uses for the main control. Most bodies run
 * inside Trap with a fallback result, so a false, -1 or null result can also mean that an error
 * occurred.
 */
#include "CVBControl.h"

#include "VBApp.h"
#include "VBAppInfo.h"
#include "VBControlArray.h"
#include "VBMsgBox.h"
#include "VBTwips.h"
#include "VBVersionInfo.h"
#include "VBWidgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QWidget>
#include <cmath>

namespace {

constexpr int vbErrNoSuchMember = 438;

bool IsShown(const QWidget *w)
{
    // isHidden, unlike isVisible, is false for a child whose form is not shown yet, so a layout
    // made before the form appears still leaves room for it.
    return !w->isHidden();
}

// The size the alignment rule fills: the container's outer size, also for a form.
QSize OuterSize(const QWidget *container)
{
    // For a window the frame geometry includes the title bar and borders, which size() leaves out.
    return container->isWindow() ? container->frameGeometry().size() : container->size();
}

} // namespace

CVBControl::CVBControl()
{
    Clear();
}

CVBControl::~CVBControl() = default;

// Also run by the constructor. The colours are copied from the application palette at this moment,
// so a later palette change shows only after another call. WidthMax and HeightMax are not reset
// here.
void CVBControl::Clear()
{
    const QPalette palette = QApplication::palette();
    BackColorReadOnly = palette.color(QPalette::Button);
    m_align = constAlignNone;
    m_backColorInit = palette.color(QPalette::Base);
    m_isLoadingFromCode = false;
}

// Returns the button's index in the array, not its position: with indexes 0, 2 and 5 and the last
// one checked, the result is 5. If several are checked, the first in the order of Indexes wins; -1
// means none.
qint16 CVBControl::GetOptionButtonSelection(const VBControlArray &rOptionButtonArray) const
{
    return Trap(qint16(-1), [&] {
        for (int index : rOptionButtonArray.Indexes()) {
            auto *button = rOptionButtonArray.ItemAs<QAbstractButton>(index);
            if (VBNeed(button).isChecked())
                return static_cast<qint16>(index);
        }
        return qint16(-1);
    });
}

QWidget *CVBControl::GetControlFromCollection(const QList<QWidget *> &rControlCollection,
                                              const QString &sControlName) const
{
    return Trap(static_cast<QWidget *>(nullptr), [&]() -> QWidget * {
        for (QWidget *w : rControlCollection) {
            // The match is exact, case included, and the first widget of that name wins.
            if (VBNeed(w).objectName() == sControlName)
                return w;
        }
        return nullptr;
    });
}

QList<QWidget *> &CVBControl::LoadCollectionFromControls(const QList<QWidget *> &rControls,
                                                         QList<QWidget *> &rColl) const
{
    Trap([&] {
        // A copy: rColl may be rControls itself.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        const QList<QWidget *> from = rControls;
        rColl.clear();
        rColl.append(from);
    });
    // The same list the caller passed, now holding only the new widgets, so that the call can be
    // used in an expression.
    return rColl;
}

void CVBControl::VBDoEvents() const
{
    Trap([&] { VBObj()->VBDoEvents(); });
}

// Finds the innermost container that holds both controls, walking outward from rControl and
// comparing each step with all containers of the other. With one control in panel P inside Q and
// the other directly in Q, P matches nothing and Q is returned. The walk stops at the form, so two
// controls that share only their form give null, and neither control counts as its own container.
QWidget *CVBControl::Container1stCommon(QWidget *rControl, QWidget *rControlToSearch) const
{
    return Trap(static_cast<QWidget *>(nullptr), [&]() -> QWidget * {
        VBNeed(rControl);
        VBNeed(rControlToSearch);
        for (QWidget *a = VBWidgets::Container(rControl); a && !VBWidgets::IsForm(a);
             a = a->parentWidget()) {
            for (QWidget *b = VBWidgets::Container(rControlToSearch); b && !VBWidgets::IsForm(b);
                 b = b->parentWidget()) {
                if (a == b)
                    return a;
            }
        }
        return nullptr;
    });
}

void CVBControl::ShowAboutBox() const
{
    Trap([&] {
        const QString crlf = QStringLiteral("\r\n");
        const QString text = VBApp::Title() + QLatin1Char(' ') + VBAppInfo::Running().Version() +
                             crlf + VBVersionInfo::Comments() + crlf +
                             VBVersionInfo::CompanyName() + crlf + VBVersionInfo::LegalCopyright() +
                             crlf + VBVersionInfo::LegalTrademarks();
        VBMsgBox::Show(text, vbOKOnly, VBApp::Title());
    });
}

// Widgets and actions are tried apart because Qt gives them no common base class with setEnabled.
// A null view returns false silently; any other kind of object is reported as error 438 and also
// returns false.
bool CVBControl::SetEnabled(QObject *rView, bool bIsEnabled) const
{
    if (!rView)
        return false;
    return Trap(false, [&] {
        if (auto *w = qobject_cast<QWidget *>(rView)) {
            w->setEnabled(bIsEnabled);
            return true;
        }
        if (auto *a = qobject_cast<QAction *>(rView)) {
            a->setEnabled(bIsEnabled);
            return true;
        }
        const VBErr err{vbErrNoSuchMember,
                        QStringLiteral("Object doesn't support this property or method"),
                        TypeName()};
        VBObj()->HandleErr(&err, this,
                           QStringLiteral("SetEnabled - 'Enabled' property not found."));
        return false;
    });
}

void CVBControl::OnContainerResize(QWidget *rControl) const
{
    Trap([&] { Resize(rControl); });
}

// Applies the stored alignment to one control. It does nothing for a control without a container,
// so it must be called again whenever the container's size changes.
void CVBControl::Resize(QWidget *rControl) const
{
    Trap([&] {
        QWidget *container = VBWidgets::Container(&VBNeed(rControl));
        if (!container)
            return;
        // Whole numbers of full width: a large screen overflows 16 bits.
        const QSize size = OuterSize(container);
        switch (m_align) {
        case constAlignNone:
            break;
        case constAlignFillContainer:
            rControl->setGeometry(0, 0, size.width(), size.height());
            break;
        case constAlignRightStretch:
            // Keeps the left edge and the height and stretches the right edge to the container's:
            // in a width of 500, a control at x 120 becomes 380 wide. One that starts at 520 gets
            // width 0, not a negative one.
            rControl->resize(std::max(0, size.width() - rControl->x()), rControl->height());
            break;
        default:
            Assert();
        }
    });
}

void CVBControl::UnloadControlArray(VBControlArray &rControlArray) const
{
    Trap([&] {
        // Read once before the loop, since unloading changes the count. Element 0 stays loaded,
        // and the indexes are taken to run without gaps: a count of 4 unloads 1, 2 and 3.
        const int count = rControlArray.Count();
        for (int i = 1; i < count; ++i)
            rControlArray.Unload(i);
    });
}

void CVBControl::FontCopy(const QFont &rStdFontFrom, QFont &rStdFontTo) const
{
    Trap([&] {
        rStdFontTo.setFamily(rStdFontFrom.family());
        const double size = rStdFontFrom.pointSizeF();
        // A font sized in pixels reports -1 here; the target then keeps the size it had.
        if (size > 0 && size <= 2048)
            rStdFontTo.setPointSizeF(size);
        rStdFontTo.setBold(rStdFontFrom.bold());
        rStdFontTo.setItalic(rStdFontFrom.italic());
        rStdFontTo.setUnderline(rStdFontFrom.underline());
        rStdFontTo.setStrikeOut(rStdFontFrom.strikeOut());
        // Must follow setBold, which itself sets the weight: a source of 600 counts as bold and
        // becomes 700 first, then 600 again here. Weights outside 400 to 700 keep what setBold
        // chose, so 900 ends as 700 and 300 as 400.
        const int weight = rStdFontFrom.weight();
        if (weight >= 400 && weight <= 700)
            rStdFontTo.setWeight(static_cast<QFont::Weight>(weight));
    });
}

bool CVBControl::IsFontsEqual(const QFont &rStdFont1, const QFont &rStdFont2) const
{
    return Trap(false, [&] {
        // Sizes compare as the platform's fixed-point font size (four decimals).
        const auto fixed = [](double size) {
            // Rounding hides tiny differences: 8.25 and 8.25001 both become 82500 and count as
            // equal.
            return std::llround(size * 10000.0);
        };
        // The pixel size is compared as well, because every font sized in pixels has the point
        // size -1 and two different ones would otherwise look the same.
        return fixed(rStdFont1.pointSizeF()) == fixed(rStdFont2.pointSizeF()) &&
               rStdFont1.pixelSize() == rStdFont2.pixelSize() &&
               rStdFont1.family() == rStdFont2.family() &&
               rStdFont1.weight() == rStdFont2.weight() &&
               rStdFont1.strikeOut() == rStdFont2.strikeOut() &&
               rStdFont1.underline() == rStdFont2.underline() &&
               rStdFont1.italic() == rStdFont2.italic() && rStdFont1.bold() == rStdFont2.bold();
    });
}

void CVBControl::MovePortraitOrLandscape(QWidget *rControl, bool bIsPortrait) const
{
    Trap([&] {
        const QSize size = VBNeed(rControl).size();
        // Swaps the sides only when they contradict the orientation asked for: 300 by 200 becomes
        // 200 by 300 for portrait. A square stays as it is, and the position is kept.
        const bool swap = bIsPortrait ? size.width() > size.height() : size.height() > size.width();
        if (swap)
            rControl->resize(size.height(), size.width());
    });
}

// Stacks an optional top control, the main control and an optional bottom one within the given
// area, all at its full width. The outer two keep their heights and the main one takes the rest.
// All that are given are also shown and raised, even if they were hidden before.
bool CVBControl::FillContainerWithControl(QWidget *rControl, double nScaleLeft, double nScaleTop,
                                          double nScaleWidth, double nScaleHeight,
                                          QWidget *rControlTop, QWidget *rControlBottom) const
{
    return Trap(false, [&] {
        VBNeed(rControl);
        double top = nScaleTop;
        if (rControlTop) {
            const double topHeight = VBTwips::Height(rControlTop);
            top = nScaleTop + topHeight;
            VBTwips::Move(rControlTop, nScaleLeft, nScaleTop, nScaleWidth, topHeight);
            rControlTop->show();
            rControlTop->raise();
        }
        // In an area of height 6000 from top 0, a top control of 500 and a bottom one of 300 leave
        // 5200, so the bottom one starts at 5700.
        double height = nScaleHeight - (top - nScaleTop);
        if (rControlBottom)
            height -= VBTwips::Height(rControlBottom);
        // When the outer controls need more than there is, the main one gets the full height of
        // the area and reaches past its lower edge: 700 - 500 - 300 is below 0, so it becomes 700.
        if (height < 0)
            height = nScaleHeight;
        if (rControlBottom) {
            VBTwips::Move(rControlBottom, nScaleLeft, top + height, nScaleWidth,
                          VBTwips::Height(rControlBottom));
            rControlBottom->show();
            rControlBottom->raise();
        }
        VBTwips::Move(rControl, nScaleLeft, top, nScaleWidth, height);
        rControl->show();
        rControl->raise();
        return true;
    });
}

// Fits the control between an optional header and footer, which keep their heights and take the
// full width. An absent argument means there is none, while one that is present but null is a
// caller's mistake: it asserts and returns false before anything is moved.
bool CVBControl::FillContainer(QWidget *rControl, VBOptionalControl rControlHeader,
                               VBOptionalControl rControlFooter) const
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        QWidget *container = VBWidgets::Container(&VBNeed(rControl));
        const double h = VBTwips::Height(container);
        const double w = VBTwips::Width(container);

        // The footer sits on the bottom edge unless it is taller than the container.
        const auto placeFooter = [&](QWidget *footer) {
            const double footerHeight = VBTwips::Height(footer);
            // In a container of 6000 a footer of 400 goes to 5600; one of 6000 or more keeps its
            // present top.
            const double top = h - footerHeight > 0 ? h - footerHeight : VBTwips::Top(footer);
            VBTwips::Move(footer, 0, top, w, footerHeight);
        };

        if (!rControlHeader && !rControlFooter) {
            Move(rControl, 0, 0, w, h);
            return true;
        }
        if (rControlHeader && rControlFooter) {
            QWidget *header = *rControlHeader;
            QWidget *footer = *rControlFooter;
            if (!header || !footer) {
                Assert(method);
                return false;
            }
            const double headerHeight = VBTwips::Height(header);
            const double footerHeight = VBTwips::Height(footer);
            VBTwips::Move(header, 0, 0, w, headerHeight);
            placeFooter(footer);
            // Here both heights are taken off even if a bar is hidden, unlike in the branches for
            // one bar. With 6000, 500 and 400 the body gets 5100; if nothing would be left, it
            // keeps its present height.
            const double body = h - headerHeight - footerHeight > 0
                                    ? h - headerHeight - footerHeight
                                    : VBTwips::Height(rControl);
            Move(rControl, 0, headerHeight, w, body);
            return true;
        }
        if (rControlFooter) {
            QWidget *footer = *rControlFooter;
            if (!footer) {
                Assert(method);
                return false;
            }
            placeFooter(footer);
            double body = h;
            // A hidden footer is still put in place, ready to be shown, but takes no room from the
            // body.
            if (IsShown(footer)) {
                const double footerHeight = VBTwips::Height(footer);
                body = h - footerHeight > 0 ? h - footerHeight : VBTwips::Height(rControl);
            }
            Move(rControl, 0, 0, w, body);
            return true;
        }
        QWidget *header = *rControlHeader;
        if (!header) {
            Assert(method);
            return false;
        }
        const double headerHeight = VBTwips::Height(header);
        VBTwips::Move(header, 0, 0, w, headerHeight);
        // Paints at once instead of waiting for the event loop.
        header->repaint();
        double top = 0;
        double body = h;
        // A hidden header leaves the body at the top with the full height.
        if (IsShown(header)) {
            top = headerHeight;
            body = h - headerHeight > 0 ? h - headerHeight : VBTwips::Height(rControl);
        }
        Move(rControl, 0, top, w, body);
        return true;
    });
}

// Caps the size at the limits, where an empty limit means none: with WidthMax at 5000, a width of
// 6000 becomes 5000. Left and top are untouched, so a capped control stays at its corner and
// leaves the rest of the space free.
void CVBControl::Move(QWidget *rControl, double left, double top, double width, double height) const
{
    if (!WidthMax.IsEmpty() && width > WidthMax.ToDouble())
        width = WidthMax.ToDouble();
    if (!HeightMax.IsEmpty() && height > HeightMax.ToDouble())
        height = HeightMax.ToDouble();
    VBTwips::Move(rControl, left, top, width, height);
}
