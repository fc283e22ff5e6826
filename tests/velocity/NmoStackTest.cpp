// NMO correction, stacks and residual statics of a CMP gather that starts at
// a time other than 0, checked against numpy; refusals, names, Cancel and
// write errors; the moveout time rule and the pilot alignment lag.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/CmpGeometryState.h"
#include "state/CmpPanelState.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "VelocityTestSupport.h"
#include "velocity/CmpGeometry.h"
#include "velocity/MoveoutTime.h"
#include "velocity/NmoStack.h"

namespace {

namespace fs = std::filesystem;

// Samples are numbered from 1, so sample 1 is at time 4 and sample 64 at 4 + 63 * 0.5 = 35.5.
// Because the start is not 0, code that takes the sample number from the time alone lands 8
// samples off.
constexpr int kSamples = 64, kTraces = 8;
constexpr double kStart = 4, kDt = 0.5, kCmpX = 100;
// Zero-offset times of the reflections; the shallow one grows with the
// offset, so that stacks over different offsets differ.
constexpr double kEventTime = 20, kSecondEventTime = 27, kShallowEventTime = 10;
// Half offsets of the gather, receivers in ascending x.
const double kHalf[kTraces] = {-1.0, -0.75, -0.5, -0.25, 0.25, 0.5, 0.75, 1.0};

// The sample number counts from 1, so the velocity runs from 0.101 to 0.164. The velocity file,
// the reflections in the gather and the case file for numpy all take it from here and have to
// agree.
float VelocityAt(int sample) { return 0.1f + 0.001f * float(sample); }
// nearbyint sends halves to the even neighbour in the default rounding mode. Time 20 gives 16 /
// 0.5 = 32, so sample 33. There is no range check: a time outside the trace gives a number outside
// 1..64.
int SampleOf(double t) { return int(std::nearbyint((t - kStart) / kDt)) + 1; }
int EventSample() { return SampleOf(kEventTime); }

// Sample of a reflection at zero-offset time t0 in trace k, by the hyperbola
// of the velocity at that time.
int ReflectionSample(double t0, int k) {
  // k counts from 1. For trace 1 and t0 = 20 the offset is -2 and the velocity 0.133, so the time
  // is sqrt(400 + 226.1) = 25.02, which is sample 43.
  const double x = 2 * kHalf[k - 1], v = VelocityAt(SampleOf(t0));
  return SampleOf(std::sqrt(t0 * t0 + x * x / (v * v)));
}

// Fixture with one CMP gather of eight traces and a matching velocity file. Run computes an output
// under a typed name, Traces reads it back, and ExpectNumpyAgrees has a script compute the same
// case independently.
class NmoStackTest : public VelocityProjectTest {
 protected:
  void SetUp() override {
    VelocityProjectTest::SetUp();
    // With the check on, the fake disk of the write error test would be asked for free space; that
    // test turns it on for itself.
    GlobalSettings.CheckDiskSpaceSetting = 0;
    Profile.TimeIncrement = float(kDt);
    Profile.StartTime = kStart;
    Profile.TraceIncrement = 0.25f;
    // Mean velocities, one trace for the whole line.
    vtest::TraceFileOptions raster;
    // The same format code goes into the gather and into the record size in Traces; change them
    // together.
    raster.formatCode = 3;
    raster.traceCount = 1;
    raster.sampleCount = kSamples;
    raster.sample = [](int, int s) { return VelocityAt(s); };
    const fs::path velocity = project.WriteRawTraces("VEL", raster);
    // The output header name has to be set before WriteParameterFile, so that the parameters go
    // beside the velocity data.
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(velocity.string());
    WriteParameterFile(false);
    CmpPanel.NmoVelocityModelFile = velocity.string();
    CmpPanel.NmoVelocityModelKind = 3;
    // Comes after the velocity file is complete, because it points Profile and the output header
    // name at the gather.
    WriteGather([](int, int) { return 0; });
    kind.CMP = true;
  }

  // The gather: reflections at kEventTime (1), kSecondEventTime (0.5) and
  // kShallowEventTime (the half offset), trace k moved by Static(k) samples.
  void WriteGather(const std::function<int(int, int)>& Static) {
    // Static gets the trace and the number of the reflection, 1 to 3, so a test can move whole
    // traces or single reflections.
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = kTraces;
    o.sampleCount = kSamples;
    o.sample = [Static](int t, int s) {
      float v = 0;
      // The three tests add up rather than exclude each other, so reflections meeting in one
      // sample are summed.
      if (s == ReflectionSample(kEventTime, t) + Static(t, 1)) v += 1;
      if (s == ReflectionSample(kSecondEventTime, t) + Static(t, 2)) v += 0.5f;
      // Averaged over all offsets this reflection gives (0.25 + 0.5 + 0.75 + 1) / 4 = 0.625, over
      // offset numbers 1 and 2 alone 0.375, so a wrong choice of offsets shows in the stack.
      if (s == ReflectionSample(kShallowEventTime, t) + Static(t, 3)) v += float(std::fabs(kHalf[t - 1]));
      return v;
    };
    o.header = [](int t, TTraceRecordWithSamples& h) {
      h.CMPX = kCmpX;
      // Shot and receiver lie symmetrically about the CMP: trace 1 has its shot at 101 and its
      // receiver at 99, trace 8 the reverse.
      h.ShotX = kCmpX - kHalf[t - 1];
      h.ReceiverX = kCmpX + kHalf[t - 1];
    };
    gather = project.WriteRawTraces("LINE", o);
    UseAsPrimary(gather, kTraces);
    bool error = false;
    AllocateCMPGeometryArrays(error);
    for (size_t i = 0; i < kTraces; ++i) {
      // These arrays hold the shot (2), receiver (3) and offset (5) numbers. Opposite orders for
      // shots and receivers make a mix-up of the two visible.
      CmpGeometry.CMPSortNumbers2[i] = kTraces - int32_t(i);  // shots run the other way
      CmpGeometry.CMPSortNumbers3[i] = int32_t(i) + 1;
      // All traces share number 1 and so form one ensemble; the 25-CMP fixture below numbers each
      // trace separately.
      CmpGeometry.CMPSortNumbers4[i] = 1;
      // The numbers are 4, 3, 2, 1, 1, 2, 3, 4, so both sides of the CMP share an offset number.
      // Run passes the range 1 to 4 to cover them all.
      CmpGeometry.CMPSortNumbers5[i] = int32_t(std::fabs(kHalf[i]) * 4);  // 1..4
    }
    CmpGeometry.CMPIndexCount = kTraces;
    CmpGeometry.LastShot = CmpGeometry.LastReceiver = kTraces;
  }

  // Makes a data file the input of the next run. A run leaves Profile describing its own output,
  // so call this before each further run that is to read a particular file.
  void UseAsPrimary(const fs::path& data, int traces) {
    Profile.DataFormatCode = 3;
    Profile.NumberOfSamples = kSamples;
    Profile.NumberOfTraces = traces;
    Profile.TimeIncrement = float(kDt);
    Profile.StartTime = kStart;
    Files.DataFileNames[1] = data.string();
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
  }

  fs::path Run(int mode, const std::string& name, float residualRange = 0) {
    // The name answers the prompt for the output file, so it has to be queued before the call.
    prompter->inputs.push_back(name);
    error = false;
    NMOCorrectionAndStack(mode, 0.1f, 0, 0, 1, 1, 1, kind, 0, error, 1, 4, residualRange);
    // Reports the messages shown, so a failed run explains itself. The failure does not stop the
    // test, so callers still assert on error before using the path.
    if (error)
      for (const auto& m : prompter->shown) ADD_FAILURE() << m.text;
    return project.procData() / (name + ".00t");
  }

  // A file that cannot be opened gives an empty result, which the callers' size checks catch.
  std::vector<std::vector<float>> Traces(const fs::path& file) {
    std::vector<std::vector<float>> out;
    RecordFile f;
    if (!f.Open(file.string(), TraceRecordSizeFor(3, kSamples), RecordFileMode::Read)) return out;
    // Samples start at element 1 of the array; element 0 is skipped when copying.
    auto data = std::make_unique<FilterArray>();
    while (ReadTraceRecord(f, *data, kSamples)) out.emplace_back(data->begin() + 1, data->begin() + 1 + kSamples);
    return out;
  }

  // numpy's verdict on an output of the gather.
  void ExpectNumpyAgrees(const fs::path& input, const fs::path& output, int mode, const std::string& extra = "") {
    // The case file is one keyword with its values per line. Lines in extra apply to a single
    // mode, such as the residual window, and need their own line end.
    const fs::path file = project.root() / "case.txt";
    std::ofstream c(file);
    c << "input " << input.string() << "\noutput " << output.string() << "\nsamples " << kSamples << "\nstart "
      << kStart << "\ndt " << kDt << "\nmode " << mode << "\nvelocity";
    for (int s = 1; s <= kSamples; ++s) c << ' ' << VelocityAt(s);
    c << "\noffsets";
    // Read from CmpGeometry at this moment, so check an output before another gather replaces the
    // sort numbers.
    for (int i = 0; i < kTraces; ++i) c << ' ' << CmpGeometry.CMPSortNumbers5[size_t(i)];
    c << "\nshots";
    for (int i = 0; i < kTraces; ++i) c << ' ' << CmpGeometry.CMPSortNumbers2[size_t(i)];
    c << "\nreceivers";
    for (int i = 0; i < kTraces; ++i) c << ' ' << CmpGeometry.CMPSortNumbers3[size_t(i)];
    c << '\n' << extra;
    // Closing flushes the text to disk before the script opens the file.
    c.close();
    const ScriptResult r = RunTestScript("nmo_oracle.py", {file.string()});
    EXPECT_EQ(r.exitCode, 0) << "mode " << mode << ": " << r.output;
  }

  TEnsembleKind kind;
  fs::path gather;
  // Starts true, so a call that never clears it is noticed.
  bool error = true;
};

TEST_F(NmoStackTest, CorrectionFlattensTheGatherAndTheInverseRestoresIt) {
  const fs::path corrected = Run(kNmoCorrect, "NMO");
  ASSERT_FALSE(error);
  EXPECT_TRUE(prompter->sawText("NMO-correction finished for file " + corrected.string()));
  std::vector<std::vector<float>> out = Traces(corrected);
  ASSERT_EQ(out.size(), size_t(kTraces));
  // Exactly 1 means the one-sample spike was taken whole from the nearest sample. In trace 1 the
  // travel time falls between two samples, and interpolation would give less than 1.
  for (int k = 1; k <= kTraces; ++k) EXPECT_EQ(out[size_t(k - 1)][size_t(EventSample() - 1)], 1.0f) << k;
  EXPECT_EQ(Profile.HeaderProcessingFlow[0].Name(), "NMO-correction");
  EXPECT_EQ(Profile.NumberOfTraces, kTraces);
  ExpectNumpyAgrees(gather, corrected, kNmoCorrect);

  // The corrected file becomes the input; the processing history stays in Profile, so the inverse
  // step is expected as entry 1 after the correction.
  UseAsPrimary(corrected, kTraces);
  const fs::path restored = Run(kNmoInverseCorrect, "INV");
  ASSERT_FALSE(error);
  EXPECT_TRUE(prompter->sawText("inverse NMO-correction finished for file " + restored.string()));
  out = Traces(restored);
  ASSERT_EQ(out.size(), size_t(kTraces));
  // The spike has to return to where WriteGather put it, in trace 1 from sample 33 back to 43.
  for (int k = 1; k <= kTraces; ++k)
    EXPECT_EQ(out[size_t(k - 1)][size_t(ReflectionSample(kEventTime, k) - 1)], 1.0f) << k;
  // The flow keeps 20 characters of the step name.
  EXPECT_EQ(Profile.HeaderProcessingFlow[1].Name(), "inverse NMO-correcti");
  ExpectNumpyAgrees(corrected, restored, kNmoInverseCorrect);
}

TEST_F(NmoStackTest, StackEqualsTheNumpyStackWithAndWithoutLinearlyDecreasingOffsets) {
  struct Case {
    bool linear;
    const char* name;
  } cases[] = {{false, "STACK"}, {true, "LINDECR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set in both rounds, so neither depends on the panel state left by the other.
    CmpPanel.MaxOffsetLinearIncrease = c.linear;
    CmpPanel.MaxOffsetLinearIncreaseValue = 2;
    CmpPanel.MaxOffsetLinearIncreaseMaxTime = "16";
    UseAsPrimary(gather, kTraces);
    const fs::path stack = Run(kNmoStack, c.name);
    ASSERT_FALSE(error);
    const std::vector<std::vector<float>> out = Traces(stack);
    ASSERT_EQ(out.size(), 1u);
    // The stack is a mean, not a sum: eight flattened spikes of 1 give 1, not 8.
    EXPECT_EQ(out[0][size_t(EventSample() - 1)], 1.0f);
    EXPECT_EQ(CurrentTraceHeader.Distance, kCmpX);
    EXPECT_EQ(Profile.DataContent, "zero offset");
    EXPECT_EQ(Profile.HeaderProcessingFlow[0].Name(), "NMO-STACK");
    // Factor 2 of offset number 4 at time 16 (sample 32): numbers up to 2 at the top.
    ExpectNumpyAgrees(gather, stack, kNmoStack, c.linear ? "lindecr 4 2 32\n" : "");
  }
}

TEST_F(NmoStackTest, ResidualAlignmentMovesStaticsBackToThePilot) {
  // Trace 3 late by 2 samples, trace 6 early by 1.
  WriteGather([](int t, int) { return t == 3 ? 2 : t == 6 ? -1 : 0; });
  const fs::path corrected = Run(kNmoCorrectResiduals, "RES5", 4);  // +-4 samples
  ASSERT_FALSE(error);
  const std::vector<std::vector<float>> out = Traces(corrected);
  ASSERT_EQ(out.size(), size_t(kTraces));
  for (int k = 1; k <= kTraces; ++k) EXPECT_EQ(out[size_t(k - 1)][size_t(EventSample() - 1)], 1.0f) << k;
  ExpectNumpyAgrees(gather, corrected, kNmoCorrectResiduals, "window 4\n");
  UseAsPrimary(gather, kTraces);
  const fs::path stack = Run(kNmoStackResiduals, "RES4", 4);
  ASSERT_FALSE(error);
  ExpectNumpyAgrees(gather, stack, kNmoStackResiduals, "window 4\n");
  // Neither adds a step to the history.
  EXPECT_TRUE(Profile.HeaderProcessingFlow[0].IsEmpty());
}

TEST_F(NmoStackTest, RandomStaticsShiftEachTraceByItsShotAndReceiverResiduals) {
  const fs::path shifted = Run(kNmoRandomStatics, "STAT");
  ASSERT_FALSE(error);
  const fs::path residuals = project.root() / "residuals.txt";
  ASSERT_TRUE(fs::exists(residuals));
  std::ifstream in(residuals);
  std::string first;
  std::getline(in, first);
  // getline removes only the line feed, so the carriage return belongs to the expected text. The 8
  // is the number of shots in the gather.
  EXPECT_EQ(first, "ShotResiduals for shots: 8\r");
  // The shifts are random, so the script reads the residuals this run wrote instead of relying on
  // fixed values.
  ExpectNumpyAgrees(gather, shifted, kNmoRandomStatics, "residuals " + residuals.string() + "\n");
}

TEST_F(NmoStackTest, RefusedRunsWriteNothing) {
  struct Case {
    int mode;
    bool offsetKind;
    int modelKind;
    int maxEnsemble;
    const char* message;
  } cases[] = {
      {kNmoStack, true, 3, 1, "stacking cannot be done on offset sorted data"},
      {kNmoCorrect, false, 0, 1, "no 1D model cuts found"},
      {kNmoConstantVelocityStack, false, 0, 0, "no ensembles choosen"},
  };
  // Each case breaks one condition: offset sorting for a stack, no velocity model for a
  // correction, and an empty ensemble range from 1 to 0. The last also has model kind 0, yet the
  // constant velocity mode gets as far as the ensemble check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TEnsembleKind k;
    (c.offsetKind ? k.Offset : k.CMP) = true;
    CmpPanel.NmoVelocityModelKind = c.modelKind;
    // Without this a message from an earlier case could satisfy the check.
    prompter->clear();
    prompter->inputs.push_back("OUT");
    error = false;
    NMOCorrectionAndStack(c.mode, 0.1f, 0, 0, 1, c.maxEnsemble, 1, k, 0, error, 1, 4, 0);
    EXPECT_TRUE(error);
    EXPECT_TRUE(prompter->sawText(c.message));
    EXPECT_FALSE(fs::exists(project.procData() / "OUT.00t"));
  }
}

TEST_F(NmoStackTest, TypedNamesStayInProcdataAndExistingOnesAreAskedFor) {
  // A name leaving PROCDATA is refused and asked again; the answer No to an
  // existing file asks again too; giving up writes nothing.
  std::ofstream(project.procData() / "OLD.00t") << "kept";
  // The names are used up in order: the first is refused, the second exists and is answered with
  // No, the third is taken.
  prompter->inputs = {"../ESCAPE", "OLD", "NEW"};
  prompter->answers = {PromptAnswer::No};
  // error still holds its initial true here, so the check below shows that the call itself clears
  // it.
  NMOCorrectionAndStack(kNmoConstantVelocityStack, 0.1f, 0, 0, 1, 1, 1, kind, 0, error, 1, 4, 0);
  EXPECT_FALSE(error);
  EXPECT_FALSE(fs::exists(project.root() / "ESCAPE.00t"));
  // The four bytes are the word written above, so the old file was not overwritten.
  EXPECT_EQ(fs::file_size(project.procData() / "OLD.00t"), 4u);
  EXPECT_TRUE(fs::exists(project.procData() / "NEW.00t"));
  EXPECT_TRUE(fs::exists(project.procData() / "NEW.00R"));

  // A subfolder is refused as well, and with no second name queued the run ends with an error.
  prompter->inputs = {"sub/NAME"};
  NMOCorrectionAndStack(kNmoConstantVelocityStack, 0.1f, 0, 0, 1, 1, 1, kind, 0, error, 1, 4, 0);
  EXPECT_TRUE(error);
  EXPECT_FALSE(fs::exists(project.procData() / "sub"));
}

// One zero-offset trace per CMP, 25 CMPs.
class NmoStackStopTest : public NmoStackTest {
 protected:
  void SetUp() override {
    NmoStackTest::SetUp();
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = 25;
    o.sampleCount = kSamples;
    // Each value names its trace and sample: trace 3, sample 7 holds 307.
    o.sample = [](int t, int s) { return float(t * 100 + s); };
    o.header = [](int t, TTraceRecordWithSamples& h) { h.CMPX = h.ShotX = h.ReceiverX = 2.0 * t; };
    gather = project.WriteRawTraces("LONG", o);
    UseAsPrimary(gather, 25);
    bool failed = false;
    // Allocated again now that the profile has 25 traces, before the loop fills 25 entries.
    AllocateCMPGeometryArrays(failed);
    for (size_t i = 0; i < 25; ++i) {
      CmpGeometry.CMPSortNumbers2[i] = CmpGeometry.CMPSortNumbers3[i] = CmpGeometry.CMPSortNumbers4[i] =
          int32_t(i) + 1;
      CmpGeometry.CMPSortNumbers5[i] = 1;
    }
    CmpGeometry.CMPIndexCount = 25;
  }

  void Stack() {
    prompter->inputs.push_back("PART");
    error = false;
    // Ensembles 1 to 25 and offset number 1 only. Each CMP gives one output trace, so traces
    // written equal ensembles done. Run is not used because it reports an error as a test failure,
    // and here the error is expected.
    NMOCorrectionAndStack(kNmoConstantVelocityStack, 0.1f, 0, 0, 1, 25, 1, kind, 0, error, 1, 1, 0);
  }

  // The partial output is a consistent profile of the traces written.
  void ExpectPartialOutput(int written) {
    EXPECT_TRUE(error);
    const fs::path out = project.procData() / "PART.00t";
    EXPECT_TRUE(prompter->sawText("stack not completed - " + std::to_string(written) + " traces written to file " +
                                  out.string()));
    EXPECT_FALSE(prompter->sawText("stack finished for file " + out.string()));
    EXPECT_EQ(Traces(out).size(), size_t(written));
    // Cleared first, so the count compared below can only come from the header file on disk.
    Profile.NumberOfTraces = 0;
    Files.HeaderFileName = (project.procData() / "PART.00R").string();
    ReadParameterFile(1, 1, 0);
    EXPECT_EQ(Profile.NumberOfTraces, written);
  }
};

TEST_F(NmoStackStopTest, CancelKeepsTheTracesWrittenAndSaysHowMany) {
  ScopedRecordingProgress progress;
  progress->cancelAfterPoints = 1;  // at ensemble 10
  Stack();
  ExpectPartialOutput(10);
}

TEST_F(NmoStackStopTest, WriteErrorKeepsTheTracesWrittenAndSaysHowMany) {
  // The sixth record finds the disk full.
  class FillingDisk : public FakeSystemInfo {
   public:
    std::optional<uint64_t> freeSpace(const std::filesystem::path&) override {
      // Free space is asked for once per record, so the sixth query stops the run after five
      // traces. An additional query anywhere in the run would shift that count.
      return ++freeSpaceQueries == 6 ? std::optional<uint64_t>(0) : std::optional<uint64_t>(1ull << 30);
    }
  } disk;
  SystemInfo* previous = SetSystemInfo(&disk);
  GlobalSettings.CheckDiskSpaceSetting = 1;
  Stack();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  // The fake lives on this function's stack, so the previous object has to be back before the test
  // returns.
  SetSystemInfo(previous);
  ExpectPartialOutput(5);
}

TEST(MoveoutTimeRule, SampleTimesAndIndices) {
  struct Case {
    double t, start, dt;
    int32_t samples, want;
  } cases[] = {
      {4, 4, 0.5, 64, 1},              // the first sample is at the start time, not at 0
      {5.25, 4, 0.5, 64, 3},           // 2.5 samples in: halves go to even
      {5.75, 4, 0.5, 64, 5},           // 3.5 samples in
      {3.7, 4, 0.5, 64, 0},            // before the first sample
      {3.8, 4, 0.5, 64, 1},            // less than half a sample before it
      {3.75, 4, 0.5, 64, 1},           // half a sample before: the half goes to even (0)
      {35.25, 4, 0.5, 64, 63},         // 62.5 samples in: to even
      {35.75, 4, 0.5, 64, 0},          // 63.5 rounds to 64: past the end
      {35.5, 4, 0.5, 64, 64},          // the last sample
      {36, 4, 0.5, 64, 0},             // past it
      {40000.0, 0, 1, 65000, 40001},   // long traces are not cut at 32,000 samples
      {-3, -4, 0.5, 10, 3},            // data starting before time 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveoutSampleIndex(c.t, c.start, c.dt, c.samples), c.want) << c.t << " from " << c.start;
    // A sample's own time has to lead back to the same sample; 0 means outside the trace and has
    // no time to try.
    if (c.want > 0) {
      EXPECT_EQ(MoveoutSampleIndex(MoveoutSampleTime(c.want, c.start, c.dt), c.start, c.dt, c.samples), c.want);
    }
  }
  // A time increment of 0 gives 0, outside the trace, instead of a division by zero.
  EXPECT_EQ(MoveoutSampleIndex(1, 0, 0, 10), 0);
  // Every quarter sample from before the start to past the end rounds as
  // nearbyint does.
  for (int k = -40; k <= 4 * 70; ++k) {
    // Steps of 0.125 and the increment 0.5 are exact in binary, so the halves are true ties. The
    // range runs from -1 to 39, past both ends of the data at 4 and 35.5.
    const double t = 4 + k * 0.125;
    const double r = std::nearbyint((t - 4) / 0.5);
    // Just before the start nearbyint gives -0.0, which still passes r >= 0 and yields sample 1.
    const int32_t want = r >= 0 && r < 64 ? int32_t(r) + 1 : 0;
    EXPECT_EQ(MoveoutSampleIndex(t, 4, 0.5, 64), want) << t;
  }
  // Arguments are zero-offset time, offset and velocity: sqrt(9 + 16) = 5.
  EXPECT_EQ(NmoTravelTime(3, 4, 1), 5);
  EXPECT_EQ(NmoTravelTime(3, 4, 0), 3);  // no velocity: no moveout
}

TEST(PilotAlignment, LagWithinTheWindowAndItsTies) {
  struct Case {
    const char* what;
    std::vector<float> pilot, corrected;
    // want is the shift that brings the trace onto the pilot: pilot spike at index 3 and trace
    // spike at 5 give 3 - 5 = -2. In the tie case +2 and -2 fit equally well and -2 wins.
    int32_t window, want;
  } cases[] = {
      {"late trace moves earlier", {0, 0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0, 0}, 3, -2},
      {"early trace moves later", {0, 0, 0, 1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0}, 3, 2},
      {"outside the window", {0, 0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1, 0}, 2, 0},
      {"equal values: the lowest lag", {0, 0, 0, 1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 1, 0, 0, 0}, 3, -2},
      {"nothing to align: the centre", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0}, 3, 0},
  };
  for (const Case& c : cases) {
    double sum = 0;
    for (float p : c.pilot) sum += std::fabs(p);
    // The mean absolute amplitude of the pilot, 1/9 for a single spike. It is 0 for the empty
    // pilot, where the lag has to stay 0.
    const float norm = float(sum / double(c.pilot.size()));
    EXPECT_EQ(PilotAlignmentLag(c.corrected.data(), c.pilot.data(), int32_t(c.pilot.size()), c.window, norm), c.want)
        << c.what;
  }
}

}  // namespace
