#include "CVBQuorvelDataExportDefs.h"

#include "VBExportFormats.h"

QString CVBQuorvelDataExportDefs::FormatCaption(qint32 nFormat)
{
    const VBExportFormat *format = VBExportFormats::Find(nFormat);
    return format ? format->Caption : QString();
}

QString CVBQuorvelDataExportDefs::FileDefaultExtension(qint32 nFormat)
{
    // The save dialog still offers a text file for a number that names no format; the export
    // itself refuses it.
    const VBExportFormat *format = VBExportFormats::Find(nFormat);
    return format ? format->FileDefaultExtension : QStringLiteral("txt");
}

bool CVBQuorvelDataExportDefs::IsFormatRecursive(qint32 nFormat)
{
    const VBExportFormat *format = VBExportFormats::Find(nFormat);
    return format && format->IsRecursive;
}
