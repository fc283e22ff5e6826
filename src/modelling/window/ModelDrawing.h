#pragma once
// The model image of the modelling window: the layers of the current model
// drawn with the window's geometry (ModelPlotGeometry) into a QImage.
#include <QImage>

#include "state/LayerModel.h"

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
