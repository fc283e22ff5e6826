/*
 * Finds out where separately imported scans lie and turns that into grid counts, an import order
 * and record mappings. ImportPositionedScans converts the files one at a time in a scratch folder,
 * reads each result's header through the global Profile and hands the collected scans to
 * ArrangePositionedScans. The sorted names go back into Import.FileNameList for the combined
 * import, after which WritePositionedImportRanges corrects that import's header.
 * PositionedScanRecords and PolarisedYScanRecord are pure index calculations that touch no global
 * state.
 */
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>

#include "volume3d/data/ScanPositions.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileCoordinates.h"
#include "import/ConversionDriver.h"
#include "import/ImportDisplay.h"
#include "import/ImportServices.h"
#include "import/MalaBaseline.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ScanSettingsState.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/ScanRun.h"

namespace fs = std::filesystem;

namespace {

// An empty axis gives a blank, which is neither X nor Y, so the import falls back to the
// acquisition type.
char UpperLetter(const std::string& axis) {
  return axis.empty() ? ' ' : char(std::toupper(static_cast<unsigned char>(axis[0])));
}

// Names ordered as text with "_" below the digits, as the scan keys expect.
bool NameBefore(const std::string& a, const std::string& b) {
  auto rank = [](char c) { return c == '_' ? -1 : int(static_cast<unsigned char>(c)); };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return rank(x) < rank(y); });
}

// The single-scan imports must neither show each scan in the 2D window nor
// pop up a report per scan.
class QuietImportDisplay : public ImportDisplayServices {
 public:
  void LoadImportedProfile() override {}
  void LoadImported3DFile(const std::string&) override {}
};
class QuietImportDialog : public ImportDialogServices {
 public:
  void ShowReportList(const std::vector<std::string>&) override {}
};

// A private folder for the single-scan imports, removed with this object.
class ScanScratchFolder {
 public:
  // mkdtemp fills in the X characters of the pattern itself. When it fails path_ stays empty,
  // which the caller must test and which keeps the destructor from deleting anything.
  ScanScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "vorlen-scans-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScanScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Deletes the data file together with its header file; errors are ignored.
void RemoveImportOutput(const std::string& data) {
  std::error_code ec;
  fs::remove(FromStoredName(data), ec);
  fs::remove(FromStoredName(HeaderFileNameFromDataName(data)), ec);
}

}  // namespace

// One pass over the scans in import order gathers counts and extremes, and the sort comes last.
// The order of Scans matters: LastDirection, the first array's range and the polarisation offset
// depend on which scan came before which.
TScanPositions ArrangePositionedScans(const std::vector<TPositionedScan>& Scans, int32_t Type, double TraceIncrement,
                                      bool ReadBaseline) {
  TScanPositions p;
  bool xSeen = false, ySeen = false, secondSeen = false;
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  for (const TPositionedScan& s : Scans) {
    if (Type == 3 && s.SecondArray) {
      // Only the first scan of the second array sets the offset, measured from the latest
      // first-array scan before it.
      if (!secondSeen) p.PolarisationOffset = s.Start - p.FirstArrayStart;
      secondSeen = true;
    } else {
      p.FirstArrayStart = s.Start, p.FirstArrayEnd = s.End;
    }
    const double line = s.LinePosition;
    // Letters other than X count as y-scans here.
    if (s.Direction != 'X') {
      ++p.NumberY;
      p.TracesY = std::max(p.TracesY, s.Traces);
      yMin = ySeen ? std::min(yMin, line) : line, yMax = ySeen ? std::max(yMax, line) : line;
      ySeen = true;
    } else {
      ++p.NumberX;
      p.TracesX = std::max(p.TracesX, s.Traces);
      xMin = xSeen ? std::min(xMin, line) : line, xMax = xSeen ? std::max(xMax, line) : line;
      xSeen = true;
    }
    p.LastDirection = s.Direction;
  }
  if (Type == 3) {
    // Both arrays were counted above, so 10 files make 5 scans. This must precede the scan
    // increment below, which divides by the number of gaps.
    if (p.LastDirection != 'X') p.NumberY /= 2;
    else p.NumberX /= 2;
  }
  if ((Type == 0 || Type == 1) && !Scans.empty()) {
    p.ProfileStart = Scans.front().Start;
    for (const TPositionedScan& s : Scans) p.ProfileStart = std::min(p.ProfileStart, s.Start);
    for (const TPositionedScan& s : Scans) {
      if (s.Start <= p.ProfileStart || TraceIncrement <= 0) continue;
      // A late scan needs room for its leading zero traces: 200 traces starting 0.5 after the
      // earliest scan at increment 0.05 need 210 per scan.
      const int32_t traces = s.Traces + int32_t(RoundToInt((s.Start - p.ProfileStart) / TraceIncrement));
      int32_t& perScan = s.Direction != 'X' ? p.TracesY : p.TracesX;
      perScan = std::max(perScan, traces);
    }
  }
  if (!ReadBaseline) {
    // n scans enclose n - 1 gaps, so lines from 0 to 3 with four scans give 1. The x-scans decide
    // when both directions have two or more; with fewer, LineIncrementFound stays false and the
    // caller keeps its own increment.
    if (p.NumberX >= 2) p.LineIncrement = (xMax - xMin) / (p.NumberX - 1), p.LineIncrementFound = true;
    else if (p.NumberY >= 2) p.LineIncrement = (yMax - yMin) / (p.NumberY - 1), p.LineIncrementFound = true;
  }
  p.LineMin = p.LastDirection != 'X' ? yMin : xMin;
  p.LineMax = p.LastDirection != 'X' ? yMax : xMax;

  // Ordered by direction, array and line position; numbers compared as
  // numbers, so negative positions keep their place.
  p.Scans = Scans;
  auto key = [Type](const TPositionedScan& s) {
    const int array = Type == 3 ? (s.SecondArray ? 2 : 1) : 0;
    return std::make_tuple(s.Direction, array, s.SecondArray && Type == 3 ? s.ConstantStart : s.LinePosition);
  };
  // The constant start replaces the line position for the second array of type 3. Scans equal in
  // key and name keep their import order.
  std::stable_sort(p.Scans.begin(), p.Scans.end(), [&](const TPositionedScan& a, const TPositionedScan& b) {
    const auto ka = key(a), kb = key(b);
    if (ka != kb) return ka < kb;
    return NameBefore(a.Name, b.Name);
  });
  return p;
}

// Example: Traces {3, 5}, Starts {0.2, 0}, ProfileStart 0, increment 0.1 and 4 traces per scan
// give -1, -1, 0, 1 and then 3, 4, 5, 6. Records 2 and 7 no longer fit and are dropped.
std::vector<int64_t> PositionedScanRecords(const std::vector<int32_t>& Traces, const std::vector<double>& Starts,
                                           double ProfileStart, double TraceIncrement, int32_t TracesPerScan) {
  std::vector<int64_t> records;
  if (TracesPerScan <= 0) return records;
  records.reserve(Traces.size() * size_t(TracesPerScan));
  int64_t first = 0;
  for (size_t s = 0; s < Traces.size(); ++s) {
    int64_t lead = 0;
    if (s < Starts.size() && Starts[s] > ProfileStart && TraceIncrement > 0)
      lead = std::min<int64_t>(RoundToInt((Starts[s] - ProfileStart) / TraceIncrement), TracesPerScan);
    // The lead is capped at TracesPerScan, so neither this count nor the trailing fill can go
    // negative, and each scan yields exactly TracesPerScan entries.
    const int64_t own = std::clamp<int64_t>(TracesPerScan - lead, 0, std::max(Traces[s], 0));
    records.insert(records.end(), size_t(lead), -1);
    for (int64_t k = 0; k < own; ++k) records.push_back(first + k);
    records.insert(records.end(), size_t(TracesPerScan - lead - own), -1);
    // Advances by the scan's full input count, not by the traces used, or the next scan would
    // start on the dropped traces.
    first += std::max(Traces[s], 0);
  }
  return records;
}

int64_t PolarisedYScanRecord(const TScanGrid& Grid, int64_t j, int32_t Shift) {
  const int64_t traces = std::max(Grid.TracesY, 1);
  const int64_t line = (j - 1) / traces + 1;
  const int64_t k = std::clamp<int64_t>((j - 1) % traces + 1 - Shift, 1, traces);
  return traces * (line - 1) + k - 1;
}

// Prepares the baseline if wanted, redirects the import's global services and folder, converts and
// measures each scan, restores what was redirected, then arranges the result. Names are held
// 1-based to match Import.FileNameList, so slot 0 stays unused.
bool ImportPositionedScans(const TScanRunSettings& Settings, const std::vector<std::string>& ScanFiles,
                           TScanPositions& Positions) {
  const TScanControls& c = Settings.Controls;
  const int32_t type = Settings.Grid.Type;
  const int32_t n = int32_t(ScanFiles.size());
  const int32_t code = ScanDataFormat(Settings.DataFormat).Code;
  ScanSettingsState& st = ScanSettings;
  st.PolarisationOffset = 0;
  std::vector<std::string> names(size_t(n) + 1);
  for (int32_t i = 1; i <= n; ++i) ExtractFileNameUpper(ScanFiles[size_t(i - 1)], names[size_t(i)]);

  // A local copy, because a baseline that can't be read is dropped and the run goes on with the
  // positions from the scans' own headers.
  bool baseline = c.ReadBaseline;
  float fixedValue = 0;
  std::vector<float> offsets;
  if (baseline) {
    Import.FileNameListCount = n;
    for (int32_t i = 1; i <= n; ++i) Import.FileNameList[size_t(i)] = names[size_t(i)];
    Profile.ProfileStart = Profile.ProfileEnd = 0;
    bool error = false;
    std::vector<std::string> entries;
    std::vector<bool> flipped;
    std::vector<float> angles;
    float position = 0;
    int32_t entryCount = 0;
    ReadMalaBaseline(error, entries, flipped, c.FlipEverySecond, position, entryCount, angles, offsets);
    if (error) {
      baseline = false;
      if (Settings.DropBaseline) Settings.DropBaseline();
    } else {
      fixedValue = c.BaselineValue;
      // With ReadBaseline set, the processing chain skips its own flip choice and goes by this
      // flag, so the flip request has to be passed on here.
      st.ScanFlipFromImport = c.FlipEverySecond;
    }
  }

  ScanScratchFolder scratch;
  // This return comes before any service or folder is replaced, so nothing has to be restored.
  if (scratch.path().empty()) {
    ShowErrorAbort("error during opening outputdatafile " + fs::temp_directory_path().string());
    return false;
  }
  QuietImportDisplay quietDisplay;
  QuietImportDialog quietDialog;
  // The quiet services are local objects, so the previous ones must be put back before this
  // function returns. From here to the restoring lines a failure has to leave the loop with ok =
  // false, not return.
  ImportDisplayServices* display = SetImportDisplayServices(&quietDisplay);
  ImportDialogServices* dialog = SetImportDialogServices(&quietDialog);
  const std::string rawFolder = Dirs.RawDataDirectory;
  Dirs.RawDataDirectory = scratch.path();
  Import.ImportCombineMode = "no";
  // The scans are placed on the baseline here; the import dialog's own
  // baseline box would ask for the file again for every scan.
  const bool dialogBaseline = Import.ReadMarkerEvent;
  if (code == 8) Import.ReadMarkerEvent = false;
  std::vector<TPositionedScan> scans;
  // Each scan's header read below brings its own increment along.
  const double lineIncrement = Profile.LineIncrement;
  bool ok = true;
  for (int32_t i = 1; i <= n && ok; ++i) {
    Import.FileNameListCount = 1;
    Import.FileNameList[1] = names[size_t(i)];
    // Baseline scans have evenly spaced lines in file order: with an increment of 0.5 the third
    // file lies at 1.0.
    const double line = double(i - 1) * lineIncrement;
    if (baseline) {
      Profile.ProfileDirectionAxis = type == 0 ? "X" : "Y";
      Profile.ProfileConstantAxis = type == 0 ? "Y" : "X";
      // Each scan starts at 0 before its baseline offset; the import would
      // otherwise carry the previous scan's range over.
      Profile.ProfileStart = 0;
      SetProfileDirectionRange(0, 0);
      Profile.LinePosition = line;
      SetProfileConstantRange(line, line);
    }
    bool aborted = false;
    // Cleared so that a conversion that produces nothing shows as an empty name, not as the
    // previous scan's file.
    Files.NewDataFileName.clear();
    ConvertImportFiles(true, kMaxTracesPerConversion, aborted, code);
    const std::string output = Files.NewDataFileName;
    // Each conversion clears the cancel flag as it starts: a Cancel ends the
    // whole run here, or the next scan would go on with it.
    if (aborted || Flags.CancelFlag || output.empty() || !ReadLineHeader(output)) {
      ok = false;
      break;
    }
    TPositionedScan s;
    s.Name = names[size_t(i)];
    s.Traces = Profile.NumberOfTraces;
    double constantEnd = 0;
    GetProfileDirectionRange(s.Start, s.End);
    GetProfileConstantRange(s.ConstantStart, constantEnd);
    s.LinePosition = Profile.LinePosition;
    if (baseline) {
      // Offsets are indexed by the 1-based file number; a scan without an entry gets 0.
      PlaceLineOnBaseline(s.Start, s.End, fixedValue, size_t(i) < offsets.size() ? offsets[size_t(i)] : 0.0f, false,
                          s.Traces, Profile.TraceIncrement);
      s.LinePosition = line;
      SetProfileDirectionRange(s.Start, s.End);
    }
    if (Import.ImportFlipIdsFile) st.ScanFlipFromImport = true;
    // A scan whose file names no direction runs as the acquisition type says.
    const char letter = UpperLetter(Profile.ProfileDirectionAxis);
    s.Direction = letter == 'X' || letter == 'Y' ? letter : type == 1 ? 'Y' : 'X';
    // With 8 files, numbers 5 to 8 form the second array.
    s.SecondArray = type == 3 && i > n / 2;
    scans.push_back(s);
    RemoveImportOutput(output);
  }
  Dirs.RawDataDirectory = rawFolder;
  Import.ReadMarkerEvent = dialogBaseline;
  SetImportDisplayServices(display);
  SetImportDialogServices(dialog);
  if (!ok) return false;

  // Profile still holds the header of the last scan read, so that scan's trace increment is
  // applied to them all.
  Positions = ArrangePositionedScans(scans, type, Profile.TraceIncrement, baseline);
  Positions.BaselineRead = baseline;
  st.PolarisationOffset = Positions.PolarisationOffset;
  if (Positions.LineIncrementFound) Profile.LineIncrement = float(Positions.LineIncrement);
  // The loop left a list of one name; the combined import needs the full count and the arranged
  // order.
  Import.FileNameListCount = n;
  for (int32_t i = 1; i <= n; ++i) Import.FileNameList[size_t(i)] = Positions.Scans[size_t(i - 1)].Name;
  return true;
}

// Reads the header first, so that only the ranges change and the other values are written back as
// they were. Without a readable header nothing is written.
void WritePositionedImportRanges(const TScanPositions& Positions, int32_t Type, const std::string& Imported) {
  if (!ReadLineHeader(Imported)) return;
  if (Type == 3) {
    SetProfileDirectionRange(Positions.FirstArrayStart, Positions.FirstArrayEnd);
  } else if (Type == 0 || Type == 1) {
    const int32_t perScan = Type == 1 ? Positions.TracesY : Positions.TracesX;
    // The end is the position of the last trace: 201 traces at 0.05 starting at 2 end at 12. Type
    // 2 skips both branches and keeps the range it was imported with.
    SetProfileDirectionRange(Positions.ProfileStart,
                             Positions.ProfileStart + double(std::max(perScan - 1, 0)) * Profile.TraceIncrement);
  }
  SetProfileConstantRange(Positions.LineMin, Positions.LineMax);
  Files.OutputDataFileName = Imported;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(Imported);
  WriteParameterFile(false);
}
