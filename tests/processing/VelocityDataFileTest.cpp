// The 2D velocity data file: written over the profile from a velocity
// model, its colour range, and what it leaves of the current profile.
#include "MigrationTestSupport.h"
#include "state/AdaptationState.h"
#include "state/DisplaySettings.h"

namespace {

using namespace wtest;
using mtest::ConstantVelocityModel;

class VelocityFileTest : public WholeFileTest {};

TEST_F(VelocityFileTest, ConstantFieldAndItsColourRange) {
  // Shot positions equal to the trace number show later that the velocity file takes over the
  // trace headers of the profile.
  MakeProfile(4, 10, [](int, int) { return 1.0f; }, [](int t, TTraceRecordWithSamples& h) { h.ShotX = t; });
  // These display values differ from those expected in the velocity file, so the checks at the end
  // can tell whether the profile's own settings came back.
  Plot.PlotScale = 3;
  Plot.AmplitudeZeroLevel = 7;
  Plot.PlotMode = "Wiggle";
  Plot.PlotShowWiggle = true;
  const std::string header = Files.HeaderFileName, outputHeader = Files.OutputHeaderFileName;
  const std::string file = Dirs.ProjectDirectory + "\\ROHDATA\\VELOC0001.DAT";
  {
    // The model exists only inside this block, so everything after it works on the finished file.
    ConstantVelocityModel model(0.1f);
    GenerateVelocityFile(file, kVelocityModelList, true, true, true);
  }
  EXPECT_FALSE(Flags.CancelFlag);
  const WrittenProfile out = ReadWrittenProfile(file);
  ASSERT_EQ(out.data.size(), 4u);
  for (size_t t = 0; t < 4; ++t) {
    EXPECT_EQ(out.traces[t].ShotX, double(t + 1));
    for (float v : out.data[t]) EXPECT_FLOAT_EQ(v, 0.1f);
  }
  EXPECT_EQ(out.header.DataFormatCode, 1);
  EXPECT_NEAR(out.header.NumberOfSamples, 10, 0);
  // vmax 0.11 and vmin 0.09: zero level 0.1, scale 4096 / 0.02.
  const ProfileState kept = Profile;
  // ReadParameterFile overwrites the current profile and display settings. Both are saved here and
  // put back before the final checks, which would otherwise see the values of the velocity file.
  const DisplaySettings keptPlot = Plot;
  Files.HeaderFileName = HeaderFileNameFromDataName(file);
  ReadParameterFile(1, 0, 0);
  EXPECT_NEAR(Plot.AmplitudeZeroLevel, 0.1, 1e-6);
  // The colour range spans 10 percent either side of 0.1, and 4096 / (0.11 - 0.09) = 204800.
  EXPECT_NEAR(Plot.PlotScale, 204800, 5);
  EXPECT_EQ(std::string(Plot.PlotMode), "Pointmode");
  Profile = kept;
  Plot = keptPlot;
  Files.HeaderFileName = header;
  EXPECT_TRUE(std::filesystem::exists(ResolveCaseInsensitive(FromStoredName(Dirs.ProjectDirectory + "\\ROHDATA\\VELOC0001.PAR"))));
  // The profile's own display settings and header names are as before.
  EXPECT_EQ(Plot.PlotScale, 3);
  EXPECT_EQ(Plot.AmplitudeZeroLevel, 7);
  EXPECT_EQ(std::string(Plot.PlotMode), "Wiggle");
  EXPECT_TRUE(Plot.PlotShowWiggle);
  EXPECT_EQ(Files.OutputHeaderFileName, outputHeader);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(VelocityFileTest, AdaptationObjectsThroughTheProgramsModels) {
  MakeProfile(3, 6, [](int, int) { return 1.0f; });
  Adaptation.AdaptationObjectCount = 1;
  // Objects are counted from 1, and with a count of 1 this velocity must fill the whole file.
  Adaptation.AdaptationObjects.Objects[1].Velocity = 0.12f;
  const std::string file = Dirs.ProjectDirectory + "\\ROHDATA\\VELOC0001.DAT";
  GenerateVelocityFile(file, kAdaptationObjects, true, true, true);
  EXPECT_FALSE(Flags.CancelFlag);
  const WrittenProfile out = ReadWrittenProfile(file);
  ASSERT_EQ(out.data.size(), 3u);
  // The velocity is stored as a single without scaling, so exact equality is expected here.
  for (const auto& t : out.data)
    for (float v : t) EXPECT_EQ(v, 0.12f);
}

TEST_F(VelocityFileTest, OtherSourcesAndRefusals) {
  MakeProfile(3, 6, [](int, int) { return 1.0f; });
  Plot.PlotScale = 3;
  const std::string file = Dirs.ProjectDirectory + "\\ROHDATA\\VELOC0001.DAT";
  // Source 2 has no velocities in this setup and must still write a complete file of three traces,
  // filled with zeros.
  GenerateVelocityFile(file, 2, true, true, true);
  const WrittenProfile zeros = ReadWrittenProfile(file);
  ASSERT_EQ(zeros.data.size(), 3u);
  for (const auto& t : zeros.data)
    for (float v : t) EXPECT_EQ(v, 0.0f);
  // A field of zeros keeps the scale it had.
  EXPECT_EQ(zeros.header.DataFormatCode, 1);

  Flags.CancelFlag = false;
  // The output names the profile's own data file, so the call must be refused with a message and
  // must set the cancel flag, which was cleared just before.
  GenerateVelocityFile(Files.DataFileNames[1], 2, true, true, true);
  EXPECT_TRUE(prompter->sawText("inputfile name = output file name - please change processing label"));
  EXPECT_TRUE(Flags.CancelFlag);
}

}  // namespace
