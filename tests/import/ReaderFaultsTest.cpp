// Damaged recordings through the readers of the smaller formats: every case
// ends within a bounded output, leaves no empty or inconsistent profile, and
// either refuses with a message or keeps the traces it could read whole.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "ConversionTestBase.h"
#include "platform/Paths.h"
#include "support/PythonScript.h"
#include "support/ReaderMutations.h"

namespace {

using namespace std::string_literals;
using mutation::Counts;
using mutation::Fields;
using mutation::JunkTexts;
using mutation::Join;
using mutation::Mutation;
using mutation::Reals;
using mutation::Replacements;
using mutation::Truncations;

// Far more traces than any fixture holds: a reader that does not stop
// reaches it.
constexpr int32_t kTraceBound = 20000;

// One row of a reader table, filled by position, so the field order matters and a row may stop
// after the last field it needs. The label does double duty: it names the case in failure output
// and is the name of the pristine folder, so it has to be usable as a folder name.
struct Reader {
  const char* label;
  int32_t code;
  const char* format;
  const char* fixture;              // case of format_fixtures.py
  // Differs from the damaged file where a recording consists of two files: the row "UTSI header"
  // converts U1.DAT while the mutations change U1.HDR.
  const char* convert;              // the file named in the file list
  const char* damaged;              // the file the mutations change
  std::vector<Mutation> mutations;  // besides the file as written
  // Writes to the globals Import and Profile. The empty default lets ConvertDamaged call it
  // without a test, since calling an empty std::function throws.
  std::function<void()> settings = [] {};
  // The unmutated run of such a row is judged like a damaged one: no profile is accepted, provided
  // there is an error and a message.
  bool settingsRefused = false;  // the dialog's counts make no trace of the file as written
};

// RunTable takes each row through Pristine once and through RunCase for every mutation. RunCase
// has ConvertDamaged do the conversion and then judges what is left in the raw data folder and
// what the prompter was shown. The refusal test calls Pristine and ConvertDamaged directly,
// because it expects one exact message.
class ReaderFaultsTest : public ConversionTest {
 protected:
  // Every reader's fixture as written and then under each mutation.
  void RunTable(const std::vector<Reader>& readers) {
    for (const Reader& r : readers) {
      SCOPED_TRACE(r.label);
      const fs::path pristine = Pristine(r);
      // A mutation that changes nothing takes the same path as the real ones. It shows that the
      // fixture and the settings convert at all; without it a reader that refused everything would
      // pass its damaged cases.
      RunCase(r, pristine, {"as written", [](std::vector<uint8_t>&) {}}, !r.settingsRefused);
      // Not held to succeed: a damaged file may be refused or may still give whole traces, and
      // RunCase accepts both.
      for (const Mutation& m : r.mutations) RunCase(r, pristine, m, false);
    }
  }

  // The reader's fixture, written once for all its cases.
  fs::path Pristine(const Reader& r) {
    const fs::path pristine = project.root() / "pristine" / r.label;
    // ConvertDamaged copies every file it finds here, so a file left from an earlier run would end
    // up in the input folder.
    fs::remove_all(pristine);
    fs::create_directories(pristine);
    // The script gets the case name and the folder to fill. A failure is recorded with the
    // script's output but does not stop the test.
    const ScriptResult written = RunTestScript("format_fixtures.py", {r.fixture, pristine.string()});
    EXPECT_EQ(written.exitCode, 0) << written.output;
    return pristine;
  }

  // Converts the fixture with the one file damaged; the error flag.
  bool ConvertDamaged(const Reader& r, const fs::path& pristine, const Mutation& m, int64_t& inputBytes) {
    // GoogleTest calls SetUp once per test, but one test here runs many conversions, so each
    // starts with its own call. The pristine folder lies below project.root() and has to survive
    // it, as the next step copies from there.
    SetUp();
    // SaidWhy and sawText look through everything shown, so a message of the previous case would
    // otherwise count for this one.
    prompter->clear();
    // Copies companion files too, not just the one to be damaged. Without an overwrite option
    // copy_file throws if the target exists, so the input folder must not hold these names yet.
    for (const auto& e : fs::directory_iterator(pristine)) fs::copy_file(e.path(), Input(e.path().filename().string()));
    // The damage goes into the copy; the pristine file stays as written for the next mutation.
    std::vector<uint8_t> bytes = vtest::ReadBytes(Input(r.damaged));
    m.apply(bytes);
    vtest::WriteBytes(Input(r.damaged), bytes);
    // Summed after the damage, so a truncated file counts with its shortened length. RunCase
    // derives its output limit from this.
    inputBytes = 0;
    for (const auto& e : fs::directory_iterator(project.root() / "input"))
      inputBytes += int64_t(fs::file_size(e.path()));
    // Comes after SetUp, so that the row's values are the ones in force when the conversion
    // starts. The format is set last and comes from the row, whatever the settings did.
    r.settings();
    Import.ImportFormat = r.format;
    return Convert({r.convert}, r.code, true, kTraceBound);
  }

  // With intact set, the conversion must succeed and leave at least one profile. Otherwise there
  // are two accepted outcomes: some whole profiles, with or without an error, or no profile
  // together with an error and a message.
  void RunCase(const Reader& r, const fs::path& pristine, const Mutation& m, bool intact) {
    SCOPED_TRACE(m.name);
    int64_t inputBytes = 0;
    const bool error = ConvertDamaged(r, pristine, m, inputBytes);

    const std::string shown = ShownTexts();
    // A check for absence, so its text has to follow the wording of the limit message and the
    // number passed to Convert; after a change to either it would pass whatever the reader did.
    EXPECT_FALSE(prompter->sawText("max. number " + std::to_string(kTraceBound) + " of traces reached"))
        << "the reader did not stop";
    // ProfilesAreWhole fills in the byte and profile counts that the checks below use, so it has
    // to run first.
    mutation::Leftovers left;
    EXPECT_TRUE(mutation::ProfilesAreWhole(project.rawData(), left)) << shown;
    // The fixed 1 MiB leaves room when the input is cut to nothing: 0 input bytes allow 1048576
    // output bytes, 1000 allow 8000 more.
    EXPECT_LE(left.bytes, 8 * inputBytes + (1 << 20)) << "output bounded by the input";
    if (intact) {
      EXPECT_FALSE(error) << shown;
      EXPECT_GE(left.profiles, 1);
    } else if (left.profiles == 0) {
      EXPECT_TRUE(error) << "nothing made is a failure";
      EXPECT_TRUE(SaidWhy()) << "and says why";
    }
  }

  // Looks at the kind of the prompt, not its text: a prompt of another kind does not count as a
  // reason. The exact wording is left to the refusal test.
  bool SaidWhy() {
    for (const auto& s : prompter->shown)
      if (s.kind == PromptKind::Error || s.kind == PromptKind::Warning) return true;
    return false;
  }

  // One message per line, to be attached to failing checks so that the log shows what the reader
  // said.
  std::string ShownTexts() {
    std::string all;
    for (const auto& s : prompter->shown) all += s.text + "\n";
    return all;
  }
};

// The truncation lengths follow the layout: for RADSYS, 256 leaves the header without a trace and
// 257 a single byte of the first one. The channel fields of GSF lie inside the entry at 363: the
// increment at 406 is 43 bytes into it, the samples at 414 are 51.
TEST_F(ReaderFaultsTest, FixedHeaderFormats) {
  // RADSYS: 256 header bytes, three traces of 6 words; VIY: the sample count
  // at byte 34, the time range at 26 and the trace increment at 43 (n = 3);
  // GSF: channels at 24, samples at 84, trace count at 344, data offset at
  // 352, the first channel's entry at 363; NICOLET: text fields.
  const std::vector<Reader> readers = {
      {"RADSYS", 24, "RADSYS", "radsys", "R1.RAD", "R1.RAD",
       Join({Counts("samples", 160, 2), Reals("profile length", 198, 4), Reals("time range", 202, 4),
             Truncations({0, 100, 256, 257, -1})}),
       [] { Import.ImportReadCoordinates = true; }},
      {"VIY", 46, "VIY", "viy", "V1.VIY", "V1.VIY",
       Join({Counts("samples", 34, 4), Counts("data offset", 8, 4), Counts("skipped words", 14, 1),
             Reals("time range", 26, 8), Reals("trace increment", 43, 8), Truncations({0, 14, 50, 200, -1})}),
       [] { Import.ReadTraceInc = true; }},
      {"GEOSCANNERS_GSF", 45, "GEOSCANNERS_GSF", "gsf", "F1.GSF", "F1.GSF",
       Join({Counts("channels", 24, 2), Counts("samples", 84, 2), Counts("trace count", 344, 4),
             Counts("data offset", 352, 4), Counts("channel samples", 414, 2), Reals("channel time range", 363, 4),
             Reals("channel increment", 406, 4), Truncations({0, 30, 500, 869, -1})})},
      {"NICOLET", 13, "NICOLET", "nicolet", "N1.NIC", "N1.NIC",
       Join({Fields("data offset", 8, 12, {"0", "-1", "99999999999"}),
             Fields("samples", 844, 12, {"0", "-1", "99999999"}), Fields("interval", 1036, 24, {"1e300", "-1"}),
             Truncations({0, 500, 1084, -1})})},
  };
  RunTable(readers);
}

// The FREE formats take their layout from the settings. For FREE 16BIT the file header is 12 bytes
// and a trace is 6 + 5 * 2 = 16, so a cut at 20 leaves the first trace header and one sample. The
// two FREE rows without samples have no mutations and run only as written.
TEST_F(ReaderFaultsTest, BareTracesBehindAHeader) {
  // Builds the settings function for one row. The inner lambda captures by value because it runs
  // long after this call has returned.
  const auto free = [](int32_t samples, int32_t traceHeader) {
    return [=] {
      Import.FreeFileHeaderSize = 12;
      Import.FreeTraceHeaderSize = traceHeader;
      // The cast keeps 16 bits, so a row must not ask for more than 65535 samples. 0 is what makes
      // the rows without samples refusable.
      Profile.NumberOfSamples = uint16_t(samples);
      Profile.TimeIncrement = 0.1f;
    };
  };
  // The s suffix keeps the zero bytes in the UTSI strings; a plain literal would end at the first
  // one. The literals are split because a hex escape takes in all hex digits that follow: "\x016"
  // would be one character, not a length byte and a 6. A new text needs its own length byte, as
  // \x08 before eight nines.
  const std::vector<Reader> readers = {
      {"UTSI header", 14, "UTSI", "utsi", "U1.DAT", "U1.HDR",
       // Strings are a length byte and their characters.
       Join({Replacements("samples", "\x00\x01" "6\x00"s,
                          {"\x00\x01" "0\x00"s, "\x00\x02-1\x00"s, "\x00\x08" "99999999\x00"s}),
             Replacements("bits", "\x02" "16"s, {"\x01" "0"s, "\x02-1"s, "\x02" "99"s}),
             Truncations({0, 5, 20}), JunkTexts()})},
      {"UTSI data", 14, "UTSI", "utsi", "U1.HDR", "U1.DAT", Truncations({0, 12, -1})},
      {"CSP", 3, "CSP", "csp", "C1.CSP", "C1.CSP",
       Join({Counts("samples", 26, 2), Reals("time increment", 14, 4), Truncations({0, 100, 512, -1})})},
      {"NWF", 11, "NWF", "nwf", "N1.NWF", "N1.NWF",
       Join({Counts("traces", 0, 4), Counts("samples", 4, 4), Counts("frequency", 8, 4), Truncations({0, 8, 16, -1})})},
      {"BISON-2", 4, "BISON-2", "bison1", "B1.BIS", "B1.BIS",
       Join({Replacements("traces", "line 14\r\n2\r\n", {"line 14\r\n0\r\n", "line 14\r\n-1\r\n",
                                                         "line 14\r\n99999999\r\n"}),
             Replacements("samples", "line 16\r\n8\r\n", {"line 16\r\n0\r\n", "line 16\r\n-1\r\n",
                                                          "line 16\r\n99999999\r\n"}),
             Truncations({0, 100, -1}), JunkTexts()})},
      {"OSU DZ2", 26, "OSU DZ2", "osu", "O1.DZ2", "O1.DZ2",
       Join({Replacements("time range", "0.00000001", {"-000000001", "0000000000"}), Truncations({0, 500, 1024, -1})})},
      {"ABEM", 9, "ABEM", "abem", "A1.SEG", "A1.SEG", Join({Truncations({0, 100, 2048, -1}), JunkTexts()})},
      {"FREE 16BIT", 23, "FREE 16BIT", "free-16", "free.dat", "free.dat", Truncations({0, 5, 12, 20, -1}),
       free(5, 6)},
      {"FREE 8BIT without samples", 2, "FREE 8BIT", "free-8", "free.dat", "free.dat", {}, free(0, 0), true},
      {"FREE 32BIT FP without samples", 42, "FREE 32BIT FP", "free-fp", "free.dat", "free.dat", {}, free(0, 6), true},
  };
  RunTable(readers);
}

// The JSF fields are counted from its sonar-data body: 68 + 114 = 182 for the samples and 68 + 116
// = 184 for the interval. The IDS time range is replaced by texts of the same six characters, "-1"
// being padded with blanks, so that the data header behind it stays at 392.
TEST_F(ReaderFaultsTest, RecordFormats) {
  // GEOSCAN32: record mode at 4, traces at 24, samples at 28; SES: the first
  // header block at 128; UWB-MEODAT: samples at 8; BGR: text fields; IDS: the
  // data header's words from 392 on; JSF: the first sonar-data body at 68;
  // KGS and PS3-Sonne: samples and interval at 114 and 116.
  const std::vector<Reader> readers = {
      {"GEOSCAN32", 10, "GEOSCAN32", "geoscan", "G1.G32", "G1.G32",
       Join({Counts("record mode", 4, 4), Counts("traces", 24, 4), Counts("samples", 28, 4),
             Counts("time window", 36, 4), Truncations({0, 100, 512, 1568, 1600, -1})}),
       [] { Import.SwapBytesBoolean = true; }},
      {"YOKOGAWA header", 22, "YOKOGAWA", "yokogawa", "Y1.WVF", "Y1.HDR",
       Join({Replacements("block size", "BlockSize         70000", {"BlockSize         0", "BlockSize         -1",
                                                                     "BlockSize         99999999"}),
             Replacements("traces", "TraceTotalNumber  3", {"TraceTotalNumber  0", "TraceTotalNumber  -1",
                                                             "TraceTotalNumber  99999999"}),
             Replacements("data offset", "DataOffset        0", {"DataOffset        -1",
                                                               "DataOffset        99999999"}),
             Replacements("increment", "1.0E-6", {"1e300", "-1"}), Truncations({0, 20}), JunkTexts()}),
       [] { Import.ReadFileHeader = true; }},
      {"YOKOGAWA data", 22, "YOKOGAWA", "yokogawa", "Y1.WVF", "Y1.WVF", Truncations({0, 1000, 140000, -1})},
      {"INFRASENSE", 16, "INFRASENSE", "infrasense", "I1.DAT", "I1.DAT",
       Join({Fields("time window", 126, 6, {"1e300", "-1"}), Truncations({0, 500, 768, -1})}),
       [] {
         Import.SwapBytesBoolean = true;
         // The sample count is given here; the mutations of this row change only the time window
         // and the length of the file.
         Profile.NumberOfSamples = 254;
       }},
      {"SES", 36, "SES", "ses", "S1.SES", "S1.SES",
       Join({Counts("channels", 244, 1), Counts("rate", 366, 2), Truncations({0, 100, 128, 384, -1})})},
      {"UWB-MEODAT", 38, "UWB-MEODAT", "uwb", "W1.UWB", "W1.UWB",
       Join({Counts("samples", 8, 2), Truncations({0, 20, 36, -1})})},
      {"BGREMR", 7, "BGREMR", "bgr-emr", "E1.BGR", "E1.BGR",
       Join({Fields("samples", 638, 6, {"0", "-1", "999999"}), Fields("time range", 205, 5, {"1e300", "-1"}),
             Fields("time increment", 211, 4, {"9e99", "-1"}), Truncations({0, 500, 1024, 1025, -1})}),
       [] { Import.ReadFileHeader = true; }},
      {"BGREMRNEW", 12, "BGREMRNEW", "bgr-shift", "A.BGR", "A.BGR",
       Join({Fields("samples", 638, 6, {"0", "-1", "999999"}), Fields("time range", 205, 5, {"1e300", "-1"}),
             Truncations({0, 500, 1024, 1025, -1})})},
      {"IDS", 19, "IDS", "ids", "ID01.DT", "ID01.DT",
       Join({Counts("traces", 396, 4), Counts("samples", 400, 4),
             Replacements("time range", "5.0E-8", {"1.0E99", "-1    "}),
             Truncations({0, 20, 392, 436, 596, -1})})},
      {"JSF", 28, "JSF", "jsf", "J1.JSF", "J1.JSF",
       Join({Counts("samples", 182, 2), Counts("sample interval", 184, 4), Truncations({0, 10, 40, 100, -1})})},
      {"KGS", 27, "KGS", "kgs", "K1.KGS", "K1.KGS",
       Join({Counts("samples", 114, 2), Counts("sample interval", 116, 2), Truncations({0, 100, 240, -1})})},
      {"PS3-Sonne", 29, "PS3-Sonne", "ps3", "P1.PS3", "P1.PS3",
       Join({Counts("samples", 114, 2), Counts("sample interval", 116, 2), Truncations({0, 100, 240, -1})})},
      {"BITMAP", 50, "BITMAP", "bitmap", "I.BMP", "I.BMP", Join({Truncations({0, 20, 60, -1}), JunkTexts()}),
       [] { Profile.TimeIncrement = 0.5f; }},
      {"HP-network", 40, "HP-network", "hp", "H.HPN", "H.HPN",
       Join({Fields("points", 1600, 4, {"0", "-1", "9999"}), Fields("stop", 1408, 8, {"1e300", "-1"}),
             Truncations({0, 1000, 2048, 2052, -1})})},
  };
  RunTable(readers);
}

// A replaced text has to be found in the fixture, so these strings and format_fixtures.py must
// change together. Where one line holds two counts, each mutation changes one: in "a b c 5 d e 3"
// the 5 is the samples and the 3 the traces.
TEST_F(ReaderFaultsTest, TextFormats) {
  const std::vector<Reader> readers = {
      {"ASCII-MATRIX", 30, "ASCII-MATRIX", "ascii-matrix", "A.TXT", "A.TXT", Join({JunkTexts(), Truncations({1, 40})}),
       [] {
         // For the text formats the header sizes count lines, not bytes: two lines before the
         // first trace and one before each trace.
         Import.FreeFileHeaderSize = 2;
         Import.FreeTraceHeaderSize = 1;
         Profile.TimeIncrement = 0.5f;
       }},
      {"ASCII-1COLUM", 31, "ASCII-1COLUM", "ascii-1column", "A.TXT", "A.TXT", Join({JunkTexts(), Truncations({1})}),
       [] {
         // A plain column of numbers does not show where a trace ends, so the count has to come
         // from the settings.
         Profile.NumberOfSamples = 7;
         Profile.TimeIncrement = 0.5f;
       }},
      {"ASCII-1COLUM without samples", 31, "ASCII-1COLUM", "ascii-1column", "A.TXT", "A.TXT", {},
       [] {
         // With no samples per trace the column cannot be divided, so this row expects a refusal
         // of the undamaged file.
         Profile.NumberOfSamples = 0;
         Profile.TimeIncrement = 0.5f;
       },
       true},
      {"ASCII-1COLUM-VEXA", 32, "ASCII-1COLUM-VEXA", "ascii-vexa", "A.TXT", "A.TXT",
       Join({Replacements("samples", "N7", {"N0", "N-1", "N99999999"}), Replacements("time range", "T70", {"T1e300"}),
             JunkTexts(), Truncations({1, 12})})},
      {"ASCII-3D-ZELDRAN", 34, "ASCII-3D-ZELDRAN", "ascii-zeldran", "A.TXT", "A.TXT",
       Join({Replacements("samples", "line 23: 6", {"line 23: 0", "line 23: -1", "line 23: 99999999"}),
             Replacements("traces per line", "line 13: 2", {"line 13: 0", "line 13: -1"}),
             Replacements("time increment", "line 22: 0.5", {"line 22: 1e300"}), JunkTexts(),
             Truncations({1, 100, 300})})},
      {"FD-total wavefield", 35, "FD-total wavefield", "ascii-wavefield", "A.TXT", "A.TXT",
       Join({Replacements("counts", "4 20 0\n", {"4 0 0\n", "4 -1 0\n", "4 99999999 0\n", "0 20 0\n", "-1 20 0\n"}),
             Replacements("grid spacing", " 0.25\n", {" 1e300\n", " -1\n"}), JunkTexts(), Truncations({1, 30})})},
      {"ASCII-3COLUMS", 37, "ASCII-3COLUMS", "ascii-3columns", "A.TXT", "A.TXT",
       Join({JunkTexts(), Truncations({1, 20})})},
      {"ASCII-GEOTOMCG", 39, "ASCII-GEOTOMCG", "ascii-geotomcg", "A.TXT", "A.TXT",
       Join({Replacements("samples", "a b c 5 d e 3", {"a b c 0 d e 3", "a b c -1 d e 3", "a b c 99999999 d e 3"}),
             Replacements("traces", "a b c 5 d e 3", {"a b c 5 d e 0", "a b c 5 d e -1", "a b c 5 d e 99999999"}),
             JunkTexts(), Truncations({1, 60})})},
  };
  RunTable(readers);
}

// The refusals of the numbered faults, with the message each gives: the
// header-check message for counts and values, the read message for text
// without a number.
TEST_F(ReaderFaultsTest, RefusalsSayWhyAndLeaveNoProfile) {
  const std::string check = "error during checking fileheader values - please check format";
  // Keeps the first mutation, the only one the loop below applies. The labels rely on the order in
  // which the generators list them: a zero first for the sample counts, NaN first for Reals. The
  // list must not be empty.
  const auto one = [](std::vector<Mutation> m) { return std::vector<Mutation>{m.front()}; };
  const auto matrix = [] {
    Import.FreeFileHeaderSize = 2;
    Import.FreeTraceHeaderSize = 1;
    Profile.TimeIncrement = 0.5f;
  };
  struct Refusal {
    Reader reader;
    std::string message;  // empty: "error during reading file " + the input
  };
  // JunkTexts is used by index: the labels take 1 as the empty lines and 2 as the words. The same
  // empty lines give different messages: the matrix and the single column fail while reading,
  // whereas ZELDRAN, whose counts stand in its own text lines, fails the header check.
  const std::vector<Refusal> refusals = {
      {{"RADSYS without samples", 24, "RADSYS", "radsys", "R1.RAD", "R1.RAD", one(Counts("samples", 160, 2))}, check},
      {{"VIY without samples", 46, "VIY", "viy", "V1.VIY", "V1.VIY", one(Counts("samples", 34, 4))}, check},
      {{"NICOLET without samples", 13, "NICOLET", "nicolet", "N1.NIC", "N1.NIC", Fields("samples", 844, 12, {"0"})},
       check},
      {{"FD-total wavefield without samples", 35, "FD-total wavefield", "ascii-wavefield", "A.TXT", "A.TXT",
        Replacements("counts", "4 20 0\n", {"4 0 0\n"})},
       check},
      {{"RADSYS time range NaN", 24, "RADSYS", "radsys", "R1.RAD", "R1.RAD", one(Reals("time range", 202, 4))}, check},
      {{"ASCII-MATRIX of empty lines", 30, "ASCII-MATRIX", "ascii-matrix", "A.TXT", "A.TXT",
        {JunkTexts()[1]}, matrix},
       ""},
      {{"ASCII-1COLUM of empty lines", 31, "ASCII-1COLUM", "ascii-1column", "A.TXT", "A.TXT", {JunkTexts()[1]},
        [] { Profile.NumberOfSamples = 7; }},
       ""},
      {{"ASCII-3COLUMS of words", 37, "ASCII-3COLUMS", "ascii-3columns", "A.TXT", "A.TXT", {JunkTexts()[2]}}, ""},
      {{"ASCII-3D-ZELDRAN of empty lines", 34, "ASCII-3D-ZELDRAN", "ascii-zeldran", "A.TXT", "A.TXT",
        {JunkTexts()[1]}},
       check},
      {{"ASCII-GEOTOMCG without traces", 39, "ASCII-GEOTOMCG", "ascii-geotomcg", "A.TXT", "A.TXT",
        Replacements("traces", "a b c 5 d e 3", {"a b c 5 d e 0"})},
       check},
      {{"UTSI header sizing 256 samples", 14, "UTSI", "utsi", "U1.DAT", "U1.HDR",
        Replacements("samples", "\x00\x01" "6\x00"s, {"\x00\x01" "0\x00"s})},
       check},
      {{"YOKOGAWA without traces", 22, "YOKOGAWA", "yokogawa", "Y1.WVF", "Y1.HDR",
        Replacements("traces", "TraceTotalNumber  3", {"TraceTotalNumber  0"})},
       check},
      {{"BGREMR without samples", 7, "BGREMR", "bgr-emr", "E1.BGR", "E1.BGR", Fields("samples", 638, 6, {"0"})},
       check},
      {{"GEOSCAN32 header alone", 10, "GEOSCAN32", "geoscan", "G1.G32", "G1.G32", Truncations({1568})}, check},
      {{"IDS data header alone", 19, "IDS", "ids", "ID01.DT", "ID01.DT", Truncations({596})}, check},
      {{"GEOSCANNERS_GSF traces of fewer channels", 45, "GEOSCANNERS_GSF", "gsf", "F1.GSF", "F1.GSF",
        one(Counts("trace count", 344, 4))},
       check},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.reader.label);
    int64_t inputBytes = 0;
    // Pristine is an argument here, so the fixture is written before ConvertDamaged calls SetUp
    // and copies it.
    EXPECT_TRUE(ConvertDamaged(c.reader, Pristine(c.reader), c.reader.mutations.front(), inputBytes));
    // Built after the conversion, because it takes the input name that Import holds by then.
    const std::string message =
        c.message.empty() ? "error during reading file " + ShownName(Import.ImportInputFileName) : c.message;
    EXPECT_TRUE(prompter->sawText(message)) << ShownTexts();
    // Stricter than RunCase, which would accept whole traces kept from a damaged file.
    EXPECT_TRUE(RawFiles().empty());
  }
}

// A text line without a number after whole traces ends the conversion with
// its message and keeps those traces; blank lines at the end are no fault.
TEST_F(ReaderFaultsTest, TextTracesBeforeALineWithoutNumbersAreKept) {
  // The error field stands for both the returned flag and the read message, which have to agree;
  // traces is the number of whole traces kept.
  struct Case {
    const char* what;
    int32_t code;
    const char* format;
    std::string text;
    int32_t traces;
    bool error;
  };
  // Two header lines, then two traces, each behind its own line "t". One trace is separated by
  // blanks and the other by semicolons, so both have to be read.
  const std::string matrix = "head\nhead\nt\n1 2 3\nt\n4;5;6\n";
  const std::string column = "1\n2\n3\n4\n5\n6\n";
  // The numbers after the words are good ones, yet 2 traces are expected: reading ends at the bad
  // line and does not resume behind it.
  const std::vector<Case> cases = {
      {"matrix, then words", 30, "ASCII-MATRIX", matrix + "t\nno number here\nt\n7 8 9\n", 2, true},
      {"matrix, then blank lines", 30, "ASCII-MATRIX", matrix + "\n\n  \n", 2, false},
      {"one column, then words", 31, "ASCII-1COLUM", column + "x\ny\nz\n7\n8\n9\n", 2, true},
      {"one column, then blank lines", 31, "ASCII-1COLUM", column + "\n\n\n\n", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    prompter->clear();
    // Set for both formats, but the single column has no header lines. Skipping two would leave 3
    // 4 5 6, and the second trace could not be 4 5 6 as expected below.
    Import.FreeFileHeaderSize = 2;
    Import.FreeTraceHeaderSize = 1;
    // Divides the six numbers of the column into the traces 1 2 3 and 4 5 6.
    Profile.NumberOfSamples = 3;
    Profile.TimeIncrement = 0.5f;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Convert opens it. Binary mode keeps the line ends as written on every platform.
    std::ofstream(Input("T.TXT"), std::ios::binary) << c.text;
    Import.ImportFormat = c.format;
    EXPECT_EQ(Convert({"T.TXT"}, c.code), c.error);
    // Compared with the flag instead of just expected, so the cases with blank lines also prove
    // that the message is absent.
    EXPECT_EQ(prompter->sawText("error during reading file " + ShownName(Import.ImportInputFileName)), c.error);
    // An ASSERT, because the next line takes the first element.
    ASSERT_EQ(RawFiles().size(), 1u);
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(RawFiles()[0].string());
    EXPECT_EQ(p.traces, c.traces);
    // Guards the access to p.data[1] below.
    ASSERT_EQ(p.data.size(), size_t(c.traces));
    // The second trace is the last one before the bad line, so its values show that it was kept
    // whole. The parentheses stop the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(p.data[1], (std::vector<float>{4, 5, 6}));
  }
}

}  // namespace
