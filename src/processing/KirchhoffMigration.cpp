/*
 * Migrates a profile by summing, for each output sample, the input samples along its diffraction
 * hyperbola. KirchhoffMigration2D checks the parameters, reads all trace headers, prepares the
 * input traces in memory or on demand, and then sums a window of neighbouring traces for each
 * output trace and divides by a measure of the hits. Travel times and angles come from the small
 * functions above it, while velocities are constant or come from a file or a model. Samples and
 * traces count from 1, and sample index 0 means no sample throughout.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <locale>
#include <memory>
#include <new>
#include <sstream>

#include "processing/KirchhoffMigration.h"
#include "core/NumericBasics.h"
#include "core/UnitFactors.h"
#include "geometry/FileHeaderCoordinates.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "processing/FrequencyFilters.h"
#include "processing/VelocityDataFile.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"
#include "velocity/VelocityModels.h"

namespace {

// Half widths must stay below this for the offset tables, so there are at most 2 * 127 + 1 = 255
// rows.
constexpr int32_t kTableHalfWidthLimit = 128;
constexpr int32_t kMaxInMemoryTraces = 262144;
constexpr size_t kMaxTopographyPoints = 65000;

// One trace offset of the tables: the input sample of every output sample
// (0 where none, so that the sum reads the zero in front of the trace), its
// weight and whether it counts as a hit.
struct OffsetRow {
  std::vector<int32_t> Index;
  std::vector<float> Weight, Hit;
};

// A window contribution: S[i] += work[index] * weight and the hit count, for
// i = i1..i2. Work[0] is 0.
void AddRow(const OffsetRow& row, const float* work, int32_t i1, int32_t i2, float* S, float* H) {
  const int32_t* idx = row.Index.data();
  const float* w = row.Weight.data();
  const float* hit = row.Hit.data();
  for (int32_t i = i1; i <= i2; ++i) {
    S[i] += work[idx[i]] * w[i];
    H[i] += hit[i];
  }
}

// N samples by M traces: sample i lies at time t0 + (i - 1) * dt, trace k at distance x0 + (k - 1)
// * dx.
struct Profile2D {
  int32_t N = 0, M = 0, L = 0;
  double dt = 0, t0 = 0, dx = 0, x0 = 0;
};

}  // namespace

// Time 10 with start 2 and increment 0.5 gives sample 17. Times before the start give 0 or a
// negative number and late ones go past the trace end, so callers must check the range.
int32_t KirchhoffSampleOfTime(double t, double t0, double dt) {
  if (!(dt > 0)) return 0;
  const double x = (t - t0) / dt;
  // The limit keeps the conversion to a 32-bit integer within range; infinite and NaN values end
  // up as no sample too.
  if (!std::isfinite(x) || std::fabs(x) > 2e9) return 0;
  return int32_t(std::nearbyint(x)) + 1;
}

// Two-way time along the hyperbola. Half time 3 and X / v = 4 give 2 * sqrt(9 + 16) = 10, which is
// sample 21 for start 0 and increment 0.5. A negative half time, which an elevation shift can
// cause, gives no sample.
int32_t DiffractionSampleIndex(double HalfTime, double X, double v, double t0, double dt) {
  if (HalfTime < 0) return 0;
  const double t = v > 0 ? 2 * std::sqrt(HalfTime * HalfTime + X * X / (v * v)) : 0;
  return KirchhoffSampleOfTime(t, t0, dt);
}

// Two-way time T becomes depth T * v / 2. T = 10 and v = 2 give depth 10, so X = 10 is seen at 45
// degrees. At depth 0 the angle is 0 and the cosine weight stays 1.
double ObliquityAngle(double T, double X, double v) {
  const double z = T * 0.5 * v;
  return z > 0 ? std::atan(X / z) : 0;
}

bool ReadTopographyPoints(const std::string& FileName, bool Depths, TopographyPointTable& Points) {
  Points = {};
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(FileName)));
  if (!in) {
    ShowErrorOk("error during opening topography file " + FileName);
    return false;
  }
  std::string line;
  while (Points.X.size() < kMaxTopographyPoints && std::getline(in, line)) {
    std::istringstream s(line);
    // The classic locale reads a dot as the decimal point whatever the program's locale is.
    s.imbue(std::locale::classic());
    double x = 0, y = 0, e = 0;
    // The first line without three numbers, a blank one included, ends the table; the points
    // before it are kept.
    if (!(s >> x >> y >> e)) break;
    Points.X.push_back(x);
    Points.Y.push_back(y);
    // Depths are stored with their sign turned, so the rest of the code deals with elevations
    // only.
    Points.E.push_back(Depths ? -e : e);
  }
  // A table without points gives no elevation anywhere.
  if (in.bad() || Points.X.empty()) {
    ShowErrorOk("error during reading topography file " + FileName);
    return false;
  }
  // This only warns; the points read so far are used.
  if (Points.X.size() == kMaxTopographyPoints)
    ShowWarning("max. number " + std::to_string(kMaxTopographyPoints) + " of topographic values reached");
  return true;
}

// Weights the nearest point of each quadrant by its inverse distance. Elevations 10 at distance 1
// and 30 at distance 3 give 20 / (4/3) = 15, or 12 with squared distances. The squares leave the
// choice of nearest point unchanged.
double TopographyElevationAt(const TopographyPointTable& Points, double X, double Y, bool InverseSquare) {
  double best[4] = {1e20, 1e20, 1e20, 1e20};
  int64_t kept[4] = {-1, -1, -1, -1};
  for (size_t k = 0; k < Points.X.size(); ++k) {
    const double dX = Points.X[k] - X, dY = Points.Y[k] - Y;
    const int q = dX >= 0 ? (dY >= 0 ? 0 : 1) : (dY < 0 ? 2 : 3);
    const double d = InverseSquare ? dX * dX + dY * dY : std::sqrt(dX * dX + dY * dY);
    // The strict comparison keeps the first of several equally near points.
    if (d < best[q]) {
      best[q] = d;
      kept[q] = int64_t(k);
    }
  }
  double sum = 0, weights = 0;
  for (int q = 0; q < 4; ++q) {
    if (kept[q] < 0) continue;
    const double e = Points.E[size_t(kept[q])];
    // A point exactly at the position supplies its own elevation, which also avoids a division by
    // 0.
    if (best[q] == 0) return e;
    sum += e / best[q];
    weights += 1 / best[q];
  }
  return weights > 0 ? sum / weights : 0;
}

void KirchhoffMigration2D(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                          FilterArray& OutputSamples, bool DiffractionStack) {
  ProfileState& prof = Profile;
  CurrentStepState& st = CurrentStep;
  if (!(prof.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile() || run.RefuseNoLengthUnit()) return;
  const bool topography = StepName == "topography migration";
  const bool constant = topography || StepName == "Kirchhoff migration" || StepName == "diffraction stack";
  // Param2 is the angle limit in the constant-velocity steps but the velocity source in the
  // others, so the angle limit is switched off there. This changes the shared step state.
  if (!constant) st.CurStepParam5 = 0;
  const int32_t source = P.Param2;
  VelocityDataFile velocityFile;
  const bool fromFile = !constant && (source == 2 || source == 3);
  if (fromFile && !OpenStepVelocityFile(velocityFile, Files.SecondDataFileName, Stop)) return;

  int32_t W = RoundedStepValue(P.Value1);
  if (W < 2) W = 2;
  // The window reaches h traces to either side, so widths 4 and 5 both sum five traces.
  const int32_t h = W / 2;
  double f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, true);
  const double v = double(P.Value2) * f;
  Stop = false;
  if (constant && !(v > 0)) {
    ShowErrorOk("velocity smaller/equal 0");
    Stop = true;
    return;
  }
  Profile2D g;
  g.N = run.InputSamples();
  g.M = run.InputTraces();
  g.dt = prof.TimeIncrement;
  g.t0 = prof.StartTime;
  g.dx = prof.TraceIncrement;
  g.x0 = prof.ProfileStart;
  const int32_t N = g.N, M = g.M;
  // Limits the migrated samples to 1..N. If the end time lies before the profile start, the range
  // is empty and the traces are copied unchanged.
  int32_t i1 = KirchhoffSampleOfTime(P.Value3, g.t0, g.dt);
  if (i1 <= 0) i1 = 1;
  int32_t i2 = KirchhoffSampleOfTime(P.Value4, g.t0, g.dt);
  if (i2 > N) i2 = N;
  const bool adapt = st.CurStepParam5 == 1;
  const double alpha = std::fabs(double(P.Param2) * M_PI / 180);
  const bool headerDistances = Plot.UseTraceHeaderDistances;

  TopographyPointTable points;
  // Param4 selects the elevations: 0 and 1 read the file, as elevations or depths; 2 and 3 take
  // the receiver Z from the headers, as it is or negated.
  const bool topographyFile = topography && (P.Param4 == 0 || P.Param4 == 1);
  if (topographyFile && !ReadTopographyPoints(OneDDialog.TopographyFileName, P.Param4 == 1, points)) {
    Stop = true;
    return;
  }
  if (!run.OpenInput()) return;

  // Trace headers first: positions, line parts and elevations of every trace.
  std::vector<double> position(size_t(M) + 1), elevation(size_t(M) + 1, 0);
  std::vector<int32_t> partStart(size_t(M) + 1), partEnd(size_t(M) + 1);
  {
    TTraceHeaderRecord header;
    int32_t ensemble = 0;
    for (int32_t k = 1; k <= M; ++k) {
      if (!run.ReadHeader(k, header)) return;
      position[size_t(k)] = headerDistances ? header.Distance : g.x0 + double(k - 1) * g.dx;
      // With Param1 at 1 each change of ensemble number starts a new part. Ensembles 7, 7, 8, 8, 8
      // give starts 1, 1, 3, 3, 3 and ends 2, 2, 5, 5, 5. The windows stop at these limits, so
      // parts don't mix.
      if (P.Param1 == 1 && k > 1 && header.EnsembleNumber == ensemble) {
        partStart[size_t(k)] = partStart[size_t(k - 1)];
      } else {
        partStart[size_t(k)] = P.Param1 == 1 ? k : 1;
      }
      ensemble = header.EnsembleNumber;
      if (topography) {
        if (P.Param4 == 2 || P.Param4 == 3) {
          elevation[size_t(k)] = P.Param4 == 3 ? -header.ReceiverZ : header.ReceiverZ;
        } else {
          double x = header.ReceiverX, y = header.ReceiverY, d = 0;
          int32_t scan = 0;
          if (st.CurStepParam6 != 1)
            CalcTraceCoordinatesFor(k, 1, x, y, d, prof.ProfileDirectionAxis, prof.ProfileConstantAxis, false, scan);
          elevation[size_t(k)] = TopographyElevationAt(points, x, y, P.Param3 == 1);
        }
      }
    }
    // Runs backwards because each end is taken from the following trace of the same part.
    for (int32_t k = M; k >= 1; --k)
      partEnd[size_t(k)] =
          P.Param1 == 1 && k < M && partStart[size_t(k + 1)] == partStart[size_t(k)] ? partEnd[size_t(k + 1)]
          : P.Param1 == 1                                                           ? k
                                                                                    : M;
  }

  const bool kirchhoff = !DiffractionStack;
  int32_t L = 2;
  NextPowerOfTwo(N, L);
  auto fft = std::make_unique<FilterArray>();
  auto trace = std::make_unique<FilterArray>();
  const size_t stride = size_t(N) + 1;
  // Input traces as they take part in the sums: index 0 stays 0.
  auto prepare = [&](int32_t k, float* dst) -> bool {
    if (!run.Read(k, *trace)) return false;
    dst[0] = 0;
    if (kirchhoff) {
      // The transform buffer is reused, so it is cleared first; otherwise values of the previous
      // trace would remain behind sample N.
      std::fill(fft->begin(), fft->begin() + L + 2, 0.0f);
      std::copy(trace->begin() + 1, trace->begin() + 1 + N, fft->begin() + 1);
      DifferentiateTraceFFT(*fft, L, 2, 0);
      std::copy(fft->begin() + 1, fft->begin() + 1 + N, dst + 1);
    } else {
      std::copy(trace->begin() + 1, trace->begin() + 1 + N, dst + 1);
    }
    return true;
  };
  std::vector<float> memory;
  // If the traces take more than a quarter of the memory, each is read and prepared again for
  // every output trace whose window holds it, up to 2 * h + 1 times.
  bool inMemory = M <= kMaxInMemoryTraces &&
                  uint64_t(M) * stride * sizeof(float) <= CurrentSystemInfo().totalMemory() / 4;
  if (inMemory) {
    try {
      memory.resize(size_t(M) * stride);
    } catch (const std::bad_alloc&) {
      // A failed allocation falls back to reading from the file instead of ending the run.
      inMemory = false;
    }
  }
  if (inMemory) {
    for (int32_t k = 1; k <= M; ++k) {
      if (!prepare(k, memory.data() + size_t(k - 1) * stride)) return;
      if (k % kTraceProgressInterval == 0)
        ReplaceProgressLine("differentiating trace no: " + std::to_string(k) + " of " + std::to_string(M) +
                            " traces");
    }
  }

  // Offset tables: a constant velocity over equidistant traces gives the
  // same travel times for every output trace.
  const bool tables = h < kTableHalfWidthLimit && !headerDistances &&
                      (StepName == "Kirchhoff migration" || StepName == "diffraction stack");
  // Topography and header distances make travel times differ from trace to trace, so they get no
  // tables and each pair of traces has its row computed when needed.
  std::vector<OffsetRow> rows;
  // Fills samples i1..i2 of a row. x sets the obliquity angle and xTravel the travel time; an
  // empty vel stands for the constant velocity v.
  auto fillRow = [&](OffsetRow& row, double x, double xTravel, const std::vector<double>& vel, const double* de) {
    for (int32_t i = i1; i <= i2; ++i) {
      const double vi = vel.empty() ? v : vel[size_t(i)];
      const double T = double(i - 1) * g.dt + g.t0;
      double w = 1, theta = 0;
      if (kirchhoff || adapt) {
        theta = ObliquityAngle(T, x, vi);
        if (kirchhoff) w = std::cos(theta);
      }
      if (adapt && std::fabs(theta) > alpha) w = 0;
      double half = T / 2;
      // Moves the half time by the elevation difference. With T = 4, difference 1 and velocity 10,
      // the half time falls from 2 to 1.9.
      if (de && vi > 0) half -= *de / vi;
      int32_t n = DiffractionSampleIndex(half, xTravel, vi, g.t0, g.dt);
      const bool hit = n >= 1 && n <= N;
      row.Index[size_t(i)] = hit ? n : 0;
      row.Weight[size_t(i)] = float(w);
      row.Hit[size_t(i)] = hit ? 1.0f : 0.0f;
    }
  };
  auto newRow = [&](OffsetRow& row) {
    row.Index.assign(stride, 0);
    row.Weight.assign(stride, 0);
    row.Hit.assign(stride, 0);
  };
  const std::vector<double> noVelocity;
  if (tables) {
    rows.resize(size_t(2 * h + 1));
    for (int32_t k = -h; k <= h; ++k) {
      // Offset k sits in row k + h: for h = 2, offsets -2..2 fill rows 0..4.
      OffsetRow& row = rows[size_t(k + h)];
      newRow(row);
      const double x = std::abs(k) * g.dx;
      fillRow(row, x, x, noVelocity, nullptr);
    }
  }

  // The output is created only after the parameter checks, the header scan and any loading into
  // memory, so a failure there leaves before this point.
  if (!run.CreateOutput()) return;
  VelocityModelServices& models = CurrentVelocityModelServices();
  if (!constant && !fromFile) models.BeginRun(source);
  std::vector<float> S(stride), H(stride), windowTrace(tables ? 0 : stride);
  std::vector<double> velocity;
  std::vector<float> fileVelocity;
  auto modelTrace = std::make_unique<FilterArray>();
  OffsetRow direct;
  newRow(direct);
  auto input = std::make_unique<FilterArray>();
  std::vector<float> fileTrace(inMemory ? 0 : stride);
  std::fill(OutputSamples.begin() + 1 + N, OutputSamples.end(), 0.0f);
  for (int32_t j = 1; j <= M; ++j) {
    // Near the edge the window is cut, not shifted: trace 1 with h = 2 sums traces 1 to 3 of its
    // part.
    const int32_t lo = std::max(j - h, partStart[size_t(j)]), hi = std::min(j + h, partEnd[size_t(j)]);
    std::fill(S.begin(), S.end(), 0.0f);
    std::fill(H.begin(), H.end(), 0.0f);
    const double pj = position[size_t(j)];
    if (!constant) {
      velocity.assign(stride, 0);
      if (fromFile) {
        // The velocities belong to the position of the output trace and serve all traces summed
        // into it.
        if (!velocityFile.TraceAt(pj, source, f, fileVelocity)) {
          run.Abandon();
          ShowErrorOk("error during reading velocity file " + Files.SecondDataFileName);
          Stop = true;
          return;
        }
        for (int32_t i = 1; i <= N; ++i)
          velocity[size_t(i)] = double(f) * velocityFile.AtTime(fileVelocity, double(i - 1) * g.dt + g.t0);
      } else {
        VelocitySampleAxis axis;
        axis.Start = g.t0;
        axis.Increment = g.dt;
        axis.Last = N;
        modelTrace->fill(0);
        models.VelocityTrace(source, pj, axis, VelocityKind::Rms, *modelTrace);
        for (int32_t i = 1; i <= N; ++i) velocity[size_t(i)] = double(f) * (*modelTrace)[size_t(i)];
      }
    }
    for (int32_t k = lo; k <= hi; ++k) {
      const float* work = nullptr;
      if (inMemory) {
        work = memory.data() + size_t(k - 1) * stride;
      } else {
        if (!prepare(k, fileTrace.data())) return;
        work = fileTrace.data();
      }
      if (tables) {
        AddRow(rows[size_t(std::clamp(k - j, -h, h) + h)], work, i1, i2, S.data(), H.data());
        continue;
      }
      const double x = std::abs(j - k) * g.dx;
      const double xTravel = headerDistances ? position[size_t(k)] - pj : double(k - j) * g.dx;
      const double de = elevation[size_t(j)] - elevation[size_t(k)];
      fillRow(direct, x, xTravel, velocity, topography ? &de : nullptr);
      AddRow(direct, work, i1, i2, S.data(), H.data());
    }
    // Reads trace j itself again, because the sum may last have read another trace. Its samples
    // fill the times outside the migrated range and its header goes to the output.
    if (!run.Read(j, *input)) return;
    const TTraceHeaderRecord header = CurrentTraceHeader;
    // Samples 1..N are all written below; the rest of the buffer is never read.
    for (int32_t i = 1; i <= N; ++i) {
      if (i < i1 || i > i2) {
        OutputSamples[size_t(i)] = (*input)[size_t(i)];
        continue;
      }
      // Eight hits give sqrt(16) = 4 and so S / 2 for Kirchhoff, but 8 and so S / 4 for the stack.
      // The lower limit of 2 rules out a division by 0 and leaves sums with few hits as they are.
      float c = kirchhoff ? std::sqrt(2 * H[size_t(i)]) : H[size_t(i)];
      if (c <= 2) c = 2;
      OutputSamples[size_t(i)] = 2 * S[size_t(i)] / c;
    }
    // Leaving the loop here or at the progress check still reaches run.Finish, unlike the returns
    // above.
    if (!run.Write(OutputSamples, header)) break;
    if (run.Progress(j, M)) break;
  }
  run.Finish(P);
}
