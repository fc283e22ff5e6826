/*
 * Converts raster files to trace profiles and back, mixes two profiles by a layer raster, and
 * completes a coverage mask, each checked on small inputs whose results can be worked out by hand.
 * The fixture writes a raster with its parameter file, the conversion under test turns it into a
 * data file, and the traces are read back through the header. Much of the result travels through
 * shared globals: the header read sets the trace and sample counts, and one slot of the data file
 * names carries an output path. The mask test needs no files and holds a fast routine against a
 * plain one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "TomographyFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/RasterConversions.h"
#include "state/DisplaySettings.h"
#include "state/TraceBuffers.h"

namespace {

using namespace ttest;

class RasterConversionsTest : public mtest::ModellingTest {
 protected:
  // The base set-up has to run first, since it provides the project folder in which ROHDATA is
  // made; the data files of the tests are written there.
  void SetUp() override {
    ModellingTest::SetUp();
    fs::create_directories(project_.root() / "ROHDATA");
  }
  // A raster M1.FDP of (nx + 1)(ny + 1) columns of nz + 1 values from f, with its M1.FDR.
  void WriteM1(int nx, int nz, int ny, const std::function<float(int, int)>& f, int waveType = 11) {
    TModelParameters p;
    InitFDParameters(p);
    // NX, NZ and NY count intervals, so a raster has one more column, row and plane than these
    // numbers: nx = 99 gives 100 traces.
    p.NX = nx;
    p.NZ = nz;
    p.NY = ny;
    p.DeltaX = 0.5f;
    p.XStart = 2;
    p.XEnd = 2 + nx * 0.5f;
    p.WaveType = waveType;
    p.SourceType = -1;
    ASSERT_TRUE(WriteFDParameterFile(p, "M1"));
    std::string text;
    std::vector<float> column(size_t(nz + 1));
    for (int c = 0; c < (nx + 1) * (ny + 1); ++c) {
      for (int r = 0; r <= nz; ++r) column[size_t(r)] = f(c, r);
      AppendRasterBlock(text, column.data(), nz + 1, 12, 4);
    }
    // The stream is a temporary, closed at the end of the statement, so the raster is complete on
    // disk before a conversion opens it.
    std::ofstream(ModelPath("M1.FDP"), std::ios::binary) << text;
  }
  // Every trace of a data file, with the ensemble numbers of the headers.
  std::vector<std::vector<float>> Traces(const std::string& data, std::vector<int>* ensembles = nullptr) {
    // The header must be named and read before the loop, which takes its trace count and sample
    // count from Profile.
    Files.HeaderFileName = HeaderFileNameFromDataName(data);
    ReadParameterFile(0, 0, 0);
    RecordFile f;
    std::vector<std::vector<float>> out;
    if (!OpenTraceFileForReading(f, data)) return out;
    auto buffer = std::make_unique<FilterArray>();
    for (int t = 1; t <= Profile.NumberOfTraces; ++t) {
      // A file shorter than its header says ends the loop early, so the caller sees the loss as a
      // smaller number of traces. Samples start at index 1 of the buffer.
      if (!ReadTraceRecord(f, *buffer, Profile.NumberOfSamples)) break;
      out.emplace_back(buffer->begin() + 1, buffer->begin() + 1 + Profile.NumberOfSamples);
      if (ensembles) ensembles->push_back(CurrentTraceHeader.EnsembleNumber);
    }
    return out;
  }
  std::string Rohdata(const std::string& name) const { return (project_.root() / "ROHDATA" / name).string(); }
};

TEST_F(RasterConversionsTest, RasterToProfileSizesScalesAndUnits) {
  // The numerator runs from 0 to 99 * 50 + 49 = 4999, so the values span 1000 to 3000. That gives
  // the zero level 2000 in the middle and the plot scale 4096 / 2000 = 2.048.
  WriteM1(99, 49, 0, [](int c, int r) { return 1000 + 2000.0f * float(c * 50 + r) / (100 * 50 - 1); });
  ConvertRasterToDataFile(ModelPath("M1.FDP").string(), Rohdata("M1.DAT"), 1, false);
  EXPECT_EQ(Files.DataFileNames[7], Rohdata("M1.DAT"));
  const auto traces = Traces(Rohdata("M1.DAT"));
  ASSERT_EQ(traces.size(), 100u);
  EXPECT_EQ(traces[0].size(), 50u);
  EXPECT_NEAR(Plot.AmplitudeZeroLevel, 2000, 1e-3);
  EXPECT_NEAR(Plot.PlotScale, 2.048, 1e-6);
  EXPECT_EQ(Plot.AmplitudeUnit, "vp (m/s)");
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.5f);
  EXPECT_DOUBLE_EQ(Profile.StartX, 2);

  // Three planes are three ensembles; equal values keep the neutral scale.
  WriteM1(3, 4, 2, [](int, int) { return 7; });
  ConvertRasterToDataFile(ModelPath("M1.FDP").string(), Rohdata("M3.DAT"), 3, true);
  std::vector<int> ensembles;
  const auto cube = Traces(Rohdata("M3.DAT"), &ensembles);
  // Four columns in each of three planes make 12 traces, four to an ensemble.
  ASSERT_EQ(cube.size(), 12u);
  EXPECT_EQ(ensembles, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
  EXPECT_EQ(Plot.AmplitudeZeroLevel, 0);
  EXPECT_EQ(Plot.PlotScale, 1);
  EXPECT_EQ(Plot.AmplitudeUnit, "values");
}

TEST_F(RasterConversionsTest, ProfileToRasterAndTheBottomLayerMix) {
  const fs::path data = project_.root() / "ROHDATA" / "P.DAT";
  ASSERT_TRUE(mtest::WriteRasterSourceProfile(data, 20, 25, 100));
  std::string raster;
  ConvertDataFileToRaster(data.string(), raster);
  EXPECT_EQ(fs::path(raster).filename(), "dummy.fdp");
  TModelParameters p;
  ReadFDParameterFile(p, ModelPath("dummy.FDR").string());
  EXPECT_FLOAT_EQ(p.XEnd, 19.5f);
  EXPECT_FLOAT_EQ(p.ZEnd, 12);
  EXPECT_EQ(p.NX, 19);
  EXPECT_EQ(p.NZ, 24);
  const std::string text = mtest::ReadText(raster);
  // The 25 values of the first column fill lines of 10, 10 and 5 fields of 12 characters, each
  // line closed by two end-of-line characters, hence three line feeds.
  const std::string firstBlock = text.substr(0, 10 * 12 + 2 + 10 * 12 + 2 + 5 * 12 + 2);
  EXPECT_EQ(std::count(firstBlock.begin(), firstBlock.end(), '\n'), 3);
  EXPECT_EQ(std::stof(text.substr(0, 12)), 101);
  const std::vector<float> layers = ReadRasterValues(ModelPath("dummy.fdi"), 20, 25);
  EXPECT_EQ(layers.front(), 1);

  // The mix: a column with layers 1 1 2 2 3 3 takes the second file below 4.
  vtest::TraceFileOptions two;
  two.formatCode = 1;
  two.traceCount = 2;
  two.sampleCount = 6;
  two.sample = [](int, int) { return 1.0f; };
  const fs::path first = project_.root() / "ROHDATA" / "FIRST.DAT", second = project_.root() / "ROHDATA" / "SECOND.DAT";
  ASSERT_TRUE(vtest::WriteProfileTraces(first, two));
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(first.string());
  WriteParameterFile(false);
  two.sample = [](int, int) { return 2.0f; };
  ASSERT_TRUE(vtest::WriteProfileTraces(second, two));
  // The bottom layer is found per column: 3 in the first, 4 throughout the second. The first trace
  // therefore switches to the second file after four samples, and the second trace comes wholly
  // from it.
  const float layerValues[12] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4};
  std::string layerText;
  AppendRasterBlock(layerText, layerValues, 6, 12, -1);
  AppendRasterBlock(layerText, layerValues + 6, 6, 12, -1);
  std::ofstream(ModelPath("MIX.FDI"), std::ios::binary) << layerText;
  // The call below takes only its three inputs as arguments; the name of the result goes through
  // this global slot.
  Files.DataFileNames[7] = Rohdata("MIXED.DAT");
  MixRasterFiles(first.string(), second.string(), ModelPath("MIX.FDI").string());
  const auto mixed = Traces(Rohdata("MIXED.DAT"));
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0], (std::vector<float>{1, 1, 1, 1, 2, 2}));
  EXPECT_EQ(mixed[1], (std::vector<float>{2, 2, 2, 2, 2, 2}));
}

TEST_F(RasterConversionsTest, CoveredAreaRunningFlagsEqualThePlainInPlaceLoops) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    TCoverageMask a;
    a.Traces = 3 + int(random() % 12);
    a.Samples = 3 + int(random() % 12);
    a.M.resize(size_t(a.Traces * a.Samples));
    // One cell in two to one cell in seven is set, so both dense and sparse masks occur in the 200
    // rounds.
    const unsigned density = 2 + random() % 6;
    for (auto& m : a.M) m = random() % density == 0 ? 1 : 0;
    // One entry more than there are traces, because traces count from 1 and entry 0 stays unused.
    std::vector<int32_t> top(size_t(a.Traces) + 1);
    for (auto& t : top) t = int32_t(random() % 4);
    // Both routines change their mask in place, so the copy has to be taken before the first of
    // them runs.
    TCoverageMask b = a;
    CompleteCoverageMask(a, top, 0, 1, 2, double(a.Traces) - 3);
    CompleteCoverageMaskLiteral(b, top, 0, 1, 2, double(a.Traces) - 3);
    ASSERT_EQ(a.M, b.M) << "round " << round;
  }
  // Above and below in its trace fills a cell; the border is never filled; a
  // trace outside the data's x range gets no surface sample.
  TCoverageMask m;
  m.Traces = 4;
  m.Samples = 5;
  m.M.assign(20, 0);
  m.At(2, 1) = m.At(2, 5) = 1;
  const std::vector<int32_t> top = {0, 0, 0, 0, 2};
  // Trace t lies at x = t - 1 and the data reach from 0 to 2, which leaves trace 4 at x = 3
  // outside although its entry in top is 2.
  CompleteCoverageMask(m, top, 0, 1, 0, 2);
  for (int s = 1; s <= 5; ++s) EXPECT_EQ(m.At(2, s), 1) << s;
  EXPECT_EQ(m.At(3, 3), 0);
  EXPECT_EQ(m.At(4, 3), 0) << "trace 4 lies outside the data";
  EXPECT_EQ(m.At(1, 3), 0);
}

}  // namespace
