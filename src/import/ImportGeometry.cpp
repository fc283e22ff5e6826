/*
 * Sets the geometry of a converted profile, then changes the coordinates in its trace headers. The
 * profile functions write axes, start and end coordinates and shot values straight into the shared
 * Profile. UpdateTraceHeadersFromGps works on the file named in Files.NewDataFileName instead: it
 * takes the item from Import.UpdateTraceHeaders, looks it up in a table of readers and file names,
 * and hands the file chosen to the geometry services. Coordinate conversion, offset correction,
 * distances and scan direction follow in that order, so a later step meets the headers as the
 * earlier ones left them.
 */
#include <array>
#include <cmath>
#include <fstream>

#include "import/ImportGeometry.h"
#include "core/FileNameRoutines.h"
#include "core/TextRoutines.h"
#include "core/TracePositions.h"
#include "import/ImportServices.h"
#include "import/ImportText.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "platform/Text1252.h"

namespace {

// How a candidate name is formed from the recording's base name.
enum class NameForm {
  Base,
  Trimmed,               // trailing "_" removed
  TrimmedLess2,          // trimmed, then its last two characters removed
  Fourth1,               // 4th character "1"
  Fourth1Third0,         // and 3rd character "0"
  Fourth1Third0Trimmed,  // and trimmed
};
// The kind belongs to the rule and not to the item, because one item can mix kinds: item 8 passes
// 1 for a .gps file and 10 for a .gp2 file.
struct CandidateRule {
  NameForm form;
  const char* extension;
  int32_t kind;
};
enum class GpsReader { ShotGeometry, GpsTable, GpsMarker, Gpx };
struct UpdateItem {
  int32_t item;
  GpsReader reader;
  std::vector<CandidateRule> candidates;
};

// The rows are built once and stay, so the pointers FindUpdateItem returns into them remain valid.
// Item 1 has no row; UpdateTraceHeadersFromGps handles it before the lookup. Each row needs at
// least one candidate, since ChooseCandidate falls back on the last.
const std::vector<UpdateItem>& UpdateItems() {
  using F = NameForm;
  const std::vector<CandidateRule> shotGeometry = {{F::Base, ".dst", 0}, {F::Trimmed, ".dst", 0}};
  const std::vector<CandidateRule> gpsTimes = {{F::Base, ".gps", 0},
                                               {F::Base, ".gpx", 3},
                                               {F::Trimmed, ".gps", 0},
                                               {F::Fourth1, ".gps", 0},
                                               {F::Fourth1Third0, ".gps", 0}};
  static const std::vector<UpdateItem> items = {
      {2, GpsReader::ShotGeometry, shotGeometry},
      {3, GpsReader::ShotGeometry, shotGeometry},
      {4, GpsReader::GpsTable, {{F::Base, ".cor", 0}, {F::Trimmed, ".cor", 0}, {F::TrimmedLess2, ".cor", 0}}},
      {5, GpsReader::GpsTable, {{F::Base, ".utm", 1}, {F::Base, ".ut", 1}, {F::Trimmed, ".utm", 1}}},
      {6, GpsReader::GpsTable, {{F::Base, ".csv", 2}, {F::Trimmed, ".csv", 2}}},
      {7, GpsReader::GpsMarker, {{F::Base, ".gps", 0}, {F::Fourth1, ".gps", 0}, {F::Fourth1Third0Trimmed, ".gps", 0}}},
      {8,
       GpsReader::GpsMarker,
       {{F::Base, ".gps", 1}, {F::Trimmed, ".gps", 1}, {F::Base, ".gp2", 10}, {F::Trimmed, ".gp2", 10}}},
      {9, GpsReader::GpsMarker, {{F::Base, ".gps", 4}, {F::Trimmed, ".gps", 4}}},
      {10, GpsReader::Gpx, gpsTimes},
      {11, GpsReader::Gpx, gpsTimes},
      {12, GpsReader::GpsTable, {{F::Base, ".nwi", 4}, {F::Trimmed, ".nwi", 4}}},
      {13, GpsReader::GpsMarker, {{F::Base, ".log", 2}, {F::Trimmed, ".log", 2}}},
      {14, GpsReader::GpsMarker, {{F::Base, ".dzg", 3}, {F::Trimmed, ".dzg", 3}}},
      {15, GpsReader::GpsMarker, {{F::Base, ".gps", 5}, {F::Trimmed, ".gps", 5}}},
  };
  return items;
}

const UpdateItem* FindUpdateItem(int32_t item) {
  for (const UpdateItem& u : UpdateItems())
    if (u.item == item) return &u;
  return nullptr;
}

// Position counts from 1; a name too short to have that character is left unchanged.
void SetChar(std::string& name, size_t position, char c) {
  if (name.size() >= position) name[position - 1] = c;
}

// Works on its own copy, so each rule starts from the unchanged base name. "LINE0102_" becomes
// "LINE01" as TrimmedLess2; "ABCDEF" becomes "ABC1EF" as Fourth1 and "AB01EF" as Fourth1Third0.
std::string FormName(NameForm form, std::string name) {
  switch (form) {
    case NameForm::Base: break;
    case NameForm::Trimmed: TrimTrailingUnderscores(name); break;
    case NameForm::TrimmedLess2:
      TrimTrailingUnderscores(name);
      name.resize(name.size() >= 2 ? name.size() - 2 : 0);
      break;
    case NameForm::Fourth1: SetChar(name, 4, '1'); break;
    case NameForm::Fourth1Third0:
      SetChar(name, 4, '1');
      SetChar(name, 3, '0');
      break;
    // The characters are set before trimming, and the order shows in short names: "AB__" becomes
    // "AB01" here, while trimming first would leave "AB", too short for either change.
    case NameForm::Fourth1Third0Trimmed:
      SetChar(name, 4, '1');
      SetChar(name, 3, '0');
      TrimTrailingUnderscores(name);
      break;
  }
  return name;
}

// The recording's name without folder, upper-cased, without its last
// extension (CROSSOVER recordings: without any).
std::string RecordingBaseName() {
  std::string name;
  ExtractFileNameUpper(Import.ImportInputFileName, name);
  // For "LINE1.A.DAT" a CROSSOVER recording gives "LINE1", the other formats "LINE1.A".
  const size_t dot = Import.ImportFormat == "CROSSOVER" ? name.find('.') : name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// Returns name and kind together, so the reader gets the kind that fits the file found. When no
// file opens, the last candidate still goes to the reader. The list must not be empty.
GpsFileCandidate ChooseCandidate(const std::vector<GpsFileCandidate>& candidates) {
  for (const GpsFileCandidate& c : candidates)
    if (CanOpenFile(c.FileName)) return c;
  return candidates.back();
}

// "read from one file": the dialog asks for the file at the run's first
// recording; the later ones take the same file.
std::string OneFileForAllRecordings() {
  if (Import.ImportFileIndex == 1) {
    FileDialogRequest request;
    request.InitialFolder = Dirs.ProjectDirectory + "/ASCII";
    request.Filter = "gps utm-file|*.utm|gps file|*.*";
    const FileDialogResult chosen = ChooseFileToOpen(request);
    // A cancelled dialog stores an empty name, which replaces a name left from an earlier run and
    // is what the later recordings get too.
    Import.OpenGPSDialog1FileName = chosen.Accepted && !chosen.Files.empty() ? chosen.Files.front() : "";
  }
  return Import.OpenGPSDialog1FileName;
}

void SetAxes(char direction, char constant) {
  Profile.ProfileDirectionAxis = std::string(1, direction);
  Profile.ProfileConstantAxis = std::string(1, constant);
}

void RunFileHeaderOperation(ImportGeometryServices& geometry, bool& failed) {
  // The direction axis is switched to Y only for the duration of the operation and put back
  // whether or not it failed, so the profile keeps the axis set before.
  const std::string keptAxis = Profile.ProfileDirectionAxis;
  if (Profile.ProfileDataType == 1 && Import.OffsetOnXPostition) Profile.ProfileDirectionAxis = std::string(1, 'Y');
  const char* operation = Profile.ProfileDataType == 3 ? "fileheader 3D" : "fileheader";
  geometry.ApplyTraceHeaderCoordinateOperation(Files.NewDataFileName, operation, failed, 0, 0);
  Profile.ProfileDirectionAxis = keptAxis;
}

// False when the flipped file refuses the update (the rest of the routine is skipped).
bool RunFileUpdate(ImportGeometryServices& geometry, const UpdateItem& u, const std::string& folder, bool& failed) {
  if (Import.ImportFileFlipped) {
    ShowWarning("file has been flipped - update traceheaders not allowed any more");
    // With the item at 0 a later call matches neither item 1 nor a table row: it skips the file
    // update without warning again and goes on to the conversion steps.
    Import.UpdateTraceHeaders = 0;
    return false;
  }
  GpsFileCandidate chosen;
  if (u.item == 5 && Import.GPSReadFromoneSingleFile)
    chosen = {OneFileForAllRecordings(), 1};
  else
    chosen = ChooseCandidate(GpsFileCandidates(u.item, folder, RecordingBaseName()));
  const std::string& data = Files.NewDataFileName;
  const int32_t latitude = Import.GPSLatitudeCoordinate;
  switch (u.reader) {
    // Items 2 and 3 try the same files; only this last flag tells the reader which of the two was
    // chosen.
    case GpsReader::ShotGeometry: geometry.ImportShotGeometryFile(failed, data, chosen.FileName, u.item == 3); break;
    case GpsReader::GpsTable:
      geometry.ImportGpsTableFile(failed, data, chosen.FileName, latitude, chosen.Kind,
                                  u.item == 6 && Import.NoDegreeConversion);
      break;
    case GpsReader::GpsMarker:
      geometry.ImportGpsMarkerFile(failed, data, chosen.FileName, Import.ImportSplitTraceOffset, latitude,
                                   chosen.Kind, Import.ConsiderBlankGPSLines, Import.NoDegreeConversion);
      break;
    case GpsReader::Gpx:
      // Items 10 and 11 share files and reader. Item 10 first interpolates the header coordinates
      // already in the data file, with the ignore setting turned off for that pass alone and
      // restored before the GPX import.
      if (u.item == 10) {
        const bool kept = geometry.IgnoreTimeCollect();
        geometry.SetIgnoreTimeCollect(false);
        geometry.InterpolateTraceHeaderCoordinates(data, failed);
        geometry.SetIgnoreTimeCollect(kept);
      }
      geometry.ImportGpxFile(failed, data, chosen.FileName, latitude, Import.ConsiderBlankGPSLines, chosen.Kind,
                             Import.NoDegreeConversion);
      break;
  }
  return true;
}

// Each line of CorrectOffset.txt gives a channel number and two offsets: "3 0.25 0.5" fills entry
// 3 of both arrays. A later line for the same channel replaces the earlier one, and a channel
// without a line keeps 0 for both. When the file cannot be opened, the user is told and the
// correction is skipped, while the caller's remaining steps still run.
void CorrectOffsets(ImportGeometryServices& geometry, bool& failed) {
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(Dirs.ProjectDirectory + "/ASCII/CorrectOffset.txt")),
                   std::ios::binary);
  if (!in.is_open()) {
    ShowErrorOk("error during reading Correct offset file CorrectOffset.txt");
    return;
  }
  constexpr int32_t kChannels = 64;
  std::array<double, kChannels + 1> first{}, second{};
  std::string line;
  while (ReadTextFileLine(in, line)) {
    int32_t position = 1, channel = 0;
    std::string a, b, c;
    GetNextTextItem(line, position, a);
    GetNextTextItem(line, position, b);
    GetNextTextItem(line, position, c);
    double o1 = 0, o2 = 0;
    // A line that does not parse ends the reading, so the lines behind it are not used; a channel
    // outside 0 to 64 only skips its own line.
    if (!TryParseInt(a, channel) || !TryParsePlainReal(b, o1) || !TryParsePlainReal(c, o2)) break;
    if (channel < 0 || channel > kChannels) continue;
    first[size_t(channel)] = o1;
    second[size_t(channel)] = o2;
  }
  int32_t channel = RoundToInt(Profile.MultiChannelNumber);
  // The number indexes the arrays below, so one outside their range falls back to the entry of
  // channel 1.
  if (channel < 0 || channel > kChannels) channel = 1;
  int32_t recordSize = 0;
  LoadTracePositionsOfFile(recordSize, Files.NewDataFileName);
  geometry.ApplyTraceHeaderCoordinateOperation(Files.NewDataFileName, "correct for offset in profile direction",
                                               failed, float(first[size_t(channel)]), float(second[size_t(channel)]));
}

}  // namespace

// Folder is put directly before the name and must end with its separator. Item 4 with base name
// "LINE_" gives "LINE_.cor", "LINE.cor" and "LI.cor" in that order. An item without a table row,
// item 1 included, gives an empty list.
std::vector<GpsFileCandidate> GpsFileCandidates(int32_t Item, const std::string& Folder,
                                                const std::string& BaseName) {
  std::vector<GpsFileCandidate> result;
  if (const UpdateItem* u = FindUpdateItem(Item))
    for (const CandidateRule& rule : u->candidates)
      result.push_back({Folder + FormName(rule.form, BaseName) + rule.extension, rule.kind});
  return result;
}

// Types 5 and 6 run along Y at a constant X, all others along X at a constant Y; the end
// coordinate of the constant axis is made equal to its start.
void ApplyImportProfileGeometry(bool ShotFromZ) {
  ProfileState& p = Profile;
  const int32_t type = p.ProfileDataType;
  if (type == 5 || type == 6) {
    SetAxes('Y', 'X');
    p.EndX = p.StartX;
    // Cleared before the shot values are taken, so with ShotFromZ a type 6 profile gets a
    // ShotOffset of 0.
    if (type == 6) p.EndZ = 0;
  } else {
    SetAxes('X', 'Y');
    p.EndY = p.StartY;
  }
  if (ShotFromZ) {
    p.ShotPosition = float(p.StartZ);
    p.ShotOffset = float(p.EndZ);
  }
  // The range is spread over the gaps between traces, one fewer than the traces: 0 to 10 with 101
  // traces gives 0.1. Fewer than two traces would divide by zero, and an empty or reversed range
  // leaves the increment as it was.
  if (Import.ImportCombineMode == "several lines" && p.NumberOfTraces >= 2) {
    const double gaps = double(p.NumberOfTraces - 1);
    if (type == 1 && p.EndX > p.StartX) p.TraceIncrement = float((p.EndX - p.StartX) / gaps);
    if ((type == 5 || type == 6) && p.EndY > p.StartY) p.TraceIncrement = float((p.EndY - p.StartY) / gaps);
  }
}

void ResetImportProfileGeometry(bool TakeIncrement) {
  ProfileState& p = Profile;
  SetAxes('X', 'Y');
  // StartX carries the increment here and must be read before the next line overwrites it.
  if (TakeIncrement) p.TraceIncrement = float(p.StartX);
  p.StartX = 1.0;
  p.EndX = 2.0;
  p.StartY = p.EndY = p.StartZ = p.EndZ = 0;
  if (TakeIncrement) p.ShotPosition = p.ShotOffset = 0;
}

// Trace 1 sets the shot values for the whole line and starts the receiver range as a single point;
// later traces only widen the range. It must therefore come first, or the range still holds the
// previous values.
void ExtendReceiverCoordinateRange(int32_t TraceNumber) {
  ProfileState& p = Profile;
  const TTraceHeaderRecord& h = CurrentTraceHeader;
  if (TraceNumber == 1) {
    p.StartZ = h.ShotX;
    p.EndZ = h.ShotY;
    p.ShotPosition = float(p.StartZ);
    p.ShotOffset = float(p.EndZ);
    p.StartX = p.EndX = h.ReceiverX;
    p.StartY = p.EndY = h.ReceiverY;
    return;
  }
  // Comparisons with NaN are false, so without the extra test a NaN start would stay for the whole
  // line.
  if (h.ReceiverX < p.StartX || std::isnan(p.StartX)) p.StartX = h.ReceiverX;
  if (h.ReceiverX > p.EndX) p.EndX = h.ReceiverX;
  if (h.ReceiverY < p.StartY || std::isnan(p.StartY)) p.StartY = h.ReceiverY;
  if (h.ReceiverY > p.EndY) p.EndY = h.ReceiverY;
}

void UpdateTraceHeadersFromGps() {
  ImportGeometryServices& geometry = CurrentImportGeometryServices();
  bool failed = false;
  const std::string folder =
      Import.UpdateTraceheadersImportDir ? Dirs.ImportDirectory + "/" : Dirs.ProjectDirectory + "/ASCII/";
  if (Import.ImportFormat != "3D-Radar") {
    if (Import.UseSweepLengthInsteadSampleNumber && Import.ImportFormat == "IDS") {
      std::string name;
      ExtractFileNameUpper(Import.ImportInputFileName, name);
      const std::string part = Utf8Mid(name, 4, 4);
      geometry.ImportCoordinateFile(failed, Files.NewDataFileName,
                                    Dirs.ProjectDirectory + "/ASCII/INFO" + part + ".txt",
                                    RoundToInt(Profile.MultiChannelNumber));
    }
    const int32_t item = Import.UpdateTraceHeaders;
    if (item == 1) {
      RunFileHeaderOperation(geometry, failed);
    } else if (const UpdateItem* u = FindUpdateItem(item)) {
      // A flipped file ends the routine here, so conversion, offset correction and distances are
      // left out as well.
      if (!RunFileUpdate(geometry, *u, folder, failed)) return;
    }
  }
  static const char* const kConversions[] = {"",
                                             "UTM-conversion",
                                             "UTM-DEGREE-conversion",
                                             "RD-conversion (netherlands)",
                                             "Swiss CH1903",
                                             "Swiss CH1903+_LV95",
                                             "Swiss CH1903+_LV03"};
  // The bounds keep the index inside the table, whose entry 0 is only a filler: choice 3 selects
  // "RD-conversion (netherlands)".
  if (Import.UTMConversionEnabled && Import.UTMConversion >= 1 && Import.UTMConversion <= 6) {
    geometry.SetUTMChoice(Import.UTMLatitudeCoordinate, 0);
    geometry.ApplyTraceHeaderCoordinateOperation(Files.NewDataFileName, kConversions[Import.UTMConversion], failed,
                                                 0, 0);
  }
  if (Import.CorrectForOffset) CorrectOffsets(geometry, failed);
  if (Import.CalculateDistanciesEnabled && Import.CalculateDistancies) {
    Import.DistanceCalculationStart = 0;
    geometry.SetCalculateDistanciesUseZCoordinate(false);
    geometry.ApplyTraceHeaderCoordinateOperation(Files.NewDataFileName, "calculate distancies", failed, 0, 0);
  }
  if (Profile.ProfileDataType == 3 &&
      (Import.ImportCombineMode == "no" || Import.ImportCombineMode == "3D-file equidistant") &&
      Import.ImportFormat == "GEOSCAN32")
    geometry.ApplyTraceHeaderCoordinateOperation(Files.NewDataFileName, "generate scandirection", failed, 0, 0);
}
