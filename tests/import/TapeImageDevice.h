#pragma once
// The tape the tests read from: an image file standing in for the drive.
#include <optional>
#include <string>
#include <vector>

#include "platform/TapeDevice.h"

// A tape image: records as a 32-bit little-endian length, the bytes and the
// length again; a length of 0 is a file mark, 0xFFFFFFFF the end of the
// recorded data (so is the end of the file).
class TapeImageDevice : public TapeDevice {
 public:
  explicit TapeImageDevice(std::string ImageFile);
  ~TapeImageDevice() override;
  int32_t Open() override;
  std::string DeviceName() const override { return "VORLEN  TAPE IMAGE"; }
  int32_t ScsiId() const override { return Opened() ? 0 : -1; }
  // Test hooks: the next requests stay pending for Polls polls each (-1:
  // until aborted), and how many requests have been submitted.
  int32_t PendingPolls = 0;
  int32_t Submitted = 0;
  int32_t Aborts = 0;

 protected:
  void Submit(TapeRequest& Request) override;
  std::optional<int32_t> Poll(TapeRequest& Request) override;
  void Abort(TapeRequest& Request) override;

 private:
  int32_t Run(TapeRequest& Request);
  int32_t ReadRecord(uint8_t* Data, int32_t MaxLen, int32_t& ReadLen);
  int32_t SpaceForward(int32_t Marks);
  int32_t SpaceBackward(int32_t Marks);
  bool ReadU32(int64_t Offset, uint32_t& Value);
  bool ReadAt(int64_t Offset, void* Buffer, int64_t Bytes);
  std::string file_;
  int fd_ = -1;
  int64_t position_ = 0;
  int64_t size_ = 0;
  std::vector<uint8_t> buffer_;
  int64_t bufferStart_ = 0, bufferLength_ = 0;
  bool loaded_ = true;
  int32_t pollsLeft_ = 0;
  std::optional<int32_t> result_;
};
