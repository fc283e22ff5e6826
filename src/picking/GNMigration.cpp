/*
 * Lays a borehole track over the profile as an evenly spaced axis and migrates picks onto it, one
 * reflector class at a time. MigrateGNReflectors drives the run: BuildGNAxis supplies the axis,
 * AxisPointOf ties the sorted picks of a class to axis points, MarkGNSegments marks the ends of
 * their code runs, and MigrateGNClass returns the points that GNResultLine turns into text. The
 * marks must be set before the migration, because its stop criterion reads them. Direction angles
 * come from the shared PickExport table, which the two angle file routines fill, so changes there
 * count from the next class read.
 */
#include <algorithm>
#include <cmath>
#include <fstream>

#include "picking/GNMigration.h"
#include "core/FileNameRoutines.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/NumericGeometry.h"
#include "picking/BoreholeReaders.h"
#include "picking/PickExportText.h"
#include "picking/PickList.h"
#include "picking/PickSaveServices.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "platform/Text1252.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Point3 {
  double x = 0, y = 0, z = 0;
};

// Takes x, y and z from the columns starting at 49, 61 and 73, counted from 1; BuildGNAxis puts
// its interpolated coordinates back at the same columns.
Point3 TrackPoint(const std::string& line) {
  return {ColumnNumber(line, 49, 12), ColumnNumber(line, 61, 12), ColumnNumber(line, 73, 10)};
}

double Length(const Point3& a, const Point3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Deletes the field's columns and inserts the text there; a line shorter than
// the field's first column gets the text at its end.
void ReplaceField(std::string& line, size_t first, size_t width, const std::string& text) {
  // Erasing comes first, so a line that ended inside the field is cut to first - 1 characters and
  // the insert below then lands exactly at its end.
  if (line.size() >= first) line.erase(first - 1, width);
  if (line.size() < first - 1) line += text;
  else line.insert(first - 1, text);
}

// Up and Down compare candidates by z, Left and Right by x.
enum class Direction { Up, Right, Down, Left };

// Splits the circle into quarters around the four directions: 45 is still Up, 46 to 135 Right, 136
// to 225 Down, 226 to 314 Left, and from 315 on Up again. The angle is taken as it comes, without
// reduction to one turn.
Direction DirectionOfAngle(int32_t a) {
  if (a <= 45 || a >= 315) return Direction::Up;
  if (a <= 135) return Direction::Right;
  if (a <= 225) return Direction::Down;
  return Direction::Left;
}

// The best candidate of an axis point.
struct Best {
  // Index into the class's picks; -1 means that no pick reaches this axis point, and such a point
  // is never kept.
  int32_t pick = -1;
  double x = 0, y = 0, z = 0;
  // Both are z or x in the rotated frame, taken before the point is adjusted, and they stay there
  // when x, y and z are turned back. A runnerUp of 0 stands for none.
  double value = 0, runnerUp = 0;
  // Distance from the pick's axis point at which the reflector point should lie.
  double r = 0;
  bool kept = false;
};

// Of several runs through the points kept, the counter of points in a row
// that use one pick (0 for the first of a run) drops the marked picks.
template <typename Order>
void DropRepeatedMarks(std::vector<Best>& best, const std::vector<TGNClassPick>& picks, TGNMark mark,
                       int32_t limit, bool dropAtLimit, Order order) {
  // The runs are counted on a snapshot, so a point dropped in this pass still counts towards the
  // run it belongs to.
  std::vector<char> keptBefore(best.size());
  for (size_t i = 0; i < best.size(); ++i) keptBefore[i] = best[i].kept;
  int32_t previous = -1;
  int64_t counter = 0;
  const int64_t n = int64_t(best.size());
  for (int64_t s = 0; s < n; ++s) {
    const size_t i = size_t(order(s, n));
    // Points already dropped are passed over without ending a run: equal picks on both sides of
    // such a gap count on.
    if (!keptBefore[i]) continue;
    counter = best[i].pick == previous ? counter + 1 : 0;
    previous = best[i].pick;
    const bool marked = picks[size_t(best[i].pick)].Mark == mark;
    // With a limit of 2, dropAtLimit keeps the first two points of a run (counters 0 and 1);
    // without it the first three stay (0, 1 and 2).
    if (marked && (dropAtLimit ? counter >= limit : counter > limit)) best[i].kept = false;
  }
}

}  // namespace

bool BuildGNAxis(const TGNMigrationOptions& Options, TGNAxis& Axis, std::vector<std::string>& AxisLines) {
  Axis = TGNAxis{};
  AxisLines.clear();
  std::vector<std::string> track;
  if (!ReadTextLines(Options.BoreholeFileName, track) || track.empty()) return false;
  const double ti = Profile.TraceIncrement;
  if (ti == 0) return false;
  const int32_t f = std::max<int32_t>(Options.Resolution, 1);
  // The extension is rounded to whole trace increments, so that the axis points still meet the
  // trace positions: 1.2 at an increment of 0.5 becomes 2 increments, or 1.0.
  const double extension = RoundHalfEven(Options.Extrapolation / ti) * ti;
  const double start = Profile.ProfileStart - extension;
  const double end = Profile.ProfileStart + double(Profile.NumberOfTraces - 1) * ti + extension;

  Point3 p1 = TrackPoint(track[0]);
  Point3 p2 = track.size() > 1 ? TrackPoint(track[1]) : p1;
  // segmentLine is the track line at the far end of the current segment, nextLine the first one
  // not yet used. Positions are path lengths counted from the first track point, which lies at 0.
  size_t segmentLine = track.size() > 1 ? 1 : 0, nextLine = 2;
  double segmentStart = 0, length = Length(p1, p2), segmentEnd = length;

  const int64_t product = int64_t(f) * Profile.NumberOfTraces;
  const double steps = RoundHalfEven((end - start) / ti) + 1;
  // Example: 100 traces at increment 0.5, resolution 2 and an extension of 1.0 span 51.5, which
  // gives 104 steps and 208 points. The count stays a double until the limit has been checked, so
  // a huge extension cannot overflow the integer.
  const double n = product <= 1 ? double(product) : double(f) * steps;
  if (n >= kMaxGNAxisPoints + 1) {
    ShowErrorAbort("max. number " + std::to_string(kMaxGNAxisPoints) + " of traces exceeded");
    return false;
  }
  // Written as a negation so that a NaN count is refused as well.
  if (!(n >= 1)) return false;
  const int32_t count = int32_t(n);
  for (int32_t i = 1; i <= count; ++i) {
    // Computed from the index instead of summed up, so rounding errors do not grow along the axis.
    const double p = start + double(i - 1) * ti / f;
    if (p > segmentEnd || length <= 0) {
      if (!(p > segmentEnd)) {
        ShowErrorAbort("profile start coordinate < 0");
        return false;
      }
      // Zero-length pieces of the track are passed over; past its last
      // point the last segment goes on in its direction.
      while ((segmentEnd < p || length <= 0) && nextLine < track.size()) {
        p1 = p2;
        p2 = TrackPoint(track[nextLine]);
        segmentLine = nextLine++;
        segmentStart = segmentEnd;
        length = Length(p1, p2);
        segmentEnd = segmentStart + length;
      }
      // The last piece of track read has no length, so there is no direction to go on in and the
      // division below would be by zero.
      if (length <= 0) {
        ShowErrorAbort("profile start coordinate < 0");
        return false;
      }
    }
    // Share of the segment covered: p = 12.5 on a segment from 10 to 20 gives 0.25. Before the
    // first track point t is negative and past the last one above 1, which extends the end
    // segments in a straight line.
    const double t = (p - segmentStart) / length;
    const Point3 a{p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y), p1.z + t * (p2.z - p1.z)};
    Axis.Position.push_back(p);
    Axis.X.push_back(a.x);
    Axis.Y.push_back(a.y);
    Axis.Z.push_back(a.z);
    // The track line serves as a template: its other columns go into the axis file as they are,
    // while positions and coordinates are replaced.
    std::string line = track[segmentLine];
    ReplaceField(line, 9, 8, FixedText(0.1 * p, 8, 2));
    ReplaceField(line, 17, 8, FixedText(p, 8, 2));
    ReplaceField(line, 49, 12, FixedText(a.x, 12, 3));
    ReplaceField(line, 61, 12, FixedText(a.y, 12, 3));
    ReplaceField(line, 73, 12, FixedText(a.z, 12, 3));
    AxisLines.push_back(std::move(line));
  }
  return true;
}

// A segment's end shows only when the code changes or the list runs out, so end marks are set
// backwards from there and overwrite start marks. With m = 2, three picks of one code become
// Start, End, End.
void MarkGNSegments(std::vector<TGNClassPick>& Picks, int32_t StartEndPicks) {
  const int64_t m = std::max<int32_t>(StartEndPicks, 1);
  const int64_t n = int64_t(Picks.size());
  auto markEnds = [&](int64_t segmentEnd) {
    for (int64_t j = std::max<int64_t>(0, segmentEnd - m); j < segmentEnd; ++j) Picks[size_t(j)].Mark = TGNMark::End;
  };
  int64_t startsLeft = 0;
  for (int64_t k = 0; k < n; ++k) {
    if (k == 0 || Picks[size_t(k)].Code != Picks[size_t(k - 1)].Code) {
      if (k > 0) markEnds(k);
      startsLeft = m;
    }
    if (startsLeft > 0) {
      Picks[size_t(k)].Mark = TGNMark::Start;
      --startsLeft;
    }
  }
  if (n > 0) markEnds(n);
}

// Works in a frame where the borehole runs along +y: every axis point looks for the pick whose
// ellipse reaches farthest in the class direction, the point found is adjusted, turned back into
// track coordinates and then filtered. At most one point per axis point results.
std::vector<TGNPoint> MigrateGNClass(const TGNAxis& Axis, const std::vector<TGNClassPick>& Picks,
                                     const TGNClassSettings& Settings) {
  std::vector<TGNPoint> result;
  const size_t n = Axis.Size();
  if (n == 0 || Picks.empty()) return result;
  std::vector<double> X = Axis.X, Y = Axis.Y, Z = Axis.Z;

  // Plan azimuth of the axis, from +y towards +x.
  const double beta = ArcTan2Full(X[n - 1] - X[0], Y[n - 1] - Y[0]);
  // Replaces each point by its foot on the plan line through the first and last axis points; z is
  // left alone.
  if (Settings.Projection) {
    double slope = 0, intercept = 0, verticalX = 0;
    bool vertical = false;
    LineThroughTwoPoints(X[0], Y[0], X[n - 1], Y[n - 1], slope, intercept, verticalX, vertical);
    for (size_t i = 0; i < n; ++i) {
      double fx = 0, fy = 0;
      FootOfPerpendicular(X[i], Y[i], fx, fy, slope, intercept, verticalX, vertical);
      X[i] = fx;
      Y[i] = fy;
    }
  }
  Direction direction = DirectionOfAngle(Settings.Angle);
  double A = kPi * Settings.Angle / 180;
  // The borehole then runs along +y.
  const double cb = std::cos(beta), sb = std::sin(beta);
  // Turns the plan by the azimuth: an axis from (0, 0) to (10, 0) has an azimuth of 90 degrees and
  // ends at (0, 10) afterwards.
  for (size_t i = 0; i < n; ++i) {
    const double x = X[i], y = Y[i];
    X[i] = cb * x - sb * y;
    Y[i] = sb * x + cb * y;
  }
  double rotation = 0;
  // Turns x and z about the borehole direction until the class direction points to +z. From here
  // on the class counts as Up with angle 0, and the turn is undone after the search.
  if (Settings.RotationAroundZ) {
    rotation = A;
    A = 0;
    direction = Direction::Up;
    const double cr = std::cos(rotation), sr = std::sin(rotation);
    for (size_t i = 0; i < n; ++i) {
      const double x = X[i], z = Z[i];
      X[i] = cr * x - sr * z;
      Z[i] = sr * x + cr * z;
    }
  }
  const double sinA = std::sin(A), cosA = std::cos(A);
  const bool vertical = direction == Direction::Up || direction == Direction::Down;

  // Per pick: its axis point and its reflection ellipse.
  const size_t k = Picks.size();
  const double v = Settings.Velocity;
  std::vector<double> KX(k), KY(k), KZ(k), R(k), H(k), R2Limit(k);
  // The offset is added to the path velocity x time, and half the sum is the long half axis R; H
  // is the short one. Velocity 0.1, time 100 and offset 6 give T = 160, R = 8 and H = sqrt(64 -
  // 9), about 7.42. Velocity is a divisor here and must not be 0.
  for (size_t j = 0; j < k; ++j) {
    const TGNClassPick& p = Picks[j];
    const size_t a = size_t(std::clamp<int32_t>(p.AxisIndex, 0, int32_t(n) - 1));
    KX[j] = X[a], KY[j] = Y[a], KZ[j] = Z[a];
    const double T = std::fabs(p.Offset) / v + p.Time;
    R[j] = 0.5 * T * v;
    const double h2 = R[j] * R[j] - 0.25 * p.Offset * p.Offset;
    H[j] = h2 > 0 ? std::sqrt(h2) : 0.0;
    // Squared reach with a margin: a pick beyond it surely has no candidate.
    R2Limit[j] = R[j] * R[j] * (1 + 1e-9);
  }

  std::vector<Best> best(n);
  for (size_t i = 0; i < n; ++i) {
    const double xi = X[i], yi = Y[i], zi = Z[i];
    Best& b = best[i];
    bool has = false;
    for (size_t j = 0; j < k; ++j) {
      // d1 is the distance across the class direction and d2 the one along the borehole; together
      // they tell how far this axis point lies from the pick's centre.
      const double d1 = vertical ? KX[j] - xi : KZ[j] - zi;
      const double d2 = KY[j] - yi;
      const double u2 = d1 * d1 + d2 * d2;
      if (u2 > R2Limit[j] || R[j] == 0) continue;
      // A pick whose angle comes out 0 gives no candidate.
      const double ratio = std::sqrt(u2) / R[j];
      const float theta = ratio >= -1 && ratio <= 1 ? ArcCosSafe(float(ratio)) : 0.0f;
      if (theta == 0) continue;
      // The point of the ellipse above that distance: with R = H = 5 and a distance of 3 the
      // cosine is 0.6, the sine 0.8 and the height h = 4.
      const double s = std::sin(double(theta)), c = std::cos(double(theta));
      const double sh = s * H[j];
      const double h = std::fabs(sh);
      double x = 0, z = 0;
      if (vertical) {
        z = KZ[j] + cosA * h;
        x = xi + sinA * h;
      } else {
        x = KX[j] + sinA * h;
        z = zi + cosA * h;
      }
      const double value = vertical ? z : x;
      // The outermost candidate wins, and on a tie the pick that comes first in the list stays.
      bool better = !has;
      if (has) {
        switch (direction) {
          case Direction::Up: better = value > b.value; break;
          case Direction::Down: better = value < b.value; break;
          case Direction::Left: better = value < b.value; break;
          case Direction::Right: better = value > b.value; break;
        }
      }
      if (better) {
        // Upwards, the values 5, 3, 8, 6 end with best 8 and runner-up 6. In the other directions
        // only a best value that was displaced becomes the runner-up.
        if (has) b.runnerUp = b.value;
        has = true;
        b.pick = int32_t(j);
        b.x = x, b.y = yi, b.z = z;
        b.value = value;
        b.r = std::sqrt(sh * sh + (c * R[j]) * (c * R[j]));
      } else if (direction == Direction::Up && (value > b.runnerUp || b.runnerUp == 0)) {
        b.runnerUp = value;
      }
    }
    if (!has) continue;
    // Moves the point along the direction until it lies on its ellipse.
    const size_t j = size_t(b.pick);
    auto distance = [&] {
      const double dx = b.x - KX[j], dy = b.y - KY[j], dz = b.z - KZ[j];
      return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    double d = distance();
    // Stops within 0.1 of the wanted distance or after ten steps, so it ends even where the steps
    // do not converge.
    for (int step = 0; std::fabs(d - b.r) > 0.1 && step < 10; ++step) {
      const double e = d - b.r;
      const double sx = b.x >= 0 ? 1.0 : -1.0, sz = b.z >= 0 ? 1.0 : -1.0;
      if (e * (sinA + cosA) < 0) {
        b.x += e * sx * sinA;
        b.z += e * sz * cosA;
      } else {
        b.x -= e * sx * sinA;
        b.z -= e * sz * cosA;
      }
      d = distance();
    }
    // A remaining miss of up to 0.5 is accepted; a point farther off is dropped.
    b.kept = std::fabs(d - b.r) <= 0.5;
  }

  // Back into the frame of the track.
  const double cr = std::cos(-rotation), sr = std::sin(-rotation);
  const double cbb = std::cos(-beta), sbb = std::sin(-beta);
  for (Best& b : best) {
    if (b.pick < 0) continue;
    if (Settings.RotationAroundZ) {
      const double x = b.x, z = b.z;
      b.x = cr * x - sr * z;
      b.z = sr * x + cr * z;
    }
    const double x = b.x, y = b.y;
    b.x = cbb * x - sbb * y;
    b.y = sbb * x + cbb * y;
  }

  const int32_t s = std::max<int32_t>(Settings.StopCriterion, 0);
  // End picks are thinned forwards along the axis and start picks backwards, so an end pick keeps
  // the first points of its run and a start pick the last ones. The second pass counts only what
  // the first has left.
  DropRepeatedMarks(best, Picks, TGNMark::End, s, true, [](int64_t i, int64_t) { return i; });
  DropRepeatedMarks(best, Picks, TGNMark::Start, s, false, [](int64_t i, int64_t count) { return count - 1 - i; });

  if (Settings.SpreadFilter) {
    double sum = 0;
    int64_t used = 0;
    for (const Best& b : best)
      if (b.kept && b.runnerUp != 0) sum += b.r, ++used;
    // K is the reciprocal of the mean distance of the points that have a runner-up. A mean of 5
    // and a factor of 3 allow a gap of 3 x 0.2 = 0.6 between best and runner-up. Without such
    // points K is 0 and nothing is dropped.
    const double K = used > 0 ? 1 / std::fabs(sum / double(used)) : 0.0;
    if (K > 0 && std::isfinite(K))
      for (Best& b : best)
        if (b.kept && std::fabs(b.value - b.runnerUp) > Settings.SpreadFactor * K) b.kept = false;
  }

  for (size_t i = 0; i < n; ++i) {
    const Best& b = best[i];
    if (!b.kept) continue;
    const TGNClassPick& p = Picks[size_t(b.pick)];
    result.push_back({int32_t(i), p.Code, p.Amplitude, b.x, b.y, b.z});
  }
  return result;
}

std::string GNResultLine(const TGNPoint& Point, int32_t Angle, double Position) {
  std::string code = std::to_string(Point.Code);
  // Code 25 is written as 0025; codes with four or more digits stay as they are.
  if (code.size() < 4) code.insert(0, 4 - code.size(), '0');
  std::string line = Utf8Field(code, 8);
  AppendInt(line, Angle, 8);
  AppendFixed(line, Point.Amplitude, 8, 0);
  AppendFixed(line, Position, 8, 2);
  AppendFixed(line, Point.X, 12, 3);
  AppendFixed(line, Point.Y, 12, 3);
  AppendFixed(line, Point.Z, 10, 3);
  return line;
}

namespace {

// The first axis point within 0.01 of a distance; -1 when there is none.
int32_t AxisPointOf(const TGNAxis& axis, double distance) {
  const size_t n = axis.Size();
  if (n == 0) return -1;
  const double first = axis.Position.front();
  const double step = n > 1 ? axis.Position[1] - first : 1.0;
  size_t from = 0, to = n - 1;
  // Even spacing lets the index be computed instead of searched: first position 0, step 0.25 and
  // distance 10 give a = 40, and only points 38 to 42 are tested. The spare point on each side
  // absorbs rounding, and the test against -1 comes before the cast to an unsigned index.
  if (step != 0 && std::isfinite(distance)) {
    const double a = (distance - first) / step;
    const double reach = 0.01 / std::fabs(step);
    const double lo = std::floor(std::min(a - reach, a + reach)) - 1;
    const double hi = std::ceil(std::max(a - reach, a + reach)) + 1;
    if (hi < 0 || lo > double(n - 1)) return -1;
    from = size_t(std::max(lo, 0.0));
    to = size_t(std::min(hi, double(n - 1)));
  }
  for (size_t i = from; i <= to; ++i)
    if (std::fabs(axis.Position[i] - distance) <= 0.01) return int32_t(i);
  return -1;
}

}  // namespace

void MigrateGNReflectors(int32_t Count, TPickList& List, const std::string& FileName,
                         const std::string& DataFileName, bool& Failed, bool UseTraceHeaderPositions,
                         float Velocity, const TGNMigrationOptions& Options, TExportListing& Listing) {
  // Preset so that the early returns below report a failure; cleared once the axis stands.
  Failed = true;
  Listing = TExportListing{};
  if (Profile.TraceIncrement == 0) {
    ShowErrorAbort("trace increment 0 - no migration along the borehole possible");
    return;
  }
  TGNAxis axis;
  std::vector<std::string> axisLines;
  if (!BuildGNAxis(Options, axis, axisLines)) {
    ShowErrorAbort("error during reading from borehole file " + Options.BoreholeFileName);
    return;
  }
  Failed = false;
  const std::string axisFile = AsciiFolder() + "emrbohr.txt";
  {
    // An axis file that cannot be opened does not stop the migration.
    PickTextOutput out(axisFile);
    if (out.Open()) {
      for (const std::string& line : axisLines) out.Line(line);
      out.Commit();
    }
  }
  std::string name = FileName;
  StripFileExt(name);
  const std::string path = Options.OutputFolder + name + ".GNZ";
  if (!EnoughSpaceForSaving(path, int64_t(axis.Size()) * 82)) return;
  TraceHeaderReader headers;
  PickTextOutput out(path);
  if (!OpenProfileThenOutput(true, headers, DataFileName, name, out, "error during opening outputfile ")) {
    Failed = true;
    return;
  }

  const int32_t step = Options.AllCodes ? 1 : kGNCodesPerClass;
  Progress& progress = CurrentProgress();
  BeginLongOperation();
  progress.setMaximum(std::max(0, (Options.MaxCode - Options.MinCode + 1) / step));
  progress.setStep(1);
  progress.setPosition(0);
  int64_t skipped = 0;
  const int32_t count = PicksHeld(Count, List);
  // h is 64 bits wide, so adding the step cannot overflow for a MaxCode near the 32-bit limit.
  for (int64_t h = Options.MinCode; h <= Options.MaxCode; h += step) {
    progress.clearLines();
    progress.addLine("migration started");
    progress.addLine("");
    progress.addLine("reflector class " + std::to_string(h) + " finished");
    // Brings the code down to the start of its block: with blocks of 25, code 30 belongs to class
    // 25 and to row 2 of the angle table.
    const int32_t c0 = Options.AllCodes ? int32_t(h) : int32_t(h / kGNCodesPerClass) * kGNCodesPerClass;
    PickExport.GNMigrationClassCode = c0;
    // Classes beyond the angle table have no direction of their own.
    const int64_t row = h / kGNCodesPerClass + 1;
    int32_t angle = row >= 1 && row <= kGNDirectionClasses ? PickExport.GNDirectionAngles[size_t(row)] : 0;
    if (Options.SwitchAngles) angle = 360 - angle;

    // MarkGNSegments finds its segments from neighbouring picks, so the list must be in order
    // before the class is gathered.
    SortPicks(false, Count, List);
    std::vector<TGNClassPick> picks;
    for (int32_t j = 1; j <= count; ++j) {
      const TPickRecord& p = List.Pick(j);
      // Codes are compared without their sign: block 25 takes 25 to 49 as well as -25 to -49. The
      // result line still carries the signed code.
      const int64_t d = std::llabs(int64_t(p.Code)) - std::llabs(int64_t(c0));
      if (d < 0 || d > step - 1) continue;
      TGNClassPick c;
      c.AxisIndex = AxisPointOf(axis, p.Distance);
      c.Offset = Profile.SourceReceiverDistance;
      TTraceHeaderRecord header;
      if (UseTraceHeaderPositions) {
        if (headers.Read(p.TraceNumber, header)) c.Offset = std::fabs(header.ReceiverX - header.ShotX);
        else c.AxisIndex = -1;
      }
      if (c.AxisIndex < 0) {
        ++skipped;
        continue;
      }
      c.Time = p.Time;
      c.Code = p.Code;
      c.Amplitude = p.Amplitude;
      picks.push_back(c);
    }
    // Done after the unusable picks are left out, so the m picks at each end are counted among
    // those that really take part.
    MarkGNSegments(picks, Options.StartEndPicks);
    TGNClassSettings settings;
    settings.Angle = angle;
    settings.Velocity = Velocity;
    settings.RotationAroundZ = Options.RotationAroundZ;
    settings.Projection = Options.Projection;
    settings.StopCriterion = Options.StopCriterion;
    settings.SpreadFilter = Options.SpreadFilter;
    settings.SpreadFactor = Options.SpreadFactor;
    for (const TGNPoint& point : MigrateGNClass(axis, picks, settings))
      out.Line(GNResultLine(point, angle, axis.Position[size_t(point.AxisIndex)]));
    progress.stepIt();
    // Cancelling only leaves the loop; the classes finished so far are still committed and listed.
    if (!ProcessProgressEvents()) break;
  }
  EndLongOperation();
  headers.Close();
  if (!CommitOutput(out, "error during opening outputfile ")) {
    Failed = true;
    return;
  }
  if (skipped > 0)
    ShowWarning(std::to_string(skipped) +
                " picks not migrated: no borehole axis point within 0.01 of their distance or no readable trace");
  Listing.Shown = ShowTextFileInListBox(path, Listing.Lines);
  PickExport.GNMigDataFileName = path;
  if (Options.View3D) CurrentPickSaveServices().ShowMigrationIn3DPointView(axisFile, path);
}

// The shared table changes only once the file is open. Index 0 of the angles is not used.
bool SaveDirectionAngleFile(const std::string& Path, const std::array<int32_t, kGNDirectionClasses + 1>& Angles) {
  PickTextOutput out(Path);
  if (!out.Open()) return false;
  for (int i = 1; i <= kGNDirectionClasses; ++i) {
    const int32_t code = (i - 1) * kGNCodesPerClass;
    PickExport.GNDirectionAngles[size_t(i)] = Angles[size_t(i)];
    PickExport.GNMigrationClassCode = code;
    out.Line(IntText(code, 6) + IntText(Angles[size_t(i)], 6));
  }
  return out.Commit();
}

bool LoadDirectionAngleFile(const std::string& Path) {
  std::vector<std::string> lines;
  if (!ReadTextLines(Path, lines)) return false;
  // The row follows from the line's place in the file; the code on it is parsed but does not
  // select the row. Rows after the last line read keep their earlier angles.
  for (size_t i = 0; i < lines.size() && i < size_t(kGNDirectionClasses); ++i) {
    int32_t code = 0, angle = 0;
    std::istringstream in(lines[i]);
    if (!(in >> code >> angle)) break;
    PickExport.GNDirectionAngles[i + 1] = angle;
  }
  return true;
}
