#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "import/PostImport.h"
#include "core/FileNameRoutines.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProcessingFlow.h"
#include "core/ProfileConsistency.h"
#include "core/ProfileCoordinates.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "core/ValueChecks.h"
#include "core/WholeProfile.h"
#include "import/AxisRanges.h"
#include "import/HeaderText.h"
#include "import/ImportGeometry.h"
#include "import/ImportServices.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/CurrentStep.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

using StepFiles = std::array<std::string, kFlowSteps + 1>;

bool DirectionRunsBackwards() {
  const AxisRange r = RangeOfAxis(FirstLetter(Profile.ProfileDirectionAxis));
  return r.start && *r.end < *r.start;
}

// Reverses the new profile in place through the whole-file reordering and
// notes it in the profile's history; false when it was not reversed.
bool ReorderNewProfile(const std::string& step, float value) {
  Files.DataFileNames[1] = Files.NewDataFileName;
  Files.OutputDataFileName = Files.NewDataFileName;
  Files.InputHeaderFileName = Files.NewHeaderFileName;
  Files.OutputHeaderFileName = Files.NewHeaderFileName;
  StartStatusReport();
  bool error = false;
  CurrentImportProcessingServices().ReorderTraces(step, value, error);
  if (error) return false;
  TProcessingFlowEntry entry;
  entry.SetName(step);
  entry.Value[0] = value;
  CurrentStep.NewFlowEntry = entry;
  AppendFlowStep(entry, Profile.HeaderProcessingFlow);
  return true;
}

// The header of the new profile as written before a flow ran.
void RereadNewHeader() {
  Files.DataFileNames[1] = Files.NewDataFileName;
  Files.InputHeaderFileName = Files.NewHeaderFileName;
  ReadParameterFile(1, 3, 1);
}

void RemoveFile(const std::string& storedName) {
  std::error_code ec;
  std::filesystem::remove(ResolveCaseInsensitive(FromStoredName(storedName)), ec);
}

// The flow's result takes the place of the new profile. When it cannot, the
// unprocessed profile stays, with its own header.
bool ReplaceByFlowResult() {
  const std::string output = Files.OutputDataFileName, outputHeader = Files.OutputHeaderFileName;
  Files.DataFileNames[1] = output;
  Files.InputHeaderFileName = outputHeader;
  ReadParameterFile(1, 3, 3);
  if (Flags.ParameterFileReadError) {
    RereadNewHeader();
    return false;
  }
  const bool sameData = SameFile(ResolveCaseInsensitive(FromStoredName(output)),
                                 ResolveCaseInsensitive(FromStoredName(Files.NewDataFileName)));
  if (!sameData) {
    if (!CopyProfileData(output, Files.NewDataFileName, false, 1, 1)) {
      RereadNewHeader();
      return false;
    }
    RemoveFile(output);
    if (!SameFile(ResolveCaseInsensitive(FromStoredName(outputHeader)),
                  ResolveCaseInsensitive(FromStoredName(Files.NewHeaderFileName))))
      RemoveFile(outputHeader);
  }
  Files.OutputHeaderFileName = Files.NewHeaderFileName;
  WriteParameterFile(false);
  Files.InputHeaderFileName = Files.NewHeaderFileName;
  Files.DataFileNames[1] = Files.NewDataFileName;
  Import.ImportFileProcessed = true;
  return true;
}

bool RunFlowOnNewProfile(const TProcessingFlow& flow, int32_t count, const StepFiles& stepFiles) {
  Files.DataFileNames[1] = Files.NewDataFileName;
  Files.InputHeaderFileName = Files.NewHeaderFileName;
  // The flow's output names only pass the result on: a processed profile of
  // the same name and label from before is the user's and comes back.
  SetAsideFiles earlier;
  if (!CurrentImportProcessingServices().RunProcessingFlow(flow, count, stepFiles, earlier)) {
    RereadNewHeader();
    return false;
  }
  return ReplaceByFlowResult();
}

// The stored import flow; false when there is none to run. A project without
// the flow file simply has no import flow; a file too short for one flow
// record is reported.
bool ReadImportFlow(TProcessingFlow& flow) {
  const std::string name = ImportFlowFileName();
  RecordFile file;
  if (!file.Open(name, kFlowBytes, RecordFileMode::Read)) return false;
  std::vector<uint8_t> record(kFlowBytes);
  if (!file.ReadBlock(record.data(), kFlowBytes)) {
    ShowErrorOk("error during reading file " + name);
    return false;
  }
  UnpackFlow(record.data(), flow);
  return true;
}

bool IsOneOf(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (text == w) return true;
  return false;
}

// The coordinate the traces of the line run along: x for shots, y for
// boreholes and VSP, else the direction letter (z when it names none).
AxisRange LineRange() {
  const char letter = FirstLetter(Profile.ProfileDirectionAxis);
  const int32_t type = Profile.ProfileDataType;
  const char axis = letter == 'X' || type == 1 || type == 2   ? 'X'
                    : letter == 'Y' || type == 5 || type == 6 ? 'Y'
                                                              : 'Z';
  return RangeOfAxis(axis);
}

// The end of the line from its start, the trace count and the increment; a
// line running backwards keeps its direction unless it was flipped.
void PlaceEndByIncrement(bool Flipped) {
  const AxisRange r = LineRange();
  const double length = double(Profile.NumberOfTraces - 1) * double(Profile.TraceIncrement);
  *r.end = Flipped || *r.end >= *r.start ? *r.start + length : *r.start - length;
}

// A file of several 2D lines: its trace count spans them all, so its
// coordinates are not the line of its traces.
bool ThreeDFile() {
  return Profile.ProfileDataType == 3 || Import.ImportCombineMode == "3D-file equidistant";
}

// The header settled; the trace coordinates are updated only when asked, so
// that a profile whose flow runs between two settlings is updated once.
bool SettleImportedFile(bool WriteOutput, bool Flipped, int32_t LineIndex, bool UpdateCoordinates) {
  ProfileState& p = Profile;
  const std::string& format = Import.ImportFormat;
  const bool ownIncrement =
      IsOneOf(format, {"RADAN", "RADAN_ANALOG", "RAMAC", "MALA RD3", "MALA RD7", "MALA RD6", "CROSSOVER", "SEG2",
                       "SEGY", "SEGY-PRISM", "SEG2-RADAR", "PULSEEKKO", "IDS", "UTSI", "GEOSCAN32", "GEOSCANNERS_GSF",
                       "VIY", "FD-total wavefield", "ASCII-3D-ZELDRAN", "ASCII-3COLUMS"});
  if (p.NumberOfTraces > 0 && format != "EMR" && format != "DISCO" &&
      (Import.ImportTraceIncrementMissing || !ownIncrement)) {
    int32_t traces = p.NumberOfTraces;
    SetTraceIncrementFromLength(traces);
  } else if (Import.FixEndCoordinate && (Flipped || *LineRange().end >= *LineRange().start)) {
    const AxisRange r = LineRange();
    *r.start = *r.end - double(p.NumberOfTraces - 1) * double(p.TraceIncrement);
  } else {
    PlaceEndByIncrement(Flipped);
  }
  if (Import.ImportCombineMode == "3D-file equidistant" && Import.ImportTraceIncrementMissing)
    p.TraceIncrement = Import.ImportLineTraceIncrement;
  // A RADAN recording without distance calibration, on a line of no entered
  // length, knows only its trace numbers: they are its distances, and the
  // profile says so instead of calling them metres.
  if (IsOneOf(format, {"RADAN", "RADAN_ANALOG"}) && Import.ImportTraceIncrementMissing && !(p.TraceIncrement > 0) &&
      p.NumberOfTraces > 0) {
    SetRecordingDistanceUnit("TRACENR.");
    PlaceRangeOnProfileAxis(1, p.NumberOfTraces);
    p.ProfileStart = 1;
    p.ProfileEnd = p.NumberOfTraces;
  }
  if (p.TraceIncrement <= 0 || p.DistanceDimension == "SPURNR." || p.DistanceDimension == "TRACENR.") {
    const bool madeUp = p.TraceIncrement != 1;
    p.TraceIncrement = 1;
    // The end placed by the increment before (or the entered one, when none
    // was given) would leave the line shorter than its traces: a line of
    // length 0 is a point on every map, and the file-header window derives
    // an increment of 0 from it.
    if (madeUp && p.NumberOfTraces > 0 && !ThreeDFile()) PlaceEndByIncrement(Flipped);
  }
  if (p.NumberOfSamples > 0) p.TimeIncrement = p.TimeRange / float(p.NumberOfSamples);
  if (WriteOutput) {
    const int32_t direct = Import.DirectImportFormat;
    const bool kept = GlobalSettings.KeepExistingParFilesSetting == 1 &&
                      (direct == 1 || direct == 5 || direct == 8 || direct == 19) &&
                      CanOpenFile(Files.NewHeaderFileName);
    if (kept) ReadParameterFile(1, 3, 1);
    Files.HeaderFileName = LineIndex != 0 ? Files.NewHeaderFileName : Dirs.RawDataDirectory + "/MESSROH.PAR";
    if (p.ProfileDataType == 1 || p.ProfileDataType == 5 || p.ProfileDataType == 6)
      ApplyImportProfileGeometry(true);
    else if (p.ProfileDataType == 2)
      ResetImportProfileGeometry(true);
    // The header about to be written must describe the traces written: a
    // time range leaving no usable time step, an increment from a line of
    // no finite length, a header kept from before that the new traces
    // contradict. The traces are then taken back. The samples were all
    // written finite by the run unless a flow has replaced them. An end
    // the user kept in an edited header is the user's.
    TProfileCheck check{TProfileUse::Published};
    check.ScanSamples = Import.ImportFileProcessed;
    check.CheckEnd = !kept && !ThreeDFile();
    if (!CheckConvertedProfile(Files.NewDataFileName, check, Import.ImportInputFileName)) return false;
    float entered = p.InputValueScaling;
    const int64_t failures = WriteFailuresTold();
    bool written = WriteImportedHeaders(entered);
    if (written && UpdateCoordinates) {
      UpdateTraceHeadersFromGps();
      written = WriteFailuresTold() == failures;
    }
    p.InputValueScaling = entered;
    if (!written) return false;
  }
  ClearFlowSteps(p.HeaderProcessingFlow);
  ClearFlowStep(CurrentStep.NewFlowEntry);
  return true;
}

}  // namespace

bool WriteImportedHeaders(float& Entered) {
  ProfileState& p = Profile;
  Entered = p.InputValueScaling;
  if (!WriteParameterFile(true)) return false;
  // Samples scaled to fit the 16-bit format: the profile's header tells the
  // factor its samples carry; "MESSROH.PAR" keeps the scaling entered.
  if (Import.ImportSampleScale == 1) return true;
  p.InputValueScaling = float(double(Entered) * Import.ImportSampleScale);
  const std::string output = Files.OutputHeaderFileName;
  Files.OutputHeaderFileName = Files.NewHeaderFileName;
  const bool written = WriteParameterFile(false);
  Files.OutputHeaderFileName = output;
  return written;
}

bool CheckConvertedProfile(const std::string& DataFileName, const TProfileCheck& Check, const std::string& InputName) {
  const TProfileFault fault = FindProfileFault(DataFileName, Check);
  if (!fault) return true;
  const std::string where = fault.InTraceFile ? "" : " in import file " + ShownName(InputName);
  ShowErrorOk(fault.What + where + " - no profile written");
  return false;
}

std::string ImportFlowFileName() { return Dirs.ProjectDirectory + "/importprocessingflow.pfl"; }

bool ApplyImportProcessing(bool& Flipped, double& LineStart, double& LineEnd) {
  Import.ImportFileProcessed = false;
  if (Profile.ProfileDataType == 2) return true;
  Flipped = false;
  const int64_t failures = WriteFailuresTold();
  const std::string keptSlot1 = Files.DataFileNames[1];
  GetProfileDirectionRange(LineStart, LineEnd);
  Profile.ProfileStart = LineStart;
  Profile.ProfileEnd = LineEnd;
  if (Import.ImportCombineMode == "combine lines/shots" && Import.Meandering) {
    const float v = Profile.ProfileStart > Profile.ProfileEnd ? 2.0f : 1.0f;
    Flipped = ReorderNewProfile("XFlip-3DFile", v);
  } else if (DirectionRunsBackwards() || (Import.ImportFormat == "IDS" && Import.ImportFlipIdsFile)) {
    Flipped = ReorderNewProfile("XFlipProfile", 0);
  }
  Files.DataFileNames[1] = keptSlot1;
  // A disk that filled while the line was reversed takes the flows too.
  if (WriteFailuresTold() != failures) return true;

  if (Import.ImportFormat == "ASCII-GEOTOMCG") {
    if (!SettleImportedFile(true, Flipped, 0, false)) return false;
    TProcessingFlow flow{};
    flow[0].SetName("XY-Exchange");
    flow[0].DialogCode = 10;
    flow[1].SetName("YFlipProfile");
    flow[1].DialogCode = 10;
    RunFlowOnNewProfile(flow, 2, StepFiles{});
  }
  if (Import.ApplyProcessingFlow) {
    TProcessingFlow flow{};
    if (!ReadImportFlow(flow)) return true;
    if (!SettleImportedFile(true, Flipped, 0, false)) return false;
    int32_t count = 0;
    CountFlowSteps(flow, count);
    StepFiles stepFiles;
    for (int32_t i = 1; i <= count; ++i) {
      const std::string name = flow[size_t(i - 1)].Name();
      if (name == "manual gain (y)") stepFiles[size_t(i)] = Dirs.ProjectDirectory + "/ygain.import";
      if (name == "static correction") stepFiles[size_t(i)] = Dirs.ProjectDirectory + "/correct.import";
    }
    RunFlowOnNewProfile(flow, count, stepFiles);
  }
  return true;
}

bool FinishImportedFile(bool WriteOutput, bool Flipped, int32_t LineIndex) {
  return SettleImportedFile(WriteOutput, Flipped, LineIndex, true);
}
