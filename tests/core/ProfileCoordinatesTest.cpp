/*
 * Checks how the functions working on the global Profile turn axis letters, start and end
 * coordinates, trace count and increment into a line, and back. SetLine resets the program state
 * and lays down a line of 101 traces 0.5 apart, so each table row starts from known values and any
 * other setting must follow that call. Results are left in Profile, where Start, End and
 * ExpectPoint compare all three coordinates, so an axis that has to stay put is checked along with
 * the one that moves. A scripted prompter records the messages shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ProfileCoordinates.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

const char* kNotCorrect = "profileconstant coordinates not correct";
const char* kRangeWarning =
    "coordinate range in profile direction smaller than range in profile constant - please check";

struct Point {
  double x, y, z;
};

// 101 traces 0.5 apart: a line of length 50.
void SetLine(int type, const char* direction, const char* constant, Point start, Point end) {
  ResetProgramState();
  Profile.ProfileDataType = type;
  Profile.ProfileDirectionAxis = direction;
  Profile.ProfileConstantAxis = constant;
  Profile.StartX = start.x;
  Profile.StartY = start.y;
  Profile.StartZ = start.z;
  Profile.EndX = end.x;
  Profile.EndY = end.y;
  Profile.EndZ = end.z;
  Profile.NumberOfTraces = 101;
  Profile.TraceIncrement = 0.5f;
}

Point Start() { return {Profile.StartX, Profile.StartY, Profile.StartZ}; }
Point End() { return {Profile.EndX, Profile.EndY, Profile.EndZ}; }

void ExpectPoint(Point actual, Point expected) {
  EXPECT_DOUBLE_EQ(actual.x, expected.x);
  EXPECT_DOUBLE_EQ(actual.y, expected.y);
  EXPECT_DOUBLE_EQ(actual.z, expected.z);
}

}  // namespace

TEST(ProfileCoordinates, UpdateDerivesPositionsFromCoordinates) {
  struct Case {
    const char* name;
    int type;
    const char* direction;
    const char* constant;
    Point start, end;
    bool setEnd;
    double profileStart, profileEnd, linePosition, linePositionEnd;
    Point endAfter;
  };
  // Positions run from the start coordinate over the length 50: y 2 to 52 in the row without
  // constant axis, whose line positions are 0. Two rows keep their end although setEnd is true,
  // because it already lies 50 from the start: sqrt(40² + 30²) = 50, and x from 50 down to 0. In
  // the latter ProfileEnd is still 50 + 50 = 100, not the x of the end. Types 1 and 5 choose x and
  // y by type, and move the end even with setEnd false.
  const Case cases[] = {
      {"parallel to x", 0, "x", "y", {0, 5, 0}, {0, 5, 0}, true, 0, 50, 5, 5, {50, 5, 0}},
      {"parallel, end kept without SetEnd", 0, "x", "y", {0, 5, 0}, {0, 5, 0}, false, 0, 50, 5, 5, {0, 5, 0}},
      {"oblique keeps its end", 0, "x", "y", {0, 5, 0}, {40, 35, 0}, true, 0, 50, 5, 35, {40, 35, 0}},
      {"parallel to z", 7, "Z", "X", {3, 4, 10}, {3, 4, 0}, true, 10, 60, 3, 3, {3, 4, 60}},
      {"recorded from high to low x", 0, "x", "y", {50, 5, 0}, {0, 5, 0}, true, 50, 100, 5, 5, {0, 5, 0}},
      {"no constant axis", 0, "Y", "-", {1, 2, 3}, {1, 2, 3}, true, 2, 52, 0, 0, {1, 52, 3}},
      {"type 1 ignores letters", 1, "Z", "Z", {7, 8, 9}, {1, 2, 3}, false, 7, 57, 8, 2, {57, 2, 3}},
      {"type 5 runs along y", 5, "X", "Z", {7, 8, 9}, {1, 2, 3}, false, 8, 58, 7, 1, {1, 58, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLine(c.type, c.direction, c.constant, c.start, c.end);
    Profile.NumberOfSamples = 512;
    Profile.TimeIncrement = 0.25f;
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    UpdateProfileCoordinates(c.setEnd);
    EXPECT_DOUBLE_EQ(Profile.ProfileStart, c.profileStart);
    EXPECT_DOUBLE_EQ(Profile.ProfileEnd, c.profileEnd);
    EXPECT_DOUBLE_EQ(Profile.LinePosition, c.linePosition);
    EXPECT_DOUBLE_EQ(Profile.LinePositionEnd, c.linePositionEnd);
    ExpectPoint(End(), c.endAfter);
    // 512 samples x 0.25 = 128. The two units are composed from the time and distance dimensions
    // set above.
    EXPECT_EQ(Profile.TimeRange, 128.0f);
    EXPECT_EQ(Profile.VelocityUnit, "m/ns");
    EXPECT_EQ(Profile.FrequencyUnit, "MHZ");
  }
}

TEST(ProfileCoordinates, AdjustFitsTheLineToItsLength) {
  struct Case {
    const char* name;
    int type;
    const char* direction;
    const char* constant;
    Point start, end;
    bool keepEnd;
    Point startAfter, endAfter;
  };
  // The direction gets what the length 50 leaves beside the constant extent: sqrt(50² - 30²) = 40.
  // keepEnd decides which end gives way: 40 - 40 moves the start from 7 to 0, while 0 + 40 moves
  // the end from 10 to 40. Types 2 and 6 ignore letters and constant extent and put the end 50
  // past the start, type 6 even with keepEnd true.
  const Case cases[] = {
      {"oblique, start kept", 0, "X", "Y", {0, 5, 0}, {40, 35, 0}, false, {0, 5, 0}, {40, 35, 0}},
      {"oblique, end kept", 0, "X", "Y", {7, 5, 0}, {40, 35, 0}, true, {0, 5, 0}, {40, 35, 0}},
      {"oblique, end moved", 0, "X", "Y", {0, 5, 0}, {10, 35, 0}, false, {0, 5, 0}, {40, 35, 0}},
      {"z direction, end kept", 0, "Z", "X", {0, 0, 99}, {30, 0, 40}, true, {0, 0, 0}, {30, 0, 40}},
      {"no constant axis: full length", 0, "Y", "Q", {0, 0, 0}, {9, 0, 0}, false, {0, 0, 0}, {9, 50, 0}},
      {"type 2 along x", 2, "Y", "Z", {10, 1, 1}, {0, 2, 2}, false, {10, 1, 1}, {60, 2, 2}},
      {"type 6 along y", 6, "X", "Z", {1, 10, 1}, {2, 0, 2}, true, {1, 10, 1}, {2, 60, 2}},
      {"type 3 untouched", 3, "X", "Y", {0, 5, 0}, {10, 35, 0}, false, {0, 5, 0}, {10, 35, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLine(c.type, c.direction, c.constant, c.start, c.end);
    ScopedScriptedPrompter prompter;
    AdjustProfileCoordinates(c.keepEnd);
    ExpectPoint(Start(), c.startAfter);
    ExpectPoint(End(), c.endAfter);
    EXPECT_TRUE(prompter->shown.empty());
  }

  // Negative increment: the line runs backwards from its start.
  SetLine(0, "X", "Y", {100, 0, 0}, {0, 30, 0});
  // Set after SetLine, which would put 0.5 back. The extent is again sqrt(50² - 30²) = 40 but
  // takes the sign of the increment: 100 - 40 = 60.
  Profile.TraceIncrement = -0.5f;
  AdjustProfileCoordinates(false);
  EXPECT_DOUBLE_EQ(Profile.EndX, 60);
}

TEST(ProfileCoordinates, AdjustRefusesALineShorterThanItsConstantExtent) {
  // The y extent 60 exceeds the length 50, so 50² - 60² is negative and there is no x extent that
  // fits.
  SetLine(0, "X", "Y", {0, 0, 0}, {3, 60, 0});
  ScopedScriptedPrompter prompter;
  AdjustProfileCoordinates(false);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, kNotCorrect);
  EXPECT_EQ(prompter->shown[0].kind, PromptKind::Error);
  EXPECT_EQ(prompter->shown[0].button, PromptButton::Abort);
  // The refused line keeps its coordinates, while the derived positions still follow from them: 0
  // + 50 along the line and y 60 at its end.
  ExpectPoint(Start(), {0, 0, 0});
  ExpectPoint(End(), {3, 60, 0});
  EXPECT_DOUBLE_EQ(Profile.ProfileEnd, 50);
  EXPECT_DOUBLE_EQ(Profile.LinePositionEnd, 60);
}

TEST(ProfileCoordinates, TraceIncrementFromTheLine) {
  // The z extent 9 belongs to neither axis and stays out of the length: sqrt(40² + 30²) / 100 =
  // 0.5.
  SetLine(0, "X", "Y", {0, 5, 0}, {40, 35, 9});
  TraceIncrementFromCoordinates();
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.5f);

  // Equal letters, an unknown letter, type 3 or one trace: unchanged.
  struct Unchanged {
    int type;
    const char* constant;
    int32_t traces;
  };
  for (const Unchanged& u : {Unchanged{0, "x", 101}, Unchanged{0, "W", 101}, Unchanged{3, "Y", 101},
                             Unchanged{0, "Y", 1}}) {
    SCOPED_TRACE(std::to_string(u.type) + u.constant + std::to_string(u.traces));
    SetLine(u.type, "X", u.constant, {0, 5, 0}, {40, 35, 9});
    Profile.NumberOfTraces = u.traces;
    // No line in this loop yields 7, so finding it again shows that nothing was written.
    Profile.TraceIncrement = 7;
    TraceIncrementFromCoordinates();
    EXPECT_EQ(Profile.TraceIncrement, 7.0f);
  }

  struct Case {
    const char* direction;
    const char* constant;
    int32_t count;
    float increment;
  };
  // The extents are x 40, y 30 and z 30, and the length is divided by count - 1: 50 / 10 = 5 for
  // 11 traces, 40 / 40 = 1 where the constant letter names no axis. Counts 1 and 0 have no step to
  // divide by and give 0 instead of an infinite or negative increment.
  const Case cases[] = {
      {"X", "Y", 101, 0.5f},  // sqrt(40² + 30²) / 100
      {"Y", "X", 11, 5.0f},
      {"X", "X", 5, 10.0f},   // constant equals direction: only the x extent
      {"Q", "X", 11, 5.0f},   // neither X nor Y: the z pair (extent 30) with x (40)
      {"X", "-", 41, 1.0f},
      {"X", "Y", 1, 0.0f},
      {"X", "Y", 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + c.constant + std::to_string(c.count));
    SetLine(0, c.direction, c.constant, {0, 5, 0}, {40, 35, 30});
    // The divisor comes from this argument, not from Profile.NumberOfTraces, which SetLine leaves
    // at 101 in each row.
    int32_t count = c.count;
    SetTraceIncrementFromLength(count);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, c.increment);
    EXPECT_EQ(count, c.count);
  }
}

TEST(ProfileCoordinates, RangeCheckWarnsOnly) {
  struct Case {
    int type;
    const char* direction;
    const char* constant;
    bool warns;
  };
  // Types 0 and 4 warn when the direction extent is the smaller one: x 10 against y 30, z 20
  // against y 30. Equal letters or an unknown one give nothing to compare. Types 1, 3, 5 and 6
  // stay silent on the very axes that warn for type 0.
  const Case cases[] = {
      {0, "X", "Y", true}, {0, "x", "y", true}, {4, "Z", "Y", true}, {0, "Y", "X", false},
      {0, "X", "X", false}, {0, "X", "W", false}, {1, "X", "Y", false}, {3, "X", "Y", false},
      {5, "X", "Y", false}, {6, "X", "Y", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + c.direction + c.constant);
    // x extent 10, y extent 30, z extent 20.
    SetLine(c.type, c.direction, c.constant, {0, 0, 0}, {10, 30, 20});
    ScopedScriptedPrompter prompter;
    CheckProfileCoordinateRanges();
    EXPECT_EQ(prompter->sawText(kRangeWarning), c.warns);
    if (c.warns) {
      EXPECT_EQ(prompter->shown[0].kind, PromptKind::Warning);
    }
    ExpectPoint(End(), {10, 30, 20});
  }
}

TEST(ProfileCoordinates, RangeAccessorsFollowTheAxisLetters) {
  // Lower-case letters name axes too: y is the direction and z the constant axis.
  SetLine(0, "y", "z", {1, 2, 3}, {4, 5, 6});
  double a = -1, b = -1;
  GetProfileDirectionRange(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  GetProfileConstantRange(a, b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 6);
  SetProfileDirectionRange(20, 50);
  SetProfileConstantRange(30, 60);
  // The shift moves both ends, z 30 to 30.5 and 60 to 60.5, while x, which neither letter names,
  // keeps 1 and 4.
  ShiftProfileConstantRange(0.5f);
  ExpectPoint(Start(), {1, 20, 30.5});
  ExpectPoint(End(), {4, 50, 60.5});

  // A letter that names no coordinate: getters leave results, setters do nothing.
  SetLine(0, "", "W", {1, 2, 3}, {4, 5, 6});
  a = b = -1;
  GetProfileDirectionRange(a, b);
  GetProfileConstantRange(a, b);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, -1);
  SetProfileDirectionRange(9, 9);
  SetProfileConstantRange(9, 9);
  ShiftProfileConstantRange(9);
  ExpectPoint(Start(), {1, 2, 3});
  ExpectPoint(End(), {4, 5, 6});
}
