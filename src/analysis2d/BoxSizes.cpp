/*
 * Computes all positions from the measures handed in, without touching a control. The height of
 * the image area is settled first, then image 1 is placed, and images 2 to 4 are derived from it
 * by offsets. Scroll bars, information strips and the colour bar follow from those rectangles, so
 * the order of the blocks matters. Element 0 of the arrays stands for no line.
 */
#include <algorithm>

#include "analysis2d/BoxSizes.h"
#include "state/AnalysisState.h"

namespace {

TBoxRect Below(const TBoxRect& image, int thickness) {
  return {image.Left, image.Top + image.Height, image.Width, thickness};
}
TBoxRect RightOf(const TBoxRect& image, int thickness) {
  return {image.Left + image.Width, image.Top, thickness, image.Height};
}
TBoxRect StripAbove(const TBoxRect& image, int height) { return {image.Left, image.Top - height, image.Width, height}; }

}  // namespace

TBoxSizes GenerateBoxSizes(const TBoxSizeInput& in, bool ResetImageBitmap) {
  TBoxSizes out;
  out.ImageInfoHeight = in.FileInfo ? kFileInfoHeight : 0;
  out.SwapButtonsEnabled = in.ShownLineCount <= 2;

  // The area is measured first; a changed height would otherwise make the
  // layout run once more with bitmap renewal, ending where this one does.
  const int measured = in.WindowHeight - in.TopPanelsHeight - out.ImageInfoHeight - kImageAreaMargin;
  out.ImageAreaHeight = in.ImageAreaHeight;
  if (measured != in.ImageAreaHeight) {
    out.ImageAreaHeight = measured;
    out.AreaHeightChanged = true;
  }
  // A changed area height forces new bitmaps even if the caller did not ask for them.
  out.RenewBitmaps = ResetImageBitmap || out.AreaHeightChanged;

  const int A = out.ImageAreaHeight, Aw = in.ImageAreaWidth, sb = in.ScrollBarThickness;
  const int c = in.ShownLineCount;
  const int infoH = in.Image1InfoHeight;
  const int add2 = in.Add2ColumInStrip ? in.Add2ColumHeight : 0;
  auto& img = out.Image;

  // h is the share of the area including the horizontal scroll bar, which is why sb is taken off.
  // The top adds up everything stacked above the image.
  const auto placeImage1 = [&](int h, int width) {
    img[1].Height = h - sb;
    img[1].Top = in.Panel1Top + in.Panel1Height + out.ImageInfoHeight + in.VisiblePanelsHeight + add2;
    img[1].Left = in.ImageLeftOffset;
    img[1].Width = width;
  };
  const int fullWidth = Aw - sb - (in.ColorBars ? in.ColorBarWidth : 0);

  if (in.SplitVertical) {
    // The count c divides here, so it must be at least 1. With A 617, c 2, strips of 20 and sb 17,
    // each image is (617 - 20) / 2 - 17 = 281 high, and image 2 starts 281 + 20 + 17 = 318 below
    // image 1.
    placeImage1((A - (c - 1) * infoH) / c, fullWidth);
    for (int k = 2; k <= 4; ++k)
      img[k] = {img[1].Left, img[1].Top + (k - 1) * (img[1].Height + out.ImageInfoHeight + sb), img[1].Width,
                img[1].Height};
  } else if (in.SplitHorizontal) {
    // With Aw 900, a colour bar of 100, c 2 and sb 17 the width is 800 / 2 - 17 = 383, and image 2
    // starts 400 to the right.
    const int width = (in.ColorBars ? (Aw - in.ColorBarWidth) / c : Aw / c) - sb;
    placeImage1(A, width);
    for (int k = 2; k <= 4; ++k)
      img[k] = {img[1].Left + (k - 1) * (img[1].Width + sb), img[1].Top, img[1].Width, img[1].Height};
  } else {
    if (c < 3) {
      placeImage1(A, fullWidth);
    } else {
      const int width = in.ColorBars ? Aw / 2 - in.ColorBarWidth / 2 - in.WindowFrameWidth / 2 - sb / 2 : Aw / 2 - sb;
      placeImage1((A - infoH) / 2, width);
    }
    img[2] = img[3] = img[4] = TBoxRect{};
    if (in.PlotShowSecondLine) {
      // With fewer than three lines the second line shares the rectangle of image 1; from three on
      // it gets the cell to the right.
      const TBoxRect R = c >= 3 ? TBoxRect{img[1].Left + img[1].Width + sb, img[1].Top, img[1].Width, img[1].Height}
                                : img[1];
      const TBoxRect B{img[1].Left, img[1].Top + img[1].Height + out.ImageInfoHeight + sb, img[1].Width,
                       img[1].Height};
      if (in.SplitOverlay) {
        img[3] = R;
        img[2] = B;
      } else {
        img[2] = R;
        img[3] = B;
      }
      img[4] = {img[1].Left + img[1].Width + sb, B.Top, img[1].Width, img[1].Height};
    }
  }
  if (in.Add2ColumInStrip) out.Add2ColumWidth = img[1].Width;

  for (int n = 1; n <= 4; ++n) {
    out.HorScrollBar[n] = Below(img[n], sb);
    out.VerScrollBar[n] = RightOf(img[n], sb);
    out.Info[n] = StripAbove(img[n], out.ImageInfoHeight);
  }
  out.InfoPlaced = {false, true, true, false, false};
  if (in.Add2ColumVisible && in.Add2ColumInStrip) out.Add2ColumTop = out.Info[1].Top - in.Add2ColumHeight;

  out.ScrollBarsVisible = {false, true, false, false, false};
  if (in.SplitVertical || in.SplitHorizontal || in.SplitOverlay || c > 2) {
    out.ScrollBarsVisible[2] = true;
    if (c > 2) out.ScrollBarsVisible[3] = out.InfoPlaced[3] = true;
    if (c > 3) out.ScrollBarsVisible[4] = out.InfoPlaced[4] = true;
  }

  if (in.ColorBars) {
    out.ColorBarVisible = true;
    // The bar is centred on the area: with A 600 and a height of 500 it starts 50 below the area's
    // top.
    const int h = std::min(in.ColorBarMaxHeight, A);
    const int stripAbove = (in.Add2ColumVisible && in.Add2ColumInStrip) ? in.Add2ColumHeight : 0;
    out.ColorBar = {in.ImageLeftOffset + Aw - in.ColorBarWidth + 2,
                    in.Panel1Top + in.Panel1Height + out.ImageInfoHeight + A / 2 - h / 2 + in.VisiblePanelsHeight +
                        stripAbove,
                    in.ColorBarWidth, h};
  }
  out.WorkingInfoHeight = kImageAreaMargin - 3;
  out.WorkingInfoWidth = Aw - in.ImageShowSizeWidth - in.ImageShowSizeLeft;
  return out;
}
