#pragma once

#include "VBObject.h"

#include <QString>
#include <memory>

// Export settings of one column: whether and how its value is written. Every column description
// holds one; copies report nothing.
class CVBPropExportInfo : public VBObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBPropExportInfo"); }

    bool IsParsed = false;
    QString FormatExpression;
    QString ExpandedToColumnsSuffix;
    qint16 ExpandedToColumnsCount = 0;
    bool IsExpandedToColumns = false;
    bool IsConcatPropAtFront = false;
    QString ConcatPropKey;
    QString ConcatDelim;
    bool IsValueVsCaption = false;
    bool IsRandomNumber = false;
    bool IsNonBlankRqd = false;
    QString Tag;

    bool IsExported() const { return m_bIsExported; }
    void SetIsExported(bool bIsExported) { m_bIsExported = bIsExported; }

    // Takes over all thirteen settings; a failure stops silently, keeping what was copied.
    void Copy(const CVBPropExportInfo &rVBPropExportInfo);

private:
    bool m_bIsExported = false;
};

using CVBPropExportInfoRef = std::shared_ptr<CVBPropExportInfo>;
