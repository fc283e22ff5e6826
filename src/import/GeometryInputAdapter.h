#pragma once
// Gives the core's geometry-input routines the comment markers of this
// folder, and gives the import's trace-header update the core's readers of
// GPS, geometry and coordinate files. Called once where the program starts;
// the other geometry services stay with whatever was installed before.
void InstallGeometryInputAdapters();
