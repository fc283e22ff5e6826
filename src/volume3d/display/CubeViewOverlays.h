#pragma once
// What the cube view draws over its data: faces and edges, axis names with
// ticks, the cut-corner mark, the rotation-axis cross and the visible picks.
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "state/CubeViewState.h"
#include "volume3d/display/CutOverlays.h"

struct TCubeViewSettings;

// Scale factor, width and decimals of the tick numbers of one edge.
struct TCubeTickScale {
  double Factor = 1;
  int32_t Precision = 3, Decimals = 0;
};
TCubeTickScale CubeTickScale(double start, double end, double manualIncrement, bool withExponent,
                             bool manualScaling, int32_t areaWidth);

struct TCubeTick {
  double Fraction = 0;  // along the edge from its start end
  std::string Text;
};
// The ticks of a value range; `increment` in data units, 0 for automatic (the
// automatic step comes back in it). Empty when fewer than two fit.
std::vector<TCubeTick> CubeAxisTicks(double start, double end, double& increment, bool manual, bool withExponent,
                                     bool manualScaling, int32_t areaWidth);

// The faces to draw filled white (grey shades by depth for outlines) with black edges.
void FillCubeFaces(QImage& image, const CubeViewState& v, bool outlineOnly);
void DrawCubeRotationAxes(QImage& image, const CubeViewState& v);
void DrawCubeEdgesAndAxes(QImage& image, const TCubeViewSettings& s, const CubeViewState& v, bool hiddenEdges);
// The name along an edge: axis kind 0 x, 1 y, 2 z (vertical); the sign
// says whether values grow in reading direction.
std::string CubeEdgeName(int kind, bool vertical, double valueSign);
// The cores of the core store as coloured lines down from the cube's first
// time, each pixel only where nothing painted lies in front of it. Writes the
// layers' mean velocities and bottom times back into the cores.
int32_t DrawCoresInCubeView(QImage& image, const TCubeViewSettings& s, const CubeViewState& v);
// Screen position of a projected corner.
QPoint CubeCornerScreen(const CubeViewState& v, int corner);

// The picks of the pick list that lie on the painted surface: drawn into
// `image` (when given), or with `find` the nearest to (mouseX, mouseY)
// returned (0 when none is visible).
struct TCubePickHit {
  int32_t Pick = 0, Column = 0, Row = 0;
};
TCubePickHit DrawPicksInCubeView(QImage* image, const CubeViewState& v, int32_t mouseX, int32_t mouseY, bool find,
                                 const TPickMarkStyle& style = {});
// The point-map cell under an image pixel; false outside the map. The fill
// factor is applied, so the cell is the one the drawing painted.
bool CubeMapCellAt(const CubeViewState& v, int32_t column, int32_t row, int32_t& mapColumn, int32_t& mapRow);
