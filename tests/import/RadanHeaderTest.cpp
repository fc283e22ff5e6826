// The DZT channel header, the DZX marks and the numbers behind tags.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "import/RadanHeader.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ImportFixtures.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// ReadRadanHeader returns part of its result in TRadanHeaderInfo and writes the rest into the
// globals Profile and Import, so the tests check both. Every test starts from reset globals and
// its own folder.
class RadanHeaderTest : public ::testing::Test {
 protected:
  // Tests that loop over cases call this again by hand, which is harmless because
  // create_directories accepts a folder that already exists.
  void SetUp() override {
    ResetProgramState();
    fs::create_directories(folder);
    Profile.DistanceDimension = "METER";
  }
  void TearDown() override { fs::remove_all(folder); }

  // Writes the recording and reads its first header; the file stays open in `in`.
  TRadanHeaderInfo ReadFirst(const vtest::DztRecipe& d) {
    // The name is the same on every call, so a test that reads several recordings closes `in`
    // before it comes back here.
    const fs::path file = folder / "H.DZT";
    vtest::WriteBytes(file, vtest::BuildDzt(d));
    EXPECT_TRUE(in.Open(file.string(), 1, RecordFileMode::Read));
    TRadanHeaderInfo info;
    // The last argument marks the recording's first header. The file is left where the reader
    // stops, and the tests check that position.
    ReadRadanHeader(in, info, true);
    return info;
  }

  fs::path folder = UniqueTempPath("radan-header");
  RecordFile in;
  ScopedScriptedPrompter prompter;
};

TEST_F(RadanHeaderTest, FieldsOfTheFirstHeader) {
  vtest::DztRecipe d;
  d.samples = 512;
  d.range = 64;
  d.position = -3;
  d.scansPerMeter = 40;
  d.scansPerSecond = 100;
  d.metersPerMark = 2;
  d.channels = 2;
  // Lets the header's position -3 become the start time. With the flag off the start time stays 0,
  // as the next test shows.
  Import.SavedImportReadStartTime = true;
  const TRadanHeaderInfo info = ReadFirst(d);
  EXPECT_FALSE(info.Refused);
  EXPECT_EQ(info.ChannelCount, 2);
  EXPECT_EQ(info.DataOffset, 1024);
  EXPECT_FALSE(info.Block1024);
  // The recording has two channels, but this call consumes one header only, so the reader stands
  // at 1024 and not at 2048.
  EXPECT_EQ(in.PositionBytes(), 1024) << "the next channel's header follows";
  EXPECT_EQ(Profile.NumberOfSamples, 512);
  EXPECT_EQ(Import.ImportBitsPerSample, 16);
  // 40 scans per metre are 1/40 = 0.025 m between traces.
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 1.0f / 40);
  EXPECT_FALSE(Import.ImportTraceIncrementMissing);
  EXPECT_FLOAT_EQ(Profile.TimeRange, 64);
  // The range is divided by the sample count: 64 / 512 = 0.125.
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.125f);
  EXPECT_EQ(Profile.StartTime, -3);
  EXPECT_FLOAT_EQ(Profile.ScansPerSecond, 100);
  EXPECT_FLOAT_EQ(Import.MetersPerMark, 2);
  EXPECT_EQ(Profile.DateOfAcquisition, "2021-03-04 05:06:08");
}

// Each case changes one decision of the reader. With 32-bit data a stated data offset of 512 is
// raised to 1024 and Block1024 is set, while 16-bit data keeps 512. A trace increment that is
// absent or not wanted becomes 1 and is flagged as missing.
TEST_F(RadanHeaderTest, IncrementStartTimeAndHeaderBlock) {
  struct Case {
    const char* name;
    int bits, dataOffset;
    float scansPerMeter;
    bool readIncrement, readStartTime;
    bool block1024;
    int32_t offsetUsed;
    float increment;
    bool missing;
    double startTime;
  } cases[] = {
      {"32-bit with a 512-byte block", 32, 512, 20, true, false, true, 1024, 0.05f, false, 0},
      {"16-bit with a 512-byte block", 16, 512, 20, true, false, false, 512, 0.05f, false, 0},
      {"no scans per metre", 16, 1024, 0, true, false, false, 1024, 1, true, 0},
      {"increment not wanted", 16, 1024, 20, false, true, false, 1024, 1, true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left in Profile and Import. It has to run before the two
    // import flags are set, because it would reset them too.
    SetUp();
    in.Close();
    Import.ImportReadTraceIncrement = c.readIncrement;
    Import.SavedImportReadStartTime = c.readStartTime;
    vtest::DztRecipe d;
    d.bits = c.bits;
    d.dataOffset = c.dataOffset;
    d.scansPerMeter = c.scansPerMeter;
    // The same in all cases, so a start time of 7 can appear only where reading it is switched on.
    d.position = 7;
    const TRadanHeaderInfo info = ReadFirst(d);
    EXPECT_EQ(info.Block1024, c.block1024);
    EXPECT_EQ(info.DataOffset, c.offsetUsed);
    EXPECT_EQ(in.PositionBytes(), c.offsetUsed);
    // 20 scans per metre give 1/20 = 0.05; the value 1 is the fallback.
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, c.increment);
    EXPECT_EQ(Import.ImportTraceIncrementMissing, c.missing);
    EXPECT_EQ(Profile.StartTime, c.startTime);
  }
}

TEST_F(RadanHeaderTest, FurtherChannelHeaders) {
  vtest::DztRecipe d;
  d.channels = 2;
  d.scansPerMeter = 40;
  // Leaves the file at byte 1024, where the second channel's header begins. The two calls below
  // depend on that position.
  ReadFirst(d);

  // "single header": nothing more is read and nothing changes.
  Import.SwapBytesBoolean = true;
  // A marker value that shows whether the call touched the profile.
  Profile.NumberOfSamples = 99;
  TRadanHeaderInfo info;
  ReadRadanHeader(in, info, false);
  EXPECT_EQ(in.PositionBytes(), 1024);
  EXPECT_EQ(Profile.NumberOfSamples, 99);

  // "ignore 2.traceincr.": the second header's increment is not taken.
  Import.SwapBytesBoolean = false;
  Import.ReadFileHeader = true;
  // The header's 40 scans per metre would give 0.025, so a 5 that survives proves the increment
  // was not taken while the sample count was.
  Profile.TraceIncrement = 5;
  ReadRadanHeader(in, info, false);
  EXPECT_EQ(in.PositionBytes(), 2048);
  EXPECT_EQ(Profile.NumberOfSamples, d.samples);
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 5);
}

TEST_F(RadanHeaderTest, GainsAndTextBlocks) {
  vtest::DztRecipe d;
  // A range of 110 over 11 gives gain points 10 apart. With the start time 5 they lie at 5, 15 and
  // so on up to 75 for the eighth.
  d.range = 110;
  // Twelve gains are offered and eight are kept.
  for (int k = 1; k <= 12; ++k) d.rangeGains.push_back(float(k));
  d.text = std::string("ABCDEFGHIJKLMNOPQRST") + "abcdefghij\x01klmnopqrs" + "UVWXY";
  // Guards the test text itself: two full blocks of 20 characters and a last one of 5. The control
  // character is the eleventh of the second block, so a wrong count would shift the blocks.
  ASSERT_EQ(d.text.size(), 45u);
  Import.SavedImportReadStartTime = true;
  d.position = 5;
  ReadFirst(d);
  ASSERT_EQ(Profile.GainValueCount, 8);
  for (int i = 1; i <= 8; ++i) {
    // Gains, times and header comments are all counted from 1.
    EXPECT_FLOAT_EQ(Profile.GainValueDecibels[size_t(i)], float(i));
    EXPECT_FLOAT_EQ(Profile.GainValueTimes[size_t(i)], float((i - 1) * 10 + 5)) << "spaced by the range over 11";
  }
  EXPECT_EQ(Profile.HeaderComments[1], "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(Profile.HeaderComments[2], "abcdefghij klmnopqrs") << "control characters become blanks";
  EXPECT_EQ(Profile.HeaderComments[3], "UVWXY");
}

// The minimum set before the import picks the new range. With 16-bit data 100 and 200 are replaced
// by large bounds, with 8-bit data 20000 and 40000 by bounds that fit a byte. The minima 300 and
// 5000 match no replacement and stay.
TEST_F(RadanHeaderTest, MarkerRangeFollowsTheSampleWidth) {
  struct Case {
    int bits;
    uint16_t before;
    uint16_t low, high;
  } cases[] = {
      {16, 100, 20000, 30000}, {16, 200, 57471, 61184}, {16, 300, 300, 61184},
      {8, 20000, 90, 127},     {8, 40000, 220, 239},    {8, 5000, 5000, 61184},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.before);
    SetUp();
    in.Close();
    // Set after SetUp, which would otherwise reset it.
    Import.ImportMinMarkerValue = c.before;
    vtest::DztRecipe d;
    d.bits = c.bits;
    ReadFirst(d);
    EXPECT_EQ(Import.ImportMinMarkerValue, c.low);
    EXPECT_EQ(Import.ImportMaxMarkerValue, c.high);
  }
}

TEST_F(RadanHeaderTest, RefusedHeaders) {
  struct Case {
    const char* name;
    int samples;
    size_t cutTo;  // 0: whole file
    bool truncated;
  } cases[] = {{"no samples", 0, 0, false}, {"too many samples", 65001, 0, false}, {"cut header", 512, 60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    in.Close();
    vtest::DztRecipe d;
    d.samples = c.samples;
    // A header alone is enough, since the refusal comes before any sample is needed.
    d.scans = 0;
    std::vector<uint8_t> bytes = vtest::BuildDzt(d);
    if (c.cutTo) bytes.resize(c.cutTo);
    vtest::WriteBytes(folder / "BAD.DZT", bytes);
    ASSERT_TRUE(in.Open((folder / "BAD.DZT").string(), 1, RecordFileMode::Read));
    TRadanHeaderInfo info;
    ReadRadanHeader(in, info, true);
    EXPECT_TRUE(info.Refused);
    // Truncated tells a file that ends inside its header from a complete header with an unusable
    // sample count.
    EXPECT_EQ(info.Truncated, c.truncated);
    // On refusal the reader closes the file itself.
    EXPECT_FALSE(in.IsOpen());
  }
}

TEST_F(RadanHeaderTest, DzxMarks) {
  const fs::path dzx = folder / "LINE.DZX";
  // The stream is a temporary, so it is closed and the file complete when this statement ends.
  std::ofstream(dzx) << "<DZX>\n"
                        "  <scan>41</scan>\n"
                        "  <mark>User</mark>\n"
                        "  <scan>100</scan>\r\n"
                        "  <mark>Distance</mark>\r\n"
                        "  <scan>7</scan>\n"
                        "  <localCoords>0,0</localCoords>\n"
                        "  <scanRange>0,341</scanRange>\n"
                        "  <Profile>\n";
  Profile.MarkerMode = 0;
  TDzxMarks marks;
  // The name passed is that of the recording, which does not exist here; the reader looks for the
  // DZX file of the same base name.
  ReadRadanDzxMarkers((folder / "LINE.DZT").string(), marks);
  // Scans count from 0 and traces from 1, so 41 becomes 42. Scan 7 has no mark after it and gives
  // no trace. Lines ending in CR LF read like the others.
  EXPECT_EQ(marks.Traces, (std::vector<int32_t>{42, 101}));
  EXPECT_EQ(marks.Kinds, (std::vector<int32_t>{101, 1}));
  EXPECT_EQ(Profile.MarkerMode, 1);

  Profile.MarkerMode = 0;
  // The list still holds the two marks from above, so this also checks that the reader empties it.
  ReadRadanDzxMarkers((folder / "NONE.DZT").string(), marks);
  EXPECT_TRUE(marks.Traces.empty());
  EXPECT_EQ(Profile.MarkerMode, 0) << "a missing DZX file changes nothing";
}

// Other characters may stand between those of the tag: "<scanRange>" still matches "<scan>", and
// its number 0 ends at the comma. A second decimal point, as in 1.2.3, makes the whole number
// invalid.
TEST(NumberAfterTag, TagCharactersInOrderThenANumber) {
  struct Case {
    const char* line;
    bool found;
    double value;
  } cases[] = {
      {"<scan>41</scan>", true, 41},  {"  <scan>-2.5e1", true, -25}, {"<scanRange>0,341", true, 0},
      {"<scan></scan>", false, 0},    {"no tag here", false, 0},      {"<scan>1.2.3", false, 0},
  };
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_EQ(NumberAfterTag(c.line, "<scan>", v), c.found) << c.line;
    if (c.found) {
      EXPECT_EQ(v, c.value) << c.line;
    }
  }
}

}  // namespace
