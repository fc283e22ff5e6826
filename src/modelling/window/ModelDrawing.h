#pragma once
// The model image of the modelling window: the layers of the current model
// drawn with the window's geometry (ModelPlotGeometry) into a QImage.
#include <QImage>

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
// plotted range and margins of the last geometry, then clears the margins.
void DrawModel(QImage& image, int plotWidth, int plotHeight, int topMargin, int rightMargin, int leftMargin);

// The model part of the window's redraw. All-zero bounds touch nothing and
// give false. Layer 1 follows the bounds unless "topography" is ticked; with
// warnOutOfBounds, points outside the bounds go with a warning. The image is
// cleared to white and drawn when its plot area has pixels.
bool PlotModelImage(QImage& image, bool warnOutOfBounds);
