// Damaged recordings: every reader with a fixture ends on a cut file or an
// absurd count, and a conversion that reads or writes nothing, or cannot
// write, leaves no profile that lies about its traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ReaderFaultRun.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"

namespace {

std::string ReportText(const fs::path& root) {
  const std::vector<uint8_t> bytes = vtest::ReadBytes(root / "IMPORT.REP");
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(ReaderFaultTest, DamagedRecordingsOfEveryFormatEndWell) {
  const std::vector<vtest::ReaderFixture> fixtures = {
      vtest::DztReaderFixture(1),   vtest::DztReaderFixture(2),    vtest::SegyReaderFixture(),
      vtest::Seg2ReaderFixture(),   vtest::PulseEkkoReaderFixture(), vtest::MalaReaderFixture(),
  };
  for (const vtest::ReaderFixture& f : fixtures) ExpectFaultsEndWell(f);
}

// The program's own profiles are read, not converted: a damaged one is
// refused with a message or read within its files.
TEST_F(ReaderFaultTest, DamagedOwnProfilesAreRefusedOrReadWithinTheirFiles) {
  const vtest::ReaderFixture f = vtest::OwnProfileReaderFixture();
  for (const vtest::ReaderFault& fault : vtest::ReaderFaults(f)) {
    SCOPED_TRACE(fault.what);
    SetUp();
    prompter->clear();
    vtest::WriteFixtureFiles(project.rawData(), fault.files);
    const std::string data = (project.rawData() / "OWN.DAT").string();
    Files.HeaderFileName = (project.rawData() / "OWN.PAR").string();
    ReadParameterFile(1, 0, 0);
    bool refused = Flags.ParameterFileReadError;
    int64_t read = 0;
    RecordFile file;
    if (!refused && OpenTraceFileForReading(file, data)) {
      while (read < Profile.NumberOfTraces && ReadTraceRecord(file, TraceData, Profile.NumberOfSamples)) ++read;
      EXPECT_LE(read * file.RecordSize(), int64_t(fs::file_size(data)));
    } else {
      refused = true;
    }
    if (refused) EXPECT_FALSE(ShownTexts().empty()) << "a refusal says why";
    if (fault.intact) {
      EXPECT_EQ(read, f.traces);
      EXPECT_TRUE(ShownTexts().empty()) << ShownTexts();
    }
  }
}

TEST_F(ReaderFaultTest, MalaHeaderWithoutAUsableSampleCountIsRefused) {
  const vtest::ReaderFixture mala = vtest::MalaReaderFixture();
  const std::string rad(mala.files[0].bytes.begin(), mala.files[0].bytes.end());
  std::string oneLine = rad;
  std::erase(oneLine, '\r');
  std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
  const std::string refused = "number of samples < 1 in the header of " + Dirs.ImportDirectory + "/M1.RD3";
  const struct Case {
    const char* what;
    std::string rad;
    bool refusedForItsSamples;  // else any message
  } cases[] = {{"no sample", "SAMPLES:0\r\nFREQUENCY:1000\r\n", true},
               {"negative count", "SAMPLES:-3\r\nFREQUENCY:1000\r\n", true},
               {"empty header", "", true},
               {"no line ends", oneLine, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A reader that makes traces of nothing would stop only at the limit.
    ExpectNothingMade(ConvertFresh(mala.format, mala.code, "M1.RD3",
                                   {{"M1.RAD", {c.rad.begin(), c.rad.end()}}, mala.files[1]}, 1000));
    if (c.refusedForItsSamples) EXPECT_TRUE(prompter->sawText(refused)) << ShownTexts();
  }
}

// Readers whose traces consume no input are stopped by the driver, whatever
// the reader: a binary header of 0 samples and a text header of 0 samples.
TEST_F(ReaderFaultTest, TracesThatConsumeNoInputEndTheConversion) {
  std::vector<uint8_t> radsys(256 + 36, 0);
  radsys[209] = 41;
  const std::string wavefield = "2 0 0\r\n0 0 0 0 0 0 1\r\n1 0 0 0\r\n       1.0       2.0\r\n       3.0\r\n";
  const struct Case {
    const char* format;
    int32_t code;
    vtest::FixtureFile file;
  } cases[] = {{"RADSYS", 24, {"R1.RAD", radsys}},
               {"FD-total wavefield", 35, {"W1.TXT", {wavefield.begin(), wavefield.end()}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ExpectNothingMade(ConvertFresh(c.format, c.code, c.file.name, {c.file}, 1000));
  }
}

// Headers that size the traces past the end of their file: nothing is
// converted, which is a failure with a message, no profile, and a report
// that says so. Readers that see it in their header refuse the file
// themselves, with their own message.
TEST_F(ReaderFaultTest, AConversionThatWritesNoTraceIsAFailure) {
  const auto with = [](vtest::ReaderFixture f, size_t count, int64_t value) {
    f.files = vtest::WithField(f, f.counts[count], value);
    return f;
  };
  const auto cut = [](vtest::ReaderFixture f, size_t size) {
    f.files[0].bytes.resize(size);
    return f;
  };
  // The pulseEKKO traces' own headers say so too: the file holds no trace
  // of any count its headers state.
  const auto everyTraceSays = [](vtest::ReaderFixture f, float samples) {
    std::vector<uint8_t>& dt1 = f.files[1].bytes;
    for (size_t at = 0; at + 128 <= dt1.size(); at += 128 + 2 * 6) std::memcpy(dt1.data() + at + 8, &samples, 4);
    return f;
  };
  const struct Case {
    vtest::ReaderFixture fixture;
    bool byTheReader;
  } cases[] = {{with(vtest::MalaReaderFixture(), 0, 99999), false},
               {everyTraceSays(with(vtest::PulseEkkoReaderFixture(), 1, 60000), 60000), false},
               {cut(vtest::SegyReaderFixture(), 3600 + 240 + 8), false},  // inside the first samples
               {cut(vtest::DztReaderFixture(), 1024 + 64), true}};        // the header and half a scan
  for (const Case& c : cases) {
    const vtest::ReaderFixture& f = c.fixture;
    SCOPED_TRACE(f.format);
    ExpectNothingMade(ConvertFresh(f.format, f.code, f.input, f.files));
    if (c.byTheReader) continue;
    EXPECT_TRUE(Files.NewDataFileName.empty()) << "nothing is handed on to be shown";
    const std::string text = "no traces in import file " + (fs::path(Dirs.ImportDirectory) / f.input).string() +
                             " - no profile written";
    EXPECT_TRUE(prompter->sawText(text)) << ShownTexts();
    EXPECT_NE(ReportText(project.root()).find(text), std::string::npos);
  }
}

// A time step of 0 or below read from the recording's header: refused before
// a profile is written, with one message naming the value and the file, also
// in the report.
TEST_F(ReaderFaultTest, ATimeStepThatSizesNothingIsRefused) {
  const auto replaced = [](vtest::ReaderFixture f, const std::string& from, const std::string& to) {
    for (vtest::FixtureFile& file : f.files) {
      std::string text(file.bytes.begin(), file.bytes.end());
      const size_t at = text.find(from);
      if (at == std::string::npos) continue;
      text.replace(at, from.size(), to);
      file.bytes.assign(text.begin(), text.end());
      return f;
    }
    ADD_FAILURE() << "no " << from;
    return f;
  };
  const struct Case {
    vtest::ReaderFixture fixture;
    const char* value;
  } cases[] = {
      {replaced(vtest::MalaReaderFixture(), "FREQUENCY:1000", "FREQUENCY:0"), "timeincrement 0"},
      {replaced(vtest::MalaReaderFixture(), "FREQUENCY:1000", "FREQUENCY:-1000"), "timeincrement -1"},
      {replaced(vtest::Seg2ReaderFixture(), "SAMPLE_INTERVAL 0.0001", "SAMPLE_INTERVAL 0.0000"), "timeincrement 0"},
      {replaced(vtest::Seg2ReaderFixture(), "SAMPLE_INTERVAL 0.0001", "SAMPLE_INTERVAL -.0001"), "timeincrement -0.1"},
  };
  for (const Case& c : cases) {
    const vtest::ReaderFixture& f = c.fixture;
    SCOPED_TRACE(f.format + " " + c.value);
    ExpectNothingMade(ConvertFresh(f.format, f.code, f.input, f.files));
    const std::string text = std::string(c.value) + " in import file " +
                             (fs::path(Dirs.ImportDirectory) / f.input).string() + " - no profile written";
    ASSERT_EQ(prompter->shown.size(), 1u) << ShownTexts();
    EXPECT_EQ(prompter->shown[0].text, text);
    EXPECT_NE(ReportText(project.root()).find(text), std::string::npos);
  }
}

// Every file of a folder with its bytes.
std::map<std::string, std::vector<uint8_t>> FolderBytes(const fs::path& folder) {
  std::map<std::string, std::vector<uint8_t>> all;
  for (const auto& e : fs::directory_iterator(folder)) all[e.path().filename().string()] = vtest::ReadBytes(e.path());
  return all;
}

// A RADAN recording of 512 samples per scan.
vtest::DztRecipe Recording(int Scans) {
  vtest::DztRecipe r;
  r.scans = Scans;
  r.samples = 512;
  return r;
}

// A disk that fills while a recording is converted: one message, and nothing
// of the line in work is left; a profile of the output's name stays as it
// was, byte for byte.
TEST_F(ReaderFaultTest, AFullDiskDuringAConversionLeavesNothingHalfWrittenAndIsToldOnce) {
  const vtest::DztRecipe big = Recording(2000), small = Recording(3);
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier profile" : "in a new project");
    SetUp();
    Import.ImportCheckExistingFiles = false;
    if (earlier) {
      Write("LINE.DZT", small);
      ASSERT_FALSE(Convert({"LINE.DZT"}));
      ASSERT_EQ(RawFiles().size(), 1u);
    }
    const auto before = FolderBytes(project.rawData());
    Write("LINE.DZT", big);
    // The output of 4 MB stops at 1 MB.
    const vtest::LimitedRun run = vtest::RunWithFileSizeLimit(1 << 20, [&] { Convert({"LINE.DZT"}); });
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.messages.size(), 1u) << ::testing::PrintToString(run.messages);
    EXPECT_TRUE(run.messages[0] == "disk full" || run.messages[0] == "error during writing data") << run.messages[0];
    EXPECT_EQ(FolderBytes(project.rawData()), before);
  }
}

// A disk that fills at any point of a conversion, the header of the new
// profile and its report included: the run says "disk full" once and leaves
// the project as it was, an earlier profile of the same name and the report
// of the run before byte for byte; or it converts the recording whole, with
// its report. No scratch file is left either way.
TEST_F(ReaderFaultTest, ADiskThatFillsAtAnyPointLeavesTheProjectAsItWas) {
  const vtest::DztRecipe big = Recording(60), small = Recording(3);
  const int64_t trace = TraceRecordSizeFor(2, big.samples);
  for (const char* earlier : {"OTHER.DZT", "LINE.DZT"}) {
    SCOPED_TRACE(std::string("after converting ") + earlier);
    SetUp();
    Import.ImportCheckExistingFiles = false;
    Write(earlier, small);
    ASSERT_FALSE(Convert({earlier}));
    fs::remove(Input(earlier));
    auto before = vtest::FilesBelow(project.root());
    ASSERT_TRUE(before.count("IMPORT.REP"));
    Write("LINE.DZT", big);
    const auto input = vtest::ReadBytes(Input("LINE.DZT"));
    bool atTheHeader = false;
    // The trace file is 60 records; the run needs a few pages beside them.
    for (int64_t free = 0; free <= 60 * trace + 8 * 4096; free += 4096) {
      SCOPED_TRACE("free " + std::to_string(free));
      const vtest::SmallDiskRun run = vtest::RunOnSmallDisk(project.root(), uint64_t(free), [&] {
        Import.ImportCheckExistingFiles = false;
        Convert({"LINE.DZT"});
      });
      if (!run.available) GTEST_SKIP() << "no file system of a limited size can be made here";
      ASSERT_TRUE(run.finished);
      auto after = run.files;
      EXPECT_EQ(after["input/LINE.DZT"], input);
      after.erase("input/LINE.DZT");
      for (const auto& [name, bytes] : after)
        EXPECT_TRUE(name.find(".tmp~") == std::string::npos && name.find(".old~") == std::string::npos) << name;
      const auto line = after.find("ROHDATA/LINE.DAT");
      const bool whole = line != after.end() && int64_t(line->second.size()) == big.scans * trace;
      if (run.messages.empty()) {
        // Converted whole, with the report of this run.
        EXPECT_TRUE(whole);
        EXPECT_NE(after["IMPORT.REP"], before.at("IMPORT.REP"));
        continue;
      }
      EXPECT_EQ(run.messages, std::vector<std::string>{"disk full"});
      // Nothing of the run is left: an earlier profile, its header and the
      // report of the run before stay as they were, also when only the
      // report could not be written (it would not describe the profile).
      EXPECT_EQ(after, before);
      atTheHeader = atTheHeader || free >= 60 * trace;
    }
    EXPECT_TRUE(atTheHeader) << "a disk that fills behind the trace file";
  }
}

// Several recordings, each its own line, on a disk that fills on the way:
// the report put in place names exactly the profiles the run left, the lines
// finished before the disk filled included, and the full disk is told once.
TEST_F(ReaderFaultTest, ADiskThatFillsOnTheSecondLineLeavesAReportOfTheFirst) {
  const vtest::DztRecipe first = Recording(3), second = Recording(60);
  const int64_t trace = TraceRecordSizeFor(2, second.samples);
  const auto outputsNamed = [](const std::vector<uint8_t>& bytes) {
    std::set<std::string> names;
    const std::string text(bytes.begin(), bytes.end());
    const std::string key = "  outputfile: ";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      std::string name = text.substr(at + key.size(), text.find(' ', at + key.size()) - at - key.size());
      names.insert(name.substr(name.find_last_of("/\\") + 1));
    }
    return names;
  };
  bool bothKept = false, firstAlone = false;
  for (int64_t free = 0; free <= 63 * trace + 64 * 4096 && !bothKept; free += 4096) {
    SCOPED_TRACE("free " + std::to_string(free));
    SetUp();
    Import.ImportCheckExistingFiles = false;
    Import.ImportCombineMode = "several lines";
    Profile.FileNameSpecification = "original name";
    Write("A1.DZT", first);
    Write("B1.DZT", second);
    const vtest::SmallDiskRun run = vtest::RunOnSmallDisk(project.root(), uint64_t(free), [&] {
      // The small disk holds the files of the project, not its empty folders.
      fs::create_directories(project.rawData());
      Import.ImportCheckExistingFiles = false;
      Convert({"A1.DZT", "B1.DZT"});
    });
    if (!run.available) GTEST_SKIP() << "no file system of a limited size can be made here";
    ASSERT_TRUE(run.finished);
    std::set<std::string> profiles;
    for (const auto& [name, bytes] : run.files)
      if (name.rfind("ROHDATA/", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".DAT")
        profiles.insert(name.substr(8));
    const auto report = run.files.find("IMPORT.REP");
    const std::set<std::string> named = report == run.files.end() ? std::set<std::string>{} : outputsNamed(report->second);
    EXPECT_EQ(named, profiles) << "the report names the profiles left";
    EXPECT_LE(run.messages.size(), 1u) << ::testing::PrintToString(run.messages);
    if (!run.messages.empty()) EXPECT_EQ(run.messages[0], "disk full");
    bothKept = bothKept || profiles.size() == 2;
    firstAlone = firstAlone || (profiles.size() == 1 && !run.messages.empty());
  }
  EXPECT_TRUE(firstAlone) << "a disk that fills on the second line";
  EXPECT_TRUE(bothKept) << "a disk that holds both";
}

}  // namespace
