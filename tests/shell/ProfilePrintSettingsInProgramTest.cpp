// The 2D window's print command with the print dialog's scale and zoom
// choices, onto a recording A4 printer at 100 pixels per cm: what the
// choices make of the printed axis lengths and page count, the status
// window's lines, and the window's ranges after the print.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "ModalCloser.h"
#include "analysis2d/AnalysisPrinting.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "output/PrintTestSupport.h"
#include "output/VorlenPrint.h"
#include "platform/FileChooser.h"
#include "platform/PrintDevice.h"
#include "platform/Progress.h"
#include "shell/MainWindow.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class ProfilePrintSettings : public ShellTest {
 public:
  void SetUp() override {
    ShellTest::SetUp();
    Startup.ApplicationTitle = "Vorlen-Win";
    main_ = std::make_unique<TVorlenWin>(programDir().string(), settingsDir().string());
    dialog_ = new TVorlenPrint(main_.get());
    InstallAnalysisPrinting(dialog_);
    window_ = std::make_unique<TDataAnalysis>();
    project_.MakeCurrentProject();
    previousDevice_ = SetPrintDevice(nullptr);
    NewDevice();
    PrintSettings.PrintAutoCenter = false;
    PrintSettings.PrintPageBlockingMode = false;
    PrintSettings.PrintLeftBorder = 1;
    PrintSettings.PrintUpperBorder = 1;
    PrintSettings.PrintXAxisLength = 10;
    PrintSettings.PrintYAxisLength = 8;
  }
  void TearDown() override {
    SetPrintDevice(previousDevice_);
    window_.reset();
    InstallAnalysisPrinting(nullptr);
    main_.reset();
    ShellTest::TearDown();
  }

  // A line of 60 traces 0.5 m apart (0 .. 29.5 m) of 100 samples of 1 ns,
  // loaded into the 2D window.
  void LoadLine() {
    vtest::TraceFileOptions o;
    o.traceCount = 60;
    o.sampleCount = 100;
    o.sample = [](int, int s) { return float(20 * s - 1000); };
    const fs::path data = project_.WriteRawTraces("LINE", o);
    const ProfileState kept = Profile;
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.StartX = Profile.ProfileStart = 0;
    Profile.EndX = Profile.ProfileEnd = 29.5;
    Profile.StartY = Profile.EndY = 0;
    Profile.TraceIncrement = 0.5f;
    Profile.TimeIncrement = 1;
    Profile.StartTime = 0;
    Profile.TimeRange = 100;
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    Profile = kept;
    window_->show();
    window_->resize(900, 700);
    chooser_->answers.push_back({data.string()});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    ASSERT_EQ(Files.DataFileNames[1], data.string());
  }

  // A fresh printer for the next print.
  void NewDevice() {
    device_ = std::make_unique<RecordingPrintDevice>(vtest::A4At254());
    SetPrintDevice(device_.get());
  }

  // The next print dialog gets what Choose does, then PRINT.
  void Print(std::function<void(TVorlenPrint&)> Choose) {
    AnswerNextModalWindow([Choose](QWidget* modal) {
      auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
      if (!dialog) return false;
      Choose(*dialog);
      dialog->PrintButton->click();
      return true;
    });
    window_->print1Click();
  }

  std::string Said() {
    std::string said;
    for (const auto& m : prompter_->shown) said += m.text + " | ";
    return said;
  }

  std::unique_ptr<TVorlenWin> main_;
  TVorlenPrint* dialog_ = nullptr;
  std::unique_ptr<TDataAnalysis> window_;
  vtest::ProfileFixture project_;
  ScopedScriptedFileChooser chooser_;
  std::unique_ptr<RecordingPrintDevice> device_;
  PrintDevice* previousDevice_ = nullptr;
  ScopedRecordingProgress progress_;
};

// At 1:100 the whole 29.5 m line needs a 29.5 cm x axis, wider than the
// 20 cm of the page; zoomed in on its first 10 m, with "use current zoom"
// only the zoomed part is printed, on one page. The window's plot ranges are
// its own again afterwards.
TEST_F(ProfilePrintSettings, UseCurrentZoomPrintsTheShownPart) {
  struct Row {
    const char* name;
    bool useZoom;
  };
  for (const Row row : {Row{"whole line", false}, Row{"current zoom", true}}) {
    SCOPED_TRACE(row.name);
    LoadLine();
    const int left = Slots.PlotMarginLeft, top = Slots.PlotMarginTop;
    const int width = window_->Image[1]->Picture.width() - Slots.PlotMarginLeft - Slots.PlotMarginRight;
    const int height = window_->Image[1]->Picture.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom;
    window_->FinishManualZoom(left, top, left + width / 3, top + height / 2);
    const PlotSlotView zoom = Slots.View[1];
    ASSERT_LT(zoom.PlotEndX - zoom.PlotOriginX, 15);
    ASSERT_GT(zoom.PlotEndX - zoom.PlotOriginX, 5);
    const LineSlotState before = Slots;

    NewDevice();
    prompter_->clear();
    Print([&](TVorlenPrint& d) {
      if (!d.XScaleOutput->isChecked()) d.XScaleOutput->click();
      d.XAxisEdit->setText("100");
      ASSERT_TRUE(d.PrintUseActualScroll->isEnabled());
      d.PrintUseActualScroll->setChecked(row.useZoom);
    });
    EXPECT_TRUE(prompter_->shown.empty()) << Said();
    // Split into pages, the x axis is one page long.
    if (row.useZoom) EXPECT_NEAR(PrintSettings.PrintXAxisLength, zoom.PlotEndX - zoom.PlotOriginX, 0.01);
    else EXPECT_LT(PrintSettings.PrintXAxisLength, 20);
    EXPECT_EQ(device_->Pages().size(), row.useZoom ? 1u : 2u);
    EXPECT_EQ(device_->DocumentsEnded(), 1);
    for (int n = 1; n <= 4; ++n) {
      EXPECT_EQ(Slots.PlotXMin[n], before.PlotXMin[n]) << n;
      EXPECT_EQ(Slots.PlotXMax[n], before.PlotXMax[n]) << n;
      EXPECT_EQ(Slots.PlotYMin[n], before.PlotYMin[n]) << n;
      EXPECT_EQ(Slots.PlotYMax[n], before.PlotYMax[n]) << n;
    }
    // After the print the box is out of reach until the dialog shows again.
    EXPECT_FALSE(dialog_->PrintUseActualScroll->isEnabled());
  }
}

// A y scale is one of depth when the depth axis is shown: at 0.1 m/ns the
// 100 ns of the line are 5 m deep, 10 cm at 1:50; without the depth axis
// the time range is scaled as it is (100 ns at 1:1000 are 10 cm).
TEST_F(ProfilePrintSettings, YScaleRefersToDepthWithTheDepthAxis) {
  struct Row {
    const char* name;
    bool depthAxis;
    const char* relation;
    float depthPerTime;
  };
  for (const Row row : {Row{"time", false, "1000", 1}, Row{"depth", true, "50", 0.05f}}) {
    SCOPED_TRACE(row.name);
    LoadLine();
    Plot.PlotShowDepthAxis = row.depthAxis;
    Plot.MediumVelocity = 0.1f;
    const float yRange = Slots.PlotYMax[1] - Slots.PlotYMin[1];
    ASSERT_GT(yRange, 90);
    NewDevice();
    prompter_->clear();
    Print([&](TVorlenPrint& d) {
      if (!d.YScaleOutput->isChecked()) d.YScaleOutput->click();
      d.YAxisEdit->setText(row.relation);
    });
    EXPECT_TRUE(prompter_->shown.empty()) << Said();
    EXPECT_NEAR(PrintSettings.PrintYAxisLength, yRange * row.depthPerTime / std::stof(row.relation) * 100, 0.01);
    EXPECT_EQ(device_->Pages().size(), 1u);
  }
}

// The status window shows the print going on: the file, the page being
// printed, the transfer; it is closed when the print is done.
TEST_F(ProfilePrintSettings, StatusWindowFollowsThePages) {
  LoadLine();
  PrintSettings.PrintXAxisLength = 30;
  Print([](TVorlenPrint&) {});
  EXPECT_TRUE(prompter_->shown.empty()) << Said();
  ASSERT_EQ(device_->Pages().size(), 2u);
  const std::vector<std::string>& lines = progress_->lines;
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "printing data " + Files.DataFileNames[1]);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "printing page no: 2 of 2 pages"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "printing page no: 1 of 2 pages"), 0);
  EXPECT_EQ(lines.back(), "data are transferred to printer - please wait");
  EXPECT_FALSE(progress_->visible);
}

// A turned colour raster is printed only from the fast-print bitmap: without
// "fast print" the print is refused and no document is left behind.
TEST_F(ProfilePrintSettings, TurnedRasterNeedsFastPrint) {
  LoadLine();
  Plot.PlotMode = "Pointmode";
  Plot.PlotRotated90 = true;
  Print([](TVorlenPrint& d) { d.FastPrint->setChecked(false); });
  EXPECT_TRUE(prompter_->sawText("fast print must be activated for rotated90degree display")) << Said();
  EXPECT_EQ(device_->DocumentsEnded(), 0);
  EXPECT_EQ(device_->DocumentsAborted(), 1);
}

// A roll printer prints one banner: frame, centring, page blocking and the
// left border are dropped with one warning each, and the pages after the
// first go on at the paper's left edge without the time-axis labels; the
// first page keeps its labels in front of the plot.
TEST_F(ProfilePrintSettings, RollPrinterContinuesTheBannerAtTheEdge) {
  TPrinterCaps roll;
  roll.CurveCaps = 0;
  roll.DotsPerInchX = roll.DotsPerInchY = 254;
  roll.PhysicalWidth = roll.HorzRes = 2000;
  roll.PhysicalHeight = roll.VertRes = 2870;
  device_ = std::make_unique<RecordingPrintDevice>(roll);
  SetPrintDevice(device_.get());
  LoadLine();
  Plot.PlotShowAxis = true;
  PrintSettings.PrintXAxisLength = 30;
  PrintSettings.PrintWithFrame = PrintSettings.PrintAutoCenter = PrintSettings.PrintPageBlockingMode = true;
  PrintSettings.PrintPageBlockingValue = 10;
  Print([](TVorlenPrint&) {});
  const auto said = [&](const std::string& text) {
    return std::count_if(prompter_->shown.begin(), prompter_->shown.end(),
                         [&](const auto& m) { return m.text == text; });
  };
  EXPECT_EQ(said("banner print - no automatic center,no page blocking and no print frame"), 1) << Said();
  EXPECT_EQ(said("banner print - left boundary is set to 0"), 1) << Said();
  EXPECT_EQ(prompter_->shown.size(), 2u) << Said();
  EXPECT_FALSE(PrintSettings.PrintWithFrame || PrintSettings.PrintAutoCenter || PrintSettings.PrintPageBlockingMode);
  EXPECT_EQ(PrintSettings.PrintLeftBorder, 0);
  ASSERT_EQ(device_->Pages().size(), 2u);
  // The leftmost inked column beside the plot's middle rows: the time-axis
  // labels on the first page, the axis line itself at the edge after it.
  const auto firstInk = [](const QImage& page) {
    int first = page.width();
    for (int y = 400; y < 700; ++y)
      for (int x = 0; x < first; ++x)
        if (page.pixelColor(x, y) != QColor(Qt::white)) first = x;
    return first;
  };
  EXPECT_GT(firstInk(device_->Pages()[0]), 50);
  EXPECT_LT(firstInk(device_->Pages()[1]), 15);
}

}  // namespace
