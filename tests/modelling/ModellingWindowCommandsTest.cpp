// The modelling window's object table, "comb.f.add.mod.", the angle
// restriction's reload, the view and exchange commands, the project folder
// and the "&Global" menu, driven through the window offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "ModellingFixture.h"
#include "ModellingWindowFixture.h"
#include "core/ProjectDirectoryDialog.h"
#include "modelling/window/ModelPlotGeometry.h"
#include "modelling/window/ModelTableForm.h"
#include "modelling/window/ModellingForm.h"
#include "platform/FileChooser.h"
#include "state/RayRunState.h"
#include "support/ModalAnswers.h"
#include "support/TestApplication.h"

namespace {

using mtest::ModellingTest;

// Opens no window in SetUp: tests call Open() themselves, so that they can prepare model files or
// the current model beforehand.
class ModellingWindowCommandsTest : public ModellingTest {
 protected:
  void SetUp() override {
    ModellingTest::SetUp();
    TestApplication();
  }
  // Also right after a test that has closed the window itself, since deleting a null pointer does
  // nothing.
  void TearDown() override { delete ModellingFormInstance(); }

  TModellingForm* Open() { return mtest::OpenModellingFormOver("100", "50"); }
  // Rows and columns count from 1 here and are shifted for Qt, which counts from 0. The grid owns
  // the new item and deletes the one it replaces.
  static void Cell(QTableWidget* grid, int row, int column, const char* text) {
    grid->setItem(row - 1, column - 1, new QTableWidgetItem(text));
  }
  // Counts from 1 like Cell. A head without an item gives an empty string, so a missing head shows
  // up as a failed comparison and not as a crash.
  static QString Head(QTableWidget* grid, int column, bool horizontal = true) {
    QTableWidgetItem* item = horizontal ? grid->horizontalHeaderItem(column - 1) : grid->verticalHeaderItem(column - 1);
    return item ? item->text() : QString();
  }
  // Closes the next modal dialog as soon as it runs; true once one was shown.
  static void RejectNextDialog(bool& shown) {
    // Has to be called before the command that opens the dialog, because a modal dialog blocks
    // that command until it is closed. The flag is held by reference and must outlive the dialog.
    AnswerNextModalWindowAs<QDialog>([&shown](QDialog& d) {
      shown = true;
      d.reject();
    });
  }
};

TEST_F(ModellingWindowCommandsTest, ObjectTablePlacesObjectsAndMarksTheChosenParameter) {
  TModellingForm* form = Open();
  Model().WaveType = 10;
  TModelTableForm* table = form->ModelTableForm;
  ASSERT_NE(table, nullptr);
  // For a plain layer the table has only the layer's own row and there is nothing to place.
  EXPECT_EQ(Head(table->StringGrid2, 1, false), "in layer");
  EXPECT_FALSE(table->PlaceObject->isEnabled());

  form->LayerTypeBox->setCurrentIndex(1);  // circle
  // A circle needs two parameter rows, one for its inside and one for what lies below it. Its size
  // is a radius alone, hence the disabled width.
  ASSERT_EQ(table->StringGrid2->rowCount(), 2);
  EXPECT_EQ(Head(table->StringGrid2, 1, false), "in circle");
  EXPECT_EQ(Head(table->StringGrid2, 2, false), "out(below)");
  EXPECT_EQ(table->LengthLabel->text(), "radius[m]");
  EXPECT_TRUE(table->PlaceObject->isEnabled());
  EXPECT_FALSE(table->WidthEdit->isEnabled());
  // The trailing x in a column head marks the parameter currently chosen.
  EXPECT_EQ(Head(table->StringGrid2, 1), "vp[m/s] x");

  // Different values in the two rows show which row ends up on which boundary: 2500 belongs to the
  // upper half and 1800 to the lower one.
  Cell(table->StringGrid2, 1, 1, "2500");
  Cell(table->StringGrid2, 2, 1, "1800");
  table->LengthEdit->setText("10");
  table->CenterXEdit->setText("50");
  table->CenterZEdit->setText("20");
  table->PlaceObject->click();
  // The object's two boundaries follow the current layer 1.
  const TLayerSlot& up = Model().Layers[2];
  const TLayerSlot& down = Model().Layers[3];
  // Each half of the circle is a boundary of 11 points. These checks stop the test on failure,
  // since the loop below reads all 11.
  ASSERT_EQ(up.PointCount, 11);
  ASSERT_EQ(down.PointCount, 11);
  for (int i = 1; i <= 11; ++i) {
    EXPECT_EQ(up.Points[size_t(i)].Parameter[1], 2500) << i;
    EXPECT_EQ(down.Points[size_t(i)].Parameter[1], 1800) << i;
  }
  // "update model" has put the circle's upper half in x order.
  EXPECT_NEAR(up.Points[1].X, 40, 1e-3);
  // With centre 50 and radius 10 the half runs from x 40 to x 60.
  EXPECT_NEAR(up.Points[11].X, 60, 1e-3);
  EXPECT_EQ(LayerModels.ObjectInsideParameters.Parameter[1], 2500);

  // A head click chooses the parameter the labels show.
  table->StringGrid2->horizontalHeader()->sectionClicked(1);
  // Header sections count from 0, so section 1 is the second column. The click stores that index
  // and moves the x from the first head to the second.
  EXPECT_EQ(ModellingWindow.SHWaveMode, 1);
  EXPECT_EQ(Head(table->StringGrid2, 1), "vp[m/s]");
  EXPECT_EQ(Head(table->StringGrid2, 2), "vs[m/s] x");
  table->StringGrid2->horizontalHeader()->sectionClicked(2);
  EXPECT_EQ(ModellingWindow.SHWaveMode, 2);

  // A centre that is no number places nothing.
  table->CenterXEdit->setText("abc");
  table->PlaceObject->click();
  // The first object fills slots 2 and 3, so points in slot 4 would mean that a second object had
  // been placed. The refusal also has to be reported to the user.
  EXPECT_EQ(Model().Layers[4].PointCount, 0);
  EXPECT_FALSE(prompter_->shown.empty());
}

TEST_F(ModellingWindowCommandsTest, TakeOverFillsTheMarkedRowsWithTheObjectRow) {
  TModellingForm* form = Open();
  // Three points with x, z and a first parameter of 4, so that a taken over value is easy to tell
  // from an old one.
  SetLayer(2, {{10, 20, 4, 1}, {30, 22, 4, 1}, {60, 24, 4, 1}});
  // The point table follows the layer number, so layer 2 must be chosen before its rows can be
  // marked.
  form->LayerNumberEdit->setValue(2);
  TModelTableForm* table = form->ModelTableForm;
  // Without marks nothing changes.
  Cell(table->StringGrid2, 1, 1, "7");
  table->TakeOverButton->click();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Model().Layers[2].Points[size_t(i)].Parameter[1], 4) << i;

  // Section 1 is the second row, counted from 0; its head gains the x that TakeOverButton goes by.
  table->StringGrid1->verticalHeader()->sectionClicked(1);  // row 2
  EXPECT_EQ(Head(table->StringGrid1, 2, false), "2 x");
  EXPECT_EQ(Head(table->StringGrid1, 1, false), "1");
  Cell(table->StringGrid2, 1, 1, "7");
  // A dash is no number; it must not keep the first column's 7 from being taken over.
  Cell(table->StringGrid2, 1, 2, "-");
  table->TakeOverButton->click();
  const TLayerSlot& s = Model().Layers[2];
  EXPECT_EQ(s.Points[1].Parameter[1], 4);
  EXPECT_EQ(s.Points[2].Parameter[1], 7);
  // Only parameters are taken over, the point keeps its place.
  EXPECT_EQ(s.Points[2].X, 30);
  EXPECT_EQ(s.Points[3].Parameter[1], 4);
  EXPECT_EQ(Head(table->StringGrid1, 2, false), "2");  // marks cleared

  // With this box ticked the marks no longer matter: all three points get the 3, although the
  // marks were cleared by the last take-over.
  table->TakeOverAll->setChecked(true);
  Cell(table->StringGrid2, 1, 1, "3");
  table->TakeOverButton->click();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.Points[size_t(i)].Parameter[1], 3) << i;
}

TEST_F(ModellingWindowCommandsTest, CombiningFromAdditionalModelsByClick) {
  std::vector<std::string> files;
  for (int f = 0; f < 2; ++f) {
    // Each file starts from an emptied model, so it holds nothing but its own layer 2.
    ResetModel(LayerModels.CurrentModel, true);
    TLayerSlot& s = Model().Layers[2];
    s.PointCount = 150;
    // Spreads 150 points evenly inside the model, from x 0.66 to 99.34, at the depth of the base
    // layer but with parameter 9.
    for (int i = 1; i <= 150; ++i) s.Points[size_t(i)] = mtest::MakePoint({float(i) * 100 / 151, 25, 9});
    ModellingWindow.FileNameEdit = "ADD" + std::to_string(f);
    ASSERT_TRUE(SaveCurrentModel());
    files.push_back(ModelPath("ADD" + std::to_string(f) + ".MOD").string());
  }
  // Clears the last additional model before the base model is built: two surface points in layer 1
  // and 100 points at depth 25 in layer 2.
  ResetModel(LayerModels.CurrentModel, true);
  SetLayer(1, {{0, 0}, {100, 0}});
  TLayerSlot& layer = Model().Layers[2];
  layer.PointCount = 100;
  for (int i = 1; i <= 100; ++i) layer.Points[size_t(i)] = mtest::MakePoint({float(i), 25});
  TModellingForm* form = Open();
  ModellingWindow.AdditionalModelFiles = files;
  form->SetChangeBox->setCurrentIndex(4);
  form->EditGroupBox->setCurrentIndex(5);  // comb.f.add.mod.
  form->PlotModelWindow(false, false, false, false);
  // Not while the additional models are hidden: the click edits a point.
  ModellingWindow.showadditionalmodel = false;
  QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(ModelPixelX(50), ModelPixelZ(25)));
  // An ordinary edit adds one point at most, so 101 is the upper bound here.
  EXPECT_LE(layer.PointCount, 101);
  // Taken after the first click, because that edit may already have changed the count; both later
  // comparisons refer to this state.
  const int16_t start = layer.PointCount;
  ModellingWindow.showadditionalmodel = true;
  QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(ModelPixelX(50), ModelPixelZ(25)));
  EXPECT_EQ(LayerModels.CurrentLayer, 2);
  // Points from the additional models must have been added. All of them together would make about
  // 100 + 2 x 150 = 400, so the layer's limit is checked as well.
  EXPECT_GT(layer.PointCount, start);
  EXPECT_LE(layer.PointCount, kMaxLayerPoints);
  form->Undo1->trigger();
  // One undo takes back the whole combination in a single step, down to the count before the
  // second click and not to the original 100.
  EXPECT_EQ(Model().Layers[2].PointCount, start);
}

TEST_F(ModellingWindowCommandsTest, TheAngleRestrictionReloadsTheLastData) {
  TModellingForm* form = Open();
  form->SecCoordBox->setCurrentIndex(1);  // z-coord.
  // Two horizontal rays and two at 45 degrees.
  const std::string data = (project_.root() / "ASCII" / "DATA.TOM").string();
  // After the first two numbers each row holds the x, y and z of both ends. The third ray runs
  // from (0, 0) to (30, 30) in x and z, the fourth from (10, 0) to (40, 30), which makes both 45
  // degrees.
  std::ofstream(data, std::ios::binary) << "10 1 0 0 5 40 0 5\r\n"
                                            "12 1 0 0 10 40 0 10\r\n"
                                            "14 1 0 0 0 30 0 30\r\n"
                                            "16 1 10 0 0 40 0 30\r\n";
  ScopedScriptedFileChooser chooser;
  // Exactly one answer is queued, although the data are read three times in this test.
  chooser->answers.push_back({data});
  form->LoadTomographyData->click();
  EXPECT_EQ(ModellingWindow.DataTraveltimeCount, 4);
  // The limit of 30 lies between the two groups: the rays at 0 degrees stay and those at 45
  // degrees go.
  form->RestrictToMaxAngleEdit->setValue(30);
  form->RestrictToMaxAngle->click();
  EXPECT_TRUE(ModellingWindow.RestrictToMaxAngle);
  EXPECT_EQ(ModellingWindow.DataTraveltimeCount, 2);
  // Equal depths at both ends prove that the two rays left are the horizontal ones.
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(RayRuns.DataTraveltimePicks.Pick(i).ShotZ, RayRuns.DataTraveltimePicks.Pick(i).ReceiverZ);
  // Releasing the button brings all four rays back, which needs a fresh read of the file because
  // the restricted set held only two.
  form->RestrictToMaxAngle->click();
  EXPECT_EQ(ModellingWindow.DataTraveltimeCount, 4);
  EXPECT_TRUE(chooser->answers.empty());  // no second dialog
}

TEST_F(ModellingWindowCommandsTest, ViewAndExchangeCommands) {
  TModellingForm* form = Open();
  form->ShowVelocities->trigger();
  EXPECT_TRUE(ModellingWindow.ShowVelocities);
  form->ShowVelocities->trigger();
  EXPECT_FALSE(ModellingWindow.ShowVelocities);
  // One view item, which the ray panel's readout follows too.
  int items = 0;
  for (const QAction* a : form->findChildren<QAction*>()) items += a->text() == "&interpolated physical parameters";
  EXPECT_EQ(items, 1);

  TPickList& picks = RayRuns.DataTraveltimePicks;
  picks.Picks.resize(2);
  picks.Picks[0].ShotX = 1;
  picks.Picks[0].ShotY = 2;
  picks.Picks[0].ReceiverX = 3;
  picks.Picks[0].ReceiverY = 4;
  ModellingWindow.DataTraveltimeCount = 1;
  // Swaps x and y at both ends: the shot goes from (1, 2) to (2, 1) and the receiver from (3, 4)
  // to (4, 3).
  form->exchangexycoordinatesfromdatatraveltimes1->trigger();
  EXPECT_EQ(picks.Picks[0].ShotX, 2);
  EXPECT_EQ(picks.Picks[0].ReceiverY, 3);

  // The file menu's model commands run the buttons' handlers.
  SetLayer(2, {{0, 5}, {10, 6}});
  form->findChild<QAction*>("resetmodel1")->trigger();
  EXPECT_TRUE(prompter_->sawText("you want to reset the model - all actual model parameters will be lost - okay?"));
  EXPECT_EQ(Model().Layers[2].PointCount, 0);
  // The reset has emptied the layer, so it is filled again to give the save command a model to
  // write.
  SetLayer(2, {{0, 5}, {10, 6}});
  form->FileNameEdit->setText("MENU");
  form->findChild<QAction*>("savemodel1")->trigger();
  EXPECT_TRUE(std::filesystem::exists(ModelPath("MENU.MOD")));

  bool shown = false;
  RejectNextDialog(shown);
  // The button and the menu item below must both open the folder dialog. The flag is cleared in
  // between so that the first dialog cannot count for the second.
  form->ProjectDirSpeedButton->click();
  EXPECT_TRUE(shown);
  shown = false;
  RejectNextDialog(shown);
  form->ProjectDir1->trigger();
  EXPECT_TRUE(shown);
  form->findChild<QAction*>("exit1")->trigger();
  // The window may be deleted only once control is back in the event loop, so events are run
  // before the instance is checked. From here on form must not be used.
  QTest::qWait(1);
  EXPECT_EQ(ModellingFormInstance(), nullptr);
}

}  // namespace
