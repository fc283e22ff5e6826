#pragma once
// The movie writer: a sequence of equally sized 24- or 32-bit bitmaps becomes
// one MPEG-1 video stream of intra and predicted pictures.
#include <QImage>
#include <cstdint>
#include <ostream>

#include "output/MpegImage.h"
#include "output/MpegStream.h"

enum class TBaseFrequency { bf2397hz, bf24hz, bf25hz, bf2997hz, bf30hz, bf50hz, bf5994hz, bf60hz };

// Picture-rate code of the sequence header and pictures per second of the time codes.
int32_t MpegPictureRateCode(TBaseFrequency f);
int32_t MpegPicturesPerSecond(TBaseFrequency f);

constexpr char kMpegOpenFailedMessage[] = "MPEGPas initialization failed.\rCheck the input parameters.";
constexpr char kMpegNotInitializedMessage[] = "MPEGPas not initialized";
constexpr char kMpegBitmapDepthMessage[] = "MPEGPas: Bitmap must be 24 or 32 bit";
constexpr char kMpegDifferentSizeMessage[] = "MPEGPas: Bitmap has different size";
constexpr char kMpegSizeChangedMessage[] = "bitmap size has been changed during MPEG generation";

class TMpeg {
 public:
  virtual ~TMpeg() = default;
  // Throws std::runtime_error with the writer's messages on refused parameters.
  void Open(int32_t Width, int32_t Height, int32_t Quantization, int32_t Tolerance, TBaseFrequency BaseFreq,
            std::ostream* OutStream);
  void AddIImage(const QImage& bm, bool& Error);
  void AddPImage(const QImage& bm, bool& Error);
  void Keep(int32_t nframes);
  void Close();
  int32_t FrameWidth() const { return im1->Width(); }
  int32_t FrameHeight() const { return im1->Height(); }

  bool initialized = false;
  int32_t pquantization = 0;
  int32_t ptolerance = 0;
  int32_t frameCnt = 0;
  int32_t frameSec = 0;

 private:
  TMpegImage a_, b_;
  TMpegImage* im1 = &a_;
  TMpegImage* im2 = &b_;
  TMpegStream mps;
};
