/*
 * Migrates or stacks a 3D file by summing, for every output sample, the neighbouring traces along
 * a diffraction curve. The header pass gives each trace a line and a place, the data pass loads
 * all samples into one zero-filled cube, and tables per cell offset then say which input sample to
 * add with which weight. Sample 0 of each cell must stay 0, because table entries without an input
 * sample point there. Values are checked before the file is touched, and the output is created
 * only once cube and first tables stand.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/NumericBasics.h"
#include "core/UnitFactors.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "processing/FrequencyFilters.h"
#include "processing/KirchhoffMigration.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "velocity/VelocityModels.h"

namespace {

constexpr int32_t kMaxCubeSize = 2048;
constexpr int32_t kTableHalfWidthLimit = 128;

// Where each trace of a 3D file sits: its line and its place in the line.
struct CubeLayout {
  // Traces is the length of the longest line; shorter lines leave zero cells at their end.
  int32_t Lines = 0, Traces = 0;
  std::vector<int32_t> Line, Place;  // [1..M]
};

// One cell offset of the tables: the input sample and weight of every
// output sample (index 0 where none, reading the zero in front of a trace).
struct CellRow {
  std::vector<int32_t> Index;
  std::vector<float> Weight;
};

// Fills only s1 to s2, so the caller must have sized and zeroed the row. With t0 = 0, dt = 1, r =
// 1 and v = 0.1, sample 21 has T = 20 and reads time 2 sqrt(10^2 + 10^2) = 28.28, which is input
// sample 29.
void FillCellRow(CellRow& row, double r, const std::vector<double>& v, int32_t s1, int32_t s2, double t0, double dt,
                 int32_t N, bool stack) {
  for (int32_t s = s1; s <= s2; ++s) {
    const double T = double(s - 1) * dt + t0;
    const int32_t n = DiffractionSampleIndex(T / 2, r, v[size_t(s)], t0, dt);
    row.Index[size_t(s)] = n >= 1 && n <= N ? n : 0;
    const double w = stack ? 1 : std::cos(ObliquityAngle(T, r, v[size_t(s)]));
    row.Weight[size_t(s)] = float(std::clamp(w, 0.0, 1.0));
  }
}

// The half widths in traces and lines of the summation width A.
void SummationHalfWidths(double A, double dx, double dy, int32_t& hx, int32_t& hy) {
  int32_t nx = RoundedStepValue(float(A / dx)), ny = RoundedStepValue(float(A / dy));
  if (nx < 1) nx = 0;
  if (ny < 1) ny = 0;
  hx = nx / 2;
  hy = ny / 2;
}

}  // namespace

bool Kirchhoff3DValuesAccepted(const WholeFileParameters& P, bool ModelVelocity) {
  const ProfileState& prof = Profile;
  if (!DistanceUnitAccepted()) return false;
  // Written as a negated comparison so that NaN is refused too.
  if (!(prof.TraceIncrement > 0)) {
    ShowErrorOk("traceincrement smaller/equal 0");
    return false;
  }
  // A line increment of 0 becomes the trace increment when the run starts.
  const double dy = prof.LineIncrement == 0 ? prof.TraceIncrement : prof.LineIncrement;
  if (!(dy > 0)) {
    ShowErrorOk("profileincrement smaller/equal 0");
    return false;
  }
  double f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, true);
  if (!ModelVelocity && !(double(P.Value2) * f > 0)) {
    ShowErrorOk("velocity smaller/equal 0");
    return false;
  }
  int32_t hx = 0, hy = 0;
  SummationHalfWidths(P.Value1, prof.TraceIncrement, dy, hx, hy);
  // Distances from the trace headers are refused as well, since the tables rest on one constant
  // spacing dx and dy.
  if (hx >= kTableHalfWidthLimit || hy >= kTableHalfWidthLimit || Plot.UseTraceHeaderDistances) {
    ShowErrorOk("summation width too large - please decrease");
    return false;
  }
  return true;
}

void KirchhoffMigration3D(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                          FilterArray& OutputSamples, bool DiffractionStack) {
  ProfileState& prof = Profile;
  if (!(prof.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  const bool modelVelocity = StepName == "3D-Kirchh. 2D-vel.";
  if (!Kirchhoff3DValuesAccepted(P, modelVelocity)) {
    Stop = true;
    return;
  }
  double f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, true);
  const double v = double(P.Value2) * f;
  // A file without a line increment is a square grid from now on: its own
  // header says so, and the output's too.
  if (prof.LineIncrement == 0) {
    // Changes both the profile state and the input's header on disk, hence only after the values
    // have been accepted.
    prof.LineIncrement = prof.TraceIncrement;
    WriteHeaderLineIncrement(HeaderFileNameFromDataName(Files.DataFileNames[1]), prof.TraceIncrement);
    ShowWarning("attention - profile increment = 0 - was set to traceincrement");
  }
  const double dy = prof.LineIncrement;
  const double dx = prof.TraceIncrement, x0 = prof.ProfileStart, dt = prof.TimeIncrement, t0 = prof.StartTime;
  const double A = P.Value1;
  int32_t hx = 0, hy = 0;
  SummationHalfWidths(A, dx, dy, hx, hy);
  const int32_t source = P.Param2 == 1 || P.Param2 == 3 ? kAdaptationObjects : kVelocityModelList;
  // With Param2 0 or 1 the velocity is looked up and the tables are rebuilt for each output trace;
  // otherwise one set of tables serves the whole run.
  const bool perTrace = modelVelocity && (P.Param2 == 0 || P.Param2 == 1);
  if (!run.OpenInput()) return;

  const int32_t N = run.InputSamples(), M = run.InputTraces();
  CubeLayout layout;
  layout.Line.assign(size_t(M) + 1, 0);
  layout.Place.assign(size_t(M) + 1, 0);
  // The loading reports in tens of per cent over its two passes; the two
  // lines go again once the cube is in memory.
  AddStatusLine("reading 3D-data");
  AddStatusLine("0 % finished");
  int64_t shownPercent = 0;
  const auto showPercent = [&](int64_t percent) {
    if (percent == shownPercent || percent % 10 != 0) return;
    shownPercent = percent;
    ReplaceLastStatusLine(std::to_string(percent) + " % finished");
  };
  {
    TTraceHeaderRecord header;
    int16_t ensemble = 0;
    int32_t inLine = 0;
    for (int32_t k = 1; k <= M; ++k) {
      showPercent(int64_t(std::nearbyint(double(k) / (2.0 * M) * 100 * 0.1)) * 10);
      if (!run.ReadHeader(k, header)) return;
      const int16_t e = int16_t(header.EnsembleNumber);
      // A line ends where the ensemble number changes, so a number that returns later opens a new
      // line: 1, 1, 2, 2, 2, 1 makes three lines, the longest with 3 traces.
      if (k == 1 || e != ensemble) {
        ++layout.Lines;
        inLine = 0;
      }
      ensemble = e;
      layout.Line[size_t(k)] = layout.Lines;
      layout.Place[size_t(k)] = ++inLine;
      layout.Traces = std::max(layout.Traces, inLine);
    }
  }
  bool refused = false;
  if (N > kMaxCubeSize) {
    ShowErrorAbort("max. sample points of 2048 reached in time direction - use 2D-filter compress");
    refused = true;
  }
  if (layout.Traces > kMaxCubeSize) {
    ShowErrorAbort("max. traces of 2048 reached in line drection - use 2D-filter compress");
    refused = true;
  }
  if (layout.Lines > kMaxCubeSize) {
    ShowErrorAbort("max. lines of 2048 reached perpendicular to line drection - too many lines choosen");
    refused = true;
  }
  if (!refused && (layout.Lines <= 0 || layout.Traces <= 0 || N == 0)) {
    ShowErrorAbort("error");
    refused = true;
  }
  if (refused) {
    Stop = true;
    return;
  }
  const size_t stride = size_t(N) + 1;
  // Counted in 64 bits: a full cube of 2048 x 2048 traces with 2049 floats each takes about 34 GB.
  const uint64_t bytes = uint64_t(layout.Lines) * uint64_t(layout.Traces) * stride * sizeof(float);
  if (double(bytes) > 0.8 * double(CurrentSystemInfo().totalMemory()) &&
      !AskYesNo("needed memory of " + std::to_string(bytes / 1024) +
                " kybte exceeds 80 % of physical memory - do you want to proceed nevertheless?")) {
    Stop = true;
    return;
  }
  std::vector<float> cube;
  try {
    cube.assign(size_t(bytes / sizeof(float)), 0.0f);
  } catch (const std::bad_alloc&) {
    ShowErrorAbort("data have not been completely loaded - try again");
    Stop = true;
    return;
  }
  // Points at the zero sample of the cell, so sample s is at [s].
  auto cell = [&](int32_t line, int32_t place) {
    return cube.data() + (size_t(line - 1) * size_t(layout.Traces) + size_t(place - 1)) * stride;
  };
  int32_t L2 = 2;
  NextPowerOfTwo(N, L2);
  {
    auto trace = std::make_unique<FilterArray>();
    for (int32_t k = 1; k <= M; ++k) {
      if (!run.Read(k, *trace)) {
        ShowErrorAbort("data have not been completely loaded - try again");
        return;
      }
      if (!DiffractionStack) {
        // The buffer is reused from trace to trace; the samples behind N are cleared so that the
        // transform sees no leftovers. The diffraction stack sums the undifferentiated samples.
        std::fill(trace->begin() + N + 1, trace->begin() + L2 + 2, 0.0f);
        DifferentiateTraceFFT(*trace, L2, 2, 0);
      }
      std::copy(trace->begin() + 1, trace->begin() + 1 + N, cell(layout.Line[size_t(k)], layout.Place[size_t(k)]) + 1);
      showPercent(int64_t(std::nearbyint(double(M + k) * 100 / (2.0 * M))));
    }
  }
  for (int i = 0; i < 2 && Flags.StatusMemoLine >= 1; ++i) {
    CurrentProgress().deleteLine(CurrentProgress().lineCount() - 1);
    --Flags.StatusMemoLine;
  }

  // Limits the window to 1..N. If it is empty, as with s2 = 0, the sums are skipped and every
  // sample is copied from the input.
  int32_t s1 = KirchhoffSampleOfTime(P.Value3, t0, dt);
  if (s1 <= 0) s1 = 1;
  int32_t s2 = KirchhoffSampleOfTime(P.Value4, t0, dt);
  if (s2 > N) s2 = N;
  VelocityModelServices& models = CurrentVelocityModelServices();
  if (modelVelocity) models.BeginRun(source);
  std::vector<double> velocity(stride, v);
  auto modelTrace = std::make_unique<FilterArray>();
  // Refills the velocity of every sample from the model at this position, scaled by f like the
  // constant velocity. The tables keep the old values until buildRows runs again.
  auto velocityAt = [&](double position) {
    VelocitySampleAxis axis;
    axis.Start = t0;
    axis.Increment = dt;
    axis.Last = N;
    modelTrace->fill(0);
    models.VelocityTrace(source, position, axis, VelocityKind::Rms, *modelTrace);
    for (int32_t s = 1; s <= N; ++s) velocity[size_t(s)] = double(f) * (*modelTrace)[size_t(s)];
  };
  if (modelVelocity) velocityAt(x0);
  const int32_t wx = 2 * hx + 1, wy = 2 * hy + 1;
  std::vector<CellRow> rows(size_t(wx) * size_t(wy));
  // A row depends on the offset and the velocity, not on the output trace. With hx = 2 and hy = 1
  // the rows are 5 wide and offset (0, 0) is row 1 * 5 + 2 = 7.
  auto buildRows = [&]() {
    for (int32_t ky = -hy; ky <= hy; ++ky)
      for (int32_t kx = -hx; kx <= hx; ++kx) {
        CellRow& row = rows[size_t(ky + hy) * size_t(wx) + size_t(kx + hx)];
        row.Index.assign(stride, 0);
        row.Weight.assign(stride, 0);
        FillCellRow(row, std::hypot(kx * dx, ky * dy), velocity, s1, s2, t0, dt, N, DiffractionStack);
      }
  };
  if (!perTrace) buildRows();

  if (!run.CreateOutput()) return;
  std::vector<float> sum(stride);
  auto input = std::make_unique<FilterArray>();
  auto add = [&](int32_t line, int32_t place, int32_t L, int32_t T) {
    const CellRow& row = rows[size_t(line - L + hy) * size_t(wx) + size_t(place - T + hx)];
    const float* work = cell(line, place);
    const int32_t* idx = row.Index.data();
    const float* w = row.Weight.data();
    // Needs no test for missing samples: index 0 adds the zero in front of the trace.
    for (int32_t s = s1; s <= s2; ++s) sum[size_t(s)] += work[idx[s]] * w[s];
  };
  const bool cross = P.Param1 == 1;
  for (int32_t c = 1; c <= M; ++c) {
    // Each input trace is written once, from its own cell, so that lines of
    // other lengths keep their traces and headers in order.
    const int32_t L = layout.Line[size_t(c)], T = layout.Place[size_t(c)];
    const int32_t Ta = std::max(1, T - hx), Tb = std::min(layout.Traces, T + hx);
    const int32_t La = std::max(1, L - hy), Lb = std::min(layout.Lines, L + hy);
    // The cross sums one row and one column, so the output trace's own cell is added twice and
    // counted twice: hx = 2 and hy = 1 give 5 + 3 = 8 instead of 15. At the cube's borders the
    // window and n shrink.
    const int32_t n = std::max(1, cross ? (Tb - Ta + 1) + (Lb - La + 1) : (Tb - Ta + 1) * (Lb - La + 1));
    const double gain = DiffractionStack ? 2.0 / n : 1.0 / std::sqrt(double(n));
    std::fill(sum.begin(), sum.end(), 0.0f);
    if (perTrace) {
      velocityAt((double(L - 1) * layout.Traces + T - 1) * dx + x0);
      buildRows();
    }
    if (cross) {
      for (int32_t line = La; line <= Lb; ++line) add(line, T, L, T);
      for (int32_t place = Ta; place <= Tb; ++place) add(L, place, L, T);
    } else {
      for (int32_t line = La; line <= Lb; ++line)
        for (int32_t place = Ta; place <= Tb; ++place) add(line, place, L, T);
    }
    // Read again because the cube may hold differentiated samples, while those outside s1..s2 must
    // pass unchanged.
    if (!run.Read(c, *input)) return;
    const TTraceHeaderRecord header = CurrentTraceHeader;
    OutputSamples.fill(0);
    for (int32_t s = 1; s <= N; ++s)
      OutputSamples[size_t(s)] = s < s1 || s > s2 ? (*input)[size_t(s)] : float(sum[size_t(s)] * gain);
    if (!run.Write(OutputSamples, header)) break;
    if (run.Progress(c, M)) break;
  }
  run.Finish(P);
}
