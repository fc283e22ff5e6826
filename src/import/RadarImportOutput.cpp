/*
 * Carries the output side of a 3D-Radar import from the preparations to the display of the result.
 * Open creates the first trace file and Write appends traces to it; with parallel lines,
 * FinishChannel and NextChannel alternate between the channels, and Finish ends either kind of
 * import. File names travel through the shared Files state, while target_ keeps the path of the
 * file in work. A closed trace file stays under rollback until its header is written, so both come
 * into being together or are both taken back.
 */
#include <cerrno>
#include <filesystem>

#include "import/RadarImportOutput.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProfileConsistency.h"
#include "core/ProfileCoordinates.h"
#include "core/TraceHeaderReset.h"
#include "core/TraceFile.h"
#include "import/GeometryFile.h"
#include "import/ImportGeometry.h"
#include "import/ImportReport.h"
#include "import/PostImport.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ServiceSlot.h"
#include "state/AnalysisState.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

ImportResultServices quietResultServices;
ServiceSlot<ImportResultServices> resultSlot("ImportResultServices", &quietResultServices);

// Pads with zeros on the left: 7 gives "007" and 42 gives "042"; a longer number keeps its digits.
std::string ThreeDigits(int32_t n) {
  const std::string text = std::to_string(n);
  return text.size() < 3 ? std::string(3 - text.size(), '0') + text : text;
}

std::string BaseWithoutExtension() {
  std::string name = Import.FileNameList[1];
  StripFileExt(name);
  return name;
}

// The text already ends in the digits of the channel before, so they are replaced, not appended:
// "slice000" becomes "slice001". A text shorter than three characters is replaced whole.
void ReplaceLastThree(std::string& text, const std::string& digits) {
  text.resize(text.size() >= 3 ? text.size() - 3 : 0);
  text += digits;
}

// The overload with an error code reports a filesystem error as "not there" instead of throwing.
bool FileExists(const std::string& stored) {
  std::error_code ec;
  return std::filesystem::exists(ResolveCaseInsensitive(FromStoredName(stored)), ec);
}

void ShowStatusLines(bool existed) {
  StartStatusReport();
  AddStatusLine("data-import");
  AddStatusLine("file 1 of " + std::to_string(Import.FileNameListCount) + " files");
  AddStatusLine("input file: " + ShownName(Import.ImportInputFileName));
  AddStatusLine("output file: " + ShownName(Files.NewDataFileName) + (existed ? " file exists" : ""));
  Flags.StatusMemoLine = 4;
}

}  // namespace

ImportResultServices& CurrentImportResultServices() { return resultSlot.Get(); }
ImportResultServices* SetImportResultServices(ImportResultServices* services) { return resultSlot.Set(services); }

bool RadarParallelLines() { return Import.ImportCombineMode == "parallel lines"; }

bool PrepareRadarImport() {
  Import.ImportTraceIncrementMissing = true;
  TraceData3.fill(0);
  ClearCurrentTraceHeader();
  Profile.GainValueTimes.fill(0);
  Profile.GainValueDecibels.fill(0);

  double start = 0, end = 0;
  GetProfileDirectionRange(start, end);
  // Equal ends give no direction to alternate. The question comes before the report is started, so
  // a refusal leaves the report untouched.
  if (start == end && Import.Meandering && RadarParallelLines() &&
      !AskYesNo("startcoordinate = endcoordinate, no meandering will be done - for performing meandering the "
                "profiledirection for the 1.profile must be given (enter an approximate endcoordinate which is not "
                "equal startcoordinate)"))
    return false;

  ImportReportFile report;
  // The report is started and closed at once; failing to start it does not stop the import.
  if (StartImportReport(report, k3DRadarReportWidth)) report.Close();

  SetProgressBar(Import.FileNameListCount, 1);
  // A Cancel left over from an earlier operation would otherwise end the trace loop at its first
  // progress report.
  Flags.CancelFlag = false;
  return true;
}

RadarProfileOutput::RadarProfileOutput() = default;
RadarProfileOutput::~RadarProfileOutput() = default;

bool RadarProfileOutput::Open() {
  Files.ProfileBaseName = Import.FileNameList[1];
  if (RadarParallelLines()) {
    // Channel 0 takes the suffix "000", so "survey.vol" leads to the base name "survey000" and
    // NextChannel finds three digits to replace in the time-slice name.
    Files.ProfileBaseName = BaseWithoutExtension() + "000";
    Files.TimeSliceBaseName += "000";
  }
  if (!MakeNewRawDataNames(false, Profile.FileNameFactor) || !TakeName()) return false;
  TraceRecordSize(recordSize_);
  // Looked up before CreateFile, so that the second status display still tells whether the file
  // was there before this import.
  const bool existed = FileExists(Files.NewDataFileName);
  ShowStatusLines(false);
  if (Import.ImportSeveralFiles && existed && !AskYesNo(" outputfile already exists - overwrite")) {
    Files.NewDataFileName.clear();
    return false;
  }
  if (!CreateFile()) return false;
  ShowStatusLines(existed);
  return true;
}

// The channel before must have gone through FinishChannel, because file_, target_ and count_ are
// used again here.
bool RadarProfileOutput::NextChannel(int32_t Channel) {
  bool error = false;
  ReadGeometryFile("parallel lines", "", "", "", error, Import.LineDistance);
  const std::string digits = ThreeDigits(Channel);
  Files.ProfileBaseName = BaseWithoutExtension() + digits;
  ReplaceLastThree(Files.TimeSliceBaseName, digits);
  GetProfileDirectionRange(Profile.ProfileStart, Profile.ProfileEnd);
  TraceRecordSize(recordSize_);
  if (!MakeNewRawDataNames(false, Profile.FileNameFactor)) return false;
  const std::string named = Files.NewDataFileName;
  if (!TakeName()) return false;
  // The status lines are shown again only when TakeName chose another name, with a note that tells
  // both names.
  if (Files.NewDataFileName != named) {
    ShowStatusLines(FileExists(Files.NewDataFileName));
    AddStatusLine(GaveWayText(named, Files.NewDataFileName, Import.ImportInputFileName));
  }
  // WriteHeader stores this count as the profile's number of traces, so it starts anew with the
  // channel.
  count_ = 0;
  return CreateFile();
}

// Channels a line distance apart can round to one automatic name.
bool RadarProfileOutput::TakeName() {
  const std::string name = names_.Take(Files.NewDataFileName, Import.ImportInputFileName);
  if (name.empty()) {
    ShowErrorAbort(GaveWayText(Files.NewDataFileName, name, Import.ImportInputFileName));
    return false;
  }
  Files.NewDataFileName = name;
  // The header's name follows the name finally taken, which keeps the two files a pair.
  Files.NewHeaderFileName = HeaderFileNameFromDataName(name);
  return true;
}

bool RadarProfileOutput::CreateFile() {
  target_ = Files.NewDataFileName;
  if (file_.Create(target_, recordSize_)) return true;
  ShowErrorAbort("error " + std::to_string(file_.IoResult) + " during opening outputdata file " + target_);
  return false;
}

bool RadarProfileOutput::Write() {
  bool failed = false;
  WriteTraceRecord(file_, TraceData, CurrentTraceHeader, Profile.NumberOfSamples, target_, recordSize_, failed);
  if (failed) {
    file_.Discard();  // the earlier file of that name stays as it was
    return false;
  }
  // Counted after the write succeeded, so the header never promises a trace that failed.
  ++count_;
  return true;
}

bool RadarProfileOutput::CloseFile() {
  // Finish comes here after FinishChannel has already closed the file; that is no error.
  if (!file_.IsOpen()) return true;
  // The profile of that name, and the folder's header of the settings in
  // work, come back if its header cannot be written.
  rollback_.Keep();
  // The guards are set before Commit, while the earlier files still stand under these names.
  rollback_.Guard(target_);
  rollback_.Guard(Files.NewHeaderFileName);
  rollback_.Guard(Dirs.RawDataDirectory + "/MESSROH.PAR");
  if (file_.Commit()) return true;
  rollback_.Undo();
  if (file_.IoResult == ENOSPC)
    ShowWriteFailure(file_.IoResult);
  else
    ShowErrorAbort("error during writing file " + target_);
  return false;
}

bool RadarProfileOutput::WriteHeader(bool GpsStep) {
  Profile.NumberOfTraces = count_;
  Files.HeaderFileName = Dirs.RawDataDirectory + "/MESSROH.PAR";
  // The line's ends are the survey's lines, not its traces' extent.
  TProfileCheck check{TProfileUse::Published};
  check.CheckEnd = false;
  if (!CheckConvertedProfile(target_, check, Import.ImportInputFileName)) {
    rollback_.Undo();
    return false;
  }
  // UpdateTraceHeadersFromGps returns no result, so its failure is recognised by the count of
  // reported write failures having changed since this point.
  const int64_t failures = WriteFailuresTold();
  bool written = WriteParameterFile(true);
  if (written && GpsStep) {
    UpdateTraceHeadersFromGps();
    written = WriteFailuresTold() == failures;
  }
  // A trace file without its header is no profile: the line is taken back.
  if (written)
    rollback_.Keep();
  else
    rollback_.Undo();
  return written;
}

bool RadarProfileOutput::FinishChannel(int32_t Channel, bool GpsStep) {
  // The file is closed first, since the check and the header in WriteHeader refer to the finished
  // trace file.
  if (!CloseFile()) return false;
  Profile.MultiChannelNumber = float(Channel + 1);
  return WriteHeader(GpsStep);
}

bool RadarProfileOutput::Finish(bool GpsStep) {
  // Noted before CloseFile changes it. With parallel lines the last channel is already closed and
  // had its GPS step, so the header is written again without a second one; a single profile gets
  // its step here.
  const bool open = file_.IsOpen();
  if (!CloseFile()) return false;
  return WriteHeader(open && GpsStep);
}

void TellCancelledRadarLine(const std::string& DataFileName, int32_t Traces) {
  const std::string text = CancelledLineText(DataFileName, Traces);
  // This import's report holds its title alone: it is written again with the note.
  ImportReportFile report;
  if (StartImportReport(report, k3DRadarReportWidth)) {
    report.WriteLine(text, k3DRadarReportWidth);
    report.Close();
  }
  ShowWarning(text);
}

void EndRadarImport(bool Failed) {
  if (Failed) {
    EndLongOperation();
    return;
  }
  AddStatusLine("plotting data");
  // Caller 0 also gets the name in DataFileNames[1], from which its window loads; a code other
  // than 0 or 1 shows nothing.
  const int32_t caller = Analysis.ImportCallerCode;
  if (caller == 0) {
    Files.DataFileNames[1] = Files.NewDataFileName;
    CurrentImportResultServices().ShowConvertedFile(0, Files.NewDataFileName);
  } else if (caller == 1) {
    CurrentImportResultServices().ShowConvertedFile(1, Files.NewDataFileName);
  }
  EndLongOperation();
}
