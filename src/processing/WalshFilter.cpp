/*
 * Transforms a window of traces and samples into Walsh coefficients, writes them as a profile, and
 * later filters them through a drawn zone and transforms them back. The two steps are linked by
 * Transform.TransformArray, which keeps the coefficients in memory between them; the filter
 * refuses to run when its size does not fit the grid it was given. ApplyWalshZoneMask turns the
 * polygon in EditValueTable into weights and multiplies the coefficients by them. In slice mode
 * the filter makes its own spectrum first, so both halves happen in one call.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "processing/WalshFilter.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProfileCoordinates.h"
#include "core/TracePositions.h"
#include "core/TraceFile.h"
#include "display/PlotOptionsService.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/FKSpectrumSteps.h"
#include "processing/FKTransforms.h"
#include "processing/FilterZoneMask.h"
#include "processing/StepFrame.h"
#include "processing/TraceKernel.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/ProfileState.h"
#include "state/TransformBuffers.h"

namespace {

constexpr int32_t kZoneValue = 255;

int32_t Rounded(float v) { return RoundedStepValue(v); }

// Leaves a 1 by 1 grid, so a second filter run on a larger grid fails the size test until a new
// spectrum is made.
void ReleaseTransformBuffers() {
  Transform.TransformArray = TTransformArray{};
  Transform.TransformArray.Rows = Transform.TransformArray.Columns = 1;
  Transform.TransformArray.Values.assign(2, 0.0f);
}

// The coefficients of trace x (from 0) as samples 1..NT of Buffer.
void CoefficientTrace(int32_t x, int32_t NT, FilterArray& Buffer) {
  // Rows and columns of the transform array count from 1, hence x + 1 here and row + 1 below.
  const float* row = Transform.TransformArray.Row(x + 1);
  std::copy(row + 1, row + 1 + NT, Buffer.begin() + 1);
}

// The masked coefficients written over the spectrum profile, each trace with
// a cleared header; a failure leaves the spectrum as it was.
void RewriteSpectrumProfile(bool& Stop, int32_t NX, int32_t NT) {
  // Both counts are set before the record size is asked for, as that size is worked out from
  // Profile.
  Profile.NumberOfTraces = NX;
  Profile.NumberOfSamples = uint16_t(NT);
  StepOutputFile out(Files.DataFileNames[1]);
  int32_t size = 0;
  TraceRecordSize(size);
  if (!out.Create(size)) {
    // Stop is left as it was, so the filter goes on and still writes its result from the
    // coefficients in memory.
    ShowErrorOk("error during opening output file " + ShownName(Files.DataFileNames[1]));
    return;
  }
  auto buffer = std::make_unique<FilterArray>();
  for (int32_t i = 1; i <= NX && !Stop; ++i) {
    CoefficientTrace(i - 1, NT, *buffer);
    static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = TTraceHeaderRecord{};
    CurrentTraceHeader.TraceNumber = i;
    CurrentTraceHeader.SampleCount = NT;
    if (!out.Write(*buffer, CurrentTraceHeader, NT)) return out.Discard();
  }
  if (Stop) return out.Discard();
  out.Publish();
}

}  // namespace

void Walsh2DSpectrum(bool& Stop, const std::string& StepName, const WholeFileParameters& P, bool ShowProgress,
                     const WalshWindow& Window) {
  (void)StepName;
  // Returns without a message or Stop; the negated test also catches NaN.
  if (!(Profile.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  int32_t first = std::max(Rounded(Window.FirstTrace), 1);
  const int32_t last = std::min<int32_t>(Rounded(Window.LastTrace), Profile.NumberOfTraces);
  int32_t firstSample = Rounded(Window.FirstSample);
  const int32_t lastSample = Rounded(Window.LastSample);
  int32_t nx = 0, nt = 0;
  Stop = false;
  // Reads the window and transforms it; nx and nt come back as the size of the coefficient grid,
  // which the output below is built on.
  ReadProfileForWalsh(first, last, firstSample, lastSample, ShowProgress, nx, nt, Transform.TransformArray, Stop);
  if (Stop) return;

  // From here on Profile describes the spectrum, not the input. The record size of the output
  // follows from these counts, so they must be set before CreateOutput.
  Profile.NumberOfTraces = nx;
  Profile.NumberOfSamples = uint16_t(nt);
  Profile.TimeIncrement = 1;
  Profile.TraceIncrement = 1;
  // The coefficient axis whatever the profile's direction axis says.
  float start = 0, end = float(nx - 1);
  SetProfileRangeFromSingles(start, end);
  Profile.ProfileStart = start;
  Profile.ProfileEnd = end;
  Profile.DistanceDimension = " ";
  Profile.TimeDimension = " ";
  Plot.XAxisCaption = "X_Coeff.";
  Plot.YAxisCaption = "Y_Coeff.";
  Profile.StartTime = 0;
  if (ShowProgress) {
    WriteStepStatusHeader(true);
    SetProgressBar(nx, kTraceProgressInterval);
  }
  if (!run.CreateOutput()) return;
  auto buffer = std::make_unique<FilterArray>();
  TTraceHeaderRecord header{};
  for (int32_t i = 1; i <= nx; ++i) {
    CoefficientTrace(i - 1, nt, *buffer);
    SetSyntheticSpectrumHeader(header, i);
    // Leaves the loop rather than the function, because Finish decides what becomes of the output:
    // dropped after a failure, kept with the traces written so far after Cancel.
    if (!run.Write(*buffer, header)) break;
    if (ShowProgress) {
      if (run.Progress(i, nx)) break;
    } else if (i % kTraceProgressInterval == 0 && !ProcessProgressEvents()) {
      Stop = true;
      break;
    }
  }
  // Stored before Finish, which copies P into the history entry.
  P.Param1 = first;
  P.Param2 = last;
  P.Param3 = firstSample;
  P.Param4 = lastSample;
  run.Finish(P);
}

void ApplyWalshZoneMask(int32_t NT, int32_t NX, bool Convert, int32_t TaperK, int32_t TaperF, int32_t TaperType,
                        int32_t Range, const WalshSpectrumGrid& Grid) {
  EditValueTableState& t = EditValueTable;
  if (Convert) {
    for (size_t r = 1; r <= size_t(kMaxEditValues); ++r) t.EditValueExtraColumns[1][r] = t.EditValueExtraColumns[2][r] = 0;
    // One row is held back for the closing corner written below.
    const int32_t count = std::clamp(t.EditValueCount, 0, kMaxEditValues - 1);
    for (int32_t i = 1; i <= count; ++i) {
      const size_t u = size_t(i);
      // Corners outside the grid are moved to its edge. With StartTime 0 and an increment of 1, a
      // value of 6.7 gives sample 8, clamped to NT.
      t.EditValueExtraColumns[1][u] = std::clamp(t.EditValueTraceNumbers[u], 1, NX);
      // Sample j of the spectrum profile lies at StartTime + (j - 1) Increment.
      t.EditValueExtraColumns[2][u] = std::clamp(IndexOfValue(t.EditValues[u], Grid.StartTime, Grid.Increment), 1, NT);
    }
    // The first corner is repeated behind the last, so 3 corners become 4 rows.
    if (count >= 1) {
      t.EditValueExtraColumns[1][size_t(count + 1)] = t.EditValueExtraColumns[1][1];
      t.EditValueExtraColumns[2][size_t(count + 1)] = t.EditValueExtraColumns[2][1];
    }
    t.EditValueCount = count + 1;
  }
  BuildFilterZoneMask(NX, NT, TaperType, TaperF, TaperK, Range == 0, kZoneValue, t.EditValueCount);
  const TTransformGrid<uint8_t>& mask = Transform.FKFilterArray;
  TTransformArray& a = Transform.TransformArray;
  for (int32_t i = 1; i <= NX; ++i) {
    float* row = a.Row(i);
    // Mask bytes are weights out of 255: 255 keeps a coefficient, 51 leaves a fifth of it, 0
    // removes it.
    for (int32_t j = 1; j <= NT; ++j) row[j] *= float(mask.At(i, j)) / 255.0f;
  }
  // The masks are as large as the grid and are not needed after the product, so their memory is
  // given back.
  Transform.FKFilterArray.Resize(1, 1);
  Transform.FKFilterArray2.Resize(1, 1);
}

void Walsh2DFilter(bool& Stop, const std::string& StepName, const WholeFileParameters& P, bool SliceMode,
                   const WalshWindow& Window, WalshSpectrumGrid& Grid) {
  if (!(Grid.Increment > 0)) return;
  WalshWindow window = Window;
  if (SliceMode) {
    // The spectrum of the whole slice, kept in memory only: the slice's
    // output goes to the names the caller has set.
    window = {1, float(Profile.NumberOfTraces), 1, float(Profile.NumberOfSamples)};
    int32_t first = 1, firstSample = 1;
    Stop = false;
    ReadProfileForWalsh(first, Profile.NumberOfTraces, firstSample, Profile.NumberOfSamples, false, Grid.Traces,
                        Grid.Samples, Transform.TransformArray, Stop);
    if (Stop) return;
    // Puts coefficient j of the slice at value j - 1, the scale by which the polygon's values are
    // turned into samples.
    Grid.StartTime = 0;
    Grid.Increment = 1;
  }
  const int32_t nx = Grid.Traces, nt = Grid.Samples;
  TTransformArray& a = Transform.TransformArray;
  // Only the coefficients of the spectrum the zone was drawn on can be filtered.
  if (a.Rows != nx || a.Columns != nt || nx < 1 || nt < 1) {
    ShowErrorOk("no 2D-Walsh spectrum available - please generate the spectrum first");
    Stop = true;
    return;
  }
  // Value2 is the taper in k (across traces) and Value1 the one in f (across samples), so they are
  // passed in reverse order.
  ApplyWalshZoneMask(nt, nx, true, Rounded(P.Value2), Rounded(P.Value1), P.Param4, P.Param3, Grid);
  // Takes off the closing row the mask has added, so that a following slice starts from the open
  // polygon again.
  EditValueTable.EditValueCount = std::max(EditValueTable.EditValueCount - 1, 0);

  if (!SliceMode) {
    // Must come before the inverse transform, which works in place and overwrites the
    // coefficients.
    RewriteSpectrumProfile(Stop, nx, nt);
    if (PlotOptionsService* analysis = PlotOptionsWindow(PlotOptionsCaller::DataAnalysis)) analysis->ResetZoom();
    EditValueTable.EditValueCount = 0;
    // Makes the input profile current again. The run further down must be built after this, or it
    // would take the spectrum's name and layout as its input.
    RestoreSavedInputFile();
    MakeProcessedFileNames();
  }
  if (RefuseOutputEqualToInput()) {
    Stop = true;
    return;
  }
  WalshTransform2D(a, nx, nt, 1);
  if (Stop) return;
  if (!SliceMode) {
    WriteStepStatusHeader(true);
    SetProgressBar(Profile.NumberOfTraces, kTraceProgressInterval);
  }
  WholeFileRun run(Stop);
  const int32_t first = std::max(Rounded(window.FirstTrace), 1);
  const int32_t last = std::min<int32_t>(Rounded(window.LastTrace), Profile.NumberOfTraces);
  const int32_t firstSample = std::max(Rounded(window.FirstSample), 1);
  const int32_t lastSample = Rounded(window.LastSample);
  // Profile now turns to the output window: samples 101 to 400 give 300 samples, starting 100
  // increments later than the input.
  Profile.NumberOfSamples = uint16_t(std::clamp(lastSample - firstSample + 1, 1, kMaxSamples));
  const int32_t traces = std::clamp(last - first + 1, 1, kMaxOutputTraces);
  Profile.NumberOfTraces = traces;
  Profile.StartTime = Profile.StartTime + double(firstSample - 1) * Profile.TimeIncrement;
  Profile.TimeRange = float(double(Profile.NumberOfSamples - 1) * Profile.TimeIncrement + Profile.StartTime);
  // The start moves along the profile's direction: first trace 11 at an increment of 0.5 shifts it
  // by 5. An axis that is neither X nor Y moves StartZ.
  const double shift = double(first - 1) * Profile.TraceIncrement;
  const std::string axis = Profile.ProfileDirectionAxis;
  if (axis == "X")
    Profile.StartX += shift;
  else if (axis == "Y")
    Profile.StartY += shift;
  else
    Profile.StartZ += shift;
  if (!run.Open()) return;
  auto buffer = std::make_unique<FilterArray>();
  const int32_t ns = std::min<int32_t>(Profile.NumberOfSamples, nt);
  for (int32_t p = 1; p <= traces; ++p) {
    buffer->fill(0.0f);
    // Traces beyond the coefficient grid are written as zeros, since the buffer was cleared above.
    if (p <= nx) {
      const float* row = a.Row(p);
      std::copy(row + 1, row + 1 + ns, buffer->begin() + 1);
    }
    TTraceHeaderRecord header{};
    // Samples come from the transform, headers from the matching input trace: output trace 1 of a
    // window starting at 11 takes header 11.
    if (!run.ReadHeader(first + p - 1, header)) break;
    if (!run.Write(*buffer, header)) break;
    if (!SliceMode) {
      if (run.Progress(p, traces)) break;
    } else if (p % kTraceProgressInterval == 0 && !ProcessProgressEvents()) {
      Stop = true;
      break;
    }
  }
  (void)StepName;
  run.Finish(P);
  // Done after the last row has been copied out, as the rows point into this array.
  ReleaseTransformBuffers();
}
