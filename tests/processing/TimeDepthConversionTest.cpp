// Time-depth conversion: the constant velocity as numpy's index map, the
// velocity sources against it, and the depth header.
#include "MigrationTestSupport.h"
#include "processing/TimeDepthConversion.h"
#include "state/DisplaySettings.h"

namespace {

using namespace wtest;
using mtest::ConstantVelocityModel;

float Id(int t, int s) { return float(t * 1000 + s); }

class TimeDepthTest : public WholeFileTest {
 protected:
  WrittenProfile Convert(int32_t constant, int32_t source, float z0, float z1, float v) {
    Step("timedepth conversion", z0, z1, v, 0, 0, source);
    CurrentStep.CurStepParam3 = constant;
    Flags.CancelFlag = false;
    TimeDepthConversion(Flags.CancelFlag, "timedepth conversion", CurrentStepParameters(), *buffer);
    RestoreCurrentHeaderGlobals();
    return Output();
  }
  std::unique_ptr<FilterArray> buffer = std::make_unique<FilterArray>();
};

TEST_F(TimeDepthTest, ConstantVelocityIsNumpysIndexMap) {
  struct Case {
    double startTime, z0, z1, v;
  };
  // Depth ranges past either end of the input, and a start time after 0.
  // The model velocities are powers of two, whose running average over the
  // model's layer is the velocity itself, as numpy's map takes it.
  const Case cases[] = {{0, 0, 0, 0.1}, {0, -0.3, 1.2, 0.125}, {3.2, 0.05, 0.9, 0.125}, {0, 0.2, 0.4, 0.0625}};
  for (const Case& c : cases) {
    ResetProgramState();
    MakeProfile(2, 40, Id);
    Profile.StartTime = c.startTime;
    RewriteInputHeader();
    SaveCurrentHeaderGlobals();
    const bool constant = c.z1 == 0;
    WrittenProfile out;
    {
      ConstantVelocityModel model(float(c.v));
      out = constant ? Convert(1, 0, 0, 0, float(c.v)) : Convert(0, kVelocityModelList, float(c.z0), float(c.z1), 0);
    }
    const double z0 = constant ? 0 : float(c.z0);
    const double z1 = constant ? double(float(39 * 0.5f * 0.5f * float(c.v))) : float(c.z1);
    const double dz = double(float(float(z1 - z0) / 39));
    const double u = 0.5 * double(float(c.v));
    std::vector<std::string> results;
    ASSERT_TRUE(ptest::RunOracle("migration_oracle.py", "depthmap",
                                 {"40 " + Join(std::vector<double>{dz, z0, u, c.startTime, 0.5})}, results));
    const std::vector<double> index = Numbers(results[0]);
    ASSERT_EQ(out.data.size(), 2u);
    for (int r = 1; r <= 40; ++r) {
      // Above its top (depth 0) the model has no velocity: no sample there.
      const int n = z0 + (r - 1) * dz < 0 && !constant ? 0 : int(index[size_t(r - 1)]);
      EXPECT_EQ(out.data[1][size_t(r - 1)], n == 0 ? 0.0f : Id(2, n)) << c.z0 << " r " << r;
    }
    EXPECT_FLOAT_EQ(out.header.TimeIncrement, float(dz));
    EXPECT_EQ(std::string(out.header.TimeDimension), "METER");
    EXPECT_EQ(out.header.StartTime, z0);
  }
}

TEST_F(TimeDepthTest, ConstantOptionRewritesTheStep) {
  MakeProfile(2, 40, Id);
  const WrittenProfile out = Convert(1, 0, 5, 9, 0.125f);
  EXPECT_EQ(CurrentStep.CurStepParam2, 4);
  EXPECT_EQ(CurrentStep.CurStepValue1, 0);
  EXPECT_EQ(CurrentStep.CurStepValue2, 39 * 0.5f * 0.5f * 0.125f);
  // 0.125 m/ns over 0.5 ns samples: the whole input, one sample per sample.
  for (int r = 1; r <= 40; ++r) EXPECT_EQ(out.data[0][size_t(r - 1)], Id(1, r));
  EXPECT_EQ(Plot.YAxisCaption, "DEPTH[METER]");
}

// A velocity or a depth range that gives no depth axis is refused and
// writes nothing: its header would hold a time increment of 0 or less.
TEST_F(TimeDepthTest, NoDepthAxisIsRefused) {
  MakeProfile(2, 40, Id);
  struct Case {
    int32_t constant;
    float z0, z1, v;
    const char* message;
  };
  const Case cases[] = {{1, 0, 0, 0, "velocity 0 gives no depth axis"},
                        {1, 0, 0, -0.125f, "velocity -0.125 gives no depth axis"},
                        {0, 0.5f, 0.5f, 0, "min.depth 0.5 to max.depth 0.5 gives no depth axis"},
                        {0, 1, 0.5f, 0, "min.depth 1 to max.depth 0.5 gives no depth axis"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    prompter->shown.clear();
    Convert(c.constant, kVelocityModelList, c.z0, c.z1, c.v);
    // The only box of the run; the test's own read of the missing output
    // may follow it.
    ASSERT_GE(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text, c.message);
    EXPECT_TRUE(Flags.CancelFlag);
    EXPECT_FALSE(OutputExists());
  }
}

TEST_F(TimeDepthTest, VelocityFilesEqualTheConstantOption) {
  MakeProfile(3, 40, Id);
  const WrittenProfile constant = Convert(1, 0, 0, 0, 0.125f);
  const float z1 = CurrentStep.CurStepValue2;
  struct Case {
    const char* name;
    int32_t source;
    float depthStep;
  };
  const Case cases[] = {{"VTIME.DAT", 2, 0}, {"VINT.DAT", 3, 0}, {"VDEPTH.DAT", 2, 0.03125f}, {"VDINT.DAT", 3, 0.03125f}};
  for (const Case& c : cases) {
    Files.SecondDataFileName = mtest::WriteConstantVelocityFile(c.name, 0.125f, c.depthStep);
    const WrittenProfile file = Convert(0, c.source, 0, z1, 0);
    EXPECT_EQ(file.data, constant.data) << c.name;
  }
  // Push mapping ends: a velocity that maps the last sample short of the
  // depth range leaves zeros below it, the samples between mapped ones
  // repeat the shallower value.
  Files.SecondDataFileName = mtest::WriteConstantVelocityFile("VSLOW.DAT", 0.0625f);
  const WrittenProfile slow = Convert(0, 2, 0, z1, 0);
  // Input sample r lands on rnd((r - 1) / 2) + 1, a later one replacing an
  // earlier; the last lands on 21.
  EXPECT_EQ(slow.data[0][0], Id(1, 2));
  EXPECT_EQ(slow.data[0][1], Id(1, 3));
  EXPECT_EQ(slow.data[0][20], Id(1, 40));
  EXPECT_EQ(slow.data[0][21], 0.0f);
  EXPECT_EQ(slow.data[0][39], 0.0f);
}

TEST_F(TimeDepthTest, VelocityFileRefusals) {
  MakeProfile(2, 40, Id);
  const ProfileState saved = Profile;
  Profile.NumberOfSamples = 30;
  Files.SecondDataFileName = mtest::WriteConstantVelocityFile("VSHORT.DAT", 0.1f);
  Profile = saved;
  Profile.TimeDimension = "ms";
  Files.SecondDataFileName = mtest::WriteConstantVelocityFile("VUNIT.DAT", 0.1f);
  Profile = saved;
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"VSHORT.DAT", "number of y-datapoints of rasterfile must be >= number of samples of the profile to be "
                     "timeconverted - please use 2D-filter expand in y-dir. for the velocity rasterfile"},
      {"VUNIT.DAT", "timedimension of the velocity rasterfile wrong - must be equal to the timedimension of the "
                    "original profile or equal meter"},
      {"NONE.DAT", "error during reading velocity file "},
  };
  for (const Case& c : cases) {
    Files.SecondDataFileName = Dirs.ProjectDirectory + "\\ROHDATA\\" + c.file;
    prompter->shown.clear();
    Convert(0, 2, 0, 1, 0);
    EXPECT_TRUE(std::any_of(prompter->shown.begin(), prompter->shown.end(),
                            [&](const auto& m) { return m.text.rfind(c.message, 0) == 0; }))
        << c.file;
    EXPECT_TRUE(Flags.CancelFlag);
    EXPECT_FALSE(OutputExists()) << c.file;
  }
}

}  // namespace
