#pragma once
// Numbers of the exchange files of the modelling runs (raster files, ".FDR",
// "FDEM.DAT" neighbours): fixed-point with a decimal point whatever the
// locale, right-aligned in a field that a wider value overruns, no sign on a
// value that rounds to zero, "INF", "-INF" and "NAN" for values that are not
// finite. Raster files hold one block per raster column: its values ten to a
// line, every line ended by CR LF.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

void AppendRasterFixed(std::string& out, double value, int width, int decimals);
std::string RasterFixedText(double value, int width, int decimals);
void AppendInteger(std::string& out, int64_t value, int width);
// std::from_chars for a double, same value and end. A plain decimal (an
// optional '-', digits with at most one point, no exponent) of at most 19
// significant digits whose digits as an integer stay below 2^53 and with at
// most 22 decimals is kept as its digits: divided by an exact power of ten
// they give the double in one correctly rounded operation, as from_chars rounds.
struct ReadDecimal {
  std::from_chars_result Read(const char* first, const char* last);
  double Value() const;
  bool plain = false, negative = false;
  uint64_t digits = 0;
  int decimals = 0;
  double value = 0;  // when not plain
};
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);
// The same text as AppendRasterFixed of number.Value().
void AppendRasterFixed(std::string& out, const ReadDecimal& number, int width, int decimals);
// The value as printf's "%12.5E" writes it; the second gives the same text
// for number.Value().
void AppendRasterScientific(std::string& out, double value);
void AppendRasterScientific(std::string& out, const ReadDecimal& number);

constexpr int kRasterValuesPerLine = 10;

// A block of `count` values in fields of `width` characters with `decimals`
// decimals; decimals < 0 writes the nearest integers.
void AppendRasterBlock(std::string& out, const float* values, int count, int width, int decimals);
// Bytes of a raster file of `columns` blocks of `rows` values of `width` characters.
int64_t RasterFileBytes(int64_t columns, int64_t rows, int64_t width);

// Reads raster blocks back value by value, lines of at most ten. A line of
// exactly its fields' width is cut into fields (a value that fills its field
// touches its neighbour); other lines are read as blank-separated numbers.
// False when the file ends early or a value is not a number.
class RasterBlockReader {
 public:
  RasterBlockReader() = default;
  ~RasterBlockReader();
  RasterBlockReader(const RasterBlockReader&) = delete;
  RasterBlockReader& operator=(const RasterBlockReader&) = delete;

  bool Open(const std::string& fileName);
  void Close();
  bool ReadBlock(float* values, int count, int width);

 private:
  bool NextLine();
  bool Refill();
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  size_t pos_ = 0, end_ = 0;
  std::string carry_;      // a line that spans two buffer fills
  std::string_view line_;  // the current line, without CR and LF
};
