/*
 * Rounds a layer in place by passing its numbers through text and back, clears the unused points,
 * then settles the random and transition flags.
 */
#include <cmath>

#include "modelling/model/LayerTable.h"
#include "modelling/model/LayerOperations.h"
#include "platform/Numbers.h"

// 1234.5679 becomes the text 1234.568 and then the nearest float; text that fails to parse leaves
// the value unchanged.
float TableValue(float value) {
  if (!std::isfinite(value)) return value;
  double parsed = 0;
  return TryParseReal(FormatGeneral(value, 7), parsed) ? float(parsed) : value;
}

void NormaliseLayer(TLayerSlot& slot, bool withGradients) {
  for (int j = 1; j <= slot.PointCount; ++j) {
    TLayerPoint& p = slot.Points[j];
    p.X = TableValue(p.X);
    p.Z = TableValue(p.Z);
    for (int k = 1; k <= 3; ++k) {
      p.Parameter[k] = TableValue(p.Parameter[k]);
      if (withGradients) p.Gradient[k] = TableValue(p.Gradient[k]);
    }
  }
  for (int j = slot.PointCount + 1; j <= kMaxLayerPoints; ++j) ClearLayerPoint(slot.Points[j]);

  if (slot.RandomLayer == 1) {
    for (float* v : {&slot.RandomCorrelationX, &slot.RandomCorrelationZ, &slot.RandomCorrelationY,
                     &slot.RandomVariance, &slot.RandomVariance2, &slot.RandomVariance3, &slot.RandomMean,
                     &slot.RandomDensity})
      *v = TableValue(*v);
    // Written as a negated range test so that NaN, which TableValue passes through, also becomes
    // 100, like 0 or 250.
    if (!(slot.RandomDensity > 0 && slot.RandomDensity <= 100)) slot.RandomDensity = 100;
    slot.RandomStart = slot.RandomStart != 0 ? 1 : 0;
  } else {
    // Any flag other than 1 ends as 0, and the random fields stay unrounded.
    slot.RandomLayer = 0;
  }
  if (slot.TransitionZone == 1)
    slot.TransitionZoneSize = TableValue(slot.TransitionZoneSize);
  else
    slot.TransitionZone = 0;
}
