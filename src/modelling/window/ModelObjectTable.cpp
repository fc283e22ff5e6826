/*
 * Fills the grid of parameter values that new points receive, reads edited rows back, and stamps a
 * finished template onto existing points. BuildObjectTable formats the shared NewPointTemplate
 * into cells, ReadObjectTableRow parses one row into a point the caller supplies, and
 * TakeOverPointParameters copies such a point into a layer of the current model. Column captions
 * depend on that model's wave type, so the table has to be rebuilt when the type changes.
 */
#include "modelling/window/ModelObjectTable.h"

#include "core/TextRoutines.h"
#include "modelling/window/ModelPointTable.h"
#include "platform/Numbers.h"
#include "state/GlobalSettings.h"
#include "state/ModellingWindowState.h"

namespace {

bool ObjectCellUsed(const std::string& text) { return !text.empty() && text != "-"; }

// Object-table column 1..6 as the point's parameter 1..3 or gradient 1..3.
float& ObjectValue(TLayerPoint& p, int column) {
  // Column 2 gives Parameter[2] and column 5 gives Gradient[2]; both arrays are used from index 1.
  return column <= 3 ? p.Parameter[size_t(column)] : p.Gradient[size_t(column - 3)];
}

}  // namespace

std::string ParameterCaption(int column) {
  const TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m || column < 3 || column > 8) return {};
  const std::string unit = GlobalSettings.ModelDistanceUnit;
  const int i = column - 3;
  switch (m->WaveType) {
    case kWaveElectromagnetic: {
      static const char* c[6] = {"epsilon", "mue", "sigma[S/m]", "de/dz", "dµ/dz", "ds/dz"};
      return c[i];
    }
    case kWaveSeismic: {
      const std::string c[6] = {"vp[" + unit + "/s]", "vs[" + unit + "/s]", "den.[g/cm³]", "dvp/dz", "dvs/dz", "dd/dz"};
      return c[i];
    }
    case kWaveAcoustic: {
      const std::string c[6] = {"vp[" + unit + "/s]", "", "den.[g/cm³]", "dvp/dz", "", "dd/dz"};
      return c[i];
    }
    case kWaveSH: {
      const std::string c[6] = {"", "vs[" + unit + "/s]", "density", "", "dvs/dz", "dd/dz"};
      return c[i];
    }
    case kWaveGeoelectric: {
      static const char* c[6] = {"OhmMeter", "mrad", "", "dOhmMeter/dz", "mrad/dz", ""};
      return c[i];
    }
    default:
      return {};
  }
}

void BuildObjectTable(int32_t layerType, bool editGradients, TObjectTable& table) {
  table = TObjectTable{};
  table.EditGradients = editGradients;
  const std::string unit = GlobalSettings.ModelDistanceUnit;
  table.LengthLabel = "length[" + unit + "]";
  const bool object = layerType >= 1 && layerType <= 4;
  // Any type outside 1..4 is treated as a plain layer, with one row and the size controls left
  // disabled.
  if (!object) {
    table.RowCaptions = {"in layer"};
  } else {
    table.RowCaptions = {layerType == 1 ? "in circle" : "in rectangle", "out(below)"};
    table.LengthEnabled = table.CenterEnabled = table.PlaceObjectEnabled = true;
    if (layerType == 1) {
      table.LengthLabel = "radius[" + unit + "]";
    } else {
      table.WidthEnabled = true;
      table.SlopeEnabled = layerType == 2;
    }
  }
  for (int c = 1; c <= 6; ++c) table.ColumnCaptions[size_t(c)] = ParameterCaption(c + 2);
  // The mode counts from 0, so mode 2 puts the " x" mark on column 3; a mode outside 0..5 marks
  // nothing.
  const int chosen = ModellingWindow.SHWaveMode + 1;
  if (chosen >= 1 && chosen <= 6) table.ColumnCaptions[size_t(chosen)] += " x";
  table.Cells.assign(table.RowCaptions.size(), {});
  const bool layerShown = LayerModels.CurrentLayer >= 1 && LayerModels.CurrentLayer <= kMaxModelLayers;
  for (size_t r = 0; r < table.Cells.size(); ++r) {
    // This assignment runs even when no layer is shown, so the shared template changes although
    // the cells stay empty. For a plain layer the template is shown as it stands.
    if (object) LayerModels.NewPointTemplate = r == 0 ? LayerModels.ObjectInsideParameters : LayerModels.ObjectBelowParameters;
    if (!layerShown) continue;
    TLayerPoint p = LayerModels.NewPointTemplate;
    for (int c = 1; c <= table.LastColumn(); ++c) table.Cells[r][size_t(c)] = FormatGeneral(ObjectValue(p, c));
  }
}

void ReadObjectTableRow(const TObjectTable& table, int row, TLayerPoint& point) {
  if (row < 1 || row > table.Rows()) return;
  // Parsing into a copy keeps a half-read row out of the caller's point.
  TLayerPoint p = point;
  const auto& cells = table.Cells[size_t(row - 1)];
  for (int c = 1; c <= table.LastColumn(); ++c)
    if (ObjectCellUsed(cells[size_t(c)])) TextToSingle(cells[size_t(c)], ObjectValue(p, c));
  point = p;
}

void TakeOverPointParameters(int32_t layer, const TLayerPoint& templ, const std::array<bool, kMaxLayerPoints + 1>& marks,
                             bool all, bool zeroAllowed) {
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m || layer < 1 || layer > kMaxModelLayers) return;
  TLayerSlot& slot = m->Layers[size_t(layer)];
  for (int i = 1; i <= slot.PointCount; ++i) {
    if (!all && !marks[size_t(i)]) continue;
    TLayerPoint& p = slot.Points[size_t(i)];
    // Copying the whole template and then restoring the coordinates carries over every other field
    // of the point, not just the parameters.
    TLayerPoint copy = templ;
    copy.X = p.X;
    copy.Y = p.Y;
    copy.Z = p.Z;
    // The check works on the copy, before the layer's point is overwritten.
    for (int k = 1; k <= 3; ++k) CheckParameterValue(copy.Parameter[size_t(k)], k, zeroAllowed);
    p = copy;
  }
}
