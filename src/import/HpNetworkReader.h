#pragma once
// Network-analyser recordings ("HP-network", format code 40): complex
// frequency values per trace, turned into time traces by an inverse FFT.
#include <cstdint>
#include <memory>

#include "core/TraceFile.h"
#include "import/ImportConversion.h"

struct THpNetworkBand {
  double Start = 0, Stop = 0, Step = 0;
  int32_t Points = 0;
};

// Reads the band at bytes 1344, 1408 and 1600, sets the sample count, time
// increment and range, and leaves File behind the first "#A" piece from byte
// 2048. False (the sample count 0 when the band is unusable) on a band that
// gives no trace of at most 65,000 samples.
bool ReadHpNetworkHeader(RecordFile& File, THpNetworkBand& Band);
// One trace: the byte count, the big-endian words (real, imaginary, unused
// per point), the pieces up to "#A"; the spectrum placed at its bins and
// transformed into TraceData[1..NumberOfSamples]. False when the block is
// cut short or its byte count exceeds its points (C.ReaderError then).
bool ReadHpNetworkTrace(TImportConversion& C, const THpNetworkBand& Band);

std::unique_ptr<ImportFormatReader> MakeHpNetworkReader();
