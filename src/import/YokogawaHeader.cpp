/*
 * Turns fixed-width header lines into Profile fields, output values and vertical tables, and finds
 * a text in a binary file chunk by chunk. Header entries are recognised by their first 18
 * characters, padding included, and their values are cut from 15-character columns. Times are
 * collected as they stand and scaled to the profile's unit after the last line. The search shares
 * no state with the header reading.
 */
#include <algorithm>
#include <vector>

#include "import/YokogawaHeader.h"
#include "import/HeaderText.h"
#include "state/ProfileState.h"

namespace {

constexpr size_t kNameWidth = 18;
constexpr size_t kColumnWidth = 15;

// Column k (from 1) of an entry line, without blanks around.
std::string Column(const std::string& line, size_t k) {
  // Column 1 starts at character 18, column 2 at 33, column 3 at 48.
  const size_t from = kNameWidth + (k - 1) * kColumnWidth;
  if (from >= line.size()) return {};
  std::string text = line.substr(from, kColumnWidth);
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Read up to the first character that does not fit.
double Number(const std::string& text) {
  double v = 0;
  LeadingNumber(text, v);
  return v;
}
// Cuts the text at the first character that is no digit, so "16.0" is read as 16.
int32_t Integer(const std::string& text) {
  size_t n = 0;
  if (n < text.size() && (text[n] == '-' || text[n] == '+')) ++n;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return IntegerOrZero(text.substr(0, n));
}

// Factor from seconds to the profile's time unit; a unit not listed gives 1.
double TimeUnitFactor() {
  const std::string& unit = Profile.TimeDimension;
  if (unit == "ms") return 1e3;
  if (unit == "\xC2\xB5s") return 1e6;  // "µs"
  if (unit == "ns") return 1e9;
  if (unit == "ps") return 1e12;
  return 1;
}

}  // namespace

void ReadYokogawaHeader(std::istream& HeaderFile, int32_t& BlockSize, int32_t& DataOffset, int32_t& TraceTotal,
                        YokogawaVerticalTables& VerticalTables, YokogawaOptions& Options) {
  ProfileState& p = Profile;
  p.StartTime = 0;
  p.ShotPosition = p.SourceReceiverDistance = p.NominalFrequency = p.TraceIncrement = 0;
  TraceTotal = DataOffset = BlockSize = 0;
  VerticalTables.VerticalScales.fill(1);
  VerticalTables.VerticalOffsets.fill(0);

  int32_t groupTraces = 0;
  size_t scales = 0, offsets = 0;
  // Appends a line's columns behind those of earlier lines: groups of 4 and then 2 traces fill
  // [1..4] and [5..6]. The group's TraceNumber line must come first, and values beyond entry 16
  // are dropped.
  auto fill = [&](const std::string& line, std::array<float, kYokogawaVerticalEntries + 1>& table, size_t& used) {
    for (int32_t k = 1; k <= groupTraces && used < size_t(kYokogawaVerticalEntries); ++k)
      table[++used] = float(Number(Column(line, size_t(k))));
  };
  std::string line;
  while (ReadHeaderLine(HeaderFile, line)) {
    const std::string name = line.substr(0, kNameWidth);
    if (name == "$Group21          ") break;
    const std::string value = Column(line, 1);
    if (name == "TraceTotalNumber  ") TraceTotal = Integer(value);
    else if (name == "TraceNumber       ") groupTraces = Integer(value);
    else if (name == "DataOffset        ") DataOffset = Integer(value);
    else if (name == "Endian            ") {
      if (value.compare(0, 3, "Big") == 0) Options.SwapBytes = true;
      else if (value.compare(0, 6, "Little") == 0) Options.SwapBytes = false;
      // An HResolution line must follow this one for its value to last.
      p.TimeIncrement = 0;
    } else if (name == "BlockSize         ") BlockSize = Integer(value);
    else if (name == "HResolution       ") p.TimeIncrement = float(Number(value));
    else if (name == "HOffset           ") p.StartTime = Number(value);
    else if (name == "VResolution       ") fill(line, VerticalTables.VerticalScales, scales);
    else if (name == "VOffset           ") fill(line, VerticalTables.VerticalOffsets, offsets);
  }
  const double factor = TimeUnitFactor();
  p.TimeIncrement = float(double(p.TimeIncrement) * factor);
  p.StartTime *= factor;
}

void FindTextInFile(RecordFile& File, const std::string& Text, int64_t& Position) {
  Position = 0;
  if (Text.empty()) return;
  // A search that restarts one byte after a failed match start: resuming
  // behind the bytes compared would miss the text right after a partial
  // match ("EEXTGAIN:").
  constexpr int64_t kChunk = 65536;
  // The tail kept between chunks is one byte shorter than Text: enough to find a match across the
  // border, too short to hold a whole one. For 8 characters 7 bytes stay.
  const int64_t keep = int64_t(Text.size()) - 1;
  std::string window;
  int64_t windowStart = File.PositionBytes();
  const int64_t size = File.SizeBytes();
  while (File.PositionBytes() < size) {
    const int64_t n = std::min(kChunk, size - File.PositionBytes());
    const size_t old = window.size();
    window.resize(old + size_t(n));
    if (!File.ReadBlock(window.data() + old, n)) return;
    const size_t at = window.find(Text);
    if (at != std::string::npos) {
      Position = windowStart + int64_t(at + Text.size());
      // Reading may have run ahead of the match by most of a chunk, so the file is set back.
      File.SeekBytes(Position);
      return;
    }
    if (int64_t(window.size()) > keep) {
      // Keeps windowStart at the file position of window[0], from which Position is computed.
      windowStart += int64_t(window.size()) - keep;
      window.erase(0, window.size() - size_t(keep));
    }
  }
}
