// An import started from the import dialog never writes one profile name
// twice: a line whose name the run has written before (two recordings of one
// name from two folders, line numbers that have reached 99, radar channels
// whose automatic names round alike) is written apart, which is told, and
// every profile holds its own recording's traces.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "import/DataImportWindow.h"
#include "platform/Prompter.h"
#include "shell/ImportDialogFixture.h"
#include "state/ProfileState.h"
#include "support/ImportFixtures.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSamples = 8;

// Sample s of scan k of channel c of recording f: each trace of the tests
// differs from every other one.
int64_t Stored(int f, int k, int c, int s) { return 32768 + 300 * f + 20 * k + 5 * c + s; }

// What one profile holds: the scans First.. of channel Channel of recording
// File, under line number Line.
struct Holds {
  int file, channel, first, traces, line;
};

class ImportOutputNamesInProgramTest : public ImportDialogTest {
 protected:
  void SetUp() override {
    ImportDialogTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWithImportDialog());
    ClearInput();
    Choose("RADAN");
  }

  // A RADAN recording (number File) of Scans scans per channel.
  void WriteRecording(const fs::path& Name, int File, int Scans, int Channels = 1) const {
    fs::create_directories(Name.parent_path());
    vtest::DztRecipe d;
    d.samples = kSamples;
    d.scans = Scans;
    d.channels = Channels;
    d.value = [File](int k, int c, int s) { return Stored(File, k, c, s); };
    vtest::WriteBytes(Name, vtest::BuildDzt(d));
  }

  // "Convert to Vorlen" on Chosen; the messages shown must be none.
  void Convert(const std::vector<fs::path>& Chosen) {
    std::vector<std::string> names;
    for (const fs::path& f : Chosen) names.push_back(f.string());
    chooser_->answers.push_back(names);
    DataImport->StartConversion->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  }

  // The profiles of the raw-data folder, by name.
  std::vector<std::string> Written() const {
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA"))
      if (e.path().extension() == ".DAT") written.push_back(e.path().filename().string());
    std::sort(written.begin(), written.end());
    return written;
  }

  // The raw-data folder holds exactly the profiles named, each with what it
  // should hold (samples 1 and 2 carry the marker words).
  void ExpectProfiles(const std::map<std::string, Holds>& Expected) const {
    std::vector<std::string> named;
    for (const auto& [name, holds] : Expected) named.push_back(name);
    EXPECT_EQ(Written(), named);
    for (const auto& [name, h] : Expected) {
      SCOPED_TRACE(name);
      const vtest::ReadProfile p = vtest::ReadConvertedProfile((Project() / "ROHDATA" / name).string());
      ASSERT_TRUE(p.ok);
      EXPECT_EQ(p.lineNumber, h.line);
      ASSERT_EQ(p.data.size(), size_t(h.traces));
      for (int t = 0; t < h.traces; ++t)
        for (int s = 2; s < kSamples; ++s)
          ASSERT_EQ(p.data[size_t(t)][size_t(s)], float(Stored(h.file, h.first + t, h.channel, s) - 32768))
              << "trace " << t + 1 << " sample " << s + 1;
    }
  }

  // Whether the report of the run holds Line.
  bool ReportHolds(const std::string& Line) const {
    std::ifstream in(Project() / "IMPORT.REP", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      line.erase(line.find_last_not_of(" \r") + 1);
      if (line == Line) return true;
    }
    return false;
  }
};

// A list names a/LINE.DZT and b/LINE.DZT: both are "LINE" by their original
// name; the second is written apart, and it is the profile the run shows.
TEST_F(ImportOutputNamesInProgramTest, RecordingsOfOneNameFromTwoFoldersAreBothKept) {
  WriteRecording(Input() / "a" / "LINE.DZT", 1, 3);
  WriteRecording(Input() / "b" / "LINE.DZT", 2, 5);
  std::ofstream(Input() / "LINES.LST", std::ios::binary) << "a/LINE.DZT\r\nb/LINE.DZT\r\n";
  Pick(DataImport->ConvSequBox, "several lines");
  Convert({Input() / "LINES.LST"});
  ExpectProfiles({{"LINE____.DAT", {1, 0, 0, 3, 0}}, {"LINE_____DZT.DAT", {2, 0, 0, 5, 0}}});
  EXPECT_TRUE(ReportHolds("LINE____.DAT was written before in this run - written as LINE_____DZT.DAT"));
  EXPECT_TRUE(ReportHolds("  outputfile: " + (Project() / "ROHDATA" / "LINE_____DZT.DAT").string()));
  EXPECT_EQ(fs::path(FromStoredName(Files.DataFileNames[1])), Project() / "ROHDATA" / "LINE_____DZT.DAT");
}

// Line numbers stop at 99 (and at 100 for inline lines): the lines beyond
// keep that number in their headers, and their profiles are written apart
// instead of over the line of that number.
TEST_F(ImportOutputNamesInProgramTest, LinesBeyondTheLastLineNumberAreWrittenApart) {
  TDataImport& d = *DataImport;
  struct Case {
    const char* what;
    const char* sequence;
    const char* line;
    const char* tracesPerLine;
    std::function<std::vector<fs::path>()> record;
    std::map<std::string, Holds> expected;
  } cases[] = {
      {"102 inline lines", "inline lines", "1", "1048576",
       [&] {
         std::vector<fs::path> chosen;
         for (int f = 1; f <= 102; ++f) {
           char name[16];
           std::snprintf(name, sizeof name, "L%03d.DZT", f);
           WriteRecording(Input() / name, f, 2);
           chosen.push_back(Input() / name);
         }
         return chosen;
       },
       [] {
         std::map<std::string, Holds> m;
         for (int f = 1; f <= 100; ++f) {
           char name[16];
           std::snprintf(name, sizeof name, "YP0000%02d.DAT", f);
           m[name] = {f, 0, 0, 2, f};
         }
         m["YP0000100_DZT.DAT"] = {101, 0, 0, 2, 100};
         m["YP0000100_DZT_2.DAT"] = {102, 0, 0, 2, 100};
         return m;
       }()},
      {"four channels from line 97", "no", "97", "1048576",
       [&] {
         WriteRecording(Input() / "FOUR.DZT", 1, 3, 4);
         return std::vector<fs::path>{Input() / "FOUR.DZT"};
       },
       {{"YP000097.DAT", {1, 0, 0, 3, 97}},
        {"YP000098.DAT", {1, 1, 0, 3, 98}},
        {"YP000099.DAT", {1, 2, 0, 3, 99}},
        {"YP000099_DZT.DAT", {1, 3, 0, 3, 99}}}},
      {"two channels split from line 89", "no", "89", "5",
       [&] {
         WriteRecording(Input() / "TWO.DZT", 1, 10, 2);
         return std::vector<fs::path>{Input() / "TWO.DZT"};
       },
       {{"YP000089.DAT", {1, 0, 0, 5, 89}},
        {"YP000090.DAT", {1, 1, 0, 5, 90}},
        {"YP000099.DAT", {1, 0, 5, 5, 99}},
        {"YP000099_DZT.DAT", {1, 1, 5, 5, 99}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearInput();
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA")) fs::remove_all(e.path());
    prompter_->clear();
    Choose("RADAN");
    Pick(d.FileNameSpecBox, "automatic name");
    Pick(d.ConvSequBox, c.sequence);
    Type(d.NumberEdit, c.line);
    Type(d.MaxTracesLineEdit, c.tracesPerLine);
    Convert(c.record());
    ExpectProfiles(c.expected);
  }
}

// A 3D-Radar volume in "parallel lines" with automatic names: channels
// 0.3 m apart from y = 1 round to the names of 1, 1, 2 and 2 m; the second
// of each pair is written apart, and every channel keeps its own traces.
TEST_F(ImportOutputNamesInProgramTest, RadarChannelsOfOneAutomaticNameAreWrittenApart) {
  const fs::path volume = Input() / "LINE01.vol";
  const ScriptResult made = RunTestScript("radar_fixtures.py", {"vol", volume.string(), "4", "4", "3", "32", "200"});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  TDataImport& d = *DataImport;
  Choose("3D-Radar");
  Set(d.SwapBytesBoolean, false);
  Pick(d.ConvSequBox, "parallel lines");
  Pick(d.FileNameSpecBox, "automatic name");
  Type(d.YStartEdit, "1");
  Type(d.YEndEdit, "1");
  Type(d.LineDistanceEdit, "0.3");
  Convert({volume});
  const char* names[] = {"YP000100.DAT", "YP000100_VOL.DAT", "YP000200.DAT", "YP000200_VOL.DAT"};
  EXPECT_EQ(Written(), std::vector<std::string>(std::begin(names), std::end(names)));
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(names[c]);
    const vtest::ReadProfile p = vtest::ReadConvertedProfile((Project() / "ROHDATA" / names[c]).string());
    ASSERT_EQ(p.data.size(), 3u);
    for (int t = 0; t < 3; ++t)
      for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(p.data[size_t(t)][size_t(i)], float(c * 1000 + t) + float(i) / 1000);
  }
}

}  // namespace
