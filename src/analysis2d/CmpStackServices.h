#pragma once
// The trace-header and whole-file steps that finish an NMO stack section,
// given to the velocity folder at start-up.

void InstallCmpStackServices();
