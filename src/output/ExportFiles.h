#pragma once
// The files an export writes. Each is written beside its name and put under
// it only when every byte was written, so a failed or cancelled export never
// leaves a partial file or spoils an earlier one of that name.
#include <cstdint>
#include <memory>
#include <string>

#include "core/TraceFile.h"

class ScratchFile;

class ExportOutputFile {
 public:
  ExportOutputFile();
  ~ExportOutputFile();  // an unfinished file is removed
  ExportOutputFile(const ExportOutputFile&) = delete;
  ExportOutputFile& operator=(const ExportOutputFile&) = delete;

  // Opens the file for Name (a stored name); false after OpenMessage + Name.
  bool Create(const std::string& Name, const std::string& OpenMessage = "error during opening outputfile ");
  bool IsOpen() const { return file_.IsOpen(); }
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
  std::unique_ptr<ScratchFile> scratch_;
  RecordFile file_;
  std::string name_;
  bool failed_ = false;
};

// A file an export reads: "error during reading inputfile " + name for any
// read that does not deliver its bytes.
std::string ExportReadErrorMessage(const std::string& Name);
std::string ExportOpenInputMessage(const std::string& Name);
std::string ExportOpenOutputMessage(const std::string& Name);

// Opens the trace file of the current profile for an export: its record
// size from the current layout, and NumberOfTraces whole records in it.
// False after "error during opening inputfile " + name, or the message of a
// short trace file.
bool OpenExportInput(RecordFile& File, const std::string& Name);
// Reads the next trace into CurrentTraceHeader and Data[1..NumberOfSamples];
// false after the read message.
bool ReadExportTrace(RecordFile& File, FilterArray& Data, const std::string& Name);
