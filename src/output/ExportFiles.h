#pragma once
// The files an export writes and reads. Each output is written beside its
// name and put under it only when every byte was written, so a failed export
// never leaves a partial file or spoils an earlier one of that name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ReplacingFile.h"
#include "state/ProfileState.h"

// An export's output: written beside its name and put under it only when
// every byte was written (ReplacingFile), with the export's own messages.
class ExportOutputFile : public ReplacingFile {
 public:
  // Opens the file for Name (a stored name); false after OpenMessage + Name.
  bool Create(const std::string& Name, const std::string& OpenMessage = "error during opening outputfile ");
  // False, after "error during writing outputfile " + Name ("disk full: " +
  // Name on a full disk), when a write, the close or the rename failed;
  // nothing is then left beside or under the name (an earlier file stays).
  bool Finish() { return ReplacingFile::Finish("error during writing outputfile "); }
};

// The trace file of the current profile, read record by record in runs of
// records into a kept buffer.
class ExportTraceReader {
 public:
  ExportTraceReader();
  ~ExportTraceReader();
  ExportTraceReader(const ExportTraceReader&) = delete;
  ExportTraceReader& operator=(const ExportTraceReader&) = delete;

  // Opens Name with the record size of the current layout and checks that it
  // holds NumberOfTraces records. False after "error during opening
  // inputfile " + name, or the message of a short trace file.
  bool Open(const std::string& Name);
  // The next trace into CurrentTraceHeader and Data[1..NumberOfSamples];
  // false after "error during reading inputfile " + name.
  bool Next(FilterArray& Data);
  // Back to the first trace.
  void Rewind();
  void Close();

 private:
  int fd_ = -1;
  std::string name_;
  int64_t recordSize_ = 0, records_ = 0;
  int64_t next_ = 0, first_ = 0, count_ = 0;  // record indexes from 0
  std::vector<char> buffer_;
};

std::string ExportReadErrorMessage(const std::string& Name);
std::string ExportOpenInputMessage(const std::string& Name);
