/*
 * Runs one filter step over the current profile, either through a whole-file routine or trace by
 * trace into a new output file. ExecuteFilterStep picks the way; FilterRun then opens the input,
 * lets the set-up adjust the output's length and axis, creates the output, takes the traces
 * through the kernel singly or in lanes, and publishes the result with its header. The stages
 * share the globals Profile, CurrentStep and CurrentTraceHeader, so their order matters: the
 * input's layout is kept aside before the set-up changes Profile. A cancelled loop publishes the
 * traces written so far, while a failed one discards them.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "processing/FilterStepExecutor.h"
#include "core/AxisCaptions.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/TraceFile.h"
#include "core/ValueChecks.h"
#include "display/PlotInForm.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/CorrelationFilters.h"
#include "processing/LaneFft.h"
#include "processing/ShapingFilter.h"
#include "processing/SpectraAttributes.h"
#include "processing/StepRefusals.h"
#include "processing/StepFrame.h"
#include "processing/TraceAccess.h"
#include "processing/TraceKernel.h"
#include "processing/TraceKernelServices.h"
#include "processing/TraceTransforms.h"
#include "processing/WholeFileRoutines.h"
#include "processing/WholeFileScans.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Trace buffers kept from run to run: a run reads only the samples it has
// written or the kernel has cleared, and fresh pages cost more than the run.
FilterArray& RunBuffer(size_t k) {
  // Slots 0 and 1 are the input and output of Trace; from slot 2 come the kFftLanes inputs of
  // InLanes, then as many outputs. Old contents stay, so a user has to fill what it reads.
  thread_local std::array<std::unique_ptr<FilterArray>, 2 + 2 * kFftLanes> buffers;
  if (!buffers[k]) buffers[k] = std::make_unique<FilterArray>();
  return *buffers[k];
}

// A refusal before anything is written: a running flow stops.
bool Refuse(bool& ErrorFlag, bool& CancelFlag, const std::string& message, bool information) {
  if (information)
    ShowInformation(message);
  else
    ShowErrorAbort(message);
  ErrorFlag = true;
  CancelFlag = true;
  RestoreCurrentHeaderGlobals();
  return false;
}

// The input read in blocks of whole records straight into one buffer kept
// from run to run, and unpacked record by record.
class InputBlocks {
 public:
  void Use(RecordFile* file, int32_t recordSize, int64_t records) {
    file_ = file;
    recordSize_ = recordSize;
    records_ = records;
    Seek(0);
  }
  // Counts records from 0. Emptying the block makes the next call of Next read from the file
  // again.
  void Seek(int64_t record) {
    next_ = record;
    first_ = count_ = 0;
  }
  // The next record into CurrentTraceHeader and Data[1..Count]; false when
  // the file does not hold it.
  bool Next(FilterArray& Data, int32_t Count) {
    if (next_ < first_ || next_ >= first_ + count_) {
      // The + 1 gives at least one record even when a record exceeds the block size: 2000 bytes
      // give 262144 / 2000 + 1 = 132 records. Past the last record nothing is left to want and
      // Next returns false.
      const int64_t want = std::min<int64_t>(kBlockBytes / std::max<int64_t>(recordSize_, 1) + 1, records_ - next_);
      if (want <= 0) return false;
      // Grown only: a shorter last block must not cost the next run a clearing.
      if (Buffer().size() < size_t(want * recordSize_)) Buffer().resize(size_t(want * recordSize_));
      if (!file_->ReadAt(next_ * recordSize_, Buffer().data(), want * recordSize_)) return false;
      first_ = next_;
      count_ = want;
    }
    UnpackTraceRecord(Buffer().data() + (next_ - first_) * recordSize_, Data, Count);
    ++next_;
    return true;
  }

 private:
  static constexpr int64_t kBlockBytes = 1 << 18;
  // One buffer per thread, whatever the number of InputBlocks: two in use at once on a thread
  // would overwrite each other's records.
  static std::vector<uint8_t>& Buffer() {
    thread_local std::vector<uint8_t> buffer;
    return buffer;
  }
  RecordFile* file_ = nullptr;
  // first_ and count_ tell which records the buffer holds, count_ 0 meaning none. 64-bit values
  // keep byte offsets in files above 2 GB from overflowing.
  int64_t recordSize_ = 0, records_ = 0, next_ = 0, first_ = 0, count_ = 0;
};

// One run of a step the trace kernel knows. The flags are references to the caller's, so what is
// set here shows outside at once and the object must not outlive them.
class FilterRun {
 public:
  FilterRun(bool& errorFlag, bool& cancelFlag, bool& stepHandled, const TStepImages& images, bool& ownScale)
      : ErrorFlag(errorFlag), CancelFlag(cancelFlag), StepHandled(stepHandled), Images(images), OwnScale(ownScale) {}

  bool Run(bool clearStatus);

 private:
  bool& ErrorFlag;
  bool& CancelFlag;
  bool& StepHandled;
  const TStepImages& Images;
  bool& OwnScale;

  std::string name_;
  bool crosscorrelation_ = false, backgroundRemoval_ = false;
  RecordFile input_;
  InputBlocks blocks_;
  std::unique_ptr<StepOutputFile> output_;
  // The input's layout, kept because SetUp may turn Profile's sample count into the output's.
  int32_t inputFormat_ = 0, outputFormat_ = 0, inputSamples_ = 0;
  bool firstTrace_ = true;
  int32_t windowLength_ = 0;
  float referenceNorm_ = 0;
  // referenceTrace_ is the reference's number within its ensemble as the step gave it;
  // CurStepValue3 is overwritten when a new ensemble renews the reference.
  int32_t referenceTrace_ = 0, ensemble_ = 0;
  // The reference trace lives in the global TraceData2, so writing that buffer during a run would
  // change the reference.
  FilterArray& aux_ = TraceData2;

  bool SetUp();
  bool SetUpReference();
  bool RenewReference(int32_t k);
  bool ReadInput(FilterArray& x);
  bool WriteOutput(const FilterArray& y);
  bool Trace(int32_t k);
  bool TraceByTrace();
  bool InLanes();
  void Preview(const FilterArray& x, const FilterArray& y);
  bool CountLine(int32_t k, const FilterArray& x, const FilterArray& y);
  bool AdvanceFirstTrace(int32_t k);
  bool Fail(const std::string& message);
};

bool FilterRun::Fail(const std::string& message) {
  // An empty message shows nothing. output_ is still null when the failure comes before the output
  // is created.
  if (!message.empty()) ShowErrorAbort(message);
  ErrorFlag = true;
  input_.Close();
  if (output_) output_->Discard();
  RestoreCurrentHeaderGlobals();
  return false;
}

// The input is read in its own layout and length, whatever the output's.
bool FilterRun::ReadInput(FilterArray& x) {
  const uint16_t samples = Profile.NumberOfSamples;
  const int32_t code = Profile.DataFormatCode;
  Profile.NumberOfSamples = uint16_t(inputSamples_);
  Profile.DataFormatCode = inputFormat_;
  const bool ok = blocks_.Next(x, inputSamples_);
  Profile.NumberOfSamples = samples;
  Profile.DataFormatCode = code;
  return ok;
}

// A record that cannot be written (after its message) stops a running flow
// too, and leaves an earlier output of the same name as it was.
bool FilterRun::WriteOutput(const FilterArray& y) {
  const int32_t code = Profile.DataFormatCode;
  Profile.DataFormatCode = outputFormat_;
  const bool ok = output_->Write(y, CurrentTraceHeader, Profile.NumberOfSamples);
  Profile.DataFormatCode = code;
  if (!ok) CancelFlag = true;
  return ok;
}

void FilterRun::Preview(const FilterArray& x, const FilterArray& y) {
  float max = DrawInputTracePreview(Images[1], x);
  if (TPlotPictureTarget* image = Images[2]) {
    DrawTraceInImage(y, image->Picture(), Profile.NumberOfSamples, float(Profile.StartTime), Profile.TimeIncrement,
                     false, 2, false, OwnScale, max);
    image->RepaintPicture();
  }
}

// The count line of input trace k; true when the run is to stop.
bool FilterRun::CountLine(int32_t k, const FilterArray& x, const FilterArray& y) {
  if (!ProgressDue(k, kTraceProgressInterval, CancelFlag)) return false;
  Preview(x, y);
  return ReportProgress(k, kTraceProgressInterval, ProcessTraceText(k, Profile.NumberOfTraces), CancelFlag);
}

// The first-trace flag after trace k.
bool FilterRun::AdvanceFirstTrace(int32_t k) {
  const bool wasFirst = firstTrace_;
  // With CurStepParam8 at 1 and CurStepParam3 at 10, traces 1 to 10 get true and trace 11 the
  // first false, as the flag is cleared after it has been read. Otherwise trace 1 alone gets true.
  if (!(CurrentStep.CurStepParam8 == 1 && k < CurrentStep.CurStepParam3)) firstTrace_ = false;
  return wasFirst;
}

bool FilterRun::SetUpReference() {
  CurrentStepState& st = CurrentStep;
  TraceKernelServices& services = CurrentTraceKernelServices();
  if (name_ == "crosscorrelation") {
    referenceTrace_ = int32_t(RoundToIndex(st.CurStepValue3));
    if (!BuildReferenceTrace(aux_, input_, windowLength_, true, Images[5], referenceNorm_)) return false;
    ensemble_ = CurrentTraceHeader.EnsembleNumber;
    return true;
  }
  if (st.CurStepParam1 == 4) {
    // The external trace the dialog loaded; none loaded is a trace of zeros.
    const std::vector<double>& external = OneDDialog.ExternalTrace[1];
    std::fill(aux_.begin(), aux_.end(), 0.0f);
    const size_t count = std::min(external.size(), aux_.size());
    for (size_t i = 1; i < count; ++i) aux_[i] = float(external[i]);
    return true;
  }
  const double start = Profile.ProfileStart, step = Profile.TraceIncrement;
  // The range is kept as distances in CurStepValue3 and CurStepValue4: 101 traces 0.5 apart from 0
  // give 0 to 50. With CurStepParam1 at 1 it runs from the trace found nearest to the ensemble's
  // last trace; other values keep the step's own range. It has to be set before
  // BuildReferenceTrace, which gets no range as an argument.
  if (st.CurStepParam1 == 0) {
    st.CurStepValue3 = float(start);
    st.CurStepValue4 = float(start + double(Profile.NumberOfTraces - 1) * step);
  } else if (st.CurStepParam1 == 1) {
    int32_t first = 1, last = 1, ensemble = 0, nearest = 1, from = 1;
    if (!services.FindNearestOffsetTrace(first, last, ensemble, input_, nearest, from)) return false;
    ensemble_ = ensemble;
    st.CurStepValue3 = float(start + double(nearest - 1) * step);
    st.CurStepValue4 = float(start + double(last - 1) * step);
  }
  return BuildReferenceTrace(aux_, input_, windowLength_, false, Images[5], referenceNorm_);
}

// A new ensemble of a crosscorrelation or background removal by ensembles:
// the reference of that ensemble, the input behind trace k again.
bool FilterRun::RenewReference(int32_t k) {
  CurrentStepState& st = CurrentStep;
  TraceKernelServices& services = CurrentTraceKernelServices();
  const int32_t ensemble = CurrentTraceHeader.EnsembleNumber;
  const TTraceHeaderRecord header = CurrentTraceHeader;
  bool ok = true;
  if (name_ == "crosscorrelation") {
    if (!(st.CurStepParam3 == 1 && ensemble != ensemble_)) return true;
    // Trace k is the first of the new ensemble: reference number 3 and k = 25 give trace 27.
    st.CurStepValue3 = float(k + referenceTrace_ - 1);
    ok = BuildReferenceTrace(aux_, input_, windowLength_, true, Images[5], referenceNorm_);
  } else {
    if (!(st.CurStepParam1 == 1 && ensemble != ensemble_)) return true;
    int32_t first = k, last = k, found = 0, nearest = k, from = k;
    ok = services.FindNearestOffsetTrace(first, last, found, input_, nearest, from);
    const double start = Profile.ProfileStart, step = Profile.TraceIncrement;
    st.CurStepValue3 = float(start + double(nearest - 1) * step);
    st.CurStepValue4 = float(start + double(last - 1) * step);
    ok = ok && BuildReferenceTrace(aux_, input_, windowLength_, false, Images[5], referenceNorm_);
  }
  ensemble_ = ensemble;
  // The trace in work keeps its own header, whatever the reference read.
  static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = header;
  // Traces count from 1 and records from 0, so record k is trace k + 1, the one after the trace in
  // work, which is already in its buffer.
  blocks_.Seek(k);
  return ok;
}

// Step set-up before the output exists; false when the run ends.
bool FilterRun::SetUp() {
  CurrentStepState& st = CurrentStep;
  const std::string limitMessage = "max. number of samples " + std::to_string(kMaxSamples) + " reached";
  if (name_ == "add random noise") {
    // The file is scanned once here because the kernel is handed traces, not the file, and cannot
    // find the overall maximum.
    float max = 0;
    MaxAmplitudeOrJumpOfFile(input_, max, 0);
    st.CurStepValue3 = max;
  }
  const std::string readError = "error during reading file " + ShownName(Files.DataFileNames[1]);
  if (name_ == "crosscorrelation") {
    if (!SetUpReference()) return Fail(readError);
  } else if (name_ == "shaping") {
    if (!DesignStepShapingFilter()) {
      input_.Close();
      return Refuse(ErrorFlag, CancelFlag, "shaping: no wavelets loaded", false);
    }
    // The convolution of a trace with the filter lives in traces of 65,000 samples.
    if (int64_t(Profile.NumberOfSamples) + OneDDialog.ShapingFilterLength > kMaxSamples) {
      input_.Close();
      return Refuse(ErrorFlag, CancelFlag,
                    "max. number of " + std::to_string(kMaxSamples) + " reached - please reduce sample number", false);
    }
  } else if (name_ == "background removal") {
    if (!SetUpReference()) return Fail(st.CurStepParam1 == 1 ? "" : readError);
  } else if (name_ == "medianfilter") {
    if (st.CurStepValue2 > 0) {
      // A percentage of the largest jump in the file becomes an absolute value: 20 with a jump of
      // 5000 gives 1000.
      st.CurStepValue2 = std::min(st.CurStepValue2, 100.0f);
      float jump = 0;
      MaxAmplitudeOrJumpOfFile(input_, jump, 1);
      st.CurStepValue3 = st.CurStepValue2 * 0.01f * jump;
    } else {
      st.CurStepValue3 = 0;
    }
  }
  if (name_ == "trace-spectrum" || name_ == "trace phase-spectrum") {
    // 600 samples with a factor of 2 give 1200 and, rounded up to a power of two, N = 2048. 64
    // bits hold the product until it is compared with the limit.
    const int64_t length = int64_t(Profile.InputNumberOfSamples) * st.CurStepParam1;
    const int32_t N = PowerOfTwoFor(length);
    // The window and transform live in buffers of 65,536 values.
    if (length > kFilterArrayLength - 1 || N > kFilterArrayLength - 1) {
      input_.Close();
      return Refuse(ErrorFlag, CancelFlag, "max. number of samples " + std::to_string(kFilterArrayLength - 1) +
                                               " reached", false);
    }
    Profile.NumberOfSamples = uint16_t(N / 2);
    Profile.TimeDimension = FrequencyUnitOfTime(Profile.TimeDimension);
    SetFrequencyAxisCaption(false);
    Profile.StartTime = 0;
    auto zero = std::make_unique<FilterArray>();
    auto spectrum = std::make_unique<FilterArray>();
    float increment = 0;
    // Run on zeros just for the frequency step it returns in increment; the spectrum is dropped.
    AmplitudeSpectrum(*zero, *spectrum, N, increment, Profile.InputTimeIncrement);
    Profile.TimeIncrement = increment;
    // Cuts the axis at the highest wanted frequency: a limit of 200 at a step of 0.5 leaves 400
    // samples. The clamp bounds the value before the 16-bit cast.
    if (float(Profile.NumberOfSamples - 1) * Profile.TimeIncrement > st.CurStepValue4)
      Profile.NumberOfSamples =
          uint16_t(std::clamp<int64_t>(RoundToIndex(st.CurStepValue4 / Profile.TimeIncrement), 0, N / 2));
  } else if (name_ == "resampling") {
    const float dt = ResamplingInterval();
    if (!(dt > 0)) {
      input_.Close();
      return Refuse(ErrorFlag, CancelFlag, "timeincrement <= 0", false);
    }
    const int64_t n = ResampledSampleCount(dt);
    if (n > kMaxSamples) {
      input_.Close();
      return Refuse(ErrorFlag, CancelFlag, limitMessage, false);
    }
    if (n < 1) {
      input_.Close();
      return Refuse(ErrorFlag, CancelFlag, NamedValue("timeincrement", dt) + " leaves no sample", false);
    }
    Profile.TimeIncrement = dt;
    Profile.NumberOfSamples = uint16_t(std::max<int64_t>(n, 0));
  }
  blocks_.Seek(0);
  return true;
}

// Input trace k; false when the run ends (failure or Cancel).
bool FilterRun::Trace(int32_t k) {
  CurrentStepState& st = CurrentStep;
  FilterArray& x = RunBuffer(0);
  FilterArray& y = RunBuffer(1);
  if (!ReadInput(x)) return Fail("error during reading file " + ShownName(Files.DataFileNames[1]));
  const int32_t nIn = inputSamples_;
  bool allZero = backgroundRemoval_;
  for (int32_t i = 1; i <= nIn && allZero; ++i) allZero = x[size_t(i)] == 0;
  const bool design = AdvanceFirstTrace(k);
  if (crosscorrelation_ || backgroundRemoval_) {
    // After the read, since the ensemble number comes from this trace's header, and before the
    // kernel, which is given the new reference.
    if (!RenewReference(k)) return Fail("");
  }
  bool copy = false;
  if (backgroundRemoval_) {
    const double position = Profile.ProfileStart + double(k - 1) * Profile.TraceIncrement;
    // An empty trace is passed through, as subtracting the reference would fill it with the
    // negated reference. With CurStepParam1 at 3 so are traces outside the range: trace 21 at step
    // 0.5 from 0 lies at 10.
    copy = allZero || (st.CurStepParam1 == 3 && (position < st.CurStepValue3 || position > st.CurStepValue4));
  }
  if (copy) {
    // Zeros first: the buffer still holds an earlier trace, which would show wherever the output
    // is longer than nIn.
    std::fill(y.begin() + 1, y.begin() + 1 + Profile.NumberOfSamples, 0.0f);
    std::copy(x.begin() + 1, x.begin() + 1 + nIn, y.begin() + 1);
  } else {
    ApplyTraceStep(x, y, aux_, windowLength_, referenceNorm_, design, OwnScale, StepHandled, k);
  }
  // The reference trace of a crosscorrelation is not written unless CurStepParam1 is 1, so the
  // output can hold fewer traces than the input. CurStepValue3 follows the current ensemble.
  const bool leaveOut = crosscorrelation_ && st.CurStepParam1 != 1 && k == RoundToIndex(st.CurStepValue3);
  if (!leaveOut && !WriteOutput(y)) return Fail("");
  return !CountLine(k, x, y);
}

bool FilterRun::TraceByTrace() {
  // Trace returns false for a failure and for a cancel alike. ErrorFlag tells them apart: a cancel
  // counts as finished here, so that Run still publishes the traces written so far.
  for (int32_t k = 1; k <= Profile.InputNumberOfTraces; ++k)
    if (!Trace(k)) return !ErrorFlag;
  return true;
}

// Up to kFftLanes traces per pass; every trace comes out as one by one.
bool FilterRun::InLanes() {
  FilterArray* inPtr[kFftLanes];
  FilterArray* outPtr[kFftLanes];
  TTraceHeaderRecord headers[kFftLanes];
  int32_t numbers[kFftLanes];
  bool design[kFftLanes];
  const int32_t traces = Profile.InputNumberOfTraces;
  for (int32_t k = 1; k <= traces; k += kFftLanes) {
    const int lanes = int(std::min<int32_t>(kFftLanes, traces - k + 1));
    for (int l = 0; l < lanes; ++l) {
      inPtr[l] = &RunBuffer(2 + size_t(l));
      outPtr[l] = &RunBuffer(2 + kFftLanes + size_t(l));
      if (!ReadInput(*inPtr[l])) return Fail("error during reading file " + ShownName(Files.DataFileNames[1]));
      // Each read overwrites CurrentTraceHeader, so the headers wait here until their traces are
      // written.
      headers[l] = CurrentTraceHeader;
      numbers[l] = k + l;
      design[l] = AdvanceFirstTrace(k + l);
    }
    ApplyTraceStepLanes(inPtr, outPtr, lanes, numbers, design, OwnScale, StepHandled);
    for (int l = 0; l < lanes; ++l) {
      static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = headers[l];
      if (!WriteOutput(*outPtr[l])) return Fail("");
      // A cancel inside a pass drops the lanes after this one, though they are computed; the
      // output ends at a progress point as it does in TraceByTrace.
      if (CountLine(k + l, *inPtr[l], *outPtr[l])) return true;
    }
  }
  return true;
}

bool FilterRun::Run(bool clearStatus) {
  name_ = CurrentStep.CurStepName;
  crosscorrelation_ = name_ == "crosscorrelation";
  backgroundRemoval_ = name_ == "background removal";
  // A step the kernel does not know is left to the other executor, untouched.
  if (!IsTraceStepName(name_)) {
    StepHandled = false;
    RestoreCurrentHeaderGlobals();
    return false;
  }
  if (RefuseOutputEqualToInput()) {
    CancelFlag = true;
    return false;
  }
  const std::string inputName = Files.DataFileNames[1];
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  if (!input_.Open(inputName, recordSize, RecordFileMode::Read)) return Fail("error during reading file " + inputName);
  if (!CheckTraceFileLength(input_, Profile.NumberOfTraces, inputName)) {
    ErrorFlag = true;
    RestoreCurrentHeaderGlobals();
    return false;
  }
  if (const std::string problem = TraceStepProblem(name_, Profile.InputNumberOfTraces); !problem.empty()) {
    input_.Close();
    return Refuse(ErrorFlag, CancelFlag, problem, false);
  }
  inputFormat_ = Profile.InputDataFormatCode;
  inputSamples_ = std::clamp(Profile.InputNumberOfSamples, 0, kMaxSamples);
  blocks_.Use(&input_, recordSize, Profile.InputNumberOfTraces);
  WriteStepStatusHeader(clearStatus);
  firstTrace_ = true;
  if (!SetUp()) return false;

  outputFormat_ = inputFormat_;
  // The 16-bit codes 0 and 2 become 1 and 3, singles, so that phases keep their fractions.
  if (StartsWith(name_, "instant.phase") && (inputFormat_ == 0 || inputFormat_ == 2)) outputFormat_ = inputFormat_ + 1;
  output_ = std::make_unique<StepOutputFile>(Files.OutputDataFileName);
  // The record size needs the sample count SetUp has settled, so the file cannot be created
  // earlier.
  if (!output_->Create(TraceRecordSizeFor(outputFormat_, Profile.NumberOfSamples)))
    return Fail("error during opening output file " + ShownName(Files.OutputDataFileName));

  const bool lanes = RunsInLanes(name_);
  const bool finished = lanes ? InLanes() : TraceByTrace();
  if (!finished) return false;

  // Put back before the step goes into the history, as RenewReference may have left the number of
  // a later ensemble's reference there.
  if (name_ == "crosscorrelation") CurrentStep.CurStepValue3 = float(referenceTrace_);
  input_.Close();
  // The count written, not the input's: left-out reference traces and a cancel make it smaller.
  // Profile has to hold it before the header is published.
  const int32_t written = output_->Written();
  Profile.NumberOfTraces = written;
  AppendCurrentStepToHistory();
  if (StartsWith(name_, "instant.phase")) {
    Plot.AmplitudeUnit = "PHASE";
    Profile.DataFormatCode = outputFormat_;
  } else if (StartsWith(name_, "instant.frequency")) {
    Plot.AmplitudeUnit = "FREQUENCY";
  } else if (name_ == "conv. v to epsilon") {
    Plot.AmplitudeUnit = std::nearbyint(CurrentStep.CurStepValue1) == 0 ? "epsilon" : "v [m/ns]";
  }
  // Publishing comes before the restore, which puts the saved header globals back over the
  // output's values.
  const bool published = output_->PublishWithHeader();
  RestoreCurrentHeaderGlobals();
  if (!published) {
    ErrorFlag = true;
    return false;
  }
  if (CancelFlag) {
    TellCancelledOutput(written, Profile.InputNumberOfTraces);
    return false;
  }
  return true;
}

}  // namespace

bool ExecuteFilterStep(bool& ErrorFlag, bool& CancelFlag, bool& StepHandled, const TStepImages& Images,
                       bool& FilteredTraceOwnScale, bool MakeNames, bool ClearStatus) {
  // Assumed until FilterRun finds a step name the kernel does not know and clears it for the other
  // executor.
  StepHandled = true;
  SetProgressBar(Profile.NumberOfTraces, kTraceProgressInterval);
  SaveCurrentHeaderGlobals();
  Files.HeaderFileName = Dirs.ProjectDirectory + "/PROCDATA/PROCESS.PAR";
  if (MakeNames) MakeProcessedFileNames();
  ErrorFlag = false;

  const std::string name = CurrentStep.CurStepName;
  WholeFileRow row{};
  // The routine is looked up by name and CurStepParam1 together, so one step name can go either
  // way.
  if (FilterExecutorWholeFileRow(name, CurrentStep.CurStepParam1, row)) {
    WholeFileServices& services = CurrentWholeFileServices();
    SaveCurrentHeaderGlobals();
    WriteStepStatusHeader(ClearStatus);
    auto buffer = std::make_unique<FilterArray>();
    WholeFileCall call{row, CancelFlag, *buffer, Images};
    services.Run(call);
    RestoreCurrentHeaderGlobals();
    return !ErrorFlag && !CancelFlag;
  }
  FilterRun run(ErrorFlag, CancelFlag, StepHandled, Images, FilteredTraceOwnScale);
  return run.Run(ClearStatus);
}
