/*
 * Converts between text and numbers, splits and edits strings, and asks the user for a text. The
 * conversions for edit fields let a half-typed number pass quietly and throw ConversionError on
 * other bad text, whereas ParseFileNumber reports failure by its return value. Output goes through
 * FixedWithPrecision, with the number of decimals picked by magnitude. Character positions taken
 * or returned here count from 1, with 0 meaning not found.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/TextRoutines.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The texts an edit field holds while a number is being typed.
bool IsHalfTypedNumber(const std::string& text) {
  return text.empty() || text == "-" || text == "." || text == ",";
}

double ParseRealOrThrow(const std::string& text) {
  double value = 0;
  if (!TryParseReal(text, value)) throw ConversionError("'" + text + "' is not a valid floating point value");
  return value;
}

float ToSingleOrThrow(const std::string& text) {
  const double value = ParseRealOrThrow(text);
  // Tested before narrowing, because converting a double beyond the float range is undefined: 1e39
  // throws here.
  if (std::fabs(value) > double(std::numeric_limits<float>::max()))
    throw ConversionError("'" + text + "' is not a valid floating point value");
  return float(value);
}

// Fixed notation with `decimals` digits behind the separator after rounding to
// `precision` significant digits; general (scientific) format when the integer
// part has more digits than the precision.
std::string FixedWithPrecision(double value, int precision, int decimals) {
  // Zero needs no significant digits, and infinity or NaN would be written without the 'e'
  // searched for below.
  if (value == 0 || !std::isfinite(value)) return FormatFixed(value, 0, decimals);
  char buffer[64];
  // The exponent is taken from the rounded text, not from a logarithm, so that a carry counts:
  // 99.96 at precision 3 becomes 1.00e+02, exponent 2 and not 1.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
  const std::string_view text(buffer, size_t(result.ptr - buffer));
  int exponent = 0;
  const size_t e = text.find('e');
  // from_chars accepts a minus sign but no plus, so a plus is stepped over.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  if (exponent + 1 > precision) return FormatGeneral(value, precision);
  // One rounding only: at the decimal place that both limits allow.
  const int shown = std::min(decimals, precision - 1 - exponent);
  std::string out = FormatFixed(value, 0, shown);
  // Places beyond the precision are filled with zeros to keep the number of decimals: 1234567 with
  // precision 7 and one decimal has shown = 0 and ends as "1234567" plus separator and "0".
  if (shown < decimals) {
    if (shown == 0) out += DecimalSeparator();
    out.append(size_t(decimals - shown), '0');
  }
  return out;
}

bool IsItemSeparator(char c) { return c == '\t' || c == ' ' || c == ',' || c == ';'; }

// Separators behind the item are skipped as well, so position ends on the next item or one past
// the text. "12, 7" from 1 gives "12" and position 5, then "7" and position 6, then an empty item.
// Neighbouring separators count as one, so empty fields are not reported.
template <typename IsSeparator>
void NextItem(const std::string& text, int32_t& position, std::string& item, IsSeparator isSeparator) {
  item.clear();
  const int32_t n = int32_t(text.size());
  if (n == 0 || position > n) return;
  int32_t p = std::max(position, int32_t(1));
  while (p <= n && isSeparator(text[size_t(p - 1)])) ++p;
  while (p <= n && !isSeparator(text[size_t(p - 1)])) item += text[size_t(p++ - 1)];
  while (p <= n && isSeparator(text[size_t(p - 1)])) ++p;
  position = p;
}

// text and result must be different strings, as result is emptied before text is read.
template <typename Keep>
void KeepChars(const std::string& text, std::string& result, Keep keep) {
  result.clear();
  for (char c : text)
    if (keep(c)) result += c;
}

}  // namespace

// ---- Numbers ----

float TextToFloatOrZero(const std::string& Text) { return IsHalfTypedNumber(Text) ? 0.0f : ToSingleOrThrow(Text); }

// Value keeps its earlier number while the text is half typed, and also when the conversion
// throws, since the assignment comes last.
void TextToSingle(const std::string& Text, float& Value) {
  if (!IsHalfTypedNumber(Text)) Value = ToSingleOrThrow(Text);
}

void TextToDouble(const std::string& Text, double& Value) {
  if (!IsHalfTypedNumber(Text)) Value = ParseRealOrThrow(Text);
}

void TextToInteger(const std::string& Text, int32_t& Value) {
  if (IsHalfTypedNumber(Text)) return;
  int32_t parsed = 0;
  if (!TryParseInt(Text, parsed)) throw ConversionError("'" + Text + "' is not a valid integer value");
  Value = parsed;
}

bool IsNotMinusText(const std::string& Text) { return !Text.empty() && Text != "-"; }

// The limits themselves belong to the lower step: 100 is shown with three decimals, 123.456 with
// two. Above 100000 the precision rises to 10 digits, which keeps large values out of scientific
// format for longer.
void FloatToTextByMagnitude(std::string& Text, float Value) {
  const double v = Value;
  const double a = std::fabs(v);
  if (a > 100000) Text = FixedWithPrecision(v, 10, 1);
  else if (a > 1000) Text = FixedWithPrecision(v, 7, 1);
  else if (a > 100) Text = FixedWithPrecision(v, 7, 2);
  else if (a > 10) Text = FixedWithPrecision(v, 7, 3);
  else Text = FixedWithPrecision(v, 7, 5);
}

// Without the steps at 100 and 100000 of FloatToTextByMagnitude: 250 gets three decimals here and
// two there, and 12345678 exceeds the 7 digits and goes to the general format.
void FloatToTextShort(std::string& Text, float Value) {
  const double v = Value;
  const double a = std::fabs(v);
  if (a > 1000) Text = FixedWithPrecision(v, 7, 1);
  else if (a > 10) Text = FixedWithPrecision(v, 7, 3);
  else Text = FixedWithPrecision(v, 7, 5);
}

// Items are filled from index 1 to Count, slot 0 staying 0. Step applies to ranges and is set to 1
// for the caller if it was not positive. "1-7, 12" with Step 3 gives 1, 4, 7, 12; a range whose
// end is not above its start adds nothing.
void ParseNumberList(const std::string& Text, int32_t& Count, std::vector<int32_t>& Items, int32_t& Step) {
  if (Step <= 0) Step = 1;
  Count = 0;
  Items.assign(size_t(kNumberListCapacity) + 1, 0);
  const size_t n = Text.size();
  size_t i = 0;
  // The outputs are emptied before the throw, so a caller that catches it finds no partial list.
  auto fail = [&]() {
    Count = 0;
    std::fill(Items.begin(), Items.end(), 0);
    throw ConversionError("'" + Text + "' is not a valid list of numbers");
  };
  auto skipBlanks = [&]() {
    while (i < n && (Text[i] == ' ' || Text[i] == '\t')) ++i;
  };
  auto readNumber = [&]() {
    int64_t v = 0;
    while (i < n && IsDigit(Text[i])) {
      v = v * 10 + (Text[i++] - '0');
      // Checked after every digit, so the 64-bit value cannot overflow however long the digits
      // run.
      if (v > std::numeric_limits<int32_t>::max()) fail();
    }
    return v;
  };
  // Numbers beyond the capacity are dropped without an error, but the rest of the text is still
  // parsed and can still throw.
  auto add = [&](int64_t v) {
    if (Count < kNumberListCapacity) Items[size_t(++Count)] = int32_t(v);
  };

  while (true) {
    while (i < n && (Text[i] == ' ' || Text[i] == '\t' || Text[i] == ',')) ++i;
    if (i == n) break;
    if (!IsDigit(Text[i])) fail();
    const int64_t start = readNumber();
    skipBlanks();
    if (i < n && Text[i] == '-') {
      ++i;
      skipBlanks();
      if (i < n && IsDigit(Text[i])) {
        const int64_t end = readNumber();
        // A huge range stops filling once the list is full.
        if (end > start)
          for (int64_t v = start; v <= end && Count < kNumberListCapacity; v += Step) add(v);
      } else {
        // A range without an end, as in "5-", counts as the single number 5.
        add(start);
      }
    } else {
      add(start);
    }
    skipBlanks();
    if (i == n) break;
    // Only a comma may follow an item, so "3 4" throws; leading, doubled and trailing commas are
    // skipped at the top of the loop.
    if (Text[i] != ',') fail();
  }
}

// ---- Scanning ----

void GetNextTextItem(const std::string& Text, int32_t& Position, std::string& Item) {
  NextItem(Text, Position, Item, IsItemSeparator);
}

bool StartsWithText(const std::string& Text, const std::string& Prefix) {
  return Text.size() >= Prefix.size() && Text.compare(0, Prefix.size(), Prefix) == 0;
}

// The characters of Pattern must appear in order but not side by side: "abc" is found in "a-b-c"
// with LastPosition 5. Taking the earliest match each time gives the earliest possible end.
bool FindCharSequence(const std::string& Text, const std::string& Pattern, int32_t& LastPosition) {
  LastPosition = 0;
  if (Pattern.empty() || Pattern.size() > Text.size()) return false;
  size_t matched = 0;
  int32_t last = 0;
  for (size_t i = 0; i < Text.size() && matched < Pattern.size(); ++i) {
    if (Text[i] == Pattern[matched]) {
      ++matched;
      last = int32_t(i + 1);
    }
  }
  if (matched < Pattern.size()) return false;
  LastPosition = last;
  return true;
}

bool SameTextAnsi(const std::string& A, const std::string& B) {
  // Two empty texts do not count as the same.
  if (A.empty() || A.size() != B.size()) return false;
  return UpperCaseAscii(A) == UpperCaseAscii(B);
}

bool IsBlankText(std::string& Text) {
  if (Text.empty()) return true;
  // The caller's text loses one leading blank even when the answer is false: " x" becomes "x".
  if (Text.front() == ' ') Text.erase(0, 1);
  return Text.find_first_not_of(' ') == std::string::npos;
}

// Reaches from the first Ch to the last, so any Ch between them stays in the result. Text must not
// view into Result, which is cleared before the copy.
void TextBetweenChars(std::string_view Text, char Ch, std::string& Result) {
  const size_t first = Text.find(Ch), last = Text.rfind(Ch);
  Result.clear();
  if (first == std::string_view::npos || last <= first + 1) return;
  Result.assign(Text.substr(first + 1, last - first - 1));
}

// ---- Editing ----

std::string UpperCaseAscii(std::string Text) {
  for (char& c : Text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return Text;
}

void UpperCaseText(const std::string& Text, std::string& Result) { Result = UpperCaseAscii(Text); }

void CommaToPoint(std::string& Text) { std::replace(Text.begin(), Text.end(), ',', '.'); }

void RemoveBlanksAndTabs(std::string& Text) {
  std::erase_if(Text, [](char c) { return c == ' ' || c == '\t' || c == '\0'; });
}

void RemoveBlanksStr20(std::string& Text) { std::erase(Text, ' '); }

void TrimTrailingUnderscores(std::string& Text) {
  while (!Text.empty() && Text.back() == '_') Text.pop_back();
}

void MakeFileNameSafe(std::string& Text) {
  // The backslash too: stored names use it as the folder separator.
  for (char& c : Text)
    if (c == ',' || c == '.' || c == '/' || c == ':' || c == '\\') c = '_';
}

// TooLong is only ever set, so one flag can collect the outcome of many lines; the caller clears
// it first. A line that is too long is not cut.
void PadLineWithCrLf(std::string& Line, int32_t Width, bool& TooLong) {
  const size_t length = Utf8Length(Line);
  if (Width >= 0 && length > size_t(Width)) TooLong = true;
  if (Width > 0 && length < size_t(Width)) Line.append(size_t(Width) - length, ' ');
  Line += "\r\n";
}

// Position counts from 1 and names the character that Ch goes behind: "abc" with 1 and '-' gives
// "a-bc". Nothing can be put in front of the text.
void InsertCharAfter(std::string& Text, char Ch, int32_t Position) {
  if (Position < 1 || size_t(Position) > Text.size()) return;
  Text.insert(size_t(Position), 1, Ch);
}

void KeepDigits(const std::string& Text, std::string& Result) { KeepChars(Text, Result, IsDigit); }

// ---- User input ----

bool InputQueryText(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  // The dialog edits a copy, so Value stays unchanged when the query returns false.
  std::string text = Value;
  if (!InputText(Caption, Prompt, text)) return false;
  Value = text;
  return true;
}

bool ParseFileNumber(std::string_view field, double& value) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  // from_chars would also read "inf" and "nan"; this test of the first character stops them, and
  // "-inf" is caught by isfinite below.
  if (field.empty() || !(std::isdigit(static_cast<unsigned char>(field.front())) || field.front() == '-' ||
                         field.front() == '.'))
    return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// The fields are views into the caller's line and are valid only as long as its characters are. A
// carriage return counts as a blank, so lines ending in CR LF leave none in the last field.
std::vector<std::string_view> LineFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) fields.push_back(line.substr(i, j - i));
    i = j;
  }
  return fields;
}
