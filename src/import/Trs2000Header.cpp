/*
 * Reads the header lines into the global Profile. A line starting with a backslash gives sample
 * count, time increment and start time, other non-blank lines the trace count. After the last
 * line, time increment and time range are made to agree.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "import/Trs2000Header.h"
#include "import/HeaderText.h"
#include "state/ProfileState.h"

namespace {

// Field `index` (from 0) of a line cut at the given terminators in order;
// the last field runs to the end of the line.
std::string Field(const std::string& line, const std::vector<char>& ends, size_t index) {
  size_t from = 0;
  for (size_t i = 0; i <= index; ++i) {
    // For "512\0.2\5" index 1 starts behind the first backslash and yields "0.2"; a missing
    // earlier terminator gives an empty field.
    const size_t end = i < ends.size() ? line.find(ends[i], from) : std::string::npos;
    if (i == index) return line.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (end == std::string::npos) return {};
    from = end + 1;
  }
  return {};
}

}  // namespace

void ReadTrs2000Header(std::istream& HeaderFile, int32_t& SampleCount) {
  ProfileState& p = Profile;
  p.StartTime = 0;
  p.ShotPosition = p.SourceReceiverDistance = p.NominalFrequency = p.TraceIncrement = 0;
  p.NumberOfTraces = 0;
  SampleCount = 0;
  // Overwritten by each trace line, so the last one counts: "a:b#120\c" gives 120.
  int32_t traces = 0;
  std::string line;
  while (ReadHeaderLine(HeaderFile, line)) {
    if (!line.empty() && line[0] == '\\') {
      const std::string fields = line.substr(1);
      const std::vector<char> ends = {'\\', '\\', '\\'};
      SampleCount = IntegerOrZero(Field(fields, ends, 0));
      p.TimeIncrement = float(NumberOrZero(Field(fields, ends, 1)));
      p.StartTime = NumberOrZero(Field(fields, ends, 2));
    } else if (line.find_first_not_of(" \t") != std::string::npos) {
      // An empty line at the end is no trace line.
      traces = IntegerOrZero(Field(line, {':', '#', '\\', '\\', '\\', '\\'}, 2));
    }
  }
  p.NumberOfTraces = traces;
  // Clamped before narrowing to 16 bits; SampleCount goes back to the caller unclamped.
  p.NumberOfSamples = uint16_t(std::clamp(SampleCount, 0, kMaxSamples));
  const std::string& unit = p.TimeDimension;
  // With these units the profile's range rules: 100 over 500 samples gives 0.2 and replaces the
  // increment read above.
  if (unit == "NSEK" || unit == "NSEC" || unit == "ns")
    p.TimeIncrement = p.NumberOfSamples == 0 ? 0.0f : p.TimeRange / float(p.NumberOfSamples);
  else
    p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
}
