// Header geometry of imported profiles and the trace-header update from the
// GPS, geometry or coordinate file beside the recording.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/ImportGeometry.h"
#include "import/ImportServices.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// Every case starts from the same box, X 1 to 9, Y 2 to 8, Z 3 to 4, so a changed end value shows
// which axis was collapsed. Type 1 runs along X and EndY falls back to StartY, 2; type 5 runs
// along Y and EndX falls back to StartX, 1. The shot is read from the Z pair: StartZ gives the
// position, EndZ the offset.
TEST(ImportProfileGeometry, DataTypesSetAxesAndShot) {
  struct Case {
    int32_t type;
    const char* direction;
    double endX, endY, endZ;
    // Equals the expected EndZ in every row: 4 where EndZ survives, 0 for type 6, which clears
    // EndZ as well as the offset but still takes its shot position from StartZ.
    float shotOffset;
  };
  const Case cases[] = {
      {1, "X", 9, 2, 4, 4}, {5, "Y", 1, 8, 4, 4}, {6, "Y", 1, 8, 0, 0}, {0, "X", 9, 2, 4, 4},
  };
  for (const Case& c : cases) {
    // The geometry call overwrites the end values in the global Profile, so each case must start
    // from a reset state or it would inherit the collapsed axis of the case before.
    ResetProgramState();
    Profile.ProfileDataType = c.type;
    Profile.StartX = 1, Profile.EndX = 9, Profile.StartY = 2, Profile.EndY = 8, Profile.StartZ = 3, Profile.EndZ = 4;
    ApplyImportProfileGeometry(true);
    EXPECT_EQ(Profile.ProfileDirectionAxis, c.direction) << c.type;
    EXPECT_EQ(Profile.EndX, c.endX) << c.type;
    EXPECT_EQ(Profile.EndY, c.endY) << c.type;
    EXPECT_EQ(Profile.EndZ, c.endZ) << c.type;
    EXPECT_EQ(Profile.ShotPosition, 3) << c.type;
    EXPECT_EQ(Profile.ShotOffset, c.shotOffset) << c.type;
  }
  // With false as argument the shot is left alone: StartZ is 3, yet ShotPosition keeps the 0 it
  // has after the reset.
  ResetProgramState();
  Profile.ProfileDataType = 1;
  Profile.StartZ = 3;
  ApplyImportProfileGeometry(false);
  EXPECT_EQ(Profile.ShotPosition, 0);
}

// The increment is the receiver range divided by the number of gaps, not of traces: (7 - 2) / (11
// - 1) = 0.5, replacing the 7 set before. Dividing by 11 would give about 0.45 and fail.
TEST(ImportProfileGeometry, SeveralLinesTakeTheIncrementFromTheReceiverRange) {
  ResetProgramState();
  Import.ImportCombineMode = "several lines";
  Profile.ProfileDataType = 1;
  Profile.NumberOfTraces = 11;
  Profile.TraceIncrement = 7;
  Profile.StartX = 2;
  Profile.EndX = 7;
  ApplyImportProfileGeometry(true);
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.5f);
  // Type 5 switches the range to Y. From 10 to 5 it is negative, and a computed increment would be
  // -0.5, so the expected 0.5 is the value left by the first call.
  Profile.ProfileDataType = 5;
  Profile.StartY = 10;
  Profile.EndY = 5;  // running back: the increment stays
  ApplyImportProfileGeometry(true);
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.5f);
}

// The old StartX becomes the trace increment, so it has to be read before the range is overwritten
// with 1 to 2. StartX is 0.25 here to tell the two apart: taking it after the overwrite would give
// an increment of 1.
TEST(ImportProfileGeometry, ResetForSeveralShots) {
  ResetProgramState();
  Profile.StartX = 0.25, Profile.EndX = 9, Profile.StartY = 2, Profile.EndZ = 4;
  Profile.ShotPosition = 5, Profile.ShotOffset = 6;
  Profile.ProfileDirectionAxis = "Z";
  ResetImportProfileGeometry(true);
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.25f);
  EXPECT_EQ(Profile.ProfileDirectionAxis, "X");
  EXPECT_EQ(Profile.ProfileConstantAxis, "Y");
  EXPECT_EQ(Profile.StartX, 1.0);
  EXPECT_EQ(Profile.EndX, 2.0);
  EXPECT_EQ(Profile.StartY, 0);
  EXPECT_EQ(Profile.EndZ, 0);
  EXPECT_EQ(Profile.ShotPosition, 0);
  // The argument false protects the increment and the shot position. StartX is 1 by now, so an
  // increment taken from it would show up as 1 instead of 3.
  Profile.TraceIncrement = 3;
  Profile.ShotPosition = 5;
  ResetImportProfileGeometry(false);
  EXPECT_EQ(Profile.TraceIncrement, 3);
  EXPECT_EQ(Profile.ShotPosition, 5);
}

// Trace 1 seeds the range and the shot; later traces just widen the range. Receiver X runs 10, 8,
// 12 and gives 8 to 12, receiver Y runs 20, 25, 21 and gives 20 to 25. The shot's X lands in
// StartZ and its Y in both EndZ and ShotOffset, matching the use of the Z pair in the tests above.
TEST(ImportProfileGeometry, ReceiverRangeGrowsTraceByTrace) {
  ResetProgramState();
  auto trace = [](double sx, double sy, double rx, double ry) {
    CurrentTraceHeader.ShotX = sx;
    CurrentTraceHeader.ShotY = sy;
    CurrentTraceHeader.ReceiverX = rx;
    CurrentTraceHeader.ReceiverY = ry;
  };
  trace(1, 2, 10, 20);
  ExtendReceiverCoordinateRange(1);
  EXPECT_EQ(Profile.StartZ, 1);
  EXPECT_EQ(Profile.EndZ, 2);
  EXPECT_EQ(Profile.ShotOffset, 2);
  // The shot coordinates 99 are deliberately far off, so that taking the shot from any trace after
  // the first would be noticed.
  trace(99, 99, 8, 25);
  ExtendReceiverCoordinateRange(2);
  trace(99, 99, 12, 21);
  ExtendReceiverCoordinateRange(3);
  EXPECT_EQ(Profile.StartX, 8);
  EXPECT_EQ(Profile.EndX, 12);
  EXPECT_EQ(Profile.StartY, 20);
  EXPECT_EQ(Profile.EndY, 25);
  EXPECT_EQ(Profile.StartZ, 1) << "the shot stays that of trace 1";
  // Comparisons with NaN are false, so a plain "smaller than StartX" test would keep NaN for good.
  // The next receiver value, 30, has to replace it even though this is not trace 1.
  Profile.StartX = std::nan("");
  trace(0, 0, 30, 22);
  ExtendReceiverCoordinateRange(4);
  EXPECT_EQ(Profile.StartX, 30);
}

// The order of the candidates matters as much as the names, because the update takes the first one
// that exists and falls back to the last. The kind after the colon is handed on to the reader.
TEST(GpsCandidates, NamesFromTheTable) {
  auto names = [](int32_t item, const std::string& base) {
    std::vector<std::string> out;
    for (const GpsFileCandidate& c : GpsFileCandidates(item, "F\\", base))
      out.push_back(c.FileName + ":" + std::to_string(c.Kind));
    return out;
  };
  using V = std::vector<std::string>;
  // The full base name comes first, then the name without its trailing underscores.
  EXPECT_EQ(names(6, "LINE_07__"), (V{"F\\LINE_07__.csv:2", "F\\LINE_07.csv:2"}));
  EXPECT_EQ(names(4, "LINE_07__"), (V{"F\\LINE_07__.cor:0", "F\\LINE_07.cor:0", "F\\LINE_.cor:0"}));
  EXPECT_EQ(names(5, "AB_"), (V{"F\\AB_.utm:1", "F\\AB_.ut:1", "F\\AB.utm:1"}));
  // The later candidates rewrite characters inside the name: LID2345_ becomes LID1345_ by setting
  // the fourth character to 1, and LI01345 by setting the third and fourth to 01 and dropping the
  // underscore. Item 10 below keeps the underscore in its last candidate.
  EXPECT_EQ(names(7, "LID2345_"), (V{"F\\LID2345_.gps:0", "F\\LID1345_.gps:0", "F\\LI01345.gps:0"}));
  EXPECT_EQ(names(8, "P_"), (V{"F\\P_.gps:1", "F\\P.gps:1", "F\\P_.gp2:10", "F\\P.gp2:10"}));
  EXPECT_EQ(names(10, "LID2345_"), (V{"F\\LID2345_.gps:0", "F\\LID2345_.gpx:3", "F\\LID2345.gps:0",
                                      "F\\LID1345_.gps:0", "F\\LI01345_.gps:0"}));
  // Without trailing underscores the full and the trimmed name coincide, and the duplicate stays
  // in the list.
  EXPECT_EQ(names(2, "X"), (V{"F\\X.dst:0", "F\\X.dst:0"}));
  EXPECT_EQ(names(14, "X"), (V{"F\\X.dzg:3", "F\\X.dzg:3"}));
  EXPECT_TRUE(names(0, "X").empty());
  EXPECT_TRUE(names(1, "X").empty());
}

// Records what the update asks of the coordinate engine and the readers.
class RecordingGeometry : public ImportGeometryServices {
 public:
  std::vector<std::string> calls;
  bool ignoreTimeCollect = true;
  // The axis is read from Profile at the moment of the call, because the update may switch it for
  // one operation and restore it afterwards; looking at it after the update would miss that.
  void ApplyTraceHeaderCoordinateOperation(const std::string& file, const std::string& op, bool&, float o1,
                                           float o2) override {
    calls.push_back("op " + op + " " + file + " " + std::to_string(o1) + " " + std::to_string(o2) + " axis " +
                    Profile.ProfileDirectionAxis);
  }
  // Logs the flag as it stands during the call. The setter itself is not logged, so this entry is
  // the evidence that the flag was cleared beforehand.
  void InterpolateTraceHeaderCoordinates(const std::string&, bool&) override {
    calls.push_back(std::string("interpolate ignore=") + (ignoreTimeCollect ? "1" : "0"));
  }
  bool IgnoreTimeCollect() override { return ignoreTimeCollect; }
  void SetIgnoreTimeCollect(bool t) override { ignoreTimeCollect = t; }
  void SetUTMChoice(int32_t latitude, int32_t zone) override {
    calls.push_back("utm choice " + std::to_string(latitude) + " " + std::to_string(zone));
  }
  void SetCalculateDistanciesUseZCoordinate(bool t) override { calls.push_back(std::string("use z ") + (t ? "1" : "0")); }
  void ImportShotGeometryFile(bool&, const std::string&, const std::string& file, bool interpolate) override {
    calls.push_back("shot " + file + (interpolate ? " interpolate" : ""));
  }
  void ImportCoordinateFile(bool&, const std::string&, const std::string& file, int32_t channel) override {
    calls.push_back("coordinates " + file + " " + std::to_string(channel));
  }
  void ImportGpsMarkerFile(bool&, const std::string&, const std::string& file, int32_t offset, int32_t latitude,
                           int32_t kind, bool blank, bool noDegree) override {
    calls.push_back("marker " + file + " " + std::to_string(offset) + " " + std::to_string(latitude) + " " +
                    std::to_string(kind) + " " + std::to_string(blank) + std::to_string(noDegree));
  }
  void ImportGpsTableFile(bool&, const std::string&, const std::string& file, int32_t latitude, int32_t kind,
                          bool noDegree) override {
    calls.push_back("table " + file + " " + std::to_string(latitude) + " " + std::to_string(kind) + " " +
                    std::to_string(noDegree));
  }
  void ImportGpxFile(bool&, const std::string&, const std::string& file, int32_t latitude, bool blank, int32_t kind,
                     bool noDegree) override {
    calls.push_back("gpx " + file + " " + std::to_string(latitude) + " " + std::to_string(blank) + " " +
                    std::to_string(kind) + " " + std::to_string(noDegree));
  }
};

class UpdateTraceHeadersTest : public ::testing::Test {
 protected:
  // The global state is reset first and then filled, so nothing set by an earlier test remains.
  // The input name uses a backslash before LINE_07__, and the trailing underscores make the full
  // and the trimmed candidate differ.
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
    fs::create_directories(project.root() / "ASCII");
    SetImportGeometryServices(&geometry);
    Dirs.ImportDirectory = (project.root() / "rec").string();
    fs::create_directories(Dirs.ImportDirectory);
    Import.ImportInputFileName = Dirs.ImportDirectory + "\\LINE_07__.DAT";
    Import.ImportFormat = "RADAN";
    Import.ImportCombineMode = "no";
    Files.NewDataFileName = Dirs.RawDataDirectory + "\\NEW.DAT";
    Profile.ProfileDirectionAxis = "X";
  }
  // The registered pointer refers to a member of this fixture, so it has to be withdrawn before
  // the fixture is destroyed.
  void TearDown() override { SetImportGeometryServices(nullptr); }
  void Touch(const fs::path& file) { std::ofstream(file) << "x"; }
  std::string Ascii() const { return Dirs.ProjectDirectory + "/ASCII/"; }
  vtest::ProfileFixture project;
  RecordingGeometry geometry;
  ScopedScriptedPrompter prompter;
};

// The trailing figures of the logged call are latitude 1, kind 2 from the candidate table, and the
// flag for no degree conversion.
TEST_F(UpdateTraceHeadersTest, CsvGpsTriesTheFullNameThenTheTrimmedOneWithoutRegardToCase) {
  Import.UpdateTraceHeaders = 6;
  Import.NoDegreeConversion = true;
  Import.GPSLatitudeCoordinate = 1;
  UpdateTraceHeadersFromGps();
  ASSERT_EQ(geometry.calls.size(), 1u);
  EXPECT_EQ(geometry.calls[0], "table " + Ascii() + "LINE_07.csv 1 2 1") << "none exists: the last candidate";

  // The file on disk differs in case from the candidate. It is found all the same, and the reader
  // receives the candidate's spelling, not the one on disk.
  Touch(project.root() / "ASCII" / "line_07__.CSV");
  geometry.calls.clear();
  UpdateTraceHeadersFromGps();
  EXPECT_EQ(geometry.calls[0], "table " + Ascii() + "LINE_07__.csv 1 2 1");

  // LINE_07__ still exists in ASCII, so a search there would return the longer name. The expected
  // short name shows that the import directory is searched instead.
  Import.UpdateTraceheadersImportDir = true;
  Touch(project.root() / "rec" / "Line_07.csv");
  geometry.calls.clear();
  UpdateTraceHeadersFromGps();
  EXPECT_EQ(geometry.calls[0], "table " + Dirs.ImportDirectory + "/LINE_07.csv 1 2 1");
}

// The split offset, blank-line and degree settings are all non-zero, so the log shows which
// readers receive them. The table reader gets 0 for the degree flag with items 4 and 12, although
// the option is on, whereas item 6 passes it through in the test above.
TEST_F(UpdateTraceHeadersTest, ReadersGetTheirKindsAndArguments) {
  Import.ImportSplitTraceOffset = 250;
  Import.ConsiderBlankGPSLines = true;
  Import.NoDegreeConversion = true;
  struct Case {
    int32_t item;
    const char* touch;  // file present in ASCII, or empty
    std::string call;
  };
  const std::vector<Case> cases = {
      {2, "", "shot ASCII\\LINE_07.dst"},
      {3, "LINE_07__.dst", "shot ASCII\\LINE_07__.dst interpolate"},
      {4, "", "table ASCII\\LINE_.cor 0 0 0"},
      {8, "LINE_07.gp2", "marker ASCII\\LINE_07.gp2 250 0 10 11"},
      {8, "LINE_07.gps", "marker ASCII\\LINE_07.gps 250 0 1 11"},
      {9, "", "marker ASCII\\LINE_07.gps 250 0 4 11"},
      {12, "", "table ASCII\\LINE_07.nwi 0 4 0"},
      {13, "", "marker ASCII\\LINE_07.log 250 0 2 11"},
      {15, "", "marker ASCII\\LINE_07.gps 250 0 5 11"},
      {11, "LINE_07__.gpx", "gpx ASCII\\LINE_07__.gpx 0 1 3 1"},
  };
  for (const Case& c : cases) {
    // A file left over from the previous case could win over the expected candidate, so the folder
    // is emptied first.
    for (const auto& e : fs::directory_iterator(project.root() / "ASCII")) fs::remove(e.path());
    if (*c.touch) Touch(project.root() / "ASCII" / c.touch);
    Import.UpdateTraceHeaders = c.item;
    geometry.calls.clear();
    UpdateTraceHeadersFromGps();
    std::string expected = c.call;
    // The project folder is known at run time, so the table holds a placeholder of six characters,
    // ASCII and one backslash, which is swapped for the real path.
    expected.replace(expected.find("ASCII\\"), 6, Ascii());
    ASSERT_EQ(geometry.calls.size(), 1u) << c.item;
    EXPECT_EQ(geometry.calls[0], expected) << c.item;
  }
}

// Interpolation must run before the GPS file is read, and with the ignore flag cleared. The
// recorder starts with the flag set, so the final check proves that it was set again. The name
// LI01_07__ is the last candidate of item 10, with NE replaced by 01.
TEST_F(UpdateTraceHeadersTest, GpsTimesInterpolateFirstWithTimesOfCollectionConsidered) {
  Import.UpdateTraceHeaders = 10;
  UpdateTraceHeadersFromGps();
  ASSERT_EQ(geometry.calls.size(), 2u);
  EXPECT_EQ(geometry.calls[0], "interpolate ignore=0");
  EXPECT_EQ(geometry.calls[1], "gpx " + Ascii() + "LI01_07__.gps 0 0 0 0");
  EXPECT_TRUE(geometry.ignoreTimeCollect) << "the box is ticked again afterwards";
}

// Each setting is passed on before the operation that depends on it: the UTM choice before the
// conversion, the Z option before the distances. The switch to axis Y covers the file header
// operation alone; the following ones already see X again.
TEST_F(UpdateTraceHeadersTest, FileHeaderOperationAndConversionsInOrder) {
  Import.UpdateTraceHeaders = 1;
  Profile.ProfileDataType = 1;
  Import.OffsetOnXPostition = true;
  Import.UTMConversion = 5;
  Import.UTMLatitudeCoordinate = 1;
  Import.CalculateDistancies = true;
  Import.DistanceCalculationStart = 9;
  UpdateTraceHeadersFromGps();
  const std::string n = Files.NewDataFileName;
  const std::vector<std::string> expected = {
      "op fileheader " + n + " 0.000000 0.000000 axis Y",
      "utm choice 1 0",
      "op Swiss CH1903+_LV95 " + n + " 0.000000 0.000000 axis X",
      "use z 0",
      "op calculate distancies " + n + " 0.000000 0.000000 axis X",
  };
  EXPECT_EQ(geometry.calls, expected);
  EXPECT_EQ(Profile.ProfileDirectionAxis, "X") << "the axis is restored";
  EXPECT_EQ(Import.DistanceCalculationStart, 0);

  geometry.calls.clear();
  // Type 3 selects the 3D form of the operation and keeps axis X although the X offset option is
  // still on. The test leaves the conversion and distance choices as they were, so their enabled
  // flags are what suppresses those steps.
  Profile.ProfileDataType = 3;
  Import.UTMConversionEnabled = false;
  Import.CalculateDistanciesEnabled = false;
  Import.ImportFormat = "GEOSCAN32";
  Import.ImportCombineMode = "3D-file equidistant";
  UpdateTraceHeadersFromGps();
  EXPECT_EQ(geometry.calls, (std::vector<std::string>{"op fileheader 3D " + n + " 0.000000 0.000000 axis X",
                                                      "op generate scandirection " + n + " 0.000000 0.000000 axis X"}));
}

// No CorrectOffset.txt is written here, so the offset correction ends in a message and no
// operation is started.
TEST_F(UpdateTraceHeadersTest, OnlyTheLaterStepsActWithoutUpdateAndConversion) {
  Import.ImportFormat = "3D-Radar";
  Import.UpdateTraceHeaders = 6;  // skipped for 3D-Radar
  Import.UTMConversion = 0;
  Import.CorrectForOffset = true;
  UpdateTraceHeadersFromGps();
  EXPECT_TRUE(geometry.calls.empty());
  EXPECT_TRUE(prompter->sawText("error during reading Correct offset file CorrectOffset.txt"));
}

TEST_F(UpdateTraceHeadersTest, OffsetCorrectionTakesTheChannelsOffsets) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the update reads it. The line for channel 2 stands behind an unreadable one on purpose.
  std::ofstream(project.root() / "ASCII" / "CorrectOffset.txt") << "1 0.5 -0.25\r\n3 1.5 2\r\n70 9 9\r\nbad\r\n2 7 7\r\n";
  // An empty profile, so the positions can be loaded.
  vtest::TraceFileOptions options;
  options.traceCount = 2;
  project.WriteRawTraces("NEW", options);
  Import.CorrectForOffset = true;
  struct Case {
    float channel;
    std::string offsets;
  };
  // Channel 2.6 is rounded to 3, and 65 gets the offsets of channel 1. Channel 2 gets zeros, not 7
  // and 7, because its line follows the unreadable one; the operation is still called with these
  // zeros.
  for (const Case& c : {Case{3, "1.500000 2.000000"}, Case{2.6f, "1.500000 2.000000"}, Case{65, "0.500000 -0.250000"},
                        Case{2, "0.000000 0.000000"}}) {
    Profile.MultiChannelNumber = c.channel;
    geometry.calls.clear();
    UpdateTraceHeadersFromGps();
    ASSERT_EQ(geometry.calls.size(), 1u);
    EXPECT_EQ(geometry.calls[0],
              "op correct for offset in profile direction " + Files.NewDataFileName + " " + c.offsets + " axis X")
        << c.channel;
  }
}

// The refusal ends the whole routine, so the selected UTM conversion is not run either. It also
// sets the item to 0, which lets the second call pass without a message and make the two calls of
// the conversion.
TEST_F(UpdateTraceHeadersTest, FlippedFilesRefuseFileUpdates) {
  Import.ImportFileFlipped = true;
  Import.UpdateTraceHeaders = 4;
  Import.UTMConversion = 1;
  UpdateTraceHeadersFromGps();
  EXPECT_TRUE(prompter->sawText("file has been flipped - update traceheaders not allowed any more"));
  EXPECT_EQ(Import.UpdateTraceHeaders, 0);
  EXPECT_TRUE(geometry.calls.empty()) << "the routine ends there";

  prompter->clear();
  UpdateTraceHeadersFromGps();
  EXPECT_TRUE(prompter->shown.empty()) << "the list stays at \"no\" for the following files";
  EXPECT_EQ(geometry.calls.size(), 2u);
}

// Recording 1 opens the dialog and recording 2 reuses the name. One answer is queued, so a second
// question would come back without a name and change the logged path.
TEST_F(UpdateTraceHeadersTest, OneWsktransFileForAllRecordingsIsAskedForOnce) {
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({"/gps/all.utm"});
  Import.UpdateTraceHeaders = 5;
  Import.GPSReadFromoneSingleFile = true;
  Import.ImportFileIndex = 1;
  UpdateTraceHeadersFromGps();
  Import.ImportFileIndex = 2;
  UpdateTraceHeadersFromGps();
  ASSERT_EQ(chooser->asked.size(), 1u);
  EXPECT_EQ(chooser->asked[0].request.InitialFolder, Dirs.ProjectDirectory + "/ASCII");
  EXPECT_EQ(chooser->asked[0].request.Filter, "gps utm-file|*.utm|gps file|*.*");
  EXPECT_EQ(geometry.calls, (std::vector<std::string>{"table /gps/all.utm 0 1 0", "table /gps/all.utm 0 1 0"}));

  // Index 1 asks again, and no answer is left. The reader is still called, with an empty name,
  // hence the two spaces in the expected text.
  Import.ImportFileIndex = 1;  // a cancelled dialog leaves no name
  UpdateTraceHeadersFromGps();
  EXPECT_EQ(geometry.calls.back(), "table  0 1 0");
}

// The digits 2345 of lid12345 are carried into the INFO name. Channel 2.5 arrives as 2, so
// rounding halves upwards would fail here. The test writes no INFO file, yet the reader is called.
TEST_F(UpdateTraceHeadersTest, IdsTimesComeFromTheInfoFileOfTheChannel) {
  Import.ImportFormat = "IDS";
  Import.UseSweepLengthInsteadSampleNumber = true;
  Import.ImportInputFileName = Dirs.ImportDirectory + "\\lid12345.dt";
  Profile.MultiChannelNumber = 2.5f;
  UpdateTraceHeadersFromGps();
  ASSERT_EQ(geometry.calls.size(), 1u);
  EXPECT_EQ(geometry.calls[0], "coordinates " + Ascii() + "INFO2345.txt 2");
}

}  // namespace
