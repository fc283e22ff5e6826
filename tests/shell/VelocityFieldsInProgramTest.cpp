// Velocity fields made from the user's velocity files: the FD-migration's
// "rasterfile layer" resampled onto the line it migrates, and the velocity
// section of a 2D model list shown by the CMP window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "ProgramProjectFixture.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "processing/OneDProcessingControls.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingTestSupport.h"
#include "shell/MainWindow.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "velocity/VorNmoForm.h"

namespace fs = std::filesystem;

namespace {

class VelocityFieldsTest : public ProgramProjectTest {
 protected:
  // ROHDATA/<Name>: 1 ns samples from 0, traces Spacing metres apart from 0.
  fs::path WriteProfile(const char* Name, int Traces, int Samples, float Spacing, vtest::SampleGenerator Sample) {
    return WriteRawLine(project_, Name,
                        {.traces = Traces,
                         .samples = Samples,
                         .sample = std::move(Sample),
                         .traceIncrement = Spacing,
                         .nominalFrequency = 100});
  }
};

// The FD-migration over a line of 8 traces 1 m apart with a "rasterfile
// layer" of 4 traces 2 m apart holding relative permittivities 4, 9, 16 and
// 25: each trace of the line gets the velocity 0.3 / sqrt(permittivity) of
// the velocity trace at or before its position, over all its samples.
TEST_F(VelocityFieldsTest, FdMigrationResamplesItsVelocityFileOntoTheLine) {
  const fs::path line = WriteProfile("LINE", 8, 80, 1, [](int t, int s) { return float((t * 7 + s) % 5) - 2; });
  const fs::path field = WriteProfile("FIELD.01T", 4, 50, 2, [](int t, int) { return float((t + 1) * (t + 1)); });
  program_->MainWindow().N2Ddataanalysis1->trigger();
  chooser_->answers.push_back({line.string()});
  program_->DataAnalysisWindow().rohdata1->trigger();
  program_->DataAnalysisWindow().Migration1->trigger();
  TOneDProcessing& oneD = program_->FilterStepDialog();
  ASSERT_TRUE(oneD.isVisible());
  QRadioButton* fd = oneD.Button("FD-migration");
  ASSERT_NE(fd, nullptr);
  fd->click();
  ASSERT_EQ(CurrentStep.CurStepName, "FD-migration");
  QRadioButton* raster = nullptr;
  for (QRadioButton* b : oneD.RadioGroup1->findChildren<QRadioButton*>())
    if (b->text() == "rasterfile layer") raster = b;
  ASSERT_NE(raster, nullptr);
  raster->click();
  ASSERT_EQ(CurrentStep.CurStepParam2, 2);
  oneD.FilterEdit[1]->selectAll();
  QTest::keyClicks(oneD.FilterEdit[1], "10");
  chooser_->answers.push_back({field.string()});
  oneD.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;

  const ptest::Output out = ptest::ReadOutput((project_.rawData() / "VELOC0001.DAT").string());
  ASSERT_EQ(out.data.size(), 8u);
  EXPECT_EQ(out.samples, 80);
  const float expected[] = {0.15f, 0.15f, 0.1f, 0.1f, 0.075f, 0.075f, 0.06f, 0.06f};
  for (size_t t = 0; t < 8; ++t) {
    SCOPED_TRACE("trace " + std::to_string(t + 1));
    ASSERT_EQ(out.data[t].size(), 80u);
    for (int s : {0, 40, 79}) EXPECT_NEAR(out.data[t][size_t(s)], expected[t], 1e-6) << "sample " << s + 1;
  }
}

// The CMP window's 2D model list of two constant models, 0.1 m/ns at 0 m and
// 0.2 m/ns at 10 m: its section spans the widened extent (-1.1 .. 11 m) in
// 256 traces; left of the first model it holds 0.1, right of the last 0.2,
// and between them the models weighted by their distances.
TEST_F(VelocityFieldsTest, TheCmpWindowShowsTheSectionOfATwoDModel) {
  for (const auto& [name, position, velocity] : {std::tuple{"A.VEL", 0, "0.1"}, std::tuple{"B.VEL", 10, "0.2"}}) {
    std::ofstream model(project_.rawData() / name, std::ios::binary);
    // Rows at 0 and 100 m, and the closing row.
    model << "model\r\nMETER\r\n" << position << " 0\r\n0 " << velocity << "\r\n100 " << velocity << "\r\n100 "
          << velocity << "\r\n";
  }
  {
    std::ofstream list(project_.rawData() / "LINE.2DM", std::ios::binary);
    list << "2\r\nA.VEL\r\nB.VEL\r\n";
  }
  const fs::path gather = WriteProfile("GATHER", 12, 50, 0.5f, [](int, int) { return 0.0f; });
  program_->MainWindow().CMPvelocityanalysis1->trigger();
  TVorNmoForm* w = VorNmoForm();
  ASSERT_NE(w, nullptr);
  // The section is in the distance unit of the gather in work.
  chooser_->answers.push_back({gather.string()});
  w->rohdata1->trigger();
  w->TabControl2->setCurrentIndex(5);
  w->TwoDRasterFileEdit->setText("SECTION");
  chooser_->answers.push_back({(project_.rawData() / "LINE.2DM").string()});
  w->TwoDModelLoad->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;

  const ptest::Output out = ptest::ReadOutput((project_.rawData() / "SECTION.DAT").string());
  ASSERT_EQ(out.data.size(), 256u);
  EXPECT_EQ(out.samples, 100);
  EXPECT_NEAR(out.traceIncrement, 12.1 / 255, 1e-5);
  for (int trace : {1, 10, 50, 128, 200, 256}) {
    const double x = -1.1 + (trace - 1) * 12.1 / 255;
    const double right = std::clamp(x / 10, 0.0, 1.0);
    const double expected = x < 0 ? 0.1 : x >= 10 ? 0.2 : (1 - right) * 0.1 + right * 0.2;
    SCOPED_TRACE("trace " + std::to_string(trace) + " at " + std::to_string(x) + " m");
    for (int s : {0, 50, 99}) EXPECT_NEAR(out.data[size_t(trace - 1)][size_t(s)], expected, 1e-5) << "sample " << s + 1;
  }
  w->close();
}

}  // namespace
