#pragma once
// The working state of one conversion run and the interface every format
// reader implements. The driver owns the state; a reader opens the files of
// one recording, reads its header into the current-profile variables and then
// reads one trace per call into TraceData and CurrentTraceHeader.
#include <array>
#include <cstdint>
#include <string>

#include "core/TraceFile.h"

class ImportReportFile;

constexpr int32_t kMaxImportChannels = 8;

struct TImportConversion {
  int32_t FormatCode = 0;
  bool WriteOutput = true;
  int32_t MaxTraces = 1048576;
  double Ln16 = 0;
  // The binary input file of the recording in work (record size 1), and its
  // size when it was opened: the file is read, never written, while it is open.
  RecordFile Input;
  int64_t InputSize = 0;
  ImportReportFile* Report = nullptr;
  // Set by a reader that failed; the driver then ends the conversion.
  bool ReaderError = false;
  // Set by a reader whose next trace the input holds only in part: the
  // driver tells what is left behind the whole traces.
  bool IncompleteTrace = false;
  // Samples of the current file that were no finite number and were
  // written as 0; told once when the file is converted.
  int64_t NonFiniteSamples = 0;

  int32_t FileIndex = 0;
  int32_t TraceCounter = 0;         // traces since the current output line began (all channels)
  int32_t FileTraceCounter = 0;     // traces of the current piece of the input file
  int32_t RunningTraceCounter = 0;  // traces since the recording began
  int32_t WrittenCounter = 0;
  bool Split = false;               // the recording was cut into several lines
  int32_t Channels = 1;
  // Samples and bits per sample of each channel [0..Channels-1].
  std::array<int32_t, kMaxImportChannels> ChannelSamples{}, ChannelBits{};
  // Samples per trace as the file states them, before the 65,000 limit.
  int32_t FileSamples = 0;
  // Scans (traces per channel) of the file, for the trace increment of a split.
  int64_t FileScanCount = 0;
  // The largest sample count of the files of a joined line as their openings
  // find it, up to a file refused, found before the first is converted when
  // the trace lengths are checked; 0 otherwise.
  int32_t LargestFileSamples = 0;
};

// What the samples of a recording can be.
enum class TSampleKind {
  Int16Layout,  // whole numbers within +-32,760: a 16-bit profile keeps them as they are
  Int16,        // whole numbers within the 16-bit range: the 16-bit layout clips beyond +-32,760
  Other         // fractions, or numbers beyond the 16-bit range
};

// How opening a recording went.
enum class TInputOpening {
  Opened,
  CannotOpen,  // the reader has shown why; the file loop ends
  Failed       // the reader has shown why; the conversion ends
};

class ImportFormatReader {
 public:
  virtual ~ImportFormatReader() = default;
  // Opens the files of the recording ImportInputFileName (C.Input with
  // C.InputSize) and reads its header into the current-profile variables and C.
  virtual TInputOpening OpenInput(TImportConversion& C) = 0;
  // True when no trace is left.
  virtual bool InputExhausted(TImportConversion& C) {
    return !C.Input.IsOpen() || C.Input.PositionBytes() >= C.InputSize;
  }
  // Reads the next trace; false when it could not be read whole.
  virtual bool ReadTrace(TImportConversion& C) = 0;
  // Where the reader stands in its input, so that the driver can tell a
  // trace that consumed none of it; -1 when the reader cannot say.
  virtual int64_t InputPosition(TImportConversion& C) {
    return C.Input.IsOpen() ? C.Input.PositionBytes() : -1;
  }
  // Formats with several channels: the header of channel Channel (from 0),
  // read in turn before the channel outputs are made; ChannelSamples and
  // ChannelBits receive its values.
  virtual void ReadChannelHeader(TImportConversion& /*C*/, int32_t /*Channel*/) {}
  // After the channel outputs are made: the input stands before the first scan.
  virtual void PositionAtFirstScan(TImportConversion& /*C*/) {}
  virtual void CloseInput(TImportConversion& C) { C.Input.Close(); }
  // After OpenInput: what the samples of the recording can be.
  virtual TSampleKind SampleKind(const TImportConversion& /*C*/) { return TSampleKind::Int16Layout; }
  // Once at the end of the run, before the report closes; Error is the run's
  // error flag.
  virtual void FinishConversion(TImportConversion& /*C*/, bool& /*Error*/) {}
};
