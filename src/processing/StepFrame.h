#pragma once
// What both step executors put around a step they compute trace by trace:
// the names of the processed output, the refusal of an output that is the
// input, the output file written beside its target and published whole, the
// count line of the status window and the step appended to the history.
#include <cstdint>
#include <memory>
#include <string>

#include "core/ScratchFile.h"
#include "core/TraceFile.h"

constexpr int32_t kMaxOutputTraces = 1048576;

// OutputDataFileName / OutputHeaderFileName := <project>/PROCDATA/BASE.nnT /
// .nnR (in the project folder itself in the crosshole face), nn the first two
// digits of ProcessingLabelNumber (padded with "0"), BASE the input's name up
// to its first "."; DataFileNames[1] and the new names have their file-name
// part upper-cased, folders are left as they are. VelocityFileName := BASE.
void MakeProcessedFileNames();
// The data name MakeProcessedFileNames gives Input under label Label (the
// header name: its last letter "R").
std::string ProcessedDataFileName(const std::string& Input, int32_t Label);
// The saved first input of an f-k sequence becomes the current profile again.
void RestoreSavedInputFile();
// Output := the fields of CurrentTraceHeader, renumbered, with NumberOfSamples.
void BuildOutputTraceHeader(TTraceHeaderRecord& Output, int32_t OutputTraceCount);

// Equal names, or two names of one existing file.
bool SameDataFile(const std::string& a, const std::string& b);
// DataFileNames[1] is OutputDataFileName: "inputfile name = output file name -
// please change processing label" (error, OK), CancelFlag := True, true.
bool RefuseOutputEqualToInput();

// The output trace file of a run: written under a scratch name beside the
// target and renamed over it by Publish, so a run that fails leaves an
// earlier file of the same name as it was.
class StepOutputFile {
 public:
  explicit StepOutputFile(const std::string& Name);
  // Creates the scratch file; false when it cannot be created.
  bool Create(int32_t RecordSize);
  // WriteTraceRecord in the current layout; false (after its message) when
  // the record could not be written.
  bool Write(const FilterArray& Data, TTraceRecordWithSamples& Header, int32_t Count);
  int32_t Written() const { return written_; }
  // Closes the file and renames it over the target; false with "disk full"
  // or "error during writing data" when that fails.
  bool Publish();
  // Publish, then the header of the output (WriteParameterFile to
  // OutputHeaderFileName). A header that cannot be written takes the trace
  // file back and an earlier pair of the names returns: no trace file is
  // left without its header. False after the one message of the writer.
  bool PublishWithHeader();
  void Discard();

 private:
  std::string name_;
  ScratchRecordFile file_;
  int32_t recordSize_ = 0;
  int32_t written_ = 0;
};

// A trace buffer filled with Value, one that an earlier run gave back where
// there is one: a fresh buffer costs a page fault per 4 KB, more than a short
// step's work on it. Given back when destroyed.
class ReusedTrace {
 public:
  explicit ReusedTrace(float Value);
  // Its values as the last user left them, for a buffer written before it is read.
  ReusedTrace();
  ~ReusedTrace();
  ReusedTrace(const ReusedTrace&) = delete;
  ReusedTrace& operator=(const ReusedTrace&) = delete;
  FilterArray& operator*() const { return *p_; }
  FilterArray* operator->() const { return p_.get(); }
  FilterArray* get() const { return p_.get(); }

 private:
  std::unique_ptr<FilterArray> p_;
};

// The history entry of the current step appended to HeaderProcessingFlow.
void AppendCurrentStepToHistory();

// An output a Cancel cut short is kept, and said to be so: "processing
// cancelled - the output holds <Written> of <Whole> traces" (warning), Whole
// the traces a finished run would have written; without " of <Whole>" when
// the step could not tell that number in advance (Whole not above Written).
// A chained flow takes its outputs back and says that itself: nothing then.
void TellCancelledOutput(int64_t Written, int64_t Whole);

class TPlotPictureTarget;
// Input trace Trace[1..InputNumberOfSamples] drawn into Image (none: null)
// as preview image 1, scaled to its own largest value, and shown; returns
// that value (0 without an image).
float DrawInputTracePreview(TPlotPictureTarget* Image, const FilterArray& Trace);
