#pragma once
// The program-wide display settings: how profiles are drawn, how amplitudes map
// to colours, wiggle attributes, display gains, axes, orientation and the
// sharing of a window by several lines. One copy of each; the plot options
// dialog edits them, the settings file and profile headers keep some of them.
#include <array>
#include <cstdint>
#include <string>

#include "state/ProfileState.h"

// Colour values: 0x00BBGGRR for RGB colours.
using TColorValue = int32_t;
constexpr TColorValue kColorWhite = 0x00FFFFFF;
constexpr TColorValue kColorBlack = 0x00000000;
constexpr TColorValue kColorRed = 0x000000FF;
// The system's button-face colour (a named system colour, hence negative).
constexpr TColorValue kColorBtnFace = TColorValue(0x8000000F);

// How the palette editor changes colours ("RemoveColor", "ChangeColor",
// "InterpolateColors", "DragColors").
enum class TPaletteEditMode { Remove, Change, Interpolate, Drag };

struct DisplaySettings {
  // Plot mode and image scales
  Str20 PlotMode = "Pointmode";
  bool FixedPixelsPerTrace = false;
  bool FixedPixelsPerSample = false;
  float PlotXScale = 1, PlotYScale = 1;
  float PixelsPerTrace = 1, PixelsPerSample = 1;
  bool PlotManualScaling = false;
  int32_t PlotTickNumber = 5;

  // Colour assignment
  int32_t ColorPaletteNumber = 3;
  int32_t OverlayPaletteNumber = 3;
  float PlotScale = 1;
  float PlotScaleNormalized = 1;
  float AmplitudeZeroLevel = 0;
  float PointMinValue = 0, PointMaxValue = 0;
  Str20 AmplitudeUnit;
  bool PlotAutoInterpolation = false;
  bool AutoScale = false;
  bool AutoScaleSymmetry = false;
  bool IgnoreMinColorForAutointerpolation = false;
  bool ManualColorBarSign = false;
  std::string ManualColorBarSignText;

  // Wiggle attributes
  bool PlotShowWiggle = false;
  Str20 WiggleLineStyle;
  int32_t WiggleFillMode = 50;
  float WiggleScale = 0;
  int32_t WiggleScaleNorm = 4;
  int32_t WiggleClip = 100;
  int32_t PlotNthTrace = 1;
  int32_t PlotFirstTrace = 1;
  TColorValue WiggleColor = kColorBlack;
  TColorValue SecondWiggleColor = kColorRed;
  TColorValue WiggleFillColor = kColorBlack;
  bool ShowAllDataPoints = false, ShowSinglePoints = false;
  bool UseLayerShowColors = false, UseSecColorForIkomp2 = false;
  // Points of one drawn polyline or polygon (never more than 65000).
  int32_t MaxPolygonPoints = 15000;

  // Trace normalisation and display gain
  bool PlotTraceNormalize = false;
  bool ProfileNormalize = false;
  bool PlotAGCGain = false;
  float PlotAGCWindow = 0;
  bool PlotEnergyDecay = false;
  bool RecomputeEnergyDecay = false;
  float PlotDataScale = 1;
  bool PlotDewow = false;
  float PlotDewowWindow = 0;
  bool PlotTraceGain = false;

  // Axes and labels
  bool PlotShowAxis = true;
  bool PlotShowGrid = false;
  TColorValue GridColor = kColorBlack;
  bool PlotShowMarker = false;
  // The plot options' ShowHeadermarker and ShowCommentMarker boxes (both start
  // from PlotShowMarker when the dialog is made).
  bool ShowHeadermarker = false, ShowCommentMarker = false;
  bool AxisWithExponent = false;
  std::string XAxisCaption, YAxisCaption, DepthAxisCaption, ZAxisCaption;
  bool XAxisCaptionFixed = false, YAxisCaptionFixed = false, DepthAxisCaptionFixed = false,
       ZAxisCaptionFixed = false;
  // Texts of the dialog's caption boxes (XAxisEdit, YAxisEdit, DepthAxisEdit).
  std::string XAxisEditText, YAxisEditText, DepthAxisEditText, ZAxisEditText;
  bool EnglishAxisLabels = true;
  bool PlotShowDepthAxis = false;
  float MediumVelocity = 0.1f;
  bool NonLinearDepthAxis = false;
  std::string DepthAxisVelocityFile;
  bool DepthAxisShowVelocity = true;
  bool DepthAxisShowVelocityEnabled = false;
  bool ElevationAxis = false;
  bool ElevationAxisEnabled = true;
  std::string ElevationReferenceText = "0";
  bool UseTraceHeaderElevations = false;
  bool UseDepthAxis3D = false;
  bool ManualAxisIncrements = false;

  // Orientation and placement
  bool PlotRotated90 = false;
  bool PlotFlipYAxis = false;
  bool FlipXAxis = false;
  bool OnlyTimeSlices = false;
  bool PlotUseReductionVelocity = false;
  bool UseTraceHeaderDistances = false;

  // Several lines in one window
  bool PlotShowSecondLine = false;
  bool SplitVertical = false, SplitHorizontal = false, SplitOverlay = false;
  int32_t SecondaryZoomBox = 0;  // 0 "yes", 1 "no", 2 "x", 3 "y"

  // Isolines
  bool ShowIsolines = false;
  std::string IsolinesIncrementText, IsolinesStartText, IsolinesEndText;
  bool ShowIsolineValues = false;
  std::string IsolineValuesIncrementText;

  // Room reserved for a vertical axis with its numbers and for a horizontal one (pixels).
  int32_t AxisWidth = 50, AxisHeight = 40;
  TPaletteEditMode PaletteEditMode = TPaletteEditMode::Change;

  // Three-component display state of the 2D window, read by the colour mapping.
  bool ThreeComponentMode = false, ThreeCompColored = false, ThreeCompColoredEnabled = false;
  // Item of the 2D window's three-component sorting choice; 1 is "components".
  int32_t ThreeComponentSorting = 0;
  // Item of its "show" choice: 0 "xyz", 1 "xy", 2 "xz", 3 "yz", 4 "x", 5 "y", 6 "z".
  int32_t ThreeComponentView = 0;

  // Backgrounds
  TColorValue BackgroundColor = kColorWhite;
  TColorValue TotalBackgroundColor = kColorWhite;

  // Taking plot settings from profile headers
  bool LoadPlotSettingsPrimary = true;
  bool LoadPlotSettingsAlways = false;

  // Change flags and the window the plot options serve
  bool PlotOptionsChanged = false, PlotScaleChanged = false, PlotZoomReset = false,
       PlotVelocityChanged = false, PaletteEdited = false;
  int32_t PlotOptionsTarget = 0;
  // Set by the 3D window around its opening of the plot options.
  bool PlotOptionsFrom3D = false;

  // Per-window copies: manual scaling, depth axis shown, axes shown; x, y and
  // depth increments of slot 1; palette number.
  std::array<bool, 3> AnalysisPlotFlags{false, false, true};
  std::array<bool, 3> Interpretation3DPlotFlags{false, false, true};
  std::array<float, 3> AnalysisAxisIncrements{};
  std::array<float, 3> Interpretation3DAxisIncrements{};
  int32_t AnalysisPaletteNumber = 3, Interpretation3DPaletteNumber = 3, SemblancePaletteNumber = 3;
};

// Named Plot, not Display: Qt declares a global Display type for X11.
extern DisplaySettings Plot;

void ResetDisplayState();

// The values the 2D and the 3D window each keep as their own (captions,
// amplitude scales, zoom, axis room, display gains), from one copy into another.
void CopyWindowDisplayValues(DisplaySettings& To, const DisplaySettings& From);
