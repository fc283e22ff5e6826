#pragma once
// What the last drawing of the rotatable cube view left for the overlays, the
// mouse read-outs and the point view: the projected corners and faces, the
// rectangles, the rotation and the 3D point under every pixel.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr double kCubeDegToRad = 0.017453292;

struct TCubeCorner {
  float X = 0, Y = 0, Z = 0;  // projected x, depth, projected z (magnified)
  int32_t IX = 0, IY = 0, IZ = 0;
  bool Visible = true, Hidden = false;
};

struct TCubeFace {
  std::array<float, 4> X{}, Z{};
  float MeanDepth = 0;
  bool BackFace = false, Draw = false;
};

// Edges inclusive, as the drawing counts them.
struct TCubeRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TCubeRect&) const = default;
};

// One pixel of the unmagnified projection: the point shown and its values in
// window 1 and 2; all zero where nothing was painted.
struct TCubeMapPoint {
  double X = 0, Y = 0, T = 0, V1 = 0, V2 = 0;
};

// What the drawing keeps per pixel: the winning sub-point in cube units and
// its value. The data coordinates are made from it on demand, so a large
// block does not fill 40 bytes a pixel.
struct TCubeMapCell {
  float X = 0, Y = 0, Z = 0, V = 0;
};

struct CubeViewState {
  float CubeRotCosX = 1, CubeRotSinX = 0, CubeRotCosY = 1, CubeRotSinY = 0, CubeRotCosZ = 1, CubeRotSinZ = 0;
  int32_t CubeCutCorner = 0;  // 0 none, else 1..8
  double CubeProjMinX = 0, CubeProjMinZ = 0;
  float ProjMinXMagnified = 0, ProjMinZMagnified = 0;
  float Magnification = 1;  // Cube3DMagn x 0.01
  float FillFactor = 1;
  int32_t ScaleX = 1, ScaleY = 1, ScaleZ = 1;
  int32_t FlipZBase = 0;  // (z-min edit + CubeZMax) when z is flipped, else 0
  bool FlipZ = false;
  // Length of the rotation axes in pixels; a print scales it with the fonts.
  int32_t CubeAxisCrossSize = 30;
  TCubeRect CubePlotRect, CubeViewRect;
  std::array<TCubeCorner, 9> Corners{};  // [1..8]
  std::array<TCubeFace, 7> Faces{};      // [1..6]
  // [column][row] of the cube surface, (MapWidth) x (MapHeight) entries.
  int32_t MapWidth = 0, MapHeight = 0;
  // Per pixel 0 nothing, 1 data, 2 contour; only painted cells of
  // CubePointMap hold a point (the others keep whatever an earlier drawing left).
  std::vector<uint8_t> CubePointMapState;
  std::vector<TCubeMapCell> CubePointMap;
  // Data units per cube unit and the origins of the drawing, and the window
  // whose value column the map fills.
  double MapUnitX = 1, MapUnitY = 1, MapUnitZ = 1, MapOriginX = 0, MapOriginY = 0, MapOriginZ = 0;
  int32_t MapWindow = 1;
  // The depth buffer of the last drawing (depths with hide, largest |v| without).
  std::vector<float> DepthBuffer;
  bool Hide = true;
  bool Drawn = false;

  // The rotatable point view: what its callers ask it to show (0 the cube,
  // 1 the 3D window's picks, 2 hodogram, 3 travel-time picks, 4 sources and
  // receivers, 5 borehole and migration points, 6 tomography rays) and its point limit.
  int32_t Cube3DPlotKind = 0;
  int32_t CubePointViewMaxPoints = 50000;
  bool PointViewAnglesUpdating = false;
  bool MapPainted(int32_t column, int32_t row) const {
    return CubePointMapState[size_t(column) * size_t(MapHeight) + size_t(row)] != 0;
  }
  TCubeMapPoint MapAt(int32_t column, int32_t row) const {
    TCubeMapPoint p;
    if (!MapPainted(column, row)) return p;
    const TCubeMapCell& c = CubePointMap[size_t(column) * size_t(MapHeight) + size_t(row)];
    p.X = double(c.X) * MapUnitX + MapOriginX;
    p.Y = double(c.Y) * MapUnitY + MapOriginY;
    p.T = double(c.Z) * MapUnitZ + MapOriginZ;
    (MapWindow == 2 ? p.V2 : p.V1) = c.V;
    return p;
  }
};

// Window 1's drawing; the point view's requests live here too.
extern CubeViewState CubeView;
// The drawing of window Window: a second 3D-file is drawn into a state of its
// own, so the read-outs and overlays over window 1 keep window 1's points.
CubeViewState& CubeViewOfWindow(int32_t Window);

void ResetCubeViewState();
