/*
 * Shifts traces in time to one reference elevation, with elevations interpolated from a point
 * table or read from the trace headers. Correct3DTopography finds the reference and the time
 * range, may project the line onto its axis through a scratch pair, then sums the elevations of
 * all traces before it creates the output and moves the samples. The k-d tree serves the
 * interpolation: ElevationAt asks Nearest quadrant by quadrant, and Search cuts off boxes that
 * cannot win. The steps share the globals Profile, Files and CurrentStep, so what a scratch step
 * changes there must be put back afterwards.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>

#include "processing/TopographyStatics.h"
#include "core/FileNaming.h"
#include "core/ProfileCoordinates.h"
#include "core/ReplacingFile.h"
#include "core/HeaderRecord.h"
#include "core/ScratchFile.h"
#include "core/TopographyFiles.h"
#include "core/TracePositions.h"
#include "core/UnitFactors.h"
#include "core/WholeProfile.h"
#include "geometry/CoordinateOperations.h"
#include "geometry/FileHeaderCoordinates.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/EquidistantTraces.h"
#include "state/GeometryState.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"

namespace {

constexpr int32_t kLeafPoints = 8;
// Start value of the nearest distance. A candidate must be strictly below it, and with
// InverseSquare it is compared with squared distances, so the reach is then 1e10 instead of 1e20.
constexpr double kFarAway = 1e20;
constexpr size_t kTopographyPointLimit = 65000;

// With InverseSquare the square root is left out, so the weight 1/d in ElevationAt becomes 1 over
// the squared distance without a second formula.
double Distance(double dX, double dY, bool InverseSquare) {
  return InverseSquare ? dX * dX + dY * dY : std::sqrt(dX * dX + dY * dY);
}

// Quadrants as the scan assigns them: 0 x>=,y>=; 1 x>=,y<; 2 x<,y<; 3 x<,y>=.
bool XAtOrRight(int q) { return q <= 1; }
bool YAtOrAbove(int q) { return q == 0 || q == 3; }

}  // namespace

// Keeps a reference to Points, so the table must outlive the index and stay unchanged. Dropping
// NaN coordinates also gives nth_element in Build the consistent ordering it needs.
TopographyIndex::TopographyIndex(const TopographyPointTable& Points) : points_(Points) {
  // Points at no finite place never come nearer than 1e20 in the scan.
  for (size_t k = 0; k < Points.X.size(); ++k)
    if (std::isfinite(Points.X[k]) && std::isfinite(Points.Y[k])) order_.push_back(int32_t(k));
  if (!order_.empty()) {
    nodes_.reserve(order_.size() / 4 + 8);
    Build(0, int32_t(order_.size()), 0);
  }
}

// Builds the node over order_[begin, end) and its subtree, and returns its position in nodes_.
// Ranges above 8 points are halved: 20 points give 10 and 10, then four leaves of 5.
int32_t TopographyIndex::Build(int32_t begin, int32_t end, int depth) {
  const int32_t id = int32_t(nodes_.size());
  // The slot is taken before the children are built, so the root is node 0, where Nearest starts.
  nodes_.push_back({});
  Node n{};
  n.begin = begin;
  n.end = end;
  n.minX = n.minY = std::numeric_limits<double>::infinity();
  n.maxX = n.maxY = -std::numeric_limits<double>::infinity();
  // The smallest table index below this node lets Search decide ties without opening the box.
  n.minIndex = std::numeric_limits<int64_t>::max();
  for (int32_t i = begin; i < end; ++i) {
    const int32_t k = order_[size_t(i)];
    n.minX = std::min(n.minX, points_.X[size_t(k)]);
    n.maxX = std::max(n.maxX, points_.X[size_t(k)]);
    n.minY = std::min(n.minY, points_.Y[size_t(k)]);
    n.maxY = std::max(n.maxY, points_.Y[size_t(k)]);
    n.minIndex = std::min<int64_t>(n.minIndex, k);
  }
  if (end - begin > kLeafPoints) {
    // Splitting across the longer side keeps the boxes compact, which makes the bound in Search
    // cut off more.
    const bool byX = (n.maxX - n.minX) >= (n.maxY - n.minY);
    (void)depth;
    const int32_t mid = begin + (end - begin) / 2;
    const std::vector<double>& c = byX ? points_.X : points_.Y;
    // Only partitions around the median. Points with equal coordinates may land in both halves,
    // which does no harm because each child measures its own box.
    std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                     [&c](int32_t a, int32_t b) { return c[size_t(a)] < c[size_t(b)]; });
    n.left = Build(begin, mid, depth + 1);
    n.right = Build(mid, end, depth + 1);
  }
  // Stored only now, because the recursive calls append to nodes_ and may move its storage; a
  // reference held across them would dangle.
  nodes_[size_t(id)] = n;
  return id;
}

// Improves best and kept with the points of this subtree that lie in quadrant q. Both carry over
// between calls, so what one branch finds narrows the next.
void TopographyIndex::Search(int32_t id, int q, double X, double Y, bool InverseSquare, double& best,
                             int64_t& kept) const {
  const Node& n = nodes_[size_t(id)];
  const bool right = XAtOrRight(q), above = YAtOrAbove(q);
  // Does the box reach into the quadrant at all?
  if (right ? !(n.maxX >= X) : !(n.minX < X)) return;
  if (above ? !(n.maxY >= Y) : !(n.minY < Y)) return;
  // A bound no point of the box beats: rounding is monotone, so the bound
  // computed as the points' distances are is never above any of them.
  const double bx = right ? (n.minX > X ? n.minX - X : 0.0) : (n.maxX < X ? n.maxX - X : 0.0);
  const double by = above ? (n.minY > Y ? n.minY - Y : 0.0) : (n.maxY < Y ? n.maxY - Y : 0.0);
  const double bound = Distance(bx, by, InverseSquare);
  // On an equal bound the box is still opened if it may hold an earlier point. With best 5 and
  // kept 7, a box of bound 5 is searched when its minIndex is 3 and skipped when it is 9.
  if (bound > best || (bound == best && (kept < 0 || n.minIndex > kept))) return;
  if (n.left < 0) {
    for (int32_t i = n.begin; i < n.end; ++i) {
      const int64_t k = order_[size_t(i)];
      const double px = points_.X[size_t(k)], py = points_.Y[size_t(k)];
      // The box may straddle the quadrant's border, so each point is tested again, with the same
      // >= and < as the box test.
      if ((px >= X) != right || (py >= Y) != above) continue;
      const double d = Distance(px - X, py - Y, InverseSquare);
      // Ties go to the lower table index, whatever order the tree is walked in. The test kept >= 0
      // stops a point at exactly 1e20 from being taken as a tie with the start value.
      if (d < best || (d == best && kept >= 0 && k < kept)) {
        best = d;
        kept = k;
      }
    }
    return;
  }
  // The nearer child first, so the farther one is mostly cut off.
  const Node& l = nodes_[size_t(n.left)];
  const Node& r = nodes_[size_t(n.right)];
  // Squared distance to the whole box, regardless of the quadrant. It sets only the order of the
  // visits, so it affects speed but not the result.
  const auto gap = [&](const Node& c) {
    const double gx = X < c.minX ? c.minX - X : X > c.maxX ? X - c.maxX : 0.0;
    const double gy = Y < c.minY ? c.minY - Y : Y > c.maxY ? Y - c.maxY : 0.0;
    return gx * gx + gy * gy;
  };
  if (gap(l) <= gap(r)) {
    Search(n.left, q, X, Y, InverseSquare, best, kept);
    Search(n.right, q, X, Y, InverseSquare, best, kept);
  } else {
    Search(n.right, q, X, Y, InverseSquare, best, kept);
    Search(n.left, q, X, Y, InverseSquare, best, kept);
  }
}

// D stays at 1e20 when -1 is returned, so callers must test the index before they use the
// distance.
int64_t TopographyIndex::Nearest(int q, double X, double Y, bool InverseSquare, double& D) const {
  D = kFarAway;
  int64_t kept = -1;
  if (!nodes_.empty() && std::isfinite(X) && std::isfinite(Y)) Search(0, q, X, Y, InverseSquare, D, kept);
  return kept;
}

// Weighted mean of up to four points, one per quadrant; empty quadrants drop out, and 0 is
// returned if none has a point. Elevation 10 at distance 1 and 20 at distance 3 give (10 + 20/3) /
// (1 + 1/3) = 12.5, or 11 with InverseSquare.
double TopographyIndex::ElevationAt(double X, double Y, bool InverseSquare) const {
  double sum = 0, weights = 0;
  for (int q = 0; q < 4; ++q) {
    double d = 0;
    const int64_t k = Nearest(q, X, Y, InverseSquare, d);
    if (k < 0) continue;
    const double e = points_.E[size_t(k)];
    // A point at the place itself gives its elevation directly, which also avoids the division by
    // zero below.
    if (d == 0) return e;
    sum += e / d;
    weights += 1 / d;
  }
  return weights > 0 ? sum / weights : 0;
}

namespace {

bool Refuse(bool& Stop, const std::string& message) {
  ShowErrorOk(message);
  Stop = true;
  return false;
}

bool AlongY(const ProfileState& prof) {
  return !prof.ProfileDirectionAxis.empty() &&
         (prof.ProfileDirectionAxis[0] == 'Y' || prof.ProfileDirectionAxis[0] == 'y');
}

// Receiver point of trace k (from 1) as the correction pass takes it; Line
// and Place follow the ensembles of a 3D file.
void ReceiverPoint(const TTraceHeaderRecord& h, int32_t k, int32_t Line, int32_t Place, bool HeaderCoordinates,
                   double& X, double& Y) {
  X = h.ReceiverX, Y = h.ReceiverY;
  if (HeaderCoordinates) return;
  const ProfileState& prof = Profile;
  const bool cube = prof.ProfileDataType == 3;
  double d = 0;
  int32_t scan = 0;
  CalcTraceCoordinatesFor(cube ? Place : k, cube ? Line : 1, X, Y, d, prof.ProfileDirectionAxis,
                          prof.ProfileConstantAxis, cube, scan);
}

// The line projected onto its axis in the scratch pair DUMMYDAT.DAT/.PAR:
// trace-header coordinates (from the file header when they are not used),
// elevations from the text file of (position along the axis, elevation) the
// traces give, distances along the axis. False when the projection was not
// made; Stop is set only when the run must end.
bool ProjectOntoAxis(bool& Stop, bool& HeaderCoordinates, bool HeaderElevations, const TopographyIndex& Index,
                     bool Squares, std::string& Projected) {
  ProfileState& prof = Profile;
  CurrentStepState& st = CurrentStep;
  const bool alongY = AlongY(prof);
  // The position across the axis may drift by at most 1 % of the profile length: a line from 0 to
  // 100 may drift by 1, not by 2. A refusal here leaves Stop alone, so the correction goes on
  // without projection.
  if (std::fabs(prof.LinePositionEnd - prof.LinePosition) > 0.01 * std::fabs(prof.ProfileStart - prof.ProfileEnd)) {
    ShowWarning("projection only possible for lines strictly orientated into x- or y-direction");
    st.CurStepParam5 = 0;
    return false;
  }
  const std::string textName = Dirs.ProjectDirectory + "/ASCII/dummy_topography.txt";
  std::error_code ec;
  std::filesystem::create_directories(FromStoredName(Dirs.ProjectDirectory + "/ASCII"), ec);
  ReplacingFile textFile;
  if (!textFile.Open(textName)) {
    ShowErrorOk("error during opening dummy topography file - no x-axis project will be done");
    st.CurStepParam5 = 0;
    return false;
  }
  std::ostream& text = textFile.Out();
  text.precision(10);
  // The output names point to the scratch pair from here on. The names and the header globals must
  // both be put back before the caller creates the real output.
  const ProfileFileNames names = Files;
  Projected = Dirs.ProjectDirectory + "/DUMMYDAT.DAT";
  Files.OutputDataFileName = Projected;
  Files.OutputHeaderFileName = Dirs.ProjectDirectory + "/DUMMYDAT.PAR";
  SaveCurrentHeaderGlobals();
  bool ok = false;
  {
    // The block ends the copy run before the coordinate operations work on the same scratch pair.
    WholeFileRun copy(Stop);
    if (copy.Open()) {
      ok = true;
      auto trace = std::make_unique<FilterArray>();
      const int32_t M = copy.InputTraces();
      int32_t line = 1, place = 0, ensemble = 0, nearest = 0;
      double nearestX = 0, nearestZ = 0;
      bool atZero = false;
      for (int32_t k = 1; k <= M && ok; ++k) {
        if (!copy.Read(k, *trace)) {
          ok = false;
          break;
        }
        const TTraceHeaderRecord h = CurrentTraceHeader;
        // A change of ensemble number starts a new line. The first trace is exempt because
        // ensemble has no previous value yet.
        if (k > 1 && h.EnsembleNumber != ensemble) ++line, place = 0;
        ensemble = h.EnsembleNumber;
        ++place;
        double x = 0, y = 0;
        ReceiverPoint(h, k, line, place, HeaderCoordinates, x, y);
        const double X = alongY ? y : x;
        const double z = HeaderElevations ? h.ReceiverZ : Index.ElevationAt(x, y, Squares);
        text << X << ' ' << z << "\r\n";
        atZero = atZero || X == 0;
        if (nearest == 0 || std::fabs(X) < std::fabs(nearestX)) nearest = k, nearestX = X, nearestZ = z;
        if (!copy.WriteKeepingNumber(*trace, h)) ok = false;
      }
      // If no trace stands exactly at 0, a point there gets the elevation of the trace nearest to
      // it. Positions 2, 4 and 6 therefore add 0 with the elevation found at 2.
      if (ok && !atZero && nearest > 0) text << 0.0 << ' ' << nearestZ << "\r\n";
      if (ok) ok = copy.Finish(CurrentStepParameters());
    }
  }
  ok = ok && textFile.Finish();
  RestoreCurrentHeaderGlobals();
  const std::string step = st.CurStepName;
  if (ok) {
    // The scratch pair's header is the input's own, so that the coordinate
    // operations see the line as it was recorded.
    bool failed = !WriteParameterFile(false);
    // The copy gets its coordinates from the file header here, and the flag is switched so that
    // the caller reads them from the trace headers afterwards. For data type 0 the source-receiver
    // distance is zero during the operation and then restored.
    if (!HeaderCoordinates) {
      const float distance = prof.SourceReceiverDistance;
      if (prof.ProfileDataType == 0) prof.SourceReceiverDistance = 0;
      ApplyTraceHeaderCoordinateOperation(Projected, kOpFileHeader, failed);
      prof.SourceReceiverDistance = distance;
      HeaderCoordinates = true;
    }
    // A line along y is exchanged so that its positions stand in x, as in the text file, while
    // elevations and distances are set. The second exchange below turns it back.
    if (!failed && alongY) ApplyTraceHeaderCoordinateOperation(Projected, kOpExchangeXY, failed);
    if (!failed) ImportTopographyFile(failed, Projected, textName, true, true, true, false, false);
    if (!failed) {
      CoordinateRun.StartDistance = float(prof.ProfileStart);
      ApplyTraceHeaderCoordinateOperation(Projected, kOpCalculateDistances, failed);
    }
    if (!failed && alongY) ApplyTraceHeaderCoordinateOperation(Projected, kOpExchangeXY, failed);
    ok = !failed;
  }
  st.CurStepName = step;
  Files = names;
  // Unlike the two early refusals, a failure after the copy has begun ends the whole run.
  if (!ok) Stop = true;
  return ok;
}

}  // namespace

void Correct3DTopography(bool& Stop, const std::string& StepName, const WholeFileParameters& P) {
  (void)StepName;
  ProfileState& prof = Profile;
  CurrentStepState& st = CurrentStep;
  if (!(prof.TimeIncrement > 0)) return;
  double f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, true);
  const double V = double(P.Value4) * f;
  // Written as a negated comparison so that a NaN velocity is refused too.
  if (!(V > 0)) return void(Refuse(Stop, "velocity <= 0"));
  {
    WholeFileRun check(Stop);
    if (check.RefuseSameFile()) return;
  }
  bool headerCoordinates = P.Param1 == 1;
  const bool headerElevations = P.Param2 == 1;
  const bool squares = P.Param3 == 1;
  const bool depths = P.Param4 == 1;
  const bool pureProjection = st.CurStepParam7 == 1;
  const bool manualReference = st.CurStepParam8 == 1;
  // With coordinates and elevations both taken from the trace headers no projection is made, even
  // if one was asked for.
  bool project = (st.CurStepParam5 == 1 || pureProjection) && !(headerCoordinates && headerElevations);
  const double dt = prof.TimeIncrement;
  TopographyPointTable points;
  double zRef = 0, tMax = 0, tMin = 0;
  const std::string& topographyName = OneDDialog.TopographyFileName;
  if (!headerElevations) {
    if (!ReadTopographyPoints(topographyName, false, points)) {
      Stop = true;
      return;
    }
    double zmax = -1e300, zmin = 1e300;
    // The x and y references are taken off before the index is built, since the tree's boxes are
    // computed from these values.
    for (size_t k = 0; k < points.X.size(); ++k) {
      points.X[k] -= double(P.Value1);
      points.Y[k] -= double(P.Value2);
      zmax = std::max(zmax, points.E[k]);
      zmin = std::min(zmin, points.E[k]);
    }
    if (manualReference) zmax = double(P.Value3);
    zRef = zmax;
    // Two-way times of the reference and the lowest point. With zmax 120, zmin 100 and V 0.1 they
    // are 2400 and 2000; a reference no higher than the lowest point is refused below.
    tMax = 2 * zmax / V;
    tMin = 2 * zmin / V;
    if (!(tMax - tMin > 0))
      return void(Refuse(Stop, "topography values not correct -please check topography file " + topographyName));
  }
  TTraceHeaderRecord header;
  if (headerElevations) {
    WholeFileRun scan(Stop);
    if (!scan.OpenInput()) return;
    const int32_t M = scan.InputTraces();
    double shotMax = -1e300, shotMin = 1e300, recMax = -1e300, recMin = 1e300;
    for (int32_t k = 1; k <= M; ++k) {
      if (!scan.ReadHeader(k, header)) return;
      shotMax = std::max(shotMax, header.ShotZ);
      shotMin = std::min(shotMin, header.ShotZ);
      recMax = std::max(recMax, header.ReceiverZ);
      recMin = std::min(recMin, header.ReceiverZ);
    }
    if (M == 0) shotMax = shotMin = recMax = recMin = 0;
    // The automatic reference is the mean of the highest shot and the highest receiver, so tMax
    // covers one way from each. Equal elevations are not refused on this path; they give S = 0.
    zRef = manualReference ? double(P.Value3) : (shotMax + recMax) / 2;
    tMax = 2 * zRef / V;
    tMin = (shotMin + recMin) / V;
  }
  // S is the largest delay in samples, and the output grows by it. A range of 2400 - 2000 at an
  // increment of 0.5 gives 800.
  const int64_t S = !pureProjection && tMax - tMin > 0 ? int64_t(std::nearbyint((tMax - tMin) / dt)) : 0;

  const TopographyIndex index(points);
  // The correction pass reads the projected scratch copy instead of the input.
  const std::string input = Files.DataFileNames[1];
  // Restores the input name on every return below. It refers to the string input, which is
  // declared earlier and so is destroyed later.
  struct InputBack {
    const std::string& name;
    ~InputBack() { Files.DataFileNames[1] = name; }
  } inputBack{input};
  if (project) {
    std::string projected;
    project = ProjectOntoAxis(Stop, headerCoordinates, headerElevations, index, squares, projected);
    if (Stop) return;
    if (project) Files.DataFileNames[1] = projected;
  }
  WholeFileRun run(Stop);
  if (!run.OpenInput()) return;
  const int32_t M = run.InputTraces();
  // Elevation sum of shot and receiver of every trace, before any output.
  std::vector<double> zt(size_t(M) + 1, 0);
  {
    int32_t line = 1, place = 0, ensemble = 0;
    for (int32_t k = 1; k <= M; ++k) {
      if (!run.ReadHeader(k, header)) return;
      if (k > 1 && header.EnsembleNumber != ensemble) {
        ++line;
        place = 0;
      }
      ensemble = header.EnsembleNumber;
      ++place;
      if (headerElevations) {
        zt[size_t(k)] = header.ShotZ + header.ReceiverZ;
        continue;
      }
      double rx = header.ReceiverX, ry = header.ReceiverY, sx = header.ShotX, sy = header.ShotY, d = 0;
      if (!headerCoordinates) {
        int32_t scan = 0;
        const bool cube = prof.ProfileDataType == 3;
        CalcTraceCoordinatesFor(cube ? place : k, cube ? line : 1, rx, ry, d, prof.ProfileDirectionAxis,
                                prof.ProfileConstantAxis, cube, scan);
        // For data type 1 the shot stays at one place for the whole file, with position and offset
        // swapped for a line along y. For other types it is put at the receiver.
        if (prof.ProfileDataType == 1) {
          const bool alongY = !prof.ProfileDirectionAxis.empty() &&
                              (prof.ProfileDirectionAxis[0] == 'Y' || prof.ProfileDirectionAxis[0] == 'y');
          sx = alongY ? double(prof.ShotOffset) : double(prof.ShotPosition);
          sy = alongY ? double(prof.ShotPosition) : double(prof.ShotOffset);
        } else {
          sx = rx;
          sy = ry;
        }
      }
      zt[size_t(k)] = index.ElevationAt(sx, sy, squares) + index.ElevationAt(rx, ry, squares);
    }
  }

  // Added in 64 bits and capped before the output is created; beyond the cap the ends of the
  // shifted traces are cut off.
  const int64_t wanted = int64_t(run.InputSamples()) + S;
  prof.NumberOfSamples = int32_t(std::min<int64_t>(wanted, kMaxSamples));
  if (wanted > kMaxSamples)
    ShowWarning("max. number of samples " + std::to_string(kMaxSamples) + " reached");
  if (!headerElevations && points.X.size() >= kTopographyPointLimit)
    ShowWarning("max. number of topography values " + std::to_string(kTopographyPointLimit) + " reached");
  if (!run.CreateOutput()) return;
  SetProgressBar(M, 1);
  auto in = std::make_unique<FilterArray>();
  auto out = std::make_unique<FilterArray>();
  const int32_t nIn = run.InputSamples(), nOut = prof.NumberOfSamples;
  for (int32_t k = 1; k <= M; ++k) {
    if (!run.Read(k, *in)) break;
    const double tt = zt[size_t(k)] / V;
    // Altitudes give s = S at the highest place and 0 at the lowest; depths run the other way
    // round. The trace is then delayed by S - s samples: with tMax 40, tMin 20, dt 0.5 and tt 30,
    // S is 40, s is 20, and 20 zeros come first.
    const double shift = depths ? (tMax - tt) / dt : (tt - tMin) / dt;
    // Clamping keeps the conversion to an integer defined for huge elevations. A pure projection
    // has s = S = 0 and copies the samples unshifted.
    const int64_t s = pureProjection || !std::isfinite(shift)
                          ? 0
                          : int64_t(std::nearbyint(std::clamp(shift, -1e15, 1e15)));
    TTraceHeaderRecord h = CurrentTraceHeader;
    if (!pureProjection) {
      // The data now belong to the reference level, so the headers must carry it; a later
      // correction from header elevations would otherwise shift them again.
      h.ShotZ = zRef;
      h.ReceiverZ = zRef;
    }
    out->fill(0.0f);
    for (int32_t i = 1; i <= nOut; ++i) {
      const int64_t j = int64_t(i) + s - S;
      if (j >= 1 && j <= nIn) (*out)[size_t(i)] = (*in)[size_t(j)];
    }
    if (!run.Write(*out, h)) break;
    if (run.Progress(k, M)) break;
  }
  // The members of P refer to the caller's variables, so these results get out although P is
  // const.
  P.Value3 = float(zRef);
  P.Param1 = headerCoordinates ? 1 : 0;
  // A projection whose header cannot be rewritten takes the whole output
  // back: the earlier pair of the names returns.
  FileRollback rollback;
  if (project) {
    rollback.Guard(Files.OutputDataFileName);
    rollback.Guard(Files.OutputHeaderFileName);
  }
  if (!run.Finish(P) || !project) return;

  // The projected line's increment from its new distances.
  std::string output = Files.OutputDataFileName;
  float dMin = 0, dMax = 0;
  bool failed = false;
  GetTraceHeaderDistanceRange(output, dMin, dMax, failed);
  const int32_t written = prof.NumberOfTraces;
  // Mean spacing of the traces: distances 0 to 50 over 101 traces give 0.5. A single trace has no
  // spacing and gets 1.
  prof.TraceIncrement = written > 1 ? float((double(dMax) - dMin) / (written - 1)) : 1.0f;
  prof.ProfileEnd = (written - 1) * double(prof.TraceIncrement) + prof.ProfileStart;
  SetProfileDirectionRange(prof.ProfileStart, prof.ProfileEnd);
  if (!WriteParameterFile(false)) {
    rollback.Undo();
    Stop = true;
    return;
  }
  if (st.CurStepParam6 != 1 || failed) return;

  // "make equidistant": resampled into the scratch pair, then copied over
  // the corrected output.
  const ProfileFileNames names = Files;
  const ProfileState before = Profile;
  const std::string stepName = st.CurStepName;
  const std::string scratch = Dirs.ProjectDirectory + "/DUMMYDAT.DAT";
  Files.DataFileNames[1] = output;
  Files.OutputDataFileName = scratch;
  Files.OutputHeaderFileName = Dirs.ProjectDirectory + "/DUMMYDAT.PAR";
  SaveCurrentHeaderGlobals();
  int32_t interpolate = 0, noDelays = 0, unused3 = 0, unused4 = 0;
  float increment = prof.TraceIncrement, first = dMin, last = dMax, bin = 0;
  // E binds to the local variables above, so they must live until the call returns.
  const WholeFileParameters E{interpolate, noDelays, unused3, unused4, increment, first, last, bin};
  st.CurStepName = "make equidist.traces";
  MakeEquidistantTraces(Stop, st.CurStepName, E);
  st.CurStepName = stepName;
  if (!Stop) {
    // The resampled header is written under the output's own header name, then the samples are
    // copied over. If either fails, the guarded pair is brought back, so header and data stay
    // matched.
    Files.OutputHeaderFileName = names.OutputHeaderFileName;
    if (!WriteParameterFile(false) || !CopyProfileData(scratch, output, false, 1, 1)) {
      rollback.Undo();
      Stop = true;
    }
  }
  // This may bring back the projected copy as input name; inputBack replaces it with the original
  // one on return.
  Files = names;
  // The executor puts the input's layout back from these afterwards.
  prof.InputTraceIncrement = before.InputTraceIncrement;
  prof.InputTimeIncrement = before.InputTimeIncrement;
  prof.InputNumberOfSamples = before.InputNumberOfSamples;
  prof.InputNumberOfTraces = before.InputNumberOfTraces;
  prof.InputStartTime = before.InputStartTime;
  prof.InputDataFormatCode = before.InputDataFormatCode;
  prof.InputProfileDirectionAxis = before.InputProfileDirectionAxis;
  prof.InputProfileConstantAxis = before.InputProfileConstantAxis;
}
