#pragma once
// Gives the core's geometry-input routines the comment markers of this
// folder, and gives the import's trace-header update the core's readers of
// GPS, geometry and coordinate files, the coordinate engine and the
// trace-header options. Called once where the program starts.
void InstallGeometryInputAdapters();
