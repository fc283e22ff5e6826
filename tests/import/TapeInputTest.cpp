// RADAN recordings read from a tape image: the drive's operations and result
// codes, the header checks, the scans as profiles, and the loops over files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "ConversionTestBase.h"
#include "import/ScsiTapeInput.h"
#include "import/TapeInput.h"
#include "TapeImageDevice.h"
#include "platform/TapeDevice.h"
#include "state/GlobalSettings.h"
#include "state/TraceBuffers.h"
#include "support/ModalAnswers.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"
#include "support/Requirements.h"

namespace {

const fs::path kGssi = fs::path(VORLEN_SAMPLES_DIR) / "gssi";

// Writes a tape image with the Python maker; the items as it takes them.
fs::path MakeTapeImage(const fs::path& image, const std::vector<std::string>& items) {
  std::vector<std::string> args{image.string()};
  args.insert(args.end(), items.begin(), items.end());
  const ScriptResult r = RunTestScript("make_tape_image.py", args);
  // The path is returned even when the script fails; the failure is recorded here and the test
  // goes on.
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return image;
}

// The window the session reports to, with buttons a test can press.
struct RecordingTapeView : TapeInputView {
  bool cancel = false;
  int breakAfterAsks = -1;  // the break button goes down after so many looks
  int breakAsks = 0;
  int events = 0;
  std::vector<int32_t> fileNumbers;
  int32_t width = 400, height = 300;
  int32_t ImageWidth() override { return width; }
  int32_t ImageHeight() override { return height; }
  void ProcessEvents() override { ++events; }
  bool CancelDown() override { return cancel; }
  // Looks are counted only while a limit is set. With a limit of 10 the first ten looks find the
  // button up and the eleventh finds it down.
  bool BreakDown() override { return breakAfterAsks >= 0 && ++breakAsks > breakAfterAsks; }
  void ShowFileNumber(int32_t n) override { fileNumbers.push_back(n); }
};

// The tape drive of a session: an image file of the test.
class TapeTest : public ConversionTest {
 protected:
  // Static, because it runs in the initialiser of folder_, before the object is complete.
  static fs::path MakeFolder() {
    const fs::path folder = UniqueTempPath("tape");
    fs::create_directories(folder);
    return folder;
  }
  ~TapeTest() override {
    // With an error code the removal does not throw, which a destructor must not let out.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  void SetUp() override {
    Restart();
    // The maker reads image_ only when a session opens its drive, so a test may change the path or
    // rewrite the tape until then.
    previousMaker_ = SetTapeDeviceMaker([this] {
      auto device = std::make_unique<TapeImageDevice>(image_.string());
      // The session owns the device; this bare pointer is good only as long as the session keeps
      // it.
      lastDevice_ = device.get();
      return std::unique_ptr<TapeDevice>(std::move(device));
    });
  }
  // The maker set in SetUp captures this fixture and must not outlive it.
  void TearDown() override { SetTapeDeviceMaker(previousMaker_); }
  // A clean project and state for the next case of a table.
  void Restart() {
    // Stands in for the base SetUp both at the start of a test and between table rows, so a test
    // sets its switches after Restart and not before.
    ConversionTest::SetUp();
    GlobalSettings.SCSIWaitTime = GlobalSettings.SCSIWaitTimeSaved = 0;
  }

  void UseTape(const std::vector<std::string>& items) { MakeTapeImage(image_, items); }
  // "save file" of file 1; the profiles of the raw-data folder then.
  std::vector<fs::path> SaveFirstFile() {
    // The tapes start with a mark, so file 0 is empty and the first recording is file 1.
    TapeInputSession tape(view_);
    EXPECT_TRUE(tape.Open());
    tape.GoToFileClick(1);
    tape.ReadClick(TapeReadKind::SaveFile);
    return RawFiles();
  }
  // A DZT recording written to a file of the test, for the tape maker.
  std::string Dzt(const std::string& name, const vtest::DztRecipe& d) {
    const fs::path file = folder_ / name;
    vtest::WriteBytes(file, vtest::BuildDzt(d));
    return file.string();
  }

  // Has to stay ahead of image_, whose initialiser uses it.
  fs::path folder_ = MakeFolder();
  fs::path image_ = folder_ / "tape.img";
  TapeImageDevice* lastDevice_ = nullptr;
  TapeDeviceMaker previousMaker_;
  // Shared by all sessions of a test: file numbers and counted looks add up until the test clears
  // them.
  RecordingTapeView view_;
};

// Compares whole lines, blanks included; a part of a line is not enough.
bool MemoHas(const TapeInputSession& s, const std::string& line) {
  return std::find(s.Memo.begin(), s.Memo.end(), line) != s.Memo.end();
}

TEST_F(TapeTest, DeviceMovesOverRecordsAndMarksWithTheirResultCodes) {
  // File 0 holds one record of two bytes, file 1 one of three and one of two. The steps below run
  // on one device, and each starts where the one before stopped, so their order matters.
  UseTape({"record=0102", "mark", "record=030405", "record=0607", "mark", "end"});
  TapeImageDevice tape(image_.string());
  uint8_t data[8] = {};
  int32_t got = -1;
  EXPECT_EQ(tape.ReadBlock(data, 8, got), kTapeNotReady) << "nothing before Open";
  EXPECT_EQ(tape.SkipFMForward(1), kTapeNotReady);
  ASSERT_EQ(tape.Open(), kTapeDone);
  EXPECT_EQ(tape.ScsiId(), 0);

  // The field space carries either a number of marks or one of three codes, so a real number of
  // marks must stay clear of 97 to 99. Spacing back by 1 from within file 1 crosses the mark and
  // stops before it, which is why the next read meets that mark again. Spacing back by 2 then
  // finds only one mark and runs into the start of the tape.
  struct Step {
    const char* what;
    int32_t space;  // 99: read a block of 8 bytes, 98: of 1 byte, 97: rewind
    int32_t result, length;
    uint8_t first;
  } steps[] = {
      {"first record", 99, kTapeDone, 2, 1},
      {"file mark", 99, kTapeFileMark, 0, 0},
      {"next file", 99, kTapeDone, 3, 3},
      {"back over the mark", -1, kTapeDone, 0, 0},
      {"the mark again", 99, kTapeFileMark, 0, 0},
      {"back past the start", -2, kTapeEndOfMedium, 0, 0},
      {"rewind", 97, kTapeDone, 0, 0},
      {"space one mark", 1, kTapeDone, 0, 0},
      {"file 1, block 1", 99, kTapeDone, 3, 3},
      {"space zero", 0, kTapeDone, 0, 0},
      {"longer than asked", 98, kTapeIncorrectLength, 1, 6},
      {"end of file 1", 99, kTapeFileMark, 0, 0},
      {"beyond the end", 2, kTapeBlankCheck, 0, 0},
      {"end of data", 99, kTapeBlankCheck, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    std::fill(std::begin(data), std::end(data), 0);
    // Starts at -1, so a read that meets a mark or the end has to set the length to 0 itself.
    got = -1;
    if (s.space == 99 || s.space == 98) {
      EXPECT_EQ(tape.ReadBlock(data, s.space == 99 ? 8 : 1, got), s.result);
      EXPECT_EQ(got, s.length);
      EXPECT_EQ(data[0], s.first);
    } else if (s.space == 97) {
      EXPECT_EQ(tape.Rewind(true), s.result);
    } else {
      EXPECT_EQ(tape.SkipFMForward(s.space), s.result);
    }
  }
}

// Covers a missing image, a record whose two lengths disagree, and an unloaded medium, which
// answers as not ready until it is loaded again.
TEST_F(TapeTest, DeviceRefusesWhatItCannotDo) {
  UseTape({"record=0102", "badtrailer=4", "end"});
  EXPECT_EQ(TapeImageDevice((folder_ / "none.img").string()).Open(), kTapeNoDrive);
  TapeImageDevice tape(image_.string());
  ASSERT_EQ(tape.Open(), kTapeDone);
  uint8_t data[8];
  int32_t got = 0;
  EXPECT_EQ(tape.ReadBlock(data, 8, got), kTapeDone);
  EXPECT_EQ(tape.ReadBlock(data, 8, got), kTapeMediumError) << "the trailing length does not match";
  EXPECT_EQ(tape.UnloadMedium(), kTapeDone);
  EXPECT_EQ(tape.TestUnitReady(), kTapeNotReady);
  EXPECT_EQ(tape.LoadMedium(), kTapeDone);
  EXPECT_EQ(tape.TestUnitReady(), kTapeDone);
}

TEST_F(TapeTest, PendingRequestsLetEventsRunAndEndByBreak) {
  UseTape({"record=0102", "end"});
  TapeImageDevice tape(image_.string());
  ASSERT_EQ(tape.Open(), kTapeDone);
  int events = 0;
  bool breakDown = false;
  // Stands in for a user who presses the break button while the fifth round of events runs.
  tape.Control.ProcessEvents = [&] {
    if (++events == 5) breakDown = true;
  };
  tape.Control.BreakDown = [&] { return breakDown; };
  uint8_t data[8];
  int32_t got = 0;

  // The first two polls come back empty and the third runs the read, so events have to be
  // processed at least twice in between.
  tape.PendingPolls = 3;
  EXPECT_EQ(tape.ReadBlock(data, 8, got), kTapeDone) << "a slow request completes";
  EXPECT_EQ(got, 2);
  EXPECT_GE(events, 2);
  EXPECT_FALSE(tape.LastRequestAborted());

  tape.PendingPolls = -1;  // the request never completes
  // Counts from 0 again, so the break comes five rounds into the rewind.
  events = 0;
  EXPECT_EQ(tape.Rewind(true), kTapeAborted) << "the break button ends it";
  EXPECT_TRUE(tape.LastRequestAborted());
  EXPECT_EQ(tape.Aborts, 1);
}

// A falling range such as 7-5 gives no numbers but does not stop the list: the 2 after it is still
// taken. A blank after a comma does no harm.
TEST_F(TapeTest, FileListsTakeNumbersAndRisingRanges) {
  struct Case {
    const char* text;
    std::vector<int32_t> numbers;
  } cases[] = {{"1,3,5-7", {1, 3, 5, 6, 7}}, {"12", {12}}, {"", {}}, {"7-5,2", {2}},
               {"4, 9", {4, 9}},           {"2-3,8-9", {2, 3, 8, 9}}};
  for (const Case& c : cases) EXPECT_EQ(ParseTapeFileList(c.text), c.numbers) << c.text;
  // A range that would give 9999 numbers ends after 5000.
  EXPECT_EQ(ParseTapeFileList("1-9999").size(), 5000u);
}

// The project's sample recording as a tape: a leading empty file, then its
// 1024-byte blocks (the header, then one 512 x 16-bit scan per block).
TEST_F(TapeTest, SampleRecordingSavesTheSamplesOfTheDztImport) {
  VORLEN_REQUIRE_SAMPLE(kGssi);
  const fs::path dzt = kGssi / "FILE____032.DZT";
  fs::copy_file(dzt, Input("FILE____032.DZT"));
  ASSERT_FALSE(Convert({"FILE____032.DZT"}));
  std::vector<fs::path> imported = RawFiles();
  // The profile of the ordinary import is read into memory first; it is what the tape's profile is
  // measured against.
  ASSERT_EQ(imported.size(), 1u);
  const vtest::ReadProfile expected = vtest::ReadConvertedProfile(imported[0].string());
  ASSERT_EQ(expected.traces, 1040);
  // Both files of the import are removed, so that the single profile found after the tape run can
  // only come from the tape.
  fs::remove(imported[0]);
  fs::remove(fs::path(imported[0]).replace_extension(".PAR"));

  Restart();
  UseTape({"mark", "blocks=" + dzt.string(), "mark", "end"});
  TapeInputSession tape(view_);
  ASSERT_TRUE(tape.Open());
  tape.GoToFileClick(1);
  tape.ReadClick(TapeReadKind::SaveFile);
  EXPECT_TRUE(tape.TapeFileFound);
  EXPECT_TRUE(MemoHas(tape, "Filename:      FILE____032"));
  EXPECT_TRUE(MemoHas(tape, "# of Sampels:  512"));
  EXPECT_TRUE(MemoHas(tape, "read trace no 1040"));
  const std::vector<fs::path> saved = RawFiles();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].filename(), "FILE____032.DAT");
  const vtest::ReadProfile p = vtest::ReadConvertedProfile(saved[0].string());
  ASSERT_EQ(p.traces, expected.traces);
  ASSERT_EQ(p.samples, 512);
  // Starts at the third sample; the first two are left out of the comparison. The second is where
  // the other tests put their marker words.
  for (int k = 0; k < p.traces; ++k)
    for (int s = 2; s < 512; ++s)
      ASSERT_EQ(p.data[size_t(k)][size_t(s)], expected.data[size_t(k)][size_t(s)]) << "scan " << k + 1 << " sample "
                                                                                   << s + 1;
  EXPECT_EQ(tape.TapeFileNumber, 1) << "save file goes back to the start of the file";
}

// Each damaged row breaks a single value of an otherwise sound recipe, so the refusal can be put
// down to that value. The last row shows that the unbroken recipe is converted.
TEST_F(TapeTest, DamagedHeadersAreToldAndNotConverted) {
  struct Case {
    const char* what;
    int samples, bits;
    float range;
    bool damaged;
  } cases[] = {{"no samples", 0, 16, 50, true},    {"too many samples", 16001, 16, 50, true},
               {"33 bits", 64, 33, 50, true},      {"negative range", 64, 16, -1, true},
               {"range too long", 64, 16, 32001, true}, {"sound", 64, 16, 50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    vtest::DztRecipe d;
    d.samples = c.samples;
    d.bits = c.bits;
    d.range = c.range;
    d.scans = 3;
    // Only the header matters in these rows. Constant values stand in for the recipe's own, and
    // the row with 16001 samples writes no scans at all.
    if (c.samples == 0 || c.samples > 8192) d.value = [](int, int, int) { return int64_t(0); };
    if (c.samples > 8192) d.scans = 0;
    UseTape({"mark", "blocks=" + Dzt("d.dzt", d), "mark", "end"});
    TapeInputSession tape(view_);
    ASSERT_TRUE(tape.Open());
    tape.GoToFileClick(1);
    tape.ReadClick(TapeReadKind::SaveFile);
    EXPECT_EQ(MemoHas(tape, kTapeDamagedHeader), c.damaged);
    EXPECT_EQ(RawFiles().size(), c.damaged ? 0u : 1u);
  }
}

// Two header fields point outside the 1024-byte block: the header length, and in the second file
// also the text. The reader has to keep to the bytes it has.
TEST_F(TapeTest, HeaderAreasOutsideTheBlockAreNotRead) {
  vtest::DztRecipe d;
  d.samples = 64;
  d.scans = 2;
  d.text = "first line of text and more";
  std::vector<uint8_t> bytes = vtest::BuildDzt(d);
  vtest::PutU16(bytes, 2, 60000);  // header length far beyond the block
  const fs::path file = folder_ / "long.dzt";
  // Written before the text fields are changed, so the first file differs from a sound one in its
  // header length only. The second file carries both changes.
  vtest::WriteBytes(file, bytes);
  vtest::PutU16(bytes, 44, 1020);  // text running off the block
  vtest::PutU16(bytes, 46, 500);
  const fs::path off = folder_ / "off.dzt";
  vtest::WriteBytes(off, bytes);
  UseTape({"mark", "blocks=" + file.string(), "mark", "blocks=" + off.string(), "mark", "end"});
  TapeInputSession tape(view_);
  ASSERT_TRUE(tape.Open());
  tape.GoToFileClick(1);
  tape.ReadClick(TapeReadKind::ReadHeader);
  // The memo shows the text in pieces of 20 characters: the 27 characters give this line and the 7
  // of the next.
  EXPECT_TRUE(MemoHas(tape, "first line of text a"));
  EXPECT_TRUE(MemoHas(tape, "nd more"));
  tape.GoToFileClick(2);
  tape.ReadClick(TapeReadKind::ReadHeader);
  EXPECT_TRUE(MemoHas(tape, "Header of File 2;"));
  // The text is said to run from byte 1020 to 1520, but the block ends at 1024, which leaves four
  // bytes.
  EXPECT_EQ(Profile.HeaderComments[1].size(), 4u) << "the four text bytes inside the block";
}

// Each channel becomes a profile of its own with all 4 scans, numbered from 1. The marker word
// stands in channel 1 only, yet trace 2 of both profiles has to carry it.
TEST_F(TapeTest, TwoChannelsAlternateAndShareTheFirstChannelsMarker) {
  vtest::DztRecipe d;
  d.channels = 2;
  d.samples = 512;
  d.scans = 4;
  d.value = [](int k, int c, int s) -> int64_t {
    if (s == 1 && c == 0 && k == 1) return 57600;  // a marker in channel 1 of scan 2
    // The value tells channel, scan and sample apart. The middle value 32768 is taken off on
    // import, so channel 2, scan 3, index 100 gives 1000 + 20 + 100 = 1120.
    return 32768 + 1000 * c + 10 * k + s;
  };
  UseTape({"mark", "blocks=" + Dzt("two.dzt", d), "mark", "end"});
  const std::vector<fs::path> saved = SaveFirstFile();
  ASSERT_EQ(saved.size(), 2u);
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(saved[size_t(c)].string());
    ASSERT_EQ(p.traces, 4);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(p.headers[size_t(k)].TraceNumber, k + 1);
      EXPECT_EQ(p.headers[size_t(k)].Marker, k == 1 ? 1 : 0) << "trace " << k + 1;
      EXPECT_EQ(p.data[size_t(k)][100], float(1000 * c + 10 * k + 100)) << "trace " << k + 1;
    }
  }
}

// Words from 20000 to 30000 count as marker 1 because of the two limits set here; 20000 itself
// belongs to the range and 30001 does not. 57600, 58624 and 55552 are recognised although they lie
// outside it, while 40000 is no marker.
TEST_F(TapeTest, SixteenBitMarkerWords) {
  Import.ImportMinMarkerValue = 20000;
  Import.ImportMaxMarkerValue = 30000;
  struct Case {
    int word;
    int16_t marker;
  } cases[] = {{25600, 1}, {20000, 1}, {30001, 0}, {57600, 1}, {58624, 2}, {55552, 2}, {40000, 0}};
  vtest::DztRecipe d;
  d.samples = 64;
  d.scans = int(std::size(cases));
  // One scan per row of the table, with the word as its second sample. The others rise with the
  // index, so no scan is constant and dropped, which would shift the rows against the traces.
  d.value = [&](int k, int, int s) -> int64_t { return s == 1 ? cases[k].word : 32768 + s + k; };
  UseTape({"mark", "blocks=" + Dzt("m.dzt", d), "mark", "end"});
  // at() throws when nothing was saved, where an index would read past the end of the list.
  const vtest::ReadProfile p = vtest::ReadConvertedProfile(SaveFirstFile().at(0).string());
  ASSERT_EQ(p.traces, d.scans);
  for (int k = 0; k < d.scans; ++k) EXPECT_EQ(p.headers[size_t(k)].Marker, cases[k].marker) << cases[k].word;
}

// The scan with the marker and the one after it have their first samples overwritten by the
// pattern, but only the marked scan carries the marker number.
TEST_F(TapeTest, EightBitMarkerScansShowTheirPatternTwice) {
  for (const int markerMode : {0, 1}) {
    SCOPED_TRACE(markerMode);
    Restart();
    // Set after Restart, which brings back a clean state for each mode.
    Profile.MarkerMode = markerMode;  // 1: the marker word only, no pattern
    vtest::DztRecipe d;
    d.bits = 8;
    d.samples = 200;
    d.scans = 4;
    d.value = [](int k, int, int s) -> int64_t { return s == 1 && k == 1 ? 217 : 128 + (s % 7) + k; };
    UseTape({"mark", "blocks=" + Dzt("eight.dzt", d), "mark", "end"});
    const std::vector<fs::path> saved = SaveFirstFile();
    ASSERT_EQ(saved.size(), 1u);
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(saved[0].string());
    ASSERT_EQ(p.traces, 4);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(p.headers[size_t(k)].Marker, k == 1 ? 2 : 0);
      // Scans 2 and 3, counted from 1, show the pattern, and only in mode 0.
      const bool pattern = markerMode == 0 && (k == 1 || k == 2);
      // Sample 5 lies in the first run of ten (negative), sample 12 in the
      // second (positive), sample 30 beyond the first tenth.
      const auto plain = [&](int s) { return float((s % 7 + k) * 16); };
      // 8-bit values lose their middle value 128 and are multiplied by 16. In scan 2 the fifth
      // sample is 4 + 1 = 5 plainly, or 80 in the profile; in the negative run it loses another
      // 128 and becomes -123 * 16 = -1968. The positive run holds 255, which gives 127 * 16 =
      // 2032.
      EXPECT_EQ(p.data[size_t(k)][4], pattern ? float(4 % 7 + k - 128) * 16 : plain(4));
      EXPECT_EQ(p.data[size_t(k)][11], pattern ? float(255 - 128) * 16 : plain(11));
      EXPECT_EQ(p.data[size_t(k)][29], plain(29));
    }
  }
}

TEST_F(TapeTest, ScansAreAssembledAcrossBlocksAndConstantScansDropped) {
  struct Case {
    // At two bytes a sample the scans take 600, 2000 and 256 bytes: one that does not divide the
    // 1024-byte block, one longer than a block, and one that fits exactly four times.
    int samples;
  } cases[] = {{300}, {1000}, {128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    Restart();
    vtest::DztRecipe d;
    d.samples = c.samples;
    d.scans = 7;
    // Scan 4 holds a single value throughout and must vanish; the others rise from sample to
    // sample.
    d.value = [](int k, int, int s) -> int64_t { return k == 3 ? 32768 : 30000 + 7 * k + s; };
    UseTape({"mark", "blocks=" + Dzt("a.dzt", d), "mark", "end"});
    const std::vector<fs::path> saved = SaveFirstFile();
    ASSERT_EQ(saved.size(), 1u);
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(saved[0].string());
    ASSERT_EQ(p.traces, 6) << "the constant scan 4 is dropped";
    for (int t = 0; t < 6; ++t) {
      // Skips the dropped scan: traces 0 to 2 are scans 0 to 2, and trace 3 is already scan 4.
      const int k = t < 3 ? t : t + 1;
      // The first sample comes out as 0 although the recipe wrote another value there, so the
      // comparison below leaves it out along with the second.
      EXPECT_EQ(p.data[size_t(t)][0], 0.0f);
      for (int s = 2; s < c.samples; ++s)
        ASSERT_EQ(p.data[size_t(t)][size_t(s)], float(30000 + 7 * k + s - 32768)) << "trace " << t + 1 << " sample " << s;
    }
  }
}

TEST_F(TapeTest, FiveHundredTwelveByteHeaderLeavesTheBlockToScans) {
  vtest::DztRecipe d;
  d.dataOffset = 512;
  d.samples = 128;  // 256 bytes: two scans behind the header, four in each block
  d.scans = 6;
  UseTape({"mark", "blocks=" + Dzt("h.dzt", d), "mark", "end"});
  const vtest::ReadProfile p = vtest::ReadConvertedProfile(SaveFirstFile().at(0).string());
  ASSERT_EQ(p.traces, 6);
  EXPECT_EQ(p.data[0][5], float(5));
  // The recipe's own values rise by 100 from scan to scan, so the sixth scan has 5 * 100 + 5 here.
  // A header counted as 1024 bytes would lose the two scans behind it and shift this one.
  EXPECT_EQ(p.data[5][5], float(505));
}

// Seven files of different length, so that a profile shows which file it came from: file f has 2 +
// f scans.
TEST_F(TapeTest, SaveFilesTakesTheListedFiles) {
  std::vector<std::string> items{"mark"};
  for (int f = 1; f <= 7; ++f) {
    vtest::DztRecipe d;
    d.samples = 64;
    d.scans = 2 + f;
    std::vector<uint8_t> bytes = vtest::BuildDzt(d);
    const std::string name = "TAPEF" + std::to_string(f) + "__";
    // The recording's name stands at byte 114 of the header, and the saved profile is named after
    // it, not after the file on disk.
    std::copy(name.begin(), name.end(), bytes.begin() + 114);
    const fs::path file = folder_ / (name + ".dzt");
    vtest::WriteBytes(file, bytes);
    items.push_back("blocks=" + file.string());
    items.push_back("mark");
  }
  items.push_back("end");
  UseTape(items);
  TapeInputSession tape(view_);
  ASSERT_TRUE(tape.Open());
  tape.Fastread = true;
  tape.SaveFilesClick("1,3,5-7");
  std::vector<std::string> names;
  for (const fs::path& f : RawFiles()) names.push_back(f.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"TAPEF1__.DAT", "TAPEF3__.DAT", "TAPEF5__.DAT", "TAPEF6__.DAT",
                                             "TAPEF7__.DAT"}));
  // File 6 has 2 + 6 scans. The number shows that the loop stood on the right file inside the
  // range 5-7, and not just that the names fit.
  EXPECT_EQ(vtest::ReadConvertedProfile((project.rawData() / "TAPEF6__.DAT").string()).traces, 8);
  EXPECT_EQ(tape.TapeFileNumber, 0) << "rewound at the end";
  EXPECT_TRUE(MemoHas(tape, "save the following files"));
}

// Files of the tape that carry one name, saved together from the window
// the import dialog opens: each becomes its own profile, the later ones
// written apart, which the memo tells.
TEST_F(TapeTest, FilesOfOneNameSavedTogetherAreWrittenApart) {
  TestApplication();
  std::vector<std::string> items{"mark"};
  for (int f = 1; f <= 3; ++f) {
    vtest::DztRecipe d;
    d.samples = 64;
    d.scans = 2 + f;
    // File, scan and sample can be read from the value: file 2, second scan, index 5 gives 2000 +
    // 10 + 5 = 2015 in the profile.
    d.value = [f](int k, int, int s) { return int64_t(32768 + 1000 * f + 10 * k + s); };
    std::vector<uint8_t> bytes = vtest::BuildDzt(d);
    const std::string name = "LINE.DZT";
    std::copy(name.begin(), name.end(), bytes.begin() + 114);
    const fs::path file = folder_ / ("f" + std::to_string(f) + ".dzt");
    vtest::WriteBytes(file, bytes);
    items.push_back("blocks=" + file.string());
    items.push_back("mark");
  }
  items.push_back("end");
  UseTape(items);
  QString memo;
  // Prepared before the window opens, because ShowScsiTapeInput returns only once the window is
  // closed.
  AnswerNextModalWindowAs<TSCSITapeInput>([&](TSCSITapeInput& window) {
    window.SaveFilesEdit->setText("1-3");
    window.SaveFiles->click();
    // The memo is copied while the window is still open; the checks on it run after the window has
    // closed.
    memo = window.Memo1->toPlainText();
    window.CloseButton->click();
  });
  ShowScsiTapeInput();
  // No box may appear for the repeated names; the memo alone tells of them.
  for (const auto& m : prompter->shown) ADD_FAILURE() << m.text;
  const struct {
    const char* name;
    int file;
  } expected[] = {{"LINE____.DAT", 1}, {"LINE_____DZT.DAT", 2}, {"LINE_____DZT_2.DAT", 3}};
  std::vector<std::string> names;
  for (const fs::path& f : RawFiles()) names.push_back(f.filename().string());
  // The name is filled with underscores to eight characters. The second file adds the extension to
  // its name, and the third a number as well, since that name is taken by then.
  ASSERT_EQ(names, (std::vector<std::string>{"LINE____.DAT", "LINE_____DZT.DAT", "LINE_____DZT_2.DAT"}));
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    const vtest::ReadProfile p = vtest::ReadConvertedProfile((project.rawData() / e.name).string());
    ASSERT_EQ(p.traces, 2 + e.file);
    for (int t = 0; t < p.traces; ++t) EXPECT_EQ(p.data[size_t(t)][5], float(1000 * e.file + 10 * t + 5));
  }
  for (const char* apart : {"LINE_____DZT.DAT", "LINE_____DZT_2.DAT"})
    EXPECT_TRUE(memo.contains(QString("LINE____.DAT was written before in this run - written as ") + apart))
        << memo.toStdString();
}

// A tape file whose header the saved profile would contradict, saved from
// the window over a profile of its name: one box naming the file and the
// value, and the earlier profile stays as it was; a sound one replaces it.
TEST_F(TapeTest, ASaveOfAContradictingHeaderWritesNothing) {
  TestApplication();
  const struct Case {
    const char* what;
    float range, scansPerMeter;
    int scans;
    // A null pointer marks the row that is expected to be saved.
    const char* refused;  // the value told, or nothing for a sound header
  } cases[] = {{"time range 0", 0, 50, 4, "timeincrement 0"},
               {"scans per metre below every increment", 50, 1e-45f, 4, "traceincrement INF"},
               {"no scans", 50, 50, 0, "number of traces 0"},
               {"sound", 50, 50, 4, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // Boxes of the row before would otherwise be counted again. The prompter is shared by the
    // rows.
    prompter->clear();
    vtest::DztRecipe d;
    d.samples = 64;
    d.range = c.range;
    d.scansPerMeter = c.scansPerMeter;
    d.scans = c.scans;
    std::vector<uint8_t> bytes = vtest::BuildDzt(d);
    const std::string name = "LINE.DZT";
    std::copy(name.begin(), name.end(), bytes.begin() + 114);
    const fs::path file = folder_ / "f.dzt";
    vtest::WriteBytes(file, bytes);
    UseTape({"mark", "blocks=" + file.string(), "mark", "end"});
    const fs::path data = project.rawData() / "LINE____.DAT", header = project.rawData() / "LINE____.PAR";
    // A few bytes that are no profile: any write to either file, even one that is broken off,
    // would change them.
    vtest::WriteBytes(data, {1, 2, 3});
    vtest::WriteBytes(header, {4, 5});
    AnswerNextModalWindowAs<TSCSITapeInput>([&](TSCSITapeInput& window) {
      window.GoToFileEdit->setText("1");
      window.GoToFileButton->click();
      window.SaveFile->click();
      window.CloseButton->click();
    });
    ShowScsiTapeInput();
    std::vector<std::string> boxes;
    // Questions put to the user are left out; only the other boxes are compared, and there must be
    // exactly one for a refused header.
    for (const auto& m : prompter->shown)
      if (m.kind != PromptKind::Question) boxes.push_back(m.text);
    std::vector<std::string> names;
    // Lists the whole folder, so a scratch file left behind fails the test too. The order of a
    // directory listing is not defined, hence the sort.
    for (const auto& e : fs::directory_iterator(project.rawData())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    if (c.refused) {
      EXPECT_EQ(boxes, std::vector<std::string>{std::string(c.refused) +
                                                " in import file LINE.DZT - no profile written"});
      EXPECT_EQ(names, (std::vector<std::string>{"LINE____.DAT", "LINE____.PAR"}));
      EXPECT_EQ(vtest::ReadBytes(data), (std::vector<uint8_t>{1, 2, 3}));
      EXPECT_EQ(vtest::ReadBytes(header), (std::vector<uint8_t>{4, 5}));
    } else {
      // front() is evaluated only when the check fails, that is, when there is a box to show.
      EXPECT_TRUE(boxes.empty()) << boxes.front();
      EXPECT_EQ(vtest::ReadConvertedProfile(data.string()).traces, 4);
    }
  }
}

TEST_F(TapeTest, ReadAllHeadersListsTheFilesAndStopsAfterFileFour) {
  vtest::DztRecipe d;
  d.samples = 64;
  d.scans = 2;
  const std::string file = Dzt("x.dzt", d);
  struct Case {
    const char* what;
    std::vector<std::string> items;
    // Highest file number the loop is expected to show. With two recordings or none it still goes
    // on to file 4; with six it passes file 4 and ends at 7, the first number after the last
    // recording.
    int headersRead;
    bool fast;
  } cases[] = {
      {"empty first file", {"mark", "mark", "end"}, 4, false},
      {"two files", {"mark", "blocks=" + file, "mark", "blocks=" + file, "mark", "end"}, 4, true},
      {"six files",
       {"mark", "blocks=" + file, "mark", "blocks=" + file, "mark", "blocks=" + file, "mark", "blocks=" + file, "mark",
        "blocks=" + file, "mark", "blocks=" + file, "mark", "end"},
       7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseTape(c.items);
    TapeInputSession tape(view_);
    ASSERT_TRUE(tape.Open());
    tape.Fastread = c.fast;
    tape.ReadAllHeadersClick();
    // The items name one and the same recording, so counting equal strings gives the number of
    // files on the tape.
    const int files = int(std::count(c.items.begin(), c.items.end(), "blocks=" + file));
    // The listing clears the memo, when there is one.
    EXPECT_EQ(std::count(tape.Memo.begin(), tape.Memo.end(), "read actual header:"), files ? 0 : c.headersRead);
    const int listed = int(std::count_if(tape.Memo.begin(), tape.Memo.end(),
                                         [](const std::string& l) { return l.find("2021-03-04 05:06:08") != std::string::npos; }));
    EXPECT_EQ(listed, files);
    int headersRead = 0;
    // Counts from entry 1, as file 0 is the empty one before the first mark. An entry counts as
    // used when its first character is not zero.
    for (int n = 1; n < kTapeDirectoryEntries; ++n) headersRead += tape.TapeDirectory[size_t(n)][0] != 0;
    EXPECT_EQ(headersRead, files);
    // The loop showed each file number it read.
    EXPECT_EQ(*std::max_element(view_.fileNumbers.begin(), view_.fileNumbers.end()), c.headersRead);
    // The view serves all rows; without this the highest number of an earlier row would stay in
    // the list.
    view_.fileNumbers.clear();
  }
}

// File 1 holds the directory: a first block, then one block per file with
// its number, name and date, and its position in byte 35.
TEST_F(TapeTest, ReadDirectoryListsTheEntriesOfFileOne) {
  auto entry = [](int number, const std::string& name, int position) {
    std::vector<uint8_t> b(1024, 0);
    b[0] = uint8_t(number);
    std::copy(name.begin(), name.end(), b.begin() + 1);
    // 1999-12-31 23:59:58
    const uint32_t date = (uint32_t(1999 - 1980) << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    // The date goes in with its lowest byte first. It is packed as years since 1980, month, day,
    // hour, minute and half seconds, so 29 stands for 58 seconds.
    for (int k = 0; k < 4; ++k) b[size_t(11 + k)] = uint8_t(date >> (8 * k));
    b[35] = uint8_t(position);
    // The tape maker takes a record as hex text, two digits for each byte, high half first.
    return "record=" + [&] {
      std::string hex;
      for (uint8_t v : b) {
        hex += "0123456789abcdef"[v >> 4];
        hex += "0123456789abcdef"[v & 15];
      }
      return hex;
    }();
  };
  // The single-byte record is the directory's first block and gives no line in the memo; the
  // entries begin with the record after it.
  UseTape({"mark", "record=00", entry(2, "LINE0001", 7), entry(3, "LINE0002", 19), "mark", "end"});
  TapeInputSession tape(view_);
  ASSERT_TRUE(tape.Open());
  tape.ReadDirectoryClick();
  EXPECT_EQ(tape.Memo, (std::vector<std::string>{"file-nr.  file-pos.  file-name  date: ",
                                                 "         2         7  LINE0001  1999-12-31 23:59:58",
                                                 "         3        19  LINE0002  1999-12-31 23:59:58"}));
}

TEST_F(TapeTest, BreakDuringAReadPublishesNothing) {
  vtest::DztRecipe d;
  d.samples = 512;
  d.scans = 30;
  UseTape({"mark", "blocks=" + Dzt("b.dzt", d), "mark", "end"});
  TapeInputSession tape(view_);
  ASSERT_TRUE(tape.Open());
  tape.GoToFileClick(1);
  // Set after the tape was positioned, so that only the requests of the save itself are slow. The
  // device exists by now because Open made it.
  lastDevice_->PendingPolls = 2;  // each request looks at the break button once
  // The break comes at the eleventh look. The recording has 30 scans of 1024 bytes each, one to a
  // block, so the save is stopped in the middle with scans already read.
  view_.breakAfterAsks = 10;
  tape.ReadClick(TapeReadKind::SaveFile);
  EXPECT_TRUE(tape.TapeReadAborted);
  EXPECT_TRUE(RawFiles().empty());
  std::error_code ec;
  // Returns false when the folder cannot be looked at, so a missing folder does not pass as an
  // empty one.
  EXPECT_TRUE(fs::is_empty(project.rawData(), ec)) << "no scratch file left behind";
}

TEST_F(TapeTest, OpenFailuresAreTold) {
  // Changed before the session opens; the maker takes the path only then.
  image_ = folder_ / "missing.img";
  TapeInputSession tape(view_);
  EXPECT_FALSE(tape.Open());
  EXPECT_TRUE(prompter->sawText("No SCSI tape drive found"));
  tape.ReadClick(TapeReadKind::SaveFile);  // without a drive nothing happens
  EXPECT_TRUE(RawFiles().empty());
}

// Scans repeating every 20 positions on an image 20 columns wide: once past
// the edge the picture moves ten columns left every ten positions.
TEST_F(TapeTest, TapeImageScrollsByTenColumns) {
  view_.width = 25;  // made 20 wide
  view_.height = 10;
  // Runs a session of its own for each number of scans and returns a copy of the picture, because
  // the session that holds it ends here.
  auto show = [&](int scans) {
    vtest::DztRecipe d;
    d.samples = 64;
    d.scans = scans;
    d.value = [](int k, int, int s) -> int64_t { return 32768 + ((k % 20) - 10) * 1500 + s; };
    UseTape({"mark", "blocks=" + Dzt("s.dzt", d), "mark", "end"});
    TapeInputSession tape(view_);
    EXPECT_TRUE(tape.Open());
    tape.GoToFileClick(1);
    tape.ReadClick(TapeReadKind::ShowFile);
    return tape.TapeImage().copy();
  };
  const QImage first = show(20);
  ASSERT_EQ(first.width(), 20);
  // If neighbouring columns were alike, a picture moved by a wrong number of columns could still
  // pass.
  for (int j = 1; j < 20; ++j) ASSERT_NE(first.pixelIndex(j, 0), first.pixelIndex(j - 1, 0)) << "distinct scans";
  // With 30 scans the picture has moved once and shows scans 11 to 30, so column 0 holds what
  // column 10 held at first. With 37 it has moved twice and shows 21 to 37: the pattern is back at
  // its start, 17 columns are filled and the last three are empty.
  struct Case {
    int scans, shift, filled;
  } cases[] = {{30, 10, 20}, {37, 0, 17}, {20, 0, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scans);
    const QImage image = show(c.scans);
    for (int j = 0; j < 20; ++j)
      for (int y = 0; y < image.height(); ++y)
        ASSERT_EQ(image.pixelIndex(j, y), j < c.filled ? first.pixelIndex((j + c.shift) % 20, y) : 0)
            << "column " << j << " row " << y;
  }
}

TEST_F(TapeTest, WindowShowsTheDriveAndRunsItsButtons) {
  TestApplication();
  vtest::DztRecipe d;
  d.samples = 256;
  d.scans = 40;
  d.text = "survey north";
  UseTape({"mark", "blocks=" + Dzt("w.dzt", d), "mark", "end"});
  TSCSITapeInput window;
  window.show();
  EXPECT_EQ(window.windowTitle(), "SCSI-Tape Input");
  EXPECT_EQ(window.BlocksizeLabel->text(), "blocksize: 1024");
  EXPECT_EQ(window.DeviceNameLabel->text(), "device name: VORLEN  TAPE IMAGE");
  EXPECT_EQ(window.ScsiIDLabel->text(), "SCSI_ID: 0");
  window.GoToFileEdit->setText("1");
  window.GoToFileButton->click();
  window.ReadHeaderButton->click();
  const QString memo = window.Memo1->toPlainText();
  EXPECT_TRUE(memo.contains("Header of File 1;")) << memo.toStdString();
  EXPECT_TRUE(memo.contains("survey north")) << memo.toStdString();
  window.ShowFile->click();
  EXPECT_TRUE(window.Memo1->toPlainText().contains("read trace no 40"));
  // The image shows the scans: palette entries beyond the white ones.
  const QImage& image = window.Session().TapeImage();
  ASSERT_GT(image.width(), 40);
  int coloured = 0;
  for (int x = 0; x < 40; ++x) coloured += image.pixelIndex(x, 0) >= 10;
  EXPECT_EQ(coloured, 40);
  // Only 40 scans were shown, so column 45 still has the background.
  EXPECT_EQ(image.pixelIndex(45, 0), 0);
  EXPECT_TRUE(RawFiles().empty()) << "showing saves nothing";
  window.SaveFile->click();
  EXPECT_EQ(RawFiles().size(), 1u);
  window.BreakButton->click();  // the scripted answer is Yes: it stays down
  EXPECT_TRUE(window.BreakButton->isChecked());
  EXPECT_TRUE(prompter->sawText(
      "do you really want to break the actual SCSI-command? If yes please leave the SCSI-menu and actualize the "
      "hardware under settings/system."));
  window.close();
}

// A drive that does not answer keeps a rewind waiting until the break
// button. Closing the window then, by the close box of its frame or by
// Escape, stops the request and ends the window's wait; the window opened
// next starts with its buttons up and opens the drive.
TEST_F(TapeTest, ClosingTheWindowWhileTheDriveWaitsStopsTheRequest) {
  TestApplication();
  UseTape({"record=0102", "end"});
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "close box");
    // Becomes null by itself if the window is destroyed, so the check after closing tells a hidden
    // window from a deleted one.
    QPointer<TSCSITapeInput> window;
    bool returned = false, rescued = false;
    AnswerNextModalWindowAs<TSCSITapeInput>([&](TSCSITapeInput& shown) {
      window = &shown;
      // Set once the window is shown, when its drive is already open. From here on no request
      // completes by itself.
      lastDevice_->PendingPolls = -1;
      // At the rewind's first look at the message loop: while it waits.
      QTimer::singleShot(0, window, [&] {
        if (escape) QTest::keyClick(window, Qt::Key_Escape);
        else window->windowHandle()->close();  // as the window manager asks
      });
      // Only against a hang.
      QTimer::singleShot(120000, window, [&] {
        // The button is set with its signals blocked, so its click handling, which asks the user a
        // question, stays out of the rescue.
        rescued = true;
        const QSignalBlocker quiet(window->BreakButton);
        window->BreakButton->setChecked(true);
        window->hide();
      });
      // This click comes back only when the rewind has ended; the timers above run from within its
      // wait.
      window->RewindButton->click();
      returned = true;
    });
    ShowScsiTapeInput();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(rescued);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());

    // Stays false if the second window never opens, so the check below covers that case as well.
    bool up = false;
    QString drive;
    AnswerNextModalWindowAs<TSCSITapeInput>([&](TSCSITapeInput& shown) {
      up = !shown.BreakButton->isChecked() && !shown.CancelButton->isChecked();
      drive = shown.DeviceNameLabel->text();
      shown.CloseButton->click();
    });
    ShowScsiTapeInput();
    EXPECT_TRUE(up);
    EXPECT_EQ(drive, "device name: VORLEN  TAPE IMAGE");
  }
}

}  // namespace
