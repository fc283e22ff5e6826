/*
 * Turns a list of crosshole recordings with their positions into one depth file per channel. The
 * recordings are converted into one combined profile, filtered if asked, and then split: a trace's
 * place within its run of equal ensemble numbers picks the channel file, and the ensemble number
 * itself picks the position. The steps hand file names and layout on through the global Files,
 * Profile and Import state, so their order matters. The smaller functions prepare the request:
 * import format, depths, row order and file names.
 */
#include <algorithm>
#include <filesystem>
#include <memory>

#include "analysis2d/CrossholeDepthFiles.h"
#include "analysis2d/AnalysisHeaderEditors.h"
#include "core/AxisCaptions.h"
#include "core/BoreholeFiles.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProcessingFlow.h"
#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/WholeProfile.h"
#include "import/ConversionDriver.h"
#include "import/DirectConversion.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/FlowRunner.h"
#include "processing/SequenceReport.h"
#include "state/AnalysisState.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

const char* const kSuffixes[3] = {"_plus", "_minus", "_p-wave"};

// Every text of the request read as the panel's edits read numbers.
struct ParsedNumbers {
  float offset = 0, startTime = 0, dewow = 0, lower = 0, upper = 0;
};

// Cutoffs and window are read only when their filter is switched on, so an unreadable text of an
// unused filter does not stop the run. The caller does this before the conversion, so a wrong
// number leaves no files behind.
bool ParseNumbers(const TCrossholeRequest& r, ParsedNumbers& n) {
  try {
    n.offset = TextToFloatOrZero(r.HoleOffset);
    if (r.Dewow) TextToSingle(r.DewowWindow, n.dewow);
    if (r.Bandpass) {
      TextToSingle(r.LowerCutoff, n.lower);
      TextToSingle(r.UpperCutoff, n.upper);
    }
    TextToSingle(r.StartTime, n.startTime);
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return false;
  }
  return true;
}

// A folder the face may write: the program folder unless it is read-only.
std::string WritableProgramFolder() {
  return Lumox2DProgramDirectoryRule ? Lumox2DProgramDirectoryRule() : Dirs.ProgramDirectory;
}

bool ConvertOriginalFiles(const TCrossholeRequest& r, const std::vector<float>& positions) {
  const int32_t n = int32_t(r.Names.size());
  Files.TimeSliceBaseName = r.BaseName;
  Profile.FileNameSpecification = "manual input";
  Dirs.RawDataDirectory = GlobalSettings.CrossholeFromModuleMenu ? Dirs.ProjectDirectory + "/ROHDATA"
                                                                 : WritableProgramFolder();
  Files.NewHeaderFileName = Dirs.RawDataDirectory + "/dummy1.par";
  Import.ImportCombineMode = "combine lines/shots";
  Profile.DistanceDimension = "METER";
  Profile.TimeDimension = "ms";
  Profile.ProfileDataType = 2;
  Profile.TraceIncrement = 1.0f;
  Profile.InputValueScaling = 1.0f;
  Profile.DataFormatCode = 3;
  Profile.StartX = positions[size_t(n - 1)];
  Profile.EndX = positions[0];
  Profile.StartY = Profile.EndY = Profile.StartZ = Profile.EndZ = 0;
  Profile.ProfileDirectionAxis = "Z";
  Profile.ProfileConstantAxis = "X";
  Analysis.ImportCallerCode = 2;
  Import.ImportDisplayTarget = 2;
  SetDistanceAxisCaption();
  SetTimeAxisCaption();
  // Must follow the two caption calls above, which would otherwise replace the user's fixed
  // captions.
  if (Plot.XAxisCaptionFixed && !Plot.XAxisEditText.empty()) Plot.XAxisCaption = Plot.XAxisEditText;
  if (Plot.YAxisCaptionFixed && !Plot.YAxisEditText.empty()) Plot.YAxisCaption = Plot.YAxisEditText;
  Import.FileNameListCount = n;
  for (int32_t i = 1; i <= n; ++i) Import.FileNameList[size_t(i)] = r.Names[size_t(i - 1)];
  // Cleared so that the test after the conversion cannot mistake a name left by an earlier import
  // for a new file.
  Files.NewDataFileName.clear();
  bool failed = false;
  BeginLongOperation();
  ConvertImportFiles(true, 1048576, failed, r.FormatCode);
  EndLongOperation();
  // A conversion that produced nothing must not be split as if it had.
  if (failed || Files.NewDataFileName.empty() || !std::filesystem::exists(FromStoredName(Files.NewDataFileName))) {
    ShowErrorAbort("conversion of the original files failed - no depth files generated");
    return false;
  }
  return true;
}

// Filters the combined file under its own name: the flow writes a separate output, which is copied
// back over the input and then deleted. When the flow is aborted or cancelled the copy is not
// reached, so the converted file stays unfiltered.
bool FilterConvertedFile(const TCrossholeRequest& r, const ParsedNumbers& v) {
  CurrentStepState& st = CurrentStep;
  ClearFlowSteps(st.ProcessingFlow);
  st.ProcessingFlowCount = 0;
  if (r.Dewow) {
    TProcessingFlowEntry e;
    e.SetName("subtract-mean(dewow)");
    e.Value[0] = v.dewow;
    AppendFlowStep(e, st.ProcessingFlow);
    ++st.ProcessingFlowCount;
  }
  if (r.Bandpass) {
    TProcessingFlowEntry e;
    e.SetName("bandpassfrequency");
    e.IntPar[0] = e.IntPar[1] = 2;
    e.Value[1] = v.lower;
    e.Value[2] = v.upper;
    AppendFlowStep(e, st.ProcessingFlow);
    ++st.ProcessingFlowCount;
  }
  // Set before the early return below, because the split takes its input from DataFileNames[1]
  // even when no filter was chosen.
  Files.DataFileNames[1] = Files.NewDataFileName;
  if (st.ProcessingFlowCount == 0) return true;
  Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
  // The flow's output only passes the filtered traces on: a processed file
  // of that name from before is the user's and comes back.
  SetAsideFiles earlier;
  if (!SetAsideFlowOutput(earlier)) return false;
  // Both switches are global, so they are turned off for this run and given back before the result
  // is tested, whatever the outcome.
  const bool single = st.SingleProcessing, plot = st.PlotProcData;
  st.SingleProcessing = false;
  st.PlotProcData = false;
  bool first = true, abort = false;
  Flags.CancelFlag = false;
  BeginLongOperation();
  RunProcessingFlow(first, abort, Flags.CancelFlag, true, 1, 1, nullptr, false, kSequenceReportLineLength);
  EndLongOperation();
  st.SingleProcessing = single;
  st.PlotProcData = plot;
  if (abort || Flags.CancelFlag) return false;
  const std::string output = Files.OutputDataFileName;
  if (!CopyProfileData(output, Files.DataFileNames[1], false, 1, 1)) return false;
  DeleteProfileFiles(output);
  return true;
}

}  // namespace

// FilterItem counts from 1: item 3 takes items[2], which is RAMAC with code 8. A number outside 1
// to 7 returns false and leaves the import settings as they were.
bool SetCrossholeImportFormat(int32_t FilterItem) {
  struct Item {
    int32_t code;
    const char* name;
  };
  static const Item items[] = {{21, "SEG2"}, {20, "SEGY"}, {8, "RAMAC"}, {1, "RADAN"},
                               {5, "PULSEEKKO"}, {14, "UTSI"}, {19, "IDS"}};
  if (FilterItem < 1 || FilterItem > 7) return false;
  const Item& it = items[FilterItem - 1];
  Import.DirectImportFormat = it.code;
  Import.ImportFormat = it.name;
  // As the import dialog of this face sets it for the format: SEG-Y headers
  // are checked (which finds their byte order), SEG-2 descriptors of any
  // length are taken.
  Import.ImportControlFormat = FilterItem == 2;
  if (FilterItem == 1) Import.SwapBytesBoolean = Import.SavedImportSwapBytes = false;
  if (FilterItem == 2) Import.IEEEBoolean = true;
  if (FilterItem == 4) Import.ReadMarkerEvent = true;
  return true;
}

// The pairs stand in the same order as the table in SetCrossholeImportFormat; a format added or
// moved here must be added or moved there too, or the item number selects the wrong format.
std::string CrossholeRecordingFilter() {
  return "original SEG2 data (*.SG2,*.DAT)|*.SG2;*.DAT|original SEGY-files(*.sgy;*.seg)|*.sgy|original "
         "Ramac-files(*.rd3)|*.rd3|original Radan-files(*.dzt)|*.dzt|original PulseEkko-files(*.dt1)|*.dt1|"
         "original Utsi-files(*.hdr)|*.hdr|original IDS-files(*.dt)|*.dt";
}

std::string CrossholePositionText(float Position) { return FormatGeneral(double(Position), 10); }

// Each depth is computed from its index and not by repeated adding, so rounding errors do not
// build up along the hole. Count 3, start 2 and increment 0.5 give 2, 2.5 and 3; a negative count
// gives an empty list.
std::vector<float> CrossholeDepths(int32_t Count, const std::string& Start, const std::string& Increment) {
  const float s = TextToFloatOrZero(Start), d = TextToFloatOrZero(Increment);
  std::vector<float> p(size_t(std::max(Count, 0)));
  for (int32_t i = 1; i <= Count; ++i) p[size_t(i - 1)] = float(i - 1) * d + s;
  return p;
}

// Sorts by rising position and moves each name along with its position. Rows beyond the shorter
// list are not touched. Equal positions may change their order: positions 3, 3, 1 with names a, b,
// c end as 1, 3, 3 with c, b, a.
void SortCrossholeRows(std::vector<std::string>& Names, std::vector<float>& Positions) {
  const size_t n = std::min(Names.size(), Positions.size());
  for (size_t r = 0; r + 1 < n; ++r)
    for (size_t q = r + 1; q < n; ++q)
      if (Positions[r] > Positions[q]) {
        std::swap(Positions[r], Positions[q]);
        std::swap(Names[r], Names[q]);
      }
}

// A text that is no number ends the loop with a ConversionError, which is left to the caller to
// catch.
std::vector<float> CrossholePositionsOfTexts(const std::vector<std::string>& Texts) {
  std::vector<float> p;
  float position = 0;
  for (const std::string& t : Texts) {
    TextToSingle(t, position);
    p.push_back(position);
  }
  return p;
}

// The channel count is the longest run of equal neighbouring numbers: 1, 1, 1, 2, 2 gives 3. The
// longest and not the first run counts, so an incomplete first shot does not hide channels. An
// empty list gives 0.
int32_t CrossholeChannelCount(const std::vector<int32_t>& EnsembleNumbers) {
  int32_t longest = 0, run = 0;
  for (size_t i = 0; i < EnsembleNumbers.size(); ++i) {
    run = i > 0 && EnsembleNumbers[i] == EnsembleNumbers[i - 1] ? run + 1 : 1;
    longest = std::max(longest, run);
  }
  return longest;
}

// Folder must end with its separator, since nothing is put between it and Base. Base "hole",
// excitation 1 and channel 3 give "hole_minus_C03.DAT"; the zero is added below 10 only.
std::string CrossholeDepthFileName(const std::string& Folder, const std::string& Base, int32_t Excitation,
                                   int32_t Channel) {
  const std::string k = (Channel < 10 ? "0" : "") + std::to_string(Channel);
  return Folder + Base + kSuffixes[std::clamp(Excitation, 0, 2)] + "_C" + k + ".DAT";
}

std::string CrossholeOutputFolder() {
  return GlobalSettings.CrossholeFromModuleMenu ? Dirs.ProjectDirectory + "/ROHDATA/" : Dirs.ProjectDirectory + "/";
}

// Completed stays false on each early return, so it is the member to test: CombinedFile and
// DepthFiles can already be filled when a later step fails.
TCrossholeResult GenerateCrossholeDepthFiles(const TCrossholeRequest& R,
                                             const std::function<void(const std::string&)>& MemoLine) {
  TCrossholeResult result;
  const int32_t n = int32_t(std::min(R.Names.size(), R.Positions.size()));
  if (n < 1) {
    ShowErrorAbort("no original datasets loaded");
    return result;
  }
  if (R.BaseName.empty() || !AcceptNewName(R.BaseName)) {
    if (R.BaseName.empty()) ShowErrorAbort("please enter a filename for the depth files");
    return result;
  }
  ParsedNumbers v;
  if (!ParseNumbers(R, v)) return result;
  std::vector<float> positions;
  try {
    positions = CrossholePositionsOfTexts({R.Positions.begin(), R.Positions.begin() + n});
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return result;
  }

  if (!ConvertOriginalFiles(R, positions)) return result;
  result.CombinedFile = Files.NewDataFileName;
  if (!FilterConvertedFile(R, v)) return result;

  // The split, from the combined profile's own header.
  const std::string input = Files.DataFileNames[1];
  // The header is read again because conversion and filtering work on the global Profile; record
  // size, sample count and trace count below must be those of the file about to be split.
  Files.HeaderFileName = HeaderFileNameFromDataName(input);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
  int32_t inSize = 0;
  TraceRecordSize(inSize);
  // Kept because DataFormatCode is global and is switched between the input's and the output's
  // layout for each trace further down.
  const int32_t inCode = Profile.DataFormatCode;
  const int32_t ns = int32_t(Profile.NumberOfSamples), traces = Profile.NumberOfTraces;
  RecordFile in;
  if (Flags.ParameterFileReadError || !in.Open(input, inSize, RecordFileMode::Read)) {
    ShowErrorAbort("error during opening input data file " + input);
    return result;
  }
  auto trace = std::make_unique<FilterArray>();
  std::vector<int32_t> ensembles;
  // A first pass over the whole file collects the ensemble numbers, since the number of output
  // files must be known before they are created. It ends early at a record that cannot be read.
  for (int32_t t = 0; t < traces && ReadTraceRecord(in, *trace, ns); ++t)
    ensembles.push_back(CurrentTraceHeader.EnsembleNumber);
  int32_t C = CrossholeChannelCount(ensembles);
  if (C > kCrossholeMaxChannels) {
    ShowInformation("max. number of channels restricted to 20");
    C = kCrossholeMaxChannels;
  }
  Profile.StartZ = positions[0];
  Profile.EndZ = positions[size_t(n - 1)];
  // The mean spacing, whatever the single steps are: five positions from 2 to 10 give 8 / 4 = 2. A
  // single position gets 1, which avoids dividing by zero.
  Profile.TraceIncrement = n < 2 ? 1.0f : float((Profile.EndZ - Profile.StartZ) / double(n - 1));
  Profile.InputValueScaling = 1;
  Profile.DataFormatCode = 3;
  Profile.StartY = Profile.EndY = 0;
  Profile.ProfileDirectionAxis = "Z";
  Profile.ProfileConstantAxis = "X";
  Profile.StartTime = v.startTime;
  int32_t outSize = 0;
  // Taken after the format code was set to 3, so that it is the size of the output records; inSize
  // above belongs to the input.
  TraceRecordSize(outSize);

  const std::string folder = CrossholeOutputFolder();
  // The channels are written as scratch files and published together after the last trace, so a
  // failure halfway does not leave part of a set under the final names.
  std::vector<ScratchRecordFile> outs(size_t(std::max(C, 0)));
  result.TracesWritten.assign(size_t(C), 0);
  for (int32_t k = 1; k <= C; ++k) {
    result.DepthFiles.push_back(CrossholeDepthFileName(folder, R.BaseName, R.Excitation, k));
    if (!outs[size_t(k - 1)].Create(result.DepthFiles.back(), outSize)) {
      ShowErrorAbort("error during opening output data file " + result.DepthFiles.back());
      return result;
    }
  }
  // The counting pass left the file at its end, so the split starts again from the first record.
  LargeSeek(in, 0);
  int32_t p = 0, previous = 0;
  bool failed = false;
  for (int32_t t = 0; t < traces && !failed; ++t) {
    // The input keeps its own layout; the depth files are float records.
    Profile.DataFormatCode = inCode;
    if (!ReadTraceRecord(in, *trace, ns)) break;
    const int32_t e = CurrentTraceHeader.EnsembleNumber;
    // Counts the place within the ensemble and restarts at 1 when the number changes: ensembles 1,
    // 1, 1, 2, 2 give 1, 2, 3, 1, 2, so the fourth trace goes to the first channel's file again.
    // Places above the channel limit are skipped.
    p = t == 0 || e != previous ? 1 : p + 1;
    previous = e;
    if (p > C) continue;
    TTraceRecordWithSamples& h = CurrentTraceHeader;
    // Excitation 1, the "_minus" files, is marked by a negative record number: channel 3 gets -3.
    h.FieldRecordNumber = R.Excitation == 1 ? -p : p;
    // The ensemble number is a position index counted from 1: ensemble 2 takes positions[1]. A
    // number outside 1 to n gets depth 0 instead of reading past the list.
    const double position = e >= 1 && e <= n ? double(positions[size_t(e - 1)]) : 0.0;
    h.ShotZ = h.Distance = h.ReceiverZ = position;
    h.ShotX = 0;
    h.ReceiverX = v.offset;
    Profile.DataFormatCode = 3;
    WriteTraceRecord(outs[size_t(p - 1)], *trace, h, ns, result.DepthFiles[size_t(p - 1)], outSize, failed);
    // Counted for each channel because ensembles may differ in length; the count becomes the trace
    // number in that file's header.
    if (!failed) ++result.TracesWritten[size_t(p - 1)];
  }
  in.Close();
  // The loop may end with the input's code still set, and the headers written below must describe
  // float records.
  Profile.DataFormatCode = 3;
  // A failed record has been told; the files are then not made.
  if (failed || !PublishTogether(std::span<ScratchRecordFile>(outs))) return result;

  std::string source, receiver;
  // Cancelling the first dialog leaves source empty, and the depth files are finished without
  // deviations. Cancelling the second ends the run and deletes the files just published.
  if (R.ApplyDeviations) {
    FileDialogRequest q;
    q.Title = "choose source borehole file";
    q.InitialFolder = Dirs.ProjectDirectory;
    q.Filter = "borehole deviation files (*.*)|*.*";
    const FileDialogResult a = ChooseFileToOpen(q);
    if (a.Accepted && !a.Files.empty()) {
      source = a.Files[0];
      q.Title = "choose receiver borehole file";
      q.InitialFolder = FromStoredName(source).parent_path().string();
      const FileDialogResult b = ChooseFileToOpen(q);
      if (!b.Accepted || b.Files.empty()) {
        ShowErrorAbort("2 borehole deviation files must be loaded");
        // Depth files without headers would look like profiles and are not.
        for (const std::string& f : result.DepthFiles) DeleteProfileFiles(f);
        return result;
      }
      receiver = b.Files[0];
    }
  }
  if (MemoLine) MemoLine(std::to_string(C) + " depth files created");
  for (int32_t k = 1; k <= C; ++k) {
    const std::string& data = result.DepthFiles[size_t(k - 1)];
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
    // The channels share all other header values in Profile, so just the trace count has to be
    // exchanged before each header is written.
    Profile.NumberOfTraces = result.TracesWritten[size_t(k - 1)];
    Profile.ProfileDataType = 7;
    WriteParameterFile(false);
    if (!source.empty() && !receiver.empty()) {
      bool deviationFailed = false;
      ApplyBoreholeDeviationFiles(deviationFailed, data, source, receiver);
    }
    if (MemoLine) MemoLine(std::to_string(k) + ": " + data);
  }
  result.Channels = C;
  result.Completed = true;
  return result;
}
