#pragma once

#include "CVBProps.h"

#include <QString>
#include <vector>

class CVBQuorvelDataExport;

// What a format lays on the column set of one node type's format bag, after the format's
// starting point. The export passes itself for the texts it owns (the XML invoice's head).
using VBExportSetUp = void (*)(const CVBPropsRef &rVBPropsFormat,
                               const CVBQuorvelDataExport &rExport);

// One billing export format. The settings store a format by its number.
struct VBExportFormat
{
    qint32 Number = 0;
    QString Caption;
    QString FileDefaultExtension;
    // Whether the export walks the tree to every depth.
    bool IsRecursive = false;
    // Whether the export-format setting lists it.
    bool IsOffered = false;

    // The generic writer's switches.
    bool IsExportPrintFormat = false;
    bool IsVBPropsExported = false;
    bool IsChildrenExportedShallow = false;
    bool IsChildrenExportedDeep = false;
    bool IsChildrenHeaderExported = false;

    // The starting point of every column set: the columns' export settings, then the record
    // kind's header prefix, mark-up and delimiter between values.
    bool IsColumnExported = false;
    bool IsColumnExportedIfPrinted = false;
    bool IsLabelExportTag = false;
    // Most formats have none: a row of the table may leave it out.
    QString HeaderPrefix = {};
    bool IsMarkup = false;
    QString PropsDelimiter;

    // Each node type's set-up; none where the type adds nothing. Contacts and groups of bill
    // items share ContactNoBilling, after which Contact and BillItemGroup add their own.
    VBExportSetUp Folder = nullptr;
    VBExportSetUp BillItem = nullptr;
    VBExportSetUp ContactNoBilling = nullptr;
    VBExportSetUp Contact = nullptr;
    VBExportSetUp BillItemGroup = nullptr;
};

// The table of the billing export formats.
namespace VBExportFormats {

// Every format, by number from 1 without gaps.
const std::vector<VBExportFormat> &All();
// None for a number that names no format.
const VBExportFormat *Find(qint32 nFormat);

} // namespace VBExportFormats
