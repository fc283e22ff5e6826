// Routines of the kernel used by other units: the envelope weights and
// whitening, the mean envelope of a file, the helpers of the executors' frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "ProcessingTestSupport.h"
#include "core/TraceFile.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "processing/FilterStepExecutor.h"
#include "processing/FrequencyFilters.h"
#include "processing/SpectraAttributes.h"
#include "processing/StepFrame.h"
#include "processing/TimeDomainFilters.h"
#include "processing/TraceKernel.h"
#include "state/CurrentStep.h"
#include "state/ProgramState.h"

namespace {

// The tests fill only slots 1 to n, so clearing the buffer gives slot 0 and everything behind the
// trace a known value.
std::unique_ptr<FilterArray> Zeros() {
  auto b = std::make_unique<FilterArray>();
  b->fill(0);
  return b;
}

// The reference is both input and output: with reset it is taken from the peak of the source,
// otherwise the caller's value is used. The last argument chooses between weights that follow the
// envelope and their reciprocal.
TEST(KernelRoutines, EnvelopeWeightsAgainstThePeak) {
  auto source = Zeros();
  auto dest = Zeros();
  int32_t N = 64;
  // Two constant halves, the stronger one negative, so that the peak of 8 has to come from
  // magnitudes.
  for (int i = 1; i <= N; ++i) (*source)[size_t(i)] = i <= 32 ? 2.0f : -8.0f;
  float reference = 0;
  BandEnvelopeWeights(*source, *dest, N, reference, true, 0);
  EXPECT_EQ(reference, 8.0f);
  // Envelope over reference: 2 / 8 = 0.25 in the weak half and 8 / 8 = 1 in the strong one.
  EXPECT_FLOAT_EQ((*dest)[1], 0.25f);
  EXPECT_FLOAT_EQ((*dest)[64], 1.0f);
  // Without reset the reference of the call before stays: weights lift the weak part.
  BandEnvelopeWeights(*source, *dest, N, reference, false, 1);
  // Now reference over envelope: 8 / 2 = 4 lifts the weak half to the level of the strong one,
  // which keeps its weight of 1.
  EXPECT_FLOAT_EQ((*dest)[1], 4.0f);
  EXPECT_FLOAT_EQ((*dest)[64], 1.0f);
}

TEST(KernelRoutines, SpectralWhiteningEvensOutTwoTones) {
  ResetProgramState();
  const int n = 512;
  const float dt = 1;  // ms: Hz
  Profile.NumberOfSamples = n;
  Profile.InputNumberOfSamples = n;
  Profile.TimeIncrement = dt;
  CurrentStep.CurStepName = "spectral whitening";
  // The band from 50 to 300 Hz takes in both tones, at 100 and 250 Hz.
  CurrentStep.CurStepValue1 = 50;
  CurrentStep.CurStepValue2 = 300;
  CurrentStep.CurStepValue3 = 1;
  auto x = Zeros();
  auto y = Zeros();
  auto a = Zeros();
  const double f1 = 100.0 / 1000, f2 = 250.0 / 1000;  // cycles per sample
  for (int i = 1; i <= n; ++i)
    (*x)[size_t(i)] = float(10 * std::sin(2 * std::numbers::pi * f1 * i) + std::sin(2 * std::numbers::pi * f2 * i));
  int32_t length = 0;
  float norm = 0;
  bool own = false, handled = false;
  ApplyTraceStep(*x, *y, *a, length, norm, true, own, handled, 1);
  ASSERT_TRUE(handled);
  auto spectrum = Zeros();
  float df = 0;
  AmplitudeSpectrum(*y, *spectrum, n, df, dt);
  // Pair 1 is frequency zero, hence the + 1. With df = 1000 / 512 = 1.953 the weak tone falls
  // exactly on pair 129; the strong one, at 51.2 steps, is read from the nearest pair, 52.
  const float weak = (*spectrum)[size_t(std::lround(250 / df)) + 1];
  const float strong = (*spectrum)[size_t(std::lround(100 / df)) + 1];
  // Also guards the division in the ratio below.
  ASSERT_GT(weak, 0);
  // 10 : 1 before; far closer to 1 : 1 after.
  EXPECT_LT(strong / weak, 4.0f);
}

TEST(KernelRoutines, MeanEnvelopeOfATraceRange) {
  ResetProgramState();
  vtest::ProfileFixture project;
  vtest::TraceFileOptions o;
  o.traceCount = 4;
  o.sampleCount = 64;
  o.formatCode = 3;
  // Trace t is a cosine of amplitude t with 8 whole periods in 64 samples, so its envelope is flat
  // right up to the ends.
  o.sample = [](int t, int s) { return float(t) * float(std::cos(2 * std::numbers::pi * 8 * (s - 1) / 64.0)); };
  o.header = [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t <= 2 ? 1 : 2; };
  const auto data = ptest::MakeCurrentProfile(project, "env", o, 0.5f);
  std::vector<double> mean;
  auto work = Zeros();
  // Traces 2..4: amplitudes 2, 3, 4 give a flat envelope of 3.
  ComputeMeanEnvelope(data.string(), mean, *work, 4, 2, false, 0);
  // The routine sizes the vector itself: 64 samples and an unused element 0.
  ASSERT_EQ(mean.size(), 65u);
  for (int i = 1; i <= 64; ++i) EXPECT_NEAR(mean[size_t(i)], 3.0, 1e-4) << i;
  // Only ensemble 1 of traces 1..4: traces 1 and 2.
  ComputeMeanEnvelope(data.string(), mean, *work, 4, 1, true, 1);
  // The mean of amplitudes 1 and 2. Traces 3 and 4 lie within the range but belong to ensemble 2;
  // had they counted, the result would be 2.5.
  EXPECT_NEAR(mean[10], 1.5, 1e-4);
}

TEST(KernelRoutines, OutputHeadersAndTheSavedInput) {
  ResetProgramState();
  CurrentTraceHeader.TraceNumber = 9;
  CurrentTraceHeader.ShotY = 4.5;
  Profile.NumberOfSamples = 321;
  TTraceHeaderRecord out;
  // The trace number comes from the argument, not from the current header's 9, and the sample
  // count from the profile. Other fields, such as ShotY, are carried over from the current trace
  // header.
  BuildOutputTraceHeader(out, 17);
  EXPECT_EQ(out.TraceNumber, 17);
  EXPECT_EQ(out.SampleCount, 321);
  EXPECT_EQ(out.ShotY, 4.5);

  // A saved first input of a sequence becomes the current profile again.
  vtest::ProfileFixture project;
  vtest::TraceFileOptions o;
  o.traceCount = 7;
  o.sampleCount = 9;
  const auto data = ptest::MakeCurrentProfile(project, "first", o, 0.25f);
  // Falsified on purpose: the 7 expected at the end can then only come from reading the header of
  // the restored file.
  Profile.NumberOfTraces = 1;
  Files.DataFileNames[1] = "/elsewhere/DUMMYFK.DAT";
  RestoreSavedInputFile();
  EXPECT_EQ(Files.DataFileNames[1], "/elsewhere/DUMMYFK.DAT");  // nothing saved: unchanged
  Files.SavedInputDataFileName = data.string();
  RestoreSavedInputFile();
  EXPECT_EQ(Files.DataFileNames[1], data.string());
  EXPECT_EQ(Files.InputHeaderFileName, HeaderFileNameFromDataName(data.string()));
  EXPECT_EQ(Profile.NumberOfTraces, 7);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.25f);
}

}  // namespace
