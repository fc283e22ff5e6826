// Recordings whose headers the files contradict, converted from the 2D
// window's import dialog as a user converts them: a SEG-Y file a byte short
// or long, a pulseEKKO or MALA line cut inside its last trace, two
// recordings of different sample counts chosen at once, a MALA header with a
// negative trace interval. Each converts what it holds whole and says once
// what it left, or is refused with one message; none becomes a profile of
// misread traces.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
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

// A MALA header whose distance between traces is below 0 states no usable
// interval: the line is placed by the entered coordinates as with an
// interval of 0 or none, its header consistent (end - start = 9 increments
// of 1 along the 10 traces), and nothing is told.
TEST_F(ImportMutatedRecordingsTest, MalaNegativeTraceIntervalIsNoInterval) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "mala");
  const std::string rad = FileText(kSamples / "mala" / "ten_col.rad");
  const std::string stated = "DISTANCE INTERVAL: 0.000000";
  ASSERT_NE(rad.find(stated), std::string::npos);
  for (const char* interval : {"0", "nan", "-1", "-0.5"}) {
    SCOPED_TRACE(interval);
    ClearInput();
    std::string changed = rad;
    changed.replace(changed.find(stated), stated.size(), std::string("DISTANCE INTERVAL:") + interval);
    std::ofstream(Input() / "ten_col.rad", std::ios::binary) << changed;
    fs::copy_file(kSamples / "mala" / "ten_col.rd3", Input() / "ten_col.rd3");
    Choose("MALA RD3");
    Set(DataImport->ReadTraceInc, true);
    const std::vector<vtest::ReadProfile> out = Convert({Input() / "ten_col.rd3"});
    EXPECT_TRUE(shown_.empty()) << Shown();
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].traces, 10);
    EXPECT_DOUBLE_EQ(out[0].startX, 0);
    EXPECT_DOUBLE_EQ(out[0].endX, 9);
    EXPECT_FLOAT_EQ(out[0].traceIncrement, 1);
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
    QElapsedTimer clock;
    clock.start();
    while ((Startup.FirstActivationPending || Import.DirectImportFormat != 0) && clock.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(Startup.FirstActivationPending);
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
