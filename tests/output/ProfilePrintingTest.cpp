/*
 * Checks how a profile gets on paper: the split into bitmap strips, the refusals and size
 * computation of the print routine, the stretched paste, the printer title and the print dialog.
 * Both fixtures reset the global program state before a test, and the code under test reads and
 * changes the same globals (Slots, Plot, Files, PrintSettings, ProgramFonts), so the tests arrange
 * and assert through them. Messages land in a scripted prompter and pages in a recording device
 * instead of reaching a user or a printer. The dialog tests click real widgets, which need the
 * application object first.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "display/PlotOptionsDialog.h"
#include "output/ProfilePrinting.h"
#include "output/VorlenPrint.h"
#include "PrintTestSupport.h"
#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PrintSettings.h"
#include "state/ProgramFontState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ModalAnswers.h"
#include "support/TestApplication.h"

namespace {


class ProfilePrintingTest : public ::testing::Test {
 protected:
  // Slot 1 gets a valid range of 100 by 50, so a test has to spoil only the value it is about. The
  // refusal test also calls this by hand between its cases; it resets neither the prompter nor the
  // device.
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    Slots.PlotXMin[1] = 0;
    Slots.PlotXMax[1] = 100;
    Slots.PlotYMin[1] = 0;
    Slots.PlotYMax[1] = 50;
  }
  ScopedScriptedPrompter prompter;
  RecordingPrintDevice device{vtest::A4At254()};
};

// A result of 0 means one bitmap without strips, so the count jumps from 0 to 2: 32000 traces fit,
// 32001 do not. By traces, 70000 / 32000 = 2.19 is rounded up to 3. For the padded case, 1001
// bytes a row become 1004, and 1004 x 3985 = 4,000,940.
TEST(FastPrintStrips, PartitionsByTracesAndBytes) {
  struct Case {
    int traces, samples, maxScans, strips;
  } cases[] = {
      {70000, 50, 32000, 3},   // 3,500,000 bytes: the trace limit decides
      {70000, 500, 32000, 9},  // 35,000,000 bytes: the byte limit decides
      {1000, 50, 32000, 0},    // one bitmap
      {1000, 5000, 32000, 2},  // 5,000,000 bytes
      {1001, 3985, 32000, 2},  // 3,988,985 bytes, but rows padded to 1004 bytes exceed the limit
      {32000, 10, 32000, 0},
      {32001, 10, 32000, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FastPrintStripCount(c.traces, c.samples, c.maxScans), c.strips) << c.traces << " x " << c.samples;
}

// The order of the checks is part of the test. The first three cases load no file and still get
// their own message, so those checks run before the one for the primary file; the later cases need
// a file name to get past it.
TEST_F(ProfilePrintingTest, RefusalsComeBeforeAnyDocument) {
  struct Case {
    const char* message;
    // A plain function pointer takes only lambdas without captures, so a case can arrange nothing
    // but global state.
    void (*arrange)();
  } cases[] = {
      {"axis range <= 0", [] { Slots.PlotXMax[1] = 0; }},
      {"axis range <= 0", [] { Slots.PlotYMax[1] = Slots.PlotYMin[1]; }},
      {"pointmode with activated option TraceHeaderDistancies not supported for printing",
       [] { Plot.UseTraceHeaderDistances = true; }},
      {"no primary file loaded", [] {}},
      {"page blocking activated - profile length / page <= 0",
       [] {
         Files.DataFileNames[1] = "x.DAT";
         PrintSettings.PrintPageBlockingMode = true;
         PrintSettings.PrintPageBlockingValue = 0;
       }},
      {"X-Scale <= 0",
       [] {
         Files.DataFileNames[1] = "x.DAT";
         PrintSettings.PrintXScaleMode = true;
         PrintSettings.PrintXScaleRelation = 0;
       }},
      {"Y-Scale <= 0",
       [] {
         Files.DataFileNames[1] = "x.DAT";
         PrintSettings.PrintYScaleMode = true;
         PrintSettings.PrintYScaleRelation = -1;
       }},
  };
  for (const Case& c : cases) {
    // Settings left by the previous case would trigger its refusal again, and its message would
    // break the count of one below.
    SetUp();
    prompter->clear();
    c.arrange();
    EXPECT_FALSE(PrintProfile(TPrintProfileRequest{}, device)) << c.message;
    ASSERT_EQ(prompter->shown.size(), 1u) << c.message;
    EXPECT_EQ(prompter->shown[0].text, c.message);
    EXPECT_TRUE(device.Pages().empty());
    EXPECT_FALSE(device.Printing());
  }
}

TEST_F(ProfilePrintingTest, SizeOnlyComputesWithoutADocument) {
  TPrintProfileRequest r;
  r.SizeOnly = true;
  Plot.PlotShowAxis = false;
  PrintSettings.PrintPageBlockingMode = true;
  // 40 units a page over the plotted 0 to 100 give 2.5, which counts as 3 pages. No file is loaded
  // here: a size-only request is answered all the same, where a real print is refused.
  PrintSettings.PrintPageBlockingValue = 40;
  ASSERT_TRUE(PrintProfile(r, device));
  EXPECT_TRUE(device.Pages().empty());
  EXPECT_EQ(device.DocumentsEnded(), 0);
  EXPECT_EQ(PrintSettings.PrintPageCount, 3);
  EXPECT_FLOAT_EQ(PrintSettings.TotalPrintSizeX, 10);
  EXPECT_FLOAT_EQ(PrintSettings.TotalPrintSizeY, 8);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(ProfilePrintingTest, BannerPrinterSwitchesOffCentringBlockingAndFrameWithWarnings) {
  TPrinterCaps caps = vtest::A4At254();
  // Apart from these two values the device equals the fixture's A4 one, so the banner treatment
  // hangs on them.
  caps.CurveCaps = 0;
  caps.OffsetX = 0;
  RecordingPrintDevice banner(caps);
  PrintSettings.PrintWithFrame = true;
  PrintSettings.PrintPageBlockingMode = true;
  TPrintProfileRequest r;
  r.SizeOnly = true;
  // The banner limits are warnings and not refusals: the call succeeds, but it changes the user's
  // settings in the global state, even for a size-only request.
  ASSERT_TRUE(PrintProfile(r, banner));
  EXPECT_FALSE(PrintSettings.PrintWithFrame);
  EXPECT_FALSE(PrintSettings.PrintAutoCenter);
  EXPECT_FALSE(PrintSettings.PrintPageBlockingMode);
  EXPECT_FLOAT_EQ(PrintSettings.PrintLeftBorder, 0);
  EXPECT_TRUE(prompter->sawText("banner print - no automatic center,no page blocking and no print frame"));
  EXPECT_TRUE(prompter->sawText("banner print - left boundary is set to 0"));
  // One message covers centring, blocking and frame together, the other the left border.
  EXPECT_EQ(prompter->shown.size(), 2u);
}

// The strip paste copies rows instead of stretching pixel by pixel: the
// page must come out exactly as the painter draws it, for heights that
// stretch by whole and broken factors, with the painter moved and clipped
// as the print has it, and through the painter where rows cannot be copied.
TEST(PasteStretched, EqualsThePaintersStretch) {
  TestApplication();
  struct Case {
    int width, rows, targetHeight;
    QPoint at, origin;
    QRect clip;  // empty: none
    bool smooth;
  } cases[] = {
      {37, 10, 10, {5, 7}, {0, 0}, {}, false},           // one to one
      {37, 10, 60, {5, 7}, {0, 0}, {}, false},           // whole factor
      {64, 500, 2953, {3, 2}, {0, 0}, {}, false},        // the fast print's strips
      {29, 13, 101, {0, 0}, {11, 4}, {}, false},         // painter moved
      {29, 13, 101, {2, 3}, {0, 0}, {2, 3, 30, 102}, false},  // clipped around
      {29, 13, 101, {2, 3}, {0, 0}, {2, 40, 30, 20}, false},  // clipped into
      {29, 40, 17, {2, 3}, {0, 0}, {}, false},           // squeezed
      {29, 13, 101, {2, 3}, {0, 0}, {}, true},           // smoothed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.rows << " -> " << c.targetHeight);
    QImage picture(c.width, c.rows, QImage::Format_RGB32);
    // Neighbouring rows differ in green and neighbouring columns in red, so a paste that is off by
    // one row or column shows up in the comparison.
    for (int y = 0; y < c.rows; ++y)
      for (int x = 0; x < c.width; ++x) picture.setPixel(x, y, qRgb(x * 7 % 256, y % 256, (x + 3 * y) % 256));
    // Only the height is stretched, the width stays that of the picture. 500 rows on 2953 make a
    // factor of about 5.9, so some rows are repeated more often than others.
    const QRect target(c.at, QSize(c.width, c.targetHeight));
    const auto paint = [&](bool painters) {
      // The page is larger than the target on the right and at the bottom, so pixels painted
      // beyond the target are caught too.
      QImage page(c.width + 40, c.targetHeight + 30, QImage::Format_RGB32);
      // A new QImage holds undefined pixels; without the fill the two pages could differ where
      // nothing was painted.
      page.fill(Qt::white);
      QPainter p(&page);
      p.translate(c.origin);
      // The clip is set after the translation and therefore counts in the moved coordinates. A
      // default QRect is empty and leaves the painter unclipped.
      if (!c.clip.isEmpty()) p.setClipRect(c.clip);
      // Smoothing blends neighbouring rows, so the result can't be made by copying rows.
      p.setRenderHint(QPainter::SmoothPixmapTransform, c.smooth);
      if (painters) p.drawImage(target, picture);
      else PasteStretched(p, picture, target);
      p.end();
      return page;
    };
    EXPECT_TRUE(paint(false) == paint(true));
  }
}

// Both kinds of slash end the folder part. Comma, colon and dot turn into underscores, the dot
// before the extension included.
TEST(PrinterTitle, FileNameWithoutFolderInCapitalsWithoutSeparators) {
  EXPECT_EQ(PrinterTitleOfFile("C:\\proj\\ROHDATA\\line,a.dat"), "LINE_A_DAT");
  EXPECT_EQ(PrinterTitleOfFile("/p/line:1.01t"), "LINE_1_01T");
}

class VorlenPrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    // A widget can't be built before the application object, so the dialog is created here and not
    // as a plain member. It comes after the reset because ShowPrintSettings fills the controls
    // from the settings.
    dialog = std::make_unique<TVorlenPrint>();
    dialog->ShowPrintSettings();
  }
  ScopedScriptedPrompter prompter;
  std::unique_ptr<TVorlenPrint> dialog;
};

// One edit serves two settings, the axis length and the scale relation. A click first stores the
// text under the mode that still holds, then switches and shows the other value: 12 is kept as the
// length before 1000 appears as the relation.
TEST_F(VorlenPrintDialogTest, ScaleModeEditsTheRelationAndBordersFollowCentring) {
  EXPECT_EQ(dialog->XLength->text(), "x-axis length[cm]");
  EXPECT_EQ(dialog->XAxisEdit->text(), "10");
  EXPECT_FALSE(dialog->LeftBorderEdit->isEnabled());
  dialog->XAxisEdit->setText("12");
  dialog->XScaleOutput->click();
  EXPECT_TRUE(PrintSettings.PrintXScaleMode);
  EXPECT_FLOAT_EQ(PrintSettings.PrintXAxisLength, 12);
  EXPECT_EQ(dialog->XLength->text(), "x-scale[relation-1:?]");
  EXPECT_EQ(dialog->XAxisEdit->text(), "1000");
  dialog->XAxisEdit->setText("500");
  // Any other button that reads the edits will do to store the 500; here it also frees the left
  // border, which is locked while centring is automatic.
  dialog->AutomaticCenter->click();
  EXPECT_FLOAT_EQ(PrintSettings.PrintXScaleRelation, 500);
  EXPECT_FALSE(PrintSettings.PrintAutoCenter);
  EXPECT_TRUE(dialog->LeftBorderEdit->isEnabled());
  // An unusable partition text leaves the setting alone.
  for (const char* text : {"", "-", ".", ","}) {
    dialog->MaxScansPerPartitionEdit->setText(text);
    dialog->ReadPrintEdits();
    EXPECT_EQ(PrintSettings.MaxScansPerPartition, 32000) << text;
  }
  dialog->MaxScansPerPartitionEdit->setText("1000");
  dialog->ReadPrintEdits();
  EXPECT_EQ(PrintSettings.MaxScansPerPartition, 1000);
}

TEST_F(VorlenPrintDialogTest, PageBlockingAndCurrentZoomExcludeEachOther) {
  const std::string refusal = "use current zoom not allowed for page blocking - please use manual scaling instead";
  // A disabled button ignores click(), so the box has to be enabled for the second half of the
  // test. Page blocking wins both times: it clears a set zoom box, and a later click on the box is
  // taken back.
  dialog->PrintUseActualScroll->setEnabled(true);
  dialog->PrintUseActualScroll->setChecked(true);
  dialog->PageBlocking->click();
  EXPECT_TRUE(PrintSettings.PrintPageBlockingMode);
  EXPECT_FALSE(dialog->PrintUseActualScroll->isChecked());
  EXPECT_TRUE(prompter->sawText(refusal));
  EXPECT_TRUE(dialog->PageBlockingEdit->isEnabled());
  prompter->clear();
  dialog->PrintUseActualScroll->click();
  EXPECT_FALSE(dialog->PrintUseActualScroll->isChecked());
  EXPECT_TRUE(prompter->sawText(refusal));
}

// Page blocking without fixed axis steps suggests them; Yes opens the plot
// options over the dialog.
TEST_F(VorlenPrintDialogTest, PageBlockingSuggestsManualAxisSteps) {
  const std::string question =
      "you should activate the manual axis labelling (option man.) within the plotoptions for page blocking";
  // The test never hands this object to the print dialog, yet expects exactly this instance to be
  // opened.
  TPlotOptions options;
  struct Case {
    bool manual;
    PromptAnswer answer;
    bool asked, opened;
  } cases[] = {{true, PromptAnswer::Yes, false, false},
               {false, PromptAnswer::No, true, false},
               {false, PromptAnswer::Yes, true, true}};
  for (const Case& c : cases) {
    Plot.ManualAxisIncrements = c.manual;
    // Blocking is switched off and the controls refreshed, so that the click below turns it on in
    // each case.
    PrintSettings.PrintPageBlockingMode = false;
    dialog->ShowPrintSettings();
    prompter->clear();
    prompter->answers.push_back(c.answer);
    bool opened = false;
    {
      // The options run modally inside the click, which would not return unless something closed
      // them.
      ModalAnswers answer([&](QWidget* modal) {
        opened = modal == &options;
        modal->close();
      });
      dialog->PageBlocking->click();
    }
    QCoreApplication::processEvents();
    // The answer decides only whether the options open; page blocking is on even after No.
    EXPECT_TRUE(PrintSettings.PrintPageBlockingMode);
    EXPECT_EQ(prompter->sawText(question), c.asked) << c.manual;
    EXPECT_EQ(opened, c.opened) << c.manual;
    EXPECT_FALSE(options.isVisible());
  }
  // Turning page blocking off asks nothing.
  prompter->clear();
  // Manual steps stay off, so the question would appear if switching off asked it.
  Plot.ManualAxisIncrements = false;
  dialog->PageBlocking->click();
  EXPECT_FALSE(prompter->sawText(question));
}

// The font buttons take face, style and colour; the axis room follows the text font.
TEST_F(VorlenPrintDialogTest, FontButtonsTakeTheChosenFontAndColour) {
  QFont big = ProgramFonts.TextFont.Font;
  big.setPointSize(40);
  big.setBold(true);
  // This stands in for the font dialog. It holds a reference to the local font and is replaced
  // before the test ends.
  dialog->ChooseFont = [&big](QFont& font, QColor& color) {
    font = big;
    color = Qt::blue;
    return true;
  };
  // Zero marks the axis room as not computed, so a later positive value proves that the click
  // computed it.
  Plot.AxisWidth = Plot.AxisHeight = 0;
  dialog->TextFontButton->click();
  EXPECT_EQ(ProgramFonts.TextFont.Font.pointSize(), 40);
  EXPECT_TRUE(ProgramFonts.TextFont.Font.bold());
  // Blue sits in the highest of the three bytes and red in the lowest, the reverse of Qt's RGB
  // order.
  EXPECT_EQ(ProgramFonts.TextFont.Color, 0xFF0000) << "blue, in the settings' order";
  EXPECT_GT(Plot.AxisHeight, 40);
  // The symbol font leaves the axis room alone; a cancelled choice keeps the font.
  Plot.AxisWidth = Plot.AxisHeight = 0;
  dialog->SymbolFontButton->click();
  EXPECT_EQ(Plot.AxisHeight, 0);
  dialog->ChooseFont = [](QFont&, QColor&) { return false; };
  dialog->NumberFontButton->click();
  EXPECT_NE(ProgramFonts.NumberFont.Font.pointSize(), 40);
  EXPECT_GT(Plot.AxisHeight, 0) << "recomputed also without a choice";
}

}  // namespace
