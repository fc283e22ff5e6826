/*
 * Turns the raw trace in TraceData into the samples to be drawn, using W and W2 as working copies.
 * PrepareTraceForDisplay applies dewow, AGC, stripe compensation, energy decay and trace gain,
 * then the elevation shift, the reduction shift with the window cut, normalisation and thinning.
 * Kernel gains go through a replaceable service object. With energy decay on, the slot's stored
 * buffer must already hold its curve, which ComputeDisplayEnergyDecay fills. The working and
 * output arrays are shared, so calls must not overlap.
 */
#include <algorithm>
#include <cmath>

#include "display/DisplayTrace.h"
#include "core/TraceRecord.h"
#include "core/UnitFactors.h"
#include "core/WindowSums.h"
#include "platform/Numbers.h"
#include "platform/ServiceSlot.h"
#include "state/DisplaySettings.h"

FilterArray& StoredTraceBuffer(int s) {
  // Buffer 2 is element 0 of StoredBuffers and buffer 4 is element 2; numbers above 4 also give
  // buffer 4.
  if (s <= 1) return TraceData3;
  return DisplayTrace.StoredBuffers[size_t(std::min(s, 4) - 2)];
}

// ------------------------------------------------------------ gain services

void DisplayGainServices::SubtractRunningMean(const FilterArray& in, FilterArray& out, int n, int windowEnd,
                                              int windowStart) {
  static std::vector<double> values;
  static TWindowSums sums;
  n = std::clamp(n, 0, kFilterArrayLength - 1);
  values.resize(size_t(n) + 1);
  for (int i = 1; i <= n; ++i) values[size_t(i)] = in[size_t(i)];
  sums.Build(values.data(), 1, n, int64_t(windowEnd) - windowStart + 1);
  for (int i = 1; i <= n; ++i) {
    // Near the ends the window is clipped and the mean divides by the samples left: with offsets
    // -2 and 2, sample 1 uses samples 1..3 and divides by 3.
    const int lo = std::max(1, i + windowStart), hi = std::min(n, i + windowEnd);
    const int count = hi - lo + 1;
    const double mean = count >= 1 ? sums.Sum(lo, hi) / count : 0.0;
    out[size_t(i)] = float(in[size_t(i)] - mean);
  }
}

bool DisplayGainServices::ApplyAgcGain(const FilterArray&, FilterArray&, float, float&, int, float) { return false; }

bool DisplayGainServices::StripeCompensationAvailable() { return false; }

void DisplayGainServices::CompensateStripes(const FilterArray& in, FilterArray& out, int, int count) {
  count = std::clamp(count, 0, kFilterArrayLength - 1);
  std::copy(in.begin() + 1, in.begin() + 1 + count, out.begin() + 1);
}

bool DisplayGainServices::ComputeEnergyDecayGain(const std::string&, FilterArray&) { return false; }

namespace {

DisplayGainServices quietServices;
ServiceSlot<DisplayGainServices> gainSlot("DisplayGainServices", &quietServices);

constexpr int kMaxIndex = kFilterArrayLength - 1;  // 65536
constexpr int kMaxStaticLength = kMaxSamples;       // 65000

FilterArray W, W2;  // working copies, as large as the trace buffers

// The window must fit the buffers: Last is held to the buffer end and a
// window longer than the buffer keeps its last 65,536 samples.
void LimitWindow(int& First, int& Last, int& Step) {
  if (Step < 1) Step = 1;
  Last = std::min(Last, kMaxIndex);
  // First -10 and Last 70000 become 1 and 65536. The 64-bit difference cannot overflow for a very
  // negative First.
  if (int64_t(Last) - First + 1 > kMaxIndex) First = Last - kMaxIndex + 1;
}

int SampleCount() { return std::min<int>(Profile.NumberOfSamples, kMaxIndex); }

// Medium velocity in profile distance units per profile time unit.
double ShiftVelocity() {
  double distanceFactor = 1, timeFactor = 1;
  DimensionFactors(distanceFactor, timeFactor, Profile.VelocityUnit, true);
  return double(Plot.MediumVelocity) * distanceFactor;
}

// Round(time / v / dt) in samples; 0 without a usable velocity or increment.
int ShiftInSamples(double time, double v) {
  const double dt = Profile.TimeIncrement;
  // Written as negated comparisons so that NaN is rejected too.
  if (!(v > 0) || !(dt > 0)) return 0;
  const double s = time / v / dt;
  if (std::isnan(s)) return 0;
  // A distance of 3 at velocity 0.1 is a time of 30, or 60 samples at an increment of 0.5.
  // Clamping comes before the conversion because an out-of-range value has no defined int result;
  // a shift of twice the buffer already moves every sample out.
  return int(std::nearbyint(std::clamp(s, -2.0 * kMaxIndex, 2.0 * kMaxIndex)));
}

void CopyRange(const FilterArray& from, FilterArray& to, int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, kMaxIndex);
  if (first <= last) std::copy(from.begin() + first, from.begin() + last + 1, to.begin() + first);
}

void Thin(FilterArray& data, int length, int step) {
  if (step <= 1) return;
  length = std::clamp(length, 0, kMaxIndex);
  const int kept = length / step;
  // The source index is never below the target, so copying forward in place loses nothing. Length
  // 10 with step 3 keeps samples 3, 6 and 9 as 1..3 and clears 4..10.
  for (int k = 1; k <= kept; ++k) data[size_t(k)] = data[size_t(k) * size_t(step)];
  for (int k = kept + 1; k <= length; ++k) data[size_t(k)] = 0;
}

}  // namespace

DisplayGainServices& CurrentDisplayGainServices() { return gainSlot.Get(); }

DisplayGainServices* SetDisplayGainServices(DisplayGainServices* services) { return gainSlot.Set(services); }

void ComputeDisplayEnergyDecay(const std::string& DataFileName, int Slot) {
  // A slot outside 1..4 is mapped here to slot 1, because StoredTraceBuffer would turn a larger
  // number into buffer 4.
  FilterArray& curve = StoredTraceBuffer(Slot < 1 || Slot > 4 ? 1 : Slot);
  if (CurrentDisplayGainServices().ComputeEnergyDecayGain(DataFileName, curve)) return;
  std::fill(curve.begin() + 1, curve.begin() + 1 + SampleCount(), 1.0f);
}

void PrepareTraceForDisplay(int First, int Last, int Step, int Slot, float Distance, int TraceIndex) {
  if (Slot < 1 || Slot > 4) Slot = 1;
  LimitWindow(First, Last, Step);
  FilterArray& out = DisplayTrace.DisplayTraceData;
  DisplayGainServices& services = CurrentDisplayGainServices();
  const int ns = SampleCount();
  const float dt = Profile.TimeIncrement;

  // Shifts reach beyond the window, so the whole trace takes every gain then.
  int length = std::max(Last, 0);
  if (Plot.PlotUseReductionVelocity || Plot.UseTraceHeaderElevations) length = std::max(length, ns);
  // Without a gain or a shift the window is cut straight from the trace.
  const bool ungained = !Plot.PlotDewow && !Plot.PlotAGCGain && !DisplayTrace.DisplayCompensateStripes &&
                        !Plot.PlotEnergyDecay && !Plot.PlotTraceGain && !Plot.UseTraceHeaderElevations &&
                        !Plot.PlotUseReductionVelocity;
  // W holds valid data only when some stage is on; otherwise the cut below reads TraceData
  // directly.
  const FilterArray& gained = ungained ? TraceData : W;
  if (!ungained) CopyRange(TraceData, W, 1, length);

  if (Plot.PlotDewow) {
    int m = dt > 0 ? RoundToInt(Plot.PlotDewowWindow / dt) : 0;
    if (m > 2048) m = 2048;
    if (m <= 0) m = 1;
    const int h = m / 2;
    // Reads the full TraceData, since W may end at the window while the mean reaches h samples
    // past it. A window of 5 at increment 0.5 gives m = 10 and h = 5, a mean over 11 samples.
    services.SubtractRunningMean(TraceData, out, ns, h, -h);
    CopyRange(out, W, 1, std::min(length, ns));
  }
  // The services write to out, which serves as scratch space until the cut; copying back leaves
  // the result in W for the next stage. A refused AGC leaves W as it was.
  if (Plot.PlotAGCGain &&
      services.ApplyAgcGain(W, out, Plot.PlotAGCWindow, Plot.PlotDataScale, length, 10000.0f))
    CopyRange(out, W, 1, length);
  if (Slot == 1 && DisplayTrace.DisplayCompensateStripes && services.StripeCompensationAvailable()) {
    services.CompensateStripes(W, out, TraceIndex, length);
    CopyRange(out, W, 1, length);
  }
  if (Plot.PlotEnergyDecay) {
    const FilterArray& curve = StoredTraceBuffer(Slot);
    for (int i = 1; i <= length; ++i) W[size_t(i)] *= curve[size_t(i)];
  }
  const auto& gains = DisplayTrace.TraceGainFactors;
  // TraceIndex counts from 1, the factors from 0. A factor of 0 leaves the trace unscaled instead
  // of blanking it.
  if (Slot == 1 && Plot.PlotTraceGain && !gains.empty() &&
      (Profile.DataFormatCode == 2 || Profile.DataFormatCode == 3) && TraceIndex >= 1 &&
      size_t(TraceIndex) <= gains.size() && gains[size_t(TraceIndex) - 1] != 0) {
    const float g = gains[size_t(TraceIndex) - 1];
    for (int i = 1; i <= length; ++i) W[size_t(i)] *= g;
  }
  if (Plot.UseTraceHeaderElevations) {
    double reference = 0;
    double typed;
    // Text that is not a number leaves the reference elevation at 0.
    if (TryParseReal(Plot.ElevationReferenceText, typed)) reference = typed;
    // Shot and receiver each add their own distance to the reference: reference 10 with elevations
    // 8 and 9 gives 3. A positive shift moves samples to later times.
    const int s = ShiftInSamples((reference - CurrentTraceHeader.ReceiverZ) + (reference - CurrentTraceHeader.ShotZ),
                                 ShiftVelocity());
    // A later shift lengthens the trace, an earlier one does not shorten it: 1000 samples become
    // 1060 for a shift of 60 and stay 1000 for -60, with zeros in the last 60.
    const int shiftedLength = std::min(std::max(ns + s, ns), kMaxStaticLength);
    std::fill(W2.begin() + 1, W2.begin() + 1 + std::max(shiftedLength, 0), 0.0f);
    for (int i = 1; i <= ns; ++i) {
      const int t = i + s;
      if (t >= 1 && t <= shiftedLength) W2[size_t(t)] = W[size_t(i)];
    }
    CopyRange(W2, W, 1, shiftedLength);
  }
  const int count = std::max(Last - First + 1, 0);
  if (Plot.PlotUseReductionVelocity) {
    const int s = ShiftInSamples(std::fabs(double(Distance) - double(Profile.ShotPosition)), ShiftVelocity());
    for (int j = First; j <= Last; ++j) {
      const int64_t from = int64_t(j) + s;
      // Reading s samples further on moves arrivals up by the travel time of the offset. With
      // First 101 and s = 60, out[1] takes sample 161; positions past the trace give zero.
      out[size_t(j - First + 1)] = from >= 1 && from <= ns ? W[size_t(from)] : 0.0f;
    }
  } else {
    // A window that starts above the trace is padded: First = -4 yields five zeros before sample
    // 1.
    for (int j = First; j <= Last; ++j) out[size_t(j - First + 1)] = j < 1 ? 0.0f : gained[size_t(j)];
  }

  // Every sample of the window, the last one included, counts for the
  // normalisation and the thinning.
  float divisor = 0;
  if (Plot.PlotTraceNormalize) {
    for (int k = 1; k <= count; ++k) divisor = std::max(divisor, std::fabs(out[size_t(k)]));
    // The profile's mean amplitude replaces the trace maximum, so amplitude differences between
    // traces remain visible.
    if (Plot.ProfileNormalize) divisor = DisplayTrace.ProfileMeanAmplitudes[size_t(Slot)];
  }
  // A zero divisor, as from an all-zero window, leaves the samples undivided.
  if (divisor > 0)
    for (int k = 1; k <= count; ++k) out[size_t(k)] /= divisor;
  DisplayTrace.DisplayNormalizationValue = divisor > 0 ? divisor : 0;
  Thin(out, count, Step);
}

bool DisplayTraceIsPlainCopy() {
  // Tests the same switches as the ungained case in PrepareTraceForDisplay, plus normalisation; a
  // new stage has to be added to both.
  return !Plot.PlotDewow && !Plot.PlotAGCGain && !Plot.PlotEnergyDecay && !Plot.PlotTraceGain &&
         !Plot.UseTraceHeaderElevations && !Plot.PlotUseReductionVelocity && !Plot.PlotTraceNormalize &&
         !DisplayTrace.DisplayCompensateStripes;
}

void ReduceAndCutDisplayTrace(int First, int Last, int Step, int Slot, float Distance, int Buffer) {
  DisplayTrace.DisplayNormalizationValue = 0;
  if (Buffer < 1 || Buffer > 2) return;  // the output buffer must exist
  LimitWindow(First, Last, Step);
  const int ns = SampleCount();
  int length = std::max(Last, 0);
  if (Plot.PlotUseReductionVelocity) length = std::max(length, ns);
  // The shift works on a copy, so the stored buffer can be cut again for another window.
  CopyRange(StoredTraceBuffer(Buffer), W, 1, length);
  if (Plot.PlotUseReductionVelocity) {
    const int s = ShiftInSamples(std::fabs(double(Distance) - double(Profile.ShotPosition)), ShiftVelocity());
    // The shift is never negative, so the forward copy in place reads each sample before it is
    // overwritten. With 1000 samples and s = 60, sample 61 moves to 1 and the loop below clears
    // 941..1000.
    for (int i = 1; i <= ns; ++i) {
      const int t = i - s;
      if (t >= 1 && t <= ns) W[size_t(t)] = W[size_t(i)];
    }
    for (int i = std::max(ns - s + 1, 1); i <= ns; ++i) W[size_t(i)] = 0;
  }
  FilterArray& out = StoredTraceBuffer(Buffer + 2);
  for (int j = First; j <= Last; ++j) out[size_t(j - First + 1)] = j < 1 ? 0.0f : W[size_t(j)];
  Thin(out, std::max(Last - First + 1, 0), Step);
}
