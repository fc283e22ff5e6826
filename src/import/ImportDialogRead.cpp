// Reading the import dialog's controls back into the import settings, the
// geometry checks, the dialog's life cycle and its small handlers.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "core/AxisCaptions.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "core/TextRoutines.h"
#include "import/DirectConversion.h"
#include "import/ImportDialog.h"
#include "import/ImportDialogTables.h"
#include "import/ImportModes.h"
#include "import/ImportReport.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

constexpr int32_t kCommentTextLength = 120;
constexpr int32_t kHeaderCommentLength = 20;

// The edits that hold a number the user must finish typing: a text that is
// not one is an error.
double StrictReal(const std::string& text) {
  double value = 0;
  if (!TryParseReal(text, value)) throw ConversionError("'" + text + "' is not a valid floating point value");
  return value;
}

int32_t RoundedInt(double value) {
  const double r = RoundHalfEven(value);
  return r >= 2147483647.0 ? 2147483647 : r <= -2147483648.0 ? int32_t(-2147483647 - 1) : int32_t(r);
}

// The beginning of a number still being typed ("", "-", ",", "1e"): it
// leaves the value as it was.
bool HalfTyped(const std::string& text) {
  double value = 0;
  return text == "," || (IsNumberPrefix(text) && !TryParseReal(text, value));
}

// The field a message names: the edit's label without its colon.
std::string FieldOf(const TEditState& Edit) {
  std::string field = Edit.Caption;
  while (!field.empty() && (field.back() == ':' || field.back() == ' ')) field.pop_back();
  return field;
}

// A number of samples is a whole number: 2.5 is no count to round.
uint16_t SampleCount(const TEditState& Edit) {
  const std::string& text = Edit.Text();
  const double v = StrictReal(text);
  if (v != RoundHalfEven(v) || v < 0 || v > kMaxSamples)
    throw ConversionError("'" + text + "' is not a valid integer value (" + FieldOf(Edit) + ")");
  return uint16_t(v);
}

// A factor applied to every sample: 0 would make a profile of nothing, and
// a value beyond single precision an infinite one.
float SampleScaling(const TEditState& Edit) {
  const std::string& text = Edit.Text();
  const float v = float(StrictReal(text));
  if (!std::isfinite(v) || v == 0) throw ConversionError("'" + text + "' is not a valid " + FieldOf(Edit));
  return v;
}

char FirstLetterUpper(const std::string& text) {
  return text.empty() ? '\0' : char(std::toupper(static_cast<unsigned char>(text[0])));
}

// The header values no control of the dialog shows (nor its format choice
// sets) as the program's start left them: they are the imported file's to
// give, not an earlier conversion's, MESSROH.PAR's or another window's.
void TakeStartupHeaderValues(ProfileState& P) {
  if (!StartupProfile) return;
  const ProfileState& s = *StartupProfile;
  if (P.ProfileDataType != 2) P.TraceIncrement = s.TraceIncrement;  // shown for several shots only
  P.NumberOfTraces = s.NumberOfTraces;
  P.TimeRange = s.TimeRange;
  P.StartTime = s.StartTime;
  P.LineIncrement = s.LineIncrement;
  P.ShotPosition = s.ShotPosition;
  P.ShotOffset = s.ShotOffset;
  P.SourceReceiverDistance = s.SourceReceiverDistance;
  P.NominalFrequency = s.NominalFrequency;
  P.ScansPerSecond = s.ScansPerSecond;
  P.MultiChannelNumber = s.MultiChannelNumber;
  P.CMPBinSize = s.CMPBinSize;
  P.OffsetBinSize = s.OffsetBinSize;
  P.DateOfAcquisition = s.DateOfAcquisition;
  P.ManualGainFileName = s.ManualGainFileName;
  P.ManualFileName = s.ManualFileName;
  P.GainValueTimes = s.GainValueTimes;
  P.GainValueDecibels = s.GainValueDecibels;
  P.GainValueCount = s.GainValueCount;
  P.HeaderProcessingFlow = s.HeaderProcessingFlow;
  P.FlowStepCount = s.FlowStepCount;
  P.TimeSliceClassRanges = s.TimeSliceClassRanges;
  P.SpareText1 = s.SpareText1;
  P.SpareText2 = s.SpareText2;
  P.SpareInt1 = s.SpareInt1;
  P.SpareInt2 = s.SpareInt2;
  P.SpareValue = s.SpareValue;
}

void SplitComment(const std::string& text, int32_t firstLine) {
  if (text.empty()) return;
  const std::string cut = Utf8Left(text, kCommentTextLength);
  std::string rest = cut;
  for (int32_t line = firstLine; line < firstLine + 6 && !rest.empty(); ++line) {
    const std::string part = Utf8Left(rest, kHeaderCommentLength);
    Profile.HeaderComments[size_t(line)] = part;
    rest.erase(0, part.size());
  }
}

}  // namespace

void UpdateTimeRangeLabel(TImportDialogModel& M) {
  ProfileState& p = Profile;
  const std::string& increment = M.TimeIncrementEdit.Text();
  if (!HalfTyped(increment)) p.TimeIncrement = float(StrictReal(increment));
  if (!HalfTyped(M.SampleNumberEdit.Text())) p.NumberOfSamples = SampleCount(M.SampleNumberEdit);
  M.TimeRangeLabel = "timerange: " + FormatGeneral(double(p.NumberOfSamples) * double(p.TimeIncrement), 7);
}

void ReadImportDialog(TImportDialogModel& M) {
  ProfileState& p = Profile;
  ImportState& im = Import;
  const int32_t type = p.ProfileDataType;
  p.StartX = StrictReal(M.XStartEdit.Text());
  if (type == 2) p.TraceIncrement = float(p.StartX);
  p.EndX = StrictReal(M.XEndEdit.Text());
  if (type == 5 || type == 6) p.EndX = p.StartX;
  p.StartY = StrictReal(M.YStartEdit.Text());
  p.EndY = StrictReal(M.YEndEdit.Text());
  if (type == 1) p.EndY = p.StartY;
  p.StartZ = StrictReal(M.ZStartEdit.Text());
  p.EndZ = StrictReal(M.ZEndEdit.Text());
  if (type == 6) p.EndZ = 0;
  p.LineNumber = RoundedInt(StrictReal(M.NumberEdit.Text()));
  im.LineDistance = float(StrictReal(M.LineDistanceEdit.Text()));
  TextToInteger(M.FileHeaderEdit.Text(), im.FreeFileHeaderSize);
  TextToInteger(M.TraceHeaderEdit.Text(), im.FreeTraceHeaderSize);
  UpdateTimeRangeLabel(M);
  if (!HalfTyped(M.TraceIncrementEdit.Text()))
    im.ImportLineTraceIncrement = float(StrictReal(M.TraceIncrementEdit.Text()));
  if (!HalfTyped(M.TraceNrPer2DLineEdit.Text()))
    im.ImportTracesPer2DLine = RoundedInt(StrictReal(M.TraceNrPer2DLineEdit.Text()));
  p.InputValueScaling = SampleScaling(M.InputScalingEdit);
  p.FileNameFactor = float(StrictReal(M.FileNameFactorEdit.Text()));
  im.ImportMaxTracesPerLine = RoundedInt(StrictReal(M.MaxTracesLineEdit.Text()));
  if (im.ImportMaxTracesPerLine > kMaxTracesPerConversion) {
    ShowInformation("max.scans/file is restricted to " + FormatInt(kMaxTracesPerConversion));
    im.ImportMaxTracesPerLine = kMaxTracesPerConversion;
    AdaptImportDialog(M);
  } else if (im.ImportMaxTracesPerLine < 1) {
    // A count below 1 splits no file: the largest, which then shows, does the same.
    im.ImportMaxTracesPerLine = kMaxTracesPerConversion;
    M.MaxTracesLineEdit.Text() = FormatInt(kMaxTracesPerConversion);
  }
  const int32_t item = ImportItemIndex(kDataTypeItems, M.DataTypeBox.Text);
  p.ProfileDataType = item >= 1 ? item : 0;
  p.DataContent = Utf8Left(M.DataTypeBox.Text, kStr20Capacity);
  p.DataFormatCode = DataFormatCodeOfItem(M.OutputFormatBox.Text);

  im.ImportReadTraceIncrement = M.ReadTraceInc.Checked();
  im.SavedImportReadStartTime = M.ReadStartTimeBoolean.Checked();
  im.ImportReadCoordinates = M.ReadCoordinates.Checked();
  im.SavedImportSwapBytes = im.ImportReadStackRate = im.ImportAutoMode = M.SwapBytesBoolean.Checked();
  im.ImportSwapHeader = M.SwapHeader.Checked();
  im.ImportControlFormat = M.ControlFormatBoolean.Checked();
  im.ImportCheckExistingFiles = M.CheckExistingFilesButton.Checked();
  im.ImportApplyProcessingFlow = M.ApplyProcessingFlow.Checked();

  // What the edits held when they were last filled: a format just chosen has
  // not yet given them its meaning.
  if (M.MarkerEditsMeaning == "markers") {
    // The marker values are 16-bit words; a value outside keeps the old one
    // rather than wrapping. Another format's values in these edits (a
    // baseline, SEG-Y's scalers) are read from the edits themselves.
    for (auto [edit, value] : {std::pair{&M.MinMarkerEdit, &im.ImportMinMarkerValue},
                               std::pair{&M.MaxMarkerEdit, &im.ImportMaxMarkerValue}}) {
      if (edit->Text().empty()) continue;
      const int32_t v = RoundedInt(StrictReal(edit->Text()));
      if (v >= 0 && v <= 65535) *value = uint16_t(v);
    }
  }

  M.CommentLines.resize(std::max<size_t>(M.CommentLines.size(), 2));
  p.CommentText[1] = Utf8Left(M.CommentLines[0], kCommentTextLength);
  p.CommentText[2] = Utf8Left(M.CommentLines[1], kCommentTextLength);
  for (int32_t line = 1; line <= 12; ++line) p.HeaderComments[size_t(line)].clear();
  SplitComment(p.CommentText[1], 1);
  SplitComment(p.CommentText[2], 7);
  if (M.FileNameEdit.Enabled()) Files.TimeSliceBaseName = M.FileNameEdit.Text();
}

bool CheckImportGeometry() {
  const ProfileState& p = Profile;
  const int32_t type = p.ProfileDataType;
  bool ok = true;
  auto refuse = [&ok](const char* text) {
    ShowErrorOk(text);
    ok = false;
  };
  if ((type == 0 || type == 4) && FirstLetterUpper(p.ProfileDirectionAxis) == FirstLetterUpper(p.ProfileConstantAxis))
    refuse("profile direction = profile constant - please change");
  if ((type == 1 || type == 2 || type == 5 || type == 6)) {
    const char d = FirstLetterUpper(p.ProfileDirectionAxis);
    if (d != 'X' && d != 'Y') refuse("profile direction must be x or y - please change");
  }
  if (ImportItemIndex(kDistanceDimItems, p.DistanceDimension) < 0)
    refuse("distance dimension not specified - please change");
  if (type != 4 && ImportItemIndex(kTimeDimItems, p.TimeDimension) < 0 && p.TimeDimension != p.DistanceDimension)
    refuse("time dimension not specified - please change");
  return ok;
}

void ImportDialogFormCreate(TImportDialogModel& M) {
  // The dialog starts from the values of a fresh start, not from the profile
  // of whichever window is current when it is first opened (a cube, a line).
  struct SharedProfileKept {
    ProfileState shared = Profile;
    ~SharedProfileKept() { Profile = std::move(shared); }
  } kept;
  if (StartupProfile) Profile = *StartupProfile;
  ImportState& im = Import;
  im.ImportTargetSlot = 1;
  im.ImportReadCoordinates = false;
  im.ImportReadTraceIncrement = true;
  im.ImportReadStackRate = true;
  im.ImportAutoMode = false;
  im.ImportCheckExistingFiles = true;
  im.ImportSwapHeader = false;
  im.ImportControlFormat = true;
  // The form's own start states of the boxes whose state lives in the import state.
  im.ReadTraceInc = false;
  im.SwapBytesBoolean = true;
  im.MoveReceivers = im.MoveShots = true;
  if (GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode) {
    im.ImportCheckExistingFiles = false;
    im.ReadMarkerEvent = true;
    im.ImportControlFormat = false;
  }
  SetFormatCreationDefaults();
  AdaptImportDialog(M);
  M.ReadTraceInc.Checked() = im.ImportReadTraceIncrement;
  M.ReadStartTimeBoolean.Checked() = im.SavedImportReadStartTime;
  M.ReadCoordinates.Checked() = im.ImportReadCoordinates;
  M.SwapBytesBoolean.Checked() = im.SavedImportSwapBytes;
  M.ControlFormatBoolean.Checked() = im.ImportControlFormat;
  M.CheckExistingFilesButton.Checked() = im.ImportCheckExistingFiles;
  M.ApplyProcessingFlow.Checked() = im.ImportApplyProcessingFlow;
  M.FixEndCoordinate.Enabled() = im.ImportReadTraceIncrement && M.ReadTraceInc.Enabled();
  if (im.ImportFormat == "BGREMR") M.SwapBytesBoolean.Checked() = im.ImportReadStackRate;
  if (im.ImportFormat == "ABEM") M.ReadCoordinates.Checked() = true;
  // The boxes hold the settings now, not what the first fill kept of them.
  ForgetKeptTicks(M);
  SetFormatDefaults();
  AdaptImportDialog(M);
  im.SEGYDataFormat = 0;
  M.UTMConversion.Items = kUtmConversionItems;
  UpdateTraceHeadersChange(M);
  KeepImportDialogProfile(M);
}

void ImportDialogFormShow(TImportDialogModel& M) {
  if (IsDirectConversionCode(Import.DirectImportFormat)) return;  // the start converts at once
  Dirs.RawDataDirectory = Dirs.ProjectDirectory + "/ROHDATA";
  Files.HeaderFileName = Dirs.RawDataDirectory + "/MESSROH.PAR";
  SetDefaultColorScale();
  if (std::filesystem::exists(ResolveCaseInsensitive(FromStoredName(Files.HeaderFileName)))) {
    ReadParameterFile(1, 0, 0);
    Profile.CommentText[1].clear();
    Profile.CommentText[2].clear();
    ClearFlowTable(Profile.HeaderProcessingFlow);
    SetDistanceAxisCaption();
    SetTimeAxisCaption();
    Profile.MarkerMode = 1;
  }
  Import.GPSLatitudeCoordinate = Import.UTMLatitudeCoordinate = Import.LatLongStoreCode;
  UpdateTraceHeadersChange(M);
}

void ImportDialogFormActivate(TImportDialogModel& M) {
  ClearFlowTable(Profile.HeaderProcessingFlow);
  Profile.FlowStepCount = 0;
  // What was typed before the user turned to another window stays; a number
  // still being typed is not an error here.
  try {
    ReadImportDialog(M);
  } catch (const ConversionError&) {
  }
  AdaptImportDialog(M);
}

void EnterImportDialog(TImportDialogModel& M) {
  if (M.OwnProfileKept) Profile = M.OwnProfile;
}

void KeepImportDialogProfile(TImportDialogModel& M) {
  M.OwnProfile = Profile;
  TakeStartupHeaderValues(M.OwnProfile);
  M.OwnProfileKept = true;
}

void ShowImportDialogValues(TImportDialogModel& M) {
  if (!M.OwnProfileKept) return AdaptImportDialog(M);
  ProfileState shared = Profile;
  Profile = M.OwnProfile;
  AdaptImportDialog(M);
  Profile = std::move(shared);
}

void ImportDialogFormClose(TImportDialogModel& M, bool AnalysisVisible) {
  ReadImportDialog(M);
  KeepImportDialogProfile(M);
  if (AnalysisVisible && !Files.DataFileNames[1].empty()) {
    Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
    Files.InputHeaderFileName = Files.HeaderFileName;
    ReadParameterFile(1, 0, 0);
  }
  Import.DirectImportFormat = 0;
}

void RefillImportDialog(TImportDialogModel& M) {
  ReadImportDialog(M);
  AdaptImportDialog(M);
}

void InputFormatBoxChange(TImportDialogModel& M, const std::string& Text) {
  Import.ImportFormat = Utf8Left(Text, kStr20Capacity);
  M.InputFormatBox.Text = Import.ImportFormat;
  ReadImportDialog(M);
  SetDefaultColorScale();
  SetFormatDefaults();
  AdaptImportDialog(M);
  UpdateTraceHeadersChange(M);
}

void ConvSequBoxChange(TImportDialogModel& M, const std::string& Text) {
  Import.ImportCombineMode = Text;
  RefillImportDialog(M);
  if (Text == kGeometryFile && AskYesNo("option read trace increment will be deactivated - ok?"))
    M.ReadTraceInc.Checked() = false;
}

void FileNameSpecBoxChange(TImportDialogModel& M, const std::string& Text) {
  if (ImportItemIndex(kFileNameSpecItems, Text) >= 0) {
    Profile.FileNameSpecification = Text;
    RefillImportDialog(M);
    return;
  }
  Profile.FileNameSpecification = "manual input";
  M.FileNameSpecBox.Text = Profile.FileNameSpecification;
  M.FileNameEdit.Text() = Text;
  M.FileNameEdit.Enabled() = true;
  Files.TimeSliceBaseName = Text;
  RefillImportDialog(M);
}

void FileNameEditChange(TImportDialogModel& M) { Files.TimeSliceBaseName = M.FileNameEdit.Text(); }

void DistDimBoxChange(TImportDialogModel& M, const std::string& Text) {
  Profile.DistanceDimension = Text;
  M.DistDimBox.Text = Text;
  SetDistanceAxisCaption();
}

void ProfDirBoxChange(TImportDialogModel& M, const std::string& Text) {
  Profile.ProfileDirectionAxis = Text;
  M.ProfDirBox.Text = Text;
}

void ProfConstBoxChange(TImportDialogModel& M, const std::string& Text) {
  Profile.ProfileConstantAxis = Text;
  M.ProfConstBox.Text = Text;
}

void TimeDimBoxChange(TImportDialogModel& M, const std::string& Text) {
  Profile.TimeDimension = Text == "distance-dim." ? Profile.DistanceDimension : Text;
  M.TimeDimBox.Text = Text;
  SetTimeAxisCaption();
}

void TimeEditChange(TImportDialogModel& M) {
  // A key that leaves the beginning of a number waits for the next one.
  for (const TEditState* edit : {&M.TimeIncrementEdit, &M.SampleNumberEdit}) {
    double value = 0;
    if (IsNumberPrefix(edit->Text()) && !TryParseReal(edit->Text(), value)) return;
    if (edit == &M.SampleNumberEdit && value != RoundHalfEven(value)) return;
  }
  if (M.TimeRangeUpdateEnabled) UpdateTimeRangeLabel(M);
}

void CheckImportNumbers(const TImportDialogModel& M) {
  // These edits leave a half-typed number alone while the dialog is used;
  // a conversion takes what they show, or nothing.
  for (const TEditState* edit : {&M.TimeIncrementEdit, &M.SampleNumberEdit, &M.TraceIncrementEdit,
                                 &M.TraceNrPer2DLineEdit}) {
    double value = 0;
    if (!edit->Enabled() || TryParseReal(edit->Text(), value)) continue;
    throw ConversionError("'" + edit->Text() + "' is not a valid floating point value (" + FieldOf(*edit) + ")");
  }
}

void ReadTraceIncClick(TImportDialogModel& M) {
  if (M.ReadTraceInc.Checked()) {
    M.ReadCoordinates.Checked() = false;
    M.FixEndCoordinate.Enabled() = true;
  } else {
    M.FixEndCoordinate.Enabled() = false;
  }
}

void ReadCoordinatesClick(TImportDialogModel& M) {
  if (M.ReadCoordinates.Checked()) M.ReadTraceInc.Checked() = false;
}

void PrimaryFileClick(int32_t Slot) { Import.ImportTargetSlot = Slot == 2 ? 2 : 1; }

void SwapBytesBooleanClick(TImportDialogModel& M) {
  const bool swap = M.SwapBytesBoolean.Checked();
  M.IEEEBoolean.Enabled() = swap;
  M.SwapHeader.Checked() = swap;
  if (Import.ImportFormat == "IDS" && swap) M.ReadCoordinates.Checked() = true;
}

void ReadFileHeaderClick(TImportDialogModel& M) {
  if (Import.ImportFormat != "SEGY") return;
  const bool fromHeader = M.ReadFileHeader.Checked();
  M.SEGYDataFormat.Visible = !fromHeader;
  if (!fromHeader) M.ReadTraceHeader.Checked() = true;
  M.ReadTraceHeader.Visible = fromHeader;
}

void IgnoreCoordinateScalerClick(TImportDialogModel& M) {
  const bool ignore = M.IgnoreCoordinateScaler.Checked();
  M.MinMarkerEdit.Visible = M.MaxMarkerEdit.Visible = ignore;
  M.MinMarkerEdit.Text() = M.MaxMarkerEdit.Text() = "1";
  // Unticked, the hidden edits hold the marker range again.
  M.MarkerEditsMeaning = "scalers";
  TakeMarkerEditsMeaning(M);
}

void UTMLatitudeCoordinateClick(TImportDialogModel& M) { Import.LatLongStoreCode = M.UTMLatitudeCoordinate.Index(); }

void ExitListBox1Click(TImportDialogModel& M) {
  M.ListBox1.clear();
  M.ReportVisible = false;
}

void SaveListBox1Click(TImportDialogModel& M) {
  SaveImportReportAs();
  ExitListBox1Click(M);
}
