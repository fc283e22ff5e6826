#pragma once
// The arithmetic of the 2D window's zoom and scroll commands, apart from the
// window: zoom steps, a rubber rectangle turned into zoom factors, the smooth
// zoom factor, stored zooms and scroll-bar offsets.

// One step of the zoom buttons (Direction +1 enlarges, -1 shrinks): the x scale
// in pixels per trace, or both scales, change by a tenth of their value; a
// scale below 1 becomes 1 either way.
void ApplyZoomStep(bool FixedPixelsPerTrace, int Direction, float& PlotXScale, float& PlotYScale,
                   float& PixelsPerTrace);

// A rubber rectangle drawn from (StartX, StartY) to (EndX, EndY) on an image
// of ImageWidth x ImageHeight with the given data-area margins.
struct TZoomRectangleInput {
  int StartX = 0, StartY = 0, EndX = 0, EndY = 0;
  int ImageWidth = 0, ImageHeight = 0;
  int MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
  // Flips of the plot options; a rotated picture is never flipped.
  bool FlipX = false, FlipY = false, Rotated = false;
};
struct TZoomRectangle {
  bool Valid = false;   // at least one pixel wide and high
  int CornerX = 0, CornerY = 0;  // pixel of the smallest distance and time
  double FactorX = 1, FactorY = 1;  // data-area size over rectangle size, across and down
};
TZoomRectangle ZoomFromRectangle(const TZoomRectangleInput& In);

// The smooth-zoom factor of a track-bar position (0..100): 1.0 .. 3.0.
double SmoothZoomFactor(int Position);

// What the stored zoom hands to the zoom routine: factors and the top-left
// position in screen terms (across, down). A display turned by 90 degrees
// shows time across, so the two trade places.
struct TStoredZoomRequest {
  bool Apply = false;  // all four scales above 0
  double FactorX = 1, FactorY = 1;
  double ActX = 0, ActY = 0;
};
TStoredZoomRequest StoredZoomRequest(float PlotXScale, float PlotYScale, float SavedZoomXScale,
                                     float SavedZoomYScale, float SavedZoomX, float SavedZoomY, bool Rotated);

// Offset of a scroll bar: (position - minimum) x step.
double ScrollOffsetOf(int Position, int Minimum, double Step);
// Whether a scroll moved the picture: both offsets compared in single precision.
bool ScrollOffsetChanged(double Previous, double Next);
// Position of a bar that shows Offset with Step per position; the minimum
// when the step is not positive.
int ScrollPositionFor(double Offset, double Step, int Minimum);
// Maximum of a bar: ScrollSizeSetting x scale, rounded.
int ScrollMaximumFor(int ScrollSizeSetting, float Scale);
