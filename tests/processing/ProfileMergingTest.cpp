// Combining and merging profiles through the edit executor: the primary is
// the current input, the secondaries the dialog's multi-file choice.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "support/PythonScript.h"
#include "WholeFileTestSupport.h"
#include "core/FileNaming.h"
#include "core/PositionInterpolationService.h"
#include "core/ProfileCoordinates.h"
#include "processing/ProfileMerging.h"
#include "state/TraceProcessingState.h"

namespace {

// A stored name as the file on disk is spelt.
std::string OnDisk(const std::string& name) { return ResolveCaseInsensitive(FromStoredName(name)).string(); }

using wtest::EditStepTest;

// Sample s of trace t of file f: identifies where an output sample came from.
float Tag(int f, int t, int s) { return float(1000 * f + 10 * t + s); }

// Tests fill this by position, so the field order matters: {3, 8, 10, 2, 0.5f, 3, 1.5f} is 3
// traces of 8 samples starting at 10 with spacing 2, time increment 0.5, format 3 and offset 1.5.
struct Layout {
  int traces = 3, samples = 8;
  double start = 0;
  float traceIncrement = 1, timeIncrement = 0.5f;
  int format = 3;
  float sourceReceiver = 0;
};

// Builds the inputs of a merge. Primary must come first, since it empties the dialog's choice and
// resets inputArgs_; each chosen Secondary then adds to both, which keeps the script's argument
// list in the same order as the files the step merges. Step and a run follow.
class MergeTest : public EditStepTest {
 protected:
  // The primary LINE1.DAT, file tag 0.
  void Primary(const Layout& l) {
    MakeProfile(l.traces, l.samples, [](int t, int s) { return Tag(0, t, s); }, nullptr, l.format, l.timeIncrement);
    Place(l);
    RewriteInputHeader();
    inputArgs_ = {InputArg(Files.DataFileNames[1], l)};
    TraceDialog.ChosenLineFiles.clear();
  }
  // A secondary ROHDATA/<base>.DAT with its header, file tag f; appended to
  // the dialog's choice unless told otherwise.
  std::string Secondary(const std::string& base, int f, const Layout& l, bool choose = true,
                        vtest::HeaderFiller header = nullptr) {
    // The secondary's header is written through the same global state that describes the primary,
    // so both globals are saved here and put back after the write. Without that the secondary
    // would become the current input.
    const ProfileState saved = Profile;
    const ProfileFileNames files = Files;
    vtest::TraceFileOptions o;
    o.formatCode = l.format;
    o.traceCount = l.traces;
    o.sampleCount = l.samples;
    o.sample = [f](int t, int s) { return Tag(f, t, s); };
    o.header = std::move(header);
    const std::string path = project.WriteRawTraces(base, o).string();
    Profile.TimeIncrement = l.timeIncrement;
    Place(l);
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(path);
    WriteParameterFile(false);
    Profile = saved;
    Files = files;
    if (choose) {
      TraceDialog.ChosenLineFiles.push_back(path);
      inputArgs_.push_back(InputArg(path, l));
    }
    return path;
  }
  // The header's line: its start and increment along x, and its offset.
  static void Place(const Layout& l) {
    Profile.TraceIncrement = l.traceIncrement;
    Profile.ProfileStart = l.start;
    // n traces span n - 1 increments: 3 traces from 0 at spacing 1 end at 2, so a secondary
    // starting at 3 adjoins without a gap.
    SetProfileDirectionRange(l.start, l.start + double(l.traces - 1) * l.traceIncrement);
    Profile.SourceReceiverDistance = l.sourceReceiver;
  }
  // One input as path:format:samples:start:increment. The path is resolved to its spelling on disk
  // so that the script can open it; std::to_string keeps six decimals.
  static std::string InputArg(const std::string& path, const Layout& l) {
    return OnDisk(path) + ":" + std::to_string(l.format) + ":" + std::to_string(l.samples) + ":" + std::to_string(l.start) +
           ":" + std::to_string(l.traceIncrement);
  }
  // The comparison is done in the script, which gets the mode, the output with its format and
  // sample count, and the inputs in order. A nonzero exit code fails the assertion with the
  // script's output as the message.
  testing::AssertionResult Oracle(const std::string& mode, const wtest::WrittenProfile& out) {
    std::vector<std::string> args{mode, OnDisk(Files.OutputDataFileName), std::to_string(out.header.DataFormatCode),
                                  std::to_string(out.header.NumberOfSamples), std::to_string(inputArgs_.empty() ? 1.0f : inc_)};
    args.insert(args.end(), inputArgs_.begin(), inputArgs_.end());
    const ScriptResult r = RunTestScript("merge_oracle.py", args);
    if (r.exitCode != 0) return testing::AssertionFailure() << r.output;
    return testing::AssertionSuccess();
  }
  std::vector<std::string> inputArgs_;
  float inc_ = 1;
};

struct AlongCase {
  const char* what;
  int mode;  // 0 attach, 1 merge inline
  std::vector<Layout> inputs;
  int traces;
  double traceIncrement, start, end;
};

// Records the coordinate interpolation the attach asks for after gaps.
struct RecordingInterpolation : PositionInterpolationService {
  std::vector<std::string> files;
  void InterpolateTraceHeaderCoordinates(const std::string& FileName, bool, bool DataTest, bool, bool& Error,
                                         int32_t, const std::vector<uint8_t>&) override {
    EXPECT_TRUE(DataTest);
    files.push_back(FileName);
    Error = false;
  }
};

TEST_F(MergeTest, AttachAndMergeInlineTakeTracesByPositionAsNumpyDoes) {
  RecordingInterpolation interpolation;
  // The previous service is kept for the end of the test, because the recorder is a local object
  // and must not stay registered after it.
  PositionInterpolationService* before = SetPositionInterpolationService(&interpolation);
  // Positions decide the count: inputs at 0..2 and 6..7 fill 0..7, which is 8 traces with 3, 4 and
  // 5 zero. With the secondary first, 0..2 and 5..6 give 7. Inline drops no trace, 3 + 3 = 6, and
  // the spacing goes from 1 to 0.5.
  const std::vector<AlongCase> cases = {
      {"inline, equal starts alternate and halve the increment", 1, {{3, 8, 0}, {3, 8, 0}}, 6, 0.5, 0, 0},
      {"attach, adjoining", 0, {{3, 8, 0}, {2, 8, 3}}, 5, 1, 0, 4},
      {"attach, a gap gets zero traces", 0, {{3, 8, 0}, {2, 8, 6}}, 8, 1, 0, 7},
      // The later-started profile supplies the overlap: 0, 1 from the primary, 2 .. 4 from it.
      {"attach, overlapping profiles", 0, {{4, 8, 0}, {3, 8, 2}}, 5, 1, 0, 4},
      {"attach, secondary first", 0, {{2, 8, 5}, {3, 8, 0}}, 7, 1, 0, 6},
      {"attach, a shorter secondary is padded", 0, {{2, 8, 0}, {2, 5, 2}}, 4, 1, 0, 3},
      {"attach, empty choice copies the primary", 0, {{3, 8, 0}}, 3, 1, 0, 2},
  };
  for (const AlongCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    Primary(c.inputs[0]);
    for (size_t k = 1; k < c.inputs.size(); ++k) Secondary("SEC" + std::to_string(k), int(k), c.inputs[k]);
    Step("merge files", 0, 0, 0, 0, c.mode);
    const wtest::WrittenProfile out = RunToOutput();
    ASSERT_TRUE(out.exists);
    EXPECT_EQ(out.header.NumberOfTraces, c.traces);
    EXPECT_NEAR(out.header.TraceIncrement, c.traceIncrement, 1e-6);
    EXPECT_TRUE(Oracle(c.mode == 0 ? "attach" : "inline", out));
    if (c.mode == 0) {
      EXPECT_NEAR(out.header.ProfileStart, c.start, 1e-6);
      EXPECT_NEAR(out.header.ProfileEnd, c.end, 1e-6);
    }
    // Ensemble numbers name the input file; zero traces carry only a gain of 1.
    for (size_t t = 0; t < out.traces.size(); ++t) {
      const float first = out.data[t][0];
      // Samples and traces count from 1, so a real first sample is never 0. 1021 is trace 2 of
      // file 1: 1021 / 1000 + 1 = ensemble 2, while the primary's 11 gives 1.
      const int file = first == 0 ? 0 : int(first) / 1000 + 1;
      EXPECT_EQ(out.traces[t].EnsembleNumber, file) << "trace " << t + 1;
      EXPECT_EQ(out.traces[t].TraceNumber, int(t) + 1);
      if (file == 0) {
        EXPECT_EQ(out.traces[t].TraceGain, 1.0f);
      }
    }
    EXPECT_EQ(wtest::LastFlowEntry(out.header.HeaderProcessingFlow).Name(), "merge files");
  }
  SetPositionInterpolationService(before);
}

TEST_F(MergeTest, AttachInterpolatesCoordinatesOnlyAfterFillingGaps) {
  RecordingInterpolation interpolation;
  PositionInterpolationService* before = SetPositionInterpolationService(&interpolation);
  for (const double start : {3.0, 6.0}) {
    ResetProgramState();
    interpolation.files.clear();
    Primary({3, 8, 0});
    Secondary("SEC1", 1, {2, 8, start});
    Step("merge files", 0, 0, 0, 0, 0);
    RunToOutput();
    const std::vector<std::string> expected =
        start > 3 ? std::vector<std::string>{Files.OutputDataFileName} : std::vector<std::string>{};
    EXPECT_EQ(interpolation.files, expected) << "secondary at " << start;
  }
  SetPositionInterpolationService(before);
}

// A single trace has no spacing of its own, so the secondaries' starts 0, 1, 2, 3 supply it: the
// output gets 1.0, not the primary's 0.5.
TEST_F(MergeTest, EvenlySpacedSingleTraceSecondariesSetTheIncrement) {
  Primary({3, 8, 0, 0.5f});
  for (int k = 1; k <= 4; ++k) Secondary("S" + std::to_string(k), k, {1, 8, double(k - 1), 0.5f});
  Step("merge files", 0, 0, 0, 0, 0);
  const wtest::WrittenProfile out = RunToOutput();
  EXPECT_NEAR(out.header.TraceIncrement, 1.0, 1e-6);
}

TEST_F(MergeTest, RefusalsLeaveNoOutputAndClearTheOutputName) {
  struct Refusal {
    const char* what;
    Layout secondary;
    std::string message;
    bool clearsName;
  };
  // The differences are 0.0001 and 0.0002, both above the tolerance of 0.00001. Each increment is
  // varied with the other kept equal, so only one message can apply.
  const std::vector<Refusal> cases = {
      {"trace increment beyond 0.00001", {2, 8, 3, 1.0001f}, "traceincrements of the chosen profiles different", true},
      {"time increment beyond 0.00001", {2, 8, 3, 1, 0.5002f}, "timeincrements of the chosen profiles different", true},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    Primary({3, 8, 0});
    Secondary("SEC1", 1, c.secondary);
    Step("merge files", 0, 0, 0, 0, 0);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(cancelFlag);
    EXPECT_TRUE(prompter->sawText(c.message));
    EXPECT_FALSE(std::filesystem::exists(project.procData() / "LINE1.01T"));
  }
  // Within the tolerance passes.
  ResetProgramState();
  Primary({3, 8, 0});
  Secondary("SEC1", 1, {2, 8, 3, 1.000005f});
  Step("merge files", 0, 0, 0, 0, 0);
  EXPECT_TRUE(Run());
}

TEST_F(MergeTest, SecondaryNamedLikeThePrimaryInOtherCaseIsRefused) {
  Primary({3, 8, 0});
  std::string other = Files.DataFileNames[1];
  for (char& ch : other) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  // Set directly, as no second file is wanted: the refusal rests on comparing names without regard
  // to case, whether or not the lower-case path exists.
  TraceDialog.ChosenLineFiles = {other};
  Step("merge files", 0, 0, 0, 0, 0);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(prompter->sawText("any secondary file = original file - not allowed"));
  EXPECT_TRUE(Files.OutputDataFileName.empty() || !OutputExists());
}

TEST_F(MergeTest, BrokenSecondaryIsFoundBeforeTheOutputExists) {
  // A header promising more traces than its file holds, and a header of no
  // trace layout: either would have been read past or misread mid-run.
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> cases = {
      {"short trace file", [](const std::string& data) { std::filesystem::resize_file(data, 200); }},
      {"missing trace file", [](const std::string& data) { std::filesystem::remove(data); }},
  };
  for (const char* step : {"merge files", "combine files f.CMP"}) {
    for (const auto& [what, damage] : cases) {
      SCOPED_TRACE(std::string(step) + ": " + what);
      ResetProgramState();
      Primary({3, 8, 0});
      const std::string sec = Secondary("SEC1", 1, {3, 8, 3});
      // Damage comes after the header was written, so the header still promises 3 traces that the
      // data file cannot deliver.
      damage(sec);
      Step(step, 0, 0, 0, 0, 0);
      EXPECT_FALSE(Run());
      EXPECT_TRUE(prompter->sawText("error during opening second datafile " + sec));
      EXPECT_FALSE(std::filesystem::exists(project.procData() / "LINE1.01T"));
    }
  }
}

TEST_F(MergeTest, ChoiceOfMoreThan5000FilesIsRefused) {
  Primary({3, 8, 0});
  TraceDialog.ChosenLineFiles.assign(5001, Files.DataFileNames[1] + "x");
  for (const char* step : {"merge files", "combine files f.CMP"}) {
    Step(step, 0, 0, 0, 0, 0);
    EXPECT_FALSE(Run()) << step;
    EXPECT_TRUE(prompter->sawText("number of chosen lines exceeds max. number of 5000")) << step;
  }
}

// 61 inputs against a soft limit of 48 descriptors: the merge can only finish if it does not hold
// all inputs open at once.
TEST_F(MergeTest, ManyFilesStayWithinTheDescriptorLimit) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  Primary({2, 4, 0});
  for (int k = 1; k <= 60; ++k) Secondary("M" + std::to_string(k), k, {2, 4, 0});
  rlimit low = saved;
  low.rlim_cur = 48;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  Step("merge files", 0, 0, 0, 0, 1);
  bool error = false, cancel = false, handled = true;
  // Called directly rather than through Run, which lets the limit be restored before the result is
  // asserted or the output read. A failed assertion would otherwise leave the low limit for later
  // tests.
  const bool ok = ExecuteEditStep(error, cancel, handled, TStepImages{}, true, true);
  setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_TRUE(ok);
  const wtest::WrittenProfile out = Output();
  ASSERT_EQ(out.traces.size(), 122u);
  // Inline at equal starts: every file's first trace, then every second.
  for (int k = 0; k <= 60; ++k) {
    // File k's first trace is output k and its second output 61 + k, counted from 0: with 61 files
    // of 2 traces, 122 in all.
    EXPECT_EQ(out.data[size_t(k)][0], Tag(k, 1, 1));
    EXPECT_EQ(out.data[size_t(61 + k)][0], Tag(k, 2, 1));
  }
}

// Shot mode numbers ensembles and shots by file and receivers by trace within the file, so the
// third trace of SHOT2 becomes ensemble 2, receiver 3.
TEST_F(MergeTest, CombineSingleShotsPutsFilesOneBehindTheOther) {
  Primary({2, 8, 0});
  Secondary("SHOT2", 1, {3, 8, 0});
  Secondary("SHOT3", 2, {1, 6, 0, 1, 0.5f, 2});  // fewer samples, int16
  Step("combine files f.CMP", 0);
  const wtest::WrittenProfile out = RunToOutput();
  ASSERT_EQ(out.traces.size(), 6u);
  const std::vector<std::array<int, 3>> expected = {{1, 1, 0}, {1, 2, 0}, {2, 1, 1}, {2, 2, 1}, {2, 3, 1}, {3, 1, 2}};
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto [ensemble, trace, file] = expected[i];
    EXPECT_EQ(out.traces[i].EnsembleNumber, ensemble);
    EXPECT_EQ(out.traces[i].ShotNumber, ensemble);
    EXPECT_EQ(out.traces[i].ReceiverNumber, trace);
    EXPECT_EQ(out.data[i][0], Tag(file, trace, 1)) << i;
    // Index 7 is sample 8. SHOT3 has 6 samples, so it is padded with zeros to the primary's 8.
    EXPECT_EQ(out.data[i][7], file == 2 ? 0.0f : Tag(file, trace, 8)) << i;
  }
  EXPECT_EQ(CurrentStep.NewFlowEntry.IntPar[0], 0);
}

// Here the order is by position first, then file: output index 3 * (t - 1) + j. For t = 2 and OFF2
// that is index 4, with the shot at (2 - 1) * 2 + 10 = 12, the receiver at 12 + 4 = 16 and the
// midpoint at 14.
TEST_F(MergeTest, CombineZeroOffsetLinesInterleavesWithOffsets) {
  Primary({3, 8, 10, 2, 0.5f, 3, 1.5f});
  Secondary("OFF2", 1, {3, 8, 10, 2, 0.5f, 3, 4.0f});
  Secondary("OFF3", 2, {2, 8, 10, 2, 0.5f, 3, 6.0f});  // one trace short: zeros
  Step("combine files f.CMP", 1);
  const wtest::WrittenProfile out = RunToOutput();
  ASSERT_EQ(out.traces.size(), 9u);
  const float offsets[] = {1.5f, 4.0f, 6.0f};
  for (int t = 1; t <= 3; ++t)
    for (int j = 0; j < 3; ++j) {
      const TTraceHeaderRecord& h = out.traces[size_t(3 * (t - 1) + j)];
      SCOPED_TRACE(testing::Message() << "trace " << t << " file " << j);
      EXPECT_EQ(h.EnsembleNumber, j + 1);
      EXPECT_EQ(h.ReceiverNumber, j + 1);
      EXPECT_EQ(h.ShotNumber, t);
      EXPECT_DOUBLE_EQ(h.ShotX, (t - 1) * 2.0 + 10);
      EXPECT_DOUBLE_EQ(h.ReceiverX, h.ShotX + offsets[j]);
      EXPECT_DOUBLE_EQ(h.CMPX, h.ShotX + offsets[j] / 2);
      // OFF3 has no third trace, yet its place is kept with a full header, so the 3 by 3 pattern
      // holds and only the samples are zero.
      EXPECT_EQ(out.data[size_t(3 * (t - 1) + j)][0], j == 2 && t == 3 ? 0.0f : Tag(j, t, 1));
    }
}

// 3D files: lines by ensemble number. Each file's trace t belongs to the line
// lineOf(t).
TEST_F(MergeTest, ThreeDFilesInterleaveLinesAndSkipALineAFileLacks) {
  // The vector is captured by copy, so the filler stays valid after this call returns. Trace
  // numbers start at 1, hence t - 1.
  const auto lines = [](std::vector<int> of) {
    return [of](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = of[size_t(t - 1)]; };
  };
  struct Case {
    const char* what;
    int mode;
    std::vector<int> primary, secondary;
    // Expected output: (file, trace) per output trace, and its line.
    std::vector<std::array<int, 3>> expected;
  };
  const std::vector<Case> cases = {
      {"3D-files", 2, {1, 1, 2, 2}, {1, 2, 2}, {{0, 1, 1}, {0, 2, 1}, {1, 1, 2}, {0, 3, 3}, {0, 4, 3}, {1, 2, 4}, {1, 3, 4}}},
      {"meandering: even lines start with the last file", 3, {1, 2, 2}, {1, 2}, {{0, 1, 1}, {1, 1, 2}, {1, 2, 3}, {0, 2, 4}, {0, 3, 4}}},
      {"the secondary lacks line 2", 2, {1, 2, 3}, {1, 3}, {{0, 1, 1}, {1, 1, 2}, {0, 2, 3}, {0, 3, 4}, {1, 2, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    vtest::HeaderFiller primaryLines = lines(c.primary);
    MakeProfile(int(c.primary.size()), 4, [](int t, int s) { return Tag(0, t, s); }, primaryLines);
    Profile.TraceIncrement = 1;
    Profile.LineIncrement = 2;
    RewriteInputHeader();
    TraceDialog.ChosenLineFiles.clear();
    Secondary("CUBE2", 1, {int(c.secondary.size()), 4, 0}, true, lines(c.secondary));
    Step("merge files", 0, 0, 0, 0, c.mode);
    const wtest::WrittenProfile out = RunToOutput();
    ASSERT_EQ(out.traces.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const auto [file, trace, line] = c.expected[i];
      EXPECT_EQ(out.data[i][0], Tag(file, trace, 1)) << i;
      EXPECT_EQ(out.traces[i].EnsembleNumber, line) << i;
    }
    // Two files interleaved halve the line increment of 2 set above.
    EXPECT_FLOAT_EQ(out.header.LineIncrement, 1.0f);
  }
}

TEST_F(MergeTest, ThreeDFilesWithDescendingLinesEndAndSaySo) {
  MakeProfile(2, 4, [](int t, int s) { return Tag(0, t, s); },
              [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t; });
  Profile.TraceIncrement = 1;
  RewriteInputHeader();
  TraceDialog.ChosenLineFiles.clear();
  Secondary("CUBE2", 1, {2, 4, 0}, true, [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = 3 - t; });
  Step("merge files", 0, 0, 0, 0, 2);
  const wtest::WrittenProfile out = RunToOutput();
  EXPECT_LT(out.traces.size(), 4u);
  EXPECT_TRUE(prompter->sawText("line numbers of the 3D-files not ascending - 1 traces left out"));
}

TEST_F(MergeTest, TimeDirectionStacksChannelsAsNumpyDoes) {
  // Automatic: the primary's siblings LINE0 .. LINE9 that exist.
  Layout l{3, 512, 0};
  MakeProfile(3, 512, [](int t, int s) { return Tag(0, t, s); }, nullptr, 3, 0.5f);
  // The primary is LINE1; LINE0 and LINE2 are its siblings.
  TraceDialog.ChosenLineFiles.clear();
  // Tag 5 for LINE0 shows the stacking order: siblings go by their digit, not with the primary on
  // top. They are not chosen in the dialog, because mode 0 must find them.
  const std::string zero = Secondary("LINE0", 5, l, false);
  const std::string two = Secondary("LINE2", 2, l, false);
  inputArgs_ = {InputArg(zero, l), InputArg(Files.DataFileNames[1], l), InputArg(two, l)};
  Step("merge in timedir.", 0, 0, 0, 0, 0);
  const wtest::WrittenProfile out = RunToOutput();
  EXPECT_EQ(out.header.NumberOfSamples, 1536);
  EXPECT_EQ(out.data[0][0], Tag(5, 1, 1));
  EXPECT_TRUE(Oracle("timedir", out));
}

TEST_F(MergeTest, TimeDirectionRefusesTooManySamplesOrTooFewTraces) {
  struct Case {
    const char* what;
    Layout chosen;
    std::string message;
  };
  // 512 + 64600 = 65112 samples is above the limit. The second channel has 2 traces against the
  // primary's 3, which would leave the third without its lower part.
  const std::vector<Case> cases = {
      {"summed samples above 65,000", {3, 64600, 0}, "max. number of samples 65000 exceeded"},
      {"a channel with fewer traces", {2, 512, 0}, " holds fewer traces than the original file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    Primary({3, 512, 0});
    const std::string chan = Secondary("CHAN2", 1, c.chosen);
    Step("merge in timedir.", 0, 0, 0, 0, 1);
    EXPECT_FALSE(Run());
    // A message starting with a blank is only the tail, since the path in front of it is not known
    // until the file is made.
    EXPECT_TRUE(prompter->sawText(c.message[0] == ' ' ? "datafile " + chan + c.message : c.message));
    EXPECT_FALSE(std::filesystem::exists(project.procData() / "LINE1.01T"));
  }
}

// The primary's fifth layout field, the time increment, is 0. The three steps then end without
// output, and the empty prompter tells this apart from a refusal, which shows a message.
TEST_F(MergeTest, ZeroTimeIncrementDoesNothing) {
  Primary({3, 8, 0, 1, 0});
  Secondary("SEC1", 1, {3, 8, 3});
  for (const char* step : {"merge files", "combine files f.CMP", "merge in timedir."}) {
    Step(step, 0, 0, 0, 0, 1);
    Run();
    EXPECT_FALSE(OutputExists()) << step;
  }
  EXPECT_TRUE(prompter->shown.empty());
}

}  // namespace
