// The format readers as a user reaches them: the 2D window's import dialog,
// the format chosen in its box, the format's own options set on their check
// boxes and edits, "Convert to Vorlen" on a small recording. Each case holds
// an option whose effect the converted profile shows, so that an option the
// dialog does not hand to the reader fails here.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/ProjectFolders.h"
#include "import/DataImportWindow.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "shell/ImportDialogFixture.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ImportFixtures.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

// What format_fixtures.py tells of the file it wrote: the traces and the
// numbers of its "header:" lines.
struct Written {
  std::vector<std::vector<double>> traces, headers;
};

Written WriteFixture(const std::string& kind, const fs::path& folder) {
  fs::create_directories(folder);
  const ScriptResult r = RunTestScript("format_fixtures.py", {kind, folder.string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  Written w;
  std::istringstream lines(r.output);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::istringstream in(line.substr(colon + 2));
    std::vector<double> values;
    double v = 0;
    while (in >> v) values.push_back(v);
    if (line.compare(0, colon, "trace") == 0) w.traces.push_back(values);
    if (line.compare(0, colon, "header") == 0) w.headers.push_back(values);
  }
  return w;
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutBE16(std::vector<uint8_t>& b, size_t at, int32_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
void PutBE32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(uint32_t(v) >> (24 - 8 * k));
}

// A big-endian SEG-Y file of 2-byte samples: 8 per trace, 100 µs apart,
// source and group at (123400, 5600) under the coordinate scalar -100. The
// PRISM variant's 64-bit source x (little-endian, bytes 182-189) is 4321.5.
std::vector<uint8_t> SmallSegy(int32_t traces) {
  constexpr int32_t kSamples = 8;
  std::vector<uint8_t> file(3600, 0);
  std::fill(file.begin(), file.begin() + 3200, uint8_t(0x40));  // EBCDIC blanks
  PutBE16(file, 3212, traces);
  PutBE16(file, 3216, 100);
  PutBE16(file, 3220, kSamples);
  PutBE16(file, 3224, 3);
  PutBE16(file, 3254, 1);  // metres
  for (int32_t t = 0; t < traces; ++t) {
    std::vector<uint8_t> h(240, 0);
    PutBE32(h, 0, t + 1);
    PutBE32(h, 8, 1);
    PutBE32(h, 12, t + 1);
    PutBE16(h, 70, -100);
    for (size_t at : {size_t(72), size_t(80)}) PutBE32(h, at, 123400 + 100 * t);
    for (size_t at : {size_t(76), size_t(84)}) PutBE32(h, at, 5600);
    PutBE16(h, 114, kSamples);
    PutBE16(h, 116, 100);
    vtest::PutF64(h, 182, 4321.5);
    file.insert(file.end(), h.begin(), h.end());
    for (int32_t s = 0; s < kSamples; ++s) {
      file.push_back(uint8_t((t * 10 + s) >> 8));
      file.push_back(uint8_t(t * 10 + s));
    }
  }
  return file;
}

class ImportReadersInProgramTest : public ImportDialogTest {
 protected:
  void SetUp() override {
    ImportDialogTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWithImportDialog());
  }


  // An item of the box, or a name typed into an editable one.
  static void Pick(QComboBox* box, const char* text) { PickOffered(box, text); }

  // "Convert to Vorlen" on the file; the profiles written, in name order.
  std::vector<vtest::ReadProfile> Convert(const fs::path& file) { return ConvertChosen({file}); }
  std::vector<vtest::ReadProfile> Convert(const std::vector<fs::path>& files) { return ConvertChosen(files); }
  std::string Shown() {
    std::string all;
    for (const auto& s : prompter_->shown) all += s.text + "\n";
    return all;
  }

  // The caption beside an edit of the dialog.
  static std::string LabelOf(QLineEdit* Edit) {
    for (QFormLayout* form : DataImport->findChildren<QFormLayout*>())
      if (auto* label = qobject_cast<QLabel*>(form->labelForField(Edit))) return label->text().toStdString();
    return "(no label)";
  }

  static void ExpectTraces(const vtest::ReadProfile& p, const std::vector<std::vector<double>>& want,
                           double tolerance = 1e-6) {
    ASSERT_EQ(p.data.size(), want.size());
    for (size_t t = 0; t < want.size(); ++t) {
      ASSERT_EQ(size_t(p.samples), want[t].size()) << "trace " << t + 1;
      for (size_t s = 0; s < want[t].size(); ++s)
        ASSERT_NEAR(p.data[t][s], want[t][s], tolerance * std::max(1.0, std::fabs(want[t][s])))
            << "trace " << t + 1 << " sample " << s + 1;
    }
  }

};

// "UseDZXMarkers": the mark of the DZX file beside a 32-bit recording (scan
// 4, set by the operator) marks trace 5; without the box the DZX file is not
// read. The scans' own marker values are 0 (no mark).
TEST_F(ImportReadersInProgramTest, RadanTakesTheMarksOfItsDzxFileWhenAsked) {
  for (const bool dzx : {true, false}) {
    SCOPED_TRACE(dzx ? "DZX marks" : "no DZX marks");
    ClearInput();
    vtest::DztRecipe recipe;
    recipe.bits = 32;
    recipe.value = [](int, int, int s) { return int64_t(s == 1 ? 0 : 1000 + s); };
    vtest::WriteBytes(Input() / "LINE.DZT", vtest::BuildDzt(recipe));
    std::ofstream(Input() / "LINE.DZX", std::ios::binary)
        << "<DZX>\r\n<scan>4</scan>\r\n<mark>User</mark>\r\n<scan>7</scan>\r\n<other/>\r\n";
    Choose("RADAN");
    TDataImport& d = *DataImport;
    Set(d.ReadMarkerEvent, false);  // no marker autodetect
    Set(d.UseDZXMarkers, dzx);
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "LINE.DZT");
    ASSERT_EQ(out.size(), 1u) << Shown();
    ASSERT_EQ(out[0].headers.size(), 10u);
    for (size_t t = 0; t < 10; ++t)
      EXPECT_EQ(out[0].headers[t].Marker == 2, dzx && t == 4) << "trace " << t + 1 << " (scan 7 has no <mark>)";
    EXPECT_FLOAT_EQ(out[0].traceIncrement, 0.02f) << "50 scans per metre";
  }
}

// SEG-Y coordinates: the trace header's scalar -100, or with "ignore scaler"
// the factor typed into "coord.scaler".
TEST_F(ImportReadersInProgramTest, SegyCoordinatesFollowTheScalerOrTheTypedOne) {
  struct Case {
    bool ignore;
    const char* typed;
    double shotX;
  };
  for (const Case& c : {Case{false, "", 1234.0}, Case{true, "0.5", 61700.0}, Case{true, "2", 246800.0}}) {
    SCOPED_TRACE(c.ignore ? std::string("coord.scaler ") + c.typed : "scalar of the file");
    ClearInput();
    vtest::WriteBytes(Input() / "L1.SGY", SmallSegy(3));
    Choose("SEGY");
    TDataImport& d = *DataImport;
    Set(d.ReadFileHeader, true);
    Set(d.IgnoreCoordinateScaler, false);
    Set(d.IgnoreCoordinateScaler, c.ignore);
    // The edits say what they hold as soon as the box is clicked.
    EXPECT_EQ(!d.MinMarkerEdit->isHidden(), c.ignore);
    EXPECT_EQ(!d.MaxMarkerEdit->isHidden(), c.ignore);
    if (c.ignore) {
      EXPECT_EQ(LabelOf(d.MinMarkerEdit), "coord.scaler");
      EXPECT_EQ(LabelOf(d.MaxMarkerEdit), "elevat.scaler");
      EXPECT_EQ(d.MinMarkerEdit->text().toStdString(), "1") << "the box starts the scalers at 1";
      Type(d.MinMarkerEdit, c.typed);
    }
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "L1.SGY");
    ASSERT_EQ(out.size(), 1u) << Shown();
    ASSERT_EQ(out[0].headers.size(), 3u);
    EXPECT_NEAR(out[0].headers[0].ShotX, c.shotX, 1e-6);
    EXPECT_NEAR(out[0].headers[2].ReceiverX, c.shotX * (123600.0 / 123400.0), 1e-6);
    ExpectTraces(out[0], {{0, 1, 2, 3, 4, 5, 6, 7}, {10, 11, 12, 13, 14, 15, 16, 17}, {20, 21, 22, 23, 24, 25, 26, 27}});
  }
}

// SEGY-PRISM: "read 64-bit coordinates" takes the source x from the double
// of the trace header instead of the scaled 32-bit value; "store X-rec.group
// on distance" moves the group x to the distance and puts the group on the
// source.
TEST_F(ImportReadersInProgramTest, SegyPrismCoordinateOptions) {
  struct Case {
    bool doubles, onDistance;
    double shotX, receiverX, distance;
  };
  // Trace 2: group x 123500 under the scalar -100; offset item 0.
  for (const Case& c : {Case{false, false, 1235.0, 1235.0, 0.0}, Case{true, false, 4321.5, 1235.0, 0.0},
                        Case{true, true, 4321.5, 4321.5, 1235.0}}) {
    SCOPED_TRACE(std::string(c.doubles ? "read 64-bit coordinates" : "32-bit coordinates") +
                 (c.onDistance ? ", store X-rec.group on distance" : ""));
    ClearInput();
    vtest::WriteBytes(Input() / "P1.SGY", SmallSegy(2));
    Choose("SEGY-PRISM");
    TDataImport& d = *DataImport;
    EXPECT_EQ(d.ReadTraceHeader->text().toStdString(), "read 64-bit coordinates");
    EXPECT_EQ(d.ReadMarkerEvent->text().toStdString(), "store X-rec.group on distance");
    Set(d.ReadTraceHeader, c.doubles);
    Set(d.ReadMarkerEvent, c.onDistance);
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "P1.SGY");
    ASSERT_EQ(out.size(), 1u) << Shown();
    ASSERT_EQ(out[0].headers.size(), 2u);
    const TTraceHeaderRecord& h = out[0].headers[1];
    EXPECT_NEAR(h.ShotX, c.shotX, 1e-9);
    EXPECT_NEAR(h.ReceiverX, c.receiverX, 1e-9);
    EXPECT_NEAR(h.Distance, c.distance, 1e-9);
    ExpectTraces(out[0], {{0, 1, 2, 3, 4, 5, 6, 7}, {10, 11, 12, 13, 14, 15, 16, 17}});
  }
}

// JSF positions in arc seconds or, with "coord. in degree", in degrees;
// PS3-Sonne with "ignore 0-delay traces" drops its trace without a delay.
TEST_F(ImportReadersInProgramTest, JsfAndPs3SonneTakeTheirOptions) {
  for (const bool degrees : {false, true}) {
    SCOPED_TRACE(degrees ? "coord. in degree" : "arc seconds");
    ClearInput();
    const Written w = WriteFixture("jsf", Input());
    Choose("JSF");
    Set(DataImport->CoordSecInDegree, degrees);
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "J1.JSF");
    ASSERT_EQ(out.size(), 1u) << Shown();
    ExpectTraces(out[0], w.traces);
    ASSERT_EQ(out[0].headers.size(), 2u);
    EXPECT_NEAR(out[0].headers[0].ShotX, degrees ? 1.0 : 3600.0, 1e-9);
  }
  for (const bool ignoreZeroDelay : {false, true}) {
    SCOPED_TRACE(ignoreZeroDelay ? "ignore 0-delay traces" : "every trace");
    ClearInput();
    Written w = WriteFixture("ps3", Input());
    Choose("PS3-Sonne");
    Set(DataImport->ReadMarkerEvent, ignoreZeroDelay);
    EXPECT_EQ(DataImport->ReadMarkerEvent->text().toStdString(), "ignore 0-delay traces");
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "P1.PS3");
    ASSERT_EQ(out.size(), 1u) << Shown();
    if (ignoreZeroDelay) w.traces.erase(w.traces.begin() + 1);
    ExpectTraces(out[0], w.traces);
    for (size_t t = 0; t < out[0].headers.size(); ++t)
      EXPECT_EQ(out[0].headers[t].TimeDelay == 0, !ignoreZeroDelay && t == 1) << "trace " << t + 1;
  }
}

// A box that a format leaves disabled or hidden: ticked for another format
// before, it neither shows ticked nor reaches this format's reader, which
// then reads the file as after a fresh start ("swap bytes" of a free format
// would read a JSF file's headers swapped, SEG-Y's "ignore scaler" would
// leave PS3-Sonne's coordinates unscaled, RADAN's "marker autodetect" would
// take KGS markers as comment markers). The tick of "swap bytes", a setting
// of its own, is back when a format lets the user change it again.
TEST_F(ImportReadersInProgramTest, ABoxTheFormatDisablesKeepsNoEarlierChoice) {
  struct Case {
    const char* before;
    QCheckBox* TDataImport::*box;
    const char* format;
    const char* fixture;
    const char* file;
    bool givenBack;
  } cases[] = {
      {"RADAN", &TDataImport::ReadMarkerEvent, "KGS", "kgs", "K1.KGS", false},
      {"FREE 16BIT", &TDataImport::SwapBytesBoolean, "JSF", "jsf", "J1.JSF", true},
      {"SEGY", &TDataImport::IgnoreCoordinateScaler, "PS3-Sonne", "ps3", "P1.PS3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " then " + c.format);
    ClearInput();
    WriteFixture(c.fixture, Input());
    Choose(c.format);
    const std::vector<vtest::ReadProfile> fresh = Convert(Input() / c.file);
    ASSERT_EQ(fresh.size(), 1u) << Shown();

    Choose(c.before);
    Set(DataImport->*c.box, true);
    Choose(c.format);
    EXPECT_FALSE((DataImport->*c.box)->isChecked() && (DataImport->*c.box)->isVisible());
    const std::vector<vtest::ReadProfile> out = Convert(Input() / c.file);
    ASSERT_EQ(out.size(), 1u) << Shown();
    EXPECT_EQ(out[0].samples, fresh[0].samples);
    EXPECT_EQ(out[0].timeIncrement, fresh[0].timeIncrement);
    std::vector<std::vector<double>> freshTraces;
    for (const std::vector<float>& trace : fresh[0].data) freshTraces.emplace_back(trace.begin(), trace.end());
    ExpectTraces(out[0], freshTraces);
    ASSERT_EQ(out[0].headers.size(), fresh[0].headers.size());
    for (size_t t = 0; t < out[0].headers.size(); ++t) {
      const TTraceHeaderRecord &h = out[0].headers[t], &f = fresh[0].headers[t];
      EXPECT_EQ(h.ShotX, f.ShotX) << "trace " << t + 1;
      EXPECT_EQ(h.ShotY, f.ShotY) << "trace " << t + 1;
      EXPECT_EQ(h.Marker, f.Marker) << "trace " << t + 1;
      EXPECT_EQ(h.TimeDelay, f.TimeDelay) << "trace " << t + 1;
    }
    Choose(c.before);
    EXPECT_EQ((DataImport->*c.box)->isChecked(), c.givenBack);
  }
}

// The marker edits mean what the chosen format makes of them: RADAN's
// marker range, Mala's "baseline pos.", SEG-Y's scalers. A value typed for
// one meaning, or found in a recording, shows under no other.
TEST_F(ImportReadersInProgramTest, TheMarkerEditsHoldTheValuesOfTheirFormat) {
  TDataImport& d = *DataImport;
  Choose("MALA RD3");
  ASSERT_EQ(d.MinMarkerEdit->isVisible(), true);
  EXPECT_EQ(d.MinMarkerEdit->text(), "0") << "no baseline entered yet";

  ClearInput();
  vtest::WriteBytes(Input() / "LINE.DZT", vtest::BuildDzt(vtest::DztRecipe{}));
  Choose("RADAN");
  ASSERT_EQ(Convert(Input() / "LINE.DZT").size(), 1u) << Shown();
  const QString low = d.MinMarkerEdit->text(), high = d.MaxMarkerEdit->text();
  Choose("MALA RD3");
  EXPECT_EQ(d.MinMarkerEdit->text(), "0") << "RADAN's min.marker is no baseline";
  Type(d.MinMarkerEdit, "100");

  Choose("SEGY");
  Set(d.IgnoreCoordinateScaler, true);
  EXPECT_EQ(d.MinMarkerEdit->text(), "1");
  Type(d.MinMarkerEdit, "0.5");
  Type(d.MaxMarkerEdit, "2");
  ClearInput();
  vtest::WriteBytes(Input() / "S.SGY", SmallSegy(2));
  ASSERT_EQ(Convert(Input() / "S.SGY").size(), 1u) << Shown();

  Choose("RADAN");
  EXPECT_EQ(d.MinMarkerEdit->text(), low) << "SEG-Y's scalers are no marker range";
  EXPECT_EQ(d.MaxMarkerEdit->text(), high);
  Choose("MALA RD3");
  EXPECT_EQ(d.MinMarkerEdit->text(), "100") << "the baseline typed for Mala";
}

// IDS start coordinates: the "FX00" value moved by the antenna offsets with
// "anten.array-coord." (which also turns "read coordinates" on), the value
// alone with only "read coordinates"; "16 bit data" off reads 32-bit samples.
// "FI00" holds 1: the recording ran backwards and the new profile is turned.
TEST_F(ImportReadersInProgramTest, IdsPlacesTheProfileByItsBlocks) {
  struct Case {
    bool antennas, coordinates;
    double startX, startY;
  };
  // FX00 10.5, AM00 'L' with 3.25 across; one ATR0 entry: across 1.0, along 2.0.
  for (const Case& c : {Case{true, true, 12.5, 4.25}, Case{false, true, 10.5, 3.25}}) {
    SCOPED_TRACE(c.antennas ? "anten.array-coord." : "read coordinates");
    ClearInput();
    const Written w = WriteFixture("ids-blocks", Input());
    Choose("IDS");
    TDataImport& d = *DataImport;
    Set(d.ReadTraceHeader, false);
    Set(d.ReadCoordinates, false);
    Set(d.SwapBytesBoolean, c.antennas);
    EXPECT_EQ(d.ReadCoordinates->isChecked(), c.antennas) << "the antenna box turns reading the coordinates on";
    Set(d.ReadCoordinates, c.coordinates);
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "ID01.DT");
    ASSERT_EQ(out.size(), 1u) << Shown();
    ExpectTraces(out[0], {w.traces.rbegin(), w.traces.rend()});
    EXPECT_NEAR(out[0].startX, c.startX, 1e-9);
    EXPECT_NEAR(out[0].endX, c.startX + 2 * 0.04, 1e-6);
    EXPECT_NEAR(Profile.StartY, c.startY, 1e-9);
    EXPECT_FLOAT_EQ(out[0].traceIncrement, 0.04f);
  }
}

// VIY's trace increment in mm (20) in the dialog's distance unit with
// "read traceincr."; RADSYS's sample of time zero (41) with "read starttime".
TEST_F(ImportReadersInProgramTest, ViyAndRadsysHeadersThroughTheirOptions) {
  for (const bool read : {true, false}) {
    SCOPED_TRACE(read ? "read" : "not read");
    ClearInput();
    Written w = WriteFixture("viy", Input());
    Choose("VIY");
    Pick(DataImport->DistDimBox, "CM");
    Set(DataImport->ReadTraceInc, read);
    std::vector<vtest::ReadProfile> out = Convert(Input() / "V1.VIY");
    ASSERT_EQ(out.size(), 1u) << Shown();
    ExpectTraces(out[0], w.traces);
    EXPECT_EQ(out[0].traceIncrement == 2.0f, read) << out[0].traceIncrement;

    ClearInput();
    w = WriteFixture("radsys", Input());
    Choose("RADSYS");
    Set(DataImport->ReadStartTimeBoolean, read);
    out = Convert(Input() / "R1.RAD");
    ASSERT_EQ(out.size(), 1u) << Shown();
    ExpectTraces(out[0], w.traces);
    EXPECT_FLOAT_EQ(out[0].timeIncrement, 0.1f);
    EXPECT_NEAR(Profile.StartTime, read ? -4.0 : 0.0, 1e-6);
  }
}

// YOKOGAWA traces of 70,000 big-endian words: 65,000 kept, each trace from
// its own place; "correct ampl." divides by the recorder's gain (4) behind
// "EXTGAIN:", the channel tables scale by 2.5 and shift by -1 either way.
TEST_F(ImportReadersInProgramTest, YokogawaGainOnlyWhenAmplitudesAreCorrected) {
  for (const bool correct : {true, false}) {
    SCOPED_TRACE(correct ? "correct ampl." : "as recorded");
    ClearInput();
    Written w = WriteFixture("yokogawa", Input());
    Choose("YOKOGAWA");
    EXPECT_EQ(DataImport->ReadFileHeader->text().toStdString(), "correct ampl.");
    Set(DataImport->ReadFileHeader, correct);
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "Y1.WVF");
    ASSERT_EQ(out.size(), 1u) << Shown();
    if (!correct)
      for (std::vector<double>& trace : w.traces)
        for (double& v : trace) v = ((v + 1) / 2.5 * 4) * 2.5 - 1;
    ExpectTraces(out[0], w.traces, 1e-5);
  }
}

// SEG-2: "time resampling:" keeps every R-th sample; "correct ampl." scales
// by the descaling factor (2) over the stack count (4).
TEST_F(ImportReadersInProgramTest, Seg2ResamplingAndAmplitudeCorrectionFromTheDialog) {
  struct Case {
    int resampling;
    bool correct;
  };
  for (const Case& c : {Case{1, false}, Case{2, false}, Case{3, true}}) {
    SCOPED_TRACE("time resampling " + std::to_string(c.resampling) + (c.correct ? ", correct ampl." : ""));
    ClearInput();
    const Written w = WriteFixture("seg2", Input());
    Choose("SEG2");
    TDataImport& d = *DataImport;
    EXPECT_EQ(d.ReadFileHeader->text().toStdString(), "correct ampl.");
    Set(d.ReadFileHeader, c.correct);
    d.TimeResamplingEdit->setValue(c.resampling);
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "S1.SG2");
    ASSERT_EQ(out.size(), 1u) << Shown();
    std::vector<std::vector<double>> want;
    for (const std::vector<double>& trace : w.traces) {
      std::vector<double> kept;
      for (size_t j = size_t(c.resampling); j <= trace.size(); j += size_t(c.resampling))
        kept.push_back(trace[j - 1] * (c.correct ? 0.5 : 1.0));
      want.push_back(kept);
    }
    ExpectTraces(out[0], want);
    EXPECT_FLOAT_EQ(out[0].timeIncrement, 0.125f * float(c.resampling)) << "0.000125 s in ms, times R";
    d.TimeResamplingEdit->setValue(1);
  }
}

// SEG-2 files joined with "check tracelength": the line's sample count is
// that of the traces it takes. A file refused at its opening (a trace of a
// data format no decoder knows) ends the run: the line holds the first
// file's traces at their own 6 samples, not at the 8 of the refused file's
// first trace nor the 12 of the file behind it. A file whose second trace is
// longer than its first sizes the line by that trace.
TEST_F(ImportReadersInProgramTest, Seg2JoinedLineTakesTheLengthOfTheTracesItHolds) {
  struct Case {
    const char* kind;
    std::vector<const char*> files;
    bool refused;
  };
  for (const Case& c : {Case{"seg2-refused", {"S1.SG2", "S2.SG2", "S3.SG2"}, true},
                        Case{"seg2-longer-later", {"S1.SG2", "S2.SG2"}, false}}) {
    SCOPED_TRACE(c.kind);
    ClearInput();
    const Written w = WriteFixture(c.kind, Input());
    Choose("SEG2");
    TDataImport& d = *DataImport;
    Pick(d.ConvSequBox, "combine lines/shots");
    Set(d.CheckTraceLength, true);
    std::vector<fs::path> files;
    for (const char* name : c.files) files.push_back(Input() / name);
    const std::vector<vtest::ReadProfile> out = Convert(files);
    ASSERT_EQ(out.size(), 1u) << Shown();
    ExpectTraces(out[0], w.traces);
    EXPECT_EQ(Shown(), c.refused ? "error during checking fileheader values - please check format\n" : "");
  }
}

// The text formats: ASCII-MATRIX with the comment lines typed into the
// file-header and trace-header edits, ASCII-3COLUMS with its traces told
// apart by the falling time, both scaled by the dialog's "scaling:".
TEST_F(ImportReadersInProgramTest, AsciiFormatsByTheirLinesAndScaling) {
  ClearInput();
  Written w = WriteFixture("ascii-matrix", Input());
  Choose("ASCII-MATRIX");
  TDataImport& d = *DataImport;
  EXPECT_EQ(d.FileHeaderEdit->text().toStdString(), "0") << "no comment lines until typed";
  Type(d.FileHeaderEdit, "2");
  Type(d.TraceHeaderEdit, "1");
  Type(d.TimeIncrementEdit, "0.5");
  Type(d.InputScalingEdit, "2");
  std::vector<vtest::ReadProfile> out = Convert(Input() / "A.TXT");
  ASSERT_EQ(out.size(), 1u) << Shown();
  ExpectTraces(out[0], w.traces);
  EXPECT_FLOAT_EQ(out[0].timeIncrement, 0.5f);

  ClearInput();
  w = WriteFixture("ascii-3columns", Input());
  Choose("ASCII-3COLUMS");
  Type(d.InputScalingEdit, "2");
  out = Convert(Input() / "A.TXT");
  ASSERT_EQ(out.size(), 1u) << Shown();
  ExpectTraces(out[0], w.traces);
  EXPECT_FLOAT_EQ(out[0].traceIncrement, 0.5f) << "positions 2.0, 2.5, 3.0";
  EXPECT_NEAR(out[0].timeIncrement, 0.1, 1e-6);
}

// An image's pixel columns as traces of grey values; a network analyser's
// band through the inverse transform.
TEST_F(ImportReadersInProgramTest, BitmapAndHpNetworkBecomeTraces) {
  ClearInput();
  Written w = WriteFixture("bitmap", Input());
  Choose("BITMAP");
  // An image has no time step of its own: the user gives one.
  Type(DataImport->TimeIncrementEdit, "0.5");
  std::vector<vtest::ReadProfile> out = Convert(Input() / "I.BMP");
  ASSERT_EQ(out.size(), 1u) << Shown();
  ExpectTraces(out[0], w.traces, 1e-5);
  EXPECT_FLOAT_EQ(out[0].data[0][0], 255.0f) << "a white pixel";
  EXPECT_FLOAT_EQ(out[0].timeIncrement, 0.5f);

  ClearInput();
  w = WriteFixture("hp", Input());
  Choose("HP-network");
  out = Convert(Input() / "H.HPN");
  ASSERT_EQ(out.size(), 1u) << Shown();
  ASSERT_FALSE(w.headers.empty());
  EXPECT_EQ(out[0].samples, int32_t(w.headers[0][1]));
  EXPECT_FLOAT_EQ(out[0].timeIncrement, float(w.headers[0][0]));
  ExpectTraces(out[0], w.traces, 1e-4);
}

// Each further format of these readers by its name in the dialog: the
// recording converts to the traces its fixture wrote (a two-channel
// GEOSCANNERS_GSF file to one profile per channel, traces in turn; the depth
// section of ASCII-GEOTOMCG turned after the import: its traces exchanged
// with its samples, then flipped in depth).
TEST_F(ImportReadersInProgramTest, TheFurtherFormatsConvertFromTheDialog) {
  struct Case {
    const char* format;
    const char* fixture;
    const char* file;
    int channels;
    std::function<void(TDataImport&)> options;
    bool exchanged = false;
  };
  const auto scaledBy2 = [](TDataImport& d) { Type(d.InputScalingEdit, "2"); };
  const std::vector<Case> cases = {
      {"KGS", "kgs", "K1.KGS", 1, [](TDataImport&) {}},
      {"GEOSCANNERS_GSF", "gsf", "F1.GSF", 2, [](TDataImport&) {}},
      {"NICOLET", "nicolet", "N1.NIC", 1, scaledBy2},
      {"PULSEEKKO", "pulseekko-fixture", "LINE1.DT1", 1, [](TDataImport&) {}},
      {"ASCII-1COLUM", "ascii-1column", "A.TXT", 1,
       [](TDataImport& d) {
         Type(d.SampleNumberEdit, "7");
         Type(d.TimeIncrementEdit, "0.5");
         Type(d.InputScalingEdit, "2");
       }},
      {"ASCII-1COLUM-VEXA", "ascii-vexa", "A.TXT", 1, scaledBy2},
      {"ASCII-3D-ZELDRAN", "ascii-zeldran", "A.TXT", 1, scaledBy2},
      {"FD-total wavefield", "ascii-wavefield", "A.TXT", 1, scaledBy2},
      {"ASCII-GEOTOMCG", "ascii-geotomcg", "A.TXT", 1, scaledBy2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ClearInput();
    Written w = WriteFixture(c.fixture, Input());
    if (c.exchanged) {
      const size_t traces = w.traces.size(), samples = w.traces.at(0).size();
      std::vector<std::vector<double>> turned(samples, std::vector<double>(traces));
      for (size_t i = 0; i < samples; ++i)
        for (size_t j = 0; j < traces; ++j) turned[i][j] = w.traces[traces - 1 - j][i];
      w.traces = turned;
    }
    Choose(c.format);
    c.options(*DataImport);
    const std::vector<vtest::ReadProfile> out = Convert(Input() / c.file);
    ASSERT_EQ(out.size(), size_t(c.channels)) << Shown();
    for (size_t ch = 0; ch < out.size(); ++ch) {
      std::vector<std::vector<double>> want;
      for (size_t t = ch; t < w.traces.size(); t += out.size()) want.push_back(w.traces[t]);
      ExpectTraces(out[ch], want, 1e-6);
    }
  }
}
// The free binary formats by the counts typed into the dialog: a 12-byte
// file header, a 6-byte header before each trace of 5 samples. "swap bytes"
// reads the big-endian words; for 32-bit floats it also frees "IBM", which
// reads System/360 floats, while unchecked the reversed single is halved.
TEST_F(ImportReadersInProgramTest, FreeBinaryFormatsByTheTypedCounts) {
  struct Case {
    const char* format;
    const char* fixture;
    bool swap, ibm;
  };
  for (const Case& c : {Case{"FREE 8BIT", "free-8", false, false}, Case{"FREE 16BIT", "free-16", true, false},
                        Case{"FREE 32BIT", "free-32", true, false}, Case{"FREE 64BIT FP", "free-64", false, false},
                        Case{"FREE 32BIT FP", "free-fp", false, false}, Case{"FREE 32BIT FP", "free-ibm", true, true},
                        Case{"FREE 32BIT FP", "free-half", true, false}}) {
    SCOPED_TRACE(c.fixture);
    ClearInput();
    const Written w = WriteFixture(c.fixture, Input());
    Choose(c.format);
    TDataImport& d = *DataImport;
    Type(d.TimeIncrementEdit, "0.1");
    Type(d.SampleNumberEdit, "5");
    Type(d.FileHeaderEdit, "12");
    Type(d.TraceHeaderEdit, "6");
    if (d.SwapBytesBoolean->isEnabled()) Set(d.SwapBytesBoolean, c.swap);
    if (c.swap && std::string(c.format) == "FREE 32BIT FP") Set(d.IEEEBoolean, c.ibm);
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "free.dat");
    ASSERT_EQ(out.size(), 1u) << Shown();
    ExpectTraces(out[0], w.traces);
    EXPECT_FLOAT_EQ(out[0].timeIncrement, 0.1f);
  }
}

// Borehole recordings: two BGREMRNEW files whose start times lie five
// increments apart convert in one go, each into its line; the later one's
// trace begins with five zero samples and both lines take the earlier start
// time. A BGREMR
// file of two traces gives both only with "multitrace".
TEST_F(ImportReadersInProgramTest, BoreholeFilesShareTheEarliestStartTime) {
  ClearInput();
  const Written w = WriteFixture("bgr-shift", Input());
  Choose("BGREMRNEW");
  TDataImport& d = *DataImport;
  EXPECT_EQ(d.ReadFileHeader->text().toStdString(), "correct gain");
  EXPECT_EQ(d.ReadTraceHeader->text().toStdString(), "correct offset");
  Set(d.ReadFileHeader, false);
  Set(d.ReadTraceHeader, false);
  Pick(d.ConvSequBox, "several lines");
  const std::vector<vtest::ReadProfile> out = Convert({Input() / "A.BGR", Input() / "B.BGR"});
  ASSERT_EQ(out.size(), 2u) << Shown();
  ExpectTraces(out[0], {w.traces[0]});
  ExpectTraces(out[1], {w.traces[1]});
  EXPECT_DOUBLE_EQ(Profile.StartTime, -3) << "the header of B, read last";
  EXPECT_TRUE(fs::exists(Project() / "ROHDATA" / "A_______.BGE")) << "the copy of the input headers";
  Pick(d.ConvSequBox, "no");

  for (const bool multitrace : {false, true}) {
    SCOPED_TRACE(multitrace ? "multitrace" : "one trace");
    ClearInput();
    const Written e = WriteFixture("bgr-emr", Input());
    Choose("BGREMR");
    EXPECT_EQ(d.ReadFileHeader->text().toStdString(), "multitrace");
    EXPECT_EQ(d.SwapBytesBoolean->text().toStdString(), "read stackrate");
    Set(d.SwapBytesBoolean, false);
    Set(d.ReadFileHeader, multitrace);
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "E1.BGR");
    ASSERT_EQ(out.size(), 1u) << Shown();
    ExpectTraces(out[0], multitrace ? e.traces : std::vector<std::vector<double>>{e.traces[0]});
  }
}

// "update traceheaders" run after the conversion: the RAMAC GPS file beside
// the recording ("use data folder") places traces 1 and 6, "UTM-conversion"
// turns the degrees into zone 32 (the latitude, northing, on x) and
// "calculate distancies" measures the line along them. The UTM values are
// those of PROJ for 47.000/8.000 and 47.001/8.001 degrees.
TEST_F(ImportReadersInProgramTest, GpsPositionsInUtmAfterTheConversion) {
  ClearInput();
  WriteFixture("mala", Input());
  std::ofstream(Input() / "M1.cor", std::ios::binary)
      << "1\t2019-07-26\t16:58:43\t47.00000000000\tN\t8.00000000000\tE\t500.0\tM\t0.8\r\n"
      << "6\t2019-07-26\t16:58:44\t47.00100000000\tN\t8.00100000000\tE\t500.0\tM\t0.8\r\n";
  Choose("MALA RD3");
  TDataImport& d = *DataImport;
  Pick(d.UpdateTraceHeaders, "RAMAC-GPS");
  Pick(d.UTMConversion, "UTM-conversion");
  Set(d.UpdateTraceheadersImportDir, true);
  Set(d.CalculateDistancies, true);
  const std::vector<vtest::ReadProfile> out = Convert(Input() / "M1.RD3");
  ASSERT_EQ(out.size(), 1u) << Shown();
  const std::vector<TTraceHeaderRecord>& h = out[0].headers;
  ASSERT_EQ(h.size(), 6u);
  const double north[2] = {5205649.3477, 5205759.5029}, east[2] = {423974.6879, 424052.1299};
  for (const auto& [trace, k] : {std::pair{size_t(0), 0}, std::pair{size_t(5), 1}}) {
    SCOPED_TRACE("trace " + std::to_string(trace + 1));
    EXPECT_NEAR(h[trace].ReceiverX, north[k], 0.05);
    EXPECT_NEAR(h[trace].ReceiverY, east[k], 0.05);
  }
  EXPECT_NEAR(h[5].Distance - h[0].Distance, std::hypot(north[1] - north[0], east[1] - east[0]), 0.05);
  for (size_t t = 1; t < h.size(); ++t) EXPECT_GT(h[t].Distance, h[t - 1].Distance) << "trace " << t + 1;
  Pick(d.UpdateTraceHeaders, "no");
  Pick(d.UTMConversion, "no");
}

// With "," as the program's decimal separator the one-column and
// three-column forms read "1,5" as 1.5, while ASCII-MATRIX keeps "." and
// takes the comma for a separator between numbers.
TEST_F(ImportReadersInProgramTest, AsciiFormsFollowOrIgnoreTheDecimalSeparator) {
  SetDecimalSeparator(',');
  struct Case {
    const char* format;
    const char* text;
    std::function<void(TDataImport&)> options;
    std::vector<double> samples;
  };
  const std::vector<Case> cases = {
      {"ASCII-1COLUM", "1,5\n-2,25\n3\n",
       [](TDataImport& d) {
         Type(d.SampleNumberEdit, "3");
         Type(d.TimeIncrementEdit, "0,5");
       },
       {1.5, -2.25, 3}},
      {"ASCII-3COLUMS", "pos time value\n0;0 1,5\n0;0,5 -2,25\n0;1 3\n", [](TDataImport&) {}, {1.5, -2.25, 3}},
      {"ASCII-MATRIX", "1.5;2,5 -3\n",
       [](TDataImport& d) {
         Type(d.FileHeaderEdit, "0");
         Type(d.TraceHeaderEdit, "0");
         Type(d.TimeIncrementEdit, "0,5");
       },
       {1.5, 2, 5, -3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ClearInput();
    std::ofstream(Input() / "C.TXT", std::ios::binary) << c.text;
    Choose(c.format);
    c.options(*DataImport);
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "C.TXT");
    ASSERT_EQ(out.size(), 1u) << Shown();
    ExpectTraces(out[0], {c.samples});
  }
}

// A pulseEKKO line without its ".HD" file, continued at the question: the
// first trace header's time window (item 7, here 1 ns for the trace numbered
// 1) gives the time range of its 4 samples.
TEST_F(ImportReadersInProgramTest, PulseEkkoWithoutHeaderFileTakesTheTraceWindow) {
  ClearInput();
  std::vector<uint8_t> file;
  for (int t = 0; t < 2; ++t) {
    std::vector<uint8_t> head(25 * 4 + 28, 0);
    vtest::PutF32(head, 0, float(t + 1));  // trace number
    vtest::PutF32(head, 8, 4);             // samples
    vtest::PutF32(head, 24, 1);            // time window
    file.insert(file.end(), head.begin(), head.end());
    for (int s = 0; s < 4; ++s) {
      const int16_t v = int16_t(100 * t - s);
      file.push_back(uint8_t(v));
      file.push_back(uint8_t(uint16_t(v) >> 8));
    }
  }
  vtest::WriteBytes(Input() / "W1.DT1", file);
  Choose("PULSEEKKO");
  const std::vector<vtest::ReadProfile> out = Convert(Input() / "W1.DT1");
  EXPECT_TRUE(prompter_->sawText("PulseEkko headerfile not found - headervalues may be wrong if continuing import"));
  ASSERT_EQ(out.size(), 1u) << Shown();
  ExpectTraces(out[0], {{0, -1, -2, -3}, {100, 99, 98, 97}});
  EXPECT_FLOAT_EQ(out[0].timeIncrement, 0.25f);
}

// The header sizes typed for a free binary recording that the file cannot
// have (below 0, beyond the 200,000 bytes a header may have, or more than
// the file holds) are refused with one message that names the edit, and
// nothing is written; the sizes of the file convert its 80 traces. A limit
// of traces per file of 0 or below splits no file, and the edit shows the
// largest limit, which does the same.
TEST_F(ImportReadersInProgramTest, SizesTheRecordingCannotHaveAreRefusedNamingTheirEdit) {
  ClearInput();
  WriteFreeRecording(Input() / "FREE.DAT");
  const std::string file = (Input() / "FREE.DAT").string();
  const struct Case {
    const char* fileHeader;
    const char* traceHeader;
    std::string message;
  } cases[] = {
      {"1024", "256", ""},
      {"-1", "256", "fileheader of -1 bytes does not fit import file " + file + " - please change"},
      {"99999999", "256", "fileheader of 99999999 bytes does not fit import file " + file + " - please change"},
      {"30000", "256", "fileheader of 30000 bytes does not fit import file " + file + " - please change"},
      {"1024", "-100", "traceheader of -100 bytes does not fit import file " + file + " - please change"},
      {"1024", "99999999", "traceheader of 99999999 bytes does not fit import file " + file + " - please change"},
      {"1024", "200001", "traceheader of 200001 bytes does not fit import file " + file + " - please change"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fileHeader) + " / " + c.traceHeader);
    Choose("FREE 16BIT");
    TDataImport& d = *DataImport;
    TypeFreeCounts();
    Set(d.SwapBytesBoolean, false);
    Type(d.FileHeaderEdit, c.fileHeader);
    Type(d.TraceHeaderEdit, c.traceHeader);
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "FREE.DAT");
    if (c.message.empty()) {
      EXPECT_TRUE(prompter_->shown.empty()) << Shown();
      ASSERT_EQ(out.size(), 1u);
      ASSERT_EQ(out[0].traces, kFreeTraces);
      EXPECT_EQ(out[0].data[79][15], float(100 * 79 + 15));
      continue;
    }
    EXPECT_TRUE(out.empty()) << "no profile";
    ASSERT_EQ(prompter_->shown.size(), 1u) << Shown();
    EXPECT_EQ(prompter_->shown[0].text, c.message);
  }

  for (const char* limit : {"0", "-1"}) {
    SCOPED_TRACE(std::string("max.traces/file ") + limit);
    Choose("RADAN");
    TDataImport& d = *DataImport;
    Type(d.MaxTracesLineEdit, limit);
    Pick(d.DataTypeBox, "const.offset");
    EXPECT_EQ(d.MaxTracesLineEdit->text(), "1048576");
    EXPECT_EQ(Import.ImportMaxTracesPerLine, 1048576);
  }
}

// A distance between traces beyond single precision in a recording's header
// (Mala's DISTANCE INTERVAL, pulseEKKO's STEP SIZE USED) is refused where it
// is read, as 0 and NaN are, with one message; nothing is written, and the
// report says why instead of describing a profile.
TEST_F(ImportReadersInProgramTest, AnInfiniteTraceIncrementOfAHeaderIsRefused) {
  std::string rad;
  const std::map<int, std::string> malaLines = {
      {1, "SAMPLES:4"}, {2, "FREQUENCY:1000"}, {11, "DISTANCE INTERVAL:3.4e39"}, {23, "LAST TRACE:2"}};
  for (int line = 1; line <= 26; ++line)
    rad += (malaLines.count(line) ? malaLines.at(line) : "ENTRY " + std::to_string(line) + ":0") + "\r\n";
  std::vector<uint8_t> rd3(2 * 4 * 2, 1);
  const std::string hd =
      "1234\r\nfixture\r\n2024-01-01\r\nNUMBER OF TRACES   = 2\r\nNUMBER OF PTS/TRC  = 4\r\n"
      "TIMEZERO AT POINT  = 0\r\nTOTAL TIME WINDOW  = 4\r\nSTARTING POSITION  = 0\r\n"
      "FINAL POSITION     = 1\r\nSTEP SIZE USED     = 3.4e39\r\n";
  std::vector<uint8_t> dt1;
  for (int t = 0; t < 2; ++t) {
    dt1.insert(dt1.end(), 128, 0);
    dt1.insert(dt1.end(), 8, 1);
  }
  const struct Case {
    const char* format;
    std::vector<std::pair<const char*, std::vector<uint8_t>>> files;
  } cases[] = {
      {"MALA RD3", {{"M1.RAD", {rad.begin(), rad.end()}}, {"M1.RD3", rd3}}},
      {"PULSEEKKO", {{"P1.HD", {hd.begin(), hd.end()}}, {"P1.DT1", dt1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ClearInput();
    for (const auto& [name, bytes] : c.files) vtest::WriteBytes(Input() / name, bytes);
    Choose(c.format);
    Set(DataImport->ReadTraceInc, true);
    const fs::path input = Input() / c.files[1].first;
    const std::vector<vtest::ReadProfile> out = Convert(input);
    EXPECT_TRUE(out.empty()) << "no profile";
    const std::string text = "traceincrement INF in import file " + input.string() + " - no profile written";
    ASSERT_EQ(prompter_->shown.size(), 1u) << Shown();
    EXPECT_EQ(prompter_->shown[0].text, text);
    const std::string report = FileBytes(Project() / "IMPORT.REP");
    EXPECT_NE(report.find(text), std::string::npos) << report;
    EXPECT_EQ(report.find("traceincrement: "), std::string::npos) << report;
  }
}

}  // namespace

// Six one-trace BGREMRNEW recordings combined into one line: the copy of
// their headers is whole on disk by the time the three-component step warns
// (every trace says component 4), and the traces form two positions.
TEST_F(ImportReadersInProgramTest, CombinedBoreholeFilesKeepTheirHeaderCopy) {
  ClearInput();
  WriteFixture("bgr-shift", Input());
  std::string headers;
  std::vector<fs::path> files;
  for (int k = 1; k <= 6; ++k) {
    const fs::path to = Input() / ("C0" + std::to_string(k) + ".BGR");
    fs::copy_file(Input() / "A.BGR", to, fs::copy_options::overwrite_existing);
    files.push_back(to);
    headers += FileBytes(to).substr(0, 1024);
  }
  Choose("BGREMRNEW");
  TDataImport& d = *DataImport;
  Set(d.ReadFileHeader, false);
  Set(d.ReadTraceHeader, false);
  Pick(d.ConvSequBox, "combine lines/shots");

  // What the user finds beside the line while the warning is up.
  struct CopyAtWarning : ScriptedPrompter {
    fs::path copy;
    std::string seen;
    void message(PromptKind kind, const std::string& text, PromptButton button) override {
      if (text == "sorting not correct") seen = FileBytes(copy);
      ScriptedPrompter::message(kind, text, button);
    }
  } prompter;
  prompter.copy = Project() / "ROHDATA" / "C01_____.BGE";
  Prompter* before = SetPrompter(&prompter);
  const std::vector<vtest::ReadProfile> out = Convert(files);
  SetPrompter(before);

  ASSERT_EQ(out.size(), 1u) << Shown();
  ASSERT_EQ(out[0].headers.size(), 6u);
  for (size_t t = 0; t < 6; ++t) {
    EXPECT_EQ(out[0].headers[t].FieldRecordNumber, 4) << "the header's component field 3, plus one";
    EXPECT_EQ(out[0].headers[t].EnsembleNumber, int32_t(t / 3 + 1));
  }
  ASSERT_TRUE(prompter.sawText("sorting not correct"));
  EXPECT_EQ(prompter.seen.size(), headers.size());
  EXPECT_TRUE(prompter.seen == headers) << "the six headers byte for byte";
  EXPECT_TRUE(FileBytes(prompter.copy) == headers);
}

namespace {

// A BGREMR trace: its 1024-byte text header of fixed-width fields (numbered
// from 1, each followed by one separator byte), then little-endian words.
std::vector<uint8_t> BgrEmrTrace(double Distance, const std::vector<int16_t>& Samples) {
  static const int kWidths[] = {14, 32, 20, 20, 16, 12, 1, 1, 1, 7, 5, 5, 7, 7, 7, 7, 7, 7, 1, 4, 3, 5, 4, 14, 3,
                                6, 32, 4, 16, 2, 16, 2, 2, 2, 304, 6, 6, 34, 7, 20, 173, 16, 16, 16, 16, 16, 16, 16,
                                16, 4};
  char distance[16];
  std::snprintf(distance, sizeof distance, "%.2f", Distance);
  const std::map<int, std::string> fields = {{10, distance}, {22, "2"}, {23, "200"}, {30, " 0"},
                                             {36, "0"},      {37, std::to_string(Samples.size())}};
  std::vector<uint8_t> out;
  for (int k = 1; k <= int(std::size(kWidths)); ++k) {
    std::string field = fields.count(k) ? fields.at(k) : std::string();
    field.resize(size_t(kWidths[k - 1]), '\0');
    out.insert(out.end(), field.begin(), field.end());
    out.push_back('|');
  }
  EXPECT_EQ(out.size(), 1024u) << "the header layout";
  for (int16_t v : Samples) {
    out.push_back(uint8_t(uint16_t(v) & 0xFF));
    out.push_back(uint8_t(uint16_t(v) >> 8));
  }
  return out;
}

}  // namespace

// A BGREMR file of two traces read with "multitrace": each trace keeps the
// distance of its own header (the reader reads the next header ahead), also
// when a second file follows in one line. Without receiver and shot
// positions of their own, both lie at the distance.
TEST_F(ImportReadersInProgramTest, BgrEmrTracesKeepTheirOwnPositions) {
  ClearInput();
  std::vector<uint8_t> two = BgrEmrTrace(0.05, {1, 2, 3, 4});
  const std::vector<uint8_t> second = BgrEmrTrace(0.1, {5, 6, 7, 8});
  two.insert(two.end(), second.begin(), second.end());
  vtest::WriteBytes(Input() / "E1.BGR", two);
  vtest::WriteBytes(Input() / "E2.BGR", BgrEmrTrace(0.15, {9, 10, 11, 12}));
  struct Case {
    const char* mode;
    std::vector<fs::path> files;
    std::vector<double> distances;
  };
  for (const Case& c : {Case{"no", {Input() / "E1.BGR"}, {0.05, 0.1}},
                        Case{"combine lines/shots", {Input() / "E1.BGR", Input() / "E2.BGR"}, {0.05, 0.1, 0.15}}}) {
    SCOPED_TRACE(c.mode);
    Choose("BGREMR");
    TDataImport& d = *DataImport;
    Set(d.SwapBytesBoolean, false);  // no stack rate
    Set(d.ReadFileHeader, true);     // multitrace
    Pick(d.ConvSequBox, c.mode);
    const std::vector<vtest::ReadProfile> out = Convert(c.files);
    ASSERT_EQ(out.size(), 1u) << Shown();
    ASSERT_EQ(out[0].headers.size(), c.distances.size());
    for (size_t t = 0; t < c.distances.size(); ++t) {
      SCOPED_TRACE("trace " + std::to_string(t + 1));
      EXPECT_NEAR(out[0].headers[t].Distance, c.distances[t], 1e-6);
      EXPECT_NEAR(out[0].headers[t].ReceiverX, c.distances[t], 1e-6);
      EXPECT_NEAR(out[0].headers[t].ShotX, c.distances[t], 1e-6);
      EXPECT_FLOAT_EQ(out[0].data[t][0], float(4 * t + 1));
    }
    Pick(d.ConvSequBox, "no");
  }
}

// A GEOSCAN32 file whose sample-count field holds 0x00070040: the low half,
// 64, is the count. The traces keep their numbers, positions (millimetres,
// here in metres) and samples.
TEST_F(ImportReadersInProgramTest, Geoscan32CountsTheLowHalfOfItsSampleField) {
  ClearInput();
  constexpr int kSamples = 64, kTraces = 2;
  std::vector<uint8_t> file(1536 + 4 * kSamples, 0);
  vtest::PutI32(file, 4, 1);  // record mode
  vtest::PutI32(file, 24, kTraces);
  vtest::PutI32(file, 28, 0x00070040);
  vtest::PutI32(file, 36, 32);  // time window: 0.5 a sample
  vtest::PutI32(file, 44, 50);  // trace distance in mm
  for (int t = 0; t < kTraces; ++t) {
    std::vector<uint8_t> record(36 + 4 * kSamples, 0);
    vtest::PutI32(record, 8, 50 * (t + 1));  // distance in mm
    vtest::PutI32(record, 12, 1200);         // x
    for (int s = 0; s < kSamples; ++s) vtest::PutF32(record, size_t(36 + 4 * s), 0.1f * float(s + 100 * t));
    file.insert(file.end(), record.begin(), record.end());
  }
  vtest::WriteBytes(Input() / "G1.GPR", file);
  Choose("GEOSCAN32");
  const std::vector<vtest::ReadProfile> out = Convert(Input() / "G1.GPR");
  ASSERT_EQ(out.size(), 1u) << Shown();
  EXPECT_EQ(Shown(), "");
  ASSERT_EQ(out[0].samples, kSamples);
  EXPECT_FLOAT_EQ(out[0].timeIncrement, 0.5f);
  ASSERT_EQ(out[0].headers.size(), size_t(kTraces));
  for (int t = 0; t < kTraces; ++t) {
    SCOPED_TRACE("trace " + std::to_string(t + 1));
    EXPECT_EQ(out[0].headers[size_t(t)].TraceNumber, t + 1);
    EXPECT_NEAR(out[0].headers[size_t(t)].Distance, 0.05 * (t + 1), 1e-6);
    EXPECT_NEAR(out[0].headers[size_t(t)].ReceiverX, 1.2, 1e-6);
    for (int s = 0; s < kSamples; ++s) ASSERT_EQ(out[0].data[size_t(t)][size_t(s)], 0.1f * float(s + 100 * t));
  }
}

// ASCII-MATRIX lines as spreadsheets write them, ending in a separator, a
// blank or both: the line holds as many samples as it has numbers.
TEST_F(ImportReadersInProgramTest, AsciiMatrixLinesEndingInSeparatorsAddNoSample) {
  ClearInput();
  std::ofstream(Input() / "M.TXT", std::ios::binary) << "hdr\r\n1;2;3;\r\n4 5 6 \t\r\n7,8,9; \n";
  Choose("ASCII-MATRIX");
  TDataImport& d = *DataImport;
  Type(d.FileHeaderEdit, "1");
  Type(d.TraceHeaderEdit, "0");
  Type(d.TimeIncrementEdit, "0.2");
  const std::vector<vtest::ReadProfile> out = Convert(Input() / "M.TXT");
  ASSERT_EQ(out.size(), 1u) << Shown();
  ExpectTraces(out[0], {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
}
