#pragma once
// The routine's side of the whole-file step frame: the input read in its own
// layout (in order, backwards, at random, or whole from memory), the output
// written beside its target and published at the end, the count line of the
// status window with Cancel, and the history entry and header of the output.
// A cancelled run leaves a valid, shorter output whose header counts its
// traces, and one box says so; a run whose output is its own input leaves
// that input whole unless it finishes; a record that cannot be written leaves
// any earlier output of the name as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/LongOperation.h"
#include "core/TraceFile.h"
#include "processing/StepFrame.h"

// Parameters 1..4 and values 1..4 of a step as a whole-file routine gets
// them: by reference, so that what the routine writes back stays where the
// caller keeps the step and reaches the history entry it records.
struct WholeFileParameters {
  int32_t &Param1, &Param2, &Param3, &Param4;
  float &Value1, &Value2, &Value3, &Value4;
};
// The parameters of the current step (CurStepParam1..4, CurStepValue1..4).
WholeFileParameters CurrentStepParameters();

// A step value as the integer a routine uses: rounded, halves to even;
// 0 for a value that is no number.
int32_t RoundedStepValue(float Value);
// The sample (from 1) or trace (from 1) a time or position falls on:
// (Value - Start) / Increment rounded, + 1, for a positive increment; 0 else.
int32_t IndexOfValue(double Value, double Start, double Increment);

// A progress point of a loop that is not counted in traces: Text in the
// progress line, the bar steps, pending messages run (Cancel sets the
// flags). True when the loop is to end.
bool StepProgressPoint(bool& Stop, const std::string& Text);

// NewFlowEntry := CurStepName, the used flags, CurStepDialog, P's parameters
// and values, CurStepParam5..8; appended to HeaderProcessingFlow.
void AppendStepToHistory(const WholeFileParameters& P);

// The profile's distances have a unit of length; else "distance dimension
// not specified - please change" (error, OK) and false.
bool DistanceUnitAccepted();

// A whole-file routine's run over DataFileNames[1] into OutputDataFileName.
class WholeFileRun {
 public:
  // Takes the input's layout from the header variables as they stand
  // (DataFormatCode, NumberOfSamples, NumberOfTraces).
  explicit WholeFileRun(bool& Stop);
  ~WholeFileRun();
  WholeFileRun(const WholeFileRun&) = delete;
  WholeFileRun& operator=(const WholeFileRun&) = delete;

  int32_t InputTraces() const { return inputTraces_; }
  int32_t InputSamples() const { return inputSamples_; }
  const std::string& InputName() const { return inputName_; }

  // An output naming the input: "inputfile name = output file name - please
  // change processing label" (error, OK), Stop := true; true then.
  bool RefuseSameFile();
  // A step whose velocity turns into profile distances needs the profile's
  // unit of length: without one "distance dimension not specified - please
  // change" (error, OK), Stop := true; true then.
  bool RefuseNoLengthUnit();
  // Opens the input (refused when it holds fewer traces than its header
  // says) and creates the output in the layout the header variables now
  // describe; sets DiskDriveNumber and clears Stop. False, with the message
  // shown and Stop set, when either fails.
  bool Open() { return OpenInput() && CreateOutput(); }
  // The two halves of Open, for a routine that reads before it knows its
  // output's layout.
  bool OpenInput();
  bool CreateOutput();
  // The whole input into memory for reading in any order; false (nothing
  // shown) when the memory is not to be had: Read then goes to the file.
  bool LoadInput();
  // Input trace j (1-based) into CurrentTraceHeader and Data[1..InputSamples].
  // False (after "error during reading file ", Stop set) when it cannot be read.
  bool Read(int32_t j, FilterArray& Data);
  // As Read, but a trace that cannot be read is only answered false: for
  // reading ahead, where the trace is read again in its turn.
  bool ReadAhead(int32_t j, FilterArray& Data);
  // Only the header of input trace j.
  bool ReadHeader(int32_t j, TTraceHeaderRecord& Header);
  // Output trace: Header with the trace number of the running output count
  // and the output's sample count, samples Data[1..NumberOfSamples]. False,
  // after the writer's message, with Stop set, when it could not be written.
  bool Write(const FilterArray& Data, const TTraceHeaderRecord& Header);
  // As Write, the header's trace number kept.
  bool WriteKeepingNumber(const FilterArray& Data, const TTraceHeaderRecord& Header);
  int32_t Written() const { return output_ ? output_->Written() : 0; }
  // From now on a write past Limit output traces is refused (false, Stop
  // left as it is) after "max. traces of " + Limit + " reached" (error,
  // Abort), shown once.
  void LimitOutputTraces(int32_t Limit) { limit_ = Limit; }
  bool LimitReached() const { return limitReached_; }

  // Count line after item k of N: at every Interval-th item, and at once when
  // Stop is set, the progress line (StatusMemoLine, after the status lines)
  // becomes Text (default "processing trace no: k of N traces"), the bar
  // steps and pending messages run, where Cancel sets the flag. True when the
  // loop is to end.
  bool Progress(int32_t k, int32_t N, int32_t Interval = kTraceProgressInterval, const std::string& Text = {});

  // Closes the files, sets NumberOfTraces to the traces written, records
  // the step (not without Record), lets FixHeader set what follows from the
  // output (its coordinates), and publishes the output with its header
  // (after a Cancel: the traces written, told by TellCancelledOutput; when it
  // is the input itself, only a finished run). False when nothing was
  // published: an earlier output of the name is then as it was.
  bool Finish(const WholeFileParameters& P, bool Record = true, const std::function<void()>& FixHeader = {});
  // Closes the files and drops the output: nothing is published.
  void Abandon();

 private:
  const uint8_t* Record(int32_t j, bool Quiet = false);
  bool Unpack(const uint8_t* Record, FilterArray& Data);
  bool Fail(const std::string& message);

  bool& stop_;
  std::string inputName_;
  int32_t inputFormat_ = 0, inputSamples_ = 0, inputTraces_ = 0, recordSize_ = 0;
  bool inPlace_ = false, failed_ = false, limitReached_ = false;
  int32_t limit_ = 0;
  // The traces the output holds whole, as far as its layout at creation says.
  int32_t plannedTraces_ = 0;
  RecordFile input_;
  std::unique_ptr<StepOutputFile> output_;
  std::unique_ptr<TTraceRecordWithSamples> header_;
  void ReleaseInput();
  // The whole input, when loaded: mapped from its file (no copy, and the
  // page cache's pages serve reads in any order), else read into memory_.
  const uint8_t* whole_ = nullptr;
  void* mapped_ = nullptr;
  size_t mappedBytes_ = 0;
  std::unique_ptr<uint8_t[]> memory_;
  std::vector<uint8_t> block_;   // a run of records around the last one read
  int64_t blockFirst_ = 0, blockCount_ = 0, lastRead_ = -2;
};
