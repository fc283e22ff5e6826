/*
 * Keeps the coordinates, length and trace increment of the global Profile in step with one
 * another. The data type and the direction and constant letters choose which start and end pair a
 * function works on, and the pairs point into Profile, so writing through them changes the state
 * itself. Some functions go from count and increment to an end coordinate, others from the
 * coordinates back to the increment. AdjustProfileCoordinates first runs UpdateProfileCoordinates,
 * then solves the start or end along the line again.
 */
#include <algorithm>
#include <cmath>

#include "core/ProfileCoordinates.h"
#include "core/UnitFactors.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace {

// Both pointers are null when a letter names no axis; test the pair before dereferencing it.
struct CoordinatePair {
  double* start = nullptr;
  double* end = nullptr;
  explicit operator bool() const { return start != nullptr; }
};

char AxisLetter(const Str20& axis) {
  if (axis.empty()) return '\0';
  const char c = axis[0];
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

CoordinatePair PairOfLetter(char letter) {
  switch (letter) {
    case 'X': return {&Profile.StartX, &Profile.EndX};
    case 'Y': return {&Profile.StartY, &Profile.EndY};
    case 'Z': return {&Profile.StartZ, &Profile.EndZ};
    default: return {};
  }
}

char DirectionLetter() { return AxisLetter(Profile.ProfileDirectionAxis); }
char ConstantLetter() { return AxisLetter(Profile.ProfileConstantAxis); }
CoordinatePair DirectionPair() { return PairOfLetter(DirectionLetter()); }
CoordinatePair ConstantPair() { return PairOfLetter(ConstantLetter()); }

bool RunsAlongX(int32_t type) { return type == 1 || type == 2; }
bool RunsAlongY(int32_t type) { return type == 5 || type == 6; }

// Counts the spaces between traces, not the traces: 101 traces 0.5 apart span 50.
double ProfileLength() { return double(Profile.NumberOfTraces - 1) * double(Profile.TraceIncrement); }

bool IsXyzLetter(char c) { return c == 'X' || c == 'Y' || c == 'Z'; }

// True when the line's start and end agree in the two coordinates other than
// the one of `direction`.
bool ParallelTo(char direction) {
  // Compared exactly: the slightest difference in another coordinate makes the line oblique, and
  // UpdateProfileCoordinates then keeps its end.
  const bool sameX = Profile.StartX == Profile.EndX;
  const bool sameY = Profile.StartY == Profile.EndY;
  const bool sameZ = Profile.StartZ == Profile.EndZ;
  switch (direction) {
    case 'X': return sameY && sameZ;
    case 'Y': return sameX && sameZ;
    case 'Z': return sameX && sameY;
    default: return false;
  }
}

// An end that lies the line's length before its start.
bool RecordedBackwards(double Start, double End, double Length) {
  // Start 50, end 0 and length 50 give back = 50, a match; start 0 and end 50 give -50, which is
  // none. The tolerance is relative, with 1e-9 added for very short lines.
  const double back = Start - End, length = std::fabs(Length);
  return back > 0 && std::fabs(back - length) <= 1e-6 * std::max(back, length) + 1e-9;
}

}  // namespace

// SetEnd matters only in the last branch; types that run along X or Y get their end coordinate
// rewritten regardless.
void UpdateProfileCoordinates(bool SetEnd) {
  const int32_t type = Profile.ProfileDataType;
  const double length = ProfileLength();
  if (RunsAlongX(type)) {
    Profile.ProfileStart = Profile.StartX;
    Profile.LinePosition = Profile.StartY;
    Profile.LinePositionEnd = Profile.EndY;
    Profile.ProfileEnd = Profile.ProfileStart + length;
    Profile.EndX = Profile.ProfileEnd;
  } else if (RunsAlongY(type)) {
    Profile.LinePosition = Profile.StartX;
    Profile.LinePositionEnd = Profile.EndX;
    Profile.ProfileStart = Profile.StartY;
    Profile.ProfileEnd = Profile.ProfileStart + length;
    Profile.EndY = Profile.ProfileEnd;
  } else {
    const CoordinatePair direction = DirectionPair();
    // A direction letter that names no axis leaves ProfileStart as it was, and the end is still
    // counted from it.
    if (direction) Profile.ProfileStart = *direction.start;
    Profile.ProfileEnd = Profile.ProfileStart + length;
    // An oblique line keeps its end point, and so does a line recorded from
    // high to low whose end lies its length before its start (its increment
    // stored positive); any other parallel line ends a length on.
    if (SetEnd && direction && ParallelTo(DirectionLetter()) && !RecordedBackwards(*direction.start, *direction.end, length))
      *direction.end = Profile.ProfileEnd;
    Profile.LinePosition = 0;
    Profile.LinePositionEnd = 0;
    if (const CoordinatePair constant = ConstantPair()) {
      Profile.LinePosition = *constant.start;
      Profile.LinePositionEnd = *constant.end;
    }
  }
  // Counts samples, not the spaces between them: 400 samples at 0.5 make 200.
  Profile.TimeRange = float(Profile.NumberOfSamples) * Profile.TimeIncrement;
  float distanceFactor = 1, timeFactor = 1;
  DimensionFactors(distanceFactor, timeFactor, Profile.VelocityUnit, true);
}

// KeepEnd chooses which side is solved, the start from a fixed end or the end from a fixed start.
// Types that run along X or Y ignore it and keep their start.
void AdjustProfileCoordinates(bool KeepEnd) {
  UpdateProfileCoordinates(!KeepEnd);
  // ProfileEnd was just set to start plus length, so s is -1 only for a negative length. Squaring
  // below loses that sign, and s puts it back.
  const double s = Profile.ProfileStart > Profile.ProfileEnd ? -1.0 : 1.0;
  const double length = ProfileLength();
  // The length does not depend on the constant axis, so it is kept even when
  // the constant letter names no coordinate (that extent is then 0).
  const float lengthSq = float(length * length);
  float constantSq = 0;
  if (const CoordinatePair constant = ConstantPair()) {
    const double delta = *constant.end - *constant.start;
    constantSq = float(delta * delta);
  }
  const int32_t type = Profile.ProfileDataType;
  if (RunsAlongX(type)) {
    Profile.EndX = Profile.StartX + s * std::sqrt(double(lengthSq));
  } else if (RunsAlongY(type)) {
    Profile.EndY = Profile.StartY + s * std::sqrt(double(lengthSq));
  } else if (type == 3) {
    // A 3D file's ends are those of one of its lines, which lie a line
    // increment apart across it: the line holds its share of the traces.
    // Without a line increment the lines are not told apart.
    const CoordinatePair direction = DirectionPair(), constant = ConstantPair();
    const double across = constant && DirectionLetter() != ConstantLetter() ? *constant.end - *constant.start : 0;
    // An extent of 10 across at a line increment of 2 makes 6 lines; 600 traces then give 100 to
    // each, and at 0.5 apart a line is 49.5 long.
    const double lines = std::nearbyint(std::fabs(across) / double(Profile.LineIncrement)) + 1;
    const int32_t n = Profile.NumberOfTraces;
    // The order matters: a positive line increment and lines <= n are established before the cast
    // and the modulo, so the divisor lies in 1..n. Traces that do not divide evenly among the
    // lines leave the ends as they are.
    if (direction && Profile.LineIncrement > 0 && lines <= double(n) && n % int32_t(lines) == 0) {
      const double line = double(n / int32_t(lines) - 1) * double(Profile.TraceIncrement);
      if (KeepEnd)
        *direction.start = *direction.end - s * line;
      else
        *direction.end = *direction.start + s * line;
    }
  } else {
    // The length is the hypotenuse and the constant extent one side: length 50 and extent 30 leave
    // 40 along the direction axis. A longer extent has no solution, and the square root below
    // would get a negative number.
    if (lengthSq < constantSq) {
      ShowErrorAbort("profileconstant coordinates not correct");
      return;
    }
    const double d = std::sqrt(double(lengthSq) - double(constantSq));
    if (const CoordinatePair direction = DirectionPair()) {
      if (KeepEnd)
        *direction.start = *direction.end - s * d;
      else
        *direction.end = *direction.start + s * d;
    }
  }
}

// Works from coordinates to increment: extents of 3 and 4 are a line of 5, which over 11 traces
// gives 0.5. Type 3, fewer than two traces, or axes that are missing or equal leave the increment
// unchanged.
void TraceIncrementFromCoordinates() {
  if (Profile.ProfileDataType == 3 || Profile.NumberOfTraces < 2) return;
  const char a = DirectionLetter(), b = ConstantLetter();
  const CoordinatePair pa = PairOfLetter(a), pb = PairOfLetter(b);
  if (!pa || !pb || a == b) return;
  const double da = *pa.end - *pa.start;
  const double db = *pb.end - *pb.start;
  Profile.TraceIncrement = float(std::sqrt(da * da + db * db) / double(Profile.NumberOfTraces - 1));
}

// Takes the count from its caller and, unlike TraceIncrementFromCoordinates, writes the increment
// in every case, 0 for fewer than two traces. A constant axis that is missing or equals the
// direction counts as no extent across.
void SetTraceIncrementFromLength(int32_t& TraceCount) {
  const char direction = DirectionLetter(), constant = ConstantLetter();
  CoordinatePair dp = PairOfLetter(direction);
  // Any letter other than X or Y falls back to Z, so dp is never null when dereferenced below.
  if (direction != 'X' && direction != 'Y') dp = PairOfLetter('Z');
  const float e = float(std::fabs(*dp.end - *dp.start));
  float f = 0;
  const CoordinatePair cp = PairOfLetter(constant);
  if (cp && constant != direction) f = float(std::fabs(*cp.end - *cp.start));
  if (TraceCount >= 2)
    Profile.TraceIncrement = float(std::sqrt(double(e) * e + double(f) * f) / double(TraceCount - 1));
  else
    Profile.TraceIncrement = 0;
}

void CheckProfileCoordinateRanges() {
  const int32_t type = Profile.ProfileDataType;
  if (RunsAlongX(type) || RunsAlongY(type) || type == 3) return;
  const char a = DirectionLetter(), b = ConstantLetter();
  if (!IsXyzLetter(a) || !IsXyzLetter(b) || a == b) return;
  const CoordinatePair pa = PairOfLetter(a), pb = PairOfLetter(b);
  if (std::fabs(*pa.end - *pa.start) < std::fabs(*pb.end - *pb.start))
    ShowWarning("coordinate range in profile direction smaller than range in profile constant - please check");
}

// Leaves both arguments untouched when the direction letter names no axis, so callers should give
// them values first.
void GetProfileDirectionRange(double& StartValue, double& EndValue) {
  if (const CoordinatePair p = DirectionPair()) {
    StartValue = *p.start;
    EndValue = *p.end;
  }
}

void SetProfileDirectionRange(double StartValue, double EndValue) {
  if (const CoordinatePair p = DirectionPair()) {
    *p.start = StartValue;
    *p.end = EndValue;
  }
}

void EndProfileAtLastTrace() {
  // Held at 0 so that a profile without traces ends at its start, not one increment before it.
  const int32_t spaces = std::max(Profile.NumberOfTraces - 1, 0);
  Profile.ProfileEnd = Profile.ProfileStart + double(spaces) * double(Profile.TraceIncrement);
  SetProfileDirectionRange(Profile.ProfileStart, Profile.ProfileEnd);
}

void GetProfileConstantRange(double& StartValue, double& EndValue) {
  if (const CoordinatePair p = ConstantPair()) {
    StartValue = *p.start;
    EndValue = *p.end;
  }
}

void SetProfileConstantRange(double StartValue, double EndValue) {
  if (const CoordinatePair p = ConstantPair()) {
    *p.start = StartValue;
    *p.end = EndValue;
  }
}

// Moves both ends alike, so the extent across the line, from which AdjustProfileCoordinates solves
// the other side, keeps its size.
void ShiftProfileConstantRange(float Delta) {
  if (const CoordinatePair p = ConstantPair()) {
    *p.start += Delta;
    *p.end += Delta;
  }
}
