// Core files, adaptation files and the offset velocity fit, checked against
// an independent struct/numpy reader and writer (velocity_overlay_files.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/AdaptationFiles.h"
#include "core/CoreFiles.h"
#include "core/OffsetVelocityFit.h"
#include "platform/Prompter.h"
#include "state/CoreState.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/VelocityModelState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Nine significant digits are enough to tell any two singles apart, so equal text means equal
// values. The script's dumps are compared with this text as strings, so the precision must stay
// the same on both sides.
std::string G(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// A failing script marks the test as failed but the output is still returned. A fatal assertion is
// not possible here, because gtest allows those just in functions that return void.
std::string Script(const std::vector<std::string>& args) {
  const ScriptResult r = RunTestScript("velocity_overlay_files.py", args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return r.output;
}

std::string ReadBytes(const fs::path& p) {
  // Binary mode keeps line ends and control bytes as they are, which a byte comparison needs.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is destroyed at the end of the statement, so the text is on disk before the
// next line reads it.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Gives a test its own project folder and a fresh program state. The global stores are reset in
// SetUp, not in TearDown.
class VelocityOverlayFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    dir = UniqueTempPath("vofiles");
    // Text and core files are expected in ASCII, velocity models in ROHDATA, so both folders exist
    // before a saver runs.
    fs::create_directories(dir / "ASCII");
    fs::create_directories(dir / "ROHDATA");
    Dirs.ProjectDirectory = dir.string();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& name) { return (dir / name).string(); }
  fs::path dir;
  ScopedScriptedPrompter prompter;
};

// The dump line of an in-memory object, in the script's layout.
std::string ObjectLine(int i, const TAdaptationObject& o) {
  // The order and spacing must follow the script's dump exactly, since whole lines are compared.
  return "object " + std::to_string(i) + " " + std::to_string(o.Kind) + " " + std::to_string(o.Slot) + " " +
         std::to_string(o.Width) + " " + G(o.Velocity) + " " + G(o.Distance) + " " + G(o.Time) + " " +
         G(o.Intercept) + " " + G(o.Depth) + " " + G(o.Radius) + " " + G(o.Angle) + "\n";
}

std::string DumpOfMemory(int count, float xweight) {
  // The size does not depend on count, because the file is written with room for 500 objects: 40
  // bytes plus 500 times 56 make 28040.
  std::string s = "size 28040\nhead " + G(xweight) + " 1 reserved zero\n";
  // Objects count from 1, so element 0 of the array is left out.
  for (int i = 1; i <= count; ++i) s += ObjectLine(i, Adaptation.AdaptationObjects.Objects[size_t(i)]);
  return s;
}

TEST_F(VelocityOverlayFilesTest, AdaptationFilesLoadAppendAndStopAtFirstInvalidObject) {
  struct Case {
    // stopAt is the number of the object made invalid in the file, with 0 for none; expectedCount
    // is the length of the list after the last load.
    int fileObjects, stopAt, loads, expectedCount;
  } cases[] = {
      {100, 0, 1, 100}, {100, 0, 2, 200},  // the short file appends again
      {500, 7, 1, 6},                       // object 7 invalid: 1..6 only
      {500, 0, 2, 500},                     // a full list takes nothing more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileObjects) + "/" + std::to_string(c.stopAt));
    ResetAdaptationObjects();
    const std::string file = Path("made.hyp");
    Script({"hyp-make", file, std::to_string(c.fileObjects), std::to_string(c.stopAt)});
    // The two file sizes stand for 100 and 500 objects: 40 + 100 * 56 = 5640 and 40 + 500 * 56 =
    // 28040.
    EXPECT_EQ(fs::file_size(file), c.fileObjects == 100 ? 5640u : 28040u);
    float xw = 0;
    bool error = true;
    // The first load replaces the list and later ones append, so two loads of 100 objects give
    // 200.
    for (int k = 0; k < c.loads; ++k) LoadAdaptationFile(file, error, xw, k == 0);
    EXPECT_FALSE(error);
    EXPECT_EQ(Adaptation.AdaptationObjectCount, c.expectedCount);
    EXPECT_EQ(xw, 2.5f);
    // Every object read equals the script's own dump of the file.
    std::istringstream dump(Script({"hyp-dump", file}));
    std::string line;
    int checked = 0;
    while (std::getline(dump, line)) {
      int i = 0;
      // Skips lines that describe no object and objects that did not get into the list. After two
      // loads of the short file the limit is 100, so the first copy is the one compared.
      if (std::sscanf(line.c_str(), "object %d", &i) != 1 || i > std::min(c.expectedCount, c.fileObjects)) continue;
      if (c.stopAt && i >= c.stopAt) continue;
      EXPECT_EQ(ObjectLine(i, Adaptation.AdaptationObjects.Objects[size_t(i)]), line + "\n");
      ++checked;
    }
    // Guards against a dump in another form, for which the loop would compare nothing and still
    // pass.
    EXPECT_GT(checked, 0);
  }
}

TEST_F(VelocityOverlayFilesTest, AdaptationFileWrongSizeAndMissingFileAreReported) {
  const std::string bad = Path("bad.hyp");
  // 100 bytes match neither of the two accepted sizes, 5640 and 28040.
  WriteText(bad, std::string(100, '\0'));
  struct Case {
    std::string file, message;
  } cases[] = {{bad, "filesize not correct of file " + bad},
               {Path("none.hyp"), "error during assignment of file " + Path("none.hyp")}};
  for (const Case& c : cases) {
    prompter->clear();
    // Starts false, so the loader itself has to report the failure.
    bool error = false;
    float xw = 7;
    LoadAdaptationFile(c.file, error, xw, false);
    EXPECT_TRUE(error);
    EXPECT_TRUE(prompter->sawText(c.message));
    EXPECT_EQ(Adaptation.AdaptationObjectCount, 0);
  }
  // A load that replaces the list (a flow's) keeps it when the file is refused.
  Slots.View[1].XUnitsPerPixel = Slots.View[1].YUnitsPerPixel = 1;
  TAdaptationRequest r;
  r.Add = true;
  r.Velocity = 0.1f;
  AddAdaptationObject(r);
  ASSERT_EQ(Adaptation.AdaptationObjectCount, 1);
  for (const Case& c : cases) {
    bool error = false;
    float xw = 7;
    LoadAdaptationFile(c.file, error, xw, true);
    EXPECT_TRUE(error);
    // The list must survive although replacement was asked for, which means that the file has to
    // be judged before the old objects are dropped.
    EXPECT_EQ(Adaptation.AdaptationObjectCount, 1) << c.file;
    EXPECT_EQ(Adaptation.AdaptationObjects.Objects[1].Velocity, 0.1f);
  }
}

TEST_F(VelocityOverlayFilesTest, AdaptationFileWrittenWholeAndReadBackToTheSameBytes) {
  ResetAdaptationObjects();
  Adaptation.AdaptationXWeight = 3.25f;
  // Objects are searched for by their distance in pixels, so the view needs its scales before a
  // request is made.
  Slots.View[1].XUnitsPerPixel = Slots.View[1].YUnitsPerPixel = 1;
  TAdaptationRequest r;
  r.Add = true;
  r.Velocity = 0.1f;
  r.X = 4;
  r.T = 30;
  r.Radius = 0.2f;
  r.Angle = 45;
  AddAdaptationObject(r);
  // The request is reused, so X, T and the other fields not set again carry over from the first
  // object.
  r.TwoPointLine = true;
  r.StartX = 1;
  r.StartT = 5;
  r.Velocity = -0.3f;
  r.Slot = 2;
  AddAdaptationObject(r);
  const std::string file = Path("w.hyp");
  bool error = false;
  // Mode 1 writes the binary form that LoadAdaptationFile reads; mode 2, used in the next test,
  // writes text columns.
  SaveAdaptationObjects(error, file, 1);
  EXPECT_FALSE(error);
  EXPECT_EQ(Script({"hyp-dump", file}), DumpOfMemory(2, 3.25f));
  // Two-point lines keep their start point in Radius/Angle.
  EXPECT_EQ(Adaptation.AdaptationObjects.Objects[2].Radius, 1.0f);
  EXPECT_EQ(Adaptation.AdaptationObjects.Objects[2].Angle, 5.0f);
  const std::string first = ReadBytes(file);
  // Empties the list so that the second file can get its objects from nowhere but the first one.
  ResetAdaptationObjects();
  float xw = 0;
  LoadAdaptationFile(file, error, xw, true);
  SaveAdaptationObjects(error, file, 1);
  // Comparing bytes also covers the unused object slots, which the dump does not list.
  EXPECT_EQ(ReadBytes(file), first);
}

TEST_F(VelocityOverlayFilesTest, TextExportColumnsFollowTheMode) {
  ResetAdaptationObjects();
  Adaptation.AdaptationObjectCount = 2;
  for (int i = 1; i <= 2; ++i) {
    auto& o = Adaptation.AdaptationObjects.Objects[size_t(i)];
    // The fields get different values so that a swapped column shows. Object 1 has velocity 0.1,
    // distance 10, time -2.5, intercept 1.5, depth 3, radius 7 and angle 8.
    o = TAdaptationObject{5, 1, 50, 0.1f * i, 10.0f * i, -2.5f * i, 1.5f * i, 3.0f * i, 7.0f * i, 8.0f * i};
  }
  // Other writes distance, velocity and time. Intercept writes depth, velocity, intercept, radius
  // and angle, and VSP does the same without the radius. 0.100000001 is how the single nearest to
  // 0.1 prints with nine digits.
  struct Case {
    TAdaptationTextMode mode;
    std::string expected;
  } cases[] = {
      {TAdaptationTextMode::Other, "10 0.100000001 -2.5\n20 0.200000003 -5\n"},
      {TAdaptationTextMode::Intercept, "3 0.100000001 1.5 7 8\n6 0.200000003 3 14 16\n"},
      {TAdaptationTextMode::VSP, "3 0.100000001 1.5 8\n6 0.200000003 3 16\n"},
  };
  for (const Case& c : cases) {
    const std::string file = Path("t.asc");
    bool error = false;
    SaveAdaptationObjects(error, file, 2, c.mode);
    EXPECT_FALSE(error);
    EXPECT_EQ(Script({"asc", file}), c.expected);
  }
  bool error = false;
  // The folder does not exist, so the file cannot be created.
  SaveAdaptationObjects(error, Path("nofolder/t.asc"), 2);
  EXPECT_TRUE(error);  // a failed export is reported, not passed over
  EXPECT_TRUE(prompter->sawText("error during assignment of file " + Path("nofolder/t.asc")));
}

TEST_F(VelocityOverlayFilesTest, TextImportSkipsUnreadableLinesAndAppends) {
  Profile.TraceIncrement = 0.5f;
  const std::string file = Path("in.txt");
  // The columns are a name, a trace number, a time and a velocity, separated by blanks, tabs,
  // commas or semicolons. The second line has no number for the trace and the last one lacks its
  // velocity, so two of the four lines remain.
  WriteText(file, "a 3 40 0.1\r\nx y 50 0.2\r\nb;4.5,60\t0.12\r\nc 1 20\r\n");
  ResetAdaptationObjects();
  bool error = false;
  float xw = 4;
  ImportAdaptationText(file, error, xw, true, 17);
  ASSERT_EQ(Adaptation.AdaptationObjectCount, 2);
  // Text carries no x weight, so the caller's value stays.
  EXPECT_EQ(xw, 4.0f);
  const auto& o = Adaptation.AdaptationObjects.Objects;
  EXPECT_EQ(o[1].Distance, 1.0f);  // (3 - 1) * 0.5
  EXPECT_EQ(o[2].Distance, 1.5f);  // 4.5 rounds to 4 (halves to even)
  EXPECT_EQ(o[2].Time, 60.0f);
  // The width is not in the text either; it comes from the last argument.
  EXPECT_EQ(o[2].Width, 17);
  EXPECT_EQ(o[2].Kind, 0);
}

TEST_F(VelocityOverlayFilesTest, AddRemoveAndChangeFindTheNearestObjectInPixels) {
  ResetAdaptationObjects();
  Slots.View[1].XUnitsPerPixel = 0.1f;  // 10 pixels per distance unit
  Slots.View[1].YUnitsPerPixel = 1.0f;
  TAdaptationRequest r;
  r.Add = true;
  r.Velocity = 0.1f;
  // Objects 2 and 3 share one place, which sets up the tie tested below.
  for (float x : {1.0f, 2.0f, 2.0f}) {
    r.X = x;
    AddAdaptationObject(r);
  }
  r.Add = false;
  r.Replace = true;
  // In pixels, 2.04 is 0.4 away from objects 2 and 3 and 10.4 from object 1.
  r.X = 2.04f;  // equally near to objects 2 and 3: the first wins
  r.Velocity = 0.5f;
  AddAdaptationObject(r);
  EXPECT_EQ(Adaptation.AdaptationObjects.Objects[2].Velocity, 0.5f);
  EXPECT_EQ(Adaptation.AdaptationObjects.Objects[3].Velocity, 0.1f);
  r.Replace = false;
  r.Delete = true;
  // 1.2 is 2 pixels from object 1 and 8 from the others, so object 1 goes. The rest move down, and
  // the object changed to 0.5 becomes number 1.
  r.X = 1.2f;
  AddAdaptationObject(r);
  ASSERT_EQ(Adaptation.AdaptationObjectCount, 2);
  EXPECT_EQ(Adaptation.AdaptationObjects.Objects[1].Velocity, 0.5f);
  // Sets the list to its limit directly; the following request to add must then leave the count at
  // 500.
  Adaptation.AdaptationObjectCount = 500;
  r.Delete = false;
  r.Add = true;
  AddAdaptationObject(r);
  EXPECT_EQ(Adaptation.AdaptationObjectCount, 500);
}

TEST_F(VelocityOverlayFilesTest, CoreFileReadWrittenAndCheckedByTheIndependentReader) {
  const std::string in = Path("ASCII/in.cor");
  // Mixes separators, letter case and missing numbers on purpose. The line after a CORE line gives
  // X, Y and Z, and a missing Z becomes 0. Layer lines start with code and thickness and end with
  // the velocity, and missing values become 0 there too.
  std::string text = "core one\r\n10.5, 2;3\r\n1 0.5 2 0.1 0.12\r\n2\t1.25 3\r\nxx\r\nCORE TWO\r\n-4 7\r\n";
  // Five layers more than a core can hold; those after the 100th are dropped.
  for (int k = 1; k <= 105; ++k) text += std::to_string(k % 50) + " 0.1 0 0 " + std::to_string(k) + "\r\n";
  text += "CORE EMPTY AT END\r\n";
  WriteText(in, text);
  std::string name = in;
  LoadCoreData(name, "");
  const auto& c = Cores.CoreStore;
  EXPECT_EQ(c[1].Name, "CORE ONE");
  EXPECT_EQ(c[1].LayerCount, 2);  // "xx" uses up index 3 without a number
  EXPECT_EQ(c[1].Y, 2.0);
  EXPECT_EQ(c[2].LayerCount, 100);
  EXPECT_EQ(c[2].Z, 0.0);
  EXPECT_EQ(c[3].LayerCount, 0);
  std::string out = Path("ASCII/out.cor");
  SaveCoreData(out);
  // The core without layers does not appear in the written file, and the core name was turned to
  // upper case on loading.
  std::string expected = "core CORE ONE 10.5 2 3\nlayer 1 0.5 2 0.1 0.12\nlayer 2 1.25 3 0 0\n"
                         "core CORE TWO -4 7 0\n";
  for (int k = 1; k <= 100; ++k) expected += "layer " + std::to_string(k % 50) + " 0.1 0 0 " + std::to_string(k) + "\n";
  EXPECT_EQ(Script({"core", out}), expected);

  std::string vla = "some/folder/LINE1.00T";
  // The argument returns the path actually used: the project's ASCII folder with the base name and
  // the new extension. A row starts with the core's X and lists code:velocity pairs. Codes repeat
  // after 50 layers and the first layer with a code counts, so code 1 gives 1, not 51. Code 0 gets
  // no entry, nor does the layer of core one whose velocity is 0.
  SaveCoreVLAFile(vla);
  EXPECT_EQ(vla, Dirs.ProjectDirectory + "/ASCII/LINE1.VLA");
  // Code 2 of core two comes first at layer 2 (velocity 2), code 1 at layer 1.
  EXPECT_EQ(Script({"vla", Path("ASCII/LINE1.VLA")}),
            "row 10.5 1:0.12\nrow -4 1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8 9:9 10:10 11:11 12:12 13:13 14:14 15:15 "
            "16:16 17:17 18:18 19:19 20:20 21:21 22:22 23:23 24:24 25:25 26:26 27:27 28:28 29:29 30:30 31:31 32:32 "
            "33:33 34:34 35:35 36:36 37:37 38:38 39:39 40:40 41:41 42:42 43:43 44:44 45:45 46:46 47:47 48:48 49:49\n");
}

TEST_F(VelocityOverlayFilesTest, CoreFileErrorsLeaveTheStoreAsTheMessageSays) {
  const std::string file = Path("e.cor");
  // The first text opens with a blank line instead of CORE and is refused before anything is
  // stored. The second is filled in below.
  struct Case {
    std::string text, message;
    int cores;
  } cases[] = {
      {"\r\nCORE A\r\n0 0\r\n1 1\r\n",
       "each layerblock must start with the identifier CORE plus any additional identification within core file " +
           file,
       0},
      {"", "max. number 500 of cores reached", 500},
  };
  // One core more than the store can take. The first 500 are kept and the message tells that the
  // limit was reached.
  for (int k = 1; k <= 501; ++k) cases[1].text += "CORE " + std::to_string(k) + "\r\n1 2\r\n1 1 0 0 0.1\r\n";
  // Requests the assignment of traces by coordinates, so that a TraceNumber still at 0 shows the
  // step was not carried out.
  GlobalSettings.CoreUseXYTraceHeaderCoordinates = true;
  for (const Case& c : cases) {
    prompter->clear();
    WriteText(file, c.text);
    std::string name = file;
    LoadCoreData(name, Path("missing.00t"));
    EXPECT_TRUE(prompter->sawText(c.message));
    int used = 0;
    // A core counts as used once it has a layer, and each generated core has exactly one.
    for (const auto& core : Cores.CoreStore) used += core.LayerCount > 0;
    EXPECT_EQ(used, c.cores);
    EXPECT_EQ(Cores.CoreStore[1].TraceNumber, 0);  // no trace assignment after the limit
  }
}

TEST_F(VelocityOverlayFilesTest, VelocityModelsPerCoreAndTheirList) {
  // The gap between 3 and 12 shows that empty cores are skipped and that files are named after the
  // core's index, padded to three digits, not after their place in the list.
  for (int c : {3, 12}) {
    auto& core = Cores.CoreStore[size_t(c)];
    core.Name = "CORE " + std::to_string(c);
    core.X = c;
    core.LayerCount = 2;
    core.Thickness[1] = 1;
    core.Thickness[2] = 2;
    core.IntervalVelocity[1] = 0.1f;
    core.IntervalVelocity[2] = 0.12f;
  }
  std::string name = "LINE7.00T";
  SaveCoreVelocityModels(name);
  EXPECT_EQ(Script({"2dm", Path("ROHDATA/LINE7.2DM")}), "count 2\nmodel LINE7_003.VEL\nmodel LINE7_012.VEL\n");
  // A layer gives two points with its velocity, at its top and at its bottom, so depth 1 appears
  // twice, with 0.1 and then 0.12. The last velocity is continued from 3 to 3.3.
  EXPECT_EQ(Script({"vel", Path("ROHDATA/LINE7_012.VEL")}),
            "position 12\npoint 0 0.1\npoint 1 0.1\npoint 1 0.12\npoint 3 0.12\npoint 3 0.12\npoint 3.3 0.12\n");
  EXPECT_EQ(VelocityModels.VelocityModelFileCount, 2);
  // The list counts from 1, so the second file is at index 2.
  EXPECT_EQ(VelocityModels.VelocityModelFileList[2], "LINE7_012.VEL");
}

TEST(OffsetVelocityFitTest, MatchesTheNumpyGridSearch) {
  struct Case {
    std::string unit, f, v, t0, offsets;
  } cases[] = {
      {"ms", "1000", "1500", "20", "0,10,20"},  // factor is the reciprocal of "velocity times f"
      {"ns", "1", "0.1", "40", "0,1,2"},
      {"ns", "1", "0.1", "40", "2,1,0"},        // order of the picks does not matter
      {"ns", "100", "0.08", "55", "-3,1,4,6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit + " " + c.offsets);
    std::istringstream out(Script({"fit", c.unit, c.f, c.v, c.t0, c.offsets}));
    double ev, et, ed;
    std::string word;
    // The script prints the fitted velocity, time and depth first, then a word to be skipped, then
    // the pick times read in the loop below.
    out >> ev >> et >> ed >> word;
    std::array<float, kMaxOffsetPicks + 1> x{}, t{};
    int n = 0;
    std::istringstream xs(c.offsets);
    // Picks are stored from index 1 on, as the fit expects, which is why the arrays have one
    // element more than the largest number of picks.
    for (std::string item; std::getline(xs, item, ',');) x[size_t(++n)] = std::stof(item);
    // The script prints the times sorted by |offset|; pair them back up.
    std::vector<float> xsorted(x.begin() + 1, x.begin() + 1 + n);
    // Must give the same order as the script, or times would be joined to the wrong offsets:
    // -3,1,4,6 becomes 1,-3,4,6.
    std::stable_sort(xsorted.begin(), xsorted.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    for (int k = 0; k < n; ++k) {
      out >> t[size_t(k + 1)];
      x[size_t(k + 1)] = xsorted[size_t(k)];
    }
    float v = -1, t0 = -1, d = -1;
    FitVelocityFromOffsetPicks(x, t, n, c.unit, std::stof(c.f), v, t0, d);
    EXPECT_FLOAT_EQ(v, float(ev));
    // The tolerance is relative, a hundredth of a percent of the script's value.
    EXPECT_NEAR(t0, et, 1e-4 * et);
    EXPECT_NEAR(d, ed, 1e-4 * ed);
  }
  std::array<float, kMaxOffsetPicks + 1> x{}, t{};
  x[1] = 1;
  t[1] = 10;
  float v = 5, t0 = 5, d = 5;
  // A single pick cannot fix both velocity and depth, so the three results are expected to be 0
  // instead of their start value 5.
  FitVelocityFromOffsetPicks(x, t, 1, "ns", 1, v, t0, d);
  EXPECT_EQ(v + t0 + d, 0.0f);
}

TEST(InterceptDepthTest, RefractorDepthAndVspThickness) {
  ResetProgramState();
  ResetAdaptationObjects();
  Adaptation.AdaptationObjectCount = 2;
  auto& o = Adaptation.AdaptationObjects.Objects;
  o[1].Velocity = 0.1f;
  o[1].Time = 10;
  o[1].Distance = 1;
  o[2].Velocity = -0.3f;  // stored back as its absolute value
  o[2].Time = 50;
  o[2].Distance = 60;
  ComputeInterceptDepths(false, 1, 0, 0);
  // The intercept time is the pick time less the travel time along the distance: 50 - 60 / 0.3 =
  // -150.
  const double tau2 = 50 - 60 / 0.3;
  EXPECT_FLOAT_EQ(o[2].Intercept, float(tau2));
  // The depth to the refractor uses half the intercept time and the velocity above it, divided by
  // the cosine of the critical angle, whose sine is 0.1 / 0.3.
  EXPECT_NEAR(o[1].Depth, tau2 * 0.5 * 0.1 / std::cos(std::asin(1.0 / 3)), 1e-3);
  // The last object has no deeper one to supply an intercept, so its depth is 0.
  EXPECT_EQ(o[2].Depth, 0.0f);
  EXPECT_EQ(o[2].Velocity, 0.3f);
  // With true the same objects are taken as VSP picks: Intercept now holds a layer thickness and
  // Depth the running sum plus the offset.
  ComputeInterceptDepths(true, 1, 0, 0.5f);
  EXPECT_FLOAT_EQ(o[1].Intercept, 1.0f);   // 10 * 0.1
  EXPECT_FLOAT_EQ(o[1].Depth, 1.5f);       // plus the shot offset
  EXPECT_FLOAT_EQ(o[2].Intercept, 12.0f);  // (50 - 10) * 0.3
  // 0.5 + 1 + 12, the offset and both thicknesses.
  EXPECT_FLOAT_EQ(o[2].Depth, 13.5f);
}

}  // namespace
