/*
 * Checks how names for raw and processed data are built from coordinates, line numbers and typed
 * text, which processing numbers are in use, and how a profile header is opened. The naming
 * routines read their inputs from the global Profile, Files and Dirs and leave the results there
 * or in a string argument. The fixture therefore resets the program state before each test, and
 * the tests set the mode, axis and base names before each call. The header tests write a real
 * parameter file first and then compare the state, the failure flag and the messages.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

class FileNamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ASSERT_TRUE(dir_.isValid());
    // The coordinate is multiplied by this factor before it goes into a name, so 1 leaves it
    // unchanged for tests that do not set it.
    Profile.FileNameFactor = 1;
  }
  std::string path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  void touch(const std::string& name) { std::ofstream(path(name)) << "x"; }

  QTemporaryDir dir_;
  ScopedScriptedPrompter prompter_;
};

TEST(HeaderFileName, RawAndProcessedNames) {
  // A digit before the last character marks processed data, so 12T becomes 12R with its number
  // kept. Otherwise the whole extension is replaced by PAR.
  const struct {
    const char* data;
    const char* header;
  } cases[] = {
      {"D:\\P\\ROHDATA\\LINE0001.DAT", "D:\\P\\ROHDATA\\LINE0001.PAR"},
      {"D:\\P\\PROCDATA\\LINE0001.12T", "D:\\P\\PROCDATA\\LINE0001.12R"},
      {"x.dat", "x.PAR"},
      // Only the second-to-last character decides.
      {"x.0AT", "x.PAR"},
  };
  for (const auto& c : cases) EXPECT_EQ(HeaderFileNameFromDataName(c.data), c.header) << c.data;
}

TEST_F(FileNamingTest, AutomaticNames) {
  const struct {
    const char* axis;
    double start;
    float factor;
    int line;
    const char* name;
  } cases[] = {
      {"y", -2.5, 1, 7, "YN000207"},     // halves to even
      {"Y", 0.25, 1, 7, "YP000207"},     // raised to 2.5, rounds to 2
      {"X", 123456, 1, 12, "XP123512"},  // reduced to 1,234.56
      {"Y", 12.5, 1, 3, "YP001203"},
      {"z", 3, 0.5f, 100, "ZP0002100"},  // 1.5 rounds to 2
      {"X", 9999.7, 1, 1, "XP999901"},   // would round to 5 digits
      {"X", 0, 1, 5, "XP000005"},
  };
  for (const auto& c : cases) {
    Profile.ProfileConstantAxis = c.axis;
    // All three coordinates get the same value, so a case does not depend on which one the axis
    // picks.
    Profile.StartX = Profile.StartY = Profile.StartZ = c.start;
    Profile.FileNameFactor = c.factor;
    Profile.LineNumber = c.line;
    std::string name;
    BuildAutomaticFileName(name);
    EXPECT_EQ(name, c.name) << c.axis << " " << c.start;
  }
}

TEST_F(FileNamingTest, AutomaticNameOfInfiniteCoordinateEnds) {
  Profile.ProfileConstantAxis = "X";
  // Dividing infinity leaves it infinite, so scaling down cannot bring it into four digits. The
  // name has to end at the largest value, 9999, with N for the sign.
  Profile.StartX = -INFINITY;
  Profile.LineNumber = 1;
  std::string name;
  BuildAutomaticFileName(name);
  EXPECT_EQ(name, "XN999901");
}

TEST_F(FileNamingTest, AutomaticLongNamesAndShotPosition) {
  Profile.ProfileConstantAxis = "X";
  Profile.ProfileDirectionAxis = "Y";
  Profile.StartX = 1234567.891;
  Profile.StartY = 42;
  Profile.LineNumber = 4;
  std::string name;
  BuildAutomaticLongFileName(name);
  // Seven digits before the underscore are followed by two decimals, 89, and the two-digit line
  // number, 04.
  EXPECT_EQ(name, "XP1234567_8904");
  // The shot position comes from the start coordinate along the profile direction, here StartY,
  // and not from the constant axis used in the name.
  EXPECT_EQ(Profile.ShotPosition, 42.0f);

  Profile.StartX = -123456789.0;  // reduced to 1,234,567.89
  Profile.ProfileDataType = 2;    // keeps its shot position
  // Changed so that an unwanted update would be seen: the shot position must stay 42 and not
  // become 7.
  Profile.StartY = 7;
  BuildAutomaticLongFileName(name);
  EXPECT_EQ(name, "XN1234567_8904");
  EXPECT_EQ(Profile.ShotPosition, 42.0f);
}

TEST_F(FileNamingTest, ManualNamesByFlags) {
  Profile.ProfileConstantAxis = "Y";
  // Text is upper-cased and padded with underscores, to eight characters when nothing is added. A
  // coordinate follows two characters of text and fills six places, a minus sign taking one of
  // them: -12.5 gives -00012. With both flags 1234567 is reduced to 123456.7, rounded to 123457,
  // and the line number 123 is written in full.
  const struct {
    const char* typed;
    bool append, coordinate;
    double startY;
    int line;
    const char* name;
  } cases[] = {
      {"ab", false, false, 0, 3, "AB______"},
      {"ab", true, false, 0, 3, "AB____03"},
      {"abcdef", true, false, 0, 3, "ABCDEF_03"},
      {"ab", true, false, 0, 123, "AB____12"},  // two characters of the line number
      {"ab", false, true, 12.5, 3, "AB000012"},
      {"ab", false, true, -12.5, 3, "AB-00012"},
      {"a", false, true, -123456, 3, "A_123456"},  // six digits: no sign
      {"ab", true, true, 0.5, 3, "AB00000503"},
      {"ab", true, true, 1234567, 123, "AB123457123"},
  };
  for (const auto& c : cases) {
    Profile.StartY = c.startY;
    Profile.LineNumber = c.line;
    std::string name = c.typed;
    ComposeManualFileName(name, c.append, c.coordinate, 1);
    EXPECT_EQ(name, c.name) << c.typed << " " << c.append << c.coordinate << " " << c.startY;
  }
  // The last case left 123 here, and the long name below expects 03.
  Profile.LineNumber = 3;
  // Text that is too long is cut to 74 characters before the line number is added.
  std::string longName(80, 'q');
  ComposeManualFileName(longName, true, false, 1);
  EXPECT_EQ(longName, std::string(74, 'Q') + "03");
}

TEST_F(FileNamingTest, RawDataNamesByMode) {
  Dirs.RawDataDirectory = "P/ROHDATA";
  Profile.ProfileConstantAxis = "Y";
  Profile.StartY = 12.5;
  Profile.LineNumber = 3;
  // "typed" is the user's text and "original" the imported file's name, of which the part before
  // the first point is used. The first manual/automatic mode adds the coordinate, the second also
  // the line number, even with append false.
  const struct {
    const char* mode;
    const char* typed;
    const char* original;
    bool append;
    const char* name;
  } cases[] = {
      {"manual input", "ab", "", false, "AB______"},
      {"manual input", "ab", "", true, "AB____03"},
      {"manual/automatic1", "ab", "", false, "AB000012"},
      {"manual/automatic2", "ab", "", false, "AB00001203"},
      {"original name", "", "survey.dzt", true, "SURVEY_03"},
      // The typed prefix stays as typed.
      {"original name", "pre", "survey.dzt", false, "preSURVEY__"},
      // A list names a file with its folder: the file's own name counts.
      {"original name", "", "a/survey.dzt", false, "SURVEY__"},
      {"original name", "", "..\\b\\survey.2.dzt", true, "SURVEY_03"},
      {"automatic long name", "", "", false, "YP0000012_5003"},
      {"automatic name", "", "", false, "YP001203"},
      {"JA", "", "", false, "YP001203"},
  };
  for (const auto& c : cases) {
    Profile.FileNameSpecification = c.mode;
    Files.TimeSliceBaseName = c.typed;
    Files.ProfileBaseName = c.original;
    ASSERT_TRUE(MakeNewRawDataNames(c.append, 1)) << c.mode;
    // Header and data file share one base name, so the two are checked together for each mode.
    EXPECT_EQ(Files.NewHeaderFileName, std::string("P/ROHDATA/") + c.name + ".PAR") << c.mode;
    EXPECT_EQ(Files.NewDataFileName, std::string("P/ROHDATA/") + c.name + ".DAT") << c.mode;
  }
}

TEST_F(FileNamingTest, ProcessedNamesByMode) {
  Dirs.ProjectDirectory = "P";
  Profile.ProfileConstantAxis = "Y";
  Profile.StartY = 12.5;
  Profile.LineNumber = 3;
  Files.TimeSliceBaseName = "ab";
  // The manual modes build the same names as for raw data. The other two modes here share an
  // automatic name that starts with T instead of the axis letter: T, P, 0012, 03.
  const struct {
    const char* mode;
    bool append;
    const char* name;
  } cases[] = {
      {"manual input", true, "AB____03"},
      {"manual/automatic1", true, "AB000012"},
      {"manual/automatic2", false, "AB00001203"},
      {"original name", false, "TP001203"},
      {"automatic long name", false, "TP001203"},
  };
  for (const auto& c : cases) {
    Profile.FileNameSpecification = c.mode;
    ASSERT_TRUE(MakeNewProcDataNames(c.append, 1)) << c.mode;
    EXPECT_EQ(Files.NewProcessedHeaderFileName, std::string("P/PROCDATA/") + c.name + ".00R") << c.mode;
    EXPECT_EQ(Files.NewProcessedDataFileName, std::string("P/PROCDATA/") + c.name + ".00T") << c.mode;
  }
}

TEST_F(FileNamingTest, TypedNamesLeavingTheFolderAreRefused) {
  Dirs.RawDataDirectory = "P\\ROHDATA";
  Dirs.ProjectDirectory = "P";
  Profile.FileNameSpecification = "manual input";
  // Both kinds of separator are refused whatever the platform, because the typed text is put
  // directly behind the folder name.
  for (const char* typed : {"../evil", "sub/x", "a\\b"}) {
    // Old names are put in first to show that a refusal empties them, so a caller cannot go on
    // with the names of an earlier profile.
    Files.NewDataFileName = Files.NewProcessedDataFileName = "old";
    Files.TimeSliceBaseName = typed;
    prompter_->clear();
    EXPECT_FALSE(MakeNewRawDataNames(false, 1)) << typed;
    EXPECT_TRUE(Files.NewDataFileName.empty());
    EXPECT_FALSE(MakeNewProcDataNames(false, 1)) << typed;
    EXPECT_TRUE(Files.NewProcessedDataFileName.empty());
    // One message from each of the two calls.
    ASSERT_EQ(prompter_->shown.size(), 2u);
    EXPECT_EQ(prompter_->shown[0].button, PromptButton::Abort);
  }
  // Original names are checked as well; the prefix is typed text.
  Profile.FileNameSpecification = "original name";
  Files.TimeSliceBaseName = "..";
  Files.ProfileBaseName = "line";
  EXPECT_FALSE(MakeNewRawDataNames(false, 1));
}

TEST_F(FileNamingTest, UsedProcessingNumbers) {
  std::filesystem::create_directory(path("procdata"));
  // Just the first two count for LINE. The others fail in turn by letters instead of digits, a
  // header ending, a different base name, three digits, and another profile's name.
  for (const char* name : {"LINE.00T", "line.07t", "LINE.ABT", "LINE.12R", "LINE2.03T", "LINE.100T", "OTHER.05T"})
    touch(std::string("procdata/") + name);
  Dirs.ProjectDirectory = path("");
  // The folder of this name does not exist here; its base name alone is looked up in the project's
  // processed folder.
  Files.DataFileNames[1] = "C:\\X\\ROHDATA\\line.dat";
  std::array<bool, 100> used;
  // Starting with true everywhere shows that unused numbers are cleared and not just used ones
  // set.
  used.fill(true);
  GetUsedProcessingNumbers(used);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(used[size_t(i)], i == 0 || i == 7) << i;
  // The call also leaves the base name of the profile, in capitals, in this shared field.
  EXPECT_EQ(Files.VelocityFileName, "LINE");

  // The f-k scratch file counts for the profile it came from.
  Files.DataFileNames[1] = path("procdata/DUMMYFK.00T");
  // The numbers are looked up under "Other", so OTHER.05T makes 5 the used one, while the field
  // checked next still receives the scratch file's own name.
  Files.SavedInputDataFileName = "P\\PROCDATA\\Other.01T";
  GetUsedProcessingNumbers(used);
  EXPECT_EQ(Files.VelocityFileName, "DUMMYFK");
  for (int i = 0; i < 100; ++i) EXPECT_EQ(used[size_t(i)], i == 5) << i;

  // Without a profile name no number is in use, and the 5 from the call before must be cleared.
  Files.DataFileNames[1].clear();
  GetUsedProcessingNumbers(used);
  for (bool u : used) EXPECT_FALSE(u);
}

class OpenProfileHeaderTest : public FileNamingTest {
 protected:
  // Writes the header of a small valid profile beside data name "LINE.DAT".
  void writeHeader(float traceIncrement, float timeIncrement, const std::string& timeDimension) {
    // The fields must be filled before packing, which takes them from the current profile.
    Profile.NumberOfTraces = 10;
    Profile.NumberOfSamples = 100;
    Profile.TraceIncrement = traceIncrement;
    Profile.TimeIncrement = timeIncrement;
    Profile.TimeDimension = timeDimension;
    Profile.ProfileStart = 2;
    TFileHeaderRecord record;
    PackFileHeader(record);
    std::ofstream(path("LINE.PAR"), std::ios::binary)
        .write(reinterpret_cast<const char*>(record.data()), std::streamsize(record.size()));
    // Clears the values just written, so whatever a test finds in Profile afterwards was read from
    // the file. The plot settings below must follow the reset or they would be lost.
    ResetProgramState();
    // Plot ranges then stay as set here.
    Plot.PlotManualScaling = true;
    // Index 3 is the line slot the tests open, and the x range starts at the profile start of 2.
    Slots.PlotXMin[3] = 2;
    Slots.PlotXMax[3] = 4;
    Slots.PlotYMax[3] = 50;
  }
};

TEST_F(OpenProfileHeaderTest, OpensAndShowsWholeRange) {
  writeHeader(0.25f, 0.5f, "ns");
  // Zero and negative scales are not usable and are expected to be replaced by 1 on opening.
  Plot.PlotXScale = 0;
  Plot.PlotYScale = -1;
  bool failed = false;
  // The file on disk is LINE.PAR, so it is found without regard to letter case, while the stored
  // header name keeps the spelling passed in.
  OpenProfileHeader(failed, path("line.dat"), 3);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Files.HeaderFileName, path("line.PAR"));
  EXPECT_EQ(Profile.NumberOfTraces, 10);
  EXPECT_EQ(Slots.ViewXMin[3], 2.0f);
  EXPECT_EQ(Slots.ViewXMax[3], 4.0f);
  EXPECT_EQ(Plot.PlotXScale, 1.0f);
  EXPECT_EQ(Plot.PlotYScale, 1.0f);
  EXPECT_TRUE(prompter_->shown.empty());
}

TEST_F(OpenProfileHeaderTest, ChecksAndTheirMessages) {
  // The second row has both increments at zero and expects a single message: the trace increment
  // is checked first and ends the opening. A missing time dimension is a warning, and the profile
  // still opens.
  const struct {
    float traceIncrement, timeIncrement;
    const char* timeDimension;
    bool failed;
    PromptKind kind;
    const char* message;
  } cases[] = {
      {0, 0.5f, "ns", true, PromptKind::Error, "traceincrement <= 0"},
      {0, 0, "ns", true, PromptKind::Error, "traceincrement <= 0"},
      {0.25f, 0, "ns", true, PromptKind::Error, "timeincrement <= 0"},
      {0.25f, 0.5f, "", false, PromptKind::Warning, "time dimension not set - please change within edit fileheader"},
  };
  for (const auto& c : cases) {
    writeHeader(c.traceIncrement, c.timeIncrement, c.timeDimension);
    prompter_->clear();
    // Has to follow writeHeader, which resets the state. Seven differs from the ten traces in the
    // file, so the last check can tell which profile is current.
    Profile.NumberOfTraces = 7;  // the profile current before
    // Starts as the opposite of the expected value, so the call has to set the flag in both
    // directions.
    bool failed = !c.failed;
    OpenProfileHeader(failed, path("LINE.DAT"), 3);
    EXPECT_EQ(failed, c.failed) << c.message;
    ASSERT_EQ(prompter_->shown.size(), 1u) << c.message;
    // A refused header is named as the header reader names the ones it refuses.
    EXPECT_EQ(prompter_->shown[0].text, c.failed ? std::string(c.message) + " in parameterfile " + path("LINE.PAR")
                                                 : std::string(c.message));
    EXPECT_EQ(prompter_->shown[0].kind, c.kind);
    // An opened header is the current profile; a refused one leaves the
    // profile before current.
    EXPECT_EQ(Profile.NumberOfTraces, c.failed ? 7 : 10);
  }
}

TEST_F(OpenProfileHeaderTest, FailsSilentlyBeyondAddressableRangeAndForMissingFiles) {
  writeHeader(1e-6f, 0.5f, "ns");
  // The range 2 to 2000 at an increment of 1e-6 asks for about 1998 / 1e-6 = 2e9 traces.
  Slots.PlotXMax[3] = 2000;  // 2e9 traces
  bool failed = false;
  OpenProfileHeader(failed, path("LINE.DAT"), 3);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter_->shown.empty());
  // The view range still has its reset value: a failed opening does not take over the plot range.
  EXPECT_EQ(Slots.ViewXMax[3], 0.0f);

  // Back to about two million traces, so the call tests the NaN in y. Comparisons with NaN are
  // false, and a plain check for "too large" would let it through.
  Slots.PlotXMax[3] = 4;
  Slots.PlotYMax[3] = NAN;
  OpenProfileHeader(failed, path("LINE.DAT"), 3);
  EXPECT_TRUE(failed);

  // The flag was left true by the calls before, so it is cleared to show that an empty name sets
  // it.
  failed = false;
  OpenProfileHeader(failed, "", 1);
  EXPECT_TRUE(failed);
  OpenProfileHeader(failed, path("NONE.DAT"), 1);
  EXPECT_TRUE(failed);
  EXPECT_EQ(prompter_->shown.size(), 1u);  // the header reader's message
}

}  // namespace
