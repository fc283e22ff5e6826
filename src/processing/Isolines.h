#pragma once
// Contour lines of a profile drawn over its raster picture when the plot
// options ask for them, traced through the data grid with the CONREC
// triangle scheme (a level equal to a cell's smallest corner is not traced in it).
#include <QRect>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/TransformBuffers.h"

class QPainter;

// Receives each segment of level index Level in data units (distance, time).
using IsolineSegmentSink = std::function<void(int32_t Level, double x1, double y1, double x2, double y2)>;

// Levels Start, Start + Increment, ... up to End: trunc((End - Start) / Increment) + 1 of them.
std::vector<double> IsolineLevels(double Start, double End, double Increment);

// Traces every level through Grid over traces FirstTrace..LastTrace and
// samples FirstSample..LastSample (both from 0); X[trace] and Y[sample] are
// the coordinates of the grid points.
void TraceContours(const TTransformGrid<float>& Grid, int32_t FirstTrace, int32_t LastTrace,
                   const std::vector<double>& Levels, const std::vector<double>& X, const std::vector<double>& Y,
                   int32_t LastSample, int32_t FirstSample, const IsolineSegmentSink& Sink);

// Draws the isolines of DataFileName (or, with an empty name, of
// Transform.IsolineGrid as the caller filled it) onto Canvas with the plot
// options' increment, start, end and labels. The scales map distance and time
// to pixels; segments are drawn only when both ends lie inside Clip. Nothing
// is drawn unless the increment is above 0. The grid is emptied afterwards.
void PlotIsolines(QPainter& Canvas, const std::string& DataFileName, int32_t LeftOffset, const QRect& Clip,
                  int32_t TopOffset, float TimePerPixel, float DistancePerPixel, float MaxTime, float MinTime,
                  float MaxDistance, float MinDistance);

// Installs the isolines as the profile plot's overlay (display's PlotInFormServices).
void InstallIsolinePlotting();
