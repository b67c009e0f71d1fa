#pragma once

#include "CVBProps.h"
#include "VBDate.h"
#include "VBExportFormats.h"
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
    // (also written as the value), offered as "Export Format" with the formats the table offers
    // (1 to 3) to choose from. The XML invoice is not offered.
    bool VBPropInfosSetDefault(const CVBPropsRef &rVBProps, const QString &sKey);

    // Writes the tree under rVBProps to sFileName in format nFormat; a number that names no
    // format is refused as VBPropInfosSetDefaultForExportAll refuses it. The report definition
    // receives the contact block, date and date range for the print-format text. Errors, of
    // the writer too, reach rVBObjEventListener.
    bool Export(const CVBPropsRef &rVBProps, const QString &sFileName, bool bIsRecursive,
                const std::shared_ptr<CVBPrintReport> &rVBPrintReport, qint32 nFormat,
                const QString &sVBPropsContactInfo, const VBDate &dDate,
                const QString &sDateRangeFormated, const VBCollectionRef &rVBPropsFormatColl,
                const std::shared_ptr<CVBObj> &rVBObjEventListener);

    // Why the tree under rVBProps cannot be exported in format nFormat, before any file is
    // asked for: an XML invoice of several groups would be several documents in one file. ""
    // when it can; the format's settings are laid on the format bags.
    QString ExportRefusal(const CVBPropsRef &rVBProps, qint32 nFormat,
                          const VBCollectionRef &rVBPropsFormatColl);

    // Lays the settings of format nFormat on the column set of every format bag; an absent
    // collection changes nothing. A number that names no format is reported ("nFormat").
    bool VBPropInfosSetDefaultForExportAll(const VBCollectionRef &rVBPropsFormatColl,
                                           qint32 nFormat);

private:
    // The format's record; none, reported as the routine's error "nFormat", for a number that
    // names no format.
    const VBExportFormat *FormatKnown(qint32 nFormat, const VBRoutine &routine);
    // Runs a node type's set-up of the format, if it has one, under the routine's trap.
    bool SetUp(VBExportSetUp setUp, const CVBPropsRef &rVBProps,
               const VBRoutine &routine = std::source_location::current());
    bool VBPropInfosSetDefaultForExportBillItem(const CVBPropsRef &rVBProps,
                                                const VBExportFormat &rFormat);
    bool VBPropInfosSetDefaultForExportContact(const CVBPropsRef &rVBProps,
                                               const VBExportFormat &rFormat);
    bool VBPropInfosSetDefaultForExportContactNoBilling(const CVBPropsRef &rVBProps,
                                                        const VBExportFormat &rFormat);
    bool VBPropInfosSetDefaultForExportBillItemGroup(const CVBPropsRef &rVBProps,
                                                     const VBExportFormat &rFormat);
};
