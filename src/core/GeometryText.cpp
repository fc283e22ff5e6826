/*
 * Reads a text file whole, then cuts it into lines, fields or words and turns those into numbers.
 * TextLines::Next with SplitFields keeps the line structure, while TextNumberStream walks from
 * word to word across line ends unless SkipLine is called. Both hand out views into the caller's
 * text, so that text must stay alive and unchanged while they are in use. The two number parsers
 * write their result only on success, so a caller's earlier value survives a bad field.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/GeometryText.h"
#include "platform/Paths.h"

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSeparator(char c, FieldSeparators s) {
  switch (s) {
    case FieldSeparators::Items: return c == '\t' || c == ' ' || c == ',' || c == ';';
    case FieldSeparators::CommaBlanks: return c == ',' || c == ' ' || c == '\t';
    case FieldSeparators::Blanks: return c == ' ' || c == '\t';
  }
  return false;
}

// Removes a leading sign; true for a minus.
bool TakeSign(std::string_view& t) {
  if (t.empty() || (t.front() != '+' && t.front() != '-')) return false;
  const bool negative = t.front() == '-';
  t.remove_prefix(1);
  return negative;
}

std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && IsBlankOrTab(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlankOrTab(t.back())) t.remove_suffix(1);
  return t;
}

}  // namespace

bool ReadGeometryTextFile(const std::string& FileName, std::string& Bytes) {
  Bytes.clear();
  if (FileName.empty()) return false;
  const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(FileName));
  std::error_code ec;
  // On some platforms a directory opens as a stream without an error, so it is ruled out before
  // the open.
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  if (const size_t end = Bytes.find('\x1a'); end != std::string::npos) Bytes.resize(end);
  // A UTF-16 text of ASCII characters shrinks to its plain bytes here: FF FE 24 00 47 00 becomes
  // "$G".
  std::erase_if(Bytes, [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == 0 || u == 254 || u == 255;
  });
  return true;
}

bool TextLines::Next(std::string_view& Line) {
  if (position_ >= text_.size()) return false;
  size_t end = position_;
  while (end < text_.size() && !IsLineEnd(text_[end])) ++end;
  Line = text_.substr(position_, end - position_);
  position_ = end;
  if (position_ < text_.size()) {
    // CR LF is stepped over as one line end, so a CR LF CR LF b gives a, an empty line and b. A
    // line end that closes the text yields no further empty line.
    if (text_[position_] == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') ++position_;
    ++position_;
  }
  return true;
}

void SplitFields(std::string_view Line, FieldSeparators Separators, std::vector<std::string_view>& Fields) {
  Fields.clear();
  size_t i = 0;
  const size_t n = Line.size();
  while (i < n) {
    while (i < n && IsSeparator(Line[i], Separators)) ++i;
    if (i >= n) break;
    const size_t start = i;
    while (i < n && !IsSeparator(Line[i], Separators)) ++i;
    Fields.push_back(Line.substr(start, i - start));
  }
}

bool ParsePointNumber(std::string_view Text, double& Value) {
  std::string_view t = TrimBlanks(Text);
  if (t.empty()) return false;
  const bool negative = TakeSign(t);
  // Only the plain decimal form: digits, one point, an exponent with digits.
  size_t i = 0, digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    const size_t first = j;
    while (j < t.size() && IsDigit(t[j])) ++j;
    if (j == first) return false;
    i = j;
  }
  if (i != t.size()) return false;
  double v = 0;
  // std::from_chars takes no leading plus but does take "inf" and "nan", so the sign is removed
  // and the form checked before this call. A value beyond the range of a double, such as 1e999, is
  // caught here.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
  Value = negative ? -v : v;
  return true;
}

bool ParseWholeNumber(std::string_view Text, int32_t& Value) {
  std::string_view t = TrimBlanks(Text);
  const bool negative = TakeSign(t);
  if (t.empty() || !std::all_of(t.begin(), t.end(), IsDigit)) return false;
  int64_t v = 0;
  for (char c : t) {
    v = v * 10 + (c - '0');
    // One more than INT32_MAX is let through so that -2147483648 can pass; the test after the sign
    // rejects +2147483648. Leaving the loop early also keeps a long run of digits from overflowing
    // v.
    if (v > int64_t(INT32_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  Value = int32_t(v);
  return true;
}

bool TextNumberStream::NextWord(std::string_view& Word) {
  while (position_ < text_.size() && (IsBlankOrTab(text_[position_]) || IsLineEnd(text_[position_]))) ++position_;
  if (position_ >= text_.size()) return false;
  const size_t start = position_;
  while (position_ < text_.size() && !IsBlankOrTab(text_[position_]) && !IsLineEnd(text_[position_])) ++position_;
  Word = text_.substr(start, position_ - start);
  return true;
}

// A word that is no number is consumed all the same, so the next read goes on behind it.
bool TextNumberStream::ReadNumber(double& Value) {
  std::string_view word;
  return NextWord(word) && ParsePointNumber(word, Value);
}

bool TextNumberStream::ReadInteger(int32_t& Value) {
  std::string_view word;
  return NextWord(word) && ParseWholeNumber(word, Value);
}

// The line end goes with the rest of the line. AtEnd may already have moved to a word on a later
// line, and then it is that line which is dropped.
void TextNumberStream::SkipLine() {
  while (position_ < text_.size() && !IsLineEnd(text_[position_])) ++position_;
  if (position_ < text_.size()) {
    if (text_[position_] == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') ++position_;
    ++position_;
  }
}

bool TextNumberStream::AtEnd() {
  while (position_ < text_.size() && (IsBlankOrTab(text_[position_]) || IsLineEnd(text_[position_]))) ++position_;
  return position_ >= text_.size();
}
