// Recordings whose headers the files contradict, converted from the 2D
// window's import dialog as a user converts them: a SEG-Y file a byte short
// or long, a pulseEKKO or MALA line cut inside its last trace, two
// recordings of different sample counts chosen at once, a MALA header with a
// negative trace interval, and the shared samples with one header field
// changed (sample counts, block sizes, header lengths, pointer blocks,
// scales). Each converts what it holds whole and says once what it read
// otherwise or left, or is refused with one message; none becomes a profile
// of misread traces.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "import/DataImportWindow.h"
#include "platform/Paths.h"
#include "shell/ImportDialogFixture.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/StartupState.h"
#include "support/ImportFixtures.h"
#include "support/ModalAnswers.h"
#include "support/PythonScript.h"
#include "support/ReaderMutations.h"
#include "support/Requirements.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSamples = fs::path(VORLEN_SAMPLES_DIR);

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ImportMutatedRecordingsTest : public ImportDialogTest {
 protected:
  void SetUp() override {
    ImportDialogTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWithImportDialog());
  }
  // "Convert to Vorlen" on the files chosen together; the profiles written,
  // in name order, and the messages shown in shown_.
  std::vector<vtest::ReadProfile> Convert(const std::vector<fs::path>& files) {
    std::vector<vtest::ReadProfile> profiles = ConvertChosen(files);
    shown_.clear();
    for (const auto& s : prompter_->shown) shown_.push_back(s.text);
    return profiles;
  }
  std::string Shown() const { return ::testing::PrintToString(shown_); }
  std::string Report() const { return FileText(Project() / "IMPORT.REP"); }

  std::vector<std::string> shown_;
};

// The four SEG-Y recordings whose trace headers say 462 samples where the
// binary header and the file say 75, cut or lengthened: each converts its
// whole traces of 75 samples, equal to the intact file's, and one box says
// both why the count is the file header's and what was left behind them.
TEST_F(ImportMutatedRecordingsTest, SegyWithTraceCountsTheFileDenies) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "segy");
  const std::string counts =
      "samples per trace of the traceheaders (462) do not fit the file - the fileheader value (75) is used";
  struct Case {
    const char* file;
    bool big;
    int64_t traceBytes;
  } cases[] = {{"f3.sgy", true, 240 + 150},
               {"f3-lsb.sgy", false, 240 + 150},
               {"Format1msb.sgy", true, 240 + 300},
               {"Format5lsb.sgy", false, 240 + 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> intact = vtest::ReadBytes(kSamples / "segy" / c.file);
    const struct Variant {
      const char* what;
      int64_t change, left;
      int traces;
    } variants[] = {{"intact", 0, 0, 414},
                    {"a byte short", -1, c.traceBytes - 1, 413},
                    {"a byte long", 1, 1, 414},
                    {"cut within the last trace header", 100 - c.traceBytes, 100, 413}};
    std::vector<std::vector<float>> whole;
    for (const Variant& v : variants) {
      SCOPED_TRACE(v.what);
      ClearInput();
      std::vector<uint8_t> bytes = intact;
      bytes.resize(size_t(int64_t(bytes.size()) + v.change), 0x5A);
      const fs::path file = Input() / "F3.SGY";
      vtest::WriteBytes(file, bytes);
      Choose("SEGY");
      Set(DataImport->SwapBytesBoolean, c.big);
      const std::vector<vtest::ReadProfile> out = Convert({file});
      ASSERT_EQ(out.size(), 1u) << Shown();
      EXPECT_EQ(out[0].traces, v.traces);
      EXPECT_EQ(out[0].samples, 75);
      const std::string left = v.left == 0 ? ""
                                           : "\n" + std::to_string(v.left) + " bytes behind the last whole trace of " +
                                                 file.string() + " are not imported - " +
                                                 std::to_string(v.traces) + " traces of 75 samples";
      EXPECT_EQ(shown_, std::vector<std::string>{counts + left});
      EXPECT_NE(Report().find("traces: " + std::to_string(v.traces) + " "), std::string::npos) << Report();
      if (v.change == 0) {
        whole = out[0].data;
        continue;
      }
      ASSERT_EQ(out[0].data.size(), size_t(v.traces));
      for (int t = 0; t < v.traces; ++t) ASSERT_EQ(out[0].data[size_t(t)], whole[size_t(t)]) << "trace " << t + 1;
    }
  }
}

// A pulseEKKO line and a MALA line cut within their last trace (after a
// byte of it, and before its header ends) keep their whole traces and say
// once how many bytes behind them were not converted.
TEST_F(ImportMutatedRecordingsTest, RecordingsCutWithinTheirLastTraceSaySo) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "pulseekko");
  VORLEN_REQUIRE_SAMPLE(kSamples / "mala");
  const struct Case {
    const char* format;
    fs::path folder;
    std::vector<const char*> files;  // the data file first
    int traces, samples;
    int64_t traceBytes;
    std::vector<int64_t> kept;  // bytes of the last trace left
  } cases[] = {
      {"PULSEEKKO", kSamples / "pulseekko" / "warr", {"XLINE00.DT1", "XLINE00.HD"}, 164, 1900, 128 + 3800, {1, 100}},
      {"MALA RD3", kSamples / "mala", {"ten_col.rd3", "ten_col.rad"}, 10, 512, 1024, {1, 1023}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    for (const int64_t kept : c.kept) {
      SCOPED_TRACE(std::to_string(kept) + " bytes of the last trace");
      ClearInput();
      for (const char* name : c.files) fs::copy_file(c.folder / name, Input() / name);
      const fs::path data = Input() / c.files[0];
      fs::resize_file(data, fs::file_size(data) - uint64_t(c.traceBytes - kept));
      Choose(c.format);
      const std::vector<vtest::ReadProfile> out = Convert({data});
      ASSERT_EQ(out.size(), 1u) << Shown();
      EXPECT_EQ(out[0].traces, c.traces - 1);
      EXPECT_EQ(out[0].data.size(), size_t(c.traces - 1));
      const std::string text = std::to_string(kept) + " bytes behind the last whole trace of " + data.string() +
                               " are not imported - " + std::to_string(c.traces - 1) + " traces of " +
                               std::to_string(c.samples) + " samples";
      EXPECT_EQ(shown_, std::vector<std::string>{text});
      EXPECT_NE(Report().find(text), std::string::npos) << Report();
    }
  }
}

// Two GSSI recordings of 512 and 2,048 samples per scan chosen together, in
// each mode of the dialog that writes several files into one line: the
// combination is refused with one message naming both, and nothing is
// written (the first recording's traces under the second one's distance
// unit, increment and date were left before), nor shown.
TEST_F(ImportMutatedRecordingsTest, RecordingsOfOtherSampleCountsAreNotJoined) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "gssi");
  const std::string shownBefore = Files.DataFileNames[1];
  for (const char* mode : {"combine lines/shots", "3D-file equidistant"}) {
    SCOPED_TRACE(mode);
    ClearInput();
    // Names of one length, which need no question about their order.
    fs::copy_file(kSamples / "gssi" / "FILE____032.DZT", Input() / "LINE1.DZT");
    fs::copy_file(kSamples / "gssi" / "test_gssi.DZT", Input() / "LINE2.DZT");
    Choose("RADAN");
    Pick(DataImport->ConvSequBox, mode);
    const std::vector<vtest::ReadProfile> out = Convert({Input() / "LINE1.DZT", Input() / "LINE2.DZT"});
    const std::string refusal = "number of samples must be equal for all original files - "
                                "LINE1.DZT: 512, LINE2.DZT: 2048";
    EXPECT_EQ(shown_, std::vector<std::string>{refusal});
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(fs::is_empty(Project() / "ROHDATA"));
    EXPECT_EQ(Files.DataFileNames[1], shownBefore);
    EXPECT_NE(Report().find(refusal), std::string::npos) << Report();
  }
}

// GSSI recordings of two channels: the shared test_gssi.DZT with its
// channel word (byte 52) set to 2, whose second header block states 256
// samples of 32 bits beside the first's 2,048; a generated recording of two
// channels of 64 16-bit samples whose file ends within a scan but behind a
// whole trace of its first channel; and one with a single header for both
// channels, converted with "single header". Each channel's profile holds
// the whole scans, the second channel's samples where the scans hold them,
// and the box says what each channel's profile holds and what was left
// behind the last scan.
TEST_F(ImportMutatedRecordingsTest, ChannelsOfTheirOwnSizesAreToldAsWritten) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "gssi");
  const auto word = [](const std::vector<uint8_t>& b, size_t at) { return int(b[at] | b[at + 1] << 8); };
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    int64_t dataStart;  // where the scans begin
    bool singleHeader = false;
  } const cases[] = {
      {"test_gssi.DZT of two channels",
       [] {
         std::vector<uint8_t> b = vtest::ReadBytes(kSamples / "gssi" / "test_gssi.DZT");
         mutation::PutInteger(b, 52, 2, 2, false);
         return b;
       },
       // Its 32-bit scans follow the 131,072 bytes of its header blocks.
       131072},
      {"two channels ending within a scan",
       [] {
         vtest::DztRecipe d;
         d.channels = 2;
         d.scans = 10;
         std::vector<uint8_t> b = vtest::BuildDzt(d);
         b.resize(b.size() + 64 * 2 + 10, 0x80);
         return b;
       },
       2 * 1024},
      {"two channels of one header",
       [] {
         vtest::DztRecipe d;
         d.channels = 2;
         d.scans = 10;
         d.singleHeader = true;
         std::vector<uint8_t> b = vtest::BuildDzt(d);
         b.resize(b.size() + 64 * 2 + 10, 0x80);
         return b;
       },
       1024, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearInput();
    const fs::path file = Input() / "LINE.DZT";
    const std::vector<uint8_t> bytes = c.make();
    vtest::WriteBytes(file, bytes);
    // Samples and bits of each channel from its header block.
    const size_t second = c.singleHeader ? 0 : 1024;
    const int samples[2] = {word(bytes, 4), word(bytes, second + 4)};
    const int width[2] = {word(bytes, 6) / 8, word(bytes, second + 6) / 8};
    const int64_t scanBytes = int64_t(samples[0]) * width[0] + int64_t(samples[1]) * width[1];
    const int64_t data = int64_t(bytes.size()) - c.dataStart;
    const int scans = int(data / scanBytes);
    Choose("RADAN");
    Set(DataImport->SwapBytesBoolean, c.singleHeader);  // "single header"
    const std::vector<vtest::ReadProfile> out = Convert({file});
    ASSERT_EQ(out.size(), 2u) << Shown();
    for (int ch = 0; ch < 2; ++ch) {
      SCOPED_TRACE(ch + 1);
      EXPECT_EQ(out[size_t(ch)].traces, scans);
      ASSERT_EQ(out[size_t(ch)].data.size(), size_t(scans));
      EXPECT_EQ(out[size_t(ch)].samples, samples[ch]);
    }
    // The second channel's last trace as its scan holds it (32-bit samples
    // from the third on, 16-bit ones less 32768).
    const std::vector<float>& last = out[1].data.back();
    for (int s = 3; s < samples[1]; ++s) {
      const size_t at = size_t(c.dataStart + int64_t(scans - 1) * scanBytes + int64_t(samples[0]) * width[0] +
                               int64_t(s) * width[1]);
      const int64_t v = width[1] == 4 ? int64_t(int32_t(uint32_t(word(bytes, at)) | uint32_t(word(bytes, at + 2)) << 16))
                                      : int64_t(word(bytes, at)) - 32768;
      ASSERT_EQ(last[size_t(s)], float(v)) << s;
    }
    std::string told = std::to_string(data - scans * scanBytes) + " bytes behind the last whole scan of " +
                       file.string() + " are not imported - " + std::to_string(scans) + " scans";
    for (int ch = 0; ch < 2; ++ch)
      told += "\nchannel " + std::to_string(ch + 1) + ": " + std::to_string(scans) + " traces of " +
              std::to_string(samples[ch]) + " samples";
    EXPECT_EQ(shown_, std::vector<std::string>{told});
    // A line of the report each, cut to its width.
    std::istringstream lines(told);
    for (std::string line; std::getline(lines, line);)
      EXPECT_NE(Report().find("  " + line.substr(0, 120)), std::string::npos) << line << "\n" << Report();
  }
}

// The same two recordings with at most 400 traces per line: the first one's
// 1,040 scans split into lines of 400, two of them put in place before the
// second recording is refused. The refused run takes them back, whether the
// raw-data folder was empty or held the profiles of these names from the
// first recording converted alone, which then stay byte for byte.
TEST_F(ImportMutatedRecordingsTest, ARefusedJoinTakesBackTheLinesItSplitOff) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "gssi");
  const auto folder = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA"))
      files[e.path().filename().string()] = FileText(e.path());
    return files;
  };
  const std::string refusal = "number of samples must be equal for all original files - "
                              "LINE1.DZT: 512, LINE2.DZT: 2048";
  for (const char* mode : {"combine lines/shots", "3D-file equidistant"}) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(mode) + (earlier ? ", over the first recording's lines" : ", into an empty folder"));
      ClearInput();
      fs::copy_file(kSamples / "gssi" / "FILE____032.DZT", Input() / "LINE1.DZT");
      fs::copy_file(kSamples / "gssi" / "test_gssi.DZT", Input() / "LINE2.DZT");
      Choose("RADAN");
      Pick(DataImport->ConvSequBox, mode);
      Type(DataImport->MaxTracesLineEdit, "400");
      for (const auto& e : fs::directory_iterator(Project() / "ROHDATA")) fs::remove(e.path());
      if (earlier) {
        const std::vector<vtest::ReadProfile> lines = ConvertOver({Input() / "LINE1.DZT"});
        std::vector<int> traces;
        for (const auto& p : lines) traces.push_back(p.traces);
        std::sort(traces.begin(), traces.end());
        ASSERT_EQ(traces, (std::vector<int>{240, 400, 400}));
      }
      const std::map<std::string, std::string> before = folder();
      ConvertOver({Input() / "LINE1.DZT", Input() / "LINE2.DZT"});
      std::vector<std::string> errors;
      for (const auto& s : prompter_->shown)
        if (s.kind != PromptKind::Question) errors.push_back(s.text);
      EXPECT_EQ(errors, std::vector<std::string>{refusal});
      EXPECT_TRUE(folder() == before) << "the raw-data folder is as before the run";
      EXPECT_NE(Report().find(refusal), std::string::npos) << Report();
    }
  }
}

// A line of no length (start and end 0) whose recording states no distance
// between traces (a SEG-Y text header without "TRACE INTERVAL", a MALA
// interval of 0 or none): the increment is made up as 1, and the end then
// lies (traces - 1) increments behind the start, not on it.
TEST_F(ImportMutatedRecordingsTest, AnIncrementMadeUpPlacesTheEndBehindTheLastTrace) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "segy");
  VORLEN_REQUIRE_SAMPLE(kSamples / "mala");
  const std::string rad = FileText(kSamples / "mala" / "ten_col.rad");
  const std::string stated = "DISTANCE INTERVAL: 0.000000";
  ASSERT_NE(rad.find(stated), std::string::npos);
  struct Case {
    const char* what;
    const char* format;
    std::string interval;  // MALA: what stands in place of the stated interval
    int traces;
  } cases[] = {{"SEG-Y", "SEGY", "", 414},
               {"MALA interval 0", "MALA RD3", stated, 10},
               {"MALA without interval", "MALA RD3", "", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearInput();
    fs::path file;
    if (std::string(c.format) == "SEGY") {
      file = Input() / "F3.SGY";
      fs::copy_file(kSamples / "segy" / "f3.sgy", file);
    } else {
      std::string changed = rad;
      changed.replace(changed.find(stated), stated.size(), c.interval);
      std::ofstream(Input() / "ten_col.rad", std::ios::binary) << changed;
      file = Input() / "ten_col.rd3";
      fs::copy_file(kSamples / "mala" / "ten_col.rd3", file);
    }
    Choose(c.format);
    if (std::string(c.format) == "SEGY") Set(DataImport->SwapBytesBoolean, true);
    else Set(DataImport->ReadTraceInc, true);
    Type(DataImport->XEndEdit, "0");
    const std::vector<vtest::ReadProfile> out = Convert({file});
    ASSERT_EQ(out.size(), 1u) << Shown();
    ASSERT_EQ(out[0].traces, c.traces);
    EXPECT_FLOAT_EQ(out[0].traceIncrement, 1);
    EXPECT_DOUBLE_EQ(out[0].startX, 0);
    EXPECT_DOUBLE_EQ(out[0].endX, c.traces - 1);
  }
}

// A float recording with samples that are no number (NaN, both
// infinities), converted into a float profile without "NAN check": the
// profile holds finite samples, those values stored as the 0 every reader
// takes them for, the others as recorded.
TEST_F(ImportMutatedRecordingsTest, SamplesThatAreNoNumberAreStoredAsZero) {
  constexpr int traces = 6, samples = 16, fileHeader = 1024, traceHeader = 256;
  const auto value = [](int t, int s) {  // t, s from 0
    const float inf = std::numeric_limits<float>::infinity();
    if (t == 1 && s == 4) return std::numeric_limits<float>::quiet_NaN();
    if (t == 3 && s == 0) return inf;
    if (t == 5 && s == 15) return -inf;
    return float(100 * t + s) + 0.25f;
  };
  std::vector<uint8_t> bytes(size_t(fileHeader), 0x11);
  for (int t = 0; t < traces; ++t) {
    bytes.insert(bytes.end(), size_t(traceHeader), uint8_t(0x22));
    for (int s = 0; s < samples; ++s) {
      const float v = value(t, s);
      const auto* b = reinterpret_cast<const uint8_t*>(&v);
      bytes.insert(bytes.end(), b, b + 4);
    }
  }
  ClearInput();
  const fs::path file = Input() / "FLOATS.DAT";
  vtest::WriteBytes(file, bytes);
  Choose("FREE 32BIT FP");
  Set(DataImport->CheckDataForNANValues, false);
  Type(DataImport->TimeIncrementEdit, "0.1");
  Type(DataImport->SampleNumberEdit, std::to_string(samples));
  Type(DataImport->FileHeaderEdit, std::to_string(fileHeader));
  Type(DataImport->TraceHeaderEdit, std::to_string(traceHeader));
  const std::vector<vtest::ReadProfile> out = Convert({file});
  ASSERT_EQ(out.size(), 1u) << Shown();
  ASSERT_EQ(out[0].formatCode, 3);
  ASSERT_EQ(out[0].traces, traces);
  // Records of 158 header bytes and 16 floats, as stored.
  std::vector<uint8_t> stored;
  for (const auto& e : fs::directory_iterator(Project() / "ROHDATA"))
    if (e.path().extension() == ".DAT") stored = vtest::ReadBytes(e.path());
  ASSERT_EQ(stored.size(), size_t(traces * (158 + 4 * samples)));
  for (int t = 0; t < traces; ++t)
    for (int s = 0; s < samples; ++s) {
      float v;
      std::memcpy(&v, stored.data() + size_t(t * (158 + 4 * samples) + 158 + 4 * s), 4);
      const float recorded = value(t, s);
      EXPECT_EQ(v, std::isfinite(recorded) ? recorded : 0.0f) << "trace " << t + 1 << " sample " << s + 1;
    }
}

// A DZT recording of 65,000 samples per scan and a SEG-Y file whose binary
// header states 65,535: the converted profile reaches past the samples one
// picture draws, which is told once, not again when the window showing it
// is drawn anew (activated and resized as the dialog closes).
TEST_F(ImportMutatedRecordingsTest, TheSampleLimitOfAConvertedProfileIsToldOnce) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "segy");
  const std::string limit = "max. number of samples to plot reached - please reduce max. time";
  struct Case {
    const char* what;
    const char* format;
    const char* name;
  } cases[] = {{"DZT of 65000 samples", "RADAN", "BIG.DZT"}, {"SEG-Y of 65535 samples", "SEGY", "F3.SGY"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearInput();
    const fs::path file = Input() / c.name;
    if (std::string(c.format) == "RADAN") {
      vtest::DztRecipe d;
      d.samples = 65000;
      d.scans = 3;
      vtest::WriteBytes(file, vtest::BuildDzt(d));
    } else {
      std::vector<uint8_t> bytes = vtest::ReadBytes(kSamples / "segy" / "f3.sgy");
      bytes[3220] = bytes[3221] = 0xFF;  // samples per trace, big-endian
      vtest::WriteBytes(file, bytes);
    }
    if (!DataImport || !DataImport->isVisible()) program_->DataAnalysisWindow().import1->trigger();
    Choose(c.format);
    if (std::string(c.format) == "SEGY") Set(DataImport->SwapBytesBoolean, true);
    const std::vector<vtest::ReadProfile> out = Convert({file});
    ASSERT_EQ(out.size(), 1u) << Shown();
    ASSERT_EQ(out[0].samples, 65000);
    DataImport->close();
    TDataAnalysis& window = program_->DataAnalysisWindow();
    QApplication::setActiveWindow(&window);
    window.resize(window.width() - 40, window.height() - 30);
    for (int k = 0; k < 20; ++k) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(window.isActiveWindow());
    EXPECT_EQ(std::count_if(prompter_->shown.begin(), prompter_->shown.end(),
                            [&](const auto& m) { return m.text == limit; }),
              1);
  }
}

// A MALA header whose distance between traces is 0 or no number states no
// interval: the line is placed by the entered coordinates (end - start = 9
// increments of 1 along the 10 traces) and nothing is told. One below 0 is
// a distance walked backwards: its magnitude spaces the traces, and one box
// says so.
TEST_F(ImportMutatedRecordingsTest, MalaTraceIntervalBelowZeroIsTakenByItsMagnitude) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "mala");
  const std::string rad = FileText(kSamples / "mala" / "ten_col.rad");
  const std::string stated = "DISTANCE INTERVAL: 0.000000";
  ASSERT_NE(rad.find(stated), std::string::npos);
  const fs::path data = Input() / "ten_col.rd3";
  const struct Case {
    const char* interval;
    double spacing;  // of the profile
    std::vector<std::string> boxes;
  } cases[] = {
      {"0", 1, {}},
      {"nan", 1, {}},
      {"-1", 1, {"traceincrement (-1) of " + data.string() + " is below 0 - its magnitude (1) is used"}},
      {"-0.05", 0.05, {"traceincrement (-0.05) of " + data.string() + " is below 0 - its magnitude (0.05) is used"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    ClearInput();
    std::string changed = rad;
    changed.replace(changed.find(stated), stated.size(), std::string("DISTANCE INTERVAL:") + c.interval);
    std::ofstream(Input() / "ten_col.rad", std::ios::binary) << changed;
    fs::copy_file(kSamples / "mala" / "ten_col.rd3", data);
    Choose("MALA RD3");
    Set(DataImport->ReadTraceInc, true);
    const std::vector<vtest::ReadProfile> out = Convert({data});
    EXPECT_EQ(shown_, c.boxes);
    for (const std::string& box : c.boxes) EXPECT_NE(Report().find(box), std::string::npos) << Report();
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].traces, 10);
    EXPECT_DOUBLE_EQ(out[0].startX, 0);
    EXPECT_NEAR(out[0].endX, 9 * c.spacing, 1e-6);
    EXPECT_FLOAT_EQ(out[0].traceIncrement, float(c.spacing));
  }
}

// A recording of the shared samples with one header field changed, chosen
// in the import dialog: the profile written is what the bytes hold, read
// independently of the program, and one box (also in the report) says
// which value the file contradicts and what was read instead; or nothing
// is written and one box names the file and the value.
class ContradictedHeaderTest : public ImportMutatedRecordingsTest {
 protected:
  struct Reading {
    int traces = 0, samples = 0;
    float interval = 0;
    std::vector<double> values;
  };
  // recording_oracle.py KIND with its arguments.
  Reading Oracle(const std::vector<std::string>& kindAndFiles) {
    const fs::path out = Project() / "oracle.f64";
    std::vector<std::string> args = {kindAndFiles[0], out.string()};
    args.insert(args.end(), kindAndFiles.begin() + 1, kindAndFiles.end());
    const ScriptResult s = RunTestScript("recording_oracle.py", args);
    EXPECT_EQ(s.exitCode, 0) << s.output;
    Reading r;
    std::istringstream(s.output) >> r.traces >> r.samples >> r.interval;
    r.values.resize(size_t(r.traces) * size_t(r.samples));
    std::ifstream(out, std::ios::binary)
        .read(reinterpret_cast<char*>(r.values.data()), std::streamsize(r.values.size() * sizeof(double)));
    fs::remove(out);
    return r;
  }
  // Whether every line of Text begins a line of the report (whose lines
  // are cut to its width).
  bool InReport(const std::string& Text) const {
    const std::string report = Report();
    std::istringstream lines(Text);
    for (std::string line; std::getline(lines, line);)
      if (report.find(line.substr(0, 120)) == std::string::npos) return false;
    return true;
  }
  // format_fixtures.py KIND into Folder: the traces the import is to give.
  static std::vector<std::vector<double>> Fixture(const std::string& Kind, const fs::path& Folder) {
    const ScriptResult r = RunTestScript("format_fixtures.py", {Kind, Folder.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::vector<double>> traces;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("trace: ", 0) != 0) continue;
      std::istringstream values(line.substr(7));
      traces.emplace_back();
      for (double v = 0; values >> v;) traces.back().push_back(v);
    }
    return traces;
  }
  // Copies From into To; a ".gz" unpacked.
  static void CopySample(const fs::path& From, const fs::path& To) {
    if (From.extension() == ".gz") {
      const ScriptResult s = RunTestScript("seg2_fixture.py", {"gunzip", From.string(), To.string()});
      ASSERT_EQ(s.exitCode, 0) << s.output;
    } else {
      fs::copy_file(From, To, fs::copy_options::overwrite_existing);
    }
  }
};

// FILE____032.DZT saying 1e-36 scans per metre: its 1,040 scans 1e36 m
// apart make a line longer than single precision reaches, which no picture
// can draw; the conversion refuses it instead of writing a profile that
// opens white.
TEST_F(ContradictedHeaderTest, ScansTooFarApartToDrawAreRefused) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "gssi");
  ClearInput();
  const fs::path file = Input() / "LINE.DZT";
  std::vector<uint8_t> bytes = vtest::ReadBytes(kSamples / "gssi" / "FILE____032.DZT");
  const float scansPerMetre = 1e-36f;
  std::memcpy(bytes.data() + 14, &scansPerMetre, 4);
  vtest::WriteBytes(file, bytes);
  Choose("RADAN");
  const std::vector<vtest::ReadProfile> out = Convert({file});
  EXPECT_EQ(shown_, std::vector<std::string>{"traceincrement 1E36 in import file " + file.string() +
                                             " - no profile written"});
  EXPECT_TRUE(out.empty()) << "a refused recording leaves no profile";
}

TEST_F(ContradictedHeaderTest, ReadAsTheFileHoldsItOrRefused) {
  for (const char* folder : {"seg2", "gssi", "pulseekko", "mala", "segy"}) VORLEN_REQUIRE_SAMPLE(kSamples / folder);
  using Bytes = std::vector<uint8_t>;
  const std::string seg2 = (Input() / "THREEC.SG2").string(), geometrics = (Input() / "SHOT1068.SG2").string();
  const std::string dzt = (Input() / "LINE.DZT").string(), ekko = (Input() / "XLINE00.DT1").string();
  const std::string mala = (Input() / "ten_col.rd3").string(), segy = (Input() / "F3.SGY").string();
  // Trace 1 of the three-component SEG-2 file: its descriptor at 2080,
  // 1056 bytes long, then 2000 int32 samples.
  constexpr size_t kTrace1 = 2080;
  // Trace 3, the last: its 2000 samples end the file at byte 29248.
  constexpr size_t kTrace3 = 20192;
  auto put = [](size_t at, int width, int64_t value, bool big = false) {
    return [=](Bytes& b) { mutation::PutInteger(b, at, width, value, big); };
  };
  auto text = [](std::string from, std::string to) {
    return [=](Bytes& b) {
      std::string s(b.begin(), b.end());
      const size_t at = s.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      s.replace(at, from.size(), to);
      b.assign(s.begin(), s.end());
    };
  };
  auto samplesDoNotFit = [](const std::string& header, int stated, const std::string& file, int used) {
    return "samples per trace of the " + header + " (" + std::to_string(stated) + ") do not fit " + file +
           " - the traceheader value (" + std::to_string(used) + ") is used";
  };
  struct Case {
    std::string what;
    const char* format;
    std::vector<std::pair<fs::path, std::string>> files;  // the one chosen first
    std::function<void(Bytes&)> change;                    // of the chosen file, or the second
    bool changeSecond;
    std::function<void()> options;
    std::vector<std::string> oracle;  // kind, then the files of the intact copy
    std::vector<std::string> boxes;
    int traces;  // 0: refused
  };
  const auto seg2Files = std::vector<std::pair<fs::path, std::string>>{
      {kSamples / "seg2" / "20130107_103041000.CET.3c.cont.0.seg2.gz", "THREEC.SG2"}};
  // "correct ampl." on, "ignore blocksize" off as a start from the command
  // line leaves it, or on.
  const auto seg2Options = [] {
    Set(DataImport->ReadFileHeader, true);
    Set(DataImport->ReadTraceHeader, false);
  };
  const auto seg2IgnoringBlockSizes = [] {
    Set(DataImport->ReadFileHeader, true);
    Set(DataImport->ReadTraceHeader, true);
  };
  const std::string intact = (Project() / "intact").string() + "/";
  // The last trace stating Samples int32 samples in a block of as many.
  const auto lastTraceStating = [&](int64_t samples) {
    return [=](Bytes& b) {
      put(kTrace3 + 4, 4, 4 * samples)(b);
      put(kTrace3 + 8, 4, samples)(b);
    };
  };
  const auto pastTheEnd = [&](int64_t samples) {
    return "samples (" + std::to_string(samples) + ") and data block size (" + std::to_string(4 * samples) +
           ") of trace 3 of " + seg2 + " run past the end of the file at byte 29248 - 2000 samples are read";
  };
  const Case cases[] = {
      {"SEG-2 trace pointer block of 0 bytes", "SEG2", seg2Files, put(4, 2, 0), false, seg2Options,
       {"seg2", intact + "THREEC.SG2"},
       {"trace pointer block size (0) does not fit the 3 traces of " + seg2 +
        " - the file descriptor strings are read from byte 1056"},
       3},
      {"SEG-2 data block size 0 of trace 1", "SEG2", seg2Files, put(kTrace1 + 4, 4, 0), false, seg2Options,
       {"seg2", intact + "THREEC.SG2"},
       {"data block size (0) of trace 1 of " + seg2 + " does not fit its 2000 samples - 8000 bytes are read"},
       3},
      {"SEG-2 data block size 0xFFFFFFFF of trace 1", "SEG2", seg2Files, put(kTrace1 + 4, 4, 0xFFFFFFFF), false,
       seg2Options, {"seg2", intact + "THREEC.SG2"},
       {"data block size (4294967295) of trace 1 of " + seg2 + " does not fit its 2000 samples - 8000 bytes are read"},
       3},
      {"SEG-2 2001 samples in trace 1", "SEG2", seg2Files, put(kTrace1 + 8, 4, 2001), false, seg2Options,
       {"seg2", intact + "THREEC.SG2"},
       {"samples (2001) of trace 1 of " + seg2 + " do not fit its data block of 8000 bytes - 2000 are read"},
       3},
      {"SEG-2 4000 samples in trace 1", "SEG2", seg2Files, put(kTrace1 + 8, 4, 4000), false, seg2Options,
       {"seg2", intact + "THREEC.SG2"},
       {"samples (4000) of trace 1 of " + seg2 + " do not fit its data block of 8000 bytes - 2000 are read"},
       3},
      {"SEG-2 2001 samples in trace 1, ignore blocksize", "SEG2", seg2Files, put(kTrace1 + 8, 4, 2001), false,
       seg2IgnoringBlockSizes, {"seg2", intact + "THREEC.SG2"},
       {"samples (2001) of trace 1 of " + seg2 + " do not fit its data block of 8000 bytes - 2000 are read"},
       3},
      {"SEG-2 data block size 0 of trace 1, ignore blocksize", "SEG2", seg2Files, put(kTrace1 + 4, 4, 0), false,
       seg2IgnoringBlockSizes, {"seg2", intact + "THREEC.SG2"}, {}, 3},
      {"SEG-2 with 3 bytes behind its last trace", "SEG2", seg2Files, [](Bytes& b) { b.insert(b.end(), 3, 0x11); },
       false, seg2Options, {"seg2", intact + "THREEC.SG2"},
       {"3 bytes behind the last whole trace of " + seg2 + " are not imported - 3 traces of 2000 samples"}, 3},
      {"SEG-2 int32 file with descaling factor 1e308", "SEG2", seg2Files,
       text("DESCALING_FACTOR        2.17378e-05", "DESCALING_FACTOR              1e308"), false, seg2Options, {},
       {"descaling factor 1E308 of trace 1 in import file " + seg2 + " - no profile written"}, 0},
      {"SEG-2 20-bit file with descaling factor 1e308", "SEG2",
       {{kSamples / "seg2" / "20180307_031245000.0.seg2", "SHOT1068.SG2"}},
       text("DESCALING_FACTOR 0.001199", "DESCALING_FACTOR    1e308"), false, seg2Options, {},
       {"descaling factor 1E308 of trace 1 in import file " + geometrics + " - no profile written"}, 0},
      // Trace 1's samples and data block size changed together: they agree
      // with each other, but not with where trace 2's pointer places it.
      {"SEG-2 trace 1 of 4000 samples in 16000 bytes", "SEG2", seg2Files,
       [&](Bytes& b) {
         put(kTrace1 + 4, 4, 16000)(b);
         put(kTrace1 + 8, 4, 4000)(b);
       },
       false, seg2Options, {"seg2", intact + "THREEC.SG2"},
       {"samples (4000) and data block size (16000) of trace 1 of " + seg2 +
        " run past the next trace at byte 11136 - 2000 samples are read"},
       3},
      // Read as stated, the rest of its space left: the oracle reads the
      // changed file by its pointers and descriptors.
      {"SEG-2 trace 1 of 1000 samples in 4000 bytes", "SEG2", seg2Files,
       [&](Bytes& b) {
         put(kTrace1 + 4, 4, 4000)(b);
         put(kTrace1 + 8, 4, 1000)(b);
       },
       false, seg2Options, {"seg2", seg2},
       {"4000 bytes between trace 1 of " + seg2 + " (1000 samples) and the next trace at byte 11136 are not imported"},
       3},
      // The last trace stated longer than the file holds ends where the file
      // does, as the others end at the next trace.
      {"SEG-2 trace 3 of 4000 samples in 16000 bytes", "SEG2", seg2Files, lastTraceStating(4000), false,
       seg2Options, {"seg2", intact + "THREEC.SG2"}, {pastTheEnd(4000)}, 3},
      {"SEG-2 trace 3 of 2001 samples in 8004 bytes, ignore blocksize", "SEG2", seg2Files, lastTraceStating(2001),
       false, seg2IgnoringBlockSizes, {"seg2", intact + "THREEC.SG2"}, {pastTheEnd(2001)}, 3},
      // "0 is no descaling": the trace stays as stored beside its corrected
      // neighbours, and the user is told which.
      {"SEG-2 descaling factor 0 of trace 2", "SEG2", seg2Files,
       text("DESCALING_FACTOR        2.19941e-05", "DESCALING_FACTOR                  0"), false, seg2Options,
       {"seg2", seg2}, {"descaling factor 0 of trace 2 of " + seg2 + " - its amplitudes are not corrected"}, 3},
      {"SEG-2 descaling factor 1e-50 of trace 2", "SEG2", seg2Files,
       text("DESCALING_FACTOR        2.19941e-05", "DESCALING_FACTOR              1e-50"), false, seg2Options, {},
       {"descaling factor 1E-50 of trace 2 in import file " + seg2 + " - no profile written"}, 0},
      {"SEG-2 descaling factor nan of trace 2", "SEG2", seg2Files,
       text("DESCALING_FACTOR        2.19941e-05", "DESCALING_FACTOR                nan"), false, seg2Options, {},
       {"descaling factor nan of trace 2 in import file " + seg2 + " - no profile written"}, 0},
      {"RADAN header length 0", "RADAN", {{kSamples / "gssi" / "FILE____032.DZT", "LINE.DZT"}}, put(2, 2, 0), false,
       [] {}, {"dzt", intact + "LINE.DZT"},
       {"header length (0) of " + dzt + " is below the 128 bytes of its fields - the scans are read from byte 1024"},
       1040},
      {"RADAN header length 0xFFFF", "RADAN", {{kSamples / "gssi" / "FILE____032.DZT", "LINE.DZT"}},
       put(2, 2, 0xFFFF), false, [] {}, {"dzt", intact + "LINE.DZT"},
       {"header length (-1) of " + dzt + " is below the 128 bytes of its fields - the scans are read from byte 1024"},
       1040},
      {"pulseEKKO header of 1499 points", "PULSEEKKO",
       {{kSamples / "pulseekko" / "comoffs" / "XLINE00.DT1", "XLINE00.DT1"},
        {kSamples / "pulseekko" / "comoffs" / "XLINE00.HD", "XLINE00.HD"}},
       text("PTS/TRC  = 1500", "PTS/TRC  = 1499"), true, [] {},
       {"ekko", intact + "XLINE00.DT1", intact + "XLINE00.HD"}, {samplesDoNotFit("headerfile", 1499, ekko, 1500)},
       531},
      {"pulseEKKO header of 1501 points", "PULSEEKKO",
       {{kSamples / "pulseekko" / "comoffs" / "XLINE00.DT1", "XLINE00.DT1"},
        {kSamples / "pulseekko" / "comoffs" / "XLINE00.HD", "XLINE00.HD"}},
       text("PTS/TRC  = 1500", "PTS/TRC  = 1501"), true, [] {},
       {"ekko", intact + "XLINE00.DT1", intact + "XLINE00.HD"}, {samplesDoNotFit("headerfile", 1501, ekko, 1500)},
       531},
      {"MALA header of 511 samples", "MALA RD3",
       {{kSamples / "mala" / "ten_col.rd3", "ten_col.rd3"}, {kSamples / "mala" / "ten_col.rad", "ten_col.rad"}},
       text("SAMPLES:512", "SAMPLES:511"), true, [] {}, {"mala", intact + "ten_col.rd3", intact + "ten_col.rad"},
       {"samples per trace of the headerfile (511) do not fit the 10 traces of " + mala + " - 512 are read"}, 10},
      {"MALA header of 513 samples", "MALA RD3",
       {{kSamples / "mala" / "ten_col.rd3", "ten_col.rd3"}, {kSamples / "mala" / "ten_col.rad", "ten_col.rad"}},
       text("SAMPLES:512", "SAMPLES:513"), true, [] {}, {"mala", intact + "ten_col.rd3", intact + "ten_col.rad"},
       {"samples per trace of the headerfile (513) do not fit the 10 traces of " + mala + " - 512 are read"}, 10},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // f3.sgy (traces of 75 samples, as its file header says) with trace
  // headers that say 75 too, and a file header that states fewer or more,
  // with and without the trace headers' counts.
  for (const int stated : {60, 90})
    for (const bool traceCounts : {true, false})
      all.push_back({"SEG-Y file header of " + std::to_string(stated) + " samples, read traceheader " +
                         (traceCounts ? "on" : "off"),
                     "SEGY", {{kSamples / "segy" / "f3.sgy", "F3.SGY"}},
                     [stated](Bytes& b) {
                       for (size_t at = 3600; at + 240 <= b.size(); at += 240 + 2 * 75)
                         mutation::PutInteger(b, at + 114, 2, 75, true);
                       mutation::PutInteger(b, 3220, 2, stated, true);
                     },
                     false,
                     [traceCounts] {
                       Set(DataImport->SwapBytesBoolean, true);
                       Set(DataImport->ReadFileHeader, true);
                       Set(DataImport->ReadTraceHeader, traceCounts);
                     },
                     {"segy", intact + "F3.SGY", "big"}, {samplesDoNotFit("fileheader", stated, segy, 75)}, 414});

  // Each case on its own, so that a failing one does not hide the others.
  auto check = [&](const Case& c) {
    ClearInput();
    fs::remove_all(Project() / "intact");
    fs::create_directories(Project() / "intact");
    for (const auto& [from, name] : c.files) {
      ASSERT_NO_FATAL_FAILURE(CopySample(from, Input() / name));
      ASSERT_NO_FATAL_FAILURE(CopySample(Input() / name, Project() / "intact" / name));
    }
    const fs::path changed = Input() / c.files[c.changeSecond ? 1 : 0].second;
    Bytes bytes = vtest::ReadBytes(changed);
    ASSERT_NO_FATAL_FAILURE(c.change(bytes));
    vtest::WriteBytes(changed, bytes);
    Choose(c.format);
    c.options();
    const std::vector<vtest::ReadProfile> out = Convert({Input() / c.files[0].second});
    EXPECT_EQ(shown_, c.boxes);
    for (const std::string& box : c.boxes) EXPECT_TRUE(InReport(box)) << Report();
    if (c.traces == 0) {
      EXPECT_TRUE(out.empty()) << "a refused recording leaves no profile";
      return;
    }
    const Reading e = Oracle(c.oracle);
    ASSERT_EQ(e.traces, c.traces);
    ASSERT_EQ(out.size(), 1u) << Shown();
    ASSERT_EQ(out[0].traces, e.traces);
    ASSERT_EQ(out[0].samples, e.samples);
    EXPECT_FLOAT_EQ(out[0].timeIncrement, e.interval);
    for (int t = 0; t < e.traces; ++t)
      for (int s = 0; s < e.samples; ++s)
        ASSERT_EQ(out[0].data[size_t(t)][size_t(s)], float(e.values[size_t(t) * size_t(e.samples) + size_t(s)]))
            << "trace " << t + 1 << ", sample " << s + 1;
  };
  for (const Case& c : all) {
    SCOPED_TRACE(c.what);
    check(c);
  }
}

// A SEG-2 trace whose format code says 32-bit floats where the file holds
// integers: the bytes are read as floats, and those that are no finite
// number are imported as 0 and counted in one box.
TEST_F(ContradictedHeaderTest, SamplesThatAreNoNumbersAreImportedAsZero) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "seg2");
  ClearInput();
  const fs::path file = Input() / "THREEC.SG2";
  ASSERT_NO_FATAL_FAILURE(CopySample(kSamples / "seg2" / "20130107_103041000.CET.3c.cont.0.seg2.gz", file));
  std::vector<uint8_t> bytes = vtest::ReadBytes(file);
  constexpr size_t kData = 2080 + 1056;
  ASSERT_EQ(bytes[2080 + 12], 2);
  bytes[2080 + 12] = 4;
  vtest::WriteBytes(file, bytes);
  // Trace 1 as floats, times its descaling factor: the reading of the
  // oracle, whose samples that are no number are to be 0.
  const Reading e = Oracle({"seg2", file.string()});
  ASSERT_EQ(e.traces, 3);
  int64_t none = 0;
  for (int s = 0; s < 2000; ++s) {
    float stored = 0;
    std::memcpy(&stored, bytes.data() + kData + 4 * size_t(s), 4);
    none += !std::isfinite(stored);
  }
  ASSERT_GT(none, 0);
  Choose("SEG2");
  Set(DataImport->ReadFileHeader, true);
  const std::vector<vtest::ReadProfile> out = Convert({file});
  const std::string box =
      std::to_string(none) + " samples of " + file.string() + " are no finite numbers - they are imported as 0";
  EXPECT_EQ(shown_, std::vector<std::string>{box});
  EXPECT_TRUE(InReport(box)) << Report();
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].traces, 3);
  ASSERT_EQ(out[0].samples, 2000);
  for (int t = 0; t < 3; ++t)
    for (int s = 0; s < 2000; ++s) {
      const double v = e.values[size_t(t) * 2000 + size_t(s)];
      ASSERT_EQ(out[0].data[size_t(t)][size_t(s)], std::isfinite(v) ? float(v) : 0.0f)
          << "trace " << t + 1 << ", sample " << s + 1;
    }
}

// Further formats whose header can be contradicted by their data, in small
// recordings written from their layouts: an NWF header's samples per trace
// that leave bytes over where its trace count of another sample count fills
// the file; a VIY trace increment below 0; free float recordings holding
// samples that are no finite single. Each is read as the file holds it and
// told in one box.
TEST_F(ContradictedHeaderTest, FurtherFormatsReadAsTheFileHoldsIt) {
  using Bytes = std::vector<uint8_t>;
  const auto nonFinite = [](const std::string& file, int count) {
    return std::to_string(count) + " samples of " + file + " are no finite numbers - they are imported as 0";
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::string what;
    const char* format;
    const char* fixture;
    const char* file;
    std::function<void(Bytes&)> change;
    std::function<void()> options;
    // The fixture's traces as the change leaves them: their samples, then
    // the profile's trace increment (0: not checked).
    std::function<void(std::vector<std::vector<double>>&)> expected;
    float increment;
    std::function<std::vector<std::string>(const std::string&)> boxes;
  };
  const auto freeCounts = [] {
    TDataImport& d = *DataImport;
    Type(d.TimeIncrementEdit, "0.1");
    Type(d.SampleNumberEdit, "5");
    Type(d.FileHeaderEdit, "12");
    Type(d.TraceHeaderEdit, "6");
  };
  // Sample S (from 1) of trace T (from 1) of the free fixtures.
  const auto freeSample = [](int t, int s, int width) {
    return size_t(12 + (t - 1) * (6 + 5 * width) + 6 + (s - 1) * width);
  };
  const Case cases[] = {
      {"NWF header of 4 samples", "NWF", "nwf", "N1.NWF", [](Bytes& b) { mutation::PutInteger(b, 4, 4, 4, false); },
       [] {}, [](auto&) {}, 0,
       [](const std::string& f) {
         return std::vector<std::string>{"samples per trace of the fileheader (4) do not fit the 3 traces of " + f +
                                         " - 5 are read"};
       }},
      {"NWF header of 6 samples", "NWF", "nwf", "N1.NWF", [](Bytes& b) { mutation::PutInteger(b, 4, 4, 6, false); },
       [] {}, [](auto&) {}, 0,
       [](const std::string& f) {
         return std::vector<std::string>{"samples per trace of the fileheader (6) do not fit the 3 traces of " + f +
                                         " - 5 are read"};
       }},
      {"VIY trace increment of -20 mm", "VIY", "viy", "V1.VIY",
       [](Bytes& b) {
         const double millimetres = -20;
         std::memcpy(b.data() + 37 + 2 * b[14], &millimetres, 8);
       },
       [] { Set(DataImport->ReadTraceInc, true); }, [](auto&) {}, 0.02f,
       [](const std::string& f) {
         return std::vector<std::string>{"traceincrement (-0.02) of " + f +
                                         " is below 0 - its magnitude (0.02) is used"};
       }},
      {"free 32-bit floats that are no number", "FREE 32BIT FP", "free-fp", "free.dat",
       [&](Bytes& b) {
         std::memcpy(b.data() + freeSample(1, 2, 4), &nan, 4);
         std::memcpy(b.data() + freeSample(2, 5, 4), &inf, 4);
         const float minus = -inf;
         std::memcpy(b.data() + freeSample(3, 1, 4), &minus, 4);
       },
       freeCounts,
       [](std::vector<std::vector<double>>& t) { t[0][1] = t[1][4] = t[2][0] = 0; }, 0,
       [&](const std::string& f) { return std::vector<std::string>{nonFinite(f, 3)}; }},
      {"free 64-bit floats beyond a single", "FREE 64BIT FP", "free-64", "free.dat",
       [&](Bytes& b) {
         const double huge = 1e300;
         std::memcpy(b.data() + freeSample(2, 3, 8), &huge, 8);
       },
       freeCounts, [](std::vector<std::vector<double>>& t) { t[1][2] = 0; }, 0,
       [&](const std::string& f) { return std::vector<std::string>{nonFinite(f, 1)}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearInput();
    std::vector<std::vector<double>> traces = Fixture(c.fixture, Input());
    ASSERT_FALSE(traces.empty());
    const fs::path file = Input() / c.file;
    Bytes bytes = vtest::ReadBytes(file);
    c.change(bytes);
    vtest::WriteBytes(file, bytes);
    c.expected(traces);
    Choose(c.format);
    c.options();
    const std::vector<vtest::ReadProfile> out = Convert({file});
    const std::vector<std::string> boxes = c.boxes(file.string());
    EXPECT_EQ(shown_, boxes);
    for (const std::string& box : boxes) EXPECT_TRUE(InReport(box)) << Report();
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].data.size(), traces.size());
    for (size_t t = 0; t < traces.size(); ++t) {
      ASSERT_EQ(size_t(out[0].samples), traces[t].size()) << "trace " << t + 1;
      for (size_t s = 0; s < traces[t].size(); ++s)
        EXPECT_EQ(out[0].data[t][s], float(traces[t][s])) << "trace " << t + 1 << ", sample " << s + 1;
    }
    if (c.increment != 0) {
      EXPECT_FLOAT_EQ(out[0].traceIncrement, c.increment);
      EXPECT_NEAR(out[0].endX - out[0].startX, double(traces.size() - 1) * c.increment, 1e-6);
    }
  }
}

// IDS traces whose data header states another sample count than their
// tags are apart: 256-sample traces under a header of 250 (each trace would
// be cut) or 260 (each would take the next one's tag, every second trace
// lost). The traces' own count is read and told once, the time range of the
// header spread over it; traces of no one count are refused naming the
// header's.
TEST_F(ContradictedHeaderTest, IdsTracesKeepTheSampleCountOfTheirTags) {
  struct Case {
    const char* fixture;
    int32_t stated;  // 0: as written
    bool refused;
    std::vector<std::string> boxes;
  };
  const std::string file = (Input() / "ID01.DT").string();
  const auto read256 = [&](int stated) {
    return "samples per trace of the fileheader (" + std::to_string(stated) + ") do not fit the 4 traces of " + file +
           " - 256 are read";
  };
  const Case cases[] = {
      {"ids-long", 0, false, {}},
      {"ids-long", 250, false, {read256(250)}},
      {"ids-long", 260, false, {read256(260)}},
      {"ids-uneven", 0, true,
       {"samples per trace 256 of the fileheader in import file " + file + " - no profile written"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " stating " + std::to_string(c.stated));
    ClearInput();
    const std::vector<std::vector<double>> traces = Fixture(c.fixture, Input());
    ASSERT_FALSE(traces.empty());
    std::vector<uint8_t> bytes = vtest::ReadBytes(file);
    if (c.stated != 0) {
      // The data header's words follow its 'H' word; the third is the count.
      const std::string text(bytes.begin(), bytes.end());
      const size_t h = text.find(std::string("xxxxH\0\0\0", 8));
      ASSERT_NE(h, std::string::npos);
      mutation::PutInteger(bytes, h + 8 + 8, 4, c.stated, false);
      vtest::WriteBytes(file, bytes);
    }
    Choose("IDS");
    Set(DataImport->ReadTraceHeader, false);
    Set(DataImport->SwapBytesBoolean, false);
    Set(DataImport->ReadCoordinates, false);
    const std::vector<vtest::ReadProfile> out = Convert({file});
    EXPECT_EQ(shown_, c.boxes);
    for (const std::string& box : c.boxes) EXPECT_TRUE(InReport(box)) << Report();
    if (c.refused) {
      EXPECT_TRUE(out.empty()) << "a refused recording leaves no profile";
      continue;
    }
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].data.size(), traces.size());
    // The header's 5.0E-8 s over the traces' 256 samples.
    EXPECT_FLOAT_EQ(out[0].timeIncrement, float(50.0 / 256));
    for (size_t t = 0; t < traces.size(); ++t) {
      ASSERT_EQ(size_t(out[0].samples), traces[t].size()) << "trace " << t + 1;
      for (size_t i = 0; i < traces[t].size(); ++i)
        ASSERT_EQ(out[0].data[t][i], float(traces[t][i])) << "trace " << t + 1 << ", sample " << i + 1;
    }
  }
}

// Header numbers written with an exponent, or with a unit behind them, are
// read whole: the OSU DZ2 time range of field 13 (5e-9 s of its decimal
// characters alone would be 59 s, a time increment of 2.36E9 ns), the UTSI
// trace increment in mm, the antenna frequency of a MALA header and a SEG-2
// receiver location. An OSU item that makes no number is refused naming it.
TEST_F(ContradictedHeaderTest, HeaderNumbersAreReadWithTheirExponents) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "mala");
  VORLEN_REQUIRE_SAMPLE(kSamples / "seg2");
  using Bytes = std::vector<uint8_t>;
  struct Case {
    std::string what;
    const char* format;
    std::string fixture;  // a kind of format_fixtures.py, or a sample to copy
    const char* file;     // the file chosen
    const char* changed;  // the file the text is replaced in
    std::string from, to;
    std::function<void()> options;
    std::function<void(const vtest::ReadProfile&)> expect;  // of the one profile written
    std::vector<std::string> boxes;                          // "<file>" stands for the chosen file
  };
  const auto timeIncrement = [](float ns) {
    return [ns](const vtest::ReadProfile& p) { EXPECT_FLOAT_EQ(p.timeIncrement, ns); };
  };
  // Field 13 of the fixture: "a,b,0,0.00000001,c;", 1E-8 s x 20E9 / 500 samples.
  const Case cases[] = {
      {"OSU time range 0.00000001", "OSU DZ2", "osu", "O1.DZ2", "O1.DZ2", "0.00000001", "0.00000001", [] {},
       timeIncrement(0.4f), {}},
      {"OSU time range 1e-8", "OSU DZ2", "osu", "O1.DZ2", "O1.DZ2", "0.00000001", "1e-8      ", [] {},
       timeIncrement(0.4f), {}},
      {"OSU time range 5.0E-09 s", "OSU DZ2", "osu", "O1.DZ2", "O1.DZ2", "0.00000001", "5.0E-09 s ", [] {},
       timeIncrement(0.2f), {}},
      {"OSU time range 1.2.3", "OSU DZ2", "osu", "O1.DZ2", "O1.DZ2", "0.00000001", "1.2.3     ", [] {}, nullptr,
       {"field 13 item 4 (1.2.3) in import file <file> - no profile written"}},
      // An exponent marker without its digits or its mantissa, a lone sign
      // or point: no number, not the digits around them.
      {"OSU time range 5e", "OSU DZ2", "osu", "O1.DZ2", "O1.DZ2", "0.00000001", "5e        ", [] {}, nullptr,
       {"field 13 item 4 (5e) in import file <file> - no profile written"}},
      {"OSU time range 5e+", "OSU DZ2", "osu", "O1.DZ2", "O1.DZ2", "0.00000001", "5e+       ", [] {}, nullptr,
       {"field 13 item 4 (5e+) in import file <file> - no profile written"}},
      {"OSU time range 2.5E s", "OSU DZ2", "osu", "O1.DZ2", "O1.DZ2", "0.00000001", "2.5E s    ", [] {}, nullptr,
       {"field 13 item 4 (2.5E s) in import file <file> - no profile written"}},
      {"OSU time range e5", "OSU DZ2", "osu", "O1.DZ2", "O1.DZ2", "0.00000001", "e5        ", [] {}, nullptr,
       {"field 13 item 4 (e5) in import file <file> - no profile written"}},
      {"OSU time range -", "OSU DZ2", "osu", "O1.DZ2", "O1.DZ2", "0.00000001", "-         ", [] {}, nullptr,
       {"field 13 item 4 (-) in import file <file> - no profile written"}},
      {"OSU time range .", "OSU DZ2", "osu", "O1.DZ2", "O1.DZ2", "0.00000001", ".         ", [] {}, nullptr,
       {"field 13 item 4 (.) in import file <file> - no profile written"}},
      {"UTSI trace increment 5e1mm", "UTSI", "utsi", "U1.DAT", "U1.HDR", "\x05" "50 mm", "\x05" "5e1mm",
       [] { Set(DataImport->ReadTraceInc, true); },
       [](const vtest::ReadProfile& p) { EXPECT_FLOAT_EQ(p.traceIncrement, 0.05f); }, {}},
      {"MALA antenna of 2.5E+02MHz", "MALA RD3", "mala/ten_col", "ten_col.rd3", "ten_col.rad",
       "ANTENNAS:500_shielded_egrip", "ANTENNAS:2.5E+02MHz", [] {},
       [](const vtest::ReadProfile&) { EXPECT_FLOAT_EQ(Profile.NominalFrequency, 250); }, {}},
      {"SEG-2 receiver at 2.5e1m", "SEG2", "seg2/20130107_103041000.CET.3c.cont.0.seg2.gz", "THREEC.SG2",
       "THREEC.SG2", "REGISTRATION_DIRECTION X", "RECEIVER_LOCATION 2.5e1m", [] {},
       [](const vtest::ReadProfile& p) {
         ASSERT_FALSE(p.headers.empty());
         EXPECT_DOUBLE_EQ(p.headers[0].ReceiverX, 25);
         EXPECT_DOUBLE_EQ(p.headers[0].Distance, 25);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearInput();
    if (c.fixture.find('/') == std::string::npos) {
      ASSERT_FALSE(Fixture(c.fixture, Input()).empty());
    } else if (c.fixture.ends_with(".gz")) {
      ASSERT_NO_FATAL_FAILURE(CopySample(kSamples / c.fixture, Input() / c.file));
    } else {
      for (const char* extension : {".rd3", ".rad"})
        fs::copy_file(kSamples / (c.fixture + extension),
                      Input() / (fs::path(c.fixture).filename().string() + extension));
    }
    const fs::path changed = Input() / c.changed;
    Bytes bytes = vtest::ReadBytes(changed);
    std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    vtest::WriteBytes(changed, Bytes(text.begin(), text.end()));
    Choose(c.format);
    c.options();
    const std::string file = (Input() / c.file).string();
    const std::vector<vtest::ReadProfile> out = Convert({Input() / c.file});
    std::vector<std::string> boxes;
    for (std::string box : c.boxes) boxes.push_back(box.replace(box.find("<file>"), 6, file));
    EXPECT_EQ(shown_, boxes);
    if (!c.expect) {
      EXPECT_TRUE(out.empty()) << "a refused recording leaves no profile";
      continue;
    }
    ASSERT_EQ(out.size(), 1u) << Shown();
    c.expect(out.back());
  }
}

}  // namespace

namespace {

// Recordings named on the program's command line, converted at its start
// into the project of their folder.
class CommandLineConversionTest : public ShellTest {
 protected:
  void TearDown() override {
    program_.reset();
    ShellTest::TearDown();
  }
  fs::path Survey() const { return root_ / "survey"; }
  // Starts the program on Recording and lets it convert; the messages shown
  // are those of this start.
  void ConvertAtStart(const fs::path& Recording) {
    Startup.ApplicationTitle = kFullTitle;
    program_.reset();
    prompter_->clear();
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), Recording.string()});
    program_->MainWindow().show();
    ASSERT_TRUE(RunEventsUntil([] { return !Startup.FirstActivationPending && Import.DirectImportFormat == 0; }));
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const auto& m : prompter_->shown) texts.push_back(m.text);
    return texts;
  }

  std::unique_ptr<ProgramComposition> program_;
};

// f3.sgy states no trace interval and the start gives its line no length:
// the 414 traces run from 0 to 413 in increments of 1, not from 0 to 0.
TEST_F(CommandLineConversionTest, AnIncrementMadeUpPlacesTheEndBehindTheLastTrace) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "segy");
  fs::create_directories(Survey());
  fs::copy_file(kSamples / "segy" / "f3.sgy", Survey() / "f3.sgy");
  ASSERT_NO_FATAL_FAILURE(ConvertAtStart(Survey() / "f3.sgy"));
  const vtest::ReadProfile p = vtest::ReadConvertedProfile((Survey() / "ROHDATA" / "F3______.DAT").string());
  ASSERT_EQ(p.traces, 414);
  EXPECT_FLOAT_EQ(p.traceIncrement, 1);
  EXPECT_DOUBLE_EQ(p.endX - p.startX, 413);
}

// With "read exist.par-files" the header of an earlier conversion of the
// same name stays in force; a recording exported anew with four times the
// samples per scan would be written under it, its traces sheared. The
// conversion is refused with one message naming the values and the file,
// and the earlier profile stays as it was.
TEST_F(CommandLineConversionTest, AKeptHeaderTheNewTracesContradictIsRefused) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "gssi");
  WriteSettings("[global settings]\r\nread exist.par-files=1\r\n");
  fs::create_directories(Survey());
  const fs::path recording = Survey() / "LINE.DZT";
  fs::copy_file(kSamples / "gssi" / "FILE____032.DZT", recording);
  ASSERT_NO_FATAL_FAILURE(ConvertAtStart(recording));
  const fs::path data = Survey() / "ROHDATA" / "LINE____.DAT", header = Survey() / "ROHDATA" / "LINE____.PAR";
  const std::vector<uint8_t> traces = vtest::ReadBytes(data), kept = vtest::ReadBytes(header);
  const vtest::ReadProfile first = vtest::ReadConvertedProfile(data.string());
  ASSERT_EQ(first.samples, 512);
  ASSERT_TRUE(first.formatCode == 2 || first.formatCode == 3);
  // The record layouts: 156 bytes of header and 16-bit samples, or 158 and floats.
  const int record = first.formatCode == 2 ? 156 + 2 * 512 : 158 + 4 * 512;

  fs::copy_file(kSamples / "gssi" / "test_gssi.DZT", recording, fs::copy_options::overwrite_existing);
  ASSERT_NO_FATAL_FAILURE(ConvertAtStart(recording));
  const std::vector<std::string> told = {" outputfile already exists - overwrite",
                                         "records of " + std::to_string(record) +
                                             " bytes (number of samples 512, data format code " +
                                             std::to_string(first.formatCode) + ") do not fit trace file " +
                                             data.string() + " - no profile written"};
  EXPECT_EQ(Shown(), told);
  EXPECT_EQ(vtest::ReadBytes(data), traces);
  EXPECT_EQ(vtest::ReadBytes(header), kept);
}

}  // namespace
