/*
 * Checks byte-swapped integer access and the conversion between doubles and 4-byte IBM floats.
 * Integers pass through an in-memory file; floats are handled as 32-bit words, with FromWord and
 * ToWord wrapping the reader and the writer. Hand-worked words come first, then fixed-seed random
 * ones are compared with an external oracle that runs segyio's conversions and an exact decoding.
 * A word is written with its sign and exponent byte first, so its hex text reads in file order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "NumericOracle.h"
#include "core/NumericByteOrder.h"

namespace {

const double kLn16 = std::log(16.0);

// A byte file with the interface of RecordFile: IoResult 100 on a short read.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  size_t pos = 0;
  int IoResult = 0;
  bool ReadBlock(void* buffer, int64_t count) {
    // A short read leaves the caller's buffer untouched and moves to the end, so the reader under
    // test must cope with bytes it never received.
    if (pos + size_t(count) > bytes.size()) {
      pos = bytes.size();
      IoResult = 100;
      return false;
    }
    std::memcpy(buffer, bytes.data() + pos, size_t(count));
    pos += size_t(count);
    IoResult = 0;
    return true;
  }
  bool WriteBlock(const void* buffer, int64_t count) {
    const auto* b = static_cast<const uint8_t*>(buffer);
    // Writes append and ignore pos, which serves reads only.
    bytes.insert(bytes.end(), b, b + count);
    IoResult = 0;
    return true;
  }
};

// Joins the bytes with the first one highest, independent of the byte order of the machine.
uint32_t Word(const uint8_t b[4]) { return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]; }

std::string Hex(uint32_t w) {
  // Eight digits and the terminating zero fill the buffer exactly.
  char s[9];
  std::snprintf(s, sizeof s, "%08X", w);
  return s;
}

double FromWord(uint32_t w) {
  uint8_t b[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
  double r = 0;
  IbmFloatToDouble(r, b, kLn16);
  return r;
}

uint32_t ToWord(double v) {
  uint8_t b[4];
  IbmFloatBytes(v, b);
  return Word(b);
}

}  // namespace

TEST(NumericByteOrder, SwappedReadersAndWriters) {
  MemoryFile f;
  // The reads below use up 4, 4, 2 and 2 bytes, which leaves the single 0x7F for the failing read.
  f.bytes = {0x01, 0x02, 0x03, 0x04, 0x01, 0x02, 0x03, 0x04, 0xAB, 0xCD, 0xAB, 0xCD, 0x7F};
  bool swap = true, noSwap = false;
  int32_t l = 0;
  // With swap set the first byte is the highest. The second variant without swapping gives the
  // opposite order for the same bytes.
  ReadLongSwapped(l, f, swap);
  EXPECT_EQ(l, 0x01020304);
  ReadLongSwapped2(l, f, noSwap);
  EXPECT_EQ(l, 0x04030201);
  uint16_t w = 0;
  ReadWordSwapped(w, f, swap);
  EXPECT_EQ(w, 0xABCD);
  ReadWordSwapped2(w, f, noSwap);
  EXPECT_EQ(w, 0xCDAB);
  ReadLongSwapped(l, f, swap);  // one byte left: the value stays, the file reports
  EXPECT_EQ(l, 0x04030201);
  EXPECT_EQ(f.IoResult, 100);

  MemoryFile out;
  // -2 is 0xFFFFFFFE, which shows that the sign bits survive the swap.
  WriteLongSwapped(-2, out, swap);
  WriteLongSwapped(0x01020304, out, noSwap);
  WriteWordSwapped(0xABCD, out, swap);
  WriteWordSwapped(0xABCD, out, noSwap);
  EXPECT_EQ(out.bytes, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFE, 0x04, 0x03, 0x02, 0x01, 0xAB, 0xCD, 0xCD, 0xAB}));

  const uint8_t two[4] = {0x40, 0x00, 0x00, 0x00};  // 2.0 as a big-endian single
  float v = 0;
  // The function reverses the bytes and halves the number in one go, so 2.0 arrives as 1.0.
  ReversedBytesToSingleHalf(v, two);
  EXPECT_EQ(v, 1.0f);
  const uint8_t minus[4] = {0xC0, 0xF0, 0x00, 0x00};  // -7.5
  ReversedBytesToSingleHalf(v, minus);
  EXPECT_EQ(v, -3.75f);
}

TEST(NumericIbmFloat, WritesKnownBytesIncludingExactPowersOfSixteen) {
  // A word holds the sign, a power of 16 stored with 64 added, and a 24-bit fraction. 100 is 0x64
  // / 256 * 16^2, hence 0x42 and 0x640000. Too large values stop at the largest fraction and
  // exponent. At the smallest exponent the fraction shrinks instead: 1e-80 * 2^280 is about
  // 19426.6, rounded to 19427 or 0x4BE3, while 1e-90 rounds to 0.
  struct {
    double value;
    uint32_t word;
  } cases[] = {
      {0.5, 0x40800000},   {0.0625, 0x40100000},  {-2, 0xC1200000},   {0, 0x00000000},
      {1, 0x41100000},     {16, 0x42100000},      {-1, 0xC1100000},   {1.0 / 256, 0x3F100000},
      {100, 0x42640000},   {0.1, 0x4019999A},     // rounded to nearest, not truncated
      {0.99999999999, 0x41100000},                // rounds up into the next power of 16
      {1e80, 0x7FFFFFFF},  {-1e80, 0xFFFFFFFF},   {INFINITY, 0x7FFFFFFF},
      {1e-90, 0x00000000}, {std::ldexp(1.0, -260), 0x00100000},  // below the normal range: unnormalised
      {1e-80, 0x00004BE3},
      {NAN, 0x00000000},   {-0.0, 0x00000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(ToWord(c.value)), Hex(c.word)) << c.value;
    // The file writer must produce the same four bytes as the conversion into a buffer.
    MemoryFile f;
    WriteIbmFloat(f, c.value);
    ASSERT_EQ(f.bytes.size(), 4u);
    EXPECT_EQ(Word(f.bytes.data()), c.word);
  }
  // These values fit into 24 fraction bits, so the round trip has to be exact and no tolerance is
  // allowed.
  for (double v : {0.5, -2.0, 100.0, 1.0, 16.0, 4096.0, -0.0625}) EXPECT_EQ(FromWord(ToWord(v)), v) << v;
  // A zero fraction means 0 whatever the exponent says.
  EXPECT_EQ(FromWord(0x40000000), 0.0);  // as earlier exports wrote zero
  EXPECT_EQ(FromWord(0x00000000), 0.0);
  // The full fraction 0xFFFFFF is 1 - 2^-24, and exponent 127 - 64 gives 16^63.
  EXPECT_EQ(FromWord(0x7FFFFFFF), (1 - std::ldexp(1.0, -24)) * std::pow(16.0, 63));
}

TEST(NumericIbmFloat, ReaderMatchesSegyioAndTheBitFieldsOnRandomAndEdgePatterns) {
  std::mt19937 gen(42);
  std::vector<uint32_t> words = {0x41100000, 0x40800000, 0xC1200000, 0x42640000, 0x00000001, 0x00FFFFFF,
                                 0x7FFFFFFF, 0xFFFFFFFF, 0x60FFFFFF, 0x61100000, 0x22100000, 0x21FFFFFF,
                                 0x21100000, 0x40000001, 0x80000000, 0x3F000001, 0x5FFFFFFF, 0x40000000};
  for (int i = 0; i < 4000; ++i) words.push_back(gen());
  std::string line;
  // All words go to the oracle as one line and come back as one, so results are matched to inputs
  // by position. The size checks below guard that indexing.
  for (uint32_t w : words) line += Hex(w) + " ";
  std::vector<std::string> segy, exact;
  ASSERT_TRUE(oracle::Run("ibm2float", {line}, segy));
  ASSERT_TRUE(oracle::Run("ibm2double", {line}, exact));
  std::vector<double> segyValues = oracle::Numbers(segy[0]), exactValues = oracle::Numbers(exact[0]);
  ASSERT_EQ(segyValues.size(), words.size());
  ASSERT_EQ(exactValues.size(), words.size());
  int compared = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    double ours = FromWord(words[i]);
    // The exact decoding covers every pattern, including unnormalised fractions and values beyond
    // the range of a single.
    EXPECT_EQ(ours, exactValues[i]) << Hex(words[i]);
    // segyio gives singles and is right only for normalised fractions (first
    // hex digit non-zero) whose value is a normal single.
    bool normalised = (words[i] & 0xF00000) != 0;
    if (!normalised || std::fabs(ours) < FLT_MIN || std::fabs(ours) > FLT_MAX) continue;
    ++compared;
    EXPECT_EQ(ours, segyValues[i]) << Hex(words[i]);
  }
  // About half of the random exponents lie outside the range of a single and are skipped, so this
  // makes sure that the comparison did not run almost empty.
  EXPECT_GT(compared, 1000);
}

TEST(NumericIbmFloat, WriterRoundsToNearestWhereSegyioTruncates) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> mant(-1, 1);
  std::uniform_int_distribution<int> expo(-100, 100);
  // A single has 24 significant bits, but a normalised hex fraction may start with up to three
  // zero bits. Up to three bits can therefore be lost, and there rounding and truncation differ.
  std::vector<float> values = {1, 16, 256, 1.0f / 16, 0.5f, -2, 100, 0.1f, 0.99999994f, 15.999999f, 3.0000002f,
                               FLT_MAX, -FLT_MAX, FLT_MIN * 64};
  for (int i = 0; i < 2000; ++i) values.push_back(float(std::ldexp(mant(gen), expo(gen))));
  std::string line, ours;
  for (float v : values) {
    line += oracle::Num(v) + " ";
    ours += Hex(ToWord(v)) + " ";
  }
  std::vector<std::string> segyWords, decoded;
  // The oracle is used both ways: it encodes the same values for comparison, and it decodes the
  // words produced here.
  ASSERT_TRUE(oracle::Run("float2ibm", {line}, segyWords));
  ASSERT_TRUE(oracle::Run("ibm2float", {ours}, decoded));
  std::vector<std::string> theirs = oracle::Words(segyWords[0]);
  std::vector<double> back = oracle::Numbers(decoded[0]);
  ASSERT_EQ(theirs.size(), values.size());
  ASSERT_EQ(back.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    const uint32_t mine = ToWord(v);
    const uint32_t segy = uint32_t(std::stoul(theirs[i], nullptr, 16));
    // segyio decodes our bytes to the value within half a unit of the last fraction place
    int e = ((mine >> 24) & 127) - 64;
    // The last fraction place is worth 16^e * 2^-24. For 1.0, e is 1, so the allowed error is
    // 2^-21.
    double halfUnit = std::ldexp(0.5, 4 * e - 24);
    EXPECT_LE(std::fabs(back[i] - v), halfUnit) << v;
    EXPECT_EQ(back[i], FromWord(mine)) << v;
    // and our bytes equal segyio's or are the next fraction up (its truncation)
    EXPECT_TRUE(mine == segy || mine == segy + 1) << v << ": ours " << Hex(mine) << " segyio " << Hex(segy);
    // Whichever of the two neighbouring words was chosen, it must not lie further from the value
    // than segyio's.
    EXPECT_LE(std::fabs(FromWord(mine) - v), std::fabs(FromWord(segy) - v)) << v;
  }
}
