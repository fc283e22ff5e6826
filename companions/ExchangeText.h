#pragma once
// What both companion programs share: reading the exchange files the
// workbench writes (CR LF or LF lines, stored names with "\" or "/"), the
// fixed-field raster text files, the refusal that ends a run, and the log
// written beside the exchange file.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// A task the program cannot do; main logs what() and exits non-zero.
class CompanionRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The lines of a text file without their CR LF or LF; refuses when it cannot be read.
std::vector<std::string> ReadExchangeLines(const std::filesystem::path& file, const char* what);

// A file name as the workbench stores it: "\" and "/" both separate folders,
// and an existing file that differs only in letter case is found.
std::filesystem::path ExchangePath(const std::string& stored);

// A number filling the whole text (blanks around it allowed); false otherwise.
bool ParseExchangeReal(const std::string& text, double& value);
bool ParseExchangeInteger(const std::string& text, int64_t& value);

// Raster text file: plane after plane, one block per column of `rows` values,
// ten fields a line, the block's last line holding the rest. Every value is a
// right-aligned field of 12 characters, or 8 when the first line's length is
// not a multiple of 12.
class RasterTextFile {
 public:
  explicit RasterTextFile(const std::filesystem::path& file);
  int Width() const { return width_; }
  // The next block of `rows` values; refuses on a short file, a line that is
  // not whole fields or a field that is not a number.
  void ReadBlock(float* values, int64_t rows);
  // Skips `count` blocks of `rows` values, checking their lines' lengths.
  void SkipBlocks(int64_t count, int64_t rows);

 private:
  bool NextLine(std::string_view& line);
  std::string name_;
  std::string text_;
  size_t pos_ = 0;
  int width_ = 12;
};

// Appends "<program>: <text>" to <folder>/<program>.log and writes it to the
// error output; never throws.
void AppendCompanionLog(const std::filesystem::path& folder, const std::string& program, const std::string& text);

// Runs `task` in the working folder: 0 when it ends normally, 1 after a
// refusal or any other failure, which is logged. Messages that the linked
// workbench code would show in a box are logged as well.
int RunCompanionTask(const std::string& program, int (*task)(const std::filesystem::path& folder));
