/*
 * Migrates a section held in memory by continuing it downward row by row. FDMigration checks the
 * values and the velocity file, loads both rasters, and estimates a step length for each row
 * before the output is created, so a bad velocity stops the run early. The depth loop then
 * overwrites the section in place, solving one tridiagonal system along the traces per time row
 * with SolveFDTridiagonal. The finished rows are finally written back as traces with the input's
 * headers. Arrays count from 1, with index 0 unused.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "processing/FDMigration.h"
#include "core/UnitFactors.h"
#include "core/WholeProfile.h"
#include "platform/Prompter.h"
#include "processing/VelocityDataFile.h"

namespace {

constexpr int32_t kMaxInMemoryTraces = 262144;

// n is the number of time samples between continuation steps, dz the depth of one sample at the
// row's mean velocity.
struct StepEstimate {
  int32_t n = 2;
  double dz = 0;
};

}  // namespace

// Forward elimination brings each row to the form P[x] = g[x] P[x+1] + f[x]; the last row then
// gives P[M], and the others follow backwards. With M = 2, b = 1, e = 3 and r = 2 throughout, g[1]
// = 0.5 and f[1] = 1, so P[2] = 3 / 1.5 = 2 and P[1] = 2.
void SolveFDTridiagonal(int32_t M, const std::vector<float>& b, const std::vector<float>& e,
                        const std::vector<float>& r, std::vector<float>& P) {
  std::vector<float> g(size_t(M) + 1), f(size_t(M) + 1);
  const float first = e[1] - b[1];
  g[1] = b[1] / first;
  f[1] = r[1] / first;
  for (int32_t x = 2; x <= M - 1; ++x) {
    const float divisor = e[size_t(x)] - b[size_t(x)] * g[size_t(x - 1)];
    g[size_t(x)] = b[size_t(x)] / divisor;
    f[size_t(x)] = (b[size_t(x)] * f[size_t(x - 1)] + r[size_t(x)]) / divisor;
  }
  P[size_t(M)] = (b[size_t(M)] * f[size_t(M - 1)] + r[size_t(M)]) /
                 (e[size_t(M)] - b[size_t(M)] - b[size_t(M)] * g[size_t(M - 1)]);
  for (int32_t x = M - 1; x >= 1; --x) P[size_t(x)] = g[size_t(x)] * P[size_t(x + 1)] + f[size_t(x)];
}

bool FDMigrationValuesAccepted(const WholeFileParameters& P, int32_t Samples, int32_t Traces) {
  if (Traces > kMaxInMemoryTraces) {
    ShowErrorOk("not enough RAM");
    return false;
  }
  // The end traces are replaced by their neighbours and every row is a
  // system over the traces: one trace has neither.
  if (Traces < 2) {
    ShowErrorOk("FD-migration needs at least 2 traces");
    return false;
  }
  // The step length of every continuation row is estimated from it.
  if (Samples > 1 && !(P.Value1 > 0)) {
    ShowErrorOk("main frequency must be greater than 0");
    return false;
  }
  return true;
}

void FDMigration(bool& Stop, const std::string& StepName, const WholeFileParameters& P, FilterArray& OutputSamples) {
  ProfileState& prof = Profile;
  if (!(prof.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  Stop = false;
  const int32_t N = run.InputSamples(), M = run.InputTraces();
  if (!FDMigrationValuesAccepted(P, N, M)) {
    Stop = true;
    return;
  }
  const std::string velocityName = Dirs.ProjectDirectory + "/ROHDATA/VELOC0001.DAT";
  VelocityDataFile velocityFile;
  if (!OpenStepVelocityFile(velocityFile, velocityName, Stop)) return;
  if (velocityFile.Header().Samples != prof.InputNumberOfSamples ||
      velocityFile.Header().Traces != prof.InputNumberOfTraces) {
    ShowErrorOk("number of points in x- and time-direction for data and velocity file not identical");
    Stop = true;
    return;
  }
  if (!run.OpenInput()) return;
  // Sample-major: every continuation row runs along the traces.
  const size_t rowLength = size_t(M) + 1;
  std::vector<float> D(rowLength * (size_t(N) + 1), 0.0f), V(rowLength * (size_t(N) + 1), 0.0f);
  auto at = [&](std::vector<float>& a, int32_t x, int32_t m) -> float& { return a[size_t(m) * rowLength + size_t(x)]; };
  // Section and velocity field into memory, trace by trace, then turned into rows.
  auto load = [&](const std::string& name, int32_t format, std::vector<float>& target) {
    // Both files have M traces of N samples (checked above).
    RawTraceMemory traces;
    int32_t recordSize = 0;
    bool inMemory = false;
    // The reader takes format and dimensions from Profile, so these describe the file being loaded
    // just for the call. The velocity file has its own format code.
    const ProfileState input = Profile;
    Profile.DataFormatCode = format;
    Profile.NumberOfTraces = M;
    Profile.NumberOfSamples = uint16_t(N);
    ReadProfileIntoRam2(name, inMemory, traces, recordSize, Flags.StatusMemoLine, true);
    Profile = input;
    // A cancelled load ends here too, but without the memory message.
    if (!inMemory) {
      if (!Flags.CancelFlag) ShowErrorOk("not enough RAM");
      Stop = true;
      return false;
    }
    for (int32_t x = 1; x <= M; ++x)
      for (int32_t m = 1; m <= N; ++m) at(target, x, m) = traces.FloatSample(x, m);
    return true;
  };
  if (!load(run.InputName(), prof.DataFormatCode, D) || !load(velocityName, velocityFile.Header().Format, V)) return;
  float distanceUnits = 1, timeUnits = 1, frequencyUnits = 1;
  DistanceUnitsPerBaseUnit(distanceUnits);
  TimeUnitsPerBaseTime(timeUnits);
  FrequencyUnitsPerBaseFrequency(frequencyUnits);
  const double dx = double(prof.TraceIncrement) / distanceUnits, dt = double(prof.TimeIncrement) / timeUnits;
  const double f0 = double(P.Value1) / frequencyUnits;

  // Every estimate the depth loop makes, checked before anything is written.
  std::vector<StepEstimate> estimate(size_t(N) + 1);
  // The depth loop takes the estimate of row tau - 1, so row N needs none.
  for (int32_t m = 1; m < N; ++m) {
    double vmin = 0, vsum = 0;
    for (int32_t x = 1; x <= M; ++x) {
      const double v = at(V, x, m);
      vmin = x == 1 ? v : std::min(vmin, v);
      vsum += v;
    }
    const double vmean = vsum / M;
    if (!(vmin > 0) || !(vmean > 0)) {
      ShowErrorOk("velocity smaller/equal 0 at time sample " + std::to_string(m));
      Stop = true;
      return;
    }
    // The step is a fraction of the shortest wavelength, counted in samples at the mean velocity.
    // In matching units, velocity 0.1, frequency 0.1 and dt 0.2 give lambda 0.0667 and d 0.02, a
    // ratio of 3.33 and n = 3. A ratio that rounds to 0 refuses the run; the cap keeps the
    // conversion within 32 bits.
    const double lambda = vmin / (15 * f0), d = dt * vmean;
    int32_t n = int32_t(std::nearbyint(std::min(lambda / d, 2e9)));
    if (n <= 0) {
      ShowErrorOk("the timeincrement must be decreased by a factor of " +
                  std::to_string(int64_t(std::nearbyint(std::min(d / lambda, 9e18)))));
      Stop = true;
      return;
    }
    // The factor 0.5 turns two-way time into depth. An n of 1 is raised to 2.
    estimate[size_t(m)] = {std::max(n, 2), dt * vmean * 0.5};
  }
  if (!run.CreateOutput()) return;

  const double c = dt / (8 * dx * dx);
  for (int32_t m = 1; m <= N; ++m) {
    at(D, 1, m) = at(D, 2, m);
    at(D, M, m) = at(D, M - 1, m);
  }
  std::vector<float> a(rowLength), b(rowLength), e(rowLength), Pw(rowLength), Q(rowLength), R(rowLength),
      S(rowLength), r(rowLength);
  const int32_t interval = M > 10000 ? 5 : M > 1000 ? 12 : 50;
  int32_t counter = -1;
  for (int32_t tau = 2; tau <= N; ++tau) {
    // Starts at -1, so the first row is always a continuation step. With n = 2 the steps fall on
    // tau = 2, 4, 6. Resetting the counter at each step lets n differ from row to row.
    ++counter;
    const StepEstimate& s = estimate[size_t(tau - 1)];
    const int32_t n = P.Param1 == 0 ? 2 : s.n;
    if (counter % n == 0) {
      counter = 0;
      for (int32_t x = 1; x <= M; ++x) {
        Pw[size_t(x)] = Q[size_t(x)] = at(D, x, tau - 1);
        // With e = 2b + 1 the coefficients of a matrix row sum to 1, and those of the right side
        // cancel likewise. A section that is constant along the traces therefore passes through
        // unchanged, the end rows included.
        a[size_t(x)] = float(c * s.dz * at(V, x, tau - 1) + 0.167);
        b[size_t(x)] = a[size_t(x)] - 0.334f;
        e[size_t(x)] = 2 * b[size_t(x)] + 1;
      }
      // Runs from the last sample upward. Row m is solved from its old values Q and from the old
      // and new values of row m + 1, S and R. Q is saved before D is overwritten, so no second
      // raster is needed.
      for (int32_t m = N; m >= tau; --m) {
        for (int32_t x = 1; x <= M; ++x) {
          R[size_t(x)] = Pw[size_t(x)];
          S[size_t(x)] = Q[size_t(x)];
          Q[size_t(x)] = at(D, x, m);
        }
        for (int32_t x = 2; x <= M - 1; ++x)
          r[size_t(x)] = (1 - 2 * a[size_t(x)]) * (Q[size_t(x)] + R[size_t(x)]) +
                         a[size_t(x)] * (Q[size_t(x - 1)] + R[size_t(x - 1)] + Q[size_t(x + 1)] + R[size_t(x + 1)]) -
                         e[size_t(x)] * S[size_t(x)] + b[size_t(x)] * (S[size_t(x - 1)] + S[size_t(x + 1)]);
        r[1] = (1 - a[1]) * (Q[1] + R[1]) + a[1] * (Q[2] + R[2]) - e[1] * S[1] + b[1] * (S[1] + S[2]);
        const size_t L = size_t(M);
        r[L] = (1 - a[L]) * (Q[L] + R[L]) + a[L] * (Q[L - 1] + R[L - 1]) - e[L] * S[L] + b[L] * (S[L] + S[L - 1]);
        SolveFDTridiagonal(M, b, e, r, Pw);
        for (int32_t x = 1; x <= M; ++x) at(D, x, m) = Pw[size_t(x)];
        // The end traces are copies of their neighbours, as before the first step, and the next
        // step reads them that way.
        at(D, 1, m) = at(D, 2, m);
        at(D, M, m) = at(D, M - 1, m);
      }
    }
    if (run.Progress(tau, N, interval, "processing step no: " + std::to_string(tau) + " of " + std::to_string(N) +
                                          " steps")) {
      // A section migrated only part of the way down is no result.
      run.Abandon();
      return;
    }
  }
  TTraceHeaderRecord header;
  for (int32_t x = 1; x <= M; ++x) {
    if (!run.ReadHeader(x, header)) break;
    OutputSamples.fill(0);
    for (int32_t m = 1; m <= N; ++m) OutputSamples[size_t(m)] = at(D, x, m);
    if (!run.Write(OutputSamples, header)) break;
  }
  run.Finish(P);
}
