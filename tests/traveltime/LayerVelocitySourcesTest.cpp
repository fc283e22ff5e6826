#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LayerShowTestSupport.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/CoreState.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "state/ProgramState.h"
#include "traveltime/LayerVelocities.h"

using namespace layershow_test;
namespace fs = std::filesystem;

namespace {

// Rows x = 0..4 every metre of a profile with one trace per metre.
class LayerVelocitySourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project_ = std::make_unique<Project>();
    Profile.ProfileStart = 0;
    Profile.TraceIncrement = 1;
    LayerShowState& S = LayerShow;
    S.LayerShowStart = 0, S.LayerShowEnd = 4, S.LayerShowIncrement = 1;
    S.LayerShowOutputName = project_->Stored("ASCII\\V.VLA");
  }
  // Velocity of layer L on row r (1-based) of the written file.
  float Velocity(int Row, int L) const {
    std::ifstream in(project_->Root() / "ASCII" / "V.VLA", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string line = s.str().substr(size_t(Row + 1) * 1113, 1111);
    return std::stof(line.substr(10 + size_t(L - 1) * 11 + 1, 10));
  }
  std::unique_ptr<Project> project_;
  ScopedScriptedPrompter prompter_;
  ScopedScriptedFileChooser chooser_;
};

// Two-way times of a reflector at depth Z under a medium of velocity V for a source-receiver offset.
double ReflectionTime(double Z, double V, double Offset) { return 2 * std::sqrt(Z * Z + Offset * Offset / 4) / V; }

TEST_F(LayerVelocitySourcesTest, MultiOffsetPicksGiveTheVelocityOfTheirHyperbola) {
  LayerCodes.LayerVelocityModes[1] = kVelocityMultiOffset;
  LayerShow.VelocityType = 1;
  // The medium slows from 0.1 at x = 0 to 0.08 at x = 4; x = 6 is picked at one offset only.
  const auto picks = [](double offset) {
    return std::vector<PickRecipe>{{0, ReflectionTime(2, 0.1, offset)}, {4, ReflectionTime(2, 0.08, offset)}};
  };
  std::vector<PickRecipe> far = picks(3);
  far.push_back({6, 40});
  LayerShow.LayerShowPickFiles = {WritePicks("NEAR", "r", 1, 0, picks(1), 1), WritePicks("FAR", "r", 1, 0, far, 3)};
  bool error = true;
  DetermineLayerVelocities(error);
  ASSERT_FALSE(error);
  const float expected[] = {0.1f, 0.095f, 0.09f, 0.085f, 0.08f};
  for (int r = 1; r <= 5; ++r) EXPECT_NEAR(Velocity(r, 1), expected[r - 1], 0.0005) << r;
  EXPECT_TRUE(prompter_->sawText("for some layerpoints only picks with one offset found - velocity interpolated there"));
}

TEST_F(LayerVelocitySourcesTest, CoreLayersTakeTheirVelocitiesFromTheChosenCoreFile) {
  // Layer 3 lies 1 m deep in the core at x = 1 (layer velocity 0.15, mean 0.12) and 3 m deep
  // at x = 3 (mean 0.09, its first layer without a layer velocity: the mean).
  std::ofstream(project_->Root() / "ASCII" / "C.COR", std::ios::binary)
      << "CORE A\r\n1 0 0\r\n2 0.5 0 0.1 0.1\r\n3 1 0 0.12 0.15\r\n"
      << "CORE B\r\n3 0 0\r\n3 3 0 0.09 0\r\n";
  LayerCodes.LayerVelocityModes[3] = kVelocityCores;
  struct Case {
    int velocityType;
    float rows[5];
  } cases[] = {{0, {0.15f, 0.15f, 0.12f, 0.09f, 0.09f}}, {1, {0.12f, 0.12f, 0.105f, 0.09f, 0.09f}}};
  for (const Case& c : cases) {
    LayerShow.VelocityType = c.velocityType;
    chooser_->answers.push_back({(project_->Root() / "ASCII" / "C.COR").string()});
    bool error = true;
    DetermineLayerVelocities(error);
    ASSERT_FALSE(error);
    for (int r = 1; r <= 5; ++r) EXPECT_NEAR(Velocity(r, 3), c.rows[r - 1], 0.0005) << c.velocityType << " " << r;
    EXPECT_EQ(chooser_->asked.back().request.Filter, "core-files(*.cor)|*.cor");
  }
  // A construction change at x = 2 holds the first core's velocity up to it, and so the
  // pick velocities of layer 4 (0.2 at x = 0, 0.1 at x = 4) in the same run.
  project_->WriteMarkedProfile("ROAD", {0, 0, 101, 0, 0}, "construction change 1\r\n");
  LayerShow.UseConstructionChanges = true;
  LayerShow.VelocityType = 0;
  LayerCodes.LayerVelocityModes[4] = kVelocityPicks;
  LayerShow.LayerShowPickFiles = {WritePicks("P", "r", 4, 0, {{4, 10, 0, 0.1f}, {0, 10, 0, 0.2f}})};
  chooser_->answers.push_back({(project_->Root() / "ASCII" / "C.COR").string()});
  bool changed = true;
  DetermineLayerVelocities(changed);
  ASSERT_FALSE(changed);
  const float held[] = {0.15f, 0.15f, 0.15f, 0.09f, 0.09f};
  const float picked[] = {0.2f, 0.2f, 0.2f, 0.1f, 0.1f};
  for (int r = 1; r <= 5; ++r) {
    EXPECT_NEAR(Velocity(r, 3), held[r - 1], 0.0005) << r;
    EXPECT_NEAR(Velocity(r, 4), picked[r - 1], 0.0005) << r;
  }
  LayerCodes.LayerVelocityModes[4] = kVelocityManual;
  // Without a chosen core file the run stops.
  bool error = false;
  DetermineLayerVelocities(error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter_->sawText("no coredata file loaded"));
}

// Stands for the window's list: enters a new manual velocity at each stop.
class RecordingWait : public ConstructionChangeWait {
 public:
  std::vector<std::string> events;
  void Prepare() override { events.push_back("prepare"); }
  void Wait(const std::string& Line) override {
    events.push_back(Line);
    LayerCodes.LayerVelocities[1] += 0.01f;
  }
  void Finish() override { events.push_back("finish"); }
};

TEST_F(LayerVelocitySourcesTest, ConstructionChangesStopTheRunForNewManualVelocities) {
  // Construction changes at x = 1 and x = 3; the comment marker at x = 2 is none.
  project_->WriteMarkedProfile("ROAD", {0, 101, 102, 103, 0}, "construction change 1\r\npipe\r\nconstruction change 2\r\n");
  LayerShow.LayerShowEnd = 4;
  LayerShow.UseConstructionChanges = true;
  LayerCodes.LayerVelocities[1] = 0.1f;
  RecordingWait wait;
  bool error = true;
  DetermineLayerVelocities(error, &wait);
  ASSERT_FALSE(error);
  EXPECT_EQ(wait.events, (std::vector<std::string>{"prepare",
                                                   "1. construction change found - please enter new velocities",
                                                   "2. construction change found - please enter new velocities",
                                                   "finish"}));
  const float expected[] = {0.1f, 0.11f, 0.11f, 0.12f, 0.12f};
  for (int r = 1; r <= 5; ++r) EXPECT_NEAR(Velocity(r, 1), expected[r - 1], 1e-6) << r;
  // Without the box the run goes through.
  LayerShow.UseConstructionChanges = false;
  wait.events.clear();
  DetermineLayerVelocities(error, &wait);
  EXPECT_TRUE(wait.events.empty());
}

}  // namespace
