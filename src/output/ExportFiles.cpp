#include "output/ExportFiles.h"

#include "core/ScratchFile.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

ExportOutputFile::ExportOutputFile() = default;
ExportOutputFile::~ExportOutputFile() { Discard(); }

bool ExportOutputFile::Create(const std::string& Name, const std::string& OpenMessage) {
  Discard();
  name_ = Name;
  failed_ = false;
  scratch_ = std::make_unique<ScratchFile>(Name);
  if (!file_.Open(scratch_->Name(), 1, RecordFileMode::Create)) {
    scratch_.reset();
    ShowErrorAbort(OpenMessage + Name);
    return false;
  }
  return true;
}

void ExportOutputFile::Write(const void* Data, int64_t Bytes) {
  if (failed_ || !file_.IsOpen()) {
    failed_ = true;
    return;
  }
  if (!file_.WriteBlock(Data, Bytes)) failed_ = true;
}

void ExportOutputFile::WriteText(const std::string& Text) { Write(Text.data(), int64_t(Text.size())); }

void ExportOutputFile::WriteLine(const std::string& Text) {
  WriteText(Text);
  WriteText("\r\n");
}

bool ExportOutputFile::Finish() {
  if (!scratch_) return false;
  const bool closed = file_.Close();
  if (failed_ || !closed || !scratch_->Commit()) {
    scratch_.reset();
    failed_ = true;
    ShowErrorAbort("error during writing outputfile " + name_);
    return false;
  }
  scratch_.reset();
  return true;
}

void ExportOutputFile::Discard() {
  file_.Close();
  scratch_.reset();  // removes the uncommitted file
}

std::string ExportReadErrorMessage(const std::string& Name) { return "error during reading inputfile " + Name; }
std::string ExportOpenInputMessage(const std::string& Name) { return "error during opening inputfile " + Name; }
std::string ExportOpenOutputMessage(const std::string& Name) { return "error during opening outputfile " + Name; }

bool OpenExportInput(RecordFile& File, const std::string& Name) {
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  if (!File.Open(Name, recordSize, RecordFileMode::Read)) {
    ShowErrorAbort(ExportOpenInputMessage(Name));
    return false;
  }
  // The header's trace count decides how much is read; a shorter file is
  // refused before anything is written.
  return CheckTraceFileLength(File, Profile.NumberOfTraces, Name);
}

bool ReadExportTrace(RecordFile& File, FilterArray& Data, const std::string& Name) {
  if (ReadTraceRecord(File, Data, Profile.NumberOfSamples)) return true;
  ShowErrorAbort(ExportReadErrorMessage(Name));
  return false;
}
