// The 2D processing step dialog's table over the profile in the 2D window: a
// rectangle dragged over the profile becomes a trace range of the dialog and
// is marked above the data; single traces are marked inside it; a muting
// curve is drawn through its points.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <memory>

#include "TraceDialogFixture.h"
#include "analysis2d/AnalysisStepDialogs.h"
#include "analysis2d/ImageCoordinates.h"
#include "processing/TraceInterpolationWindow.h"
#include "state/AnalysisState.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/LineSlots.h"
#include "state/OneDProcessingState.h"
#include "state/TraceProcessingState.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 24, kSamples = 40;
constexpr QRgb kAquaRgb = 0x00FFFF, kRedRgb = 0xFF0000, kWhiteRgb = 0xFFFFFF;

float Wave(int trace, int sample) { return float(((trace + sample) % 9) - 4) * 100.0f; }

class TraceDialogMarksTest : public vtest::TraceDialogFixture {
 protected:
  void OpenProfile() {
    const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", kTraces, kSamples, Wave);
    Choose({input});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
  }
  // Column of a trace of line 1 (trace increment 1 from 0).
  static int Column(int trace) { return PixelOf(trace - 1, 0).x(); }
  QRgb Pixel(int x, int y) const { return window_->Image[1]->Picture.pixel(x, y) & 0xFFFFFF; }
  // Just above the data area, where a trace range is marked.
  QRgb AboveData(int trace) const { return Pixel(Column(trace), Slots.PlotMarginTop - 5); }
  // Just inside the data area, where a single trace is marked.
  QRgb InsideTop(int trace) const { return Pixel(Column(trace), Slots.PlotMarginTop + 10); }

};

TEST_F(TraceDialogMarksTest, DraggedRectangleBecomesAMarkedTraceRange) {
  OpenProfile();
  window_->EditTraces->trigger();
  ASSERT_TRUE(dialog_->isVisible());
  dialog_->Button("remove")->click();
  dialog_->EditTraceRangesButton->click();
  const QRgb before5 = AboveData(5), before8 = AboveData(8);
  const QPoint from = PixelOf(4, 5), to = PixelOf(7, 20);
  window_->Image1MouseDown(1, TMouseButton::Left, from.x(), from.y());
  window_->Image1MouseMove(1, to.x(), to.y(), true);
  window_->Image1MouseUp(1, TMouseButton::Left, to.x(), to.y());
  EXPECT_FALSE(Analysis.StepRectangleActive);
  EXPECT_FALSE(Analysis.MouseDragActive);
  ASSERT_EQ(EditValueTable.EditValueCount, 1);
  EXPECT_EQ(EditValueTable.EditValueTraceNumbers[1], 5);
  EXPECT_EQ(EditValueTable.EditValues[1], 8.0f);
  EXPECT_EQ(dialog_->StringGrid1->item(1, 1)->text(), "5");
  // First trace aqua, last red, above the data; nothing there before.
  EXPECT_NE(before5, kAquaRgb);
  EXPECT_NE(before8, kRedRgb);
  EXPECT_EQ(AboveData(5), kAquaRgb);
  EXPECT_EQ(AboveData(8), kRedRgb);
  EXPECT_NE(AboveData(12), kAquaRgb);
  // A replot keeps the marks of the shown dialog.
  window_->SpeedButton6Click(TAnalysisSender::None);
  EXPECT_EQ(AboveData(5), kAquaRgb);
  EXPECT_EQ(AboveData(8), kRedRgb);
}

// Which mark each kind of table gets, drawn when the grid is read.
TEST_F(TraceDialogMarksTest, EachStepMarksItsRowsItsOwnWay) {
  OpenProfile();
  struct Case {
    const char* what;
    QAction* menu;
    const char* step;
    bool single;  // a box inside the data area, else the range boxes above it
  };
  const Case cases[] = {
      {"markers of the trace interpolation", window_->traceinterpolation1, "markerinterpol", true},
      {"zero traces are single traces", window_->EditTraces, "insert zero traces", true},
      {"ranges of the edit traces", window_->EditTraces, "remove", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_->SpeedButton6Click(TAnalysisSender::None);
    c.menu->trigger();
    dialog_->Button(c.step)->click();
    QTableWidget& grid = *dialog_->StringGrid1;
    grid.setRowCount(std::max(grid.rowCount(), 2));
    for (int col = 1; col <= 2; ++col)
      if (!grid.item(1, col)) grid.setItem(1, col, new QTableWidgetItem);
    grid.item(1, 1)->setText("10");
    grid.item(1, 2)->setText("14");
    dialog_->ActualizeProfile->click();
    ASSERT_GE(EditValueTable.EditValueCount, 1);
    if (c.single) {
      EXPECT_EQ(InsideTop(10), kWhiteRgb);
      EXPECT_NE(AboveData(10), kAquaRgb);
    } else {
      EXPECT_EQ(AboveData(10), kAquaRgb);
      EXPECT_EQ(AboveData(14), kRedRgb);
    }
  }
}

TEST_F(TraceDialogMarksTest, MutingCurveRunsThroughItsPoints) {
  OpenProfile();
  window_->StaticCorrectionmuting1->trigger();
  dialog_->Button("muting")->click();
  // Two clicks on the profile hand over two points of the curve.
  for (const auto& [distance, time] : {std::pair{3.0, 10.0}, std::pair{15.0, 10.0}}) {
    const QPoint p = PixelOf(distance, time);
    window_->Image1MouseDown(1, TMouseButton::Left, p.x(), p.y());
    window_->Image1MouseUp(1, TMouseButton::Left, p.x(), p.y());
  }
  ASSERT_EQ(EditValueTable.EditValueCount, 2);
  // Between the points the curve is drawn at their time, also after a replot,
  // and gone once the dialog is closed.
  const QPoint mid = PixelOf(9, 10);
  const auto column = [&] {
    std::vector<QRgb> v;
    for (int y = mid.y() - 2; y <= mid.y() + 2; ++y) v.push_back(Pixel(mid.x(), y));
    return v;
  };
  const std::vector<QRgb> drawn = column();
  window_->SpeedButton6Click(TAnalysisSender::None);
  EXPECT_EQ(column(), drawn);
  dialog_->hide();
  window_->SpeedButton6Click(TAnalysisSender::None);
  EXPECT_NE(column(), drawn);
}

}  // namespace
