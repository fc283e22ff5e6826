// The MPEG-1 kernels at bit level: block codes, escapes, motion vectors,
// repeated pictures, the colour conversion and the motion search.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "output/MpegImage.h"
#include "output/MpegStream.h"
#include "output/MpegWriter.h"
#include "platform/Prompter.h"

namespace {

std::string Bits(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes)
    for (int b = 7; b >= 0; --b) out += ((c >> b) & 1) ? '1' : '0';
  return out;
}

std::string CodeBits(int32_t code, int32_t length) {
  std::string out;
  for (int32_t b = length - 1; b >= 0; --b) out += ((code >> b) & 1) ? '1' : '0';
  return out;
}

// Writes through a stream and returns the bits that reached the output. A
// fresh stream pads a whole zero byte before its first start code; inside a
// movie a start code follows a completed byte, so `inMovie` writes one first.
template <typename F>
std::string Written(F&& write, bool inMovie = false) {
  std::ostringstream out;
  TMpegStream st;
  st.AssignStream(&out);
  if (inMovie) st.WriteNumber(0xFF, 8);
  write(st);
  st.Flush();
  return Bits(out.str()).substr(inMovie ? 8 : 0);
}

uint32_t Lcg(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}

TEST(MpegBlockCoding, UniformGreyBlockIsDcOnlyAgainstTheResetPredictor) {
  TMpegBlock grey;
  grey.fill(128);
  const struct {
    int kind;
    const char* bits;
  } cases[] = {{0, "100" "10"}, {1, "00" "10"}, {2, "00" "10"}};
  for (const auto& c : cases) {
    const std::string bits = Written([&](TMpegStream& st) { st.WriteBlock(grey, 1, c.kind); });
    EXPECT_EQ(bits.substr(0, std::string(c.bits).size()), c.bits) << "kind " << c.kind;
    EXPECT_EQ(bits.find('1', std::string(c.bits).size()), std::string::npos) << "kind " << c.kind;
  }
  EXPECT_THROW(Written([&](TMpegStream& st) { st.WriteBlock(grey, 1, 3); }), std::runtime_error);
}

TEST(MpegBlockCoding, DctMatchesTheScaledTransformAndLeavesTheCallersBlock) {
  uint32_t seed = 7;
  TMpegBlock block;
  for (int32_t& v : block) v = Lcg(seed) % 256;
  TMpegBlock coefficients = block;
  ForwardDCT8x8(coefficients);
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          sum += block[8 * y + x] * std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16);
      const double cu = u == 0 ? M_SQRT1_2 : 1, cv = v == 0 ? M_SQRT1_2 : 1;
      EXPECT_NEAR(coefficients[8 * v + u], 0.25 * cu * cv * sum, 4.0) << "u " << u << " v " << v;
    }
  // DC is about the sum of the pixels divided by 8; the fixed-point cosines truncate.
  TMpegBlock flat;
  flat.fill(255);
  ForwardDCT8x8(flat);
  EXPECT_EQ(flat[0], 2039);
}

TEST(MpegBlockCoding, RunLevelCodesAndEscapes) {
  const struct {
    int run, level;
    const char* bits;
  } cases[] = {
      {255, 0, "10"},                                            // end of block, no sign
      {0, 1, "110"},          {0, -1, "111"},                    // shortest code, sign bit last
      {1, -1, "0111"},        {0, 31, "00000000010000" "0"},     // longest code in the table
      {0, 40, "000001" "000000" "00101000"},                     // level beyond the table
      {0, -5, "00100110" "1"},
      {27, 1, "000001" "011011" "00000001"},                     // pair with a 16-bit standard code
      {0, -127, "000001" "000000" "10000001"},
      {2, 128, "000001" "000010" "00000000" "10000000"},         // 16-bit escape levels
      {0, -128, "000001" "000000" "10000000" "10000000"},
      {0, -255, "000001" "000000" "10000000" "00000001"},
  };
  for (const auto& c : cases) {
    int32_t length = 0, code = 0;
    CodeRunLevel(c.run, c.level, length, code);
    EXPECT_EQ(CodeBits(code, length), c.bits) << "run " << c.run << " level " << c.level;
  }
  int32_t length = 0, code = 0;
  EXPECT_THROW(CodeEscapeLevel(0, length, code), std::runtime_error);
  EXPECT_THROW(CodeEscapeLevel(256, length, code), std::runtime_error);
  EXPECT_THROW(CodeLumaDCDifference(256, length, code), std::runtime_error);
  const struct {
    int diff;
    bool chroma;
    const char* bits;
  } dc[] = {{0, false, "100"}, {0, true, "00"}, {1, false, "00" "1"}, {-1, false, "00" "0"},
            {-3, true, "10" "00"}, {255, false, "1111110" "11111111"}, {-255, true, "11111110" "00000000"}};
  for (const auto& c : dc) {
    if (c.chroma)
      CodeChromaDCDifference(c.diff, length, code);
    else
      CodeLumaDCDifference(c.diff, length, code);
    EXPECT_EQ(CodeBits(code, length), c.bits) << "dc " << c.diff;
  }
}

TEST(MpegBlockCoding, FullBlockWritesAllSixtyThreeAcCodesWithoutEndMark) {
  TMpegBlock ones;
  ones.fill(1);
  TMpegCodes runs{}, levels{};
  runs.fill(-7);
  EXPECT_EQ(ZigzagRunLevels(ones, runs, levels), 63);
  for (int i = 1; i < 64; ++i) EXPECT_EQ(runs[i], 0);

  // A noise block with every quantised coefficient non-zero: its list has 63
  // AC codes and the stream closes it with one end of block.
  uint32_t seed = 1;
  for (int attempt = 0; attempt < 20000; ++attempt) {
    TMpegBlock block;
    for (int32_t& v : block) v = (Lcg(seed) & 1) ? 255 : 0;
    TMpegBlock work = block;
    TMpegCodes codes{}, lengths{};
    QuantizeAndCodeBlock(1, 128, work, codes, lengths, false);
    bool full = true;
    for (int i = 1; i < 64; ++i) full = full && work[kMpegZigzag[i]] != 0;
    if (!full) continue;
    std::string expected;
    for (int i = 0; i < 64; ++i) {
      ASSERT_FALSE(codes[i] == 2 && lengths[i] == 2) << "entry " << i;
      expected += CodeBits(codes[i], lengths[i]);
    }
    expected += "10";
    const std::string bits = Written([&](TMpegStream& st) { st.WriteBlock(block, 1, 0); });
    EXPECT_EQ(bits.substr(0, expected.size()), expected);
    EXPECT_EQ(bits.find('1', expected.size()), std::string::npos);
    return;
  }
  FAIL() << "no full block found";
}

// A block of samples written straight from its picture rows gives the bits
// of the block written as a block, and leaves the same DC predictor: every
// quantiser, the three kinds, flat, extreme, noisy and smooth blocks, one
// after the other so that the predictors carry on; a DC difference too large
// to code fails alike.
TEST(MpegBlockCoding, SampleBlocksWriteTheBitsOfTheBlock) {
  uint32_t seed = 7;
  std::vector<std::array<uint8_t, 64>> blocks;
  for (int kind = 0; kind < 8; ++kind)
    for (int repeat = 0; repeat < 6; ++repeat) {
      std::array<uint8_t, 64> b{};
      for (int i = 0; i < 64; ++i) {
        const int r = i / 8, c = i % 8, noise = int(Lcg(seed) % 256);
        const int values[8] = {0, 255, noise, (r + c) % 2 ? 255 : 0, 16 * r + 8 * c, noise % 8 + 120,
                               i == 0 ? 255 : 0, std::clamp(128 + (r - 4) * 30 + noise % 5, 0, 255)};
        b[size_t(i)] = uint8_t(values[kind]);
      }
      blocks.push_back(b);
    }
  for (int32_t quantization = 1; quantization <= 31; ++quantization) {
    const auto write = [&](bool samples) {
      std::ostringstream out;
      TMpegStream st;
      st.AssignStream(&out);
      std::string predictors;
      for (size_t k = 0; k < blocks.size(); ++k) {
        const int kind = int(k % 3);
        TMpegBlock block;
        for (int i = 0; i < 64; ++i) block[size_t(i)] = blocks[k][size_t(i)];
        if (samples)
          st.WriteSampleBlock(block, quantization, kind);
        else
          st.WriteBlock(block, quantization, kind);
        predictors += std::to_string(st.lastydc) + "," + std::to_string(st.lastcbdc) + "," +
                      std::to_string(st.lastcrdc) + ";";
      }
      st.Flush();
      return out.str() + "|" + predictors;
    };
    ASSERT_EQ(write(true), write(false)) << "quantiser " << quantization;
  }
  const auto failure = [](bool samples) {
    TMpegStream st;
    std::ostringstream out;
    st.AssignStream(&out);
    st.lastydc = -300;
    TMpegBlock block;
    block.fill(255);
    try {
      if (samples)
        st.WriteSampleBlock(block, 1, 0);
      else
        st.WriteBlock(block, 1, 0);
    } catch (const std::runtime_error& e) {
      st.Flush();
      return std::string(e.what()) + "|" + out.str();
    }
    return std::string("no failure");
  };
  EXPECT_EQ(failure(true), failure(false));
  EXPECT_EQ(failure(true).substr(0, 21), "Invalid DC difference");
}

// Numbers of every length, odd flushes and more than one buffer: the bytes
// are the bits in order, each flush closing its byte with zeros.
TEST(MpegStreamBits, NumbersOfEveryLengthReachTheOutputInOrder) {
  std::ostringstream out;
  TMpegStream st;
  st.AssignStream(&out);
  std::string expected, bits;
  const auto close = [&] {
    if (bits.empty()) return;
    while (bits.size() % 8 != 0) bits += '0';
    for (size_t i = 0; i < bits.size(); i += 8) expected += char(std::stoi(bits.substr(i, 8), nullptr, 2));
    bits.clear();
  };
  uint32_t seed = 3;
  for (int k = 0; k < 20000; ++k) {
    const int32_t length = int32_t(Lcg(seed) % 33);
    const uint32_t n = Lcg(seed) * 2654435761u;
    if (length == 1 && k % 2) {
      st.WriteBit(int32_t(n & 1));
      bits += (n & 1) ? '1' : '0';
    } else {
      st.WriteNumber(n, length);
      for (int32_t b = length - 1; b >= 0; --b) bits += ((n >> b) & 1) ? '1' : '0';
    }
    if (Lcg(seed) % 997 == 0) {
      st.Flush();
      close();
    }
  }
  st.Flush();
  close();
  ASSERT_GT(expected.size(), size_t(3 * kMpegBufferSize));
  EXPECT_EQ(out.str(), expected);
}

TEST(MpegStreamBits, MotionVectorDifferencesWrapIntoTheCodeRange) {
  const struct {
    int x;
    const char* bits;
  } cases[] = {{17, "1" "001" "00000011011" "1"}, {-17, "1" "001" "00000011010" "1"}, {3, "1" "001" "00010" "1"},
               {0, "1" "001" "1" "1"}};
  for (const auto& c : cases) {
    const std::string bits = Written([&](TMpegStream& st) { st.WritePMacroBlock(c.x, 0); });
    EXPECT_EQ(bits.substr(0, std::string(c.bits).size()), c.bits) << "x " << c.x;
  }
  // The vector is relative to the previous macroblock's.
  const std::string bits = Written([](TMpegStream& st) {
    st.WritePMacroBlock(2, 0);
    st.WritePMacroBlock(2, 0);
  });
  EXPECT_EQ(bits.substr(0, 15), "1" "001" "0010" "1" "1" "001" "1" "1");
}

// Parses the macroblock addresses of the first picture after `offset` bits
// of a stream of not-coded predicted macroblocks.
std::vector<int> CodedAddresses(const std::string& bits, size_t offset) {
  std::vector<int> addresses;
  int address = 0;
  size_t p = offset;
  while (p + 6 <= bits.size()) {
    if (bits.compare(p, 11, "00000001000") == 0) {
      address += 33;
      p += 11;
      continue;
    }
    if (bits.compare(p, 6, "100111") != 0) break;
    address += 1;
    addresses.push_back(address);
    p += 6;
  }
  return addresses;
}

TEST(MpegStreamBits, ReplicatePictureSkipsRunsWithMacroblockEscapes) {
  // picture start (32) + header (10 + 3 + 16 + 1 + 3 + 7) + slice start (32) + quantiser and extra bit (6)
  const size_t macroblocks = 32 + 40 + 32 + 6;
  const std::string hundred = Written([](TMpegStream& st) { st.ReplicatePicture(100, 1); }, true);
  std::vector<int> expected{1, 35};
  for (int a = 69; a <= 100; ++a) expected.push_back(a);
  EXPECT_EQ(CodedAddresses(hundred, macroblocks), expected);
  EXPECT_EQ(hundred.substr(0, 32), "00000000000000000000000100000000");
  EXPECT_EQ(hundred.substr(32 + 40, 38), "00000000000000000000000100000001" "00001" "0");

  EXPECT_EQ(CodedAddresses(Written([](TMpegStream& st) { st.ReplicatePicture(1, 1); }, true), macroblocks),
            std::vector<int>{1});
  EXPECT_EQ(Written([](TMpegStream& st) { st.ReplicatePicture(100, 0); }, true), "");
}

TEST(MpegStreamBits, FlushWritesOnlyFilledBytesAndWrapsTheBuffer) {
  std::ostringstream out;
  TMpegStream st;
  st.AssignStream(&out);
  st.Flush();
  EXPECT_EQ(out.str().size(), 0u);
  st.WriteEnd();
  st.Flush();
  EXPECT_EQ(out.str(), std::string("\0\0\0\0\0\0\x01\xB7", 8));

  // Beyond one buffer the bytes keep their order.
  std::ostringstream big;
  st.AssignStream(&big);
  for (int i = 0; i < 5000; ++i) st.WriteNumber(i & 0xFF, 8);
  st.Flush();
  ASSERT_EQ(big.str().size(), 5000u);
  for (int i : {0, 4095, 4096, 4999}) EXPECT_EQ(static_cast<unsigned char>(big.str()[i]), i & 0xFF);
}

TEST(MpegStreamBits, TemporalReferenceWrapsAndGroupResetsIt) {
  TMpegStream st;
  std::ostringstream out;
  st.AssignStream(&out);
  for (int i = 0; i < 1024; ++i) st.WritePictureHeader(false);
  EXPECT_EQ(st.counter, 1024);
  const std::string wrapped = Written([&](TMpegStream& s) {
    s.counter = 1024;
    s.WritePictureHeader(false);
  }, true);
  EXPECT_EQ(wrapped.substr(32, 10), "0000000000");
  // Group at picture 24 * 3661 + 5 of a 24 Hz movie: 1 h 1 min 1 s, picture 5.
  const std::string gop = Written([](TMpegStream& s) { s.WriteGopHeader(24 * 3661 + 5, 24); }, true);
  EXPECT_EQ(gop.substr(32), "0" "00001" "000001" "1" "000001" "000101" "1" "0" "00000");
}

TEST(MpegPictures, ColourConversionOfWhiteBlackAndOddWidth) {
  const struct {
    QRgb rgb;
    int y, cb, cr;
  } cases[] = {{qRgb(255, 255, 255), 235, 128, 128},
               {qRgb(0, 0, 0), 16, 128, 128},
               {qRgb(255, 0, 0), 82, 87, 253},
               {qRgb(0, 0, 255), 40, 253, 109}};
  for (const auto& c : cases) {
    EXPECT_EQ(TMpegImage::RGBToY(qRed(c.rgb), qGreen(c.rgb), qBlue(c.rgb)), c.y);
    EXPECT_EQ(TMpegImage::RGBToCb(qRed(c.rgb), qGreen(c.rgb), qBlue(c.rgb)), c.cb);
    EXPECT_EQ(TMpegImage::RGBToCr(qRed(c.rgb), qGreen(c.rgb), qBlue(c.rgb)), c.cr);
  }
  // The integer luminance equals the floating formula for every colour.
  int differing = 0;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b)
        differing += TMpegImage::RGBToY(r, g, b) !=
                     static_cast<int>(std::nearbyint(0.2578125 * r + 0.50703125 * g + 0.09453125 * b)) + 16;
  EXPECT_EQ(differing, 0);
    // 3 x 3 picture in 24 and 32 bits: chroma is 1 x 1 from the pair of row 0;
  // the last column and row 1 and 2 do not reach it.
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
    QImage bmp(3, 3, format);
    bmp.fill(qRgb(0, 0, 255));
    bmp.setPixel(0, 0, qRgb(255, 0, 0));
    bmp.setPixel(1, 0, qRgb(255, 0, 0));
    TMpegImage image;
    image.AssignBMP(bmp);
    EXPECT_EQ(image.icb.width, 1);
    EXPECT_EQ(image.icr.GetPixel(0, 0), 253);
    EXPECT_EQ(image.iy.GetPixel(0, 0), 82);
    EXPECT_EQ(image.iy.GetPixel(2, 2), 40);
    // Samples beyond the picture repeat its edge.
    EXPECT_EQ(image.iy.Row(15)[15], 40);
    EXPECT_EQ(image.iy.Row(0)[15], 40);
    EXPECT_EQ(image.icr.Row(7)[7], 253);
  }
  QImage one(1, 1, QImage::Format_RGB32);
  one.fill(qRgb(255, 255, 255));
  TMpegImage tiny;
  tiny.AssignBMP(one);
  EXPECT_EQ(tiny.icb.Row(7)[7], 128);
}

// Every colour through the picture conversion: the 32-bit rows (in vector
// lanes where the processor has them) and the 24-bit rows give the samples
// of the formulas, luminance and chroma, also at the exact halves of the
// luminance and in the tails of rows not a multiple of the lane count.
TEST(MpegPictures, EveryColourConvertsByTheFormulas) {
  const int width = 4099, height = (1 << 24) / width + 1;
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = 0xFF000000u | uint32_t((y * width + x) & 0xFFFFFF);
  }
  TMpegImage image;
  image.AssignBMP(picture);
  int luma = 0, chroma = 0;
  for (int y = 0; y < height; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < width; ++x)
      luma += image.iy.Row(y)[x] != TMpegImage::RGBToY(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
    if (y % 2 != 0 || y / 2 >= image.icb.height) continue;
    for (int m = 0; m < width / 2; ++m) {
      const QRgb p = line[2 * m], q = line[2 * m + 1];
      const int r = (qRed(p) + qRed(q)) / 2, g = (qGreen(p) + qGreen(q)) / 2, b = (qBlue(p) + qBlue(q)) / 2;
      chroma += image.icb.Row(y / 2)[m] != TMpegImage::RGBToCb(r, g, b);
      chroma += image.icr.Row(y / 2)[m] != TMpegImage::RGBToCr(r, g, b);
    }
  }
  EXPECT_EQ(luma, 0);
  EXPECT_EQ(chroma, 0);
  // The same picture in 24 bits takes the plain rows.
  TMpegImage other;
  other.AssignBMP(picture.convertToFormat(QImage::Format_RGB888));
  for (int y = 0; y < height; ++y) ASSERT_EQ(std::memcmp(other.iy.Row(y), image.iy.Row(y), size_t(width)), 0) << y;
  for (int y = 0; y < height / 2; ++y) {
    ASSERT_EQ(std::memcmp(other.icb.Row(y), image.icb.Row(y), size_t(width / 2)), 0) << y;
    ASSERT_EQ(std::memcmp(other.icr.Row(y), image.icr.Row(y), size_t(width / 2)), 0) << y;
  }
}

QImage Texture(int width, int height, uint32_t seed, int shift = 0) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    uint32_t s = seed + 977u * y;
    std::vector<int> row(width + 16);
    for (int& v : row) v = Lcg(s) % 220;
    for (int x = 0; x < width; ++x) {
      const int v = row[std::max(0, x - shift)];
      image.setPixel(x, y, qRgb(v, v, v));
    }
  }
  return image;
}

// Every vector of the search range scored in order; the first of equal
// scores wins: (dx, dy, score).
std::tuple<int32_t, int32_t, int32_t> PlainMotionSearch(const TMpegImage& current, const TMpegImage& previous, int x,
                                                        int y) {
  int32_t dx = 0, dy = 0, best = kMpegNoMatch;
  for (int i = -4; i <= 4; ++i)
    for (int j = -4; j <= 4; ++j) {
      const int32_t score =
          current.iy.BlockDifference(x, y, x + j, y + i, previous.iy) + 16 * (std::abs(i) + std::abs(j));
      if (score < best) best = score, dx = j, dy = i;
    }
  return {dx, dy, best};
}

TEST(MpegPictures, MotionSearchFindsTheShiftAndPrefersTheFirstOfEqualScores) {
  TMpegImage previous, current;
  previous.AssignBMP(Texture(64, 64, 3));
  current.AssignBMP(Texture(64, 64, 3, 3));  // content moved 3 pixels to the right
  int32_t dx = 9, dy = 9, err = 0;
  current.iy.FindMotion(previous.iy, 16, 16, dx, dy, err);
  EXPECT_EQ(dx, -3);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(err, 48);
  // At the left edge every candidate left of the picture is refused.
  current.iy.FindMotion(previous.iy, 0, 16, dx, dy, err);
  EXPECT_GE(dx, 0);

  // The fast search agrees with the plain one on every macroblock of a
  // picture with ties (flat areas) and edges.
  QImage a = Texture(80, 48, 11), b = Texture(80, 48, 11, 2);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 80; ++x) {
      a.setPixel(x, y, qRgb(100, 100, 100));
      b.setPixel(x, y, qRgb(100 + (x % 2), 100, 100));
    }
  previous.AssignBMP(a);
  current.AssignBMP(b);
  for (int y = 0; y < 48; y += 16)
    for (int x = 0; x < 80; x += 16) {
      current.iy.FindMotion(previous.iy, x, y, dx, dy, err);
      EXPECT_EQ(std::make_tuple(dx, dy, err), PlainMotionSearch(current, previous, x, y)) << x << "," << y;
    }
}

// The motion search against the plain one on every macroblock of picture
// sequences, in coding order (the search starts from the vector found
// last): shifts in both directions, still and changing content, flat areas
// with ties, the picture edges.
TEST(MpegPictures, MotionSearchEqualsThePlainSearchOverSequences) {
  const struct {
    int dx, dy;
  } moves[] = {{3, 0}, {-2, 1}, {0, 0}, {4, -4}, {1, 3}, {-5, 0}, {0, 2}};
  QImage base = Texture(112, 80, 21);
  for (int y = 32; y < 48; ++y)
    for (int x = 0; x < 112; ++x) base.setPixel(x, y, qRgb(90, 90, 90));
  TMpegImage previous, current;
  previous.AssignBMP(base);
  int offsetX = 0, offsetY = 0;
  for (const auto& move : moves) {
    offsetX += move.dx;
    offsetY += move.dy;
    QImage next(112, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 112; ++x)
        next.setPixel(x, y, base.pixel((x + offsetX + 224) % 112, (y + offsetY + 160) % 80));
    next.setPixel(50, 50, qRgb(255, 0, 0));
    current.AssignBMP(next);
    for (int y = 0; y < 80; y += 16)
      for (int x = 0; x < 112; x += 16) {
        int32_t dx = 9, dy = 9, err = 0;
        current.iy.FindMotion(previous.iy, x, y, dx, dy, err);
        ASSERT_EQ(std::make_tuple(dx, dy, err), PlainMotionSearch(current, previous, x, y))
            << x << "," << y << " move " << move.dx << "," << move.dy;
      }
    std::swap(previous, current);
  }
}

TEST(MpegPictures, PredictedMacroblockChoice) {
  // Identical pictures: every macroblock is a not-coded copy with vector (0, 0).
  TMpegImage previous, current;
  previous.AssignBMP(Texture(48, 32, 5));
  current.AssignBMP(Texture(48, 32, 5));
  const std::string bits = Written([&](TMpegStream& st) { current.EncodePMPEG(2, 2000, previous, st); }, true);
  EXPECT_EQ(CodedAddresses(bits, 32 + 40 + 32 + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));

  // A flat block and a textured block with the same matching error between the
  // tolerance and four times it: the flat one is coded intra, the textured copied.
  const auto firstMacroblock = [](const QImage& before, const QImage& after) {
    TMpegImage p, c;
    p.AssignBMP(before);
    c.AssignBMP(after);
    return Written([&](TMpegStream& st) { c.EncodePMPEG(2, 2000, p, st); }, true).substr(32 + 40 + 32 + 6, 6);
  };
  QImage flat(16, 16, QImage::Format_RGB32), flatAfter(16, 16, QImage::Format_RGB32);
  flat.fill(qRgb(100, 100, 100));
  flatAfter.fill(qRgb(100, 100, 100));
  QImage textured = Texture(16, 16, 9), texturedAfter = textured.copy();
  // 40 samples brighter by about 10 luma steps: an error near 4,000.
  int changed = 0;
  for (int y = 0; y < 16 && changed < 40; y += 2)
    for (int x = 0; x < 16 && changed < 40; x += 3, ++changed) {
      flatAfter.setPixel(x, y, qRgb(112, 112, 112));
      const QRgb t = textured.pixel(x, y);
      texturedAfter.setPixel(x, y, qRgb(qRed(t) + 12, qGreen(t) + 12, qBlue(t) + 12));
    }
  TMpegImage p, c;
  p.AssignBMP(flat);
  c.AssignBMP(flatAfter);
  int32_t dx, dy, err;
  c.iy.FindMotion(p.iy, 0, 0, dx, dy, err);
  ASSERT_GT(err, 2000);
  ASSERT_LE(err, 8000);
  EXPECT_EQ(firstMacroblock(flat, flatAfter).substr(0, 6), "100011");  // intra in a predicted picture
  EXPECT_EQ(firstMacroblock(textured, texturedAfter), "100111");       // copy with vector (0, 0)
}

TEST(MpegWriter, OpenRefusesBadParametersAndTheMovieEndsWithItsEndCode) {
  const struct {
    int w, h, q;
  } refused[] = {{0, 16, 1}, {4096, 16, 1}, {16, 0, 1}, {16, 16, 0}, {16, 16, 32}};
  for (const auto& c : refused) {
    TMpeg mpeg;
    std::ostringstream out;
    try {
      mpeg.Open(c.w, c.h, c.q, 2000, TBaseFrequency::bf24hz, &out);
      ADD_FAILURE() << c.w << "x" << c.h << " q " << c.q;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), kMpegOpenFailedMessage);
    }
  }
  TMpeg mpeg;
  std::ostringstream out;
  QImage white(32, 16, QImage::Format_RGB32);
  white.fill(Qt::white);
  bool error = true;
  EXPECT_THROW(mpeg.AddIImage(white, error), std::runtime_error);
  mpeg.Open(32, 16, 31, 2000, TBaseFrequency::bf24hz, &out);
  EXPECT_THROW(mpeg.Open(32, 16, 31, 2000, TBaseFrequency::bf24hz, &out), std::runtime_error);
  mpeg.AddIImage(white, error);
  EXPECT_FALSE(error);
  mpeg.Keep(23);
  EXPECT_EQ(mpeg.frameCnt, 24);
  mpeg.AddPImage(white, error);
  EXPECT_THROW(mpeg.AddPImage(QImage(16, 16, QImage::Format_RGB32), error), std::runtime_error);
  EXPECT_THROW(mpeg.AddPImage(QImage(32, 16, QImage::Format_Indexed8), error), std::runtime_error);
  {
    ScopedScriptedPrompter prompter;
    mpeg.AddIImage(QImage(16, 16, QImage::Format_RGB32), error);
    EXPECT_TRUE(error);
    EXPECT_TRUE(prompter->sawText(kMpegSizeChangedMessage));
  }
  mpeg.AddIImage(white, error);  // more than a second in: a new group
  mpeg.Close();
  mpeg.Close();
  const std::string bytes = out.str();
  const std::string group("\0\0\x01\xB8", 4);
  const size_t first = bytes.find(group);
  EXPECT_NE(bytes.find(group, first + 4), std::string::npos);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\0\0\x01\xB7", 4));
  EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\x01\xB3", 4));
}

// A movie of moving coloured texture: shifted and scrolled content, a
// gradient bar and flat areas, intra every tenth picture.
QImage MovieFrame(int k, QImage::Format format) {
  const int width = 144, height = 96;
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int u = x + 3 * k - (k / 4) * (y % 3 == 0 ? 1 : 0), v = y + (k % 7 == 3 ? 2 : 0);
      uint32_t s = uint32_t(u * 7919 + v * 104729) * 2654435761u;
      const int noise = int(s >> 27);
      const int grey = 60 + (u * 5 + v * 3) % 120 + noise;
      if (y < 16)
        image.setPixel(x, y, qRgb(200, 200, 200));  // flat
      else if (x > width - 24)
        image.setPixel(x, y, qRgb((y * 8) % 256, 80, 255 - (y * 8) % 256));  // gradient bar
      else
        image.setPixel(x, y, qRgb(grey, (grey + 40 * (u / 16 % 2)) % 256, (grey * 3 + v) % 256));
    }
  return image.convertToFormat(format);
}

uint64_t MovieHash(int quantization, QImage::Format format) {
  std::ostringstream out;
  TMpeg mpeg;
  mpeg.Open(144, 96, quantization, 2000, TBaseFrequency::bf24hz, &out);
  bool error = false;
  for (int k = 0; k < 24; ++k) {
    if (k % 10 == 0)
      mpeg.AddIImage(MovieFrame(k, format), error);
    else
      mpeg.AddPImage(MovieFrame(k, format), error);
  }
  mpeg.Keep(3);
  mpeg.Close();
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : out.str()) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The movie of moving coloured texture, byte for byte as the writer wrote it
// before its faster colour rows, block coding, bit buffer and motion search:
// from 32-bit and from 24-bit pictures, at fine and coarse quantisers.
TEST(MpegWriter, MovieBytesAreThoseOfTheReferenceWriter) {
  const struct {
    int quantization;
    uint64_t hash;
  } cases[] = {{1, 0x522b2a3c6a8caa77ull}, {3, 0xe53ab972d843c75aull}, {8, 0x435a808dcf890aa0ull},
               {31, 0xce97bf65f49e0e07ull}};
  for (const auto& c : cases)
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888})
      EXPECT_EQ(MovieHash(c.quantization, format), c.hash) << "quantiser " << c.quantization << " format " << format;
}

}  // namespace
