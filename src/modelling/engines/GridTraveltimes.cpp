/*
 * Computes travel times from one source through a gridded slowness model and, on request, the rays
 * back from the receivers. ComputeGridTraveltimes fills an Engine, whose point lists hold the
 * source at index 0 and receivers or reflector points behind it. Model values go into the slowness
 * grid S, the solver spreads times over the caller's grid T from point 0, and picks and rays are
 * taken from T. A reflection solves twice: down to the reflector points, then onward from them
 * with their arrival times as seeds. Later steps read what earlier ones left in S, T and the point
 * lists, so their order matters.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "modelling/engines/GridTraveltimes.h"
#include "core/GeometryInputFrame.h"
#include "core/HeaderRecord.h"
#include "core/ScratchFile.h"
#include "core/WholeProfile.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterText.h"
#include "modelling/engines/GridResultFiles.h"
#include "modelling/engines/GridSolvers.h"
#include "platform/Prompter.h"
#include "processing/PrestackTravelTimes.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ProfileState.h"

bool RadarValueIsVelocity(double value, int32_t waveType) { return waveType == kWaveRadarVelocity && value < 1; }

double VelocityFromModelValue(double value, int32_t waveType) {
  if (waveType >= 10) return value * 0.001;
  // A permittivity of 9 gives a third of the light speed. Values of 0 or below skip the root and
  // come back unchanged, which SlownessFromModelValue then takes as no velocity.
  if (!RadarValueIsVelocity(value, waveType) && value > 0) return double(GlobalSettings.LightSpeed) / std::sqrt(value);
  return value;
}

float SlownessFromModelValue(double value, int32_t waveType) {
  const double v = VelocityFromModelValue(value, waveType);
  // The test also fails for NaN, so a bad model value turns into a very slow cell instead of
  // spreading through the times.
  return v > 0 ? float(1.0 / v) : 100000.0f;
}

namespace {

// The two extra rows and columns form a border around nodes 1..NodesX and 1..NodesZ, so the solver
// can read neighbours of edge nodes without leaving the array.
void AllocateGrid(TTravelTimeGrid& g, int nodesX, int nodesZ, float value) {
  g.NodesX = nodesX;
  g.NodesZ = nodesZ;
  g.Values.assign(size_t(nodesX + 2) * size_t(nodesZ + 2), value);
}

// Repeats the outermost values in the border. The rows come first because the column copies that
// follow take whole columns, rows 0 and nz + 1 included.
void FillBorder(TTravelTimeGrid& g) {
  const int nx = g.NodesX, nz = g.NodesZ;
  for (int i = 1; i <= nx; ++i) {
    g.At(i, 0) = g.At(i, 1);
    g.At(i, nz + 1) = g.At(i, nz);
  }
  std::copy(g.Column(1), g.Column(1) + g.Stride(), g.Column(0));
  std::copy(g.Column(nx), g.Column(nx) + g.Stride(), g.Column(nx + 1));
  g.At(0, 0) = g.At(1, 1);
  g.At(0, nz + 1) = g.At(1, nz);
  g.At(nx + 1, 0) = g.At(nx, 1);
  g.At(nx + 1, nz + 1) = g.At(nx, nz);
}

// A result of 0 means "no entry" and leaves the caller's computed row in force.
int32_t TableAt(const std::vector<int32_t>& table, int column) {
  return column >= 0 && size_t(column) < table.size() ? table[size_t(column)] : 0;
}

// round(v) + 1 as a grid index; out-of-range values give 0 (outside every grid).
int GridIndex(double v) {
  // The range is tested before the cast because converting a huge value to int is undefined; NaN
  // fails the test too. A position of 2.4 cells rounds to 2 and gives node 3, and -0.4 still gives
  // node 1.
  const double r = std::nearbyint(v);
  if (!(r > -1.0 && r < double(kMaxGridNodesPerDirection) + 2)) return 0;
  return int(r) + 1;
}

std::string MaxMessage(int64_t n, const char* tail) { return "max. number of " + std::to_string(n) + tail; }

// State of one call. It keeps references to the caller's parameters, tables and time grid, so it
// must not outlive the call, and what it changes in P or T the caller sees.
struct Engine {
  Engine(TRayRasterParameters& p, const std::vector<int32_t>& top, const std::vector<int32_t>& sourceRows,
         const std::vector<int32_t>& receiverRows, const TPickList& picks, TTravelTimeGrid& t)
      : P(p), TopRow(top), SourceInterfaceRow(sourceRows), ReceiverInterfaceRow(receiverRows), ReceiverPicks(picks),
        T(t) {}

  TRayRasterParameters& P;
  const std::vector<int32_t>& TopRow;
  const std::vector<int32_t>& SourceInterfaceRow;
  const std::vector<int32_t>& ReceiverInterfaceRow;
  const TPickList& ReceiverPicks;
  int32_t RunKind = 0, ReflectionLayer = 0, OutputTypeCode = 0;
  int32_t ReceiversFromPicks = 0, FirstPick = 0, LastPick = 0, PickSecondCoordinate = 0;
  TTravelTimeGrid& T;

  int NodesX = 0, NodesZ = 0;
  double h = 0;
  TTravelTimeGrid S;
  // Grid column and row of each point: index 0 is the source or the centre of a restart, 1..N - 1
  // are receivers or reflector points, depending on the stage of the run.
  std::vector<int32_t> cols, rows;
  int N = 0;
  TGridSolver solver;
  // Which side of the reflector FillHalfSpace overwrites. It is decided once, before the first
  // pass, and used again for the second.
  bool replaceAbove = false;

  bool Inside(int c, int r) const { return c >= 1 && c <= NodesX && r >= 1 && r <= NodesZ; }

  bool PlaceSource() {
    const int c = GridIndex((P.SourceX - P.XMin) / h);
    int r = GridIndex((P.SourceZ - P.ZMin) / h);
    const bool columnInside = c >= 1 && c <= NodesX;
    // An interface row from the table replaces the row computed from the coordinate. The top row
    // is applied afterwards, so it wins over both: with a top row of 4 the source lies at row 5 or
    // deeper.
    if (P.Interfaces && columnInside && TableAt(SourceInterfaceRow, c) > 0) r = TableAt(SourceInterfaceRow, c) + 1;
    if (columnInside) r = std::max(r, TableAt(TopRow, c) + 1);
    if (!Inside(c, r)) {
      ShowErrorAbort("source outside model - please check");
      return false;
    }
    cols[0] = c;
    rows[0] = r;
    return true;
  }

  // Points 1..N - 1 from the caller's lists; a point off the grid would index
  // outside every grid.
  bool TakeCallerPoints(const std::vector<int32_t>& pc, const std::vector<int32_t>& pr, int32_t count, bool withSource) {
    if (count < 1 || count > kMaxGridPoints || size_t(count) > pc.size() || size_t(count) > pr.size()) {
      ShowErrorAbort(MaxMessage(kMaxGridPoints, " receivers reached - please decrease increment or receiver line"));
      return false;
    }
    N = count;
    cols.resize(size_t(N));
    rows.resize(size_t(N));
    // Without the source, index 0 is left as PlaceSource set it; resizing keeps it.
    for (int k = withSource ? 0 : 1; k < N; ++k) {
      if (!Inside(pc[size_t(k)], pr[size_t(k)])) {
        ShowErrorAbort(k == 0 ? "source outside model - please check" : "receiver outside model - please check");
        return false;
      }
      cols[size_t(k)] = pc[size_t(k)];
      rows[size_t(k)] = pr[size_t(k)];
    }
    return true;
  }

  // The receivers of a line or of a pick range replace points 1..N - 1.
  bool PlaceReceivers() {
    if (ReceiversFromPicks == 1) {
      // One more than the number of picks, for the source at index 0: picks 11 to 20 give 20 - 11
      // + 2 = 11 points. The 64-bit arithmetic keeps extreme pick numbers from overflowing.
      const int64_t n = int64_t(LastPick) - int64_t(FirstPick) + 2;
      if (n > kMaxGridPoints) {
        ShowErrorAbort(MaxMessage(kMaxGridPoints, " receivers reached - please decrease number of picks per shot"));
        return false;
      }
      // An empty pick range still keeps the source point.
      N = int(std::max<int64_t>(n, 1));
      cols.resize(size_t(N));
      rows.resize(size_t(N));
      for (int k = 1; k < N; ++k) {
        // Pick numbers start at 1, and point k takes pick FirstPick + k - 1. Picks keep their own
        // position; they are not moved to an interface or the top row as line receivers are.
        const int64_t index = int64_t(FirstPick) + k - 1;
        if (index < 1 || size_t(index) > ReceiverPicks.Picks.size()) {
          ShowErrorAbort("xz-location of a data traveltime(s) outside model range");
          return false;
        }
        const TPickRecord& pick = ReceiverPicks.Pick(int32_t(index));
        const double second = PickSecondCoordinate == 0 ? pick.ReceiverY : pick.ReceiverZ;
        const int c = GridIndex((pick.ReceiverX - P.XMin) / h), r = GridIndex((second - P.ZMin) / h);
        if (!Inside(c, r)) {
          ShowErrorAbort("xz-location of a data traveltime(s) outside model range");
          return false;
        }
        cols[size_t(k)] = c;
        rows[size_t(k)] = r;
      }
      return true;
    }
    // The ordered ends are written back to the caller's parameters. The extents below are then
    // never negative.
    if (P.ReceiverXStart > P.ReceiverXEnd) std::swap(P.ReceiverXStart, P.ReceiverXEnd);
    if (P.ReceiverZStart > P.ReceiverZEnd) std::swap(P.ReceiverZStart, P.ReceiverZEnd);
    const double lx = P.ReceiverXEnd - P.ReceiverXStart, lz = P.ReceiverZEnd - P.ReceiverZStart;
    double n, stepX, stepZ;
    // The longer extent advances by one grid step per receiver and the shorter one in proportion.
    // With h = 0.5, lx = 10 and lz = 5, n is 20 + 2 = 22, that is the source and 21 receivers,
    // stepX is 0.5 and stepZ 0.25. A line of zero length gives n = 2, a single receiver.
    if (lz > lx) {
      n = std::nearbyint(std::fabs(lz) / h) + 2;
      stepZ = h;
      stepX = lz <= 0 ? 0 : h * lx / lz;
    } else {
      n = std::nearbyint(std::fabs(lx) / h) + 2;
      stepX = h;
      stepZ = lx <= 0 ? 0 : h * lz / lx;
    }
    // Written as a negation so that a NaN count is refused before the cast to int.
    if (!(n <= kMaxGridPoints)) {
      ShowErrorAbort(MaxMessage(kMaxGridPoints, " receivers reached - please decrease increment or receiver line"));
      return false;
    }
    N = int(n);
    cols.resize(size_t(N));
    rows.resize(size_t(N));
    for (int k = 1; k < N; ++k) {
      const int c = GridIndex(((k - 1) * stepX + P.ReceiverXStart - P.XMin) / h);
      int r = GridIndex(((k - 1) * stepZ + P.ReceiverZStart - P.ZMin) / h);
      const bool columnInside = c >= 1 && c <= NodesX;
      if (P.Interfaces && columnInside && TableAt(ReceiverInterfaceRow, c) > 0)
        r = TableAt(ReceiverInterfaceRow, c) + 1;
      if (columnInside) r = std::max(r, TableAt(TopRow, c) + 1);
      if (!Inside(c, r)) {
        ShowErrorAbort("receiver outside model - please check");
        return false;
      }
      cols[size_t(k)] = c;
      rows[size_t(k)] = r;
    }
    return true;
  }

  bool ReadSlownessFromRasterFile() {
    const std::string name = ProjectFolderFile("MODEL", P.ModelName + ".FDP");
    RasterBlockReader reader;
    if (!reader.Open(name)) {
      ShowErrorAbort("error during opening file " + name);
      return false;
    }
    std::vector<float> column(static_cast<size_t>(NodesZ));
    for (int i = 1; i <= NodesX; ++i) {
      // The file is read in sequence, one block of NodesZ values per grid column, so a raster with
      // fewer columns or rows than the grid ends in the error below.
      if (!reader.ReadBlock(column.data(), NodesZ, ModelRecords.RasterValueWidth)) {
        ShowErrorAbort("error during reading file " + name);
        return false;
      }
      float* s = S.Column(i);
      for (int j = 1; j <= NodesZ; ++j) s[j] = SlownessFromModelValue(column[size_t(j - 1)], P.WaveType);
    }
    return true;
  }

  bool ReadSlownessFromVelocityProfile() {
    const std::string name = DiskPathForWriting(PrestackVelocityRasterFileName()).string();
    // Reading the other profile's header changes the global Profile, which the size check needs.
    // The current header is therefore saved first and restored before the result is looked at, so
    // a failure leaves it in place as well.
    SaveCurrentHeaderGlobals();
    ProfileSampleArray traces;
    const bool headerRead = std::filesystem::exists(name) && ReadProfileHeaderOf(name);
    // The sizes are tested before the samples are read, since the copy below takes NodesX traces
    // of NodesZ samples without further checks.
    const bool ok = headerRead && Profile.NumberOfTraces >= NodesX && Profile.NumberOfSamples >= NodesZ &&
                    ReadProfileIntoArray(name, traces);
    RestoreCurrentHeaderGlobals();
    if (!ok) {
      ShowErrorAbort("error during reading file " + name);
      return false;
    }
    for (int i = 1; i <= NodesX; ++i) {
      const float* trace = traces.Trace(i - 1);
      float* s = S.Column(i);
      for (int j = 1; j <= NodesZ; ++j) s[j] = SlownessFromModelValue(trace[j - 1], P.WaveType);
    }
    return true;
  }

  // In the tomography runs T arrives holding the slownesses and is copied from there, so the first
  // call must come before T is reset for the times. The border is filled last, from the finished
  // inner values.
  bool ReadSlowness() {
    bool ok = true;
    if (RunKind == kRunPrestack)
      ok = ReadSlownessFromVelocityProfile();
    else if (RunKind == kRunRaytracing)
      ok = ReadSlownessFromRasterFile();
    else
      for (int i = 1; i <= NodesX; ++i) std::copy(T.Column(i) + 1, T.Column(i) + 1 + NodesZ, S.Column(i) + 1);
    if (ok) FillBorder(S);
    return ok;
  }

  // Carries the slowness of the cell just above each point through the rest of its column, so the
  // medium beyond the reflector no longer shows its own velocity there. For a point at row 5, cell
  // row 4 is copied down to the lower border, or up over rows 0 to 3 if replaceAbove is set. It
  // needs the reflector points in the lists, so it must run before PlaceReceivers replaces them.
  void FillHalfSpace() {
    for (int k = 1; k < N; ++k) {
      const int c = cols[size_t(k)], r = rows[size_t(k)];
      const float v = S.At(c, r - 1);
      if (replaceAbove)
        for (int j = 0; j <= r - 2; ++j) S.At(c, j) = v;
      else
        for (int j = r - 1; j <= NodesZ + 1; ++j) S.At(c, j) = v;
    }
  }

  // The Podvin stencil tries its circular and plane-wave fits only where both neighbour times
  // exceed Tau. The value depends on the slowness at point 0 and must be set again when that point
  // or S changes. With h = 0.5 and a slowness of 0.5 it is 0.7075.
  void SetTau() { solver.Tau = 2.83 * h * S.At(cols[0], rows[0]); }

  // Points 1..N - 1 become the sources of the next pass; returns t0.
  double RestartFromPoints(bool exploding) {
    double t0 = 0;
    std::vector<float> kept(size_t(N), 0.0f);
    int centre = 0;
    if (exploding) {
      int chosen = 1;
      // Type 3 starts from the leftmost column, the other type from the rightmost; among equal
      // columns the first point stays chosen.
      for (int k = 2; k < N; ++k)
        if (OutputTypeCode == 3 ? cols[size_t(k)] < cols[size_t(chosen)] : cols[size_t(k)] > cols[size_t(chosen)])
          chosen = k;
      cols[0] = N > 1 ? cols[size_t(chosen)] : cols[0];
      rows[0] = N > 1 ? rows[size_t(N - 1)] : rows[0];
    } else {
      double best = 999999.0;
      for (int k = 1; k < N; ++k) {
        // The arrival times must be saved here, because T is cleared below before the seeds are
        // written.
        kept[size_t(k)] = T.At(cols[size_t(k)], rows[size_t(k)]);
        if (kept[size_t(k)] <= best) {
          best = kept[size_t(k)];
          centre = k;
        }
      }
      // The earliest arrival becomes the zero of the next pass and its point the centre. Arrivals
      // of 12, 10 and 15 give t0 = 10 and seeds of 2, 0 and 5; the caller adds t0 back after
      // solving.
      t0 = N > 1 ? best : 0;
      if (centre > 0) {
        cols[0] = cols[size_t(centre)];
        rows[0] = rows[size_t(centre)];
      }
    }
    std::fill(T.Values.begin(), T.Values.end(), kNoTravelTime);
    for (int k = 1; k < N; ++k) T.At(cols[size_t(k)], rows[size_t(k)]) = exploding ? 0.0f : float(kept[size_t(k)] - t0);
    return t0;
  }

  // Expands from point 0 over the times already in T, so seeds, Tau and point 0 must be in place
  // beforehand.
  void Solve() {
    solver.x0 = cols[0];
    solver.z0 = rows[0];
    RunExpandingSquare(solver, P.Podvin);
  }
};

}  // namespace

// Each return of false follows a message to the user. Params is also an output: OutputScale is
// raised to at least 1 and the ends of the receiver line may be exchanged.
bool ComputeGridTraveltimes(TRayRasterParameters& Params, int32_t ShotNumber, const std::vector<int32_t>& TopRow,
                            const std::vector<int32_t>& SourceInterfaceRow,
                            const std::vector<int32_t>& ReceiverInterfaceRow, const float& AccumulationOffset,
                            bool AccumulateIntoGridA, int32_t SecondCoordinateIndex, TTravelTimeGrid& TravelTimeGrid,
                            const std::vector<int32_t>& PointColumns, const std::vector<int32_t>& PointRows,
                            std::vector<float>& PointRayLengths, TRayNodeTable& RayColumns, TRayNodeTable& RayRows,
                            TRaySegmentTable& RaySegmentLengths, int32_t PointCount, int32_t RunKind,
                            int32_t ReflectionLayer, int32_t OutputTypeCode, int32_t ReceiversFromPicks,
                            int32_t FirstPick, int32_t LastPick, int32_t PickSecondCoordinate,
                            const TPickList& ReceiverPicks) {
  Engine e(Params, TopRow, SourceInterfaceRow, ReceiverInterfaceRow, ReceiverPicks, TravelTimeGrid);
  e.RunKind = RunKind;
  e.ReflectionLayer = ReflectionLayer;
  e.OutputTypeCode = OutputTypeCode;
  e.ReceiversFromPicks = ReceiversFromPicks;
  e.FirstPick = FirstPick;
  e.LastPick = LastPick;
  e.PickSecondCoordinate = PickSecondCoordinate;
  TRayRasterParameters& P = Params;
  // 1, 2: grid size and its limits.
  const int64_t nodesX = int64_t(P.NX) + 1, nodesZ = int64_t(P.NZ) + 1;
  if (P.OutputScale < 1) P.OutputScale = 1;
  const int32_t savedOutputScale = P.OutputScale;
  if (nodesX > kMaxGridNodesPerDirection) {
    ShowErrorAbort(MaxMessage(nodesX, " points in x-direction reached - please decrease increment or modelsize"));
    return false;
  }
  if (nodesZ > kMaxGridNodesPerDirection) {
    ShowErrorAbort(MaxMessage(nodesZ, " points in z-direction reached - please decrease increment or modelsize"));
    return false;
  }
  if (nodesX < 1 || nodesZ < 1 || !(P.DeltaX > 0)) {
    ShowErrorAbort("number of grid points or rasterincrement <= 0");
    return false;
  }
  // NX counts cells, so 100 cells make 101 nodes. The limits checked above make the narrowing to
  // int lossless.
  e.NodesX = int(nodesX);
  e.NodesZ = int(nodesZ);
  e.h = P.DeltaX;
  const bool exploding = OutputTypeCode == 3 || OutputTypeCode == 4;
  const bool reflection = ReflectionLayer > 0 && !exploding;

  // 3: result files.
  const std::string layer = std::to_string(ReflectionLayer);
  std::string pickFile, rayFile;
  if (ReflectionLayer <= 0) {
    pickFile = ProjectFolderFile("LINEDATA", P.OutputName + ".PCK");
    rayFile = ProjectFolderFile("ASCII", P.OutputName + ".NRA");
  } else if (OutputTypeCode == 4) {
    pickFile = ProjectFolderFile("LINEDATA", "dummy01.PCK");
    rayFile = ProjectFolderFile("ASCII", "dummy01.nra");
  } else {
    // An ordinary reflection writes the rays of its first pass to dummy01.nra and those of the
    // second to dummy02.nra. The pick file carries the layer number, such as a name ending in R3.
    pickFile = ProjectFolderFile("LINEDATA", P.OutputName + "R" + layer + ".PCK");
    rayFile = ProjectFolderFile("ASCII", OutputTypeCode == 3 ? "dummy02.nra" : "dummy01.nra");
    if (reflection) {
      // Applies to the rays of the first pass only; a scale of 5 becomes 2. The saved value is put
      // back before the second pass.
      P.OutputScale = P.SmoothRays ? 1 : std::max(P.OutputScale / 2, 1);
    }
  }

  // 4: the points.
  if (RunKind == kRunRaytracing) {
    e.N = 1;
    e.cols.assign(1, 0);
    e.rows.assign(1, 0);
    if (!e.PlaceSource()) return false;
    const int sc = e.cols[0], sr = e.rows[0];
    // With a reflection layer the caller's points are the reflector, and the receivers are placed
    // only after the restart from it.
    if (ReflectionLayer > 0) {
      if (!e.TakeCallerPoints(PointColumns, PointRows, PointCount, false)) return false;
    } else if (!e.PlaceReceivers()) {
      return false;
    }
    e.cols[0] = sc;
    e.rows[0] = sr;
  } else if (!e.TakeCallerPoints(PointColumns, PointRows, PointCount, true)) {
    return false;
  }

  // 5: the grids.
  TTravelTimeGrid& T = TravelTimeGrid;
  if (RunKind == kRunTomography || RunKind == kRunTomographyFinal) {
    // This grid brings the slownesses in, so it cannot be reallocated and has to match the raster
    // already.
    if (!T.Fits(e.NodesX, e.NodesZ)) {
      ShowErrorAbort("travel-time grid does not fit the raster");
      return false;
    }
  } else {
    AllocateGrid(T, e.NodesX, e.NodesZ, 0.0f);
  }
  AllocateGrid(e.S, e.NodesX, e.NodesZ, 0.0f);
  if (!e.ReadSlowness()) return false;
  // The solver works on these same two grids throughout. The second pass refills them in place, so
  // the pointers stay valid.
  e.solver.S = &e.S;
  e.solver.T = &T;
  e.solver.h = e.h;
  e.solver.CircularFitLimit = P.CircularFitLimit;
  e.solver.Iterations = P.Iterations;

  // 6: the half space beyond the reflector.
  const bool halfSpace = ReflectionLayer > 0 && (RunKind == kRunRaytracing || RunKind == kRunPrestack);
  if (halfSpace) {
    // The first reflector point decides for the whole reflector: if its row is smaller than the
    // receiver line's start depth in grid steps, the cells above are replaced, otherwise those
    // below.
    e.replaceAbove = e.N > 1 && e.rows[1] < int(std::nearbyint((P.ReceiverZStart - P.ZMin) / e.h));
    e.FillHalfSpace();
  }
  // 7, 8.
  std::fill(T.Values.begin(), T.Values.end(), kNoTravelTime);
  e.SetTau();

  // Ray tables: the engine's own for run kind 0, else the caller's.
  TRayNodeTable ownColumns, ownRows;
  TRayTables rays;
  const bool lengths = RunKind == kRunTomography || RunKind == kRunTomographyFinal;
  rays.Columns = RunKind == kRunRaytracing ? &ownColumns : &RayColumns;
  rays.Rows = RunKind == kRunRaytracing ? &ownRows : &RayRows;
  rays.Lengths = lengths;
  rays.Segments = &RaySegmentLengths;
  rays.Totals = &PointRayLengths;
  const bool writesFiles = RunKind != kRunTomography && RunKind != kRunPrestack;
  // Reads the point lists when it is called, so it traces to the reflector points after the first
  // pass and to the receivers at the end.
  auto trace = [&] {
    if (P.ExactRays)
      TraceExactRays(T, e.cols, e.rows, e.N, rays);
    else
      TraceGridRays(T, e.cols, e.rows, e.N, rays);
  };

  // 9: the exploding reflector starts from all points at once.
  if (exploding) {
    // The reflector points must be seeded in T before PlaceReceivers overwrites their entries. Tau
    // follows because point 0 has moved.
    e.RestartFromPoints(true);
    if (!e.PlaceReceivers()) return false;
    e.SetTau();
  }
  // 10, 11.
  e.Solve();
  // The solver gives the one-way time from the reflector; doubling makes it two-way.
  if (exploding)
    for (float& t : T.Values) t *= 2;

  // 12: the second pass of a reflection.
  if (reflection) {
    // The restart moves point 0 to the earliest reflector point, so the true source is kept here
    // and put back before picks and rays are written.
    const int sourceColumn = e.cols[0], sourceRow = e.rows[0];
    if (P.CalculateRays) {
      trace();
      if (writesFiles) WriteRayFile(rayFile, P, T, *rays.Columns, *rays.Rows, e.N);
      rayFile = ProjectFolderFile("ASCII", "dummy02.nra");
    }
    const double t0 = e.RestartFromPoints(false);
    P.OutputScale = savedOutputScale;
    // FillHalfSpace has overwritten part of S, so the model is loaded afresh and the half space
    // laid in again while the lists still hold the reflector points.
    if (!e.ReadSlowness()) return false;
    e.FillHalfSpace();
    if (!e.PlaceReceivers()) return false;
    e.SetTau();
    e.Solve();
    // Turns times since the earliest reflector arrival into times since the shot: 4 after a t0 of
    // 10 becomes 14.
    for (float& t : T.Values) t = float(double(t) + t0);
    e.cols[0] = sourceColumn;
    e.rows[0] = sourceRow;
  }

  // 14: results.
  if (P.RayMethod == 2) {
    AccumulateWavefrontTimes(T, AccumulationOffset,
                             AccumulateIntoGridA ? WavefrontGrids.WavefrontTimeGridA : WavefrontGrids.WavefrontTimeGridB);
    return true;
  }
  if (writesFiles)
    WriteCalculatedPickFile(pickFile, P, T, e.cols, e.rows, e.N, SecondCoordinateIndex, ReflectionLayer, ShotNumber);
  if (P.CalculateRays) {
    trace();
    // Smoothing changes the ray tables and therefore comes before they are written.
    if (P.SmoothRays && ReflectionLayer == 0 && RunKind != kRunPrestack) SmoothRayPaths(e.NodesX, e.NodesZ, e.N, rays);
    if (writesFiles) {
      WriteRayFile(rayFile, P, T, *rays.Columns, *rays.Rows, e.N);
      // For an ordinary reflection, both passes have written their ray files by now.
      if (ReflectionLayer != 0) MergeReflectionRayFiles(P, ReflectionLayer, OutputTypeCode);
    }
  }
  return true;
}
