// The running layer velocity and the refusal of the models not built yet.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Prompter.h"
#include "state/ProgramState.h"
#include "velocity/VelocityModels.h"

namespace {

struct Layer {
  float thickness, velocity;
};

TEST(LayerVelocity, MeanAndRmsFromTheTop) {
  // Layers 10 m at 0.1, 20 m at 0.2, one without velocity, 30 m at 0.05.
  const Layer layers[] = {{10, 0.1f}, {20, 0.2f}, {5, 0}, {30, 0.05f}};
  const double times[] = {100, 100, 0, 600};
  for (int32_t mean : {1, 0}) {
    float sumTime = 0, layerTime = -1, velocity = 0, sum = 0;
    double t = 0, weighted = 0;
    for (size_t k = 0; k < 4; ++k) {
      AccumulateLayerVelocity(sumTime, layerTime, velocity, layers[k].velocity, layers[k].thickness, sum, mean);
      EXPECT_FLOAT_EQ(layerTime, float(times[k]));
      t += times[k];
      const double v = layers[k].velocity;
      weighted += (mean ? v : v * v) * times[k];
      const double expected = mean ? weighted / t : std::sqrt(weighted / t);
      EXPECT_NEAR(velocity, expected, 1e-6) << mean << " layer " << k;
    }
  }
}

TEST(LayerVelocity, ByTimeAndTheFirstLayerWithoutTime) {
  float sumTime = 0, layerTime = 0, velocity = 0, sum = 0;
  // No time yet: the result is the layer's own velocity.
  AccumulateLayerVelocityByTime(sumTime, layerTime, velocity, 0.3f, sum, 1);
  EXPECT_FLOAT_EQ(velocity, 0.3f);
  layerTime = 2;
  AccumulateLayerVelocityByTime(sumTime, layerTime, velocity, 0.1f, sum, 1);
  layerTime = 2;
  AccumulateLayerVelocityByTime(sumTime, layerTime, velocity, 0.2f, sum, 1);
  EXPECT_FLOAT_EQ(sumTime, 4);
  EXPECT_NEAR(velocity, 0.15, 1e-7);
}

}  // namespace
