/*
 * Runs interpolation, window cutting, gap filling and the repetition of ensemble geometry on small
 * generated profiles, and checks the resulting files, their headers and the global state. Write
 * puts a trace file and its header on disk and then spoils the counts in Profile, so that a
 * routine has to read the header. Resampled samples are judged by a Python script that gets both
 * files and the parameters, other results by direct comparison. The failure tests bring about a
 * full disk, a missing input or a cancellation, and require earlier files and the description of
 * the input to survive.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileResampling.h"
#include "core/TraceFile.h"
#include "platform/BinaryIO.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

// Gives the shortest text that reads back as the same double, so the script computes with exactly
// the value the routine got. A float is widened first: 2.2f goes over as 2.200000047683716, not as
// 2.2.
std::string Num(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A file that cannot be opened yields an empty vector, not an error, so two missing files would
// compare equal.
std::vector<uint8_t> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted because a directory iterator promises no order, and the lists are compared before and
// after a run to find files left behind.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct SourceProfile {
  int format = 3;
  int traces = 4;
  int samples = 5;
  vtest::SampleGenerator sample;
  double profileStart = 2.0;
  float traceIncrement = 0.5f;
  double startTime = 1.0;
  float timeIncrement = 0.25f;
};

// Profile, Files, Flags and the settings are global, so they are reset on both sides of each test.
// The project, prompter and progress recorder are members and therefore new for each test, but
// shared by all rows of a table within one.
class ResamplingTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  // Writes ROHDATA/<name>.DAT and its header; returns the data name.
  std::string Write(const std::string& name, const SourceProfile& s, vtest::HeaderFiller header = {}) {
    vtest::TraceFileOptions o;
    o.formatCode = s.format;
    o.traceCount = s.traces;
    o.sampleCount = s.samples;
    o.sample = s.sample;
    o.header = std::move(header);
    // This call has to come before the header is written: the trace and sample counts that end up
    // in the header are not set anywhere below.
    const std::string data = project.WriteRawTraces(name, o).string();
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    // The start along the line is kept in the header as a coordinate.
    Profile.StartX = s.profileStart;
    // The last trace lies traces - 1 steps from the first: 4 traces from 2.0 in steps of 0.5 end
    // at 3.5.
    Profile.EndX = s.profileStart + (s.traces - 1) * double(s.traceIncrement);
    Profile.StartY = Profile.EndY = Profile.StartZ = Profile.EndZ = 0;
    Profile.TraceIncrement = s.traceIncrement;
    Profile.StartTime = s.startTime;
    Profile.TimeIncrement = s.timeIncrement;
    // WriteParameterFile gets neither name nor values as arguments. The target has to stand in
    // Files and the contents in Profile before the call.
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
    WriteParameterFile(false);
    // The routines must take the profile from its header, not from here.
    Profile.NumberOfTraces = 999;
    Profile.NumberOfSamples = 7;
    Profile.TraceIncrement = 9;
    return data;
  }

  std::string ProcName(const std::string& file) const { return (project.procData() / file).string(); }

  // The header of a data file as ReadParameterFile leaves it in Profile.
  ProfileState HeaderOf(const std::string& data) {
    // Reading overwrites Profile, so it is saved and put back, and a test can still check
    // afterwards what the routine left there. Files.HeaderFileName is not restored and stays on
    // the file read.
    const ProfileState keep = Profile;
    Files.HeaderFileName = HeaderFileNameFromDataName(data);
    ReadParameterFile(1, 1, 0);
    EXPECT_FALSE(Flags.ParameterFileReadError) << data;
    ProfileState read = Profile;
    Profile = keep;
    return read;
  }

  bool Interpolate(const std::string& in, const std::string& out, int32_t& tf, int32_t& sf) {
    // The name of the output's header travels through Files, not through the argument list, and
    // has to be set before the run. Both factors are references because the routine writes back
    // the values it really used.
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(out);
    return InterpolateProfileByFactors(in, out, tf, sf, 1);
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
};

// Curved along the samples and sloped across the traces, so that a sample taken from a wrong
// neighbour or with a wrong weight changes the result. Traces and samples count from 1: the first
// value is 7 + 0.37 - 3 = 4.37.
float Irregular(int t, int s) { return float(t * 7) + float(s * s) * 0.37f - 3.0f; }

// --- InterpolateProfileByFactors -------------------------------------------

TEST_F(ResamplingTest, InterpolationMatchesNumpy) {
  struct Case {
    const char* what;
    int format, traces, samples, tf, sf;
    bool ignoreZero;
    vtest::SampleGenerator sample;
  };
  // The two rows with zeros hold the same data and factors and differ only in ignoreZero, so they
  // separate the two treatments of a step next to a zero. A single input trace has no neighbour to
  // blend with and stays one trace whatever the trace factor.
  const Case cases[] = {
      {"floats", 3, 4, 5, 3, 2, false, Irregular},
      {"zero steps taken nearest", 3, 3, 6, 4, 3, true,
       [](int t, int s) { return (t + s) % 3 == 0 ? 0.0f : Irregular(t, s); }},
      {"zero steps blended", 3, 3, 6, 4, 3, false,
       [](int t, int s) { return (t + s) % 3 == 0 ? 0.0f : Irregular(t, s); }},
      // Odd steps between integers: every half-way value is a rounding tie.
      {"int16 ties", 2, 3, 4, 2, 2, false, [](int t, int s) { return float(t * 3 + s * 5 - 20); }},
      {"one input trace", 3, 1, 3, 5, 2, false, Irregular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plot.IgnoreMinColorForAutointerpolation = c.ignoreZero;
    SourceProfile s;
    s.format = c.format, s.traces = c.traces, s.samples = c.samples, s.sample = c.sample;
    const std::string in = Write("LINE", s);
    const std::string out = ProcName("LINE.01T");
    int32_t tf = c.tf, sf = c.sf;
    ASSERT_TRUE(Interpolate(in, out, tf, sf));
    EXPECT_EQ(tf, c.tf);
    EXPECT_EQ(sf, c.sf);

    // The grid and the factors go over as text in a fixed order. A nonzero exit code fails the row
    // and shows what the script printed.
    const ScriptResult r = RunTestScript(
        "resample_oracle.py", {"interpolate", in, out, std::to_string(c.format), std::to_string(c.traces),
                               std::to_string(c.samples), std::to_string(c.tf), std::to_string(c.sf),
                               c.ignoreZero ? "1" : "0"});
    EXPECT_EQ(r.exitCode, 0) << r.output;

    // The current profile is the input again; the output's header is the new grid.
    EXPECT_EQ(Profile.NumberOfTraces, c.traces);
    EXPECT_EQ(Profile.NumberOfSamples, c.samples);
    EXPECT_EQ(Profile.TraceIncrement, 0.5f);
    EXPECT_EQ(Profile.TimeIncrement, 0.25f);
    const ProfileState h = HeaderOf(out);
    // The factors act differently on the two axes. New traces go only between existing ones, so 4
    // traces by 3 give 3 x 3 + 1 = 10, while samples are multiplied outright, 5 by 2 giving 10.
    // Both increments are divided by their factor.
    EXPECT_EQ(h.NumberOfTraces, c.tf * (c.traces - 1) + 1);
    EXPECT_EQ(h.NumberOfSamples, c.samples * c.sf);
    EXPECT_EQ(h.TraceIncrement, 0.5f / float(c.tf));
    EXPECT_EQ(h.TimeIncrement, 0.25f / float(c.sf));
  }
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(ResamplingTest, ThreeTracesByTwoGiveInputsAndTheirMeans) {
  SourceProfile s;
  s.format = 1, s.traces = 3, s.samples = 2;
  s.sample = [](int t, int smp) { return float(t * t * 10 + smp); };  // 11 12 / 41 42 / 91 92
  const std::string in = Write("MEAN", s);
  const std::string out = ProcName("MEAN.01T");
  int32_t tf = 2, sf = 1;
  ASSERT_TRUE(Interpolate(in, out, tf, sf));
  const std::vector<uint8_t> b = Bytes(out);
  // Format 1 puts 64 header bytes before 4-byte float samples, so a record is 72 bytes and the
  // five output traces take 360.
  const size_t record = 64 + 2 * 4;
  ASSERT_EQ(b.size(), 5 * record);
  // The first sample of each output trace: inputs 11, 41 and 91 at the odd places, and between
  // them (11 + 41) / 2 = 26 and (41 + 91) / 2 = 66.
  const float expected[5] = {11, 26, 41, 66, 91};
  for (int d = 0; d < 5; ++d) EXPECT_EQ(le::getF32(b.data(), d * record + 64), expected[d]) << "trace " << d + 1;
}

TEST_F(ResamplingTest, FactorsOneCopyTheProfileWithItsHeaders) {
  SourceProfile s;
  s.format = 2, s.traces = 5, s.samples = 3, s.sample = Irregular;
  // The marker and the shot position are trace header values that could not be recreated from the
  // samples. The byte comparison below therefore also proves that trace headers are carried over.
  const std::string in = Write("COPY", s, [](int t, TTraceRecordWithSamples& h) {
    h.Marker = int16_t(t == 1 ? 101 : 0);
    h.ShotX = 100.0 + t;
  });
  const std::string out = ProcName("COPY.01T");
  int32_t tf = 0, sf = -3;  // below 1: taken as 1
  ASSERT_TRUE(Interpolate(in, out, tf, sf));
  EXPECT_EQ(tf, 1);
  EXPECT_EQ(sf, 1);
  EXPECT_EQ(Bytes(out), Bytes(in));
}

TEST_F(ResamplingTest, FactorsAreLoweredAtTheLimits) {
  {
    SCOPED_TRACE("20,000 samples by 4");
    SourceProfile s;
    s.format = 1, s.traces = 2, s.samples = 20000, s.sample = Irregular;
    const std::string in = Write("LONG", s);
    const std::string out = ProcName("LONG.01T");
    // A factor of 4 would give 80,000 samples. It is lowered to 3, which gives 60,000, rather than
    // the run being refused, and the caller learns of it through the variable.
    int32_t tf = 1, sf = 4;
    ASSERT_TRUE(Interpolate(in, out, tf, sf));
    EXPECT_EQ(sf, 3);
    EXPECT_EQ(HeaderOf(out).NumberOfSamples, 60000);
    EXPECT_EQ(fs::file_size(out), 2u * (64 + 4 * 60000));
  }
  {
    // The header promises more traces than the file holds; the factor is
    // corrected before the file is looked at.
    SCOPED_TRACE("600,000 traces by 2");
    SourceProfile s;
    s.format = 1, s.traces = 2, s.samples = 2;
    const std::string in = Write("WIDE", s);
    // Write left wrong counts in Profile, so the true header is loaded first. Rewriting it then
    // changes the trace count and nothing else.
    Profile = HeaderOf(in);
    Profile.NumberOfTraces = 600000;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(in);
    WriteParameterFile(false);
    const std::string out = ProcName("WIDE.01T");
    // Doubling would give 2 x 599,999 + 1 = 1,199,999 traces. The factor comes back as 1 although
    // the run then fails, so callers must not take a changed factor for success.
    int32_t tf = 2, sf = 1;
    EXPECT_FALSE(Interpolate(in, out, tf, sf));
    EXPECT_EQ(tf, 1);
    EXPECT_TRUE(prompter->sawText("trace file shorter than its header promises " + in));
    EXPECT_EQ(Profile.NumberOfTraces, 600000);
    EXPECT_FALSE(fs::exists(out));
  }
}

// A failed or cancelled run keeps an earlier output, writes no header and
// leaves the current profile describing the input.
TEST_F(ResamplingTest, FailedInterpolationLeavesEarlierOutputAndInputState) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string message;  // empty: none expected
  };
  ScopedFakeSystemInfo machine;
  // The actions run after the input has been written, since one of them deletes it. The disk
  // message names the first character of the project path, which is the drive letter on Windows.
  const Case cases[] = {
      {"cancelled", [&] { progress->cancelAfterPoints = 1; }, ""},
      {"disk full",
       [&] {
         GlobalSettings.CheckDiskSpaceSetting = 1;
         machine->free = 0;
       },
       "not enough space on disk " + project.root().string().substr(0, 1) + " available - please check"},
      {"input missing", [&] { fs::remove(project.rawData() / "FAIL.DAT"); },
       "error during opening input file " + (project.rawData() / "FAIL.DAT").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SourceProfile s;
    s.traces = 30, s.samples = 4, s.sample = Irregular;
    const std::string in = Write("FAIL", s);
    const std::string out = ProcName("FAIL.01T");
    const std::string outHeader = HeaderFileNameFromDataName(out);
    { std::ofstream(out) << "earlier data"; }
    { std::ofstream(outHeader) << "earlier header"; }
    // Taken with the earlier output and header already in place, so an equal list after the run
    // means that no scratch file stayed and neither of the two vanished.
    const auto before = FolderEntries(project.procData());
    // The recorder lives through all rows, so points counted in an earlier row would otherwise
    // bring the cancellation forward.
    progress->progressPoints = 0;
    c.arrange();
    int32_t tf = 3, sf = 2;
    EXPECT_FALSE(Interpolate(in, out, tf, sf));
    // Put back before the checks, so that the next row writes its input under normal conditions.
    GlobalSettings.CheckDiskSpaceSetting = 0;
    machine->free = 100ull << 30;
    progress->cancelAfterPoints = 0;

    const auto old = Bytes(out);
    EXPECT_EQ(std::string(old.begin(), old.end()), "earlier data");
    const auto oldHeader = Bytes(outHeader);
    EXPECT_EQ(std::string(oldHeader.begin(), oldHeader.end()), "earlier header");
    EXPECT_EQ(FolderEntries(project.procData()), before);
    // The spoiled 999 and 9 are gone: the header had been read before the failure, and Profile
    // keeps the input's values rather than those of the finer grid.
    EXPECT_EQ(Profile.NumberOfTraces, 30);
    EXPECT_EQ(Profile.NumberOfSamples, 4);
    EXPECT_EQ(Profile.TraceIncrement, 0.5f);
    EXPECT_EQ(Profile.TimeIncrement, 0.25f);
    if (!c.message.empty()) {
      EXPECT_TRUE(prompter->sawText(c.message));
    }
    prompter->clear();
  }
}

// --- CutProfileWindow -------------------------------------------------------

TEST_F(ResamplingTest, CutWindowMatchesNumpy) {
  struct Case {
    const char* what;
    int format;
    int32_t count;
    float start, startTime, traceIncrement, timeIncrement;
    uint16_t samples;
  };
  // Source: 6 traces from 2.0 every 0.5, 10 samples from 1.0 every 0.25.
  const Case cases[] = {
      {"own grid", 3, 6, 2.0f, 1.0f, 0.5f, 0.25f, 10},
      {"half trace increment", 3, 12, 2.0f, 1.0f, 0.25f, 0.25f, 10},
      {"beyond both ends", 3, 9, 0.5f, 0.0f, 0.75f, 0.375f, 14},
      {"reversed", 2, 6, 4.5f, 3.25f, -0.5f, -0.25f, 10},
      {"between grid points", 2, 5, 2.2f, 1.1f, 0.6f, 0.3f, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SourceProfile s;
    s.format = c.format, s.traces = 6, s.samples = 10, s.sample = Irregular;
    const std::string src = Write("SRC", s);
    const std::string dst = ProcName("CUT.01T");
    ASSERT_TRUE(CutProfileWindow(src, dst, c.count, c.start, c.startTime, c.traceIncrement, c.timeIncrement,
                                 c.samples));
    const ScriptResult r = RunTestScript(
        "resample_oracle.py",
        {"cut", src, dst, std::to_string(c.format), "6", "10", Num(s.profileStart), Num(s.traceIncrement),
         Num(s.startTime), Num(s.timeIncrement), std::to_string(c.count), Num(c.start), Num(c.startTime),
         Num(c.traceIncrement), Num(c.timeIncrement), std::to_string(c.samples)});
    EXPECT_EQ(r.exitCode, 0) << r.output;

    // The current profile and the new header describe the window (a header
    // keeps its increment positive, so a reversed window is looked at in the
    // current profile only).
    const double end = double(c.count - 1) * double(c.traceIncrement) + double(c.start);
    std::vector<ProfileState> described = {Profile};
    if (c.traceIncrement > 0) described.push_back(HeaderOf(dst));
    for (const ProfileState& p : described) {
      EXPECT_EQ(p.NumberOfTraces, c.count);
      EXPECT_EQ(p.NumberOfSamples, c.samples);
      EXPECT_EQ(p.TraceIncrement, c.traceIncrement);
      EXPECT_EQ(p.TimeIncrement, c.timeIncrement);
      EXPECT_EQ(p.StartTime, double(c.startTime));
      EXPECT_EQ(p.ProfileStart, double(c.start));
      EXPECT_EQ(p.ProfileEnd, end);
      EXPECT_EQ(p.StartX, double(c.start));
      EXPECT_EQ(p.EndX, end);
    }
    EXPECT_EQ(Files.HeaderFileName, HeaderFileNameFromDataName(dst));
    // A window equal to the source grid must reproduce the file byte for byte, trace headers
    // included.
    if (std::string(c.what) == "own grid") {
      EXPECT_EQ(Bytes(dst), Bytes(src));
    }
  }
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(ResamplingTest, CutOntoItsOwnSourceDoesNothing) {
  SourceProfile s;
  s.sample = Irregular;
  const std::string src = Write("SELF", s);
  const auto before = Bytes(src);
  // Folder and file name differ from the source only in case and mean the same file where the file
  // system ignores case. A plain string comparison would miss that, and the cut would overwrite
  // what it is reading.
  const std::string sameFileOtherName = (project.root() / "rohdata" / "self.dat").string();
  EXPECT_FALSE(CutProfileWindow(src, sameFileOtherName, 2, 2.0f, 1.0f, 1.0f, 0.5f, 3));
  EXPECT_EQ(Bytes(src), before);
  EXPECT_EQ(Profile.NumberOfTraces, 999);  // not even the header was read
}

TEST_F(ResamplingTest, FailedCutLeavesEarlierTargetAndSourceState) {
  ScopedFakeSystemInfo machine;
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "disk full");
    SourceProfile s;
    s.traces = 6, s.samples = 10, s.sample = Irregular;
    const std::string src = Write("SRC", s);
    const std::string dst = ProcName("CUT.01T");
    { std::ofstream(dst) << "earlier data"; }
    const auto before = FolderEntries(project.procData());
    progress->progressPoints = 0;
    progress->cancelAfterPoints = cancel ? 1 : 0;
    GlobalSettings.CheckDiskSpaceSetting = cancel ? 0 : 1;
    machine->free = cancel ? (100ull << 30) : 0;
    // 120 traces in steps of 0.025 span nearly the same stretch as the source's 6, but give the
    // run enough traces to reach a progress point, where the cancellation takes effect.
    EXPECT_FALSE(CutProfileWindow(src, dst, 120, 2.0f, 1.0f, 0.025f, 0.25f, 10));
    const auto old = Bytes(dst);
    EXPECT_EQ(std::string(old.begin(), old.end()), "earlier data");
    EXPECT_EQ(FolderEntries(project.procData()), before);  // no header, no scratch file
    // Unlike a successful cut, which leaves Profile and the header name on the new file, a failed
    // one leaves both on the source.
    EXPECT_EQ(Profile.NumberOfTraces, 6);
    EXPECT_EQ(Profile.NumberOfSamples, 10);
    EXPECT_EQ(Files.HeaderFileName, HeaderFileNameFromDataName(src));
  }
}

// --- InterpolateGapValues ---------------------------------------------------

TEST(InterpolateGapValues, FillsBetweenAndBeyondKnownEntries) {
  struct Case {
    const char* what;
    std::vector<int32_t> known;  // [0] unused
    std::vector<double> values;
    std::vector<double> expected;
  };
  // An entry i is known when known[i] is not 0. Gaps follow the line through the known neighbours,
  // and the outermost pair is extended to the ends. In the second row 2 at index 2 and 6 at index
  // 4 give slope 2, so index 1 gets 0 and index 3 gets 4; from 6 down to 0 at index 7 the slope is
  // -2, so index 8 gets -2. The -1 and 9 are fillers that must be replaced.
  const Case cases[] = {
      {"two known inside", {0, 0, 0, 3, 0, 5, 0}, {0, -1, -1, 30, -1, 50, -1}, {0, 10, 20, 30, 40, 50, 60}},
      {"each pair its own line",
       {0, 0, 2, 0, 4, 0, 0, 7, 0},
       {0, 9, 2, 9, 6, 9, 9, 0, 9},
       {0, 0, 2, 4, 6, 4, 2, 0, -2}},
      {"one known: unchanged", {0, 0, 2, 0}, {0, 7, 5, 7}, {0, 7, 5, 7}},
      {"none known: unchanged", {0, 0, 0}, {0, 1, 2}, {0, 1, 2}},
  };
  // Copied, not referenced, because the call changes both vectors in place.
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t count = int32_t(c.known.size()) - 1;
    // Counted before the call, which marks filled entries as known. With fewer than two known
    // entries there is no line, and the values must stay as they are.
    const bool fills = std::count_if(c.known.begin() + 1, c.known.end(), [](int32_t k) { return k != 0; }) >= 2;
    InterpolateGapValues(c.known, c.values, count);
    EXPECT_EQ(c.values, c.expected);
    for (int32_t i = 1; i <= count && fills; ++i) EXPECT_EQ(c.known[size_t(i)], i);
  }
}

// --- RepeatFirstEnsembleGeometry -------------------------------------------

class EnsembleGeometryTest : public ResamplingTest {
 protected:
  std::string WriteEnsembles(const std::vector<int>& ensembles) {
    SourceProfile s;
    s.format = 3, s.traces = int(ensembles.size()), s.samples = 3, s.sample = Irregular;
    // Each field is a multiple of the trace number or offset by it, so its value reveals which
    // trace it was taken from. CMPX is filled the same way to show that it is not copied.
    const std::string data = Write("ENS", s, [ensembles](int t, TTraceRecordWithSamples& h) {
      h.EnsembleNumber = ensembles[size_t(t - 1)];
      h.Distance = 10.0 * t;
      h.TimeCollect = 1000.0 + t;
      h.ShotX = 1.5 * t, h.ShotY = 2.5 * t, h.ShotZ = 3.5 * t;
      h.ReceiverX = -1.5 * t, h.ReceiverY = -2.5 * t, h.ReceiverZ = -3.5 * t;
      h.CMPX = 7.0 * t;
    });
    // Replaces the counts Write spoiled with those of the header, so Profile describes the file
    // when a test starts the routine.
    Profile = HeaderOf(data);
    return data;
  }

  static std::vector<TTraceHeaderRecord> Headers(const std::string& data) {
    std::vector<TTraceHeaderRecord> headers;
    const std::vector<uint8_t> b = Bytes(data);
    const size_t record = 158 + 3 * 4;
    // Format 3 has 158 header bytes, so with 3 float samples a record is 170 bytes. An incomplete
    // record at the end is skipped.
    for (size_t at = 0; at + record <= b.size(); at += record) {
      TTraceHeaderRecord h;
      UnpackTraceHeaderFields(b.data() + at, h);
      headers.push_back(h);
    }
    return headers;
  }
};

TEST_F(EnsembleGeometryTest, LaterEnsemblesTakeTheFirstEnsemblesGeometry) {
  // Three traces form the first ensemble. The third ensemble is shorter, and the last trace
  // returns to number 4, which shows that the ensemble number decides and not the position in the
  // file.
  const std::string data = WriteEnsembles({4, 4, 4, 5, 5, 5, 6, 6, 4});
  const auto before = Bytes(data);
  // Starts as true, so the check below also proves that the routine clears the flag on success.
  bool failed = true;
  RepeatFirstEnsembleGeometry(data, failed);
  EXPECT_FALSE(failed);
  const auto h = Headers(data);
  ASSERT_EQ(h.size(), 9u);
  // Trace i > 3 of another ensemble takes trace ((i - 1) mod 3) + 1; the last
  // trace belongs to the first ensemble's number and keeps its own.
  const int source[9] = {1, 2, 3, 1, 2, 3, 1, 2, 9};
  for (int i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    const int g = source[i - 1];
    EXPECT_EQ(h[size_t(i - 1)].Distance, 10.0 * g);
    EXPECT_EQ(h[size_t(i - 1)].TimeCollect, 1000.0 + g);
    EXPECT_EQ(h[size_t(i - 1)].ShotX, 1.5 * g);
    EXPECT_EQ(h[size_t(i - 1)].ShotY, 2.5 * g);
    EXPECT_EQ(h[size_t(i - 1)].ShotZ, 3.5 * g);
    EXPECT_EQ(h[size_t(i - 1)].ReceiverX, -1.5 * g);
    EXPECT_EQ(h[size_t(i - 1)].ReceiverY, -2.5 * g);
    EXPECT_EQ(h[size_t(i - 1)].ReceiverZ, -3.5 * g);
    EXPECT_EQ(h[size_t(i - 1)].CMPX, 7.0 * i);  // not part of the geometry taken
  }
  // Samples are untouched.
  const size_t record = 158 + 3 * 4;
  // Compares only what follows the 158 header bytes of each record, since the headers are meant to
  // differ: bytes 158 to 169 for the first trace.
  for (size_t t = 0; t < 9; ++t)
    EXPECT_TRUE(std::equal(before.begin() + long(t * record + 158), before.begin() + long((t + 1) * record),
                           Bytes(data).begin() + long(t * record + 158)));
}

TEST_F(EnsembleGeometryTest, OneEnsembleRewritesTheFileUnchanged) {
  const std::string data = WriteEnsembles({2, 2, 2, 2});
  const auto before = Bytes(data);
  bool failed = true;
  RepeatFirstEnsembleGeometry(data, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Bytes(data), before);
  // Only the data file and its header remain, so no working copy is left in the folder.
  EXPECT_EQ(FolderEntries(project.rawData()), (std::vector<std::string>{"ENS.DAT", "ENS.PAR"}));
}

TEST_F(EnsembleGeometryTest, FailuresLeaveTheFileAsItWas) {
  ScopedFakeSystemInfo machine;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string message;
  };
  const Case cases[] = {
      {"no space for the copy",
       [&] {
         GlobalSettings.CheckDiskSpaceSetting = 1;
         machine->free = 100;
       },
       "not enough space on disk"},
      {"cancelled", [&] { progress->cancelAfterPoints = 1; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two ensembles of 60 traces make a file of 120 x 170 = 20,400 bytes, far more than the 100
    // bytes free in the first row, and long enough for a progress point in the second.
    std::vector<int> ensembles(120, 1);
    std::fill(ensembles.begin() + 60, ensembles.end(), 2);
    const std::string data = WriteEnsembles(ensembles);
    const auto before = Bytes(data);
    progress->progressPoints = 0;
    c.arrange();
    // Starts as false here, so the routine itself has to report the failure.
    bool failed = false;
    RepeatFirstEnsembleGeometry(data, failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(Bytes(data), before);
    EXPECT_EQ(FolderEntries(project.rawData()), (std::vector<std::string>{"ENS.DAT", "ENS.PAR"}));
    if (!c.message.empty()) {
      EXPECT_TRUE(prompter->sawText(c.message));
    }
    GlobalSettings.CheckDiskSpaceSetting = 0;
    progress->cancelAfterPoints = 0;
  }
}

}  // namespace
