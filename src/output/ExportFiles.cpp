#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "output/ExportFiles.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/TraceBuffers.h"

namespace {

constexpr size_t kBufferBytes = size_t(1) << 20;

// Buffers of finished files, for the next ones.
std::vector<std::vector<uint8_t>>& FreeBuffers() {
  static std::vector<std::vector<uint8_t>> buffers;
  return buffers;
}
std::vector<uint8_t> TakeBuffer() {
  auto& free = FreeBuffers();
  if (free.empty()) return std::vector<uint8_t>(kBufferBytes);
  std::vector<uint8_t> b = std::move(free.back());
  free.pop_back();
  return b;
}
void GiveBack(std::vector<uint8_t>& buffer) {
  if (buffer.size() == kBufferBytes && FreeBuffers().size() < 4) FreeBuffers().push_back(std::move(buffer));
  buffer = {};
}

bool WriteAll(int fd, const uint8_t* data, size_t bytes) {
  while (bytes > 0) {
    const ssize_t n = ::write(fd, data, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    bytes -= size_t(n);
  }
  return true;
}

}  // namespace

ExportOutputFile::ExportOutputFile() = default;
ExportOutputFile::~ExportOutputFile() { Discard(); }

bool ExportOutputFile::Create(const std::string& Name, const std::string& OpenMessage) {
  Discard();
  name_ = Name;
  failed_ = false;
  scratch_ = std::make_unique<ScratchFile>(Name);
  fd_ = ::open(scratch_->Name().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    scratch_.reset();
    ShowErrorAbort(OpenMessage + ShownName(Name));
    return false;
  }
  buffer_ = TakeBuffer();
  used_ = 0;
  return true;
}

bool ExportOutputFile::Flush() {
  if (used_ > 0 && !WriteAll(fd_, buffer_.data(), used_)) failed_ = true;
  used_ = 0;
  return !failed_;
}

void ExportOutputFile::Write(const void* Data, int64_t Bytes) {
  if (failed_ || fd_ < 0) {
    failed_ = true;
    return;
  }
  if (Bytes <= 0) return;
  const auto* src = static_cast<const uint8_t*>(Data);
  const size_t bytes = size_t(Bytes);
  if (used_ + bytes > buffer_.size() && !Flush()) return;
  if (bytes >= buffer_.size()) {
    if (!WriteAll(fd_, src, bytes)) failed_ = true;
    return;
  }
  std::memcpy(buffer_.data() + used_, src, bytes);
  used_ += bytes;
}

void ExportOutputFile::WriteText(const std::string& Text) { Write(Text.data(), int64_t(Text.size())); }

void ExportOutputFile::WriteLine(const std::string& Text) {
  WriteText(Text);
  WriteText("\r\n");
}

bool ExportOutputFile::Finish() {
  if (!scratch_) return false;
  bool ok = fd_ >= 0 && Flush();
  if (fd_ >= 0 && ::close(fd_) != 0) ok = false;
  fd_ = -1;
  GiveBack(buffer_);
  if (!ok || !scratch_->Commit()) {
    scratch_.reset();
    failed_ = true;
    ShowErrorAbort("error during writing outputfile " + ShownName(name_));
    return false;
  }
  scratch_.reset();
  return true;
}

void ExportOutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  GiveBack(buffer_);
  used_ = 0;
  scratch_.reset();  // removes the uncommitted file
}

ExportTraceReader::ExportTraceReader() = default;
ExportTraceReader::~ExportTraceReader() { Close(); }

bool ExportTraceReader::Open(const std::string& Name) {
  Close();
  name_ = Name;
  int32_t size = 0;
  TraceRecordSize(size);
  recordSize_ = size;
  fd_ = ::open(ResolveCaseInsensitive(FromStoredName(Name)).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    ShowErrorAbort(ExportOpenInputMessage(Name));
    return false;
  }
  const off_t bytes = ::lseek(fd_, 0, SEEK_END);
  records_ = bytes > 0 ? int64_t(bytes) / recordSize_ : 0;
  // The header's trace count decides how much is read; a shorter file is
  // refused before anything is written.
  if (records_ < Profile.NumberOfTraces) {
    Close();
    ShowErrorAbort(ShortTraceFileMessage(Name));
    return false;
  }
  buffer_ = TakeBuffer();
  if (buffer_.size() < size_t(recordSize_)) buffer_.resize(size_t(recordSize_));
  next_ = first_ = count_ = 0;
  return true;
}

bool ExportTraceReader::Next(FilterArray& Data) {
  if (fd_ < 0) return false;
  if (next_ < first_ || next_ >= first_ + count_) {
    const int64_t want = std::min<int64_t>(int64_t(buffer_.size()) / recordSize_, records_ - next_);
    int64_t got = 0;
    while (want > 0 && got < want * recordSize_) {
      const ssize_t n =
          ::pread(fd_, buffer_.data() + got, size_t(want * recordSize_ - got), off_t(next_ * recordSize_ + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += n;
    }
    first_ = next_;
    count_ = got / recordSize_;
    if (count_ == 0) {
      ShowErrorAbort(ExportReadErrorMessage(name_));
      return false;
    }
  }
  UnpackTraceRecord(buffer_.data() + (next_ - first_) * recordSize_, Data, Profile.NumberOfSamples);
  ++next_;
  return true;
}

void ExportTraceReader::Rewind() { next_ = 0; }

void ExportTraceReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  GiveBack(buffer_);
}

std::string ExportReadErrorMessage(const std::string& Name) { return "error during reading inputfile " + ShownName(Name); }
std::string ExportOpenInputMessage(const std::string& Name) { return "error during opening inputfile " + ShownName(Name); }
