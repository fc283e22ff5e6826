#pragma once
// The frame of the current cut (3D point to horizontal, vertical and normal
// coordinate), snapping to the cube raster, and the overlays drawn over a
// cut window: picks, the shapes of a symbol file, model contours and the
// cross-hair of the xyz-cuts mode.
#include <QColor>
#include <QRect>
#include <cstdint>
#include <string>

class QImage;
struct TLayerModel;

struct TCutFramePoint {
  double h = 0, v = 0, n = 0;
  double width = 0;
};

// Sets CutThickness := CutSmoothing x the normal spacing.
TCutFramePoint PointToCutFrame(double x, double y, double t);
// width = the normal spacing alone.
void CutFrameToPoint(double h, double v, double n, double& x, double& y, double& t, double& width);
void SnapPointToCubeRaster(double& x, double& y, double& t);

// How a cut window maps its coordinates to pixels.
struct TCutWindowMapping {
  QRect DataRect;
  double XStart = 0, XEnd = 0, YStart = 0, YEnd = 0;
  double XPerPixel = 1, YPerPixel = 1;
  int32_t OriginX = 0, OriginY = 0;  // PlotMarginLeft + WindowOffsetX, PlotMarginTop + WindowOffsetY
  bool Flipped = false;              // see CutWindowFlipped
  bool Rotated90 = false;
};
// The y axis of the window runs upward: PlotFlipYAxis, except on the cuts
// of the xyz-cuts mode that are no time slices.
bool CutWindowFlipped(bool xyzCutsDown);
QPoint MapCutPoint(const TCutWindowMapping& m, double h, double v);

// The look of a pick mark: white, the layer colour of its code, or the
// colour of the window's pick-code button.
struct TPickMarkStyle {
  bool UsePickCode = false;
  QColor CodeButtonColor = Qt::black;
};
void DrawPickSymbol3D(QImage& image, int32_t x, int32_t y, int32_t pickIndex, bool white,
                      const TPickMarkStyle& style);
// Draws the picks of the shared pick list that lie within half the capture
// width of the window's cut. Returns how many were drawn.
int32_t DrawPicksInCut(QImage& image, const TCutWindowMapping& m, const TPickMarkStyle& style);

// How the core bars look: the global core settings.
struct TCoreDrawStyle {
  int32_t Quality = 0;  // 0 "ignore", 1 "show", 2 "use f.colors"
  bool ShowBorder = false, ShowLabel = true;
  int32_t BarSize = 10;
};
// The core and layer under the mouse point, 0 for none.
struct TCoreHit {
  int32_t Core = 0, Layer = 0;
};
// Draws the cores of the core store that lie on the window's cut as bars of
// their layers; with Search the layer bar under (MouseX, MouseY) is found and
// its interval velocity becomes the adaptation velocity. Layers without an
// interval velocity take the adaptation velocity and keep it. Without Search
// the selected core layer (SelectedCore, SelectedCoreLayer) is hatched.
TCoreHit DrawCoreDataInCut(QImage& image, const TCutWindowMapping& m, const TCoreDrawStyle& style, bool Search,
                           int32_t MouseX, int32_t MouseY);

// The shapes of the symbol file; a file that cannot be opened draws nothing.
void DrawSymbolFile(QImage& image, const TCutWindowMapping& m, const std::string& fileName);
// The layer boundaries of a model as polylines of the points inside DataRect;
// the caller's pen.
void DrawModelContoursInCut(QImage& image, const TLayerModel& model, const TCutWindowMapping& m, const QColor& pen,
                            int32_t penWidth);
// The positions of the other two cuts of the xyz-cuts mode, given as the
// cut-frame point of the track edits.
void DrawXYZCutCrosshair(QImage& image, const TCutWindowMapping& m, double px, double py, double pt);
