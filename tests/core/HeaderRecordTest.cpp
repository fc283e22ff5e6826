/*
 * Checks how the parameter file of a profile is written and read back, in a current and an older
 * record layout. Some tests put single values at byte offsets of a cleared record, store it as a
 * file and let ReadParameterFile fill the global settings, which they then compare. Others fill
 * the globals first, write the file and inspect its bytes, or let a Python script judge it. As
 * these settings are global, the fixture resets them before each test, and tests that loop over
 * layouts or plot modes reset them again inside the loop.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "platform/BinaryIO.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"

namespace {

// A file that cannot be opened gives an empty vector, so the size checks of the callers fail in
// that case too.
std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content, so the file has exactly the given size. That matters because the
// reader tells the layouts apart by size.
void writeBytes(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Gives each test a fresh global state, a directory of its own and a prompter that records
// messages, so that one test cannot see the files or settings of another.
class HeaderRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ASSERT_TRUE(dir_.isValid());
  }
  // Only builds the name; the file need not exist. The tests for a missing file rely on that.
  std::string path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

  // Writes `record` as the header file and reads it back in `mode`.
  void readRecord(const TFileHeaderRecord& record, int mode, size_t size = kHeaderRecordBytes) {
    // The size may be smaller than the record to store a file that is cut short, but not larger,
    // as the bytes come straight from the record. Selector 0 in the call below reads the file
    // named in HeaderFileName.
    Files.HeaderFileName = path("T.PAR");
    writeBytes(Files.HeaderFileName, record.data(), size);
    ReadParameterFile(1, mode, 0);
  }

  // A cleared record is the neutral base: a test sets just the fields it is about, and whatever
  // else it reads comes from the cleared values.
  static TFileHeaderRecord clearedRecord() {
    TFileHeaderRecord r;
    ClearHeaderRecord(r);
    return r;
  }

  QTemporaryDir dir_;
  // Error messages land here, where sawText and shown can check them.
  ScopedScriptedPrompter prompter_;
};

// The values the independent Python reader and writer know as well.
void setKnownValues() {
  // These values are known in three places: here, in expectKnownValues and in the Python script.
  // Changing one means changing the others.
  Profile.ManualFileName = "manual.fil";
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Z";
  Profile.DataContent = "ZERO-OFFSET";
  Profile.SpareText1 = "spare1";
  Profile.DateOfAcquisition = "13.12.2026";
  Plot.PlotMode = "Wigglemode";
  Plot.WiggleLineStyle = "LINIE";
  Profile.FileNameSpecification = "manual input";
  Profile.DistanceDimension = "METER";
  Profile.TimeDimension = "µs";
  Profile.SpareText2 = "spare 2";
  Plot.XAxisCaption = "DISTANCE [m]";
  Plot.YAxisCaption = "TIME [µs]";
  Plot.AmplitudeUnit = "mV";
  Profile.ManualGainFileName = "gain.txt";
  Profile.NumberOfSamples = 512;
  // Too large for 16 bits, so it survives only if the full 32-bit trace count is written and read.
  Profile.NumberOfTraces = 70000;
  Plot.WiggleFillMode = -1;
  Plot.WiggleScaleNorm = 3;
  Profile.SpareInt1 = 7;
  Profile.LineNumber = 12;
  Plot.WiggleClip = 80;
  Profile.DataFormatCode = 3;
  Profile.SpareInt2 = -9;
  Profile.MarkerMode = 1;
  Profile.GainValueCount = 3;
  Profile.ProfileDataType = 0;
  Profile.TraceIncrement = -0.25f;  // stored as its absolute value
  Profile.TimeIncrement = 0.125f;
  // Agrees with 512 samples times 0.125, which is what the reader computes for the range in mode
  // 0.
  Profile.TimeRange = 64;
  Profile.StartTime = -12.5;
  Profile.SpareValue = 2.5f;
  Plot.WiggleScale = 0.03125f;
  Profile.InputValueScaling = 1.5f;
  // This and the other fractions are exact in single precision, so they come through the old
  // layout unchanged and can be compared without a tolerance.
  Profile.StartX = 1000.125;
  Profile.StartY = -20.5;
  Profile.StartZ = 3.25;
  Profile.EndX = 1100;
  Profile.EndY = -20.5;
  Profile.EndZ = 3.25;
  Plot.PlotScale = 0.0625f;
  Profile.ShotPosition = 4.5f;
  Profile.SourceReceiverDistance = 1.25f;
  Profile.NominalFrequency = 250;
  Profile.LineIncrement = 0.5f;
  Profile.CMPBinSize = 0.75f;
  Profile.OffsetBinSize = 2;
  Plot.AmplitudeZeroLevel = 10.5f;
  Profile.ShotOffset = -3;
  Profile.ScansPerSecond = 64;
  Profile.MultiChannelNumber = 2;
  // Class i runs from 10 * (i + 1) to 5 above it, so the last one, i = 15, is 160 to 165.
  for (int i = 0; i < 16; ++i)
    Profile.TimeSliceClassRanges[i] = {int16_t(10 * (i + 1)), int16_t(10 * (i + 1) + 5)};
  for (int i = 1; i <= 12; ++i) Profile.HeaderComments[i] = "comment " + std::to_string(i);
  // The gain arrays count from 1, so db[0] is not used: entries 1 to 3 hold 1.5, 3 and 4.5 dB.
  const float db[9] = {0, 1.5f, 3.0f, 4.5f, 0, 0, 0, 0, 0};
  for (int i = 1; i <= 8; ++i) {
    // Sets eight times, 10 to 80, although the count above says 3. The reader must notice the
    // later times and raise the count to 8.
    Profile.GainValueTimes[i] = 10.0f * i;
    Profile.GainValueDecibels[i] = db[i];
  }
  // Clears steps left from before, so that exactly the two steps named below are counted.
  ClearFlowSteps(Profile.HeaderProcessingFlow);
  auto& e1 = Profile.HeaderProcessingFlow[0];
  e1.SetName("fk filter");
  for (int i = 0; i < 9; ++i) e1.IntPar[i] = int16_t(i + 1);
  e1.DialogCode = 10;
  e1.Value = {0.5f, 1.5f, 2.5f, 3.5f};
  e1.ValueUsed = {1, 0, 1, 0};
  auto& e2 = Profile.HeaderProcessingFlow[1];
  e2.SetName("gain");
  e2.IntPar.fill(-1);
}

// What a mode-0 read of the known values must give, apart from the values
// derived from the coordinates.
void expectKnownValues(bool oldLayout) {
  EXPECT_EQ(Profile.ManualFileName, "manual.fil");
  EXPECT_EQ(Profile.ProfileConstantAxis, "Z");
  EXPECT_EQ(Profile.DataContent, "ZERO-OFFSET");
  EXPECT_EQ(Profile.DateOfAcquisition, "13.12.2026");
  EXPECT_EQ(Plot.PlotMode, "Wigglemode");
  // Not a stored field: it follows from the plot mode together with the line style LINIE.
  EXPECT_TRUE(Plot.PlotShowWiggle);
  EXPECT_EQ(Profile.FileNameSpecification, "manual input");
  // Derived from the stored dimension METER.
  EXPECT_EQ(Profile.DistanceUnitCaption, "m");
  EXPECT_EQ(Profile.TimeDimension, "µs");
  EXPECT_EQ(Profile.SpareText2, "spare 2");
  EXPECT_EQ(Plot.XAxisCaption, "DISTANCE [m]");
  EXPECT_EQ(Plot.YAxisCaption, "TIME [µs]");
  EXPECT_EQ(Plot.AmplitudeUnit, "mV");
  EXPECT_EQ(Profile.NumberOfSamples, 512);
  EXPECT_EQ(Profile.NumberOfTraces, 70000);
  EXPECT_EQ(Plot.WiggleFillMode, -1);
  EXPECT_EQ(Plot.WiggleScaleNorm, 3);
  EXPECT_EQ(Profile.SpareInt1, 7);
  EXPECT_EQ(Profile.LineNumber, 12);
  EXPECT_EQ(Plot.WiggleClip, 80);
  EXPECT_EQ(Profile.DataFormatCode, 3);
  EXPECT_EQ(Profile.SpareInt2, -9);
  EXPECT_EQ(Profile.MarkerMode, 1);
  EXPECT_EQ(Profile.GainValueCount, 8);  // stored 3, but gain times 4..8 are set
  EXPECT_EQ(Profile.TraceIncrement, 0.25f);
  EXPECT_EQ(Profile.TimeIncrement, 0.125f);
  EXPECT_EQ(Profile.TimeRange, 512 * 0.125f);
  EXPECT_EQ(Profile.StartTime, -12.5);
  EXPECT_EQ(Plot.WiggleScale, 0.03125f);
  EXPECT_EQ(Profile.InputValueScaling, 1.5f);
  EXPECT_EQ(Profile.StartX, 1000.125);
  EXPECT_EQ(Profile.StartY, -20.5);
  EXPECT_EQ(Plot.PlotScale, 0.0625f);
  EXPECT_EQ(Profile.NominalFrequency, 250);
  EXPECT_EQ(Profile.OffsetBinSize, 2);
  EXPECT_EQ(Plot.AmplitudeZeroLevel, 10.5f);
  EXPECT_EQ(Profile.ShotOffset, -3);
  EXPECT_EQ(Profile.MultiChannelNumber, 2);
  EXPECT_EQ(Profile.TimeSliceClassRanges[15][1], 165);
  EXPECT_EQ(Profile.HeaderComments[12], "comment 12");
  // The first six comment lines are joined without any separator.
  EXPECT_EQ(Profile.CommentText[1], "comment 1comment 2comment 3comment 4comment 5comment 6");
  EXPECT_EQ(Profile.GainValueDecibels[3], 4.5f);
  EXPECT_EQ(Profile.HeaderProcessingFlow[0].Name(), "fk filter");
  EXPECT_EQ(Profile.HeaderProcessingFlow[0].IntPar[8], 9);
  EXPECT_EQ(Profile.HeaderProcessingFlow[0].Value[3], 3.5f);
  EXPECT_EQ(Profile.HeaderProcessingFlow[1].Name(), "gain");
  // Only the two named steps may count, though the list has room for more.
  int32_t steps = 0;
  CountFlowSteps(Profile.HeaderProcessingFlow, steps);
  EXPECT_EQ(steps, 2);
  // The end is computed from the start, the trace count and the increment, 1000.125 + 17499.75 =
  // 18499.875. The stored EndX of 1100 does not enter.
  EXPECT_EQ(Profile.ProfileEnd, 1000.125 + 69999 * 0.25);
  (void)oldLayout;
}

}  // namespace

TEST_F(HeaderRecordTest, IndependentReaderAgreesWithWrittenFilesInBothLayouts) {
  for (bool old : {false, true}) {
    SCOPED_TRACE(old ? "old layout" : "current layout");
    // Without the reset, values the first pass left or normalised could hide a field that the
    // second pass does not write.
    ResetProgramState();
    setKnownValues();
    Files.OutputHeaderFileName = path(old ? "OLD.PAR" : "NEW.PAR");
    // WriteParameterFile serves the current layout here. The old one needs the two steps by hand:
    // pack the globals into a record, then write that record with the old-layout switch on.
    if (old) {
      TFileHeaderRecord record;
      PackFileHeader(record);
      WriteHeaderRecord(record, true);
    } else {
      WriteParameterFile(false);
    }
    // The script compares the file with its own copy of the known values and reports the result as
    // its exit code; its output is shown when a check fails.
    ScriptResult r = RunTestScript("header_layout.py", {old ? "check-old" : "check-new", Files.OutputHeaderFileName});
    EXPECT_EQ(r.exitCode, 0) << r.output;
  }
}

TEST_F(HeaderRecordTest, ReadsFilesWrittenByIndependentWriterInBothLayouts) {
  for (bool old : {false, true}) {
    SCOPED_TRACE(old ? "old layout" : "current layout");
    ResetProgramState();
    const std::string file = path(old ? "PYOLD.PAR" : "PYNEW.PAR");
    // The opposite direction: the script writes and the program reads. Together with the test
    // above, this catches an offset that is wrong in the same way in both the writer and the
    // reader.
    ScriptResult r = RunTestScript("header_layout.py", {old ? "write-old" : "write-new", file});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Files.HeaderFileName = file;
    ReadParameterFile(1, 0, 0);
    ASSERT_FALSE(Flags.ParameterFileReadError);
    expectKnownValues(old);
  }
}

TEST_F(HeaderRecordTest, FileSizeChoosesTheLayout) {
  // Old layout: samples at 420 as int16; new layout: int32 at 420.
  TOldFileHeaderRecord old;
  // Starts from a cleared record turned into the old layout, so that the two values set next are
  // the only ones of interest.
  HeaderRecordNewToOld(clearedRecord(), old);
  le::putI16(old.data(), 420, 300);
  le::putI32(old.data(), 452, 17);
  std::vector<uint8_t> bytes(old.begin(), old.end());
  // Brings the file to exactly 2198 bytes, a size still taken as the old layout. One byte more is
  // judged differently, as the second half shows.
  bytes.resize(2198, 0);
  Files.HeaderFileName = path("T.PAR");
  writeBytes(Files.HeaderFileName, bytes.data(), bytes.size());
  ReadParameterFile(1, 3, 0);
  ASSERT_FALSE(Flags.ParameterFileReadError);
  EXPECT_EQ(Profile.NumberOfSamples, 300);
  EXPECT_EQ(Profile.NumberOfTraces, 17);

  // 2,199 bytes is the current layout cut short, not an older header with a
  // byte to spare: refused as such rather than read as a profile of cleared
  // values.
  TFileHeaderRecord rec = clearedRecord();
  // In the current layout the samples are 32 bits wide at 420 and the trace count sits at 484, not
  // at 452.
  le::putI32(rec.data(), 420, 400);
  le::putI32(rec.data(), 484, 23);
  prompter_->clear();
  readRecord(rec, 3, 2199);
  EXPECT_TRUE(Flags.ParameterFileReadError);
  EXPECT_TRUE(prompter_->sawText("parameterfile " + Files.HeaderFileName + " is incomplete"));
}

TEST_F(HeaderRecordTest, TraceCountFallsBackToUnsigned16BitField) {
  struct Case {
    int32_t full;
    uint32_t field16;
    int32_t expected;
  } cases[] = {{0, 1234, 1234}, {10000000, 500, 500}, {0, 0xFFFFFFFFu, 65535}, {9999998, 5, 9999998}, {1, 5, 1},
                 {-5, 300, 300}};
  // The full count is used when it is plausible: 1 and 9999998 stand. With 0, -5 or 10000000 the
  // older field at 424 steps in. Only its low 16 bits count, without a sign, so 0xFFFFFFFF gives
  // 65535.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full);
    TFileHeaderRecord rec = clearedRecord();
    le::putI32(rec.data(), 484, c.full);
    le::putU32(rec.data(), 424, c.field16);
    readRecord(rec, 3);
    EXPECT_EQ(Profile.NumberOfTraces, c.expected);
  }
}

TEST_F(HeaderRecordTest, WriterClampsCountsAndNormalisesValues) {
  Profile.NumberOfTraces = 70000;
  // Above the limit of 65000, so the writer lowers it, in the program's own variable as well as in
  // the file.
  Profile.NumberOfSamples = 65535;
  Plot.PlotScale = 0;
  Files.OutputHeaderFileName = path("W.PAR");
  WriteParameterFile(false);
  EXPECT_EQ(Profile.NumberOfSamples, 65000);
  EXPECT_EQ(Plot.PlotScale, 1.0f);
  auto bytes = readBytes(Files.OutputHeaderFileName);
  ASSERT_EQ(bytes.size(), size_t(kHeaderRecordBytes));
  EXPECT_EQ(le::getI32(bytes.data(), 420), 65000);
  // The older trace count field stops at 64000, while the full 70000 goes to offset 484.
  EXPECT_EQ(le::getI32(bytes.data(), 424), 64000);
  EXPECT_EQ(le::getI32(bytes.data(), 484), 70000);
  EXPECT_EQ(le::getF64(bytes.data(), 596), 1.0);
  // Cleared first, so that the 70000 checked below can only come from the file.
  Profile.NumberOfTraces = 0;
  Files.HeaderFileName = Files.OutputHeaderFileName;
  ReadParameterFile(1, 3, 0);
  EXPECT_EQ(Profile.NumberOfTraces, 70000);
}

TEST_F(HeaderRecordTest, PlotSettingsAreTakenOnlyInModeZero) {
  struct Case {
    const char* plotMode;
    const char* lineStyle;
    int mode;
    const char* expectedMode;
    // The German names WIGGLE-MODUS and PUNKT-MODUS are understood, and a blank or unknown mode
    // falls back to Pointmode. Line style nolinie keeps Wigglemode but draws no wiggle. Modes 1
    // and 3 leave the plot settings at their reset values, whatever the file says.
    bool expectedWiggle;
  } cases[] = {
      {"WIGGLE-MODUS", "LINIE", 0, "Wigglemode", true},  {"WIGGLE-MODUS", "LINIE", 1, "Pointmode", false},
      {"WIGGLE-MODUS", "LINIE", 3, "Pointmode", false},  {" ", "LINIE", 0, "Pointmode", false},
      {"Pointmode", "LINIE", 0, "Pointmode", false},     {"Wigglemode", "nolinie", 0, "Wigglemode", false},
      {"PUNKT-MODUS", "L", 0, "Pointmode", false},       {"anything", "LINIE", 0, "Pointmode", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.plotMode) + " mode " + std::to_string(c.mode));
    ResetProgramState();
    // Differs from 1 so that a change shows: reading a Wigglemode header in mode 0 sets it to 1,
    // other reads leave the 4.
    Plot.PlotNthTrace = 4;
    TFileHeaderRecord rec = clearedRecord();
    le::putShortString(rec.data(), 168, c.plotMode);
    le::putShortString(rec.data(), 189, c.lineStyle);
    le::putI32(rec.data(), 448, 80);
    readRecord(rec, c.mode);
    EXPECT_EQ(Plot.PlotMode, c.expectedMode);
    EXPECT_EQ(Plot.PlotShowWiggle, c.expectedWiggle);
    EXPECT_EQ(Plot.PlotNthTrace, c.mode == 0 && std::string(c.expectedMode) == "Wigglemode" ? 1 : 4);
    // The file holds 80; 100 is the value after the reset, which modes other than 0 keep.
    EXPECT_EQ(Plot.WiggleClip, c.mode == 0 ? 80 : 100);
  }
}

TEST_F(HeaderRecordTest, ReaderNormalisesStoredValues) {
  TFileHeaderRecord rec = clearedRecord();
  le::putI32(rec.data(), 420, 11);
  le::putF64(rec.data(), 500, 0.5);   // TimeIncrement
  le::putI32(rec.data(), 448, 101);   // WiggleClip
  le::putF64(rec.data(), 532, 0);     // WiggleScale 0 keeps the current one
  le::putF64(rec.data(), 1032, 1e21); // zero level out of range is ignored
  le::putF64(rec.data(), 1040, -2e20);
  le::putShortString(rec.data(), 273, "NSEC");
  le::putShortString(rec.data(), 315, std::string(20, ' '));
  le::putShortString(rec.data(), 252, "METER");
  // The gain times begin at 968 with 4 bytes each, so the fifth is at 968 + 4 * 4 = 984. The count
  // of 2 below is too small for it and is raised to 5.
  le::putF32(rec.data(), 968 + 4 * 4, 7.0f);  // gain time 5 set, count 2
  le::putI32(rec.data(), 464, 2);
  // Known values in the program, so that the checks after the second read can tell keeping them
  // from replacing them.
  Plot.WiggleScale = 0.5f;
  Plot.AmplitudeZeroLevel = 3;
  readRecord(rec, 3);
  // Eleven samples give (11 - 1) * 0.5 = 5 here and 11 * 0.5 = 5.5 in the mode 0 read below.
  EXPECT_EQ(Profile.TimeRange, 10 * 0.5f);  // mode 3: (samples - 1) x increment
  // The cleared record has no usable bin size or channel number, so the reader puts in small
  // positive values.
  EXPECT_EQ(Profile.OffsetBinSize, 0.0001f);
  EXPECT_EQ(Profile.MultiChannelNumber, 1e-10f);
  EXPECT_EQ(Profile.ShotOffset, 0);
  EXPECT_EQ(Profile.TimeDimension, "ns");
  EXPECT_EQ(Profile.GainValueCount, 5);
  // A caption of blanks is replaced by one built from the stored dimension. An empty caption is
  // respected, as the end of this test shows.
  EXPECT_EQ(Plot.XAxisCaption, "DISTANCE [METER]");

  readRecord(rec, 0);
  EXPECT_EQ(Profile.TimeRange, 11 * 0.5f);  // other modes: samples x increment
  // The stored clip of 101 is above the limit and becomes 100.
  EXPECT_EQ(Plot.WiggleClip, 100);
  EXPECT_EQ(Plot.WiggleScale, 0.5f);
  EXPECT_EQ(Plot.AmplitudeZeroLevel, 3.0f);
  EXPECT_EQ(Plot.PlotScale, 1.0f);
  EXPECT_EQ(Profile.InputValueScaling, 1.0f);

  le::putShortString(rec.data(), 315, "");
  readRecord(rec, 3);
  EXPECT_EQ(Plot.XAxisCaption, "");
}

TEST_F(HeaderRecordTest, NamesAndSelectors) {
  Files.NewHeaderFileName = path("NEW.PAR");
  // Selector 1 points to the new name, which is set, yet the empty HeaderFileName alone makes the
  // read fail.
  ReadParameterFile(1, 1, 1);  // HeaderFileName empty: an error whatever the selector
  EXPECT_TRUE(Flags.ParameterFileReadError);

  Files.HeaderFileName = path("MISSING.PAR");
  ReadParameterFile(1, 1, 0);
  EXPECT_TRUE(Flags.ParameterFileReadError);
  EXPECT_TRUE(prompter_->sawText("error during reading parameterfile " + Files.HeaderFileName));

  prompter_->clear();
  // Turns off the message only; the error flag must still be set, as callers depend on it.
  Flags.ShowParameterFileErrors = false;
  ReadParameterFile(1, 1, 0);
  EXPECT_TRUE(Flags.ParameterFileReadError);
  EXPECT_TRUE(prompter_->shown.empty());

  Files.InputHeaderFileName.clear();
  // The flag is still true from the read before, so false here shows that the call clears it even
  // though it reads no file.
  ReadParameterFile(1, 1, 3);  // the selected name is empty: nothing read, no error
  EXPECT_FALSE(Flags.ParameterFileReadError);

  // A stored name in other letter case with backslashes finds the file.
  TFileHeaderRecord rec = clearedRecord();
  le::putI32(rec.data(), 484, 9);
  QDir(QString::fromStdString(path(""))).mkdir("ROHDATA");
  writeBytes(path("ROHDATA/LINE1.PAR"), rec.data(), rec.size());
  // Lower case and a backslash stand against ROHDATA/LINE1.PAR on disk, so the name has to be
  // resolved without regard to case. The count of 9 proves that the right file was found.
  Files.HeaderFileName = path("rohdata\\line1.par");
  ReadParameterFile(1, 3, 0);
  EXPECT_FALSE(Flags.ParameterFileReadError);
  EXPECT_EQ(Profile.NumberOfTraces, 9);
}

TEST_F(HeaderRecordTest, RefusesHeadersTheRestOfTheProgramCannotUse) {
  struct Case {
    size_t offset;
    int32_t value;
    const char* message;
  } cases[] = {
      {420, 65001, "number of samples exceeds 65000 in parameterfile "},
      {420, 70000, "number of samples exceeds 65000 in parameterfile "},
      {420, -1, "number of samples exceeds 65000 in parameterfile "},  // reads as 65,535
      {452, 4, "unknown data format code in parameterfile "},
      {452, -1, "unknown data format code in parameterfile "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + std::to_string(c.value));
    prompter_->clear();
    // Must survive the refused read. The record holds a different, cleared count, so a reader that
    // stores values before checking them all would overwrite the 42.
    Profile.NumberOfTraces = 42;
    TFileHeaderRecord rec = clearedRecord();
    le::putI32(rec.data(), c.offset, c.value);
    readRecord(rec, 1);
    EXPECT_TRUE(Flags.ParameterFileReadError);
    EXPECT_TRUE(prompter_->sawText(c.message + Files.HeaderFileName));
    EXPECT_EQ(Profile.NumberOfTraces, 42);  // variables unchanged
  }
  // A count of 40,000 samples in the old int16 field is sign-extended and still valid.
  TOldFileHeaderRecord old;
  HeaderRecordNewToOld(clearedRecord(), old);
  // As a signed 16-bit number 40000 is -25536. The reader gets the count back from the low 16
  // bits, and 40000 is within the limit. The -1 above becomes 65535 in the same way and is
  // refused.
  le::putI16(old.data(), 420, int16_t(uint16_t(40000)));
  Files.HeaderFileName = path("O.PAR");
  writeBytes(Files.HeaderFileName, old.data(), old.size());
  ReadParameterFile(1, 3, 0);
  EXPECT_FALSE(Flags.ParameterFileReadError);
  EXPECT_EQ(Profile.NumberOfSamples, 40000);
}

TEST_F(HeaderRecordTest, FullDiskLeavesExistingHeaderUnchanged) {
  // Replaces the system's answer about free disk space, so the limits can be tested to the byte.
  ScopedFakeSystemInfo fake;
  GlobalSettings.CheckDiskSpaceSetting = 1;
  Files.OutputHeaderFileName = path("KEEP.PAR");
  // Three bytes stand for an existing header. Their number shows later whether the file was
  // touched, so the space check has to come before the file is opened for writing.
  writeBytes(Files.OutputHeaderFileName, reinterpret_cast<const uint8_t*>("old"), 3);
  fake->free = uint64_t(kHeaderRecordBytes);  // not larger than the record
  WriteParameterFile(false);
  EXPECT_TRUE(prompter_->sawText("not enough space on disk for parameter file "));
  EXPECT_EQ(readBytes(Files.OutputHeaderFileName).size(), 3u);

  // One byte more than the record is the smallest free space that lets the write go ahead.
  fake->free = uint64_t(kHeaderRecordBytes) + 1;
  WriteParameterFile(false);
  EXPECT_EQ(readBytes(Files.OutputHeaderFileName).size(), size_t(kHeaderRecordBytes));

  // With the check turned off, even a reported free space of 0 must not stop the writer.
  GlobalSettings.CheckDiskSpaceSetting = 0;
  fake->free = 0;
  Files.HeaderFileName = path("A.PAR");
  Files.NewHeaderFileName = path("B.PAR");
  WriteParameterFile(true);  // to the current and the new name
  EXPECT_EQ(readBytes(Files.HeaderFileName).size(), size_t(kHeaderRecordBytes));
  EXPECT_EQ(readBytes(Files.NewHeaderFileName).size(), size_t(kHeaderRecordBytes));
}

TEST_F(HeaderRecordTest, OldRecordRoundTripKeepsEveryFieldButNarrowedDigitsAndLateFlowEntries) {
  setKnownValues();
  Profile.StartX = 1000.1;  // loses digits in single precision
  // Names each step of the flow, so that the comparison can show where the old layout stops
  // keeping them.
  for (int k = 0; k < kFlowSteps; ++k) Profile.HeaderProcessingFlow[k].SetName("step " + std::to_string(k + 1));
  TFileHeaderRecord rec, back;
  PackFileHeader(rec);
  TOldFileHeaderRecord old;
  HeaderRecordNewToOld(rec, old);
  // Must be cleared before the conversion: the old record fills only part of the new one, and the
  // checks at the end expect cleared bytes beyond that part.
  ClearHeaderRecord(back);
  HeaderRecordOldToNew(back, old);
  EXPECT_EQ(le::getF64(back.data(), 548), double(float(1000.1)));
  // Everything else before the flow is identical (the test values are exact in
  // single precision and fit 16 bits except the 16-bit trace count field).
  for (size_t i = 0; i < 1128; ++i) {
    // These 8 bytes hold StartX, which was rounded to single precision and is checked on its own
    // above.
    if (i >= 548 && i < 556) continue;
    // The old layout keeps just the low 16 bits of these integers, so the upper two bytes of each
    // are left out. In the group at 420 that skips bytes 422 and 423.
    if (i >= 420 && i < 484 && (i % 4) >= 2) continue;  // high halves of the 16-bit ints
    ASSERT_EQ(back[i], rec[i]) << "byte " << i;
  }
  // Flow entries take 61 bytes each from 1128 on. The first 20 of them, 1220 bytes up to offset
  // 2348, must come back unchanged.
  EXPECT_TRUE(std::equal(back.begin() + 1128, back.begin() + 1128 + 20 * 61, rec.begin() + 1128));
  TFileHeaderRecord cleared;
  ClearHeaderRecord(cleared);
  // Later entries have no place in the old layout and must stay as ClearHeaderRecord left them.
  EXPECT_TRUE(std::equal(back.begin() + 1128 + 20 * 61, back.end(), cleared.begin() + 1128 + 20 * 61));
}

TEST_F(HeaderRecordTest, DefaultValuesFollowFormatAndFace) {
  // The defaults depend on the import format, the crosshole switch and the dimension already set.
  // FOOT is a known dimension and stays, with ft as its caption; the plot mode stays too.
  Import.ImportFormat = "RADAN";
  GlobalSettings.CrossholeMode = true;
  Profile.DistanceDimension = "FOOT";
  Plot.PlotMode = "Wigglemode";
  SetDefaultHeaderValues();
  EXPECT_EQ(Profile.MarkerMode, 1);
  EXPECT_EQ(Plot.WiggleFillMode, 100);
  EXPECT_EQ(Profile.DistanceUnitCaption, "ft");
  EXPECT_EQ(Plot.PlotMode, "Wigglemode");
  EXPECT_EQ(Profile.TimeDimension, "ns");
  EXPECT_EQ(Profile.DataFormatCode, 2);
  // Classes 1 to 14 span -1995 to 1995, and the class after them is left at 0.
  EXPECT_EQ(Profile.TimeSliceClassRanges[1][0], -1995);
  EXPECT_EQ(Profile.TimeSliceClassRanges[14][1], 1995);
  EXPECT_EQ(Profile.TimeSliceClassRanges[15][0], 0);

  Import.ImportFormat = "SEGY";
  GlobalSettings.CrossholeMode = false;
  // CM is not kept as a dimension and becomes METER. SEGY also changes the time unit from ns to
  // ms.
  Profile.DistanceDimension = "CM";
  SetDefaultHeaderValues();
  EXPECT_EQ(Profile.MarkerMode, 0);
  EXPECT_EQ(Plot.WiggleFillMode, 50);
  EXPECT_EQ(Profile.DistanceDimension, "METER");
  EXPECT_EQ(Profile.TimeDimension, "ms");
  EXPECT_EQ(Plot.PlotScale, 0.0625f);
}
