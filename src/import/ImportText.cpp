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

bool ReadTextFileLine(std::istream& in, std::string& line) {
  std::string bytes;
  if (!std::getline(in, bytes)) return false;
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  line = Cp1252ToUtf8(bytes);
  return true;
}
