// The format table, the scaling snap, the number texts of the export files,
// the IBM singles and the EBCDIC card header.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "core/NumericByteOrder.h"
#include "output/BinaryExport.h"
#include "output/ExportFormats.h"
#include "output/ExportNumbers.h"
#include "output/FastIbmFloat.h"
#include "output/Seg2Writer.h"
#include "output/SegyWriter.h"
#include "picking/PickExportText.h"
#include "platform/Numbers.h"
#include "support/PythonScript.h"

// The comparison goes by index, so the order of the formats is fixed along with their contents.
TEST(ExportFormats, TheBoxListsTheTwentyTwoFormatsWithTheirWritersAndFiles) {
  struct Row {
    const char* name;
    ExportWriter writer;
    int kind;
    const char* extension;
    const char* companion;
  };
  using W = ExportWriter;
  const Row rows[] = {
      {"BITMAP", W::Bitmap, 0, "", ""},
      {"SEGY", W::Binary, 10, ".SGY", ""},
      {"SEGY-DOS", W::Binary, 10, ".SGY", ""},
      {"SEG2", W::Binary, 12, ".SG2", ""},
      {"RADAN 16Bit", W::Binary, 1, ".DZT", ""},
      {"RADAN 32Bit", W::Binary, 1, ".DZT", ""},
      {"PULSEEKKO", W::Binary, 5, ".DT1", ".HD"},
      {"MALA RD3", W::Binary, 8, ".RD3", ".RAD"},
      {"RAMAC-BOREHOLE", W::Binary, 8, ".RD3", ".RAD"},
      {"BGREMR", W::Binary, 7, "", ""},
      {"NWF", W::Binary, 11, "", ""},
      {"GEOTEL", W::Binary, 2, "", ""},
      {"ASCIISYNTH", W::Ascii, 10, ".PSV", ""},
      {"ASCII-3COLUMS", W::Ascii, 1, ".ASC", ""},
      {"ASCII-4COLUMS", W::Ascii, 2, ".ASC", ""},
      {"ASCII-5COLUMS", W::Ascii, 8, ".ASC", ""},
      {"ASCII-MATRIX(TRACE/ROW)", W::Ascii, 3, ".ASC", ""},
      {"ASCII-MATRIX(TRACE/COL)", W::Ascii, 4, ".ASC", ""},
      {"ASCII-GEOSOFT_XYZ", W::Ascii, 5, ".XYZ", ""},
      {"ASCII-GRD", W::Ascii, 6, ".GRD", ""},
      {"ASCII-3D_DATA", W::Ascii, 7, ".ASC", ""},
      {"FREE 32BIT", W::Binary, 13, "", ""},
  };
  const auto& formats = ExportFormats();
  // Asserted, because the loop below indexes both tables with the same counter.
  ASSERT_EQ(formats.size(), std::size(rows));
  for (size_t i = 0; i < formats.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(formats[i].Name, rows[i].name);
    EXPECT_EQ(formats[i].Writer, rows[i].writer);
    EXPECT_EQ(formats[i].Kind, rows[i].kind);
    EXPECT_EQ(formats[i].Extension, rows[i].extension);
    EXPECT_EQ(formats[i].CompanionExtension, rows[i].companion);
    // The pointer itself is compared: the lookup must return the entry inside the table, not a
    // copy or another entry with an equal name.
    EXPECT_EQ(FindExportFormat(rows[i].name), &formats[i]);
  }
  // Names are compared exactly.
  for (const char* other : {"segy", "SEGY ", "ASCII-GRID", ""}) EXPECT_EQ(FindExportFormat(other), nullptr) << other;
  // BITMAP has no extension in the table, as it depends on the picture format chosen; number 2
  // gives .TIF.
  EXPECT_EQ(BitmapExtension(2), ".TIF");
}

TEST(ExportFormats, ScalingFactorSnapsDownToAPowerOfTenWithinItsRange) {
  // The exponent is rounded down, not to the nearest: 9.99 gives 1 and 1500 gives 1000. Results
  // stay within 0.0001 to 10000, so 20000 ends at the top and 0 and -3 at the bottom.
  const std::pair<float, float> cases[] = {
      {0.5f, 0.1f},       {250, 100},     {20000, 10000}, {0, 0.0001f}, {10, 10},       {1, 1},
      {9.99f, 1},         {10000, 10000}, {1500, 1000},   {0.1f, 0.1f}, {0.05f, 0.01f}, {0.001f, 0.001f},
      {0.0005f, 0.0001f}, {-3, 0.0001f},  {0.01f, 0.01f}, {100, 100},
  };
  // Compared exactly, so the snapped value must be the very single that the literal gives, such as
  // 0.1f.
  for (auto [in, out] : cases) EXPECT_EQ(SnapExportScalingFactor(in), out) << in;
}

TEST(ExportNumbers, RealFormsHaveTheirFixedWidths) {
  // A sign place, 14 decimals and a four-digit exponent make 23 characters for each value. The
  // single 0.1f shows its widened digits, as the text is made from a double.
  const std::pair<double, const char*> defaults[] = {
      {1, " 1.00000000000000E+0000"},
      {0, " 0.00000000000000E+0000"},
      {-2.5, "-2.50000000000000E+0000"},
      {1234.5, " 1.23450000000000E+0003"},
      {double(0.1f), " 1.00000001490116E-0001"},
      {-1e-300, "-1.00000000000000E-0300"},
  };
  for (auto [v, text] : defaults) EXPECT_EQ(DefaultRealText(v), text) << v;
  EXPECT_EQ(ShortRealText(1), " 1.0E+0000");
  EXPECT_EQ(ShortRealText(-32000), "-3.2E+0004");
  EXPECT_EQ(ShortRealText(0.046), " 4.6E-0002");
  EXPECT_EQ(IntText(42, 5), "   42");
  // The width is a minimum: 42 is padded to five places, while 123456 is written in full instead
  // of being cut.
  EXPECT_EQ(IntText(123456, 5), "123456");
}

TEST(ExportNumbers, PointScopeWritesPointsWhateverTheSeparator) {
  // The separator is shared state, so the test sets the point again at its end for the tests that
  // follow.
  SetDecimalSeparator(',');
  EXPECT_EQ(FormatFixed(1.5, 6, 2), "  1,50");
  {
    // The object needs its name: an unnamed one would be destroyed at the end of this statement
    // and the comma would be back before the next line.
    const PointDecimalScope point;
    EXPECT_EQ(FormatFixed(1.5, 6, 2), "  1.50");
  }
  EXPECT_EQ(DecimalSeparator(), ',');
  SetDecimalSeparator('.');
}

TEST(Seg2Numbers, ExponentFormHasTwoExponentDigitsAndASignPlace) {
  // The second argument counts significant digits: 6 gives one digit before the point and five
  // after it, 12 characters with sign and exponent.
  EXPECT_EQ(Seg2NumberText(0.5e-9, 6), " 5.00000E-10");
  EXPECT_EQ(Seg2NumberText(2e-3, 6), " 2.00000E-03");
  EXPECT_EQ(Seg2NumberText(-1, 12), "-1.00000000000E+00");
  EXPECT_EQ(Seg2NumberText(0, 6), " 0.00000E+00");
  // Magnitudes a two-digit exponent cannot hold keep the descriptor's size.
  EXPECT_EQ(Seg2NumberText(1e120, 12), " 9.99999999999E+99");
  // Too small for two exponent digits, so it becomes zero and loses its sign; too large a value
  // stops at the greatest number that fits.
  EXPECT_EQ(Seg2NumberText(-3e-150, 6), " 0.00000E+00");
  EXPECT_EQ(Seg2NumberText(NAN, 6).size(), 12u);
  // The record starts with its own length, low byte first: 2 length bytes, 2 characters and a
  // closing zero make 5. The literal is split so that A and B are not read as further hex digits
  // of the escape, and its size is given because it contains zero bytes.
  EXPECT_EQ(Seg2StringRecord("AB"), std::string("\x05\x00"
                                                "AB\0",
                                                5));
}

// The bit-level conversion gives the bytes of the general routine for every
// single: random bit patterns, halves at each of the three dropped bits,
// zeros, the extremes and the non-finite values.
TEST(FastIbmFloat, SameBytesAsTheGeneralRoutine) {
  std::vector<float> values = {
      0.0f,     -0.0f,           1.0f,   -1.0f,   0.5f,     1.0f / 16, 15.999999f, 16.0f,    3.4e38f,
      -3.4e38f, 1.17549435e-38f, 1e-45f, -1e-40f, INFINITY, -INFINITY, NAN,        32000.0f, 0.1f};
  // An IBM single has 24 fraction bits but a base-16 exponent, so up to three leading bits can be
  // zero and as many low bits are lost. Varying the low four bits reaches the rounding cases
  // there.
  for (uint32_t base : {0x3F800000u, 0x41200000u, 0x3DCCCCCDu, 0xC2F6E979u})
    for (uint32_t low = 0; low < 16; ++low) {
      uint32_t u = base | low;
      float f;
      std::memcpy(&f, &u, 4);
      values.push_back(f);
    }
  // The fixed seed repeats the same patterns in each run, so a failure can be reproduced.
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) {
    uint32_t u = random();
    float f;
    std::memcpy(&f, &u, 4);
    values.push_back(f);
  }
  // Sized after the last value has been added, four bytes for each.
  std::vector<uint8_t> block(values.size() * 4);
  FastIbmFloatBlock(values.data(), block.data(), int32_t(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    uint8_t fast[4], general[4];
    FastIbmFloatBytes(values[i], fast);
    IbmFloatBytes(double(values[i]), general);
    ASSERT_EQ(std::memcmp(fast, general, 4), 0) << values[i];
    // The block routine must agree too, with value i at byte 4 * i.
    ASSERT_EQ(std::memcmp(&block[4 * i], general, 4), 0) << values[i];
  }
}

TEST(SegyCard, EbcdicTableIsDdConvEbcdic) {
  const ScriptResult r = RunTestScript("export_oracle.py", {"ebcdic"});
  // Checked first, since the output of a failed script would otherwise be parsed as hex digits.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  uint8_t table[256];
  // Each byte starts as its own index, so after the conversion in place entry i holds the code for
  // character i.
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
  AsciiToEbcdic(table, 256);
  // The script prints two hex digits per code without separators, so code i starts at character 2
  // * i.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(table[i], std::stoi(r.output.substr(size_t(2 * i), 2), nullptr, 16)) << i;
}

TEST(BinaryEngine, IntegerSamplesRoundToEvenAndClipAt32000) {
  // Halves go to the even neighbour: 2.5 to 2, but 3.5 to 4. The limit is 32000 and not the end of
  // the 16-bit range, and NaN becomes 0.
  const std::pair<float, int> cases[] = {{2.5f, 2},         {3.5f, 4},         {-2.5f, -2},
                                         {32000.0f, 32000}, {32000.4f, 32000}, {32000.6f, 32000},
                                         {40000, 32000},    {-50000, -32000},  {NAN, 0}};
  for (auto [v, out] : cases) EXPECT_EQ(IntegerSample(v), out) << v;

  // The block conversion gives the same for every value: halves, the limits,
  // non-finite values and random ones.
  std::vector<float> values = {NAN,  INFINITY, -INFINITY, 32000.5f,   -32000.5f, 31999.5f, -0.5f,
                               0.5f, 1.5f,     -1.5f,     4194303.5f, 1e30f,     -1e-30f,  -0.0f};
  std::mt19937 random(11);
  // The range reaches beyond 32000 on both sides, so the random values include clipped ones.
  std::uniform_real_distribution<float> spread(-40000, 40000);
  for (int i = 0; i < 100000; ++i) values.push_back(spread(random));
  // Each half from -32999.5 to 33000.5 is exact in a single, so these are true ties and not values
  // near one.
  for (int h = -33000; h <= 33000; ++h) values.push_back(float(h) + 0.5f);
  std::vector<int16_t> block(values.size());
  IntegerSamples(values.data(), block.data(), int32_t(values.size()));
  // The single-value routine, checked above against fixed numbers, serves as the reference for the
  // block.
  for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(block[i], IntegerSample(values[i])) << values[i];
}
