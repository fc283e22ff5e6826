#pragma once
// The rotatable cube view: the shown sub-cube turned by three angles,
// projected orthographically and painted sample by sample into a palettised
// surface with a depth buffer (or a maximum-amplitude buffer), then stretched
// onto the window image. The state the overlays and the mouse read is left in
// CubeView (state/CubeViewState.h).
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/DIBSurface.h"
#include "state/CubeViewState.h"
#include "state/Volume3DState.h"

enum class TCubeValueRange { All = 0, Inside = 1, Outside = 2, Isoline = 3 };
enum class TCubeShadingFilter { No = 0, Sqrt = 1, Ln = 2, Median1 = 3, Median2 = 4, None = 5 };
enum class TCubeShadingColors { Gray = 0, ActualPalette = 1, Blue = 2, Red = 3 };

// Everything one drawing reads from the window's controls.
struct TCubeViewSettings {
  int32_t ScaleX = 1, ScaleY = 1, ScaleZ = 1;
  int32_t XMin = 1, XMax = 1, YMin = 1, YMax = 1, ZMin = 1, ZMax = 1;  // the shown sub-cube
  int32_t Magnification = 100;  // %
  int32_t FillScale = 100;      // %
  float AngleX = 20, AngleY = 0, AngleZ = 20;  // degrees
  bool FrontPlanes = true, BackPlanes = false, ScrollPlanes = false, SinglePlanes = false, FullPlanes = false;
  bool Hide = true;
  bool Shading = false;
  TCubeShadingFilter ShadingFilter = TCubeShadingFilter::Median1;
  TCubeShadingColors ShadingColors = TCubeShadingColors::Gray;
  int32_t Contrast = 100;
  int32_t FullDirection = 0;  // 0 x, 1 y, 2 z
  TCubeValueRange ValueRange = TCubeValueRange::All;
  float MinValue = 0, MaxValue = 0;
  bool CutActive = false;
  int32_t CutSizeX = 0, CutSizeY = 0, CutSizeZ = 0;
  bool KeepCornerPoint = false;
  bool ContourCut = false;
  bool Contour = false;
  bool FlipZ = false;
  // Single and scroll planes: cut numbers along x, y and z.
  std::vector<int32_t> XCuts, YCuts, ZCuts;
  // The extra scroll plane: its number and direction (0 x, 1 y, 2 time slice).
  int32_t ScrollPlane = 0, ScrollDirection = 0;
  // The individual cut: only samples on its plane are painted.
  bool IndividualCut = false;
  double PlaneA = 0, PlaneB = 0, PlaneC = 0, PlaneD = 0, PlaneTolerance = 0.5;
  bool PlaneValid = true;  // three points on a line give no plane: nothing is on it
  int32_t WindowNumber = 1;
  bool RecordPoints = true;
  bool ShowBorder = false;
  bool OutlineOnly = false;
  bool BlackBackground = false;
  bool ShowRotationAxes = true;
  bool PointMode = false;  // PlotMode "Pointmode": the rectangle takes the total background
  bool ShowCores = false;  // "Core data" of the View menu
  // "pick surfaces for 3D-cube": the pick cube is painted over the data, each
  // pick in the colour of its code, and shaded.
  bool PickSurfaces = false;
  // "Effects" down: the image effects run over the cube rectangle.
  bool Effects = false;
};

// Where the boxes take their values from.
struct TCubeViewSources {
  const TCube3D* Cube = nullptr;      // the cube argument
  const TCube3D* Envelope = nullptr;  // Cube3DData2 with envelope time slices
  bool UseEnvelopeSlices = false, UseEnvelopeData = false, Show3DSlices = false;
  const TCube3D* Surfaces = nullptr;  // Cube3DData4: pick codes, 0 where no pick lies
};

// What the drawing reports back while it works.
struct TCubeViewHooks {
  std::function<void(const std::string&)> Memo;        // the scroll memo's text
  std::function<bool(int32_t plane, int32_t count)> FullPlaneDone;  // true: cancel
};

// Steps of the projection: rotation, corners, silhouette, rectangles, faces.
void SetupCubeProjection(const TCubeViewSettings& s, int32_t imageWidth, int32_t imageHeight, CubeViewState& v);
// Inside or on the triangle, by the interpolated crossings of its edges.
bool PointInTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float px, float py);
// Screen position of a 3D point in data units (x, y, time); false when the
// view has not been set up.
bool CubeScreenPosition(const CubeViewState& v, double x, double y, double t, int32_t& column, int32_t& row);
// The same with the point's depth in the units of the depth buffer.
bool CubeScreenPositionAndDepth(const CubeViewState& v, double x, double y, double t, int32_t& column, int32_t& row,
                                float& depth);
// Whether a value is painted under the value-range setting.
bool CubeValueInRange(const TCubeViewSettings& s, float v);

// The surface and buffers of one drawing.
struct TCubeCanvas {
  int32_t W = 0, H = 0;  // surface (fill factor applied)
  std::vector<float> Depth;   // (W'+1) x (H'+1), [column][row from top]
  std::vector<int32_t> Color;  // RGB per pixel while shading is in effect or pick surfaces are shown, else empty
  bool ShadedData = false;     // the data's colours go to Color, not to Index
  std::vector<uint8_t> Index;  // W x H palette indices, rows from the top
  int64_t PointsTried = 0;
};

// Paints the data of one drawing (steps 9-10) into the canvas; the state
// must have been set up. Returns false when the full mode was cancelled.
bool PaintCubeData(const TCubeViewSettings& s, const TCubeViewSources& src, CubeViewState& v, TCubeCanvas& canvas,
                   const TCubeViewHooks& hooks);

// Shading values of the painted pixels and their colours (W' x H' RGB,
// white where nothing was painted).
std::vector<float> CubeShadingValues(const TCubeCanvas& canvas, int32_t w, int32_t h, float& maximum);
void FilterCubeShading(std::vector<float>& values, float& maximum, TCubeShadingFilter filter);
// With `surface` (pick surfaces) the painted surface lies under the shaded pixels.
QImage CubeShadingImage(const TCubeViewSettings& s, const TCubeCanvas& canvas, int32_t w, int32_t h,
                        const QImage* surface = nullptr);

// The whole drawing onto `image` (already sized by the window): outline, data,
// transfer, edges, axes. The palette maps surface indices (0 white, 1 black,
// 10 + c data colour c).
void Plot3DCubeView(QImage& image, const TCubeViewSettings& s, const TCubeViewSources& src,
                    const TLogPalette256& palette, CubeViewState& v, const TCubeViewHooks& hooks = {});
