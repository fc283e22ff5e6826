/*
 * Reads text files with fixed columns into 1-based arrays for plotting. Both readers go through
 * StartReading, which loads the lines and prepares Failed, Count and the ranges. They then size
 * the arrays and turn each line into one point with ColumnNumber, widening the caller's ranges as
 * they go. Without ResetRanges the ranges grow on from their present values, which lets two files
 * share one frame.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "picking/BoreholeReaders.h"
#include "platform/Paths.h"
#include "platform/Text1252.h"

double ColumnNumber(const std::string& Line, size_t First, size_t Width) {
  // Besides catching a column below 1, this keeps First - 1 within the line, where substr would
  // otherwise throw.
  if (First < 1 || Line.size() < First) return 0;
  std::string_view field(Line);
  field = field.substr(First - 1, Width);
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  // from_chars accepts neither leading blanks nor a plus sign, so both are removed first. It stops
  // at the first character that does not fit: "  +12.5m" gives 12.5.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double value = 0;
  const auto r = std::from_chars(field.data(), field.data() + field.size(), value);
  return r.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

bool ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines) {
  // Opened in binary so that the line ends arrive unchanged and are split below in the same way on
  // every platform.
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(FileName)), std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  const std::string text = Cp1252ToUtf8(content.str());
  Lines.clear();
  size_t from = 0;
  // A line end at the close of the text adds no empty line: "a", CR LF, "b", CR LF gives two
  // lines. Empty lines in between are kept.
  while (from < text.size()) {
    size_t end = text.find_first_of("\r\n", from);
    if (end == std::string::npos) end = text.size();
    Lines.push_back(text.substr(from, end - from));
    // CR LF, LF or a lone CR end a line.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    from = end + 1;
  }
  return true;
}

namespace {

// Holds references, so a copy passed by value still writes to the caller's four ranges.
struct RangeFrame {
  float& minA;
  float& maxA;
  float& minB;
  float& maxB;
  void Reset() {
    // Starting values that the first point replaces. If no point follows, the minimum stays above
    // the maximum.
    maxA = maxB = -1e11f;
    minA = minB = 1e10f;
  }
  void Widen(float a, float b) {
    minA = std::min(minA, a);
    maxA = std::max(maxA, a);
    minB = std::min(minB, b);
    maxB = std::max(maxB, b);
  }
};

template <typename T>
void Size(std::vector<T>& v) {
  // Index 0 is unused, hence the extra entry. A vector that is already larger is not cut.
  if (v.size() < size_t(kMaxBoreholePoints) + 1) v.resize(size_t(kMaxBoreholePoints) + 1);
}

// The frame of both readers: the lines of the file, Failed, Count and the ranges.
bool StartReading(const std::string& FileName, std::vector<std::string>& lines, bool& Failed, int32_t& Count,
                  RangeFrame ranges, bool ResetRanges) {
  Failed = true;
  if (!ReadTextLines(FileName, lines)) return false;
  Failed = false;
  Count = 0;
  if (ResetRanges) ranges.Reset();
  return true;
}

}  // namespace

void ReadBoreholeTrackFile(std::vector<float>& Lengths, std::vector<float>& Elevations, float& MinElevation,
                           float& MaxElevation, float& MinLength, float& MaxLength, int32_t& Count, bool& Failed,
                           const std::string& FileName, bool ResetRanges) {
  std::vector<std::string> lines;
  RangeFrame ranges{MinElevation, MaxElevation, MinLength, MaxLength};
  if (!StartReading(FileName, lines, Failed, Count, ranges, ResetRanges)) return;
  Size(Lengths);
  Size(Elevations);
  double px = 0, py = 0, pz = 0;
  for (size_t n = 0; n < lines.size() && n < size_t(kMaxBoreholePoints); ++n) {
    const double x = ColumnNumber(lines[n], 49, 12), y = ColumnNumber(lines[n], 61, 12),
                 z = ColumnNumber(lines[n], 73, 10);
    Count = int32_t(n + 1);
    Elevations[size_t(Count)] = float(z);
    if (Count == 1) {
      Lengths[1] = 0;
    } else {
      const double dxy = std::hypot(x - px, y - py);
      // Adds the straight distance in space from the previous point. From (0, 0, 0) to (3, 4, 12)
      // dxy is 5 and the step 13, so Lengths[2] is 13.
      Lengths[size_t(Count)] = float(Lengths[size_t(Count - 1)] + std::sqrt(dxy * dxy + (z - pz) * (z - pz)));
    }
    ranges.Widen(Elevations[size_t(Count)], Lengths[size_t(Count)]);
    px = x, py = y, pz = z;
  }
}

void ReadMigratedReflectorFile(std::vector<float>& Positions, std::vector<float>& Elevations,
                               std::vector<int16_t>& Codes, float& MinElevation, float& MaxElevation,
                               float& MinPosition, float& MaxPosition, int32_t& Count, bool& Failed,
                               const std::string& FileName, bool ResetRanges) {
  std::vector<std::string> lines;
  RangeFrame ranges{MinElevation, MaxElevation, MinPosition, MaxPosition};
  if (!StartReading(FileName, lines, Failed, Count, ranges, ResetRanges)) return;
  Size(Positions);
  Size(Elevations);
  Size(Codes);
  for (size_t n = 0; n < lines.size() && n < size_t(kMaxBoreholePoints); ++n) {
    Count = int32_t(n + 1);
    const double code = ColumnNumber(lines[n], 1, 4);
    // The clamp comes first because a field such as 9e99 fits four columns but not an int64_t. The
    // low 16 bits are then kept as a signed number: 4e4 becomes -25536.
    Codes[size_t(Count)] = int16_t(uint16_t(int64_t(std::clamp(code, -2e9, 2e9)) & 0xFFFF));
    Positions[size_t(Count)] = float(ColumnNumber(lines[n], 25, 8));
    Elevations[size_t(Count)] = float(ColumnNumber(lines[n], 57, 10));
    ranges.Widen(Elevations[size_t(Count)], Positions[size_t(Count)]);
  }
}
