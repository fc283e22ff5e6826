#pragma once
// Curves and marks drawn over or beside profile pictures with the geometry
// the line plot left for a slot: a value curve along a side panel, cross
// marks at the direct-wave time of every trace, and a second profile's line.
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

// Values[k] is the value of sample k (1..Count; element 0 unused). Draws the
// viewed samples as one polyline along the picture's height, or its width with
// AlongWidth. With AutoScale MaxAbs comes back as the largest magnitude
// (halved when OneSided).
void PlotCurveInImage(const std::vector<float>& Values, QImage& Image, int32_t Count, float StartValue,
                      float ViewStart, float ViewEnd, float Increment, bool AlongWidth, bool OneSided,
                      bool AutoScale, float& MaxAbs, const std::string& Caption, bool Fill);

// An "x" at the direct-wave time (shot-receiver distance over MediumVelocity)
// of every trace of FileName, a file of the current profile's layout.
void DrawGeometryCheckMarks(const std::string& FileName, QImage& Image, int Slot);

// The line of another profile in the picture of Slot: Mode 4 its track in map
// coordinates, Mode 0 the depth of a time slice. Reads FileName's header,
// which leaves that profile current.
void DrawProfileLineInImage(const std::string& FileName, QImage& Image, int Slot, int Mode);
