// SEG-2, the radar formats and the simple binary formats, checked against
// their byte tables by struct-based readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/Paths.h"
#include "ExportTestSupport.h"
#include "output/BinaryExport.h"
#include "output/ExportFormats.h"
#include "output/RadarWriters.h"
#include "platform/BinaryIO.h"

namespace {

using namespace vtest;

// Shared by the binary format tests: Export picks the writer by its format name, and the tests
// compare the resulting bytes or the oracle's reading of them with expected numbers.
class BinaryFormatsTest : public ExportFixture {
 protected:
  // Exports as format Name; the output is ASCII/<File>.
  bool Export(const std::filesystem::path& data, const std::string& name, const std::string& file,
              const std::string& companion = "") {
    // The name goes into the settings and also selects the kind, so both agree. It has to be a
    // known format, since the lookup result is dereferenced without a check.
    ExportSettings.ExportFormat = name;
    Files.OutputDataFileName = (Ascii() / file).string();
    // An empty companion clears the name that an earlier export may have set.
    ExportSettings.ExportCompanionFileName = companion.empty() ? "" : (Ascii() / companion).string();
    return ExportProfileToBinary(data.string(), FindExportFormat(name)->Kind);
  }
  // toInt gives 0 for an entry that is missing or not a whole number, so use this for integer
  // fields.
  static std::vector<int> Ints(const QJsonValue& v) {
    std::vector<int> out;
    for (const QJsonValue& x : v.toArray()) out.push_back(x.toInt());
    return out;
  }
};

TEST_F(BinaryFormatsTest, Seg2PointersDescriptorsAndStrings) {
  ProfileRecipe recipe;
  recipe.format = 2;
  recipe.traces = 2;
  recipe.samples = 100;
  recipe.sample = [](int t, int s) { return float(t * 1000 - s); };
  recipe.header = [](int t, TTraceRecordWithSamples& h) {
    h.ReceiverX = 12.5 * t;
    h.ReceiverY = -3;
    h.ReceiverZ = 0;
    h.ShotX = 1e6 + t;
    // The delay must come out in seconds: 4 ns is written as 4.00000E-09.
    h.TimeDelay = 4;  // ns
  };
  const auto data = WriteProfile("LINE1", recipe);
  ASSERT_TRUE(Export(data, "SEG2", "LINE1.SG2"));
  const QJsonObject s = Oracle({"seg2", (Ascii() / "LINE1.SG2").string()}).toObject();
  EXPECT_EQ(s["id"].toInt(), 0x3A55);
  EXPECT_EQ(s["revision"].toInt(), 1);
  EXPECT_EQ(s["pointer_bytes"].toInt(), 8);
  EXPECT_EQ(s["count"].toInt(), 2);
  EXPECT_EQ(Ints(s["string_terminator"]), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(Ints(s["line_terminator"]), (std::vector<int>{1, 10, 13}));
  // The first trace follows the 32-byte file block, 4 bytes of pointer per trace and 72 bytes of
  // strings: 32 + 8 + 72 = 112. The second comes after 284 bytes of trace block and 200 bytes of
  // samples, at 596.
  EXPECT_EQ(Ints(s["pointers"]), (std::vector<int>{112, 596}));
  EXPECT_EQ(s["first_trace"].toInt(), 112);
  EXPECT_EQ(s["size"].toInt(), 112 + 2 * (284 + 200));
  const QJsonArray strings = s["strings"].toArray();
  ASSERT_EQ(strings.size(), 3);
  EXPECT_EQ(strings[0].toString(), "UNITS METERS");
  EXPECT_EQ(strings[1].toString(), "SPR_SHAFT_INTERVAL  1.00000000000E+00");
  EXPECT_EQ(strings[2].toString(), "Y_AXIS  TIME");
  const QJsonArray traces = s["traces"].toArray();
  for (int t = 1; t <= 2; ++t) {
    const QJsonObject tr = traces[t - 1].toObject();
    EXPECT_EQ(tr["id"].toInt(), 0x4422);
    EXPECT_EQ(tr["size"].toInt(), 284);
    EXPECT_EQ(tr["data_size"].toInt(), 200);
    EXPECT_EQ(tr["samples"].toInt(), 100);
    // Code 1 marks 16-bit integers, which is what format 2 profiles hold; 100 samples make the 200
    // data bytes above.
    EXPECT_EQ(tr["format"].toInt(), 1);
    EXPECT_EQ(tr["strings_end"].toInt(), 284);
    const QJsonArray texts = tr["strings"].toArray();
    ASSERT_EQ(texts.size(), 6);
    // The channel number is the trace number, padded with zeros to five digits.
    EXPECT_EQ(texts[0].toString().toStdString(), "CHANNEL_NUMBER 0000" + std::to_string(t));
    EXPECT_EQ(texts[1].toString(), "DELAY  4.00000E-09");
    EXPECT_EQ(texts[2].toString(), "DESCALING_FACTOR 1.0");
    EXPECT_EQ(texts[3].toString(), "SAMPLE_INTERVAL  5.00000E-10");
    // Receiver x is 12.5 for trace 1 and 25 for trace 2, hence the leading digits 1.25 and 2.50
    // with exponent 1.
    EXPECT_EQ(texts[4].toString().toStdString(), "RECEIVER_LOCATION  " + std::string(t == 1 ? "1.25" : "2.50") +
                                                     "000000000E+01 -3.00000000000E+00  0.00000000000E+00");
    // Shot x is 1000001 or 1000002, so the trace number appears as the sixth decimal. This shows
    // that a large coordinate keeps its last metre.
    EXPECT_EQ(texts[5].toString().toStdString(),
              "SOURCE_LOCATION  1.00000" + std::to_string(t) + "00000E+06  0.00000000000E+00  0.00000000000E+00");
    const QJsonArray v = tr["values"].toArray();
    for (int k = 1; k <= 100; ++k) ASSERT_EQ(v[k - 1].toInt(), t * 1000 - k);
  }
}

TEST_F(BinaryFormatsTest, Seg2FloatDepthAndMillisecondProfiles) {
  struct Case {
    const char* timeUnit;
    float dt;
    const char* axis;
    const char* interval;
  };
  // Milliseconds are converted to seconds, 2 ms to 2.00000E-03. A METER axis is a depth, and its
  // interval of 0.25 is written unchanged.
  for (const Case& c : {Case{"ms", 2, "Y_AXIS  TIME", "SAMPLE_INTERVAL  2.00000E-03"},
                        Case{"METER", 0.25f, "Y_AXIS DEPTH", "SAMPLE_INTERVAL  2.50000E-01"}}) {
    SCOPED_TRACE(c.timeUnit);
    ProfileRecipe recipe;
    recipe.timeUnit = c.timeUnit;
    recipe.dt = c.dt;
    recipe.samples = 5;
    // Eighths are exact in float, so the value can be compared for equality after the round trip.
    recipe.sample = [](int t, int s) { return t + s / 8.0f; };
    const auto data = WriteProfile("LINE1", recipe);
    ASSERT_TRUE(Export(data, "SEG2", "LINE1.SG2"));
    const QJsonObject s = Oracle({"seg2", (Ascii() / "LINE1.SG2").string()}).toObject();
    EXPECT_EQ(s["strings"].toArray()[2].toString(), c.axis);
    // Three pointers put the first trace at 32 + 12 + 72 = 116. A trace takes 284 bytes plus 5
    // floats of 4 bytes, 304 together.
    EXPECT_EQ(Ints(s["pointers"]), (std::vector<int>{116, 116 + 304, 116 + 2 * 304}));
    const QJsonObject tr = s["traces"].toArray()[2].toObject();
    // Float samples are stored as code 4.
    EXPECT_EQ(tr["format"].toInt(), 4);
    EXPECT_EQ(tr["strings"].toArray()[3].toString(), c.interval);
    EXPECT_EQ(tr["values"].toArray()[4].toDouble(), 3 + 5 / 8.0);
  }
}

TEST_F(BinaryFormatsTest, Seg2KeepsTheFirst16383Traces) {
  ProfileRecipe recipe;
  recipe.format = 2;
  // More traces than the format can point to. The size of the pointer block is a 16-bit number and
  // a pointer takes 4 bytes: 16383 * 4 = 65532 still fits, one more would give 65536.
  recipe.traces = 20000;
  recipe.samples = 1;
  const auto data = WriteProfile("LINE1", recipe);
  ASSERT_TRUE(Export(data, "SEG2", "LINE1.SG2"));
  EXPECT_TRUE(prompter_->sawText("max. number of traces for SEG2-format is restricted to 16383"));
  // The limit is also written back to the global Profile, so code that runs after the export sees
  // the reduced count.
  EXPECT_EQ(Profile.NumberOfTraces, 16383);
  const auto b = Bytes(Ascii() / "LINE1.SG2");
  EXPECT_EQ(le::getU16(b.data(), 4), 65532);
  EXPECT_EQ(le::getU16(b.data(), 6), 16383);
  // With one 16-bit sample per trace, a trace takes 284 + 2 bytes. The first starts after the file
  // block, the full pointer block and the strings, at 65636.
  const size_t first = 4 * 16383 + 104, step = 284 + 2;
  EXPECT_EQ(b.size(), first + 16383 * step);
  // The last pointer is at index 16382 and must lead to the last trace kept.
  EXPECT_EQ(le::getU32(b.data(), 32 + 4 * 16382), first + 16382 * step);
  // The seventh trace, at index 6. Its strings begin after the 32-byte block, and the first two
  // bytes there are a length, so the text starts at byte 34.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[first + 6 * step + 34]), 20), "CHANNEL_NUMBER 00007");
}

TEST_F(BinaryFormatsTest, RadanSixteenBitsPadsToPowerOfTwoWithMarkers) {
  ProfileRecipe recipe;
  recipe.format = 2;
  recipe.traces = 2;
  // 500 is no power of two; the export has to fill up to 512.
  recipe.samples = 500;
  recipe.dt = 0.5f;
  recipe.startTime = -2;
  recipe.dx = 0.25f;
  // Sample 3 is close to the lower 16-bit limit to test the shift to unsigned values.
  recipe.sample = [](int t, int s) { return s == 3 ? -32000.0f : float(t * 10 + s); };
  recipe.header = [](int t, TTraceRecordWithSamples& h) { h.Marker = t == 2 ? 5 : 0; };
  const auto data = WriteProfile("LINE1", recipe);
  ASSERT_TRUE(Export(data, "RADAN 16Bit", "LINE1.DZT"));
  const QJsonObject d = Oracle({"dzt", (Ascii() / "LINE1.DZT").string()}).toObject();
  EXPECT_EQ(d["tag"].toInt(), 255);
  EXPECT_EQ(d["offset"].toInt(), 1024);
  EXPECT_EQ(d["samples"].toInt(), 512);
  EXPECT_EQ(d["bits"].toInt(), 16);
  EXPECT_EQ(d["scans_per_second"].toDouble(), 0);
  // One over the trace spacing: 1 / 0.25 = 4.
  EXPECT_EQ(d["scans_per_meter"].toDouble(), 4);
  EXPECT_EQ(d["position"].toDouble(), -2);
  // The time range covers the padded length, 512 * 0.5, not the 500 samples of the profile.
  EXPECT_EQ(d["range"].toDouble(), 256);
  EXPECT_EQ(d["channels"].toInt(), 1);
  EXPECT_TRUE(d["rest_zero"].toBool());
  EXPECT_EQ(d["size"].toInt(), 1024 + 2 * 512 * 2);
  const QJsonArray traces = d["traces"].toArray();
  for (int t = 1; t <= 2; ++t) {
    const std::vector<int> v = Ints(traces[t - 1]);
    // The first two samples of a scan are replaced: the first by a fixed word, the second by a
    // word that differs when the trace has a marker. Sample values can therefore be compared from
    // the third on.
    EXPECT_EQ(v[0], 0xFFFF);
    EXPECT_EQ(v[1], t == 2 ? 0xE100 : 0x7000);
    // Samples are shifted by 32768 to become unsigned, so -32000 is stored as 768.
    EXPECT_EQ(v[2], 768);  // -32000
    EXPECT_EQ(v[3], t * 10 + 4 + 32768);
    // The 512 - 500 = 12 filling samples hold 32768, which is zero after the shift.
    EXPECT_EQ(std::count(v.begin() + 500, v.end(), 32768), 12);
  }
}

TEST_F(BinaryFormatsTest, RadanThirtyTwoBitsKeepsTheFloatValues) {
  ProfileRecipe recipe;
  recipe.traces = 2;
  recipe.samples = 6;
  // The two values of 2e9 lie beyond the writer's range and must come out clipped to 1024000000
  // with their sign kept.
  recipe.sample = [](int t, int s) { return s == 4 ? 2e9f : s == 5 ? -2e9f : float(t) * 2.5f + float(s); };
  recipe.header = [](int t, TTraceRecordWithSamples& h) { h.Marker = t == 1 ? 1 : 0; };
  const auto data = WriteProfile("LINE1", recipe);
  ExportSettings.ExportInputScaling = 3;  // not for 32-bit samples
  ASSERT_TRUE(Export(data, "RADAN 32Bit", "LINE1.DZT"));
  const QJsonObject d = Oracle({"dzt", (Ascii() / "LINE1.DZT").string()}).toObject();
  EXPECT_EQ(d["bits"].toInt(), 32);
  // Six samples are filled up to the next power of two, with zeros since 32-bit samples are signed
  // and not shifted.
  EXPECT_EQ(d["samples"].toInt(), 8);
  const QJsonArray traces = d["traces"].toArray();
  // 5.5 and 8.5 round to the even neighbours.
  EXPECT_EQ(Ints(traces[0]), (std::vector<int>{1, 20000, 6, 1024000000, -1024000000, 8, 0, 0}));
  EXPECT_EQ(Ints(traces[1]), (std::vector<int>{2, 0, 8, 1024000000, -1024000000, 11, 0, 0}));
}

TEST_F(BinaryFormatsTest, PulseEkkoHeaderTextAndTraceRecords) {
  {
    // The trace comments are taken from this file in the project folder, so it has to exist before
    // the export.
    std::ofstream comments(Root() / "COMMENT.FIL", std::ios::binary);
    comments << "one\r\ntwo\r\nthree\r\nfour\r\nfifth comment line, longer than 28 characters\r\n";
  }
  ProfileRecipe recipe;
  recipe.format = 2;
  recipe.traces = 3;
  recipe.samples = 4;
  recipe.dt = 0.5f;
  recipe.startTime = -2;
  recipe.dx = 0.05f;
  recipe.profileStart = 10;
  recipe.dataType = 1;
  recipe.sample = [](int t, int s) { return float(t * 100 + s); };
  recipe.header = [](int t, TTraceRecordWithSamples& h) {
    // Trace 3 with marker 105 receives the fifth comment line, while trace 2 with marker 5
    // receives none. A marker value below 100 is thus not taken as a line number here.
    h.Marker = t == 2 ? 5 : t == 3 ? 105 : 0;
    h.ReceiverX = 1.5;
    h.ReceiverY = 2.5;
    h.ReceiverZ = 3.5;
    h.ShotX = 4.5;
    h.ShotY = 5.5;
    h.ShotZ = 6.5;
  };
  recipe.more = [] {
    // Header comments count from 1.
    Profile.HeaderComments[1] = "first comment";
    Profile.HeaderComments[2] = "second";
    Profile.NominalFrequency = 250;
    Profile.SourceReceiverDistance = 0.4f;
  };
  const auto data = WriteProfile("LINE1", recipe);
  // Unlike the 32-bit RADAN export, this one applies the scaling: sample 101 is expected as 202.
  ExportSettings.ExportInputScaling = 2;
  ASSERT_TRUE(Export(data, "PULSEEKKO", "LINE1.DT1", "LINE1.HD"));
  // Lines end in two carriage returns and a line feed. Time zero is at point 4 because the start
  // of -2 ns lies 4 steps of 0.5 before it; the window is 4 * 0.5 = 2, and the last of three
  // traces stands at 10 + 2 * 0.05 = 10.1. Data type 1 gives the CMP/WARR survey mode.
  EXPECT_EQ(Text(Ascii() / "LINE1.HD"),
            "1\r\r\nfirst comment\r\r\nsecond\r\r\n"
            "NUMBER OF TRACES   =     3\r\r\n"
            "NUMBER OF PTS/TRC  =    4\r\r\n"
            "TIMEZERO AT POINT  =    4\r\r\n"
            "TOTAL TIME WINDOW  =     2.0000\r\r\n"
            "STARTING POSITION  =    10.0000\r\r\n"
            "FINAL POSITION     =    10.1000\r\r\n"
            "STEP SIZE USED     =     0.0500\r\r\n"
            "POSITION UNITS     = METER\r\r\n"
            "NOMINAL FREQUENCY  =   250.0000\r\r\n"
            "ANTENNA SEPARATION =     0.4000\r\r\n"
            "PULSER VOLTAGE (V) = 0\r\r\n"
            "NUMBER OF STACKS   = 1\r\r\n"
            "SURVEY MODE        = CMP/WARR \r\r\n");
  // The reader is given the sample count, here 4, as its last argument.
  const QJsonArray traces = Oracle({"dt1", (Ascii() / "LINE1.DT1").string(), "4"}).toObject()["traces"].toArray();
  ASSERT_EQ(traces.size(), 3);
  for (int t = 1; t <= 3; ++t) {
    const QJsonObject tr = traces[t - 1].toObject();
    const QJsonArray s = tr["singles"].toArray();
    // The 25 numbers at the head of a trace record, beginning with trace number, position and
    // sample count. The position is computed with the float spacing widened to double, because
    // 0.05f is not exactly 0.05. The receiver and shot coordinates 1.5 to 6.5 stand at places 15
    // to 20, and the last number is 1 when a comment is present.
    const std::vector<float> want = {float(t),
                                     float(10 + (t - 1) * double(0.05f)),
                                     4,
                                     3.5f,
                                     0,
                                     2,
                                     2,
                                     1,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     1.5f,
                                     2.5f,
                                     3.5f,
                                     4.5f,
                                     5.5f,
                                     6.5f,
                                     0,
                                     0,
                                     0,
                                     0,
                                     t == 3 ? 1.0f : 0.0f};
    for (int k = 0; k < 25; ++k) EXPECT_EQ(float(s[k].toDouble()), want[size_t(k)]) << t << " single " << k + 1;
    // The comment field is 28 characters wide: longer lines are cut, and a trace without a comment
    // gets blanks.
    EXPECT_EQ(tr["comment"].toString().toStdString(), t == 3 ? "fifth comment line, longer t" : std::string(28, ' '));
    EXPECT_EQ(Ints(tr["values"]),
              (std::vector<int>{2 * (t * 100 + 1), 2 * (t * 100 + 2), 2 * (t * 100 + 3), 2 * (t * 100 + 4)}));
  }
}

TEST_F(BinaryFormatsTest, MalaAndRamacTextsBesideTheSamples) {
  ProfileRecipe recipe;
  recipe.format = 2;
  recipe.traces = 2;
  recipe.samples = 3;
  recipe.dt = 0.25f;
  recipe.startTime = 1.5;
  recipe.dx = 0.1f;
  // Trace 2 gives -8, -18 and -28, so signs and byte order both show up in the result.
  recipe.sample = [](int t, int s) { return float(t - 10 * s); };
  recipe.more = [] {
    Profile.NominalFrequency = 500;
    Profile.SourceReceiverDistance = 0.2f;
    Profile.HeaderComments[1] = "site A";
  };
  const auto data = WriteProfile("LINE1", recipe);
  ASSERT_TRUE(Export(data, "MALA RD3", "LINE1.RD3", "LINE1.RAD"));
  // The frequency is the sampling rate in MHz, 1000 / 0.25 = 4000, not the antenna's 500. The time
  // window is 3 * 0.25 = 0.75, and the stop position is one spacing behind the start because there
  // are two traces.
  EXPECT_EQ(Lines(Ascii() / "LINE1.RAD"), (std::vector<std::string>{"SAMPLES:   3",
                                                                    "FREQUENCY:  4000.000",
                                                                    "FREQUENCY STEPS: 1",
                                                                    "SIGNAL POSITION: 0",
                                                                    "RAW SIGNAL POSITION: 0",
                                                                    "DISTANCE FLAG: 1",
                                                                    "TIME FLAG: 0",
                                                                    "PROGRAM FLAG: 0",
                                                                    "EXTERNAL FLAG: 0",
                                                                    "TIME INTERVAL: 0",
                                                                    "DISTANCE INTERVAL:    0.1000",
                                                                    "OPERATOR:",
                                                                    "CUSTOMER:",
                                                                    "SITE:",
                                                                    "ANTENNAS:   500",
                                                                    "ANTENNA ORIENTATION:",
                                                                    "ANTENNA SEPARATION:    0.2000",
                                                                    "COMMENT:site A",
                                                                    "TIMEWINDOW:    0.7500",
                                                                    "STACKS: 1",
                                                                    "STACK EXPONENT: 1",
                                                                    "STACKING TIME: 0",
                                                                    "LAST TRACE:       2",
                                                                    "STOP POSITION:    0.1000",
                                                                    "SYSTEM CALIBRATION: 0",
                                                                    "START POSITION:    0.0000"}));
  const QJsonArray traces = Oracle({"rd3", (Ascii() / "LINE1.RD3").string(), "3"}).toObject()["traces"].toArray();
  EXPECT_EQ(Ints(traces[1]), (std::vector<int>{-8, -18, -28}));

  // Another base name keeps the MALA files, which the last line of the test still needs.
  ASSERT_TRUE(Export(data, "RAMAC-BOREHOLE", "LINE2.RD3", "LINE2.RAD"));
  const std::vector<std::string> rad = Lines(Ascii() / "LINE2.RAD");
  ASSERT_EQ(rad.size(), 29u);
  EXPECT_EQ(rad[0], "  4000.000,Sampling frequency");
  EXPECT_EQ(rad[5], "3 ,Number of samples");
  EXPECT_EQ(rad[8], "    1.5000 ,start time   :");
  EXPECT_EQ(rad[10], "2 ,Measure no");
  EXPECT_EQ(rad[13], "-2500 , Level");
  EXPECT_EQ(rad[20], " 0 , Level");
  EXPECT_EQ(rad[28], " 0 , Offset level");
  // Both formats store the samples alike; they differ in the text file beside them.
  EXPECT_EQ(Bytes(Ascii() / "LINE2.RD3"), Bytes(Ascii() / "LINE1.RD3"));
}

TEST_F(BinaryFormatsTest, BgrEmrWritesOneSafeUniqueFilePerTrace) {
  // Four records of 1024 blanks. A trace refers to a record through its ensemble number.
  std::string records(4 * 1024, ' ');
  // Writes the name of record k, counted from 1. The text must have eight characters, otherwise
  // the replacement changes the length and shifts the records behind it.
  const auto name = [&records](int k, const std::string& text) { records.replace(size_t(k - 1) * 1024, 8, text); };
  name(1, "ST 12   ");
  // Dots, slashes and a control character in a name must not reach the file system as a path.
  name(2, "../x\\y\x01.");
  name(3, "........");
  records[3 * 1024 + 1023] = 'Z';
  {
    std::ofstream bge(Root() / "ROHDATA" / "LINE1.BGE", std::ios::binary);
    bge << records;
  }
  ProfileRecipe recipe;
  recipe.format = 2;
  recipe.traces = 4;
  recipe.samples = 3;
  recipe.dt = 0.5f;
  recipe.startTime = -12;
  recipe.sample = [](int t, int s) { return float(t * 10 + s); };
  // Trace 4 uses record 1 again, so two traces ask for the same file name.
  recipe.header = [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t == 4 ? 1 : t; };
  const auto data = WriteProfile("LINE1", recipe);
  ExportSettings.ExportFormat = "BGREMR";
  // This format builds its own file names, so no name is given; for that reason the test calls the
  // export without the helper.
  Files.OutputDataFileName.clear();
  ASSERT_TRUE(ExportProfileToBinary(data.string(), kBinaryKindBgrEmr));
  EXPECT_EQ(Names(Ascii()),
            (std::vector<std::string>{"ST_12___.BIN", "ST_12____2.BIN", "________.BIN", "___x_y__.BIN"}));
  // The setting ends up with the file of the last trace.
  EXPECT_EQ(Files.OutputDataFileName, Ascii().string() + "/ST_12____2.BIN");
  const auto b = Bytes(Ascii() / "___x_y__.BIN");
  // The record is copied in front as a header of 1024 bytes, followed by three 16-bit samples.
  ASSERT_EQ(b.size(), 1024u + 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[205]), 5), "    2");   // TimeRange 1.5
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[211]), 4), " 500");    // dt x 1000
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[631]), 6), "   -12");  // StartTime
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[638]), 6), "     3");  // samples
  // Third sample of trace 2: 2 * 10 + 3 = 23.
  EXPECT_EQ(le::getI16(b.data(), 1024 + 4), 23);

  // A trace whose ensemble names a record the file does not hold.
  recipe.header = [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t == 2 ? 9 : 1; };
  const auto other = WriteProfile("LINE1", recipe);
  EXPECT_FALSE(ExportProfileToBinary(other.string(), kBinaryKindBgrEmr));
  EXPECT_TRUE(prompter_->sawText("error during reading inputfile " + ShownName(BgrEmrRecordFileName(other.string()))));

  // Without the record file the same export stops earlier, when opening it, and the message
  // changes from reading to opening.
  std::filesystem::remove(Root() / "ROHDATA" / "LINE1.BGE");
  prompter_->clear();
  EXPECT_FALSE(ExportProfileToBinary(other.string(), kBinaryKindBgrEmr));
  EXPECT_TRUE(prompter_->sawText("error during opening inputfile " + ShownName(BgrEmrRecordFileName(other.string()))));
}

TEST_F(BinaryFormatsTest, NwfGeotelAndFree32Bit) {
  ProfileRecipe recipe;
  recipe.format = 3;
  recipe.traces = 3;
  recipe.samples = 100;
  recipe.dt = 0.8f;
  recipe.startTime = 2.5;
  recipe.sample = [](int t, int s) {
    // Small negatives, values at and beyond 32000 and a half, to show how each format rounds and
    // clips.
    const float v[] = {-1, -16, 32000, -32000, 15.5f, 40000};
    return s <= 6 ? v[s - 1] : float(t + s);
  };
  const auto data = WriteProfile("LINE1", recipe);
  ASSERT_TRUE(Export(data, "NWF", "LINE1"));
  const QJsonObject n = Oracle({"nwf", (Ascii() / "LINE1").string()}).toObject();
  EXPECT_EQ(n["traces"].toInt(), 3);
  EXPECT_EQ(n["samples"].toInt(), 100);
  // The sampling rate in MHz: 1000 / 0.8 = 1250.
  EXPECT_EQ(n["frequency"].toInt(), 1250);
  // The start time is stored as a whole number, so 2.5 comes back as 2.
  EXPECT_EQ(n["start"].toInt(), 2);
  // A header of 16 bytes, then 100 samples of 2 bytes for each of the three traces.
  EXPECT_EQ(n["size"].toInt(), 16 + 3 * 200);
  // Index 1 is trace 2, whose seventh sample is 2 + 7 = 9. The 15.5 is rounded to 16 and the 40000
  // is clipped to 32000.
  const std::vector<int> first = Ints(n["values"].toArray()[1]);
  EXPECT_EQ(std::vector<int>(first.begin(), first.begin() + 7),
            (std::vector<int>{-1, -16, 32000, -32000, 16, 32000, 9}));

  ASSERT_TRUE(Export(data, "GEOTEL", "LINE2"));
  const auto g = Bytes(Ascii() / "LINE2");
  // 512 header bytes, all zero, and one byte per sample.
  ASSERT_EQ(g.size(), 512u + 300);
  EXPECT_TRUE(std::all_of(g.begin(), g.begin() + 512, [](uint8_t b) { return b == 0; }));
  // The bytes lie around a centre of 128, with a step of 16 in the sample value: -16 gives 127 and
  // 15.5 gives 129, while -1 and 8 stay at 128. Large values stop at 0 and 255.
  EXPECT_EQ(std::vector<int>(g.begin() + 512, g.begin() + 519), (std::vector<int>{128, 127, 255, 0, 129, 255, 128}));

  ASSERT_TRUE(Export(data, "FREE 32BIT", "LINE3"));
  const auto f = Bytes(Ascii() / "LINE3");
  // No header at all: 3 * 100 samples of 4 bytes.
  ASSERT_EQ(f.size(), 1200u);
  // Fifth sample of trace 2. The fraction survives because the floats are written without
  // rounding.
  EXPECT_EQ(le::getF32(f.data(), 4 * 100 + 4 * 4), 15.5f);
  // The very last value, trace 3, sample 100: 3 + 100.
  EXPECT_EQ(le::getF32(f.data(), 4 * 299), 103.0f);
}

}  // namespace
