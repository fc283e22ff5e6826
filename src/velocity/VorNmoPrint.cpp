// The printout of the CMP velocity window: the model image, the gather with
// its curves and the analysis raster with its picks side by side on one page
// at the axis lengths of the print settings, each with its axes.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/AxisTitles.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/UnitFactors.h"
#include "display/Axes.h"
#include "display/ColorValue.h"
#include "display/PlotInForm.h"
#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"
#include "state/PickUiState.h"
#include "state/PrintSettings.h"
#include "state/ProgramFontState.h"
#include "velocity/CmpPrintServices.h"
#include "velocity/VorNmoForm.h"

namespace {

// Both numbers index Files.DataFileNames and the per-slot arrays of Slots. The gather's slot
// leads: its time range is copied to the raster, and its view limits feed the frame drawn when
// there is no gather image.
constexpr int kRasterSlot = 5, kGatherSlot = 8;

// Rounds to the nearest pixel instead of cutting off, so 11.6 becomes 12. Positions and sizes are
// rounded one by one, so a sum of rounded parts can differ by a pixel from the rounded sum.
int Px(double v) { return int(std::lrint(v)); }

// A line slot's data area drawn at the page's pixels.
class PagePicture : public TPlotPictureTarget {
 public:
  // Handed out by reference so that the plotting routine can fill it. It starts as a null image,
  // and PrintNmoImage takes an image that is still null as a failed plot.
  QImage& Picture() override { return picture_; }

 private:
  QImage picture_;
};

}  // namespace

// Plots one slot into an off-screen picture, copies that to Area and returns the map from data to
// page pixels, which print1Click needs to lay curves and picks over the image. Each early return
// before the map is fetched hands back an untouched map, so callers must test Valid. The margins
// only go to the axis drawing; Area is the bare data area.
TNmoPlotMap TVorNmoForm::PrintNmoImage(QPainter& Canvas, int Slot, const QRect& Area, bool Analysis, int LeftMargin,
                                      int RightMargin, int TopMargin) {
  TNmoPlotMap map;
  const std::string& file = Files.DataFileNames[size_t(Slot)];
  if (file.empty() || Area.width() < 1 || Area.height() < 1) return map;
  NmoKeepProfile keep;
  if (Analysis) {
    bool failed = true;
    OpenProfileHeader(failed, file, Slot);
    if (failed) return map;
    // The raster takes over the gather's time limits, so that equal times stand at equal heights
    // in both panels when the gather isn't rotated. This has to precede the plot call, which draws
    // the slot with them.
    Slots.PlotYMin[Slot] = Slots.PlotYMin[kGatherSlot];
    Slots.PlotYMax[Slot] = Slots.PlotYMax[kGatherSlot];
    Plot.PlotMode = "Pointmode";
    Plot.PlotShowWiggle = false;
    Plot.ColorPaletteNumber = Plot.SemblancePaletteNumber;
  }
  KeepZoomedRange();
  // The data area alone at the page's size; the axes follow in the page's fonts.
  const bool axes = Plot.PlotShowAxis, depthAxis = Plot.PlotShowDepthAxis;
  Plot.PlotShowAxis = false;
  Plot.PlotXScale = Plot.PlotYScale = 1;
  Plot.FixedPixelsPerTrace = false;
  // Only the gather follows the display's rotation; the analysis raster always prints with time
  // running down.
  Plot.PlotRotated90 = !Analysis && DisplayRotated();
  PagePicture picture;
  // The picture is requested 4 pixels larger in each direction, and only its upper left part of
  // exactly Area's size is copied. An area of 1000 by 800 asks for 1004 by 804 and prints 1000 by
  // 800 without scaling.
  PlotProfileInForm(kPlotKindNmoGather, picture, Area.size() + QSize(4, 4), file, Slot, Analysis);
  if (picture.Picture().isNull()) return map;
  Canvas.drawImage(Area.topLeft(), picture.Picture(), QRect(QPoint(0, 0), Area.size()));
  map = PlotMapOfSlot(Slot);
  // The slot's map counts pixels from the picture's corner. Since the copy is one to one, moving
  // its origin by the area's corner is enough, and the units per pixel remain correct.
  map.Left += Area.left();
  map.Top += Area.top();
  if (!axes || !map.Valid) return map;
  const PrintSettingsState& ps = PrintSettings;
  // The axes stand 1 mm off the data area: 0.1 cm at 240 pixels per cm gives 24 pixels.
  const int gap = Px(0.1 * ps.PrinterPixelsPerCmY);
  Canvas.save();
  Canvas.setPen(QPen(Qt::black, ps.PrintLineWidth));
  float xInc = Slots.XAxisIncrement[size_t(Slot)], yInc = Slots.YAxisIncrement[size_t(Slot)];
  const float xMin = float(map.OriginX), xMax = float(map.EndX), yMin = float(map.OriginY), yMax = float(map.EndY);
  if (map.Rotated) {
    // Distance down the left side, time along the top; no depth axis beside times running across.
    DrawTimeDistanceAxes(Area.left() - gap, Area.top(), Area.width(), Area.height(), xMin, xMax,
                         float(map.XUnitsPerPixel), xInc, 1, kAxisVertical, 1, true, Plot.PlotShowGrid,
                         Plot.XAxisCaption, Canvas, LeftMargin, TopMargin, false);
    DrawTimeDistanceAxes(Area.left(), Area.top() - gap, Area.width(), Area.height(), yMin, yMax,
                         float(map.YUnitsPerPixel), yInc, -1, kAxisHorizontal, 1, true,
                         Plot.PlotShowGrid && !depthAxis, Plot.YAxisCaption, Canvas, LeftMargin, TopMargin, false);
    Canvas.restore();
    return map;
  }
  DrawTimeDistanceAxes(Area.left(), Area.top() - gap, Area.width(), Area.height(), xMin, xMax,
                       float(map.XUnitsPerPixel), xInc, -1, kAxisHorizontal, 1, true, Plot.PlotShowGrid,
                       Plot.XAxisCaption, Canvas, LeftMargin, TopMargin, false);
  // With a depth axis on the gather, the time axis leaves out its grid and the depth axis draws it
  // instead, so the lines aren't drawn twice.
  DrawTimeDistanceAxes(Area.left() - gap, Area.top(), Area.width(), Area.height(), yMin, yMax,
                       float(map.YUnitsPerPixel), yInc, 1, kAxisVertical, 1, true,
                       Plot.PlotShowGrid && !depthAxis, Plot.YAxisCaption, Canvas, LeftMargin, TopMargin, false);
  if (depthAxis && RightMargin > 0 && !Analysis) {
    float velocityFactor = 1, timeFactor = 1;
    std::string unit;
    DimensionFactors(velocityFactor, timeFactor, unit, true);
    // A recorded time covers the way down and back, so depth is time times half the velocity: with
    // a converted velocity of 0.1, time 60 becomes depth 3. An axis that already shows depth keeps
    // the factor 1.
    const float f = Profile.TimeAxisIsTime ? Plot.MediumVelocity * 0.5f * velocityFactor : 1;
    // Increment, limits and units per pixel are all scaled by the same factor, so each depth tick
    // falls at the height of a time tick.
    float depthInc = yInc * f;
    std::string title;
    BuildDepthAxisTitle(title, Profile.TimeAxisIsTime, kPlotKindNmoGather);
    DrawTimeDistanceAxes(Area.right() + 1 + gap, Area.top(), Area.width(), Area.height(), f * yMin, f * yMax,
                         f * float(map.YUnitsPerPixel), depthInc, -1, kAxisVertical, 1, true, Plot.PlotShowGrid,
                         title, Canvas, RightMargin, TopMargin, false);
  }
  Canvas.restore();
  return map;
}

// Takes the place of the gather when it gave no valid map, so that picks can be printed without a
// profile. It draws an empty box and builds from the gather slot's view limits the same kind of
// map that PrintNmoImage returns.
TNmoPlotMap TVorNmoForm::PrintPicksFrame(QPainter& Canvas, const QRect& Area, int LeftMargin, int TopMargin) {
  TNmoPlotMap map;
  const double x0 = Slots.ViewXMin[kGatherSlot], x1 = Slots.ViewXMax[kGatherSlot];
  const double t0 = Slots.PlotYMin[kGatherSlot], t1 = Slots.PlotYMax[kGatherSlot];
  // Written as negated comparisons so that empty or reversed ranges and NaN limits are all
  // refused. Past this line, both units per pixel are positive.
  if (Area.width() < 2 || Area.height() < 2 || !(x1 > x0) || !(t1 > t0)) return map;
  const bool rotated = DisplayRotated();
  map.Valid = true;
  map.Rotated = rotated;
  map.Left = Area.left();
  map.Top = Area.top();
  map.OriginX = x0;
  map.EndX = x1;
  map.OriginY = t0;
  map.EndY = t1;
  // Distance runs along the height when rotated, otherwise along the width. A range of 0 to 50
  // over 1000 pixels gives 0.05 per pixel.
  map.XUnitsPerPixel = (x1 - x0) / (rotated ? Area.height() : Area.width());
  map.YUnitsPerPixel = (t1 - t0) / (rotated ? Area.width() : Area.height());
  const PrintSettingsState& ps = PrintSettings;
  Canvas.save();
  Canvas.setBrush(Qt::NoBrush);
  Canvas.setPen(QPen(Qt::black, ps.PrintLineWidth));
  Canvas.drawRect(Area);
  if (Plot.PlotShowAxis) {
    const int gap = Px(0.1 * ps.PrinterPixelsPerCmY);
    float xInc = Slots.XAxisIncrement[kGatherSlot], yInc = Slots.YAxisIncrement[kGatherSlot];
    const QPoint across(Area.left(), Area.top() - gap), down(Area.left() - gap, Area.top());
    // Rotation swaps the two anchor points, and the direction and sign arguments of the calls
    // below must swap along with them: the horizontal axis goes with -1, the vertical one with 1.
    const QPoint distanceAt = rotated ? down : across, timeAt = rotated ? across : down;
    DrawTimeDistanceAxes(distanceAt.x(), distanceAt.y(), Area.width(), Area.height(), float(x0), float(x1),
                         float(map.XUnitsPerPixel), xInc, rotated ? 1 : -1, rotated ? kAxisVertical : kAxisHorizontal,
                         1, true, false, Plot.XAxisCaption, Canvas, LeftMargin, TopMargin, false);
    DrawTimeDistanceAxes(timeAt.x(), timeAt.y(), Area.width(), Area.height(), float(t0), float(t1),
                         float(map.YUnitsPerPixel), yInc, rotated ? -1 : 1, rotated ? kAxisHorizontal : kAxisVertical,
                         1, true, false, Plot.YAxisCaption, Canvas, LeftMargin, TopMargin, false);
  }
  Canvas.restore();
  return map;
}

// As the 2D window prints its picks: its pick colour (or the layer colour of
// the code), a bold symbol font drawing with a double pen, reduced times when
// the display reduces them.
void TVorNmoForm::PrintNmoPicks(QPainter& Canvas, const TNmoPlotMap& Map, const QRect& Area) {
  if (!Map.Valid) return;
  const QFont& font = ProgramFonts.SymbolFont.Font;
  // Half the size of a mark, measured for the page's resolution and at least 1 so that it stays
  // visible. An x 30 pixels high gives 5, hence a mark 11 pixels across.
  const int s = std::max(1, int(QFontMetricsF(font, Canvas.device()).boundingRect("x").height() / 6));
  const int width = font.bold() ? 2 : 1;
  float velocityFactor = 1, timeFactor = 1;
  std::string unit;
  DimensionFactors(velocityFactor, timeFactor, unit, true);
  const double v = double(Plot.MediumVelocity) * velocityFactor;
  Canvas.save();
  Canvas.setClipRect(Area);
  for (const TNmoTravelTime& k : TravelTimePicks) {
    double t = k.Time;
    // Takes off the time a wave at the medium velocity needs for the shot distance: 2 units of
    // distance at velocity 0.1 turn time 50 into 30. A zero velocity would divide by zero, so it
    // leaves the time unreduced.
    if (Plot.PlotUseReductionVelocity && v != 0) t -= std::fabs(k.Distance - k.ShotX) / v;
    const QPoint p = Map.ToPixel(k.Distance, t).toPoint();
    // Drops picks whose centre lies outside; the clip rectangle then only trims the arms of marks
    // close to the edge.
    if (!Area.contains(p)) continue;
    // Folds the code into 1 to 100: 205 gives 5, while 100, 0 and negative remainders give 100.
    // LayerColors must therefore have an entry at index 100.
    int32_t index = k.Code % 100;
    if (index <= 0) index = 100;
    const TColorValue colour =
        PickUi.PickUseLayerShowColorsBox ? LayerCodes.LayerColors[size_t(index)] : PickUi.PickColorPanelColor;
    // The white square spans the same pixels as the arms and must come before them, or it would
    // cover the mark.
    if (!PickUi.PickCodeTransparent) Canvas.fillRect(QRect(p.x() - s, p.y() - s, 2 * s + 1, 2 * s + 1), Qt::white);
    Canvas.setPen(QPen(ColorValueToQColor(colour), width));
    if (GlobalSettings.PickSymbolSetting == 0) {
      Canvas.drawLine(p.x() - s, p.y() - s, p.x() + s, p.y() + s);
      Canvas.drawLine(p.x() - s, p.y() + s, p.x() + s, p.y() - s);
    } else if (Map.Rotated) {
      // The single stroke follows the distance axis and so marks one time: vertical when rotated,
      // horizontal otherwise.
      Canvas.drawLine(p.x(), p.y() - s, p.x(), p.y() + s);
    } else {
      Canvas.drawLine(p.x() - s, p.y(), p.x() + s, p.y());
    }
  }
  Canvas.restore();
}

// Runs the whole job: settings dialog, start of the document, layout in centimetres, size check,
// then the panels from left to right, frame and header boxes. The layout can't be computed before
// BeginDoc, since the font heights are measured on the page's own device.
void TVorNmoForm::print1Click() {
  CmpPrintServices* services = CurrentCmpPrintServices();
  if (!services) return;
  if (Files.DataFileNames[kGatherSlot].empty() && TravelTimePicks.empty()) {
    ShowErrorAbort("no profile loaded");
    return;
  }
  const PrintCommandReport report;
  Reset();
  PrintDevice& device = CurrentPrintDevice();
  std::string name = FileNameOfPath(Files.DataFileNames[kGatherSlot]);
  StripFileExtAny(name);
  // Named before the printer dialog, which offers the PDF under this name.
  device.SetDocumentName(name.empty() ? "CMP velocity analysis" : name);
  // The form takes no input while the dialog is open, so printing can't be started a second time
  // from it.
  setEnabled(false);
  const bool confirmed = services->ShowPrintSettings(this);
  setEnabled(true);
  if (!confirmed) return;
  // The device's orientation is kept here and put back both in refuse and after EndDoc, so the
  // job's own setting doesn't outlast it.
  const bool landscape = device.Landscape();
  device.SetLandscape(PrintSettings.PrintLandscapeMode);
  // Ends a started job, restores the orientation and reports. It doesn't leave print1Click, so a
  // return must follow each call.
  const auto refuse = [&](const std::string& message) {
    if (device.Printing()) device.AbortDoc();
    device.SetLandscape(landscape);
    ShowErrorAbort(message);
  };
  // The order matters: canvas and capabilities are asked for only once the document has begun. The
  // error text below is built before refuse aborts the job.
  if (!device.BeginDoc() || !device.Canvas() || !services->ReadPrinterCaps(device.Caps())) {
    refuse(PrinterDeviceErrorText(device));
    return;
  }
  QPainter& c = *device.Canvas();
  const PrintSettingsState& ps = PrintSettings;
  const double ppx = ps.PrinterPixelsPerCmX, ppy = ps.PrinterPixelsPerCmY;
  const double textH = QFontMetrics(ProgramFonts.TextFont.Font, c.device()).height();
  const double numberH = QFontMetrics(ProgramFonts.NumberFont.Font, c.device()).height();
  // Room for an axis in centimetres, from font heights in pixels. With text 100 and numbers 80
  // pixels high at 200 pixels per cm, qx is 1 + 1.2 = 2.2 and qy is 1 + 0.8 = 1.8.
  double qx = 2 * textH / ppx + 3 * numberH / ppx, qy = 2 * textH / ppy + 2 * numberH / ppy;
  double r = Plot.PlotShowDepthAxis ? qx : 0;
  const double xlen = ps.PrintXAxisLength;
  const double ylen = ps.PrintYAxisLength;
  const double scale = std::clamp(double(GlobalSettings.CMPDisplayScale), 0.0, 1.0);
  const bool analysis = AnalysisShown() && !Files.DataFileNames[kRasterSlot].empty();
  // With axis length 10, scale 0.5, qx 2 and no depth axis this is 5 + 2 + 10 + 2 = 19 cm, and the
  // raster adds 12 to make 31.
  double width = scale * xlen + qx + xlen + qx + r + (analysis ? xlen + qx + r : 0);
  double comment = 0;
  if (ps.PrintWithComment) {
    comment = 3.2 * textH / ppy;
    // A third comment line needs half as much again, rounded to whole centimetres: 1.6 becomes 2.4
    // and then 2.
    if (!Profile.CommentText[2].empty()) comment = std::nearbyint(comment * 1.5);
  }
  double height = ylen + qy + comment;
  if (ps.PrintWithFrame) {
    height += 0.2;
    // Raised only after the sums above, so these gains shift the panels inside the frame while
    // width and height get their own allowance.
    qx += 0.1;
    r += 0.1;
    width += 0.4;
    qy += 0.1;
  }
  // Too large a printout ends the job before anything is on the page.
  if (height > ps.PrintableHeightCm) {
    refuse("print size in y-direction too big - abort");
    return;
  }
  if (width > ps.PrintableWidthCm) {
    refuse("print size in x-direction too big - abort");
    return;
  }
  double leftCm = ps.PrintLeftBorder, topCm = ps.PrintUpperBorder;
  if (ps.PrintAutoCenter) {
    // Half of what the sheet leaves over: 29.7 cm of paper and a width of 19.7 give a border of 5.
    leftCm = (ps.PrinterPhysicalWidth / ppx - width) * 0.5;
    topCm = (ps.PrinterPhysicalHeight / ppy - height) * 0.5;
  }
  // Borders count from the paper's edge but the canvas starts at the printable area, hence the
  // offset is subtracted. The upper limit keeps the right edge on the page; the inner max stops it
  // from falling below 0, which std::clamp doesn't allow.
  const int x0 = std::clamp(Px(leftCm * ppx) - ps.PrinterOffsetX, 0, std::max(0, ps.PrinterHorzRes - Px(width * ppx)));
  const int y0 = std::max(0, Px(topCm * ppy) - ps.PrinterOffsetY);
  int top = 0, left = 0, right = 0;
  if (Plot.PlotShowAxis) {
    top = Px(qy * ppy);
    left = Px(qx * ppx);
    if (Plot.PlotShowDepthAxis) right = left;
  }
  const int plotH = Px(ylen * ppy), plotW = Px(xlen * ppx);
  const QRect model(x0, y0 + top, Px(scale * xlen * ppx), plotH);
  // QRect's right() is the last pixel inside, so the next free column is one further: a model 500
  // wide at 100 ends at 599, and the gather's margin starts at 600.
  const QRect gather(model.right() + 1 + left, y0 + top, plotW, plotH);
  DrawVelocityModelImage(c, model, false);
  const TNmoPlotMap gatherMap = PrintNmoImage(c, kGatherSlot, gather, false, left, right, top);
  if (gatherMap.Valid) {
    c.save();
    // The curves end at the gather's edges, as on the screen.
    c.setClipRect(gather);
    DrawModelCurves(c, gatherMap);
    c.restore();
  }
  if (!TravelTimePicks.empty()) {
    const TNmoPlotMap picksMap = gatherMap.Valid ? gatherMap : PrintPicksFrame(c, gather, left, top);
    PrintNmoPicks(c, picksMap, gather);
  }
  if (analysis) {
    // Two margins lie between the panels, the gather's depth axis and the raster's own time axis.
    const QRect raster(gather.right() + 1 + right + left, y0 + top, plotW, plotH);
    const TNmoPlotMap rasterMap = PrintNmoImage(c, kRasterSlot, raster, true, left, 0, top);
    if (rasterMap.Valid) {
      c.save();
      c.setClipRect(raster);
      c.setPen(QPen(Qt::black, 2 * ps.PrintLineWidth));
      const double half = QFontMetrics(ProgramFonts.SymbolFont.Font, c.device()).height() / 3.0;
      // These crosses come from the current model and are placed by velocity and time, unlike the
      // travel time picks on the gather, which are placed by distance.
      for (const TVelocityPick& k : PicksFromModel(CurrentNmoModel(), CurrentNmoUnits(), VelocityGroupBox->ItemIndex() == 1)) {
        const QPointF p = rasterMap.ToPixel(k.Velocity, k.Time);
        c.drawLine(p + QPointF(-half, -half), p + QPointF(half, half));
        c.drawLine(p + QPointF(-half, half), p + QPointF(half, -half));
      }
      c.restore();
    }
  }
  if (ps.PrintWithFrame) {
    c.setBrush(Qt::NoBrush);
    c.setPen(QPen(Qt::black, ps.PrintLineWidth));
    // Drawn after the panels, around the full computed size, so it also encloses the height
    // reserved for the comment.
    c.drawRect(QRect(x0, y0, Px(width * ppx), Px(height * ppy)));
  }
  if (ps.PrintWithHeaderBoxes) services->PrintHeaderBoxes(c);
  const bool ended = device.EndDoc();
  device.SetLandscape(landscape);
  if (!ended) ShowErrorAbort(PrinterDeviceErrorText(device));
  Reset();
}
