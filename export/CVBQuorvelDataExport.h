#pragma once

#include "CVBProps.h"
#include "VBDate.h"
#include "VBReportingObject.h"

#include <QString>
#include <memory>

class CVBPrintReport;

// The billing export: the export-format setting of the data settings and the export of the
// billing tree in its formats. Each format lays its settings on the column sets of the node
// types; the generic writer then writes the tree from those settings alone.
class CVBQuorvelDataExport : public VBReportingObject
{
public:
    QString TypeName() const override { return QStringLiteral("CVBQuorvelDataExport"); }

    // The head of the XML invoice.
    const QString XMLDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    const QString XMLHeader =
        XMLDeclaration + QStringLiteral("<!DOCTYPE Invoice SYSTEM \"invoice.1.0.dtd\">\r\n");

    // Describes the export-format setting sKey of the data settings: an integer, 2 by default
    // (also written as the value), offered as "Export Format" with the formats 1 to 3 to choose
    // from. The XML invoice is not offered.
    bool VBPropInfosSetDefault(const CVBPropsRef &rVBProps, const QString &sKey);

    // Writes the tree under rVBProps to sFileName in format nFormat. The report definition
    // receives the contact block, date and date range for the print-format text. Errors, of
    // the writer too, reach rVBObjEventListener.
    bool Export(const CVBPropsRef &rVBProps, const QString &sFileName, bool bIsRecursive,
                const std::shared_ptr<CVBPrintReport> &rVBPrintReport, qint32 nFormat,
                const QString &sVBPropsContactInfo, const VBDate &dDate,
                const QString &sDateRangeFormated, const VBCollectionRef &rVBPropsFormatColl,
                const std::shared_ptr<CVBObj> &rVBObjEventListener);

    // Lays the settings of format nFormat on the column set of every format bag; an absent
    // collection changes nothing.
    bool VBPropInfosSetDefaultForExportAll(const VBCollectionRef &rVBPropsFormatColl,
                                           qint32 nFormat);

private:
    // The per-type setters below take a format already checked by the caller.
    bool IsFormatKnown(qint32 nFormat, const VBRoutine &routine);
    bool VBPropInfosSetDefaultForExportBillItem(const CVBPropsRef &rVBProps, qint32 nFormat);
    bool VBPropInfosSetDefaultForExportContact(const CVBPropsRef &rVBProps, qint32 nFormat);
    bool VBPropInfosSetDefaultForExportContactNoBilling(const CVBPropsRef &rVBProps,
                                                        qint32 nFormat);
    bool VBPropInfosSetDefaultForExportBillItemGroup(const CVBPropsRef &rVBProps, qint32 nFormat);
};
