// The text files of the header editors read back by an independent Python
// reader (tests/scripts/header_text_formats.py): .DST lines, the export
// layout file, the free layout through numpy.loadtxt, and the projective
// fit against numpy.linalg.solve.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <sstream>

#include "GeometryFixture.h"
#include "core/GeometryTables.h"
#include "geometry/TraceHeaderAsciiExport.h"
#include "geometry/TraceHeaderTable.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"
#include "support/PythonScript.h"

namespace {

using gtest_geometry::GeometryTest;

// Checks the program's header text files and projective fit against a Python script that shares
// none of the program's code. A test writes a profile or fills a grid, calls the exporter,
// importer or fit, and runs the script in the matching mode. Where the program did the writing,
// the script prints numbers on its standard output, which Rows turns into values to compare. The
// exit code is asserted before the output is used, because a failed run prints text that is no
// result. File names, folders and export settings travel through the global state, so they are set
// before the call that reads them.
class HeaderTextFormatsOracleTest : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    std::filesystem::create_directories(project.root() / "ASCII");
  }
  // Gives one vector per output line. Reading a line stops at its first token that is no number,
  // and an empty line gives an empty row, so the callers check the size before they compare
  // fields.
  std::vector<std::vector<double>> Rows(const std::string& output) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::vector<double> v;
      double d = 0;
      while (fields >> d) v.push_back(d);
      rows.push_back(v);
    }
    return rows;
  }
};

TEST_F(HeaderTextFormatsOracleTest, DstLinesOfTheTableParseBackToTheirValues) {
  // The values strain a text format in different ways: 0.1 has no exact binary form, ShotX needs
  // many digits, ReceiverX is tiny, ReceiverY is huge, and trace 3 holds a plain zero among the
  // tiny numbers.
  WriteProfile("D", 12, [](int t, TTraceRecordWithSamples& h) {
    h.Distance = 0.1 * t;
    h.ShotX = 5432109.123456789 * t;
    h.ShotY = -1.0 / t;
    h.ReceiverX = t == 3 ? 0 : 1e-300 * t;
    h.ReceiverY = -7e22;
    h.ShotZ = 12;
    h.ReceiverZ = -0.000123;
  });
  TraceHeaderGrid g;
  g.ColumnCount = 11;
  ASSERT_TRUE(LoadTraceHeaderTable(g, Files.DataFileNames[1]));
  std::string name = (project.root() / "ASCII" / "geo.txt").string();
  ASSERT_TRUE(SaveTraceHeaderGridAsDst(g, name));
  const ScriptResult r = RunTestScript("header_text_formats.py", {"dst", name});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto rows = Rows(r.output);
  ASSERT_EQ(rows.size(), 12u);
  for (int t = 1; t <= 12; ++t) {
    const std::vector<double>& v = rows[size_t(t - 1)];
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0], t);
    // The reference is the loaded grid and not the formulas above, so a difference comes from the
    // text file or its reader. The order is that of the fields behind the trace number.
    const double expected[] = {g.At(t, kColDistance), g.At(t, kColShotX), g.At(t, kColShotY), g.At(t, kColRecX),
                               g.At(t, kColRecY),     g.At(t, kColShotZ), g.At(t, kColRecZ)};
    // The tolerance is relative. ShotX of trace 12 is about 6.5e7 and may differ by about 6.5e-7,
    // while the zero ReceiverX of trace 3 has tolerance 0 and must come back exactly.
    for (size_t k = 0; k < 7; ++k) EXPECT_NEAR(v[k + 1], expected[k], std::fabs(expected[k]) * 1e-14) << t << " " << k;
  }
}

TEST_F(HeaderTextFormatsOracleTest, DstWrittenByPythonLoadsIntoTheTraceHeaders) {
  const std::string data = WriteProfile("D", 6);
  const std::string dst = (project.root() / "ASCII" / "PY.DST").string();
  // The count handed to the script matches the six traces of the profile, so each trace has a line
  // to take its values from.
  const ScriptResult r = RunTestScript("header_text_formats.py", {"write-dst", dst, "6"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Starts as the bad result, so an import that never sets the flag fails the test.
  bool failed = true;
  ImportShotGeometryFile(failed, data, dst, true, false);  // "load from AsciiFile"
  ASSERT_FALSE(failed);
  TraceHeaderGrid g;
  g.ColumnCount = 11;
  ASSERT_TRUE(LoadTraceHeaderTable(g, data));
  for (int t = 1; t <= 6; ++t) {
    SCOPED_TRACE(t);
    // The formulas from here on have to match those the script writes. EXPECT_DOUBLE_EQ leaves 4
    // units in the last place, which matters for 1e-3 * t, a value without an exact binary form.
    EXPECT_DOUBLE_EQ(g.At(t, kColDistance), 0.5 * t);
    EXPECT_DOUBLE_EQ(g.At(t, kColShotX), 500000.125 + t);
    EXPECT_DOUBLE_EQ(g.At(t, kColShotY), -t / 8.0);
    EXPECT_DOUBLE_EQ(g.At(t, kColRecX), 1e-3 * t);
    EXPECT_DOUBLE_EQ(g.At(t, kColRecY), -1e6 * t);
    EXPECT_DOUBLE_EQ(g.At(t, kColRecZ), 2.0 * t);
  }
}

TEST_F(HeaderTextFormatsOracleTest, LayoutFileAndFreeLayoutAsNumpyReadsThem) {
  // The layout file name depends on this directory. Pointing it at the temporary project puts the
  // file where the script looks for it below.
  Dirs.ProgramDirectory = project.root().string();
  for (int f : {1, 2, 6, 13, 14}) {
    // The places are updated after each tick, as if the boxes were ticked one by one, and each
    // newly ticked field takes the next free place.
    TraceHeaderAscii.Ticked[size_t(f)] = true;
    UpdateAsciiExportPlaces();
  }
  TraceHeaderAscii.Separator = 2;
  SaveAsciiExportLayout(AsciiExportLayoutFileName());
  const ScriptResult layout = RunTestScript("header_text_formats.py",
                                            {"layout", (project.root() / "TraceHeaderAsciiFormat.txt").string()});
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  // The first number is the separator, then come the places of fields 1 to 14, with 0 for an
  // unticked one. Fields 1, 2, 6, 13 and 14 hold places 1 to 5.
  EXPECT_EQ(layout.output, "2 1 2 0 0 0 3 0 0 0 0 0 0 4 5\n");

  WriteProfile("F", 7, [](int t, TTraceRecordWithSamples& h) {
    h.Distance = 1.25 * t;
    h.ReceiverX = -3000.5 * t;
    h.Marker = int16_t(t % 2);
    h.TimeCollect = 3600 * t;
  });
  // The index is the separator's number in the layout, and the same word tells the script which
  // delimiter to split at.
  const char* names[] = {"tab", "blank", "comma"};
  for (int sep = 0; sep < 3; ++sep) {
    SCOPED_TRACE(names[sep]);
    TraceHeaderAscii.Separator = sep;
    TraceHeaderAscii.FileName = std::string("free_") + names[sep] + ".txt";
    ASSERT_TRUE(ExportPrimaryTraceHeaders());
    const std::string file = (project.root() / "ASCII" / TraceHeaderAscii.FileName).string();
    const ScriptResult r = RunTestScript("header_text_formats.py", {"loadtxt", file, names[sep]});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The script answers with one line: the number of rows, the number of columns, then the sum of
    // each column.
    const auto v = Rows(r.output)[0];
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v[0], 7);
    EXPECT_EQ(v[1], 5);
    // Traces 1 to 7 add up to 28, so a column of c * t sums to 28 * c. The factors 1.25 and
    // -3000.5 are exact in binary, which allows comparing without a tolerance.
    EXPECT_EQ(v[2], 28);           // trace numbers
    EXPECT_EQ(v[3], 1.25 * 28);    // distances
    EXPECT_EQ(v[4], -3000.5 * 28); // receiver x
    // Marker is t % 2, so traces 1, 3, 5 and 7 contribute one each.
    EXPECT_EQ(v[5], 4);            // markers
    EXPECT_EQ(v[6], 3600 * 28);    // time collect
  }
}

TEST_F(HeaderTextFormatsOracleTest, ProjectiveFitAgreesWithNumpy) {
  // Each entry is a source x and y followed by its target x and y. Four such pairs give eight
  // equations, just enough for the eight unknowns of a plane projective map.
  const std::array<std::array<double, 4>, 4> pairs = {
      {{0, 0, 100, 200}, {10, 0, 130, 195}, {10, 8, 138, 240}, {0, 8, 96, 230}}};
  // Two points lie inside the source corners and two outside, so the fit is also compared where it
  // extrapolates.
  const std::vector<std::pair<double, double>> points = {{3, 4}, {-2, 11}, {9.5, 0.25}, {50, -20}};
  TraceHeaderGrid g;
  g.ColumnCount = 11;
  g.Rows.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    // Grid rows count from 1, while the points count from 0.
    g.At(int32_t(i + 1), kColRecX) = points[i].first;
    g.At(int32_t(i + 1), kColRecY) = points[i].second;
  }
  // The grid is transformed in place. The untransformed coordinates survive in points, from which
  // the script gets its input.
  ASSERT_TRUE(ProjectiveTransformGrid(g, pairs));
  for (size_t i = 0; i < points.size(); ++i) {
    std::vector<std::string> args = {"projective"};
    for (const auto& p : pairs)
      for (double d : p) args.push_back(std::to_string(d));
    // std::to_string writes six decimals, so the points and pairs must be exact within six
    // decimals, or both sides would compute from different input.
    args.push_back(std::to_string(points[i].first));
    args.push_back(std::to_string(points[i].second));
    const ScriptResult r = RunTestScript("header_text_formats.py", args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto v = Rows(r.output)[0];
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(g.At(int32_t(i + 1), kColRecX), v[0], 1e-9) << i;
    EXPECT_NEAR(g.At(int32_t(i + 1), kColRecY), v[1], 1e-9) << i;
  }
}

}  // namespace
