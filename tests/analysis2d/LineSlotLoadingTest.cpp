/*
 * Checks how a chosen data file becomes the current line of a slot, and the path and name rules
 * around opening files: recent-file order, names and project folder taken from a path, and the
 * folder and filter of the open dialog. The header tests write parameter files under the fixture's
 * root and read them back through MakeLineCurrent, which reports through the program-wide Files,
 * Flags and Profile. That state is reset before each test. The remaining tests pass plain values
 * and compare the results.
 */
#include "analysis2d/LineSlotLoading.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/HeaderRecord.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class LineSlotLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }

  // A header with `traces` traces stored under exactly `diskName`.
  void WriteHeader(const fs::path& diskName, int traces) {
    fs::create_directories(diskName.parent_path());
    // Starting from a default profile keeps values of an earlier header out of this one.
    Profile = ProfileState{};
    Profile.NumberOfTraces = traces;
    Profile.NumberOfSamples = 8;
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 1;
    Profile.TimeDimension = "ns";
    // WriteParameterFile gets its target through this global, so it must be set before the call.
    Files.OutputHeaderFileName = diskName.string();
    WriteParameterFile(false);
    // Cleared again, so a trace count found later must come from reading the file and not from
    // writing it.
    Profile = ProfileState{};
  }

  vtest::ProfileFixture fixture_;
  ScopedScriptedPrompter prompter_;
};

// The second-to-last character alone decides; the header is found on disk
// whatever the letter case of its stored name.
TEST_F(LineSlotLoadingTest, MakeLineCurrentReadsTheDerivedHeader) {
  // With "A1.DAT" the deciding character is 'A', which gives the extension PAR; with "A1.01T" it
  // is '1', so only the last letter changes, to "A1.01R". Each case has its own folder, because
  // names differing only in case would otherwise match each other's headers.
  struct Case {
    const char* folder;
    const char* dataName;
    const char* headerName;  // as derived
    const char* onDisk;
  } cases[] = {
      {"a", "A1.DAT", "A1.PAR", "A1.PAR"},
      {"b", "a1.dat", "a1.PAR", "a1.par"},
      {"c", "A1.01T", "A1.01R", "a1.01r"},
      {"d", "A1.1AT", "A1.PAR", "A1.PAR"},
  };
  int traces = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataName);
    const fs::path folder = fixture_.root() / c.folder;
    // The counts run from 11 to 14, so a profile left over from the previous case cannot pass.
    WriteHeader(folder / c.onDisk, ++traces);
    Files.DataFileNames[2] = (folder / c.dataName).string();
    MakeLineCurrent(2);
    // The stored name is the derived one, not the spelling on disk: case "b" expects a1.PAR
    // although the file is a1.par.
    EXPECT_EQ(Files.HeaderFileName, (folder / c.headerName).string());
    EXPECT_EQ(Files.InputHeaderFileName, Files.HeaderFileName);
    EXPECT_FALSE(Flags.ParameterFileReadError);
    EXPECT_EQ(Profile.NumberOfTraces, traces);
  }
  EXPECT_TRUE(prompter_->shown.empty());
}

TEST_F(LineSlotLoadingTest, EmptySlotChangesNothingAndAMissingHeaderIsReported) {
  Profile.NumberOfTraces = 42;
  Files.HeaderFileName = "kept";
  // Slot 3 has no data file after the reset, so the call must leave both the profile and the
  // header name alone.
  MakeLineCurrent(3);
  EXPECT_EQ(Profile.NumberOfTraces, 42);
  EXPECT_EQ(Files.HeaderFileName, "kept");

  Files.DataFileNames[3] = (fixture_.root() / "GONE.DAT").string();
  MakeLineCurrent(3);
  EXPECT_TRUE(Flags.ParameterFileReadError);
  EXPECT_EQ(Profile.NumberOfTraces, 42) << "the previous profile stays";
  EXPECT_TRUE(prompter_->sawText("error during reading parameterfile " + (fixture_.root() / "GONE.PAR").string()));
}

// Names occupy entries 1 to 4, newest first, and entry 0 stays empty. Reopening a listed name
// moves it instead of listing it twice: A, B, A, C ends as C, A, B. A fifth new name pushes out
// the oldest.
TEST_F(LineSlotLoadingTest, RecentFilesMoveToFront) {
  struct Case {
    const char* name;
    std::vector<std::string> opened;
    std::array<std::string, 5> expected;
  } cases[] = {
      {"A, B, A, C", {"A", "B", "A", "C"}, {"", "C", "A", "B", ""}},
      {"five new names", {"A", "B", "C", "D", "E"}, {"", "E", "D", "C", "B"}},
      {"the fourth moves up", {"A", "B", "C", "D", "A"}, {"", "A", "D", "C", "B"}},
      {"the first again", {"A", "B", "B"}, {"", "B", "A", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<std::string, 5> recent{};
    for (const std::string& n : c.opened) MoveRecentFileToFront(recent, n);
    EXPECT_EQ(recent, c.expected);
  }
}

TEST_F(LineSlotLoadingTest, ChosenNamesAndProjects) {
  // Sorting ignores letter case, otherwise B and D would come before a; e is fifth and drops out.
  EXPECT_EQ(SortedFirstFour({"/p/PROCDATA/e.01T", "/p/PROCDATA/B.01T", "/p/PROCDATA/a.01T", "/p/PROCDATA/D.01T",
                             "/p/PROCDATA/c.01T"}),
            (std::vector<std::string>{"/p/PROCDATA/a.01T", "/p/PROCDATA/B.01T", "/p/PROCDATA/c.01T",
                                      "/p/PROCDATA/D.01T"}));

  // The velocity name ends before the first dot, so "L.2.01T" gives "L"; without a dot the last
  // character goes. Both slash kinds separate folders.
  struct Names {
    const char* file;
    const char* scratch;
    const char* velocity;
  } names[] = {{"/p/ROHDATA/LINE1.DAT", "LINE1.DAT", "LINE1"},
               {"C:\\p\\PROCDATA\\L.2.01T", "L.2.01T", "L"},
               {"/p/ROHDATA/NOEXT", "NOEXT", "NOEX"}};
  for (const Names& n : names) {
    const TChosenFileNames c = ChosenFileNames(n.file);
    EXPECT_EQ(c.ScratchText1, n.scratch);
    EXPECT_EQ(c.VelocityFileName, n.velocity);
  }

  EXPECT_EQ(ProjectOfRecentFile("/data/proj/ROHDATA/A.DAT"), "/data/proj");
  EXPECT_EQ(ProjectOfRecentFile("C:\\proj\\PROCDATA\\A.01T"), "C:\\proj");
  bool own = false;
  EXPECT_EQ(ProjectOfStartFile("/data/proj/rohdata/A.DAT", own), "/data/proj");
  EXPECT_FALSE(own);
  EXPECT_EQ(ProjectOfStartFile("/data/proj/ProcData/A.01T", own), "/data/proj");
  EXPECT_FALSE(own);
  // The parent folder is neither rohdata nor procdata, so it becomes the project itself and the
  // flag turns true.
  EXPECT_EQ(ProjectOfStartFile("/data/loose/A.DAT", own), "/data/loose");
  EXPECT_TRUE(own);
}

TEST_F(LineSlotLoadingTest, DialogFolderAndFilter) {
  // The mask replaces the standard filter only when the kind asks for it, the name filter was
  // confirmed and the mask is not empty; the last two rows each miss one condition.
  struct Case {
    TOpenKind kind;
    bool confirmed;
    const char* mask;
    const char* folder;
    const char* filter;
  } cases[] = {
      {TOpenKind::Raw, false, "", "/p/rohdata/", "rohdata(*.dat)|*.dat"},
      {TOpenKind::Processed, false, "", "/p/procdata/", "procdata(*.??t)|*.??t"},
      {TOpenKind::ProcessedWithNameFilter, true, "L*.02T", "/p/procdata/", "procdata - filter |L*.02T"},
      {TOpenKind::ProcessedWithNameFilter, true, "", "/p/procdata/", "procdata(*.??t)|*.??t"},
      {TOpenKind::ProcessedWithNameFilter, false, "L*.02T", "/p/procdata/", "procdata(*.??t)|*.??t"},
  };
  for (const Case& c : cases) {
    const TOpenDialogChoice s = OpenDialogChoice(c.kind, "/p", c.confirmed, c.mask);
    EXPECT_EQ(s.Folder, c.folder);
    EXPECT_EQ(s.Filter, c.filter);
  }
}

}  // namespace
