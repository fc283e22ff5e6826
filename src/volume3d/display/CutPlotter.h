#pragma once
// Drawing one window of the 3D window: the cut raster (or the traces of a 2D
// profile) into the palettised surface, stretched nearest-neighbour onto the
// window image with the AND raster operation, then axes, cross-hair, colour
// bar and frame.
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "display/DIBSurface.h"
#include "state/Interpretation3DState.h"
#include "volume3d/display/CutOverlays.h"

// The window palette: entry 1 black, 0 and 2..9 white, 10 + c display colour c.
TLogPalette256 Cut3DPaletteEntries();

// Interpolation factors of a window: the pixels per raw column and row, when
// auto interpolation applies; the vertical one is kept below 65001 stretched
// samples.
struct TCutInterpolation {
  int32_t H = 1, V = 1;
};
TCutInterpolation CutInterpolationFactors(bool autoInterpolation, int32_t areaWidth, int32_t areaHeight,
                                          int32_t rawColumns, int32_t rawRows, int32_t rows);

// out[1 .. rows x factor] from v[1 .. rows]: linear between neighbours, the
// last value repeated.
template <typename T>
void StretchCutColumn(const T* v, int32_t rows, int32_t factor, float* out);

// The grey levels 0..127 of an index raster spread by contrast stretching or
// histogram equalization; bytes above 127 are not data and stay.
void ContrastStretchIndexRaster(std::vector<uint8_t>& raster);
void EqualizeIndexRaster(std::vector<uint8_t>& raster);

// 2D-file windows free of distortion: the range is widened so that one pixel
// covers the same distance on both axes.
void DistortionFreeRange(double XStart, double& XEnd, double YStart, double& YEnd, int32_t width, int32_t height);

// One call of the plotter.
struct TCutPlotRequest {
  std::string FileName;      // the cube's file, or the 2D file; empty draws nothing
  bool FromFile = false;     // columns are the traces of FileName
  bool HeaderReadMode = false;
  double XStart = 0, XEnd = 0, YStart = 0, YEnd = 0;
  double HStart = 0, VStart = 0, HIncrement = 0, VIncrement = 0;
  int32_t Columns = 0, Rows = 0;  // of Cut3D.CutGrid
  int32_t WindowIndex = 1;        // entry of WindowXPerPixel/WindowYPerPixel
  int32_t BoxWidth = 0, BoxHeight = 0;  // the window's scroll box
  bool KeepPicture = false;
  bool PrepareOnly = false;
  bool XYZCutsDown = false;
  bool HistogramEqualization = false, ContrastStretching = false;
  bool FreeOfDistortion = false;  // "free of distortion" (2D files)
  int32_t FileSlot = 1;
  // Cross-hair of the xyz-cuts mode at the point of the three track edits.
  // Every column goes through the display engine's trace preparation, even
  // where the raster needs only some of its samples (for comparisons).
  bool ExactDisplayPath = false;
  bool DrawCrosshair = false;
  double CrossX = 0, CrossY = 0, CrossT = 0;
  // Overlays the window's menus switch on.
  bool ShowCubePicks = false;  // "pick" down with a cube: the picks near the cut
  TPickMarkStyle PickStyle;
  std::vector<std::string> PickFiles;  // "&Picks" on 2D files: the chosen pick files
  bool ShowCores = false;
  TCoreDrawStyle CoreStyle;
  bool ShowModelContours = false, SecondaryModelContours = false;
  std::string SymbolFileName;  // "&symbols"; empty draws none
  // The room left of the data for the vertical axis when axes are shown;
  // below 0, CutMarginLeft of the range. A layout of several windows gives
  // them the room it laid them out with.
  int32_t MarginLeft = -1;
};

struct TCutPlotResult {
  bool Drawn = false;
  TWindowRect DataRect;  // right and bottom exclusive
};

// The images the plotter draws on; Image is RGB32.
struct TCutPlotTarget {
  QImage& Image;
  TDIBSurface& Surface;
  QImage* ColorBars = nullptr;  // drawn when given
};

TCutPlotResult Plot3DCutWindows(TCutPlotTarget& target, const TCutPlotRequest& request);

// The room left of the data of a cut over XStart .. XEnd x YStart .. YEnd
// (file slot FileSlot) for its vertical axis, as the window's settings draw
// it: the axis band, widened so that every number the axis can write there,
// at any length, stands whole beside its title in the fonts as they stand.
// Survey coordinates need more than the band. 0 without axes.
int32_t CutMarginLeft(double XStart, double XEnd, double YStart, double YEnd, int32_t FileSlot);
