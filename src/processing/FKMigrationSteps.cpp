/*
 * Migrates profiles in the f-k domain, in 2D per ensemble or in 3D over a cube of lines, and
 * weights a 2D spectrum with an antenna pattern. Each step follows the same path: the settings are
 * checked, the input is transformed into the shared Transform buffers, the spectrum is changed
 * there and transformed back, and the result is written trace by trace through a WholeFileRun. A
 * Stop flag passed by reference links the stages, so it has to be tested after each transform
 * before the buffer is used. The buffers are global and can be large, which is why the steps
 * shrink them again when they end.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "processing/FKMigrationSteps.h"
#include "core/LongOperation.h"
#include "core/UnitFactors.h"
#include "core/WholeProfile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/DiffractionSemblance.h"
#include "processing/FKSpectrumSteps.h"
#include "processing/FKTransforms.h"
#include "processing/FKTransforms3D.h"
#include "processing/StoltMigration.h"
#include "processing/TraceKernel.h"
#include "processing/WholeFileFrame.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

constexpr int32_t kMaxEnsembles = 65000;

// Rounds to the nearest integer, halves going to the even neighbour in the default rounding mode
// (2.5 gives 2). NaN and infinities give 0, and the clamp keeps the conversion to int32_t within
// range, where it would otherwise be undefined.
int32_t Nint(double v) {
  if (!std::isfinite(v)) return 0;
  return int32_t(std::nearbyint(std::clamp(v, -2e9, 2e9)));
}

// The 2D array is left as a 1 by 1 array with two floats behind it, while the cube becomes truly
// empty. Values and dimensions are changed together so that no index computed from the old
// dimensions can pass a range test.
void ReleaseTransforms() {
  TTransformArray& a = Transform.TransformArray;
  a.Values.assign(2, 0.0f);
  a.Values.shrink_to_fit();
  a.Rows = a.Columns = 1;
  TTransformCube& c = Transform.TransformCube;
  c.Values.clear();
  c.Values.shrink_to_fit();
  c.N1 = c.N2 = c.N3 = 0;
}

// Returns true when the step must not go on; Stop is then already set and the user told, so a
// caller only has to return.
bool StartTimeRefused(bool& Stop) {
  if (Profile.StartTime == 0) return false;
  ShowErrorOk("start time within fileheader must be 0");
  Stop = true;
  return true;
}

// The cube's ky axis comes from the import's line distance; without one the
// migration could only end without output.
bool LineDistanceRefused(bool& Stop) {
  if (Import.LineDistance > 0) return false;
  ShowErrorOk("line distance not specified - please enter the line distance in the import dialog");
  Stop = true;
  return true;
}

// Samples of the migration window: the trace stretched by the scaling factor,
// never shorter than the trace.
int32_t ScaledSamples(float Factor) {
  const int32_t ns = Profile.NumberOfSamples;
  // With 512 samples a factor of 1.5 gives 768, while 0.5 gives 256 and is lifted back to 512. The
  // clamp needs ns to be no larger than kMaxSamples.
  return std::clamp(Nint(double(ns) * Factor), ns, kMaxSamples);
}

// Trace numbers counted from 1, both ends included.
struct Ensemble {
  int32_t First, Last;
};

}  // namespace

// Migrates each ensemble as a section of its own, or the whole file as one section. The headers
// are scanned completely before the output is created, then each section is read into the
// transform array, migrated there in place and copied out.
void StoltMigration(bool& Stop, const std::string& /*StepName*/, const WholeFileParameters& P) {
  Stop = false;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile() || StartTimeRefused(Stop) || run.RefuseNoLengthUnit()) return;
  if (!run.OpenInput()) return;
  const int32_t N = run.InputTraces(), ns = run.InputSamples();
  std::vector<Ensemble> ensembles;
  if (P.Param1 == 1) {
    TTraceHeaderRecord h;
    int32_t current = 0;
    for (int32_t j = 1; j <= N; ++j) {
      if (!run.ReadHeader(j, h)) return;
      // A new ensemble starts where the number changes: headers 5, 5, 5, 9, 9 give {1, 3} and {4,
      // 5}. A number that comes back later opens another ensemble. The test for the first trace is
      // needed because its number may be 0, equal to the initial value of current, and back()
      // below would then be called on an empty vector.
      if (j == 1 || h.EnsembleNumber != current) {
        if (int32_t(ensembles.size()) == kMaxEnsembles) {
          run.Abandon();
          ShowErrorOk("number of ensembles too big");
          Stop = true;
          return;
        }
        ensembles.push_back({j, j});
        current = h.EnsembleNumber;
      }
      ensembles.back().Last = j;
    }
  } else if (N >= 1) {
    ensembles.push_back({1, N});
  }
  if (!run.CreateOutput()) return;
  ProfileState& p = Profile;
  const double dt = p.TimeIncrement;
  // The samples of the typed times, both ends included.
  const int32_t t1 = dt > 0 ? std::max(1, IndexOfValue(P.Value3, p.StartTime, dt)) : 1;
  const int32_t t2 = dt > 0 ? std::min(int32_t(p.NumberOfSamples), IndexOfValue(P.Value4, p.StartTime, dt))
                            : int32_t(p.NumberOfSamples);
  auto in = std::make_unique<FilterArray>(), out = std::make_unique<FilterArray>();
  // Samples above ns are not set in the loops below, so they keep this zero.
  out->fill(0.0f);
  std::vector<float> block;
  const int32_t m = int32_t(ensembles.size());
  for (int32_t k = 1; k <= m; ++k) {
    const int32_t F = std::max(ensembles[size_t(k - 1)].First, 1), G = std::min(ensembles[size_t(k - 1)].Last, N);
    const int32_t scaled = ScaledSamples(P.Value1);
    WriteStepStatusHeader(true);
    if (P.Param1 == 1) AddStatusLine("processing ensemble no: " + std::to_string(k) + " of " + std::to_string(m) + " ensembles");
    SetProgressBar(G, kTraceProgressInterval);
    int32_t nx = 1, nt = ns;
    // Needs at least two traces; a lone trace skips the transform and is copied through unchanged.
    if (F < G) {
      float maxAmplitude = 0, df = 0, dk = 0, step = 0;
      ReadProfileForFK(F, G, 1, scaled, maxAmplitude, df, dk, step, nx, nt, Transform.TransformArray, Stop,
                       kFKReadMigration, false);
      if (!Stop) MigrateAndInvertFKSpectrum2D(nx, nt, step, dk, df, Stop);
      if (Stop) {
        // A half-migrated output is not left behind.
        ReleaseTransforms();
        run.Abandon();
        return;
      }
    }
    // The migrated traces are columns of the buffer: taken a block at a time.
    const TTransformArray& a = Transform.TransformArray;
    const size_t stride = FKColumnBlockStride(a.Rows);
    for (int32_t u = F; u <= G; ++u) {
      if (!run.Read(u, *in)) break;
      if (F == G) {
        // A single trace has nothing to migrate against.
        std::copy(in->begin() + 1, in->begin() + 1 + ns, out->begin() + 1);
      } else {
        // Window column u - F + 1 (the window holds nx >= G - F + 1 traces).
        const int32_t b = (u - F) % kColumnBlock;
        // A block is fetched when the offset from F reaches a multiple of kColumnBlock. If that
        // were 8, traces F to F + 7 would share one block and F + 8 would fetch the next; the last
        // fetch is cut to the G - u + 1 traces still left.
        if (b == 0) {
          block.resize(1 + kColumnBlock * stride);
          FKGatherColumnBlock(a, u - F + 1, std::min(kColumnBlock, G - u + 1), block.data());
        }
        // Element 0 of the block is unused, and each column takes stride floats. Samples lie as
        // pairs of floats, of which the first is taken, so sample 3 is column[4].
        const float* column = block.data() + 1 + size_t(b) * stride;
        for (int32_t s = 1; s <= ns; ++s) (*out)[size_t(s)] = s <= a.Rows ? column[2 * size_t(s - 1)] : 0.0f;
        // Outside the typed time window the input is put back. With t1 = 101, t2 = 400 and 512
        // samples, 1 to 100 and 401 to 512 stay unmigrated; if t1 lies above t2 the whole trace
        // does.
        if (dt > 0)
          for (int32_t s = 1; s <= ns; ++s)
            if (s < t1 || s > t2) (*out)[size_t(s)] = (*in)[size_t(s)];
      }
      if (!run.Write(*out, CurrentTraceHeader)) break;
      if (run.Progress(run.Written(), N)) break;
    }
    // The breaks above leave only the trace loop, so the ensemble loop has to be ended here.
    if (Stop) break;
  }
  EditValueTable.EditValueCount = 0;
  run.Finish(P);
  ReleaseTransforms();
}

// Treats each run of equal ensemble numbers as one line of a cube, migrates the cube and writes
// its traces in input order. The optional semblance is computed first, because it runs as a
// complete step of its own through the same global state that this step then needs for its input.
void FKMigration3D(bool& Stop, const std::string& /*StepName*/, const WholeFileParameters& P) {
  Stop = false;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile() || StartTimeRefused(Stop) || run.RefuseNoLengthUnit() || LineDistanceRefused(Stop))
    return;
  WriteStepStatusHeader(true);
  SetProgressBar(Profile.NumberOfTraces, kTraceProgressInterval);
  AddStatusLine("check data");
  // Stays empty unless Param2 is 1; the output loop uses that to decide whether to weight.
  ProfileSampleArray semblance;
  if (P.Param2 == 1) {
    // The semblance of the same file, written to a scratch profile and read whole.
    const ProfileState keptProfile = Profile;
    const CurrentStepState keptStep = CurrentStep;
    const std::string output = Files.OutputDataFileName, header = Files.OutputHeaderFileName;
    Files.OutputDataFileName = Dirs.ProjectDirectory + "/DUMMYDA1.DAT";
    Files.OutputHeaderFileName = Dirs.ProjectDirectory + "/DUMMYDA1.PAR";
    CurrentStep.CurStepName = "3D-semblance";
    // Separate variables, so nothing the nested step writes to its parameters reaches P, whose
    // Value2 to Value4 supply the velocity, width and frequency.
    int32_t mode = 0, envelope = 1, three = 1, norm = 1;
    float velocity = P.Value2, width = P.Value3, frequency = P.Value4, unused = 0;
    const WholeFileParameters S{mode, envelope, three, norm, velocity, width, frequency, unused};
    auto buffer = std::make_unique<FilterArray>();
    DiffractionSemblance(Stop, "3D-semblance", S, *buffer);
    const std::string scratch = Files.OutputDataFileName;
    // Restored before Stop is tested, so a failed semblance also leaves the caller's profile, step
    // and file names in place. The scratch name has to be taken from Files before this point.
    Profile = keptProfile;
    CurrentStep = keptStep;
    Files.OutputDataFileName = output;
    Files.OutputHeaderFileName = header;
    if (Stop) return;
    const int32_t format = Profile.DataFormatCode;
    // The format code applies only to reading the scratch profile; the input's own code must be
    // back before the input is opened.
    Profile.DataFormatCode = 3;
    const bool read = ReadProfileIntoArray(scratch, semblance);
    Profile.DataFormatCode = format;
    // With an error code the removals do not throw, and a file that cannot be deleted does not
    // fail the migration.
    std::error_code ignored;
    std::filesystem::remove(ResolveCaseInsensitive(FromStoredName(scratch)), ignored);
    std::filesystem::remove(ResolveCaseInsensitive(FromStoredName(Dirs.ProjectDirectory + "/DUMMYDA1.PAR")), ignored);
    if (!read) {
      Stop = true;
      return;
    }
  }
  if (!run.OpenInput()) return;
  const int32_t N = run.InputTraces(), ns = run.InputSamples();
  // Lines: runs of equal ensemble numbers.
  std::vector<int32_t> line(size_t(N) + 1), position(size_t(N) + 1);
  int32_t lines = 0, longest = 0;
  {
    TTraceHeaderRecord h;
    int32_t current = 0, x = 0;
    for (int32_t j = 1; j <= N; ++j) {
      if (!run.ReadHeader(j, h)) return;
      if (j == 1 || h.EnsembleNumber != current) {
        ++lines;
        x = 0;
        current = h.EnsembleNumber;
      }
      line[size_t(j)] = lines;
      position[size_t(j)] = ++x;
      longest = std::max(longest, x);
    }
  }
  if (lines < 2 || longest < 2) {
    ShowErrorOk("3D-fk migration needs a 3D-file of at least 2 lines of at least 2 traces");
    Stop = true;
    return;
  }
  if (!run.CreateOutput()) return;
  P.Param3 = 1;
  P.Param4 = ScaledSamples(P.Value1);
  float maxAmplitude = 0, df = 0, dkx = 0, dky = 0, dt = 0;
  int32_t nt = 0, nx = 0, ny = 0;
  // The window spans the longest line by the number of lines, so lines may differ in length.
  FKMigration3DEngine(P.Param3, P.Param4, 1, longest, 1, lines, maxAmplitude, df, dkx, dky, dt, nt, nx, ny, Stop,
                      kFKReadMigration);
  if (!Stop) MigrateFKSpectrum3D(nt, nx, ny, dt, dkx, dky, df);
  // The migration takes no Stop argument, so a cancel during it is picked up from the global flag
  // before the inverse transform starts.
  if (!Stop && Flags.CancelFlag) Stop = true;
  float zero = 0;
  if (!Stop) FKInverseTransform3D(zero, nt, nx, ny, Transform.TransformCube, Stop, false);
  if (Stop) {
    ReleaseTransforms();
    run.Abandon();
    return;
  }
  auto in = std::make_unique<FilterArray>(), out = std::make_unique<FilterArray>();
  out->fill(0.0f);
  const TTransformCube& cube = Transform.TransformCube;
  for (int32_t j = 1; j <= N; ++j) {
    if (!run.Read(j, *in)) break;
    const int32_t i = position[size_t(j)], k = line[size_t(j)];
    for (int32_t s = 1; s <= ns; ++s) {
      float v = i <= nx && k <= ny && s <= nt ? cube.At(s, i, 2 * k - 1) : 0.0f;
      // The semblance counts from 0 and the cube from 1. A sample without a semblance value is
      // weighted with 0, not left as it is.
      if (!semblance.Empty()) v *= j - 1 < semblance.TraceCount() && s - 1 < semblance.SampleCount() ? semblance(j - 1, s - 1) : 0.0f;
      (*out)[size_t(s)] = v;
    }
    if (!run.Write(*out, CurrentTraceHeader)) break;
    if (run.Progress(j, N)) break;
  }
  EditValueTable.EditValueCount = 0;
  run.Finish(P);
  ReleaseTransforms();
}

const std::array<TAntennaPatternPoint, 37>& AntennaPatternTable() {
  static const std::array<TAntennaPatternPoint, 37> table = [] {
    // |theta| = 0, 5, ..., 90 degrees; the pattern is symmetric.
    static constexpr std::array<float, 19> half = {0.471f, 0.486f, 0.486f, 0.486f, 0.486f, 0.543f, 0.6f,
                                                   0.629f, 0.743f, 0.829f, 1.0f,   0.971f, 0.771f, 0.4f,
                                                   0.243f, 0.2f,   0.114f, 0.043f, 0.01f};
    std::array<TAntennaPatternPoint, 37> t{};
    // Entry 18 is 0 degrees with 0.471; entries 8 and 28 are -50 and 50 degrees and share the peak
    // of 1.0.
    for (int32_t i = 0; i < 37; ++i)
      t[size_t(i)] = {float(double(i - 18) * 5.0 * std::numbers::pi / 180.0), half[size_t(std::abs(i - 18))]};
    return t;
  }();
  return table;
}

// Interpolates linearly between the 5 degree entries. At 52.5 degrees x is 28.5, so the result
// lies halfway between 1.0 and 0.971, about 0.986. Limiting i to 35 lets exactly 90 degrees use
// the last interval with w = 1 instead of reading past the table. Theta is in radians and expected
// within a quarter turn either way; beyond that the end interval would be extrapolated.
float AntennaSensitivity(float Theta) {
  const std::array<TAntennaPatternPoint, 37>& table = AntennaPatternTable();
  const auto value = [&](int32_t i) { return table[size_t(i)].Value; };
  const double step = 5.0 * std::numbers::pi / 180.0;
  const double x = (double(Theta) + 18 * step) / step;
  const int32_t i = std::clamp(int32_t(std::floor(x)), 0, 35);
  const double w = x - i;
  return float(value(i) + (value(i + 1) - value(i)) * w);
}

// Turns each coefficient's ratio of frequency to wavenumber into an angle and scales the
// coefficient by the sensitivity there, or by its reciprocal with Divide. The factor is real and
// goes to both floats of a pair, so multiplying by it keeps the phase.
void ApplyAntennaCharacteristic(int32_t nx, int32_t nt, bool Divide, float dk, float df, float v, bool LinearRule) {
  float u = 1;
  FrequencyUnitsPerBaseFrequency(u);
  double h = double(v) / 2, tau = h;
  if (LinearRule) {
    tau = double(v) / 4;
    h = (double(v) / 2) / std::sin(std::numbers::pi / 4);
  }
  TTransformArray& a = Transform.TransformArray;
  const double twoPi = 2 * std::numbers::pi;
  for (int32_t r = 1; r <= nx / 2 - 1; ++r) {
    for (int side = 0; side < 2; ++side) {
      // Positive wavenumbers run up from pair 1 and negative ones down from pair nx. With nx = 8,
      // r reaches 3, so pairs 1 to 3 and 8 to 6 are weighted and the middle pairs 4 and 5 stay
      // unchanged.
      const int32_t pair = side == 0 ? r : nx - r + 1;
      const double kappa = (side == 0 ? 1 : -1) * twoPi * r * dk;
      for (int32_t s = 1; s <= nt / 2; ++s) {
        const double omega = twoPi * s * df / u;
        const double J = kappa != 0 ? omega / kappa : 1e30;
        // Without LinearRule, v = 0.1 gives h = 0.05; J = 0.1 then gives asin(0.5), 30 degrees,
        // and a sensitivity of 0.6. For J at or below h in size the arcsine has no usable angle,
        // so 90 degrees with the sign of J is taken.
        double theta = 0;
        if (LinearRule)
          theta = std::atan(omega != 0 ? kappa * h / omega : 0.0);
        else if (std::fabs(J) <= h)
          theta = J >= 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        else
          theta = std::asin(std::clamp(h / J, -1.0, 1.0));
        double t = AntennaSensitivity(float(theta));
        // Dividing is limited to ratios of at least tau; slower ones are zeroed, as the small
        // sensitivities near 90 degrees would blow them up. The 0.6 above becomes a factor of
        // about 1.67.
        if (Divide) t = t != 0 && std::fabs(J) >= tau ? 1 / t : 0;
        // The two rows are mirror images: with nt = 8, s = 1 covers rows 8 and 1, and s = 4 rows 5
        // and 4, so no row is weighted twice.
        for (int32_t row : {nt - s + 1, s}) {
          a.At(row, 2 * pair - 1) = float(a.At(row, 2 * pair - 1) * t);
          a.At(row, 2 * pair) = float(a.At(row, 2 * pair) * t);
        }
      }
    }
  }
}

// Param1 selects the result: 0 writes the weighted spectrum's magnitudes, 2 divides by the pattern
// and other values multiply by it, both followed by the transform back to traces. Without a
// positive time increment it returns at once and leaves Stop as it was.
void FKAntennaCharacteristic(bool& Stop, const std::string& /*StepName*/, const WholeFileParameters& P) {
  if (!(Profile.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  const bool show = P.Param1 == 0;
  float maxAmplitude = 0, df = 0, dk = 0, dt = 0;
  int32_t nx = 0, nt = 0;
  Stop = false;
  ReadProfileForFK(1, Profile.NumberOfTraces, 1, Profile.NumberOfSamples, maxAmplitude, df, dk, dt, nx, nt,
                   Transform.TransformArray, Stop, show ? kFKReadConstant : kFKReadOrdinary);
  if (Stop) {
    ReleaseTransforms();
    return;
  }
  ApplyAntennaCharacteristic(nx, nt, P.Param1 == 2, dk, df, P.Value1, P.Param2 == 1);
  if (show) {
    SetFKSpectrumHeader(nx, nt, df, dk);
    WriteFKMagnitudeTraces(run, nx, nt);
    run.Finish(P);
    ReleaseTransforms();
    return;
  }
  float zero = 0;
  FKInverseTransform2DRealPart(zero, nx, nt, Transform.TransformArray, Stop);
  if (Stop) {
    ReleaseTransforms();
    return;
  }
  WriteStepStatusHeader(true);
  SetProgressBar(Profile.NumberOfTraces, kTraceProgressInterval);
  if (!run.Open()) return;
  const int32_t N = run.InputTraces(), ns = run.InputSamples();
  auto in = std::make_unique<FilterArray>(), out = std::make_unique<FilterArray>();
  out->fill(0.0f);
  const TTransformArray& a = Transform.TransformArray;
  for (int32_t I = 1; I <= N; ++I) {
    TTraceHeaderRecord header;
    if (!run.ReadHeader(I, header)) break;
    for (int32_t s = 1; s <= ns; ++s) (*out)[size_t(s)] = I <= nx && s <= a.Rows ? a.At(s, 2 * I - 1) : 0.0f;
    if (!run.Write(*out, header)) break;
    if (run.Progress(I, N)) break;
  }
  run.Finish(P);
  ReleaseTransforms();
}
