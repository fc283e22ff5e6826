/*
 * Turns a text header into the sample count, time and trace spacing of the shared Profile. All
 * lines are read at once and then picked by number, with the first line deciding which of two
 * layouts holds. The time range and the coordinate options are applied after either layout, as
 * they build on its values.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "import/MalaHeader.h"
#include "core/TextRoutines.h"
#include "import/HeaderText.h"
#include "state/ProfileState.h"

namespace {

const std::string& Line(const std::vector<std::string>& lines, size_t number) {
  // Static, because a reference to it is returned for lines the file does not have.
  static const std::string empty;
  return number >= 1 && number <= lines.size() ? lines[number - 1] : empty;
}

// The comma form: the text before the first comma, blanks removed.
std::string CommaValue(const std::string& line) {
  // Without a comma the whole line is the value.
  std::string value = line.substr(0, line.find(','));
  RemoveBlanksAndTabs(value);
  return value;
}

// SampleCount keeps the number as read, while Profile gets it limited to 0..kMaxSamples, so the
// two can differ.
void SetSampleCount(int32_t count, int32_t& SampleCount) {
  SampleCount = count;
  Profile.NumberOfSamples = uint16_t(std::clamp(count, 0, kMaxSamples));
}

// 500 gives 2; a frequency of 0 gives 0 instead of a division by zero.
float TimeIncrementOfFrequency(double f) { return f == 0 ? 0.0f : float(1000.0 / f); }

}  // namespace

void ReadMalaHeader(std::istream& HeaderFile, int32_t& SampleCount, int32_t& TraceCountOut, bool ReadTraceIncrement,
                    bool ReadCoordinates) {
  ProfileState& p = Profile;
  ClearKeyFileHeaderValues();
  TraceCountOut = 0;

  const std::vector<std::string> lines = ReadHeaderLines(HeaderFile);
  double start = 0, end = 0;
  if (Line(lines, 1).find(',') != std::string::npos) {
    p.TimeIncrement = TimeIncrementOfFrequency(NumberOrZero(CommaValue(Line(lines, 1))));
    SetSampleCount(IntegerOrZero(CommaValue(Line(lines, 6))), SampleCount);
    p.StartTime = NumberOrZero(CommaValue(Line(lines, 9)));
    TraceCountOut = IntegerOrZero(CommaValue(Line(lines, 29)));
  } else {
    auto value = [&](size_t n) { return KeyLineValue(Line(lines, n), false); };
    SetSampleCount(IntegerOrZero(value(1)), SampleCount);
    p.TimeIncrement = TimeIncrementOfFrequency(NumberOrZero(value(2)));
    p.TraceIncrement = float(NumberOrZero(value(11)));
    p.NominalFrequency = FrequencyFromText(value(15), Line(lines, 15));
    p.SourceReceiverDistance = float(NumberOrZero(value(17)));
    int32_t next = 1;
    AddHeaderCommentPieces(KeyLineValue(Line(lines, 18), true), next, false);
    p.NumberOfTraces = IntegerOrZero(value(23));
    end = NumberOrZero(value(24));
    start = NumberOrZero(value(26));
  }
  // Uses the limited sample count: 512 samples at 2 give 1024.
  p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
  // Coordinates take precedence: the increment is cleared then, even if it was asked for.
  if (ReadCoordinates) {
    PlaceRangeOnProfileAxis(start, end);
    p.TraceIncrement = 0;
  } else if (!ReadTraceIncrement) {
    p.TraceIncrement = 0;
  }
}
