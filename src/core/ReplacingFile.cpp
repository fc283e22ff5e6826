/*
 * Collects a file's new content in a scratch file and renames it into place at the end. Bytes from
 * Write and from the stream of Out pass through one Sink, a stream buffer over the descriptor that
 * keeps the first error and drops what follows. Commit closes the Sink, takes over its error and
 * only then has ScratchFile rename. The order is Open, the writes, then Commit or Finish; the
 * destructor discards what was not committed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <locale>
#include <streambuf>
#include <system_error>
#include <vector>

#include "core/ReplacingFile.h"
#include "core/ScratchFile.h"
#include "platform/FileLinks.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

// The scratch file's descriptor behind a buffer; the first error stops it.
class ReplacingFile::Sink final : public std::streambuf {
 public:
  explicit Sink(int fd) : fd_(fd), buffer_(TakeFileBuffer()) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  // Buffered bytes are dropped here, not written; Close has to come first if they are to reach the
  // file.
  ~Sink() override {
    if (fd_ >= 0) ::close(fd_);
    GiveBackFileBuffer(buffer_);
  }
  int Error() const { return error_; }
  // Writes what is buffered, closes the descriptor; false on any error.
  bool Close() {
    Drain();
    // close can report a write error that surfaced late, so its result counts too. An earlier
    // error is kept, being nearer the cause.
    if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
    // Cleared even after a failed close, so that the destructor cannot close a number that
    // meanwhile belongs to another file.
    fd_ = -1;
    return error_ == 0;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    // Called with eof, overflow only empties the buffer; not_eof then still reports success.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (error_ != 0 || n <= 0) return 0;
    if (n > epptr() - pptr()) {
      // What is buffered goes out first to keep the byte order. With 1,000,000 bytes in a
      // 1,048,576 byte buffer, 100,000 more do not fit: the buffer is written and the new bytes
      // are copied into it.
      if (!Drain()) return 0;
      // Larger than the buffer: straight through.
      if (n >= epptr() - pptr()) return WriteAll(s, size_t(n)) ? n : 0;
    }
    std::memcpy(pptr(), s, size_t(n));
    pbump(int(n));
    return n;
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  // write may take only part of the bytes, so the loop goes on from where it stopped, and repeats
  // a call that a signal interrupted.
  bool WriteAll(const char* data, size_t bytes) {
    while (bytes > 0 && error_ == 0) {
      const ssize_t n = ::write(fd_, data, bytes);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write of 0 bytes sets no errno; counting it as a full disk also keeps the loop from
        // running forever.
        error_ = n < 0 ? errno : ENOSPC;
        break;
      }
      data += n;
      bytes -= size_t(n);
    }
    return error_ == 0;
  }
  bool Drain() {
    if (error_ == 0 && fd_ >= 0 && pptr() > pbase()) WriteAll(pbase(), size_t(pptr() - pbase()));
    // The buffer is reset even after an error: its bytes are given up and the pointers stay valid
    // for later writes.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0 && fd_ >= 0;
  }

  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

namespace {
constexpr size_t kFileBufferBytes = size_t(1) << 20;
std::vector<std::vector<char>>& FreeFileBuffers() {
  static std::vector<std::vector<char>> buffers;
  return buffers;
}
}  // namespace

// A reused buffer still holds bytes of an earlier file, so only what the taker has put in may be
// used.
std::vector<char> TakeFileBuffer() {
  auto& free = FreeFileBuffers();
  if (free.empty()) return std::vector<char>(kFileBufferBytes);
  std::vector<char> b = std::move(free.back());
  free.pop_back();
  return b;
}

void GiveBackFileBuffer(std::vector<char>& Buffer) {
  // At most four idle buffers are kept, 4 MiB in all. The size is checked because TakeFileBuffer
  // hands them out as they are.
  if (Buffer.size() == kFileBufferBytes && FreeFileBuffers().size() < 4) FreeFileBuffers().push_back(std::move(Buffer));
  Buffer = {};
}

ReplacingFile::ReplacingFile() = default;
ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open(const std::string& Name) {
  // An unfinished file from an earlier Open is dropped before the new one starts.
  Discard();
  name_ = Name;
  error_ = 0;
  auto scratch = std::make_unique<ScratchFile>(Name);
  std::error_code ec;
  const std::filesystem::path file = FileBehindLinks(scratch->Target(), ec);
  struct stat st {};
  if (!ec && ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    // A device or a pipe has no earlier content to keep and is no file to
    // rename over: it takes the bytes as they come.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      error_ = errno ? errno : EIO;
      return false;
    }
    // scratch_ stays null on this path, which tells Commit that there is nothing to rename.
    sink_ = std::make_unique<Sink>(fd);
    return true;
  }
  const int fd = ::open(scratch->Name().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error_ = errno ? errno : EIO;
    return false;
  }
  // As private as the file it is to replace from the moment it exists.
  TakePermissionsOf(scratch->Target(), scratch->Name());
  // The members are set only after everything that can fail, so a failed Open leaves IsOpen false.
  scratch_ = std::move(scratch);
  sink_ = std::make_unique<Sink>(fd);
  return true;
}

void ReplacingFile::Write(const void* Data, int64_t Bytes) {
  if (sink_ && Bytes > 0) sink_->sputn(static_cast<const char*>(Data), Bytes);
}

void ReplacingFile::WriteText(std::string_view Text) { Write(Text.data(), int64_t(Text.size())); }

void ReplacingFile::WriteLine(std::string_view Text) {
  WriteText(Text);
  WriteText("\r\n");
}

std::ostream& ReplacingFile::Out() {
  // Made on first use. It writes into the same Sink as Write, so both can be mixed and keep their
  // order. The reference ends with Commit or Discard.
  if (!out_) {
    out_ = std::make_unique<std::ostream>(sink_.get());
    // Numbers get a decimal point and no digit grouping, whatever the global locale is.
    out_->imbue(std::locale::classic());
    if (!sink_) out_->setstate(std::ios::badbit);
  }
  return *out_;
}

bool ReplacingFile::Failed() const { return error_ != 0 || (sink_ && sink_->Error() != 0); }

bool ReplacingFile::Commit() {
  if (!sink_) return false;
  bool written = sink_->Close();
  if (sink_->Error() != 0) error_ = sink_->Error();
  out_.reset();
  sink_.reset();
  if (!written) {
    if (error_ == 0) error_ = EIO;
    scratch_.reset();  // removes the scratch file
    return false;
  }
  if (!scratch_) return true;  // written in place
  written = scratch_->Commit();
  // A failed rename is kept as a general error, so it is never told as a full disk.
  if (!written) error_ = EIO;
  scratch_.reset();
  return written;
}

std::string ReplacingFile::FailureMessage(const std::string& WriteFailure) const {
  // A used-up quota is told as a full disk as well.
  if (error_ == ENOSPC || error_ == EDQUOT) return "disk full: " + ShownName(name_);
  return WriteFailure + ShownName(name_);
}

void ReplacingFile::TellFailure(const std::string& WriteFailure) const {
  if (error_ == ENOSPC || error_ == EDQUOT)
    ShowErrorOk(FailureMessage(WriteFailure));
  else
    ShowErrorAbort(FailureMessage(WriteFailure));
}

bool ReplacingFile::Finish(const std::string& WriteFailure) {
  if (!sink_) return false;
  if (Commit()) return true;
  TellFailure(WriteFailure);
  return false;
}

void ReplacingFile::Discard() {
  // The stream points at the Sink, and the Sink holds the scratch file open, hence this order.
  out_.reset();
  sink_.reset();
  scratch_.reset();
}

bool ReplaceFileQuietly(const std::string& Name, const void* Data, size_t Size) {
  ReplacingFile file;
  if (!file.Open(Name)) return false;
  file.Write(Data, int64_t(Size));
  return file.Commit();
}

bool ReplaceFileWith(const std::string& Name, const void* Data, size_t Size, const std::string& Failure) {
  ReplacingFile file;
  if (!file.Open(Name)) {
    // A failed Open has to be told here, since Finish stays silent without a Sink.
    file.TellFailure(Failure);
    return false;
  }
  file.Write(Data, int64_t(Size));
  return file.Finish(Failure);
}
