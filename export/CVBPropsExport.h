#pragma once

#include "CVBPropInfos.h"
#include "CVBPropsExportGroup.h"
#include "VBReportingObject.h"

// The generic writer of a property tree to text. Its settings live on the column descriptions
// and column sets, so every record of one type is written alike.
class CVBPropsExport : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBPropsExport"); }

    // Brings a column set's export settings to a format's starting point.
    void SetDefaultsVBPropInfos(const CVBPropInfosRef &rVBPropInfos, bool bIsExported,
                                bool bIsExportedIfPrinted, bool bIsLabelExportTag);
    void ClearVBPropsExportGroup(CVBPropsExportGroup &rVBPropsExportGroup);

private:
    void SetDefaultsVBPropInfo(CVBPropInfo &rVBPropInfo, bool bIsExported,
                               bool bIsExportedIfPrinted, bool bIsLabelExportTag);
    static void ClearVBPropsExportInfo(CVBPropsExportInfo &rInfo);
    static void ClearVBPropExportInfo(CVBPropExportInfo &rInfo);
};
