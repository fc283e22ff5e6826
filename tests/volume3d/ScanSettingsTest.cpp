// The scan window's settings file (against an independent Python reader and
// writer) and the processing chain its switches become.
#include <gtest/gtest.h>

#include <fstream>

#include "display/Palettes.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/PaletteState.h"
#include "state/ProgramFontState.h"
#include "state/ScanSettingsState.h"
#include "processing/WholeFileAlgorithms.h"
#include "support/PythonScript.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/data/ScanProcessingChain.h"
#include "volume3d/data/ScanSettingsFile.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a project whose root doubles as the settings directory, with the default
// palettes in place. Tests set the global state (Profile, Plot, ScanSettings, ProgramFonts) and a
// TScanControls, then check the settings file or the processing chain that comes of them.
class ScanSettingsTest : public cubetest::CubeProjectTest {
 protected:
  void SetUp() override {
    CubeProjectTest::SetUp();
    CreateDefaultPalettes(false);
    // WriteScanSettingsFile and ReadScanSettingsFile get no path, so this directory has to be set
    // for them to meet the file that file() names.
    Dirs.SettingsDirectory = project.root().string();
  }
  fs::path file() const { return project.root() / kScanSettingsFileName; }
};

// Reads just the first count entries, the number BuildScanProcessingChain returned. The flow is
// larger than the chain, and its remaining entries are not part of the result.
std::vector<std::string> Names(const TProcessingFlow& flow, int32_t count) {
  std::vector<std::string> n;
  for (int32_t i = 0; i < count; ++i) n.push_back(flow[size_t(i)].Name());
  return n;
}

}  // namespace

// The program writes and a script reads, then the script writes and the program reads. A wrong
// line number shared by the program's own writer and reader would pass a plain round trip, but not
// this one.
TEST_F(ScanSettingsTest, FileIsReadByAnIndependentParserAndItsFileReadBack) {
  TScanControls c;
  c.DataFormat = 6, c.AcquisitionType = 2, c.TracesX = 4, c.NumberY = 9;
  c.BuildEnvelope = false, c.StaticCorrection = true, c.MigrationIndex = 2;
  c.FlipY = true, c.CompressTime = true, c.DewowAboveStatic = true;
  c.WorkingDirectory = "D:\\Messung Straße";
  // Single precision shows in the expected text: 0.05f is printed as 0.05000000074505806 and 0.12f
  // as 0.11999999731779099, while 1.25 and 37.5 are exact in binary and come out short.
  Profile.LineIncrement = 0.05f, Plot.MediumVelocity = 0.12f, Profile.NominalFrequency = 400;
  ScanSettings.ScanGainDamping = 1.25f, ScanSettings.ScanTimeCutRange = 37.5f, ScanSettings.ScanGainMax = 2e6f;
  ScanSettings.TimeCompressFactor = 4;
  Profile.InputValueScaling = 1e-7f;
  ProgramFonts.TextFont.Font.setFamily("DejaVu Sans");
  ProgramFonts.TextFont.Font.setPointSize(11);
  Plot.Interpretation3DPaletteNumber = 4;
  ASSERT_TRUE(WriteScanSettingsFile(c));
  const ScriptResult r = RunTestScript("scan_settings_oracle.py", {"read", file().string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Static correction below dewow: its panel lies lower (line 42 > line 44).
  EXPECT_EQ(r.output,
            "1=6 2=2 3=4 6=9 7=0.05000000074505806 8=0.11999999731779099 9=400.0 10=1.25 13=0 15=1 20=2 "
            "22=DejaVu Sans 23=11 31=4 38=D:\\Messung Straße 42=96 43=1 44=52 47=37.5 49=2000000.0 53=4 56=316 "
            "57=360 58=1.0000000116860974e-07\n");

  // The script replaces the file with values of its own, so the checks below cannot be met by what
  // was written above, and the fresh controls start from their defaults.
  ASSERT_EQ(RunTestScript("scan_settings_oracle.py", {"write", file().string()}).exitCode, 0);
  TScanControls back;
  ASSERT_TRUE(ReadScanSettingsFile(back));
  EXPECT_EQ(back.DataFormat, 3);
  EXPECT_EQ(back.AcquisitionType, 2);
  // The four counts run 11, 12, 13, 14, so two lines swapped in the reader would show up as a
  // wrong number.
  EXPECT_EQ(back.TracesX, 11);
  EXPECT_EQ(back.TracesY, 12);
  EXPECT_EQ(back.NumberX, 13);
  EXPECT_EQ(back.NumberY, 14);
  EXPECT_FLOAT_EQ(Profile.LineIncrement, 0.25f);
  EXPECT_FLOAT_EQ(Plot.MediumVelocity, 0.12f);
  EXPECT_FLOAT_EQ(ScanSettings.ScanGainLinear, 2);
  EXPECT_FLOAT_EQ(ScanSettings.ScanBandHighCutoff, 900.5f);
  EXPECT_FALSE(back.ProcessIndependently);
  EXPECT_TRUE(back.Dewow && back.StaticCorrection && !back.Migration);
  EXPECT_EQ(back.MigrationIndex, 2);
  EXPECT_EQ(back.StaticIndex, 1);
  EXPECT_EQ(ProgramFonts.TextFont.Font.family(), "Courier");
  EXPECT_EQ(ProgramFonts.TextFont.Font.pointSize(), 9);
  EXPECT_EQ(ProgramFonts.TextFont.Color, 255);
  EXPECT_EQ(ProgramFonts.SymbolFont.Color, 65280);
  EXPECT_EQ(back.WorkingDirectory, "C:\\Daten");
  EXPECT_EQ(back.DistanceDimension, 1);
  EXPECT_EQ(ScanSettings.ScanCompressFactor, 3);
  EXPECT_TRUE(back.InterpolateToTraceIncrement);
  EXPECT_FALSE(back.DoTraceInterpolation);
  EXPECT_FLOAT_EQ(Profile.InputValueScaling, 1.25f);
  // Dewow 150 above static correction 190, gain 300 above migration 350.
  EXPECT_TRUE(back.DewowAboveStatic);
  EXPECT_TRUE(back.GainAboveMigration);
  // Palette 51 does not exist.
  EXPECT_EQ(Plot.Interpretation3DPaletteNumber, 6);
  // Reading raises this flag for its duration at most; it has to be down again when the function
  // returns.
  EXPECT_FALSE(ScanSettings.ScanSettingsReading);
}

// A file that does not exist makes the reader return false. A short file or an unreadable number
// still counts as read, and the settings concerned keep the value they had.
TEST_F(ScanSettingsTest, ShortMissingAndBadFilesKeepWhatTheyDoNotHold) {
  TScanControls c;
  EXPECT_FALSE(ReadScanSettingsFile(c));
  c.StaticIndex = 1, c.BackgroundIndex = 1;
  ProgramFonts.TextFont.Font.setFamily("Keep");
  Plot.Interpretation3DPaletteNumber = 2;
  ScanSettings.ScanGainMax = 77;
  {
    // Binary mode keeps the "\r\n" as written on every platform, and the enclosing block closes
    // the stream so that the data is on disk before it is read.
    std::ofstream out(file(), std::ios::binary);
    for (int n = 1; n <= 20; ++n) out << (n == 3 ? "x7" : n == 19 ? "0" : "1") << "\r\n";
  }
  ASSERT_TRUE(ReadScanSettingsFile(c));
  EXPECT_EQ(c.TracesX, 35);  // "x7" is no number
  EXPECT_EQ(c.AcquisitionType, 1);
  EXPECT_EQ(c.BackgroundIndex, 0);
  EXPECT_EQ(c.StaticIndex, 1);
  EXPECT_EQ(ProgramFonts.TextFont.Font.family(), "Keep");
  EXPECT_EQ(Plot.Interpretation3DPaletteNumber, 2);
  EXPECT_FLOAT_EQ(ScanSettings.ScanGainMax, 77);

  // Line 31 alone decides the palette: numbers outside 1..50 or unnamed give 6.
  for (const auto& [text, expected] : std::vector<std::pair<std::string, int>>{{"0", 6}, {"51", 6}, {"2", 2}, {"40", 6}}) {
    std::ofstream out(file(), std::ios::binary);
    for (int n = 1; n <= 31; ++n) out << (n == 31 ? text : n == 22 || n == 25 || n == 28 ? "Arial" : "1") << "\r\n";
    // The stream is still in scope during the read, so it is closed by hand to flush its buffer.
    out.close();
    ASSERT_TRUE(ReadScanSettingsFile(c));
    // The order of the cases matters: "40" follows "2", so a reader that kept the old palette for
    // an unnamed number would give 2 here and not 6.
    EXPECT_EQ(Plot.Interpretation3DPaletteNumber, expected) << text;
  }
}

// The table checks which steps each switch adds and in what order. The part after it checks the
// parameters those steps carry, which are derived from the profile values set here.
TEST_F(ScanSettingsTest, SwitchesBecomeTheChainInPanelOrder) {
  Profile.NominalFrequency = 500, Profile.TimeIncrement = 0.1f, Profile.StartTime = 2, Profile.TimeRange = 50;
  Profile.NumberOfSamples = 501, Profile.NumberOfTraces = 20, Profile.TraceIncrement = 0.5f, Profile.ProfileStart = 3;
  Profile.LineIncrement = 0.5f;
  ScanSettings.ScanMaxAbsValue = 2000;
  struct Case {
    const char* what;
    std::function<void(TScanControls&)> set;
    std::vector<std::string> steps;
  };
  const std::vector<Case> cases = {
      {"static automatic with mean", [](TScanControls& c) { c.StaticCorrection = true, c.StaticIndex = 1; },
       {"correct max. phase", "move starttime"}},
      {"dewow below static", [](TScanControls& c) { c.StaticCorrection = true, c.Dewow = true; },
       {"move starttime", "subtract-mean(dewow)"}},
      {"dewow above both static steps",
       [](TScanControls& c) { c.StaticCorrection = true, c.StaticIndex = 1, c.Dewow = true, c.DewowAboveStatic = true; },
       {"subtract-mean(dewow)", "correct max. phase", "move starttime"}},
      {"gain above migration", [](TScanControls& c) { c.Migration = true, c.Gain = true, c.GainAboveMigration = true; },
       {"gain function", "3D-fk migration"}},
      {"gain above migration alone", [](TScanControls& c) { c.Gain = true, c.GainAboveMigration = true; },
       {"gain function"}},
      {"everything in table order",
       [](TScanControls& c) {
         // Twelve switches give twelve steps. Static correction adds a single step here; with
         // StaticIndex 1 it would add two, "correct max. phase" and "move starttime".
         c.CompressTime = c.CompressScan = c.SubtractDC = c.StaticCorrection = c.Dewow = c.FlipEverySecond = true;
         c.TimeCut = c.BackgroundRemoval = c.Bandpass = c.SubtractingAverage = c.Migration = c.Gain = true;
         // Index 0 names the step "fk migration (Stolt)"; the case further up leaves the index at
         // its default and gets "3D-fk migration".
         c.MigrationIndex = 0;
       },
       {"compress", "compress 3D-file", "subtract-DC-shift", "move starttime", "subtract-mean(dewow)", "XFlip-3DFile",
        "time cut", "background removal", "bandpassfrequency", "subtracting average", "fk migration (Stolt)",
        "gain function"}},
      {"flip after a baseline import only from the import",
       [](TScanControls& c) { c.FlipEverySecond = true, c.ReadBaseline = true; }, {}},
  };
  for (const Case& k : cases) {
    // Controls, grid and flow are new for each case, so no switch or step is carried over from the
    // one before.
    TScanControls c;
    k.set(c);
    TScanChainContext ctx;
    // Equal to the line increment of 0.5 set above, a ratio of 1, and none of the expected chains
    // holds an expansion step.
    ctx.NewIncrement = 0.5;
    TScanGrid grid;
    TProcessingFlow flow{};
    const int32_t n = BuildScanProcessingChain(c, ctx, flow, grid);
    EXPECT_EQ(Names(flow, n), k.steps) << k.what;
  }

  TScanControls c;
  c.StaticCorrection = true, c.StaticIndex = 1, c.UseMean = true;
  c.Dewow = c.BackgroundRemoval = c.FlipEverySecond = true;
  c.FlipMode = 2, c.BackgroundIndex = 1;
  TScanChainContext ctx;
  ctx.NewIncrement = 0.5;
  TScanGrid grid;
  TProcessingFlow flow{};
  // Four switches make five steps because the automatic static correction takes two. The order is
  // phase 0, start time 1, dewow 2, flip 3, background removal 4, and the indices below rely on
  // it.
  ASSERT_EQ(BuildScanProcessingChain(c, ctx, flow, grid), 5);
  const TProcessingFlowEntry& phase = flow[0];
  EXPECT_EQ(phase.DialogCode, 10);
  // This parameter is 2 with "use mean" and 0 without it, as the second chain below shows.
  EXPECT_EQ(phase.IntPar[2], 2);
  EXPECT_EQ(phase.IntPar[3], 1);
  EXPECT_FLOAT_EQ(phase.Value[0], 200);
  EXPECT_FLOAT_EQ(phase.Value[1], 750);
  EXPECT_FLOAT_EQ(phase.Value[2], 0.1f);
  EXPECT_FLOAT_EQ(flow[2].Value[0], 3);  // 1500 / 500 MHz
  EXPECT_FLOAT_EQ(flow[3].Value[0], 2);  // flip mode
  const TProcessingFlowEntry& bg = flow[4];
  EXPECT_EQ(bg.IntPar[0], 1);
  EXPECT_FLOAT_EQ(bg.Value[0], 2);
  // The time window ends at start time plus range, 2 + 50 = 52.
  EXPECT_FLOAT_EQ(bg.Value[1], 52);
  EXPECT_FLOAT_EQ(bg.Value[2], 3);
  // The last trace lies at 3 + (20 - 1) * 0.5 = 12.5, counted from the profile start of 3.
  EXPECT_FLOAT_EQ(bg.Value[3], 12.5f);

  // Without "use mean", and the flip the import asked for.
  c = TScanControls{};
  c.StaticCorrection = true, c.StaticIndex = 1, c.UseMean = false;
  // FlipEverySecond stays off in these controls; the import's flag alone adds the flip as third
  // step, here with mode 3 instead of the 2 chosen above.
  ScanSettings.ScanFlipFromImport = true;
  ASSERT_EQ(BuildScanProcessingChain(c, ctx, flow, grid), 3);
  EXPECT_EQ(flow[0].IntPar[2], 0);
  EXPECT_EQ(flow[2].Name(), "XFlip-3DFile");
  EXPECT_FLOAT_EQ(flow[2].Value[0], 3);
}

// Runs the chain on a real file instead of just building it: compression comes first, dewow
// second, and the grid must end up with the compressed trace count.
TEST_F(ScanSettingsTest, ChainRunsOnAScanFileAndCountsFollowTheCompression) {
  // Two x-scans of 35 traces; the frequency 0 in the header asks the edits again.
  cubetest::Cube3DFileRecipe recipe;
  recipe.ensembles = cubetest::LinesOf({35, 35});
  recipe.samples = 16;
  recipe.traceIncrement = 0.05f, recipe.lineIncrement = 0.05f;
  const std::string input = cubetest::Write3DFile(project, "SCANX", recipe);
  TScanControls c;
  c.Dewow = c.CompressScan = true;
  ScanSettings.ScanCompressFactor = 3;
  WholeFileAlgorithms algorithms;  // the compression step, as the program installs it
  // The services are installed as a pointer to a local object, so the former ones are kept to be
  // put back.
  WholeFileServices* previousRoutines = SetWholeFileServices(&algorithms);
  TScanChainContext ctx;
  ctx.Input = input;
  ctx.NewIncrement = 0.05;
  ctx.Kept.TracesX = 35, ctx.Kept.NumberX = 2;
  int retaken = 0;
  // Counts how often the chain asks for the dialog values again; once is expected for this file.
  ctx.RetakeDialogValues = [&] { ++retaken; };
  TScanGrid grid = ctx.Kept;
  const std::string before = Files.DataFileNames[1];
  const bool ran = RunScanProcessingChain(c, ctx, grid);
  // Put back before the first ASSERT, since a failing ASSERT leaves the test at once and the
  // global pointer would then refer to a destroyed object.
  SetWholeFileServices(previousRoutines);
  ASSERT_TRUE(ran) << (prompter->shown.empty() ? "" : prompter->shown[0].text);
  EXPECT_EQ(retaken, 1);
  EXPECT_EQ(CurrentStep.ProcessingFlow[1].Name(), "subtract-mean(dewow)");
  // With a frequency of 0 the dewow value comes out as 0, where the chain test above got 1500 /
  // 500 = 3.
  EXPECT_FLOAT_EQ(CurrentStep.ProcessingFlow[1].Value[0], 0);
  const std::string output = ScanSettings.ScanFileNames[1];
  // The result goes to a new file, whose name ScanFileNames takes over.
  EXPECT_NE(output, input);
  EXPECT_NE(output.find("PROCDATA"), std::string::npos) << output;
  EXPECT_EQ(grid.TracesX, 12);  // 35 div 3 and a remainder
  // Two scans of 12 traces each, not 70 / 3: the rounding up happens for each scan.
  EXPECT_EQ(Profile.NumberOfTraces, 24);
  EXPECT_EQ(ScanSettings.XScanSamples, 16);
  // The program's current data file name has to be the same after the run as before it.
  EXPECT_EQ(Files.DataFileNames[1], before);
}

// Type 0 and type 3 compress the x-scans, type 1 the y-scans, type 2 both. A remainder counts as
// one more trace: 88 by 3 is 29 with 1 left over, so 30, and 35 by 4 is 8 with 3 left over, so 9.
// Factor 1 changes nothing.
TEST(ScanCompression, TracesPerScanAfterCompression) {
  struct Case {
    int32_t type, factor, tx, ty, wantX, wantY;
  };
  for (const Case& k : std::vector<Case>{{0, 3, 35, 88, 12, 88}, {1, 3, 35, 88, 35, 30}, {2, 2, 35, 88, 18, 44},
                                         {3, 4, 35, 35, 9, 35}, {2, 1, 35, 88, 35, 88}}) {
    TScanGrid kept, grid;
    kept.TracesX = k.tx, kept.TracesY = k.ty;
    grid = kept;
    ScanTracesAfterCompression(k.type, k.factor, kept, grid);
    EXPECT_EQ(grid.TracesX, k.wantX) << k.type << " " << k.factor;
    EXPECT_EQ(grid.TracesY, k.wantY) << k.type << " " << k.factor;
  }
}

// Covers the two steps that follow from the data and not from a processing switch alone: the
// expansion between the scans, and the time cut that fits a second data set to the first.
TEST_F(ScanSettingsTest, ExpansionAndSecondDataSetSteps) {
  Profile.TimeIncrement = 0.1f, Profile.StartTime = 2, Profile.NumberOfSamples = 300;
  TScanChainContext ctx;
  TScanGrid grid;
  TProcessingFlow flow{};
  // Line increment 0.5 over trace increment 0.05: expand by 10, 5 scans become 41.
  TScanControls c;
  c.InterpolateToTraceIncrement = true;
  Profile.LineIncrement = 0.5f;
  ctx.NewIncrement = 0.05;
  ctx.Kept.NumberX = 5, ctx.Kept.NumberY = 3;
  ASSERT_EQ(BuildScanProcessingChain(c, ctx, flow, grid), 1);
  EXPECT_EQ(flow[0].Name(), "expand 3D-file");
  EXPECT_FLOAT_EQ(flow[0].Value[1], 10);
  // Each gap between neighbouring scans is divided by 10 and the last scan closes the row: (5 - 1)
  // * 10 + 1 = 41, and for y (3 - 1) * 10 + 1 = 21.
  EXPECT_EQ(grid.NumberX, 41);
  EXPECT_EQ(grid.NumberY, 21);
  // Compressing by 2 first doubles the increment the expansion starts from.
  c.CompressScan = true;
  ScanSettings.ScanCompressFactor = 2;
  ASSERT_EQ(BuildScanProcessingChain(c, ctx, flow, grid), 2);
  // The compressed trace increment is 0.05 * 2 = 0.1, and 0.5 / 0.1 leaves a factor of 5. The
  // expansion now stands second, behind the compression.
  EXPECT_FLOAT_EQ(flow[1].Value[1], 5);
  // Type 2 of rd6 data expands without the switch.
  c = TScanControls{};
  c.AcquisitionType = 2, c.DataFormat = 7;
  EXPECT_EQ(BuildScanProcessingChain(c, ctx, flow, grid), 1);

  // The second data set is cut to the first one's samples.
  c = TScanControls{};
  // Brings the line increment down to the trace increment, so that the time cut below is the
  // single step of the chain.
  Profile.LineIncrement = 0.05f;
  ctx.F = 2, ctx.First = 1, ctx.PreviousSamples = 200;
  ASSERT_EQ(BuildScanProcessingChain(c, ctx, flow, grid), 1);
  EXPECT_EQ(flow[0].Name(), "time cut");
  // The time of the 200th sample: 199 increments of 0.1 after the start time 2, that is 21.9.
  EXPECT_FLOAT_EQ(flow[0].Value[0], 199 * 0.1f + 2);
  c.StaticCorrection = true;
  ASSERT_EQ(BuildScanProcessingChain(c, ctx, flow, grid), 2);
  // The static correction runs first and moves the start time, so the cut no longer includes the 2
  // and lies at 19.9.
  EXPECT_FLOAT_EQ(flow[1].Value[0], 199 * 0.1f);
  ctx.PreviousSamples = 300;
  // Both data sets now have 300 samples and nothing has to be cut; the one step left is the static
  // correction.
  EXPECT_EQ(BuildScanProcessingChain(c, ctx, flow, grid), 1);
  ctx.F = 1, ctx.PreviousSamples = 200;
  // The 200 samples differ from 300 again, but with F at 1 no cut is added.
  EXPECT_EQ(BuildScanProcessingChain(c, ctx, flow, grid), 1);
}
