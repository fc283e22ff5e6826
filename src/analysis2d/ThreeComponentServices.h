#pragma once
// The three-component analysis as the display engine (wiggles coloured by
// polarisation angle) and the pick export ("angles") reach it, and the check
// of a file's component numbering when the 2D window's mode goes on.
#include <string>

// Installs (true) or removes (false) the services at start-up and shut-down.
void InstallAnalysisThreeComponent(bool Install);

// True when the first six traces of DataFileName carry components
// 1,2,3,1,2,3. A file of fewer than three traces or one that cannot be opened
// counts as checked. Otherwise, after the user agrees, the whole file is
// numbered in groups of three and "3component traceheader values (ensembleno
// and component) have been automatically set" is shown.
void CheckThreeComponentHeaders(std::string& DataFileName);
