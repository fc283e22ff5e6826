/*
 * Moves the profile header between the shared Profile and the texts of the header editor. The
 * layout for the data type decides which fields show, and the values are formatted into texts. On
 * saving, only texts that differ from what Profile would show are parsed back; the result is then
 * checked against the data file before the header is written. An edit starts with Begin, which
 * keeps the header as read and clears the values typed earlier. Two smaller helpers shift the
 * profile range to a marker and shorten a header name for display.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>

#include "geometry/FileHeaderEditing.h"
#include "core/AxisCaptions.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ProfileCoordinates.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "geometry/FileHeaderCoordinates.h"
#include "geometry/HeaderEditorServices.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

// The index in this table is the data type code, used for lookups in both directions, so entries
// must not be reordered.
const char* const kFileHeaderDataTypes[kFileHeaderDataTypeCount] = {
    "const.offset", "single shot",          "several shots",   "3D-const.offset",
    "timeslice",    "single shot/borehole", "single shot/VSP", "single shot/borehole xyz"};

namespace {

// Bad text throws; SaveFileHeader catches it and shows the message, while RelocateByMarker lets it
// pass to its caller.
double Number(const std::string& Text) {
  double v = 0;
  if (!TryParseReal(Text, v)) throw ConversionError("'" + Text + "' is not a valid floating point value");
  return v;
}
int32_t Integer(const std::string& Text) {
  const double v = Number(Text);
  // Written as a negated range test so that a NaN, which fails every comparison, is refused too. A
  // fraction is accepted and rounded.
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) throw ConversionError("'" + Text + "' is not a valid integer value");
  return RoundToInt(v);
}
std::string Str20Of(const std::string& Text) { return Utf8Left(Text, kStr20Capacity); }

void SetAxes(const char* Direction, const char* Constant) {
  Profile.ProfileDirectionAxis = Direction;
  Profile.ProfileConstantAxis = Constant;
}

// Any letter other than X and Y is taken as Z, so callers must test the letter first.
double EndOf(char Axis) { return Axis == 'X' ? Profile.EndX : (Axis == 'Y' ? Profile.EndY : Profile.EndZ); }
double StartOf(char Axis) { return Axis == 'X' ? Profile.StartX : (Axis == 'Y' ? Profile.StartY : Profile.StartZ); }

}  // namespace

int32_t DataTypeFromText(const std::string& Text) {
  for (int32_t i = 0; i < kFileHeaderDataTypeCount; ++i)
    if (Text == kFileHeaderDataTypes[i]) return i;
  return 0;
}

// Not a pure query: for data types 1, 2, 5, 6 and 7 it also sets the axes in Profile.
// ProfileDataType must therefore be current before the call. The other types leave the axes to the
// user through the axis boxes.
FileHeaderLayout LayoutFileHeader() {
  FileHeaderLayout L;
  const int32_t type = Profile.ProfileDataType;
  // The flags come in pairs of start and end, in the order x, y, z.
  auto show = [&L](bool xs, bool xe, bool ys, bool ye, bool zs, bool ze) { L.Coordinates = {xs, xe, ys, ye, zs, ze}; };
  switch (type) {
    case 1:
      // The y end stays hidden because ConvertTextToInput copies it from the y start for this
      // type.
      L.XStart = "rec.start";
      L.XEnd = "rec.end";
      L.YStart = "lat.offset";
      show(true, true, true, false, false, false);
      SetAxes("X", "Y");
      L.ThirdDirectionItem.clear();
      break;
    case 2:
      show(false, false, false, false, false, false);
      SetAxes("X", "Y");
      L.ThirdDirectionItem.clear();
      break;
    case 3:
      // Only the starts show, which fits the line mode of CalcTraceCoordinatesFor: it places 3D
      // lines from starts and increments alone.
      show(true, false, true, false, true, false);
      L.AxisBoxes = true;
      break;
    case 4:
      // The vertical axis of a timeslice is a y coordinate, so the time fields take over the y
      // labels and the y coordinate fields are hidden.
      L.TimeIncrementLabel = "y-increment";
      L.StartTimeLabel = "y-start";
      L.HeaderInput1 = "y-specification";
      show(true, true, false, false, true, true);
      L.AxisBoxes = true;
      L.TimeUnit = false;
      break;
    case 5:
    case 6:
      L.XStart = "offset";
      L.YStart = "rec.start";
      L.YEnd = "rec.end";
      // The two shot labels trade places here. The line runs along y while ShotPosition holds the
      // shot's x, as SetFileHeaderLine stores it, so that field is the offset and ShotOffset is
      // the place along the borehole.
      L.ShotPositionLabel = "shot offset: ";
      L.ShotOffsetLabel = "shot position: ";
      L.XStartHint = "enter the offset of the receivers";
      L.YStartHint = "enter the coordinate within the borehole of the first receiver";
      L.YEndHint = "enter the coordinate of the last receiver";
      L.ShotPositionHint = "enter the offset of the shot";
      L.ShotOffsetHint = "enter the position of the shot within the borehole";
      L.SRDistanceEnabled = false;
      show(true, false, true, true, false, false);
      SetAxes("Y", "X");
      L.ThirdDirectionItem.clear();
      break;
    case 7:
      L.XStart = "offset";
      L.ZStart = "rec.start";
      L.ZEnd = "rec.end";
      L.ShotPositionLabel = "shot offset: ";
      L.ShotOffsetLabel = "shot position: ";
      show(true, false, false, false, true, true);
      // As for types 5 and 6, but the receivers run along z, so the z fields carry their range.
      SetAxes("Z", "X");
      L.ThirdDirectionItem.clear();
      break;
    default:
      show(true, true, true, true, true, true);
      L.AxisBoxes = true;
      break;
  }
  // Type 7 is left out: SetFileHeaderLine takes the range along the line from x or y, never from
  // z.
  L.UpdateFromTraceHeader = type == 1 || type == 5 || type == 6;
  return L;
}

// Doubles get 10 digits and floats 7, which hides float noise: a stored 0.05f shows as 0.05.
// ConvertTextToInput uses these same texts as its baseline for spotting edits.
void FileHeaderValuesToTexts(FileHeaderTexts& T) {
  const ProfileState& p = Profile;
  T.XStart = FormatGeneral(p.StartX, 10);
  T.XEnd = FormatGeneral(p.EndX, 10);
  T.YStart = FormatGeneral(p.StartY, 10);
  T.YEnd = FormatGeneral(p.EndY, 10);
  T.ZStart = FormatGeneral(p.StartZ, 10);
  T.ZEnd = FormatGeneral(p.EndZ, 10);
  T.Number = FormatInt(p.LineNumber);
  T.TraceIncrement = FormatGeneral(p.TraceIncrement, 7);
  T.TraceNumber = FormatInt(p.NumberOfTraces);
  T.LineIncrement = FormatGeneral(p.LineIncrement, 7);
  T.TimeIncrement = FormatGeneral(p.TimeIncrement, 7);
  T.SampleNumber = FormatInt(p.NumberOfSamples);
  T.StartTime = FormatGeneral(p.StartTime, 10);
  T.SRDistance = FormatGeneral(p.SourceReceiverDistance, 7);
  T.ShotPosition = FormatGeneral(p.ShotPosition, 7);
  T.ShotOffset = FormatGeneral(p.ShotOffset, 7);
  T.NominalFrequency = FormatGeneral(p.NominalFrequency, 7);
  T.FileNameFactor = FormatGeneral(p.FileNameFactor, 7);
  T.ProfDir = p.ProfileDirectionAxis;
  T.ProfConst = p.ProfileConstantAxis;
  T.DistDim = p.DistanceDimension;
  T.TimeDim = p.TimeDimension;
  T.FileName = p.ManualFileName;
  T.FileNameRecipe = p.FileNameSpecification;
  T.Comment = HeaderCommentText(1) + "\n" + HeaderCommentText(2);
  const int32_t type = p.ProfileDataType;
  // A code outside the table shows as the first item instead of indexing past the end. As long as
  // that text is not changed, the odd code itself stays in the profile.
  T.DataType = kFileHeaderDataTypes[type >= 0 && type < kFileHeaderDataTypeCount ? type : 0];
}

namespace {

constexpr size_t kCommentLineWidth = 20;

// Places are characters: a line may hold letters of two bytes ("°").
std::string PaddedCommentLine(const std::string& line) { return Utf8Field(line, kCommentLineWidth); }

// The k-th piece of 20 characters of a text (k from 0), empty past its end.
std::string CommentPiece(const std::string& text, size_t k) {
  // Piece 1 holds characters 20 to 39.
  return Utf8Mid(text, k * kCommentLineWidth, kCommentLineWidth);
}

}  // namespace

std::string HeaderCommentText(int Text) {
  // Each line keeps its 20 places, so that cutting the text at every 20th
  // character gives the lines back; blanks behind the last line are dropped.
  std::string text;
  // Text 1 is built from slots 1 to 6 and text 2 from slots 7 to 12, so slot 0 is not used and a
  // text has at most 120 characters.
  for (int k = 1; k <= 6; ++k) text += PaddedCommentLine(Profile.HeaderComments[size_t((Text - 1) * 6 + k)]);
  const size_t last = text.find_last_not_of(' ');
  // A text of blanks only has no last character to keep and becomes empty.
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

// The reverse of HeaderCommentText: cuts both comment texts into pieces of 20 characters for the
// twelve slots. Characters beyond the 120th of a text are dropped.
void FillHeaderComments() {
  ProfileState& p = Profile;
  for (int line = 1; line <= 2; ++line)
    for (size_t k = 0; k < 6; ++k) {
      const std::string& text = p.CommentText[size_t(line)];
      std::string& slot = p.HeaderComments[size_t(line - 1) * 6 + k + 1];
      std::string piece = CommentPiece(text, k);
      // A line shown as it was read stays as it was; an edited one loses the
      // blanks that only filled its places.
      if (PaddedCommentLine(piece) == PaddedCommentLine(slot)) continue;
      // For a piece of blanks only, the search returns npos and adding 1 wraps to 0, so the whole
      // piece is erased.
      piece.erase(std::min(piece.size(), piece.find_last_not_of(' ') + 1));
      slot = piece;
    }
}

// Clearing the typed values keeps those of the previously edited header out of this one.
void FileHeaderEdit::Begin(const std::string& Name) {
  AsRead = HeaderAsRead(Name);
  Typed = {};
  HeaderName = Name;
}

void ConvertTextToInput(const FileHeaderTexts& T, FileHeaderEdit* Edit) {
  ProfileState& p = Profile;
  // What the controls show for the values now: a text still showing its
  // value is no edit, and the value keeps the digits the text leaves out.
  FileHeaderTexts shown;
  // Must be taken before the first assignment below, since it formats what Profile holds at this
  // moment. A start of 1234567.12345 shows as 1234567.123; left alone, it keeps its last digits.
  FileHeaderValuesToTexts(shown);
  const auto real = [](const std::string& text, const std::string& before, double& value) {
    if (text != before) value = Number(text);
  };
  // The profile holds these fields as floats, so a typed 0.1 loses digits there. The full double
  // is kept in the edit as well, if the caller passed one.
  const auto single = [&](const std::string& text, const std::string& before, float& value, THeaderSingle field) {
    if (text == before) return;
    const double typed = Number(text);
    value = float(typed);
    if (Edit) TypedValue(Edit->Typed, field) = typed;
  };
  const auto integer = [](const std::string& text, const std::string& before, int32_t& value) {
    if (text != before) value = Integer(text);
  };
  const auto str20 = [](const std::string& text, const std::string& before, Str20& value) {
    if (text != before) value = Str20Of(text);
  };
  // The type comes first because the copies of hidden end coordinates below depend on the new
  // type.
  if (T.DataType != shown.DataType) p.ProfileDataType = DataTypeFromText(T.DataType);
  const int32_t type = p.ProfileDataType;
  real(T.XStart, shown.XStart, p.StartX);
  real(T.XEnd, shown.XEnd, p.EndX);
  // The x end is hidden for these types. It has to follow the start, so the copy stands after both
  // fields have been taken over.
  if (type == 5 || type == 6 || type == 7) p.EndX = p.StartX;
  real(T.YStart, shown.YStart, p.StartY);
  real(T.YEnd, shown.YEnd, p.EndY);
  if (type == 1) p.EndY = p.StartY;
  real(T.ZStart, shown.ZStart, p.StartZ);
  real(T.ZEnd, shown.ZEnd, p.EndZ);
  if (type == 6) p.EndZ = 0;
  integer(T.Number, shown.Number, p.LineNumber);
  single(T.TraceIncrement, shown.TraceIncrement, p.TraceIncrement, THeaderSingle::TraceIncrement);
  integer(T.TraceNumber, shown.TraceNumber, p.NumberOfTraces);
  single(T.LineIncrement, shown.LineIncrement, p.LineIncrement, THeaderSingle::LineIncrement);
  single(T.TimeIncrement, shown.TimeIncrement, p.TimeIncrement, THeaderSingle::TimeIncrement);
  if (T.SampleNumber != shown.SampleNumber) {
    const int32_t samples = Integer(T.SampleNumber);
    // Checked before the cast to 16 bits, which would silently turn 70000 into 4464.
    if (samples < 0 || samples > kMaxSamples)
      throw ConversionError("'" + T.SampleNumber + "' is not a valid integer value");
    p.NumberOfSamples = uint16_t(samples);
  }
  real(T.StartTime, shown.StartTime, p.StartTime);
  single(T.SRDistance, shown.SRDistance, p.SourceReceiverDistance, THeaderSingle::SourceReceiverDistance);
  single(T.ShotPosition, shown.ShotPosition, p.ShotPosition, THeaderSingle::ShotPosition);
  single(T.ShotOffset, shown.ShotOffset, p.ShotOffset, THeaderSingle::ShotOffset);
  single(T.NominalFrequency, shown.NominalFrequency, p.NominalFrequency, THeaderSingle::NominalFrequency);
  if (T.FileNameFactor != shown.FileNameFactor) p.FileNameFactor = float(Number(T.FileNameFactor));
  str20(T.ProfDir, shown.ProfDir, p.ProfileDirectionAxis);
  str20(T.ProfConst, shown.ProfConst, p.ProfileConstantAxis);
  str20(T.DistDim, shown.DistDim, p.DistanceDimension);
  // The special item means the same unit as the distance. The distance unit is taken over one step
  // earlier, so a change to both in one save picks up the new unit.
  if (T.TimeDim != shown.TimeDim)
    p.TimeDimension = T.TimeDim == "distance-dim." ? p.DistanceDimension : Str20Of(T.TimeDim);
  str20(T.FileName, shown.FileName, p.ManualFileName);
  str20(T.FileNameRecipe, shown.FileNameRecipe, p.FileNameSpecification);
  // The first line break separates the two comment texts; a third line and anything after it is
  // dropped. No comparison with the shown text is needed, as FillHeaderComments compares slot by
  // slot.
  const size_t cut = T.Comment.find('\n');
  p.CommentText[1] = T.Comment.substr(0, cut);
  p.CommentText[2] = cut == std::string::npos ? std::string() : T.Comment.substr(cut + 1);
  if (const size_t more = p.CommentText[2].find('\n'); more != std::string::npos) p.CommentText[2].erase(more);
  FillHeaderComments();
}

// Looks at Profile and not at the texts, so ConvertTextToInput must have run before it.
bool CheckFileHeaderValues(const std::string& DataFile) {
  const ProfileState& p = Profile;
  if (p.TraceIncrement <= 0) {
    ShowErrorAbort("traceincrement must not be <= 0");
    return false;
  }
  const int32_t type = p.ProfileDataType;
  if ((type == 0 || type == 1 || type == 4 || type == 5 || type == 6) && p.NumberOfTraces > 1) {
    const char axis = AxisLetter(p.ProfileDirectionAxis);
    // Equal ends are refused as well as reversed ones. A profile of one trace is exempt, and so is
    // an axis text that begins with none of the three letters.
    if ((axis == 'X' || axis == 'Y' || axis == 'Z') && EndOf(axis) <= StartOf(axis)) {
      ShowErrorAbort("endcoordinate in profile direction must not be smaller than startcoordinate");
      return false;
    }
  }
  // The counts size every later read of the file: they must describe it.
  std::error_code ec;
  const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(DataFile));
  // Without a data file on disk there is nothing to compare, and the size test is passed over.
  if (!DataFile.empty() && std::filesystem::is_regular_file(path, ec)) {
    const auto bytes = std::filesystem::file_size(path, ec);
    const int64_t record = TraceRecordSizeFor(p.DataFormatCode, p.NumberOfSamples);
    // The record size is tested before it divides. The division drops a remainder: 10500 bytes at
    // 1000 per record count as 10 traces.
    if (!ec && (p.NumberOfTraces < 0 || record <= 0 || int64_t(bytes) / record != p.NumberOfTraces)) {
      ShowErrorAbort("number of traces and samples do not match the size of the datafile " + DataFile);
      return false;
    }
  }
  return true;
}

bool SaveFileHeader(const FileHeaderTexts& T, const std::string& DataFile, const FileHeaderSaveFlags& F,
                    FileHeaderEdit& Edit) {
  if (!AskYesNo("you want to save the new fileheader - values")) {
    // Declining reads the header again over the values in memory and forgets the typed ones.
    ReadParameterFile(1, 3, 3);
    Edit.Typed = {};
    return false;
  }
  try {
    ConvertTextToInput(T, &Edit);
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return false;
  }
  if (!CheckFileHeaderValues(DataFile)) return false;
  // A header the program would not open again is not written.
  if (!DataFile.empty() && !CheckEditedHeader(HeaderRecordToWrite(Edit.Write()), DataFile)) return false;
  if (F.DistanceUnitChanged) SetDistanceAxisCaption();
  if (F.TimeUnitChanged) SetTimeAxisCaption();
  // The header goes back to the file it was read from.
  Files.OutputHeaderFileName = Files.InputHeaderFileName;
  Files.HeaderFileName = Files.OutputHeaderFileName;
  const int32_t type = Profile.ProfileDataType;
  HeaderEditorServices& services = CurrentHeaderEditorServices();
  if (type == 1 || type == 5 || type == 6 || type == 7) services.ApplyImportProfileGeometry(false);
  if (type == 2) services.ResetImportProfileGeometry(false);
  // The record is built anew here, not reused from the check above, so that anything the services
  // changed in Profile is included.
  if (!WriteHeaderRecord(HeaderRecordToWrite(Edit.Write()), false)) return false;
  // Reached only after a successful write, so neither the coordinates nor the saved flag run ahead
  // of the file.
  UpdateProfileCoordinates(true);
  HeaderWindows.FileHeaderSaved = true;
  return true;
}

// Shifts the profile range so that the chosen marker's trace lies at the given position. Only
// ProfileStart, ProfileEnd and the direction range derived from them change; nothing is written to
// a file.
bool RelocateByMarker(const std::string& DataFile, const std::string& PositionText, const std::string& MarkerText,
                      bool WithComments) {
  ProfileState& p = Profile;
  std::vector<int32_t> traces;
  // The search window is the first tenth of the time range: start 0 and range 200 give 0 to 20.
  if (!CurrentHeaderEditorServices().FindMarkerTraces(DataFile, WithComments, p.StartTime,
                                                      p.StartTime + 0.1 * p.TimeRange, traces))
    return false;
  // A field may be read while it is still being typed; such a text counts as position 0 or marker
  // 1 instead of raising an error.
  auto halfTyped = [](const std::string& t) { return t.empty() || t == "-" || t == "."; };
  const double position = halfTyped(PositionText) ? 0 : Number(PositionText);
  int32_t marker = halfTyped(MarkerText) ? 1 : Integer(MarkerText);
  // A number above the count selects the last marker. An empty list brings it down to 0, which the
  // next test refuses together with negative numbers.
  marker = std::min<int32_t>(marker, int32_t(traces.size()));
  if (marker <= 0) return false;
  const int32_t t = traces[size_t(marker - 1)];
  // With the marker on trace 11, position 100 and increment 0.5, the start becomes 95; 41 traces
  // then end at 115.
  p.ProfileStart = position - double(t - 1) * p.TraceIncrement;
  p.ProfileEnd = p.ProfileStart + double(p.NumberOfTraces - 1) * p.TraceIncrement;
  SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
  return true;
}

// "C:\data\line1.dat" becomes "C:/.../LINE1.DAT" and "/data/line1.dat" becomes "/.../LINE1.DAT".
// Both kinds of slash count as separators, and a name without one is used whole.
std::string ShortenedHeaderName(const std::string& Name) {
  const size_t slash = Name.find_last_of("/\\");
  std::string file = slash == std::string::npos ? Name : Name.substr(slash + 1);
  for (char& c : file) c = char(std::toupper(static_cast<unsigned char>(c)));
  // The drive of a stored Windows name stays in front; a name of this system starts at its root.
  const bool drive = Name.size() >= 2 && Name[1] == ':';
  return (drive ? Name.substr(0, 2) : std::string()) + "/.../" + file;
}
