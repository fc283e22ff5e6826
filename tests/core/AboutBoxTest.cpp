/*
 * Checks the texts of the about box and the helpers that format its figures. The box tests reset
 * the program state, set the globals or the fake machine figures, and only then construct
 * TAboutBox, because they read its labels with no refresh in between. The helper test feeds band
 * edges straight into the two formatting functions.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/AboutBox.h"
#include "core/AboutFigures.h"
#include "core/MachineCaps.h"
#include "platform/Numbers.h"
#include "platform/SystemInfo.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

TEST(AboutBox, FaceDecidesEditionCaptionAndTheF3Line) {
  TestApplication();
  struct Case {
    bool lumox, crosshole;
    const char* caption;
    const char* edition;
    bool f3Shown;
  };
  const Case cases[] = {
      {false, false, "About Vorlen-Win", "Vorlen-Win  1.0", true},
      {true, false, "About Vorlen2DLumox", "Vorlen2DLumox 1.0", false},
      {false, true, "About Tervala", "tervala testing 1.0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ResetProgramState();
    GlobalSettings.Lumox2DMode = c.lumox;
    GlobalSettings.CrossholeMode = c.crosshole;
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), c.caption);
    EXPECT_EQ(box.Label1->text(), c.edition);
    // isHidden() reads the label's own flag; isVisible() would be false in each case, because the
    // box is not shown in this test.
    EXPECT_EQ(!box.Label15->isHidden(), c.f3Shown);
    EXPECT_EQ(box.Label21->text(), "\"<\" and \">\" keys: the plotscale value can be changed ");
  }
}

TEST(AboutBox, FiguresComeFromTheMachineAndCloseWithOkOrEscape) {
  TestApplication();
  ResetProgramState();
  ScopedFakeSystemInfo machine;
  machine->total = 16ull << 30;
  machine->available = 4ull << 30;
  // The extra 1023 bytes are less than a kilobyte and must be dropped, so the label still reads
  // 1,234,567 KB.
  machine->free = 1234567ull * 1024 + 1023;
  MachineCaps.ScreenBitsPerPixel = 16;
  TAboutBox box;
  EXPECT_EQ(box.PhysMem->text(), "16,777,216 KB");
  EXPECT_EQ(box.AvailMem->text(), "4,194,304 KB");
  EXPECT_EQ(box.FreeRes->text(), "75 %");
  EXPECT_EQ(box.FreeDiskSpace->text(), "1,234,567 KB");
  EXPECT_EQ(box.ColorsAvailable->text(), "High Color");
  EXPECT_TRUE(box.TotalMemoryAllocated->text().endsWith(" KB"));
  EXPECT_EQ(box.width(), box.ControlPanel->x() + box.ControlPanel->width() + 2);
  EXPECT_EQ(box.height(), box.ControlPanel->y() + box.ControlPanel->height() + 2);

  box.show();
  QTest::mouseClick(box.OKButton, Qt::LeftButton);
  EXPECT_FALSE(box.isVisible());
  // The click has already hidden the box, so without showing it again the Escape check would pass
  // by itself.
  box.show();
  QTest::keyClick(&box, Qt::Key_Escape);
  EXPECT_FALSE(box.isVisible());
  EXPECT_TRUE(box.OKButton->isDefault());
}

TEST(AboutFigures, KilobyteTextsAndColourDepths) {
  // Only whole kilobytes count, and zero of them prints no digit: 1023 bytes give just " KB". The
  // grouping sign is the counterpart of the decimal separator, so ',' yields 1.234.567.
  const struct {
    uint64_t bytes;
    char separator;
    const char* text;
  } kb[] = {{0, '.', " KB"},
            {1023, '.', " KB"},
            {1024, '.', "1 KB"},
            {999ull * 1024, '.', "999 KB"},
            {1000ull * 1024, '.', "1,000 KB"},
            {1234567ull * 1024, ',', "1.234.567 KB"}};
  for (const auto& c : kb) {
    SetDecimalSeparator(c.separator);
    EXPECT_EQ(FormatKilobytes(c.bytes), c.text) << c.bytes;
  }
  SetDecimalSeparator('.');
  // Two rows per band mark its limits: 8 and 15 bits both read 256, while 16 starts High Color.
  const struct {
    int bits;
    const char* text;
  } colours[] = {{1, "16"},          {7, "16"},          {8, "256"},         {15, "256"},
                 {16, "High Color"}, {23, "High Color"}, {24, "True Color"}, {32, "True Color"}};
  for (const auto& c : colours) EXPECT_EQ(ColorsAvailableText(c.bits), c.text) << c.bits;
}
