#pragma once
// The files an export writes and reads. Each output is written beside its
// name and put under it only when every byte was written, so a failed export
// never leaves a partial file or spoils an earlier one of that name. The
// buffers are kept from one file to the next: a fresh megabyte costs more to
// fault in than the copy it serves.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "state/ProfileState.h"

class ScratchFile;

class ExportOutputFile {
 public:
  ExportOutputFile();
  ~ExportOutputFile();  // an unfinished file is removed
  ExportOutputFile(const ExportOutputFile&) = delete;
  ExportOutputFile& operator=(const ExportOutputFile&) = delete;

  // Opens the file for Name (a stored name); false after OpenMessage + Name.
  bool Create(const std::string& Name, const std::string& OpenMessage = "error during opening outputfile ");
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }

  // A failure is kept and reported by Finish; later writes are dropped.
  void Write(const void* Data, int64_t Bytes);
  void WriteText(const std::string& Text);
  // Text followed by CR LF.
  void WriteLine(const std::string& Text);
  bool Failed() const { return failed_; }

  // Closes the file and puts it under its name. False, after "error during
  // writing outputfile " + Name, when a write, the close or the rename failed;
  // nothing is then left beside or under the name (an earlier file stays).
  bool Finish();
  // Closes and removes what was written.
  void Discard();

 private:
  bool Flush();
  std::unique_ptr<ScratchFile> scratch_;
  int fd_ = -1;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  std::string name_;
  bool failed_ = false;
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
  std::vector<uint8_t> buffer_;
};

std::string ExportReadErrorMessage(const std::string& Name);
std::string ExportOpenInputMessage(const std::string& Name);
