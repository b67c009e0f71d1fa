#pragma once

#include "CVBProps.h"
#include "VBReportingObject.h"

#include <QString>

// The billing export: the export-format setting of the data settings and the export of the
// billing tree in its formats.
class CVBQuorvelDataExport : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBQuorvelDataExport"); }

    // Describes the export-format setting sKey of the data settings: an integer, 2 by default
    // (also written as the value), offered as "Export Format" with the formats 1 to 3 to choose
    // from. The XML invoice is not offered.
    bool VBPropInfosSetDefault(const CVBPropsRef &rVBProps, const QString &sKey);
};
