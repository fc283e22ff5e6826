// Filling the import dialog's controls: values, naming, conversion mode, the
// geometry fields by data type, the format options and the GPS group.
#include <initializer_list>

#include "import/ImportDialog.h"

#include "core/AxisCaptions.h"
#include "import/ImportDialogTables.h"
#include "import/ImportModes.h"
#include "platform/Numbers.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

// Coordinates are formatted with a precision of 10 where Real uses 7. The edit texts are read back
// into the settings, so lowering this could change a long coordinate merely by showing it.
std::string Coordinate(double v) { return FormatGeneral(v, 10); }
std::string Real(double v) { return FormatGeneral(v, 7); }

// The pointer to member names the ImportState setting that belongs to the box. A null pointer
// leaves the box without one, as for the check on existing files.
void SetCheck(TCheckState& c, const char* caption, const char* hint, bool ImportState::*bound) {
  c.Caption = caption;
  c.Hint = hint;
  c.Bound = bound;
}

void SetEdit(TEditState& e, const char* caption, const char* hint = "") {
  e.Caption = caption;
  e.Hint = hint;
}

// Caption and hint of an option box as the format part leaves them by default.
struct OptionDefault {
  // A pointer to member rather than an object, so that one static table serves any model: the
  // constructor applies the rows to itself, and RestoreDefault looks a single row up again.
  TCheckState TImportDialogModel::*box;
  const char* caption;
  const char* hint;
};
// Formats reuse these boxes under other captions, so the neutral wording has to be kept apart from
// the controls. A box handed to RestoreDefault needs a row here.
const OptionDefault kOptionDefaults[] = {
    {&TImportDialogModel::ReadMarkerEvent, "read marker",
     "if activated marker events stored within the SEGY_traceheaders are used as comment markers"},
    {&TImportDialogModel::ReadTraceHeader, "read traceheader", ""},
    {&TImportDialogModel::ReadTraceInc, "read traceincr.", ""},
    {&TImportDialogModel::ReadStartTimeBoolean, "read starttime", ""},
    {&TImportDialogModel::SwapBytesBoolean, "swap bytes",
     "if activated the bytes are swapped (necessary e.g. for Unix-based data)"},
    {&TImportDialogModel::ReadCoordinates, "read coordinates", ""},
    {&TImportDialogModel::ControlFormatBoolean, "control format", ""},
    {&TImportDialogModel::ReadFileHeader, "read fileheader", ""},
    {&TImportDialogModel::FixEndCoordinate, "fix endcoord.",
     "if activated the entered endcoordinate in profiledirection is fixed and the startcoordinate is changed"},
    {&TImportDialogModel::TimeIncrementInPs, "ps/ns timeincr.",
     "if activated the segy-timeincrement is assumend to be in picosec or nsec if the timedimension is set to ns or "
     "ms/\u00b5s"},
    {&TImportDialogModel::UseSweepLengthInsteadSampleNumber, "use sweeplength",
     "if activated the sweeplength stored within the SEGY-fileheader is used instead of the sample number in order "
     "to determine the length of the output trace"},
    {&TImportDialogModel::ManualSampleNumber, "man. samplenr.",
     "if activated the samplenumber within the SEGY-fileheader is ignored and the manually entered value is used "
     "instead"},
    {&TImportDialogModel::IEEEBoolean, "IBM",
     "if activated 32 bit SEGY floating point data are assumed to be in IBM format"},
    {&TImportDialogModel::SwapHeader, "swap header", "if activated the SEGY-header values will be swapped"},
    {&TImportDialogModel::UnsignedBoolean, "unsigned", "if activated 16 bit SEGY data are assumed to be unsigned"},
    {&TImportDialogModel::CoordSecInDegree, "coord. in degree",
     "if activated the traceheadercoordinates given in arc secs within the SEGY-file are transformed into degree "
     "values"},
    {&TImportDialogModel::IgnoreCoordinateScaler, "ignore scaler",
     "if activated the scaler for the coordinates within the SEGY-traceheader will be ignored"},
    {&TImportDialogModel::UnsignedCoordinates, "unsigned",
     "if activated the SEGY traceheader coordinates are assumed to be 32 unsigned"},
    {&TImportDialogModel::SEGYIgnoreGroupCoord, "ignore group",
     "if activated the source coordinates are also used for the receivers - the original group coordinates will "
     "be ignored"},
    {&TImportDialogModel::Ignore32BitWheelMarker, "no 32bit-systemmarker",
     "if activated the systemmarker for 32Bit Radandata will be ignored"},
    {&TImportDialogModel::UseDZXMarkers, "UseDZXMarkers",
     "if activated the markers are read from the dzx-file, if deactivated from the dzt-file"},
};

// Linear search by member pointer; null when the box has no row.
const OptionDefault* DefaultOf(TCheckState TImportDialogModel::*box) {
  for (const OptionDefault& d : kOptionDefaults)
    if (d.box == box) return &d;
  return nullptr;
}

void RestoreDefault(TImportDialogModel& M, TCheckState TImportDialogModel::*box) {
  // The result is used without a test, so the box must be listed in kOptionDefaults. Caption and
  // hint are put back; the tick, the visibility and the enabled state stay as they are.
  const OptionDefault* d = DefaultOf(box);
  (M.*box).Caption = d->caption;
  (M.*box).Hint = d->hint;
}

// The hints are shared by the constructor and the RADAN rule, which has to put the marker wording
// back after another format has relabelled the two edits.
constexpr char kMinMarkerHint[] = "enter the 16 bit or 8 bit min.value for the marker detection";
constexpr char kMaxMarkerHint[] = "enter the 16 bit or 8 bit max.value for the marker detection";

void Relabel(TControlState& c, const char* caption, const char* hint) {
  c.Caption = caption;
  c.Hint = hint;
}

// Copies numbers from the profile and the import settings into the edits. It overwrites whatever
// was typed, so edits that are to survive a refill must have been read into the variables before.
void FillValues(TImportDialogModel& M) {
  const ProfileState& p = Profile;
  // For data type 2 the first coordinate edit holds the trace increment instead of a start
  // coordinate. FillGeometryLayout gives the edit the matching caption for the same type, so the
  // two conditions have to change together.
  M.XStartEdit.Text() = Coordinate(p.ProfileDataType == 2 ? double(p.TraceIncrement) : p.StartX);
  M.XEndEdit.Text() = Coordinate(p.EndX);
  M.YStartEdit.Text() = Coordinate(p.StartY);
  M.YEndEdit.Text() = Coordinate(p.EndY);
  M.ZStartEdit.Text() = Coordinate(p.StartZ);
  M.ZEndEdit.Text() = Coordinate(p.EndZ);
  M.NumberEdit.Text() = FormatInt(p.LineNumber);
  // The flag is down while the increment and the sample number are replaced one after the other,
  // so that a range is not worked out from one new and one old value. The label is set directly:
  // 512 samples at 0.5 give 256.
  M.TimeRangeUpdateEnabled = false;
  M.TimeIncrementEdit.Text() = Real(p.TimeIncrement);
  M.SampleNumberEdit.Text() = FormatInt(p.NumberOfSamples);
  M.TimeRangeLabel = "timerange: " + Real(double(p.NumberOfSamples) * double(p.TimeIncrement));
  M.TimeRangeUpdateEnabled = true;
  M.FileHeaderEdit.Text() = FormatInt(Import.FreeFileHeaderSize);
  M.TraceHeaderEdit.Text() = FormatInt(Import.FreeTraceHeaderSize);
  M.LineDistanceEdit.Text() = Real(Import.LineDistance);
  M.TraceIncrementEdit.Text() = Real(Import.ImportLineTraceIncrement);
  M.TraceNrPer2DLineEdit.Text() = FormatInt(Import.ImportTracesPer2DLine);
  M.InputScalingEdit.Text() = Real(p.InputValueScaling);
  M.FileNameFactorEdit.Text() = Real(p.FileNameFactor);
  M.MaxTracesLineEdit.Text() = FormatInt(Import.ImportMaxTracesPerLine);
}

// Chooses captions, hints and visibility of the coordinate fields by data type. It also writes to
// the profile: types 1, 2, 5 and 6 force the direction and constant axes, whatever was set before.
void FillGeometryLayout(TImportDialogModel& M) {
  ProfileState& p = Profile;
  const int32_t type = p.ProfileDataType;
  // Hints and captions that a branch below may replace are first put back, because the controls
  // keep the wording of the data type shown last.
  M.XStartEdit.Hint = "enter the start coordinate in x-direction";
  M.YStartEdit.Hint = "enter the start coordinate in y-direction";
  M.ZStartEdit.Hint = "enter the start coordinate in z-direction";
  M.XEndEdit.Hint = "enter the end coordinate in x-direction";
  M.YEndEdit.Hint = "enter the end coordinate in y-direction";
  M.ZEndEdit.Hint = "enter the end coordinate in z-direction";
  M.TimeIncrementEdit.Caption = "time increment";
  M.HeaderInput.Caption = "Time and comment specification";
  M.TimeDimBox.Visible = true;
  // The SEGY rule in FillFormatOptions gives this box another caption. Resetting it here works
  // because AdaptImportDialog runs this function before the format rules.
  M.ReadCoordinates.Caption = "read coordinates";

  // A type outside the item list shows as an empty text instead of indexing past its end.
  M.DataTypeBox.Text = type >= 0 && type < int32_t(kDataTypeItems.size()) ? kDataTypeItems[size_t(type)] : "";
  // Type 3 gets the reduced set of fields just in these two conversion modes; in other modes it
  // falls through to the plain start and end fields of the last branch.
  const bool threeDPlain = type == 3 && IsMode({k3DFileEquidistant, kNoSequence});
  std::vector<std::string> dirItems = {"X", "Y", "Z"};
  // The flags start with everything shown and each branch clears what its type does not use. They
  // are applied together at the end, so a field hidden for one type comes back for the next.
  bool dirBoxes = true, xEnd = true, yStart = true, yEnd = true, zStart = true, zEnd = true, readBoxes = true;
  if (type == 1) {
    Relabel(M.XStartEdit, "rec.start", "enter the coordinate of the first receiver");
    Relabel(M.XEndEdit, "rec.end", "enter the coordinate of the last receiver");
    Relabel(M.YStartEdit, "lat.offset", "enter the offset of the receivers");
    Relabel(M.ZStartEdit, "shot-pos.", "enter the coordinate of the shot");
    Relabel(M.ZEndEdit, "shot lat.offset", "enter the offset of the shot");
    p.ProfileDirectionAxis = "X";
    p.ProfileConstantAxis = "Y";
    // The third entry is blanked and not removed, so the list keeps three positions while Z is no
    // longer offered.
    dirItems[2].clear();
    dirBoxes = yEnd = false;
  } else if (type == 5 || type == 6) {
    Relabel(M.XStartEdit, "offset", "enter the offset of the receivers");
    Relabel(M.YStartEdit, "rec.start", "enter the coordinate within the borehole of the first receiver");
    Relabel(M.YEndEdit, "rec.end", "enter the coordinate of the last receiver");
    Relabel(M.ZStartEdit, "shot-offset", "enter the offset of the shot");
    Relabel(M.ZEndEdit, "shot-position", "enter the position of the shot within the borehole");
    // The receivers lie along the borehole here, so the axes are the reverse of type 1: Y is the
    // profile direction and X the constant one.
    p.ProfileDirectionAxis = "Y";
    p.ProfileConstantAxis = "X";
    dirItems[2].clear();
    dirBoxes = xEnd = false;
  } else if (type == 2) {
    Relabel(M.XStartEdit, "increment", "enter the trace increment");
    p.ProfileDirectionAxis = "X";
    p.ProfileConstantAxis = "Y";
    dirItems[2].clear();
    // What remains is the first edit, which carries the trace increment; the direction boxes and
    // the two read options disappear as well.
    dirBoxes = xEnd = yStart = yEnd = zStart = zEnd = readBoxes = false;
  } else if (threeDPlain) {
    M.XStartEdit.Caption = "XStart:";
    M.XEndEdit.Caption = "XEnd:";
    M.YStartEdit.Caption = "YStart:";
    M.ZStartEdit.Caption = "ZStart:";
    // Start coordinates alone are shown. The ends stay in the profile, and FillValues still writes
    // them into the hidden edits.
    xEnd = yEnd = zEnd = false;
  } else if (type == 4) {
    M.XStartEdit.Caption = "XStart:";
    M.XEndEdit.Caption = "XEnd:";
    // For this type the sample axis is a y distance, so the time increment edit is relabelled and
    // the choice of a time unit is hidden.
    M.TimeIncrementEdit.Caption = "y-increment";
    M.HeaderInput.Caption = "y- and comment specification";
    M.TimeDimBox.Visible = false;
    yStart = yEnd = false;
  } else {
    M.XStartEdit.Caption = "XStart:";
    M.XEndEdit.Caption = "XEnd:";
    M.YStartEdit.Caption = "YStart:";
    M.YEndEdit.Caption = "YEnd:";
    M.ZStartEdit.Caption = "ZStart:";
    M.ZEndEdit.Caption = "ZEnd:";
  }
  // The items follow the branches because some of them blank an entry. The box texts below are
  // likewise taken from the profile after its axes may have been forced.
  M.ProfDirBox.Items = dirItems;
  M.ProfDirBox.Visible = M.ProfConstBox.Visible = dirBoxes;
  M.XStartEdit.Visible = true;
  M.XEndEdit.Visible = xEnd;
  M.YStartEdit.Visible = yStart;
  M.YEndEdit.Visible = yEnd;
  M.ZStartEdit.Visible = zStart;
  M.ZEndEdit.Visible = zEnd;
  M.ReadTraceInc.Visible = M.ReadCoordinates.Visible = readBoxes;
  M.ProfDirBox.Text = p.ProfileDirectionAxis;
  M.ProfConstBox.Text = p.ProfileConstantAxis;
  M.DistDimBox.Text = p.DistanceDimension;
}

// Decides which naming edits can be used. A mode not named below leaves the name edit disabled and
// the factor edit enabled; both automatic variants of manual input enable the two together.
void FillNamingControls(TImportDialogModel& M) {
  const std::string& mode = Profile.FileNameSpecification;
  // Undoes the prefix wording that the mode "original name" puts on this edit.
  M.FileNameEdit.Caption = "filename:";
  M.FileNameEdit.Hint = "enter the file name if manual input was selected for filename specification";
  bool nameEdit = false, factorEdit = true;
  if (mode == "manual input") {
    nameEdit = true;
    factorEdit = false;
  } else if (mode == "manual/automatic1" || mode == "manual/automatic2") {
    nameEdit = true;
  } else if (mode == "original name") {
    nameEdit = true;
    factorEdit = false;
    Relabel(M.FileNameEdit, "prefix:", "enter a prefix which will be placed in front of the original file name");
  }
  M.FileNameEdit.Enabled() = nameEdit;
  M.FileNameFactorEdit.Enabled() = factorEdit;
}

// The boxes whose state a reader follows even where the format disables
// them, with the state a fresh start gives them.
struct KeptTick {
  // The box, the place where its tick waits while a format disables it, and the state the reader
  // gets meanwhile. An empty optional means that nothing is waiting.
  TCheckState TImportDialogModel::*box;
  std::optional<bool> TImportDialogModel::*kept;
  bool fresh;
};
// The fresh state is not the same for all: the two header boxes start ticked, the others unticked.
// FillFormatOptions restores and replaces ticks by these rows, so a reader setting that must not
// leak between formats belongs here.
const KeptTick kKeptTicks[] = {
    {&TImportDialogModel::SwapBytesBoolean, &TImportDialogModel::KeptSwapBytes, false},
    {&TImportDialogModel::ReadStartTimeBoolean, &TImportDialogModel::KeptReadStartTime, false},
    {&TImportDialogModel::ReadCoordinates, &TImportDialogModel::KeptReadCoordinates, false},
    {&TImportDialogModel::ReadTraceHeader, &TImportDialogModel::KeptReadTraceHeader, true},
    {&TImportDialogModel::ReadFileHeader, &TImportDialogModel::KeptReadFileHeader, true},
};

}  // namespace

// To be called when the settings have been replaced from elsewhere. Otherwise the next
// FillFormatOptions could put an old tick over a new setting that happens to equal the fresh
// state. It stands outside the unnamed namespace because the dialog header declares it.
void ForgetKeptTicks(TImportDialogModel& M) {
  for (const KeptTick& k : kKeptTicks) (M.*k.kept).reset();
}

namespace {

// The file header and trace header sizes share one flag, as no format here enables one without the
// other.
void FillHeaderEdits(TImportDialogModel& M, bool timeIncrement, bool samples, bool headers) {
  M.TimeIncrementEdit.Enabled() = timeIncrement;
  M.SampleNumberEdit.Enabled() = samples;
  M.FileHeaderEdit.Enabled() = M.TraceHeaderEdit.Enabled() = headers;
}

// Works in a fixed order: save typed marker text, give back kept ticks, reset the controls, apply
// the format's rules, replace the ticks of disabled boxes, and settle the meaning of the marker
// edits. The rules read the restored ticks, and the last steps read the states the rules leave, so
// the blocks cannot be swapped.
void FillFormatOptions(TImportDialogModel& M) {
  const std::string& f = Import.ImportFormat;
  const bool reducedFace = GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode;
  // The distance marker or baseline typed, kept before a rule below fills the
  // edit for another format.
  if (M.MarkerEditsMeaning == "dist.marker" || M.MarkerEditsMeaning == "baseline pos.")
    M.MarkerEditTexts[M.MarkerEditsMeaning] = M.MinMarkerEdit.Text();
  // The ticks kept while an earlier format disabled their box, before this
  // format's rules decide on them; a box changed since keeps its state.
  for (const KeptTick& k : kKeptTicks) {
    std::optional<bool>& kept = M.*k.kept;
    // Example: "swap bytes" is ticked for FREE 16BIT and the user turns to JSF. The tick is kept
    // and the box cleared. Back at FREE 16BIT the box still has its fresh state, so the tick
    // returns. Had the box been changed in between, its new state would win.
    if (kept && (M.*k.box).Checked() == k.fresh) (M.*k.box).Checked() = *kept;
    kept.reset();
  }

  // Default state.
  FillHeaderEdits(M, false, false, false);
  // Everything that depends on the format is disabled or hidden first, so the rules below need
  // only name what they switch on. A control added to a rule also needs its reset here, or it
  // stays on for the next format.
  M.SwapBytesBoolean.Enabled() = M.ReadCoordinates.Enabled() = M.ReadStartTimeBoolean.Enabled() = false;
  M.ReadTraceInc.Enabled() = M.ReadFileHeader.Enabled() = M.ReadTraceHeader.Enabled() = false;
  M.TimeResamplingEdit.Enabled() = M.MoveReceivers.Enabled() = M.MoveShots.Enabled() = false;
  M.ControlFormatBoolean.Enabled() = M.ConvSequBox.Enabled() = true;
  // The casts bring the different control types to one base pointer, which the braced list needs.
  // The loop hides the controls but leaves their ticks and texts alone.
  for (TControlState* c :
       {static_cast<TControlState*>(&M.MinMarkerEdit), static_cast<TControlState*>(&M.MaxMarkerEdit),
        static_cast<TControlState*>(&M.Ignore32BitWheelMarker), static_cast<TControlState*>(&M.UseDZXMarkers),
        static_cast<TControlState*>(&M.ReadFileHeader), static_cast<TControlState*>(&M.TimeIncrementInPs),
        static_cast<TControlState*>(&M.CoordSecInDegree), static_cast<TControlState*>(&M.UnsignedCoordinates),
        &M.SEGYCoordinates, static_cast<TControlState*>(&M.UseSweepLengthInsteadSampleNumber),
        static_cast<TControlState*>(&M.IgnoreCoordinateScaler), static_cast<TControlState*>(&M.ManualSampleNumber),
        static_cast<TControlState*>(&M.ReadMarkerEvent), static_cast<TControlState*>(&M.IEEEBoolean),
        static_cast<TControlState*>(&M.UnsignedBoolean), static_cast<TControlState*>(&M.SwapHeader)})
    c->Visible = false;
  // Shown again because RADAN_TAPE hides these groups; the output format box and the control
  // format box are enabled again for the same reason.
  M.ConversionMode.Visible = M.FilenameRecipe.Visible = M.HeaderInput.Visible = true;
  // These four boxes are relabelled by several formats below. The sweep length box is not reset
  // here: IDS relabels it, and SEGY, the other format that shows it, restores it in its own rule.
  RestoreDefault(M, &TImportDialogModel::SwapBytesBoolean);
  RestoreDefault(M, &TImportDialogModel::ReadTraceHeader);
  RestoreDefault(M, &TImportDialogModel::ReadFileHeader);
  RestoreDefault(M, &TImportDialogModel::ReadMarkerEvent);
  M.TraceIncrementEdit.Caption = "trace incr.";
  M.OutputFormatBox.Enabled() = true;

  // Edits by format.
  if (IsImportNameOf(f, {"FREE 8BIT", "FREE 64BIT FP"})) {
    // The free formats have no header description to read from, so increment, sample number and
    // both header sizes are all left to the user.
    FillHeaderEdits(M, true, true, true);
  } else if (IsImportNameOf(f, {"FREE 16BIT", "FREE 32BIT", "FREE 32BIT FP"})) {
    FillHeaderEdits(M, true, true, true);
    M.SwapBytesBoolean.Enabled() = true;
  } else if (f == "BITMAP") {
    FillHeaderEdits(M, true, false, false);
  } else if (IsImportNameOf(f, {"GEOTEL", "OYO8BIT", "ASCII-OYO8BIT", "ASCII-1COLUM"})) {
    FillHeaderEdits(M, true, true, false);
  } else if (f == "ASCII-MATRIX") {
    FillHeaderEdits(M, true, false, true);
    // For this text format the two header edits count comment lines, where the constructor's hints
    // speak of bytes.
    M.FileHeaderEdit.Hint = "enter the number of comment lines at the beginning of the file";
    M.TraceHeaderEdit.Hint = "enter the number of comment lines at the beginning of each trace line";
  } else if (f == "TRS2000") {
    FillHeaderEdits(M, true, false, false);
    // The increment edit is used for the whole trace length here. FillGeometryLayout, which runs
    // earlier in each refill, puts the usual caption back for other formats.
    M.TimeIncrementEdit.Caption = "trace length[ns]";
  }

  // Enabled check boxes by format.
  if (IsImportNameOf(f, {"PULSEEKKO", "RAMAC", "IDS", "RADSYS", "MALA RD3", "MALA RD6", "MALA RD7", "CROSSOVER"}))
    M.ReadCoordinates.Enabled() = true;
  if (IsImportNameOf(f, {"PULSEEKKO", "RADAN", "RADAN_ANALOG", "RADAN_TAPE", "UTSI", "SEG2", "RADSYS", "KGS",
                  "GEOSCANNERS_GSF", "VIY"}))
    M.ReadStartTimeBoolean.Enabled() = true;
  if (IsImportNameOf(f, {"RADAN", "RADAN_ANALOG", "PULSEEKKO", "RAMAC", "SEG2", "SEG2-RADAR", "IDS", "UTSI", "3D-Radar",
                  "MALA RD3", "MALA RD6", "MALA RD7", "GEOSCAN32", "GEOSCANNERS_GSF", "VIY", "CROSSOVER"}))
    M.ReadTraceInc.Enabled() = true;
  M.CommentMemo.Enabled() =
      !IsImportNameOf(f, {"PULSEEKKO", "RAMAC", "RADAN", "RADAN_TAPE", "GEOSCAN32", "UWB-MEODAT", "UTSI", "RADSYS",
                   "MALA RD3", "MALA RD6", "MALA RD7", "CROSSOVER", "GEOSCANNERS_GSF", "VIY"});

  // Format rules, a later one overriding an earlier one.
  if (IsImportNameOf(f, {"SEG2", "SEG2-RADAR"})) {
    // From here on a box may stand for something other than its name: for SEG2 the file header
    // setting means amplitude correction. The reader gets the choice through the same setting, so
    // caption and reader have to agree for each format.
    M.ReadFileHeader.Show(true, true);
    M.ReadFileHeader.Caption = "correct ampl.";
    M.ReadTraceHeader.Show(true, true);
    Relabel(M.ReadTraceHeader, "ignore blocksize",
            "if activated the datablocksize within the SEG2-traceheader will not be used for discriminating the "
            "individual traces");
    M.SwapBytesBoolean.Enabled() = true;
    M.ReadMarkerEvent.Visible = true;
    Relabel(M.ReadMarkerEvent, "ignore stringlengths",
            "if activated the trace strings will be interpreted even if the stringlenghts are set to 0");
    M.TimeResamplingEdit.Enabled() = true;
    // With the reduced interface the control format is fixed by the program: off for SEG2, on for
    // SEGY.
    if (reducedFace) Import.ImportControlFormat = false;
  }
  if (f == "SEGY" || f == "SEGY-PRISM") {
    M.ReadStartTimeBoolean.Enabled() = M.SwapBytesBoolean.Enabled() = true;
    // With file header reading and control format both ticked, swapping is forced on. Otherwise
    // the box takes the separately saved SEGY choice, which also overrides a tick given back
    // further up.
    if (M.ReadFileHeader.Checked() && M.ControlFormatBoolean.Checked()) M.SwapBytesBoolean.Checked() = true;
    else M.SwapBytesBoolean.Checked() = Import.SavedImportSwapBytes;
    // Depends on the swap state just decided, so it has to follow it: the IBM box is shown in any
    // case but can be changed only while swapping is ticked.
    M.IEEEBoolean.Show(true, M.SwapBytesBoolean.Checked());
    M.UnsignedBoolean.Visible = M.SwapHeader.Visible = M.TimeIncrementInPs.Visible = true;
  }
  if (f == "SEGY") {
    M.ReadFileHeader.Show(true, true);
    M.ReadTraceHeader.Enabled() = true;
    Relabel(M.ReadTraceHeader, "read traceheader", "");
    M.SEGYCoordinates.Visible = M.CoordSecInDegree.Visible = M.UnsignedCoordinates.Visible = true;
    M.UseSweepLengthInsteadSampleNumber.Visible = true;
    RestoreDefault(M, &TImportDialogModel::UseSweepLengthInsteadSampleNumber);
    M.ManualSampleNumber.Visible = M.IgnoreCoordinateScaler.Visible = M.ReadMarkerEvent.Visible = true;
    // The sample number can be edited only while its manual box is ticked; this overrides the
    // disabled default set above.
    M.SampleNumberEdit.Enabled() = M.ManualSampleNumber.Checked();
    M.ReadTraceInc.Enabled() = true;
    M.ReadCoordinates.Enabled() = true;
    M.ReadCoordinates.Caption = "calculate tracincr.";
    // Without the scaler from the trace headers the user enters one for coordinates and one for
    // elevations. They share the two marker edits, whose texts TakeMarkerEditsMeaning exchanges at
    // the end.
    if (M.IgnoreCoordinateScaler.Checked()) {
      M.MinMarkerEdit.Visible = M.MaxMarkerEdit.Visible = true;
      Relabel(M.MinMarkerEdit, "coord.scaler", "enter the coordinate scaling factor");
      Relabel(M.MaxMarkerEdit, "elevat.scaler", "enter the elevation scaling factor");
    }
    if (reducedFace) Import.ImportControlFormat = true;
  } else if (f == "SEGY-PRISM") {
    // The two SEGY variants share the block above but not the meaning of this box: here it selects
    // 64-bit coordinates, while plain SEGY uses it for reading the trace headers.
    M.ReadTraceHeader.Enabled() = true;
    Relabel(M.ReadTraceHeader, "read 64-bit coordinates",
            "if activated the 64-bit coordinates will be used instead of the 32 bit values");
    M.ReadMarkerEvent.Visible = true;
    Relabel(M.ReadMarkerEvent, "store X-rec.group on distance",
            "if activated the X receiver group coordinate will be stored on the traceheader distancies from which a "
            "mean traceincrement will also be calculated");
  }
  if (f == "JSF") M.CoordSecInDegree.Visible = M.SEGYCoordinates.Visible = M.TimeIncrementInPs.Visible = true;
  if (f == "KGS") M.TimeIncrementInPs.Visible = true;
  if (f == "PS3-Sonne") {
    M.ReadStartTimeBoolean.Enabled() = true;
    M.ReadMarkerEvent.Visible = true;
    Relabel(M.ReadMarkerEvent, "ignore 0-delay traces", "if activated traces with a timedelay of 0 will not be imported");
    M.CoordSecInDegree.Visible = M.SEGYCoordinates.Visible = M.TimeIncrementInPs.Visible = true;
  }
  if (f == "IDS") {
    // IDS takes over four shared boxes. The one for swapping bytes stands for antenna array
    // coordinates, and the trace header box, ticked on a fresh start, selects 16 bit samples.
    M.SwapBytesBoolean.Enabled() = true;
    Relabel(M.SwapBytesBoolean, "anten.array-coord.", "");
    M.ReadMarkerEvent.Visible = true;
    Relabel(M.ReadMarkerEvent, "read marker from file", "if activated the marker are read from the file mark????.txt");
    M.UseSweepLengthInsteadSampleNumber.Visible = true;
    Relabel(M.UseSweepLengthInsteadSampleNumber, "read times from file",
            "if activated the gps synchronized times are read from the file info????.txt");
    M.ReadTraceHeader.Show(true, true);
    Relabel(M.ReadTraceHeader, "16 bit data",
            "if activated the original IDS data are assumed to be saved as 16 bit integer values, if deactivated as "
            "32 bit values");
  } else if (f == "BGREMR") {
    M.SwapBytesBoolean.Enabled() = true;
    Relabel(M.SwapBytesBoolean, "read stackrate", "");
    M.ReadFileHeader.Show(true, true);
    M.ReadFileHeader.Caption = "multitrace";
  } else if (f == "UTSI") {
    // This edit takes free text for UTSI, not a number. The text is stored under its own meaning,
    // so it does not end up as a marker limit of another format.
    M.MinMarkerEdit.Visible = true;
    Relabel(M.MinMarkerEdit, "dist.marker",
            "enter the character or AnsiString which is interpreted as a distance marker");
  } else if (IsImportNameOf(f, {"MALA RD3", "MALA RD7"})) {
    M.ReadMarkerEvent.Visible = true;
    Relabel(M.ReadMarkerEvent, "correct for baseline",
            "if activated the profilestart coordinates will be updated based on the entered baseline");
    // The minimum marker edit holds the baseline position for these two formats.
    // MarkerEditsMeaningOf names the same two, and both lists must stay equal for the right text
    // to appear under the caption.
    M.MinMarkerEdit.Visible = true;
    Relabel(M.MinMarkerEdit, "baseline pos.", "enter position of the baseline");
  } else if (f == "YOKOGAWA") {
    M.ReadFileHeader.Show(true, true);
    M.ReadFileHeader.Caption = "correct ampl.";
    M.SwapBytesBoolean.Enabled() = true;
  } else if (IsImportNameOf(f, {"BGREMRNEW", "BGREMRHELI", "DMTKR", "BGRBHRU"})) {
    // The four formats treat gain and offset correction as separate choices, carried by the file
    // header and trace header boxes.
    M.SwapBytesBoolean.Enabled() = true;
    M.ReadFileHeader.Show(true, true);
    Relabel(M.ReadFileHeader, "correct gain", "");
    M.ReadTraceHeader.Show(true, true);
    Relabel(M.ReadTraceHeader, "correct offset", "");
  } else if (f == "TRS2000") {
    M.SwapBytesBoolean.Enabled() = true;
    Relabel(M.SwapBytesBoolean, "auto mode", "");
  } else if (f == "INFRASENSE") {
    M.SwapBytesBoolean.Enabled() = true;
    Relabel(M.SwapBytesBoolean, "read 2.channel", "");
    M.ReadCoordinates.Enabled() = true;
  } else if (f == "ABEM") {
    M.ReadCoordinates.Enabled() = true;
  } else if (f == "OSU DZ2") {
    M.SwapBytesBoolean.Enabled() = true;
    Relabel(M.SwapBytesBoolean, "read voltscale", "");
  }
  if (f == "FREE 32BIT FP") M.IEEEBoolean.Visible = true;
  if (f == "RADAN" || f == "RADAN_TAPE") {
    M.MinMarkerEdit.Visible = M.MaxMarkerEdit.Visible = true;
    Relabel(M.MinMarkerEdit, "min.marker", kMinMarkerHint);
    Relabel(M.MaxMarkerEdit, "max.marker", kMaxMarkerHint);
    // Filled on each pass because TakeMarkerEditsMeaning writes the limits only when the meaning
    // changes. Typed text of a previous format is already saved at the top of this function,
    // before this overwrites it.
    M.MinMarkerEdit.Text() = FormatInt(Import.ImportMinMarkerValue);
    M.MaxMarkerEdit.Text() = FormatInt(Import.ImportMaxMarkerValue);
    M.Ignore32BitWheelMarker.Visible = M.UseDZXMarkers.Visible = true;
    M.ReadMarkerEvent.Visible = true;
    Relabel(M.ReadMarkerEvent, "marker autodetect",
            "if activated the min./max. marker values are automatically determined");
    M.SwapBytesBoolean.Enabled() = true;
    Relabel(M.SwapBytesBoolean, "single header",
            "if activated it is assumed that only one single header exists for multichannel data");
    M.ReadTraceHeader.Enabled() = true;
    Relabel(M.ReadTraceHeader, "GPS mark/times", "if activated the GPS time markers within the TMF-file will be used");
    M.ReadFileHeader.Show(true, true);
    Relabel(M.ReadFileHeader, "ignore 2.traceincr.",
            "if activated traceincrement of the first channel will be used for all channels for a multichannel "
            "dataset");
  }
  if (f == "GEOSCAN32") {
    M.SwapBytesBoolean.Enabled() = true;
    Relabel(M.SwapBytesBoolean, "read start coord.", "if activated the start coordinates will be read in");
  }
  if (f == "ASCII-GEOTOMCG") {
    M.TimeDimBox.Text = "distance-dim.";
    // Changes the profile itself and not just the display: the sample axis takes over the distance
    // unit, and the axis caption is renewed from it. The box text set here survives, since
    // AdaptImportDialog writes it before calling this function.
    Profile.TimeDimension = Profile.DistanceDimension;
    SetTimeAxisCaption();
  }
  if (f == "RADAN_TAPE") {
    M.ConversionMode.Visible = M.FilenameRecipe.Visible = M.HeaderInput.Visible = false;
    M.ControlFormatBoolean.Enabled() = M.OutputFormatBox.Enabled() = false;
  }
  if (f == "FD-total wavefield") {
    // The mode is forced in the settings; AdaptImportDialog copies it to the box afterwards.
    // FillConversionMode also sees it, as it runs later.
    Import.ImportCombineMode = kNoSequence;
    M.ConvSequBox.Enabled() = false;
  }
  if (f == "3D-Radar") {
    // Parallel lines are the one other mode accepted here. Combined lines, for example, turn into
    // the equidistant 3D file, and that choice is not restored when the format changes again.
    if (Import.ImportCombineMode != kParallelLines) Import.ImportCombineMode = k3DFileEquidistant;
    M.ConvSequBox.Text = Import.ImportCombineMode;
    M.FixEndCoordinate.Enabled() = false;
    M.SwapBytesBoolean.Enabled() = true;
    Relabel(M.SwapBytesBoolean, "3dr-format", "");
  }

  // A box the user cannot change for this format must not carry a choice
  // made for another one into its reader (a "swap bytes" ticked for a free
  // format would read a JSF file's headers swapped): it shows, and the reader
  // gets, what a fresh start gives the format.
  for (const KeptTick& k : kKeptTicks) {
    TCheckState& box = M.*k.box;
    if (box.Enabled()) continue;
    // The user's tick is put aside before the box is overwritten. A second refill with the same
    // format first restores it and then puts it aside again, so repeated refills do not lose it.
    M.*k.kept = box.Checked();
    box.Checked() = k.fresh;
  }
  // A hidden scaler box is cleared, so SEGY starts with the scaler in use after any other format.
  // The marker box, when hidden, follows the reduced interface instead of being cleared.
  if (!M.IgnoreCoordinateScaler.Visible) M.IgnoreCoordinateScaler.Checked() = false;
  if (!M.ReadMarkerEvent.Visible) M.ReadMarkerEvent.Checked() = reducedFace;
  // Comes last because the meaning depends on the format and on the scaler box, which the lines
  // above may still have changed.
  TakeMarkerEditsMeaning(M);
}

// Enables the fields of the chosen conversion mode. It has to run after FillFormatOptions, which
// may replace the mode and which disables the two move boxes that are decided here.
void FillConversionMode(TImportDialogModel& M) {
  const int32_t type = Profile.ProfileDataType;
  const std::string& f = Import.ImportFormat;
  M.TraceIncrementEdit.Caption = "trace incr.";
  bool lineDistance = false, traceIncrement = false, perLine = false, meandering = false, receivers = false,
       shots = false;
  if (IsMode({kParallelLines, kCombineLines})) {
    lineDistance = meandering = true;
  } else if (IsMode({kInlineLines})) {
    lineDistance = receivers = true;
    // Moving shots applies to the data types whose coordinate fields hold a shot position;
    // receivers can be moved for every type in this mode.
    shots = type == 1 || type == 5 || type == 6;
  } else if (IsMode({kMultichannel})) {
    lineDistance = traceIncrement = meandering = true;
    // In multichannel mode the same edit holds the spacing of the antennas, so the caption set at
    // the top is replaced.
    M.TraceIncrementEdit.Caption = "antenna incr.";
  } else if (IsMode({k3DFileEquidistant})) {
    lineDistance = traceIncrement = true;
    // For 3D-Radar the number of traces per line is not left to the user.
    perLine = f != "3D-Radar";
  }
  M.LineDistanceEdit.Enabled() = lineDistance;
  M.TraceIncrementEdit.Enabled() = traceIncrement;
  M.TraceNrPer2DLineEdit.Enabled() = perLine;
  M.Meandering.Enabled() = meandering;
  M.MoveReceivers.Enabled() = receivers;
  M.MoveShots.Enabled() = shots;
  M.MaxTracesLineEdit.Enabled() =
      IsImportNameOf(f, {"PULSEEKKO", "RAMAC", "RADAN", "RADAN_ANALOG", "IDS", "SEGY", "SEGY-PRISM", "MALA RD3", "MALA RD6",
                  "MALA RD7", "GEOSCANNERS_GSF", "VIY", "CROSSOVER"});
  // Both conditions are needed: trace lengths are compared only when files are joined to one line,
  // and only for these two formats.
  M.CheckTraceLength.Enabled() = IsMode({kCombineLines}) && IsImportNameOf(f, {"SEG2", "NICOLET"});
}

}  // namespace

// Sets up what does not depend on the current settings: captions, hints, item lists and the link
// from each control to its setting. Values, enabled states and the wording for the chosen format
// follow in AdaptImportDialog and UpdateTraceHeadersChange.
TImportDialogModel::TImportDialogModel() {
  using S = ImportState;
  StartConversion.Caption = "Convert to Vorlen";
  SetCheck(CheckExistingFilesButton, "CheckExistingFiles", "activate this option if you want to check for existing files",
           nullptr);
  SetCheck(CheckDataForNANValues, "check data for NAN", "", &S::CheckDataForNANValues);
  SetCheck(ApplyProcessingFlow, "apply processing flow",
           "if activated the processing flow named importprocessingflow will be automatically applied",
           &S::ApplyProcessingFlow);

  FilenameRecipe.Caption = "filename specification";
  FileNameSpecBox.Items = kFileNameSpecItems;
  SetEdit(FileNameEdit, "filename:");
  SetEdit(FileNameFactorEdit, "filename factor:");

  InputFormatBox.Items = kInputFormatNames;
  OutputFormatBox.Items = kOutputFormatItems;
  SetEdit(InputScalingEdit, "scaling:");

  SpecialInput.Caption = "ControlOptions";
  // Uses the rows that RestoreDefault reads later, so the wording at creation and after a format
  // change cannot drift apart. The table has no bindings; they are assigned one by one below.
  for (const OptionDefault& d : kOptionDefaults) {
    (this->*d.box).Caption = d.caption;
    (this->*d.box).Hint = d.hint;
  }
  ReadMarkerEvent.Bound = &S::ReadMarkerEvent;
  ReadTraceHeader.Bound = &S::ReadTraceHeader;
  ReadTraceInc.Bound = &S::ReadTraceInc;
  ReadStartTimeBoolean.Bound = &S::ReadStartTimeBoolean;
  SwapBytesBoolean.Bound = &S::SwapBytesBoolean;
  ReadCoordinates.Bound = &S::ReadCoordinates;
  ControlFormatBoolean.Bound = &S::ControlFormatBoolean;
  ReadFileHeader.Bound = &S::ReadFileHeader;
  FixEndCoordinate.Bound = &S::FixEndCoordinate;
  TimeIncrementInPs.Bound = &S::TimeIncrementInPs;
  UseSweepLengthInsteadSampleNumber.Bound = &S::UseSweepLengthInsteadSampleNumber;
  ManualSampleNumber.Bound = &S::ManualSampleNumber;
  IEEEBoolean.Bound = &S::IEEEBoolean;
  UnsignedBoolean.Bound = &S::UnsignedBoolean;
  CoordSecInDegree.Bound = &S::CoordSecInDegree;
  IgnoreCoordinateScaler.Bound = &S::IgnoreCoordinateScaler;
  UnsignedCoordinates.Bound = &S::UnsignedCoordinates;
  SEGYIgnoreGroupCoord.Bound = &S::SEGYIgnoreGroupCoord;
  Ignore32BitWheelMarker.Bound = &S::Ignore32BitWheelMarker;
  UseDZXMarkers.Bound = &S::UseDZXMarkers;
  // This box gets no import setting in the constructor, and its initial tick is given here.
  SwapHeader.Checked() = true;
  MinMarkerEdit.Bound = &S::MinMarkerEdit;
  MaxMarkerEdit.Bound = &S::MaxMarkerEdit;
  Relabel(MinMarkerEdit, "min.marker: ", kMinMarkerHint);
  Relabel(MaxMarkerEdit, "max.marker: ", kMaxMarkerHint);
  SEGYDataFormat.Caption = "format";
  SEGYDataFormat.Items = kSegyDataFormatItems;
  SEGYDataFormat.Bound = &S::SEGYDataFormat;
  // Hidden from the start, and no rule in FillFormatOptions shows it.
  SEGYDataFormat.Visible = false;
  SEGYCoordinates.Caption = "SEGYCoordinates";
  TimeResamplingEdit.Caption = "time resampling:";

  HeaderInput.Caption = "Time and comment specification";
  SetEdit(TimeIncrementEdit, "time increment");
  SetEdit(SampleNumberEdit, "samples");
  SetEdit(FileHeaderEdit, "fileheader", "enter the file header size in bytes");
  SetEdit(TraceHeaderEdit, "traceheader", "enter the trace header size in bytes");
  TimeDimBox.Items = kTimeDimItems;
  TimeDimBox.Caption = "TimeDim";
  TimeRangeLabel = "time range: ";
  // Two lines, matching the comment texts 1 and 2 of the profile that AdaptImportDialog puts in.
  CommentLines = {"", ""};

  ConversionMode.Caption = "ConversionMode";
  ConvSequBox.Items = kConversionModeItems;
  SetEdit(LineDistanceEdit, "line distance");
  SetEdit(MaxTracesLineEdit, "max.traces/file:");
  SetEdit(TraceIncrementEdit, "trace incr.");
  SetEdit(TraceNrPer2DLineEdit, "tracenr./2D-line:");
  SetCheck(Meandering, "Meandering", "", &S::Meandering);
  SetCheck(CheckTraceLength, "check tracelength", "", &S::CheckTraceLength);
  SetCheck(MoveReceivers, "move receivers", "", &S::MoveReceivers);
  SetCheck(MoveShots, "move shots", "", &S::MoveShots);

  DistDimBox.Items = kDistanceDimItems;
  DistDimBox.Caption = "DistanceDimen.";
  ProfDirBox.Items = ProfConstBox.Items = {"X", "Y", "Z"};
  Relabel(ProfDirBox, "ProfileDirection", "enter the coordinate the line is mainly orientated");
  Relabel(ProfConstBox, "ProfileConstant", "enter the coordinate perpendicular to the main line direction coordinate");
  DataTypeBox.Items = kDataTypeItems;
  DataTypeBox.Caption = "data type";
  Relabel(NumberEdit, "number:", "enter a line number");
  XStartEdit.Caption = "XStart:";
  XEndEdit.Caption = "XEnd:";
  YStartEdit.Caption = "YStart:";
  YEndEdit.Caption = "YEnd:";
  ZStartEdit.Caption = "ZStart:";
  ZEndEdit.Caption = "ZEnd:";

  UpdateTraceHeaders.Items = kUpdateTraceHeaderItems;
  UpdateTraceHeaders.Bound = &S::UpdateTraceHeaders;
  UpdateTraceHeaders.Caption = "update traceheaders:";
  // The last two frames are added when the dialog is made.
  UTMConversion.Items.assign(kUtmConversionItems.begin(), kUtmConversionItems.end() - 2);
  UTMConversion.Bound = &S::UTMConversion;
  // The enabled state is linked to a setting as well, so it is kept with the import settings and
  // not just in the control. The box for calculating distances is linked the same way.
  UTMConversion.EnabledBound = &S::UTMConversionEnabled;
  UTMConversion.Caption = "utm-conversion:";
  // Both boxes share the two entries, so index 0 stands for x and index 1 for y in either setting.
  GPSLatitudeCoordinate.Items = UTMLatitudeCoordinate.Items = {"x-coord", "y-coord"};
  GPSLatitudeCoordinate.Bound = &S::GPSLatitudeCoordinate;
  Relabel(GPSLatitudeCoordinate, "1.original coord.",
          "specifies where the original 1.coordinate shall be stored (x or y-position)");
  UTMLatitudeCoordinate.Bound = &S::UTMLatitudeCoordinate;
  Relabel(UTMLatitudeCoordinate, "latitude",
          "specifies where the latitude has been stored during importing gps coordinates");
  SetCheck(CalculateDistancies, "calculate distancies",
           "if activated the traceheader distancies will be calculated based on the xy-traceheader coordinates",
           &S::CalculateDistancies);
  CalculateDistancies.EnabledBound = &S::CalculateDistanciesEnabled;
  SetCheck(OffsetOnXPostition, "offset -> x",
           "if activated the shot and receivers offsets are written to the corresponding x-traceheadercoordinates",
           &S::OffsetOnXPostition);
  SetCheck(UpdateTraceheadersImportDir, "use data folder",
           "if activated the gps-files will be searched under the original data folder",
           &S::UpdateTraceheadersImportDir);
  SetCheck(NoDegreeConversion, "NMEA-string no degree",
           "if activated the $GP Strings do not contain degree values but the string will be interpreteted as it is",
           &S::NoDegreeConversion);
  // Caption and hint stay empty because the meaning depends on the GPS kind;
  // UpdateTraceHeadersChange fills them in when it shows the box.
  SetCheck(ConsiderBlankGPSLines, "", "", &S::ConsiderBlankGPSLines);
  SetCheck(CorrectForOffset, "correct for offset ", "", &S::CorrectForOffset);
  SetCheck(GPSReadFromoneSingleFile, "read from one file",
           "if activated one single gps-file  will be queried and used for all chosen original datafiles",
           &S::GPSReadFromoneSingleFile);
}

// The returned word is compared with the stored meaning and also serves as the key under which a
// typed text is kept. The conditions have to match the rules in FillFormatOptions that relabel the
// edits.
static std::string MarkerEditsMeaningOf(const TImportDialogModel& M) {
  const std::string& f = Import.ImportFormat;
  if (f == "UTSI") return "dist.marker";
  if (IsImportNameOf(f, {"MALA RD3", "MALA RD7"})) return "baseline pos.";
  if (f == "SEGY" && M.IgnoreCoordinateScaler.Checked()) return "scalers";
  return "markers";
}

void TakeMarkerEditsMeaning(TImportDialogModel& M) {
  const std::string now = MarkerEditsMeaningOf(M);
  // With the meaning unchanged the texts are left alone, so a refill for the same format does not
  // discard what was typed.
  if (now == M.MarkerEditsMeaning) return;
  M.MarkerEditsMeaning = now;
  // The hidden edit holds the marker range, so that reading it back changes nothing.
  M.MinMarkerEdit.Text() = FormatInt(Import.ImportMinMarkerValue);
  M.MaxMarkerEdit.Text() = FormatInt(Import.ImportMaxMarkerValue);
  if (now == "scalers") {
    // Scalers start at the neutral factor 1 whenever this meaning begins. Unlike the distance
    // marker and the baseline, earlier scaler texts are not remembered.
    M.MinMarkerEdit.Text() = M.MaxMarkerEdit.Text() = "1";
  } else if (now != "markers") {
    // Nothing typed yet: no distance-marker text, the baseline at 0.
    const auto typed = M.MarkerEditTexts.find(now);
    // Going from UTSI to RADAN and back brings the distance marker text back, since
    // FillFormatOptions stored it under "dist.marker". The maximum edit keeps the marker limit,
    // because these two meanings use one edit.
    M.MinMarkerEdit.Text() = typed != M.MarkerEditTexts.end() ? typed->second : now == "baseline pos." ? "0" : "";
  }
}

// The order matters. Values and geometry come first because the format rules override some of
// their captions and texts, and the conversion mode comes after the format, which may have forced
// another mode. Besides the controls, the called functions change profile axes, units and import
// settings.
void AdaptImportDialog(TImportDialogModel& M) {
  FillValues(M);
  FillGeometryLayout(M);
  const ProfileState& p = Profile;
  M.TimeDimBox.Text = p.TimeDimension;
  M.FileNameEdit.Text() = Files.TimeSliceBaseName;
  M.FileNameSpecBox.Text = p.FileNameSpecification;
  M.InputFormatBox.Text = Import.ImportFormat;
  M.OutputFormatBox.Text = OutputFormatItemOfCode(p.DataFormatCode);
  M.ConvSequBox.Text = Import.ImportCombineMode;
  FillNamingControls(M);
  FillFormatOptions(M);
  FillConversionMode(M);
  // Set a second time because FillFormatOptions may have replaced the mode, as it does for
  // "FD-total wavefield"; without this the box would show the earlier choice.
  M.ConvSequBox.Text = Import.ImportCombineMode;
  M.CommentLines = {p.CommentText[1], p.CommentText[2]};
  M.StartConversion.Caption = Import.ImportFormat == "RADAN_TAPE" ? "open SCSI-menu" : "Convert to Vorlen";
}

void UpdateTraceHeadersChange(TImportDialogModel& M) {
  M.NoDegreeConversion.Visible = M.ConsiderBlankGPSLines.Visible = false;
  // This format brings its own GPS source, so the box shows a fixed text and the selected kind is
  // not evaluated. The early return leaves the two options hidden above out of sight.
  if (Import.ImportFormat == "3D-Radar") {
    M.UTMLatitudeCoordinate.Visible = true;
    M.UTMConversion.Enabled() = true;
    M.UpdateTraceHeaders.ShownText = "3D-Radar-GPS";
    M.OffsetOnXPostition.Visible = false;
    return;
  }
  // Removes the fixed 3D-Radar text, which would otherwise stay after a change to another format.
  M.UpdateTraceHeaders.ShownText.clear();
  const int32_t kind = M.UpdateTraceHeaders.Index();
  // With nothing selected, or an index beyond the list, the item is empty and matches none of the
  // names below, so the options tied to a name stay hidden.
  const std::string item =
      kind >= 0 && kind < int32_t(kUpdateTraceHeaderItems.size()) ? kUpdateTraceHeaderItems[size_t(kind)] : "";
  if (IsImportNameOf(item, {"IDS-GPS", "PulseEkko-GPS", "UTSI-GPS", "GSSI-GPS", "GPS-times", "CSV-GPS",
                     "GPS-times spatial interpol.", "Marker-GPS"}))
    M.NoDegreeConversion.Visible = true;
  // One box serves two meanings: blank lines as GPS marks for IDS, and a limit of one second
  // between acquisition and GPS time for the two time-based kinds. Both store their tick in the
  // same setting.
  if (item == "IDS-GPS") {
    M.ConsiderBlankGPSLines.Visible = true;
    Relabel(M.ConsiderBlankGPSLines, "consider blank lines",
            "if activated blank lines within the gps-file will be considered to be associated with a GPS-mark within "
            "the radar datafile");
  } else if (item == "GPS-times" || item == "GPS-times spatial interpol.") {
    M.ConsiderBlankGPSLines.Visible = true;
    Relabel(M.ConsiderBlankGPSLines, "max.dev.time 1s",
            "if activated acquisition times and GPS times are not synchronized if the deviation between them is more "
            "than 1 sec");
  }
  // The range goes by position in the item list, both ends included, so inserting or moving an
  // entry there requires new limits here. The other tests go by name and are not affected by the
  // order.
  const bool gps = kind >= 4 && kind <= 15;
  M.GPSLatitudeCoordinate.Visible = M.UTMLatitudeCoordinate.Visible = gps;
  M.UTMConversion.Enabled() = true;
  M.GPSReadFromoneSingleFile.Visible = item == "WSKTRANS-GPS";
  const int32_t type = Profile.ProfileDataType;
  // The option is offered for the data types with separate shot and receiver offsets, and only
  // when the trace headers are updated from the file header.
  M.OffsetOnXPostition.Visible = (type == 1 || type == 5 || type == 6) && item == "fileheader";
}
