#pragma once
// The computation of the "sum spectrum / trace / histogram" window: the
// normalised sum of the traces' amplitude spectra over a trace and sample
// range, the amplitude histogram or the mean trace of that range, and the
// comma-separated export of the sum spectrum. Two sequential passes over the
// file; one trace in memory.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TSpectrumHistogramOptions {
  // With UseActualZoom the shown range of line slot 1, else the whole profile.
  bool UseActualZoom = false;
  int32_t FirstTrace = 1, LastTrace = 1, FirstSample = 1, LastSample = 1;
  int32_t TrackBar = 1;  // divisor of the highest shown frequency
  bool DbScale = false;
  int32_t MinDb = -40;
  bool SingleSpectra = false;
  bool Histogram = false, SumTrace = false;
  int32_t HistogramClasses = 50;
  float PreviousFrequencyIncrement = 0;
};

struct TSpectrumHistogramResult {
  bool Opened = false;
  int32_t T1 = 0, T2 = 0, S1 = 0, S2 = 0;  // the range analysed
  int32_t Points = 0, Frequencies = 0, ShownFrequencies = 0;  // m, h = m div 2, f
  float FrequencyIncrement = 0;
  // Sum spectrum as drawn, values 1..h at [0..h-1] (normalised, or in dB);
  // empty when no trace spectrum was positive.
  std::vector<float> SumSpectrum;
  // Trace number and normalised spectrum (values 1..f) of each single
  // spectrum drawn.
  std::vector<std::pair<int32_t, std::vector<float>>> SingleSpectra;
  float Smallest = 0, Largest = 0, ClassWidth = 0;
  bool LowerChart = false;              // a positive class width: histogram or sum trace drawn
  std::vector<int64_t> Classes;         // counts of classes 1..N at [0..N-1]
  std::vector<double> MeanTrace;        // samples S1..S2
  double LowerMin = 0, LowerMax = 0;    // y range of the lower chart
};

// DataFileName is line slot 1's file; the current profile state is its
// header. Progress gets "read data " + count + " of " + traces every 500 traces.
TSpectrumHistogramResult ComputeSpectrumHistogram(const std::string& DataFileName,
                                                  const TSpectrumHistogramOptions& Options,
                                                  const std::function<void(const std::string&)>& Progress);

// One line per frequency i = 1..h: (i - 1) df and the sum value, each in
// Width characters with Decimals decimals and a point, joined by "," and
// ended by CR LF. False after its message when the file cannot be created
// or written; an earlier file then stays as it was.
bool WriteSumSpectrumCsv(const std::string& FileName, const TSpectrumHistogramResult& Result, int32_t Width,
                         int32_t Decimals);
