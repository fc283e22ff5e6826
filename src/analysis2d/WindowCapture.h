#pragma once
// Which part of the 2D window's picture a copy, an image file or a movie
// frame takes: the images, axes and colour bars below the button bar, without
// the tool panels, the scroll bars and the status line.
#include <cstdint>
#include <vector>

struct TCaptureLayout {
  int32_t PictureWidth = 0, PictureHeight = 0;  // the window picture below the menu
  int32_t Panel1Height = 0;                     // the button bar at its top
  int32_t HorScrollBarHeight = 0;
  int32_t WorkingInfoPanelTop = 0;  // in picture rows
  // A movie frame keeps the button bar's place; a copy hides the bar and
  // starts halfway down its height.
  bool MovieFrame = false;
  std::vector<int32_t> ToolPanelHeights;  // of the shown tool panels below the bar
  int32_t CrossholePanelWidth = 0;        // the crosshole face's file panel at the left, else 0
};

struct TCaptureRect {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

TCaptureRect ComputeCaptureRect(const TCaptureLayout& L);
