#pragma once
// Import variables that other subsystems read.
#include <string>

struct ImportState {
  std::string ImportFormat;  // acquisition format keyword, e.g. "RADAN", "SEGY"
  bool WarnMarkerCodeLimit = true;
};

extern ImportState Import;

void ResetImportState();
