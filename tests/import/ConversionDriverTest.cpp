// The conversion driver whatever the format: sequences of several files,
// limits, questions, failures and what is shown at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ConversionTestBase.h"
#include "core/HeaderRecord.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "state/DisplaySettings.h"

namespace {

using ConversionDriverTest = ConversionTest;

constexpr char kSamplesDiffer[] = "number of samples must be equal for all original files";

TEST_F(ConversionDriverTest, ReadingOnlyWritesNoProfileButTheReport) {
  // A recipe left as it is gives 10 traces of 64 samples on one channel; many numbers expected in
  // these tests rest on that.
  vtest::DztRecipe d;
  Write("A.DZT", d);
  d.scans = 7;
  Write("B.DZT", d);
  Import.ImportCombineMode = "several lines";
  EXPECT_FALSE(Convert({"A.DZT", "B.DZT"}, 1, false));
  EXPECT_TRUE(RawFiles().empty());
  EXPECT_TRUE(fs::is_empty(project.rawData()));
  // The report takes 162 bytes for each input file, here two, although no profile is written.
  EXPECT_EQ(vtest::ReadBytes(project.root() / "IMPORT.REP").size(), 2u * 162);
  EXPECT_EQ(Profile.NumberOfTraces, 7) << "the traces of the last file";
}

TEST_F(ConversionDriverTest, NothingToConvert) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    int32_t code;
    const char* message;
  } cases[] = {
      {"empty list", {}, 1, nullptr},
      {"empty first name", {""}, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For gtest the loop is a single test, so the fixture's set-up is run again by hand for each
    // case.
    SetUp();
    prompter->clear();
    EXPECT_TRUE(Convert(c.files, c.code));
    EXPECT_FALSE(fs::exists(project.root() / "IMPORT.REP")) << "no report";
    if (c.message) {
      EXPECT_TRUE(prompter->sawText(c.message));
    } else {
      EXPECT_TRUE(prompter->shown.empty());
    }
  }
}

TEST_F(ConversionDriverTest, CodeWithoutAFormatMakesNoProfile) {
  // The file exists and holds bytes, so the failure comes from code 43 and not from a missing or
  // empty input.
  vtest::WriteBytes(Input("X.BIN"), std::vector<uint8_t>(100, 1));
  EXPECT_TRUE(Convert({"X.BIN"}, 43));
  EXPECT_TRUE(fs::is_empty(project.rawData()));
  // Nothing sized a trace, so the run stops at the first one.
  EXPECT_TRUE(prompter->sawText("no samples in import file " + Input("X.BIN").string() + " - no profile written"));
}

TEST_F(ConversionDriverTest, InputThatCannotBeOpenedSetsTheErrorFlag) {
  vtest::DztRecipe d;
  Write("A.DZT", d);
  Import.ImportCombineMode = "several lines";
  // A.DZT is named again behind the missing file: a loop that merely skipped the gap would leave
  // two outputs.
  EXPECT_TRUE(Convert({"A.DZT", "MISSING.DZT", "A.DZT"}));
  EXPECT_TRUE(prompter->sawText("error during assigning import file " + Input("MISSING.DZT").string()));
  EXPECT_EQ(RawFiles().size(), 1u) << "the file loop ends at the missing file";
  EXPECT_EQ(Files.DataFileNames[1], Files.NewDataFileName) << "the line made before is still handed on";
}

TEST_F(ConversionDriverTest, ACombinedLineEndedByAMissingFileGetsItsHeader) {
  Write("A.DZT", vtest::DztRecipe{});
  Import.ImportCombineMode = "combine lines/shots";
  // The combined line is still open when the second file fails. It has to be closed with headers
  // that agree with the ten traces taken from A.DZT.
  EXPECT_TRUE(Convert({"A.DZT", "MISSING.DZT"}));
  const std::vector<fs::path> outputs = RawFiles();
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(vtest::ReadConvertedProfile(outputs[0].string()).traces, 10);
  EXPECT_EQ(ExpectHeadersTellTheirTraces(), 10);
}

TEST_F(ConversionDriverTest, TraceLimitLeavesAProfileWithAHeaderForItsTraces) {
  vtest::DztRecipe d;
  Write("A.DZT", d);
  // The last argument limits the run to 4 of the 10 traces. Convert returns true as it does for
  // failures, yet the shortened profile stays and must be readable.
  EXPECT_TRUE(Convert({"A.DZT"}, 1, true, 4));
  EXPECT_TRUE(prompter->sawText("max. number 4 of traces reached"));
  const std::vector<fs::path> outputs = RawFiles();
  ASSERT_EQ(outputs.size(), 1u);
  const vtest::ReadProfile p = vtest::ReadConvertedProfile(outputs[0].string());
  EXPECT_EQ(p.traces, 4);
  EXPECT_EQ(p.data.size(), 4u);
}

TEST_F(ConversionDriverTest, SplitBeyondTheLastLineNumberIsTold) {
  vtest::DztRecipe d;
  d.scans = 12;
  Write("A.DZT", d);
  // Twelve traces at five a line need three lines. A split adds 10 to the line number, so 85 is
  // followed by 95; the last two traces have no line to go to and are left out.
  Import.ImportMaxTracesPerLine = 5;
  Profile.LineNumber = 85;
  EXPECT_TRUE(Convert({"A.DZT"}));
  EXPECT_TRUE(prompter->sawText("max. line number 90 reached - the rest of the recording is not converted"));
  std::vector<vtest::ReadProfile> read;
  for (const fs::path& f : RawFiles()) read.push_back(vtest::ReadConvertedProfile(f.string()));
  ASSERT_EQ(read.size(), 2u);
  // Sorted by line number, so the checks below do not depend on the order in which the files are
  // listed.
  std::sort(read.begin(), read.end(), [](auto& a, auto& b) { return a.lineNumber < b.lineNumber; });
  EXPECT_EQ(read[0].lineNumber, 85);
  EXPECT_EQ(read[1].lineNumber, 95);
  EXPECT_EQ(read[0].traces, 5);
  EXPECT_EQ(read[1].traces, 5);
}

TEST_F(ConversionDriverTest, EveryOutputCreationIsChecked) {
  struct Case {
    const char* name;
    const char* blocked;  // an output name taken by a folder
    int expectedProfiles;
  } cases[] = {{"first line", "YP000001.DAT", 0}, {"line after a split", "YP000011.DAT", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    vtest::DztRecipe d;
    d.scans = 12;
    Write("A.DZT", d);
    Import.ImportMaxTracesPerLine = 6;
    // With this check off, the folder is not asked about as an existing output, and the run gets
    // as far as opening the file.
    Import.ImportCheckExistingFiles = false;
    fs::create_directories(project.rawData() / c.blocked);
    EXPECT_TRUE(Convert({"A.DZT"}));
    bool told = false;
    for (const auto& s : prompter->shown)
      told = told || s.text.find("during opening outputdata file") != std::string::npos;
    EXPECT_TRUE(told);
    EXPECT_EQ(int(RawFiles().size()) - 1, c.expectedProfiles) << "the blocked name counts as a file";
  }
}

TEST_F(ConversionDriverTest, ExistingOutputIsReplacedOnlyWhenConfirmed) {
  vtest::DztRecipe d;
  Write("A.DZT", d);
  ASSERT_FALSE(Convert({"A.DZT"}));
  const fs::path output = RawFiles().at(0);
  const auto before = fs::file_size(output);
  d.scans = 3;
  Write("A.DZT", d);
  Import.ImportCheckExistingFiles = true;
  // The answer No has to leave the old ten-trace file untouched and hand on no new name. After Yes
  // the same input, now three scans, must give a smaller file; the size is what tells the two
  // apart.
  prompter->answers.push_back(PromptAnswer::No);
  EXPECT_TRUE(Convert({"A.DZT"}));
  EXPECT_TRUE(prompter->sawText(" outputfile already exists - overwrite"));
  EXPECT_TRUE(Files.NewDataFileName.empty());
  EXPECT_EQ(fs::file_size(output), before);
  prompter->answers.push_back(PromptAnswer::Yes);
  EXPECT_FALSE(Convert({"A.DZT"}));
  EXPECT_LT(fs::file_size(output), before);
}

TEST_F(ConversionDriverTest, CombinedFilesShareOneLine) {
  vtest::DztRecipe d;
  Write("A.DZT", d);
  d.scans = 4;
  Write("B.DZT", d);
  Import.ImportCombineMode = "combine lines/shots";
  ASSERT_FALSE(Convert({"A.DZT", "B.DZT"}));
  const std::vector<fs::path> outputs = RawFiles();
  ASSERT_EQ(outputs.size(), 1u);
  const vtest::ReadProfile p = vtest::ReadConvertedProfile(outputs[0].string());
  EXPECT_EQ(p.traces, 14);
  ASSERT_EQ(p.headers.size(), 14u);
  // EnsembleNumber tells the source file within the shared line: index 9 is the last trace of
  // A.DZT, index 10 the first of B.DZT.
  EXPECT_EQ(p.headers[9].EnsembleNumber, 1);
  EXPECT_EQ(p.headers[10].EnsembleNumber, 2);
}

// Every mode that writes all its files into one line, "no" as well when it
// is handed several files: the refused run writes nothing, not the first
// file's traces under the second file's header values.
TEST_F(ConversionDriverTest, CombinedFilesOfOtherSampleCountsStopBeforeTheirTraces) {
  for (const char* mode : {"combine lines/shots", "3D-file equidistant", "no"}) {
    SCOPED_TRACE(mode);
    SetUp();
    prompter->clear();
    vtest::DztRecipe d;
    Write("A.DZT", d);
    d.samples = 32;
    Write("B.DZT", d);
    Import.ImportCombineMode = mode;
    EXPECT_TRUE(Convert({"A.DZT", "B.DZT"}));
    // One message and no more: the run stops at the mismatch, with no follow-up errors about an
    // unfinished output.
    EXPECT_EQ(prompter->shown.size(), 1u);
    EXPECT_TRUE(prompter->sawText(std::string(kSamplesDiffer) + " - A.DZT: 64, B.DZT: 32"));
    EXPECT_TRUE(fs::is_empty(project.rawData()));
    EXPECT_TRUE(Files.NewDataFileName.empty()) << "no profile to show";
  }
}

TEST_F(ConversionDriverTest, SeveralLinesAndCancel) {
  vtest::DztRecipe d;
  for (const char* name : {"A.DZT", "B.DZT", "C.DZT"}) Write(name, d);
  Import.ImportCombineMode = "several lines";
  ASSERT_FALSE(Convert({"A.DZT", "B.DZT", "C.DZT"}));
  // Lines of one line number would share a name: the later ones are apart.
  std::vector<std::string> names;
  for (const fs::path& f : RawFiles()) names.push_back(f.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"YP000001.DAT", "YP000001_DZT.DAT", "YP000001_DZT_2.DAT"}));

  SetUp();
  for (const char* name : {"A.DZT", "B.DZT", "C.DZT"}) Write(name, d);
  Import.ImportCombineMode = "several lines";
  Profile.FileNameSpecification = "original name";
  // The point count goes on from the conversion above, so the cancel is set relative to it. Three
  // more points match the three traces expected in A's profile.
  progress->cancelAfterPoints = progress->progressPoints + 3;
  Convert({"A.DZT", "B.DZT", "C.DZT"});
  const std::vector<fs::path> outputs = RawFiles();
  ASSERT_EQ(outputs.size(), 1u) << "the files after the cancelled one are not read";
  // The original name is filled up with underscores to eight characters.
  EXPECT_EQ(outputs[0].filename(), "A_______.DAT");
  EXPECT_EQ(vtest::ReadConvertedProfile(outputs[0].string()).traces, 3);
}

TEST_F(ConversionDriverTest, FinishedLinesAreShownWhereTheTargetSays) {
  RecordingDisplay display;
  // The former services are kept and put back at the end, because display is local to this test
  // and must not be used after it.
  ImportDisplayServices* before = SetImportDisplayServices(&display);
  struct Case {
    const char* name;
    int channels;
    int32_t target;
  } cases[] = {{"one channel", 1, 0}, {"two channels", 2, 0}, {"3D window", 1, 1}, {"nowhere", 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    prompter->clear();
    display = RecordingDisplay{};
    vtest::DztRecipe d;
    d.channels = c.channels;
    Write("A.DZT", d);
    Import.ImportDisplayTarget = c.target;
    // Switched off beforehand, so that a split view found after the run was turned on by the run
    // itself.
    Plot.SplitVertical = Plot.SplitHorizontal = Plot.PlotShowSecondLine = false;
    ASSERT_FALSE(Convert({"A.DZT"}));
    const std::vector<fs::path> outputs = RawFiles();
    ASSERT_EQ(outputs.size(), size_t(c.channels));
    // Target 1 passes the outputs to the 3D window and target 2 shows nothing; neither may load a
    // plot window. Target 0 goes on to the checks below.
    if (c.target != 0) {
      EXPECT_TRUE(display.loaded.empty());
      ASSERT_EQ(display.loaded3D.size(), c.target == 1 ? outputs.size() : 0u);
      for (size_t k = 0; k < display.loaded3D.size(); ++k)
        EXPECT_EQ(fs::path(FromStoredName(display.loaded3D[k])), outputs[k]);
      continue;
    }
    ASSERT_EQ(display.loaded.size(), size_t(c.channels));
    // Windows and DataFileNames count from 1, the outputs from 0: with two channels, outputs[1]
    // belongs in window 2 and in DataFileNames[2].
    for (int ch = 0; ch < c.channels; ++ch) {
      EXPECT_EQ(display.loaded[size_t(ch)].first, ch + 1);
      EXPECT_EQ(fs::path(FromStoredName(display.loaded[size_t(ch)].second)), outputs[size_t(ch)]);
      EXPECT_EQ(fs::path(FromStoredName(Files.DataFileNames[size_t(ch + 1)])), outputs[size_t(ch)]);
    }
    EXPECT_EQ(display.info.front(), outputs[0].string() + " / traces: 10 / samples: 64");
    EXPECT_EQ(Plot.SplitVertical, c.channels == 2);
    EXPECT_EQ(Plot.PlotShowSecondLine, c.channels == 2);
    EXPECT_EQ(display.boxSizes, c.channels == 2 ? 1 : 0);
    EXPECT_EQ(Import.ImportTargetSlot, 1);
  }
  SetImportDisplayServices(before);
}

TEST_F(ConversionDriverTest, MultiComponentsAreRotatedIntoThreeTraces) {
  vtest::DztRecipe d;
  d.samples = 8;
  d.scans = 3;
  // Gives each scan its own hundred: scan 1 holds 100 + s, scan 2 200 + s, scan 3 300 + s, on top
  // of an offset of 32768 that is gone from the converted data. A sample therefore tells which
  // component it came from.
  d.value = [](int k, int, int s) { return int64_t(32768 + (k + 1) * 100 + s); };
  Write("R1.DZT", d);
  Write("R2.DZT", d);
  // The stream is a temporary that is closed at the end of this statement, so the file is complete
  // before Convert reads it.
  std::ofstream(project.root() / "multicomponents.txt") << "R1.DZT 0 0 3 0 90 -90\nR2.DZT 0 0 3 90 0 -90\n";
  Import.MultiComponentFileName = (project.root() / "multicomponents.txt").string();
  Import.ImportCombineMode = "multi components";
  ASSERT_FALSE(Convert({"R1.DZT", "R2.DZT"}));
  const std::vector<fs::path> outputs = RawFiles();
  ASSERT_EQ(outputs.size(), 1u);
  const vtest::ReadProfile p = vtest::ReadConvertedProfile(outputs[0].string());
  ASSERT_EQ(p.traces, 6);
  ASSERT_EQ(p.data.size(), 6u);
  // Traces 0 to 2 belong to the first file and 3 to 5 to the second; within a file,
  // FieldRecordNumber runs from 1 to 3.
  for (int t = 0; t < 6; ++t) {
    EXPECT_EQ(p.headers[size_t(t)].EnsembleNumber, t / 3 + 1);
    EXPECT_EQ(p.headers[size_t(t)].FieldRecordNumber, t % 3 + 1);
  }
  // File 1: x is component 1 (scan 1), y component 2, z component 3. File 2:
  // x is component 2 (angle 0), y component 1.
  const int xScan[2] = {1, 2}, yScan[2] = {2, 1};
  // The traces of a file lie at 3f for x, 3f + 1 for y and 3f + 2 for z. For the second file at
  // sample 4 that means 204 in trace 3, 104 in trace 4 and 304 in trace 5. The first two samples
  // are not compared.
  for (int f = 0; f < 2; ++f)
    for (int s = 2; s < 8; ++s) {
      EXPECT_NEAR(p.data[size_t(3 * f)][size_t(s)], float(xScan[f] * 100 + s), 1e-3);
      EXPECT_NEAR(p.data[size_t(3 * f + 1)][size_t(s)], float(yScan[f] * 100 + s), 1e-3);
      EXPECT_NEAR(p.data[size_t(3 * f + 2)][size_t(s)], float(300 + s), 1e-3);
    }
}

TEST_F(ConversionDriverTest, DamagedRecordingsGiveAMessageOrAShorterProfile) {
  vtest::DztRecipe d;
  d.samples = 32;
  d.scans = 12;
  const std::vector<uint8_t> whole = vtest::BuildDzt(d);
  // The fixed seed gives the same damage on each run, so the variant number in the trace is enough
  // to find a failing case again.
  std::mt19937 random(7);
  for (int variant = 0; variant < 60; ++variant) {
    SCOPED_TRACE(variant);
    SetUp();
    std::vector<uint8_t> bytes = whole;
    // Variants 0 to 19 cut the file at a random length, which may be zero. The other 40 keep the
    // length and overwrite up to four of the first 128 bytes.
    if (variant < 20) {
      bytes.resize(size_t(random() % whole.size()));
    } else {
      for (int k = 0; k < 4; ++k) bytes[size_t(random() % 128)] = uint8_t(random());
    }
    vtest::WriteBytes(Input("BAD.DZT"), bytes);
    // The result is not checked, since refusing the file and converting a part of it are both
    // allowed. What must hold is that headers and traces agree and that there are no more than the
    // 12 traces recorded.
    Convert({"BAD.DZT"});
    EXPECT_LE(ExpectHeadersTellTheirTraces(), 12);
  }
}

TEST_F(ConversionDriverTest, ChannelNumberFromTheFileName) {
  struct Case {
    const char* name;
    float number;
  } cases[] = {{"LINE12.DZT", 12}, {"LINEA2.DZT", 2}, {"LINE.DZT", 1}, {"7.DZT", 7}, {"AB.DZT", 1}};
  // The digits at the end of the name, before the extension, give the number: LINE12 gives 12 and
  // LINEA2 gives 2. A name that ends without a digit gives 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Write(c.name, vtest::DztRecipe{});
    ASSERT_FALSE(Convert({c.name}, 1, false));
    EXPECT_EQ(Profile.MultiChannelNumber, c.number);
  }
}

TEST_F(ConversionDriverTest, MeanderingParallelLines) {
  vtest::DztRecipe d;
  d.scans = 11;
  // Eleven scans at one per metre span 10 metres, which fits the StartX of 0 and EndX of 10 set
  // below.
  d.scansPerMeter = 1;
  for (const char* name : {"A.DZT", "B.DZT", "C.DZT"}) Write(name, d);
  Import.ImportCombineMode = "parallel lines";
  Import.Meandering = true;
  Import.LineDistance = 2;
  Profile.FileNameSpecification = "original name";
  Profile.StartX = 0;
  Profile.EndX = 10;
  Convert({"A.DZT", "B.DZT", "C.DZT"});
  const std::vector<fs::path> outputs = RawFiles();
  ASSERT_EQ(outputs.size(), 3u);
  // With meandering the second line starts at 10 and ends at 0, while the first and third run from
  // 0 to 10. The line distance of 2 puts them at y = 0, 2 and 4.
  const double starts[] = {0, 10, 0}, lines[] = {0, 2, 4};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(outputs[k].string());
    EXPECT_DOUBLE_EQ(p.startX, starts[k]);
    EXPECT_DOUBLE_EQ(p.endX, 10 - starts[k]) << "the line runs the other way";
    // The expected value changes with k, so Profile has to be looked at right after
    // ReadConvertedProfile for the same file, not once after the loop.
    EXPECT_DOUBLE_EQ(Profile.StartY, lines[k]);
  }

  // Meandering needs a direction.
  SetUp();
  for (const char* name : {"A.DZT", "B.DZT"}) Write(name, d);
  Import.ImportCombineMode = "parallel lines";
  Import.Meandering = true;
  // StartX and EndX are not set again after SetUp. The answer No ends the run before the report is
  // begun, so neither a report nor a profile may be found.
  prompter->answers.push_back(PromptAnswer::No);
  EXPECT_TRUE(Convert({"A.DZT", "B.DZT"}));
  EXPECT_FALSE(fs::exists(project.root() / "IMPORT.REP"));
  EXPECT_TRUE(RawFiles().empty());
}

}  // namespace
