/*
 * Plays a tape drive from an image file. Submit runs a request at once or leaves it pending, and
 * Poll counts down and runs it on the last poll; result_ is empty as long as the request waits.
 * Run sends reads and spacing to loops that share position_, which stands on the boundary between
 * two records or marks. They check each length against the file before stepping over it. Open has
 * to come first, since it sets the size that ReadAt checks against.
 */
#include "TapeImageDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kImageEndOfData = 0xFFFFFFFFu;
constexpr int64_t kImageBufferBytes = 4 << 20;

}  // namespace

TapeImageDevice::TapeImageDevice(std::string ImageFile) : file_(std::move(ImageFile)) {}

TapeImageDevice::~TapeImageDevice() {
  if (fd_ >= 0) ::close(fd_);
}

int32_t TapeImageDevice::Open() {
  // A second Open keeps the descriptor but returns to the start and empties the buffer.
  if (fd_ < 0) fd_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return kTapeNoDrive;
  struct stat st {};
  size_ = ::fstat(fd_, &st) == 0 ? int64_t(st.st_size) : 0;
  position_ = 0;
  bufferStart_ = bufferLength_ = 0;
  SetOpened(true);
  return kTapeDone;
}

void TapeImageDevice::Submit(TapeRequest& Request) {
  ++Submitted;
  pollsLeft_ = PendingPolls;
  result_.reset();
  if (pollsLeft_ == 0) result_ = Run(Request);
}

std::optional<int32_t> TapeImageDevice::Poll(TapeRequest& Request) {
  // With 3 polls the third one runs the request. A count of -1 is never above 0, so only Abort
  // ends such a request.
  if (!result_ && pollsLeft_ > 0 && --pollsLeft_ == 0) result_ = Run(Request);
  return result_;
}

void TapeImageDevice::Abort(TapeRequest&) {
  ++Aborts;
  result_ = kTapeAborted;
}

// Reads go through a buffer of some megabytes, as a drive streams ahead.
bool TapeImageDevice::ReadAt(int64_t Offset, void* Buffer, int64_t Bytes) {
  if (Offset < 0 || Bytes < 0 || Offset + Bytes > size_) return false;
  uint8_t* out = static_cast<uint8_t*>(Buffer);
  while (Bytes > 0) {
    if (Offset < bufferStart_ || Offset >= bufferStart_ + bufferLength_) {
      buffer_.resize(kImageBufferBytes);
      bufferStart_ = Offset;
      bufferLength_ = 0;
      const int64_t wanted = std::min<int64_t>(kImageBufferBytes, size_ - Offset);
      // pread may deliver less than asked, so it is repeated until the buffer is filled or nothing
      // more comes.
      while (bufferLength_ < wanted) {
        const ssize_t n = ::pread(fd_, buffer_.data() + bufferLength_, size_t(wanted - bufferLength_),
                                  off_t(Offset + bufferLength_));
        if (n <= 0) break;
        bufferLength_ += n;
      }
      // Without this an unreadable spot would keep the outer loop running forever.
      if (bufferLength_ == 0) return false;
    }
    const int64_t from = Offset - bufferStart_;
    const int64_t take = std::min(Bytes, bufferLength_ - from);
    std::memcpy(out, buffer_.data() + from, size_t(take));
    out += take;
    Offset += take;
    Bytes -= take;
  }
  return true;
}

bool TapeImageDevice::ReadU32(int64_t Offset, uint32_t& Value) {
  uint8_t b[4];
  if (!ReadAt(Offset, b, 4)) return false;
  Value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return true;
}

int32_t TapeImageDevice::ReadRecord(uint8_t* Data, int32_t MaxLen, int32_t& ReadLen) {
  ReadLen = 0;
  uint32_t length = 0;
  if (!ReadU32(position_, length) || length == kImageEndOfData) return kTapeBlankCheck;
  if (length == 0) {
    position_ += 4;
    return kTapeFileMark;
  }
  // The 8 bytes are the length before and after the data; a record of 2 bytes takes 10.
  if (int64_t(length) > size_ - position_ - 8) return kTapeMediumError;
  const int32_t taken = int32_t(std::min<int64_t>(length, std::max(MaxLen, 0)));
  if (!ReadAt(position_ + 4, Data, taken)) return kTapeMediumError;
  uint32_t trailer = 0;
  if (!ReadU32(position_ + 4 + int64_t(length), trailer) || trailer != length) return kTapeMediumError;
  // Steps over the whole record even if only part was taken, so the rest of a long record is lost
  // to the next read. On the errors above the position stays.
  position_ += int64_t(length) + 8;
  ReadLen = taken;
  return taken < int64_t(length) ? kTapeIncorrectLength : kTapeDone;
}

int32_t TapeImageDevice::SpaceForward(int32_t Marks) {
  while (Marks > 0) {
    uint32_t length = 0;
    if (!ReadU32(position_, length) || length == kImageEndOfData) return kTapeBlankCheck;
    if (length == 0) {
      position_ += 4;
      --Marks;
      continue;
    }
    if (int64_t(length) > size_ - position_ - 8) return kTapeMediumError;
    position_ += int64_t(length) + 8;
  }
  return kTapeDone;
}

int32_t TapeImageDevice::SpaceBackward(int32_t Marks) {
  while (Marks > 0) {
    uint32_t length = 0;
    if (position_ < 4) return kTapeEndOfMedium;
    // Going backwards, the word just before the position is a record's trailing length or a mark.
    if (!ReadU32(position_ - 4, length)) return kTapeMediumError;
    if (length == 0) {
      // Stops on the near side of the mark, as a drive does.
      position_ -= 4;
      --Marks;
      continue;
    }
    // Such a record would begin before the start of the image.
    if (int64_t(length) + 8 > position_) return kTapeMediumError;
    position_ -= int64_t(length) + 8;
  }
  return kTapeDone;
}

int32_t TapeImageDevice::Run(TapeRequest& Request) {
  // These three are answered even without a loaded medium; the requests after this switch need
  // one.
  switch (Request.Op) {
    case TapeOp::Load:
      loaded_ = true;
      position_ = 0;
      return kTapeDone;
    case TapeOp::Unload:
      loaded_ = false;
      position_ = 0;
      return kTapeDone;
    case TapeOp::ModeSense:
      return kTapeDone;
    default:
      break;
  }
  if (!loaded_) return kTapeNotReady;
  switch (Request.Op) {
    case TapeOp::TestUnitReady:
      return kTapeDone;
    case TapeOp::Rewind:
      position_ = 0;
      return kTapeDone;
    case TapeOp::Read:
      return ReadRecord(Request.Data, Request.Length, Request.Transferred);
    case TapeOp::Space:
      return Request.Count >= 0 ? SpaceForward(Request.Count) : SpaceBackward(-Request.Count);
    default:
      // The image is read only.
      return kTapeDataProtect;
  }
}
