#pragma once
// Recordings whose samples are not 16-bit integers (floats, descaled or
// 32-bit values) written into a 16-bit profile: the samples of the run are
// read once beforehand, and every sample is then multiplied by one factor
// that brings the largest magnitude into the 16-bit range, so that nothing
// is rounded away; the profile records the factor.
#include <cstdint>

struct TImportSampleRange {
  bool Int16Layout = true;  // every sample a whole number within +-32,760: kept as it is
  bool Int16 = true;        // every sample a whole number within +-32,767
  double Peak = 0;          // largest finite magnitude
};

// Whether the record layout DataFormatCode stores 16-bit integer samples.
bool IsIntegerLayout(int32_t DataFormatCode);

// Reads every trace of the files of the current file list with a reader of
// FormatCode of its own; nothing is written, shown or reported, and the
// program state is left as it was. Only recordings that are written into a
// 16-bit layout and whose reader cannot tell the answer are read: for
// Layout, whether the 16-bit layout keeps every sample as it is; otherwise
// whether the samples are 16-bit integers.
TImportSampleRange ScanImportSamples(int32_t FormatCode, bool Layout);

// The largest sample count (FileSamples) the openings of the files of the
// current file list find, as ScanImportSamples reads them, up to the first
// file whose opening refuses it: the traces a joined line takes.
int32_t LargestOpenedSampleCount(int32_t FormatCode);

// 1 for 16-bit integers (the layout clips the few beyond +-32,760);
// otherwise the largest power of two (exact in every product) that keeps the
// peak within +-32,760.
double Int16SampleFactor(const TImportSampleRange& Range);

// TraceData[1..Count] times Factor.
void ScaleTraceSamples(double Factor, int32_t Count);
