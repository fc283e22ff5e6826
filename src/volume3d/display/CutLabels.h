#pragma once
// Where a cut lies, in words and pictures: the window label, the memo
// readout, the range captions, the axis captions and the cube sketch.
#include <cstdint>
#include <string>
#include <vector>

class QImage;
struct TProgramFont;

struct TNumberFormat {
  int32_t Precision = 6, Digits = 4;
};
TNumberFormat ChooseNumberFormat(double Value, bool OneLess);

// Formats the coordinate of cut n, records it (ActualXCutPosition ..,
// WindowCutPosition[CurrentCutWindow]) and sets CutLabel and CutDepthLabel.
std::string MakeCutPositionLabel(int32_t n);
// The name lines of a window (CutLabel, then CutDepthLabel; or a file's name)
// written into Picture in Font, one text height apart: from (Left, Top)
// down, or with Upward so that the last one ends at Top.
void DrawCutNameLines(QImage& Picture, const TProgramFont& Font, int Left, int Top, bool Upward,
                      const std::vector<std::string>& Lines);
// The lines of the scroll memo for cut n with the label text.
std::vector<std::string> CutPositionMemoLines(const std::string& Text, int32_t n);

// Captions of the range edits' labels for the current direction and data.
struct TCutRangeLabels {
  std::string XStart, XEnd, YStart, YEnd, ScrollStart, ScrollEnd;
};
TCutRangeLabels CutRangeLabels();

// The texts of the range edits and the cube view edits into the state: an
// empty text or "-" changes nothing, nor does one that is no number, except
// that ScrollEnd then becomes 0.
struct TCutRangeTexts {
  std::string XStart, XEnd, YStart, YEnd, ScrollStart, ScrollEnd;
  std::string ScaleX, ScaleY, ScaleZ, MinValue, MaxValue;
};
void ReadRangeTexts(const TCutRangeTexts& Texts);

// XAxisCaption, YAxisCaption and DepthAxisCaption for the current direction.
void Set3DAxisCaptions();

// The oblique cube sketch; with Redraw the image is cleared and the frame
// drawn, then cut n of CutCount is marked in scroll and windows mode.
void DrawCutPositionSketch(int32_t n, bool Redraw, QImage& Image);
