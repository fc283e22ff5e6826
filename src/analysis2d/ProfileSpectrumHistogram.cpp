/*
 * Reads a stretch of a profile's traces twice to get its normalised sum spectrum and then its
 * amplitude histogram or mean trace. The first pass transforms the traces, adds up their spectra
 * and finds the smallest and largest value; the class width of the second pass follows from these,
 * so the passes cannot be merged. An early return hands back what was finished until then: Opened,
 * SumSpectrum and LowerChart tell what there is to draw. The CSV export works on that result
 * alone.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis2d/ProfileSpectrumHistogram.h"
#include "core/NumericBasics.h"
#include "core/ReplacingFile.h"
#include "core/TraceFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/SpectraAttributes.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kProgressInterval = 500;

// Zero has no logarithm and gets MinDb instead; other values are not clipped here, so they can lie
// below MinDb.
float ToDecibels(float v, int32_t MinDb) { return v != 0.0f ? 20.0f * Log10Safe(v) : float(MinDb); }

// The local decimal separator may be a comma, which would split the number into two CSV fields.
std::string CsvNumber(double v, int32_t Width, int32_t Decimals) {
  std::string s = FormatFixed(v, Width, Decimals);
  std::replace(s.begin(), s.end(), DecimalSeparator(), '.');
  return s;
}

}  // namespace

TSpectrumHistogramResult ComputeSpectrumHistogram(const std::string& DataFileName,
                                                  const TSpectrumHistogramOptions& O,
                                                  const std::function<void(const std::string&)>& Progress) {
  TSpectrumHistogramResult r;
  const int32_t traces = Profile.NumberOfTraces, ns = std::clamp(int32_t(Profile.NumberOfSamples), 0, kMaxSamples);
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (DataFileName.empty() || !f.Open(DataFileName, size, RecordFileMode::Read)) return r;
  r.Opened = true;
  if (O.UseActualZoom) {
    r.T1 = O.FirstTrace;
    r.T2 = O.LastTrace;
    r.S1 = O.FirstSample;
    r.S2 = O.LastSample;
  } else {
    r.T1 = 1;
    r.T2 = traces;
    r.S1 = 1;
    r.S2 = ns;
  }
  // Lift the starts to 1, then the ends to the starts, then cut the ends to the profile. A start
  // past the end is not pulled back: traces 120..150 of 100 become 120..100, and the first pass
  // reads none.
  r.S1 = std::max(r.S1, 1);
  r.S2 = std::max(r.S2, r.S1);
  r.T1 = std::max(r.T1, 1);
  r.T2 = std::max(r.T2, r.T1);
  r.T2 = std::min(r.T2, traces);
  r.S2 = std::min(r.S2, ns);

  // The transform length follows from the whole trace, not from the chosen samples, so a zoom
  // leaves the frequency spacing as it is.
  NextPowerOfTwo(std::max(ns, 1), r.Points);
  r.Frequencies = r.Points / 2;
  r.ShownFrequencies = r.Frequencies / std::max(O.TrackBar, 1);
  r.FrequencyIncrement = O.PreviousFrequencyIncrement;
  // Thins the single spectra of long profiles: 2000 traces give step 4, so traces 4, 8, 12 and so
  // on are taken.
  const int32_t h = r.Frequencies, step = std::max(traces / 500, 1);
  auto buffer = std::make_unique<FilterArray>(), spectrum = std::make_unique<FilterArray>();
  std::vector<double> sum(size_t(h) + 1, 0.0);
  bool rangeStarted = false;
  float smallest = 0, largest = 0;
  const int32_t width = r.S2 - r.S1 + 1;
  for (int32_t t = 1; t <= traces; ++t) {
    if (t % kProgressInterval == 0 && Progress)
      Progress("read data " + std::to_string(t) + " of " + std::to_string(traces));
    if (t < r.T1 || t > r.T2) {
      if (t > r.T2) break;
      continue;
    }
    if (t == r.T1) LargeSeek(f, t - 1);
    buffer->fill(0.0f);
    if (!ReadTraceRecord(f, *buffer, ns)) break;
    // Take the extremes before the move below overwrites the buffer; they cover the whole trace,
    // not just S1..S2.
    for (int32_t i = 1; i <= ns; ++i) {
      const float v = (*buffer)[size_t(i)];
      if (!rangeStarted) smallest = largest = v, rangeStarted = true;
      smallest = std::min(smallest, v);
      largest = std::max(largest, v);
    }
    // Move the chosen samples to the front and zero the rest up to the transform length. With S1 =
    // 101, S2 = 200, ns = 500 and 512 points, samples 101..200 land at 1..100 and 101..512 become
    // zero.
    if (width > 0 && r.S1 <= ns) {
      std::copy(buffer->begin() + r.S1, buffer->begin() + r.S2 + 1, buffer->begin() + 1);
      std::fill(buffer->begin() + 1 + width, buffer->begin() + 1 + std::max(r.Points, ns), 0.0f);
    }
    float df = 0;
    AmplitudeSpectrum(*buffer, *spectrum, r.Points, df, Profile.TimeIncrement);
    r.FrequencyIncrement = df;
    float top = 0;
    for (int32_t i = 1; i <= h; ++i) {
      sum[size_t(i)] += (*spectrum)[size_t(i)];
      top = std::max(top, (*spectrum)[size_t(i)]);
    }
    if (O.SingleSpectra && top > 0 && t % step == 0) {
      std::vector<float> single(size_t(r.ShownFrequencies));
      for (int32_t i = 1; i <= r.ShownFrequencies; ++i) {
        const float v = (*spectrum)[size_t(i)] / top;
        single[size_t(i - 1)] = O.DbScale ? ToDecibels(v, O.MinDb) : v;
      }
      r.SingleSpectra.emplace_back(t, std::move(single));
    }
  }
  f.Close();
  double top = 0;
  for (int32_t i = 1; i <= h; ++i) top = std::max(top, sum[size_t(i)]);
  if (top > 0) {
    r.SumSpectrum.resize(size_t(h));
    for (int32_t i = 1; i <= h; ++i) {
      const float v = float(sum[size_t(i)] / top);
      r.SumSpectrum[size_t(i - 1)] = O.DbScale ? ToDecibels(v, O.MinDb) : v;
    }
  }
  r.Smallest = smallest;
  r.Largest = largest;
  const int32_t classes = std::clamp(O.HistogramClasses, 1, 1000);
  r.ClassWidth = (largest - smallest) / float(classes);
  // Written this way round the test also catches NaN. Constant data has no class width, yet the
  // sum spectrum is still returned.
  if (!(r.ClassWidth > 0)) return r;
  r.LowerChart = O.Histogram || O.SumTrace;
  if (!r.LowerChart) return r;

  if (!f.Open(DataFileName, size, RecordFileMode::Read)) {
    r.LowerChart = false;
    return r;
  }
  r.Classes.assign(size_t(classes), 0);
  r.MeanTrace.assign(size_t(width), 0.0);
  double yMin = O.SumTrace ? 0 : 1, yMax = 0;
  LargeSeek(f, r.T1 - 1);
  for (int32_t t = r.T1; t <= r.T2; ++t) {
    if (!ReadTraceRecord(f, *buffer, ns)) break;
    for (int32_t s = r.S1; s <= r.S2; ++s) {
      const float v = (*buffer)[size_t(s)];
      // With smallest -100 and class width 4, a value of 0 gives 25 + 1, class 26. When both
      // charts are asked for, the histogram wins.
      if (O.Histogram) {
        // The largest value belongs to the last class, not past it.
        const int32_t k = std::min(int32_t((v - smallest) / r.ClassWidth) + 1, classes);
        if (k >= 1) {
          const int64_t c = ++r.Classes[size_t(k - 1)];
          yMax = std::max(yMax, double(c));
        }
      } else {
        double& e = r.MeanTrace[size_t(s - r.S1)];
        e += v;
        yMin = std::min(yMin, e);
        yMax = std::max(yMax, e);
      }
    }
    if (t % kProgressInterval == 0 && Progress)
      Progress("read data " + std::to_string(t) + " of " + std::to_string(traces));
  }
  f.Close();
  if (O.SumTrace && !O.Histogram) {
    const double n = double(r.T2 - r.T1 + 1);
    for (double& e : r.MeanTrace) e /= n;
    yMin /= n;
    yMax /= n;
    // A margin of 5 % at both ends: 0..20 becomes -1..21.
    const double margin = 0.05 * (yMax - yMin);
    yMin -= margin;
    yMax += margin;
  }
  if (O.Histogram) r.MeanTrace.clear();
  else r.Classes.clear();
  r.LowerMin = yMin;
  r.LowerMax = yMax;
  return r;
}

bool WriteSumSpectrumCsv(const std::string& FileName, const TSpectrumHistogramResult& Result, int32_t Width,
                         int32_t Decimals) {
  const std::string failure = "error during opening output file ";
  ReplacingFile out;
  if (!out.Open(FileName)) {
    ShowErrorAbort(failure + FileName);
    return false;
  }
  for (int32_t i = 1; i <= Result.Frequencies; ++i) {
    // An empty sum spectrum still gives a line per frequency, with the value 0.
    const double v = size_t(i) <= Result.SumSpectrum.size() ? Result.SumSpectrum[size_t(i - 1)] : 0.0;
    out.WriteLine(CsvNumber(double(i - 1) * Result.FrequencyIncrement, Width, Decimals) + ',' +
                  CsvNumber(v, Width, Decimals));
  }
  return out.Finish(failure);
}
