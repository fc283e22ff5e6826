#pragma once
// The model image of the modelling window: the layers of the current model
// drawn with the window's geometry (ModelPlotGeometry) into a QImage.
#include <QImage>

#include "display/DIBSurface.h"
#include "state/LayerModel.h"

#include <string>
#include <vector>

// One row of the adaptation report's coverage table.
struct TCoverageRow {
  double Position = 0;
  int32_t Count = 0;
};
// At most this many rows are read.
constexpr int kMaxCoverageRows = 50000;
// The rows after the head line (the first beginning with "p"), until the end
// or the first line that is not a position and a count. False when the file
// cannot be opened.
bool ReadCoverageRows(const std::string& fileName, std::vector<TCoverageRow>& rows);
// The grey of a row: the greatest count black (0), no coverage white (255).
int CoverageGrey(int32_t count, int32_t maximum);

// True when every layer's points are in strictly increasing x order.
bool ModelLayersStrictlyIncreasing(const TLayerModel& model);

// Draws the current model's layers, markers and labels into `image` with the
// plotted range and margins of the last geometry, the additional and 1D
// models, the coverage bar and, with drawTomographyData, the rays of the
// tomography data; then clears the margins and draws the axes.
void DrawModel(QImage& image, int plotWidth, int plotHeight, int topMargin, int rightMargin, int leftMargin,
               bool drawTomographyData = false);

// Every step-th ray (source to receiver) of the loaded tomography data file,
// or with ShowOnlyShotRec markers at both ends; coloured by apparent velocity
// between the ray-display limits of TomographyParameters (limits in the wrong
// order are both set to 0). An unreadable file draws nothing.
void DrawTomographyDataRays(QImage& image, bool coloured, int leftMargin, int topMargin, int step);
// Colour index (0..127) of an apparent velocity between the ray-display limits.
int TomographyRayColorIndex(double velocity, double minVelocity, double scale);

// The window's palette: entries 10..245 from the display colour table, the
// others white.
TLogPalette256 ModellingAppPaletteEntries();

// What the window's redraw draws into besides the model image.
struct TModelPictureTargets {
  QImage* ColorBars = nullptr;              // legend of the raster behind the model (may be null)
  const TLogPalette256* Palette = nullptr;  // the window's palette; null: the application's
  bool DrawTomographyData = false;
  bool UpdateTable = false;  // the table shows its layer again after the surface follows the bounds
};

// Line slot 7's data file plotted behind the model over the plotted range
// (nothing when slot 7 is empty or the raster view is off), with its
// isolines when the plot options show them. The display settings and the
// current profile header are as before afterwards.
void PlotAdditionalRasterFile(QImage& image, const TModelPictureTargets& targets);

// The model part of the window's redraw. All-zero bounds touch nothing and
// give false. Layer 1 follows the bounds unless "topography" is ticked; with
// warnOutOfBounds, points outside the bounds go with a warning. The image is
// cleared to white and drawn when its plot area has pixels, the raster of the
// raster view first.
bool PlotModelImage(QImage& image, bool warnOutOfBounds, const TModelPictureTargets& targets = {});
