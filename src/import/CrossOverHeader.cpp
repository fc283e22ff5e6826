/*
 * Fills the profile's header values from numbered lines of a text header and hands the sample
 * count and sample bits back to the caller. The whole header is read first, because values are
 * picked by line number.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "import/CrossOverHeader.h"
#include "import/HeaderText.h"
#include "state/ProfileState.h"

void ReadCrossOverHeader(std::istream& HeaderFile, int32_t& SampleCount, int32_t& ClearedOut, bool ReadTraceIncrement,
                         bool ReadCoordinates, int32_t& SampleBits) {
  ProfileState& p = Profile;
  ClearKeyFileHeaderValues();
  ClearedOut = 0;

  const std::vector<std::string> lines = ReadHeaderLines(HeaderFile);
  // Lines count from 1; a number past the end gives empty text, so a short header needs no check
  // at each value.
  auto line = [&](size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
  auto value = [&](size_t n) { return KeyLineValue(line(n), false); };
  SampleBits = IntegerOrZero(value(2));
  p.NominalFrequency = FrequencyFromText(value(6), line(6));
  p.SourceReceiverDistance = float(NumberOrZero(value(7)));
  SampleCount = IntegerOrZero(value(8));
  p.NumberOfSamples = uint16_t(std::clamp(SampleCount, 0, kMaxSamples));
  const double f = NumberOrZero(value(14));
  // A value of 500 gives 1000 / 500 = 2; zero leaves 0 instead of dividing by it.
  p.TimeIncrement = f == 0 ? 0.0f : float(1000.0 / f);
  p.NumberOfTraces = IntegerOrZero(value(16));
  p.TraceIncrement = float(NumberOrZero(value(19)));
  const double end = NumberOrZero(value(21));

  p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
  if (ReadCoordinates) {
    PlaceRangeOnProfileAxis(0, end);
    p.TraceIncrement = 0;
  } else if (!ReadTraceIncrement) {
    p.TraceIncrement = 0;
  }
}
