#pragma once
// One prepared trace (DisplayTrace.DisplayTraceData) drawn on any canvas: the
// wiggle line, the filled lobes (variable area) and the point-mode column of
// coloured rectangles used where no palettised surface is available.
#include "state/DisplaySettings.h"

class QPainter;

struct TraceDrawParams {
  int SampleOffset = 1;  // sample k is element SampleOffset - 1 + k
  int Count = 0;         // samples to draw
  int TraceNumber = 1, TraceOffset = 0;  // position of trace TraceNumber + TraceOffset - 1
  int Step = 1;          // sample decimation the values were prepared with
  float OriginX = 0;     // distance at the left edge of the target area
  float OriginTime = 0;  // time at the top edge of the target area
  float ProfileStart = 0;
  float StartTime = 0;   // time of the first sample
  float TraceIncrement = 1, TimeIncrement = 1;
  float XUnitsPerPixel = 1, YUnitsPerPixel = 1;
  int Top = 0, Left = 0;  // pixel offset of the target area
  int ExtentAcross = 0;   // size across the traces (the excursion direction)
  int ExtentAlong = 0;    // size along the traces
  bool FlipVertical = false;
};

// Excursion in pixels of a prepared value, by the wiggle scale and clip.
int WiggleExcursion(float v);
// A wiggle scale of 0 draws every trace as its zero line. Where a window
// meets it, the scale comes from the amplitudes instead: their typical
// magnitude (mean magnitude or root mean square) one pixel wide, so the
// strong arrivals reach some ten pixels. 0 without a magnitude above 0.
float WiggleScaleOfAmplitudes(double TypicalMagnitude);

void DrawWiggleTrace(QPainter& Canvas, const TraceDrawParams& P);
// ColorIndex keeps the colour index of the current lobe (its value on entry is not used).
void DrawWiggleFill(QPainter& Canvas, int& ColorIndex, const TraceDrawParams& P);
void DrawPointModeTrace(QPainter& Canvas, const TraceDrawParams& P, int HorizontalSize, int VerticalSize);

