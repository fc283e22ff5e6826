/*
 * Finds, snaps, corrects, copies, deletes and loads picks on the cuts through a 3D data cube. Two
 * helpers carry the geometry: one splits a pick into a normal, horizontal and vertical coordinate
 * for the shown direction, the other turns the last two into pixels. The work runs on shared
 * state: the cut position and pick list are read from globals, and cube traces pass through
 * TraceData. PreparePickPoint3D takes its input from the actual cut position fields, so callers
 * fill these first and then fetch the trace number from Window3D. Pick indices count from 1, and 0
 * means no pick.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "volume3d/window/CutPicking.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/NumericBasics.h"
#include "picking/PhaseSearch.h"
#include "picking/PickFiles.h"
#include "picking/PickList.h"
#include "platform/Numbers.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/Interpretation3DState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "state/Volume3DState.h"
#include "volume3d/data/CubeLoader.h"
#include "state/CubeViewState.h"
#include "volume3d/display/CubeViewOverlays.h"
#include "volume3d/display/CutOverlays.h"

namespace {

// Brings a pick code into 0..99 for the per-code tables. The second modulo handles negative codes:
// 105 gives 5, and -3 gives -3 + 100 = 97.
int32_t CodeEntry(int32_t code) { return ((code % 100) + 100) % 100; }

// The frame of the shown direction without touching CutThickness, for the
// loops over every pick.
struct CutFrame {
  int direction = 0;  // 0 x-cuts, 1 y-cuts, 2 slices
  double halfWidth = 0;
  // Slices take precedence over x-cuts, and y-cuts are what remains when neither flag is set. Code
  // that reads Cut3D.CutThickness has to build a frame first, because the call below refreshes it.
  CutFrame() {
    const Volume3DState& v = Volume3D;
    direction = v.Show3DSlices ? 2 : v.Show3DXCuts ? 0 : 1;
    // Sets CutThickness once, as the per-pick frame would.
    halfWidth = PointToCutFrame(0, 0, 0).width / 2;
  }
  // The coordinate at right angles to the cut, which decides whether a pick belongs to it.
  // Horizontal and Vertical give the two that span the picture.
  double Normal(const TPickRecord& p) const {
    return direction == 2 ? p.Time : direction == 0 ? p.ShotX : p.ShotY;
  }
  double Horizontal(const TPickRecord& p) const { return direction == 0 ? p.ShotY : p.ShotX; }
  double Vertical(const TPickRecord& p) const { return direction == 2 ? p.ShotY : p.Time; }
  // Both borders count as inside, so a pick exactly halfway between two adjoining cuts can belong
  // to both.
  bool InCut(const TPickRecord& p, double position) const { return std::abs(position - Normal(p)) <= halfWidth; }
};

// How pick coordinates map to pixels in a window.
struct PixelMap {
  int32_t originX = 0, originY = 0;
  size_t w = 1;
  bool valid = false, flipped = false, rotated = false, kindOne = false;
  double zTop = 0;
  explicit PixelMap(int32_t window) {
    const Volume3DState& v = Volume3D;
    const Cut3DState& c = Cut3D;
    PickPixelOrigin3D(window, originX, originY);
    const int32_t cw = window > 0 ? window : c.CurrentCutWindow;
    // A cube in the windows mode draws every window with the ranges of window 1.
    w = size_t(v.Display3DWindows && v.Data3DLoaded && !v.XYZCutsMode ? 1 : std::clamp(cw, 1, kMaxCutWindows));
    // Map divides by these two scales, so callers test valid before they use it.
    valid = c.WindowXPerPixel[w] > 0 && c.WindowYPerPixel[w] > 0;
    // In the xyz-cuts layout the flip setting acts on slices only; x- and y-cuts there keep their
    // direction.
    flipped = Plot.PlotFlipYAxis && !(v.XYZCutsMode && !v.Show3DSlices);
    // The xyz-cuts layout turns window 3 when grouped by geometry.
    rotated = Plot.PlotRotated90 || (v.XYZCutsMode && cw == 3 && Window3D.XYZCutsGrouping == 0);
    // For this file kind times are mirrored at zTop before they are mapped. Slices are exempt
    // because their vertical axis is y, not time.
    kindOne = v.Cube3DFileKinds[1] == 1 && !v.Show3DSlices;
    zTop = v.Cube3DZTop[1];
  }
  // Window start and scale turn a coordinate into a pixel offset, to which the origin is added.
  // With a start of 100, 0.5 units per pixel and originX 30, h = 110 gives 20 + 30 = 50. When
  // rotated, the horizontal coordinate runs down the screen and the vertical one across it.
  void Map(double h, double vert, int32_t& x, int32_t& y) const {
    const Cut3DState& c = Cut3D;
    if (kindOne) vert = zTop - vert;
    if (rotated) {
      y = RoundToInt((h - c.WindowXStart[w]) / c.WindowXPerPixel[w]) + originY;
      x = RoundToInt((vert - c.WindowYStart[w]) / c.WindowYPerPixel[w]) + originX;
    } else {
      // Limited before rounding, so that a pick far outside the window can't overflow the integer.
      // The upper limit is applied again below because adding the origin may pass it.
      const double px = std::clamp((h - c.WindowXStart[w]) / c.WindowXPerPixel[w], -32000.0, 32000.0);
      x = std::min(RoundToInt(px) + originX, 32000);
      y = flipped ? RoundToInt((c.WindowYEnd[w] - vert) / c.WindowYPerPixel[w]) + originY
                  : RoundToInt((vert - c.WindowYStart[w]) / c.WindowYPerPixel[w]) + originY;
    }
  }
};

// The cube view wins over the other two flags: while it is on, the flat cut geometry does not
// apply.
bool WindowsOrScroll() {
  const Volume3DState& v = Volume3D;
  return (v.Display3DWindows || v.Display3DScroll) && !v.Display3DCube;
}

// Copies column (ix, iy) of the primary cube into TraceData[1..CubeNZ].
void ReadCubeTrace(int32_t ix, int32_t iy) {
  const Volume3DState& v = Volume3D;
  // Samples count from 1, so the last usable entry is one less than the buffer length. A longer
  // trace is cut off there.
  const int32_t n = std::min<int32_t>(v.CubeNZ, kFilterArrayLength - 1);
  const int16_t* column = v.Cube3DData.Column(ix, iy);
  for (int32_t k = 1; k <= n; ++k) TraceData[size_t(k)] = column[k];
}

// Sample 1 lies at the cube's start: with start 100 and increment 4, sample 3 is at 108.
double TimeOfCubeSample(int32_t s) { return Volume3D.CubeZStart + double(s - 1) * Volume3D.CubeZIncrement; }

// The ranges are tested first, so Holds is asked only about indices within the cube's dimensions.
bool InsideCube(int32_t ix, int32_t iy, int32_t s) {
  const Volume3DState& v = Volume3D;
  return ix >= 1 && ix <= v.CubeNX && iy >= 1 && iy <= v.CubeNY && s >= 1 && s <= v.CubeNZ &&
         v.Cube3DData.Holds(ix, iy, s);
}

// Types 3 and 4: the phase followed over the neighbour traces; the earliest
// (3) or the strongest (4) extremum moves the pick there. Type 3 starts from
// the pick's own time, so that a neighbour is taken only when it is earlier.
void CorrectOverCubeNeighbours(TPickRecord& pick, int32_t ix, int32_t iy, int32_t s, int32_t type, int32_t halfWindow) {
  // The caller has checked that ix, iy and s lie inside the cube and has set
  // Profile.NumberOfSamples to the cube's trace length for the search.
  const Volume3DState& v = Volume3D;
  ReadCubeTrace(ix, iy);
  pick.Amplitude = TraceData[size_t(s)];
  // The sign at the pick's own sample fixes the polarity handed to the search on the neighbours,
  // so they are searched for the same phase.
  int32_t polarity = SignOfSingle(TraceData[size_t(s)]) > 0 ? 1 : -1;
  double bestTime = pick.Time;
  float bestAmplitude = pick.Amplitude;
  // The traces of an x-cut lie side by side along y, those of a y-cut along x. The neighbours are
  // taken in that direction and so stay in the cut.
  const bool alongY = v.Show3DXCuts;
  const int32_t limit = alongY ? v.CubeNY : v.CubeNX;
  // A negative setting counts as 0, which leaves only the pick's own trace to search.
  const int32_t side = std::max(GlobalSettings.PickCorrectTraces, 0);
  int32_t searchFrom = s;
  bool first = true;
  int32_t bestIx = 0, bestIy = 0;
  for (int32_t j = -side; j <= side; ++j) {
    // Clamping repeats the border trace instead of leaving the cube: iy = 1 with two neighbours a
    // side visits 1, 1, 1, 2, 3.
    int32_t nx = ix, ny = iy;
    (alongY ? ny : nx) = std::clamp((alongY ? iy : ix) + j, 1, std::max(limit, 1));
    ReadCubeTrace(nx, ny);
    // Each search starts at the sample found on the trace before, which lets it follow a dipping
    // phase. The first trace and the pick's own trace start from the pick's sample instead.
    int32_t sample = (first || j == 0) ? s : searchFrom;
    first = false;
    float amplitude = 0;
    double time = 0;
    int32_t w = halfWindow;
    FindPhaseExtremum(false, amplitude, time, polarity, sample, w, TraceData);
    searchFrom = sample;
    // The time is taken from the cube's own raster and replaces the one the search returned.
    time = TimeOfCubeSample(sample);
    // Both comparisons are strict, so among equal candidates the one visited first stays. Type 4
    // compares magnitudes, so troughs compete like peaks.
    const bool take = type == 3 ? time < bestTime : std::fabs(amplitude) > std::fabs(bestAmplitude);
    if (!take) continue;
    bestTime = time;
    bestAmplitude = amplitude;
    bestIx = nx;
    bestIy = ny;
  }
  // Nothing beat the pick, so its time and place stay; its amplitude has already been refreshed
  // from the cube above.
  if (bestIx == 0) return;
  Cut3DState& c = Cut3D;
  c.ActualXCutPosition = double(bestIx - 1) * v.CubeXIncrement + v.CubeXStart;
  c.ActualYCutPosition = double(bestIy - 1) * v.CubeYIncrement + v.CubeYStart;
  c.ActualSliceTime = bestTime;
  const int32_t traceBefore = pick.TraceNumber;
  // Works from the three position fields set just above and leaves the new trace number in
  // Window3D.MouseTraceNumber.
  PreparePickPoint3D();
  pick.Time = bestTime;
  pick.Amplitude = bestAmplitude;
  pick.TraceNumber = Window3D.MouseTraceNumber;
  pick.ShotX = pick.ReceiverX = c.ActualXCutPosition;
  pick.ShotY = pick.ReceiverY = c.ActualYCutPosition;
  pick.ShotZ = 0;
  if (!Plot.UseTraceHeaderDistances)
    pick.Distance = double(traceBefore - 1) * Profile.TraceIncrement + Profile.ProfileStart;
}

}  // namespace

namespace {

// Removes the pick found (with continuous picking only one on Trace); the
// current pick code takes its code.
TNearestPick3D RemoveNearestPick3D(TNearestPick3D result, int32_t Trace, const TCutPickOptions& Options, int32_t X,
                                   int32_t Y) {
  if (result.Index == 0) return result;
  const TPickRecord& found = Picks.PickList.Pick(result.Index);
  if (Options.Continuous && found.TraceNumber != Trace) return result;
  // found refers into the list, so its code has to be read before the removal.
  Picks.CurrentPickCode = found.Code;
  RemovePickAt(Picks.PickCount, Picks.PickList, result.Index);
  ShrinkPickBlock(Picks.PickCount, Picks.PickList);
  // Index keeps the position the pick had before its removal; it no longer denotes that pick in
  // the list.
  result.Removed = true;
  result.X = X;
  result.Y = Y;
  return result;
}

}  // namespace

// Numbers the traces from 1, line after line. With CubeNX = 100 and lines along x, ix = 3, iy = 2
// gives 1 * 100 + 3 = 103. With lines along y and CubeNY = 50 the same cell gives 2 * 50 + 2 =
// 102.
int32_t PickTraceNumber3D(int32_t ix, int32_t iy) {
  const Volume3DState& v = Volume3D;
  return CubeLinesAlongX() ? (iy - 1) * v.CubeNX + ix : (ix - 1) * v.CubeNY + iy;
}

// The inverse of PickTraceNumber3D: with lines along x and CubeNX = 100, trace 103 gives 102 % 100
// + 1 = 3 and 102 / 100 + 1 = 2.
bool PickCubeIndices3D(int32_t Trace, int32_t& ix, int32_t& iy) {
  const Volume3DState& v = Volume3D;
  if (Trace < 1 || v.CubeNX < 1 || v.CubeNY < 1) return false;
  if (CubeLinesAlongX()) {
    ix = (Trace - 1) % v.CubeNX + 1;
    iy = (Trace - 1) / v.CubeNX + 1;
  } else {
    ix = (Trace - 1) / v.CubeNY + 1;
    iy = (Trace - 1) % v.CubeNY + 1;
  }
  // A trace number past the cube's end gives a line number that is too high. The result is then
  // false although ix and iy have been written.
  return ix <= v.CubeNX && iy <= v.CubeNY;
}

namespace {

// Number of the cell of Value among Count cells whose centres lie Increment
// apart from Start (1 without an increment). A cut's picture reaches half a
// cell beyond its outer centres, and a float's error may put its edge a hair
// further: a value there lies in the outer cell. Further out the number lies
// beyond 1..Count.
int32_t CubeCellIndex(double Value, double Start, double Increment, int32_t Count) {
  // Without an increment there is nothing to divide by, and the single cell 1 is the answer.
  if (Increment == 0) return 1;
  const double f = (Value - Start) / Increment;
  const int32_t i = RoundToInt(f) + 1;
  constexpr double kEdge = 0.5 + 1e-4;
  // With start 0, increment 10 and 5 cells, the value 45 gives f = 4.5, which may round to cell 6
  // and is held at 5. The value 47 gives f = 4.7, lies beyond the edge and stays 6, so a caller
  // can tell that it is outside.
  return Count >= 1 && f >= -kEdge && f <= Count - 1 + kEdge ? std::clamp(i, 1, Count) : i;
}

}  // namespace

int32_t PickSample3D(double Time) {
  const Volume3DState& v = Volume3D;
  // A cube without a time increment gives 0, not 1, and InsideCube rejects that.
  return v.CubeZIncrement != 0 ? CubeCellIndex(Time, v.CubeZStart, v.CubeZIncrement, v.CubeNZ) : 0;
}

// Window 0 stands for the current cut window. The clamp keeps the table access in range for other
// numbers.
double CutPositionOfWindow3D(int32_t Window) {
  const Cut3DState& c = Cut3D;
  const int32_t w = Window > 0 ? Window : c.CurrentCutWindow;
  return c.WindowCutPosition[size_t(std::clamp(w, 1, kMaxCutWindows))];
}

// Turns the actual cut position into a pick's trace number, sample and distance. The number goes
// to Window3D, the sample to CrossCutPosition and the coordinates to CurrentTraceHeader. Trace 103
// with increment 2 and start 0 gives the distance 102 * 2 = 204.
double PreparePickPoint3D() {
  const Volume3DState& v = Volume3D;
  Cut3DState& c = Cut3D;
  Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(v.Cube3DFileNames[1]);
  ReadParameterFile(1, 0, 0);
  // A position outside the cube gives an index outside 1..count. It is not rejected here, so the
  // trace number then need not denote a trace of the cube.
  const int32_t ix = CubeCellIndex(c.ActualXCutPosition, v.CubeXStart, v.CubeXIncrement, v.CubeNX);
  const int32_t iy = CubeCellIndex(c.ActualYCutPosition, v.CubeYStart, v.CubeYIncrement, v.CubeNY);
  Window3D.MouseTraceNumber = PickTraceNumber3D(ix, iy);
  const double distance = double(Window3D.MouseTraceNumber - 1) * Profile.TraceIncrement + Profile.ProfileStart;
  c.CrossCutPosition = PickSample3D(c.ActualSliceTime);
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  h.ShotX = h.ReceiverX = c.ActualXCutPosition;
  h.ShotY = h.ReceiverY = c.ActualYCutPosition;
  h.ShotZ = h.ReceiverZ = 0;
  h.Distance = distance;
  return distance;
}

void PickPixelOrigin3D(int32_t Window, int32_t& X, int32_t& Y) {
  const Cut3DState& c = Cut3D;
  // In the windows mode each window has its own plot rectangle; otherwise one picture is placed by
  // its margins and the window offset.
  if (Volume3D.Display3DWindows) {
    const int32_t w = Window > 0 ? Window : c.CurrentCutWindow;
    const TWindowRect& r = Window3D.WindowPlotRects[size_t(std::clamp(w, 1, kMaxCutWindows))];
    X = r.Left;
    Y = r.Top;
  } else {
    X = Cut3D.PlotMarginLeft + c.WindowOffsetX;
    Y = Cut3D.PlotMarginTop + c.WindowOffsetY;
  }
}

bool PickPixel3D(const TPickRecord& Pick, int32_t Window, int32_t& X, int32_t& Y) {
  const CutFrame frame;
  const PixelMap map(Window);
  // X and Y stay untouched when the pick is not in the window's cut or the window has no scale
  // yet.
  if (!map.valid || !frame.InCut(Pick, CutPositionOfWindow3D(Window))) return false;
  map.Map(frame.Horizontal(Pick), frame.Vertical(Pick), X, Y);
  return true;
}

TNearestPick3D FindNearestPick3D(int32_t X, int32_t Y, int32_t Window, int32_t Trace, bool HorizontalOnly,
                                 bool Remove, const TCutPickOptions& Options) {
  // Index starts at 0 and stays so when nothing qualifies.
  TNearestPick3D result;
  if (!Volume3D.Data3DLoaded) return result;
  if (Volume3D.Display3DCube) {
    // The cube view knows which picks lie on its painted surface.
    const TCubePickHit hit = DrawPicksInCubeView(nullptr, CubeViewOfWindow(Window), X, Y, true);
    result.Index = hit.Pick;
    if (!Remove) return result;
    return RemoveNearestPick3D(result, Trace, Options, hit.Column, hit.Row);
  }
  if (!WindowsOrScroll()) return result;
  const CutFrame frame;
  const PixelMap map(0);
  if (!map.valid) return result;
  const double position = CutPositionOfWindow3D(0);
  // Continuous picking with correction looks only at the pick on the mouse's trace, however near
  // others may be.
  const bool sameTraceOnly = Options.AutoCorrect && Options.Continuous;
  const bool codeOnly = Remove && Options.UseCode;
  const int32_t code = Picks.CurrentPickCode;
  const int32_t count = PicksHeld(Picks.PickCount, Picks.PickList);
  const TPickRecord* picks = Picks.PickList.Picks.data();
  // Squared pixel distances order the picks as the distances do.
  double best = 1e40;
  int32_t bestX = 0, bestY = 0;
  // The coordinate readers come in as parameters, so the cut direction is chosen once before the
  // loop, not for each pick.
  auto scan = [&](auto normal, auto horizontal, auto vertical) {
    for (int32_t i = 0; i < count; ++i) {
      const TPickRecord& p = picks[i];
      // Written as a negated comparison so that a pick whose coordinate is not a number is skipped
      // too.
      if (!(std::abs(position - normal(p)) <= frame.halfWidth)) continue;
      if (sameTraceOnly && p.TraceNumber != Trace) continue;
      if (codeOnly && p.Code != code) continue;
      int32_t px = 0, py = 0;
      map.Map(horizontal(p), vertical(p), px, py);
      const double dx = X - px, dy = Y - py;
      const double d = HorizontalOnly ? dx * dx : dx * dx + dy * dy;
      // Strictly smaller, so of several picks at the same distance the first in the list wins.
      if (d < best) {
        best = d;
        result.Index = i + 1;
        bestX = px;
        bestY = py;
      }
    }
  };
  auto shotX = [](const TPickRecord& p) { return p.ShotX; };
  auto shotY = [](const TPickRecord& p) { return p.ShotY; };
  auto time = [](const TPickRecord& p) { return p.Time; };
  if (frame.direction == 0) {
    scan(shotX, shotY, time);
  } else if (frame.direction == 1) {
    scan(shotY, shotX, time);
  } else {
    scan(time, shotX, shotY);
  }
  if (!Remove) return result;
  return RemoveNearestPick3D(result, Trace, Options, bestX, bestY);
}

void SnapMouseToPick3D(int32_t& X, int32_t& Y, int32_t Index) {
  if (!Volume3D.Data3DLoaded || Index < 1 || Index > PicksHeld(Picks.PickCount, Picks.PickList)) return;
  const int32_t window = Volume3D.Display3DWindows ? 1 : Cut3D.CurrentCutWindow;
  if (WindowsOrScroll()) {
    // Works on a copy: only the mouse moves to the raster point, the stored pick keeps its
    // coordinates.
    TPickRecord p = Picks.PickList.Pick(Index);
    SnapPointToCubeRaster(p.ShotX, p.ShotY, p.Time);
    int32_t px = 0, py = 0;
    if (PickPixel3D(p, window, px, py)) {
      X = px;
      Y = py;
    }
  }
  int32_t ox = 0, oy = 0;
  PickPixelOrigin3D(window, ox, oy);
  // A mouse left of or above the picture's origin ends the button-down state. This check also runs
  // when no snapping took place.
  if (Analysis.MouseButtonDown && (X < ox || Y < oy)) Analysis.MouseButtonDown = false;
}

void ComputeCodeDip3D(int32_t Code, bool& Found, int32_t Window) {
  Found = false;
  const double position = CutPositionOfWindow3D(Window);
  // Built before CutThickness is read below, because the constructor sets it.
  const CutFrame frame;
  const float thickness = float(Cut3D.CutThickness);
  const float p1 = float(position - thickness);
  const float p2 = float(position - 2.0 * Cut3D.CutStep * thickness);
  const int32_t count = PicksHeld(Picks.PickCount, Picks.PickList);
  double sum = 0;
  int32_t n = 0;
  for (int32_t a = 1; a < count; ++a) {
    const TPickRecord& pa = Picks.PickList.Pick(a);
    if (pa.Code != Code || !frame.InCut(pa, p1)) continue;
    for (int32_t b = 1; b <= count; ++b) {
      const TPickRecord& pb = Picks.PickList.Pick(b);
      if (pb.Code != Code || !frame.InCut(pb, p2)) continue;
      // Only picks at the same place along the cut are paired, so their vertical difference is the
      // dip from cut to cut.
      if (std::abs(frame.Horizontal(pa) - frame.Horizontal(pb)) > 1e-10) continue;
      sum += frame.Vertical(pa) - frame.Vertical(pb);
      ++n;
      Found = true;
    }
  }
  // The dip is the mean over the pairs: differences of 4 and 6 give 5. Without a pair the entry
  // becomes 0 and Found stays false. Codes 5 and 105 share one entry.
  Window3D.CodeDips[size_t(CodeEntry(Code))] = n > 0 ? float(sum / n) : 0.0f;
}

// Type 0 only rereads the amplitude, 1 goes to the extremum, 2 to the zero crossing, 3 and 4
// search the neighbour traces, 5 adds the code's dip, and 10 and 11 shift by one sample. Slices
// are left alone because a pick's time is fixed by the slice there.
void CorrectPicks3D(bool CurrentCutOnly, int32_t HalfWindow, int32_t Type, int32_t Code, int32_t First, int32_t Last,
                    bool Enabled, int32_t Window, const TCutPickOptions& Options) {
  const Volume3DState& v = Volume3D;
  if (v.Show3DSlices) return;
  const int32_t count = PicksHeld(Picks.PickCount, Picks.PickList);
  if (count < 1) return;
  First = std::max(First, 1);
  Last = std::min(Last, count);
  // A range beyond the list falls on the last pick: 8..20 with 5 picks becomes 5..5.
  if (First > Last) First = Last;
  if (!Enabled) return;
  if (Type == 5) {
    bool found = false;
    ComputeCodeDip3D(Picks.CurrentPickCode, found, Window);
  }
  const bool scrollOrWindows = WindowsOrScroll();
  const double position = CutPositionOfWindow3D(Window);
  // Used outside the windows and scroll modes, where membership is measured from the actual
  // position instead of a window's cut.
  const double ownPosition = v.Show3DXCuts ? Cut3D.ActualXCutPosition : Cut3D.ActualYCutPosition;
  const CutFrame frame;
  for (int32_t i = First; i <= Last; ++i) {
    TPickRecord& pick = Picks.PickList.Pick(i);
    if (Options.UseCode && Type < 10) Type = Window3D.CodeCorrectionTypes[size_t(CodeEntry(pick.Code))];
    if (Options.OnlyActCodeInForce() && pick.Code != Code) continue;
    if (CurrentCutOnly) {
      const bool inCut = scrollOrWindows ? frame.InCut(pick, position) : std::abs(frame.Normal(pick) - ownPosition) <= frame.halfWidth;
      if (!inCut) continue;
    }
    int32_t ix = 0, iy = 0;
    // The trace is found from the pick's trace number, not from its coordinates. A pick whose
    // number or time lies outside the cube is passed over unchanged.
    if (!PickCubeIndices3D(pick.TraceNumber, ix, iy)) continue;
    const int32_t s = PickSample3D(pick.Time);
    if (!InsideCube(ix, iy, s)) continue;
    ReadCubeTrace(ix, iy);
    switch (Type) {
      case 0:
        pick.Amplitude = TraceData[size_t(s)];
        break;
      case 1:
      case 2: {
        int32_t polarity = SignOfSingle(TraceData[size_t(s)]) > 0 ? 1 : -1;
        int32_t sample = s, w = HalfWindow;
        float amplitude = 0;
        double time = 0;
        // Profile describes the loaded profile, not the cube, so the cube's trace length is lent
        // to it for the search and the old value put back afterwards.
        const int32_t savedSamples = Profile.NumberOfSamples;
        Profile.NumberOfSamples = v.CubeNZ;
        FindPhaseExtremum(false, amplitude, time, polarity, sample, w, TraceData);
        if (Type == 1) {
          pick.Time = TimeOfCubeSample(sample);
          pick.Amplitude = amplitude;
        } else {
          // The zero crossing is sought from the extremum just found and its time is used
          // directly, so the cube's time axis is lent to Profile as well.
          const auto savedStart = Profile.StartTime;
          const auto savedIncrement = Profile.TimeIncrement;
          Profile.StartTime = decltype(Profile.StartTime)(v.CubeZStart);
          Profile.TimeIncrement = decltype(Profile.TimeIncrement)(v.CubeZIncrement);
          FindZeroCrossing(amplitude, time, sample, polarity);
          Profile.StartTime = savedStart;
          Profile.TimeIncrement = savedIncrement;
          pick.Time = time;
          pick.Amplitude = amplitude;
        }
        Profile.NumberOfSamples = savedSamples;
        break;
      }
      case 3:
      case 4: {
        const int32_t savedSamples = Profile.NumberOfSamples;
        Profile.NumberOfSamples = v.CubeNZ;
        CorrectOverCubeNeighbours(pick, ix, iy, s, Type, HalfWindow);
        Profile.NumberOfSamples = savedSamples;
        break;
      }
      case 5: {
        // Carries the pick on by its code's dip, 1000 with a dip of -6 to 994, and holds it within
        // the cube. The clamp requires that CubeZStart is not above CubeZEnd.
        pick.Time = std::clamp(pick.Time + Window3D.CodeDips[size_t(CodeEntry(pick.Code))], v.CubeZStart, v.CubeZEnd);
        const int32_t ns = std::clamp(PickSample3D(pick.Time), 1, v.CubeNZ);
        pick.Amplitude = TraceData[size_t(ns)];
        break;
      }
      case 10:
      case 11:
        // Moves the pick by one cube increment, with 4 from 1000 to 996 for type 10 or to 1004 for
        // type 11. The amplitude is not reread.
        if (!Options.OnlyActCodeInForce() || pick.Code == Picks.CurrentPickCode)
          pick.Time += Type == 10 ? -double(v.CubeZIncrement) : double(v.CubeZIncrement);
        break;
      default:
        break;
    }
  }
}

bool CutHasPicks3D(int32_t Window, const TCutPickOptions& Options) {
  const CutFrame frame;
  const double position = CutPositionOfWindow3D(Window);
  const int32_t count = PicksHeld(Picks.PickCount, Picks.PickList);
  for (int32_t i = 1; i <= count; ++i) {
    const TPickRecord& p = Picks.PickList.Pick(i);
    if (Options.OnlyActCodeInForce() && p.Code != Picks.CurrentPickCode) continue;
    // One matching pick is enough; an empty list gives false.
    if (frame.InCut(p, position)) return true;
  }
  return false;
}

int32_t CopyPreviousCutPicks3D(int32_t Window, const TCutPickOptions& Options) {
  const Volume3DState& v = Volume3D;
  Cut3DState& c = Cut3D;
  const CutFrame frame;
  const double position = CutPositionOfWindow3D(Window);
  // The cut one step back: position 50 with step 1 and thickness 10 gives 40.
  const float source = float(position - c.CutStep * c.CutThickness);
  const int32_t before = PicksHeld(Picks.PickCount, Picks.PickList);
  // The end is fixed before anything is appended, so the new copies are not copied again.
  for (int32_t i = 1; i <= before; ++i) {
    if (!frame.InCut(Picks.PickList.Pick(i), source)) continue;
    if (Options.OnlyActCodeInForce() && Picks.PickList.Pick(i).Code != Picks.CurrentPickCode) continue;
    // A copy by value, because the record is changed and then appended to the list it came from.
    TPickRecord copy = Picks.PickList.Pick(i);
    copy.Amplitude = 0;
    if (v.Show3DSlices) {
      copy.Time = position;
    } else if (v.Show3DXCuts) {
      copy.ShotX = copy.ReceiverX = position;
    } else {
      copy.ShotY = copy.ReceiverY = position;
    }
    // PreparePickPoint3D reads these fields, so they must hold the copy's place before the call.
    // They are left at the last copied pick.
    c.ActualXCutPosition = copy.ShotX;
    c.ActualYCutPosition = copy.ShotY;
    c.ActualSliceTime = copy.Time;
    copy.Distance = PreparePickPoint3D();
    copy.TraceNumber = Window3D.MouseTraceNumber;
    // When the list takes no more, copying stops; the picks appended so far remain.
    if (!AppendPick(Picks.PickCount, Picks.PickList, copy)) break;
  }
  // The count before copying, so the new picks start at the returned value + 1.
  return before;
}

void DeleteCutPicks3D(bool AnyPick, const TCutPickOptions& Options) {
  if (!WindowsOrScroll()) return;
  const CutFrame frame;
  const double position = CutPositionOfWindow3D(0);
  const bool codeOnly = Options.OnlyActCodeInForce();
  const int32_t code = Picks.CurrentPickCode;
  const int32_t count = PicksHeld(Picks.PickCount, Picks.PickList);
  auto& picks = Picks.PickList.Picks;
  // AnyPick lifts the test for the cut but not the one for the code. The kept picks move to the
  // front in their old order.
  const auto end = std::remove_if(picks.begin(), picks.begin() + count, [&](const TPickRecord& p) {
    return (AnyPick || frame.InCut(p, position)) && (!codeOnly || p.Code == code);
  });
  Picks.PickCount = int32_t(end - picks.begin());
  ShrinkPickBlock(Picks.PickCount, Picks.PickList);
}

void RemoveDoublePicks3D(bool All, const TCutPickOptions& Options) {
  const CutFrame frame;
  const double position = CutPositionOfWindow3D(0);
  const bool everyPickInCut = All || !WindowsOrScroll();
  const bool codeOnly = Options.OnlyActCodeInForce();
  const int32_t code = Picks.CurrentPickCode;
  // A tenth of the sample interval: with 4 the tolerance is 0.4, so 100.0 and 100.3 are doubles
  // and 100.0 and 100.5 are not.
  const double tolerance = 0.1 * double(Profile.TimeIncrement);
  const int32_t count = PicksHeld(Picks.PickCount, Picks.PickList);
  auto& picks = Picks.PickList.Picks;
  // A pick removes only later picks of its own trace, so the list is taken
  // trace by trace in list order: the same removals as comparing every pair.
  std::vector<uint64_t> order(static_cast<size_t>(count));
  // Packs the trace number into the upper half of the key and the list index into the lower, so
  // one sort groups the traces and keeps list order within each. Flipping the sign bit makes
  // negative trace numbers sort before positive ones as unsigned values.
  for (int32_t i = 0; i < count; ++i)
    order[size_t(i)] = (uint64_t(uint32_t(picks[size_t(i)].TraceNumber) ^ 0x80000000u) << 32) | uint32_t(i);
  std::sort(order.begin(), order.end());
  auto indexOf = [&](size_t k) { return int32_t(uint32_t(order[k])); };
  auto traceOf = [&](size_t k) { return uint32_t(order[k] >> 32); };
  std::vector<char> removed(static_cast<size_t>(count), 0);
  for (size_t g = 0; g < order.size();) {
    size_t end = g + 1;
    while (end < order.size() && traceOf(end) == traceOf(g)) ++end;
    for (size_t i = g; i + 1 < end; ++i) {
      const int32_t a = indexOf(i);
      // A removed pick removes no others. With tolerance 0.4, of 100.0, 100.3 and 100.6 only the
      // middle one goes, because the last is 0.6 away from the first.
      if (removed[size_t(a)]) continue;
      const TPickRecord& pa = picks[size_t(a)];
      if (codeOnly && pa.Code != code) continue;
      if (!everyPickInCut && !frame.InCut(pa, position)) continue;
      for (size_t j = i + 1; j < end; ++j) {
        const int32_t b = indexOf(j);
        if (removed[size_t(b)]) continue;
        const TPickRecord& pb = picks[size_t(b)];
        // When only the current code is worked on, a trace keeps one pick of that code whatever
        // the times; otherwise close times alone make a double, whatever the codes.
        const bool same = codeOnly ? pb.Code == pa.Code : std::abs(pa.Time - pb.Time) <= tolerance;
        if (same) removed[size_t(b)] = 1;
      }
    }
    g = end;
  }
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i)
    if (!removed[size_t(i)]) {
      // kept never exceeds i, so closing the gaps overwrites no record that is still to be read.
      if (kept != i) picks[size_t(kept)] = picks[size_t(i)];
      ++kept;
    }
  // The block keeps its size; it holds at least the picks counted.
  Picks.PickCount = kept;
}

bool LoadPickFiles3D(const std::vector<std::string>& Files, int32_t Format, int32_t Code) {
  // The files are gathered in a list of their own, so the present picks survive when none can be
  // read. Within this function Files is the parameter, not the global state of that name.
  TPickList loaded;
  loaded.Header = Picks.PickList.Header;
  int32_t count = 0;
  bool anyRead = false;
  for (const std::string& name : Files) {
    const int32_t before = count;
    bool error = false;
    std::string file = name;
    LoadPickFile(count, loaded, error, file, count == 0, false, false, Format, true);
    if (error) {
      // Resetting the count drops whatever a failed file added, and the next file continues from
      // there.
      count = before;
      continue;
    }
    anyRead = true;
    if (Format == kPickFormatTwoColumns) {
      const double normal = Cut3D.ActualCutPosition;
      // Two-column files hold only the position along the cut, in Distance, and the vertical
      // value, in Time. The actual cut position supplies the missing coordinate, and the given
      // code is set.
      for (int32_t i = before + 1; i <= count; ++i) {
        TPickRecord& p = loaded.Pick(i);
        double x = 0, y = 0, t = 0, width = 0;
        CutFrameToPoint(p.Distance, p.Time, normal, x, y, t, width);
        p.ShotX = p.ReceiverX = x;
        p.ShotY = p.ReceiverY = y;
        p.Time = t;
        p.Code = Code;
      }
    }
    // Sorting must wait until the new records are converted, because afterwards they no longer
    // stand together at before + 1..count.
    SortPicks(true, count, loaded);
  }
  if (!anyRead) return false;
  Picks.PickList = std::move(loaded);
  Picks.PickCount = count;
  ShrinkPickBlock(Picks.PickCount, Picks.PickList);
  return true;
}
