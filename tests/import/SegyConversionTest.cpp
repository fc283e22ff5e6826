// SEG-Y and SEGY-PRISM traces through the conversion driver, against segyio
// (fixtures it writes, and the real recordings of the samples folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>

#include "ConversionTestBase.h"
#include "core/HeaderRecord.h"
#include "core/NumericByteOrder.h"
#include "import/ImportDialog.h"
#include "import/ImportStart.h"
#include "import/SegyTraces.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "support/PythonScript.h"
#include "support/Requirements.h"

namespace {

const fs::path kSamples = fs::path(VORLEN_SAMPLES_DIR) / "segy";

// One trace as segyio reads it.
struct OracleTrace {
  // The numbers are the stored header values, before any scalar; the tests apply coordScalar and
  // elevScalar themselves through Scale.
  int64_t sx = 0, sy = 0, gx = 0, gy = 0, offset = 0, gelev = 0, selev = 0, gdatum = 0, sdatum = 0;
  int64_t coordScalar = 0, elevScalar = 0, delay = 0, samples = 0;
  std::vector<float> data;
};

std::vector<OracleTrace> ParseTraces(const std::string& text) {
  std::vector<OracleTrace> traces;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // A trace line has a colon between its header values and its samples; other output of the
    // script is passed over.
    if (line.find(':') == std::string::npos) continue;
    std::istringstream in(line);
    OracleTrace t;
    // Takes the colon as a token of its own, so blanks must stand around it; glued to the first
    // sample it would swallow that.
    std::string colon;
    in >> t.sx >> t.sy >> t.gx >> t.gy >> t.offset >> t.gelev >> t.selev >> t.gdatum >> t.sdatum >> t.coordScalar >>
        t.elevScalar >> t.delay >> t.samples >> colon;
    double v = 0;
    while (in >> v) t.data.push_back(float(v));
    traces.push_back(std::move(t));
  }
  return traces;
}

// A failing script is recorded, not thrown: the parsed list may then be short, which is why the
// callers assert its size.
std::vector<OracleTrace> RunOracle(const std::vector<std::string>& args) {
  const ScriptResult r = RunTestScript("segy_trace_oracle.py", args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return ParseTraces(r.output);
}

double Scale(int64_t scalar) { return scalar == 0 ? 1.0 : scalar > 0 ? double(scalar) : 1.0 / double(-scalar); }

class SegyConversionTest : public ConversionTest {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    Import.ImportFormat = "SEGY";
    // Called after the format is named and before the switches below, so that the defaults cannot
    // undo them.
    SetFormatDefaults();
    Import.ReadFileHeader = true;
    Import.ReadTraceHeader = false;
    Import.IEEEBoolean = true;
    Import.ReadStartTimeBoolean = true;
  }
  // big is the file's byte order and means swapping; the choice lives in two settings that are
  // kept the same here.
  void ByteOrder(bool big) {
    Import.ImportSwapHeader = big;
    Import.SavedImportSwapBytes = big;
  }
  // Converts one file of the input folder and reads the profile back.
  vtest::ReadProfile ConvertOne(const std::string& name, int32_t code = 20) {
    // Convert returns true when the import failed. The codes are 20 for SEGY and 47 for
    // SEGY-PRISM.
    EXPECT_FALSE(Convert({name}, code));
    const std::vector<fs::path> outputs = RawFiles();
    EXPECT_EQ(outputs.size(), 1u);
    // Without an output the caller gets an empty profile and its own checks fail, instead of an
    // access to outputs[0].
    if (outputs.empty()) return {};
    return vtest::ReadConvertedProfile(outputs[0].string());
  }
  // The comparison is exact, since both sides hold singles. An ASSERT in here leaves only this
  // function, so a caller goes on with its other checks.
  static void ExpectSamples(const vtest::ReadProfile& p, const std::vector<OracleTrace>& expected) {
    ASSERT_EQ(p.data.size(), expected.size());
    for (size_t t = 0; t < expected.size(); ++t) {
      ASSERT_EQ(size_t(p.samples), expected[t].data.size());
      for (size_t s = 0; s < expected[t].data.size(); ++s)
        ASSERT_EQ(p.data[t][s], expected[t].data[s]) << std::setprecision(12) << p.data[t][s] << " " << expected[t].data[s] << " trace " << t + 1 << " sample " << s + 1;
    }
  }
};

// How a fixture is converted: by the driver with the byte order set, as the
// command line converts it, or through the dialog with its format's options.
enum class Road { Driver, CommandLine, Dialog };

// Stands in for the command line: it names the file that StartDirectImportConversion converts.
struct StartFileServices : ImportStartServices {
  std::string file;
  std::string StartFile() override { return file; }
};

TEST_F(SegyConversionTest, SegyioFixturesOfEveryFormatAndByteOrder) {
  struct Case {
    const char* endian;
    int format;
    const char* amplitude;  // of float samples
  };
  // Two byte orders times five formats, plus the two float formats again with small amplitudes: 14
  // cases, each converted on three roads.
  std::vector<Case> cases;
  for (const char* endian : {"big", "little"}) {
    for (int format : {1, 2, 3, 5, 8}) cases.push_back({endian, format, "1000"});
    for (int format : {1, 5}) cases.push_back({endian, format, "0.01"});
  }
  for (const Case& c : cases) {
    for (const Road road : {Road::Driver, Road::CommandLine, Road::Dialog}) {
      SCOPED_TRACE(testing::Message() << c.endian << " format " << c.format << " amplitude " << c.amplitude << " road "
                                      << int(road));
      // Run again for each road, since a conversion leaves its settings in the global state.
      SetUp();
      const fs::path file = Input("FIX.SGY");
      const std::vector<OracleTrace> expected =
          RunOracle({"fixture", file.string(), c.endian, std::to_string(c.format), c.amplitude});
      ASSERT_EQ(expected.size(), 5u);
      vtest::ReadProfile p;
      if (road == Road::Driver) {
        ByteOrder(std::string(c.endian) == "big");
        p = ConvertOne("FIX.SGY");
      } else {
        // As a user starts: the settings of the dialog, 16-bit profiles.
        Import.ImportFormat.clear();
        // Exact samples are expected in spite of this: the dialog road picks 32-bit output itself,
        // the command line road leaves the choice to the conversion.
        Profile.DataFormatCode = 2;
        Import.SavedImportReadStartTime = true;
        TImportDialogModel m;
        ImportDialogFormCreate(m);
        if (road == Road::CommandLine) {
          StartFileServices services;
          services.file = file.string();
          Import.DirectImportFormat = 20;
          EXPECT_TRUE(StartDirectImportConversion(m, services));
          // This road writes below the folder of the input file, with the name filled up with
          // underscores to eight characters.
          const fs::path output = Input("ROHDATA") / "FIX_____.DAT";
          p = vtest::ReadConvertedProfile(output.string());
        } else {
          InputFormatBoxChange(m, "SEGY");
          m.OutputFormatBox.Text = "new 32 bit floating point";
          // Must be alive while the conversion runs, as it answers the file dialog; the one answer
          // holds one file.
          ScopedScriptedFileChooser chooser;
          chooser->answers = {{file.string()}};
          ImportStartServices services;
          StartImportConversion(m, services);
          const std::vector<fs::path> outputs = RawFiles();
          ASSERT_EQ(outputs.size(), 1u);
          p = vtest::ReadConvertedProfile(outputs[0].string());
        }
      }
      ASSERT_TRUE(p.ok);
      // gtest evaluates the streamed text only on failure, so front() is not called on an empty
      // list.
      EXPECT_TRUE(prompter->shown.empty()) << prompter->shown.front().text;
      EXPECT_EQ(p.traces, 5);
      EXPECT_FLOAT_EQ(p.timeIncrement, 4) << "4000 microseconds in ms";
      EXPECT_EQ(Profile.StartTime, 12) << "the first trace's delay";
      ExpectSamples(p, expected);
      // The distances (offsets, each under its trace's scalar) place the line.
      const double first = double(expected[0].offset) * Scale(expected[0].coordScalar);
      const double last = double(expected[4].offset) * Scale(expected[4].coordScalar);
      EXPECT_DOUBLE_EQ(p.startX, first);
      EXPECT_FLOAT_EQ(p.traceIncrement, float((last - first) / 4));
      for (size_t t = 0; t < expected.size(); ++t) {
        const OracleTrace& e = expected[t];
        const TTraceHeaderRecord& h = p.headers[t];
        const double scale = Scale(e.coordScalar), elevation = Scale(e.elevScalar);
        EXPECT_EQ(h.TraceNumber, int32_t(t + 1));
        EXPECT_DOUBLE_EQ(h.ShotX, double(e.sx) * scale);
        EXPECT_DOUBLE_EQ(h.ShotY, double(e.sy) * scale);
        EXPECT_DOUBLE_EQ(h.ReceiverX, double(e.gx) * scale);
        EXPECT_DOUBLE_EQ(h.ReceiverY, double(e.gy) * scale);
        EXPECT_DOUBLE_EQ(h.CMPX, (double(e.sx) + double(e.gx)) * scale / 2);
        EXPECT_DOUBLE_EQ(h.Distance, double(e.offset) * scale);
        // The datum elevations count only if both surface elevations are 0. A receiver datum of 0
        // in turn falls back to the shot's height.
        if (e.gelev == 0 && e.selev == 0) {
          EXPECT_DOUBLE_EQ(h.ShotZ, double(e.sdatum) * elevation) << "the datum elevations stand in";
          EXPECT_DOUBLE_EQ(h.ReceiverZ, e.gdatum != 0 ? double(e.gdatum) * elevation : h.ShotZ);
        } else {
          EXPECT_DOUBLE_EQ(h.ShotZ, double(e.selev) * elevation);
          EXPECT_DOUBLE_EQ(h.ReceiverZ, double(e.gelev) * elevation);
        }
        EXPECT_FLOAT_EQ(h.TimeDelay, float(e.delay));
      }
    }
  }
}

TEST_F(SegyConversionTest, RealRecordingsAsSegyioReadsThem) {
  VORLEN_REQUIRE_SAMPLE(kSamples);
  struct Case {
    const char* file;
    bool big;
  } cases[] = {{"f3.sgy", true}, {"f3-lsb.sgy", false}, {"Format1msb.sgy", true}, {"Format5lsb.sgy", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SetUp();
    fs::copy_file(kSamples / c.file, Input(c.file));
    const std::vector<OracleTrace> expected =
        RunOracle({"dump", (kSamples / c.file).string(), c.big ? "big" : "little"});
    ASSERT_EQ(expected.size(), 414u);
    ByteOrder(c.big);
    const vtest::ReadProfile p = ConvertOne(c.file);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.traces, 414);
    EXPECT_EQ(p.samples, 75) << "the file header's count, not the 462 of the trace headers";
    ExpectSamples(p, expected);
    // Fixed values of trace 11, the same in all four files, check the result without the help of
    // segyio.
    EXPECT_EQ(p.data[10][20], 0);
    EXPECT_EQ(p.data[10][25], -1170);
    EXPECT_EQ(p.data[10][53], -2609);
  }
}

// The offset field: the standard stores it without the coordinate scalar,
// this program's files under it. A file whose source and group coordinates
// lie as far apart as the stored offsets say is read as the standard has it;
// one whose values fit the scaled reading, or whose offset field holds
// something else (positions along a line, one of which equals the
// separation), keeps the scaled reading.
TEST_F(SegyConversionTest, OffsetsUnderTheScalarOnlyWhereTheFileWroteThemSo) {
  struct Case {
    const char* variant;
    double start, increment;  // of the profile; 0: as the distances give it
  } cases[] = {{"", 10, 10}, {"scaled", 10, 10}, {"positions", 0, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    SetUp();
    const fs::path file = Input("CMP.SGY");
    const ScriptResult written = RunTestScript("cmp_gather_segy.py", {file.string(), c.variant});
    ASSERT_EQ(written.exitCode, 0) << written.output;
    // The script prints the distance expected for each trace, in trace order.
    std::istringstream offsets(written.output);
    ByteOrder(true);
    const vtest::ReadProfile p = ConvertOne("CMP.SGY");
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.traces, 40);
    for (const TTraceHeaderRecord& h : p.headers) {
      double offset = -1;
      offsets >> offset;
      EXPECT_NEAR(h.Distance, offset, 1e-9) << "trace " << h.TraceNumber;
    }
    EXPECT_NEAR(p.startX, c.start, 1e-9);
    EXPECT_NEAR(p.traceIncrement, c.increment, 1e-6);
  }
}

TEST_F(SegyConversionTest, FirstTraceOfAnIbmRecordingWithItsOwnSampleCount) {
  const fs::path file = kSamples / "ld0042_file_00018.sgy_first_trace";
  VORLEN_REQUIRE_SAMPLE(file);
  const ScriptResult r = RunTestScript("segy_trace_oracle.py", {"npy", file.string() + ".npy"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::istringstream in(r.output);
  std::vector<float> expected;
  for (double v; in >> v;) expected.push_back(float(v));
  ASSERT_EQ(expected.size(), 2050u);
  fs::copy_file(file, Input("LD0042.SGY"));
  ByteOrder(true);
  // Takes the count from the trace header; with the switch off, as in the recordings above, the
  // file header's count is used.
  Import.ReadTraceHeader = true;
  const vtest::ReadProfile p = ConvertOne("LD0042.SGY");
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(p.data.size(), 1u);
  ASSERT_EQ(p.samples, 2050);
  for (size_t s = 0; s < expected.size(); ++s) ASSERT_EQ(p.data[0][s], expected[s]) << "sample " << s + 1;
}

}  // namespace

namespace {

// A SEG-Y file written byte by byte: 3,600 bytes of file headers (or none)
// and traces whose header fields are given by byte position.
struct Field {
  // at counts from 0 inside the 240-byte trace header, so {114, 2} is what the SEG-Y standard
  // calls bytes 115 and 116.
  int at, width;
  int64_t value;
};
struct Trace {
  std::vector<Field> fields;
  // Written to the file unchanged, so they must already be in the byte order that BuildSegy is
  // given.
  std::vector<uint8_t> samples;  // as stored
};

// Writes either byte order, as big says. The value is cut to width bytes in two's complement: -10
// in two bytes is FF F6, and 40000 is 9C 40, which a signed reader takes as -25536.
void PutBig(std::vector<uint8_t>& b, size_t at, int width, int64_t v, bool big) {
  for (int k = 0; k < width; ++k) {
    const int shift = 8 * (big ? width - 1 - k : k);
    b[at + size_t(k)] = uint8_t(uint64_t(v) >> shift);
  }
}

// Header fields are placed by file offsets from 0: sample interval in microseconds, samples per
// trace, format code and sweep length. Trace header fields a test does not name stay 0, and
// without file headers the first trace starts at byte 0.
std::vector<uint8_t> BuildSegy(bool big, int interval, int samples, int format, int sweep,
                               const std::vector<Trace>& traces, bool fileHeaders = true) {
  std::vector<uint8_t> file;
  if (fileHeaders) {
    file.assign(3600, 0x40);  // EBCDIC blanks
    // The text header fills the first 3200 bytes, the binary header the 400 after it.
    std::fill(file.begin() + 3200, file.end(), 0);
    PutBig(file, 3216, 2, interval, big);
    PutBig(file, 3220, 2, samples, big);
    PutBig(file, 3224, 2, format, big);
    PutBig(file, 3236, 2, sweep, big);
  }
  for (const Trace& t : traces) {
    std::vector<uint8_t> h(240, 0);
    for (const Field& f : t.fields) PutBig(h, size_t(f.at), f.width, f.value, big);
    file.insert(file.end(), h.begin(), h.end());
    file.insert(file.end(), t.samples.begin(), t.samples.end());
  }
  return file;
}

// The values count up from first and start again at 30000, which keeps them in the 16-bit range.
// Different values of first tell the traces apart.
std::vector<uint8_t> Int16Samples(int count, bool big, int first = 0) {
  std::vector<uint8_t> b(size_t(count) * 2);
  for (int s = 0; s < count; ++s) PutBig(b, size_t(s) * 2, 2, (first + s) % 30000, big);
  return b;
}

// Little-endian in every case, so it suits only files built with big = false.
std::vector<uint8_t> FloatSamples(const std::vector<float>& values) {
  std::vector<uint8_t> b(values.size() * 4);
  for (size_t s = 0; s < values.size(); ++s) vtest::PutF32(b, s * 4, values[s]);
  return b;
}

using SegyTraceTest = SegyConversionTest;

// Without the ps option 100 means microseconds and the delay milliseconds: in ns that is 100,000
// and 3,000,000. With it 100 ps are 0.1 ns and the delay is 3 ns. For a profile in ms the option
// moves both down by 1000, to 0.0001 and 0.003. A profile in ps takes the interval as ps even
// without the option, and the delay of 3 becomes 3000.
TEST_F(SegyTraceTest, TimeUnitsOfTheSampleInterval) {
  struct Case {
    const char* unit;
    bool ps;
    int interval;
    float increment;
    double delay;  // of a 3 ms delay
  } cases[] = {{"ns", false, 100, 100000, 3e6}, {"ns", true, 100, 0.1f, 3}, {"ms", false, 100, 0.1f, 3},
               {"ms", true, 100, 0.0001f, 0.003}, {"ps", false, 100, 100, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unit << (c.ps ? " ps/ns" : ""));
    SetUp();
    Profile.TimeDimension = c.unit;
    Import.TimeIncrementInPs = c.ps;
    ByteOrder(true);
    const Trace t{{{108, 2, 3}, {114, 2, 10}}, Int16Samples(10, true)};
    vtest::WriteBytes(Input("T.SGY"), BuildSegy(true, c.interval, 10, 3, 0, {t, t}));
    const vtest::ReadProfile p = ConvertOne("T.SGY");
    EXPECT_FLOAT_EQ(p.timeIncrement, c.increment);
    ASSERT_EQ(p.headers.size(), 2u);
    // The tolerance is relative because the delays run from 0.003 to 3,000,000.
    EXPECT_NEAR(p.headers[0].TimeDelay, c.delay, c.delay * 1e-6);
  }
}

TEST_F(SegyTraceTest, TracesLongerThanTheSampleLimit) {
  // 70,000 samples: the sweep of 35,000 ms over 0.5 ms samples.
  ByteOrder(true);
  Import.UseSweepLengthInsteadSampleNumber = true;
  const Trace first{{}, Int16Samples(70000, true, 1)}, second{{}, Int16Samples(70000, true, 7)};
  vtest::WriteBytes(Input("LONG.SGY"), BuildSegy(true, 500, 0, 3, 35000, {first, second}));
  const vtest::ReadProfile p = ConvertOne("LONG.SGY");
  // The profile stops at 65,000 samples; the 5,000 left over, 10,000 bytes, must be skipped or the
  // next header would be read out of sample data.
  ASSERT_EQ(p.samples, 65000);
  ASSERT_EQ(p.data.size(), 2u);
  EXPECT_EQ(p.data[0][64999], float(65000 % 30000));
  EXPECT_EQ(p.data[1][0], 7.0f) << "the second trace is read from its own start";
  EXPECT_EQ(p.data[1][64999], float((7 + 64999) % 30000));
}

TEST_F(SegyTraceTest, SampleFormatFromTheListWithoutFileHeaders) {
  // "4 byte IEEE" without "swap bytes": little-endian singles, also for
  // traces beyond the sample limit.
  Import.ReadFileHeader = false;
  Import.ReadTraceHeader = true;
  // An entry of the dialog's list, not a SEG-Y format code: the code 4 in a file header is
  // refused.
  Import.SEGYDataFormat = 4;
  ByteOrder(false);
  // 3e-21 and 4e20 lie outside the limits that set IBM samples to 0; IEEE samples must keep them.
  const std::vector<float> values = {1.5f, -2.25f, 3e-21f, 4e20f, 1e10f, -7};
  const Trace t{{{114, 2, 6}, {116, 2, 250}}, FloatSamples(values)};
  vtest::WriteBytes(Input("LIST.SGY"), BuildSegy(false, 0, 0, 0, 0, {t, t, t}, false));
  const vtest::ReadProfile p = ConvertOne("LIST.SGY");
  ASSERT_EQ(p.data.size(), 3u);
  ASSERT_EQ(p.samples, 6);
  EXPECT_FLOAT_EQ(p.timeIncrement, 0.25f);
  // The third trace is looked at since a wrong trace length would add up by then.
  for (size_t s = 0; s < values.size(); ++s) EXPECT_EQ(p.data[2][s], values[s]) << s;
}

TEST_F(SegyTraceTest, TheFileEndsWhereNoWholeTraceHeaderIsLeft) {
  ByteOrder(true);
  const Trace t{{}, Int16Samples(10, true)};
  std::vector<uint8_t> bytes = BuildSegy(true, 1000, 10, 3, 0, {t, t});
  bytes.resize(bytes.size() + 240, 0xFF);
  vtest::WriteBytes(Input("TAIL.SGY"), bytes);
  EXPECT_EQ(ConvertOne("TAIL.SGY").traces, 2);
  // A header and half the samples of a third trace.
  bytes.resize(bytes.size() + 10, 0xFF);
  // Ten of the 20 sample bytes are there now. ConvertOne finds one output again, so this run
  // replaces the first profile.
  vtest::WriteBytes(Input("TAIL.SGY"), bytes);
  EXPECT_EQ(ConvertOne("TAIL.SGY").traces, 2) << "a cut last trace is not counted";
}

TEST_F(SegyTraceTest, MarkerEventsBecomeCommentMarkersOnce) {
  ByteOrder(true);
  Import.ReadMarkerEvent = true;
  std::vector<Trace> traces;
  // An event becomes a marker only where it differs from the trace before: the second 5 gives 0.
  // The first new number gets 101, the next 102, and the 5 at the end finds its old 101 again.
  for (int64_t event : {5, 5, 0, 7, 5}) traces.push_back({{{192, 4, event}}, Int16Samples(4, true)});
  vtest::WriteBytes(Input("M.SGY"), BuildSegy(true, 1000, 4, 3, 0, traces));
  const vtest::ReadProfile p = ConvertOne("M.SGY");
  ASSERT_EQ(p.headers.size(), 5u);
  const std::vector<int16_t> expected = {101, 0, 0, 102, 101};
  for (size_t t = 0; t < 5; ++t) EXPECT_EQ(p.headers[t].Marker, expected[t]) << t;
  std::ifstream comments(project.root() / "COMMENT.FIL");
  std::string a, b, c;
  std::getline(comments, a);
  std::getline(comments, b);
  EXPECT_EQ(a.substr(0, 1), "5");
  EXPECT_EQ(b.substr(0, 1), "7");
  EXPECT_FALSE(std::getline(comments, c));
}

TEST_F(SegyTraceTest, CoordinateOptions) {
  struct Case {
    const char* name;
    std::function<void()> set;
    double shotX, receiverX, shotZ;
  } cases[] = {
      {"scalar -10", [] {}, 360, 720, 50},
      {"arc seconds", [] { Import.CoordSecInDegree = true; }, 0.1, 0.2, 50},
      {"ignore scaler", [] {
         Import.IgnoreCoordinateScaler = true;
         Import.MinMarkerEdit = "0.5";
         Import.MaxMarkerEdit = "2";
       }, 1800, 3600, 1000},
      {"ignore group", [] { Import.SEGYIgnoreGroupCoord = true; }, 360, 360, 50},
      {"unsigned", [] { Import.UnsignedCoordinates = true; }, 360, 720, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ByteOrder(true);
    // Called after SetUp, which would reset the option.
    c.set();
    // Offsets 68 and 70 are the scalars for elevations and coordinates, 72 and 80 the x of source
    // and group, 44 the source elevation. With -10 the x become 360 and 720 and the elevation 50;
    // as arc seconds 360 / 3600 = 0.1 degrees; with the scalars ignored 3600 * 0.5 = 1800 and 500
    // * 2 = 1000.
    const Trace t{{{70, 2, -10}, {68, 2, -10}, {72, 4, 3600}, {80, 4, 7200}, {44, 4, 500}},
                  Int16Samples(4, true)};
    vtest::WriteBytes(Input("C.SGY"), BuildSegy(true, 1000, 4, 3, 0, {t}));
    const vtest::ReadProfile p = ConvertOne("C.SGY");
    ASSERT_EQ(p.headers.size(), 1u);
    EXPECT_DOUBLE_EQ(p.headers[0].ShotX, c.shotX);
    EXPECT_DOUBLE_EQ(p.headers[0].ReceiverX, c.receiverX);
    EXPECT_DOUBLE_EQ(p.headers[0].ShotZ, c.shotZ);
    EXPECT_DOUBLE_EQ(p.headers[0].ReceiverZ, c.shotZ) << "the receiver elevation follows the shot's";
  }
}

TEST_F(SegyTraceTest, TraceIncrementFromTheReceiverPositions) {
  ByteOrder(true);
  // With this the distances come from the coordinates and not from the offset field, which is 0 in
  // these traces.
  Import.ReadCoordinates = true;
  std::vector<Trace> traces;
  // y is 4/3 of x, so the steps are 3-4-5 triangles: (3, 4) lies 5 from the start and (12, 16)
  // lies 20.
  for (int64_t x : {0, 3, 6, 12}) traces.push_back({{{80, 4, x}, {84, 4, 4 * x / 3}}, Int16Samples(4, true)});
  vtest::WriteBytes(Input("D.SGY"), BuildSegy(true, 1000, 4, 3, 0, traces));
  const vtest::ReadProfile p = ConvertOne("D.SGY");
  ASSERT_EQ(p.headers.size(), 4u);
  const double distances[] = {0, 5, 10, 20};
  for (size_t t = 0; t < 4; ++t) EXPECT_DOUBLE_EQ(p.headers[t].Distance, distances[t]);
  // The mean over the three gaps, though they are uneven.
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 20.0f / 3);
}

TEST_F(SegyTraceTest, TimeOfDay) {
  ByteOrder(true);
  // Offsets 158 to 164 hold day, hour, minute and second, 213 the microseconds.
  const Trace t{{{158, 2, 12}, {160, 2, 13}, {162, 2, 45}, {164, 2, 30}, {213, 4, 250000}}, Int16Samples(4, true)};
  // The day, the hour and the microseconds are out of range, with 1,000,000 the first microsecond
  // value past the end; minute and second stay valid.
  const Trace odd{{{158, 2, 40000}, {160, 2, 255}, {162, 2, 45}, {164, 2, 30}, {213, 4, 1000000}},
                  Int16Samples(4, true)};
  vtest::WriteBytes(Input("T.SGY"), BuildSegy(true, 1000, 4, 3, 0, {t, odd}));
  const vtest::ReadProfile p = ConvertOne("T.SGY");
  ASSERT_EQ(p.headers.size(), 2u);
  // TimeCollect holds seconds of the day, TraceTime hundredths of a second with the days counted
  // in.
  EXPECT_DOUBLE_EQ(p.headers[0].TimeCollect, 13 * 3600 + 45 * 60 + 30.25);
  EXPECT_EQ(p.headers[0].TraceTime, ((12 * 24 + 13) * 3600 + 45 * 60 + 30) * 100 + 25);
  EXPECT_DOUBLE_EQ(p.headers[1].TimeCollect, 45 * 60 + 30) << "values out of range count as 0";
}

TEST_F(SegyTraceTest, PrismVariant) {
  // SetUp has already loaded the SEGY defaults, so the defaults are loaded again for this format.
  Import.ImportFormat = "SEGY-PRISM";
  SetFormatDefaults();
  Profile.TimeDimension = "ns";
  ByteOrder(true);
  Import.ReadMarkerEvent = false;
  std::vector<uint8_t> doubles(16);
  vtest::PutF64(doubles, 0, 1234.5);
  vtest::PutF64(doubles, 8, -678.25);
  // units 2 marks degrees and minutes: 4830 is 48 degrees 30 minutes = 48.5 and 1215 is 12.25.
  // units 1 leaves the numbers as they are. Offset 236 flags that a marker follows at 238.
  auto prismTrace = [&](int64_t units, int64_t marker) {
    Trace t{{{70, 2, 0}, {72, 4, 4830}, {76, 4, 1215}, {80, 4, 100}, {84, 4, 200}, {88, 2, units},
             {108, 2, 5}, {114, 2, 4}, {236, 2, marker != 0}, {238, 2, marker}},
            Int16Samples(4, true)};
    return t;
  };
  std::vector<uint8_t> bytes = BuildSegy(true, 1000, 4, 3, 0, {prismTrace(2, 0), prismTrace(1, 40000)});
  // Item 13 as a little-endian single, items 73 and 74 as little-endian doubles.
  for (size_t at : {size_t(3600), size_t(3600 + 248)}) {
    std::vector<uint8_t> elevation(4);
    vtest::PutF32(elevation, 0, 12.5f);
    std::copy(elevation.begin(), elevation.end(), bytes.begin() + long(at + 40));
    std::copy(doubles.begin(), doubles.end(), bytes.begin() + long(at + 182));
  }
  vtest::WriteBytes(Input("P.SGY"), bytes);
  const vtest::ReadProfile p = ConvertOne("P.SGY", 47);
  ASSERT_EQ(p.headers.size(), 2u);
  EXPECT_DOUBLE_EQ(p.headers[0].ShotX, 48.5) << "degrees and minutes";
  EXPECT_DOUBLE_EQ(p.headers[0].ShotY, 12.25);
  EXPECT_DOUBLE_EQ(p.headers[1].ShotX, 4830);
  EXPECT_DOUBLE_EQ(p.headers[1].ReceiverX, 100);
  EXPECT_DOUBLE_EQ(p.headers[1].ShotZ, 12.5);
  EXPECT_DOUBLE_EQ(p.headers[1].ReceiverZ, 12.5);
  EXPECT_EQ(p.headers[0].Marker, 0);
  // The header field is signed, so 40000 is compared through uint16_t.
  EXPECT_EQ(uint16_t(p.headers[1].Marker), 40000);
  // A delay of 5 taken as ps is 0.005 ns.
  EXPECT_DOUBLE_EQ(Profile.StartTime, -0.005) << "minus the delay, with the ps/ns option of the format";

  // Second run over the same bytes, with switches that mean something else for this format, as
  // noted beside them.
  SetUp();
  Import.ImportFormat = "SEGY-PRISM";
  ByteOrder(true);
  Import.ReadTraceHeader = true;  // "read 64-bit coordinates"
  Import.ReadMarkerEvent = true;  // "store X-rec.group on distance"
  vtest::WriteBytes(Input("P.SGY"), bytes);
  const vtest::ReadProfile q = ConvertOne("P.SGY", 47);
  ASSERT_EQ(q.headers.size(), 2u);
  EXPECT_DOUBLE_EQ(q.headers[1].ShotX, 1234.5);
  EXPECT_DOUBLE_EQ(q.headers[1].ShotY, -678.25);
  EXPECT_DOUBLE_EQ(q.headers[1].Distance, 100) << "the receiver group's x";
  EXPECT_DOUBLE_EQ(q.headers[1].ReceiverX, 1234.5);
  EXPECT_DOUBLE_EQ(q.headers[1].ReceiverY, -678.25);
}

TEST_F(SegyTraceTest, DamagedRecordingsGiveAMessageOrAShorterProfile) {
  const Trace t{{{114, 2, 16}}, Int16Samples(16, true)};
  const std::vector<uint8_t> whole = BuildSegy(true, 1000, 16, 3, 0, {t, t, t, t, t, t});
  // A fixed seed makes the damage the same on each run, so a failing variant can be run again.
  std::mt19937 random(11);
  for (int variant = 0; variant < 60; ++variant) {
    SCOPED_TRACE(variant);
    SetUp();
    ByteOrder(true);
    Import.ReadTraceHeader = variant % 2 == 0;
    std::vector<uint8_t> bytes = whole;
    if (variant < 20) {
      // Any length from 0 up to one byte short of the whole 5232, so a cut may fall in the headers
      // as well as in the samples.
      bytes.resize(size_t(random() % whole.size()));
    } else {
      // The binary header's counts and codes, and the first trace header.
      for (int k = 0; k < 4; ++k) bytes[size_t(3200 + random() % 400)] = uint8_t(random());
      for (int k = 0; k < 4; ++k) bytes[size_t(3600 + random() % 240)] = uint8_t(random());
    }
    vtest::WriteBytes(Input("BAD.SGY"), bytes);
    // The result is left unchecked, since both a refusal and a shorter profile are allowed.
    Convert({"BAD.SGY"}, 20);
    // No more than the six traces that were built may come out, whatever count the damaged header
    // gives.
    EXPECT_LE(ExpectHeadersTellTheirTraces(), 6);
  }
}

// A float recording written into a 16-bit profile: every sample times one
// power of two that brings the largest into the 16-bit range, the factor in
// the profile's header and the report (the settings keep the scaling
// entered); NaN, infinities and magnitudes no recorder gives do not size the
// others: the 16-bit layout clamps what is past its range, and what is no
// number (NaN, infinities) is stored as 0, which one box tells.
TEST_F(SegyTraceTest, FloatSamplesIn16BitProfilesAreScaledAndClamped) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> values;
    // The factor is the largest power of two that keeps the peak within 32760: 1.7 * 16384 =
    // 27852.8, and twice that would be too much. 65520 needs 0.5 and gives exactly 32760. Whole
    // numbers already in the 16-bit range keep 1, and 32767 is clamped.
    double factor;
    std::vector<float> stored;
  } cases[] = {
      {"amplitudes up to 1.7", {0.5f, -1.7f, 1.25f, 0.0001f}, 16384, {8192, -27853, 20480, 2}},
      {"NaN, infinities and huge values",
       {0.5f, -1.7f, nan, inf, -inf, 1e30f, -1e30f, 1.25f},
       16384,
       {8192, -27853, 0, 0, 0, 32760, -32760, 20480}},
      {"beyond the 16-bit range", {40000.5f, -65520, 3}, 0.5, {20000, -32760, 2}},
      {"16-bit whole numbers", {32767, -32768, 7, 0}, 1, {32760, -32760, 7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    prompter->clear();
    Import.ReadFileHeader = false;
    Import.ReadTraceHeader = true;
    Import.SEGYDataFormat = 4;  // "4 byte IEEE"
    ByteOrder(false);
    Profile.DataFormatCode = 2;
    Profile.InputValueScaling = 1;
    const int count = int(c.values.size());
    const Trace t{{{114, 2, count}, {116, 2, 1000}}, FloatSamples(c.values)};
    vtest::WriteBytes(Input("F.SGY"), BuildSegy(false, 0, 0, 0, 0, {t, t}, false));
    const vtest::ReadProfile p = ConvertOne("F.SGY");
    ASSERT_EQ(p.data.size(), 2u);
    EXPECT_EQ(p.formatCode, 2);
    // The second trace is compared, so the factor must hold for more than the first. 0.0001 *
    // 16384 = 1.6384 is stored as 2.
    for (size_t s = 0; s < c.stored.size(); ++s) EXPECT_EQ(p.data[1][s], c.stored[s]) << "sample " << s + 1;
    EXPECT_FLOAT_EQ(Profile.InputValueScaling, float(c.factor)) << "the profile's header";
    std::ifstream in(project.root() / "IMPORT.REP", std::ios::binary);
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string line = "  samples multiplied by " + FormatGeneral(c.factor, 7) + " for the 16-bit format";
    EXPECT_EQ(report.find(line) != std::string::npos, c.factor != 1) << report;
    Files.HeaderFileName = (project.rawData() / "MESSROH.PAR").string();
    // Reads the settings back over the global Profile, so it must come after the check of the
    // profile's own factor above.
    ReadParameterFile(1, 0, 0);
    EXPECT_FLOAT_EQ(Profile.InputValueScaling, 1) << "the settings keep the scaling entered";
    // What is no number is told once, counted over both traces.
    const auto none = 2 * std::count_if(c.values.begin(), c.values.end(), [](float v) { return !std::isfinite(v); });
    const std::string told = std::to_string(none) + " samples of " + Input("F.SGY").string() +
                             " are no finite numbers - they are imported as 0";
    EXPECT_EQ(prompter->shown.size(), none > 0 ? 1u : 0u);
    EXPECT_EQ(prompter->sawText(told), none > 0);
  }
}

// Trace headers whose sample count cannot be right give way to the file
// header's count when that fills the file exactly; counts that fit (traces
// of their own lengths) are kept, and where they are all one count that
// the file header contradicts, that count is the profile's, told once.
TEST_F(SegyTraceTest, TraceHeaderSampleCountsThatCannotBeRight) {
  struct Case {
    const char* name;
    int fileCount, traceCount, stored;  // samples in the file header, the trace headers, each trace
    int traces;
    bool told;
  } cases[] = {
      {"trace headers too long", 10, 23, 10, 6, true},
      {"trace headers too short", 10, 4, 10, 6, true},
      {"trace headers agree", 10, 10, 10, 6, false},
      {"traces of their own length", 10, 12, 12, 5, true},
  };
  // In the first three cases 1560 bytes of traces fit the file header's 10 samples exactly, 6 *
  // 260, but not 23 (286 bytes a trace) or 4 (248). In the last case 5 * 264 = 1320 bytes fit only
  // the trace headers' 12.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    prompter->clear();
    ByteOrder(true);
    Import.ReadTraceHeader = true;
    std::vector<Trace> traces;
    for (int k = 0; k < c.traces; ++k)
      traces.push_back({{{114, 2, c.traceCount}}, Int16Samples(c.stored, true, 100 * k)});
    vtest::WriteBytes(Input("C.SGY"), BuildSegy(true, 1000, c.fileCount, 3, 0, traces));
    const vtest::ReadProfile p = ConvertOne("C.SGY");
    ASSERT_EQ(p.traces, c.traces);
    ASSERT_EQ(p.samples, c.stored);
    for (int k = 0; k < c.traces; ++k) {
      // Trace k starts at 100 * k, so its second and last samples show that each trace was read
      // from its own start.
      EXPECT_EQ(p.data[size_t(k)][1], float(100 * k + 1)) << "trace " << k + 1;
      EXPECT_EQ(p.data[size_t(k)][size_t(c.stored) - 1], float(100 * k + c.stored - 1)) << "trace " << k + 1;
    }
    const std::string told =
        c.stored == c.fileCount
            ? "samples per trace of the traceheaders (" + std::to_string(c.traceCount) +
                  ") do not fit the file - the fileheader value (" + std::to_string(c.fileCount) + ") is used"
            : "samples per trace of the fileheader (" + std::to_string(c.fileCount) + ") do not fit " +
                  Input("C.SGY").string() + " - the traceheader value (" + std::to_string(c.traceCount) + ") is used";
    EXPECT_EQ(prompter->shown.size(), c.told ? 1u : 0u);
    EXPECT_EQ(prompter->sawText(told), c.told);
    std::ifstream in(project.root() / "IMPORT.REP", std::ios::binary);
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(report.find("  " + told) != std::string::npos, c.told);
  }
}

// Sample formats the readers do not know are refused with the message,
// whether the file header is read (with or without the format check) or the
// format comes from the dialog's list; nothing is written.
TEST_F(SegyTraceTest, UnknownSampleFormatsAreRefused) {
  struct Case {
    int format;
    bool fileHeader, control;
  };
  // Five codes with the check and without, and the list entry: 11 cases.
  std::vector<Case> cases;
  for (int format : {0, 4, 6, 7, 99})
    for (bool control : {true, false}) cases.push_back({format, true, control});
  cases.push_back({4, false, false});  // "4 byte fixed" of the list
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << (c.fileHeader ? " in the file header" : " of the list")
                                    << (c.control ? " with the check" : ""));
    SetUp();
    prompter->clear();
    ByteOrder(true);
    Import.ReadFileHeader = c.fileHeader;
    Import.ImportControlFormat = c.control;
    Import.ReadTraceHeader = !c.fileHeader;
    // 3 is the list's 4 byte fixed entry; in the cases with a file header its format code decides.
    Import.SEGYDataFormat = 3;
    // Sixteen 16-bit values fill the 32 bytes of eight 4-byte samples, so a 4-byte format is not
    // refused for a short file.
    const Trace t{{{114, 2, 8}}, Int16Samples(16, true)};
    vtest::WriteBytes(Input("U.SGY"), BuildSegy(true, 1000, 8, c.format, 0, {t, t}, c.fileHeader));
    EXPECT_TRUE(Convert({"U.SGY"}, 20));
    EXPECT_TRUE(prompter->sawText("error during checking fileheader values - please check format"));
    EXPECT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(ExpectHeadersTellTheirTraces(), 0);
    EXPECT_EQ(Import.ImportSwapHeader, true) << "the switch stays as set";
  }
}

// IBM samples are decoded several at a time; every exponent, the fractions
// at their ends, both signs and the limits of 1e-20 and 1e20 give the value
// of the one-by-one rule (|v| in [1e-20, 1e20) as a single times the
// scaling, else 0), in both byte orders and for the samples behind the last
// whole vector.
TEST_F(SegyTraceTest, IbmSamplesOfEveryExponentAsOneByOne) {
  std::vector<uint32_t> words;
  // 128 exponents, 7 fractions and 2 signs give 1792 words. 0x0FFFFF is not normalised, its first
  // hex digit being 0, and 0x100000 is the smallest that is.
  for (uint32_t e = 0; e < 128; ++e)
    for (uint32_t fraction : {0u, 1u, 0x0FFFFFu, 0x100000u, 0x800000u, 0xFFFFFFu, 0x3A5C21u})
      for (uint32_t sign : {0u, 1u}) words.push_back(sign << 31 | e << 24 | fraction);
  // Around the limits: 1e20 is 16^17 * 0.3388..., 1e-20 is 16^-16 * 0.1844...
  for (const double limit : {1e20, 1e-20}) {
    uint8_t b[4];
    IbmFloatBytes(limit, b);
    const uint32_t at = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    // The limit itself with two words on either side, in both signs.
    for (uint32_t k = at - 2; k <= at + 2; ++k) words.insert(words.end(), {k, k | 0x80000000u});
  }
  std::mt19937 random(20);
  for (int k = 0; k < 997; ++k) words.push_back(random());
  // 1792 + 20 + 997 = 2809 words leave one behind the last group of four. A change of the lists
  // above must keep a remainder, or the samples behind the last whole vector go untested.
  ASSERT_NE(words.size() % 4, 0u);
  const int count = int(words.size());
  for (const bool big : {true, false}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    SetUp();
    ByteOrder(big);
    Profile.DataFormatCode = 3;
    // Not a power of two, so the product is rounded and a different order of the steps could show
    // in the last bit.
    Profile.InputValueScaling = 0.37f;
    std::vector<uint8_t> samples(words.size() * 4);
    for (size_t s = 0; s < words.size(); ++s) PutBig(samples, s * 4, 4, words[s], big);
    const Trace t{{{114, 2, count}}, samples};
    vtest::WriteBytes(Input("I.SGY"), BuildSegy(big, 1000, count, 1, 0, {t, t}));
    const vtest::ReadProfile p = ConvertOne("I.SGY");
    ASSERT_EQ(p.data.size(), 2u);
    ASSERT_EQ(p.samples, count);
    for (size_t s = 0; s < words.size(); ++s) {
      // The reference decoder takes the bytes in big-endian order, whatever the file's order is.
      const uint8_t b[4] = {uint8_t(words[s] >> 24), uint8_t(words[s] >> 16), uint8_t(words[s] >> 8),
                            uint8_t(words[s])};
      double v = 0;
      IbmFloatToDouble(v, b, std::log(16.0));
      const double a = std::fabs(v);
      const float expected = a < 1e20 && a >= 1e-20 ? float(v) * 0.37f : 0.0f;
      // Compared bit by bit: == would let -0 pass for the 0 expected outside the limits.
      ASSERT_EQ(std::bit_cast<uint32_t>(p.data[1][s]), std::bit_cast<uint32_t>(expected))
          << std::hex << "word " << words[s] << std::dec << " sample " << s + 1 << ": " << p.data[1][s] << " "
          << expected;
    }
  }
}

}  // namespace
