#include <vector>

#include "core/TraceTimeColumns.h"
#include "core/GeometryInputFrame.h"
#include "core/GeometryText.h"
#include "core/GpsNmea.h"
#include "core/ProfileResampling.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

void ImportCoordinateFile(bool& Failed, const std::string& DataFileName, const std::string& ColumnFileName,
                          bool TraceNumbersFromZero, int32_t ChannelColumn, int32_t Channel, int32_t ValueKind,
                          int32_t ValueColumn, int32_t TraceColumn, int32_t HeaderLines) {
  Failed = true;
  if (!ReadProfileHeaderOf(DataFileName)) return;
  std::string text;
  if (!ReadGeometryTextFile(ColumnFileName, text)) {
    ShowErrorAbort("error during opening coordinate file " + ColumnFileName);
    return;
  }
  const int32_t traces = std::max<int32_t>(Profile.NumberOfTraces, 0);
  // The times in seconds, so that a gap across a minute or an hour fills
  // with real clock times.
  std::vector<double> seconds(size_t(traces) + 1, 0.0);
  std::vector<int32_t> known(size_t(traces) + 1, 0);

  TextLines lines(text);
  std::string_view line;
  for (int32_t k = 0; k < HeaderLines; ++k) lines.Next(line);
  std::vector<std::string_view> items;
  int32_t channel = Channel;
  double value = 0;
  while (lines.Next(line)) {
    SplitFields(line, FieldSeparators::Items, items);
    const auto column = [&](int32_t c) { return c >= 1 ? FieldAt(items, size_t(c)) : std::string_view(); };
    // A column the line does not have keeps the channel and value of the line before.
    if (!column(ChannelColumn).empty() && !ParseWholeNumber(column(ChannelColumn), channel)) continue;
    if (!column(ValueColumn).empty() && !ParsePointNumber(column(ValueColumn), value)) continue;
    int32_t trace = 0;
    if (!ParseWholeNumber(column(TraceColumn), trace)) continue;
    if (TraceNumbersFromZero) trace += trace < INT32_MAX ? 1 : 0;
    if (trace < 1 || trace > traces || channel != Channel) continue;
    seconds[size_t(trace)] = HhmmssToSeconds(value);
    known[size_t(trace)] = trace;
  }
  text.clear();
  const std::vector<int32_t> read = known;
  InterpolateGapValues(known, seconds, traces);
  // A filled time is a time of day even where it runs past midnight.
  for (size_t k = 1; k < seconds.size(); ++k)
    if (read[k] == 0) seconds[k] = SecondsWithinTheDay(seconds[k]);

  // A trace the table gives no time (fewer than two lines of the channel)
  // keeps its own rather than 0.
  auto change = [&](int32_t i, TTraceHeaderRecord& h) {
    if (ValueKind == kColumnValueTimeCollect && known[size_t(i)] != 0) h.TimeCollect = seconds[size_t(i)];
  };
  Failed = !RewriteProfileTraceHeaders(DataFileName, change);
}
