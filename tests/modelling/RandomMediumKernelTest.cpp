#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ModellingFixture.h"
#include "modelling/ProcessingKernelServices.h"
#include "modelling/RandomMediumKernel.h"
#include "modelling/raster/CompanionExchange.h"

namespace fs = std::filesystem;
using namespace mtest;

namespace {

class RandomMediumKernelTest : public ModellingTest {};

std::string Bytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The rasteriser's medium comes from the processing kernel, under the name
// unique to this running copy, and is the same on every run without random start.
TEST_F(RandomMediumKernelTest, RunsWithoutRandomStartWriteTheSameMedium) {
  InstallRandomMediumKernel();
  TRandomMediumRequest r;
  r.NX = 16;
  r.NZ = 32;
  r.DeltaX = r.DeltaZ = 0.1f;
  r.RandomSpatial = 1;
  r.CorrelationX = r.CorrelationZ = 0.3f;
  r.Variance = 1;
  r.Density = 40;
  r.FileName = RandomMediumFileName(1);
  ASSERT_FALSE(r.FileName.empty());
  EXPECT_EQ(fs::path(r.FileName).parent_path(), fs::path(CompanionExchangeDirectory()));
  ASSERT_TRUE(CurrentProcessingKernelServices().GenerateRandomMedium2D(r));
  const std::string first = Bytes(r.FileName);
  EXPECT_EQ(first.size(), 16u * 32u * 4u);
  ASSERT_TRUE(CurrentProcessingKernelServices().GenerateRandomMedium2D(r));
  EXPECT_EQ(Bytes(r.FileName), first);
  // The source wavelet is resampled linearly by the same kernel.
  FilterArray in{}, out{};
  for (int i = 1; i <= 5; ++i) in[size_t(i)] = float(2 * (i - 1));
  ASSERT_TRUE(CurrentProcessingKernelServices().ResampleTrace(in, out, 3, 1, 2));
  EXPECT_EQ(std::vector<float>(out.begin() + 1, out.begin() + 4), (std::vector<float>{0, 4, 8}));
  SetProcessingKernelServices(nullptr);
}

}  // namespace
