#pragma once
// The geometry of the modelling window's model image: margins, plot size and
// units per pixel of the plotted range, the pixel mapping both ways, the zoom
// rectangle with its scroll bars, and the small rules of the window's
// controls. No widgets: the window calls these and shows the results.
#include <cstdint>
#include <string>

#include "state/LayerModel.h"

// Margins, plot size and units per pixel for an image of the given size (the
// window's own margins; the altitude axis reserves room on the right). False
// when the plot area has no pixels: nothing is then drawn.
bool ComputeModelPlotGeometry(int imageWidth, int imageHeight, bool showAxis, bool altitudeAxis);

// Model coordinates to image pixels: nearest, halves to even.
int ModelPixelX(float x);
int ModelPixelZ(float z);
void ModelPixelToPoint(int px, int pz, float& x, float& z);

// One scroll bar of the model image.
struct TModelScrollBar {
  int Min = 0, Max = 0, Position = 0;
};

// The plotted range := the model bounds; both scroll bars lose their range.
void ResetModelPlotRange(TModelScrollBar& horizontal, TModelScrollBar& vertical);

// A zoom rectangle from (x0, y0) to (x1, y1) pixels, dragged either way. A
// rectangle without width or height changes nothing (false).
bool ApplyModelZoomRectangle(int x0, int y0, int x1, int y1, int scrollSize, TModelScrollBar& horizontal,
                             TModelScrollBar& vertical);
// A scroll bar moved: the plotted range keeps its extent.
void ScrollModelPlotX(const TModelScrollBar& horizontal);
void ScrollModelPlotZ(const TModelScrollBar& vertical);

// A run of equal parameter values is labelled once, at its middle point (the
// first of the two middle points of an even run). `parameter` is 1..3.
bool ParameterLabelWanted(const TLayerSlot& slot, int point, int parameter);
std::string FormatParameterLabel(float value);

// The layer a typed layer number gives: never past the first free layer,
// always inside 1..500.
int32_t LayerForRequest(int32_t requested);
// The first free layer ("new"), at most 500.
int32_t NextFreeLayer();

// "1:1": the change of the window's width (x units per pixel below z's) or
// height that gives both axes of the plot the same units per pixel. False
// when they have already, or when the plot has no units per pixel.
bool DistortionFreeSizeChange(float unitsPerPixelX, float unitsPerPixelZ, int plotWidth, int plotHeight,
                              int& widthChange, int& heightChange);

// The text controls of the model bounds and head, as the window shows them.
struct TModellingControls {
  std::string XMin = "0", XMax = "0", ZMin = "0", ZMax = "0";
  std::string YCoord = "0", AltitudeReference = "0";
  std::string WaveType = "electromagnetic";
  bool Topography = false, Altitude = false;
  int32_t LayerNumber = 1;
};

// Controls to records: the bounds (and, with a current model, its head). A
// text that is not a number leaves its field unchanged.
void ModelControlsToRecords(const TModellingControls& controls);
// Records to controls.
TModellingControls ModelRecordsToControls();

// Wave-type box text and code, both ways; unknown texts give 0 and unknown
// codes show "electromagnetic".
int32_t WaveTypeCodeOfText(const std::string& text);
std::string WaveTypeTextOfCode(int32_t code);

