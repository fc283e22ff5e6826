/*
 * Filters a section in the frequency-wavenumber domain, either over one window whose spectrum was
 * computed before, or over a line cut into parts that are transformed one after another. Both ways
 * weight the coefficients of the shared Transform.TransformArray with a zone mask or raise their
 * magnitudes to a power, transform back in place, and write the real part with the input's trace
 * headers. The zone's polygon lives in the shared EditValueTable. RunFKEditStep picks the step by
 * name, and RunLinePartsFKFlow runs the line-parts filter as a flow of one step. Profile changes
 * its meaning between spectrum, input and output, so the order of the restoring calls matters.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "processing/FKFilterSteps.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/NumericGeometry.h"
#include "platform/Prompter.h"
#include "processing/FKMigrationSteps.h"
#include "processing/FKSpectrumSteps.h"
#include "processing/FKTransforms.h"
#include "processing/EditValueTable.h"
#include "processing/FilterZoneMask.h"
#include "processing/FlowRunner.h"
#include "processing/StepFrame.h"
#include "processing/TraceKernel.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"

namespace {

FKFilterDisplay defaultDisplay;
FKFilterDisplay* installedDisplay = nullptr;

// Rounds to the nearest integer. The limits keep the conversion within 32 bits, and infinities or
// undefined values become 0.
int32_t Nint(double v) {
  if (!std::isfinite(v)) return 0;
  return int32_t(std::nearbyint(std::clamp(v, -2e9, 2e9)));
}

// Display trace of column pair c (inverse of FKDisplayColumn).
int32_t DisplayTraceOfColumn(int32_t c, int32_t nx) { return c > nx / 2 ? c - nx / 2 : c + nx / 2; }

// The transform back to its 1x1 size: its memory is not held between steps.
void ReleaseTransform() {
  TTransformArray& a = Transform.TransformArray;
  // Two values because the array counts from 1. The 1x1 size also makes FKFilter refuse to run
  // again until a new spectrum has been computed.
  a.Values.assign(1 + 1, 0.0f);
  a.Values.shrink_to_fit();
  a.Rows = a.Columns = 1;
}

// The history records a sequence's filter under its dialog name.
void FinishAsFKFilter(WholeFileRun& Run, const WholeFileParameters& P) {
  const std::string name = CurrentStep.CurStepName;
  // The name is changed just while Finish runs and put back afterwards, because callers still
  // identify the step by it.
  if (name == "fk filter-sequence") CurrentStep.CurStepName = "fk filter";
  Run.Finish(P);
  CurrentStep.CurStepName = name;
}

// Stores the vertex as trace number and also as wavenumber, since the trace number depends on dk.
// With dk = 0.5 and kN = 4, trace 1 stands at -4 and trace 9 at 0. A row number of 0 means no row
// was appended, and the vertex is dropped.
void AddZoneVertex(int32_t trace, float f, float dk, float kN) {
  EditValueTableState& t = EditValueTable;
  const int32_t r = t.AppendRow();
  if (r == 0) return;
  t.EditValueTraceNumbers[size_t(r)] = trace;
  t.EditValues[size_t(r)] = f;
  t.EditValuePositions[size_t(r)] = float(trace - 1) * dk - kN;
}

// Inverse of the position in AddZoneVertex: with dk = 0.5, kN = 4 and nx = 16, k = 0 gives trace
// 9, and k = 4 gives 17, held at 16.
int32_t TraceOfK(double k, float kN, float dk, int32_t nx) {
  return std::clamp(dk > 0 ? Nint((double(kN) + k) / dk) + 1 : 1, 1, nx);
}

// Output samples of window trace N (1-based): the inverse transform's real
// column, zero beyond the transformed traces.
void WindowTrace(int32_t N, int32_t nx, int32_t samples, FilterArray& out) {
  const TTransformArray& a = Transform.TransformArray;
  // Fewer transformed rows than output samples leave the rest of the trace at zero.
  const int32_t n = std::min(samples, a.Rows);
  for (int32_t r = 1; r <= n; ++r) out[size_t(r)] = N <= nx ? a.At(r, 2 * N - 1) : 0.0f;
  for (int32_t r = n + 1; r <= samples; ++r) out[size_t(r)] = 0.0f;
}

// Rescaling of the power mode: mean absolute input over mean absolute output.
struct PowerBalance {
  // Sums of absolute samples with their counts. Means 600 / 300 = 2 for the input and 50 / 100 =
  // 0.5 for the output give a factor of 4. An output of zeros gives 1 instead of a division by
  // zero.
  double in = 0, out = 0;
  int64_t inCount = 0, outCount = 0;
  float Factor() const {
    const double meanIn = inCount > 0 ? in / double(inCount) : in;
    const double meanOut = outCount > 0 ? out / double(outCount) : out;
    return meanOut != 0 ? float(meanIn / meanOut) : 1.0f;
  }
};

}  // namespace

// Falls back to the default object, so callers need no null check when no display is installed.
FKFilterDisplay& CurrentFKFilterDisplay() { return installedDisplay ? *installedDisplay : defaultDisplay; }

// Returns the display installed before, so the caller can put it back. The pointer is merely
// stored: the object must stay alive while installed.
FKFilterDisplay* SetFKFilterDisplay(FKFilterDisplay* Display) {
  FKFilterDisplay* previous = installedDisplay;
  installedDisplay = Display;
  return previous;
}

// Multiplies the spectrum by the weights of the polygon in EditValueTable. Convert first turns the
// vertices into grid columns and samples; without it the columns of an earlier call are used
// again, already closed.
void ApplyFKZoneMask(int32_t nt, int32_t nx, bool Convert, int32_t TaperK, int32_t TaperF, int32_t TaperType,
                     int32_t FilterRange, float FrequencyStep, float StartTime) {
  EditValueTableState& t = EditValueTable;
  const int32_t nf = nt / 2;
  if (nf < 1 || nx < 2) return;
  if (Convert) {
    std::fill(t.EditValueExtraColumns[1].begin(), t.EditValueExtraColumns[1].end(), 0);
    std::fill(t.EditValueExtraColumns[2].begin(), t.EditValueExtraColumns[2].end(), 0);
    // One row is kept free for the closing vertex added below.
    const int32_t n = std::clamp(t.EditValueCount, 0, kMaxEditValues - 1);
    for (int32_t i = 1; i <= n; ++i) {
      t.EditValueExtraColumns[1][size_t(i)] = std::clamp(t.EditValueTraceNumbers[size_t(i)], 1, nx);
      // Sample j of the spectrum profile stands at StartTime + (j - 1) df.
      const double f = FrequencyStep > 0 ? (double(t.EditValues[size_t(i)]) - StartTime) / FrequencyStep : 0.0;
      // With StartTime 2 and a frequency step of 2, a vertex at 10 falls on sample (10 - 2) / 2 +
      // 1 = 5.
      t.EditValueExtraColumns[2][size_t(i)] = std::clamp(Nint(f) + 1, 1, nf);
    }
    // Repeating the first vertex closes the polygon. The count grows by one, which callers must
    // allow for; converting a second time would add another closing vertex.
    if (n >= 1) {
      t.EditValueExtraColumns[1][size_t(n + 1)] = t.EditValueExtraColumns[1][1];
      t.EditValueExtraColumns[2][size_t(n + 1)] = t.EditValueExtraColumns[2][1];
      t.EditValueCount = n + 1;
    }
  }
  BuildFilterZoneMask(nx, nf, TaperType, std::max(TaperF, 1), std::max(TaperK, 1), FilterRange == 0, 255,
                      t.EditValueCount);
  // Weights as fractions, read straight from the grid: consecutive rows take
  // neighbouring samples of every trace, so the grid's lines stay cached
  // (a sample-major copy of it cost more than the filter).
  const TTransformGrid<uint8_t>& grid = Transform.FKFilterArray;
  // The grid holds weights from 0 to 255, so a table of all byte values replaces a division per
  // coefficient: 51 becomes 0.2 and 255 becomes 1.
  float fraction[256];
  for (int v = 0; v < 256; ++v) fraction[v] = float(v) / 255.0f;
  // Column pair c has its conjugate partner at the mirrored wavenumber: with nx = 8, pair 2
  // belongs to pair 8, while pair 1 is its own partner. Both tables hold display traces, because
  // the grid is laid out as displayed.
  std::vector<int32_t> own(size_t(nx) + 1), partner(size_t(nx) + 1);
  for (int32_t c = 1; c <= nx; ++c) {
    own[size_t(c)] = DisplayTraceOfColumn(c, nx);
    partner[size_t(c)] = DisplayTraceOfColumn((nx - (c - 1)) % nx + 1, nx);
  }
  TTransformArray& a = Transform.TransformArray;
  for (int32_t r = 1; r <= nt; ++r) {
    // Rows above nt/2 are the displayed ones; a row below takes the weight
    // of the coefficient it is the conjugate of.
    const bool shown = r > nf;
    // With nt = 16, rows 16 down to 9 are samples 1 to 8. Row 2 is the conjugate of row 16 and
    // takes sample 1 as well, row 8 takes sample 7. Row 1 would give 0 and is held at 1. Equal
    // weights for conjugate pairs keep the filtered section real.
    const int32_t j = shown ? nt - r + 1 : std::max(r - 1, 1);
    const std::vector<int32_t>& trace = shown ? own : partner;
    float* row = a.Row(r);
    for (int32_t c = 1; c <= nx; ++c) {
      const float g = fraction[grid.At(trace[size_t(c)], j)];
      row[2 * c - 1] *= g;
      row[2 * c] *= g;
    }
  }
}

// Raises the magnitude of each coefficient to Power and keeps its phase. With a power of 2,
// magnitudes 10 and 1 become 100 and 1, so strong coefficients gain over weak ones. The overall
// level changes too, which is why the callers rescale with PowerBalance.
void SuppressRandomNoiseFK(int32_t nt, int32_t nx, float Power) {
  TTransformArray& a = Transform.TransformArray;
  for (int32_t r = 1; r <= std::min(nt, a.Rows); ++r) {
    float* row = a.Row(r);
    for (int32_t c = 1; c <= std::min(nx, a.Columns / 2); ++c) {
      float& re = row[2 * c - 1];
      float& im = row[2 * c];
      double m = 0, phase = 0;
      CartesianToPolar(re, im, m, phase);
      const double raised = RealPower(m, Power);  // 0 for magnitudes of at most 1e-20
      re = float(raised * std::cos(phase));
      im = float(raised * std::sin(phase));
    }
  }
}

// Filters the transform left by the spectrum run and stores the filtered spectrum. It then
// switches back to the original input and writes the chosen window of traces and samples. Profile
// must describe the spectrum on entry, and the transform is released at the end.
void FKFilter(bool& Stop, const std::string& /*StepName*/, const WholeFileParameters& P, int32_t FirstTrace,
              int32_t LastTrace, int32_t FirstSample, int32_t LastSample, int32_t nx, int32_t nt,
              float SpectrumStartTime, float FrequencyStep) {
  if (!(FrequencyStep > 0)) return;
  TTransformArray& a = Transform.TransformArray;
  // The transform of a spectrum run is used up by the filter that follows it.
  if (nx < 2 || nt < 2 || a.Rows != nt || a.Columns != 2 * nx) {
    ShowErrorOk("no fk-spectrum available - please generate the fk-spectrum first");
    Stop = true;
    return;
  }
  CurrentStepState& st = CurrentStep;
  OneDDialog.FilterStepError = false;
  const int32_t mode = st.CurStepParam5;
  // The random noise mode uses no zone, so no mask is built for it.
  if (mode != kFKZoneRandomNoise)
    ApplyFKZoneMask(nt, nx, true, RoundedStepValue(P.Value2), RoundedStepValue(P.Value1), P.Param4, P.Param3,
                    FrequencyStep, SpectrumStartTime);
  // After a zone mask this takes the closing vertex off the count again, before the display is
  // called.
  if (EditValueTable.EditValueCount > 0) --EditValueTable.EditValueCount;

  // The filtered spectrum replaces the spectrum profile.
  Profile.NumberOfTraces = nx;
  Profile.NumberOfSamples = uint16_t(nt / 2);
  {
    int32_t recordSize = 0;
    TraceRecordSize(recordSize);
    StepOutputFile section(Files.DataFileNames[1]);
    bool written = section.Create(recordSize);
    auto data = std::make_unique<FilterArray>();
    data->fill(0.0f);
    for (int32_t l = 1; l <= nx && written && !Stop; ++l) {
      const int32_t c = FKDisplayColumn(l, nx);
      for (int32_t j = 1; j <= nt / 2; ++j) {
        // The same row order as in ApplyFKZoneMask: sample j stands in row nt - j + 1, real part
        // in the odd column, imaginary part in the even one.
        const float re = a.At(nt - j + 1, 2 * c - 1), im = a.At(nt - j + 1, 2 * c);
        (*data)[size_t(j)] = std::sqrt(re * re + im * im);
      }
      TTraceRecordWithSamples h;
      SetSyntheticSpectrumHeader(h, l);
      written = section.Write(*data, h, nt / 2);
    }
    // A section that is incomplete or stopped is discarded, so it does not replace the spectrum
    // profile.
    if (written && !Stop)
      written = section.Publish();
    else
      section.Discard();
    if (!written) OneDDialog.FilterStepError = true;
  }
  if (mode == kFKZoneRandomNoise) SuppressRandomNoiseFK(nt, nx, P.Value4);
  CurrentFKFilterDisplay().ResetDataAnalysis();
  if (!OneDDialog.FilterStepError) CurrentFKFilterDisplay().ShowFilteredSection();
  EditValueTable.EditValueCount = 0;

  // Profile and file names still belong to the spectrum here. The input must be back before the
  // output name is formed, or the output would be named after the spectrum.
  RestoreSavedInputFile();
  MakeProcessedFileNames();
  if (RefuseOutputEqualToInput()) {
    Stop = true;
    return;
  }
  float zero = 0;
  FKInverseTransform2DRealPart(zero, nx, nt, a, Stop);
  if (Stop) return;

  ProfileState& p = Profile;
  WholeFileRun run(Stop);
  WriteStepStatusHeader(true);
  SetProgressBar(p.NumberOfTraces, kTraceProgressInterval);
  const bool power = mode == kFKZoneRandomNoise && P.Value4 != 0;
  // The output covers the window alone: samples 101 to 612 give 512 samples, and the start time
  // moves by 100 increments. TimeRange is an end time, so it is computed after the start time has
  // moved.
  p.NumberOfSamples = uint16_t(std::clamp(LastSample - FirstSample + 1, 1, kMaxSamples));
  p.NumberOfTraces = std::clamp(LastTrace - FirstTrace + 1, 1, kMaxOutputTraces);
  p.StartTime = p.StartTime + float(FirstSample - 1) * p.TimeIncrement;
  p.TimeRange = float(p.NumberOfSamples - 1) * p.TimeIncrement + p.StartTime;
  // The start moves along the profile's axis by the traces left out: first trace 11 at an
  // increment of 0.1 shifts it by 1. An axis other than X or Y counts as Z.
  const double shift = double(FirstTrace - 1) * p.TraceIncrement;
  if (p.ProfileDirectionAxis == "X")
    p.StartX += shift;
  else if (p.ProfileDirectionAxis == "Y")
    p.StartY += shift;
  else
    p.StartZ += shift;
  if (power) p.DataFormatCode = 3;
  if (!run.OpenInput() || !run.CreateOutput()) return;
  // The window may reach beyond the input; traces without an input header are not written.
  const int32_t T = std::min(p.NumberOfTraces, run.InputTraces() - FirstTrace + 1);
  auto in = std::make_unique<FilterArray>(), out = std::make_unique<FilterArray>();
  out->fill(0.0f);
  float factor = 1;
  // The factor needs the sums over the whole window before the first trace is written. The
  // transform is still in memory, so each output trace is simply extracted a second time and no
  // copy is kept.
  if (power) {
    PowerBalance b;
    for (int32_t N = 1; N <= T; ++N) {
      if (!run.Read(FirstTrace + N - 1, *in)) break;
      for (int32_t s = 1; s <= run.InputSamples(); ++s) b.in += std::fabs((*in)[size_t(s)]);
      WindowTrace(N, nx, p.NumberOfSamples, *out);
      for (int32_t s = 1; s <= p.NumberOfSamples; ++s) b.out += std::fabs((*out)[size_t(s)]);
      b.inCount += run.InputSamples();
      b.outCount += p.NumberOfSamples;
    }
    factor = b.Factor();
  }
  for (int32_t N = 1; N <= T; ++N) {
    WindowTrace(N, nx, p.NumberOfSamples, *out);
    if (power)
      for (int32_t s = 1; s <= p.NumberOfSamples; ++s) (*out)[size_t(s)] *= factor;
    TTraceHeaderRecord header;
    if (!run.ReadHeader(FirstTrace + N - 1, header)) break;
    if (!run.Write(*out, header)) break;
    if (run.Progress(N, T)) break;
  }
  FinishAsFKFilter(run, P);
  // Released after the last WindowTrace call, which reads the samples from it.
  ReleaseTransform();
}

// The zone is a rectangle from k = 0 to the edge on one side, over the frequencies 0 to fN. With
// nx = 16, dk = 0.5 and kN = 4, a positive Side gives traces 9, 9, 16, 16. A Side of 0 counts as
// positive.
void BuildKxHalfZone(int32_t Side, float kN, float fN, float dk, int32_t nx) {
  ClearEditValues();
  const float s = Side < 0 ? -1.0f : 1.0f;
  const float k[4] = {0, 0, s * kN, s * kN}, f[4] = {0, fN, fN, 0};
  for (int i = 0; i < 4; ++i) AddZoneVertex(TraceOfK(k[i], kN, dk, nx), f[i], dk, kN);
}

// Builds two fans from the origin, one per sign of k, each between the line f = v |k| and the
// frequency axis. The slope 1e20 stands for the axis itself, as its end point rounds to k = 0.
void BuildSingleVelocityZone(float Velocity, float kN, float fN, float dk, int32_t nx) {
  ClearEditValues();
  const std::string unit = FKFrequencyUnit(Profile.TimeDimension);
  const double scale = unit == "MHZ" ? 1000.0 : unit == "KHZ" ? 0.001 : 1.0;
  const double v = std::fabs(double(Velocity));
  const double lines[4] = {-v * scale, -1e20 * scale, 1e20 * scale, v * scale};
  const int32_t T0 = TraceOfK(0, kN, dk, nx);
  EditValueTableState& t = EditValueTable;
  for (int e = 0; e < 4; ++e) {
    const double w = lines[e];
    double kEnd = 0, fEnd = 0;
    if (w != 0) {
      // Each line ends where it leaves the spectrum. With kN = 4 and fN = 100, a slope of 50
      // reaches the top at k = 2; a slope of 10 would need k = 10 and so ends at the side, at k =
      // 4 and f = 40.
      kEnd = fN / w;
      fEnd = fN;
      if (std::fabs(kEnd) > kN) {
        kEnd = std::copysign(double(kN), w);
        fEnd = double(kN) * std::fabs(w);
      }
    } else {
      // A velocity of 0 gives a line along f = 0 that ends at the left or right edge.
      kEnd = e < 2 ? -kN : kN;
    }
    const int32_t T1 = TraceOfK(kEnd, kN, dk, nx);
    // The first line of a fan is entered from the origin outward, the second from its end back to
    // the origin, so the vertices follow the outline.
    if (e == 0 || e == 2) {
      AddZoneVertex(T0, 0, dk, kN);
      AddZoneVertex(T1, float(fEnd), dk, kN);
    } else {
      // If one line of the fan ends at the top and the other at the side, the corner of the
      // spectrum lies between them and is added, or the polygon would cut it off. The equality
      // test is exact because the top end was assigned from fN itself.
      const int32_t last = t.EditValueCount;
      const bool before = last >= 1 && t.EditValues[size_t(last)] == fN;
      const bool now = float(fEnd) == fN;
      if (before != now) AddZoneVertex(e < 2 ? 1 : nx, fN, dk, kN);
      AddZoneVertex(T1, float(fEnd), dk, kN);
      AddZoneVertex(T0, 0, dk, kN);
    }
  }
}

// Transforms, filters and writes the line in consecutive parts of Param2 traces. Apart from the
// power mode, traces are written as soon as their part is done, so the transform never has to hold
// the whole line.
void FKFilterLineParts(bool& Stop, const std::string& /*StepName*/, const WholeFileParameters& P) {
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  CurrentStepState& st = CurrentStep;
  ProfileState& p = Profile;
  P.Param1 = std::max(P.Param1, 1);
  const int32_t N = run.InputTraces(), ns = run.InputSamples();
  P.Param2 = std::clamp(P.Param2, 1, std::max(p.NumberOfTraces, 1));
  const int32_t L = P.Param2;
  // Rounded up, so 250 traces in parts of 100 make 3 parts, the last one partly empty. An empty
  // input gives none.
  const int32_t parts = N > 0 ? (N + L - 1) / L : 0;
  const int32_t mode = st.CurStepParam5;
  const bool power = mode == kFKZoneRandomNoise && P.Value4 != 0;
  WriteStepStatusHeader(true);
  SetProgressBar(parts, kTraceProgressInterval);
  const int32_t inputFormat = p.DataFormatCode;
  if (power) p.DataFormatCode = 3;
  if (!run.OpenInput() || !run.CreateOutput()) return;
  AddStatusLine("");
  auto out = std::make_unique<FilterArray>(), in = std::make_unique<FilterArray>();
  out->fill(0.0f);
  // Filled in the power mode alone: the transform of a part is overwritten by the next one, so its
  // output must be kept until the factor is known. Memory then grows with the whole output.
  std::vector<std::vector<float>> kept;
  std::vector<TTraceHeaderRecord> headers;
  PowerBalance balance;
  int32_t t = 0;
  bool stopped = false;
  EditValueTableState& table = EditValueTable;
  for (int32_t c = 1; c <= parts && !stopped; ++c) {
    float maxAmplitude = 0, df = 0, dk = 0, dt = 0;
    int32_t nx = 0, nt = 0;
    // The header describes the input while a part is read.
    const uint16_t outSamples = p.NumberOfSamples;
    const int32_t outFormat = p.DataFormatCode;
    p.DataFormatCode = inputFormat;
    ReadProfileForFK((c - 1) * L + 1, c * L, 1, ns, maxAmplitude, df, dk, dt, nx, nt, Transform.TransformArray, Stop,
                     kFKReadOrdinary);
    p.DataFormatCode = outFormat;
    p.NumberOfSamples = outSamples;
    if (Stop) break;
    // Half the width of the spectrum on each axis, the largest wavenumber and frequency it shows.
    const float kN = float(nx) * dk / 2, fN = float(nt) * df / 2;
    // Preset zones are built once, from the axes of the first part. In other modes the vertices
    // already in the table are used.
    if (c == 1) {
      if (mode == kFKZoneNegativeK || mode == kFKZonePositiveK)
        BuildKxHalfZone(mode == kFKZoneNegativeK ? -1 : 1, kN, fN, dk, nx);
      else if (mode == kFKZoneSingleVelocity)
        BuildSingleVelocityZone(P.Value4, kN, fN, dk, nx);
    }
    // Trace numbers are derived again from the stored wavenumbers, because they hold for one dk
    // only.
    for (int32_t i = 1; i <= std::min(table.EditValueCount, kMaxEditValues); ++i)
      table.EditValueTraceNumbers[size_t(i)] =
          dk > 0 ? Nint((double(kN) + table.EditValuePositions[size_t(i)]) / dk) + 1 : 0;
    if (Stop || Flags.CancelFlag) break;
    if (mode == kFKZoneRandomNoise)
      SuppressRandomNoiseFK(nt, nx, P.Value4);
    else
      // The zone's frequencies on the spectrum's axis: sample j at j df.
      ApplyFKZoneMask(nt, nx, c == 1, RoundedStepValue(P.Value2), RoundedStepValue(P.Value1), P.Param4, P.Param3, df,
                      df);
    float zero = 0;
    FKInverseTransform2DRealPart(zero, nx, nt, Transform.TransformArray, Stop);
    if (Stop) break;
    // Only the input's traces: the zero traces padding the last part are dropped.
    for (int32_t m = 1; m <= L && (c - 1) * L + m <= N; ++m) {
      ++t;
      const int32_t j = (c - 1) * L + m;
      WindowTrace(m, nx, p.NumberOfSamples, *out);
      bool ok = true;
      if (power) {
        if (!run.Read(j, *in)) break;
        for (int32_t s = 1; s <= ns; ++s) balance.in += std::fabs((*in)[size_t(s)]);
        for (int32_t s = 1; s <= p.NumberOfSamples; ++s) balance.out += std::fabs((*out)[size_t(s)]);
        balance.inCount += p.NumberOfSamples;
        balance.outCount += p.NumberOfSamples;
        kept.emplace_back(out->begin() + 1, out->begin() + 1 + p.NumberOfSamples);
        // The header is kept beside its samples, since writing happens after the last part, when
        // CurrentTraceHeader belongs to another trace.
        headers.push_back(CurrentTraceHeader);
      } else {
        TTraceHeaderRecord header;
        ok = run.ReadHeader(j, header) && run.Write(*out, header);
      }
      if (!ok ||
          run.Progress(t, L * parts, kTraceProgressInterval,
                       "processing trace no: " + std::to_string(t) + " of " + std::to_string(L * parts) +
                           " traces - line part " + std::to_string(c) + " of " + std::to_string(parts))) {
        // The break leaves the trace loop; the flag also ends the loop over the parts.
        stopped = true;
        break;
      }
    }
  }
  if (power) {
    // The rescaling needs the means of the whole output first.
    const float factor = balance.Factor();
    for (size_t i = 0; i < kept.size(); ++i) {
      // Kept traces count from 0, output samples from 1.
      for (int32_t s = 1; s <= p.NumberOfSamples; ++s) (*out)[size_t(s)] = kept[i][size_t(s - 1)] * factor;
      if (!run.Write(*out, headers[i])) break;
    }
  }
  EditValueTable.EditValueCount = 0;
  FinishAsFKFilter(run, P);
  ReleaseTransform();
}

// The names must match the branches of RunFKEditStep, which silently does nothing for a name it
// does not know.
bool IsFKEditStep(const std::string& StepName) {
  return StepName == "fk spectrum" || StepName == "dispersion curve" || StepName == "fk filter" ||
         StepName == "fk filter-lineparts" || StepName == "fk filter-sequence" || StepName == "fk-antenna char.";
}

void RunFKEditStep(bool& CancelFlag, const std::string& StepName, bool MakeNames) {
  CurrentStepState& st = CurrentStep;
  // Taken before the step runs, so the parameters are those set in the dialog at the start.
  const WholeFileParameters P = CurrentStepParameters();
  if (StepName == "fk spectrum") {
    FKSpectrum(CancelFlag, StepName, P);
  } else if (StepName == "dispersion curve") {
    if (st.CurStepParam5 != 0)
      DispersionCurveSlantStack(CancelFlag, StepName, P);
    else
      DispersionCurveFK(CancelFlag, StepName, P);
  } else if (StepName == "fk filter") {
    // The window of the spectrum run, as its history entry recorded it.
    const auto& w = st.NewFlowEntry.IntPar;
    // Profile still describes the spectrum, which holds half of the transform's rows; hence the
    // factor 2. Its start time and increment are frequencies here.
    FKFilter(CancelFlag, StepName, P, w[0], w[1], w[2], w[3], Profile.NumberOfTraces,
             2 * int32_t(Profile.NumberOfSamples), Profile.StartTime, Profile.TimeIncrement);
  } else if (StepName == "fk filter-lineparts" || StepName == "fk filter-sequence") {
    // Back to the input first: the line-parts filter reads the data itself and needs the input's
    // profile, not the spectrum's.
    RestoreSavedInputFile();
    // Names made from the spectrum profile would name the output after it.
    if (MakeNames) MakeProcessedFileNames();
    SaveCurrentHeaderGlobals();
    FKFilterLineParts(CancelFlag, StepName, P);
  } else if (StepName == "fk-antenna char.") {
    FKAntennaCharacteristic(CancelFlag, StepName, P);
  }
}

// Replaces the flow in CurrentStep by this one step. Just the file names are put back afterwards,
// so a caller that needs the previous flow has to keep it.
bool RunLinePartsFKFlow(int32_t Side, int32_t TracesPerPart, const std::string& DataName,
                        const std::string& HeaderName) {
  CurrentStepState& st = CurrentStep;
  ClearFlowSteps(st.ProcessingFlow);
  st.ProcessingFlowCount = 1;
  TProcessingFlowEntry& e = st.ProcessingFlow[0];
  e.SetName("fk filter-lineparts");
  e.DialogCode = 10;
  e.IntPar[0] = 1;
  // The parameter is stored in 16 bits; a larger part length is held at 32767 instead of wrapping
  // to a negative number.
  e.IntPar[1] = int16_t(std::clamp(TracesPerPart, -32768, 32767));
  e.IntPar[4] = int16_t(Side);
  st.FlowStepFileNames[1].clear();
  OneDDialog.FilterStepError = false;
  const ProfileFileNames names = Files;
  Files.OutputDataFileName = DataName;
  Files.OutputHeaderFileName = HeaderName;
  bool first = true, abort = false, cancel = false;
  RunProcessingFlow(first, abort, cancel, false, 1, 1, nullptr, false, 0);
  // A failure can be reported through the two flow results, the dialog's error flag or the global
  // cancel flag, so all four are checked.
  const bool failed = abort || cancel || OneDDialog.FilterStepError || Flags.CancelFlag;
  Files = names;
  return !failed;
}
