#include "CVBQuorvelDataExportDefs.h"

QString CVBQuorvelDataExportDefs::FormatCaption(qint32 nFormat)
{
    switch (nFormat) {
    case 1:
        return QStringLiteral("Spreadsheet");
    case 2:
        return QStringLiteral("Print Format (text)");
    case 3:
        return QStringLiteral("QuickBooks");
    case 4:
        return QStringLiteral("XML CBL");
    default:
        return QString();
    }
}

QString CVBQuorvelDataExportDefs::FileDefaultExtension(qint32 nFormat)
{
    switch (nFormat) {
    case 3:
        return QStringLiteral("iif");
    case 4:
        return QStringLiteral("xml");
    default:
        return QStringLiteral("txt");
    }
}

bool CVBQuorvelDataExportDefs::IsFormatRecursive(qint32 nFormat)
{
    return nFormat == 4;
}
