/*
 * Exports layer-shows to model files and loads and saves layer colour files, with Python scripts
 * reading the results back independently. WriteShow turns a list of pick counts into a stored
 * show, ExportLayerShowToModel turns that show into a .mod file, and ModelSummary returns a
 * script's text summary of it for comparison. The colour tests let a script write both file
 * layouts first and then load them into the global LayerCodes. Both parts work on globals, so
 * program state is reset before settings are made.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>

#include "LayerShowTestSupport.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "traveltime/LayerShowExport.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/LayerShowWriting.h"

using namespace layershow_test;
namespace fs = std::filesystem;

namespace {

// A show at positions 0, 1, 2, ... where layer i is picked at the first Counts[i] positions.
std::string WriteShow(const Project& P, const std::string& Name, const std::vector<int>& Counts) {
  TLayerShowHeader h;
  h.Increment = 1;
  h.StartPosition = 100;
  h.DistanceUnit = "FOOT";
  int records = 0;
  for (int c : Counts) records = std::max(records, c);
  // Records beyond a layer's count keep zero entries, which means not picked. Layers are numbered
  // from 1: layer 2 gets time 20, depth 2.5 and velocity 0.2.
  std::vector<TLayerShowRecord> r(static_cast<size_t>(records));
  for (int n = 0; n < records; ++n) {
    r[size_t(n)].Position = float(n);
    for (size_t i = 0; i < Counts.size(); ++i)
      if (n < Counts[i]) r[size_t(n)].Entry[i + 1] = {float(10 * (i + 1)), float(i + 1) + 0.5f, 0.1f * float(i + 1), 1};
  }
  TLayerCodeTable codes;
  ClearLayerCodeTable(codes);
  const std::string stored = P.Stored("LINEDATA\\" + Name + ".LAY");
  EXPECT_TRUE(WriteLayerShowFiles(stored, h, r, codes));
  return stored;
}

std::string ModelSummary(const Project& P, const std::string& Model) {
  const ScriptResult r = RunTestScript("model_file_check.py", {(P.Root() / "ASCII" / (Model + ".mod")).string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return r.output;
}

TEST(LayerShowModelExport, SamplingStepsAndVelocitiesBelowEachBoundary) {
  ResetProgramState();
  Project p;
  Plot.MediumVelocity = 0.25f;
  // The number of points is the picks divided by the step without remainder, and the last point
  // lies on the last pick: 249 / 2 gives 124 points, ending at 100 + 248 = 348 instead of the 346
  // that plain stepping reaches. In these cases n layers give n + 1 model layers, as the surface
  // comes first.
  struct Case {
    std::vector<int> counts;
    bool pinching;
    std::string expected;
  } cases[] = {
      // One layer: surface at depth 0 with its velocity, its boundary with the display velocity.
      {{3}, false,
       "layer 1 count 3 first 100 0 0.1 last 102 0 0.1\n"
       "layer 2 count 3 first 100 1.5 0.25 last 102 1.5 0.25\n"},
      // 600 picks: step 3, 200 points; 249 picks: step 2, 124 points; velocity of the layer below.
      {{600, 249}, false,
       "layer 1 count 200 first 100 0 0.1 last 699 0 0.1\n"
       "layer 2 count 200 first 100 1.5 0.2 last 699 1.5 0.2\n"
       "layer 3 count 124 first 100 2.5 0.25 last 348 2.5 0.25\n"},
      // Pinching out: every layer takes step 3 over every record; a missing point below takes the display velocity.
      {{600, 249}, true,
       "layer 1 count 200 first 100 0 0.1 last 699 0 0.1\n"
       "layer 2 count 200 first 100 1.5 0.2 last 699 1.5 0.25\n"
       "layer 3 count 83 first 100 2.5 0.25 last 348 2.5 0.25\n"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(k);
    std::string show = WriteShow(p, "S" + std::to_string(k), c.counts);
    // The export replaces the bare name by the full path of the file, so each case needs a fresh
    // string.
    std::string model = "M" + std::to_string(k);
    ExportLayerShowToModel(show, model, c.pinching);
    EXPECT_EQ(model, Dirs.ProjectDirectory + "/ASCII/M" + std::to_string(k) + ".mod");
    EXPECT_EQ(ModelSummary(p, "M" + std::to_string(k)), c.expected);
    // The unit comes from the header of the show and replaces that of the profile.
    EXPECT_EQ(Profile.DistanceDimension, "FOOT");
    ++k;
  }
  // An empty model name stays empty instead of turning into a path.
  std::string show = WriteShow(p, "E", {2}), empty;
  ExportLayerShowToModel(show, empty, false);
  EXPECT_TRUE(empty.empty());
}

TEST(LayerShowModelExport, RealsAreTwentyThreeCharacters) {
  ResetProgramState();
  Project p;
  std::string show = WriteShow(p, "R", {1}), model = "R";
  ExportLayerShowToModel(show, model, false);
  std::ifstream in(p.Root() / "ASCII" / "R.mod", std::ios::binary);
  std::string line;
  std::getline(in, line);
  // A real takes 23 characters, the first being the place for a sign, after a separating blank.
  // The velocity 0.1 is held as a float, so its digits read 1.00000001490116. getline stops at the
  // line feed and keeps the carriage return.
  EXPECT_EQ(line, "1  1.00000000000000E+0002  0.00000000000000E+0000  1.00000001490116E-0001\r");
}

class LayerColourFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    dir_ = p_.Root();
    const ScriptResult r = RunTestScript("layer_show_layout.py", {"write", dir_.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  Project p_;
  fs::path dir_;
};

TEST_F(LayerColourFiles, BothLayoutsLoadAndTheCurrentOneSavesBack) {
  ScopedScriptedPrompter prompter;
  // Set beforehand so that leaving the flag alone and clearing it can be told apart when the two
  // layouts are loaded in turn.
  LayerCodes.LayerDashedLines[4] = true;
  LoadLayerShowColors((dir_ / "COLORS5.LCO").string());
  EXPECT_EQ(LayerCodes.LayerColors[3], TColorValue(0x010203 * 3));
  EXPECT_TRUE(LayerCodes.LayerThickLines[5]);
  EXPECT_TRUE(LayerCodes.LayerDashedLines[4]);  // the old layout has no dotted flags
  LoadLayerShowColors((dir_ / "COLORS6.LCO").string());
  EXPECT_FALSE(LayerCodes.LayerDashedLines[4]);
  EXPECT_TRUE(LayerCodes.LayerDashedLines[6]);
  SaveLayerShowColors((dir_ / "BACK.LCO").string());
  const ScriptResult back = RunTestScript("layer_show_layout.py", {"colors", (dir_ / "BACK.LCO").string()});
  const ScriptResult original = RunTestScript("layer_show_layout.py", {"colors", (dir_ / "COLORS6.LCO").string()});
  ASSERT_EQ(back.exitCode, 0);
  EXPECT_EQ(back.output, original.output);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(LayerColourFiles, OtherSizesAndMissingFilesAreRefused) {
  fs::copy_file(dir_ / "COLORS6.LCO", dir_ / "BAD.LCO");
  { std::ofstream(dir_ / "BAD.LCO", std::ios::app | std::ios::binary) << 'x'; }
  // One extra byte is enough for a refusal, and the colours have to stay as they were before the
  // attempt.
  const LayerCodeState before = LayerCodes;
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {{"BAD.LCO", "wrong fileformat"}, {"NONE.LCO", "error during reading file"}};
  for (const Case& c : cases) {
    ScopedScriptedPrompter prompter;
    LoadLayerShowColors((dir_ / c.file).string());
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text, c.message);
    EXPECT_EQ(LayerCodes.LayerColors, before.LayerColors);
  }
}

}  // namespace
