#include <cstdint>
#include <cstring>

#include "import/ImportText.h"
#include "platform/Numbers.h"
#include "platform/Text1252.h"

bool TryParsePlainReal(std::string_view text, double& value) {
  const char separator = DecimalSeparator();
  if (separator == '.') return TryParseReal(text, value);
  // The shared parser reads the configured separator: a text holding that one
  // is no plain number, and its points become that separator.
  std::string local(text);
  for (char& c : local) {
    if (c == separator) return false;
    if (c == '.') c = separator;
  }
  return TryParseReal(local, value);
}

namespace {

bool IsPlainAscii(const std::string& text) {
  const char* p = text.data();
  size_t n = text.size();
  uint64_t high = 0;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    high |= word;
  }
  for (; n > 0; ++p, --n) high |= uint8_t(*p);
  return (high & 0x8080808080808080ULL) == 0;
}

}  // namespace

bool ReadTextFileLine(std::istream& in, std::string& line) {
  // One buffer for all lines: long lines (a trace of a matrix file) are not
  // allocated anew, nor converted when they hold plain ASCII, as most do.
  static thread_local std::string bytes;
  if (!std::getline(in, bytes)) return false;
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  if (IsPlainAscii(bytes))
    line.assign(bytes);
  else
    line = Cp1252ToUtf8(bytes);
  return true;
}
