// The routine's side of the whole-file frame through the filter executor:
// which rows this build serves, the count lines of each routine, and what a
// record that cannot be written leaves behind.
#include "processing/WholeFileAlgorithms.h"

#include <fstream>

#include "WholeFileTestSupport.h"
#include "platform/Paths.h"
#include "platform/SystemInfo.h"
#include "processing/FilterStepExecutor.h"
#include "state/GlobalSettings.h"

namespace {

using namespace wtest;
namespace fs = std::filesystem;

// Gives every sample its own value as long as a trace has fewer than 100 samples: trace 12, sample
// 3 is 1203.
float Id(int t, int s) { return float(t * 100 + s); }

// Each test runs with the fixture's own algorithms object installed as the whole-file services.
// The services are held by pointer, so TearDown must put the previous ones back before the member
// dies.
class WholeFileFrameTest : public WholeFileTest {
 protected:
  void SetUp() override {
    WholeFileTest::SetUp();
    previous = SetWholeFileServices(&algorithms);
  }
  void TearDown() override { SetWholeFileServices(previous); }

  // Flags.CancelFlag itself is passed as the cancel argument, so a test can read the outcome there
  // afterwards. A run counts as good only if the executor returns true and leaves the error flag
  // unset.
  bool Execute() {
    bool error = false, handled = false, ownScale = false;
    const bool ok = ExecuteFilterStep(error, Flags.CancelFlag, handled, TStepImages{}, ownScale, true, true);
    return ok && !error;
  }

  WholeFileAlgorithms algorithms;
  WholeFileServices* previous = nullptr;
};

TEST_F(WholeFileFrameTest, RoutinesReportAtTheirCadence) {
  struct Case {
    const char* step;
    float v1, v2;
    int points;
    const char* lastLine;  // empty: the status header's last line
  };
  // With 120 traces, a last line at 100 also shows that the routine adds no closing line for the
  // remaining 20.
  const Case cases[] = {
      {"running average", 3, 0, 2, "processing trace no: 100 of 120 traces"},
      {"median xy-filter", 3, 3, 2, "processing trace no: 100 of 120 traces"},
      {"compress", 2, 1, 2, "processing trace no: 100 of 120 traces"},
      {"rotate 2 components", 0, 0, 40, "processing trace no: 120 of 120 traces"},
      {"constrain borders", 1, 1, 4, "write data trace no: 100 of 120 traces"},
      {"extract wavelet", 0, 100, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    ResetProgramState();
    // The recorder belongs to the fixture and serves all cases, so its count starts again here;
    // points of an earlier case would otherwise add to this one.
    progress->progressPoints = 0;
    MakeProfile(120, 4, Id);
    Step(c.step, c.v1, c.v2, 0, 1.5f);
    EXPECT_TRUE(Execute());
    EXPECT_TRUE(OutputExists());
    EXPECT_EQ(progress->progressPoints, c.points);
    ASSERT_GE(progress->lines.size(), 3u);
    EXPECT_EQ(progress->lines[0], std::string("data-processing: ") + c.step);
    EXPECT_EQ(progress->lines.back(), *c.lastLine ? std::string(c.lastLine) : "output file: " + ShownName(Files.OutputDataFileName));
    // The executor puts the input's header variables back.
    EXPECT_EQ(Profile.NumberOfTraces, 120);
    EXPECT_EQ(Output().header.HeaderProcessingFlow[0].Name(), c.step);
  }
}


TEST_F(WholeFileFrameTest, UnwritableRecordLeavesTheEarlierOutput) {
  MakeProfile(60, 4, Id);
  Step("running average", 3);
  ASSERT_TRUE(Execute());
  const fs::path data = ResolveCaseInsensitive(FromStoredName(Files.OutputDataFileName));
  const fs::path header = ResolveCaseInsensitive(FromStoredName(Files.OutputHeaderFileName));
  const auto bytes = [](const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const std::string dataBefore = bytes(data), headerBefore = bytes(header);
  // The first run had to succeed before the disk looks full: its files are what the second run,
  // under the same output names, must not touch.
  ScopedFakeSystemInfo machine;
  machine->free = 10;
  GlobalSettings.CheckDiskSpaceSetting = 1;
  prompter->clear();
  Step("average xy-filter", 5, 5, 0, 1.5f);
  EXPECT_FALSE(Execute());
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(bytes(data), dataBefore);
  EXPECT_EQ(bytes(header), headerBefore);
  // Just the data and header file may remain in the folder, so a leftover partial file would raise
  // the count.
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(data.parent_path())) ++files;
  EXPECT_EQ(files, 2u);
}

TEST_F(WholeFileFrameTest, ShortInputIsRefusedBeforeTheOutput) {
  MakeProfile(10, 4, Id);
  // The header now claims 11 traces while the file holds 10; the saved header variables are
  // renewed to carry the same claim.
  Profile.NumberOfTraces = 11;
  SaveCurrentHeaderGlobals();
  Step("running average", 3);
  EXPECT_FALSE(Execute());
  EXPECT_EQ(prompter->shown.size(), 1u);
  EXPECT_FALSE(OutputExists());
}

TEST_F(WholeFileFrameTest, InstallingPutsTheAlgorithmsInPlaceOfWhatWasThere) {
  struct Earlier : WholeFileServices {
    int runs = 0;
    void Run(WholeFileCall&) override { ++runs; }
  } later;
  SetWholeFileServices(&later);
  InstallWholeFileAlgorithms();
  MakeProfile(3, 4, Id);
  Step("prestack migration");
  // The result is ignored, since only which services received the call matters here.
  Execute();
  EXPECT_EQ(later.runs, 0);
  SetWholeFileServices(&algorithms);
}

}  // namespace
