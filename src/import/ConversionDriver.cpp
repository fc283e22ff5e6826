/*
 * Runs one conversion from start to end: the run object prepares settings and report, finds a
 * common sample scale, then takes the listed files one by one through opening, checking, trace
 * reading and line finishing. Profile, Import and Files are global state that the readers and the
 * output methods both change, so values needed later are saved first and mostly put back at the
 * end. The trace loop gets each trace from the format's reader into shared buffers and hands it to
 * the output methods, which may also split a long recording. A TRunEnd other than Go travels up
 * through the loops and decides how much of the final step is done.
 */
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "import/ConversionDriver.h"
#include "core/FileNaming.h"
#include "core/LongOperation.h"
#include "core/ProcessingFlow.h"
#include "core/ProfileCoordinates.h"
#include "core/TraceHeaderReset.h"
#include "core/TracePositions.h"
#include "import/ConversionRun.h"
#include "import/ImportModes.h"
#include "import/ImportSampleScaling.h"
#include "import/ImportServices.h"
#include "import/ImportTraceInput.h"
#include "import/MalaBaseline.h"
#include "import/PostImport.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kFreeBinarySampleLimit = 64990;
constexpr char kMeanderingWarning[] =
    "startcoordinate = endcoordinate, no meandering will be done - for performing meandering the profiledirection "
    "for the 1.profile must be given (enter an approximate endcoordinate which is not equal startcoordinate)";
constexpr char kSamplesDiffer[] = "number of samples must be equal for all original files";

// The codes without a format read nothing: their input counts as exhausted
// at once.
class NoInputReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion&) override { return TInputOpening::Opened; }
  bool InputExhausted(TImportConversion&) override { return true; }
  bool ReadTrace(TImportConversion&) override { return false; }
};

// A recording of several files is named once: of entries with the same base
// (the text before the first point) only the last stays.
void RemoveDuplicateRecordings() {
  // Works on the list from slot 1, walking backwards so that the last entry of a base is met first
  // and stays. "A.1", "B.1", "A.2" becomes "B.1", "A.2" with a count of 2. A name without a point
  // is its own base.
  const int32_t count = std::min(Import.FileNameListCount, kFileNameListCapacity);
  std::unordered_set<std::string> later;
  for (int32_t i = count; i >= 1; --i) {
    std::string& name = Import.FileNameList[size_t(i)];
    const std::string base = name.substr(0, name.find('.'));
    if (!later.insert(base).second) name.clear();
  }
  int32_t kept = 0;
  for (int32_t i = 1; i <= count; ++i) {
    std::string& name = Import.FileNameList[size_t(i)];
    if (name.empty()) continue;
    ++kept;
    // The test avoids moving a string onto itself, which could lose its text.
    if (kept != i) Import.FileNameList[size_t(kept)] = std::move(name);
  }
  for (int32_t i = kept + 1; i <= count; ++i) Import.FileNameList[size_t(i)].clear();
  Import.FileNameListCount = kept;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The channel number a file name carries before a three-character extension
// (IDS: in its third and fourth character).
void ChannelNumberFromName(const std::string& name, int32_t code) {
  // "LINE12.DAT" has 10 characters, so units come from index 5 and tens from index 4, which gives
  // 12. For code 19, "AB07" gives 7. Names too short leave the digits at 0, which is no digit
  // character.
  const size_t size = name.size();
  char units = 0, tens = 0;
  if (code == 19) {
    if (size >= 4) units = name[3];
    if (size >= 3) tens = name[2];
  } else {
    if (size >= 5) units = name[size - 5];
    if (size >= 6) tens = name[size - 6];
  }
  // Without a units digit MultiChannelNumber stays as it was. A missing tens digit just leaves a
  // number below 10.
  if (!IsDigit(units)) return;
  float number = float(units - '0');
  if (IsDigit(tens)) number += 10.0f * float(tens - '0');
  Profile.MultiChannelNumber = number;
}

int32_t ScanDirectionCode() {
  const char letter = Profile.ProfileDirectionAxis.empty() ? '\0' : Profile.ProfileDirectionAxis[0];
  return letter == 'X' ? 1 : letter == 'Y' ? 2 : 0;
}

}  // namespace

void ConvertImportFiles(bool WriteOutput, int32_t MaxTraces, bool& ErrorFlag, int32_t FormatCode) {
  TConversionRun run(WriteOutput, MaxTraces, ErrorFlag, FormatCode);
  run.Run();
}

void ShowImportProgress() {
  StartStatusReport();
  AddStatusLine("data-import");
  AddStatusLine("file " + FormatInt(Import.ImportFileIndex) + " of " + FormatInt(Import.FileNameListCount) +
                " files");
  AddStatusLine("input file: " + ShownName(Import.ImportInputFileName));
  AddStatusLine("output file: " + ShownName(Files.NewDataFileName));
}

TConversionRun::TConversionRun(bool WriteOutput, int32_t MaxTraces, bool& ErrorFlag, int32_t FormatCode)
    : writeOutput_(WriteOutput), error_(ErrorFlag), row_(FindImportFormat(FormatCode)) {
  c_.FormatCode = FormatCode;
  c_.WriteOutput = WriteOutput;
  c_.MaxTraces = MaxTraces;
  // Readers write their notes through this pointer into the same report, so the report must stay
  // open until the reader has finished.
  c_.Report = &report_;
}

void TConversionRun::Run() {
  error_ = false;
  if (row_)
    reader_ = row_->MakeReader();
  else
    reader_ = std::make_unique<NoInputReader>();
  // A false return has set error_ already and comes before any input file is opened, so the
  // closing step is not needed.
  if (!Prepare()) return;
  FindLargestSampleCount();
  // Found before the first file is converted, because one factor applies to the traces of all
  // files. It needs a pass over the samples, so it is done only when integer samples will be
  // written; 1 means that the trace loop leaves samples alone.
  Import.ImportSampleScale = writeOutput_ && IsIntegerLayout(Profile.DataFormatCode)
                                 ? Int16SampleFactor(ScanImportSamples(c_.FormatCode, false))
                                 : 1;
  EndOfConversion(FileLoop());
  Import.ImportSampleScale = 1;
}

bool TConversionRun::Prepare() {
  ProfileState& p = Profile;
  c_.Ln16 = std::log(16.0);
  p.MultiChannelNumber = 1;
  Import.ImportTraceIncrementMissing = true;
  p.TraceIncrement = 1;
  if (!row_ || !row_->KeepsDialogTimeIncrement) p.TimeIncrement = 0;
  if (Import.FileNameListCount < 1 || Import.FileNameList[1].empty()) {
    error_ = true;
    return false;
  }
  ClearCurrentTraceHeader();
  for (size_t k = 1; k <= 8; ++k) p.GainValueTimes[k] = p.GainValueDecibels[k] = 0;
  // Splits and channels move LineNumber during the run. The saved value goes back in
  // EndOfConversion, while ImportNextLineNumber supplies the number each file starts with.
  savedLineNumber_ = p.LineNumber;
  Import.ImportNextLineNumber = p.LineNumber;

  GetProfileDirectionRange(directionStart_, directionEnd_);
  GetProfileConstantRange(constantStart_, constantEnd_);
  // Meandering swaps start and end from file to file. With equal values the swap changes nothing,
  // so the user must agree to go on without it.
  if (directionStart_ == directionEnd_ && Import.Meandering && IsMode({kParallelLines, kMultichannel}) &&
      !AskYesNo(kMeanderingWarning)) {
    error_ = true;
    return false;
  }
  // A second copy of the range: directionStart_ and directionEnd_ are swapped when meandering,
  // while this pair is what a split continues from and what the finishing of a single output line
  // uses.
  GetProfileDirectionRange(lineStart_, lineEnd_);
  if (row_ && row_->FreeBinary) {
    // The typed length is kept apart from the limited one. With 65,000 typed, the reader is told
    // 65,000 through FileSamples while the profile starts at 64,990, and the typed value returns
    // at the end of the run.
    enteredSamples_ = p.NumberOfSamples;
    if (p.NumberOfSamples > kFreeBinarySampleLimit) p.NumberOfSamples = kFreeBinarySampleLimit;
  }
  // Must come before the progress bar is set, since it may shorten the list the bar counts.
  if (row_ && row_->SeveralFilesPerBase) RemoveDuplicateRecordings();

  // Without its report the run has nowhere to say what it made.
  if (!StartImportReport(report_, kImportReportWidth)) {
    error_ = true;
    return false;
  }
  SetProgressBar(Import.FileNameListCount, 1);
  Flags.CancelFlag = false;
  // The trace loop divides by this value, so it must not be 0.
  if (IsMode({k3DFileEquidistant})) Import.ImportTracesPer2DLine = std::max(Import.ImportTracesPer2DLine, 1);
  lineIncrementSign_ = Import.ImportLineTraceIncrement < 0 ? -1 : 1;
  // Meandering with several channels changes both values. The saved ones go into the channel
  // headers and are restored at the end.
  savedLineDistance_ = Import.LineDistance;
  savedLineTraceIncrement_ = Import.ImportLineTraceIncrement;
  return true;
}

void TConversionRun::FindLargestSampleCount() {
  c_.LargestFileSamples = 0;
  if (!Import.CheckTraceLength || !JoinedMode() || (c_.FormatCode != 13 && c_.FormatCode != 21)) return;
  // Each file as its reader opens it: a trace the reader drops, or a file it
  // refuses, does not size the line's traces.
  c_.LargestFileSamples = LargestOpenedSampleCount(c_.FormatCode);
}

TRunEnd TConversionRun::FileLoop() {
  if (IsMode({kGeometryFilelist})) {
    const std::string& name = Import.MultiComponentFileName;
    // Stays open across the files, because OpenOutputs takes the next line from it for each one.
    geometryList_.open(ResolveCaseInsensitive(FromStoredName(name)), std::ios::binary);
    if (!geometryList_.is_open()) {
      error_ = true;
      ShowErrorAbort("error during opening geometry file" + ShownName(name));
      return TRunEnd::Closing;
    }
  }
  ReadBaseline();
  const int32_t count = std::min(Import.FileNameListCount, kFileNameListCapacity);
  for (int32_t i = 1; i <= count; ++i) {
    const TRunEnd end = ConvertFile(i);
    if (end != TRunEnd::Go) return end;
    CurrentProgress().stepIt();
    if (i == 1) CheckProfileCoordinateRanges();
    // A cancel or a last-file request leaves the loop as a normal end, so the settings are still
    // restored.
    if (Flags.CancelFlag || lastFile_) break;
  }
  return TRunEnd::Go;
}

void TConversionRun::SetUpFile(int32_t i) {
  Import.ImportFileIndex = i;
  Profile.LineNumber = Import.ImportNextLineNumber;
  // A range of 0 to 100 becomes 100 to 0 for file 2 and 0 to 100 again for file 3. The swap must
  // come before the ranges are set in the profile below.
  if (i >= 2 && Import.Meandering && IsMode({kParallelLines, kMultichannel})) {
    std::swap(directionStart_, directionEnd_);
    std::swap(constantStart_, constantEnd_);
    if (IsMode({kMultichannel})) {
      // Uses the channel count of the file before and the sign before it is flipped. With a saved
      // distance of 2, an increment of 0.5 and 4 channels, file 2 gets 0.5 * 3 + 2 = 3.5 and file
      // 3 gets -0.5 * 3 + 2 = 0.5.
      Import.LineDistance = std::fabs(Import.ImportLineTraceIncrement) * float(lineIncrementSign_) *
                                float(previousChannels_ - 1) +
                            savedLineDistance_;
      lineIncrementSign_ = -lineIncrementSign_;
      Import.ImportLineTraceIncrement = -Import.ImportLineTraceIncrement;
    }
  }
  ClearFlowSteps(Profile.HeaderProcessingFlow);
  SetProfileDirectionRange(directionStart_, directionEnd_);
  SetProfileConstantRange(constantStart_, constantEnd_);
  Profile.StartTime = 0;
  const std::string& entry = Import.FileNameList[size_t(i)];
  Import.ImportInputFileName = Dirs.ImportDirectory + "/" + entry;
  // A joined line keeps the base name of its first file, and with it the channel number taken from
  // that name below.
  if (i == 1 || PerFileMode()) Files.ProfileBaseName = entry;
  ChannelNumberFromName(Files.ProfileBaseName, c_.FormatCode);
}

void TConversionRun::CloseImportInputFiles() { reader_->CloseInput(c_); }

void TConversionRun::ReadBaseline() {
  baseline_ = false;
  if (c_.FormatCode != 8 || !Import.ReadMarkerEvent || GlobalSettings.Lumox2DMode ||
      GlobalSettings.CrossholeMode)
    return;
  bool failed = false;
  std::vector<std::string> entries;
  std::vector<float> angles;
  int32_t entryCount = 0;
  ReadMalaBaseline(failed, entries, baselineFlipped_, Import.Meandering, baselinePosition_, entryCount, angles,
                   baselineDistances_);
  // The lines are then converted where the dialog places them.
  if (failed)
    Import.ReadMarkerEvent = false;
  else
    baseline_ = true;
}

bool TConversionRun::PlaceOnBaseline(int32_t i) {
  // True means that nothing failed, also when there is no baseline to use: EndOutputLine takes the
  // whole line back on false.
  if (!baseline_ || !Import.ReadMarkerEvent) return true;
  ProfileState& p = Profile;
  double start = 0, end = 0;
  GetProfileDirectionRange(start, end);
  const size_t f = size_t(i);
  // The baseline lists are indexed by file number. A file beyond their end counts as distance 0
  // and not flipped.
  PlaceLineOnBaseline(start, end, baselinePosition_, f < baselineDistances_.size() ? baselineDistances_[f] : 0.0f,
                      f < baselineFlipped_.size() && baselineFlipped_[f], p.NumberOfTraces, p.TraceIncrement);
  p.ProfileStart = start;
  p.ProfileEnd = end;
  SetProfileDirectionRange(start, end);
  // The header call works on a copy, and the value from before is put back after it.
  float entered = p.InputValueScaling;
  const bool written = WriteImportedHeaders(entered);
  p.InputValueScaling = entered;
  return written;
}

TRunEnd TConversionRun::CompareSampleCount(int32_t i) {
  // Checked before the file's traces join the line, whose records have the
  // first file's length: in every mode that writes all files into one line.
  const ProfileState& p = Profile;
  // joinedSamples_ is set at the end of ConvertFile, so from the second file on it holds the
  // length of the file before, which had passed this same test.
  if (i < 2 || PerFileMode() || p.NumberOfSamples == joinedSamples_) return TRunEnd::Go;
  CloseImportInputFiles();
  const auto& names = Import.FileNameList;
  const std::string text = std::string(kSamplesDiffer) + " - " + ShownName(names[1]) + ": " +
                           FormatInt(joinedSamples_) + ", " + ShownName(names[size_t(i)]) + ": " +
                           FormatInt(p.NumberOfSamples);
  report_.WriteLine(text, kImportReportWidth);
  ShowErrorAbort(text);
  error_ = true;
  // The profile state holds this file's header now: the traces of the files
  // before would be written under its distance unit, increment and date.
  // The refused line is written not at all.
  TakeBackRun();
  return TRunEnd::Closing;
}

// Opens one file, checks its header values, opens or continues the output line, reads the traces
// and finishes the line when it is due. Each early return closes the input once it has been
// opened, and errors first keep or drop what the open line holds.
TRunEnd TConversionRun::ConvertFile(int32_t i) {
  SetUpFile(i);
  // Names are made for the first file even in a run that writes nothing, but a failure ends the
  // run only when output is wanted.
  if (i == 1 && !MakeNewRawDataNames(false, Profile.FileNameFactor) && writeOutput_) {
    error_ = true;
    return TRunEnd::Closing;
  }
  c_.FileIndex = i;
  c_.FileTraceCounter = c_.RunningTraceCounter = 0;
  c_.Split = false;
  // The free formats read traces of the length typed in the dialog.
  c_.FileSamples = row_ && row_->FreeBinary ? enteredSamples_ : 0;
  c_.FileScanCount = 0;
  c_.ReaderError = c_.IncompleteTrace = false;
  c_.NonFiniteSamples = 0;
  cancelledInFile_ = false;
  switch (reader_->OpenInput(c_)) {
    case TInputOpening::Opened: break;
    // Both failures finish the open line. They differ in the return value: FileLoop still lets
    // EndOfConversion restore the settings, Closing does not.
    case TInputOpening::CannotOpen:
      CloseImportInputFiles();
      error_ = true;
      FinishLineAfterError(i);
      return TRunEnd::FileLoop;
    case TInputOpening::Failed:
      CloseImportInputFiles();
      error_ = true;
      FinishLineAfterError(i);
      return TRunEnd::Closing;
  }
  // What the header pass read short is the opening's to tell.
  c_.IncompleteTrace = false;
  // An increment the recording states is the profile's: one walked backwards
  // is told and taken by its magnitude, and none (0) is missing.
  if (!Import.ImportTraceIncrementMissing) {
    if (const std::string note = TakeStatedTraceIncrement(); !note.empty()) TellReadAsTheFileHoldsIt(c_, note);
    if (Profile.TraceIncrement == 0) Import.ImportTraceIncrementMissing = true;
  }
  ProfileState& p = Profile;
  if (p.NumberOfSamples > kMaxSamples) p.NumberOfSamples = kMaxSamples;
  p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
  // Must be settled before any trace is counted, because trace numbers are divided by Channels.
  if (c_.Channels < 1 || c_.Channels > kMaxImportChannels) c_.Channels = 1;
  if (const TRunEnd end = CompareSampleCount(i); end != TRunEnd::Go) return end;
  // A later file of a joined line opens no output, where the axes are checked.
  if (writeOutput_ && lineOpen_) {
    if (const std::string bad = BadAxisValues(); !bad.empty()) {
      CloseImportInputFiles();
      // RefuseLine only marks the line closed and tells the reason, so the scratch outputs and
      // earlier pieces must be taken back first.
      TakeBackRun();
      return RefuseLine(bad);
    }
  }

  TRunEnd end = TRunEnd::Go;
  if (writeOutput_) {
    end = OpenOutputs(i);
  } else if (MultiChannelLine()) {
    // The scans begin behind every channel's header, outputs or not.
    for (int32_t ch = 1; ch < c_.Channels && !c_.ReaderError; ++ch) reader_->ReadChannelHeader(c_, ch);
    reader_->PositionAtFirstScan(c_);
    if (c_.ReaderError) end = TRunEnd::Closing;
  }
  if (end != TRunEnd::Go) {
    CloseImportInputFiles();
    error_ = true;
    FinishLineAfterError(i);
    return end;
  }
  end = TraceLoop(i);
  CloseImportInputFiles();
  // The error paths of TraceLoop have already dealt with the open line, so it must not be finished
  // again here.
  if (end != TRunEnd::Go) return end;
  TellNonFiniteSamples(c_, c_.NonFiniteSamples);
  p.NumberOfTraces = LineTraceCount();
  previousChannels_ = c_.Channels;
  const int32_t count = std::min(Import.FileNameListCount, kFileNameListCapacity);
  if (PerFileMode() || i == count || lastFile_ || Flags.CancelFlag) {
    if (writeOutput_) {
      // A line is cut short when the cancel stopped this file's traces, or when a joined line
      // still had files to come. A cancel noticed after the last trace of the last file leaves a
      // whole line.
      lineCutShort_ = Flags.CancelFlag && (cancelledInFile_ || (!PerFileMode() && i < count));
      const TRunEnd lineEnd = EndOutputLine(i, false);
      lineCutShort_ = false;
      if (lineEnd != TRunEnd::Go) return lineEnd;
    }
    // Reset only with a finished line, since a joined line goes on counting through its files.
    c_.TraceCounter = c_.WrittenCounter = 0;
  }
  joinedSamples_ = p.NumberOfSamples;
  if (JoinedMode()) {
    p.InputNumberOfSamples = p.NumberOfSamples;
    if (p.ProfileDataType == 3 && i < count) WriteImportReportHeader(report_, i, kImportReportWidth, reportLine_);
  }
  return TRunEnd::Go;
}

TRunEnd TConversionRun::TraceLoop(int32_t i) {
  const int32_t channels = c_.Channels;
  const int32_t scanDirection = ScanDirectionCode();
  const bool equidistant = IsMode({k3DFileEquidistant}) && c_.FormatCode != 33;
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  idleTraces_ = 0;
  while (!reader_->InputExhausted(c_)) {
    if (Flags.CancelFlag) {
      cancelledInFile_ = true;
      break;
    }
    // Three counts run side by side: n counts the traces of the output line, FileTraceCounter
    // those since the file or its last split began, and r those of the whole file. All include
    // every channel.
    const int32_t n = ++c_.TraceCounter;
    ++c_.FileTraceCounter;
    const int32_t r = ++c_.RunningTraceCounter;
    // Scans of the recording that went into earlier lines of a split.
    Import.ImportSplitTraceOffset = c_.Split ? (r - 1) / channels - (n - 1) / channels : 0;
    // The header record is reused for each trace. Cleared fields keep a reader that does not fill
    // them from passing on the values of the trace before.
    h.Marker = 0;
    h.ReceiverX = h.ReceiverY = h.ReceiverZ = 0;
    h.TimeCollect = 0;
    if (n % 10 == 0) ReplaceProgressLine("import trace no: " + FormatInt(n));
    // A false answer lets this file finish; FileLoop then stops after it.
    if (!ProcessProgressEvents()) lastFile_ = true;
    const int64_t position = reader_->InputPosition(c_);
    if (!reader_->ReadTrace(c_)) {
      // A trace that could not be read whole is neither written nor counted,
      // but the bytes it left are told.
      --c_.TraceCounter;
      --c_.FileTraceCounter;
      --c_.RunningTraceCounter;
      if (!c_.ReaderError) {
        TellIncompleteTrace(position);
        break;
      }
    }
    // Reached also after a failed read, whose counters were lowered above, so the line is finished
    // with correct counts.
    if (c_.ReaderError) {
      error_ = true;
      FinishLineAfterError(i);
      return TRunEnd::Closing;
    }
    // The channels of one scan may come from one read; a whole scan that
    // consumed nothing would repeat forever.
    idleTraces_ = position >= 0 && reader_->InputPosition(c_) == position ? idleTraces_ + 1 : 0;
    // With 4 channels from one read, the position stands still for at most 3 calls in a row; a
    // fourth means that a whole scan took nothing. A negative position turns the test off.
    if (idleTraces_ >= channels) return TraceWithoutInput(i);
    if (Import.ImportSampleScale != 1) ScaleTraceSamples(Import.ImportSampleScale, Profile.NumberOfSamples);
    // Tested before writing: with one channel and a limit of 1,000, trace 1,001 is read but not
    // written.
    if (n / channels > c_.MaxTraces) return TraceLimitReached();
    // With 50 traces per line and 2 channels, traces 1 to 100 get ensemble 1 and trace 101 gets 2.
    // The 64-bit product cannot overflow.
    if (equidistant) h.EnsembleNumber = int32_t((n - 1) / (int64_t(Import.ImportTracesPer2DLine) * channels) + 1);
    h.ScanDirection = scanDirection;
    if (writeOutput_) {
      if (const TRunEnd end = WriteTrace(i); end != TRunEnd::Go) return end;
    }
    // With 2 channels and a maximum of 500, the split comes after trace 1,000, when the scan is
    // whole. At the end of the input there is no split, as the new line would be empty.
    if (row_ && row_->SplitLines && n / channels == Import.ImportMaxTracesPerLine && !reader_->InputExhausted(c_)) {
      if (const TRunEnd end = SplitLine(i); end != TRunEnd::Go) return end;
    }
  }
  return TRunEnd::Go;
}

void TConversionRun::TellIncompleteTrace(int64_t TraceStart) {
  if (!c_.IncompleteTrace) return;
  c_.IncompleteTrace = false;
  // A file without a whole trace makes a line without one, which is told.
  if (TraceStart < 0 || TraceStart >= c_.InputSize || c_.TraceCounter < 1) return;
  // TraceStart is the position before the failed read. In an input of 10,000 bytes with a start of
  // 9,600, 400 bytes are told as not imported.
  TellBytesNotImported(c_, c_.InputSize - TraceStart, c_.FileTraceCounter);
}

TRunEnd TConversionRun::TraceLimitReached() {
  CloseImportInputFiles();
  error_ = true;
  // Writes the line's entry into the report, so it must come before the report is closed and
  // shown. reportShown_ then keeps EndOfConversion from showing it twice.
  FinishLineAfterError(Import.ImportFileIndex);
  report_.Close();
  ShowErrorOk("max. number " + FormatInt(c_.MaxTraces) + " of traces reached");
  ShowImportReport();
  reportShown_ = true;
  return TRunEnd::Closing;
}

TRunEnd TConversionRun::TraceWithoutInput(int32_t i) {
  // The trace read from nothing is neither written nor counted.
  --c_.TraceCounter;
  --c_.FileTraceCounter;
  --c_.RunningTraceCounter;
  CloseImportInputFiles();
  const std::string text = "error during reading import file " + ShownName(Import.ImportInputFileName) + " - trace without data";
  report_.WriteLine(text, kImportReportWidth);
  ShowErrorAbort(text);
  error_ = true;
  FinishLineAfterError(i);
  return TRunEnd::Closing;
}

void TConversionRun::EndOfConversion(TRunEnd how) {
  ProfileState& p = Profile;
  const bool further = how != TRunEnd::Closing;
  if (further) {
    geometryList_.close();
    p.LineNumber = savedLineNumber_;
    if (c_.FormatCode != 33) Import.LineDistance = savedLineDistance_;
    Import.ImportLineTraceIncrement = savedLineTraceIncrement_;
  }
  // From here on the lines of the run stay. A refused join has taken its lines back before this
  // point.
  runRollback_.Keep();
  // Comes before the report is closed, as the reader may still write to it.
  if (reader_) reader_->FinishConversion(c_, error_);
  report_.Close();
  if (!reportShown_ && !report_.Abandoned() && !IsDirectReportCode(Import.DirectImportFormat)) ShowImportReport();
  if (!further) return;
  // A file the run never wrote is no profile to show.
  if (writeOutput_ && linePublished_ && !Files.NewDataFileName.empty()) {
    // Keeps the index within the line slots, whatever target was set.
    const int32_t slot = std::clamp(Import.ImportTargetSlot, 1, kLineSlots);
    Files.DataFileNames[size_t(slot)] = Files.NewDataFileName;
    int32_t recordSize = 0;
    if (slot == 1) LoadCurrentTracePositions(recordSize);
  }
  if (row_ && row_->FreeBinary) p.NumberOfSamples = uint16_t(enteredSamples_);
}
