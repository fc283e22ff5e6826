#pragma once
// From a mouse position over one of the 3D window's images to a point of the
// data: the window hit in the windows modes (positions near a window's top
// or left edge snap onto it), the data coordinates, the cut positions and the
// texts of the read-outs.
#include <array>
#include <cstdint>
#include <string>

// What the mapping reads of the window's controls.
struct TMouseMappingControls {
  bool ShowAmplitudes = false;     // menu "&Amplitudes"
  int32_t NthTrace = 1;            // "n.trace:"
  int32_t TrackPosition = 0;       // TrackBar2
  int32_t XTrack = 0, YTrack = 0, ZTrack = 0;  // the xyz-cuts track edits
  int32_t XTrackMax = 0, YTrackMax = 0, ZTrackMax = 0;
  bool XCutsButtonDown = false;
};

struct TMousePoint {
  int32_t X = 0, Y = 0;  // in and out: moved onto a window edge
  bool Picking = false;
  int32_t Column = 0;
  float Amplitude = 0;
  double Vertical = 0, Horizontal = 0;
  int32_t Window = 1;     // image 1, 2 or 3
  int32_t HitWindow = 0;  // window of the windows mode hit
  bool Mapped = false;    // false when the position maps to nothing (cube view)
  // Windows modes: no window under the position; the read-outs hold no values.
  bool OutsideWindows = false;
  // The position lies on a drawn cut (after snapping), not in a margin.
  bool OnCut = false;
  // "x: ", "y: ", "A: "/"z: ", "d: " lines and the two cut lines.
  std::array<std::string, 4> Coordinates{"x:", "y:", "A:", "d:"};
  std::array<std::string, 2> Cuts{"x-cut:", "y-cut:"};
};

void MouseToDataPoint(TMousePoint& point, const TMouseMappingControls& controls);
// The cube view's part of the mapping: the point of the cube view's point map
// under the pixel becomes the current point; false where nothing was painted.
bool MouseToCubePoint(TMousePoint& point);

// The scroll-mode zoom of a rectangle dragged over window 1 from (x0, y0) to
// (x1, y1): the new plot scales and the rectangle's corner in data
// coordinates. A rectangle without width or height does nothing; one so small
// that the picture would pass the pixel limit is enlarged.
struct TScrollZoom {
  bool Apply = false;
  float XScale = 1, YScale = 1;
  double XStart = 0, YStart = 0;
  bool Enlarged = false;
};
TScrollZoom ScrollZoomFromRectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t imageWidth,
                                    int32_t imageHeight);
