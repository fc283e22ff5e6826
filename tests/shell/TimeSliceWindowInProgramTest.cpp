// The time-slice window opened from the 3D window as a user runs "create" on
// four lines at 1366 x 768: the last slice is drawn in the lower picture,
// which has the control panel's width, no box comes up, and the status
// window's bar counts the slices.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "WindowFitCheck.h"
#include "display/PlotOptionsDialog.h"
#include "platform/FileChooser.h"
#include "platform/Progress.h"
#include "shell/Window3DProgramFixture.h"
#include "state/DisplaySettings.h"
#include "volume3d/LineGridTestSupport.h"
#include "volume3d/window/GenerateTimeslices.h"

namespace {

class TimeSliceWindowInProgramTest : public Window3DProgramTest {
 protected:
  // LINE1..LINE4 along x: 40 traces 0.05 m apart from x 0, at y -0.75,
  // -0.25, 0.25 and 0.75; 128 samples of 0.2 ns. Every sample of line l
  // holds 1000 l.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int l = 1; l <= 4; ++l) {
      linegrid::LineRecipe r;
      r.name = "LINE" + std::to_string(l);
      r.x0 = 0, r.x1 = 1.95;
      r.y0 = r.y1 = -1.25 + 0.5 * l;
      r.traces = 40;
      r.traceIncrement = 0.05f;
      r.samples = 128;
      r.timeIncrement = 0.2f;
      r.sample = [l](int, int) { return float(1000 * l); };
      lines.push_back(linegrid::WriteLine(project, r));
    }
    return lines;
  }
};

// x 0..1.95, y -1..1 at 0.05 m, "no summing" from 10.3 to 20 ns every 4
// samples, after an x-scale of 0.25 in the plot options: 13 slices, the last
// one shown over the whole lower picture. The pictures share the control
// panel's left edge and width, the upper one starts at the top of the
// coordinates and both are half the height down to the panel.
TEST_F(TimeSliceWindowInProgramTest, CreateDrawsTheLastSliceInTheLowerPicture) {
  const std::vector<std::string> lines = Lines();
  bool done = false;
  AnswerNextModalWindow([&](QWidget* modal) {
    if (modal->objectName() != "GenerateTimeslices") return false;
    auto* form = static_cast<TGenerateTimeslices*>(modal);
    for (const std::string& finding : WindowFitFindings(form)) ADD_FAILURE() << finding;
    auto* control = form->findChild<QWidget*>("ControlPanel");
    auto* coordinates = form->findChild<QWidget*>("Coordinates");
    auto* box1 = form->findChild<QScrollArea*>("ScrollBox1");
    auto* box2 = form->findChild<QScrollArea*>("ScrollBox2");
    EXPECT_TRUE(control && coordinates && box1 && box2) << "the pictures lie in no boxes of their own";
    auto at = [form](QWidget* widget) {
      return widget ? QRect(widget->mapTo(form, QPoint(0, 0)), widget->size()) : QRect();
    };
    const QRect panel = at(control), top = at(coordinates), upper = at(box1), lower = at(box2);
    EXPECT_EQ(upper.left(), panel.left());
    EXPECT_EQ(upper.width(), panel.width());
    EXPECT_EQ(lower.left(), panel.left());
    EXPECT_EQ(lower.width(), panel.width());
    EXPECT_EQ(upper.top(), top.top());
    EXPECT_EQ(lower.size(), upper.size());
    EXPECT_NEAR(lower.top(), upper.bottom() + 1, 6);
    EXPECT_NEAR(lower.bottom() + 1, panel.top(), 6);
    EXPECT_NEAR(upper.height(), (panel.top() - top.top()) / 2, 6);

    {
      ScopedScriptedFileChooser chooser;
      chooser->answers.push_back(lines);
      form->Filepath->setCurrentText("rawdata");
      form->findChild<QPushButton*>("LoadDataButton")->click();
    }
    form->XStartEdit->setText("0"), form->XEndEdit->setText("1.95");
    form->YStartEdit->setText("-1"), form->YEndEdit->setText("1");
    form->XRasterEdit->setText("0.05"), form->YRasterEdit->setText("0.05");
    form->XInterpolEdit->setText("0.05"), form->YInterpolEdit->setText("0.5");
    form->TimeBeginEdit->setText("10.3"), form->TimeEndEdit->setText("20"), form->SliceNumberEdit->setText("4");
    form->SummingBox->setCurrentText("no summing");
    form->FileNameSpecBox->setCurrentIndex(0);
    // A quarter of the x-scale typed in the window's plot options.
    form->Options1SpeedButton->click();
    EXPECT_TRUE(PlotOptions && PlotOptions->isVisible());
    if (PlotOptions) {
      PlotOptions->XScaleEdit->setText("0.25");
      PlotOptions->ClosePlotOptions->click();
    }
    prompter_->clear();
    // The bar counts the slices from the first line read: 0 while the lines
    // are read and slice i is made, i once it is written.
    std::vector<std::string> barFindings;
    ScopedRecordingProgress progress;
    progress->atPoint = [&](int) {
      const RecordingProgress& r = progress.get();
      if (r.lines.empty()) return;
      int made = 0;
      if (std::sscanf(r.lines.back().c_str(), "calculate timeslice nr. %d", &made) != 1) {
        std::sscanf(r.lines.front().c_str(), "calculate timeslice nr. %d", &made);
        made = std::max(made - 1, 0);
      }
      if (r.maximum != 13 || r.position != made)
        barFindings.push_back(r.lines.back() + ": bar at " + std::to_string(r.position) + " of " +
                              std::to_string(r.maximum));
    };
    form->CreateTimeSlices->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << "box: " << m.text;
    EXPECT_GE(progress->progressPoints, 4 + 13);
    for (const std::string& finding : barFindings) ADD_FAILURE() << finding;

    // Begin 10.3 snaps to 10.4 (51.5 samples of 0.2 ns, halves to even),
    // slices 4 samples (0.8 ns) apart up to 20 ns: 12 steps, 13 slices.
    int slices = 0;
    for (int i = 0; i < form->ListBox2->count(); ++i) slices += form->ListBox2->item(i)->text().contains(". timeslice: ");
    EXPECT_EQ(slices, 13);
    EXPECT_TRUE(form->ListBox2->isVisible());
    EXPECT_EQ(at(box2), lower) << "the report leaves the pictures as they are";
    const QImage shown = form->Image2->pixmap().toImage();
    EXPECT_FALSE(shown.isNull());
    // The picture fills its box, and its data area (all that is not white)
    // spans most of it: the four lines' values in distinct colours.
    const QSize view = box2 ? box2->viewport()->size() : form->Image2->size();
    EXPECT_GE(shown.width(), view.width() - 4);
    EXPECT_GE(shown.height(), view.height() - 4);
    int left = shown.width(), right = -1;
    std::set<QRgb> colours;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb c = shown.pixel(x, y) & 0xffffff;
        if (c == 0xffffff || c == 0) continue;
        left = std::min(left, x), right = std::max(right, x);
        colours.insert(c);
      }
    EXPECT_GT(right - left, shown.width() / 2);
    EXPECT_GE(colours.size(), 4u);
    form->close();
    done = true;
    return true;
  });
  w->findChild<QAction*>("GenerateTimeslices1")->trigger();
  EXPECT_TRUE(done);
}

}  // namespace
