/*
 * Works out pixel geometry and read-out texts for the 3D window purely from the values passed in,
 * keeping nothing between calls. For the windows mode, a window count becomes a list of
 * combination texts, a chosen text is parsed back into columns and rows, and these go with the box
 * and its margins into numbered rectangles. The xyz-cuts mode divides one area among a slice and
 * two cuts: FitExtent settles the scale and Pixels turns extents into sizes. Refused input shows
 * up as a flag, an empty layout or a return value.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "volume3d/window/CutWindowLayout.h"
#include "platform/Numbers.h"

// Each d gives the pair in both orders, with e rounded up so that d times e holds all n windows.
// For 6 the loop makes 6/1, 1/6, 3/2 and 2/3, then meets 2/3 again and skips it; 2/3 is selected
// with 2 columns and 3 rows. For 7 the entry 4/2 leaves one cell empty.
TWindowCombinations FillWindowCombinations(int32_t n) {
  TWindowCombinations out;
  if (n < 1) return out;
  const int32_t loops = n == 1 ? 1 : (n + 1) / 2 + 2;
  int32_t best = loops;
  for (int32_t i = 1; i <= loops; ++i) {
    const int32_t d = (i + 1) / 2;
    const int32_t e = n / d + (n % d > 0 ? 1 : 0);
    const std::string text = i % 2 == 1 ? std::to_string(e) + "/" + std::to_string(d)
                                        : std::to_string(d) + "/" + std::to_string(e);
    if (std::find(out.Items.begin(), out.Items.end(), text) != out.Items.end()) continue;
    out.Items.push_back(text);
    // A later entry wins a tie, so the most nearly square d/e pair is shown.
    if (std::abs(d - e) <= best) {
      out.Columns = d;
      out.Rows = e;
      out.Selected = int32_t(out.Items.size()) - 1;
      best = std::abs(d - e);
    }
  }
  return out;
}

bool ParseWindowCombination(const std::string& text, int32_t& columns, int32_t& rows) {
  if (text.empty()) {
    columns = rows = 1;
    return true;
  }
  const size_t slash = text.find('/');
  // Both numbers go into locals first, so a bad second half does not change the columns alone. The
  // range is not checked here: 0/3 parses, and LayOutWindowsMode returns no windows for a count
  // below 1.
  int32_t c = 0, r = 0;
  if (slash == std::string::npos || !TryParseInt(text.substr(0, slash), c) || !TryParseInt(text.substr(slash + 1), r))
    return false;
  columns = c;
  rows = r;
  return true;
}

TWindowsModeLayout LayOutWindowsMode(const TWindowsModeInput& in) {
  TWindowsModeLayout out;
  if (in.Columns < 1 || in.Rows < 1) return out;
  const int32_t boxW = in.BoxWidth - 4, boxH = in.BoxHeight - 4;
  out.PlotXScale = 1.0f / float(in.Columns);
  out.PlotYScale = 1.0f / float(in.Rows);
  const int32_t vMargin = in.BottomMargin ? in.MarginBottom : in.MarginTop;
  for (int32_t i = 1; i <= in.Rows; ++i) {
    for (int32_t j = 1; j <= in.Columns; ++j) {
      TWindowsModeWindow w;
      // Multiplying before dividing keeps rounding from adding up: with boxW 1000 and 3 columns
      // the offsets are 0, 333 and 666.
      w.OffsetX = in.ImageLeft + (j - 1) * boxW / in.Columns;
      w.OffsetY = in.ImageTop + (i - 1) * boxH / in.Rows;
      // With 3 columns and 2 rows, the first window of the second row is number 4 when sorted by
      // rows and 2 otherwise.
      w.Number = in.SortByRows ? (i - 1) * in.Columns + j : (j - 1) * in.Rows + i;
      if (w.Number < 1 || w.Number > kMaxCutWindows) continue;
      TWindowRect& r = w.Rect;
      r.Left = in.MarginLeft + w.OffsetX;
      r.Top = in.MarginTop + w.OffsetY;
      r.Right = RoundToInt(boxW * double(out.PlotXScale)) + r.Left - in.MarginLeft - in.MarginRight;
      r.Bottom = RoundToInt(boxH * double(out.PlotYScale)) + r.Top - in.MarginTop -
                 (in.BottomMargin ? in.MarginBottom : 0);
      int32_t width = r.Right - r.Left, height = r.Bottom - r.Top;
      if (in.DistortionFree && width > 0 && height > 0 && in.Rows * in.MarginTop + 4 < in.BoxHeight &&
          in.HExtent > 0 && in.VExtent > 0) {
        // Under a quarter turn the horizontal pixels carry the vertical extent.
        const double hExtent = in.Rotated90 ? in.VExtent : in.HExtent;
        const double vExtent = in.Rotated90 ? in.HExtent : in.VExtent;
        // Pixels per unit of length. A 400 x 300 window for extents 100 x 50 has ph 4 and pv 6, so
        // the height drops to 4 * 50 = 200.
        const double ph = width / hExtent, pv = height / vExtent;
        // The finer axis is coarsened to the other one.
        if (ph > pv) {
          width = RoundToInt(pv * hExtent);
          // The margins are added back because the next window takes them off again when it
          // derives Right from this scale, and so starts from the fitted width. The offsets still
          // follow the full cells.
          out.PlotXScale = float(double(in.MarginLeft + width + in.MarginRight) / boxW);
        } else {
          height = RoundToInt(ph * vExtent);
          out.PlotYScale = float(double(vMargin + height) / boxH);
        }
        r.Right = r.Left + width - 1;
        r.Bottom = r.Top + height - 1;
      }
      // Windows placed before the failing one stay in the list, so TooSmall has to be checked as
      // well as the list.
      if (r.Left >= r.Right || r.Top >= r.Bottom) {
        out.TooSmall = true;
        return out;
      }
      out.Windows.push_back(w);
    }
  }
  return out;
}

void FitBoxFreeOfDistortion(int32_t& Width, int32_t& Height, double HExtent, double VExtent, bool Rotated90,
                            int32_t MarginLeft, int32_t MarginTop, int32_t MarginBottom) {
  if (VExtent <= 0 || HExtent <= 0) return;
  const double a = Rotated90 ? VExtent / HExtent : HExtent / VExtent;
  if (a > 1) {
    // Margins do not scale, so they are taken off before the ratio is applied and added
    // afterwards. With Width 450, MarginLeft 50, a = 2 and vertical margins of 50 together, the
    // wanted height is 250; if Height is only 150, Width shrinks to 250 instead.
    const int32_t wanted = RoundToInt((Width - MarginLeft) / a) + MarginTop + MarginBottom;
    if (Height < wanted) {
      Width = RoundToInt(a * (Height - MarginTop - MarginBottom)) + MarginLeft;
    } else {
      Height = wanted;
    }
  } else if (a > 0) {
    const int32_t wanted = RoundToInt(a * (Height - MarginTop - MarginBottom)) + MarginLeft;
    if (Width < wanted) {
      Height = RoundToInt((Width - MarginLeft) / a) + MarginTop + MarginBottom;
    } else {
      Width = wanted;
    }
  }
}

namespace {

// Fits a total extent U x V into W x H (one of them shrinks) and returns the
// units per pixel after fitting.
void FitExtent(double U, double V, int32_t& W, int32_t& H, double& u, double& v) {
  u = W > 0 ? U / W : 0;
  v = H > 0 ? V / H : 0;
  // The axis with more units per pixel sets the scale and the other side shrinks: 200 x 100 units
  // in 100 x 100 pixels give u 2 and v 1, so H becomes 50.
  if (u > v) {
    if (u > 0) H = RoundToInt(H * v / u);
  } else if (v > 0) {
    W = RoundToInt(W * u / v);
  }
  // Computed again because rounding W or H to whole pixels shifts the scale slightly.
  u = W > 0 ? U / W : 0;
  v = H > 0 ? V / H : 0;
}

int32_t Pixels(double extent, double perPixel) { return perPixel > 0 ? RoundToInt(extent / perPixel) : 0; }

}  // namespace

TXYZLayout LayOutXYZCutWindows(const TXYZLayoutInput& in) {
  TXYZLayout out;
  const double ex = in.ExtentX, ey = in.ExtentY;
  double ez = in.ExtentTime;
  bool trueScale = in.TimeFreeOfDistortion;
  if (trueScale) {
    const double depth = ez * in.DepthFactor;
    // A depth outside 1/20 to 20 times either horizontal extent would leave a window too thin to
    // use, so the time axis falls back to the nominal height of the grouping.
    if (depth < 0.05 * ex || depth < 0.05 * ey || depth > 20 * ex || depth > 20 * ey) {
      out.ZScaleRefused = true;
      trueScale = false;
    } else {
      ez = depth;
    }
  }
  int32_t W = in.Width, H = in.Height;
  double u = 0, v = 0;
  switch (in.Grouping) {
    case 0: {  // "by geometry"
      // Without a true scale the time axis borrows the shorter horizontal extent. With 100 x 60
      // units in 800 x 600 pixels the slice is 500 x 300, the y-cut the same below it, and the
      // x-cut 300 x 300 to its right.
      if (!trueScale) ez = std::min(ex, ey);
      FitExtent(ex + ez, ey + ez, W, H, u, v);
      out.Slice = {0, 0, Pixels(ex, u), Pixels(ey, v)};
      out.YCut = {0, out.Slice.Height, out.Slice.Width, Pixels(ez, v)};
      out.XCut = {out.Slice.Width, 0, Pixels(ez, v), out.Slice.Height};
      break;
    }
    case 1: {  // "by colums/rows"
      // Half of ey makes the two stacked cuts together as high as the slice beside them.
      if (!trueScale) ez = ey / 2;
      FitExtent(2 * ex, std::max(ey, 2 * ez), W, H, u, v);
      out.Slice = {0, 0, W / 2, Pixels(ey, v)};
      out.YCut = {out.Slice.Width, 0, out.Slice.Width, Pixels(ez, v)};
      out.XCut = {out.Slice.Width, out.YCut.Height, out.YCut.Width, out.YCut.Height};
      break;
    }
    case 2: {  // "by rows/colums"
      const double needed = trueScale ? std::max(2 * ey, ey + ez) : 2 * ey;
      FitExtent(ex, needed, W, H, u, v);
      out.Slice = {0, 0, W, Pixels(ey, v)};
      out.YCut = {0, out.Slice.Height, W / 2, Pixels(trueScale ? ez : ey, v)};
      out.XCut = {out.YCut.Width, out.Slice.Height, out.YCut.Width, out.YCut.Height};
      break;
    }
    case 3: {  // "by colums"
      if (in.XYFreeOfDistortion) {
        FitExtent(2 * ex + ey, ey, W, H, u, v);
      } else {
        // Three equal columns: u is chosen so that ex fills a third of the width, whatever ey is.
        u = W > 0 ? 3 * ex / W : 0;
        const double high = trueScale ? std::max(ey, ez) : ey;
        v = H > 0 ? high / H : 0;
      }
      out.YCut = {0, 0, Pixels(ex, u), Pixels(trueScale ? ez : ey, v)};
      out.Slice = {out.YCut.Width, 0, out.YCut.Width, H};
      out.XCut = {2 * out.YCut.Width, 0, in.XYFreeOfDistortion ? Pixels(ey, u) : W / 3, out.YCut.Height};
      break;
    }
    default: {  // "by rows"
      const double high = trueScale ? std::max(3 * ey, ey + 2 * ez) : 3 * ey;
      if (in.XYFreeOfDistortion) {
        FitExtent(std::max(ex, ey), high, W, H, u, v);
      } else {
        u = W > 0 ? ex / W : 0;
        v = H > 0 ? high / H : 0;
      }
      out.YCut = {0, 0, Pixels(ex, u), Pixels(trueScale ? ez : ey, v)};
      out.Slice = {0, out.YCut.Height, out.YCut.Width, Pixels(ey, v)};
      // Without equal xy scales the x-cut gets its own scale, so that ey fills the whole width
      // just as ex does above.
      const double xPerPixel = in.XYFreeOfDistortion ? u : (W > 0 ? ey / W : 0);
      out.XCut = {0, out.YCut.Height + out.Slice.Height, Pixels(ey, xPerPixel), out.YCut.Height};
      break;
    }
  }
  return out;
}

int32_t NextAutoscrollPosition(const TAutoscrollStep& s) {
  // The cube view keeps the bar inside the shown sub-cube: a step beyond its
  // bound would only be put back.
  const int64_t cut = int64_t(s.Position) * s.CutStep;
  // Only the bound in the direction of travel counts, so a bar resting on the lower bound can
  // still move forward. With CutStep 5 and SubCubeMax 35, position 7 gives cut 35 and the result
  // is -1.
  if (s.Forward) return s.Position < s.Max && !(s.CubeMode && cut >= s.SubCubeMax) ? s.Position + 1 : -1;
  return s.Position > s.Min && !(s.CubeMode && cut <= s.SubCubeMin) ? s.Position - 1 : -1;
}

bool AutoscrollEndsAt(const TAutoscrollStep& s) {
  if (!s.CubeMode) return false;
  const int64_t cut = int64_t(s.Position) * s.CutStep;
  // Both bounds are tested whatever the direction, so this belongs after the step; asked before
  // it, a run starting on a bound would end at once.
  return cut >= s.SubCubeMax || cut <= s.SubCubeMin;
}

std::string FormatReadoutNumber(double v) {
  const double a = std::fabs(v);
  // The limits are exclusive: exactly 1000 still gets three decimals and exactly 10 gets five.
  const int decimals = a > 1000 ? 1 : a > 10 ? 3 : 5;
  std::string text = a >= 1e8 ? FormatGeneral(v, 8) : FormatFixed(v, 0, decimals);
  if (text.size() > 20) text.resize(20);
  return text;
}

std::string FormatReadoutAmplitude(double v) {
  return std::fabs(v) >= 1e8 ? FormatGeneral(v, 8) : FormatFixed(v, 0, 1);
}
