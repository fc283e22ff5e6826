/*
 * Drives one MPEG-1 stream from start to end mark. Open must come first: it writes the sequence
 * header and first group header, and the add calls throw without it. Each added bitmap is loaded
 * into im1 and encoded into mps, while frameCnt counts pictures for later group headers.
 */
#include <stdexcept>
#include <utility>

#include "output/MpegWriter.h"
#include "platform/Prompter.h"

int32_t MpegPictureRateCode(TBaseFrequency f) { return static_cast<int32_t>(f) + 1; }

// Indexed in enum order; fractional rates round up, so 29.97 Hz counts as 30.
int32_t MpegPicturesPerSecond(TBaseFrequency f) {
  constexpr int32_t perSecond[] = {24, 24, 25, 30, 30, 50, 60, 60};
  return perSecond[static_cast<int32_t>(f)];
}

void TMpeg::Open(int32_t Width, int32_t Height, int32_t Quantization, int32_t Tolerance, TBaseFrequency BaseFreq,
                 std::ostream* OutStream) {
  // Tested before any state changes, so a refused call, including a second Open before Close,
  // leaves the running stream untouched.
  if (Width < 1 || Width > 4095 || Height < 1 || Height > 4095 || Quantization < 1 || Quantization > 31 ||
      initialized)
    throw std::runtime_error(kMpegOpenFailedMessage);
  im1->SetSize(Width, Height);
  im2->SetSize(Width, Height);
  mps.AssignStream(OutStream);
  mps.WriteSequenceHeader(Width, Height, MpegPictureRateCode(BaseFreq));
  mps.WriteGopHeader(0, 1);
  pquantization = Quantization;
  ptolerance = Tolerance;
  frameSec = MpegPicturesPerSecond(BaseFreq);
  frameCnt = 0;
  initialized = true;
}

void TMpeg::AddIImage(const QImage& bm, bool& Error) {
  Error = false;
  if (!initialized) throw std::runtime_error(kMpegNotInitializedMessage);
  if (bm.height() != im1->Height() || bm.width() != im1->Width()) {
    ShowErrorAbort(kMpegSizeChangedMessage);
    Error = true;
    return;
  }
  if (bm.depth() != 24 && bm.depth() != 32) throw std::runtime_error(kMpegBitmapDepthMessage);
  im1->AssignBMP(bm);
  // frameCnt is not reset here: at 25 pictures per second, each intra picture from count 26 on
  // gets a group header.
  if (frameCnt > frameSec) mps.WriteGopHeader(frameCnt, frameSec);
  im1->EncodeIMPEG(pquantization, true, mps);
  ++frameCnt;
}

void TMpeg::AddPImage(const QImage& bm, bool& Error) {
  if (!initialized) throw std::runtime_error(kMpegNotInitializedMessage);
  if (bm.height() != im1->Height() || bm.width() != im1->Width())
    throw std::runtime_error(kMpegDifferentSizeMessage);
  if (bm.depth() != 24 && bm.depth() != 32) throw std::runtime_error(kMpegBitmapDepthMessage);
  // The previous picture moves to im2 as the reference for prediction; im1 is then overwritten.
  std::swap(im1, im2);
  im1->AssignBMP(bm);
  im1->EncodePMPEG(pquantization, ptolerance, *im2, mps);
  ++frameCnt;
}

void TMpeg::Keep(int32_t nframes) {
  mps.ReplicatePicture(im1->Blocks(), nframes);
  frameCnt += nframes;
}

void TMpeg::Close() {
  if (!initialized) return;
  // Cleared first, so if Flush throws, another Close returns at once.
  initialized = false;
  mps.WriteEnd();
  mps.Flush();
}
