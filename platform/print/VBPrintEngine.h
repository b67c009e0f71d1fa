#pragma once

#include <QFont>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;

// One column of an engine table: its justification and its width in twips.
struct VBPrintColumn
{
    enum Justify { Left, Right, Center };
    Justify Align = Left;
    int WidthTwips = 0;
    // Its cells never break over lines (dates): the column is as wide as its widest cell.
    bool IsWhole = false;

    bool operator==(const VBPrintColumn &) const = default;
};

// One part of a page header or footer: a text, or the number of the page it stands on.
struct VBPrintRunningPart
{
    QString Text;
    bool IsPageNumber = false;

    bool operator==(const VBPrintRunningPart &) const = default;
};
using VBPrintRunning = std::array<VBPrintRunningPart, 3>; // left, centre, right

// The program's print engine: builds a document of pages from paragraphs, running text, rich
// text, pictures and tables, laid out as they are added, and gives every page through one paint
// routine to the page view, the printer and PDF files. The document being built can also go to
// an HTML file, and finished documents are saved to and loaded from the engine's own page file.
// Lengths are twips; a page paints in twips from its top left corner.
class VBPrintEngine : public QObject
{
    Q_OBJECT

public:
    enum Action {
        ActionStartDoc = 3,
        ActionEndDoc = 6,
        ActionPrintSelection = 8,
        ActionPrintAll = 11
    };
    enum Border { BorderNone = 0, BorderOutline = 4, BorderAll = 7 };
    enum Align { AlignLeft = 0, AlignCenter = 1, AlignRight = 2, AlignDefault = 7 };
    static constexpr int CellEmphasis = 25;
    static constexpr int TableRowCount = 1;

    explicit VBPrintEngine(QObject *parent = nullptr);
    ~VBPrintEngine() override;

    // Document. Ending a document when none is open does nothing; an HTML output file that
    // cannot be written raises a runtime error after the pages are finished.
    void SetAction(int nAction);
    void StartDoc();
    void EndDoc();
    bool IsDocOpen() const { return m_isOpen; }
    // Drops the document, open or finished, and writes no HTML for it: no page is left.
    void ClearDoc();
    void NewPage();
    int PageCount() const;
    int CurrentPage() const { return m_currentPage; } // 1-based; 0 with no page
    // A page outside 1 to the page count is taken as the nearest one.
    void SetCurrentPage(int nPage);

    // Layout of what follows.
    int Orientation() const { return m_orientation; }
    void SetOrientation(int nOrientation);
    QSizeF PaperSizeTwips() const { return m_paper; }
    void SetPaperSizeTwips(const QSizeF &size) { m_paper = size; }
    int MarginLeft() const { return m_marginLeft; }
    int MarginTop() const { return m_marginTop; }
    int MarginRight() const { return m_marginRight; }
    int MarginBottom() const { return m_marginBottom; }
    void SetMarginLeft(int nTwips) { m_marginLeft = qMax(0, nTwips); }
    void SetMarginTop(int nTwips) { m_marginTop = qMax(0, nTwips); }
    void SetMarginRight(int nTwips) { m_marginRight = qMax(0, nTwips); }
    void SetMarginBottom(int nTwips) { m_marginBottom = qMax(0, nTwips); }
    int TextAlign() const { return m_align; }
    void SetTextAlign(int nAlign) { m_align = nAlign; }

    // Fonts: name, size in points, bold, italic, underline.
    void SetFontBody(const QString &sName, double size, bool bold, bool italic, bool underline);
    void SetFontBold(bool bold);
    bool FontBold() const { return m_bodyFont.bold(); }
    QFont FontBody() const { return m_bodyFont; }
    void SetFontHeaderFooter(const QString &sName, double size, bool bold, bool italic,
                             bool underline);

    // Text: a paragraph ends with a paragraph end; running text does not, and its CR LF break
    // the line. Rich text is RTF as the project's reader takes it.
    void AddParagraph(const QString &sText);
    void AddText(const QString &sText);
    void AddRtf(const QByteArray &rtf);
    // Draws the picture at (left, top) of the current page, at its own size.
    void DrawPicture(const QImage &picture, int nLeftTwips, int nTopTwips);

    void SetHeader(const VBPrintRunning &parts) { m_header = parts; }
    void SetFooter(const VBPrintRunning &parts) { m_footer = parts; }
    const VBPrintRunning &Header() const { return m_header; }
    const VBPrintRunning &Footer() const { return m_footer; }

    // Tables. Cells are given column by column. A table started with StartTable is laid out at
    // EndTable, so that the emphasis of its cells is known; outside one, at once. A table wider
    // than the text width is scaled to it.
    int TableBorder() const { return m_border; }
    void SetTableBorder(int nBorder) { m_border = nBorder; }
    void StartTable();
    void AddTable(const QList<VBPrintColumn> &columns, const QStringList &header,
                  const QList<QStringList> &cells);
    // The row count of the table last added: body rows, numbered 1 to count below header row 0.
    int TableValue(int nSetting) const;
    void SetCellAttribute(int nAttribute, int nRow, int nColumn, bool value);
    void EndTable();

    // HTML output: while a file name is set, the document being built also goes to that file,
    // its texts escaped, opened by the given HTML text inserted as it is.
    QString OutputFile() const { return m_outputFile; }
    void SetOutputFile(const QString &sFileName) { m_outputFile = sFileName; }
    void SetHtmlCover(const QString &sHtml) { m_htmlCover = sHtml; }
    // The document's title, given as plain text: the HTML file's, the PDF's and the print job's.
    QString Title() const { return m_title; }
    void SetTitle(const QString &sTitle) { m_title = sTitle; }
    int OutputFormat() const { return m_outputFormat; }
    void SetOutputFormat(int nFormat) { m_outputFormat = nFormat; }

    // Printer: the device name; printing goes to the printer of that name, or to a PDF file.
    QString Device() const;
    void SetDevice(const QString &sDevice);
    void SetPrintToPdf(const QString &sFileName) { m_pdfFile = sFileName; }
    bool ExportPdf(const QString &sFileName);
    bool Print(QPrinter &printer, int nFromPage, int nToPage);

    // Files: the engine's own page file. A failed save or load leaves an error value and a text.
    bool SaveDoc(const QString &sFileName);
    bool LoadDoc(const QString &sFileName);
    int Error() const { return m_error; }
    QString ErrorText() const { return m_errorText; }

    // Pages, 0-based here: their size in twips as laid out and their painting.
    QSizeF PageSizeTwips(int nPageIndex) const;
    void PaintPage(QPainter &painter, int nPageIndex) const;

    double Zoom() const { return m_zoom; }
    void SetZoom(double perCent);

    static constexpr int FileVersion = 1;

protected:
    // One print job of the pages from to (1-based) on the PDF file or the device: the print
    // actions go through it once each. False, with the error set, when the job cannot start.
    virtual bool PrintJob(int nFromPage, int nToPage);

signals:
    void NewPageStarted();
    void DocumentEnded();
    void ErrorRaised();
    void CurrentPageChanged();
    void ZoomChanged();

public:
    // Opaque parts of a laid-out document.
    struct Page;
    struct Table;
    struct Flow;

private:
    Page &CurrentLayoutPage();
    Page &StartPage();
    void FlushFlow();
    void PlaceDocument(const std::shared_ptr<QTextDocument> &doc, bool dropLastEmptyBlock);
    void PlaceTable(const std::shared_ptr<Table> &table);
    void MarkContent(Page &page);
    void FinishPage();
    // Forgets every page, table and line of HTML made so far.
    void DropContent();
    int BodyTop() const;
    int BodyBottom() const;
    int TextWidth() const;
    void FlushHtmlInline();
    void WriteHtml();
    // The whole file through the checked write path; a failure is the engine's error nError,
    // its text naming the file and the reason.
    bool WriteFile(int nError, const QString &sFileName, const QByteArray &data);
    void FailWriting(int nError, const QString &sFileName, const QString &sReason);
    bool PrintPages(QPagedPaintDevice &device, int nResolution, int nFromPage, int nToPage);
    bool PrintToPdf(const QString &sFileName, int nFromPage, int nToPage);
    void Fail(int nError, const QString &sText);

    std::vector<std::unique_ptr<Page>> m_pages;
    std::unique_ptr<Flow> m_flow;
    std::shared_ptr<Table> m_openTable;
    std::shared_ptr<Table> m_lastTable;
    bool m_isOpen = false;
    bool m_inTable = false;
    int m_currentPage = 0;
    // Body position on the last page, in whole twips: each step down drops its fraction.
    int m_y = 0;

    int m_orientation = 0;
    QSizeF m_paper;
    int m_marginLeft = 1440;
    int m_marginTop = 1440;
    int m_marginRight = 1440;
    int m_marginBottom = 1440;
    int m_align = AlignDefault;
    QFont m_bodyFont;
    QFont m_headerFont;
    VBPrintRunning m_header;
    VBPrintRunning m_footer;
    int m_border = BorderAll;

    QString m_outputFile;
    QString m_htmlCover;
    QString m_title;
    int m_outputFormat = 0;
    QString m_html;
    QString m_htmlInline;

    QString m_device;
    QString m_pdfFile;
    int m_error = 0;
    QString m_errorText;
    double m_zoom = 100;
};
