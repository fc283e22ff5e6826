#pragma once
// Shared by the transform tests: random windows, the oracle of
// tests/scripts/transform_oracle.py, and 2D/3D profiles made current.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ProcessingTestSupport.h"
#include "state/ImportState.h"
#include "state/TransformBuffers.h"

namespace ttest {

inline std::vector<double> Transformed(const std::string& mode, const std::vector<double>& input) {
  std::vector<std::string> results;
  EXPECT_TRUE(ptest::RunOracle("transform_oracle.py", mode, {oracle::Join(input)}, results));
  return results.empty() ? std::vector<double>{} : oracle::Numbers(results[0]);
}

inline std::vector<float> RandomValues(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-100, 100);
  std::vector<float> v(n);
  for (float& x : v) x = u(gen);
  return v;
}

// An f-k layout buffer holding the real window w[t][k] (NT rows of NX traces).
inline void FillFK(TTransformArray& a, int32_t NX, int32_t NT, const std::vector<float>& w) {
  a.Rows = NT;
  a.Columns = 2 * NX;
  a.Values.assign(1 + size_t(NT) * 2 * NX, 0.0f);
  for (int32_t t = 1; t <= NT; ++t)
    for (int32_t k = 1; k <= NX; ++k) a.At(t, 2 * k - 1) = w[size_t(t - 1) * NX + size_t(k - 1)];
}

inline std::vector<double> Interleaved(const TTransformArray& a) {
  return std::vector<double>(a.Values.begin() + 1, a.Values.end());
}

// A 3D file of `lines` lines of `traces` traces (ensemble number = line) as
// the current profile, float samples from `sample(line, trace, s)`.
inline std::filesystem::path MakeCurrent3DProfile(const vtest::ProfileFixture& project, int lines, int traces,
                                                  int samples, std::function<float(int, int, int)> sample,
                                                  int formatCode = 3) {
  vtest::TraceFileOptions o;
  o.formatCode = formatCode;
  o.traceCount = lines * traces;
  o.sampleCount = samples;
  o.sample = [=](int t, int s) { return sample((t - 1) / traces + 1, (t - 1) % traces + 1, s); };
  o.header = [=](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t - 1) / traces + 1; };
  const auto data = ptest::MakeCurrentProfile(project, "CUBE", o);
  Import.LineDistance = 0.1f;
  return data;
}

}  // namespace ttest
