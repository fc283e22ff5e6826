/*
 * Reads a table of surface points and uses it to set elevations and positions in the trace headers
 * of a profile. The import reads and sorts the points, splits them at x = 0 if surface distances
 * are involved, then passes a per-trace change to the header rewrite. Sorting must come first,
 * since the split and the lookups rely on ascending x. The two branches carry running surface
 * lengths, and the conversions between ground and horizontal distance interpolate in them by
 * binary search.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "core/TopographyFiles.h"
#include "core/GeometryInputFrame.h"
#include "core/GeometryText.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ProfileCoordinates.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace {

constexpr size_t kMaxTopographyPoints = 65000;

// Extends the running length by the straight line from the previous point: (0,0) then (3,4) gives
// lengths 0 and 5. Lengths never fall, which the binary search in SurfaceIndex needs.
void AddToBranch(TopographyBranch& b, double x, double z) {
  double length = 0;
  if (b.Count() > 0) {
    const double dx = x - b.X.back(), dz = z - b.Z.back();
    length = b.Length.back() + std::sqrt(dx * dx + dz * dz);
  }
  b.X.push_back(x);
  b.Z.push_back(z);
  b.Length.push_back(length);
}

// The point a walk along the branch stops at for the surface distance s: the
// first whose length reaches s, else the last.
size_t SurfaceIndex(const TopographyBranch& b, double s) {
  const size_t k = size_t(std::lower_bound(b.Length.begin(), b.Length.end(), s) - b.Length.begin());
  // The branch must not be empty here, or Count() - 1 would wrap; SurfaceToPlan returns before
  // calling in that case.
  return std::min(k, b.Count() - 1);
}

// With points (0,0) and (3,4), a distance of 2 gives f = (5 - 2) / 5 = 0.6, so x = 1.2 and z =
// 1.6. Beyond the last point the ground counts as level: 7 gives x = 5, z = 4. beyondSign sets the
// direction of that extension.
void SurfaceToPlan(const TopographyBranch& b, double& x, double& z, double beyondSign) {
  if (b.Count() == 0) return;
  const double s = std::fabs(x);
  // A NaN would compare false throughout and end up at the branch's first point; x and z are left
  // alone instead.
  if (std::isnan(s)) return;
  const size_t k = SurfaceIndex(b, s);
  const double a = b.Length[k];
  if (s > a) {
    x = b.X[k] + beyondSign * (s - a);
    z = b.Z[k];
  } else if (s == a || k == 0) {
    x = b.X[k];
    z = b.Z[k];
  } else {
    // The length before k is below s and a is above it, so the divisor is positive even with
    // repeated points.
    const double f = (a - s) / (a - b.Length[k - 1]);
    x = b.X[k] + (b.X[k - 1] - b.X[k]) * f;
    z = b.Z[k] + (b.Z[k - 1] - b.Z[k]) * f;
  }
}

}  // namespace

bool ReadTopographyFile(const std::string& FileName, TopographyPoints& Points, UnusedLines& Unused) {
  Points = TopographyPoints{};
  std::string text;
  if (!ReadGeometryTextFile(FileName, text)) return false;
  TextLines lines(text);
  std::string_view line;
  std::vector<std::string_view> items;
  double x = 0, z = 0;
  // The number advances on skipped lines too, so Unused receives true line numbers. At the point
  // limit reading stops and still counts as success.
  for (int64_t number = 1; Points.Count() < kMaxTopographyPoints && lines.Next(line); ++number) {
    SplitFields(line, FieldSeparators::Items, items);
    // A caption or any other line without a number first is no point.
    if (!ParsePointNumber(FieldAt(items, 1), x)) continue;
    // Without an elevation the point keeps the one before; a written one
    // that does not convert is a typing error, not that elevation.
    if (!FieldAt(items, 2).empty() && !ParsePointNumber(FieldAt(items, 2), z)) {
      Unused.Add(number);
      continue;
    }
    Points.X.push_back(x);
    Points.Z.push_back(z);
  }
  return true;
}

void SortTopographyPoints(TopographyPoints& Points) {
  // Indices are sorted rather than x itself, so that each z moves with its x.
  std::vector<size_t> order(Points.Count());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return Points.X[a] < Points.X[b]; });
  TopographyPoints sorted;
  for (size_t k : order) {
    sorted.X.push_back(Points.X[k]);
    sorted.Z.push_back(Points.Z[k]);
  }
  Points = std::move(sorted);
}

bool SplitTopographyAtZero(TopographyPoints& Points, TopographyBranch& Positive, TopographyBranch& Negative) {
  Positive = TopographyBranch{};
  Negative = TopographyBranch{};
  bool zero = false;
  // The snapped zeros are written back into Points, so later elevation lookups see them as well.
  for (double& x : Points.X) {
    if (std::fabs(x) <= 1e-20) x = 0;
    zero = zero || x == 0;
  }
  if (!zero) return false;
  const size_t n = Points.Count();
  // A point at x = 0 passes both this test and the one for the negative side, so both branches
  // start there with length 0.
  for (size_t k = 0; k < n; ++k)
    if (Points.X[k] >= 0) AddToBranch(Positive, Points.X[k], Points.Z[k]);
  for (size_t k = n; k-- > 0;)
    if (Points.X[k] <= 0) AddToBranch(Negative, Points.X[k], Points.Z[k]);
  return true;
}

bool TopographyElevationAt(const TopographyPoints& Points, double X, double& Z) {
  const int64_t left = LastIndexAtOrBelow(Points.X, X);
  const int64_t right = FirstIndexAtOrAbove(Points.X, X);
  if (left < 0 && right < 0) return false;
  if (right < 0) {
    Z = Points.Z[size_t(left)];
  } else if (left < 0) {
    Z = Points.Z[size_t(right)];
  } else {
    const double xl = Points.X[size_t(left)], xr = Points.X[size_t(right)];
    const double zl = Points.Z[size_t(left)], zr = Points.Z[size_t(right)];
    // On a surface point both neighbours share the same x, and zl is taken to avoid dividing by
    // zero. Between (0,10) and (10,20), X = 4 gives 14.
    Z = xr - xl > 0 ? zl + (X - xl) * (zr - zl) / (xr - xl) : zl;
  }
  return true;
}

void SurfaceToPlanPositive(const TopographyBranch& Branch, double& X, double& Z) { SurfaceToPlan(Branch, X, Z, 1); }
void SurfaceToPlanNegative(const TopographyBranch& Branch, double& X, double& Z) { SurfaceToPlan(Branch, X, Z, -1); }

// Inverse of SurfaceToPlanPositive: for points (0,0) and (3,4), 1.2 gives 5 - 5 * 1.8 / 3 = 2, and
// 5 gives 5 + 2 = 7.
double PlanToSurfacePositive(const TopographyBranch& Branch, double D) {
  if (Branch.Count() == 0 || std::isnan(D)) return D;
  const double d = std::fabs(D);
  const size_t k =
      std::min(size_t(std::lower_bound(Branch.X.begin(), Branch.X.end(), d) - Branch.X.begin()), Branch.Count() - 1);
  const double a = Branch.Length[k];
  if (d > Branch.X[k]) return a + (d - Branch.X[k]);
  if (d == a || k == 0 || Branch.X[k] == Branch.X[k - 1]) return a;
  const double p = Branch.Length[k - 1];
  return a + (p - a) * (Branch.X[k] - d) / (Branch.X[k] - Branch.X[k - 1]);
}

double PlanToSurfaceNegative(const TopographyBranch& Branch, double D) {
  if (Branch.Count() == 0 || std::isnan(D)) return D;
  // The branch runs from 0 outwards, its x falling; its lengths count negative.
  const size_t k = std::min(
      size_t(std::partition_point(Branch.X.begin(), Branch.X.end(), [&](double x) { return x > D; }) -
             Branch.X.begin()),
      Branch.Count() - 1);
  // Negated lengths keep the result on the negative side: with points (0,0) and (-3,4), D = -1.2
  // gives -2 and D = -5 gives -7.
  const double a = -Branch.Length[k];
  const double d = std::fabs(D), xk = std::fabs(Branch.X[k]);
  if (Branch.X[k] > D) return a - (d - xk);
  if (D == a || k == 0 || Branch.X[k] == Branch.X[k - 1]) return a;
  const double p = -Branch.Length[k - 1];
  return a + (p - a) * (xk - d) / (xk - std::fabs(Branch.X[k - 1]));
}

void ImportTopographyFile(bool& Failed, const std::string& DataFileName, const std::string& TopographyFileName,
                          bool UpdateShot, bool UpdateReceiver, bool UseTraceX, bool ApplyXZTopography,
                          bool DistanceAlongSurface) {
  // Stays true through every early return and is cleared once the trace headers are rewritten.
  Failed = true;
  if (!ReadProfileHeaderOf(DataFileName)) return;
  const THeaderAsRead asRead = HeaderAsRead(Files.HeaderFileName);
  TopographyPoints points;
  UnusedLines unused("topography file");
  const bool read = ReadTopographyFile(TopographyFileName, points, unused);
  unused.Report(TopographyFileName);
  // A file without a single point would leave every elevation as it was
  // without a word.
  if (!read || points.Count() == 0) {
    ShowErrorAbort("error during opening topography file " + TopographyFileName);
    return;
  }
  SortTopographyPoints(points);
  TopographyBranch positive, negative;
  if ((DistanceAlongSurface || ApplyXZTopography) && !SplitTopographyAtZero(points, positive, negative)) {
    ShowErrorAbort("xz topography must have a value at x=0");
    // Without a zero point the branches are empty, so both surface options are dropped and the run
    // goes on with plain elevations.
    DistanceAlongSurface = ApplyXZTopography = false;
  }

  const double start = Profile.ProfileStart, end = Profile.ProfileEnd;
  const double increment = double(Profile.TraceIncrement);
  bool moved = false;
  double newStart = start, newEnd = end;
  auto elevation = [&](int32_t i, double& x, double& z) {
    // The nominal position counts from trace 1 at the start: start 10 and increment 0.5 put trace
    // 3 at 11.
    const double x0 = UseTraceX ? x : double(i - 1) * increment + start;
    // Looked up before x is replaced. With ApplyXZTopography the conversion below then overwrites
    // z with the elevation at the new horizontal x.
    TopographyElevationAt(points, x0, z);
    if (ApplyXZTopography) {
      if (x < 0)
        SurfaceToPlanNegative(negative, x, z);
      else
        SurfaceToPlanPositive(positive, x, z);
    }
  };
  auto change = [&](int32_t i, TTraceHeaderRecord& h) {
    if (UpdateShot) elevation(i, h.ShotX, h.ShotZ);
    if (UpdateReceiver) elevation(i, h.ReceiverX, h.ReceiverZ);
    // Comes after both updates because they may have replaced the x values being averaged.
    if (UpdateShot && UpdateReceiver) h.CMPX = (h.ShotX + h.ReceiverX) * 0.5;
    if (DistanceAlongSurface && !ApplyXZTopography)
      h.Distance = h.Distance < 0 ? PlanToSurfaceNegative(negative, h.Distance)
                                  : PlanToSurfacePositive(positive, h.Distance);
    if (i == 1 && h.ReceiverX < 0 && !DistanceAlongSurface) {
      moved = true;
      newStart = h.ReceiverX;
      // The range keeps its length: 0 to 50 with a first receiver at -4 becomes -4 to 46.
      newEnd = newStart - start + end;
    }
  };
  // The new range is still held in local variables, so a failed rewrite leaves Profile's start and
  // end as they were.
  if (!RewriteProfileTraceHeaders(DataFileName, change)) return;
  Failed = false;
  if (!moved) return;
  // The header follows the trace file only once that is complete.
  Profile.ProfileStart = newStart;
  Profile.ProfileEnd = newEnd;
  SetProfileDirectionRange(newStart, newEnd);
  // Only the line's ends move; the rest of the header stays as it was read.
  const std::string kept = Files.OutputHeaderFileName;
  WriteEditedHeader({&asRead}, DataFileName, Files.HeaderFileName);
  // Puts back the output header name from before the write, so the import does not redirect later
  // output.
  Files.OutputHeaderFileName = kept;
}
