// The f-k transforms (2D and 3D), the 2D Walsh transform and the window
// readers against numpy/scipy (tests/scripts/transform_oracle.py).
#include <gtest/gtest.h>

#include <cmath>

#include "TransformTestSupport.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "processing/FKTransforms.h"
#include "processing/FKTransforms3D.h"
#include "state/ProgramState.h"

namespace {

using ttest::FillFK;
using ttest::Interleaved;
using ttest::RandomValues;
using ttest::Transformed;

// Runs the transforms in place on small windows and compares the result with an oracle, with a
// second route to the same numbers, or with a window built by hand. The f-k buffers count from 1
// and hold each complex value in two neighbouring columns, real part at 2k - 1 and imaginary part
// at 2k. The reader tests go through the global Profile, Files and Transform, so the state is
// reset before each test. Recorded messages and progress lines let a test check them or cancel a
// run.
class FKTransforms : public testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  ScopedScriptedPrompter prompter_;
  ScopedRecordingProgress progress_;
};

TEST_F(FKTransforms, Forward2DMatchesNumpyWithZeroFrequencyAndNyquistCleared) {
  for (auto [nx, nt] : {std::pair{8, 16}, std::pair{2, 4}, std::pair{32, 8}}) {
    const std::vector<float> w = RandomValues(size_t(nx * nt), uint32_t(nx * 100 + nt));
    TTransformArray a;
    FillFK(a, nx, nt, w);
    // Both start at values the transform has to replace: a modulus is not negative, and stop must
    // come back false.
    float largest = -1;
    bool stop = true;
    FKTransform2D(largest, nx, nt, a, stop);
    EXPECT_FALSE(stop);
    // The oracle reads the sizes first, nt before nx, then the samples row by row with the trace
    // index running fastest.
    std::vector<double> in{double(nt), double(nx)};
    in.insert(in.end(), w.begin(), w.end());
    const std::vector<double> expected = Transformed("fk2d", in);
    ASSERT_EQ(expected.size(), Interleaved(a).size());
    EXPECT_LT(ptest::RelativeError(Interleaved(a), expected), 2e-6) << nx << " x " << nt;
    double modulus = 0;
    // Expected values come as real, imaginary pairs, so the step is 2 and the reported maximum is
    // a modulus, not the largest single component.
    for (size_t i = 0; i < expected.size(); i += 2) modulus = std::max(modulus, std::hypot(expected[i], expected[i + 1]));
    EXPECT_NEAR(largest, modulus, modulus * 1e-5);
  }
}

// Forward then inverse is a projection: it restores exactly the windows free
// of zero-frequency and wavenumber-Nyquist content, and removes that content.
TEST_F(FKTransforms, InverseRestoresAWindowFreeOfTheClearedContent) {
  const int nx = 16, nt = 32;
  TTransformArray a;
  FillFK(a, nx, nt, RandomValues(nx * nt, 7));
  float unused = 0;
  bool stop = false;
  FKTransform2D(unused, nx, nt, a, stop);
  FKInverseTransform2D(unused, nx, nt, a, stop);
  const std::vector<double> projected = Interleaved(a);
  double dc = 0;
  // Column 5 is the real part of trace 3 (2 * 3 - 1); its sum over the nt rows is that trace's
  // zero-frequency coefficient.
  for (int t = 1; t <= nt; ++t) dc += a.At(t, 5);
  EXPECT_NEAR(dc, 0.0, 1e-3);  // no zero frequency left in a trace
  FKTransform2D(unused, nx, nt, a, stop);
  FKInverseTransform2D(unused, nx, nt, a, stop);
  EXPECT_LT(ptest::RelativeError(Interleaved(a), projected), 1e-6);
  // The inverse sets its first argument to zero, replacing the maximum the forward transform left
  // there.
  EXPECT_EQ(unused, 0.0f);
}

// Windows of samples take the real path (two rows per transform, half the
// columns); a window with imaginary parts the general one. By linearity the
// spectrum of W1 + i W2 is that of W1 plus i times that of W2.
TEST_F(FKTransforms, ComplexWindowsAgreeWithTheirRealParts) {
  const int nx = 64, nt = 32;
  const std::vector<float> w1 = RandomValues(nx * nt, 11), w2 = RandomValues(nx * nt, 12);
  TTransformArray a, b, c;
  FillFK(a, nx, nt, w1);
  FillFK(b, nx, nt, w2);
  FillFK(c, nx, nt, w1);
  // The even columns take W2 as imaginary parts, which turns c into W1 + i W2. For t = 2, k = 3
  // the value w2[66] goes to c.At(2, 6).
  for (int t = 1; t <= nt; ++t)
    for (int k = 1; k <= nx; ++k) c.At(t, 2 * k) = w2[size_t(t - 1) * nx + size_t(k - 1)];
  float unused = 0;
  bool stop = false;
  for (TTransformArray* x : {&a, &b, &c}) FKTransform2D(unused, nx, nt, *x, stop);
  std::vector<double> combined(size_t(2 * nx * nt));
  for (int t = 1; t <= nt; ++t)
    for (int k = 1; k <= nx; ++k) {
      // Position of the real part in the interleaved, 0-based result: t = 2, k = 1 gives 2 * 64 =
      // 128.
      const size_t i = 2 * (size_t(t - 1) * nx + size_t(k - 1));
      // Since i (x + iy) = -y + ix, the imaginary part of W2's spectrum is subtracted from the
      // real part, and its real part is added to the imaginary part.
      combined[i] = double(a.At(t, 2 * k - 1)) - b.At(t, 2 * k);
      combined[i + 1] = double(a.At(t, 2 * k)) + b.At(t, 2 * k - 1);
    }
  EXPECT_LT(ptest::RelativeError(Interleaved(c), combined), 1e-6);
}

// The inverse for real-part callers gives the full inverse's real part, also
// of a spectrum that is not conjugate-symmetric (half the wavenumbers
// cleared, as the "neg. kx" zone does), zeros in the imaginary columns, and
// reports the same progress.
TEST_F(FKTransforms, RealPartInverseIsTheRealPartOfTheFullInverse) {
  const int nx = 128, nt = 64;
  TTransformArray full;
  FillFK(full, nx, nt, RandomValues(nx * nt, 21));
  float unused = 0;
  bool stop = false;
  FKTransform2D(unused, nx, nt, full, stop);
  // Clears k = 66 to 128, columns 131 to 256, and leaves zero wavenumber (k = 1) and Nyquist (k =
  // 65) alone. Without the mirrored half the full inverse has a true imaginary part.
  for (int t = 1; t <= nt; ++t)
    for (int k = nx / 2 + 2; k <= nx; ++k) full.At(t, 2 * k - 1) = full.At(t, 2 * k) = 0;
  TTransformArray real = full;
  progress_->lines.clear();
  FKInverseTransform2D(unused, nx, nt, full, stop);
  const std::vector<std::string> fullLines = progress_->lines;
  progress_->lines.clear();
  // Starts at 1 because the full inverse has left 0 here; otherwise the check for 0 would pass
  // without the routine writing it.
  unused = 1;
  FKInverseTransform2DRealPart(unused, nx, nt, real, stop);
  EXPECT_FALSE(stop);
  EXPECT_EQ(unused, 0.0f);
  EXPECT_EQ(progress_->lines, fullLines);
  std::vector<double> expected(size_t(nx * nt)), got(size_t(nx * nt));
  for (int t = 1; t <= nt; ++t)
    for (int k = 1; k <= nx; ++k) {
      expected[size_t(t - 1) * nx + size_t(k - 1)] = full.At(t, 2 * k - 1);
      got[size_t(t - 1) * nx + size_t(k - 1)] = real.At(t, 2 * k - 1);
      ASSERT_EQ(real.At(t, 2 * k), 0.0f) << t << " " << k;
    }
  EXPECT_LT(ptest::RelativeError(got, expected), 1e-6);
}

TEST_F(FKTransforms, ACancelAtAProgressPointStopsTheTransform) {
  const int nx = 64, nt = 128;
  TTransformArray a;
  FillFK(a, nx, nt, RandomValues(nx * nt, 3));
  progress_->cancelAfterPoints = 1;
  float largest = 0;
  bool stop = false;
  FKTransform2D(largest, nx, nt, a, stop);
  EXPECT_TRUE(stop);
  // One progress range covers both passes: 64 + 128 = 192.
  EXPECT_EQ(progress_->maximum, nx + nt);
  // The click lands at row 50; the column loop still starts and ends at its first progress point.
  ASSERT_FALSE(progress_->lines.empty());
  EXPECT_EQ(progress_->lines.back(), "transform in kx range - no: 50 of 64 traces");
  // One point in each pass: the row pass reaches 50 of 128, the column pass 50 of 64.
  EXPECT_EQ(progress_->progressPoints, 2);
}

TEST_F(FKTransforms, Forward3DMatchesNumpyAndInverseIsAProjection) {
  const int n1 = 8, n2 = 4, n3 = 8;
  const std::vector<float> w = RandomValues(n1 * n2 * n3, 11);
  TTransformCube c;
  c.N1 = n1, c.N2 = n2, c.N3 = n3;
  // Slot 0 is left unused so that indices can start at 1: 1 + 8 * 4 * 2 * 8 = 513 values, the 2
  // for real and imaginary parts.
  c.Values.assign(1 + size_t(n1) * n2 * 2 * n3, 0.0f);
  // w runs with y fastest and time slowest: t = 2, x = 1, y = 1 comes from w[32]. Only the odd,
  // real columns are filled.
  for (int t = 1; t <= n1; ++t)
    for (int x = 1; x <= n2; ++x)
      for (int y = 1; y <= n3; ++y) c.At(t, x, 2 * y - 1) = w[size_t(((t - 1) * n2 + (x - 1)) * n3 + (y - 1))];
  float largest = 0;
  bool stop = false;
  FKTransform3D(largest, n1, n2, n3, c, stop, false);
  std::vector<double> in{double(n1), double(n2), double(n3)};
  in.insert(in.end(), w.begin(), w.end());
  const std::vector<double> expected = Transformed("fk3d", in);
  const std::vector<double> got(c.Values.begin() + 1, c.Values.end());
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_LT(ptest::RelativeError(got, expected), 2e-6);
  float zero = 1;
  // The last argument is true here and false in the second inverse; the comparison below holds
  // both to the same result.
  FKInverseTransform3D(zero, n1, n2, n3, c, stop, true);
  const std::vector<double> once(c.Values.begin() + 1, c.Values.end());
  FKTransform3D(largest, n1, n2, n3, c, stop, false);
  FKInverseTransform3D(zero, n1, n2, n3, c, stop, false);
  EXPECT_LT(ptest::RelativeError(std::vector<double>(c.Values.begin() + 1, c.Values.end()), once), 1e-6);
  EXPECT_EQ(zero, 0.0f);
}

TEST_F(FKTransforms, Walsh2DMatchesSequencyOrderedHadamardRows) {
  const int nx = 4, nt = 16;
  const std::vector<float> w = RandomValues(nx * nt, 5);
  TTransformArray a;
  // Traces are the rows here and samples the columns, the reverse of the f-k buffers, and the real
  // coefficients need no imaginary columns.
  a.Rows = nx;
  a.Columns = nt;
  a.Values.assign(1 + nx * nt, 0.0f);
  std::copy(w.begin(), w.end(), a.Values.begin() + 1);
  ASSERT_TRUE(WalshTransform2D(a, nx, nt, 0));
  std::vector<double> in{double(nx), double(nt)};
  in.insert(in.end(), w.begin(), w.end());
  EXPECT_LT(ptest::RelativeError(Interleaved(a), Transformed("walsh2d", in)), 1e-6);
  // The inverse is unscaled and restores the window.
  ASSERT_TRUE(WalshTransform2D(a, nx, nt, 1));
  EXPECT_LT(ptest::RelativeError(Interleaved(a), std::vector<double>(w.begin(), w.end())), 1e-6);

  // A constant window has one coefficient, the constant, at [0, 0].
  std::fill(a.Values.begin() + 1, a.Values.end(), 3.5f);
  // The forward transform carries the scaling: the plain sum over 64 values would be 224, and the
  // division by 64 gives back 3.5.
  ASSERT_TRUE(WalshTransform2D(a, nx, nt, 0));
  EXPECT_FLOAT_EQ(a.At(1, 1), 3.5f);
  // Index 0 is unused and index 1 holds the constant. The rest must be exactly zero, since equal
  // values cancel without rounding.
  for (size_t i = 2; i < a.Values.size(); ++i) EXPECT_EQ(a.Values[i], 0.0f) << i;

  EXPECT_FALSE(WalshTransform2D(a, 3, nt, 0));
  EXPECT_FALSE(WalshTransform2D(a, nt, nx, 0));  // not the buffer's shape
}

// The window read from a profile is exactly the spectrum of the window built
// by hand: traces beyond the request are zero, samples run on to NT from the trace.
TEST_F(FKTransforms, ReaderPadsTracesWithZerosAndSamplesFromTheTrace) {
  vtest::ProfileFixture project;
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  // 100 traces and a request of 300 samples are no powers of two, so the window grows to 128 x
  // 512; the file's 512 samples can fill the added rows.
  o.traceCount = 100;
  o.sampleCount = 512;
  o.sample = [](int t, int s) { return float(std::sin(0.01 * t * s) * 100 + t); };
  ptest::MakeCurrentProfile(project, "FK", o);
  TTransformArray& a = Transform.TransformArray;
  float largest = 0, df = 0, dk = 0, dt = 0;
  int32_t nx = 0, nt = 0;
  bool stop = false;
  ReadProfileForFK(1, 100, 1, 300, largest, df, dk, dt, nx, nt, a, stop, kFKReadOrdinary);
  ASSERT_FALSE(stop);
  EXPECT_EQ(nx, 128);
  EXPECT_EQ(nt, 512);
  EXPECT_EQ(Transform.TransformLastTrace, 128);
  EXPECT_EQ(Transform.TransformLastSample, 512);
  EXPECT_FLOAT_EQ(dt, 0.5f);
  // 1000 / (512 * 0.5) = 3.90625: the step follows the padded length, not the 300 samples asked
  // for. The wavenumber step likewise uses 128 traces.
  EXPECT_FLOAT_EQ(df, 1000.0f / (512 * 0.5f));
  EXPECT_FLOAT_EQ(dk, 1000.0f / (128 * 100.0f));
  std::vector<float> w(size_t(nt) * nx, 0.0f);
  // Rows run to 512 with real samples, columns only to 100; traces 101 to 128 keep the zeros of
  // the constructor. The generator takes the trace first, then the sample.
  for (int t = 1; t <= nt; ++t)
    for (int k = 1; k <= 100; ++k) w[size_t(t - 1) * nx + size_t(k - 1)] = o.sample(k, t);
  TTransformArray expected;
  FillFK(expected, nx, nt, w);
  float expectedLargest = 0;
  FKTransform2D(expectedLargest, nx, nt, expected, stop);
  EXPECT_EQ(Interleaved(a), Interleaved(expected));
  EXPECT_EQ(largest, expectedLargest);

  // Mode 10: every window trace is the constant, existing or not, untransformed.
  ReadProfileForFK(1, 100, 1, 300, largest, df, dk, dt, nx, nt, a, stop, kFKReadConstant);
  ASSERT_FALSE(stop);
  for (int t : {1, 300, 512})
    for (int k : {1, 100, 128}) {
      EXPECT_EQ(a.At(t, 2 * k - 1), 1000.0f);
      EXPECT_EQ(a.At(t, 2 * k), 0.0f);
    }
  EXPECT_TRUE(prompter_->shown.empty());
}

TEST_F(FKTransforms, ReaderFailuresSetTheStopFlag) {
  vtest::ProfileFixture project;
  vtest::TraceFileOptions o;
  o.traceCount = 6;
  o.sampleCount = 16;
  ptest::MakeCurrentProfile(project, "FAIL", o);
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int firstTrace, lastTrace, lastSample, mode;
    const char* message;  // nullptr: no message
  };
  // The first four stop silently; the others also show a message. 40000 exceeds the limit of 32500
  // on either axis, and a range of 3 to 3 holds one trace.
  const std::vector<Case> cases = {
      {"one trace", [] {}, 3, 3, 16, kFKReadOrdinary, nullptr},
      {"one sample", [] {}, 1, 6, 1, kFKReadOrdinary, nullptr},
      {"no time step", [] { Profile.TimeIncrement = 0; }, 1, 6, 16, kFKReadOrdinary, nullptr},
      {"start time in migration", [] { Profile.StartTime = 2; }, 1, 6, 16, kFKReadMigration, nullptr},
      {"too many samples", [] {}, 1, 6, 40000, kFKReadOrdinary, "max. number of 32500 samples exceeded"},
      {"too many traces", [] {}, 1, 40000, 16, kFKReadOrdinary, "max. number of 32500 traces exceeded"},
      {"no file", [] { Files.DataFileNames[1] += ".gone"; }, 1, 6, 16, kFKReadOrdinary, "error during assigning inputfile "},
  };
  // The set-ups change Profile and the file name for good, so both are restored before each case.
  const ProfileState profile = Profile;
  const std::string data = Files.DataFileNames[1];
  for (const Case& c : cases) {
    Profile = profile;
    Files.DataFileNames[1] = data;
    Files.OutputDataFileName = "OUT.01T";
    c.setUp();
    prompter_->clear();
    float largest = 0, df = 0, dk = 0, dt = 0;
    int32_t nx = 0, nt = 0;
    bool stop = false;
    ReadProfileForFK(c.firstTrace, c.lastTrace, 1, c.lastSample, largest, df, dk, dt, nx, nt,
                     Transform.TransformArray, stop, c.mode);
    EXPECT_TRUE(stop) << c.what;
    if (!c.message) {
      EXPECT_TRUE(prompter_->shown.empty()) << c.what;
    } else {
      ASSERT_EQ(prompter_->shown.size(), 1u) << c.what;
      // rfind from position 0 tests a prefix, so text after it, such as a file name, is not
      // compared.
      EXPECT_EQ(prompter_->shown[0].text.rfind(c.message, 0), 0u) << c.what;
    }
    if (c.mode == kFKReadMigration) {
      EXPECT_TRUE(Files.OutputDataFileName.empty());
    }
  }
  // The Walsh reader refuses the same sizes.
  Profile = profile;
  Files.DataFileNames[1] = data;
  prompter_->clear();
  int32_t nx = 0, nt = 0;
  bool stop = false;
  ReadProfileForWalsh(1, 40000, 1, 16, true, nx, nt, Transform.TransformArray, stop);
  EXPECT_TRUE(stop);
  EXPECT_TRUE(prompter_->sawText("max. number of 32500 traces exceeded"));
}

TEST_F(FKTransforms, DistanceStepFollowsTheDistanceUnit) {
  struct Case {
    const char* unit;
    float increment, expected;
  };
  // The result is in thousandths of a metre or foot: 1.2 inches are 0.1 foot, so 100; 5 cm are
  // 0.05 m, so 50.
  for (const Case& c : {Case{"INCH", 1.2f, 100.0f}, Case{"METER", 0.05f, 50.0f}, Case{"FOOT", 2.0f, 2000.0f},
                        Case{"CM", 5.0f, 50.0f}, Case{"MM", 5.0f, 5.0f}}) {
    Profile.DistanceDimension = c.unit;
    EXPECT_FLOAT_EQ(FKDistanceStep(c.increment, kFKReadOrdinary), c.expected) << c.unit;
    // Migration works in whole units: 0.05 m gives 50, times 0.001 is 0.05 again.
    EXPECT_FLOAT_EQ(FKDistanceStep(c.increment, kFKReadMigration), c.expected * 0.001f) << c.unit;
  }
}

TEST_F(FKTransforms, Reader3DPlacesTracesByEnsembleAndAsksAboutMemory) {
  vtest::ProfileFixture project;
  auto value = [](int line, int trace, int s) { return float(line * 1000 + trace * 3 + s % 7); };
  ttest::MakeCurrent3DProfile(project, 3, 100, 500, value);
  ScopedFakeSystemInfo machine;
  machine->total = 1ull << 30;
  float largest = 0, df = 0, dkx = 0, dky = 0, dt = 0;
  int32_t nt = 0, nx = 0, ny = 0;
  bool stop = false;
  FKMigration3DEngine(1, 500, 1, 100, 1, 3, largest, df, dkx, dky, dt, nt, nx, ny, stop, kFKReadOrdinary);
  ASSERT_FALSE(stop);
  EXPECT_EQ(nt, 512);
  EXPECT_EQ(nx, 128);
  EXPECT_EQ(ny, 4);
  EXPECT_EQ(TransformCubeKilobytes(nt, nx, ny), 2585);
  EXPECT_TRUE(std::find(progress_->lines.begin(), progress_->lines.end(), "needed memory: 2585 kybte") !=
              progress_->lines.end());
  EXPECT_TRUE(prompter_->shown.empty());
  TTransformCube expected;
  expected.N1 = nt, expected.N2 = nx, expected.N3 = ny;
  expected.Values.assign(Transform.TransformCube.Values.size(), 0.0f);
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 100; ++x)
      for (int t = 1; t <= 500; ++t) expected.At(t, x, 2 * y - 1) = value(y, x, t);
  float expectedLargest = 0;
  FKTransform3D(expectedLargest, nt, nx, ny, expected, stop, false);
  EXPECT_EQ(Transform.TransformCube.Values, expected.Values);

  // A machine too small: the question, and No allocates nothing.
  machine->total = 2ull << 20;
  Transform.TransformCube = TTransformCube{};
  // The question comes up because 80 % of 2 MB is about 1638 KB, less than the 2585 needed; the
  // queued No answers it.
  prompter_->answers.push_back(PromptAnswer::No);
  FKMigration3DEngine(1, 500, 1, 100, 1, 3, largest, df, dkx, dky, dt, nt, nx, ny, stop, kFKReadOrdinary);
  EXPECT_TRUE(stop);
  EXPECT_TRUE(prompter_->sawText(
      "needed memory of 2585 kybte exceeds 80 % of physical memory - do you want to proceed nevertheless?"));
  EXPECT_TRUE(Transform.TransformCube.Values.empty());
}

// 16-bit samples keep the old clip at +-32760; singles are stored as they are.
TEST_F(FKTransforms, Reader3DClipsOnly16BitSamples) {
  for (int format : {2, 3}) {
    vtest::ProfileFixture project;
    const float low = format == 2 ? -32768.0f : -40000.0f;  // what each layout can hold
    // Every trace alike: the cleared Nyquists average traces, the cleared zero
    // frequency removes each trace's mean; differences along a trace survive.
    auto value = [low](int, int, int s) { return s == 2 ? 32767.0f : (s == 3 ? low : 0.0f); };
    ttest::MakeCurrent3DProfile(project, 2, 2, 4, value, format);
    float largest = 0, df = 0, dkx = 0, dky = 0, dt = 0;
    int32_t nt = 0, nx = 0, ny = 0;
    bool stop = false;
    FKMigration3DEngine(1, 4, 1, 2, 1, 2, largest, df, dkx, dky, dt, nt, nx, ny, stop, kFKReadOrdinary);
    ASSERT_FALSE(stop);
    float zero = 0;
    FKInverseTransform3D(zero, nt, nx, ny, Transform.TransformCube, stop, false);
    const TTransformCube& c = Transform.TransformCube;
    const float high = format == 2 ? 32760.0f : 32767.0f;
    const float bottom = format == 2 ? -32760.0f : -40000.0f;
    // Sample 1 is 0 in the input, so the difference cancels the removed mean. For singles the mean
    // is -1808.25: 34575.25 - 1808.25 = 32767. The tolerance of 0.05 tells 32760 from 32767.
    EXPECT_NEAR(c.At(2, 1, 1) - c.At(1, 1, 1), high, 0.05f) << format;
    EXPECT_NEAR(c.At(3, 1, 1) - c.At(4, 1, 1), bottom, 0.05f) << format;
  }
}

}  // namespace
