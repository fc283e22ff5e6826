/*
 * Checks the text of layer reports and velocity files, together with the list parsing and
 * amplitude correction behind them. The fixture stores a layer-show of five records, opens it once
 * so that its header reaches the global state, and sets default report parameters. A test then
 * changes the globals LayerShow, Profile or LayerCodes, runs CreateLayerReport or
 * DetermineLayerVelocities, and reads the output back as raw bytes. These globals outlive a test,
 * so ResetProgramState has to come before any setting is made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <sstream>

#include "LayerShowTestSupport.h"
#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "support/TestApplication.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "traveltime/LayerReport.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/LayerShowWriting.h"
#include "traveltime/LayerVelocities.h"

using namespace layershow_test;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the CR LF pairs that the length checks below count. A file that cannot be
// opened yields an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Golden(const std::string& name) {
  return ReadAll(GoldenFile(name));
}

// The result is ascending, free of duplicates and limited to layers 1 to 100, so 0 and 101 drop
// out. A range has to rise: 5-5 and 7-2 give nothing. Without a comma between two numbers only the
// last one counts, so 4;5 gives 5.
TEST(ReportLayerLists, ParsedLikeTheEditIsRead) {
  struct Case {
    const char* text;
    std::vector<int> expected;
  } cases[] = {{"1,3-5,4", {1, 3, 4, 5}}, {"5-5", {}}, {"7-2", {}}, {"2 3", {3}}, {"0,101,100", {100}},
               {"9,9,9", {9}}, {"4;5", {5}}, {"", {}}};
  for (const Case& c : cases) EXPECT_EQ(ParseReportLayerList(c.text), c.expected) << c.text;
}

TEST(PickAmplitudeCorrection, AgreesWithNumpy) {
  ResetProgramState();
  Profile.GainValueCount = 3;
  // The script gets the table without its first element, so the three gain points start at index
  // 1. The times 5, 25 and 50 fall before, inside and after their range of 10 to 40.
  Profile.GainValueTimes = {0, 10, 20, 40};
  Profile.GainValueDecibels = {0, 0, 6, 12};
  TReflectionCoefficients R{};
  R[2] = 0.5f, R[3] = -0.25f, R[4] = 0.1f;
  for (float time : {5.0f, 25.0f, 50.0f}) {
    const ScriptResult r =
        RunTestScript("pick_amplitude_oracle.py", {"2", std::to_string(time), "4", "10,20,40", "0,6,12", "0,0.5,-0.25,0.1"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream s(r.output);
    double gain, trans, spread, all;
    s >> gain >> trans >> spread >> all;
    // The script prints trans before spread, whereas the call takes the spread flag before the
    // trans flag, so the flags here must not be put in print order.
    const struct {
      bool g, sp, t;
      double expected;
    } cases[] = {{true, false, false, gain}, {false, false, true, trans}, {false, true, false, spread}, {true, true, true, all}};
    for (const auto& c : cases) {
      float a = 2;
      CorrectPickAmplitude(a, time, R, c.g, c.sp, c.t, 4);
      EXPECT_NEAR(a, c.expected, 1e-5 * std::fabs(c.expected)) << time;
    }
  }
}

class LayerReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project_ = std::make_unique<Project>();
    // Five positions 0..4: layer 1 deepening by 0.1 per position, layer 2 flat.
    const TLayerShowHeader h = ReportShowHeader();
    std::vector<TLayerShowRecord> r(5);
    for (int n = 0; n < 5; ++n) {
      r[size_t(n)].Position = float(n);
      r[size_t(n)].Entry[1] = {20 + float(n), 1 + 0.1f * float(n), 0.1f, float(n + 1)};
      r[size_t(n)].Entry[2] = {60, 3, 0.08f, 2};
    }
    TLayerCodeTable codes;
    ClearLayerCodeTable(codes);
    // The first index is the code class and the second the layer. The range 0 to 4 covers all five
    // positions.
    codes[1][1] = {"topsoil", true, 0, 4};
    LayerShow.LayerShowFileName = project_->Stored("LINEDATA\\R.LAY");
    ASSERT_TRUE(WriteLayerShowFiles(LayerShow.LayerShowFileName, h, r, codes));
    LayerShowReader in;
    ASSERT_TRUE(in.Open(LayerShow.LayerShowFileName, codes));  // the report reads the header of the last drawing
    LayerShowState& S = LayerShow;
    S.LayerShowStart = 0, S.LayerShowEnd = 4, S.LayerShowIncrement = 2, S.LayerShowAverage = 2;
    S.ReportLayerList = "1,2";
    S.ReportCode = "code A";
    S.Separator = 1;
    S.LayerShowOutputName = project_->Stored("ASCII\\R.REP");
  }
  std::string Report() const { return ReadAll(project_->Root() / "ASCII" / "R.REP"); }
  std::unique_ptr<Project> project_;
};

TEST_F(LayerReportTest, SampledReportEqualsTheGoldenFile) {
  LayerShowState& S = LayerShow;
  S.ReportVelocity = S.ReportAmplitudes = S.ReportTravelTimes = S.ReportLayerCodes = true;
  // Starts as true so that a call which leaves the flag alone fails the assertion; tests that
  // expect a failure start it as false.
  bool error = true;
  CreateLayerReport(error);
  ASSERT_FALSE(error);
  EXPECT_EQ(Report(), Golden("LAYERS.REP"));
}

TEST_F(LayerReportTest, ThicknessesSymbolsAndReverseChainage) {
  LayerShowState& S = LayerShow;
  S.ReportThickness = S.ReportAmplitudes = S.ReverseChainage = true;
  S.AmplitudeOutput = 1;  // normalised, "mean"
  S.LayerShowIncrement = 1;
  S.LayerShowAverage = 0;
  bool error = true;
  CreateLayerReport(error);
  ASSERT_FALSE(error);
  EXPECT_EQ(Report(), Golden("THICK.REP"));
}

// A line is 120 characters plus CR LF, 122 in all, and the 120-character comment must not lengthen
// it.
TEST_F(LayerReportTest, EveryLineHasTheSameLengthAndEndsWithCrLf) {
  LayerShowState& S = LayerShow;
  S.ReportComments = true;
  S.ReportComment = {std::string(120, 'c')};  // longer than the fields
  S.ReportDigits = 4;
  bool error = true;
  CreateLayerReport(error);
  ASSERT_FALSE(error);
  const std::string r = Report();
  ASSERT_EQ(r.size() % 122, 0u) << r;
  for (size_t at = 0; at < r.size(); at += 122) EXPECT_EQ(r.substr(at + 120, 2), "\r\n");
}

TEST_F(LayerReportTest, MissingLayerShowIsReported) {
  ScopedScriptedPrompter prompter;
  LayerShow.LayerShowFileName = project_->Stored("LINEDATA\\NONE.LAY");
  bool error = false;
  CreateLayerReport(error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("error during opening layershowfile " + Dirs.ProjectDirectory + "/LINEDATA/NONE.LAY"));
}

TEST_F(LayerReportTest, VelocityFileLinesAreElevenHundredElevenCharacters) {
  Profile.TraceIncrement = 0.5f;
  LayerShowState& S = LayerShow;
  S.LayerShowOutputName = project_->Stored("ASCII\\V.VLA");
  LayerCodes.LayerVelocities[1] = 0.1f;
  LayerCodes.LayerVelocities[2] = 0.08f;
  LayerCodes.LayerVelocityModes[3] = kVelocityPicks;
  S.LayerShowPickFiles = {WritePicks("P3", "x", 3, 0.06f, {{0, 50, 1, 0.05f}, {4, 50, 1, 0.07f}})};
  S.VelocityType = 1;
  bool error = true;
  DetermineLayerVelocities(error);
  ASSERT_FALSE(error);
  const std::string v = ReadAll(project_->Root() / "ASCII" / "V.VLA");
  // Two heading lines and one row each for x = 0, 2 and 4 make five lines of 1111 characters plus
  // CR LF. The row for x = 2 is therefore at line index 3.
  ASSERT_EQ(v.size(), 5u * 1113);
  const std::string description = "velocity file based on multioffset data or on pick velocities";
  EXPECT_EQ(v.substr(0, description.size() + 1), description + " ");
  EXPECT_EQ(v.substr(1113, 15), "mean velocities");
  // Row 2 at x = 2: pick velocities interpolated between x 0 and 4, averaged over positions 3..7 (x 1..3).
  const std::string row2 = v.substr(3 * 1113, 1111);
  // Ten characters for x and eleven per layer give 43. Layers 1 and 2 show their fixed velocities,
  // layer 3 the mean of values from 0.055 to 0.065, which is 0.060.
  EXPECT_EQ(row2.substr(0, 43), "      2.00      0.100      0.080      0.060");
  EXPECT_EQ(v.substr(3 * 1113 + 1111, 2), "\r\n");
}

TEST_F(LayerReportTest, CalibratedVelocitiesSkipAmplitudesAtMinusTheReference) {
  Profile.TraceIncrement = 1;
  LayerShowState& S = LayerShow;
  S.LayerShowOutputName = project_->Stored("ASCII\\C.VLA");
  S.LayerShowIncrement = 1;
  S.ReferenceAmplitudeText = "2";
  LayerCodes.LayerVelocities[1] = 0.3f;
  LayerCodes.LayerVelocityModes[1] = kVelocityCalibration;  // layer 1 gets no calibrated velocity
  LayerCodes.LayerVelocityModes[2] = kVelocityCalibration;
  // Boundary 1: u = 0.5 at x = 0 gives 0.3 * 0.5 / 1.5; u = -1 at x = 1 gives nothing.
  S.LayerShowPickFiles = {WritePicks("C1", "x", 1, 0.3f, {{0, 20, 1}, {1, 20, -2}})};
  bool error = true;
  DetermineLayerVelocities(error);
  ASSERT_FALSE(error);
  const std::string v = ReadAll(project_->Root() / "ASCII" / "C.VLA");
  const std::string description = "velocity file based on reference amplitude   2.00 / corrected for: ";
  EXPECT_EQ(v.substr(0, description.size() + 1), description + " ");
  EXPECT_EQ(v.substr(2 * 1113, 32), "      0.00      0.000      0.100");
  EXPECT_EQ(v.substr(3 * 1113, 32), "      1.00      0.000      0.000");
}

TEST_F(LayerReportTest, DeviceReportsGoToThePrinterAsTextPages) {
  TestApplication();
  TPrinterCaps caps;
  caps.DotsPerInchX = caps.DotsPerInchY = 100;
  caps.HorzRes = 800, caps.VertRes = 40;  // a few lines per page
  RecordingPrintDevice device(caps);
  PrintDevice* previous = SetPrintDevice(&device);
  LayerShow.LayerShowOutputName = "LPT1";
  bool error = true;
  CreateLayerReport(error);
  // The device lives on this test's stack, so the previous one goes back before the test ends and
  // leaves a dangling pointer.
  SetPrintDevice(previous);
  EXPECT_FALSE(error);
  EXPECT_EQ(device.DocumentsEnded(), 1);
  EXPECT_GT(device.Pages().size(), 1u);
  EXPECT_FALSE(fs::exists(project_->Root() / "ASCII" / "LPT1.REP"));
}

}  // namespace
