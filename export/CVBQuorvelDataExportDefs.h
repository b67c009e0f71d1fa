#pragma once

#include "VBObject.h"

#include <QString>

// The billing export formats as the export's callers ask about them: 1 spreadsheet text,
// 2 print-format text, 3 QuickBooks IIF lists, 4 XML invoice, each read from its record in the
// table of formats (VBExportFormats.h).
class CVBQuorvelDataExportDefs : public VBObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBQuorvelDataExportDefs"); }

    // "" for a number that names no format.
    static QString FormatCaption(qint32 nFormat);
    // "iif" for 3, "xml" for 4, "txt" for every other number.
    static QString FileDefaultExtension(qint32 nFormat);
    // Whether the format walks the tree to every depth: the XML invoice only.
    static bool IsFormatRecursive(qint32 nFormat);
};
