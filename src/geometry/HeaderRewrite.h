#pragma once
// The one road by which the whole-file operations of this folder rewrite a
// profile data file. Every record goes into a scratch file beside the data
// file, which replaces the data file by rename only when every record was
// written: a failure at any step leaves the data file as it was. The header
// of the data file must be the current profile (NumberOfTraces,
// NumberOfSamples, DataFormatCode).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/TraceFile.h"
#include "core/TraceRecord.h"

// The frame of a rewrite: checks, opens, writes, renames.
class DataFileRewrite {
 public:
  DataFileRewrite();
  ~DataFileRewrite();  // a rewrite not committed leaves no trace
  DataFileRewrite(const DataFileRewrite&) = delete;
  DataFileRewrite& operator=(const DataFileRewrite&) = delete;

  // An empty name ("no file loaded"), a file at least as large as the free
  // space of its disk while the disk-space check is on ("not enough space on
  // disk"), a file that cannot be opened or is shorter than its header
  // promises, or a scratch file that cannot be created: message, false.
  // No program-wide file name is changed.
  bool Open(const std::string& FileName, int32_t OutputRecordSize);
  RecordFile& Input() { return input_; }
  RecordFile& Output() { return output_; }
  const std::string& FileName() const { return fileName_; }
  // The message of a failed write to the scratch file ("disk full" or
  // "error during writing data"); TraceWriteError is set.
  void ReportWriteFailure();
  // Closes both files and renames the scratch file over the data file;
  // false with a message when that fails.
  bool Commit();
  // Closes both files and removes the scratch file; the data file stays as it was.
  void Discard();

 private:
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
  RecordFile input_, output_;
  std::string fileName_;
};

// What a change says at each of its steps.
enum class ChangeOutcome {
  Write,     // go on; the file is rewritten
  KeepFile,  // nothing to change: end with the data file as it was, no error
  Fail       // end with the data file as it was and Error set (the change has told the user why)
};

// A change of trace headers. Samples, and the header bytes the change does
// not touch, reach the rewritten file as they were.
class TraceHeaderChange {
 public:
  virtual ~TraceHeaderChange() = default;
  // After the files are open and before any trace: questions and set-up.
  virtual ChangeOutcome Begin() { return ChangeOutcome::Write; }
  // True when every header must be known before the first one is written.
  virtual bool NeedsAllHeaders() const { return false; }
  // With NeedsAllHeaders: the headers of all traces (trace i at [i - 1]),
  // changed into those to write.
  virtual ChangeOutcome ChangeAll(std::vector<TTraceHeaderRecord>& Headers) { return ChangeOutcome::Write; }
  // Otherwise: runs of consecutive traces in file order, Headers[k] holding
  // trace First + k (First counted from 1). KeepFile is taken as Fail here:
  // part of the file is already written.
  virtual ChangeOutcome ChangeRun(int64_t First, std::span<TTraceHeaderRecord> Headers) {
    return ChangeOutcome::Write;
  }
};

// Rewrites the trace headers of FileName. Error: the run stopped on a
// failure (message shown) and the data file is unchanged.
void RewriteTraceHeaders(const std::string& FileName, TraceHeaderChange& Change, bool& Error);

// The headers of the first Count traces of an open file of the current layout
// (trace i at [i - 1]); false when they cannot be read.
bool ReadAllTraceHeaders(RecordFile& File, int64_t Count, std::vector<TTraceHeaderRecord>& Headers);
