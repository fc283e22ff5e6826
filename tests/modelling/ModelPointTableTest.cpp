/*
 * Checks the ways in which a layer's points get into the model: the text table, the parameter
 * defaults, the table window and the import from a text file. The table tests copy a layer into a
 * TPointTable, edit its cells and take it back, so one round trip covers both directions. The
 * window test works through the real controls and then reads the model, the grid and the recorded
 * prompts. Points and table rows count from 1, whereas the Qt grid counts from 0.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <fstream>
#include <QPushButton>
#include <QTableWidget>

#include "ModellingFixture.h"
#include "core/TextRoutines.h"
#include "modelling/window/ModelPointTable.h"
#include "modelling/window/ModelTableForm.h"
#include "modelling/window/ModellingForm.h"
#include "support/TestApplication.h"

namespace {

using mtest::ModellingTest;

class ModelPointTableTest : public ModellingTest {
 protected:
  static void Row(TPointTable& t, int r, std::initializer_list<const char*> cells) {
    int c = 1;
    for (const char* text : cells) t.Cells[size_t(r)][size_t(c++)] = text;
  }
};

TEST_F(ModelPointTableTest, FilledRowsCloseUpAndEmptyOrDashCellsKeepTheirValues) {
  // A point is given as X, Z and parameters 1 to 3, so table column 3 holds parameter 1 and column
  // 5 holds parameter 3.
  SetLayer(2, {{1, 1, 5, 6, 7}, {2, 2, 5, 6, 7}, {3, 3, 5, 6, 7}, {4, 4, 5, 6, 7}});
  TPointTable t;
  FillPointTable(2, t);
  EXPECT_EQ(t.Cells[1][1], "1");
  EXPECT_EQ(t.Cells[4][5], "7");
  EXPECT_EQ(t.Cells[5][1], "");
  for (auto& cell : t.Cells[3]) cell.clear();  // row 3 emptied
  t.Cells[4][3] = "-";                           // keeps parameter 1 of point 4
  t.Cells[2][2] = "2.5";
  TakePointTable(t, 2);
  const TLayerSlot& s = Model().Layers[2];
  ASSERT_EQ(s.PointCount, 3);
  EXPECT_FLOAT_EQ(s.Points[1].X, 1);
  EXPECT_FLOAT_EQ(s.Points[2].Z, 2.5f);
  EXPECT_FLOAT_EQ(s.Points[3].X, 4);
  EXPECT_FLOAT_EQ(s.Points[3].Parameter[1], 5);
  EXPECT_FLOAT_EQ(s.Points[4].X, 0);  // cleared behind the last point
}

TEST_F(ModelPointTableTest, ACellThatIsNotANumberChangesNothing) {
  SetLayer(2, {{1, 1}, {2, 2}, {3, 3}});
  TPointTable t;
  FillPointTable(2, t);
  // This edit is valid and stands before the bad cell, so the X of 1 expected below shows that one
  // bad cell keeps earlier edits out of the model too.
  t.Cells[1][1] = "10";     // before the bad cell
  t.Cells[3][2] = "3,x";
  const auto before = std::make_unique<TLayerSlot>(Model().Layers[2]);
  EXPECT_THROW(TakePointTable(t, 2), ConversionError);
  EXPECT_EQ(Model().Layers[2].PointCount, before->PointCount);
  EXPECT_FLOAT_EQ(Model().Layers[2].Points[1].X, 1);
}

TEST_F(ModelPointTableTest, InvalidParametersTakeTheWaveTypesDefaults) {
  struct Case {
    int32_t wave;
    int index;
    float in;
    bool zeroAllowed;
    float out;
  } cases[] = {
      {0, 1, 0, false, 1},         {0, 2, -3, false, 1},      {0, 3, 0, false, 0},
      {0, 3, 150, false, 99.999f}, {0, 1, 9, false, 9},       {5, 1, 0, false, 0.1f},
      {5, 2, 0, false, 0},         {10, 1, 0, false, 1000},   {10, 2, 0, false, 500},
      {10, 3, 0, false, 1},        {12, 1, 0, false, 0},      {11, 2, -1, false, -1},
      {0, 1, 0, true, 0},          {50, 1, 0, false, 0},      {10, 1, 2000, true, 2000},
  };
  // The value is corrected in place, hence the copy. For wave type 0, parameter 1 turns 0 into 1
  // unless zero is allowed, while parameter 3 may be 0 but has 150 cut to 99.999.
  for (const Case& c : cases) {
    Model().WaveType = c.wave;
    float v = c.in;
    CheckParameterValue(v, c.index, c.zeroAllowed);
    EXPECT_FLOAT_EQ(v, c.out) << c.wave << " " << c.index << " " << c.in;
  }
}

TEST_F(ModelPointTableTest, TheTableWindowUpdatesTheModelInXOrder) {
  TestApplication();
  TModellingForm* form = ShowModellingForm(nullptr);
  form->XMaxEdit->setText("100");
  form->ZMaxEdit->setText("50");
  form->ResetPlotButton->click();
  form->NewLayer->click();
  ASSERT_NE(form->ModelTableForm, nullptr);
  QTableWidget* grid = form->ModelTableForm->StringGrid1;
  // The rows are entered with falling x, 60 before 10, so the update has to sort them: the first
  // row typed ends up as point 2.
  const char* rows[][5] = {{"60", "20", "0", "1", "2"}, {"10", "15", "0.1", "1", "0"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) grid->item(r, c)->setText(rows[r][c]);
  form->ModelTableForm->UpdateButton->click();
  const TLayerSlot& s = Model().Layers[2];
  ASSERT_EQ(s.PointCount, 2);
  EXPECT_FLOAT_EQ(s.Points[1].X, 10);
  EXPECT_FLOAT_EQ(s.Points[2].X, 60);
  EXPECT_FLOAT_EQ(s.Points[2].Parameter[1], 1);  // 0 is no valid permittivity
  EXPECT_EQ(grid->item(0, 0)->text(), "10");
  grid->item(0, 1)->setText("abc");
  form->ModelTableForm->UpdateButton->click();
  EXPECT_FLOAT_EQ(Model().Layers[2].Points[1].Z, 15);
  EXPECT_EQ(prompter_->shown.back().kind, PromptKind::Error);
  delete form;
}

}  // namespace

namespace {

TEST_F(ModelPointTableTest, ImportThinsToAtMost250PointsAndGrowsTheBounds) {
  Model().XMax = 100;
  Model().ZMax = 50;
  const auto path = project_.root() / "ASCII" / "layer.txt";
  {
    std::ofstream out(path, std::ios::binary);
    // Line i holds x, z, parameter 1 and its gradient. The file reaches x 499.5, but the last line
    // kept is 996 with x 498, and XMax grows to that value.
    for (int i = 0; i < 1000; ++i) out << i * 0.5 << " " << 10 + i % 7 << " 4 0.5\r\n";
  }
  SetLayer(3, {{0, 1, 9, 8, 7}});
  TLayerPoint templ;
  templ.Parameter[3] = 2;
  bool topography = false;
  ASSERT_EQ(ImportLayerPointsFromText(path.string(), false, 3, templ, false, topography), 250);
  const TLayerSlot& s = Model().Layers[3];
  ASSERT_EQ(s.PointCount, 250);
  // step (1000 - 1) div 250 + 1 = 4: lines 0, 4, 8, ...
  EXPECT_FLOAT_EQ(s.Points[2].X, 2);
  EXPECT_FLOAT_EQ(s.Points[2].Z, 10 + 4 % 7);
  EXPECT_FLOAT_EQ(s.Points[250].X, 249 * 4 * 0.5f);
  EXPECT_FLOAT_EQ(s.Points[1].Parameter[1], 4);
  EXPECT_FLOAT_EQ(s.Points[1].Gradient[1], 0.5f);
  EXPECT_FLOAT_EQ(s.Points[1].Parameter[3], 2);  // not in the file: the template's
  EXPECT_FLOAT_EQ(Model().XMax, 498);
  EXPECT_FALSE(topography);

  // Path length along (x, y); no parameters in the file: the nearest old point's.
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The way from (0, 0) over (3, 4) to (6, 8) has two legs of length 5, so point 2 lies at XMin
    // + 5. The last column is z, and the unreadable line is skipped.
    out << "0 0 5\n3 4 6\nbad line\n6 8 7\n";
  }
  ASSERT_EQ(ImportLayerPointsFromText(path.string(), true, 3, templ, false, topography), 3);
  EXPECT_FLOAT_EQ(s.Points[1].X, Model().XMin);
  EXPECT_FLOAT_EQ(s.Points[2].X, Model().XMin + 5);
  EXPECT_FLOAT_EQ(s.Points[2].Parameter[1], 4);  // of the first import's points
  EXPECT_EQ(ImportLayerPointsFromText((project_.root() / "none.txt").string(), false, 3, templ, false, topography), -1);
}

}  // namespace
