#pragma once
// pulseEKKO recordings (format code 5): the ".HD" text header and the ".DT1"
// data file, whose traces each carry 25 single-precision items and a
// 28-byte comment before their 16-bit samples.
#include <cstdint>
#include <memory>
#include <vector>

#include "import/ImportConversion.h"

constexpr int32_t kPulseEkkoTraceHeaderBytes = 128;

struct TPulseEkkoTraceState {
  int32_t FileSamples = 0;  // samples per trace of the file; 0 until known
  std::vector<uint8_t> Bytes;
};

// With HeaderPass: the first trace header gives the samples and the time
// window when the ".HD" header did not, and the file goes back to its start.
// Otherwise one trace into TraceData and CurrentTraceHeader. False when the
// trace could not be read whole (C.ReaderError on a fault of the header pass).
bool ReadPulseEkkoTrace(TImportConversion& C, TPulseEkkoTraceState& S, bool HeaderPass);

std::unique_ptr<ImportFormatReader> MakePulseEkkoReader();
