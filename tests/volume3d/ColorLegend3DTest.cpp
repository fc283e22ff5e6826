// The 3D window's amplitude legend is written in the program's number font.
#include <gtest/gtest.h>

#include <QAction>

#include "state/ProgramFontState.h"
#include "volume3d/Window3DFixture.h"

namespace {

using ColorLegend3DTest = window3dtest::Window3DTest;

// Both pictures come from the same window, one drawn with the number font at 6 points and one at
// 14.
TEST_F(ColorLegend3DTest, LegendFollowsTheNumberFont) {
  ProgramFonts.NumberFont.Font.setPointSize(6);
  window->ShowColorBars->trigger();
  ASSERT_TRUE(window->ShowColorBars->isChecked());
  const QImage small = window->ColorBarPicture.copy();
  ASSERT_FALSE(small.isNull());

  ProgramFonts.NumberFont.Font.setPointSize(14);
  // One trigger hides the bars and the next shows them again, which draws the picture anew.
  window->ShowColorBars->trigger();
  window->ShowColorBars->trigger();
  const QImage large = window->ColorBarPicture.copy();
  ASSERT_EQ(large.size(), small.size());
  EXPECT_NE(large, small);
}

}  // namespace
