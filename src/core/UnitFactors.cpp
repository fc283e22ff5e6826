/*
 * Turns the profile's time and distance keywords into scale factors and unit captions. The time
 * keyword picks a table group and the distance keyword a row in it; the result goes to the
 * caller's references and, as a side effect, the frequency unit goes into Profile, and for
 * slowness the velocity unit too. The smaller functions at the end compare the same keywords
 * directly and write only their one factor. Keywords must match exactly, including case.
 */
#include <initializer_list>
#include <string_view>

#include "core/UnitFactors.h"
#include "state/ProfileState.h"

namespace {

// Spelled as UTF-8 bytes; the single-byte Latin-1 form of the sign does not match.
constexpr std::string_view kMicroseconds = "\xC2\xB5s";  // "µs"

bool IsOneOf(const std::string& text, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    if (text == key) return true;
  }
  return false;
}

bool IsMilliseconds(const std::string& t) { return IsOneOf(t, {"ms", "MSEK", "MSEC"}); }
bool IsNanoseconds(const std::string& t) { return IsOneOf(t, {"ns", "NSEK", "NSEC"}); }

// Factors in double: an index taken from a time or distance needs the exact
// decimal factor (0.001f lies above 0.001 and moves a trunc down a sample).
struct DistanceRow {
  std::string_view keyword;
  double factor;
  bool feet;
};

// One time-keyword group: the first row is the group's default when the
// distance keyword is not listed.
struct FactorGroup {
  float timeFactor;
  std::string_view frequencyUnit;
  bool perNanosecond;  // base time of the caption: ns instead of s
  DistanceRow rows[6];
};

// A velocity of 1 ft/s is 12 inches in 1000 ms, hence 0.012 for INCH; the metric rows convert 1
// m/s the same way, to 0.1 cm/ms for CM.
const FactorGroup kMillisecondGroup{
    1000, "HZ", false,
    {{"", 0.001, false}, {"METER", 0.001, false}, {"CM", 0.1, false}, {"MM", 1, false},
     {"INCH", 0.012, true}, {"FOOT", 0.001, true}}};
// The distance keywords here are reciprocal, so a plain "METER" or "FOOT" matches no row and takes
// the default.
const FactorGroup kHertzGroup{
    1, "HZ", false,
    {{"", 1, false}, {"1/METER", 1, false}, {"1/CM", 0.01, false}, {"1/MM", 0.001, false},
     {"1/INCH", 1.0 / 12.0, true}, {"1/FOOT", 1, true}}};
const FactorGroup kMicrosecondGroup{
    1000000, "KHZ", false,
    {{"", 0.000001, false}, {"METER", 0.000001, false}, {"CM", 0.0001, false}, {"MM", 0.001, false},
     {"INCH", 0.000012, true}, {"FOOT", 0.000001, true}}};
const FactorGroup kNanosecondGroup{
    1, "MHZ", true,
    {{"", 1, false}, {"METER", 1, false}, {"CM", 100, false}, {"MM", 1000, false},
     {"INCH", 12, true}, {"FOOT", 1, true}}};
const FactorGroup kPicosecondGroup{
    1000, "GHZ", true,
    {{"", 0.001, false}, {"METER", 0.001, false}, {"CM", 0.1, false}, {"MM", 1, false},
     {"INCH", 0.012, true}, {"FOOT", 0.001, true}}};
const FactorGroup kMegahertzGroup{
    1, "MHZ", true,
    {{"", 1, false}, {"1/METER", 1000, false}, {"1/CM", 10, false}, {"1/MM", 1, false},
     {"1/INCH", 1000.0 / 12.0, true}, {"1/FOOT", 1000, true}}};

const FactorGroup* FindGroup(const std::string& time) {
  if (IsMilliseconds(time)) return &kMillisecondGroup;
  if (time == "HZ") return &kHertzGroup;
  if (time == kMicroseconds) return &kMicrosecondGroup;
  if (IsNanoseconds(time)) return &kNanosecondGroup;
  if (time == "ps") return &kPicosecondGroup;
  if (time == "MHZ") return &kMegahertzGroup;
  return nullptr;
}

const DistanceRow& FindRow(const FactorGroup& group, const std::string& distance) {
  for (const DistanceRow& row : group.rows) {
    if (!row.keyword.empty() && distance == row.keyword) return row;
  }
  return group.rows[0];
}

std::string VelocityCaption(const FactorGroup& g, const DistanceRow& r) {
  if (g.perNanosecond) return r.feet ? "ft/ns" : "m/ns";
  return r.feet ? "ft/s" : "m/s";
}

std::string SlownessCaption(const FactorGroup& g, const DistanceRow& r) {
  if (g.perNanosecond) return r.feet ? "ns/ft" : "ns/m";
  return r.feet ? "s/ft" : "s/m";
}

// Returns false when no group matches: factors 1 and captions untouched.
template <typename Real>
bool ApplyGroup(Real& DistanceFactor, Real& TimeFactor, std::string& UnitCaption, bool slowness) {
  // The outputs are written only after a group is found, so callers set their defaults before the
  // call.
  const FactorGroup* group = FindGroup(Profile.TimeDimension);
  if (!group) return false;
  const DistanceRow& row = FindRow(*group, Profile.DistanceDimension);
  DistanceFactor = Real(row.factor);
  TimeFactor = Real(group->timeFactor);
  UnitCaption = slowness ? SlownessCaption(*group, row) : VelocityCaption(*group, row);
  Profile.FrequencyUnit = std::string(group->frequencyUnit);
  return true;
}

// Depth data: the time axis holds the distance unit.
void ApplyDepthGroup(std::string& UnitCaption) {
  // Reached only when the time keyword is no known unit and equals the distance keyword. The
  // factors stay 1, and a keyword outside these five leaves the frequency unit as it was.
  const std::string& d = Profile.DistanceDimension;
  if (d == "METER") Profile.FrequencyUnit = "1/km";
  else if (d == "CM") Profile.FrequencyUnit = "10/m";
  else if (d == "MM") Profile.FrequencyUnit = "1/m";
  else if (d == "INCH") Profile.FrequencyUnit = "0.3/km";
  else if (d == "FOOT") Profile.FrequencyUnit = "25/m";
  UnitCaption = "m/s";
}

}  // namespace

bool IsLengthUnit(const std::string& DistanceUnit) {
  const std::string& d = DistanceUnit;
  return d == "MM" || d == "CM" || d == "METER" || d == "INCH" || d == "FOOT";
}

bool IsRadarTimeUnit(const std::string& TimeUnit) { return IsNanoseconds(TimeUnit) || TimeUnit == "ps"; }

void DimensionFactors(float& DistanceFactor, float& TimeFactor, std::string& UnitCaption, bool Direct) {
  DistanceFactor = 1;
  TimeFactor = 1;
  if (!ApplyGroup(DistanceFactor, TimeFactor, UnitCaption, false) &&
      Profile.TimeDimension == Profile.DistanceDimension) {
    ApplyDepthGroup(UnitCaption);
  }
  // The table factor turns m/s or m/ns into profile units; without Direct its reciprocal turns
  // them back, 0.01 instead of 100 for ns and CM.
  if (!Direct) DistanceFactor = 1.0f / DistanceFactor;
}

void DimensionFactors(double& DistanceFactor, double& TimeFactor, std::string& UnitCaption, bool Direct) {
  DistanceFactor = 1;
  TimeFactor = 1;
  if (!ApplyGroup(DistanceFactor, TimeFactor, UnitCaption, false) &&
      Profile.TimeDimension == Profile.DistanceDimension) {
    ApplyDepthGroup(UnitCaption);
  }
  if (!Direct) DistanceFactor = 1.0 / DistanceFactor;
}

void SlownessDimensionFactors(float& DistanceFactor, float& TimeFactor, std::string& UnitCaption, bool Direct) {
  DistanceFactor = 1;
  TimeFactor = 1;
  std::string caption = Profile.VelocityUnit;
  // Without a matching group neither caption changes, and unlike DimensionFactors there is no
  // fallback for depth data.
  if (ApplyGroup(DistanceFactor, TimeFactor, caption, true)) {
    Profile.VelocityUnit = caption;
    UnitCaption = caption;
  }
  if (!Direct) DistanceFactor = 1.0f / DistanceFactor;
}

void DistanceUnitsPerMeter(float& Factor) {
  const std::string& d = Profile.DistanceDimension;
  if (d == "MM") Factor = 1000;
  else if (d == "CM") Factor = 100;
  else if (d == "INCH") Factor = 39.370079f;
  else if (d == "FOOT") Factor = 3.2808399f;
  else Factor = 1;
}

// The base is the metre for metric units and the foot for INCH and FOOT: 24 inches divided by 12
// are 2 feet.
void DistanceUnitsPerBaseUnit(float& Factor) {
  const std::string& d = Profile.DistanceDimension;
  if (d == "MM") Factor = 1000;
  else if (d == "CM") Factor = 100;
  else if (d == "INCH") Factor = 12;
  else Factor = 1;
}

// The base time is the second for ms and µs but the nanosecond for ps, so 1000 stands for both ms
// per second and ps per nanosecond.
void TimeUnitsPerBaseTime(float& Factor) {
  const std::string& t = Profile.TimeDimension;
  if (IsMilliseconds(t)) Factor = 1000;
  else if (t == kMicroseconds) Factor = 1000000;
  else if (t == "ps") Factor = 1000;
  else Factor = 1;
}

// 2500 µs become 2.5 ms and 2500 ps become 2.5 ns; units already in ms or ns pass with factor 1.
void TimeFactorToMsOrNs(float& Factor) {
  const std::string& t = Profile.TimeDimension;
  Factor = (t == kMicroseconds || t == "ps") ? 0.001f : 1.0f;
}

// The base frequency is the reciprocal of the base time: 1/ns is 1000 MHz, and 1 Hz is 0.001 kHz,
// matching the frequency units of the groups.
void FrequencyUnitsPerBaseFrequency(float& Factor) {
  const std::string& t = Profile.TimeDimension;
  if (IsNanoseconds(t)) Factor = 1000;
  else if (t == kMicroseconds) Factor = 0.001f;
  else Factor = 1;
}

// Dividing 1000 by a period gives the frequency in the group's unit: 20 ms give 50 Hz and 20 ns
// give 50 MHz.
void FrequencyToPeriodFactor(float& Factor) { Factor = 1000; }
