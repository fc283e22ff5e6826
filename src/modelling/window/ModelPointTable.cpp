#include "modelling/window/ModelPointTable.h"

#include <vector>

#include "core/TextRoutines.h"
#include "modelling/model/LayerOperations.h"
#include "platform/Numbers.h"

namespace {

bool CellUsed(const std::string& text) { return !text.empty() && text != "-"; }

float* PointValue(TLayerPoint& p, int column) {
  switch (column) {
    case 1: return &p.X;
    case 2: return &p.Z;
    case 3: case 4: case 5: return &p.Parameter[size_t(column - 2)];
    default: return &p.Gradient[size_t(column - 5)];
  }
}

}  // namespace

void FillPointTable(int32_t layer, TPointTable& table) {
  for (auto& row : table.Cells) row.fill(std::string());
  const TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m || layer < 1 || layer > kMaxModelLayers) return;
  const TLayerSlot& slot = m->Layers[size_t(layer)];
  for (int r = 1; r <= slot.PointCount; ++r) {
    TLayerPoint p = slot.Points[size_t(r)];
    for (int c = 1; c <= table.LastColumn(); ++c) table.Cells[size_t(r)][size_t(c)] = FormatGeneral(*PointValue(p, c));
  }
}

void TakePointTable(const TPointTable& table, int32_t layer) {
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m || layer < 1 || layer > kMaxModelLayers) return;
  TLayerSlot& slot = m->Layers[size_t(layer)];
  // Every cell first: a text that is not a number changes nothing at all.
  std::vector<TLayerPoint> points;
  for (int r = 1; r <= kMaxLayerPoints; ++r) {
    const auto& row = table.Cells[size_t(r)];
    TLayerPoint p = slot.Points[size_t(r)];
    bool any = false;
    for (int c = 1; c <= table.LastColumn(); ++c) {
      if (!CellUsed(row[size_t(c)])) continue;
      TextToSingle(row[size_t(c)], *PointValue(p, c));
      any = true;
    }
    if (any) points.push_back(p);
  }
  slot.PointCount = int16_t(points.size());
  for (int r = 1; r <= kMaxLayerPoints; ++r) {
    if (r <= int(points.size())) slot.Points[size_t(r)] = points[size_t(r - 1)];
    else ClearLayerPoint(slot.Points[size_t(r)]);
  }
}

void CheckParameterValue(float& value, int index, bool zeroAllowed) {
  const TLayerModel* m = LayerModels.CurrentModel.get();
  const int32_t code = m ? m->WaveType : 0;
  if (index == 3 && code < 5 && value >= 100) value = 99.999f;
  if (value >= 1e-8f) return;
  if (code < 5) {
    value = index == 3 ? 0.0f : 1.0f;
  } else if (code < 10) {
    value = index == 1 ? 0.1f : 0.0f;
  } else {
    if (index == 1 && code != kWaveSH) value = 1000;
    else if (index == 2 && code != kWaveAcoustic) value = 500;
    else if (index == 3) value = 1;
  }
  if (zeroAllowed || code == kWaveGeoelectric) value = 0;
}

void UpdateModelFromPointTable(const TPointTable& table, int32_t layer, bool zeroAllowed) {
  TakePointTable(table, layer);
  SortLayerPoints(1, 1);
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m || layer < 1 || layer > kMaxModelLayers) return;
  TLayerSlot& slot = m->Layers[size_t(layer)];
  for (int i = 1; i <= slot.PointCount; ++i)
    for (int k = 1; k <= 3; ++k) CheckParameterValue(slot.Points[size_t(i)].Parameter[size_t(k)], k, zeroAllowed);
}
