#pragma once

// Makes the readers of this layer the engine's data sources: kind 1, the calendar program, and
// kind 4, Notes databases, are read through their automation objects, kind 3, the contact
// manager, through its database object, and kind 2, Organizer files, through the Organizer
// API; any other kind stays "not available".
// The program calls it once at start-up, before the first load; calling it again is harmless.
void InstallDataSources();
