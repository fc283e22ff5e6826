/*
 * Cuts narrow peaks out of trace spectra in two runs over the input. The first run gathers the
 * profile's mean amplitude per bin and its overall level. The second finds the strongest bin of
 * each trace, compares the level around it with a threshold, and band-stops it if it stands out,
 * repeating on its own result for the number of passes. A failed read abandons the run, while a
 * failed write or a cancel still reaches Finish.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "processing/SpectrumSpikes.h"
#include "core/NumericBasics.h"
#include "processing/FrequencyFilters.h"
#include "processing/SpectraAttributes.h"
#include "state/EditValueTable.h"
#include "state/ProfileState.h"

namespace {

// The first largest of v[1..n].
int32_t PeakBin(const float* v, int32_t n) {
  int32_t k = 1;
  for (int32_t j = 2; j <= n; ++j)
    if (v[j] > v[k]) k = j;
  return k;
}

// Mean of v over the bins k - w .. k + w that lie in 1..n.
double LocalLevel(const float* v, int32_t n, int32_t k, int32_t w) {
  const int32_t from = std::max(1, k - w), to = std::min(n, k + w);
  double sum = 0;
  for (int32_t j = from; j <= to; ++j) sum += v[j];
  return to >= from ? sum / (to - from + 1) : 0.0;
}

}  // namespace

void FilterSpectrumSpikes(bool& Stop, const std::string& StepName, const WholeFileParameters& P, FilterArray& Buffer) {
  (void)StepName;
  Stop = false;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  if (!run.Open()) return;
  run.LoadInput();
  const int32_t ntr = run.InputTraces(), ns = run.InputSamples();
  int32_t N = 2;
  NextPowerOfTwo(ns, N);
  N = std::min(N, kFilterArrayLength - 1);
  const int32_t half = N / 2;
  const float dtInput = Profile.InputTimeIncrement;

  auto x = std::make_unique<FilterArray>();
  auto spectrum = std::make_unique<FilterArray>();
  auto normalised = std::make_unique<FilterArray>();
  // Reads trace k into x with zeros behind its samples.
  const auto read = [&](int32_t k) {
    if (!run.Read(k, *x)) return false;
    // The spectrum is taken over N >= ns points, so values left behind the samples would otherwise
    // enter it.
    std::fill(x->begin() + 1 + ns, x->end(), 0.0f);
    return true;
  };

  std::vector<double> mean(size_t(half + 1), 0.0);
  double level = 0;
  float df = 0;
  for (int32_t k = 1; k <= ntr; ++k) {
    if (!read(k)) return run.Abandon();
    AmplitudeSpectrum(*x, *spectrum, N, df, dtInput);
    for (int32_t j = 1; j <= half; ++j) {
      mean[size_t(j)] += (*spectrum)[size_t(j)];
      level += (*spectrum)[size_t(j)];
    }
  }
  // The sum runs over ntr traces of N / 2 bins, so this is the mean amplitude per bin.
  if (ntr > 0) level /= double(ntr) * 0.5 * N;
  // Half width in bins: Value3 = 10 with df = 2 gives 5 bins each way.
  const int32_t w = df > 0 ? RoundedStepValue(P.Value3 / df) : 0;
  double largest = 0;
  for (int32_t j = 1; j <= half; ++j) {
    if (ntr > 0) mean[size_t(j)] /= ntr;
    largest = std::max(largest, mean[size_t(j)]);
  }

  const bool normalise = P.Param1 == 0;
  const int32_t passes = RoundedStepValue(P.Value1);
  const float dtk = 1000.0f * Profile.TimeIncrement;
  for (int32_t k = 1; k <= ntr; ++k) {
    if (!read(k)) return run.Abandon();
    const TTraceHeaderRecord header = CurrentTraceHeader;
    // Without a pass the trace goes out as it came in.
    std::copy(x->begin(), x->end(), Buffer.begin());
    for (int32_t p = 1; p <= passes; ++p) {
      AmplitudeSpectrum(*x, *spectrum, N, df, dtInput);
      const float* S = spectrum->data();
      int32_t peak = PeakBin(S, half);
      double local = LocalLevel(S, half, peak, w);
      if (normalise) {
        // Scales the trace so that its peak equals the largest mean, then divides each bin by its
        // own mean. A bin that is strong in the whole profile thus no longer looks like a spike.
        // With largest = 10 and a peak of 5, s is 2, and a bin of 3 over a mean of 2 becomes 3.
        const double s = S[peak] > 0 ? largest / S[peak] : 0.0;
        float* v = normalised->data();
        double sum = 0;
        for (int32_t j = 1; j <= half; ++j) {
          v[j] = mean[size_t(j)] != 0 ? float(s * S[j] / mean[size_t(j)]) : 0.0f;
          sum += v[j];
        }
        peak = PeakBin(v, half);
        // Replaces the profile's level by the mean of this normalised spectrum, as the two are on
        // different scales. Without normalising, the profile's level serves all traces.
        level = sum * 2 / N;
        local = LocalLevel(v, half, peak, w);
      }
      // Value2 = 300 with a level of 2 gives a threshold of 6, and a local level up to 6 leaves
      // the trace alone. Later passes then see the same trace and decide alike.
      if (double(P.Value2) * 0.01 * level >= local) {
        std::copy(x->begin(), x->end(), Buffer.begin());
      } else {
        // Bin k holds the frequency (k - 1) df.
        const float f0 = float(peak - 1) * df, W = P.Value3;
        // The four corners are placed evenly around the peak: bin 11 with df = 2 lies at 20, and W
        // = 4 gives 16, 18, 22 and 24.
        FrequencyFilterTrace(*x, Buffer, N, dtk, f0 - W, f0 - W / 2, f0 + W / 2, f0 + W, true, 0, 1);
      }
      if (p < passes) {
        // The next pass searches the filtered trace, with whatever the filter left behind sample
        // ns set to 0 again as after a read.
        std::copy(Buffer.begin(), Buffer.begin() + 1 + N, x->begin());
        std::fill(x->begin() + 1 + ns, x->end(), 0.0f);
      }
    }
    if (!run.Write(Buffer, header)) break;
    if (run.Progress(k, ntr)) break;
  }
  EditValueTable.EditValueCount = 0;
  run.Finish(P);
}
