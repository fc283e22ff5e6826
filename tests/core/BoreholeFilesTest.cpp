// Antenna positions of crosshole surveys from RAMAC trace tables, deviation
// logs and borehole paths.
#include <gtest/gtest.h>

#include <cmath>

#include "GeometryInputFixture.h"
#include "core/BoreholeFiles.h"
#include "state/ProfileState.h"

namespace {

using gtest_core::GeometryInputTest;

// Writes the small profiles whose trace headers the imports below change. The text files, header
// reading and recorded prompts come from GeometryInputTest.
class BoreholeFilesTest : public GeometryInputTest {
 protected:
  std::string MakeProfile(int traces) {
    return WriteProfile("HOLE", traces, [](int t, TTraceRecordWithSamples& h) {
      // Traces are numbered from 1 here. The -9 marks coordinates that an import has not touched,
      // while the z values -t and -2t later serve as depths along the shot and receiver holes.
      h.Distance = 100 + t;
      h.ShotX = h.ShotY = h.ReceiverX = h.ReceiverY = h.CMPX = h.CMPY = -9;
      h.ShotZ = -1.0 * t;
      h.ReceiverZ = -2.0 * t;
    });
  }
  // Starts as true, so a successful import has to clear it.
  bool failed = true;
};

TEST_F(BoreholeFilesTest, TlfLinesGiveDepthsInThePlaneOfTheBoreholes) {
  const std::string data = MakeProfile(14);
  // The first line is a caption. A row "0 10" covers traces 1 to 10, and the unreadable 12.5 must
  // not be taken as 12, or traces 11 and 12 would move.
  const std::string tlf = WriteText("RUN.TLF",
                                    "first last tx-start tx-end rx\n"
                                    "0 10 1.0 5.5 3.0\n"
                                    "10 10 7 7 7\n"  // no trace lies in first+1 .. last
                                    "10 12.5 2 2 4\n");  // an unreadable line ends the table
  ImportRamacBoreholeFiles(failed, data, tlf, 2.5f, 12.5f, false);
  ASSERT_FALSE(failed);
  const auto h = Headers(data);
  for (int t = 1; t <= 10; ++t) {
    SCOPED_TRACE(t);
    const TTraceHeaderRecord& r = h[size_t(t - 1)];
    // The step is (5.5 - 1.0) / 10, divided by last minus first, so trace 10 lies at 5.05 and does
    // not reach the end value 5.5.
    EXPECT_NEAR(r.ShotY, 1.0 + (t - 1) * 0.45, 1e-12);
    EXPECT_EQ(r.ShotX, 2.5);
    EXPECT_EQ(r.ShotZ, 0);
    EXPECT_EQ(r.ReceiverX, 12.5);
    EXPECT_EQ(r.ReceiverY, 3.0);
    EXPECT_EQ(r.ReceiverZ, 0);
    EXPECT_EQ(r.CMPY, (r.ShotY + 3.0) / 2);
    EXPECT_EQ(r.Distance, 100 + t);  // the distance is not written
    EXPECT_EQ(r.Marker, 0);
  }
  EXPECT_EQ(h[10].ShotY, -9);
  EXPECT_TRUE(interpolation.calls.empty());
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(BoreholeFilesTest, DeviationLogsGiveTheLoggedPositions) {
  const std::string data = MakeProfile(5);
  // The columns are depth, x, y and z. Depth 4 lies 0.4 of the way from the first line to the
  // second, which gives x 0.4 and z 96.
  WriteText("F1.FOT", "0 0 0 100\n10 1 2 90\n20 3 4 80\n");
  WriteText("F2.FOT", "0 50 0 100\n");
  const std::string tlf = WriteText("DEV.TLF", "caption\n0 5 0 20 7\n");
  ImportRamacBoreholeFiles(failed, data, tlf, 0, 0, true);
  ASSERT_FALSE(failed);
  const auto h = Headers(data);
  // Depths 0, 4, 8, 12, 16: on the first line, between lines 1 and 2, and
  // beyond the second-to-last line (the last line's position).
  const double x[] = {0, 0.4, 0.8, 3, 3}, z[] = {100, 96, 92, 80, 80};
  for (int t = 0; t < 5; ++t) {
    EXPECT_NEAR(h[size_t(t)].ShotX, x[t], 1e-12) << t;
    EXPECT_NEAR(h[size_t(t)].ShotZ, z[t], 1e-12) << t;
    EXPECT_EQ(h[size_t(t)].ReceiverX, 50) << t;
    EXPECT_EQ(h[size_t(t)].ReceiverZ, 100) << t;
  }

  prompter->clear();
  // The transmitter log is still there, so this shows that a failure on the second file also
  // leaves the profile unchanged.
  std::filesystem::remove(project.root() / "ASCII" / "F2.FOT");
  const std::string before = Bytes(data);
  ImportRamacBoreholeFiles(failed, data, tlf, 0, 0, true);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("error during opening Ramac borehole file " + (project.root() / "ASCII").string() +
                                "/F2.FOT"));
  EXPECT_EQ(Bytes(data), before);

  std::string many;
  // Five lines more than the limit: the import reports it but goes on with the lines it has.
  // Receiver depth 7 then falls on the line with z -7.
  for (int k = 0; k < 10005; ++k) many += std::to_string(k) + " 0 0 " + std::to_string(-k) + "\n";
  WriteText("F2.FOT", many);
  prompter->clear();
  ImportRamacBoreholeFiles(failed, data, tlf, 0, 0, true);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(prompter->sawText("max.number 10000 of borehole values reached"));
  EXPECT_EQ(Headers(data)[0].ReceiverZ, -7);
}

TEST_F(BoreholeFilesTest, PathsTurnDepthsAlongTheHoleIntoPoints) {
  BoreholePath path;
  // Read unsorted, with a caption and a line of x only.
  ASSERT_TRUE(ReadBoreholeFile(WriteText("S.TXT", "x y z\n0;0;80\n5\n0,0,100\n"), path));
  ASSERT_EQ(path.Count(), 3u);
  EXPECT_EQ(path.Z, (std::vector<double>{100, 80, 80}));
  EXPECT_EQ(path.X, (std::vector<double>{0, 0, 5}));  // the x-only line takes y and z of the line before
  const std::vector<double> levels = BoreholeLevels(path);
  // Levels fall by the length along the hole, not by z: the level step of 5 from x 0 to 5 lowers
  // 80 to 75 although z stays 80.
  EXPECT_EQ(levels, (std::vector<double>{100, 80, 75}));
  struct Case {
    double depth, x, z;
  };
  // Depths are negative downwards. Depth -22 means level 78, 2 into the horizontal piece, so x is
  // 2 and z 80. Depth -30 goes 5 past the end and continues straight down to z 75, while a depth
  // above the top stays at the first point.
  const Case cases[] = {{0, 0, 100}, {-5, 0, 95}, {-20, 0, 80}, {-22, 2, 80}, {-25, 5, 80}, {-30, 5, 75}, {3, 0, 100}};
  for (const Case& c : cases) {
    double x = 0, y = 0, z = 0;
    BoreholePointAt(path, levels, c.depth, x, y, z);
    EXPECT_NEAR(x, c.x, 1e-12) << c.depth;
    EXPECT_NEAR(z, c.z, 1e-12) << c.depth;
  }
  // The walk down the path, step by step, finds the same points.
  std::vector<double> px, py, pz;
  for (int k = 0; k < 40; ++k) px.push_back(std::sin(k * 0.3)), py.push_back(k * 0.1), pz.push_back(100 - k * 0.7);
  const BoreholePath spiral{px, py, pz};
  const std::vector<double> spiralLevels = BoreholeLevels(spiral);
  // The path is less than 30 long, so the range also covers depths beyond its last point.
  for (double depth = 0; depth > -45; depth -= 0.37) {
    const double m = pz[0] + depth;
    double x = px[0], y = py[0], z = pz[0], l = pz[0], q = pz[0];
    for (size_t k = 0; l > m && k + 1 < px.size();) {
      ++k;
      l -= std::sqrt(std::pow(px[k] - px[k - 1], 2) + std::pow(py[k] - py[k - 1], 2) + std::pow(pz[k] - pz[k - 1], 2));
      if (l <= m) {
        // The weight runs from 0 at the current point to 1 at the previous one. Two equal levels,
        // as from a repeated point, would otherwise divide by zero.
        const double w = q == l ? 0 : (m - l) / (q - l);
        x = px[k] + (px[k - 1] - px[k]) * w, y = py[k] + (py[k - 1] - py[k]) * w, z = pz[k] + (pz[k - 1] - pz[k]) * w;
      } else if (k + 1 == px.size()) {
        x = px[k], y = py[k], z = pz[k] - (l - m);
      }
      q = l;
    }
    double gx = 0, gy = 0, gz = 0;
    BoreholePointAt(spiral, spiralLevels, depth, gx, gy, gz);
    // The comparison is exact, so rearranging the arithmetic on either side can fail here through
    // rounding alone.
    EXPECT_EQ(gx, x) << depth;
    EXPECT_EQ(gy, y) << depth;
    EXPECT_EQ(gz, z) << depth;
  }
}

// A written item that does not convert is a typing error: its line is left
// out and named, not read with the value of the line before.
TEST_F(BoreholeFilesTest, PathLineWithAnUnreadableItemIsLeftOutAndNamed) {
  BoreholePath path;
  // The third line ends in the letter O, not a zero. The last line is only short, not unreadable,
  // so it is kept and takes y and z from the line before.
  const std::string file = WriteText("T.TXT", "0 0 100\n1 x 90\n0 0 8O\n3 0 70\n4\n");
  ASSERT_TRUE(ReadBoreholeFile(file, path));
  EXPECT_EQ(path.X, (std::vector<double>{0, 3, 4}));
  EXPECT_EQ(path.Z, (std::vector<double>{100, 70, 70}));
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text,
            "borehole file " + file + ": lines 2, 3 not used - a number is missing or cannot be read");
}

TEST_F(BoreholeFilesTest, DeviationFilesMoveShotAndReceiverOntoTheirPaths) {
  const std::string data = MakeProfile(3);
  const std::string source = WriteText("SRC.TXT", "0 0 100\n0 0 80\n");
  // The hole runs 6 in x and 8 in y over a length of 10, hence 0.6 and 0.8 per unit. Trace 3 has
  // depth -6 and lands at x 13.6, y 9.8.
  const std::string receiver = WriteText("REC.TXT", "10 5 100\n16 13 100\n");
  ApplyBoreholeDeviationFiles(failed, data, source, receiver);
  ASSERT_FALSE(failed);
  const auto h = Headers(data);
  for (int t = 1; t <= 3; ++t) {
    const TTraceHeaderRecord& r = h[size_t(t - 1)];
    EXPECT_NEAR(r.ShotZ, 100 - t, 1e-12) << t;  // shot z -t along a vertical hole
    EXPECT_NEAR(r.ReceiverX, 10 + 0.6 * 2 * t, 1e-12) << t;  // 2t along a level hole
    EXPECT_NEAR(r.ReceiverY, 5 + 0.8 * 2 * t, 1e-12) << t;
    EXPECT_EQ(r.ReceiverZ, 100) << t;
    // Unlike the RAMAC import, this one leaves the midpoint alone.
    EXPECT_EQ(r.CMPX, -9) << t;
  }
  const std::string missing = (project.root() / "ASCII" / "NONE.TXT").string();
  // Taken after the successful run, so the failing call must keep the positions already moved.
  const std::string before = Bytes(data);
  ApplyBoreholeDeviationFiles(failed, data, source, missing);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("error during opening borehole file " + missing));
  EXPECT_EQ(Bytes(data), before);
}

}  // namespace
