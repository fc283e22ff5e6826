// Every real recording of the samples folder, converted as a user converts
// it, from the command line and through the dialog, against an independent
// reading (numpy, segyio): every sample, the sample interval, the start
// time, the trace spacing and the distance unit.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "ConversionTestBase.h"
#include "import/ImportDialog.h"
#include "import/ImportStart.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "support/PythonScript.h"
#include "support/Requirements.h"
#include "support/TempFolder.h"

namespace {

const fs::path kSamplesDir = fs::path(VORLEN_SAMPLES_DIR);

struct StartFileServices : ImportStartServices {
  std::string file;
  std::string StartFile() override { return file; }
};

// What the independent reader found.
struct Reading {
  int32_t traces = 0, samples = 0;
  float interval = 0;
  double start = 0, spacing = 0;
  std::string unit;
  std::vector<double> values;  // trace after trace
};

struct Recording {
  const char* name;
  // Files of the samples folder and the names they get in the input folder
  // (the command line chooses the format by the extension); a ".gz" is unpacked.
  std::vector<std::pair<const char*, const char*>> files;
  int32_t commandLineCode;
  const char* format;
  // The reader's kind and its arguments after the output file; names of the
  // input folder.
  std::vector<std::string> oracle;
  // The one message the conversion gives, if any.
  const char* told = nullptr;
};

// f3 and the files made of it give 462 samples in their trace headers.
constexpr char kF3Counts[] =
    "samples per trace of the traceheaders (462) do not fit the file - the fileheader value (75) is used";

const std::vector<Recording> kRecordings = {
    {"DZT 16-bit", {{"gssi/FILE____032.DZT", "FILE____032.DZT"}}, 1, "RADAN", {"dzt", "FILE____032.DZT"}},
    {"DZT 32-bit",
     {{"gssi/test_gssi.DZT", "test_gssi.DZT"}, {"gssi/test_gssi.DZX", "test_gssi.DZX"}},
     1, "RADAN", {"dzt", "test_gssi.DZT"}},
    {"f3", {{"segy/f3.sgy", "f3.sgy"}}, 20, "SEGY", {"segy", "f3.sgy", "big"}, kF3Counts},
    {"f3 little-endian", {{"segy/f3-lsb.sgy", "f3-lsb.sgy"}}, 20, "SEGY", {"segy", "f3-lsb.sgy", "little"}, kF3Counts},
    {"IBM floats", {{"segy/Format1msb.sgy", "Format1msb.sgy"}}, 20, "SEGY",
     {"segy", "Format1msb.sgy", "big"}, kF3Counts},
    {"IEEE floats", {{"segy/Format5lsb.sgy", "Format5lsb.sgy"}}, 20, "SEGY",
     {"segy", "Format5lsb.sgy", "little"}, kF3Counts},
    {"first trace", {{"segy/ld0042_file_00018.sgy_first_trace", "LD0042.SGY"}}, 20, "SEGY",
     {"segy", "LD0042.SGY", "big"}},
    {"Geometrics SEG-2", {{"seg2/20180307_031245000.0.seg2", "20180307.SG2"}}, 21, "SEG2",
     {"seg2", "20180307.SG2"}},
    {"three-component SEG-2", {{"seg2/20130107_103041000.CET.3c.cont.0.seg2.gz", "THREEC.SG2"}}, 21, "SEG2",
     {"seg2", "THREEC.SG2"}},
    {"pulseEKKO common offset",
     {{"pulseekko/comoffs/XLINE00.DT1", "XLINE00.DT1"}, {"pulseekko/comoffs/XLINE00.HD", "XLINE00.HD"}},
     5, "PULSEEKKO", {"ekko", "XLINE00.DT1", "XLINE00.HD"}},
    {"pulseEKKO WARR",
     {{"pulseekko/warr/XLINE00.DT1", "XLINE00.DT1"}, {"pulseekko/warr/XLINE00.HD", "XLINE00.HD"}},
     5, "PULSEEKKO", {"ekko", "XLINE00.DT1", "XLINE00.HD"}},
    {"MALA",
     {{"mala/ten_col.rd3", "ten_col.rd3"}, {"mala/ten_col.rad", "ten_col.rad"}, {"mala/ten_col.cor", "ten_col.cor"}},
     8, "MALA RD3", {"mala", "ten_col.rd3", "ten_col.rad"}},
};

class RecordingsTest : public ConversionTest {
 protected:
  // The recording's files in the input folder; the name converted.
  std::string CopyIn(const Recording& r) {
    for (const auto& [from, to] : r.files) {
      const fs::path source = kSamplesDir / from;
      if (fs::path(from).extension() == ".gz") {
        const ScriptResult s = RunTestScript("seg2_fixture.py", {"gunzip", source.string(), Input(to).string()});
        EXPECT_EQ(s.exitCode, 0) << s.output;
      } else {
        fs::copy_file(source, Input(to), fs::copy_options::overwrite_existing);
      }
    }
    return r.files.front().second;
  }

  Reading Read(const Recording& r) {
    const fs::path out = UniqueTempPath("recording-oracle");
    std::vector<std::string> args = {r.oracle[0], out.string()};
    for (size_t k = 1; k < r.oracle.size(); ++k)
      args.push_back(r.oracle[k] == "big" || r.oracle[k] == "little" ? r.oracle[k] : Input(r.oracle[k]).string());
    const ScriptResult s = RunTestScript("recording_oracle.py", args);
    EXPECT_EQ(s.exitCode, 0) << s.output;
    Reading e;
    std::istringstream(s.output) >> e.traces >> e.samples >> e.interval >> e.start >> e.spacing >> e.unit;
    e.values.resize(size_t(e.traces) * size_t(e.samples));
    std::ifstream(out, std::ios::binary).read(reinterpret_cast<char*>(e.values.data()),
                                              std::streamsize(e.values.size() * sizeof(double)));
    fs::remove(out);
    return e;
  }

  // The recording converted through the dialog into OutputFormat, the
  // format's options as choosing it leaves them.
  void ConvertThroughTheDialog(TImportDialogModel& m, const Recording& r, const std::string& name,
                               const std::string& OutputFormat) {
    // The unit chosen in its box: the dialog converts with what it shows.
    DistDimBoxChange(m, "METER");
    InputFormatBoxChange(m, r.format);
    m.OutputFormatBox.Text = OutputFormat;
    ScopedScriptedFileChooser chooser;
    chooser->answers = {{Input(name).string()}};
    ImportStartServices services;
    StartImportConversion(m, services);
    EXPECT_FALSE(Import.ImportErrorFlag);
  }

  // The one profile in Folder, against the reading.
  static void Expect(const fs::path& folder, const Reading& e) {
    std::vector<fs::path> outputs;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".DAT") outputs.push_back(entry.path());
    ASSERT_EQ(outputs.size(), 1u);
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(outputs[0].string());
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.traces, e.traces);
    ASSERT_EQ(p.samples, e.samples);
    EXPECT_FLOAT_EQ(p.timeIncrement, e.interval);
    EXPECT_NEAR(Profile.StartTime, e.start, 1e-9 * std::max(1.0, std::fabs(e.start)));
    if (e.spacing > 0) EXPECT_NEAR(p.traceIncrement, e.spacing, 1e-6 * e.spacing);
    EXPECT_EQ(Profile.DistanceDimension, e.unit == "-" ? "METER" : e.unit);
    for (int32_t t = 0; t < e.traces; ++t)
      for (int32_t s = 0; s < e.samples; ++s)
        ASSERT_EQ(p.data[size_t(t)][size_t(s)], float(e.values[size_t(t) * size_t(e.samples) + size_t(s)]))
            << "trace " << t + 1 << " sample " << s + 1;
  }
};

TEST_F(RecordingsTest, EveryRecordingFromTheCommandLineAndThroughTheDialog) {
  VORLEN_REQUIRE_SAMPLE(kSamplesDir);
  for (const Recording& r : kRecordings) {
    for (const bool commandLine : {true, false}) {
      SCOPED_TRACE(testing::Message() << r.name << (commandLine ? " from the command line" : " through the dialog"));
      SetUp();
      prompter->clear();
      const std::string name = CopyIn(r);
      const Reading e = Read(r);
      ASSERT_GT(e.traces, 0);
      // A first start: no distance unit set, 16-bit profiles, start times
      // read as the settings file may ask.
      Profile.DistanceDimension.clear();
      Profile.DataFormatCode = 2;
      Import.SavedImportReadStartTime = true;
      Import.ImportFormat.clear();
      TImportDialogModel m;
      ImportDialogFormCreate(m);
      if (commandLine) {
        StartFileServices services;
        services.file = Input(name).string();
        Import.DirectImportFormat = r.commandLineCode;
        EXPECT_TRUE(StartDirectImportConversion(m, services));
        Expect(Input("ROHDATA"), e);
      } else {
        ConvertThroughTheDialog(m, r, name, "new 32 bit floating point");
        Expect(project.rawData(), e);
      }
      std::vector<std::string> told;
      for (const ScriptedPrompter::Shown& shown : prompter->shown) told.push_back(shown.text);
      EXPECT_EQ(told, r.told ? std::vector<std::string>{r.told} : std::vector<std::string>{});
    }
  }
}

// The float recordings through the dialog into its 16-bit format: every
// sample times one power of two that brings the largest into the 16-bit
// range (not rounded away: the three-component recording's descaled
// velocities are all below 1), the factor in the header and the report.
TEST_F(RecordingsTest, FloatRecordingsKeepTheirSamplesIn16BitProfiles) {
  VORLEN_REQUIRE_SAMPLE(kSamplesDir);
  for (const Recording& r : kRecordings) {
    const std::string kind = r.oracle[0];
    const bool floats = (kind == "segy" && std::string(r.name).find("floats") != std::string::npos) || kind == "seg2";
    if (!floats) continue;
    SCOPED_TRACE(r.name);
    SetUp();
    prompter->clear();
    const std::string name = CopyIn(r);
    const Reading e = Read(r);
    double peak = 0;
    bool int16 = true;  // f3 stored as floats holds 16-bit whole numbers: kept as they are
    for (double v : e.values) {
      peak = std::max(peak, std::fabs(v));
      int16 = int16 && v == std::nearbyint(v) && std::fabs(v) <= 32760;
    }
    ASSERT_GT(peak, 0);
    TImportDialogModel m;
    ImportDialogFormCreate(m);
    ConvertThroughTheDialog(m, r, name, "new 16 bit integer");
    const std::vector<fs::path> outputs = RawFiles();
    ASSERT_EQ(outputs.size(), 1u);
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(outputs[0].string());
    ASSERT_EQ(p.formatCode, 2);
    ASSERT_EQ(p.traces, e.traces);
    const double factor = Profile.InputValueScaling;
    if (int16) {
      EXPECT_EQ(factor, 1);
    } else {
      int exponent = 0;
      EXPECT_EQ(std::frexp(factor, &exponent), 0.5) << factor << " is a power of two";
      EXPECT_LE(peak * factor, 32760);
      EXPECT_GT(peak * factor * 2, 32760);
    }
    for (int32_t t = 0; t < e.traces; ++t)
      for (int32_t s = 0; s < e.samples; ++s)
        ASSERT_EQ(p.data[size_t(t)][size_t(s)],
                  float(std::nearbyint(double(float(e.values[size_t(t) * size_t(e.samples) + size_t(s)])) * factor)))
            << "trace " << t + 1 << " sample " << s + 1;
    std::ifstream in(project.root() / "IMPORT.REP", std::ios::binary);
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(report.find("  samples multiplied by " + FormatGeneral(factor, 7) + " for the 16-bit format") !=
                  std::string::npos,
              !int16);
  }
}

}  // namespace
