#pragma once
// Import variables that other subsystems read.
#include <cstdint>
#include <string>

struct ImportState {
  std::string ImportFormat;  // acquisition format keyword, e.g. "RADAN", "SEGY"
  bool WarnMarkerCodeLimit = true;
  // Remembered choices of the import dialog.
  uint16_t ImportMinMarkerValue = 57471, ImportMaxMarkerValue = 61184;
  int32_t LatLongStoreCode = 0;
  bool SavedImportReadStartTime = false, ImportApplyProcessingFlow = false, SavedImportSwapBytes = false;
  int32_t FreeFileHeaderSize = 1024, FreeTraceHeaderSize = 256;  // bytes the free format skips
  std::string ImportCombineMode;  // "no" after start-up
  // What the 2D window does with a file named on the command line: import it
  // with this format code, or (StartFileMode 1 raw, 2 processed) open it.
  int32_t DirectImportFormat = 0, StartFileMode = 0;
  // Line slot of the 2D window that shows a converted file (1 or 2).
  int32_t ImportTargetSlot = 1;
};

extern ImportState Import;

void ResetImportState();
