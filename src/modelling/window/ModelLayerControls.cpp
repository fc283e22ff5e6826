/*
 * Converts one layer's random and transition-zone settings between the numbers in its slot and the
 * ticks and texts of the controls, and writes a layer's points as fixed-width text.
 * LayerHeadToControls fills a fresh record from a slot, and ControlsToLayerHead carries an edited
 * record back while the points stay. The export reads the shared current model, so it takes a
 * layer number where the other two take the slot itself.
 */
#include "modelling/window/ModelLayerControls.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"

TLayerHeadControls LayerHeadToControls(const TLayerSlot& s) {
  TLayerHeadControls c;
  // Only the value 1 ticks these two switches, while any nonzero RandomStart ticks its own.
  c.RandomLayer = s.RandomLayer == 1;
  c.TransitionZone = s.TransitionZone == 1;
  c.RandomStart = s.RandomStart != 0;
  c.RandomType = s.RandomType;
  c.RandomSpatial = s.RandomSpatial;
  c.RandomVelocity = s.RandomParameterType;
  c.CorrX = FormatGeneral(s.RandomCorrelationX);
  c.CorrZ = FormatGeneral(s.RandomCorrelationZ);
  c.CorrY = FormatGeneral(s.RandomCorrelationY);
  c.Par1 = FormatGeneral(s.RandomVariance);
  c.Par2 = FormatGeneral(s.RandomVariance2);
  c.Par3 = FormatGeneral(s.RandomVariance3);
  c.Density = FormatGeneral(s.RandomDensity);
  c.Average = FormatGeneral(s.RandomMean);
  c.TransitionSize = FormatGeneral(s.TransitionZoneSize);
  return c;
}

void ControlsToLayerHead(const TLayerHeadControls& c, TLayerSlot& slot) {
  // Edits go into a copy, so a text that fails to convert halfway leaves the caller's slot whole.
  TLayerSlot s = slot;
  if (c.RandomLayer) {
    s.RandomLayer = 1;
    s.RandomType = int16_t(c.RandomType);
    s.RandomSpatial = int16_t(c.RandomSpatial);
    s.RandomParameterType = int16_t(c.RandomVelocity);
    TextToSingle(c.CorrX, s.RandomCorrelationX);
    TextToSingle(c.CorrZ, s.RandomCorrelationZ);
    TextToSingle(c.CorrY, s.RandomCorrelationY);
    TextToSingle(c.Par1, s.RandomVariance);
    TextToSingle(c.Par2, s.RandomVariance2);
    TextToSingle(c.Par3, s.RandomVariance3);
    TextToSingle(c.Density, s.RandomDensity);
    TextToSingle(c.Average, s.RandomMean);
    // The negated range also catches NaN: 0, -5 and 250 all become 100, while 0.5 stays.
    if (!(s.RandomDensity > 0 && s.RandomDensity <= 100)) s.RandomDensity = 100;
    s.RandomStart = c.RandomStart ? 1 : 0;
  } else {
    s.RandomLayer = 0;
  }
  if (c.TransitionZone) {
    s.TransitionZone = 1;
    TextToSingle(c.TransitionSize, s.TransitionZoneSize);
  } else {
    s.TransitionZone = 0;
  }
  // Only the head: the points stay as the caller holds them.
  const auto points = slot.Points;
  const int16_t count = slot.PointCount;
  slot = s;
  slot.Points = points;
  slot.PointCount = count;
}

bool ExportLayerPointsToText(const std::string& path, bool topXyz, int32_t layer, bool altitude, int places,
                             int decimals) {
  const std::string failure = "error during opening ascii-file ";
  const TLayerModel* m = LayerModels.CurrentModel.get();
  ReplacingFile out;
  // The file is opened last, so a missing model or a bad layer number leaves the output path
  // alone.
  if (!m || layer < 1 || layer > kMaxModelLayers || !out.Open(path)) {
    ShowErrorAbort(failure + path);
    return false;
  }
  const TLayerSlot& slot = m->Layers[size_t(layer)];
  std::string line;
  auto field = [&](double v) { line += FormatFixed(v, places, decimals); };
  for (int i = 1; i <= slot.PointCount; ++i) {
    const TLayerPoint& p = slot.Points[size_t(i)];
    line.clear();
    field(p.X);
    if (topXyz) {
      field(m->YCoord);
      // Z counts downwards from the reference: with a reference of 100, a Z of 30 is written as
      // 70.
      field(double(m->AltitudeReference) - p.Z);
    } else {
      field(altitude && layer == 1 ? double(m->AltitudeReference) - p.Z : double(p.Z));
      for (int k = 1; k <= 3; ++k) {
        field(p.Parameter[size_t(k)]);
        field(p.Gradient[size_t(k)]);
      }
    }
    out.WriteLine(line);
  }
  return out.Finish(failure);
}
