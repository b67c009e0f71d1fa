/*
 * Builds the About box from widgets at fixed places and fills it with the application's title,
 * version and legal texts. LoadApp sets the basic texts and LoadAppEx adds a version label and
 * contact lines on top of it. ShowSettingsFile puts the settings path between the contact lines
 * and OK. Both of the latter make the dialog higher and push OK down by the same amount. The path
 * is placed below the contact box when it is first shown, so LoadAppEx belongs before
 * ShowSettingsFile.
 */
#include "FVBAbout.h"

#include "CVBControl.h"
#include "VBPasteGuard.h"
#include "VBTrap.h"
#include "VBTwips.h"
#include "VBVersionInfo.h"
#include "VBWidgets.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>

namespace {

QLabel *NewLabel(QWidget *parent, const char *name, const QString &text, double pointSize,
                 bool bold, bool italic = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    // A size of 0 keeps the font's own size, as the contact lines ask for; a point size of 0 would
    // not be valid for QFont.
    if (pointSize > 0)
        f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    label->setFont(f);
    return label;
}

QPlainTextEdit *NewText(QWidget *parent, const char *name)
{
    auto *text = new VBPasteGuarded<QPlainTextEdit>(parent);
    text->setObjectName(QString::fromLatin1(name));
    text->setReadOnly(true);
    // The bar stays in sight even for a short text, so the text width does not change with its
    // length.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return text;
}

} // namespace

// CustomizeWindowHint turns off the default title-bar buttons and only the title is asked for
// again, so the box is left through OK or the Escape key.
FVBAbout::FVBAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_vbForm(std::make_shared<CVBForm>())
{
    setObjectName(QStringLiteral("FVBAbout"));
    // Places and sizes are in twips, 1440 to the inch: at 96 dots per inch this is 393 by 266
    // pixels.
    setFixedSize(VBTwips::ToPixels(5895), VBTwips::ToPixels(3990));
    PictureMain = new QWidget(this);
    PictureMain->setObjectName(QStringLiteral("PictureMain"));
    ImageIcon = new QLabel(PictureMain);
    ImageIcon->setObjectName(QStringLiteral("ImageIcon"));
    // LoadApp supplies a pixmap of up to 64 by 64 pixels, which is scaled to this smaller frame.
    ImageIcon->setScaledContents(true);
    VBTwips::Move(ImageIcon, 168, 144, 492, 456);
    LabelProductName =
        NewLabel(PictureMain, "LabelProductName", QStringLiteral("Product Name"), 13.5, true);
    LabelProductName->setFrameShape(QFrame::Box);
    VBTwips::Move(LabelProductName, 792, 144, 4044, 432);
    LabelMajorMinor =
        NewLabel(PictureMain, "LabelMajorMinor", QStringLiteral("Version"), 8.25, true);
    LabelMajorMinor->setWordWrap(true);
    VBTwips::Move(LabelMajorMinor, 4932, 144, 792, 420);
    LabelComments = NewLabel(PictureMain, "LabelComments", QString(), 8.25, true, true);
    VBTwips::Move(LabelComments, 828, 648, 4032, 264);
    TextLegalCopyright = NewText(PictureMain, "TextLegalCopyright");
    VBTwips::Move(TextLegalCopyright, 84, 900, 2820, 1332);
    TextLegalTrademarks = NewText(PictureMain, "TextLegalTrademarks");
    VBTwips::Move(TextLegalTrademarks, 2952, 900, 2784, 1332);
    LabelCompanyName = NewLabel(PictureMain, "LabelCompanyName", QString(), 9.75, true);
    VBTwips::Move(LabelCompanyName, 108, 2340, 5448, 300);
    LabelContactInfo = NewLabel(PictureMain, "LabelContactInfo", QString(), 0, false);
    VBTwips::Move(LabelContactInfo, 108, 2628, 5484, 804);
    cmdOK = new QPushButton(QStringLiteral("&OK"), PictureMain);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    VBTwips::Move(cmdOK, 2196, 3492, 1020, 372);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Form_Load: no appearance record yet, so only the fixed colours apply; centred.
    VBTrap(*m_vbForm->VBObj(), nullptr, "Form_Load", [&] {
        m_vbForm->LoadForm(this, nullptr);
        LoadVBFormAppearance(nullptr);
        m_vbForm->Center();
    });
}

// Applies the record first and the box's own colours after it, as the later setting wins. If the
// form refuses the record, the result is false and no colour is set here.
bool FVBAbout::LoadVBFormAppearance(const CVBFormAppearanceRef &rVBFormAppearance)
{
    if (!m_vbForm->LoadVBFormAppearance(rVBFormAppearance))
        return false;
    // These colours win over the record.
    VBWidgets::SetColors(LabelProductName, Qt::black, Qt::white);
    // Blue on the box's own colour, unless a dark desktop's colours would hide it there.
    const QPalette &around = PictureMain->palette();
    // The candidates stand in order of preference: blue, then the desktop's link colour, then its
    // plain text colour.
    VBWidgets::SetColors(LabelCompanyName, QColor(),
                         VBWidgets::ReadableOn(around.color(QPalette::Window),
                                               {Qt::blue, around.color(QPalette::Link),
                                                around.color(QPalette::WindowText)}));
    return true;
}

bool FVBAbout::LoadApp(const VBAppInfo &rApp, const QIcon &rIcon)
{
    return VBTrap(*m_vbForm->VBObj(), nullptr, VBHere(), false, [&] {
        setWindowIcon(rIcon);
        ImageIcon->setPixmap(rIcon.pixmap(64, 64));
        LabelComments->setText(VBVersionInfo::Comments());
        LabelProductName->setText(rApp.Title);
        TextLegalCopyright->setPlainText(VBVersionInfo::LegalCopyright());
        TextLegalTrademarks->setPlainText(VBVersionInfo::LegalTrademarks());
        // Sets the bare version afresh at every call; LoadAppEx relies on this when it puts its
        // label in front.
        LabelMajorMinor->setText(rApp.Version());
        setWindowTitle(rApp.Title);
        LabelCompanyName->setText(VBVersionInfo::CompanyName());
        return true;
    });
}

bool FVBAbout::LoadAppEx(const VBAppInfo &rApp, const QIcon &rIcon, const QString &sSWVersionLabel,
                         const QString &sCompanyContactInfo)
{
    return VBTrap(*m_vbForm->VBObj(), nullptr, VBHere(), false, [&] {
        if (!LoadApp(rApp, rIcon))
            return false;
        LabelProductName->setText(rApp.Title);
        setWindowTitle(rApp.Title);
        // The text is read back from the label, so LoadApp must have just reset it. Otherwise a
        // second call would turn "Version 1.2" into "Version Version 1.2".
        LabelMajorMinor->setText(sSWVersionLabel + QLatin1Char(' ') + LabelMajorMinor->text());
        LabelCompanyName->setText(VBVersionInfo::CompanyName());
        LabelContactInfo->setText(sCompanyContactInfo);
        // The contact lines need more room in a large font: the box grows downwards.
        const int more = LabelContactInfo->heightForWidth(LabelContactInfo->width()) -
                         LabelContactInfo->height();
        // If the lines need 70 pixels and the box has 54, then box, OK and dialog each gain or
        // move by 16. A text that needs less changes nothing, so the box does not shrink again.
        if (more > 0) {
            LabelContactInfo->resize(LabelContactInfo->width(), LabelContactInfo->height() + more);
            cmdOK->move(cmdOK->x(), cmdOK->y() + more);
            setFixedHeight(height() + more);
        }
        return true;
    });
}

void FVBAbout::ShowSettingsFile(const QString &sFileName)
{
    VBTrap(*m_vbForm->VBObj(), nullptr, VBHere(), [&] {
        // The height that the path already takes up in the dialog: 0 before the first call, since
        // nothing has been made room for yet.
        int shown = 0;
        if (!TextSettingsFile) {
            // Read as a label, but the path can be selected and copied whole: a label would only
            // break it at its separators, and cut a long folder name.
            TextSettingsFile = new VBPasteGuarded<QTextEdit>(PictureMain);
            TextSettingsFile->setObjectName(QStringLiteral("TextSettingsFile"));
            TextSettingsFile->setReadOnly(true);
            TextSettingsFile->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                                      Qt::TextSelectableByKeyboard);
            TextSettingsFile->setFrameShape(QFrame::NoFrame);
            TextSettingsFile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            TextSettingsFile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            QPalette colours = TextSettingsFile->palette();
            // A text edit paints with the Base colour; giving it the Window brush lets it blend in
            // with the box like a label.
            colours.setBrush(QPalette::Base, colours.brush(QPalette::Window));
            TextSettingsFile->setPalette(colours);
            QTextDocument *document = TextSettingsFile->document();
            // Without a margin, the document's height is that of its lines alone, which the height
            // calculation below uses directly.
            document->setDocumentMargin(0);
            QTextOption option = document->defaultTextOption();
            option.setAlignment(Qt::AlignHCenter);
            // A folder name longer than a line has no word boundary to break at, so a break inside
            // the name must be allowed.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            document->setDefaultTextOption(option);
            TextSettingsFile->move(LabelContactInfo->x(),
                                   LabelContactInfo->y() + LabelContactInfo->height());
            // Above OK, it comes before it for Tab too.
            setTabOrder(TextSettingsFile, cmdOK);
        } else {
            shown = TextSettingsFile->height();
        }
        // Laid out in the width it is shown in, then as high as its lines.
        TextSettingsFile->resize(LabelContactInfo->width(), TextSettingsFile->height());
        TextSettingsFile->setPlainText(QStringLiteral("Settings: ") +
                                       QDir::toNativeSeparators(sFileName));
        QTextDocument *document = TextSettingsFile->document();
        // The document's size is only right for the shown width once that width is set; before
        // this, the line breaks could differ.
        document->setTextWidth(LabelContactInfo->width());
        // Rounded up, since a height cut to whole pixels could clip the last line, and there is no
        // scroll bar to reach it.
        const int height = qCeil(document->size().height());
        TextSettingsFile->resize(LabelContactInfo->width(), height);
        // Only the difference from the last call moves things. A first path of 30 pixels shifts OK
        // by 30; a later one of 15 gives 15 - 30 = -15 and moves it back up.
        cmdOK->move(cmdOK->x(), cmdOK->y() + height - shown);
        // The local variable height hides the dialog's method of that name, hence the explicit
        // this.
        setFixedHeight(this->height() + height - shown);
    });
}

void FVBAbout::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The box follows the dialog as it grows, or the moved OK button would be cut off. A hidden
    // widget gets its resize event when it is shown, so PictureMain exists by then although the
    // constructor sets the size first.
    PictureMain->setGeometry(rect());
}
