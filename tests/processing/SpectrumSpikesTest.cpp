// Spectrum spikes: a sine added to noisy traces is cut out, with and without
// normalising by the mean spectrum; traces without a peak, and runs without
// a pass, come out unchanged; a second pass removes a weaker second sine.
#include "processing/SpectrumSpikes.h"

#include <cmath>
#include <functional>
#include <random>

#include "WholeFileTestSupport.h"

namespace {

using namespace wtest;

constexpr int kSamples = 512;
constexpr double kPi = 3.14159265358979;

// 1 ns samples: 512 points give bins of 1000 / 512 MHz.
double Sine(int s, double bin, double amplitude) { return amplitude * std::sin(2 * kPi * bin * (s - 1) / kSamples); }

class SpikeTest : public WholeFileTest {
 protected:
  // Noise in every trace; sine 1 (bin 64, amplitude a1) and sine 2 (bin 150,
  // amplitude a2) in the traces that `with` picks.
  void Make(int traces, double a1, double a2, const std::function<bool(int)>& with) {
    std::mt19937 random(19);
    std::normal_distribution<double> noise(0, 1);
    noiseOnly.assign(size_t(traces), std::vector<float>(kSamples));
    values = noiseOnly;
    for (int t = 0; t < traces; ++t)
      for (int s = 1; s <= kSamples; ++s) {
        const double n = noise(random);
        noiseOnly[size_t(t)][size_t(s - 1)] = float(n + (with(t + 1) ? Sine(s, 150, a2) : 0.0));
        values[size_t(t)][size_t(s - 1)] = float(n + (with(t + 1) ? Sine(s, 64, a1) + Sine(s, 150, a2) : 0.0));
      }
    MakeProfile(traces, kSamples, [this](int t, int s) { return values[size_t(t - 1)][size_t(s - 1)]; }, nullptr, 3,
                1.0f);
  }
  std::vector<std::vector<float>> Run(int32_t mode, float passes, float threshold, float width) {
    Step("spectrum spikes", passes, threshold, width, 0, mode);
    auto buffer = std::make_unique<FilterArray>();
    FilterSpectrumSpikes(Flags.CancelFlag, "spectrum spikes", CurrentStepParameters(), *buffer);
    RestoreCurrentHeaderGlobals();
    return Output().data;
  }
  static double Rms(const std::vector<float>& a, const std::vector<float>& b) {
    double e = 0;
    for (size_t i = 0; i < a.size(); ++i) e += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return std::sqrt(e / double(a.size()));
  }
  std::vector<std::vector<float>> values, noiseOnly;
};

TEST_F(SpikeTest, SineIsRemovedAndTracesWithoutAPeakPassUnchanged) {
  struct Case {
    const char* name;
    int32_t mode;
    int traces;
    float threshold;
    std::function<bool(int)> with;
  };
  // Normalised by the mean spectrum, only a sine that few traces carry stands out.
  const Case cases[] = {{"raw", 1, 10, 1000, [](int) { return true; }},
                        {"raw, some traces", 1, 10, 1000, [](int t) { return t == 4 || t == 7; }},
                        {"normalised", 0, 20, 200, [](int t) { return t == 7; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.traces, 40, 0, c.with);
    const auto out = Run(c.mode, 1, c.threshold, 4);
    ASSERT_EQ(out.size(), size_t(c.traces));
    for (int t = 1; t <= c.traces; ++t) {
      const size_t i = size_t(t - 1);
      if (c.with(t)) {
        // Only the band around 125 MHz goes: what is left is the noise,
        // short of its share in that band.
        EXPECT_LT(Rms(out[i], noiseOnly[i]), 0.4) << t;
        EXPECT_GT(Rms(values[i], noiseOnly[i]), 25) << t;
      } else {
        EXPECT_EQ(out[i], values[i]) << t;
      }
    }
  }
}

TEST_F(SpikeTest, SecondPassRemovesTheWeakerSine) {
  Make(6, 40, 20, [](int) { return true; });
  std::vector<std::vector<float>> clean(6, std::vector<float>(kSamples));
  std::mt19937 random(19);
  std::normal_distribution<double> noise(0, 1);
  for (auto& row : clean)
    for (float& x : row) x = float(noise(random));
  const auto one = Run(1, 1, 500, 4);
  const auto two = Run(1, 2, 500, 4);
  for (size_t t = 0; t < 6; ++t) {
    EXPECT_GT(Rms(one[t], clean[t]), 10) << t;  // the weaker sine is still there
    EXPECT_LT(Rms(two[t], clean[t]), 0.6) << t;
  }
}

TEST_F(SpikeTest, NoPassWritesTheTracesUnchanged) {
  Make(4, 40, 0, [](int) { return true; });
  for (float passes : {0.0f, 0.4f, -3.0f}) EXPECT_EQ(Run(1, passes, 200, 10), values) << passes;
}

TEST_F(SpikeTest, EmptiesTheEditValueTableAndRecordsTheStep) {
  Make(3, 40, 0, [](int) { return true; });
  SetEditRows({{1, 2.0f}, {2, 3.0f}});
  Run(1, 1, 200, 10);
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
  const WrittenProfile out = Output();
  EXPECT_EQ(out.header.HeaderProcessingFlow[0].Name(), "spectrum spikes");
  EXPECT_EQ(out.header.NumberOfTraces, 3);
}

}  // namespace
