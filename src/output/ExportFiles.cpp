/*
 * Reads trace records in blocks and reports failures to open or read files. Open checks the file's
 * length against the header's trace count and borrows a buffer; Next unpacks one record at a time,
 * refilling the buffer when needed, and Close gives it back.
 */
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "output/ExportFiles.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/TraceBuffers.h"

bool ExportOutputFile::Create(const std::string& Name, const std::string& OpenMessage) {
  if (Open(Name)) return true;
  ShowErrorAbort(OpenMessage + ShownName(Name));
  return false;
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
  // The division drops an incomplete last record: 2500 bytes with records of 1000 count as 2.
  records_ = bytes > 0 ? int64_t(bytes) / recordSize_ : 0;
  // The header's trace count decides how much is read; a shorter file is
  // refused before anything is written.
  if (records_ < Profile.NumberOfTraces) {
    Close();
    ShowErrorAbort(ShortTraceFileMessage(Name));
    return false;
  }
  buffer_ = TakeFileBuffer();
  // At least one record must fit, otherwise Next would compute a block of zero records and fail.
  if (buffer_.size() < size_t(recordSize_)) buffer_.resize(size_t(recordSize_));
  next_ = first_ = count_ = 0;
  return true;
}

bool ExportTraceReader::Next(FilterArray& Data) {
  if (fd_ < 0) return false;
  // The buffer holds records first_ to first_ + count_ - 1; with 10 and 10, record 20 causes a
  // refill.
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
    // A partly read record is not counted, so a later refill starts at its beginning.
    count_ = got / recordSize_;
    if (count_ == 0) {
      ShowErrorAbort(ExportReadErrorMessage(name_));
      return false;
    }
  }
  UnpackTraceRecord(reinterpret_cast<const uint8_t*>(buffer_.data()) + (next_ - first_) * recordSize_, Data, Profile.NumberOfSamples);
  ++next_;
  return true;
}

// The buffer stays valid, so Next rereads the file only if record 0 is no longer in it.
void ExportTraceReader::Rewind() { next_ = 0; }

void ExportTraceReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  GiveBackFileBuffer(buffer_);
}

std::string ExportReadErrorMessage(const std::string& Name) { return "error during reading inputfile " + ShownName(Name); }
std::string ExportOpenInputMessage(const std::string& Name) { return "error during opening inputfile " + ShownName(Name); }
