/*
 * Turns the program's name, start path and first argument into the choices a run begins with, and
 * fills the program-wide state with starting values. InitStartupState takes the chosen folders and
 * overwrites the shared settings, so values loaded into those fields earlier would be lost.
 * ChooseStartAction sorts a start file by its extension, leaves the import format in Import and
 * may turn on filters in Plot.
 */
#include <QDir>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStandardPaths>
#include <fstream>
#include <system_error>

#include "shell/Startup.h"
#include "core/CustomCursor.h"
#include "core/FileNameRoutines.h"
#include "core/HeaderRecord.h"
#include "core/MachineCaps.h"
#include "core/StartupDefaults.h"
#include "display/Palettes.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/Volume3DState.h"

namespace fs = std::filesystem;

// Compares only the last path component, exactly and with case: "/opt/bin/tervala-testing" gives
// Crosshole, while "Tervala-Testing" or a renamed program falls back to Full.
StartFace FaceFromProgramName(const std::string& programPath) {
  const std::string name = fs::path(programPath).filename().string();
  if (name == "vorlen2dlumox") return StartFace::Lumox2D;
  if (name == "tervala-testing") return StartFace::Crosshole;
  return StartFace::Full;
}

const char* TitleOfFace(StartFace face) {
  switch (face) {
    case StartFace::Lumox2D: return kLumox2DTitle;
    case StartFace::Crosshole: return kCrossholeTitle;
    case StartFace::Full: break;
  }
  return kFullTitle;
}

// Tests the beginning only, so a title with more text after the prefix still matches; an unknown
// or empty title counts as Full.
StartFace FaceOfTitle(const std::string& title) {
  const auto begins = [&](const char* prefix) { return title.rfind(prefix, 0) == 0; };
  if (begins("Vorlen2DLumox")) return StartFace::Lumox2D;
  if (begins("Tervala")) return StartFace::Crosshole;
  return StartFace::Full;
}

// Works on the text of the path: the file need not exist and links are not resolved. With
// /home/u/data as the working directory, "../a/x.dzt" becomes "/home/u/a/x.dzt". If no absolute
// path can be formed, the argument comes back unchanged.
std::string StartFileFromArgument(const std::string& argument) {
  if (argument.empty()) return argument;
  std::error_code ec;
  const fs::path name = fs::absolute(fs::path(argument), ec);
  return ec ? argument : name.lexically_normal().string();
}

std::string ProgramDirectoryFrom(const std::string& startPath, const std::string& fallback) {
  // A bare name, as when the shell finds the program through PATH, says nothing about the folder,
  // so the fallback is used.
  if (startPath.find('/') == std::string::npos) return fallback;
  std::error_code ec;
  fs::path folder = fs::absolute(fs::path(startPath), ec).parent_path();
  if (ec) return fallback;
  // Normalizing can leave a slash at the end: "./vorlen" started in /opt/x has the parent
  // "/opt/x/.", which becomes "/opt/x/" and is then trimmed to "/opt/x".
  std::string text = folder.lexically_normal().string();
  // No trailing separator, except for the root itself.
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string DefaultSettingsDirectory() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  const fs::path folder = fs::path(base.toStdString()) / "vorlen";
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder.string();
}

// Only builds the path; unlike DefaultSettingsDirectory it creates no folder.
std::string DefaultDataDirectory() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
  return (fs::path(base.toStdString()) / "vorlen").string();
}

namespace {

// Made when missing; a file written and removed proves it writable, which
// permission bits alone do not (root, read-only mounts).
bool WritableFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return false;
  // The process id keeps two running copies from using the same probe file.
  const fs::path probe = folder / (".vorlen-write-probe-" + std::to_string(QCoreApplication::applicationPid()));
  // The temporary stream is closed at the end of this condition, before the file is removed.
  if (!std::ofstream(probe)) return false;
  fs::remove(probe, ec);
  return true;
}

}  // namespace

std::string Lumox2DProjectDirectory(const std::string& programDirectory, const std::string& dataDirectory) {
  const fs::path program(programDirectory);
  // PROCDATA is tried only after ROHDATA passes, and missing folders are created as a side effect
  // of the test.
  if (WritableFolder(program / "ROHDATA") && WritableFolder(program / "PROCDATA")) return programDirectory;
  return dataDirectory;
}

std::string HelpFileFor(bool lumox2D) {
  return (fs::path(Dirs.ProgramDirectory) / (lumox2D ? "Vorlen2DLumox.CHM" : "VorlenW.CHM")).string();
}

void SetTimeSliceDefaults() {
  Volume3DState& v = Volume3D;
  v.TimeSliceXStart = 0.0;
  v.TimeSliceXEnd = 1000.0;
  v.TimeSliceYStart = 0.0;
  v.TimeSliceYEnd = 500.0;
  v.TimeSliceXRaster = 2.0f;
  v.TimeSliceYRaster = 2.0f;
  v.TimeSliceXInterpolation = 2.0f;
  v.TimeSliceYInterpolation = 50.0f;
  v.TimeSliceTimeBegin = 10.0f;
  v.TimeSliceTimeEnd = 20.0f;
  v.TimeSliceCount = 2;
  v.TimeSliceFileNumber = 10;
  v.TimeSliceSorting = 0;
  v.TimeSliceSumming = 0;
  v.TimeSliceInterpolation = 0;
}

namespace {

QFont PlatformDefaultFont() {
  QFont f(QStringLiteral("Sans Serif"), 8);
  // The font database needs a GUI application object; without one, Sans Serif 8 stays.
  if (QCoreApplication::instance() && QCoreApplication::instance()->inherits("QGuiApplication")) {
    const QFont app = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (!app.family().isEmpty()) f.setFamily(app.family());
    // pointSize() is -1 for a font sized in pixels, and then 8 is kept.
    if (app.pointSize() > 0) f.setPointSize(app.pointSize());
  }
  return f;
}

}  // namespace

void InitStartupState(const std::string& programDirectory, const std::string& settingsDirectory) {
  Startup.Module2DAvailable = Startup.ModuleCMPAvailable = Startup.Module3DAvailable =
      Startup.ModuleModellingAvailable = Startup.ModuleTravelTimeAvailable = true;
  Dirs.ProgramDirectory = programDirectory;
  while (Dirs.ProgramDirectory.size() > 1 && Dirs.ProgramDirectory.back() == '/') Dirs.ProgramDirectory.pop_back();
  Volume3D.Display3DRefreshImage = true;
  Volume3D.Display3DHideImage = false;
  // Needs the trimmed program directory from above, and GlobalSettings.Lumox2DMode must already be
  // decided.
  Startup.HelpFile = HelpFileFor(GlobalSettings.Lumox2DMode);
  // The program folder may be read-only; the user's own files live apart.
  Dirs.SettingsDirectory = settingsDirectory;
  Dirs.ProjectRootDirectory = Dirs.ProgramDirectory;
  Dirs.ProjectDirectory = Dirs.ProjectRootDirectory;
  Startup.MaxTracesPerFile = 1048576;
  Startup.FirstActivationPending = true;

  const QFont platform = PlatformDefaultFont();
  ProgramFonts.TextFont.Font = platform;
  ProgramFonts.TextFont.Font.setFamily(QStringLiteral("Arial"));
  ProgramFonts.TextFont.Font.setPointSize(7);
  ProgramFonts.SymbolFont.Font = platform;
  ProgramFonts.NumberFont.Font = platform;
  ProgramFonts.NumberFont.Font.setFamily(QStringLiteral("Small"));
  ProgramFonts.ReportFont.Font = platform;

  // LoadPaletteFile puts the built-in palettes in place itself and writes them
  // only when there is no palette file: a damaged file of the user stays.
  bool paletteError = false;
  LoadPaletteFile(paletteError, PaletteFilePath());
  Plot.ColorPaletteNumber = 3;
  // Entry 3 is copied to the display table after loading, so that a palette from the user's file
  // takes effect.
  const TColorPaletteRecord& p3 = Palettes.PaletteList[3];
  SetDisplayColorTable(p3.Red, p3.Green, p3.Blue);

  ResetPlotDefaults();
  ResetPrintDefaults();

  Profile.AxisLanguage = 0;
  Plot.EnglishAxisLabels = true;
  Profile.VelocityUnit = "m/ns";
  Plot.MediumVelocity = 0.1f;
  Import.ImportCombineMode = "no";
  Profile.FileNameFactor = 1.0f;
  Profile.InputValueScaling = 1.0f;
  WindowSettings.ZoomFactorX = 0.5f;
  WindowSettings.ZoomFactor = WindowSettings.ZoomFactorX;
  WindowSettings.ZoomFactorY = 1.0f;

  SetTimeSliceDefaults();
  InitPickCodeColors();
  SetDefaultHeaderValues();
  ReadDisplayCaps();
  LoadCustomCursor();
  CalibrateDelayLoop(MachineCaps.DelayStepsPer10ms);
}

StartAction ChooseStartAction(const std::string& firstArgument) {
  Import.DirectImportFormat = 0;
  Import.StartFileMode = 0;
  // Recordings come as ".seg2" and ".segy" as well: the extension is taken
  // whole, not cut at three letters.
  std::string ext;
  FileExtUpperAny(firstArgument, ext);
  struct Row {
    const char* ext;
    int32_t format;
    bool dewow;  // energy decay and dewow on, dewow window 2 when unset
  };
  static constexpr Row kRows[] = {{"DZT", 1, false}, {"RD3", 8, true},  {"DT1", 5, true},  {"DT", 19, true},
                                  {"HDR", 14, true}, {"SGY", 20, false}, {"SEGY", 20, false},
                                  {"SG2", 21, false}, {"SEG2", 21, false}};
  // Whole extensions are compared, so "DT" and "DT1" cannot be confused and the row order does not
  // matter. "line.dt1" gets format 5, turns on energy decay and dewow, and changes a window of 0
  // to 2, while a window of 7 stays.
  for (const Row& row : kRows) {
    if (ext != row.ext) continue;
    Import.DirectImportFormat = row.format;
    if (row.dewow) {
      Plot.PlotEnergyDecay = Plot.PlotDewow = true;
      if (Plot.PlotDewowWindow == 0) Plot.PlotDewowWindow = 2;
    }
    return StartAction::Open2DWindow;
  }
  if (ext == "DAT") {
    Import.StartFileMode = 1;
    return StartAction::Open2DWindow;
  }
  if (!ext.empty() && IsProcessedDataExt(firstArgument)) {
    Import.StartFileMode = 2;
    return StartAction::Open2DWindow;
  }
  // An extension that matches nothing ends here with both Import fields still 0.
  return StartAction::AskProjectDirectory;
}
