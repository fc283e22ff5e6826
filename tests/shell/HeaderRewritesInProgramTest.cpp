// Commands of the 2D window that rewrite the header of the line it shows for
// one purpose: each changes what that purpose changes, and the rest of the
// header stays as the line's file holds it (the blank plot mode, "NS", the
// reals as typed: 0.05 m, 0.2 ns, a time range of 12.6).
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EverydayLineFixture.h"
#include "ModalCloser.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ProcessingFlowView.h"
#include "core/HeaderRecord.h"
#include "display/PlotOptionsDialog.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"
#include "support/WholeFile.h"

namespace {

// The bytes of the plot settings: plot mode, wiggle line style, fill mode,
// scale norm, clip, wiggle scale, plot scale, zero level.
const std::vector<std::pair<size_t, size_t>> kPlotSettings = {{168, 21}, {189, 21}, {428, 4}, {432, 4},
                                                              {448, 4},  {532, 8},  {596, 8}, {1032, 8}};

class HeaderRewritesInProgramTest : public EverydayLineProgramTest {
 protected:
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
};

TEST_F(HeaderRewritesInProgramTest, EachCommandChangesWhatItIsFor) {
  const struct {
    const char* command;
    std::function<void(TDataAnalysis&)> run;
    std::vector<std::pair<size_t, size_t>> changing;  // the bytes it may change
  } cases[] = {
      // File > "Processing Flow", "reset": the line has no steps to lose.
      {"reset of the processing flow",
       [](TDataAnalysis& w) {
         bool shown = false;
         AnswerNextModalWindow([&](QWidget* modal) {
           auto* view = dynamic_cast<TProcFlow1Form*>(modal);
           if (!view) return false;
           shown = true;
           view->ResetButton->click();
           view->close();
           return true;
         });
         SatellitesOf(w).ProcessingFlow1->trigger();
         EXPECT_TRUE(shown);
       },
       {}},
      // Plot options, a new plot scale, "save within fileheader": the plot settings.
      {"save within fileheader",
       [](TDataAnalysis& w) {
         w.Options1SpeedButton->click();
         ASSERT_NE(PlotOptions, nullptr);
         ASSERT_TRUE(PlotOptions->isVisible());
         PlotOptions->PlotscaleEdit->setText("3.5");
         PlotOptions->SaveWithinFileheader->click();
         EXPECT_FALSE(PlotOptions->isVisible());
       },
       kPlotSettings},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    vtest::WriteEverydayLine(line_);
    const std::string before = Bytes();
    c.run(Window());
    for (const auto& m : prompter_->shown) EXPECT_NE(m.kind, PromptKind::Error) << m.text;
    prompter_->clear();
    const std::string after = Bytes();
    std::string expected = before;
    for (const auto& [at, size] : c.changing) expected.replace(at, size, after, at, size);
    EXPECT_TRUE(after == expected) << " differs in bytes " << vtest::DifferingRanges(expected, after);
  }
  // The plot scale saved last.
  Files.HeaderFileName = header_;
  ReadParameterFile(1, 0, 0);
  EXPECT_FLOAT_EQ(Plot.PlotScale, 3.5f);
}

}  // namespace
