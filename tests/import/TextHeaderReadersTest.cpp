// Text header readers: the real PulseEkko and Mala recordings of the samples
// folder, and small headers written here for the cases those do not show.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "import/AbemHeader.h"
#include "import/CrossOverHeader.h"
#include "import/MalaBaseline.h"
#include "import/MalaGridFile.h"
#include "import/MalaHeader.h"
#include "import/PulseEkkoHeader.h"
#include "import/Trs2000Header.h"
#include "import/YokogawaHeader.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/Requirements.h"

namespace fs = std::filesystem;

namespace {

// VORLEN_SAMPLES_DIR is a macro that has to expand to a path or string when this file is compiled;
// without it nothing here builds.
const fs::path kSamples = fs::path(VORLEN_SAMPLES_DIR);
constexpr char kPulseEkkoTraceMessage[] = "error during reading ASCII-file header - coordinates could not be read";
// The texts are compared with what the prompter recorded, so a change of wording in the reader has
// to be made here too.
constexpr char kFlipWarning[] =
    "traceincrement in Pulseekko-data < 0 but entered startcoordinate smaller endcoordinate - file will not be "
    "flipped";

// The readers' on/off arguments, in the order ReadPulseEkkoHeader takes them. ReadMalaHeader takes
// the last two, so in the Mala test the startTime case repeats the case with everything off.
struct Switches {
  bool startTime, increment, coordinates;
};
// Nothing on, each switch alone, then all together. The last case settles which one wins: with
// both increment and coordinates on, the coordinates are filled and the trace increment stays 0.
const Switches kSwitchCases[] = {{false, false, false}, {true, false, false}, {false, true, false},
                                 {false, false, true},  {true, true, true}};

class TextReadersTest : public ::testing::Test {
 protected:
  // The readers write their results into the global Profile, so a test that did not reset it would
  // see values left by the one before. The axis makes coordinates land in StartX and EndX, and
  // "ns" is the unit the expected times are written in.
  void SetUp() override {
    ResetProgramState();
    Profile.ProfileDirectionAxis = "X";
    Profile.TimeDimension = "ns";
  }
  // A fixture member, so GoogleTest builds a new one for every test and no recorded message or
  // queued answer carries over to the next.
  ScopedScriptedPrompter prompter;
};

// Values as they stand in the header, not as Profile holds them. t0 is a position counted in
// samples, not a time; the test turns it into a start time with the increment. The order of the
// fields matters, because the cases are filled by position.
struct PulseEkkoExpected {
  const char* file;
  int32_t traces, samples;
  float window, t0, start, end, step, frequency, separation;
};

TEST_F(TextReadersTest, PulseEkkoRecordings) {
  const PulseEkkoExpected cases[] = {
      {"pulseekko/comoffs/XLINE00.HD", 531, 1500, 1200, 3.18f, 0, 1060, 2, 50, 3},
      {"pulseekko/warr/XLINE00.HD", 164, 1900, 760, 34.07f, 0.6f, 16.3f, 0.1f, 100, 0.75f},
  };
  for (const PulseEkkoExpected& e : cases) {
    const fs::path file = kSamples / e.file;
    VORLEN_REQUIRE_SAMPLE(file);
    for (const Switches& s : kSwitchCases) {
      SCOPED_TRACE(std::string(e.file) + " switches " + std::to_string(s.startTime) + std::to_string(s.increment) +
                   std::to_string(s.coordinates));
      // Needed for every switch case: a field that a switched-off option leaves alone must show 0
      // and not the value of the previous case. The reset comes before the axis, which is set anew
      // after it.
      ResetProgramState();
      Profile.ProfileDirectionAxis = "X";
      std::ifstream in(file, std::ios::binary);
      int32_t count = 0;
      ReadPulseEkkoHeader(in, count, s.startTime, s.increment, s.coordinates);
      const ProfileState& p = Profile;
      EXPECT_EQ(p.NumberOfTraces, e.traces);
      EXPECT_EQ(count, e.samples);
      EXPECT_EQ(p.NumberOfSamples, e.samples);
      // Window divided by samples, for XLINE00 in comoffs 1200 / 1500 = 0.8 ns. The range is then
      // multiplied back from this rounded float, as the next check does, and not compared with the
      // window itself.
      const float increment = e.window / float(e.samples);
      EXPECT_FLOAT_EQ(p.TimeIncrement, increment);
      EXPECT_FLOAT_EQ(p.TimeRange, float(e.samples) * increment);
      // The zero point lies t0 samples into the trace, so the first sample is earlier than time 0:
      // -0.8 * 3.18 = -2.544 ns for the first recording. With the switch off the start time stays
      // 0.
      EXPECT_NEAR(p.StartTime, s.startTime ? -double(increment) * double(e.t0) : 0.0, 1e-5);
      EXPECT_FLOAT_EQ(p.NominalFrequency, e.frequency);
      EXPECT_FLOAT_EQ(p.SourceReceiverDistance, e.separation);
      EXPECT_EQ(p.ShotPosition, 0);
      // Coordinates take precedence over the step: with them on, TraceIncrement is 0 even when the
      // increment switch is on too.
      if (s.coordinates) {
        EXPECT_FLOAT_EQ(float(p.StartX), e.start);
        EXPECT_FLOAT_EQ(float(p.EndX), e.end);
        EXPECT_EQ(p.TraceIncrement, 0);
      } else {
        EXPECT_EQ(p.StartX, 0);
        EXPECT_EQ(p.EndX, 0);
        EXPECT_FLOAT_EQ(p.TraceIncrement, s.increment ? e.step : 0.0f);
      }
      // Comments are stored from index 1 in pieces of at most 20 characters. The second header
      // line is longer, so it runs through entries 2 to 4: 20 characters, 20 more, and the rest.
      // Trailing blanks are part of the expected text.
      EXPECT_EQ(p.HeaderComments[1], "1234 ");
      EXPECT_EQ(p.HeaderComments[2], "Data Collected with ");
      EXPECT_EQ(p.HeaderComments[3], "pE PRO (2011-00114-0");
      EXPECT_EQ(p.HeaderComments[4], "0)  ");
      EXPECT_EQ(p.HeaderComments[5], std::string(e.file).find("warr") != std::string::npos ? "2017-04-11  " : "2017-04-10  ");
      EXPECT_EQ(p.HeaderComments[6], "");
      EXPECT_TRUE(prompter->shown.empty());
    }
  }
}

// Builds a header of numbered comment lines followed by the entries, with CR LF ends. `spaced`
// puts an empty line after each entry, so 6 comment lines and 10 entries give 26 lines, while the
// compact form after 3 comment lines has 13.
std::string PulseEkkoHeader(int commentLines, bool spaced, const std::vector<std::string>& entries) {
  std::string text;
  for (int i = 1; i <= commentLines; ++i) text += "comment " + std::to_string(i) + "\r\n";
  for (const std::string& e : entries) text += e + (spaced ? "\r\n\r\n" : "\r\n");
  return text;
}

// The two counts must stay first: one test reverses what follows them, the other replaces entry 0
// with an unreadable trace count. The step is negative on purpose, for the flip warning.
const std::vector<std::string> kEntries = {
    "NUMBER OF TRACES   = 20",     "NUMBER OF PTS/TRC  = 500",  "TIMEZERO AT POINT  = 50",
    "TOTAL TIME WINDOW  = 200",    "STARTING POSITION  = 1.5",  "FINAL POSITION     = 3.5",
    "STEP SIZE USED     = -0.1",   "POSITION UNITS     = m",    "NOMINAL FREQUENCY  = 250",
    "ANTENNA SEPARATION = 0.38"};

TEST_F(TextReadersTest, PulseEkkoLayoutsAndLabels) {
  // Compact after 3 lines, spaced after 6, and the entries after the counts
  // in another order: the labels decide.
  std::vector<std::string> reordered = kEntries;
  // Before the reversal TIMEZERO stands ahead of the time window, afterwards behind it. The start
  // time needs both, so it must come out the same whichever is read first.
  std::reverse(reordered.begin() + 2, reordered.end());
  const std::string headers[] = {PulseEkkoHeader(3, false, kEntries), PulseEkkoHeader(6, true, kEntries),
                                 PulseEkkoHeader(3, false, reordered)};
  for (const std::string& header : headers) {
    ResetProgramState();
    std::istringstream in(header);
    int32_t count = 0;
    ReadPulseEkkoHeader(in, count, true, false, false);
    EXPECT_EQ(Profile.NumberOfTraces, 20);
    EXPECT_EQ(count, 500);
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.4f);
    EXPECT_FLOAT_EQ(Profile.TimeRange, 200);
    // Increment 200 / 500 = 0.4 ns, zero point at sample 50, hence -0.4 * 50 = -20.
    EXPECT_NEAR(Profile.StartTime, -20, 1e-5);
    EXPECT_FLOAT_EQ(Profile.NominalFrequency, 250);
    EXPECT_FLOAT_EQ(Profile.SourceReceiverDistance, 0.38f);
    EXPECT_EQ(Profile.HeaderComments[1], "comment 1 ");
  }
}

// The reader stores the step without its sign, so -0.1 becomes 0.1 in both directions. The warning
// depends on the coordinates already in Profile: it appears for 0 to 10 and stays away for 10 to
// 0.
TEST_F(TextReadersTest, PulseEkkoNegativeStepAndUnreadableCount) {
  struct Case {
    double start, end;
    bool warned;
  };
  for (const Case& c : {Case{0, 10, true}, Case{10, 0, false}}) {
    prompter->clear();
    Profile.StartX = c.start;
    Profile.EndX = c.end;
    std::istringstream in(PulseEkkoHeader(3, false, kEntries));
    int32_t count = 0;
    // With the coordinates switch off, the 1.5 and 3.5 of the header do not replace the start and
    // end set above, and the reader compares the step with those.
    ReadPulseEkkoHeader(in, count, false, true, false);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.1f);
    EXPECT_EQ(prompter->sawText(kFlipWarning), c.warned);
  }
  // A trace count that cannot be read ends the reader; the message only
  // when one of the switches is on.
  for (const bool any : {false, true}) {
    prompter->clear();
    // A value that cannot come from the header: the 0 expected below shows that the reader clears
    // the increment even though it stops at the trace count.
    Profile.TraceIncrement = 5;
    std::vector<std::string> bad = kEntries;
    bad[0] = "NUMBER OF TRACES   = many";
    std::istringstream in(PulseEkkoHeader(3, false, bad));
    int32_t count = -1;
    // `any` goes in as the start time switch, yet StartTime must still be 0, since the reader ends
    // before it reaches the time zero entry.
    ReadPulseEkkoHeader(in, count, any, false, false);
    EXPECT_EQ(Profile.TraceIncrement, 0);
    EXPECT_EQ(Profile.StartTime, 0);
    EXPECT_EQ(count, -1) << "nothing after the count is read";
    EXPECT_EQ(prompter->sawText(kPulseEkkoTraceMessage), any);
  }
}

TEST_F(TextReadersTest, MalaRecording) {
  const fs::path file = kSamples / "mala/ten_col.rad";
  VORLEN_REQUIRE_SAMPLE(file);
  for (const Switches& s : kSwitchCases) {
    SCOPED_TRACE(std::to_string(s.increment) + std::to_string(s.coordinates));
    ResetProgramState();
    Profile.ProfileDirectionAxis = "X";
    std::ifstream in(file, std::ios::binary);
    // commaTraces starts at -1 so that the 0 expected below proves the reader wrote it. In this
    // colon form the trace count goes to Profile.NumberOfTraces instead.
    int32_t count = 0, commaTraces = -1;
    ReadMalaHeader(in, count, commaTraces, s.increment, s.coordinates);
    const ProfileState& p = Profile;
    EXPECT_EQ(count, 512);
    EXPECT_EQ(p.NumberOfSamples, 512);
    EXPECT_EQ(commaTraces, 0);
    // The header gives the sampling frequency in MHz, so 1000 / MHz is the spacing in ns: about
    // 0.412, and about 211 ns over 512 samples.
    EXPECT_FLOAT_EQ(p.TimeIncrement, float(1000.0 / 2426.187744));
    EXPECT_FLOAT_EQ(p.TimeRange, 512 * p.TimeIncrement);
    EXPECT_EQ(p.StartTime, 0) << "the signal position is read, the start time stays 0";
    EXPECT_FLOAT_EQ(p.NominalFrequency, 500) << "\"500_shielded_egrip\"";
    EXPECT_FLOAT_EQ(p.SourceReceiverDistance, 0.18f);
    EXPECT_EQ(p.NumberOfTraces, 10);
    EXPECT_EQ(p.TraceIncrement, 0) << "the distance interval is 0";
    EXPECT_EQ(p.HeaderComments[1], "");
    EXPECT_EQ(p.StartX, 0);
    EXPECT_EQ(p.EndX, s.coordinates ? 3569.5 : 0);
  }
}

// Builds a header in which the line number decides what a value means. Numbers count from 1 and
// must lie within 1 to `count`, as they index the vector unchecked; a number given twice keeps the
// later text. The order of the pairs does not matter, and lines not named hold a filler.
std::string KeyFile(const std::vector<std::pair<int, std::string>>& lines, int count, const char* end = "\r\n") {
  std::vector<std::string> all(size_t(count), "UNUSED:0");
  for (const auto& [n, text] : lines) all[size_t(n - 1)] = text;
  std::string out;
  for (const std::string& l : all) out += l + end;
  return out;
}

// Profile is not reset between the cases, so each must overwrite the values of the one before.
// That gives the zero frequency its weight: the increment must go from 2 to 0, with no division by
// zero.
TEST_F(TextReadersTest, MalaValues) {
  struct Case {
    std::string frequencyLine, antennaLine;
    float timeIncrement, nominal;
  };
  // The antenna frequency ends up in MHz. "500 MHz" stays 500, while a bare 1.6 is taken as GHz
  // and gives 1600. A comma counts as a decimal point, and the number may follow the unit, as in
  // "ghz 2,5".
  const Case cases[] = {{"FREQUENCY:1000", "ANTENNAS:500 MHz", 1, 500},
                        {"FREQUENCY: 500 ", "ANTENNAS:1.6", 2, 1600},
                        {"FREQUENCY:0", "ANTENNAS:1,6", 0, 1600},
                        {"FREQUENCY:250", "ANTENNAS:ghz 2,5", 4, 2500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.antennaLine);
    // This header ends its lines with LF alone, where the other ones written here use CR LF.
    std::istringstream in(KeyFile({{1, "SAMPLES:400"}, {2, c.frequencyLine}, {11, "DISTANCE INTERVAL: 0.05"},
                                   {15, c.antennaLine}, {18, "COMMENT:" + std::string(45, 'x')},
                                   {23, "LAST TRACE:77"}, {24, "STOP POSITION:9"}, {26, "START POSITION:2"}},
                                  26, "\n"));
    int32_t count = 0, traces = 0;
    ReadMalaHeader(in, count, traces, true, false);
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, c.timeIncrement);
    EXPECT_FLOAT_EQ(Profile.NominalFrequency, c.nominal);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.05f);
    EXPECT_EQ(Profile.NumberOfTraces, 77);
    // The comment of 45 characters is cut into 20, 20 and 5.
    EXPECT_EQ(Profile.HeaderComments[1], std::string(20, 'x'));
    EXPECT_EQ(Profile.HeaderComments[2], std::string(20, 'x'));
    EXPECT_EQ(Profile.HeaderComments[3], std::string(5, 'x')) << "45 characters";
  }
  // The comma form: lines 1, 6, 9 and 29 only, the start time as written.
  ResetProgramState();
  std::istringstream comma(KeyFile({{1, "500, MHz"}, {6, "256,samples"}, {9, "-3.5 ,start"}, {29, "40,traces"},
                                    {23, "99,no"}},
                                   30));
  int32_t count = 0, traces = 0;
  ReadMalaHeader(comma, count, traces, true, true);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 2);
  EXPECT_EQ(count, 256);
  EXPECT_EQ(Profile.StartTime, -3.5);
  // The count comes back through the argument in this form, and Profile.NumberOfTraces stays 0 for
  // the caller to see. The colon form does it the other way round.
  EXPECT_EQ(traces, 40);
  EXPECT_EQ(Profile.NumberOfTraces, 0);
}

TEST_F(TextReadersTest, CrossOverAndGrid) {
  std::istringstream in(KeyFile({{2, "BITS: 32"}, {6, "ANTENNA:1.2 GHz"}, {7, "SEPARATION: 0.1"},
                                 {8, "SAMPLES: 1024"}, {14, "FREQUENCY: 20000"}, {16, "TRACES: 300"},
                                 {19, "INTERVAL: 0.02"}, {21, "END: 6"}},
                                21));
  // `cleared` and, below, StartX begin with values that are not 0, so the zeros expected later
  // show that the reader sets them.
  int32_t count = 0, cleared = 5, bits = 0;
  Profile.StartX = 4;
  ReadCrossOverHeader(in, count, cleared, true, true, bits);
  EXPECT_EQ(bits, 32);
  EXPECT_EQ(cleared, 0);
  EXPECT_FLOAT_EQ(Profile.NominalFrequency, 1200);
  EXPECT_FLOAT_EQ(Profile.SourceReceiverDistance, 0.1f);
  EXPECT_EQ(count, 1024);
  // 1000 / 20000 MHz = 0.05 ns. The antenna line "1.2 GHz" is likewise brought to MHz, giving
  // 1200.
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.05f);
  EXPECT_EQ(Profile.NumberOfTraces, 300);
  EXPECT_EQ(Profile.StartX, 0) << "the profile runs from 0";
  EXPECT_EQ(Profile.EndX, 6);
  EXPECT_EQ(Profile.TraceIncrement, 0);

  std::istringstream grid(KeyFile({{2, "A: 3"}, {3, "B: 1.5"}, {4, "C: 2.5"}, {5, "STEP: 0.05"},
                                   {6, "LINES: 0.25"}, {7, "X: 120"}, {8, "Y: 80"}},
                                  8));
  int32_t value2 = 0, perX = 0, perY = 0;
  float distance = 0, step = 0, value4 = 0, value3 = 0;
  ReadMalaGridFile(grid, value2, perX, distance, step, value4, value3, perY);
  EXPECT_EQ(value2, 3);
  EXPECT_FLOAT_EQ(value3, 1.5f);
  EXPECT_FLOAT_EQ(value4, 2.5f);
  EXPECT_FLOAT_EQ(step, 0.05f);
  EXPECT_FLOAT_EQ(distance, 0.25f);
  EXPECT_EQ(perX, 120);
  EXPECT_EQ(perY, 80);
}

// Lays out one line in fixed columns: the name padded to 18 characters, then 15 for each value.
// resize also cuts, so a longer name or value would lose its end without notice.
std::string YokogawaLine(const std::string& name, const std::vector<std::string>& columns) {
  std::string line = name;
  line.resize(18, ' ');
  for (const std::string& c : columns) {
    std::string column = c;
    column.resize(15, ' ');
    line += column;
  }
  return line + "\r\n";
}

// The times in the header are in seconds and come out in ns: 1.0E-9 becomes 1, and -2.0E-8 becomes
// -20 despite the letters behind the number.
TEST_F(TextReadersTest, YokogawaGroupsAndByteOrder) {
  std::string header = YokogawaLine("TraceTotalNumber", {"24"}) + YokogawaLine("DataOffset", {"4096"}) +
                       YokogawaLine("BlockSize", {"1000"}) + YokogawaLine("HResolution", {"1.0E-9"}) +
                       YokogawaLine("HOffset", {"-2.0E-8xyz"});
  // Three groups of eight traces, numbered through so that a value tells its place: the third
  // trace of the second group is trace 11, with scale 11.5 and offset -11.
  for (int g = 0; g < 3; ++g) {
    std::vector<std::string> scales, offsets;
    for (int k = 1; k <= 8; ++k) {
      scales.push_back(std::to_string(g * 8 + k) + ".5");
      offsets.push_back("-" + std::to_string(g * 8 + k));
    }
    header += YokogawaLine("$Group" + std::to_string(g + 1), {}) + YokogawaLine("TraceNumber", {"8"}) +
              YokogawaLine("VResolution", scales) + YokogawaLine("VOffset", offsets);
  }
  for (const std::string& order : {std::string("Big"), std::string("Little")}) {
    std::istringstream in(YokogawaLine("Endian", {order}) + header + YokogawaLine("$Group21", {}) +
                          YokogawaLine("BlockSize", {"7"}));
    int32_t block = 0, offset = 0, total = 0;
    YokogawaVerticalTables tables;
    // The flag starts as the opposite of what is expected, so the reader has to set it for "Big"
    // and clear it for "Little".
    YokogawaOptions options{order != "Big"};
    ReadYokogawaHeader(in, block, offset, total, tables, options);
    EXPECT_EQ(options.SwapBytes, order == "Big");
    EXPECT_EQ(total, 24);
    EXPECT_EQ(offset, 4096);
    EXPECT_EQ(block, 1000) << "nothing after $Group21 counts";
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, 1) << "1 ns";
    EXPECT_NEAR(Profile.StartTime, -20, 1e-9);
    // The tables are filled from index 1. The check covers the first 16 entries, which are the
    // first two groups.
    for (size_t k = 1; k <= 16; ++k) {
      EXPECT_FLOAT_EQ(tables.VerticalScales[k], float(k) + 0.5f);
      EXPECT_FLOAT_EQ(tables.VerticalOffsets[k], -float(k));
    }
  }
}

TEST_F(TextReadersTest, YokogawaExternalGainSearch) {
  vtest::ProfileFixture folder;
  const fs::path file = folder.root() / "a.wvf";
  // An "E" right before the text must not hide it.
  std::ofstream(file, std::ios::binary) << std::string(10, 'E') << "EXTGAEXTGAIN:  2.5" << std::string(3, ' ');
  // The stream that wrote the file was a temporary, closed at the end of its statement, so the
  // contents are complete before the file is opened here.
  RecordFile f;
  ASSERT_TRUE(f.Open(file.string(), 1, RecordFileMode::Read));
  int64_t position = -1;
  FindTextInFile(f, "EXTGAIN:", position);
  // Ten E's and the false start "EXTGA" take bytes 1 to 15, the text itself 16 to 23. The position
  // is therefore that of the colon counted from 1, or the offset of the byte right behind it.
  EXPECT_EQ(position, 23);
  // The second search goes on from where the first one stopped, and the text does not occur again.
  FindTextInFile(f, "EXTGAIN:", position);
  EXPECT_EQ(position, 0) << "not found after that";
}

TEST_F(TextReadersTest, Trs2000AndAbem) {
  // The first line gives samples, increment and start time: 512 * 0.25 = 128 for the range. The
  // trace lines carry their count behind the '#', and an empty line closes them.
  std::istringstream trs("\\512\\0.25\\-4\r\n1:2#10\\a\\1\\2\r\n3:4#20\\b\\1\\2\r\n5:6#30\\c\\1\\2\r\n\r\n");
  Profile.TimeDimension = "ms";
  int32_t count = 0;
  ReadTrs2000Header(trs, count);
  EXPECT_EQ(count, 512);
  EXPECT_EQ(Profile.NumberOfTraces, 30) << "the count of the last trace line";
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.25f);
  EXPECT_EQ(Profile.StartTime, -4);
  EXPECT_FLOAT_EQ(Profile.TimeRange, 128);

  std::string abem = "title\r\n";
  for (int i = 1; i <= 14; ++i) {
    // Slot 0 is unused, so that the index equals the number of the line after the title. The
    // letters are fillers; 12.5, 2, 48, the code 3 and -1.5 are the values checked below.
    const char* values[] = {"", "a", "b", "c", "12.5", "2", "48 m", "d", "e", "f", "3", "-1.5", "g", "h", "i"};
    abem += std::string(values[i]) + "\r\n";
  }
  Profile.ProfileDataType = 1;
  Import.ImportReadCoordinates = true;
  std::istringstream in(abem);
  float shot = 0, first = 0, last = 0;
  int32_t traces = 0;
  ReadAbemHeader(in, shot, first, traces, last);
  // Neither 24 nor 1000 stands in the text: the reader supplies both itself.
  EXPECT_EQ(traces, 24);
  EXPECT_EQ(Profile.NumberOfSamples, 1000);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.2f) << "time-window code 3: 200 / 1000";
  EXPECT_EQ(Profile.StartTime, -1.5);
  EXPECT_EQ(Profile.StartZ, 12.5);
  EXPECT_EQ(Profile.StartX, 2);
  EXPECT_EQ(Profile.EndX, 48);
}

// Writes baseline files and reads them back through the scripted file dialog. Call Choose before
// Read, because the reader matches the entries against the file list in Import.
class BaselineTest : public TextReadersTest {
 protected:
  // Entries for the names given, each with its distance and angle.
  fs::path Write(const std::vector<std::tuple<std::string, std::string, std::string>>& entries) {
    // Six lines come before the entry count, and each entry takes four lines: name, distance,
    // angle and one that is not used.
    std::string text = "h1\nh2\nh3\nh4\nh5\nh6\nentries: " + std::to_string(entries.size()) + "\n";
    for (const auto& [name, distance, angle] : entries)
      text += name + "\nbaseline distance:" + distance + "\nangle:" + angle + "\nnot used\n";
    const fs::path file = folder.root() / "grid.obm";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  // The vectors count from 1 like the file list, with index 0 unused. `error` starts as true, so a
  // false after the call was set by the reader.
  struct Result {
    bool error = true;
    std::vector<std::string> names;
    std::vector<bool> flipped;
    std::vector<float> angles, distances;
    float position = 0;
    int32_t count = 0;
  };
  // Chooses `file` in the dialog and reads it.
  Result Read(const fs::path& file, bool meandering) {
    // One answer is queued per read. A call to ReadMalaBaseline without it finds no file chosen,
    // which is how the cancelled dialog is tested.
    chooser->answers.push_back({file.string()});
    Result r;
    ReadMalaBaseline(r.error, r.names, r.flipped, meandering, r.position, r.count, r.angles, r.distances);
    return r;
  }
  // The chosen names are upper case with an extension, while the baseline files say "l1". They
  // still have to match, and the reader returns "l1.rd3".
  void Choose(int files) {
    Import.FileNameListCount = files;
    for (int i = 1; i <= files; ++i) Import.FileNameList[size_t(i)] = "L" + std::to_string(i) + ".RD3";
  }
  vtest::ProfileFixture folder;
  ScopedScriptedFileChooser chooser;
};

TEST_F(BaselineTest, DistancesFlipsAndQuestions) {
  const fs::path file =
      Write({{"l1", " 12.5", "  -90"}, {"l2", " 20", "  -90"}, {"l3", "30", "-90"}, {"l4", "40", "-90"},
             {"l5", "50x", "-90"}, {"l6", "60", "-90"}});
  struct Case {
    double start, end;
    std::vector<bool> flipped;
  };
  // When meandering, every second file is flipped. Running from 0 to 10 these are files 2 and 4,
  // running from 10 to 0 they are files 1 and 3; the leading false is the unused index 0.
  for (const Case& c : {Case{0, 10, {false, false, true, false, true}}, Case{10, 0, {false, true, false, true, false}}}) {
    Choose(4);
    Profile.StartX = c.start;
    Profile.EndX = c.end;
    Import.MinMarkerEdit = "5";
    prompter->clear();
    prompter->answers = {PromptAnswer::No};
    const Result r = Read(file, true);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.position, 5);
    EXPECT_EQ(r.count, 5) << "a distance line ending in a letter ends the reading, its entry stays";
    EXPECT_EQ(r.names[1], "l1.rd3");
    EXPECT_EQ(r.flipped, c.flipped);
    EXPECT_FLOAT_EQ(r.distances[1], 12.5f);
    EXPECT_FLOAT_EQ(r.distances[2], 20);
    EXPECT_FLOAT_EQ(r.distances[4], 40);
    EXPECT_TRUE(prompter->shown.empty()) << "all found, all angles alike";
    EXPECT_EQ(chooser->asked.back().request.Filter, "baseline datafile|*.obm");
  }

  // Five chosen files are all named; a sixth lies behind the end of the
  // reading: asked once, and No keeps the correction with distance 0.
  Choose(5);
  prompter->answers = {PromptAnswer::No};
  Result r = Read(file, false);
  EXPECT_FALSE(r.error);
  // The line "50x" ends the reading after the name was taken, so l5 counts as found and causes no
  // question, but its distance stays 0.
  EXPECT_EQ(r.distances[5], 0) << "l5 has no distance";
  EXPECT_EQ(prompter->shown.size(), 0u) << "l5 is there";
  Choose(6);
  prompter->answers = {PromptAnswer::No};
  r = Read(file, false);
  EXPECT_FALSE(r.error);
  EXPECT_EQ(r.distances[6], 0);
  // `shown` has not been cleared since the loop, so this 1 also covers the read of five files
  // before it.
  EXPECT_EQ(prompter->shown.size(), 1u);
  // Yes cancels the correction; so does a cancelled file dialog.
  prompter->answers = {PromptAnswer::Yes};
  EXPECT_TRUE(Read(file, false).error);
  // Calls the reader directly, because Read would queue a file for the dialog.
  Result cancelled;
  ReadMalaBaseline(cancelled.error, cancelled.names, cancelled.flipped, false, cancelled.position, cancelled.count,
                   cancelled.angles, cancelled.distances);
  EXPECT_TRUE(cancelled.error);
}

// A name that stands twice: its last entry gives the distance, and every
// entry of a flipped file is held against the reference angle.
TEST_F(BaselineTest, RepeatedNamesTakeTheLastDistanceAndEveryAngleCounts) {
  // File 2 is the flipped one. Its last entry has angle 0 like both entries of l1, so the 180 of
  // its first entry alone can raise the question, although that entry's distance of 20 is replaced
  // by 25.
  const fs::path file = Write({{"l1", "10", "0"}, {"l2", "20", "180"}, {"l2", "25", "0"}, {"l1", "15", "0"}});
  Choose(2);
  Profile.StartX = 0;
  Profile.EndX = 10;
  prompter->answers = {PromptAnswer::No};
  const Result r = Read(file, true);
  EXPECT_FALSE(r.error);
  EXPECT_FLOAT_EQ(r.distances[1], 15);
  EXPECT_FLOAT_EQ(r.distances[2], 25);
  EXPECT_EQ(r.flipped, (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(prompter->sawText("at least one angle within the baseline file does not correspond to the meandering "
                                "of the files - cancel baseline correction?"));
}

}  // namespace
