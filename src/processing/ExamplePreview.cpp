/*
 * Shows the effect of a processing step on one trace, and loads or saves the single traces such
 * steps work with. PlotExampleTrace reads the trace, prepares in the shared TraceData2 what the
 * step needs, applies the step and draws both traces with their spectra. The global Profile is
 * changed along the way, so the header variables are saved before and restored after the drawing.
 * SaveReferenceTrace relies on TraceData2 still holding the result of that run, while
 * LoadExternalTrace fills the dialog's external traces, which background removal later copies into
 * TraceData2.
 */
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>

#include "processing/ExamplePreview.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "display/PlotInForm.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/CorrelationFilters.h"
#include "processing/GainCurves.h"
#include "processing/ShapingFilter.h"
#include "processing/SpectraAttributes.h"
#include "processing/StepFrame.h"
#include "processing/TimeDomainFilters.h"
#include "processing/TraceAccess.h"
#include "processing/TraceKernel.h"
#include "processing/TraceTransforms.h"
#include "processing/WholeFileScans.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/OneDProcessingState.h"
#include "state/TraceBuffers.h"
#include "state/TraceProcessingState.h"

namespace {

// Allocated at the first use of a slot and kept per thread, so old samples survive between calls
// and users must clear what they do not overwrite. PlotExampleTrace keeps the original in slot 0
// and the result in slot 1. Slot 2 is scratch space shared by DrawSpectrum, the gain function and
// the resampling, so nothing left in it outlasts a DrawSpectrum call. k must be 0 to 2.
FilterArray& PreviewBuffer(int k) {
  thread_local std::unique_ptr<FilterArray> buffers[3];
  if (!buffers[k]) buffers[k] = std::make_unique<FilterArray>();
  return *buffers[k];
}

void Draw(TPlotPictureTarget* image, const FilterArray& values, int32_t n, double start, float step, int number,
          bool oneSided, bool compute, float& max) {
  // A null image skips the drawing, and max then keeps the caller's value.
  if (!image) return;
  DrawTraceInImage(values, image->Picture(), n, float(start), step, false, number, oneSided, compute, max);
  image->RepaintPicture();
}

// The amplitude spectrum of Trace[1..n] (a copy) drawn one-sided into image Number.
void DrawSpectrum(TPlotPictureTarget* image, const FilterArray& trace, int32_t n, int number) {
  if (!image || n < 1) return;
  // The transform runs over N positions, but the slot may still hold a longer trace from an
  // earlier use. The positions after n are therefore cleared, otherwise old samples would leak
  // into the spectrum.
  const int32_t N = PowerOfTwoFor(n);
  FilterArray& work = PreviewBuffer(2);
  std::copy(trace.begin() + 1, trace.begin() + 1 + n, work.begin() + 1);
  ClearPositions(work, int64_t(n) + 1, N);
  auto spectrum = std::make_unique<FilterArray>();
  float increment = 0, max = 0;
  AmplitudeSpectrum(work, *spectrum, N, increment, Profile.TimeIncrement);
  Draw(image, *spectrum, N / 2, 0, increment, number, true, true, max);
}

// A gain curve in the reference image, scaled to its own largest value.
void DrawReference(TPlotPictureTarget* image, const FilterArray& curve) {
  float max = 0;
  Draw(image, curve, Profile.InputNumberOfSamples, Profile.StartTime, Profile.InputTimeIncrement, 5, false, true, max);
}

// Steps whose result is a spectrum, a frequency or a phase; PlotExampleTrace draws no amplitude
// spectrum of such a result.
bool IsOwnQuantity(const std::string& name) {
  return name == "trace-spectrum" || name == "trace phase-spectrum" || name == "instant.frequency" ||
         name == "instant.phase/2Pi" || name == "instant.phase/cont.";
}

// The state of a data file a scan result belongs to.
using ScanKey = std::tuple<std::string, uintmax_t, std::filesystem::file_time_type, int32_t, int32_t, int32_t, int32_t>;

}  // namespace

// The key joins path, size and write time with the sample format, the dimensions and Mode. A
// rewritten file or a changed header therefore misses the old entry and is scanned anew, without
// explicit invalidation.
float CachedFileScan(RecordFile& File, int32_t Mode) {
  static std::map<ScanKey, float> results;
  std::error_code ec;
  const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(File.FileName()));
  const uintmax_t size = std::filesystem::file_size(path, ec);
  const auto time = std::filesystem::last_write_time(path, ec);
  const ScanKey key{path.string(), size, time, Profile.DataFormatCode, int32_t(Profile.NumberOfSamples),
                    Profile.NumberOfTraces, Mode};
  // With the error code set, the file's state is unknown: the result is neither looked up nor
  // stored, and the scan runs again at the next call.
  if (!ec) {
    const auto found = results.find(key);
    if (found != results.end()) return found->second;
  }
  float max = 0;
  MaxAmplitudeOrJumpOfFile(File, max, Mode);
  if (!ec) {
    // One file at a time is enough for a preview.
    if (results.size() > 16) results.clear();
    results[key] = max;
  }
  return max;
}

// The reset view is whatever a default-constructed ExampleImageScalesState holds, so new start
// values belong in that type.
void ResetExampleScales() { ExampleImageScales = ExampleImageScalesState{}; }

void PlotExampleTrace(bool& ErrorFlag, const TStepImages& Images) {
  OneDProcessingState& dialog = OneDDialog;
  CurrentStepState& st = CurrentStep;
  ErrorFlag = false;
  SaveCurrentHeaderGlobals();
  const std::string data = Files.DataFileNames[1];
  if (data.empty()) {
    ErrorFlag = true;
    return;
  }
  // A reference, so the corrected number goes back to the dialog: with 200 traces, 0 becomes 1 and
  // 250 becomes 200. An empty profile still gives 1.
  int32_t& traceNumber = dialog.ExampleTraceNumber;
  if (traceNumber <= 0) traceNumber = 1;
  if (traceNumber > Profile.NumberOfTraces) traceNumber = std::max(Profile.NumberOfTraces, 1);
  Files.HeaderFileName = HeaderFileNameFromDataName(data);
  ReadParameterFile(1, 1, 0);
  // The example trace is read and drawn as the primary file holds it, and
  // the preview leaves the primary's header values behind.
  SaveCurrentHeaderGlobals();

  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile file;
  if (!file.Open(data, recordSize, RecordFileMode::Read)) {
    ShowErrorAbort("error during reading file " + data);
    ErrorFlag = true;
    return;
  }
  FilterArray& original = PreviewBuffer(0);
  FilterArray& filtered = PreviewBuffer(1);
  // These buffers outlive the call. Without the clearing, a shorter trace would be followed by the
  // tail of the previous one, and a step that leaves TraceData2 alone would see the last step's
  // reference.
  std::fill(original.begin(), original.begin() + kMaxSamples + 1, 0.0f);
  std::fill(filtered.begin(), filtered.begin() + kMaxSamples + 1, 0.0f);
  std::fill(TraceData2.begin(), TraceData2.begin() + kMaxSamples + 1, 0.0f);
  // Records count from 0, traces from 1.
  LargeSeek(file, traceNumber - 1);
  // A trace the file does not hold is a failed read, not a trace of zeros.
  if (!ReadTraceRecord(file, original, std::clamp(Profile.InputNumberOfSamples, 0, kMaxSamples))) {
    file.Close();
    ShowErrorAbort("error during reading file " + data);
    ErrorFlag = true;
    RestoreCurrentHeaderGlobals();
    return;
  }

  // The scale found here is reused for the filtered trace further down, so both images can be
  // compared by eye.
  float originalMax = 0;
  Draw(Images[1], original, Profile.InputNumberOfSamples, Profile.StartTime, Profile.InputTimeIncrement, 1, false,
       true, originalMax);
  DrawSpectrum(Images[3], original, Profile.NumberOfSamples, 3);

  const std::string name = st.CurStepName;
  // BuildReferenceTrace fills both values for the steps that use it, and ApplyTraceStep receives
  // them. For other steps they stay 0.
  int32_t referenceLength = 0;
  float referenceNorm = 0;
  if (!name.empty()) {
    if (name == "energy decay") {
      // The gain curve of the whole profile, made when the step was chosen.
      const std::vector<float>& gains = TraceDialog.EnergyDecayGains;
      // The smaller size bounds the copy, so positions beyond the gain curve keep the zeros set
      // above.
      for (size_t i = 1; i < std::min(gains.size(), TraceData2.size()); ++i) TraceData2[i] = gains[i];
      DrawReference(Images[5], TraceData2);
    } else if (name == "manual gain (y)") {
      const EditValueTableState& t = EditValueTable;
      InterpolateGainCurve(TraceData2, t.EditValueTraceNumbers, t.EditValues, t.EditValueCount, true);
    } else if (name == "gain function") {
      // The gain itself: a trace of ones through the gain function.
      FilterArray& ones = PreviewBuffer(2);
      std::fill(ones.begin() + 1, ones.begin() + 1 + kMaxSamples, 1.0f);
      float attenuation = 1, frequency = 1;
      // The factors are obtained with the example trace as input and then applied to the ones, so
      // the drawn curve belongs to this trace.
      GetGainFunctionFactors(original, TraceData2, attenuation, false, frequency);
      ApplyGainFunction(ones, TraceData2, attenuation, frequency);
      DrawReference(Images[5], TraceData2);
    } else if (name == "crosscorrelation" || name == "extract wavelet") {
      // The file is handed over for building the reference, which is why it stays open until after
      // the step has run.
      BuildReferenceTrace(TraceData2, file, referenceLength, true, Images[5], referenceNorm);
    } else if (name == "shaping") {
      DesignStepShapingFilter();
    } else if (name == "background removal") {
      if (st.CurStepParam1 == 4) {
        // The loaded external trace, as the run subtracts it.
        const std::vector<double>& external = dialog.ExternalTrace[1];
        for (size_t i = 1; i < std::min(external.size(), TraceData2.size()); ++i) TraceData2[i] = float(external[i]);
      } else {
        BuildReferenceTrace(TraceData2, file, referenceLength, false, Images[5], referenceNorm);
      }
    } else if (name == "trace-spectrum" || name == "trace phase-spectrum") {
      // Such a step yields half as many values as the input has samples, for example 500 from
      // 1000. The count must be set before the result is drawn.
      Profile.NumberOfSamples = uint16_t(Profile.InputNumberOfSamples / 2);
    } else if (name == "medianfilter") {
      // Value2 is a percentage of the largest jump in the file, Value3 the resulting amplitude: a
      // jump of 2000 and 5 percent give 2000 * 0.01 * 5 = 100. The limit of 100 is written back to
      // the step, and a Value2 of 0 or less leaves Value3 at 0.
      st.CurStepValue3 = 0;
      if (st.CurStepValue2 > 0) {
        st.CurStepValue2 = std::min(st.CurStepValue2, 100.0f);
        st.CurStepValue3 = CachedFileScan(file, 1) * 0.01f * st.CurStepValue2;
      }
    } else if (name == "add random noise") {
      // The noise is a share of the file's largest amplitude, as in the run.
      st.CurStepValue3 = CachedFileScan(file, 0);
    }
  }
  std::fill(filtered.begin() + 1, filtered.begin() + kMaxSamples + 1, 0.0f);
  // Starts false, so a step that does not ask for its own scale is drawn with the maximum of the
  // original.
  dialog.FilteredTraceOwnScale = false;
  if (!name.empty()) {
    if (name == "extract wavelet") {
      // The wavelet in TraceData2 is itself the result, so no step is applied, and its length
      // replaces the sample count for drawing.
      filtered = TraceData2;
      Profile.NumberOfSamples = uint16_t(std::clamp(referenceLength, 0, kMaxSamples));
    } else {
      bool handled = false;
      ApplyTraceStep(original, filtered, TraceData2, referenceLength, referenceNorm, true,
                     dialog.FilteredTraceOwnScale, handled, traceNumber);
    }
    if (Profile.NumberOfSamples > 0) {
      // A copy, because Draw takes the maximum by reference and may change it.
      float max = originalMax;
      Draw(Images[2], filtered, Profile.NumberOfSamples, Profile.StartTime, Profile.TimeIncrement, 2, false,
           dialog.FilteredTraceOwnScale, max);
      if (!IsOwnQuantity(name)) DrawSpectrum(Images[4], filtered, Profile.NumberOfSamples, 4);
    }
  }
  file.Close();
  // Comes last because the drawing above still needs the sample count and time increment the step
  // may have set. TraceData2 is deliberately outside this restore: SaveReferenceTrace writes it.
  RestoreCurrentHeaderGlobals();
}

// Reads the chosen file under its own header, puts the primary's profile back, and then converts
// the trace to the primary's sample interval. The order matters because Profile describes one file
// at a time.
bool LoadExternalTrace(TPlotPictureTarget* Image, int ImageNumber, TExternalTraceKind Kind) {
  OneDProcessingState& dialog = OneDDialog;
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory;
  request.Filter = "data(*.??t)|*.??t";
  request.Title = Kind == TExternalTraceKind::InputWavelet    ? "input wavelet file"
                  : Kind == TExternalTraceKind::ExternalTrace ? "external trace"
                                                              : "desired wavelet file";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  const std::string name = chosen.Files.front();

  // The chosen file's header is current while its trace is read.
  const ProfileState saved = Profile;
  Files.HeaderFileName = HeaderFileNameFromDataName(name);
  ReadParameterFile(1, 1, 0);
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile file;
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  bool read = file.Open(name, recordSize, RecordFileMode::Read);
  if (read) {
    std::fill(TraceData3.begin(), TraceData3.end(), 0.0f);
    read = ReadTraceRecord(file, TraceData3, n);
    file.Close();
  }
  // Interval and start time must be taken before the next assignment, after which Profile
  // describes the primary file again.
  const float interval = Profile.TimeIncrement;
  const double start = Profile.StartTime;
  Profile = saved;
  if (!read) {
    ShowErrorAbort("error during reading file " + name);
    dialog.FilterStepError = true;
    // The header name still points at the chosen file and has to go back to the primary, if there
    // is one.
    if (!Files.DataFileNames[1].empty()) Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
    return false;
  }

  // Desired wavelet and external trace share slot 1, so loading one replaces the other.
  const size_t e = Kind == TExternalTraceKind::InputWavelet ? 2 : 1;
  std::vector<double>& trace = dialog.ExternalTrace[e];
  if (trace.size() < size_t(kExternalTraceLength)) trace.resize(size_t(kExternalTraceLength), 0.0);
  dialog.ExternalTraceInterval[e] = interval;
  dialog.ExternalTraceLength[e] = n;
  const float inputInterval = Profile.InputTimeIncrement;
  // The length changes so that the duration stays: 400 samples at 0.5 become 800 at an input
  // interval of 0.25. An input interval of 0 or less leaves the trace as read.
  if (interval != inputInterval && inputInterval > 0) {
    const int32_t length =
        int32_t(std::clamp<int64_t>(RoundToIndex(double(n) * interval / inputInterval), 0, kMaxSamples));
    FilterArray& resampled = PreviewBuffer(2);
    std::fill(resampled.begin(), resampled.end(), 0.0f);
    ResampleTrace(TraceData3, resampled, length, inputInterval, interval);
    std::copy(resampled.begin() + 1, resampled.begin() + 1 + length, TraceData3.begin() + 1);
    // When the trace got shorter, samples of the original length would otherwise remain behind it.
    std::fill(TraceData3.begin() + 1 + length, TraceData3.end(), 0.0f);
    dialog.ExternalTraceLength[e] = length;
    dialog.ExternalTraceInterval[e] = inputInterval;
  }
  // Cleared in full, because background removal copies the vector beyond the trace length and must
  // find zeros there.
  std::fill(trace.begin(), trace.end(), 0.0);
  for (int32_t i = 1; i <= dialog.ExternalTraceLength[e]; ++i) trace[size_t(i)] = TraceData3[size_t(i)];
  float max = 0;
  Draw(Image, TraceData3, dialog.ExternalTraceLength[e], start, dialog.ExternalTraceInterval[e], ImageNumber, false,
       true, max);
  if (!Files.DataFileNames[1].empty()) {
    Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
    ReadParameterFile(1, 1, 0);
  }
  return true;
}

bool SaveReferenceTrace(const TStepImages& Images, const std::string& DefaultExt) {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/procdata/";
  request.Filter = "reference trace(*.00t)|*.00t";
  request.DefaultExt = DefaultExt;
  const FileDialogResult chosen = ChooseFileToSave(request);
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  const std::string name = chosen.Files.front();
  bool error = false;
  // Run for its side effect: it rebuilds the reference trace in TraceData2, which is written
  // below.
  PlotExampleTrace(error, Images);
  // The header beside the trace file by the rule every reader uses.
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(name);
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  // The header published with the output is to describe a profile of a single trace.
  Profile.NumberOfTraces = 1;
  StepOutputFile output(name);
  if (!output.Create(recordSize)) {
    ShowErrorAbort("error during opening output file " + name);
    return false;
  }
  if (!output.Write(TraceData2, CurrentTraceHeader, Profile.NumberOfSamples)) {
    output.Discard();
    return false;
  }
  return output.PublishWithHeader();
}
