// The cover's contact, number and date block, the date texts and the table captions.

#include "CVBPrintReport.h"

#include "CVBPropInfos.h"
#include "VBFormat.h"

// Takes in the data of one print and builds from it the text block of the cover, and beside that
// the captions of the tables. LoadMoreData comes first: it keeps the contact text in a member,
// even if storing the dates then fails, and puts date and range in the bag. CoverPageEtc reads
// them back through the formatting getters, with the option bits deciding which parts appear.
// BuildTableCaption chooses between two labels, and both choices end in BuildCaption.
bool CVBPrintReport::LoadMoreData(const QString &sContactInfo, const VBDate &dDate,
                                  const QString &sDateRangeFormated)
{
    ContactInfo = sContactInfo;
    return Trap(false, [&] {
        m_vbProps->SetVBPropValue(VBVariant(VBPropKeyDate()), VBVariant(dDate));
        SetDateRangeFormated(sDateRangeFormated);
        return true;
    });
}

QString CVBPrintReport::CoverPageEtc(bool bIsInvoiceNumAndDatesIncluded,
                                     bool bIsNewLinesAdded) const
{
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    QString result;
    if (IsCoverWithContactInfo()) {
        result = ContactInfo;
        // The line breaks follow even an empty contact text.
        if (bIsNewLinesAdded)
            result += crlf2;
    }
    // The number and date line goes only with new lines; no caller asks for it without.
    if (!bIsInvoiceNumAndDatesIncluded || !bIsNewLinesAdded)
        return result;

    const CVBPropInfos &set = VBNeed(m_vbProps->VBPropInfos());
    const QString gap(4, QLatin1Char(' '));
    // Label, colon, value and four spaces, as in "Report Number: 1    ". The gap also ends the
    // last part of the line.
    const auto part = [&](const QString &key, const QString &value) {
        return set.Label(VBVariant(key)) + QStringLiteral(": ") + value + gap;
    };
    QString line;
    if (IsCoverWithReportNumber())
        line += part(VBPropKeyReportNumber(),
                     m_vbProps->VBPropValue(VBVariant(VBPropKeyReportNumber())).ToString());
    if (IsCoverWithDate())
        line += part(VBPropKeyDate(), DateFormated());
    if (IsCoverWithDateRange())
        line += part(VBPropKeyDateRange(), DateRangeFormated());
    // With none of the three bits set, no blank lines are added.
    if (!line.isEmpty())
        result += line + crlf2;
    return result;
}

QString CVBPrintReport::DateFormated() const
{
    const VBVariant date = m_vbProps->VBPropValue(VBVariant(VBPropKeyDate()));
    // Converted first, so that the named format works on a date even if the bag holds the value as
    // another type.
    return VBFormat::Format(VBVariant(date.ToDate()), QStringLiteral("Medium Date"));
}

QString CVBPrintReport::DateRangeFormated() const
{
    return m_vbProps->VBPropValue(VBVariant(VBPropKeyDateRange())).ToString();
}

void CVBPrintReport::SetDateRangeFormated(const QString &sDateRange)
{
    m_vbProps->SetVBPropValue(VBVariant(VBPropKeyDateRange()), VBVariant(sDateRange));
}

// When children are searched, the first child's kind replaces the bag's own, and a bag without
// children counts as itemised. The caption text still comes from the bag itself.
QString CVBPrintReport::BuildTableCaption(const CVBPropsRef &rVBProps,
                                          bool bIsChildrenSearchedForSummary) const
{
    return Trap(QString(), [&] {
        const CVBProps &bag = VBNeed(rVBProps);
        bool isSummary = bag.IsSummary;
        if (bIsChildrenSearchedForSummary) {
            const std::vector<CVBPropsRef> children = bag.Children();
            isSummary = !children.empty() && children.front()->IsSummary;
        }
        return isSummary ? BuildSummaryTableCaption(bag) : BuildDetailTableCaption(bag);
    });
}

QString CVBPrintReport::BuildCaption(const CVBProps &rVBProps, const QString &sLabelKey) const
{
    QString caption;
    Trap(VBRoutine(sLabelKey == VBPropKeyLabelSummaryTable()
                       ? QStringLiteral("BuildSummaryTableCaption")
                       : QStringLiteral("BuildDetailTableCaption")),
         [&] {
             // Set before the label is looked up, so an error there still leaves the plain
             // caption. "Work" with the default summary label becomes "Work (Summary)"; an empty
             // label adds no space.
             caption = rVBProps.Caption();
             const QString label = m_vbProps->VBPropCaption(VBVariant(sLabelKey));
             if (!label.isEmpty())
                 caption += QLatin1Char(' ') + label;
         });
    return caption;
}

QString CVBPrintReport::BuildSummaryTableCaption(const CVBProps &rVBProps) const
{
    return BuildCaption(rVBProps, VBPropKeyLabelSummaryTable());
}

QString CVBPrintReport::BuildDetailTableCaption(const CVBProps &rVBProps) const
{
    return BuildCaption(rVBProps, VBPropKeyLabelDetailTable());
}
