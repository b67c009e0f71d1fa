/*
 * Renders a report definition and a tree of property bags as pages of tables in the print engine.
 * LoadVBPropsReport prepares the engine, counts the rows, lays out page and cover, then walks the
 * tree once for each summary or itemised pass asked for; an envelope takes a shorter path. The
 * count and the walk decide through the same helpers which tables exist and which nodes to enter,
 * so they must stay in step. m_rows carries the counts, the progress and the remembered answers of
 * one rendering. A progress callback that returns false stops the work, and that false travels up
 * through every level.
 */
#include "CVBVSPrinterVBProps.h"

#include "CVBPropInfo.h"
#include "CVBPropInfos.h"
#include "VBError.h"
#include "VBPicture.h"
#include "VBSaveFolders.h"

#include <QLocale>
#include <QScopeGuard>

#include <limits>

namespace {

constexpr qint32 MaxInt16 = 32767;

QString CrLf(int count)
{
    return QStringLiteral("\r\n").repeated(count);
}

// The report's title, as its HTML file and its PDF carry it and as its files are named.
QString ReportTitle(const CVBPrintReport &rVBPrintReport, const CVBProps *pGroup)
{
    // An envelope is rendered without a group, so its title is made with an empty caption.
    return VBSaveFolders::DocumentTitle(rVBPrintReport.ContactInfo,
                                        pGroup ? pGroup->Caption() : QString(),
                                        rVBPrintReport.DateRangeFormated());
}

// The children of a bag as a list, in their order.
QList<CVBPropsRef> Children(const CVBProps &rVBProps)
{
    QList<CVBPropsRef> out;
    // A bag without a collection gives the same empty list as one whose collection is empty, so
    // callers need only test isEmpty().
    if (const VBCollectionRef &coll = rVBProps.CollRelatedVBProps()) {
        out.reserve(coll->Count());
        for (const VBVariant &item : *coll)
            out << item.ToObjectAs<CVBProps>();
    }
    return out;
}

} // namespace

CVBVSPrinterVBProps::CVBVSPrinterVBProps() = default;
CVBVSPrinterVBProps::~CVBVSPrinterVBProps() = default;

const std::shared_ptr<CVBVSPrinter> &CVBVSPrinterVBProps::VBVSPrinter() const
{
    // Made on first use, even from a const method, and then kept: the engine binding, the zoom and
    // the fonts all live in this one wrapper.
    if (!m_vbVSPrinter)
        m_vbVSPrinter = std::make_shared<CVBVSPrinter>();
    return m_vbVSPrinter;
}

std::shared_ptr<CVBObj> CVBVSPrinterVBProps::NewVBObj() const
{
    // The wrapper's object is handed out and no second one made, so a listener set on it hears the
    // wrapper's messages and those of the rendering alike.
    return VBVSPrinter()->VBObj();
}

void CVBVSPrinterVBProps::SetVSPrinter(VBPrintEngine *rVSPrinter)
{
    VBVSPrinter()->SetVSPrinter(rVSPrinter);
}

VBPrintEngine &CVBVSPrinterVBProps::VSPrinter() const
{
    // Raises when no engine is bound. Code that runs outside a trap must therefore know that there
    // is one, as LoadVBPropsReport does by testing the wrapper's pointer or the started flag.
    return VBNeed(VBVSPrinter()->VSPrinter());
}

void CVBVSPrinterVBProps::ClearVSPrinterSettings()
{
    VBVSPrinter()->ClearVSPrinterSettings();
}

// Preview, PDF and HTML need no printer: only printing asks for one, so a machine without a
// printer driver still renders on the engine's default page.
bool CVBVSPrinterVBProps::InitForLoad(CVBPrintReport &rVBPrintReport, const CVBProps *pGroup)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        // The report's listener is passed to this object and to the printer object, so that status
        // texts and errors from all of them reach the same place.
        const CVBObjRef listener = rVBPrintReport.VBObj()->VBObjEventListener;
        VBObj()->VBObjEventListener = listener;
        VBVSPrinter()->VBPrinter().VBObj()->VBObjEventListener = listener;
        if (!VBVSPrinter()->VSPrinter()) {
            Assert(method);
            return false;
        }
        // The order matters. Clearing ends the document before and empties the output file and
        // title, so the new ones must come after it; the default style then removes the margins,
        // fonts and running texts of the last report before this one sets its own.
        ClearVSPrinterSettings();
        VBVSPrinter()->SetDefaultStyle();
        VSPrinter().SetOutputFile(rVBPrintReport.FileNameHTMLOutput);
        VSPrinter().SetOutputFormat(0);
        VSPrinter().SetTitle(ReportTitle(rVBPrintReport, pGroup));
        return true;
    });
}

void CVBVSPrinterVBProps::EndRendering()
{
    // Has a trap of its own, because it also runs after a rendering that failed. Callers look at
    // the engine's Error() afterwards to learn whether ending the document went well.
    Trap(QStringLiteral("LoadVBPropsReport"), [&] {
        VBObj()->Status(QString());
        VBVSPrinter()->ActionEndDoc();
    });
}

bool CVBVSPrinterVBProps::LoadVBPropsReport(CVBPrintReport &rVBPrintReport,
                                            const CVBPropsRef &rVBProps, const Progress &fnProgress)
{
    // Reset on entry and again on every way out. The remembered answers are keyed by addresses
    // that may be used again for other collections later, and the callback may refer to things
    // that live only as long as the caller's call.
    m_rows = Rows();
    const auto forget = qScopeGuard([this] { m_rows = Rows(); });
    if (!rVBPrintReport.IsReportVsEnvelopeToBePrinted) {
        const bool result = LoadVBPrintReportEnvelope(rVBPrintReport);
        // Tested before EndRendering and VSPrinter(), which both need a bound engine; without one
        // the envelope has failed already.
        if (!VBVSPrinter()->VSPrinter())
            return false;
        EndRendering();
        return result && VSPrinter().Error() == 0;
    }
    // Tells the code after the trap whether InitForLoad succeeded. A body that fails or raises
    // later still leaves a document to clear and end, while one that never started must not touch
    // the engine.
    bool started = false;
    const VBRoutine method = VBHere();
    bool result = Trap(method, false, [&] {
        if (!InitForLoad(rVBPrintReport, rVBProps.get()))
            return false;
        started = true;
        CVBPrintReport &r = rVBPrintReport;
        // What the tables will hold is known before any of the report is made: the per cent
        // runs once to 100, and a report past the limit is refused before its work.
        const QList<CVBPropsRef> children = rVBProps ? Children(*rVBProps) : QList<CVBPropsRef>();
        // True for a summary group that stands directly above the items. A summary pass makes no
        // children table there, as the first child is no summary, so without a row of its own this
        // group would give no table. A group with summary children already shows them in their
        // table.
        const bool ownRow =
            rVBProps && rVBProps->IsSummary && !children.isEmpty() && !children.front()->IsSummary;
        m_rows.Told = fnProgress;
        if (rVBProps && !CountReport(r, *rVBProps, ownRow, !children.isEmpty()))
            return false;
        CVBVSPrinter &wrapper = *VBVSPrinter();
        VBPrintEngine &engine = VSPrinter();
        const bool isHtml = !r.FileNameHTMLOutput.isEmpty();
        const VBVariant bitMask = r.VBProps()->VBPropValue(VBVariant(r.constVBPropKeyBitMask()));

        r.SetCoverPage(r.CoverPageRTF(), r.CoverPageText(), r.CoverPicture());
        // The engine takes 0 for portrait and 1 for landscape. Orientation, margins and running
        // texts are all set before ActionStartDoc, so that the first page already has them.
        engine.SetOrientation(r.IsPortrait() ? 0 : 1);
        engine.SetMarginLeft(r.MarginLeftTwips().ToLong());
        engine.SetMarginRight(r.MarginRightTwips().ToLong());
        engine.SetMarginTop(r.MarginTopTwips().ToLong());
        engine.SetMarginBottom(r.MarginBottomTwips().ToLong());
        wrapper.SetFontHeaderAndFooter(r.FontHeaderAndFooter());
        // Kept as a lambda because it is needed twice: before the document starts, and again after
        // an RTF cover, which is printed with both blanked.
        auto setRunning = [&] {
            wrapper.SetFooter(r.TextFooterLeft().ToString(), r.TextFooterRight().ToString(),
                              r.TextFooterCenter().ToString());
            wrapper.SetHeader(r.TextHeaderLeft().ToString(), r.TextHeaderRight().ToString(),
                              r.TextHeaderCenter().ToString());
        };
        setRunning();
        wrapper.ActionStartDoc();

        // The cast gives null both for no picture and for an object of another class, so the
        // picture is drawn only when the option bit is set and there is an image to draw.
        const auto picture = std::dynamic_pointer_cast<VBPicture>(r.CoverPicture());
        if (CVBObj::IsBitMasked(bitMask, VBVariant(r.BitMaskIsPicturePrinted())) && picture)
            engine.DrawPicture(
                picture->Image,
                r.VBProps()
                    ->VBPropValue(VBVariant(r.constVBPropKeyMarginLeftPictureTwips()))
                    .ToLong(),
                r.VBProps()
                    ->VBPropValue(VBVariant(r.constVBPropKeyMarginTopPictureTwips()))
                    .ToLong());
        if (isHtml && CVBObj::IsBitMasked(bitMask, VBVariant(r.BitMaskIsCoverWithHTML())))
            engine.SetHtmlCover(r.CoverPageHTML());
        // The RTF decides whether there is a cover at all: when it is empty nothing is added, not
        // even to HTML, which uses the plain text.
        if (r.IsCoverPrinted() && !r.CoverPageRTF().isEmpty()) {
            if (isHtml) {
                engine.SetTextAlign(VBPrintEngine::AlignLeft);
                wrapper.SetFontBody(r.FontDefault());
                wrapper.SetParagraph(r.CoverPageText());
            } else {
                wrapper.SetHeader(QString(), QString(), QString());
                wrapper.SetFooter(QString(), QString(), QString());
                // RTF writes characters beyond ASCII as escapes, so the conversion to Latin-1
                // loses nothing from well-formed RTF.
                engine.AddRtf(r.CoverPageRTF().toLatin1());
                setRunning();
            }
        }
        // The cover may have left another alignment or font behind; what follows starts from the
        // report's default font, flush left.
        engine.SetTextAlign(VBPrintEngine::AlignLeft);
        wrapper.SetFontBody(r.FontDefault());
        LoadCoverPageEtc(r);

        // Without a node there are no tables: the cover part alone.
        if (!rVBProps)
            return true;
        // The three summary switches are independent. With all of them on, the same summary tables
        // print three times: with the cover, before the itemised tables and after them.
        // CountReport multiplies by the same three switches, so a change here needs one there. The
        // first pass that fails ends the sequence.
        auto tables = [&] {
            if (r.IsCoverWithSummary() && !SummaryPass(r, rVBProps, ownRow))
                return false;
            if (r.IsCoverSeparatePage())
                engine.NewPage();
            if (r.IsTableSummaryPreceedingDetail() && !SummaryPass(r, rVBProps, ownRow))
                return false;
            if (r.IsTableDetailPrinted() && !children.isEmpty() &&
                !LoadVBPropsInTable(rVBProps, r, true, false, true, eLoadItemized))
                return false;
            return !r.IsTableSummaryFollowingDetail() || SummaryPass(r, rVBProps, ownRow);
        };
        if (!tables()) {
            Assert(method);
            return false;
        }
        return true;
    });
    // The order is clear, end, then ask for the error. Ending the document completes its output,
    // so a failed report has to be emptied before that, and a failure to write shows only after
    // it.
    if (started) {
        // A report that could not be made whole leaves nothing that could pass for it: no page
        // in the preview and no HTML file.
        if (!result)
            VSPrinter().ClearDoc();
        EndRendering();
        // An HTML file that could not be written leaves the rendering failed.
        if (VSPrinter().Error() != 0)
            result = false;
    }
    return result;
}

bool CVBVSPrinterVBProps::SummaryPass(CVBPrintReport &rVBPrintReport, const CVBPropsRef &rVBProps,
                                      bool ownRow)
{
    return LoadVBPropsInTable(rVBProps, rVBPrintReport, true, ownRow, true, eLoadSummary);
}

bool CVBVSPrinterVBProps::LoadCoverPageEtc(CVBPrintReport &rVBPrintReport)
{
    return Trap(false, [&] {
        CVBPrintReport &r = rVBPrintReport;
        VBPrintEngine &engine = VSPrinter();
        // On paper a blank line follows each block, made by two line ends; HTML gets one.
        const QString lineEnd = CrLf(r.FileNameHTMLOutput.isEmpty() ? 2 : 1);
        const QString contact = r.CoverPageEtc(false, false);
        if (!contact.isEmpty())
            engine.AddText(contact + lineEnd);
        engine.SetFontBold(false);
        const CVBPropInfosRef &infos = r.VBProps()->VBPropInfos();
        bool printed = false;
        // Adds one entry in the form "Label: value", the label in bold, with four spaces after it
        // so that the next entry can follow on the same line. The printed flag then lets the line
        // be ended only when it holds something.
        auto item = [&](const QString &key, const QString &value) {
            engine.SetFontBold(true);
            engine.AddText(infos->Label(VBVariant(key)) + QStringLiteral(": "));
            engine.SetFontBold(false);
            engine.AddText(value + QStringLiteral("    "));
            printed = true;
        };
        if (r.IsCoverWithReportNumber())
            item(r.VBPropKeyReportNumber(),
                 r.VBProps()->VBPropValue(VBVariant(r.VBPropKeyReportNumber())).ToString());
        if (r.IsCoverWithDate())
            item(r.VBPropKeyDate(), r.DateFormated());
        if (r.IsCoverWithDateRange())
            item(r.VBPropKeyDateRange(), r.DateRangeFormated());
        engine.SetFontBold(false);
        if (printed)
            engine.AddText(lineEnd);
        engine.SetFontBold(false);
        return true;
    });
}

bool CVBVSPrinterVBProps::LoadVBPrintReportEnvelope(CVBPrintReport &rVBPrintReport)
{
    const VBRoutine method = VBHere();
    // Only for a definition set to print the envelope. With the flag on the report, the call is
    // reported and fails, and a bound engine still has its status cleared and its document ended.
    if (rVBPrintReport.IsReportVsEnvelopeToBePrinted) {
        Assert(method);
        if (VBVSPrinter()->VSPrinter())
            EndRendering();
        return false;
    }
    bool started = false;
    const bool result = Trap(method, false, [&] {
        if (!InitForLoad(rVBPrintReport))
            return false;
        started = true;
        CVBPrintReport &r = rVBPrintReport;
        VBPrintEngine &engine = VSPrinter();
        // The envelope has its own orientation and margins. Header and footer are not set, as the
        // default style in InitForLoad has blanked them: the page holds the contact text alone.
        engine.SetOrientation(r.IsPortraitEnvelope() ? 0 : 1);
        engine.SetMarginLeft(r.MarginLeftEnvelopeTwips().ToLong());
        engine.SetMarginTop(r.MarginTopEnvelopeTwips().ToLong());
        engine.SetMarginRight(r.MarginRightEnvelopeTwips());
        engine.SetMarginBottom(r.MarginBottomEnvelopeTwips());
        engine.SetTextAlign(VBPrintEngine::AlignLeft);
        VBVSPrinter()->SetFontBody(r.FontDefault());
        VBVSPrinter()->ActionStartDoc();
        VBVSPrinter()->SetParagraph(r.ContactInfo);
        return true;
    });
    if (started)
        EndRendering();
    return result;
}

// Tells which tables a node gives in a mode: one with its own row, one of its children. The first
// child stands for all its siblings. In summary mode a summary above summaries gives both, a
// summary above items its own row only, and an item with no summary below it neither. In itemised
// mode a summary above items gives the children table only. Own is a permission: callers also ask
// for bIsOwnRow. An unknown mode gives nullopt.
std::optional<CVBVSPrinterVBProps::TablesWanted>
CVBVSPrinterVBProps::TablesOf(const CVBProps &rVBProps, bool bIsFirstChildSummary, int eLoadVBProps)
{
    switch (eLoadVBProps) {
    case eLoadSummary:
        return TablesWanted{rVBProps.IsSummary || bIsFirstChildSummary, bIsFirstChildSummary};
    case eLoadItemized:
        return TablesWanted{!rVBProps.IsSummary, !bIsFirstChildSummary};
    case eLoadBoth:
        return TablesWanted{true, true};
    default:
        return std::nullopt;
    }
}

bool CVBVSPrinterVBProps::IsWalked(const CVBProps &rChild, bool bIsOwnRow, int eLoadVBProps)
{
    // Only a summary walk asks nothing of a node without children that has no own row: the
    // others ask for its (empty) children table.
    return rChild.CollRelatedVBPropsCount() > 0 || eLoadVBProps != eLoadSummary ||
           (bIsOwnRow && rChild.IsSummary);
}

// Prints the node's own row, then the table of its children, then goes down into each child, so a
// group's table comes before those of its subgroups. False means failed or stopped and ends the
// whole walk. rVBProps must not be null.
bool CVBVSPrinterVBProps::LoadVBPropsInTable(const CVBPropsRef &rVBProps,
                                             CVBPrintReport &rVBPrintReport, bool bIsDescend,
                                             bool bIsOwnRow, bool bIsChildrenTable,
                                             int eLoadVBProps)
{
    return Trap(false, [&] {
        CVBPrintReport &r = rVBPrintReport;
        const VBCollectionRef &coll = rVBProps->CollRelatedVBProps();
        const int count = coll ? coll->Count() : 0;
        // The collection counts from 1, so At(1) is the first child. It also supplies the columns
        // for the table of all its siblings.
        const CVBPropsRef first = count > 0 ? coll->At(1).ToObjectAs<CVBProps>() : nullptr;
        const bool firstChildSummary = first && first->IsSummary;
        const std::optional<TablesWanted> wanted =
            TablesOf(*rVBProps, firstChildSummary, eLoadVBProps);
        if (!wanted) {
            Assert(QStringLiteral("LoadVBPropsInTable - unknown eLoadVBProps"));
            return false;
        }
        // What a table reads of the definition, read only where a table is printed: a walk
        // passes many more nodes than it prints tables.
        auto table = [&](const QList<CVBPropsRef> &rows, const CVBPropsRef &columns,
                         const CVBPropsRef &summary, bool bIsChildren) {
            return LoadCollVBPropsInTableNew(
                rows, columns, summary, r.BuildTableCaption(rVBProps, bIsChildren), r.FontBody(),
                r.IsTableWithGridLines(), GetTextAlignSetting(r), true,
                r.VBProps()->VBPropValue(VBVariant(r.VBPropKeyLabelTotal())).ToString());
        };
        // The node is the only row of this table and supplies the columns itself; a total line
        // would only repeat it, so none is passed.
        if (bIsOwnRow && wanted->Own && !table({rVBProps}, rVBProps, nullptr, false))
            return false;
        if (bIsChildrenTable && wanted->Children &&
            !table(Children(*rVBProps), first, rVBProps->VBPropsCollRelatedVBPropsSummary(), true))
            return false;
        if (!bIsDescend || count == 0)
            return true;
        // Three answers: nullopt when the user stopped the work, true when no child needs a visit
        // and the loop can be left out, false when the children have to be gone through.
        const std::optional<bool> passedOver = IsPassedOver(*coll, bIsOwnRow, eLoadVBProps);
        if (!passedOver)
            return false;
        for (int i = 1; i <= count && !*passedOver; ++i) {
            // Asked for every child, also for those not entered, so that a long run of items
            // without tables can still be stopped.
            if (!NodePassed())
                return false;
            const CVBPropsRef child = coll->At(i).ToObjectAs<CVBProps>();
            if (child && IsWalked(*child, bIsOwnRow, eLoadVBProps) &&
                !LoadVBPropsInTable(child, r, bIsDescend, bIsOwnRow, bIsChildrenTable,
                                    eLoadVBProps))
                return false;
        }
        return true;
    });
}

std::optional<bool> CVBVSPrinterVBProps::IsPassedOver(const VBCollection &rChildren, bool bIsOwnRow,
                                                      int eLoadVBProps)
{
    // The pointer serves only as an identity and is not followed. Collections that name the same
    // source share one answer, so a large source is searched once in a rendering. A collection
    // without a source gets false, which means its children are looked at one by one.
    const void *source = rChildren.TakenFrom();
    if (eLoadVBProps != eLoadSummary || !source)
        return false;
    // The own-row flag is part of the key because IsWalked depends on it: a summary without
    // children is entered with the flag and passed by without it.
    const std::pair<const void *, bool> key(source, bIsOwnRow);
    if (const auto known = m_rows.PassedOver.find(key); known != m_rows.PassedOver.end())
        return known->second;
    bool isPassedOver = true;
    bool isStopped = false;
    // One child that has to be entered settles the answer, so the search ends there. Only when it
    // runs through to the end is the collection passed over.
    rChildren.ForEachTakenFrom([&](const VBVariant &item) {
        if (!NodePassed()) {
            isStopped = true;
            return false;
        }
        const CVBProps *bag = CVBProps::BagIn(item);
        isPassedOver = !bag || !IsWalked(*bag, bIsOwnRow, eLoadVBProps);
        return isPassedOver;
    });
    // A search cut short has proved nothing, so nothing is remembered for this source.
    if (isStopped)
        return std::nullopt;
    m_rows.PassedOver.emplace(key, isPassedOver);
    return isPassedOver;
}

bool CVBVSPrinterVBProps::CountReport(CVBPrintReport &rVBPrintReport, const CVBProps &rVBProps,
                                      bool ownRow, bool bHasChildren)
{
    const CVBPrintReport &r = rVBPrintReport;
    // Said while the per cent shows, and taken back with it when the rendering ends.
    VBObj()->Status(QStringLiteral("Counting the report's rows..."));
    // The itemised tables first: they hold the most rows, and their count ends at the limit.
    qint64 itemized = 0;
    constexpr qint64 kAnyNodes = std::numeric_limits<qint64>::max();
    // CountRows returns false only when the user stops it. Too many rows are no failure here: they
    // come back as a number past the limit and are dealt with below.
    if (r.IsTableDetailPrinted() && bHasChildren &&
        !CountRows(rVBProps, false, eLoadItemized, itemized, kAnyNodes))
        return false;
    const int summaries = int(r.IsCoverWithSummary()) + int(r.IsTableSummaryPreceedingDetail()) +
                          int(r.IsTableSummaryFollowingDetail());
    // A summary walk passes every item to find the few tables it prints. Past the limit
    // already, it is counted only as far as a report's worth of nodes: enough to tell whether
    // the summary tables alone would do.
    const qint64 nodesMax = itemized > TableRowsMax ? m_rows.NodesPassed + TableRowsMax : kAnyNodes;
    qint64 summary = 0;
    if (summaries > 0 && !CountRows(rVBProps, ownRow, eLoadSummary, summary, nodesMax))
        return false;
    // Each summary pass prints the same tables, so one count serves for all. With 1200 itemised
    // rows, 40 summary rows and three passes the total is 1320. Past the limit the numbers are no
    // longer exact, since counting ends early, but they remain past it.
    const qint64 summaryRows = summaries * summary;
    m_rows.Total = itemized + summaryRows;
    if (m_rows.Total <= TableRowsMax)
        return true;
    const QLocale locale;
    // Leaving out the itemised tables is suggested only when that would be enough. The row number
    // shown is then exact, because a summary count that ended early is already past the limit.
    const QString choice =
        itemized > 0 && summaryRows <= TableRowsMax
            ? QStringLiteral("Its summary tables alone hold %1 rows: leave out the itemized "
                             "tables (Print Options, Layout, Print Itemized Table), or choose a "
                             "group with fewer items.")
                  .arg(locale.toString(summaryRows))
            : QStringLiteral("Choose a group with fewer items, or load a shorter date range.");
    VBObj()->RaiseSWErr(this, QStringLiteral("LoadVBPropsReport"),
                        QStringLiteral("This report would hold more than %1 table rows, more "
                                       "than a report can hold, so it was not made. %2")
                            .arg(locale.toString(TableRowsMax), choice));
    return false;
}

// Goes the way of LoadVBPropsInTable with descent and children tables switched on, but adds to
// rRows and touches no engine. Change the two together: a table counted but not printed, or the
// reverse, puts the per cent and the limit out. A count past the limit ends the walk with true;
// false means stopped.
bool CVBVSPrinterVBProps::CountRows(const CVBProps &rVBProps, bool bIsOwnRow, int eLoadVBProps,
                                    qint64 &rRows, qint64 nNodesMax)
{
    // A bag with no column to print makes no table, since LoadCollVBPropsInTableNew returns early
    // for it, so its rows must not be counted.
    const auto printColumns = [](const CVBProps &bag) {
        const CVBPropInfosRef &infos = bag.VBPropInfos();
        return infos ? infos->VBPropInfosCountIsVisiblePrint() : 0;
    };
    const VBCollectionRef &children = rVBProps.CollRelatedVBProps();
    const int count = children ? children->Count() : 0;
    const CVBProps *first = count > 0 ? CVBProps::BagIn(children->At(1)) : nullptr;
    const std::optional<TablesWanted> wanted =
        TablesOf(rVBProps, first && first->IsSummary, eLoadVBProps);
    // A mode the walk does not know makes no table: the walk itself tells it.
    if (!wanted)
        return true;
    if (bIsOwnRow && wanted->Own && printColumns(rVBProps) > 0)
        rRows += 1;
    // Twelve children add 12. Caption, header and total line are left out, as RowMade is not
    // called for them either.
    if (wanted->Children && first && printColumns(*first) > 0)
        rRows += count;
    if (count == 0 || rRows > TableRowsMax)
        return true;
    const std::optional<bool> passedOver = IsPassedOver(*children, bIsOwnRow, eLoadVBProps);
    if (!passedOver)
        return false;
    for (int i = 1; i <= count && !*passedOver && rRows <= TableRowsMax; ++i) {
        if (!NodePassed())
            return false;
        // Not counted to its end: as good as past the limit.
        if (m_rows.NodesPassed > nNodesMax) {
            rRows = TableRowsMax + 1;
            return true;
        }
        const CVBProps *child = CVBProps::BagIn(children->At(i));
        if (child && IsWalked(*child, bIsOwnRow, eLoadVBProps) &&
            !CountRows(*child, bIsOwnRow, eLoadVBProps, rRows, nNodesMax))
            return false;
    }
    return true;
}

// Makes two tables: the caption as a borderless one, then the data with its header and, if
// rVBPropsSummary is given, a total line. Having no rows or no columns to print is no failure and
// returns true, so the walk goes on to the next node.
bool CVBVSPrinterVBProps::LoadCollVBPropsInTableNew(const QList<CVBPropsRef> &rCollVBPropsObjs,
                                                    const CVBPropsRef &rVBPropsColumns,
                                                    const CVBPropsRef &rVBPropsSummary,
                                                    const QString &sCaption, const VBFontInfo &font,
                                                    bool bIsGridLines, int nAlign,
                                                    bool bIsCaptionBold, const QString &sTotalLabel)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        if (rCollVBPropsObjs.isEmpty()) {
            Assert(QStringLiteral("LoadCollVBPropsInTableNew - rCollVBPropsObjs Is Nothing"));
            return true;
        }
        const CVBPropInfos &infos = *VBNeed(rVBPropsColumns).VBPropInfos();
        const qint16 n = infos.VBPropInfosCountIsVisiblePrint();
        // The engine counts rows in full integers: a group of any size prints whole.
        const int m = int(rCollVBPropsObjs.size());
        if (n < 1 || m < 1)
            return true;
        VBObj()->Status(QStringLiteral("Preparing Print Preview..."));
        const qint16 width = BuildTableWidth(*rVBPropsColumns);
        const QList<VBPrintColumn> format = BuildTableFormat(*rVBPropsColumns);
        // At least one column is known to exist here, so an empty format can only mean that
        // building it failed, for instance because the widths add up to more than 16 bits hold.
        if (format.isEmpty()) {
            Assert(method);
            return false;
        }
        VBPrintEngine &engine = VSPrinter();
        engine.SetTextAlign(nAlign);
        VBVSPrinter()->SetFontBody(font);
        if (bIsCaptionBold)
            engine.SetFontBold(true);
        engine.SetTableBorder(VBPrintEngine::BorderNone);
        // The caption is the header row of a table with a single column and no body. That column
        // is as wide as all the data columns together, so the caption lines up with the table
        // below it.
        engine.AddTable({VBPrintColumn{VBPrintColumn::Left, width}}, {sCaption}, {});

        engine.StartTable();
        engine.SetTableBorder(bIsGridLines ? VBPrintEngine::BorderAll
                                           : VBPrintEngine::BorderOutline);
        // Ends the bold of the caption and goes back to what the caller's font asks for.
        engine.SetFontBold(font.Bold);
        const QStringList header = BuildTableHeader(*rVBPropsColumns);
        // Columns are taken from one bag and the cells looked up by key, so a row may hold its
        // properties in another order and still fill the right columns.
        QStringList keys;
        for (qint16 k = 1; k <= n; ++k)
            keys << infos.VBPropInfoIsVisiblePrint(k)->Key;
        // The cells are held by column, not by row: three columns and ten rows make three lists of
        // ten, or of eleven with a total line. The extra place reserved is for that line.
        QList<QStringList> cells(n);
        for (QStringList &column : cells)
            column.reserve(m + 1);
        for (const CVBPropsRef &row : rCollVBPropsObjs) {
            for (int k = 0; k < n; ++k)
                cells[k] << VBNeed(row).VBPropCaption(VBVariant(keys[k]));
            // A stop leaves before AddTable, so no half-filled data table reaches the engine;
            // LoadVBPropsReport then clears what was made earlier.
            if (!RowMade())
                return false;
        }
        if (rVBPropsSummary) {
            for (int k = 0; k < n; ++k) {
                QString caption = rVBPropsSummary->VBPropCaption(VBVariant(keys[k]));
                // The total label goes into the first column only when the summary has nothing of
                // its own to show there.
                if (k == 0 && caption.isEmpty())
                    caption = sTotalLabel;
                cells[k] << caption;
            }
        }
        engine.AddTable(format, header, cells);
        // Row 0 is the header.
        for (int k = 0; k < n; ++k)
            engine.SetCellAttribute(VBPrintEngine::CellEmphasis, 0, k, true);
        if (rVBPropsSummary) {
            // With the header as row 0, the row count is also the number of the last row, the
            // total line: ten items and their total end at row 11.
            const int last = engine.TableValue(VBPrintEngine::TableRowCount);
            for (int k = 0; k < n; ++k)
                engine.SetCellAttribute(VBPrintEngine::CellEmphasis, last, k, true);
        }
        engine.EndTable();
        // An empty paragraph sets this table apart from whatever follows.
        VBVSPrinter()->SetParagraph(QString());
        VBObj()->Status(QString());
        return true;
    });
}

// Counts a finished row and tells the callback when the per cent changes, or at the latest after
// 256 rows. Of 100000 rows one per cent is 1000, so the calls in between repeat the same number
// just to give the user a chance to stop. Returns false when the callback wants to stop; without a
// callback it is always true.
bool CVBVSPrinterVBProps::RowMade()
{
    ++m_rows.Done;
    if (!m_rows.Told)
        return true;
    constexpr qint64 kRowsBetweenTellings = 256;
    // Whole-number division rounds down: 3 of 400 rows is 0, 4 is 1. The lower bound of 1 keeps a
    // total of zero from dividing, and the cap holds the value at 100.
    const qint16 perCent =
        qint16(qMin<qint64>(100, m_rows.Done * 100 / qMax<qint64>(1, m_rows.Total)));
    if (perCent == m_rows.PerCentTold && m_rows.Done % kRowsBetweenTellings != 0)
        return true;
    m_rows.PerCentTold = perCent;
    return m_rows.Told(perCent);
}

// Counts a node in the count and in the walk alike, and asks the callback only at every 1024th, as
// most nodes cost little time.
bool CVBVSPrinterVBProps::NodePassed()
{
    ++m_rows.NodesPassed;
    constexpr qint64 kNodesBetweenTellings = 1024;
    if (!m_rows.Told || m_rows.NodesPassed % kNodesBetweenTellings != 0)
        return true;
    // Repeats the last per cent, since passing nodes makes no rows. During the count none has been
    // told yet, so the value is held at 0 or more.
    return m_rows.Told(qMax<qint16>(0, m_rows.PerCentTold));
}

// Adds up the widths of the printed columns for the caption. The sum is kept in 32 bits and
// checked after each column: 20000 and 13000 twips make 33000, which raises an overflow where a
// 16-bit sum would turn negative. A failure gives 0.
qint16 CVBVSPrinterVBProps::BuildTableWidth(const CVBProps &rVBProps) const
{
    const VBRoutine method = VBHere();
    return Trap(method, qint16(0), [&] {
        const CVBPropInfos &infos = *rVBProps.VBPropInfos();
        qint32 sum = 0;
        for (qint16 k = 1; k <= infos.VBPropInfosCountIsVisiblePrint(); ++k) {
            const CVBPropInfoRef info = infos.VBPropInfoIsVisiblePrint(k);
            if (!info || !info->IsVisiblePrint()) {
                Assert(method);
                return qint16(0);
            }
            sum += info->WidthTwips();
            if (sum > MaxInt16)
                VBRaise(vbErrOverflow);
        }
        return qint16(sum);
    });
}

// Describes each printed column by justification, width and whether it must stay on one line. An
// empty list tells the caller that it failed.
QList<VBPrintColumn> CVBVSPrinterVBProps::BuildTableFormat(const CVBProps &rVBProps) const
{
    const VBRoutine method = VBHere();
    return Trap(method, QList<VBPrintColumn>(), [&] {
        const CVBPropInfos &infos = *rVBProps.VBPropInfos();
        QList<VBPrintColumn> format;
        qint32 sum = 0;
        for (qint16 k = 1; k <= infos.VBPropInfosCountIsVisiblePrint(); ++k) {
            const CVBPropInfoRef info = infos.VBPropInfoIsVisiblePrint(k);
            if (!info || !info->IsVisiblePrint()) {
                Assert(method);
                return QList<VBPrintColumn>();
            }
            // The sum is not returned; it holds the format to the same limit as BuildTableWidth,
            // so that both accept or refuse the same columns.
            sum += info->WidthTwips();
            if (sum > MaxInt16)
                VBRaise(vbErrOverflow);
            // 0 is left and 1 is right; any other value is centred without a report.
            const VBPrintColumn::Justify justify = info->Justify() == 0   ? VBPrintColumn::Left
                                                   : info->Justify() == 1 ? VBPrintColumn::Right
                                                                          : VBPrintColumn::Center;
            // A date broken over lines reads as two.
            format << VBPrintColumn{justify, info->WidthTwips(), info->VarType() == vbDate};
        }
        return format;
    });
}

// Labels come in the order of the visible print columns, the same as the keys and the format. The
// three are matched by position alone, so they must go on using the same index.
QStringList CVBVSPrinterVBProps::BuildTableHeader(const CVBProps &rVBProps) const
{
    const VBRoutine method = VBHere();
    return Trap(method, QStringList(), [&] {
        const CVBPropInfos &infos = *rVBProps.VBPropInfos();
        QStringList header;
        for (qint16 k = 1; k <= infos.VBPropInfosCountIsVisiblePrint(); ++k) {
            const CVBPropInfoRef info = infos.VBPropInfoIsVisiblePrint(k);
            if (!info || !info->IsVisiblePrint()) {
                Assert(method);
                return QStringList();
            }
            header << info->Label();
        }
        return header;
    });
}

int CVBVSPrinterVBProps::GetTextAlignSetting(const CVBPrintReport &rVBPrintReport) const
{
    const VBRoutine method = VBHere();
    return Trap(method, 1, [&] {
        // The stored setting is a number of its own and has to be translated: 0 left, 1 right, 2
        // centre. Anything else is reported and then centred, so a bad setting does not keep the
        // table from being printed.
        switch (rVBPrintReport.TablesAlign().ToLong()) {
        case 0:
            return int(VBPrintEngine::AlignLeft);
        case 1:
            return int(VBPrintEngine::AlignRight);
        case 2:
            return int(VBPrintEngine::AlignCenter);
        default:
            Assert(method);
            return int(VBPrintEngine::AlignCenter);
        }
    });
}
