/*
 * Cuts header text into lines, numbers and comment pieces, and writes some of the results into the
 * shared Profile. The number routines rest on the same strict parsers and differ in how much
 * foreign text they tolerate and in whether failure shows as false or as 0. The axis routines
 * share one choice of axis, so direction and data type must be in Profile before a range is
 * placed. The checks at the end let a reader refuse a header before it sizes anything from it.
 */
#include <algorithm>
#include <cctype>
#include <cmath>

#include "import/HeaderText.h"
#include "core/AxisCaptions.h"
#include "core/TextRoutines.h"
#include "import/AxisRanges.h"
#include "import/ImportText.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/ProfileState.h"

bool ReadHeaderLine(std::istream& in, std::string& line) {
  line.clear();
  int c = in.get();
  // Only an end before the first character counts as no line; an empty line, or a last line
  // without an end, still returns true.
  if (c == std::char_traits<char>::eof()) return false;
  while (c != std::char_traits<char>::eof() && c != '\r' && c != '\n') {
    line.push_back(char(c));
    c = in.get();
  }
  // Takes the LF along with its CR, or a CR LF file would give an empty line after each real one.
  if (c == '\r' && in.peek() == '\n') in.get();
  return true;
}

std::vector<std::string> ReadHeaderLines(std::istream& in) {
  std::vector<std::string> lines;
  std::string line;
  while (ReadHeaderLine(in, line)) lines.push_back(line);
  return lines;
}

double NumberOrZero(std::string_view text) {
  double value = 0;
  return TryParsePlainReal(text, value) ? value : 0;
}

int32_t IntegerOrZero(std::string_view text) {
  int32_t value = 0;
  return TryParseInt(text, value) ? value : 0;
}

bool LeadingNumber(std::string_view text, double& value) {
  // Goes from the whole text downwards, so "12.5ns" fails twice and then gives 12.5, not 12.
  for (size_t n = text.size(); n > 0; --n) {
    double v = 0;
    if (TryParsePlainReal(text.substr(0, n), v)) {
      value = v;
      return true;
    }
  }
  return false;
}

bool NumberOfDecimalChars(std::string_view text, double& value) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string kept;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (digit(c) || c == '.' || c == '-' || c == '+') {
      kept += c;
    } else if (c == ',') {
      kept += '.';
    } else if (c == 'e' || c == 'E') {
      // An exponent right behind a mantissa and before its digits is kept;
      // an "e" of a word ("5 sec", "500_shielded_e2", "5em") is not. A
      // marker that lacks either ("5e", "5e+", "e5") is kept too, so that
      // the text makes no number rather than one without its exponent.
      auto letter = [](char x) { return std::isalpha(static_cast<unsigned char>(x)) || x == '_'; };
      const bool mantissa = i > 0 && (digit(text[i - 1]) || text[i - 1] == '.');
      // Looks past one sign for the exponent's digits: in "5e-9" the e is at 1 and the digit is
      // expected at 3.
      const size_t at = i + 1 < text.size() && (text[i + 1] == '-' || text[i + 1] == '+') ? i + 2 : i + 1;
      const bool exponent = at < text.size() && digit(text[at]);
      const bool word = (i > 0 && letter(text[i - 1])) || (i + 1 < text.size() && letter(text[i + 1]));
      if ((mantissa && exponent) || !word) kept += c;
    }
  }
  // The kept characters must form one number as a whole: "1.234,5" becomes "1.234.5" and fails,
  // and so does a range like "10-20", whose inner sign is kept.
  return TryParsePlainReal(kept, value);
}

std::string WithoutOuterBlanks(std::string_view text) {
  // Only blanks count here; a tab stays part of the text.
  const size_t from = text.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  return std::string(text.substr(from, text.find_last_not_of(' ') - from + 1));
}

std::string KeyLineValue(std::string_view line, bool KeepBlanks) {
  std::string value;
  bool collecting = false;
  // "1: 50 MHz" gives "50". Colons are never stored and each one resumes collecting, so "1: 10:30"
  // gives "1030" and "1: 50 MHz:7" gives "507".
  for (char c : line) {
    if (c == ':') {
      collecting = true;
    } else if (!collecting) {
      continue;
    } else if (c == ' ' && !KeepBlanks) {
      if (!value.empty()) collecting = false;
    } else {
      value.push_back(c);
    }
  }
  return value;
}

float FrequencyFromText(const std::string& Value, const std::string& Line) {
  double f = 0;
  std::string text = Value;
  if (!TryParsePlainReal(text, f)) {
    CommaToPoint(text);
    if (!TryParsePlainReal(text, f)) {
      // A text such as "200 MHz" is stripped to 200 here. Once it holds a digit, point or comma
      // the line is not consulted, even if no number results and f stays 0.
      const bool decimal = text.find_first_of("0123456789.,") != std::string::npos;
      if (decimal) {
        f = 0;
        NumberOfDecimalChars(text, f);
      } else {
        // The first word after the first blank of the line.
        const size_t blank = Line.find(' ');
        std::string word;
        if (blank != std::string::npos) {
          size_t at = Line.find_first_not_of(' ', blank);
          if (at != std::string::npos) word = Line.substr(at, Line.find(' ', at) - at);
        }
        CommaToPoint(word);
        f = NumberOrZero(word);
      }
    }
  }
  // 1.5 becomes 1500 while 5 stays 5; a text without a number stays 0.
  if (f < 5) f *= 1000;
  return float(f);
}

namespace {

char ProfileAxisLetter() {
  const char direction = char(std::toupper(uint8_t(FirstLetter(Profile.ProfileDirectionAxis))));
  const int32_t type = Profile.ProfileDataType;
  // The data type is weighed before the letter Y, so type 1 with direction Y still lands on X.
  if (direction == 'X' || type == 1 || type == 2) return 'X';
  if (direction == 'Y' || type == 5 || type == 6) return 'Y';
  if (direction == 'Z') return 'Z';
  return '\0';
}

}  // namespace

double* ProfileAxisStart() { return RangeOfAxis(ProfileAxisLetter()).start; }
double* ProfileAxisEnd() { return RangeOfAxis(ProfileAxisLetter()).end; }

void PlaceRangeOnProfileAxis(double Start, double End) {
  const AxisRange axis = RangeOfAxis(ProfileAxisLetter());
  // Without an axis the range is dropped silently.
  if (!axis.start) return;
  *axis.start = Start;
  *axis.end = End;
}

void AddHeaderCommentPieces(const std::string& Text, int32_t& Next, bool PadShort) {
  const std::string utf8 = Cp1252ToUtf8(Text);
  // Lengths count characters, not bytes, since one character can take several bytes in UTF-8; only
  // the erase below works in bytes.
  const size_t length = Utf8Length(utf8);
  size_t from = 0;
  std::string rest = utf8;
  // 45 characters make pieces of 20, 20 and 5. Next moves on with each piece, so a later call
  // continues behind this one, and text beyond slot 12 is dropped.
  while (from < length && Next <= 12) {
    const size_t take = std::min<size_t>(kStr20Capacity, length - from);
    std::string piece = Utf8Left(rest, take);
    rest.erase(0, piece.size());
    from += take;
    if (take < size_t(kStr20Capacity)) {
      if (PadShort) piece += ' ';
    }
    Profile.HeaderComments[size_t(Next++)] = piece;
  }
}

void ClearKeyFileHeaderValues() {
  ProfileState& p = Profile;
  p.StartTime = 0;
  p.ShotPosition = p.ShotOffset = p.SourceReceiverDistance = p.NominalFrequency = p.TraceIncrement = 0;
}

bool RefuseHeaderValues() {
  ShowErrorAbort(kHeaderCheckMessage);
  return false;
}

bool AllFinite(std::initializer_list<double> Values) {
  return std::all_of(Values.begin(), Values.end(), [](double v) { return std::isfinite(v); });
}

bool SampleCountFitsFile(int64_t Count, int64_t HeaderBytes, int64_t BytesPerSample, int64_t FileBytes) {
  // Bounding Count first keeps the product below small, whatever the header claimed.
  if (Count < 1 || Count > kMaxSamples) return false;
  return HeaderBytes + Count * BytesPerSample <= FileBytes;
}

void SetRecordingDistanceUnit(const std::string& Unit) {
  Profile.DistanceDimension = Unit;
  Profile.DistanceUnitCaption = Unit == "METER" ? "m" : Unit;
  SetDistanceAxisCaption();
}
