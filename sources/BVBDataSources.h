#pragma once

#include <QStringList>

// Makes the readers of this layer the engine's data sources: kind 1, the calendar program, and
// kind 4, Notes databases, are read through their automation objects, kind 3, the contact
// manager, through its database object, and kind 2, Organizer files, through the Organizer
// API; any other kind stays "not available". Each reader and its demo data join its kind's
// record in the engine's table of kinds (VBDataSrcKinds.h), which becomes the reader factory.
// The program calls it once at start-up, before the first load; calling it again is harmless.
void InstallDataSources();

// The demo data shipped for a kind, for the options sheet to offer as the files to load: the
// Organizer file (kind 2), the contact database (kind 3) and the Notes databases (kind 4), as
// absolute paths in the order a load reads them. Empty for the other kinds; the calendar
// program (kind 1) reads the demo store whenever no other store is named.
QStringList DemoDataFiles(qint32 nDataSrc);
