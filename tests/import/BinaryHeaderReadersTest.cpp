// Header and record readers of the binary import formats, on files that
// reader_fixtures.py builds with struct from the formats' byte tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "import/BgrBhruHeader.h"
#include "import/BgrEmrHeader.h"
#include "import/BgrEmrNewHeader.h"
#include "import/BgrHeliHeader.h"
#include "import/BisonHeader.h"
#include "import/CspHeader.h"
#include "import/DmtHeader.h"
#include "import/FreeHeader.h"
#include "import/GeoscanRecords.h"
#include "import/InfrasenseRecords.h"
#include "import/NwfHeader.h"
#include "import/OsuHeader.h"
#include "import/SesRecords.h"
#include "import/UtsiHeader.h"
#include "import/UwbTrace.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

// All five readers of the sample count test refuse with this one text.
constexpr char kCheckMessage[] = "error during checking fileheader values - please check format";

class BinaryReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The readers put their results into global state, so each test has to start from the
    // defaults.
    ResetProgramState();
    // Expected values depend on these units, such as the 50 mm that become 0.05; the axis decides
    // that a line start goes to StartX.
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
    Profile.ProfileDirectionAxis = "X";
  }
  // Writes the named case and opens it with record size 1.
  void Open(const std::string& name, RecordFile& file) {
    const fs::path path = folder.root() / (name + ".bin");
    const ScriptResult r = RunTestScript("reader_fixtures.py", {name, path.string()});
    // A failed ASSERT leaves only this helper, not the test that called it; the reads after it
    // then run on a file that was not opened.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(file.Open(path.string(), 1, RecordFileMode::Read));
  }
  vtest::ProfileFixture folder;
  ScopedScriptedPrompter prompter;
};

TEST_F(BinaryReadersTest, SampleCountsThatCannotBeRightAreRefused) {
  // Counts beyond 65,000 (70,000 must not turn into 4,464 by a 16-bit cut)
  // are refused with the check message before they size anything. GEOSCAN32
  // counts the low half of its field: 4,464 samples, more than its file holds.
  struct Case {
    const char* fixture;
    // Brings readers with different parameters to one signature; the lambdas capture nothing, so
    // they convert to plain function pointers.
    bool (*read)(RecordFile&);
  };
  const Case cases[] = {
      {"nwf-70000", [](RecordFile& f) { return ReadNwfHeader(f); }},
      {"csp-65001", [](RecordFile& f) { return ReadCspHeader(f); }},
      {"utsi-70000", [](RecordFile& f) { return ReadUtsiHeader(f); }},
      {"geoscan-70000", [](RecordFile& f) { int32_t mode = 0; return ReadGeoscanHeader(f, mode, {}); }},
      {"uwb-65001", [](RecordFile& f) { uint8_t m = 0; return ReadUwbTrace(f, m); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    prompter->clear();
    // A value no fixture holds: a refused header must not have touched the count.
    Profile.NumberOfSamples = 77;
    RecordFile f;
    Open(c.fixture, f);
    EXPECT_FALSE(c.read(f));
    EXPECT_TRUE(prompter->sawText(kCheckMessage));
    EXPECT_EQ(Profile.NumberOfSamples, 77);
  }
}

TEST_F(BinaryReadersTest, CspAndNwf) {
  RecordFile csp;
  Open("csp", csp);
  ASSERT_TRUE(ReadCspHeader(csp));
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.4f);
  EXPECT_EQ(Profile.NumberOfSamples, 256);
  EXPECT_FLOAT_EQ(float(Profile.StartTime), -2.0f);
  // The position after the call is part of the result, as the next read goes on from there.
  EXPECT_EQ(csp.PositionBytes(), 512);

  RecordFile nwf;
  Open("nwf", nwf);
  ASSERT_TRUE(ReadNwfHeader(nwf));
  EXPECT_EQ(Profile.NumberOfTraces, 3);
  EXPECT_EQ(Profile.NumberOfSamples, 400);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.8f);
  EXPECT_EQ(Profile.StartTime, -7);

  // Frequency 0 keeps the dialog's increment.
  Profile.TimeIncrement = 0.25f;
  RecordFile zero;
  Open("nwf-zero-frequency", zero);
  ASSERT_TRUE(ReadNwfHeader(zero));
  // The header read before left 0.8, so 0.25 can only be the value set just above.
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.25f);
  // A zero frequency is accepted silently, without the check message.
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(BinaryReadersTest, UtsiStrings) {
  Import.ImportReadTraceIncrement = true;
  Import.SavedImportReadStartTime = true;
  // Starts as true, so the reader has to clear it once it finds an increment.
  Import.ImportTraceIncrementMissing = true;
  RecordFile f;
  Open("utsi", f);
  ASSERT_TRUE(ReadUtsiHeader(f));
  EXPECT_EQ(Profile.HeaderComments[1], "LINE1 site AB");
  // The stored byte is 4, and (4 + 1) x 20 is 100.
  EXPECT_FLOAT_EQ(Profile.TimeRange, 100) << "(byte 4 + 1) x 20; an empty string 8 keeps it";
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.05f) << "50 mm in metres";
  EXPECT_FALSE(Import.ImportTraceIncrementMissing);
  EXPECT_FLOAT_EQ(Profile.SourceReceiverDistance, 0.6f);
  EXPECT_EQ(Profile.StartTime, -12.5);
  EXPECT_EQ(Profile.NumberOfSamples, 512);
  EXPECT_EQ(Import.ImportBitsPerSample, 32);
  // The increment is derived as range over samples, 100 / 512, so it has to follow the final
  // sample count.
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 100.0f / 512);

  // A file that ends after the first block keeps 100 and 256 samples.
  ResetProgramState();
  RecordFile shortFile;
  Open("utsi-short", shortFile);
  // The missing blocks are no failure. The state was reset before, so 256 samples and 16 bits are
  // not left over from the first file, which gave 512 and 32.
  ASSERT_TRUE(ReadUtsiHeader(shortFile));
  EXPECT_FLOAT_EQ(Profile.TimeRange, 100);
  EXPECT_EQ(Profile.NumberOfSamples, 256);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 100.0f / 256);
  EXPECT_EQ(Import.ImportBitsPerSample, 16);
}

TEST_F(BinaryReadersTest, OsuFields) {
  // Has to be set before the read, which takes the byte order from this setting and not from an
  // argument.
  Import.SavedImportSwapBytes = true;
  RecordFile f;
  Open("osu", f);
  float factor = 0;
  ReadOsuHeader(f, factor);
  EXPECT_FLOAT_EQ(factor, 100) << "1 / (0.256 / (2.56 x 10))";
  EXPECT_FLOAT_EQ(Profile.TimeRange, 200);
  EXPECT_EQ(Profile.NumberOfSamples, 500);
  // 200 / 500, range over samples.
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.4f);
  EXPECT_EQ(f.PositionBytes(), 1024);

  // A third item of 0 gives the factor 16, not a division by zero.
  Profile.TimeRange = 30;
  RecordFile zero;
  Open("osu-zero", zero);
  ReadOsuHeader(zero, factor);
  // The variable still held 100 from the first file, so 16 shows that the call wrote it.
  EXPECT_FLOAT_EQ(factor, 16);
  EXPECT_FLOAT_EQ(Profile.TimeRange, 30) << "no fourth item keeps the range";
}

TEST_F(BinaryReadersTest, BisonLines) {
  RecordFile f;
  Open("bison", f);
  int32_t mode = -1, bytes = 0, samples = 0;
  ReadBisonHeader(mode, bytes, samples, f);
  EXPECT_EQ(mode, 1) << "W, then L: the last letter wins";
  EXPECT_EQ(Profile.NumberOfTraces, 2);
  EXPECT_EQ(samples, 512);
  EXPECT_EQ(Profile.NumberOfSamples, 512);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.2f);
  EXPECT_EQ(Profile.StartTime, -3.5);
  // With 2 traces the header has 25 + 16 = 41 lines. Measuring from the end of the file avoids
  // fixing their length here.
  EXPECT_EQ(bytes, f.SizeBytes() - 1024) << "25 lines, 8 per trace and two bytes";
  EXPECT_EQ(f.PositionBytes(), bytes);

  RecordFile etx;
  Open("bison-etx", etx);
  ReadBisonHeader(mode, bytes, samples, etx);
  // All three outputs still hold the values of the first file, so 202 has to come from this call.
  EXPECT_EQ(bytes, 202) << "two end-of-text bytes end the header at once";
}

TEST_F(BinaryReadersTest, GeoscanHeaderAndRecords) {
  // The expected date is a local time; with a fixed zone the test gives the same text on every
  // machine. tzset makes the change take effect.
  setenv("TZ", "UTC", 1);
  tzset();
  Import.ImportReadTraceIncrement = true;
  for (const bool readStart : {false, true}) {
    SCOPED_TRACE(readStart);
    // Set anew in each pass: without the start option the reader must leave 7 and 9 alone.
    Profile.StartX = 7;
    Profile.EndX = 9;
    RecordFile f;
    Open("geoscan", f);
    int32_t mode = 0;
    ASSERT_TRUE(ReadGeoscanHeader(f, mode, {readStart}));
    EXPECT_EQ(f.PositionBytes(), 512);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(Profile.NumberOfTraces, 2);
    EXPECT_EQ(Profile.NumberOfSamples, 8);
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, 40);
    // 8 samples of 40.
    EXPECT_FLOAT_EQ(Profile.TimeRange, 320);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.05f);
    EXPECT_FALSE(Import.ImportTraceIncrementMissing);
    EXPECT_EQ(Profile.DateOfAcquisition, "10.04.2017 12:34:56");
    EXPECT_DOUBLE_EQ(Profile.StartX, readStart ? 2.5 : 7);
    // The end is start plus (traces - 1) times increment: 2.5 + 1 x 0.05 = 2.55. The increment is
    // a float, hence the tolerance.
    EXPECT_NEAR(Profile.EndX, readStart ? 2.55 : 9, 1e-6);
  }
  // Without "read traceincr." the increment is 1 and missing.
  Import.ImportReadTraceIncrement = false;
  // Both record layouts have to give the same values; they differ only in the bytes per record.
  for (const char* name : {"geoscan", "geoscan-mode2"}) {
    SCOPED_TRACE(name);
    RecordFile f;
    Open(name, f);
    int32_t mode = 0;
    ASSERT_TRUE(ReadGeoscanHeader(f, mode, {}));
    EXPECT_EQ(Profile.TraceIncrement, 1);
    EXPECT_TRUE(Import.ImportTraceIncrementMissing);
    // The header reader stops at 512, so this step has to come before the first trace is read.
    SeekGeoscanTraces(f);
    EXPECT_EQ(f.PositionBytes(), 1536 + 32);
    for (int t = 1; t <= 2; ++t) {
      ASSERT_TRUE(ReadGeoscanTrace(f, mode));
      EXPECT_DOUBLE_EQ(CurrentTraceHeader.Distance, t);
      EXPECT_DOUBLE_EQ(CurrentTraceHeader.ReceiverX, 2);
      EXPECT_DOUBLE_EQ(CurrentTraceHeader.ReceiverY, -3);
      EXPECT_DOUBLE_EQ(CurrentTraceHeader.ReceiverZ, 0.4);
      EXPECT_EQ(CurrentTraceHeader.Marker, 104 + t) << "a comment marker code as stored";
      EXPECT_DOUBLE_EQ(CurrentTraceHeader.TimeCollect, 12 * 3600 + 34 * 60 + 56);
      // Samples count from 1: the first trace holds 0.5 to 7.5, the second 1.5 to 8.5.
      EXPECT_FLOAT_EQ(TraceData[1], 0.5f + float(t - 1));
      EXPECT_FLOAT_EQ(TraceData[8], 7.5f + float(t - 1));
    }
    // With 8 samples a record takes 68 bytes, or 76 with mode 2. Ending exactly at the file size
    // shows that both records were stepped over in full.
    EXPECT_EQ(f.PositionBytes(), f.SizeBytes()) << "records of 36 + 4n bytes, 8 more with mode 2";
  }
}

TEST_F(BinaryReadersTest, InfrasenseGroupsAndLineStart) {
  int32_t c1 = 0, c2 = 0;
  struct Group {
    uint8_t b0, b1, b2;
    int32_t channel1, channel2;
  };
  // Three bytes hold two signed 12-bit values. Channel 1 is the low half of b1 above b0: 0x734 is
  // 1844, and 0xF05 is 3845 - 4096 = -251. Channel 2 is b2 above the high half of b1, left in the
  // upper bits of a 16-bit word: 0x12A0 is 4768, and 0xF010 is 61456 - 65536 = -4080.
  for (const Group& g : {Group{0x34, 0xA7, 0x12, 1844, 4768}, Group{0x05, 0x0F, 0x00, -251, 0},
                         Group{0x00, 0x17, 0xF0, 1792, -4080}}) {
    UnpackInfrasenseGroup(g.b0, g.b1, g.b2, c1, c2);
    EXPECT_EQ(c1, g.channel1);
    EXPECT_EQ(c2, g.channel2);
  }

  for (const bool coordinates : {false, true}) {
    SCOPED_TRACE(coordinates);
    ResetProgramState();
    // The reset has wiped what SetUp set; without the axis, line start and end would have no field
    // to go to.
    Profile.ProfileDirectionAxis = "X";
    Import.ImportReadCoordinates = coordinates;
    Profile.NumberOfSamples = 255;  // the dialog's count
    RecordFile f;
    Open("infrasense", f);
    // One record serves the header and all traces of a file. It carries the line start and the
    // empty-trace flag from one read to the next, so it must not be renewed in between.
    InfrasenseRecord record;
    ReadInfrasenseHeader(f, record, {true});
    EXPECT_EQ(f.PositionBytes(), 768);
    EXPECT_EQ(record.FirstCounter, 1000);
    EXPECT_FLOAT_EQ(record.CountsPerUnit, 100);
    EXPECT_FLOAT_EQ(Profile.TimeRange, 25.5f);
    EXPECT_FLOAT_EQ(record.ChannelTimeRange[2], 40);
    // 25.5 / 255, so the increment is worked out with the dialog's count, before that drops to
    // 254.
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.1f);
    EXPECT_EQ(Profile.NumberOfSamples, 254);
    EXPECT_EQ(record.ChannelCount, 2);

    // Starts as true, so the reader has to clear it for a good trace.
    bool skip = true;
    ASSERT_TRUE(ReadInfrasenseTrace(f, skip, record));
    EXPECT_FALSE(skip);
    EXPECT_EQ(TraceData[1], 1844);
    EXPECT_EQ(TraceData2[1], 4768);
    EXPECT_EQ(TraceData[2], -251);
    EXPECT_EQ(TraceData2[3], -4080);
    EXPECT_TRUE(record.StartFound);
    // 10 matches the first counter over the counts per unit, 1000 / 100.
    EXPECT_FLOAT_EQ(record.LineStart, 10);

    ASSERT_TRUE(ReadInfrasenseTrace(f, skip, record));
    EXPECT_TRUE(record.ZeroTrace);
    EXPECT_EQ(skip, coordinates) << "an empty trace is dropped only when coordinates are read";

    // Cleared first, so the 1 below can only come from this read.
    CurrentTraceHeader.Marker = 0;
    ASSERT_TRUE(ReadInfrasenseTrace(f, skip, record));
    EXPECT_EQ(CurrentTraceHeader.Marker, 1) << "the trace after an empty one";
    EXPECT_FALSE(skip);
    EXPECT_FLOAT_EQ(record.LineEnd, 12.5f);
    if (coordinates) {
      // Only with coordinates read do the line's ends reach the profile, and the trace increment
      // is then 0.
      EXPECT_EQ(Profile.StartX, 10);
      EXPECT_EQ(Profile.EndX, 12.5);
      EXPECT_EQ(Profile.TraceIncrement, 0);
    }
    // The file holds three traces; a fourth read reports the end.
    EXPECT_FALSE(ReadInfrasenseTrace(f, skip, record));
  }
}

TEST_F(BinaryReadersTest, SesBlocks) {
  for (const int channels : {2, 3}) {
    SCOPED_TRACE(channels);
    RecordFile f;
    Open(channels == 2 ? "ses" : "ses-three", f);
    ReadSesPreamble(f);
    EXPECT_EQ(f.PositionBytes(), 128);
    SesRecord record;
    // The channel count found here goes into the record, from which ReadSesTrace takes it, so
    // header and trace have to be read in turn.
    ASSERT_TRUE(ReadSesHeader(f, record.ChannelCount));
    EXPECT_EQ(record.ChannelCount, channels);
    EXPECT_EQ(Profile.NumberOfSamples, 480);
    EXPECT_DOUBLE_EQ(Profile.StartTime, 200);
    EXPECT_FLOAT_EQ(Profile.TimeRange, 1000);
    // 1000 / 480.
    EXPECT_NEAR(Profile.TimeIncrement, 2.0833, 1e-4);
    EXPECT_EQ(CurrentTraceHeader.ReceiverX, 10.5);
    EXPECT_EQ(CurrentTraceHeader.ShotY, -20.25);
    ASSERT_TRUE(ReadSesTrace(f, record));
    // The word is taken as unsigned: 65534 / 2 is 32767. Read as signed, it would be -1.
    EXPECT_EQ(TraceData[1], 32767) << "word FFFE halved";
    EXPECT_EQ(TraceData[2], 50);
    EXPECT_EQ(TraceData[3], 3);
    if (channels == 2) {
      EXPECT_EQ(TraceData2[2], 50);
    }
    // The next block is found whatever the channel count; a rate of 0 is 2.
    ASSERT_TRUE(ReadSesHeader(f, record.ChannelCount));
    EXPECT_EQ(CurrentTraceHeader.ReceiverX, 11.5);
    EXPECT_DOUBLE_EQ(Profile.StartTime, 10000);
    EXPECT_FLOAT_EQ(Profile.TimeRange, 50000);
  }
}

TEST_F(BinaryReadersTest, UwbTraceIsScaled) {
  // The reader applies this factor itself, so it has to be set before the call; the samples come
  // out as 3, 6, 9 and 12.
  Profile.InputValueScaling = 2;
  RecordFile f;
  Open("uwb", f);
  uint8_t marker = 0;
  ASSERT_TRUE(ReadUwbTrace(f, marker));
  EXPECT_EQ(marker, 9);
  EXPECT_EQ(Profile.NumberOfSamples, 4);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.1f);
  // 4 samples of 0.1.
  EXPECT_FLOAT_EQ(Profile.TimeRange, 0.4f);
  for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(TraceData[size_t(i)], 3.0f * float(i));
  // One call takes header and samples together, so at the end of the file the next call fails.
  EXPECT_FALSE(ReadUwbTrace(f, marker));
}

TEST_F(BinaryReadersTest, FreeHeaderSizes) {
  // 0, negative sizes and 200001 are ignored and leave the file at its start; only 100 moves it.
  // The contents of the file do not matter.
  for (const int32_t size : {0, -4, 200001, 100}) {
    RecordFile f;
    Open("csp", f);
    SkipFreeHeader(f, size);
    EXPECT_EQ(f.PositionBytes(), size == 100 ? 100 : 0) << size;
  }
}

TEST_F(BinaryReadersTest, BgrEmrFieldsAndCopy) {
  const fs::path copyName = folder.root() / "copy.BGE";
  RecordFile f, copy;
  Open("bgr-emr", f);
  ASSERT_TRUE(copy.Open(copyName.string(), 1, RecordFileMode::Create));
  int32_t marker = -1, stack = 0;
  ASSERT_TRUE(ReadBgrEmrHeader(f, copy, true, marker, stack));
  // The copy has to be closed before it is read back below, or its bytes may not have reached the
  // disk.
  copy.Close();
  EXPECT_EQ(f.PositionBytes(), 1024);
  const TTraceHeaderRecord& h = CurrentTraceHeader;
  EXPECT_EQ(h.Distance, 100);
  EXPECT_EQ(Profile.SourceReceiverDistance, 2);
  EXPECT_EQ(h.ReceiverX, 101) << "a blank field: distance + half the antenna distance";
  // The two sides lie symmetrically about the distance: with 100 and an antenna distance of 2 they
  // are 101 and 99.
  EXPECT_EQ(h.ShotX, 99);
  EXPECT_EQ(h.ReceiverY, 5.5);
  EXPECT_EQ(h.ShotZ, -1.25);
  EXPECT_EQ(h.ReceiverZ, -1.25);
  EXPECT_EQ(h.ShotY, 7) << "the characters before the first that does not fit";
  EXPECT_EQ(stack, 8);
  EXPECT_FLOAT_EQ(Profile.TimeRange, 500);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.8f);
  EXPECT_EQ(marker, 1);
  EXPECT_EQ(h.Marker, 1);
  EXPECT_EQ(Profile.StartTime, -12.5);
  EXPECT_FLOAT_EQ(h.TimeDelay, -12.5f);
  EXPECT_EQ(Profile.NumberOfSamples, 600);
  EXPECT_EQ(h.SampleCount, 600);
  std::ifstream original(folder.root() / "bgr-emr.bin", std::ios::binary), copied(copyName, std::ios::binary);
  std::string a(1024, '\0'), b;
  // Takes the whole copy, so bytes beyond the 1024 of the header would fail the comparison.
  original.read(a.data(), 1024);
  b.assign(std::istreambuf_iterator<char>(copied), {});
  EXPECT_EQ(a, b);

  RecordFile two, none;
  Open("bgr-emr-marker2", two);
  // Without the copy flag the second file may stay unopened. The marker still holds 1 from the
  // first header, so the reader has to write the 0.
  ASSERT_TRUE(ReadBgrEmrHeader(two, none, false, marker, stack));
  EXPECT_EQ(marker, 0) << "\" 2\" is no marker";
}

TEST_F(BinaryReadersTest, BgrNewLayouts) {
  struct Case {
    const char* fixture;
    float factor;
    bool gainMode;
    bool gainsZero;
  };
  for (const Case& c : {Case{"bgr-new", 0, true, false}, Case{"bgr-heli", 1.5f, false, false},
                        Case{"bgr-dmt", 1.5f, true, true}}) {
    SCOPED_TRACE(c.fixture);
    ResetProgramState();
    RecordFile f, none;
    Open(c.fixture, f);
    // Zeroed because window 15 is checked below to be untouched; rows and windows count from 1.
    BgrGainWindows windows{};
    // The calibration outputs start at 9 and gainMode at the opposite of the expected value, so a
    // reader that leaves one unset fails.
    float offsetB = 0, offsetA = 0, calOffset = 9, calZero = 9, calFactor = 9;
    float calOffset2 = 0, calZero2 = 0, calFactor2 = 0;
    bool floats = false, gainMode = !c.gainMode;
    int32_t stack = 0;
    const std::string name = c.fixture;
    bool fits = false;
    if (name == "bgr-new")
      fits = ReadBgrEmrNewHeader(f, none, false, windows, offsetB, offsetA, calOffset, calZero, calFactor, floats,
                                 gainMode, stack);
    else if (name == "bgr-heli")
      fits = ReadBgrHeliHeader(f, none, false, windows, offsetB, offsetA, calOffset, calZero, calFactor, floats,
                               gainMode, stack, calOffset2, calZero2, calFactor2);
    else
      fits = ReadDmtHeader(f, none, false, windows, offsetB, offsetA, calOffset, calZero, calFactor, floats, gainMode,
                           stack);
    ASSERT_TRUE(fits);
    EXPECT_EQ(f.PositionBytes(), 1024);
    // These two fields are checked only for the layouts other than bgr-heli.
    if (name != "bgr-heli") {
      EXPECT_EQ(CurrentTraceHeader.FieldRecordNumber, 4);
      EXPECT_DOUBLE_EQ(CurrentTraceHeader.CMPX, 12.3);
    }
    EXPECT_EQ(CurrentTraceHeader.ReceiverX, 101);
    EXPECT_EQ(stack, 8);
    EXPECT_FLOAT_EQ(Profile.TimeRange, 250);
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.4f);
    EXPECT_TRUE(floats);
    EXPECT_EQ(offsetA, -6);
    EXPECT_EQ(offsetB, 4);
    EXPECT_EQ(calFactor, c.factor);
    EXPECT_EQ(calZero, 0);
    EXPECT_EQ(calOffset, 0);
    EXPECT_EQ(gainMode, c.gainMode);
    EXPECT_EQ(Profile.StartTime, -3);
    EXPECT_EQ(Profile.NumberOfSamples, 100);
    // Window 1 runs from 10 to 19, window 14 from 140 to 149. The third column repeats after ten,
    // so window 12 expects 2.
    for (size_t w = 1; w <= 14; ++w) {
      EXPECT_EQ(windows[w][0], int32_t(10 * w));
      EXPECT_EQ(windows[w][1], int32_t(10 * w + 9));
      EXPECT_EQ(windows[w][2], c.gainsZero ? 0 : int32_t(w % 10));
      EXPECT_EQ(windows[w][3], c.gainsZero ? 0 : 2);
      EXPECT_EQ(windows[w][4], 3);
      EXPECT_EQ(windows[w][5], int32_t(w));
    }
    EXPECT_EQ(windows[15][0], 0) << "14 windows in this layout";
    if (name == "bgr-heli") {
      EXPECT_EQ(calFactor2, 2.5f);
      EXPECT_EQ(calZero2, 10);
      EXPECT_EQ(calOffset2, -1);
      int32_t sampleNumber = 0;
      ASSERT_TRUE(ReadBgrTimeBlock(f, sampleNumber));
      // 12:34:56.78 as seconds of the day; TraceTime holds the same time in hundredths.
      EXPECT_NEAR(CurrentTraceHeader.TimeCollect, 45296.78, 1e-9);
      EXPECT_EQ(CurrentTraceHeader.TraceTime, 4529678);
      EXPECT_EQ(sampleNumber, 123);
      // Steps over the samples between two time blocks: 100 floats of 4 bytes.
      f.SeekBytes(f.PositionBytes() + 400);
      ASSERT_TRUE(ReadBgrTimeBlock(f, sampleNumber));
      EXPECT_EQ(sampleNumber, -1) << "00005 leaves one digit";
      // 1:02:03.04, which is 3600 + 120 + 3.04.
      EXPECT_NEAR(CurrentTraceHeader.TimeCollect, 3723.04, 1e-9);
    }
  }
}

TEST_F(BinaryReadersTest, BgrBhruSamplesFromRangeAndRecordLength) {
  RecordFile f, none;
  Open("bgr-bhru", f);
  BgrGainWindows windows{};
  float offsetB = 0, offsetA = 0;
  bool gainMode = false;
  int32_t stack = 0;
  ASSERT_TRUE(ReadBgrBhruHeader(f, none, false, windows, offsetB, offsetA, gainMode, stack));
  EXPECT_FLOAT_EQ(Profile.TimeRange, 500);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.8f);
  // The range gives 500 / 0.8 = 625 samples, but the record of 2224 bytes has room for (2224 -
  // 1024) / 2 = 600, and the smaller count holds.
  EXPECT_EQ(Profile.NumberOfSamples, 600) << "625 from the range, cut by the record length 1024 + 2 x 600";
  EXPECT_EQ(offsetA, -6);
  EXPECT_EQ(offsetB, 4);
  EXPECT_TRUE(gainMode);
  // This layout fills window 16, where the three above stop at 14.
  EXPECT_EQ(windows[16][5], 16);
  EXPECT_EQ(CurrentTraceHeader.FieldRecordNumber, 4);
}

}  // namespace
