/*
 * Words the refusals of bad header values; an empty result means the current profile's increments
 * passed.
 */
#include "core/ValueChecks.h"

#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "state/ProfileState.h"

std::string NamedValue(const std::string& What, double Value) { return What + " " + FormatGeneral(Value, 7); }

std::string IncrementRefusal(const std::string& HeaderFileName) {
  const std::string where = HeaderFileName.empty() ? "" : " in parameterfile " + ShownName(HeaderFileName);
  // Written so that NaN is refused as well.
  if (!(Profile.TraceIncrement > 0)) return "traceincrement <= 0" + where;
  // The time increment is named only when the trace increment passed.
  if (!(Profile.TimeIncrement > 0)) return "timeincrement <= 0" + where;
  return {};
}
