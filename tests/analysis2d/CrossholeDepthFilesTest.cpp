// The crosshole road from recordings to depth files: shot positions, the
// sort, the channel count, and the generation from SEG-Y shot files written
// with segyio, checked with numpy (samples, dewow, headers).
#include <gtest/gtest.h>

#include <filesystem>

#include "../processing/ProcessingTestSupport.h"
#include "analysis2d/AnalysisHeaderEditors.h"
#include "analysis2d/CrossholeDepthFiles.h"
#include "core/TextRoutines.h"
#include "import/DirectConversion.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/CurrentStep.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProgramState.h"
#include "support/ImportFixtures.h"

namespace {

namespace fs = std::filesystem;

TEST(CrossholeTable, PositionsSortAndChannels) {
  std::vector<std::string> texts;
  // Position i is start + i * increment, counted from 0, so five shots from 2 in steps of 0.5 end
  // at 4.
  for (float p : CrossholeDepths(5, "2", "0.5")) texts.push_back(CrossholePositionText(p));
  EXPECT_EQ(texts, (std::vector<std::string>{"2", "2.5", "3", "3.5", "4"}));
  // The text carries ten significant digits, enough to show that the float nearest to 0.1 lies
  // slightly above it. Trailing zeros are dropped, as in "2" and "2.5".
  EXPECT_EQ(CrossholePositionText(0.1f), "0.1000000015");
  // Both an empty text and a lone minus sign count as empty, so the second position is 0 + 1 * 0.
  // Other text that is no number throws, as the next line shows.
  EXPECT_EQ(CrossholeDepths(2, "", "-")[1], 0.0f) << "empty edits count as 0";
  EXPECT_THROW(CrossholeDepths(2, "x", "1"), ConversionError);

  // Not stable: the two equal positions change places.
  std::vector<std::string> names = {"a", "b", "c"};
  std::vector<float> positions = {3, 3, 1};
  // Names and positions move together. Exchanging the first and last rows gives c, b, a, whereas a
  // stable sort would give c, a, b.
  SortCrossholeRows(names, positions);
  EXPECT_EQ(names, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(positions, (std::vector<float>{1, 3, 3}));
  // An empty cell keeps the position read before it.
  EXPECT_EQ(CrossholePositionsOfTexts({"1.5", "", "4"}), (std::vector<float>{1.5f, 1.5f, 4}));

  // The traces recorded in each shot and the channel count expected from them.
  struct Case {
    std::vector<int32_t> shotTraces;
    int32_t channels;
  };
  // The largest shot decides, wherever it stands: last in {8, 8, 12}, in the middle in {3, 25, 1}.
  // The count of 25 also shows that the limit of 20 is not applied at this stage.
  for (const Case& c : std::vector<Case>{{{8, 8, 8, 8}, 8}, {{8, 8, 12}, 12}, {{8}, 8}, {{3, 25, 1}, 25}}) {
    std::vector<int32_t> ensembles;
    // One entry per trace holds its shot number from 1, so {3, 25, 1} becomes three 1s,
    // twenty-five 2s and one 3.
    for (size_t s = 0; s < c.shotTraces.size(); ++s) ensembles.insert(ensembles.end(), size_t(c.shotTraces[s]), int32_t(s + 1));
    EXPECT_EQ(CrossholeChannelCount(ensembles), c.channels);
  }
  // The name joins folder, base name, excitation and the channel padded to two digits. The folder
  // goes in as given, including its separator.
  EXPECT_EQ(CrossholeDepthFileName("D\\", "hole3", 1, 4), "D\\hole3_minus_C04.DAT");
  EXPECT_EQ(CrossholeDepthFileName("", "h", 2, 12), "h_p-wave_C12.DAT");
}

// Each test runs the whole road in a project of its own. WriteShots lets the Python script write
// the recordings and enters their names in the request, the test completes the request and
// generates, and Check lets the same script compare the depth files with the recordings.
class CrossholeGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first, because it would wipe the settings made below.
    ResetProgramState();
    project.MakeCurrentProject();
    GlobalSettings.CheckDiskSpaceSetting = 0;
    GlobalSettings.CrossholeMode = true;
    Dirs.ProgramDirectory = project.root().string();
    Dirs.ImportDirectory = (project.root() / "shots").string();
    fs::create_directories(project.root() / "shots");
    vtest::SetConversionStartSettings("SEGY");
    ASSERT_TRUE(SetCrossholeImportFormat(2));
    SetFormatDefaults();
    // These switches follow the format defaults, so that the values set here are the ones in
    // force.
    Import.ReadFileHeader = true;
    Import.ReadTraceHeader = false;
    Import.ImportSwapHeader = true;
    Import.SavedImportSwapBytes = true;
  }

  // The vector holds the number of traces of each shot, and all shots share one sample count. {3,
  // 3, 5} gives SHOT1.SGY to SHOT3.SGY with 11 traces in all.
  void WriteShots(const std::vector<int>& channels, int samples) {
    std::vector<std::string> args = {"shots", (project.root() / "shots").string(), std::to_string(samples)};
    for (int c : channels) args.push_back(std::to_string(c));
    const ScriptResult r = RunTestScript("crosshole_oracle.py", args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    request.Names.clear();
    for (size_t i = 1; i <= channels.size(); ++i) request.Names.push_back("SHOT" + std::to_string(i) + ".SGY");
  }

  // Returns the script's verdict, "ok" for a match, or an empty text when it gave none. The
  // request travels as one line with blanks between the fields, so no field may be empty. Sign is
  // the polarity expected of the samples, and dewow is the window the script applies itself, 0 for
  // none.
  std::string Check(const std::string& suffix, int sign, const std::string& positions, float dewow = 0) {
    std::vector<std::string> result;
    const std::string line = project.root().string() + " " + request.BaseName + " " + suffix + " " +
                             std::to_string(sign) + " " + request.HoleOffset + " " + std::to_string(dewow) + " " +
                             (project.root() / "shots").string() + " " + positions;
    // This check also serves the bandpass test, which expects a verdict other than "ok": a script
    // that did not run would otherwise pass there.
    EXPECT_TRUE(ptest::RunOracle("crosshole_oracle.py", "check", {line}, result));
    return result.empty() ? "" : result[0];
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
  TCrossholeRequest request;
};

TEST_F(CrossholeGeneration, ShotFilesBecomeOneDepthFilePerChannel) {
  WriteShots({4, 4, 4, 4, 4}, 32);
  request.Positions = {"2", "2.5", "3", "3.5", "4"};
  request.BaseName = "hole3";
  request.Excitation = 1;  // "minus"
  request.HoleOffset = "7.5";
  std::vector<std::string> memo;
  // Five shots of four traces are regrouped by channel, so each of the four files receives one
  // trace from every shot.
  const TCrossholeResult r = GenerateCrossholeDepthFiles(request, [&](const std::string& l) { memo.push_back(l); });
  ASSERT_TRUE(r.Completed) << (prompter->shown.empty() ? "" : prompter->shown.back().text);
  EXPECT_EQ(r.Channels, 4);
  EXPECT_EQ(r.TracesWritten, (std::vector<int32_t>{5, 5, 5, 5}));
  // One summary line and one numbered line per depth file make 1 + 4 = 5.
  ASSERT_EQ(memo.size(), 5u);
  EXPECT_EQ(memo[0], "4 depth files created");
  EXPECT_EQ(memo[1], "1: " + r.DepthFiles[0]);
  // With the excitation "minus" the script is told to expect the samples with reversed sign.
  EXPECT_EQ(Check("_minus", -1, "2,2.5,3,3.5,4"), "ok");
}

TEST_F(CrossholeGeneration, DewowFiltersTheCombinedProfileBeforeTheSplit) {
  WriteShots({3, 3, 5}, 40);
  request.Positions = {"10", "8", "6"};  // falling positions: a negative increment
  request.BaseName = "dw";
  request.HoleOffset = "";
  request.Dewow = true;
  request.DewowWindow = "5";
  const TCrossholeResult r = GenerateCrossholeDepthFiles(request, {});
  ASSERT_TRUE(r.Completed) << (prompter->shown.empty() ? "" : prompter->shown.back().text);
  // The last shot with 5 traces sets the channel count. Channels 1 to 3 occur in all three shots,
  // channels 4 and 5 in one.
  EXPECT_EQ(r.TracesWritten, (std::vector<int32_t>{3, 3, 3, 1, 1})) << "channels only the last shot has";
  // The generation ran with an empty offset. The check needs a written 0, since an empty field
  // would be lost in its blank-separated line.
  request.HoleOffset = "0";
  EXPECT_EQ(Check("_plus", 1, "10,8,6", 5), "ok");
}

// Every refusal must leave the request incomplete, tell the user and write no first depth file.
TEST_F(CrossholeGeneration, RefusalsAndACancelledReceiverFile) {
  struct Case {
    const char* why;
    std::function<void(TCrossholeRequest&)> change;
    // A null message means that any text shown to the user will do.
    const char* message;
  };
  WriteShots({2, 2}, 16);
  const std::vector<Case> cases = {
      {"no files", [](TCrossholeRequest& q) { q.Names.clear(); }, "no original datasets loaded"},
      {"a folder in the name", [](TCrossholeRequest& q) { q.BaseName = "../x"; }, nullptr},
      {"no number", [](TCrossholeRequest& q) { q.StartTime = "1,2,3"; }, nullptr},
      {"missing shot file", [](TCrossholeRequest& q) { q.Names[1] = "GONE.SGY"; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case spoils its own copy of a request that is otherwise complete, so the refusal can
    // come from that one change.
    TCrossholeRequest q = request;
    q.Positions = {"1", "2"};
    q.BaseName = "r";
    c.change(q);
    // Messages of the case before must not count for this one.
    prompter->clear();
    const TCrossholeResult r = GenerateCrossholeDepthFiles(q, {});
    EXPECT_FALSE(r.Completed);
    EXPECT_FALSE(prompter->shown.empty()) << "the user is told";
    if (c.message) {
      EXPECT_TRUE(prompter->sawText(c.message));
    }
    EXPECT_FALSE(fs::exists(project.root() / "r_plus_C01.DAT"));
  }

  // The source file chosen, the receiver file cancelled: no depth files
  // without headers stay behind.
  ScopedScriptedFileChooser chooser;
  // One answer is queued for two questions, so the second one, for the receiver file, counts as
  // cancelled.
  chooser->answers.push_back({(project.root() / "source.txt").string()});
  request.Positions = {"1", "2"};
  request.BaseName = "dev";
  request.ApplyDeviations = true;
  prompter->clear();
  const TCrossholeResult r = GenerateCrossholeDepthFiles(request, {});
  EXPECT_FALSE(r.Completed);
  EXPECT_TRUE(prompter->sawText("2 borehole deviation files must be loaded"));
  // Two questions prove that the source file was accepted and that the refusal came at the
  // receiver file.
  ASSERT_EQ(chooser->asked.size(), 2u);
  EXPECT_EQ(chooser->asked[1].request.Title, "choose receiver borehole file");
  EXPECT_FALSE(fs::exists(project.root() / "dev_plus_C01.DAT"));
  EXPECT_FALSE(fs::exists(project.root() / "dev_plus_C01.PAR"));
}

}  // namespace

namespace {

TEST_F(CrossholeGeneration, MoreThanTwentyChannelsAreCutToTwenty) {
  // The first shot asks for 22 channels. The limit is a notice and not a refusal, so the
  // generation still completes with 20.
  WriteShots({22, 3}, 8);
  request.Positions = {"1", "2"};
  request.BaseName = "many";
  const TCrossholeResult r = GenerateCrossholeDepthFiles(request, {});
  ASSERT_TRUE(r.Completed);
  EXPECT_TRUE(prompter->sawText("max. number of channels restricted to 20"));
  EXPECT_EQ(r.Channels, 20);
  EXPECT_TRUE(fs::exists(project.root() / "many_plus_C20.DAT"));
  EXPECT_FALSE(fs::exists(project.root() / "many_plus_C21.DAT"));
  // The list counts from 0, so index 3 is channel 4. The second shot ends at channel 3 and adds
  // nothing to it.
  EXPECT_EQ(r.TracesWritten[3], 1) << "channel 4 only in the first shot";
}

}  // namespace

namespace {

TEST_F(CrossholeGeneration, AReadOnlyProgramFolderIsNotWrittenInto) {
  WriteShots({2, 2}, 8);
  const fs::path userData = project.root() / "userdata";
  fs::create_directories(userData);
  // Files cannot be created below /proc even by root, so the folder counts as read-only whoever
  // runs the test.
  Dirs.ProgramDirectory = "/proc/vorlen-read-only";
  const auto kept = Lumox2DProgramDirectoryRule;
  // The rule refers to a local path, so the former rule is put back directly after the generation
  // and before any ASSERT can leave the test.
  Lumox2DProgramDirectoryRule = [&] { return userData.string(); };
  request.Positions = {"1", "2"};
  request.BaseName = "ro";
  const TCrossholeResult r = GenerateCrossholeDepthFiles(request, {});
  Lumox2DProgramDirectoryRule = kept;
  ASSERT_TRUE(r.Completed) << (prompter->shown.empty() ? "" : prompter->shown.back().text);
  EXPECT_EQ(FromStoredName(r.CombinedFile).parent_path(), userData) << "the user's data folder takes the combined profile";
}

}  // namespace

namespace {

TEST_F(CrossholeGeneration, BandpassRunsAsASecondFlowStep) {
  WriteShots({2, 2}, 64);
  request.Positions = {"1", "2"};
  request.BaseName = "bp";
  request.HoleOffset = "0";
  request.Dewow = true;
  request.DewowWindow = "5";
  request.Bandpass = true;
  request.LowerCutoff = "20";
  request.UpperCutoff = "200";
  const TCrossholeResult r = GenerateCrossholeDepthFiles(request, {});
  ASSERT_TRUE(r.Completed) << (prompter->shown.empty() ? "" : prompter->shown.back().text);
  // Dewow is step 0 and the bandpass step 1, the order in which they are applied.
  ASSERT_EQ(CurrentStep.ProcessingFlowCount, 2);
  EXPECT_EQ(CurrentStep.ProcessingFlow[1].Name(), "bandpassfrequency");
  EXPECT_EQ(CurrentStep.ProcessingFlow[1].IntPar[0], 2);
  // The upper cutoff of the request, typed as text, arrives as a number in the step's third value.
  EXPECT_FLOAT_EQ(CurrentStep.ProcessingFlow[1].Value[2], 200.0f);
  // Filtered: no longer the dewowed recording alone.
  EXPECT_NE(Check("_plus", 1, "1,2", 5), "ok");
  EXPECT_FALSE(fs::exists(FromStoredName(Files.OutputDataFileName))) << "the flow's output is folded back and deleted";
}

}  // namespace
