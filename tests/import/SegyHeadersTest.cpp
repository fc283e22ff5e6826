// SEG-Y text and numeric file headers against segyio and dd, and the real
// recordings of the samples folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "import/SegyHeaders.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "support/Requirements.h"

namespace fs = std::filesystem;

namespace {

// Looked for in the prompter's texts by ChecksWithControlFormat, so it has to follow the reader's
// wording exactly.
constexpr char kCheckMessage[] = "error during checking fileheader values - please check format";

const fs::path kSamples = fs::path(VORLEN_SAMPLES_DIR) / "segy";

struct HeaderValues {
  int32_t interval = 0, samples = 0, format = 0, sweep = 0;
};

// The script's four numbers, as segyio reads them.
HeaderValues Oracle(const std::vector<std::string>& args) {
  const ScriptResult r = RunTestScript("segy_oracle.py", args);
  // EXPECT rather than ASSERT, since ASSERT can only return from a void function. After a failed
  // run with no output the numbers stay 0.
  EXPECT_EQ(r.exitCode, 0) << r.output;
  HeaderValues v;
  std::istringstream(r.output) >> v.interval >> v.samples >> v.format >> v.sweep;
  return v;
}

// What one read hands back through its reference arguments. The sample number and time increment
// are not here: the tests look them up in Profile.
struct Read {
  bool error = false;
  int32_t format = 0, count = 0;
  std::string lastLine;
};

// Reads the text header and the numeric header in one call, retry in the other byte order
// included. It works on the global Import and Profile, so a test sets its switches before calling
// and finds further results there afterwards.
Read ReadBoth(const std::string& file) {
  RecordFile f;
  EXPECT_TRUE(f.Open(file, 1, RecordFileMode::Read)) << file;
  Read r;
  bool found = false;
  ReadSegyFileHeaders(f, r.error, r.format, r.count, r.lastLine, found);
  return r;
}

class SegyHeadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    Profile.TimeDimension = "ms";
    Profile.DistanceDimension = "METER";
  }
  ScopedScriptedPrompter prompter;
};

TEST_F(SegyHeadersTest, EbcdicTableIsDdExceptForFourCodes) {
  const ScriptResult r = RunTestScript("segy_oracle.py", {"ebcdic"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  uint8_t table[256];
  // Each entry starts as its own index, so after the conversion in place table[i] holds what code
  // i turns into.
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
  ConvertEbcdic(table, 256);
  const std::vector<int> differ = {0x5F, 0x6A, 0x9A, 0xA1};
  for (int i = 0; i < 256; ++i) {
    // The script prints two hex digits per code without separators; code 0x5F, or 95, stands at
    // characters 190 and 191.
    const int dd = std::stoi(r.output.substr(size_t(2 * i), 2), nullptr, 16);
    const bool expectedDiffer = std::find(differ.begin(), differ.end(), i) != differ.end();
    // Checked in both directions: a fifth code that differs fails, and so does one of the four
    // that suddenly agrees with dd.
    EXPECT_EQ(table[i] != dd, expectedDiffer) << std::hex << i << ": " << int(table[i]) << " dd " << dd;
  }
  // The four as the system's table maps them.
  EXPECT_EQ(table[0x5F], 0x5E);
  EXPECT_EQ(table[0x6A], 0xE5);
  EXPECT_EQ(table[0x9A], 0xCB);
  EXPECT_EQ(table[0xA1], 0x7E);
}

// The swap switch is right from the start for each recording, so no second try is needed and no
// message may appear.
TEST_F(SegyHeadersTest, RealRecordingsGiveWhatSegyioReads) {
  VORLEN_REQUIRE_SAMPLE(kSamples);
  struct Case {
    const char* file;
    bool bigEndian;
  };
  for (const Case c : {Case{"f3.sgy", true}, Case{"f3-lsb.sgy", false}, Case{"Format1msb.sgy", true},
                       Case{"Format5lsb.sgy", false}}) {
    const std::string file = (kSamples / c.file).string();
    const HeaderValues expected = Oracle({"read", file, c.bigEndian ? "big" : "little"});
    ResetProgramState();
    Profile.TimeDimension = "ms";
    // A big-endian file needs its bytes exchanged on the little-endian host these expectations are
    // written for.
    Import.ImportSwapHeader = c.bigEndian;
    Import.ImportControlFormat = true;
    const Read r = ReadBoth(file);
    EXPECT_FALSE(r.error) << c.file;
    EXPECT_EQ(r.format, expected.format) << c.file;
    EXPECT_EQ(r.count, expected.samples) << c.file;
    EXPECT_EQ(Profile.NumberOfSamples, expected.samples) << c.file;
    // SEG-Y gives the interval in microseconds, and the profile's unit here is ms: 4000 becomes 4.
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, float(expected.interval) * 0.001f) << c.file;
    // The range is the sample number times the increment, 75 * 4 = 300, and not the 296 between
    // the first and the last sample.
    EXPECT_FLOAT_EQ(Profile.TimeRange, 75 * 4.0f) << c.file;
  }
  EXPECT_TRUE(prompter->shown.empty());
}

// Goes through the wrong byte order three times: the first try alone, then the full read with its
// retry, then the full read with the check switched off.
TEST_F(SegyHeadersTest, LittleEndianFileReadSwappedIsReadAgainUnswapped) {
  VORLEN_REQUIRE_SAMPLE(kSamples);
  const std::string file = (kSamples / "f3-lsb.sgy").string();
  Import.ImportSwapHeader = true;
  Import.SavedImportSwapBytes = true;
  Import.ImportControlFormat = true;
  RecordFile f;
  ASSERT_TRUE(f.Open(file, 1, RecordFileMode::Read));
  std::string last;
  bool found = false, error = false;
  int32_t format = 0, count = 0;
  // The text header comes first because reading it leaves the file at byte 3200, where the numbers
  // begin.
  ReadSegyTextHeader(last, f, found);
  ReadSegyHeaders(f, error, Import.ImportSwapHeader, true, format, count);
  EXPECT_TRUE(error) << "the first try fails the check";
  EXPECT_FALSE(Import.ImportSwapHeader) << "and flips the switch";
  EXPECT_TRUE(prompter->shown.empty());

  // The failed try above has cleared the switch; it is set again so that the full read also starts
  // with the wrong order.
  Import.ImportSwapHeader = true;
  const Read r = ReadBoth(file);
  EXPECT_FALSE(r.error);
  EXPECT_EQ(r.format, 3);
  EXPECT_EQ(Profile.NumberOfSamples, 75);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 4.0f);
  EXPECT_FALSE(Import.SavedImportSwapBytes) << "the samples follow the order that worked";
  EXPECT_TRUE(prompter->shown.empty());

  // Without the check the swapped values are taken as they are.
  Import.ImportSwapHeader = true;
  Import.SavedImportSwapBytes = true;
  Import.ImportControlFormat = false;
  const Read unchecked = ReadBoth(file);
  EXPECT_FALSE(unchecked.error);
  // Format 3 with its two bytes exchanged: 0x0003 reads as 0x0300, or 768.
  EXPECT_EQ(unchecked.format, 0x0300);
  EXPECT_TRUE(Import.SavedImportSwapBytes);
}

// Follows the interval through the profile's time units and the sample number through the sweep
// length and the upper limit of 65000. segyio writes each file and reads it back, so the expected
// header values come from outside the reader.
TEST_F(SegyHeadersTest, FilesSegyioWritesInBothByteOrders) {
  vtest::ProfileFixture folder;
  struct Case {
    const char* endian;
    int interval, samples, format, sweep;
    const char* unit;
    bool psNs, useSweep;
    float timeIncrement;
    int numberOfSamples;
  };
  // With psNs off the interval counts as microseconds: 100 gives 100000 ns or 0.1 ms. With it on,
  // the interval counts as picoseconds for the units ns and ps (100 gives 0.1 ns), but as
  // nanoseconds for µs and ms (100 gives 0.1 µs or 0.0001 ms).
  const Case cases[] = {
      {"big", 100, 300, 1, 0, "ns", false, false, 100000, 300},
      {"little", 100, 300, 5, 0, "ms", false, false, 0.1f, 300},
      {"big", 100, 300, 1, 0, "ns", true, false, 0.1f, 300},
      {"little", 100, 300, 1, 0, "\xC2\xB5s", false, false, 100, 300},
      {"big", 100, 300, 1, 0, "\xC2\xB5s", true, false, 0.1f, 300},
      {"little", 100, 300, 1, 0, "ps", true, false, 100, 300},
      {"big", 100, 300, 1, 0, "ms", true, false, 0.0001f, 300},
      {"little", 2000, 10, 5, 1200, "ms", false, true, 2, 600},
      {"big", 500, 10, 1, 40000, "ms", false, true, 0.5f, 65000},
      {"little", 40000, 50, 5, 0, "ms", false, false, 40, 50},
  };
  for (const Case& c : cases) {
    const std::string file = (folder.root() / "w.sgy").string();
    const HeaderValues written = Oracle({"write", file, c.endian, std::to_string(c.interval),
                                         std::to_string(c.samples), std::to_string(c.format), std::to_string(c.sweep)});
    ResetProgramState();
    Profile.TimeDimension = c.unit;
    Import.TimeIncrementInPs = c.psNs;
    Import.UseSweepLengthInsteadSampleNumber = c.useSweep;
    Import.ImportSwapHeader = std::string(c.endian) == "big";
    Import.ImportControlFormat = true;
    const Read r = ReadBoth(file);
    const std::string what = std::string(c.endian) + " " + c.unit + " " + std::to_string(c.interval);
    EXPECT_FALSE(r.error) << what;
    EXPECT_EQ(r.format, written.format) << what;
    // The field has 16 bits, so 40000 comes back from segyio as -25536; the cast restores it.
    EXPECT_EQ(uint16_t(written.interval), c.interval) << what << ": segyio reads it signed";
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, c.timeIncrement) << what;
    EXPECT_EQ(Profile.NumberOfSamples, c.numberOfSamples) << what;
    if (c.useSweep) {
      // The sweep is in ms and the interval in µs, hence the factor 1000: 1200 * 1000 / 2000 =
      // 600. The count handed back is not limited: 40000 * 1000 / 500 = 80000, while the profile
      // gets 65000.
      EXPECT_EQ(r.count, int32_t(uint16_t(written.sweep)) * 1000 / int32_t(uint16_t(written.interval))) << what;
    }
    // The range follows the limited sample number, not the count handed back.
    EXPECT_FLOAT_EQ(Profile.TimeRange, float(c.numberOfSamples) * Profile.TimeIncrement) << what;
  }
}

// A header written byte by byte: 3,200 bytes of EBCDIC text, then the numbers.
std::string WriteHeader(const fs::path& file, const std::string& text, int interval, int samples, int format,
                        bool bigEndian, size_t keep = 3600) {
  uint8_t inverse[256] = {};
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
  ConvertEbcdic(table, 256);
  // Runs downwards so that the lowest code is written last and wins where several codes turn into
  // the same character. A character that no code gives stays 0.
  for (int i = 255; i >= 0; --i) inverse[table[i]] = uint8_t(i);
  std::string bytes(3600, '\0');
  std::string padded = text;
  // 3200 characters are 40 lines of 80; shorter text is filled with blanks and longer text is cut.
  padded.resize(3200, ' ');
  for (size_t i = 0; i < 3200; ++i) bytes[i] = char(inverse[uint8_t(padded[i])]);
  // Writes a 16-bit number at an offset counted from the end of the text. Big-endian, put(16,
  // 1000) stores 0x03 at byte 3216 and 0xE8 at byte 3217.
  auto put = [&](size_t at, int v) {
    const char high = char((v >> 8) & 255), low = char(v & 255);
    bytes[3200 + at] = bigEndian ? high : low;
    bytes[3200 + at + 1] = bigEndian ? low : high;
  };
  put(16, interval);
  put(20, samples);
  put(24, format);
  // With keep at 3300 the three numbers are still there, but the 400 bytes of the numeric header
  // are not complete.
  bytes.resize(keep);
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before its path is returned.
  std::ofstream(file, std::ios::binary) << bytes;
  return file.string();
}

// The number has to end the line apart from blanks: "0.05 M" is not taken. When nothing is taken
// the increment keeps the 9 set before and stays marked as missing.
TEST_F(SegyHeadersTest, TraceIntervalFromTheTextHeader) {
  vtest::ProfileFixture folder;
  struct Case {
    const char* line;
    bool readTraceInc;
    bool found;
    float increment;
  };
  const Case cases[] = {
      {"C 5 TRACE INTERVAL 0.05", true, true, 0.05f},
      {"C 5 trace interval 0.25   ", true, true, 0.25f},
      {"C 5 TRACE INTERVAL 0.05", false, false, 9},
      {"C 5 TRACE INTERVAL 0.05 M", true, false, 9},
      {"C 5 TRACE INTERVAL", true, false, 9},
      {"C 5 NOTHING", true, false, 9},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    Import.ReadTraceInc = c.readTraceInc;
    Import.ImportTraceIncrementMissing = true;
    Profile.TraceIncrement = 9;
    // Four blank lines of 80 characters put the text into the fifth line.
    std::string text = std::string(80 * 4, ' ') + c.line;
    const std::string file = WriteHeader(folder.root() / "t.sgy", text, 1000, 10, 1, true);
    RecordFile f;
    ASSERT_TRUE(f.Open(file, 1, RecordFileMode::Read));
    std::string last;
    // Starts as the opposite of what is expected, so a reader that leaves it untouched fails.
    bool found = !c.found;
    ReadSegyTextHeader(last, f, found);
    EXPECT_EQ(found, c.found) << c.line;
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, c.increment) << c.line;
    EXPECT_EQ(Import.ImportTraceIncrementMissing, !c.found) << c.line;
    EXPECT_EQ(last, std::string(80, ' ')) << "the last of the 40 lines, upper-cased";
    // The numeric header is read from here, so the text reader must stop exactly at its end.
    EXPECT_EQ(f.PositionBytes(), 3200);
  }
}

// A sample number of 0 is refused unless the number is set by hand, in which case the profile
// keeps its 500. The 40000 row shows that the number is taken as unsigned.
TEST_F(SegyHeadersTest, ChecksWithControlFormat) {
  vtest::ProfileFixture folder;
  const fs::path file = folder.root() / "c.sgy";
  struct Case {
    int samples, format;
    bool manual;
    bool error;
  };
  // Sample formats the readers do not know are refused in either byte order
  // (a 0 reads the same in both and must not decide the order).
  const Case cases[] = {
      {0, 1, false, true},      {0, 1, true, false},      {100, 101, false, true}, {100, 100, false, true},
      {100, -1, false, true},   {40000, 5, false, false}, {100, 0, false, true},   {100, 4, false, true},
      {100, 6, false, true},    {100, 7, false, true},    {100, 99, false, true},  {100, 2, false, false},
      {100, 3, false, false},   {100, 8, false, false},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    Import.ImportControlFormat = true;
    Import.ImportSwapHeader = true;
    Import.ManualSampleNumber = c.manual;
    Profile.NumberOfSamples = 500;
    // The mask turns -1 into 0xFFFF, the same two bytes in either order.
    WriteHeader(file, "", 1000, c.samples, c.format & 0xFFFF, true);
    // The prompter lasts for the whole test, so a message of the row before would otherwise be
    // found again.
    prompter->clear();
    const Read r = ReadBoth(file.string());
    EXPECT_EQ(r.error, c.error) << c.samples << " " << c.format;
    EXPECT_EQ(prompter->sawText(kCheckMessage), c.error) << "the second try tells";
    if (!c.error) {
      EXPECT_EQ(Profile.NumberOfSamples, c.manual ? 500 : std::min(c.samples, 65000));
    }
  }

  // A header cut short never passes.
  ResetProgramState();
  WriteHeader(file, "", 1000, 100, 1, false, 3300);
  prompter->clear();
  EXPECT_TRUE(ReadBoth(file.string()).error);
  EXPECT_TRUE(prompter->sawText(kCheckMessage));
}

}  // namespace
