#pragma once
// The fixed processing chain of the 3D radar scan window: its switches become
// the steps of one processing flow, run on an x-scan, y-scan or 3D file.
#include <cstdint>
#include <functional>
#include <string>

#include "state/ProfileState.h"
#include "volume3d/data/ScanAssembly.h"
#include "volume3d/data/ScanSettingsFile.h"

struct TScanChainContext {
  int32_t F = 1, First = 1, Last = 1;  // data set f of first..last
  std::string Input;                   // absolute data file name
  double NewIncrement = 0;             // trace increment of the run
  int32_t PreviousSamples = 0;         // samples of the data set before
  TScanGrid Kept;                      // the counts kept before processing
  // Copies the window's edits into the variables again (a frequency of 0).
  std::function<void()> RetakeDialogValues;
};

// The flow of one data set from the current header: the entries in Flow, the
// count returned. Grid gets the scan counts the expansion leads to.
int32_t BuildScanProcessingChain(const TScanControls& Controls, const TScanChainContext& Context,
                                 TProcessingFlow& Flow, TScanGrid& Grid);

// Reads the input's header, builds and runs the chain (processed names,
// label 0). ScanSettings.ScanFileNames[f] names the result (the input when
// nothing is switched on) and its header is current; the traces per scan
// follow a compression. False when the flow stopped.
bool RunScanProcessingChain(const TScanControls& Controls, const TScanChainContext& Context, TScanGrid& Grid);

// Traces per scan after "compress in scan direction" by Factor: the kept
// count div Factor, one more for a remainder (x for types 0, 2, 3; y for 1, 2).
void ScanTracesAfterCompression(int32_t Type, int32_t Factor, const TScanGrid& Kept, TScanGrid& Grid);
