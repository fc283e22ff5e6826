#pragma once
// State of the 3D interpretation window itself: the windows of the windows
// mode, zoom, the xyz-cuts geometry, the set of 2D files shown instead of a
// cube and the mouse read-out. The cubes and the cut live in Volume3DState.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/Volume3DState.h"

constexpr int32_t kMax2DFilesIn3DWindow = 25;

// A window rectangle as the windows mode counts it: edges inclusive.
struct TWindowRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TWindowRect&) const = default;
};

// Image effects run over a drawn cut or cube while "Effects" is down; no
// control of the window edits them, so they keep their start-up values.
struct TImageEffectSettings {
  bool BumpMapping = false;
  bool Embossing = true;
  bool Erosion = false, Dilation = false;
  bool ErosionDilation = false;  // opening
  bool DilationErosion = false;  // closing
  int32_t WindowSize = 3;        // of the four morphological operations
  int32_t BumpStrength = 50;     // %
};

struct Interpretation3DState {
  bool FirstShowPending = true;
  // The individual-cut edits while the window exists (x1 x2 x3 y1 y2 y3 z1 z2
  // z3, then the tolerance): the time-slice parameter file carries them.
  bool IndCutEditsPresent = false;
  std::array<int32_t, 10> IndCutEdits{1, 1, 1, 1, 1, 1, 1, 1, 1, 100};
  // Windows mode.
  int32_t WindowCount = 0, WindowColumns = 1, WindowRows = 1;
  std::array<TWindowRect, kMaxCutWindows + 1> WindowPlotRects{};  // [0] unused
  int32_t WindowPixelWidth = 0, WindowPixelHeight = 0;
  // Zoom: part of the full range shown.
  bool ManualZoom3DActive = false;
  double ZoomXStartFraction = 0, ZoomXEndFraction = 1, ZoomYStartFraction = 0, ZoomYEndFraction = 1;
  // Guards of the track bar and of the distortion-free boxes.
  bool ScrollChangeEnabled = true;
  bool XYZDepthAxisClickSuppressed = false;
  bool SavedDepthAxisOption = false;
  int32_t XYZCutsGrouping = 0;
  // xyz-cuts geometry.
  double XYZCutsXStart = 0, XYZCutsYStart = 0, XYZCutsZStart = 0;
  double XYZCutsXIncrement = 0, XYZCutsYIncrement = 0, XYZCutsZIncrement = 0;
  // Image area of the last layout.
  int32_t ImageArea3DHeight = 0, ImageArea3DWidth = 0;
  int32_t LastImageArea3DHeight = 0, LastImageArea3DWidth = 0;
  // The set of 2D files, [1..25].
  std::array<std::string, kMax2DFilesIn3DWindow + 1> TimeSliceFileNames;
  int32_t Selected2DFileCount = 0, Loaded2DFileCount = 0;
  bool ScanSectionFileLoaded = false;
  // Mouse read-out.
  int32_t MouseTraceNumber = 0, MouseCutColumn = 0, MouseCutRow = 0, LastHeaderWindow = 0;
  // Raster of the last window drawn.
  float PlotPixelsPerColumn = 1, PlotPixelsPerRow = 1;
  bool DirectDIBRaster = true;
  // Overlays: pick files shown on a 2D-file set (full names) and the symbol file.
  int32_t PickFileCount3D = 0;
  std::string PickFileDir3D;
  std::vector<std::string> PickFileNames3D;
  std::string SymbolFileName;
  // The point-mode scale question is asked once per run.
  bool PointmodeScaleCheckPending = true;
  // Picking on cuts: correction type and dip step per code (entry code mod
  // 100), and the trace of the last pick set with the mouse.
  std::array<int32_t, 100> CodeCorrectionTypes{};
  std::array<float, 100> CodeDips{};
  int32_t LastPickTrace = 0;
  // Mouse: the last position seen by a move.
  int32_t CrossCutMouseX = 0, CrossCutMouseY = 0;
  // Enlargement of copies and of the KML picture.
  float ClipboardScaleFactor = 1.0f;
  TImageEffectSettings ImageEffects;
};

extern Interpretation3DState Window3D;

void ResetInterpretation3DState();
