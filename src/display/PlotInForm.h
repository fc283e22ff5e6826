#pragma once
// A whole profile file plotted into the picture of a secondary window in one
// call (image window, zoom window, gather and preview images): a new picture
// sized to the window each time, no scroll state. Also the small helpers the
// plotting code of several windows shares.
#include <QImage>
#include <QRect>
#include <QSize>
#include <string>
#include "state/PlotInFormState.h"

class QPainter;

// The window kinds PlotProfileInForm serves; only a few behave differently.
constexpr int kPlotKindSequenceWindow = 0;
constexpr int kPlotKindExportPreview = 1;     // isolines, export picks, elevation depth axis
constexpr int kPlotKindTravelTime = 2;        // the current pick list
constexpr int kPlotKindZoom = 3;              // time range of slot 5, no repaint
constexpr int kPlotKindVelocity = 4;
constexpr int kPlotKindTimeSlice = 5;
constexpr int kPlotKindProcessingResult = 6;
constexpr int kPlotKindLineChoice = 8;
constexpr int kPlotKindNmoGather = 10;        // no repaint
constexpr int kPlotKindCmpStack = 11;

// What PlotProfileInForm needs of a window's image control.
class TPlotPictureTarget {
 public:
  virtual ~TPlotPictureTarget() = default;
  virtual QImage& Picture() = 0;
  // Shows the picture as it is now (the plot grows visibly).
  virtual void RepaintPicture() {}
  // Told the data file of each plot, before it draws.
  virtual void SetPictureDataFile(const std::string& /*DataFileName*/) {}
};

// Overlays that belong to other subsystems (isolines, picks). The default
// draws nothing; those subsystems install theirs at start-up.
class PlotInFormServices {
 public:
  virtual ~PlotInFormServices() = default;
  // Kind 1 with the plot options' ShowIsolines: isolines of the data file in Area.
  virtual void PlotIsolines(QPainter& /*Canvas*/, const std::string& /*DataFileName*/, const QRect& /*Area*/,
                            int /*Slot*/) {}
  // Kind 1: the picks of the export dialog's pick files made for this data file.
  virtual void DrawExportPicks(QPainter& /*Canvas*/, const std::string& /*DataFileName*/, QSize /*PictureSize*/,
                               int /*Slot*/) {}
  // Kind 2: the current pick list.
  virtual void DrawCurrentPicks(QPainter& /*Canvas*/, QSize /*PictureSize*/, int /*Slot*/) {}
};
PlotInFormServices& CurrentPlotInFormServices();
// nullptr restores the default; returns the services installed before.
PlotInFormServices* SetPlotInFormServices(PlotInFormServices* services);

// Plots DataFileName into Image for line slot Slot. ScrollBox is the size of
// the control holding the image. Failures are reported and end the call; a
// trace file shorter than its header promises is one, before anything is drawn.
// KeepAmplitudeScale: of the stored plot settings, the amplitude scale in force
// before the call stays (a window's own scale edit).
void PlotProfileInForm(int WindowKind, TPlotPictureTarget& Image, QSize ScrollBox, const std::string& DataFileName,
                       int Slot, bool TakeStoredPlotSettings, bool KeepAmplitudeScale = false);

// Elements 1..65000 of DisplayTraceData and TraceData := 0.
void ClearTraceBuffers();

// The characters after the last path separator (backslash, or slash on this
// system); the whole text when there is none.
std::string FileNameOfPath(const std::string& Path);
