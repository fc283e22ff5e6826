#pragma once
// The plot of one profile (one line slot) into a window's picture: traces of
// the visible window read from the trace file, prepared for display, drawn as
// the point-mode colour raster and/or wiggles into the plot bitmap, framed
// with axes and legend, and kept for the next scroll, which redraws only the
// strip the shift uncovers.
#include <QImage>
#include <cstdint>
#include <string>

#include "core/TracePositions.h"
#include "display/ColorIndex.h"
#include "display/DIBSurface.h"
#include "display/PlotGeometry.h"
#include "display/PointModeRaster.h"
#include "state/LineSlots.h"
#include "state/ProfilePlotState.h"

// Pictures and controls one plot draws into.
struct TProfilePlotTargets {
  QImage* Image = nullptr;             // the visible image, margins included
  QImage* Bitmap = nullptr;            // plot bitmap: the data area
  TScrollBarState* HorScrollBar = nullptr;
  TScrollBarState* VerScrollBar = nullptr;
  TDIBSurface* WorkSurface = nullptr;    // raster at data resolution
  TDIBSurface* ResultSurface = nullptr;  // raster at final resolution, carries the palette
  const TLogPalette256* Palette = nullptr;  // the application palette
  QImage* ColorBarsImage = nullptr;    // colour legend (may be null)
  QImage* ImageShowSize = nullptr;     // overview of the visible part (may be null)
  TAxisLabelSpace LabelSpace;          // room the window keeps for axes
};

struct TProfilePlotRequest {
  bool WithPlotSettings = false;
  std::string DataFileName;
  int Slot = 1;
  float FullXMin = 0, FullXMax = 0, FullYMin = 0, FullYMax = 0;
  bool ReadHeader = true;
  bool FullReplot = true;
  bool OmitData = false;
  bool KeepScroll = false;
  bool ShowColorBar = false;
  float ColorMin = 0, ColorMax = 0;
  bool UseColorRange = false;
  bool DrawAxes = true;
  // Reads the trace file front to back even where decimation skips records,
  // as a reference for the reading of only the records needed.
  bool ReadEveryRecord = false;
  // Where given, a pass that reads the trace file front to back gathers the
  // trace positions table's entries of the whole file on its way.
  TGatheredTracePositions* GatherPositions = nullptr;
  // The amplitudes of the raster, as the display's own processing left them,
  // are measured into the result.
  bool MeasureShownAmplitudes = false;
};

// What the plot needs of the window that shows it and of routines outside
// the display engine. The default object answers as a window without tool
// buttons and leaves the optional stages out; windows and the overlay code
// install their own at start-up.
class ProfilePlotServices {
 public:
  virtual ~ProfilePlotServices() = default;
  // 2D window: layer-show or pick tool button down / two-column data view on.
  virtual bool LayerOrPickToolDown() { return false; }
  virtual bool TwoColumnDataView() { return false; }
  // Hourglass while a plot runs.
  virtual void SetBusyCursor(bool /*Busy*/) {}
  // Polarisation values of trace TraceNumber of DataFileName (header and
  // samples just read) into stored trace buffer 1, for three-component colouring.
  virtual void ReadThreeComponentValues(const std::string& /*DataFileName*/, int /*TraceNumber*/) {}
  // Marker of a marker trace (CurrentTraceHeader holds its header) on the
  // image; the overlay drawing unless a window draws its own.
  virtual void DrawTraceMarkerInImage(QImage& Image, int TraceNumber, int Slot, float XUnitsPerPixel, double PlotEndX,
                                      double PlotOriginX, bool Selected, int LineLength);
};
ProfilePlotServices& CurrentProfilePlotServices();
// nullptr restores the default; returns the services installed before.
ProfilePlotServices* SetProfilePlotServices(ProfilePlotServices* services);

constexpr int kMaxShownMarkers = 10000;

// What a plot found that the window showing it tells the user.
struct TProfilePlotResult {
  // NumberOfTraces of the plotted profile and how many of them its trace file
  // lacks; those traces show blank. Both 0 when no trace file was read.
  int32_t PromisedTraces = 0;
  int32_t MissingTraces = 0;
  // With MeasureShownAmplitudes: the values the raster columns took their
  // colours from.
  TAmplitudeRange ShownAmplitudes;
};

// The whole plot of one slot; see the file comment. The slot's view state is
// Slots.View[Request.Slot].
TProfilePlotResult PlotProfileImage(const TProfilePlotTargets& Targets, const TProfilePlotRequest& Request);

// The marker rule of a trace header: MarkerMode 1 and any marker, or a marker of at least 101.
bool IsMarkerTrace(int32_t Marker);
