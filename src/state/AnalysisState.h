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

  PerSlot<float> SlotMeanAbsAmplitude{};
  PerSlot<float> SlotTraceIncrement{}, SlotTimeIncrement{};
};

extern DataAnalysisState Analysis;

void ResetDataAnalysisState();
