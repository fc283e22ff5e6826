// Conversions of several recordings that end before their last trace, by
// the status window's Cancel or by closing the main window, as a user ends
// them from the 2D window's import dialog: the lines converted before stay
// whole, the line in work keeps the traces it got, and one box and the
// import report name that line and the traces it holds; the recordings after
// it are not read. A Cancel that comes with the last trace leaves whole lines
// and says nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "import/DataImportWindow.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "shell/ImportDialogFixture.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "support/ImportFixtures.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScans = 30, kSamples = 64;
const char* const kRecordings[] = {"A", "B", "C"};

// Sample s (from 0) of scan k of channel c of recording f, as converted.
float Sample(int f, int k, int c, int s) { return float(8000 * f + 100 * k + 10 * c + s); }

std::string CutShortText(const fs::path& Line, int Traces) {
  return "conversion cancelled after " + std::to_string(Traces) + " traces - " + Line.string() +
         " is not the whole line";
}

// A report line: Text cut to the report's width, its padding dropped.
std::string ReportLine(std::string Text, size_t Width) {
  if (Text.size() > Width) Text.resize(Width);
  while (!Text.empty() && Text.back() == ' ') Text.pop_back();
  return Text;
}

class CancelledConversionsInProgramTest : public ImportDialogTest {
 protected:
  void SetUp() override {
    ImportDialogTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWithImportDialog());
  }
  // The three recordings of Channels channels, each of kScans scans.
  std::vector<fs::path> WriteRecordings(int Channels) {
    ClearInput();
    std::vector<fs::path> files;
    for (int f = 0; f < 3; ++f) {
      vtest::DztRecipe d;
      d.channels = Channels;
      d.samples = kSamples;
      d.scans = kScans;
      d.value = [f](int k, int c, int s) { return int64_t(32768 + Sample(f, k, c, s)); };
      files.push_back(Input() / (std::string(kRecordings[f]) + ".DZT"));
      vtest::WriteBytes(files.back(), vtest::BuildDzt(d));
    }
    return files;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& m : prompter_->shown) texts.push_back(m.text);
    return texts;
  }
  // The lines of the import report, their padding dropped.
  std::vector<std::string> ReportLines() const {
    std::ifstream in(Project() / "IMPORT.REP", std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  static std::vector<fs::path> RawFiles(const fs::path& Folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(Folder))
      if (e.path().extension() == ".DAT") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
  }
  // Every trace of Line is the scan of its recording it was converted from:
  // First is the scan of Line's first trace within the run's recordings.
  static void ExpectScans(const vtest::ReadProfile& Line, int Channel, int First) {
    for (size_t t = 0; t < Line.data.size(); ++t) {
      const int scan = First + int(t);
      // 16-bit scans carry their first two samples as 0.
      for (int s = 2; s < kSamples; ++s)
        ASSERT_EQ(Line.data[t][size_t(s)], Sample(scan / kScans, scan % kScans, Channel, s)) << t << " " << s;
    }
  }
};

// The run cancelled at a progress point within the second recording, in each
// way the dialog turns recordings into lines: "several lines" of one and of
// two channels (a line per recording and channel) and "combine lines/shots"
// (one line of all). Cancelled at the last trace, every line is whole.
TEST_F(CancelledConversionsInProgramTest, TheLineACancelLeavesShortIsNamedWithItsTraces) {
  struct Case {
    const char* what;
    const char* mode;
    int channels;
    bool atLastTrace;
  } const cases[] = {
      {"several lines", "several lines", 1, false},
      {"several lines of two channels", "several lines", 2, false},
      {"combined", "combine lines/shots", 1, false},
      {"several lines, Cancel with the last trace", "several lines", 1, true},
      {"combined, Cancel with the last trace", "combine lines/shots", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<fs::path> inputs = WriteRecordings(c.channels);
    Choose("RADAN");
    Pick(DataImport->ConvSequBox, c.mode);
    ScopedRecordingProgress progress;
    // The progress points of the whole run; then a Cancel within the second
    // recording, or at the last point.
    ConvertChosen(inputs);
    ASSERT_TRUE(Messages().empty()) << Messages().front();
    const int points = progress->progressPoints;
    ASSERT_GE(points, 3 * kScans * c.channels);
    progress->progressPoints = 0;
    progress->cancelAfterPoints = c.atLastTrace ? points : points / 3 + 12 * c.channels;
    ConvertChosen(inputs);
    const std::vector<fs::path> lines = RawFiles(Project() / "ROHDATA");
    const std::vector<std::string> report = ReportLines();

    std::vector<std::string> told;
    if (std::string(c.mode) == "combine lines/shots") {
      ASSERT_EQ(lines.size(), 1u);
      const vtest::ReadProfile line = vtest::ReadConvertedProfile(lines[0].string());
      ASSERT_EQ(int(line.data.size()), line.traces);
      ExpectScans(line, 0, 0);
      if (c.atLastTrace) {
        EXPECT_EQ(line.traces, 3 * kScans);
      } else {
        EXPECT_GT(line.traces, kScans);
        EXPECT_LT(line.traces, 2 * kScans);
        told.push_back(CutShortText(lines[0], line.traces));
      }
    } else if (c.atLastTrace) {
      ASSERT_EQ(lines.size(), 3u);
      for (const fs::path& l : lines) EXPECT_EQ(vtest::ReadConvertedProfile(l.string()).traces, kScans) << l;
    } else {
      // The first recording's lines whole, the second's short, the third not read.
      ASSERT_EQ(lines.size(), size_t(2 * c.channels));
      for (int f = 0; f < 2; ++f)
        for (int ch = 0; ch < c.channels; ++ch) {
          const fs::path& l = lines[size_t(f * c.channels + ch)];
          SCOPED_TRACE(l.filename().string());
          EXPECT_EQ(l.filename().string().substr(0, 1), kRecordings[f]);
          const vtest::ReadProfile line = vtest::ReadConvertedProfile(l.string());
          ASSERT_EQ(int(line.data.size()), line.traces);
          ExpectScans(line, ch, f * kScans);
          if (f == 0) {
            EXPECT_EQ(line.traces, kScans);
            continue;
          }
          EXPECT_GT(line.traces, 0);
          EXPECT_LT(line.traces, kScans);
          told.push_back(CutShortText(l, line.traces));
        }
    }
    std::vector<std::string> expected;
    if (!told.empty()) {
      std::string box;
      for (const std::string& t : told) box += (box.empty() ? "" : "\n") + t;
      expected.push_back(box);
    }
    EXPECT_EQ(Messages(), expected);
    for (const std::string& t : told)
      EXPECT_NE(std::find(report.begin(), report.end(), ReportLine(t, 160)), report.end())
          << ::testing::PrintToString(report);
    // The report tells the traces of each line it names.
    for (const fs::path& l : lines) {
      const std::string traces = "  traces: " + std::to_string(vtest::ReadConvertedProfile(l.string()).traces);
      EXPECT_NE(std::find_if(report.begin(), report.end(),
                             [&](const std::string& r) { return r.rfind(traces + " ", 0) == 0; }),
                report.end())
          << traces;
    }
  }
}

// The main window closed while the run waits at a progress point within the
// second recording: the run ends as after a Cancel, saying which line it
// left short, and the window closes once it has ended.
TEST_F(CancelledConversionsInProgramTest, ClosingTheMainWindowEndsTheRunAsACancel) {
  const std::vector<fs::path> inputs = WriteRecordings(1);
  Choose("RADAN");
  Pick(DataImport->ConvSequBox, "several lines");
  TVorlenWin& main = program_->MainWindow();
  Startup.FirstActivationPending = false;  // no start dialog in the way
  main.show();
  ScopedRecordingProgress progress;
  progress->atPoint = [&](int point) {
    if (point == kScans + 12) main.close();
  };
  ConvertChosen(inputs);
  EXPECT_TRUE(main.isVisible()) << "not while the run goes on";
  const std::vector<fs::path> lines = RawFiles(Project() / "ROHDATA");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].filename(), "A_______.DAT");
  EXPECT_EQ(lines[1].filename(), "B_______.DAT");
  EXPECT_EQ(vtest::ReadConvertedProfile(lines[0].string()).traces, kScans);
  const vtest::ReadProfile cut = vtest::ReadConvertedProfile(lines[1].string());
  EXPECT_GT(cut.traces, 0);
  EXPECT_LT(cut.traces, kScans);
  ExpectScans(cut, 0, kScans);
  const std::string told = CutShortText(lines[1], cut.traces);
  EXPECT_EQ(Messages(), std::vector<std::string>{told});
  const std::vector<std::string> report = ReportLines();
  EXPECT_NE(std::find(report.begin(), report.end(), ReportLine(told, 160)), report.end())
      << ::testing::PrintToString(report);
  for (int i = 0; i < 100 && main.isVisible(); ++i) QTest::qWait(10);
  EXPECT_FALSE(main.isVisible());
}

// A 3D-Radar volume of three channels, one line per channel ("parallel
// lines") or one line of all, cancelled within its second channel: the line
// in work keeps its traces and is named with them, in the box and in the
// report; the lines after it are not written.
TEST_F(CancelledConversionsInProgramTest, ARadarVolumeCancelledNamesItsShortLine) {
  constexpr int kChannels = 3, kRadarScans = 40;
  ClearInput();
  const fs::path volume = Input() / "LINE01.vol";
  const ScriptResult made = RunTestScript("radar_fixtures.py", {"vol", volume.string(), "4",
                                                                std::to_string(kChannels),
                                                                std::to_string(kRadarScans), "32", "200"});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  for (const bool parallel : {true, false}) {
    SCOPED_TRACE(parallel ? "parallel lines" : "one line");
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA")) fs::remove(e.path());
    TDataImport& d = *DataImport;
    Choose("3D-Radar");
    Set(d.SwapBytesBoolean, false);
    Pick(d.ConvSequBox, parallel ? "parallel lines" : "3D-file equidistant");
    Type(d.YStartEdit, "1");
    Type(d.YEndEdit, "1");
    Type(d.LineDistanceEdit, "0.5");
    ScopedRecordingProgress progress;
    // Its points: "please wait", then every tenth trace.
    progress->cancelAfterPoints = 1 + (kRadarScans + 20) / 10;
    ConvertOver({volume});
    const std::vector<fs::path> lines = RawFiles(Project() / "ROHDATA");
    ASSERT_EQ(lines.size(), parallel ? 2u : 1u);
    const vtest::ReadProfile last = vtest::ReadConvertedProfile(lines.back().string());
    ASSERT_EQ(int(last.data.size()), last.traces);
    EXPECT_EQ(last.traces, parallel ? 20 : kRadarScans + 20);
    if (parallel) EXPECT_EQ(vtest::ReadConvertedProfile(lines[0].string()).traces, kRadarScans);
    // Sample i of scan s of channel c holds c * 1000 + s + i / 1000.
    const int channel = parallel ? 1 : 0;
    for (int t = 0; t < last.traces; ++t) {
      const int c = channel + (parallel ? 0 : t / kRadarScans), s = t % kRadarScans;
      ASSERT_FLOAT_EQ(last.data[size_t(t)][1], float(c * 1000 + s) + 0.001f) << t;
    }
    const std::string told = CutShortText(lines.back(), last.traces);
    EXPECT_EQ(Messages(), std::vector<std::string>{told});
    // This import's report lines are 80 characters wide.
    const std::vector<std::string> report = ReportLines();
    EXPECT_NE(std::find(report.begin(), report.end(), ReportLine(told, 80)), report.end())
        << ::testing::PrintToString(report);
  }
}

}  // namespace
