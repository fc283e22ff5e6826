/*
 * Turns the chosen scan controls into a processing flow and runs it on one imported scan file.
 * RunScanProcessingChain loads the file's header into Profile, has BuildScanProcessingChain derive
 * the steps from it, runs them and leaves the resulting file name in ScanSettings.ScanFileNames.
 * Compression and expansion change the grid, so both compute the new counts from the kept grid in
 * the context, not from the one being updated. The flow, the header values and the file names are
 * shared global state, so files must be handled one after another.
 */
#include <algorithm>
#include <cmath>

#include "volume3d/data/ScanProcessingChain.h"
#include "core/ProcessingFlow.h"
#include "platform/Numbers.h"
#include "processing/FlowRunner.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ScanSettingsState.h"
#include "volume3d/data/LineRaster.h"

namespace {

// Fills the flow from slot 0, with count as the next free slot. Add returns a reference to a slot,
// not to a step: set its values before calling MoveBefore, which puts other steps into the slots.
struct ChainBuilder {
  TProcessingFlow& flow;
  int32_t count = 0;
  TProcessingFlowEntry& Add(const char* name, int16_t code) {
    TProcessingFlowEntry& e = flow[size_t(count++)];
    ClearFlowStep(e);
    e.SetName(name);
    e.DialogCode = code;
    return e;
  }
  // Moves entry `from` in front of entry `to` (to < from).
  void MoveBefore(int32_t from, int32_t to) {
    // Steps A, B, C with from 2 and to 0 become C, A, B; the steps passed over keep their order.
    std::rotate(flow.begin() + to, flow.begin() + from, flow.begin() + from + 1);
  }
};

int32_t CeilDiv(int32_t n, int32_t f) { return n / f + (n % f != 0 ? 1 : 0); }

}  // namespace

// Steps run in the order they are added, apart from the two moves for dewow and gain. Profile must
// already hold the input's header, since times, increments and frequency come from it. Returns the
// number of steps, 0 when nothing is chosen.
int32_t BuildScanProcessingChain(const TScanControls& c, const TScanChainContext& ctx, TProcessingFlow& Flow,
                                 TScanGrid& Grid) {
  const ScanSettingsState& s = ScanSettings;
  const ProfileState& p = Profile;
  ClearFlowSteps(Flow);
  ChainBuilder b{Flow};
  float incr = float(ctx.NewIncrement);
  if (c.CompressTime) {
    TProcessingFlowEntry& e = b.Add("compress", 0);
    e.Value = {1.0f, float(std::max(s.TimeCompressFactor, 1)), 1.0f, 1.0f};
  }
  if (c.CompressScan) {
    const int32_t factor = std::max(s.ScanCompressFactor, 1);
    TProcessingFlowEntry& e = b.Add("compress 3D-file", 0);
    e.Value = {float(factor), 1.0f, 1.0f, 1.0f};
    // Keeps track of the trace increment after compression, because the expansion below has to
    // match the compressed file: 0.02 with factor 2 becomes 0.04.
    incr *= float(factor);
  }
  if (c.SubtractDC) {
    TProcessingFlowEntry& e = b.Add("subtract-DC-shift", 0);
    e.Value[0] = float(p.StartTime), e.Value[1] = float(p.StartTime + p.TimeRange);
  }
  // Slot of the first static step, or -1 without static correction, so that dewow can be moved in
  // front of the whole group.
  int32_t staticFirst = -1;
  if (c.StaticCorrection) {
    staticFirst = b.count;
    if (c.StaticIndex == 1) {
      TProcessingFlowEntry& e = b.Add("correct max. phase", 10);
      e.IntPar[0] = 0, e.IntPar[1] = 2, e.IntPar[2] = c.UseMean ? 2 : 0, e.IntPar[3] = 1;
      e.Value[0] = 0.1f * s.ScanMaxAbsValue, e.Value[1] = 1.5f * p.NominalFrequency, e.Value[2] = p.TimeIncrement;
    }
    b.Add("move starttime", 10);
  }
  if (c.Dewow) {
    TProcessingFlowEntry& e = b.Add("subtract-mean(dewow)", 0);
    // A nominal frequency of 500 gives 3. At zero the division is skipped and the value stays as
    // ClearFlowStep left it.
    if (p.NominalFrequency > 0) e.Value[0] = 1500.0f / p.NominalFrequency;
    if (staticFirst >= 0 && c.DewowAboveStatic) b.MoveBefore(b.count - 1, staticFirst);
  }
  if (c.FlipEverySecond && !c.ReadBaseline) {
    b.Add("XFlip-3DFile", 10).Value[0] = float(std::clamp(c.FlipMode, 1, 2));
  } else if (s.ScanFlipFromImport) {
    // Mode 3 is used for flips found during import or requested along with a baseline; the user's
    // own modes are limited to 1 and 2.
    b.Add("XFlip-3DFile", 10).Value[0] = 3.0f;
  }
  if (c.TimeCut) b.Add("time cut", 10).Value[0] = s.ScanTimeCutRange;
  if (c.BackgroundRemoval) {
    TProcessingFlowEntry& e = b.Add("background removal", 0);
    e.IntPar[0] = int16_t(c.BackgroundIndex);
    e.Value[0] = float(p.StartTime);
    // Time of the last sample: 512 samples at 0.2 from 0 end at 102.2, as there is one interval
    // fewer than samples.
    e.Value[1] = float((p.NumberOfSamples - 1) * double(p.TimeIncrement) + e.Value[0]);
    e.Value[2] = float(p.ProfileStart);
    e.Value[3] = float((p.NumberOfTraces - 1) * double(p.TraceIncrement) + p.ProfileStart);
  }
  if (c.Bandpass) {
    TProcessingFlowEntry& e = b.Add("bandpassfrequency", 0);
    e.IntPar[0] = 2, e.IntPar[1] = 2;
    e.Value[1] = s.ScanBandLowCutoff, e.Value[2] = s.ScanBandHighCutoff;
  }
  if (c.SubtractingAverage) {
    TProcessingFlowEntry& e = b.Add("subtracting average", 0);
    e.Value[0] = float(s.ScanAverageTraces), e.Value[1] = float(p.StartTime);
    e.Value[2] = float((p.NumberOfSamples - 1) * double(p.TimeIncrement) + e.Value[1]);
  }
  // Remembered for the gain step. The dewow move is already done by now, so this slot stays valid.
  int32_t migration = -1;
  if (c.Migration) {
    migration = b.count;
    if (c.MigrationIndex == 0) {
      TProcessingFlowEntry& e = b.Add("fk migration (Stolt)", 0);
      e.IntPar[0] = 1;
      e.Value = {1.0f, Plot.MediumVelocity, 0.0f, p.TimeRange};
    } else if (c.MigrationIndex == 2) {
      TProcessingFlowEntry& e = b.Add("Kirchhoff migration", 0);
      e.IntPar[0] = 1;
      e.Value = {40.0f, Plot.MediumVelocity, 0.0f, p.TimeRange};
    } else {
      TProcessingFlowEntry& e = b.Add("3D-fk migration", 0);
      e.Value[0] = 1.0f, e.Value[1] = Plot.MediumVelocity;
    }
  }
  if (c.Gain) {
    TProcessingFlowEntry& e = b.Add("gain function", 10);
    e.Value = {s.ScanGainStartTime, s.ScanGainLinear, s.ScanGainDamping, s.ScanGainMax};
    if (migration >= 0 && c.GainAboveMigration) b.MoveBefore(b.count - 1, migration);
  }
  // A later file with another sample count is cut to the previous file's time range: 500 samples
  // at 0.2 give 99.8. Without static correction the start time is added.
  if (ctx.F > ctx.First && ctx.PreviousSamples > 0 && p.NumberOfSamples != ctx.PreviousSamples) {
    double range = (ctx.PreviousSamples - 1) * double(p.TimeIncrement);
    if (!c.StaticCorrection) range += p.StartTime;
    b.Add("time cut", 10).Value[0] = float(range);
  }
  if (p.LineIncrement != incr && incr > 0 &&
      (c.InterpolateToTraceIncrement || (c.AcquisitionType == 2 && c.DataFormat == 7))) {
    // A line increment of 0.5 at trace increment 0.02 gives factor 25, and 11 kept scans become 25
    // * 10 + 1 = 251. Starting from ctx.Kept stops a second file from multiplying the counts
    // again.
    const float factor = float(RoundHalfEven(double(p.LineIncrement) / incr));
    TProcessingFlowEntry& e = b.Add("expand 3D-file", 0);
    e.Value[0] = 1.0f, e.Value[1] = factor;
    Grid.NumberX = int32_t(factor) * (ctx.Kept.NumberX - 1) + 1;
    Grid.NumberY = int32_t(factor) * (ctx.Kept.NumberY - 1) + 1;
  }
  return b.count;
}

// Rounds up, so 101 traces at factor 2 become 51, the last one standing for an incomplete group.
void ScanTracesAfterCompression(int32_t Type, int32_t Factor, const TScanGrid& Kept, TScanGrid& Grid) {
  const int32_t f = std::max(Factor, 1);
  if (Type == 0 || Type == 2 || Type == 3) Grid.TracesX = CeilDiv(Kept.TracesX, f);
  if (Type == 1 || Type == 2) Grid.TracesY = CeilDiv(Kept.TracesY, f);
}

bool RunScanProcessingChain(const TScanControls& c, const TScanChainContext& ctx, TScanGrid& Grid) {
  ScanSettingsState& s = ScanSettings;
  CurrentStepState& st = CurrentStep;
  const std::string previous = Files.DataFileNames[1];
  Files.DataFileNames[1] = ctx.Input;
  // The input counts as the result until a flow has produced another file, so an empty chain
  // passes it on unchanged.
  s.ScanFileNames[size_t(ctx.F)] = ctx.Input;
  if (!ReadLineHeader(ctx.Input)) {
    Files.DataFileNames[1] = previous;
    return false;
  }
  Files.InputHeaderFileName = Files.HeaderFileName;
  st.ProcessingLabelNumber = 0;
  // Has to happen before the chain is built, because the dewow and phase correction values depend
  // on the nominal frequency.
  if (Profile.NominalFrequency == 0 && ctx.RetakeDialogValues) ctx.RetakeDialogValues();
  st.ProcessingFlowCount = BuildScanProcessingChain(c, ctx, st.ProcessingFlow, Grid);
  bool ok = true;
  if (st.ProcessingFlowCount > 0) {
    bool first = true, abort = false;
    RunProcessingFlow(first, abort, Flags.CancelFlag, true, ctx.F, ctx.Last, nullptr, false, 0);
    ok = !abort && !Flags.CancelFlag;
    if (ok) {
      s.ScanFileNames[size_t(ctx.F)] = Files.OutputDataFileName;
      // Loads the output's header, so that the sample counts stored below describe the processed
      // file and not the input.
      ok = ReadLineHeader(Files.OutputDataFileName);
      if (ok && c.CompressScan) ScanTracesAfterCompression(c.AcquisitionType, s.ScanCompressFactor, ctx.Kept, Grid);
    }
  }
  if (ok) {
    if (ctx.F == 1) s.XScanSamples = Profile.NumberOfSamples;
    if (ctx.F == 2) s.YScanSamples = Profile.NumberOfSamples;
  }
  // Puts back the caller's file name after failed runs too, as the early return above does.
  Files.DataFileNames[1] = previous;
  return ok;
}
