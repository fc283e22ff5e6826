// The model's text exchange files and the models derived from it, read back
// by independent Python readers (tests/scripts/model_exchange_oracle.py) and
// by the picking core.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ModellingFixture.h"
#include "modelling/model/DerivedModels.h"
#include "modelling/model/ModelExchange.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "core/HeaderRecord.h"
#include "modelling/raster/RasterText.h"
#include "picking/PickFiles.h"
#include "platform/Numbers.h"
#include "state/GlobalSettings.h"
#include "state/PickState.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

using mtest::ModellingTest;

// Splits at the line feed alone, so a carriage return stays at the end of its line; the check of
// the table header further down relies on this. A final line feed adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Base of the three fixtures here. Its helpers build paths and fill the shared model state that
// the functions under test read, so a test prepares the global state first and then calls the
// function.
class ModelExchangeTest : public ModellingTest {
 protected:
  std::string Ascii(const std::string& name) const { return (project_.root() / "ASCII" / name).string(); }
  // Binary mode keeps the line ends exactly as given, so a test can mix CR LF with a bare LF. The
  // stream is a temporary and closes at the end of the statement, so the file is complete when the
  // next line reads it.
  void WriteText(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // The range is held in three places, the window's plot range, the window's model range and the
  // model itself. They are set together so that the code under test finds the same limits
  // whichever of them it uses.
  void SetPlotRange(float x0, float x1, float z0, float z1) {
    ModellingWindowState& w = ModellingWindow;
    w.ModelPlotXMin = w.ModelXMin = Model().XMin = x0;
    w.ModelPlotXMax = w.ModelXMax = Model().XMax = x1;
    w.ModelPlotZMin = w.ModelZMin = Model().ZMin = z0;
    w.ModelPlotZMax = w.ModelZMax = Model().ZMax = z1;
  }
};

// Writes a model, has the Python reader print what is in the file, then reads it back into the
// same model. The middle step shows that the rounding and the point order belong to the file and
// not to the reader.
TEST_F(ModelExchangeTest, AsciiModelKeepsSevenDigitsAndComesBackSorted) {
  SetLayer(1, {{0, 0, 4, 1, 0.001f}, {10, 0, 4, 1, 0.001f}});
  // The points are given in falling x and with more digits than the file keeps: 2.123456789 must
  // come out as 2.123457, seven significant digits. Layer 2 is left empty to show that a gap in
  // the layer numbers survives.
  SetLayer(3, {{7.5f, 2.123456789f, 9.87654321f, 1, 0, 0.5f, 0, 0}, {1.25f, -3.5f, 16, 1, 1e-7f}});
  const std::string file = Ascii("M.MOD");
  // The comma is set around the writing and later around the reading, because a file that followed
  // the user's separator could not be exchanged with other programs.
  SetDecimalSeparator(',');  // the file keeps its point
  ASSERT_TRUE(WriteAsciiModelFile(file));
  SetDecimalSeparator('.');
  const ScriptResult r = RunTestScript("model_exchange_oracle.py", {"ascii", file});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> rows = Lines(r.output);
  // Two points of layer 1 and two of layer 3; the empty layer 2 gives no row. The row of x = 7.5
  // still comes before that of 1.25, so the sorting checked below is done by the reader.
  ASSERT_EQ(rows.size(), 4u) << r.output;
  EXPECT_EQ(rows[2], "3 7.5 2.123457 9.876543 1.0 0.0 0.5 0.0 0.0") << r.output;
  EXPECT_EQ(rows[3], "3 1.25 -3.5 16.0 1.0 1e-07 0.0 0.0 0.0");

  SetDecimalSeparator(',');
  ASSERT_TRUE(ReadAsciiModelFile(file));
  SetDecimalSeparator('.');
  const TLayerSlot& s = Model().Layers[3];
  // Points, parameters and gradients are counted from 1, so after sorting Points[1] is the point
  // at 1.25 and Points[2] the one at 7.5.
  ASSERT_EQ(s.PointCount, 2);
  EXPECT_FLOAT_EQ(s.Points[1].X, 1.25f) << "sorted by x";
  EXPECT_FLOAT_EQ(s.Points[2].Z, 2.123457f);
  EXPECT_FLOAT_EQ(s.Points[2].Parameter[1], 9.876543f);
  EXPECT_FLOAT_EQ(s.Points[2].Gradient[1], 0.5f);
  EXPECT_EQ(Model().Layers[1].PointCount, 2);
  EXPECT_EQ(Model().Layers[2].PointCount, 0);
}

TEST_F(ModelExchangeTest, AsciiModelReaderTakesLayersInAnyOrderAndSkipsBadLines) {
  Model().WaveType = 0;
  // The limits are cleared so that the values checked at the end can come from nothing but the
  // points read.
  Model().XMin = Model().XMax = Model().ZMin = Model().ZMax = 0;
  WriteText(Ascii("IN.MOD"),
            "2  0 10 0.1 1 0\r\n"   // radar velocity 0.1 m/ns: permittivity 9
            "2  50 12 4 1 0\n"      // LF alone is read too
            "1  0 0 1\r\n"
            "x  1 1 1\r\n"          // not a layer number
            "0  1 1 1\r\n"
            "501  1 1 1\r\n"
            "1  100 0 1\r\n"
            "2  100 20;4,1\t0\r\n"  // layer 2 again, separators of every kind
            "3  30 5\r\n");
  ASSERT_TRUE(ReadAsciiModelFile(Ascii("IN.MOD")));
  const TLayerSlot& two = Model().Layers[2];
  // Two points from the first block of layer 2 and one from the line after layer 1. A reader that
  // restarted the layer would leave one point here.
  ASSERT_EQ(two.PointCount, 3) << "a layer given again goes on after its points";
  // The radar velocity 0.1 m/ns becomes (0.3 / 0.1)^2 = 9, while the 4 of the next point is kept
  // as it is, so the two kinds of value may stand in one layer.
  EXPECT_FLOAT_EQ(two.Points[1].Parameter[1], 9.0f);
  EXPECT_FLOAT_EQ(two.Points[2].Parameter[1], 4.0f);
  EXPECT_FLOAT_EQ(two.Points[3].X, 100.0f);
  EXPECT_FLOAT_EQ(two.Points[3].Z, 20.0f);
  EXPECT_EQ(Model().Layers[1].PointCount, 2);
  EXPECT_FLOAT_EQ(Model().Layers[3].Points[1].Parameter[1], 0.0f) << "missing items give 0";
  EXPECT_FLOAT_EQ(Model().XMin, 0.0f);
  EXPECT_FLOAT_EQ(Model().XMax, 100.0f);
  // The deepest point lies at 20 and the shallowest at 0, so the limit is 20 + 0.1 * 20 = 22. The
  // plot range of the window has to follow it.
  EXPECT_FLOAT_EQ(Model().ZMax, 22.0f) << "10 % of the depth range below";
  EXPECT_FLOAT_EQ(ModellingWindow.ModelPlotZMax, 22.0f);

  EXPECT_FALSE(ReadAsciiModelFile(Ascii("ABSENT.MOD")));
  EXPECT_TRUE(prompter_->sawText("error during assigning ASCII-model file " + Ascii("ABSENT.MOD")));
}

TEST_F(ModelExchangeTest, ModelTableSamplesTheLayersLikeNumpyInterp) {
  // Layer 2 ends at x = 8 while the table runs to 10, so its last four rows, 8.5 to 10, lie beyond
  // the last point of that layer.
  SetLayer(1, {{0, 0, 1000}, {10, 2, 1200}});
  SetLayer(2, {{0, 5, 2000}, {8, 6, 2400}});
  SetPlotRange(0, 10, 0, 10);
  const std::string file = Ascii("T.CSV");
  ASSERT_TRUE(WriteModelTable(file, 0.5f));
  // The script gets the step, the x range and the x:z nodes of both boundaries, and so works out
  // the depths without the model. From 0 to 10 in steps of 0.5 there are 21 rows.
  const ScriptResult r = RunTestScript("model_exchange_oracle.py", {"csv", file, "0.5", "0", "10", "0:0,10:2", "0:5,8:6"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("21 rows"), std::string::npos) << r.output;
  EXPECT_EQ(Lines(mtest::ReadText(file))[0], "position ,depth surface,velocity layer 1,depth layer 1,velocity layer 2\r");

  // With a step of zero or less the positions would never reach the end of the range. The call has
  // to refuse it before it creates the file, which the check for Z.CSV shows.
  EXPECT_FALSE(WriteModelTable(Ascii("Z.CSV"), 0));
  EXPECT_FALSE(WriteModelTable(Ascii("Z.CSV"), -1));
  EXPECT_FALSE(fs::exists(Ascii("Z.CSV")));
}

// Adds a made-up set of raster files whose numbers are known in advance, for the tests of the
// single-table exchange format.
class RasterExchangeTest : public ModelExchangeTest {
 protected:
  // A raster set of 4 x 13 points in 2 planes (or as given), every file in its own format.
  void WriteRasterSet(const std::string& name, int nx = 3, int nz = 12, int ny = 1) {
    // A reference to the global parameters, so the grid set here stays in force after the helper
    // returns. Exports and imports in the tests work with it, and a test changes it to provoke a
    // mismatch.
    TModelParameters& p = ModelRecords.ModelParameters;
    p.XStart = 1, p.ZStart = 0.5f, p.YStart = 2, p.DeltaX = 0.25f, p.DeltaZ = 0.25f;
    p.NX = nx, p.NZ = nz, p.NY = ny, p.SourceType = 0;
    ASSERT_TRUE(WriteFDParameterFile(p, name));
    struct File {
      const char* ext;
      int decimals;
    };
    const File files[] = {{".FDP", 4}, {".FDS", 4}, {".FDD", 8}, {".FDQ", 5}};
    // NX, NZ and NY hold one less than the number of points: 3, 12 and 1 stand for 4 x 13 points
    // in 2 planes, that is 8 columns of 13 rows.
    const int rows = p.NZ + 1, columns = (p.NX + 1) * (p.NY + 1);
    for (int f = 0; f < 4; ++f) {
      std::string text;
      for (int c = 0; c < columns; ++c) {
        std::vector<float> v(rows);
        // The tens tell the files apart, the units the column and the eighths the row: row 3 of
        // column 2 in .FDS is 20 + 2 + 0.375 = 22.375. Eighths are exact in a float and need three
        // decimals, so no rounding can hide a misplaced value.
        for (int k = 0; k < rows; ++k) v[size_t(k)] = float(f + 1) * 10 + c + k * 0.125f;
        AppendRasterBlock(text, v.data(), rows, 12, files[f].decimals);
      }
      WriteText(ModelPath(name + files[f].ext).string(), text);
    }
    std::string index;
    for (int c = 0; c < columns; ++c)
      for (int k = 0; k < rows; ++k) {
        char field[32];
        // Integer division gives whole numbers that change every five rows: 1 for rows 0 to 4, 2
        // for rows 5 to 9, 3 from row 10. This file alone of the five is written in exponent form.
        std::snprintf(field, sizeof field, "%12.5E", double(1 + k / 5));
        index += field;
        // Ten fields to a line, and a new line at the end of each column even when it is not full,
        // so 13 rows make lines of 10 and 3 fields.
        if (k % 10 == 9 || k + 1 == rows) index += "\r\n";
      }
    WriteText(ModelPath(name + ".FDI").string(), index);
  }
};

TEST_F(RasterExchangeTest, RasFileRunsYXZAndReadsBackToTheSameRasters) {
  WriteRasterSet("R");
  const std::string ras = Ascii("R.ras");
  ASSERT_TRUE(WriteRasterExchangeFile(ModelPath("R.FDP").string(), ras));
  const ScriptResult r = RunTestScript("model_exchange_oracle.py", {"ras", ras, ModelPath("R").string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The ends follow from the grid: 1 + 3 * 0.25 = 1.75 in x and 0.5 + 12 * 0.25 = 3.5 in z.
  EXPECT_NE(r.output.find("4 13 2 0.25 x 1.0..1.75 z 0.5..3.5"), std::string::npos) << r.output;

  // Reading into a second name leaves the first set untouched, so the two can be compared byte for
  // byte, line breaks and padding included.
  ASSERT_TRUE(ReadRasterExchangeFile(ras, ModelPath("S.FDP").string()));
  for (const char* ext : {".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"})
    EXPECT_EQ(mtest::ReadText(ModelPath(std::string("S") + ext)), mtest::ReadText(ModelPath(std::string("R") + ext)))
        << ext;
}

TEST_F(RasterExchangeTest, RasFileOfAnotherGridOrCutShortReplacesNothing) {
  WriteRasterSet("R");
  const std::string ras = Ascii("R.ras");
  ASSERT_TRUE(WriteRasterExchangeFile(ModelPath("R.FDP").string(), ras));
  const std::string before = mtest::ReadText(ModelPath("R.FDP"));

  // The table holds 4 points in x and the current parameters now ask for 5. The import checks the
  // table against these parameters, so it must stop before it touches the files of R.
  ModelRecords.ModelParameters.NX = 4;
  EXPECT_FALSE(ReadRasterExchangeFile(ras, ModelPath("R.FDP").string()));
  EXPECT_TRUE(prompter_->sawText("FD-parameters do not match"));
  EXPECT_EQ(mtest::ReadText(ModelPath("R.FDP")), before);

  // The matching grid is put back, so that the next import can fail for no other reason than the
  // missing half of the table.
  ModelRecords.ModelParameters.NX = 3;
  const std::string text = mtest::ReadText(ras);
  WriteText(Ascii("CUT.ras"), text.substr(0, text.size() / 2));
  EXPECT_FALSE(ReadRasterExchangeFile(Ascii("CUT.ras"), ModelPath("R.FDP").string()));
  EXPECT_EQ(mtest::ReadText(ModelPath("R.FDP")), before);
  // A failed import must also clear away its temporary files, which carry this mark in their
  // names.
  for (const auto& e : fs::directory_iterator(ModelFolder()))
    EXPECT_EQ(e.path().string().find(".tmp~"), std::string::npos) << e.path();

  EXPECT_FALSE(ReadRasterExchangeFile(Ascii("NONE.ras"), ModelPath("R.FDP").string()));
  EXPECT_TRUE(prompter_->sawText("ascii file " + Ascii("NONE.ras") + " does not exist"));
}

// However the work is shared out (one part in one round, as a plain loop
// does, or many small parts over many rounds and threads), export and import
// write the same bytes, and a cut or broken table replaces nothing.
TEST_F(RasterExchangeTest, RasFilesDoNotDependOnHowTheWorkIsShared) {
  // A larger grid of 7 x 37 points in 3 planes, 21 columns or 777 table lines, so that small
  // rounds have to split it many times.
  WriteRasterSet("R", 6, 36, 2);
  // One thread with a round of 16 MiB takes the whole table at once. Its results are the reference
  // for the other splits.
  const RasterExchangeSplit plain{1, size_t(1) << 24};
  // Besides ordinary sizes these hold the extremes: a round of one byte, a round of zero bytes and
  // zero threads. They too must finish and give the same bytes.
  const RasterExchangeSplit splits[] = {{3, 4096}, {4, 1}, {8, 0}, {0, 0}, {2, 700}};
  const char* const ext[] = {".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"};
  auto sameFiles = [&](const std::string& a, const std::string& b) {
    for (const char* e : ext) EXPECT_EQ(mtest::ReadText(ModelPath(a + e)), mtest::ReadText(ModelPath(b + e))) << b << e;
  };

  ASSERT_TRUE(WriteRasterExchangeFile(ModelPath("R.FDP").string(), Ascii("R.ras"), plain));
  const std::string table = mtest::ReadText(Ascii("R.ras"));
  ASSERT_TRUE(ReadRasterExchangeFile(Ascii("R.ras"), ModelPath("S.FDP").string(), plain));
  sameFiles("R", "S");
  // A line longer than a round's buffer, and a last line without its end.
  std::string wide = table;
  // The search starts at the second character of a line near the middle, so the 9000 blanks widen
  // a gap within that line. That is more than the largest round in the list, 4096 bytes, and the
  // values stay the same.
  wide.insert(wide.find(' ', wide.find('\n', wide.size() / 2) + 2), 9000, ' ');
  wide.resize(wide.size() - 2);
  WriteText(Ascii("W.ras"), wide);
  for (const RasterExchangeSplit& split : splits) {
    SCOPED_TRACE(std::to_string(split.threads) + " threads, rounds of " + std::to_string(split.roundBytes));
    ASSERT_TRUE(WriteRasterExchangeFile(ModelPath("R.FDP").string(), Ascii("T.ras"), split));
    EXPECT_EQ(mtest::ReadText(Ascii("T.ras")), table);
    for (const char* name : {"R.ras", "W.ras"}) {
      // T is overwritten on each pass and compared with S, the set read in one piece, so a split
      // that goes wrong is named by the trace above.
      ASSERT_TRUE(ReadRasterExchangeFile(Ascii(name), ModelPath("T.FDP").string(), split)) << name;
      sameFiles("S", "T");
    }
  }

  // A file of the set left out and one ending inside a column give zeros
  // from where they end, alike for every split.
  fs::remove(ModelPath("R.FDQ"));
  const std::string depths = mtest::ReadText(ModelPath("R.FDD"));
  // A column takes 37 fields of 12 characters and 4 line ends, 452 bytes, so half of the 21
  // columns ends in the middle of the eleventh.
  WriteText(ModelPath("R.FDD").string(), depths.substr(0, depths.size() / 2));
  ASSERT_TRUE(WriteRasterExchangeFile(ModelPath("R.FDP").string(), Ascii("Z.ras"), plain));
  const std::string zeros = mtest::ReadText(Ascii("Z.ras"));
  const std::vector<std::string> lines = Lines(zeros);
  ASSERT_EQ(lines.size(), 1u + 21 * 37);
  for (size_t k = 1; k < lines.size(); ++k) {
    std::istringstream fields(lines[k]);
    // Three positions, then the five values in the order .FDP, .FDS, .FDD, .FDQ, .FDI. So v[3]
    // belongs to the removed file and v[2] to the shortened one.
    double x, y, z, v[5];
    fields >> x >> y >> z >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
    EXPECT_EQ(v[3], 0) << k;
    // The depths file holds 10 whole columns and part of the eleventh.
    EXPECT_EQ(v[2] == 0, k > 10 * 37) << k;
  }
  for (const RasterExchangeSplit& split : splits) {
    ASSERT_TRUE(WriteRasterExchangeFile(ModelPath("R.FDP").string(), Ascii("T.ras"), split));
    EXPECT_EQ(mtest::ReadText(Ascii("T.ras")), zeros) << split.threads << " " << split.roundBytes;
  }

  // Cut inside a late line, or one bad number near the end: nothing replaced.
  const std::string before = mtest::ReadText(ModelPath("S.FDP"));
  std::string broken = table;
  // The search begins before the final line feed and so finds the end of the last line but one.
  // The x lands at the start of the last line, after nearly the whole table has been read
  // correctly.
  broken.insert(broken.rfind('\n', broken.size() - 2) + 1, "x");
  WriteText(Ascii("CUT.ras"), table.substr(0, table.size() - 150));
  WriteText(Ascii("BAD.ras"), broken);
  for (const RasterExchangeSplit& split : splits)
    for (const char* name : {"CUT.ras", "BAD.ras"}) {
      EXPECT_FALSE(ReadRasterExchangeFile(Ascii(name), ModelPath("S.FDP").string(), split)) << name;
      EXPECT_EQ(mtest::ReadText(ModelPath("S.FDP")), before) << name;
      sameFiles("T", "S");
    }
  for (const auto& e : fs::directory_iterator(ModelFolder()))
    EXPECT_EQ(e.path().string().find(".tmp~"), std::string::npos) << e.path();
}

// Every field the import writes is the text of the value it read, as
// std::to_chars writes fixed points and printf writes "%12.5E".
TEST_F(RasterExchangeTest, RasValuesOfAnyFormBecomeTheSameFieldText) {
  TModelParameters& p = ModelRecords.ModelParameters;
  // A single column of 12 rows, so each output file is one line of ten fields and one of two.
  p.NX = 0, p.NZ = 11, p.NY = 0, p.DeltaX = 0.5f;
  const char* const values[] = {"0",     "-0",      "-0.0",        "+5",      "1E5",     "-1.5e-7",
                                "2.5",   "-2.5",    "0.000049999", "1e-30",   "3.4e38",  "-123456.78125",
                                ".125",  "-7.",     "1.0000050",   "9.999995", "6.02214076E23", "-4.9e-324",
                                "12345678901234567890", "0.30000000000000004", "-0.00001", "1e+2", "7e-5", "65504"};
  std::string ras = "1 12 1 0.5\r\n";
  std::vector<double> read[5];
  for (int k = 0; k < 12; ++k) {
    ras += "0 0 0";
    for (int f = 0; f < 5; ++f) {
      // The 60 places run through the 24 texts more than twice, and a text falls into another file
      // each time: number 1, "-0", comes at places 1, 25 and 49, in files 1, 0 and 4. So it is
      // tested with different numbers of decimals.
      const char* text = values[size_t((k * 5 + f) % 24)];
      ras += std::string(" ") + text;
      read[f].push_back(std::strtod(text, nullptr));
    }
    ras += "\r\n";
  }
  WriteText(Ascii("V.ras"), ras);
  // The source type decides the form of .FDI: exponents for 0, fixed point with five decimals for
  // 2. The other four files must come out alike for both.
  for (int source : {0, 2}) {
    p.SourceType = source;
    ASSERT_TRUE(ReadRasterExchangeFile(Ascii("V.ras"), ModelPath("V.FDP").string())) << source;
    const char* const ext[] = {".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"};
    const int decimals[] = {4, 4, 8, 5, 5};
    for (int f = 0; f < 5; ++f) {
      std::string expected;
      for (int k = 0; k < 12; ++k) {
        char field[512];
        const double v = read[f][size_t(k)];
        if (f < 4 || source == 2) {
          const auto r = std::to_chars(field, field + sizeof field, v, std::chars_format::fixed, decimals[f]);
          std::string s(field, r.ptr);
          // A negative value that rounds to zero loses its sign: -1.5e-7 with four decimals gives
          // "-0.0000" and is expected as "0.0000". The exponent form below keeps the sign.
          if (s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
          // Short numbers are filled up with blanks on the left to 12 characters. Longer ones are
          // neither cut nor set apart, so 3.4e38 takes its full 39 digits before the point.
          expected += std::string(s.size() < 12 ? 12 - s.size() : 0, ' ') + s;
        } else {
          std::snprintf(field, sizeof field, "%12.5E", v);
          expected += field;
        }
        if (k == 9 || k == 11) expected += "\r\n";
      }
      EXPECT_EQ(mtest::ReadText(ModelPath(std::string("V") + ext[f])), expected) << ext[f] << " source " << source;
    }
  }
}

// The position fields are passed over, yet a line is taken only when they
// are numbers as the values are: any separator, sign or form, in range.
TEST_F(RasterExchangeTest, RasPositionsMustBeNumbers) {
  TModelParameters& p = ModelRecords.ModelParameters;
  p.NX = 0, p.NZ = 2, p.NY = 0, p.DeltaX = 0.5f, p.SourceType = 0;
  struct Case {
    const char* position;
    bool taken;
  };
  // The pairs mark the limits of the number reader. One plus may stand before a minus, but two
  // minus signs are refused; "1.5-2 0" counts as three numbers, and "1 2" leaves the line one
  // field short. 1e999 is refused because it exceeds the range of a double.
  const Case cases[] = {
      {"0 0 0", true},
      {"+1 -2.5 3.", true},
      {"1e3\t.5,-0", true},
      {"+-1 0 0", true},
      {"12345678901234567890123 0.00000000000000000001 1", true},
      {"1.5-2 0", true},  // two numbers without a blank between
      {"1.5abc 0 0", false},
      {"1 2", false},
      {"1e999 0 0", false},
      {"--1 0 0", false},
      {"0x10 0 0", false},
      {"1 . 0", false},
  };
  for (const Case& c : cases) {
    std::string ras = "1 3 1 0.5\r\n";
    // The position under test stands in the middle line of three, between two good ones, so one
    // refused line has to fail the whole import.
    for (int k = 0; k < 3; ++k) ras += std::string(k == 1 ? c.position : "0 0 0") + " 1 2 3 4 5\r\n";
    WriteText(Ascii("P.ras"), ras);
    EXPECT_EQ(ReadRasterExchangeFile(Ascii("P.ras"), ModelPath("P.FDP").string()), c.taken) << c.position;
  }
}

class DerivedModelsTest : public ModelExchangeTest {
 protected:
  // Three flat layers with tops at 0, 10 and 25 in a plot 40 deep. What the values mean depends on
  // the wave type: velocities for a seismic model, permittivities for a radar one.
  void ThreeLayers(float p1, float p2, float p3) {
    SetLayer(1, {{0, 0, p1}, {100, 0, p1}});
    SetLayer(2, {{0, 10, p2}, {100, 10, p2}});
    SetLayer(3, {{0, 25, p3}, {100, 25, p3}});
    SetPlotRange(0, 100, 0, 40);
  }
  std::string Vel(const std::string& name) const { return (project_.rawData() / name).string(); }
};

TEST_F(DerivedModelsTest, VelCutAndBackGiveTheSameLayers) {
  // The model's wave type decides, whatever time unit the current profile
  // has: a seismic model under a radar line, a radar model under a seismic one.
  struct Case {
    int32_t waveType;
    const char* otherTimeUnit;
    float p[3];
    // An inner boundary gives two rows, the velocity above it and the one below, so three layers
    // make 5 rows; a row "0 0" closes the list. The radar permittivities 1, 4 and 9 appear as 0.3
    // / sqrt(value), that is 0.3, 0.15 and 0.1.
    const char* rows;  // as the Python reader prints them
  };
  const Case cases[] = {
      {kWaveSeismic, "ns", {1000, 2000, 3000}, "0 1000\n10 1000\n10 2000\n25 2000\n25 3000\n0 0\n"},
      {kWaveElectromagnetic, "ms", {1, 4, 9}, "0 0.3\n10 0.3\n10 0.15\n25 0.15\n25 0.1\n0 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waveType);
    // Clears the layers of the previous case. The wave type is set after it, so the reset cannot
    // undo the choice.
    ResetModel(LayerModels.CurrentModel, true);
    Model().WaveType = c.waveType;
    Profile.TimeDimension = c.otherTimeUnit;
    ThreeLayers(c.p[0], c.p[1], c.p[2]);
    fs::create_directories(project_.rawData());
    CreateSeveral1DModels(3, "CUT");  // positions 0, 50, 100
    const ScriptResult r = RunTestScript("model_exchange_oracle.py", {"vel", Vel("CUT_002.VEL")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, c.rows);
    EXPECT_TRUE(fs::exists(Vel("CUT_001.VEL")) && fs::exists(Vel("CUT_003.VEL")));

    // One 1D model is enough: each layer gets a point at the model's position, 50, and a second
    // one with the same values at 100, which keeps the layers flat.
    Create2DModelFrom1DModels({Vel("CUT_002.VEL")});
    for (int l = 1; l <= 3; ++l) {
      const TLayerSlot& s = Model().Layers[size_t(l)];
      ASSERT_EQ(s.PointCount, 2) << l;
      EXPECT_FLOAT_EQ(s.Points[1].X, 50);
      EXPECT_FLOAT_EQ(s.Points[2].X, 100);
      // The tolerance of 0.1 % allows for the way through the text file, where a permittivity of 4
      // is stored as the velocity 0.15 and turned back.
      EXPECT_NEAR(s.Points[1].Parameter[1], c.p[l - 1], c.p[l - 1] * 1e-3);
      EXPECT_FLOAT_EQ(s.Points[2].Gradient[1], 0);
    }
    EXPECT_FLOAT_EQ(Model().Layers[2].Points[1].Z, 10);
    EXPECT_FLOAT_EQ(Model().Layers[3].Points[2].Z, 25);
    EXPECT_EQ(Model().Layers[4].PointCount, 0);
  }
  // Fewer than two models write nothing.
  fs::remove_all(project_.rawData());
  fs::create_directories(project_.rawData());
  CreateSeveral1DModels(1, "ONE");
  EXPECT_TRUE(fs::is_empty(project_.rawData()));
}

TEST_F(DerivedModelsTest, OneDModelsOfDifferentLayerCountsMakeTheCommonLayers) {
  Profile.TimeDimension = "ms";
  fs::create_directories(project_.rawData());
  SetPlotRange(0, 100, 0, 40);
  const int layerCounts[] = {3, 4, 3};  // 5, 7 and 5 rows
  std::vector<std::string> files;
  for (int f = 0; f < 3; ++f) {
    ResetModel(LayerModels.CurrentModel, true);
    // Layer l starts at 10 * (l - 1) with the velocity 1000 * l, so the models agree in the layers
    // they share and differ only in how many they have.
    for (int l = 1; l <= layerCounts[f]; ++l) SetLayer(l, {{0, float(10 * (l - 1)), 1000.0f * l}, {100, float(10 * (l - 1)), 1000.0f * l}});
    TVelocityModelArray d{}, v{};
    int32_t n = 0;
    BuildVelocityModel1D(20, d, v, n);
    files.push_back(Vel("F" + std::to_string(f) + ".VEL"));
    std::ofstream out(files.back(), std::ios::binary);
    // The files are written by hand with positions 10, 20 and 30, so that each model adds its own
    // point to the common layers.
    out << "\r\nMETER\r\n" << 10 * (f + 1) << " 0\r\n";
    for (int r = 1; r <= n; ++r) out << d[size_t(r)] << " " << v[size_t(r)] << "\r\n";
  }
  Create2DModelFrom1DModels(files);
  // The smallest model has three layers, yet two are combined: when the counts differ, the lowest
  // layer of the smallest model is left out as well.
  EXPECT_TRUE(prompter_->sawText("number of layers for the individual 1D-models is different - only 2 layers are combined"));
  for (int l = 1; l <= 2; ++l) EXPECT_EQ(Model().Layers[size_t(l)].PointCount, 3) << l;
  EXPECT_EQ(Model().Layers[3].PointCount, 0);
  EXPECT_FLOAT_EQ(Model().Layers[2].Points[3].X, 30);
}

TEST_F(DerivedModelsTest, FilledProfileHoldsTheLayerValuesByDepth) {
  ThreeLayers(4, 9, 16);
  fs::create_directories(project_.rawData());
  const std::string file = (project_.rawData() / "FILL.DAT").string();
  // The two numbers are the last indices, not the counts: 9 and 39 give 10 traces of 40 samples,
  // and 100 / 10 by 40 / 40 gives the cell size.
  ASSERT_TRUE(FillModelIntoProfile(file, 9, 39, nullptr));  // cells of 10 x 1
  const ScriptResult r = RunTestScript("model_exchange_oracle.py", {"profile", file, "10", "40", "1", "10"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> rows = Lines(r.output);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(0, 6), "10 40 ") << "10 traces of 40 samples";
  for (const std::string& trace : {rows[1], rows[2]}) {
    std::istringstream in(trace);
    std::vector<float> v{std::istream_iterator<float>(in), {}};
    ASSERT_EQ(v.size(), 40u);
    // With cells of 1 m the index is the depth. The samples tested lie on both sides of the
    // boundaries at 10 and 25, while those right on them are left out.
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(v[9], 4);
    EXPECT_EQ(v[11], 9);
    EXPECT_EQ(v[23], 9);
    EXPECT_EQ(v[26], 16);
  }
  EXPECT_EQ(Profile.TimeDimension, "METER");
}

// Below the lowest layer boundary the model's values replace the additional
// raster's; a raster of another size is refused with both messages.
TEST_F(DerivedModelsTest, MixedRasterTakesTheModelBelowTheLowestBoundary) {
  ThreeLayers(4, 9, 16);
  fs::create_directories(project_.rawData());
  fs::create_directories(project_.root() / "MODEL");
  const fs::path extra = project_.root() / "EXTRA.DAT";
  auto writeExtra = [&](int traces, int samples) {
    ASSERT_TRUE(mtest::WriteRasterSourceProfile(extra, traces, samples, 100));
    Profile.TraceIncrement = 5;  // the 100 x 40 m plot in cells of 5 m
    WriteParameterFile(false);
    // This slot names the raster to be mixed. A successful call puts the mixed file there instead,
    // so it has to be set again before each further call.
    Files.DataFileNames[7] = extra.string();
  };
  // The plot of 100 x 40 m in steps of 5 m needs 100 / 5 + 1 = 21 traces and 40 / 5 + 1 = 9
  // samples.
  writeExtra(21, 9);
  ASSERT_TRUE(MixAdditionalRasterWithModel("MIX", nullptr));
  const std::string mixed = (project_.rawData() / "MIX.DAT").string();
  EXPECT_EQ(Files.DataFileNames[7], mixed);
  const ScriptResult r = RunTestScript("model_exchange_oracle.py", {"profile", mixed, "21", "9", "1", "21"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> rows = Lines(r.output);
  ASSERT_EQ(rows.size(), 3u);
  for (int k : {1, 2}) {
    std::istringstream in(rows[size_t(k)]);
    std::vector<float> v{std::istream_iterator<float>(in), {}};
    ASSERT_EQ(v.size(), 9u);
    const int trace = k == 1 ? 1 : 21;
    // Rows 0..20 m keep the raster (t * 100 + s), rows from 30 m down are layer 3's.
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(v[size_t(s - 1)], float(trace * 100 + s)) << trace << " " << s;
    // Sample s lies at 5 * (s - 1) m. Sample 6 falls at 25 m, right on the boundary, and is not
    // tested.
    for (int s = 7; s <= 9; ++s) EXPECT_EQ(v[size_t(s - 1)], 16) << trace << " " << s;
  }

  // Each size is wrong in one direction, so just the message for that direction may appear. The
  // list of shown texts is emptied first, or the message of the first size would still be found in
  // the second round.
  for (const auto& size : {std::pair{20, 9}, std::pair{21, 8}}) {
    writeExtra(size.first, size.second);
    prompter_->shown.clear();
    EXPECT_FALSE(MixAdditionalRasterWithModel("MIX2", nullptr));
    EXPECT_EQ(prompter_->sawText("modelsize in x-direction does not correspond to rasterfile in x-direction"),
              size.first != 21);
    EXPECT_EQ(prompter_->sawText("modelsize in z-direction does not correspond to rasterfile in z-direction"),
              size.second != 9);
    EXPECT_FALSE(fs::exists(project_.rawData() / "MIX2.DAT"));
    EXPECT_EQ(Files.DataFileNames[7], extra.string());
  }
}

TEST_F(DerivedModelsTest, TwoWayTimePicksMarkEveryLayerChangeOfEveryColumn) {
  // Seismic: velocities in m/s, times in ms. Layer 3 crosses layer 2.
  Model().WaveType = kWaveSeismic;
  SetLayer(1, {{0, 0, 1000}, {100, 0, 1000}});
  SetLayer(2, {{0, 10, 2000}, {100, 10, 2000}});
  // Its depth is 5 + 0.1 * x, so it meets layer 2 at x = 50 and lies above it to the left and
  // below it to the right.
  SetLayer(3, {{0, 5, 3000}, {100, 15, 3000}});
  SetPlotRange(0, 100, 0, 20);
  fs::create_directories(project_.root() / "LINEDATA");
  ASSERT_TRUE(GenerateTwoWayTimePicks("TWT", "PICKS", 99, nullptr));  // 1 m cells
  TPickList list;
  int32_t count = 0;
  bool error = false;
  std::string name = (project_.root() / "LINEDATA" / "TWT.PCK").string();
  LoadPickFile(count, list, error, name, true, false, false, 0, false);
  ASSERT_FALSE(error);
  ASSERT_EQ(count, 2 * 99);
  EXPECT_EQ(list.Header.PickTimeUnit, "ms");
  // Left: layer 3 above layer 2, so the codes run 3, 2; right the other way.
  EXPECT_EQ(list.Pick(1).Code, 3);
  EXPECT_EQ(list.Pick(2).Code, 2);
  EXPECT_EQ(list.Pick(2 * 98 + 1).Code, 2);
  EXPECT_EQ(list.Pick(2 * 98 + 2).Code, 3);
  const TPickRecord& p = list.Pick(2 * 98 + 1);  // column 98 at x = 98, layer 2 starts at 10 m
  EXPECT_DOUBLE_EQ(p.Distance, 98);
  EXPECT_EQ(p.TraceNumber, 99);
  // 10 cells of 1 m at 1 m/ms, the first cell of layer 2 included: 2 * 10 / 1 + 2 / 2.
  EXPECT_NEAR(p.Time, 21.0, 1e-4);
  // At x = 98 layer 3 starts at 14.8 m. After the first cell of layer 2 come four more at 2 m/ms,
  // adding 2 * 4 / 2 = 4 ms, and the first cell of layer 3 adds 2 / 3, about 25.67 ms in all.
  EXPECT_NEAR(list.Pick(2 * 98 + 2).Time, 21.0 + 2 * 4 / 2.0 + 2 / 3.0, 0.05);

  // A raster that fails writes no picks.
  fs::remove(name);
  EXPECT_FALSE(GenerateTwoWayTimePicks("BAD", "PICKS", 40000, nullptr));
  EXPECT_FALSE(fs::exists(project_.root() / "LINEDATA" / "BAD.PCK"));
}

TEST_F(DerivedModelsTest, CombinedLayersJoinOnceAndMoveTogether) {
  SetLayer(1, {{0, 0}, {100, 0}});
  SetLayer(2, {{0, 10}, {50, 10}});
  SetLayer(3, {{60, 10}, {100, 12}});
  SetLayer(5, {{0, 20}, {100, 20}});
  // The layers are joined into the first one named. The repeated 3 must not add its points again,
  // which would give 6 instead of 4, and the numbers 0 and 501 lie outside the layers and are
  // passed over.
  CombineLayers({2, 3, 3, 0, 501});
  EXPECT_EQ(Model().Layers[2].PointCount, 4);
  EXPECT_FLOAT_EQ(Model().Layers[2].Points[4].Z, 12);
  // The emptied layer 3 and the layer 4 that was empty from the start both close up, so layer 5
  // takes number 3.
  EXPECT_EQ(Model().Layers[3].PointCount, 2) << "layer 5 moved up";
  EXPECT_FLOAT_EQ(Model().Layers[3].Points[1].Z, 20);
  EXPECT_EQ(Model().Layers[4].PointCount, 0);

  // Long layers are thinned and the joined layer stays within 250 points.
  ResetModel(LayerModels.CurrentModel, true);
  for (int l = 1; l <= 3; ++l) {
    TLayerSlot& s = Model().Layers[size_t(l)];
    s.PointCount = 200;
    for (int i = 1; i <= 200; ++i) s.Points[size_t(i)].X = float(i);
  }
  CombineLayers({1, 2, 3});
  // Every third point of 200 makes 67 for a layer, and 3 * 67 = 201 fits within the limit.
  EXPECT_EQ(Model().Layers[1].PointCount, 201) << "600 points thinned by 3";
  EXPECT_EQ(Model().Layers[2].PointCount, 0);

  // Thinning cannot shorten single points: the joined layer stops at 250.
  ResetModel(LayerModels.CurrentModel, true);
  std::vector<int32_t> all;
  for (int l = 1; l <= 300; ++l) {
    Model().Layers[size_t(l)].PointCount = 1;
    all.push_back(l);
  }
  CombineLayers(all);
  // Of the 300 points 50 find no room. Their layers are emptied all the same, so no leftover layer
  // 2 remains.
  EXPECT_EQ(Model().Layers[1].PointCount, 250);
  EXPECT_EQ(Model().Layers[2].PointCount, 0);
}

}  // namespace
