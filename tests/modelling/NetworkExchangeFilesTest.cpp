/*
 * Checks the text files exchanged with the network raytracing program: the control, source and
 * receiver files written for it, and its ray listing turned back into a pick file. Tests set up
 * the shared raster and window settings, call one writer or reader, and compare the result line by
 * line or, for the largest file, byte by byte. In the written files depth comes before x and a
 * slash ends each record. The interface table passed along has one entry per raster column,
 * counted from 1, with 0 for no entry.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "GridFixture.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/runs/NetworkExchangeFiles.h"
#include "picking/PickFiles.h"
#include "state/ModellingWindowState.h"

namespace fs = std::filesystem;
using namespace gtest_grid;

namespace {

// Reads line by line up to the LF, which leaves the CR at the end to be checked and cut off. A
// line without CR is reported as a failure but still returned, so the caller's comparison shows
// the content too.
std::vector<std::string> FileLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(mtest::ReadText(file));
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line without CR LF: " << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Builds a record as the files hold it: each value right-aligned in 12 characters with two
// decimals, then a slash. 50.5 becomes seven blanks and "50.50".
std::string Fields(std::initializer_list<double> values) {
  std::string s;
  for (double v : values) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%12.2f", v);
    s += buffer;
  }
  return s + " /";
}

class NetworkFilesTest : public GridTest {
 protected:
  fs::path File(const std::string& name) const { return ModelFolder() / name; }
};

TEST_F(NetworkFilesTest, ControlFileInTheExchangeFolder) {
  EXPECT_EQ(fs::path(NetworkControlFileName()).parent_path(), fs::path(CompanionExchangeDirectory()));
  EXPECT_EQ(fs::path(NetworkControlFileName()).filename(), "PALLIT.DAT");
  struct Case {
    bool threeD;
    std::string line1, line2;
  };
  // The node counts are one more than the cell counts, depth first: 50 and 100 cells give 51 and
  // 101. The limits reach half a spacing of 1 beyond the outer nodes, so 0 to 50 becomes -0.5 to
  // 50.5. In three dimensions y joins at the end, with 3 + 1 nodes and 2 to 4 widened to 1.5 to
  // 4.5.
  const Case cases[] = {
      {false, "51 101 /", Fields({-0.5, 50.5, -0.5, 100.5})},
      {true, "51 101 4 /", Fields({-0.5, 50.5, -0.5, 100.5, 1.5, 4.5})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threeD);
    SetRaster(100, 50, 1.0);
    Raster().NY = 3;
    Raster().YMin = 2;
    Raster().YMax = 4;
    Raster().StarSize = 5;
    ModellingWindow.Ray3DCheckBox = c.threeD;
    ASSERT_TRUE(WriteNetworkRaytracingControlFile(NetworkControlFileName(), "s.NSO", "r.NRE", "l.NRA", "v.FDP",
                                                  "i.FDI", "t.NTT", "", Raster()));
    const auto lines = FileLines(NetworkControlFileName());
    const std::vector<std::string> expected = {
        c.line1, c.line2, "5", "/", "'s.NSO' 'r.NRE' 'l.NRA' /", "/", "' ' 'v.FDP' 'i.FDI' 't.NTT' '' /"};
    EXPECT_EQ(lines, expected);
  }
}

TEST_F(NetworkFilesTest, SourcesFile) {
  struct Case {
    const char* name;
    bool interfaces, threeD;
    int32_t entry;
    std::string line;
  };
  // Fields are depth, x and y. On an interface the depth comes from the table: entry 4 times
  // spacing 2 plus ZMin 1 gives 9. An entry of 0 falls back to the source's own depth 3, and y is
  // written only in three dimensions.
  const Case cases[] = {
      {"plain", false, false, 4, Fields({3, 12, 0, 0})},
      {"on an interface", true, false, 4, Fields({4 * 2 + 1, 12, 0, 0})},
      {"interface without entry", true, false, 0, Fields({3, 12, 0, 0})},
      {"three dimensions", false, true, 0, Fields({3, 12, 7, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRaster(20, 10, 2.0);
    Raster().ZMin = 1;
    Raster().SourceX = 12;
    Raster().SourceZ = 3;
    Raster().SourceY = 7;
    Raster().Interfaces = c.interfaces;
    ModellingWindow.Ray3DCheckBox = c.threeD;
    std::vector<int32_t> rows(22, 0);
    // The column is x over spacing plus one: 12 / 2 + 1 = 7.
    rows[7] = c.entry;  // column of x 12
    ASSERT_TRUE(WriteNetworkRaytracingSources(File("OUT.NSO").string(), Raster(), rows));
    EXPECT_EQ(FileLines(File("OUT.NSO")), (std::vector<std::string>{"/", c.line, "/"}));
  }
}

TEST_F(NetworkFilesTest, ReceiversFile) {
  struct Case {
    const char* name;
    int nx;
    double xs, zs, xe, ze;
    int32_t scale;
    std::vector<double> xs_written;  // x of each written receiver
    bool warning;
  };
  // The receivers expected at the limit: x 0 to 9999, with the last of the 10,001 positions
  // dropped.
  std::vector<double> many;
  for (int k = 0; k < 10000; ++k) many.push_back(k);
  // The numbers are the start x and z, the end x and z, and the output scale. The first line runs
  // leftwards and changes depth, which yields no receiver; the second runs leftwards but level and
  // yields one at its end. A scale of 3 keeps x 0, 3, 6 and 9.
  const Case cases[] = {
      {"no column to visit", 20, 10, 10, 5, 0, 1, {}, false},
      {"level, right to left: one receiver in the end column", 20, 10, 0, 5, 0, 1, {5}, false},
      {"every third of ten", 20, 0, 0, 9, 0, 3, {0, 3, 6, 9}, false},
      {"10,001 positions", 10000, 0, 0, 10000, 0, 1, many, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one prompter, so messages of an earlier case have to go before they are
    // counted.
    prompter_->shown.clear();
    SetRaster(c.nx, 10, 1.0);
    Raster().ReceiverXStart = c.xs;
    Raster().ReceiverZStart = c.zs;
    Raster().ReceiverXEnd = c.xe;
    Raster().ReceiverZEnd = c.ze;
    Raster().OutputScale = c.scale;
    // Filled with a value other than 0 so that the clearing checked at the end can be seen.
    std::vector<int32_t> rows(size_t(c.nx) + 2, 5);
    ASSERT_TRUE(WriteNetworkRaytracingReceivers(File("OUT.NRE").string(), Raster(), rows, 0, picks_));
    const auto lines = FileLines(File("OUT.NRE"));
    // The receivers stand between an opening and a closing slash line. The check ends the test on
    // a mismatch because the indexing below relies on this length.
    ASSERT_EQ(lines.size(), c.xs_written.size() + 2);
    EXPECT_EQ(lines.front(), "/");
    EXPECT_EQ(lines.back(), "/");
    for (size_t k = 0; k < c.xs_written.size(); ++k) {
      ASSERT_EQ(lines[k + 1], Fields({c.zs, c.xs_written[k], 0})) << k;
    }
    EXPECT_EQ(prompter_->shown.size(), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_EQ(prompter_->shown[0].text, "max. number of receiver reached - increase outputscale");
    }
    // Without interfaces the table is cleared.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 0), std::ptrdiff_t(rows.size()));
  }
}

TEST_F(NetworkFilesTest, ReceiversFromInterfacesAndPicks) {
  SetRaster(20, 10, 1.0);
  Raster().ReceiverXStart = 2;
  Raster().ReceiverXEnd = 4;
  Raster().Interfaces = true;
  std::vector<int32_t> rows(22, 0);
  rows[4] = 6;  // x 3
  ASSERT_TRUE(WriteNetworkRaytracingReceivers(File("OUT.NRE").string(), Raster(), rows, 0, picks_));
  // Only the column of x 3 has an entry, so only that receiver moves to depth 6; its neighbours
  // keep the start depth 0.
  EXPECT_EQ(FileLines(File("OUT.NRE")),
            (std::vector<std::string>{"/", Fields({0, 2, 0}), Fields({6, 3, 0}), Fields({0, 4, 0}), "/"}));
  // With interfaces on, the table is still needed and must come back unchanged.
  EXPECT_EQ(rows[4], 6);

  ModellingWindow.Ray3DCheckBox = true;
  // For this output type the receivers come from the picks and not from the line between start and
  // end. In three dimensions y is written third, so the first pick reads 3, 1, 2.
  ModellingWindow.RayOutputType = "data traveltimes";
  picks_.Picks.resize(2);
  picks_.Picks[0].ReceiverX = 1;
  picks_.Picks[0].ReceiverY = 2;
  picks_.Picks[0].ReceiverZ = 3;
  picks_.Picks[1].ReceiverX = 4;
  ASSERT_TRUE(WriteNetworkRaytracingReceivers(File("OUT.NRE").string(), Raster(), rows, 2, picks_));
  EXPECT_EQ(FileLines(File("OUT.NRE")),
            (std::vector<std::string>{"/", Fields({3, 1, 2}), Fields({0, 4, 0}), "/"}));
}

TEST_F(NetworkFilesTest, ListingToPickFile) {
  SetRaster(40, 20, 1.0);
  Raster().SourceX = 10;
  Raster().SourceZ = 2;
  Raster().ReceiverXStart = 0;
  Raster().ReceiverXEnd = 40;
  ModelRecords.ModelParameters.WaveType = 2;
  // The listing mixes commas, semicolons, tabs and blanks, all of which the reader must accept as
  // separators. Each ray has five points and ends at a line of text.
  std::string listing = "header line\n";
  const double receivers[] = {4, 10, 30};
  for (double x : receivers) {
    // Within a ray x rises and time falls from point to point, so the checks below show that the
    // pick is taken from the ray's first point: the receiver's x and the time 20.
    for (int k = 0; k < 5; ++k)
      listing += "0.0, " + std::to_string(x + k) + "; 0.0\t" + std::to_string(20 - k) + "\n";
    listing += "end of ray\n";
  }
  const fs::path list = Ascii("OUT.NRA");
  mtest::WriteBytes(list, listing.data(), listing.size());
  const std::vector<int32_t> none;
  ASSERT_TRUE(ReadNetworkRaytracingTraveltimes(list.string(), "", LineData("OUT.PCK").string(), true, Raster(), none,
                                               none, 4, 1));
  int32_t count = 0;
  TPickList picks;
  bool error = true;
  std::string name = LineData("OUT.PCK").string();
  LoadPickFile(count, picks, error, name, true, false, false, 0, false);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(picks.Header.PickTimeUnit, "ns");
  // The code's sign tells the side of the source at x 10: the receiver at 4 lies to its left and
  // gets -999, those at 10 and 30 get 999.
  const int codes[] = {-999, 999, 999};
  for (int k = 0; k < 3; ++k) {
    const TPickRecord& p = picks.Picks[size_t(k)];
    EXPECT_DOUBLE_EQ(p.ReceiverX, receivers[k]);
    EXPECT_DOUBLE_EQ(p.Time, 20);
    EXPECT_DOUBLE_EQ(p.ShotZ, 2);
    EXPECT_EQ(p.Code, codes[k]);
    EXPECT_EQ(p.Tag, 4);
    // Distance equals the receiver's x, as the receiver line starts at 0. Measured from the
    // source, the first would be 6 and not 4.
    EXPECT_DOUBLE_EQ(p.Distance, receivers[k]);
  }
  // A listing that cannot be opened writes no pick file.
  fs::remove(LineData("OUT.PCK"));
  // The file of the first run was removed above, so one found afterwards could only come from this
  // call.
  EXPECT_FALSE(ReadNetworkRaytracingTraveltimes(Ascii("none.NRA").string(), "", LineData("OUT.PCK").string(), true,
                                                Raster(), none, none, 4, 1));
  EXPECT_FALSE(fs::exists(LineData("OUT.PCK")));
}

// One ray more than a pick list holds: the reader stops at the limit and says
// so instead of overwriting the last pick.
TEST_F(NetworkFilesTest, ListingBeyondThePickLimit) {
  SetRaster(40, 20, 1.0);
  std::string listing = "h\n";
  listing.reserve(size_t(kMaxPicks + 1) * 12);
  // All rays carry time 3 except the one beyond the limit, which carries 9, so a pick overwritten
  // by it would be noticed.
  for (int k = 0; k <= kMaxPicks; ++k) listing += (k == kMaxPicks ? "9 9 9 9\nx\n" : "1 2 0 3\nx\n");
  const fs::path list = Ascii("BIG.NRA");
  mtest::WriteBytes(list, listing.data(), listing.size());
  const std::vector<int32_t> none;
  ASSERT_TRUE(ReadNetworkRaytracingTraveltimes(list.string(), "", LineData("BIG.PCK").string(), true, Raster(), none,
                                               none, 1, 0));
  EXPECT_TRUE(prompter_->sawText(PickCapacityMessage()));
  const auto bytes = mtest::ReadBytes(LineData("BIG.PCK"));
  // The pick file is a header of 145 bytes followed by 84 bytes per pick, so its size proves that
  // exactly kMaxPicks were written.
  ASSERT_EQ(bytes.size(), 145u + size_t(kMaxPicks) * 84u);
  double lastTime = 0;
  // The time is the double at byte 56 of the last record. It is copied out because its position in
  // the buffer need not be aligned for a double.
  std::memcpy(&lastTime, bytes.data() + bytes.size() - 84 + 56, 8);
  EXPECT_EQ(lastTime, 3.0);
}

}  // namespace
