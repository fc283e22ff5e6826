// The trace readers of the binary import formats through the conversion
// driver: fixtures written by tests/scripts/format_fixtures.py from the
// formats' byte layouts, and the real recordings of the samples folder
// against independent numpy readings.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <iomanip>
#include <sstream>

#include "ConversionTestBase.h"
#include "import/AsciiReaders.h"
#include "import/BoreholeReaders.h"
#include "import/HeaderedTraceReaders.h"
#include "import/IdsReader.h"
#include "import/Seg2Reader.h"
#include "support/PythonScript.h"
#include "support/Requirements.h"

namespace {

const fs::path kSamplesDir = fs::path(VORLEN_SAMPLES_DIR);

// What one run of the fixture script printed. Traces and header rows stand in the order of their
// lines, so traces[k] is the k-th "trace:" line; how channels, files or components are laid over
// that order is up to each fixture, and the tests pick their share by index.
struct Expected {
  std::vector<std::vector<double>> traces;
  std::vector<std::vector<double>> headers;  // the numbers of each "header:" line
  std::string file;
};

// Runs format_fixtures.py and reads its output as "kind: rest" lines. A failed script is only
// recorded as a failure and the parsing goes on, so the result can then be empty; tests that index
// the traces or headers directly depend on the script having succeeded.
Expected RunFixtures(const std::vector<std::string>& args) {
  const ScriptResult r = RunTestScript("format_fixtures.py", args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  Expected e;
  std::istringstream lines(r.output);
  std::string line;
  while (std::getline(lines, line)) {
    // Lines without a colon and a space carry no result and are passed over.
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string kind = line.substr(0, colon);
    if (kind == "file") {
      // Kept as text to the end of the line, so a file name with spaces stays whole.
      e.file = line.substr(colon + 2);
      continue;
    }
    std::istringstream in(line.substr(colon + 2));
    std::vector<double> values;
    // Reading ends at the first token that is not a number; the numbers before it are kept.
    double v = 0;
    while (in >> v) values.push_back(v);
    if (kind == "trace") e.traces.push_back(std::move(values));
    if (kind == "header") e.headers.push_back(std::move(values));
  }
  return e;
}

// Common steps of the reader tests. The options are the globals Import and Profile, and one flag
// can mean different things to different formats: ReadFileHeader selects "correct ampl." for SEG2
// and multitrace for BGREMR. Tests that run several cases in one body therefore call SetUp() again
// and set the options after it, or else remove the earlier output files themselves.
class FormatReadersTest : public ConversionTest {
 protected:
  // Converts one input file and reads back its single output. Convert returns true on failure. The
  // count of outputs covers the whole project, so a second call in the same project needs the
  // earlier raw files removed first, or the check for one file fails.
  vtest::ReadProfile ConvertOne(const std::string& name, int32_t code, const std::string& format) {
    Import.ImportFormat = format;
    EXPECT_FALSE(Convert({name}, code)) << ShownTexts();
    const std::vector<fs::path> outputs = RawFiles();
    EXPECT_EQ(outputs.size(), 1u);
    // A fatal assertion cannot be used in a function that returns a value, so a missing output
    // gives an empty profile here instead of an access to outputs[0]; the comparison of the trace
    // count then fails in the caller.
    if (outputs.empty()) return {};
    return vtest::ReadConvertedProfile(outputs[0].string());
  }
  // Each trace of p equals the expected one within Tolerance (relative to
  // the larger of 1 and the value), after multiplying by Factor.
  static void ExpectTraces(const vtest::ReadProfile& p, const std::vector<std::vector<double>>& expected,
                           double factor = 1, double tolerance = 0) {
    // The fatal assertions leave only this helper. The calling test goes on after a failure, so it
    // must check sizes itself before it indexes headers.
    ASSERT_EQ(p.data.size(), expected.size());
    for (size_t t = 0; t < expected.size(); ++t) {
      // The profile has one sample count for all its traces, so each expected trace must have just
      // this length.
      ASSERT_EQ(size_t(p.samples), expected[t].size()) << "trace " << t + 1;
      for (size_t s = 0; s < expected[t].size(); ++s) {
        const double got = double(p.data[t][s]) * factor, want = expected[t][s];
        // With the default tolerance of 0 the values must be equal exactly. With 1e-6, a wanted
        // -300 allows a difference of 3e-4 and a wanted 0.01 allows 1e-6, since the scale never
        // falls below 1. A NaN fails, because the comparison is then false.
        ASSERT_LE(std::fabs(got - want), tolerance * std::max(1.0, std::fabs(want)))
            << std::setprecision(12) << got << " " << want << " trace " << t + 1 << " sample " << s + 1;
      }
    }
  }
  // The messages of the run, one to a line, mostly streamed into a failed assertion so that the
  // reason of a refused import can be read there.
  std::string ShownTexts() {
    std::string all;
    for (const auto& s : prompter->shown) all += s.text + "\n";
    return all;
  }
  // Every comment marker file of the project folder, read whole.
  std::string CommentTexts() const {
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(project.root())) {
      // The search goes through all subfolders and takes the files by name alone, so the callers
      // can look for a marker text without knowing which folder the run wrote it to.
      if (entry.path().filename() != "COMMENT.FIL") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      all += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return all;
  }
  // Places a recording in the input folder, so the conversion works on a copy and not on the
  // samples folder. An existing file of that name makes copy_file throw.
  void Copy(const fs::path& from, const std::string& name) { fs::copy_file(from, Input(name)); }
};

// Each sample type is one fixture written as free.dat; these files do not describe themselves, so
// header sizes, sample count and increment are entered as options.
TEST_F(FormatReadersTest, FreeBinaryFormatsByTheirSampleTables) {
  struct Case {
    const char* fixture;
    int32_t code;
    const char* format;
    std::function<void()> options;
  };
  // The byte order switch depends on the width: SwapBytesBoolean for 16 bits, SavedImportSwapBytes
  // for 32. The three cases of code 42 have the same format name and are told apart by the swap
  // flag and IEEEBoolean alone.
  const std::vector<Case> cases = {
      {"free-8", 2, "FREE 8BIT", [] {}},
      {"free-16", 23, "FREE 16BIT", [] { Import.SwapBytesBoolean = true; }},
      {"free-32", 25, "FREE 32BIT", [] { Import.SavedImportSwapBytes = true; }},
      {"free-64", 41, "FREE 64BIT FP", [] {}},
      {"free-fp", 42, "FREE 32BIT FP", [] {}},
      {"free-ibm", 42, "FREE 32BIT FP", [] {
         Import.SavedImportSwapBytes = true;
         Import.IEEEBoolean = true;
       }},
      {"free-half", 42, "FREE 32BIT FP", [] {
         Import.SavedImportSwapBytes = true;
         Import.IEEEBoolean = false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // The options must follow this call, as the previous case has changed the same globals.
    SetUp();
    Import.FreeFileHeaderSize = 12;
    Import.FreeTraceHeaderSize = 6;
    Profile.NumberOfSamples = 5;
    Profile.TimeIncrement = 0.1f;
    // The free formats take the samples as stored, whatever the scaling.
    Profile.InputValueScaling = 2;
    // Runs after the common settings, so a case can override them.
    c.options();
    const Expected e = RunFixtures({c.fixture, Input("").string()});
    const vtest::ReadProfile p = ConvertOne("free.dat", c.code, c.format);
    // Factor 1 and tolerance 0: with an input scaling of 2 set above, any scaling of the samples
    // would show here.
    ExpectTraces(p, e.traces);
    EXPECT_FLOAT_EQ(p.timeIncrement, 0.1f);
  }
}

// Of the 65000 samples entered, 64990 are kept, so 10 samples or 20 bytes must be skipped at the
// end of each trace. Without that step the second trace would be read from inside the first, and
// its comparison would fail.
TEST_F(FormatReadersTest, FreeFormatKeepsAtMost64990SamplesAndSkipsTheRestOfEachTrace) {
  Import.FreeFileHeaderSize = 12;
  Import.FreeTraceHeaderSize = 6;
  Import.SwapBytesBoolean = true;
  Profile.NumberOfSamples = 65000;
  Profile.TimeIncrement = 0.1f;
  const Expected e = RunFixtures({"free-16-long", Input("").string()});
  Import.ImportFormat = "FREE 16BIT";
  ASSERT_FALSE(Convert({"free.dat"}, 23));
  EXPECT_EQ(Profile.NumberOfSamples, 65000) << "the entered count comes back after the run";
  ASSERT_EQ(RawFiles().size(), 1u);
  ExpectTraces(vtest::ReadConvertedProfile(RawFiles()[0].string()), e.traces);
}

// A file cut inside its last trace still imports, and the user learns what was left out, by the
// same text in the report and in a message.
TEST_F(FormatReadersTest, TruncatedFreeFileKeepsItsWholeTracesAndSaysSo) {
  Import.FreeFileHeaderSize = 12;
  Import.FreeTraceHeaderSize = 6;
  Profile.NumberOfSamples = 5;
  Profile.TimeIncrement = 0.1f;
  const Expected e = RunFixtures({"free-8", Input("").string()});
  // Header 12 bytes, then three traces of 6 + 5 bytes: 45 in all. With 42 left, the second trace
  // ends at byte 34, so 8 bytes remain that are no whole trace.
  fs::resize_file(Input("free.dat"), fs::file_size(Input("free.dat")) - 3);
  const vtest::ReadProfile p = ConvertOne("free.dat", 2, "FREE 8BIT");
  ExpectTraces(p, {e.traces[0], e.traces[1]});
  std::ifstream report(project.root() / "IMPORT.REP", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
  const std::string told = "8 bytes behind the last whole trace of " + Input("free.dat").string() +
                          " are not imported - 2 traces of 5 samples";
  EXPECT_NE(text.find(told), std::string::npos) << text;
  // Exactly one message: the remainder must not be reported a second time or along with another
  // warning.
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, told);
}

// Formats whose traces are compared without any tolerance. The three BISON-2 fixtures write the
// same file name and run under the same code and format, so the reader has to find the sample
// coding from the file itself.
TEST_F(FormatReadersTest, BareTracesBehindAHeader) {
  struct Case {
    const char* fixture;
    int32_t code;
    const char* format;
    const char* file;
    std::function<void()> options;
  };
  const std::vector<Case> cases = {
      {"csp", 3, "CSP", "C1.CSP", [] {}},
      {"nwf", 11, "NWF", "N1.NWF", [] {}},
      {"bison0", 4, "BISON-2", "B1.BIS", [] {}},
      {"bison1", 4, "BISON-2", "B1.BIS", [] {}},
      {"bison2", 4, "BISON-2", "B1.BIS", [] {}},
      {"utsi", 14, "UTSI", "U1.DAT", [] {}},
      {"osu", 26, "OSU DZ2", "O1.DZ2", [] {}},
      {"abem", 9, "ABEM", "A1.SEG", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    SetUp();
    // Only the BISON-2 codes 1 and 2 are scaled.
    Profile.InputValueScaling = 2;
    c.options();
    const Expected e = RunFixtures({c.fixture, Input("").string()});
    const vtest::ReadProfile p = ConvertOne(c.file, c.code, c.format);
    // The comparison uses factor 1 although the input scaling is 2, so for the scaled BISON-2
    // codes the script's numbers must already contain that factor.
    ExpectTraces(p, e.traces);
  }
}

TEST_F(FormatReadersTest, UtsiMarkerByteAndAbemReceiverPositions) {
  RunFixtures({"utsi", Input("").string()});
  const vtest::ReadProfile utsi = ConvertOne("U1.DAT", 14, "UTSI");
  ASSERT_EQ(utsi.headers.size(), 3u);
  EXPECT_EQ(utsi.headers[0].Marker, 0) << "marker byte 0";
  // Marker numbers from 101 up belong to markers with a comment text, as opposed to the plain
  // marker 1. The test asks only for the range, not for one number.
  EXPECT_GE(utsi.headers[1].Marker, 101);
  EXPECT_EQ(utsi.headers[2].Marker, 0);

  // A fresh project is needed here, as ConvertOne expects a single output file and the UTSI one
  // has already been written.
  SetUp();
  Import.ReadCoordinates = true;
  RunFixtures({"abem", Input("").string()});
  const vtest::ReadProfile abem = ConvertOne("A1.SEG", 9, "ABEM");
  ASSERT_EQ(abem.headers.size(), 24u);
  // Shot at 12.5, receivers 2 .. 48 over the 24 channels.
  for (const size_t t : {size_t(0), size_t(11), size_t(23)}) {
    // Evenly spaced over 23 gaps: trace 0 gives 2, trace 11 gives 46 x 11 / 23 + 2 = 24, trace 23
    // gives 48.
    const double receiver = 46.0 * double(t) / 23.0 + 2.0;
    EXPECT_DOUBLE_EQ(abem.headers[t].ShotX, 12.5);
    EXPECT_NEAR(abem.headers[t].ReceiverX, receiver, 1e-5);
    // Distance holds the receiver's position and not its offset from the shot, which would be
    // -10.5 for the first trace.
    EXPECT_NEAR(abem.headers[t].Distance, receiver, 1e-5);
    // Halfway between shot and receiver: (2 + 12.5) / 2 = 7.25 for the first trace.
    EXPECT_NEAR(abem.headers[t].CMPX, (receiver + 12.5) / 2, 1e-5);
  }
}

// Every case reads A.TXT. The matrix and one-column forms get their time increment from Profile;
// for the other cases the options set none, so the expected increment has to come out of the file.
TEST_F(FormatReadersTest, AsciiFormatsAsNumpyWroteThem) {
  struct Case {
    const char* fixture;
    int32_t code;
    const char* format;
    float timeIncrement;
    std::function<void()> options;
  };
  const std::vector<Case> cases = {
      {"ascii-matrix", 30, "ASCII-MATRIX", 0.5f, [] {
         Import.FreeFileHeaderSize = 2;
         Import.FreeTraceHeaderSize = 1;
         Profile.TimeIncrement = 0.5f;
       }},
      {"ascii-1column", 31, "ASCII-1COLUM", 0.5f, [] {
         Profile.NumberOfSamples = 7;
         Profile.TimeIncrement = 0.5f;
       }},
      {"ascii-vexa", 32, "ASCII-1COLUM-VEXA", 10.0f, [] {}},
      {"ascii-zeldran", 34, "ASCII-3D-ZELDRAN", 0.5f, [] {}},
      {"ascii-wavefield", 35, "FD-total wavefield", 0.25f, [] {}},
      {"ascii-3columns", 37, "ASCII-3COLUMS", 0.1f, [] {}},
      {"ascii-geotomcg", 39, "ASCII-GEOTOMCG", 0.2f, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    SetUp();
    Profile.InputValueScaling = 2;
    c.options();
    const Expected e = RunFixtures({c.fixture, Input("").string()});
    const vtest::ReadProfile p = ConvertOne("A.TXT", c.code, c.format);
    // The tolerance covers the rounding of decimal text to single-precision samples; the input
    // scaling of 2 must leave the values as they are.
    ExpectTraces(p, e.traces, 1, 1e-6);
    EXPECT_NEAR(p.timeIncrement, c.timeIncrement, 1e-6);
    // The positions of the traces give the increment: 2.0, 2.5, 3.0.
    if (c.code == 37 || c.code == 39) {
      EXPECT_FLOAT_EQ(p.traceIncrement, 0.5f);
    }
    // Two traces a line in the 3D form, four in the wavefield.
    if (c.code == 34 || c.code == 35) {
      const size_t perLine = c.code == 34 ? 2 : 4;
      for (size_t t = 0; t < p.headers.size(); ++t) EXPECT_EQ(p.headers[t].EnsembleNumber, int32_t(t / perLine + 1));
    }
  }
}

// Tests the line splitter directly, then an empty line through a whole conversion, because the two
// treat missing values differently: the splitter drops them, the one-column reader fills them.
TEST_F(FormatReadersTest, AsciiMatrixLinesAndEmptyColumnLines) {
  struct Line {
    const char* text;
    std::vector<double> values;
  };
  // Blanks, tabs and semicolons all separate. A separator or carriage return at the end adds no
  // value, and an empty column between two semicolons is dropped, not read as 0, so the later
  // values move forward. "1-2 x 7" gives two values from three tokens.
  const std::vector<Line> lines = {
      {"1.5;2;-3e2", {1.5, 2, -300}},
      {"1.5 2 -3e2 ", {1.5, 2, -300}},
      {"1;2;3;\r", {1, 2, 3}},
      {"  +4\t5.", {4, 5}},
      {"1-2 x 7", {0, 7}},
      {"7;;8", {7, 8}},
      {"", {}},
      {"9", {9}},
  };
  for (const Line& l : lines) {
    std::vector<double> values;
    SplitAsciiMatrixLine(l.text, values);
    EXPECT_EQ(values, l.values) << l.text;
  }

  // An empty line of the one-column form repeats the value before it.
  std::ofstream(Input("C.TXT"), std::ios::binary) << "1\n\n3\n4\n";
  // The count of 4 includes the empty line, so the file fills exactly one trace: 1, the repeated
  // 1, 3 and 4.
  Profile.NumberOfSamples = 4;
  Profile.TimeIncrement = 1;
  const vtest::ReadProfile p = ConvertOne("C.TXT", 31, "ASCII-1COLUM");
  ASSERT_EQ(p.data.size(), 1u);
  EXPECT_EQ(p.data[0], (std::vector<float>{1, 1, 3, 4}));
}

// Frequency data that the reader turns into time traces, compared with the inverse transform that
// the script computes by numpy.
TEST_F(FormatReadersTest, HpNetworkAgainstNumpyInverseFft) {
  const Expected e = RunFixtures({"hp", Input("").string()});
  ASSERT_EQ(e.traces.size(), 2u);
  const vtest::ReadProfile p = ConvertOne("H.HPN", 40, "HP-network");
  // start 0.5, stop 2, 7 points: step 0.25, offset 2 bins, 18 samples, M = 32.
  EXPECT_EQ(p.samples, 32);
  // The first number of the first header line is the time increment that goes with the transform.
  EXPECT_FLOAT_EQ(p.timeIncrement, float(e.headers[0][0]));
  ASSERT_EQ(p.data.size(), 2u);
  for (size_t t = 0; t < 2; ++t) {
    // The error of a transform follows the size of the whole trace, not of the single sample, so
    // the tolerance is 1e-5 of the largest absolute value. Measured against themselves, samples
    // near 0 would fail.
    double peak = 0;
    for (double v : e.traces[t]) peak = std::max(peak, std::fabs(v));
    for (size_t s = 0; s < 32; ++s) ASSERT_NEAR(p.data[t][s], e.traces[t][s], 1e-5 * peak) << t << " " << s;
  }
}

// Both files must be refused with a message. One point leaves no frequency step, since the step is
// the band divided by the number of points less one.
TEST_F(FormatReadersTest, HpNetworkRefusesAnUnusableBandAndOversizedBlocks) {
  for (const char* fixture : {"hp-one-point", "hp-bad-count"}) {
    SCOPED_TRACE(fixture);
    SetUp();
    RunFixtures({fixture, Input("").string()});
    Import.ImportFormat = "HP-network";
    EXPECT_TRUE(Convert({"H.HPN"}, 40));
    EXPECT_FALSE(prompter->shown.empty());
    if (std::string(fixture) == "hp-one-point") {
      // The refused file leaves a sample count of 0 behind in the global profile.
      EXPECT_EQ(Profile.NumberOfSamples, 0);
    }
  }
}

// One fixture run writes the same picture as PNG and BMP, and both must give the same traces.
TEST_F(FormatReadersTest, BitmapColumnsAreTracesOfGreyValues) {
  const Expected e = RunFixtures({"bitmap", Input("").string()});
  for (const char* name : {"I.PNG", "I.BMP"}) {
    SCOPED_TRACE(name);
    std::error_code ec;
    // No SetUp() between the two names, so the output of the first is removed by hand; ConvertOne
    // would otherwise count two files.
    for (const fs::path& f : RawFiles()) fs::remove(f, ec);
    Profile.InputValueScaling = 2;
    Profile.TimeIncrement = 0.5f;
    const vtest::ReadProfile p = ConvertOne(name, 50, "BITMAP");
    // Unlike the free formats, grey values are scaled: the factor 0.5 takes back the scaling of 2,
    // so the script's unscaled values apply. White is 255 x 2 = 510.
    ExpectTraces(p, e.traces, 0.5, 1e-6);
    EXPECT_FLOAT_EQ(p.data[0][0], 510.0f) << "a white pixel";
  }
}

// Formats that can hold several channels, each written to its own output. ConvertOne does not fit
// here, as it accepts one output only.
TEST_F(FormatReadersTest, RecordFormatsAndTheirChannelOutputs) {
  struct Case {
    const char* fixture;
    int32_t code;
    const char* format;
    const char* file;
    int channels;
    std::function<void()> options;
  };
  const std::vector<Case> cases = {
      {"geoscan", 10, "GEOSCAN32", "G1.G32", 1, [] {}},
      {"infrasense", 16, "INFRASENSE", "I1.DAT", 2, [] { Import.SwapBytesBoolean = true; }},
      {"ses", 36, "SES", "S1.SES", 2, [] {}},
      {"uwb", 38, "UWB-MEODAT", "W1.UWB", 2, [] { Profile.InputValueScaling = 2; }},
      {"yokogawa", 22, "YOKOGAWA", "Y1.WVF", 1, [] { Import.ReadFileHeader = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    SetUp();
    Profile.NumberOfSamples = 254;
    Import.ImportReadCoordinates = false;
    c.options();
    const Expected e = RunFixtures({c.fixture, Input("").string()});
    Import.ImportFormat = c.format;
    ASSERT_FALSE(Convert({c.file}, c.code)) << ShownTexts();
    const std::vector<fs::path> outputs = RawFiles();
    // Output ch is compared with channel ch below, so this relies on RawFiles() listing the files
    // in channel order.
    ASSERT_EQ(outputs.size(), size_t(c.channels));
    // Scan k of channel c is the fixture's trace k x channels + c.
    for (int ch = 0; ch < c.channels; ++ch) {
      std::vector<std::vector<double>> want;
      // The fixture prints the channels interleaved: of six traces with two channels, channel 0
      // takes 0, 2 and 4 and channel 1 takes 1, 3 and 5.
      for (size_t k = size_t(ch); k < e.traces.size(); k += size_t(c.channels)) want.push_back(e.traces[k]);
      ExpectTraces(vtest::ReadConvertedProfile(outputs[size_t(ch)].string()), want, 1, 1e-6);
    }
  }
}

// The file is converted twice, with and without its coordinates, because that option decides
// whether an empty trace is kept or dropped.
TEST_F(FormatReadersTest, InfrasenseChannelsKeepTheirTimeWindowsAndEmptyTracesMarkTheNext) {
  RunFixtures({"infrasense", Input("").string()});
  Import.SwapBytesBoolean = true;
  Profile.NumberOfSamples = 254;
  Import.ImportFormat = "INFRASENSE";
  ASSERT_FALSE(Convert({"I1.DAT"}, 16)) << ShownTexts();
  const std::vector<fs::path> outputs = RawFiles();
  ASSERT_EQ(outputs.size(), 2u);
  const vtest::ReadProfile first = vtest::ReadConvertedProfile(outputs[0].string());
  // The time window is divided by the 254 samples: 25.5 / 254 is about 0.1004 here, and 40 / 254
  // about 0.1575 for the second channel.
  EXPECT_FLOAT_EQ(first.timeIncrement, 25.5f / 254);
  ASSERT_EQ(first.headers.size(), 3u);
  EXPECT_EQ(first.headers[2].Marker, 1) << "the trace after an empty one";
  const vtest::ReadProfile second = vtest::ReadConvertedProfile(outputs[1].string());
  EXPECT_FLOAT_EQ(second.timeIncrement, 40.0f / 254);

  // With coordinates read, the empty trace is not written.
  SetUp();
  RunFixtures({"infrasense", Input("").string()});
  Import.SwapBytesBoolean = true;
  Import.ImportReadCoordinates = true;
  Profile.NumberOfSamples = 254;
  Import.ImportFormat = "INFRASENSE";
  ASSERT_FALSE(Convert({"I1.DAT"}, 16)) << ShownTexts();
  ASSERT_EQ(RawFiles().size(), 2u);
  // Two of the three traces remain: the empty one, second in the file, is left out.
  EXPECT_EQ(vtest::ReadConvertedProfile(RawFiles()[0].string()).traces, 2);
}

// The same file is read with positions in arc seconds and in degrees. Samples, delays and markers
// must not depend on that choice.
TEST_F(FormatReadersTest, JsfSkipsOtherMessagesAndWeightsItsSamples) {
  for (const bool degrees : {false, true}) {
    SCOPED_TRACE(degrees ? "coord. in degree" : "arc seconds");
    SetUp();
    Profile.TimeDimension = "ms";
    Import.CoordSecInDegree = degrees;
    const Expected e = RunFixtures({"jsf", Input("").string()});
    const vtest::ReadProfile p = ConvertOne("J1.JSF", 28, "JSF");
    // Item 65 = 3 divides by 8.
    ExpectTraces(p, e.traces);
    EXPECT_FLOAT_EQ(p.timeIncrement, 0.02f);
    ASSERT_EQ(p.headers.size(), 2u);
    // 3600 arc seconds are one degree, so the same wanted position serves both rounds.
    const double f = degrees ? 1.0 / 3600 : 1.0;
    // 600,000 / 10,000 = 60 minutes of arc, which is 3600 seconds or 1 degree.
    EXPECT_NEAR(p.headers[0].ShotX, 3600 * f, 1e-9) << "600,000 minutes of arc x 10,000";
    EXPECT_NEAR(p.headers[0].ReceiverY, 1800 * f, 1e-9);
    EXPECT_NEAR(p.headers[1].ShotX, 7200 * f, 1e-9) << "item 22 stands in for an item 24 of 0";
    EXPECT_EQ(p.headers[0].FieldRecordNumber, 11);
    EXPECT_FLOAT_EQ(p.headers[0].TimeDelay, 0.04f);
    EXPECT_EQ(p.headers[0].Marker, 0);
    // The second trace alone carries a comment marker; the first must stay at 0.
    EXPECT_GE(p.headers[1].Marker, 101);
  }
}

// Checks both sample types of the format in one file, and the positions of the first trace field
// by field, so that a shifted header offset shows.
TEST_F(FormatReadersTest, KgsFloatAndIntegerTracesWithPositions) {
  Profile.TimeDimension = "ms";
  Import.ReadMarkerEvent = true;
  const Expected e = RunFixtures({"kgs", Input("").string()});
  const vtest::ReadProfile p = ConvertOne("K1.KGS", 27, "KGS");
  ExpectTraces(p, e.traces);
  EXPECT_FLOAT_EQ(p.timeIncrement, 0.25f);
  ASSERT_EQ(p.headers.size(), 2u);
  EXPECT_EQ(p.headers[0].Distance, 25);
  EXPECT_EQ(p.headers[0].ShotZ, -3);
  EXPECT_EQ(p.headers[0].ReceiverX, 110);
  EXPECT_EQ(p.headers[0].ReceiverZ, -4);
  EXPECT_EQ(p.headers[0].CMPY, 210);
  EXPECT_GE(p.headers[0].Marker, 101);
  // A marker is set when the number in the header changes. If the repeated number set one too,
  // every trace up to the next event would be marked.
  EXPECT_EQ(p.headers[1].Marker, 0) << "the same marker number again";
}

TEST_F(FormatReadersTest, Ps3SonneGainRangedWordsDelaysAndZeroDelayTraces) {
  // The word decoder is tried alone first, so a fault in it can be told from one in the trace
  // layout.
  EXPECT_EQ(DecodePs3SonneWord(0x35, 0x10), -101.25);
  for (const bool ignoreZeroDelay : {false, true}) {
    SCOPED_TRACE(ignoreZeroDelay ? "ignore 0-delay traces" : "all traces");
    SetUp();
    Profile.TimeDimension = "ms";
    // For this format the flag selects "ignore 0-delay traces", whereas for KGS it asks for the
    // markers.
    Import.ReadMarkerEvent = ignoreZeroDelay;
    const Expected e = RunFixtures({"ps3", Input("").string()});
    const vtest::ReadProfile p = ConvertOne("P1.PS3", 29, "PS3-Sonne");
    std::vector<std::vector<double>> want = e.traces;
    std::vector<double> delays = {e.headers[0][0], e.headers[1][0], e.headers[2][0]};
    if (ignoreZeroDelay) {
      // The second trace is the one with no delay. It has to go from both lists, or the delays
      // would be compared with the wrong traces.
      want.erase(want.begin() + 1);
      delays.erase(delays.begin() + 1);
    }
    ExpectTraces(p, want);
    ASSERT_EQ(p.headers.size(), delays.size());
    for (size_t t = 0; t < delays.size(); ++t) EXPECT_FLOAT_EQ(p.headers[t].TimeDelay, float(delays[t]));
    EXPECT_FLOAT_EQ(p.headers[0].TimeDelay, 400) << "item 75 = 300";
    EXPECT_EQ(p.headers[0].FieldRecordNumber, 21);
    EXPECT_EQ(p.headers[0].EnsembleNumber, 9);
    EXPECT_NEAR(p.headers[0].Distance, 123.4, 1e-9);
    EXPECT_NEAR(p.headers[0].ReceiverX, 500, 1e-9) << "the shot position when items 24 and 25 are 0";
    EXPECT_NEAR(p.headers[0].ReceiverY, 700, 1e-9);
  }
}

// Three small formats, one after the other, each in its own project; the profile and the expected
// numbers are reused, so the order of conversion and checks matters.
TEST_F(FormatReadersTest, NicoletRadsysAndViyHeaders) {
  // NICOLET: the data offset "1084 bytes" converts as 1084, 0.000001 s with
  // "ns" gives 1000 ns; samples (word - 10) x 0.5 x scaling.
  Profile.TimeDimension = "ns";
  // By the formula above, the stored 0.5 and the scaling of 2 cancel, so the wanted samples are
  // the words less 10.
  Profile.InputValueScaling = 2;
  Expected e = RunFixtures({"nicolet", Input("").string()});
  vtest::ReadProfile p = ConvertOne("N1.NIC", 13, "NICOLET");
  ExpectTraces(p, e.traces);
  EXPECT_FLOAT_EQ(p.timeIncrement, 1000);

  // RADSYS: s0 = 41 with a time increment of 0.1 starts at -4.
  SetUp();
  Import.SavedImportReadStartTime = true;
  e = RunFixtures({"radsys", Input("").string()});
  p = ConvertOne("R1.RAD", 24, "RADSYS");
  ExpectTraces(p, e.traces);
  EXPECT_FLOAT_EQ(p.timeIncrement, 0.1f);
  // The zero sample counts from 1: (41 - 1) x 0.1 = 4 before zero time. The value is read from the
  // global profile, so it must be checked before the next SetUp().
  EXPECT_NEAR(Profile.StartTime, -4.0, 1e-6);

  // VIY: 20 mm with factor 0 in centimetres is 2.
  SetUp();
  Profile.DistanceDimension = "CM";
  Import.ReadTraceInc = true;
  Profile.InputValueScaling = 1;
  e = RunFixtures({"viy", Input("").string()});
  p = ConvertOne("V1.VIY", 46, "VIY");
  ExpectTraces(p, e.traces);
  EXPECT_FLOAT_EQ(p.traceIncrement, 2);
  EXPECT_FLOAT_EQ(p.timeIncrement, 10);
}

// The traces of the channels alternate in the file. With one channel the same loops run with a
// step of 1 and take every trace.
TEST_F(FormatReadersTest, GsfTracesTakeTheirChannelsInTurn) {
  struct Case {
    const char* fixture;
    int channels;
  };
  for (const Case& c : {Case{"gsf", 2}, Case{"gsf-one-channel", 1}}) {
    SCOPED_TRACE(c.fixture);
    SetUp();
    const Expected e = RunFixtures({c.fixture, Input("").string()});
    Import.ImportFormat = "GEOSCANNERS_GSF";
    ASSERT_FALSE(Convert({"F1.GSF"}, 45)) << ShownTexts();
    const std::vector<fs::path> outputs = RawFiles();
    ASSERT_EQ(outputs.size(), size_t(c.channels));
    for (int ch = 0; ch < c.channels; ++ch) {
      SCOPED_TRACE(ch + 1);
      std::vector<std::vector<double>> want;
      std::vector<double> x;
      for (size_t k = size_t(ch); k < e.traces.size(); k += size_t(c.channels)) {
        want.push_back(e.traces[k]);
        // Shot positions are collected with the same index as the traces, so each output is
        // compared with the positions of its own channel.
        x.push_back(e.headers[k][0]);
      }
      const vtest::ReadProfile p = vtest::ReadConvertedProfile(outputs[size_t(ch)].string());
      ExpectTraces(p, want);
      // 2 for the first channel and 4 for the second; an increment taken from the first channel
      // for all would fail in the second output.
      EXPECT_FLOAT_EQ(p.timeIncrement, 2.0f * float(ch + 1)) << "the channel's own increment";
      ASSERT_EQ(p.headers.size(), x.size());
      for (size_t t = 0; t < x.size(); ++t) EXPECT_EQ(p.headers[t].ShotX, x[t]);
    }
  }
}

// Two single-trace files with different start times go into one run. The later one has to be
// padded at its beginning so that a sample index means the same time in both outputs.
TEST_F(FormatReadersTest, BoreholeTracesAlignOnTheEarliestStartTime) {
  const Expected e = RunFixtures({"bgr-shift", Input("").string()});
  Import.ImportFormat = "BGREMRNEW";
  Import.ImportCombineMode = "several lines";
  Import.ReadFileHeader = false;
  Import.ReadTraceHeader = false;
  // Both files name the same output: the later one is written apart.
  ASSERT_FALSE(Convert({"A.BGR", "B.BGR"}, 12)) << ShownTexts();
  const std::vector<fs::path> outputs = RawFiles();
  ASSERT_EQ(outputs.size(), 2u);
  // The later file begins with 5 zero samples; both take the earlier start.
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(outputs[k].filename().string());
    ExpectTraces(vtest::ReadConvertedProfile(outputs[k].string()), {e.traces[k]});
    // This is the global value at the end of the run, the same in both rounds; it shows that the
    // later file has not replaced the earlier start.
    EXPECT_DOUBLE_EQ(Profile.StartTime, -3);
  }
  // The path is copied first, because replace_extension changes the object it is called on and
  // outputs is constant.
  EXPECT_TRUE(fs::exists(fs::path(outputs[0]).replace_extension(".BGE"))) << "the run's header copy";
}

// The file holds several traces in both rounds; without the multitrace option the reader stops
// after the first.
TEST_F(FormatReadersTest, BgremrHoldsOneTraceUnlessMultitrace) {
  for (const bool multitrace : {false, true}) {
    SCOPED_TRACE(multitrace ? "multitrace" : "one trace");
    SetUp();
    const Expected e = RunFixtures({"bgr-emr", Input("").string()});
    Import.ReadFileHeader = multitrace;
    Import.SwapBytesBoolean = false;
    const vtest::ReadProfile p = ConvertOne("E1.BGR", 7, "BGREMR");
    // The one-trace list is spelled out as a vector, since a bare brace list cannot be a branch of
    // the conditional.
    ExpectTraces(p, multitrace ? e.traces : std::vector<std::vector<double>>{e.traces[0]});
  }
}

// Calls the gain helpers without a conversion. Their sample vectors count from 1: element 0 is a
// filler that must stay untouched, and the window table is filled from index 1 as well.
TEST_F(FormatReadersTest, BoreholeGainWindowsAndAmplitudeSets) {
  TBoreholeGains g;
  g.Windows[1] = {10, 19, 6, 2, 2, 0};  // 6 dB between 10 and 19
  g.Windows[2] = {15, 30, 20, 0, 0, 0};  // overlaps: the first window holds
  struct Case {
    int32_t k;
    double gain;
  };
  const double sixDb = std::pow(10.0, 6.0 / 20);
  // The time of a sample is k x 2.5. Sample 4 is at 10, the edge of the first window; 7 is at
  // 17.5, inside both, and the first wins; 8 is at 20, in the second only, so 20 dB or a factor of
  // 10; 1 and 20 lie outside and keep a gain of 1.
  for (const Case& c : {Case{1, 1.0}, Case{4, sixDb}, Case{7, sixDb}, Case{8, 10.0}, Case{20, 1.0}})
    EXPECT_NEAR(BoreholeWindowGain(g, c.k, 2.5), c.gain, 1e-12) << "sample " << c.k;

  // BGREMRHELI outside gain mode: q = -1 never takes the second set, -2 always.
  g = {};
  g.Zero1 = 1;
  g.Factor1 = 2;
  g.Offset1 = 3;
  g.Zero2 = 0;
  g.Factor2 = 10;
  g.Offset2 = 0;
  // Both sets compute (sample - zero) x factor + offset: (5 - 1) x 2 + 3 = 11 with the first and 5
  // x 10 = 50 with the second. A q of 0 or more is the first sample of the second set, so q = 2
  // gives 11, 50, 50.
  for (const int32_t q : {-1, -2, 2}) {
    std::vector<double> s = {0, 5, 5, 5};
    CorrectBoreholeGain(15, g, q, 1.0, 1.0f, s, 3);
    for (int32_t k = 1; k <= 3; ++k) {
      const bool second = q == -2 || (q >= 0 && k >= q);
      EXPECT_DOUBLE_EQ(s[size_t(k)], second ? 50.0 : 11.0) << "q " << q << " sample " << k;
    }
  }

  // "correct offset": each window loses its mean.
  g = {};
  // Samples 1 to 3 have the mean 2 and become -1, 0 and 1; sample 4 is outside the window and
  // keeps its 10.
  g.Windows[1] = {0, 3, 0, 0, 0, 0};
  std::vector<double> s = {0, 1, 2, 3, 10};
  RemoveBoreholeWindowMeans(g, 1.0, s, 4);
  EXPECT_EQ(s, (std::vector<double>{0, -1, 0, 1, 10}));

  // A window ending on a sample of a single-precision increment takes that
  // sample: 7 / 0.1f comes out just below 70.
  g.Windows[1] = {0, 7, 0, 0, 0, 0};
  std::vector<double> ramp(72, 100);
  // The values 1 to 70 have the mean 35.5. If the quotient were cut down to 69, the mean would be
  // 35 and sample 70 would stay as it is; both show in the checks below.
  for (int32_t k = 1; k <= 70; ++k) ramp[size_t(k)] = k;
  RemoveBoreholeWindowMeans(g, double(0.1f), ramp, 71);
  EXPECT_DOUBLE_EQ(ramp[1], 1 - 35.5);
  EXPECT_DOUBLE_EQ(ramp[70], 70 - 35.5) << "the window's last sample";
  EXPECT_DOUBLE_EQ(ramp[71], 100) << "beyond the window";
}

TEST_F(FormatReadersTest, IdsDataHeaderTagsAndBlocks) {
  // The bytes are taken from the low end: 0x52 is 'R', the two 0x30 are the digit '0'. The digits
  // become zero bytes, so one comparison finds either way of writing a tag.
  EXPECT_EQ(NormalisedIdsTag(0x303052), 0x52u) << "'R' '0' '0' 0 counts as 'R' 0 0 0";
  for (const bool blocks : {false, true}) {
    SCOPED_TRACE(blocks ? "blocks read" : "data header only");
    SetUp();
    Import.ReadTraceHeader = false;  // "16 bit data" off: 32-bit samples
    // For this format the flag decides whether the further blocks are read.
    Import.ReadCoordinates = blocks;
    Import.SwapBytesBoolean = false;
    Import.ImportControlFormat = true;
    Import.ImportReadTraceIncrement = true;
    const Expected e = RunFixtures({blocks ? "ids-blocks" : "ids", Input("").string()});
    const vtest::ReadProfile p = ConvertOne("ID01.DT", 19, "IDS");
    ExpectTraces(p, e.traces);
    // 5.0E-8 s over 4 samples; increment mode 1: 2 counts of 0.02.
    EXPECT_FLOAT_EQ(p.timeIncrement, 12.5f);
    EXPECT_FLOAT_EQ(p.traceIncrement, 0.04f);
    // Here the option is a result: the reader turns it on from the block, and it must stay off
    // when the blocks are not read.
    EXPECT_EQ(Import.ImportFlipIdsFile, blocks) << "FI00 holds 1";
    ASSERT_EQ(p.headers.size(), 3u);
    EXPECT_EQ(p.headers[0].Marker, 0);
    EXPECT_EQ(p.headers[1].Marker, 1);
    EXPECT_GE(p.headers[2].Marker, 101) << "the comment marker \"c\"";
  }

  // Without the data header block and with "control format" the file is refused.
  SetUp();
  // 256 bytes of value 7 contain no block tag at all, so the search for the data header has to end
  // at the end of the file with a refusal.
  vtest::WriteBytes(Input("ID02.DT"), std::vector<uint8_t>(256, 7));
  Import.ReadCoordinates = false;
  Import.SwapBytesBoolean = false;
  Import.ImportControlFormat = true;
  Import.ImportFormat = "IDS";
  EXPECT_TRUE(Convert({"ID02.DT"}, 19));
  EXPECT_TRUE(prompter->sawText("IDS code AA00 not found - data could not be imported"));
}

TEST_F(FormatReadersTest, IdsMarkerFileNamedFromTheDataFile) {
  // The last four characters of the name stay and the four before them become "mark", so an X in
  // front is kept. ID01 has nothing to replace: counting back eight characters without regard to
  // the slash would overwrite part of the folder, whose own dot must not be taken for an extension
  // either.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"C:\\data\\ABCD0001.dt", "C:\\data\\mark0001.txt"},
      {"/in/XABCD0001.DT", "/in/Xmark0001.txt"},
      // A short name keeps its own folder.
      {"/d.1/ID01.DT", "/d.1/markID01.txt"},
  };
  for (const auto& [data, marks] : names) EXPECT_EQ(IdsMarkerFileName(data), marks) << data;
}

// Markers from the text file are added to those of the data tags. Trace 2 has its marker from the
// tags in both rounds.
TEST_F(FormatReadersTest, IdsMarkersFromTheMarkerFile) {
  for (const bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "read marker from file" : "tags only");
    SetUp();
    Import.ReadTraceHeader = false;
    Import.ReadCoordinates = false;
    Import.SwapBytesBoolean = false;
    Import.ReadMarkerEvent = fromFile;
    RunFixtures({"ids", Input("").string()});
    // The renamed file leads to the marker name mark0001.txt, by the rule tested above.
    fs::rename(Input("ID01.DT"), Input("ABCD0001.DT"));
    // Traces 1 and 3 listed: trace 1 gets a distance marker, trace 3 keeps its comment.
    std::ofstream(Input("mark0001.txt"), std::ios::binary) << "no;trace\r\n17\t1\r\n18, 3.0\r\n";
    const vtest::ReadProfile p = ConvertOne("ABCD0001.DT", 19, "IDS");
    ASSERT_EQ(p.headers.size(), 3u);
    EXPECT_EQ(p.headers[0].Marker, fromFile ? 1 : 0);
    EXPECT_EQ(p.headers[1].Marker, 1);
    EXPECT_GE(p.headers[2].Marker, 101);
  }
}

// Two channel files are imported together. The second must take over the marker numbers of the
// first, so that both refer to the same comment text.
TEST_F(FormatReadersTest, IdsFurtherChannelsTakeTheGpsMarkersOfTheFirst) {
  Import.ReadTraceHeader = false;
  Import.ReadCoordinates = false;
  Import.SwapBytesBoolean = false;
  Import.ImportCombineMode = "multichannel";
  Profile.FileNameSpecification = "original name";
  RunFixtures({"ids-gps", Input("").string()});
  Import.ImportFormat = "IDS";
  ASSERT_FALSE(Convert({"ID01.DT", "ID02.DT"}, 19)) << ShownTexts();
  const std::vector<fs::path> outputs = RawFiles();
  ASSERT_EQ(outputs.size(), 2u) << ShownTexts() << Files.NewDataFileName;
  int16_t gps = 0;
  for (const fs::path& output : outputs) {
    SCOPED_TRACE(output.filename().string());
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(output.string());
    ASSERT_EQ(p.headers.size(), 4u);
    // The number is not fixed beforehand: the first output sets it, 0 meaning not yet known, and
    // the second output must repeat it.
    if (gps == 0) gps = p.headers[1].Marker;
    EXPECT_GE(gps, 101);
    const int16_t want[4] = {0, gps, 0, gps};
    for (size_t t = 0; t < 4; ++t) EXPECT_EQ(p.headers[t].Marker, want[t]) << "trace " << t + 1;
  }
  EXPECT_NE(CommentTexts().find("gps"), std::string::npos);
}

// The recording is a pair of files and the user may choose either one. The input is written once
// and converted twice, so the outputs are removed between the rounds.
TEST_F(FormatReadersTest, PulseEkkoTracesHeadersAndCommentMarkers) {
  const Expected e = RunFixtures({"pulseekko-fixture", Input("").string()});
  ASSERT_EQ(e.headers.size(), 3u);
  // Named by its header or by its data file, the recording is the same.
  for (const char* name : {"LINE1.DT1", "LINE1.HD"}) {
    SCOPED_TRACE(name);
    std::error_code ec;
    for (const fs::path& f : RawFiles()) fs::remove(f, ec);
    Profile.InputValueScaling = 1;
    const vtest::ReadProfile p = ConvertOne(name, 5, "PULSEEKKO");
    ExpectTraces(p, e.traces);
    EXPECT_FLOAT_EQ(p.timeIncrement, 10.0f);
    ASSERT_EQ(p.headers.size(), 3u);
    for (size_t t = 0; t < 3; ++t) {
      EXPECT_EQ(p.headers[t].TraceNumber, int32_t(t + 1));
      // In this fixture the columns of a header line from index 1 on are distance, elevation and
      // time of collection. The elevation goes to both shot and receiver.
      EXPECT_DOUBLE_EQ(p.headers[t].Distance, e.headers[t][1]);
      EXPECT_DOUBLE_EQ(p.headers[t].ShotZ, e.headers[t][2]) << "1e-25 counts as 0";
      EXPECT_DOUBLE_EQ(p.headers[t].ReceiverZ, e.headers[t][2]);
      EXPECT_DOUBLE_EQ(p.headers[t].TimeCollect, e.headers[t][3]);
    }
    EXPECT_EQ(p.headers[0].Marker, 0);
    EXPECT_GE(p.headers[1].Marker, 101) << "item 25 = 1 makes the comment a marker text";
    EXPECT_EQ(p.headers[2].Marker, 0);
  }
  EXPECT_NE(CommentTexts().find("flag one"), std::string::npos) << "the comment without its NUL bytes";
}

TEST_F(FormatReadersTest, PulseEkkoRecordingsAsNumpyReadsThem) {
  VORLEN_REQUIRE_SAMPLE(kSamplesDir / "pulseekko");
  for (const char* survey : {"comoffs", "warr"}) {
    SCOPED_TRACE(survey);
    SetUp();
    const fs::path dir = kSamplesDir / "pulseekko" / survey;
    Copy(dir / "XLINE00.DT1", "XLINE00.DT1");
    Copy(dir / "XLINE00.HD", "XLINE00.HD");
    // Here the script writes no fixture but reads the copied recording itself, so the wanted
    // values do not come from the code under test.
    const Expected e = RunFixtures({"pulseekko", Input("XLINE00.DT1").string()});
    const vtest::ReadProfile p = ConvertOne("XLINE00.DT1", 5, "PULSEEKKO");
    ExpectTraces(p, e.traces);
    ASSERT_EQ(p.headers.size(), e.headers.size());
    for (size_t t = 0; t < p.headers.size(); ++t) {
      EXPECT_DOUBLE_EQ(p.headers[t].Distance, e.headers[t][1]) << t;
      // The time is in column 2 here, not in column 3 as for the written fixture, because no
      // elevation is printed.
      EXPECT_DOUBLE_EQ(p.headers[t].TimeCollect, e.headers[t][2]) << t;
    }
  }
}

// Three sources meet in one profile: the samples, the ".MKR" list of trace numbers and the ".MKN"
// list with marker types.
TEST_F(FormatReadersTest, MalaRd3SamplesLimitedAndMarkersFromTheMarkerFiles) {
  const Expected e = RunFixtures({"mala", Input("").string()});
  Profile.InputValueScaling = 3;  // not applied to 16-bit samples
  const vtest::ReadProfile p = ConvertOne("M1.RD3", 8, "MALA RD3");
  ExpectTraces(p, e.traces);
  ASSERT_EQ(p.headers.size(), 6u);
  // ".MKR" 2, 5, 5, 0 keeps 2 and 5; ".MKN" names trace 3 with type 4 and
  // trace 4 with type 12, which is type 10 without a text (code 1).
  const int16_t markers[6] = {0, 1, -1, 1, 1, 0};
  for (size_t t = 0; t < 6; ++t) {
    if (markers[t] >= 0) {
      EXPECT_EQ(p.headers[t].Marker, markers[t]) << "trace " << t + 1;
    }
  }
  EXPECT_GE(p.headers[2].Marker, 101);
  EXPECT_NE(CommentTexts().find("text4"), std::string::npos);
}

TEST_F(FormatReadersTest, Trs2000PairOfDataAndHeaderWhicheverIsChosen) {
  // Three traces of four samples; the header's "\" line gives the count.
  std::vector<uint8_t> data;
  // The expected values are built here beside the bytes, without the script.
  std::vector<std::vector<double>> want;
  for (int t = 0; t < 3; ++t) {
    want.emplace_back();
    for (int i = 0; i < 4; ++i) {
      const int16_t v = int16_t(t * 1000 - 300 * i);
      // Low byte first: -300 is 0xFED4 and is stored as D4 FE.
      data.push_back(uint8_t(v & 0xFF));
      data.push_back(uint8_t((v >> 8) & 0xFF));
      want.back().push_back(v);
    }
  }
  // L1.PRO is never written. Choosing it must still lead to the data and header files of the same
  // base name.
  for (const char* chosen : {"L1.PRO", "L1.IXC", "L1.DAT"}) {
    SCOPED_TRACE(chosen);
    SetUp();
    vtest::WriteBytes(Input("L1.DAT"), data);
    // The first line gives 4 samples and an increment of 0.25. The 24 data bytes then make three
    // traces of 4 two-byte samples.
    std::ofstream(Input("L1.IXC"), std::ios::binary) << "\\4\\0.25\\-4\r\n1:2#3\\a\\1\\2\r\n\r\n";
    Profile.TimeDimension = "ms";
    const vtest::ReadProfile p = ConvertOne(chosen, 6, "TRS2000");
    ExpectTraces(p, want);
    EXPECT_FLOAT_EQ(p.timeIncrement, 0.25f);
  }
}

// In contrast to RD3, the input scaling applies here: the samples come out doubled, and the factor
// 0.5 brings them back exactly, since it is a power of two.
TEST_F(FormatReadersTest, MalaRd7SamplesAreScaled) {
  const Expected e = RunFixtures({"mala-rd7", Input("").string()});
  Profile.InputValueScaling = 2;
  const vtest::ReadProfile p = ConvertOne("M1.RD7", 8, "MALA RD7");
  ExpectTraces(p, e.traces, 0.5);
}

TEST_F(FormatReadersTest, MalaRecordingAsNumpyReadsIt) {
  const fs::path dir = kSamplesDir / "mala";
  VORLEN_REQUIRE_SAMPLE(dir);
  // Both files are needed, the samples and their header of the same base name.
  for (const char* ext : {".rd3", ".rad"}) Copy(dir / (std::string("ten_col") + ext), std::string("ten_col") + ext);
  const Expected e = RunFixtures({"rd3", Input("ten_col.rd3").string(), "512"});
  ASSERT_EQ(e.traces.size(), 10u);
  const vtest::ReadProfile p = ConvertOne("ten_col.rd3", 8, "MALA RD3");
  ExpectTraces(p, e.traces);
}

// What a "MALA RD6" import shows in the 3D scan window.
struct ScanWindowDisplay : RecordingDisplay {
  std::vector<std::vector<int32_t>> lines;  // component, traces per line, line
  std::vector<std::string> increments;
  void ShowScanAssemblyLine(int32_t Component, int32_t TracesPerLine, int32_t LineNumber) override {
    lines.push_back({Component, TracesPerLine, LineNumber});
  }
  void ShowScanAssemblyLineIncrement(const std::string& Text) override { increments.push_back(Text); }
};

TEST_F(FormatReadersTest, MalaRd6ComponentsCountTheirGridLines) {
  struct Case {
    const char* file;
    const char* direction;
    int32_t component, perLine;
    std::vector<int32_t> ensembles;
  };
  const std::vector<Case> cases = {
      {"GRID_1.RD6", "Y", 1, 2, {1, 1, 2, 2, 3, 3, 4}},
      {"GRID_2.RD6", "X", 2, 3, {1, 1, 1, 2, 2, 2, 3}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.file);
    SetUp();
    const Expected e = RunFixtures({"rd6", Input("").string()});
    ASSERT_EQ(e.traces.size(), 14u);
    ScanWindowDisplay display;
    // The display is a local object, so the former one must be put back before it goes out of
    // scope. No fatal assertion may stand between the two calls, as it would leave the test with
    // the pointer still set.
    ImportDisplayServices* before = SetImportDisplayServices(&display);
    // A value that differs from the grid's 0.5, so the check below proves that the import has
    // replaced it.
    Import.LineDistance = 9;
    Profile.InputValueScaling = 3;  // not applied to 16-bit samples
    const vtest::ReadProfile p = ConvertOne(c.file, 33, "MALA RD6");
    SetImportDisplayServices(before);
    // The script prints 7 traces for each component: 0 to 6 belong to the first file and 7 to 13
    // to the second.
    ExpectTraces(p, {e.traces.begin() + std::ptrdiff_t(7 * k), e.traces.begin() + std::ptrdiff_t(7 * k + 7)});
    ASSERT_EQ(p.headers.size(), c.ensembles.size());
    for (size_t t = 0; t < p.headers.size(); ++t) EXPECT_EQ(p.headers[t].EnsembleNumber, c.ensembles[t]) << t + 1;
    EXPECT_EQ(Profile.ProfileDirectionAxis, c.direction);
    EXPECT_FLOAT_EQ(p.traceIncrement, 0.05f);
    EXPECT_FLOAT_EQ(Import.LineDistance, 0.5f) << "the grid's line distance stays after the run";
    std::vector<std::vector<int32_t>> lines;
    for (int32_t line = 1; line <= c.ensembles.back(); ++line) lines.push_back({c.component, c.perLine, line});
    EXPECT_EQ(display.lines, lines);
    EXPECT_EQ(display.increments, std::vector<std::string>{"0.5"});
  }
}

TEST_F(FormatReadersTest, MalaRd6RefusesOtherFilesAndAMissingGrid) {
  const Expected e = RunFixtures({"rd6", Input("").string()});
  // The same bytes under another extension, so the refusal can only come from the name.
  fs::copy_file(Input("GRID_1.RD6"), Input("GRID_1.RD3"));
  Import.ImportFormat = "MALA RD6";
  EXPECT_TRUE(Convert({"GRID_1.RD3"}, 33));
  EXPECT_TRUE(prompter->sawText("the rd6 file must be chosen"));
  fs::remove(Input("GRID.RHD"));
  // Drops the messages of the first refusal, so the next check sees those of the second run alone.
  prompter->clear();
  EXPECT_TRUE(Convert({"GRID_1.RD6"}, 33));
  EXPECT_TRUE(prompter->sawText("error during assigning import rhd grid-file " + (project.root() / "input").string() +
                                "/GRID.RHD"))
      << ShownTexts();
}

TEST_F(FormatReadersTest, Seg2FileNumberFromTheDigitsOfTheName) {
  // Digits are joined across letters, so LINE7A2 gives 72, and leading zeros fall away. Digits of
  // the folder do not count, as RUN5 shows. The 2 of ".SG2" is left out while that of ".SEG2" is
  // taken, and five digits give 0.
  const std::vector<std::pair<std::string, int32_t>> names = {
      {"C:\\in\\1001.SG2", 1001}, {"C:\\RUN5\\0042.dat", 42}, {"LINE7A2.DAT", 72},
      {"12345.SG2", 0},            {"LINE.SG2", 0},              {"3.SEG2", 32},
  };
  for (const auto& [name, number] : names) EXPECT_EQ(Seg2FileNumber(name), number) << name;
}

// One file with five traces is converted three times with different options; the outputs are
// removed in between, as the input stays the same.
TEST_F(FormatReadersTest, Seg2DataFormatsAmplitudeCorrectionAndResampling) {
  const Expected e = RunFixtures({"seg2", Input("").string()});
  ASSERT_EQ(e.traces.size(), 5u);
  struct Case {
    const char* what;
    bool correct;
    int32_t resampling;
  };
  for (const Case& c : {Case{"as stored", false, 1}, Case{"correct ampl.", true, 1}, Case{"resampled", false, 3}}) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    for (const fs::path& f : RawFiles()) fs::remove(f, ec);
    Import.ReadFileHeader = c.correct;
    Import.ReadTraceHeader = false;
    Import.TimeResamplingEdit = c.resampling;
    const vtest::ReadProfile p = ConvertOne("S1.SG2", 21, "SEG2");
    std::vector<std::vector<double>> want = e.traces;
    if (c.resampling > 1) {
      // Samples 3, 6 and 9 become samples 1, 2 and 3.
      for (auto& t : want) t = {t[2], t[5], t[8]};
    }
    // DESCALING_FACTOR 2 over STACK 4.
    ExpectTraces(p, want, c.correct ? 2.0 : 1.0, 1e-7);
    ASSERT_EQ(p.headers.size(), 5u);
    EXPECT_EQ(p.headers[0].ExtraValue, 7) << "CHANNEL_NUMBER";
  }
}

// Checked, the line takes the longest file's sample count and the shorter
// traces end in zeros; unchecked, the longer file is refused.
TEST_F(FormatReadersTest, Seg2CombinedFilesOfDifferentLengths) {
  for (const bool check : {true, false}) {
    SCOPED_TRACE(check ? "check tracelength" : "unchecked");
    SetUp();
    const Expected e = RunFixtures({"seg2-lengths", Input("").string()});
    ASSERT_EQ(e.traces.size(), 3u);
    Import.ImportFormat = "SEG2";
    Import.ImportCombineMode = "combine lines/shots";
    Import.ReadTraceHeader = false;
    Import.CheckTraceLength = check;
    // The result is kept and not asserted at once, because the unchecked round must fail and the
    // checked one must succeed.
    const bool failed = Convert({"S1.SG2", "S2.SG2"}, 21);
    if (!check) {
      EXPECT_TRUE(failed);
      EXPECT_NE(ShownTexts().find("number of samples must be equal for all original files"), std::string::npos);
      continue;
    }
    ASSERT_FALSE(failed) << ShownTexts();
    const std::vector<fs::path> outputs = RawFiles();
    ASSERT_EQ(outputs.size(), 1u);
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(outputs[0].string());
    ExpectTraces(p, e.traces);
    EXPECT_FLOAT_EQ(p.timeIncrement, 125000.0f) << "0.125 ms in ns, read once, not scaled again";
  }
}

TEST_F(FormatReadersTest, Seg2PackedGroupsTakeOnesComplementMantissas) {
  // One group: exponents 0x21, 0x00; mantissas 100, -3 (stored 0xFFFC), 5, 0.
  const uint8_t group[10] = {0x21, 0x00, 100, 0, 0xFC, 0xFF, 5, 0, 0, 0};
  std::vector<double> out;
  DecodeSeg2Samples(group, 4, 3, false, out);
  // Four samples plus the unused element 0.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[1], 200.0);
  EXPECT_EQ(out[2], -12.0);
  EXPECT_EQ(out[3], 5.0);
  // Ten samples make two whole groups of four, at 10 bytes each.
  EXPECT_EQ(Seg2DataBlockBytes(10, 3), 20) << "an incomplete last group is not read";
}

// The vector decoders against the per-sample one, bit for bit: every mantissa
// class (0, +-1, the one's complement -0, the extremes) under every exponent,
// counts that end mid-group (the block then holds only whole groups), and
// scales of either sign, including -0.
TEST_F(FormatReadersTest, Seg2PackedVectorDecodeEqualsPerSampleDecode) {
  const uint16_t mantissas[] = {0x0000, 0x0001, 0xFFFF, 0xFFFE, 0x7FFF, 0x8000, 0x8001, 0x1234, 0xEDCB, 0x0100};
  constexpr int32_t kAll = 160;  // each of the 10 mantissas with each of the 16 exponents
  auto mantissa = [&](int32_t k) { return mantissas[k % 10]; };
  // A mantissa comes back every 10 steps, and the exponent has then moved on by 11. As 11 and 16
  // have no common divisor, each mantissa meets all 16 exponents within the 160 samples; k % 16
  // alone would miss half of the pairs.
  auto exponent = [](int32_t k) { return (k / 10 + k) % 16; };
  for (const int32_t count : {0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, kAll, kAll + 1, kAll + 3}) {
    const int32_t groups = count / 4;
    std::vector<uint8_t> block(size_t(Seg2DataBlockBytes(count, 3)));
    for (int32_t k = 0; k < groups * 4; ++k) {
      uint8_t* group = block.data() + size_t(k / 4) * 10;
      // Two exponent bytes come first, then four mantissas of two bytes. Sample k = 5 is the
      // second of group 1: high half of byte 0, mantissa in bytes 4 and 5.
      group[k % 4 / 2] |= uint8_t(exponent(k % kAll) << (k % 2 * 4));
      group[2 + k % 4 * 2] = uint8_t(mantissa(k % kAll));
      group[3 + k % 4 * 2] = uint8_t(mantissa(k % kAll) >> 8);
    }
    std::vector<double> plain;
    DecodeSeg2Samples(block.data(), count, 3, false, plain);
    for (const auto decode : {DecodeSeg2PackedSamples, DecodeSeg2PackedSamplesWithoutShuffle}) {
      for (const float scale : {1.0f, 0.37f, -2.5f, -0.0f, 3e-39f}) {
        SCOPED_TRACE(std::string(decode == DecodeSeg2PackedSamples ? "" : "without shuffle, ") + "count " +
                     std::to_string(count) + ", scale " + std::to_string(scale));
        constexpr float kUntouched = 12345.0f;
        // One element more than the decoder may write; its value shows a write past the end.
        std::vector<float> fast(size_t(groups) * 4 + 1, kUntouched);
        decode(block.data(), groups, scale, fast.data());
        for (int32_t i = 0; i < groups * 4; ++i) {
          // The value is rounded to float before the multiplication, as the decoders must do too;
          // multiplying in double first could change the last bit.
          const float want = float(plain[size_t(i) + 1]) * scale;
          // The bit patterns are compared because 0 and -0 are equal as numbers, and the sign of
          // zero is part of what is tested.
          ASSERT_EQ(std::bit_cast<uint32_t>(fast[size_t(i)]), std::bit_cast<uint32_t>(want)) << "sample " << i + 1;
        }
        EXPECT_EQ(fast.back(), kUntouched) << "only whole groups are written";
      }
    }
  }
}

// Real recordings against reference readings delivered with them, as stored and, where a stack
// count is given, with the amplitude correction.
TEST_F(FormatReadersTest, Seg2RecordingsAgainstTheirReferences) {
  const fs::path dir = kSamplesDir / "seg2";
  VORLEN_REQUIRE_SAMPLE(dir);
  struct Case {
    const char* data;
    const char* reference;
    std::vector<double> descaling;  // per trace, times the unit factor
    int32_t stack;
  };
  const std::vector<Case> cases = {
      {"20180307_031245000.0.seg2", "20180307_031245000.0.DAT.gz", {0.001199}, 8},
      {"20130107_103041000.CET.3c.cont.0.seg2.gz", "20130107_103041000.CET.3c.cont.0.DAT.gz",
       {2.17378e-05 * 1000, 2.19941e-05 * 1000, 2.14815e-05 * 1000}, 0},
  };
  for (const Case& c : cases) {
    for (const bool correct : {false, true}) {
      // A stack of 0 marks a recording for which the corrected round is left out.
      if (correct && c.stack == 0) continue;
      SCOPED_TRACE(std::string(c.data) + (correct ? " correct ampl." : ""));
      SetUp();
      Import.ReadFileHeader = correct;
      Import.ReadTraceHeader = false;
      Import.TimeResamplingEdit = 1;
      // The last file-descriptor string of the Geometrics recording ends in a
      // line feed, not its terminator: only without "control format" is the
      // search for the first trace descriptor long enough.
      Import.ImportControlFormat = false;
      const Expected e =
          RunFixtures({"seg2ref", (dir / c.reference).string(), (dir / c.data).string(), Input("").string()});
      ASSERT_EQ(e.traces.size(), c.descaling.size());
      const vtest::ReadProfile p = ConvertOne(e.file, 21, "SEG2");
      ASSERT_EQ(p.data.size(), e.traces.size());
      for (size_t t = 0; t < e.traces.size(); ++t) {
        // The reference holds descaled values. Stored samples need the trace's own factor;
        // corrected ones have been multiplied by it and divided by the stack, so multiplying by
        // the stack is enough.
        const double factor = correct ? double(c.stack) : c.descaling[t];
        const double tolerance = correct ? 1e-6 : 1e-7;
        // The factor differs from trace to trace, so each one is wrapped in a profile of its own.
        // ExpectTraces reads only the sample count and the data, and the other fields can stay 0.
        ExpectTraces({true, 1, p.samples, 0, 0, 0, 0, 0, 0, {}, {p.data[t]}}, {e.traces[t]}, factor, tolerance);
      }
    }
  }
}

}  // namespace
