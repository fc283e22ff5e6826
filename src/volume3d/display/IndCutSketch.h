#pragma once
// The small oblique sketch of the individual cut inside the cube.
#include <QImage>

#include "volume3d/data/IndividualCut.h"

struct TIndCutSketchInput {
  TIndCutPoints Points;
  TIndCutPlane Plane;
  int32_t XMaxEdit = 1, YMaxEdit = 1, ZMaxEdit = 1;  // the maxima of the point edits
  int32_t XMin = 1, XMax = 1, YMin = 1, YMax = 1, ZMin = 1, ZMax = 1;  // the shown sub-cube
  bool FlipZ = false;
  bool DrawPlanePoints = false;
};

// A fresh sketch of the image's size; returns the number of plane pixels set.
int32_t DrawIndCutSketch(QImage& image, const TIndCutSketchInput& in);
QPoint IndCutSketchPosition(const QImage& image, const TIndCutSketchInput& in, double x, double y, double z);
