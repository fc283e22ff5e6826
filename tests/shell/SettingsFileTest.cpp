/*
 * Checks ReadIniSettings and SaveIniSettings, which move the program's global settings structures
 * from and to an ini file in the settings directory. A test either puts raw ini text in place with
 * WriteSettings and reads it, or fills the globals and saves them. It then looks at the globals,
 * at the messages held by prompter_, or at the file parsed again through IniFile. Because the
 * settings live in globals, a test that reads back its own save must first reset or clear them,
 * and after a full reset it sets the program and settings directories again before reading. Two
 * tests also pass the file through Python scripts, so its format has to work for another ini
 * parser too.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/MachineCaps.h"
#include "platform/IniFile.h"
#include "shell/SettingsFile.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/LayerCodes.h"
#include "state/PrintSettings.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

class SettingsFileTest : public ShellTest {
 protected:
  // Parses the file on disk anew at each call, so a check made on the result sees what was written
  // and not what the globals hold. EXPECT is used because ASSERT cannot be used in a function that
  // returns a value; after a failed load the test goes on with whatever ini then holds.
  IniFile Saved() const {
    IniFile ini;
    EXPECT_TRUE(ini.Load(settingsFile()));
    return ini;
  }
};

}  // namespace

// A missing file is a normal first start: nothing is reported, and both the project root and the
// import directory fall back to the program directory.
TEST_F(SettingsFileTest, WithoutAFileEveryVariableKeepsItsStartValue) {
  ReadIniSettings();
  EXPECT_TRUE(prompter_->shown.empty());
  // Zero is the value for no file at all. An entry that is there but unreadable gives 1000
  // instead, as the "width" row of the next test shows.
  EXPECT_EQ(WindowSettings.DataAnalysisWindowWidth, 0);
  EXPECT_EQ(Import.FreeFileHeaderSize, 1024);
  EXPECT_EQ(Import.FreeTraceHeaderSize, 256);
  EXPECT_EQ(Dirs.ProjectRootDirectory, programDir().string());
  EXPECT_EQ(Dirs.ImportDirectory, programDir().string());
  EXPECT_FALSE(Plot.SplitVertical || Plot.SplitHorizontal || Plot.SplitOverlay);
  EXPECT_EQ(Volume3D.Display3DSorting, 1);
  EXPECT_EQ(GlobalSettings.MaxBitmapSize, 16709980);
  EXPECT_EQ(GlobalSettings.ScrollSize, 10);
  EXPECT_EQ(GlobalSettings.SCSIIDSetting, 8);
  EXPECT_TRUE(GlobalSettings.FDRasterCheckEnabled);
  EXPECT_EQ(GlobalSettings.ShowCoreLabelSetting, 1);
  EXPECT_EQ(Plot.ColorPaletteNumber, 3);
}

// Each row writes a file with a single entry, reads it and compares one global. The rules differ
// from key to key, so a new key needs rows of its own: some values are moved to the nearest bound,
// others are replaced by a fixed value, and unreadable text can have yet another result.
TEST_F(SettingsFileTest, EntriesAreCorrectedAsTheyAreRead) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    // A callable rather than a value, because the global holds the result only after the loop has
    // read the file. Returning double lets one table cover integers, flags and floats.
    std::function<double()> read;
    double expected;
  };
  auto& g = GlobalSettings;
  auto& d = Plot;
  // Packs both split flags into one number, vertical as 1 and horizontal as 2, so a wrong extra
  // flag shows up as 3. An entry of 2 must give horizontal alone, and the unknown entry 7 must
  // give neither.
  const auto split = [] { return double(Plot.SplitVertical) + 2.0 * double(Plot.SplitHorizontal); };
  // Examples of the differing rules: pensize 9 becomes 5 and 0 becomes 1, which are bounds, while
  // 1 pick place becomes 10. A plot delay of 0 becomes 2, but the text "x" gives 1.
  // DoFDRasterCheck is stored inverted, so 1 in the file switches the check off. The lower display
  // scale is written 0.1f because the float is widened to double before an almost exact
  // comparison, which plain 0.1 would fail.
  const Case cases[] = {
      {"global settings", "scroll size", "20", [&] { return double(g.ScrollSize); }, 10},
      {"global settings", "scroll size", "0", [&] { return double(g.ScrollSizeSetting); }, 1},
      {"global settings", "SCSI ID", "3", [&] { return double(g.SCSIIDSetting); }, 8},
      {"global settings", "CMP curves pensize", "9", [&] { return double(g.CMPCurvesPenSize); }, 5},
      {"global settings", "CMP curves pensize", "0", [&] { return double(g.CMPCurvesPenSize); }, 1},
      {"global settings", "CMP curves size", "5000", [&] { return double(g.CMPCurvesSize); }, 1024},
      {"global settings", "CMP display scale", "0.05", [&] { return double(g.CMPDisplayScale); }, 0.1f},
      {"global settings", "CMP display scale", "2", [&] { return double(g.CMPDisplayScale); }, 1},
      {"global settings", "bitmap size", "1000", [&] { return double(g.MaxBitmapSize); }, 4000000},
      {"global settings", "pick places", "1", [&] { return double(g.PickPlaces); }, 10},
      {"global settings", "pick decimal places", "-1", [&] { return double(g.PickDecimalPlaces); }, 2},
      {"global settings", "Pickcorrect traces", "-3", [&] { return double(g.PickCorrectTraces); }, 0},
      {"global settings", "plot delay", "0", [&] { return double(g.PlotDelay); }, 2},
      {"global settings", "plot delay", "x", [&] { return double(g.PlotDelay); }, 1},
      {"AD-conversion", "warning delay", "10", [&] { return double(g.ADWarningDelay); }, 1000},
      {"AD-conversion", "trigger delay", "0", [&] { return double(g.ADTriggerDelay); }, 1},
      {"AD-conversion", "appl. delay", "11", [&] { return double(g.ADApplicationDelay); }, 10},
      {"plot options", "color palette", "60", [&] { return double(d.ColorPaletteNumber); }, 3},
      {"plot options", "color palette", "5", [&] { return double(d.ColorPaletteNumber); }, 5},
      {"plot options", "color palette", "7", [&] { return double(d.ColorPaletteNumber); }, 3},  // no name
      {"plot options", "wiggle clip", "abc", [&] { return double(d.WiggleClip); }, 1},
      {"data-analysis window", "split screen", "2", split, 2},
      {"data-analysis window", "split screen", "1", split, 1},
      {"data-analysis window", "split screen", "7", split, 0},
      {"data-analysis window", "width", "abc", [] { return double(WindowSettings.DataAnalysisWindowWidth); }, 1000},
      {"data-analysis view", "color bars", "2", [] { return double(WindowSettings.ColorBarsVisible); }, 0},
      {"data-analysis view", "color bars", "1", [] { return double(WindowSettings.ColorBarsVisible); }, 1},
      {"3D-data-interpretation window", "display mode", "1", [] { return double(Volume3D.Display3DWindows); }, 1},
      {"3D-data-interpretation window", "display mode", "2", [] { return double(Volume3D.Display3DScroll); }, 1},
      {"3D-data-interpretation window", "sorting", "0", [] { return double(Volume3D.Display3DSorting); }, 0},
      {"3D-data-interpretation window", "sorting", "x", [] { return double(Volume3D.Display3DSorting); }, 1},
      {"modelling", "DoFDRasterCheck", "1", [&] { return double(g.FDRasterCheckEnabled); }, 0},
      {"modelling", "DoFDRasterCheck", "0", [&] { return double(g.FDRasterCheckEnabled); }, 1},
      {"language", "axis", "1", [] { return double(Plot.EnglishAxisLabels); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.value);
    // Every row starts from reset globals, otherwise a value left by the row before, such as
    // palette 5, could pass or spoil the next one. The reset comes before the directories are set,
    // so that they are in place for the read.
    ResetProgramState();
    CreateDefaultPalettes(false);
    Dirs.ProgramDirectory = programDir().string();
    Dirs.SettingsDirectory = settingsDir().string();
    WriteSettings("[" + std::string(c.section) + "]\r\n" + c.key + "=" + c.value + "\r\n");
    ReadIniSettings();
    EXPECT_DOUBLE_EQ(c.read(), c.expected);
  }
}

// An entry that is present but empty counts as not given: the import directory then follows the
// project root from the same file, and the marker gets its built-in text. The plot mode also sets
// the wiggle flag that goes with it.
TEST_F(SettingsFileTest, TextsAndFallbacksOfDirectoriesAndPlotMode) {
  WriteSettings(
      "[plot options]\nplotmode=Wigglemode\n"
      "[directories]\nproject root=/data/projects\nimport directory=\n"
      "[import]\ninputformat=ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
      "[global settings]\nconstruction change marker=\n");
  ReadIniSettings();
  EXPECT_EQ(Plot.PlotMode, "Wigglemode");
  EXPECT_TRUE(Plot.PlotShowWiggle);
  EXPECT_EQ(Dirs.ProjectRootDirectory, "/data/projects");
  // The fallback is the project root just read, not the program directory, so the root has to be
  // settled before the import directory.
  EXPECT_EQ(Dirs.ImportDirectory, "/data/projects");
  // The format name is cut to 20 characters: of the 26 letters in the file, A to T remain.
  EXPECT_EQ(Import.ImportFormat, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(GlobalSettings.ConstructionChangeMarker, "construction change");
  EXPECT_TRUE(Dirs.ProjectDirectory.empty()) << "reading leaves the project directory alone";
}

// Folder and program are separate entries. A file that names only the folder leaves the program
// path at its start value, and the path is not built from the folder.
TEST_F(SettingsFileTest, TheSimulationProgramOfTheTwoDWindowKeepsItsPlaceUntilOneIsWritten) {
  WriteSettings("[data-analysis window]\nrunnet folder=/opt/sim\n");
  ReadIniSettings();
  EXPECT_EQ(WindowSettings.RunNetProgram, "c:\\vorlen\\kestrova.exe");
  EXPECT_EQ(WindowSettings.RunNetFolder, "/opt/sim");
  WindowSettings.RunNetProgram = "/opt/sim/kestrova";
  SaveIniSettings();
  // Cleared so that the path checked below can have come only from the file.
  WindowSettings.RunNetProgram.clear();
  ReadIniSettings();
  EXPECT_EQ(WindowSettings.RunNetProgram, "/opt/sim/kestrova");
}

// The mode has to be set before the read. Without it the same entry, split screen=1, turns the
// vertical split on, as the table of corrections shows.
TEST_F(SettingsFileTest, TheTwoDFaceNeverStartsSplit) {
  GlobalSettings.Lumox2DMode = true;
  WriteSettings("[data-analysis window]\nsplit screen=1\n");
  ReadIniSettings();
  EXPECT_FALSE(Plot.SplitVertical || Plot.SplitHorizontal);
}

// An unreadable number costs only its own entry. The variable ends at its usual value, velocity at
// 0.1 and device number at 1, and reading goes on with the next key of the same section and with
// the sections after it. The "pick save" entry stands last in the text to show that the end is
// reached.
TEST_F(SettingsFileTest, ABadNumberIsReportedAndTheRestIsStillRead) {
  WriteSettings(
      "[plot options]\nvelocity=x.y\n"
      "[AD-conversion]\ndevice number=abc\nwarning delay=2000\n"
      "[layer-show]\ncolors 1=12x\ncolors 2=123\n"
      "[pick save]\nPickSaveClose=1\n");
  ReadIniSettings();
  EXPECT_TRUE(prompter_->sawText("'x.y' is not a valid floating point value"));
  EXPECT_TRUE(prompter_->sawText("'abc' is not a valid integer value"));
  EXPECT_TRUE(prompter_->sawText("'12x' is not a valid integer value"));
  EXPECT_FLOAT_EQ(Plot.MediumVelocity, 0.1f);
  EXPECT_EQ(GlobalSettings.ADDeviceNumber, 1);
  EXPECT_EQ(GlobalSettings.ADWarningDelay, 2000);
  EXPECT_EQ(LayerCodes.LayerColors[2], 123);
  EXPECT_EQ(WindowSettings.PickSaveClose, 1);
}

// Saves values that differ from the start values, wipes the globals and reads them back. A setting
// added to only one of the two functions would be caught here, provided it is given a line in both
// halves of the test.
TEST_F(SettingsFileTest, WrittenSettingsReadBackTheSame) {
  auto& g = GlobalSettings;
  auto& w = WindowSettings;
  w.RecentFiles[1] = "/data/a/ROHDATA/LINE1.DAT";
  // A character outside ASCII must survive writing and reading unchanged.
  w.RecentFiles[4] = "/data/ä.dat";
  w.DataAnalysisWindowWidth = 900;
  w.IntChoiceWindowWidth = 321;
  w.IntChoiceWindowHeight = 123;
  w.CubeDisplayWindowHeight = 77;
  w.AmplitudesVisible = true;
  Plot.SplitHorizontal = true;
  Plot.MediumVelocity = 0.125f;
  Plot.WiggleScale = 0.3333333f;
  // The caption is written from the edit text but read back into XAxisCaption, which is why the
  // check below looks at another field than the one set here.
  Plot.XAxisEditText = "distance [m]";
  Volume3D.Display3DScroll = false;
  Volume3D.Display3DWindows = true;
  Import.ImportMinMarkerValue = 100;
  Import.SavedImportSwapBytes = true;
  ExportSettings.ExportFormat = "SEGY";
  Dirs.ProjectRootDirectory = "/data";
  Dirs.ImportDirectory = "/import";
  g.PickUseCode = true;
  g.ConstructionChangeMarker = "joint";
  g.ADScanRate = "100 kHz";
  g.ADHighTrigger = 2.5f;
  g.FDRasterCheckEnabled = false;
  g.ModellingSecondCoordinate = 4;
  LayerCodes.LayerColors[100] = 0x123456;
  ProgramFonts.TextFont.Font = QFont("DejaVu Sans", 9, QFont::Bold);
  ProgramFonts.TextFont.Color = -16777208;
  ASSERT_TRUE(SaveIniSettings());

  // From here on a value can come only from the file. The references g and w name the globals
  // themselves, so they show the reset and then the newly read values.
  ResetProgramState();
  CreateDefaultPalettes(false);
  Dirs.ProgramDirectory = programDir().string();
  Dirs.SettingsDirectory = settingsDir().string();
  ReadIniSettings();
  EXPECT_TRUE(prompter_->shown.empty());
  EXPECT_EQ(w.RecentFiles[1], "/data/a/ROHDATA/LINE1.DAT");
  EXPECT_EQ(w.RecentFiles[4], "/data/ä.dat");
  EXPECT_EQ(w.DataAnalysisWindowWidth, 900);
  EXPECT_EQ(w.IntChoiceWindowWidth, 321);
  EXPECT_EQ(w.IntChoiceWindowHeight, 123);
  EXPECT_EQ(w.CubeDisplayWindowHeight, 77);
  EXPECT_TRUE(w.AmplitudesVisible);
  EXPECT_TRUE(Plot.SplitHorizontal);
  EXPECT_FLOAT_EQ(Plot.MediumVelocity, 0.125f);
  EXPECT_FLOAT_EQ(Plot.WiggleScale, 0.3333333f);
  EXPECT_EQ(Plot.XAxisCaption, "distance [m]");
  EXPECT_TRUE(Volume3D.Display3DWindows);
  EXPECT_EQ(Import.ImportMinMarkerValue, 100);
  EXPECT_TRUE(Import.SavedImportSwapBytes);
  EXPECT_EQ(ExportSettings.ExportFormat, "SEGY");
  EXPECT_EQ(Dirs.ProjectRootDirectory, "/data");
  EXPECT_EQ(Dirs.ImportDirectory, "/import");
  EXPECT_TRUE(g.PickUseCode);
  EXPECT_EQ(g.ConstructionChangeMarker, "joint");
  EXPECT_EQ(g.ADScanRate, "100 kHz");
  EXPECT_FLOAT_EQ(g.ADHighTrigger, 2.5f);
  EXPECT_FALSE(g.FDRasterCheckEnabled);
  EXPECT_EQ(g.ModellingSecondCoordinate, 4);
  EXPECT_EQ(LayerCodes.LayerColors[100], 0x123456);
  EXPECT_EQ(ProgramFonts.TextFont.Font.family(), "DejaVu Sans");
  EXPECT_EQ(ProgramFonts.TextFont.Font.pointSize(), 9);
  EXPECT_EQ(ProgramFonts.TextFont.Color, -16777208);
  EXPECT_TRUE(ProgramFonts.TextFont.Font.bold());

  // In a newly written file the sections come in a fixed order, with the old files first and "pick
  // save" last.
  const IniFile saved = Saved();
  EXPECT_TRUE(saved.SectionExists("IntChoice window"));
  EXPECT_EQ(saved.Sections().front(), "old files");
  EXPECT_EQ(saved.Sections().back(), "pick save");
}

// Covers style, size and name of the fonts on reading, then what saving makes of them. Bold is the
// only style the file can carry, so italic and underline are not stored.
TEST_F(SettingsFileTest, FontStyleAndSizeRules) {
  // Each entry tries one rule: fsItalic leaves the style as it is, fsBold replaces the whole style
  // and so clears italic and underline, an unreadable size gives 12, and an empty name keeps the
  // family.
  WriteSettings(
      "[fonts]\ntextfont style=fsItalic\nnumberfont style=fsBold\nsymbolfont size=abc\nReportFont name=\n");
  auto font = [](const char* family, int size, bool bold, bool italic, bool underline) {
    QFont f(family, size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
  };
  // The size of 120 is there for the save below, which writes 10 instead and changes the font in
  // use to match.
  ProgramFonts.TextFont.Font = font("Arial", 120, false, true, false);
  ProgramFonts.NumberFont.Font = font("Small", 8, false, true, true);
  ProgramFonts.SymbolFont.Font = font("Symbol", 8, true, true, false);
  ProgramFonts.ReportFont.Font = font("Report", 8, false, false, false);
  ReadIniSettings();
  const QFont& text = ProgramFonts.TextFont.Font;
  const QFont& number = ProgramFonts.NumberFont.Font;
  EXPECT_TRUE(text.italic() && !text.bold()) << "only fsBold changes the style";
  EXPECT_TRUE(number.bold() && !number.italic() && !number.underline() && !number.strikeOut());
  EXPECT_EQ(ProgramFonts.SymbolFont.Font.pointSize(), 12);
  EXPECT_EQ(ProgramFonts.ReportFont.Font.family(), "Report");

  ASSERT_TRUE(SaveIniSettings());
  EXPECT_EQ(ProgramFonts.TextFont.Font.pointSize(), 10) << "the running font changes too";
  const IniFile saved = Saved();
  EXPECT_EQ(saved.ReadString("fonts", "textfont size"), "10");
  EXPECT_EQ(saved.ReadString("fonts", "textfont style"), "");
  EXPECT_EQ(saved.ReadString("fonts", "numberfont style"), "fsBold");
  EXPECT_EQ(saved.ReadString("fonts", "symbolfont style"), "") << "bold italic is not exactly bold";
  // The last argument comes back when the key is missing, so this tells an absent key from one
  // written empty. The report font gets no style entry, unlike the text font, whose entry may be
  // empty.
  EXPECT_EQ(saved.ReadString("fonts", "ReportFont style", "<none>"), "<none>");
}

// The separator entry governs how reals are parsed and how they are written: "0,12" is read as
// 0.12 and saved as "0,12" again, together with the separator itself.
TEST_F(SettingsFileTest, CommaSeparatorReadsAndWritesRealsWithAComma) {
  WriteSettings("[global settings]\ndecimal separator=,\n[plot options]\nvelocity=0,12\n");
  ReadIniSettings();
  EXPECT_FLOAT_EQ(Plot.MediumVelocity, 0.12f);
  ASSERT_TRUE(SaveIniSettings());
  const IniFile saved = Saved();
  EXPECT_EQ(saved.ReadString("plot options", "velocity"), "0,12");
  EXPECT_EQ(saved.ReadString("global settings", "decimal separator"), ",");
}

// Two values are adjusted on the way out. The use of trace header distances is written as 1 only
// when the flag is set and the mode is not Pointmode, so the first row gives 0 in spite of its
// flag. A plot delay of 0 is written as 2, while 1 stays 1. Each row sets all three inputs, so no
// reset is needed between them.
TEST_F(SettingsFileTest, WrittenValuesFollowTheirRules) {
  struct Case {
    const char* plotMode;
    bool headerDistances;
    int32_t plotDelay;
    const char* distances;
    const char* delay;
  };
  const Case cases[] = {{"Pointmode", true, 0, "0", "2"}, {"Wigglemode", true, 5, "1", "5"}, {"Wigglemode", false, 1, "0", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plotMode);
    Plot.PlotMode = c.plotMode;
    Plot.UseTraceHeaderDistances = c.headerDistances;
    GlobalSettings.PlotDelay = c.plotDelay;
    ASSERT_TRUE(SaveIniSettings());
    const IniFile saved = Saved();
    EXPECT_EQ(saved.ReadString("plot options", "traceheader distancies"), c.distances);
    EXPECT_EQ(saved.ReadString("global settings", "plot delay"), c.delay);
  }
}

// Saving asks only if the modelling module is available and the profile's dimension differs from
// the default. Yes writes the profile's dimension, No writes the default as it was. An empty
// dimension counts as METER, so with the default FOOT it brings up the METER question.
TEST_F(SettingsFileTest, DistanceDimensionQuestionOnWriting) {
  struct Case {
    const char* dimension;
    const char* choice;
    bool modelling;
    PromptAnswer answer;
    const char* question;  // empty: none asked
    const char* written;
  };
  const char* foot =
      "actual distance dimension = FOOT - do you wish to set the global settings/default distance dimension to "
      "FOOT for the traveltime and modelling menu?";
  const char* meter =
      "actual distance dimension = METER - do you wish to set the global settings/default distance dimension to "
      "METER for the traveltime and modelling menu?";
  const Case cases[] = {
      {"FOOT", "METER", true, PromptAnswer::No, foot, "METER"},
      {"FOOT", "METER", true, PromptAnswer::Yes, foot, "FOOT"},
      {"METER", "FOOT", true, PromptAnswer::Yes, meter, "METER"},
      {"", "FOOT", true, PromptAnswer::No, meter, "FOOT"},
      {"FOOT", "FOOT", true, PromptAnswer::Yes, "", "FOOT"},
      {"FOOT", "METER", false, PromptAnswer::Yes, "", "METER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dimension) + "/" + c.choice);
    prompter_->clear();
    // Assigned rather than appended, so an answer left over from a row that asked nothing cannot
    // reach the next row.
    prompter_->answers = {c.answer};
    Profile.DistanceDimension = c.dimension;
    GlobalSettings.ModDefDistDimChoice = c.choice;
    Startup.ModuleModellingAvailable = c.modelling;
    ASSERT_TRUE(SaveIniSettings());
    EXPECT_EQ(prompter_->shown.size(), std::string(c.question).empty() ? 0u : 1u);
    if (!std::string(c.question).empty()) {
      EXPECT_TRUE(prompter_->sawText(c.question));
    }
    EXPECT_EQ(Saved().ReadString("global settings", "def. distance dimension"), c.written);
  }
}

// Saving updates the file that is there instead of writing a new one, so sections and keys unknown
// to the program stay. Names are matched without regard to case, both when reading the renamed
// section and when saving into it.
TEST_F(SettingsFileTest, AFileEditedByConfigparserKeepsItsOtherSections) {
  Plot.MediumVelocity = 0.1f;
  GlobalSettings.CoreBarSize = 33;
  ASSERT_TRUE(SaveIniSettings());
  // The script renames [plot options] to [PLOT OPTIONS] with upper-case keys,
  // sets VELOCITY to 0.25 and adds a section and a key the program does not know.
  const ScriptResult edit = RunTestScript("edit_settings.py", {settingsFile().string()});
  ASSERT_EQ(edit.exitCode, 0) << edit.output;

  ResetProgramState();
  CreateDefaultPalettes(false);
  Dirs.ProgramDirectory = programDir().string();
  Dirs.SettingsDirectory = settingsDir().string();
  ReadIniSettings();
  EXPECT_TRUE(prompter_->shown.empty());
  EXPECT_FLOAT_EQ(Plot.MediumVelocity, 0.25f);
  // The script changes another section, so this value must come through its rewriting untouched.
  EXPECT_EQ(GlobalSettings.CoreBarSize, 33);

  Plot.MediumVelocity = 0.5f;
  ASSERT_TRUE(SaveIniSettings());
  const IniFile saved = Saved();
  EXPECT_EQ(saved.ReadString("User Notes", "Remark"), "kept by vorlen");
  EXPECT_EQ(saved.ReadString("global settings", "Future Key"), "42");
  EXPECT_EQ(saved.ReadString("plot options", "velocity"), "0.5");
  int plotSections = 0;
  // Counts either spelling, as the test does not care which one the save keeps. A case-sensitive
  // lookup while saving would add a second section and give 2.
  for (const std::string& s : saved.Sections()) plotSections += (s == "PLOT OPTIONS" || s == "plot options");
  EXPECT_EQ(plotSections, 1) << "the edited section is updated, not doubled";
  const ScriptResult check = RunTestScript("edit_settings.py", {"--check", settingsFile().string()});
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST_F(SettingsFileTest, AnUnwritableFileIsReportedAndNothingIsWritten) {
  // Opening a directory for writing fails whatever rights the test runs with, which a read-only
  // file would not guarantee.
  fs::create_directories(settingsFile());  // a folder where the file belongs
  // A write that could ask the distance-dimension question is refused before it.
  Profile.DistanceDimension = "FOOT";
  GlobalSettings.ModDefDistDimChoice = "METER";
  Startup.ModuleModellingAvailable = true;
  EXPECT_FALSE(SaveIniSettings());
  // Exactly one message means the failure notice was the only one; the three settings above would
  // otherwise have brought up the dimension question.
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_TRUE(prompter_->sawText("Vorlenw ini-file could not be updated"));
  // For a directory, is_empty means it has no entries, so the refused save has left nothing inside
  // it either.
  EXPECT_TRUE(fs::is_empty(settingsFile()));
}

// The limit is the bitmap size divided by the whole bytes per pixel: 4000000 gives 1000000 at 32
// bits and 2000000 at 16. At 4 bits, less than one byte, the divisor is 1 and not 0. The limit is
// worked out during the read, so the screen depth must be set before it.
TEST_F(SettingsFileTest, BitmapPixelLimitFollowsTheScreenDepth) {
  struct Case {
    int32_t bits;
    int32_t limit;
  };
  for (const Case& c : {Case{32, 4000000 / 4}, Case{16, 4000000 / 2}, Case{4, 4000000}}) {
    MachineCaps.ScreenBitsPerPixel = c.bits;
    WriteSettings("[global settings]\nbitmap size=4000000\n");
    ReadIniSettings();
    EXPECT_EQ(GlobalSettings.BitmapPixelLimit, c.limit) << c.bits;
  }
}

// Checks the import entries twice, first as a Python script reads them from the file and then as
// the program reads them back. Flags must appear as 1 and 0, and spaces in the folder name must be
// kept.
TEST_F(SettingsFileTest, ImportChoicesReadBackInAnotherProgram) {
  Import.ImportFormat = "SEGY-PRISM";
  Import.ImportMinMarkerValue = 100;
  Import.ImportMaxMarkerValue = 65535;
  Import.LatLongStoreCode = 1;
  Import.SavedImportReadStartTime = true;
  Import.ImportApplyProcessingFlow = false;
  Import.SavedImportSwapBytes = true;
  Import.FreeFileHeaderSize = 3600;
  // Zero is a valid size here and must not be taken for a missing entry, which would bring back
  // the start value 256.
  Import.FreeTraceHeaderSize = 0;
  Dirs.ImportDirectory = "/data/field work/day 1";
  ASSERT_TRUE(SaveIniSettings());
  const ScriptResult read = RunTestScript("import_settings_read.py", {settingsFile().string()});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  // The line end is part of the searched text, so "min.marker value=100" cannot be satisfied by a
  // longer number such as 1000.
  for (const char* entry :
       {"import|inputformat=SEGY-PRISM", "import|min.marker value=100", "import|max.marker value=65535",
        "import|LatLongStoreCode=1", "import|read starttime=1", "import|apply processingflow=0",
        "import|swap bytes=1", "import|free fileheader size=3600", "import|free traceheader size=0",
        "directories|import directory=/data/field work/day 1"})
    EXPECT_NE(read.output.find(std::string(entry) + "\n"), std::string::npos) << entry << "\n" << read.output;

  ResetProgramState();
  Dirs.ProgramDirectory = programDir().string();
  Dirs.SettingsDirectory = settingsDir().string();
  ReadIniSettings();
  EXPECT_EQ(Import.ImportFormat, "SEGY-PRISM");
  EXPECT_EQ(Import.ImportMaxMarkerValue, 65535);
  EXPECT_EQ(Import.LatLongStoreCode, 1);
  EXPECT_TRUE(Import.SavedImportReadStartTime && Import.SavedImportSwapBytes);
  EXPECT_EQ(Import.FreeTraceHeaderSize, 0);
  EXPECT_EQ(Dirs.ImportDirectory, "/data/field work/day 1");
}
