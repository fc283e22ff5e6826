#pragma once
// The line map of the interactive line choice: the geometry of the listed
// lines from their headers (read into local records, so the current profile
// stays as it was) and trace headers, the map range and its pixel mapping,
// choosing lines by click, tick and key, the hand-back to the 2D window, and
// the drawing of the map on any painter.
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/LineChoiceState.h"
#include "state/ProfileState.h"

// ---- pixel mapping --------------------------------------------------------
int32_t MapColumn(const LineChoiceState& S, double X);
int32_t MapRow(const LineChoiceState& S, double Y);
void MapPixelToCoordinates(const LineChoiceState& S, int32_t Px, int32_t Py, double& X, double& Y);
bool MapRangeUnset(const LineChoiceState& S);

// ---- margins --------------------------------------------------------------
// Pixels between the plot and its axes.
constexpr int32_t kMapAxisGap = 5;
// The left margin, at least Base, that holds the vertical axis's title and
// numbers for the current range over a plot PlotHeight pixels high, and the
// bottom margin, at least Base, for the horizontal axis; in the fonts on Device.
int32_t MapVerticalAxisMargin(const LineChoiceState& S, int32_t Base, int32_t PlotHeight, QPaintDevice* Device);
int32_t MapHorizontalAxisMargin(int32_t Base, QPaintDevice* Device);
// How far the numbers of the map's axes over a plot Width x Height pixels
// reach past its right end (Across) and above its top (Up), on Device.
struct TMapNumberReach {
  int32_t Across = 0, Up = 0;
};
TMapNumberReach MapAxisNumberReach(const LineChoiceState& S, int32_t Width, int32_t Height, QPaintDevice* Device);
// The screen's margins for the current range and picture size: the display's
// axis room, widened where this map's numbers need more.
void FitScreenMapMargins(LineChoiceState& S);

// ---- one line's files -----------------------------------------------------
// Header and data names of a list entry: "...D??" names give .PAR/.DAT, the
// others the processed pair (last character "R" / "T").
void LineMapFileNames(const std::string& Entry, std::string& HeaderName, std::string& DataName);

// A line's header, read into a record of its own; the program's current
// profile (header variables, plot settings, header file name) is untouched.
struct TLineHeader {
  bool Read = false;
  ProfileState Header;
};
TLineHeader ReadLineMapHeader(const std::string& HeaderPath);

// The trace-header positions of one data file, read from the headers only
// and kept until the file changes (modification time and size).
struct TLineTraceTable {
  std::vector<double> ReceiverX, ReceiverY, ReceiverZ, ShotX, ShotY, ShotZ;
  std::vector<int32_t> Ensemble;
  std::vector<int16_t> Marker;
  // Extremes over all traces: [0] receiver x, y, z, [3] shot x, y, z.
  std::array<double, 6> Min{}, Max{};
  size_t Count() const { return ReceiverX.size(); }
};
// Null when the data file cannot be opened. Traces past the end of a short
// file are left out.
const TLineTraceTable* LineTraceTable(const std::string& DataPath, const ProfileState& Header);
void ClearLineTraceTables();
// Header reads done by LineTraceTable since the start (the cache's tests).
int64_t LineTraceTableReads();

// ---- geometry, range and choice -------------------------------------------
// Enumerates the listing folder ("show all lines"); Reset empties the choice.
void ListLines(LineChoiceState& S, bool Reset);
// Re-reads the geometry of the listed lines and sets the range (the map is
// drawn by the caller). False when no line is left.
bool UpdateLineMapGeometry(LineChoiceState& S, bool ResetProfileNumber, const std::string& Direction1,
                           const std::string& Direction2);
// Unset sides to 0, zero extents widened by 1, then 5 % on both sides.
void FinishMapRange(LineChoiceState& S);
// Equal scales on both axes within MapImageWidth x MapImageHeight.
void ApplyDistortionFree(LineChoiceState& S);
// Single-precision click measure of listed line P (1-based).
float LineClickDistance(const LineChoiceState& S, int32_t P, double X, double Y);
int32_t CountIdenticalLines(const LineChoiceState& S, int32_t P);

struct TChoiceResult {
  bool Changed = false;     // the map needs a redraw
  bool DoubleNames = false; // stacked lines offered in DoubleNameBox
};
TChoiceResult ChooseLineAtPoint(LineChoiceState& S, int32_t MaxChosen, double X, double Y);
// Sets (Ticked) or removes the entry chosen in DoubleNameBox.
void DoubleNameBoxClickCheck(LineChoiceState& S, const std::string& Entry, bool Ticked);
// The check box of input item I (0-based) changed to Ticked.
void InputListClickCheck(LineChoiceState& S, int32_t I, bool Ticked);
// Delete on chosen entry I (0-based).
void RemoveChosenEntry(LineChoiceState& S, int32_t I);
// The first character of DirectionGroup's selected item.
std::string DirectionLetter(const LineChoiceState& S);
// Axis letters of the plane: XY, XZ or YZ.
void PlaneAxisLetters(int32_t PlaneIndex, std::string& A1, std::string& A2);

// Mode 1 hand-back: the chosen lines into DataFileNames[1..4], ShownLineCount
// and PlotShowSecondLine.
void HandChosenLinesTo2DWindow(const LineChoiceState& S);
// Mode 2 hand-back: Loaded2DFileCount := the number of chosen lines, and when
// there are any, the chosen lines into TimeSliceFileNames[1..]. Returns the count.
int32_t HandChosenLinesTo3DWindow(const LineChoiceState& S);

// ---- drawing --------------------------------------------------------------
// Reads "manual scaling"'s edits into the range and tick intervals.
void ReadScalingEdits(LineChoiceState& S);
void ShowMapRangeInScalingEdits(LineChoiceState& S);
// A fresh map picture of Image's size from the stored range. False when the
// drawing stopped at a data file that cannot be opened (its message shown).
bool RedrawLineMap(LineChoiceState& S, QImage& Image);
// The whole map into the rectangle (Left, Top, W, H) of a painter.
bool DrawLineMap(LineChoiceState& S, const std::string& A1, const std::string& A2, int32_t Top, int32_t Left,
                 int32_t H, int32_t W, QPainter& Canvas);
// The background picture under the map; Printing maps it into Plot without margins.
void ShowBackgroundBitmap(const LineChoiceState& S, QPainter& Canvas, bool Printing, const QRect& Plot);
// A cross at (X, Y); with ResetImage Image is restored from Work first.
void ActualizeActPosition(const LineChoiceState& S, QImage& Image, const QImage& Work, double X, double Y,
                          bool ResetImage, uint32_t Color, int32_t Size);
// The 2D window's current picks (PickList) as crosses into Image and Work.
void DrawLineMapCurrentPicks(const LineChoiceState& S, QImage& Image, QImage& Work, uint32_t Color, int32_t Width);
// "xc: ..." and "yc: ..." of a pixel.
void MapCoordinateTexts(const LineChoiceState& S, int32_t Px, int32_t Py, std::string& Xc, std::string& Yc);
// Colour of a pick code by the layer colours (code mod 100, 0 and below: 100).
uint32_t LineMapLayerColor(int32_t Code);
