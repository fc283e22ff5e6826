#pragma once
// The curve of an additional two-column data file (TwoColumnData settings)
// over the primary line or in its own strip above it.
#include <QImage>
#include <string>

// True when FileName holds a line of at least two numbers, the least a curve
// needs; false, after one message, when it cannot be read or holds none.
bool CheckAdditionalDataFile(const std::string& FileName);
// Smallest and largest value of the file; false (reported) when it cannot be read.
bool GetAdditionalDataRange(float& Min, float& Max, bool MultiColumn, int ValueColumn);
// Data1Width is the width of the primary line's picture (the strip follows it).
// DrawAxes gives the curve a value axis at the left of the plot area (and at
// its right while the depth axis is shown).
void DrawAdditionalDataCurve(QImage& Image, int Data1Width, bool OwnStrip, bool DrawAxes, bool Flip,
                             bool MultiColumn, int XColumn, int ValueColumn);
