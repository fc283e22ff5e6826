/*
 * Turns 1D models into one velocity per sample. LoadEnclosing1DModels reads the list once, picks
 * the two models around a position and sets their weights; the trace routines then step down the
 * samples, look up each model's row and accumulate a running velocity. On a time axis matched to
 * time rows, a model's run does not depend on position and is kept for the next traces. With depth
 * rows, the running velocity itself decides which row comes next, so samples must be worked
 * through in order. The cache object carries all of this between calls and has to be reset before
 * another list is used.
 */
#include <algorithm>

#include "velocity/VelocityTraces.h"
#include "core/UnitFactors.h"
#include "velocity/VelocityModelFiles.h"
#include "velocity/VelocityModelRows.h"
#include "velocity/VelocityModels.h"

namespace {

// The sums of one model down one trace. They must start at 0 for each trace and take the layers
// from the top, since every result includes all layers above it.
struct RunningVelocity {
  float sumTime = 0, layerTime = 0, sumWeighted = 0, velocity = 0;
  void Add(float v, float thickness, int32_t mean) {
    AccumulateLayerVelocity(sumTime, layerTime, velocity, v, thickness, sumWeighted, mean);
  }
};

// Unrounded: the depths it makes pick the model row.
double VelocityUnitFactor(bool UseUnitFactor) {
  double f = 1, timeFactor = 1;
  std::string caption;
  if (UseUnitFactor) DimensionFactors(f, timeFactor, caption, true);
  return f;
}

// Samples outside the array are dropped here and not in the loops, so the running sums still pass
// through them.
void StoreSample(FilterArray& Output, int32_t i, float value) {
  if (i >= 0 && i <= kMaxSamples) Output[size_t(i)] = value;
}

// The step and running velocities of one model on a time axis, as the
// per-sample loop below accumulates them; kept while model and axis stay.
const TEnclosingModels::TModelRun& ModelRunOnTimeAxis(TEnclosingModels::TModelRun& run, int32_t stored,
                                                      const TVelocityModelArray& velocities,
                                                      const TVelocityModelArray& depths, int32_t count,
                                                      int32_t First, int32_t Last, double StartTime, double dt,
                                                      int32_t Mean) {
  // Stored is only a place in the list. It identifies a model because ResetEnclosingModels
  // discards the runs together with the models; a cache refilled without the reset could match a
  // run of another model.
  if (run.Stored == stored && run.StartTime == StartTime && run.Increment == dt && run.First == First &&
      run.Last == Last && run.Mean == Mean)
    return run;
  VelocityModelRows rows(velocities, depths, count);
  RunningVelocity running;
  running.velocity = rows.First();
  run.Step.resize(size_t(Last - First + 1));
  run.Running.resize(run.Step.size());
  // Layers are counted from StartTime: with First = 1 the first has thickness 0, with First = 3 it
  // spans two increments.
  float prev = float(StartTime);
  for (int32_t i = First; i <= Last; ++i) {
    const float z = float(StartTime + double(i - 1) * dt);
    const float v = rows.StepVelocity(z);
    running.Add(v, z - prev, Mean);
    prev = z;
    run.Step[size_t(i - First)] = v;
    run.Running[size_t(i - First)] = running.velocity;
  }
  run.Stored = stored;
  run.StartTime = StartTime;
  run.Increment = dt;
  run.First = First;
  run.Last = Last;
  run.Mean = Mean;
  return run;
}

// Time models of the stored list: both sides' velocities come from their
// shared runs; a side weighted 0 adds 0 times its first velocity, as below.
bool ComputeTraceFromModelRuns(const TEnclosingModels& M, int32_t First, int32_t Last, double StartTime, double dt,
                               FilterArray& Output, int32_t Mean, bool Interval) {
  const bool useLeft = M.LeftWeight != 0, useRight = M.RightWeight != 0;
  // A side that counts but did not come from the stored list has no key for its run, so false
  // sends the caller to the sample-by-sample loop.
  if ((useLeft && M.LeftStored == 0) || (useRight && M.RightStored == 0) || Last < First) return false;
  static const std::vector<float> none;
  // The runs are mutable members, so this writes to M although it is const.
  const TEnclosingModels::TModelRun* left =
      useLeft ? &ModelRunOnTimeAxis(M.LeftRun, M.LeftStored, M.LeftVelocities, M.LeftDepths, M.LeftCount, First,
                                    Last, StartTime, dt, Mean)
              : nullptr;
  const TEnclosingModels::TModelRun* right =
      useRight ? &ModelRunOnTimeAxis(M.RightRun, M.RightStored, M.RightVelocities, M.RightDepths, M.RightCount,
                                     First, Last, StartTime, dt, Mean)
               : nullptr;
  const float lw = M.LeftWeight, rw = M.RightWeight;
  const float leftFirst = M.LeftVelocities[1], rightFirst = M.RightVelocities[1];
  const int32_t stored = std::min(Last, kMaxSamples);
  // k is taken from First and not from the clipped start, which keeps run and output aligned: with
  // First = -2, sample 0 is element 2.
  for (int32_t i = std::max(First, 0); i <= stored; ++i) {
    const size_t k = size_t(i - First);
    float a, b;
    if (Interval) {
      a = left ? left->Step[k] : 0.0f;
      b = right ? right->Step[k] : 0.0f;
    } else {
      a = left ? left->Running[k] : leftFirst;
      b = right ? right->Running[k] : rightFirst;
    }
    Output[size_t(i)] = lw * a + rw * b;
  }
  return true;
}

void ComputeTwoModelTrace(const TEnclosingModels& M, float StartVelocity, int32_t First, int32_t Last,
                          double StartTime, double dt, bool DepthModels, bool UseUnitFactor, FilterArray& Output,
                          int32_t Mean, bool Interval) {
  if (M.LeftModel == 0 && M.RightModel == 0) {
    for (int32_t i = First; i <= Last; ++i) StoreSample(Output, i, 0);
    return;
  }
  // Depth models cannot share runs: the row reached depends on the velocity weighted from both
  // sides, and so on the position.
  if (!DepthModels && ComputeTraceFromModelRuns(M, First, Last, StartTime, dt, Output, Mean, Interval)) return;
  const double f = VelocityUnitFactor(UseUnitFactor);
  const float lw = M.LeftWeight, rw = M.RightWeight;
  VelocityModelRows left(M.LeftVelocities, M.LeftDepths, M.LeftCount), right(M.RightVelocities, M.RightDepths, M.RightCount);
  RunningVelocity runLeft, runRight;
  runLeft.velocity = left.First();
  runRight.velocity = right.First();
  const bool useLeft = lw != 0, useRight = rw != 0;
  float w = StartVelocity;
  float prev = float(StartTime);
  if (DepthModels) prev = float(StartTime * 0.5 * w);
  for (int32_t i = First; i <= Last; ++i) {
    const double t = StartTime + double(i - 1) * dt;
    // For depth models this is a trial depth from half the time and the running velocity so far;
    // it only selects the rows.
    float z = DepthModels ? float(t * 0.5 * w * f) : float(t);
    // A model weighted 0 adds 0 times a finite velocity: its sums are skipped.
    const float vl = useLeft ? left.StepVelocity(z) : 0.0f, vr = useRight ? right.StepVelocity(z) : 0.0f;
    if (DepthModels) {
      // The layer is then rebuilt with the row velocity found. With StartTime 0, dt 10, f 1 and w
      // 0.1, sample 3 tries depth 1.0, prev becomes 0.5, and a row velocity of 0.12 gives z = 0.5
      // + 0.6 = 1.1.
      if (i >= 2) prev = float((StartTime + double(i - 2) * dt) * 0.5 * w * f);
      z = float(prev + 0.5 * (lw * vl + rw * vr) * dt * f);
    }
    if (useLeft) runLeft.Add(vl, z - prev, Mean);
    if (useRight) runRight.Add(vr, z - prev, Mean);
    // Needed for interval output too, because w sets the trial depth of the next sample.
    w = lw * runLeft.velocity + rw * runRight.velocity;
    prev = z;
    StoreSample(Output, i, Interval ? lw * vl + rw * vr : w);
  }
}

}  // namespace

void ResetEnclosingModels(TEnclosingModels& Models) { Models = TEnclosingModels{}; }

void LoadEnclosing1DModels(const std::vector<std::string>& ModelList, int32_t& ModelCount, TEnclosingModels& Models,
                           float X, bool ConvertTimeUnits) {
  TEnclosingModels& m = Models;
  // Between the two bounds the same models enclose X, so only the weights change. A missing right
  // model leaves its bound at 1e20.
  const bool inside = m.Loaded && (m.LeftModel == 0 || X >= m.LeftBound) && X < m.RightBound;
  if (!inside) {
    // Element 0 of the list is unused, so a vector of 4 elements allows at most 3 models whatever
    // ModelCount says.
    const int32_t count = std::clamp<int32_t>(ModelCount, 0, std::max<int32_t>(int32_t(ModelList.size()) - 1, 0));
    // Later calls do not look at the list, the files or ConvertTimeUnits again until the cache is
    // reset.
    if (!m.Loaded) {
      m.Stored.assign(size_t(std::max(count, 0)) + 1, {});
      for (int32_t g = 1; g <= count; ++g) {
        TEnclosingModels::TStoredModel& s = m.Stored[size_t(g)];
        std::string title, label;
        bool error = false;
        ReadVelocityFile1D(VelocityModelFilePath(ModelList[size_t(g)]), title, s.Velocities, s.Depths, label,
                           s.Count, s.Position, s.SecondValue, error, ConvertTimeUnits);
        ++m.ModelReads;
      }
      m.Loaded = true;
    }
    m.LeftBound = -1e20f;
    m.RightBound = 1e20f;
    m.LeftModel = m.RightModel = 0;
    // The list need not be sorted. The strict comparisons keep the first of equal positions: for
    // 0, 10, 10, 20 and X = 10, the left model is 2 and the right one 4.
    for (int32_t g = 1; g < int32_t(m.Stored.size()); ++g) {
      const float p = m.Stored[size_t(g)].Position;
      if (X >= p && p > m.LeftBound) {
        m.LeftBound = p;
        m.LeftModel = g;
      } else if (X < p && p < m.RightBound) {
        m.RightBound = p;
        m.RightModel = g;
      }
    }
    auto take = [&](int32_t g, TVelocityModelArray& v, TVelocityModelArray& d, int32_t& count, float& position,
                    float& second) {
      // A side without a model gets zero rows, so it adds nothing even where its weight is 1.
      if (g == 0) {
        v.fill(0);
        d.fill(0);
        count = 0;
        return;
      }
      const TEnclosingModels::TStoredModel& s = m.Stored[size_t(g)];
      v = s.Velocities;
      d = s.Depths;
      count = s.Count;
      position = s.Position;
      second = s.SecondValue;
    };
    take(m.LeftModel, m.LeftVelocities, m.LeftDepths, m.LeftCount, m.LeftPosition, m.LeftSecondValue);
    take(m.RightModel, m.RightVelocities, m.RightDepths, m.RightCount, m.RightPosition, m.RightSecondValue);
    // Set together with the arrays, since these numbers are the keys under which the runs are
    // kept.
    m.LeftStored = m.LeftModel;
    m.RightStored = m.RightModel;
  }
  if (m.LeftModel == 0) {
    m.LeftWeight = 0;
    m.RightWeight = 1;
  } else if (m.RightModel != 0) {
    // Never 0, because the right model lies strictly right of X and the left one at or left of it.
    // Positions 10 and 20 with X = 12.5 give weights 0.75 and 0.25.
    const float d = m.RightPosition - m.LeftPosition;
    m.LeftWeight = (m.RightPosition - X) / d;
    m.RightWeight = (X - m.LeftPosition) / d;
  } else {
    m.LeftWeight = 1;
    m.RightWeight = 0;
  }
}

void ComputeAverageVelocityTrace(const TEnclosingModels& Models, float StartVelocity, int32_t FirstSample,
                                 int32_t LastSample, double StartTime, double TimeIncrement, bool DepthModels,
                                 bool UseUnitFactor, FilterArray& Output, int32_t Mean) {
  ComputeTwoModelTrace(Models, StartVelocity, FirstSample, LastSample, StartTime, TimeIncrement, DepthModels,
                       UseUnitFactor, Output, Mean, false);
}

void ComputeIntervalVelocityTrace(const TEnclosingModels& Models, float StartVelocity, int32_t FirstSample,
                                  int32_t LastSample, double StartTime, double TimeIncrement, bool DepthModels,
                                  bool UseUnitFactor, FilterArray& Output, int32_t Mean) {
  // Mean still matters here with depth models: it changes the running velocity and with it the
  // rows that are reached.
  ComputeTwoModelTrace(Models, StartVelocity, FirstSample, LastSample, StartTime, TimeIncrement, DepthModels,
                       UseUnitFactor, Output, Mean, true);
}

void ComputeAverageVelocityTrace1D(const TVelocityModelArray& Velocities, const TVelocityModelArray& Depths,
                                   int32_t Count, int32_t FirstSample, int32_t LastSample, double StartTime,
                                   double TimeIncrement, bool DepthModel, bool UseUnitFactor, FilterArray& Output,
                                   int32_t Mean) {
  const double f = VelocityUnitFactor(UseUnitFactor);
  VelocityModelRows rows(Velocities, Depths, Count);
  RunningVelocity run;
  run.velocity = rows.First();
  float w = rows.First();
  float prev = DepthModel ? float(StartTime * 0.5 * w) : float(StartTime);
  const double dt = TimeIncrement;
  for (int32_t i = FirstSample; i <= LastSample; ++i) {
    const double t = StartTime + double(i - 1) * dt;
    float z = DepthModel ? float(t * 0.5 * w * f) : float(t);
    // Between rows 0.1 at depth 0 and 0.2 at depth 1, depth 0.25 gives 0.125. Below the last row
    // its velocity holds; above the first it is 0.
    const float v = rows.LinearVelocity(z);
    if (DepthModel) {
      if (i >= 2) prev = float((StartTime + double(i - 2) * dt) * 0.5 * w * f);
      z = float(prev + 0.5 * v * dt * f);
    }
    run.Add(v, z - prev, Mean);
    w = run.velocity;
    // With a depth model, prev is worked out anew from w for every sample from the second on, so
    // nothing is carried over.
    if (!DepthModel) prev = z;
    StoreSample(Output, i, w);
  }
}
