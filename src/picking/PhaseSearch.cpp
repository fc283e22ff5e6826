/*
 * Moves picks onto a chosen point of the waveform and applies the other correction modes to a
 * range of picks. CorrectPicksOnData limits the range, handles the modes that work on the list as
 * a whole, and otherwise goes pick by pick, reading the pick's trace where the mode needs it.
 * FindPhaseExtremum and FindZeroCrossing do the search within one trace and measure in samples,
 * converting to time at the end. Trace data, samples and picks are all counted from 1. The helpers
 * rely on the trace read last, so a read must come before the header values or TraceData are used.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "picking/PhaseSearch.h"
#include "core/ValueChecks.h"
#include "core/NumericBasics.h"
#include "core/NumericGeometry.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "picking/PickDrawing.h"
#include "picking/PickList.h"
#include "picking/PickTraceAccess.h"
#include "picking/PickingServices.h"
#include "picking/TraceCoordinateIndex.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// Upper limit for the times gathered for one median; they are stored from index 1.
constexpr int32_t kMaxSmoothedTimes = 65536;

// Only two results exist: whatever does not have a sign above 0 counts as -1. Polarities can
// therefore be compared directly, with no third case for zero.
int32_t PolarityOf(float v) { return SignOfSingle(v) > 0 ? 1 : -1; }

// The sample of the wanted polarity nearest to s0 on each side; 0 when a
// side has none.
void NearestOfPolarity(const FilterArray& data, int32_t s0, int32_t polarity, int32_t n, int32_t& before,
                       int32_t& after) {
  before = 0;
  after = 0;
  for (int32_t b = s0 - 1; b >= 1; --b) {
    if (PolarityOf(data[size_t(b)]) == polarity) {
      before = b;
      break;
    }
  }
  for (int32_t f = s0 + 1; f <= n; ++f) {
    if (PolarityOf(data[size_t(f)]) == polarity) {
      after = f;
      break;
    }
  }
}

// Both ends belong to the range and are pick numbers counted from 1.
struct PickRange {
  int32_t first, last;
};

// Adds a pick on each trace whose header marker is not 0, until the list is full or a trace cannot
// be read. The existing picks stay, so Count only grows.
void MarkerPicks(const std::string& FileName, int32_t& Count, TPickList& List, int32_t Code) {
  if (Count >= kMaxPicks) return;
  PickTraceFile file;
  if (!file.Open(FileName)) return;
  // All marker picks get the same time, ten samples after the start of the trace: with an
  // increment of 0.5 and a start time of 2 that is 7.
  const double time = 10.0 * double(Profile.TimeIncrement) + Profile.StartTime;
  for (int32_t i = 1; i <= Profile.NumberOfTraces && Count < kMaxPicks; ++i) {
    if (!file.Read(i)) break;
    if (CurrentTraceHeader.Marker == 0) continue;
    TPickRecord p;
    p.Time = time;
    p.Amplitude = TraceData[size_t(SampleOfTime(time))];
    p.Distance = DistanceOfReadTrace(i);
    p.TraceNumber = i;
    p.Code = Code;
    TakeTraceCoordinates(p);
    p.Velocity = Picks.PickVelocity;
    AppendPick(Count, List, p);
  }
}

// Modes 2 and 3: the extremum on the pick's trace, then the phase followed
// outwards over the neighbour traces, keeping the earliest (2) or the
// strongest (3) extremum.
void CorrectOverNeighbours(PickTraceFile& file, TPickRecord& pick, int32_t mode, int32_t window) {
  // If the pick's own trace cannot be read, the pick stays as it was.
  if (!file.Read(pick.TraceNumber)) return;
  int32_t sample = SampleOfTime(pick.Time);
  int32_t polarity = PolarityOf(TraceData[size_t(sample)]);
  float bestAmplitude = 0;
  double bestTime = 0;
  int32_t w = window;
  FindPhaseExtremum(true, bestAmplitude, bestTime, polarity, sample, w, TraceData);
  TakeTraceCoordinates(pick);
  int32_t bestTrace = pick.TraceNumber;
  double bestDistance = DistanceOfReadTrace(pick.TraceNumber);
  // The result on the pick's own trace is the starting point for both sides, so it is kept apart
  // from the moving searchSample.
  const int32_t ownSample = sample;
  const int32_t side = std::max(GlobalSettings.PickCorrectTraces, 0);
  int32_t searchSample = ownSample;
  for (int32_t k = 1; k <= 2 * side; ++k) {
    // The first half of the loop goes left, the second half right: with side 2 and a pick on trace
    // 10 the order is 9, 8, 11, 12.
    const int32_t trace = k <= side ? pick.TraceNumber - k : pick.TraceNumber + (k - side);
    // The right side starts again from the pick's own sample, not from where the phase ended on
    // the far left.
    if (k == side + 1) searchSample = ownSample;
    // A trace outside the profile or unreadable is passed over, and searchSample carries on to the
    // next one.
    if (trace < 1 || trace > Profile.NumberOfTraces || !file.Read(trace)) continue;
    float amplitude = 0;
    double time = 0;
    int32_t s = searchSample;
    int32_t neighbourWindow = window;
    FindPhaseExtremum(true, amplitude, time, polarity, s, neighbourWindow, TraceData);
    searchSample = s;
    // Both comparisons are strict, so on a tie the extremum found earlier stays, which favours the
    // pick's own trace.
    const bool taken = mode == kCorrectMaxMinTime ? time < bestTime : std::fabs(amplitude) > std::fabs(bestAmplitude);
    if (!taken) continue;
    bestTime = time;
    bestAmplitude = amplitude;
    bestTrace = trace;
    bestDistance = DistanceOfReadTrace(trace);
    // Has to happen while the chosen neighbour is still the trace read last; the next read
    // replaces its header.
    TakeTraceCoordinates(pick);
  }
  // The pick's trace number is changed only after the loop, because the loop counts its neighbours
  // from it.
  pick.Time = bestTime;
  pick.Amplitude = bestAmplitude;
  pick.Distance = bestDistance;
  pick.TraceNumber = bestTrace;
}

// Mode -3: each time against the median of its neighbours in the range.
void SmoothPickTimes(TPickList& List, const PickRange& range, float tolerance, float smoothDistance) {
  // Half the smoothing length in picks, with the caller making sure the trace increment is
  // positive. A distance of 10 at an increment of 2 gives 5, and whole-number division makes that
  // 2 picks on each side.
  const int32_t h = int32_t(RoundHalfEven(double(smoothDistance) / double(Profile.TraceIncrement))) / 2;
  auto times = std::make_unique<FilterArray>();
  // Times are replaced in place, so a pick already smoothed enters the medians of the picks after
  // it with its new time. At the ends of the range the neighbourhood is cut short.
  for (int32_t j = range.first; j <= range.last; ++j) {
    int32_t n = 0, trend = 0;
    for (int32_t k = std::max(j - h, range.first); k <= std::min(j + h, range.last) && n < kMaxSmoothedTimes; ++k) {
      const float t = float(List.Pick(k).Time);
      if (n > 0) {
        if (t > (*times)[size_t(n)]) ++trend;
        else if (t < (*times)[size_t(n)]) --trend;
      }
      (*times)[size_t(++n)] = t;
    }
    // A trend counts only when rises outnumber falls by more than h, or the reverse. With h = 2,
    // five steadily rising times give 4, which is a tendency, while three rises and one fall give
    // 2, which is not.
    int32_t direction = trend < -h ? -1 : (trend > h ? 1 : 0);
    if (!Picks.AutoPickParameters.UpDownTendency) direction = 0;
    const float median = MeanOrMedianOfRange(*times, 1, n, 1);
    TPickRecord& pick = List.Pick(j);
    const double gap = std::fabs(pick.Time - median);
    // On a clear slope a pick may differ more from the median, so it is moved only beyond four
    // times the tolerance. With tolerance 2, a gap of 5 is corrected on level picks but left alone
    // on a slope.
    if (gap > tolerance && (direction == 0 || gap > 4.0 * tolerance)) pick.Time = median;
  }
}

// Mode -4: the strongest sample of the pick's polarity in the window one
// window length before the pick, when it reaches 30 % of the amplitude.
void MoveToEarlierPhase(TPickRecord& pick, float phaseWindow) {
  const int32_t w = RoundToInt(double(phaseWindow) / double(Profile.TimeIncrement)) + 1;
  const int32_t s = SampleOfTime(pick.Time);
  const int32_t polarity = PolarityOf(pick.Amplitude);
  float taken = -1;
  // The search range is centred w samples before the pick and reaches w / 2 to each side: for s =
  // 100 and w = 11 it runs from 84 to 94. It is cut at sample 1.
  for (int32_t k = std::max(s - w - w / 2, 1); k <= std::min(s - w + w / 2, s); ++k) {
    const float v = TraceData[size_t(k)];
    if (PolarityOf(v) != polarity) continue;
    // The first sample taken has to reach 30 % of the pick's old amplitude. From then on
    // pick.Amplitude holds the taken value, so a later sample simply has to be stronger than that.
    if (std::fabs(v) >= 0.3f * std::fabs(pick.Amplitude) && std::fabs(v) > taken) {
      taken = std::fabs(v);
      pick.Amplitude = v;
      pick.Time = TimeOfSample(k);
    }
  }
}

}  // namespace

void FindPhaseExtremum(bool KeepSample, float& Amplitude, double& Time, int32_t& Polarity, int32_t& Sample,
                       int32_t& Window, const FilterArray& Data) {
  // The last usable index, bounded by the array as well as by the profile, since index 0 is not
  // used for samples.
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kFilterArrayLength - 1);
  Sample = std::clamp(Sample, 1, std::max(n, 1));
  const int32_t s0 = Sample;
  Amplitude = Data[size_t(Sample)];
  if (!KeepSample && PolarityOf(Amplitude) != Polarity) {
    int32_t before = 0, after = 0;
    // At equal distance the later side wins: from sample 50, candidates 47 and 53 give 53, while
    // 48 and 53 give 48.
    NearestOfPolarity(Data, s0, Polarity, n, before, after);
    // A side without such a sample does not count; with none at all the
    // search stays at its start.
    if (before > 0 && (after == 0 || s0 - before < after - s0)) Sample = before;
    else if (after > 0) Sample = after;
    Amplitude = Data[size_t(Sample)];
  }
  // Along the half-wave to the larger magnitude, backward then forward; the
  // walk ends at the other polarity or beyond the window.
  auto walk = [&](int32_t from, int32_t to, int32_t direction) {
    for (int32_t b = from; direction < 0 ? b >= to : b <= to; b += direction) {
      const float v = Data[size_t(b)];
      if (PolarityOf(v) != Polarity) break;
      if (std::fabs(v) > std::fabs(Amplitude)) {
        Sample = b;
        Amplitude = v;
      }
      // The distance is counted from s0, the sample the caller gave, not from the sample the
      // search has moved to. This bounds the whole move and not each part of it.
      if (std::abs(s0 - b) > Window) break;
    }
  };
  walk(Sample - 1, 2, -1);
  // Starts behind the best sample of the backward walk and so passes again over samples already
  // seen. They are not stronger, so they change nothing until the walk gets beyond the start. The
  // limits 2 and n - 1 keep both walks off the outermost samples.
  walk(Sample + 1, n - 1, 1);
  Time = TimeOfSample(Sample);
}

// Sets Sample to the first sample after a change of polarity, then goes back from it by the
// interpolated part of a sample. The crossing directly behind the start is preferred; otherwise
// the search goes backwards. If it finds no change, Sample stays where it was.
void FindZeroCrossing(float& Amplitude, double& Time, int32_t& Sample, int32_t& Polarity) {
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kFilterArrayLength - 1);
  Sample = std::clamp(Sample, 1, std::max(n, 1));
  if (Sample < n && PolarityOf(TraceData[size_t(Sample + 1)]) != Polarity) {
    ++Sample;
  } else {
    for (int32_t b = Sample - 1; b >= 2; --b) {
      Amplitude = TraceData[size_t(b)];
      if (PolarityOf(Amplitude) != Polarity) {
        // Sample b has the other polarity, so the half-wave begins one sample later.
        Sample = b + 1;
        break;
      }
    }
  }
  float z = 0;
  if (Sample > 1) {
    const float d = std::fabs(TraceData[size_t(Sample)]) + std::fabs(TraceData[size_t(Sample - 1)]);
    // The crossing divides the interval in proportion to the two magnitudes: with -2 before and 6
    // at Sample, z is 6 / 8 = 0.75 of an increment. Two zero samples leave z at 0 and avoid a
    // division by zero.
    if (d > 0) z = Profile.TimeIncrement * std::fabs(TraceData[size_t(Sample)]) / d;
  }
  Time = TimeOfSample(Sample) - z;
}

void CorrectPicksOnData(const std::string& FileName, QImage& Image, QImage& WorkImage, int Slot, int32_t First,
                        int32_t Last, int32_t& Count, TPickList& List, bool Redraw, bool RedrawAll, bool OnlyCode,
                        int32_t Code, int32_t Mode, int32_t Window, bool KeepCurrentLine, float SmoothTolerance,
                        float SmoothDistance, float PhaseWindow) {
  if (!KeepCurrentLine) CurrentPickingWindowServices().MakeLineCurrent(Slot);
  Count = PicksHeld(Count, List);
  First = std::max(First, 1);
  Last = std::min(Last, Count);
  // An empty list makes Last 0 and so First 0, which the test below catches before any pick is
  // touched.
  First = std::min(First, Last);

  if (Mode == kMarkerPicks) {
    MarkerPicks(FileName, Count, List, Code);
  } else {
    if (Count < 1 || First < 1) return;
    // SmoothPickTimes divides by the trace increment, so the mode is refused here before anything
    // changes.
    if (Mode == kSmoothPickTimes && SmoothTolerance > 0 && Profile.TraceIncrement <= 0) {
      ShowErrorAbort(IncrementRefusal(Files.HeaderFileName));
      return;
    }
    float elevationReference = 0;
    if (Mode == kCorrectHeaderElevations && Plot.UseTraceHeaderElevations) {
      // The text is converted before the loop, so an unreadable number ends the call with every
      // pick still unchanged.
      try {
        elevationReference = TextToFloatOrZero(Plot.ElevationReferenceText);
      } catch (const ConversionError& e) {
        ShowErrorAbort(e.what());
        return;
      }
    }
    PickTraceFile file;
    if (!file.Open(FileName)) return;
    if (Mode == kPerpendicularPicks) {
      TraceCoordinateIndex index;
      // The bin setting is a percentage of the trace increment: 50 at an increment of 2 gives a
      // bin of 1.
      index.Build(file.File(), double(GlobalSettings.PickCorrXYCoordBin) * 0.01 * double(Profile.TraceIncrement));
      // Picks without a trace leave the list; the rest close up behind them.
      int32_t kept = First - 1;
      for (int32_t j = First; j <= Last; ++j) {
        // A copy, because the record is written back to a different place when earlier picks have
        // been dropped. kept never passes j, so no pick is overwritten before it has been looked
        // at.
        TPickRecord pick = List.Pick(j);
        const int32_t trace = index.FirstMatch(pick);
        if (trace == 0) continue;
        const TTraceCoordinates& t = index.Trace(trace);
        pick.TraceNumber = trace;
        pick.Distance = t.Distance;
        pick.ShotX = t.ShotX;
        pick.ShotY = t.ShotY;
        pick.ShotZ = t.ShotZ;
        pick.ReceiverX = t.ReceiverX;
        pick.ReceiverY = t.ReceiverY;
        pick.ReceiverZ = t.ReceiverZ;
        List.Pick(++kept) = pick;
      }
      RemovePickRange(Count, List, kept + 1, Last);
      // The range shrinks with the list, so the redraw at the end does not reach for picks that
      // were removed.
      Last = kept;
    } else if (Mode == kSmoothPickTimes) {
      if (SmoothTolerance > 0) SmoothPickTimes(List, {First, Last}, SmoothTolerance, SmoothDistance);
    } else {
      float distanceFactor = 1, timeFactor = 1;
      std::string caption;
      DimensionFactors(distanceFactor, timeFactor, caption, true);
      const float velocity = Plot.MediumVelocity * distanceFactor;
      for (int32_t j = First; j <= Last; ++j) {
        TPickRecord& pick = List.Pick(j);
        if (Mode == kCoordinatesFromHeaders) {
          if (!file.Read(pick.TraceNumber)) continue;
          pick.Distance = DistanceOfReadTrace(pick.TraceNumber);
          TakeTraceCoordinates(pick);
          continue;
        }
        if (Mode == kEarlierPhase) {
          if (Profile.TimeIncrement != 0 && file.Read(pick.TraceNumber)) MoveToEarlierPhase(pick, PhaseWindow);
          continue;
        }
        // From here on only modes 0 to 5 are left. The code filter below applies to these alone;
        // the modes handled above treat the whole range.
        if (Mode < kCorrectToMaximum || Mode > kSetPickVelocities) continue;
        if (OnlyCode && pick.Code != Code) continue;
        int32_t s = SampleOfTime(pick.Time);
        switch (Mode) {
          case kCorrectToMaximum: {
            // This break leaves only the switch: a pick whose trace cannot be read stays unchanged
            // and the loop goes on to the next one.
            if (!file.Read(pick.TraceNumber)) break;
            int32_t polarity = PolarityOf(TraceData[size_t(s)]);
            float amplitude = 0;
            double time = 0;
            // The search takes its window by reference, so each pick works with its own copy of
            // the caller's value.
            int32_t w = Window;
            FindPhaseExtremum(true, amplitude, time, polarity, s, w, TraceData);
            pick.Time = time;
            pick.Amplitude = amplitude;
            break;
          }
          case kCorrectToZero: {
            if (!file.Read(pick.TraceNumber)) break;
            int32_t polarity = PolarityOf(TraceData[size_t(s)]);
            float amplitude = TraceData[size_t(s)];
            double time = 0;
            FindZeroCrossing(amplitude, time, s, polarity);
            pick.Time = time;
            pick.Amplitude = amplitude;
            break;
          }
          case kCorrectMaxMinTime:
          case kCorrectMaxDistanceRange:
            CorrectOverNeighbours(file, pick, Mode, Window);
            break;
          case kCorrectHeaderElevations: {
            if (!Plot.UseTraceHeaderElevations || !file.Read(pick.TraceNumber)) break;
            if (velocity > 0) {
              const TTraceHeaderRecord& h = CurrentTraceHeader;
              // Adds the time for the height differences of receiver and shot to the reference
              // level. With reference 100, receiver 98, shot 97 and velocity 2 the pick gets 2.5
              // later. The shift is added to the present time, so running the mode twice applies
              // it twice.
              pick.Time += ((elevationReference - h.ReceiverZ) + (elevationReference - h.ShotZ)) / velocity;
            }
            break;
          }
          case kSetPickVelocities:
            pick.Velocity = Picks.PickVelocity;
            break;
          default:
            break;
        }
      }
    }
    file.Close();
  }
  if (!Redraw) return;
  // RedrawAll uses Count as it stands after the correction, so picks added or removed by the mode
  // are taken into account.
  if (RedrawAll) DrawPicks(Image, WorkImage, Slot, Count, List, 1, Count, true, false, false, false);
  else DrawPicks(Image, WorkImage, Slot, Count, List, First, Last, false, false, false, false);
}
