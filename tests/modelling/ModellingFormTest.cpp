/*
 * Drives the modelling window through its own widgets and checks what reaches the global state
 * behind it. The path is the same in much of the code: Open shows the form, SetBounds gives the
 * model its extent and the plot its scale, Click turns model coordinates into a mouse click, and
 * the checks then read LayerModels, ModellingWindow and ModelRecords. Bounds have to come before
 * clicks, because the pixel of a model position depends on the plotted range. Questions and
 * warnings go to the scripted prompter of the base fixture, which agrees when no answer is queued.
 * The model lives outside the form, so tests can write layers directly and must then redraw where
 * the picture matters.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <sstream>

#include "ModellingFixture.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/window/ModelPlotGeometry.h"
#include "modelling/window/ModellingForm.h"
#include "platform/FileChooser.h"
#include "state/ModelParameters.h"
#include "support/ModalAnswers.h"
#include "support/PythonScript.h"
#include "support/TestApplication.h"

namespace {

using mtest::ModellingTest;

// Adds the Qt application and the lifetime of the form to the project fixture. The form is a
// single global instance, which is why the helpers fetch or receive it instead of keeping it as a
// member.
class ModellingFormTest : public ModellingTest {
 protected:
  // The base resets the program state first. No form is opened here, so a test can prepare the
  // model or a start request before it calls Open.
  void SetUp() override {
    ModellingTest::SetUp();
    TestApplication();
  }
  // Runs before the fixture's members are destroyed, so the form is gone while the prompter and
  // the progress recorder still exist. A test that opened no form, or deleted it itself, passes
  // null to delete, which does nothing.
  void TearDown() override { delete ModellingFormInstance(); }

  // The fixed size keeps the plot scale comparable between tests. The short wait runs the event
  // loop, so that pending show and resize events are handled before a test computes pixels from
  // the plot.
  TModellingForm* Open() {
    TModellingForm* form = ShowModellingForm(nullptr);
    form->resize(900, 600);
    QTest::qWait(1);
    return form;
  }
  // Types the bounds as a user would, with both lower bounds at 0, and then resets the plot so
  // that its range and scale follow them. The pixel functions give usable positions for these
  // bounds after that click.
  static void SetBounds(TModellingForm* form, const char* xMax, const char* zMax) {
    form->XMinEdit->setText("0");
    form->XMaxEdit->setText(xMax);
    form->ZMinEdit->setText("0");
    form->ZMaxEdit->setText(zMax);
    form->ResetPlotButton->click();
  }
  // Uses the plot range of the moment, so the position must lie inside the part shown. Rounding to
  // a whole pixel means the point comes back slightly off; compare it with a tolerance, not for
  // equality.
  static void Click(TModellingForm* form, float x, float z) {
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(ModelPixelX(x), ModelPixelZ(z)));
  }
};

TEST_F(ModellingFormTest, PointsClickedOnANewLayerAreSavedResetAndLoadedAgain) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  // The scale serves as the tolerance further down, so a plot that was not set up must stop the
  // test here.
  ASSERT_GT(ModellingWindow.PlotUnitsPerPixelX, 0);
  // Layer 1 is the model surface, so the first new layer is number 2.
  form->NewLayer->click();
  EXPECT_EQ(LayerModels.CurrentLayer, 2);
  EXPECT_EQ(form->LayerNumberEdit->value(), 2);
  // The x values rise, so the clicked order is also the order along the layer, and point i + 1 can
  // be compared with entry i.
  const float xs[] = {20, 50, 80}, zs[] = {10, 25, 30};
  for (int i = 0; i < 3; ++i) Click(form, xs[i], zs[i]);
  const TLayerSlot& layer2 = Model().Layers[2];
  ASSERT_EQ(layer2.PointCount, 3);
  // One pixel's worth of model units in each direction is the largest error a click may bring in.
  const float ux = ModellingWindow.PlotUnitsPerPixelX, uz = ModellingWindow.PlotUnitsPerPixelZ;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(layer2.Points[i + 1].X, xs[i], ux);
    EXPECT_NEAR(layer2.Points[i + 1].Z, zs[i], uz);
  }
  // A full copy, because layer2 refers to the live model and is emptied by the reset below.
  const auto drawn = std::make_unique<TLayerModel>(Model());
  // The current layer is drawn red at its first point.
  const QRgb c = form->ModelImage().pixel(ModelPixelX(layer2.Points[1].X), ModelPixelZ(layer2.Points[1].Z));
  // Strong red with little green rules out both a white background and a black line.
  EXPECT_GT(qRed(c), 200);
  EXPECT_LT(qGreen(c), 60);

  // The name is typed without folder or extension; saving puts TEST.MOD into the project's MODEL
  // folder.
  form->FileNameEdit->setText("TEST");
  form->SaveButton->click();
  ASSERT_TRUE(std::filesystem::exists(ModelPath("TEST.MOD")));
  // An independent reader finds the three clicked points in the file.
  const ScriptResult layout = RunTestScript("model_layout.py", {"print-layer", ModelPath("TEST.MOD").string(), "2"});
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  std::istringstream lines(layout.output);
  for (int i = 0; i < 3; ++i) {
    double x = 0, z = 0;
    // The extraction fails if the script printed fewer than three pairs, so a short file does not
    // pass unnoticed.
    ASSERT_TRUE(lines >> x >> z) << layout.output;
    EXPECT_NEAR(x, xs[i], ux);
    EXPECT_NEAR(z, zs[i], uz);
  }

  // No answer is queued for the question, and the reset goes ahead on the prompter's default
  // consent.
  form->ResetButton->click();
  EXPECT_TRUE(prompter_->sawText("you want to reset the model - all actual model parameters will be lost - okay?"));
  EXPECT_EQ(Model().Layers[2].PointCount, 0);
  EXPECT_EQ(form->XMaxEdit->text(), "100");  // the bounds stay

  ScopedScriptedFileChooser chooser;
  // One answer for two uses of the load button: the first takes this file, the second finds the
  // queue empty and counts as cancelled.
  chooser->answers.push_back({ModelPath("TEST.MOD").string()});
  form->LoadButton->click();
  EXPECT_EQ(form->FileNameEdit->text(), "TEST");
  // Layer 3 was not drawn. Comparing it too shows that loading adds nothing beyond the saved
  // layers.
  for (int layer = 1; layer <= 3; ++layer) {
    ASSERT_EQ(Model().Layers[layer].PointCount, drawn->Layers[layer].PointCount) << layer;
    for (int i = 1; i <= drawn->Layers[layer].PointCount; ++i) {
      EXPECT_FLOAT_EQ(Model().Layers[layer].Points[i].X, drawn->Layers[layer].Points[i].X);
      EXPECT_FLOAT_EQ(Model().Layers[layer].Points[i].Z, drawn->Layers[layer].Points[i].Z);
    }
  }
  EXPECT_FLOAT_EQ(ModellingWindow.ModelXMax, 100);

  // A cancelled dialog changes nothing.
  form->FileNameEdit->setText("OTHER");
  form->LoadButton->click();
  EXPECT_EQ(form->FileNameEdit->text(), "OTHER");
  EXPECT_EQ(Model().Layers[2].PointCount, 3);
}

TEST_F(ModellingFormTest, AZoomRectangleDraggedInTheImageZoomsAndReleasesTheButton) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  // The same rectangle is dragged from its upper left corner and then from its lower right one.
  // Both must give the same range, so the two corners have to be sorted before they become minimum
  // and maximum.
  for (bool reversed : {false, true}) {
    // The second pass starts from a zoomed plot. Without this reset its pixels would be computed
    // for the range 20 to 60 and not for the full model.
    form->ResetPlotButton->click();
    const QPoint a(ModelPixelX(20), ModelPixelZ(10)), b(ModelPixelX(60), ModelPixelZ(30));
    form->ManualZoomButton->setChecked(true);
    EXPECT_TRUE(ModellingWindow.ManualZoomActive);
    QTest::mousePress(form->Image1, Qt::LeftButton, {}, reversed ? b : a);
    // A stop halfway gives the form a move between press and release, as in a real drag.
    QTest::mouseMove(form->Image1, QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2));
    QTest::mouseRelease(form->Image1, Qt::LeftButton, {}, reversed ? a : b);
    EXPECT_FALSE(form->ManualZoomButton->isChecked());
    EXPECT_FALSE(ModellingWindow.ManualZoomActive);
    EXPECT_NEAR(ModellingWindow.ModelPlotXMin, 20, 0.5);
    EXPECT_NEAR(ModellingWindow.ModelPlotXMax, 60, 0.5);
    EXPECT_NEAR(ModellingWindow.ModelPlotZMin, 10, 0.5);
    EXPECT_NEAR(ModellingWindow.ModelPlotZMax, 30, 0.5);
  }
  EXPECT_EQ(Model().Layers[2].PointCount, 0);  // zooming set no point
  // A reset asked for by another window has to restore the full range as well; with the whole
  // model in view the scroll bar has nothing left to scroll.
  form->ResetPlotButtonClick(TModellingCaller::OtherWindow);
  EXPECT_FLOAT_EQ(ModellingWindow.ModelPlotXMax, 100);
  EXPECT_EQ(form->HorScrollBar1->maximum(), 0);
}

TEST_F(ModellingFormTest, RemovingLayerThreeOfSevenAndUndo) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "70");
  for (int layer = 2; layer <= 7; ++layer)
    SetLayer(layer, {{0, float(layer * 10)}, {100, float(layer * 10)}});
  // The layers were written straight into the model, so the window is redrawn before it is
  // clicked.
  form->PlotModelWindow(false, false, false, false);
  // Entry 4 selects the editing of whole layers, and edit 0 within it removes the layer that is
  // clicked.
  form->SetChangeBox->setCurrentIndex(4);
  ModellingWindow.EditGroupBox = 0;
  // The click at z = 30 meets layer 3. Layers 4 to 7 then move down one number, so layer 3 has z =
  // 40, layer 6 has z = 70 and layer 7 is empty.
  Click(form, 50, 30);
  for (int layer = 3; layer <= 6; ++layer) EXPECT_FLOAT_EQ(Model().Layers[layer].Points[1].Z, (layer + 1) * 10.0f);
  EXPECT_EQ(Model().Layers[7].PointCount, 0);
  form->Undo1->trigger();
  for (int layer = 2; layer <= 7; ++layer) {
    ASSERT_EQ(Model().Layers[layer].PointCount, 2) << layer;
    EXPECT_FLOAT_EQ(Model().Layers[layer].Points[1].Z, layer * 10.0f);
  }
}

TEST_F(ModellingFormTest, LayerFieldAndNewButtonStayWithinTheUsedLayers) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  SetLayer(2, {{0, 10}});
  SetLayer(3, {{0, 20}});
  // Layers 2 and 3 are in use, so 4 is the first free one and the highest that can be chosen. The
  // 12 is cut to 4 both in the state and in the field.
  form->LayerNumberEdit->setValue(12);
  EXPECT_EQ(LayerModels.CurrentLayer, 4);
  EXPECT_EQ(form->LayerNumberEdit->value(), 4);
  form->LayerNumberEdit->setValue(2);
  EXPECT_EQ(LayerModels.CurrentLayer, 2);
}

TEST_F(ModellingFormTest, ReopeningKeepsTheModelAndResetsTheRunParameters) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  SetLayer(2, {{10, 10}, {90, 20}});
  // Values unlike the defaults, so that a record left untouched by the reopening would show.
  ModelRecords.ModelParameters.DeltaX = 123;
  ModelRecords.TomographyParameters.MaxIterations = 77;
  form->close();
  // The deletion must also clear the instance pointer: TearDown deletes through the same function,
  // and a stale pointer would be freed twice.
  delete ModellingFormInstance();
  ASSERT_EQ(ModellingFormInstance(), nullptr);

  form = Open();
  EXPECT_EQ(Model().Layers[2].PointCount, 2);
  EXPECT_EQ(form->XMaxEdit->text(), "100");
  // The expected values come from the program's own init functions, so a changed default needs no
  // change here.
  TModelParameters fd;
  InitFDParameters(fd);
  TTomographyParameters tomo;
  InitTomographyParameters(tomo);
  EXPECT_EQ(ModelRecords.ModelParameters.DeltaX, fd.DeltaX);
  EXPECT_EQ(ModelRecords.TomographyParameters.MaxIterations, tomo.MaxIterations);
}

TEST_F(ModellingFormTest, ARightClickOnlyTogglesTheTableOrder) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  const auto before = std::make_unique<TLayerModel>(Model());
  // The table, shown with the window, is in front, activated or not.
  const bool inFront = ModellingWindow.ModelTableInFront;
  EXPECT_TRUE(inFront);
  // The position lies inside the model, where a left click could set a point. Two right clicks
  // bring the order back to where it began, and the point counts must not move.
  QTest::mouseClick(form->Image1, Qt::RightButton, {}, QPoint(ModelPixelX(50), ModelPixelZ(20)));
  EXPECT_EQ(ModellingWindow.ModelTableInFront, !inFront);
  QTest::mouseClick(form->Image1, Qt::RightButton, {}, QPoint(ModelPixelX(50), ModelPixelZ(20)));
  EXPECT_EQ(ModellingWindow.ModelTableInFront, inFront);
  for (int layer = 1; layer <= 3; ++layer) EXPECT_EQ(Model().Layers[layer].PointCount, before->Layers[layer].PointCount);
}

}  // namespace

namespace {

TEST_F(ModellingFormTest, WholeModelMovesAndFlipAndTheTopographySwitch) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  SetLayer(2, {{10, 10}, {60, 20}});
  SetLayer(3, {{30, 30}});
  form->AmountEdit->setText("5");
  form->TotalVerMove->click();
  EXPECT_FLOAT_EQ(Model().Layers[2].Points[2].Z, 25);
  EXPECT_FLOAT_EQ(Model().Layers[3].Points[1].Z, 35);
  form->TotalHorMove->click();
  EXPECT_FLOAT_EQ(Model().Layers[2].Points[1].X, 15);
  // Moved past the bounds: the point goes with the warning.
  form->AmountEdit->setText("40");
  // The earlier move left layer 2 at x = 15 and 65. Adding 40 gives 55 and 105; the second lies
  // beyond 100 and is dropped, so one point remains. The point of layer 3 goes from 35 to 75 and
  // stays.
  form->TotalHorMove->click();
  EXPECT_EQ(Model().Layers[2].PointCount, 1);
  EXPECT_TRUE(prompter_->sawText("some layerpoints are out of model bounds - these points have been omitted"));
  // Text that is not a number moves nothing.
  form->AmountEdit->setText("4x");
  const float before = Model().Layers[3].Points[1].X;
  form->TotalVerMove->click();
  EXPECT_FLOAT_EQ(Model().Layers[3].Points[1].X, before);

  // Flipping mirrors x between the bounds: with 0 and 100 the point at 75 goes to 25.
  form->flipmodel1->trigger();
  EXPECT_FLOAT_EQ(Model().Layers[3].Points[1].X, 100 - before);

  form->TopographyBox->setChecked(true);
  EXPECT_EQ(Model().Topography, 1);
  EXPECT_EQ(ModellingWindow.RaySourceDepthChoice, 1);
  // This refusal is used up by the next question. The tick then has to be put back by the form
  // itself, since setChecked has already removed it.
  prompter_->answers.push_back(PromptAnswer::No);
  form->TopographyBox->setChecked(false);
  EXPECT_TRUE(prompter_->sawText("you want to disable the topography - the topography will be lost - okay?"));
  EXPECT_TRUE(form->TopographyBox->isChecked());
  EXPECT_EQ(Model().Topography, 1);
  form->TopographyBox->setChecked(false);  // Yes
  EXPECT_EQ(Model().Topography, 0);
  EXPECT_EQ(ModellingWindow.RayReceiverDepthChoice, 0);
}

}  // namespace

#include <QGroupBox>
#include <QPushButton>
#include <fstream>

#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"

namespace {

// Finds a field by its object name. An unknown name gives null, which the callers here use without
// a check, so renaming a field in the form means changing its name here too.
QLineEdit* Edit(TModellingForm* form, const char* name) { return form->findChild<QLineEdit*>(name); }

TEST_F(ModellingFormTest, RunPanelsFollowTheirButtonsAndTheirRunsWait) {
  TModellingForm* form = Open();
  const struct {
    QToolButton* button;
    QGroupBox* box;
    QAction* menu;
  } modes[] = {{form->FDButton, form->FDGroupBox, form->FDParameter1},
               {form->TomographyButton, form->TomographyGroupBox, form->TomographyParameter1},
               {form->RayButton, form->RayGroupBox, form->rayParameter1}};
  // The button opens its panel and the menu item closes it again, so both controls are shown to
  // drive one state and the next mode starts with this panel closed.
  for (const auto& m : modes) {
    m.button->click();
    EXPECT_TRUE(m.box->isVisible());
    EXPECT_TRUE(m.menu->isChecked());
    m.menu->trigger();  // the menu item toggles the button back
    EXPECT_FALSE(m.button->isChecked());
    EXPECT_FALSE(m.box->isVisible());
    EXPECT_FALSE(m.menu->isChecked());
  }
  for (QPushButton* start : {form->StartFD, form->DoRaster, form->BatchStartFD, form->StartTomoButton,
                             form->BatchStartTomoButton, form->TomoRaster, form->LoadTomographyData,
                             form->StartRayButton}) {
    EXPECT_TRUE(start->isEnabled()) << start->objectName().toStdString();
    EXPECT_TRUE(start->toolTip().isEmpty()) << start->objectName().toStdString();
  }
  EXPECT_EQ(form->RayTracingType->currentText(), "FD-Vidale");
}

TEST_F(ModellingFormTest, PanelControlsAndRecordsStayInStep) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  // An edit's handler takes the value at once.
  Edit(form, "DeltaXEdit")->setText("0.5");
  EXPECT_FLOAT_EQ(ModelRecords.ModelParameters.DeltaX, 0.5f);
  EXPECT_EQ(Edit(form, "EleXIncrementEdit")->text(), "0.5");
  // The raster counts follow DeltaX whatever is typed.
  UpdateRasterParameters(0);
  // The count is derived from the width of the model, 100 / 0.5 = 200, and the typed 17 does not
  // get into the record.
  Edit(form, "EleNXEdit")->setText("17");
  EXPECT_EQ(ModelRecords.ModelParameters.NX, 200);

  // Wave type 12: the boundary box offers the one absorbing text three times.
  form->WaveTypeBox->setCurrentText("sh-seismic");
  EXPECT_EQ(Model().WaveType, kWaveSH);
  ASSERT_EQ(form->BoundaryConditions->count(), 5);
  EXPECT_EQ(form->BoundaryConditions->itemText(2), "absorbing-bound. REY.");
  // Entry 3 is stored as condition 1, so the position in the box must not be taken for the stored
  // value.
  form->BoundaryConditions->setCurrentIndex(3);
  EXPECT_EQ(ModelRecords.ModelParameters.BoundaryCondition, 1);
  EXPECT_FALSE(form->findChild<QWidget*>("EMRExcitation")->isVisibleTo(form));

  // "several single lines" disables the source fields whatever the source.
  form->WaveTypeBox->setCurrentText("electromagnetic");
  form->OutputType->setCurrentText("several single lines");
  EXPECT_EQ(ModelRecords.ModelParameters.OutputType, 4);
  EXPECT_FALSE(Edit(form, "SourceXEdit")->isEnabled());
  EXPECT_FALSE(Edit(form, "SourcezEdit")->isEnabled());
  // With a single line the source type decides again: a plane wave needs a depth but no x
  // position, so one field is closed and the other open.
  form->OutputType->setCurrentText("single line");
  form->SourceType->setCurrentText("plane wave");
  EXPECT_FALSE(Edit(form, "SourceXEdit")->isEnabled());
  EXPECT_TRUE(Edit(form, "SourcezEdit")->isEnabled());
  EXPECT_TRUE(Edit(form, "RecXStartEdit")->isEnabled());

  // The run checks see the panel as typed.
  Edit(form, "DeltaTEdit")->setText("0");
  form->StartFD->click();
  EXPECT_TRUE(prompter_->sawText("time increment <= 0"));

  // Typed angles are held to 0..45.
  form->RestrictToMaxAngleEdit->setValue(60);
  EXPECT_EQ(form->RestrictToMaxAngleEdit->value(), 45);
  EXPECT_EQ(ModellingWindow.RestrictToMaxAngleValue, 45);

  // "podvin" stays ticked while "reflections" is.
  form->RayButton->click();
  form->Reflections_check->setChecked(true);
  // Two clicks in a row would normally leave the box unticked after one of them. Finding it ticked
  // both times shows that the untick is taken back.
  form->RayPodvin->click();
  EXPECT_TRUE(form->RayPodvin->isChecked());
  form->RayPodvin->click();
  EXPECT_TRUE(form->RayPodvin->isChecked());
  EXPECT_TRUE(Edit(form, "RayIterationEdit")->isEnabled());
}

TEST_F(ModellingFormTest, ReopeningResetsTheRunPanelFields) {
  TModellingForm* form = Open();
  Edit(form, "DeltaXEdit")->setText("3");
  Edit(form, "MaxIterationsEdit")->setText("99");
  Edit(form, "RayDXEdit")->setText("7");
  // Takes over the fields of the panels in one go; the iteration count is checked in its record
  // after this call. The reopened form must then show defaults in place of these values.
  form->GetParametersFromControls();
  EXPECT_EQ(ModelRecords.TomographyParameters.MaxIterations, 99);
  form->close();
  delete ModellingFormInstance();
  form = Open();
  EXPECT_EQ(Edit(form, "DeltaXEdit")->text(), "0");
  EXPECT_EQ(Edit(form, "MaxIterationsEdit")->text(), "10");
  EXPECT_EQ(Edit(form, "RayDXEdit")->text(), "0");
  EXPECT_EQ(Edit(form, "NetStarSizeEdit")->text(), "10");
}

// Adds a travel-time data file to the form tests.
class ModellingFormDataTest : public ModellingFormTest {
 protected:
  // Binary mode keeps the line ends exactly as given. The stream is a temporary that closes at the
  // end of its statement, so the file is complete before its name is handed to the window, which
  // then needs no file dialog.
  std::string WriteData(const std::string& text) {
    const std::string name = (project_.root() / "ASCII" / "DATA.TOM").string();
    std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
    ModellingWindow.TomographyDataFileName = name;
    return name;
  }
};

TEST_F(ModellingFormDataTest, MinMaxValuesTakeTheBoundsFromTheData) {
  TModellingForm* form = Open();
  // Columns 3 and 6 hold x, 4 and 7 y, 5 and 8 z. The x values -5, 20, 0 and 40 give the range -5
  // to 40, and the y values 1, 3, -2 and 6 give -2 to 6. The empty line must not end the reading,
  // since both maxima stand after it.
  WriteData("10 1 -5 1 2 20 3 4\r\n\r\n10 1 0 -2 8 40 6 -1\r\n");
  form->SecCoordBox->setCurrentIndex(0);  // "y-coord.": z from the y columns
  form->MinMaxValues->click();
  EXPECT_EQ(form->XMinEdit->text(), "-5");
  EXPECT_EQ(form->XMaxEdit->text(), "40");
  EXPECT_EQ(form->ZMinEdit->text(), "-2");
  EXPECT_EQ(form->ZMaxEdit->text(), "6");
  form->SecCoordBox->setCurrentIndex(1);
  EXPECT_EQ(GlobalSettings.ModellingSecondCoordinate, 1);
  // Now depth comes from the z columns 2, 4, 8 and -1, so the maximum becomes 8.
  form->MinMaxValues->click();
  EXPECT_EQ(form->ZMaxEdit->text(), "8");
  // No file: nothing changes.
  ModellingWindow.TomographyDataFileName = (project_.root() / "missing.tom").string();
  // A mark that differs from the -5 found before, so that a second reading of the old data would
  // be noticed.
  form->XMinEdit->setText("1");
  form->MinMaxValues->click();
  EXPECT_EQ(form->XMinEdit->text(), "1");
}

TEST_F(ModellingFormDataTest, TopographyFromTheReceiversOfTheData) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  SetLayer(2, {{0, 30}, {100, 30}});
  form->SecCoordBox->setCurrentIndex(1);
  // 600 receivers at 300 positions: each twice, the second with another depth.
  std::string text;
  for (int copy = 0; copy < 2; ++copy)
    for (int i = 1; i <= 300; ++i)
      text += "10 1 0 0 0 " + std::to_string(i * 0.25) + " 0 " + std::to_string(copy * 3 + 1) + "\r\n";
  // The positions run from 0.25 to 75 in steps of 0.25, with depth 1 in the first copy and 4 in
  // the second.
  WriteData(text);
  form->TopographyFromTomographyData();
  EXPECT_TRUE(form->TopographyBox->isChecked());
  EXPECT_EQ(Model().Topography, 1);
  EXPECT_EQ(ModellingWindow.RaySourceDepthChoice, 1);
  EXPECT_EQ(form->RayRecZType->currentIndex(), 1);
  const TLayerSlot& top = Model().Layers[1];
  // s = 299 div 250 + 1 = 2: 150 points from x = 0.5; the extrapolation adds the ends.
  ASSERT_GE(top.PointCount, 150);
  // The point is searched by its x, because the extrapolation can put a point in front and shift
  // the numbers.
  int at = 0;
  for (int i = 1; i <= top.PointCount; ++i)
    if (top.Points[size_t(i)].X == 0.5f) at = i;
  ASSERT_GT(at, 0);
  EXPECT_FLOAT_EQ(top.Points[size_t(at)].Z, 1);  // the first copy in the sort's order
  // Taking every second position doubles the spacing from 0.25 to 0.5, so 1.0 follows 0.5.
  EXPECT_FLOAT_EQ(top.Points[size_t(at + 1)].X, 1.0f);
  EXPECT_EQ(LayerModels.CurrentLayer, 1);
  for (QWidget* w : {static_cast<QWidget*>(form->LoadButton), static_cast<QWidget*>(form->ExtrapolateButton)})
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(ModellingFormTest, ActivationAndTheTravelTimeRequest) {
  // A model built by the travel-time analysis, shown with request 2.
  Model().XMin = 10;
  Model().XMax = 90;
  Model().ZMax = 40;
  Model().Topography = 1;
  // The first point carries parameter 7 and the second none. The template for new points must take
  // the 7 from the first.
  SetLayer(1, {{10, 0, 7}, {90, 2}});
  // The request is set before the form opens and is used up by it; the check for 0 below makes
  // sure that a later opening does not repeat it.
  GlobalSettings.ModellingStartRequest = 2;
  TModellingForm* form = Open();
  EXPECT_EQ(GlobalSettings.ModellingStartRequest, 0);
  EXPECT_EQ(form->XMinEdit->text(), "10");
  EXPECT_EQ(form->ZMaxEdit->text(), "40");
  EXPECT_FLOAT_EQ(ModellingWindow.ModelPlotXMax, 90);
  EXPECT_TRUE(form->TopographyBox->isChecked());
  EXPECT_FLOAT_EQ(LayerModels.NewPointTemplate.Parameter[1], 7);
  // The tick was set from the model and not by the user, so no question about losing the
  // topography may come up.
  EXPECT_FALSE(prompter_->sawText("you want to disable the topography - the topography will be lost - okay?"));

  // These four values are set against what activation should leave, so the checks cannot pass on
  // what Open left behind.
  Analysis.ModellingWindowWasActive = false;
  GlobalSettings.PlotDelay = 0;
  Plot.FlipXAxis = true;
  ModellingWindow.DraggingLayerPoint = true;
  form->FormActivate();
  EXPECT_TRUE(Analysis.ModellingWindowWasActive);
  EXPECT_EQ(GlobalSettings.PlotDelay, 2);
  EXPECT_FALSE(Plot.FlipXAxis);
  EXPECT_FALSE(ModellingWindow.DraggingLayerPoint);
}

TEST_F(ModellingFormTest, EditLayerModesWorkOnTheLayerNearestTheClick) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "70");
  SetLayer(2, {{0, 20}, {30, 22}, {60, 24}, {90, 26}});
  SetLayer(3, {{0, 50}, {100, 50}});
  form->PlotModelWindow(false, false, false, false);
  form->SetChangeBox->setCurrentIndex(4);
  EXPECT_TRUE(form->EditGroupBox->isEnabled());
  form->EditGroupBox->setCurrentIndex(3);  // vert.move
  form->AmountEdit->setText("5");
  // Layer 3 lies 1 m from the click and layer 2 more than 25 m, so layer 3 alone moves, from 50 to
  // 55.
  Click(form, 50, 51);
  EXPECT_FLOAT_EQ(Model().Layers[3].Points[1].Z, 55);
  EXPECT_FLOAT_EQ(Model().Layers[2].Points[1].Z, 20);
  form->Undo1->trigger();
  EXPECT_FLOAT_EQ(Model().Layers[3].Points[1].Z, 50);

  form->EditGroupBox->setCurrentIndex(1);  // average
  // An average over less than one point is refused with a message, and the layer keeps its four
  // points.
  form->AmountEdit->setText("0.4");
  Click(form, 30, 22);
  EXPECT_TRUE(prompter_->sawText("average value must be greater or equal 1"));
  EXPECT_EQ(Model().Layers[2].PointCount, 4);
  // The 2.4 works as 2: four points averaged in pairs leave two. The current layer stays 1
  // throughout, since these edits find their layer from the click and do not select it.
  form->AmountEdit->setText("2.4");
  Click(form, 30, 22);
  EXPECT_EQ(Model().Layers[2].PointCount, 2);
  EXPECT_EQ(LayerModels.CurrentLayer, 1);
  form->SetChangeBox->setCurrentIndex(0);
  EXPECT_FALSE(form->EditGroupBox->isEnabled());
  // Objects take the table; the point modes wait for "layer" again.
  form->LayerTypeBox->setCurrentIndex(1);
  EXPECT_FALSE(form->SetChangeBox->isEnabled());
  form->LayerTypeBox->setCurrentIndex(0);
  EXPECT_TRUE(form->SetChangeBox->isEnabled());
}

}  // namespace

#include <QTableWidget>

#include "modelling/window/ModelTableForm.h"
#include "state/RayRunState.h"

namespace {

// Rows and columns count from 1, like the points of a layer, while the Qt table counts from 0.
// Column 1 is x and column 2 is z. A cell without an item reads as empty text.
QString TableCell(TModelTableForm* table, int row, int column) {
  const QTableWidgetItem* item = table->StringGrid1->item(row - 1, column - 1);
  return item ? item->text() : QString();
}

// "tot. ver.move", "hor.extrap." and "add topog." take what was typed into
// the point table first and show their result in it, so that the next
// take-over of the table does not undo them.
TEST_F(ModellingFormTest, WholeModelCommandsWorkWithThePointTable) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  SetLayer(2, {{20, 10}, {80, 10}});
  // Choosing the layer also fills the table with its points.
  form->LayerNumberEdit->setValue(2);
  TModelTableForm* table = form->ModelTableForm;
  ASSERT_EQ(TableCell(table, 1, 2), "10");
  table->StringGrid1->item(0, 1)->setText("12");  // typed, not yet taken
  form->AmountEdit->setText("3");
  // The result 15 is the typed 12 plus 3. A result of 13 would mean that the move started from the
  // old 10 and lost the typed value.
  form->TotalVerMove->click();
  EXPECT_FLOAT_EQ(Model().Layers[2].Points[1].Z, 15);
  EXPECT_EQ(TableCell(table, 1, 2), "15");

  // The layer ran from 20 to 80; a point is added at each bound, 0 and 100, which makes four.
  form->HorExtrapolateButton->click();
  const TLayerSlot& s = Model().Layers[2];
  ASSERT_EQ(s.PointCount, 4);
  EXPECT_FLOAT_EQ(s.Points[1].X, 0);
  EXPECT_EQ(TableCell(table, 4, 1), "100");
  table->UpdateButton->click();  // the table now holds the extended layer
  EXPECT_EQ(Model().Layers[2].PointCount, 4);

  // Topography must be ticked before the next redraw, because without it a redraw treats layer 1
  // as the flat surface and the depth 2 would be lost. Adding it then takes layer 2 from 15 to 17.
  SetLayer(1, {{0, 2}, {100, 2}});
  form->TopographyBox->setChecked(true);
  form->AddTopographyButton->click();
  EXPECT_FLOAT_EQ(Model().Layers[2].Points[1].Z, 17);
  EXPECT_EQ(TableCell(table, 1, 2), "17");
}

// Closing the window empties its travel-time sets; the model stays.
TEST_F(ModellingFormTest, ClosingEmptiesTheTravelTimeSets) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  // Count and list are separate fields, and the count of the data set even lives in another
  // structure. Closing has to clear both halves of each pair, or a later reader would trust a
  // count without picks.
  RayRuns.CalcTraveltimePicks.Picks.resize(3);
  RayRuns.CalcTraveltimeCount = 3;
  RayRuns.DataTraveltimePicks.Picks.resize(2);
  ModellingWindow.DataTraveltimeCount = 2;
  form->close();
  EXPECT_EQ(RayRuns.CalcTraveltimeCount, 0);
  EXPECT_TRUE(RayRuns.CalcTraveltimePicks.Picks.empty());
  EXPECT_EQ(ModellingWindow.DataTraveltimeCount, 0);
  EXPECT_TRUE(RayRuns.DataTraveltimePicks.Picks.empty());
  EXPECT_EQ(Model().XMax, 100);
}

// The speed buttons of the top panel: "print" and "clipboard" run the
// print and copy commands (the print dialog is cancelled here).
TEST_F(ModellingFormTest, PrintAndClipboardSpeedButtons) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  ASSERT_TRUE(form->PrintButton && form->CopyToClipboardButton);
  EXPECT_EQ(form->PrintButton->toolTip(), "print model");
  EXPECT_EQ(form->CopyToClipboardButton->toolTip(), "copy model to clipboard");
  EXPECT_EQ(form->SaveButton->toolTip(), "saves model on file");
  bool dialog = false;
  // Has to be set up before the click, because a modal dialog keeps click() from returning until
  // it is closed. The flag proves that the dialog really appeared.
  AnswerNextModalWindowAs<QDialog>([&](QDialog& d) {
    dialog = true;
    d.reject();
  });
  form->PrintButton->click();
  EXPECT_TRUE(dialog);
  // Cleared first, so that an image left from earlier cannot satisfy the check.
  QApplication::clipboard()->clear();
  form->CopyToClipboardButton->click();
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

// The hidden "raster-parameter" edits mirror the 3D-FD y range and take it back.
TEST_F(ModellingFormTest, RasterParameterYRangeEdits) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  form->findChild<QLineEdit*>("FD3DYMinEdit")->setText("2.5");
  form->findChild<QLineEdit*>("FD3DYMaxEdit")->setText("7.5");
  // The order matters: the typed range goes from the controls into the records, and the refresh
  // then writes it from there into the mirrored edits.
  form->GetParametersFromControls();
  form->ActualizeControls();
  QLineEdit* yMin = form->findChild<QLineEdit*>("Ele3DYMinEdit");
  QLineEdit* yMax = form->findChild<QLineEdit*>("Ele3DYMaxEdit");
  ASSERT_TRUE(yMin && yMax);
  EXPECT_EQ(yMin->text(), "2.5");
  EXPECT_EQ(yMax->text(), "7.5");
  // This edit writes to the record at once, with no further take-over call.
  yMax->setText("9");
  EXPECT_FLOAT_EQ(ModelRecords.ModelParameters.YEnd, 9);
}

}  // namespace

namespace {

// The FD panel shows the critical increments of the model and the unit of
// its frequency; the ray panel shows the settings of the chosen method only,
// among them the ray discretization; the View menu has each item once.
TEST_F(ModellingFormTest, RunPanelReadoutsAndMethodPanels) {
  SetLayer(1, {{0, 0, 4, 1}, {100, 0, 4, 1}});  // permittivity 4: 0.15 m/ns
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  form->FDButton->click();
  form->findChild<QLineEdit*>("DeltaXEdit")->setText("0.01");
  form->findChild<QLineEdit*>("NomFrequencyEdit")->setText("100");
  QLabel* dx = form->findChild<QLabel*>("DeltaXCriticalLabel");
  ASSERT_TRUE(dx);
  EXPECT_EQ(dx->text(), "deltaX crit.: 0.1875");  // 1000 * 0.15 / 100 / 8
  EXPECT_EQ(form->findChild<QLabel*>("DeltaTCriticalLabel")->text(), "deltaT crit.: 0.625");
  EXPECT_TRUE(form->findChild<QLabel*>("DeltaTForDeltaXLabel")->text().startsWith("dt: "));
  EXPECT_EQ(form->findChild<QLabel*>("FrequencyLabel")->text(), "frequency[MHZ]");
  form->WaveTypeBox->setCurrentText("seismic(elastic)");
  EXPECT_EQ(form->findChild<QLabel*>("FrequencyLabel")->text(), "frequency[HZ]");

  form->RayButton->click();
  const struct {
    const char* type;
    const char* shown;
  } methods[] = {{"network", "networkpanel"}, {"FD-Vidale", "FDRayPanel"}, {"wavefront-inversion", "WaveFrontPanel"}};
  // For each method the three panels are checked together, so a panel left open from the previous
  // choice is found too.
  for (const auto& m : methods) {
    form->RayTracingType->setCurrentText(m.type);
    for (const auto& other : methods)
      EXPECT_EQ(form->findChild<QWidget*>(other.shown)->isHidden(), std::string(other.shown) != m.shown)
          << m.type << ": " << other.shown;
  }
  form->RayTracingType->setCurrentText("FD-Vidale");
  auto* scanning = form->findChild<QComboBox*>("RayScanning");
  ASSERT_TRUE(scanning);
  scanning->setCurrentText("high");
  form->findChild<QLineEdit*>("RayDXEdit")->setText("1");
  // The button takes the typed step of 1 into the ray raster record, which the check reads instead
  // of the field.
  form->findChild<QPushButton*>("RayRaster")->click();
  EXPECT_EQ(ModelRecords.RayRasterParameters.DiscretizationStep, 1);

  int items = 0;
  for (QAction* a : form->findChildren<QAction*>()) items += a->text() == "&interpolated physical parameters";
  EXPECT_EQ(items, 1);
  // That item makes the readout show the parameter under the mouse.
  form->ShowVelocities->trigger();
  // A plain move without a pressed button is enough to refresh the readout; its third row holds
  // the parameter.
  QTest::mouseMove(form->Image1, QPoint(ModelPixelX(50), ModelPixelZ(20)));
  auto* readout = form->findChild<QListWidget*>("ShowCoordinates");
  ASSERT_TRUE(readout);
  EXPECT_TRUE(readout->item(2)->text().startsWith("par:")) << readout->item(2)->text().toStdString();
}

}  // namespace

namespace {

// Without "topography" layer 1 is the flat model surface: a point clicked
// into it is put in order on the surface, and the table shows the layer as
// the redraw left it.
TEST_F(ModellingFormTest, TheTableShowsTheSurfaceAsTheRedrawLeftIt) {
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  form->LayerNumberEdit->setValue(1);
  // The click at x = 50 falls between the two end points and becomes point 2 of 3. Its clicked
  // depth of 20 is replaced by the surface depth 0.
  Click(form, 50, 20);
  const TLayerSlot& surface = Model().Layers[1];
  ASSERT_EQ(surface.PointCount, 3);
  EXPECT_FLOAT_EQ(surface.Points[2].Z, 0);
  TModelTableForm* table = form->ModelTableForm;
  // The x value went through a pixel and needs a tolerance, while the depth was set by the redraw
  // and is exact.
  EXPECT_NEAR(TableCell(table, 2, 1).toDouble(), 50, 0.5);
  EXPECT_EQ(TableCell(table, 2, 2), "0");
  EXPECT_EQ(TableCell(table, 3, 1), "100");
}

}  // namespace

namespace {

// The output names start empty: a run without one is refused with its message.
TEST_F(ModellingFormTest, OutputNamesStartEmpty) {
  SetLayer(1, {{0, 0, 1000}, {100, 0, 1000}});
  TModellingForm* form = Open();
  SetBounds(form, "100", "50");
  // Model name, bounds, velocities and ray step are filled in, so that the empty output name is
  // what the run stumbles over.
  form->FileNameEdit->setText("M");
  EXPECT_EQ(form->findChild<QLineEdit*>("FinalModelEdit")->text(), "");
  EXPECT_EQ(form->findChild<QLineEdit*>("RayFileNameEdit")->text(), "");
  form->RayButton->click();
  form->findChild<QLineEdit*>("RayDXEdit")->setText("1");
  form->StartRayButton->click();
  EXPECT_TRUE(prompter_->sawText("no outputfile for raytracing entered"));
}

}  // namespace
