/*
 * Measures the texts and widgets of a shown window and returns a line of text for each fault: a
 * text with less room than it needs, a window off the screen, siblings that overlap. Faults makes
 * a Walker for the one call. The Walker checks the window's frame and title, then goes down
 * through the visible children, picks a check by widget class and compares the siblings at each
 * level. The checks work out a needed and a given size, mostly with the widget's own style and
 * font, and gather what falls short in m_faults. Nothing is clicked, resized or scrolled, so the
 * result holds for the tab and size the caller has brought up before the call.
 */
#include "FitCheck.h"

#include "VBFlexGridControl.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <climits>

namespace {

// A line break in the text is written out as \n, so that a fault stays on one line of the report.
QString Quoted(const QString &sText)
{
    QString one = sText;
    one.replace(u'\n', QStringLiteral("\\n"));
    return u'"' + one + u'"';
}

QString SizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Both directions must fit, and an exact fit passes: 40x13 fits in 40x13 but not in 60x12.
bool Fits(const QSize &need, const QSize &given)
{
    return need.width() <= given.width() && need.height() <= given.height();
}

// The part of a widget's rectangle that its ancestors leave in sight, in its own coordinates.
// A scroll area's viewport does not cut what it holds: the user scrolls it into view.
QRect SightRect(const QWidget *w)
{
    QRect sight = w->rect();
    QPoint offset; // of the widget in the ancestor's coordinates
    // Stops at the window itself, whose own parent, if it has one, does not clip it.
    for (const QWidget *child = w; !child->isWindow() && child->parentWidget();
         child = child->parentWidget()) {
        const QWidget *parent = child->parentWidget();
        // Positions are relative to the direct parent, so their sum places the widget in the
        // ancestor reached so far.
        offset += child->pos();
        const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        // Leaves the loop before this parent cuts, so neither the viewport nor anything outside it
        // counts. Containers between the widget and the viewport have made their cut by then.
        if (area && area->viewport() == parent)
            break;
        // The ancestor's rectangle, moved into the widget's coordinates. A widget 60 wide at x 10
        // in a parent 50 wide meets -10 to 39 and keeps 0 to 39, which is 40 pixels.
        sight &= QRect(-offset, parent->size());
    }
    return sight;
}

// The room a rectangle of the widget keeps once its ancestors have cut it.
QSize Given(const QWidget *w, const QRect &rect)
{
    // A rectangle that is cut away wholly counts as 0x0, so a text that needs any room there is
    // reported.
    const QRect shown = rect & SightRect(w);
    return shown.isValid() ? shown.size() : QSize(0, 0);
}

// Tells CheckOverlaps which widgets matter. Labels and buttons count when they have a text; group
// boxes, combo boxes and edit fields count even while empty.
bool IsTextual(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().isEmpty();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return !button->text().isEmpty();
    return qobject_cast<const QGroupBox *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// Used to name a widget in a fault. A widget of another class, a spin box for one, gives an empty
// text, and its class and object name must identify it.
QString TextOf(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(w))
        return group->title();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    return QString();
}

// The mnemonic flag leaves the marking ampersand out of the width: "&Save" is measured as "Save".
// Line breaks in the text add to the height.
QSize TextSize(const QFontMetrics &fm, const QString &sText)
{
    return fm.size(Qt::TextShowMnemonic, sText);
}

// The texts of a flex grid that must show whole: numbers, money, per cents, times and dates.
bool IsWholeText(const QString &sText)
{
    // The numeric pattern must match the text from end to end, as in "$1,234.50", while a date
    // such as "12-Mar-2024" may stand anywhere within other words.
    static const QRegularExpression numeric(QStringLiteral(R"(^[\s\d$€£%.,:/()+\-]+$)"));
    static const QRegularExpression date(
        QStringLiteral(R"(\b\d{1,2}[-/ .][A-Za-z]{3,9}[-/ .]\d{2,4}\b)"));
    // A lone "-" or "$" matches the numeric pattern too; asking for a digit keeps such texts out.
    static const QRegularExpression digit(QStringLiteral("\\d"));
    return sText.contains(digit) &&
           (numeric.match(sText).hasMatch() || date.match(sText).hasMatch());
}

// Serves one run over one window. The checks share m_faults and m_name, and they add to the list
// in the order the widgets are visited.
class Walker
{
public:
    // The name that opens each fault is the window's title, or its object name if it has no title,
    // or else its class name, so it is not left empty.
    explicit Walker(QWidget *window)
        : m_window(window)
        , m_name(!window->windowTitle().isEmpty() ? window->windowTitle()
                 : !window->objectName().isEmpty()
                     ? window->objectName()
                     : QString::fromLatin1(window->metaObject()->className()))
    {
    }

    QStringList Run()
    {
        // The window check comes first because it may wait with events being handled, and the
        // window may still be placed or resized meanwhile. The walk then measures what came of it.
        CheckWindow();
        Walk(m_window);
        return m_faults;
    }

private:
    QString Name(const QObject *o) const
    {
        return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(o->metaObject()->className()),
                                             o->objectName());
    }
    // Records without comparing the sizes, for callers that have found the fault by another test.
    void Fault(const QObject *o, const QString &sText, const QString &sWhat, const QSize &need,
               const QSize &given)
    {
        m_faults << QStringLiteral("%1: %2 %3 %4: needs %5, has %6")
                        .arg(m_name, Name(o), Quoted(sText), sWhat, SizeText(need),
                             SizeText(given));
    }
    // Records a fault when the room falls short in width or height. The sizes must be in the same
    // pixels and cover the same things, such as icon and padding on both sides or on neither.
    void Check(const QObject *o, const QString &sText, const QString &sWhat, const QSize &need,
               const QSize &given)
    {
        if (!Fits(need, given))
            Fault(o, sText, sWhat, need, given);
    }

    void CheckWindow()
    {
        const QScreen *screen = m_window->screen();
        if (!screen)
            return;
        // The available geometry leaves out what the desktop keeps for itself, such as a task bar.
        const QRect room = screen->availableGeometry();
        // On a busy machine the window manager may not have placed a new window yet, and
        // until then its frame reads as empty; the check below says what is wrong if it never is.
        static_cast<void>(
            QTest::qWaitFor([&] { return room.contains(m_window->frameGeometry()); }, 2000));
        // Read again after the wait, since the frame may have changed during it.
        const QRect frame = m_window->frameGeometry();
        // A frame flush with the edges passes. One 800 wide at x 300 on a screen of 1024 is
        // reported as needing 800 and having 724.
        if (!room.contains(frame))
            Fault(m_window, m_window->windowTitle(),
                  QStringLiteral("window off the screen (frame %1,%2 on %3,%4 of %5)")
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(room.x())
                      .arg(room.y())
                      .arg(SizeText(room.size())),
                  frame.size(), (frame & room).size());
        // The window manager draws the title in its own bold font, beside the window's icon
        // and its buttons: the application's font made bold and four buttons of the title
        // bar's height stand for them.
        if (!m_window->windowTitle().isEmpty()) {
            QFont bold = QGuiApplication::font();
            bold.setBold(true);
            const QFontMetrics fm(bold);
            // With a font height of 16 the bar is 22 high and the four buttons take 88, so a title
            // 100 wide needs 188.
            const int bar = fm.height() + 6;
            const QSize need(fm.horizontalAdvance(m_window->windowTitle()) + 4 * bar, bar);
            // The bar's height stands on both sides, so the width alone decides.
            Check(m_window, m_window->windowTitle(), QStringLiteral("window title"), need,
                  QSize(std::max(frame.width(), m_window->width()), bar));
        }
    }

    // Checks the widget, then its children depth first, then the children against one another.
    // Child windows are left out: a dialog is checked by a call of its own.
    void Walk(QWidget *w)
    {
        Visit(w);
        QList<QWidget *> shown;
        for (QObject *o : w->children()) {
            auto *child = qobject_cast<QWidget *>(o);
            if (child && !child->isWindow() && child->isVisible())
                shown << child;
        }
        // A widget wholly under an opaque sibling in front of it (a page behind the page of
        // the chosen tab, a window behind a maximised one) is out of the user's sight.
        for (int i = 0; i < shown.size(); ++i) {
            // Qt keeps children in stacking order, the last in front, so just the later siblings
            // can cover this one. One that paints no background of its own does not hide what is
            // behind it.
            const bool isCovered = std::any_of(shown.begin() + i + 1, shown.end(), [&](QWidget *s) {
                return s->geometry().contains(shown[i]->geometry()) &&
                       (s->autoFillBackground() || s->testAttribute(Qt::WA_OpaquePaintEvent) ||
                        qobject_cast<QMdiSubWindow *>(s));
            });
            // Removal moves the next widget to this index, so the index steps back to meet it.
            // Dropping a covered widget loses no cover for those behind it: whatever it contained,
            // the widget in front of it contains as well.
            if (isCovered)
                shown.removeAt(i--);
        }
        // Covered widgets are out of the list by now. Otherwise the controls of a page behind the
        // chosen tab would be checked, and the page would count as overlapping.
        for (QWidget *child : shown)
            Walk(child);
        CheckOverlaps(shown);
    }

    void Visit(QWidget *w)
    {
        if (auto *grid = qobject_cast<VBFlexGridControl *>(w))
            CheckGrid(grid);
        else if (auto *header = qobject_cast<QHeaderView *>(w))
            CheckHeader(header);
        // Line edits, combo boxes and spin boxes have no branch here; they take part in the layout
        // check and in the overlaps.
        if (auto *label = qobject_cast<QLabel *>(w))
            CheckLabel(label);
        else if (auto *button = qobject_cast<QPushButton *>(w))
            CheckPushButton(button);
        else if (auto *box = qobject_cast<QCheckBox *>(w))
            CheckIndicatorButton(box, QStyle::SE_CheckBoxContents);
        else if (auto *option = qobject_cast<QRadioButton *>(w))
            CheckIndicatorButton(option, QStyle::SE_RadioButtonContents);
        else if (auto *tool = qobject_cast<QToolButton *>(w))
            CheckToolButton(tool);
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            CheckGroupBox(group);
        else if (auto *tabs = qobject_cast<QTabBar *>(w))
            CheckTabBar(tabs);
        else if (auto *bar = qobject_cast<QMenuBar *>(w))
            CheckMenuBar(bar);
        else if (auto *toolBar = qobject_cast<QToolBar *>(w))
            CheckToolBar(toolBar);
        // Runs whatever the class, since a group box or a plain container may carry a layout.
        CheckLayoutRoom(w);
    }

    // A container smaller than its layout needs squeezes or hides what it holds.
    void CheckLayoutRoom(QWidget *w)
    {
        // A window is left to CheckWindow, and a layout that is switched off places nothing, so
        // its needs do not count.
        if (!w->layout() || w->isWindow() || !w->layout()->isEnabled())
            return;
        // An invalid hint means that the widget states no minimum.
        const QSize need = w->minimumSizeHint();
        if (need.isValid())
            Check(w, TextOf(w), QStringLiteral("squeezed below its layout"), need, w->size());
    }

    void CheckLabel(QLabel *label)
    {
        const QString text = label->text();
        // A label that shows a picture draws no text to measure.
        if (text.isEmpty() || !label->pixmap().isNull())
            return;
        QRect room = label->contentsRect();
        const int margin = label->margin();
        room.adjust(margin, margin, -margin, -margin);
        // A negative indent, Qt's default, leaves the amount to Qt, and nothing is taken off for
        // it here.
        if (label->indent() > 0)
            room.adjust(label->indent(), 0, 0, 0);
        QSize need;
        const bool isRich = label->textFormat() == Qt::RichText ||
                            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        // Rich text is laid out as a document, because font metrics would count its tags as
        // letters.
        if (isRich) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            // The width must be set before the size is read: it decides where lines break and so
            // how high the text becomes.
            if (label->wordWrap())
                doc.setTextWidth(room.width());
            // A document's sizes are fractional and round up, so 100.2 needs 101 pixels.
            need = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        } else {
            const QFontMetrics fm = label->fontMetrics();
            // A label takes an ampersand as a mnemonic mark when it has a buddy; without one it
            // draws the character, which then needs its width.
            const int flags = label->buddy() ? Qt::TextShowMnemonic : 0;
            // Wrapped text gets the room's width and almost unlimited height, so the height that
            // comes back is the one needed. A text 180 wide in a room of 100 takes at least two
            // lines, about 30 pixels at 15 a line. A single word wider than the room makes the
            // result wider, and the check fails on width. The lower bound of 1 keeps the rectangle
            // valid when margins use up the room.
            if (label->wordWrap())
                need = fm.boundingRect(QRect(0, 0, std::max(room.width(), 1), INT_MAX / 2),
                                       flags | Qt::TextWordWrap, text)
                           .size();
            else
                need = fm.size(flags, text);
        }
        Check(label, text, QString(), need, Given(label, room));
    }

    // Describes the button to its style much as painting does, so that the contents rectangle
    // asked for with it matches the button on the screen.
    static QStyleOptionButton ButtonOption(const QAbstractButton *button)
    {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        // These features belong to push buttons; check boxes and radio buttons pass through
        // without them.
        if (const auto *push = qobject_cast<const QPushButton *>(button)) {
            if (push->isDefault())
                opt.features |= QStyleOptionButton::DefaultButton;
            if (push->isFlat())
                opt.features |= QStyleOptionButton::Flat;
            if (push->menu())
                opt.features |= QStyleOptionButton::HasMenu;
        }
        return opt;
    }
    // The room a button's caption and icon need side by side.
    static QSize CaptionNeed(const QAbstractButton *button)
    {
        // The icon stands beside the text with 4 pixels between: a text of 60x15 and an icon of
        // 16x16 need 80x16.
        QSize need = TextSize(button->fontMetrics(), button->text());
        if (!button->icon().isNull()) {
            const QSize icon = button->icon().actualSize(button->iconSize());
            need = QSize(need.width() + icon.width() + 4, std::max(need.height(), icon.height()));
        }
        return need;
    }

    void CheckPushButton(QPushButton *button)
    {
        if (button->text().isEmpty())
            return;
        const QStyleOptionButton opt = ButtonOption(button);
        QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        // The menu arrow takes its place from the right of the contents, so the caption cannot use
        // it.
        if (button->menu())
            room.adjust(0, 0,
                        -button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, button),
                        0);
        Check(button, button->text(), QString(), CaptionNeed(button), Given(button, room));
    }

    // The caller names the style element that holds the caption of its kind of button; the box or
    // circle lies outside that element.
    void CheckIndicatorButton(QAbstractButton *button, QStyle::SubElement contents)
    {
        if (button->text().isEmpty())
            return;
        const QStyleOptionButton opt = ButtonOption(button);
        const QRect room = button->style()->subElementRect(contents, &opt, button);
        Check(button, button->text(), QString(), CaptionNeed(button), Given(button, room));
    }

    void CheckToolButton(QToolButton *button)
    {
        const Qt::ToolButtonStyle style = button->toolButtonStyle();
        // An icon-only button may carry a text that it does not draw. Names that start with "qt_"
        // are those Qt gives to its own inner buttons.
        if (button->text().isEmpty() || style == Qt::ToolButtonIconOnly ||
            button->objectName().startsWith(QLatin1String("qt_")))
            return;
        const QSize text = TextSize(button->fontMetrics(), button->text());
        const QSize icon = button->icon().isNull() || style == Qt::ToolButtonTextOnly
                               ? QSize(0, 0)
                               : button->icon().actualSize(button->iconSize());
        QSize need = text;
        // For a text of 50x15 and an icon of 24x24, the text under the icon needs 50x43 and the
        // text beside it 78x24.
        if (!icon.isEmpty() && style == Qt::ToolButtonTextUnderIcon)
            need = QSize(std::max(text.width(), icon.width()), icon.height() + 4 + text.height());
        else if (!icon.isEmpty())
            need = QSize(icon.width() + 4 + text.width(), std::max(icon.height(), text.height()));
        const int frame =
            button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        Check(button, button->text(), QString(), need,
              Given(button, button->rect().adjusted(frame, frame, -frame, -frame)));
    }

    void CheckGroupBox(QGroupBox *group)
    {
        if (group->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.lineWidth = 1;
        opt.textAlignment = group->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The check box shifts the title aside, so the style must know of it before it places the
        // label.
        if (group->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (group->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                           QStyle::SC_GroupBoxLabel, group);
        const QSize need = TextSize(group->fontMetrics(), group->title());
        // Takes the title's start from the style but its size from the text, so that the box's
        // edge does the cutting. A title 120 wide that starts at x 9 in a box 100 wide keeps 91.
        Check(group, group->title(), QStringLiteral("title"), need,
              Given(group, QRect(label.topLeft(), need)));
    }

    void CheckTabBar(QTabBar *bar)
    {
        // The scroll arrows stand over the end of the tabs: what lies under them is hidden.
        QRect room = bar->rect();
        // The leftmost visible arrow sets the limit; with no arrow showing, the whole bar is room.
        for (QToolButton *arrow : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            if (arrow->isVisible())
                room.setRight(std::min(room.right(), arrow->x() - 1));
        const int hspace = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = bar->tabText(i);
            QSize need = TextSize(bar->fontMetrics(), text);
            need.rwidth() += hspace;
            if (!bar->tabIcon(i).isNull())
                need.rwidth() += bar->iconSize().width() + 4;
            // The need is at least the tab's own width, so a tab partly under the arrows is a
            // fault even if its text would fit in the rest: 80 wide with 50 in sight is reported,
            // though the text takes 40. A text wider than its tab fails as well.
            const QRect tab = bar->tabRect(i);
            Check(bar, text, QStringLiteral("tab %1").arg(i + 1),
                  QSize(std::max(need.width(), tab.width()), need.height()),
                  Given(bar, tab & room));
        }
    }

    void CheckMenuBar(QMenuBar *bar)
    {
        // Entries that do not fit go behind the bar's extension button.
        const QRect room = bar->rect();
        for (QAction *action : bar->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            const QRect place = bar->actionGeometry(action);
            // An entry without a place has an empty rectangle. Check would let it pass, as 0x0
            // fits in 0x0, so the fault is recorded directly.
            if (!room.contains(place) || place.isEmpty())
                Fault(bar, action->text(), QStringLiteral("menu entry"), place.size(),
                      (place & room).size());
            // A menu is a window of its own, which Walk skips, so it is measured from its entry
            // here without being opened.
            if (action->menu())
                CheckMenu(action->menu());
        }
    }

    void CheckMenu(QMenu *menu)
    {
        // A menu sizes itself to its entries; it must fit on the screen.
        const QScreen *screen = m_window->screen();
        if (screen)
            Check(menu, menu->title(), QStringLiteral("menu"), menu->sizeHint(),
                  screen->availableGeometry().size());
        // Goes down through the submenus, each of which must fit on the screen by itself.
        for (QAction *action : menu->actions())
            if (action->menu() && action->isVisible())
                CheckMenu(action->menu());
    }

    void CheckToolBar(QToolBar *bar)
    {
        // Qt gives the extension button this name. While it is hidden, no action has been moved
        // behind it.
        const auto *more = bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"),
                                                     Qt::FindDirectChildrenOnly);
        if (!more || !more->isVisible())
            return;
        for (QAction *action : bar->actions()) {
            QWidget *button = bar->widgetForAction(action);
            // The action is meant to be seen but its button is not showing: this is how an action
            // behind the extension is told from one the program has hidden.
            if (action->isVisible() && !action->isSeparator() && button && !button->isVisible())
                Fault(bar, action->text(), QStringLiteral("behind the tool bar's extension"),
                      button->sizeHint(), QSize(0, 0));
        }
    }

    void CheckHeader(QHeaderView *header)
    {
        const QAbstractItemModel *model = header->model();
        if (!model)
            return;
        const QFontMetrics fm = header->fontMetrics();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int mark = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
        const bool isHorizontal = header->orientation() == Qt::Horizontal;
        for (int i = 0; i < header->count(); ++i) {
            // Hidden sections and those of no width show no title that could be cut.
            if (header->isSectionHidden(i) || header->sectionSize(i) <= 0)
                continue;
            const QString text = model->headerData(i, header->orientation()).toString();
            if (text.isEmpty())
                continue;
            // With a margin of 4 and a sort mark of 10, a title 50 wide needs 58, or 72 in the
            // section that carries the sort mark.
            QSize need = fm.size(0, text) + QSize(2 * margin, 0);
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == i)
                need.rwidth() += mark + margin;
            // The section's full size counts, not the part in sight, so a section scrolled out of
            // view is judged like the others.
            const QSize given = isHorizontal ? QSize(header->sectionSize(i), header->height())
                                             : QSize(header->width(), header->sectionSize(i));
            Check(header, text, QStringLiteral("section %1").arg(i), need, given);
        }
    }

    // Titles and numbers show whole; other texts at least their first characters.
    void CheckGrid(VBFlexGridControl *grid)
    {
        // The inset of the cell's text from the left and right edges; it is taken off twice below.
        const int margin =
            grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        const int lineWidth = grid->showGrid() ? 1 : 0;
        // The text comes from the grid, while font, column width and row height come from the view
        // that draws the cell: the band for the fixed rows, the grid itself for the rest.
        const auto cell = [&](QTableView *view, int row, int col) {
            const QFontMetrics fm = view->fontMetrics();
            const QString text = grid->TextMatrix(row, col);
            if (text.isEmpty())
                return;
            // A column of 80 with a grid line of 1 and margins of 3 leaves 73 for the text.
            const QSize room(view->columnWidth(col) - lineWidth - 2 * margin,
                             view->rowHeight(row) - lineWidth);
            const QSize need = fm.boundingRect(QRect(0, 0, std::max(room.width(), 1), INT_MAX / 2),
                                               Qt::TextWordWrap, text)
                                   .size();
            const QString where = QStringLiteral("cell %1,%2").arg(row).arg(col);
            if (row < grid->FixedRows() || IsWholeText(text)) {
                Check(grid, text, where, need, room);
            } else {
                // One line is enough here, and a short text asks for no more than its own width:
                // if the limit comes to 60 pixels, a text of 200 asks for 60 and a text of 40 for
                // 40.
                const int readable = std::min(fm.horizontalAdvance(text),
                                              FitCheck::kReadableChars * fm.averageCharWidth());
                Check(grid, text, where, QSize(readable, fm.height()), room);
            }
        };
        // The fixed columns are left out, and so are columns that are hidden or have no width.
        for (int c = grid->FixedCols(); c < grid->Cols(); ++c) {
            if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0)
                continue;
            for (int r = 0; r < grid->FixedRows(); ++r)
                cell(grid->FixedBand(), r, c);
            for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
                if (grid->RowIsVisible(r))
                    cell(grid, r, c);
        }
    }

    void CheckOverlaps(const QList<QWidget *> &siblings)
    {
        // Each pair is compared once. A pair in which neither widget is textual may overlap, as
        // containers and pictures do.
        for (int i = 0; i < siblings.size(); ++i) {
            for (int j = i + 1; j < siblings.size(); ++j) {
                QWidget *a = siblings[i];
                QWidget *b = siblings[j];
                if (!IsTextual(a) && !IsTextual(b))
                    continue;
                // Controls placed in twips may share a pixel row or column where the
                // rounding to pixels meets; that hides nothing.
                const QRect common = a->geometry() & b->geometry();
                // Siblings that do not meet give an empty rectangle and pass here too. A shared
                // strip one pixel wide passes whatever its height; an area of 2x2 is reported.
                if (common.width() <= 1 || common.height() <= 1)
                    continue;
                m_faults << QStringLiteral("%1: %2 %3 overlaps %4 %5 by %6")
                                .arg(m_name, Name(a), Quoted(TextOf(a)), Name(b), Quoted(TextOf(b)),
                                     SizeText(common.size()));
            }
        }
    }

    // Borrowed from the caller; it must outlive the run.
    QWidget *m_window;
    QString m_name;
    QStringList m_faults;
};

} // namespace

// A null window yields a fault instead of an empty list, so a caller that failed to find its
// window does not read the result as a fit.
QStringList FitCheck::Faults(QWidget *window)
{
    return window ? Walker(window).Run() : QStringList{QStringLiteral("no window")};
}
