// GPS positions from tables of one position per line; the RAMAC ".cor" file
// of the samples.
#include <gtest/gtest.h>

#include <filesystem>

#include "GeometryInputFixture.h"
#include "core/GpsTableFiles.h"
#include "state/GlobalSettings.h"
#include "support/Requirements.h"

namespace {

using gtest_core::GeometryInputTest;

// Imports tables with one position per line into made profiles and reads the trace headers back to
// see which traces were fixed and with what values. One test covers the layouts through a table of
// small texts, each with its expected fixes and, where lines are left out, the warning that names
// them. The other imports a sample file and compares full-precision numbers. The profiles start
// without positions and with a height that the tables do not contain, so untouched values can be
// told from written ones.
class GpsTableFilesTest : public GeometryInputTest {
 protected:
  void SetUp() override {
    GeometryInputTest::SetUp();
    GlobalSettings.CommentMarkerUpdateGPSSetting = 1;
  }
  std::string MakeProfile(int traces, std::vector<int> marks = {}) {
    return WriteProfile("TABLE", traces, [=](int t, TTraceRecordWithSamples& h) {
      h.Distance = 0;
      h.ShotZ = h.ReceiverZ = -7;
      // A trace beyond the end of the list keeps the mark the fixture gave it.
      if (size_t(t) <= marks.size()) h.Marker = int16_t(marks[size_t(t - 1)]);
    });
  }

  bool failed = true;
};

TEST_F(GpsTableFilesTest, LayoutsOfTheFiveTableTypes) {
  struct Fix {
    int trace;
    double x, y, z;  // z -7: not written
    double distance;
    // 0 means that the import must leave the trace's own mark alone.
    int marker;
  };
  struct Case {
    const char* what;
    int type;
    std::string text;
    int delay;
    bool latitudeToY, noDegree;
    std::vector<Fix> fixes;
    std::string unused = {};  // the lines the warning names
  };
  const double lat = 52 + 30.5 / 60, lon = 13 + 25.25 / 60;
  std::vector<int> marks(45, 0);
  // These are traces 5, 17 and 40. In the marker table index 2 names the second marked trace, 17.
  // Indexes 4 and 9 exceed the three marks and are taken as trace numbers themselves.
  marks[4] = marks[16] = marks[39] = 3;
  const Case cases[] = {
      {"WSKTRANS: a repeated position, (0, 0) and lines with a number that does not convert are not used; a "
       "line without its height leaves the height",
       kGpsTableWsktrans, "12 100 200 5\n13 100 200 5\n\n14 0 0 9\n15 1 2 3\n16 abc 2 3\n17 1 2 x\n18 4 5\n19 6\n",
       0, false, false, {{12, 100, 200, 5, 0, 101}, {15, 1, 2, 3, 0, 101}, {18, 4, 5, -7, 0, 101}},
       "lines 6, 7, 9"},
      {"WSKTRANS three traces earlier, latitude in y", kGpsTableWsktrans, "12 100 200 5\n2 1 1 1\n", 3, true, false,
       {{9, 200, 100, 5, 0, 101}}},
      {"CSV in degrees and minutes", kGpsTableCsv, "lat,lon,ele,trace\n5230.5,01325.25,40.5,3\n", 0, false, false,
       {{3, lat, lon, 40.5, 0, 101}}},
      {"CSV with no degree conversion", kGpsTableCsv, "caption\n5230.5,01325.25,40.5,3\n", 0, false, true,
       {{3, 5230.5, 1325.25, 40.5, 0, 101}}},
      {"UTSI with letters attached and separate", kGpsTableUtsi,
       "5 d t 7530.5S N 3559.0W 100.0M\n6,d,t,75.5,S,35.9,E,10\n7 d t -1.5 2.5 3.5\n", 0, false, false,
       {{5, 7530.5, 3559.0, 100, 0, 101}, {6, -75.5, 35.9, 10, 0, 101}, {7, -1.5, 2.5, 3.5, 0, 101}}},
      {"marker indexes; a missing distance reads 0", kGpsTableMarker,
       "skipped\nskipped\n2 1.0 2.0 a b 33.5\n4 3 4 a b 7\n9 5 6\n", 0, false, false,
       {{4, 3, 4, -7, 7, 0}, {9, 5, 6, -7, 0, 0}, {17, 1, 2, -7, 33.5, 0}}},
      {"NWI bracketed pair; no heights: the traces' heights stay", kGpsTableNwi, "8 a b c <01325.25><5230.5> tail\n9 a b c <01325.25> <5231.5>\n", 0,
       false, false, {{8, lat, lon, -7, 0, 101}, {9, 52 + 31.5 / 60, lon, -7, 0, 101}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = MakeProfile(45, marks);
    // Without this a warning from an earlier case would break the check that a clean table shows
    // none.
    prompter->clear();
    const std::string table = WriteText("T.GPS", c.text);
    ImportGpsTableFile(failed, data, table, c.delay, c.latitudeToY, c.type, c.noDegree);
    EXPECT_FALSE(failed);
    if (c.unused.empty()) {
      EXPECT_TRUE(prompter->shown.empty());
    } else {
      // Stops the test here if there is no warning, since the next line reads the first one.
      ASSERT_EQ(prompter->shown.size(), 1u);
      EXPECT_EQ(prompter->shown[0].text, "GPS ASCII-file " + table + ": " + c.unused +
                                              " not used - a number is missing or cannot be read");
    }
    const auto h = Headers(data);
    std::vector<int> traces;
    // The whole list is compared, so fixes must be given in rising trace order: the marker case
    // lists trace 17 last although its line comes first.
    for (const Fix& f : c.fixes) traces.push_back(f.trace);
    EXPECT_EQ(gtest_core::FlaggedTraces(h), traces);
    for (const Fix& f : c.fixes) {
      SCOPED_TRACE(f.trace);
      const TTraceHeaderRecord& r = h[size_t(f.trace - 1)];
      EXPECT_NEAR(r.ShotX, f.x, 1e-9);
      EXPECT_NEAR(r.ShotY, f.y, 1e-9);
      EXPECT_EQ(r.ReceiverX, r.ShotX);
      EXPECT_EQ(r.ReceiverY, r.ShotY);
      EXPECT_EQ(r.CMPY, r.ShotY);
      EXPECT_NEAR(r.ShotZ, f.z, 1e-9);
      EXPECT_EQ(r.ReceiverZ, r.ShotZ);
      EXPECT_EQ(r.Distance, f.distance);
      EXPECT_EQ(r.Marker, f.marker == 0 ? marks[size_t(f.trace - 1)] : f.marker);
    }
  }
  // The calls are not cleared between cases, so their number shows one interpolation for each
  // import.
  EXPECT_EQ(interpolation.calls.size(), std::size(cases));
}

// The GPS file of a RAMAC recording: the trace number, date and time, then
// latitude and longitude each followed by its hemisphere field, and the height.
TEST_F(GpsTableFilesTest, RamacCorOfTheSamples) {
  const std::filesystem::path cor = std::filesystem::path(VORLEN_SAMPLES_DIR) / "mala" / "ten_col.cor";
  VORLEN_REQUIRE_SAMPLE(cor);
  // The profile must reach past trace 27, the last one expected to get a fix.
  const std::string data = MakeProfile(30);
  ImportGpsTableFile(failed, data, cor.string(), 0, false, kGpsTableUtsi, false);
  ASSERT_FALSE(failed);
  const auto h = Headers(data);
  EXPECT_EQ(gtest_core::FlaggedTraces(h), (std::vector<int>{7, 18, 27}));
  const double expected[][3] = {{75.63203000000, -35.98767333333, 2663.650},
                                {75.63203166667, -35.98767333333, 2663.610},
                                {75.63203166667, -35.98765500000, 2662.740}};
  const int traces[] = {7, 18, 27};
  for (int k = 0; k < 3; ++k) {
    const TTraceHeaderRecord& r = h[size_t(traces[k] - 1)];
    // Compared without a tolerance: each decimal text must become the very double that the
    // compiler makes of the same digits.
    EXPECT_EQ(r.ShotX, expected[k][0]) << traces[k];
    EXPECT_EQ(r.ShotY, expected[k][1]) << traces[k];
    EXPECT_EQ(r.ShotZ, expected[k][2]) << traces[k];
    EXPECT_EQ(r.Marker, 101);
  }
  ASSERT_EQ(interpolation.calls.size(), 1u);
  EXPECT_TRUE(interpolation.calls[0].preset);
}

}  // namespace
