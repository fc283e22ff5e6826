// Reordering and splitting whole profiles: the worked examples, the sort
// against numpy's stable argsort and the system's N-pass rule, the transpose
// against numpy, in-place rewriting, Cancel, and the parts of a split.
#include "processing/TraceReordering.h"

#include <algorithm>
#include <random>

#include "WholeFileTestSupport.h"
#include "platform/SystemInfo.h"
#include "processing/EditValueTable.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"

namespace {

using namespace wtest;
namespace fs = std::filesystem;

// Sample s of trace t tells the trace: t * 100 + s.
float Id(int t, int s) { return float(t * 100 + s); }

// Recovers the input trace behind each output trace from its first sample. Id gives sample 1 of
// trace t the value t * 100 + 1, so 25101 becomes (25101 - 1) / 100 = 251. This holds only for
// profiles filled with Id whose sample values the step leaves unchanged.
std::vector<int> SourceTraces(const WrittenProfile& out) {
  std::vector<int> sources;
  for (const auto& row : out.data) sources.push_back(int(std::lround((row[0] - 1) / 100)));
  return sources;
}

// Binary mode keeps line ends untranslated, so two results compare byte for byte. A file that
// cannot be opened gives an empty string.
std::string Bytes(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class ReorderTest : public WholeFileTest {
 protected:
  // Runs one step on the current profile with the program's own cancel flag as its error flag, so
  // a test reads refusals and Cancel from Flags.CancelFlag. Step has to be called first where the
  // step takes parameters, because they are read here through CurrentStepParameters.
  void Reorder(const std::string& step, bool showNames = true) {
    CurrentStep.CurStepName = step;
    ReorderTraces(Flags.CancelFlag, step, CurrentStepParameters(), showNames);
    RestoreCurrentHeaderGlobals();
  }
};

TEST_F(ReorderTest, WorkedExamples) {
  // One row of the table: the profile to build, the step with its parameters, and the input trace
  // expected at each output position. p1After and p2After are the integer parameters the step
  // leaves behind, which can differ from what was passed in.
  struct Case {
    const char* name;
    const char* step;
    int traces;
    std::vector<double> distances;  // empty: (t - 1) * 0.1
    std::vector<int> ensembles;     // empty: 0
    float v1, v2;
    int32_t p1;
    std::vector<int> sources;
    std::vector<int> outEnsembles;  // empty: not checked
    int32_t p1After, p2After;
  };
  // With G 3 and D 10, group g collects traces g, g + 10 and g + 20, and all three get ensemble
  // number g. The output therefore starts 1, 11, 21, 2, 12, 22 and ends 10, 20, 30.
  std::vector<int> group30, group30Ensembles;
  for (int g = 1; g <= 10; ++g)
    for (int r = 0; r < 3; ++r) {
      group30.push_back(g + 10 * r);
      group30Ensembles.push_back(g);
    }
  // The output keeps the input's length, so a 31st trace opens group 11. Its first member by the
  // same formula is trace 11, which is expected a second time, while input trace 31 does not
  // appear.
  std::vector<int> group31 = group30, group31Ensembles = group30Ensembles;
  group31.push_back(11);
  group31Ensembles.push_back(11);
  // Three lines of three traces, told apart by ensemble number alone. Flipping a line reverses its
  // traces within their own positions, so the ensemble numbers stay in the same places.
  const std::vector<int> lines = {1, 1, 1, 2, 2, 2, 3, 3, 3};
  // Equal distances keep their input order: 5 1 3 1 gives traces 2, 4, 3, 1. In the 3D flips, mode
  // 1 turns the even lines, mode 2 the odd ones, 0 and 4 turn every line, and 3 turns the line
  // that begins with the large field record. A mode of 0.6 counts as 1. Line number -1 is not
  // taken as odd in mode 2, so only the line numbered 1 is turned there.
  const Case cases[] = {
      {"distances 5 1 3 1", "resort-traceheader", 4, {5, 1, 3, 1}, {}, 0, 0, 0, {2, 4, 3, 1}, {}, 0, 0},
      {"times collected", "resort-traceheader", 3, {1, 2, 3}, {}, 0, 0, 1, {3, 2, 1}, {}, 1, 0},
      {"G 3 D 10 N 30", "resort-group", 30, {}, {}, 3, 10, 0, group30, group30Ensembles, 3, 10},
      {"G 3 D 10 N 31", "resort-group", 31, {}, {}, 3, 10, 0, group31, group31Ensembles, 3, 10},
      {"G 0 is G 1", "resort-group", 4, {}, {}, 0, 2.5f, 0, {1, 2, 3, 4}, {1, 2, 3, 4}, 1, 2},
      {"flip mode 1", "XFlip-3DFile", 9, {}, lines, 1, 0, 0, {1, 2, 3, 6, 5, 4, 7, 8, 9}, lines, 1, 0},
      {"flip mode 0.6", "XFlip-3DFile", 9, {}, lines, 0.6f, 0, 0, {1, 2, 3, 6, 5, 4, 7, 8, 9}, {}, 1, 0},
      {"flip mode 2", "XFlip-3DFile", 9, {}, lines, 2, 0, 0, {3, 2, 1, 4, 5, 6, 9, 8, 7}, {}, 2, 0},
      {"flip mode 0", "XFlip-3DFile", 9, {}, lines, 0, 0, 0, {3, 2, 1, 6, 5, 4, 9, 8, 7}, {}, 0, 0},
      {"flip mode 4", "XFlip-3DFile", 9, {}, lines, 4, 0, 0, {3, 2, 1, 6, 5, 4, 9, 8, 7}, {}, 4, 0},
      {"flip mode 3", "XFlip-3DFile", 9, {}, lines, 3, 0, 0, {1, 2, 3, 6, 5, 4, 7, 8, 9}, {}, 3, 0},
      {"odd negative lines", "XFlip-3DFile", 4, {}, {-1, -1, 1, 1}, 2, 0, 0, {1, 2, 4, 3}, {}, 2, 0},
      {"flip", "XFlipProfile", 5, {}, {}, 0, 0, 0, {5, 4, 3, 2, 1}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a fresh program state, since a run changes the step parameters and the
    // processing flow that the next row checks.
    ResetProgramState();
    MakeProfile(c.traces, 4, Id, [&c](int t, TTraceRecordWithSamples& h) {
      if (!c.distances.empty()) h.Distance = c.distances[size_t(t - 1)];
      // Collection times fall as trace numbers rise, here 2, 1, 0 for three traces, so sorting by
      // time must reverse the profile. The same profile sorted by its distances 1, 2, 3 would stay
      // as it is, which shows which key was used.
      h.TimeCollect = c.traces - t;
      if (!c.ensembles.empty()) h.EnsembleNumber = c.ensembles[size_t(t - 1)];
      // Line 2 of the mode-3 case begins with field record 32000.
      h.FieldRecordNumber = t == 4 ? 32000 : t;
    });
    // The fifth value is the integer parameter p1, which selects the time key of
    // resort-traceheader when it is 1.
    Step(c.step, c.v1, c.v2, 0, 0, c.p1);
    Reorder(c.step);
    EXPECT_FALSE(Flags.CancelFlag);
    EXPECT_TRUE(prompter->shown.empty());
    const WrittenProfile out = Output();
    EXPECT_EQ(out.header.NumberOfTraces, c.traces);
    EXPECT_EQ(SourceTraces(out), c.sources);
    // Output traces are numbered from 1 in their new order, whatever number they had in the input.
    // The ensemble numbers are compared only for rows that list them.
    for (size_t k = 0; k < out.traces.size(); ++k) {
      EXPECT_EQ(out.traces[k].TraceNumber, int32_t(k + 1));
      if (!c.outEnsembles.empty()) {
        EXPECT_EQ(out.traces[k].EnsembleNumber, c.outEnsembles[k]) << k;
      }
    }
    // The step writes back the parameters it really used: G 0 comes back as 1, D 2.5 as 2 and flip
    // mode 0.6 as 1. The processing flow in the written header must record the same first value.
    EXPECT_EQ(CurrentStep.CurStepParam1, c.p1After);
    EXPECT_EQ(CurrentStep.CurStepParam2, c.p2After);
    EXPECT_EQ(out.header.HeaderProcessingFlow[0].Name(), c.step);
    EXPECT_EQ(out.header.HeaderProcessingFlow[0].IntPar[0], c.p1After);
  }
}

// The system selects each next trace by a pass over all keys: the smallest
// key above the last one written, equal keys after the last trace written.
std::vector<int> LiteralResort(const std::vector<float>& keys) {
  std::vector<int> order;
  // The start value lies below every key, so the first pass finds no equal key and falls through
  // to the search for the smallest. Keys must lie strictly between -1e20 and 1e20, otherwise pick
  // stays 0 and cannot be used as an index below.
  float last = -1e20f;
  int lastTrace = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    int pick = 0;
    // Equal keys come first, and only those after the last trace written, so that none is taken
    // twice. For keys 5, 1, 3, 1 the picks are trace 2, then 4 as its equal, then 3, then 1.
    for (size_t j = 0; j < keys.size() && !pick; ++j)
      if (keys[j] == last && int(j + 1) > lastTrace) pick = int(j + 1);
    // Reached only when no equal key is left. The strict comparison with best keeps the first of
    // several equal smallest keys, which makes the order stable.
    if (!pick) {
      float best = 1e20f;
      for (size_t j = 0; j < keys.size(); ++j)
        if (keys[j] > last && keys[j] < best) {
          best = keys[j];
          pick = int(j + 1);
        }
    }
    order.push_back(pick);
    last = keys[size_t(pick - 1)];
    lastTrace = pick;
  }
  return order;
}

TEST_F(ReorderTest, ResortIsTheStableSortOfSingleKeys) {
  // The fixed seed gives the same keys on every run, so a failure can be repeated.
  std::mt19937 random(101);
  std::vector<double> distances;
  for (int t = 0; t < 300; ++t) {
    // Many keys that differ as doubles but not as singles, and exact repeats.
    const double base = double(random() % 40) * 0.25;
    // From 0.25 upwards neighbouring singles are about 3e-8 or more apart, so an addition of at
    // most 4e-9 vanishes in the conversion and the keys tie. A sort on the doubles would order
    // these traces differently. With a base of 0 the small additions survive and remain separate
    // keys.
    distances.push_back(t % 3 == 0 ? base : base + double(random() % 5) * 1e-9);
  }
  MakeProfile(300, 3, Id, [&](int t, TTraceRecordWithSamples& h) { h.Distance = distances[size_t(t - 1)]; });
  Step("resort-traceheader");
  Reorder("resort-traceheader");
  const std::vector<int> ours = SourceTraces(Output());

  // The pass rule gets the keys as singles, because the step is expected to compare them at that
  // precision.
  std::vector<float> keys;
  for (double d : distances) keys.push_back(float(d));
  EXPECT_EQ(ours, LiteralResort(keys));
  std::vector<std::string> results;
  std::ostringstream line;
  // Seventeen digits carry a double through text without loss, so numpy starts from the very
  // distances that were written to the trace headers.
  line.precision(17);
  line << distances.size();
  for (double d : distances) line << ' ' << d;
  ASSERT_TRUE(ptest::RunOracle("wholefile_oracle.py", "argsort", {line.str()}, results));
  std::vector<int> numpy;
  for (double v : Numbers(results[0])) numpy.push_back(int(v));
  EXPECT_EQ(ours, numpy);
}

TEST_F(ReorderTest, ExchangeTransposesAgainstNumpy) {
  // Each sample is a whole number plus a multiple of 0.25 between -49.75 and 75, which a single
  // holds exactly. That allows the exact comparison with numpy at the end.
  MakeProfile(100, 500, [](int t, int s) { return float((t * 37 + s * 11) % 101 - 50) + 0.25f * float(t); },
              [](int t, TTraceRecordWithSamples& h) {
                h.Marker = int16_t(t);
                h.ShotX = t;
              });
  // The two axes get different starts and increments so that a missed exchange shows. Time start 2
  // and profile start 7 must change places, as must the increments 0.1 and 0.5.
  Profile.StartTime = 2;
  Profile.ProfileStart = 7;
  Profile.TraceIncrement = 0.1f;
  Profile.TimeIncrement = -0.5f;  // stored negative: the new trace increment is its size
  Step("XY-Exchange");
  Reorder("XY-Exchange");
  ASSERT_FALSE(Flags.CancelFlag);
  const WrittenProfile out = Output();
  ASSERT_EQ(out.header.NumberOfTraces, 500);
  ASSERT_EQ(out.header.NumberOfSamples, 100);
  EXPECT_FLOAT_EQ(out.header.TraceIncrement, 0.5f);
  EXPECT_FLOAT_EQ(out.header.TimeIncrement, 0.1f);
  EXPECT_DOUBLE_EQ(out.header.StartTime, 7);
  EXPECT_DOUBLE_EQ(Profile.ProfileStart, 2);
  for (size_t k = 0; k < out.traces.size(); ++k) {
    EXPECT_EQ(out.traces[k].TraceNumber, int32_t(k + 1));
    // A new trace runs across all input traces and has no single source header. The marker must be
    // cleared even though ShotX, which was t, is taken over as 100.
    EXPECT_EQ(out.traces[k].Marker, 0);
    EXPECT_EQ(out.traces[k].ShotX, 100);  // the header of the last input trace
  }
  // The script receives both sizes and then the samples trace by trace. The formula repeats the
  // one given to MakeProfile, so the two must be changed together. No value needs more than four
  // digits, so the stream's default precision is enough.
  std::ostringstream line;
  line << "100 500";
  for (int t = 1; t <= 100; ++t)
    for (int s = 1; s <= 500; ++s) line << ' ' << float((t * 37 + s * 11) % 101 - 50) + 0.25f * float(t);
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("wholefile_oracle.py", "transpose", {line.str()}, results));
  const std::vector<double> expected = Numbers(results[0]);
  ASSERT_EQ(expected.size(), 50000u);
  // Differences are counted and checked once, so a wrong transpose gives one failure instead of up
  // to 50,000.
  size_t i = 0, differ = 0;
  for (const auto& row : out.data)
    for (float v : row) differ += v != float(expected[i++]);
  EXPECT_EQ(differ, 0u);
}

TEST_F(ReorderTest, FlipKeepsTheIncrementAndTurnsTheLine) {
  struct Case {
    double start, end;
    bool swapped;
  };
  // The same negative increment is tried on a line that falls from 10 to 0 and on one that rises
  // from 0 to 10. Only the falling one is expected to have its ends exchanged.
  for (const Case c : {Case{10, 0, true}, Case{0, 10, false}}) {
    ResetProgramState();
    MakeProfile(3, 2, Id);
    ProfileState& p = Profile;
    p.TraceIncrement = -5;
    p.ProfileDirectionAxis = "X";
    p.ProfileConstantAxis = "Y";
    p.ProfileStart = c.start;
    p.ProfileEnd = c.end;
    // The X ends repeat the profile ends because X is the direction axis. The Y ends differ from
    // each other, so an exchange along X alone would be noticed.
    p.StartX = c.start;
    p.EndX = c.end;
    p.StartY = 1;
    p.EndY = 2;
    for (const char* step : {"XFlipProfile", "XFlip-3DFile", "resort-traceheader", "resort-group"}) {
      SCOPED_TRACE(step);
      // The state is copied before each step and put back at the end of the loop, so all four
      // steps start from the same line and an exchange by XFlipProfile cannot reach the next one.
      const ProfileState before = Profile;
      Step(step, 1);
      // Calls the step directly and not through Reorder, so the increment is checked as the step
      // leaves it, before the header globals are restored.
      ReorderTraces(Flags.CancelFlag, step, CurrentStepParameters(), true);
      EXPECT_FLOAT_EQ(Profile.TraceIncrement, -5);
      const WrittenProfile out = Output();
      // Of the four steps only XFlipProfile reverses the whole profile, so only it may exchange
      // the ends. The 3D flip and the two sorts must leave them alone.
      const bool swapped = c.swapped && std::string(step) == "XFlipProfile";
      EXPECT_EQ(out.header.StartX, swapped ? c.end : c.start);
      EXPECT_EQ(out.header.EndX, swapped ? c.start : c.end);
      EXPECT_EQ(out.header.StartY, swapped ? 2 : 1);
      Profile = before;
    }
  }
}

TEST_F(ReorderTest, CancelAtTrace130EndsAfter150WithItsHeader) {
  MakeProfile(400, 8, Id);
  progress->cancelAfterPoints = 3;  // the click arrives while trace 130 is written
  Step("XFlipProfile");
  Reorder("XFlipProfile");
  EXPECT_TRUE(Flags.CancelFlag);
  const WrittenProfile out = Output();
  // The header must state the number of traces really written, not the 400 of the input, so that
  // the shortened file can still be read.
  EXPECT_EQ(out.header.NumberOfTraces, 150);
  ASSERT_EQ(out.data.size(), 150u);
  // Output trace k of a flip comes from input 400 + 1 - k, so the 150th comes from 251.
  EXPECT_EQ(SourceTraces(out).back(), 251);
  EXPECT_EQ(progress->lines.back(), "processing trace no: 150 of 400 traces");
  EXPECT_EQ(progress->lines[0], "file will be processed by XFlipProfile - please wait");
}

// A profile that fits in memory is read into it first, its progress in the
// memo line after the status lines: the flipped 16-bit traces keep their
// samples and every header field, the reserved bytes included. A Cancel
// while it is read writes nothing.
TEST_F(ReorderTest, FlipFromTheCopyInMemoryKeepsHeadersAndReservedBytes) {
  const auto header = [](int t, TTraceRecordWithSamples& h) {
    h.Marker = int16_t(t % 7);
    h.ShotX = t * 0.25;
    h.TraceTime = 1000 + t;
    for (size_t i = 0; i < h.Reserved.size(); ++i) h.Reserved[i] = uint8_t(t + int(i));
  };
  // Whole numbers from -1000 to 999 fit a 16-bit sample, so the flipped samples can be compared
  // for equality.
  const auto sample = [](int t, int s) { return float((t * 31 + s) % 2000 - 1000); };
  MakeProfile(1200, 5, sample, header, 2);
  Reorder("XFlipProfile");
  EXPECT_FALSE(Flags.CancelFlag);
  const WrittenProfile out = Output();
  ASSERT_EQ(out.data.size(), 1200u);
  ASSERT_EQ(out.traces.size(), 1200u);
  for (int k = 1; k <= 1200; ++k) {
    // Output 1 must carry the header and samples of input 1200, and output 1200 those of input 1.
    // Only TraceNumber follows the new order.
    const int t = 1201 - k;
    const TTraceHeaderRecord& h = out.traces[size_t(k - 1)];
    EXPECT_EQ(h.TraceNumber, k);
    EXPECT_EQ(h.Marker, t % 7) << k;
    EXPECT_EQ(h.ShotX, t * 0.25) << k;
    EXPECT_EQ(h.TraceTime, 1000 + t) << k;
    // The reserved bytes wrap at 256: for t = 1200 byte 3 holds 1203 - 1024 = 179.
    EXPECT_EQ(h.Reserved[3], uint8_t(t + 3)) << k;
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(out.data[size_t(k - 1)][size_t(s - 1)], sample(t, s)) << k << "/" << s;
  }

  ResetProgramState();
  MakeProfile(1200, 5, sample, header, 2);
  // Any output of that name left by the first run is removed, so that OutputExists speaks for the
  // cancelled run alone.
  std::filesystem::remove(ResolveCaseInsensitive(FromStoredName(Files.OutputDataFileName)));
  progress->progressPoints = 0;
  progress->cancelAfterPoints = 2;  // at trace 1,000 of the reading
  Reorder("XFlipProfile");
  progress->cancelAfterPoints = 0;
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_FALSE(OutputExists());
  // Three status lines and one reading line, with no line about processing traces after them: the
  // run stopped before it began to write.
  ASSERT_EQ(progress->lines.size(), 4u);
  EXPECT_EQ(progress->lines[3], "reading data into RAM - trace no: 1000 of 1200 traces");
}

TEST_F(ReorderTest, InPlaceFlipReplacesTheFileOnlyWhenFinished) {
  const fs::path data = MakeProfile(120, 6, Id);
  const fs::path header = HeaderFileNameFromDataName(data.string());
  // Data and header output both name the input files. Unlike the refusal tested below, this call
  // passes false for showing the names, and the rewrite in place is then allowed.
  Files.OutputDataFileName = data.string();
  Files.OutputHeaderFileName = header.string();
  const std::string dataBefore = Bytes(data), headerBefore = Bytes(header);
  const ProfileState before = Profile;

  // Cancel: the file and its header stay as they were.
  progress->cancelAfterPoints = 1;
  // The caller's own flag is passed here, so the test also shows that a Cancel is reported through
  // the argument.
  bool error = false;
  ReorderTraces(error, "XFlipProfile", CurrentStepParameters(), false);
  EXPECT_TRUE(error);
  EXPECT_EQ(Bytes(data), dataBefore);
  EXPECT_EQ(Bytes(header), headerBefore);
  // The current profile must keep its trace count after the Cancel, because the second run below
  // uses it without building it again.
  EXPECT_EQ(Profile.NumberOfTraces, before.NumberOfTraces);
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(data.parent_path())) ++files;
  EXPECT_EQ(files, 2u);  // no scratch file left

  // Finished: the same file in the new order with its header.
  progress->cancelAfterPoints = 0;
  // Both flags are cleared, otherwise the Cancel of the first run could still be in force when the
  // second one starts.
  Flags.CancelFlag = false;
  error = false;
  ReorderTraces(error, "XFlipProfile", CurrentStepParameters(), false);
  EXPECT_FALSE(error);
  const WrittenProfile out = ReadWrittenProfile(data.string());
  EXPECT_EQ(out.header.NumberOfTraces, 120);
  EXPECT_EQ(SourceTraces(out).front(), 120);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(ReorderTest, Refusals) {
  // An output naming the input, with the names shown.
  MakeProfile(3, 2, Id);
  Files.OutputDataFileName = Files.DataFileNames[1];
  Reorder("XFlipProfile");
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_TRUE(prompter->sawText("inputfile name = output file name - please change processing label"));

  struct Case {
    const char* step;
    int32_t traces;
    bool checkSpace;
    const char* message;
  };
  // After an exchange the traces become samples, so 65001 traces are one more than the limit.
  // 262145 traces exceed that limit too, yet the message is about disk space, so the space test
  // comes first. The exchange makes it with the setting off, while the row for the flip turns the
  // setting on.
  const Case cases[] = {
      {"XY-Exchange", 262145, false, "not enough disk space available"},
      {"XY-Exchange", 65001, false, "max. number of samples 65000 reached"},
      {"XFlipProfile", 262145, true, "not enough disk space available"},
  };
  ScopedFakeSystemInfo machine;
  // The faked free space is what lets the space refusals occur without depending on the disk of
  // the machine running the test.
  machine->free = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.traces);
    prompter->clear();
    Flags.CancelFlag = false;
    // New names are needed for each row, since the first part of the test pointed the output at
    // the input, which would be refused for another reason.
    MakeProcessedFileNames();
    const std::string output = Files.OutputDataFileName;
    GlobalSettings.CheckDiskSpaceSetting = c.checkSpace ? 1 : 0;
    Profile.NumberOfTraces = c.traces;  // refused from the header alone
    Reorder(c.step);
    EXPECT_TRUE(Flags.CancelFlag);
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text, c.message);
    // The refusal must come before the output is created, so not even an empty file may remain.
    EXPECT_FALSE(fs::exists(ResolveCaseInsensitive(FromStoredName(output))));
  }
}

class SplitTest : public WholeFileTest {
 protected:
  // Runs a split with the given marker traces. They go into the edit-value table in the order
  // given, ends becomes the third step value, and base is queued as the answer to the file name
  // query, so it must be in place before SplitDataFile runs.
  void Split(const std::vector<int32_t>& points, float ends, const std::string& base = "line") {
    ClearEditValues();
    for (int32_t p : points) EditValueTable.EditValueTraceNumbers[size_t(EditValueTable.AppendRow())] = p;
    Step("split file", 0, 0, ends);
    prompter->inputs.push_back(base);
    SplitDataFile(Flags.CancelFlag, "split file", CurrentStepParameters(), true);
    RestoreCurrentHeaderGlobals();
  }
  // Counts error prompts only, because the file name query is recorded in the same list.
  size_t Errors() {
    return size_t(std::count_if(prompter->shown.begin(), prompter->shown.end(),
                                [](const auto& s) { return s.kind == PromptKind::Error; }));
  }
  fs::path Part(const std::string& name) const { return project.procData() / name; }
};

TEST_F(SplitTest, MarkersGiveParts) {
  struct Case {
    std::vector<int32_t> points;
    float ends;
    std::vector<std::pair<int, int>> parts;  // first and last input trace
  };
  // In ends, 1 adds the stretch from the last marker to the end of the file and 2 the one before
  // the first marker; 3 adds both. Markers out of order are sorted, a repeated marker gives no
  // empty part, and one beyond the file ends the last part at trace 1000. A single marker with
  // ends 0 encloses nothing.
  const Case cases[] = {
      {{200, 500}, 3, {{1, 199}, {200, 499}, {500, 1000}}},
      {{200, 500}, 0, {{200, 499}}},
      {{500, 200}, 1, {{200, 499}, {500, 1000}}},
      {{200, 300, 300}, 2, {{1, 199}, {200, 299}}},
      {{400}, 0, {}},
      {{400, 2000}, 0, {{400, 1000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts.size());
    ResetProgramState();
    // The folder is emptied for each row, so the file count below covers only the parts of this
    // row.
    fs::remove_all(project.procData());
    fs::create_directories(project.procData());
    MakeProfile(1000, 3, Id);
    Profile.HeaderProcessingFlow[0].SetName("earlier step");
    Split(c.points, c.ends);
    // A run that splits nothing stops.
    EXPECT_EQ(Flags.CancelFlag, c.parts.empty());
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(project.procData())) ++files;
    // Each part consists of two files, data ending in t and header ending in r.
    EXPECT_EQ(files, 2 * c.parts.size());
    for (size_t k = 0; k < c.parts.size(); ++k) {
      const std::string name = "line000" + std::to_string(k + 1) + ".00";
      const WrittenProfile part = ReadWrittenProfile(Part(name + "t").string());
      ASSERT_TRUE(part.exists) << name;
      const auto [first, last] = c.parts[k];
      EXPECT_EQ(part.header.NumberOfTraces, last - first + 1);
      ASSERT_EQ(int(part.data.size()), last - first + 1);
      EXPECT_EQ(SourceTraces(part).front(), first);
      EXPECT_EQ(SourceTraces(part).back(), last);
      EXPECT_EQ(part.traces.front().TraceNumber, 1);
      // A part begins where its first trace lay in the input: with a spacing of 0.1, the part from
      // trace 200 starts at 19.9.
      EXPECT_NEAR(part.header.ProfileStart, (first - 1) * 0.1, 1e-6);
      // The input's history and the step once.
      EXPECT_EQ(part.header.HeaderProcessingFlow[0].Name(), "earlier step");
      EXPECT_EQ(part.header.HeaderProcessingFlow[1].Name(), "split file");
      EXPECT_TRUE(part.header.HeaderProcessingFlow[2].IsEmpty());
    }
  }
}

TEST_F(SplitTest, TenthPartAndThreeDimensionalLines) {
  MakeProfile(12, 2, Id, [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t; });
  Profile.ProfileDataType = 3;
  Profile.LineIncrement = 2.5f;
  Profile.ProfileConstantAxis = "Y";
  Profile.StartY = 4;
  Profile.EndY = 4;
  // Markers at traces 1 to 11 with ends 1 give eleven parts. The first ten hold one trace each and
  // the last holds 11 and 12, so the part number has to grow to two digits within its four places.
  Split({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1);
  const WrittenProfile tenth = ReadWrittenProfile(Part("line0010.00t").string());
  ASSERT_TRUE(tenth.exists);
  EXPECT_EQ(tenth.header.ProfileDataType, 0);
  // Part n lies n - 1 line increments from the first line along the constant axis, so the tenth is
  // at 4 + 9 * 2.5 = 26.5.
  EXPECT_DOUBLE_EQ(tenth.header.StartY, 4 + 9 * 2.5);
  EXPECT_EQ(SourceTraces(tenth), (std::vector<int>{10}));
  const WrittenProfile eleventh = ReadWrittenProfile(Part("line0011.00t").string());
  EXPECT_EQ(SourceTraces(eleventh), (std::vector<int>{11, 12}));
  // The changed type belongs to the parts only; the current profile remains three-dimensional.
  EXPECT_EQ(Profile.ProfileDataType, 3);
}

TEST_F(SplitTest, SeveralShotsBecomeSingleShots) {
  MakeProfile(6, 2, Id, [](int t, TTraceRecordWithSamples& h) {
    // Receiver X falls along the profile while the other positions rise, so the smallest X of a
    // part is at its last trace and differs from that of its first.
    h.ReceiverX = 10 - t;
    h.ReceiverY = 50 + t;
    h.ShotX = 100 + t;
    h.ShotY = 200 + t;
  });
  Profile.ProfileDataType = 2;
  Split({1, 4}, 1);
  const WrittenProfile second = ReadWrittenProfile(Part("line0002.00t").string());
  ASSERT_TRUE(second.exists);
  EXPECT_EQ(second.header.ProfileDataType, 1);
  EXPECT_DOUBLE_EQ(second.header.StartX, 4);  // receivers 6, 5, 4
  EXPECT_DOUBLE_EQ(second.header.StartY, 54);
  // For a single shot the Z fields of the header carry the shot position: trace 4, the first of
  // part 2, has its shot at 104 and 204.
  EXPECT_DOUBLE_EQ(second.header.StartZ, 104);
  EXPECT_DOUBLE_EQ(second.header.EndZ, 204);
  EXPECT_FLOAT_EQ(second.header.ShotPosition, 104);
}

TEST_F(SplitTest, NamesAndCancel) {
  MakeProfile(200, 2, Id);
  // A name with folder parts is refused; a cancelled query writes nothing and
  // stops.
  Split({1, 100}, 1, "../up");
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_EQ(Errors(), 1u);
  Flags.CancelFlag = false;
  prompter->clear();
  ClearEditValues();
  // No answer is queued this time, so the query counts as cancelled. It must be the only prompt
  // shown, with no error after it.
  SplitDataFile(Flags.CancelFlag, "split file", CurrentStepParameters(), true);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "enter the filename for the file splitting");
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
  EXPECT_TRUE(Flags.CancelFlag);
  Flags.CancelFlag = false;
  // A long name is cut to 72 characters, with a note.
  const std::string longName(80, 'a');
  Split({1, 100}, 1, longName);
  EXPECT_TRUE(prompter->sawText("entered filename too long - filename has been shortened to " + std::string(72, 'a')));
  EXPECT_TRUE(fs::exists(Part(std::string(72, 'a') + "0002.00t")));
  // Cancel inside part 2: part 1 stays, part 2 is not written.
  progress->progressPoints = 0;
  // The points of the earlier splits are cleared first, so the limit of three is counted from the
  // start of this split and is reached in its second part.
  progress->cancelAfterPoints = 3;
  Split({1, 100}, 1, "cut");
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_TRUE(fs::exists(Part("cut0001.00r")));
  EXPECT_FALSE(fs::exists(Part("cut0002.00t")));
  EXPECT_FALSE(fs::exists(Part("cut0002.00r")));
}

}  // namespace
