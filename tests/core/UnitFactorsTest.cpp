/*
 * Pins down the conversion factors and unit captions chosen by the keywords in
 * Profile.TimeDimension and Profile.DistanceDimension. A case resets the program state, sets its
 * keywords and calls the functions, which return factors through reference arguments and leave
 * captions in Profile. The keywords are therefore set before the call, and both the numbers and
 * Profile are checked after it. Keywords that match no group are tested as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/UnitFactors.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

// The two escaped bytes are the UTF-8 form of the micro sign, written out so that the source
// file's encoding does not matter. The escape ends at the s because s is not a hex digit.
const std::string kMicro = "\xC2\xB5s";

// One keyword pair with its results. distanceFactor is the value for a final argument of true; the
// reciprocal expected for false is computed in the loop.
struct FactorCase {
  std::string time, distance;
  float distanceFactor, timeFactor;
  std::string velocityCaption, slownessCaption, frequencyUnit;
};

}  // namespace

TEST(UnitFactors, DimensionAndSlownessFactorsFollowTheKeywordTable) {
  // For time keywords the distance factor is the distance units per metre or foot over the time
  // units per base time. Thus ms with CM gives 100 / 1000 = 0.1, and ms with INCH gives 12 / 1000
  // = 0.012, since inches are counted against the foot.
  const FactorCase cases[] = {
      {"ms", "METER", 0.001f, 1000, "m/s", "s/m", "HZ"},
      {"MSEK", "CM", 0.1f, 1000, "m/s", "s/m", "HZ"},
      {"MSEC", "MM", 1, 1000, "m/s", "s/m", "HZ"},
      {"ms", "INCH", 0.012f, 1000, "ft/s", "s/ft", "HZ"},
      {"ms", "FOOT", 0.001f, 1000, "ft/s", "s/ft", "HZ"},
      {"ms", "TRACENR.", 0.001f, 1000, "m/s", "s/m", "HZ"},
      {"HZ", "1/CM", 0.01f, 1, "m/s", "s/m", "HZ"},
      {"HZ", "1/MM", 0.001f, 1, "m/s", "s/m", "HZ"},
      {"HZ", "1/INCH", 0.083333336f, 1, "ft/s", "s/ft", "HZ"},
      {"HZ", "1/FOOT", 1, 1, "ft/s", "s/ft", "HZ"},
      {"HZ", "METER", 1, 1, "m/s", "s/m", "HZ"},  // not a wavenumber keyword: the default
      {kMicro, "METER", 0.000001f, 1000000, "m/s", "s/m", "KHZ"},
      {kMicro, "MM", 0.001f, 1000000, "m/s", "s/m", "KHZ"},
      {kMicro, "INCH", 0.000012f, 1000000, "ft/s", "s/ft", "KHZ"},
      {"ns", "METER", 1, 1, "m/ns", "ns/m", "MHZ"},
      {"NSEK", "CM", 100, 1, "m/ns", "ns/m", "MHZ"},
      {"NSEC", "MM", 1000, 1, "m/ns", "ns/m", "MHZ"},
      {"ns", "INCH", 12, 1, "ft/ns", "ns/ft", "MHZ"},
      {"ps", "FOOT", 0.001f, 1000, "ft/ns", "ns/ft", "GHZ"},
      {"ps", "CM", 0.1f, 1000, "m/ns", "ns/m", "GHZ"},
      {"MHZ", "1/METER", 1000, 1, "m/ns", "ns/m", "MHZ"},
      {"MHZ", "1/CM", 10, 1, "m/ns", "ns/m", "MHZ"},
      {"MHZ", "1/INCH", 83.333336f, 1, "ft/ns", "ns/ft", "MHZ"},
      {"MHZ", "1/FOOT", 1000, 1, "ft/ns", "ns/ft", "MHZ"},
      {"MHZ", "CM", 1, 1, "m/ns", "ns/m", "MHZ"},
      // "ms" wins over the depth group even when both keywords agree.
      {"ms", "ms", 0.001f, 1000, "m/s", "s/m", "HZ"},
  };
  for (const FactorCase& c : cases) {
    SCOPED_TRACE(c.time + " / " + c.distance);
    // Without a reset per case, a caption left by the previous one could satisfy the checks.
    ResetProgramState();
    Profile.TimeDimension = c.time;
    Profile.DistanceDimension = c.distance;
    float df = 0, tf = 0;
    DimensionFactors(df, tf, Profile.VelocityUnit, true);
    EXPECT_EQ(df, c.distanceFactor);
    EXPECT_EQ(tf, c.timeFactor);
    EXPECT_EQ(Profile.VelocityUnit, c.velocityCaption);
    EXPECT_EQ(Profile.FrequencyUnit, c.frequencyUnit);

    // With false the distance factor is inverted, while the time factor stays the same.
    DimensionFactors(df, tf, Profile.VelocityUnit, false);
    EXPECT_EQ(df, 1.0f / c.distanceFactor);
    EXPECT_EQ(tf, c.timeFactor);

    // Cleared so that the slowness call has to set the frequency unit itself instead of profiting
    // from the call above.
    Profile.FrequencyUnit.clear();
    std::string ignored = "unchanged?";
    SlownessDimensionFactors(df, tf, ignored, true);
    EXPECT_EQ(df, c.distanceFactor);
    EXPECT_EQ(tf, c.timeFactor);
    // The slowness caption is expected in Profile.VelocityUnit, not in the string that was passed.
    EXPECT_EQ(Profile.VelocityUnit, c.slownessCaption);
    EXPECT_EQ(Profile.FrequencyUnit, c.frequencyUnit);
  }
}

TEST(UnitFactors, ReciprocalFactorTurnsADragIntoAVelocity) {
  ResetProgramState();
  Profile.TimeDimension = "ms";
  Profile.DistanceDimension = "METER";
  float df = 0, tf = 0;
  DimensionFactors(df, tf, Profile.VelocityUnit, false);
  // 10 m in 20 ms is 0.5 m/ms, and the inverted factor 1 / 0.001 = 1000 turns this into 500 m/s.
  EXPECT_FLOAT_EQ(10.0f / 20.0f * df, 500.0f);
}

TEST(UnitFactors, DepthDataAndUnknownKeywords) {
  struct Case {
    std::string time, distance, frequencyUnit;
  };
  // Time and distance share one length keyword here, which marks depth data. KM belongs to no such
  // group, so its frequency unit remains the "kept" set before the call.
  const Case depth[] = {{"METER", "METER", "1/km"}, {"CM", "CM", "10/m"},      {"MM", "MM", "1/m"},
                        {"INCH", "INCH", "0.3/km"}, {"FOOT", "FOOT", "25/m"},  {"KM", "KM", "kept"}};
  for (const Case& c : depth) {
    SCOPED_TRACE(c.time);
    ResetProgramState();
    Profile.TimeDimension = c.time;
    Profile.DistanceDimension = c.distance;
    Profile.FrequencyUnit = "kept";
    float df = 0, tf = 0;
    DimensionFactors(df, tf, Profile.VelocityUnit, true);
    EXPECT_EQ(df, 1.0f);
    EXPECT_EQ(tf, 1.0f);
    EXPECT_EQ(Profile.VelocityUnit, "m/s");
    EXPECT_EQ(Profile.FrequencyUnit, c.frequencyUnit);

    // Slowness has no depth group: nothing matches.
    Profile.VelocityUnit = "previous";
    SlownessDimensionFactors(df, tf, Profile.VelocityUnit, true);
    EXPECT_EQ(Profile.VelocityUnit, "previous");
  }

  // No group at all ("s", or the keyword in other letter case): factors 1, captions of the profile before.
  for (const std::string time : {"s", "NS", "Ms"}) {
    SCOPED_TRACE(time);
    ResetProgramState();
    Profile.TimeDimension = time;
    Profile.DistanceDimension = "METER";
    Profile.VelocityUnit = "ft/ns";
    Profile.FrequencyUnit = "GHZ";
    float df = 0, tf = 0;
    DimensionFactors(df, tf, Profile.VelocityUnit, true);
    EXPECT_EQ(df, 1.0f);
    EXPECT_EQ(tf, 1.0f);
    EXPECT_EQ(Profile.VelocityUnit, "ft/ns");
    EXPECT_EQ(Profile.FrequencyUnit, "GHZ");
  }
}

TEST(UnitFactors, SingleFactors) {
  struct Case {
    std::string keyword;
    float perMeter, perBase;
  };
  // The two factors differ for imperial units: 39.37 inches make a metre, but the base unit is the
  // foot with 12. Lower-case cm matches no keyword and gets 1 for both.
  const Case distances[] = {{"MM", 1000, 1000}, {"CM", 100, 100},  {"INCH", 39.370079f, 12},
                            {"FOOT", 3.2808399f, 1}, {"METER", 1, 1}, {"cm", 1, 1}};
  for (const Case& c : distances) {
    SCOPED_TRACE(c.keyword);
    ResetProgramState();
    Profile.DistanceDimension = c.keyword;
    float f = 0;
    DistanceUnitsPerMeter(f);
    EXPECT_EQ(f, c.perMeter);
    DistanceUnitsPerBaseUnit(f);
    EXPECT_EQ(f, c.perBase);
  }

  struct TimeCase {
    std::string keyword;
    float perBase, toMsOrNs, frequency;
  };
  // The plain us is not the micro keyword and falls back to 1 throughout.
  const TimeCase times[] = {
      {"ms", 1000, 1, 1},          {"MSEK", 1000, 1, 1},         {"MSEC", 1000, 1, 1},
      {kMicro, 1000000, 0.001f, 0.001f}, {"ps", 1000, 0.001f, 1}, {"ns", 1, 1, 1000},
      {"NSEK", 1, 1, 1000},        {"NSEC", 1, 1, 1000},         {"HZ", 1, 1, 1},
      {"us", 1, 1, 1},
  };
  for (const TimeCase& c : times) {
    SCOPED_TRACE(c.keyword);
    ResetProgramState();
    Profile.TimeDimension = c.keyword;
    // The variable is shared by the four calls, so each of them must overwrite it.
    float f = 0;
    TimeUnitsPerBaseTime(f);
    EXPECT_EQ(f, c.perBase);
    TimeFactorToMsOrNs(f);
    EXPECT_EQ(f, c.toMsOrNs);
    FrequencyUnitsPerBaseFrequency(f);
    EXPECT_EQ(f, c.frequency);
    // The same 1000 is expected for all the keywords in the table.
    FrequencyToPeriodFactor(f);
    EXPECT_EQ(f, 1000.0f);
  }
}
