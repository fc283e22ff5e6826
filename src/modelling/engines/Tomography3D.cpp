// The three-dimensional run: straight rays only, no unit factor, no beam and
// no surface. Ray lengths and the coverage are formed in iteration 1 and
// reused; records are read once, in the scan.
#include <cmath>
#include <fstream>

#include "core/LongOperation.h"
#include "modelling/engines/TomographyRun.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/TomographyState.h"

namespace {

// Fits cell slownesses in a three-dimensional raster to measured traveltimes by repeated ray
// passes. RunTomography3D prepares the shared TTomographyRun, has Run3D check the records and turn
// ray ends into grid coordinates, then alternates passes, model updates and smoothing until the
// iteration step reports a stop. A pass leaves its residuals, misfit and cell sums in the run,
// where the update finds them. Afterwards the saved model is restored, thinly covered cells are
// optionally filled, and the results are written. Grid triples run x, depth, y, while the raster
// index takes column, row, plane.
struct TRecord3D {
  float Time = 0, Variance = 0;
  float S[3] = {0, 0, 0}, R[3] = {0, 0, 0};  // grid x, depth, y
};

// Ties go to the even number in the default rounding mode: 2.5 gives 2, 3.5 gives 4. The ray
// traversal rounds its ends the same way, so the cell tested in Position is the cell where the ray
// starts or ends.
int32_t Nearest(double v) { return int32_t(std::nearbyint(v)); }

class Run3D {
 public:
  explicit Run3D(TTomographyRun& run) : r_(run) {}

  bool Scan(const std::string& dataFile) {
    double sum = 0;
    const bool read = ForEachTomographyRecordLine(dataFile, [&](const double v[8], bool complete) {
      if (records_.size() >= size_t(kMaxTomography3DRecords)) {
        ShowErrorOk("max. number 1000000 of rays reached");
        return false;
      }
      TRecord3D rec;
      // An incomplete line leaves the reason empty as well, so the two tests below need the
      // complete flag to tell it from an accepted record.
      const std::string reason = complete ? Accept(v, rec) : std::string();
      if (reason.empty() && !complete) {
        ShowErrorAbort("error found in traveltime data - tomography will be cancelled");
        return false;
      }
      if (!reason.empty()) {
        ShowErrorAbort(reason + " - tomography will be cancelled");
        return false;
      }
      records_.push_back(rec);
      sum += rec.Variance;
      return true;
    });
    if (!read) return false;
    // Zero marks a ray without a stored length. A ray that is unusable in iteration 1 keeps it,
    // and later passes then leave it out of the misfit and the cell sums.
    lengths_.assign(records_.size(), 0.0f);
    // Fill3D divides by this mean, so an empty data set gets 1 instead of 0 / 0.
    meanVariance_ = records_.empty() ? 1.0 : sum / double(records_.size());
    return true;
  }

  size_t Records() const { return records_.size(); }
  double MeanVariance() const { return meanVariance_; }

  // Returns false only when the user cancels; PassRecords then holds the number of rays handled so
  // far.
  bool Pass(int32_t k) {
    const int32_t cells[3] = {r_.NXc, r_.NZc, r_.NYc};
    int32_t n = 0;
    for (size_t index = 0; index < records_.size(); ++index) {
      const TRecord3D& rec = records_[index];
      ++n;
      TraceStraightRay3D(rec.S, rec.R, r_.Delta, cells, segments_);
      double time = 0;
      bool usable = true;
      for (const TRaySegment& g : segments_) {
        if (!Inside(g)) continue;
        const float s = r_.Slowness[r_.Index(g.Column, g.Row, g.Plane)];
        // The whole ray is dropped, not just this cell. Nothing has been accumulated yet, because
        // the residual needs the complete time first.
        if (s <= 0) {
          usable = false;
          break;
        }
        time += double(g.Length) * s;
      }
      if (usable) {
        const double res = rec.Time - time;
        r_.AddResidual(k, res);
        if (k == 1) {
          double length = 0;
          for (const TRaySegment& g : segments_) length += g.Length;
          lengths_[index] = float(length);
        }
        const double length = lengths_[index];
        // A ray whose source and receiver coincide has length 0 and would divide by zero below.
        if (length > 0) {
          r_.Misfit[size_t(k)] += res * res / rec.Variance;
          // The residual is spread evenly along the ray and weighted by 1 / variance. With
          // residual 0.02, length 100 and variance 0.0001, a is 2 and b is 10000; a segment of 10
          // adds 20 to ResidualSum and 100000 to Coverage, whose quotient 0.0002 is the slowness
          // change 0.02 / 100.
          const float a = float(res / (length * rec.Variance)), b = 1.0f / rec.Variance;
          for (const TRaySegment& g : segments_) {
            if (!Inside(g)) continue;
            const size_t c = r_.Index(g.Column, g.Row, g.Plane);
            r_.ResidualSum[c] += g.Length * a;
            if (k == 1) r_.Coverage[c] += g.Length * b;
          }
        }
      }
      // Cancel is noticed only here, every 100 rays and after the last one.
      if (n % 100 == 0 || n == int32_t(records_.size())) {
        ReplaceLastStatusLine("ray: " + FormatInt(n));
        ProcessProgressEvents();
        if (Flags.CancelFlag) {
          r_.PassRecords = n;
          return false;
        }
      }
    }
    r_.PassRecords = n;
    return true;
  }

 private:
  // The traversal caps indices at the upper edge only; an index of 0 would wrap in the unsigned
  // arithmetic of Index.
  bool Inside(const TRaySegment& g) const {
    return g.Column >= 1 && g.Column <= r_.NXc && g.Row >= 1 && g.Row <= r_.NZc && g.Plane >= 1 &&
           g.Plane <= r_.NYc;
  }

  // Returns an empty string for a usable record, otherwise the reason that Scan shows. The line
  // holds time, data class, source x, y, depth, then receiver x, y, depth, so y and depth change
  // places on the way into the grid triples.
  std::string Accept(const double v[8], TRecord3D& rec) {
    const double offset = Tomography.TomographyXOffset;
    if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0 && v[4] == 0 && v[5] == 0 && v[6] == 0 && v[7] == 0)
      return "blank line found";
    if (v[0] < 0) return "traveltime <= 0";
    rec.Time = float(v[0]);
    rec.Variance = TomographyRecordVariance(r_, v[1]);
    if (rec.Variance <= 0) return "data deviation = 0";
    const double source[3] = {v[2] - offset, v[4], v[3]}, receiver[3] = {v[5] - offset, v[7], v[6]};
    if (!Position(source, rec.S)) return "source outside model";
    if (!Position(receiver, rec.R)) return "receiver outside model";
    return {};
  }

  // x, depth, y in that order; tested x, y, depth as the checks run.
  bool Position(const double p[3], float g[3]) const {
    const double origin[3] = {r_.X0, r_.Z0, r_.Y0};
    const int32_t cells[3] = {r_.NXc, r_.NZc, r_.NYc};
    // The model origin is the centre of cell 1: with origin 0 and Delta 10, position 20 becomes
    // 3.0 and position 4 becomes 1.4, still in cell 1.
    for (int a = 0; a < 3; ++a) g[a] = float((p[a] - origin[a] + r_.Delta) / r_.Delta);
    for (int a : {0, 2, 1}) {
      const int32_t c = Nearest(g[a]);
      if (c < 1 || c > cells[a]) return false;
    }
    return true;
  }

  TTomographyRun& r_;
  std::vector<TRecord3D> records_;
  std::vector<float> lengths_;
  // Scratch space refilled by each trace; keeping it as a member saves an allocation per ray.
  std::vector<TRaySegment> segments_;
  double meanVariance_ = 1;
};

// Box mean over x +- hx, depth +- hz, y +- hx inside the raster: three
// running-sum sweeps, one per axis, then the division by the box's cells.
void Smooth3D(TTomographyRun& run) {
  if (run.P.AverageX <= 0 && run.P.AverageZ <= 0) return;
  // Halving drops the remainder, so widths 4 and 5 both reach two cells to either side.
  const int32_t hx = run.P.AverageX / 2, hz = run.P.AverageZ / 2;
  std::vector<double> a(run.Slowness.begin(), run.Slowness.end()), b(a.size());
  auto sweep = [&](int axis, int32_t half) {
    const int32_t n[3] = {run.NXc, run.NZc, run.NYc};
    std::vector<double> prefix;
    for (int32_t k = 1; k <= run.NYc; ++k)
      for (int32_t i = 1; i <= run.NXc; ++i)
        for (int32_t j = 1; j <= run.NZc; ++j) {
          const int32_t pos[3] = {i, j, k};
          if (pos[axis] != 1) continue;  // one line per start cell
          prefix.assign(size_t(n[axis]) + 1, 0.0);
          int32_t q[3] = {i, j, k};
          for (int32_t m = 1; m <= n[axis]; ++m) {
            q[axis] = m;
            prefix[size_t(m)] = prefix[size_t(m - 1)] + a[run.Index(q[0], q[1], q[2])];
          }
          for (int32_t m = 1; m <= n[axis]; ++m) {
            q[axis] = m;
            const int32_t lo = std::max(1, m - half), hi = std::min(n[axis], m + half);
            // Dividing per axis equals one division by the box's cells, as the clipped box is a
            // product of three ranges. For m = 1 and half = 2, cells 1 to 3 are summed and divided
            // by 3.
            b[run.Index(q[0], q[1], q[2])] = (prefix[size_t(hi)] - prefix[size_t(lo - 1)]) / (hi - lo + 1);
          }
        }
    // The next axis must start from this axis's result; writing to b kept the input of the sweep
    // intact.
    a.swap(b);
  };
  sweep(0, hx);
  sweep(1, hz);
  sweep(2, hx);
  for (size_t c = 0; c < a.size(); ++c) run.Slowness[c] = float(a[c]);
}

// Cells are visited x outermost, then depth, then y; a filled cell counts
// as covered for the cells after it.
void Fill3D(TTomographyRun& run, std::vector<float>& w, double meanVariance) {
  // Coverage is ray length over variance, so at mean variance enough equals one cell width of ray
  // and threshold a tenth of it.
  const double threshold = run.Delta / (10 * meanVariance), enough = run.Delta / meanVariance;
  for (int32_t i = 1; i <= run.NXc; ++i)
    for (int32_t j = 1; j <= run.NZc; ++j)
      for (int32_t k = 1; k <= run.NYc; ++k) {
        const size_t c = run.Index(i, j, k);
        if (w[c] > threshold) continue;
        double weight = 0, weighted = 0;
        // The cube grows by one cell on each side until it holds enough weight or the whole
        // raster, which guarantees an end.
        for (int32_t rho = 1;; ++rho) {
          weight = weighted = 0;
          const int32_t a0 = std::max(1, i - rho), a1 = std::min(run.NXc, i + rho);
          const int32_t b0 = std::max(1, j - rho), b1 = std::min(run.NZc, j + rho);
          const int32_t c0 = std::max(1, k - rho), c1 = std::min(run.NYc, k + rho);
          for (int32_t x = a0; x <= a1; ++x)
            for (int32_t y = c0; y <= c1; ++y)
              for (int32_t z = b0; z <= b1; ++z) {
                const size_t e = run.Index(x, z, y);
                weight += w[e];
                weighted += double(w[e]) * run.Slowness[e];
              }
          const bool whole = a0 == 1 && a1 == run.NXc && b0 == 1 && b1 == run.NZc && c0 == 1 && c1 == run.NYc;
          if (weight > enough || whole) break;
        }
        const float s = weight > 0 ? float(weighted / weight) : 0.0f;
        // A negative limit keeps the cell's slowness, yet its weight is still raised below.
        if (run.ChangeLimit[c] >= 0)
          run.Slowness[c] = LimitSlowness(s, run.StartSlowness[c], run.SavedSlowness[c], run.ChangeLimit[c], run.Limits);
        w[c] = float(enough);
      }
}

}  // namespace

void RunTomography3D(const TTomographyParameters& Params, bool& Failed) {
  Failed = false;
  TTomographyRun run;
  run.P = Params;
  run.ThreeD = true;
  run.F = 1;
  PrepareTomographyRun(run);
  // Asked before the arrays are allocated; declining ends the run as failed.
  if (EstimateTomographyMemory(run.NXc, run.NYc, run.NZc) > 2048 &&
      !AskYesNo("program needs more than 2 Bbyte memory - go on?")) {
    Failed = true;
    return;
  }
  if (!OpenTomographyFiles(run, ModellingWindow.TomographyDataFileName)) {
    Failed = true;
    return;
  }
  AllocateTomographyArrays(run);
  ReadTomographyClassTables(run);
  if (!ReadTomographyStartModel(run)) {
    Failed = true;
    return;
  }
  Run3D rays(run);
  // The scan needs the raster geometry and the data class deviations, so it follows the
  // preparation and the class tables.
  if (!rays.Scan(ModellingWindow.TomographyDataFileName)) {
    Failed = true;
    return;
  }
  const double meanVariance = rays.MeanVariance();
  const std::vector<int32_t> noSurface;
  CreateTomographyOutputs(run);
  WriteTomographyModelProfile(run, noSurface);

  BeginLongOperation();
  SetProgressBar(int32_t(rays.Records()), 100);
  int32_t k = 0;
  for (;;) {
    ++k;
    BeginTomographyIteration(run, k, k == 1);
    // k is passed by reference and may come back as the last full iteration, which the report and
    // the memo then use. Smoothing follows only when the run goes on.
    if (FinishTomographyIteration(run, k, !rays.Pass(k), false, Failed)) break;
    Smooth3D(run);
    WriteTomographyModelProfile(run, noSurface);
  }
  EndLongOperation();
  WriteTomographyReport(run, k);
  if (!Failed) {
    // Without an improving iteration the best model is the start model,
    // saved by the update of iteration 1.
    const bool improved = run.BestIteration[size_t(std::max(k, 0))] > 1;
    run.Slowness = run.SavedSlowness;
    // The fill raises weights, so it works on a copy and the coverage raster keeps what the rays
    // gave. The copy must precede the scaling below, since the fill's thresholds are in unscaled
    // units.
    std::vector<float> weights = run.Coverage;
    if (run.P.CheckNoRayArea) Fill3D(run, weights, meanVariance);
    // Turns coverage into cell widths of ray at mean variance: one such ray crossing a cell over
    // the length Delta gives 1.
    for (float& c : run.Coverage) c = float(c * meanVariance / run.Delta);
    WriteFinalModelRasters(run);
    WriteTomographyModelProfile(run, noSurface);
    AddTomographyMemoLine("tomography finished after");
    AddTomographyMemoLine(FormatInt(k) + " iterations");
    if (!improved) AddTomographyMemoLine("no iteration lowered the misfit - the start model has been stored");
    AddTomographyMemoLine("final model has been stored under " + ShownName(run.ProfileFile));
  }
}
