// The "Update" group: which routine each type calls with which settings,
// the plane test, the confirmations and the layout of the group.
#include <gtest/gtest.h>

#include <sstream>

#include "GeometryFixture.h"
#include "geometry/TraceHeaderUpdates.h"
#include "platform/FileChooser.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

using gtest_geometry::GeometryTest;

// Records every routine a type calls, with its settings.
class RecordingRoutines : public TraceHeaderUpdateRoutines {
 public:
  // One entry per call in call order, so comparing the whole list also catches extra, missing or
  // swapped calls.
  std::vector<std::string> calls;
  // Joins the name and the arguments with blanks. Flags print as 0 or 1 and whole floats without
  // decimals, so CoordinateOperation with 1, 2, 3 and 0 becomes "op [fileheader] 1 2 3 0".
  template <class... A>
  void Record(const char* name, const A&... args) {
    std::ostringstream s;
    s << name;
    ((s << ' ' << args), ...);
    calls.push_back(s.str());
  }
  // The data file name is not recorded. The error flag stays untouched here and in the other
  // overrides, so a type with two calls gets to its second one. The brackets mark where an
  // operation name with blanks ends.
  void CoordinateOperation(const std::string&, const std::string& Op, float V1, float V2, float V3, float V4,
                           bool&) override {
    Record("op", "[" + Op + "]", V1, V2, V3, V4);
  }
  void ShotGeometry(const std::string&, const std::string& G, bool Interpolate, bool&) override {
    Record("shotgeometry", G, Interpolate);
  }
  void LineGeometry(const std::string&, const std::string& G, bool&) override { Record("linegeometry", G); }
  void Topography(const std::string&, const std::string& T, bool S, bool R, bool X, bool A, bool&) override {
    Record("topography", T, S, R, X, A);
  }
  void GpsTable(const std::string&, const std::string& G, int32_t D, bool Y, int32_t F, bool N, bool&) override {
    Record("gpstable", G, D, Y, F, N);
  }
  void GpsMarker(const std::string&, const std::string& G, int32_t D, bool Y, int32_t F, bool B, bool N,
                 bool&) override {
    Record("gpsmarker", G, D, Y, F, B, N);
  }
  void IdsTimes(const std::string&, const std::string& T, int32_t C, bool&) override { Record("idstimes", T, C); }
  void GpsTimes(const std::string&, const std::string& G, bool Y, bool Dev, bool Parts, bool Acc, bool Lin,
                int32_t F, bool N, bool&) override {
    Record("gpstimes", G, Y, Dev, Parts, Acc, Lin, F, N);
  }
  void Interpolate(const std::string&, bool P, bool D, bool Pos, int32_t M, bool&) override {
    Record("interpolate", P, D, Pos, M);
  }
  void RamacBorehole(const std::string&, const std::string& T, float B1, float B2, bool Dev, bool&) override {
    Record("ramac", T, B1, B2, Dev);
  }
  void SecondProfileMarkers(const std::string&, const std::string& S, bool&) override { Record("second", S); }
  // This and the next two take no arguments; they are recorded to pin their place before the
  // routine that needs their result.
  void OpenTable() override { Record("table"); }
  void ReadWindowEdits() override { Record("edits"); }
  void LoadTracePositions() override { Record("positions"); }
};

class TraceHeaderUpdatesTest : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    // The axes have to be set before WriteProfile; the plane test below writes its file anew each
    // time it changes them.
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.MultiChannelNumber = 2;  // "IDS-Times" keeps the lines of this channel
    data = WriteProfile("U", 3);
  }
  // Fills in the data file, queues one chooser answer and returns the recorded calls. Earlier
  // answers are not cleared, and the chooser lives as long as the test, so a path that a type
  // never asks for stays in the queue.
  std::vector<std::string> Run(TraceHeaderUpdateInputs in, const std::string& chosen = "C:\\g\\F.GPS") {
    in.DataFile = data;
    chooser->answers.push_back({chosen});
    RecordingRoutines r;
    RunTraceHeaderUpdate(in, r);
    return r.calls;
  }
  std::string data;
  ScopedScriptedFileChooser chooser;
};

TEST_F(TraceHeaderUpdatesTest, EveryTypeCallsItsRoutineWithItsSettings) {
  // The types that first record "edits" take their numbers from here: circle gets 3 4 5 instead of
  // Value1 to Value3, RAMAC-borehole gets 4 and 5.
  HeaderWindows = {3, 4, 5};
  TraceHeaderOptions.UTMLatitudeCoordinate = 1;
  // UTM-DEGREE-conversion needs a valid zone to run; with "zone" it stops, as the plane test
  // shows.
  TraceHeaderOptions.UTMComboBox = "utm32n";
  struct Case {
    const char* type;
    std::vector<std::string> calls;
  };
  // Types that share a routine differ in the format number: RAMAC, WSKTRANS, CSV and NWI call
  // gpstable with 0, 1, 2 and 4, and the gpsmarker types run from 0 to 5. GPS-times first
  // interpolates, its spatial variant does not, and "interpolation equal data" needs two passes
  // that differ in the last argument.
  const Case cases[] = {
      {"fileheader", {"op [fileheader] 1 2 3 0"}},
      {"fileheader 3D", {"op [fileheader 3D] 1 2 3 0"}},
      {"circle", {"edits", "op [circle] 3 4 5 0"}},
      {"calculate distancies", {"edits", "op [calculate distancies] 3 4 5 0"}},
      {"subtract constant value", {"op [subtract constant value] 1 7.5 3 0"}},
      {"correct for offset in profile direction",
       {"positions", "op [correct for offset in profile direction] 12 7.5 3 2"}},
      {"ASCII-file", {"shotgeometry C:\\g\\F.GPS 0"}},
      {"ASCII-file/interpol.", {"shotgeometry C:\\g\\F.GPS 1"}},
      {"topography (x,z values)", {"topography C:\\g\\F.GPS 1 1 1 0"}},
      {"RAMAC-GPS", {"gpstable C:\\g\\F.GPS 6 1 0 0"}},
      {"WSKTRANS-GPS", {"gpstable C:\\g\\F.GPS 6 1 1 0"}},
      {"CSV-GPS", {"gpstable C:\\g\\F.GPS 6 1 2 1"}},
      {"NWI-GPS", {"gpstable C:\\g\\F.GPS 0 0 4 0"}},
      {"IDS-GPS", {"gpsmarker C:\\g\\F.GPS 0 1 0 0 1"}},
      {"PulseEkko-GPS", {"gpsmarker C:\\g\\F.GPS 0 1 1 0 1"}},
      {"Geode-GPS", {"gpsmarker C:\\g\\F.GPS 0 1 2 0 1"}},
      {"GSSI-GPS", {"gpsmarker C:\\g\\F.GPS 0 1 3 0 1"}},
      {"UTSI-GPS", {"gpsmarker C:\\g\\F.GPS 0 1 4 0 1"}},
      {"Marker-GPS", {"gpsmarker C:\\g\\F.GPS 0 1 5 0 1"}},
      {"IDS-Times", {"idstimes C:\\g\\F.GPS 2"}},
      {"GPS-times", {"interpolate 0 1 0 10", "gpstimes C:\\g\\F.GPS 1 0 1 0 1 0 1"}},
      {"GPS-times spatial interpol.", {"gpstimes C:\\g\\F.GPS 1 0 1 0 1 0 1"}},
      {"RAMAC-borehole", {"edits", "ramac C:\\g\\F.GPS 4 5 0"}},
      {"RAMAC-borehole/dev.", {"edits", "ramac C:\\g\\F.GPS 0 0 1"}},
      {"interpolation", {"interpolate 0 0 0 0"}},
      {"interpolation 0-data", {"interpolate 0 1 0 0"}},
      {"interpolation equal data", {"interpolate 0 0 1 0", "interpolate 0 0 1 1"}},
      {"UTM-conversion", {"op [UTM-conversion] 1 2 3 0"}},
      {"UTM-DEGREE-conversion", {"op [UTM-DEGREE-conversion] 1 2 3 0"}},
      {"national conversion", {"op [Swiss CH1903+_LV95] 1 2 3 0"}},
      {"second profile marker positions", {"second C:\\g\\F.GPS"}},
      {"tabella", {"table"}},
      {"CopyCMPCoordToShotRecCoord", {"op [CopyCMPCoordToShotRecCoord] 1 2 3 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TraceHeaderUpdateInputs in;
    in.Type = c.type;
    // Value4 is 9 so that it would stand out: the operations expect 0 as the fourth number, or the
    // smoothing direction.
    in.Value1 = 1, in.Value2 = 2, in.Value3 = 3, in.Value4 = 9;
    // Replaces Value2 where an offset counts. "correct for offset in profile direction" thus gets
    // 12 (SmoothTraces), 7.5 (this text), 3 (Value3, since the lateral text is no number) and 2
    // (SmoothDirection).
    in.OffsetText = "7.5";
    in.LateralOffsetText = "-";  // keeps the value it had
    in.SmoothTraces = 12;
    in.SmoothDirection = 2;
    in.TraceDelay = 6;
    in.NoDegreeConversion = true;
    in.GpsTimesUseLineParts = true;
    in.GpsTimesLinear = true;
    // For "national conversion" this name, not the type, is passed as the operation.
    in.NationalConversion = "Swiss CH1903+_LV95";
    EXPECT_EQ(Run(in), c.calls);
  }
  // Changes with each type added to or dropped from the list, so it has to be updated along with
  // it.
  EXPECT_EQ(TraceHeaderUpdateTypes().size(), 37u);
}

TEST_F(TraceHeaderUpdatesTest, FileChoicesThatSelectTheFormat) {
  // One input is used for all steps, so flags set for one type stay on for the next; each step
  // sets only what it needs in addition.
  TraceHeaderUpdateInputs in;
  in.Type = "PulseEkko-GPS";
  // The extension alone changes the format from 1 to 10. The other flags are 0 because the
  // latitude and degree settings of the test above are not made here.
  EXPECT_EQ(Run(in, "C:\\g\\a.Gp2"), (std::vector<std::string>{"gpsmarker C:\\g\\a.Gp2 0 0 10 0 0"}));
  in.Type = "Marker-GPS";
  in.ConsiderBlankLines = true;  // "M-Master-Format"
  // The blank-line option moves Marker-GPS from the gpsmarker routine to gpstable with format 3.
  EXPECT_EQ(Run(in), (std::vector<std::string>{"gpstable C:\\g\\F.GPS 0 0 3 0"}));
  in.Type = "ASCII-file/interpol.";
  in.AsciiInterpolUseDistances = true;
  EXPECT_EQ(Run(in), (std::vector<std::string>{"linegeometry C:\\g\\F.GPS"}));
  in.Type = "GPS-times spatial interpol.";
  in.GpsTimesFormat = 3;
  // The recorded calls do not matter here, only the request the dialog received.
  Run(in);
  EXPECT_EQ(chooser->asked.back().request.Filter, "gpx files (*.gpx)|*.gpx");
  EXPECT_EQ(chooser->asked.back().request.InitialFolder, Dirs.ProjectDirectory + "/ASCII/");
  // A cancelled dialog ends the run.
  in.Type = "ASCII-file";
  // An empty path stands for the cancelled dialog.
  EXPECT_TRUE(Run(in, "").empty());
}

TEST_F(TraceHeaderUpdatesTest, PlaneTestConfirmationsAndTheZone) {
  struct Case {
    const char* direction;
    const char* constant;
    const char* type;
    bool runs;
  };
  // The coordinate operations and the interpolation need X and Y as the two axes, in either letter
  // case. The types that read a file, and circle, also run on other planes.
  const Case cases[] = {
      {"Z", "X", "fileheader", false},   {"Z", "X", "interpolation", false}, {"Z", "X", "ASCII-file", true},
      {"Z", "X", "RAMAC-GPS", true},     {"X", "Z", "circle", true},         {"X", "Z", "fileheader", false},
      {"x", "y", "fileheader", true},    {"y", "z", "national conversion", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.direction + c.constant);
    Profile.ProfileDirectionAxis = c.direction;
    Profile.ProfileConstantAxis = c.constant;
    data = WriteProfile("U", 3);
    // Without this the plane message of an earlier case would still be found.
    prompter->shown.clear();
    TraceHeaderUpdateInputs in;
    in.Type = c.type;
    EXPECT_EQ(!Run(in).empty(), c.runs);
    // The message has to appear exactly when the run is refused, so a refusal for another reason
    // fails too.
    EXPECT_EQ(prompter->sawText("actualizing trace header only possible for lines lying within the xy-plane"), !c.runs);
  }
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  data = WriteProfile("U", 3);
  TraceHeaderUpdateInputs in;
  in.Type = "UTM-DEGREE-conversion";
  TraceHeaderOptions.UTMComboBox = "zone";
  // The question comes up although no zone is chosen; the zone is what ends the run.
  EXPECT_TRUE(Run(in).empty());
  EXPECT_TRUE(prompter->sawText("you want to perform a UTM-DEGREE-conversion"));
  EXPECT_TRUE(prompter->sawText("no valid UTM-zone chosen"));
  // Queued only now, so the run before was not stopped by it.
  prompter->answers.push_back(PromptAnswer::No);
  in.Type = "fileheader";
  EXPECT_TRUE(Run(in).empty());
  EXPECT_TRUE(prompter->sawText("you want to actualize the trace header based on the fileheader coordinates"));
}

TEST_F(TraceHeaderUpdatesTest, LayoutOfTheGroup) {
  // Whole sets are compared where the exact group matters; the tests with & look at a single bit
  // and leave the others open.
  EXPECT_EQ(TraceHeaderUpdateLayout("Marker-GPS", true, 0), kShowMarkerMaster);
  EXPECT_EQ(TraceHeaderUpdateLayout("Marker-GPS", false, 0),
            kShowMarkerMaster | kShowLatitudeHintA | kShowNoDegree);
  // The third argument decides: 3 shows the latitude hint for GPS-times, 1 does not.
  EXPECT_TRUE(TraceHeaderUpdateLayout("GPS-times", false, 3) & kShowLatitudeHintA);
  EXPECT_FALSE(TraceHeaderUpdateLayout("GPS-times", false, 1) & kShowLatitudeHintA);
  EXPECT_TRUE(TraceHeaderUpdateLayout("UTM-DEGREE-conversion", false, 0) & kUtmZoneFixed);
  EXPECT_EQ(TraceHeaderUpdateLayout("fileheader", false, 0), 0u);
  EXPECT_EQ(FindTraceHeaderUpdateType("Fileheader"), nullptr);  // the case counts
}

}  // namespace
