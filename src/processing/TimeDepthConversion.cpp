/*
 * Converts a profile from two-way time to depth, one trace at a time, with the sample count
 * unchanged. After the checks the profile's time axis is overwritten with the depth axis, and the
 * input axis is then read from the Input fields. Velocities given over depth (constant or model
 * list) are pulled: each output depth looks up its input sample. Velocities given over time
 * (adaptation objects or a raster file) are pushed: each input sample is placed at its depth and
 * the gaps are filled afterwards.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "processing/TimeDepthConversion.h"
#include "core/UnitFactors.h"
#include "core/ValueChecks.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "processing/KirchhoffMigration.h"
#include "processing/VelocityDataFile.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "velocity/VelocityModels.h"

namespace {

// The input sample whose time lies at or before t (trunc, plus one), 0 when
// no sample index can hold it. The depth axis and the velocity are singles:
// a time within their rounding (a few units of 2^-24) of a sample's is that
// sample's, or a constant velocity would move every sample down by one.
int32_t SampleAtOrBefore(double t, double t0, double dt) {
  if (!(dt > 0)) return 0;
  const double x = (t - t0) / dt;
  // The bound keeps the result, including the plus one, inside int32_t.
  if (!std::isfinite(x) || std::fabs(x) > 2e9) return 0;
  return TruncNearWhole(x, (std::fabs(t) + std::fabs(t0)) / dt * 0x1p-21) + 1;
}

// Depths that do not grow downwards would be published with a time
// increment that no reader accepts.
bool DepthsGrow(const WholeFileParameters& P, int32_t Samples) {
  if (Samples <= 1) return true;
  const float dz = (P.Value2 - P.Value1) / float(Samples - 1);
  return dz > 0 && std::isfinite(dz);
}

void RefuseDepthAxis(const std::string& Values) { ShowErrorOk(Values + " gives no depth axis"); }

}  // namespace

// In constant mode the depth range is not known yet, so the velocity alone is tested;
// TimeDepthConversion tests the derived range itself.
bool TimeDepthAxisAccepted(const WholeFileParameters& P, int32_t Samples) {
  const bool constant = P.Param3 == 1;
  if (constant ? P.Value3 > 0 : DepthsGrow(P, Samples)) return true;
  RefuseDepthAxis(constant ? NamedValue("velocity", P.Value3)
                           : NamedValue("min.depth", P.Value1) + " to " + NamedValue("max.depth", P.Value2));
  return false;
}

void TimeDepthConversion(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                         FilterArray& OutputSamples) {
  ProfileState& prof = Profile;
  if (!(prof.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  double f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, true);
  const int32_t N = run.InputSamples(), M = run.InputTraces();
  if (!TimeDepthAxisAccepted(P, N)) {
    Stop = true;
    return;
  }
  if (P.Param3 == 1) {
    P.Param2 = 4;
    P.Value1 = 0;
    // Must run while TimeIncrement is still the time step. With N = 101, a step of 1, velocity 0.1
    // and f = 1 the last depth is 100 * 0.5 * 0.1 = 5.
    P.Value2 = float(double(N - 1) * prof.TimeIncrement * 0.5 * P.Value3 * f);
    // A positive velocity can still give a range that overflows or vanishes in single precision.
    if (!DepthsGrow(P, N)) {
      RefuseDepthAxis(NamedValue("velocity", P.Value3));
      Stop = true;
      return;
    }
  }
  // Read after the rewrite above, so a constant velocity runs as source 4.
  const int32_t source = P.Param2;
  VelocityDataFile velocityFile;
  if (source == 2 || source == 3) {
    if (!OpenStepVelocityFile(velocityFile, Files.SecondDataFileName, Stop)) return;
    const VelocityDataFileHeader& h = velocityFile.Header();
    if (prof.InputNumberOfSamples > h.Samples) {
      ShowErrorOk(
          "number of y-datapoints of rasterfile must be >= number of samples of the profile to be timeconverted - "
          "please use 2D-filter expand in y-dir. for the velocity rasterfile");
      Stop = true;
      return;
    }
    // A depth-sampled raster is exempt from the time unit comparison.
    if (h.TimeUnit != std::string(prof.TimeDimension) && !h.DepthSampled()) {
      ShowErrorOk(
          "timedimension of the velocity rasterfile wrong - must be equal to the timedimension of the original "
          "profile or equal meter");
      Stop = true;
      return;
    }
  }

  const double z0 = P.Value1;
  // From here on TimeIncrement and StartTime describe depth. A single sample has no spacing, so
  // its increment stays as it was.
  if (N > 1) prof.TimeIncrement = (P.Value2 - P.Value1) / float(N - 1);
  prof.StartTime = z0;
  const double dz = prof.TimeIncrement;
  const double tin0 = prof.InputStartTime, dtin = prof.InputTimeIncrement;
  if (!run.Open()) return;
  VelocityModelServices& models = CurrentVelocityModelServices();
  if (source == kVelocityModelList || source == kAdaptationObjects) models.BeginRun(source);
  auto input = std::make_unique<FilterArray>();
  auto velocity = std::make_unique<FilterArray>();
  std::vector<float> fileVelocity;
  std::vector<uint8_t> hit(size_t(N) + 1);
  for (int32_t j = 1; j <= M; ++j) {
    OutputSamples.fill(0);
    if (!run.Read(j, *input)) return;
    const TTraceHeaderRecord header = CurrentTraceHeader;
    const double p = Plot.UseTraceHeaderDistances ? header.Distance
                                                  : prof.ProfileStart + double(j - 1) * prof.TraceIncrement;
    if (source == kVelocityModelList || source == 4) {
      if (source == kVelocityModelList) {
        // The model is asked for average velocities at the output depths, since this branch goes
        // from depth to time.
        VelocitySampleAxis axis;
        axis.Start = z0;
        axis.Increment = dz;
        axis.Last = N;
        axis.TimeAxis = false;
        velocity->fill(0);
        models.VelocityTrace(source, p, axis, VelocityKind::Average, *velocity);
      }
      for (int32_t r = 1; r <= N; ++r) {
        // Half the velocity, because the time is two-way. Velocity 0.1 and f = 1 give u = 0.05, so
        // depth 2 lies at time 40, which is sample 81 for a start of 0 and a step of 0.5. A
        // velocity not above 0 gives a zero amplitude.
        const double u = 0.5 * (source == 4 ? double(P.Value3) : double((*velocity)[size_t(r)])) * f;
        const double z = double(r - 1) * dz + z0;
        const int32_t n = u > 0 ? SampleAtOrBefore(z / u, tin0, dtin) : 0;
        OutputSamples[size_t(r)] = n >= 1 && n <= N ? (*input)[size_t(n)] : 0.0f;
      }
    } else {
      // The marks belong to one trace; a stale one would leave a gap unfilled.
      std::fill(hit.begin(), hit.end(), 0);
      if (source == kAdaptationObjects) {
        VelocitySampleAxis axis;
        axis.Start = tin0;
        axis.Increment = dtin;
        axis.Last = N;
        velocity->fill(0);
        models.VelocityTrace(source, p, axis, VelocityKind::Average, *velocity);
      } else if (!velocityFile.TraceAt(p, source, f, fileVelocity)) {
        run.Abandon();
        ShowErrorOk("error during reading velocity file " + Files.SecondDataFileName);
        Stop = true;
        return;
      }
      int32_t s = 0;
      for (int32_t r = 1; r <= N; ++r) {
        const double t = double(r - 1) * dtin + tin0;
        const double v = source == kAdaptationObjects ? double((*velocity)[size_t(r)])
                                                      : double(velocityFile.AtTime(fileVelocity, t));
        // Several input samples can land on one depth sample, and the last of them stays.
        const double z = t * 0.5 * v * f;
        // The same sample of a depth as the sample of a time elsewhere, so a
        // constant velocity file lands where the constant option does.
        s = dz > 0 ? KirchhoffSampleOfTime(z, z0, dz) : 0;
        if (s >= 1 && s <= N) {
          OutputSamples[size_t(s)] = (*input)[size_t(r)];
          hit[size_t(s)] = 1;
        } else {
          // Off the axis, s stands for the bottom, so if the last input sample ends here the fill
          // below runs down to N.
          s = N;
        }
      }
      // Gaps repeat the amplitude above them: with hits at 1, 3 and 5, samples 2 and 4 copy 1 and
      // 3. Going downwards lets one value carry across a wide gap.
      for (int32_t m = 2; m <= s; ++m)
        if (!hit[size_t(m)]) OutputSamples[size_t(m)] = OutputSamples[size_t(m - 1)];
      // Depths below the last input sample hold no data.
      for (int32_t m = s + 1; m <= N; ++m) OutputSamples[size_t(m)] = 0;
    }
    if (!run.Write(OutputSamples, header)) break;
    if (run.Progress(j, M)) break;
  }
  // Changed after the loop, because the raster check above compares against the time unit.
  prof.TimeDimension = prof.DistanceDimension;
  if (prof.AxisLanguage == 0) Plot.YAxisCaption = "DEPTH[" + std::string(prof.DistanceDimension) + "]";
  if (prof.AxisLanguage == 1) Plot.YAxisCaption = "TIEFE[" + std::string(prof.DistanceDimension) + "]";
  run.Finish(P);
}
