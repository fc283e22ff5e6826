// Trace positions from the straight-line geometry of the profile header, and
// the header from the trace positions.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "GeometryFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "geometry/FileHeaderCoordinates.h"
#include "platform/Paths.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

using gtest_geometry::GeometryTest;

TEST(CalcTraceCoordinates, PositionsFromTheHeaderGeometry) {
  struct Case {
    const char* what;
    double startX, endX, startY, endY;
    const char *direction, *constant;
    int type;
    bool lineMode;
    int n, m;
    double x, y, d;
    int scan;
  };
  // On the diagonal, a step of 1 along the line is split into sqrt(0.5) in x and the same in y.
  const double r = std::sqrt(0.5);
  const Case cases[] = {
      {"parallel to x", 0, 100, 5, 5, "X", "Y", 0, false, 3, 1, 1, 5, 1, 1},
      {"diagonal", 0, 100, 0, 100, "X", "Y", 0, false, 3, 1, r, r, 1, 1},
      {"line mode, third line", 0, 100, 5, 5, "X", "Y", 3, true, 1, 3, 0, 9, 0, 1},
      {"line mode along y", 2, 2, 0, 50, "y", "x", 3, true, 5, 2, 4, 2, 2, 2},
      {"no extent along x: runs along y", 7, 7, 1, 9, "X", "Y", 0, false, 3, 1, 7, 2, 8, 1},
      {"along y", 4, 4, 10, 20, "Y", "X", 0, false, 3, 4, 4 + 6, 11, 11, 2},
      {"time slice across z", 0, 10, 0, 0, "X", "Z", 4, false, 3, 1, 1, 0, 1, 1},
      {"line below 1 counts as 1", 0, 100, 5, 5, "X", "Y", 3, true, 2, 0, 0.5, 5, 0.5, 1},
      // Lines recorded from high to low run from their start towards their end.
      {"from high to low x", 100, 0, 5, 5, "X", "Y", 0, false, 3, 1, 99, 5, 101, 1},
      {"from high to low y, no extent along x", 7, 7, 9, 1, "X", "Y", 0, false, 3, 1, 7, 8, 8, 1},
      {"from high to low y along y", 4, 4, 20, 10, "Y", "X", 0, false, 3, 1, 4, 19, 21, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a default Profile, so that nothing set for the case before it has an
    // influence.
    Profile = ProfileState{};
    Profile.StartX = c.startX, Profile.EndX = c.endX, Profile.StartY = c.startY, Profile.EndY = c.endY;
    Profile.StartZ = 0, Profile.EndZ = 0;
    Profile.ProfileDataType = c.type;
    Profile.TraceIncrement = 0.5f;
    Profile.LineIncrement = 2;
    double x = -1, y = -1, d = -1;
    // The value 9 is none of the expected results, so a 1 or 2 afterwards was set by the call. In
    // these cases it is 1 for direction X and 2 for direction Y, in upper or lower case.
    CurrentTraceHeader.ScanDirection = 9;
    CalcTraceCoordinates(c.n, c.m, x, y, d, c.direction, c.constant, c.lineMode);
    EXPECT_NEAR(x, c.x, 1e-12);
    EXPECT_NEAR(y, c.y, 1e-12);
    EXPECT_NEAR(d, c.d, 1e-12);
    EXPECT_EQ(CurrentTraceHeader.ScanDirection, c.scan);
  }
  // With Z as both axes no position can be derived, and the call must leave its output arguments
  // and the scan direction as they were.
  double x = 1, y = 2, d = 3;
  CurrentTraceHeader.ScanDirection = 9;
  CalcTraceCoordinates(2, 1, x, y, d, "Z", "Z", false);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(d, 3);
  EXPECT_EQ(CurrentTraceHeader.ScanDirection, 9);
  // This test has no fixture to reset the program state, so it puts the global Profile back
  // itself.
  Profile = ProfileState{};
}

class FileHeaderFromTracesTest : public GeometryTest {};

// The receivers are out of order on purpose: start and end are the smallest and largest
// coordinate, not those of the first and last trace. The shot coordinates of trace 1, 31 and 41,
// end up in the Z range and in the shot position and offset.
TEST_F(FileHeaderFromTracesTest, HeaderTakesTheRangeOfTheReceivers) {
  struct Case {
    int type;
    std::vector<double> along;
    double start, end;
    float increment;
  };
  // The increment is the range divided by the number of intervals: (15 - 10) / 3 for four traces
  // and (3 - 1) / 2 = 1 for three. Type 5 runs along y, type 0 along x.
  const Case cases[] = {{0, {10, 12, 11, 15}, 10, 15, 5.0f / 3}, {5, {3, 1, 2}, 1, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Profile.ProfileDataType = c.type;
    Profile.TimeIncrement = 0.2f;
    const bool alongY = c.type == 5;
    const std::string file = WriteProfile("HDR", int(c.along.size()), [&](int t, TTraceRecordWithSamples& h) {
      (alongY ? h.ReceiverY : h.ReceiverX) = c.along[size_t(t - 1)];
      (alongY ? h.ReceiverX : h.ReceiverY) = 20 + t;
      h.ShotX = 30 + t, h.ShotY = 40 + t;
    });
    // A wrong increment is set after the header was written, so the expected one has to come from
    // the trace positions.
    Profile.TraceIncrement = 9;
    bool error = true;
    SetFileHeaderFromTraceHeaders(file, error);
    EXPECT_FALSE(error);
    // What was written is read back.
    Profile.StartX = Profile.EndX = Profile.StartY = Profile.EndY = -1;
    ReadParameterFile(1, 1, 3);
    EXPECT_EQ(alongY ? Profile.StartY : Profile.StartX, c.start);
    EXPECT_EQ(alongY ? Profile.EndY : Profile.EndX, c.end);
    EXPECT_EQ(alongY ? Profile.StartX : Profile.StartY, 21);
    EXPECT_EQ(Profile.StartZ, 31);
    EXPECT_EQ(Profile.EndZ, 41);
    EXPECT_EQ(Profile.ShotPosition, 31);
    EXPECT_EQ(Profile.ShotOffset, 41);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, c.increment);
  }
}

// One receiver gives no trace increment: the program would not open the
// profile with that header, so it is not written.
TEST_F(FileHeaderFromTracesTest, AHeaderTheProgramWouldNotOpenIsNotWritten) {
  // Both increments are valid when WriteProfile stores the header, so the file on disk is one the
  // program opens and must stay that way.
  Profile.TraceIncrement = 0.05f;
  Profile.TimeIncrement = 0.2f;
  const std::string file = WriteProfile("ONE", 1, [](int, TTraceRecordWithSamples& h) { h.ReceiverX = 4; });
  const std::string header = HeaderFileNameFromDataName(file);
  const std::string before = Bytes(header);
  // The flag starts as false here and as true in the test of the good case, so each time the call
  // itself has to set it.
  bool error = false;
  SetFileHeaderFromTraceHeaders(file, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("traceincrement <= 0 in parameterfile " + ShownName(header)));
  EXPECT_EQ(Bytes(header), before);
}

TEST_F(FileHeaderFromTracesTest, AnUnreadableFileWritesNoHeader) {
  const std::string file = WriteProfile("GONE", 3);
  const std::string header = HeaderFileNameFromDataName(file);
  const std::string before = Bytes(header);
  // The data file goes but its header stays, so the call fails on opening the data while there is
  // still a header it could overwrite.
  std::filesystem::remove(file);
  // This marks the profile in memory, which must also survive the failure.
  Profile.StartX = 123;
  bool error = false;
  SetFileHeaderFromTraceHeaders(file, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("error during opening inputdatafile " + file));
  EXPECT_EQ(Bytes(header), before);
  EXPECT_EQ(Profile.StartX, 123);
}

}  // namespace
