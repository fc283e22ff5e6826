/*
 * Runs one export from the settings the dialog has read: it checks them, settles the input
 * profiles and then writes them one after another. A pass of the loop forms the output names,
 * reads the profile's header into the shared Profile state and hands the input name to the binary,
 * ASCII or bitmap writer. The writers take names and counts from Files, ExportSettings and
 * Profile, so these must be filled before the call. Wrong settings end the run, while an
 * unreadable header or a refused name skips just that profile. Scope objects restore display
 * settings and picks when the run returns.
 */
#include <cctype>

#include "output/ExportDriver.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "output/AsciiExport.h"
#include "output/BinaryExport.h"
#include "output/ExportFiles.h"
#include "output/ExportFormats.h"
#include "output/ExportNumbers.h"
#include "picking/PickExportText.h"
#include "picking/PickFiles.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ServiceSlot.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PickState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"

namespace {

// Filled through SetBitmapExportService and looked up again for each bitmap profile, so the run
// itself holds no pointer to the service.
ServiceSlot<BitmapExportService> g_bitmaps("BitmapExportService");

constexpr char kPickFileFormat = 1;  // the binary pick file

// The display settings the bitmap export changes come back after the run.
class DisplaySettingsKeeper {
 public:
  DisplaySettingsKeeper() : flip_(Plot.PlotFlipYAxis), axis_(Plot.PlotShowAxis), depthAxis_(Plot.PlotShowDepthAxis) {}
  // Runs on any return of RunDataExport, so a cancelled or refused run also leaves these three
  // flags as it found them.
  ~DisplaySettingsKeeper() {
    Plot.PlotFlipYAxis = flip_;
    Plot.PlotShowAxis = axis_;
    Plot.PlotShowDepthAxis = depthAxis_;
  }

 private:
  bool flip_, axis_, depthAxis_;
};

// The picks of the 2D window, while the run loads each profile's own picks.
class PickListKeeper {
 public:
  // With active false neither end touches the pick state, which spares runs that load no pick
  // files the copying of the list.
  explicit PickListKeeper(bool active) : active_(active) {
    if (active_) list_ = Picks.PickList, count_ = Picks.PickCount;
  }
  // List and count go back together, because readers such as CollectLastPickTimes take both to
  // find out how many picks there are.
  ~PickListKeeper() {
    if (active_) Picks.PickList = std::move(list_), Picks.PickCount = count_;
  }

 private:
  bool active_;
  TPickList list_;
  int32_t count_ = 0;
};

// A typed name may be empty, but may not lead out of its folder.
bool IsAcceptableTypedName(const std::string& name) { return name.empty() || IsSafeNewFileName(name); }

std::string UpperBaseName(const std::string& path) {
  std::string base;
  ExtractFileNameUpper(path, base);
  StripFileExt(base);
  return base;
}

// The profile choice of the full face; empty when cancelled.
std::vector<std::string> ChooseProfiles(bool single) {
  const ExportDialogOptions& o = ExportSettings.Options;
  FileDialogRequest request;
  std::string mask;
  if (o.Filepath == 0) {
    request.InitialFolder = Dirs.ProjectDirectory + "/ROHDATA";
    request.Filter = "rohdata(*.dat)|*.dat";
  } else {
    mask = Files.DataFileMask;
    if (mask.empty() || std::tolower(static_cast<unsigned char>(mask.back())) != 't') mask = "*.??t";
    request.InitialFolder = Dirs.ProjectDirectory + "/PROCDATA";
    request.Filter = "procdata - filter |" + mask;
  }
  const FileDialogResult chosen = single ? ChooseFileToOpen(request) : ChooseFilesToOpen(request);
  if (!chosen.Accepted) return {};
  // The mask the dialog offered becomes the program's with a choice, not on a cancel.
  if (!mask.empty()) Files.DataFileMask = mask;
  return chosen.Files;
}

// A cancel gives an empty list, which the caller takes as "no picks" and goes on; an empty list
// from ChooseProfiles ends the run instead.
std::vector<std::string> ChoosePickFiles() {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/LINEDATA";
  request.Filter = "pick data (*.PCK,*.TRV)|*.PCK;*.TRV";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  return chosen.Accepted ? chosen.Files : std::vector<std::string>{};
}

void WriteReportEntry(ExportOutputFile& report, int32_t width, int32_t height) {
  const ProfileState& p = Profile;
  report.WriteLine(Utf8ToCp1252(Files.OutputDataFileName));
  // The last of the four values is the time of the last sample, which lies one increment less than
  // the sample count after the start: 512 samples at 0.5 from 0 end at 255.5, not 256.
  for (double v :
       {p.ProfileStart, p.ProfileEnd, p.StartTime, (p.NumberOfSamples - 1) * double(p.TimeIncrement) + p.StartTime})
    report.WriteLine(FormatFixed(v, 20, 8));
  report.WriteLine(IntText(width, 20));
  report.WriteLine(IntText(height, 20));
}

}  // namespace

BitmapExportService& CurrentBitmapExportService() { return g_bitmaps.Get(); }

BitmapExportService* SetBitmapExportService(BitmapExportService* Service) { return g_bitmaps.Set(Service); }

std::string ExportHeaderFileName(const std::string& DataFileName) { return HeaderFileNameFromDataName(DataFileName); }

void RunDataExport(ExportRunView& View) {
  const DisplaySettingsKeeper displaySettings;
  const PointDecimalScope point;
  ExportSettingsState& s = ExportSettings;
  const ExportDialogOptions& o = s.Options;
  View.ClearLog();
  View.Repaint();

  // The format and the name addition are checked before the first file dialog, so a run that
  // cannot succeed asks the user nothing.
  const ExportFormatInfo* format = FindExportFormat(s.ExportFormat);
  if (!format) {
    ShowErrorAbort("export format \"" + s.ExportFormat + "\" unknown");
    return;
  }
  if (!IsAcceptableTypedName(o.FileAddition)) {
    ShowErrorAbort(UnsafeNewFileNameMessage(o.FileAddition));
    return;
  }
  const bool bitmap = format->Writer == ExportWriter::Bitmap;
  const bool segy = format->Kind == kBinaryKindSegy && format->Writer == ExportWriter::Binary;
  const bool twoDFace = GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode;

  std::vector<std::string> inputs, pickFiles;
  std::string fixedBase;
  // In these two modes the input is the profile already loaded in slot 1, and the user chooses
  // where to save it. Otherwise the user chooses the inputs and the output folder is fixed to
  // ASCII.
  if (twoDFace) {
    if (Files.DataFileNames[1].empty()) {
      ShowErrorAbort("no file loaded");
      return;
    }
    inputs = {Files.DataFileNames[1]};
    FileDialogRequest request;
    request.InitialFolder = Dirs.ProjectDirectory + "/ASCII";
    request.Filter = "all files|*.*";
    request.FileName = UpperBaseName(Files.DataFileNames[1]);
    const FileDialogResult chosen = ChooseFileToSave(request);
    if (!chosen.Accepted || chosen.Files.empty()) return;
    ExtractFilePathPart(chosen.Files.front(), false, s.ExportDirectory);
    fixedBase = UpperBaseName(chosen.Files.front());
  } else {
    if (bitmap && o.ShowPicks) pickFiles = ChoosePickFiles();
    // Loading an original SEGY header limits the choice to one profile, since
    // ExportProfileToBinary asks for an original file on each call.
    inputs = ChooseProfiles(segy && o.Segy_LoadOriginalHeader);
    if (inputs.empty()) return;
    s.ExportDirectory = Dirs.ProjectDirectory + "/ASCII";
  }
  View.AddLogLine(FormatInt(int64_t(inputs.size())) + " data export to " + format->Name);

  ExportOutputFile report;
  // The report is created once, before the loop, so a refused name or a failed creation ends the
  // run before a profile is written.
  if (o.GenerateExportReport) {
    std::string answer;
    InputText("enter filename for ASCII report", "", answer);
    const std::string reportName = Dirs.ProjectDirectory + "/" + answer + ".export.txt";
    if (!IsAcceptableTypedName(answer)) {
      ShowErrorAbort(UnsafeNewFileNameMessage(answer));
      return;
    }
    if (!report.Create(reportName, "error during opening output file ")) return;
  }

  // Declared outside the loop so that the user's picks return after the last profile and not
  // between two of them.
  const PickListKeeper picks(segy && o.StorePickValues);
  for (const std::string& input : inputs) {
    std::string base = twoDFace ? fixedBase : UpperBaseName(input);
    if (segy && o.StorePickValues) {
      // The pick file is looked up before the name addition is appended: with base LINE1 and
      // addition _A it is LINE1.PCK, while the output becomes LINE1_A.
      std::string pickFile = Dirs.ProjectDirectory + "/LINEDATA/" + base + ".PCK";
      bool failed = false;
      LoadPickFile(Picks.PickCount, Picks.PickList, failed, pickFile, true, false, false, kPickFileFormat, false);
      // Without its own picks a profile stores none, not another profile's.
      if (failed) Picks.PickCount = 0;
    }
    base += o.FileAddition;
    // The proposed name already contains the addition, and a typed answer replaces all of it.
    // Cancelling the question keeps the proposal; a refused answer skips this profile and the run
    // goes on with the next.
    if (o.ManualOutputName) {
      std::string answer = base, inputName;
      ExtractFileNameUpper(input, inputName);
      if (InputText("enter filename (without path and extension)", "for " + inputName, answer)) {
        if (!IsAcceptableTypedName(answer)) {
          ShowErrorAbort(UnsafeNewFileNameMessage(answer));
          continue;
        }
        base = answer;
      }
    }
    const std::string stem = s.ExportDirectory + "/" + base;
    Files.OutputDataFileName = stem + (bitmap ? BitmapExtension(o.BitmapFormat) : format->Extension);
    s.ExportCompanionFileName = format->CompanionExtension.empty() ? "" : stem + format->CompanionExtension;
    // This kind gets no main output file from ExportProfileToBinary, so the name is cleared, which
    // also bypasses the question about overwriting below.
    if (format->Writer == ExportWriter::Binary && format->Kind == kBinaryKindBgrEmr) Files.OutputDataFileName.clear();
    if (!Files.OutputDataFileName.empty() && CanOpenFile(Files.OutputDataFileName) &&
        !AskYesNo("outputdatafile " + ShownName(Files.OutputDataFileName) + " already exists"))
      continue;

    // The header must be read before the writer is called, because the writers size their loops
    // and file headers from the Profile values it sets.
    Files.HeaderFileName = ExportHeaderFileName(input);
    Files.InputHeaderFileName = Files.HeaderFileName;
    ReadParameterFile(1, 1, 0);
    // Without its header the profile cannot be described, nor with one its
    // traces contradict; it is left out.
    if (Flags.ParameterFileReadError || !CheckOpenedProfile(input)) continue;
    View.AddLogLine("");
    View.AddLogLine(ShownName(input));
    View.AddLogLine(ShownName(Files.OutputDataFileName));
    View.Repaint();

    bool written = false;
    int32_t width = 0, height = 0;
    switch (format->Writer) {
      case ExportWriter::Binary:
        // Several format names can share the SEGY kind, so the byte order is decided by name and
        // set anew for each profile.
        s.SegyBigEndian = format->Name == "SEGY";
        written = ExportProfileToBinary(input, format->Kind);
        break;
      case ExportWriter::Ascii: written = ExportProfileToAscii(input, format->Kind); break;
      case ExportWriter::Bitmap: {
        // Saved before the call because the service may leave another height in this setting,
        // which the next profile would then take for the relation.
        const int32_t relation = s.ExportBitmapHeight;
        const BitmapExportResult result = CurrentBitmapExportService().ExportProfileToBitmap(input, pickFiles);
        // The y-size setting keeps the relation the user typed.
        if (o.ScaleRelationship) s.ExportBitmapHeight = relation;
        // Ends the loop for all remaining profiles, so the report has to be finished here as well
        // as at the normal end.
        if (result.EndRun) {
          if (report.IsOpen()) report.Finish();
          return;
        }
        written = result.Written;
        width = result.Width;
        height = result.Height;
        break;
      }
    }
    // A writer may lower the counts (SEG2 keeps 16383 traces); the report
    // gives what was written.
    if (!bitmap) width = Profile.NumberOfTraces, height = Profile.NumberOfSamples;
    // A failed writer adds neither a closing log line nor a report entry, and the loop goes on
    // with the next profile.
    if (written) {
      View.AddLogLine(bitmap ? "finished - x-pixels:" + FormatInt(width) + "  y-pixels:" + FormatInt(height)
                             : "conversion finished - traces: " + FormatInt(Profile.NumberOfTraces) +
                                   "  samples: " + FormatInt(Profile.NumberOfSamples));
      if (report.IsOpen()) WriteReportEntry(report, width, height);
    }
    // Window events may make another profile current; the values of this one
    // are logged and reported before they run.
    View.ProcessEvents();
  }
  if (report.IsOpen()) report.Finish();
}
