/*
 * Runs the travel-time tomography in 2D and 3D and checks its results against an outside Python
 * script, plain-loop twins of the fast routines and values worked out by hand. A test writes a
 * start model and a file of travel-time records into the temporary project, runs the inversion,
 * then reads back the FINAL rasters, report and profile header. The two go through shared globals:
 * ModellingWindow names the data file and the result, and Tomography returns the message log and
 * unit factor. The start model, the data and the file names must therefore be in place before a
 * run.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "TomographyFixture.h"
#include "core/HeaderRecord.h"
#include "modelling/engines/Tomography.h"
#include "state/DisplaySettings.h"
#include "support/PythonScript.h"

namespace {

using namespace ttest;

class TomographyEngineTest : public mtest::ModellingTest {
 protected:
  // The base SetUp has to come first, because the folder is made under project_.root(). The runs
  // put FINAL.DAT and FINAL.PAR into ROHDATA, and "FINAL" is the base name under which the tests
  // look for the results.
  void SetUp() override {
    ModellingTest::SetUp();
    fs::create_directories(project_.root() / "ROHDATA");
    ModellingWindow.FinalModelEdit = "FINAL";
  }
  fs::path Data() const { return project_.root() / "ASCII" / "DATA.TOM"; }
  // Replaces the whole data file and points the engine at it. The stream is a temporary, so the
  // text is flushed and the file closed before a run opens it, and binary mode keeps the line ends
  // exactly as the test spells them.
  void WriteData(const std::string& text) {
    std::ofstream(Data(), std::ios::binary) << text;
    ModellingWindow.TomographyDataFileName = Data().string();
  }
  // failed starts as true, so a run that returns without clearing it counts as a failure. p is a
  // copy, so the caller can change one setting and run again from its own values.
  bool Run2D(TTomographyParameters p, int secondCoordinate = 1) {
    bool failed = true;
    TRayRasterParameters ray;
    const float zero = 0;
    RunTomography(p, failed, ray, 1, Tomography.TopRow, zero, true, secondCoordinate);
    return !failed;
  }
  std::string Report() const { return mtest::ReadText(ModelPath("FINAL.INF")); }
};

// ny = 1 goes through the 2D tracer and ny = 4 through the 3D one. The time of a ray is the sum of
// segment length times cell slowness, and the script's exit code decides whether the times agree.
TEST_F(TomographyEngineTest, StraightRayTimesEqualNumpyIn2DAnd3D) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> slow(0.5f, 2.0f);
  for (const int ny : {1, 4}) {
    const int nx = 9, nz = 7;
    std::vector<float> s(size_t(nx * nz * ny));
    for (float& v : s) v = slow(random);
    std::vector<float> rays;
    std::vector<double> times;
    // Cells are centred on whole numbers, so n cells span 0.5 to n + 0.5. The random ends stay 0.1
    // inside that span, which keeps every ray within the raster.
    std::uniform_real_distribution<float> px(0.6f, nx + 0.4f), pz(0.6f, nz + 0.4f), py(0.6f, ny + 0.4f);
    std::vector<TRaySegment> segments;
    // Random rays and rays along a row, a column and a diagonal.
    std::vector<std::array<float, 6>> list = {{1, 3, 1, 9, 3, 1}, {4, 1, 1, 4, 7, 1}, {1, 1, 1, 7, 7, 1}};
    // A braced list is evaluated from left to right, so the random draws are taken in a fixed
    // order. In 2D the y of both ends stays at 1, the only plane there is.
    for (int k = 0; k < 200; ++k)
      list.push_back({px(random), pz(random), ny > 1 ? py(random) : 1, px(random), pz(random), ny > 1 ? py(random) : 1});
    const float delta = 0.25f;
    for (const auto& r : list) {
      // A ray is stored as x, z, y of one end and then of the other, so the 2D call takes entries
      // 0, 1, 3 and 4 and skips y.
      if (ny == 1) TraceStraightRay(r[0], r[1], r[3], r[4], delta, nx, nz, segments);
      else {
        const float a[3] = {r[0], r[1], r[2]}, b[3] = {r[3], r[4], r[5]};
        // The cell counts have to follow the same x, z, y order as the ray ends.
        const int32_t cells[3] = {nx, nz, ny};
        TraceStraightRay3D(a, b, delta, cells, segments);
      }
      double t = 0;
      // Segment indices count from 1 and the row runs fastest, then the column, then the plane.
      // With nz = 7, plane 1, column 2, row 3 is value (0 + 1) * 7 + 2 = 9.
      for (const TRaySegment& g : segments)
        t += double(g.Length) * s[size_t(((g.Plane - 1) * nx + g.Column - 1) * nz + g.Row - 1)];
      times.push_back(t);
      rays.insert(rays.end(), r.begin(), r.end());
    }
    const fs::path dir = project_.root();
    // The files are bare arrays without a header, so the script can know the shape only from the
    // counts passed to it. The slownesses must keep the row-fastest order used in the sum above.
    mtest::WriteBytes(dir / "rays.f32", rays.data(), rays.size() * 4);
    mtest::WriteBytes(dir / "slow.f32", s.data(), s.size() * 4);
    mtest::WriteBytes(dir / "times.f64", times.data(), times.size() * 8);
    // The last argument, "0.25", repeats delta as text: change both together, or the two sides
    // trace with different steps.
    const ScriptResult r = RunTestScript("tomography_oracle.py",
                                         {"raytimes", (dir / "rays.f32").string(), (dir / "slow.f32").string(),
                                          (dir / "times.f64").string(), std::to_string(nx), std::to_string(nz),
                                          std::to_string(ny), "0.25"});
    EXPECT_EQ(r.exitCode, 0) << "ny " << ny << ": " << r.output;
  }
}

TEST_F(TomographyEngineTest, RaysWithCoincidingOrSameCellEndsHaveTheirTrueLength) {
  std::vector<TRaySegment> g;
  TraceStraightRay(3.2f, 2.0f, 3.2f, 2.0f, 1, 10, 10, g);
  double length = 0;
  // Summing leaves the tracer free to return no segment at all or segments of length 0 for a ray
  // without extent.
  for (const auto& s : g) length += s.Length;
  EXPECT_EQ(length, 0);
  // Both ends lie in column 3 and are closer together than the step of 1. The ray must give one
  // segment of 0.2, not a whole step and not nothing.
  TraceStraightRay(3.1f, 2.0f, 3.3f, 2.0f, 1, 10, 10, g);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_NEAR(g[0].Length, 0.2f, 1e-6);
  EXPECT_EQ(g[0].Column, 3);
}

TEST_F(TomographyEngineTest, CrossholeBlockIsFoundWithItsSignAndPlaceAsLsqrFindsIt) {
  ASSERT_EQ(RunTestScript("tomography_oracle.py", {"survey", Data().string()}).exitCode, 0);
  // The script has written the data file itself, so only its name is set here; WriteData would
  // overwrite the survey.
  ModellingWindow.TomographyDataFileName = Data().string();
  TTomographyParameters p = CrossholeParameters();
  WriteStartModel(ModelFolder(), p, 1000);
  ASSERT_TRUE(Run2D(p)) << (prompter_->shown.empty() ? "" : prompter_->shown.back().text);
  const std::vector<float> v = ReadRasterValues(ModelPath("FINAL.FDP"), 21, 21);
  ASSERT_EQ(v.size(), 441u);
  const TPeak peak = PeakCell(v, 21, 1000);
  const int pi = peak.Column, pj = peak.Row;
  EXPECT_GT(peak.Value, 1000) << "faster block";
  // The block covers cells 9..13 (x and depth 4..6 m); one cell more either side.
  EXPECT_GE(pi, 8);
  // At a step of 0.5 m from 0, cell 9 lies at (9 - 1) * 0.5 = 4 m and cell 13 at 6 m. The peak may
  // miss the block by one cell.
  EXPECT_LE(pi, 14);
  EXPECT_GE(pj, 8);
  EXPECT_LE(pj, 14);

  const ScriptResult r = RunTestScript("tomography_oracle.py", {"lsqr", Data().string(), "21", "21", "0.5", "0", "0", "1000"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::istringstream in(r.output);
  // The zeros make output that cannot be parsed fail the checks below, since neither 0 as a sign
  // nor 0 as a cell is accepted.
  int li = 0, lj = 0, sign = 0;
  in >> li >> lj >> sign;
  EXPECT_EQ(sign, 1) << r.output;
  EXPECT_GE(li, 8);
  EXPECT_LE(li, 14);
  EXPECT_GE(lj, 8);
  EXPECT_LE(lj, 14);
  // Only the columns of the two peaks are compared with each other; the rows are each held to
  // 8..14 on their own.
  EXPECT_LE(std::abs(li - pi), 2) << "lsqr peak " << li << " " << lj << ", run peak " << pi << " " << pj;

  // The report, rasters and the profile as outside readers see them.
  const std::string report = Report();
  const auto at = report.find("Number Of Iterations  : ");
  ASSERT_NE(at, std::string::npos);
  // 24 is the length of the label searched for above, so the number is read from just behind it up
  // to the line end. The label and the 24 have to change together.
  const int k = std::stoi(report.substr(at + 24));
  const ScriptResult rep = RunTestScript("tomography_oracle.py", {"report", ModelPath("FINAL.INF").string(), std::to_string(k)});
  EXPECT_EQ(rep.exitCode, 0) << rep.output << report;
  EXPECT_EQ(RunTestScript("tomography_oracle.py", {"raster", ModelPath("FINAL.CON").string(), "21", "21"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(project_.root() / "ROHDATA" / "FINAL.DAT"));
  EXPECT_TRUE(fs::exists(project_.root() / "ROHDATA" / "FINAL.PAR"));
  EXPECT_FALSE(Tomography.Memo1.empty());
  // The folder as the disk spells it.
  EXPECT_EQ(Tomography.Memo1.back(), "final model has been stored under " + Dirs.ProjectDirectory + "/ROHDATA/FINAL.DAT");
}

TEST_F(TomographyEngineTest, CurvedRaysFindTheBlockAndLeaveTheDataFileAlone) {
  ASSERT_EQ(RunTestScript("tomography_oracle.py", {"survey", Data().string()}).exitCode, 0);
  ModellingWindow.TomographyDataFileName = Data().string();
  // Read before the run, so that a run that rewrites its input, even with equal-looking numbers,
  // shows up in the comparison afterwards.
  const std::string before = mtest::ReadText(Data());
  TTomographyParameters p = CrossholeParameters();
  p.CurvedRay = true;
  p.StartCurvedRay = 3;
  p.MaxIterations = 8;
  WriteStartModel(ModelFolder(), p, 1000);
  ASSERT_TRUE(Run2D(p)) << (prompter_->shown.empty() ? "" : prompter_->shown.back().text);
  EXPECT_EQ(mtest::ReadText(Data()), before);
  const std::vector<float> v = ReadRasterValues(ModelPath("FINAL.FDP"), 21, 21);
  ASSERT_EQ(v.size(), 441u);
  const TPeak peak = PeakCell(v, 21, 1000);
  EXPECT_GT(peak.Value, 1000);
  // Cell 11 is the middle of the block's cells 9..13, and a tolerance of 3 allows 8..14, the same
  // range as for straight rays.
  EXPECT_NEAR(peak.Column, 11, 3);
  EXPECT_NEAR(peak.Row, 11, 3);
  // One source position is no curved run.
  WriteData("10 1 0 0 1 10 0 9\r\n10 1 0 0 1 10 0 5\r\n");
  // Both records start at 0 0 1 and differ only in the receiver, so there is a single source
  // position and the run must be refused.
  EXPECT_FALSE(Run2D(p));
  EXPECT_TRUE(prompter_->sawText("error - curved ray not allowed if only one shot is present"));
}

TEST_F(TomographyEngineTest, ProfileStepEqualsSpaceIncrementWhateverTheUnitFactor) {
  struct Case {
    float step;
    float factor;
  };
  // The steps call for a factor below, equal to and above 1. Whichever factor the engine picks,
  // the profile header must give back the plain step.
  for (const Case c : {Case{20, 0.001f}, Case{1, 1}, Case{0.005f, 1000}}) {
    SCOPED_TRACE(c.step);
    TTomographyParameters p = CrossholeParameters();
    p.SpaceIncrement = c.step;
    p.XMin = 100 * c.step;
    p.XMax = p.XMin + 4 * c.step;
    p.ZMax = 4 * c.step;
    p.NX = p.NZ = 4;
    p.MaxIterations = 1;
    WriteStartModel(ModelFolder(), p, 1000);
    // The records carry x with this offset while XMin does without it. At a step of 20, XMin is
    // 2000 and the first source lies at 3002000.
    Tomography.TomographyXOffset = 3000000;
    std::ostringstream data;
    // The default of 6 digits would print 3000000.52 as 3e+06 and put all the points at one x.
    data.precision(12);
    // Double is needed here: floats near 3000000 are 0.25 apart, so a step of 0.005 would vanish.
    const double x0 = 3000000 + double(p.XMin), h = c.step;
    data << 4 * h << " 1 " << x0 << " 0 " << h << " " << x0 + 4 * h << " 0 " << 3 * h << "\r\n";
    data << 4 * h << " 1 " << x0 << " 0 " << 3 * h << " " << x0 + 4 * h << " 0 " << h << "\r\n";
    WriteData(data.str());
    ASSERT_TRUE(Run2D(p)) << (prompter_->shown.empty() ? "" : prompter_->shown.back().text);
    EXPECT_FLOAT_EQ(Tomography.TomographyUnitFactor, c.factor);
    const ScriptResult r = RunTestScript("tomography_oracle.py", {"header", (project_.root() / "ROHDATA" / "FINAL.PAR").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream in(r.output);
    double increment = 0, startX = 0;
    int traces = 0, samples = 0;
    in >> increment >> startX >> traces >> samples;
    // The tolerance is relative because the steps range from 0.005 to 20.
    EXPECT_NEAR(increment, c.step, c.step * 1e-5);
    EXPECT_NEAR(startX, 3000000 + 100 * double(c.step), 1e-3);
    // 4 intervals have 5 nodes, and each node column becomes a trace with a sample per node row.
    EXPECT_EQ(traces, 5);
    EXPECT_EQ(samples, 5);
    const ScriptResult con = RunTestScript("tomography_oracle.py", {"raster", ModelPath("FINAL.CON").string(), "5", "5"});
    EXPECT_EQ(con.exitCode, 0) << con.output;
  }
}

TEST_F(TomographyEngineTest, RecordsAreRefusedWithTheirReasonsAndBlankLinesSkipped) {
  TTomographyParameters p = CrossholeParameters();
  p.MaxIterations = 1;
  WriteStartModel(ModelFolder(), p, 1000);
  struct Case {
    const char* data;
    const char* message;  // empty: the run goes through
  };
  // In 2D a record that does not read as numbers gets the "blank line found" text, while truly
  // blank lines, before or after a record, are skipped. The 3D reader words the unreadable record
  // differently.
  const Case cases[] = {
      {"10 1 0 0 1 10 0 9\r\n\r\n", ""},
      {"\r\n10 1 0 0 1 10 0 9\r\n\r\n\r\n", ""},
      {"-1 1 0 0 1 10 0 9\r\n", "traveltime < 0 - tomography will be cancelled"},
      {"10 1 -5 0 1 10 0 9\r\n", "source outside model - tomography will be cancelled"},
      {"10 1 0 0 1 10 0 19\r\n", "receiver outside model - tomography will be cancelled"},
      {"10 1 0 0 x 10 0 9\r\n", "blank line found - tomography will be cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // Without this, a message left over from the case before could satisfy sawText.
    prompter_->clear();
    WriteData(c.data);
    const bool ok = Run2D(p);
    EXPECT_EQ(ok, *c.message == 0);
    if (*c.message) {
      EXPECT_TRUE(prompter_->sawText(c.message));
    }
  }
  // A deviation of 0 is refused before anything divides by it.
  p.DefaultDataVariance = 0;
  WriteData("10 1 0 0 1 10 0 9\r\n");
  EXPECT_FALSE(Run2D(p));
  EXPECT_TRUE(prompter_->sawText("data deviation = 0 - tomography will be cancelled"));
}

TEST_F(TomographyEngineTest, IterationLimitIsCappedAt1000) {
  TTomographyParameters p = CrossholeParameters();
  p.NX = p.NZ = 2;
  p.XMax = p.ZMax = 1;
  p.MaxIterations = 5000;
  // Far beyond the cap, so that the run does not stop early for want of progress and the report
  // shows the iteration limit itself.
  p.ConvergenceSearch = 100000;
  p.ForceFirstIteration = true;
  WriteStartModel(ModelFolder(), p, 1000);
  WriteData("1.2 1 0 0 0.2 1 0 0.7\r\n");
  ASSERT_TRUE(Run2D(p));
  EXPECT_NE(Report().find("Number Of Iterations  : 1000\r\n"), std::string::npos);
  // The other settings stay as they are, ForceFirstIteration included; a limit of 1 is then
  // reported as 2 iterations.
  p.MaxIterations = 1;
  ASSERT_TRUE(Run2D(p));
  EXPECT_NE(Report().find("Number Of Iterations  : 2\r\n"), std::string::npos);
}

TEST_F(TomographyEngineTest, ClassTablesTakeDefaultsForMissingFilesAndBadEntries) {
  TTomographyParameters p = CrossholeParameters();
  p.NX = p.NZ = 2;
  p.XMax = p.ZMax = 1;
  p.MaxIterations = 1;
  // A fixed class 1 would hold its cells at 1000 and hide the change limit being measured.
  p.FixFirstLayer = false;
  p.MaxDefaultChange = 10;
  WriteStartModel(ModelFolder(), p, 1000);
  // A time far too short pulls every crossed cell as far as its limit allows.
  WriteData("0.01 1 0 0 0.2 1 0 0.7\r\n");
  struct Case {
    const char* mcl;  // nullptr: no file
    float limitPercent;
  };
  // Only 20 is taken from the file. A missing file, a negative value, a value above 100 and text
  // all fall back to MaxDefaultChange, 10.
  for (const Case c : {Case{nullptr, 10}, Case{"20\r\n", 20}, Case{"-3\r\n", 10}, Case{"150\r\n", 10}, Case{"abc\r\n", 10}}) {
    SCOPED_TRACE(c.mcl ? c.mcl : "none");
    // Removed first so that the case without a file really has none and no case sees the table of
    // the one before.
    fs::remove(ModelPath("F1.MCL"));
    if (c.mcl) std::ofstream(ModelPath("F1.MCL"), std::ios::binary) << c.mcl;
    ASSERT_TRUE(Run2D(p));
    const std::vector<float> v = ReadRasterValues(ModelPath("FINAL.FDP"), 3, 3);
    ASSERT_EQ(v.size(), 9u);
    const float top = *std::max_element(v.begin(), v.end());
    // The limit is a percentage of the start velocity: 20 allows 1200 and 10 allows 1100.
    EXPECT_NEAR(top, 1000 * (1 + c.limitPercent / 100), 0.5);
  }
}

// "fix 1.layer" fixes the cells the class raster puts in class 1; a class
// the raster does not give (here: an empty class file) counts as class 1
// for its change limit but leaves the cell free.
TEST_F(TomographyEngineTest, OnlyReadClassOneIsFixed) {
  TTomographyParameters p = CrossholeParameters();
  p.NX = p.NZ = 2;
  p.XMax = p.ZMax = 1;
  p.MaxIterations = 1;
  p.FixFirstLayer = true;
  p.MaxDefaultChange = 10;
  // The ray is about 1.12 long and needs a time of about 1.12 at velocity 1000, so 0.01 pushes the
  // crossed cells up to their limit.
  WriteData("0.01 1 0 0 0.2 1 0 0.7\r\n");
  fs::remove(ModelPath("F1.MCL"));
  for (const bool classesRead : {true, false}) {
    SCOPED_TRACE(classesRead);
    // Has to come before START.FDI is emptied, since it writes the start model's files afresh.
    WriteStartModel(ModelFolder(), p, 1000);
    if (!classesRead) std::ofstream(ModelPath("START.FDI"), std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(Run2D(p));
    const std::vector<float> v = ReadRasterValues(ModelPath("FINAL.FDP"), 3, 3);
    ASSERT_EQ(v.size(), 9u);
    // With the classes read, the cells are fixed and none rises above 1000. Without them the
    // crossed cells are free and reach the default limit of 10 percent, 1100.
    EXPECT_NEAR(*std::max_element(v.begin(), v.end()), classesRead ? 1000 : 1100, 0.5);
  }
}

TEST_F(TomographyEngineTest, SmoothingAndFillEqualTheirPlainLoopsAndScipy) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> u(0.5f, 2.0f);
  TCellRaster m;
  m.Columns = 23;
  m.Rows = 17;
  m.Values.resize(23 * 17);
  for (float& v : m.Values) v = u(random);
  std::vector<int32_t> top(24, 0);
  // Gives an uneven surface: columns 1 to 5 get 2, 4, 1, 3, 0, and then the pattern repeats. Entry
  // 0 of top is unused because columns count from 1.
  for (int i = 1; i <= 23; ++i) top[size_t(i)] = (i * 7) % 5;
  // The pairs cover smoothing in one direction only, in both, and with windows so large that they
  // run over the edges of the 23 by 17 raster.
  for (const auto& [hx, hz] : std::vector<std::pair<int, int>>{{1, 0}, {0, 2}, {2, 3}, {15, 15}}) {
    TCellRaster a = m, b = m;
    SmoothBelowSurface(a, top, hx, hz);
    SmoothBelowSurfaceLiteral(b, top, hx, hz);
    for (size_t c = 0; c < a.Values.size(); ++c) ASSERT_FLOAT_EQ(a.Values[c], b.Values[c]) << c;
    std::vector<float> mask(m.Values.size());
    // Tells the script which cells lie below the surface. Column 2 has top 4, so rows 1 to 4 are 0
    // and row 5, at index 17 + 4 = 21, is the first 1.
    for (int i = 1; i <= 23; ++i)
      for (int j = 1; j <= 17; ++j) mask[size_t((i - 1) * 17 + j - 1)] = j > top[size_t(i)] ? 1.0f : 0.0f;
    const fs::path dir = project_.root();
    mtest::WriteBytes(dir / "v.f32", m.Values.data(), m.Values.size() * 4);
    mtest::WriteBytes(dir / "m.f32", mask.data(), mask.size() * 4);
    mtest::WriteBytes(dir / "r.f32", a.Values.data(), a.Values.size() * 4);
    const ScriptResult r = RunTestScript("tomography_oracle.py", {"smooth", (dir / "v.f32").string(), (dir / "m.f32").string(),
                                                                  (dir / "r.f32").string(), "23", "17", std::to_string(hx), std::to_string(hz)});
    EXPECT_EQ(r.exitCode, 0) << r.output;
  }

  // The copies bring the right dimensions. coverage and limit get new values below, while start
  // and saved stay equal to m.
  TCellRaster coverage = m, limit = m, start = m, saved = m;
  std::uniform_int_distribution<int> pick(0, 3);
  // One cell in four on average is covered, so the fill has both gaps to close and values to take
  // from.
  for (float& c : coverage.Values) c = pick(random) == 0 ? u(random) : 0.0f;
  for (float& l : limit.Values) l = pick(random) == 0 ? -1.0f : 30.0f;
  TSlownessLimits limits;
  // Lies inside the 0.5 to 2.0 from which the slownesses are drawn, so the lower bound can come
  // into play.
  limits.SMin = 0.6f;
  TCellRaster a = m, b = m;
  ASSERT_TRUE(FillUncoveredCells(a, coverage, limit, start, saved, top, 0.1f, 3.0f, limits));
  ASSERT_TRUE(FillUncoveredCellsLiteral(b, coverage, limit, start, saved, top, 0.1f, 3.0f, limits));
  for (size_t c = 0; c < a.Values.size(); ++c) ASSERT_FLOAT_EQ(a.Values[c], b.Values[c]) << c;
  // With no covered cell anywhere there is nothing to fill from, and the function has to say so by
  // returning false.
  TCellRaster none = coverage;
  std::fill(none.Values.begin(), none.Values.end(), 0.0f);
  EXPECT_FALSE(FillUncoveredCells(a, none, limit, start, saved, top, 0.1f, 3.0f, limits));
}

// Covered bands along the top and the left side of a model larger than the
// squares reach (250 cells): a cell far from both has no covered cell in any
// square, and so no weight, however much the bands beside its squares hold.
// It takes the lowest slowness its change limit allows, as the plain loops'
// weight 0 gives.
TEST_F(TomographyEngineTest, FillOfCellsFarFromEveryRay) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> u(0.5f, 2.0f);
  TCellRaster m;
  m.Columns = m.Rows = 520;
  m.Values.resize(size_t(m.Columns) * size_t(m.Rows));
  for (float& v : m.Values) v = u(random);
  TCellRaster coverage = m, limit = m, start = m, saved = m;
  // Ray lengths from grazed corners to many long rays: the tables round.
  std::uniform_real_distribution<float> decades(-4, 5);
  for (int i = 1; i <= m.Columns; ++i)
    for (int j = 1; j <= m.Rows; ++j) coverage.At(i, j) = i <= 3 || j <= 3 ? std::pow(10.0f, decades(random)) : 0.0f;
  std::fill(limit.Values.begin(), limit.Values.end(), 30.0f);
  const std::vector<int32_t> top(size_t(m.Columns) + 1, 0);
  TSlownessLimits limits;
  TCellRaster a = m;
  ASSERT_TRUE(FillUncoveredCells(a, coverage, limit, start, saved, top, 0.1f, 3.0f, limits));
  // From cell 255 a reach of 250 ends at 5, beyond the covered bands at 1..3. A limit of 30
  // percent on velocity makes the lowest slowness start / 1.3.
  for (int i = 255; i <= m.Columns; ++i)
    for (int j = 255; j <= m.Rows; ++j) ASSERT_FLOAT_EQ(a.At(i, j), start.At(i, j) / 1.3f) << i << "/" << j;
}

TEST_F(TomographyEngineTest, ScientificFieldAndMemoryEstimate) {
  // The first place holds a blank or a minus, followed by 14 decimals and an exponent of four
  // digits, so the field has the same width for either sign.
  EXPECT_EQ(TomographyScientific(123.456), " 1.23456000000000E+0002");
  EXPECT_EQ(TomographyScientific(-0.00125), "-1.25000000000000E-0003");
  EXPECT_EQ(TomographyScientific(0), " 0.00000000000000E+0000");
  // The three values fit 28 bytes per cell, in millions and rounded up: 7314 * 100 * 100 * 28 is
  // 2047.92 million and gives 2048, one column more is 2048.2 and gives 2049.
  EXPECT_EQ(EstimateTomographyMemory(100, 100, 100), 28);
  EXPECT_EQ(EstimateTomographyMemory(7314, 100, 100), 2048);
  EXPECT_EQ(EstimateTomographyMemory(7315, 100, 100), 2049);
}

}  // namespace

namespace {

// Builds on the 2D fixture for WriteData and Report, and for Run2D, with which one test sets the
// same ray against its 2D result.
class Tomography3DTest : public TomographyEngineTest {
 protected:
  // A cube from 0 to n with step 1, so it has n + 1 nodes along each axis. Settings not named here
  // stay those of the crosshole model.
  static TTomographyParameters Cube(int n) {
    TTomographyParameters p = CrossholeParameters();
    p.Tomography3D = true;
    p.SpaceIncrement = 1;
    p.XMin = p.YMin = p.ZMin = 0;
    p.XMax = p.YMax = p.ZMax = float(n);
    p.NX = p.NY = p.NZ = n;
    p.MaxIterations = 3;
    return p;
  }
  bool Run3D(const TTomographyParameters& p) {
    bool failed = true;
    RunTomography3D(p, failed);
    return !failed;
  }
};

TEST_F(Tomography3DTest, CoverageRasterHasNoStepFactorUnlike2D) {
  // One ray along x through cell rows of depth 2 (and y 2): full cells hold 1 after normalising.
  TTomographyParameters p = Cube(4);
  WriteStartModel(ModelFolder(), p, 1000);
  WriteData("3 1 0 1 1 4 1 1\r\n");
  ASSERT_TRUE(Run3D(p)) << (prompter_->shown.empty() ? "" : prompter_->shown.back().text);
  // The planes stand side by side in the raster, 5 planes of 5 columns making 25 columns of 5
  // rows. Plane 2, column 2, row 2 is value ((2 - 1) * 5 + 1) * 5 + 1 = 31.
  const std::vector<float> cover = ReadRasterValues(ModelPath("FINAL.CON"), 25, 5);
  ASSERT_EQ(cover.size(), 125u);
  // Plane y = 1 (index 2), columns x = 1..3 (2..4), depth 1 (row 2): file order plane, column, row.
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(cover[size_t(((2 - 1) * 5 + i - 1) * 5 + 1)], 1) << i;
  EXPECT_EQ(cover[0], 0);
  // The same ray in 2D: the coverage raster is scaled by 100 / step.
  TTomographyParameters q = CrossholeParameters();
  q.SpaceIncrement = 1;
  q.XMax = q.ZMax = 4;
  q.NX = q.NZ = 4;
  q.MaxIterations = 3;
  WriteStartModel(ModelFolder(), q, 1000);
  WriteData("3 1 0 0 1 4 0 1\r\n");
  ASSERT_TRUE(Run2D(q));
  const std::vector<float> cover2 = ReadRasterValues(ModelPath("FINAL.CON"), 5, 5);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(cover2[size_t((i - 1) * 5 + 1)], 100) << i;
}

TEST_F(Tomography3DTest, WithoutAnImprovingIterationTheStartModelIsStoredAndSaid) {
  TTomographyParameters p = Cube(3);
  p.ConvergenceSearch = 3;
  WriteStartModel(ModelFolder(), p, 1000);
  // Times of the start model itself: no later iteration can do better.
  WriteData("3 1 0 1 1 3 1 1\r\n2 1 1 0 1 1 2 1\r\n");
  ASSERT_TRUE(Run3D(p));
  // 4 planes of 4 columns give 16 columns of 4 rows, which is also why the profile has 16 traces
  // of 4 samples.
  const std::vector<float> v = ReadRasterValues(ModelPath("FINAL.FDP"), 16, 4);
  ASSERT_EQ(v.size(), 64u);
  for (float x : v) EXPECT_NEAR(x, 1000, 1e-3);
  EXPECT_NE(std::find(Tomography.Memo1.begin(), Tomography.Memo1.end(),
                      "no iteration lowered the misfit - the start model has been stored"),
            Tomography.Memo1.end());
  // ReadParameterFile takes the name from this global and leaves what it reads in Profile, so the
  // name must be set first.
  Files.HeaderFileName = (project_.root() / "ROHDATA" / "FINAL.PAR").string();
  ReadParameterFile(0, 0, 0);
  EXPECT_EQ(Profile.NumberOfTraces, 16);
  EXPECT_EQ(Profile.NumberOfSamples, 4);
  EXPECT_EQ(Profile.ProfileDataType, 3);
}

TEST_F(Tomography3DTest, MemoryWarningAndRecordLimit) {
  TTomographyParameters p = Cube(1);
  // 7314 and 99 intervals make 7315 by 100 by 100 nodes, the size estimated at 2049 above, just
  // enough to bring up the question.
  p.NX = 7314;
  p.NY = p.NZ = 99;
  prompter_->answers.push_back(PromptAnswer::No);
  EXPECT_FALSE(Run3D(p));
  EXPECT_TRUE(prompter_->sawText("program needs more than 2 Bbyte memory - go on?"));
  // Answering No must end the run before the report is written.
  EXPECT_FALSE(fs::exists(ModelPath("FINAL.INF")));

  prompter_->clear();
  p = Cube(1);
  p.MaxIterations = 1;
  WriteStartModel(ModelFolder(), p, 1000);
  std::string data;
  const std::string line = "0.001 1 0 0 0 1 1 1\n";
  data.reserve(line.size() * 1000001);
  // Exactly 1000000 records still go through; the single line added afterwards is the one that
  // gets refused.
  for (int i = 0; i < 1000000; ++i) data += line;
  WriteData(data);
  EXPECT_TRUE(Run3D(p));
  EXPECT_NE(Report().find("Number of Rays        : 1000000\r\n"), std::string::npos);
  WriteData(data + line);
  EXPECT_FALSE(Run3D(p));
  EXPECT_TRUE(prompter_->sawText("max. number 1000000 of rays reached"));
}

TEST_F(Tomography3DTest, RejectedRecordsStopTheScan) {
  TTomographyParameters p = Cube(2);
  WriteStartModel(ModelFolder(), p, 1000);
  struct Case {
    const char* data;
    const char* message;
  };
  // A record of zeros throughout counts as a blank line here. In the outside cases, 9 lies beyond
  // the cube's upper bound of 2, once as the source's y and once as the receiver's z.
  for (const Case& c : {Case{"0 0 0 0 0 0 0 0\r\n", "blank line found - tomography will be cancelled"},
                        Case{"-1 1 0 0 0 2 2 2\r\n", "traveltime <= 0 - tomography will be cancelled"},
                        Case{"1 1 0 9 0 2 2 2\r\n", "source outside model - tomography will be cancelled"},
                        Case{"1 1 0 0 0 2 2 9\r\n", "receiver outside model - tomography will be cancelled"},
                        Case{"1 1 0 0 0 2 x 2\r\n", "error found in traveltime data - tomography will be cancelled"}}) {
    SCOPED_TRACE(c.data);
    prompter_->clear();
    WriteData(c.data);
    EXPECT_FALSE(Run3D(p));
    EXPECT_TRUE(prompter_->sawText(c.message));
  }
  prompter_->clear();
  // Differs from the record refused as blank in its code and receiver, so the time of 0 alone does
  // not stop the scan.
  WriteData("0 1 0 0 0 2 2 2\r\n");
  EXPECT_TRUE(Run3D(p)) << "a time of 0 is accepted";
}

}  // namespace
