#pragma once
// Program-wide variables of the 2D data analysis window that the other parts
// of the window and other windows read: layout measures, load-road memory,
// cursor read-out results and per-slot values kept after each plot.
#include <array>
#include <cstdint>
#include <string>

#include "state/LineSlots.h"

constexpr int kImageAreaMargin = 20;   // pixels kept free below the images
constexpr int kFileInfoHeight = 20;    // height of a file-information strip
constexpr int kScrollBarThickness = 17;
constexpr int kRecentFileCount = 4;

struct DataAnalysisState {
  // Layout (ImageLeftOffset and WindowFrameWidth live in WindowSettings: the
  // main window sets them).
  int32_t ImageAreaWidth = 0, ImageAreaHeight = 0;
  int32_t ImageInfoHeight = 0;
  int32_t TopPanelsHeight = 0;
  int32_t ColorBarWidth = 100, ColorBarMaxHeight = 500;
  int32_t ScreenWidth = 0, ScreenHeight = 0;

  // Load road
  std::string SecondFileMode;  // "secondraw", "secondproc" or "secondprocf"
  std::string ScratchText1;    // name of the chosen file without folder
  int32_t ImportCallerCode = 0;
  bool QuickOpenDone = false;
  bool ModellingWindowWasActive = false;
  int32_t LastActiveWindowCode = 0;

  // Cursor read-out (1-based, 0 when not computable)
  int32_t CursorTraceNumber = 0, CursorSampleNumber = 0;
  int32_t CurrentReadoutSlot = 0;

  PerSlot<float> SlotTraceIncrement{}, SlotTimeIncrement{};

  // Zoom: the scales when a manual or smooth zoom began, the stored zoom
  // (scales and the distance and time at the top-left of image 1).
  float SavedPlotXScale = 1, SavedPlotYScale = 1;
  float SavedZoomXScale = 0, SavedZoomYScale = 0;
  float SavedZoomX = 0, SavedZoomY = 0;
  bool ManualZoomActive = false;
  bool SmoothZoomReady = false;
  int32_t SmoothZoomImageWidth = 0, SmoothZoomImageHeight = 0;
  bool MagnifyingGlassOn = false;

  // Scrolling
  bool ScrollInProgress = false;
  bool RedrawPicksOnPlot = false;
  bool AutoScrollRight = false, AutoScrollLeft = false;

  // Mouse: moves counted for the throttled work, and the drag state of the tools.
  int32_t MouseMoveCount = 0;
  bool MouseDragActive = false;
  bool MouseButtonDown = false;
  bool ExampleTraceDragActive = false;
  bool StepRectangleActive = false;
  bool MoveTraceActive = false;
  // The time shift of the trace dragged for the 2D step "move", and the one it was last drawn at.
  float MoveTraceShift = 0, MoveTracePreviousShift = 0;
  bool HistogramRangeSelect = false;
  int32_t DragStartX = 0, DragStartY = 0, DragEndX = 0, DragEndY = 0;
  double DragStartDistance = 0, DragStartTime = 0;
  int32_t DragImageNumber = 1;

  // Menu commands: the step group each processing dialog shows ([1..5]),
  // whom the print dialog serves and whether it was confirmed.
  std::array<bool, 6> OneDProcessingGroups{};
  std::array<bool, 6> TraceProcessingGroups{};
  int32_t PrintSource = 0;
  // Who opened the pick save dialog: 0 this window.
  int32_t PickSaveSource = 0;
  bool PrintConfirmed = false;
  // The "TraceHeader axis" item and its sub-items; prints and bitmap exports draw it too.
  bool TraceHeaderAxisShown = false, TraceHeaderAxisAtTop = false, TraceHeaderAxisAtBottom = false;
  bool TraceHeaderAxisAtMinDistance = false, TraceHeaderAxisTimeCollect = false;
  // Help page of the window: 10000, 13000 while picking.
  int32_t HelpContext = 10000;
};

extern DataAnalysisState Analysis;

void ResetDataAnalysisState();
