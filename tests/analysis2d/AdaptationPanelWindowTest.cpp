// The adaptation panel of the 2D window on a generated profile: a set
// hyperbola tuned through the track bar, a typed velocity over all core
// layers, and intercept-time and VSP segments dragged as rubber lines into
// the intercept table. Also the additional two-column data window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <cmath>
#include <fstream>
#include <functional>

#include "AnalysisWindowFixture.h"
#include "analysis2d/Additional2ColumDataForm.h"
#include "platform/Numbers.h"
#include "state/AdaptationState.h"
#include "state/AnalysisState.h"
#include "state/CoreState.h"
#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "state/LineSlots.h"
#include "state/TwoColumnDataState.h"
#include "support/ModalAnswers.h"

namespace {

namespace fs = std::filesystem;

class AdaptationPanelWindowTest : public vtest::AnalysisWindowFixture {
 protected:
  // 40 traces at 1 m, 60 samples at 1 ns; the shot at 0.
  fs::path Open() {
    const fs::path data = WriteProfile(fixture_.rawData() / "LINE.DAT", 40, 60, [](int, int) { return 0.0f; });
    Choose({data});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    return data;
  }
  void OpenPanel() {
    window_->SpeedVelAdaptation->click();
    ASSERT_TRUE(window_->HyperbelPanel->isVisible());
  }
  void Drag(double d0, double t0, double d1, double t1) {
    const QPoint a = PixelOf(d0, t0), b = PixelOf(d1, t1);
    window_->Image1MouseDown(1, TMouseButton::Left, a.x(), a.y());
    window_->Image1MouseMove(1, b.x(), b.y(), true, false);
    window_->Image1MouseUp(1, TMouseButton::Left, b.x(), b.y());
  }
  QString Cell(int row, int col) const {
    const QTableWidgetItem* item = window_->EditStringGrid1->item(row, col);
    return item != nullptr ? item->text() : QString();
  }
  QStringList Headings() const {
    QStringList h;
    for (int c = 0; c < window_->EditStringGrid1->columnCount(); ++c)
      h << window_->EditStringGrid1->horizontalHeaderItem(c)->text();
    return h;
  }
  // Acts on the modal window shown next, then closes it.
  static void OnNextModal(std::function<void(TAdditional2ColumDataForm&)> act) {
    AnswerNextModalWindowAs<TAdditional2ColumDataForm>([act](TAdditional2ColumDataForm& form) {
      act(form);
      if (form.isVisible()) form.close();
    });
  }
};

TEST_F(AdaptationPanelWindowTest, OpeningThePanelEndsTheLayerShowAndStartsAfresh) {
  Open();
  window_->SpeedLayerShow->setChecked(true);
  window_->LayerShowPanel->show();
  Adaptation.AdaptationVelocity = 5;  // not a radar velocity in ns data
  Adaptation.AdaptationObjectCount = 3;
  OpenPanel();
  EXPECT_FALSE(window_->SpeedLayerShow->isChecked());
  EXPECT_FALSE(window_->LayerShowPanel->isVisible());
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, 0.1f);
  EXPECT_EQ(Adaptation.AdaptationObjectCount, 0);
  EXPECT_TRUE(window_->DiffractionAdaptation->isChecked());
  EXPECT_EQ(Analysis.HelpContext, 15000);
  window_->SpeedVelAdaptation->click();
  EXPECT_FALSE(window_->HyperbelPanel->isVisible());
  EXPECT_EQ(Analysis.HelpContext, 10000);
}

TEST_F(AdaptationPanelWindowTest, TrackBarStepsTheEnteredParameter) {
  Open();
  OpenPanel();
  QSlider* bar = window_->VelocityAdaptationTrackBar;
  EXPECT_EQ(bar->value(), bar->maximum() / 2);
  Adaptation.AdaptationVelocity = 0.1f;
  Adaptation.AdaptationWidth = 50;
  Adaptation.AdaptationAngle = 90;
  window_->HypEnableOrDisablePlotOptions();
  struct Case {
    const char* name;
    int edit;
    std::vector<int> moves;  // track-bar steps, +1 right
    float velocity, width, angle;
  } cases[] = {
      // Width 50 at 10 %: one step right 55, one left 50 (rounded: 55 - 5.5).
      {"width up then down", 2, {+1, -1}, 0.1f, 50, 90},
      {"velocity up twice", 1, {+1, +1}, 0.1f * 1.1f * 1.1f, 50, 90},
      // The angle stays within 0..90.
      {"angle up", 4, {+1}, 0.121f, 50, 90},
      // The change edit is no curve parameter: nothing changes.
      {"change edit", 6, {+1, +1}, 0.121f, 50, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_->HypEdit1Enter(c.edit);
    for (int m : c.moves) bar->setValue(bar->value() + m);
    EXPECT_NEAR(Adaptation.AdaptationVelocity, c.velocity, 1e-6);
    EXPECT_EQ(Adaptation.AdaptationWidth, c.width);
    EXPECT_EQ(Adaptation.AdaptationAngle, c.angle);
  }
  // Entering a curve parameter brings the bar back to its middle.
  window_->HypEdit1Enter(2);
  EXPECT_EQ(bar->value(), bar->maximum() / 2);
  EXPECT_EQ(window_->HypEdit2->text(), "50");
}

TEST_F(AdaptationPanelWindowTest, TypedVelocityDrawsTheCurveAndIgnoresNonNumbers) {
  Open();
  OpenPanel();
  const QPoint at = PixelOf(20, 20);
  window_->Image1MouseMove(1, at.x(), at.y());
  const QImage before = window_->Image[1]->Picture;
  window_->HypEdit1->setText("0.2");
  emit window_->HypEdit1->textEdited("0.2");
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, 0.2f);
  EXPECT_NE(window_->Image[1]->Picture, before);  // the hyperbola at the cursor
  for (const char* text : {"abc", "-", ""}) {
    SCOPED_TRACE(text);
    window_->HypEdit1->setText(text);
    emit window_->HypEdit1->textEdited(text);
    EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, 0.2f);
  }
  // No velocity typing in the line modes that take a dragged line.
  window_->InterceptAdaptation->click();
  window_->HypEdit1->setText("0.3");
  emit window_->HypEdit1->textEdited("0.3");
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, 0.2f);
}

TEST_F(AdaptationPanelWindowTest, TypedVelocityGoesToTheSelectedLayerOrToAllWithChangeAll) {
  Open();
  fs::create_directories(fixture_.root() / "ASCII");
  const fs::path cores = fixture_.root() / "ASCII" / "B.COR";
  std::ofstream(cores, std::ios::binary) << "CORE A\r\n10 0 0\r\n1 1 0 0 0.1\r\n2 1 0 0 0.12\r\n"
                                            "CORE B\r\n30 0 0\r\n3 2 0 0 0.08\r\n";
  Choose({cores});
  window_->Coredata1->setChecked(true);
  window_->Coredata1Click();
  OpenPanel();
  window_->CoreAdaptation->click();
  EXPECT_TRUE(window_->CoreAdaptationChangeAll->isEnabled());
  struct Case {
    const char* name;
    bool changeAll;
    int selectedCore, selectedLayer;
    float a1, a2, b1;  // interval velocities afterwards
  } cases[] = {
      {"selected layer only", false, 1, 2, 0.1f, 0.25f, 0.08f},
      {"nothing selected", false, 0, 0, 0.1f, 0.25f, 0.08f},
      {"change all", true, 1, 2, 0.25f, 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_->CoreAdaptationChangeAll->setChecked(c.changeAll);
    Cores.SelectedCore = c.selectedCore;
    Cores.SelectedCoreLayer = c.selectedLayer;
    window_->HypEdit1->setText("0.25");
    emit window_->HypEdit1->textEdited("0.25");
    EXPECT_FLOAT_EQ(Cores.CoreStore[1].IntervalVelocity[1], c.a1);
    EXPECT_FLOAT_EQ(Cores.CoreStore[1].IntervalVelocity[2], c.a2);
    EXPECT_FLOAT_EQ(Cores.CoreStore[2].IntervalVelocity[1], c.b1);
  }
  // The objects are rebuilt from the layers: three, all at the typed velocity.
  ASSERT_EQ(Adaptation.AdaptationObjectCount, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(Adaptation.AdaptationObjects.Objects[size_t(i)].Velocity, 0.25f);
}

TEST_F(AdaptationPanelWindowTest, InterceptSegmentsJoinAndFillTheInterceptTable) {
  Open();
  OpenPanel();
  window_->InterceptAdaptation->click();
  ASSERT_TRUE(window_->EditStringGrid1->isVisible());
  EXPECT_EQ(Headings(), QStringList({"no.", "depth", "velocity", "intercepttime", "distance", "time"}));
  EXPECT_EQ(window_->EditStringGrid1->rowCount(), 1);

  // The first segment starts at the shot (0, 0) wherever the press is.
  const QPoint far = PixelOf(30, 40), mid = PixelOf(5, 10), end = PixelOf(10, 20);
  window_->Image1MouseDown(1, TMouseButton::Left, far.x(), far.y());
  EXPECT_EQ(QPoint(Analysis.DragStartX, Analysis.DragStartY), PixelOf(0, 0));
  window_->Image1MouseMove(1, end.x(), end.y(), true, false);
  // The rubber line from the shot runs through (5, 10); the velocity follows it.
  EXPECT_EQ(window_->Image[1]->Picture.pixel(mid) & 0xFFFFFF, 0u);
  EXPECT_NEAR(Adaptation.AdaptationVelocity, 0.5, 0.02);
  window_->Image1MouseUp(1, TMouseButton::Left, end.x(), end.y());
  EXPECT_FALSE(Analysis.MouseDragActive);
  // The second starts where the first ended.
  Drag(35, 45, 30, 30);
  ASSERT_EQ(Adaptation.AdaptationObjectCount, 2);
  const TAdaptationObject &o1 = Adaptation.AdaptationObjects.Objects[1], &o2 = Adaptation.AdaptationObjects.Objects[2];
  EXPECT_NEAR(o2.Radius, o1.Distance, 1e-4);
  EXPECT_NEAR(o2.Angle, o1.Time, 1e-4);
  // v1 = 0.5, v2 = 2: tau2 = 30 - 30 / 2 = 15, D = 15 * 0.5 * 0.5 / cos(asin(0.25)).
  EXPECT_NEAR(o1.Velocity, 0.5, 0.02);
  EXPECT_NEAR(o2.Velocity, 2.0, 0.1);
  EXPECT_NEAR(o1.Depth, 15 * 0.25 / std::cos(std::asin(0.25)), 0.1);
  EXPECT_EQ(o2.Depth, 0);
  ASSERT_EQ(window_->EditStringGrid1->rowCount(), 2);
  const QStringList row2 = {"2", QString::fromStdString(FormatGeneral(o2.Depth, 7)),
                            QString::fromStdString(FormatGeneral(o2.Velocity, 7)),
                            QString::fromStdString(FormatGeneral(o2.Intercept, 7)),
                            QString::fromStdString(FormatGeneral(o2.Radius, 7)),
                            QString::fromStdString(FormatGeneral(o2.Angle, 7))};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(Cell(1, c), row2[c]) << c;
  EXPECT_EQ(Cell(0, 1), QString::fromStdString(FormatGeneral(o1.Depth, 7)));
  EXPECT_FALSE(window_->EditStringGrid1->item(0, 0)->flags() & Qt::ItemIsEditable);

  // Another kind hides the table; VSP shows its own columns, emptied.
  window_->DiffractionAdaptation->click();
  EXPECT_FALSE(window_->EditStringGrid1->isVisible());
  window_->VSPAdaptation->click();
  EXPECT_EQ(Headings(), QStringList({"no.", "depth", "velocity", "thickness", "time"}));
  EXPECT_EQ(window_->EditStringGrid1->rowCount(), 1);
}

TEST_F(AdaptationPanelWindowTest, TwoPointLineStartsAtThePressAndRemoveTakesTheNearest) {
  Open();
  OpenPanel();
  window_->Line2PointsAdaptation->click();
  Drag(5, 10, 25, 30);
  ASSERT_EQ(Adaptation.AdaptationObjectCount, 1);
  const TAdaptationObject& o = Adaptation.AdaptationObjects.Objects[1];
  EXPECT_EQ(o.Kind, 3);
  EXPECT_NEAR(o.Radius, 5, 0.1);
  EXPECT_NEAR(o.Angle, 10, 0.3);
  EXPECT_NEAR(o.Velocity, 1.0, 0.05);
  EXPECT_FALSE(window_->EditStringGrid1->isVisible());
  window_->RemoveButton->setChecked(true);
  Drag(24, 29, 25, 30);
  EXPECT_EQ(Adaptation.AdaptationObjectCount, 0);
}

TEST_F(AdaptationPanelWindowTest, CoresGoOverTheLayerShowDepthImage) {
  Open();
  LayerCodes.LayerColors[3] = 0x00FF0000;  // blue
  fs::create_directories(fixture_.root() / "ASCII");
  const fs::path cores = fixture_.root() / "ASCII" / "L.COR";
  std::ofstream(cores, std::ios::binary) << "CORE L\r\n20 0 0\r\n3 2 0 0 0.1\r\n";
  // The layer show's second image: line 1 as a depth section 0..6 m below a 40-pixel top margin.
  window_->SpeedLayerShow->setChecked(true);
  QImage depth(window_->Image[1]->Picture.size(), QImage::Format_RGB32);
  depth.fill(Qt::white);
  window_->Image[2]->Picture = depth;
  Slots.View[2] = Slots.View[1];
  Slots.View[2].PlotOriginY = 0;
  Slots.View[2].PlotEndY = 6;
  Slots.View[2].YUnitsPerPixel = 6.0f / float(depth.height() - 40 - Slots.PlotMarginBottom);
  LayerShow.SavedPlotMarginTop = 40;
  Choose({cores});
  window_->Coredata1->setChecked(true);
  window_->Coredata1Click();
  const PlotSlotView& v = Slots.View[2];
  const int col = RoundToInt((20 - v.PlotOriginX) / v.XUnitsPerPixel) + Slots.PlotMarginLeft;
  const auto row = [&](double d) { return RoundToInt(d / v.YUnitsPerPixel) + 40; };
  const QImage& picture = window_->Image[2]->Picture;
  EXPECT_EQ(picture.pixel(col, row(1)) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(picture.pixel(col, row(3)) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(AdaptationPanelWindowTest, TwoColumnDataWindowSetsTheStrip) {
  Open();
  fs::create_directories(fixture_.root() / "ASCII");
  const fs::path curve = fixture_.root() / "ASCII" / "C.TXT";
  std::ofstream(curve, std::ios::binary) << "0 1\n10 5\n20 -2\n39 4\n";

  // First use with the file dialog cancelled: the command ends, no window, no strip, no error.
  Choose({});
  window_->add2columdata1->trigger();
  EXPECT_FALSE(window_->add2columdata1->isChecked());
  EXPECT_TRUE(TwoColumnData.TwoColumnDataFileName.empty());
  EXPECT_TRUE(prompter_->shown.empty());
  EXPECT_FALSE(window_->Add2ColumData->isVisible());

  // A manual range typed earlier gives way to the file's; "show" sizes the strip anew.
  TwoColumnData.Add2ColumManualRange = true;
  TwoColumnData.Add2ColumMinValue = 100;
  Choose({curve});
  OnNextModal([](TAdditional2ColumDataForm& f) {
    EXPECT_EQ(f.Add2ColumMinValueEdit->text(), "-2");
    EXPECT_EQ(f.Add2ColumMaxValueEdit->text(), "5");
    EXPECT_TRUE(f.Add2ColumMinValueEdit->isEnabled());
    f.Add2ColumMaxValueEdit->setText("8");
    f.Add2ColumVerticalSizeSpinEdit->setValue(70);
    f.Add2ColumDataShowe->click();
  });
  window_->add2columdata1->trigger();
  EXPECT_FLOAT_EQ(TwoColumnData.Add2ColumMinValue, -2);
  EXPECT_FLOAT_EQ(TwoColumnData.Add2ColumMaxValue, 8);
  ASSERT_TRUE(window_->Add2ColumData->isVisible());
  EXPECT_EQ(window_->Add2ColumData->height(), 70);
  EXPECT_EQ(window_->Add2ColumData->Picture.height(), 70);
  EXPECT_EQ(window_->Add2ColumData->Picture.width(), window_->Image[1]->width());
  // The strip sits directly above the first image's information line.
  EXPECT_LT(window_->Add2ColumData->geometry().bottom(), window_->Image[1]->y());

  // A range text that is no number keeps the window open until it is mended.
  window_->add2columdata1->trigger();  // off
  Choose({curve});
  OnNextModal([this](TAdditional2ColumDataForm& f) {
    f.Add2ColumMinValueEdit->setText("low");
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(prompter_->sawText("'low' is not a valid floating point value"));
    f.Add2ColumMinValueEdit->setText("-1");
    f.Add2ColumOverlayBool->setChecked(true);
  });
  window_->add2columdata1->trigger();
  EXPECT_FLOAT_EQ(TwoColumnData.Add2ColumMinValue, -1);
  // Over the primary line: no strip.
  EXPECT_TRUE(TwoColumnData.Add2ColumOverlay);
  EXPECT_FALSE(window_->Add2ColumData->isVisible());

  // Once a file was chosen, a cancelled file dialog keeps it: the settings
  // window opens and the curve comes back.
  window_->add2columdata1->trigger();  // off
  Choose({});
  bool opened = false;
  OnNextModal([&](TAdditional2ColumDataForm& f) {
    opened = true;
    EXPECT_EQ(f.Add2ColumMaxValueEdit->text(), "5") << "the range of the kept file";
    f.Add2ColumOverlayBool->setChecked(false);
    f.Add2ColumDataShowe->click();
  });
  window_->add2columdata1->trigger();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(window_->add2columdata1->isChecked());
  EXPECT_EQ(TwoColumnData.TwoColumnDataFileName, curve.string());
  EXPECT_TRUE(window_->Add2ColumData->isVisible());
}

}  // namespace
