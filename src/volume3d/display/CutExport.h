#pragma once
// The cut shown in the 3D window leaving it: as a 2D profile placed where the
// cut lies in the cube, as the names and world file of its picture exports.
#include <QImage>
#include <cstdint>
#include <string>

// Writes CutGrid (CutColumns x CutRows, stretched by CutInterpolH and
// CutInterpolV) as the profile OutputHeaderFileName / OutputDataFileName.
// MemoLine fills header comments 7..12. The current-profile variables are
// kept, except the data type, the end and z coordinates, the comments 7..12
// and, for slices, the time unit. False after the messages when a trace
// could not be written; nothing is left under the data file's name then.
bool WriteCutToProfileFile(const std::string& MemoLine);

// Header comments 7..12 take characters 1-20, 21-40, ... 101-120 of Line.
void SetCutHeaderComments(const std::string& Line);

// <upper-case base of the primary cube file>_<CutLabel> with ',', '.', '/'
// and ':' made safe; the base is cut so that the whole stays within MaxLength
// (0: no limit).
std::string CutExportName(const std::string& CubeFileName, const std::string& CutLabel, size_t MaxLength = 0);

// The six lines of the world file of a cut picture of PictureWidth x
// PictureHeight pixels with north up: pixel sizes and the centre of the
// upper left pixel.
std::string CutWorldFileText(int32_t PictureWidth, int32_t PictureHeight);

// The picture beside its colour bar: wider by the bar width plus 20, the bar
// vertically centred at the right edge on white.
QImage PictureWithColorBar(const QImage& Picture, const QImage& ColorBar);
