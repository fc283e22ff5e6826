#pragma once
// A text file of the modelling engines written line by line (CR LF) beside
// its target and put in place only when every line reached the disk; a
// failure is reported once with "error during opening outputfile ".
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class ScratchFile;

class ExchangeTextFile {
 public:
  explicit ExchangeTextFile(const std::string& fileName);
  ~ExchangeTextFile();
  ExchangeTextFile(const ExchangeTextFile&) = delete;
  ExchangeTextFile& operator=(const ExchangeTextFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Line(std::string_view text);
  // Closes and puts the file in place; false (after the message) on failure.
  bool Finish();

 private:
  void Flush();
  std::string name_;
  std::unique_ptr<ScratchFile> scratch_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
};
