#pragma once
// A text file of the modelling engines written line by line (CR LF) beside
// its target and put in place only when every line reached the disk; a
// failure is reported once with "error during opening outputfile " (or
// "disk full: " on a full disk).
#include <string>
#include <string_view>

#include "core/ReplacingFile.h"

class ExchangeTextFile {
 public:
  explicit ExchangeTextFile(const std::string& fileName);
  ExchangeTextFile(const ExchangeTextFile&) = delete;
  ExchangeTextFile& operator=(const ExchangeTextFile&) = delete;

  bool IsOpen() const { return file_.IsOpen(); }
  void Line(std::string_view text) { file_.WriteLine(text); }
  // Closes and puts the file in place; false (after the message) on failure.
  bool Finish();

 private:
  std::string name_;
  ReplacingFile file_;
};
