#pragma once
// The pictures of the movie writer: 8-bit sample planes and 4:2:0 pictures
// converted from 24- or 32-bit bitmaps, coded as intra or predicted pictures
// with a +-4 pixel full-search block matching.
#include <QImage>
#include <cstdint>
#include <vector>

#include "output/MpegStream.h"

constexpr int32_t kMpegSearchRange = 4;
constexpr int32_t kMpegNoMatch = 999888777;

class TImageBW {
 public:
  TImageBW();
  virtual ~TImageBW() = default;
  void SetSize(int32_t x, int32_t y);
  uint8_t GetPixel(int32_t x, int32_t y) const;
  void Get8x8Block(int32_t x, int32_t y, TMpegBlock& block) const;
  int32_t BlockSDV(int32_t x, int32_t y) const;
  void FindMotion(const TImageBW& cimage, int32_t x, int32_t y, int32_t& dx, int32_t& dy, int32_t& err) const;
  int32_t BlockDifference(int32_t x, int32_t y, int32_t cx, int32_t cy, const TImageBW& cimage) const;
  // Copies the edge samples into the columns beyond width and the rows below
  // height, so the coded padding of the macroblock grid is never undefined.
  void FillBeyondEdges();

  uint8_t* Row(int32_t y) { return pix.data() + static_cast<size_t>(y) * truewidth; }
  const uint8_t* Row(int32_t y) const { return pix.data() + static_cast<size_t>(y) * truewidth; }

  int32_t height = 64, width = 64;
  int32_t truewidth = 64, trueheight = 64;

 private:
  std::vector<uint8_t> pix;
  // The vector found last: only a starting bound of the search, never its result.
  mutable int32_t lastdx_ = 0, lastdy_ = 0;
};

class TMpegImage {
 public:
  virtual ~TMpegImage() = default;
  void SetSize(int32_t x, int32_t y);
  int32_t Width() const { return iy.width; }
  int32_t Height() const { return iy.height; }
  int32_t Blocks() const { return iy.truewidth * iy.trueheight / 256; }
  // bmp must be 24 or 32 bits per pixel (the caller checks).
  void AssignBMP(const QImage& bmp);
  void EncodeIMPEG(int32_t quantization, bool color, TMpegStream& st);
  void EncodePMPEG(int32_t quantization, int32_t tolerance, const TMpegImage& pimage, TMpegStream& st);
  void EncodeMacroBlock(TMpegStream& st, int32_t x, int32_t y, bool color, int32_t quantization);

  static int32_t RGBToY(int32_t r, int32_t g, int32_t b);
  static int32_t RGBToCb(int32_t r, int32_t g, int32_t b);
  static int32_t RGBToCr(int32_t r, int32_t g, int32_t b);

  TImageBW iy, icr, icb;
};
