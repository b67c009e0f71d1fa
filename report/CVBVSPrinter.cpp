/*
 * Wraps a print engine owned elsewhere and gives it a default style, running headers and footers,
 * paging, zoom, and printing, loading and saving through dialogs. Binding an engine applies the
 * style at once; the zoom is kept here as well, so it carries over to the next engine. Most work
 * runs inside Trap, whose first value, where one is given, is the result when the body raises an
 * error. Methods outside Trap need a bound engine and let VBNeed raise when there is none.
 */
#include "CVBVSPrinter.h"

#include "CVBCommDlg.h"
#include "VBCommonDialogControl.h"
#include "VBDate.h"
#include "VBError.h"
#include "VBFormat.h"
#include "VBSaveFolders.h"

#include <QDir>

namespace {

// The engine's failure as a runtime error of the routine that called it.
[[noreturn]] void RaiseEngineError(const VBPrintEngine &engine)
{
    VBRaise(engine.Error(), QStringLiteral("VBPrintEngine"), engine.ErrorText());
}

} // namespace

CVBVSPrinter::CVBVSPrinter()
    : m_printer(std::make_unique<CVBPrinter>())
    , m_commDlg(std::make_unique<CVBCommDlg>())
{
    VBObj();
}

CVBVSPrinter::~CVBVSPrinter() = default;

void CVBVSPrinter::SetVSPrinter(VBPrintEngine *rVSPrinter)
{
    m_engine = rVSPrinter;
    // Each engine bound starts from the same style, whatever it was set to before. Binding none
    // also comes here, and SetDefaultStyle then reports it and changes nothing.
    SetDefaultStyle();
}

void CVBVSPrinter::SetFontBody(const VBFontInfo &font)
{
    Trap(QStringLiteral("FontBody"), [&] {
        VBNeed(m_engine.data())
            .SetFontBody(font.Name, font.Size, font.Bold, font.Italic, font.Underline);
    });
}

void CVBVSPrinter::SetFontHeaderAndFooter(const VBFontInfo &font)
{
    Trap(QStringLiteral("FontHeaderAndFooter"), [&] {
        VBNeed(m_engine.data())
            .SetFontHeaderFooter(font.Name, font.Size, font.Bold, font.Italic, font.Underline);
    });
}

void CVBVSPrinter::ActionStartDoc()
{
    VBNeed(m_engine.data()).SetAction(VBPrintEngine::ActionStartDoc);
}

void CVBVSPrinter::ActionEndDoc()
{
    VBNeed(m_engine.data()).SetAction(VBPrintEngine::ActionEndDoc);
}

void CVBVSPrinter::ClearVSPrinterSettings()
{
    if (!m_engine)
        return;
    // The document is ended first, so that one still open ends under the output file and title it
    // was started with. Clearing them before this would take them from it.
    ActionEndDoc();
    m_engine->SetOutputFile(QString());
    m_engine->SetHtmlCover(QString());
    m_engine->SetTitle(QString());
    m_engine->SetOutputFormat(0);
}

void CVBVSPrinter::SetDefaultStyle()
{
    if (!m_engine) {
        Assert(QStringLiteral("SetDefaultStyle"));
        return;
    }
    Trap([&] {
        m_engine->SetOrientation(0);
        SetFontBody(VBFontInfo{QStringLiteral("Arial"), 10});
        SetFontHeaderAndFooter(VBFontInfo{QStringLiteral("MS Sans Serif"), 10});
        m_engine->SetTextAlign(VBPrintEngine::AlignDefault);
        m_engine->SetTableBorder(VBPrintEngine::BorderAll);
        SetHeader(QString(), QString(), QString());
        SetFooter(QString(), QString(), QString());
        // Margins are in twips, 1440 to the inch, so 770 is a little over half an inch. A report
        // puts its own margins over these after the default style is set.
        m_engine->SetMarginRight(770);
        m_engine->SetMarginLeft(770);
        m_engine->SetMarginTop(770);
        m_engine->SetMarginBottom(770);
        // SetZoom writes the bounded value back through its reference, hence the local copy.
        // Applying the kept zoom here lets the user's choice survive a new rendering, which also
        // resets the style.
        qint16 zoom = m_zoom;
        SetZoom(zoom);
    });
}

// A token counts only when it is the whole part: "[Page]" becomes a page number, while "Page
// [Page]" is printed as it stands. The date is fixed at the moment the header or footer is set.
// The page number differs from page to page, so it is only flagged and its text left empty.
QString CVBVSPrinter::ExpandHeaderFooterToken(const QString &sPart, bool *isPage) const
{
    *isPage = false;
    if (sPart == HeaderFooterDate())
        return VBFormat::Format(VBVariant(VBDate::Now()), FormatDate);
    if (sPart == HeaderFooterPageNum()) {
        *isPage = true;
        return {};
    }
    return sPart;
}

VBPrintRunning CVBVSPrinter::Running(const QString &sLeft, const QString &sRight,
                                     const QString &sCenter) const
{
    VBPrintRunning parts;
    // The parameters come as left, right, centre, but the parts are stored as left, centre, right.
    // Running("A", "[Page]", "C") thus gives "A", then "C", then the page number.
    const QString texts[3] = {sLeft, sCenter, sRight};
    for (size_t i = 0; i < 3; ++i)
        parts[i].Text = ExpandHeaderFooterToken(texts[i], &parts[i].IsPageNumber);
    return parts;
}

void CVBVSPrinter::SetHeader(const QString &sLeft, const QString &sRight, const QString &sCenter)
{
    Trap([&] { VBNeed(m_engine.data()).SetHeader(Running(sLeft, sRight, sCenter)); });
}

void CVBVSPrinter::SetFooter(const QString &sLeft, const QString &sRight, const QString &sCenter)
{
    Trap([&] { VBNeed(m_engine.data()).SetFooter(Running(sLeft, sRight, sCenter)); });
}

void CVBVSPrinter::SetParagraph(const QString &sParagraph)
{
    Trap(QStringLiteral("Paragraph"), [&] {
        VBPrintEngine &engine = VBNeed(m_engine.data());
        // An error already standing in the engine is reported, but does not keep the paragraph
        // from being added.
        if (engine.Error() != 0)
            Assert(QStringLiteral("Paragraph"));
        engine.AddParagraph(sParagraph);
    });
}

bool CVBVSPrinter::IsPrinterDriverInstalled() const
{
    return m_printer->IsPrinterDriverInstalled();
}

QString CVBVSPrinter::Device() const
{
    return VBNeed(m_engine.data()).Device();
}

void CVBVSPrinter::DeviceChange(const QString &sDevice)
{
    Trap([&] {
        VBPrintEngine &engine = VBNeed(m_engine.data());
        // Choosing the printer already in use leaves the device untouched.
        if (sDevice != engine.Device())
            engine.SetDevice(sDevice);
    });
}

void CVBVSPrinter::SetVBFileINI(const std::shared_ptr<CVBFileINI> &rVBFileINI)
{
    m_commDlg->SetVBFileINI(rVBFileINI);
}

QString CVBVSPrinter::PdfFileOffered(const QString &sTitle, const QString &sLastFolder)
{
    // A title that leaves no usable file name falls back to "Report", so the dialog never offers a
    // bare ".pdf".
    QString name = VBSaveFolders::FileTitle(sTitle);
    if (name.isEmpty())
        name = QStringLiteral("Report");
    return QDir(VBSaveFolders::StartFolder(sLastFolder)).filePath(name + QStringLiteral(".pdf"));
}

bool CVBVSPrinter::PrintWithShowPrint(VBCommonDialogControl *rCommonDialog)
{
    return Trap(false, [&] {
        VBPrintEngine &engine = VBNeed(m_engine.data());
        // The common dialog wrapper works on the same control that is filled in below, so the page
        // range and the offered file set there are what the user sees.
        m_commDlg->SetCommonDialog(rCommonDialog);
        VBCommonDialogControl &dialog = VBNeed(rCommonDialog);
        dialog.Min = 1;
        dialog.Max = PagesTotal();
        dialog.FromPage = 1;
        dialog.ToPage = PagesTotal();
        dialog.Copies = 1;
        // Flags carries the options in and the user's choice out. The selection bit, 1, is not
        // among the bits passed, so finding it afterwards means the dialog set it.
        dialog.Flags = PrinterDialogFlags;
        const QString pdf = QStringLiteral("pdf");
        dialog.PrintFileOffered = PdfFileOffered(
            engine.Title(), VBSaveFolders::LastUsed(m_commDlg->VBFileINI().get(), pdf));
        // The dialog is shown even without a printer: it prints to a PDF file as well.
        if (m_commDlg->ShowPrinterPages() != 1) {
            Assert(QStringLiteral("PrintWithShowPrint"));
            return false;
        }
        const bool isFile = !dialog.PrintFileName.isEmpty();
        if (isFile)
            VBSaveFolders::Remember(m_commDlg->VBFileINI().get(), pdf, dialog.PrintFileName);
        else
            DeviceChange(m_printer->DeviceName());
        // Set for a printer too: its empty name replaces the file name left by an earlier PDF run.
        engine.SetPrintToPdf(dialog.PrintFileName);
        const bool isSelection = (dialog.Flags & PrinterDialogSelection) != 0;
        // A file holds the pages once; a printer prints each copy as a job of its own.
        const int copies = isFile ? 1 : qMax(1, dialog.Copies);
        for (int copy = 0; copy < copies; ++copy)
            engine.SetAction(isSelection ? VBPrintEngine::ActionPrintSelection
                                         : VBPrintEngine::ActionPrintAll);
        return true;
    });
}

bool CVBVSPrinter::LoadDoc(const QString &sFileName)
{
    // Cleared before the attempt and set only after the engine has read the file, so a failed load
    // leaves no name behind, not even that of the document before it.
    m_fileName.clear();
    return Trap(false, [&] {
        VBPrintEngine &engine = VBNeed(m_engine.data());
        if (!engine.LoadDoc(sFileName)) {
            // Only a missing file gets its name added to the standard text; other failures keep
            // the engine's own number and text.
            if (engine.Error() == vbErrFileNotFound)
                VBRaise(vbErrFileNotFound, QStringLiteral("VBPrintEngine"),
                        VBErrorText(vbErrFileNotFound) + QStringLiteral(" - ") + sFileName);
            RaiseEngineError(engine);
        }
        m_fileName = sFileName;
        return true;
    });
}

bool CVBVSPrinter::LoadDocWithShowOpen(const QString &sFileDesc, const QString &sFileExt,
                                       VBCommonDialogControl *rCommonDialog)
{
    return Trap(false, [&] {
        m_commDlg->SetCommonDialog(rCommonDialog);
        const QString file = m_commDlg->ShowOpen(sFileDesc, sFileExt, QString(), QString(), false);
        // A cancelled dialog counts as success. LoadDoc is not reached, so the current document
        // keeps its name.
        if (file.isEmpty())
            return true;
        return LoadDoc(file);
    });
}

bool CVBVSPrinter::SaveDocWithShowSave(const QString &sFileDesc, const QString &sFileExt,
                                       VBCommonDialogControl *rCommonDialog, QString *psWritten)
{
    // Cleared outside the trap, so that it is "" after a cancel and after a failure alike. The
    // return value tells the two apart: true with "" is a cancel, false a failure.
    if (psWritten)
        psWritten->clear();
    return Trap(false, [&] {
        m_commDlg->SetCommonDialog(rCommonDialog);
        VBPrintEngine &engine = VBNeed(m_engine.data());
        const QString file = m_commDlg->ShowSave(sFileDesc, sFileExt, engine.Title());
        if (file.isEmpty())
            return true;
        if (!engine.SaveDoc(file)) {
            // The user learns which file was not written; the document keeps its name.
            const QString text = engine.ErrorText();
            // The file name is put in front only when the engine's text does not hold it already,
            // so the message does not name it twice.
            VBRaise(engine.Error(), QStringLiteral("VBPrintEngine"),
                    text.contains(file) ? text
                                        : QStringLiteral("Cannot save the file ") + file +
                                              QStringLiteral(": ") + text);
        }
        m_fileName = file;
        if (psWritten)
            *psWritten = file;
        return true;
    });
}

qint16 CVBVSPrinter::Orientation() const
{
    return qint16(VBNeed(m_engine.data()).Orientation());
}

void CVBVSPrinter::SetOrientation(qint16 nOrientation)
{
    VBNeed(m_engine.data()).SetOrientation(nOrientation);
}

void CVBVSPrinter::OnNewPage()
{
    if (!m_engine) {
        Assert(QStringLiteral("OnNewPage"));
        return;
    }
    m_engine->SetOrientation(m_engine->Orientation());
}

void CVBVSPrinter::OnError()
{
    Assert(QStringLiteral("OnError"));
}

qint16 CVBVSPrinter::PagesTotal() const
{
    // The count is capped to fit 16 bits: 40000 pages are told as 32767 and do not wrap to a
    // negative number. The printer dialog's range and PageLastGoTo work with the capped count.
    return qint16(qMin(32767, VBNeed(m_engine.data()).PageCount()));
}

qint16 CVBVSPrinter::PageCurrent() const
{
    return qint16(VBNeed(m_engine.data()).CurrentPage());
}

void CVBVSPrinter::PageFirstGoTo()
{
    VBNeed(m_engine.data()).SetCurrentPage(1);
}

void CVBVSPrinter::PageLastGoTo()
{
    VBNeed(m_engine.data()).SetCurrentPage(PagesTotal());
}

void CVBVSPrinter::PageNextGoTo()
{
    VBNeed(m_engine.data()).SetCurrentPage(PageCurrent() + 1);
}

void CVBVSPrinter::PagePreviousGoTo()
{
    VBNeed(m_engine.data()).SetCurrentPage(PageCurrent() - 1);
}

void CVBVSPrinter::SetZoom(qint16 &nZoom)
{
    Trap(QStringLiteral("Zoom"), [&] {
        // The bounded value goes back to the caller as well as into m_zoom. ZoomIn at 200 asks for
        // 225 and stays at 200; ZoomOut at 25 asks for 0 and stays at 25. Without an engine the
        // zoom is only remembered, and SetDefaultStyle applies it once one is bound.
        nZoom = qint16(qBound(25, int(nZoom), 200));
        m_zoom = nZoom;
        if (m_engine)
            m_engine->SetZoom(m_zoom);
    });
}

void CVBVSPrinter::ZoomIn()
{
    qint16 zoom = qint16(m_zoom + 25);
    SetZoom(zoom);
}

void CVBVSPrinter::ZoomOut()
{
    qint16 zoom = qint16(m_zoom - 25);
    SetZoom(zoom);
}
