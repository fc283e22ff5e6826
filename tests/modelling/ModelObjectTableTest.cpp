// The object table, the parameter captions, the take-over of table values,
// the layer combination from additional models, the x-y exchange and the
// interpolated parameter under the mouse, as logic without windows.
#include <gtest/gtest.h>

#include <cstring>

#include "ModellingFixture.h"
#include "core/TextRoutines.h"
#include "modelling/window/ModelObjectTable.h"
#include "modelling/window/ModelWindowCommands.h"
#include "state/GlobalSettings.h"

namespace {

using mtest::ModellingTest;

class ModelObjectTableTest : public ModellingTest {};

TEST_F(ModelObjectTableTest, ParameterCaptionsFollowTheWaveType) {
  GlobalSettings.ModelDistanceUnit = "ft";
  struct Case {
    int32_t wave;
    std::array<const char*, 6> captions;  // columns 3..8
  };
  const Case cases[] = {
      {0, {"epsilon", "mue", "sigma[S/m]", "de/dz", "dµ/dz", "ds/dz"}},
      {10, {"vp[ft/s]", "vs[ft/s]", "den.[g/cm³]", "dvp/dz", "dvs/dz", "dd/dz"}},
      {11, {"vp[ft/s]", "", "den.[g/cm³]", "dvp/dz", "", "dd/dz"}},
      {12, {"", "vs[ft/s]", "density", "", "dvs/dz", "dd/dz"}},
      {50, {"OhmMeter", "mrad", "", "dOhmMeter/dz", "mrad/dz", ""}},
      {5, {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    Model().WaveType = c.wave;
    for (int col = 3; col <= 8; ++col) EXPECT_EQ(ParameterCaption(col), c.captions[size_t(col - 3)]) << c.wave << " " << col;
  }
  EXPECT_EQ(ParameterCaption(2), "");
  LayerModels.CurrentModel.reset();
  EXPECT_EQ(ParameterCaption(3), "");
}

TEST_F(ModelObjectTableTest, TheTableAndItsControlsFollowTheLayerType) {
  LayerModels.CurrentLayer = 2;
  LayerModels.ObjectInsideParameters.Parameter = {0, 4, 1, 0.01f};
  LayerModels.ObjectBelowParameters.Parameter = {0, 9, 1, 0.02f};
  LayerModels.ObjectBelowParameters.Gradient = {0, 0.5f, 0, 0};
  LayerModels.NewPointTemplate.Parameter = {0, 2, 1, 0};
  struct Case {
    int32_t type;
    std::vector<std::string> rows;
    const char* lengthLabel;
    bool length, width, slope, place;
  };
  const Case cases[] = {
      {0, {"in layer"}, "length[m]", false, false, false, false},
      {1, {"in circle", "out(below)"}, "radius[m]", true, false, false, true},
      {2, {"in rectangle", "out(below)"}, "length[m]", true, true, true, true},
      {3, {"in rectangle", "out(below)"}, "length[m]", true, true, false, true},
      {4, {"in rectangle", "out(below)"}, "length[m]", true, true, false, true},
  };
  for (const Case& c : cases) {
    TObjectTable t;
    BuildObjectTable(c.type, false, t);
    EXPECT_EQ(t.RowCaptions, c.rows) << c.type;
    EXPECT_EQ(t.LengthLabel, c.lengthLabel) << c.type;
    EXPECT_EQ(t.LengthEnabled, c.length) << c.type;
    EXPECT_EQ(t.CenterEnabled, c.length) << c.type;
    EXPECT_EQ(t.WidthEnabled, c.width) << c.type;
    EXPECT_EQ(t.SlopeEnabled, c.slope) << c.type;
    EXPECT_EQ(t.PlaceObjectEnabled, c.place) << c.type;
  }
  // The layer row shows the template as it is.
  LayerModels.NewPointTemplate.Parameter = {0, 2, 1, 0};
  TObjectTable layer;
  BuildObjectTable(0, false, layer);
  EXPECT_EQ(layer.Cells[0][1], "2");
  EXPECT_EQ(layer.Cells[0][4], "");
  // An object shows its kept inside and below values; the template ends with the row below.
  TObjectTable circle;
  BuildObjectTable(1, true, circle);
  EXPECT_EQ(circle.Cells[0][1], "4");
  EXPECT_EQ(circle.Cells[1][3], "0.02");
  EXPECT_EQ(circle.Cells[1][4], "0.5");
  EXPECT_EQ(LayerModels.NewPointTemplate.Parameter[1], 9);
}

TEST_F(ModelObjectTableTest, TheChosenParameterIsMarkedInItsHeadOnly) {
  Model().WaveType = 10;
  ModellingWindow.SHWaveMode = 1;
  TObjectTable t;
  BuildObjectTable(0, true, t);
  EXPECT_EQ(t.ColumnCaptions[1], "vp[m/s]");
  EXPECT_EQ(t.ColumnCaptions[2], "vs[m/s] x");
  for (int c : {3, 4, 5, 6}) EXPECT_EQ(t.ColumnCaptions[size_t(c)].find(" x"), std::string::npos) << c;
}

TEST_F(ModelObjectTableTest, ReadingARowKeepsUnusedCellsAndRefusesText) {
  TObjectTable t;
  t.EditGradients = false;
  t.Cells.assign(2, {});
  t.Cells[0] = {"", "5", "-", "", "7", "7", "7"};
  TLayerPoint p;
  p.Parameter = {0, 1, 2, 3};
  p.Gradient = {0, 1, 1, 1};
  ReadObjectTableRow(t, 1, p);
  EXPECT_EQ(p.Parameter, (std::array<float, 4>{0, 5, 2, 3}));
  EXPECT_EQ(p.Gradient, (std::array<float, 4>{0, 1, 1, 1}));  // gradients not shown
  t.EditGradients = true;
  ReadObjectTableRow(t, 1, p);
  EXPECT_EQ(p.Gradient, (std::array<float, 4>{0, 7, 7, 7}));
  // A cell that is no number changes nothing, also in the cells before it.
  t.Cells[1] = {"", "8", "abc", "", "", "", ""};
  const TLayerPoint before = p;
  EXPECT_THROW(ReadObjectTableRow(t, 2, p), ConversionError);
  EXPECT_EQ(p.Parameter, before.Parameter);
  ReadObjectTableRow(t, 3, p);  // no such row
  EXPECT_EQ(p.Parameter, before.Parameter);
}

TEST_F(ModelObjectTableTest, TakeOverCopiesTheTemplateIntoMarkedPointsOnly) {
  Model().WaveType = 0;
  SetLayer(2, {{1, 10, 4, 1, 0.1f}, {2, 11, 4, 1, 0.1f}, {3, 12, 4, 1, 0.1f}});
  Model().Layers[2].Points[2].Y = 7;
  TLayerPoint templ;
  templ.X = templ.Y = templ.Z = 99;
  templ.Parameter = {0, 9, 0, 150};  // permeability 0 and sigma 150 are checked
  templ.Gradient = {0, 0.5f, 0, 0};
  std::array<bool, kMaxLayerPoints + 1> marks{};
  marks[2] = true;
  TakeOverPointParameters(2, templ, marks, false, false);
  const TLayerSlot& s = Model().Layers[2];
  EXPECT_EQ(s.Points[1].Parameter[1], 4);
  EXPECT_EQ(s.Points[3].Parameter[1], 4);
  EXPECT_EQ(s.Points[2].X, 2);
  EXPECT_EQ(s.Points[2].Y, 7);
  EXPECT_EQ(s.Points[2].Z, 11);
  EXPECT_EQ(s.Points[2].Parameter, (std::array<float, 4>{0, 9, 1, 99.999f}));
  EXPECT_EQ(s.Points[2].Gradient[1], 0.5f);
  // "take over all" ignores the marks; network raytracing allows zeros.
  marks.fill(false);
  TakeOverPointParameters(2, templ, marks, true, true);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.Points[size_t(i)].Parameter[2], 0) << i;
}

TEST_F(ModelObjectTableTest, CombiningTakesEveryStepPlusOneThPointUpTo250) {
  // Two additional models of 150 points each in layer 2: T = 300.
  std::vector<std::string> files;
  for (int f = 0; f < 2; ++f) {
    ResetModel(LayerModels.CurrentModel, true);
    TLayerSlot& s = Model().Layers[2];
    s.PointCount = 150;
    for (int i = 1; i <= 150; ++i) s.Points[size_t(i)] = mtest::MakePoint({float(f * 1000 + i), 20, 4});
    ModellingWindow.FileNameEdit = "ADD" + std::to_string(f);
    prompter_->answers.push_back(PromptAnswer::Yes);
    ASSERT_TRUE(SaveCurrentModel());
    files.push_back(ModelPath("ADD" + std::to_string(f) + ".MOD").string());
  }
  ResetModel(LayerModels.CurrentModel, true);
  TLayerSlot& layer = Model().Layers[2];
  layer.PointCount = 100;
  for (int i = 1; i <= 100; ++i) layer.Points[size_t(i)] = mtest::MakePoint({float(-i), 5});
  // s = 300 div 150 = 2: points 3, 6, ..., 150 of each file.
  EXPECT_EQ(CombineLayerFromModelFiles(2, files), 100);
  ASSERT_EQ(layer.PointCount, 200);
  EXPECT_EQ(layer.Points[101].X, 3);
  EXPECT_EQ(layer.Points[150].X, 150);
  EXPECT_EQ(layer.Points[151].X, 1003);
  EXPECT_EQ(layer.Points[151].Parameter[1], 4);
  // A missing file or an empty source layer adds nothing.
  EXPECT_EQ(CombineLayerFromModelFiles(3, files), 0);
  EXPECT_EQ(CombineLayerFromModelFiles(2, {(project_.root() / "none.MOD").string()}), 0);
  // T = 300, 50 rows free: s = 6, every 7th point (21 per file) until 250.
  EXPECT_EQ(CombineLayerFromModelFiles(2, files), 42);
  EXPECT_EQ(layer.PointCount, 242);
  EXPECT_EQ(layer.Points[201].X, 7);
  // One free row: s = 300, no file has a 301st point; a full layer takes none.
  layer.PointCount = 249;
  EXPECT_EQ(CombineLayerFromModelFiles(2, files), 0);
  layer.PointCount = kMaxLayerPoints;
  EXPECT_EQ(CombineLayerFromModelFiles(2, files), 0);
}

TEST_F(ModelObjectTableTest, ExchangingXAndYTwiceRestoresEveryBit) {
  TPickList picks;
  picks.Picks.resize(3);
  for (int i = 0; i < 3; ++i) {
    TPickRecord& p = picks.Picks[size_t(i)];
    p.ShotX = 0.1 * i + 1e-13;
    p.ShotY = -7.3 - i;
    p.ShotZ = 2;
    p.ReceiverX = 1e6 + i / 3.0;
    p.ReceiverY = 0.7;
    p.ReceiverZ = 3;
  }
  const TPickList original = picks;
  ExchangeTraveltimeXY(picks, 2);
  EXPECT_EQ(picks.Picks[1].ShotX, original.Picks[1].ShotY);
  EXPECT_EQ(picks.Picks[1].ReceiverY, original.Picks[1].ReceiverX);
  EXPECT_EQ(picks.Picks[1].ShotZ, 2);
  EXPECT_EQ(picks.Picks[2].ShotX, original.Picks[2].ShotX);  // beyond the count
  ExchangeTraveltimeXY(picks, 2);
  EXPECT_EQ(std::memcmp(picks.Picks.data(), original.Picks.data(), 3 * sizeof(TPickRecord)), 0);
  TPickList empty;
  ExchangeTraveltimeXY(empty, 5);  // a count beyond the list touches nothing
  EXPECT_TRUE(empty.Picks.empty());
}

}  // namespace
