/*
 * Copies one column's export settings onto another's, field by field inside a silent trap, so that
 * both columns keep separate settings objects.
 */
#include "CVBPropExportInfo.h"

#include "VBSilentTrap.h"

void CVBPropExportInfo::Copy(const CVBPropExportInfo &rVBPropExportInfo)
{
    VBSilentTrap([&] {
        // Copying an object onto itself needs no check, as each setting then takes its own value.
        const CVBPropExportInfo &src = rVBPropExportInfo;
        SetIsExported(src.IsExported());
        Tag = src.Tag;
        IsParsed = src.IsParsed;
        FormatExpression = src.FormatExpression;
        ExpandedToColumnsSuffix = src.ExpandedToColumnsSuffix;
        ExpandedToColumnsCount = src.ExpandedToColumnsCount;
        IsExpandedToColumns = src.IsExpandedToColumns;
        ConcatPropKey = src.ConcatPropKey;
        ConcatDelim = src.ConcatDelim;
        IsConcatPropAtFront = src.IsConcatPropAtFront;
        IsValueVsCaption = src.IsValueVsCaption;
        IsRandomNumber = src.IsRandomNumber;
        IsNonBlankRqd = src.IsNonBlankRqd;
    });
}
