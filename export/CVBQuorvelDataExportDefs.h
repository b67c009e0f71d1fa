#pragma once

#include "VBObject.h"

#include <QString>

// The table of the billing export formats: 1 spreadsheet text, 2 print-format text,
// 3 QuickBooks IIF lists, 4 XML invoice.
class CVBQuorvelDataExportDefs : public VBObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBQuorvelDataExportDefs"); }

    // "" for a number that names no format.
    static QString FormatCaption(qint32 nFormat);
};
