/*
 * Migrates unstacked traces by summation: each output sample adds up the input samples found at
 * the travel time from shot to image point plus that from image point to receiver.
 * PrestackMigration reads the step's parameters, scans the trace headers for the geometry, lays
 * out the output line and axis, and then loops over output positions and input traces. The one-way
 * times come from straight rays computed on the fly, or from first-arrival tables that
 * BuildCurvedTables fills beforehand. A one-way time of 0 means "does not contribute" throughout.
 * The routines share the global Profile, Files and Flags: the helpers that write velocity files
 * put Profile and Files back, while the main routine turns Profile into the output's header.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <fstream>
#include <filesystem>
#include <type_traits>

#include "processing/PrestackMigration.h"
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "core/NumericBasics.h"
#include "core/ProfileCoordinates.h"
#include "core/UnitFactors.h"
#include "core/WholeProfile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "processing/FrequencyFilters.h"
#include "processing/KirchhoffMigration.h"
#include "processing/PrestackTravelTimes.h"
#include "processing/TimeDomainFilters.h"
#include "processing/TopographyStatics.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileResampling.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "processing/VelocityDataFile.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"
#include "state/SecondaryWindowState.h"
#include "velocity/VelocityModels.h"

namespace {

// Limit for points collected from trace headers; traces after the first 65000 add none.
constexpr size_t kMaxTopographyPoints = 65000;

// The values are those of the step's first parameter. The first two use straight rays, the other
// two read first-arrival tables.
enum Method : int32_t { kConstant = 0, kModel2D = 1, kCurvedFast = 2, kCurvedSlow = 3 };
enum Topography : int32_t { kNoTopography = 0, kAltitudeFile, kDepthFile, kAltitudeHeader, kDepthHeader };

// Nearest integer, halves to even, in the current (default) rounding mode.
inline long RoundToEven(double x) {
#if defined(__SSE2__) && defined(__x86_64__)
  // Rounds by the current mode, as lrint does, in a single instruction, which matters because the
  // summation calls it for each sample of each trace. A value out of range becomes the most
  // negative long and later fails the n >= 1 test.
  return long(_mm_cvtsd_si64(_mm_set_sd(x)));
#else
  return std::lrint(x);
#endif
}

// Infinite, undefined or huge values give 0, because converting them to an integer would be
// undefined.
int64_t Round(double x) { return std::isfinite(x) && std::fabs(x) < 4e18 ? int64_t(std::nearbyint(x)) : 0; }

// Index rnd((x - start) / step) + 1, limited to 1..count.
int32_t ClampedIndex(double x, double start, double step, int32_t count) {
  // A step of 0 gives index 1. For x = 0.26, start 0 and step 0.1 the quotient 2.6 rounds to 3,
  // and the index is 4.
  const double q = step != 0 ? (x - start) / step : 0;
  return int32_t(std::clamp<int64_t>(Round(std::clamp(q, -1e9, 1e9)) + 1, 1, std::max(count, 1)));
}

// Where a trace's shot and receiver lie: the coordinate along their line and
// the x position the offsets are measured with.
struct TracePlace {
  double shot = 0, receiver = 0;
};

// First-arrival tables of the curved-ray methods: for output column c and
// source s the times of Entries grid rows, in memory or in the scratch file
// DUMMYFILE.TIM (records of Entries times, source by source).
struct CurvedTables {
  // A source is an output column when its line runs along x, and a grid row when the line runs
  // along y or z. ReceiverSources stays 0 unless the receivers have a table of their own.
  int32_t Columns = 0, Entries = 0, ShotSources = 0, ReceiverSources = 0;
  // T1 serves the shots, and the receivers too unless OwnReceivers is set. It stays empty when the
  // times are in the scratch file.
  std::vector<float> T1, T2;
  bool InFile = false, OwnReceivers = false;
  std::string ScratchName;
  std::fstream Scratch;

  float* At(std::vector<float>& T, int32_t Sources, int32_t c, int32_t s) {
    // Memory is ordered by column, then source, then row, unlike the file. With 10 sources of 5
    // entries, column 2 and source 3 start at (10 + 2) * 5 = 60.
    return T.data() + (size_t(c - 1) * size_t(Sources) + size_t(s - 1)) * size_t(Entries);
  }
  // Out[1..Entries] := the times of source s (from 1) at column c; false
  // for a source the tables do not hold.
  bool Column(bool Receiver, int32_t c, int32_t s, FilterArray& Out) {
    const bool own = Receiver && OwnReceivers;
    const int32_t sources = own ? ReceiverSources : ShotSources;
    if (s < 1 || s > sources || c < 1 || c > Columns) return false;
    if (InFile) {
      // An earlier failed read would otherwise leave the stream in an error state, and the next
      // seek and read would fail as well.
      Scratch.clear();
      // The file holds all columns of source 1, then those of source 2, and so on. With 100
      // columns of 50 entries, source 2 at column 3 is record 102, at byte 20400.
      Scratch.seekg(std::streamoff((int64_t(s - 1) * Columns + (c - 1)) * Entries * int64_t(sizeof(float))));
      Scratch.read(reinterpret_cast<char*>(Out.data() + 1), std::streamsize(Entries) * std::streamsize(sizeof(float)));
      // A source that was not written because of a cancel ends in a short read and is reported as
      // false.
      return bool(Scratch);
    }
    const float* t = At(own ? T2 : T1, sources, c, s);
    std::copy(t, t + Entries, Out.begin() + 1);
    return true;
  }
  ~CurvedTables() {
    // The stream is closed before the file is deleted, since some systems refuse to remove an open
    // file. An error on removal is ignored.
    if (Scratch.is_open()) Scratch.close();
    if (!ScratchName.empty()) {
      std::error_code ec;
      std::filesystem::remove(FromStoredName(ScratchName), ec);
    }
  }
};

// The velocity data file over the output line (NumberOfTraces columns from
// XMin at Dx, Rows samples at Dx) and the tables of every source. False,
// with Stop set, when the run is to end.
// The velocity data file moved down by each column's row offset, its top
// filled with the first value, through the scratch pair DUMMYDAT.
bool ShiftVelocityFileForTopography(const std::string& Name, const std::vector<int32_t>& Offsets) {
  // The whole-file run works on the global Profile and Files, so both are kept here and restored
  // on success and failure alike.
  const ProfileState saved = Profile;
  const ProfileFileNames names = Files;
  ProfileState header;
  bool ok = ReadOtherProfileHeader(Name, header);
  if (ok) {
    Profile = header;
    SaveCurrentHeaderGlobals();
    Files.DataFileNames[1] = Name;
    const std::string scratch = Dirs.ProjectDirectory + "/DUMMYDAT.DAT";
    Files.OutputDataFileName = scratch;
    Files.OutputHeaderFileName = Dirs.ProjectDirectory + "/DUMMYDAT.PAR";
    // A local flag: a stop inside this copy run does not reach the caller directly, which learns
    // of a failure from the return value.
    bool stop = false;
    WholeFileRun run(stop);
    ok = run.Open();
    auto trace = std::make_unique<FilterArray>();
    const int32_t n = run.InputSamples();
    for (int32_t k = 1; ok && k <= run.InputTraces(); ++k) {
      ok = run.Read(k, *trace);
      if (!ok) break;
      // The surface value lands on the column's surface row.
      const int32_t e =
          std::clamp(k < int32_t(Offsets.size()) ? Offsets[size_t(k)] - 1 : 0, 0, std::max(n - 1, 0));
      // The shift is done in place and must run from the bottom up, or it would read samples
      // already overwritten. With e = 2 the samples a b c d e become a a a b c.
      for (int32_t i = n; i >= 1; --i) (*trace)[size_t(i)] = i > e ? (*trace)[size_t(i - e)] : (*trace)[1];
      ok = run.WriteKeepingNumber(*trace, CurrentTraceHeader);
    }
    int32_t p[4] = {};
    float v[4] = {};
    const WholeFileParameters none{p[0], p[1], p[2], p[3], v[0], v[1], v[2], v[3]};
    // The scratch result replaces the file under its own name only after all traces were written
    // and the run was finished.
    ok = ok && run.Finish(none) && CopyProfileData(scratch, Name, false, 1, 1);
  }
  Profile = saved;
  Files = names;
  return ok;
}

// The velocity data file VELOC0001.DAT of a model list or the adaptations
// over the output line: Traces columns from XMin at Dx, Samples samples at
// Increment from Start; the run's header variables stay as they were. False
// when it could not be written.
bool WriteModelVelocityFile(int32_t Model, bool Average, int32_t Traces, double XMin, double Dx, int32_t Samples,
                            double Increment, double Start) {
  // The geometry of the new file is handed over through the global Profile, which therefore
  // describes the velocity raster for the length of the call.
  const ProfileState saved = Profile;
  const ProfileFileNames names = Files;
  Profile.NumberOfTraces = Traces;
  Profile.ProfileStart = XMin;
  Profile.TraceIncrement = float(Dx);
  Profile.ProfileEnd = XMin + (Traces - 1) * Dx;
  // The header field has 16 bits; the limit keeps a larger count from wrapping round.
  Profile.NumberOfSamples = uint16_t(std::min<int32_t>(Samples, 65535));
  Profile.TimeIncrement = float(Increment);
  Profile.StartTime = float(Start);
  const std::string velocityName = PrestackVelocityRasterFileName();
  StartStatusReport();
  AddStatusLine("generate 2D-velocity file");
  AddStatusLine("from input file: " + ShownName(names.DataFileNames[1]));
  AddStatusLine("velocity file: " + ShownName(velocityName));
  // Cleared first because the flag is read afterwards as the outcome: if it is set after the call,
  // the file counts as not made.
  Flags.CancelFlag = false;
  GenerateVelocityFile(velocityName, Model, false, false, Average);
  const bool made = !Flags.CancelFlag;
  Profile = saved;
  Files = names;
  return made;
}

// Writes a velocity raster with square cells of Dx, moves it down to follow the surface if there
// is one, and lets the grid engine compute first arrivals for each source. A cancel by the user
// still returns true, with the tables filled up to that point, so the caller has to look at
// Flags.CancelFlag itself.
bool BuildCurvedTables(bool& Stop, CurvedTables& T, int32_t Method, int32_t Model, double MaxDepth, double Dx,
                       double XMin, int32_t NT, bool ShotAcross, bool ReceiverAcross, double FirstShotX,
                       double FirstReceiverX, const TopographyPointTable* Surface, const std::vector<double>& E) {
  // Row 1 is depth 0, hence the + 1: a depth of 10 at a spacing of 0.1 gives 101 rows.
  const int64_t depthRows = Round(MaxDepth / Dx) + 1;
  double highest = 0, lowest = 0;
  if (Surface && !Surface->E.empty()) {
    highest = *std::max_element(Surface->E.begin(), Surface->E.end());
    lowest = *std::min_element(Surface->E.begin(), Surface->E.end());
  }
  // The grid starts at the highest surface point, so it needs extra rows for the relief. A height
  // difference of 2 at a spacing of 0.1 adds 20.
  const int64_t rows = depthRows + (Surface ? Round((highest - lowest) / Dx) : 0);
  if (depthRows < 2 || rows > kMaxSamples) {
    ShowErrorOk("max. depth and trace increment give no depth grid");
    Stop = true;
    return false;
  }
  const int32_t nz = int32_t(rows);
  const std::string velocityName = PrestackVelocityRasterFileName();
  {
    bool made = true;
    // Models 0 and 1 are turned into a raster sampled in depth at Dx, and not as average
    // velocities. Otherwise the raster is cut and resampled from the second data file.
    if (Model == 0 || Model == 1) {
      made = WriteModelVelocityFile(Model, false, NT, XMin, Dx, nz, Dx, 0);
    } else {
      // The cut may change the globals that describe the run, so they are put back before any
      // further step uses them.
      const ProfileState saved = Profile;
      const ProfileFileNames names = Files;
      made = CutProfileWindow(names.SecondDataFileName, velocityName, NT, float(XMin), 0, float(Dx), float(Dx),
                              uint16_t(std::min<int32_t>(nz, 65535)));
      if (!made) ShowErrorOk("error during reading velocity file " + names.SecondDataFileName);
      Profile = saved;
      Files = names;
    }
    if (!made) {
      Stop = true;
      return false;
    }
  }
  const bool fast = Method == kCurvedFast;
  // The row of every column at which its surface lies.
  std::vector<int32_t> top(size_t(NT) + 1, 1);
  if (Surface) {
    // With the highest point at 5, a surface at 4.75 and a spacing of 0.1, the quotient 2.5 is cut
    // to 2 and the surface lies in row 3.
    for (int32_t k = 1; k <= NT; ++k)
      top[size_t(k)] = int32_t(std::clamp<double>(std::trunc((highest - E[size_t(k)]) / Dx) + 1, 1, nz));
    // The raster counts depth from each column's own surface, whereas the engine's grid has a
    // common flat top. Without the shift the velocities would sit too high under low ground.
    if (!ShiftVelocityFileForTopography(velocityName, top)) {
      ShowErrorOk("error during reading velocity file " + velocityName);
      Stop = true;
      return false;
    }
  }

  T.Columns = NT;
  // Fast tables hold the depth rows below each column's surface.
  T.Entries = fast ? int32_t(depthRows) : nz;
  // Shots along x start from each output column; shots along y or z start from each grid row.
  T.ShotSources = ShotAcross ? nz : NT;
  T.ReceiverSources = ReceiverAcross ? nz : 0;
  T.OwnReceivers = ReceiverAcross;
  // An estimate for two tables with NT sources each, whatever is allocated below. With NT = 1000
  // and nz = 500 it comes to about 4.0e9 bytes. The factors are widened to 64 bits so that the
  // product does not overflow.
  const uint64_t need = uint64_t(NT + 1) * uint64_t(nz + 1) * 4 * uint64_t(NT + 1) * 2;
  SystemInfo& system = CurrentSystemInfo();
  // Only the fast method can move to disk: it produces the times of one source completely, in file
  // order. The slow method fills single rows across all columns.
  if (need > system.availableMemory() && fast) {
    // The file has room for the shot table alone; a separate receiver table is kept in memory.
    if (ReceiverAcross) {
      ShowErrorOk("the traveltime tables of receivers along y or z do not fit into memory");
      Stop = true;
      return false;
    }
    T.InFile = true;
    // The name is set before the file is opened, so the destructor cleans up on each later way
    // out.
    T.ScratchName = Dirs.ProjectDirectory + "/DUMMYFILE.TIM";
    T.Scratch.open(FromStoredName(T.ScratchName), std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    if (!T.Scratch) {
      ShowErrorOk("error during opening file " + T.ScratchName);
      Stop = true;
      return false;
    }
  } else if (need > uint64_t(std::llround(0.8 * double(system.totalMemory())))) {
    if (!AskYesNo("needed memory of " + std::to_string(need / 1048576) +
                  " Mbyte exceeds 80 % of physical memory - do you want to proceed nevertheless?")) {
      // Declining marks the step as failed in the dialog, besides ending the run.
      OneDDialog.FilterStepError = true;
      Stop = true;
      return false;
    }
  }
  try {
    // The tables start at 0, so sources and rows that are never computed, for instance after a
    // cancel, do not contribute.
    if (!T.InFile) T.T1.assign(size_t(NT) * size_t(T.ShotSources) * size_t(T.Entries), 0.0f);
    if (ReceiverAcross) T.T2.assign(size_t(NT) * size_t(T.ReceiverSources) * size_t(T.Entries), 0.0f);
  } catch (const std::bad_alloc&) {
    ShowErrorOk("not enough memory for the traveltime tables");
    Stop = true;
    return false;
  }

  PrestackTravelTimeServices& engine = CurrentPrestackTravelTimeServices();
  PrestackGrid grid;
  grid.XMin = XMin;
  grid.Spacing = Dx;
  grid.Columns = NT;
  grid.Rows = nz;
  grid.WaveType = IsRadarTimeUnit(Profile.TimeDimension) ? 5 : 10;
  const auto column = [&](double x) {
    return int32_t(std::clamp<int64_t>(int64_t(std::trunc((x - XMin) / Dx)) + 1, 1, NT));
  };
  // The x of the first trace's shot and receiver places a whole line along y or z in one grid
  // column.
  const int32_t cs = column(FirstShotX), cr = column(FirstReceiverX);
  std::vector<float> times;
  // The fast runs report every second source, the slow ones every source.
  const auto progress = [&](int32_t k, int32_t n, const std::string& what) {
    // On odd counts the display is skipped, and with it the event processing that can set the
    // cancel flag.
    if (fast && k % 2 != 0 && !Flags.CancelFlag) return false;
    ReplaceProgressLine("performing " + what + "raytracing for trace no: " + std::to_string(k) + " of " +
                        std::to_string(n) + " traces");
    CurrentProgress().stepIt();
    if (CurrentProgress().processEvents()) Flags.CancelFlag = true;
    return Flags.CancelFlag;
  };
  const auto run = [&](int32_t c, int32_t r, int32_t depthRows) {
    // The row count is also needed after the call: keepAll and keepRow use grid.Rows to find a
    // column within times.
    grid.Rows = depthRows;
    const bool ok = engine.FirstArrivals(grid, c, r, times);
    if (!ok) Stop = true;
    return ok;
  };
  // Entry j of a kept column lies j - 1 rows below the column's first row.
  const auto keepAll = [&](std::vector<float>& table, int32_t sources, int32_t source, bool belowSurface) {
    std::vector<float> column(size_t(T.Entries), 0.0f);
    for (int32_t c = 1; c <= NT; ++c) {
      // For a surface in row 3, entry 1 is grid row 3. Entries that would fall below the grid
      // become 0.
      const int32_t first = belowSurface ? top[size_t(c)] : 1;
      const float* from = times.data() + size_t(c - 1) * size_t(grid.Rows);
      for (int32_t j = 1; j <= T.Entries; ++j)
        column[size_t(j - 1)] = first + j - 1 <= grid.Rows ? from[first + j - 2] : 0.0f;
      // An empty table stands for file mode. Records are simply appended, so the sources have to
      // come in ascending order without gaps.
      if (table.empty())
        T.Scratch.write(reinterpret_cast<const char*>(column.data()),
                        std::streamsize(T.Entries) * std::streamsize(sizeof(float)));
      else
        std::copy(column.begin(), column.end(), T.At(table, sources, c, source));
    }
  };
  const auto keepRow = [&](std::vector<float>& table, int32_t sources, int32_t source, int32_t k) {
    // Takes just the last row of a grid that was computed down to row k; the rows above it were
    // stored by shorter runs.
    for (int32_t c = 1; c <= NT; ++c)
      T.At(table, sources, c, source)[k - 1] = times[size_t(c - 1) * size_t(grid.Rows) + size_t(k - 1)];
  };

  if (fast) {
    // One run per source, started at the surface row of its column and covering the full grid.
    for (int32_t s = 1; s <= NT; ++s) {
      if (!run(s, top[size_t(s)], nz)) return false;
      keepAll(T.T1, T.ShotSources, s, true);
      if (progress(s, NT, "")) break;
    }
    // A single check after the loop is enough, because a stream stays in its error state once a
    // write has failed.
    if (T.InFile && !T.Scratch) {
      ShowErrorOk("error during writing file " + T.ScratchName);
      Stop = true;
      return false;
    }
    for (int32_t j = 1; ReceiverAcross && j <= nz && !Flags.CancelFlag; ++j) {
      if (!run(cr, j, nz)) return false;
      keepAll(T.T2, T.ReceiverSources, j, true);
      if (progress(j, nz, "receiver ")) break;
    }
    return true;
  }
  // Slow: one run per source and image row, the grid ending at that row, so
  // that no path passes below the image point.
  const auto slow = [&](std::vector<float>& table, int32_t sources, int32_t sourceColumn, bool alongLine,
                        bool wholeField, const std::string& what) {
    for (int32_t j = 1; j <= sources; ++j) {
      // A source along y or z moves down the rows of one fixed column; otherwise it moves along
      // the columns in row 1.
      const int32_t c = alongLine ? sourceColumn : j, r = alongLine ? j : 1;
      // With both lines along y or z a single full-depth run per source replaces the run per image
      // row.
      if (wholeField) {
        if (!run(c, r, nz)) return false;
        keepAll(table, sources, j, false);
      } else {
        // A source in row j needs a grid reaching at least that row, so image rows above it are
        // left at 0.
        for (int32_t k = std::max(alongLine ? j : 1, 1); k <= nz; ++k) {
          if (!run(c, r, k)) return false;
          keepRow(table, sources, j, k);
        }
      }
      if (progress(j, sources, what)) break;
    }
    return true;
  };
  const bool crosshole = ShotAcross && ReceiverAcross;
  if (!slow(T.T1, T.ShotSources, cs, ShotAcross, crosshole, ShotAcross ? "shot " : "")) return false;
  if (ReceiverAcross && !Flags.CancelFlag &&
      !slow(T.T2, T.ReceiverSources, cr, true, crosshole, "receiver "))
    return false;
  return true;
}

}  // namespace

bool PrestackTopographyAt(const TopographyPointTable& Points, const TopographyIndex& Nearest, bool OnInputGrid,
                          bool AdaptWidth, int32_t Position, double X, double Y, double& Elevation, double& Slope) {
  const int32_t count = int32_t(Points.X.size());
  // Without points there is no surface, and the caller treats this as a read error.
  if (count == 0) return false;
  Slope = 0;
  // When output positions and header points coincide, the point of the same number is taken
  // directly, without a search.
  if (OnInputGrid && Position >= 1 && Position <= count) {
    Elevation = Points.E[size_t(Position - 1)];
    if (AdaptWidth && count >= 2) {
      // The slope is taken towards the previous point. Position 1 has none and uses points 1 and
      // 2, so the first two positions share one slope.
      const int32_t p = Position == 1 ? 2 : Position, q = p - 1;
      Slope = ArcTan2Full(Points.E[size_t(p - 1)] - Points.E[size_t(q - 1)],
                          Points.X[size_t(p - 1)] - Points.X[size_t(q - 1)]);
    }
    return true;
  }
  Elevation = Nearest.ElevationAt(X, Y, false);
  if (AdaptWidth) {
    // From the nearest point of quadrant 4 to that of quadrant 1; a quadrant
    // without a point stands at 0.
    double d = 0;
    const int64_t first = Nearest.Nearest(0, X, Y, false, d), fourth = Nearest.Nearest(3, X, Y, false, d);
    const auto at = [](int64_t k, const std::vector<double>& v) { return k < 0 ? 0.0 : v[size_t(k)]; };
    Slope = ArcTan2Full(at(first, Points.E) - at(fourth, Points.E), at(first, Points.X) - at(fourth, Points.X));
  }
  return true;
}

// Runs the whole step. The order matters: input values are saved before the profile's fields take
// on the output axis, and the geometry, surface and tables are complete before the output file is
// created. Most errors found on the way abandon the run and set Stop.
void PrestackMigration(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                       FilterArray& OutputSamples) {
  (void)StepName;
  ProfileState& prof = Profile;
  CurrentStepState& st = CurrentStep;
  // Written as a negated comparison so that an undefined value is refused too; the increment is a
  // divisor later on.
  if (!(prof.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;

  const int32_t method = P.Param1, model = P.Param2;
  const bool curved = method == kCurvedFast || method == kCurvedSlow;
  // Curved-ray times are depth tables: such a run is a depth migration.
  const bool timeMigration = P.Param3 == 1 && !curved;
  // With 0 the limits apply to the distance between shot and receiver, with 1 to the distance from
  // the image point to each of the two. Any other value applies both tests.
  const int32_t offsetRule = P.Param4;
  const uint16_t boxes = uint16_t(st.CurStepParam5);
  // Bit 0 differentiates the input and weights it by obliquity, bit 1 spreads each sample along
  // the summation path, and bit 2 scales the result by its coherence.
  const bool kirchhoff = GetWordBit(boxes, 0) == 1, smooth = GetWordBit(boxes, 1) == 1,
             semblance = GetWordBit(boxes, 2) == 1;
  const bool adaptWidth = st.CurStepParam6 == 1;
  const double maxAngle = double(st.CurStepParam7) * M_PI / 180;
  int32_t topography = std::clamp(st.CurStepParam8, 0, 4);
  // The range is inclusive at both ends.
  const double minOffset = P.Value3, maxOffset = P.Value4;
  double f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, true);
  const double v = double(P.Value2) * f;

  // A velocity of 1 in the distance unit per time unit gives times no data
  // hold: the run would write an empty section and call it done.
  if (method == kConstant && !(v > 0)) {
    ShowErrorOk("velocity smaller/equal 0");
    Stop = true;
    return;
  }
  const bool raster = method == kModel2D && (model == 2 || model == 3);

  // The input's sampling is copied here because the profile's fields are overwritten with the
  // output's axis further down.
  const int32_t nsIn = run.InputSamples(), M = run.InputTraces();
  const double dtIn = prof.TimeIncrement, t0In = prof.StartTime, dxIn = prof.TraceIncrement;
  const double profileStartIn = prof.ProfileStart;
  const int32_t dataType = prof.ProfileDataType;

  // Smoothing length along the summation path.
  int64_t L = 0;
  double r = 1.0;
  if (smooth || semblance) {
    float frequency = 0, maxAbs = 0, meanAbs = 0;
    int32_t period = 0;
    EstimateZeroCrossingFrequency(Files.DataFileNames[1], frequency, maxAbs, meanAbs, period);
    prof.NominalFrequency = frequency;
    // One and a half periods: a period of 10 samples gives a path of 15. With semblance alone the
    // length stays 0.
    L = smooth ? Round(1.5 * period) : 0;
  }

  VelocityDataFile rasterVelocity;
  if (raster) {
    if (!OpenStepVelocityFile(rasterVelocity, Files.SecondDataFileName, Stop)) return;
    const VelocityDataFileHeader& h = rasterVelocity.Header();
    // The lookups below cover the profile's sample count, so a shorter raster is refused.
    if (h.Samples < nsIn) {
      ShowErrorAbort(
          "number of y-datapoints of rasterfile must be >= number of samples of the profile to be timeconverted - "
          "please use 2D-filter expand in y-dir. for the velocity rasterfile");
      Stop = true;
      return;
    }
    if (model == 3 && h.StartTime != 0)
      ShowWarning("calculation of vrms velocities from velocity file may lead to errors because zmin <> 0");
    if (h.TimeUnit != std::string(prof.TimeDimension) && h.TimeUnit != "METER") {
      ShowErrorAbort(
          "timedimension of the velocity rasterfile wrong - must be equal to the timedimension of the original "
          "profile or equal meter");
      Stop = true;
      return;
    }
  }

  // Output axis.
  const int32_t NS = nsIn;
  if (!timeMigration) {
    if (v > 0) {
      // The depth that the two-way time range reaches at velocity v. For a range of 100, v = 0.1
      // and an output depth of 10, D is 5: a path of 15 samples becomes 7.5, rounded to 8, and r
      // is 2 input samples per output sample.
      const double D = 0.5 * prof.TimeRange * v;
      if (D > 0 && P.Value1 > 0) {
        L = Round(double(L) * D / P.Value1);
        r = P.Value1 / D;
      }
    }
    if (L < 0) L = 0;
    // From here on the time fields of the profile describe a depth axis: it starts at 0 and
    // spreads the given depth over the same number of samples, so 10 over 501 samples gives steps
    // of 0.02.
    prof.TimeRange = P.Value1;
    if (NS >= 2) prof.TimeIncrement = float(double(P.Value1) / (NS - 1));
    prof.StartTime = 0;
  }
  const double dz = prof.TimeIncrement, z0 = prof.StartTime;

  TopographyPointTable points;
  const bool headerTopography = topography == kAltitudeHeader || topography == kDepthHeader;

  // Geometry scan.
  if (!run.OpenInput()) return;
  // All headers are kept in memory, since the geometry, the surface and the output headers draw on
  // them. Element 0 is unused.
  std::vector<TTraceHeaderRecord> headers(size_t(M) + 1);
  for (int32_t i = 1; i <= M; ++i)
    if (!run.ReadHeader(i, headers[size_t(i)])) return;
  bool fixedInEnsembles = true, shotY = false, shotZ = false, receiverY = false, receiverZ = false;
  for (int32_t i = 2; i <= M; ++i) {
    const TTraceHeaderRecord &a = headers[size_t(i - 1)], &b = headers[size_t(i)];
    // If shot or receiver moves in x between neighbouring traces of one ensemble, the lines are
    // taken to run along x, and variations in y and z are ignored.
    if (a.EnsembleNumber == b.EnsembleNumber && (a.ShotX != b.ShotX || a.ReceiverX != b.ReceiverX))
      fixedInEnsembles = false;
    shotY = shotY || a.ShotY != b.ShotY;
    receiverY = receiverY || a.ReceiverY != b.ReceiverY;
    shotZ = shotZ || a.ShotZ != b.ShotZ;
    receiverZ = receiverZ || a.ReceiverZ != b.ReceiverZ;
  }
  if (!fixedInEnsembles) {
    shotY = shotZ = receiverY = receiverZ = false;
  } else if ((shotY && receiverZ && !receiverY) || (shotZ && receiverY && !receiverZ)) {
    ShowErrorAbort(
        "the identification of the shot/receiver lines was not possible because both y- and z-coordinates of the "
        "shots/receivers vary - please check");
    run.Abandon();
    Stop = true;
    return;
  } else {
    // If both y and z vary, y wins, so at most one of the two flags remains for each line.
    if (shotY) shotZ = false;
    if (receiverY) receiverZ = false;
  }
  const double firstShotX = M >= 1 ? headers[1].ShotX : 0, firstReceiverX = M >= 1 ? headers[1].ReceiverX : 0;
  std::vector<TracePlace> place(size_t(M) + 1);
  std::vector<double> shotXs(size_t(M) + 1), receiverXs(size_t(M) + 1);
  double xmin = 0, xmax = 0, shotMin = 0, shotMax = 0, receiverMin = 0, receiverMax = 0;
  for (int32_t i = 1; i <= M; ++i) {
    TTraceHeaderRecord& h = headers[size_t(i)];
    double sx = h.ShotX, rx = h.ReceiverX;
    if (dataType == 0) {
      rx = profileStartIn + (i - 1) * dxIn - 0.5 * prof.SourceReceiverDistance;
      sx = rx + 0.5 * prof.SourceReceiverDistance;
    }
    shotXs[size_t(i)] = sx;
    receiverXs[size_t(i)] = rx;
    // The range starts from a real position rather than 0, or a line far from the origin would be
    // stretched to include it.
    if (i == 1) xmin = xmax = rx;
    xmin = std::min({xmin, sx, rx});
    xmax = std::max({xmax, sx, rx});
    const double rc = receiverZ ? h.ReceiverZ : receiverY ? h.ReceiverY : rx;
    const double sc = shotZ ? h.ShotZ : shotY ? h.ShotY : sx;
    place[size_t(i)] = {sc, rc};
    if (i == 1) {
      shotMin = shotMax = sc;
      receiverMin = receiverMax = rc;
    }
    shotMin = std::min(shotMin, sc), shotMax = std::max(shotMax, sc);
    receiverMin = std::min(receiverMin, rc), receiverMax = std::max(receiverMax, rc);
    if (headerTopography && points.X.size() < kMaxTopographyPoints) {
      points.X.push_back(h.ReceiverX);
      points.Y.push_back(h.ReceiverY);
      // Depths are negated so that a larger value means higher ground for both kinds.
      points.E.push_back(topography == kDepthHeader ? -h.ReceiverZ : h.ReceiverZ);
    }
  }
  const bool receiverAcross = receiverZ || receiverY, shotAcross = shotZ || shotY;
  // For a line along x the index origin is the start of the output line, so the index of a shot or
  // receiver equals its output column.
  if (!receiverAcross) receiverMin = xmin, receiverMax = xmax;
  if (!shotAcross) shotMin = xmin, shotMax = xmax;
  double dx = dxIn;
  if (shotAcross && receiverAcross) {
    if (method != kCurvedSlow) {
      ShowErrorAbort(
          "the calculation of traveltimes must be based on curved ray slow for this shot/receiver geometry");
      run.Abandon();
      Stop = true;
      return;
    }
    // Traces that lie along y or z say nothing about a spacing in x, so the user is asked.
    // Cancelling, or text that is not a number, keeps the input's increment.
    std::string answer = FormatGeneral(dxIn, 7);
    if (InputQueryText("trace increment",
                       "enter the traceincrement in x-direction of the migrated section (shots and receivers are "
                       "located along y(z) coordinates)",
                       answer) &&
        !answer.empty()) {
      double typed = 0;
      if (TryParseReal(answer, typed)) dx = typed;
    }
    // This geometry runs without path smoothing and without a surface; the choice is cleared in
    // the current step as well.
    L = 0;
    topography = kNoTopography;
    st.CurStepParam8 = 0;
  }
  // A line along y or z with straight rays would read the surface tables at
  // depths: it takes the curved rays, as does a crosshole survey.
  if ((shotAcross || receiverAcross) && !curved) {
    ShowErrorAbort("the calculation of traveltimes must be based on curved ray slow for this shot/receiver geometry");
    run.Abandon();
    Stop = true;
    return;
  }
  if (method == kCurvedFast && shotAcross) {
    ShowErrorAbort("curved ray fast is not possible for shots along y or z - please use curved ray slow");
    run.Abandon();
    Stop = true;
    return;
  }

  // Output line.
  if (!(dx > 0)) {
    ShowErrorOk("the trace increment must be greater than 0");
    run.Abandon();
    Stop = true;
    return;
  }
  // Both ends count: a line from 0 to 10 at 0.5 has 21 traces.
  const int64_t outTraces = Round((xmax - xmin) / dx) + 1;
  if (outTraces > kMaxOutputTraces) {
    ShowErrorOk("max. number of traces " + std::to_string(kMaxOutputTraces) + " reached");
    run.Abandon();
    Stop = true;
    return;
  }
  const int32_t NT = int32_t(std::max<int64_t>(outTraces, 1));
  prof.TraceIncrement = float(dx);
  prof.ProfileStart = xmin;
  prof.ProfileEnd = (NT - 1) * dx + xmin;

  if (topography == kAltitudeFile || topography == kDepthFile) {
    if (!ReadTopographyPoints(OneDDialog.TopographyFileName, topography == kDepthFile, points)) {
      run.Abandon();
      Stop = true;
      return;
    }
  }
  // Elevation and slope of every output position; they do not change with
  // the output trace.
  std::vector<double> E(size_t(NT) + 1, 0), S(size_t(NT) + 1, 0);
  if (topography != kNoTopography) {
    // Header points match the output positions one to one only when count and spacing are
    // unchanged; otherwise the surface comes from the nearest points.
    const bool onInputGrid = headerTopography && NT == M && dx == dxIn;
    const TopographyIndex nearest(points);
    for (int32_t k = 1; k <= NT; ++k)
      if (!PrestackTopographyAt(points, nearest, onInputGrid, adaptWidth, k, xmin + (k - 1) * dx, 0, E[size_t(k)],
                                S[size_t(k)])) {
        ShowErrorOk("error during reading topography file " + OneDDialog.TopographyFileName);
        run.Abandon();
        Stop = true;
        return;
      }
  }

  // A 2D-velocity run leaves its velocity field (average velocities on the
  // output's axis) for display; the sums take their velocities from the models.
  if (method == kModel2D && (model == 0 || model == 1) &&
      !WriteModelVelocityFile(model, true, NT, xmin, dx, NS, dz, z0)) {
    run.Abandon();
    Stop = true;
    return;
  }
  // Curved rays: first-arrival tables from the grid engine in a velocity
  // data file over the output line.
  CurvedTables tables;
  if (curved && !BuildCurvedTables(Stop, tables, method, model, P.Value1, dx, xmin, NT, shotAcross, receiverAcross,
                                   firstShotX, firstReceiverX, topography != kNoTopography ? &points : nullptr, E)) {
    // Stop has already been set in the call.
    run.Abandon();
    return;
  }
  // A cancel during the tables lets one output trace be written.
  const bool cancelledTables = curved && Flags.CancelFlag;

  // Output positions of every trace's shot and receiver.
  std::vector<int32_t> sIndex(size_t(M) + 1), rIndex(size_t(M) + 1);
  std::vector<double> xsGrid(size_t(M) + 1), xrGrid(size_t(M) + 1);
  for (int32_t i = 1; i <= M; ++i) {
    // Positions are snapped to the output spacing. A shot at 1.27 with origin 0 and dx = 0.5 gets
    // index 4 and counts as lying at 1.5.
    const int64_t s = Round((place[size_t(i)].shot - shotMin) / dx) + 1;
    const int64_t rr = Round((place[size_t(i)].receiver - receiverMin) / dx) + 1;
    // The limits just keep the index within 32 bits. An index outside the line or the tables is
    // caught at the lookup, and the trace is skipped for that output position.
    sIndex[size_t(i)] = int32_t(std::clamp<int64_t>(s, 0, int64_t(1) << 30));
    rIndex[size_t(i)] = int32_t(std::clamp<int64_t>(rr, 0, int64_t(1) << 30));
    xsGrid[size_t(i)] = double(s - 1) * dx + shotMin;
    xrGrid[size_t(i)] = double(rr - 1) * dx + receiverMin;
  }

  // Input traces as the sums read them, differentiated for Kirchhoff.
  int32_t N2 = 2;
  NextPowerOfTwo(nsIn, N2);
  // Each trace has one more slot than samples: slot 0 holds a zero that the summation reads for a
  // miss.
  const size_t stride = size_t(nsIn) + 1;
  auto fft = std::make_unique<FilterArray>();
  auto trace = std::make_unique<FilterArray>();
  const auto prepare = [&](int32_t i, float* dst) -> bool {
    if (!run.Read(i, *trace)) return false;
    dst[0] = 0;
    if (kirchhoff) {
      // Clears what the previous trace left, so that the part behind the samples is zero padding
      // up to the transform length.
      std::fill(fft->begin(), fft->begin() + std::min<size_t>(fft->size(), size_t(N2) + 2), 0.0f);
      std::copy(trace->begin() + 1, trace->begin() + 1 + nsIn, fft->begin() + 1);
      DifferentiateTraceFFT(*fft, N2, 2, 0);
      std::copy(fft->begin() + 1, fft->begin() + 1 + nsIn, dst + 1);
    } else {
      std::copy(trace->begin() + 1, trace->begin() + 1 + nsIn, dst + 1);
    }
    return true;
  };
  std::vector<float> memory;
  // The traces are held in memory if they take at most a quarter of it: 10000 traces of 1000
  // samples need about 40 Mbyte. A failed allocation falls back to reading from the file.
  bool inMemory = uint64_t(M) * stride * sizeof(float) <= CurrentSystemInfo().totalMemory() / 4;
  if (inMemory) {
    try {
      memory.resize(size_t(M) * stride);
    } catch (const std::bad_alloc&) {
      inMemory = false;
    }
  }
  if (inMemory)
    for (int32_t i = 1; i <= M; ++i)
      if (!prepare(i, memory.data() + size_t(i - 1) * stride)) return;
  // In file mode each trace is read, and differentiated if required, again for each output
  // position.
  std::vector<float> fileTrace(inMemory ? 0 : stride);

  // Comes after the profile has received the output's axis and line.
  if (!run.CreateOutput()) return;
  VelocityModelServices& models = CurrentVelocityModelServices();
  if (method == kModel2D && !raster) models.BeginRun(model);

  // One-way times from output position k to the image points of the current
  // output trace: 0 where k does not contribute. A constant velocity over a
  // flat surface gives the same times at the same distance |o - k|, so those
  // rows are kept for the whole run.
  const bool byDistance = method == kConstant && topography == kNoTopography;
  // A cache of time rows. By distance, output 5 with position 3 and output 8 with position 10
  // share row 3.
  std::vector<std::vector<float>> rows(size_t(NT) + 1);
  // The output trace a row was computed for: -1 for none yet, 0 for rows valid during the whole
  // run.
  std::vector<int32_t> rowOwner(size_t(NT) + 1, -1);
  // Starts at the constant velocity and is overwritten per output trace for the 2D models.
  std::vector<double> velocity(size_t(NS) + 1, v), imageDepth(size_t(NS) + 1, 0);
  auto modelTrace = std::make_unique<FilterArray>();
  std::vector<float> rasterColumn;
  const auto sampleTime = [&](int32_t j) { return (j - 1) * dtIn + t0In; };
  // rnd((t - t0) / dt) by a multiplication; a quotient that may lie on a
  // half is divided exactly, so that ties still go to the even sample.
  const double perSample = 1.0 / dtIn;
  const auto SampleOf = [&](double t) -> long {
    const double q = (t - t0In) * perSample;
    const long n = RoundToEven(q);
    return std::fabs(q - double(n)) > 0.499999 ? RoundToEven((t - t0In) / dtIn) : n;
  };
  const auto axisValue = [&](int32_t j) { return (j - 1) * dz + z0; };

  std::vector<double> out(size_t(NS) + 1), hits(size_t(NS) + 1), amp, sq, num, den;
  if (semblance) amp.resize(size_t(NS) + 1), sq.resize(size_t(NS) + 1), num.resize(size_t(NS) + 1),
      den.resize(size_t(NS) + 1);
  std::vector<double> weight(size_t(NS) + 1, 1.0);
  std::vector<int64_t> shift(size_t(L) + 1);
  const size_t sourceSlots = curved ? size_t(std::max(tables.ShotSources, tables.ReceiverSources)) + 1 : 0;
  std::vector<std::vector<float>> shotColumns(sourceSlots), receiverColumns(sourceSlots);
  std::vector<int32_t> shotOwner(sourceSlots, -1), receiverOwner(sourceSlots, -1);
  auto gridColumn = std::make_unique<FilterArray>(), depthColumn = std::make_unique<FilterArray>();
  // A table lookup fills just the first Entries elements, so the rest must be 0 before the column
  // is resampled.
  if (curved) gridColumn->fill(0.0f);
  // Converts steps along the output axis into input samples: r = 2 gives shifts of 0, 2, 4 and so
  // on.
  for (int64_t m = 0; m <= L; ++m) shift[size_t(m)] = Round(double(m) * r);

  // A resized image window would make line 1 current again at a progress
  // point and take the output's header variables away.
  struct ImageResizeHeld {
    ImageResizeHeld() { SecondaryWindows.ShowImageResizeEnabled = false; }
    // Runs on each way out of the function, the early returns included.
    ~ImageResizeHeld() { SecondaryWindows.ShowImageResizeEnabled = true; }
  } imageResizeHeld;
  for (int32_t o = 1; o <= NT; ++o) {
    const double X = xmin + (o - 1) * dx;
    prof.ProfileEnd = X;
    if (method == kModel2D) {
      if (raster) {
        const VelocityDataFileHeader& h = rasterVelocity.Header();
        if (!rasterVelocity.TraceAt(X, model, f, rasterColumn, timeMigration)) {
          ShowErrorOk("error during reading velocity file " + Files.SecondDataFileName);
          run.Abandon();
          Stop = true;
          return;
        }
        // A depth raster used for a time section is looked up on the profile's own time sampling;
        // otherwise the raster's own increment applies.
        const bool moved = h.DepthSampled() && timeMigration;
        for (int32_t j = 1; j <= NS; ++j) {
          const int32_t idx = moved ? ClampedIndex(sampleTime(j), h.StartTime, dtIn, h.Samples)
                                    : ClampedIndex(axisValue(j), h.StartTime, h.TimeIncrement, h.Samples);
          velocity[size_t(j)] = double(f) * rasterColumn[size_t(idx)];
        }
      } else {
        VelocitySampleAxis axis;
        // The adaptation model is asked on the input's time axis whatever the output is; the other
        // models use the output's axis.
        const bool adaptation = model == kAdaptationObjects;
        axis.Start = adaptation ? t0In : z0;
        axis.Increment = adaptation ? dtIn : dz;
        axis.Last = NS;
        axis.TimeAxis = adaptation || timeMigration;
        modelTrace->fill(0);
        models.VelocityTrace(model, X, axis, VelocityKind::Average, *modelTrace);
        for (int32_t j = 1; j <= NS; ++j) velocity[size_t(j)] = double(f) * (*modelTrace)[size_t(j)];
      }
    }
    for (int32_t j = 1; j <= NS; ++j)
      imageDepth[size_t(j)] = timeMigration ? 0.5 * sampleTime(j) * velocity[size_t(j)] : axisValue(j);
    const auto row = [&](int32_t k) -> const float* {
      // A position outside the output line has no row, and the trace is left out of this sum.
      if (k < 1 || k > NT) return nullptr;
      const int32_t key = byDistance ? std::abs(o - k) + 1 : k;
      std::vector<float>& t = rows[size_t(key)];
      const int32_t owner = byDistance ? 0 : o;
      if (rowOwner[size_t(key)] == owner) return t.data();
      // Marked before the tests below, so a row rejected by the offset range is also kept, as
      // zeros.
      rowOwner[size_t(key)] = owner;
      t.assign(size_t(NS) + 1, 0.0f);
      const double xk = xmin + (k - 1) * dx, h = xk - X;
      const bool offsetOk = offsetRule == 0 || (std::fabs(h) >= minOffset && std::fabs(h) <= maxOffset);
      if (!offsetOk) return t.data();
      // Depths count from the surface above the image point. If that lies 2 higher than the
      // surface at k, an image depth of 5 is 3 below k.
      const double delta = topography != kNoTopography ? E[size_t(o)] - E[size_t(k)] : 0;
      // The direction of the surface normal, against which the ray angle is measured; it is
      // wrapped back into one full turn.
      double normal = S[size_t(k)] + M_PI / 2;
      if (normal > 2 * M_PI) normal -= 2 * M_PI;
      for (int32_t j = 1; j <= NS; ++j) {
        const double vj = velocity[size_t(j)];
        // Without a usable velocity the time stays 0 and the sample takes no part.
        if (!(vj > 0)) continue;
        const double z = imageDepth[size_t(j)] - delta;
        if (adaptWidth) {
          const double angle = ArcTan2Full(z, h);
          const double axis = topography != kNoTopography ? normal : M_PI / 2;
          // With a limit of 60 degrees and a flat surface, z = 1 and h = 1 deviate by 45 degrees
          // and are kept; h = 3 deviates by about 72 and is dropped.
          if (std::fabs(axis - angle) > maxAngle) continue;
        }
        // Straight-ray time: z = 3, h = 4 and a velocity of 0.1 give 50.
        t[size_t(j)] = float(std::sqrt(z * z + h * h) / vj);
      }
      return t.data();
    };

    // Curved rays: the times of a source at this output column, resampled
    // from the grid spacing onto the output's depth samples.
    const auto curvedColumn = [&](bool receiver, int32_t source, double xGrid) -> const float* {
      auto& cache = receiver ? receiverColumns : shotColumns;
      auto& owner = receiver ? receiverOwner : shotOwner;
      // Index 0 and indexes past the tables count as no source.
      if (source < 1 || size_t(source) >= cache.size()) return nullptr;
      std::vector<float>& t = cache[size_t(source)];
      if (owner[size_t(source)] == o) return t.empty() ? nullptr : t.data();
      // Set before the lookup, so a source missing from the tables is tried once per output trace;
      // its empty column marks the failure.
      owner[size_t(source)] = o;
      t.clear();
      if (!tables.Column(receiver, o, source, *gridColumn)) return nullptr;
      ResampleTrace(*gridColumn, *depthColumn, NS, float(dz), float(dx));
      t.assign(depthColumn->begin(), depthColumn->begin() + NS + 1);
      t[0] = 0;
      const double h = std::fabs(X - xGrid);
      if (offsetRule != 0 && (h < minOffset || h > maxOffset)) std::fill(t.begin(), t.end(), 0.0f);
      return t.data();
    };

    std::fill(out.begin(), out.end(), 0.0);
    std::fill(hits.begin(), hits.end(), 0.0);
    if (semblance) {
      std::fill(amp.begin(), amp.end(), 0.0), std::fill(sq.begin(), sq.end(), 0.0);
      std::fill(num.begin(), num.end(), 0.0), std::fill(den.begin(), den.end(), 0.0);
    }
    for (int32_t i = 1; i <= M; ++i) {
      const double xs = xsGrid[size_t(i)], xr = xrGrid[size_t(i)];
      // Tests shot against receiver, on the snapped positions; the rows and columns test the
      // distance to the image point.
      const bool pairOk = offsetRule == 1 || (std::fabs(xr - xs) >= minOffset && std::fabs(xr - xs) <= maxOffset);
      if (!pairOk) continue;
      const float* ts = curved ? curvedColumn(false, sIndex[size_t(i)], xs) : row(sIndex[size_t(i)]);
      const float* tr = curved ? curvedColumn(true, rIndex[size_t(i)], xr) : row(rIndex[size_t(i)]);
      if (!ts || !tr) continue;
      const float* data = nullptr;
      if (inMemory) {
        data = memory.data() + size_t(i - 1) * stride;
      } else {
        if (!prepare(i, fileTrace.data())) return;
        data = fileTrace.data();
      }
      if (kirchhoff) {
        const bool crosshole = shotAcross && receiverAcross;
        // With both lines along y or z, xs and xr are coordinates along those lines, so the
        // horizontal distances come from the first trace's x positions instead.
        const double a = crosshole ? std::fabs(X - firstShotX) + std::fabs(X - firstReceiverX)
                                   : std::fabs(X - xs) + std::fabs(X - xr);
        for (int32_t j = 1; j <= NS; ++j) {
          // The obliquity is measured at the image point's depth, also when
          // the output axis is time.
          const double d = crosshole ? std::fabs(2 * imageDepth[size_t(j)] - xs - xr) : 2 * imageDepth[size_t(j)];
          // The cosine of the mean ray angle to the vertical. Shot and receiver 1 away on either
          // side of a point at depth 1 give a = 2, d = 2 and a weight of about 0.71. At depth 0
          // the weight is 1.
          weight[size_t(j)] = d > 0 ? std::cos(std::atan(a / d)) : 1.0;
        }
      }
      if (L == 0 && !semblance) {
        // The common case without a path window: one sample per hit, without
        // branches; a miss reads the zero in front of the trace.
        const auto sum = [&](auto weighted) {
          for (int32_t j = 1; j <= NS; ++j) {
            const float a = ts[j], b = tr[j];
            const long n = SampleOf(double(a) + b) + 1;
            // The single & evaluates all four tests without jumps. Samples count from 1, so n = 0
            // is a miss.
            const bool hit = (a > 0) & (b > 0) & (n >= 1) & (n <= nsIn);
            hits[size_t(j)] += hit ? 1.0 : 0.0;
            if constexpr (decltype(weighted)::value)
              out[size_t(j)] += weight[size_t(j)] * data[hit ? n : 0];
            else
              out[size_t(j)] += data[hit ? n : 0];
          }
        };
        if (kirchhoff)
          sum(std::true_type{});
        else
          sum(std::false_type{});
        continue;
      }
      for (int32_t j = 1; j <= NS; ++j) {
        const double a = ts[j], b = tr[j];
        // Both one-way times must exist; a single 0 drops the sample.
        if (!(a > 0) || !(b > 0)) continue;
        const long n = SampleOf(a + b) + 1;
        if (n < 1 || n > nsIn) continue;
        hits[size_t(j)] += 1;
        const double w = weight[size_t(j)];
        for (int64_t m = 0; m <= L && j + m <= NS; ++m) {
          // With r = 2, a hit at output sample 50 and input sample 100 also adds input sample 102
          // to output sample 51.
          const int64_t q = n + shift[size_t(m)];
          // The shifts never decrease, so no later m can come back into the trace.
          if (q > nsIn) break;
          out[size_t(j + m)] += w * data[q];
        }
        if (semblance) {
          // Coherence is measured on the plain samples at the hit, without weight or path.
          amp[size_t(j)] += data[n];
          sq[size_t(j)] += double(data[n]) * data[n];
        }
      }
    }
    // Sums the squared stacks and the energies over the path length from j downwards, cut off at
    // the end of the trace.
    if (semblance)
      for (int32_t j = 1; j <= NS; ++j)
        for (int64_t m = 0; m <= L && j + m <= NS; ++m) {
          num[size_t(j)] += amp[size_t(j + m)] * amp[size_t(j + m)];
          den[size_t(j)] += sq[size_t(j + m)];
        }
    // Turns sums into means. Counts of 0 and 1 need no division, which also avoids dividing by 0.
    for (int32_t j = 1; j <= NS; ++j)
      if (hits[size_t(j)] >= 2) out[size_t(j)] /= hits[size_t(j)];
    if (semblance) {
      double largest = 0;
      for (int32_t j = 1; j <= NS; ++j) {
        // Two samples of 3 give 36 / (2 * 18) = 1, while 3 and -3 give 0. A single hit would reach
        // 1 by itself, so it is set to 0.
        const double s = den[size_t(j)] > 0 && hits[size_t(j)] >= 2
                             ? std::fabs(num[size_t(j)] / (hits[size_t(j)] * den[size_t(j)]))
                             : 0;
        num[size_t(j)] = s;
        largest = std::max(largest, s);
      }
      // Scaled to the best value of this output trace, whose sample keeps its amplitude. If no
      // value is above 0 the trace stays unscaled.
      if (largest > 0)
        for (int32_t j = 1; j <= NS; ++j) out[size_t(j)] *= std::fabs(num[size_t(j)] / largest);
    }
    for (int32_t j = 1; j <= NS; ++j) OutputSamples[size_t(j)] = float(out[size_t(j)]);

    bool written = false;
    // A profile of type 0 keeps its own trace headers as long as there are any. Other output
    // traces get the last input header with its positions replaced by the output's.
    if (dataType == 0 && o <= M) {
      written = run.WriteKeepingNumber(OutputSamples, headers[size_t(o)]);
    } else {
      TTraceHeaderRecord h = M >= 1 ? headers[size_t(M)] : TTraceHeaderRecord{};
      h.Distance = h.ShotX = h.ReceiverX = h.CMPX = X;
      h.ShotY = h.ReceiverY = h.CMPY = h.ShotZ = h.ReceiverZ = 0;
      written = run.Write(OutputSamples, h);
    }
    // A failed write ends the loop, but the traces written so far are still closed off below.
    if (!written) break;
    if (cancelledTables) break;
    if (run.Progress(o, NT, 2)) break;
  }

  // The end of the traces written: a cancelled run holds fewer than NT.
  prof.ProfileEnd = (std::max(run.Written(), 1) - 1) * dx + xmin;
  if (!timeMigration) {
    // Changed this late because the raster check and the choice of wave type above still need the
    // time unit.
    prof.TimeDimension = prof.DistanceDimension;
    if (prof.AxisLanguage == 0) Plot.YAxisCaption = "DEPTH[" + std::string(prof.DistanceDimension) + "]";
    if (prof.AxisLanguage == 1) Plot.YAxisCaption = "TIEFE[" + std::string(prof.DistanceDimension) + "]";
  }
  // The result has one trace per position along x, so the header is turned into that of a plain
  // profile in x direction.
  if (prof.ProfileDataType != 0) {
    prof.ProfileDataType = 0;
    prof.ProfileDirectionAxis = "X";
    prof.StartY = prof.EndY = 0;
  }
  SetProfileDirectionRange(prof.ProfileStart, prof.ProfileEnd);
  run.Finish(P);
}
