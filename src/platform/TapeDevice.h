#pragma once
// A tape drive for the tape input: the positioning and block commands of a
// sequential-access device, each ending in a result code. Backends: the Linux
// st driver (/dev/nstN) and a tape image file for tests and benchmarks.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Results of a request: 0 done, otherwise the sense key byte of the device
// (file mark 128, blank check 8 at the end of the recorded data, incorrect
// length 32 ...) or the outcome of a request that did not complete.
constexpr int32_t kTapeDone = 0;
constexpr int32_t kTapeFileMark = 128;
constexpr int32_t kTapeIncorrectLength = 32;
constexpr int32_t kTapeEndOfMedium = 64;
constexpr int32_t kTapeBlankCheck = 8;
constexpr int32_t kTapeNotReady = 2;
constexpr int32_t kTapeMediumError = 3;
constexpr int32_t kTapeDataProtect = 7;
constexpr int32_t kTapeAborted = 8;
constexpr int32_t kTapeFailed = 9;
// Results of Open.
constexpr int32_t kTapeNoDriver = -1;
constexpr int32_t kTapeNoAdapter = -2;
constexpr int32_t kTapeNoDrive = -3;

// What a pending request does while it waits.
struct TapeRequestControl {
  // Lets the message loop run.
  std::function<void()> ProcessEvents;
  // True while the user asks to abort (the break button is down).
  std::function<bool()> BreakDown;
  // The pause after positioning commands.
  std::function<void()> PauseAfterPositioning;
};

class TapeDevice {
 public:
  virtual ~TapeDevice() = default;

  TapeRequestControl Control;

  // 0, or kTapeNoDriver, kTapeNoAdapter, kTapeNoDrive.
  virtual int32_t Open() = 0;
  // Vendor and product of the drive (24 characters at most).
  virtual std::string DeviceName() const = 0;
  // Target id of the drive, -1 until opened.
  virtual int32_t ScsiId() const = 0;

  // One block of at most MaxLen bytes; ReadLen the bytes received.
  int32_t ReadBlock(uint8_t* Data, int32_t MaxLen, int32_t& ReadLen);
  int32_t LoadMedium();
  int32_t UnloadMedium();
  // Spaces over N file marks, backwards for negative N.
  int32_t SkipFMForward(int32_t N);
  int32_t Rewind(bool Waiting);
  int32_t TestUnitReady();
  int32_t ModeSense();
  // The last request was aborted by the break button, not ended by the device.
  bool LastRequestAborted() const { return lastAborted_; }

 protected:
  enum class TapeOp { TestUnitReady, Rewind, Read, ModeSense, Load, Unload, Space };
  struct TapeRequest {
    TapeOp Op = TapeOp::TestUnitReady;
    int32_t Count = 0;  // space count, file marks, block size; Rewind: 1 immediate
    uint8_t* Data = nullptr;
    int32_t Length = 0;
    int32_t Transferred = 0;
  };
  // Starts a request; Poll gives nothing while it is pending, then its
  // result; Abort ends a pending request.
  virtual void Submit(TapeRequest& Request) = 0;
  virtual std::optional<int32_t> Poll(TapeRequest& Request) = 0;
  virtual void Abort(TapeRequest& Request) = 0;
  bool Opened() const { return opened_; }
  void SetOpened(bool Opened) { opened_ = Opened; }

 private:
  int32_t Execute(TapeRequest& Request);
  void Pause();
  bool lastAborted_ = false;
  bool opened_ = false;
};

// The drive the tape window uses: the st driver unless a test installed a
// maker of its own.
using TapeDeviceMaker = std::function<std::unique_ptr<TapeDevice>()>;
std::unique_ptr<TapeDevice> MakeTapeDevice();
// An empty maker restores the st driver; returns the maker installed before.
TapeDeviceMaker SetTapeDeviceMaker(TapeDeviceMaker Maker);
