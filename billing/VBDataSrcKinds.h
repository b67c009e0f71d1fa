#pragma once

#include "IVBQuorvelDataSrc.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One kind of calendar data source. The settings store a kind by its number, and the options
// list the kinds by name in the order of their numbers.
struct VBDataSrcKind
{
    qint32 Number = 0;
    // As the options show it and a report of a missing reader names it.
    QString Name;
    // Whether a load reads data files the user chooses, and their extension in the file dialog.
    bool IsFileRqd = false;
    QString FileExtension;
    // Attached by the layer of the readers: a new reader of the kind, and the demo data shipped
    // for it (absolute paths in the order a load reads them). Empty where it attached none.
    std::function<IVBQuorvelDataSrcRef()> NewReader;
    std::function<QStringList()> DemoFiles;
};

// The table of the data-source kinds. The engine reads a kind's facts here even when no reader
// is installed (a settings file names its kind before any load, and a kind without a reader
// still has its name in the report that says so); the readers' layer attaches the rest.
namespace VBDataSrcKinds {

// Every kind, by number from 1 without gaps.
const std::vector<VBDataSrcKind> &All();
// None for a number that names no kind.
const VBDataSrcKind *Find(qint32 nDataSrc);
// Attaches a kind's reader and demo data; false for a number that names no kind.
bool Attach(qint32 nDataSrc, std::function<IVBQuorvelDataSrcRef()> newReader,
            std::function<QStringList()> demoFiles = {});
// A new reader of the kind; none for a number that names no kind or a kind without a reader.
IVBQuorvelDataSrcRef NewReader(qint32 nDataSrc);
// The demo data of the kind; empty for a number that names no kind or a kind without any.
QStringList DemoFiles(qint32 nDataSrc);

} // namespace VBDataSrcKinds
