/*
 * Runs CreateLayerShowFromPicks on pick files written by the tests and reads the resulting
 * layer-show back record by record. Positions, velocity choice and pick files go in through the
 * global LayerShow, while Profile and Plot supply units and the display velocity. Results come out
 * in the file, in the header and layer names of LayerShow, and in the messages shown. Depths are
 * checked against a Python script, the rest against worked values. The last test covers only the
 * transfer of edit texts into LayerShow.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LayerShowTestSupport.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/DisplaySettings.h"
#include "state/LayerShowState.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "traveltime/LayerShowComputation.h"
#include "traveltime/LayerShowFiles.h"

using namespace layershow_test;

namespace {

class LayerShowRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project_ = std::make_unique<Project>();
    LayerShow.LayerShowStart = 0;
    LayerShow.LayerShowEnd = 9;
    LayerShow.LayerShowIncrement = 1;
    LayerShow.LayerShowOutputName = project_->Stored("LINEDATA\\RUN.LAY");
  }
  // The three-layer synthetic of the depth oracle: boundary 2 not picked at x = 4, 5.
  void ThreeLayers() {
    // The inner function copies header, so it stays valid after the outer call returns. Velocities
    // grow by 0.001 per position, which sets them apart from the fixed header velocity: for layer
    // 1 at x = 9 it is 0.109 against 0.1.
    const auto pickVelocity = [](float header) { return [header](int x) { return header + 0.001f * float(x); }; };
    LayerShow.LayerShowPickFiles = {
        WritePicks("L1", "top", 1, 0.1f, Boundary([](int x) { return 10.0 + x; }, pickVelocity(0.1f))),
        WritePicks("L2", "middle", 2, 0.08f,
                   Boundary([](int x) { return x == 4 || x == 5 ? 0.0 : 30.0 + 2 * x; }, pickVelocity(0.08f))),
        WritePicks("L3", "bottom", 3, 0.06f, Boundary([](int x) { return 60.0 + x; }, pickVelocity(0.06f)))};
  }
  std::vector<TLayerShowRecord> ReadRun() {
    TLayerCodeTable codes;
    LayerShowReader in;
    std::vector<TLayerShowRecord> out;
    if (!in.Open(LayerShow.LayerShowOutputName, codes)) return out;
    TLayerShowRecord r;
    // Record numbers start at 1 and Read fails past the last one, which ends the loop. If the file
    // cannot be opened the vector stays empty and the callers' size checks fail.
    for (int64_t n = 1; in.Read(n, r); ++n) out.push_back(r);
    return out;
  }
  std::unique_ptr<Project> project_;
};

TEST_F(LayerShowRunTest, DepthsAgreeWithNumpyIntegrationForEveryVelocityChoice) {
  ThreeLayers();
  {
    std::ofstream v(project_->Root() / "ASCII" / "VEL.VLA", std::ios::binary);
    v << "velocity file\r\nlayer velocities\r\n0 0.1 0.08 0.06\r\n9 0.12 0.1 0.07\r\n";
  }
  LayerShow.LayerVelocityFileName = "VEL.VLA";
  struct Case {
    int choice;
    bool interpolate;
    int kind;
  } cases[] = {{0, false, 0}, {1, false, 1}, {1, true, 1}, {2, false, 1}, {2, true, 1}, {3, false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "choice " << c.choice << " interpolate " << c.interpolate);
    ScopedScriptedPrompter prompter;
    LayerShow.VelocityChoice = c.choice;
    LayerShow.InterpolateLayer = c.interpolate;
    bool error = true;
    CreateLayerShowFromPicks(error);
    ASSERT_FALSE(error);
    EXPECT_TRUE(prompter->shown.empty());
    const std::vector<TLayerShowRecord> records = ReadRun();
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(LayerShow.LayerShowHeader.VelocityKind, c.kind);
    // The script is told only the choice and the interpolation flag, so a change to the picks or
    // to VEL.VLA needs the same change there. It prints the layers of one position before going on
    // to the next.
    const ScriptResult oracle =
        RunTestScript("layer_depth_oracle.py", {std::to_string(c.choice), c.interpolate ? "1" : "0"});
    ASSERT_EQ(oracle.exitCode, 0) << oracle.output;
    std::istringstream lines(oracle.output);
    for (int x = 0; x <= 9; ++x) {
      for (int i = 1; i <= 3; ++i) {
        double expected;
        lines >> expected;
        EXPECT_NEAR(records[size_t(x)].Entry[size_t(i)].Depth, expected, 1e-5) << "x " << x << " layer " << i;
      }
      EXPECT_EQ(records[size_t(x)].Position, float(x));
    }
    // Cleared so that the kind checked in the next case cannot be left over from this run.
    LayerShow.LayerShowHeader = {};
  }
}

// A velocity of 0 on a line takes the line before; past the file's last line
// that is still the line before the last, not the last line itself.
TEST_F(LayerShowRunTest, VelocityFileIsSampledBetweenItsLinesUpToItsEnd) {
  {
    std::ofstream v(project_->Root() / "ASCII" / "ENDS.VLA", std::ios::binary);
    v << "velocity file\r\nlayer velocities\r\n0 0.1 0.2\r\n2 0.1 0.3\r\n4 0.1 0\r\n";
  }
  LayerShow.LayerVelocityFileName = "ENDS.VLA";
  LayerShow.VelocityChoice = 2;
  Plot.MediumVelocity = 0.5f;
  // The pick file's 0.9 and the display velocity 0.5 differ from the values in the velocity file,
  // so falling back to either would show. At x = 1 the result is halfway between 0.2 and 0.3; at x
  // = 3 the 0 on the last line is replaced by 0.3, so both ends of the interpolation agree.
  LayerShow.LayerShowPickFiles = {WritePicks("L2", "b", 2, 0.9f, {{1, 20}, {3, 22}, {6, 24}})};
  bool error = true;
  CreateLayerShowFromPicks(error);
  ASSERT_FALSE(error);
  const std::vector<TLayerShowRecord> r = ReadRun();
  ASSERT_EQ(r.size(), 10u);
  const struct {
    int x;
    float velocity;
  } cases[] = {{1, 0.25f}, {3, 0.3f}, {6, 0.3f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_FLOAT_EQ(r[size_t(c.x)].Entry[2].Velocity, c.velocity);
  }
}

// Files with the same code and layer share one class, whose range spans them all: sand runs from
// 0.5 to 2.5 over A and B, and clay on the same layer opens class 2. Layer 101 is out of range, so
// D only raises the message.
TEST_F(LayerShowRunTest, CodeClassesCollectRangesAndPicksOnHalvesGoToTheEvenPosition) {
  LayerShow.LayerShowPickFiles = {
      WritePicks("A", "sand", 4, 0.1f, {{0.5, 20, 1}, {2.5, 22, 2}}),
      WritePicks("B", "sand", 4, 0.1f, {{1.5, 21, 3}}),
      WritePicks("C", "clay", 4, 0.1f, {{7, 30, 4}}),
      WritePicks("D", "lost", 101, 0.1f, {{3, 5, 5}})};
  ScopedScriptedPrompter prompter;
  bool error = true;
  CreateLayerShowFromPicks(error);
  ASSERT_FALSE(error);
  EXPECT_TRUE(prompter->sawText("picks without assignment to any layers found - these picks are not used"));
  const std::vector<TLayerShowRecord> r = ReadRun();
  ASSERT_EQ(r.size(), 10u);
  // Halves go to the even neighbour: 0.5 -> position 1; 1.5 and 2.5 -> position 3, where B, loaded later, wins.
  EXPECT_EQ(r[0].Entry[4].Time, 20.0f);
  EXPECT_EQ(r[1].Entry[4].Time, 0.0f);
  EXPECT_EQ(r[2].Entry[4].Time, 21.0f);
  EXPECT_EQ(r[2].Entry[4].Amplitude, 3.0f);
  EXPECT_EQ(r[1].Position, 0.0f);  // no pick: head stays 0
  const TLayerCodeTable& t = LayerShow.LayerShowLayerNames;
  EXPECT_EQ(t[1][4].Name, "sand");
  EXPECT_EQ(t[1][4].Low, 0.5f);
  EXPECT_EQ(t[1][4].High, 2.5f);
  EXPECT_EQ(t[2][4].Name, "clay");
  EXPECT_FALSE(t[3][4].InUse);
}

// Time and depth stay 0 while amplitude and velocity are still stored, so the presence of a layer
// cannot be read from its amplitude.
TEST_F(LayerShowRunTest, TimeUnitsWithoutTimesLeaveTheLayerAbsent) {
  Profile.TimeDimension = "s";
  LayerShow.LayerShowPickFiles = {WritePicks("A", "x", 1, 0.1f, {{2, 20, 7}})};
  bool error = true;
  CreateLayerShowFromPicks(error);
  ASSERT_FALSE(error);
  const std::vector<TLayerShowRecord> r = ReadRun();
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r[2].Entry[1].Time, 0.0f);
  EXPECT_EQ(r[2].Entry[1].Depth, 0.0f);
  EXPECT_EQ(r[2].Entry[1].Amplitude, 7.0f);
  EXPECT_EQ(r[2].Entry[1].Velocity, 0.1f);
}

// Each case spoils an otherwise valid run. The message with the project path is built when the
// table is, which works because the fixture has created the project by then.
TEST_F(LayerShowRunTest, StopsAreReportedAndWriteNothing) {
  LayerShow.LayerShowPickFiles = {WritePicks("A", "x", 1, 0.1f, {{2, 20, 7}})};
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::string message;
    PromptAnswer answer = PromptAnswer::Yes;
  } cases[] = {
      {"increment", [] { LayerShow.LayerShowIncrement = 0; }, "increment <= 0 - please change increment"},
      {"range", [] { LayerShow.LayerShowEnd = -0.6f; }, "error for defining start- and end-positions"},
      {"no picks", [] { LayerShow.LayerShowPickFiles.clear(); }, "no pick files choosen"},
      {"too many", [] { LayerShow.LayerShowEnd = 2e6f; },
       "number of picks too big - please change increment or start-, end-positions"},
      {"velocity file",
       [] {
         LayerShow.VelocityChoice = 2;
         LayerShow.LayerVelocityFileName = "NONE.VLA";
       },
       "error during opening velocity file " + Dirs.ProjectDirectory + "/ASCII/NONE.VLA"},
      {"memory", [] { LayerShow.LayerShowEnd = 999; },
       "needed memory of 2 Mbyte exceeds 80 % of physical memory - do you want to proceed nevertheless?",
       PromptAnswer::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case alters the global settings, so the copy put back at the end keeps the next one from
    // inheriting them.
    const LayerShowState saved = LayerShow;
    ScopedScriptedPrompter prompter;
    prompter->answers.push_back(c.answer);
    ScopedFakeSystemInfo machine;
    // 80 % of 3 Mbyte is 2,516,582 bytes, which the 1,000 records from 0 to 999 exceed. That case
    // asks a question, and the answer No is what stops the run.
    machine->total = 3u << 20;  // 80 % is below 1,000 records
    c.setUp();
    bool error = false;
    CreateLayerShowFromPicks(error);
    EXPECT_TRUE(error);
    EXPECT_TRUE(prompter->sawText(c.message));
    EXPECT_FALSE(std::filesystem::exists(project_->Root() / "LINEDATA" / "RUN.LAY"));
    LayerShow = saved;
  }
}

TEST_F(LayerShowRunTest, ParametersTakenOverFromTheEdits) {
  // The lone minus leaves the end at 9. The average 5 is cut to 2 and the corrected text goes back
  // into the edit; in the second round -3 becomes 0.
  TLayerShowEdits e{"1.5", "-", "2", "5"};
  TakeOverLayerShowParameters(e);
  EXPECT_EQ(LayerShow.LayerShowStart, 1.5f);
  EXPECT_EQ(LayerShow.LayerShowEnd, 9.0f);
  EXPECT_EQ(LayerShow.LayerShowAverage, 2.0f);
  EXPECT_EQ(e.Average, "2");
  e = {"", "", "", "-3"};
  TakeOverLayerShowParameters(e);
  EXPECT_EQ(LayerShow.LayerShowAverage, 0.0f);
}

}  // namespace
