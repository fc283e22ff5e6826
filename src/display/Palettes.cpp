/*
 * Builds the six predefined palettes, reads and writes the palette text file, and turns the active
 * palette into the display colour table and the application palette. CreateDefaultPalettes
 * interpolates each palette from 17 control colours, selects the third and fills the table through
 * SetDisplayColorTable. LoadPaletteFile begins with these defaults and replaces the list only
 * after at least one complete palette was read. The list, its count and the table are shared state
 * in Palettes; the list is used from index 1.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "display/Palettes.h"
#include "core/ReplacingFile.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

namespace {

using Rgb = std::array<int, 3>;
using ControlColors = std::array<Rgb, 17>;

// Control colours C0..C16 of the three coloured predefined palettes (0..64).
constexpr ControlColors kRainbow1{{{10, 10, 42}, {10, 10, 42}, {10, 10, 63}, {0, 42, 63}, {0, 42, 21}, {0, 63, 21},
                                   {42, 63, 21}, {63, 63, 0}, {63, 42, 0}, {63, 42, 42}, {63, 21, 21}, {63, 0, 0},
                                   {63, 21, 63}, {63, 0, 42}, {42, 0, 42}, {42, 0, 63}, {42, 0, 63}}};
constexpr ControlColors kRainbow2{{{0, 0, 30}, {0, 0, 40}, {0, 0, 55}, {10, 20, 60}, {0, 30, 0}, {0, 40, 0},
                                   {20, 50, 0}, {40, 50, 5}, {60, 60, 10}, {60, 50, 10}, {60, 30, 20}, {60, 15, 0},
                                   {60, 0, 10}, {60, 0, 40}, {60, 0, 60}, {50, 0, 50}, {40, 0, 40}}};
constexpr ControlColors kBlueGrayRed{{{0, 0, 40}, {0, 0, 50}, {5, 10, 55}, {10, 20, 60}, {32, 32, 32}, {40, 40, 40},
                                      {48, 48, 48}, {56, 56, 56}, {64, 64, 64}, {56, 56, 56}, {48, 48, 48},
                                      {40, 40, 40}, {32, 32, 32}, {60, 0, 60}, {50, 0, 50}, {40, 0, 40}, {30, 0, 30}}};

ControlColors Gray(int (*level)(int)) {
  ControlColors c{};
  for (int j = 0; j <= 16; ++j) c[j] = {level(j), level(j), level(j)};
  return c;
}

// Control colour j lands on entry 8j, scaled by 4, and the seven entries between two controls are
// interpolated. For Gray1, levels 0 and 4 become 0 and 16, so entries 0 to 8 rise in steps of 2.
TColorPaletteRecord BuildPalette(int number, const char* name, const ControlColors& control) {
  TColorPaletteRecord p;
  p.Number = number;
  p.Name = name;
  TPaletteChannel* channels[3] = {&p.Red, &p.Green, &p.Blue};
  for (int ch = 0; ch < 3; ++ch) {
    TPaletteChannel& out = *channels[ch];
    for (int j = 0; j <= 16; ++j) out[8 * j] = int16_t(control[j][ch] * 4);
    for (int j = 1; j <= 16; ++j) {
      const double lo = control[j - 1][ch] * 4, hi = control[j][ch] * 4;
      for (int k = 1; k <= 7; ++k) {
        float v = float((hi - lo) * k / 8 + lo);
        v = std::clamp(v, 0.0f, 255.0f);
        out[8 * (j - 1) + k] = int16_t(std::nearbyint(v));
      }
    }
    // Level 64 scales to 256, one more than a byte holds. It is limited only here, because the
    // interpolation above works from the unclamped control values.
    for (int16_t& v : out) v = std::clamp<int16_t>(v, 0, 255);
  }
  return p;
}

// Pascal-style reading of a text file: values separated by blanks and line ends.
class TextReader {
 public:
  explicit TextReader(std::string bytes) : s_(std::move(bytes)) {}
  bool Eof() const { return pos_ >= s_.size(); }
  // Up to `max` characters of the rest of the line; the line end stays.
  std::string ReadChars(size_t max) {
    size_t start = pos_;
    while (pos_ < s_.size() && pos_ - start < max && s_[pos_] != '\r' && s_[pos_] != '\n') ++pos_;
    return s_.substr(start, pos_ - start);
  }
  void SkipLine() {
    while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
    // Steps over the line feed itself, so the next read starts on the following line.
    if (pos_ < s_.size()) ++pos_;
  }
  enum class Result { Ok, End, Invalid };
  // Leading blanks may include line ends, so a number can be found on a later line. v is written
  // only on Ok; an invalid word is consumed all the same.
  Result ReadInt(int32_t& v) {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n')) ++pos_;
    if (pos_ >= s_.size()) return Result::End;
    size_t end = pos_;
    while (end < s_.size() && s_[end] != ' ' && s_[end] != '\t' && s_[end] != '\r' && s_[end] != '\n') ++end;
    const std::string token = s_.substr(pos_, end - pos_);
    pos_ = end;
    size_t i = 0;
    bool negative = false;
    if (token[i] == '+' || token[i] == '-') negative = token[i++] == '-';
    // A sign without digits is not a number.
    if (i >= token.size()) return Result::Invalid;
    int64_t value = 0;
    for (; i < token.size(); ++i) {
      if (token[i] < '0' || token[i] > '9') return Result::Invalid;
      value = value * 10 + (token[i] - '0');
      // Checked at each digit, so a long row of digits cannot overflow the 64-bit value. One above
      // INT32_MAX passes here because -2147483648 is valid; the positive case is refused after the
      // sign is applied.
      if (value > int64_t(INT32_MAX) + 1) return Result::Invalid;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) return Result::Invalid;
    v = int32_t(value);
    return Result::Ok;
  }

 private:
  std::string s_;
  size_t pos_ = 0;
};

// Expects the number line and then 129 lines of three values; further text on a line is skipped.
// On false p may be partly filled, so the caller drops it.
bool ReadPaletteBody(TextReader& r, TColorPaletteRecord& p) {
  int32_t number = 0;
  if (r.ReadInt(number) != TextReader::Result::Ok) return false;
  r.SkipLine();
  p.Number = number;
  for (int i = 0; i < kPaletteEntries; ++i) {
    int32_t rgb[3];
    for (int32_t& c : rgb)
      if (r.ReadInt(c) != TextReader::Result::Ok) return false;
    p.Red[i] = int16_t(rgb[0]);
    p.Green[i] = int16_t(rgb[1]);
    p.Blue[i] = int16_t(rgb[2]);
    r.SkipLine();
  }
  return true;
}

}  // namespace

std::string PaletteFilePath() {
  return (std::filesystem::path(Dirs.SettingsDirectory) / kPaletteFileName).string();
}

// Keeps the low byte of each value, so 256 would become 0. Entries above 128 are not touched.
void SetDisplayColorTable(const TPaletteChannel& Red, const TPaletteChannel& Green, const TPaletteChannel& Blue) {
  auto& rows = Palettes.DisplayColorTable.Rows;
  for (int i = 0; i < kPaletteEntries; ++i) {
    rows[TDisplayColorTable::Blue][i] = uint8_t(Blue[i] & 0xFF);
    rows[TDisplayColorTable::Green][i] = uint8_t(Green[i] & 0xFF);
    rows[TDisplayColorTable::Red][i] = uint8_t(Red[i] & 0xFF);
  }
  // Entry 0 shows the colour of entry 1, whatever the palette itself holds there.
  for (auto& row : rows) row[0] = row[1];
}

void DisplayColorTableColor(int entry, uint8_t& red, uint8_t& green, uint8_t& blue) {
  // The rows have 257 entries, so 256 is the last valid index.
  entry = std::clamp(entry, 0, 256);
  const auto& rows = Palettes.DisplayColorTable.Rows;
  red = rows[TDisplayColorTable::Red][entry];
  green = rows[TDisplayColorTable::Green][entry];
  blue = rows[TDisplayColorTable::Blue][entry];
}

// Sets the list, the count, the current number and the colour table together, so that they agree
// afterwards. LoadPaletteFile relies on this for its fallback.
void CreateDefaultPalettes(bool WriteFile) {
  auto& list = Palettes.PaletteList;
  list[1] = BuildPalette(1, "Rainbow1", kRainbow1);
  list[2] = BuildPalette(2, "Rainbow2", kRainbow2);
  list[3] = BuildPalette(3, "Gray1", Gray([](int j) { return 4 * j; }));
  // Rises from black to white at entry 64 and falls back to black; Gray3 below runs the opposite
  // way.
  list[4] = BuildPalette(4, "Gray2", Gray([](int j) { return j <= 8 ? 8 * j : 128 - 8 * j; }));
  list[5] = BuildPalette(5, "Gray3", Gray([](int j) { return j <= 8 ? 64 - 8 * j : 8 * j - 64; }));
  list[6] = BuildPalette(6, "BlueGrayRed", kBlueGrayRed);
  Palettes.PaletteCount = 6;
  Plot.ColorPaletteNumber = 3;
  SetDisplayColorTable(list[3].Red, list[3].Green, list[3].Blue);
  if (WriteFile) WritePaletteFile(PaletteFilePath());
}

bool WritePaletteFile(const std::string& FileName) {
  std::string text;
  char line[32];
  for (int p = 1; p <= std::min(Palettes.PaletteCount, kMaxPalettes); ++p) {
    const TColorPaletteRecord& rec = Palettes.PaletteList[p];
    text += Utf8ToCp1252(Utf8Left(rec.Name, kStr20Capacity)) + "\r\n";
    text += std::to_string(rec.Number) + "\r\n";
    for (int i = 0; i < kPaletteEntries; ++i) {
      // A width of 4 leaves a blank before values of up to three digits, which ReadInt needs to
      // tell them apart.
      std::snprintf(line, sizeof line, "%4d%4d%4d\r\n", rec.Red[i], rec.Green[i], rec.Blue[i]);
      text += line;
    }
  }
  return ReplaceFileWith(FileName, text);
}

void LoadPaletteFile(bool& Error, const std::string& FileName) {
  Error = false;
  // Done before anything is read, so each failure below ends with the predefined palettes in
  // place.
  CreateDefaultPalettes(false);
  std::ifstream in(FileName, std::ios::binary);
  std::error_code ec;
  // A directory can be opened as a stream on some platforms, hence the separate test for a regular
  // file.
  if (!in || !std::filesystem::is_regular_file(FileName, ec)) {
    Error = true;
    // Only a missing palette file is replaced; an unreadable one keeps the
    // user's palettes on disk.
    if (!std::filesystem::exists(PaletteFilePath(), ec) && !ec) CreateDefaultPalettes(true);
    return;
  }
  TextReader r{std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
  int32_t count = 0;
  // Palettes are collected here first, so the list is not touched until the number of complete
  // ones is known.
  std::array<TColorPaletteRecord, kMaxPalettes + 1> read;
  // Palettes beyond kMaxPalettes are left unread.
  while (!r.Eof() && count < kMaxPalettes) {
    TColorPaletteRecord p;
    p.Name = Cp1252ToUtf8(r.ReadChars(kStr20Capacity));
    r.SkipLine();
    if (!ReadPaletteBody(r, p)) break;  // a palette cut short is dropped
    read[++count] = p;
  }
  if (count == 0) {
    // Nothing usable: the predefined palettes stay in force.
    Error = true;
    return;
  }
  for (int i = 1; i <= count; ++i) Palettes.PaletteList[i] = read[i];
  // The current number and the colour table still belong to the default palette 3; a caller that
  // wants the loaded colours has to activate a palette, as LoadPalettesFromFile does.
  Palettes.PaletteCount = count;
}

TLogPalette256 AppPaletteEntries() {
  // Starts from the recreated palette, so the entries outside the range filled below keep its
  // colours, apart from entry 0.
  TLogPalette256 pal = TPalette::Recreated().LogPalette;
  const auto& rows = Palettes.DisplayColorTable.Rows;
  for (int i = kFirstFreePaletteIndex; i <= 245; ++i) {
    const int k = i - kFirstFreePaletteIndex;
    pal.palEntry[i] = {rows[TDisplayColorTable::Red][k], rows[TDisplayColorTable::Green][k],
                       rows[TDisplayColorTable::Blue][k], 1};
  }
  pal.palEntry[0] = {255, 255, 255, 1};
  return pal;
}

// Assigning the new palette releases the one App_Palette held before. A null surface is allowed
// and just skips the hand-over.
void CreateAppPalette(std::unique_ptr<TPalette>& App_Palette, TDIBSurface* surface, int) {
  App_Palette = std::make_unique<TPalette>(TPalette::Recreated());
  App_Palette->LogPalette = AppPaletteEntries();
  if (surface) surface->SetPalette(App_Palette->LogPalette);
}
