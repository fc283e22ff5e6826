/*
 * Turns the picks of TravelTime into velocity points of layer 1 in LayerModels.CurrentModel.
 * BuildFirstLayerStartModel empties the model, chooses how many shots to skip and lets
 * StartModelBuilder walk the picks shot by shot, fitting a forward and a reverse branch. With
 * topography the fits use distances along the ground, and the finished points are then sorted,
 * zero velocities filled and the layer resampled at the receiver positions, in that order. Point
 * and pick arrays are 1-based, with entry 0 as padding.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "traveltime/StartModel.h"
#include "picking/PickList.h"
#include "platform/Prompter.h"
#include "processing/LineFits.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/TravelTimeState.h"
#include "traveltime/TravelTimeCore.h"
#include "traveltime/TravelTimeEdits.h"

namespace {

// Upper limit for the surface points collected per branch or per profile; picks beyond it no
// longer add to the surface.
constexpr int32_t kSurfaceCapacity = 65000;
// Distances up to this size are treated as exactly 0 and put on both sides of the surface.
constexpr double kZeroDistance = 1e-20;

// Empties every layer slot and refreshes the modelling window's undo copy,
// as the modelling window's own reset does when asked to.
void EmptyModelWithUndo(TLayerModelPointer& model) {
  if (!model) model = std::make_unique<TLayerModel>();
  model->AltitudeReference = 0;
  model->YCoord = 0;
  for (TLayerSlot& slot : model->Layers) slot = TLayerSlot{};
  if (!LayerModels.UndoModel) LayerModels.UndoModel = std::make_unique<TLayerModel>();
  // The copy is taken after the emptying, so the undo model is emptied too. The test covers a
  // caller that passes the undo model itself.
  if (LayerModels.UndoModel != model) *LayerModels.UndoModel = *model;
}

// Index (from 1, 0 none) of the point of layer 1 nearest to x from the left
// (x' <= x) or from the right (x' > x); the first on a tie.
int32_t NearestPointLeftOf(const TLayerSlot& s, float x) {
  int32_t best = 0;
  float bestD = 0;
  for (int32_t j = 1; j <= s.PointCount; ++j) {
    const float d = x - s.Points[size_t(j)].X;
    if (d >= 0 && (best == 0 || d < bestD)) best = j, bestD = d;
  }
  return best;
}

int32_t NearestPointRightOf(const TLayerSlot& s, float x) {
  int32_t best = 0;
  float bestD = 0;
  for (int32_t j = 1; j <= s.PointCount; ++j) {
    const float d = s.Points[size_t(j)].X - x;
    if (d > 0 && (best == 0 || d < bestD)) best = j, bestD = d;
  }
  return best;
}

void SortLayerOnePointsByX(TLayerModel& m) {
  TLayerSlot& s = m.Layers[1];
  // Points start at index 1, hence the offset. The stable sort keeps points of equal X, such as a
  // doubled first point, in the order they were made.
  std::stable_sort(s.Points.begin() + 1, s.Points.begin() + 1 + s.PointCount,
                   [](const TLayerPoint& a, const TLayerPoint& b) { return a.X < b.X; });
}

double SegmentLength(double d1, double z1, double d2, double z2) { return std::hypot(d2 - d1, z2 - z1); }

// Walks a branch of the surface (distances |D[i]| growing from 0) to the
// length along the ground at |d|; Sign -1 measures the left side.
double SurfaceLength(const std::vector<double>& D, const std::vector<double>& Z, double d, double Sign) {
  const int32_t n = int32_t(D.size()) - 1;
  if (n < 1) return d;
  const double ad = std::fabs(d);
  int32_t i = 1;
  double L = 0, Lp = 0;
  while (std::fabs(D[size_t(i)]) < ad && i < n) {
    Lp = L;
    L += Sign * SegmentLength(D[size_t(i)], Z[size_t(i)], D[size_t(i + 1)], Z[size_t(i + 1)]);
    ++i;
  }
  const double here = std::fabs(D[size_t(i)]);
  if (ad <= here) {
    // No segment has been walked yet, so there is no previous point to interpolate from.
    if (i == 1) return L;
    const double span = here - std::fabs(D[size_t(i - 1)]);
    // Two surface points at the same distance would otherwise divide by zero.
    if (span == 0) return L;
    return L - (L - Lp) * (here - ad) / span;
  }
  return L + Sign * (ad - here);
}

// One branch of a shot: distance, time and elevation in step with each other. Entry 0 is a dummy
// that Clear restores, so Count is the size less one.
struct BranchArrays {
  std::vector<float> D{0}, T{0}, Z{0};
  int32_t Count() const { return int32_t(D.size()) - 1; }
  void Clear() { D.assign(1, 0), T.assign(1, 0), Z.assign(1, 0); }
  void Add(float d, float t, float z) { D.push_back(d), T.push_back(t), Z.push_back(z); }
};

// V comes from the straight line; U and G come from the velocity gradient fit and are used only
// with smooth inversion.
struct BranchFit {
  float V = 0, U = 0, G = 0;
};

// Collects the picks of one shot at a time and appends its velocity points to layer 1. The branch
// arrays, lastCollected_ and forwardPoint_ belong to the current shot and are reset by StartGroup;
// the gradient fit results and the depth range carry on across shots. It holds references to the
// controls and the model, so both must outlive it, and the wave type and XMin must be set in the
// model before Walk.
class StartModelBuilder {
 public:
  StartModelBuilder(TStartModelControls& c, float timeFactor, TLayerModel& m)
      : c_(c), tf_(timeFactor), m_(m), altitudeReference_(TravelTimeEditNumber(c.AltitudeReferenceText)) {}

  // Picks of one shot must be adjacent, because a change of Tag starts a new group. The first
  // group always contributes, then every step-th one: with step 3, groups 0, 3, 6 and so on.
  void Walk(int32_t step) {
    const TPickList& set = TravelTime.Sets[kTravelTimes];
    const int32_t n = PicksHeld(TravelTime.Counts[kTravelTimes], set);
    const TravelTimeViewState& v = TravelTime.View;
    frame_ = TProfileFrame{v.ReceiverXMin, v.ReceiverYMin, v.DistanceOrigin};
    int32_t groupCounter = 0;
    bool contributes = true;
    for (int32_t l = 1; l <= n; ++l) {
      const TPickRecord& p = set.Pick(l);
      if (l > 1 && p.Tag != set.Pick(l - 1).Tag) {
        // contributes still describes the group that has just ended, so this must come before the
        // counter moves on.
        if (contributes) EndGroup(n);
        ++groupCounter;
        contributes = groupCounter % step == 0;
        StartGroup();
      }
      if (!contributes || std::abs(p.Code) != TravelTime.LayerNumber) continue;
      const float d = float(frame_.DistanceOf(p.ReceiverX, p.ReceiverY));
      const double sum = PickPositionSum(p);
      // A position sum of 0 enters both branches.
      if (sum >= 0) forward_.Add(d, float(p.Time), float(p.ReceiverZ));
      if (sum <= 0) reverse_.Add(d, float(p.Time), float(p.ReceiverZ));
      lastCollected_ = l;
      shotDistance_ = float(frame_.DistanceOf(p.ShotX, p.ShotY));
    }
    // No change of Tag follows the last group, so it is closed here.
    if (n > 0 && contributes) EndGroup(n);
    TLayerSlot& s = m_.Layers[1];
    // Without topography the last point is repeated at the end of the layer, provided there is
    // room for one more.
    if (s.PointCount >= 1 && !c_.Topography && s.PointCount < kMaxLayerPoints) {
      s.Points[size_t(s.PointCount + 1)] = s.Points[size_t(s.PointCount)];
      ++s.PointCount;
    }
  }

  bool DepthSeen() const { return depthSeen_; }
  float DepthMin() const { return depthMin_; }
  float DepthMax() const { return depthMax_; }

 private:
  void StartGroup() {
    forward_.Clear();
    reverse_.Clear();
    lastCollected_ = 0;
    forwardPoint_ = 0;
  }

  // Gives the model depth of a point and widens the range that later becomes ZMin and ZMax. With
  // altitudes and a reference of 100, an elevation of 95 becomes depth 5. Without topography it
  // returns 0 and DepthSeen stays false.
  float Depth(float z) {
    if (!c_.Topography) return 0;
    if (c_.Altitude) z = altitudeReference_ - z;
    depthMin_ = depthSeen_ ? std::min(depthMin_, z) : z;
    depthMax_ = depthSeen_ ? std::max(depthMax_, z) : z;
    depthSeen_ = true;
    return z;
  }

  void Permittivity(TLayerPoint& p) const {
    if (m_.WaveType >= 5) return;
    p.Parameter[1] = std::fabs(p.Parameter[1]);
    // A velocity of 0 is left as it is, so FillZeroFirstLayerVelocities can still recognise it as
    // missing.
    if (p.Parameter[1] > 0 && p.Parameter[1] <= 0.3f) PermittivityFromVelocity(p.Parameter[1]);
  }

  // The absolute values make both branches give positive velocities whatever the sign of the
  // fitted slope.
  void SetVelocity(TLayerPoint& p, const BranchFit& f) {
    if (c_.SmoothInversion) {
      p.Parameter[1] = std::fabs(f.U) * tf_;
      p.Gradient[1] = std::fabs(f.G) * tf_;
    } else {
      p.Parameter[1] = std::fabs(f.V) * tf_;
    }
    Permittivity(p);
  }

  void Fit(BranchArrays& b, BranchFit& f) {
    const int32_t n = b.Count();
    std::vector<float> converted;
    // Only the fit sees ground distances; b.D stays unchanged, and EndGroup places the points by
    // it.
    ConvertToSurfaceDistances(n, b.D, b.Z, converted, c_);
    float intercept = 0, r2 = 0;
    FitLine(converted, b.T, 1, shotDistance_, n, intercept, f.V, r2);
    // A one-pick branch leaves the previous shot's gradient fit in place.
    if (c_.SmoothInversion) FitVelocityGradient(converted, b.T, 1, shotDistance_, n, f.V, smoothU_, smoothG_);
    f.U = smoothU_;
    f.G = smoothG_;
  }

  // Does not check for room: callers must test PointCount first.
  TLayerPoint* NewPoint() {
    TLayerSlot& s = m_.Layers[1];
    ++s.PointCount;
    TLayerPoint& p = s.Points[size_t(s.PointCount)];
    p = TLayerPoint{};
    return &p;
  }

  // Fits both branches of the finished shot. Each can give one point, placed at its middle pick;
  // with one velocity per shot the reverse branch is merged into the forward point instead.
  void EndGroup(int32_t lastIndex) {
    TLayerSlot& s = m_.Layers[1];
    BranchFit fwd, rev;
    const int32_t nf = forward_.Count();
    // A lone forward pick is accepted only as the very first pick with topography on, or as the
    // last pick held.
    const bool lonePickCounts = (lastCollected_ == 1 && c_.Topography) || lastCollected_ == lastIndex;
    if (nf >= 2 || (nf >= 1 && lonePickCounts)) {
      Fit(forward_, fwd);
      // With topography a point is made even when the fitted velocity is 0, because
      // FillZeroFirstLayerVelocities later gives it a neighbour's value.
      if (s.PointCount < 249 && (fwd.V != 0 || c_.Topography)) {
        // Stays within 1..nf: 1 pick gives 1, 4 picks give 3, 5 picks give 3.
        const int32_t mid = nf / 2 + 1;
        TLayerPoint* p = NewPoint();
        // Remembered by index because the doubling below may add a further point behind it.
        forwardPoint_ = s.PointCount;
        p->X = forward_.D[size_t(mid)];
        p->Z = Depth(forward_.Z[size_t(mid)]);
        SetVelocity(*p, fwd);
        // The first point of the layer is doubled when it lies to the right of the model's left
        // edge.
        if (s.PointCount == 1 && p->X > m_.XMin) {
          TLayerPoint* q = NewPoint();
          q->X = s.Points[1].X;
          q->Z = s.Points[1].Z;
          SetVelocity(*q, fwd);
        }
      }
    }
    const int32_t nr = reverse_.Count();
    if (nr < 2) return;
    Fit(reverse_, rev);
    if (s.PointCount >= 248 || rev.V == 0) return;
    const int32_t mid = nr / 2 + 1;
    const float zr = reverse_.Z[size_t(mid)];
    if (c_.OneVelocityPerShot && forwardPoint_ > 0) {
      TLayerPoint& p = s.Points[size_t(forwardPoint_)];
      // Averages the middle of the branch's two end picks with its middle pick: distances 2, 4 and
      // 12 give (7 + 4) / 2 = 5.5.
      p.X = ((reverse_.D[1] + reverse_.D[size_t(nr)]) / 2 + reverse_.D[size_t(mid)]) / 2;
      p.Z = Depth(zr);
      if (c_.SmoothInversion) {
        // Averaged from the fits rather than from the stored value, since SetVelocity may already
        // have turned that into a permittivity. The conversion therefore has to follow the
        // averaging.
        p.Parameter[1] = (std::fabs(fwd.U) * tf_ + std::fabs(rev.U) * tf_) / 2;
        p.Gradient[1] = (std::fabs(fwd.G) * tf_ + std::fabs(rev.G) * tf_) / 2;
      } else {
        p.Parameter[1] = (std::fabs(fwd.V) * tf_ + std::fabs(rev.V) * tf_) / 2;
      }
      Permittivity(p);
      return;
    }
    TLayerPoint* p = NewPoint();
    p->X = reverse_.D[size_t(mid)];
    p->Z = Depth(zr);
    SetVelocity(*p, rev);
  }

  TStartModelControls& c_;
  float tf_;
  TLayerModel& m_;
  float altitudeReference_;
  TProfileFrame frame_;
  BranchArrays forward_, reverse_;
  int32_t lastCollected_ = 0, forwardPoint_ = 0;
  float shotDistance_ = 0, smoothU_ = 0, smoothG_ = 0;
  bool depthSeen_ = false;
  float depthMin_ = 0, depthMax_ = 0;
};

}  // namespace

TModellingWindowPresets BuildFirstLayerStartModel(TStartModelControls& Controls, float TimeFactor) {
  EmptyModelWithUndo(LayerModels.CurrentModel);
  TLayerModel& m = *LayerModels.CurrentModel;

  // The highest shot number of the travel times, whatever was drawn last.
  int32_t shots = 0;
  {
    const TPickList& set = TravelTime.Sets[kTravelTimes];
    for (int32_t l = 1; l <= PicksHeld(TravelTime.Counts[kTravelTimes], set); ++l)
      shots = std::max(shots, set.Pick(l).Tag);
  }
  // Keeps the layer near 250 points, counting one or two per shot. 200 shots with two velocities
  // give 400 / 250 + 1 = 2, so every other shot would be skipped; if the user agrees to one
  // velocity, the step falls back to 1.
  int32_t step = Controls.OneVelocityPerShot ? shots / 250 + 1 : (2 * shots) / 250 + 1;
  if (step > 1 && !Controls.OneVelocityPerShot &&
      AskYesNo("total number of shots exceeds max. number of layerpoints - do you want to activate the option "
               "1 velocity/shot?")) {
    // Changes the caller's controls, and the builder reads the same object, so this has to happen
    // before the walk.
    Controls.OneVelocityPerShot = true;
    step = shots / 250 + 1;
  }

  TModellingWindowPresets out;
  // The left edge and the wave type are read during the walk and must be in place before it
  // starts.
  m.XMin = TravelTime.View.ModelXMin;
  m.XMax = TravelTime.View.ModelXMax;
  m.ZMin = 0;
  // With topography this is provisional: the depth range seen in the walk replaces it.
  m.ZMax = Controls.Topography ? 0 : 10;
  const bool electromagnetic = Profile.TimeDimension == "ns";
  m.WaveType = electromagnetic ? kWaveElectromagnetic : kWaveSeismic;
  out.WaveTypeText = electromagnetic ? "electromagnetic" : "seismic(elastic)";
  out.Topography = Controls.Topography;
  out.Altitude = Controls.Altitude && Controls.Topography;
  out.AltitudeReferenceText = Controls.AltitudeReferenceText;
  m.Topography = out.Topography ? 1 : 0;
  m.AltitudeAxis = out.Altitude ? 1 : 0;
  m.AltitudeReference = TravelTimeEditNumber(Controls.AltitudeReferenceText);

  StartModelBuilder builder(Controls, TimeFactor, m);
  builder.Walk(step);

  GlobalSettings.ModellingStartRequest = 2;
  if (Controls.Topography) {
    if (builder.DepthSeen()) {
      m.ZMin = builder.DepthMin();
      m.ZMax = builder.DepthMax() + 10;
    }
    // Sorting comes first, because the filling copies from the neighbouring point and would
    // otherwise take a velocity from elsewhere on the profile. The resampling then interpolates
    // between the filled velocities.
    SortLayerOnePointsByX(m);
    FillZeroFirstLayerVelocities();
    ApplyPickTopographyToFirstLayer(Controls);
  }
  return out;
}

// SurfaceLength walks outwards from 0, so the right side has to run upwards and the left side
// downwards.
void SortSurfaceProfile(TSurfaceProfile& P) {
  SortTopographyPairs(P.RightD, P.RightZ, true);
  SortTopographyPairs(P.LeftD, P.LeftZ, false);
}

// Running mean over 2h + 1 entries, in place, so entries already smoothed feed the later means.
// The first and last entries are kept out of the sums: with h = 1, entry 1 simply takes the value
// of entry 2. An entry with nothing in its window keeps its value.
void SmoothSurfaceProfile(TSurfaceProfile& P, int32_t h) {
  if (h <= 0) return;
  const auto smooth = [h](std::vector<double>& z, int32_t last) {
    const int32_t n = int32_t(z.size()) - 1;
    for (int32_t i = 1; i <= last; ++i) {
      double sum = 0;
      int32_t k = 0;
      for (int32_t j = i - h; j <= i + h; ++j)
        if (j > 1 && j < n) sum += z[size_t(j)], ++k;
      if (k > 0) z[size_t(i)] = sum / k;
    }
  };
  smooth(P.RightZ, int32_t(P.RightZ.size()) - 1);
  smooth(P.LeftZ, int32_t(P.LeftZ.size()) - 2);
}

void ConvertRightToSurfaceDistance(const TSurfaceProfile& P, double& Distance) {
  Distance = SurfaceLength(P.RightD, P.RightZ, Distance, 1);
}

// The result keeps the negative sign of the left side, as Sign -1 makes the length count
// downwards.
void ConvertLeftToSurfaceDistance(const TSurfaceProfile& P, double& Distance) {
  Distance = SurfaceLength(P.LeftD, P.LeftZ, Distance, -1);
}

void ConvertToSurfaceDistances(int32_t Count, const std::vector<float>& Distances,
                               const std::vector<float>& Elevations, std::vector<float>& Converted,
                               const TStartModelControls& Controls) {
  Converted.assign(Distances.begin(), Distances.end());
  if (!Controls.Topography || Count < 1) return;
  TSurfaceProfile P;
  P.RightD = P.RightZ = P.LeftD = P.LeftZ = {0};
  for (int32_t i = 1; i <= Count; ++i) {
    if (int32_t(P.RightD.size()) > kSurfaceCapacity || int32_t(P.LeftD.size()) > kSurfaceCapacity) break;
    double d = Distances[size_t(i)];
    if (std::fabs(d) <= kZeroDistance) d = 0, P.HasZero = true;
    // A distance of 0 passes both tests and so starts both sides.
    if (d >= 0) P.RightD.push_back(d), P.RightZ.push_back(Elevations[size_t(i)]);
    if (d <= 0) P.LeftD.push_back(d), P.LeftZ.push_back(Elevations[size_t(i)]);
  }
  SortSurfaceProfile(P);
  // Both sides need a point at 0, which is where SurfaceLength starts measuring. Its elevation is
  // that of the nearest point, or the mean of the nearest on each side: 10 and 12 give 11. The
  // sort above is what puts those at index 1, and the second sort brings the appended zero to the
  // front.
  if (!P.HasZero) {
    double z = 0;
    if (P.RightD.size() == 1)
      z = P.LeftZ[1];
    else if (P.LeftD.size() == 1)
      z = P.RightZ[1];
    else
      z = (P.LeftZ[1] + P.RightZ[1]) / 2;
    P.RightD.push_back(0), P.RightZ.push_back(z);
    P.LeftD.push_back(0), P.LeftZ.push_back(z);
    SortSurfaceProfile(P);
  }
  if (Controls.MeanTopography) SmoothSurfaceProfile(P, Controls.MeanTopographyValue);
  for (int32_t i = 1; i <= Count; ++i) {
    double d = Converted[size_t(i)];
    if (d < 0)
      ConvertLeftToSurfaceDistance(P, d);
    else
      ConvertRightToSurfaceDistance(P, d);
    Converted[size_t(i)] = float(d);
  }
}

// Velocities 0, 0, 5, 0 become 5, 5, 5, 5: the first point looks right for a nonzero value, and
// later ones copy their left neighbour, which is already filled. If all are 0, they stay 0.
void FillZeroFirstLayerVelocities() {
  if (!LayerModels.CurrentModel) return;
  TLayerSlot& s = LayerModels.CurrentModel->Layers[1];
  for (int32_t j = 1; j <= s.PointCount; ++j) {
    float& v = s.Points[size_t(j)].Parameter[1];
    if (v != 0) continue;
    if (j > 1) {
      v = s.Points[size_t(j - 1)].Parameter[1];
      continue;
    }
    for (int32_t k = 2; k <= s.PointCount && v == 0; ++k) v = s.Points[size_t(k)].Parameter[1];
  }
}

void ApplyPickTopographyToFirstLayer(const TStartModelControls& Controls) {
  if (!LayerModels.CurrentModel) return;
  TLayerModel& current = *LayerModels.CurrentModel;
  EmptyModelWithUndo(LayerModels.InterpolationModelA);
  TLayerModel& copy = *LayerModels.InterpolationModelA;
  // The new points are written to the copy while the old ones are still read from current, because
  // both use the same indices.
  copy = current;

  const TPickList& set = TravelTime.Sets[kTravelTimes];
  const int32_t n = PicksHeld(TravelTime.Counts[kTravelTimes], set);
  const TravelTimeViewState& v = TravelTime.View;
  const TProfileFrame frame{v.ReceiverXMin, v.ReceiverYMin, v.DistanceOrigin};
  const float reference = TravelTimeEditNumber(Controls.AltitudeReferenceText);
  std::vector<float> dist{0}, elev{0};
  std::unordered_set<float> seen;  // a search of the list per pick grew with picks times receivers
  for (int32_t l = 1; l <= n && int32_t(dist.size()) <= kSurfaceCapacity; ++l) {
    const TPickRecord& p = set.Pick(l);
    const float d = float(frame.DistanceOf(p.ReceiverX, p.ReceiverY));
    // Receivers shared by several shots are taken once, with the elevation of the first pick that
    // names them.
    if (!seen.insert(d).second) continue;
    dist.push_back(d);
    elev.push_back(Controls.Altitude ? reference - float(p.ReceiverZ) : float(p.ReceiverZ));
  }
  int32_t count = int32_t(dist.size()) - 1;
  // 600 receivers give step 3: receivers 1, 4, up to 598 make 200 points, and the last receiver is
  // added to keep the end of the profile. The limit of 249 leaves room for it.
  const int32_t step = count / 250 + 1;
  if (step > 1) {
    std::vector<float> d2{0}, e2{0};
    for (int32_t i = 1; i <= count && int32_t(d2.size()) - 1 < 249; i += step)
      d2.push_back(dist[size_t(i)]), e2.push_back(elev[size_t(i)]);
    d2.push_back(dist[size_t(count)]), e2.push_back(elev[size_t(count)]);
    dist.swap(d2), elev.swap(e2);
    count = int32_t(dist.size()) - 1;
  }

  LayerModels.CurrentLayer = 1;
  const TLayerSlot& from = current.Layers[1];
  TLayerSlot& to = copy.Layers[1];
  float zmax = current.ZMax;
  for (int32_t m = 1; m <= count && m <= kMaxLayerPoints; ++m) {
    const float x = dist[size_t(m)];
    const int32_t left = NearestPointLeftOf(from, x), right = NearestPointRightOf(from, x);
    TLayerPoint& p = to.Points[size_t(m)];
    p.X = x;
    p.Y = 0;
    p.Z = elev[size_t(m)];
    to.PointCount = int16_t(m);
    // Outside the old points the nearest one is carried on unchanged; nothing is extrapolated.
    if (left > 0 && right == 0) {
      p.Parameter = from.Points[size_t(left)].Parameter;
      p.Gradient = from.Points[size_t(left)].Gradient;
    } else if (right > 0 && left == 0) {
      p.Parameter = from.Points[size_t(right)].Parameter;
      p.Gradient = from.Points[size_t(right)].Gradient;
    } else if (left > 0 && right > 0) {
      const TLayerPoint& a = from.Points[size_t(left)];
      const TLayerPoint& b = from.Points[size_t(right)];
      const float dl = std::fabs(x - a.X), dr = std::fabs(x - b.X), sum = dl + dr;
      if (sum != 0) {
        for (int k = 1; k <= 3; ++k) {
          // Each side is weighted by the distance to the other, so the nearer point counts more: x
          // = 4 between 10 at 0 and 20 at 10 gives 0.6 * 10 + 0.4 * 20 = 14.
          p.Parameter[size_t(k)] = dr / sum * a.Parameter[size_t(k)] + dl / sum * b.Parameter[size_t(k)];
          p.Gradient[size_t(k)] = dr / sum * a.Gradient[size_t(k)] + dl / sum * b.Gradient[size_t(k)];
        }
      }
    }
    // Raised only by a point below the current bottom, with a tenth to spare: 50 and a point at 60
    // give 66, which a later point at 63 leaves alone.
    if (p.Z > zmax) zmax = 1.1f * p.Z;
  }
  copy.ZMax = zmax;
  // from refers into current, so the result may replace it only once the loop is done.
  current = copy;
  LayerModels.InterpolationModelA.reset();
}
