#pragma once

#include "CVBPrintReport.h"
#include "CVBProps.h"
#include "CVBVSPrinter.h"
#include "VBPrintEngine.h"
#include "VBReportingObject.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// The report renderer: turns a report definition and a tree of bags into one document of the
// print engine, a report or invoice (cover, contact and date block, summary and itemised
// tables) or an envelope. It reports through its engine wrapper's reporter.
class CVBVSPrinterVBProps : public VBReportingObject
{
public:
    CVBVSPrinterVBProps();
    ~CVBVSPrinterVBProps() override;

    QString TypeName() const override { return QStringLiteral("CVBVSPrinterVBProps"); }

    // Walk modes of the tables.
    enum eLoadVBProps { eLoadSummary = 0, eLoadItemized = 1, eLoadBoth = 2 };

    // The wrapper, made on first use.
    const std::shared_ptr<CVBVSPrinter> &VBVSPrinter() const;
    // Binds the engine, which takes the default style.
    void SetVSPrinter(VBPrintEngine *rVSPrinter);
    void ClearVSPrinterSettings();

    // Told the per cent of the report's table rows made so far, from the counting of the rows
    // on (0 while they are counted); False from it stops the rendering, which then fails as a
    // table that fails does.
    using Progress = std::function<bool(qint16 nPerCent)>;

    // The most table rows a report holds. Past it the preview could not show every page, whose
    // numbers are 16-bit, at the default layout, and the making would take minutes and
    // gigabytes; a report that would hold more is refused, and told, before any of it is made.
    static constexpr qint64 TableRowsMaxDefault = 1000000;
    qint64 TableRowsMax = TableRowsMaxDefault;

    // True when the whole document was built; a document that could not be built whole is
    // dropped.
    bool LoadVBPropsReport(CVBPrintReport &rVBPrintReport, const CVBPropsRef &rVBProps,
                           const Progress &fnProgress = {});
    bool LoadVBPrintReportEnvelope(CVBPrintReport &rVBPrintReport);

    // A table's columns and titles from a bag's print-visible columns; none after an
    // assertion or an overflow of the 16-bit width.
    qint16 BuildTableWidth(const CVBProps &rVBProps) const;
    QList<VBPrintColumn> BuildTableFormat(const CVBProps &rVBProps) const;
    QStringList BuildTableHeader(const CVBProps &rVBProps) const;
    // The engine's alignment code for the definition's table alignment.
    int GetTextAlignSetting(const CVBPrintReport &rVBPrintReport) const;

protected:
    std::shared_ptr<CVBObj> NewVBObj() const override;

private:
    VBPrintEngine &VSPrinter() const;
    // pGroup, the bag printed, names the report when no contact does.
    bool InitForLoad(CVBPrintReport &rVBPrintReport, const CVBProps *pGroup = nullptr);
    bool LoadCoverPageEtc(CVBPrintReport &rVBPrintReport);
    bool SummaryPass(CVBPrintReport &rVBPrintReport, const CVBPropsRef &rVBProps, bool ownRow);
    // The tables a node prints in a walk of the mode: its own one-row table, and the table of
    // its children; none for an unknown mode.
    struct TablesWanted
    {
        bool Own = false;
        bool Children = false;
    };
    static std::optional<TablesWanted> TablesOf(const CVBProps &rVBProps, bool bIsFirstChildSummary,
                                                int eLoadVBProps);
    // Whether the walk has anything to do at a child: one without children that prints nothing
    // and asks for no table is passed over, as a summary walk passes over bill items.
    static bool IsWalked(const CVBProps &rChild, bool bIsOwnRow, int eLoadVBProps);
    // Whether a walk of the mode passes over every one of the children without a step (none
    // has children, nor an own row to print), as a summary walk passes over bill items. Judged
    // once per list that groups took their items from, for all of them: a client's contacts
    // share the client's items. None once stopped.
    std::optional<bool> IsPassedOver(const VBCollection &rChildren, bool bIsOwnRow,
                                     int eLoadVBProps);
    // Counts, into m_rows, the rows the report's tables will hold, and refuses (and tells) a
    // report past TableRowsMax; False when refused or stopped.
    bool CountReport(CVBPrintReport &rVBPrintReport, const CVBProps &rVBProps, bool ownRow,
                     bool bHasChildren);
    // The rows a walk of the mode will print at and below the node, added to rRows until they
    // pass TableRowsMax, or made to pass it once more than nNodesMax nodes were passed in all;
    // False once stopped.
    bool CountRows(const CVBProps &rVBProps, bool bIsOwnRow, int eLoadVBProps, qint64 &rRows,
                   qint64 nNodesMax);
    void EndRendering();
    bool LoadVBPropsInTable(const CVBPropsRef &rVBProps, CVBPrintReport &rVBPrintReport,
                            bool bIsDescend, bool bIsOwnRow, bool bIsChildrenTable,
                            int eLoadVBProps);
    bool LoadCollVBPropsInTableNew(const QList<CVBPropsRef> &rCollVBPropsObjs,
                                   const CVBPropsRef &rVBPropsColumns,
                                   const CVBPropsRef &rVBPropsSummary, const QString &sCaption,
                                   const VBFontInfo &font, bool bIsGridLines, int nAlign,
                                   bool bIsCaptionBold, const QString &sTotalLabel);

    // One more table row made: tells the per cent when it changed, and every few rows so that
    // Stop is heard; False once stopped.
    bool RowMade();
    // One more node of the tree passed in a walk, counting or making: every few, Stop is
    // heard; False once stopped.
    bool NodePassed();

    mutable std::shared_ptr<CVBVSPrinter> m_vbVSPrinter;
    // The table rows of the rendering under way: counted before any is made, then told.
    struct Rows
    {
        qint64 Total = 0;
        qint64 Done = 0;
        qint64 NodesPassed = 0;
        qint16 PerCentTold = -1;
        Progress Told;
        // IsPassedOver's answers, by list and own-row flag.
        std::map<std::pair<const void *, bool>, bool> PassedOver;
    };
    Rows m_rows;
};
