// The output lines of a conversion run: naming, the existence question,
// creation, writing, the split of long recordings and the finishing and
// showing of each line.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/NumericGeometry.h"
#include "core/ProfileCoordinates.h"
#include "core/TraceHeaderReset.h"
#include "core/TraceFile.h"
#include "core/ValueChecks.h"
#include "import/AxisRanges.h"
#include "import/ConversionDriver.h"
#include "import/ConversionRun.h"
#include "import/GeometryFile.h"
#include "import/ImportGeometry.h"
#include "import/ImportModes.h"
#include "import/ImportServices.h"
#include "import/ImportText.h"
#include "import/ImportTraceInput.h"
#include "import/PostImport.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kLastLineNumber = 99;
constexpr int32_t kLastSplitLineNumber = 90;
constexpr int32_t kSplitLineStep = 10;

// The line number of channel c of a line numbered First: one more per
// channel while below the last; undone by going back to First, since the
// steps stop there.
int32_t ChannelLineNumber(int32_t First, int32_t c) {
  return First >= kLastLineNumber ? First : std::min(First + c, kLastLineNumber);
}

bool FileExists(const std::string& name) {
  std::error_code ec;
  return !name.empty() && fs::exists(ResolveCaseInsensitive(FromStoredName(name)), ec);
}

std::string ChannelHeaderName(const std::string& dataName) {
  return dataName.size() >= 3 ? dataName.substr(0, dataName.size() - 3) + "PAR" : dataName;
}

bool KeepsEditedHeaders() {
  return GlobalSettings.KeepExistingParFilesSetting == 1 && IsDirectReportCode(Import.DirectImportFormat);
}

void ApplyGeometryOfDataType() {
  const int32_t type = Profile.ProfileDataType;
  if (type == 1 || type == 5 || type == 6)
    ApplyImportProfileGeometry(true);
  else if (type == 2)
    ResetImportProfileGeometry(true);
}

// The direction range of a line that continues Traces traces after the one
// that began at Start..End.
void ContinueLine(double start, double end, int32_t traces) {
  const double sign = start > end ? -1.0 : 1.0;
  const double shift = double(traces) * sign * double(Profile.TraceIncrement);
  const char letter = FirstLetter(Profile.ProfileDirectionAxis);
  const int32_t type = Profile.ProfileDataType;
  const char axis = letter == 'X' || type == 1 || type == 2   ? 'X'
                    : letter == 'Y' || type == 5 || type == 6 ? 'Y'
                    : letter == 'Z'                           ? 'Z'
                                                              : '\0';
  const AxisRange r = RangeOfAxis(axis);
  if (!r.start) return;
  *r.start = shift + start;
  *r.end = shift + end;
}

}  // namespace

bool TConversionRun::MultiChannelLine() const { return row_ && row_->MultiChannel && c_.Channels >= 2; }

int32_t TConversionRun::LineTraceCount() const {
  if (IsMode({kMultiComponents})) return c_.WrittenCounter;
  return c_.TraceCounter / c_.Channels;
}

bool TConversionRun::ConfirmOverwrite(bool Plural) {
  if (!Import.ImportCheckExistingFiles) return true;
  bool exists = false;
  if (Plural) {
    for (int32_t c = 0; c < c_.Channels; ++c) exists = exists || FileExists(channelNames_[size_t(c)]);
  } else {
    exists = FileExists(Files.NewDataFileName);
  }
  if (!exists) return true;
  if (AskYesNo(Plural ? " outputfile(s) already exist(s) - overwrite" : " outputfile already exists - overwrite"))
    return true;
  error_ = true;
  Files.NewDataFileName.clear();
  return false;
}

// A line's name may repeat an earlier line's where the naming has run out
// of line numbers or where two inputs share a base name; the later line then
// takes an apart name, which the report gives with the line.
std::string TConversionRun::TakeOutputName(const std::string& Name) {
  const std::string taken = outputNames_.Take(Name, Import.ImportInputFileName);
  if (taken == Name) return Name;
  const std::string text = GaveWayText(Name, taken, Import.ImportInputFileName);
  if (taken.empty()) {
    ShowErrorAbort(text);
    error_ = true;
    return {};
  }
  report_.WriteLine(text, kImportReportWidth);
  return taken;
}

bool TConversionRun::CreateOutput(int32_t Channel, const std::string& Name) {
  ScratchRecordFile& file = outputs_[size_t(Channel)];
  if (file.Create(Name, recordSizes_[size_t(Channel)])) {
    channelNames_[size_t(Channel)] = Name;
    channelWritten_[size_t(Channel)] = 0;
    outputChannels_ = Channel + 1;
    if (Channel == 0) {
      amplitudes_ = TAmplitudeRange{};
      linePublished_ = false;
    }
    lineOpen_ = true;
    return true;
  }
  const int io = file.IoResult;
  DiscardOutputs();
  lineOpen_ = false;
  ShowErrorAbort("error " + FormatInt(io) + " during opening outputdata file " + ShownName(Name));
  error_ = true;
  return false;
}

bool TConversionRun::CommitOutputs() {
  // The profiles of these names, and the folder's header of the settings in
  // work, come back if the line cannot be finished.
  lineRollback_.Keep();
  GuardLineNames(lineRollback_);
  // Only a run joining its files into one line can be refused after a line.
  if (!PerFileMode()) GuardLineNames(runRollback_);
  if (PublishTogether(std::span<ScratchRecordFile>(outputs_))) {
    linePublished_ = true;
    return true;
  }
  lineRollback_.Undo();
  error_ = true;
  return false;
}

void TConversionRun::GuardLineNames(FileRollback& Rollback) const {
  Rollback.Guard(Dirs.RawDataDirectory + "/MESSROH.PAR");
  for (int32_t c = 0; c < outputChannels_; ++c) {
    if (!outputs_[size_t(c)].IsOpen()) continue;
    Rollback.Guard(channelNames_[size_t(c)]);
    Rollback.Guard(ChannelHeaderName(channelNames_[size_t(c)]));
  }
  if (outputChannels_ == 1 && !Files.NewHeaderFileName.empty()) Rollback.Guard(Files.NewHeaderFileName);
}

// A line whose traces were put in place but whose header, a rewrite after
// it, or its report lines could not be written (told once): every file of
// the line is taken back, an earlier profile of its names comes back as it
// was, the report is of the lines kept before (or the run before's stays),
// and the run ends.
TRunEnd TConversionRun::UndoLine() {
  lineRollback_.Undo();
  linePublished_ = false;
  report_.Abandon();
  Files.NewDataFileName.clear();
  error_ = true;
  return TRunEnd::Closing;
}

// A refused join publishes nothing: the line in work is dropped, every line
// of the run put in place before (the pieces of a split recording) is taken
// back, and what their names held before the run comes back.
void TConversionRun::TakeBackRun() {
  DiscardOutputs();
  lineOpen_ = false;
  runRollback_.Undo();
  linePublished_ = false;
  Files.NewDataFileName.clear();
}

void TConversionRun::DiscardOutputs() {
  for (ScratchRecordFile& file : outputs_) file.Discard();
}

TRunEnd TConversionRun::OpenSingleOutput() {
  recordSizes_[0] = TraceRecordSizeFor(Profile.DataFormatCode, Profile.NumberOfSamples);
  lineSamples_ = Profile.NumberOfSamples;
  lineTimeRange_ = Profile.TimeRange;
  if (lineSamples_ < 1) return RefuseTracesWithoutSamples();
  if (const std::string bad = BadAxisValues(); !bad.empty()) return RefuseLine(bad);
  Files.NewDataFileName = TakeOutputName(Files.NewDataFileName);
  if (Files.NewDataFileName.empty()) return TRunEnd::Closing;
  Files.NewHeaderFileName = HeaderFileNameFromDataName(Files.NewDataFileName);
  ShowImportProgress();
  if (!ConfirmOverwrite(false)) return TRunEnd::Closing;
  return CreateOutput(0, Files.NewDataFileName) ? TRunEnd::Go : TRunEnd::Closing;
}

bool TConversionRun::SelectComponents() {
  bool failed = false;
  ReadMultiComponentList(components_, failed);
  if (failed) Files.NewDataFileName.clear();
  return !failed;
}

TRunEnd TConversionRun::OpenOutputs(int32_t i) {
  const bool multi = MultiChannelLine();
  const bool geometryModes = IsMode({kGeometryFile, kGeometryFilelist});
  if (i == 1 && !geometryModes) {
    if (!multi) {
      if (IsMode({kMultiComponents}) && !SelectComponents()) return TRunEnd::Closing;
      return OpenSingleOutput();
    }
  } else if (JoinedMode()) {
    if (IsMode({kMultiComponents})) {
      if (!SelectComponents()) return TRunEnd::Closing;
      ShowImportProgress();
    }
  } else if (PerFileMode()) {
    std::string listLine;
    if (IsMode({kGeometryFilelist})) ReadTextFileLine(geometryList_, listLine);
    bool failed = false;
    ReadGeometryFile(Import.ImportCombineMode, Import.MultiComponentFileName, Import.FileNameList[size_t(i)],
                     listLine, failed, Import.LineDistance);
    if (failed) return TRunEnd::Closing;
    GetProfileDirectionRange(directionStart_, directionEnd_);
    GetProfileConstantRange(constantStart_, constantEnd_);
    lineStart_ = directionStart_;
    lineEnd_ = directionEnd_;
    if (!multi) {
      if (!MakeNewRawDataNames(false, Profile.FileNameFactor)) return TRunEnd::Closing;
      return OpenSingleOutput();
    }
  }
  if (!multi) return TRunEnd::Go;
  if (PerFileMode() || i == 1) {
    NameChannelOutputs(i);
    if (!ConfirmOverwrite(true)) return TRunEnd::Closing;
    return CreateChannelOutputs(false);
  }
  // The channels of a later file join the open line; its scans begin
  // behind all of its channel headers.
  NameChannelOutputs(i);
  for (int32_t c = 1; c < c_.Channels && !c_.ReaderError; ++c) reader_->ReadChannelHeader(c_, c);
  reader_->PositionAtFirstScan(c_);
  return c_.ReaderError ? TRunEnd::Closing : TRunEnd::Go;
}

void TConversionRun::NameChannelOutputs(int32_t i) {
  const int32_t channels = c_.Channels;
  StartStatusReport();
  AddStatusLine("data-import");
  AddStatusLine("file " + FormatInt(i) + " of " + FormatInt(Import.FileNameListCount) + " files");
  AddStatusLine("input file: " + ShownName(Import.ImportInputFileName));
  // A line whose outputs are open keeps its names.
  if (lineOpen_) {
    for (int32_t c = 0; c < channels; ++c) AddStatusLine("output file: " + ShownName(channelNames_[size_t(c)]));
    return;
  }
  const bool multichannel = IsMode({kMultichannel});
  const int32_t firstLine = Profile.LineNumber;
  for (int32_t c = 0; c < channels; ++c) {
    if (multichannel && Profile.FileNameSpecification == "original name" && Utf8Length(Files.ProfileBaseName) >= 75)
      Files.ProfileBaseName = Utf8Left(Files.ProfileBaseName, 74);
    if (multichannel && c >= 1) ShiftProfileConstantRange(Import.ImportLineTraceIncrement);
    Profile.LineNumber = ChannelLineNumber(firstLine, c);
    if (MakeNewRawDataNames(true, Profile.FileNameFactor)) {
      Files.NewDataFileName = TakeOutputName(Files.NewDataFileName);
      Files.NewHeaderFileName = HeaderFileNameFromDataName(Files.NewDataFileName);
    }
    const std::string& name = Files.NewDataFileName;
    AddStatusLine("output file: " + ShownName(name) + (FileExists(name) ? " file exists" : ""));
    channelNames_[size_t(c)] = name;
  }
  if (multichannel) ShiftProfileConstantRange(float(1 - channels) * Import.ImportLineTraceIncrement);
  Profile.LineNumber = firstLine;
}

TRunEnd TConversionRun::CreateChannelOutputs(bool AtSplit) {
  ProfileState& p = Profile;
  const int32_t channels = c_.Channels;
  const bool multichannel = IsMode({kMultichannel});
  for (int32_t c = 0; c < channels; ++c) {
    if (channelNames_[size_t(c)].empty()) {
      error_ = true;
      DiscardOutputs();
      return TRunEnd::Closing;
    }
  }
  const int64_t position = c_.Input.PositionBytes();
  const float increment = p.TraceIncrement;
  const bool incrementMissing = Import.ImportTraceIncrementMissing;
  const int32_t firstLine = p.LineNumber;
  for (int32_t c = 0; c < channels; ++c) {
    if (c >= 1 || AtSplit) {
      reader_->ReadChannelHeader(c_, c);
      if (c_.ReaderError) {
        DiscardOutputs();
        return TRunEnd::Closing;
      }
      // The increment of a split recording was found for the whole of it.
      if (AtSplit) {
        p.TraceIncrement = increment;
        Import.ImportTraceIncrementMissing = incrementMissing;
      }
      p.LineNumber = ChannelLineNumber(firstLine, c);
    }
    if (c_.ChannelSamples[size_t(c)] < 1) {
      DiscardOutputs();
      return RefuseTracesWithoutSamples();
    }
    if (const std::string bad = BadAxisValues(); !bad.empty()) {
      DiscardOutputs();
      return RefuseLine(bad);
    }
    p.NumberOfSamples = uint16_t(c_.ChannelSamples[size_t(c)]);
    Files.NewDataFileName = channelNames_[size_t(c)];
    Files.NewHeaderFileName = ChannelHeaderName(Files.NewDataFileName);
    if (!AtSplit && KeepsEditedHeaders() && FileExists(Files.NewHeaderFileName)) ReadParameterFile(1, 0, 1);
    recordSizes_[size_t(c)] = TraceRecordSizeFor(p.DataFormatCode, c_.ChannelSamples[size_t(c)]);
    if (!CreateOutput(c, Files.NewDataFileName)) return TRunEnd::Closing;
    if (multichannel && c >= 1 && !AtSplit) {
      ShiftProfileConstantRange(Import.ImportLineTraceIncrement);
      Files.HeaderFileName = Files.NewHeaderFileName;
    } else {
      Files.HeaderFileName = Dirs.RawDataDirectory + "/MESSROH.PAR";
    }
    ApplyGeometryOfDataType();
    if (AtSplit) {
      ContinueLine(channelLineStart_[size_t(c)], channelLineEnd_[size_t(c)], p.NumberOfTraces);
    }
    const float lineDistance = Import.LineDistance, lineIncrement = Import.ImportLineTraceIncrement;
    if (c_.FormatCode != 33) Import.LineDistance = savedLineDistance_;
    Import.ImportLineTraceIncrement = savedLineTraceIncrement_;
    p.MultiChannelNumber = float(c + 1);
    // Kept until the line is finished: an earlier profile of that name keeps
    // its header while the new traces are written.
    PackFileHeader(channelHeaders_[size_t(c)]);
    Import.LineDistance = lineDistance;
    Import.ImportLineTraceIncrement = lineIncrement;
  }
  if (AtSplit)
    c_.Input.SeekBytes(position);
  else
    reader_->PositionAtFirstScan(c_);
  p.LineNumber = firstLine;
  if (multichannel && !AtSplit) ShiftProfileConstantRange(float(1 - channels) * Import.ImportLineTraceIncrement);
  return TRunEnd::Go;
}

TRunEnd TConversionRun::WriteTrace(int32_t i) {
  ProfileState& p = Profile;
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  const int32_t n = c_.TraceCounter;
  const int32_t channel = MultiChannelLine() ? (n - 1) % c_.Channels : 0;
  if (CheckDiskSpaceOn()) {
    const std::optional<uint64_t> free =
        CurrentSystemInfo().freeSpace(fs::path(FromStoredName(channelNames_[size_t(channel)])));
    if (free && *free <= uint64_t(recordSizes_[size_t(channel)]) * uint64_t(c_.Channels)) {
      ShowErrorOk("not enough space on disk");
      CloseImportInputFiles();
      error_ = true;
      AbandonLine();
      return TRunEnd::Closing;
    }
  }
  if (Import.CheckDataForNANValues) ZeroNanValues(std::span<float>(TraceData), p.NumberOfSamples);
  // A profile holds numbers: what the recording holds as none becomes 0,
  // which is told once the file is converted.
  c_.NonFiniteSamples += ZeroNonFiniteSamples(TraceData.data(), p.NumberOfSamples);
  amplitudes_.Add(TraceData.data() + 1, p.NumberOfSamples);
  const int32_t type = p.ProfileDataType;
  if (IsMode({kSeveralLines}) && (type == 1 || type == 5 || type == 6)) ExtendReceiverCoordinateRange(n);
  if (IsMode({kCombineLines})) h.EnsembleNumber = i;
  bool& failed = Flags.TraceWriteError;
  failed = false;
  if (IsMode({kMultiComponents})) {
    const int32_t inFile = c_.FileTraceCounter;
    const size_t count = size_t(p.NumberOfSamples) + 1;
    if (inFile == components_.X) std::copy_n(TraceData.begin(), count, components_.XTrace.begin());
    if (inFile == components_.Y) std::copy_n(TraceData.begin(), count, components_.YTrace.begin());
    if (inFile == components_.Z) std::copy_n(TraceData.begin(), count, components_.ZTrace.begin());
    if (reader_->InputExhausted(c_))
      RotateAndWriteComponents(components_, outputs_[0], channelNames_[0], recordSizes_[0], c_.WrittenCounter,
                               failed);
  } else {
    WriteTraceRecord(outputs_[size_t(channel)], TraceData, h, p.NumberOfSamples, channelNames_[size_t(channel)],
                     recordSizes_[size_t(channel)], failed);
    if (!failed) {
      ++c_.WrittenCounter;
      ++channelWritten_[size_t(channel)];
    }
  }
  if (!failed) return TRunEnd::Go;
  // The writer has told why.
  CloseImportInputFiles();
  error_ = true;
  AbandonLine();
  return TRunEnd::Closing;
}

TRunEnd TConversionRun::SplitLine(int32_t i) {
  ProfileState& p = Profile;
  c_.Split = true;
  if (Import.ImportTraceIncrementMissing) {
    int32_t scans = int32_t(std::min<int64_t>(c_.FileScanCount, INT32_MAX));
    SetTraceIncrementFromLength(scans);
    Import.ImportTraceIncrementMissing = false;
  }
  p.NumberOfTraces = LineTraceCount();
  const bool multi = MultiChannelLine();
  if (writeOutput_) {
    if (const TRunEnd end = EndOutputLine(i, true); end != TRunEnd::Go) return end;
  }
  ClearCurrentTraceHeader();
  ContinueLine(lineStart_, lineEnd_, p.NumberOfTraces);
  if (p.LineNumber >= kLastSplitLineNumber) {
    ShowErrorOk("max. line number " + FormatInt(kLastSplitLineNumber) +
                " reached - the rest of the recording is not converted");
    error_ = true;
    return TRunEnd::Closing;
  }
  p.LineNumber += kSplitLineStep;
  c_.TraceCounter = c_.FileTraceCounter = c_.WrittenCounter = 0;
  if (!writeOutput_) return TRunEnd::Go;
  if (!multi) {
    if (!MakeNewRawDataNames(true, p.FileNameFactor)) {
      error_ = true;
      return TRunEnd::Closing;
    }
    return OpenSingleOutput();
  }
  NameChannelOutputs(i);
  if (!ConfirmOverwrite(true)) return TRunEnd::Closing;
  return CreateChannelOutputs(true);
}

// The format's colour scale, fixed before any sample was read, may show the
// line's amplitudes in one or two colours (floats about 1 on a scale made
// for 16-bit values): the colours then span the amplitudes, as the header
// written next keeps them.
void TConversionRun::ShowAmplitudesInColors() {
  ScaleColorsWhenAmplitudesHidden(amplitudes_);
}

TRunEnd TConversionRun::EndOutputLine(int32_t i, bool AtSplit) {
  if (c_.WrittenCounter == 0) {
    // A line without a trace is no profile; a Cancel before the first trace
    // says so only in the report.
    DiscardOutputs();
    lineOpen_ = false;
    ReportNoTraces();
    if (Flags.CancelFlag) return TRunEnd::Go;
    ShowErrorOk(NoTracesText());
    error_ = true;
    return TRunEnd::Closing;
  }
  if (!CommitOutputs()) {
    AbandonLine();
    return TRunEnd::Closing;
  }
  lineOpen_ = false;
  ShowAmplitudesInColors();
  if (MultiChannelLine()) return EndChannelLines(i, AtSplit);
  const ProfileState& p = Profile;
  const int64_t failures = WriteFailuresTold();
  if (!ApplyImportProcessing(Import.ImportFileFlipped, lineStart_, lineEnd_) || WriteFailuresTold() != failures ||
      !FinishImportedFile(writeOutput_, Import.ImportFileFlipped, 0) ||
      (!AtSplit && !PlaceOnBaseline(i)))
    return UndoLine();
  WriteImportReportHeader(report_, i, kImportReportWidth, reportLine_);
  // A line a Cancel left short is kept, and said to be so.
  const std::string cut = lineCutShort_ && !AtSplit ? CancelledLineText(Files.NewDataFileName, p.NumberOfTraces) : "";
  if (!cut.empty()) report_.WriteLine(cut, kImportReportWidth);
  if (!report_.Settle()) return UndoLine();
  lineRollback_.Keep();
  if (!cut.empty()) ShowWarning(cut);
  ShowOutputLine(i, Import.ImportTargetSlot);
  return TRunEnd::Go;
}

TRunEnd TConversionRun::EndChannelLines(int32_t i, bool AtSplit) {
  ProfileState& p = Profile;
  const int32_t channels = outputChannels_;
  ImportDisplayServices& display = CurrentImportDisplayServices();
  const bool shownAsTwo =
      !AtSplit && channels == 2 && Import.ImportDisplayTarget == 0 && !GlobalSettings.Lumox2DMode;
  if (shownAsTwo) {
    Plot.PlotShowSecondLine = true;
    if (!Plot.SplitHorizontal && !Plot.SplitVertical) Plot.SplitVertical = true;
    display.GenerateBoxSizes();
  }
  const int32_t firstLine = p.LineNumber;
  std::vector<std::string> cut;
  for (int32_t c = 0; c < channels; ++c) {
    p.LineNumber = ChannelLineNumber(firstLine, c);
    Files.NewDataFileName = channelNames_[size_t(c)];
    Files.NewHeaderFileName = ChannelHeaderName(Files.NewDataFileName);
    UnpackFileHeader(channelHeaders_[size_t(c)], 1, !AtSplit && KeepsEditedHeaders() ? 0 : 3);
    // A scan cut short leaves its first channels one trace ahead.
    p.NumberOfTraces = channelWritten_[size_t(c)];
    p.TraceIncrement = std::fabs(p.TraceIncrement);
    p.MultiChannelNumber = float(c + 1);
    const int64_t failures = WriteFailuresTold();
    if (!ApplyImportProcessing(Import.ImportFileFlipped, channelLineStart_[size_t(c)], channelLineEnd_[size_t(c)]) ||
        WriteFailuresTold() != failures || !FinishImportedFile(writeOutput_, Import.ImportFileFlipped, c))
      return UndoLine();
    WriteImportReportHeader(report_, i, kImportReportWidth, reportLine_);
    if (lineCutShort_ && !AtSplit) cut.push_back(CancelledLineText(Files.NewDataFileName, p.NumberOfTraces));
  }
  for (const std::string& line : cut) report_.WriteLine(line, kImportReportWidth);
  if (!report_.Settle()) return UndoLine();
  lineRollback_.Keep();
  if (!cut.empty()) {
    std::string text;
    for (const std::string& line : cut) text += (text.empty() ? "" : "\n") + line;
    ShowWarning(text);
  }
  // Shown when every channel is whole: a later channel's failure takes the
  // earlier ones back.
  for (int32_t c = 0; shownAsTwo && c < channels; ++c) {
    Import.ImportTargetSlot = c + 1;
    Files.NewDataFileName = channelNames_[size_t(c)];
    Files.NewHeaderFileName = ChannelHeaderName(Files.NewDataFileName);
    Files.DataFileNames[size_t(c + 1)] = Files.NewDataFileName;
    ShowOutputLine(i, c + 1);
  }
  if (shownAsTwo) {
    Import.ImportTargetSlot = 1;
    Files.NewDataFileName = channelNames_[0];
    Files.DataFileNames[1] = Files.NewDataFileName;
  }
  if (!IsMode({kInlineLines, kGeometryFile, kGeometryFilelist})) {
    if (IsMode({kMultichannel}))
      ShiftProfileConstantRange(float(1 - channels) * Import.ImportLineTraceIncrement);
    else
      p.LineNumber = firstLine;
  }
  ClearCurrentTraceHeader();
  c_.TraceCounter = c_.FileTraceCounter = c_.WrittenCounter = 0;
  return TRunEnd::Go;
}

void TConversionRun::ShowOutputLine(int32_t i, int32_t Slot) {
  ProfileState& p = Profile;
  bool failed = true;
  OpenProfileHeader(failed, Files.NewDataFileName, Slot);
  if (failed) return;
  AddStatusLine("plotting data");
  ImportDisplayServices& display = CurrentImportDisplayServices();
  const int32_t count = std::min(Import.FileNameListCount, kFileNameListCapacity);
  if (Import.ImportDisplayTarget == 0) {
    display.ShowFileInformation(Slot, ShownName(Files.NewDataFileName) + " / traces: " + FormatInt(p.NumberOfTraces) +
                                          " / samples: " + FormatInt(p.NumberOfSamples));
    if (IsMode({kNoSequence}) || i == count || lastFile_ || Flags.CancelFlag) display.LoadImportedProfile();
  } else if (Import.ImportDisplayTarget == 1) {
    display.LoadImported3DFile(Files.NewDataFileName);
  }
}

void TConversionRun::FinishLineAfterError(int32_t i) {
  if (!lineOpen_ || !writeOutput_) return;
  if (c_.WrittenCounter == 0) {
    // The error has been told; the report adds that nothing was made.
    DiscardOutputs();
    lineOpen_ = false;
    ReportNoTraces();
    return;
  }
  if (!CommitOutputs()) {
    AbandonLine();
    return;
  }
  lineOpen_ = false;
  ShowAmplitudesInColors();
  ProfileState& p = Profile;
  Import.ImportFileFlipped = Import.ImportFileProcessed = false;
  // The header tells the traces that are in the file.
  if (outputChannels_ == 1) {
    p.NumberOfTraces = c_.WrittenCounter;
    p.NumberOfSamples = lineSamples_;
    p.TimeRange = lineTimeRange_;
    if (!FinishImportedFile(true, false, 0)) {
      UndoLine();
      return;
    }
    WriteImportReportHeader(report_, i, kImportReportWidth, reportLine_);
    if (!report_.Settle()) {
      UndoLine();
      return;
    }
    lineRollback_.Keep();
    return;
  }
  for (int32_t c = 0; c < outputChannels_; ++c) {
    Files.NewDataFileName = channelNames_[size_t(c)];
    Files.NewHeaderFileName = ChannelHeaderName(Files.NewDataFileName);
    UnpackFileHeader(channelHeaders_[size_t(c)], 1, 3);
    p.NumberOfTraces = channelWritten_[size_t(c)];
    p.MultiChannelNumber = float(c + 1);
    if (!FinishImportedFile(true, false, c)) {
      UndoLine();
      return;
    }
    WriteImportReportHeader(report_, i, kImportReportWidth, reportLine_);
  }
  if (!report_.Settle()) {
    UndoLine();
    return;
  }
  lineRollback_.Keep();
}

// A line whose files could not be written is dropped whole: nothing of it
// appears under its names, and an earlier profile of those names stays as it
// was. The failure has been told once; the report is of the lines kept
// before, or the run before's stays.
void TConversionRun::AbandonLine() {
  if (!lineOpen_) return;
  DiscardOutputs();
  lineOpen_ = false;
  report_.Abandon();
  Files.NewDataFileName.clear();
}

// Traces of no sample would make a profile of nothing.
TRunEnd TConversionRun::RefuseTracesWithoutSamples() { return RefuseLine("no samples"); }

// The axes the reader found or the dialog gave: a sample interval of 0,
// below 0, NaN or infinite gives a profile of no time axis, and a trace
// increment, start time or line distance that is no finite number (a header
// value beyond single precision) one that cannot be drawn. Empty when they
// are usable.
std::string TConversionRun::BadAxisValues() {
  const ProfileState& p = Profile;
  if (!std::isfinite(p.TraceIncrement)) return NamedValue("traceincrement", p.TraceIncrement);
  if (!std::isfinite(p.StartTime)) return NamedValue("starttime", p.StartTime);
  if (!std::isfinite(Import.LineDistance)) return NamedValue("linedistance", Import.LineDistance);
  // This text form measures its time step on its first trace, read after
  // the output is opened.
  if (Import.ImportFormat == "ASCII-GEOTOMCG" && p.TimeIncrement == 0) return {};
  if (!IsPositiveFinite(p.TimeIncrement)) return NamedValue("timeincrement", p.TimeIncrement);
  const double range = double(p.NumberOfSamples) * double(p.TimeIncrement);
  if (!std::isfinite(float(range))) return NamedValue("timerange", range);
  return {};
}

TRunEnd TConversionRun::RefuseLine(const std::string& What) {
  lineOpen_ = false;
  const std::string text = NotWrittenText(What);
  report_.WriteLine(text, kImportReportWidth);
  ShowErrorOk(text);
  error_ = true;
  Files.NewDataFileName.clear();
  return TRunEnd::Closing;
}

std::string TConversionRun::NotWrittenText(const std::string& What) {
  return What + " in import file " + ShownName(Import.ImportInputFileName) + " - no profile written";
}

std::string TConversionRun::NoTracesText() const { return NotWrittenText("no traces"); }

void TConversionRun::ReportNoTraces() {
  report_.WriteLine(NoTracesText(), kImportReportWidth);
  Files.NewDataFileName.clear();
}
