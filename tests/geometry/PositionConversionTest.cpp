// Geographic and national-grid conversions of the trace positions of a profile.
#include <gtest/gtest.h>

#include <cmath>

#include "GeometryFixture.h"
#include "geometry/CoordinateOperations.h"
#include "geometry/NationalGrids.h"
#include "geometry/ProjConversions.h"
#include "geometry/UtmSeries.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

using gtest_geometry::GeometryTest;

class PositionConversionTest : public GeometryTest {
 protected:
  // Receiver at (x, y), shot one hundredth further in both.
  std::string Profile2(double x, double y, int traces = 2) {
    return WriteProfile("GPS", traces, [=](int t, TTraceRecordWithSamples& h) {
      h.ReceiverX = x, h.ReceiverY = y;
      // Values below 1000 count as degrees and larger ones as arcseconds, so the step is the same
      // angle in both: 48 becomes 48.01, and 172800 becomes 172836, which is 48.01 * 3600.
      h.ShotX = x + 0.01 * (x < 1000 ? 1 : 3600), h.ShotY = y + 0.01 * (y < 1000 ? 1 : 3600);
      // The distances start out nonzero, so a test that expects 0 afterwards shows that the
      // conversion cleared them.
      h.Distance = 5 + t;
    });
  }
  std::vector<TTraceHeaderRecord> Convert(const std::string& file, const char* operation) {
    ApplyTraceHeaderCoordinateOperation(file, operation, error);
    return Headers(file);
  }
  bool error = false;
};

TEST_F(PositionConversionTest, UtmWithAZoneFoundPerPoint) {
  struct Case {
    const char* what;
    int slot, unit;
    double x, y;
  };
  // The second row is the first in arcseconds: 48 * 3600 = 172800 and 11 * 3600 = 39600. All three
  // rows name the same point and must give the same northing and easting.
  const Case cases[] = {{"latitude in x", 0, 0, 48, 11},
                        {"arcseconds", 0, 1, 172800, 39600},
                        {"latitude in y", 1, 0, 11, 48}};
  double northing = 0, easting = 0, shotNorthing = 0, shotEasting = 0;
  std::string zone;
  GeographicToUtm(48, 11, northing, easting, zone, error);
  GeographicToUtm(48.01, 11.01, shotNorthing, shotEasting, zone, error);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The conversion writes the zone it found into these options. Without the reset, the zone
    // checks at the end of the loop could pass on what the case before had left.
    TraceHeaderOptions = TraceHeaderOptionsState{};
    TraceHeaderOptions.UTMLatitudeCoordinate = c.slot;
    TraceHeaderOptions.UTMConversionDegree = c.unit;
    const auto h = Convert(Profile2(c.x, c.y), kOpUtmConversion);
    EXPECT_FALSE(error);
    for (const TTraceHeaderRecord& r : h) {
      // The northing goes to the coordinate that held the latitude and the easting to the other
      // one.
      EXPECT_DOUBLE_EQ(c.slot == 0 ? r.ReceiverX : r.ReceiverY, northing);
      EXPECT_DOUBLE_EQ(c.slot == 0 ? r.ReceiverY : r.ReceiverX, easting);
      // The shot gets a tolerance because its degrees come from an addition, and in one case a
      // division by 3600, which may round differently from the literal 48.01.
      EXPECT_NEAR(c.slot == 0 ? r.ShotX : r.ShotY, shotNorthing, 1e-6);
      EXPECT_DOUBLE_EQ(r.CMPX, (r.ShotX + r.ReceiverX) / 2);
      EXPECT_EQ(r.Distance, 0);  // callers compute distances afresh
    }
    // Longitude 11 lies in zone 32, which spans 6 to 12 degrees east, and latitude 48 is the lower
    // edge of band U.
    EXPECT_EQ(TraceHeaderOptions.UTMComboBox, "utm32n");
    EXPECT_EQ(TraceHeaderOptions.UTMActZone, "32U");
  }
}

TEST_F(PositionConversionTest, ChosenZoneThereAndBackThroughProj) {
  TraceHeaderOptions.UTMConversionZone = 1;
  TraceHeaderOptions.UTMComboBox = "utm32n";
  // A chosen zone must clear this text, so it starts with a value that would be noticed if it
  // stayed.
  TraceHeaderOptions.UTMActZone = "old";
  const std::string file = Profile2(48, 11);
  auto h = Convert(file, kOpUtmConversion);
  EXPECT_FALSE(error);
  EXPECT_NEAR(h[0].ReceiverX, 5318235.614, 1e-3);
  EXPECT_NEAR(h[0].ReceiverY, 649187.875, 1e-3);
  EXPECT_EQ(TraceHeaderOptions.UTMActZone, "");
  EXPECT_TRUE(prompter->shown.empty());

  // This run starts from the grid values the first one left in the same file, so it checks the way
  // back against the real output of the way there.
  h = Convert(file, kOpUtmDegreeConversion);
  EXPECT_FALSE(error);
  EXPECT_NEAR(h[0].ReceiverX, 48, 1e-9);
  EXPECT_NEAR(h[0].ReceiverY, 11, 1e-9);
  EXPECT_NEAR(h[1].ShotX, 48.01, 1e-9);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(PositionConversionTest, GridValuesInFeet) {
  Profile.DistanceDimension = "FOOT";
  TraceHeaderOptions.UTMConversionZone = 1;
  TraceHeaderOptions.UTMComboBox = "utm32n";
  const std::string file = Profile2(48, 11);
  auto h = Convert(file, kOpUtmConversion);
  // The factor is 1 / 0.3048, so the northing is about 17448280 feet. The tolerance is wider than
  // in the metre test because the factor also scales the rounding of the reference value.
  EXPECT_NEAR(h[0].ReceiverX, 5318235.614 * 3.280839895013123, 1e-2);
  // The way back has to turn feet into metres before the projection, or the latitude would not
  // return to 48.
  h = Convert(file, kOpUtmDegreeConversion);
  EXPECT_NEAR(h[0].ReceiverX, 48, 1e-9);
}

TEST_F(PositionConversionTest, NationalGrids) {
  struct Case {
    const char* op;
    double lat, lon, x, y;
  };
  double lv95e = 7.4386, lv95n = 46.9511, h = 10, lv03e, lv03n;
  TReframe reframe;
  ASSERT_TRUE(reframe.Connect());
  // The variables go in as longitude and latitude in degrees and come out as LV95 easting and
  // northing. The next call turns a copy of them into LV03 in the same way, so the order of the
  // two calls matters.
  reframe.ComputeGpsref(lv95e, lv95n, h, 1);
  lv03e = lv95e, lv03n = lv95n;
  reframe.ComputeReframe(lv03e, lv03n, h, 1, 0, 0, 0);
  const Case cases[] = {
      {kOpRDConversion, 52.1551744, 5.38720621, 155000, 463000},
      {kOpSwissCH1903, 169028.66 / 3600, 26782.5 / 3600, 200147.07, 600072.37},
      {kOpSwissLV95, 46.9511, 7.4386, lv95n, lv95e},
      {kOpSwissLV03, 46.9511, 7.4386, lv03n, lv03e},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // Slot 1 swaps the input, and the expected x and y swap with it.
    for (int slot = 0; slot <= 1; ++slot) {
      TraceHeaderOptions.UTMLatitudeCoordinate = slot;
      const auto headers = Convert(slot == 0 ? Profile2(c.lat, c.lon) : Profile2(c.lon, c.lat), c.op);
      EXPECT_FALSE(error);
      EXPECT_NEAR(headers[0].ReceiverX, slot == 0 ? c.x : c.y, 1e-6);
      EXPECT_NEAR(headers[0].ReceiverY, slot == 0 ? c.y : c.x, 1e-6);
    }
  }
}

TEST_F(PositionConversionTest, FailuresLeaveTheFileAsItWas) {
  struct Case {
    const char* what;
    const char* op;
    int zoneMode;
    const char* zone;
    double badX, badY;  // receiver of trace 3
    const char* message;
  };
  const Case cases[] = {
      {"no zone chosen", kOpUtmConversion, 1, "zone", 48, 11, kNoValidZoneMessage},
      {"automatic zone for grid values", kOpUtmDegreeConversion, 0, "zone", 48, 11, kGeographicRangeMessage},
      {"a point out of range, automatic", kOpUtmConversion, 0, "", 91, 11, kGeographicRangeMessage},
      {"a point out of range, chosen", kOpUtmConversion, 1, "utm32n", 48, 181, kGeographicRangeMessage},
      {"a point PROJ cannot take back", kOpUtmDegreeConversion, 1, "utm32n", 1e300, 1e300,
       "No conversion can be done! Error by conversion: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TraceHeaderOptions.UTMConversionZone = c.zoneMode;
    TraceHeaderOptions.UTMComboBox = c.zone;
    // Just trace 3 gets the bad point, with good traces before and after it. A conversion that
    // wrote as it went would already have changed traces 1 and 2 when it failed.
    const std::string file = WriteProfile("BAD", 4, [&](int t, TTraceRecordWithSamples& h) {
      // The == compares pointers, not text, so the rows of the table must use the operation
      // constant itself and not a literal with the same words.
      h.ReceiverX = h.ShotX = t == 3 ? c.badX : (c.op == kOpUtmDegreeConversion ? 5318235.6 : 48);
      h.ReceiverY = h.ShotY = t == 3 ? c.badY : (c.op == kOpUtmDegreeConversion ? 649187.9 : 11);
    });
    const std::string before = Bytes(file);
    prompter->clear();
    ApplyTraceHeaderCoordinateOperation(file, c.op, error);
    EXPECT_TRUE(error);
    // This has to be an ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(prompter->shown.empty());
    // rfind with position 0 finds the text at the very start or not at all, so details that follow
    // the message do not matter.
    EXPECT_EQ(prompter->shown.back().text.rfind(c.message, 0), 0u) << prompter->shown.back().text;
    EXPECT_EQ(Bytes(file), before);
  }
}

// The points of a large profile are converted on several threads; every one
// must come out as a single conversion gives it.
TEST_F(PositionConversionTest, LargeProfilesConvertAsPointByPoint) {
  const int traces = 30000;
  // The latitude rises with every trace, from 47.00013 to 50.9, so a result stored at the wrong
  // trace would show. The longitude stays between 9.5 and 9.57, well inside zone 32.
  auto lat = [](int t) { return 47.0 + 0.00013 * t; };
  auto lon = [](int t) { return 9.5 + 0.00007 * (t % 997); };
  const std::string file = WriteProfile(
      "LARGE", traces,
      [&](int t, TTraceRecordWithSamples& h) {
        h.ReceiverX = lat(t), h.ReceiverY = lon(t);
        h.ShotX = lat(t) + 0.001, h.ShotY = lon(t);
      },
      2, 1);
  TraceHeaderOptions.UTMConversionZone = 1;
  TraceHeaderOptions.UTMComboBox = "utm32n";
  const auto chosen = Convert(file, kOpUtmConversion);
  ASSERT_FALSE(error);
  ProjProjection projection;
  std::string text;
  ASSERT_TRUE(projection.Init(Dirs.SettingsDirectory, "zone.txt", "utm32n", text)) << text;
  for (int t = 1; t <= traces; t += 7) {
    double e = 0, n = 0;
    // Forward takes the longitude first, while UtmSeriesForward below takes the latitude first.
    // The comparisons are exact, so the threads must do the same arithmetic as a single call.
    ASSERT_TRUE(projection.Forward(lon(t), lat(t), e, n));
    ASSERT_EQ(chosen[size_t(t - 1)].ReceiverX, n) << t;
    ASSERT_EQ(chosen[size_t(t - 1)].ReceiverY, e) << t;
  }
  // The first run replaced the degrees with grid values, so the profile is written anew before the
  // automatic zone is tried.
  const std::string again = WriteProfile(
      "LARGE", traces, [&](int t, TTraceRecordWithSamples& h) { h.ReceiverX = lat(t), h.ReceiverY = lon(t); }, 2, 1);
  TraceHeaderOptions.UTMConversionZone = 0;
  const auto automatic = Convert(again, kOpUtmConversion);
  for (int t = 1; t <= traces; t += 7) {
    UtmSeriesPoint p;
    ASSERT_TRUE(UtmSeriesForward(lat(t), lon(t), p));
    ASSERT_EQ(automatic[size_t(t - 1)].ReceiverX, p.Northing) << t;
  }
}

}  // namespace
