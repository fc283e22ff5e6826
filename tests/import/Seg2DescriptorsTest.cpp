// SEG-2 file and trace descriptors: the real recordings of the samples folder
// and files built from the standard's byte tables by seg2_fixture.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/Seg2Descriptors.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "support/Requirements.h"

namespace fs = std::filesystem;

namespace {

// Also the opening of kSwapMessage, so only a comparison of the whole text, as in
// DescriptorCasesFromTheByteTables, tells the two apart.
constexpr char kCheckMessage[] = "error during checking fileheader values - please check format";
constexpr char kSwapMessage[] =
    "error during checking fileheader values - please check format or set change option swap bytes";

const fs::path kSamples = fs::path(VORLEN_SAMPLES_DIR) / "seg2";

// The bytes are widened to uint32_t before they are shifted, since a byte of 0x80 or more shifted
// by 24 would overflow a signed int. The caller must keep at + 3 inside the vector. Little-endian
// 24 01 00 00 gives 0x124 = 292.
uint32_t Long(const std::vector<uint8_t>& b, size_t at, bool big) {
  return big ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]
             : uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

std::vector<uint8_t> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class Seg2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    Profile.TimeDimension = "ms";
    Profile.DistanceDimension = "METER";
    // As the import dialog sets it for SEG-2.
    Import.ImportControlFormat = false;
  }
  fs::path Fixture(const std::string& name) {
    const fs::path file = folder.root() / (name + ".seg2");
    const ScriptResult r = RunTestScript("seg2_fixture.py", {name, file.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return file;
  }
  // The file descriptor, then each trace descriptor at its pointer.
  struct Result {
    bool fileError = false;
    int32_t traceCount = 0;
    std::string lastText;
    int64_t afterFileDescriptor = 0;
    // traces, traceErrors and ends run in parallel, one entry for each pointer, and stay empty
    // after a file error, so a test must look at fileError before it indexes them.
    std::vector<Seg2TraceDescriptor> traces;
    std::vector<bool> traceErrors;
    std::vector<int64_t> ends;
  };
  Result ReadFile(const fs::path& file, bool big = false) {
    Result r;
    RecordFile f;
    EXPECT_TRUE(f.Open(file.string(), 1, RecordFileMode::Read));
    ReadSeg2FileDescriptor(r.traceCount, r.lastText, f, big, r.fileError);
    r.afterFileDescriptor = f.PositionBytes();
    if (r.fileError) return r;
    // The pointers are taken from the raw bytes and not from the reader under test, so an error
    // there cannot hide itself.
    const std::vector<uint8_t> bytes = ReadAll(file);
    for (int32_t i = 0; i < r.traceCount; ++i) {
      // The pointer list starts behind the 32 bytes of the file descriptor's fixed part, four
      // bytes each: trace index 2 has its pointer at byte 40.
      const uint32_t pointer = Long(bytes, size_t(32 + 4 * i), big);
      // The trace reader expects to start behind the two-byte identifier, where the file
      // descriptor reader also leaves the file for the first trace.
      f.SeekBytes(pointer + 2);
      Seg2TraceDescriptor d;
      // Starts from the interval the file descriptor left in the profile, because the reader does
      // not always write this field.
      d.SampleInterval = Profile.TimeIncrement;
      bool error = false;
      ReadSeg2TraceDescriptor(d, false, big, error, f);
      r.traces.push_back(d);
      r.traceErrors.push_back(error);
      r.ends.push_back(f.PositionBytes() - pointer);
    }
    return r;
  }
  vtest::ProfileFixture folder;
  ScopedScriptedPrompter prompter;
};

TEST_F(Seg2Test, GeometricsRecording) {
  const fs::path file = kSamples / "20180307_031245000.0.seg2";
  VORLEN_REQUIRE_SAMPLE(file);
  const Result r = ReadFile(file);
  ASSERT_FALSE(r.fileError);
  EXPECT_EQ(r.traceCount, 1);
  EXPECT_EQ(r.lastText, "UNITS METERS");
  EXPECT_EQ(r.afterFileDescriptor, 292 + 2) << "after the first trace descriptor's identifier";
  ASSERT_EQ(r.traces.size(), 1u);
  const Seg2TraceDescriptor& d = r.traces[0];
  EXPECT_FALSE(r.traceErrors[0]);
  EXPECT_EQ(d.DataFormat, 3);
  EXPECT_EQ(d.SampleCount, 2048);
  // Format 3 packs four 20-bit samples into 10 bytes, so 2048 samples take 2048 * 2.5 = 5120
  // bytes.
  EXPECT_EQ(d.DataBlockSize, 5120);
  EXPECT_FLOAT_EQ(d.SampleInterval, 0.125f);
  EXPECT_FLOAT_EQ(d.DescalingFactor, 0.001199f);
  EXPECT_EQ(d.Stack, 8);
  EXPECT_FLOAT_EQ(d.Delay, -10.0f);
  EXPECT_EQ(d.SourceX, 1000);
  EXPECT_EQ(d.ReceiverX, 1004);
  // Halfway between source and receiver: (1000 + 1004) / 2.
  EXPECT_EQ(d.MidPoint, 1002);
  EXPECT_EQ(d.ChannelNumber, 1);
  EXPECT_EQ(d.LineId, "00-00");
  EXPECT_EQ(r.ends[0], 316) << "the data block follows";
  EXPECT_TRUE(prompter->shown.empty());

  // With "control format" the strings and the search may take M + 34 steps
  // only; the one trace pointer (M = 4) leaves too few for this file.
  Import.ImportControlFormat = true;
  EXPECT_TRUE(ReadFile(file).fileError);
  EXPECT_TRUE(prompter->sawText(kCheckMessage));
}

TEST_F(Seg2Test, GzippedThreeComponentRecording) {
  const fs::path packed = kSamples / "20130107_103041000.CET.3c.cont.0.seg2.gz";
  VORLEN_REQUIRE_SAMPLE(packed);
  const fs::path file = folder.root() / "3c.seg2";
  const ScriptResult unpacked = RunTestScript("seg2_fixture.py", {"gunzip", packed.string(), file.string()});
  ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;

  // Three pointers make M = 12 and allow 46 steps, which is enough here, while the single pointer
  // of the other recording allows 38.
  Import.ImportControlFormat = true;
  const Result r = ReadFile(file);
  ASSERT_FALSE(r.fileError);
  EXPECT_EQ(r.traceCount, 3);
  EXPECT_EQ(r.lastText, "NOTE Comment");
  ASSERT_EQ(r.traces.size(), 3u);
  const float descaling[3] = {2.17378e-05f, 2.19941e-05f, 2.14815e-05f};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(r.traceErrors[i]);
    EXPECT_EQ(r.traces[i].DataFormat, 2) << i;
    EXPECT_EQ(r.traces[i].SampleCount, 2000) << i;
    EXPECT_FLOAT_EQ(r.traces[i].SampleInterval, 1.0f) << i;
    EXPECT_FLOAT_EQ(r.traces[i].DescalingFactor, descaling[i]) << i;
    EXPECT_EQ(r.traces[i].ChannelNumber, int32_t(i + 1)) << i;
    EXPECT_EQ(r.ends[i], 1056) << i;
  }
}

TEST_F(Seg2Test, RadarStringsInBothByteOrders) {
  for (const char* name : {"radar", "radar-big"}) {
    // Both passes write into the same global state; without the reset the second could pass on
    // values read by the first.
    ResetProgramState();
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Import.ImportReadTraceIncrement = true;
    // Set against the expected result, so that only a spacing read from the file can clear it.
    Import.ImportTraceIncrementMissing = true;
    const bool big = std::string(name) == "radar-big";
    const fs::path file = Fixture(name);
    RecordFile f;
    ASSERT_TRUE(f.Open(file.string(), 1, RecordFileMode::Read));
    int32_t count = 0;
    std::string last;
    bool error = true;
    ReadSeg2FileDescriptor(count, last, f, big, error);
    ASSERT_FALSE(error) << name;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(last, "NOTE anything");
    EXPECT_EQ(Profile.NumberOfSamples, 512) << name;
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.1f) << name << ": a value after several blanks";
    EXPECT_EQ(Profile.TimeDimension, "ns");
    EXPECT_EQ(Plot.YAxisCaption, "TIME [ns]");
    EXPECT_TRUE(Import.Seg2SampleIntervalRead);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.05f);
    EXPECT_FALSE(Import.ImportTraceIncrementMissing);

    // The trace's interval is now converted to ms, apart from the ns used for the file descriptor.
    // 0.031 ms is then replaced by 1/32 ms = 0.03125, which a float holds exactly, hence the exact
    // comparison below.
    Profile.TimeDimension = "ms";
    Seg2TraceDescriptor d;
    // No seek is needed: the file descriptor reader has stopped just behind the first trace
    // descriptor's identifier.
    ReadSeg2TraceDescriptor(d, false, big, error, f);
    ASSERT_FALSE(error) << name;
    EXPECT_EQ(d.SampleCount, 512);
    EXPECT_EQ(d.DataBlockSize, 2048);
    EXPECT_EQ(d.DataFormat, 4);
    EXPECT_EQ(d.SampleInterval, 0.03125f) << "0.031 ms is a binary rate";
    EXPECT_EQ(d.MarkerCode, 4);
    EXPECT_FLOAT_EQ(d.Delay, 2);
    EXPECT_EQ(d.SourceX, 1.5);
    EXPECT_EQ(d.SourceY, 2.5);
    EXPECT_EQ(d.SourceZ, -3);
    EXPECT_EQ(d.ReceiverX, 4.5);
    EXPECT_EQ(d.MidPoint, 3);
    EXPECT_EQ(d.Stack, 4);
    EXPECT_EQ(d.LineId, "L7");
    EXPECT_EQ(d.ChannelNumber, 3);
    EXPECT_EQ(d.ColourCode, 5);
    EXPECT_EQ(d.DescalingFactor, 2) << "nothing is read after STACK_COUNT";
  }
  EXPECT_TRUE(prompter->shown.empty());
}

// The SEG-2 export writes locations with an exponent; a unit after a number is still cut off.
TEST_F(Seg2Test, LocationsKeepTheirExponent) {
  const Result r = ReadFile(Fixture("exponent-locations"), false);
  ASSERT_FALSE(r.fileError);
  ASSERT_EQ(r.traces.size(), 1u);
  const Seg2TraceDescriptor& d = r.traces[0];
  EXPECT_DOUBLE_EQ(d.ReceiverX, 1000);
  EXPECT_DOUBLE_EQ(d.ReceiverY, -0.25);
  EXPECT_DOUBLE_EQ(d.ReceiverZ, 0);
  EXPECT_DOUBLE_EQ(d.SourceX, 300);
  EXPECT_DOUBLE_EQ(d.SourceY, 4.5);
  EXPECT_DOUBLE_EQ(d.SourceZ, -15);
  EXPECT_DOUBLE_EQ(d.MidPoint, 650);
}

TEST_F(Seg2Test, SwapSettingMustMatchTheFile) {
  Import.ImportControlFormat = true;
  // A big-endian file is read as little-endian on purpose. Which of the two messages appears is
  // left open, as long as the file is refused.
  const Result r = ReadFile(Fixture("radar-big"), false);
  EXPECT_TRUE(r.fileError);
  EXPECT_TRUE(prompter->sawText(kSwapMessage) || prompter->sawText(kCheckMessage));
}

TEST_F(Seg2Test, HeaderOnlyReadsSizesAndCount) {
  const fs::path file = Fixture("radar");
  RecordFile f;
  ASSERT_TRUE(f.Open(file.string(), 1, RecordFileMode::Read));
  int32_t count = 0;
  std::string last;
  bool error = true;
  ReadSeg2FileDescriptor(count, last, f, false, error);
  const int64_t start = f.PositionBytes();
  Seg2TraceDescriptor d;
  d.SampleInterval = 0.7f;
  ReadSeg2TraceDescriptor(d, true, false, error, f);
  EXPECT_FALSE(error);
  EXPECT_EQ(d.SampleCount, 512);
  EXPECT_EQ(d.DataBlockSize, 2048);
  EXPECT_EQ(d.MarkerCode, 0);
  EXPECT_FLOAT_EQ(d.SampleInterval, 0.7f);
  // Block size (2 bytes), data block size (4) and sample count (4) follow the identifier, so the
  // reader stops before the format code.
  EXPECT_EQ(f.PositionBytes(), start + 10);
}

TEST_F(Seg2Test, DescriptorCasesFromTheByteTables) {
  struct Case {
    const char* name;
    bool ignoreLengths, controlFormat;
    bool fileError, traceError;
    const char* message;  // shown, or empty
  };
  const Case cases[] = {
      {"two-byte-terminator", false, false, false, false, ""},
      {"ignore-lengths", true, false, false, false, ""},
      {"ignore-lengths", false, false, false, true, kCheckMessage},
      {"past-block", false, false, false, true, kCheckMessage},
      {"long-block", false, false, false, true, kCheckMessage},
      {"past-file", false, false, true, false, kSwapMessage},
      {"no-identifier", false, false, true, false, kSwapMessage},
      {"forty-strings", false, true, true, false, kCheckMessage},
      {"forty-strings", false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    // For SEG-2 this switch makes the reader ignore the stored string lengths; the same fixture
    // fails with it off.
    Import.ReadMarkerEvent = c.ignoreLengths;
    Import.ImportControlFormat = c.controlFormat;
    // The prompter lives as long as the test, and below exactly one message is expected for a case
    // that shows any.
    prompter->clear();
    const fs::path file = Fixture(c.name);
    const Result r = ReadFile(file);
    EXPECT_EQ(r.fileError, c.fileError) << c.name;
    if (!r.fileError) {
      ASSERT_EQ(r.traces.size(), 1u) << c.name;
      EXPECT_EQ(r.traceErrors[0], c.traceError) << c.name;
    }
    if (*c.message) {
      ASSERT_EQ(prompter->shown.size(), 1u) << c.name;
      EXPECT_EQ(prompter->shown[0].text, c.message) << c.name;
      EXPECT_EQ(prompter->shown[0].button, PromptButton::Abort) << c.name;
    } else {
      EXPECT_TRUE(prompter->shown.empty()) << c.name;
    }
    const std::string name = c.name;
    if (name == "two-byte-terminator") {
      EXPECT_EQ(Profile.NumberOfSamples, 256);
      EXPECT_EQ(r.traces[0].Stack, 2);
    }
    // The fixture appears twice in the table; only the run that ignores the lengths gets to these
    // strings without an error.
    if (name == "ignore-lengths" && c.ignoreLengths) {
      EXPECT_EQ(r.traces[0].MarkerCode, 5);
      EXPECT_EQ(r.traces[0].Stack, 3);
    }
  }
}

// Strings are CP1252: a line id beyond ASCII reaches the descriptor as UTF-8,
// and the strings behind such a one are read as before.
TEST_F(Seg2Test, Cp1252StringsBecomeUtf8) {
  const Result r = ReadFile(Fixture("cp1252-strings"));
  ASSERT_FALSE(r.fileError);
  ASSERT_EQ(r.traces.size(), 2u);
  // The literal is split because a hex escape takes in every hex digit that follows: \xBCd would
  // be one escape. CP1252 FC becomes the two bytes C3 BC.
  EXPECT_EQ(r.traces[0].LineId, "Linie S\xC3\xBC" "d");
  EXPECT_EQ(r.traces[0].Stack, 2);
  // CP1252 80, the euro sign, takes three bytes in UTF-8.
  EXPECT_EQ(r.traces[1].LineId, "12\xE2\x82\xAC");
  EXPECT_EQ(r.traces[1].ChannelNumber, 4);
  EXPECT_FALSE(r.traceErrors[0] || r.traceErrors[1]);
}

TEST_F(Seg2Test, TriggerModeTimerAndDepthAxis) {
  Profile.TimeDimension = "ns";
  Import.ImportTraceIncrementMissing = false;
  Plot.EnglishAxisLabels = false;
  const Result r = ReadFile(Fixture("timer"));
  EXPECT_FALSE(r.fileError);
  EXPECT_TRUE(Import.ImportTraceIncrementMissing);
  // The time unit gives way to the distance unit of SetUp.
  EXPECT_EQ(Profile.TimeDimension, "METER");
  EXPECT_EQ(Plot.YAxisCaption, "TIEFE [METER]");
}

TEST(Seg2SampleInterval, UnitsAndBinaryRates) {
  struct Case {
    const char* unit;
    double seconds;
    float expected;
  };
  // The string is in seconds: 0.000031 s is 0.031 ms and becomes 1/32 ms, 0.016 ms becomes 1/64
  // ms, while 0.125 ms stays. With a length as the unit the number is taken as it is.
  const Case cases[] = {
      {"ms", 0.000031, 0.03125f}, {"ms", 0.000016, 0.015625f}, {"ns", 0.000000001, 1},
      {"ms", 0.000125, 0.125f},   {"\xC2\xB5s", 0.000002, 2},  {"ps", 1e-12, 1},
      {"METER", 0.05, 0.05f},
  };
  vtest::ProfileFixture folder;
  for (const Case& c : cases) {
    ResetProgramState();
    Profile.TimeDimension = c.unit;
    Profile.DistanceDimension = "METER";
    // One trace descriptor holding the string alone, after its identifier.
    char value[64];
    // Below 0.0001 this format writes an exponent, as in 3.1e-05, and 0.000125 stays without one,
    // so both spellings are read.
    std::snprintf(value, sizeof value, "SAMPLE_INTERVAL %.12g", c.seconds);
    const std::string s = value;
    std::string block(32, '\0');
    // Low byte of the block size: fixed part, string offset, string, its terminator and the
    // closing zero offset. For SAMPLE_INTERVAL 0.05 that is 32 + 2 + 20 + 1 + 2 = 57, well inside
    // one char.
    block[2] = char(32 + 2 + s.size() + 1 + 2);
    // Distance to the next string, counted from this offset field itself: 2 + 20 + 1 = 23 for the
    // same string.
    block += char(2 + s.size() + 1);
    block += '\0';
    block += s;
    block += '\0';
    block += std::string(2, '\0');
    // No file descriptor is read here that could tell the terminator's length.
    Import.Seg2TerminatorSize = 1;
    const fs::path file = folder.root() / "block";
    // The unnamed stream closes at the end of the statement, so the bytes are written out before
    // the file is opened.
    std::ofstream(file, std::ios::binary) << block;
    RecordFile f;
    ASSERT_TRUE(f.Open(file.string(), 1, RecordFileMode::Read));
    f.SeekBytes(2);
    Seg2TraceDescriptor d;
    bool error = true;
    ReadSeg2TraceDescriptor(d, false, false, error, f);
    EXPECT_FALSE(error) << c.unit;
    EXPECT_FLOAT_EQ(d.SampleInterval, c.expected) << c.unit << " " << c.seconds;
  }
}

}  // namespace
