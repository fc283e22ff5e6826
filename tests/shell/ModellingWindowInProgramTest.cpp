// The modelling window as the main window's "modelling" button opens it, used
// through its controls: what its pictures show after the user's commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QComboBox>
#include <QSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ModalCloser.h"
#include "ProgramProjectFixture.h"
#include "WindowFitCheck.h"
#include "core/ProjectFolders.h"
#include "display/ImageControl.h"
#include "display/ImageWindow.h"
#include "display/PlotOptionsDialog.h"
#include "display/PlotOptionsService.h"
#include "modelling/window/LinearRegressionForm.h"
#include "modelling/window/ModellingForm.h"
#include "modelling/window/ModellingRayPanel.h"
#include "core/UnitFactors.h"
#include "modelling/window/ModelTableForm.h"
#include "picking/PickFiles.h"
#include "platform/PrintDevice.h"
#include "shell/MainWindow.h"
#include "state/AdaptationState.h"
#include "state/EditValueTable.h"
#include "state/LayerModel.h"
#include "state/PickState.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/RayRunState.h"
#include "state/TraceBuffers.h"
#include "support/CancelOnLine.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/RasterText.h"
#include "platform/Progress.h"
#include "core/HeaderRecord.h"
#include "state/ProfileState.h"
#include "support/ImportFixtures.h"
#include "support/PythonScript.h"
#include "support/WholeFile.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "velocity/VelocityModelFiles.h"
#include "volume3d/pointview/Cube3DForm.h"

namespace {

class ModellingWindowInProgramTest : public ProgramProjectTest {
 protected:
  // A project as the program makes it, with its MODEL, LINEDATA, ASCII ... folders.
  void SetUp() override {
    ProgramProjectTest::SetUp();
    CreateProjectFolders(project_.root().string());
  }
  void TearDown() override {
    CloseCube3DForm();
    // The program's one image window keeps the line of the last file it showed.
    ProgramImageWindow().hide();
    ProgramImageWindow().Label1->clear();
    // ... and replots the file of its picture when it is shown again: a file
    // of this test's project, gone by the next test.
    ProgramImageWindow().Image1->SetPictureDataFile("");
    delete ModellingFormInstance();
    ProgramProjectTest::TearDown();
  }

  TModellingForm* Open() {
    program_->MainWindow().ButtonModelling->click();
    TModellingForm* form = ModellingFormInstance();
    EXPECT_NE(form, nullptr);
    form->resize(1000, 700);
    QTest::qWait(1);
    return form;
  }
  static void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // The bounds typed as the user types them, then "reset plot".
  static void ShowModelArea(TModellingForm* form, const char* xMax, const char* zMax) {
    Type(form->XMaxEdit, xMax);
    Type(form->ZMaxEdit, zMax);
    form->ResetPlotButton->click();
  }

  QAction* MenuItem(TModellingForm* form, const char* caption) {
    for (QAction* a : form->findChildren<QAction*>())
      if (a->text() == caption) return a;
    ADD_FAILURE() << caption;
    return nullptr;
  }
  // LINEDATA/<Name>.PCK: one shot at x 10 heard from 0 to 100 m.
  std::string WriteShotPicks(const char* Name) {
    TPickList picks;
    for (int x = 0; x <= 100; x += 5) {
      TPickRecord p;
      p.ShotX = 10;
      p.ReceiverX = p.Distance = x;
      p.Time = std::abs(x - 10) / 0.1;
      p.Tag = 1;
      picks.Picks.push_back(p);
    }
    return WritePicks(Name, picks);
  }
  std::string WritePicks(const char* Name, TPickList& picks) {
    bool error = true;
    SavePickFile(int32_t(picks.Picks.size()), picks, error, Name);
    EXPECT_FALSE(error);
    return (project_.root() / "LINEDATA" / (std::string(Name) + ".PCK")).string();
  }

  static int32_t RayRunsCount() { return RayRuns.CalcTraveltimeCount; }

  // ASCII/HOLE.TOM: straight rays at 2 m/ms from sources at x 0 to receivers
  // at x Far, depths in both second-coordinate columns, then Extra.
  std::filesystem::path WriteHoleData(const std::vector<int>& SourceDepths, int Far, const char* Extra = "") {
    const std::filesystem::path data = project_.root() / "ASCII" / "HOLE.TOM";
    std::ofstream out(data, std::ios::binary | std::ios::trunc);
    for (int sz : SourceDepths)
      for (int rz = 0; rz <= 4; rz += 2)
        out << std::hypot(double(Far), rz - sz) / 2 << " -999 0 " << sz << " " << sz << " " << Far << " " << rz << " "
            << rz << "\n";
    out << Extra;
    return data;
  }
  // The tomography panel with "raster" ticked: "load data" with Data, its
  // bounds, START into Final in cells of 1 m, 3 iterations, "start tomography".
  void StartTomography(TModellingForm* form, const std::filesystem::path& Data, const char* Final) {
    form->findChild<QCheckBox*>("TomoRasterCheck")->setChecked(true);
    chooser_->answers.push_back({Data.string()});
    form->LoadTomographyData->click();
    form->MinMaxValues->click();
    Type(form->FileNameEdit, "START");
    Type(form->findChild<QLineEdit*>("FinalModelEdit"), Final);
    Type(form->findChild<QLineEdit*>("TomoSpaceIncEdit"), "1");
    Type(form->findChild<QLineEdit*>("MaxIterationsEdit"), "3");
    form->StartTomoButton->click();
  }

  // Dark pixels of the picture in the rectangle.
  static int Ink(const QImage& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  }
};

// The model picture carries its depth axis on the left, its distance axis on
// top and, with "altitude", the altitude axis on the right, each with numbers;
// a larger number font chosen in "&Global" widens the room they take.
TEST_F(ModellingWindowInProgramTest, TheModelPictureShowsItsAxes) {
  TModellingForm* form = Open();
  ShowModelArea(form, "100", "30");
  QImage picture = form->ModelImage();
  ASSERT_FALSE(picture.isNull());
  const int w = picture.width(), h = picture.height();
  EXPECT_GT(Ink(picture, 0, h / 4, 25, 3 * h / 4), 20) << "numbers of the depth axis";
  // (Row 0 would hold the surface line when there were no axes.)
  EXPECT_GT(Ink(picture, w / 4, 2, 3 * w / 4, 12), 20) << "numbers of the distance axis";
  EXPECT_EQ(Ink(picture, w - 25, h / 4, w, 3 * h / 4), 0) << "no altitude axis without \"altitude\"";

  form->AltitudeBox->click();
  Type(form->AltitudeReferenceEdit, "100");
  form->ResetPlotButton->click();
  picture = form->ModelImage();
  EXPECT_GT(Ink(picture, w - 25, h / 4, w, 3 * h / 4), 20) << "numbers of the altitude axis";

  // The depth axis (its line: a column inked over the middle half of the
  // picture) lies further right with the larger number font.
  auto depthAxisLine = [](const QImage& image) {
    const int top = image.height() / 4, bottom = 3 * image.height() / 4;
    for (int x = image.width() / 2; x >= 0; --x)
      if (Ink(image, x, top, x + 1, bottom) > (bottom - top) * 9 / 10) return x;
    return -1;
  };
  const int axisBefore = depthAxisLine(picture);
  ASSERT_GT(axisBefore, 0);
  AnswerNextModalWindow([](QWidget* window) {
    auto* dialog = qobject_cast<QFontDialog*>(window);
    if (!dialog) return false;
    QFont larger = dialog->currentFont();
    larger.setPointSize(24);
    dialog->setCurrentFont(larger);
    dialog->accept();
    return true;
  });
  form->findChild<QAction*>("Numberfont1")->trigger();
  EXPECT_EQ(ProgramFonts.NumberFont.Font.pointSize(), 24);
  picture = form->ModelImage();
  EXPECT_GT(depthAxisLine(picture), axisBefore + 20) << "the depth axis moved right with its wider numbers";
}

// Loaded travel times stand under the model picture as wide as it, also
// while a run panel takes the right of the window: the curves keep the
// model's distance scale and end where the model picture ends.
TEST_F(ModellingWindowInProgramTest, TheTravelTimePanelStandsUnderTheModelPictureAsWideAsIt) {
  TModellingForm* form = Open();
  ShowModelArea(form, "100", "30");
  form->RayButton->click();
  QTest::qWait(1);
  const int fullHeight = form->Image1->height();
  chooser_->answers.push_back({WriteShotPicks("SHOT")});
  MenuItem(form, "load &calc.traveltimes")->trigger();
  QTest::qWait(1);
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  QWidget* panel = form->findChild<QWidget*>("Image2");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isVisible());
  const QRect model(form->Image1->mapTo(form, QPoint(0, 0)), form->Image1->size());
  const QRect times(panel->mapTo(form, QPoint(0, 0)), panel->size());
  EXPECT_EQ(times.left(), model.left());
  EXPECT_EQ(times.width(), model.width());
  EXPECT_GT(times.top(), model.bottom());
  // Beside the run panel, not under it.
  const QWidget* rayPanel = form->findChild<QWidget*>("RunPanelsArea");
  ASSERT_NE(rayPanel, nullptr);
  EXPECT_LT(times.right(), rayPanel->mapTo(form, QPoint(0, 0)).x());
  // The two pictures share the height; without travel times the model has it all.
  EXPECT_NEAR(model.height(), times.height(), 0.1 * fullHeight);
  MenuItem(form, "Reset &traveltimes/rays")->trigger();
  QTest::qWait(1);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(form->Image1->height(), fullHeight);
}

// With "y-project" the panel draws time across and the receivers' y down:
// the read-out over a drawn travel time gives that time and that y, and the
// velocity line dragged from one time to another gives y over time.
TEST_F(ModellingWindowInProgramTest, TheReadoutOfAProjectionWithTimeAcrossReadsTheTimeAcross) {
  TModellingForm* form = Open();
  ShowModelArea(form, "100", "30");
  // Shots 1..3 at the origin, heard at y 2, 4 and 6 m after 10, 30 and 50
  // (the panel is shorter than the model's 30 m).
  struct Point {
    double y, t;
  };
  const Point points[] = {{2, 10}, {4, 30}, {6, 50}};
  TPickList picks;
  for (int k = 0; k < 3; ++k) {
    TPickRecord p;
    p.ReceiverX = 20;
    p.ReceiverY = points[k].y;
    p.Distance = points[k].y;
    p.Time = float(points[k].t);
    p.Tag = k + 1;
    picks.Picks.push_back(p);
  }
  chooser_->answers.push_back({WritePicks("YTIMES", picks)});
  MenuItem(form, "load &calc.traveltimes")->trigger();
  TModellingForm::RayRunPanel& panel = *form->RayPanel();
  panel.TravelTimeProject->setCurrentText("y-project");
  QTest::qWait(1);
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_TRUE(panel.Image2->isVisible());

  // The middle of each marker as drawn: the coloured pixels (axes and
  // captions are black) fall into three groups apart in time.
  std::vector<std::vector<QPoint>> groups;
  const QImage& image = panel.panelImage;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) {
      const QRgb c = image.pixel(x, y);
      if (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) continue;
      if (groups.empty() || x - groups.back().back().x() > 10) groups.emplace_back();
      groups.back().push_back(QPoint(x, y));
    }
  ASSERT_EQ(groups.size(), 3u);
  const auto centre = [&](int k) {
    double sx = 0, sy = 0;
    for (const QPoint& p : groups[size_t(k)]) sx += p.x(), sy += p.y();
    const double n = double(groups[size_t(k)].size());
    return QPoint(int(std::lround(sx / n)), int(std::lround(sy / n)));
  };
  const auto number = [&](int item) {
    const QString text = panel.ShowCoordinates->item(item)->text();
    return text.mid(text.indexOf(':') + 1).trimmed().toDouble();
  };
  // A pixel's worth of time (52.5 over the panel's width) and of depth
  // (30 m over the model's height), twice.
  const double timeTolerance = 2 * 52.5 / (panel.Image2->width() / 2);
  const double yTolerance = 2 * 30.0 / (form->Image1->height() / 2);
  QPoint at[3];
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k + 1);
    at[k] = centre(k);
    QTest::mouseMove(panel.Image2, at[k]);
    ASSERT_TRUE(panel.ShowCoordinates->item(1)->text().startsWith("t: "));
    EXPECT_NEAR(number(1), points[k].t, timeTolerance);
    EXPECT_NEAR(number(0), points[k].y, yTolerance);
  }

  panel.Line2PointsAdaptation->click();
  QTest::mousePress(panel.Image2, Qt::LeftButton, {}, at[0]);
  QTest::mouseMove(panel.Image2, at[2]);
  QTest::mouseRelease(panel.Image2, Qt::LeftButton, {}, at[2]);
  float f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, false);
  const double want = (points[2].y - points[0].y) / (points[2].t - points[0].t) * f;
  EXPECT_NEAR(Adaptation.AdaptationVelocity, want, 0.05 * want);
}

// The wavefront inversion of the ray panel over a pick file of head waves from
// a refractor at 10 m (1000 m/s above, 3000 m/s below), shot at both ends of
// a 200 m spread: the refractor becomes a new layer, the regression window
// draws its two sections with their axes, each section is fitted as scipy
// fits it, and the section velocity becomes parameter 1 of the refractor.
TEST_F(ModellingWindowInProgramTest, WavefrontInversionOfAPickFileFindsTheRefractorAndItsSections) {
  TModellingForm* form = Open();
  Type(form->FileNameEdit, "REFR");
  form->WaveTypeBox->setCurrentText("seismic(elastic)");
  ShowModelArea(form, "200", "30");
  ASSERT_NE(form->ModelTableForm, nullptr);
  QTableWidget* grid = form->ModelTableForm->StringGrid1;
  grid->item(0, 2)->setText("1000");
  grid->item(1, 2)->setText("1000");
  form->ModelTableForm->UpdateButton->click();

  const double intercept = 2 * 10 * std::sqrt(1 - 1.0 / 9);  // ms
  TPickList picks;
  for (int shot = 1; shot <= 2; ++shot)
    for (int x = 0; x <= 200; x += 2) {
      if ((shot == 1 && x == 0) || (shot == 2 && x == 200)) continue;
      TPickRecord r;
      r.ShotX = shot == 1 ? 0 : 200;
      r.ReceiverX = r.Distance = x;
      r.Time = (shot == 1 ? x : 200 - x) / 3.0 + intercept;
      r.Tag = shot;
      r.Code = 1;
      picks.Picks.push_back(r);
    }
  picks.Header.PickTimeUnit = "ms";
  chooser_->answers.push_back({WritePicks("HEAD", picks)});

  form->RayButton->click();
  form->RayTracingType->setCurrentText("wavefront-inversion");
  Type(form->findChild<QLineEdit*>("RayDXEdit"), "1");
  Type(form->findChild<QLineEdit*>("OutputScaleEdit"), "1");
  form->findChild<QSpinBox*>("WavefrontVelocityNumber")->setValue(2);
  bool regressionShown = false;
  QImage regression;
  AnswerNextModalWindow([&](QWidget* window) {
    auto* w = dynamic_cast<TLinearRegressionForm*>(window);
    if (!w) return false;
    regressionShown = true;
    regression = w->Picture();
    w->reject();
    return true;
  });
  form->StartRayButton->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;

  ASSERT_TRUE(regressionShown);
  // Its axes carry numbers along the whole distance axis and along the time axis.
  ASSERT_FALSE(regression.isNull());
  EXPECT_GT(Ink(regression, regression.width() / 2, 0, regression.width(), 30), 10) << "distance axis numbers";
  EXPECT_GT(Ink(regression, 0, regression.height() / 2, 34, regression.height()), 10) << "time axis numbers";
  ASSERT_EQ(LayerModels.CurrentLayer, 2);
  const TLayerSlot& refractor = LayerModels.CurrentModel->Layers[2];
  ASSERT_GT(refractor.PointCount, 100);
  for (int k = 1; k <= refractor.PointCount; ++k)
    EXPECT_NEAR(refractor.Points[k].Z, 10, 1.0) << "x " << refractor.Points[k].X;

  // Two sections, each fitted as scipy fits the same points.
  const EditValueTableState& e = EditValueTable;
  ASSERT_EQ(e.EditValueCount, 4);
  for (int s = 1; s <= 2; ++s) {
    const int first = e.EditValueTraceNumbers[size_t(2 * s - 1)], last = e.EditValueTraceNumbers[size_t(2 * s)];
    const std::filesystem::path pairs = project_.root() / ("section" + std::to_string(s) + ".txt");
    {
      std::ofstream out(pairs);
      out.precision(9);
      for (int i = first; i <= last; ++i) out << TraceData2[size_t(i)] << " " << TraceData3[size_t(i)] << "\n";
    }
    const ScriptResult r = RunTestScript("linregress_oracle.py", {"fit", pairs.string(), "0"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream in(r.output);
    double b = 0, v = 0;
    in >> b >> v;
    EXPECT_NEAR(e.EditValues[size_t(2 * s - 1)], b, 1e-3 * std::max(1.0, std::fabs(b)));
    EXPECT_NEAR(e.EditValues[size_t(2 * s)], v, 1e-3 * std::fabs(v));
    EXPECT_NEAR(std::fabs(e.EditValues[size_t(2 * s)]) * 1000, 3000, 150);
    EXPECT_NEAR(std::fabs(e.EditValuePositions[size_t(2 * s)]) * 1000, 3000, 150);
  }
  EXPECT_NEAR(refractor.Points[1].Parameter[1], 3000, 150);
}

// "&Global" of the modelling window: the axis language with its checks, the
// fonts through the font dialog, the global settings window, the about box,
// the printer set-up of the print device, and "&Options" of "&Plot" serving
// this window.
TEST_F(ModellingWindowInProgramTest, TheGlobalMenuServesTheWindow) {
  TModellingForm* form = Open();
  ShowModelArea(form, "100", "30");
  auto item = [&](const char* name) {
    QAction* a = form->findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  };
  item("german1")->trigger();
  EXPECT_EQ(Profile.AxisLanguage, 1);
  EXPECT_TRUE(item("german1")->isChecked());
  EXPECT_FALSE(item("english1")->isChecked());
  // Another window switched the language: activating this one shows it.
  Profile.AxisLanguage = 0;
  QApplication::setActiveWindow(nullptr);
  QApplication::setActiveWindow(form);
  QTest::qWait(1);
  EXPECT_TRUE(item("english1")->isChecked());
  EXPECT_FALSE(item("german1")->isChecked());

  AnswerNextModalWindow([](QWidget* window) {
    auto* dialog = qobject_cast<QFontDialog*>(window);
    if (!dialog) return false;
    QFont chosen = dialog->currentFont();
    chosen.setPointSize(19);
    dialog->setCurrentFont(chosen);
    dialog->accept();
    return true;
  });
  item("SymbolFont1")->trigger();
  EXPECT_EQ(ProgramFonts.SymbolFont.Font.pointSize(), 19);

  item("GlobalSettings1")->trigger();
  bool settingsShown = false;
  for (QWidget* w : QApplication::topLevelWidgets())
    settingsShown = settingsShown || (w->isVisible() && w->windowTitle() == "global settings");
  EXPECT_TRUE(settingsShown);

  for (const char* name : {"info1", "About"}) {
    bool about = false;
    AnswerNextModalWindow([&](QWidget* window) {
      about = window->inherits("TAboutBox");
      window->close();
      return true;
    });
    item(name)->trigger();
    EXPECT_TRUE(about) << name;
  }

  QtPrintDevice printer((project_.root() / "prints").string());
  PrintDevice* previous = SetPrintDevice(&printer);
  bool setupShown = false;
  AnswerNextModalWindow([&](QWidget* window) {
    setupShown = window->inherits("TPrinterSetupDialog");
    window->close();
    return true;
  });
  item("printer1")->trigger();
  SetPrintDevice(previous);
  EXPECT_TRUE(setupShown);

  item("Options1")->trigger();
  ASSERT_NE(PlotOptions, nullptr);
  EXPECT_TRUE(PlotOptions->isVisible());
  EXPECT_EQ(Plot.PlotOptionsTarget, kTargetModelling);
  PlotOptions->close();
  QStringList menus;
  for (QAction* a : form->menuBar()->actions()) menus << a->text();
  EXPECT_TRUE(menus.contains("&Global"));
  EXPECT_TRUE(menus.contains("&Plot"));
}

// An object placed with a click into the picture, or with "place object" of
// the table window, adds its two boundaries behind the last used layer; the
// lower one becomes the current layer, and the table shows it.
TEST_F(ModellingWindowInProgramTest, APlacedObjectBecomesTheCurrentLayer) {
  TModellingForm* form = Open();
  ShowModelArea(form, "100", "30");
  form->LayerTypeBox->setCurrentText("circle");
  TModelTableForm* table = form->ModelTableForm;
  ASSERT_NE(table, nullptr);
  Type(table->LengthEdit, "5");
  QTest::mouseClick(form->Image1, Qt::LeftButton, {}, form->Image1->rect().center());
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const TLayerModel& model = *LayerModels.CurrentModel;
  EXPECT_EQ(model.Layers[2].PointCount, 11);
  EXPECT_EQ(model.Layers[3].PointCount, 11);
  EXPECT_EQ(LayerModels.CurrentLayer, 3);
  EXPECT_EQ(form->LayerNumberEdit->value(), 3);
  EXPECT_EQ(table->ControlBox->title().toStdString(), "act.layer no.: 3");

  form->LayerTypeBox->setCurrentText("rectangle");
  Type(table->LengthEdit, "20");
  Type(table->WidthEdit, "4");
  Type(table->CenterXEdit, "70");
  Type(table->CenterZEdit, "20");
  table->PlaceObject->click();
  EXPECT_EQ(model.Layers[4].PointCount, 4);
  EXPECT_EQ(model.Layers[5].PointCount, 4);
  EXPECT_FLOAT_EQ(model.Layers[5].Points[1].X, 60);
  EXPECT_EQ(LayerModels.CurrentLayer, 5);
  EXPECT_EQ(table->ControlBox->title().toStdString(), "act.layer no.: 5");
}

// "adapt reflector" is offered only for the reflections at the current layer
// alone ("reflections" and "act layer" ticked, "refractions" not), also
// after a run has given the commands back.
TEST_F(ModellingWindowInProgramTest, AdaptReflectorKeepsItsOwnRuleAfterARun) {
  TModellingForm* form = Open();
  Type(form->FileNameEdit, "ADAPT");
  ShowModelArea(form, "100", "30");
  form->RayButton->click();
  auto* adapt = form->findChild<QPushButton*>("AdaptActualReflector");
  ASSERT_NE(adapt, nullptr);
  EXPECT_FALSE(adapt->isEnabled());
  form->RayTracingType->setCurrentText("FD-Vidale");
  Type(form->findChild<QLineEdit*>("RayFileNameEdit"), "SHOT");
  Type(form->findChild<QLineEdit*>("RayDXEdit"), "1");
  Type(form->findChild<QLineEdit*>("RaySourceXEdit"), "10");
  Type(form->findChild<QLineEdit*>("RayRecXEEdit"), "90");
  form->StartRayButton->click();
  EXPECT_GT(RayRunsCount(), 0);
  EXPECT_FALSE(adapt->isEnabled()) << "no reflections asked for";

  form->Reflections_check->click();
  form->findChild<QCheckBox*>("ReflectionsActLayer")->click();
  EXPECT_TRUE(adapt->isEnabled());
  form->StartRayButton->click();
  EXPECT_TRUE(adapt->isEnabled());
  form->findChild<QCheckBox*>("Refractions_check")->click();
  EXPECT_FALSE(adapt->isEnabled());
  form->StartRayButton->click();
  EXPECT_FALSE(adapt->isEnabled()) << "refractions with the reflections";
}

// "1:1" sizes the window so that a metre is as long across as down in the
// model picture, also where the narrower window lays its controls out anew
// above the picture; the plotted range stays.
TEST_F(ModellingWindowInProgramTest, OneToOneMakesBothAxesEquallyScaled) {
  TModellingForm* form = Open();
  form->resize(1300, 700);
  QTest::qWait(1);
  ShowModelArea(form, "100", "49");
  QTest::qWait(1);
  const ModellingWindowState& w = ModellingWindow;
  ASSERT_GT(w.PlotUnitsPerPixelZ, w.PlotUnitsPerPixelX * 1.2f);
  form->DistortionFree->click();
  QTest::qWait(1);
  EXPECT_FLOAT_EQ(w.ModelPlotXMax, 100);
  EXPECT_FLOAT_EQ(w.ModelPlotZMax, 49);
  // Equal within the rounding of one pixel of the picture.
  const double across = 100 / w.PlotUnitsPerPixelX, down = 49 / w.PlotUnitsPerPixelZ;
  EXPECT_NEAR(across / down, 100.0 / 49, 1.0 / std::min(across, down)) << across << " x " << down << " pixels";
}

// "1:1" also where the window cannot get as narrow (20 x 10 m) or as low
// (100 x 5 m) as the equal scale needs: the picture itself takes the smaller
// size, shows the whole plotted range with as many metres per pixel across
// as down, and the window's controls stay whole and apart.
TEST_F(ModellingWindowInProgramTest, OneToOneHoldsWhereTheWindowReachesItsLeastSize) {
  struct Case {
    const char *xMax, *zMax;
    double x, z;
  };
  for (const Case& c : {Case{"20", "10", 20, 10}, Case{"100", "5", 100, 5}}) {
    SCOPED_TRACE(std::string(c.xMax) + " x " + c.zMax + " m");
    // The window as the program opens it, at its own size.
    program_->MainWindow().ButtonModelling->click();
    TModellingForm* form = ModellingFormInstance();
    ASSERT_NE(form, nullptr);
    QTest::qWait(1);
    ShowModelArea(form, c.xMax, c.zMax);
    form->NewLayer->click();
    form->DistortionFree->click();
    QTest::qWait(1);
    const ModellingWindowState& w = ModellingWindow;
    EXPECT_FLOAT_EQ(w.ModelPlotXMax, float(c.x));
    EXPECT_FLOAT_EQ(w.ModelPlotZMax, float(c.z));
    // The plot area of the picture drawn, its axis margins aside.
    const QImage picture = form->ModelImage();
    const int across = picture.width() - w.PlotMarginLeft - w.AltitudeAxisMargin;
    const int down = picture.height() - w.PlotMarginTop - w.PlotMarginBottom;
    ASSERT_GT(across, 0);
    ASSERT_GT(down, 0);
    EXPECT_NEAR(double(across) / down, c.x / c.z, c.x / c.z / std::min(across, down))
        << across << " x " << down << " pixels";
    EXPECT_FLOAT_EQ(w.PlotUnitsPerPixelX, float(c.x / across));
    EXPECT_FLOAT_EQ(w.PlotUnitsPerPixelZ, float(c.z / down));
    // All of it within the picture's place, and that place whole in the window.
    EXPECT_LE(picture.width(), form->Image1->width());
    EXPECT_LE(picture.height(), form->Image1->height());
    const QRect place(form->Image1->mapTo(form, QPoint(0, 0)), form->Image1->size());
    EXPECT_TRUE(form->rect().contains(place)) << place.y() << " + " << place.height() << " in " << form->height();
    for (const std::string& finding : WindowFitFindings(form)) ADD_FAILURE() << finding;
    delete form;
  }
}

// A layer model of two flat boundaries (surface and `depth`) as an ASCII
// model file of the project, loaded with "load from ASCII".
void LoadTwoLayerAsciiModel(TModellingForm* form, ScriptedFileChooser& chooser, const std::filesystem::path& project,
                            float above, float depth, float below) {
  const std::filesystem::path file = project / "ASCII" / "TWO.MOD";
  std::ofstream(file, std::ios::binary) << "1 0 0 " << above << " 1 0\r\n1 100 0 " << above << " 1 0\r\n"
                                        << "2 0 " << depth << " " << below << " 1 0\r\n2 100 " << depth << " "
                                        << below << " 1 0\r\n";
  chooser.answers.push_back({file.string()});
  for (QAction* a : form->findChildren<QAction*>())
    if (a->text() == "load from ASCII") a->trigger();
}

// "adapt reflector" over 3 passes moves a reflector laid at 12 m towards the
// 10 m of the data's reflections (shots at 20 and 80 m, receivers every 4 m
// from 10 to 90 m, straight rays through the layer above), with a smaller
// misfit each pass: over an acoustic model (m/s, ms) and alike over an
// electromagnetic one, whose raster holds permittivities (0.3 / sqrt(4) =
// 0.15 m/ns above the reflector, times in ns).
TEST_F(ModellingWindowInProgramTest, AdaptReflectorConvergesOverAcousticAndElectromagneticModels) {
  struct Case {
    const char* waveType;
    float above, below;
    const char* unit;
    double velocity;  // above the reflector, in m per time unit
  };
  for (const Case& c : {Case{"acoustic", 1000, 3000, "ms", 1.0}, Case{"electromagnetic", 4, 9, "ns", 0.15}}) {
    SCOPED_TRACE(c.waveType);
    TModellingForm* form = Open();
    form->WaveTypeBox->setCurrentText(c.waveType);
    Type(form->FileNameEdit, "ADAPT");
    ShowModelArea(form, "100", "20");
    LoadTwoLayerAsciiModel(form, chooser_.get(), project_.root(), c.above, 12, c.below);
    ASSERT_EQ(LayerModels.CurrentModel->Layers[2].PointCount, 2);
    ASSERT_FLOAT_EQ(LayerModels.CurrentModel->Layers[2].Points[1].Parameter[1], c.below);

    TPickList data;
    double firstMisfit = 0;  // straight rays: the mean of the time differences 10 m against 12 m
    for (int shot = 0; shot < 2; ++shot)
      for (int x = 10; x <= 90; x += 4) {
        TPickRecord p;
        p.ShotX = shot == 0 ? 20 : 80;
        p.ReceiverX = p.Distance = x;
        p.Time = std::hypot(x - p.ShotX, 2 * 10.0) / c.velocity;
        p.Tag = shot + 1;
        data.Picks.push_back(p);
        firstMisfit += (std::hypot(x - p.ShotX, 2 * 12.0) / c.velocity - p.Time) / 42;
      }
    data.Header.PickTimeUnit = c.unit;
    chooser_->answers.push_back({WritePicks("REFL", data)});
    MenuItem(form, "load &data traveltimes")->trigger();
    ASSERT_EQ(ModellingWindow.DataTraveltimeCount, 42);

    form->LayerNumberEdit->setValue(2);
    form->RayButton->click();
    form->RayTracingType->setCurrentText("FD-Vidale");
    form->RayOutputType->setCurrentText("data traveltimes");
    Type(form->findChild<QLineEdit*>("RayFileNameEdit"), "adap");
    Type(form->findChild<QLineEdit*>("RayDXEdit"), "0.5");
    form->Reflections_check->click();
    form->findChild<QCheckBox*>("ReflectionsActLayer")->click();
    auto* adapt = form->findChild<QPushButton*>("AdaptActualReflector");
    ASSERT_TRUE(adapt->isEnabled());
    prompter_->clear();
    prompter_->inputs.push_back("3");
    adapt->click();
    for (const auto& m : prompter_->shown)
      if (m.text != "enter the number of iterations") ADD_FAILURE() << m.text;

    const std::string report = vtest::ReadWholeFile(project_.root() / "MODEL" / "ADAPTATION.REP");
    std::vector<double> misfits;
    const std::string key = "total absolute timedifference: ";
    for (size_t at = 0; at + 82 <= report.size(); at += 82)
      if (report.compare(at, key.size(), key) == 0) misfits.push_back(std::stod(report.substr(at + key.size(), 80)));
    ASSERT_EQ(misfits.size(), 3u) << report;
    // The first pass against the reflector at 12 m, as the straight rays give it.
    EXPECT_NEAR(misfits[0], firstMisfit, 0.1 * firstMisfit);
    EXPECT_LT(misfits[1], misfits[0]);
    EXPECT_LT(misfits[2], misfits[1]);
    EXPECT_LT(misfits[2], 0.5 * misfits[0]);
    // The layer has risen everywhere; where the short offsets reflect (up to
    // 24 m and from 76 m) it lies within a raster step of the data's 10 m.
    const TLayerSlot& layer = LayerModels.CurrentModel->Layers[2];
    ASSERT_GT(layer.PointCount, 10);
    double mean = 0;
    for (int k = 1; k <= layer.PointCount; ++k) {
      const TLayerPoint& p = layer.Points[k];
      mean += p.Z / layer.PointCount;
      EXPECT_LT(p.Z, 11.9) << p.X;
      if (p.X <= 24 || p.X >= 76) {
        EXPECT_NEAR(p.Z, 10, 0.5) << p.X;
      }
    }
    EXPECT_LT(mean, 11);
    delete form;
  }
}

// "generate pickfile (2-way traveltimes)" times the vertical way down to the
// boundary at 5 m as the model's wave type has its parameter: a permittivity
// of 4 (0.15 m/ns) over 16, a radar velocity of 0.1 over 0.05 m/ns, 1000 over
// 500 m/s.
TEST_F(ModellingWindowInProgramTest, TwoWayTimePicksTakeTheVelocityOfTheWaveType) {
  struct Case {
    const char* waveType;
    float above, below;  // the layer below: half the velocity
    const char* unit;
    double velocity;     // above, in m per time unit
  };
  for (const Case& c : {Case{"electromagnetic", 4, 16, "ns", 0.15}, Case{"radar-velocity", 0.1f, 0.05f, "ns", 0.1},
                        Case{"acoustic", 1000, 500, "ms", 1.0}}) {
    SCOPED_TRACE(c.waveType);
    TModellingForm* form = Open();
    form->WaveTypeBox->setCurrentText(c.waveType);
    ASSERT_EQ(form->WaveTypeBox->currentText().toStdString(), c.waveType);
    Type(form->FileNameEdit, "TWT");
    ShowModelArea(form, "100", "10");
    LoadTwoLayerAsciiModel(form, chooser_.get(), project_.root(), c.above, 5, c.below);
    ASSERT_FLOAT_EQ(LayerModels.CurrentModel->Layers[1].Points[1].Parameter[1], c.above);
    prompter_->clear();
    prompter_->inputs.push_back("TWT");
    MenuItem(form, "generate &pickfile (2-way traveltimes)")->trigger();
    for (const auto& m : prompter_->shown)
      if (m.text != "enter pickfilename") ADD_FAILURE() << m.text;
    TPickList picks;
    int32_t count = 0;
    bool error = false;
    std::string name = (project_.root() / "LINEDATA" / "TWT.PCK").string();
    LoadPickFile(count, picks, error, name, true, false, false, 0, false);
    ASSERT_FALSE(error);
    ASSERT_GT(count, 10);
    EXPECT_EQ(picks.Header.PickTimeUnit, c.unit);
    // The raster's step: the plotted range over the picture's columns. The
    // pick's time holds the first cell below the boundary (half the velocity:
    // twice the time), and the boundary may fall a cell either way.
    const double step = 100.0 / (form->ModelImage().width() - ModellingWindow.PlotMarginLeft -
                                 ModellingWindow.AltitudeAxisMargin + 1);
    const double cell = 2 * step / c.velocity, expected = 2 * 5 / c.velocity + 2 * cell;
    for (int32_t i = 1; i <= count; i += count / 5) EXPECT_NEAR(picks.Pick(i).Time, expected, cell) << i;
    delete form;
  }
}

// Layers given as (x, z) points, loaded with "load from ASCII"; parameter 4.
void LoadAsciiLayers(TModellingForm* form, ScriptedFileChooser& chooser, const std::filesystem::path& project,
                     const std::vector<std::vector<std::pair<float, float>>>& layers) {
  const std::filesystem::path file = project / "ASCII" / "LAYERS.MOD";
  {
    std::ofstream out(file, std::ios::binary);
    for (size_t l = 0; l < layers.size(); ++l)
      for (const auto& [x, z] : layers[l]) out << l + 1 << " " << x << " " << z << " 4 1 0\r\n";
  }
  chooser.answers.push_back({file.string()});
  for (QAction* a : form->findChildren<QAction*>())
    if (a->text() == "load from ASCII") a->trigger();
}

std::vector<std::pair<float, float>> PointsOfLayer(int Layer) {
  std::vector<std::pair<float, float>> points;
  const TLayerSlot& s = LayerModels.CurrentModel->Layers[Layer];
  for (int k = 1; k <= s.PointCount; ++k) points.emplace_back(s.Points[k].X, s.Points[k].Z);
  return points;
}

// "extrapolate" after the model moved 5 m: the left end of layer 2 (6 m,
// 1.95 m) is continued to the top edge right above it, at a position the
// layer already has; that added end goes again and the layer's own point
// stays. Every point the layer had before a press stays where it was.
TEST_F(ModellingWindowInProgramTest, ExtrapolatingTwiceKeepsTheLayersOwnPoints) {
  TModellingForm* form = Open();
  ShowModelArea(form, "10", "5");
  LoadAsciiLayers(form, chooser_.get(), project_.root(),
                  {{{1, 0}, {5, 0}, {9, 0}}, {{1, 1.95f}, {3, 2.45f}, {5, 1.95f}}});
  ASSERT_EQ(PointsOfLayer(2).size(), 3u);
  Type(form->AmountEdit, "5");
  form->TotalHorMove->click();
  prompter_->clear();
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    const std::vector<std::pair<float, float>> before = PointsOfLayer(2);
    form->ExtrapolateButton->click();
    const std::vector<std::pair<float, float>> after = PointsOfLayer(2);
    for (const auto& p : before)
      EXPECT_NE(std::find(after.begin(), after.end(), p), after.end()) << p.first << " " << p.second;
    for (size_t k = 1; k < after.size(); ++k) EXPECT_LT(after[k - 1].first, after[k].first);
  }
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
}

// Velocities of 0.1, 0.08 and 0.06 m/ns in two 1D models become the
// permittivities 9, 14.0625 and 25 of an electromagnetic model, and its cut
// into 1D models gives the velocities back, also while the travel-time
// window holds times in ms.
TEST_F(ModellingWindowInProgramTest, OneDModelsAndAnElectromagneticModelConvertByItsWaveType) {
  program_->MainWindow().traveltimeanalysis1->trigger();
  TTravelTimeAnalysisForm* travelTime = TravelTimeAnalysisForm();
  ASSERT_NE(travelTime, nullptr);
  {
    TPickList list;
    list.Header.PickTimeUnit = "ms";
    list.Header.PickDistanceUnit = "METER";
    for (int k = 1; k <= 5; ++k) {
      TPickRecord p;
      p.ReceiverX = 10.0 * k;
      p.Time = k;
      list.Picks.push_back(p);
    }
    chooser_->answers.push_back({WritePicks("TOMO", list)});
    travelTime->LoadButton->click();
  }
  ASSERT_EQ(Profile.TimeDimension, "ms") << "the travel-time window's times";

  TModellingForm* form = Open();
  form->WaveTypeBox->setCurrentText("electromagnetic");
  ShowModelArea(form, "100", "10");
  const float velocities[3] = {0.1f, 0.08f, 0.06f}, tops[3] = {0, 2, 4};
  std::vector<std::string> files;
  for (float position : {20.0f, 80.0f}) {
    TVelocityModelArray v{}, d{};
    // Rows: the top and bottom of each layer, then the closing row.
    for (int l = 0; l < 3; ++l) {
      d[size_t(2 * l + 1)] = tops[l];
      d[size_t(2 * l + 2)] = tops[l] + 2;
      v[size_t(2 * l + 1)] = v[size_t(2 * l + 2)] = velocities[l];
    }
    int32_t rows = 5;
    files.push_back((project_.root() / "ROHDATA" / ("M" + std::to_string(int(position)) + ".VEL")).string());
    ASSERT_TRUE(WriteVelocityFile1D(files.back(), "", v, d, "METER", rows, position, 0, false));
  }
  chooser_->answers.push_back(files);
  MenuItem(form, "load &1D-models")->trigger();
  MenuItem(form, "&create 2D-model from 1D-models")->trigger();
  for (int l = 1; l <= 3; ++l) {
    SCOPED_TRACE(l);
    const TLayerSlot& s = LayerModels.CurrentModel->Layers[l];
    ASSERT_EQ(s.PointCount, 2);
    const double expected = std::pow(0.3 / double(velocities[l - 1]), 2);
    EXPECT_NEAR(s.Points[1].Parameter[1], expected, 1e-4 * expected);
    EXPECT_FLOAT_EQ(s.Points[1].Z, tops[l - 1]);
  }

  Type(form->FileNameEdit, "CUT");
  // At 0, 50 and 100 m; the model lies between its 1D models at 20 and 80 m.
  prompter_->inputs.push_back("3");
  MenuItem(form, "create several 1D-models")->trigger();
  std::string title, label;
  TVelocityModelArray v{}, d{};
  int32_t rows = 0;
  float position = 0, second = 0;
  bool error = true;
  ReadVelocityFile1D((project_.root() / "ROHDATA" / "CUT_002.VEL").string(), title, v, d, label, rows, position,
                     second, error, false);
  ASSERT_FALSE(error);
  // Rows 1, 3, 5: the velocity of each layer from its top.
  for (int l = 0; l < 3; ++l) EXPECT_NEAR(v[size_t(2 * l + 1)], velocities[l], 1e-5) << l;
  for (const auto& m : prompter_->shown)
    if (m.text != "enter the number of several 1D-models the 2D-model will be subdivided") ADD_FAILURE() << m.text;
  delete form;
  travelTime->close();
}

}  // namespace

namespace {

// "3D-tomography" ticked in the tomography panel: the data chosen by "load
// data" give the x, z and y bounds, "start tomography" inverts them into a
// model raster of cells in x, y and depth, and the ray panel's "show rays"
// draws the rays in the point view.
TEST_F(ModellingWindowInProgramTest, ThreeDimensionalTomographyRunsFromThePanelAndShowsItsRays) {
  const std::filesystem::path data = project_.root() / "ASCII" / "CUBE.TOM";
  {
    // Straight rays across 10 m at 2 m/ms between sources at x 0 and receivers at x 10.
    std::ofstream out(data);
    for (int sy = 0; sy <= 4; sy += 2)
      for (int rz = 0; rz <= 4; rz += 2) {
        const double d = std::sqrt(100.0 + (rz - 2) * (rz - 2));
        out << d / 2 << " -999 0 " << sy << " 2 10 " << sy << " " << rz << "\n";
      }
  }
  TModellingForm* form = Open();
  form->TomographyButton->click();
  auto* threeD = form->findChild<QCheckBox*>("Tomo3DCheck");
  threeD->click();
  EXPECT_FALSE(form->findChild<QCheckBox*>("CurvedRay")->isEnabled());
  chooser_->answers.push_back({data.string()});
  form->LoadTomographyData->click();
  form->MinMaxValues->click();
  EXPECT_EQ(form->XMaxEdit->text(), "10");
  EXPECT_EQ(form->ZMaxEdit->text(), "4");
  EXPECT_EQ(form->findChild<QLineEdit*>("YMaxEdit")->text(), "4");

  Type(form->FileNameEdit, "START");
  Type(form->findChild<QLineEdit*>("FinalModelEdit"), "CUBE3");
  Type(form->findChild<QLineEdit*>("TomoSpaceIncEdit"), "1");
  form->StartTomoButton->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const std::string memo = form->Memo1->toPlainText().toStdString();
  EXPECT_NE(memo.find("tomography finished after"), std::string::npos) << memo;
  EXPECT_TRUE(std::filesystem::exists(project_.root() / "ROHDATA" / "CUBE3.DAT"));
  // 11 columns of 5 planes of 5 cells: two lines of values for each column.
  std::ifstream raster(project_.root() / "MODEL" / "CUBE3.FDP");
  std::vector<float> v{std::istream_iterator<float>(raster), {}};
  ASSERT_EQ(v.size(), size_t(11 * 5 * 5));
  for (float x : v) EXPECT_NEAR(x, 2000, 1) << "the data's own velocity";

  form->RayButton->click();
  form->findChild<QPushButton*>("ShowRaysButton")->click();
  TCube3DForm* view = Cube3DForm();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->NrOfPointsFound->text(), "18") << "two marks per ray";
}

// The result under one final model name is one set of files: the grid's
// parameter file and model classes (written with the start raster), the model
// and coverage rasters, the report and the model profile. A "start
// tomography" refused by its checks (one shot for curved rays, on another
// grid; a record the data scan refuses) or broken off before its second
// iteration leaves the set of the run before byte for byte; a run that goes
// on past "all values are zero" replaces it whole.
TEST_F(ModellingWindowInProgramTest, ATomographyWithoutANewModelKeepsTheEarlierResult) {
  namespace fs = std::filesystem;
  fs::path data;
  TModellingForm* form = Open();
  form->TomographyButton->click();
  auto start = [&] { StartTomography(form, data, "HOLE"); };
  const fs::path model = project_.root() / "MODEL", rohdata = project_.root() / "ROHDATA";
  const std::vector<fs::path> result = {model / "HOLE.FDR", model / "HOLE.FDI", model / "HOLE.FDP",
                                        model / "HOLE.CON", model / "HOLE.INF", rohdata / "HOLE.DAT",
                                        rohdata / "HOLE.PAR"};
  // The rasters hold the cells the parameter file gives, the profile a trace a column.
  auto expectOneGrid = [&] {
    TModelParameters grid;
    ReadFDParameterFile(grid, (model / "HOLE.FDR").string());
    const int64_t bytes = RasterFileBytes(int64_t(grid.NX) + 1, int64_t(grid.NZ) + 1, 12);
    for (const char* raster : {"HOLE.FDI", "HOLE.FDP", "HOLE.CON"})
      EXPECT_EQ(int64_t(fs::file_size(model / raster)), bytes) << raster << " beside NX " << grid.NX;
    Files.HeaderFileName = (rohdata / "HOLE.PAR").string();
    ReadParameterFile(0, 0, 0);
    EXPECT_EQ(Profile.NumberOfTraces, grid.NX + 1);
  };
  data = WriteHoleData({0, 2, 4}, 10);
  start();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  std::vector<std::vector<uint8_t>> before;
  for (const fs::path& f : result) {
    before.push_back(vtest::ReadBytes(f));
    ASSERT_FALSE(before.back().empty()) << f;
  }
  expectOneGrid();

  struct Case {
    std::vector<int> sources;
    int far;
    const char* extra;
    bool curved, cancel, fill;
    const char* message;
    bool newResult;
  };
  // Rays of no length cover no cell: the fill finds nothing to fill from.
  const char* noLength = "0 -999 0 0 0 0 0 0\n0 -999 10 4 4 10 4 4\n";
  const Case cases[] = {
      {{2}, 20, "", true, false, false, "error - curved ray not allowed if only one shot is present", false},
      {{0, 2, 4}, 10, "-1 -999 0 2 2 10 2 2\n", false, false, false, "traveltime < 0 - tomography will be cancelled",
       false},
      {{0, 2, 4}, 20, "", false, true, false,
       "tomography broken off before 2. iteration was finished - no new model found", false},
      {{}, 10, noLength, false, false, true, "all values are zero", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    prompter_->clear();
    data = WriteHoleData(c.sources, c.far, c.extra);
    auto* curved = form->findChild<QCheckBox*>("CurvedRay");
    if (curved->isChecked() != c.curved) curved->click();
    auto* fill = form->findChild<QCheckBox*>("CheckNoRayArea");
    if (fill->isChecked() != c.fill) fill->click();
    ScopedRecordingProgress status;
    bool clicked = false;
    vtest::CancelOnceAfterLine(status.get(), "iteration: 1", c.cancel, clicked);
    start();
    EXPECT_EQ(clicked, c.cancel);
    EXPECT_TRUE(prompter_->sawText(c.message));
    if (!c.newResult) {
      for (size_t i = 0; i < result.size(); ++i) EXPECT_EQ(vtest::ReadBytes(result[i]), before[i]) << result[i];
    } else {
      EXPECT_NE(vtest::ReadBytes(model / "HOLE.INF"), before[4]) << "the report of the new run";
    }
    expectOneGrid();
    // Nothing of the earlier files is left beside them.
    for (const fs::path& folder : {model, rohdata})
      for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().find("~"), std::string::npos) << e.path();
  }
}

// A second "start tomography" into the same final model replaces its seven
// files as every replace does: each keeps the mode it was given, and a file
// that is a link stays a link, the new result written into the file it leads to.
TEST_F(ModellingWindowInProgramTest, ARerunOfATomographyKeepsTheModesAndLinksOfItsFiles) {
  namespace fs = std::filesystem;
  const fs::path data = WriteHoleData({0, 2, 4}, 10);
  TModellingForm* form = Open();
  form->TomographyButton->click();
  auto start = [&] {
    StartTomography(form, data, "XFIN2");
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  };
  const fs::path model = project_.root() / "MODEL", rohdata = project_.root() / "ROHDATA";
  const std::vector<fs::path> result = {model / "XFIN2.FDR", model / "XFIN2.FDI", model / "XFIN2.FDP",
                                        model / "XFIN2.CON", model / "XFIN2.INF", rohdata / "XFIN2.DAT",
                                        rohdata / "XFIN2.PAR"};
  start();
  for (const fs::path& f : result) {
    ASSERT_TRUE(fs::exists(f)) << f;
    fs::permissions(f, fs::perms(0640));
  }
  // The report lies in a folder of its own, MODEL holds a link to it.
  const fs::path report = project_.root() / "Prüfberichte" / "XFIN2.INF";
  fs::create_directories(report.parent_path());
  fs::rename(model / "XFIN2.INF", report);
  fs::create_symlink(report, model / "XFIN2.INF");
  vtest::WriteBytes(report, std::vector<uint8_t>{'o', 'l', 'd'});

  start();
  for (const fs::path& f : result) EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms(0640)) << f;
  EXPECT_TRUE(fs::is_symlink(model / "XFIN2.INF"));
  const std::vector<uint8_t> written = vtest::ReadBytes(report);
  EXPECT_EQ(std::string(written.begin(), written.begin() + std::min<size_t>(written.size(), 15)), "StopOfIteration");
}

// "load" with a file that is no model: one message, and the model and the
// name a save writes under stay as they were, so the next save does not
// write over the refused file.
TEST_F(ModellingWindowInProgramTest, AFileThatIsNoModelKeepsTheModelAndItsName) {
  TModellingForm* form = Open();
  Type(form->FileNameEdit, "START");
  const std::string modelBefore = LayerModels.ModelFileName;
  const std::filesystem::path junk = project_.root() / "MODEL" / "JUNK.MOD";
  std::ofstream(junk, std::ios::binary) << "these are words, not a layer model\r\n";
  const auto bytes = vtest::ReadBytes(junk);
  prompter_->clear();
  chooser_->answers.push_back({junk.string()});
  form->LoadButton->click();
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text, "error during reading model datafile " + junk.string() + " - unknown file size");
  EXPECT_EQ(form->FileNameEdit->text().toStdString(), "START");
  EXPECT_EQ(ModellingWindow.FileNameEdit, "START");
  EXPECT_EQ(LayerModels.ModelFileName, modelBefore);
  prompter_->clear();
  form->SaveButton->click();
  EXPECT_EQ(vtest::ReadBytes(junk), bytes);
}

}  // namespace
