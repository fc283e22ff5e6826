#include "processing/PrestackMigration.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <type_traits>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "core/NumericBasics.h"
#include "core/ProfileCoordinates.h"
#include "core/UnitFactors.h"
#include "core/WholeProfile.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "processing/FrequencyFilters.h"
#include "processing/KirchhoffMigration.h"
#include "processing/VelocityDataFile.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"
#include "velocity/VelocityModels.h"

namespace {

constexpr size_t kMaxTopographyPoints = 65000;

enum Method : int32_t { kConstant = 0, kModel2D = 1, kCurvedFast = 2, kCurvedSlow = 3 };
enum Topography : int32_t { kNoTopography = 0, kAltitudeFile, kDepthFile, kAltitudeHeader, kDepthHeader };

bool IsNanoOrPico(const std::string& unit) { return unit == "ns" || unit == "NSEK" || unit == "NSEC" || unit == "ps"; }

// Nearest integer, halves to even, in the current (default) rounding mode.
inline long RoundToEven(double x) {
#if defined(__SSE2__) && defined(__x86_64__)
  return long(_mm_cvtsd_si64(_mm_set_sd(x)));
#else
  return std::lrint(x);
#endif
}

int64_t Round(double x) { return std::isfinite(x) && std::fabs(x) < 4e18 ? int64_t(std::nearbyint(x)) : 0; }

// Index rnd((x - start) / step) + 1, limited to 1..count.
int32_t ClampedIndex(double x, double start, double step, int32_t count) {
  const double q = step != 0 ? (x - start) / step : 0;
  return int32_t(std::clamp<int64_t>(Round(std::clamp(q, -1e9, 1e9)) + 1, 1, std::max(count, 1)));
}

// Where a trace's shot and receiver lie: the coordinate along their line and
// the x position the offsets are measured with.
struct TracePlace {
  double shot = 0, receiver = 0;
};

// The velocity raster of "rasterfile mean" / "rasterfile layer" read as one
// velocity function per output position.
class RasterVelocity {
 public:
  bool Open(const std::string& Name, bool& Stop) { return OpenStepVelocityFile(file_, Name, Stop); }
  const VelocityDataFileHeader& Header() const { return file_.Header(); }

  // V[1..raster samples] at position X in the velocity unit.
  bool Column(double X, bool Layer, bool TimeMigration, float f, double InputStart, double InputIncrement,
              std::vector<float>& V) {
    const VelocityDataFileHeader& h = file_.Header();
    const int32_t k = ClampedIndex(X, h.Start, h.TraceIncrement, h.Traces);
    if (!file_.ReadTrace(k, V)) return false;
    const int32_t n = h.Samples;
    if (n >= 1 && V[1] >= 1.0f && IsNanoOrPico(Profile.TimeDimension))
      for (int32_t i = 1; i <= n; ++i)
        if (V[size_t(i)] > 0) V[size_t(i)] = float(0.3 / std::sqrt(double(V[size_t(i)])));
    const bool depthToTime = h.DepthSampled() && TimeMigration;
    if (Layer) {
      float sumTime = 0, layerTime = 0, velocity = 0, sumWeighted = 0;
      for (int32_t i = 1; i <= n; ++i) {
        if (depthToTime) {
          AccumulateLayerVelocity(sumTime, layerTime, velocity, f * V[size_t(i)], float(h.TimeIncrement),
                                  sumWeighted, 1);
          V[size_t(i)] = f != 0 ? velocity / f : velocity;
        } else {
          layerTime = float(h.TimeIncrement);
          AccumulateLayerVelocityByTime(sumTime, layerTime, velocity, V[size_t(i)], sumWeighted, 1);
          V[size_t(i)] = velocity;
        }
      }
    }
    if (depthToTime) {
      moved_.assign(size_t(n) + 1, 0.0f);
      filled_.assign(size_t(n) + 1, 0);
      for (int32_t s = 0; s < n; ++s) {
        const double v = double(f) * V[size_t(s + 1)];
        if (!(v > 0) || !(InputIncrement > 0)) continue;
        const double d = h.StartTime + s * h.TimeIncrement;
        const int64_t idx = Round((2 * d / v - InputStart) / InputIncrement);
        if (idx >= 1 && idx <= n) {
          moved_[size_t(idx)] = V[size_t(s + 1)];
          filled_[size_t(idx)] = 1;
        }
      }
      for (int32_t i = 2; i <= n; ++i)
        if (!filled_[size_t(i)]) moved_[size_t(i)] = moved_[size_t(i - 1)];
      std::copy(moved_.begin() + 1, moved_.end(), V.begin() + 1);
    }
    return true;
  }

 private:
  VelocityDataFile file_;
  std::vector<float> moved_;
  std::vector<uint8_t> filled_;
};

bool PrestackTopographyQuadrants(const PrestackTopography& Points, bool AdaptWidth, double X, double Y,
                                 double& Elevation, double& Slope) {
  double best[4] = {1e20, 1e20, 1e20, 1e20};
  int64_t kept[4] = {-1, -1, -1, -1};
  for (size_t p = 0; p < Points.X.size(); ++p) {
    const double dx = Points.X[p] - X, dy = Points.Y[p] - Y;
    const int q = dx >= 0 ? (dy >= 0 ? 0 : 1) : (dy < 0 ? 2 : 3);
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < best[q]) {
      best[q] = d;
      kept[q] = int64_t(p);
    }
  }
  double sum = 0, weights = 0;
  bool found = false, exact = false;
  for (int q = 0; q < 4 && !exact; ++q) {
    if (kept[q] < 0) continue;
    found = true;
    const double e = Points.E[size_t(kept[q])];
    if (best[q] == 0) {
      Elevation = e;
      exact = true;
      break;
    }
    sum += e / best[q];
    weights += 1 / best[q];
  }
  if (!found) return false;
  if (!exact) Elevation = sum / weights;
  Slope = 0;
  if (AdaptWidth) {
    const auto at = [&](int q, const std::vector<double>& v) { return kept[q] < 0 ? 0.0 : v[size_t(kept[q])]; };
    Slope = ArcTan2Full(at(0, Points.E) - at(3, Points.E), at(0, Points.X) - at(3, Points.X));
  }
  return true;
}

}  // namespace

bool PrestackTopographyAt(const PrestackTopography& Points, bool OnInputGrid, bool AdaptWidth, int32_t Index,
                          double X, double Y, double& Elevation, double& Slope) {
  const int32_t count = int32_t(Points.X.size());
  if (OnInputGrid && Index >= 1 && Index <= count) {
    Elevation = Points.E[size_t(Index - 1)];
    Slope = 0;
    if (AdaptWidth && count >= 2) {
      const int32_t p = Index == 1 ? 2 : Index, q = p - 1;
      Slope = ArcTan2Full(Points.E[size_t(p - 1)] - Points.E[size_t(q - 1)],
                          Points.X[size_t(p - 1)] - Points.X[size_t(q - 1)]);
    }
    return true;
  }
  return PrestackTopographyQuadrants(Points, AdaptWidth, X, Y, Elevation, Slope);
}

void PrestackMigration(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                       FilterArray& OutputSamples) {
  (void)StepName;
  ProfileState& prof = Profile;
  CurrentStepState& st = CurrentStep;
  if (!(prof.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;

  const int32_t method = P.Param1, model = P.Param2;
  const bool timeMigration = P.Param3 == 1;
  const int32_t offsetRule = P.Param4;
  const bool kirchhoff = (st.CurStepParam5 & 1) != 0, smooth = (st.CurStepParam5 & 2) != 0,
             semblance = (st.CurStepParam5 & 4) != 0;
  const bool adaptWidth = st.CurStepParam6 == 1;
  const double maxAngle = double(st.CurStepParam7) * M_PI / 180;
  const int32_t topography = std::clamp(st.CurStepParam8, 0, 4);
  const double minOffset = P.Value3, maxOffset = P.Value4;
  float f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, true);
  const double v = double(P.Value2) * f;

  if (method == kCurvedFast || method == kCurvedSlow) {
    ShowInformation(std::string(method == kCurvedFast ? "curved ray fast" : "curved ray slow") +
                    ": not available yet");
    Stop = true;
    return;
  }
  // A velocity of 1 in the distance unit per time unit gives times no data
  // hold: the run would write an empty section and call it done.
  if (method == kConstant && !(v > 0)) {
    ShowErrorOk("velocity smaller/equal 0");
    Stop = true;
    return;
  }
  const bool raster = method == kModel2D && (model == 2 || model == 3);
  if (method == kModel2D && !raster && RefuseVelocityModelSource(model, Stop)) return;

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
    L = smooth ? Round(1.5 * period) : 0;
  }

  RasterVelocity rasterVelocity;
  if (raster) {
    if (!rasterVelocity.Open(Files.SecondDataFileName, Stop)) return;
    const VelocityDataFileHeader& h = rasterVelocity.Header();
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
      const double D = 0.5 * prof.TimeRange * v;
      if (D > 0 && P.Value1 > 0) {
        L = Round(double(L) * D / P.Value1);
        r = P.Value1 / D;
      }
    }
    if (L < 0) L = 0;
    prof.TimeRange = P.Value1;
    if (NS >= 2) prof.TimeIncrement = float(double(P.Value1) / (NS - 1));
    prof.StartTime = 0;
  }
  const double dz = prof.TimeIncrement, z0 = prof.StartTime;

  PrestackTopography points;
  const bool headerTopography = topography == kAltitudeHeader || topography == kDepthHeader;

  // Geometry scan.
  if (!run.OpenInput()) return;
  std::vector<TTraceHeaderRecord> headers(size_t(M) + 1);
  for (int32_t i = 1; i <= M; ++i)
    if (!run.ReadHeader(i, headers[size_t(i)])) return;
  bool fixedInEnsembles = true, shotY = false, shotZ = false, receiverY = false, receiverZ = false;
  for (int32_t i = 2; i <= M; ++i) {
    const TTraceHeaderRecord &a = headers[size_t(i - 1)], &b = headers[size_t(i)];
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
    if (shotY) shotZ = false;
    if (receiverY) receiverZ = false;
  }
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
      points.E.push_back(topography == kDepthHeader ? -h.ReceiverZ : h.ReceiverZ);
    }
  }
  const bool receiverAcross = receiverZ || receiverY, shotAcross = shotZ || shotY;
  if (!receiverAcross) receiverMin = xmin, receiverMax = xmax;
  if (!shotAcross) shotMin = xmin, shotMax = xmax;
  if (shotAcross && receiverAcross) {
    ShowErrorAbort("the calculation of traveltimes must be based on curved ray slow for this shot/receiver geometry");
    run.Abandon();
    Stop = true;
    return;
  }

  // Output line.
  const double dx = dxIn;
  if (!(dx > 0)) {
    ShowErrorOk("the trace increment must be greater than 0");
    run.Abandon();
    Stop = true;
    return;
  }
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
    TopographyPointTable table;
    if (!ReadTopographyPoints(OneDDialog.TopographyFileName, topography == kDepthFile, table)) {
      run.Abandon();
      Stop = true;
      return;
    }
    points.X = std::move(table.X), points.Y = std::move(table.Y), points.E = std::move(table.E);
  }
  // Elevation and slope of every output position; they do not change with
  // the output trace.
  std::vector<double> E(size_t(NT) + 1, 0), S(size_t(NT) + 1, 0);
  if (topography != kNoTopography) {
    const bool onInputGrid = headerTopography && NT == M && dx == dxIn;
    for (int32_t k = 1; k <= NT; ++k)
      if (!PrestackTopographyAt(points, onInputGrid, adaptWidth, k, xmin + (k - 1) * dx, 0, E[size_t(k)],
                                S[size_t(k)])) {
        ShowErrorOk("error during reading topography file " + OneDDialog.TopographyFileName);
        run.Abandon();
        Stop = true;
        return;
      }
  }

  // Output positions of every trace's shot and receiver.
  std::vector<int32_t> sIndex(size_t(M) + 1), rIndex(size_t(M) + 1);
  std::vector<double> xsGrid(size_t(M) + 1), xrGrid(size_t(M) + 1);
  for (int32_t i = 1; i <= M; ++i) {
    const int64_t s = Round((place[size_t(i)].shot - shotMin) / dx) + 1;
    const int64_t rr = Round((place[size_t(i)].receiver - receiverMin) / dx) + 1;
    sIndex[size_t(i)] = int32_t(std::clamp<int64_t>(s, 0, int64_t(NT) + 1));
    rIndex[size_t(i)] = int32_t(std::clamp<int64_t>(rr, 0, int64_t(NT) + 1));
    xsGrid[size_t(i)] = double(s - 1) * dx + shotMin;
    xrGrid[size_t(i)] = double(rr - 1) * dx + receiverMin;
  }

  // Input traces as the sums read them, differentiated for Kirchhoff.
  int32_t N2 = 2;
  NextPowerOfTwo(nsIn, N2);
  const size_t stride = size_t(nsIn) + 1;
  auto fft = std::make_unique<FilterArray>();
  auto trace = std::make_unique<FilterArray>();
  const auto prepare = [&](int32_t i, float* dst) -> bool {
    if (!run.Read(i, *trace)) return false;
    dst[0] = 0;
    if (kirchhoff) {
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
  std::vector<float> fileTrace(inMemory ? 0 : stride);

  if (!run.CreateOutput()) return;
  VelocityModelServices& models = CurrentVelocityModelServices();
  if (method == kModel2D && !raster) models.BeginRun(model);

  // One-way times from output position k to the image points of the current
  // output trace: 0 where k does not contribute. A constant velocity over a
  // flat surface gives the same times at the same distance |o - k|, so those
  // rows are kept for the whole run.
  const bool byDistance = method == kConstant && topography == kNoTopography;
  std::vector<std::vector<float>> rows(size_t(NT) + 1);
  std::vector<int32_t> rowOwner(size_t(NT) + 1, -1);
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
  for (int64_t m = 0; m <= L; ++m) shift[size_t(m)] = Round(double(m) * r);

  for (int32_t o = 1; o <= NT; ++o) {
    const double X = xmin + (o - 1) * dx;
    prof.ProfileEnd = X;
    if (method == kModel2D) {
      if (raster) {
        const VelocityDataFileHeader& h = rasterVelocity.Header();
        if (!rasterVelocity.Column(X, model == 3, timeMigration, f, t0In, dtIn, rasterColumn)) {
          ShowErrorOk("error during reading velocity file " + Files.SecondDataFileName);
          run.Abandon();
          Stop = true;
          return;
        }
        const bool moved = h.DepthSampled() && timeMigration;
        for (int32_t j = 1; j <= NS; ++j) {
          const int32_t idx = moved ? ClampedIndex(sampleTime(j), h.StartTime, dtIn, h.Samples)
                                    : ClampedIndex(axisValue(j), h.StartTime, h.TimeIncrement, h.Samples);
          velocity[size_t(j)] = double(f) * rasterColumn[size_t(idx)];
        }
      } else {
        VelocitySampleAxis axis;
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
      if (k < 1 || k > NT) return nullptr;
      const int32_t key = byDistance ? std::abs(o - k) + 1 : k;
      std::vector<float>& t = rows[size_t(key)];
      const int32_t owner = byDistance ? 0 : o;
      if (rowOwner[size_t(key)] == owner) return t.data();
      rowOwner[size_t(key)] = owner;
      t.assign(size_t(NS) + 1, 0.0f);
      const double xk = xmin + (k - 1) * dx, h = xk - X;
      const bool offsetOk = offsetRule == 0 || (std::fabs(h) >= minOffset && std::fabs(h) <= maxOffset);
      if (!offsetOk) return t.data();
      const double delta = topography != kNoTopography ? E[size_t(o)] - E[size_t(k)] : 0;
      double normal = S[size_t(k)] + M_PI / 2;
      if (normal > 2 * M_PI) normal -= 2 * M_PI;
      for (int32_t j = 1; j <= NS; ++j) {
        const double vj = velocity[size_t(j)];
        if (!(vj > 0)) continue;
        const double z = imageDepth[size_t(j)] - delta;
        if (adaptWidth) {
          const double angle = ArcTan2Full(z, h);
          const double axis = topography != kNoTopography ? normal : M_PI / 2;
          if (std::fabs(axis - angle) > maxAngle) continue;
        }
        t[size_t(j)] = float(std::sqrt(z * z + h * h) / vj);
      }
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
      const bool pairOk = offsetRule == 1 || (std::fabs(xr - xs) >= minOffset && std::fabs(xr - xs) <= maxOffset);
      if (!pairOk) continue;
      const float* ts = row(sIndex[size_t(i)]);
      const float* tr = row(rIndex[size_t(i)]);
      if (!ts || !tr) continue;
      const float* data = nullptr;
      if (inMemory) {
        data = memory.data() + size_t(i - 1) * stride;
      } else {
        if (!prepare(i, fileTrace.data())) return;
        data = fileTrace.data();
      }
      if (kirchhoff) {
        const double a = std::fabs(X - xs) + std::fabs(X - xr);
        for (int32_t j = 1; j <= NS; ++j) {
          // The obliquity is measured at the image point's depth, also when
          // the output axis is time.
          const double d = 2 * imageDepth[size_t(j)];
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
        if (!(a > 0) || !(b > 0)) continue;
        const long n = SampleOf(a + b) + 1;
        if (n < 1 || n > nsIn) continue;
        hits[size_t(j)] += 1;
        const double w = weight[size_t(j)];
        for (int64_t m = 0; m <= L && j + m <= NS; ++m) {
          const int64_t q = n + shift[size_t(m)];
          if (q > nsIn) break;
          out[size_t(j + m)] += w * data[q];
        }
        if (semblance) {
          amp[size_t(j)] += data[n];
          sq[size_t(j)] += double(data[n]) * data[n];
        }
      }
    }
    if (semblance)
      for (int32_t j = 1; j <= NS; ++j)
        for (int64_t m = 0; m <= L && j + m <= NS; ++m) {
          num[size_t(j)] += amp[size_t(j + m)] * amp[size_t(j + m)];
          den[size_t(j)] += sq[size_t(j + m)];
        }
    for (int32_t j = 1; j <= NS; ++j)
      if (hits[size_t(j)] >= 2) out[size_t(j)] /= hits[size_t(j)];
    if (semblance) {
      double largest = 0;
      for (int32_t j = 1; j <= NS; ++j) {
        const double s = den[size_t(j)] > 0 && hits[size_t(j)] >= 2
                             ? std::fabs(num[size_t(j)] / (hits[size_t(j)] * den[size_t(j)]))
                             : 0;
        num[size_t(j)] = s;
        largest = std::max(largest, s);
      }
      if (largest > 0)
        for (int32_t j = 1; j <= NS; ++j) out[size_t(j)] *= std::fabs(num[size_t(j)] / largest);
    }
    for (int32_t j = 1; j <= NS; ++j) OutputSamples[size_t(j)] = float(out[size_t(j)]);

    bool written = false;
    if (dataType == 0 && o <= M) {
      written = run.WriteKeepingNumber(OutputSamples, headers[size_t(o)]);
    } else {
      TTraceHeaderRecord h = M >= 1 ? headers[size_t(M)] : TTraceHeaderRecord{};
      h.Distance = h.ShotX = h.ReceiverX = h.CMPX = X;
      h.ShotY = h.ReceiverY = h.CMPY = h.ShotZ = h.ReceiverZ = 0;
      written = run.Write(OutputSamples, h);
    }
    if (!written) break;
    if (run.Progress(o, NT, 2)) break;
  }

  prof.ProfileEnd = (NT - 1) * dx + xmin;
  if (!timeMigration) {
    prof.TimeDimension = prof.DistanceDimension;
    if (prof.AxisLanguage == 0) Plot.YAxisCaption = "DEPTH[" + std::string(prof.DistanceDimension) + "]";
    if (prof.AxisLanguage == 1) Plot.YAxisCaption = "TIEFE[" + std::string(prof.DistanceDimension) + "]";
  }
  if (prof.ProfileDataType != 0) {
    prof.ProfileDataType = 0;
    prof.ProfileDirectionAxis = "X";
    prof.StartY = prof.EndY = 0;
  }
  SetProfileDirectionRange(prof.ProfileStart, prof.ProfileEnd);
  run.Finish(P);
}
