// "topography migration" from the Migration menu of the composed program:
// its surface elevations come from the trace headers or from a topography
// file (altitudes or depths, at the trace-header coordinates), and a flat
// surface migrates as "Kirchhoff migration" does.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "platform/FileChooser.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingTestSupport.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "state/CurrentStep.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 12, kSamples = 64;

float Decaying(int t, int s) { return float(1000 * std::exp(-s / 12.0) * std::sin(0.7 * s + t)); }
// The surface rises by 0.25 m from trace to trace.
double Tilted(int t) { return 0.25 * t; }

class TopographyMigrationInProgramTest : public ProgramProjectTest {
 protected:
  // LINE: receivers at x = trace number, y = 0, z on the tilted surface; the
  // 1D dialog opened from the Migration menu.
  TOneDProcessing& Open() {
    const fs::path line = WriteNanosecondLine("LINE", kTraces, kSamples, Decaying, [](int t, TTraceRecordWithSamples& h) {
      h.ReceiverX = t;
      h.ReceiverY = 0;
      h.ReceiverZ = Tilted(t);
    });
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({line.string()});
    program_->DataAnalysisWindow().rohdata1->trigger();
    program_->DataAnalysisWindow().Migration1->trigger();
    TOneDProcessing& d = program_->FilterStepDialog();
    EXPECT_TRUE(d.isVisible());
    return d;
  }
  // Summation width 5, 0.1 m/ns, window 0 .. 60 ns.
  void Setup(const std::string& Step) {
    TOneDProcessing& d = program_->FilterStepDialog();
    stepdialog::Choose(d, Step);
    for (auto [row, text] : {std::pair{1, "5"}, {2, "0.1"}, {3, "0"}, {4, "60"}}) stepdialog::Type(d, row, text);
  }
  std::vector<std::vector<float>> Run() {
    const ptest::Output out = StartAndReadLine(program_->FilterStepDialog(), ++label_);
    EXPECT_EQ(out.traces, kTraces);
    return out.data;
  }
  // "top*.*" in the project folder: one point per trace at its receiver.
  fs::path WriteTopography(const char* Name, const std::function<double(int)>& Elevation) {
    const fs::path file = project_.root() / Name;
    std::ofstream out(file);
    for (int t = 1; t <= kTraces; ++t) out << t << " 0 " << Elevation(t) << "\r\n";
    return file;
  }
  int label_ = 0;
};

TEST_F(TopographyMigrationInProgramTest, ElevationsFromHeadersAndFiles) {
  TOneDProcessing& d = Open();
  Setup("Kirchhoff migration");
  const std::vector<std::vector<float>> flat = Run();

  Setup("topography migration");
  stepdialog::ClickItem(d.TopographicMigrationGroupBox1, "altitudes/header");
  EXPECT_EQ(CurrentStep.CurStepParam4, 2);
  EXPECT_FALSE(d.TopographicMigrationGroupBox2->isEnabled());
  const std::vector<std::vector<float>> tilted = Run();
  EXPECT_NE(tilted, flat) << "the tilt moves the travel times";

  struct Case {
    const char* basedOn;
    double (*elevation)(int);
    const std::vector<std::vector<float>>& expected;
  };
  const Case cases[] = {
      {"altitudes/file", [](int t) { return Tilted(t); }, tilted},
      {"depths/file", [](int t) { return -Tilted(t); }, tilted},
      {"altitudes/file", [](int) { return 7.0; }, flat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.basedOn) + " " + std::to_string(c.elevation(1)));
    Setup("topography migration");
    stepdialog::ClickItem(d.TopographicMigrationGroupBox1, c.basedOn);
    ASSERT_TRUE(d.TopographicMigrationGroupBox2->isEnabled());
    stepdialog::ClickItem(d.TopographicMigrationGroupBox2, "traceheader co.");
    EXPECT_EQ(CurrentStep.CurStepParam6, 1);
    chooser_->answers.push_back({WriteTopography("topo.txt", c.elevation).string()});
    const std::vector<std::vector<float>> out = Run();
    EXPECT_TRUE(chooser_->answers.empty()) << "the topography file was asked for";
    ASSERT_EQ(out.size(), c.expected.size());
    for (size_t t = 0; t < out.size(); ++t)
      for (size_t s = 0; s < out[t].size(); ++s)
        ASSERT_NEAR(out[t][s], c.expected[t][s], 1e-3f * (1 + std::fabs(c.expected[t][s]))) << t + 1 << "/" << s + 1;
  }
}

}  // namespace
