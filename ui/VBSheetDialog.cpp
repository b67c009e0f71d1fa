#include "VBSheetDialog.h"

#include "VBScreenFit.h"
#include "VBTabStripControl.h"
#include "VBTwips.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// How much the font here outgrows the design's, in height or in width, whichever is more.
double DesignScale(const QFont &font)
{
    return std::max({1.0,
                     VBTwips::FromPixels(QFontMetricsF(font).height()) / VBTwips::DesignLineTwips,
                     VBTwips::AverageCharTwips(font) / VBTwips::DesignCharTwips});
}

} // namespace

VBSheetDialog::VBSheetDialog(QWidget *parent)
    : QDialog(parent)
    , m_scale(DesignScale(font()))
{
}

void VBSheetDialog::Place(QWidget *control, double left, double top, double width,
                          double height) const
{
    VBTwips::Move(control, left * m_scale, top * m_scale, width * m_scale, height * m_scale);
}

int VBSheetDialog::DesignPixels(double twips) const
{
    return VBTwips::ToPixels(twips * m_scale);
}

void VBSheetDialog::SetDesignSize(double width, double height)
{
    setFixedSize(VBTwips::ToPixels(width * m_scale), VBTwips::ToPixels(height * m_scale));
}

QPushButton *VBSheetDialog::NewCommandButton(QWidget *box, const QString &sCaption,
                                             const QString &sName, int left, int top, int width,
                                             int height) const
{
    auto *button = new QPushButton(sCaption, box);
    button->setObjectName(sName);
    Place(button, left, top, width, height);
    return button;
}

QPushButton *VBSheetDialog::NewOKButton(QWidget *box, int left, int top, int width) const
{
    QPushButton *button =
        NewCommandButton(box, QStringLiteral("&OK"), QStringLiteral("CommandOK"), left, top, width);
    button->setDefault(true);
    return button;
}

QPushButton *VBSheetDialog::NewCancelButton(QWidget *box, int left, int top, int width)
{
    m_cancel = NewCommandButton(box, QStringLiteral("&Cancel"), QStringLiteral("CommandCancel"),
                                left, top, width);
    return m_cancel;
}

QWidget *VBSheetDialog::NewSheetPage(QWidget *parent, VBControlArray &pages, int index)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("PictureTab%1").arg(index));
    page->setAutoFillBackground(true);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // On a screen too small for the sheet the page scrolls, and the tabs and the buttons stay in
    // sight; the page follows the focus, also where a key takes it to a control out of sight.
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("ScrollTab%1").arg(index));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    pageLayout->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("PictureTabContent%1").arg(index));
    auto *layout = new QVBoxLayout(content);
    layout->setAlignment(Qt::AlignTop);
    scroll->setWidget(content);
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget *, QWidget *now) {
        if (now && scroll->widget() && scroll->widget()->isAncestorOf(now))
            scroll->ensureWidgetVisible(now);
    });
    pages.Load(index, page);
    return content;
}

QWidget *VBSheetDialog::NewBox(QWidget *parent, bool bIsRow)
{
    auto *box = new QWidget(parent);
    parent->layout()->addWidget(box);
    QBoxLayout *layout = bIsRow ? static_cast<QBoxLayout *>(new QHBoxLayout(box))
                                : static_cast<QBoxLayout *>(new QVBoxLayout(box));
    layout->setContentsMargins(0, 0, 0, 0);
    if (!bIsRow)
        layout->setAlignment(Qt::AlignTop);
    return box;
}

std::array<QWidget *, 2> VBSheetDialog::NewColumns(QWidget *parent)
{
    QWidget *row = NewBox(parent, true);
    return {NewBox(row, false), NewBox(row, false)};
}

VBSheetDialog::SheetButtons VBSheetDialog::NewSheetButtons(QWidget *box)
{
    return {NewOKButton(box, 120, 120, 852), NewCancelButton(box, 1320, 120, 852),
            NewCommandButton(box, QStringLiteral("&Apply"), QStringLiteral("CommandApply"), 2520,
                             120, 852)};
}

void VBPropSheetDialog::BuildSheetFrame(int widthTwips, int heightTwips)
{
    const auto step = [this](int by) {
        const int count = TabStripMain->TabCount();
        if (count > 0)
            TabStripMain->SetSelectedIndex(
                (TabStripMain->SelectedIndex() - 1 + by + count) % count + 1);
    };
    // Shift+Tab comes as Backtab with Shift on some platforms and as Tab on others.
    for (const QKeyCombination &keys : {QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                        QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)})
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this,
                [step] { step(-1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this,
            [step] { step(1); });

    resize(VBTwips::ToPixels(widthTwips), VBTwips::ToPixels(heightTwips));
    PictureMain = new QWidget(this);
    PictureMain->setObjectName(QStringLiteral("PictureMain"));
    ImageTabSpacer = new QWidget(PictureMain);
    TabStripMain = new VBTabStripControl(PictureMain);
    TabStripMain->setObjectName(QStringLiteral("TabStripMain"));
    PictureCommand = new QWidget(PictureMain);
    const SheetButtons buttons = NewSheetButtons(PictureCommand);
    CommandOK = buttons.ok;
    CommandCancel = buttons.cancel;
    CommandApply = buttons.apply;
}

void VBPropSheetDialog::FitToPages(int footerPixels)
{
    m_footerPixels = footerPixels;
    // Sizes are the style's once it has polished the widgets.
    ensurePolished();
    QSize page;
    for (int index : PictureTab.Indexes()) {
        const auto *scroll = PictureTab.ItemAs<QWidget>(index)->findChild<QScrollArea *>(
            QString(), Qt::FindDirectChildrenOnly);
        if (scroll && scroll->widget())
            page = page.expandedTo(scroll->widget()->sizeHint());
    }
    QTabBar *bar = TabStripMain->TabBar();
    const int frame = 8;
    QSize need(std::max(page.width(), bar->sizeHint().width()) + 2 * frame,
               page.height() + bar->sizeHint().height() + 2 * frame + TabStripTop() +
                   CommandBoxHeight() + footerPixels);
    // Never larger than the screen has room for: the pages scroll there.
    if (const QSize room = VBScreenFit::Room(this); room.isValid())
        need = need.boundedTo(room);
    setMinimumSize(need);
    resize(size().expandedTo(need));
}

void VBPropSheetDialog::PutButtonsLastInTabOrder()
{
    // The buttons are made before the pages: without this, Tab would go from the tabs to the
    // buttons at the bottom and only then up to the page between them.
    const QList<QWidget *> buttons = {CommandOK, CommandCancel, CommandApply};
    QWidget *last = previousInFocusChain();
    while (last != this && (buttons.contains(last) || !(last->focusPolicy() & Qt::TabFocus)))
        last = last->previousInFocusChain();
    if (last == this)
        return;
    for (QWidget *button : buttons) {
        setTabOrder(last, button);
        last = button;
    }
}

void VBPropSheetDialog::showEvent(QShowEvent *event)
{
    // The placement restored may have brought another font.
    FitToPages(m_footerPixels);
    PutButtonsLastInTabOrder();
    // A focus left on a page under the chosen one while the sheet was hidden would take the
    // first keys unseen until the window system activates the sheet: the chosen tab's click
    // again moves it onto the chosen page.
    if (QWidget *focus = focusWidget();
        focus && !focus->isVisibleTo(this) && TabStripMain->TabCount() > 0)
        TabStripMain->SetSelectedIndex(TabStripMain->SelectedIndex());
    VBSheetDialog::showEvent(event);
}

void VBPropSheetDialog::AddSheetTabs(std::initializer_list<SheetTab> tabs)
{
    int tab = 0;
    for (const SheetTab &t : tabs) {
        TabStripMain->AddTab(QString::fromLatin1(t.key), QString::fromLatin1(t.caption));
        TabStripMain->TabBar()->setTabToolTip(tab++, QString::fromLatin1(t.toolTip));
    }
}
