// The print-format text: the plain-text counterpart of the printed report.
#include "CVBPrintReport.h"
#include "CVBPropsExport.h"
#include "CVBString.h"
#include "VBExportText_p.h"

namespace {

const QString kReportCRLF = QStringLiteral("\r\n");

// The cover as the text file holds it: the rich-text box gives its lines parted by LF, the file
// parts every line by CR LF, and the cover ends its last line, so that what follows starts on a
// line of its own.
QString CoverLines(const QString &sCover)
{
    QString text = sCover;
    text.replace(kReportCRLF, QStringLiteral("\n")).replace(u'\r', u'\n');
    text.replace(u'\n', kReportCRLF);
    if (!text.endsWith(kReportCRLF))
        text += kReportCRLF;
    return text;
}

} // namespace

QString CVBPropsExport::BuildBanner(const QString &sText, QChar cFrame)
{
    const QString frame(sText.size(), cFrame);
    return frame + kReportCRLF + sText + kReportCRLF + frame;
}

bool CVBPropsExport::ExportVBPropsReport(const CVBPropsRef &rVBProps,
                                         const CVBPrintReport &rVBPrintReport, qint16 nTabs,
                                         CVBString &rTemp, VBExportText &rText)
{
    return Trap(false, [&] {
        const CVBProps &bag = VBNeed(rVBProps);
        if (rVBPrintReport.IsCoverPrinted() && !rVBPrintReport.CoverPageText().isEmpty())
            rText.Raw(CoverLines(rVBPrintReport.CoverPageText()));
        rText.Raw(rVBPrintReport.CoverPageEtc(true, true));
        const QString caption = rVBPrintReport.BuildTableCaption(rVBProps, true);

        // The summary block, built once and written wherever the options place it. It shows
        // the node's own row, so it takes the node's caption, as the printed summary table does.
        QString summary;
        if (bag.IsSummary && bag.IsVisiblePrint) {
            QString record;
            if (!BuildPropsString(rVBProps, record, rTemp, nTabs))
                return false;
            summary = BuildBanner(rVBPrintReport.BuildTableCaption(rVBProps, false), u'=') +
                      kReportCRLF + BuildHeaderLine(rVBProps) + kReportCRLF + record + kReportCRLF;
        }
        if (rVBPrintReport.IsCoverWithSummary())
            rText.Raw(summary);
        if (rVBPrintReport.IsCoverSeparatePage())
            rText.Raw(QString(QChar(12)));
        if (rVBPrintReport.IsTableSummaryPreceedingDetail())
            rText.Raw(summary);
        const VBCollectionRef &children = bag.CollRelatedVBProps();
        if (children && children->Count() > 0 && rVBPrintReport.IsTableDetailPrinted()) {
            rText.Raw(BuildBanner(caption, u'=') + kReportCRLF);
            if (!ExportVBPropsRecursive(rVBProps, nTabs, rTemp, false, true, false, true, rText))
                return false;
            if (const CVBPropsRef &totals = bag.VBPropsCollRelatedVBPropsSummary()) {
                QString record;
                const QString label =
                    VBNeed(rVBPrintReport.VBProps())
                        .VBPropValue(VBVariant(CVBPrintReport::VBPropKeyLabelTotal()))
                        .ToString();
                if (!BuildPropsString(totals, record, rTemp, nTabs, label))
                    return false;
                rText.Raw(kReportCRLF + BuildBanner(record, u'-') + kReportCRLF);
            }
        }
        if (rVBPrintReport.IsTableSummaryFollowingDetail())
            rText.Raw(summary);
        return true;
    });
}
