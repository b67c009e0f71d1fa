#include "CVBPropsExport.h"

#include "CVBPropExportInfo.h"
#include "CVBPropsExportInfo.h"

void CVBPropsExport::SetDefaultsVBPropInfos(const CVBPropInfosRef &rVBPropInfos, bool bIsExported,
                                            bool bIsExportedIfPrinted, bool bIsLabelExportTag)
{
    Trap(QStringLiteral("ExportSetDefaults"), [&] {
        CVBPropInfos &set = VBNeed(rVBPropInfos);
        ClearVBPropsExportInfo(*set.VBPropsExportInfo());
        for (const CVBPropInfoRef &column : set.Columns())
            SetDefaultsVBPropInfo(*column, bIsExported, bIsExportedIfPrinted, bIsLabelExportTag);
    });
}

void CVBPropsExport::SetDefaultsVBPropInfo(CVBPropInfo &rVBPropInfo, bool bIsExported,
                                           bool bIsExportedIfPrinted, bool bIsLabelExportTag)
{
    CVBPropExportInfo &info = *rVBPropInfo.VBPropExportInfo();
    ClearVBPropExportInfo(info);
    info.Tag = bIsLabelExportTag ? rVBPropInfo.Label() : QString();
    info.SetIsExported(bIsExportedIfPrinted ? rVBPropInfo.IsVisiblePrint() : bIsExported);
}

void CVBPropsExport::ClearVBPropsExportInfo(CVBPropsExportInfo &rInfo)
{
    rInfo.ResetGroups();
    rInfo.IsMarkup = false;
    rInfo.ParseDelim = QStringLiteral("\t");
    rInfo.PropsDelimiter = QStringLiteral("\t");
    rInfo.RandomNumberSize = 0;
    rInfo.Header.clear();
    rInfo.HeaderPrefix.clear();
    rInfo.LabelForProps.clear();
    rInfo.Tag.clear();
}

void CVBPropsExport::ClearVBPropExportInfo(CVBPropExportInfo &rInfo)
{
    rInfo.SetIsExported(false);
    rInfo.Tag.clear();
    rInfo.FormatExpression.clear();
    rInfo.ExpandedToColumnsSuffix.clear();
    rInfo.ConcatPropKey.clear();
    rInfo.ConcatDelim.clear();
    rInfo.IsParsed = false;
    rInfo.IsExpandedToColumns = false;
    rInfo.IsConcatPropAtFront = false;
    rInfo.IsValueVsCaption = false;
    rInfo.IsRandomNumber = false;
    rInfo.IsNonBlankRqd = false;
    rInfo.ExpandedToColumnsCount = 0;
}

void CVBPropsExport::ClearVBPropsExportGroup(CVBPropsExportGroup &rVBPropsExportGroup)
{
    rVBPropsExportGroup.ClearAll();
}
