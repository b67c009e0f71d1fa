#pragma once

// Makes the readers of this layer the engine's data sources: kind 1, the calendar program, and
// kind 4, Notes databases, are read through their automation objects, and kind 3, the contact
// manager, through its database object; the kinds without a reader here stay "not available".
// The program calls it once at start-up, before the first load; calling it again is harmless.
void InstallDataSources();
