#pragma once
// State of the 3D data held in memory: the cubes and their geometry, the load
// options, the cut being shown and the cut shift and normalisation tables.
// The cubes outlive the 3D window; the window only shows them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/LargePages.h"

constexpr int32_t kMax3DPointsPerDirection = 2048;
constexpr int32_t kMaxCutPoints = 2048;      // columns and rows of a cut
constexpr int32_t kMaxCutWindows = 25;       // windows of the windows mode
constexpr int32_t kShift3DCutEntries = 100;  // entries 1..100
constexpr int32_t kNormalize3DCutAreas = 10; // areas 1..10; area 0 holds the reference curve
constexpr int32_t kNormalizeCurveLength = 65537;  // index 0..65536, samples from 1

// A cube of 16-bit values in one block. Point (i, j, k) counts each index from
// 1; index 0 of every level is held but never used, so the sizes are one
// larger than the points. k (the sample) runs fastest.
// Stamp source of TCube3D::Revision; never reset, so a stamp is never reused.
inline uint64_t LastCube3DRevision = 0;

// The cells of a cube: a load writes every cell itself, so growing the block
// initialises nothing.
using CubeCells = std::vector<int16_t, DefaultInitAllocator<int16_t>>;

struct TCube3D {
  int32_t Size1 = 0, Size2 = 0, Size3 = 0;
  CubeCells Cells;
  // A fresh stamp after every write access, so that copies kept of the cells
  // (the time-slice blocks of the cut engine) know when they are stale. A
  // writer of Cells itself calls Touch(); 0 means "never stamped".
  uint64_t Revision = 0;

  void Touch() { Revision = ++LastCube3DRevision; }
  bool Empty() const { return Cells.empty(); }
  size_t IndexOf(int32_t i, int32_t j, int32_t k) const {
    return (size_t(i) * size_t(Size2) + size_t(j)) * size_t(Size3) + size_t(k);
  }
  int16_t& At(int32_t i, int32_t j, int32_t k) {
    Touch();
    return Cells[IndexOf(i, j, k)];
  }
  int16_t At(int32_t i, int32_t j, int32_t k) const { return Cells[IndexOf(i, j, k)]; }
  // The samples of column (i, j); sample k at [k].
  int16_t* Column(int32_t i, int32_t j) {
    Touch();
    return Cells.data() + IndexOf(i, j, 0);
  }
  const int16_t* Column(int32_t i, int32_t j) const { return Cells.data() + IndexOf(i, j, 0); }
  bool Holds(int32_t i, int32_t j, int32_t k) const {
    return i >= 1 && i < Size1 && j >= 1 && j < Size2 && k >= 1 && k < Size3;
  }
};

// The parameters of "project/reconstruct" of one cube slot.
struct TReconstructParameters {
  float NominalFrequency = 0, Velocity = 0, ThresholdFactor1 = 0, ThresholdFactor2 = 0;
  int32_t CellSize = 0;
  int32_t Second = 0;  // cleared whenever the option is chosen
  int32_t Third = 0, Fourth = 0;  // no control sets them
};

// The image-like filters of a cut: one set on the 3D window, one on the
// processing options dialog (applied while envelope time slices are loaded).
struct TCut3DFilterSwitches {
  bool MedianFilter = false;
  bool DilationErosionFilter = false;
  int32_t FilterSize = 0;  // "3*3 disk/li.", "3*3 disk", "3*3 square", "5*5 disk"
  bool SharpenEdges = false;
  int32_t SharpenEdgesStrength = 0;  // "soft", "strong"
  bool SquareAmplitudes = false;
  bool SquareAmplitudesUseMean = false;
};

// One range of lines shifted along the line (20 bytes in "shift3DCuts.fil").
struct TShift3DCutEntry {
  int32_t StartCut = 0, EndCut = 0;
  double ShiftRange = 0;  // distance units, positive towards higher trace numbers
  int32_t ShiftMode = 0;  // 0 every second line, 1 every line
};

// One normalisation area (36 bytes in "normalize3DCuts.fil" plus its curve).
struct TNormalize3DCutArea {
  int32_t XStart = 0, XEnd = 0, YStart = 0, YEnd = 0, ZStart = 0, ZEnd = 0;
  float Factor = 0;
  float SmoothRange = 0;
  // Empty until normalisation is switched on; then kNormalizeCurveLength values.
  std::vector<float> Curve;
};

struct Volume3DState {
  // Points in line direction and across the lines, set by the reader of 3D data.
  int32_t Max3DPointsX = 0;
  int32_t Max3DPointsY = 0;

  // Display of the 3D interpretation window.
  bool Display3DRefreshImage = false, Display3DHideImage = false;
  int32_t Display3DSorting = 1;
  bool Display3DScroll = true, Display3DWindows = false;  // display mode: scroll or windows
  bool Display3DCube = false;
  bool XYZCutsMode = false;
  bool Display3DShowName = false;
  bool Show3DXCuts = true, Show3DYCuts = false, Show3DSlices = false;

  // Parameter block of the time-slice generator.
  double TimeSliceXStart = 0, TimeSliceXEnd = 0, TimeSliceYStart = 0, TimeSliceYEnd = 0;
  float TimeSliceXRaster = 0, TimeSliceYRaster = 0, TimeSliceXInterpolation = 0, TimeSliceYInterpolation = 0;
  float TimeSliceTimeBegin = 0, TimeSliceTimeEnd = 0;
  int32_t TimeSliceCount = 0, TimeSliceFileNumber = 0, TimeSliceSorting = 0, TimeSliceSumming = 0,
          TimeSliceInterpolation = 0;
  std::string TimeSliceAxis1 = "X", TimeSliceAxis2 = "Y";
  // Interpolation factors of the whole-file interpolation (1, 2, 4 or 8).
  int32_t Interpol3DFactorX = 1, Interpol3DFactorY = 1, Interpol3DFactorZ = 1;
  // Box size in cube points (1..6) per axis of a pick on the pick surfaces.
  int32_t Interpol3DXChoice = 2, Interpol3DYChoice = 2, Interpol3DZChoice = 2;
  // Set when a time-slice run found no lines; a batch stops there.
  bool TimeSliceNoFilesStop = false;

  // Cube slots: [1] the primary file, [2] the second file.
  std::array<std::string, 3> Cube3DFileNames;
  std::array<int32_t, 3> Cube3DFileKinds{};  // 0 profile or 3D file, 1 DuroRev3O description file
  std::array<float, 3> Cube3DValueFactor{0, 1, 1};
  std::array<float, 3> Cube3DZTop{};
  std::array<float, 3> Cube3DMeanValue{};

  // The primary cube (also the target of an overlaid second file), the second
  // file's cube or the envelope cube of the time slices, the work cube of the
  // generation from 2D lines and the pick-surface cube.
  TCube3D Cube3DData, Cube3DData2, Cube3DData3, Cube3DData4;

  // Cube geometry, set by every load.
  int32_t CubeNX = 0, CubeNY = 0, CubeNZ = 0;
  double CubeXStart = 0, CubeXEnd = 0, CubeYStart = 0, CubeYEnd = 0, CubeZStart = 0, CubeZEnd = 0;
  float CubeXIncrement = 0, CubeYIncrement = 0, CubeZIncrement = 0;
  double RasterXOrigin = 0, RasterYOrigin = 0, RasterZOrigin = 0;
  int32_t CubeXMin = 0, CubeXMax = 0, CubeYMin = 0, CubeYMax = 0, CubeZMin = 0, CubeZMax = 0;

  // Load state.
  bool EqualLineLengths = true;
  bool Data3DLoaded = false;
  bool Load3DAborted = false;
  bool UseEnvelopeSlices = false;
  bool OverlaySecond3DFile = false;
  bool AutoShiftSecondFile = false;
  double SecondFileStartOffset = 0;
  int32_t SecondFileShiftTraces = 0;
  bool AdjustStartedOnLoad = false;
  bool DistortionFreeReplot = true;

  // Reduction of oversized data: the choice taken from QueryResults at the
  // primary load, kept for the second file and the next/previous part.
  bool RescaleRequested = false, SubdivideRequested = false;
  int32_t RescaleFactorX = 1, RescaleFactorY = 1, RescaleFactorZ = 1;
  int32_t SubdivisionCount = 1, CurrentSubdivision = 1;

  // Load options: [0] primary file, [1] second file; and the dialog's parameters.
  std::array<int32_t, 2> Processing3DOptions{};
  bool Processing3DOptionsChanged = false;
  std::array<TReconstructParameters, 3> ReconstructParameters{};  // [1], [2]
  TCut3DFilterSwitches LoadFilters;  // processing options dialog
  bool OverlayUseAlwaysMaxValue = false;

  // Check marks of the 3D window that the loader and the options read.
  bool DistortionFreeChecked = true;   // "free of distortion"
  bool Second3DFileChecked = false;    // menu "second 3D-file"
  bool Overlaid3DFileChecked = false;  // menu "overlaid second 3D-file"
  bool ShowTimeSliceInAddition = false;
  bool KeepWindowPicture = false;
  float Saved3DPlotXScale = 1, Saved3DPlotYScale = 1;

  // Cut shifting and normalisation.
  bool Shift3DCutActive = false;
  bool Normalize3DCutActive = false;
  std::array<TShift3DCutEntry, kShift3DCutEntries + 1> Shift3DCutTable{};  // entry 0 stays empty
  std::array<TNormalize3DCutArea, kNormalize3DCutAreas + 1> Normalize3DCutTable{};
  int32_t Normalize3DCutMode = 0;  // 0 constant factor, 1 time-dependent curve
  bool CutProcessingEditsLive = true;
};

// The cut being shown: its geometry, the window ranges and the raster the
// replot builds. One set shared by all windows of the 3D window.
struct Cut3DState {
  int32_t CutColumns = 0, CutRows = 0, CutCount = 0;
  double CutHIncrement = 0, CutVIncrement = 0, CutHStart = 0, CutVStart = 0;
  double CutHExtent = 0, CutVExtent = 0;
  int32_t CutInterpolH = 1, CutInterpolV = 1;
  double CutOrigin = 0, CutSpacing = 0, ScrollStart = 0, ScrollEnd = 0;
  int32_t CutSmoothing = 1, CutStep = 1;
  double CutThickness = 0;
  std::array<double, kMaxCutWindows + 1> WindowXStart{}, WindowXEnd{}, WindowYStart{}, WindowYEnd{};
  std::array<float, kMaxCutWindows + 1> WindowXPerPixel{}, WindowYPerPixel{};
  std::array<double, kMaxCutWindows + 1> WindowCutPosition{};
  int32_t CurrentCutWindow = 1;
  int32_t WindowOffsetX = 0, WindowOffsetY = 0;
  // The margins of the last cut drawn. The shared ones (Slots) follow every
  // profile plot, the 2D window's too, so what maps the 3D window's pixels
  // reads these.
  int32_t PlotMarginLeft = 0, PlotMarginRight = 0, PlotMarginTop = 0, PlotMarginBottom = 0;
  double ActualXCutPosition = 0, ActualYCutPosition = 0, ActualSliceTime = 0, ActualCutPosition = 0;
  std::string CutLabel, CutDepthLabel;
  bool CutVerticalIsTime = true, CutAxesBothSpatial = false;
  bool CrossCutDrawing = false;
  int32_t CrossCutPosition = 0;
  int32_t LastCutStep = 1, LastScrollPosition = 0;
  std::array<float, 13> LineMeanAmplitude{};  // [1..12]
  // The cut filters switched on the 3D window.
  TCut3DFilterSwitches CutFilters;
  // The axis captions of the loaded file, kept by the loader.
  std::string Saved3DXAxisCaption, Saved3DYAxisCaption;
  // Cube view scales and value range read from the window's edits.
  float Cube3DScaleX = 1, Cube3DScaleY = 1, Cube3DScaleZ = 1;
  float Cube3DMinValue = 0, Cube3DMaxValue = 0;
  // The cut raster and its work copy, [column][row] from 1; allocated on first
  // use at kMaxCutPoints x kMaxCutPoints and kept, so scrolling allocates nothing.
  std::vector<int32_t> CutGrid, CutGridWork;
};

extern Volume3DState Volume3D;
extern Cut3DState Cut3D;

void ResetVolume3DState();
