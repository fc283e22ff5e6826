// The raster view of the modelling window: line slot 7's data file drawn by
// the display engine behind the model, over the model's plotted range.
#include <QPainter>

#include "display/ProfilePlot.h"
#include "modelling/window/ModelDrawing.h"
#include "processing/Isolines.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"

void PlotAdditionalRasterFile(QImage& image, const TModelPictureTargets& targets) {
  const ModellingWindowState& w = ModellingWindow;
  const std::string file = Files.DataFileNames[7];
  if (file.empty() || !w.showadditionalrasterfile) return;
  if (w.ModelPlotWidth <= 0 || w.ModelPlotHeight <= 0) return;
  // The plot reads slot 7's header into the current profile and changes the
  // display settings; the 2D window's profile and settings come back after.
  const DisplaySettings plot = Plot;
  const ProfileState profile = Profile;
  const ProfileFileNames files = Files;
  const LineSlotState savedSlots = Slots;
  Plot.ElevationAxis = w.AltitudeBox;
  Plot.PlotXScale = Plot.PlotYScale = 1;
  Plot.PlotTraceNormalize = false;
  Plot.PlotFlipYAxis = false;
  Plot.PlotManualScaling = true;
  Plot.PlotRotated90 = false;
  Plot.FixedPixelsPerTrace = false;
  // The picture is the plot area alone; the model's margins stay the window's.
  Plot.PlotShowAxis = false;
  Slots.PlotXMin[7] = w.ModelPlotXMin;
  Slots.PlotXMax[7] = w.ModelPlotXMax;
  Slots.PlotYMin[7] = w.ModelPlotZMin;
  Slots.PlotYMax[7] = w.ModelPlotZMax;

  QImage picture(w.ModelPlotWidth, w.ModelPlotHeight, QImage::Format_RGB32);
  picture.fill(Qt::white);
  TDIBSurface work(4, 4), result(4, 4);
  QImage bitmap;
  TScrollBarState hor, ver;
  TProfilePlotTargets t;
  t.Image = &picture;
  t.Bitmap = &bitmap;
  t.HorScrollBar = &hor;
  t.VerScrollBar = &ver;
  t.WorkSurface = &work;
  t.ResultSurface = &result;
  t.Palette = targets.Palette;
  t.ColorBarsImage = targets.ColorBars;
  TProfilePlotRequest request;
  request.DataFileName = file;
  request.Slot = 7;
  request.FullXMin = w.ModelPlotXMin;
  request.FullXMax = w.ModelPlotXMax;
  request.FullYMin = w.ModelPlotZMin;
  request.FullYMax = w.ModelPlotZMax;
  request.ShowColorBar = targets.ColorBars != nullptr && w.ShowColorBars;
  request.DrawAxes = false;
  PlotProfileImage(t, request);
  {
    QPainter painter(&image);
    painter.drawImage(w.PlotMarginLeft, w.PlotMarginTop, picture);
    if (Plot.ShowIsolines) {
      // Isolines need slot 7's header, which is the current one until the restore.
      const PlotSlotView& v = Slots.View[7];
      const QRect area(w.PlotMarginLeft, w.PlotMarginTop, image.width() - w.AltitudeAxisMargin - w.PlotMarginLeft,
                       image.height() - w.PlotMarginTop);
      PlotIsolines(painter, file, w.PlotMarginLeft, area, w.PlotMarginTop, v.YUnitsPerPixel, v.XUnitsPerPixel,
                   float(v.PlotEndY), float(v.PlotOriginY), float(v.PlotEndX), float(v.PlotOriginX));
    }
  }
  Plot = plot;
  Profile = profile;
  Files = files;
  Slots = savedSlots;
}
