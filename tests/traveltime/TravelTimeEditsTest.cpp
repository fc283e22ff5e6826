// Coordinate and time edits of the travel times: placement on an x-z
// topography, projection onto x with its shot geometry file, shot time
// shifts and the lateral-offset correction.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/FileNaming.h"
#include "core/GeometryTables.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceLookupState.h"
#include "state/TravelTimeState.h"
#include "support/ProfileFixture.h"
#include "traveltime/TravelTimeEdits.h"

namespace {

// Elevations and time are fixed, so that a test can tell whether an edit kept or replaced them.
// The shot number goes into Tag.
TPickRecord Pick(double sx, double sy, double rx, double ry, int32_t shot = 1) {
  TPickRecord p;
  p.ShotX = sx, p.ShotY = sy, p.ReceiverX = rx, p.ReceiverY = ry;
  p.ShotZ = 1.5, p.ReceiverZ = 2.5;
  p.Time = 10;
  p.Tag = shot;
  return p;
}

// The count is held apart from the vector and the edits work on the program's shared set, so both
// are replaced together.
void SetTravelTimes(const std::vector<TPickRecord>& picks) {
  TravelTime.Sets[kTravelTimes].Picks = picks;
  TravelTime.Counts[kTravelTimes] = int32_t(picks.size());
}

// Counts from 1 and refers to the live set, so it shows what an edit has just done. The reference
// ends its life when SetTravelTimes replaces the picks.
TPickRecord& At(int32_t l) { return TravelTime.Sets[kTravelTimes].Pick(l); }

class TravelTimeEdits : public ::testing::Test {
 protected:
  // The state is reset first and the project made current afterwards, so the project's settings
  // are not lost in the reset. The ASCII folder must exist before a test writes into it.
  void SetUp() override {
    ResetProgramState();
    project_.MakeCurrentProject();
    std::filesystem::create_directories(project_.root() / "ASCII");
  }
  std::string Text(const std::string& name, const std::string& content) {
    const auto path = project_.root() / "ASCII" / name;
    // Binary mode keeps lone CR line ends as given. The stream is a temporary and closes at the
    // end of the statement, so the file is complete when its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  vtest::ProfileFixture project_;
};

TEST_F(TravelTimeEdits, TopographyPlacesGroundDistances) {
  // Right: (0, 10) - (3, 14) - (6, 14), segment lengths 5 and 3; left: (-4, 7),
  // length 5. The zero point is written 1e-21; CR line ends; a text line is skipped.
  const std::string file = Text("topo.txt",
                                "x;z\r3,14\r0.000000000000000000001 10\r6\t14\r-4 7\r");
  struct Case {
    double distance, x, z;
  };
  // Distances run along the ground, not along x. 2.5 is half of the first segment of length 5 and
  // gives (1.5, 12); 6.5 uses up those 5 and goes 1.5 along the flat part to x = 4.5. On the left,
  // -7 uses 5 to reach (-4, 7) and goes 2 further at the same height.
  const Case cases[] = {
      {0, 0, 10},      // exactly the zero point, x exactly 0
      {2.5, 1.5, 12},  // inside the first segment
      {5, 3, 14},      // on a point
      {6.5, 4.5, 14},
      {10, 8, 14},     // beyond the last point: horizontal on, its z kept
      {-2.5, -2, 8.5},
      {-7, -6, 7},
  };
  std::vector<TPickRecord> picks;
  // Shot and receiver get the same distance, so one expected point checks both ends.
  for (const Case& c : cases) picks.push_back(Pick(c.distance, 0, c.distance, 0));
  SetTravelTimes(picks);
  ScopedScriptedFileChooser chooser;
  chooser->answers = {{file}};
  ScopedScriptedPrompter prompter;
  ASSERT_TRUE(ApplyXZTopography(false, "0"));
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_EQ(chooser->asked[0].request.Title, "apply ASCII x-z topography on actual traveltime data");
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].distance);
    const TPickRecord& p = At(int32_t(k + 1));
    EXPECT_NEAR(p.ShotX, cases[k].x, 1e-12);
    EXPECT_NEAR(p.ShotZ, cases[k].z, 1e-12);
    EXPECT_NEAR(p.ReceiverX, cases[k].x, 1e-12);
    EXPECT_NEAR(p.ReceiverZ, cases[k].z, 1e-12);
  }
  // The margin of 1e-12 above would also accept the 1e-21 from the file; this asks for a true
  // zero.
  EXPECT_EQ(At(1).ShotX, 0);
  // The undo set holds the picks as they were before the edit: pick 2 is still at distance 2.5
  // there, while the live one has moved to 1.5.
  EXPECT_EQ(TravelTime.Counts[kUndoTravelTimes], int32_t(std::size(cases)));
  EXPECT_EQ(TravelTime.Sets[kUndoTravelTimes].Pick(2).ShotX, 2.5);

  // Altitudes into depths below the reference level 20.
  SetTravelTimes({Pick(0, 0, 5, 0)});
  chooser->answers = {{file}};
  // The reference level comes as text. The shot on height 10 gets depth 20 - 10 = 10; the receiver
  // at distance 5 stands on height 14 and gets 6.
  ASSERT_TRUE(ApplyXZTopography(true, "20"));
  EXPECT_NEAR(At(1).ShotZ, 10, 1e-12);
  EXPECT_NEAR(At(1).ReceiverZ, 6, 1e-12);
}

TEST_F(TravelTimeEdits, TopographyRefusals) {
  struct Case {
    const char* name;
    std::vector<TPickRecord> picks;
    const char* content;  // nullptr: no dialog expected
    const char* message;
  };
  // A first point at 0.001 is too far from zero to serve as the zero point, unlike the 1e-21 of
  // the test before. The other two cases fail on the picks alone.
  const Case cases[] = {
      {"nearest point at 0.001", {Pick(0, 0, 5, 0)}, "0.001 10\n5 12\n", "xz topography must have a value at x=0"},
      {"receiver off the shot line", {Pick(0, 0, 5, 0), Pick(0, 0, 6, 0.01)}, nullptr,
       "all traveltimes must be strictly orientated in x-direction"},
      {"no travel times", {}, nullptr, "no traveltimes loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTravelTimes(c.picks);
    ScopedScriptedFileChooser chooser;
    if (c.content) chooser->answers = {{Text("t.txt", c.content)}};
    ScopedScriptedPrompter prompter;
    EXPECT_FALSE(ApplyXZTopography(false, "0"));
    EXPECT_TRUE(prompter->sawText(c.message));
    // Unsuitable picks are refused before the user is asked for a file.
    EXPECT_EQ(chooser->asked.size(), c.content ? 1u : 0u);
    // An empty set has no pick 1 to look at; in the other cases the receiver must still be at 5,
    // as a refusal changes nothing.
    if (!c.picks.empty()) {
      EXPECT_EQ(At(1).ReceiverX, 5);
    }
  }
  ScopedScriptedPrompter prompter;
  TXZTopography t;
  // The reader is called directly here, since a path from the dialog would hide the case of a file
  // that does not exist.
  EXPECT_FALSE(ReadXZTopographyFile((project_.root() / "none.txt").string(), false, 0, t));
  EXPECT_TRUE(prompter->sawText("error during opening ascii-file " + (project_.root() / "none.txt").string()));
}

TEST_F(TravelTimeEdits, ProjectionOriginsAndSigns) {
  // A line running down to the right: receivers (0,12) (3,8) (6,4) (9,0),
  // 5 apart; shot A at (-3,16) before it, shot B at (12,-4) beyond it.
  std::vector<TPickRecord> line;
  // Shot A's four picks come first and shot B's four after them, each in receiver order; the
  // checks below rely on this.
  for (int32_t shot : {1, 2})
    for (int k = 0; k < 4; ++k)
      line.push_back(shot == 1 ? Pick(-3, 16, 3.0 * k, 12 - 4.0 * k, 1) : Pick(12, -4, 3.0 * k, 12 - 4.0 * k, 2));
  // A north-south line: receivers (5,0) .. (5,30); shot A south at (5,-5), shot B north at (5,45).
  std::vector<TPickRecord> northSouth;
  for (int32_t shot : {1, 2})
    for (int k = 0; k < 4; ++k) northSouth.push_back(Pick(5, shot == 1 ? -5 : 45, 5, 10.0 * k, shot));
  struct Case {
    const char* name;
    const std::vector<TPickRecord>* picks;
    int32_t origin;
    std::array<double, 4> receivers;  // new receiver distances in receiver order
    double shotA, shotB;
  };
  // The chosen receiver gets 100 and distances grow towards the other end. With min y the origin
  // is (9, 0), so shot B, 5 beyond it, falls to 95 and shot A rises to 120. On the north-south
  // line max y picks (5, 30): shot B lies 15 outside it and gets 85, shot A lies 35 away on the
  // other side and gets 135.
  const Case cases[] = {
      {"first receiver", &line, kOriginFirstReceiver, {100, 105, 110, 115}, 95, 120},
      {"min x", &line, kOriginMinX, {100, 105, 110, 115}, 95, 120},
      {"min y", &line, kOriginMinY, {115, 110, 105, 100}, 120, 95},
      {"max x", &line, kOriginMaxX, {115, 110, 105, 100}, 120, 95},
      {"max y", &line, kOriginMaxY, {100, 105, 110, 115}, 95, 120},
      {"max y on a north-south line", &northSouth, kOriginMaxY, {130, 120, 110, 100}, 135, 85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTravelTimes(*c.picks);
    TProjectOnXControls controls;
    controls.Origin = c.origin;
    controls.StartDistanceText = "100";
    ProjectTravelTimesOnX(controls);
    for (int32_t l = 1; l <= 8; ++l) {
      const TPickRecord& p = At(l);
      // The remainder by 4 maps picks 5 to 8 onto the same receivers, which must get equal
      // distances from both shots.
      EXPECT_NEAR(p.ReceiverX, c.receivers[size_t((l - 1) % 4)], 1e-9) << l;
      EXPECT_NEAR(p.ShotX, l <= 4 ? c.shotA : c.shotB, 1e-9) << l;
      EXPECT_EQ(p.ReceiverY, 0);
      EXPECT_EQ(p.ShotY, 0);
      // Projection flattens y to 0 but leaves the elevation as it was.
      EXPECT_EQ(p.ShotZ, 1.5);
    }
  }
}

TEST_F(TravelTimeEdits, ShotGeometryFileReadsBackUnchanged) {
  std::vector<TPickRecord> picks;
  // Three picks for each of two shots. The fractions 0.25, 0.5 and 0.125 are exact in binary, so
  // the trip through text can be checked for equality.
  for (int k = 0; k < 6; ++k) picks.push_back(Pick(-3.25, 16.5, 3.0 * k + 0.125, 12 - 4.0 * k, 1 + k / 3));
  SetTravelTimes(picks);
  TProjectOnXControls controls;
  controls.Origin = kOriginMinX;
  controls.CreateDSTFile = true;
  controls.DSTFileName = "LINE";
  {
    // A typed name may not lead out of the ASCII folder.
    controls.DSTFileName = "../LINE";
    ScopedScriptedPrompter prompter;
    // The refusal gives one message and comes before any coordinate is changed.
    EXPECT_FALSE(ProjectTravelTimesOnX(controls));
    EXPECT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(At(1).ShotX, -3.25);
    controls.DSTFileName = "LINE";
  }
  ASSERT_TRUE(ProjectTravelTimesOnX(controls));
  const auto dst = project_.root() / "ASCII" / "LINE.DST";
  ASSERT_TRUE(std::filesystem::exists(dst));
  std::ifstream in(dst, std::ios::binary);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.substr(0, 6), "     1");
  // The line has a number 6 wide, seven fields of 14 and one more character before the line feed,
  // 105 in all.
  EXPECT_EQ(first.size(), size_t(6 + 7 * 14 + 1));

  vtest::TraceFileOptions o;
  // One trace for each pick, so trace k can be compared with pick k.
  o.traceCount = 6;
  o.sampleCount = 4;
  const std::string data = project_.WriteRawTraces("LINE", o).string();
  // The header is named after the data file and written before the import, which is called for
  // that data file.
  Files.HeaderFileName = Files.InputHeaderFileName = Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
  WriteParameterFile(false);
  // Starts as true, so the import itself has to report success.
  bool failed = true;
  ImportShotGeometryFile(failed, data, dst.string(), false, false);
  ASSERT_FALSE(failed);
  // Compared with the picks from before the projection: the live set now holds distances, while
  // the geometry file carries the original coordinates.
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(TraceLookup.CMPShotX[k], picks[k].ShotX) << k;
    EXPECT_EQ(TraceLookup.CMPShotY[k], picks[k].ShotY) << k;
    EXPECT_EQ(TraceLookup.CMPReceiverX[k], picks[k].ReceiverX) << k;
    EXPECT_EQ(TraceLookup.CMPReceiverY[k], picks[k].ReceiverY) << k;
  }
}

TEST_F(TravelTimeEdits, ShotTimeShiftsAndLateralOffset) {
  std::vector<TPickRecord> picks;
  for (int32_t shot = 1; shot <= 7; ++shot) picks.push_back(Pick(0, 0, 3, 4, shot));
  SetTravelTimes(picks);
  // Both shot limits are included, so the picks of shots 3, 4 and 5 go from 10 to 12.5.
  MoveShotTimes(2.5f, 3, 5);
  for (int32_t l = 1; l <= 7; ++l) EXPECT_EQ(At(l).Time, l >= 3 && l <= 5 ? 12.5 : 10) << l;

  SetTravelTimes({Pick(10, 1, 13, 5), Pick(10, 1, 7, -3)});
  // The receiver moves to the shot x plus or minus its full distance from the shot. (3, 4) away
  // gives 10 + 5 = 15 and (-3, -4) away gives 10 - 5 = 5, so the side of the shot is kept.
  CorrectLateralOffset();
  EXPECT_EQ(At(1).ReceiverX, 15);
  EXPECT_EQ(At(2).ReceiverX, 5);
  EXPECT_EQ(At(2).ReceiverY, 0);
  EXPECT_EQ(At(2).ShotY, 0);
}

}  // namespace
