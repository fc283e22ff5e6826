/*
 * Slides a tapered window down each trace, takes its amplitude spectrum at each position and
 * stores the result as a profile with one trace per frequency. The layout is worked out first from
 * the step values and the input's sampling, because the global Profile is then rewritten to
 * describe the output. Each trace's spectra go into a frequency-by-position grid that is added to
 * running sums. WriteSpectrumProfile turns the sums into a file, either once as a mean after the
 * loop or once per trace under names that advance with the trace number.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "processing/MovingWindowSpectrum.h"
#include "core/AxisCaptions.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/ProfileCoordinates.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "processing/SpectraAttributes.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"

namespace {

constexpr size_t kMaxBaseNameLength = 72;
constexpr int32_t kWideTaperHalfWidth = 1025;

std::string PerTraceName(const std::string& base, int32_t trace, const char* extension) {
  std::string number = std::to_string(trace);
  // Trace 7 becomes 0007; numbers of four or more digits stay as they are.
  if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
  return Dirs.ProjectDirectory + "/PROCDATA/" + base + number + extension;
}

// One output profile: F traces of Count samples from sums[f * Count + m]
// times scale, each with the last input trace's header. The history entry
// is added to the input's history, so that every file of a per-trace run
// records the step once.
bool WriteSpectrumProfile(bool& Stop, const MovingWindowLayout& lay, const std::vector<double>& sums, double scale,
                          const TProcessingFlow& inputHistory, const WholeFileParameters& P) {
  Profile.NumberOfTraces = lay.F;
  // Turns the drive letter into its place in the alphabet, so a name starting with c or C gives 3.
  Flags.DiskDriveNumber = uint8_t(std::toupper(static_cast<unsigned char>(Files.OutputDataFileName[0])) - 64);
  StepOutputFile out(Files.OutputDataFileName);
  if (!out.Create(TraceRecordSizeFor(Profile.DataFormatCode, Profile.NumberOfSamples))) {
    ShowErrorOk("error during opening output file " + ShownName(Files.OutputDataFileName));
    Stop = true;
    return false;
  }
  // Profile.StartTime is already the centre time of the first window here, not the input's start.
  CurrentTraceHeader.TimeDelay = float(Profile.StartTime);
  auto buffer = std::make_unique<FilterArray>();
  for (int32_t f = 0; f < lay.F; ++f) {
    const double* row = sums.data() + size_t(f) * size_t(lay.Count);
    for (int32_t m = 0; m < lay.Count; ++m) (*buffer)[size_t(m + 1)] = float(row[m] * scale);
    CurrentTraceHeader.TraceNumber = f + 1;
    if (!out.Write(*buffer, CurrentTraceHeader, lay.Count)) {
      Stop = true;
      break;
    }
  }
  // The header counts the traces really written, which are fewer than F after a failed write.
  Profile.NumberOfTraces = out.Written();
  Profile.HeaderProcessingFlow = inputHistory;
  AppendStepToHistory(P);
  if (!out.PublishWithHeader()) {
    Stop = true;
    return false;
  }
  return true;
}

}  // namespace

MovingWindowLayout MovingWindowLayoutOf(const WholeFileParameters& P, int32_t Param8, float dt, double StartTime,
                                        int32_t Samples, int32_t Traces) {
  MovingWindowLayout lay;
  // Example: a width of 20 at dt = 0.5 gives W = 40 and h = 20; with L = 64 there are F = 32
  // frequencies. The limits that follow keep W between 2 and twice the trace length, and within a
  // trace buffer.
  int32_t W = RoundedStepValue(float(double(P.Value1) / dt));
  if (W < 2)
    W = 2;
  else if (W > 2 * Samples)
    W = 2 * Samples;
  W = std::min(W, kMaxSamples);
  lay.W = W;
  lay.h = W / 2;
  NextPowerOfTwo(W, lay.L);
  lay.F = lay.L / 2;
  lay.Step = std::max(RoundedStepValue(P.Value2), 1);
  // Centre times count from the trace's start time, samples from 1.
  lay.First = std::max(IndexOfValue(P.Value3, StartTime, dt), 1);
  lay.Last = std::clamp(IndexOfValue(P.Value4, StartTime, dt), 1, std::max(Samples, 1));
  // An end before the start gives the one window at the start.
  if (lay.Last < lay.First) lay.Last = lay.First;
  // First = 1, Last = 100 and Step = 10 give 99 / 10 + 1 = 10 centres, 1 to 91. The cap is needed
  // because Count becomes the number of samples of an output trace.
  lay.Count = std::min((lay.Last - lay.First) / lay.Step + 1, kMaxSamples);
  if (Param8 == 0) {
    lay.FirstTrace = 1;
    lay.LastTrace = Traces;
  } else {
    lay.FirstTrace = P.Param3;
    lay.LastTrace = P.Param4;
  }
  if (lay.FirstTrace < 1) lay.FirstTrace = 1;
  if (lay.LastTrace > Traces) lay.LastTrace = Traces;
  // A start beyond the end falls back to the end: 30 to 20 becomes the single trace 20.
  if (lay.FirstTrace > lay.LastTrace) lay.FirstTrace = lay.LastTrace;
  return lay;
}

std::vector<float> MovingWindowTaper(const MovingWindowLayout& lay) {
  // Both phases give the same symmetric window for even widths; for odd
  // widths the zero falls on the last sample of narrow windows and on the
  // first of wide ones.
  const int32_t phase = lay.h < kWideTaperHalfWidth ? -lay.h : lay.h;
  std::vector<float> taper(size_t(2 * lay.h + 1));
  for (int32_t k = -lay.h; k <= lay.h; ++k) {
    // For W = 8 and h = 4 the phase is -4: the weight is 0 at k = -4, 1 at the centre and 0 again
    // at k = 4, up to rounding.
    const double s = std::sin(std::numbers::pi * double(k + phase) / double(lay.W));
    taper[size_t(k + lay.h)] = float(s * s);
  }
  return taper;
}

void MovingWindowTraceSpectra(const MovingWindowLayout& lay, const std::vector<float>& taper, const float* x,
                              int32_t Samples, FilterArray& Window, FilterArray& Spectrum, float* Spectra) {
  // An even width has 2h + 1 = W + 1 offsets, one more than the transform holds when W equals L.
  // The offset dropped is then the last, whose weight is zero apart from rounding.
  const int32_t used = std::min({2 * lay.h + 1, lay.L, kMaxSamples});
  for (int32_t m = 0; m < lay.Count; ++m) {
    const int32_t c = lay.First + m * lay.Step;
    // The whole transform length is cleared, since the last window's samples would otherwise
    // remain in the padding and at the trace ends.
    std::fill(Window.begin() + 1, Window.begin() + 1 + lay.L, 0.0f);
    const int32_t from = std::max(1, c - lay.h), to = std::min({Samples, c + lay.h, c - lay.h + used - 1});
    // The slot depends on the offset from the centre, not on the first sample available. With c =
    // 1 and h = 4, sample 1 goes to slot 5 with the centre weight, and slots 1 to 4 stay zero.
    for (int32_t j = from; j <= to; ++j) Window[size_t(j - (c - lay.h) + 1)] = x[j] * taper[size_t(j - c + lay.h)];
    float df = 0;
    AmplitudeSpectrum(Window, Spectrum, lay.L, df, 1.0f);
    // Each cell is overwritten, not added to, so the caller can reuse the grid for the next trace
    // without clearing it.
    for (int32_t f = 0; f < lay.F; ++f) Spectra[size_t(f) * size_t(lay.Count) + size_t(m)] = Spectrum[size_t(f + 1)];
  }
}

void MovingWindowSpectrum(bool& Stop, const std::string& StepName, const WholeFileParameters& P) {
  (void)StepName;
  const float dt = Profile.TimeIncrement;
  // Written as a negation so that a NaN interval is turned away too; Stop is left as it was.
  if (!(dt > 0)) return;
  const bool eachTrace = P.Param1 == 1;
  std::string base;
  if (!eachTrace) {
    if (RefuseOutputEqualToInput()) {
      Stop = true;
      return;
    }
  } else {
    // A cancelled query ends the run: nothing was written to be shown.
    if (!InputText("file name", "enter the filename for the file splitting", base)) {
      Stop = true;
      return;
    }
    if (!AcceptNewName(base)) {
      Stop = true;
      return;
    }
    if (Utf8Length(base) > kMaxBaseNameLength) {
      base = Utf8Left(base, kMaxBaseNameLength);
      ShowInformation("entered filename too long - filename has been shortened to " + base);
    }
  }
  WholeFileRun run(Stop);
  const int32_t n = run.InputSamples();
  const MovingWindowLayout lay =
      MovingWindowLayoutOf(P, CurrentStep.CurStepParam8, dt, Profile.StartTime, n, run.InputTraces());
  if (eachTrace) {
    Files.OutputDataFileName = PerTraceName(base, lay.FirstTrace, ".00t");
    Files.OutputHeaderFileName = PerTraceName(base, lay.FirstTrace, ".00r");
    // This comparison has to wait until here, because the first output name needs the trace range
    // from the layout.
    if (SameDataFile(run.InputName(), Files.OutputDataFileName)) {
      ShowErrorOk("inputfile name = output file name - please change filename for filesplitting");
      Stop = true;
      return;
    }
  }
  if (!run.OpenInput()) return;
  // Both values are saved before Profile is changed: each output file starts from this history,
  // and the new start time is counted from the input's.
  const TProcessingFlow inputHistory = Profile.HeaderProcessingFlow;
  const double inputStart = Profile.StartTime;

  // The factor 1000 turns the inverse of ms into Hz, or of ns into MHz: L = 64 and dt = 0.5 give
  // 31.25.
  const double df = double(lay.L) * dt > 0 ? 1000.0 / (double(lay.L) * dt) : 0.0;
  Profile.NumberOfSamples = uint16_t(lay.Count);
  Profile.TraceIncrement = float(df);
  // The output's samples are window centres: with First = 21 and dt = 0.5 the profile starts 10
  // time units after the input, and its interval is Step input samples.
  Profile.StartTime = inputStart + double(lay.First - 1) * dt;
  Profile.TimeIncrement = float(lay.Step) * dt;
  // The first trace is frequency 0, so the last of F = 32 lies at 31 steps, not 32.
  SetProfileDirectionRange(0, double(lay.F - 1) * df);
  Profile.DistanceDimension = FrequencyUnitOfTime(Profile.TimeDimension);
  SetFrequencyAxisCaption(true);
  Stop = false;

  const std::vector<float> taper = MovingWindowTaper(lay);
  const size_t cells = size_t(lay.F) * size_t(lay.Count);
  std::vector<double> sums(cells, 0.0);
  std::vector<float> current(cells, 0.0f);
  auto x = std::make_unique<FilterArray>();
  auto window = std::make_unique<FilterArray>();
  auto spectrum = std::make_unique<FilterArray>();
  const int32_t range = lay.LastTrace - lay.FirstTrace + 1;
  SetProgressBar(range, 1);
  int32_t counted = 0;
  for (int32_t i = lay.FirstTrace; i <= lay.LastTrace; ++i) {
    if (i % 2 == 0) ReplaceProgressLine(ProcessingTraceText(i, range));
    // A read failure leaves without the final write; in a per-trace run the files written before
    // it stay.
    if (!run.Read(i, *x)) return run.Abandon();
    ++counted;
    MovingWindowTraceSpectra(lay, taper, x->data(), n, *window, *spectrum, current.data());
    for (size_t k = 0; k < cells; ++k) sums[k] += current[k];
    CurrentProgress().stepIt();
    if (CurrentProgress().processEvents()) {
      Flags.CancelFlag = true;
      Stop = true;
    }
    // Leaving before the names advance matters: after a cancel in a per-trace run, the write below
    // the loop still stores the trace just summed under its own number.
    if (Stop) break;
    // The last trace is left to the write after the loop, which serves both modes.
    if (eachTrace && i != lay.LastTrace) {
      WriteSpectrumProfile(Stop, lay, sums, 1.0, inputHistory, P);
      // Without this each file would also contain the spectra of the traces before it.
      std::fill(sums.begin(), sums.end(), 0.0);
      Files.OutputDataFileName = PerTraceName(base, i + 1, ".00t");
      Files.OutputHeaderFileName = PerTraceName(base, i + 1, ".00r");
    }
  }
  run.Abandon();
  // Divides by the traces summed, not by the range, so a mean cancelled after 12 of 100 traces is
  // scaled by 1/12.
  const double scale = eachTrace ? 1.0 : counted > 0 ? 1.0 / counted : 0.0;
  WriteSpectrumProfile(Stop, lay, sums, scale, inputHistory, P);
}
