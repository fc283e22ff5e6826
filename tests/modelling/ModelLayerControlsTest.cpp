// The random-layer and transition-zone settings of a layer through the model
// table window, and the layer's export as text read back by the import.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <sstream>

#include "ModellingFixture.h"
#include "core/TextRoutines.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/window/ModelLayerControls.h"
#include "modelling/window/ModelPointTable.h"
#include "modelling/window/ModelTableForm.h"
#include "modelling/window/ModellingForm.h"
#include "platform/FileChooser.h"
#include "support/TestApplication.h"

namespace {

using mtest::ModellingTest;

class ModelLayerControlsTest : public ModellingTest {};

// Takes a layer head through its text controls and back, which covers defaults, kept values and
// the refusal of bad text.
TEST_F(ModelLayerControlsTest, HeadSettingsAreStoredAsTheControlsSay) {
  TLayerSlot& s = SetLayer(2, {{0, 5}, {10, 6}});
  s.RandomCorrelationX = 3;
  s.TransitionZoneSize = 1.5f;
  TLayerHeadControls c = LayerHeadToControls(s);
  EXPECT_FALSE(c.RandomLayer);
  EXPECT_EQ(c.CorrX, "3");
  EXPECT_EQ(c.TransitionSize, "1.5");
  struct Case {
    const char* density;
    float stored;
  };
  // Density outside (0, 100] is stored as 100.
  for (const Case d : {Case{"50", 50}, Case{"0", 100}, Case{"-3", 100}, Case{"150", 100}, Case{"100", 100}}) {
    c.RandomLayer = true;
    c.RandomType = 1;
    c.RandomSpatial = 3;
    c.RandomVelocity = 1;
    c.RandomStart = true;
    c.Density = d.density;
    c.CorrZ = "";  // empty keeps
    // A lone "-" counts as no entry, just like an empty text, and does not raise the conversion
    // error that "x1" does further down.
    c.Par2 = "-";
    ControlsToLayerHead(c, s);
    EXPECT_FLOAT_EQ(s.RandomDensity, d.stored) << d.density;
  }
  EXPECT_EQ(s.RandomLayer, 1);
  EXPECT_EQ(s.RandomType, 1);
  EXPECT_EQ(s.RandomSpatial, 3);
  EXPECT_EQ(s.RandomParameterType, 1);
  EXPECT_EQ(s.RandomStart, 1);
  EXPECT_EQ(s.RandomCorrelationZ, 0);
  EXPECT_EQ(s.PointCount, 2);
  // Unticked: the flags go, the values stay.
  c.RandomLayer = false;
  // With both boxes unticked only the two flags are cleared. The type of 0 set next is therefore
  // not taken over, and the stored 1 and the zone size of 1.5 are there again when the user ticks
  // the box later.
  c.TransitionZone = false;
  c.RandomType = 0;
  ControlsToLayerHead(c, s);
  EXPECT_EQ(s.RandomLayer, 0);
  EXPECT_EQ(s.RandomType, 1);
  EXPECT_EQ(s.TransitionZoneSize, 1.5f);
  // A text that is no number changes nothing.
  c.RandomLayer = c.TransitionZone = true;
  c.TransitionSize = "9";
  c.Average = "x1";
  // The size "9" is valid and only the average is bad. The flags must still be unchanged after the
  // exception, so the texts have to be converted before anything is stored.
  const TLayerSlot before = s;
  EXPECT_THROW(ControlsToLayerHead(c, s), ConversionError);
  EXPECT_EQ(s.RandomLayer, before.RandomLayer);
  EXPECT_EQ(s.TransitionZone, before.TransitionZone);
}

TEST_F(ModelLayerControlsTest, ExportedLayerReadsBackThroughTheImport) {
  Model().AltitudeReference = 100;
  Model().YCoord = 7.25f;
  SetLayer(2, {{1.5f, 10, 4, 1, 0.01f, 0.5f, 0, 0.001f}, {20, 12.25f, 9, 1, 0.02f}});
  const std::string xz = (project_.root() / "ASCII" / "L2.txt").string();
  ASSERT_TRUE(ExportLayerPointsToText(xz, false, 2, false, 14, 6));
  const std::string text = mtest::ReadText(xz);
  // Fixed fields of 14 with 6 decimals, no separator, CR LF.
  EXPECT_EQ(text.substr(0, 28), "      1.500000     10.000000");
  // A row has eight fields, x, z, three parameters and three gradients, so the line end comes
  // after 8 * 14 = 112 characters. The fields may touch, so a reader has to go by their width.
  EXPECT_EQ(text.find("\r\n"), size_t(8 * 14));
  const TLayerSlot saved = Model().Layers[2];
  // The layer is emptied so that the comparison below sees imported points and not those left from
  // before the export.
  ClearLayer(Model().Layers[2]);
  bool topography = false;
  EXPECT_EQ(ImportLayerPointsFromText(xz, false, 2, TLayerPoint{}, false, topography), 2);
  const TLayerSlot& back = Model().Layers[2];
  for (int i = 1; i <= 2; ++i) {
    EXPECT_FLOAT_EQ(back.Points[size_t(i)].X, saved.Points[size_t(i)].X);
    EXPECT_FLOAT_EQ(back.Points[size_t(i)].Z, saved.Points[size_t(i)].Z);
    for (int k = 1; k <= 3; ++k) {
      // The text has six decimals, so a difference up to the last written digit is allowed.
      EXPECT_NEAR(back.Points[size_t(i)].Parameter[size_t(k)], saved.Points[size_t(i)].Parameter[size_t(k)], 1e-6);
      EXPECT_NEAR(back.Points[size_t(i)].Gradient[size_t(k)], saved.Points[size_t(i)].Gradient[size_t(k)], 1e-6);
    }
  }
  // "top xyz data": x, the model's y, altitude; layer 1 with "altitude" writes altitudes.
  SetLayer(1, {{2, 30}});
  const std::string top = (project_.root() / "ASCII" / "top1.txt").string();
  ASSERT_TRUE(ExportLayerPointsToText(top, true, 1, false, 10, 2));
  // The altitude is the reference minus the depth, 100 - 30 = 70, and the y column is the model's
  // 7.25, not a value of the point.
  EXPECT_EQ(mtest::ReadText(top), "      2.00      7.25     70.00\r\n");
  ASSERT_TRUE(ExportLayerPointsToText(top, false, 1, true, 8, 1));
  EXPECT_EQ(mtest::ReadText(top).substr(0, 16), "     2.0    70.0");
  // The export does not create a missing folder; it reports the failure through its result.
  EXPECT_FALSE(ExportLayerPointsToText((project_.root() / "no" / "x.txt").string(), false, 1, false, 14, 6));
}

class ModelTableHeadWindowTest : public ModellingTest {
 protected:
  void SetUp() override {
    ModellingTest::SetUp();
    // Qt needs an application object before the first widget is made, so this has to come before
    // the form is shown.
    TestApplication();
  }
  // Deleting the form here keeps its widgets from reaching into the next test; where no form was
  // made, deleting a null pointer does nothing.
  void TearDown() override { delete ModellingFormInstance(); }
};

TEST_F(ModelTableHeadWindowTest, TheTableTakesTheHeadAndRefusesTextBeforeAnyChange) {
  SetLayer(2, {{0, 5, 4}, {10, 6, 4}});
  TModellingForm* form = ShowModellingForm(nullptr);
  // Selects the layer the table works on; the checks below all look at layer 2.
  form->LayerNumberEdit->setValue(2);
  TModelTableForm* t = form->ModelTableForm;
  t->RandomLayer->setChecked(true);  // runs "update model"
  EXPECT_TRUE(t->RandomGroupBox->isVisible());
  EXPECT_EQ(Model().Layers[2].RandomLayer, 1);
  EXPECT_EQ(Model().Layers[2].RandomDensity, 100);  // 0 shown, stored as 100
  EXPECT_EQ(t->RandomDensity->text(), "100");
  t->RandomCorrX->setText("12");
  // Setting the text from code does not emit this signal, so the test raises it as leaving the
  // field would.
  t->RandomCorrX->editingFinished();
  EXPECT_EQ(Model().Layers[2].RandomCorrelationX, 12);

  // A cell edited and a head edit that is no number: neither reaches the model.
  t->StringGrid1->setItem(0, 1, new QTableWidgetItem("99"));
  t->RandomAverage->setText("abc");
  EXPECT_FALSE(t->GetParametersFromStringGrid1(false));
  EXPECT_EQ(Model().Layers[2].Points[1].Z, 5);
  EXPECT_FALSE(prompter_->shown.empty());

  // The export goes through the save dialog; the second filter writes x, y, altitude.
  t->RandomAverage->setText("0");
  t->StringGrid1->setItem(0, 1, new QTableWidgetItem("5"));
  ScopedScriptedFileChooser chooser;
  const std::string name = (project_.root() / "ASCII" / "topL2.txt").string();
  chooser->answers.push_back({name});
  // The filters are counted from 1, so 2 picks the second one.
  chooser->filterIndexAnswers.push_back(2);
  t->StoreToAscii->click();
  // Altitude is the reference minus z; with a reference of 0 the depths 5 and 6 are written as -5
  // and -6.
  EXPECT_EQ(mtest::ReadText(name), "      0.000000      0.000000     -5.000000\r\n     10.000000      0.000000     -6.000000\r\n");
}

}  // namespace
