/*
 * Turns a text header into profile settings in two passes over its lines: the leading lines go to
 * the profile's comments, then labelled lines are collected as raw text until the trace list
 * begins. Numbers are converted only after that, so the order of entries does not matter. Results
 * go to the global profile state and SampleCount; the three flags decide whether start time,
 * increment and coordinates are taken from the header.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "import/PulseEkkoHeader.h"
#include "core/TextRoutines.h"
#include "import/HeaderText.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace {

// Entries are found by their label, so a header that orders them otherwise
// (or adds lines between them) still fills the right variables.
struct Entries {
  // An empty optional means the label never occurred, which differs from a label with blank text.
  std::optional<std::string> traces, samples, timeZero, window, start, end, step, units, frequency, separation;
};

std::string Trimmed(std::string text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

void TakeEntry(const std::string& line, Entries& e) {
  // The label is the first 20 characters, ending at its "=".
  const size_t equals = line.find('=');
  // An "=" further right belongs to the value. Without one in the first 20 characters, the value
  // starts at the 21st; a shorter line gives an empty value.
  const bool marked = equals != std::string::npos && equals < 20;
  const size_t labelEnd = marked ? equals : std::min<size_t>(line.size(), 20);
  const std::string label = UpperCaseAscii(Trimmed(line.substr(0, labelEnd)));
  const std::string value = Trimmed(line.substr(marked ? equals + 1 : labelEnd));
  auto take = [&](std::optional<std::string>& slot) {
    // The first occurrence of a label wins; later duplicates are ignored.
    if (!slot) slot = value;
  };
  if (label == "NUMBER OF TRACES") take(e.traces);
  else if (label == "NUMBER OF PTS/TRC") take(e.samples);
  else if (label == "TIMEZERO AT POINT") take(e.timeZero);
  else if (label == "TOTAL TIME WINDOW") take(e.window);
  else if (label == "STARTING POSITION") take(e.start);
  else if (label == "FINAL POSITION") take(e.end);
  else if (label == "STEP SIZE USED") take(e.step);
  else if (label == "POSITION UNITS") take(e.units);
  else if (label == "NOMINAL FREQUENCY") take(e.frequency);
  else if (label == "ANTENNA SEPARATION") take(e.separation);
}

double Number(const std::optional<std::string>& text) { return text ? NumberOrZero(*text) : 0; }

}  // namespace

void ReadPulseEkkoHeader(std::istream& HeaderFile, int32_t& SampleCount, bool ReadStartTime,
                         bool ReadTraceIncrement, bool ReadCoordinates) {
  ProfileState& p = Profile;
  p.StartTime = 0;
  p.ShotPosition = p.SourceReceiverDistance = p.NominalFrequency = 0;
  for (int i = 1; i <= 12; ++i) p.HeaderComments[size_t(i)].clear();

  const std::vector<std::string> lines = ReadHeaderLines(HeaderFile);
  size_t at = 0;
  int32_t nextComment = 1;
  // The first two lines are always comments.
  for (; at < lines.size(); ++at) {
    // This test is case-sensitive, unlike the label comparison in TakeEntry.
    if (at >= 2 && lines[at].compare(0, 6, "NUMBER") == 0) break;
    AddHeaderCommentPieces(lines[at], nextComment, true);
  }
  Entries e;
  for (; at < lines.size(); ++at) {
    if (lines[at].compare(0, 12, "TRACE NUMBER") == 0) break;
    TakeEntry(lines[at], e);
  }

  int32_t traces = 0;
  // Without a readable trace count, SampleCount and the profile's trace and sample counts keep
  // their previous values.
  if (!e.traces || !TryParseInt(*e.traces, traces)) {
    p.StartTime = 0;
    p.TraceIncrement = 0;
    if (ReadStartTime || ReadTraceIncrement || ReadCoordinates)
      ShowInformation("error during reading ASCII-file header - coordinates could not be read");
    return;
  }
  p.NumberOfTraces = traces;
  SampleCount = e.samples ? IntegerOrZero(*e.samples) : 0;
  // SampleCount keeps the count as stated, while the profile gets it limited to 0..kMaxSamples.
  p.NumberOfSamples = uint16_t(std::clamp(SampleCount, 0, kMaxSamples));
  const double timeZero = Number(e.timeZero);
  const double window = Number(e.window);
  const double start = Number(e.start), end = Number(e.end);
  p.TraceIncrement = float(Number(e.step));
  // The unit of the positions and the step.
  if (e.units) {
    const std::string unit = UpperCaseAscii(*e.units);
    const char* const units[][2] = {{"M", "METER"}, {"FT", "FOOT"}, {"CM", "CM"}, {"MM", "MM"}, {"IN", "INCH"}};
    // An unlisted unit leaves the distance unit as it was.
    for (const auto& [stated, kept] : units)
      if (unit == stated) SetRecordingDistanceUnit(kept);
  }
  p.NominalFrequency = float(Number(e.frequency));
  p.SourceReceiverDistance = float(Number(e.separation));

  // Dividing by the stated count keeps the time step right even when the profile's count was
  // limited; the range then covers only the samples kept.
  p.TimeIncrement = SampleCount < 1 ? 0.0f : float(window / double(SampleCount));
  p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
  // Time zero is given as a sample point: a window of 200 over 400 samples gives a step of 0.5, so
  // point 40 starts the profile at -20.
  p.StartTime = ReadStartTime ? -double(p.TimeIncrement) * timeZero : 0.0;

  // Coordinates take precedence: the header's step is dropped even if ReadTraceIncrement is also
  // set.
  if (ReadCoordinates) {
    PlaceRangeOnProfileAxis(start, end);
    p.TraceIncrement = 0;
  } else if (ReadTraceIncrement) {
    if (p.TraceIncrement < 0) {
      // Only the size of the step is kept, so -0.5 becomes 0.5; direction is left to the
      // coordinates already in the profile.
      p.TraceIncrement = -p.TraceIncrement;
      const double* axisStart = ProfileAxisStart();
      const double* axisEnd = ProfileAxisEnd();
      if (axisStart && *axisEnd > *axisStart)
        ShowWarning(
            "traceincrement in Pulseekko-data < 0 but entered startcoordinate smaller endcoordinate - file will not "
            "be flipped");
    }
  } else {
    p.TraceIncrement = 0;
  }
}
