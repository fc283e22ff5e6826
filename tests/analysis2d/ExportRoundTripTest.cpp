// Exported files read back by the program's own importers: SEG-Y and DZT
// through the conversion (samples and geometry come back), the SEG-2, ".HD",
// ".RAD" and NWF headers through their readers. (The SEG-2 reader takes
// locations in plain decimals only, so the exponent form the export writes
// is not compared here.)
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "import/ConversionDriver.h"
#include "import/DirectConversion.h"
#include "import/MalaHeader.h"
#include "import/NwfHeader.h"
#include "import/PulseEkkoHeader.h"
#include "import/Seg2Descriptors.h"
#include "output/BinaryExport.h"
#include "output/ExportFormats.h"
#include "platform/BinaryIO.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ImportFixtures.h"
#include "support/ProfileFixture.h"

namespace {

namespace fs = std::filesystem;

// Twelve samples are deliberately few and not a power of two, which makes the RADAN export pad its
// scans.
constexpr int kTraces = 5, kSamples = 12;

// Whole values and halves, negative ones too: exact in every sample encoding.
float Sample(int trace, int sample) { return float(trace * 100 - sample * 37) + (sample % 2 ? 0.5f : 0.0f); }

// A test calls WriteSource, then Export, then Reimport or one header reader. These steps pass
// their data through the global Profile, Files, ExportSettings and Import as well as through
// files, so their order matters, and a source has to be written again once a reader has
// overwritten Profile.
class ExportRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals outlive a single test, so they are reset before the new project is entered in
    // them.
    ResetProgramState();
    project_.MakeCurrentProject();
    fs::create_directories(Ascii());
  }

  fs::path Ascii() const { return project_.root() / "ASCII"; }

  // PROCDATA/LINE1.05T of kTraces x kSamples in the layout, with receiver
  // positions; its header is read as the export run reads it.
  fs::path WriteSource(int formatCode) {
    vtest::TraceFileOptions o;
    o.formatCode = formatCode;
    o.traceCount = kTraces;
    o.sampleCount = kSamples;
    o.distanceIncrement = 0.5;
    // Layout 2 holds 16-bit whole numbers, so the halves are rounded first, ties going to the even
    // neighbour: 63.5 becomes 64 and -10.5 becomes -10. ExpectSamples applies the same rounding to
    // what it expects.
    o.sample = [formatCode](int t, int s) { return formatCode == 2 ? std::nearbyint(Sample(t, s)) : Sample(t, s); };
    o.header = [](int t, TTraceRecordWithSamples& h) {
      // Traces count from 1, so the receivers run from 1000 to 1002 in steps of 0.5, in agreement
      // with the trace increment set below.
      h.ReceiverX = 1000 + 0.5 * (t - 1);
      h.ReceiverY = 2000;
    };
    const fs::path data = project_.root() / "PROCDATA" / "LINE1.05T";
    // A function that returns a value cannot use ASSERT_TRUE, so a failed write is recorded here
    // and the function goes on.
    EXPECT_TRUE(vtest::WriteProfileTraces(data, o));
    Profile.TimeIncrement = 0.5f;
    Profile.TraceIncrement = 0.5f;
    Profile.ProfileStart = 0;
    // Five traces have four gaps, so the end is 2. The time range counts all the samples instead:
    // 12 * 0.5 = 6 ns.
    Profile.ProfileEnd = 0.5 * (kTraces - 1);
    Profile.StartTime = 0;
    Profile.TimeRange = 0.5f * kSamples;
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Profile.StartX = 0;
    Profile.EndX = Profile.ProfileEnd;
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    // The header is written from the current Profile under this name, so the name and all the
    // fields above must be set before WriteParameterFile.
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    // Emptying Profile makes sure that what the export sees afterwards was read from the header
    // file and is not left over from the assignments above.
    Profile = ProfileState{};
    Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(data.string());
    ReadParameterFile(1, 1, 0);
    return data;
  }

  bool Export(const fs::path& data, const std::string& format, int32_t kind, const std::string& name,
              const std::string& companion = "") {
    ExportSettings.ExportFormat = format;
    // Only the plain "SEGY" format is written with the most significant byte first; "SEGY-DOS" and
    // all the other formats clear the flag.
    ExportSettings.SegyBigEndian = format == "SEGY";
    Files.OutputDataFileName = (Ascii() / name).string();
    // The companion name is emptied when none is given, so that the name from an earlier export in
    // the same test does not stay in the settings.
    ExportSettings.ExportCompanionFileName = companion.empty() ? "" : (Ascii() / companion).string();
    return ExportProfileToBinary(data.string(), kind);
  }

  // Converts ASCII/<name> with the import format into ROHDATA and reads the
  // new profile back.
  vtest::ReadProfile Reimport(const std::string& name, const std::string& format, int32_t code,
                            const std::function<void()>& options = {}) {
    std::error_code ec;
    // The folder is emptied because the result is found by its extension alone: a .DAT file from
    // the previous case would make two outputs. The error_code overload reports a failure without
    // throwing.
    fs::remove_all(project_.rawData(), ec);
    fs::create_directories(project_.rawData());
    Dirs.ImportDirectory = Ascii().string();
    vtest::SetConversionStartSettings(format);
    SetFormatDefaults();
    // The caller's options come after the start settings and the format defaults, which could
    // otherwise overwrite them.
    if (options) options();
    Import.FileNameListCount = 1;
    // The list of file names counts from 1, so the single name goes into entry 1.
    Import.FileNameList[1] = name;
    bool error = false;
    ConvertImportFiles(true, 1048576, error, code);
    EXPECT_FALSE(error) << name;
    std::vector<fs::path> outputs;
    for (const auto& e : fs::directory_iterator(project_.rawData()))
      if (e.path().extension() == ".DAT") outputs.push_back(e.path());
    // A wrong count is only recorded here. With no output at all, an empty profile is returned, so
    // outputs[0] is never read from an empty vector.
    EXPECT_EQ(outputs.size(), 1u) << name;
    return outputs.empty() ? vtest::ReadProfile{} : vtest::ReadConvertedProfile(outputs[0].string());
  }

  // A failed ASSERT leaves only this function, not the test that called it. The sizes are checked
  // first because the loops index the data by the expected counts.
  static void ExpectSamples(const vtest::ReadProfile& p, int formatCode) {
    ASSERT_EQ(p.traces, kTraces);
    ASSERT_EQ(p.samples, kSamples);
    for (int t = 1; t <= kTraces; ++t)
      for (int s = 1; s <= kSamples; ++s) {
        const float want = formatCode == 2 ? std::nearbyint(Sample(t, s)) : Sample(t, s);
        // The data counts from 0 and Sample from 1. Exact equality is meant: the values are whole
        // numbers or halves, which no encoding used here has to round.
        ASSERT_EQ(p.data[size_t(t - 1)][size_t(s - 1)], want) << "trace " << t << " sample " << s;
      }
  }

  vtest::ProfileFixture project_;
  ScopedScriptedPrompter prompter_;
  ScopedRecordingProgress progress_;
};

TEST_F(ExportRoundTripTest, SegyComesBackThroughTheConversionInEveryEncoding) {
  struct Case {
    int formatCode;
    const char* format;
    bool ibm;
  } cases[] = {
      {2, "SEGY", true},       // 16-bit, most significant byte first
      {2, "SEGY-DOS", true},   // 16-bit, least significant byte first
      {3, "SEGY", true},       // IBM singles
      {3, "SEGY", false},      // IEEE singles, format code 5
      {3, "SEGY-DOS", false},  // IEEE singles, least significant byte first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " layout " + std::to_string(c.formatCode) + (c.ibm ? " ibm" : " ieee"));
    const fs::path data = WriteSource(c.formatCode);
    // The option is set between WriteSource and Export, so each case exports a fresh source with
    // its own encoding.
    ExportSettings.Options.SEGY_Ibm_format = c.ibm;
    // 0.5 ns is 0 in whole microseconds; picoseconds keep it.
    ExportSettings.Options.TimeIncrementInPs = true;
    ASSERT_TRUE(Export(data, c.format, kBinaryKindSegy, "LINE1.SGY"));
    const bool big = std::string(c.format) == "SEGY";
    // Only the byte order differs between the cases. Nothing in these options tells the importer
    // whether IBM or IEEE singles were written.
    const vtest::ReadProfile p = Reimport("LINE1.SGY", "SEGY", 20, [big] {
      Import.ReadFileHeader = true;
      Import.ReadTraceHeader = false;
      Import.IEEEBoolean = true;
      Import.ReadStartTimeBoolean = true;
      Import.TimeIncrementInPs = true;
      Profile.TimeDimension = "ns";
      Import.ImportSwapHeader = big;
      Import.SavedImportSwapBytes = big;
    });
    ASSERT_TRUE(p.ok);
    EXPECT_FLOAT_EQ(p.timeIncrement, 0.5f);
    ExpectSamples(p, c.formatCode);
    ASSERT_EQ(p.headers.size(), size_t(kTraces));
    // Index 4 is trace 5, whose receiver stands at 1000 + 0.5 * 4 = 1002.
    EXPECT_DOUBLE_EQ(p.headers[4].ReceiverX, 1002);
    EXPECT_DOUBLE_EQ(p.headers[4].ReceiverY, 2000);
  }
}

TEST_F(ExportRoundTripTest, RadanComesBackThroughTheConversion) {
  // The format exported here is 16-bit, so the source uses the 16-bit layout and the comparison
  // below expects rounded values.
  const fs::path data = WriteSource(2);
  ASSERT_TRUE(Export(data, "RADAN 16Bit", kBinaryKindRadan, "LINE1.DZT"));
  const vtest::ReadProfile p = Reimport("LINE1.DZT", "RADAN", 1);
  ASSERT_TRUE(p.ok);
  // The scans are padded to a power of two; the padding comes back as zeros.
  ASSERT_EQ(p.traces, kTraces);
  // Twelve samples are padded to the next power of two, 16, so the count may be larger than that
  // of the source but not smaller.
  ASSERT_GE(p.samples, kSamples);
  for (int t = 1; t <= kTraces; ++t)
    for (int s = 1; s <= kSamples; ++s) {
      // The first two values of a scan carry its number and marker.
      if (s <= 2) continue;
      ASSERT_EQ(p.data[size_t(t - 1)][size_t(s - 1)], std::nearbyint(Sample(t, s))) << t << " " << s;
    }
  EXPECT_NEAR(p.timeIncrement, 0.5f, 1e-6);
}

TEST_F(ExportRoundTripTest, HeadersOfSeg2PulseEkkoMalaAndNwfReadBack) {
  const fs::path data = WriteSource(3);

  ASSERT_TRUE(Export(data, "SEG2", kBinaryKindSeg2, "LINE1.SG2"));
  {
    RecordFile file;
    ASSERT_TRUE(file.Open((Ascii() / "LINE1.SG2").string(), 1, RecordFileMode::Read));
    int32_t traces = 0;
    std::string last;
    bool error = false;
    // The trace descriptor is read next from the same open file, so this call must come first: it
    // leaves the file where that descriptor can be read.
    ReadSeg2FileDescriptor(traces, last, file, false, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(traces, kTraces);
    Seg2TraceDescriptor d;
    ReadSeg2TraceDescriptor(d, false, false, error, file);
    ASSERT_FALSE(error);
    EXPECT_EQ(d.SampleCount, kSamples);
    // Each sample is a four-byte float, so the block takes 12 * 4 = 48 bytes.
    EXPECT_EQ(d.DataBlockSize, kSamples * 4);
    EXPECT_EQ(d.DataFormat, 4);
    // The file gives the interval in seconds and the reader returns nanoseconds.
    EXPECT_FLOAT_EQ(d.SampleInterval, 0.5f);  // 5.00000E-10 s
    EXPECT_EQ(d.ChannelNumber, 1);
    // The first samples follow the descriptor.
    uint8_t first[4];
    ASSERT_TRUE(file.ReadBlock(first, 4));
    // The four bytes are taken with the least significant one first and must give 100 - 37 + 0.5 =
    // 63.5.
    EXPECT_EQ(le::getF32(first, 0), Sample(1, 1));
  }

  // The source is written again so that the next export starts from a known Profile. The path is
  // the same each time, so data stays valid for the exports below.
  ASSERT_TRUE(WriteSource(3) == data);
  ASSERT_TRUE(Export(data, "PULSEEKKO", kBinaryKindPulseEkko, "LINE1.DT1", "LINE1.HD"));
  {
    std::ifstream hd(Ascii() / "LINE1.HD", std::ios::binary);
    int32_t samples = 0;
    // The sample count comes back through the argument, while the trace count and both increments
    // are put into the global Profile.
    ReadPulseEkkoHeader(hd, samples, true, true, false);
    EXPECT_EQ(samples, kSamples);
    EXPECT_EQ(Profile.NumberOfTraces, kTraces);
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.5f);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.5f);
  }

  WriteSource(3);
  ASSERT_TRUE(Export(data, "MALA RD3", kBinaryKindMala, "LINE1.RD3", "LINE1.RAD"));
  {
    std::ifstream rad(Ascii() / "LINE1.RAD", std::ios::binary);
    int32_t samples = 0, traces = -1;
    ReadMalaHeader(rad, samples, traces, true, false);
    EXPECT_EQ(samples, kSamples);
    EXPECT_EQ(Profile.NumberOfTraces, kTraces);
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.5f);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.5f);
  }

  WriteSource(3);
  ASSERT_TRUE(Export(data, "NWF", kBinaryKindNwf, "LINE1"));
  {
    RecordFile file;
    ASSERT_TRUE(file.Open((Ascii() / "LINE1").string(), 1, RecordFileMode::Read));
    // Profile still holds the values of the exported source, so it is emptied first. The checks
    // below then see only what ReadNwfHeader filled in.
    Profile = ProfileState{};
    ASSERT_TRUE(ReadNwfHeader(file));
    EXPECT_EQ(Profile.NumberOfTraces, kTraces);
    EXPECT_EQ(Profile.NumberOfSamples, kSamples);
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.5f);
  }
}

}  // namespace
