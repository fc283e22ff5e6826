#include <chrono>
#include <thread>

#include "platform/TapeDevice.h"

namespace {

// A device that keeps answering "file mark" to a SPACE would hold the window
// for good: the repeats end here.
constexpr int32_t kMaxSpaceRepeats = 256;

TapeDeviceMaker& InstalledTapeMaker() {
  static TapeDeviceMaker maker;
  return maker;
}

}  // namespace

std::unique_ptr<TapeDevice> MakeStTapeDevice();

std::unique_ptr<TapeDevice> MakeTapeDevice() {
  const TapeDeviceMaker& maker = InstalledTapeMaker();
  return maker ? maker() : MakeStTapeDevice();
}

TapeDeviceMaker SetTapeDeviceMaker(TapeDeviceMaker Maker) {
  TapeDeviceMaker previous = std::move(InstalledTapeMaker());
  InstalledTapeMaker() = std::move(Maker);
  return previous;
}

int32_t TapeDevice::Execute(TapeRequest& Request) {
  lastAborted_ = false;
  if (!opened_) return kTapeNotReady;
  Submit(Request);
  // The device is polled with the message loop running, so the break button
  // can be pressed. A slow drive may take minutes to rewind or space over many
  // files, so only the user gives up on a request.
  for (;;) {
    if (const std::optional<int32_t> result = Poll(Request)) return *result;
    if (Control.BreakDown && Control.BreakDown()) {
      Abort(Request);
      lastAborted_ = true;
      return kTapeAborted;
    }
    if (Control.ProcessEvents) Control.ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void TapeDevice::Pause() {
  if (Control.PauseAfterPositioning) Control.PauseAfterPositioning();
}

int32_t TapeDevice::ReadBlock(uint8_t* Data, int32_t MaxLen, int32_t& ReadLen) {
  ReadLen = MaxLen;
  TapeRequest r{TapeOp::Read, 1, Data, MaxLen, 0};
  const int32_t result = Execute(r);
  ReadLen = r.Transferred;
  return result;
}

int32_t TapeDevice::LoadMedium() {
  TapeRequest r{TapeOp::Load};
  return Execute(r);
}

int32_t TapeDevice::UnloadMedium() {
  TapeRequest r{TapeOp::Unload};
  return Execute(r);
}

int32_t TapeDevice::SkipFMForward(int32_t N) {
  int32_t result = kTapeDone;
  for (int32_t k = 0; k < kMaxSpaceRepeats; ++k) {
    TapeRequest r{TapeOp::Space, N};
    result = Execute(r);
    if (result != kTapeFileMark) break;
  }
  if (opened_) Pause();
  return result;
}

int32_t TapeDevice::Rewind(bool Waiting) {
  TapeRequest r{TapeOp::Rewind, Waiting ? 0 : 1};
  const int32_t result = Execute(r);
  if (opened_) Pause();
  return result;
}

int32_t TapeDevice::TestUnitReady() {
  TapeRequest r{TapeOp::TestUnitReady};
  return Execute(r);
}

int32_t TapeDevice::ModeSense() {
  TapeRequest r{TapeOp::ModeSense};
  return Execute(r);
}
