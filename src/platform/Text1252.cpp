#include <cstdint>

#include "platform/Text1252.h"

namespace {

// Code points of the bytes 0x80-0x9F. The five unassigned bytes map to the C1
// control character of the same value.
constexpr char32_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one well-formed UTF-8 sequence at `pos` (Unicode table 3-7: no
// overlong forms, no surrogates, nothing above U+10FFFF). Sets `length` to the
// bytes used; an ill-formed sequence gives kInvalid with length 1, so that each
// offending byte stands for one character of its own.
char32_t DecodeAt(std::string_view s, size_t pos, size_t& length) {
  const auto byte = [&](size_t i) { return uint8_t(s[i]); };
  const uint8_t b0 = byte(pos);
  length = 1;
  if (b0 < 0x80) return b0;

  size_t need;
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  char32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return kInvalid;
  }
  if (s.size() - pos <= need) return kInvalid;  // truncated at the end
  for (size_t k = 1; k <= need; ++k) {
    const uint8_t b = byte(pos + k);
    const uint8_t min = k == 1 ? lo : 0x80;
    const uint8_t max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) return kInvalid;
    cp = (cp << 6) | (b & 0x3F);
  }
  length = need + 1;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    // Only code points of the 1252 table reach here, all below U+10000.
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

char ToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return char(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh1252[i] == cp) return char(0x80 + i);
  return '?';
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t length;
    const char32_t cp = DecodeAt(utf8, pos, length);
    out += cp == kInvalid ? '?' : ToCp1252(cp);
    pos += length;
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) {
    const uint8_t b = uint8_t(c);
    if (b < 0x80)
      out += c;
    else if (b < 0xA0)
      AppendUtf8(out, kHigh1252[b - 0x80]);
    else
      AppendUtf8(out, b);
  }
  return out;
}

size_t Utf8Length(std::string_view utf8) {
  size_t count = 0;
  for (size_t pos = 0, length; pos < utf8.size(); pos += length, ++count) DecodeAt(utf8, pos, length);
  return count;
}

std::string Utf8Left(std::string_view utf8, size_t count) {
  size_t pos = 0;
  for (size_t n = 0, length; n < count && pos < utf8.size(); ++n, pos += length) DecodeAt(utf8, pos, length);
  return std::string(utf8.substr(0, pos));
}

std::string Utf8Mid(std::string_view utf8, size_t first, size_t count) {
  return Utf8Left(utf8.substr(Utf8Left(utf8, first).size()), count);
}

std::string Utf8Field(std::string_view utf8, size_t width) {
  std::string field = Utf8Left(utf8, width);
  field.append(width - Utf8Length(field), ' ');
  return field;
}
