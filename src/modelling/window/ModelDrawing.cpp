/*
 * Paints the layer model and its overlays into a QImage. PlotModelImage is the outer entry: it
 * adjusts the model to its bounds, works out the plot geometry, fills the background and calls
 * DrawModel. DrawModel paints layers, extra models, coverage and tomography rays without clipping,
 * then whitens the margins and puts the axes on top, so the order of these steps matters. Scales,
 * ranges and display switches come from the shared ModellingWindow state, and the drawing gives up
 * when the plot scales are not positive.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <QFontMetrics>
#include <QPainter>
#include <QLine>
#include <QPolygon>

#include "modelling/window/ModelDrawing.h"
#include "display/Axes.h"
#include "display/ColorIndex.h"
#include "display/ColorValue.h"
#include "display/Palettes.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/window/ModelPlotGeometry.h"
#include "modelling/window/TomographyDataCommands.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ProfileState.h"
#include "state/ModellingWindowState.h"
#include "state/ProgramFontState.h"
#include "state/VelocityModelState.h"
#include "velocity/VelocityModelFiles.h"

namespace {

// Pixel sizes of the x marker and its label, derived once from the symbol font and then shared by
// the markers of a picture.
struct TMarkerShape {
  int HalfSize = 0, Extension = 1, PenWidth = 1, LabelOffset = 0;
};

TMarkerShape MarkerShapeOf(const QFont& font) {
  const QFontMetrics metrics(font);
  TMarkerShape s;
  // Integer division: an x glyph 12 pixels high gives a half size of 2, one below 6 pixels gives
  // 0.
  s.HalfSize = metrics.boundingRect("x").height() / 6;
  // Exactly bold: a wider pen needs no extra pixel at the stroke ends.
  if (font.weight() == QFont::Bold && !font.italic() && !font.underline() && !font.strikeOut()) {
    s.PenWidth = 2;
    s.Extension = 0;
  }
  // The halving is an integer step and nearbyint rounds ties to even by default: a star 7 pixels
  // high gives 3, then 4.5, then 4.
  s.LabelOffset = int(std::nearbyint(1.5 * (metrics.boundingRect("*").height() / 2)));
  return s;
}

// The x markers are 45-degree strokes: a full model has a quarter million of
// them, which QPainter draws one path at a time. On 32-bit images they are
// set pixel by pixel (a wide pen adds the pixel to the right).
void DrawMarkerStrokes(QImage& image, QPainter& painter, const std::vector<QLine>& strokes, int penWidth,
                       const QColor& color) {
  // The direct path needs four bytes per pixel. Other formats go through the painter and take its
  // current pen instead of penWidth and color, so callers set a matching pen first.
  const QImage::Format f = image.format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) {
    painter.drawLines(strokes.data(), int(strokes.size()));
    return;
  }
  const QRgb rgb = color.rgb();
  const int width = image.width(), height = image.height();
  // Row length in pixels, taken from the bytes per line because rows may be padded.
  const qsizetype stride = image.bytesPerLine() / 4;
  QRgb* bits = reinterpret_cast<QRgb*>(image.bits());
  for (const QLine& l : strokes) {
    // The length comes from x alone, so the strokes must run at exactly 45 degrees. Both end
    // points are set: from (8,8) to (13,13) makes 6 pixels.
    const int n = std::abs(l.x2() - l.x1());
    const int sx = l.x2() >= l.x1() ? 1 : -1, sy = l.y2() >= l.y1() ? 1 : -1;
    for (int k = 0; k <= n; ++k) {
      const int x = l.x1() + sx * k, y = l.y1() + sy * k;
      // Direct writes bypass the painter's clipping. Without these bounds tests a marker near the
      // edge would wrap into a neighbouring row or write outside the buffer.
      if (y < 0 || y >= height) continue;
      for (int dx = 0; dx < penWidth; ++dx)
        if (x + dx >= 0 && x + dx < width) bits[y * stride + x + dx] = rgb;
    }
  }
}

}  // namespace

// Equal neighbours and NaN positions count as not increasing because the comparison is negated.
// Layers with fewer than two points pass.
bool ModelLayersStrictlyIncreasing(const TLayerModel& model) {
  for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
    const TLayerSlot& s = model.Layers[size_t(layer)];
    for (int i = 2; i <= s.PointCount; ++i)
      if (!(s.Points[size_t(i - 1)].X < s.Points[size_t(i)].X)) return false;
  }
  return true;
}

// False means the file could not be opened. A file without a heading line, or without readable
// rows below it, gives true and an empty list.
bool ReadCoverageRows(const std::string& fileName, std::vector<TCoverageRow>& rows) {
  rows.clear();
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::string line;
  bool head = false;
  while (std::getline(in, line)) {
    if (!head) {
      // Lines are skipped up to and including the first one that starts with 'p'; data begin on
      // the line after it.
      head = !line.empty() && line[0] == 'p';
      continue;
    }
    std::istringstream fields(line);
    TCoverageRow row;
    // The first line that does not yield two numbers, such as a blank one, ends the table.
    if (!(fields >> row.Position >> row.Count)) break;
    // The table of the report holds this many rows; later ones are not drawn.
    if (int(rows.size()) >= kMaxCoverageRows) break;
    rows.push_back(row);
  }
  return true;
}

// No coverage is white and the maximum is black: 25 of 100 gives 255 - 63.75, rounded to 191. The
// product is formed in double, so large counts cannot overflow.
int CoverageGrey(int32_t count, int32_t maximum) {
  if (maximum <= 0) return 255;
  return std::clamp(int(std::nearbyint(255.0 - 255.0 * count / maximum)), 0, 255);
}

namespace {

// The dotted outlines of the additional models, each file in its layer colour.
void DrawAdditionalModels(QPainter& painter) {
  const ModellingWindowState& w = ModellingWindow;
  int f = 0;
  for (const std::string& name : w.AdditionalModelFiles) {
    // Counted before loading, so a file that fails to load still uses up its colour and the later
    // files keep theirs.
    ++f;
    // The files go one after another through LayerModels.SecondModel, which replaces what it held
    // before; the current model is not the target.
    if (!LoadModelFile(name, false, LayerModels.SecondModel, false) || !LayerModels.SecondModel) continue;
    const QColor colour = f <= kLayerCodes ? ColorValueToQColor(LayerCodes.LayerColors[size_t(f)]) : QColor(Qt::black);
    painter.setPen(QPen(colour, 1, Qt::DotLine));
    if (!w.showmodellayers) continue;
    for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
      const TLayerSlot& slot = LayerModels.SecondModel->Layers[size_t(layer)];
      if (slot.PointCount <= 0) continue;
      QPolygon line;
      for (int i = 1; i <= slot.PointCount; ++i)
        line << QPoint(ModelPixelX(slot.Points[size_t(i)].X), ModelPixelZ(slot.Points[size_t(i)].Z));
      painter.drawPolyline(line);
    }
  }
  // Takes the dotted pen off again so that it does not carry over into later drawing.
  painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
}

// The x marker of the model points at (px, pz).
void AddMarker(std::vector<QLine>& strokes, const TMarkerShape& shape, int px, int pz) {
  // Both diagonals are lengthened at their right end by the extension. Around (10,10) with half
  // size 2 and extension 1 they run from (8,8) to (13,13) and from (8,12) to (13,7).
  const int hw = shape.HalfSize, e = shape.Extension;
  strokes.emplace_back(px - hw, pz - hw, px + hw + e, pz + hw + e);
  strokes.emplace_back(px - hw, pz + hw, px + hw + e, pz - hw - e);
}

// The 1D models at their positions: the odd rows (layer tops) marked in the
// layer colour of their layer and labelled with their velocity.
void DrawOneDModels(QImage& image, QPainter& painter, const TMarkerShape& shape) {
  const QFontMetrics metrics(painter.font());
  for (const std::string& name : ModellingWindow.OneDModelFiles) {
    auto depths = std::make_unique<TVelocityModelArray>();
    auto velocities = std::make_unique<TVelocityModelArray>();
    std::string title, label;
    int32_t count = 0;
    float position = 0, second = 0;
    bool error = false;
    ReadVelocityFile1D(name, title, *velocities, *depths, label, count, position, second, error, false);
    if (error) continue;
    const int px = ModelPixelX(position);
    // One row more than the count is read, but not past the end of the arrays.
    const int rows = std::min<int32_t>(count + 1, kVelocityModelRows);
    for (int r = 1; r <= rows; r += 2) {
      const int pz = ModelPixelZ((*depths)[size_t(r)]);
      // Rows 1, 3 and 5 are the tops of layers 1, 2 and 3.
      const int code = (r + 1) / 2;
      const QColor colour =
          code <= kLayerCodes ? ColorValueToQColor(LayerCodes.LayerColors[size_t(code)]) : QColor(Qt::black);
      // The pen serves the label and the painter fallback of DrawMarkerStrokes; the direct pixel
      // path takes the colour argument.
      painter.setPen(QPen(colour, shape.PenWidth));
      std::vector<QLine> strokes;
      AddMarker(strokes, shape, px, pz);
      DrawMarkerStrokes(image, painter, strokes, shape.PenWidth, colour);
      painter.drawText(px + 10, pz + metrics.ascent(), QString::fromStdString(FormatGeneral((*velocities)[size_t(r)], 7)));
    }
  }
  painter.setPen(QPen(Qt::black, 1));
}

// A grey strip near the bottom of the plot, one cell per report row. It is left out when the
// report cannot be read or has no positive count.
void DrawCoverageBar(QPainter& painter, int plotHeight, int topMargin, int leftMargin) {
  const ModellingWindowState& w = ModellingWindow;
  std::vector<TCoverageRow> rows;
  const std::string name = (std::filesystem::path(Dirs.ProjectDirectory) / "MODEL" / "ADAPTATION.REP").string();
  if (!ReadCoverageRows(name, rows)) return;
  int32_t maximum = 0;
  for (const TCoverageRow& r : rows) maximum = std::max(maximum, r.Count);
  if (maximum <= 0) return;
  const double deltaX = ModelRecords.RayRasterParameters.DeltaX;
  int previous = 0;
  for (const TCoverageRow& r : rows) {
    // A cell reaches half a raster step past its position and starts where the previous one ended,
    // so rounding leaves no gaps; this needs rows in ascending position. With XMin 0, DeltaX 2,
    // 0.5 units per pixel and margin 50, position 10 ends at 22 + 50 = 72. The first cell starts
    // at column 0, and DrawModel's margin clearing later hides the part left of the plot.
    const int right =
        int(std::nearbyint((r.Position - w.ModelPlotXMin + 0.5 * deltaX) / w.PlotUnitsPerPixelX)) + leftMargin;
    const int g = CoverageGrey(r.Count, maximum);
    painter.fillRect(previous, plotHeight + topMargin - 20, right - previous, 12, QColor(g, g, g));
    previous = right;
  }
}

void DrawModelAxes(QPainter& painter, const TLayerModel& model, int plotWidth, int plotHeight, int topMargin,
                   int leftMargin) {
  ModellingWindowState& w = ModellingWindow;
  const bool german = Profile.AxisLanguage == 1;
  const std::string unit = GlobalSettings.ModelDistanceUnit;
  std::string distance = (german ? "Entfernung [" : "distance [") + unit + "]";
  std::string depth = (german ? "Tiefe [" : "depth [") + unit + "]";
  std::string altitude = (german ? "Höhe [" : "altitude [") + unit + "]";
  // Captions fixed by the user replace the built ones, including their language and unit.
  if (Plot.XAxisCaptionFixed) distance = Plot.XAxisCaption;
  if (Plot.YAxisCaptionFixed) depth = Plot.YAxisCaption;
  if (Plot.DepthAxisCaptionFixed) altitude = Plot.DepthAxisCaption;
  DrawTimeDistanceAxes(leftMargin, topMargin - 5, plotWidth, plotHeight, w.ModelPlotXMin, w.ModelPlotXMax,
                       w.PlotUnitsPerPixelX, w.XAxisIncrement, -1, kAxisHorizontal, 1, true, Plot.PlotShowGrid,
                       distance, painter, leftMargin, topMargin, false);
  // Drawn at the right in addition to the depth axis, and without a grid of its own. With
  // reference 100 and depths 0 to 40 it runs from 60 at the bottom to 100 at the top.
  if (model.AltitudeAxis) {
    // Altitudes fall with depth: the axis runs upwards from its bottom.
    const float top = model.AltitudeReference - w.ModelPlotZMin, bottom = model.AltitudeReference - w.ModelPlotZMax;
    DrawTimeDistanceAxes(plotWidth + leftMargin + 5, topMargin, plotWidth, plotHeight, bottom, top,
                         w.PlotUnitsPerPixelZ, w.YAxisIncrement, -1, kAxisVertical, -1, true, false, altitude,
                         painter, leftMargin, topMargin, false);
  }
  DrawTimeDistanceAxes(leftMargin - 5, topMargin, plotWidth, plotHeight, w.ModelPlotZMin, w.ModelPlotZMax,
                       w.PlotUnitsPerPixelZ, w.YAxisIncrement, 1, kAxisVertical, 1, true, Plot.PlotShowGrid, depth,
                       painter, leftMargin, topMargin, false);
}

}  // namespace

void DrawModel(QImage& image, int plotWidth, int plotHeight, int topMargin, int rightMargin, int leftMargin,
               bool drawTomographyData) {
  TLayerModel* model = LayerModels.CurrentModel.get();
  if (!model) return;
  const ModellingWindowState& w = ModellingWindow;
  // Layers in x order without duplicate positions before they are drawn. The
  // sorts only permute points, so layers already strictly increasing in x
  // come out as they are: the quadratic sorts run only when one is not.
  if (!ModelLayersStrictlyIncreasing(*model))
    ExtrapolateLayers(false, false, false, w.PlotUnitsPerPixelX, w.PlotUnitsPerPixelZ, w.ModelUnitsPerPixelX,
                    w.ModelUnitsPerPixelZ, w.ModelXMin, w.ModelZMin, w.ModelXMax, w.ModelZMax);
  // Written as negations so that NaN scales also stop here, before positions are divided by them.
  if (!(w.PlotUnitsPerPixelX > 0) || !(w.PlotUnitsPerPixelZ > 0)) return;

  QPainter painter(&image);
  const QFont font = ProgramFonts.SymbolFont.Font;
  painter.setFont(font);
  const TMarkerShape shape = MarkerShapeOf(font);
  const QFontMetrics metrics(font);
  // Selects which point parameter is labelled: Parameter[1] for mode 0, Parameter[2] for mode 1.
  const int parameter = w.SHWaveMode + 1;
  const int hw = shape.HalfSize, e = shape.Extension;

  for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
    const TLayerSlot& slot = model->Layers[size_t(layer)];
    if (slot.PointCount <= 0) continue;
    // The current layer stands out in red. This pen also colours its labels and line, and its
    // markers through painter.pen() below.
    painter.setPen(QPen(layer == LayerModels.CurrentLayer ? Qt::red : Qt::black, shape.PenWidth));
    QPolygon line;
    line.reserve(slot.PointCount);
    std::vector<QLine> markers;
    if (w.showmodelpoints) markers.reserve(size_t(2 * slot.PointCount));
    for (int i = 1; i <= slot.PointCount; ++i) {
      const TLayerPoint& p = slot.Points[size_t(i)];
      const int px = ModelPixelX(p.X), pz = ModelPixelZ(p.Z);
      if (w.showmodelpoints) {
        markers.emplace_back(px - hw, pz - hw, px + hw + e, pz + hw + e);
        markers.emplace_back(px - hw, pz + hw, px + hw + e, pz - hw - e);
      }
      line << QPoint(px, pz);
      if (w.showmodelparameters && ParameterLabelWanted(slot, i, parameter)) {
        const QString text = QString::fromStdString(FormatParameterLabel(p.Parameter[size_t(parameter)]));
        const int width = metrics.horizontalAdvance(text);
        // Centred on the point, then pushed inward. With margin 50 and plot width 400, a 60 pixel
        // label at column 440 would span 410 to 470 and is moved to 390.
        int left = px - width / 2;
        // Labels stay inside the plot, where the margin clearing cannot cut them.
        if (left < leftMargin) left = leftMargin;
        else if (left + width > leftMargin + plotWidth) left = leftMargin + plotWidth - width;
        painter.drawText(left, pz + shape.LabelOffset + metrics.ascent(), text);
      }
    }
    // The strokes of a layer are gathered and set in one call, before its connecting line is drawn
    // over them.
    if (!markers.empty()) DrawMarkerStrokes(image, painter, markers, shape.PenWidth, painter.pen().color());
    if (w.showmodellayers) painter.drawPolyline(line);
  }
  if (w.showadditionalmodel) DrawAdditionalModels(painter);
  if (w.show1Dmodels) DrawOneDModels(image, painter, shape);
  if (w.AdaptActualReflectorDown) DrawCoverageBar(painter, plotHeight, topMargin, leftMargin);
  if (drawTomographyData) {
    // Qt allows one active painter per image, and DrawTomographyDataRays opens its own. After
    // begin the painter starts with default settings, so the font has to be set again.
    painter.end();
    DrawTomographyDataRays(image, w.ShowColorRays, leftMargin, topMargin,
                           ModelRecords.TomographyParameters.ShowNthRay);
    painter.begin(&image);
    painter.setFont(font);
  }

  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  // Lines and rays beyond the plot range have run into the margins by now. Whitening must
  // therefore follow the model drawing and precede the axes, which are drawn in these margins.
  painter.fillRect(0, 0, leftMargin, plotHeight + topMargin, Qt::white);
  painter.fillRect(0, 0, plotWidth + leftMargin, topMargin, Qt::white);
  // The right margin is cleared just when the altitude axis needs it. The rectangle is wider than
  // the margin, and the painter cuts it at the image edge.
  if (model->AltitudeAxis)
    painter.fillRect(plotWidth + leftMargin, 0, plotWidth + rightMargin + leftMargin, plotHeight + topMargin,
                     Qt::white);
  if (Plot.PlotShowAxis) DrawModelAxes(painter, *model, plotWidth, plotHeight, topMargin, leftMargin);
}

// Maps a velocity to one of 128 colours. With minimum 1000 and scale 10, velocity 1500 gives step
// 50. A scale not above 0, a velocity at or below the minimum and NaN give the base colour; the
// cap at 127 applies before the conversion to int, so infinite values stay in range too.
int TomographyRayColorIndex(double velocity, double minVelocity, double scale) {
  if (!(scale > 0)) return ColorIndexBase;
  const double k = std::nearbyint((velocity - minVelocity) / scale);
  if (!(k > 0)) return ColorIndexBase;
  return ColorIndexBase + int(std::min(k, 127.0));
}

void DrawTomographyDataRays(QImage& image, bool coloured, int leftMargin, int topMargin, int step) {
  const ModellingWindowState& w = ModellingWindow;
  TTomographyParameters& t = ModelRecords.TomographyParameters;
  if (w.TomographyDataFileName.empty()) return;
  // A reversed range is reset to 0 in the shared parameters themselves. The scale is then 0 and
  // coloured rays share the base colour.
  if (t.RayMinVelocity > t.RayMaxVelocity) t.RayMinVelocity = t.RayMaxVelocity = 0;
  const double scale = (double(t.RayMaxVelocity) - t.RayMinVelocity) / 128;
  if (step < 1) step = 1;
  if (!(w.PlotUnitsPerPixelX > 0) || !(w.PlotUnitsPerPixelZ > 0)) return;
  const TLayerModel* model = LayerModels.CurrentModel.get();
  const bool seismic = model && model->WaveType >= 10;
  // Decides whether the Y or the Z coordinates of source and receiver serve as the vertical
  // position.
  const bool yVertical = GlobalSettings.ModellingSecondCoordinate == 0;
  QPainter painter(&image);
  const QFont font = ProgramFonts.SymbolFont.Font;
  painter.setFont(font);
  const TMarkerShape shape = MarkerShapeOf(font);
  const QColor fontColour = ColorValueToQColor(ProgramFonts.SymbolFont.Color);
  // Uses the margins passed in, which must match those of the model drawing or the rays will be
  // offset from the layers.
  const auto pixelX = [&](double x) {
    return int(std::nearbyint((x - w.ModelPlotXMin) / w.PlotUnitsPerPixelX)) + leftMargin;
  };
  const auto pixelZ = [&](double z) {
    return int(std::nearbyint((z - w.ModelPlotZMin) / w.PlotUnitsPerPixelZ)) + topMargin;
  };
  QColor colour(Qt::black);
  int64_t count = 0;
  std::vector<QLine> markers;
  ReadTomographyDataLines(w.TomographyDataFileName, [&](const TTomographyDataLine& d) {
    const double sv = yVertical ? d.SourceY : d.SourceZ, rv = yVertical ? d.ReceiverY : d.ReceiverZ;
    // Mean velocity along the straight ray: 30 units in time 15 give 2, or 2000 for seismic types.
    // A time of 0 or less gives 0 and so avoids the division.
    double v = d.Time > 0 ? std::hypot(d.SourceX - d.ReceiverX, sv - rv) / d.Time : 0;
    if (seismic) v *= 1000;
    if (coloured) colour = ColorOfIndex(TomographyRayColorIndex(v, t.RayMinVelocity, scale));
    if (count++ % step != 0) return;
    const int sx = pixelX(d.SourceX), sz = pixelZ(sv), rx = pixelX(d.ReceiverX), rz = pixelZ(rv);
    // In this mode the end points take the symbol font colour, and the velocity colour has no
    // effect.
    if (w.ShowOnlyShotRec) {
      markers.clear();
      AddMarker(markers, shape, sx, sz);
      AddMarker(markers, shape, rx, rz);
      painter.setPen(QPen(fontColour, shape.PenWidth));
      DrawMarkerStrokes(image, painter, markers, shape.PenWidth, fontColour);
    } else {
      painter.setPen(QPen(colour, shape.PenWidth));
      painter.drawLine(sx, sz, rx, rz);
    }
  });
}

// Entries 10 to 245 take the 236 display colours, shifted by 10; the ten entries at either end
// stay white.
TLogPalette256 ModellingAppPaletteEntries() {
  TLogPalette256 pal;
  for (TPaletteEntry& e : pal.palEntry) e = {255, 255, 255, 1};
  const auto& rows = Palettes.DisplayColorTable.Rows;
  for (int i = 10; i <= 245; ++i)
    pal.palEntry[size_t(i)] = {rows[TDisplayColorTable::Red][i - 10], rows[TDisplayColorTable::Green][i - 10],
                               rows[TDisplayColorTable::Blue][i - 10], 1};
  return pal;
}

// False means that no model bounds are set. True does not promise a new picture: when the geometry
// cannot be computed, the image is returned as it came.
bool PlotModelImage(QImage& image, bool warnOutOfBounds, const TModelPictureTargets& targets) {
  ModellingWindowState& w = ModellingWindow;
  if (w.ModelXMin == 0 && w.ModelXMax == 0 && w.ModelZMin == 0 && w.ModelZMax == 0) return false;
  // This may change the model and not just its picture, so it comes before drawing.
  FixTopLayerToModelBounds(w.ModelXMin, w.ModelXMax, w.ModelZMin, targets.UpdateTable);
  if (warnOutOfBounds) {
    bool removed = false;
    RemovePointsOutsideModel(removed, w.ModelXMin, w.ModelXMax, w.ModelZMax, w.ModelZMin);
    // One message covers the removed points, however many there were.
    if (removed) ShowWarning("some layerpoints are out of model bounds - these points have been omitted");
  }
  const TLayerModel* model = LayerModels.CurrentModel.get();
  const bool altitude = model && model->AltitudeAxis;
  if (!ComputeModelPlotGeometry(image.width(), image.height(), Plot.PlotShowAxis, altitude)) return true;
  image.fill(Qt::white);
  // The raster goes under the model: DrawModel whitens the margins but not the plot area, so the
  // raster stays visible between the layer lines.
  if (w.showadditionalrasterfile) PlotAdditionalRasterFile(image, targets);
  DrawModel(image, w.ModelPlotWidth, w.ModelPlotHeight, w.PlotMarginTop, w.AltitudeAxisMargin, w.PlotMarginLeft,
            targets.DrawTomographyData);
  return true;
}
