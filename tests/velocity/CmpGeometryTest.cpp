// CMP geometry: standard geometries and their corrections, the trace-header
// round trip, and ".STD" files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/CmpGeometryState.h"
#include "state/GlobalSettings.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "support/ProfileFixture.h"
#include "velocity/CmpGeometry.h"

namespace {

namespace fs = std::filesystem;

// Checks how CMP geometry is built from a standard layout, read from and written to trace headers,
// and kept in layout files. Each test fills the global Profile and a TStandardGeometry or a small
// data file, then reads the outcome from the global CmpGeometry and PickUi arrays, the data file
// or the geometry itself. Those arrays are indexed from 0 while traces count from 1. Tests that
// look into the arrays allocate them beforehand. Prompts go to a scripted prompter, which supplies
// answers and keeps what was shown.
class CmpGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
    GlobalSettings.CheckDiskSpaceSetting = 0;
  }

  // LINE.DAT as the primary data file, its header written.
  fs::path MakeLine(int traces, const vtest::HeaderFiller& header = nullptr) {
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = traces;
    o.sampleCount = 2;
    // Trace and sample both count from 1, so a value tells where it came from: sample 2 of trace
    // 1234 is 12342.
    o.sample = [](int t, int s) { return float(t * 10 + s); };
    o.header = header;
    const fs::path data = project.WriteRawTraces("LINE", o);
    Profile.TimeIncrement = 1;
    Profile.TraceIncrement = 0.5f;
    Profile.ProfileStart = 2;
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Files.DataFileNames[1] = data.string();
    Files.InputHeaderFileName = Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    bool error = true;
    AllocateCMPGeometryArrays(error);
    EXPECT_FALSE(error);
    return data;
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

// The last receiver follows from the channel count: 24 fixed channels 2 apart from 0 end at 23 * 2
// = 46. On a moving line the channels fill one run from first to left and another from right: -24
// to -1 uses 24 of 48, and the other 24 from 1 end at 24. Ten channels stop at -24 + 9 = -15 with
// none left for a second run, so left, right and last become -15.
TEST_F(CmpGeometryTest, ReceiverCorrections) {
  struct Case {
    const char* name;
    int32_t channels, kind;
    float increment, first, left, right, last;
    float wantLeft, wantRight, wantLast;
    bool warned;
  } cases[] = {
      {"fixed 24 x 2", 24, 1, 2, 0, 0, 0, 40, 0, 0, 46, true},
      {"fixed consistent", 24, 1, 2, 0, 0, 0, 46, 0, 0, 46, false},
      {"moving consistent", 48, 0, 1, -24, -1, 1, 24, -1, 1, 24, false},
      {"moving, second run too long", 48, 0, 1, -24, -1, 1, 30, -1, 1, 24, true},
      {"moving, too few channels for the first run", 10, 0, 1, -24, -1, 1, 24, -15, -15, -15, true},
      {"moving, negative increment", 48, 0, -1, 24, -1, 1, -24, -1, 1, -24, false},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    Profile.NumberOfTraces = 4;
    prompter->clear();
    TStandardGeometry g;
    g.ChannelCount = c.channels;
    g.Kind = c.kind;
    g.ShotIncrement = 1;
    g.ReceiverIncrement = c.increment;
    g.FirstReceiver = c.first;
    g.LeftReceiver = c.left;
    g.RightReceiver = c.right;
    g.LastReceiver = c.last;
    // Both ends lie outside the 4 traces: the call has to pull 0 up to 1 and 99 down to 4.
    g.FirstTrace = 0;
    g.LastTrace = 99;
    bool error = true;
    ApplyStandardGeometry(g, false, {}, error);
    EXPECT_FALSE(error) << c.name;
    EXPECT_FLOAT_EQ(g.LeftReceiver, c.wantLeft) << c.name;
    EXPECT_FLOAT_EQ(g.RightReceiver, c.wantRight) << c.name;
    EXPECT_FLOAT_EQ(g.LastReceiver, c.wantLast) << c.name;
    EXPECT_EQ(!prompter->shown.empty(), c.warned) << c.name;
    EXPECT_EQ(g.FirstTrace, 1) << c.name;
    EXPECT_EQ(g.LastTrace, 4) << c.name;
  }
}

// An unusable layout must end in an error before the coordinates are touched. Kind 2 gets the
// channel message even with 4 channels.
TEST_F(CmpGeometryTest, RefusedLayouts) {
  struct Case {
    int32_t channels, kind;
    float shotIncrement, receiverIncrement;
    const char* message;
  } cases[] = {
      {0, 0, 1, 1, "error - channel nr <= 0"},
      {4, 2, 1, 1, "error - channel nr <= 0"},
      {4, 0, 0, 1, "shot increment = 0"},
      {4, 0, 1, 0, "receiver increment = 0"},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    Profile.NumberOfTraces = 4;
    bool error = false;
    AllocateCMPGeometryArrays(error);
    prompter->clear();
    prompter->answers.push_back(PromptAnswer::No);
    TStandardGeometry g;
    g.ChannelCount = c.channels;
    g.Kind = c.kind;
    g.ShotIncrement = c.shotIncrement;
    g.ReceiverIncrement = c.receiverIncrement;
    // Not 0, so a shot position written despite the refusal would show up in the zero check on
    // CMPShotX[0].
    g.ShotStart = 5;
    g.LastTrace = 4;
    ApplyStandardGeometry(g, false, {}, error);
    EXPECT_TRUE(error) << c.message;
    EXPECT_TRUE(prompter->sawText(c.message)) << c.message;
    if (std::string(c.message) == "error - channel nr <= 0")
      EXPECT_EQ(prompter->shown.back().button, PromptButton::Cancel);
    EXPECT_EQ(CmpGeometry.CMPShotX[0], 0) << c.message;
  }
}

// In directions 0 to 3, trace 3 has its shot at 0 + 20 along and 1 across, its receiver at 10
// along and 3 across. The midpoint is 15 along and 2 across, and the offset has length sqrt(10 *
// 10 + 2 * 2) = sqrt(104). It is negative where the receiver lies behind the shot and positive in
// the last row, where it lies ahead.
TEST_F(CmpGeometryTest, CoordinatesByDirection) {
  struct Case {
    int32_t direction;
    double sx, sy, rx, ry, mx, my, offset;
  } cases[] = {
      {0, 20, 1, 10, 3, 15, 2, -std::sqrt(104.0)},
      {1, 1, 20, 3, 10, 2, 15, -std::sqrt(104.0)},
      {2, 1, 20, 10, 3, 2, 15, -std::sqrt(104.0)},
      {3, 20, 1, 3, 10, 2, 15, -std::sqrt(104.0)},
      // Recorded positions (10 i, 0) run along x: the shot sits 1 across the
      // line at trace 3's position, the receiver 10 along and 3 across.
      {4, 30, 1, 40, 3, 35, 2, std::sqrt(104.0)},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    Profile.NumberOfTraces = 4;
    Profile.TraceIncrement = 0.5f;
    Profile.ProfileStart = 2;
    bool error = false;
    AllocateCMPGeometryArrays(error);
    // Direction 4 takes these as the recorded trace positions, so they must be in place before the
    // call; the other directions replace them.
    for (int i = 0; i < 4; ++i) CmpGeometry.CMPShotX[size_t(i)] = 10.0 * (i + 1);
    TStandardGeometry g;
    g.ChannelCount = 2;
    g.Kind = 1;
    g.Direction = c.direction;
    g.ShotStart = 0;
    g.ShotIncrement = c.direction == 4 ? 1 : 20;
    g.ShotOffset = 1;
    g.ReceiverIncrement = 5;
    g.ReceiverOffset = 3;
    g.FirstReceiver = 10;
    g.LastReceiver = 15;
    g.FirstTrace = 1;
    g.LastTrace = 4;
    ApplyStandardGeometry(g, false, {}, error);
    ASSERT_FALSE(error);
    const size_t k = 2;  // trace 3: second shot, first channel
    const CmpGeometryState& s = CmpGeometry;
    EXPECT_NEAR(s.CMPShotX[k], c.sx, 1e-9) << c.direction;
    EXPECT_NEAR(s.CMPShotY[k], c.sy, 1e-9) << c.direction;
    EXPECT_NEAR(s.CMPReceiverX[k], c.rx, 1e-9) << c.direction;
    EXPECT_NEAR(s.CMPReceiverY[k], c.ry, 1e-9) << c.direction;
    EXPECT_NEAR(s.CMPMidpointX[k], c.mx, 1e-9) << c.direction;
    EXPECT_NEAR(s.CMPMidpointY[k], c.my, 1e-9) << c.direction;
    EXPECT_NEAR(s.CMPOffsets[k], c.offset, 1e-9) << c.direction;
    // Trace positions come from the profile, not from the layout: 2 + 2 * 0.5 = 3.
    EXPECT_DOUBLE_EQ(PickUi.CMPTracePositions[k], 3.0);
  }
}

// The shot at 100 gets receivers at 98 and 99, then at 101 and 102, so none lands on the shot
// itself. After four channels the shot moves on by 10, and traces 5 to 8 repeat the pattern around
// 110.
TEST_F(CmpGeometryTest, MovingLineLeavesTheGapAroundTheShot) {
  Profile.NumberOfTraces = 8;
  bool error = false;
  AllocateCMPGeometryArrays(error);
  TStandardGeometry g;
  g.ChannelCount = 4;
  g.ShotStart = 100;
  g.ShotIncrement = 10;
  g.ReceiverIncrement = 1;
  g.FirstReceiver = -2;
  g.LeftReceiver = -1;
  g.RightReceiver = 1;
  g.LastReceiver = 2;
  g.LastTrace = 8;
  ApplyStandardGeometry(g, false, {}, error);
  const double want[] = {98, 99, 101, 102, 108, 109, 111, 112};
  for (size_t k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(CmpGeometry.CMPReceiverX[k], want[k]) << k;
  // A table of receiver distances replaces the runs.
  ApplyStandardGeometry(g, true, {-5, -3, 3, 5}, error);
  // Trace 6 is the second channel of the shot at 110, and the table's second distance is -3: 110 -
  // 3 = 107.
  EXPECT_DOUBLE_EQ(CmpGeometry.CMPReceiverX[5], 107);
}

// Midpoints are worked out from shot and receiver when no trace has one in its header. For trace 1
// that gives (1 + 5) / 2 = 3 and (0 + 3) / 2 = 1.5; a single CMPX in trace 2 is enough to leave
// trace 1 at 0.
TEST_F(CmpGeometryTest, HeadersInAndOutAndMissingMidpoints) {
  for (bool oneMidpoint : {false, true}) {
    ResetProgramState();
    MakeLine(3, [&](int t, TTraceRecordWithSamples& h) {
      h.ShotX = t;
      h.ReceiverX = t + 4;
      h.ReceiverY = 3;
      h.FieldRecordNumber = 70 + t;
      if (oneMidpoint && t == 2) h.CMPX = 9;
    });
    bool error = true;
    ReadGeometryFromTraceHeaders(error);
    ASSERT_FALSE(error);
    const CmpGeometryState& g = CmpGeometry;
    // A 3-4-5 triangle: the receiver is 4 along and 3 across from the shot.
    EXPECT_DOUBLE_EQ(g.CMPOffsets[0], 5);
    EXPECT_EQ(g.CMPTraceIntValues[2], 73);
    EXPECT_DOUBLE_EQ(PickUi.CMPTracePositions[2], 3);
    EXPECT_DOUBLE_EQ(g.CMPMidpointX[0], oneMidpoint ? 0 : 3) << oneMidpoint;
    EXPECT_DOUBLE_EQ(g.CMPMidpointY[0], oneMidpoint ? 0 : 1.5) << oneMidpoint;
  }
}

// A cancelled replace must leave the data file byte for byte as it was and the geometry still
// marked as changed. The second save, not cancelled, rewrites the headers, keeps the file size and
// clears the mark.
TEST_F(CmpGeometryTest, ReplaceWritesOnlyACompleteFileOverTheData) {
  const int traces = 1500;  // one progress point at trace 1000
  const fs::path data = MakeLine(traces);
  const auto before = fs::file_size(data);
  std::ifstream in(data, std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int i = 0; i < traces; ++i) {
    CmpGeometry.CMPShotX[size_t(i)] = 1000 + i;
    CmpGeometry.CMPSortNumbers4[size_t(i)] = i / 2 + 1;
  }
  bool error = false, changed = true;
  {
    // The cancel comes at trace 1000 of 1500, with the work half done. The scope ends before the
    // second save so that the cancel does not reach it.
    ScopedRecordingProgress progress;
    progress->cancelAfterPoints = 1;
    SaveGeometryToTraceHeaders(error, changed, true);
  }
  EXPECT_TRUE(error);
  EXPECT_TRUE(changed);
  std::ifstream again(data, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), original);

  SaveGeometryToTraceHeaders(error, changed, true);
  EXPECT_FALSE(error);
  EXPECT_FALSE(changed);
  EXPECT_EQ(fs::file_size(data), before);
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  ASSERT_TRUE(f.Open(data.string(), size, RecordFileMode::Read));
  auto samples = std::make_unique<FilterArray>();
  // Records are addressed from 0, so 1233 is trace 1234. Its shot is 1000 + 1233 = 2233 and its
  // CMP number 1233 / 2 + 1 = 617 in whole numbers, while its samples must come through unchanged.
  LargeSeek(f, 1233);
  ASSERT_TRUE(ReadTraceRecord(f, *samples, 2));
  EXPECT_EQ(CurrentTraceHeader.ShotX, 2233);
  EXPECT_EQ(CurrentTraceHeader.CMPNumber, 617);
  EXPECT_EQ(CurrentTraceHeader.TraceNumber, 1234);
  EXPECT_EQ((*samples)[2], 12342);
}

// A saved layout must read back the same. The file has 14 lines ending in CR LF, with the channel
// count first and the kind and direction last.
TEST_F(CmpGeometryTest, StandardGeometryFiles) {
  TStandardGeometry g;
  g.ChannelCount = 24;
  g.FirstTrace = 3;
  g.LastTrace = 96;
  g.ShotStart = -1.25f;
  g.ShotIncrement = 2;
  g.ReceiverIncrement = 0.5f;
  g.LastReceiver = 11.5f;
  g.Kind = 1;
  g.Direction = 3;
  fs::create_directories(project.root() / "ASCII");
  bool error = true;
  // The typed name has neither folder nor extension; the save puts it in ASCII and adds .STD.
  prompter->inputs.push_back("GEO");
  SaveStandardGeometryFile(g, error);
  ASSERT_FALSE(error);
  const fs::path file = project.root() / "ASCII" / "GEO.STD";
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  // getline drops the LF but not the CR, which is why the lengths and texts below include it.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "24\r");
  EXPECT_EQ(lines[3].size(), 24u);  // 23 characters and the CR
  EXPECT_EQ(lines[13], "3\r");

  TStandardGeometry back;
  LoadStandardGeometryFile(back, error, file.string());
  ASSERT_FALSE(error);
  EXPECT_EQ(back.ChannelCount, 24);
  EXPECT_EQ(back.LastTrace, 96);
  EXPECT_FLOAT_EQ(back.ShotStart, -1.25f);
  EXPECT_FLOAT_EQ(back.LastReceiver, 11.5f);
  EXPECT_EQ(back.Kind, 1);
  EXPECT_EQ(back.Direction, 3);

  // Twelve lines keep the caller's kind and direction.
  std::ofstream shortFile(project.root() / "ASCII" / "SHORT.STD", std::ios::binary);
  for (size_t k = 0; k < 12; ++k) shortFile << lines[k] << "\n";
  shortFile.close();
  TStandardGeometry preset;
  // Kind 0 and direction 2 differ from the saved 1 and 3, so overwriting them would show.
  preset.Kind = 0;
  preset.Direction = 2;
  LoadStandardGeometryFile(preset, error, (project.root() / "ASCII" / "SHORT.STD").string());
  EXPECT_EQ(preset.Kind, 0);
  EXPECT_EQ(preset.Direction, 2);
  EXPECT_EQ(preset.ChannelCount, 24);

  LoadStandardGeometryFile(preset, error, (project.root() / "ASCII" / "NONE.STD").string());
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("error during opening Inputfile " + (project.root() / "ASCII" / "NONE.STD").string()));

  // A typed name may not leave the folder.
  prompter->inputs.push_back("..");
  SaveStandardGeometryFile(g, error);
  EXPECT_TRUE(error);
  // This is the name the typed text would give: ".." followed by ".STD".
  EXPECT_FALSE(fs::exists(project.root() / "ASCII" / "...STD"));
}

}  // namespace
