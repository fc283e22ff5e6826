// The 3D-file steps that hold the whole file as a cube.
#include <gtest/gtest.h>

#include "support/PythonScript.h"
#include "SliceWriter.h"
#include "WholeFileTestSupport.h"
#include "platform/SystemInfo.h"
#include "processing/CubeSteps.h"
#include "processing/AdaptiveNoiseFilters.h"
#include "core/FileNaming.h"
#include "state/TraceProcessingState.h"
#include <QTemporaryDir>
#include <fstream>
#include <numeric>

namespace {

// A stored name as the file on disk is spelt.
std::string OnDisk(const std::string& name) { return ResolveCaseInsensitive(FromStoredName(name)).string(); }

using wtest::WholeFileTest;

// Fixture for expanding a 3D file into a finer grid. Cube writes the input and makes it the
// current profile, Expand runs the step on it, and Oracle hands input and output files to a Python
// script that checks the step's result independently.
class ExpandTest : public WholeFileTest {
 protected:
  // A 3D file whose line l holds lengths[l-1] traces; ensemble numbers 10, 20, ...
  void Cube(const std::vector<int>& lengths, int samples = 6) {
    // Maps each trace to its line, counted from 1: lengths {3, 2, 3} give 1 1 1 2 2 3 3 3. Trace
    // numbers start at 1 as well, hence the t - 1 in the header callback.
    std::vector<int> lineOf;
    for (size_t l = 0; l < lengths.size(); ++l) lineOf.insert(lineOf.end(), size_t(lengths[l]), int(l + 1));
    // The values grow with the square of trace and sample number, so the difference between
    // neighbouring traces changes along the file and interpolating between a wrong pair gives
    // other numbers.
    MakeProfile(int(lineOf.size()), samples, [](int t, int s) { return float(t * t) + 0.25f * float(s * s); },
                [lineOf](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = 10 * lineOf[size_t(t - 1)]; });
    Profile.LineIncrement = 2;
    Profile.TraceIncrement = 0.5f;
    // The two increments are set only after MakeProfile has written the file, so the header has to
    // be written again to carry them.
    RewriteInputHeader();
  }
  void Expand(float r1, float r2) {
    Step("expand 3D-file", r1, r2);
    Expand3DFile(Flags.CancelFlag, "expand 3D-file", CurrentStepParameters());
  }
  // r1 and r2 are the whole factors expected to take effect, not the raw step values. On failure
  // the script's own output becomes the assertion message.
  testing::AssertionResult Oracle(int r1, int r2, int samples = 6) {
    const ScriptResult r = RunTestScript("cube_steps_oracle.py", {"expand", OnDisk(Files.DataFileNames[1]), OnDisk(Files.OutputDataFileName), "3",
                                                                  std::to_string(samples), std::to_string(r1), std::to_string(r2)});
    if (r.exitCode != 0) return testing::AssertionFailure() << r.output;
    return testing::AssertionSuccess();
  }
};

// The expected trace count is ((longest line - 1) * r1 + 1) * ((lines - 1) * r2 + 1). Lengths {4,
// 2, 3} with factors 3 and 2 give 10 places on 5 lines, so 50 traces.
TEST_F(ExpandTest, GridMatchesNumpyInterpolation) {
  struct Case {
    const char* what;
    std::vector<int> lengths;
    float v1, v2;
    // Factors after rounding and the lower bound of 1: 2.5 becomes 2, 1.4 becomes 1 and -3 becomes
    // 1.
    int r1, r2, traces;
  };
  const std::vector<Case> cases = {
      {"factors 1 and 1 pad short lines with zero traces", {3, 2, 3}, 1, 1, 1, 1, 9},
      {"factors below 1 act as 1", {3, 2}, 0, -3, 1, 1, 6},
      {"one line doubled along it", {4}, 2, 1, 2, 1, 7},
      {"along and across, short line against zeros", {4, 2, 3}, 3, 2, 3, 2, 5 * 10},
      {"rounded factors, halves to even", {2, 2}, 2.5f, 1.4f, 2, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    Cube(c.lengths);
    Expand(c.v1, c.v2);
    ASSERT_FALSE(Flags.CancelFlag);
    const wtest::WrittenProfile out = Output();
    EXPECT_EQ(out.header.NumberOfTraces, c.traces);
    EXPECT_FLOAT_EQ(out.header.TraceIncrement, 0.5f / float(c.r1));
    EXPECT_FLOAT_EQ(out.header.LineIncrement, 2.0f / float(c.r2));
    EXPECT_TRUE(Oracle(c.r1, c.r2));
    // Output lines count from 1; the history keeps the factors as given.
    EXPECT_EQ(out.traces.front().EnsembleNumber, 1);
    EXPECT_EQ(wtest::LastFlowEntry(out.header.HeaderProcessingFlow).Value[0], c.v1);
    EXPECT_EQ(wtest::LastFlowEntry(out.header.HeaderProcessingFlow).Value[1], c.v2);
    // The step's own value is raised to at least 1 but not rounded: 0 becomes 1, while 2.5 stays
    // 2.5.
    EXPECT_EQ(CurrentStep.CurStepValue1, std::max(c.v1, 1.0f));
  }
}

TEST_F(ExpandTest, MemoryQuestionAndCancelLeaveNoOutput) {
  ScopedFakeSystemInfo machine;
  Cube({3, 3}, 512);
  // 512 kB of physical memory: 80 % is below the 792 kB an 11 x 6 grid needs.
  machine->total = 512ull << 10;
  prompter->answers = {PromptAnswer::No};
  Expand(5, 5);
  // Whole-number arithmetic: 512 * 66 / 1024 is 33, times 8 * 3 is 792. The limit is 80 % of 512
  // kB, about 410 kB, so the question must come up.
  const std::string question = "needed memory of " + std::to_string(((512 * 11 * 6) / 1024) * 8 * 3) +
                               " kybte exceeds 80 % of physical memory - do you want to proceed nevertheless?";
  EXPECT_TRUE(prompter->sawText(question));
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_FALSE(OutputExists());

  // Cancel while the cells are interpolated: no output either.
  machine->total = 16ull << 30;
  // The refusal above left the flag set; without clearing it the check after the second run would
  // prove nothing.
  Flags.CancelFlag = false;
  // Counted from the points already recorded, so that earlier progress does not use up the
  // allowance.
  progress->cancelAfterPoints = progress->progressPoints + 2;
  Expand(5, 5);
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_FALSE(OutputExists());
}

// Fixture for filtering a 3D file slice by slice in time. RunStep executes the real step, while
// FilterCutSlice builds the expected result one slice at a time.
class TimeSliceTest : public WholeFileTest {
 protected:
  // The writer is declared before before_, so it already exists when its address is registered
  // here.
  TimeSliceTest() : before_(SetTimeSliceServices(&writer)) {}
  // Puts the previous services back while the writer is still alive, so no pointer to a destroyed
  // writer remains registered.
  ~TimeSliceTest() override { SetTimeSliceServices(before_); }

  void Cube(const std::vector<int>& lengths, int samples) {
    std::vector<int> lineOf;
    for (size_t l = 0; l < lengths.size(); ++l) lineOf.insert(lineOf.end(), size_t(lengths[l]), int(l + 1));
    MakeProfile(int(lineOf.size()), samples,
                [](int t, int s) { return float((t * 37 + s * 11) % 23) + 0.5f * float(s); },
                [lineOf](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = lineOf[size_t(t - 1)]; });
  }
  // The step run on one slice profile the oracle cut, through the speckle
  // filter itself: the expected slice.
  void FilterCutSlice(const std::filesystem::path& dir, int k, int places, int lines) {
    std::vector<float> raw(size_t(places * lines));
    {
      std::ifstream in(dir / ("slice" + std::to_string(k) + ".raw"), std::ios::binary);
      in.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size() * 4));
    }
    std::vector<std::vector<float>> cells(size_t(places), std::vector<float>(static_cast<size_t>(lines)));
    for (int p = 0; p < places; ++p)
      for (int l = 0; l < lines; ++l) cells[size_t(p)][size_t(l)] = raw[size_t(p * lines + l)];
    // The cut slice becomes the current profile for a while. Both globals must be restored, since
    // the next slice and the final comparison still need the names of the 3D files.
    const ProfileState saved = Profile;
    const ProfileFileNames files = Files;
    const std::string name = (dir / "CUT.DAT").string(), output = (dir / "CUTF.DAT").string();
    SliceWriter::WriteSliceAsProfile(cells, places, lines, name);
    Files.DataFileNames[1] = name;
    Files.HeaderFileName = HeaderFileNameFromDataName(name);
    ReadParameterFile(1, 1, 0);
    Files.OutputDataFileName = output;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(output);
    bool stop = false;
    auto buffer = std::make_unique<FilterArray>();
    SpeckleFilter(stop, "speckle filter", CurrentStepParameters(), *buffer, true);
    const wtest::WrittenProfile f = wtest::ReadWrittenProfile(output);
    Profile = saved;
    Files = files;
    std::ofstream out(dir / ("filtered" + std::to_string(k) + ".raw"), std::ios::binary);
    for (const auto& trace : f.data) out.write(reinterpret_cast<const char*>(trace.data()), std::streamsize(trace.size() * 4));
  }
  // Cancellation is reported through a local flag, copied to cancelFlag for the tests to inspect.
  bool RunStep() {
    bool error = false, cancel = false, handled = true;
    TraceDialog.TimeSliceFilter3D = true;
    const bool ok = ExecuteEditStep(error, cancel, handled, TStepImages{}, true, true);
    cancelFlag = cancel;
    return ok;
  }
  SliceWriter writer;
  bool cancelFlag = false;

 private:
  TimeSliceServices* before_;
};

TEST_F(TimeSliceTest, EqualsTheSpeckleFilterOnEverySliceThatNumpyCuts) {
  struct Case {
    const char* what;
    std::vector<int> lengths;
  };
  const std::vector<Case> cases = {
      {"lines of different lengths: zeros take part", {5, 3, 5, 4}},
      {"every trace its own line: one-trace slices", {1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    const int samples = 7;
    Cube(c.lengths, samples);
    Step("speckle filter", 3, 1.0f, 0, 0, kSpeckleLee - 1);
    ASSERT_TRUE(RunStep());
    EXPECT_EQ(writer.written % samples, 0);
    // Slices are as wide as the longest line: {5, 3, 5, 4} gives 5 x 4 = 20 cells for 17 traces,
    // the other three being zeros.
    const int places = *std::max_element(c.lengths.begin(), c.lengths.end()), lines = int(c.lengths.size());
    QTemporaryDir dir;
    const std::filesystem::path d = dir.path().toStdString();
    const ScriptResult cut = RunTestScript("cube_steps_oracle.py", {"cut", OnDisk(Files.DataFileNames[1]), d.string(), "3", std::to_string(samples)});
    ASSERT_EQ(cut.exitCode, 0) << cut.output;
    for (int k = 1; k <= samples; ++k) FilterCutSlice(d, k, places, lines);
    // Needs the filtered slices of all samples in the directory, so it can only follow the loop
    // above.
    const ScriptResult r = RunTestScript("cube_steps_oracle.py", {"assemble", OnDisk(Files.DataFileNames[1]), OnDisk(Files.OutputDataFileName),
                                                                  "3", std::to_string(samples), d.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const wtest::WrittenProfile out = Output();
    // The padding cells must not turn into traces: 17 go in and 17 come out.
    EXPECT_EQ(out.traces.size(), size_t(std::accumulate(c.lengths.begin(), c.lengths.end(), 0)));
    EXPECT_EQ(wtest::LastFlowEntry(out.header.HeaderProcessingFlow).Name(), "speckle filter");
    // The slice filter writes no per-trace lines of its own.
    for (const std::string& line : progress->lines) EXPECT_EQ(line.find("processing trace no: 50 "), std::string::npos);
  }
}

TEST_F(TimeSliceTest, CancelOrARefusedMemoryQuestionLeavesNoOutput) {
  Cube({4, 4, 4}, 40);
  Step("speckle filter", 3, 1.0f, 0, 0, 0);
  progress->cancelAfterPoints = progress->progressPoints + 5;
  EXPECT_FALSE(RunStep());
  EXPECT_TRUE(cancelFlag);
  EXPECT_FALSE(OutputExists());

  ScopedFakeSystemInfo machine;
  // With no physical memory reported, even 1 kbyte is above the limit.
  machine->total = 0;
  prompter->answers = {PromptAnswer::No};
  // Takes back the first run's cancel limit, so that the refused question is what stops this one.
  progress->cancelAfterPoints = 0;
  EXPECT_FALSE(RunStep());
  EXPECT_TRUE(prompter->sawText("needed memory of 1 kybte exceeds 80 % of physical memory - do you want to proceed nevertheless?"));
  EXPECT_FALSE(OutputExists());
}


}  // namespace
