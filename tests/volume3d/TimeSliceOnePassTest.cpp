// The one pass over a line's records that gives every slice's value: equal
// bit for bit to the plain in-order sums of the samples the record reader
// gives, and a run of several slices equal byte for byte to the same slices
// made one run at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

#include "core/TraceFile.h"
#include "platform/BinaryIO.h"
#include "platform/Prompter.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "state/Volume3DState.h"
#include "support/TempFolder.h"
#include "volume3d/data/TimeSliceGenerator.h"
#include "volume3d/data/TimeSliceValues.h"
#include "LineGridTestSupport.h"

namespace fs = std::filesystem;
using linegrid::LineRecipe;
using linegrid::WriteLine;

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Sums whose value depends on the order of the additions, and the samples the
// reader changes: NaN, infinities and magnitudes below 1e-30 read as 0.
float OrderSensitiveSample(int trace, int k) {
  static const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 1e-31f, -0.0f, 3e-30f};
  if ((trace * 7 + k) % 23 == 0) return odd[size_t((trace + k) % 6)];
  const float big = (k % 5 == 0) ? 1.0e8f : 1.0f;
  return float(std::sin(0.37 * k + 1.3 * trace) * 1000.0) * big + 0.1f * float(trace);
}

TEST(TimeSliceValues, EqualThePlainInOrderSumsOfTheReadSamplesBitForBit) {
  ResetProgramState();
  constexpr int kSamples = 37;
  // Windows of every length 1..9, sharing ends, with the last sample.
  TTimeSliceWindows windows;
  for (int a = 1, len = 1; a + len - 1 <= kSamples; a += len - 1, len = len % 9 + 1) {
    windows.A.push_back(a);
    windows.B.push_back(a + len - 1);
  }
  windows.A.push_back(kSamples), windows.B.push_back(kSamples);
  windows.A.push_back(1), windows.B.push_back(kSamples);
  for (const int code : {0, 1, 2, 3}) {
    Profile.DataFormatCode = code;
    Profile.NumberOfSamples = kSamples;
    int32_t size = 0;
    TraceRecordSize(size);
    const int32_t offset = TraceHeaderBytesFor(code);
    const int32_t bytes = (TraceRecordSizeFor(code, 1) - offset);
    // Fifteen records: the vector widths eight and four and three left over.
    constexpr int kRecords = 15;
    std::vector<uint8_t> block(size_t(size) * kRecords, 0);
    std::vector<const uint8_t*> records;
    for (int t = 0; t < kRecords; ++t) {
      uint8_t* r = block.data() + size_t(t) * size_t(size);
      for (int k = 0; k < kSamples; ++k) {
        const float s = OrderSensitiveSample(t, k + 1);
        if (bytes == 4) le::putF32(r + offset, size_t(k) * 4, s);
        else le::putI16(r + offset, size_t(k) * 2, int16_t(std::isfinite(s) ? std::fmod(s, 32000.0f) : 0.0f));
      }
      records.push_back(r);
    }
    // Records taken out of file order too, as the raster leaves out some.
    std::swap(records[1], records[6]);
    for (const int mode : {0, 1, 2, 3}) {
      windows.Mode = mode;
      std::vector<float> values;
      TimeSliceValuesOfRecords(records, offset, bytes, windows, values);
      ASSERT_EQ(values.size(), size_t(kRecords) * size_t(windows.Count()));
      for (int j = 0; j < kRecords; ++j) {
        UnpackTraceRecord(records[size_t(j)], TraceData, kSamples);
        for (int i = 0; i < windows.Count(); ++i) {
          const float want = TimeSliceWindowValue(TraceData.data() + 1, windows.A[size_t(i)], windows.B[size_t(i)], mode);
          const float got = values[size_t(j) * size_t(windows.Count()) + size_t(i)];
          EXPECT_TRUE(SameBits(got, want)) << "code " << code << " mode " << mode << " record " << j << " window "
                                           << i << ": " << got << " != " << want;
        }
      }
    }
  }
}

class TimeSliceOnePass : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
  }
  // Three lines along x of seven traces at y = 0, 1, 2 and one along y at
  // x = 3 crossing them, so that cells mean the values of two lines.
  std::vector<std::string> Lines(int formatCode, float dt) {
    std::vector<std::string> lines;
    for (int l = 0; l < 4; ++l) {
      LineRecipe s;
      s.name = "OP" + std::to_string(l);
      if (l < 3) s.x0 = 0, s.x1 = 6, s.y0 = s.y1 = l, s.traces = 7;
      else s.x0 = s.x1 = 3, s.y0 = 0, s.y1 = 2, s.traces = 3;
      s.samples = 80;
      s.timeIncrement = dt;
      s.startTime = 0.1;
      s.formatCode = formatCode;
      // Receivers in the reverse order of the track, for sorting by receiver.
      s.header = [l, n = s.traces](int t, TTraceRecordWithSamples& h) {
        h.ReceiverX = l < 3 ? double(n - t) : 3.0;
        h.ReceiverY = l < 3 ? double(l) : double(n - t);
      };
      s.sample = [l](int t, int k) {
        const float v = OrderSensitiveSample(t + 11 * l, k);
        return std::isfinite(v) ? std::fmod(v, 30000.0f) : v;
      };
      lines.push_back(WriteLine(project, s));
    }
    return lines;
  }
  void Settings(int mode, const std::string& naming) {
    Volume3DState& v = Volume3D;
    // A wide raster (601 x 101 cells) makes the slices' block large enough to
    // be mapped instead of allocated.
    v.TimeSliceXStart = 0, v.TimeSliceXEnd = wide ? 600 : 6, v.TimeSliceYStart = 0, v.TimeSliceYEnd = wide ? 100 : 2;
    v.TimeSliceXRaster = 1, v.TimeSliceYRaster = 1;
    v.TimeSliceXInterpolation = 3, v.TimeSliceYInterpolation = 3;
    v.TimeSliceFileNumber = 7;
    v.TimeSliceSumming = mode;
    v.TimeSliceInterpolation = 1;
    // Five slices of 4 ns from 1.5 (windows of 14 and 15 samples of 0.3 ns);
    // without summing, every 8th sample of 0.25 ns from 1.5 to 13.5.
    v.TimeSliceTimeBegin = 1.5f, v.TimeSliceTimeEnd = mode == 3 ? 13.5f : 21.5f;
    v.TimeSliceCount = mode == 3 ? 8 : 5;
    Profile.FileNameSpecification = naming;
    Files.TimeSliceBaseName = "SL";
  }
  // The slice files (data and header) in PROCDATA by name.
  std::map<std::string, std::string> Outputs() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(project.procData())) {
      std::ifstream in(e.path(), std::ios::binary);
      files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }
  void ClearOutputs() const {
    for (const auto& e : fs::directory_iterator(project.procData())) fs::remove(e.path());
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  bool wide = false;
};

TEST_F(TimeSliceOnePass, SeveralSlicesInOneRunEqualTheSlicesMadeOneRunAtATime) {
  struct Case {
    int formatCode, mode;
    const char* naming;
    bool wide = false;
  };
  const Case cases[] = {
      {1, 0, "automatic name"},      {1, 1, "automatic name"},      {1, 2, "automatic name"},
      {1, 3, "automatic name"},      {2, 0, "automatic name"},      {2, 1, "automatic name"},
      {2, 2, "automatic name"},      {2, 3, "automatic name"},      {3, 0, "manual/automatic1"},
      {3, 2, "manual/automatic2"},   {0, 3, "manual/automatic2"},   {3, 1, "automatic name"},
      {3, 0, "automatic name", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.formatCode) + " " + std::to_string(c.mode) + " " + c.naming);
    SetUp();
    ClearOutputs();
    wide = c.wide;
    const auto lines = Lines(c.formatCode, c.mode == 3 ? 0.25f : 0.3f);
    Settings(c.mode, c.naming);
    TTimeSliceRun all;
    all.Lines = lines;
    bool error = true;
    RunTimeSliceGenerator(all, error);
    ASSERT_FALSE(error);
    const size_t slices = c.mode == 3 ? 7 : 5;
    ASSERT_EQ(all.Written.size(), slices);
    const auto together = Outputs();
    ASSERT_EQ(together.size(), 2 * slices);

    // Each slice alone: its own window as the whole time range.
    ClearOutputs();
    for (size_t i = 0; i < slices; ++i) {
      Settings(c.mode, c.naming);
      Volume3DState& v = Volume3D;
      const float start = c.mode == 3 ? 1.5f + 2.0f * float(i) : 1.5f + 4.0f * float(i);
      if (c.mode == 3) v.TimeSliceTimeBegin = v.TimeSliceTimeEnd = start;
      else v.TimeSliceTimeBegin = start, v.TimeSliceTimeEnd = start + 4, v.TimeSliceCount = 1;
      TTimeSliceRun one;
      one.Lines = lines;
      RunTimeSliceGenerator(one, error);
      ASSERT_FALSE(error) << i;
      ASSERT_EQ(one.Written.size(), 1u);
      EXPECT_EQ(one.Written[0], all.Written[i]);
    }
    const auto alone = Outputs();
    ASSERT_EQ(alone.size(), together.size());
    for (const auto& [name, bytes] : together) {
      const auto it = alone.find(name);
      ASSERT_NE(it, alone.end()) << name;
      EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
  }
}

TEST_F(TimeSliceOnePass, ALineWithoutSamplesStopsTheRunBeforeAnySlice) {
  LineRecipe s;
  s.name = "EMPTY";
  s.x0 = 0, s.x1 = 6, s.traces = 7, s.samples = 0;
  TTimeSliceRun run;
  run.Lines = Lines(3, 0.3f);
  run.Lines.push_back(WriteLine(project, s));
  Settings(0, "automatic name");
  bool error = false;
  RunTimeSliceGenerator(run, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("number of samples = 0 for file " + run.Lines.back()));
  EXPECT_TRUE(run.Written.empty());
  EXPECT_TRUE(fs::is_empty(project.procData()));
}

}  // namespace
