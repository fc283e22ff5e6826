// First arrivals of the automatic picking on the trace kernel's smoothed
// instantaneous frequency, checked against scipy's hilbert and median_filter
// and against a planted direct wave.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "picking/AutoPick.h"
#include "picking/AutoPickServices.h"
#include "processing/AutoPickKernel.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "support/TestApplication.h"

namespace {

// A repeatable pseudo-random value within ±amplitude, computed from trace and sample alone. The
// remainder lies in 0 to 20000, so 15000 gives half the amplitude. As equal arguments give equal
// values, a test can compute a sample again later and get what was written to the file. The
// unsigned products wrap around by intent of the hash.
float Noise(int trace, int sample, float amplitude) {
  uint32_t h = uint32_t(trace) * 2654435761u ^ uint32_t(sample) * 40503u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return amplitude * (float(h % 20001u) / 10000.0f - 1.0f);
}

// A 100 MHz Ricker wavelet (time in ns).
float Ricker(double t) {
  // With t in ns, 0.1 is the frequency in GHz. The wavelet peaks at 1 for t = 0 and crosses zero
  // at about ±2.25 ns, where 2a² is 1.
  const double a = 3.14159265358979 * 0.1 * t;
  return float((1 - 2 * a * a) * std::exp(-a * a));
}

class AutoPickFirstArrivalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    project.MakeCurrentProject();
    InstallAutoPickKernel(true);
  }
  void TearDown() override {
    // Kernel and program state are global, so both are put back after a test and do not carry over
    // to the next one.
    InstallAutoPickKernel(false);
    ResetProgramState();
  }
  vtest::ProfileFixture project;
};

TEST_F(AutoPickFirstArrivalTest, SmoothedInstantFrequencyMatchesScipy) {
  const int n = 300;  // padded to 512
  const float dt = 0.4f;
  auto trace = std::make_unique<FilterArray>();
  auto F = std::make_unique<FilterArray>();
  std::vector<float> samples(n);
  for (int k = 1; k <= n; ++k) {
    // Two wavelets centred on samples 120 and 200, 32 ns apart, with weak noise. The kernel's
    // arrays are used from index 1, the vector from 0.
    samples[size_t(k - 1)] = 100 * Ricker((k - 120) * dt) + 60 * Ricker((k - 200) * dt) + Noise(1, k, 3);
    (*trace)[size_t(k)] = samples[size_t(k - 1)];
  }
  ASSERT_TRUE(ProcessingAutoPickKernel().SmoothedInstantFrequency(*trace, n, dt * 1000, *F));
  const std::filesystem::path in = project.root() / "trace.f32", out = project.root() / "frequency.f32";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the script opens it. A float takes 4 bytes, hence n * 4.
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(samples.data()), n * 4);
  const ScriptResult r = RunTestScript("autopick_oracle.py", {"frequency", in.string(), std::to_string(n),
                                                              std::to_string(double(dt) * 1000), out.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<float> expected(n);
  std::ifstream(out, std::ios::binary).read(reinterpret_cast<char*>(expected.data()), n * 4);
  for (int k = 1; k <= n; ++k)
    EXPECT_NEAR((*F)[size_t(k)], expected[size_t(k - 1)], 1e-3 * std::fabs(expected[size_t(k - 1)]) + 1e-3)
        << "sample " << k;
}

TEST_F(AutoPickFirstArrivalTest, DirectWaveIsPickedWithinASample) {
  // The direct wave arrives 1.5 ns later per trace; earlier samples hold
  // weak noise, later ones a stronger reflection.
  const int traces = 30, samples = 400;
  const float dt = 0.2f;
  // The centre of the wave moves from 10 ns on trace 1 to 53.5 ns on trace 30, well ahead of the
  // second wavelet at 65 ns.
  const auto onset = [](int t) { return 10.0 + 1.5 * (t - 1); };
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = traces;
  o.sampleCount = samples;
  o.sample = [&](int t, int s) {
    const double time = (s - 1) * double(dt);
    return 100 * Ricker(time - onset(t)) + 40 * Ricker(time - 65) + Noise(t, s, 1);
  };
  const std::string file = project.WriteRawTraces("DIRECT", o).string();
  Profile.TimeIncrement = dt;
  Profile.TraceIncrement = 1;
  Profile.StartTime = 0;
  Profile.ProfileStart = 0;
  Profile.ProfileEnd = traces - 1;
  Files.DataFileNames[1] = file;

  TAutoPickParameters p;
  ClearAutoPickParameters(p);
  p.ObjectType = 1;
  p.TotalRange = true;
  p.AreaStartTime = 0;
  p.AreaEndTime = 79;
  // The same fifth of the peak, 0.2 * 100 = 20, is the threshold of the expected time computed
  // below; the two have to be changed together.
  p.AmpScale = 0.2f;
  p.ContrastScale = 1;
  p.XSize = 2;
  p.YSize = 5;
  QImage image, work;
  ASSERT_TRUE(AutoPickPhase(0, file, p, image, work, 1, Picks.PickCount, Picks.PickList));
  ASSERT_EQ(Picks.PickCount, traces);
  for (int i = 1; i <= traces; ++i) {
    // The first sample of the wave above a fifth of its peak.
    double expected = 0;
    for (int s = 1; s <= samples; ++s)
      if (o.sample(i, s) > 0.2f * 100) {
        // Sample 1 lies at time 0. The noise stays within ±1 and cannot reach the threshold of 20
        // on its own, so the first hit belongs to the wave.
        expected = (s - 1) * double(dt);
        break;
      }
    const TPickRecord& pick = Picks.PickList.Pick(i);
    EXPECT_EQ(pick.TraceNumber, i);
    EXPECT_NEAR(pick.Time, expected, dt * 1.01) << "trace " << i;
    // A check that does not depend on the search above: the wavelet reaches a fifth of its peak
    // about 1.9 ns before its centre. On trace 1 that is 8.1 ns, and the first sample above it
    // lies at 8.2 ns.
    EXPECT_NEAR(pick.Time, onset(i) - 1.9, 0.3) << "trace " << i;
  }
}

}  // namespace
