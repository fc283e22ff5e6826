#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/TraceFile.h"
#include "core/FileNameRoutines.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/GlobalSettings.h"

// ---------------------------------------------------------------------------
// RecordFile
//
// One buffer serves as read-ahead or as write-behind, never both at once: a
// read first flushes pending writes, a write drops read-ahead data. So a read
// after a write always sees the written bytes. Other handles on the same file
// see buffered writes only after Flush, Close or a seek away from the end of
// the pending data.

namespace {

constexpr int64_t kBufferCapacity = 1 << 20;
constexpr size_t kSpareBuffers = 4;

// Buffers of closed files wait for the next file opened: a fresh megabyte
// costs its page faults again at every open, which in a conversion of a few
// files weighed more than reading them. Never destroyed, so a file closed
// late in the program's exit still finds it.
struct SpareBufferStore {
  std::mutex lock;
  std::vector<std::unique_ptr<uint8_t[]>> buffers;
};
SpareBufferStore& SpareBuffers() {
  static auto* store = new SpareBufferStore;
  return *store;
}

std::unique_ptr<uint8_t[]> TakeFileBuffer() {
  SpareBufferStore& store = SpareBuffers();
  std::lock_guard<std::mutex> guard(store.lock);
  if (store.buffers.empty()) return std::make_unique_for_overwrite<uint8_t[]>(size_t(kBufferCapacity));
  std::unique_ptr<uint8_t[]> buffer = std::move(store.buffers.back());
  store.buffers.pop_back();
  return buffer;
}

void ReturnFileBuffer(std::unique_ptr<uint8_t[]> buffer) {
  SpareBufferStore& store = SpareBuffers();
  std::lock_guard<std::mutex> guard(store.lock);
  if (buffer && store.buffers.size() < kSpareBuffers) store.buffers.push_back(std::move(buffer));
}

bool PreadAll(int fd, uint8_t* dst, int64_t bytes, int64_t offset, int64_t& got, int& err) {
  got = 0;
  err = 0;
  while (got < bytes) {
    ssize_t n = ::pread(fd, dst + got, size_t(bytes - got), off_t(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) break;  // end of file
    got += n;
  }
  return true;
}

bool PwriteAll(int fd, const uint8_t* src, int64_t bytes, int64_t offset, int& err) {
  int64_t done = 0;
  err = 0;
  while (done < bytes) {
    ssize_t n = ::pwrite(fd, src + done, size_t(bytes - done), off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {
      err = EIO;
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace

struct RecordFile::Impl {
  int fd = -1;
  bool writable = false;
  std::unique_ptr<uint8_t[]> buffer;  // kBufferCapacity bytes
  int64_t bufStart = 0;  // file offset of buffer[0]
  int64_t bufLen = 0;    // valid (read) or pending (write) bytes
  bool dirty = false;    // buffer holds pending writes

  void DropReadAhead() {
    if (!dirty) bufLen = 0;
  }
};

RecordFile::~RecordFile() { Close(); }

bool RecordFile::Open(const std::string& fileName, int64_t recordSize, RecordFileMode mode) {
  const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(fileName));
  const bool opened = OpenDiskPath(path.string(), recordSize, mode);
  fileName_ = fileName;
  return opened;
}

bool RecordFile::OpenDiskPath(const std::string& diskPath, int64_t recordSize, RecordFileMode mode) {
  Close();
  fileName_ = diskPath;
  recordSize_ = recordSize > 0 ? recordSize : 1;
  position_ = 0;
  writeError_ = 0;
  int flags = O_CLOEXEC;
  switch (mode) {
    case RecordFileMode::Read: flags |= O_RDONLY; break;
    case RecordFileMode::ReadWrite: flags |= O_RDWR; break;
    case RecordFileMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  int fd;
  do {
    fd = ::open(diskPath.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    IoResult = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    IoResult = EISDIR;
    return false;
  }
  impl_ = new Impl;
  impl_->fd = fd;
  impl_->writable = mode != RecordFileMode::Read;
  impl_->buffer = TakeFileBuffer();
  IoResult = 0;
  return true;
}

bool RecordFile::Close() {
  if (!impl_) return true;
  // A failed final flush stays visible in IoResult for callers that check it.
  bool ok = Flush();
  int flushResult = IoResult;
  ::close(impl_->fd);
  ReturnFileBuffer(std::move(impl_->buffer));
  delete impl_;
  impl_ = nullptr;
  IoResult = ok ? 0 : flushResult;
  return ok;
}

bool RecordFile::IsOpen() const { return impl_ != nullptr; }

bool RecordFile::Flush() {
  if (!impl_) {
    IoResult = 103;
    return false;
  }
  IoResult = 0;
  if (!impl_->dirty) return true;
  int err = 0;
  bool ok = PwriteAll(impl_->fd, impl_->buffer.get(), impl_->bufLen, impl_->bufStart, err);
  // On failure the pending bytes are dropped: the caller is told and stops.
  impl_->dirty = false;
  impl_->bufLen = 0;
  if (!ok) NoteWriteFailure(err);
  return ok;
}

bool RecordFile::ReadBlock(void* buffer, int64_t bytes) {
  if (!impl_) {
    IoResult = 103;
    return false;
  }
  if (bytes <= 0) {
    IoResult = 0;
    return true;
  }
  if (impl_->dirty && !Flush()) return false;
  auto* dst = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < bytes) {
    int64_t pos = position_ + done;
    int64_t need = bytes - done;
    if (impl_->bufLen > 0 && pos >= impl_->bufStart && pos < impl_->bufStart + impl_->bufLen) {
      int64_t avail = impl_->bufStart + impl_->bufLen - pos;
      int64_t n = std::min(avail, need);
      std::memcpy(dst + done, impl_->buffer.get() + (pos - impl_->bufStart), size_t(n));
      done += n;
      continue;
    }
    int64_t got = 0;
    int err = 0;
    if (need >= kBufferCapacity) {
      // Large blocks go straight to the caller's memory.
      bool ok = PreadAll(impl_->fd, dst + done, need, pos, got, err);
      done += got;
      if (!ok) {
        position_ += done;
        IoResult = err;
        return false;
      }
      break;
    }
    bool ok = PreadAll(impl_->fd, impl_->buffer.get(), kBufferCapacity, pos, got, err);
    impl_->bufStart = pos;
    impl_->bufLen = got;
    if (!ok) {
      impl_->bufLen = 0;
      position_ += done;
      IoResult = err;
      return false;
    }
    if (got == 0) break;  // end of file
  }
  position_ += done;
  IoResult = done == bytes ? 0 : 100;
  return done == bytes;
}

bool RecordFile::ReadAt(int64_t offset, void* buffer, int64_t bytes) {
  if (!impl_) {
    IoResult = 103;
    return false;
  }
  if (offset < 0) {
    IoResult = EINVAL;
    return false;
  }
  if (impl_->dirty && !Flush()) return false;
  int64_t got = 0;
  int err = 0;
  const bool ok = bytes <= 0 || PreadAll(impl_->fd, static_cast<uint8_t*>(buffer), bytes, offset, got, err);
  position_ = offset + got;
  if (!ok) {
    IoResult = err;
    return false;
  }
  IoResult = got == std::max<int64_t>(bytes, 0) ? 0 : 100;
  return IoResult == 0;
}

const uint8_t* RecordFile::ReadView(int64_t bytes) {
  if (!impl_ || bytes <= 0 || bytes > kBufferCapacity) return nullptr;
  if (impl_->dirty && !Flush()) return nullptr;
  const int64_t pos = position_;
  if (impl_->bufLen == 0 || pos < impl_->bufStart || pos + bytes > impl_->bufStart + impl_->bufLen) {
    // Refilled from the position, so that a record across the end of the
    // buffer lies whole in it.
    int64_t got = 0;
    int err = 0;
    const bool ok = PreadAll(impl_->fd, impl_->buffer.get(), kBufferCapacity, pos, got, err);
    impl_->bufStart = pos;
    impl_->bufLen = ok ? got : 0;
    if (impl_->bufLen < bytes) return nullptr;
  }
  position_ = pos + bytes;
  IoResult = 0;
  return impl_->buffer.get() + (pos - impl_->bufStart);
}

bool RecordFile::CanWrite() {
  IoResult = !impl_ ? 103 : !impl_->writable ? EBADF : 0;
  return IoResult == 0;
}

void RecordFile::NoteWriteFailure(int err) {
  IoResult = err;
  if (writeError_ == 0) writeError_ = err ? err : EIO;
}

bool RecordFile::WriteBlock(const void* buffer, int64_t bytes) {
  if (bytes > 0 && bytes < kBufferCapacity) {
    uint8_t* at = WriteView(bytes);
    if (at) std::memcpy(at, buffer, size_t(bytes));
    return at != nullptr;
  }
  if (!CanWrite()) return false;
  if (bytes <= 0) return true;
  // Large blocks go straight to the file, behind what the buffer holds.
  if (!impl_->dirty) {
    impl_->bufLen = 0;  // read-ahead data may now be stale
  } else if (!Flush()) {
    return false;
  }
  int err = 0;
  if (!PwriteAll(impl_->fd, static_cast<const uint8_t*>(buffer), bytes, position_, err)) {
    NoteWriteFailure(err);
    return false;
  }
  position_ += bytes;
  return true;
}

uint8_t* RecordFile::WriteView(int64_t bytes) {
  if (!CanWrite() || bytes <= 0 || bytes >= kBufferCapacity) return nullptr;
  if (!impl_->dirty) {
    impl_->bufLen = 0;  // read-ahead data may now be stale
  } else if (position_ != impl_->bufStart + impl_->bufLen || impl_->bufLen + bytes > kBufferCapacity) {
    if (!Flush()) return nullptr;
  }
  if (!impl_->dirty) {
    impl_->bufStart = position_;
    impl_->bufLen = 0;
    impl_->dirty = true;
  }
  uint8_t* at = impl_->buffer.get() + impl_->bufLen;
  impl_->bufLen += bytes;
  position_ += bytes;
  return at;
}

bool RecordFile::SeekBytes(int64_t offset) {
  if (!impl_) {
    IoResult = 103;
    return false;
  }
  if (offset < 0) {
    IoResult = EINVAL;
    return false;
  }
  // Pending writes are flushed unless the seek lands where they continue;
  // read-ahead data is kept, a later read outside it refills the buffer.
  if (impl_->dirty && offset != impl_->bufStart + impl_->bufLen) {
    if (!Flush()) return false;
  }
  position_ = offset;
  IoResult = 0;
  return true;
}

int64_t RecordFile::SizeBytes() {
  if (!impl_) {
    IoResult = 103;
    return 0;
  }
  struct stat st {};
  if (::fstat(impl_->fd, &st) != 0) {
    IoResult = errno;
    return 0;
  }
  IoResult = 0;
  int64_t size = int64_t(st.st_size);
  if (impl_->dirty) size = std::max(size, impl_->bufStart + impl_->bufLen);
  return size;
}

bool RecordFile::AtEnd() {
  int64_t size = SizeBytes();
  return !impl_ || position_ >= size;
}

// ---------------------------------------------------------------------------
// Trace records

namespace {

constexpr int kMaxStoredSamples = 65535;  // NumberOfSamples is 16 bits wide
constexpr int64_t kScratchBytes = kTraceHeaderBytesCode3 + 4 * int64_t(kMaxStoredSamples);

// The program-wide record buffer that every layout is read into and built in.
std::vector<uint8_t>& RecordBuffer() {
  static std::vector<uint8_t> buffer(size_t(kScratchBytes), 0);
  return buffer;
}

int HeaderBytes(int32_t code) {
  switch (code) {
    case 1: return kTraceHeaderBytesCode1;
    case 2: return kTraceHeaderBytesCode2;
    case 3: return kTraceHeaderBytesCode3;
    default: return kTraceHeaderBytesCode0;
  }
}

bool IsFloatLayout(int32_t code) { return code == 1 || code == 3; }
bool IsOldLayout(int32_t code) { return code != 2 && code != 3; }

// NaN and infinities have no 16-bit value; they are stored as 0 rather than
// as whatever an out-of-range conversion would produce.
// Without branches, so that a whole trace converts in vector registers.
int16_t ToInt16Sample(float v) {
  const float clipped = std::min(std::max(v, -32760.0f), 32760.0f);
  // Same result as std::nearbyint (halves to even) without a library call:
  // above 1.5 * 2^23 the float spacing is 1, so the addition itself rounds.
  constexpr float kRoundingShift = 12582912.0f;
  const float rounded = (clipped + kRoundingShift) - kRoundingShift;
  return int16_t(int32_t(std::fabs(v) <= std::numeric_limits<float>::max() ? rounded : 0.0f));
}

typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));
typedef float F8 __attribute__((vector_size(32)));
typedef int32_t I8 __attribute__((vector_size(32)));
typedef int16_t S8 __attribute__((vector_size(16)));

// A vector F of samples as ToInt16Sample converts them, still 32 bits wide
// (returned through a reference: a 256-bit value would change the call ABI).
template <typename F, typename I>
inline __attribute__((always_inline)) void ToInt16SampleVector(const float* in, I& out) {
  F v;
  std::memcpy(&v, in, sizeof v);
  I bits;
  std::memcpy(&bits, in, sizeof bits);
  F c = v < -32760.0f ? F{} - 32760.0f : v;
  c = c > 32760.0f ? F{} + 32760.0f : c;
  c = (c + 12582912.0f) - 12582912.0f;
  c = (bits & 0x7FFFFFFF) < 0x7F800000 ? c : F{};
  out = __builtin_convertvector(c, I);
}

// Eight at a time where the processor has 256-bit vectors; in 128-bit ones
// the narrowing of eight costs more than four narrowed one by one.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
#define VORLEN_EIGHT_WIDE __attribute__((target("avx2")))
bool EightWide() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
#define VORLEN_EIGHT_WIDE
bool EightWide() {
#ifdef __AVX2__
  return true;
#else
  return false;
#endif
}
#endif

VORLEN_EIGHT_WIDE void ToInt16SamplesBy8(const float* in, int32_t n, int16_t* out) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    I8 w;
    ToInt16SampleVector<F8>(in + i, w);
    const S8 s = __builtin_convertvector(w, S8);
    std::memcpy(out + i, &s, sizeof s);
  }
  for (; i < n; ++i) out[i] = ToInt16Sample(in[i]);
}

void ToInt16SamplesBy4(const float* in, int32_t n, int16_t* out) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    I4 w;
    ToInt16SampleVector<F4>(in + i, w);
    for (int k = 0; k < 4; ++k) out[i + k] = int16_t(w[k]);
  }
  for (; i < n; ++i) out[i] = ToInt16Sample(in[i]);
}

float NarrowToSingle(double d) {
  if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
  if (d > double(FLT_MAX)) return std::numeric_limits<float>::infinity();
  if (d < -double(FLT_MAX)) return -std::numeric_limits<float>::infinity();
  return float(d);
}

void UnpackOldHeader(const uint8_t* b, TTraceHeaderRecord& h) {
  h.TraceNumber = le::getU16(b, 0);
  h.SampleCount = le::getU16(b, 2);
  h.FieldRecordNumber = le::getU16(b, 4);
  h.EnsembleNumber = le::getU16(b, 6);
  h.CMPNumber = le::getU16(b, 8);
  h.ShotNumber = le::getU16(b, 10);
  h.ReceiverNumber = le::getU16(b, 12);
  h.Marker = le::getI16(b, 14);
  h.TraceTime = le::getI32(b, 16);
  h.TimeDelay = le::getF32(b, 20);
  h.ShotZ = le::getF32(b, 24);
  h.Distance = le::getF32(b, 28);
  h.ShotX = le::getF32(b, 32);
  h.ShotY = le::getF32(b, 36);
  h.ReceiverX = le::getF32(b, 40);
  h.ReceiverY = le::getF32(b, 44);
  h.CMPX = le::getF32(b, 48);
  h.CMPY = le::getF32(b, 52);
  h.ReceiverZ = le::getF32(b, 56);
  // TraceGain, TimeCollect, ExtraValue and ScanDirection are not in this layout.
}

void PackOldHeaderFields(const TTraceHeaderRecord& h, uint8_t* b) {
  le::putU16(b, 0, uint16_t(h.TraceNumber));
  le::putU16(b, 2, uint16_t(h.SampleCount));
  le::putU16(b, 4, uint16_t(h.FieldRecordNumber));
  le::putU16(b, 6, uint16_t(h.EnsembleNumber));
  le::putU16(b, 8, uint16_t(h.CMPNumber));
  le::putU16(b, 10, uint16_t(h.ShotNumber));
  le::putU16(b, 12, uint16_t(h.ReceiverNumber));
  le::putI16(b, 14, h.Marker);
  le::putI32(b, 16, h.TraceTime);
  le::putF32(b, 20, h.TimeDelay);
  le::putF32(b, 24, NarrowToSingle(h.ShotZ));
  le::putF32(b, 28, NarrowToSingle(h.Distance));
  le::putF32(b, 32, NarrowToSingle(h.ShotX));
  le::putF32(b, 36, NarrowToSingle(h.ShotY));
  le::putF32(b, 40, NarrowToSingle(h.ReceiverX));
  le::putF32(b, 44, NarrowToSingle(h.ReceiverY));
  le::putF32(b, 48, NarrowToSingle(h.CMPX));
  le::putF32(b, 52, NarrowToSingle(h.CMPY));
  le::putF32(b, 56, NarrowToSingle(h.ReceiverZ));
}

void PackOldHeader(const TTraceHeaderRecord& h, uint8_t* b, int headerBytes) {
  PackOldHeaderFields(h, b);
  std::memset(b + 60, 0, size_t(headerBytes - 60));
}

}  // namespace

void PackTraceHeaderFields(const TTraceHeaderRecord& h, uint8_t* out130) {
  uint8_t* b = out130;
  le::putI32(b, 0, h.TraceNumber);
  le::putI32(b, 4, h.SampleCount);
  le::putI32(b, 8, h.FieldRecordNumber);
  le::putI32(b, 12, h.EnsembleNumber);
  le::putI32(b, 16, h.CMPNumber);
  le::putI32(b, 20, h.ShotNumber);
  le::putI32(b, 24, h.ReceiverNumber);
  le::putI16(b, 28, h.Marker);
  le::putI32(b, 30, h.TraceTime);
  le::putF32(b, 34, h.TimeDelay);
  le::putF64(b, 38, h.ShotZ);
  le::putF64(b, 46, h.Distance);
  le::putF64(b, 54, h.ShotX);
  le::putF64(b, 62, h.ShotY);
  le::putF64(b, 70, h.ReceiverX);
  le::putF64(b, 78, h.ReceiverY);
  le::putF64(b, 86, h.CMPX);
  le::putF64(b, 94, h.CMPY);
  le::putF64(b, 102, h.ReceiverZ);
  le::putF32(b, 110, h.TraceGain);
  le::putF64(b, 114, h.TimeCollect);
  le::putI32(b, 122, h.ExtraValue);
  le::putI32(b, 126, h.ScanDirection);
}

void UnpackTraceHeaderFields(const uint8_t* in130, TTraceHeaderRecord& h) {
  const uint8_t* b = in130;
  h.TraceNumber = le::getI32(b, 0);
  h.SampleCount = le::getI32(b, 4);
  h.FieldRecordNumber = le::getI32(b, 8);
  h.EnsembleNumber = le::getI32(b, 12);
  h.CMPNumber = le::getI32(b, 16);
  h.ShotNumber = le::getI32(b, 20);
  h.ReceiverNumber = le::getI32(b, 24);
  h.Marker = le::getI16(b, 28);
  h.TraceTime = le::getI32(b, 30);
  h.TimeDelay = le::getF32(b, 34);
  h.ShotZ = le::getF64(b, 38);
  h.Distance = le::getF64(b, 46);
  h.ShotX = le::getF64(b, 54);
  h.ShotY = le::getF64(b, 62);
  h.ReceiverX = le::getF64(b, 70);
  h.ReceiverY = le::getF64(b, 78);
  h.CMPX = le::getF64(b, 86);
  h.CMPY = le::getF64(b, 94);
  h.ReceiverZ = le::getF64(b, 102);
  h.TraceGain = le::getF32(b, 110);
  h.TimeCollect = le::getF64(b, 114);
  h.ExtraValue = le::getI32(b, 122);
  h.ScanDirection = le::getI32(b, 126);
}

int32_t TraceRecordSizeFor(int32_t formatCode, int32_t sampleCount) {
  int32_t n = std::clamp(sampleCount, 0, kMaxStoredSamples);
  return HeaderBytes(formatCode) + (IsFloatLayout(formatCode) ? 4 : 2) * n;
}

int TraceHeaderBytesFor(int32_t formatCode) { return HeaderBytes(formatCode); }

void UnpackStoredTraceHeader(const uint8_t* record, int32_t formatCode, TTraceHeaderRecord& h) {
  if (IsOldLayout(formatCode)) {
    UnpackOldHeader(record, h);
    return;
  }
  UnpackTraceHeaderFields(record, h);
  if (formatCode == 2) std::memcpy(h.Reserved.data(), record + kTraceHeaderFieldBytes, 26);
}

double StoredTraceDistance(const uint8_t* record, int32_t formatCode) {
  return IsOldLayout(formatCode) ? double(le::getF32(record, 28)) : le::getF64(record, 46);
}

void PackStoredTraceHeaderFields(const TTraceHeaderRecord& h, int32_t formatCode, uint8_t* record) {
  if (IsOldLayout(formatCode))
    PackOldHeaderFields(h, record);
  else
    PackTraceHeaderFields(h, record);
}

void TraceRecordSize(int32_t& Size) { Size = TraceRecordSizeFor(Profile.DataFormatCode, Profile.NumberOfSamples); }

// The whole-trace sample loops, also in AVX2 registers where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
#define VORLEN_TRACE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORLEN_TRACE_CLONES
#endif

VORLEN_TRACE_CLONES void CleanStoredSingles(const uint8_t* in, int32_t n, uint8_t* out) {
  // On the bits: |v| in [1e-30, FLT_MAX] is the magnitude's bit pattern in
  // [bits of 1e-30, bits of FLT_MAX]; NaN and infinities lie above.
  constexpr int32_t kLow = std::bit_cast<int32_t>(1e-30f);
  constexpr int32_t kHigh = std::bit_cast<int32_t>(FLT_MAX);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t w = le::getU32(in, size_t(i) * 4);
    const int32_t a = int32_t(w & 0x7FFFFFFFu);
    le::putU32(out, size_t(i) * 4, w & (0u - uint32_t(a >= kLow && a <= kHigh)));
  }
}

void DecodeStoredSingles(const uint8_t* in, int32_t n, float* out) {
  if constexpr (std::endian::native == std::endian::little) {
    CleanStoredSingles(in, n, reinterpret_cast<uint8_t*>(out));
  } else {
    for (int32_t i = 0; i < n; ++i) out[i] = StoredSingleSample(le::getF32(in, size_t(i) * 4));
  }
}

VORLEN_TRACE_CLONES void WidenStoredInt16s(const uint8_t* in, int32_t n, uint8_t* out) {
  for (int32_t i = 0; i < n; ++i) le::putF32(out, size_t(i) * 4, float(le::getI16(in, size_t(i) * 2)));
}

VORLEN_TRACE_CLONES void DecodeStoredInt16s(const uint8_t* in, int32_t n, float* out) {
  for (int32_t i = 0; i < n; ++i) out[i] = float(le::getI16(in, size_t(i) * 2));
}

namespace {

// Stored 16-bit samples both as they are into `area` and widened into `out`.
VORLEN_TRACE_CLONES void SplitStoredInt16s(const uint8_t* in, int32_t n, int16_t* __restrict area,
                                           float* __restrict out) {
  for (int32_t i = 0; i < n; ++i) {
    const int16_t v = le::getI16(in, size_t(i) * 2);
    area[i] = v;
    out[i] = float(v);
  }
}

}  // namespace

VORLEN_TRACE_CLONES int32_t CountNonFiniteSingles(const float* in, int32_t n) {
  // A single is no finite number when its exponent bits are all set.
  int32_t found = 0;
  for (int32_t i = 0; i < n; ++i) found += (std::bit_cast<uint32_t>(in[i]) & 0x7F800000u) == 0x7F800000u;
  return found;
}

void NarrowToStoredInt16s(const float* in, int32_t n, int16_t* out) {
  if (EightWide())
    ToInt16SamplesBy8(in, n, out);
  else
    ToInt16SamplesBy4(in, n, out);
}

bool ReadTraceRecord(RecordFile& F, FilterArray& Data, int32_t Count) {
  const int32_t size = TraceRecordSizeFor(Profile.DataFormatCode, Profile.NumberOfSamples);
  // Straight from the file's buffer where the record lies whole in it.
  if (const uint8_t* view = F.ReadView(size)) {
    UnpackTraceRecord(view, Data, Count);
    return true;
  }
  std::vector<uint8_t>& rec = RecordBuffer();
  // Read whole before touching the header or the samples, so that a short
  // record leaves both as they were.
  if (!F.ReadBlock(rec.data(), size)) {
    if (F.IoResult == 0) F.IoResult = 100;
    return false;
  }
  UnpackTraceRecord(rec.data(), Data, Count);
  F.IoResult = 0;
  return true;
}

void UnpackTraceRecord(const uint8_t* record, FilterArray& Data, int32_t Count) {
  const int32_t code = Profile.DataFormatCode;
  const int32_t n = Profile.NumberOfSamples;
  UnpackStoredTraceHeader(record, code, CurrentTraceHeader);
  const int32_t count = std::clamp(Count, 0, kFilterArrayLength - 1);
  const int32_t fromRecord = std::min(count, n);
  const uint8_t* s = record + HeaderBytes(code);
  float* out = Data.data();
  if (IsFloatLayout(code)) {
    DecodeStoredSingles(s, fromRecord, out + 1);
  } else {
    const int32_t keep = std::min<int32_t>(n, int32_t(CurrentTraceHeader.Samples.size()) - 1);
    int16_t* area = CurrentTraceHeader.Samples.data();
    // The samples both kept in the area and returned go in one pass.
    const int32_t both = std::min(fromRecord, keep);
    SplitStoredInt16s(s, both, area + 1, out + 1);
    for (int32_t i = both + 1; i <= keep; ++i) area[i] = le::getI16(s, size_t(i - 1) * 2);
    DecodeStoredInt16s(s + size_t(both) * 2, fromRecord - both, out + both + 1);
  }
  // A caller asking for more samples than a record carries gets zeros.
  for (int32_t i = fromRecord + 1; i <= count; ++i) out[i] = 0.0f;
}

void WriteTraceRecord(RecordFile& F, const FilterArray& Data, TTraceRecordWithSamples& Header, int32_t Count,
                      const std::string& FileName, int32_t RecordSize, bool& Failed) {
  Failed = false;
  const int32_t code = Profile.DataFormatCode;
  const int32_t n = Profile.NumberOfSamples;
  const int32_t size = TraceRecordSizeFor(code, n);
  const int hb = HeaderBytes(code);
  const int32_t count = std::clamp(Count, 0, n);
  // No profile holds samples that are no number: readers take them as 0, so
  // they are written so, and the writer can say how many there were.
  const int32_t nonFinite = count > 0 ? CountNonFiniteSingles(&Data[1], count) : 0;

  // 16-bit samples go through the header's sample area; samples behind Count
  // are written as that area holds them.
  const int32_t area = int32_t(Header.Samples.size()) - 1;
  int16_t* samples = Header.Samples.data();
  const int32_t stored = std::min(n, area);
  if (!IsFloatLayout(code)) {
    const int32_t converted = std::min(count, area);
    if (converted > 0) NarrowToStoredInt16s(&Data[1], converted, &samples[1]);
  }

  if (CheckDiskSpaceOn() && !FileName.empty()) {
    const char first = FileName[0];
    Flags.DiskDriveNumber = uint8_t(std::toupper(static_cast<unsigned char>(first)) - 64);
    std::optional<uint64_t> free = CurrentSystemInfo().freeSpace(std::filesystem::path(FileName));
    if (free && uint64_t(std::max(RecordSize, 0)) >= *free) {
      ShowErrorAbort(std::string("not enough space on disk ") + first + " available - please check");
      Failed = true;
      return;
    }
  }

  // Built where it goes in the file's write-behind buffer, or else beside it.
  uint8_t* b = F.WriteView(size);
  const bool inPlace = b != nullptr;
  if (!b && F.IoResult != 0) {
    Failed = true;
    ShowWriteFailure(F.IoResult);
    return;
  }
  if (!inPlace) b = RecordBuffer().data();
  uint8_t* s = b + hb;
  if (IsOldLayout(code)) {
    PackOldHeader(Header, b, hb);
  } else {
    PackTraceHeaderFields(Header, b);
    if (code == 2)
      std::memcpy(b + kTraceHeaderFieldBytes, Header.Reserved.data(), 26);
    else
      std::memset(b + kTraceHeaderFieldBytes, 0, size_t(hb - kTraceHeaderFieldBytes));
  }
  // The record says its own sample count, whatever header it was copied from.
  if (IsOldLayout(code))
    le::putU16(b, 2, uint16_t(n));
  else
    le::putI32(b, 4, n);
  if (IsFloatLayout(code)) {
    if (nonFinite == 0)
      for (int32_t i = 1; i <= count; ++i) le::putF32(s, size_t(i - 1) * 4, Data[size_t(i)]);
    else
      for (int32_t i = 1; i <= count; ++i) {
        const float v = Data[size_t(i)];
        le::putF32(s, size_t(i - 1) * 4, std::isfinite(v) ? v : 0.0f);
      }
    std::memset(s + size_t(count) * 4, 0, size_t(n - count) * 4);
  } else {
    if constexpr (std::endian::native == std::endian::little)
      std::memcpy(s, samples + 1, size_t(std::max(stored, 0)) * 2);
    else
      for (int32_t i = 1; i <= stored; ++i) le::putI16(s, size_t(i - 1) * 2, samples[i]);
    for (int32_t i = stored + 1; i <= n; ++i)
      le::putI16(s, size_t(i - 1) * 2, i <= count ? ToInt16Sample(Data[size_t(i)]) : int16_t(0));
  }

  if (!inPlace && !F.WriteBlock(b, size)) {
    Failed = true;
    ShowWriteFailure(F.IoResult);
    return;
  }
  F.NonFiniteSamplesZeroed += nonFinite;
}

namespace {
int64_t writeFailuresTold = 0;
}  // namespace

void ShowWriteFailure(int IoResult) {
  ++writeFailuresTold;
  ShowErrorOk(IoResult == ENOSPC ? "disk full" : "error during writing data");
}

int64_t WriteFailuresTold() { return writeFailuresTold; }

void LargeSeek(RecordFile& F, int64_t recordIndex) {
  if (!F.IsOpen()) {
    F.IoResult = 103;
    return;
  }
  if (recordIndex > std::numeric_limits<int64_t>::max() / F.RecordSize()) {
    F.IoResult = EINVAL;
    return;
  }
  F.SeekBytes(recordIndex * F.RecordSize());
}

int64_t LargeFilePos(RecordFile& F) {
  if (!F.IsOpen()) {
    F.IoResult = 103;
    return 0;
  }
  F.IoResult = 0;
  return F.PositionBytes() / F.RecordSize();
}

int64_t LargeFileSize(RecordFile& F) {
  if (!F.IsOpen()) {
    F.IoResult = 103;
    return 0;
  }
  return F.SizeBytes() / F.RecordSize();
}

void WarnIfFileOver2GB(const std::string& FileName) {
  RecordFile f;
  if (!f.Open(FileName, 100, RecordFileMode::Read)) return;
  if (LargeFileSize(f) * 100 > 2147483647LL)
    ShowInformation("filesize exceeds 2GByte - many processing and interpretation options do not work correctly");
  f.Close();
}

bool OpenTraceFileForReading(RecordFile& F, const std::string& FileName) {
  int32_t size = 0;
  TraceRecordSize(size);
  if (!F.Open(FileName, size, RecordFileMode::Read)) {
    ShowErrorAbort("error during opening inputdatafile " + FileName);
    return false;
  }
  return CheckTraceFileLength(F, Profile.NumberOfTraces, FileName);
}

std::string ShortTraceFileMessage(const std::string& FileName) {
  return "trace file shorter than its header promises " + ShownName(FileName);
}

int64_t MissingTraceRecords(RecordFile& F, int64_t Promised) {
  return std::max<int64_t>(Promised - LargeFileSize(F), 0);
}

bool CheckTraceFileLength(RecordFile& F, int64_t Promised, const std::string& FileName) {
  if (MissingTraceRecords(F, Promised) == 0) return true;
  F.Close();
  ShowErrorAbort(ShortTraceFileMessage(FileName));
  return false;
}
