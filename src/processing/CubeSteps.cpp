/*
 * Holds a 3D profile in memory as one float array and works on it in directions that a
 * trace-by-trace pass cannot reach. CubeShapeOfHeaders turns the trace order into a line and a
 * place per trace, and the loading, expanding and writing code use that pair to address the array.
 * The expansion builds a larger grid of its own, while the time slice filter sends each slice
 * through a scratch profile and a 2D filter and copies the result back. Those filters are steered
 * through the globals Profile and Files, so both are saved and put back around each slice. Output
 * is created once the whole cube has been computed.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

#include "processing/CubeSteps.h"
#include "platform/ServiceSlot.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "platform/Prompter.h"
#include "processing/FKTransforms.h"
#include "processing/AdaptiveNoiseFilters.h"
#include "processing/WalshFilter.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

CubeShape CubeShapeOfHeaders(const std::vector<int32_t>& Ensembles) {
  CubeShape c;
  // Entry 0 is a placeholder, so the trace count is one less than the size; an empty vector gives
  // 0 instead of wrapping around.
  const size_t n = Ensembles.empty() ? 0 : Ensembles.size() - 1;
  c.Line.assign(n + 1, 0);
  c.Place.assign(n + 1, 0);
  int32_t place = 0;
  for (size_t k = 1; k <= n; ++k) {
    if (k == 1 || Ensembles[k] != Ensembles[k - 1]) {
      ++c.Lines;
      place = 0;
    }
    c.Line[k] = c.Lines;
    c.Place[k] = ++place;
    c.Longest = std::max(c.Longest, place);
  }
  return c;
}

bool ReadCubeShape(WholeFileRun& run, CubeShape& shape) {
  std::vector<int32_t> ensembles(size_t(run.InputTraces()) + 1, 0);
  TTraceHeaderRecord h;
  for (int32_t k = 1; k <= run.InputTraces(); ++k) {
    if (!run.ReadHeader(k, h)) return false;
    ensembles[size_t(k)] = h.EnsembleNumber;
  }
  // Assigned after the last header has been read, so a failure leaves the caller's shape as it
  // was.
  shape = CubeShapeOfHeaders(ensembles);
  return true;
}

bool LoadCubeOfRun(WholeFileRun& Run, const CubeShape& Shape, int64_t Kilobytes, std::vector<float>& Cube,
                   FilterArray& Buffer, bool& Stop) {
  AddStatusLine("needed memory: " + std::to_string(Kilobytes) + " kybte");
  const int64_t nz = Run.InputSamples(), np = Shape.Longest;
  bool loaded = TransformMemoryAccepted(Kilobytes);
  try {
    // The zero fill is what pads the shorter lines, because the loop below writes only cells that
    // have an input trace.
    if (loaded) Cube.assign(size_t(nz * np * Shape.Lines), 0.0f);
  } catch (const std::bad_alloc&) {
    loaded = false;
  }
  const int32_t N = Run.InputTraces();
  for (int32_t t = 1; t <= N && loaded; ++t) {
    if (t % kTraceProgressInterval == 0)
      ReplaceProgressLine("read trace no: " + std::to_string(t) + " of " + std::to_string(N) + " traces");
    loaded = Run.Read(t, Buffer);
    const int64_t at = ((int64_t(Shape.Line[size_t(t)]) - 1) * np + (Shape.Place[size_t(t)] - 1)) * nz;
    // The buffer counts samples from 1, the cube from 0.
    if (loaded) std::copy(Buffer.begin() + 1, Buffer.begin() + 1 + nz, Cube.begin() + at);
  }
  if (loaded) return true;
  // A refused memory question, a failed allocation and a failed read all end here; the loop above
  // does not start, or stops, once loaded is false.
  Run.Abandon();
  Stop = true;
  return false;
}

void WriteCubeOfRun(WholeFileRun& Run, const CubeShape& Shape, const std::vector<float>& Cube, FilterArray& Buffer,
                    bool& Stop) {
  const int32_t N = Run.InputTraces();
  const int64_t nz = Run.InputSamples(), np = Shape.Longest;
  SetProgressBar(N, kTraceProgressInterval);
  TTraceHeaderRecord h;
  for (int32_t t = 1; t <= N; ++t) {
    if (!Run.ReadHeader(t, h)) break;
    // Clears the samples beyond nz too, which the copy below does not touch.
    Buffer.fill(0.0f);
    // The same address as in LoadCubeOfRun, so both must change together. The loop runs over input
    // traces, so padding cells are not written and the trace count stays that of the input.
    const int64_t at = ((int64_t(Shape.Line[size_t(t)]) - 1) * np + (Shape.Place[size_t(t)] - 1)) * nz;
    std::copy(Cube.begin() + at, Cube.begin() + at + nz, Buffer.begin() + 1);
    if (!Run.Write(Buffer, h)) break;
    // Stop is tested on every trace, so a stop set elsewhere is noticed before the next progress
    // point.
    if (t % kTraceProgressInterval == 0 || Stop) {
      ReplaceLastStatusLine(ProcessingTraceText(t, N));
      CurrentProgress().stepIt();
      if (CurrentProgress().processEvents()) {
        Flags.CancelFlag = true;
        Stop = true;
      }
      if (Stop) break;
    }
  }
}

namespace {

// One progress point of a loop counted in cells; true when Cancel was pressed.
bool CellProgress(bool& Stop, int64_t c, int64_t cells) {
  return StepProgressPoint(Stop, "processing cell no: " + std::to_string(c) + " of " + std::to_string(cells) + " cells");
}

// The header of a trace made a fraction W of the way from trace A to trace
// B: A's fields, with the positions where it lies between the two.
TTraceHeaderRecord HeaderBetween(const TTraceHeaderRecord& A, const TTraceHeaderRecord& B, double W) {
  TTraceHeaderRecord h = A;
  // Fields outside this list keep A's value. At W = 0.25, distances of 10 and 14 give 11.
  for (double TTraceHeaderRecord::*f : {&TTraceHeaderRecord::Distance, &TTraceHeaderRecord::ShotX,
                                        &TTraceHeaderRecord::ShotY, &TTraceHeaderRecord::ShotZ,
                                        &TTraceHeaderRecord::ReceiverX, &TTraceHeaderRecord::ReceiverY,
                                        &TTraceHeaderRecord::ReceiverZ, &TTraceHeaderRecord::CMPX,
                                        &TTraceHeaderRecord::CMPY})
    h.*f = A.*f + (B.*f - A.*f) * W;
  return h;
}

}  // namespace

void Expand3DFile(bool& Stop, const std::string& StepName, const WholeFileParameters& P) {
  (void)StepName;
  // The history records the factors as given; the current step holds them corrected.
  float given1 = P.Value1, given2 = P.Value2;
  int32_t p1 = P.Param1, p2 = P.Param2, p3 = P.Param3, p4 = P.Param4;
  float v3 = P.Value3, v4 = P.Value4;
  const WholeFileParameters asGiven{p1, p2, p3, p4, given1, given2, v3, v4};
  // The negated comparison also catches NaN. P is const yet these fields can be written, so the
  // caller sees the corrected values.
  if (!(P.Value1 >= 1)) P.Value1 = 1;
  if (!(P.Value2 >= 1)) P.Value2 = 1;
  const int64_t r1 = std::max(RoundedStepValue(P.Value1), 1), r2 = std::max(RoundedStepValue(P.Value2), 1);
  ProfileState& prof = Profile;
  if (!(prof.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  if (!run.OpenInput()) return;
  CubeShape shape;
  if (!ReadCubeShape(run, shape)) return;
  const int64_t ns = run.InputSamples();
  // The grid ends on the last input line and place, so nothing is extrapolated: 3 lines at r2 = 2
  // give 5, where 1, 3 and 5 are input lines and 2 and 4 lie between. An empty input gives 0.
  const int64_t G = shape.Lines > 0 ? r2 * (shape.Lines - 1) + 1 : 0;
  const int64_t H = shape.Longest > 0 ? r1 * (shape.Longest - 1) + 1 : 0;
  if (G * H > kMaxOutputTraces) {
    ShowErrorOk("number of traces exceeds max. number of " + std::to_string(kMaxOutputTraces));
    run.Abandon();
    Stop = true;
    return;
  }
  const int64_t estimate = ((ns * H * G) / 1024) * 8 * 3;
  AddStatusLine("needed memory: " + std::to_string(estimate) + " kybte");
  if (!TransformMemoryAccepted(estimate)) {
    run.Abandon();
    Stop = true;
    return;
  }
  std::vector<float> cube;
  // Every cell's trace header: an input trace keeps its own, a trace made
  // between two takes its position from where it lies.
  std::vector<TTraceHeaderRecord> headers;
  // Marks the cells whose header is settled, first by an input trace and later by the filling
  // loop.
  std::vector<uint8_t> held;
  try {
    cube.assign(size_t(ns * H * G), 0.0f);
    headers.assign(size_t(G * H), TTraceHeaderRecord{});
    held.assign(size_t(G * H), 0);
  } catch (const std::bad_alloc&) {
    run.Abandon();
    Stop = true;
    return;
  }
  // [line][position][sample]: a written trace is one run of samples.
  const auto at = [&](int64_t line, int64_t position) { return cube.data() + ((line - 1) * H + (position - 1)) * ns; };
  auto data = std::make_unique<FilterArray>();
  const int32_t N = run.InputTraces();
  const auto cellOf = [H](int64_t line, int64_t position) { return size_t((line - 1) * H + (position - 1)); };
  for (int32_t k = 1; k <= N; ++k) {
    if (k % kTraceProgressInterval == 0)
      ReplaceProgressLine("read trace no: " + std::to_string(k) + " of " + std::to_string(N) + " traces");
    if (!run.Read(k, *data)) return;
    // Input traces land r1 places and r2 lines apart: at r1 = 3, places 1, 2, 3 go to positions 1,
    // 4, 7.
    const int64_t line = 1 + r2 * (shape.Line[size_t(k)] - 1), position = 1 + r1 * (shape.Place[size_t(k)] - 1);
    // Taken from the global right after Read, before the next trace is read.
    headers[cellOf(line, position)] = CurrentTraceHeader;
    held[cellOf(line, position)] = 1;
    std::copy(data->begin() + 1, data->begin() + 1 + ns, at(line, position));
  }
  // Along the input lines; beyond a shorter line's end the line's last header.
  for (int64_t e = 1; e <= G; e += r2)
    for (int64_t m = 2; m <= H; ++m) {
      const size_t c = cellOf(e, m);
      if (held[c]) continue;
      // The input position at or before m: for r1 = 3 and m = 6 it is 4, the next is 7, and the
      // weight is 2/3.
      const int64_t a = ((m - 1) / r1) * r1 + 1;
      // Position a + r1 lies ahead of m, so its mark can only come from an input trace. An input
      // position missing from a short line has a == m, is not held, and takes the header before
      // it.
      const bool between = a + r1 <= H && held[cellOf(e, a)] && held[cellOf(e, a + r1)];
      headers[c] = between ? HeaderBetween(headers[cellOf(e, a)], headers[cellOf(e, a + r1)],
                                           double(m - a) / double(r1))
                           : headers[cellOf(e, m - 1)];
      held[c] = 1;
    }
  // Across them, between every two input lines.
  for (int64_t e = 1; e <= G; ++e) {
    // Needs the loop above finished, since it reads complete header lines on both sides. For a
    // line in between, a + r2 stays within G because G is itself an input line.
    const int64_t a = ((e - 1) / r2) * r2 + 1;
    if (e == a) continue;
    for (int64_t m = 1; m <= H; ++m)
      headers[cellOf(e, m)] = HeaderBetween(headers[cellOf(a, m)], headers[cellOf(a + r2, m)], double(e - a) / double(r2));
  }
  int64_t c = 0;
  // Linear mix of two traces: w = 0 would give a, w = 1 would give b.
  const auto blend = [ns](float* out, const float* a, const float* b, float w) {
    for (int64_t i = 0; i < ns; ++i) out[i] = a[i] + (b[i] - a[i]) * w;
  };
  // At r1 = 1 there are no positions between input places. Past the end of a short line the
  // neighbour is zero padding, so the traces made there fade towards zero.
  if (r1 > 1) {
    SetProgressBar(int32_t(std::min<int64_t>(G, INT32_MAX)), 1);
    for (int64_t e = 1; e <= H; ++e) {
      if (CellProgress(Stop, ++c, G)) return run.Abandon();
      const int64_t a = ((e - 1) / r1) * r1 + 1;
      if (e == a) continue;
      const float w = float(double(e - a) / double(r1));
      // Covers the lines between input lines as well; they still hold zeros and are overwritten by
      // the next loop.
      for (int64_t m = 1; m <= G; ++m) blend(at(m, e), at(m, a), at(m, a + r1), w);
    }
  }
  // Must follow the pass along the lines, because it blends whole lines including the positions
  // made there; together the two passes are bilinear.
  for (int64_t e = 1; e <= G; ++e) {
    if (CellProgress(Stop, ++c, G)) return run.Abandon();
    const int64_t a = ((e - 1) / r2) * r2 + 1;
    if (e == a) continue;
    const float w = float(double(e - a) / double(r2));
    for (int64_t m = 1; m <= H; ++m) blend(at(e, m), at(a, m), at(a + r2, m), w);
  }
  // Opened only after both interpolation passes, so a cancel during them ends before any output
  // exists.
  if (!run.CreateOutput()) return;
  SetProgressBar(N, kTraceProgressInterval);
  data->fill(0.0f);
  for (int64_t e = 1; e <= G && !Stop; ++e) {
    for (int64_t m = 1; m <= H; ++m) {
      if (run.Written() >= kMaxOutputTraces) break;
      TTraceHeaderRecord h = headers[cellOf(e, m)];
      // The ensemble number becomes the grid line, so the output splits into the same lines when
      // its shape is read again.
      h.EnsembleNumber = int32_t(e);
      std::copy(at(e, m), at(e, m) + ns, data->begin() + 1);
      if (!run.Write(*data, h)) break;
      const int32_t count = run.Written();
      if (count % kTraceProgressInterval == 0 || Stop) {
        ReplaceLastStatusLine("writing trace no: " + std::to_string(count));
        CurrentProgress().stepIt();
        if (CurrentProgress().processEvents()) {
          Flags.CancelFlag = true;
          Stop = true;
        }
        if (Stop) break;
      }
    }
  }
  // The grid is denser by the factors: a line increment of 1 at r2 = 4 becomes 0.25.
  prof.LineIncrement = float(double(prof.LineIncrement) / double(r2));
  prof.TraceIncrement = float(double(prof.TraceIncrement) / double(r1));
  run.Finish(asGiven);
}

namespace {
ServiceSlot<TimeSliceServices> gSlices("TimeSliceServices");
}  // namespace

TimeSliceServices& CurrentTimeSliceServices() { return gSlices.Get(); }

TimeSliceServices* SetTimeSliceServices(TimeSliceServices* Services) { return gSlices.Set(Services); }

namespace {

// The filtered slice profile back into the cube's cells (k, p, l).
bool ReadFilteredSlice(const std::string& dataName, int32_t places, int32_t lines, int64_t nz, int64_t k,
                       int64_t longest, std::vector<float>& cube) {
  // ReadParameterFile works from the name in the global Files, and Profile then describes the
  // filtered slice; the caller must put both globals back.
  Files.HeaderFileName = HeaderFileNameFromDataName(dataName);
  ReadParameterFile(1, 1, 0);
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!f.Open(dataName, size, RecordFileMode::Read)) return false;
  auto data = std::make_unique<FilterArray>();
  // If the slice has fewer samples than there are lines, the cells of the remaining lines keep
  // their values.
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, lines);
  for (int32_t p = 1; p <= places; ++p) {
    if (!ReadTraceRecord(f, *data, Profile.NumberOfSamples)) return false;
    // Trace p of the slice is place p and its sample l is line l. With longest = 10 and nz = 100,
    // l = 2, p = 3, k = 5 goes to (10 + 2) * 100 + 4 = 1204.
    for (int32_t l = 1; l <= n; ++l) cube[size_t(((l - 1) * longest + (p - 1)) * nz + (k - 1))] = (*data)[size_t(l)];
  }
  return true;
}

}  // namespace

void FilterTimeSlices3D(bool& Stop, const std::string& StepName, const WholeFileParameters& P, FilterArray& Buffer,
                        bool SliceOnly, int32_t Direction, int32_t Index) {
  (void)Direction;
  ProfileState& prof = Profile;
  if (!(prof.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  // A single slice goes to the scratch profile and creates no output of the run, so the check for
  // equal names is left out.
  if (!SliceOnly && run.RefuseSameFile()) return;
  if (!run.OpenInput()) return;
  CubeShape shape;
  if (!ReadCubeShape(run, shape)) return;
  const int64_t nz = run.InputSamples(), np = shape.Longest, nl = shape.Lines;
  std::vector<float> cube;
  if (!LoadCubeOfRun(run, shape, nz * np * nl * 4 / 1024, cube, Buffer, Stop)) return;
  const auto trace = [&](int64_t line, int64_t place) { return cube.data() + ((line - 1) * np + (place - 1)) * nz; };
  // The lines are the samples of a slice profile, and the 2D filters pass a
  // profile without a sample increment by: a file without a line increment
  // takes its trace increment (or 1) across the lines.
  const float acrossLines = prof.LineIncrement > 0   ? prof.LineIncrement
                            : prof.TraceIncrement > 0 ? prof.TraceIncrement
                                                      : 1.0f;
  TimeSliceRaster raster{int32_t(np), int32_t(nl), 1, int32_t(nz), float(prof.StartTime), prof.TimeIncrement,
                         prof.TraceIncrement, acrossLines, prof.LinePosition, prof.ProfileStart};
  // Reused by each cut, which overwrites every cell.
  std::vector<std::vector<float>> cells(size_t(np), std::vector<float>(static_cast<size_t>(nl)));
  // Gathers sample k (from 1) of every trace; the zeros of short lines go into the slice too.
  const auto cut = [&](int64_t k) {
    for (int64_t p = 1; p <= np; ++p)
      for (int64_t l = 1; l <= nl; ++l) cells[size_t(p - 1)][size_t(l - 1)] = trace(l, p)[k - 1];
    raster.Slice = int32_t(k);
    return CurrentTimeSliceServices().WriteSliceProfile(cells, raster);
  };
  if (SliceOnly) {
    // An Index outside 1..nz writes nothing and does not count as a failure; a failed write sets
    // Stop.
    if (Index >= 1 && Index <= nz && !cut(Index)) Stop = true;
    run.Abandon();
    return;
  }
  SetProgressBar(int32_t(nz), 1);
  // Reading the scratch slice replaces the description of the 3D file in these globals. The copies
  // give the next slice and the output pass the original values again, and the failure exits
  // restore them too.
  const ProfileState saved = Profile;
  const ProfileFileNames names = Files;
  const std::string slice = Dirs.ProjectDirectory + "/DUMMYDAT.DAT", filtered = Dirs.ProjectDirectory + "/DUMMYDA1.DAT";
  const auto restore = [&] {
    Profile = saved;
    Files = names;
  };
  for (int64_t k = 1; k <= nz; ++k) {
    ReplaceLastStatusLine("processing timeslice no: " + std::to_string(k) + " of " + std::to_string(nz) + " slices");
    CurrentProgress().stepIt();
    if (CurrentProgress().processEvents()) {
      Flags.CancelFlag = true;
      Stop = true;
    }
    if (Stop || !cut(k)) {
      Stop = true;
      restore();
      return run.Abandon();
    }
    Files.DataFileNames[1] = slice;
    Files.HeaderFileName = Dirs.ProjectDirectory + "/DUMMYDAT.PAR";
    // Makes the scratch slice the current profile, so the sizes handed to the filters below are
    // those of the slice. The names must be set first.
    ReadParameterFile(1, 1, 0);
    Files.OutputDataFileName = filtered;
    Files.OutputHeaderFileName = Dirs.ProjectDirectory + "/DUMMYDA1.PAR";
    // Any other step name takes the Walsh filter.
    if (StepName == "speckle filter") {
      SpeckleFilter(Stop, StepName, P, Buffer, true);
    } else {
      // The window spans the whole slice: every trace and every sample, counted from 1.
      WalshWindow window{1, float(Profile.NumberOfTraces), 1, float(Profile.NumberOfSamples)};
      WalshSpectrumGrid grid{Profile.NumberOfTraces, Profile.NumberOfSamples, float(Profile.StartTime),
                             Profile.TimeIncrement};
      Walsh2DFilter(Stop, StepName, P, true, window, grid);
    }
    // The result may overwrite the cube at once, since a slice holds sample k alone and later
    // slices do not read it.
    if (Stop || !ReadFilteredSlice(filtered, int32_t(np), int32_t(nl), nz, k, np, cube)) {
      Stop = true;
      restore();
      return run.Abandon();
    }
    restore();
  }
  if (!run.CreateOutput()) return;
  WriteCubeOfRun(run, shape, cube, Buffer, Stop);
  run.Finish(P);
}
