// The file header editor's logic: layout by data type, taking the texts
// back, the checks before saving, saving and marker relocation.
#include <gtest/gtest.h>

#include "GeometryFixture.h"
#include "core/HeaderRecord.h"
#include "core/TextRoutines.h"
#include "geometry/FileHeaderEditing.h"
#include "geometry/HeaderEditorServices.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

using gtest_geometry::GeometryTest;

class FileHeaderEditingTest : public GeometryTest {
 protected:
  // The editor's texts of the current values, then the type chosen.
  static FileHeaderTexts TextsFor(int32_t Type) {
    Profile.ProfileDataType = Type;
    FileHeaderTexts t;
    FileHeaderValuesToTexts(t);
    return t;
  }
};

// Working out the layout also has an effect on the profile: types 1, 2, 5, 6 and 7 set the
// direction axis, while 0, 3 and 4 keep what is there. The time unit is offered for every type but
// 4.
TEST_F(FileHeaderEditingTest, LayoutAndAxesOfEveryDataType) {
  struct Case {
    int type;
    const char* xStart;
    const char* zStart;
    std::array<bool, 6> shown;
    const char* direction;
    bool fromTraceHeader;
  };
  const Case cases[] = {
      {0, "XStart:", "ZStart:", {true, true, true, true, true, true}, "Q", false},
      {1, "rec.start", "ZStart:", {true, true, true, false, false, false}, "X", true},
      {2, "XStart:", "ZStart:", {false, false, false, false, false, false}, "X", false},
      {3, "XStart:", "ZStart:", {true, false, true, false, true, false}, "Q", false},
      {4, "XStart:", "ZStart:", {true, true, false, false, true, true}, "Q", false},
      {5, "offset", "ZStart:", {true, false, true, true, false, false}, "Y", true},
      {6, "offset", "ZStart:", {true, false, true, true, false, false}, "Y", true},
      {7, "offset", "rec.start", {true, false, false, false, true, true}, "Z", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Profile.ProfileDataType = c.type;
    Profile.ProfileDirectionAxis = "Q";  // kept by the types that do not set it
    const FileHeaderLayout L = LayoutFileHeader();
    EXPECT_EQ(L.XStart, c.xStart);
    EXPECT_EQ(L.ZStart, c.zStart);
    EXPECT_EQ(L.Coordinates, c.shown);
    EXPECT_EQ(Profile.ProfileDirectionAxis, c.direction);
    EXPECT_EQ(L.UpdateFromTraceHeader, c.fromTraceHeader);
    EXPECT_EQ(L.TimeUnit, c.type != 4);
  }
  // The complete name gives type 7, while the shorter "Single shot" is not taken as its beginning
  // and gives 0.
  EXPECT_EQ(DataTypeFromText("single shot/borehole xyz"), 7);
  EXPECT_EQ(DataTypeFromText("Single shot"), 0);
}

// An end coordinate that a type does not use is not taken from its text. Type 1 sets the y end to
// the y start, 2; types 5, 6 and 7 set the x end to the x start, 1; type 6 also sets the z end to
// 0.
TEST_F(FileHeaderEditingTest, TakingTheTextsBackFollowsTheDataType) {
  Profile.StartX = 1, Profile.EndX = 9, Profile.StartY = 2, Profile.EndY = 8, Profile.StartZ = 3, Profile.EndZ = 7;
  Profile.TraceIncrement = 1;
  struct Case {
    int type;
    double endX, endY, endZ;
  };
  for (const Case c : {Case{0, 9, 8, 7}, Case{1, 9, 2, 7}, Case{5, 1, 8, 7}, Case{6, 1, 8, 0}, Case{7, 1, 8, 7}}) {
    SCOPED_TRACE(c.type);
    FileHeaderTexts t = TextsFor(c.type);
    // The case before may have changed the end values in Profile, so all three end texts are
    // filled in anew.
    t.XEnd = "9", t.YEnd = "8", t.ZEnd = "7";
    t.DataType = kFileHeaderDataTypes[c.type];
    ConvertTextToInput(t);
    EXPECT_EQ(Profile.ProfileDataType, c.type);
    EXPECT_EQ(Profile.EndX, c.endX);
    EXPECT_EQ(Profile.EndY, c.endY);
    EXPECT_EQ(Profile.EndZ, c.endZ);
  }
  FileHeaderTexts t = TextsFor(0);
  // This choice is no unit of its own: the time axis takes over the distance unit, here CM.
  t.TimeDim = "distance-dim.";
  t.DistDim = "CM";
  // A comment line is kept whole in CommentText and also cut into pieces of 20 characters in
  // HeaderComments. Pieces count from 1, so piece 6 starts after 5 * 20 = 100 characters.
  t.Comment = std::string(130, 'a') + "\n" + std::string(125, 'b') + "\nthird";
  ConvertTextToInput(t);
  EXPECT_EQ(Profile.TimeDimension, "CM");
  EXPECT_EQ(Profile.CommentText[2], std::string(125, 'b'));
  EXPECT_EQ(Profile.HeaderComments[6], std::string(20, 'a'));  // characters 101-120
  EXPECT_EQ(Profile.HeaderComments[12], std::string(20, 'b'));
  // An empty number field is an error for the caller to handle and does not count as 0.
  t.TraceIncrement = "";
  EXPECT_THROW(ConvertTextToInput(t), ConversionError);
}

// The increment must be above 0 whatever the data type. An end equal to the start is refused for
// ten traces but accepted for one, since a single trace has no extent.
TEST_F(FileHeaderEditingTest, ChecksBeforeSaving) {
  struct Case {
    const char* name;
    int type;
    int traces;
    float increment;
    double startX, endX;
    const char* message;  // nullptr: accepted
  };
  const Case cases[] = {
      {"increment 0, type 0", 0, 10, 0, 0, 9, "traceincrement must not be <= 0"},
      {"increment 0, type 7", 7, 10, 0, 0, 9, "traceincrement must not be <= 0"},
      {"increment -1, type 2", 2, 10, -1, 0, 9, "traceincrement must not be <= 0"},
      {"end equal start", 0, 10, 1, 5, 5, "endcoordinate in profile direction must not be smaller than startcoordinate"},
      {"end equal start, one trace", 0, 1, 1, 5, 5, nullptr},
      {"end after start", 0, 10, 1, 0, 9, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Profile.ProfileDirectionAxis = "x";
    const std::string file = WriteProfile("H", c.traces);
    // The check looks at the values in memory, so they are changed after WriteProfile has stored
    // its header.
    Profile.ProfileDataType = c.type;
    Profile.TraceIncrement = c.increment;
    Profile.StartX = c.startX;
    Profile.EndX = c.endX;
    // Messages of the case before are dropped, since they could otherwise satisfy the search
    // below.
    prompter->shown.clear();
    EXPECT_EQ(CheckFileHeaderValues(file), c.message == nullptr);
    if (c.message) {
      EXPECT_TRUE(prompter->sawText(c.message));
    }
  }
  // The counts must describe the data file.
  const std::string file = WriteProfile("H", 4);
  Profile.TraceIncrement = 1;
  Profile.StartX = 0, Profile.EndX = 3;
  // The file holds 4 traces of 4 samples. First the trace count is wrong, then the sample count
  // alone, so each is shown to be compared with the file size.
  Profile.NumberOfTraces = 5;
  EXPECT_FALSE(CheckFileHeaderValues(file));
  EXPECT_TRUE(prompter->sawText("number of traces and samples do not match the size of the datafile " + file));
  Profile.NumberOfTraces = 4;
  Profile.NumberOfSamples = 5;
  EXPECT_FALSE(CheckFileHeaderValues(file));
}

// Goes through three saves with the same texts: declined, accepted, and refused because of a wrong
// trace count. FileHeaderSaved follows the first two outcomes.
TEST_F(FileHeaderEditingTest, SavingWritesTheHeaderOrReadsItAgain) {
  Profile.TraceIncrement = 1;
  Profile.TimeIncrement = 0.2f;
  Profile.ProfileDirectionAxis = "X";
  Profile.EndX = 3;
  const std::string file = WriteProfile("H", 4);
  FileHeaderTexts t = TextsFor(0);
  t.NominalFrequency = "250";
  FileHeaderEdit edit;
  prompter->answers.push_back(PromptAnswer::No);
  EXPECT_FALSE(SaveFileHeader(t, file, {}, edit));
  EXPECT_FALSE(HeaderWindows.FileHeaderSaved);
  EXPECT_TRUE(SaveFileHeader(t, file, {}, edit));
  EXPECT_TRUE(HeaderWindows.FileHeaderSaved);
  // Cleared so that the 250 must come from the file just written.
  Profile.NominalFrequency = 0;
  ReadParameterFile(1, 3, 3);
  EXPECT_EQ(Profile.NominalFrequency, 250);
  t.TraceNumber = "9";  // the file holds 4
  EXPECT_FALSE(SaveFileHeader(t, file, {}, edit));
  // The refused count of 9 must not have reached the header file, which still says 4.
  ReadParameterFile(1, 3, 3);
  EXPECT_EQ(Profile.NumberOfTraces, 4);
}

// The start is the given position minus the way to the chosen marker. Traces 5 and 21 have marker
// 1, trace 9 has the comment marker 105, and traces are 0.5 apart, so marker 2 is trace 21 and
// position 10 gives 10 - 20 * 0.5 = 0. With comments counted, marker 2 is trace 9 and gives 10 - 4
// = 6.
TEST_F(FileHeaderEditingTest, MarkerRelocationMovesTheProfileStart) {
  Profile.TraceIncrement = 0.5;
  Profile.TimeIncrement = 1;
  Profile.TimeRange = 100;
  Profile.ProfileDirectionAxis = "X";
  const std::string file = WriteProfile("M", 30, [](int t, TTraceRecordWithSamples& h) {
    h.Marker = int16_t(t == 5 || t == 21 ? 1 : (t == 9 ? 105 : 0));
  });
  struct Case {
    const char* position;
    const char* marker;
    bool comments;
    double start;
  };
  // An empty marker text means the first marker, trace 5: 10 - 2 = 8. The number 9 is beyond the
  // last marker and falls back to trace 21, and "-" is no number and counts as position 0, which
  // gives -10.
  const Case cases[] = {{"10.0", "2", false, 0.0},  {"10", "", false, 8.0},   {"-", "9", false, -10.0},
                        {"10", "2", true, 6.0},     {"0", "3", true, -10.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.position) + " " + c.marker);
    ASSERT_TRUE(RelocateByMarker(file, c.position, c.marker, c.comments));
    EXPECT_DOUBLE_EQ(Profile.ProfileStart, c.start);
    // Thirty traces have 29 intervals, so the profile is 14.5 long wherever it starts.
    EXPECT_DOUBLE_EQ(Profile.ProfileEnd, c.start + 29 * 0.5);
    EXPECT_DOUBLE_EQ(Profile.StartX, c.start);
  }
  // Only the drive or root and the file name in capitals remain, and backslashes become slashes.
  EXPECT_EQ(ShortenedHeaderName("C:\\proj\\ROHDATA\\line1.par"), "C:/.../LINE1.PAR");
  EXPECT_EQ(ShortenedHeaderName("/home/proj/ROHDATA/line1.par"), "/.../LINE1.PAR");
}

}  // namespace
