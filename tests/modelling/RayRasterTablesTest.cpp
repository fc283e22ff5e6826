/*
 * Checks the raster tables used by ray runs and the text routines that read and write raster
 * files. The table tests write small rasters into the fixture's model folder, call the search
 * function and compare column and row lists, so raster size and window choices must be set before
 * the call. The text tests hold the number routines against an independent reference:
 * std::to_chars, std::from_chars or printf. They take hand-picked edge values first and then
 * random ones, because a shortcut through the digits must give exactly the text or bits of the
 * slower way.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "GridFixture.h"
#include "modelling/raster/RasterText.h"
#include "modelling/runs/RayRasterTables.h"
#include "state/ModellingWindowState.h"
#include "support/TempFolder.h"

using namespace gtest_grid;

namespace {

class RayRasterTablesTest : public GridTest {};

TEST_F(RayRasterTablesTest, ReflectorCellsOfALayer) {
  struct Case {
    const char* name;
    // The raster has one row more than nz, so 24 stands for 25 rows.
    int nz;
    std::function<double(int, int)> layer;  // column, 0-based row
    std::vector<std::pair<int, int>> cells;  // column, 1-based row
  };
  const Case cases[] = {
      {"25 rows: two full lines and one of five", 24,
       [](int c, int r) { return c == 7 ? (r >= 22 ? 3 : 1) : (r >= 10 ? 3 : 1); },
       {{1, 11}, {2, 11}, {3, 11}, {4, 11}, {5, 11}, {6, 11}, {7, 23}, {8, 11}}},
      {"pinched out, returning lower", 5,
       [](int c, int r) {
         // Columns 2 and 5 never reach layer 3, so they get no entry at all, not an entry with row
         // 0.
         if (c == 2 || c == 5) return 1;
         // Layer 3 appears in rows 1 and 4 here. Just the upper one is listed, as 1-based row 2.
         if (c == 4) return (r == 1 || r == 4) ? 3 : 2;
         return r >= 3 ? 3 : 1;
       },
       {{1, 4}, {3, 4}, {4, 2}, {6, 4}, {7, 4}, {8, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRaster(7, c.nz, 1.0);
    WriteRaster("LAYERS", 8, c.nz + 1, [&](int i, int j) { return c.layer(i, j - 1); }, -1, ".FDI");
    TReflectorCells cells;
    FindReflectorCells(3, "LAYERS", cells);
    // The table opens with one extra entry whose column is 0. The cells found follow from index 2,
    // so six cells give a count of 7 and the expected cell k stands at k + 2.
    ASSERT_EQ(cells.ReflectorCellCount, int32_t(c.cells.size()) + 1);
    EXPECT_EQ(cells.PointColumns[1], 0);
    for (size_t k = 0; k < c.cells.size(); ++k) {
      EXPECT_EQ(cells.PointColumns[k + 2], c.cells[k].first) << k;
      EXPECT_EQ(cells.PointRows[k + 2], c.cells[k].second) << k;
    }
  }
  // A raster that does not exist is no error: the table then holds the opening entry alone.
  TReflectorCells none;
  FindReflectorCells(3, "MISSING", none);
  EXPECT_EQ(none.ReflectorCellCount, 1);
}

// Columns 1..4 have three air cells over layer 1 (rows 3..5) and layer 3;
// column 5 has no air: layers 3, 2, 1 and 3 again from the top.
TEST_F(RayRasterTablesTest, SurfaceSourceAndReceiverRows) {
  // Four intervals across and eleven down give the 5 by 12 points written below. The row tables
  // have six elements because columns count from 1 and element 0 stays 0.
  SetRaster(4, 11, 1.0);
  Raster().Interfaces = true;
  auto layer = [](int c, int r) {
    if (c == 5) return r < 2 ? 3 : (r < 5 ? 2 : (r < 8 ? 1 : 3));
    return r < 3 ? 0 : (r < 6 ? 1 : 3);
  };
  WriteRaster("GRID", 5, 12, [](int c, int j) { return (c < 5 && j <= 3) ? 0.0 : 1500.0; });
  WriteRaster("GRID", 5, 12, [&](int c, int j) { return layer(c, j - 1); }, -1, ".FDI");
  struct Case {
    // Each choice gives the 0-based row where the chosen layer first appears from the top. Layer 1
    // starts at row 3 under the air but at row 5 in column 5. A 0 has two meanings: columns 1 to 4
    // have no layer 2, while column 5 has layer 3 in row 0 itself.
    int source, receiver;
    std::vector<int32_t> sourceRows, receiverRows;
  };
  const Case cases[] = {
      {1, 3, {0, 3, 3, 3, 3, 5}, {0, 6, 6, 6, 6, 0}},  // "topog." and "3.layer"
      {2, 0, {0, 0, 0, 0, 0, 2}, {0, 0, 0, 0, 0, 0}},  // "2.layer"; "value": the air cells from row 0
  };
  for (const Case& c : cases) {
    ModellingWindow.RaySourceDepthChoice = c.source;
    ModellingWindow.RayReceiverDepthChoice = c.receiver;
    TRayInterfaceRows rows;
    FindSourceReceiverRows(false, rows);
    EXPECT_EQ(rows.SurfaceRows, (std::vector<int32_t>{0, 3, 3, 3, 3, 0}));
    EXPECT_EQ(rows.SourceRows, c.sourceRows);
    EXPECT_EQ(rows.ReceiverRows, c.receiverRows);
  }
  // Skipped, without interfaces, or with one of the two files missing: cleared.
  ModellingWindow.RaySourceDepthChoice = 1;
  for (int k = 0; k < 3; ++k) {
    TRayInterfaceRows rows;
    // Old content of the wrong length shows that the table is resized and cleared, not merely left
    // alone.
    rows.SourceRows.assign(3, 9);
    Raster().Interfaces = k != 1;
    // The file is removed in the last pass only, so the two passes before it are cleared for their
    // own reason and not for want of a file.
    if (k == 2) std::filesystem::remove(ModelPath("GRID.FDI"));
    FindSourceReceiverRows(k == 0, rows);
    EXPECT_EQ(rows.SourceRows, std::vector<int32_t>(6, 0)) << k;
    EXPECT_EQ(rows.SurfaceRows, std::vector<int32_t>(6, 0)) << k;
  }
}

}  // namespace

namespace {

// Lines ended by CR LF or LF, a carriage return inside a line, a last line
// without its end, and lines across the reader's 1 MiB buffer.
TEST(RasterReader, LineEndsAndBufferBoundaries) {
  ResetProgramState();
  const auto file = UniqueTempPath("raster-lines.FDP");
  std::string text = "         1.5         2.5\r\n   3.5\r   4.5\n";
  std::vector<float> expected = {1.5f, 2.5f, 3.5f, 4.5f};
  // The text grows past 3 MiB, so it crosses several buffer ends. A line of two 12-character
  // fields and CR LF has 26 bytes, which does not divide 1 MiB, so the buffer ends fall at
  // different places within a line.
  for (int k = 0; text.size() < (3u << 20) / 2 * 2 + 100; ++k) {
    // From k = 100000 on, the negative field fills its 12 characters and touches the number before
    // it, as in "100000.0000-100000.0000". The reader cannot count on a blank between two values.
    text += RasterFixedText(k, 12, 4) + RasterFixedText(-k, 12, 4) + "\r\n";
    expected.push_back(float(k));
    expected.push_back(float(-k));
  }
  text += "     7.25     8.25";
  expected.push_back(7.25f);
  expected.push_back(8.25f);
  mtest::WriteBytes(file, text.data(), text.size());
  RasterBlockReader reader;
  ASSERT_TRUE(reader.Open(file.string()));
  std::vector<float> got(2);
  for (size_t k = 0; k < expected.size(); k += 2) {
    ASSERT_TRUE(reader.ReadBlock(got.data(), 2, 12)) << k;
    ASSERT_EQ(got[0], expected[k]) << k;
    ASSERT_EQ(got[1], expected[k + 1]) << k;
  }
  // With the last pair taken nothing is left, so a further block must fail and not repeat old
  // buffer content.
  EXPECT_FALSE(reader.ReadBlock(got.data(), 2, 12));
  reader.Close();
  std::filesystem::remove(file);
}

// The fixed-point fields as std::to_chars writes them, with the sign of a
// value that rounds to zero dropped: the text raster files have always had.
std::string PlainFixed(double value, int width, int decimals) {
  // The largest double has 309 digits before the point. With a sign, the point and the 21 decimals
  // used below that makes 332 characters, so the buffer holds any finite value.
  char text[512];
  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string s(text, r.ptr);
  // The search starts behind the sign and looks for a character other than 0 and the point.
  // "-0.0000" has none and loses its sign; "-0.0001" keeps it.
  if (s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
  // The width is a minimum: longer text is kept whole, never cut.
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), ' ');
  return s;
}

TEST(RasterText, FixedFieldsKeepTheirText) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, 12, 4, "      0.0000"},
      {-0.0, 12, 4, "      0.0000"},
      {-0.00004, 12, 4, "      0.0000"},  // rounds to zero: no sign
      {-0.00006, 12, 4, "     -0.0001"},
      {0.125, 8, 2, "    0.12"},  // exact ties go to the even digit
      {0.375, 8, 2, "    0.38"},
      {-2.5, 4, 0, "  -2"},
      {3.5, 4, 0, "   4"},
      {1e-300, 12, 4, "      0.0000"},
      {-1.5e-7, 12, 8, " -0.00000015"},
      {123456789.125, 12, 2, "123456789.12"},
      {-1234567.0, 6, 4, "-1234567.0000"},  // overruns its field
      {1e19, 4, 0, "10000000000000000000"},
      {-1.5e20, 12, 4, "-150000000000000000000.0000"},
      {double(1.1f), 12, 8, "  1.10000002"},
      {double(3.4e38f), 0, 0, "339999995214436424907732413799364296704"},
      {std::nan(""), 12, 4, "         NAN"},
      {inf, 12, 4, "         INF"},
      {-inf, 12, 4, "        -INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RasterFixedText(c.value, c.width, c.decimals), c.text) << c.value;
    // Infinities and NaN are compared with the table alone, since std::to_chars writes them in
    // lower case.
    if (std::isfinite(c.value))
      EXPECT_EQ(RasterFixedText(c.value, c.width, c.decimals), PlainFixed(c.value, c.width, c.decimals));
  }
  // Any bit pattern, singles, and values on and next to exact ties, at every precision.
  std::mt19937_64 gen(76);
  for (int decimals = 0; decimals <= 21; ++decimals)
    for (int k = 0; k < 4000; ++k) {
      // Random bits reach very large, very small and subnormal values. Those that form a NaN or an
      // infinity are passed over below.
      const uint64_t bits = gen();
      double any;
      std::memcpy(&any, &bits, sizeof any);
      // Dividing an integer by a power of two is exact here, so real ties occur: 5 / 8 = 0.625
      // lies exactly between 0.62 and 0.63 at two decimals.
      const double tie = double(int64_t(gen() % 2000001) - 1000000) / double(int64_t(1) << (gen() % 24));
      // The two neighbours of a tie differ from it in the last bit only, yet one must round up and
      // the other down. The last value spreads a 53-bit integer over up to 89 binary places.
      for (double v : {any, double(float(tie * 0.37)), tie, std::nextafter(tie, 1e300), std::nextafter(tie, -1e300),
                       std::ldexp(double(gen() >> 11), -int(gen() % 90))})
        if (std::isfinite(v))
          ASSERT_EQ(RasterFixedText(v, 12, decimals), PlainFixed(v, 12, decimals)) << v << " " << decimals;
    }
}


// The value, the end and the error of std::from_chars, bit for bit.
void ExpectReadAsFromChars(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars leaves its target unchanged on an error. Starting both from the same value
  // therefore also checks that ReadDouble does not touch its target when it fails.
  double fast = 1.25, plain = 1.25;
  const auto a = ReadDouble(first, last, fast);
  const auto b = std::from_chars(first, last, plain);
  ASSERT_EQ(a.ec, b.ec) << text;
  ASSERT_EQ(a.ptr - first, b.ptr - first) << text;
  // Comparing bits tells -0 from 0 and lets two NaNs be equal, which == on doubles would not.
  uint64_t fastBits, plainBits;
  std::memcpy(&fastBits, &fast, sizeof fast);
  std::memcpy(&plainBits, &plain, sizeof plain);
  ASSERT_EQ(fastBits, plainBits) << text;
}

TEST(RasterText, DecimalsReadAsFromChars) {
  // These 309 digits are the largest finite double written out in full, so a reader that scales by
  // powers of ten must not overflow on the way.
  const std::string huge = "17976931348623157" + std::string(292, '0') + ".0";
  // Around 2^53 = 9007199254740992 integers stop being exact: 9007199254740993 lies midway between
  // two doubles and must read as the even one, 9007199254740992.
  for (const std::string text :
       {"0", "-0", "-0.0", "0.000", "5.", ".5", "-.5", "-", ".", "-.", "", "+1", " 1", "1.5 2", "2,5", "1..2", "1.2.3",
        "12.25\r", "1e5", "1.5E-3", "2.e1", "3e", "0x1F", "inf", "-nan", "0.1", "0.3", "-123.456", "9007199254740991",
        "9007199254740992", "9007199254740993", "900719925474099.3", "1234567890123456789", "12345678901234567890",
        "0.0000000000000000000001", "0.00000000000000000000001", "0000000000000000000000000001.5",
        "1.0000000000000000000000001", "4.35", "1.0000001192092896", "3.4028234663852886", huge.c_str()})
    ExpectReadAsFromChars(text);
  // Random plain decimals of every length and point position, with some
  // leading zeros, signs and what may follow a number.
  std::mt19937_64 gen(7605);
  const char* const tails[] = {"", " ", "\t", ",", "e", "E7", ".", "x"};
  for (int k = 0; k < 200000; ++k) {
    std::string text = gen() % 3 == 0 ? "-" : "";
    text.append(size_t(gen() % 4 == 0 ? gen() % 4 : 0), '0');
    const int digits = 1 + int(gen() % 24);
    // For three digits this gives -1 to 3: 0 puts the point before the first digit, 3 behind the
    // last one.
    const int point = int(gen() % size_t(digits + 2)) - 1;  // -1: none
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += char('0' + gen() % 10);
    }
    if (point == digits) text += '.';
    // Some tails belong to the number and some do not: "E7" is an exponent, while a bare "e" must
    // be left unread, with the end pointer in front of it.
    text += tails[gen() % 8];
    ExpectReadAsFromChars(text);
  }
}

// A field written from the digits as read is the field of the double they give.
TEST(RasterText, FixedFieldsFromReadDigitsKeepTheDoublesText) {
  auto expectSame = [](const std::string& text, int decimals) {
    ReadDecimal number;
    const auto result = number.Read(text.data(), text.data() + text.size());
    // Text that is no number has no field to compare. How such text is refused is checked by the
    // reading test above.
    if (result.ec != std::errc()) return;
    std::string fromDigits, fromDouble;
    AppendRasterFixed(fromDigits, number, 12, decimals);
    AppendRasterFixed(fromDouble, number.Value(), 12, decimals);
    ASSERT_EQ(fromDigits, fromDouble) << text << " " << decimals;
  };
  // Rounding the digits alone is not enough. 2.675 looks like a tie at two decimals and would go
  // to 2.68, but its double lies slightly below, so both fields must say 2.67.
  for (const char* text : {"0", "-0", "-0.0000", "0.00004", "-0.00005", "-0.00006", "2.5", "-2.5", "0.125",
                           "4503599627370495", "4503599627370496", "450359962737049.6", "9007199254740991", "0.1",
                           "1e5", "-inf", "nan", "123456789.125", "0.0000000000000000000001", "-0.000015", "1.0000005",
                           "0.15", "0.25", "0.35", "2.675", "1.005", "9007199.254740991", "0.5", "-0.5", "1.5"})
    for (int decimals = 0; decimals <= 21; ++decimals) expectSame(text, decimals);
  // A fixed seed repeats the same sequence in each run, so a failing text can be found again.
  std::mt19937_64 gen(7606);
  for (int k = 0; k < 200000; ++k) {
    std::string text = gen() % 3 == 0 ? "-" : "";
    const int digits = 1 + int(gen() % 18);
    const int point = int(gen() % size_t(digits + 1)) - 1;  // -1: none
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += char('0' + gen() % 10);
    }
    expectSame(text, int(gen() % 22));
  }
}

// "%12.5E" fields written from the digits as read are printf's fields of the
// double, ties of the sixth digit (and near ties) included.
TEST(RasterText, ScientificFieldsFromReadDigitsKeepTheDoublesText) {
  auto expectSame = [](const std::string& text) {
    ReadDecimal number;
    const auto result = number.Read(text.data(), text.data() + text.size());
    ASSERT_EQ(result.ec, std::errc()) << text;
    char field[64];
    std::snprintf(field, sizeof field, "%12.5E", number.Value());
    std::string fromDigits, fromDouble;
    AppendRasterScientific(fromDigits, number);
    AppendRasterScientific(fromDouble, number.Value());
    ASSERT_EQ(fromDouble, field) << text;
    ASSERT_EQ(fromDigits, field) << text;
  };
  // Rounding to six digits can carry into the exponent: 9999995 is a tie that becomes 1.00000E+07,
  // while the tie 1234565 goes down to the even digit, 1.23456E+06.
  for (const char* text :
       {"0", "-0", "-0.000", "1", "-1", "5", "0.5", "1.234565", "-1.234565", "1.2345650000001", "1.2345649999999",
        "1234565", "0.0000123456500", "9999995", "-9.999995", "9.9999949", "99999.95", "0.1000005", "1.000005",
        "123456", "1234567", "9007199254740991", "0.0000000000000000000001", "4.35", "2.675", "1e300", "-1e-300",
        "4.9e-324", "1.7976931348623157e308", "12345678901234567890", "100000", "999999", "999999.5", "0.000001"})
    expectSame(text);
  std::mt19937_64 gen(7607);
  for (int k = 0; k < 200000; ++k) {
    std::string text = gen() % 3 == 0 ? "-" : "";
    const int digits = 1 + int(gen() % 17);
    const int point = int(gen() % size_t(digits + 1)) - 1;  // -1: none
    const bool tie = gen() % 3 == 0;
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      if (tie && d > 6)
        text += d == 7 ? '5' : '0';
      else
        text += char((tie && d == 0 ? '1' : '0') + gen() % (tie && d == 0 ? 9 : 10));
    }
    expectSame(text);
  }
}

}  // namespace
