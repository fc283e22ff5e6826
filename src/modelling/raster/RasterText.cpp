#include "modelling/raster/RasterText.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/Paths.h"

void AppendFixed(std::string& out, double value, int width, int decimals) {
  char text[512];
  size_t length = 0;
  if (std::isnan(value)) {
    std::memcpy(text, "NAN", 3);
    length = 3;
  } else if (std::isinf(value)) {
    length = value < 0 ? 4 : 3;
    std::memcpy(text, value < 0 ? "-INF" : "INF", length);
  } else {
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    length = size_t(result.ptr - text);
    if (text[0] == '-') {
      bool zero = true;
      for (size_t i = 1; i < length && zero; ++i) zero = text[i] == '0' || text[i] == '.';
      if (zero) {
        std::memmove(text, text + 1, length - 1);
        --length;
      }
    }
  }
  if (int(length) < width) out.append(size_t(width) - length, ' ');
  out.append(text, length);
}

std::string FixedText(double value, int width, int decimals) {
  std::string out;
  AppendFixed(out, value, width, decimals);
  return out;
}

void AppendInteger(std::string& out, int64_t value, int width) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  const size_t length = size_t(result.ptr - text);
  if (int(length) < width) out.append(size_t(width) - length, ' ');
  out.append(text, length);
}

void AppendRasterBlock(std::string& out, const float* values, int count, int width, int decimals) {
  for (int k = 0; k < count; ++k) {
    if (decimals < 0) {
      const double v = values[k];
      if (std::isfinite(v) && std::fabs(v) < 9.2e18)
        AppendInteger(out, int64_t(std::llrint(v)), width);
      else
        AppendFixed(out, v, width, 0);
    } else {
      AppendFixed(out, values[k], width, decimals);
    }
    if (k % kRasterValuesPerLine == kRasterValuesPerLine - 1 || k == count - 1) out.append("\r\n");
  }
}

int64_t RasterFileBytes(int64_t columns, int64_t rows, int64_t width) {
  const int64_t lines = (rows + kRasterValuesPerLine - 1) / kRasterValuesPerLine;
  return columns * (width * rows + 2 * lines);
}

RasterBlockReader::~RasterBlockReader() { Close(); }

bool RasterBlockReader::Open(const std::string& fileName) {
  Close();
  file_ = std::fopen(ResolveCaseInsensitive(FromStoredName(fileName)).c_str(), "rb");
  if (!file_) return false;
  buffer_.resize(1 << 20);
  std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  line_.clear();
  position_ = 0;
  return true;
}

void RasterBlockReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool RasterBlockReader::NextLine() {
  line_.clear();
  position_ = 0;
  int c;
  bool any = false;
  while ((c = std::getc(file_)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (c != '\r') line_.push_back(char(c));
  }
  return any;
}

bool RasterBlockReader::ReadBlock(float* values, int count) {
  if (!file_) return false;
  // Each block starts on a line of its own.
  for (int k = 0; k < count; ++k) {
    if (k % kRasterValuesPerLine == 0 && !NextLine()) return false;
    while (position_ < line_.size() && (line_[position_] == ' ' || line_[position_] == '\t')) ++position_;
    const char* first = line_.data() + position_;
    const char* last = line_.data() + line_.size();
    const char* end = first;
    while (end < last && *end != ' ' && *end != '\t') ++end;
    double v = 0;
    const auto result = std::from_chars(first, end, v);
    if (first == end || result.ec != std::errc() || result.ptr != end) return false;
    values[k] = float(v);
    position_ = size_t(end - line_.data());
  }
  return true;
}
