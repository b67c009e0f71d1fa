#pragma once

#include "CVBPrinter.h"
#include "VBFontInfo.h"
#include "VBPrintEngine.h"
#include "VBReportingObject.h"

#include <QPointer>
#include <QString>

class CVBCommDlg;
class CVBFileINI;
class VBCommonDialogControl;

// The program's handle on the print engine: its default style, fonts, the header and footer
// with their date and page tokens, the zoom, paging, starting and ending documents, printing
// through the printer dialog, and the engine's own documents through the open and save dialogs.
class CVBVSPrinter : public VBReportingObject
{
public:
    CVBVSPrinter();
    ~CVBVSPrinter() override;

    QString TypeName() const override { return QStringLiteral("CVBVSPrinter"); }

    // The date format of the "[Date]" token.
    QString FormatDate = QStringLiteral("Short Date");

    static QString const_sJustifyLeft() { return QStringLiteral("<"); }
    static QString const_sJustifyRight() { return QStringLiteral(">"); }
    static QString const_sJustifyCenter() { return QStringLiteral("^"); }
    static QString HeaderFooterDate() { return QStringLiteral("[Date]"); }
    static QString HeaderFooterPageNum() { return QStringLiteral("[Page]"); }
    static constexpr qint16 constAlignFillContainer = 2;

    // The engine; none until the owner binds one, which gives it the default style.
    VBPrintEngine *VSPrinter() const { return m_engine; }
    void SetVSPrinter(VBPrintEngine *rVSPrinter);

    void SetFontBody(const VBFontInfo &font);
    void SetFontHeaderAndFooter(const VBFontInfo &font);
    qint16 Align() const { return m_align; }
    void SetAlign(qint16 nAlign) { m_align = nAlign; }

    void ActionStartDoc();
    void ActionEndDoc();
    void ClearVSPrinterSettings();
    void SetDefaultStyle();
    void SetHeader(const QString &sLeft, const QString &sRight, const QString &sCenter);
    void SetFooter(const QString &sLeft, const QString &sRight, const QString &sCenter);
    void SetParagraph(const QString &sParagraph);

    bool IsPrinterDriverInstalled() const;
    CVBPrinter &VBPrinter() const { return *m_printer; }
    QString Device() const;
    // The printer dialog with the page range of the document and the copy count, offering a PDF
    // file named after the document in the folder of the last PDF, else the user's documents
    // folder; prints the chosen pages once per copy the printer does not make itself. True when
    // the pages went to the printer or the file (the dialog's PrintFileName), false when
    // cancelled or failed.
    bool PrintWithShowPrint(VBCommonDialogControl *rCommonDialog);
    // The PDF file offered for a document of the given title, in sLastFolder while it is there.
    static QString PdfFileOffered(const QString &sTitle, const QString &sLastFolder = QString());
    // The settings file that keeps the folders last saved to; none: saves open in documents.
    void SetVBFileINI(const std::shared_ptr<CVBFileINI> &rVBFileINI);

    QString FileName() const { return m_fileName; }
    bool LoadDoc(const QString &sFileName);
    bool LoadDocWithShowOpen(const QString &sFileDesc, const QString &sFileExt,
                             VBCommonDialogControl *rCommonDialog);
    // True also when cancelled; *psWritten is the file written, "" for none.
    bool SaveDocWithShowSave(const QString &sFileDesc, const QString &sFileExt,
                             VBCommonDialogControl *rCommonDialog, QString *psWritten = nullptr);

    qint16 Orientation() const;
    void SetOrientation(qint16 nOrientation);
    void OnNewPage();
    void OnError();

    qint16 PagesTotal() const;
    qint16 PageCurrent() const;
    void FirstPagePreview() { PageFirstGoTo(); }
    void PageFirstGoTo();
    void PageLastGoTo();
    void PageNextGoTo();
    void PagePreviousGoTo();

    qint16 Zoom() const { return m_zoom; }
    void ZoomIn();
    void ZoomOut();

    // The printer dialog's flag bits this wrapper passes, and the selection bit it reads back.
    static constexpr qint32 PrinterDialogFlags = 8 + 256 + 2048 + 262144 + 1048576;
    static constexpr qint32 PrinterDialogSelection = 1;

private:
    void SetZoom(qint16 &nZoom);
    void DeviceChange(const QString &sDevice);
    QString ExpandHeaderFooterToken(const QString &sPart, bool *isPage) const;
    VBPrintRunning Running(const QString &sLeft, const QString &sRight,
                           const QString &sCenter) const;

    QPointer<VBPrintEngine> m_engine;
    std::unique_ptr<CVBPrinter> m_printer;
    std::unique_ptr<CVBCommDlg> m_commDlg;
    qint16 m_zoom = 75;
    qint16 m_align = 1;
    QString m_fileName;
};
