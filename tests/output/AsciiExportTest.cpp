// The text layouts: columns, matrices, Geosoft XYZ, the Surfer grid, the 3D
// point list and the synthetic-seismogram text; numpy and GDAL read them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ExportTestSupport.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "output/AsciiExport.h"
#include "output/ExportFormats.h"
#include "output/ExportNumbers.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"

namespace {

using namespace vtest;

// Test value of trace t, sample s, both counted from 1. The quarter steps are exact in float, so
// parsed tables can be compared with EXPECT_EQ. It grows with t and with s, which puts the minimum
// at (1,1) and the maximum at the last sample of the last trace: 9.25 and 30 for 3 traces of 4
// samples.
float Sample(int t, int s) { return float(t) * 10.0f + float(s) * 0.25f - 1.0f; }

// Runs one text export per call of Export and keeps its result in ok_, while Table gives the file
// back as numbers.
class AsciiExportTest : public ExportFixture {
 protected:
  // Returns the path whether or not the export succeeded, so check ok_ before relying on the file.
  // Repeated calls with the default name write to the same OUT.ASC. If the export throws, ok_
  // keeps the value of the call before.
  std::filesystem::path Export(const std::filesystem::path& data, int kind, const std::string& file = "OUT.ASC") {
    Files.OutputDataFileName = (Ascii() / file).string();
    ok_ = ExportProfileToAscii(data.string(), kind);
    return Ascii() / file;
  }
  // numpy.loadtxt of the file.
  static std::vector<std::vector<double>> Table(const std::filesystem::path& file) {
    std::vector<std::vector<double>> rows;
    // A reply without "values" turns into an empty table here, which is why tests check the row
    // count before indexing.
    for (const QJsonValue& row : Oracle({"loadtxt", file.string()}).toObject()["values"].toArray()) {
      rows.emplace_back();
      for (const QJsonValue& v : row.toArray()) rows.back().push_back(v.toDouble());
    }
    return rows;
  }
  bool ok_ = false;
};

// Trace-header coordinates of each trace.
void Cmp(int t, TTraceRecordWithSamples& h) {
  // The fields get different values so that a mixed-up column shows. Trace 2 has CMP 502 and 598,
  // distance 5 and receiver 14, 8, -1.5.
  h.CMPX = 500 + t;
  h.CMPY = 600 - t;
  h.Distance = 2.5 * t;
  h.ReceiverX = 7 * t;
  h.ReceiverY = 8;
  h.ReceiverZ = -1.5;
}

TEST_F(AsciiExportTest, ColumnLayoutsFromEitherCoordinateSource) {
  ProfileRecipe recipe;
  recipe.traces = 2;
  recipe.samples = 3;
  recipe.dt = 0.5f;
  recipe.startTime = 1;
  recipe.profileStart = 100;
  recipe.sample = Sample;
  recipe.header = Cmp;
  // Equal start and end put the whole profile at y = 50, the constant second column of the first
  // case.
  recipe.more = [] { Profile.StartY = Profile.EndY = 50; };
  const auto data = WriteProfile("LINE1", recipe);
  // The export has to write decimal points even while the program uses a comma, otherwise numpy
  // could not read the table.
  SetDecimalSeparator(',');
  struct Case {
    int kind, source;
    std::function<std::vector<double>(int t, int s)> row;
  };
  // Samples count from 1, so sample 1 lies at the start time: 1, 1.5 and 2 for the three samples.
  const auto time = [](int s) { return 1 + (s - 1) * 0.5; };
  // Source 0 takes positions from the profile geometry (100 and 101 for the two traces), source 1
  // from the trace headers. The five-column layout expects the receiver coordinates although its
  // source is 0.
  const Case cases[] = {
      {kAsciiKindFourColumns, 0,
       [&](int t, int s) {
         return std::vector<double>{99.0 + t, 50, time(s), Sample(t, s)};
       }},
      {kAsciiKindThreeColumns, 0,
       [&](int t, int s) {
         return std::vector<double>{99.0 + t, time(s), Sample(t, s)};
       }},
      {kAsciiKindFourColumns, 1,
       [&](int t, int s) {
         return std::vector<double>{500.0 + t, 600.0 - t, time(s), Sample(t, s)};
       }},
      {kAsciiKindThreeColumns, 1,
       [&](int t, int s) {
         return std::vector<double>{2.5 * t, time(s), Sample(t, s)};
       }},
      {kAsciiKindFiveColumns, 0,
       [&](int t, int s) {
         return std::vector<double>{7.0 * t, 8, -1.5, time(s), Sample(t, s)};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " source " + std::to_string(c.source));
    ExportSettings.Options.AsciiColums = c.source;
    const auto file = Export(data, c.kind);
    ASSERT_TRUE(ok_);
    std::vector<std::vector<double>> want;
    // Rows run through the samples of one trace before the next trace starts, so the loop order
    // here is the row order of the file.
    for (int t = 1; t <= 2; ++t)
      for (int s = 1; s <= 3; ++s) want.push_back(c.row(t, s));
    EXPECT_EQ(Table(file), want);
    const std::vector<std::string> lines = Lines(file);
    // FormatFixed builds the expected text below, and the separator is still a comma at this
    // point; the scope switches to a point until the end of the loop body.
    const PointDecimalScope point;
    EXPECT_EQ(lines[0].substr(0, 15), FormatFixed(c.row(1, 1)[0], 14, 6) + " ");
  }
  // The export must put the user's separator back. The next line then resets it, because the
  // setting outlives this test.
  EXPECT_EQ(DecimalSeparator(), ',');
  SetDecimalSeparator('.');
  EXPECT_TRUE(prompter_->shown.empty());
}

TEST_F(AsciiExportTest, ZeroCoordinatesWarnAfterTheFileAndTimeSlicesSwapColumns) {
  ProfileRecipe recipe;
  recipe.traces = 2;
  recipe.samples = 2;
  recipe.sample = Sample;
  const auto data = WriteProfile("LINE1", recipe);
  // The recipe fills in no header coordinates, so reading positions from the headers gives zeros.
  // That brings up a warning but does not stop the export: the result is true and 2 x 2 rows are
  // written.
  ExportSettings.Options.AsciiColums = 1;
  Export(data, kAsciiKindFourColumns);
  EXPECT_TRUE(ok_);
  EXPECT_TRUE(prompter_->sawText(kZeroDistanceWarning));
  EXPECT_EQ(Table(Ascii() / "OUT.ASC").size(), 4u);

  // Data type 4 with a constant Z axis makes the profile a time slice. In four columns the time
  // then comes second and the CMP y third.
  recipe.dataType = 4;
  recipe.header = Cmp;
  recipe.more = [] { Profile.ProfileConstantAxis = "Z"; };
  const auto slice = WriteProfile("SLICE", recipe);
  // Drops the warning of the first export so that the final check covers the slice exports alone.
  prompter_->clear();
  const double t1 = 0, v = Sample(2, 1);
  Export(slice, kAsciiKindFourColumns);
  // Row index 2 is trace 2, sample 1, since each trace fills two rows. Its value is 19.25.
  EXPECT_EQ(Table(Ascii() / "OUT.ASC")[2], (std::vector<double>{502, t1, 598, v}));
  Export(slice, kAsciiKindThreeColumns);
  // Three columns keep the order distance, time, value even for a slice; the distance is 2.5 * 2 =
  // 5.
  EXPECT_EQ(Table(Ascii() / "OUT.ASC")[2], (std::vector<double>{5, 0, v}));
  EXPECT_TRUE(prompter_->shown.empty());
}

TEST_F(AsciiExportTest, MatricesHoldATracePerRowOrPerColumn) {
  for (int format : {3, 2}) {
    SCOPED_TRACE(format);
    ProfileRecipe recipe;
    recipe.format = format;
    recipe.traces = 3;
    recipe.samples = 4;
    // Format 2 holds whole numbers, so its values have no fraction (93 for trace 1, sample 1);
    // format 3 gets the quarter steps.
    recipe.sample = [format](int t, int s) { return format == 3 ? Sample(t, s) : float(t * 100 - s * 7); };
    const auto data = WriteProfile("LINE1", recipe);
    // The table is read at once because the next export overwrites the same file.
    const auto rows = Table(Export(data, kAsciiKindMatrixTraceRows));
    ASSERT_TRUE(ok_);
    const auto columns = Table(Export(data, kAsciiKindMatrixTraceColumns));
    ASSERT_TRUE(ok_);
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(columns.size(), 4u);
    for (int t = 1; t <= 3; ++t)
      for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(rows[size_t(t - 1)][size_t(s - 1)], recipe.sample(t, s));
        EXPECT_EQ(columns[size_t(s - 1)][size_t(t - 1)], recipe.sample(t, s));
      }
    // OUT.ASC now holds the second export, with three traces per line. A value takes 14 characters
    // in format 3 and 7 in format 2, giving lines of 42 or 21.
    const std::string first = Lines(Ascii() / "OUT.ASC")[0];
    EXPECT_EQ(first.size(), format == 3 ? 3u * 14 : 3u * 7);
  }
}

TEST_F(AsciiExportTest, ColumnMatrixOfAnUnreadableProfileSaysSoAndCancels) {
  ProfileRecipe recipe;
  const auto data = WriteProfile("LINE1", recipe);
  // WriteProfile leaves its profile in the global Profile, and the export goes by that count.
  // Raising it makes the read run past the end of the data.
  Profile.NumberOfTraces = 5;  // more than the file holds
  Export(data, kAsciiKindMatrixTraceColumns);
  EXPECT_FALSE(ok_);
  EXPECT_TRUE(prompter_->sawText("not enough memory available for loading line into RAM"));
  EXPECT_TRUE(Flags.CancelFlag);
  // The failed export must not leave an output file behind.
  EXPECT_EQ(Names(Ascii()), std::vector<std::string>{});
}

TEST_F(AsciiExportTest, GeosoftLineNumbersThresholdAndScales) {
  ProfileRecipe recipe;
  recipe.traces = 2;
  recipe.samples = 4;
  recipe.dx = 0.05f;
  recipe.profileStart = 2.37;
  recipe.sample = [](int t, int s) { return float(s * s) * (t == 1 ? 1.0f : -1.0f); };  // 1 4 9 16
  const auto data = WriteProfile("LINE1", recipe);
  // The threshold applies to the magnitude: of 1, 4, 9 and 16 just the 16 passes, and in trace 2
  // the -16 passes too. That leaves one heading and one point per trace, four lines in total.
  ExportSettings.ExportThreshold = 10;
  ExportSettings.ExportScalingFactor = 1;
  ExportSettings.ExportXScale = 1;
  // A scale of 0 would flatten the time column; the export replaces it with 1 in the settings
  // themselves, as checked below.
  ExportSettings.ExportYScale = 0;
  const auto lines = Lines(Export(data, kAsciiKindGeosoft, "OUT.XYZ"));
  ASSERT_TRUE(ok_);
  EXPECT_EQ(ExportSettings.ExportYScale, 1);
  ASSERT_EQ(lines.size(), 4u);
  // With traces 0.05 apart the line number is the position times 100, so 2.37 and 2.42 give
  // different numbers. With the spacing of 2 further down it is the plain position, 3.
  EXPECT_EQ(lines[0], "line        237");
  EXPECT_EQ(lines[1], "       2.370        1.500       16.000");
  EXPECT_EQ(lines[2], "line        242");
  EXPECT_EQ(lines[3], "       2.420        1.500      -16.000");

  // A threshold of 0 lets all four samples through, so two traces give 2 * (1 + 4) = 10 lines.
  ExportSettings.ExportThreshold = 0;
  ExportSettings.ExportScalingFactor = 10;
  ExportSettings.ExportYScale = 2;
  recipe.dx = 2;
  recipe.profileStart = 3;
  const auto wide = WriteProfile("LINE2", recipe);
  const auto table = Lines(Export(wide, kAsciiKindGeosoft, "OUT.XYZ"));
  EXPECT_EQ(table[0], "line          3");
  // Second sample of the first trace: time 0.5 times the y scale 2 is 1, and value 4 times the
  // factor 10 is 40.
  EXPECT_EQ(table[2], "       3.000        1.000       40.000");
  EXPECT_EQ(table.size(), 10u);
}

// The grid as the file would be written with one pass over the traces per
// sample index.
std::string GridByPasses(const std::string& input, bool xSorted) {
  // DefaultRealText has to give points here as it does in the exported file. The function also
  // relies on the global Profile describing the input, so call it after WriteProfile, and it
  // overwrites TraceData.
  const PointDecimalScope point;
  RecordFile f;
  int32_t size = 0;
  TraceRecordSize(size);
  // ASSERT_TRUE cannot be used in a function that returns a value.
  EXPECT_TRUE(f.Open(input, size, RecordFileMode::Read));
  const int traces = Profile.NumberOfTraces, n = Profile.NumberOfSamples;
  float low = 0, high = 0;
  for (int i = 1; i <= traces; ++i) {
    ReadTraceRecord(f, TraceData, n);
    for (int j = 1; j <= n; ++j) {
      const float v = TraceData[size_t(j)];
      if (i == 1 && j == 1) low = high = v;
      // On equal values min and max keep the earlier one. This matters for 0 and -0, which compare
      // equal but can differ as text.
      low = std::min(low, v), high = std::max(high, v);
    }
  }
  const auto pair = [](double a, double b) { return DefaultRealText(a) + " " + DefaultRealText(b); };
  // The far ends are computed in double and narrowed to float at the end; another order of
  // rounding could change the printed digits.
  const float xlo = float(Profile.ProfileStart),
              xhi = float((traces - 1) * double(Profile.TraceIncrement) + Profile.ProfileStart);
  const float ylo = float(Profile.StartTime), yhi = float((n - 1) * double(Profile.TimeIncrement) + Profile.StartTime);
  std::string text = "DSAA\r\n";
  // The size line gives the columns first, so counts and ranges change places together with the
  // sorting.
  if (xSorted) {
    text += std::to_string(traces) + " " + std::to_string(n) + "\r\n" + pair(xlo, xhi) + "\r\n" + pair(ylo, yhi);
  } else {
    text += std::to_string(n) + " " + std::to_string(traces) + "\r\n" + pair(ylo, yhi) + "\r\n" + pair(xlo, xhi);
  }
  text += "\r\n" + pair(low, high) + "\r\n";
  if (xSorted) {
    for (int j = 1; j <= n; ++j) {
      // Each grid row needs sample j of every trace, so the file is read from the start once per
      // row.
      f.SeekBytes(0);
      for (int i = 1; i <= traces; ++i) {
        ReadTraceRecord(f, TraceData, n);
        text += (i > 1 ? " " : "") + DefaultRealText(TraceData[size_t(j)]);
      }
      text += "\r\n";
    }
  } else {
    // The search for the extremes left the file at its end.
    f.SeekBytes(0);
    for (int i = 1; i <= traces; ++i) {
      ReadTraceRecord(f, TraceData, n);
      for (int j = 1; j <= n; ++j) text += (j > 1 ? " " : "") + DefaultRealText(TraceData[size_t(j)]);
      text += "\r\n";
    }
  }
  return text;
}

TEST_F(AsciiExportTest, SurferGridInBothSortingsAsGdalReadsIt) {
  ProfileRecipe recipe;
  recipe.traces = 3;
  recipe.samples = 4;
  recipe.dx = 0.5f;
  recipe.profileStart = 10;
  recipe.dt = 2;
  recipe.startTime = -2;
  recipe.sample = Sample;
  const auto data = WriteProfile("LINE1", recipe);
  // Sorting 1 puts the traces along x, 0 puts the time there.
  for (int sorting : {1, 0}) {
    SCOPED_TRACE(sorting);
    ExportSettings.Options.ASCIIGrdSorting = sorting;
    const auto file = Export(data, kAsciiKindSurferGrid, "OUT.GRD");
    ASSERT_TRUE(ok_);
    const std::vector<std::string> lines = Lines(file);
    // Five header lines, then one line per sample (4) or per trace (3).
    ASSERT_EQ(lines.size(), 5u + (sorting == 1 ? 4 : 3));
    EXPECT_EQ(lines[1], sorting == 1 ? "3 4" : "4 3");
    EXPECT_EQ(lines[4], DefaultRealText(Sample(1, 1)) + " " + DefaultRealText(Sample(3, 4)));
    EXPECT_EQ(Text(file), GridByPasses(data.string(), sorting == 1));

    const QJsonObject g = Oracle({"grid", file.string()}).toObject();
    EXPECT_EQ(g["driver"].toString(), "GSAG");
    const QJsonArray size = g["size"].toArray();
    EXPECT_EQ(size[0].toInt(), sorting == 1 ? 3 : 4);
    EXPECT_EQ(size[1].toInt(), sorting == 1 ? 4 : 3);
    const QJsonArray points = g["points"].toArray();
    ASSERT_EQ(points.size(), 12);
    for (const QJsonValue& p : points) {
      const QJsonArray xyz = p.toArray();
      const double position = sorting == 1 ? xyz[0].toDouble() : xyz[1].toDouble();
      const double time = sorting == 1 ? xyz[1].toDouble() : xyz[0].toDouble();
      // Turns coordinates back into indices, so the order in which GDAL returns the points does
      // not matter. Position 10.5 and time 0 give trace 2, sample 2, with value 19.5.
      const int t = int(std::lround((position - 10) / 0.5)) + 1, s = int(std::lround((time + 2) / 2)) + 1;
      EXPECT_NEAR(xyz[2].toDouble(), Sample(t, s), 1e-6) << position << " " << time;
    }
  }
}

TEST_F(AsciiExportTest, XSortedGridIsTheSameInOneReadOrInPasses) {
  ProfileRecipe recipe;
  recipe.traces = 7;
  recipe.samples = 5;
  // Ties in the extremes, negative zero and tiny values.
  recipe.sample = [](int t, int s) {
    return t == 3 ? 4.0f : s == 2 ? -0.0f : float(t - s) * 1e-7f + (t == 6 ? 4.0f : 0);
  };
  const auto data = WriteProfile("LINE1", recipe);
  ExportSettings.Options.ASCIIGrdSorting = 1;
  const std::string reference = GridByPasses(data.string(), true);
  // The profile has 7 x 5 = 35 samples and a grid row has 7. The sizes stand for less than a row,
  // one row, two rows, no whole number of rows, the whole profile and the regular buffer size.
  for (int64_t buffer : {int64_t(1), int64_t(7), int64_t(14), int64_t(20), int64_t(35), kSurferGridBufferSamples}) {
    SCOPED_TRACE(buffer);
    Files.OutputDataFileName = (Ascii() / "OUT.GRD").string();
    ASSERT_TRUE(ExportSurferGrid(data.string(), buffer));
    EXPECT_EQ(Text(Ascii() / "OUT.GRD"), reference);
  }
}

TEST_F(AsciiExportTest, PointListSeparatesLinesByEnsemble) {
  ProfileRecipe recipe;
  recipe.traces = 4;
  recipe.samples = 2;
  recipe.dx = 0.5f;
  recipe.profileStart = 1;
  recipe.dt = 10;
  recipe.sample = Sample;
  // Traces 1 and 2 form the first line, 3 and 4 the second. The second line lies one LineIncrement
  // further, at 23.
  recipe.header = [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t <= 2 ? 1 : 2; };
  recipe.more = [] {
    Profile.StartY = Profile.EndY = 20;  // the position of the first line
    Profile.LineIncrement = 3;
  };
  const auto data = WriteProfile("LINE1", recipe);
  Plot.MediumVelocity = 0.1f;  // m/ns: depth = t * 0.05
  struct Case {
    int mode;
    const char* reference;
    int columns;
  };
  // Mode 0 has no depth column, mode 1 adds the depth and mode 2 the reference minus the depth. At
  // 10 ns that is 0.5 and 99.5.
  for (const Case& c : {Case{0, "0", 4}, Case{1, "0", 5}, Case{2, "100", 5}}) {
    SCOPED_TRACE(c.mode);
    ExportSettings.Options.DepthOutput = c.mode;
    ExportSettings.Options.AltitudeReference = c.reference;
    const auto file = Export(data, kAsciiKind3DData);
    ASSERT_TRUE(ok_);
    const auto table = Table(file);
    ASSERT_EQ(table.size(), 8u);
    // The position along the line starts again at 1 when the ensemble changes.
    const double along[] = {1, 1.5, 1, 1.5}, across[] = {20, 20, 23, 23};
    for (int t = 1; t <= 4; ++t)
      for (int s = 1; s <= 2; ++s) {
        const std::vector<double>& row = table[size_t((t - 1) * 2 + s - 1)];
        ASSERT_EQ(row.size(), size_t(c.columns));
        const double time = (s - 1) * 10.0;
        EXPECT_EQ(row[0], along[t - 1]);
        EXPECT_EQ(row[1], across[t - 1]);
        EXPECT_EQ(row[2], time);
        if (c.mode > 0) {
          EXPECT_NEAR(row[3], c.mode == 1 ? time * 0.05 : 100 - time * 0.05, 1e-7);  // a single velocity
        }
        EXPECT_EQ(row.back(), Sample(t, s));
      }
    EXPECT_EQ(Lines(file)[0].substr(0, 24), DefaultRealText(1) + " ");
  }
  // Lines along y when the direction axis is y.
  Profile.ProfileDirectionAxis = "Y";
  Profile.ProfileConstantAxis = "X";
  ExportSettings.Options.DepthOutput = 0;
  // Row 6 is trace 4, sample 1. The line position 23 now comes first and the position along the
  // line second.
  EXPECT_EQ(Table(Export(data, kAsciiKind3DData))[6], (std::vector<double>{23, 1.5, 0, Sample(4, 1)}));

  ExportSettings.Options.DepthOutput = 2;
  // The reference is kept as text and converted during the export; text that is no number ends in
  // an exception, not in a false result.
  ExportSettings.Options.AltitudeReference = "12a";
  EXPECT_THROW(Export(data, kAsciiKind3DData), ConversionError);
  EXPECT_EQ(Names(Ascii()), std::vector<std::string>{"OUT.ASC"});
}

TEST_F(AsciiExportTest, SyntheticSeismogramText) {
  ProfileRecipe recipe;
  recipe.traces = 8;
  recipe.samples = 20;
  recipe.dt = 250;
  recipe.startTime = 4;
  recipe.timeUnit = "ms";
  // Trace 1 runs from -4.5 to 5. The zero trace has no largest magnitude to scale by.
  recipe.sample = [](int t, int s) { return t == 2 ? 0.0f : float(s - 10) * 0.5f * float(t); };
  recipe.header = [](int t, TTraceRecordWithSamples& h) { h.Distance = 1500.0 * t; };
  const auto data = WriteProfile("LINE1", recipe);
  const auto lines = Lines(Export(data, kAsciiKindSynth, "OUT.PSV"));
  ASSERT_TRUE(ok_);
  const std::vector<std::string> head = {
      "",
      "    2    1    1    1",
      "    1.0000    1.0000    5.0000    2.5000    2.0000",
      "                   0    6.0000    3.0000    2.5000",
      "    8    1",
      "",
      "",
      "    0.0000    4.0000  0.250000  0.000000  0.000000",
  };
  // Eight header lines, then five lines per trace: distance, count with largest magnitude, two
  // lines of samples and the distance again.
  ASSERT_GE(lines.size(), head.size() + 8 * 5);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), head);
  // Trace 1: largest magnitude 5 at sample 20; 0 at sample 10.
  EXPECT_EQ(lines[8], "        1.50000        0.00000    0");
  EXPECT_EQ(lines[9], "        21 5.0E+0000");
  EXPECT_EQ(lines[10].size(), 16u * 5);
  // A sample becomes 50000 + 49999 * value / largest in five characters: -4.5 of 5 gives 5000.9,
  // written as 5001 after a blank.
  EXPECT_EQ(lines[10].substr(0, 10), " 500110001");  // -0.9 and -0.8 of 49999, rounded
  EXPECT_EQ(lines[10].substr(45, 5), "50000");
  // The first line holds 16 samples, so samples 17 to 20 land here; the largest one gives 99999.
  EXPECT_EQ(lines[11], "84999899999499999999");
  EXPECT_EQ(lines[12], "        1.50000");
  // Trace 2 is all zero.
  EXPECT_EQ(lines[14], "        21 1.0E+0000");
  std::string zeros;
  for (int k = 0; k < 16; ++k) zeros += "50000";
  EXPECT_EQ(lines[15], zeros);
  EXPECT_EQ(lines.size(), head.size() + 8 * 5);
}

TEST_F(AsciiExportTest, InputAndOutputFailuresAreReported) {
  ProfileRecipe recipe;
  const auto data = WriteProfile("LINE1", recipe);
  // The folder does not exist, so opening the output fails. Export is bypassed because it would
  // put the file into the ASCII folder.
  Files.OutputDataFileName = (Root() / "NOFOLDER" / "OUT.ASC").string();
  EXPECT_FALSE(ExportProfileToAscii(data.string(), kAsciiKindFourColumns));
  EXPECT_TRUE(prompter_->sawText("error during opening outputfile " + Files.OutputDataFileName));
  prompter_->clear();
  const std::string missing = (Root() / "ROHDATA" / "NONE.DAT").string();
  Export(missing, kAsciiKindSurferGrid);
  EXPECT_FALSE(ok_);
  EXPECT_TRUE(prompter_->sawText("error during opening inputfile " + missing));
  // A missing input must not leave an empty grid file behind.
  EXPECT_EQ(Names(Ascii()), std::vector<std::string>{});
}

}  // namespace
