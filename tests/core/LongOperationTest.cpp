#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/LongOperation.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TempFolder.h"

namespace {

// A stand-in for a profile writer: traces in memory and the header's count.
struct MemoryProfile {
  std::vector<int> traces;
  int headerTraceCount = -1;
};

// The worker of a whole-profile trace loop as the protocol describes it.
// `onItem` runs after item k is written, before its progress point.
template <typename OnItem>
MemoryProfile RunTraceLoop(int n, int interval, OnItem onItem) {
  MemoryProfile out;
  StartStatusReport();
  AddStatusLine("step: bandpass");
  AddStatusLine("input file: A.DAT");
  SetProgressBar(n, interval);
  for (int k = 1; k <= n; ++k) {
    out.traces.push_back(k);
    onItem(k);
    if (ReportProgress(k, interval, ProcessTraceText(k, n), Flags.CancelFlag)) break;
  }
  out.headerTraceCount = int(out.traces.size());
  AddStatusLine("profile written");
  return out;
}

}  // namespace

TEST(Progress, CancelClickedMidwayStopsAtTheNextProgressPointWithAValidShorterOutput) {
  ResetProgramState();
  ScopedRecordingProgress rec;
  BeginLongOperation();
  EXPECT_TRUE(rec->visible);
  const MemoryProfile out = RunTraceLoop(300, kTraceProgressInterval, [&](int k) {
    if (k == 120) rec->clickCancel();
  });
  EXPECT_EQ(out.traces.size(), 150u);
  EXPECT_EQ(out.headerTraceCount, 150);
  EXPECT_EQ(rec->progressPoints, 3);
  EXPECT_EQ(rec->position, 150);
  EXPECT_EQ(rec->lines, (std::vector<std::string>{"step: bandpass", "input file: A.DAT",
                                                   "process trace no: 150 of 300", "profile written"}));
  EXPECT_FALSE(EndLongOperation());
  EXPECT_FALSE(rec->visible);
  EXPECT_TRUE(Flags.CancelFlag) << "callers up the chain must see the cancel";
}

TEST(Progress, CancelIsSeenOnlyAtProgressPoints) {
  struct Case {
    int traces, interval, cancelAtPoint;
    size_t written;
    int points;
    bool cancelled;
  };
  const Case cases[] = {
      {300, 50, 0, 300, 6, false},  // runs through; bar reaches its maximum
      {300, 50, 2, 100, 2, true},
      {49, 50, 1, 49, 0, false},    // shorter than one interval: cannot be cancelled
      {100, 50, 2, 100, 2, true},   // cancelled at the last item: output complete, flag set
      {5, 1, 3, 3, 3, true},        // update on every item
      {10, 0, 4, 4, 4, true},       // a zero interval counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.traces << " items every " << c.interval);
    ResetProgramState();
    ScopedRecordingProgress rec;
    rec->cancelAfterPoints = c.cancelAtPoint;
    BeginLongOperation();
    const MemoryProfile out = RunTraceLoop(c.traces, c.interval, [](int) {});
    EXPECT_EQ(out.traces.size(), c.written);
    EXPECT_EQ(rec->progressPoints, c.points);
    EXPECT_EQ(EndLongOperation(), !c.cancelled);
  }
  // The full run of 300 leaves the bar at its maximum.
  ScopedRecordingProgress rec;
  BeginLongOperation();
  RunTraceLoop(300, 50, [](int) {});
  EXPECT_EQ(rec->position, rec->maximum);
}

TEST(Progress, FailureFlagForcesAProgressPointAndStops) {
  ResetProgramState();
  ScopedRecordingProgress rec;
  StartStatusReport();
  SetProgressBar(300, 50);
  bool writeFailed = false;
  int done = 0;
  for (int k = 1; k <= 300; ++k) {
    if (k == 7) writeFailed = true;
    done = k;
    if (ReportProgress(k, 50, ProcessingTraceText(k, 300), writeFailed)) break;
  }
  EXPECT_EQ(done, 7);
  EXPECT_EQ(rec->lines, std::vector<std::string>{"processing trace no: 7 of 300 traces"});
  EXPECT_EQ(rec->progressPoints, 1);
}

TEST(Progress, ProgressLineIsAppendedOnceThenReplaced) {
  ResetProgramState();
  ScopedRecordingProgress rec;
  rec->lines = {"Memo", "1"};
  StartStatusReport();
  EXPECT_TRUE(rec->lines.empty());
  AddStatusLine("flow step 1");
  EXPECT_EQ(Flags.StatusMemoLine, 1);
  ReportProgress(10, 10, "read trace no: 10", Flags.CancelFlag);
  ReportProgress(20, 10, "read trace no: 20", Flags.CancelFlag);
  EXPECT_EQ(rec->lines, (std::vector<std::string>{"flow step 1", "read trace no: 20"}));

  // Replacing the memo's last line.
  ReplaceLastStatusLine("slice 1");
  EXPECT_EQ(rec->lines, (std::vector<std::string>{"flow step 1", "slice 1"}));
  // Deleting a line that does not exist deletes nothing.
  Flags.StatusMemoLine = 99;
  ReplaceProgressLine("x");
  EXPECT_EQ(rec->lines, (std::vector<std::string>{"flow step 1", "slice 1", "x"}));
}

TEST(Progress, StarterClearsACancelPressedWhileIdle) {
  ResetProgramState();
  ScopedRecordingProgress rec;
  Flags.CancelFlag = true;  // Cancel clicked with nothing running
  BeginLongOperation();
  EXPECT_FALSE(Flags.CancelFlag);
  const MemoryProfile out = RunTraceLoop(120, 50, [](int) {});
  EXPECT_EQ(out.traces.size(), 120u);
  EXPECT_TRUE(EndLongOperation());
}

TEST(Progress, OutputEqualToInputIsRefused) {
  ResetProgramState();
  ScopedScriptedPrompter prompter;
  const auto dir = UniqueTempPath("vorlen_progress_same");
  std::filesystem::create_directories(dir);
  std::ofstream((dir / "LINE.01T").string()) << "x";
  bool failed = false;
  EXPECT_TRUE(OutputDiffersFromInput((dir / "LINE.DAT").string(), (dir / "LINE.01T").string(), failed));
  EXPECT_FALSE(failed);
  // The same file under another spelling of its path.
  EXPECT_FALSE(
      OutputDiffersFromInput((dir / "LINE.01T").string(), (dir / "." / "LINE.01T").string(), Flags.CancelFlag));
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_TRUE(prompter->sawText("inputfile name = output file name - please change processing label"));
  EXPECT_EQ(prompter->shown.back().kind, PromptKind::Error);
  EXPECT_EQ(prompter->shown.back().button, PromptButton::Ok);
  std::filesystem::remove_all(dir);
}
