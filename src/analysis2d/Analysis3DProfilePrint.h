#pragma once
// The 2D window's part in the scroll-mode print of the 3D window: it shows
// and loads the cut written as a 2D file. Installed at start-up.

// Installs (true) or removes (false) the services.
void InstallAnalysis3DProfilePrint(bool Install);
