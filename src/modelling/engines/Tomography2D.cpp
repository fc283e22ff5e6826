// The two-dimensional run: records are read once, in the scan, and kept as
// grid positions; every pass traces them again through the current model.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "core/LongOperation.h"
#include "modelling/engines/GridTraveltimes.h"
#include "modelling/engines/TomographyRun.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ModellingWindowState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/TomographyState.h"

namespace {

// One accepted record: the time already carries the unit factor, and the ray ends are fractional
// 1-based grid positions, so a pass needs neither the data file nor the model origin again.
struct TRecord2D {
  float Time = 0, Variance = 0, Deviation = 0;
  float SX = 0, SZ = 0, RX = 0, RZ = 0;  // grid coordinates
};

// Under the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
int32_t Nearest(double v) { return int32_t(std::nearbyint(v)); }

// Holds the records and the buffers that the passes reuse. Scan comes first, PrepareCurved before
// any CurvedPass, and SetIteration before each pass, because Project books the misfit under
// current_. The run and the top rows are held by reference and must outlive this object.
class Run2D {
 public:
  Run2D(TTomographyRun& run, const std::vector<int32_t>& topRow, int32_t secondCoordinate)
      : r_(run), topRow_(topRow), second_(secondCoordinate) {}

  // Reads and checks every record; false after the message.
  bool Scan(const std::string& dataFile) {
    double sum = 0;
    const bool read = ForEachTomographyRecordLine(dataFile, [&](const double v[8], bool complete) {
      TRecord2D rec;
      const std::string reason = complete ? Accept(v, rec) : std::string("blank line found");
      if (!reason.empty()) {
        ShowErrorAbort(reason + " - tomography will be cancelled");
        return false;
      }
      records_.push_back(rec);
      sum += rec.Variance;
      return true;
    });
    if (!read) return false;
    const double n = double(records_.size());
    // Without records the mean is set to 1, which avoids 0 / 0 here and a zero divisor in Fill.
    meanVariance_ = n < 1 ? 1.0 : sum / n;
    return true;
  }

  size_t Records() const { return records_.size(); }
  double MeanVariance() const { return meanVariance_; }

  // One pass of iteration k; false when it was broken off by Cancel.
  bool Pass(int32_t k, bool coverageOnly) {
    r_.PassRecords = 0;
    int32_t n = 0;
    bool cancelled = false;
    for (const TRecord2D& rec : records_) {
      // Counts records visited, including those dropped below for a non-positive slowness, and so
      // can exceed the number of residuals added.
      ++n;
      TraceStraightRay(rec.SX, rec.SZ, rec.RX, rec.RZ, r_.Delta, r_.NXc, r_.NZc, segments_);
      double length = 0;
      for (const TRaySegment& g : segments_) length += g.Length;
      if (coverageOnly) {
        if (length > 0) Project(rec, length, 0, true);
      } else {
        double time = 0;
        bool usable = true;
        for (const TRaySegment& g : segments_) {
          if (!Inside(g)) continue;
          const float s = r_.Slowness[r_.Index(g.Column, g.Row)];
          // One cell without a positive slowness drops the whole ray from this iteration: a
          // partial time would give a false residual.
          if (s <= 0) {
            usable = false;
            break;
          }
          time += double(g.Length) * s;
        }
        if (usable) {
          const double res = rec.Time - time;
          r_.AddResidual(k, res);
          if (length > 0) Project(rec, length, res, false);
        }
      }
      if (n % 100 == 0 || n == int32_t(records_.size())) {
        ReplaceLastStatusLine("ray: " + FormatInt(n));
        ProcessProgressEvents();
        // Cancel is looked at after every 100th record and after the last one. The coverage pass
        // ignores it, since the final rasters need the complete coverage.
        if (!coverageOnly && Flags.CancelFlag) {
          cancelled = true;
          break;
        }
      }
    }
    r_.PassRecords = n;
    return !cancelled;
  }

  // Spreads one ray over its cells in proportion to the length in each. Callers ensure length > 0,
  // and Accept has ensured a positive variance. units_ is filled twice, first for the residual and
  // then for the coverage, so each Spread must run before the next filling.
  void Project(const TRecord2D& rec, double length, double res, bool coverageOnly) {
    const double var = rec.Variance;
    if (!coverageOnly && var != 0) r_.Misfit[size_t(current_)] += res * res / var;
    units_.resize(segments_.size());
    if (!coverageOnly) {
      // For a single ray without a beam, ResidualSum / Coverage in a cell is res / length, a
      // slowness change. With length 10, res 2, variance 1 and 4 units of length in the cell, the
      // sums grow by 0.8 and 4, a ratio of 0.2.
      const float a = float(res / (length * var));
      for (size_t i = 0; i < segments_.size(); ++i) units_[i] = segments_[i].Length * a;
      Spread(r_.ResidualSum, rec, length, true);
    }
    const float b = float(1 / var);
    for (size_t i = 0; i < segments_.size(); ++i) units_[i] = segments_[i].Length * b;
    Spread(r_.Coverage, rec, length, false);
  }

  void SetIteration(int32_t k) { current_ = k; }

  // Shots of equal source cell, receivers ordered by their column. The
  // records in memory are ordered; the data file is left as it is.
  bool PrepareCurved() {
    if (records_.size() > size_t(kMaxCurvedRayRecords)) {
      ShowErrorAbort("max ray number restricted to " + FormatInt(kMaxCurvedRayRecords));
      return false;
    }
    // Sorting by the rounded cells brings the records of a shot together, which the boundary
    // search below relies on. Sources that differ only within a cell count as one shot.
    std::stable_sort(records_.begin(), records_.end(), [](const TRecord2D& a, const TRecord2D& b) {
      const int32_t ka[3] = {Nearest(a.SX), Nearest(a.SZ), Nearest(a.RX)};
      const int32_t kb[3] = {Nearest(b.SX), Nearest(b.SZ), Nearest(b.RX)};
      return std::lexicographical_compare(ka, ka + 3, kb, kb + 3);
    });
    shots_.clear();
    for (size_t i = 0; i < records_.size(); ++i)
      if (i == 0 || Nearest(records_[i].SX) != Nearest(records_[i - 1].SX) ||
          Nearest(records_[i].SZ) != Nearest(records_[i - 1].SZ))
        shots_.push_back(i);
    // The closing entry lets shot s span shots_[s] up to, not including, shots_[s + 1]. Three
    // records of one source and two of another give 0, 3, 5; a single shot gives only two entries,
    // hence the test below.
    shots_.push_back(records_.size());
    if (shots_.size() <= 2) {
      ShowErrorAbort("error - curved ray not allowed if only one shot is present");
      return false;
    }
    return true;
  }

  // One curved pass through the grid engine, a call per shot; false when the
  // engine refused a shot.
  bool CurvedPass(int32_t k, bool final, TRayRasterParameters& ray, int32_t shotNumber, const float& offset,
                  bool accumulate) {
    TTravelTimeGrid grid;
    grid.NodesX = r_.NXc;
    grid.NodesZ = r_.NZc;
    std::vector<int32_t> columns, rows;
    std::vector<float> lengths;
    TRayNodeTable rayColumns, rayRows;
    TRaySegmentTable raySegments;
    int32_t n = 0;
    for (size_t shot = 0; shot + 1 < shots_.size(); ++shot) {
      const size_t first = shots_[shot], last = shots_[shot + 1];
      // The engine takes slowness in this grid and returns times in it, so the model must be
      // copied in again before every shot. The two extra columns and rows stay zero until the
      // call.
      grid.Values.assign(size_t(r_.NXc + 2) * size_t(r_.NZc + 2), 0.0f);
      for (int32_t i = 1; i <= r_.NXc; ++i)
        for (int32_t j = 1; j <= r_.NZc; ++j) grid.At(i, j) = r_.Slowness[r_.Index(i, j)];
      const int32_t count = int32_t(last - first);
      columns.assign(size_t(count) + 1, 0);
      rows.assign(size_t(count) + 1, 0);
      // Entry 0 is the source and entries 1 to count are the receivers, in record order. The same
      // index m later selects the ray's length, nodes and segments, so the lists must stay
      // parallel.
      columns[0] = Nearest(records_[first].SX);
      rows[0] = Nearest(records_[first].SZ);
      for (int32_t m = 1; m <= count; ++m) {
        columns[size_t(m)] = Nearest(records_[first + size_t(m) - 1].RX);
        rows[size_t(m)] = Nearest(records_[first + size_t(m) - 1].RZ);
      }
      if (!ComputeGridTraveltimes(ray, shotNumber, topRow_, topRow_, topRow_, offset, accumulate, second_, grid,
                                  columns, rows, lengths, rayColumns, rayRows, raySegments, count + 1,
                                  final ? kRunTomographyFinal : kRunTomography, 0, 0, 0, 0, 0, 0, Picks.PickList))
        return false;
      for (int32_t m = 1; m <= count; ++m) {
        const TRecord2D& rec = records_[first + size_t(m) - 1];
        ++n;
        // The grid now holds times, no longer slowness, and is read at the receiver's rounded
        // node.
        double res = rec.Time - grid.At(columns[size_t(m)], rows[size_t(m)]);
        r_.AddResidual(k, res);
        segments_.clear();
        const size_t limit = size_t(r_.NXc + r_.NZc);
        const auto& segs = size_t(m) < raySegments.size() ? raySegments[size_t(m)] : std::vector<float>{};
        // The first non-positive length ends the ray's list, and NXc + NZc caps the number of
        // entries read. A ray without a table gets an empty list.
        for (size_t e = 0; e < segs.size() && e < limit && segs[e] > 0; ++e) {
          TRaySegment g;
          g.Column = RayEntry(rayColumns[size_t(m)], int(e));
          g.Row = RayEntry(rayRows[size_t(m)], int(e));
          // The engine counts in cells; the straight rays in lengths.
          g.Length = segs[e] * r_.Delta;
          segments_.push_back(g);
        }
        double length = (size_t(m) < lengths.size() ? lengths[size_t(m)] : 0.0f) * double(r_.Delta);
        // The engine runs the ray between nodes; its ends go to the true positions.
        CorrectCurvedRayEnd(r_, segments_, true, rec.SX, rec.SZ, res, length);
        CorrectCurvedRayEnd(r_, segments_, false, rec.RX, rec.RZ, res, length);
        // Cancel is not examined in a curved pass: it runs through all shots, and RunTomography
        // looks at the flag afterwards.
        if (length > 0) Project(rec, length, res, final);
        if (n % 100 == 0) {
          ReplaceLastStatusLine("ray: " + FormatInt(n));
          ProcessProgressEvents();
        }
      }
      if (final && (shot + 1) % 10 == 0) ReplaceLastStatusLine("shot: " + FormatInt(int64_t(shot) + 1));
    }
    r_.PassRecords = n;
    return true;
  }

 private:
  bool Inside(int32_t i, int32_t j) const { return i >= 1 && i <= r_.NXc && j >= 1 && j <= r_.NZc; }
  bool Inside(const TRaySegment& g) const { return Inside(g.Column, g.Row); }

  // Adds units_ along the ray and, with the beam, beside it.
  void Spread(std::vector<float>& target, const TRecord2D& rec, double length, bool residual) {
    const size_t n = segments_.size();
    for (size_t i = 0; i < n; ++i)
      if (Inside(segments_[i])) target[r_.Index(segments_[i].Column, segments_[i].Row)] += units_[i];
    if (!r_.P.Beam || n == 0) return;
    const double sigma = std::sqrt(double(rec.Variance)), t = rec.Time;
    // Beam width in cells, growing with the data deviation and the ray length. With time 100,
    // sigma 1, length 50 and Delta 1 it is sqrt(101) * 50 / 100, about 5. A zero time gives width
    // 0 and so leaves before the division by t could matter.
    double w = t * r_.Delta > 0 ? std::sqrt(t * sigma + rec.Variance) * length / (t * r_.Delta) : 0.0;
    w = std::min(w, double(r_.P.MaxBeamWidth));
    const TRaySegment& first = segments_.front();
    const TRaySegment& last = segments_.back();
    const double dx = last.Column - first.Column, dz = last.Row - first.Row, d = std::hypot(dx, dz);
    // When the ray starts and ends in the same cell it has no direction, and the normal below
    // would divide by zero.
    if (d == 0) return;
    if (w <= 0.5) return;
    // The unit normal to the line joining the end cells serves the whole ray, so a curved ray is
    // also widened along this one direction.
    const double nx = -dz / d, nz = dx / d;
    const int32_t half = Nearest((double(n) + 1) / 2);
    for (size_t i = 0; i < n; ++i) {
      const int32_t ii = int32_t(i) + 1;
      double sum = units_[i];
      int m = 1;
      // The beam cells get the mean of this segment and its neighbours, two values at a ray end
      // and three elsewhere, which evens out the short lengths where a ray clips a cell corner.
      if (i > 0) sum += units_[i - 1], ++m;
      if (i + 1 < n) sum += units_[i + 1], ++m;
      const double mean = sum / m;
      const double cx = segments_[i].Column, cz = segments_[i].Row;
      if (!r_.P.WeightedBeam) {
        // The width tapers to zero at both ends. With 9 segments and w = 4, half is 5: segment 1
        // gets 0 cells to each side, segment 3 gets 2, segment 5 gets 3 and segment 9 gets 0.
        const int32_t wi = ii <= half ? Nearest((ii - 1) * w / half) : Nearest((int32_t(n) - ii) * w / half);
        for (int32_t j = 1; j <= wi; ++j)
          for (int sign : {1, -1}) {
            const int32_t qx = Nearest(cx + sign * j * nx), qz = Nearest(cz + sign * j * nz);
            if (Inside(qx, qz)) target[r_.Index(qx, qz)] += float(mean);
          }
      } else {
        const int32_t reach = Nearest(w);
        for (int32_t j = 1; j <= reach; ++j) {
          bool passed = false;
          for (int sign : {1, -1}) {
            const int32_t qx = Nearest(cx + sign * j * nx), qz = Nearest(cz + sign * j * nz);
            if (!Inside(qx, qz)) continue;
            // Extra time of the path through this cell, the additional length being converted with
            // the ray's mean slowness t / length. For length 100, time 50 and a path of 102 it is
            // 1; with sigma 1 the weight becomes exp(-0.5), about 0.61.
            const double detour =
                (r_.Delta * (std::hypot(qx - first.Column, qz - first.Row) + std::hypot(qx - last.Column, qz - last.Row)) -
                 length) *
                t / length;
            if (2 * sigma < detour) continue;
            passed = true;
            const double weight = std::exp(-0.5 * detour * detour / rec.Variance);
            if (!residual || weight > 1e-20) target[r_.Index(qx, qz)] += float(mean * weight);
          }
          // Moving outward ends once neither side has a cell inside the model and within two
          // deviations.
          if (!passed) break;
        }
      }
    }
  }

  // The record's checks in order; the empty string when it is accepted.
  std::string Accept(const double v[8], TRecord2D& rec) {
    // The time takes the same factor as the coordinates, so slowness, their quotient, keeps its
    // value whatever the factor is.
    const double f = r_.F, offset = Tomography.TomographyXOffset;
    const double t = v[0] * f;
    const double sx = (v[2] - offset) * f, rx = (v[5] - offset) * f;
    // Index 0 takes the first of the two remaining coordinates as depth, any other value the
    // second, alike for source and receiver.
    const double sz = (second_ == 0 ? v[3] : v[4]) * f, rz = (second_ == 0 ? v[6] : v[7]) * f;
    if (t < 0) return "traveltime < 0";
    rec.Variance = TomographyRecordVariance(r_, v[1]);
    // Misfit, back-projection and coverage divide by the variance.
    if (rec.Variance <= 0) return "data deviation = 0";
    rec.Time = float(t);
    if (!Position(sx, sz, rec.SX, rec.SZ)) return "source outside model";
    if (!Position(rx, rz, rec.RX, rec.RZ)) return "receiver outside model";
    return {};
  }

  // Converts model coordinates to grid positions, with the origin at 1: for X0 = 0 and Delta = 2,
  // x = 6 gives 4. The column is checked before it indexes topRow_. With topography, a point above
  // the first row below the surface is lowered to it, so the row check comes last and can still
  // reject it.
  bool Position(double x, double z, float& gx, float& gz) const {
    gx = float((x - r_.X0 + r_.Delta) / r_.Delta);
    gz = float((z - r_.Z0 + r_.Delta) / r_.Delta);
    const int32_t cx = Nearest(gx);
    if (cx < 1 || cx > r_.NXc) return false;
    if (ModellingWindow.TopographyBox && gx > 0 && size_t(cx) < topRow_.size())
      gz = std::max(gz, float(topRow_[size_t(cx)] + 1));
    const int32_t cz = Nearest(gz);
    return cz >= 1 && cz <= r_.NZc;
  }

  TTomographyRun& r_;
  const std::vector<int32_t>& topRow_;
  int32_t second_ = 1;
  std::vector<TRecord2D> records_;
  std::vector<size_t> shots_;  // first record of each shot, then the end
  double meanVariance_ = 1;
  std::vector<TRaySegment> segments_;
  std::vector<float> units_;
  int32_t current_ = 1;
};

// Returns a copy, so the helpers work beside the run's arrays and a result counts only once it is
// moved back.
TCellRaster AsRaster(const TTomographyRun& run, const std::vector<float>& values) {
  TCellRaster r;
  r.Columns = run.NXc;
  r.Rows = run.NZc;
  r.Values = values;
  return r;
}

void Smooth(TTomographyRun& run, const std::vector<int32_t>& topRow) {
  if (run.P.AverageX <= 0 && run.P.AverageZ <= 0) return;
  TCellRaster m = AsRaster(run, run.Slowness);
  // The averages are full window widths in cells, halved by integer division: 5 and 4 both give 2,
  // a window of five columns.
  SmoothBelowSurface(m, topRow, run.P.AverageX / 2, run.P.AverageZ / 2);
  run.Slowness = std::move(m.Values);
}

void Fill(TTomographyRun& run, const std::vector<int32_t>& topRow, double meanVariance) {
  // A ray of mean variance crossing a cell over the length Delta adds Delta / meanVariance to the
  // coverage. Cells with up to a tenth of that are filled, from neighbours that together exceed
  // one such crossing. Delta 2 and mean variance 4 give 0.05 and 0.5.
  const float threshold = float(run.Delta / (10 * meanVariance)), enough = float(run.Delta / meanVariance);
  TCellRaster m = AsRaster(run, run.Slowness);
  if (!FillUncoveredCells(m, AsRaster(run, run.Coverage), AsRaster(run, run.ChangeLimit),
                          AsRaster(run, run.StartSlowness), AsRaster(run, run.SavedSlowness), topRow, threshold,
                          enough, run.Limits)) {
    // The model stays as it was and the run goes on.
    ShowErrorAbort("all values are zero");
    return;
  }
  run.Slowness = std::move(m.Values);
}

}  // namespace

void RunTomography(TTomographyParameters& Params, bool& Failed, TRayRasterParameters& Ray, int32_t ShotNumber,
                   const std::vector<int32_t>& TopRow, const float& AccumulationOffset, bool AccumulateIntoGridA,
                   int32_t SecondCoordinateIndex) {
  Failed = false;
  // Must be taken from the unscaled step, before the scaling below: a step of 25 gives 0.001 and
  // becomes 0.025. Ray and Params are scaled in place, so the caller sees the scaled values.
  const float f = TomographyUnitFactorFor(Params.SpaceIncrement);
  Tomography.TomographyUnitFactor = f;
  for (double* v : {&Ray.XMin, &Ray.XMax, &Ray.ZMin, &Ray.ZMax, &Ray.YMin, &Ray.YMax, &Ray.DeltaX, &Ray.SourceX,
                    &Ray.SourceZ, &Ray.SourceY, &Ray.ReceiverXStart, &Ray.ReceiverZStart, &Ray.ReceiverY,
                    &Ray.ReceiverXEnd, &Ray.ReceiverZEnd, &Ray.ReceiverYEnd})
    *v *= f;
  Ray.RayMethod = 1;
  Params.XMin *= f;
  Params.YMin *= f;
  Params.ZMin *= f;
  Params.SpaceIncrement *= f;
  if (Params.NX + 1 > kMaxTomographyColumns) {
    ShowErrorAbort("max. number of raster columns exceeded");
    Failed = true;
    return;
  }

  TTomographyRun run;
  run.P = Params;
  run.F = f;
  PrepareTomographyRun(run);
  AllocateTomographyArrays(run);
  if (!OpenTomographyFiles(run, ModellingWindow.TomographyDataFileName)) {
    Failed = true;
    return;
  }
  ReadTomographyClassTables(run);
  if (!ReadTomographyStartModel(run)) {
    Failed = true;
    return;
  }
  Run2D rays(run, TopRow, SecondCoordinateIndex);
  // All records are checked before the outputs are created, so a rejected record ends the run
  // ahead of that step.
  if (!rays.Scan(ModellingWindow.TomographyDataFileName)) {
    Failed = true;
    return;
  }
  const double meanVariance = rays.MeanVariance();
  if (run.P.CurvedRay && !rays.PrepareCurved()) {
    Failed = true;
    return;
  }
  CreateTomographyOutputs(run);
  WriteTomographyModelProfile(run, TopRow);
  // 0 means straight rays throughout; otherwise the first curved iteration. A start outside 1 to
  // MaxIterations becomes 1, so 25 with 20 iterations means curved from the beginning.
  int32_t curvedFrom = 0;
  if (run.P.CurvedRay) {
    Ray.XMin = Params.XMin;
    Ray.XMax = Params.XMin + Params.NX * Params.SpaceIncrement;
    Ray.ZMin = Params.ZMin;
    Ray.ZMax = Params.ZMin + Params.NZ * Params.SpaceIncrement;
    Ray.NX = Params.NX;
    Ray.NZ = Params.NZ;
    Ray.DeltaX = Params.SpaceIncrement;
    Ray.OutputName = "dummy_tomo";
    Ray.ModelName = Params.StartModelName;
    Ray.Podvin = Ray.CalculateRays = Ray.ExactRays = true;
    Ray.RayMethod = 1;
    curvedFrom = run.P.StartCurvedRay < 1 || run.P.StartCurvedRay > run.MaxIterations ? 1 : run.P.StartCurvedRay;
  }
  // Yields 1 for a complete pass, 0 for a cancelled straight pass and -1 when the engine refused a
  // shot. The final pass is curved whenever curved rays are chosen, even if the loop ended before
  // curvedFrom.
  auto pass = [&](int32_t k, bool final) {
    if (curvedFrom > 0 && (final || k >= curvedFrom))
      return rays.CurvedPass(k, final, Ray, ShotNumber, AccumulationOffset, AccumulateIntoGridA) ? 1 : -1;
    return rays.Pass(k, final) ? 1 : 0;
  };

  BeginLongOperation();
  SetProgressBar(int32_t(std::min<size_t>(rays.Records(), INT32_MAX)), 100);
  int32_t k = 0;
  for (;;) {
    ++k;
    BeginTomographyIteration(run, k, true);
    rays.SetIteration(k);
    const int passed = pass(k, false);
    if (passed < 0) {
      Failed = true;
      break;
    }
    // The misfits of the straight passes do not compete with the curved ones.
    if (passed > 0 && curvedFrom > 1 && k == curvedFrom) {
      // With curvedFrom = 3 and misfits 9, 7, 8, the first two become 9, above the curved 8. The
      // originals are kept and put back for the report after the loop.
      for (int32_t a = 1; a <= k; ++a) run.SavedMisfit[size_t(a)] = run.Misfit[size_t(a)];
      for (int32_t a = 1; a < k; ++a) run.Misfit[size_t(a)] = run.Misfit[size_t(k)] + 1;
    }
    if (FinishTomographyIteration(run, k, passed == 0, curvedFrom > 0 && k >= curvedFrom && Flags.CancelFlag, Failed))
      break;
    // Filling starts one iteration early because the model left by iteration curvedFrom - 1 is the
    // one the first curved pass runs through. It precedes the smoothing, so the filled cells are
    // smoothed too.
    if (curvedFrom > 0 && k >= curvedFrom - 1 && run.P.CheckNoRayArea) Fill(run, TopRow, meanVariance);
    Smooth(run, TopRow);
    WriteTomographyModelProfile(run, TopRow);
  }

  if (!Failed) {
    // The final rasters come from the saved model, not from the last update. Its coverage is
    // counted afresh, hence the clearing before the pass.
    run.Slowness = run.SavedSlowness;
    std::fill(run.Coverage.begin(), run.Coverage.end(), 0.0f);
    rays.SetIteration(k);
    if (pass(k, true) < 0) Failed = true;
    if (curvedFrom > 1 && k >= curvedFrom)
      for (int32_t a = 1; a < curvedFrom; ++a) run.Misfit[size_t(a)] = run.SavedMisfit[size_t(a)];
  }
  if (!Failed) {
    if (run.P.CheckNoRayArea) Fill(run, TopRow, meanVariance);
    Smooth(run, TopRow);
    // Turns coverage into a number of full cell crossings by a ray of mean variance: 1.5 with mean
    // variance 4 and Delta 2 becomes 3. Fill compares unscaled coverage, so it has to run earlier.
    for (float& c : run.Coverage) c = float(c * meanVariance / run.Delta);
    WriteFinalModelRasters(run);
    WriteTomographyModelProfile(run, TopRow);
  }
  // The report is written and the long operation closed after a failed pass as well; only the
  // closing memo lines depend on success.
  WriteTomographyReport(run, k);
  EndLongOperation();
  if (!Failed) {
    AddTomographyMemoLine("tomography finished after");
    AddTomographyMemoLine(FormatInt(k) + " iterations");
    AddTomographyMemoLine("final model has been stored under " + ShownName(run.ProfileFile));
  }
}
