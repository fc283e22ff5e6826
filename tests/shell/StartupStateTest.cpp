/*
 * Checks the decisions made at program start. The name the program is started under selects a face
 * and its window title, the start path gives the program directory, and the extension of the first
 * argument selects the start action and import settings. InitStartupState then fills the global
 * state structures (directories, fonts, palettes, help file) that the fixture tests read back. As
 * these globals outlive a call, tests that start more than once call ResetProgramState in between.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "core/MachineCaps.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"

namespace fs = std::filesystem;

// Each row goes the whole round: path to face, face to title, title back to face. Folders before
// the name do not matter, a suffix such as "-testing" still finds its face, and an unknown name
// falls back to the full one.
TEST(StartupFace, ComesFromTheNameTheProgramIsStartedUnder) {
  struct Case {
    const char* path;
    StartFace face;
    const char* title;
  };
  const Case cases[] = {
      {"/opt/vorlen/bin/vorlen", StartFace::Full, "Vorlen-Win"},
      {"vorlen2dlumox", StartFace::Lumox2D, "Vorlen2DLumox"},
      {"./tervala-testing", StartFace::Crosshole, "Tervala testing"},
      {"/usr/bin/some-other-name", StartFace::Full, "Vorlen-Win"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FaceFromProgramName(c.path), c.face);
    EXPECT_STREQ(TitleOfFace(c.face), c.title);
    // The window decides from the title, also for a second copy's "_".
    EXPECT_EQ(FaceOfTitle(c.title), c.face);
    EXPECT_EQ(FaceOfTitle(std::string(c.title) + "_"), c.face);
  }
}

// A path containing a slash yields its own folder, and a program directly below the root yields
// "/" rather than an empty string. A bare name carries no folder, so the second argument is
// returned.
TEST(StartupFace, ProgramDirectoryIsTheFolderOfTheStartPath) {
  EXPECT_EQ(ProgramDirectoryFrom("/opt/vorlen/bin/vorlen", "/fallback"), "/opt/vorlen/bin");
  EXPECT_EQ(ProgramDirectoryFrom("/vorlen", "/fallback"), "/");
  EXPECT_EQ(ProgramDirectoryFrom("vorlen", "/fallback"), "/fallback");
  // A relative path is made absolute against the working directory and its ".." is folded away,
  // hence the expected value built from current_path().
  EXPECT_EQ(ProgramDirectoryFrom("./bin/../bin/vorlen", "/fallback"), (fs::current_path() / "bin").string());
}

TEST(StartAction, FirstArgumentChoosesTheStart) {
  struct Case {
    const char* argument;
    StartAction action;
    // A file that opens the 2D window sets exactly one of these two: "a.dt1" gives format 5 and
    // mode 0, "a.dat" gives format 0 and mode 1. Both stay 0 when the project directory is asked
    // for.
    int32_t format, fileMode;
    bool dewow;
  };
  const Case cases[] = {
      {"/d/a.DZT", StartAction::Open2DWindow, 1, 0, false},
      {"/d/a.rd3", StartAction::Open2DWindow, 8, 0, true},
      {"/d/a.dt1", StartAction::Open2DWindow, 5, 0, true},
      {"/d/a.dt", StartAction::Open2DWindow, 19, 0, true},
      {"/d/a.hdr", StartAction::Open2DWindow, 14, 0, true},
      {"/d/a.sgy", StartAction::Open2DWindow, 20, 0, false},
      {"/d/a.SGY", StartAction::Open2DWindow, 20, 0, false},
      {"/d/a.sg2", StartAction::Open2DWindow, 21, 0, false},
      // Recordings come with longer extensions too, in any case.
      {"/d/20180307_031245000.0.seg2", StartAction::Open2DWindow, 21, 0, false},
      {"/d/a.SEG2", StartAction::Open2DWindow, 21, 0, false},
      {"/d/a.Seg2", StartAction::Open2DWindow, 21, 0, false},
      {"/d/a.segy", StartAction::Open2DWindow, 20, 0, false},
      {"/d/a.Sgy", StartAction::Open2DWindow, 20, 0, false},
      {"/d/a.dzt", StartAction::Open2DWindow, 1, 0, false},
      {"/d/a.Dzt", StartAction::Open2DWindow, 1, 0, false},
      {"/d/a.DT1", StartAction::Open2DWindow, 5, 0, true},
      {"/d/a.RD3", StartAction::Open2DWindow, 8, 0, true},
      {"/d/a.Dat", StartAction::Open2DWindow, 0, 1, false},
      {"/d/a.01T", StartAction::Open2DWindow, 0, 2, false},
      {"/d/a.dat", StartAction::Open2DWindow, 0, 1, false},
      {"/d/a.01t", StartAction::Open2DWindow, 0, 2, false},
      {"/d/a.jpeg", StartAction::AskProjectDirectory, 0, 0, false},
      {"/d/a.txt", StartAction::AskProjectDirectory, 0, 0, false},
      {"", StartAction::AskProjectDirectory, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // ChooseStartAction reports through the Import and Plot globals besides its return value, so a
    // row expecting 0 must not inherit what the row before it set.
    ResetProgramState();
    // Zero counts as no window set. Only then does a format with dewow put in 2; the 7 set after
    // the loop survives.
    Plot.PlotDewowWindow = 0;
    EXPECT_EQ(ChooseStartAction(c.argument), c.action);
    EXPECT_EQ(Import.DirectImportFormat, c.format);
    EXPECT_EQ(Import.StartFileMode, c.fileMode);
    EXPECT_EQ(Plot.PlotDewow, c.dewow);
    EXPECT_EQ(Plot.PlotEnergyDecay, c.dewow);
    EXPECT_EQ(Plot.PlotDewowWindow, c.dewow ? 2.0f : 0.0f);
  }
  // A dewow window already set stays.
  ResetProgramState();
  Plot.PlotDewowWindow = 7;
  ChooseStartAction("x.dt1");
  EXPECT_EQ(Plot.PlotDewowWindow, 7.0f);
}

class StartupStateTest : public ShellTest {};

TEST_F(StartupStateTest, StartUpValues) {
  // No project directory is passed in, so both project paths start out equal to the program
  // directory.
  InitStartupState(programDir().string(), settingsDir().string());
  EXPECT_EQ(Dirs.ProgramDirectory, programDir().string());
  EXPECT_EQ(Dirs.SettingsDirectory, settingsDir().string());
  EXPECT_EQ(Dirs.ProjectRootDirectory, programDir().string());
  EXPECT_EQ(Dirs.ProjectDirectory, programDir().string());
  EXPECT_FLOAT_EQ(WindowSettings.ZoomFactor, 0.5f);
  EXPECT_FLOAT_EQ(WindowSettings.ZoomFactorX, 0.5f);
  EXPECT_FLOAT_EQ(WindowSettings.ZoomFactorY, 1.0f);
  EXPECT_FLOAT_EQ(Plot.MediumVelocity, 0.1f);
  EXPECT_EQ(Profile.VelocityUnit, "m/ns");
  EXPECT_EQ(Import.ImportCombineMode, "no");
  EXPECT_EQ(Startup.MaxTracesPerFile, 1048576);
  EXPECT_TRUE(Startup.FirstActivationPending);
  EXPECT_TRUE(Volume3D.Display3DRefreshImage);
  EXPECT_DOUBLE_EQ(Volume3D.TimeSliceYEnd, 500.0);
  EXPECT_EQ(Volume3D.TimeSliceFileNumber, 10);
  EXPECT_EQ(ProgramFonts.TextFont.Font.family(), "Arial");
  EXPECT_EQ(ProgramFonts.TextFont.Font.pointSize(), 7);
  EXPECT_EQ(ProgramFonts.NumberFont.Font.family(), "Small");
  EXPECT_EQ(Startup.HelpFile, (programDir() / "VorlenW.CHM").string());
  EXPECT_GT(MachineCaps.DelayStepsPer10ms, 0);
}

TEST_F(StartupStateTest, HelpFileOfTheTwoDFace) {
  // Must be set before InitStartupState, which picks the help file name by this mode.
  GlobalSettings.Lumox2DMode = true;
  // The trailing slash is there on purpose: the stored directory has to come out without it.
  InitStartupState(programDir().string() + "/", settingsDir().string());
  EXPECT_EQ(Dirs.ProgramDirectory, programDir().string());
  EXPECT_EQ(Startup.HelpFile, (programDir() / "Vorlen2DLumox.CHM").string());
}

// The program folder is preferred and the data folder is the fallback. Choosing is not a pure
// query: it tries to write, and the project subfolders exist in the chosen program folder
// afterwards.
TEST_F(StartupStateTest, TwoDFaceKeepsItsProjectInTheDataFolderWhenTheProgramFolderIsNotWritable) {
  const fs::path data = root_ / "data" / "vorlen";
  const fs::path blocked = root_ / "a-file";  // folders cannot be made below a file, not even by root
  std::ofstream(blocked) << "x";
  const fs::path readOnly = root_ / "read-only";
  fs::create_directories(readOnly);
  // Read and execute let the owner list and enter the folder, but not create anything in it.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    fs::path program;
    fs::path expected;
  };
  const Case cases[] = {{programDir(), programDir()}, {blocked / "program", data}, {readOnly, data}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.string());
    if (c.program == readOnly && geteuid() == 0) continue;  // root writes anywhere
    EXPECT_EQ(Lumox2DProjectDirectory(c.program.string(), data.string()), c.expected.string());
  }
  EXPECT_TRUE(fs::is_directory(programDir() / "ROHDATA"));
  EXPECT_TRUE(fs::is_directory(programDir() / "PROCDATA"));
  EXPECT_TRUE(fs::is_empty(programDir() / "ROHDATA")) << "the write probe is removed";
  // Gives the folder its write permission back. A failed EXPECT does not end the test, so this
  // line is still reached after one.
  fs::permissions(readOnly, fs::perms::owner_all);
}

TEST_F(StartupStateTest, PalettesWithoutAndWithADamagedPaletteFile) {
  const fs::path file = settingsDir() / "PALETTE.FIL";
  InitStartupState(programDir().string(), settingsDir().string());
  EXPECT_EQ(Plot.ColorPaletteNumber, 3);
  EXPECT_EQ(Palettes.PaletteList[3].Name, "Gray1");
  EXPECT_TRUE(fs::exists(file)) << "the built-in palettes are written when there is no file";
  // Table entries count from 1, as do the palette's. Matching red values show that palette 3 was
  // also loaded into the display table, not just selected by number.
  for (int i = 1; i <= 128; ++i) {
    uint8_t r, g, b;
    DisplayColorTableColor(i, r, g, b);
    EXPECT_EQ(r, Palettes.PaletteList[3].Red[size_t(i)]) << i;
  }

  // A file that cannot be read as palettes stays as the user left it.
  { std::ofstream(file, std::ios::binary) << "damaged"; }
  // The second start begins from reset state, now with a file present that holds only "damaged".
  ResetProgramState();
  InitStartupState(programDir().string(), settingsDir().string());
  EXPECT_EQ(Palettes.PaletteList[3].Name, "Gray1");
  std::ifstream in(file, std::ios::binary);
  // Stream buffer iterators read every byte, blanks included, so equality shows that the file was
  // neither rewritten nor appended to.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "damaged");
}
