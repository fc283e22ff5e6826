/*
 * Shifts or mirrors the points of all layers in place; without a current model nothing happens.
 */
#include "modelling/window/ModelWideCommands.h"

#include "state/LayerModel.h"
#include "state/ModellingWindowState.h"

namespace {

template <class F>
void ForEveryModelPoint(F&& f) {
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m) return;
  for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
    TLayerSlot& slot = m->Layers[size_t(layer)];
    for (int i = 1; i <= slot.PointCount; ++i) f(slot.Points[size_t(i)]);
  }
}

}  // namespace

void MoveAllLayers(float amount, bool vertical) {
  ForEveryModelPoint([&](TLayerPoint& p) { (vertical ? p.Z : p.X) += amount; });
}

void FlipModelInDistance() {
  const float sum = ModellingWindow.ModelPlotXMin + ModellingWindow.ModelPlotXMax;
  // With a plotted range of 100 to 500 the sum is 600, so x = 150 becomes 450.
  ForEveryModelPoint([&](TLayerPoint& p) { p.X = sum - p.X; });
}
