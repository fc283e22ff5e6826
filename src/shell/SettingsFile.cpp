/*
 * Carries the program's settings between the global state records and one ini file in the settings
 * folder. ReadIniSettings loads the file and takes the entries through SettingsReader, whose
 * methods decide what a missing or unreadable text does. Many settings are given a default just
 * before they are read, so a missing entry leaves that default. SaveIniSettings loads the file
 * again, updates the keys and saves it. Section and key texts tie the two directions together, so
 * a key renamed on one side only loses its stored value.
 */
#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "shell/SettingsFile.h"
#include "core/StartupDefaults.h"
#include "core/TextRoutines.h"
#include "display/Palettes.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "shell/GlobalSettingsRules.h"
#include "shell/Startup.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/LayerCodes.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/Volume3DState.h"

namespace fs = std::filesystem;

// Dirs.SettingsDirectory must be set before the first read or save. If it is empty, the result is
// the bare file name, which is relative to the current folder.
std::string SettingsFilePath() { return (fs::path(Dirs.SettingsDirectory) / kSettingsFileName).string(); }

namespace {

// Reading by the value conventions of the file: "int d" falls back to d on a
// text that is not an integer, "int!" and "real" report a conversion error
// and keep the variable, "flag" takes only 0 and 1, "text" always applies.
class SettingsReader {
 public:
  // Keeps only a reference, so the IniFile must outlive the reader. ReadIniSettings holds both as
  // locals and declares the file first.
  explicit SettingsReader(const IniFile& ini) : ini_(ini) {}

  // The number and flag readers take an empty text as "not stored", so a key with an empty value
  // acts like a missing one.
  std::string Entry(const char* section, const char* key) const { return ini_.ReadString(section, key); }

  // There are three outcomes: an empty text leaves v alone, an integer is taken, and other text
  // gives the fallback. The value v has before the call is therefore the default for a missing
  // entry, and the fallback is a second default for a damaged one. For "scroll size", the text
  // "abc" gives 10. An integer is taken without a range check, so limits are the caller's work.
  void IntD(const char* section, const char* key, int32_t& v, int32_t fallback) const {
    const std::string e = Entry(section, key);
    if (e.empty()) return;
    int32_t parsed = 0;
    v = TryParseInt(e, parsed) ? parsed : fallback;
  }
  // Unlike IntD, a bad text keeps v and shows a message box. In the loop over the layer colours
  // this means one box for each bad entry.
  void IntStrict(const char* section, const char* key, int32_t& v) const {
    const std::string e = Entry(section, key);
    if (e.empty()) return;
    int32_t parsed = 0;
    if (TryParseInt(e, parsed))
      v = parsed;
    else
      ShowErrorOk("'" + e + "' is not a valid integer value");
  }
  // Text that is not an integer counts as 0 and so clears the flag, while an integer other than 0
  // and 1, such as 2, leaves it as it was.
  void Flag(const char* section, const char* key, bool& v) const {
    const std::string e = Entry(section, key);
    if (e.empty()) return;
    int32_t parsed = 0;
    if (!TryParseInt(e, parsed)) parsed = 0;
    if (parsed == 0) v = false;
    if (parsed == 1) v = true;
  }
  void Real(const char* section, const char* key, float& v) const {
    const std::string e = Entry(section, key);
    if (e.empty()) return;
    double parsed = 0;
    if (TryParseReal(e, parsed))
      v = float(parsed);
    else
      ShowErrorOk("'" + e + "' is not a valid floating point value");
  }
  // Unlike the number readers, this one also applies an empty text, so a missing entry clears v. A
  // caller that needs a default must set it after the call, as ReadIniSettings does for the two
  // directories.
  void Text(const char* section, const char* key, std::string& v) const { v = Entry(section, key); }
  // Limits the text to length n. Like Text, it clears v when nothing is stored.
  void TextN(const char* section, const char* key, std::string& v, size_t n) const {
    v = Utf8Left(Entry(section, key), n);
  }

 private:
  const IniFile& ini_;
};

// Both ends are allowed values, and lo must not be above hi. With 1 and 10, a 0 becomes 1 and a 25
// becomes 10.
void Clamp(int32_t& v, int32_t lo, int32_t hi) { v = std::min(std::max(v, lo), hi); }

// One row ties a key prefix to a font record, so that reading and writing walk the same list.
// Where hasStyle is false, no style key is read or written.
struct FontKeys {
  const char* prefix;
  TProgramFont* font;
  bool hasStyle;
};

// The array is a copy, but its pointers lead to the global ProgramFonts, so a change made through
// a row reaches the program's own fonts.
std::array<FontKeys, 4> FontKeyList() {
  return {{{"textfont", &ProgramFonts.TextFont, true},
           {"numberfont", &ProgramFonts.NumberFont, true},
           {"symbolfont", &ProgramFonts.SymbolFont, true},
           {"ReportFont", &ProgramFonts.ReportFont, false}}};
}

// The stored style knows only "fsBold" and nothing.
bool IsExactlyBold(const QFont& f) { return f.bold() && !f.italic() && !f.underline() && !f.strikeOut(); }

// When an entry is missing the caller's size stays, which is why ReadIniSettings zeroes some sizes
// first. The 1000 comes in only for unreadable text.
void ReadWindowSize(const SettingsReader& r, const char* section, int32_t& width, int32_t& height) {
  r.IntD(section, "width", width, 1000);
  r.IntD(section, "height", height, 1000);
}

void ReadFonts(const SettingsReader& r) {
  for (const FontKeys& k : FontKeyList()) {
    const std::string p = k.prefix;
    QFont& font = k.font->Font;
    const std::string name = r.Entry("fonts", (p + " name").c_str());
    if (!name.empty()) font.setFamily(QString::fromStdString(name));
    // Qt reports -1 here for a font whose size was set in pixels, and setPointSize needs a value
    // above 0. The test after the read stops such a size, as well as a stored zero or negative
    // one.
    int32_t size = font.pointSize();
    r.IntD("fonts", (p + " size").c_str(), size, 12);
    if (size > 0) font.setPointSize(size);
    r.IntD("fonts", (p + " color").c_str(), k.font->Color, 12);
    // Only the exact text "fsBold" changes the style. An empty or different text leaves the font's
    // style as it was before reading.
    if (k.hasStyle && r.Entry("fonts", (p + " style").c_str()) == "fsBold") {
      font.setBold(true);
      font.setItalic(false);
      font.setUnderline(false);
      font.setStrikeOut(false);
    }
  }
}

void ReadPlotOptions(const SettingsReader& r) {
  DisplaySettings& d = Plot;
  const char* s = "plot options";
  // Read into a local first, because TextN on the setting itself would clear the present plot mode
  // when no entry is stored.
  const std::string mode = Utf8Left(r.Entry(s, "plotmode"), 20);
  if (!mode.empty()) d.PlotMode = mode;
  // This mode switches the wiggles on; with another mode the flag keeps its value.
  if (d.PlotMode == "Wigglemode") d.PlotShowWiggle = true;
  r.IntD(s, "color palette", d.ColorPaletteNumber, 1);
  // The range tests must stand first, because they guard the index into PaletteList. A stored 0, a
  // number above kMaxPalettes and a slot without a name all end at palette 3.
  if (d.ColorPaletteNumber < 1 || d.ColorPaletteNumber > kMaxPalettes ||
      Palettes.PaletteList[size_t(d.ColorPaletteNumber)].Name.empty())
    d.ColorPaletteNumber = 3;
  const TColorPaletteRecord& p = Palettes.PaletteList[size_t(d.ColorPaletteNumber)];
  // Set only after the number is settled, so that the colour table and ColorPaletteNumber describe
  // the same palette.
  SetDisplayColorTable(p.Red, p.Green, p.Blue);
  // The three colours get their defaults before the read, since IntD leaves the variable alone
  // when the entry is missing. The last argument counts only for unreadable text.
  d.WiggleColor = 0;
  r.IntD(s, "wiggle color", d.WiggleColor, 1);
  d.SecondWiggleColor = 255;
  r.IntD(s, "sec.wiggle color", d.SecondWiggleColor, 1);
  d.WiggleFillColor = 0;
  r.IntD(s, "wiggle fillcolor", d.WiggleFillColor, 1);
  r.Real(s, "wiggle scale", d.WiggleScale);
  r.IntD(s, "wiggle scale norm", d.WiggleScaleNorm, 1);
  r.IntD(s, "wiggle clip", d.WiggleClip, 1);
  r.Flag(s, "XAxisName", d.XAxisCaptionFixed);
  r.Flag(s, "YAxisName", d.YAxisCaptionFixed);
  r.Flag(s, "ZAxisName", d.ZAxisCaptionFixed);
  r.Flag(s, "DepthAxisName", d.DepthAxisCaptionFixed);
  r.Flag(s, "trace normalize", d.PlotTraceNormalize);
  r.Flag(s, "show marker", d.PlotShowMarker);
  r.Flag(s, "depth axis", d.PlotShowDepthAxis);
  r.Flag(s, "pixels per trace", d.FixedPixelsPerTrace);
  r.Flag(s, "pixels per sample", d.FixedPixelsPerSample);
  r.Real(s, "velocity", d.MediumVelocity);
  r.Flag(s, "traceheader distancies", d.UseTraceHeaderDistances);
  r.Flag(s, "flip y-axis", d.PlotFlipYAxis);
  r.Real(s, "dewow window", d.PlotDewowWindow);
}

void ReadGlobalSettings(const SettingsReader& r) {
  GlobalSettingsState& g = GlobalSettings;
  DisplaySettings& d = Plot;
  const char* s = "global settings";
  // A missing entry gives 2, but unreadable text gives 1, which passes the test below. A stored
  // number below 1 becomes 2.
  g.PlotDelay = 2;
  r.IntD(s, "plot delay", g.PlotDelay, 1);
  if (g.PlotDelay < 1) g.PlotDelay = 2;
  g.PicksColor = 255;
  r.IntD(s, "picks color", g.PicksColor, 1);
  g.SecondPicksColor = 0;
  r.IntD(s, "sec picks color", g.SecondPicksColor, 1);
  g.InactivePicksColor = 0;
  r.IntD(s, "not active picks color", g.InactivePicksColor, 1);
  d.BackgroundColor = 16777215;
  r.IntD(s, "background color", d.BackgroundColor, 1);
  d.TotalBackgroundColor = 16777215;
  r.IntD(s, "total background color", d.TotalBackgroundColor, 1);
  r.IntD(s, "scroll size", g.ScrollSizeSetting, 10);
  Clamp(g.ScrollSizeSetting, 1, 10);
  // Copied after the limits are applied, so a stored 50 gives 10 in both variables.
  g.ScrollSize = g.ScrollSizeSetting;
  g.SynchronizeScrolling = 0;
  r.IntD(s, "synchronize scrolling", g.SynchronizeScrolling, 0);
  g.CheckDiskSpaceSetting = 0;
  r.IntD(s, "check disk space", g.CheckDiskSpaceSetting, 0);
  g.CompletePlotScrollSetting = 0;
  r.IntD(s, "actualize screen", g.CompletePlotScrollSetting, 0);
  g.KeepExistingParFilesSetting = 0;
  r.IntD(s, "read exist.par-files", g.KeepExistingParFilesSetting, 0);
  r.IntD(s, "Pickcorrect traces", g.PickCorrectTraces, 10);
  if (g.PickCorrectTraces < 0) g.PickCorrectTraces = 0;
  r.IntD(s, "pick decimal places", g.PickDecimalPlaces, 10);
  // The replacement is not always the nearest allowed value: negative decimal places become 2
  // although 0 is allowed, and fewer than 2 pick places become 10.
  if (g.PickDecimalPlaces < 0) g.PickDecimalPlaces = 2;
  r.IntD(s, "pick places", g.PickPlaces, 10);
  if (g.PickPlaces < 2) g.PickPlaces = 10;
  r.Flag(s, "pick use code", g.PickUseCode);
  r.Flag(s, "pick use layershow colors", g.PickUseLayerShowColors);
  g.PicksOnSecondLine = false;
  r.Flag(s, "plot picks on 2.line", g.PicksOnSecondLine);
  g.SCSIWaitTime = 2000;
  r.IntD(s, "SCSI wait", g.SCSIWaitTime, 10);
  Clamp(g.SCSIWaitTime, 0, 10000);
  // Taken after the limits, so a stored 20000 leaves 10000 in both the working value and the saved
  // copy.
  g.SCSIWaitTimeSaved = g.SCSIWaitTime;
  r.IntD(s, "SCSI ID", g.SCSIIDSetting, 10);
  if (g.SCSIIDSetting < 0) g.SCSIIDSetting = 0;
  g.SCSIIDSetting = 8;
  r.Real(s, "CMP display scale", g.CMPDisplayScale);
  // Holds the scale between 0.1 and 1: a stored 2.5 becomes 1, and 0.05 becomes 0.1.
  if (g.CMPDisplayScale > 1) g.CMPDisplayScale = 1.0f;
  if (g.CMPDisplayScale < 0.1f) g.CMPDisplayScale = 0.1f;
  r.IntD(s, "CMP curves size", g.CMPCurvesSize, 10);
  Clamp(g.CMPCurvesSize, 1, 1024);
  g.CMPCurvesColor = 255;
  r.IntD(s, "CMP curves color", g.CMPCurvesColor, 10);
  r.IntD(s, "CMP curves pensize", g.CMPCurvesPenSize, 10);
  Clamp(g.CMPCurvesPenSize, 1, 5);
  g.CMPRepaintSetting = 0;
  r.IntD(s, "CMP repaint images", g.CMPRepaintSetting, 0);
  // An empty entry keeps the marker that is already set.
  const std::string marker = r.Entry(s, "construction change marker");
  if (!marker.empty()) g.ConstructionChangeMarker = marker;
  r.IntD(s, "marker type", g.MarkerTypeSetting, 0);
  r.IntD(s, "core bar size", g.CoreBarSize, 10);
  r.IntD(s, "bitmap size", g.MaxBitmapSize, 1000);
  // 4000000 is the least value. Even the fallback of 1000 for unreadable text is raised to it.
  if (g.MaxBitmapSize < 4000000) g.MaxBitmapSize = 4000000;
  r.IntD(s, "pick corr.xy-coord bin", g.PickCorrXYCoordBin, 1000);
  r.IntD(s, "comment marker textbox", g.CommentMarkerTransparent, 0);
  r.IntD(s, "comment marker GPS-file", g.CommentMarkerUpdateGPSSetting, 0);
  // Clears the unit when none is stored, so the start-up unit has to be set after this read and
  // not before it.
  r.TextN(s, "def. distance dimension", Profile.DistanceDimension, 20);
  // A file that stores no unit (none at the first start) keeps the start-up one.
  SetStartupDistanceDimension();
  r.IntD(s, "pick symbol", g.PickSymbolSetting, 0);
  r.IntD(s, "show border", g.ShowCoreBorderSetting, 0);
  r.IntD(s, "show label", g.ShowCoreLabelSetting, 0);
}

void ReadAdConversion(const SettingsReader& r) {
  GlobalSettingsState& g = GlobalSettings;
  const char* s = "AD-conversion";
  r.TextN(s, "apparature", g.ADApparatus, 20);
  r.TextN(s, "AD-card", g.ADCard, 20);
  r.TextN(s, "AD-input (V)", g.ADInputRange, 20);
  r.TextN(s, "Scan Rate", g.ADScanRate, 20);
  // Both trigger levels get their default before the read. Real keeps it for a missing entry, and
  // for unreadable text too, after showing a message.
  g.ADHighTrigger = 2.0f;
  r.Real(s, "high trigger", g.ADHighTrigger);
  g.ADLowTrigger = 0.5f;
  r.Real(s, "low trigger", g.ADLowTrigger);
  g.ADDeviceNumber = 1;
  r.IntStrict(s, "device number", g.ADDeviceNumber);
  // The delays get no default here: a missing or unreadable entry keeps the present value, and the
  // limits then apply to whatever is there. The warning delay has only a lower limit.
  r.IntStrict(s, "trigger delay", g.ADTriggerDelay);
  Clamp(g.ADTriggerDelay, 1, 10);
  r.IntStrict(s, "appl. delay", g.ADApplicationDelay);
  Clamp(g.ADApplicationDelay, 1, 10);
  r.IntStrict(s, "warning delay", g.ADWarningDelay);
  if (g.ADWarningDelay < 1000) g.ADWarningDelay = 1000;
}

// ---- Writing ----

std::string Real(float v) { return FormatGeneral(v, 7); }
// The 64-bit parameter takes the int32_t settings and the unsigned 16-bit marker values without
// loss.
std::string Int(int64_t v) { return FormatInt(v); }
std::string FlagText(bool v) { return v ? "1" : "0"; }

// The distance dimension written for modelling and travel time; asks when the
// dimension of the data and the dialog's choice differ.
std::string ChosenDistanceDimension() {
  // Any choice other than FOOT counts as METER. With data in FOOT and METER chosen, Yes writes
  // FOOT and No writes METER; the opposite case works the same way. Without the modelling module
  // there is no question and the choice is written as it is. The answer changes only the returned
  // text, while ModDefDistDimChoice keeps its value.
  std::string choice = GlobalSettings.ModDefDistDimChoice == "FOOT" ? "FOOT" : "METER";
  if (!Startup.ModuleModellingAvailable) return choice;
  if (Profile.DistanceDimension == "FOOT" && choice != "FOOT") {
    if (AskYesNo("actual distance dimension = FOOT - do you wish to set the global settings/default distance "
                 "dimension to FOOT for the traveltime and modelling menu?"))
      choice = "FOOT";
  } else if (Profile.DistanceDimension != "FOOT" && choice == "FOOT") {
    if (AskYesNo("actual distance dimension = METER - do you wish to set the global settings/default distance "
                 "dimension to METER for the traveltime and modelling menu?"))
      choice = "METER";
  }
  return choice;
}

// Changes only the ini object in memory; the caller saves it to disk. It is more than a plain
// copy: oversized fonts are corrected in the running program, and ChosenDistanceDimension may stop
// in the middle to ask the user.
void WriteSettings(IniFile& ini) {
  const GlobalSettingsState& g = GlobalSettings;
  WindowSettingsState& w = WindowSettings;
  DisplaySettings& d = Plot;
  const auto put = [&](const char* section, const std::string& key, const std::string& value) {
    ini.WriteString(section, key, value);
  };

  // RecentFiles is used from index 1, matching the key names "file 1" to "file 4"; slot 0 is not
  // stored.
  for (int i = 1; i <= 4; ++i) put("old files", "file " + std::to_string(i), w.RecentFiles[size_t(i)]);

  put("data-analysis window", "width", Int(w.DataAnalysisWindowWidth));
  put("data-analysis window", "height", Int(w.DataAnalysisWindowHeight));
  // Two flags are packed into one number: 1 for vertical, 2 for horizontal, 0 for no split. If
  // both were set, vertical would win. ReadIniSettings turns the number back into the flags.
  put("data-analysis window", "split screen", Int(d.SplitVertical ? 1 : d.SplitHorizontal ? 2 : 0));
  put("data-analysis window", "runnet program", w.RunNetProgram);
  put("data-analysis window", "runnet folder", w.RunNetFolder);
  put("data-analysis view", "color bars", FlagText(w.ColorBarsVisible));
  put("data-analysis view", "amplitudes", FlagText(w.AmplitudesVisible));
  put("data-analysis view", "pick panel", FlagText(w.PickPanelSetting));
  put("data-analysis view", "hyp panel", FlagText(w.HypPanelSetting));

  const auto size = [&](const char* section, int32_t width, int32_t height) {
    put(section, "width", Int(width));
    put(section, "height", Int(height));
  };
  size("borehole window", w.BoreholeWindowWidth, w.BoreholeWindowHeight);
  size("WiggleWindow window", w.WiggleWindowWidth, w.WiggleWindowHeight);
  size("3D-data-interpretation window", w.Interpretation3DWindowWidth, w.Interpretation3DWindowHeight);
  put("3D-data-interpretation window", "sorting", Int(Volume3D.Display3DSorting));
  // 0 stands for scroll mode and 1 for windows mode. The scroll flag alone is enough, because
  // ReadIniSettings sets Display3DWindows as its opposite.
  put("3D-data-interpretation window", "display mode", Int(Volume3D.Display3DScroll ? 0 : 1));
  put("3D-data-interpretation window", "show name", FlagText(Volume3D.Display3DShowName));
  size("velocity analysis window", w.VelocityAnalysisWindowWidth, w.VelocityAnalysisWindowHeight);
  put("velocity analysis window", "reflection type", Int(w.CMPReflectionType));
  size("modelling window", w.ModellingWindowWidth, w.ModellingWindowHeight);
  size("traveltime analysis window", w.TravelTimeWindowWidth, w.TravelTimeWindowHeight);
  size("IntChoice window", w.IntChoiceWindowWidth, w.IntChoiceWindowHeight);

  // Runs over all the fonts before one is written, and changes the fonts in use as well as the
  // file: a size of 120 becomes 10, while 100 stays.
  for (const FontKeys& k : FontKeyList())
    if (k.font->Font.pointSize() > 100) k.font->Font.setPointSize(10);
  for (const FontKeys& k : FontKeyList()) {
    const std::string p = k.prefix;
    put("fonts", p + " name", k.font->Font.family().toStdString());
    put("fonts", p + " size", Int(k.font->Font.pointSize()));
    put("fonts", p + " color", Int(k.font->Color));
    if (k.hasStyle) put("fonts", p + " style", IsExactlyBold(k.font->Font) ? "fsBold" : "");
  }

  put("language", "axis", Int(Profile.AxisLanguage));
  put("axis labelling", "x-axis", d.XAxisEditText);
  put("axis labelling", "y-axis", d.YAxisEditText);
  put("axis labelling", "z-axis", d.ZAxisEditText);
  put("axis labelling", "depth-axis", d.DepthAxisEditText);

  const ImportState& im = Import;
  put("import", "inputformat", im.ImportFormat);
  put("import", "min.marker value", Int(im.ImportMinMarkerValue));
  put("import", "max.marker value", Int(im.ImportMaxMarkerValue));
  put("import", "LatLongStoreCode", Int(im.LatLongStoreCode));
  put("import", "read starttime", FlagText(im.SavedImportReadStartTime));
  put("import", "apply processingflow", FlagText(im.ImportApplyProcessingFlow));
  put("import", "swap bytes", FlagText(im.SavedImportSwapBytes));
  put("import", "free fileheader size", Int(im.FreeFileHeaderSize));
  put("import", "free traceheader size", Int(im.FreeTraceHeaderSize));

  put("export", "outputformat", ExportSettings.ExportFormat);
  put("export", "bitmap x-size", Int(ExportSettings.ExportBitmapWidth));
  put("export", "bitmap y-size", Int(ExportSettings.ExportBitmapHeight));

  put("directories", "project root", Dirs.ProjectRootDirectory);
  put("directories", "import directory", Dirs.ImportDirectory);
  put("directories", "working directory", Int(w.WorkingDirectoryChoice));

  const char* po = "plot options";
  put(po, "plotmode", d.PlotMode);
  put(po, "color palette", Int(d.ColorPaletteNumber));
  put(po, "wiggle color", Int(d.WiggleColor));
  put(po, "sec.wiggle color", Int(d.SecondWiggleColor));
  put(po, "wiggle fillcolor", Int(d.WiggleFillColor));
  put(po, "wiggle scale", Real(d.WiggleScale));
  put(po, "wiggle scale norm", Int(d.WiggleScaleNorm));
  put(po, "wiggle clip", Int(d.WiggleClip));
  put(po, "XAxisName", FlagText(d.XAxisCaptionFixed));
  put(po, "YAxisName", FlagText(d.YAxisCaptionFixed));
  put(po, "ZAxisName", FlagText(d.ZAxisCaptionFixed));
  put(po, "DepthAxisName", FlagText(d.DepthAxisCaptionFixed));
  put(po, "trace normalize", FlagText(d.PlotTraceNormalize));
  put(po, "show marker", FlagText(d.PlotShowMarker));
  put(po, "depth axis", FlagText(d.PlotShowDepthAxis));
  put(po, "pixels per trace", FlagText(d.FixedPixelsPerTrace));
  put(po, "pixels per sample", FlagText(d.FixedPixelsPerSample));
  put(po, "velocity", Real(d.MediumVelocity));
  // In "Pointmode" a 0 is written even when the flag is set. The flag itself does not change, so
  // the running program keeps it.
  put(po, "traceheader distancies", FlagText(d.UseTraceHeaderDistances && d.PlotMode != "Pointmode"));
  put(po, "flip y-axis", FlagText(d.PlotFlipYAxis));
  put(po, "dewow window", Real(d.PlotDewowWindow));

  const char* gs = "global settings";
  put(gs, "decimal separator", std::string(1, DecimalSeparator()));
  // Applies the same lower limit as reading does: a delay of 0 is written as 2.
  put(gs, "plot delay", Int(g.PlotDelay < 1 ? 2 : g.PlotDelay));
  put(gs, "picks color", Int(g.PicksColor));
  put(gs, "sec picks color", Int(g.SecondPicksColor));
  put(gs, "not active picks color", Int(g.InactivePicksColor));
  put(gs, "background color", Int(d.BackgroundColor));
  put(gs, "total background color", Int(d.TotalBackgroundColor));
  put(gs, "scroll size", Int(g.ScrollSizeSetting));
  put(gs, "synchronize scrolling", Int(g.SynchronizeScrolling));
  put(gs, "check disk space", Int(g.CheckDiskSpaceSetting));
  put(gs, "actualize screen", Int(g.CompletePlotScrollSetting));
  put(gs, "read exist.par-files", Int(g.KeepExistingParFilesSetting));
  put(gs, "Pickcorrect traces", Int(g.PickCorrectTraces));
  put(gs, "pick decimal places", Int(g.PickDecimalPlaces));
  put(gs, "pick places", Int(g.PickPlaces));
  put(gs, "pick use code", FlagText(g.PickUseCode));
  put(gs, "pick use layershow colors", FlagText(g.PickUseLayerShowColors));
  put(gs, "plot picks on 2.line", FlagText(g.PicksOnSecondLine));
  put(gs, "SCSI wait", Int(g.SCSIWaitTime));
  put(gs, "SCSI ID", Int(g.SCSIIDSetting));
  put(gs, "CMP display scale", Real(g.CMPDisplayScale));
  put(gs, "CMP curves size", Int(g.CMPCurvesSize));
  put(gs, "CMP curves color", Int(g.CMPCurvesColor));
  put(gs, "CMP curves pensize", Int(g.CMPCurvesPenSize));
  put(gs, "CMP repaint images", Int(g.CMPRepaintSetting));
  put(gs, "construction change marker", g.ConstructionChangeMarker);
  put(gs, "marker type", Int(g.MarkerTypeSetting));
  put(gs, "core bar size", Int(g.CoreBarSize));
  put(gs, "bitmap size", Int(g.MaxBitmapSize));
  put(gs, "pick corr.xy-coord bin", Int(g.PickCorrXYCoordBin));
  put(gs, "comment marker textbox", Int(g.CommentMarkerTransparent));
  put(gs, "comment marker GPS-file", Int(g.CommentMarkerUpdateGPSSetting));
  put(gs, "def. distance dimension", ChosenDistanceDimension());
  put(gs, "pick symbol", Int(g.PickSymbolSetting));
  put(gs, "show border", Int(g.ShowCoreBorderSetting));
  put(gs, "show label", Int(g.ShowCoreLabelSetting));

  const char* ad = "AD-conversion";
  put(ad, "apparature", g.ADApparatus);
  put(ad, "AD-card", g.ADCard);
  put(ad, "AD-input (V)", g.ADInputRange);
  put(ad, "Scan Rate", g.ADScanRate);
  put(ad, "high trigger", Real(g.ADHighTrigger));
  put(ad, "low trigger", Real(g.ADLowTrigger));
  put(ad, "device number", Int(g.ADDeviceNumber));
  put(ad, "trigger delay", Int(g.ADTriggerDelay));
  put(ad, "appl. delay", Int(g.ADApplicationDelay));
  put(ad, "warning delay", Int(g.ADWarningDelay));

  // Stored the other way round: "1" means the check is off. ReadIniSettings follows the same rule,
  // so both places must change together.
  put("modelling", "DoFDRasterCheck", g.FDRasterCheckEnabled ? "0" : "1");
  put("modelling", "Sec. Coord", Int(g.ModellingSecondCoordinate));
  for (int k = 1; k <= kLayerCodes; ++k)
    put("layer-show", "colors " + std::to_string(k), Int(LayerCodes.LayerColors[size_t(k)]));
  size("3D-cube display window", w.CubeDisplayWindowWidth, w.CubeDisplayWindowHeight);
  put("pick save", "PickSaveClose", Int(w.PickSaveClose));
}

}  // namespace

void ReadIniSettings() {
  IniFile ini;
  ini.Load(SettingsFilePath());  // a missing file reads as empty
  const SettingsReader r(ini);
  WindowSettingsState& w = WindowSettings;
  DisplaySettings& d = Plot;

  for (int i = 1; i <= 4; ++i) r.Text("old files", ("file " + std::to_string(i)).c_str(), w.RecentFiles[size_t(i)]);
  // Read ahead of the other numbers because the separator belongs to the texts that Real has to
  // parse. The cast in the test below is needed because char may be signed: a byte such as 0xE4
  // could otherwise be negative and pass as below 0x80.
  const std::string separator = r.Entry("global settings", "decimal separator");
  // The separator is one character of the number texts; a letter outside
  // ASCII cannot be one.
  if (!separator.empty() && uint8_t(separator[0]) < 0x80) SetDecimalSeparator(separator[0]);

  // Zeroed so that a missing entry gives 0 and not the value from before. The sizes not named
  // here, such as those of the borehole and modelling windows, keep their present value when
  // nothing is stored.
  w.DataAnalysisWindowWidth = w.DataAnalysisWindowHeight = 0;
  w.Interpretation3DWindowWidth = w.Interpretation3DWindowHeight = 0;
  w.VelocityAnalysisWindowWidth = w.VelocityAnalysisWindowHeight = 0;
  w.CMPReflectionType = 0;
  w.CubeDisplayWindowWidth = w.CubeDisplayWindowHeight = 0;

  ReadWindowSize(r, "data-analysis window", w.DataAnalysisWindowWidth, w.DataAnalysisWindowHeight);
  int32_t split = 0;
  // The fallback 1000 matches none of the tests below, so unreadable text leaves the split flags
  // as they are. A missing entry keeps the 0 set above and turns both off.
  r.IntD("data-analysis window", "split screen", split, 1000);
  // In this mode the stored value is ignored and both split flags end up false.
  if (GlobalSettings.Lumox2DMode) split = 0;
  if (split == 0) d.SplitVertical = d.SplitHorizontal = false;
  if (split == 1) {
    d.SplitVertical = true;
    d.SplitHorizontal = false;
  }
  if (split == 2) {
    d.SplitHorizontal = true;
    d.SplitVertical = false;
  }
  d.SplitOverlay = false;
  // The simulation program keeps its usual place until one is written down.
  for (auto [key, value] : {std::pair{"runnet program", &w.RunNetProgram}, {"runnet folder", &w.RunNetFolder}})
    if (const std::string e = r.Entry("data-analysis window", key); !e.empty()) *value = e;

  // All four start as false, so a panel or bar is on only when the file holds a 1 for it.
  w.ColorBarsVisible = w.AmplitudesVisible = w.PickPanelSetting = w.HypPanelSetting = false;
  r.Flag("data-analysis view", "color bars", w.ColorBarsVisible);
  r.Flag("data-analysis view", "amplitudes", w.AmplitudesVisible);
  r.Flag("data-analysis view", "pick panel", w.PickPanelSetting);
  r.Flag("data-analysis view", "hyp panel", w.HypPanelSetting);

  ReadWindowSize(r, "borehole window", w.BoreholeWindowWidth, w.BoreholeWindowHeight);
  ReadWindowSize(r, "WiggleWindow window", w.WiggleWindowWidth, w.WiggleWindowHeight);
  const char* i3d = "3D-data-interpretation window";
  ReadWindowSize(r, i3d, w.Interpretation3DWindowWidth, w.Interpretation3DWindowHeight);
  Volume3D.Display3DSorting = 1;
  // 1000 is no sorting of the windows mode; an unreadable value keeps "colums".
  r.IntD(i3d, "sorting", Volume3D.Display3DSorting, 1);
  Volume3D.Display3DScroll = true;
  Volume3D.Display3DWindows = false;
  // -1 matches neither test below, so a missing entry keeps the scroll mode just set, and so does
  // a stored number such as 5. Unreadable text becomes 0, which is scroll mode as well.
  int32_t displayMode = -1;
  r.IntD(i3d, "display mode", displayMode, 0);
  if (displayMode == 0) {
    Volume3D.Display3DScroll = true;
    Volume3D.Display3DWindows = false;
  } else if (displayMode == 1) {
    Volume3D.Display3DWindows = true;
    Volume3D.Display3DScroll = false;
  }
  Volume3D.Display3DShowName = false;
  r.Flag(i3d, "show name", Volume3D.Display3DShowName);
  ReadWindowSize(r, "velocity analysis window", w.VelocityAnalysisWindowWidth, w.VelocityAnalysisWindowHeight);
  r.IntD("velocity analysis window", "reflection type", w.CMPReflectionType, 1000);
  ReadWindowSize(r, "modelling window", w.ModellingWindowWidth, w.ModellingWindowHeight);
  ReadWindowSize(r, "traveltime analysis window", w.TravelTimeWindowWidth, w.TravelTimeWindowHeight);
  ReadWindowSize(r, "intchoice window", w.IntChoiceWindowWidth, w.IntChoiceWindowHeight);

  ReadFonts(r);

  r.IntD("language", "axis", Profile.AxisLanguage, 0);
  // Derived from the language number and not stored itself, so it has to follow the read. Only 0
  // gives English labels, and unreadable text counts as 0.
  d.EnglishAxisLabels = Profile.AxisLanguage == 0;

  // The captions are written back from the plot options' caption boxes, so
  // the boxes start with what was read: a run that never opens the dialog
  // keeps the stored captions.
  r.Text("axis labelling", "x-axis", d.XAxisCaption);
  r.Text("axis labelling", "y-axis", d.YAxisCaption);
  r.Text("axis labelling", "z-axis", d.ZAxisCaption);
  r.Text("axis labelling", "depth-axis", d.DepthAxisCaption);
  d.XAxisEditText = d.XAxisCaption;
  d.YAxisEditText = d.YAxisCaption;
  d.ZAxisEditText = d.ZAxisCaption;
  d.DepthAxisEditText = d.DepthAxisCaption;

  ImportState& im = Import;
  r.TextN("import", "inputformat", im.ImportFormat, 20);
  // IntD works on 32 bits, so the 16-bit value is widened for the read and checked before it is
  // narrowed. A stored 70000 becomes 0, where a bare cast would give 4464, and -1 becomes 0
  // instead of 65535. A missing entry keeps the present value.
  const auto marker = [&](const char* key, uint16_t& v) {
    int32_t value = v;
    r.IntD("import", key, value, 0);
    // Outside 16 bits counts as no number.
    v = value >= 0 && value <= 0xFFFF ? uint16_t(value) : 0;
  };
  marker("min.marker value", im.ImportMinMarkerValue);
  marker("max.marker value", im.ImportMaxMarkerValue);
  r.IntD("import", "LatLongStoreCode", im.LatLongStoreCode, 0);
  r.Flag("import", "read starttime", im.SavedImportReadStartTime);
  r.Flag("import", "apply processingflow", im.ImportApplyProcessingFlow);
  r.Flag("import", "swap bytes", im.SavedImportSwapBytes);
  r.IntD("import", "free fileheader size", im.FreeFileHeaderSize, 1024);
  r.IntD("import", "free traceheader size", im.FreeTraceHeaderSize, 256);

  r.TextN("export", "outputformat", ExportSettings.ExportFormat, 40);
  r.IntD("export", "bitmap x-size", ExportSettings.ExportBitmapWidth, 0);
  r.IntD("export", "bitmap y-size", ExportSettings.ExportBitmapHeight, 0);

  r.Text("directories", "project root", Dirs.ProjectRootDirectory);
  // Text has just cleared the directory if none is stored, so the replacement must follow the
  // read. The project root is settled first because the import directory falls back to it: with
  // neither stored, both become the program directory.
  if (Dirs.ProjectRootDirectory.empty()) Dirs.ProjectRootDirectory = Dirs.ProgramDirectory;
  r.Text("directories", "import directory", Dirs.ImportDirectory);
  if (Dirs.ImportDirectory.empty()) Dirs.ImportDirectory = Dirs.ProjectRootDirectory;
  r.IntD("directories", "working directory", w.WorkingDirectoryChoice, 0);

  ReadPlotOptions(r);
  ReadGlobalSettings(r);
  ReadAdConversion(r);

  // Only the exact text "1" turns the check off; a missing entry leaves it on.
  GlobalSettings.FDRasterCheckEnabled = r.Entry("modelling", "DoFDRasterCheck") != "1";
  GlobalSettings.ModellingSecondCoordinate = 0;
  r.IntStrict("modelling", "Sec. Coord", GlobalSettings.ModellingSecondCoordinate);
  // Layer codes count from 1 in the key names and in the array. A colour without an entry keeps
  // the value it already has.
  for (int k = 1; k <= kLayerCodes; ++k)
    r.IntStrict("layer-show", ("colors " + std::to_string(k)).c_str(), LayerCodes.LayerColors[size_t(k)]);
  ReadWindowSize(r, "3D-cube display window", w.CubeDisplayWindowWidth, w.CubeDisplayWindowHeight);
  r.IntD("pick save", "PickSaveClose", w.PickSaveClose, 0);

  // These two calls come last, when the bitmap size and the plot options have their final values.
  UpdateBitmapPixelLimit();
  CopyPlotSettingsToLines();
}

// Saves twice: once with a single key as a trial, then with all the settings. Either failure shows
// its message here, so a caller that gets false need not tell the user again.
bool SaveIniSettings() {
  const fs::path file = SettingsFilePath();
  IniFile ini;
  ini.Load(file);  // keeps what other programs or versions put there
  // This overload reports through ec and does not throw. The code is not looked at, because a
  // folder that could not be made shows itself when Save fails.
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // The first key tells whether the file can be updated at all; when it
  // cannot, nothing more is written or asked.
  ini.WriteString("old files", "file 1", WindowSettings.RecentFiles[1]);
  if (!ini.Save(file)) {
    ShowInformation("Vorlenw ini-file could not be updated");
    return false;
  }
  // Works on the object loaded above, so entries it does not write stay as they were in the file.
  WriteSettings(ini);
  if (!ini.Save(file)) {
    ShowInformation("Vorlenw ini-file could not be updated");
    return false;
  }
  return true;
}
