/*
 * Thins and appends points from other model files to a layer, and swaps pick coordinates. The
 * layer combination loads each file twice through LayerModels.SecondModel, first to count points,
 * then to copy them.
 */
#include <algorithm>

#include "modelling/window/ModelWindowCommands.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/raster/RasterizeModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"

int CombineLayerFromModelFiles(int32_t layer, const std::vector<std::string>& files) {
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m || layer < 1 || layer > kMaxModelLayers) return 0;
  TLayerSlot& target = m->Layers[size_t(layer)];
  TLayerModelPointer& second = LayerModels.SecondModel;
  int32_t total = 0;
  for (const std::string& name : files)
    if (LoadModelFile(name, false, second, false) && second) total += std::max<int32_t>(second->Layers[size_t(layer)].PointCount, 0);
  if (total <= 0 || target.PointCount >= kMaxLayerPoints) return 0;
  // The check above keeps the divisor at 1 or more. With 50 points present and 500 offered, step
  // is 500 / 200 = 2, so every third point is taken.
  const int32_t step = total / (kMaxLayerPoints - target.PointCount);
  int appended = 0;
  for (const std::string& name : files) {
    if (!LoadModelFile(name, false, second, false) || !second) continue;
    const TLayerSlot& source = second->Layers[size_t(layer)];
    const int32_t count = std::clamp<int32_t>(source.PointCount, 0, kMaxLayerPoints);
    for (int32_t d = 1; d <= count && target.PointCount < kMaxLayerPoints; ++d) {
      // The count restarts in each file: with step 2, a file with two points adds none.
      if (d % (step + 1) != 0) continue;
      ++target.PointCount;
      target.Points[size_t(target.PointCount)] = source.Points[size_t(d)];
      ++appended;
    }
  }
  return appended;
}

void ExchangeTraveltimeXY(TPickList& picks, int32_t count) {
  const int32_t n = std::min<int32_t>(count, int32_t(picks.Picks.size()));
  for (int32_t i = 1; i <= n; ++i) {
    TPickRecord& p = picks.Pick(i);
    std::swap(p.ShotX, p.ShotY);
    std::swap(p.ReceiverX, p.ReceiverY);
  }
}
