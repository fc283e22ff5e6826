/*
 * Writes the report of a conversion run, and reads it back for display and for saving a copy. Each
 * record goes both to the scratch file and to a list in memory; Settle moves that list to the
 * settled lines once the disk has taken them. Close puts the scratch file in place, or rebuilds a
 * report from the settled lines when the scratch file was lost. A run therefore calls
 * StartImportReport, writes its blocks, settles before it keeps each profile, and closes at the
 * end. Text is UTF-8 in the program and Windows-1252 in the file.
 */
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "import/ImportReport.h"
#include "core/ReplacingFile.h"
#include "core/ScratchFile.h"
#include "core/TimeOfDay.h"
#include "import/ImportServices.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

constexpr char kTitle[] = "Report for digital converion on file ";

std::string Cut20(std::string text) {
  if (text.size() > 20) text.resize(20);
  return text;
}
std::string Coordinate(double value) { return Cut20(FormatFixed(value, 10, 3)); }
std::string Increment(double value) { return Cut20(FormatFixed(value, 10, 4)); }
std::string Int(int64_t value) { return Cut20(FormatInt(value)); }

// Data type 3 is excluded, so such a profile names its single input file even in a joined mode.
bool JoinedSequence() {
  const std::string& mode = Import.ImportCombineMode;
  return (mode == "combine lines/shots" || mode == "multi components") && Profile.ProfileDataType != 3;
}

// The same Profile fields carry different meanings by data type: for type 1, StartZ and EndZ are
// the shot position and its lateral offset, and for types 5 and 6 the receivers run along Y. Type
// 6 prints no shot position, as ApplyImportProfileGeometry sets its EndZ to 0. Type 2 still fills
// three lines, so the block keeps its length.
void GeometryLines(std::string lines[3]) {
  const ProfileState& p = Profile;
  switch (p.ProfileDataType) {
    case 1:
      lines[0] = "  rec.start: " + Coordinate(p.StartX) + " / rec.end: " + Coordinate(p.EndX);
      lines[1] = "  rec. lat.offset: " + Coordinate(p.StartY);
      lines[2] = "  shot pos.: " + Coordinate(p.StartZ) + " / shot lat.offset: " + Coordinate(p.EndZ);
      break;
    case 2:
      lines[0] = "  ";
      lines[1] = "   ";
      lines[2] = "   ";
      break;
    case 5:
    case 6:
      lines[0] = "  rec. offset: " + Coordinate(p.StartX);
      lines[1] = "  rec.start: " + Coordinate(p.StartY) + " / rec.end: " + Coordinate(p.EndY);
      lines[2] = "  shot offset: " + Coordinate(p.StartZ);
      if (p.ProfileDataType == 5) lines[2] += " / shot position: " + Coordinate(p.EndZ);
      break;
    default:
      lines[0] = "  XcoordBegin: " + Coordinate(p.StartX) + " / XCoordEnd: " + Coordinate(p.EndX);
      lines[1] = "  YcoordBegin: " + Coordinate(p.StartY) + " / YCoordEnd: " + Coordinate(p.EndY);
      lines[2] = "  ZcoordBegin: " + Coordinate(p.StartZ) + " / ZCoordEnd: " + Coordinate(p.EndZ);
      break;
  }
}

// The report's lines as stored (Windows-1252 bytes, without CR LF); false
// when it cannot be opened.
bool ReadReportLines(std::vector<std::string>& lines) {
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(ImportReportFileName())), std::ios::binary);
  if (!in.is_open()) return false;
  std::string line;
  while (std::getline(in, line)) {
    // The stream is binary, so getline leaves the CR of each record's CR LF on the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

void ShortDateTime(std::string& text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string date, time;
  FormatDotted(date, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  FormatHms(time, local.tm_hour, local.tm_min, local.tm_sec);
  text = date + " " + time;
}

}  // namespace

bool ImportReportFile::Create(const std::string& FileName) {
  name_ = FileName;
  failed_ = abandoned_ = committed_ = false;
  pending_.clear();
  settled_.clear();
  if (file_.Create(FileName, 1)) return true;
  ShowErrorAbort("error during opening outputfile " + ShownName(FileName));
  return false;
}

void ImportReportFile::Abandon() {
  pending_.clear();
  file_.Discard();
  // With settled lines the report is not given up: Close still writes them, so abandoned_ stays
  // false.
  if (settled_.empty()) abandoned_ = true;
}

void ImportReportFile::ReportWriteFailure(int IoResult) {
  // One failure tends to bring on others; only the first is shown, but failed_ stays set and makes
  // Close return false.
  if (failed_) return;
  failed_ = true;
  if (IoResult == ENOSPC)
    ShowWriteFailure(IoResult);
  else
    ShowErrorOk("error during writing file " + ShownName(name_));
}

void ImportReportFile::WriteLine(const std::string& Text, int32_t Width) {
  if (!file_.IsOpen() || Width < 0) return;
  // Converted before it is cut, because Width counts bytes of the file: with one byte per
  // character the cut cannot split one, as it could in UTF-8. A width of 80 gives a record of 82
  // bytes.
  std::string record = Utf8ToCp1252(Text);
  record.resize(size_t(Width), ' ');
  record += "\r\n";
  pending_ += record;
  if (!file_.WriteBlock(record.data(), int64_t(record.size()))) {
    ReportWriteFailure(file_.IoResult);
    // Closing the file turns the later WriteLine calls into no-ops and makes Settle return false,
    // so the record just added to pending_ never counts as settled.
    file_.Discard();
  }
}

bool ImportReportFile::Settle() {
  // A report dropped or failed before has told why.
  if (!file_.IsOpen()) return false;
  if (file_.WriteFailed() || !file_.Flush()) {
    // An earlier failed write keeps its own error code; IoResult is read only when the flush
    // itself failed.
    ReportWriteFailure(file_.WriteFailed() ? file_.WriteError() : file_.IoResult);
    file_.Discard();
    return false;
  }
  // Reached only after a successful flush, so settled_ holds just the lines that the disk has
  // taken.
  settled_ += pending_;
  pending_.clear();
  return true;
}

bool ImportReportFile::WriteSettled() {
  // The failed file's blocks are freed first: the settled lines lay in them.
  file_.Discard();
  if (!file_.Create(name_, 1)) return false;
  return file_.WriteBlock(settled_.data(), int64_t(settled_.size())) && file_.Commit();
}

// A second call after a successful commit changes nothing and repeats the result. After a failure
// the result stays false even when the settled lines were put in place; after Abandon without a
// write failure it is true.
bool ImportReportFile::Close() {
  if (committed_) return !failed_;
  if (file_.IsOpen()) {
    if (file_.Commit()) {
      committed_ = true;
      return !failed_;
    }
    ReportWriteFailure(file_.IoResult);
  }
  // Profiles were kept on the strength of their settled lines: those take
  // the place of the report before, which does not describe them.
  if (!settled_.empty()) {
    // Told directly, since ReportWriteFailure would stay silent once an earlier failure has been
    // shown.
    if (WriteSettled())
      committed_ = true;
    else
      ShowErrorOk("error during writing file " + ShownName(name_));
  }
  return !failed_;
}

std::string ImportReportFileName() { return Dirs.ProjectDirectory + "/IMPORT.REP"; }

bool StartImportReport(ImportReportFile& Report, int32_t Width) {
  if (!Report.Create(ImportReportFileName())) return false;
  Report.WriteLine(kTitle + ShownName(ImportReportFileName()), Width);
  Report.WriteLine("", Width);
  return true;
}

std::string CancelledLineText(const std::string& DataFileName, int64_t Traces) {
  // The count first: a report line keeps its width.
  return "conversion cancelled after " + FormatInt(Traces) + " traces - " + ShownName(DataFileName) +
         " is not the whole line";
}

void WriteImportReportHeader(ImportReportFile& ReportFile, int32_t InputNumber, int32_t Width,
                             std::string& LineBuffer) {
  auto put = [&](const std::string& text) {
    LineBuffer = text;
    ReportFile.WriteLine(LineBuffer, Width);
  };
  const bool joined = JoinedSequence();
  // Input 3 gives "1.-3.conversion:" for a joined line and "3.conversion:" otherwise.
  put((joined ? "1.-" : "") + Int(InputNumber) + ".conversion:");
  if (joined) {
    // The names are numbered from 1, and the limit keeps the index within the list when
    // InputNumber is larger.
    const int32_t last = std::min(InputNumber, int32_t(kFileNameListCapacity));
    for (int32_t i = 1; i <= last; ++i)
      put(Int(i) + ". inputfile: " + ShownName(Dirs.ImportDirectory + "/" + Import.FileNameList[size_t(i)]));
  } else {
    put("  inputfile: " + ShownName(Import.ImportInputFileName));
  }
  put("  outputfile: " + ShownName(Files.NewDataFileName));
  std::string geometry[3];
  GeometryLines(geometry);
  for (const std::string& line : geometry) put(line);
  put("  traces: " + Int(Profile.NumberOfTraces) + " -  traceincrement: " + Increment(Profile.TraceIncrement));
  put("  samples: " + Int(Profile.NumberOfSamples) + " -  timeincrement: " + Increment(Profile.TimeIncrement));
  if (Import.ImportFileFlipped) {
    // Only a meandering combined line has every second file flipped; a ProfileStart above
    // ProfileEnd means that the first file is among them.
    if (Import.ImportCombineMode != "combine lines/shots" || !Import.Meandering)
      put("  file has been flipped");
    else if (Profile.ProfileStart > Profile.ProfileEnd)
      put("  XFlip3D - every 2. file has been flipped starting at 1. file");
    else
      put("  XFlip3D - every 2. file has been flipped starting at 2. file");
  }
  if (Import.ImportSampleScale != 1)
    put("  samples multiplied by " + FormatGeneral(Import.ImportSampleScale, 7) + " for the 16-bit format");
  if (Import.ImportFileProcessed) put("  file has been processed based on importprocessingflow.pfl");
  put("  ");
}

bool ImportReportEntries(const std::function<bool(const std::string&)>& TooWide, std::vector<std::string>& Entries) {
  Entries.clear();
  std::vector<std::string> lines;
  if (!ReadReportLines(lines)) return false;
  for (const std::string& stored : lines) {
    std::string text = Cp1252ToUtf8(stored);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (TooWide(text)) {
      // Halved by characters and not bytes, so no character is split: 81 characters give 40 and
      // 41. The halves are not measured again.
      const size_t length = Utf8Length(text), half = length / 2;
      const std::string first = Utf8Left(text, half);
      Entries.push_back(first);
      Entries.push_back(text.substr(first.size()));
    } else {
      Entries.push_back(text);
    }
  }
  return true;
}

void ShowImportReport() {
  if (GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode) return;
  CurrentProgress().clearLines();
  ImportDialogServices& dialog = CurrentImportDialogServices();
  std::vector<std::string> entries;
  if (!ImportReportEntries([&dialog](const std::string& text) { return dialog.ReportLineTooWide(text); }, entries))
    return;
  dialog.ShowReportList(entries);
}

void SaveImportReportAs() {
  if (GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode) return;
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/ASCII/";
  request.DefaultExt = "TXT";
  request.Filter = "text file(*.txt)|*.txt";
  const FileDialogResult chosen = ChooseFileToSave(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  const std::string& target = chosen.Files.front();
  std::vector<std::string> lines;
  // The report is read whole before the target is opened, so a missing report leaves an existing
  // target file untouched.
  if (!ReadReportLines(lines)) return;
  if (!lines.empty()) {
    std::string stamp;
    ShortDateTime(stamp);
    // The first line is the title from StartImportReport; the copy gets one with the time of
    // saving instead of the report's name. The other lines are already Windows-1252 and go out as
    // stored, padding included.
    lines.front() = Utf8ToCp1252("Report for digital converion from " + stamp);
  }
  ReplacingFile out;
  if (!out.Open(target)) {
    ShowErrorAbort("error during opening outputfile " + target);
    return;
  }
  for (const std::string& line : lines) out.WriteLine(line);
  out.Finish();
}
