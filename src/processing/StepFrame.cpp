/*
 * Provides what processing steps share around their actual work: naming the output, guarding the
 * input against being overwritten, writing and publishing the result, and recording the step.
 * Names come from the input's base name and the processing label. A StepOutputFile is created,
 * filled by Write, and then published or discarded, with the header file following the data.
 * ReusedTrace lends out trace arrays from a pool kept per thread, so that repeated steps need not
 * allocate them afresh.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "processing/StepFrame.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "core/ProfileConsistency.h"
#include "display/PlotInForm.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/ProcessingStep.h"
#include "processing/TraceAccess.h"
#include "state/CurrentStep.h"
#include "state/GlobalSettings.h"

namespace {

// Accepts both kinds of separator; a name without a folder starts at 0.
size_t FileNameStart(const std::string& name) {
  const size_t p = name.find_last_of("\\/");
  return p == std::string::npos ? 0 : p + 1;
}

void UpperCaseFrom(std::string& text, size_t first) {
  // Changes ASCII letters alone, so the bytes of UTF-8 characters stay whole.
  for (size_t i = first; i < text.size(); ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = char(text[i] - 'a' + 'A');
}

}  // namespace

namespace {

// Cuts at the first dot, not the last: "a.b.c" gives "a". A name without a dot loses its last
// character, and an empty one stays empty.
std::string ProcessedBaseName(const std::string& Input) {
  const std::string fileName = Input.substr(FileNameStart(Input));
  const size_t dot = fileName.find('.');
  return dot != std::string::npos ? fileName.substr(0, dot)
                                  : fileName.substr(0, fileName.empty() ? 0 : fileName.size() - 1);
}

}  // namespace

std::string ProcessedDataFileName(const std::string& Input, int32_t Label) {
  std::string label = std::to_string(Label);
  while (label.size() < 2) label = "0" + label;
  // Keeps the label at two characters: 7 becomes "07", and 123 becomes "12".
  label = label.substr(0, 2);
  std::string folder = Dirs.ProjectDirectory + (GlobalSettings.CrossholeMode ? "/" : "/PROCDATA/");
  std::string output = folder + ProcessedBaseName(Input) + "." + label + "T";
  // Starts behind the folder, whose spelling must survive on file systems that tell cases apart.
  UpperCaseFrom(output, folder.size());
  return output;
}

void MakeProcessedFileNames() {
  std::string& input = Files.DataFileNames[1];
  // Rewrites the stored input name itself, and the output name is then built from it. The header
  // file differs from the data file in its last letter, R for T: LINE1.07T goes with LINE1.07R.
  UpperCaseFrom(input, FileNameStart(input));
  Files.VelocityFileName = ProcessedBaseName(input);
  const std::string output = ProcessedDataFileName(input, CurrentStep.ProcessingLabelNumber);
  Files.OutputDataFileName = output;
  Files.OutputHeaderFileName = output.substr(0, output.size() - 1) + "R";
}

void RestoreSavedInputFile() {
  if (Files.SavedInputDataFileName.empty()) return;
  // The spectrum left its own distance range in line 1's view values.
  MakeLineOfSlotAgain(1, Files.SavedInputDataFileName);
}

void BuildOutputTraceHeader(TTraceHeaderRecord& Output, int32_t OutputTraceCount) {
  Output = CurrentTraceHeader;
  Output.TraceNumber = OutputTraceCount;
  Output.SampleCount = Profile.NumberOfSamples;
}

bool SameDataFile(const std::string& a, const std::string& b) {
  // Equal strings settle it without touching the disk, and two empty names count as the same.
  // Otherwise both are resolved regardless of case, so that different spellings of one file are
  // recognised.
  if (a == b) return true;
  if (a.empty() || b.empty()) return false;
  return SameFile(ResolveCaseInsensitive(FromStoredName(a)), ResolveCaseInsensitive(FromStoredName(b)));
}

// True means the step must not go on; the user has then been told and CancelFlag is set.
bool RefuseOutputEqualToInput() {
  if (!SameDataFile(Files.DataFileNames[1], Files.OutputDataFileName)) return false;
  ShowErrorOk("inputfile name = output file name - please change processing label");
  Flags.CancelFlag = true;
  return true;
}

StepOutputFile::StepOutputFile(const std::string& Name) : name_(Name) {}

bool StepOutputFile::Create(int32_t RecordSize) {
  recordSize_ = RecordSize;
  written_ = 0;
  return file_.Create(name_, RecordSize);
}

bool StepOutputFile::Write(const FilterArray& Data, TTraceRecordWithSamples& Header, int32_t Count) {
  bool failed = false;
  WriteTraceRecord(file_, Data, Header, Count, name_, recordSize_, failed);
  if (failed) return false;
  // Counts only records that were written without failure.
  ++written_;
  return true;
}

bool StepOutputFile::Publish() { return file_.Publish(); }

bool StepOutputFile::PublishWithHeader() {
  // The order matters: the publication is set up before the data file appears, and the header is
  // written after it. The warning about zeroed samples comes last, so it is shown only for an
  // output that stands.
  ProfilePublication publication(name_);
  const int64_t zeroed = file_.NonFiniteSamplesZeroed;
  if (!file_.Publish()) return false;
  // The header describes the records written, or the output is taken back.
  if (!publication.WriteHeader(PublishedRecordsCheck())) return false;
  if (zeroed > 0)
    ShowWarning(FormatInt(zeroed) + " samples of " + ShownName(name_) + " are no finite numbers - they are written as 0");
  return true;
}

void StepOutputFile::Discard() { file_.Discard(); }

namespace {

std::vector<std::unique_ptr<FilterArray>>& SpareTraces() {
  thread_local std::vector<std::unique_ptr<FilterArray>> spare;
  return spare;
}

}  // namespace

// The array comes with whatever its last user left in it, or uninitialised when new. Write it
// before reading, or use the constructor that fills it with a value.
ReusedTrace::ReusedTrace() {
  std::vector<std::unique_ptr<FilterArray>>& spare = SpareTraces();
  if (spare.empty()) {
    p_ = std::make_unique_for_overwrite<FilterArray>();
  } else {
    p_ = std::move(spare.back());
    spare.pop_back();
  }
}

ReusedTrace::ReusedTrace(float Value) : ReusedTrace() { p_->fill(Value); }

// Hands the array to the pool of the thread that runs the destructor. The pool does not shrink, so
// it grows to the number of traces in use at one time.
ReusedTrace::~ReusedTrace() { SpareTraces().push_back(std::move(p_)); }

void AppendCurrentStepToHistory() {
  TProcessingFlowEntry& entry = CurrentStep.NewFlowEntry;
  ClearFlowStep(entry);
  // The history keeps the low 16 bits of a parameter that does not fit.
  CurrentStepToFlowEntry(entry);
  AppendFlowStep(entry, Profile.HeaderProcessingFlow);
}

void TellCancelledOutput(int64_t Written, int64_t Whole) {
  const CurrentStepState& st = CurrentStep;
  // Stays silent inside a running flow unless a single step is being processed.
  if (st.FlowRunning && !st.SingleProcessing) return;
  // The total is named only if traces are lacking: "40 of 100 traces", but just "100 traces" when
  // all were written.
  const std::string of = Whole > Written ? " of " + std::to_string(Whole) : "";
  ShowWarning("processing cancelled - the output holds " + std::to_string(Written) + of + " traces");
}

// Returns the maximum that the drawing reports through its last argument, or 0 without an image.
float DrawInputTracePreview(TPlotPictureTarget* Image, const FilterArray& Trace) {
  float max = 0;
  if (!Image) return max;
  DrawTraceInImage(Trace, Image->Picture(), Profile.InputNumberOfSamples, float(Profile.InputStartTime),
                   Profile.InputTimeIncrement, false, 1, false, true, max);
  Image->RepaintPicture();
  return max;
}
