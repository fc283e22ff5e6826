#pragma once
// Borehole radar and seismic recordings that share one decoding road:
// "BGREMR" (format code 7), "BGREMRNEW" (12), "BGREMRHELI" (15), "DMTKR" (17)
// and "BGRBHRU" (18). Traces of different start times are aligned on the
// earliest, the recorder gain is removed with "correct gain", the mean of
// each gain window with "correct offset", and the input headers of codes 7
// and 12 are copied into a ".BGE" file beside the output.
#include <cstdint>
#include <memory>
#include <vector>

#include "import/BgrHeaderFields.h"
#include "import/ImportConversion.h"

// The values of a header that the trace decoding needs.
struct TBoreholeGains {
  BgrGainWindows Windows{};
  int32_t WindowCount = 14;
  bool GainMode = false;
  double Att1 = 0, Att2 = 0;                     // GainOffsetA, GainOffsetB (dB)
  double Zero1 = 0, Factor1 = 1, Offset1 = 0;   // amplitude set 1
  double Zero2 = 0, Factor2 = 1, Offset2 = 0;   // amplitude set 2 (BGREMRHELI)
};

// The gain of sample k (time k x Increment): 10^((a + b - c) / 20) of the
// first window holding the time, 1 outside all windows.
double BoreholeWindowGain(const TBoreholeGains& G, int32_t k, double Increment);
// "correct gain" on Samples[1..Count] of format Code; SecondFrom: the
// first sample of the second amplitude set (BGREMRHELI; -1 never, -2 always).
void CorrectBoreholeGain(int32_t Code, const TBoreholeGains& G, int32_t SecondFrom, double Increment, float Scaling,
                         std::vector<double>& Samples, int32_t Count);
// "correct offset": the mean of the samples of each of the first 14 windows
// is taken from them.
void RemoveBoreholeWindowMeans(const TBoreholeGains& G, double Increment, std::vector<double>& Samples,
                               int32_t Count);

std::unique_ptr<ImportFormatReader> MakeBoreholeReader();
