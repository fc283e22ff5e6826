#pragma once
// A file written whole or not at all: an export, a report, a parameter or
// model file the user names or that replaces an earlier one. What is written
// goes into a scratch file beside the target (ScratchFile) and takes the
// target's place by rename only when every byte reached the disk; the rename
// follows a link to the file it leads to and keeps that file's mode. A write
// that fails leaves the earlier file as it was and nothing beside it. A
// device or a pipe under the name is written as it is.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class ScratchFile;

class ReplacingFile {
 public:
  ReplacingFile();
  ~ReplacingFile();  // an unfinished file is removed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the scratch file for Name (a stored name); false when it cannot
  // be created. Nothing is shown: the caller tells its own message.
  bool Open(const std::string& Name);
  bool IsOpen() const { return sink_ != nullptr; }
  const std::string& Name() const { return name_; }

  // A failure is kept and told by Finish; later writes are dropped.
  void Write(const void* Data, int64_t Bytes);
  void WriteText(std::string_view Text);
  // Text followed by CR LF.
  void WriteLine(std::string_view Text);
  // The same file as a stream, for text written with <<.
  std::ostream& Out();
  bool Failed() const;

  // Closes the file and puts it in place; false, with nothing left beside or
  // under the name but the earlier file, when a write, the close or the
  // rename failed. Commit tells nothing; Finish tells FailureMessage (error
  // box) and is silent for a file that was never opened.
  bool Commit();
  bool Finish(const std::string& WriteFailure = "error during writing file ");
  // "disk full: " + the name on a full disk, else WriteFailure + the name.
  std::string FailureMessage(const std::string& WriteFailure = "error during writing file ") const;
  // That message in an error box (OK for a full disk, else Abort).
  void TellFailure(const std::string& WriteFailure = "error during writing file ") const;
  // Closes and removes what was written.
  void Discard();

 private:
  class Sink;
  std::string name_;
  std::unique_ptr<ScratchFile> scratch_;
  std::unique_ptr<Sink> sink_;
  std::unique_ptr<std::ostream> out_;
  int error_ = 0;
};

// Bytes as the whole new content of Name; false when they could not be put
// in place, the earlier file then as it was. Nothing is told.
bool ReplaceFileQuietly(const std::string& Name, const void* Data, size_t Size);
// The same, telling a failure once: "disk full: " + Name on a full disk,
// else Failure + Name (error box).
bool ReplaceFileWith(const std::string& Name, const void* Data, size_t Size,
                     const std::string& Failure = "error during writing file ");
inline bool ReplaceFileQuietly(const std::string& Name, std::string_view Text) {
  return ReplaceFileQuietly(Name, Text.data(), Text.size());
}
inline bool ReplaceFileWith(const std::string& Name, std::string_view Text,
                            const std::string& Failure = "error during writing file ") {
  return ReplaceFileWith(Name, Text.data(), Text.size(), Failure);
}

// Megabyte buffers kept from one file to the next: a fresh megabyte costs
// more to fault in than the copy it serves.
std::vector<char> TakeFileBuffer();
void GiveBackFileBuffer(std::vector<char>& Buffer);
