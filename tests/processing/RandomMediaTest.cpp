// Random media: repeatable without random start, shaped along their own axes,
// the impulse spacing, the mean value, and the refusals.
#include <gtest/gtest.h>

#include <fstream>

#include "TransformTestSupport.h"
#include "platform/BinaryIO.h"
#include "platform/Prompter.h"
#include "processing/RandomMedia.h"
#include "state/ProgramState.h"
#include <QTemporaryDir>

namespace {

// The file is read as bare little-endian 32-bit floats without a header. A file that cannot be
// opened gives an empty vector, so callers check the size before they compare two files.
std::vector<float> ReadMedium(const std::filesystem::path& file) {
  std::ifstream f(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<float> v(bytes.size() / 4);
  for (size_t i = 0; i < v.size(); ++i) v[i] = le::getF32(bytes.data(), 4 * i);
  return v;
}

class RandomMedia : public testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  // Records the messages shown, so that the refusal test can look for their text.
  ScopedScriptedPrompter prompter_;
  // A new folder for each test, removed with the fixture; no medium is left over from another
  // test.
  QTemporaryDir dir_;
  std::filesystem::path folder() const { return dir_.path().toStdString(); }
};

// Common starting values; tests overwrite the fields they are about. The three correlation lengths
// differ from each other, and the mean is not set here.
TRandomMediumLayer Layer(int32_t type, int32_t spatial, float density) {
  TRandomMediumLayer l;
  l.Type = type;
  l.Spatial = spatial;
  l.Parameter = 1;
  l.CorrelationX = 0.4f;
  l.CorrelationZ = 0.3f;
  l.CorrelationY = 0.5f;
  l.Variance = 2;
  l.Density = density;
  return l;
}

TEST_F(RandomMedia, RunsWithoutRandomStartWriteIdenticalFiles) {
  const auto a = folder() / "DUMMY1.STA", b = folder() / "DUMMY2.STA";
  for (int32_t spatial : {kRandomWhite, kRandomNormal, kRandomExponential, kRandomSelfSimilar}) {
    // Set to true on purpose: a successful run has to clear it.
    bool stop = true;
    ASSERT_TRUE(GenerateRandomMedium2D(16, 32, 0.1f, 0.05f, Layer(kRandomFluctuations, spatial, 30), a.string(), stop));
    EXPECT_FALSE(stop);
    ASSERT_TRUE(GenerateRandomMedium2D(16, 32, 0.1f, 0.05f, Layer(kRandomFluctuations, spatial, 30), b.string(), stop));
    const std::vector<float> first = ReadMedium(a);
    // 512 values are 2048 bytes. This also rules out that two missing files, both read as empty,
    // count as identical.
    EXPECT_EQ(first.size(), 16u * 32u);
    EXPECT_EQ(first, ReadMedium(b)) << spatial;
    // Two media of zeros would be equal as well, so at least one value has to differ from 0.
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](float v) { return v != 0; }));
  }
  bool stop = false;
  ASSERT_TRUE(GenerateRandomMedium3D(8, 16, 4, 0.1f, 0.1f, 0.1f, Layer(kRandomFluctuations, kRandomNormal, 50),
                                     a.string(), stop));
  ASSERT_TRUE(GenerateRandomMedium3D(8, 16, 4, 0.1f, 0.1f, 0.1f, Layer(kRandomFluctuations, kRandomNormal, 50),
                                     b.string(), stop));
  // The volume is written in full, 8 * 16 * 4 = 512 values.
  EXPECT_EQ(ReadMedium(a).size(), 8u * 16u * 4u);
  EXPECT_EQ(ReadMedium(a), ReadMedium(b));
  // The work buffers are released.
  EXPECT_TRUE(Transform.TransformArray.Values.empty());
  EXPECT_TRUE(Transform.TransformCube.Values.empty());
}

// The shaping follows the correlation lengths along their own axes: a
// medium long in x and short in z varies slowly from column to column and
// fast down a column, and the other way round with the lengths exchanged.
TEST_F(RandomMedia, FluctuationsAreSmoothAlongTheLongerCorrelationLength) {
  const int32_t NX = 64, NZ = 64;
  const auto medium = folder() / "DUMMY1.STA";
  // Lag-one correlation between neighbours across columns (x) and down a column (z).
  auto correlations = [&](float ax, float az, int32_t spatial) {
    TRandomMediumLayer l = Layer(kRandomFluctuations, spatial, 100);
    l.CorrelationX = ax;
    l.CorrelationZ = az;
    bool stop = true;
    EXPECT_TRUE(GenerateRandomMedium2D(NX, NZ, 0.1f, 0.1f, l, medium.string(), stop));
    const std::vector<float> v = ReadMedium(medium);
    EXPECT_EQ(v.size(), size_t(NX * NZ));
    double energy = 0, alongX = 0, alongZ = 0;
    for (int32_t x = 0; x < NX; ++x)
      for (int32_t z = 0; z < NZ; ++z) {
        // The file holds column after column, z running fastest: x = 1, z = 2 is value 66, its
        // neighbour in x is value 130 and its neighbour in z is value 67.
        const double a = v[size_t(x * NZ + z)];
        energy += a * a;
        // The last column and the last row have no next neighbour. Their energy still counts, so
        // even a constant medium reaches only 63/64, about 0.98.
        if (x + 1 < NX) alongX += a * v[size_t((x + 1) * NZ + z)];
        if (z + 1 < NZ) alongZ += a * v[size_t(x * NZ + z + 1)];
      }
    return std::pair{alongX / energy, alongZ / energy};
  };
  for (int32_t spatial : {kRandomNormal, kRandomExponential, kRandomSelfSimilar}) {
    SCOPED_TRACE(spatial);
    const auto [longX, shortZ] = correlations(2.0f, 0.1f, spatial);
    EXPECT_GT(longX, 0.8);
    // The difference matters as well as the size: a medium smooth in both directions would pass
    // the first limit but not this one.
    EXPECT_GT(longX, shortZ + 0.3);
    // The same lengths exchanged, so that a shaping which mixes up the axes, or prefers one of
    // them, cannot pass both halves.
    const auto [shortX, longZ] = correlations(0.1f, 2.0f, spatial);
    EXPECT_GT(longZ, 0.8);
    EXPECT_GT(longZ, shortX + 0.3);
  }
}

TEST_F(RandomMedia, ImpulseSpacing) {
  struct Case {
    int32_t type;
    float density;
    double p;
    int32_t expected;
  };
  // Fluctuations get spacing 1 at densities 0, 100 and 150 although p is 12, while density 50 with
  // p = 4 gives 4. The discontinuous type gives 6 for density 50 and p = 3, and a p of 0.2 still
  // yields 1, not 0.
  for (const Case& c : {Case{kRandomFluctuations, 100, 12, 1}, Case{kRandomFluctuations, 0, 12, 1},
                        Case{kRandomFluctuations, 150, 12, 1}, Case{kRandomDiscontinuous, 50, 3, 6},
                        Case{kRandomFluctuations, 50, 4, 4}, Case{kRandomDiscontinuous, 100, 0.2, 1}}) {
    EXPECT_EQ(RandomImpulseSpacing(c.type, c.density, c.p), c.expected) << c.type << " " << c.density;
  }
}

// The mean value lands only on cells holding more than a hundredth of the
// variance: the empty cells of a sparse discontinuous medium stay 0.
TEST_F(RandomMedia, TheMeanValueReachesOnlyCellsAboveTheThreshold) {
  const auto file = folder() / "DUMMY1.STA";
  // A low density of 5 leaves gaps between the impulses, which the count of zeros below relies on.
  TRandomMediumLayer l = Layer(kRandomDiscontinuous, kRandomWhite, 5);
  l.CorrelationX = l.CorrelationZ = 0.2f;
  l.Parameter = 0;  // values uniform in [-1, 1) (times half the variance)
  // Far larger than the values themselves, which lie within 1 of zero for a variance of 2, so
  // shifted and unshifted cells cannot be confused.
  l.Mean = 1000;
  bool stop = false;
  ASSERT_TRUE(GenerateRandomMedium2D(64, 64, 0.1f, 0.1f, l, file.string(), stop));
  int zeros = 0, shifted = 0;
  for (float v : ReadMedium(file)) {
    if (v == 0) {
      // An exact comparison is enough, because a cell that received neither an impulse nor the
      // mean holds exactly 0.
      ++zeros;
    } else if (std::fabs(v) > 0.02f) {
      // The limit is a hundredth of the variance, 2 / 100 = 0.02. Values between 0 and this limit
      // keep their size without the mean and are counted on neither side.
      EXPECT_NEAR(v, 1000.0f, 1.0f);
      ++shifted;
    }
  }
  // Both kinds of cell must occur, or the loop would have proved nothing.
  EXPECT_GT(zeros, 0);
  EXPECT_GT(shifted, 0);
}

TEST_F(RandomMedia, RefusalsWriteNoFile) {
  const auto file = folder() / "DUMMY1.STA";
  struct Case {
    const char* message;
    // Each case starts its own generator call and passes the stop flag through, so 2D and 3D
    // refusals share one loop.
    std::function<bool(bool&)> run;
  };
  const std::vector<Case> cases = {
      {"correlationlengths must be greater than 0",
       [&](bool& stop) {
         TRandomMediumLayer l = Layer(kRandomFluctuations, kRandomNormal, 50);
         // One zero length is enough for the refusal; the x length stays valid.
         l.CorrelationZ = 0;
         return GenerateRandomMedium2D(8, 8, 0.1f, 0.1f, l, file.string(), stop);
       }},
      {"number of grid points or rasterincrement <= 0",
       [&](bool& stop) {
         return GenerateRandomMedium2D(8, 8, 0.0f, 0.1f, Layer(kRandomFluctuations, kRandomNormal, 50), file.string(),
                                       stop);
       }},
      {"for 3D only random type fluctuations allowed",
       [&](bool& stop) {
         return GenerateRandomMedium3D(8, 8, 8, 0.1f, 0.1f, 0.1f, Layer(kRandomDiscontinuous, kRandomNormal, 50),
                                       file.string(), stop);
       }},
  };
  for (const Case& c : cases) {
    // Messages of the previous case are dropped, so the text found belongs to this one.
    prompter_->clear();
    bool stop = false;
    EXPECT_FALSE(c.run(stop)) << c.message;
    EXPECT_TRUE(stop);
    EXPECT_TRUE(prompter_->sawText(c.message)) << c.message;
    // The folder is new and no case may create the file, so its existence would mean that a
    // refused run had written.
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

}  // namespace
