#include <algorithm>
#include <vector>

#include "modelling/window/ModelInterpolation.h"

namespace {

struct PointValues {
  float z = 0;
  float parameter[3] = {};
  float gradient[3] = {};
};

PointValues ValuesOf(const TLayerPoint& p) {
  return {p.Z, {p.Parameter[1], p.Parameter[2], p.Parameter[3]}, {p.Gradient[1], p.Gradient[2], p.Gradient[3]}};
}

// The values of one model's layer at the positions x1 + (j - 1) (xn - x1) / 249.
// A position takes the first segment k (points k-1, k) with
// x(k-1) - 0.0001 <= x <= x(k) + 0.00001; without one the values of the
// position before stay, and the first position starts from point 1.
class LayerSampler {
 public:
  explicit LayerSampler(const TLayerSlot& slot) : s_(slot), last_(ValuesOf(slot.Points[1])) {
    ascending_ = true;
    for (int k = 2; k <= s_.PointCount; ++k)
      if (!(s_.Points[k - 1].X <= s_.Points[k].X)) ascending_ = false;
  }

  const PointValues& At(float x) {
    const int k = Segment(x);
    if (k > 0) {
      const TLayerPoint& a = s_.Points[k - 1];
      const TLayerPoint& b = s_.Points[k];
      const double f = a.X >= b.X ? 0.0 : (double(x) - a.X) / (double(b.X) - a.X);
      auto mix = [f](float u, float v) { return float(u + (double(v) - u) * f); };
      last_.z = mix(a.Z, b.Z);
      for (int i = 0; i < 3; ++i) {
        last_.parameter[i] = mix(a.Parameter[i + 1], b.Parameter[i + 1]);
        last_.gradient[i] = mix(a.Gradient[i + 1], b.Gradient[i + 1]);
      }
    }
    return last_;
  }

 private:
  int Segment(float x) const { return FirstSegmentContaining(s_, x, ascending_); }

  const TLayerSlot& s_;
  PointValues last_;
  bool ascending_ = true;
};

}  // namespace

int FirstSegmentContaining(const TLayerSlot& slot, float x, bool ascending) {
  const int n = slot.PointCount;
  auto inside = [&](int k) {
    return double(slot.Points[k - 1].X) - 0.0001 <= double(x) && double(x) <= double(slot.Points[k].X) + 0.00001;
  };
  if (n < 2) return 0;
  if (ascending) {
    // In ascending order the first segment that can hold x is the first
    // whose right end reaches x - 0.00001; when that one does not hold it,
    // no later one does.
    int lo = 2, hi = n + 1;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (double(slot.Points[mid].X) + 0.00001 >= double(x))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo <= n && inside(lo) ? lo : 0;
  }
  for (int k = 2; k <= n; ++k)
    if (inside(k)) return k;
  return 0;
}

void InterpolateModelAtY(TLayerModelPointer& result, const TLayerModelPointer& modelA,
                         const TLayerModelPointer& modelB, float y) {
  if (!modelA || !modelB) return;
  const float yA = modelA->YCoord, yB = modelB->YCoord;
  if (!result) result = std::make_unique<TLayerModel>();
  if (y == yA || (y > yA && yA > yB) || (y < yA && yA < yB)) {
    if (result != modelA) *result = *modelA;
    return;
  }
  if (y == yB || (y > yB && yB > yA) || (y < yB && yB < yA)) {
    if (result != modelB) *result = *modelB;
    return;
  }
  const float s = yA == yB ? 0.0f : float((double(y) - yA) / (double(yB) - yA));

  // The result may be one of the two models: its layers are then read from a copy.
  TLayerModelPointer copyA, copyB;
  if (result == modelA) copyA = std::make_unique<TLayerModel>(*modelA);
  if (result == modelB) copyB = std::make_unique<TLayerModel>(*modelB);
  const TLayerModel& a = copyA ? *copyA : *modelA;
  const TLayerModel& b = copyB ? *copyB : *modelB;
  if (result != modelA) *result = a;
  result->YCoord = y;
  auto blend = [s](float u, float v) { return float(u + (double(v) - u) * s); };
  for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
    const TLayerSlot& la = a.Layers[layer];
    const TLayerSlot& lb = b.Layers[layer];
    if (la.PointCount <= 0 || lb.PointCount <= 0) break;
    const float a1 = la.Points[1].X, an = la.Points[la.PointCount].X;
    const float b1 = lb.Points[1].X, bn = lb.Points[lb.PointCount].X;
    const float x1 = blend(a1, b1), xn = blend(an, bn);
    LayerSampler sampleA(la), sampleB(lb);
    TLayerSlot& out = result->Layers[layer];
    out.PointCount = kMaxLayerPoints;
    for (int j = 1; j <= kMaxLayerPoints; ++j) {
      const double steps = j - 1;
      const float xA = float(a1 + steps * (double(an) - a1) / (kMaxLayerPoints - 1));
      const float xB = float(b1 + steps * (double(bn) - b1) / (kMaxLayerPoints - 1));
      const PointValues va = sampleA.At(xA);
      const PointValues& vb = sampleB.At(xB);
      TLayerPoint& p = out.Points[j];
      p.X = float(x1 + steps * (double(xn) - x1) / (kMaxLayerPoints - 1));
      p.Z = blend(va.z, vb.z);
      for (int i = 0; i < 3; ++i) {
        p.Parameter[i + 1] = blend(va.parameter[i], vb.parameter[i]);
        p.Gradient[i + 1] = blend(va.gradient[i], vb.gradient[i]);
      }
    }
  }
  if (!LayerModels.UndoModel) LayerModels.UndoModel = std::make_unique<TLayerModel>();
  *LayerModels.UndoModel = *result;
}
