// The print of the line choice's map: scale relation to axis length, the
// layout limits, checked on the PDF by pdftoppm.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "geometry/LineMap.h"
#include "output/LineMapPrint.h"
#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "state/LineChoiceState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "support/TestApplication.h"
#include "support/PdfPrinter.h"

namespace fs = std::filesystem;

namespace {

// The PDF is produced and measured at this same resolution, so a length in centimetres becomes
// pixels as cm / 2.54 * kDpi.
constexpr int kDpi = 100;

// Sets up a map 200 m wide and 100 m high with one line, at a scale of 1:1000 on both axes. The
// tests change the scale or the device and print through PrintLineMapOn. Line choice, print
// settings and profile are global, so they are reset before and after each test.
class LineMapPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("linemap_print_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    Profile.DistanceDimension = "METER";
    LineChoiceState& s = LineChoice;
    s.MapXMin = 0;
    s.MapXMax = 200;
    s.MapYMin = 0;
    s.MapYMax = 100;
    s.Lines = {{"A.DAT", false, {20, 180, 50, 50}, -1}};
    s.ListedLineCount = 1;
    PrintSettings.PrintXScaleMode = PrintSettings.PrintYScaleMode = true;
    PrintSettings.PrintXScaleRelation = PrintSettings.PrintYScaleRelation = 1000;
    PrintSettings.PrintAutoCenter = false;
    PrintSettings.PrintLeftBorder = 1;
    PrintSettings.PrintUpperBorder = 1;
  }
  void TearDown() override {
    fs::remove_all(folder_);
    ResetProgramState();
  }
  fs::path folder_;
  ScopedScriptedPrompter prompter_;
};

}  // namespace

TEST_F(LineMapPrintTest, ScaleOneToThousandGivesTwentyCentimetres) {
  const fs::path pdf = folder_ / "map.pdf";
  QtPrintDevice device;
  PrintToPdf(device, pdf.string(), kDpi);
  PrintSettings.PrintLandscapeMode = true;
  {
    // The command lives only in this block, so its destructor has run before the script opens the
    // PDF.
    const ConfirmedPrintCommand command(device);
    ASSERT_TRUE(PrintLineMapOn(LineChoice, device, ""));
  }
  // 200 m at 1:1000 is 0.2 m, or 20 cm, and 100 m is 10 cm.
  EXPECT_FLOAT_EQ(PrintSettings.PrintXAxisLength, 20);
  EXPECT_FLOAT_EQ(PrintSettings.PrintYAxisLength, 10);
  EXPECT_EQ(LineChoice.MapMarginTop, 0) << "the screen margins are back";

  // The longest horizontal line of the page is the x axis, the longest
  // vertical one the y axis: 20 and 10 cm.
  const ScriptResult r = RunTestScript("longest_dark_runs.py", {pdf.string(), std::to_string(kDpi)});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::istringstream in(r.output);
  std::string word;
  int horizontal = 0, vertical = 0;
  while (in >> word) {
    if (word == "horizontal") in >> horizontal;
    if (word == "vertical") in >> vertical;
  }
  // 20 cm is about 787 pixels and 10 cm about 394; the 3 pixels of tolerance are less than a
  // millimetre on paper.
  EXPECT_NEAR(horizontal, 20 / 2.54 * kDpi, 3);
  EXPECT_NEAR(vertical, 10 / 2.54 * kDpi, 3);
}

TEST_F(LineMapPrintTest, TooLargeAScaleIsRefused) {
  RecordingPrintDevice device({1, 100, 100, 1100, 800, 1169, 827, 30, 10});
  struct Case {
    float x, y;
    const char* message;
  } cases[] = {{10, 1000, "print size in x-direction too big - abort"},
               {10, 10, "print size in y-direction too big - abort"}};
  // At 1:10 the x axis would be 20 m long and the y axis 10 m. The first case keeps y at 10 cm, so
  // x alone is too long; in the second both are, and the last message shown names y.
  for (const Case& c : cases) {
    PrintSettings.PrintXScaleRelation = c.x;
    PrintSettings.PrintYScaleRelation = c.y;
    EXPECT_FALSE(PrintLineMapOn(LineChoice, device, ""));
    ASSERT_FALSE(prompter_->shown.empty());
    EXPECT_EQ(prompter_->shown.back().text, c.message);
  }
  // Nothing was drawn on the page of the ended job.
  ASSERT_EQ(device.Pages().size(), 1u);
  // A new QImage has undefined contents, so it is filled before the comparison. It takes the
  // page's size and format, so a difference can only come from drawn pixels.
  QImage blank(device.Pages()[0].size(), device.Pages()[0].format());
  blank.fill(Qt::white);
  EXPECT_EQ(device.Pages()[0], blank);
}
