// Recordings whose headers the files contradict, converted from the 2D
// window's import dialog as a user converts them: a SEG-Y file a byte short
// or long, a pulseEKKO or MALA line cut inside its last trace, two
// recordings of different sample counts chosen at once, a MALA header with a
// negative trace interval. Each converts what it holds whole and says once
// what it left, or is refused with one message; none becomes a profile of
// misread traces.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "import/DataImportWindow.h"
#include "platform/Paths.h"
#include "shell/ImportDialogFixture.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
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
// combination is refused with one message naming both, and what is left is
// the first recording's profile, whole, with its own header.
TEST_F(ImportMutatedRecordingsTest, RecordingsOfOtherSampleCountsAreNotJoined) {
  VORLEN_REQUIRE_SAMPLE(kSamples / "gssi");
  for (const char* mode : {"combine lines/shots", "3D-file equidistant"}) {
    SCOPED_TRACE(mode);
    ClearInput();
    // Names of one length, which need no question about their order.
    fs::copy_file(kSamples / "gssi" / "FILE____032.DZT", Input() / "LINE1.DZT");
    fs::copy_file(kSamples / "gssi" / "test_gssi.DZT", Input() / "LINE2.DZT");
    Choose("RADAN");
    Pick(DataImport->ConvSequBox, mode);
    const std::vector<vtest::ReadProfile> out = Convert({Input() / "LINE1.DZT", Input() / "LINE2.DZT"});
    EXPECT_EQ(shown_, std::vector<std::string>{"number of samples must be equal for all original files - "
                                               "LINE1.DZT: 512, LINE2.DZT: 2048"});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].samples, 512);
    EXPECT_EQ(out[0].traces, 1040);
    EXPECT_EQ(out[0].data.size(), 1040u) << "the trace file holds what its header says";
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
