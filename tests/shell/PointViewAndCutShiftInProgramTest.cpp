// The rotatable point view as the program reaches it: from the 3D window's
// menu (activation, printing), from the 2D window's "3D-view of boreholes"
// buttons (closing releases them) and from the travel-time window's time terms
// (each caller's panels, in either order); and the 3D window's cut shift table
// applied to the whole file from its menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QListWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "ModalCloser.h"
#include "analysis2d/CrossholePanel.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "platform/Paths.h"
#include "platform/PrintDevice.h"
#include "platform/PrinterDialog.h"
#include "platform/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "state/AnalysisState.h"
#include "state/CubeViewState.h"
#include "state/Interpretation3DState.h"
#include "state/TravelTimeState.h"
#include "state/Volume3DState.h"
#include "support/PdfPrinter.h"
#include "support/PythonScript.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/LineGridTestSupport.h"
#include "volume3d/display/CubeView.h"
#include "volume3d/display/PointPlot3DModel.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/pointview/PointPlot3D.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/Use3DInterpolationForm.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace fs = std::filesystem;

namespace {

void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

void Activate(QWidget* w) {
  QEvent e(QEvent::WindowActivate);
  QApplication::sendEvent(w, &e);
}

// The captions the view shows, top to bottom.
QStringList ShownCaptions(QWidget* view) {
  std::vector<std::pair<int, QString>> found;
  for (QLabel* l : view->findChildren<QLabel*>())
    if (l->isVisibleTo(view) && !l->text().isEmpty()) found.emplace_back(l->mapTo(view, QPoint()).y(), l->text());
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList texts;
  for (const auto& f : found) texts << f.second;
  return texts;
}

// The caption straight above the distortion choice, or "".
QString CaptionAboveDistortion(TCube3DForm* view) {
  const int top = view->NoXYDistortion->mapTo(view, QPoint()).y();
  QString above;
  int nearest = -1;
  for (QLabel* l : view->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(view)) continue;
    const int bottom = l->mapTo(view, QPoint(0, l->height())).y();
    if (bottom <= top && bottom > nearest) nearest = bottom, above = l->text();
  }
  return above;
}

class PointViewInProgramTest : public ProgramProjectTest {
 protected:
  void TearDown() override {
    CloseCube3DForm();
    if (TVor3DAnalysis* w = Vor3DAnalysis()) w->close();
    if (TTravelTimeAnalysisForm* t = TravelTimeAnalysisForm()) t->close();
    FlushDeletes();
    ProgramProjectTest::TearDown();
  }
};

// Coming back to the 3D window from the point view keeps the xyz-cuts mode,
// which a return from any other window ends with x-cuts. The view's PRINT
// shows the printer dialog first: cancelled it prints nothing, confirmed it
// prints. Reopened, the view keeps its size.
TEST_F(PointViewInProgramTest, FromThe3DWindowActivationAndPrinting) {
  TVor3DAnalysis* w = Open3DWithCube();
  ASSERT_NE(w, nullptr);

  w->N3Dcube1->trigger();
  TCube3DForm* view = Cube3DForm();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(CubeView.Cube3DPlotKind, 0);
  view->LoadData->click();
  EXPECT_GT(view->NrOfPointsFound->text().toInt(), 0);
  // The cube's data type under its caption; no distortion choice for it.
  EXPECT_TRUE(ShownCaptions(view).contains("data type"));
  EXPECT_FALSE(ShownCaptions(view).contains("no distortion"));
  EXPECT_FALSE(view->NoXYDistortion->isVisible());

  w->SpeedButton25->click();
  ASSERT_TRUE(Volume3D.XYZCutsMode);
  Activate(view);
  EXPECT_EQ(Analysis.LastActiveWindowCode, 42);
  Activate(w);
  EXPECT_TRUE(Volume3D.XYZCutsMode);
  EXPECT_TRUE(w->SpeedButton25->isChecked());
  EXPECT_EQ(Analysis.LastActiveWindowCode, 40);
  // The same return from the 2D window (code 10) ends the xyz-cuts.
  Analysis.LastActiveWindowCode = 10;
  Activate(w);
  EXPECT_FALSE(Volume3D.XYZCutsMode);
  EXPECT_TRUE(w->SpeedButton1->isChecked());

  const fs::path documents = root_ / "documents";
  fs::create_directories(documents);
  QtPrintDevice device(documents.string());
  const fs::path pdf = documents / "cube.pdf";
  PrintToPdf(device, pdf.string());
  PrintDevice* previous = SetPrintDevice(&device);
  ScopedScriptedPrinterDialog printerDialog;
  printerDialog->Answers = {false, true};
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    view->PrintButton->click();
    EXPECT_EQ(printerDialog->PrintToFilePresets.size(), confirm ? 2u : 1u);
    EXPECT_EQ(fs::exists(pdf), confirm);
  }
  SetPrintDevice(previous);

  // Closed from the menu and opened again, the view has its last size.
  view->resize(600, 500);
  w->N3Dcube1->trigger();
  FlushDeletes();
  EXPECT_EQ(Cube3DForm(), nullptr);
  w->N3Dcube1->trigger();
  ASSERT_NE(Cube3DForm(), nullptr);
  EXPECT_EQ(Cube3DForm()->size(), QSize(600, 500));
}

// The time terms of a refraction survey's picks (survey.PCK, one shot line of
// 25 receivers), run from the travel-time window under the result name Name:
// their point view shows the combined picks.
void RunTimeTerms(const fs::path& Survey, ScopedScriptedFileChooser& Chooser, const char* Name) {
  TTravelTimeAnalysisForm* t = TravelTimeAnalysisForm();
  ASSERT_NE(t, nullptr);
  t->LayerNumberEdit->setValue(2);
  Chooser->answers.push_back({Survey.string()});
  t->N3Dtimeterminterpretation1->trigger();
  ASSERT_EQ(TravelTime.Counts[kTravelTimes], 88);
  t->TimeTermRecsShots->SetItemIndex(0);
  t->FileNameEdit->setText(Name);
  t->TimeTermStart->click();
  ASSERT_NE(Cube3DForm(), nullptr);
}

// The view set up for the caller that shows it, whichever showed it before:
// the cube's points with their threshold, count, "clear" and data type; the
// time terms' picks without them.
TEST_F(PointViewInProgramTest, PanelsFollowTheCallerAtEveryShow) {
  const fs::path lineData = project_.root() / "LINEDATA";
  fs::create_directories(lineData);
  for (const char* folder : {"ASCII", "MODEL"}) fs::create_directories(project_.root() / folder);
  const ScriptResult written = RunTestScript("refraction_survey.py", {"write", lineData.string()});
  ASSERT_EQ(written.exitCode, 0) << written.output;
  program_->MainWindow().traveltimeanalysis1->trigger();
  TVor3DAnalysis* w = Open3DWithCube();
  ASSERT_NE(w, nullptr);

  const QStringList cubeOnly = {"max.nr. of points: ", "nr.found", "amp. threshold", "data type"};
  auto cubePanels = [&](TCube3DForm* view) {
    for (const QString& caption : cubeOnly) EXPECT_TRUE(ShownCaptions(view).contains(caption)) << caption.toStdString();
    EXPECT_TRUE(view->SpinEdit1->isVisible());
    EXPECT_TRUE(view->PolarityBox->isVisible());
    EXPECT_TRUE(view->ClearData->isVisible());
    EXPECT_TRUE(view->DataRadioGroup->isVisible());
    EXPECT_EQ(view->DataRadioGroup->currentText(), "origin.");
  };
  auto pickPanels = [&](TCube3DForm* view) {
    for (const QString& caption : cubeOnly) EXPECT_FALSE(ShownCaptions(view).contains(caption)) << caption.toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{view->SpinEdit1, view->PolarityBox, view->MaxNumberOfPointsEdit,
                                                      view->NrOfPointsFound, view->ClearData, view->DataRadioGroup})
      EXPECT_FALSE(c->isVisible()) << c->objectName().toStdString();
    EXPECT_TRUE(view->LoadData->isVisible());
    EXPECT_EQ(view->Rot3D1->Plot.Marks().size(), 25u) << "one point per receiver";
  };

  {
    SCOPED_TRACE("time terms, then the cube");
    RunTimeTerms(lineData / "survey.PCK", chooser_, "FIRST");
    ASSERT_EQ(CubeView.Cube3DPlotKind, 3);
    pickPanels(Cube3DForm());
    w->N3Dcube1->trigger();
    ASSERT_EQ(CubeView.Cube3DPlotKind, 0);
    cubePanels(Cube3DForm());
    Cube3DForm()->LoadData->click();
    EXPECT_GT(Cube3DForm()->NrOfPointsFound->text().toInt(), 0);
  }
  {
    SCOPED_TRACE("the cube, then time terms");
    CloseCube3DForm();
    FlushDeletes();
    w->N3Dcube1->trigger();
    ASSERT_NE(Cube3DForm(), nullptr);
    cubePanels(Cube3DForm());
    RunTimeTerms(lineData / "survey.PCK", chooser_, "SECOND");
    ASSERT_EQ(CubeView.Cube3DPlotKind, 3);
    pickPanels(Cube3DForm());
  }
}

// Both "3D-view of boreholes" buttons, of the crosshole panel and of the
// trace-header table, show the profile's sources and receivers in one view;
// closing the view releases both.
TEST_F(PointViewInProgramTest, ClosingTheBoreholeViewReleasesBothButtons) {
  const fs::path line = WriteNanosecondLine("LINE", 6, 20, [](int t, int s) { return float(t + s); },
                                            [](int t, TTraceRecordWithSamples& r) {
                                              r.ShotX = 0;
                                              r.ShotZ = t;
                                              r.ReceiverX = 10;
                                              r.ReceiverZ = 2 * t;
                                            });
  program_->MainWindow().tervalatesting1->trigger();
  TDataAnalysis& w = program_->DataAnalysisWindow();
  TCrossholePanel* panel = SatellitesOf(w).CrossholePanel;
  ASSERT_NE(panel, nullptr);
  chooser_->answers.push_back({line.string()});
  panel->CrossHole_LoadVorlenwFiles->click();
  ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), line);

  panel->Crosshole_3DView->click();
  ASSERT_NE(Cube3DForm(), nullptr);
  EXPECT_EQ(CubeView.Cube3DPlotKind, 4);
  EXPECT_EQ(Cube3DForm()->NrOfPointsFound->text(), "12");
  // The distortion choice sits under its own caption, the data type's is gone.
  EXPECT_TRUE(Cube3DForm()->NoXYDistortion->isVisible());
  EXPECT_EQ(CaptionAboveDistortion(Cube3DForm()), "no distortion");
  EXPECT_FALSE(ShownCaptions(Cube3DForm()).contains("data type"));

  bool tableShown = false, tableChecked = false, tableReleased = false, panelReleased = false;
  QString tableCaption;
  QStringList tableCaptions;
  AnswerNextModalWindow([&](QWidget* modal) {
    auto* table = dynamic_cast<TTraceHeaderTabellaForm*>(modal);
    if (!table) return false;
    tableShown = true;
    table->Borehole_3DView->click();
    tableChecked = table->Borehole_3DView->isChecked() && Cube3DForm() && CubeView.Cube3DPlotKind == 4;
    if (Cube3DForm()) tableCaption = CaptionAboveDistortion(Cube3DForm()), tableCaptions = ShownCaptions(Cube3DForm());
    if (Cube3DForm()) Cube3DForm()->close();
    FlushDeletes();
    tableReleased = !table->Borehole_3DView->isChecked();
    panelReleased = !panel->Crosshole_3DView->isChecked();
    modal->close();
    return true;
  });
  panel->CrossHole_ViewTraceHeader->click();
  ASSERT_TRUE(tableShown);
  EXPECT_TRUE(tableChecked);
  EXPECT_EQ(tableCaption, "no distortion");
  EXPECT_FALSE(tableCaptions.contains("data type"));
  EXPECT_EQ(Cube3DForm(), nullptr);
  EXPECT_TRUE(tableReleased);
  EXPECT_TRUE(panelReleased);
}

// "Shift 3D-cuts" writes every line with its own trace count, also where the
// shift typed into the panel reaches beyond the line: such a line is all
// zeros. 4 lines of 8 traces 0.5 m apart; line 2 moves 5 m back (10 traces),
// line 3 6 m on (12 traces), line 4 1 m on (2 traces).
TEST_F(PointViewInProgramTest, ShiftingCutsKeepsEveryLineLength) {
  TVor3DAnalysis* w = Open3DWithCube(8, 4);
  ASSERT_NE(w, nullptr);
  w->Shift3DCutActive->click();
  ASSERT_TRUE(Volume3D.Shift3DCutActive);
  struct Entry {
    int number, line;
    const char* range;
  };
  for (const Entry& e : {Entry{1, 2, "-5"}, Entry{2, 3, "6"}, Entry{3, 4, "1"}}) {
    w->Shift3DCutNumber->setValue(e.number);
    w->Shift3DCutStartCut->setText(QString::number(e.line));
    w->Shift3DCutEndCut->setText(QString::number(e.line));
    w->Shift3DCutShiftRange->setText(e.range);
    w->Shift3DCutShiftMode->Item(1)->click();
  }
  // The launcher with processing label 4; the shifted file is read again
  // without the load options.
  AnswerNextModalWindow([](QWidget* modal) {
    auto* form = dynamic_cast<TUse3DInterpolationForm*>(modal);
    if (!form) return false;
    form->SpinEdit1->setValue(4);
    form->CloseButton->click();
    return true;
  });
  w->findChild<QAction*>("Shift3Dcuts1")->trigger();
  ASSERT_EQ(fs::path(FromStoredName(Volume3D.Cube3DFileNames[1])).filename().string(), "DIP3D.04T")
      << (prompter_->shown.empty() ? "" : prompter_->shown[0].text);
  EXPECT_FALSE(w->Shift3DCutActive->isChecked());

  const TLineTraces out = linegrid::ReadBack(Volume3D.Cube3DFileNames[1]);
  ASSERT_EQ(out.Count(), 32);
  EXPECT_EQ(linegrid::Ensembles(out), std::vector<int>({1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,
                                                         3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4}));
  // The sample of the reflector in each output trace (0: a zero trace).
  auto reflector = [&](int trace) {
    for (int s = 1; s <= out.SampleCount; ++s)
      if (out.Trace(trace)[s - 1] == 2000) return s;
    return 0;
  };
  const std::vector<std::vector<int>> expected = {{11, 12, 13, 14, 15, 16, 17, 18},
                                                  {0, 0, 0, 0, 0, 0, 0, 0},
                                                  {0, 0, 0, 0, 0, 0, 0, 0},
                                                  {0, 0, 11, 12, 13, 14, 15, 16}};
  for (int l = 0; l < 4; ++l)
    for (int k = 0; k < 8; ++k) EXPECT_EQ(reflector(8 * l + k), expected[size_t(l)][size_t(k)]) << l + 1 << " " << k;
}

// The mouse over the cube view while slices are chosen reads the x- and
// y-cut numbers of the point under it, as over the slices themselves.
TEST_F(PointViewInProgramTest, CubeViewReadsTheCutNumbersOfSlices) {
  TVor3DAnalysis* w = Open3DWithCube();
  ASSERT_NE(w, nullptr);
  w->SpeedButton3->click();
  w->SpeedButton19->click();
  ASSERT_TRUE(Volume3D.Display3DCube);
  ASSERT_NE(w->Cube3DOptions, nullptr);
  TCube3DOptions& o = *w->Cube3DOptions;
  o.Cube3DActualize->setChecked(true);
  for (QScrollBar* bar : {o.SBAngX, o.SBAngY, o.SBAngZ}) bar->setValue(0);
  ASSERT_TRUE(CubeView.Drawn);
  // Face on, the first line: trace 5 (x = 2 m) at its reflector sample.
  const double time = Volume3D.CubeZStart + 20 * double(Volume3D.CubeZIncrement);
  int32_t column = 0, row = 0;
  ASSERT_TRUE(CubeScreenPosition(CubeView, 2.0, 0, time, column, row));
  QTest::mouseMove(w->Image[1], QPoint(column, row));
  EXPECT_EQ(w->ShowCoordinates->item(0)->text(), "x: 2.00000");
  EXPECT_EQ(w->ShowCoordinates->item(2)->text().left(3), "z: ");
  EXPECT_EQ(w->ShowCuts->item(0)->text(), "x-cut: 5");
  EXPECT_EQ(w->ShowCuts->item(1)->text(), "y-cut: 1");
  EXPECT_EQ(Window3D.MouseCutColumn, 5);
  EXPECT_EQ(Window3D.MouseCutRow, 1);
}

}  // namespace
