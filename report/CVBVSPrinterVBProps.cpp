#include "CVBVSPrinterVBProps.h"

#include "CVBPropInfo.h"
#include "CVBPropInfos.h"
#include "VBError.h"
#include "VBPicture.h"
#include "VBSaveFolders.h"

#include <QScopeGuard>

namespace {

constexpr qint32 MaxInt16 = 32767;

QString CrLf(int count)
{
    return QStringLiteral("\r\n").repeated(count);
}

// The report's title, as its HTML file and its PDF carry it and as its files are named.
QString ReportTitle(const CVBPrintReport &rVBPrintReport, const CVBProps *pGroup)
{
    return VBSaveFolders::DocumentTitle(rVBPrintReport.ContactInfo,
                                        pGroup ? pGroup->Caption() : QString(),
                                        rVBPrintReport.DateRangeFormated());
}

// The children of a bag as a list, in their order.
QList<CVBPropsRef> Children(const CVBProps &rVBProps)
{
    QList<CVBPropsRef> out;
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
    if (!m_vbVSPrinter)
        m_vbVSPrinter = std::make_shared<CVBVSPrinter>();
    return m_vbVSPrinter;
}

std::shared_ptr<CVBObj> CVBVSPrinterVBProps::NewVBObj() const
{
    return VBVSPrinter()->VBObj();
}

void CVBVSPrinterVBProps::SetVSPrinter(VBPrintEngine *rVSPrinter)
{
    VBVSPrinter()->SetVSPrinter(rVSPrinter);
}

VBPrintEngine &CVBVSPrinterVBProps::VSPrinter() const
{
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
        const CVBObjRef listener = rVBPrintReport.VBObj()->VBObjEventListener;
        VBObj()->VBObjEventListener = listener;
        VBVSPrinter()->VBPrinter().VBObj()->VBObjEventListener = listener;
        if (!VBVSPrinter()->VSPrinter()) {
            Assert(method);
            return false;
        }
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
    Trap(QStringLiteral("LoadVBPropsReport"), [&] {
        VBObj()->Status(QString());
        VBVSPrinter()->ActionEndDoc();
    });
}

bool CVBVSPrinterVBProps::LoadVBPropsReport(CVBPrintReport &rVBPrintReport,
                                            const CVBPropsRef &rVBProps, const Progress &fnProgress)
{
    m_rows = Rows();
    const auto forget = qScopeGuard([this] { m_rows = Rows(); });
    if (!rVBPrintReport.IsReportVsEnvelopeToBePrinted) {
        const bool result = LoadVBPrintReportEnvelope(rVBPrintReport);
        if (!VBVSPrinter()->VSPrinter())
            return false;
        EndRendering();
        return result && VSPrinter().Error() == 0;
    }
    bool started = false;
    const VBRoutine method = VBHere();
    bool result = Trap(method, false, [&] {
        if (!InitForLoad(rVBPrintReport, rVBProps.get()))
            return false;
        started = true;
        CVBPrintReport &r = rVBPrintReport;
        CVBVSPrinter &wrapper = *VBVSPrinter();
        VBPrintEngine &engine = VSPrinter();
        const bool isHtml = !r.FileNameHTMLOutput.isEmpty();
        const VBVariant bitMask = r.VBProps()->VBPropValue(VBVariant(r.constVBPropKeyBitMask()));

        r.SetCoverPage(r.CoverPageRTF(), r.CoverPageText(), r.CoverPicture());
        engine.SetOrientation(r.IsPortrait() ? 0 : 1);
        engine.SetMarginLeft(r.MarginLeftTwips().ToLong());
        engine.SetMarginRight(r.MarginRightTwips().ToLong());
        engine.SetMarginTop(r.MarginTopTwips().ToLong());
        engine.SetMarginBottom(r.MarginBottomTwips().ToLong());
        wrapper.SetFontHeaderAndFooter(r.FontHeaderAndFooter());
        auto setRunning = [&] {
            wrapper.SetFooter(r.TextFooterLeft().ToString(), r.TextFooterRight().ToString(),
                              r.TextFooterCenter().ToString());
            wrapper.SetHeader(r.TextHeaderLeft().ToString(), r.TextHeaderRight().ToString(),
                              r.TextHeaderCenter().ToString());
        };
        setRunning();
        wrapper.ActionStartDoc();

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
        if (r.IsCoverPrinted() && !r.CoverPageRTF().isEmpty()) {
            if (isHtml) {
                engine.SetTextAlign(VBPrintEngine::AlignLeft);
                wrapper.SetFontBody(r.FontDefault());
                wrapper.SetParagraph(r.CoverPageText());
            } else {
                wrapper.SetHeader(QString(), QString(), QString());
                wrapper.SetFooter(QString(), QString(), QString());
                engine.AddRtf(r.CoverPageRTF().toLatin1());
                setRunning();
            }
        }
        engine.SetTextAlign(VBPrintEngine::AlignLeft);
        wrapper.SetFontBody(r.FontDefault());
        LoadCoverPageEtc(r);

        // Without a node there are no tables: the cover part alone.
        if (!rVBProps)
            return true;
        const QList<CVBPropsRef> children = Children(*rVBProps);
        const bool ownRow =
            rVBProps->IsSummary && !children.isEmpty() && !children.front()->IsSummary;
        auto tables = [&] {
            if (r.IsCoverWithSummary() && !SummaryPass(r, rVBProps, ownRow))
                return false;
            if (r.IsCoverSeparatePage() && !m_rows.IsCounting)
                engine.NewPage();
            if (r.IsTableSummaryPreceedingDetail() && !SummaryPass(r, rVBProps, ownRow))
                return false;
            if (r.IsTableDetailPrinted() && !children.isEmpty() &&
                !LoadVBPropsInTable(rVBProps, r, true, false, true, eLoadItemized))
                return false;
            return !r.IsTableSummaryFollowingDetail() || SummaryPass(r, rVBProps, ownRow);
        };
        // The same passes first only count their rows, so that the per cent runs once to 100.
        if (fnProgress) {
            m_rows.IsCounting = true;
            tables();
            m_rows.IsCounting = false;
            m_rows.Told = fnProgress;
        }
        if (!tables()) {
            Assert(method);
            return false;
        }
        return true;
    });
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
        const QString lineEnd = CrLf(r.FileNameHTMLOutput.isEmpty() ? 2 : 1);
        const QString contact = r.CoverPageEtc(false, false);
        if (!contact.isEmpty())
            engine.AddText(contact + lineEnd);
        engine.SetFontBold(false);
        const CVBPropInfosRef &infos = r.VBProps()->VBPropInfos();
        bool printed = false;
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

bool CVBVSPrinterVBProps::LoadVBPropsInTable(const CVBPropsRef &rVBProps,
                                             CVBPrintReport &rVBPrintReport, bool bIsDescend,
                                             bool bIsOwnRow, bool bIsChildrenTable,
                                             int eLoadVBProps)
{
    return Trap(false, [&] {
        CVBPrintReport &r = rVBPrintReport;
        // The walk that counts rows reads nothing the tables would show.
        const bool isCounting = m_rows.IsCounting;
        const int align = isCounting ? 0 : GetTextAlignSetting(r);
        const QString totalLabel =
            isCounting ? QString()
                       : r.VBProps()->VBPropValue(VBVariant(r.VBPropKeyLabelTotal())).ToString();
        auto caption = [&](bool bIsChildren) {
            return isCounting ? QString() : r.BuildTableCaption(rVBProps, bIsChildren);
        };
        const QList<CVBPropsRef> children = Children(*rVBProps);
        const bool firstChildSummary = !children.isEmpty() && children.front()->IsSummary;
        bool ownWanted = false;
        bool childrenWanted = false;
        switch (eLoadVBProps) {
        case eLoadSummary:
            ownWanted = rVBProps->IsSummary || firstChildSummary;
            childrenWanted = firstChildSummary;
            break;
        case eLoadItemized:
            ownWanted = !rVBProps->IsSummary;
            childrenWanted = !firstChildSummary;
            break;
        case eLoadBoth:
            ownWanted = childrenWanted = true;
            break;
        default:
            Assert(QStringLiteral("LoadVBPropsInTable - unknown eLoadVBProps"));
            return false;
        }
        const VBFontInfo font = isCounting ? VBFontInfo() : r.FontBody();
        const bool gridLines = !isCounting && r.IsTableWithGridLines();
        if (bIsOwnRow && ownWanted &&
            !LoadCollVBPropsInTableNew({rVBProps}, rVBProps, nullptr, caption(false), font,
                                       gridLines, align, true, totalLabel))
            return false;
        if (bIsChildrenTable && childrenWanted &&
            !LoadCollVBPropsInTableNew(children, children.isEmpty() ? nullptr : children.front(),
                                       rVBProps->VBPropsCollRelatedVBPropsSummary(), caption(true),
                                       font, gridLines, align, true, totalLabel))
            return false;
        if (bIsDescend) {
            for (const CVBPropsRef &child : children)
                if (!LoadVBPropsInTable(child, r, bIsDescend, bIsOwnRow, bIsChildrenTable,
                                        eLoadVBProps))
                    return false;
        }
        return true;
    });
}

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
            if (!m_rows.IsCounting)
                Assert(QStringLiteral("LoadCollVBPropsInTableNew - rCollVBPropsObjs Is Nothing"));
            return true;
        }
        const CVBPropInfos &infos = *VBNeed(rVBPropsColumns).VBPropInfos();
        const qint16 n = infos.VBPropInfosCountIsVisiblePrint();
        // The engine counts rows in full integers: a group of any size prints whole.
        const int m = int(rCollVBPropsObjs.size());
        if (n < 1 || m < 1)
            return true;
        if (m_rows.IsCounting) {
            m_rows.Total += m;
            return true;
        }
        VBObj()->Status(QStringLiteral("Preparing Print Preview..."));
        const qint16 width = BuildTableWidth(*rVBPropsColumns);
        const QList<VBPrintColumn> format = BuildTableFormat(*rVBPropsColumns);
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
        engine.AddTable({VBPrintColumn{VBPrintColumn::Left, width}}, {sCaption}, {});

        engine.StartTable();
        engine.SetTableBorder(bIsGridLines ? VBPrintEngine::BorderAll
                                           : VBPrintEngine::BorderOutline);
        engine.SetFontBold(font.Bold);
        const QStringList header = BuildTableHeader(*rVBPropsColumns);
        QStringList keys;
        for (qint16 k = 1; k <= n; ++k)
            keys << infos.VBPropInfoIsVisiblePrint(k)->Key;
        QList<QStringList> cells(n);
        for (QStringList &column : cells)
            column.reserve(m + 1);
        for (const CVBPropsRef &row : rCollVBPropsObjs) {
            for (int k = 0; k < n; ++k)
                cells[k] << VBNeed(row).VBPropCaption(VBVariant(keys[k]));
            if (!RowMade())
                return false;
        }
        if (rVBPropsSummary) {
            for (int k = 0; k < n; ++k) {
                QString caption = rVBPropsSummary->VBPropCaption(VBVariant(keys[k]));
                if (k == 0 && caption.isEmpty())
                    caption = sTotalLabel;
                cells[k] << caption;
            }
        }
        engine.AddTable(format, header, cells);
        for (int k = 0; k < n; ++k)
            engine.SetCellAttribute(VBPrintEngine::CellEmphasis, 0, k, true);
        if (rVBPropsSummary) {
            const int last = engine.TableValue(VBPrintEngine::TableRowCount);
            for (int k = 0; k < n; ++k)
                engine.SetCellAttribute(VBPrintEngine::CellEmphasis, last, k, true);
        }
        engine.EndTable();
        VBVSPrinter()->SetParagraph(QString());
        VBObj()->Status(QString());
        return true;
    });
}

bool CVBVSPrinterVBProps::RowMade()
{
    ++m_rows.Done;
    if (!m_rows.Told)
        return true;
    constexpr qint64 kRowsBetweenTellings = 256;
    const qint16 perCent =
        qint16(qMin<qint64>(100, m_rows.Done * 100 / qMax<qint64>(1, m_rows.Total)));
    if (perCent == m_rows.PerCentTold && m_rows.Done % kRowsBetweenTellings != 0)
        return true;
    m_rows.PerCentTold = perCent;
    return m_rows.Told(perCent);
}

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
            sum += info->WidthTwips();
            if (sum > MaxInt16)
                VBRaise(vbErrOverflow);
            const VBPrintColumn::Justify justify = info->Justify() == 0   ? VBPrintColumn::Left
                                                   : info->Justify() == 1 ? VBPrintColumn::Right
                                                                          : VBPrintColumn::Center;
            // A date broken over lines reads as two.
            format << VBPrintColumn{justify, info->WidthTwips(), info->VarType() == vbDate};
        }
        return format;
    });
}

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
