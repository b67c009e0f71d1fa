/*
 * Runs the open, save, font and printer dialogs of a form. Each call copies the control's
 * properties into a request or a font, hands it to the current provider and, after OK, copies the
 * answer back. The properties are thus both input and output: a file name or page range chosen
 * once is what the next call offers. On a cancel they keep their values, because the copying back
 * is skipped.
 */
#include "VBCommonDialogControl.h"

#include "VBError.h"
#include "VBPrinterPlatform.h"
#include "VBQtDialogProvider.h"
#include "VBText.h"

#include <QFileInfo>
#include <QFont>
#include <QWidget>

namespace {

constexpr qint32 kExtensionDifferent = 0x400;

// Null stands for the system's dialogs. An installed provider must stay alive until it is
// replaced, since each dialog goes through this pointer.
VBCommonDialogProvider *g_provider = nullptr;

} // namespace

VBCommonDialogControl::VBCommonDialogControl(QWidget *form)
    : QObject(form)
{
}

VBCommonDialogProvider &VBCommonDialogControl::Provider()
{
    static VBQtDialogProvider system;
    return g_provider ? *g_provider : system;
}

void VBCommonDialogControl::SetProvider(VBCommonDialogProvider *provider)
{
    g_provider = provider;
}

QWidget *VBCommonDialogControl::ParentWindow() const
{
    return qobject_cast<QWidget *>(parent());
}

void VBCommonDialogControl::Canceled() const
{
    if (CancelError)
        VBRaise(cdlCancel, QStringLiteral("CommonDialog"), QStringLiteral("Cancel was selected."));
}

void VBCommonDialogControl::SetAction(int nAction)
{
    switch (nAction) {
    case 1:
        ShowOpen();
        break;
    case 2:
        ShowSave();
        break;
    case 4:
        ShowFont();
        break;
    case 5:
        ShowPrinter();
        break;
    default:
        VBRaise(vbErrInvalidCall);
    }
}

void VBCommonDialogControl::ShowOpen()
{
    ShowFile(false);
}

void VBCommonDialogControl::ShowSave()
{
    ShowFile(true);
}

void VBCommonDialogControl::ShowFile(bool isSave)
{
    VBCommonDialogProvider::FileRequest request;
    request.IsSave = isSave;
    request.Title = DialogTitle;
    request.InitDir = InitDir;
    request.FileName = FileName;
    request.Filter = Filter;
    request.DefaultExt = DefaultExt;
    request.Flags = Flags;
    QString chosen;
    if (!Provider().GetFileName(ParentWindow(), request, &chosen)) {
        Canceled();
        return;
    }
    const QFileInfo info(chosen);
    FileName = chosen;
    FileTitle = info.fileName();
    // The bit of an earlier call is cleared first, so that it speaks of this choice alone. With
    // DefaultExt "txt", "a.csv" sets it, and so does "a", whose suffix is empty; with no
    // DefaultExt it stays clear.
    Flags &= ~kExtensionDifferent;
    if (!DefaultExt.isEmpty() && !VBText::EqualsNoCase(info.suffix(), DefaultExt))
        Flags |= kExtensionDifferent;
}

void VBCommonDialogControl::ShowFont()
{
    QFont font(FontName);
    // Qt takes only sizes above zero. A font sized in pixels reports -1 below, and the next call
    // then leaves the default size.
    if (FontSize > 0)
        font.setPointSizeF(FontSize);
    font.setBold(FontBold);
    font.setItalic(FontItalic);
    font.setStrikeOut(FontStrikethru);
    font.setUnderline(FontUnderline);
    if (!Provider().ChooseFont(ParentWindow(), &font, Flags)) {
        Canceled();
        return;
    }
    FontName = font.family();
    FontSize = font.pointSizeF();
    FontBold = font.bold();
    FontItalic = font.italic();
    FontStrikethru = font.strikeOut();
    FontUnderline = font.underline();
}

void VBCommonDialogControl::ShowPrinter()
{
    VBPrinterPlatform &printers = VBPrinterPlatform::Current();
    VBCommonDialogProvider::PrinterRequest request;
    request.PrinterName = printers.PrinterCount() > 0 ? printers.DeviceName() : QString();
    request.Flags = Flags;
    request.Min = Min;
    request.Max = Max;
    request.FromPage = FromPage;
    request.ToPage = ToPage;
    request.Copies = Copies;
    request.OfferedFileName = PrintFileOffered;
    if (!Provider().ChoosePrinterPages(ParentWindow(), &request)) {
        Canceled();
        return;
    }
    Flags = request.Flags;
    FromPage = request.FromPage;
    ToPage = request.ToPage;
    Copies = request.Copies;
    // Empty unless the provider filled it in, so a file chosen in an earlier call does not linger.
    PrintFileName = request.OutputFileName;
    printers.SetCurrentPrinter(request.PrinterName);
}
