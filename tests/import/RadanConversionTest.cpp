// RADAN DZT recordings through the conversion driver: sample widths and
// channels, marker scans, DZX and TMF companions, line splits, the report,
// and damaged input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ConversionTestBase.h"
#include "import/ConversionDriver.h"
#include "import/DirectConversion.h"
#include "import/ImportReport.h"
#include "import/ImportServices.h"
#include "import/RadanHeader.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

using RadanConversionTest = ConversionTest;

TEST_F(RadanConversionTest, SampleWidthsAndChannelsBecomeOneProfilePerChannel) {
  struct Case {
    const char* name;
    int bits, channels, dataOffset;
    bool singleHeader;
  } cases[] = {
      {"8-bit", 8, 1, 1024, false},        {"16-bit", 16, 1, 1024, false},
      {"32-bit, short header", 32, 1, 512, false}, {"two channels", 16, 2, 1024, false},
      {"two channels, one header", 16, 2, 1024, true}, {"three channels 8-bit", 8, 3, 512, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp is run again for each case because the outputs are counted, and files or settings of
    // the case before would spoil the count.
    SetUp();
    // The import cannot be left to its default here: the same case field tells both the recipe and
    // the import whether the channels share one header.
    Import.SwapBytesBoolean = c.singleHeader;
    vtest::DztRecipe d;
    d.bits = c.bits;
    d.channels = c.channels;
    d.dataOffset = c.dataOffset;
    d.singleHeader = c.singleHeader;
    // The values fit their width: 8-bit ones stay within 20 to 219, and 32-bit ones start at
    // -70000, beyond what 16 bits can hold. Scan, channel and sample all enter the value, so
    // mixed-up channels or shifted scans are noticed.
    d.value = [&](int k, int ch, int s) -> int64_t {
      if (c.bits == 8) return (k * 7 + ch * 5 + s) % 200 + 20;
      if (c.bits == 16) return 30000 + k * 100 + ch * 10 + s;
      return -70000 + k * 1000 + ch * 100 + s;
    };
    Write("LINE.DZT", d);
    // Convert returns true on failure.
    EXPECT_FALSE(Convert({"LINE.DZT"}));
    EXPECT_EQ(Profile.LineNumber, 1) << "the line number is restored";
    const std::vector<fs::path> outputs = RawFiles();
    ASSERT_EQ(outputs.size(), size_t(c.channels));
    for (int ch = 0; ch < c.channels; ++ch) {
      const vtest::ReadProfile p = vtest::ReadConvertedProfile(outputs[size_t(ch)].string());
      ASSERT_TRUE(p.ok);
      EXPECT_EQ(p.traces, d.scans);
      EXPECT_EQ(p.samples, d.samples);
      EXPECT_EQ(p.lineNumber, 1 + ch) << "channels take consecutive line numbers";
      EXPECT_EQ(p.formatCode, 3);
      // 50 scans per metre give a trace increment of 0.02.
      EXPECT_FLOAT_EQ(p.traceIncrement, 1.0f / 50);
      EXPECT_FLOAT_EQ(p.timeIncrement, 32.0f / float(d.samples));
      ASSERT_EQ(p.data.size(), size_t(d.scans));
      for (int k = 0; k < d.scans; ++k) {
        const int64_t first = d.value(k, ch, 2);
        for (int s = 0; s < d.samples; ++s) {
          int64_t raw = d.value(k, ch, s);
          // The first two samples of a scan are not signal and are replaced: by the third sample's
          // value for 32 bits, and by the middle of the range, which becomes 0, for 8 and 16 bits.
          if (s < 2) raw = c.bits == 32 ? first : (c.bits == 8 ? 128 : 32768);
          // Unsigned samples are centred, and 8-bit ones also scaled by 16: a byte of 20 becomes
          // (20 - 128) * 16 = -1728, a word of 30000 becomes -2768. 32-bit samples are signed and
          // stay as they are.
          const float expected = c.bits == 8 ? float((raw - 128) * 16) : c.bits == 16 ? float(raw - 32768) : float(raw);
          ASSERT_EQ(p.data[size_t(k)][size_t(s)], expected) << "trace " << k + 1 << " sample " << s + 1;
        }
        EXPECT_EQ(p.headers[size_t(k)].TraceNumber, k + 1);
      }
    }
  }
}

TEST_F(RadanConversionTest, ReportLinesAre162BytesAndTellEveryChannel) {
  vtest::DztRecipe d;
  d.channels = 2;
  Write("LINE.DZT", d);
  ASSERT_FALSE(Convert({"LINE.DZT"}));
  const std::vector<uint8_t> report = vtest::ReadBytes(project.root() / "IMPORT.REP");
  ASSERT_FALSE(report.empty());
  ASSERT_EQ(report.size() % 162, 0u);
  std::vector<std::string> lines;
  // A report line is 160 characters padded with blanks, followed by carriage return and line feed.
  for (size_t at = 0; at < report.size(); at += 162) {
    ASSERT_EQ(report[at + 160], '\r');
    ASSERT_EQ(report[at + 161], '\n');
    std::string line(report.begin() + long(at), report.begin() + long(at) + 160);
    // For a blank line the search returns npos, and adding 1 wraps to 0, which gives an empty
    // string.
    lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  }
  // Names as the platform writes them, whatever separators the stored names hold.
  EXPECT_EQ(lines[0], "Report for digital converion on file " + (project.root() / "IMPORT.REP").string());
  int outputs = 0;
  for (const std::string& l : lines) {
    // Searching backwards from position 0 tests for a prefix, and the comparison adds 1 for a
    // match. One such line is expected per channel.
    outputs += l.rfind("  outputfile: ", 0) == 0;
    EXPECT_EQ(l.find('\\'), std::string::npos) << l;
  }
  EXPECT_EQ(outputs, 2);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  inputfile: " + Input("LINE.DZT").string()), lines.end());
}

TEST_F(RadanConversionTest, LongRecordingIsSplitIntoContinuingLines) {
  vtest::DztRecipe d;
  d.samples = 4;
  d.scans = 25000;
  d.scansPerMeter = 10;
  // The value grows with the scan, so the first trace of a piece shows which scan it came from.
  // The largest, 1000 + 24999 + 3 = 26002, still fits a 16-bit sample.
  d.value = [](int k, int, int s) { return int64_t(1000 + k + s); };
  Write("LONG.DZT", d);
  Import.ImportMaxTracesPerLine = 10000;
  Profile.LineNumber = 3;
  Profile.StartX = 5;
  // Far from the real end of the line. The recording states 10 scans per metre, so the pieces are
  // laid out by that increment and the entered end has no say.
  Profile.EndX = 5000;
  ASSERT_FALSE(Convert({"LONG.DZT"}));
  const std::vector<fs::path> outputs = RawFiles();
  ASSERT_EQ(outputs.size(), 3u);
  struct Piece {
    int line, traces;
    // Ten thousand traces of 0.1 move the start by 1000, from 5 to 1005 and 2005. The line number
    // grows by 10 per piece, and the last piece takes the remaining 5000 scans.
    double start;
  } pieces[] = {{3, 10000, 5}, {13, 10000, 1005}, {23, 5000, 2005}};
  std::vector<vtest::ReadProfile> read;
  for (const fs::path& f : outputs) read.push_back(vtest::ReadConvertedProfile(f.string()));
  // Sorted by line number so that the order of the folder listing does not matter.
  std::sort(read.begin(), read.end(), [](auto& a, auto& b) { return a.lineNumber < b.lineNumber; });
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(read[k].lineNumber, pieces[k].line);
    EXPECT_EQ(read[k].traces, pieces[k].traces);
    ASSERT_EQ(read[k].data.size(), size_t(pieces[k].traces));
    EXPECT_NEAR(read[k].startX, pieces[k].start, 1e-3);
    // The end is the position of the last trace: for the first piece 5 + 9999 * 0.1 = 1004.9, one
    // step before the next piece starts.
    EXPECT_NEAR(read[k].endX, pieces[k].start + (pieces[k].traces - 1) * 0.1, 1e-3);
    // The first trace of each piece is the scan after the last of the piece before.
    EXPECT_EQ(read[k].data[0][3], float(d.value(int(10000 * k), 0, 3) - 32768));
  }
}

TEST_F(RadanConversionTest, SplitWithoutIncrementDerivesItFromTheEnteredLine) {
  vtest::DztRecipe d;
  d.samples = 4;
  d.scans = 101;
  // Zero means the recording gives no increment, so it has to be derived from the entered
  // coordinates.
  d.scansPerMeter = 0;
  Write("LONG.DZT", d);
  Import.ImportMaxTracesPerLine = 60;
  Profile.StartX = 0;
  Profile.EndX = 50;
  ASSERT_FALSE(Convert({"LONG.DZT"}));
  std::vector<vtest::ReadProfile> read;
  for (const fs::path& f : RawFiles()) read.push_back(vtest::ReadConvertedProfile(f.string()));
  ASSERT_EQ(read.size(), 2u);
  std::sort(read.begin(), read.end(), [](auto& a, auto& b) { return a.lineNumber < b.lineNumber; });
  // The length is divided by the steps of the whole recording, 50 / 100, and not by those of a
  // single piece, which would stretch the line.
  EXPECT_FLOAT_EQ(read[0].traceIncrement, 0.5f) << "50 m over 101 scans";
  // The first piece holds 60 traces, so the second starts at 60 * 0.5 = 30 and keeps the other 41.
  EXPECT_NEAR(read[1].startX, 30, 1e-4);
  EXPECT_EQ(read[1].traces, 41);
}

TEST_F(RadanConversionTest, MarkerScans) {
  struct Case {
    const char* name;
    int bits, channels;
    bool autodetect;     // the first scan's second sample is 0 and "marker autodetect" is on
    int64_t markerWord;  // second sample of scan 4 of channel 1
    int markerMode;
    int16_t expectedMarker;
    int sign;  // of the pattern, 0 for none
  } cases[] = {
      {"16-bit E500", 16, 1, true, 0xE500, 0, 2, -1},
      {"16-bit E100", 16, 1, true, 0xE100, 0, 1, +1},
      {"16-bit within the range", 16, 1, false, 58000, 0, 1, +1},
      {"16-bit, marker mode 1 draws nothing", 16, 1, true, 0xE500, 1, 2, 0},
      {"8-bit autodetect 90..127", 8, 1, true, 100, 0, 1, +1},
      {"8-bit D9", 8, 1, false, 0xD9, 0, 2, -1},
      {"two channels share the word", 16, 2, true, 0xE500, 0, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Import.ReadMarkerEvent = c.autodetect;
    vtest::DztRecipe d;
    d.bits = c.bits;
    d.channels = c.channels;
    // With 100 samples the first tenth is samples 1 to 10, so index 9 is the last patterned sample
    // and index 10 the first one behind it.
    d.samples = 100;
    // The middle of the unsigned range becomes 0 on import, so anything else in the data is part
    // of a pattern.
    const int64_t zero = c.bits == 8 ? 128 : 32768;
    d.value = [&](int k, int ch, int s) -> int64_t {
      if (s == 1 && k == 3 && ch == 0) return c.markerWord;
      if (s == 1 && k == 0 && c.autodetect) return 0;
      return zero;
    };
    Write("MARK.DZT", d);
    // Set after SetUp, which would reset it, and before Convert, which draws the pattern.
    Profile.MarkerMode = c.markerMode;
    ASSERT_FALSE(Convert({"MARK.DZT"}));
    const std::vector<fs::path> outputs = RawFiles();
    ASSERT_EQ(outputs.size(), size_t(c.channels));
    // The pattern over the first tenth: the full step one way on samples 3..9,
    // the other way on sample 10.
    const float up = c.bits == 8 ? float((255 - 128) * 16) : 32767.0f;
    // The pattern goes to the limits of the range: bytes 255 and 0 become 2032 and -2048, words
    // 65535 and 0 become 32767 and -32768.
    const float down = c.bits == 8 ? -128.0f * 16 : -32768.0f;
    auto patternOf = [&](int sign) { return sign > 0 ? up : sign < 0 ? down : 0.0f; };
    for (int ch = 0; ch < c.channels; ++ch) {
      const vtest::ReadProfile p = vtest::ReadConvertedProfile(outputs[size_t(ch)].string());
      ASSERT_EQ(p.headers.size(), 10u);
      for (int k = 0; k < 10; ++k) {
        // Both channels are expected to carry the marker, although the word was written in the
        // first channel alone.
        EXPECT_EQ(p.headers[size_t(k)].Marker, k == 3 ? c.expectedMarker : 0) << "channel " << ch << " scan " << k;
        // The marker scan and the scan after it (the next channel's, or the
        // next one of a single channel) carry the pattern.
        const bool patterned = (k == 3) || (c.channels == 1 && k == 4);
        // Scans of several channels alternate in the file, so with two channels the scan after the
        // marker scan is channel 2 of the same trace. With one channel it is the next trace, so
        // there k = 4 is patterned too.
        const int sign = patterned ? c.sign : 0;
        EXPECT_EQ(p.data[size_t(k)][2], patternOf(sign)) << "channel " << ch << " scan " << k;
        EXPECT_EQ(p.data[size_t(k)][9], patternOf(-sign)) << "channel " << ch << " scan " << k;
        EXPECT_EQ(p.data[size_t(k)][10], 0.0f) << "the pattern covers the first tenth";
        // The second sample's marker word does not reach the profile, and the pattern leaves the
        // first sample at zero.
        EXPECT_EQ(p.data[size_t(k)][0], 0.0f);
      }
    }
  }
}

TEST_F(RadanConversionTest, PatternWritersAlternateInRunsOfTen) {
  // The writers look at the marker mode themselves, so it is set even though no conversion runs
  // here.
  Profile.MarkerMode = 0;
  std::vector<uint16_t> words(1000, 32768);
  WriteMarkerPattern16(+1, words.data(), 1000);
  std::vector<uint8_t> bytes(1000, 128);
  WriteMarkerPattern8(-1, bytes.data(), 1000);
  for (int k = 1; k <= 1000; ++k) {
    // Samples 1 to 9 are run 0, 10 to 19 run 1, and sample 100 alone is run 10 with the first sign
    // again. A tenth of 1000 samples is changed, so 101 and beyond keep their value.
    const int run = k / 10;  // the sign turns at every multiple of ten
    const bool changed = k <= 100;
    const int sign = run % 2 == 0 ? 1 : -1;
    EXPECT_EQ(words[size_t(k - 1)], !changed ? 32768 : sign > 0 ? 65535 : 0) << k;
    // The byte writer was started with -1, so its pattern is the reverse of the word pattern: 0
    // first, then 255.
    EXPECT_EQ(bytes[size_t(k - 1)], !changed ? 128 : sign > 0 ? 0 : 255) << k;
  }
  Profile.MarkerMode = 1;
  std::vector<uint16_t> untouched(100, 7);
  // In marker mode 1 the buffer must come back as it was; 7 is neither the middle nor a limit of
  // the range, so any write would show.
  WriteMarkerPattern16(+1, untouched.data(), 100);
  EXPECT_EQ(untouched, std::vector<uint16_t>(100, 7));
}

TEST_F(RadanConversionTest, DzxMarksHitTheirScanInEveryChannel) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    SetUp();
    vtest::DztRecipe d;
    d.bits = 32;
    d.channels = channels;
    // The second sample is 0, so the recording itself holds no marker word and the marks can come
    // from the companion file alone.
    d.value = [](int, int, int s) { return int64_t(s == 1 ? 0 : 1000 + s); };
    Write("LINE.DZT", d);
    // A mark belongs to the scan named before it. The scans are deliberately out of order, and
    // scan 0 must be accepted as a valid one.
    std::ofstream(Input("LINE.DZX")) << "<scan>4</scan>\n<mark>User</mark>\n<scan>0</scan>\n<mark>dist</mark>\n";
    ASSERT_FALSE(Convert({"LINE.DZT"}));
    const std::vector<fs::path> outputs = RawFiles();
    ASSERT_EQ(outputs.size(), size_t(channels));
    for (const fs::path& f : outputs) {
      const vtest::ReadProfile p = vtest::ReadConvertedProfile(f.string());
      ASSERT_EQ(p.headers.size(), 10u);
      // Scan numbers count from 0, so scan 4 is the fifth trace. Both kinds of mark give marker 2,
      // in both channels.
      for (int k = 0; k < 10; ++k)
        EXPECT_EQ(p.headers[size_t(k)].Marker, k == 0 || k == 4 ? 2 : 0) << "trace " << k + 1;
    }
  }
}

TEST_F(RadanConversionTest, GpsTimeMarks) {
  // TMF: start and end record; the end time missing.
  auto record = [](std::vector<uint8_t>& b, size_t at, int32_t tick, double lat, double lon, double alt, double time) {
    // A record takes 40 bytes: the tick at offset 4, then latitude, longitude, altitude and time
    // as doubles from offset 8.
    vtest::PutI32(b, at + 4, tick);
    vtest::PutF64(b, at + 8, lat);
    vtest::PutF64(b, at + 16, lon);
    vtest::PutF64(b, at + 24, alt);
    vtest::PutF64(b, at + 32, time);
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> entries;  // scan, tick
    bool gpsTimes;
  } cases[] = {{"start and end only", {}, false}, {"scan ticks", {{0, 1000}, {5, 4000}, {9, 9000}}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    vtest::DztRecipe d;
    Write("LINE.DZT", d);
    // The file is a start record, 8 bytes per scan entry and an end record, so the end record's
    // position depends on the number of entries.
    std::vector<uint8_t> tmf(80 + 8 * c.entries.size(), 0);
    // Positions are degrees and minutes run together, so 4830.0 is 48 degrees 30 minutes, or 48.5.
    // The time is hours, minutes and seconds: 120000 is noon, or 43200 seconds.
    record(tmf, 0, 0, 4830.0, 1215.0, 500, 120000.0);
    for (size_t j = 0; j < c.entries.size(); ++j) {
      vtest::PutI32(tmf, 40 + 8 * j, c.entries[j].first);
      vtest::PutI32(tmf, 44 + 8 * j, c.entries[j].second);
    }
    // The end time is 0, which counts as missing. It is made from the ticks, which are
    // milliseconds: 60000 after the start is 43200 + 60 = 43260.
    record(tmf, 40 + 8 * c.entries.size(), 60000, 4831.0, 1216.0, 510, 0);
    vtest::WriteBytes(Input("LINE.TMF"), tmf);
    Import.ReadTraceHeader = c.gpsTimes;
    ASSERT_FALSE(Convert({"LINE.DZT"}));
    const std::vector<uint8_t> report = vtest::ReadBytes(project.root() / "IMPORT.REP");
    const std::string text(report.begin(), report.end());
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(RawFiles().at(0).string());
    ASSERT_EQ(p.headers.size(), 10u);
    if (!c.gpsTimes) {
      EXPECT_NE(text.find("gps-end time not available - has been created automatically"), std::string::npos);
      EXPECT_NE(text.find("gps-start time   43200.00 gps-end time   43260.00"), std::string::npos);
      EXPECT_DOUBLE_EQ(p.headers[0].ReceiverX, 48.5);
      EXPECT_DOUBLE_EQ(p.headers[0].ReceiverZ, 500);
      EXPECT_DOUBLE_EQ(p.headers[0].TimeCollect, 43200);
      EXPECT_DOUBLE_EQ(p.headers[9].ReceiverX, 48 + 31.0 / 60);
      EXPECT_DOUBLE_EQ(p.headers[9].TimeCollect, 43260);
      // Without scan entries just the first and the last trace get a time; those between are not
      // interpolated.
      EXPECT_DOUBLE_EQ(p.headers[5].TimeCollect, 0);
    } else {
      EXPECT_NE(text.find("first scan          0 at time       1000"), std::string::npos);
      EXPECT_NE(text.find("last scan          9 at time       9000"), std::string::npos);
      EXPECT_DOUBLE_EQ(p.headers[0].TimeCollect, 43201);
      // A trace with an entry gets the start time plus its tick: 4000 gives 43200 + 4 = 43204.
      // Trace 4 has no entry and stays at 0.
      EXPECT_DOUBLE_EQ(p.headers[5].TimeCollect, 43204);
      EXPECT_DOUBLE_EQ(p.headers[9].TimeCollect, 43209);
      EXPECT_DOUBLE_EQ(p.headers[3].TimeCollect, 0);
    }
  }
}

TEST_F(RadanConversionTest, DamagedHeadersAreTold) {
  struct Case {
    const char* name;
    // Changes the bytes of a well-formed recording, so one thing is wrong per case. The sample
    // count is a 16-bit word at offset 4 and the bits per sample one at offset 6.
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* message;
  } cases[] = {
      {"no samples", [](std::vector<uint8_t>& b) { vtest::PutU16(b, 4, 0); }, "samples per scan 0 not within 1..65000"},
      {"12 bits", [](std::vector<uint8_t>& b) { vtest::PutU16(b, 6, 12); }, "bits per sample 12 not 8, 16 or 32"},
      {"cut header", [](std::vector<uint8_t>& b) { b.resize(100); }, "file ends within the header"},
      // Ten scans of 64 samples hold no scan of 4,464.
      {"more samples than the file holds", [](std::vector<uint8_t>& b) { vtest::PutU16(b, 4, 4464); },
       "samples per scan 4464 do not fit the file size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Messages of the case before would otherwise satisfy the text search below.
    prompter->clear();
    std::vector<uint8_t> bytes = vtest::BuildDzt(vtest::DztRecipe{});
    c.damage(bytes);
    vtest::WriteBytes(Input("BAD.DZT"), bytes);
    EXPECT_TRUE(Convert({"BAD.DZT"}));
    EXPECT_TRUE(prompter->sawText("error during reading fileheader " + Input("BAD.DZT").string() + " - " + c.message));
    // A refused recording must not leave a started profile behind.
    EXPECT_TRUE(RawFiles().empty());
  }
}

// Bytes behind the last whole scan (a cut recording, or a header whose
// sample count is not the recording's) are told once, and in the report.
TEST_F(RadanConversionTest, BytesBehindTheLastWholeScanAreTold) {
  struct Case {
    const char* name;
    int samples;  // as the header states
    int extra;    // bytes behind the ten scans of 64 samples
    int traces;
    const char* told;
  } cases[] = {
      {"whole scans", 64, 0, 10, nullptr},
      {"a cut last scan", 64, 100, 10,
       "100 bytes behind the last whole scan of {} are not imported - 10 scans of 64 samples"},
      {"a wrong sample count", 300, 0, 2,
       "80 bytes behind the last whole scan of {} are not imported - 2 scans of 300 samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    prompter->clear();
    std::vector<uint8_t> bytes = vtest::BuildDzt(vtest::DztRecipe{});
    // Changes the header alone; the data behind it stay ten scans of 64 samples.
    vtest::PutU16(bytes, 4, uint16_t(c.samples));
    bytes.resize(bytes.size() + size_t(c.extra), 0x80);
    vtest::WriteBytes(Input("CUT.DZT"), bytes);
    // Leftover bytes are a warning and not a failure, so the whole scans are still converted.
    EXPECT_FALSE(Convert({"CUT.DZT"}));
    ASSERT_EQ(RawFiles().size(), 1u);
    EXPECT_EQ(vtest::ReadConvertedProfile(RawFiles()[0].string()).traces, c.traces);
    std::ifstream in(project.root() / "IMPORT.REP", std::ios::binary);
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!c.told) {
      EXPECT_TRUE(prompter->shown.empty());
      continue;
    }
    std::string told = c.told;
    // The message holds the full path of the input, which is known only at run time, so the table
    // has a placeholder for it.
    told.replace(told.find("{}"), 2, Input("CUT.DZT").string());
    // Exactly one message, so the text must not be repeated for the same file.
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text, told);
    EXPECT_EQ(prompter->shown[0].kind, PromptKind::Warning);
    EXPECT_NE(report.find("  " + told), std::string::npos);
  }
}

}  // namespace
