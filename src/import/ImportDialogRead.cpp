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
#include "import/ImportFormats.h"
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

// The field a message names: the edit's label without its colon.
std::string FieldOf(const TEditState& Edit) {
  std::string field = Edit.Caption;
  while (!field.empty() && (field.back() == ':' || field.back() == ' ')) field.pop_back();
  return field;
}

// The edits that hold a number the user must finish typing: a text that is
// not one is an error, told with the edit's name.
double StrictReal(const TEditState& Edit) {
  const std::string& text = Edit.Text();
  double value = 0;
  if (!TryParseReal(text, value))
    throw ConversionError("'" + text + "' is not a valid floating point value (" + FieldOf(Edit) + ")");
  return value;
}

// A value kept in single precision: one beyond it would be infinite.
float StrictSingle(const TEditState& Edit) {
  const float value = float(StrictReal(Edit));
  if (!std::isfinite(value))
    throw ConversionError("'" + Edit.Text() + "' is not a valid floating point value (" + FieldOf(Edit) + ")");
  return value;
}

// A whole number of an edit that leaves its value alone while half typed.
void StrictInteger(const TEditState& Edit, int32_t& Value) {
  try {
    TextToInteger(Edit.Text(), Value);
  } catch (const ConversionError& e) {
    throw ConversionError(std::string(e.what()) + " (" + FieldOf(Edit) + ")");
  }
}

// A whole number of an Integer, rounded: one beyond its range cannot be held.
int32_t StrictRounded(const TEditState& Edit) {
  const double r = RoundHalfEven(StrictReal(Edit));
  if (!(r >= -2147483648.0 && r <= 2147483647.0))
    throw ConversionError("'" + Edit.Text() + "' is not a valid integer value (" + FieldOf(Edit) + ")");
  return int32_t(r);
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

// A number of samples is a whole number: 2.5 is no count to round.
uint16_t SampleCount(const TEditState& Edit) {
  const std::string& text = Edit.Text();
  const double v = StrictReal(Edit);
  if (v != RoundHalfEven(v) || v < 0 || v > kMaxSamples)
    throw ConversionError("'" + text + "' is not a valid integer value (" + FieldOf(Edit) + ")");
  return uint16_t(v);
}

// A factor applied to every sample: 0 would make a profile of nothing, and
// a value beyond single precision an infinite one.
float SampleScaling(const TEditState& Edit) {
  const std::string& text = Edit.Text();
  const float v = float(StrictReal(Edit));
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

// A naming mode chosen, or a text that is none: a name for "manual input".
// An empty box leaves the mode in force. Text is a copy: it may be the box's
// own text, which changes here.
void TakeFileNameSpecText(TImportDialogModel& M, std::string Text) {
  if (ImportItemIndex(kFileNameSpecItems, Text) >= 0) {
    Profile.FileNameSpecification = M.FileNameSpecBox.Text = Text;
    return;
  }
  if (Text.empty()) {
    M.FileNameSpecBox.Text = Profile.FileNameSpecification;
    return;
  }
  Profile.FileNameSpecification = "manual input";
  M.FileNameSpecBox.Text = Profile.FileNameSpecification;
  M.FileNameEdit.Text() = Text;
  M.FileNameEdit.Enabled() = true;
  Files.TimeSliceBaseName = Text;
}

// The units, axes and naming the boxes show are the ones a conversion takes
// and the checks see, whatever header was read into the profile since they
// were filled (the last conversion's, a shown profile's), and however the
// text came into the box: chosen, typed and confirmed, or typed and left.
void ReadShownChoices(TImportDialogModel& M) {
  ProfileState& p = Profile;
  const std::string distance = p.DistanceDimension, time = p.TimeDimension;
  p.DistanceDimension = M.DistDimBox.Text;
  p.TimeDimension = M.TimeDimBox.Text == "distance-dim." ? p.DistanceDimension : M.TimeDimBox.Text;
  // An axis box left empty shows again the axis in force.
  for (const auto& [box, axis] : {std::pair{&M.ProfDirBox, &p.ProfileDirectionAxis},
                                  std::pair{&M.ProfConstBox, &p.ProfileConstantAxis}}) {
    if (box->Text.empty()) box->Text = *axis;
    else *axis = box->Text;
  }
  // A naming the box shows as it was filled stays, even one that is none of
  // its items (a header's).
  if (M.FileNameSpecBox.Text != p.FileNameSpecification) TakeFileNameSpecText(M, M.FileNameSpecBox.Text);
  if (p.DistanceDimension != distance) SetDistanceAxisCaption();
  if (p.TimeDimension != time) SetTimeAxisCaption();
}

void ClearHeaderFlow() {
  ClearFlowTable(Profile.HeaderProcessingFlow);
  Profile.FlowStepCount = 0;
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
  if (!HalfTyped(M.TimeIncrementEdit.Text())) p.TimeIncrement = float(StrictReal(M.TimeIncrementEdit));
  if (!HalfTyped(M.SampleNumberEdit.Text())) p.NumberOfSamples = SampleCount(M.SampleNumberEdit);
  M.TimeRangeLabel = "timerange: " + FormatGeneral(double(p.NumberOfSamples) * double(p.TimeIncrement), 7);
}

void ReadImportDialog(TImportDialogModel& M) {
  ProfileState& p = Profile;
  ImportState& im = Import;
  const int32_t type = p.ProfileDataType;
  p.StartX = StrictReal(M.XStartEdit);
  if (type == 2) p.TraceIncrement = float(p.StartX);
  p.EndX = StrictReal(M.XEndEdit);
  if (type == 5 || type == 6) p.EndX = p.StartX;
  p.StartY = StrictReal(M.YStartEdit);
  p.EndY = StrictReal(M.YEndEdit);
  if (type == 1) p.EndY = p.StartY;
  p.StartZ = StrictReal(M.ZStartEdit);
  p.EndZ = StrictReal(M.ZEndEdit);
  if (type == 6) p.EndZ = 0;
  p.LineNumber = StrictRounded(M.NumberEdit);
  im.LineDistance = StrictSingle(M.LineDistanceEdit);
  StrictInteger(M.FileHeaderEdit, im.FreeFileHeaderSize);
  StrictInteger(M.TraceHeaderEdit, im.FreeTraceHeaderSize);
  UpdateTimeRangeLabel(M);
  if (!HalfTyped(M.TraceIncrementEdit.Text())) im.ImportLineTraceIncrement = StrictSingle(M.TraceIncrementEdit);
  if (!HalfTyped(M.TraceNrPer2DLineEdit.Text())) im.ImportTracesPer2DLine = StrictRounded(M.TraceNrPer2DLineEdit);
  p.InputValueScaling = SampleScaling(M.InputScalingEdit);
  p.FileNameFactor = StrictSingle(M.FileNameFactorEdit);
  im.ImportMaxTracesPerLine = RoundedInt(StrictReal(M.MaxTracesLineEdit));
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
  ReadShownChoices(M);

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
    // The marker values are 16-bit words: a value outside is refused rather
    // than wrapped.
    for (auto [edit, value] : {std::pair{&M.MinMarkerEdit, &im.ImportMinMarkerValue},
                               std::pair{&M.MaxMarkerEdit, &im.ImportMaxMarkerValue}}) {
      if (edit->Text().empty()) continue;
      const int32_t v = StrictRounded(*edit);
      if (v < 0 || v > 65535)
        throw ConversionError("'" + edit->Text() + "' is not a valid integer value (" + FieldOf(*edit) + ")");
      *value = uint16_t(v);
    }
  } else if (M.MarkerEditsMeaning == "baseline pos." || M.MarkerEditsMeaning == "scalers") {
    // Mala's baseline position and SEG-Y's scalers are read from the edits
    // by the conversion, in single precision, when their option is ticked
    // (an empty edit stands for the value taken then): checked as every
    // number the dialog shows, whatever the option.
    for (const TEditState* edit : {&M.MinMarkerEdit, &M.MaxMarkerEdit})
      if (edit->Visible && !edit->Text().empty()) StrictSingle(*edit);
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
  // The format the settings name gives its options as choosing it does: a
  // restart brings back neither other reader options nor another start-time
  // choice than the one stored.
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
  // A user returning to a project starts from its last conversion's
  // settings; while the dialog stays in that project it goes on with its own
  // values, not with what a later conversion read from its recording.
  const bool newProject = M.ValuesProject != Dirs.ProjectDirectory;
  M.ValuesProject = Dirs.ProjectDirectory;
  if (newProject && std::filesystem::exists(ResolveCaseInsensitive(FromStoredName(Files.HeaderFileName)))) {
    ReadParameterFile(1, 0, 0);
    Profile.CommentText[1].clear();
    Profile.CommentText[2].clear();
    SetDistanceAxisCaption();
    SetTimeAxisCaption();
    Profile.MarkerMode = 1;
  }
  Import.GPSLatitudeCoordinate = Import.UTMLatitudeCoordinate = Import.LatLongStoreCode;
  // The boxes show what a conversion started now does (the mode a caller
  // set) from the first show on: the window system may activate the dialog
  // only at the user's first click, or never.
  ClearHeaderFlow();
  AdaptImportDialog(M);
  UpdateTraceHeadersChange(M);
}

void ImportDialogFormActivate(TImportDialogModel& M) {
  ClearHeaderFlow();
  // What was typed before the user turned to another window stays; a number
  // still being typed is not an error here. An edit that holds no number
  // keeps what it shows, to be refused when it is taken, rather than
  // showing again a value the user typed over.
  try {
    ReadImportDialog(M);
  } catch (const ConversionError&) {
    return;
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
  const std::string before = Import.ImportFormat;
  Import.ImportFormat = Utf8Left(Text, kStr20Capacity);
  M.InputFormatBox.Text = Import.ImportFormat;
  try {
    ReadImportDialog(M);
  } catch (const ConversionError&) {
    // Refused: the format in force, with its options, is the one shown.
    Import.ImportFormat = M.InputFormatBox.Text = before;
    throw;
  }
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
  TakeFileNameSpecText(M, Text);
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
  // A format that takes its time increment from the dialog takes one that
  // can step its samples; the edit is named, not the file.
  const TImportRouteOfName route = ImportRouteOf(Import.ImportFormat);
  const TImportFormatRow* row = route.Route == TImportRoute::Driver ? FindImportFormat(route.Code) : nullptr;
  const TEditState& increment = M.TimeIncrementEdit;
  double value = 0;
  if (row && row->KeepsDialogTimeIncrement && increment.Enabled() && TryParseReal(increment.Text(), value) &&
      !(value > 0 && std::isfinite(float(value))))
    throw ConversionError("'" + increment.Text() + "' is not a valid " + FieldOf(increment));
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
  // The edits' captions say at once what they hold now.
  RefillImportDialog(M);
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
