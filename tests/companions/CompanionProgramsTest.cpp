// The companion programs as the workbench starts them: full path, no
// arguments, in a folder holding their exchange file. The task files are
// written here by hand in the layouts the modelling runs write, and the
// results are checked by numpy and scipy or read back by the import.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FDSimulation.h"
#include "ExchangeText.h"
#include "import/ConversionDriver.h"
#include "import/DirectConversion.h"
#include "platform/ProcessRunner.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ImportFixtures.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

// The build has to define this macro as the folder that holds the built programs.
const fs::path kPrograms = VORLEN_COMPANION_DIR;

// The pattern must take a double, which is why whole numbers are written with "%10.0f". A width in
// the pattern is a minimum: a larger number makes the field longer instead of being cut to it.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Binary mode keeps the CR LF written here byte for byte on every platform. A missing folder is
// not created, so SetUp has to have run before.
void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// A file that cannot be opened reads as an empty string, so a missing log fails the search for its
// message and not the read itself.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Raster text: one block per column, ten right-aligned fields a line.
void WriteRaster(const fs::path& file, int columns, int rows, const std::function<double(int, int)>& value,
                 const char* format = "%12.4f", int planes = 1) {
  // All planes get the same values, since value sees only column and row. A column starts on a new
  // line: 41 rows take four full lines and a fifth with a single field.
  std::string text;
  for (int j = 0; j < planes; ++j)
    for (int i = 0; i < columns; ++i)
      for (int k = 0; k < rows; ++k) {
        text += Format(format, value(i, k));
        if (k % 10 == 9 || k + 1 == rows) text += "\r\n";
      }
  WriteText(file, text);
}

// The simulator's task, in the order of the parameter file.
struct FdTaskFields {
  double xEnd = 6, zEnd = 4, dx = 0.05;
  // Number of steps across y: 0 writes a single plane, 2 writes three, because the rasters hold
  // nodes and not cells.
  int ny = 0;
  double sourceX = 3, sourceZ = 2, cutY = 0;
  double recXStart = 1, recZStart = 2, recXEnd = 5, recZEnd = 2;
  double tMax = 40, dt = 0.1, period = 5;  // 200 MHz
  // The two scalings thin out snapshots: xzScaling 2 keeps every second node, and timeScaling 40
  // at dt 0.1 gives a snapshot every 4 ns.
  int xzScaling = 1, timeScaling = 1, sourceType = 0, signal = 2, boundary = 1, freeSurface = 0, waveType = 0;
  // 3 records the receivers as a profile, 2 writes snapshots as a profile and 4 writes them as
  // text; WriteFdTask picks the folder and file names to match.
  int outputType = 3;
  // Slots follow the order of the component files in WriteFdTask, so the default excites and
  // registers EY. With waveType 10 the first two slots stand for WZ and UX.
  int excitation[6] = {0, 1, 0, 0, 0, 0};
  int registration[6] = {0, 1, 0, 0, 0, 0};
  // Fills M.FDP. The acoustic and elastic tests put a velocity in m/s here, 2000, because the same
  // raster carries it for those wave types.
  std::function<double(double x, double z)> permittivity = [](double, double) { return 4.0; };
  double conductivity = 0;  // S/m
  std::string badLine;  // replaces the parameter line badLineNumber
  // Counts from 1; 0 leaves the parameter file as it is.
  int badLineNumber = 0;
};

// Gives each test its own project folder and the steps of a run: WriteFdTask lays out the task,
// Start runs the program in the exchange folder, and Log or the files under Raw tell what came of
// it. Results are judged by reading them back through the global program state or by the Python
// oracle.
class CompanionProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reading a profile back changes global state, so nothing of an earlier test may remain.
    ResetProgramState();
    for (const char* folder : {"MODEL", "ASCII", "exchange"}) fs::create_directories(project.root() / folder);
  }

  fs::path Exchange() const { return project.root() / "exchange"; }
  fs::path Model(const std::string& name) const { return project.root() / "MODEL" / name; }
  fs::path Raw(const std::string& name) const { return project.rawData() / name; }

  // Writes M.FDR, the rasters and FDEM.DAT (backslashes, CR LF) for output name o.
  void WriteFdTask(const FdTaskFields& s, const std::string& o) {
    // Rounded rather than cut off, since a quotient such as 6 / 0.05 need not come out whole in
    // binary. 120 steps then make 121 nodes in the rasters below.
    const int nx = int(std::lround(s.xEnd / s.dx)), nz = int(std::lround(s.zEnd / s.dx));
    std::vector<std::string> lines;
    auto r10 = [&](double v) { lines.push_back(Format("%10.4f", v)); };
    auto r12 = [&](double v) { lines.push_back(Format("%12.6f", v)); };
    auto in = [&](int v) { lines.push_back(Format("%10.0f", v)); };
    for (double v : {0.0, s.xEnd, 0.0, s.zEnd, 0.0, double(s.ny) * s.dx}) r10(v);
    r12(s.dx);
    for (int v : {nx, nz, s.ny}) in(v);
    for (double v : {s.sourceX, s.sourceZ, s.cutY, s.recXStart, s.recZStart, 0.0, s.recXEnd, s.recZEnd, 0.0}) r10(v);
    for (double v : {0.0, s.tMax, s.dt, s.period}) r12(v);
    for (int v : {s.xzScaling, s.timeScaling, s.sourceType, s.signal, s.boundary, s.freeSurface, s.waveType,
                  s.ny > 0 ? 11 : 1, 0, s.outputType})
      in(v);
    for (int v : s.excitation) in(v);
    for (int v : s.registration) in(v);
    for (double v : {s.dx, 0.0, 0.0, 0.0}) r12(v);
    // Swaps a finished line, so the lines after it keep their places and just one value is wrong.
    if (s.badLineNumber > 0) lines[size_t(s.badLineNumber - 1)] = s.badLine;
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    WriteText(Model("M.FDR"), text);

    WriteRaster(Model("M.FDP"), nx + 1, nz + 1, [&](int i, int k) { return s.permittivity(i * s.dx, k * s.dx); },
                "%12.4f", s.ny + 1);
    // For the elastic runs this is the S velocity, 1200 m/s; wave types below 10 get the neutral
    // value 1.
    WriteRaster(Model("M.FDS"), nx + 1, nz + 1, [&](int, int) { return s.waveType >= 10 ? 1200.0 : 1.0; }, "%12.4f",
                s.ny + 1);
    // Eight decimals in the same 12 characters, as conductivities such as 0.01 S/m are small.
    WriteRaster(Model("M.FDD"), nx + 1, nz + 1, [&](int, int) { return s.conductivity; }, "%12.8f", s.ny + 1);

    auto stored = [](const fs::path& p) {
      std::string t = p.string();
      for (char& c : t)
        if (c == '/') c = '\\';
      return t;
    };
    std::string fdem;
    // M.FDQ and M.FDI are named but not written here; the exploding-reflector test adds M.FDQ
    // itself after this call.
    for (const char* ext : {".FDR", ".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"}) fdem += stored(Model(std::string("M") + ext)) + "\r\n";
    // The wave type renames the leading components, so the acoustic result is read from a file
    // ending in PT and the elastic ones from WZ and UX.
    const char* first = s.waveType == 11 ? "PT" : s.waveType == 12 ? "SH" : s.waveType == 10 ? "WZ" : "EX";
    const char* second = s.waveType == 10 ? "UX" : "EY";
    for (const char* c : {first, second, "EZ", "HX", "HY", "HZ"}) {
      // Profiles go to the raw data folder under names like GOODEY.DAT; text output goes to ASCII
      // with the component as extension, like SNAP.EY.
      const fs::path out = s.outputType == 2 || s.outputType == 3 ? Raw(o + c + ".DAT")
                                                                  : project.root() / "ASCII" / (o + "." + c);
      fdem += stored(out) + "\r\n";
    }
    WriteText(Exchange() / "FDEM.DAT", fdem);
  }

  // Deletes the log named after the program first, so that a second run under the same name is not
  // judged by the first one's messages. The error code keeps a failed removal from throwing.
  ProcessOutcome Start(const std::string& program) {
    std::error_code ec;
    fs::remove(Exchange() / (program + ".log"), ec);
    return CurrentProcessRunner().runAndWait(kPrograms / program, {}, Exchange());
  }

  std::string Log(const std::string& program) const { return ReadText(Exchange() / (program + ".log")); }

  // The script's exit code is the verdict. Its output is printed on success too, so the measured
  // numbers can be read in the test log.
  static void ExpectOracle(const std::vector<std::string>& args) {
    const ScriptResult r = RunTestScript("companion_oracle.py", args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::printf("%s", r.output.c_str());
  }

  vtest::ProfileFixture project;
};

// ---------------------------------------------------------------- start rule

TEST_F(CompanionProgramsTest, SimulatorRefusesBadTasksWithALogLineAndRunsAGoodOne) {
  struct Case {
    const char* name;
    std::function<void(FdTaskFields&)> change;
    bool writeTask;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"no FDEM.DAT", [](FdTaskFields&) {}, false, "communication file"},
      {"malformed number", [](FdTaskFields& s) { s.badLineNumber = 7, s.badLine = "  0.05x"; }, true, "line 7"},
      {"impossible counts", [](FdTaskFields& s) { s.badLineNumber = 8, s.badLine = "         0"; }, true, "impossible raster"},
      {"unknown signal code", [](FdTaskFields& s) { s.signal = 9; }, true, "unknown signal type 9"},
      {"unknown wave type", [](FdTaskFields& s) { s.waveType = 7; }, true, "unknown wave type 7"},
      {"source outside", [](FdTaskFields& s) { s.sourceX = 7; }, true, "source outside model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // The cases share one folder, so a task left by another case would hide that this one wrote
    // none.
    fs::remove(Exchange() / "FDEM.DAT", ec);
    FdTaskFields s;
    // Keeps the run short: 2 ns at 0.1 ns are 21 samples.
    s.tMax = 2;
    c.change(s);
    if (c.writeTask) WriteFdTask(s, "BAD");
    const ProcessOutcome r = Start("kestrova");
    ASSERT_TRUE(r.Started);
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_NE(Log("kestrova").find(c.logged), std::string::npos) << Log("kestrova");
    EXPECT_FALSE(fs::exists(Raw("BADEY.DAT")));
  }

  // A raster value wider than its field breaks the fixed fields.
  FdTaskFields s;
  s.tMax = 2;
  // 1e12 with four decimals takes 18 characters where the field has 12, so a line of ten values no
  // longer divides into equal fields.
  s.permittivity = [](double x, double) { return x > 5 ? 1e12 : 4.0; };
  WriteFdTask(s, "WIDE");
  EXPECT_NE(Start("kestrova").ExitCode, 0);
  EXPECT_NE(Log("kestrova").find("not 10 fields"), std::string::npos) << Log("kestrova");

  // Both names start the same simulator; an earlier result is replaced whole.
  for (const char* program : {"kestrova", "kestrova_64bit"}) {
    SCOPED_TRACE(program);
    FdTaskFields good;
    good.tMax = 2;
    WriteFdTask(good, "GOOD");
    if (std::string(program) == "kestrova_64bit") {
      // The same task with "/" and LF only.
      std::string fdem = ReadText(Exchange() / "FDEM.DAT");
      std::string plain;
      for (char c : fdem)
        if (c != '\r') plain += c == '\\' ? '/' : c;
      WriteText(Exchange() / "FDEM.DAT", plain);
    }
    // Leaves a stale result in place; the size check below fails if it survives or is merely added
    // to.
    WriteText(Raw("GOODEY.DAT"), "old");
    const ProcessOutcome r = Start(program);
    EXPECT_EQ(r.ExitCode, 0) << Log("kestrova");
    EXPECT_NE(Log("kestrova").find("finished"), std::string::npos);
    // Receivers from 1 m to 5 m at 0.05 m are 81 traces, each 158 bytes plus 21 samples of 4
    // bytes, 242 bytes in all.
    EXPECT_EQ(fs::file_size(Raw("GOODEY.DAT")), size_t(81) * (158 + 4 * 21)) << "81 receivers of 21 samples";
    EXPECT_EQ(fs::file_size(Raw("GOODEY.PAR")), 3568u);
    EXPECT_FALSE(fs::exists(Raw("GOODEY.DAT.part")));
  }
}

TEST_F(CompanionProgramsTest, SimulatorLogsTheCutOfA3DTaskAndComponentsItDoesNotCarry) {
  FdTaskFields s;
  s.tMax = 5;
  s.dt = 0.5;  // above the stable 0.6 x 0.05 m / 0.15 m/ns = 0.2 ns
  s.ny = 2;
  s.cutY = 0.06;  // nearest plane 1 at y = 0.05
  // Asks for EX and HY beside the default EY, although the log is expected to say that the run
  // does not carry them.
  s.registration[0] = 1;
  s.registration[4] = 1;
  WriteFdTask(s, "CUT");
  // A component that is not carried is no reason to refuse: the run succeeds, logs the name and
  // writes EX as a profile of zeros.
  ASSERT_EQ(Start("kestrova").ExitCode, 0) << Log("kestrova");
  const std::string log = Log("kestrova");
  EXPECT_NE(log.find("plane y = 0.05"), std::string::npos) << log;
  EXPECT_NE(log.find("component EX is not carried"), std::string::npos) << log;
  EXPECT_NE(log.find("component HY is not carried"), std::string::npos) << log;
  // 0.5 ns / 0.2 ns = 2.5, rounded up to 3 so that a sub-step stays below the stable limit.
  EXPECT_NE(log.find("3 sub-steps per time step"), std::string::npos) << log;
  ResetProgramState();
  const vtest::ReadProfile ex = vtest::ReadConvertedProfile(Raw("CUTEX.DAT").string());
  const vtest::ReadProfile ey = vtest::ReadConvertedProfile(Raw("CUTEY.DAT").string());
  ASSERT_TRUE(ex.ok && ey.ok);
  double exPeak = 0, eyPeak = 0;
  for (const auto& t : ex.data)
    for (float v : t) exPeak = std::max(exPeak, double(std::fabs(v)));
  for (const auto& t : ey.data)
    for (float v : t) eyPeak = std::max(eyPeak, double(std::fabs(v)));
  EXPECT_EQ(exPeak, 0.0);
  EXPECT_GT(eyPeak, 0.0);
  EXPECT_LT(eyPeak, 10.0) << "the sub-steps keep the field stable";
  EXPECT_FALSE(fs::exists(Raw("CUTEZ.DAT"))) << "not registered";
  EXPECT_EQ(Profile.TimeDimension, "ns");
  EXPECT_FLOAT_EQ(ey.timeIncrement, 0.5f);
}

TEST(SourceSignals, EachSignalPeaksNearItsFrequencyAndUnknownCodesAreRefused) {
  // Nominal 200 MHz (period 5 ns); the sweep from 100 to 300 MHz.
  FDTask t;
  t.NominalPeriod = 5;
  t.DeltaT = 0.05;
  t.MinFrequency = 100, t.MaxFrequency = 300;
  for (int k = 0; k < 200; ++k) t.Wavelet.push_back(std::sin(2 * M_PI * 0.2 * k * 0.05) * std::exp(-k * 0.02));
  struct Case {
    int code;
    double low, high;  // where the spectrum peaks, in 1/ns
  };
  // Code 6 has the tightest range because it is a continuous sine, whose spectrum over 100 ns is a
  // narrow line at 0.2; the short pulses and the sweep spread wider.
  const Case cases[] = {{0, 0.12, 0.28}, {1, 0.1, 0.25}, {2, 0.14, 0.26}, {3, 0.15, 0.25},
                        {4, 0.12, 0.28}, {5, 0.12, 0.28}, {6, 0.195, 0.205}, {7, 0.1, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    t.SignalType = c.code;
    const int n = 2000;  // 100 ns at 0.05 ns
    std::vector<double> w(n);
    for (int k = 0; k < n; ++k) w[size_t(k)] = SourceSignal(t, k * 0.05, 1.0);
    EXPECT_NEAR(SourceSignal(t, -1, 1.0), 0.0, 1e-12) << "nothing before the start";
    double best = 0, at = 0;
    // Measures the power at each frequency directly and keeps the strongest. The amplitude of a
    // signal does not matter, and a signal of zeros leaves the peak at 0, below every lower bound.
    for (double f = 0.01; f < 1.0; f += 0.005) {
      double re = 0, im = 0;
      for (int k = 0; k < n; ++k) re += w[size_t(k)] * std::cos(2 * M_PI * f * k * 0.05), im += w[size_t(k)] * std::sin(2 * M_PI * f * k * 0.05);
      if (re * re + im * im > best) best = re * re + im * im, at = f;
    }
    EXPECT_GE(at, c.low);
    EXPECT_LE(at, c.high);
  }
  // An exploding reflector runs at twice the frequency.
  t.SignalType = 6;
  // The third argument multiplies the frequency. At 1.25 ns a 0.4 sine has run half a period and
  // is back at 0, while the plain 0.2 sine would stand at 1, so the two cannot be confused.
  EXPECT_NEAR(SourceSignal(t, 1.25, 2.0), std::sin(2 * M_PI * 0.4 * 1.25), 1e-12);
  t.SignalType = 8;
  // Codes end at 7; the next one must throw instead of giving a silent source.
  EXPECT_THROW(SourceSignal(t, 0, 1.0), CompanionRefusal);
}

// ------------------------------------------------------------------ physics

TEST_F(CompanionProgramsTest, ArrivalsMoveOutByDistanceOverVelocity) {
  // 200 MHz in permittivity 4 (0.15 m/ns): 30 cells a wavelength, where the
  // second-order stencil's dispersion stays below a sample over 3 m.
  FdTaskFields s;
  s.dx = 0.025;
  s.xEnd = 12, s.zEnd = 8, s.sourceX = 3, s.sourceZ = 4;
  // 3 m at the raster step of 0.025 m are 121 receivers in line with the source.
  s.recXStart = 5, s.recXEnd = 8, s.recZStart = s.recZEnd = 4;
  // Long enough for the far receiver: 5 m / 0.15 m/ns is 33 ns, and the Ricker peaks 6 ns after
  // its start.
  s.tMax = 50;
  WriteFdTask(s, "DELAY");
  ASSERT_EQ(Start("kestrova").ExitCode, 0) << Log("kestrova");
  // Receivers 1 and 121 lie 2 m and 5 m from the source: 3 m / 0.15 m/ns / 0.1 ns.
  ExpectOracle({"delay", Raw("DELAYEY.DAT").string(), "1", "121", Format("%.6f", 3 / 0.15 / 0.1)});
}

TEST_F(CompanionProgramsTest, PlaneWaveReflectsOffPermittivityNineAtTwoDepthsOverVelocity) {
  FdTaskFields s;
  s.dx = 0.025;
  // The width keeps the sides out of the record: from the nearest receiver they are 9 m away,
  // which takes 60 ns, the whole recording time.
  s.xEnd = 20, s.zEnd = 8;
  s.sourceType = 1, s.sourceZ = 2;
  // Receivers above the source see the direct wave going up first and the reflection from below
  // later, well apart.
  s.recXStart = 9, s.recXEnd = 11, s.recZStart = s.recZEnd = 1.5;
  s.tMax = 60;
  // The small margin makes sure the node at 5 m counts as the lower layer even if 200 x 0.025
  // comes out a hair below 5.
  s.permittivity = [](double, double z) { return z < 5 - 1e-9 ? 4.0 : 9.0; };
  WriteFdTask(s, "PLANE");
  ASSERT_EQ(Start("kestrova").ExitCode, 0) << Log("kestrova");
  // Direct wave 0.5 m up (the Ricker peaks 6 ns after its start), reflection
  // 2 x 3 m later; (2 - 3) / (2 + 3) = -0.2.
  ExpectOracle({"reflection", Raw("PLANEEY.DAT").string(), "21", Format("%.6f", 0.5 / 0.15 / 0.1 + 60),
                Format("%.6f", 6 / 0.15 / 0.1), "-0.2", "0.05"});
}

TEST_F(CompanionProgramsTest, ConductivityDampsAPlaneWaveByItsAttenuation) {
  // 0.01 S/m in permittivity 4: alpha = sigma Z0 / (2 sqrt(4)) = 0.94 per m.
  FdTaskFields s;
  s.dx = 0.025;
  s.xEnd = 10, s.zEnd = 6;
  s.sourceType = 1, s.sourceZ = 1.5;
  // A vertical line of receivers from 2.5 m to 3.5 m, 41 traces, so that first and last are 1 m
  // apart along the path of the plane wave.
  s.recXStart = s.recXEnd = 5, s.recZStart = 2.5, s.recZEnd = 3.5;
  s.tMax = 40;
  s.conductivity = 0.01;
  WriteFdTask(s, "LOSS");
  ASSERT_EQ(Start("kestrova").ExitCode, 0) << Log("kestrova");
  ResetProgramState();
  const vtest::ReadProfile p = vtest::ReadConvertedProfile(Raw("LOSSEY.DAT").string());
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(p.traces, 41);
  auto peak = [](const std::vector<float>& t) {
    float m = 0;
    for (float v : t) m = std::max(m, std::fabs(v));
    return double(m);
  };
  const double alpha = 0.01 * 376.73 / (2 * 2);
  // exp(-0.94) is about 0.39. A plane wave does not spread, so the loss between the two traces
  // comes from the conductivity alone.
  EXPECT_NEAR(peak(p.data[40]) / peak(p.data[0]), std::exp(-alpha * 1.0), 0.05);
  // Far below a recorder's counts: the header scales the largest amplitude to
  // the display's half range, in colours and in wiggles.
  double largest = 0;
  for (const auto& t : p.data) largest = std::max(largest, peak(t));
  EXPECT_NEAR(Plot.PlotScale * largest, 2048, 1);
  EXPECT_FLOAT_EQ(Plot.WiggleScale, 0.01f * Plot.PlotScale);
}

TEST_F(CompanionProgramsTest, AbsorbingBordersReturnLittleOfWhatWallsReflect) {
  FdTaskFields s;
  s.xEnd = 5, s.zEnd = 5, s.sourceX = 2.5, s.sourceZ = 2.5;
  s.recXStart = 0.5, s.recXEnd = 4.5, s.recZStart = s.recZEnd = 2.5;
  s.tMax = 90;
  // Runs one task twice with nothing but the border changed, 0 for walls and 1 for absorbing. The
  // names differ so that both results remain for the comparison.
  for (int boundary : {0, 1}) {
    s.boundary = boundary;
    WriteFdTask(s, boundary == 0 ? "WALLS" : "ABSORB");
    ASSERT_EQ(Start("kestrova").ExitCode, 0) << Log("kestrova");
  }
  // The direct wave has passed every receiver after 30 ns.
  ExpectOracle({"late-energy", Raw("ABSORBEY.DAT").string(), Raw("WALLSEY.DAT").string(), "300", "0.05"});
}

TEST_F(CompanionProgramsTest, ExplodingReflectorArrivesAtTwoWayTime) {
  // Acoustic, 2000 m/s, a reflector at 50 m with strength 0.2, receivers at
  // 10 m: 2 x 40 m / 2 m/ms = 40 ms two-way, plus the Ricker's onset of
  // 1.2 periods, in output samples of 2 x DeltaT.
  FdTaskFields s;
  s.waveType = 11, s.sourceType = 2, s.period = 20;
  s.xEnd = 200, s.zEnd = 100, s.dx = 1;
  s.recXStart = 50, s.recXEnd = 150, s.recZStart = s.recZEnd = 10;
  s.tMax = 100, s.dt = 0.2;
  s.permittivity = [](double, double) { return 2000.0; };
  WriteFdTask(s, "ZERO");
  // Comes after WriteFdTask, which names M.FDQ but does not write it. 200 m by 100 m at 1 m are
  // 201 by 101 nodes, and the raster has to match that.
  WriteRaster(Model("M.FDQ"), 201, 101, [](int, int k) { return k == 49 ? 0.2 : 0.0; }, "%12.5f");
  ASSERT_EQ(Start("kestrova").ExitCode, 0) << Log("kestrova");
  ResetProgramState();
  const vtest::ReadProfile p = vtest::ReadConvertedProfile(Raw("ZEROPT.DAT").string());
  ASSERT_TRUE(p.ok);
  // 100 ms at 0.2 ms are 500 steps; half of them and the start make 251 samples.
  EXPECT_EQ(p.samples, 251) << "half of TMax in steps of DeltaT";
  EXPECT_FLOAT_EQ(p.timeIncrement, 0.4f);
  // Receivers stand 1 m apart from 50 m to 150 m, so index 50 is the one in the middle of the
  // model.
  const std::vector<float>& middle = p.data[50];
  size_t peak = 0;
  for (size_t k = 0; k < middle.size(); ++k)
    if (std::fabs(middle[k]) > std::fabs(middle[peak])) peak = k;
  // Twice the frequency shortens the onset to 12 ms, which the two-way axis shows as 24 ms: (40 +
  // 24) / 0.4 = sample 160. The tolerance of 15 samples is 6 ms.
  const double expected = (40.0 + 2 * 1.2 * 20 / 2) / 0.4;
  EXPECT_NEAR(double(peak), expected, 15) << "two-way time of the reflector";
  EXPECT_GT(std::fabs(middle[peak]), 0.0f);
}

TEST_F(CompanionProgramsTest, ElasticDisplacementsAreTheDerivativesOfTheirPotential) {
  // Above a P source the motion is vertical; above an S source horizontal.
  struct Case {
    const char* name;
    int excitation[2];
    bool vertical;
  };
  const Case cases[] = {{"P", {1, 0}, true}, {"S", {0, 1}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FdTaskFields s;
    s.waveType = 10, s.period = 20;  // 50 Hz; 2000 m/s P, 1200 m/s S
    // Both slots are set, because the defaults already excite slot 1 and a P source would
    // otherwise carry an S source with it.
    s.excitation[0] = c.excitation[0], s.excitation[1] = c.excitation[1];
    s.registration[0] = s.registration[1] = 1;
    s.xEnd = 200, s.zEnd = 100, s.dx = 1;
    s.sourceX = 100, s.sourceZ = 60;
    // Straight above the source, in the middle of the model, left and right mirror each other.
    // That symmetry cancels the motion across and is what makes the tiny bound below possible.
    s.recXStart = s.recXEnd = 100, s.recZStart = 10, s.recZEnd = 40;
    s.tMax = 60, s.dt = 0.2;
    s.permittivity = [](double, double) { return 2000.0; };
    WriteFdTask(s, c.name);
    ASSERT_EQ(Start("kestrova").ExitCode, 0) << Log("kestrova");
    ResetProgramState();
    const vtest::ReadProfile wz = vtest::ReadConvertedProfile(Raw(std::string(c.name) + "WZ.DAT").string());
    const vtest::ReadProfile ux = vtest::ReadConvertedProfile(Raw(std::string(c.name) + "UX.DAT").string());
    ASSERT_TRUE(wz.ok && ux.ok);
    EXPECT_EQ(Profile.TimeDimension, "ms");
    auto energy = [](const vtest::ReadProfile& p) {
      double e = 0;
      for (const auto& t : p.data)
        for (float v : t) e += double(v) * v;
      return e;
    };
    const double along = c.vertical ? energy(wz) : energy(ux), across = c.vertical ? energy(ux) : energy(wz);
    EXPECT_GT(along, 0.0);
    // Compared with the other component rather than with 0, since rounding may leave a trace of
    // energy.
    EXPECT_LT(across, 1e-6 * along);
  }
}

TEST_F(CompanionProgramsTest, FreeSurfaceSendsBackAGhostOfOppositeSign) {
  // Acoustic, 2000 m/s, 200 Hz; source 40 m deep, receiver at 20 m: the
  // direct wave after 10 ms, the surface ghost (60 m) after 30 ms.
  FdTaskFields s;
  s.waveType = 11, s.period = 5;
  s.xEnd = 200, s.zEnd = 100, s.dx = 1;
  s.sourceX = 100, s.sourceZ = 40;
  s.recXStart = s.recXEnd = 100, s.recZStart = s.recZEnd = 20;
  s.tMax = 60, s.dt = 0.2;
  s.permittivity = [](double, double) { return 2000.0; };
  for (int free : {0, 1}) {
    s.freeSurface = free;
    WriteFdTask(s, free ? "FREE" : "BURIED");
    ASSERT_EQ(Start("kestrova").ExitCode, 0) << Log("kestrova");
  }
  ResetProgramState();
  const vtest::ReadProfile free = vtest::ReadConvertedProfile(Raw("FREEPT.DAT").string());
  const vtest::ReadProfile buried = vtest::ReadConvertedProfile(Raw("BURIEDPT.DAT").string());
  ASSERT_TRUE(free.ok && buried.ok);
  ASSERT_EQ(free.traces, 1);
  // The difference of the two runs is the ghost alone; it is the direct wave
  // 100 samples (20 ms) later, weaker and of opposite sign.
  double direct = 0, ghost = 0, product = 0;
  // Samples 40 to 129 hold the direct wave, which peaks near 80: 10 ms of travel plus 6 ms of
  // onset at 0.2 ms. The ghost is read 100 samples later, up to index 229, still inside the 301
  // samples of a trace.
  for (size_t k = 40; k < 130; ++k) {
    const double d = buried.data[0][k], g = double(free.data[0][k + 100]) - buried.data[0][k + 100];
    direct += d * d, ghost += g * g, product += d * g;
  }
  // The ghost has travelled 60 m against 20 m, and in 2D energy falls roughly with distance, so
  // about a third is expected, between the two bounds.
  EXPECT_GT(ghost, 0.1 * direct);
  EXPECT_LT(ghost, direct);
  // Normalised by both energies, -1 would be a perfect mirror image; -0.8 leaves room for a
  // changed shape while still demanding the opposite sign.
  EXPECT_LT(product, -0.8 * std::sqrt(direct * ghost));
}

// ------------------------------------------------------------------ outputs

TEST_F(CompanionProgramsTest, SnapshotsAsProfileAndAsTextTheImportReads) {
  FdTaskFields s;
  s.xEnd = 4, s.zEnd = 3, s.sourceX = 1, s.sourceZ = 1.5;
  // Thinning by 2 turns the 0.05 m raster into 0.1 m, hence 41 columns and 31 samples; 40 steps of
  // 0.1 ns put the snapshots at 0, 4, 8, 12 and 16 ns.
  s.tMax = 16, s.xzScaling = 2, s.timeScaling = 40;
  s.outputType = 2;
  WriteFdTask(s, "SNAP");
  ASSERT_EQ(Start("kestrova").ExitCode, 0) << Log("kestrova");
  // 41 columns of 31 samples, a snapshot every 4 ns: five of them.
  ExpectOracle({"snapshots", Raw("SNAPEY.DAT").string(), "41", "5", "0.1", "0.15", "4", "11", "16"});

  s.outputType = 4;
  WriteFdTask(s, "SNAP");
  ASSERT_EQ(Start("kestrova").ExitCode, 0) << Log("kestrova");
  const fs::path text = project.root() / "ASCII" / "SNAP.EY";
  ASSERT_TRUE(fs::exists(text));

  // Import code 35 makes a profile of the text; it holds the same snapshots.
  ResetProgramState();
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
  const vtest::ReadProfile snap = vtest::ReadConvertedProfile(Raw("SNAPEY.DAT").string());
  ASSERT_TRUE(snap.ok);
  // Moved away after it has been read, so that the import cannot meet it and the search below
  // finds nothing but the import's own profile.
  fs::rename(Raw("SNAPEY.DAT"), project.root() / "SNAPEY.DAT");
  fs::remove(Raw("SNAPEY.PAR"));
  ResetProgramState();
  // The reset above has cleared the globals, so the project has to be made current again before
  // the import settings are filled in.
  project.MakeCurrentProject();
  Dirs.ImportDirectory = (project.root() / "ASCII").string();
  vtest::SetConversionStartSettings("FD-total wavefield");
  SetFormatDefaults();
  // The file list counts from 1.
  Import.FileNameListCount = 1;
  Import.FileNameList[1] = "SNAP.EY";
  bool error = false;
  ConvertImportFiles(true, 1048576, error, 35);
  ASSERT_FALSE(error);
  std::vector<fs::path> outputs;
  for (const auto& e : fs::directory_iterator(project.rawData()))
    if (e.path().extension() == ".DAT") outputs.push_back(e.path());
  ASSERT_EQ(outputs.size(), 1u);
  const vtest::ReadProfile imported = vtest::ReadConvertedProfile(outputs[0].string());
  ASSERT_TRUE(imported.ok);
  EXPECT_EQ(imported.traces, 41 * 5);
  EXPECT_EQ(imported.samples, 31);
  EXPECT_FLOAT_EQ(imported.traceIncrement, 0.1f);
  ASSERT_EQ(imported.data.size(), snap.data.size());
  double peak = 0;
  for (const auto& t : snap.data)
    for (float v : t) peak = std::max(peak, double(std::fabs(v)));
  // Without this, two profiles full of zeros would pass the comparison below.
  ASSERT_GT(peak, 0);
  // The relative part allows for the digits the text keeps, the part tied to the peak for samples
  // close to 0, where a relative bound would leave no room.
  for (size_t t = 0; t < snap.data.size(); ++t)
    for (size_t k = 0; k < snap.data[t].size(); ++k)
      ASSERT_NEAR(imported.data[t][k], snap.data[t][k], 1e-3 * std::fabs(snap.data[t][k]) + 1e-9 * peak)
          << "trace " << t + 1 << " sample " << k + 1;
  // A snapshot takes 41 traces, so index 41 is the first trace of the second one.
  EXPECT_EQ(imported.headers[41].EnsembleNumber, 2);
}

// ---------------------------------------------------------------- raytracer

class NetworkRaytracerTest : public CompanionProgramsTest {
 protected:
  // PALLIT.DAT and its files for a 2D raster of nx x nz nodes at spacing 1
  // from (0, 0); velocities by node.
  void WriteNetworkTask(int nx, int nz, int star, double sourceX, double sourceZ,
                        const std::vector<std::pair<double, double>>& receivers,
                        const std::function<double(int, int)>& velocity, const char* format = "%8.2f") {
    WriteRaster(Model("V.FDP"), nx, nz, velocity, format);
    auto field = [](double v) { return Format("%12.2f", v); };
    // Depth comes before distance throughout these files, so nz stands ahead of nx although the
    // arguments are in the other order.
    std::string control = std::to_string(nz) + " " + std::to_string(nx) + " /\r\n";
    // The extents reach half a cell beyond the outer nodes: 40 nodes at 0 to 39 span -0.5 to 39.5.
    control += field(-0.5) + field(nz - 0.5) + field(-0.5) + field(nx - 0.5) + " /\r\n";
    control += std::to_string(star) + "\r\n/\r\n";
    // The quotes keep a "/" inside a path apart from the "/" that ends a list.
    auto q = [](const fs::path& p) { return "'" + p.string() + "'"; };
    control += q(Model("S.NSO")) + " " + q(Model("S.NRE")) + " " + q(project.root() / "ASCII" / "S.NRA") + " /\r\n/\r\n";
    control += "' ' " + q(Model("V.FDP")) + " " + q(Model("V.FDI")) + " " + q(project.root() / "ASCII" / "S.NTT") +
               " '' /\r\n";
    WriteText(Exchange() / "PALLIT.DAT", control);
    WriteText(Model("S.NSO"), "/\r\n" + field(sourceZ) + field(sourceX) + field(0) + field(0) + " /\r\n/\r\n");
    std::string rec = "/\r\n";
    // Receivers arrive as (x, z) pairs and are written depth first.
    for (const auto& [x, z] : receivers) rec += field(z) + field(x) + field(0) + " /\r\n";
    WriteText(Model("S.NRE"), rec + "/\r\n");
  }
  fs::path Listing() const { return project.root() / "ASCII" / "S.NRA"; }
};

TEST_F(NetworkRaytracerTest, RefusesBadTasksWithALogLine) {
  struct Case {
    const char* name;
    // Runs after a complete good task has been written and damages one file of it.
    std::function<void()> spoil;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"no PALLIT.DAT", [&] { fs::remove(Exchange() / "PALLIT.DAT"); }, "control file"},
      {"star size 0", [&] {
         std::string t = ReadText(Exchange() / "PALLIT.DAT");
         // Relies on the star size 5 passed below standing alone on its line; with another value
         // find would come up empty and replace would throw.
         t.replace(t.find("\r\n5\r\n"), 5, "\r\n0\r\n");
         WriteText(Exchange() / "PALLIT.DAT", t);
       }, "star size"},
      {"raster not of whole fields", [&] { WriteText(Model("V.FDP"), "   1.00   2.00\r\n   3.0\r\n"); }, "raster file"},
      {"source outside", [&] { WriteText(Model("S.NSO"), "/\r\n" + Format("%12.2f", 50) + Format("%12.2f", 1) + Format("%12.2f", 0) + Format("%12.2f", 0) + " /\r\n/\r\n"); }, "source outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes all files anew for each case, so the damage of one does not reach the next.
    WriteNetworkTask(10, 10, 5, 1, 1, {{8, 8}}, [](int, int) { return 100.0; });
    c.spoil();
    const ProcessOutcome r = Start("pallit");
    ASSERT_TRUE(r.Started);
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_NE(Log("pallit").find(c.logged), std::string::npos) << Log("pallit");
    EXPECT_FALSE(fs::exists(Listing()));
  }
}

TEST_F(NetworkRaytracerTest, TimesEqualScipyDijkstraOnTheSameStarGraph) {
  // Two layers, a slow lens and a hole without velocity (the 8-character
  // fields of the network raster).
  const int nx = 60, nz = 40;
  auto velocity = [](int i, int k) {
    // 5 columns by 20 rows without velocity, the 100 cells the log has to report.
    if (i >= 25 && i < 30 && k >= 10 && k < 30) return 0.0;
    if ((i - 40) * (i - 40) + (k - 12) * (k - 12) < 36) return 60.0;
    return k < 20 ? 100.0 : 173.2;
  };
  std::vector<std::pair<double, double>> receivers;
  // 20 receivers along the top and 10 down the right side, so rays have to pass around the hole
  // and through or past the lens.
  for (int i = 0; i < nx; i += 3) receivers.push_back({double(i), 0.0});
  for (int k = 1; k < nz; k += 4) receivers.push_back({double(nx - 1), double(k)});
  WriteNetworkTask(nx, nz, 4, 5, 2, receivers, velocity);
  ASSERT_EQ(Start("pallit").ExitCode, 0) << Log("pallit");
  EXPECT_NE(Log("pallit").find("100 cells without a finite velocity"), std::string::npos) << Log("pallit");
  // The source goes to the script depth first, 2 and then 5. The script reads the same raster file
  // as the program, so both see the velocities as rounded to two decimals.
  ExpectOracle({"network", Model("V.FDP").string(), std::to_string(nx), std::to_string(nz), "1", "0", "0", "4", "2",
                "5", Listing().string(), "1e-4"});

  // The listing: "/", rays from the receiver back to the source, "/" after
  // each, two more at the end; node lines in fields of 14, 14, 12 and 14.
  const std::string listing = ReadText(Listing());
  EXPECT_EQ(listing.substr(0, 3), "/\r\n");
  EXPECT_EQ(listing.substr(listing.size() - 9), "/\r\n/\r\n/\r\n");
  // Skips the opening "/" line, which takes three characters with its CR LF.
  const std::string first = listing.substr(3, listing.find("\r\n", 3) - 3);
  EXPECT_EQ(first.size(), 14u + 14 + 12 + 14 + 2) << first;
  // A ray starts at its receiver, and the first receiver is the corner at depth 0 and distance 0.
  EXPECT_EQ(first.substr(0, 28), "      0.000000      0.000000");
  EXPECT_EQ(first.substr(28, 12), "    0.000000");
  const std::string travelTimes = ReadText(project.root() / "ASCII" / "S.NTT");
  // One line of travel time for each receiver, 30 here.
  EXPECT_EQ(std::count(travelTimes.begin(), travelTimes.end(), '\n'), long(receivers.size()));
}

TEST_F(NetworkRaytracerTest, HomogeneousTimesAreDistanceOverVelocityAtStarFive) {
  const int n = 81;
  std::vector<std::pair<double, double>> receivers;
  for (int k = 0; k < n; k += 8) receivers.push_back({double(n - 1), double(k)});
  for (int i = 0; i < n; i += 8) receivers.push_back({double(i), double(n - 1)});
  WriteNetworkTask(n, n, 5, 0, 0, receivers, [](int, int) { return 2500.0; }, "%12.4f");
  ASSERT_EQ(Start("pallit").ExitCode, 0) << Log("pallit");
  // The two extra values, velocity and tolerance, have the script compare the times with the
  // straight line as well, where a network path may be slightly too long.
  ExpectOracle({"network", Model("V.FDP").string(), std::to_string(n), std::to_string(n), "1", "0", "0", "5", "0",
                "0", Listing().string(), "1e-4", "2500", "0.005"});
}

}  // namespace

namespace {

TEST_F(NetworkRaytracerTest, ThreeDimensionalRunsCrossPlanesAndListTheirY) {
  const int n = 21;
  auto field = [](double v) { return Format("%12.2f", v); };
  // WriteNetworkTask lays out two dimensions only, so this task is written by hand with 21 equal
  // planes.
  WriteRaster(Model("V.FDP"), n, n, [](int, int) { return 1000.0; }, "%8.2f", n);
  std::string control = "21 21 21 /\r\n";
  for (int a = 0; a < 3; ++a) control += field(-0.5) + field(n - 0.5);
  control += " /\r\n3\r\n/\r\n";
  auto q = [](const fs::path& p) { return "'" + p.string() + "'"; };
  control += q(Model("S.NSO")) + " " + q(Model("S.NRE")) + " " + q(Listing()) + " /\r\n/\r\n";
  control += "' ' " + q(Model("V.FDP")) + " " + q(Model("V.FDI")) + " '' '' /\r\n";
  WriteText(Exchange() / "PALLIT.DAT", control);
  WriteText(Model("S.NSO"), "/\r\n" + field(0) + field(0) + field(0) + field(0) + " /\r\n/\r\n");
  // (depth, x, y): along a star direction (1, 2, 2), and off every direction.
  WriteText(Model("S.NRE"), "/\r\n" + field(10) + field(20) + field(20) + " /\r\n" + field(7) + field(20) + field(13) +
                                " /\r\n/\r\n");
  ASSERT_EQ(Start("pallit").ExitCode, 0) << Log("pallit");
  std::istringstream listing(ReadText(Listing()));
  std::string line;
  // Collects the opening node line of each ray, which belongs to the receiver and so carries the
  // full travel time.
  std::vector<std::vector<double>> firsts;
  bool inRay = false;
  std::getline(listing, line);
  while (std::getline(listing, line)) {
    std::istringstream items(line);
    std::vector<double> v;
    double x;
    while (items >> x) v.push_back(x);
    // A node line holds at least four numbers. A "/" line yields none and clears inRay, so the
    // next node line counts as the start of a new ray.
    if (v.size() >= 4 && !inRay) firsts.push_back(v);
    inRay = v.size() >= 4;
  }
  ASSERT_EQ(firsts.size(), 2u);
  EXPECT_DOUBLE_EQ(firsts[0][2], 20.0) << "the third column holds y in 3D";
  EXPECT_NEAR(firsts[0][3], 30.0, 1e-4) << "1000 x 30 m / 1000: a straight star edge";
  // The straight distance is the root of 618, about 24.86. No star direction leads there, so the
  // path bends and may be up to 3 percent longer, but not shorter.
  EXPECT_NEAR(firsts[1][3], std::sqrt(49.0 + 400 + 169), 0.03 * std::sqrt(49.0 + 400 + 169));
  EXPECT_GT(firsts[1][3], std::sqrt(49.0 + 400 + 169) - 1e-9) << "a network path is never shorter than the line";
}

}  // namespace
