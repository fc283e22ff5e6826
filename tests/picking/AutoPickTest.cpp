// The automatic picking: the ".api" record against Python's struct, the
// search window, and planted objects and reflectors in small profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "PickTestSupport.h"
#include "picking/AutoPick.h"
#include "picking/AutoPickServices.h"
#include "support/PythonScript.h"

namespace {

using ptest::PickingTest;

// Deterministic noise in [-Amplitude, Amplitude].
float Noise(int trace, int sample, float amplitude) {
  // Trace and sample are hashed together, so a sample has the same noise in each run and on each
  // platform. The arithmetic is unsigned because overflow then wraps in a defined way.
  uint32_t h = uint32_t(trace) * 73856093u ^ uint32_t(sample) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The remainder runs from 0 to 20000 and is mapped to -1 to 1: 5000 gives 0.5 - 1 = -0.5, and
  // with amplitude 5 a noise of -2.5.
  return amplitude * (float(h % 20001u) / 10000.0f - 1.0f);
}

// Splits each line at its last space into name and value, so a name may contain spaces. Lines
// without a space are skipped, and a repeated name keeps its last value.
std::map<std::string, std::string> ReadFields(const std::string& output) {
  std::map<std::string, std::string> fields;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.rfind(' ');
    if (space != std::string::npos) fields[line.substr(0, space)] = line.substr(space + 1);
  }
  return fields;
}

class AutoPickTest : public PickingTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, as it prepares the project and the global state that the tests
    // build on. The parameters are cleared after that, so a test sets only the ones it needs.
    PickingTest::SetUp();
    ClearAutoPickParameters(parameters);
    parameters.TotalRange = true;
    parameters.AreaEndTime = 99;
  }
  // Searches the file of slot 1 and puts the picks into the global list. A test that runs it
  // several times has to empty both the count and the list itself.
  bool Run() {
    return AutoPickPhase(0, Files.DataFileNames[1], parameters, image, work, 1, Picks.PickCount, Picks.PickList);
  }
  TAutoPickParameters parameters;
};

TEST_F(AutoPickTest, ParameterFileMatchesPythonStructLayout) {
  const std::string written = (project.root() / "python.api").string();
  // Python's struct module serves as the independent definition of the layout: it writes a file
  // for our reader here, and reads ours further down.
  ASSERT_EQ(RunTestScript("autopick_oracle.py", {"api-write", written}).exitCode, 0);
  TAutoPickParameters p;
  ASSERT_TRUE(LoadAutoPickParameterFile(written, p));
  EXPECT_EQ(p.ObjectType, 2);
  EXPECT_EQ(p.Polarity, -1);
  EXPECT_EQ(p.CorrectMode, 3);
  EXPECT_TRUE(p.TotalRange && p.CheckPreviousPick && p.CheckPhase && p.UseOverallMax);
  EXPECT_FALSE(p.InterpolatePicks || p.UpDownTendency);
  EXPECT_FLOAT_EQ(p.AreaStartTime, 12.5f);
  EXPECT_FLOAT_EQ(p.AreaEndTime, 80.25f);
  // A negative start distance must keep its sign.
  EXPECT_FLOAT_EQ(p.AreaStartDistance, -3.0f);
  EXPECT_FLOAT_EQ(p.AreaEndDistance, 47.5f);
  EXPECT_FLOAT_EQ(p.AmpScale, 0.2f);
  EXPECT_FLOAT_EQ(p.ContrastScale, 1.5f);
  EXPECT_FLOAT_EQ(p.XSize, 2.25f);
  EXPECT_FLOAT_EQ(p.YSize, 6.0f);
  EXPECT_FLOAT_EQ(p.AreaSlope, 30.0f);
  EXPECT_FLOAT_EQ(p.XInterval, 0.75f);

  // Ours, read back by Python: same fields, reserved bytes 0, and the file
  // Python wrote comes back byte for byte.
  const std::string ours = (project.root() / "ours.api").string();
  ASSERT_TRUE(SaveAutoPickParameterFile(ours, p));
  const ScriptResult read = RunTestScript("autopick_oracle.py", {"api-read", ours});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  const auto fields = ReadFields(read.output);
  EXPECT_EQ(fields.at("ObjectType"), "2");
  EXPECT_EQ(fields.at("Polarity"), "-1");
  EXPECT_EQ(fields.at("UseOverallMax"), "1");
  EXPECT_EQ(fields.at("AreaSlope"), "30.0");
  // Python prints the stored 32-bit value at double precision, so it is compared with 0.2f widened
  // to double and not with 0.2.
  EXPECT_EQ(std::stod(fields.at("AmpScale")), double(0.2f));
  EXPECT_EQ(read.output.find("reserved"), std::string::npos) << read.output;
  std::ifstream a(written, std::ios::binary), b(ours, std::ios::binary);
  const std::string bytesA((std::istreambuf_iterator<char>(a)), {}), bytesB((std::istreambuf_iterator<char>(b)), {});
  // The field checks would miss a wrong reserved byte or a different length; comparing the whole
  // files does not.
  EXPECT_EQ(bytesA, bytesB);
}

TEST_F(AutoPickTest, UnreadableOrUnwritableParameterFilesAreReportedAndChangeNothing) {
  const std::string shortFile = (project.root() / "short.api").string();
  // Too short for a record. The bytes are not zero, so a reader that copied them before noticing
  // the length would change the parameters.
  std::ofstream(shortFile, std::ios::binary) << std::string(199, '\1');
  TAutoPickParameters p;
  p.AmpScale = 7;
  for (const std::string& name : {shortFile, (project.root() / "missing.api").string()}) {
    ScopedScriptedPrompter prompter;
    EXPECT_FALSE(LoadAutoPickParameterFile(name, p));
    EXPECT_TRUE(prompter->sawText("error during assigning autopick parameterfile " + name));
    // The 7 was set before loading. A failed load must leave the caller's parameters as they were.
    EXPECT_EQ(p.AmpScale, 7);
  }
  ScopedScriptedPrompter prompter;
  // A missing folder makes the save fail whatever rights the user has.
  const std::string unwritable = (project.root() / "no such folder" / "x.api").string();
  EXPECT_FALSE(SaveAutoPickParameterFile(unwritable, p));
  EXPECT_TRUE(prompter->sawText("error during assigning autopick parameterfile " + unwritable));
}

TEST_F(AutoPickTest, SearchWindowFollowsSlopeAndStaysInsideTheTrace) {
  Profile.NumberOfSamples = 100;
  // Samples count from 1 and lie 0.5 apart, so time 10 is sample 10 / 0.5 + 1 = 21 and time 20 is
  // sample 41. At 45 degrees a distance of 4 moves both times by 4, to 14 and 24, which gives 29
  // and 49.
  Profile.TimeIncrement = 0.5f;
  Profile.StartTime = 0;
  struct Case {
    const char* what;
    float slope, startTime, endTime, distance;
    int first, last;
  } cases[] = {
      {"no slope", 0, 10, 20, 30, 21, 41},
      {"45 degrees shifts by the distance", 45, 10, 20, 4, 29, 49},
      {"90 degrees counts as none", 90, 10, 20, 30, 21, 41},
      {"-100 degrees counts as none", -100, 10, 20, 30, 21, 41},
      {"start before the first sample", 0, -5, 20, 0, 1, 41},
      {"end after the last sample", 0, 10, 500, 0, 21, 100},
      {"area wholly below the trace", 0, 400, 500, 0, 100, 100},
  };
  for (const Case& c : cases) {
    TAutoPickParameters p;
    p.AreaSlope = c.slope;
    p.AreaStartTime = c.startTime;
    p.AreaEndTime = c.endTime;
    p.AreaStartDistance = 0;
    // The window is clamped to samples 1 to 100 at both ends. An area wholly below the trace
    // shrinks to its last sample instead of giving an index outside it.
    const TAutoPickWindow w = AutoPickSearchWindow(p, c.distance);
    EXPECT_EQ(w.First, c.first) << c.what;
    EXPECT_EQ(w.Last, c.last) << c.what;
  }
  // The drawn corners are the searched area.
  Picks.AutoPickParameters.AreaStartDistance = 2;
  Picks.AutoPickParameters.AreaEndDistance = 12;
  Picks.AutoPickParameters.AreaStartTime = 5;
  Picks.AutoPickParameters.AreaEndTime = 9;
  Picks.AutoPickParameters.AreaSlope = 45;
  // Corners count from 1, so the first row is a filler. They run around the area: the far side at
  // distance 12 is shifted by 10 at 45 degrees, from 5 and 9 to 15 and 19.
  const double expected[5][2] = {{0, 0}, {2, 5}, {12, 15}, {12, 19}, {2, 9}};
  for (int n = 1; n <= 4; ++n) {
    double d = -1, t = -1;
    GetAutoPickAreaCorner(n, d, t);
    EXPECT_NEAR(d, expected[n][0], 1e-9) << n;
    EXPECT_NEAR(t, expected[n][1], 1e-5) << n;
  }
  double d = -7, t = -7;
  // An unknown corner number must leave the output arguments alone.
  GetAutoPickAreaCorner(5, d, t);
  EXPECT_EQ(d, -7);
}

TEST_F(AutoPickTest, AnObjectInNoiseGetsOnePickAtItsPeak) {
  // A broad positive bump on trace 20 only, centred on sample 51 (time 50).
  WriteWaveletProfile("OBJ", 40, 100, [](int) { return 0.0; });
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 40;
  o.sampleCount = 100;
  o.sample = [](int t, int s) {
    // The bump falls from 100 at sample 51 to 89.5 beside it. Noise of at most 5 can lift that to
    // 94.5 and lower the peak to 95, so it can't move the maximum and the pick time can be checked
    // exactly.
    const float bump = t == 20 ? 100.0f * std::exp(-float((s - 51) * (s - 51)) / 9.0f) : 0.0f;
    return bump + Noise(t, s, 5);
  };
  // The raw traces take the name of the wavelet profile written before, and slot 1 is pointed at
  // them, so the search sees the bump and not the wavelets.
  Files.DataFileNames[1] = project.WriteRawTraces("OBJ", o).string();
  MapSlot1();
  parameters.ObjectType = 0;
  parameters.AmpScale = 1;
  parameters.ContrastScale = 3;
  parameters.XSize = 4;
  parameters.YSize = 3;
  parameters.XInterval = 10;
  parameters.CorrectMode = 1;  // to the maximum
  ASSERT_TRUE(Run());
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_EQ(Picks.PickList.Pick(1).TraceNumber, 20);
  EXPECT_NEAR(Picks.PickList.Pick(1).Time, 50, 1e-9);
  EXPECT_GT(Picks.PickList.Pick(1).Velocity, 0);  // the quality
}

// The two objects lie on neighbouring traces, closer than XSize = 4. With an interval of 10 only
// the stronger one survives, whichever comes first; with 0 both are kept.
TEST_F(AutoPickTest, ObjectsCloserThanXSizeKeepTheBetterOrKeepTheInterval) {
  struct Case {
    const char* what;
    float amplitude20, amplitude21, xinterval;
    std::vector<int> traces;
  } cases[] = {
      {"the stronger later one replaces", 60, 100, 10, {21}},
      {"a weaker one within the interval is dropped", 100, 60, 10, {20}},
      {"without interval the weaker one is added", 100, 60, 0, {20, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = 40;
    o.sampleCount = 100;
    o.sample = [&](int t, int s) {
      const float a = t == 20 ? c.amplitude20 : t == 21 ? c.amplitude21 : 0.0f;
      return a * std::exp(-float((s - 51) * (s - 51)) / 9.0f) + Noise(t, s, 2);
    };
    WriteWaveletProfile("TWO", 40, 100, [](int) { return 0.0; });
    Files.DataFileNames[1] = project.WriteRawTraces("TWO", o).string();
    MapSlot1();
    // The search gets the list and count left by the case before, so both are emptied.
    Picks.PickCount = 0;
    Picks.PickList.Picks.clear();
    parameters.ObjectType = 0;
    parameters.AmpScale = 1;
    parameters.ContrastScale = 3;
    parameters.XSize = 4;
    parameters.YSize = 3;
    parameters.XInterval = c.xinterval;
    ASSERT_TRUE(Run());
    EXPECT_EQ(Traces(), c.traces);
  }
}

// The reflector is at sample 20 + 0.5 * t, so at trace 25 it lies at 32.5, while the strong event
// starts at 90. With the check on the previous pick the search must stay on the weak reflector;
// without it, it jumps to the strong event.
TEST_F(AutoPickTest, ReflectorIsFollowedPastAStrongerEventWhenThePreviousPickIsControlled) {
  // The reflector dips half a sample per trace; from trace 25 on a flat event
  // four times as strong lies far below it.
  const auto centre = [](int t) { return 20.0 + 0.5 * t; };
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 40;
  o.sampleCount = 120;
  o.sample = [&](int t, int s) {
    return 50 * ptest::Wavelet(s - centre(t)) + (t >= 25 ? 200 * ptest::Wavelet(s - 90) : 0.0f);
  };
  WriteWaveletProfile("REF", 40, 120, centre);
  Files.DataFileNames[1] = project.WriteRawTraces("REF", o).string();
  for (const bool control : {true, false}) {
    SCOPED_TRACE(control ? "controlled" : "free");
    MapSlot1();
    Picks.PickCount = 0;
    Picks.PickList.Picks.clear();
    parameters.ObjectType = 2;
    parameters.AreaStartTime = 5;
    // Replaces the fixture's end time of 99 for the longer traces; the flat event at time 89 lies
    // well inside the area, so only the check can keep the search from it.
    parameters.AreaEndTime = 110;
    parameters.AmpScale = 5;
    parameters.CheckPreviousPick = control;
    ASSERT_TRUE(Run());
    ASSERT_EQ(Picks.PickCount, 40);
    for (int i = 1; i <= 40; ++i) {
      const TPickRecord& p = Picks.PickList.Pick(i);
      // Sample 1 is time 0, hence one less than the sample number. Trace 30 is expected at 35 - 1
      // = 34 when controlled and at 89 when free. The tolerance of one sample allows for centres
      // that fall between two samples.
      const double expected = control || p.TraceNumber < 25 ? centre(p.TraceNumber) - 1 : 89;
      EXPECT_NEAR(p.Time, expected, 1.0) << "trace " << p.TraceNumber;
    }
  }
}

TEST_F(AutoPickTest, UnusableParametersAndUnopenableFilesAreReported) {
  // Traces with a clear wavelet, so a failing run is due to the parameters and not to an empty
  // profile.
  WriteWaveletProfile("P", 10, 50, [](int) { return 20.0; });
  struct Case {
    const char* what;
    int type;
    float amp, contrast, traceIncrement, timeIncrement;
  } cases[] = {
      {"objects without amp.scale", 0, 0, 3, 1, 1},
      {"objects without contrast scale", 0, 1, -1, 1, 1},
      {"first arrivals without frequency scale", 1, 0.2f, 0, 1, 1},
      {"first arrivals without amp.scale", 1, 0, 1, 1, 1},
      {"no trace increment", 2, 5, 0, 0, 1},
      {"no time increment", 2, 5, 0, 1, 0},
  };
  for (const Case& c : cases) {
    ScopedScriptedPrompter prompter;
    // The increments belong to the global profile and not to the parameters. They are put back to
    // 1 after the loop; otherwise the missing file would be hidden behind the parameter message.
    Profile.TraceIncrement = c.traceIncrement;
    Profile.TimeIncrement = c.timeIncrement;
    parameters.ObjectType = c.type;
    parameters.AmpScale = c.amp;
    parameters.ContrastScale = c.contrast;
    EXPECT_FALSE(Run()) << c.what;
    EXPECT_TRUE(prompter->sawText(kAutoPickParametersWrong)) << c.what;
    EXPECT_EQ(Picks.PickCount, 0) << c.what;
  }
  Profile.TraceIncrement = 1;
  Profile.TimeIncrement = 1;
  parameters.ObjectType = 2;
  Files.DataFileNames[1] = (project.root() / "ROHDATA" / "GONE.DAT").string();
  ScopedScriptedPrompter prompter;
  EXPECT_FALSE(Run());
  // Only the fact that something is reported is checked here, not the wording.
  EXPECT_FALSE(prompter->shown.empty());
  EXPECT_EQ(Picks.PickCount, 0);
}

}  // namespace

namespace {

// The 2D window's part in a batch: the chosen file becomes the current profile.
class LoadingWindow : public AutoPickWindowServices {
 public:
  // The batch must have put the file name into slot 1 before it calls this. The header read here
  // gives the search the dimensions of that profile.
  void LoadCurrentProfile() override {
    loaded.push_back(Files.DataFileNames[1]);
    ReadHeaderOfLineSlot(1);
  }
  std::vector<std::string> loaded;
};

TEST_F(AutoPickTest, BatchAsksFirstAndListsThePickFilesItCouldNotWrite) {
  const std::string a = WriteWaveletProfile("A", 12, 60, [](int) { return 20.0; });
  const std::string b = WriteWaveletProfile("B", 12, 60, [](int) { return 30.0; });
  LoadingWindow window;
  // The services are registered by plain pointer, so they have to be taken back at the end of the
  // test, before the local window is gone.
  SetAutoPickWindowServices(&window);
  parameters.ObjectType = 2;
  parameters.AreaEndTime = 59;
  {
    ScopedScriptedPrompter prompter;
    // The No is meant for the call with two files. The single file asks nothing and leaves the
    // answer unused. Both calls return an empty list, so an empty result does not prove that
    // anything was searched.
    prompter->answers = {PromptAnswer::No};
    EXPECT_TRUE(RunAutoPickBatch({a}, parameters).empty());
    EXPECT_TRUE(prompter->shown.empty()) << "one file is no batch";
    EXPECT_TRUE(RunAutoPickBatch({a, b}, parameters).empty());
    EXPECT_TRUE(window.loaded.empty());
  }
  // LINEDATA is a file: neither pick file can be written; both profiles are
  // still searched and both names reported.
  std::ofstream(project.root() / "LINEDATA") << "in the way";
  ScopedScriptedPrompter prompter;
  const std::vector<std::string> failed = RunAutoPickBatch({a, b}, parameters);
  EXPECT_EQ(window.loaded, (std::vector<std::string>{a, b}));
  // A failure with the first file must not stop the batch, so both names come back in the order
  // given.
  EXPECT_EQ(failed, (std::vector<std::string>{a, b}));
  EXPECT_TRUE(prompter->sawText("pick files not written for:\n" + a + "\n" + b));
  // 12 and not 24: the list holds one pick for each trace of the second profile, so the first
  // one's picks were dropped.
  EXPECT_EQ(Picks.PickCount, 12) << "the last profile's picks stay in the list";
  SetAutoPickWindowServices(nullptr);
}

}  // namespace
