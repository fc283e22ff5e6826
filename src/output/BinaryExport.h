#pragma once
// The binary export engine: it reads a stored profile trace by trace, makes
// the rounded 16-bit samples every format shares, and hands each trace to the
// writer of the format. The writers (SEG-Y, SEG-2, radar formats and the
// simple ones) work on the engine's state below.
#include <cstdint>
#include <string>
#include <vector>

#include "core/TraceFile.h"
#include "output/ExportFiles.h"

constexpr int32_t kIntegerSampleLimit = 32000;

struct BinaryExportState {
  int32_t Kind = 0;
  std::string InputFileName;
  ExportTraceReader Input;
  ExportOutputFile Output;     // OutputDataFileName
  ExportOutputFile Companion;  // ExportCompanionFileName (".HD", ".RAD")
  // The original SEG-Y file whose headers are taken over.
  RecordFile Original;
  std::string OriginalFileName;
  int32_t OriginalSamples = 0, OriginalFormat = 0;
  // The record file of a BGREMR recording, and the names written so far.
  RecordFile Bge;
  std::string BgeFileName;
  std::vector<std::string> BinNames;
  // The samples of the current trace rounded and clipped to +-32000: [1..n].
  std::vector<int16_t> IntegerSamples = std::vector<int16_t>(size_t(65001), 0);
  int32_t TraceCounter = 0;
  int32_t EnsembleCounter = 0, LastEnsemble = 0;
  int32_t PaddedSampleCount = 0;
  // Set by a writer that failed (after its message); the export then ends.
  bool Error = false;
  // SEG-Y: travel time of the last pick of each trace (index = trace), NaN for none.
  std::vector<double> LastPickTimes;
  std::vector<uint8_t> Block;  // bytes of one trace as written
};

// Writes the profile InputFileName, whose header has been read, in the
// binary format of Kind (ExportFormat tells the variants of a kind apart).
// True when every output is complete under its name; otherwise false after
// the messages, with the partial outputs removed.
bool ExportProfileToBinary(const std::string& InputFileName, int32_t Kind);

// The sample rounded to the nearest integer (halves to even), beyond +-32000
// that limit; NaN gives 0.
int16_t IntegerSample(float Value);
// The same for Count samples at once.
void IntegerSamples(const float* Values, int16_t* Samples, int32_t Count);
