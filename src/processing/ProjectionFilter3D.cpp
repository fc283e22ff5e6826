/*
 * Turns a 3D cube of traces into a cube of marks by testing it cell by cell. Two derived cubes
 * feed the tests: the squared samples and the trace envelopes, from which the thresholds come as
 * well. The cell size has to be known first, because the thresholds are scaled to the sums over a
 * cell. A step on a file and a call on a 16-bit cube in memory both bring their data into the same
 * order of line, position and sample, run the same cell routine and put the result back. Neither
 * changes its target until that routine has finished.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "processing/ProjectionFilter3D.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/UnitFactors.h"
#include "platform/Prompter.h"
#include "processing/CubeSteps.h"
#include "processing/FKTransforms.h"
#include "processing/SpectraAttributes.h"
#include "state/ProfileState.h"

// Converts the cell size from wavelengths to grid steps: velocity over frequency gives the
// wavelength, the period gives the time edge, both brought to profile units. With CellSize 2, a
// wavelength of 0.5 and a TraceIncrement of 0.05 the edge is 2 * 0.5 / 0.05 = 20 positions.
void ProjectionCellSize(const ProjectReconstructSettings& S, int64_t NX, int64_t NY, int64_t NZ, int64_t& CX,
                        int64_t& CY, int64_t& CT) {
  float perFrequency = 1, perDistance = 1, period = 1000;
  FrequencyUnitsPerBaseFrequency(perFrequency);
  DistanceUnitsPerBaseUnit(perDistance);
  FrequencyToPeriodFactor(period);
  const double f = S.NominalFrequency;
  const double lambda = double(perFrequency) * double(S.Velocity) / f * double(perDistance);
  const double T = double(period) / f;
  const auto cells = [](double v) {
    // An increment of 0 yields infinity or NaN, which cannot be converted to an integer; such an
    // edge falls back to 10. The clamp below keeps huge finite values inside the integer range.
    if (!std::isfinite(v)) return int64_t(10);
    return std::max<int64_t>(int64_t(std::nearbyint(std::clamp(v, -1e15, 1e15))), 10);
  };
  const ProfileState& p = Profile;
  CX = cells(S.CellSize * lambda / double(p.TraceIncrement));
  CY = cells(S.CellSize * lambda / double(p.LineIncrement));
  CT = cells(S.CellSize * T / double(p.TimeIncrement));
  // This has to follow the minimum of 10, or a direction left out would get an edge of 10 instead
  // of 1.
  if (S.Directions == 1) CT = 1;
  if (S.Directions == 2) CY = 1;
  if (S.Directions == 3) CX = 1;
  // The limit by the cube comes last, so a cube with 6 lines gets CY = 6 in spite of the minimum
  // of 10. The outer maximum keeps the edges usable as divisors.
  CX = std::max<int64_t>(std::min(CX, NX), 1);
  CY = std::max<int64_t>(std::min(CY, NY), 1);
  CT = std::max<int64_t>(std::min(CT, NZ), 1);
}

namespace {

bool PointProgress(bool& Stop, const std::string& text) { return StepProgressPoint(Stop, text); }

}  // namespace

// Computes energy and envelope, derives the thresholds, then tests the cells one time window after
// the other. The marks are collected in a separate cube, because a cancelled run must leave D
// unchanged.
bool ProjectReconstructCells(std::vector<float>& D, int64_t NX, int64_t NY, int64_t NZ,
                             const ProjectReconstructSettings& S, bool& Stop) {
  const size_t cells = size_t(NX * NY * NZ);
  // Indices count from 1, and the samples of a trace lie next to each other, so a pointer to one
  // sample can run along time.
  const auto at = [NX, NZ](int64_t k, int64_t p, int64_t l) { return size_t(((l - 1) * NX + (p - 1)) * NZ + (k - 1)); };
  float amax = 0;
  for (float v : D) amax = std::max(amax, std::fabs(v));
  std::vector<float> E(cells), V(cells, 0.0f);
  int32_t nfft = 2;
  NextPowerOfTwo(int32_t(NZ), nfft);
  int64_t CX = 1, CY = 1, CT = 1;
  ProjectionCellSize(S, NX, NY, NZ, CX, CY, CT);

  // Every trace is counted twice, once for its energy and once for its envelope.
  const int64_t attributeTraces = 2 * NX * NY;
  SetProgressBar(int32_t(std::min<int64_t>(attributeTraces, INT32_MAX)), kTraceProgressInterval);
  int64_t counter = 0;
  // Returns true when the run is to end. Stop is looked at for every trace, the progress display
  // only at the interval.
  const auto attributeStep = [&]() {
    ++counter;
    if (counter % kTraceProgressInterval != 0 && !Stop) return false;
    return PointProgress(Stop, "generating attribute-trace no: " + std::to_string(counter) + " of " +
                                   std::to_string(attributeTraces) + " traces");
  };
  for (int64_t l = 1; l <= NY; ++l)
    for (int64_t p = 1; p <= NX; ++p) {
      for (int64_t k = 1; k <= NZ; ++k) E[at(k, p, l)] = D[at(k, p, l)] * D[at(k, p, l)];
      if (attributeStep()) return false;
    }
  auto in = std::make_unique<FilterArray>();
  auto out = std::make_unique<FilterArray>();
  bool error = false;
  for (int64_t l = 1; l <= NY; ++l)
    for (int64_t p = 1; p <= NX; ++p) {
      // The work array holds samples from index 1. Clearing it leaves zeros behind sample NZ, up
      // to the transform length nfft.
      in->fill(0.0f);
      std::copy(D.begin() + long(at(1, p, l)), D.begin() + long(at(1, p, l) + NZ), in->begin() + 1);
      ComplexTraceAttributes(*in, *out, nfft, error, "envelope", Profile.TimeIncrement * 1000);
      // If the attribute calculation reports an error, the envelope of this trace stays 0 from the
      // initialization.
      if (!error) std::copy(out->begin() + 1, out->begin() + 1 + NZ, V.begin() + long(at(1, p, l)));
      if (attributeStep()) return false;
    }
  // Thresholds for the envelope sums, one for each time sample: the mean over the time slice,
  // times the number of samples summed in a cell, times ThresholdFactor2. A mean of 3 with CX = 10
  // and a factor of 1.5 gives TP = 45. Element 0 is unused.
  std::vector<double> TP(size_t(NZ) + 1), TL(size_t(NZ) + 1);
  for (int64_t k = 1; k <= NZ; ++k) {
    double s = 0;
    for (int64_t l = 1; l <= NY; ++l)
      for (int64_t p = 1; p <= NX; ++p) s += V[at(k, p, l)];
    TP[size_t(k)] = s * double(CX) * S.ThresholdFactor2 / double(NX * NY);
    TL[size_t(k)] = s * double(CY) * S.ThresholdFactor2 / double(NX * NY);
  }

  std::vector<float> result(cells, 0.0f);
  const float mark = 0.8f * amax;
  std::vector<uint8_t> MT(size_t(CY * CX)), MY(size_t(CY * CT)), MX(size_t(CX * CT));
  double TE = 0;
  // Tests one cell with its first corner at x0, y0, z0. MT holds the result of the energy summed
  // along time, MY of the envelope summed along the positions, MX along the lines. A sample is
  // marked when its three projections pass; the one switched off by Directions counts as passed.
  // The comparisons are strict, so an all-zero cube gets no marks.
  const auto cellTest = [&](int64_t x0, int64_t y0, int64_t z0) {
    for (int64_t l = 0; l < CY; ++l)
      for (int64_t p = 0; p < CX; ++p) {
        double s = 0;
        const float* e = &E[at(z0, x0 + p, y0 + l)];
        for (int64_t k = 0; k < CT; ++k) s += e[k];
        MT[size_t(l * CX + p)] = s > TE;
      }
    for (int64_t l = 0; l < CY; ++l)
      for (int64_t k = 0; k < CT; ++k) {
        double s = 0;
        for (int64_t p = 0; p < CX; ++p) s += V[at(z0 + k, x0 + p, y0 + l)];
        MY[size_t(l * CT + k)] = s > TP[size_t(z0 + k)];
      }
    for (int64_t p = 0; p < CX; ++p)
      for (int64_t k = 0; k < CT; ++k) {
        double s = 0;
        for (int64_t l = 0; l < CY; ++l) s += V[at(z0 + k, x0 + p, y0 + l)];
        MX[size_t(p * CT + k)] = s > TL[size_t(z0 + k)];
      }
    for (int64_t l = 0; l < CY; ++l)
      for (int64_t p = 0; p < CX; ++p)
        for (int64_t k = 0; k < CT; ++k)
          if ((MT[size_t(l * CX + p)] || S.Directions == 1) && (MY[size_t(l * CT + k)] || S.Directions == 2) &&
              (MX[size_t(p * CT + k)] || S.Directions == 3))
            result[at(z0 + k, x0 + p, y0 + l)] = mark;
  };
  const int64_t mt = NZ / CT, my = NY / CY, mx = NX / CX;
  // Walks along the positions in whole cells. If CX does not divide NX, one more cell is set flush
  // with the far edge and overlaps its neighbour: NX = 25 and CX = 10 give starts at 1, 11 and 16.
  // Marks are only set, not cleared, so the overlap can add marks but remove none.
  const auto positionCells = [&](int64_t y0, int64_t z0) {
    for (int64_t m = 1; m <= mx; ++m) cellTest((m - 1) * CX + 1, y0, z0);
    if (mx * CX < NX) cellTest(NX - CX + 1, y0, z0);
  };
  // Sets TE to the mean trace energy in the window times ThresholdFactor1. It must run before the
  // cells of that window, since cellTest reads TE.
  const auto timeWindow = [&](int64_t z0) {
    double s = 0;
    for (int64_t l = 1; l <= NY; ++l)
      for (int64_t p = 1; p <= NX; ++p)
        for (int64_t k = 0; k < CT; ++k) s += E[at(z0 + k, p, l)];
    TE = S.ThresholdFactor1 / double(NX * NY) * s;
  };
  SetProgressBar(int32_t(std::min<int64_t>(mt * my, INT32_MAX)), 1);
  int64_t cellCounter = 0;
  // Returns false only on a cancel at a progress point; without report there is no such point and
  // the result is true.
  const auto lineCells = [&](int64_t z0, bool report) {
    for (int64_t j = 1; j <= my; ++j) {
      if (report && PointProgress(Stop, "processing cell no: " + std::to_string(++cellCounter) + " of " +
                                            std::to_string(mt * my) + " cells"))
        return false;
      positionCells((j - 1) * CY + 1, z0);
    }
    if (my * CY < NY) positionCells(NY - CY + 1, z0);
    return true;
  };
  for (int64_t i = 1; i <= mt; ++i) {
    const int64_t z0 = (i - 1) * CT + 1;
    timeWindow(z0);
    if (!lineCells(z0, true)) return false;
  }
  // The remaining samples are covered by a window flush with the last sample. Its cells are not in
  // the announced total, so they are not reported.
  if (mt * CT < NZ) {
    timeWindow(NZ - CT + 1);
    lineCells(NZ - CT + 1, false);
  }
  // D changes only here, after the last point where the run can be cancelled.
  D.swap(result);
  return true;
}

void ProjectReconstruct3D(bool& Stop, const std::string& StepName, const WholeFileParameters& P, FilterArray& Buffer) {
  (void)StepName;
  const ProjectReconstructSettings S{P.Param1, P.Param2, P.Value1, P.Value2, P.Value3, P.Value4};
  // The negated comparison also catches NaN, which would pass a test for <= 0.
  if (!(S.NominalFrequency > 0)) {
    ShowErrorOk("nominal frequency <= 0");
    Stop = true;
    return;
  }
  ProfileState& prof = Profile;
  if (!(prof.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  if (!run.OpenInput()) return;
  CubeShape shape;
  if (!ReadCubeShape(run, shape)) return;
  const int64_t nz = run.InputSamples(), nx = shape.Longest, ny = shape.Lines;
  std::vector<float> D;
  if (!LoadCubeOfRun(run, shape, nz * nx * ny * 24 / 1024, D, Buffer, Stop)) return;
  bool cancelled = false;
  // Running out of memory is handled like a cancel. The output is created only after the
  // calculation, so the run is abandoned before there is one. An empty cube skips the calculation.
  try {
    cancelled = nz > 0 && nx > 0 && ny > 0 && !ProjectReconstructCells(D, nx, ny, nz, S, Stop);
  } catch (const std::bad_alloc&) {
    cancelled = true;
    Stop = true;
  }
  if (cancelled) return run.Abandon();
  if (!run.CreateOutput()) return;
  WriteCubeOfRun(run, shape, D, Buffer, Stop);
  run.Finish(P);
}

bool ProjectReconstructCube16(std::span<int16_t> Cells, int32_t Size1, int32_t Size2, int32_t Size3,
                              bool LinesFirst, const ProjectReconstructSettings& S, bool& Stop) {
  if (!(S.NominalFrequency > 0)) {
    ShowErrorOk("nominal frequency <= 0");
    return false;
  }
  // Index 0 of each axis is unused, so the usable length is one less than the size.
  const int64_t n1 = Size1 - 1, n2 = Size2 - 1, nz = Size3 - 1;
  if (n1 < 1 || n2 < 1 || nz < 1 || Cells.size() < size_t(Size1) * size_t(Size2) * size_t(Size3)) return false;
  const int64_t nx = LinesFirst ? n2 : n1, ny = LinesFirst ? n1 : n2;
  // Maps position, line and sample to the cube's own order; LinesFirst swaps the first two
  // indices.
  const auto cell = [&](int64_t p, int64_t l, int64_t k) {
    const int64_t i = LinesFirst ? l : p, j = LinesFirst ? p : l;
    return size_t((i * Size2 + j) * Size3 + k);
  };
  std::vector<float> D(size_t(nx * ny * nz));
  for (int64_t l = 1; l <= ny; ++l)
    for (int64_t p = 1; p <= nx; ++p)
      for (int64_t k = 1; k <= nz; ++k) D[size_t(((l - 1) * nx + (p - 1)) * nz + (k - 1))] = Cells[cell(p, l, k)];
  if (!ProjectReconstructCells(D, nx, ny, nz, S, Stop)) return false;
  for (int64_t l = 1; l <= ny; ++l)
    for (int64_t p = 1; p <= nx; ++p)
      for (int64_t k = 1; k <= nz; ++k)
        Cells[cell(p, l, k)] = int16_t(std::nearbyint(D[size_t(((l - 1) * nx + (p - 1)) * nz + (k - 1))]));
  return true;
}
