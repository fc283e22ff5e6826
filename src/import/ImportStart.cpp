/*
 * Takes the import dialog from its start button to a running conversion. The dialog's values are
 * checked and read into the shared state first, then the input files are chosen, and their names
 * are gathered from the choice itself, a list file or a geometry file. The names go into the
 * global Import state, where the conversion finds them, and the format decides which importer
 * runs. Formats with a direct conversion code leave this path before the input files are asked
 * for. A guard object refills the dialog and enables the module windows again on every way out
 * after its creation.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/ImportStart.h"
#include "core/AxisCaptions.h"
#include "core/FileNameRoutines.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProcessingFlow.h"
#include "display/Palettes.h"
#include "import/ConversionDriver.h"
#include "import/DirectConversion.h"
#include "import/GeometryFile.h"
#include "import/ImportDialog.h"
#include "import/ImportDialogTables.h"
#include "import/ImportModes.h"
#include "import/ImportServices.h"
#include "import/RadarHdf5Import.h"
#include "import/RadarVolumeImport.h"
#include "import/TapeInput.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

namespace {

// The cast matters: std::toupper is undefined for negative values, which bytes of non-ASCII
// characters have where char is signed.
std::string UpperAscii(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string FolderOfName(const std::string& name) {
  std::string folder;
  ExtractFilePathPart(name, false, folder);
  return folder;
}

// The full name without its folder and separator.
std::string NameWithoutFolder(const std::string& name) {
  // Accepts both kinds of separator, so "C:\data/a.dzt" gives "a.dzt"; a name without one comes
  // back whole.
  const size_t at = name.find_last_of("/\\");
  return at == std::string::npos ? name : name.substr(at + 1);
}

void WarnNameLimit() { ShowWarning("max number of " + FormatInt(kFileNameListCapacity) + " datasets reached"); }

// Reads the lines of a text file as Windows-1252 text; false when it cannot be opened.
bool ReadTextLines(const std::string& name, std::vector<std::string>& lines) {
  // Opened in binary, so line ends arrive unchanged on every platform and the '\r' of a CR LF pair
  // is taken off by hand below.
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(name)), std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(Cp1252ToUtf8(line));
  }
  return true;
}

// Adds Name to the list; false (after the warning) when the list is full.
bool AddName(std::vector<std::string>& names, const std::string& name) {
  // Tested before adding, so the list can be filled to exactly its capacity and the next name
  // brings the warning. Callers stop reading at false but carry on with the names they have; a
  // full list is no failure.
  if (int32_t(names.size()) >= kFileNameListCapacity) {
    WarnNameLimit();
    return false;
  }
  names.push_back(name);
  return true;
}

bool IsBlankLine(const std::string& line) {
  // An empty line counts as blank too, because all_of is true for an empty range.
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\0'; });
}

bool ReadGeometryListNames(const std::string& list, std::vector<std::string>& names) {
  std::vector<std::string> lines;
  if (!ReadTextLines(list, lines)) {
    ShowErrorAbort("error during assigning geometry filelist " + list);
    return false;
  }
  for (const std::string& line : lines) {
    if (IsBlankLine(line)) continue;
    std::string name, comment, manual;
    char direction = 'X', constant = 'Y';
    bool error = false;
    double values[4] = {};
    // The whole line is parsed for the sake of its file name; the direction, comment and
    // coordinate values are dropped here.
    ParseGeometryLine(line, name, direction, error, comment, manual, values[3], values[2], values[1], values[0],
                      constant);
    if (!name.empty() && !AddName(names, name)) break;
  }
  return true;
}

// False when the routine ends here; a missing data file sets the error flag
// but the list is read to its end.
bool ReadMultiComponentNames(const std::string& list, std::vector<std::string>& names) {
  std::vector<std::string> lines;
  if (!ReadTextLines(list, lines)) {
    ShowErrorAbort("error during assigning multicomponent file " + list);
    return false;
  }
  bool missing = false;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    std::string name;
    double first = 0, second = 0;
    bool error = false;
    std::array<double, kMaxComponentAngles + 1> angles{};
    int32_t count = 0;
    ParseMultiComponentLine(line, name, first, error, angles, count, second);
    if (error) {
      ShowErrorAbort("error during reading multicomponent file " + list);
      return false;
    }
    if (!name.empty() && !AddName(names, name)) break;
    // Looks at the name just added, relative to Dirs.ImportDirectory, which therefore has to be
    // set before this routine is called. Once one file is found missing, the test is skipped so
    // that the message appears a single time.
    if (!names.empty() && !missing &&
        !std::filesystem::is_regular_file(
            ResolveCaseInsensitive(FromStoredName(Dirs.ImportDirectory + "/" + names.back())))) {
      ShowErrorAbort("at least one datafile does not exist - please check");
      missing = true;
    }
  }
  if (missing) Import.ImportErrorFlag = true;
  return !missing;
}

// Disables the module windows for the conversion and, however the start ends,
// refills the dialog and enables them again.
class ModuleWindowsGuard {
 public:
  // Creating the guard disables nothing, but its destructor always refills and enables. A return
  // before Disable(), such as a cancelled file dialog, thus still leaves the dialog showing the
  // current state.
  ModuleWindowsGuard(TImportDialogModel& m, ImportStartServices& s) : m_(m), s_(s) {}
  ~ModuleWindowsGuard() {
    ShowImportDialogValues(m_);
    s_.SetModuleWindowsEnabled(true);
  }
  // Kept apart from the constructor so that the windows stay enabled while files are chosen and
  // names checked.
  void Disable() { s_.SetModuleWindowsEnabled(false); }

 private:
  TImportDialogModel& m_;
  ImportStartServices& s_;
};

void TakeFixedAxisCaptions() {
  DisplaySettings& plot = Plot;
  if (plot.XAxisCaptionFixed && !plot.XAxisEditText.empty()) plot.XAxisCaption = plot.XAxisEditText;
  // The y caption follows the x edit's emptiness, as the dialog always did.
  if (plot.YAxisCaptionFixed && !plot.XAxisEditText.empty()) plot.YAxisCaption = plot.YAxisEditText;
  if (plot.DepthAxisCaptionFixed && !plot.DepthAxisEditText.empty()) plot.DepthAxisCaption = plot.DepthAxisEditText;
}

bool TypedNameIsSafe() {
  const std::string& mode = Profile.FileNameSpecification;
  // The three typed modes always have their name checked. With "original name" the base name is
  // optional, so an empty one passes without a check.
  const bool typed = mode == "manual input" || mode == "manual/automatic1" || mode == "manual/automatic2" ||
                     (mode == "original name" && !Files.TimeSliceBaseName.empty());
  if (!typed || IsSafeNewFileName(Files.TimeSliceBaseName)) return true;
  ShowErrorOk(UnsafeNewFileNameMessage(Files.TimeSliceBaseName));
  return false;
}

// Why several chosen names are refused where one file is taken.
std::string SingleChoiceMessage() {
  // Tested ahead of the list modes because this format takes one file whatever the mode. Mode "no"
  // is left to the last message, which names the modes that do combine files.
  if (Import.ImportFormat == "3D-Radar" && !IsMode({kNoSequence}))
    return "format 3D-Radar converts one file at a time - please choose one file";
  if (IsMode({kMultiComponents, kGeometryFilelist}))
    return "conversion mode \"" + Import.ImportCombineMode + "\" reads one list file - please choose one file";
  return "conversion mode \"no\" converts one file - to combine several files choose \"" + std::string(kCombineLines) +
         "\" or \"" + k3DFileEquidistant + "\" (one line for all files), or \"" + kSeveralLines +
         "\" (one line for each file)";
}

void RunRoute(TImportDialogModel& M) {
  const TImportRouteOfName route = ImportRouteOf(Import.ImportFormat);
  switch (route.Route) {
    case TImportRoute::Driver:
      ConvertImportFiles(true, kMaxTracesPerConversion, Import.ImportErrorFlag, route.Code);
      break;
    case TImportRoute::Radar3D:
      // For this format the swap-bytes box selects the importer: ticked means HDF5, otherwise the
      // volume reader. The file filter in StartImportConversion is given the same box.
      if (M.SwapBytesBoolean.Checked()) Import3DRadarHdf5(Import.ImportErrorFlag);
      else Import3DRadarVolume(Import.ImportErrorFlag);
      break;
    // Raising the error flag also keeps the caller from opening the trace-header table after a run
    // that converted nothing.
    default:
      ShowWarning("sorry format " + Import.ImportFormat + " is not implemented until now");
      Import.ImportErrorFlag = true;
      break;
  }
}

}  // namespace

void ImportStartServices::ShowTapeDialog() { ShowScsiTapeInput(); }


bool ReadImportListFile(const std::string& ListFile, std::vector<std::string>& Names) {
  std::vector<std::string> lines;
  if (!ReadTextLines(ListFile, lines)) {
    ShowErrorAbort("error during assigning list file " + ListFile);
    return false;
  }
  for (std::string line : lines) {
    std::erase_if(line, [](char c) { return c == ' ' || c == '\t' || c == '\0'; });
    if (int32_t(Names.size()) >= kFileNameListCapacity) {
      // A further line, even an empty one, tells the list is longer than allowed.
      WarnNameLimit();
      break;
    }
    if (!line.empty()) Names.push_back(line);
  }
  return true;
}

std::vector<std::string> OrderChosenImportFiles(std::vector<std::string> Files) {
  auto alphabetical = [](const std::string& a, const std::string& b) { return UpperAscii(a) < UpperAscii(b); };
  // Stable, so names that differ only in case keep the order in which they were chosen.
  std::stable_sort(Files.begin(), Files.end(), alphabetical);
  const bool sameLength = std::all_of(Files.begin(), Files.end(), [&](const std::string& f) {
    return Utf8Length(f) == Utf8Length(Files.front());
  });
  // Plain alphabetical order puts "line10" before "line2", as '1' sorts before '2'. Ordering by
  // length first gives "line2", "line10"; names of equal length stay alphabetical. With equal
  // lengths throughout there is nothing to ask.
  if (!sameLength &&
      AskYesNo("filenames have different lengths - sorting may be incorrect - resort based on filenamelengths?")) {
    std::stable_sort(Files.begin(), Files.end(), [&](const std::string& a, const std::string& b) {
      const size_t la = Utf8Length(a), lb = Utf8Length(b);
      return la != lb ? la < lb : alphabetical(a, b);
    });
  }
  return Files;
}

void StartImportConversion(TImportDialogModel& M, ImportStartServices& Services) {
  ImportState& im = Import;
  // A format typed into its box and not confirmed is the one the box shows.
  if (M.InputFormatBox.Text != im.ImportFormat) InputFormatBoxChange(M, M.InputFormatBox.Text);
  if (im.ImportFormat.empty()) {
    ShowErrorOk("no input format specified - please enter wanted input format");
    return;
  }
  // Tape input needs no file names, so it leaves before the checks and file dialogs. The dialog is
  // read first, so the tape dialog starts from its current values, and StartConversionDown stays
  // set while that dialog is open.
  if (im.ImportFormat == "RADAN_TAPE") {
    M.StartConversionDown = true;
    ReadImportDialog(M);
    KeepImportDialogProfile(M);
    Services.ShowTapeDialog();
    M.StartConversionDown = false;
    return;
  }
  M.StartConversionDown = false;

  // The order counts: the fixed captions are taken after the two caption setters, so that the
  // user's own text is what remains.
  CheckImportNumbers(M);
  SetDistanceAxisCaption();
  SetTimeAxisCaption();
  TakeFixedAxisCaptions();
  ReadImportDialog(M);
  // What the conversion starts with stays the dialog's: the run's results
  // belong to the profiles it writes.
  KeepImportDialogProfile(M);
  // Both checks come before any file dialog opens and before the guard exists, so a refusal here
  // leaves the dialog's boxes as they were typed.
  im.ImportErrorFlag = !CheckImportGeometry();
  if (im.ImportErrorFlag || !TypedNameIsSafe()) return;

  const std::string project = Dirs.ProjectDirectory;
  // This mode asks twice: here for the geometry file, further down for the data files it
  // describes. Cancelling here keeps the earlier geometry file name.
  if (IsMode({kGeometryFile})) {
    FileDialogRequest geometry;
    geometry.InitialFolder = project + "/ascii/";
    geometry.Filter = "geometry files|geometry.*";
    const FileDialogResult chosen = ChooseFileToOpen(geometry);
    if (!chosen.Accepted || chosen.Files.empty()) return;
    im.MultiComponentFileName = chosen.Files.front();
  }
  FileDialogRequest request;
  request.Filter = ImportFileFilter(im.ImportFormat, M.SwapBytesBoolean.Checked());
  request.InitialFolder = Dirs.ImportDirectory;
  bool multiple = true;
  if (IsMode({kMultiComponents})) {
    multiple = false;
    request.Filter = "multi components geometry files|multicomponents.*";
  } else if (IsMode({kNoSequence}) || im.ImportFormat == "3D-Radar") {
    multiple = false;
  } else if (IsMode({kGeometryFilelist})) {
    multiple = false;
    request.InitialFolder = project + "/ascii/";
    request.Filter = "geometry files|geometry.*";
  } else {
    // Where several files may be chosen, a list file can stand for them; it is recognised by its
    // ending after the choice.
    request.Filter += "|file list|*.lst";
  }

  ModuleWindowsGuard guard(M, Services);
  // The file of a direct conversion comes from Services.StartFile(), so the request built above
  // goes unused. The called routine has a guard of its own; this one then refills and enables a
  // second time.
  if (IsDirectConversionCode(im.DirectImportFormat)) {
    StartDirectImportConversion(M, Services);
    return;
  }
  const FileDialogResult chosen = multiple ? ChooseFilesToOpen(request) : ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  // A dialog of one file can still hand back several names typed into it;
  // converting them all would glue them into one line nobody asked for.
  if (!multiple && chosen.Files.size() > 1) {
    ShowErrorOk(SingleChoiceMessage());
    return;
  }
  const std::string& first = chosen.Files.front();
  if (IsMode({kGeometryFilelist})) {
    im.MultiComponentFileName = first;
    Dirs.ImportDirectory = project + "/ASCII";
  } else {
    // The names are stored without folder further down, so the folder of the first file serves for
    // all of them. It is set before the names are read because ReadMultiComponentNames looks for
    // the data files there.
    Dirs.ImportDirectory = FolderOfName(first);
  }
  Dirs.RawDataDirectory = project + "/ROHDATA";
  Files.HeaderFileName = Dirs.RawDataDirectory + "/MESSROH.PAR";
  // Palettes are counted from 1; a number outside the range leaves the colour table in use
  // unchanged.
  if (Plot.ColorPaletteNumber >= 1 && Plot.ColorPaletteNumber <= kMaxPalettes) {
    const auto& palette = Palettes.PaletteList[size_t(Plot.ColorPaletteNumber)];
    SetDisplayColorTable(palette.Red, palette.Green, palette.Blue);
  }

  std::vector<std::string> names;
  // Decided before the modes below, so a ".lst" file is read as a plain list in any mode but "no",
  // where it is taken as the data file itself. Upper-casing makes ".lst" and ".LST" equal.
  const bool listFile = UpperAscii(first).ends_with(".LST") && !IsMode({kNoSequence});
  if (listFile) {
    if (!ReadImportListFile(first, names)) return;
  } else if (IsMode({kGeometryFilelist})) {
    if (!ReadGeometryListNames(first, names)) return;
  } else if (IsMode({kMultiComponents})) {
    im.MultiComponentFileName = first;
    if (!ReadMultiComponentNames(first, names)) return;
  } else {
    ClearFlowTable(Profile.HeaderProcessingFlow);
    for (const std::string& full : OrderChosenImportFiles(chosen.Files)) {
      if (!AddName(names, NameWithoutFolder(full))) break;
    }
  }
  if (names.empty()) return;
  // All names are checked before the first is stored, so a refused start leaves the previous file
  // list intact. A name of 80 characters passes, one of 81 is refused.
  for (const std::string& name : names) {
    if (Utf8Length(name) > size_t(kImportNameLengthLimit)) {
      ShowErrorOk("length of original filename (without path) must not exceed " + FormatInt(kImportNameLengthLimit) +
                  " characters - please check");
      return;
    }
  }
  im.FileNameListCount = int32_t(names.size());
  // The shared list counts from 1: with three names, entries 1 to 3 are filled and entry 0 is not
  // touched.
  for (size_t i = 0; i < names.size(); ++i) im.FileNameList[i + 1] = names[i];

  // Cleared so that what follows reports on this run alone; the geometry check and the importers
  // raise it again.
  im.ImportErrorFlag = false;
  if (IsMode({kGeometryFile})) CheckGeometryFileNames(im.ImportErrorFlag, im.MultiComponentFileName);
  // Returning right after this is allowed, as the guard's destructor enables the windows again.
  guard.Disable();
  if (im.ImportErrorFlag) return;
  BeginLongOperation();
  RunRoute(M);
  // The dialog is read once more because the run has changed the profile state, and its settings
  // are what WriteParameterFile is to store.
  if (IsMode({kParallelLines})) {
    ReadImportDialog(M);
    // The run leaves the header name of the profile shown last; the dialog's
    // settings belong in MESSROH.PAR, not over that profile's header.
    Files.HeaderFileName = Files.NewHeaderFileName = Dirs.RawDataDirectory + "/MESSROH.PAR";
    WriteParameterFile(true);
  }
  EndLongOperation();
  // Read after the run, which may have set it. The two modes named below turn the input into one
  // line, so the table has a single result to show.
  const int32_t type = Profile.ProfileDataType;
  if (!im.ImportErrorFlag && IsMode({kNoSequence, kCombineLines}) && (type == 1 || type == 5 || type == 6))
    Services.ShowTraceHeaderTable();
}

bool StartDirectImportConversion(TImportDialogModel& M, ImportStartServices& Services) {
  ModuleWindowsGuard guard(M, Services);
  guard.Disable();
  M.CloseOnMouseMove = true;
  // The dialog's own start: its values, as choosing the format would leave
  // them, and its checks.
  PrepareDirectConversion();
  // The boxes are first fitted to the prepared values and then read back. Reading them earlier
  // would put the dialog's old values over those of the direct conversion.
  AdaptImportDialog(M);
  ReadImportDialog(M);
  KeepImportDialogProfile(M);
  // A failed check drops the pending code; otherwise the next press of the start button would take
  // the direct path again instead of asking for files.
  if (!CheckImportGeometry()) {
    Import.DirectImportFormat = 0;
    return false;
  }
  return RunDirectConversion(Services.StartFile());
}
