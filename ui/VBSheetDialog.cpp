#include "VBSheetDialog.h"

#include "VBTabStripControl.h"
#include "VBTwips.h"

#include <QVBoxLayout>

#include <QFontMetricsF>
#include <algorithm>

namespace {

// The line height of the design's 8-point dialog font, in twips.
constexpr double kDesignLineTwips = 195;

} // namespace

VBSheetDialog::VBSheetDialog(QWidget *parent)
    : QDialog(parent)
    , m_scale(std::max(1.0, VBTwips::FromPixels(QFontMetricsF(font()).height()) / kDesignLineTwips))
{
}

void VBSheetDialog::Place(QWidget *control, double left, double top, double width,
                          double height) const
{
    VBTwips::Move(control, left * m_scale, top * m_scale, width * m_scale, height * m_scale);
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
    button->setAutoDefault(false);
    Place(button, left, top, width, height);
    return button;
}

QWidget *VBSheetDialog::NewSheetPage(QWidget *parent, VBControlArray &pages, int index)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("PictureTab%1").arg(index));
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    layout->setAlignment(Qt::AlignTop);
    pages.Load(index, page);
    return page;
}

VBSheetDialog::SheetButtons VBSheetDialog::NewSheetButtons(QWidget *box) const
{
    return {
        NewCommandButton(box, QStringLiteral("&OK"), QStringLiteral("CommandOK"), 120, 120, 852),
        NewCommandButton(box, QStringLiteral("&Cancel"), QStringLiteral("CommandCancel"), 1320, 120,
                         852),
        NewCommandButton(box, QStringLiteral("&Apply"), QStringLiteral("CommandApply"), 2520, 120,
                         852)};
}

void VBPropSheetDialog::BuildSheetFrame(int widthTwips, int heightTwips)
{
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
