/*
 * Maps between model coordinates and image pixels through the shared ModellingWindow state, and
 * moves the plotted range within the model bounds. ComputeModelPlotGeometry has to run first, and
 * again after the range or image size changes, because the pixel functions and the zoom rely on
 * the margins and units per pixel it stores. Zooming sets the plotted range and the scroll steps,
 * which the scroll functions later turn back into a range. The remaining functions choose labels
 * and layer numbers and carry the window's texts to and from the records.
 */
#include <algorithm>
#include <cmath>

#include "modelling/window/ModelPlotGeometry.h"
#include "core/TextRoutines.h"
#include "platform/Numbers.h"
#include "state/ModellingWindowState.h"

namespace {

// In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Nearest(double v) { return int(std::nearbyint(v)); }

// The first row doubles as the fallback text for unknown codes, so its position matters.
const char* const kWaveTypeTexts[][2] = {
    {"electromagnetic", "0"}, {"radar-velocity", "5"}, {"seismic(elastic)", "10"}, {"acoustic", "11"},
    {"sh-seismic", "12"}};

// Searches from the top, so gaps do not count: with points in layers 1 and 3 only, the result is
// 3. Without a model or points it is 0, which makes layer 1 the first free one.
int32_t LastUsedLayer() {
  const TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m) return 0;
  for (int layer = kMaxModelLayers; layer >= 1; --layer)
    if (m->Layers[layer].PointCount > 0) return layer;
  return 0;
}

}  // namespace

bool ComputeModelPlotGeometry(int imageWidth, int imageHeight, bool showAxis, bool altitudeAxis) {
  ModellingWindowState& w = ModellingWindow;
  w.PlotMarginLeft = w.AltitudeAxisMargin = w.PlotMarginTop = w.PlotMarginBottom = 0;
  if (showAxis) {
    w.PlotMarginLeft = w.VerticalAxisLabelWidth;
    w.PlotMarginTop = w.HorizontalAxisLabelHeight;
    if (altitudeAxis) w.AltitudeAxisMargin = w.VerticalAxisLabelWidth;
  }
  // An image 800 wide with labels of 50 on both sides leaves 700 pixels for the plot.
  w.ModelPlotWidth = imageWidth - w.AltitudeAxisMargin - w.PlotMarginLeft;
  w.ModelPlotHeight = imageHeight - w.PlotMarginTop - w.PlotMarginBottom;
  // On this exit the margins and plot size are already new, but the units per pixel keep their
  // earlier values.
  if (w.ModelPlotWidth <= 0 || w.ModelPlotHeight <= 0) return false;
  w.PlotUnitsPerPixelX = (w.ModelPlotXMax - w.ModelPlotXMin) / float(w.ModelPlotWidth);
  w.PlotUnitsPerPixelZ = (w.ModelPlotZMax - w.ModelPlotZMin) / float(w.ModelPlotHeight);
  // These two ratios use the full model bounds, so zooming does not alter them.
  w.ModelUnitsPerPixelX = (w.ModelXMax - w.ModelXMin) / float(w.ModelPlotWidth);
  w.ModelUnitsPerPixelZ = (w.ModelZMax - w.ModelZMin) / float(w.ModelPlotHeight);
  return true;
}

int ModelPixelX(float x) {
  const ModellingWindowState& w = ModellingWindow;
  // With a range starting at 20, 0.5 units per pixel and a left margin of 50, x = 30 lands on
  // pixel 70. The units per pixel must not be 0.
  return Nearest((x - w.ModelPlotXMin) / w.PlotUnitsPerPixelX) + w.PlotMarginLeft;
}

int ModelPixelZ(float z) {
  const ModellingWindowState& w = ModellingWindow;
  return Nearest((z - w.ModelPlotZMin) / w.PlotUnitsPerPixelZ) + w.PlotMarginTop;
}

void ModelPixelToPoint(int px, int pz, float& x, float& z) {
  const ModellingWindowState& w = ModellingWindow;
  // Pixels inside a margin are not clipped; they give coordinates outside the plotted range.
  x = w.ModelPlotXMin + float(px - w.PlotMarginLeft) * w.PlotUnitsPerPixelX;
  z = w.ModelPlotZMin + float(pz - w.PlotMarginTop) * w.PlotUnitsPerPixelZ;
}

void ResetModelPlotRange(TModelScrollBar& horizontal, TModelScrollBar& vertical) {
  ModellingWindowState& w = ModellingWindow;
  w.ModelPlotXMin = w.ModelXMin;
  w.ModelPlotXMax = w.ModelXMax;
  w.ModelPlotZMin = w.ModelZMin;
  w.ModelPlotZMax = w.ModelZMax;
  horizontal.Max = vertical.Max = 0;
  horizontal.Position = std::min(horizontal.Position, horizontal.Max);
  vertical.Position = std::min(vertical.Position, vertical.Max);
}

namespace {

// One axis of the zoom: the scroll bar's range and position and the model
// units per step. An empty range keeps the position.
void SetZoomScrollBar(float modelMin, float modelMax, float plotMin, float plotMax, int scrollSize,
                      TModelScrollBar& bar, float& step) {
  // For a model of 0..100 plotted over 20..40, scrollSize 100 and Min 0, g is 5 and Max is 500.
  // The step is then 80 / 500 = 0.16 and the position 20 / 0.16 = 125. At position 500 the view
  // starts at 80 and so ends exactly at the model's bound.
  const float plotted = plotMax - plotMin;
  const float g = plotted > 0 ? (modelMax - modelMin) / plotted : 1.0f;
  bar.Max = Nearest(double(scrollSize) * g);
  // Leaving here avoids a division by zero, and the step also keeps its old value.
  if (bar.Max == bar.Min) return;
  step = ((modelMax - modelMin) - plotted) / float(bar.Max - bar.Min);
  if (step != 0) bar.Position = Nearest((plotMin - modelMin) / step) + bar.Min;
}

}  // namespace

bool ApplyModelZoomRectangle(int x0, int y0, int x1, int y1, int scrollSize, TModelScrollBar& horizontal,
                             TModelScrollBar& vertical) {
  if (x0 == x1 || y0 == y1) return false;
  ModellingWindowState& w = ModellingWindow;
  const int left = std::min(x0, x1), right = std::max(x0, x1);
  const int top = std::min(y0, y1), bottom = std::max(y0, y1);
  // The old origin is saved because both new ends are measured from it, and the next lines
  // overwrite it.
  const float xMin = w.ModelPlotXMin, zMin = w.ModelPlotZMin;
  w.ModelPlotXMin = xMin + float(left - w.PlotMarginLeft) * w.PlotUnitsPerPixelX;
  w.ModelPlotXMax = xMin + float(right - w.PlotMarginLeft) * w.PlotUnitsPerPixelX;
  w.ModelPlotZMin = zMin + float(top - w.PlotMarginTop) * w.PlotUnitsPerPixelZ;
  w.ModelPlotZMax = zMin + float(bottom - w.PlotMarginTop) * w.PlotUnitsPerPixelZ;
  SetZoomScrollBar(w.ModelXMin, w.ModelXMax, w.ModelPlotXMin, w.ModelPlotXMax, scrollSize, horizontal,
                   w.HorizontalScrollStep);
  SetZoomScrollBar(w.ModelZMin, w.ModelZMax, w.ModelPlotZMin, w.ModelPlotZMax, scrollSize, vertical,
                   w.VerticalScrollStep);
  return true;
}

void ScrollModelPlotX(const TModelScrollBar& horizontal) {
  ModellingWindowState& w = ModellingWindow;
  // The extent must be taken before the minimum moves, or the new maximum would be wrong.
  const float width = w.ModelPlotXMax - w.ModelPlotXMin;
  w.ModelPlotXMin = float(horizontal.Position - horizontal.Min) * w.HorizontalScrollStep + w.ModelXMin;
  w.ModelPlotXMax = w.ModelPlotXMin + width;
}

void ScrollModelPlotZ(const TModelScrollBar& vertical) {
  ModellingWindowState& w = ModellingWindow;
  const float height = w.ModelPlotZMax - w.ModelPlotZMin;
  w.ModelPlotZMin = float(vertical.Position - vertical.Min) * w.VerticalScrollStep + w.ModelZMin;
  w.ModelPlotZMax = w.ModelPlotZMin + height;
}

bool ParameterLabelWanted(const TLayerSlot& slot, int point, int parameter) {
  const int count = slot.PointCount;
  const float v = slot.Points[size_t(point)].Parameter[size_t(parameter)];
  // b is the point's place within its run of equal values and n the run's length. A run of 5 is
  // labelled at place 3, a run of 4 at place 2, and a single value at itself.
  int b = 1;
  for (int k = point - 1; k >= 1 && slot.Points[size_t(k)].Parameter[size_t(parameter)] == v; --k) ++b;
  int n = b;
  for (int k = point + 1; k <= count && slot.Points[size_t(k)].Parameter[size_t(parameter)] == v; ++k) ++n;
  return n < 2 || b == n / 2 + n % 2;
}

std::string FormatParameterLabel(float value) {
  const double a = std::fabs(double(value));
  // Decimals shrink as the value grows: 1234.6 gets none, 123.4 one, 12.34 two, and values below 1
  // get five.
  const int decimals = a >= 1000 ? 0 : a >= 100 ? 1 : a >= 10 ? 2 : a >= 1 ? 3 : 5;
  return FormatFixed(value, 0, decimals);
}

int32_t LayerForRequest(int32_t requested) {
  // If layer 3 is the last used, a request for 10 gives 4, a request for 2 stays 2, and 0 is
  // raised to 1.
  const int32_t firstFree = LastUsedLayer() + 1;
  const int32_t layer = firstFree < requested ? firstFree : requested;
  return std::clamp(layer, 1, kMaxModelLayers);
}

// When the last layer is already in use, its own number is returned, so the result need not be an
// empty layer.
int32_t NextFreeLayer() { return std::min(LastUsedLayer() + 1, kMaxModelLayers); }

bool DistortionFreeSizeChange(float ux, float uz, int plotWidth, int plotHeight, int& widthChange,
                              int& heightChange) {
  widthChange = heightChange = 0;
  // Without a plotted range the sizes would collapse to nothing.
  if (ux == uz || !(ux > 0) || !(uz > 0)) return false;
  // With 1 unit per pixel in x, 2 in z and a width of 800, the change is 400 - 800 = -400; half
  // the width doubles the x units to match z.
  if (uz > ux)
    widthChange = Nearest(double(ux) * plotWidth / uz) - plotWidth;
  else
    heightChange = Nearest(double(uz) * plotHeight / ux) - plotHeight;
  return true;
}

int32_t WaveTypeCodeOfText(const std::string& text) {
  for (const auto& row : kWaveTypeTexts)
    if (text == row[0]) return std::stoi(row[1]);
  return kWaveElectromagnetic;
}

std::string WaveTypeTextOfCode(int32_t code) {
  for (const auto& row : kWaveTypeTexts)
    if (std::to_string(code) == row[1]) return row[0];
  return kWaveTypeTexts[0][0];
}

void ModelControlsToRecords(const TModellingControls& c) {
  ModellingWindowState& w = ModellingWindow;
  TextToSingle(c.XMin, w.ModelXMin);
  TextToSingle(c.XMax, w.ModelXMax);
  TextToSingle(c.ZMin, w.ModelZMin);
  TextToSingle(c.ZMax, w.ModelZMax);
  // The window's bounds are updated even without a model; the model's head then takes its bounds
  // from them.
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m) return;
  m->XMin = w.ModelXMin;
  m->XMax = w.ModelXMax;
  m->ZMin = w.ModelZMin;
  m->ZMax = w.ModelZMax;
  m->Topography = c.Topography ? 1 : 0;
  m->AltitudeAxis = c.Altitude ? 1 : 0;
  TextToSingle(c.AltitudeReference, m->AltitudeReference);
  TextToSingle(c.YCoord, m->YCoord);
}

TModellingControls ModelRecordsToControls() {
  const ModellingWindowState& w = ModellingWindow;
  // Without a current model the record's defaults remain for the head fields, while the bounds and
  // layer number are still filled.
  TModellingControls c;
  c.XMin = FormatGeneral(w.ModelXMin);
  c.XMax = FormatGeneral(w.ModelXMax);
  c.ZMin = FormatGeneral(w.ModelZMin);
  c.ZMax = FormatGeneral(w.ModelZMax);
  c.LayerNumber = LayerModels.CurrentLayer;
  if (const TLayerModel* m = LayerModels.CurrentModel.get()) {
    c.YCoord = FormatGeneral(m->YCoord);
    c.AltitudeReference = FormatGeneral(m->AltitudeReference);
    c.WaveType = WaveTypeTextOfCode(m->WaveType);
    c.Topography = m->Topography != 0;
    c.Altitude = m->AltitudeAxis != 0;
  }
  return c;
}
