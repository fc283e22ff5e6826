/*
 * Reads, checks and writes the text files of 1D velocity models, and reads the list files that
 * join such models into a 2D one. A 1D file has a title line, a label line and a line with two
 * numbers, then rows of depth and velocity up to the first empty line. The readers first split the
 * whole file into UTF-8 lines and then take items from them. Depths are multiplied by the
 * profile's distance factor on reading and divided by it on writing. Rows and list entries count
 * from 1.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "velocity/VelocityModelFiles.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/ProfileState.h"

namespace {

constexpr std::string_view kMicroseconds = "\xC2\xB5s";  // "µs"
constexpr size_t kModelLabelLength = 20;

std::filesystem::path OpenablePath(const std::string& name) { return ResolveCaseInsensitive(FromStoredName(name)); }

// The lines of a text file; a final line terminator does not add an empty
// line. False when the file cannot be read.
bool ReadModelTextLines(const std::string& name, std::vector<std::string>& lines) {
  // Binary mode hands the line ends over unchanged, so files with CR LF, LF or CR alone are split
  // alike on every platform.
  std::ifstream in(OpenablePath(name), std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  lines.clear();
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(Cp1252ToUtf8(std::string_view(bytes).substr(start, end - start)));
    // A CR LF pair is one line end. Without this step "a", CR LF, "b" would give an empty line
    // between the two, and an empty line ends the rows of a model.
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return true;
}

// The next item as a number, 0 when it is none (Parsed then false).
float NextItemValue(const std::string& line, int32_t& position, bool* Parsed = nullptr) {
  // The position is passed on by reference, so calls in a row on the same line take its items one
  // after the other.
  std::string item;
  GetNextTextItem(line, position, item);
  double value = 0;
  const bool ok = ParseFileNumber(item, value);
  if (Parsed) *Parsed = ok;
  return ok ? float(value) : 0.0f;
}

// Model files are read by other programs too: "." whatever the separator.
std::string ModelNumberText(double value) {
  std::string text = FormatFixed(value, 10, 4);
  std::replace(text.begin(), text.end(), DecimalSeparator(), '.');
  return text;
}

// Unrounded, so that a velocity read rounds once: 1500 m/s is 1.5 m/ms, where
// 0.001f would give 1.5000001 and move the samples the model's times pick.
double TimeUnitVelocityFactor() {
  const std::string& t = Profile.TimeDimension;
  if (t == "MSEK" || t == "MSEC" || t == "ms") return 0.001;
  // 1500 m/s becomes 0.0015 m/µs here; a unit not named above leaves the velocity as it is in the
  // file.
  if (t == kMicroseconds) return 0.000001;
  return 1;
}

}  // namespace

void ClearVelocityModel1D(TVelocityModelArray& Values1, TVelocityModelArray& Values2) {
  std::fill(Values1.begin() + 1, Values1.end(), 0.0f);
  std::fill(Values2.begin() + 1, Values2.end(), 0.0f);
}

// The arrays are cleared first, so a failed read leaves a model of zeros with Count 0 and Error
// set. Title, Label and the two numbers keep the caller's values only when the file cannot be
// read; a file rejected for its rows has already set them.
void ReadVelocityFile1D(const std::string& FileName, std::string& Title, TVelocityModelArray& Velocities,
                        TVelocityModelArray& Depths, std::string& Label, int32_t& Count, float& Position,
                        float& SecondValue, bool& Error, bool ConvertTimeUnits) {
  ClearVelocityModel1D(Velocities, Depths);
  Count = 0;
  std::vector<std::string> lines;
  if (!ReadModelTextLines(FileName, lines)) {
    ShowErrorOk("1D-velocityfile " + FileName + " not found - velocities set to 0");
    Error = true;
    return;
  }
  auto line = [&](size_t k) { return k < lines.size() ? lines[k] : std::string(); };
  Title = line(0);
  Label = Utf8Left(line(1), kModelLabelLength);
  int32_t at = 1;
  const std::string third = line(2);
  Position = NextItemValue(third, at);
  SecondValue = NextItemValue(third, at);

  float distanceFactor = 1;
  DistanceUnitsPerMeter(distanceFactor);
  const double timeFactor = ConvertTimeUnits ? TimeUnitVelocityFactor() : 1.0;
  // Every line read counts, the ending empty one too; the last counted row is
  // the closing row.
  int32_t rows = 0;
  bool words = false;
  for (size_t k = 3; k < lines.size(); ++k) {
    // Tested before Count grows, so no row is stored beyond index kVelocityModelRows.
    if (Count == kVelocityModelRows) {
      ShowWarning("1D-velocityfile " + FileName + " holds more than " + std::to_string(kVelocityModelRows) +
                  " rows - further rows are ignored");
      break;
    }
    ++Count;
    if (lines[k].empty()) break;
    ++rows;
    int32_t position = 1;
    bool depthRead = false, velocityRead = false;
    Depths[size_t(Count)] = NextItemValue(lines[k], position, &depthRead) * distanceFactor;
    float v = NextItemValue(lines[k], position, &velocityRead);
    // A single row without two numbers is enough to reject the whole model after the loop.
    words = words || !depthRead || !velocityRead;
    // The negated test catches NaN as well as 0 and negative values, so each stored row has a
    // velocity above 0.
    if (!(v > 0)) v = 0.001f;
    Velocities[size_t(Count)] = float(double(v) * timeFactor);
  }
  // Three rows ended by the file give Count 2, with the third still stored at index 3; three rows
  // and an empty line give Count 3. The lower limit covers a file that ends after its head lines,
  // where Count would become -1.
  Count = std::max(Count - 1, 0);
  // A model without a row would pass for one of velocity 0 everywhere, rows
  // of words for layers at depth 0.
  if (rows == 0 || words) {
    ClearVelocityModel1D(Velocities, Depths);
    Count = 0;
    ShowErrorOk("1D-velocityfile " + FileName + " holds no velocities - velocities set to 0");
    Error = true;
    return;
  }
  Error = false;
}

// Applies the reader's test for acceptance without storing a model, so a file can be refused
// before it is used. Rows beyond kVelocityModelRows are not looked at, as in the reader.
bool CheckVelocityFile1D(const std::string& FileName) {
  std::vector<std::string> lines;
  if (!ReadModelTextLines(FileName, lines)) {
    ShowErrorOk("1D-velocityfile " + FileName + " not found");
    return false;
  }
  // The rows as the reader takes them: up to the first empty line, each a
  // depth and a velocity.
  int32_t rows = 0;
  bool words = false;
  for (size_t k = 3; k < lines.size() && rows < kVelocityModelRows && !lines[k].empty(); ++k, ++rows) {
    int32_t position = 1;
    bool depthRead = false, velocityRead = false;
    NextItemValue(lines[k], position, &depthRead);
    NextItemValue(lines[k], position, &velocityRead);
    words = words || !depthRead || !velocityRead;
  }
  if (rows == 0 || words) {
    ShowErrorOk("1D-velocityfile " + FileName + " holds no velocities");
    return false;
  }
  return true;
}

// Velocities are written as they stand, so they must be in the file's unit: a model read with
// ConvertTimeUnits in a profile in ms would put 1.5 in the file for 1500. False means that the
// user declined to overwrite or that the file could not be replaced.
bool WriteVelocityFile1D(const std::string& FileName, const std::string& Title, const TVelocityModelArray& Velocities,
                         const TVelocityModelArray& Depths, const std::string& Label, int32_t& Count,
                         float Position, float SecondValue, bool AskOverwrite) {
  const std::filesystem::path path = OpenablePath(FileName);
  std::error_code ec;
  if (AskOverwrite && std::filesystem::exists(path, ec) &&
      !AskYesNo("file " + FileName + " already exists - overwrite?"))
    return false;
  float factor = 1;
  DistanceUnitsPerMeter(factor);
  if (!(factor > 0)) factor = 1;
  // One more than Count, because the closing row is stored behind the counted ones: Count 2 writes
  // rows 1 to 3.
  const int32_t rows = std::clamp(Count + 1, 0, kVelocityModelRows);
  std::string text = Utf8ToCp1252(Title) + "\r\n" + Utf8ToCp1252(Utf8Left(Label, kModelLabelLength)) + "\r\n";
  text += ModelNumberText(Position) + ModelNumberText(SecondValue) + "\r\n";
  for (int32_t i = 1; i <= rows; ++i)
    text += ModelNumberText(Depths[size_t(i)] / factor) + ModelNumberText(Velocities[size_t(i)]) + "\r\n";
  return ReplaceFileWith(FileName, text, "error during opening outputfile ");
}

// The first item of the first line is the number of models, and the lines after it name one model
// file each.
void Read2DModelFile(std::vector<std::string>& ModelList, int32_t& Count, const std::string& FileName,
                     bool& Error) {
  Error = false;
  std::vector<std::string> lines;
  if (!ReadModelTextLines(FileName, lines)) {
    ShowErrorAbort("error during opening 2D-file");
    Error = true;
    return;
  }
  int32_t n = 0;
  if (!lines.empty()) {
    int32_t at = 1;
    std::string item;
    GetNextTextItem(lines[0], at, item);
    // A count that is no number is taken as 0 and ends in the message that there are no models.
    if (!TryParseInt(item, n)) n = 0;
  }
  if (n > kMaxVelocityModelFiles) {
    ShowWarning("2D-file " + FileName + " lists more than " + std::to_string(kMaxVelocityModelFiles) +
                " 1D-models - further models are ignored");
    n = kMaxVelocityModelFiles;
  }
  // The list held before stays when the file names no model.
  std::vector<std::string> read(1);
  // The shorter of the count and the lines present decides: a count of 5 above three names gives
  // three models.
  for (int32_t i = 1; i <= n && size_t(i) < lines.size(); ++i)
    read.push_back(Utf8Left(lines[size_t(i)], kVelocityModelFileNameLength));
  if (read.size() <= 1) {
    ShowErrorAbort("no 1D-models found");
    Error = true;
    return;
  }
  // The list only grows, and entries beyond Count keep their former names, so users must stop at
  // Count.
  if (ModelList.size() < size_t(kMaxVelocityModelFiles) + 1) ModelList.resize(size_t(kMaxVelocityModelFiles) + 1);
  std::copy(read.begin() + 1, read.end(), ModelList.begin() + 1);
  Count = int32_t(read.size()) - 1;
}

// A relative name is looked for in the project's ROHDATA folder, an absolute one is used as it is.
std::string VelocityModelFilePath(const std::string& Name) {
  const std::filesystem::path stored = FromStoredName(Name);
  if (stored.is_absolute()) return stored.string();
  return (std::filesystem::path(Dirs.ProjectDirectory) / "ROHDATA" / stored).string();
}

// Velocities and Depths serve as work space here and hold the last model read on return.
void Get2DModelExtent(TVelocityModelArray& Velocities, TVelocityModelArray& Depths,
                      const std::vector<std::string>& ModelList, int32_t& Count, float& XMin, float& XMax,
                      float& ZMin, float& ZMax) {
  XMin = 1e20f;
  XMax = -1e20f;
  ZMin = 1e20f;
  ZMax = -1e20f;
  const int32_t models = std::min<int32_t>(Count, int32_t(ModelList.size()) - 1);
  for (int32_t g = 1; g <= models; ++g) {
    std::string title, label;
    int32_t rows = 0;
    float position = 0, second = 0;
    bool error = false;
    ReadVelocityFile1D(VelocityModelFilePath(ModelList[size_t(g)]), title, Velocities, Depths, label, rows,
                       position, second, error, true);
    XMin = std::min(XMin, position);
    XMax = std::max(XMax, position);
    // The closing row is not among these, so its depth does not widen the extent.
    for (int32_t i = 1; i <= rows; ++i) {
      ZMin = std::min(ZMin, Depths[size_t(i)]);
      ZMax = std::max(ZMax, Depths[size_t(i)]);
    }
  }
  if (Count >= 1) {
    // The order matters: the left margin is taken from the range already widened on the right.
    // Positions 0 to 100 give 110 first and then -11.
    XMax = XMax + 0.1f * (XMax - XMin);
    XMin = XMin - 0.1f * (XMax - XMin);
    // A single model, or several at one position, has no width to take a margin from; position 50
    // then gives 49 to 51.
    if (XMin == XMax) {
      XMin -= 1;
      XMax += 1;
    }
  }
  // The depth range starts at 0 whatever the shallowest row is, and the lower margin is a tenth of
  // the greatest depth: 20 becomes 22.
  ZMin = 0;
  ZMax = ZMax + 0.1f * ZMax;
}
