#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ModellingFixture.h"
#include "modelling/model/ModelRecords.h"
#include "modelling/window/ModelInterpolation.h"

using namespace mtest;

namespace {

std::vector<uint8_t> Bytes(const TLayerModel& m) {
  std::vector<uint8_t> b(static_cast<size_t>(kLayerModelBytes));
  PackLayerModel(m, b.data());
  return b;
}

class ModelInterpolationTest : public ModellingTest {
 protected:
  void SetUp() override {
    ModellingTest::SetUp();
    a_ = std::make_unique<TLayerModel>();
    b_ = std::make_unique<TLayerModel>();
    a_->YCoord = 10;
    b_->YCoord = 20;
    a_->Layers[1].PointCount = 2;
    a_->Layers[1].Points[1] = MakePoint({0, 10, 4, 1, 0, 0.5f});
    a_->Layers[1].Points[2] = MakePoint({10, 20, 6, 1, 0, 0.5f});
    a_->Layers[1].Points[7].Y = 3;
    a_->Layers[1].Points[7].Extra = 8;
    b_->Layers[1].PointCount = 2;
    b_->Layers[1].Points[1] = MakePoint({2, 30, 8, 1, 0, 1.5f});
    b_->Layers[1].Points[2] = MakePoint({12, 40, 10, 1, 0, 1.5f});
    a_->Layers[2] = a_->Layers[1];
    b_->Layers[2] = b_->Layers[1];
    a_->Layers[3] = a_->Layers[1];  // empty in B: layer 3 on stays as A
    a_->Layers[4] = a_->Layers[1];
    b_->Layers[4] = b_->Layers[1];
  }
  TLayerModelPointer a_, b_;
};

TEST_F(ModelInterpolationTest, AtOrBeyondAnEndTheNearerModelIsCopiedByteForByte) {
  struct Case {
    float y;
    bool a;
  };
  for (const Case c : {Case{10, true}, Case{5, true}, Case{20, false}, Case{25, false}}) {
    LayerModels.UndoModel.reset();
    InterpolateModelAtY(LayerModels.CurrentModel, a_, b_, c.y);
    EXPECT_EQ(Bytes(Model()), Bytes(c.a ? *a_ : *b_)) << c.y;
    EXPECT_FALSE(LayerModels.UndoModel) << "an exact copy leaves the undo copy alone";
  }
  // The order of the two models does not matter.
  InterpolateModelAtY(LayerModels.CurrentModel, b_, a_, 5);
  EXPECT_EQ(Bytes(Model()), Bytes(*a_));
}

TEST_F(ModelInterpolationTest, LayersInBothModelsAreInterpolatedOnto250Points) {
  InterpolateModelAtY(LayerModels.CurrentModel, a_, b_, 15);
  const TLayerModel& m = Model();
  EXPECT_EQ(m.YCoord, 15);
  for (int layer : {1, 2}) {
    const TLayerSlot& s = m.Layers[layer];
    ASSERT_EQ(s.PointCount, kMaxLayerPoints);
    for (int j = 1; j <= kMaxLayerPoints; j += 31) {
      const double step = (j - 1) * 10.0 / 249;
      EXPECT_NEAR(s.Points[j].X, 1 + step, 1e-4) << j;
      EXPECT_NEAR(s.Points[j].Z, 20 + step, 1e-4) << j;
      EXPECT_NEAR(s.Points[j].Parameter[1], 6 + step * 0.2, 1e-4) << j;
      EXPECT_NEAR(s.Points[j].Gradient[1], 1, 1e-6) << j;
    }
    EXPECT_EQ(s.Points[7].Y, 3);
    EXPECT_EQ(s.Points[7].Extra, 8);
  }
  // Layer 3 is empty in B: the work stops there and later layers are A's.
  EXPECT_EQ(m.Layers[3].PointCount, 2);
  EXPECT_EQ(m.Layers[4].PointCount, 2);
  EXPECT_EQ(m.Layers[4].Points[2].Z, 20);
  ASSERT_TRUE(LayerModels.UndoModel);
  EXPECT_EQ(Bytes(*LayerModels.UndoModel), Bytes(m));

  // The result may be one of the two models.
  InterpolateModelAtY(a_, a_, b_, 15);
  EXPECT_EQ(Bytes(*a_), Bytes(m));
}

TEST_F(ModelInterpolationTest, PositionsTakeTheFirstSegmentThatHoldsThem) {
  // B is not in order: the position 7 lies in the first segment (0..10),
  // not in the nearer (5..15).
  b_->Layers[1].PointCount = 4;
  b_->Layers[1].Points[1] = MakePoint({0, 0});
  b_->Layers[1].Points[2] = MakePoint({10, 10});
  b_->Layers[1].Points[3] = MakePoint({5, 100});
  b_->Layers[1].Points[4] = MakePoint({7, 100});
  a_->Layers[1] = b_->Layers[1];
  b_->YCoord = 10.0001f;
  InterpolateModelAtY(LayerModels.CurrentModel, a_, b_, 10.00005f);
  // Positions run from 0 to 7 on both: z follows the first segment.
  const TLayerSlot& s = Model().Layers[1];
  EXPECT_NEAR(s.Points[250].X, 7, 1e-5);
  EXPECT_NEAR(s.Points[250].Z, 7, 1e-4);

  // The binary search of ordered layers finds the segment the scan finds,
  // ties, repeated positions and the tolerances included.
  std::mt19937 random(5);
  TLayerSlot slot;
  for (int trial = 0; trial < 2000; ++trial) {
    slot.PointCount = int16_t(2 + random() % 12);
    float x = float(random() % 3);
    for (int j = 1; j <= slot.PointCount; ++j) {
      slot.Points[j].X = x;
      x += float(random() % 3) * 0.5f + (random() % 4 == 0 ? 0.00002f : 0.0f);
    }
    for (float q = -1; q < x + 1; q += 0.12345f) {
      for (float probe : {q, slot.Points[1 + random() % slot.PointCount].X + 0.00001f,
                          slot.Points[1 + random() % slot.PointCount].X - 0.0001f}) {
        ASSERT_EQ(FirstSegmentContaining(slot, probe, true), FirstSegmentContaining(slot, probe, false))
            << "trial " << trial << " at " << probe;
      }
    }
  }
}

}  // namespace
