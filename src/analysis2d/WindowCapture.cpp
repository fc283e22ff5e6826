/*
 * Starts from the whole window picture and takes strips off its height and width; sizes below 0
 * become 0.
 */
#include <algorithm>

#include "analysis2d/WindowCapture.h"

TCaptureRect ComputeCaptureRect(const TCaptureLayout& L) {
  TCaptureRect r;
  const int32_t bar = L.MovieFrame ? L.Panel1Height : L.Panel1Height / 2;
  r.Width = L.PictureWidth;
  // An info panel that starts at or below the picture's bottom edge covers no rows, so the scroll
  // bar's height is subtracted instead.
  if (L.PictureHeight - L.WorkingInfoPanelTop < 1)
    r.Height = L.PictureHeight - bar - L.HorScrollBarHeight;
  else
    r.Height = L.WorkingInfoPanelTop - bar - 1;
  r.Top = bar;
  for (int32_t h : L.ToolPanelHeights) {
    r.Height -= h;
    r.Top += h;
  }
  if (L.CrossholePanelWidth > 0) {
    r.Width -= L.CrossholePanelWidth;
    r.Left = L.CrossholePanelWidth;
  } else {
    r.Left = 1;
  }
  r.Width = std::max(0, r.Width);
  r.Height = std::max(0, r.Height);
  return r;
}
