// The part of the 2D window a copy or a movie frame takes.
#include <gtest/gtest.h>

#include "analysis2d/WindowCapture.h"

namespace {

TEST(WindowCapture, RectangleByKindPanelsAndFace) {
  struct Case {
    const char* what;
    TCaptureLayout layout;
    TCaptureRect expected;
  };
  TCaptureLayout base;
  base.PictureWidth = 1000;
  base.PictureHeight = 700;
  base.Panel1Height = 40;
  base.HorScrollBarHeight = 16;
  base.WorkingInfoPanelTop = 680;
  TCaptureLayout movie = base;
  movie.MovieFrame = true;
  TCaptureLayout panels = base;
  panels.ToolPanelHeights = {30, 25};
  TCaptureLayout moviePanels = movie;
  moviePanels.ToolPanelHeights = {30};
  TCaptureLayout noStatus = base;  // the picture ends above the status line
  noStatus.WorkingInfoPanelTop = 700;
  TCaptureLayout movieNoStatus = movie;
  movieNoStatus.WorkingInfoPanelTop = 720;
  TCaptureLayout crosshole = base;
  crosshole.CrossholePanelWidth = 180;
  const std::vector<Case> cases = {
      {"copy", base, {1, 20, 1000, 680 - 20 - 1}},
      {"movie frame", movie, {1, 40, 1000, 680 - 40 - 1}},
      {"copy with two panels", panels, {1, 20 + 55, 1000, 680 - 20 - 1 - 55}},
      {"movie with a panel", moviePanels, {1, 70, 1000, 680 - 40 - 1 - 30}},
      {"copy, status line outside", noStatus, {1, 20, 1000, 700 - 20 - 16}},
      {"movie, status line outside", movieNoStatus, {1, 40, 1000, 700 - 40 - 16}},
      {"crosshole face", crosshole, {180, 20, 820, 659}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TCaptureRect r = ComputeCaptureRect(c.layout);
    EXPECT_EQ(r.Left, c.expected.Left);
    EXPECT_EQ(r.Top, c.expected.Top);
    EXPECT_EQ(r.Width, c.expected.Width);
    EXPECT_EQ(r.Height, c.expected.Height);
  }
  // The data area ends where it ended with the panels closed: the panels
  // only take rows off its top.
  const TCaptureRect open = ComputeCaptureRect(panels), closed = ComputeCaptureRect(base);
  EXPECT_EQ(open.Top + open.Height, closed.Top + closed.Height);
  // Nothing left: an empty rectangle rather than a negative one.
  TCaptureLayout tiny = base;
  tiny.ToolPanelHeights = {900};
  EXPECT_EQ(ComputeCaptureRect(tiny).Height, 0);
}

}  // namespace
