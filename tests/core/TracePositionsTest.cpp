/*
 * Checks the lookup of traces by position, coordinate or number against small generated files
 * whose header and sample values are known in advance. One fixture covers the range of header
 * distances, the other the header scans, nearest-trace searches, loaders and single reads. The
 * functions under test take much of their input from global state such as Profile, so a test
 * writes its file first, then adjusts the globals, then calls. Both fixtures reset that state
 * before and after a test so that nothing carries over. A scripted prompter collects messages,
 * which lets tests check what was shown, or that nothing was.
 */
#include <gtest/gtest.h>

#include "core/TracePositions.h"

#include <cstring>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

namespace {

// Fixture for GetTraceHeaderDistanceRange, which reports through minD, maxD and failed and may
// also change Plot.UseTraceHeaderDistances.
class TraceHeaderDistanceRangeTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  // Writes a profile and makes it the saved input the range is read with.
  std::string Write(const std::string& name, int traces, double increment,
                    vtest::HeaderFiller header = {}) {
    vtest::TraceFileOptions o;
    o.formatCode = 1;
    o.traceCount = traces;
    o.sampleCount = 4;
    o.distanceIncrement = increment;
    o.header = std::move(header);
    std::string file = project.WriteRawTraces(name, o).string();
    // The range read depends on the saved input values; the last test below overrides one of them,
    // Profile.InputNumberOfTraces, after this call.
    SaveCurrentHeaderGlobals();
    return file;
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  // Start values that no file in these tests yields, so outputs left untouched can be told from
  // results.
  float minD = 5, maxD = 6;
  bool failed = false;
};

TEST_F(TraceHeaderDistanceRangeTest, SpansAllTraceDistances) {
  // The distances are 0, 0.5, -7.25 and 1.5. The minimum lies inside the file, so taking just the
  // first and last trace would miss it.
  std::string file = Write("RANGE", 4, 0.5, [](int t, TTraceRecordWithSamples& h) {
    h.Distance = t == 3 ? -7.25 : (t - 1) * 0.5;
  });
  Plot.UseTraceHeaderDistances = true;
  GetTraceHeaderDistanceRange(file, minD, maxD, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(minD, -7.25f);
  EXPECT_EQ(maxD, 1.5f);
  EXPECT_TRUE(Plot.UseTraceHeaderDistances);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(TraceHeaderDistanceRangeTest, AllZeroDistancesSwitchHeaderDistancesOff) {
  // Increment 0 and no header filler leave the three distances at 0, which gives no usable axis.
  std::string file = Write("ZERO", 3, 0.0);
  Plot.UseTraceHeaderDistances = true;
  GetTraceHeaderDistanceRange(file, minD, maxD, failed);
  EXPECT_TRUE(failed);
  // This case turns the option off and tells the user, while the missing and short files in the
  // next test leave it on and show nothing.
  EXPECT_FALSE(Plot.UseTraceHeaderDistances);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "all traceheader distancies 0 - reset");
  EXPECT_EQ(prompter->shown[0].kind, PromptKind::Information);
}

TEST_F(TraceHeaderDistanceRangeTest, MissingShortOrUnnamedFiles) {
  std::string file = Write("FEW", 2, 1.0);
  Plot.UseTraceHeaderDistances = true;

  // An unnamed file counts as nothing to do: failed ends false and the range keeps its start
  // values 5 and 6.
  std::string empty;
  GetTraceHeaderDistanceRange(empty, minD, maxD, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(minD, 5.0f);
  EXPECT_EQ(maxD, 6.0f);

  std::string missing = (project.rawData() / "NONE.DAT").string();
  GetTraceHeaderDistanceRange(missing, minD, maxD, failed);
  EXPECT_TRUE(failed);

  // Fewer traces on disk than the header promises: no trustworthy range.
  Profile.InputNumberOfTraces = 3;
  // The file holds two traces against the three now promised. This is a failure, but a silent one
  // that leaves the option as it was.
  GetTraceHeaderDistanceRange(file, minD, maxD, failed);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(Plot.UseTraceHeaderDistances);
  EXPECT_TRUE(prompter->shown.empty());
}

// ---------------------------------------------------------------------------

class TraceLookupTest : public ::testing::Test {
 protected:
  // The project is made current after the reset, so the reset cannot clear the choice;
  // LoadersFillPerTraceArrays repeats the pair in this order.
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
  }
  void TearDown() override { ResetProgramState(); }

  // Trace file and header; the current profile describes it afterwards.
  std::string Write(const std::string& name, vtest::TraceFileOptions o) {
    const std::string file = project.WriteRawTraces(name, o).string();
    Profile.TimeIncrement = 1;
    // The parameter file goes to the name in Files.OutputHeaderFileName, so this must be set
    // before WriteParameterFile for the header to belong to the data file.
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
    WriteParameterFile(false);
    return file;
  }

  // Values tell where they came from. With fewer than 100 samples, t * 100 + s names trace and
  // sample, so 302 is sample 2 of trace 3. Distances are 1.5, 4, 6.5, 9 and so on in steps of 2.5.
  static vtest::TraceFileOptions Options(int code, int traces, int samples) {
    vtest::TraceFileOptions o;
    o.formatCode = code;
    o.traceCount = traces;
    o.sampleCount = samples;
    o.sample = [](int t, int s) { return float(t * 100 + s); };
    o.header = [](int t, TTraceRecordWithSamples& h) {
      h.Distance = 2.5 * t - 1;
      h.Marker = int16_t(t % 3);
      h.FieldRecordNumber = 40 + t;
      h.TraceGain = 0.5f * float(t);
      h.ShotX = 10 + t;
      h.ShotY = 20 + t;
      h.ShotZ = 30 + t;
      h.ReceiverX = 100.0 - 2 * t;
      h.ReceiverY = 200.0 + t;
      h.ReceiverZ = -1.0 * t;
    };
    return o;
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

// Compares the packed fields instead of the structs, because padding bytes in a struct have no
// defined content and could differ between equal headers.
void ExpectSameHeader(const TTraceHeaderRecord& a, const TTraceHeaderRecord& b) {
  uint8_t pa[kTraceHeaderFieldBytes], pb[kTraceHeaderFieldBytes];
  PackTraceHeaderFields(a, pa);
  PackTraceHeaderFields(b, pb);
  EXPECT_EQ(0, std::memcmp(pa, pb, sizeof pa));
}

// Reading only the headers gives what reading whole records one after the
// other gives, past the end of the file (the last value repeated) and in the
// buffers left behind, for small records read in runs and large ones read
// header by header.
TEST_F(TraceLookupTest, HeaderScansEqualRecordByRecordReading) {
  // Covers the four format codes with short and long records. For code 2 a record takes 156 + 2 *
  // samples bytes, so 3 samples make 162 bytes and 4100 make 8356.
  struct Case {
    int code, samples;
  } cases[] = {{0, 5}, {1, 7}, {2, 3}, {3, 2100}, {2, 4100}};
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + ", " + std::to_string(c.samples) + " samples");
    const std::string file = Write("SCAN", Options(c.code, 6, c.samples));
    const int count = 8;  // two more than the file holds
    int32_t size = 0;
    TraceRecordSize(size);
    // Both ways of reading must start from the same buffers. Without this copy the second pass
    // would begin with what the first left behind, and a buffer it failed to fill would go
    // unnoticed.
    const TTraceRecordWithSamples startHeader = CurrentTraceHeader;
    const FilterArray startData = TraceData;

    std::vector<float> wantPositions;
    std::vector<int16_t> wantMarkers;
    RecordFile f;
    ASSERT_TRUE(f.Open(file, size, RecordFileMode::Read));
    for (int i = 0; i < count; ++i) {
      // The result is not checked because reads 7 and 8 lie past the end. The header then still
      // holds trace 6, so distance 14 and marker 0 are recorded again.
      ReadTraceRecord(f, TraceData, 3);
      wantPositions.push_back(float(CurrentTraceHeader.Distance));
      wantMarkers.push_back(CurrentTraceHeader.Marker);
    }
    const TTraceRecordWithSamples wantHeader = CurrentTraceHeader;
    const FilterArray wantData = TraceData;

    CurrentTraceHeader = startHeader;
    TraceData = startData;
    // Starts with a stray entry to show that the scan replaces the content instead of appending to
    // it.
    std::vector<float> positions{-9};
    std::vector<int16_t> markers;
    // The file is still positioned behind the first pass, so the scan has to find the start on its
    // own; afterwards it must leave the file at position 0.
    ReadTracePositionsAndMarkers(f, positions, markers, count, 3);
    EXPECT_EQ(positions, wantPositions);
    EXPECT_EQ(markers, wantMarkers);
    EXPECT_EQ(LargeFilePos(f), 0);
    ExpectSameHeader(CurrentTraceHeader, wantHeader);
    EXPECT_EQ(CurrentTraceHeader.Samples, wantHeader.Samples);
    EXPECT_EQ(TraceData, wantData);
  }
}

// The table keeps 1,048,575 positions, and a search in it never looks at the
// entry behind them, which no loader fills.
TEST_F(TraceLookupTest, PositionTableLimits) {
  const std::string file = Write("CAP", Options(2, 3, 2));
  RecordFile f;
  int32_t size = 0;
  TraceRecordSize(size);
  ASSERT_TRUE(f.Open(file, size, RecordFileMode::Read));
  std::vector<float> positions;
  // Asks for more positions than the table may keep, from a file of three traces. The result is
  // cut to the limit, and entries after the third repeat its 6.5.
  ReadTracePositions(f, positions, 1100000, 2);
  ASSERT_EQ(positions.size(), size_t(kMaxStoredTracePositions));
  EXPECT_EQ(positions[0], 1.5f);
  EXPECT_EQ(positions[2], 6.5f);
  EXPECT_EQ(positions.back(), 6.5f);

  // The last entry holds 0, exactly the position searched for, so it would win if the search
  // looked at it. The rest are equally far away at 5, and trace 1 wins as the first of them.
  std::vector<float> table(size_t(kTracePositionTableSize), 5.0f);
  table.back() = 0.0f;
  Profile.NumberOfTraces = 1100000;
  int32_t trace = 0;
  float found = -1;
  FindTraceNearestPosition(trace, table, true, 0.0f, found, std::string());
  EXPECT_EQ(trace, 1);
  EXPECT_EQ(found, 5.0f);
}

TEST_F(TraceLookupTest, NearestTraceFirstOfEquallyNearWins) {
  vtest::TraceFileOptions o = Options(3, 5, 4);
  o.header = [](int t, TTraceRecordWithSamples& h) {
    h.Distance = (t - 1) * 1.0;  // 0 1 2 3 4
    // Trace 4 breaks the rising order of x, so a coordinate search cannot rely on sorted
    // receivers.
    h.ReceiverX = t == 4 ? 2.0 : 10.0 * t;
    h.ReceiverY = 0;
  };
  const std::string file = Write("NEAR", o);
  int32_t trace = 0;
  float found = -1;
  // 1.5 lies between traces 2 and 3: the lower number wins, from the table and from the file.
  for (bool fromTable : {true, false}) {
    std::vector<float> table = {0, 1, 2, 3, 4};
    FindTraceNearestPosition(trace, table, fromTable, 1.5f, found, file);
    EXPECT_EQ(trace, 2);
    EXPECT_EQ(found, 1.0f);
    // A position beyond the last trace gives the last trace, not a failure.
    FindTraceNearestPosition(trace, table, fromTable, 99.0f, found, file);
    EXPECT_EQ(trace, 5);
    EXPECT_EQ(found, 4.0f);
  }
  // Nothing searched: trace 1, FoundPosition as it was.
  found = -1;
  FindTraceNearestPosition(trace, {}, false, 1.0f, found, file + "X");
  EXPECT_EQ(trace, 1);
  EXPECT_EQ(found, -1.0f);

  // Receivers at x = 10, 20, 30, 2, 50: (6, 0) is 4 from traces 1 and 4.
  double distance = -1, x = 0, y = 0;
  // distance returns the header Distance of the trace found, not the gap to the point: trace 1 has
  // 0, and trace 4 below has 3 although (3, 0) is just 1 away from it.
  FindTraceNearestXY(trace, distance, 6, 0, x, y, file);
  EXPECT_EQ(trace, 1);
  EXPECT_EQ(x, 10.0);
  EXPECT_EQ(distance, 0.0);
  FindTraceNearestXY(trace, distance, 3, 0, x, y, file);
  EXPECT_EQ(trace, 4);
  EXPECT_EQ(distance, 3.0);
  EXPECT_EQ(x, 2.0);
}

TEST_F(TraceLookupTest, LoadersFillPerTraceArrays) {
  const std::string file = Write("LOAD", Options(2, 4, 6));
  // Clears what Write left in the globals, so the loader has to get format and sizes from the
  // files on disk.
  ResetProgramState();
  project.MakeCurrentProject();
  Files.DataFileNames[1] = file;
  int32_t size = 0;
  LoadCurrentTracePositions(size);
  // 168 bytes: 156 for the header and two for each of the six samples.
  EXPECT_EQ(size, 156 + 2 * 6);
  EXPECT_EQ(TraceLookup.TracePositionTable, (std::vector<float>{1.5f, 4, 6.5f, 9}));

  // The caller sizes the array; the zeros differ from the four gains expected, so each must come
  // from the file.
  DisplayTrace.TraceGainFactors.assign(4, 0.0f);
  Profile.InputNumberOfSamples = 6;
  LoadTraceGains();
  EXPECT_EQ(DisplayTrace.TraceGainFactors, (std::vector<float>{0.5f, 1, 1.5f, 2}));

  std::vector<double> sx, sy, sz, rx, ry, rz;
  bool failed = true;
  ReadTraceCoordinateArrays(file, sx, sy, sz, rx, ry, rz, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(sx, (std::vector<double>{11, 12, 13, 14}));
  EXPECT_EQ(sz, (std::vector<double>{31, 32, 33, 34}));
  EXPECT_EQ(rx, (std::vector<double>{98, 96, 94, 92}));
  EXPECT_EQ(rz, (std::vector<double>{-1, -2, -3, -4}));

  ReadTraceCoordinateArrays(file + "X", sx, sy, sz, rx, ry, rz, failed);
  EXPECT_TRUE(failed);
  // A failed read still leaves sx with four entries.
  EXPECT_EQ(sx.size(), 4u);
}

TEST_F(TraceLookupTest, SingleReads) {
  const std::string file = Write("ONE", Options(1, 4, 5));
  int32_t size = 0;
  TraceRecordSize(size);
  Profile.DataFormatCode = 3;  // the read uses the code passed and restores this one
  // The trace is the position divided by 10, rounded and counted from 1: 24.9 gives 2.49, then 2,
  // then trace 3. Positions outside the grid go to the nearest end, and 1e300 has to be limited
  // before it is turned into an integer.
  struct Case {
    double position;
    int trace;
  } cases[] = {{-50, 1}, {0, 1}, {15, 3}, {25, 3}, {24.9, 3}, {1e300, 4}};
  for (const Case& c : cases) {
    FilterArray samples;
    samples.fill(-1);
    // Grid 0, 10, 20, 30: 15 and 25 are halves and go to the even neighbour.
    ReadTraceAtPosition(file, size, 1, 4, 5, c.position, 0, 0, 0, 10, 0, samples);
    EXPECT_EQ(samples[1], float(c.trace * 100 + 1)) << c.position;
    EXPECT_EQ(samples[5], float(c.trace * 100 + 5)) << c.position;
    EXPECT_EQ(Profile.DataFormatCode, 3);
  }
  FilterArray samples;
  samples.fill(-1);
  ReadTraceAtPosition(file + "X", size, 1, 4, 5, 10, 0, 0, 0, 10, 0, samples);
  // With no file to read, the samples become 0 instead of keeping the -1 they were filled with.
  EXPECT_EQ(samples[3], 0.0f);

  // ReadSampleAndPosition takes no format code, so the global one must now match the file again.
  Profile.DataFormatCode = 1;
  float value = -1, position = -1;
  ReadSampleAndPosition(file, 3, 2, value, position);
  EXPECT_EQ(value, 302.0f);
  EXPECT_EQ(position, 6.5f);
  // Sample 0, trace 0, trace 5 of 4 and sample 6 of 5. Outside the data the value is set to 0
  // while the position keeps what the caller had.
  struct Outside {
    int trace, sample;
  } outside[] = {{3, 0}, {0, 1}, {5, 1}, {1, 6}};
  for (const Outside& o : outside) {
    value = -1;
    position = -1;
    ReadSampleAndPosition(file, o.trace, o.sample, value, position);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(position, -1.0f);
  }
  // A trace the header promises but the file lacks is no value either.
  Profile.NumberOfTraces = 9;
  ReadSampleAndPosition(file, 7, 1, value, position);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(position, -1.0f);
  double exact = 0;
  ReadSampleAndPositionDouble(file, 4, 5, value, exact);
  EXPECT_EQ(value, 405.0f);
  EXPECT_EQ(exact, 9.0);
}

TEST_F(TraceLookupTest, ProfileRangeGoesToTheDirectionAxis) {
  // The member pointer names the start field expected to change, so one loop can check a different
  // axis per case. The lower-case y selects Y too.
  struct Case {
    const char* axis;
    double ProfileState::*start;
  } cases[] = {{"X", &ProfileState::StartX}, {"y", &ProfileState::StartY}, {"Z", &ProfileState::StartZ},
               {"", &ProfileState::StartZ}};
  for (const Case& c : cases) {
    ResetProgramState();
    Profile.ProfileDirectionAxis = c.axis;
    float from = 12.5f, to = 80;
    SetProfileRangeFromSingles(from, to);
    EXPECT_EQ(Profile.*c.start, 12.5) << c.axis;
    // Taking the expected 12.5 off the sum leaves the other two starts, which must still be 0
    // after the reset.
    const double others = Profile.StartX + Profile.StartY + Profile.StartZ - 12.5;
    EXPECT_EQ(others, 0.0) << c.axis;
  }
}

}  // namespace
