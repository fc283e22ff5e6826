// The 3D-Radar imports: ".vol"/".nav" files and ".3dr" HDF5 files written by
// radar_fixtures.py, the frequency path against numpy's inverse FFT, and the
// converted profile opened in the 2D window.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "display/Palettes.h"
#include "import/RadarHdf5Import.h"
#include "import/RadarImportFixture.h"
#include "import/RadarImportOutput.h"
#include "import/RadarVolumeImport.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/AnalysisState.h"
#include "state/ImportState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "support/ImportFixtures.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "support/ReaderMutations.h"

namespace fs = std::filesystem;

namespace {

using namespace radar_test;

// Three channels of five scans are joined into one profile of 15 traces with 8 samples each. There
// are only four navigation records, so the last scan of each channel has no position.
TEST_F(RadarImportTest, VolumeIntoOneProfile) {
  WriteVolume(8, 3, 5, 32, 200, 4);
  // Starts with the opposite of the expected result, so the check passes only if the importer sets
  // it.
  bool failed = true;
  Import3DRadarVolume(failed);
  ASSERT_FALSE(failed);
  const std::vector<fs::path> out = Outputs();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].filename(), "RADAR___.DAT");
  const ReadBack r = ReadProfile(out[0]);
  EXPECT_EQ(r.header.DataFormatCode, 3);
  EXPECT_EQ(r.header.NumberOfTraces, 15);
  EXPECT_EQ(r.header.NumberOfSamples, 8);
  // The volume states 2.5E-10 s, which is 0.25 ns; eight samples then make the time range of 2.
  EXPECT_FLOAT_EQ(r.header.TimeIncrement, 0.25f) << "DeltaZ in ns";
  EXPECT_FLOAT_EQ(r.header.TimeRange, 2);
  EXPECT_FLOAT_EQ(r.header.TraceIncrement, 0.05f) << "SampleSpacingX";
  EXPECT_FLOAT_EQ(Import.LineDistance, 0.3f);
  for (int c = 0; c < 3; ++c)
    for (int s = 0; s < 5; ++s) {
      // Traces are stored channel after channel: the fourth scan of the second channel is trace 1
      // * 5 + 3 = 8.
      const size_t t = size_t(c * 5 + s);
      SCOPED_TRACE(t);
      EXPECT_EQ(r.traces[t].EnsembleNumber, c + 1);
      EXPECT_EQ(r.traces[t].TraceNumber, 0);
      EXPECT_EQ(r.traces[t].Marker, 0);
      // The script encodes the place of a sample in its value, so channel index 2, scan index 3
      // and sample index 7 must hold 2003.007. Any mix-up of the three dimensions shows at once.
      for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(r.samples[t][size_t(i)], float(c * 1000 + s) + float(i) / 1000);
      // Every channel reads the scan records from the first; the fifth scan
      // has none.
      EXPECT_NEAR(r.traces[t].ShotX, s < 4 ? 59 + s / 100.0 : 0, 1e-9);
      EXPECT_NEAR(r.traces[t].ShotY, s < 4 ? 10 + s / 100.0 : 0, 1e-9);
      EXPECT_EQ(r.traces[t].ReceiverX, r.traces[t].ShotX);
    }
  // Channel offset file: relative time x mean velocity (2.5), offset.
  std::ifstream offsets(project.root() / "ASCII" / "CorrectOffset.txt", std::ios::binary);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(offsets, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  // The line of the second channel: a relative time of 0.5 times 2.5 is 1.25. The offset 0.3 is
  // held in single precision, hence the digits after the zeros.
  EXPECT_EQ(lines[1], "2 1.25000000000000E+0000 3.00000011920929E-0001\r");
  const std::vector<std::string> report = ReportLines();
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0].size(), 81u) << "80 characters and CR";
  EXPECT_TRUE(fs::exists(project.rawData() / "MESSROH.PAR"));
  EXPECT_TRUE(prompter->shown.empty());
}

// In this mode each channel becomes its own numbered file. With 64 bits a sample is a pair of
// floats, of which the first is imported.
TEST_F(RadarImportTest, VolumeParallelLinesAndComplexSamples) {
  Import.ImportCombineMode = "parallel lines";
  Profile.StartY = 1;
  Profile.EndY = 1;
  WriteVolume(4, 3, 2, 64, 60, 2);  // no text part: the samples start at byte 60
  bool failed = true;
  Import3DRadarVolume(failed);
  ASSERT_FALSE(failed);
  const std::vector<fs::path> out = Outputs();
  ASSERT_EQ(out.size(), 3u);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(out[size_t(c)].filename(), "RADAR00" + std::to_string(c) + ".DAT");
    const ReadBack r = ReadProfile(out[size_t(c)]);
    EXPECT_EQ(r.header.NumberOfTraces, 2);
    EXPECT_FLOAT_EQ(r.header.MultiChannelNumber, float(c + 1));
    EXPECT_FLOAT_EQ(r.header.TimeIncrement, 1) << "no DeltaZ";
    // The third channel starts at 1 + 2 * 0.3 = 1.6.
    EXPECT_NEAR(r.header.StartY, 1 + 0.3 * c, 1e-6) << "one more line distance per channel";
    EXPECT_FLOAT_EQ(r.samples[1][3], float(c * 1000 + 1) + 0.003f) << "the first float of each pair";
  }
}

TEST_F(RadarImportTest, VolumeWithoutNavigationAndCancelled) {
  // Two channels of 30 scans would make 60 traces; the cancel comes within the first channel.
  WriteVolume(4, 2, 30, 32, 100);
  progress->cancelAfterPoints = 3;  // "please wait", trace 10, trace 20
  bool failed = true;
  Import3DRadarVolume(failed);
  // A cancel is no failure: the traces written so far remain as a readable profile.
  ASSERT_FALSE(failed);
  const ReadBack r = ReadProfile(Outputs().at(0));
  EXPECT_EQ(r.header.NumberOfTraces, 20) << "stopped after the trace of the Cancel";
  // The spacing comes from the navigation file, so without one the increment is 1.
  EXPECT_FLOAT_EQ(r.header.TraceIncrement, 1);
  EXPECT_EQ(r.traces[5].ShotX, 0);
  EXPECT_FALSE(fs::exists(project.root() / "ASCII" / "CorrectOffset.txt"));
  EXPECT_TRUE(std::find(progress->lines.begin(), progress->lines.end(), "import trace no: 20") !=
              progress->lines.end());
}

TEST_F(RadarImportTest, VolumeCountsMustFitTheFile) {
  // 3 channels of 5 scans promised, the samples of 4 scans written.
  WriteVolume(8, 3, 4, 32, 200);
  // Opened for reading and writing, because an output-only stream would empty the file.
  std::fstream f(input() / "LINE01.vol", std::ios::in | std::ios::out | std::ios::binary);
  // Byte 16 holds the scan count with its highest byte first. Raising it to 5 leaves the file one
  // scan per channel too short.
  f.seekp(16);
  f.put(0).put(0).put(0).put(5);
  // Writes the patch to disk before the importer opens the file.
  f.close();
  bool failed = false;
  Import3DRadarVolume(failed);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText(kCheckMessage));
  EXPECT_TRUE(Outputs().empty());

  // A file that cannot be opened says so; no file chosen fails without a word.
  prompter->clear();
  Import.FileNameList[1] = "missing.vol";
  Import3DRadarVolume(failed);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("error during opening inputdatafile " + ShownName(Import.ImportInputFileName)));
  prompter->clear();
  // Slot 1 still holds a name; the count alone decides that nothing was chosen.
  Import.FileNameListCount = 0;
  Import3DRadarVolume(failed);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->shown.empty());
}

// Damaged volumes and navigation files: refused with a message, or a whole
// profile of what could be read.
TEST_F(RadarImportTest, DamagedVolumesAreRefusedOrConvertedWhole) {
  using namespace mutation;
  WriteVolume(4, 2, 5, 32, 200, 5);
  const fs::path volume = input() / "LINE01.vol", navigation = input() / "LINE0.nav";
  // The intact bytes of both files are kept, so every mutation starts from a good pair and damages
  // do not add up.
  const std::vector<uint8_t> volumeBytes = vtest::ReadBytes(volume), navigationBytes = vtest::ReadBytes(navigation);
  struct Target {
    fs::path file;
    std::vector<Mutation> mutations;
  };
  // The counts are 4-byte numbers at bytes 4 to 20 of the volume header; byte 16 is the scan count
  // also patched in the test before.
  const Target targets[] = {
      {volume, Join({Counts("header length", 4, 4, true), Counts("samples", 8, 4, true),
                     Counts("channels", 12, 4, true), Counts("scans", 16, 4, true), Counts("bits", 20, 4, true),
                     // Texts of the same length: the samples stay where the header says.
                     Replacements("DeltaZ", "2.5E-10", {"1.0E300", "-1     ", "0      ", "1.0E-60"}),
                     Truncations({0, 30, 200, -1})})},
      {navigation, Join({Replacements("spacing", "SampleSpacingX=\"0.05\"", {"SampleSpacingX=\"1e300\"",
                                                                             "SampleSpacingX=\"-1\""}),
                         JunkTexts(), Truncations({10})})},
  };
  for (const Target& t : targets)
    for (const Mutation& m : t.mutations) {
      SCOPED_TRACE(t.file.filename().string() + ": " + m.name);
      // Removes data and parameter files of the previous pass; otherwise a refused import would
      // seem to have left a profile.
      for (const fs::path& f : Outputs()) {
        fs::remove(f);
        fs::remove(fs::path(f).replace_extension(".PAR"));
      }
      prompter->clear();
      // Both files are restored, not only the target, since the pass before may have damaged the
      // other one.
      vtest::WriteBytes(volume, volumeBytes);
      vtest::WriteBytes(navigation, navigationBytes);
      std::vector<uint8_t> bytes = vtest::ReadBytes(t.file);
      m.apply(bytes);
      vtest::WriteBytes(t.file, bytes);
      bool failed = false;
      Import3DRadarVolume(failed);
      Leftovers left;
      EXPECT_TRUE(ProfilesAreWhole(project.rawData(), left));
      // Caps the output at eight times the volume plus 1 MiB, so a damaged count cannot blow up a
      // small input into a huge profile.
      EXPECT_LE(left.bytes, 8 * int64_t(volumeBytes.size()) + (1 << 20));
      // Making nothing is allowed only together with the failure flag and a message.
      if (left.profiles == 0) {
        EXPECT_TRUE(failed);
        EXPECT_FALSE(prompter->shown.empty());
      }
    }
}

// The fixture has two channels of three scans with six samples each.
TEST_F(RadarImportTest, Hdf5TimeDomainWithEvents) {
  Write3dr("time");
  Import.ReadTraceInc = true;
  bool failed = true;
  Import3DRadarHdf5(failed);
  ASSERT_FALSE(failed);
  const ReadBack r = ReadProfile(Outputs().at(0));
  EXPECT_EQ(r.header.NumberOfTraces, 6);
  EXPECT_EQ(r.header.NumberOfSamples, 6);
  EXPECT_FLOAT_EQ(r.header.TimeIncrement, 0.1f);
  EXPECT_NEAR(r.header.StartTime, -2, 1e-9) << "minTime in ns";
  EXPECT_FLOAT_EQ(r.header.TraceIncrement, 0.025f) << "samplingInterval of /setup";
  EXPECT_FLOAT_EQ(Import.LineDistance, 0.075f);
  for (int l = 0; l < 2; ++l)
    for (int c = 0; c < 3; ++c) {
      // As with the volumes, the channel is the outer order: trace 4 is the second scan of the
      // second channel, and its samples run from 110 to 115.
      const size_t t = size_t(l * 3 + c);
      EXPECT_EQ(r.traces[t].EnsembleNumber, l + 1);
      for (int v = 0; v < 6; ++v) EXPECT_EQ(r.samples[t][size_t(v)], float(100 * c + 10 * l + v)) << t;
    }
  // Scan 1: category without a row gives 1; scan 2: the first of two events,
  // "Rock", the first text of COMMENT.FIL; scan 3: "None" gives 1.
  EXPECT_EQ(r.traces[0].Marker, 1);
  EXPECT_EQ(r.traces[1].Marker, 101);
  EXPECT_EQ(r.traces[2].Marker, 1);
  std::ifstream comments(project.root() / "COMMENT.FIL", std::ios::binary);
  std::string first;
  std::getline(comments, first);
  // Only the text itself is compared, because the rest of the line is not part of this check.
  EXPECT_EQ(first.substr(0, 4), "Rock");
}

TEST_F(RadarImportTest, Hdf5FrequencyDomainAgainstNumpy) {
  for (const char* name : {"freq", "freq-nodomain", "freq-high"}) {
    SCOPED_TRACE(name);
    // Each fixture converts into the same project, and at(0) below must find the profile of this
    // pass.
    for (const fs::path& f : Outputs()) fs::remove(f);
    // The same factor 3 is handed to the script below, so a scaling that was ignored or applied
    // twice would show.
    Profile.InputValueScaling = 3;
    Write3dr(name);
    // Answers the question for the time range, and is given anew on each pass.
    prompter->inputs = {"100"};
    bool failed = true;
    Import3DRadarHdf5(failed);
    ASSERT_FALSE(failed);
    const ReadBack r = ReadProfile(Outputs().at(0));
    EXPECT_NEAR(r.header.TimeIncrement, 1 / (4096 * 0.002), 1e-6);
    // The increment is 1 / (4096 * 0.002) = 0.12207 ns, and 100 ns divided by it is 819.2, so 819
    // whole samples fit.
    EXPECT_EQ(r.header.NumberOfSamples, 819);
    EXPECT_EQ(r.header.NumberOfTraces, 4);
    const ScriptResult o = RunTestScript(
        "radar_fixtures.py", {"oracle", (input() / (std::string(name) + ".3dr")).string(), "3", "819"});
    ASSERT_EQ(o.exitCode, 0) << o.output;
    std::istringstream lines(o.output);
    std::string line;
    // The script prints one line of numbers for each trace, in the order of the profile.
    for (size_t t = 0; t < r.samples.size(); ++t) {
      ASSERT_TRUE(std::getline(lines, line)) << t;
      std::istringstream values(line);
      const std::vector<float>& trace = r.samples[t];
      double expected = 0, largest = 0;
      size_t i = 0;
      for (; values >> expected; ++i) {
        ASSERT_LT(i, trace.size());
        largest = std::max(largest, std::fabs(expected));
        // The tolerance has a fixed part for values near zero and a relative part for large ones.
        EXPECT_NEAR(trace[i], expected, 1e-4 + 1e-4 * std::fabs(expected)) << t << " " << i;
      }
      // Catches a reference line that is shorter than the trace; the check inside the loop catches
      // a longer one.
      EXPECT_EQ(i, trace.size());
      // Guards against two all-zero results agreeing. The high-frequency fixture is left out of
      // this demand.
      if (std::string(name) != "freq-high") {
        EXPECT_GT(largest, 0.01);
      }
    }
  }
}

TEST_F(RadarImportTest, Hdf5Refusals) {
  struct Case {
    const char* fixture;
    const char* message;
  };
  for (const Case& c : {Case{"rank4", "Not five dimensions in dataset error!"}, Case{"time-70000", kCheckMessage},
                        Case{"freq-zerostep", "frequency step <= 0 - error!"}}) {
    SCOPED_TRACE(c.fixture);
    prompter->clear();
    prompter->inputs = {"50"};
    Write3dr(c.fixture);
    bool failed = false;
    Import3DRadarHdf5(failed);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(prompter->sawText(c.message));
    EXPECT_TRUE(Outputs().empty());
  }
  // The index-0 slab is held to the 80 % rule; No stops the import.
  ScopedFakeSystemInfo machine;
  // Six samples of three scans at 4 bytes are the 72 bytes. 80 % of 60 is 48, so the import has to
  // ask first.
  machine->total = 60;  // one channel: 72 bytes
  prompter->clear();
  // Queued after clear, so that it answers the memory question of this import.
  prompter->answers = {PromptAnswer::No};
  Write3dr("time");
  bool failed = false;
  Import3DRadarHdf5(failed);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(Outputs().empty());
}

TEST_F(RadarImportTest, Hdf5SamplingMustBeNumbersAndTheTimeStepPositive) {
  struct Case {
    const char* fixture;
    const char* attribute;
    const char* message;  // nullptr: imported
  };
  const char* const step = "frequency step <= 0 - error!";
  // Each case replaces one attribute of a valid fixture. Values that are not finite, or stop being
  // usable once held in single precision, get the general message, while a negative frequency step
  // has its own. The last two cases must import, which shows that the checks do not refuse too
  // much.
  const Case cases[] = {
      {"time", "deltaTime=nan", kCheckMessage},
      {"time", "deltaTime=inf", kCheckMessage},
      {"time", "deltaTime=-1e-10", kCheckMessage},
      {"time", "deltaTime=0", kCheckMessage},
      {"time", "deltaTime=1e-60", kCheckMessage},  // 0 as a single-precision increment
      {"time", "deltaTime=1e30", kCheckMessage},   // past single precision
      {"time", "minTime=nan", kCheckMessage},
      {"time", "minTime=1e300", kCheckMessage},
      {"time", "setup.samplingInterval=nan", kCheckMessage},
      {"time", "setup.antennaElementSpacing=-inf", kCheckMessage},
      {"freq", "frequencyStep=inf", kCheckMessage},
      {"freq", "frequencyStep=nan", kCheckMessage},
      {"freq", "frequencyStep=1e-300", kCheckMessage},  // an infinite time increment
      {"freq", "minFrequency=nan", kCheckMessage},
      {"freq", "frequencyStep=-2e6", step},
      {"freq", "minFrequency=1e300", nullptr},  // no bin within the spectrum: zero traces
      {"time", "deltaTime=2e-10", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + c.attribute);
    // The accepted cases expect exactly one file, and the refused ones none, so earlier output
    // must be gone.
    for (const fs::path& f : Outputs()) fs::remove(f);
    prompter->clear();
    prompter->inputs = {"100"};
    Import.ReadTraceInc = true;
    Write3dr(c.fixture, {c.attribute});
    // Starts with the wrong answer for either kind of case: false where a refusal is expected,
    // true where the import must succeed.
    bool failed = !c.message;
    Import3DRadarHdf5(failed);
    EXPECT_EQ(failed, c.message != nullptr);
    if (c.message) {
      EXPECT_TRUE(prompter->sawText(c.message));
      EXPECT_TRUE(Outputs().empty());
      continue;
    }
    ASSERT_EQ(Outputs().size(), 1u);
    const ReadBack r = ReadProfile(Outputs()[0]);
    EXPECT_GT(r.header.TimeIncrement, 0);
    // A finite increment is not enough, since the range and the start time are computed from the
    // attributes as well.
    EXPECT_TRUE(std::isfinite(r.header.TimeRange) && std::isfinite(r.header.StartTime));
  }
}

// With a single frequency bin the taper leaves nothing of the spectrum, so the import succeeds and
// every sample is exactly 0, without a tolerance.
TEST_F(RadarImportTest, OneBinSpectrumTapersToZero) {
  Write3dr("freq-onebin");
  prompter->inputs = {"10"};
  bool failed = true;
  Import3DRadarHdf5(failed);
  ASSERT_FALSE(failed);
  const ReadBack r = ReadProfile(Outputs().at(0));
  for (const std::vector<float>& trace : r.samples)
    for (float v : trace) EXPECT_EQ(v, 0);
}

}  // namespace
