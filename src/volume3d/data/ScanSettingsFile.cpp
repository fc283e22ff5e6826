/*
 * Stores the settings of the scan window as plain text and reads them back. A value is known only
 * by its line number, so the lines pushed by WriteScanSettingsFile and the readers in
 * ReadScanSettingsFile must keep the same order, and a new value belongs at the end of both.
 * Values come from the controls passed in as well as from shared state such as Profile, Plot,
 * ScanSettings and the fonts. The order of the movable panels is not stored as a switch but as
 * pixel positions, which reading compares to get the switches back.
 */
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "volume3d/data/ScanSettingsFile.h"
#include "core/ReplacingFile.h"
#include "display/Palettes.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/PaletteState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/ScanSettingsState.h"

namespace fs = std::filesystem;

namespace {

// Slot n lies at 8 + 44 * n, so slot 1 is at 52 and slot 2 at 96.
constexpr int32_t kPanelTop = 8, kPanelPitch = 44;
constexpr int32_t kDefaultScanPalette = 6;

// Locale-free text that reads back to the same single.
std::string RealText(double v) {
  std::string s = FormatGeneral(v, 9);
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

// Takes a decimal comma or point, blanks around the number and a leading plus, which from_chars
// itself refuses. The whole text must be used up: " 1,5 " gives 1.5, while "12abc" fails, as do
// infinity and NaN. Since v may be written even on failure, callers pass a local variable.
bool ParseReal(std::string s, double& v) {
  for (char& c : s)
    if (c == ',') c = '.';
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return false;
  const char* first = s.data() + b;
  if (*first == '+') ++first;
  const char* last = s.data() + s.size();
  auto r = std::from_chars(first, last, v);
  return r.ec == std::errc() && r.ptr == last && std::isfinite(v);
}

// Goes through ParseReal, so "88.0" and "1e2" count as integers. The range is tested before the
// cast, because casting a double that does not fit is undefined.
bool ParseInt(const std::string& s, int32_t& v) {
  double d = 0;
  if (!ParseReal(s, d) || d < -2147483648.0 || d > 2147483647.0) return false;
  v = int32_t(d);
  return d == double(v);
}

}  // namespace

// Each pair swaps two neighbouring slots. By default static correction is at 52, dewow at 96,
// migration at 316 and gain at 360; with DewowAboveStatic the first two trade places.
TScanPanelTops ScanPanelTops(const TScanControls& c) {
  // Box order: options, static correction, dewow, time cut, background,
  // band pass, subtracting average, migration, gain.
  auto top = [](int slot) { return kPanelTop + kPanelPitch * slot; };
  TScanPanelTops t;
  t.Static = top(c.DewowAboveStatic ? 2 : 1);
  t.Dewow = top(c.DewowAboveStatic ? 1 : 2);
  t.Migration = top(c.GainAboveMigration ? 8 : 7);
  t.Gain = top(c.GainAboveMigration ? 7 : 8);
  return t;
}

std::string ScanSettingsFilePath() { return (fs::path(Dirs.SettingsDirectory) / kScanSettingsFileName).string(); }

// Collects every line first and writes them in one go at the end. The small helpers only append,
// so the order of the calls below is the file format.
bool WriteScanSettingsFile(const TScanControls& c) {
  if (Dirs.SettingsDirectory.empty()) return false;
  ReplacingFile out;
  if (!out.Open(ScanSettingsFilePath())) return false;
  const ScanSettingsState& s = ScanSettings;
  const TScanPanelTops tops = ScanPanelTops(c);
  std::vector<std::string> lines;
  auto i = [&](int64_t v) { lines.push_back(FormatInt(v)); };
  auto b = [&](bool v) { lines.push_back(v ? "1" : "0"); };
  auto r = [&](double v) { lines.push_back(RealText(v)); };
  auto font = [&](const TProgramFont& f) {
    // Qt gives the family name as Unicode; the file holds it in code page 1252, and fontName
    // converts it back.
    lines.push_back(Utf8ToCp1252(f.Font.family().toStdString()));
    i(f.Font.pointSize());
    i(f.Color);
  };
  i(c.DataFormat), i(c.AcquisitionType), i(c.TracesX), i(c.TracesY), i(c.NumberX), i(c.NumberY);
  r(Profile.LineIncrement), r(Plot.MediumVelocity), r(Profile.NominalFrequency), r(s.ScanGainDamping);
  b(c.ProcessIndependently), b(c.AddByMaxAbs), b(c.BuildEnvelope), b(c.Dewow), b(c.StaticCorrection);
  b(c.BackgroundRemoval), b(c.Migration), b(c.Gain);
  i(c.BackgroundIndex), i(c.MigrationIndex), i(c.StaticIndex);
  font(ProgramFonts.TextFont), font(ProgramFonts.NumberFont), font(ProgramFonts.SymbolFont);
  i(Plot.Interpretation3DPaletteNumber);
  r(s.ScanGainLinear), r(s.ScanBandLowCutoff), r(s.ScanBandHighCutoff);
  i(s.ScanAverageTraces);
  b(c.SubtractingAverage), b(c.Bandpass);
  lines.push_back(Utf8ToCp1252(c.WorkingDirectory));
  b(c.SubtractDC), b(c.FlipX), b(c.FlipY);
  i(tops.Static), b(c.FlipY), i(tops.Dewow);
  i(c.DistanceDimension);
  b(c.TimeCut), r(s.ScanTimeCutRange), r(s.ScanGainStartTime), r(s.ScanGainMax);
  b(c.CompressScan), i(s.ScanCompressFactor), b(c.CompressTime), i(s.TimeCompressFactor);
  b(c.InterpolateToTraceIncrement), b(c.DoTraceInterpolation);
  i(tops.Migration), i(tops.Gain);
  r(Profile.InputValueScaling);
  for (const std::string& line : lines) out.WriteLine(line);
  return out.Finish();
}

// Goes through the file and the list of readers in step, one reader per line, and stops at the end
// of the shorter one. Targets are bound by reference, so each value lands in its variable at once.
bool ReadScanSettingsFile(TScanControls& c) {
  if (Dirs.SettingsDirectory.empty()) return false;
  std::ifstream in(fs::path(ScanSettingsFilePath()), std::ios::binary);
  if (!in) return false;
  ScanSettingsState& s = ScanSettings;
  // Raised while the shared variables change and lowered at the end; a return added in between
  // would have to lower it too.
  s.ScanSettingsReading = true;
  // The high start value for gain means that a file ending before its line cannot look as if gain
  // stood above migration.
  int32_t staticTop = 0, dewowTop = 0, migrationTop = 0, gainTop = 32000;
  bool sawMigration = false;
  auto integer = [](int32_t& v) { return [&v](const std::string& t) { ParseInt(t, v); }; };
  auto flag = [](bool& v) {
    return [&v](const std::string& t) {
      int32_t n = 0;
      // Only 1 switches on; any other whole number switches off, and text that is no number leaves
      // the flag alone.
      if (ParseInt(t, n)) v = n == 1;
    };
  };
  auto single = [](float& v) {
    return [&v](const std::string& t) {
      double d = 0;
      if (ParseReal(t, d)) v = float(d);
    };
  };
  auto fontName = [](TProgramFont& f) {
    return [&f](const std::string& t) { f.Font.setFamily(QString::fromStdString(Cp1252ToUtf8(t))); };
  };
  auto fontSize = [](TProgramFont& f) {
    return [&f](const std::string& t) {
      int32_t n = 0;
      // QFont reports a point size of -1 for a font set in pixels; such a stored value is passed
      // over.
      if (ParseInt(t, n) && n > 0) f.Font.setPointSize(n);
    };
  };
  auto fontColor = [](TProgramFont& f) {
    return [&f](const std::string& t) {
      int32_t n = 0;
      if (ParseInt(t, n)) f.Color = n;
    };
  };
  auto palette = [](const std::string& t) {
    int32_t n = 0;
    ParseInt(t, n);
    // Text that is no number leaves n at 0, which ends up here too, like an unknown number or a
    // palette without a name: all become palette 6.
    if (n < 1 || n > kMaxPalettes || Palettes.PaletteList[size_t(n)].Name.empty()) n = kDefaultScanPalette;
    Plot.Interpretation3DPaletteNumber = n;
    const TColorPaletteRecord& p = Palettes.PaletteList[size_t(n)];
    if (!p.Name.empty()) SetDisplayColorTable(p.Red, p.Green, p.Blue);
  };
  auto ignore = [](const std::string&) {};
  ProgramFontState& f = ProgramFonts;
  const std::vector<std::function<void(const std::string&)>> readers = {
      integer(c.DataFormat), integer(c.AcquisitionType), integer(c.TracesX), integer(c.TracesY),
      integer(c.NumberX), integer(c.NumberY), single(Profile.LineIncrement), single(Plot.MediumVelocity),
      single(Profile.NominalFrequency), single(s.ScanGainDamping), flag(c.ProcessIndependently), flag(c.AddByMaxAbs),
      flag(c.BuildEnvelope), flag(c.Dewow), flag(c.StaticCorrection), flag(c.BackgroundRemoval), flag(c.Migration),
      flag(c.Gain), integer(c.BackgroundIndex), integer(c.MigrationIndex), integer(c.StaticIndex),
      fontName(f.TextFont), fontSize(f.TextFont), fontColor(f.TextFont), fontName(f.NumberFont),
      fontSize(f.NumberFont), fontColor(f.NumberFont), fontName(f.SymbolFont), fontSize(f.SymbolFont),
      fontColor(f.SymbolFont), palette, single(s.ScanGainLinear), single(s.ScanBandLowCutoff),
      single(s.ScanBandHighCutoff), integer(s.ScanAverageTraces), flag(c.SubtractingAverage), flag(c.Bandpass),
      [&c](const std::string& t) { c.WorkingDirectory = Cp1252ToUtf8(t); }, flag(c.SubtractDC), flag(c.FlipX),
      flag(c.FlipY), integer(staticTop), ignore, integer(dewowTop), integer(c.DistanceDimension), flag(c.TimeCut),
      single(s.ScanTimeCutRange), single(s.ScanGainStartTime), single(s.ScanGainMax), flag(c.CompressScan),
      integer(s.ScanCompressFactor), flag(c.CompressTime), integer(s.TimeCompressFactor),
      flag(c.InterpolateToTraceIncrement), flag(c.DoTraceInterpolation),
      [&](const std::string& t) { sawMigration = ParseInt(t, migrationTop); }, integer(gainTop),
      single(Profile.InputValueScaling)};
  std::string line;
  size_t n = 0;
  while (n < readers.size() && std::getline(in, line)) {
    // The file is opened in binary, so the carriage return of a Windows line end arrives with the
    // text and would make ParseReal fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    readers[n](line);
    ++n;
    if (n == 44 && dewowTop < staticTop) c.DewowAboveStatic = true;
  }
  if (sawMigration && gainTop < migrationTop) c.GainAboveMigration = true;
  s.ScanSettingsReading = false;
  return true;
}
