#pragma once
// The import's processing served by the processing folder: a new profile is
// reversed in place by the whole-file reordering (replaced only by a finished
// run; the import records the step in the profile's history itself), and a
// flow runs through the flow runner of the sequence processing.

// Installs them as the import's processing services.
void InstallImportProcessing();
