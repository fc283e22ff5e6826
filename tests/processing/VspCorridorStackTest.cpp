// The VSP corridor stack: a synthetic VSP whose upgoing reflection comes out
// flat at its two-way time, the corridor and taper on a one-trace fixture,
// and the refusals that must leave no output. The nested upgoing filter runs
// from the dialog in the shell tests.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "WholeFileTestSupport.h"
#include "core/WholeProfile.h"
#include "processing/VspCorridorStack.h"
#include "state/LayerModel.h"
#include "state/OneDProcessingState.h"
#include "velocity/VelocityModelFiles.h"

namespace {

using wtest::EditStepTest;

class VspTest : public EditStepTest {
 public:  // the refusal table prepares through these
  // ROHDATA/<base>.VEL with rows of (depth, velocity).
  void WriteModel(const std::string& base, const std::vector<std::pair<double, double>>& rows) {
    std::ofstream f(project.rawData() / (base + ".VEL"), std::ios::binary);
    f << "vsp model\r\nMETER\r\n0 0\r\n";
    for (const auto& [z, v] : rows) f << z << ' ' << v << "\r\n";
  }
  // One layer of velocity 2: with dt 0.5 a wave travels 1 m per sample.
  void ConstantModel() { WriteModel("LINE1", {{0, 2}, {1000, 2}, {1000, 2}}); }

  // "use same velocityfilename" ticked: the model of the input's name.
  void Vsp(int32_t mode, int32_t noMuting, int32_t copies, float width, float taper) {
    Step("VSP corridor stack", width, taper, 0, 0, mode, noMuting);
    CurrentStep.CurStepParam3 = copies;
    CurrentStep.CurStepParam4 = 0;
  }

  std::vector<uint8_t> InputBytes() const {
    std::ifstream f(Files.DataFileNames[1], std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
};

constexpr int kTraces = 8, kSamples = 300;
// Receiver t at a depth that is no whole number of samples of travel.
double Depth(int t) { return 10.3 * t; }
// Two-way time of the reflector at 100 m: sample 200.
constexpr int kTwoWaySample = 200;


int PeakSample(const std::vector<float>& trace) {
  return int(std::max_element(trace.begin(), trace.end()) - trace.begin()) + 1;
}

TEST_F(VspTest, UpgoingReflectionComesOutFlatAtItsTwoWayTime) {
  const auto wavelet = [](double s, double centre) { return float(std::exp(-std::pow((s - centre) / 1.5, 2))); };
  struct Case {
    const char* name;
    int32_t mode, copies;
  };
  for (const Case c : {Case{"only correction", 1, 0}, Case{"stack", 0, 3}}) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    MakeProfile(kTraces, kSamples,
                [&](int t, int s) { return 0.8f * wavelet(s, Depth(t)) + wavelet(s, 2 * 100 - Depth(t)); },
                [](int t, TTraceRecordWithSamples& h) {
                  h.ShotX = h.ShotY = h.ShotZ = 0;
                  h.ReceiverX = h.ReceiverY = 0;
                  h.ReceiverZ = Depth(t);
                });
    ConstantModel();
    const std::vector<uint8_t> before = InputBytes();
    Vsp(c.mode, 0, c.copies, kSamples * 0.5f, 2.0f);
    const wtest::WrittenProfile out = RunToOutput();
    EXPECT_EQ(InputBytes(), before);
    if (c.mode == 1) {
      ASSERT_EQ(out.data.size(), size_t(kTraces));
      for (int t = 1; t <= kTraces; ++t) {
        SCOPED_TRACE(testing::Message() << "trace " << t);
        // Uncorrected the reflection lies at 200 - depth.
        EXPECT_LE(std::abs(PeakSample(out.data[size_t(t - 1)]) - kTwoWaySample), 1);
        EXPECT_EQ(out.traces[size_t(t - 1)].ReceiverZ, Depth(t));
      }
    } else {
      ASSERT_EQ(out.data.size(), 3u);
      EXPECT_EQ(out.header.NumberOfTraces, 3);
      EXPECT_EQ(out.header.TraceIncrement, 1.0f);
      for (const auto& trace : out.data) EXPECT_EQ(trace, out.data[0]);
      EXPECT_LE(std::abs(PeakSample(out.data[0]) - kTwoWaySample), 1);
      // Aligned, the reflection keeps most of its amplitude in the mean.
      EXPECT_GT(out.data[0][size_t(kTwoWaySample - 1)], 0.5f);
      EXPECT_EQ(out.traces[0].ReceiverZ, Depth(kTraces));
    }
    EXPECT_EQ(out.header.ProfileDataType, 0);
    EXPECT_EQ(wtest::LastFlowEntry(out.header.HeaderProcessingFlow).Name(), "VSP corridor stack");
  }
}

TEST_F(VspTest, CorridorAndTaperAroundTheFirstArrival) {
  // One trace of ones, direct arrival at sample 3 (receiver 3 m down), moved
  // by 3 samples; the corridor is 5 samples long.
  struct Case {
    const char* name;
    int32_t noMuting;
    float taper;
    std::vector<float> expected;  // output samples 1..12
  };
  const std::vector<Case> cases = {
      {"taper of 2 samples", 0, 1.0f, {0, 0, 0, 0, 0, 0, 0.5f, 1, 1, 1, 0, 0}},
      {"taper under half a sample mutes sharply", 0, 0.2f, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0}},
      {"no muting keeps the start, not the corridor end", 1, 1.0f, {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    MakeProfile(1, 12, [](int, int) { return 1.0f; },
                [](int, TTraceRecordWithSamples& h) { h.ShotZ = 0, h.ReceiverZ = 3; });
    ConstantModel();
    Vsp(1, c.noMuting, 0, 2.5f, c.taper);
    const wtest::WrittenProfile out = RunToOutput();
    ASSERT_EQ(out.data.size(), 1u);
    ASSERT_EQ(out.data[0].size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(out.data[0][i], c.expected[i], 1e-6) << "sample " << i + 1;
  }
}

TEST_F(VspTest, ReceiverBeyondTheTraceKeepsThePreviousFirstArrival) {
  // Trace 2 lies farther than 12 samples of travel reach.
  MakeProfile(2, 12, [](int t, int s) { return float(10 * t + s); },
              [](int t, TTraceRecordWithSamples& h) { h.ShotZ = 0, h.ReceiverZ = t == 1 ? 3 : 500; });
  ConstantModel();
  Vsp(1, 1, 0, 100, 0);
  const wtest::WrittenProfile out = RunToOutput();
  ASSERT_EQ(out.data.size(), 2u);
  for (int t = 1; t <= 2; ++t)
    for (int u = 1; u <= 12; ++u)
      EXPECT_EQ(out.data[size_t(t - 1)][size_t(u - 1)], u > 3 ? float(10 * t + u - 3) : 0.0f) << t << ' ' << u;
}

TEST_F(VspTest, StackWithoutCopiesWritesAnEmptyProfile) {
  MakeProfile(2, 12, [](int, int) { return 1.0f; },
              [](int, TTraceRecordWithSamples& h) { h.ShotZ = 0, h.ReceiverZ = 3; });
  ConstantModel();
  Vsp(0, 0, 0, 100, 0);
  const wtest::WrittenProfile out = RunToOutput();
  EXPECT_TRUE(out.exists);
  EXPECT_TRUE(out.data.empty());
  EXPECT_EQ(out.header.NumberOfTraces, 0);
}

TEST_F(VspTest, ReceiversWithoutHeaderPositionsTakeTheFileHeadersOnACopy) {
  // No receiver y or z in any header: the positions along the line (y, from
  // 3 m at 1 m) come from the file header, and the first arrivals with them.
  MakeProfile(2, 12, [](int, int) { return 1.0f; });
  Profile.ProfileDirectionAxis = "Y";
  Profile.ProfileConstantAxis = "X";
  Profile.ProfileStart = 3;
  Profile.ProfileEnd = 4;
  Profile.StartX = Profile.EndX = 0;
  Profile.StartY = 3;
  Profile.EndY = 4;
  Profile.TraceIncrement = 1;
  Profile.ProfileDataType = 0;
  RewriteInputHeader();
  SaveCurrentHeaderGlobals();
  ConstantModel();
  const std::vector<uint8_t> before = InputBytes();
  Vsp(1, 1, 0, 100, 0);
  const wtest::WrittenProfile out = RunToOutput();
  EXPECT_EQ(InputBytes(), before);
  ASSERT_EQ(out.data.size(), 2u);
  for (int t = 1; t <= 2; ++t) {
    SCOPED_TRACE(t);
    const TTraceHeaderRecord& h = out.traces[size_t(t - 1)];
    EXPECT_DOUBLE_EQ(h.ReceiverY, 2.0 + t);
    // 1 m of travel per sample, and at least one sample.
    const double d = std::hypot(h.ShotX - h.ReceiverX, h.ShotY - h.ReceiverY);
    const int arrival = std::max(1, int(std::ceil(d - 1e-9)));
    for (int u = 1; u <= 12; ++u)
      EXPECT_EQ(out.data[size_t(t - 1)][size_t(u - 1)], u > arrival ? 1.0f : 0.0f) << u;
  }
}

TEST_F(VspTest, RefusalsStopAndLeaveNoOutput) {
  struct Case {
    const char* name;
    std::function<void(VspTest&)> prepare;
    std::function<std::string()> message;  // read once the project is current
  };
  const std::vector<Case> cases = {
      {"no model of the input's name", [](VspTest&) {},
       [] { return "1D-velocityfile " + VelocityModelFilePath("LINE1.VEL") + " not found - velocities set to 0"; }},
      {"a model without rows has no velocity", [](VspTest& t) { t.WriteModel("LINE1", {}); },
       [] { return "1D-velocityfile " + VelocityModelFilePath("LINE1.VEL") + " holds no velocities - velocities set to 0"; }},
      {"more traces than the inner flow's 16-bit count",
       [](VspTest& t) {
         t.ConstantModel();
         CurrentStep.CurStepParam5 = 1;
         Profile.NumberOfTraces = 32768;
       },
       [] { return std::string("max. traces for the upgoing filter restricted to 32767"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    MakeProfile(2, 12, [](int, int s) { return float(s); },
                [](int, TTraceRecordWithSamples& h) { h.ShotZ = 0, h.ReceiverZ = 3; });
    Vsp(1, 0, 1, 100, 0);
    const std::vector<uint8_t> before = InputBytes();
    const std::string output = Files.OutputDataFileName;
    c.prepare(*this);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(cancelFlag);
    EXPECT_TRUE(prompter->sawText(c.message()));
    EXPECT_EQ(InputBytes(), before);
    EXPECT_FALSE(std::filesystem::exists(FromStoredName(output)));
    EXPECT_FALSE(std::filesystem::exists(FromStoredName(HeaderFileNameFromDataName(output))));
  }
}

TEST_F(VspTest, ModelFileFollowsTheVelocityNameChoice) {
  MakeProfile(1, 4, nullptr);
  LayerModels.ModelFileName = "C:\\models\\shaft.mod";
  EXPECT_EQ(VspModelFileName(1), "C:\\models\\shaft.VEL");
  LayerModels.ModelFileName = "shaft.mod";
  EXPECT_EQ(VspModelFileName(1), VelocityModelFilePath("shaft.VEL"));
  EXPECT_EQ(VspModelFileName(0), VelocityModelFilePath("LINE1.VEL"));
}

}  // namespace
