// Real RADAN recordings against an independent numpy reader: every sample,
// and the display scale their header gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ConversionTestBase.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "support/Requirements.h"

namespace {

const fs::path kSamples = fs::path(VORLEN_SAMPLES_DIR) / "gssi";

using RadanRecordingsTest = ConversionTest;

TEST_F(RadanRecordingsTest, EverySampleAsNumpyReadsIt) {
  VORLEN_REQUIRE_SAMPLE(kSamples);
  struct Case {
    const char* file;
    int scans, samples, bits;
  } cases[] = {{"FILE____032.DZT", 1040, 512, 16}, {"test_gssi.DZT", 345, 2048, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Gives each recording a fresh project, so that RawFiles finds the output of this pass alone.
    SetUp();
    fs::copy_file(kSamples / c.file, Input(c.file));
    const fs::path raw = UniqueTempPath("dzt-oracle");
    // The script reads the original sample, not the copy in the project, so nothing the conversion
    // does can influence the reference.
    const ScriptResult r = RunTestScript("dzt_oracle.py", {(kSamples / c.file).string(), raw.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    int channels = 0, samples = 0, bits = 0, start = 0, scans = 0;
    // The variables start at 0, so output that is too short fails the checks below. The fourth
    // value is read only to reach the scan count behind it.
    std::istringstream(r.output) >> channels >> samples >> bits >> start >> scans;
    ASSERT_EQ(channels, 1);
    ASSERT_EQ(scans, c.scans);
    ASSERT_EQ(samples, c.samples);
    ASSERT_EQ(bits, c.bits);
    std::vector<int64_t> stored(size_t(scans) * size_t(samples));
    // The script writes each sample as an 8-byte integer, scan after scan, whatever the sample
    // width of the recording.
    std::ifstream(raw, std::ios::binary).read(reinterpret_cast<char*>(stored.data()), std::streamsize(stored.size() * 8));
    fs::remove(raw);

    ASSERT_FALSE(Convert({c.file}));
    const std::vector<fs::path> outputs = RawFiles();
    ASSERT_EQ(outputs.size(), 1u);
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(outputs[0].string());
    ASSERT_EQ(p.traces, scans);
    ASSERT_EQ(p.samples, samples);
    ASSERT_EQ(p.data.size(), size_t(scans));
    for (int k = 0; k < scans; ++k) {
      const int64_t* scan = stored.data() + size_t(k) * size_t(samples);
      for (int s = 0; s < samples; ++s) {
        // Samples 1 and 2 hold the system's marker words: 0 for 16-bit data,
        // the third sample for 32-bit data.
        const int64_t v = s >= 2 ? scan[s] : (bits == 32 ? scan[2] : 32768);
        const float expected = bits == 16 ? float(v - 32768) : float(v);
        ASSERT_EQ(p.data[size_t(k)][size_t(s)], expected) << "scan " << k + 1 << " sample " << s + 1;
      }
    }
  }
}

// The first picture shows the data: 32-bit samples (about +-2e6 around
// 73,000 in the SIR-4000 recording) get their zero level and scale from their
// range, 16-bit samples keep the 16-bit scale.
TEST_F(RadanRecordingsTest, TheHeaderScaleShowsTheRangeOfTheSamples) {
  VORLEN_REQUIRE_SAMPLE(kSamples);
  for (const char* file : {"FILE____032.DZT", "test_gssi.DZT"}) {
    SCOPED_TRACE(file);
    SetUp();
    fs::copy_file(kSamples / file, Input(file));
    ASSERT_FALSE(Convert({file}));
    const std::vector<fs::path> outputs = RawFiles();
    ASSERT_EQ(outputs.size(), 1u);
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(outputs[0].string());
    ASSERT_FALSE(p.data.empty());
    // Starts from a real sample and not from 0, so the range is right even if all samples lie on
    // one side of zero.
    float low = p.data[0][0], high = low;
    for (const std::vector<float>& trace : p.data)
      for (float v : trace) {
        low = std::min(low, v);
        high = std::max(high, v);
      }
    if (Import.ImportBitsPerSample == 16) {
      // The fixed scale agrees with the 32-bit rule below for the full 16-bit range: 4096 / 65536
      // = 0.0625.
      EXPECT_EQ(Plot.PlotScale, 0.0625f);
      EXPECT_EQ(Plot.AmplitudeZeroLevel, 0.0f);
      continue;
    }
    ASSERT_EQ(Import.ImportBitsPerSample, 32);
    // Makes sure the recording really has large negative samples; with a narrow range the two
    // checks below would prove little.
    ASSERT_LT(low, -1e5f);
    // The zero level is the middle of the range, summed in double precision to avoid rounding
    // before the final conversion.
    EXPECT_FLOAT_EQ(Plot.AmplitudeZeroLevel, float((double(low) + high) / 2));
    // The whole range is mapped to 4096 units, so a span of 4,000,000 gives a scale of about
    // 0.001.
    EXPECT_FLOAT_EQ(Plot.PlotScale, float(4096.0 / (double(high) - low)));
  }
}

}  // namespace
