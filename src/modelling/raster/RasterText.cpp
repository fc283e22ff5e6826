/*
 * Formats numbers into the fixed-width text of raster files and reads such text back block by
 * block. Formatting tries 64-bit integer arithmetic first and hands values outside its reach to
 * std::to_chars. A ReadDecimal keeps the digits of a plain decimal as read, so it can be written
 * again without a double unless a rounding tie or its size calls for one. RasterBlockReader
 * refills a buffer, cuts it into lines and parses each line into fields; its line view lasts until
 * the next line is fetched. Values that need more room than their field are written in full.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "modelling/raster/RasterText.h"
#include "platform/Paths.h"

namespace {

// Ends at 10^19, the largest power of ten that fits 64 bits.
constexpr uint64_t kPowersOfTen[20] = {1ull,
                                       10ull,
                                       100ull,
                                       1000ull,
                                       10000ull,
                                       100000ull,
                                       1000000ull,
                                       10000000ull,
                                       100000000ull,
                                       1000000000ull,
                                       10000000000ull,
                                       100000000000ull,
                                       1000000000000ull,
                                       10000000000000ull,
                                       100000000000000ull,
                                       1000000000000000ull,
                                       10000000000000000ull,
                                       100000000000000000ull,
                                       1000000000000000000ull,
                                       10000000000000000000ull};

// The two digits of n start at index 2n.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

// |value| * 10^decimals rounded to an integer as std::to_chars rounds (half
// to even, on the exact binary value); false when that does not fit 64 bits.
bool ScaledMagnitude(double value, int decimals, uint64_t& scaled) {
  if (decimals < 0 || decimals > 19) return false;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = int((bits >> 52) & 0x7ff);
  uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
  int exponent = -1074;
  // A normal number has an implied leading bit and, with the mantissa taken as a whole number, an
  // exponent offset of 1023 + 52 = 1075. With a biased exponent of 0 there is no such bit and the
  // scale stays 2^-1074.
  if (biased != 0) {
    mantissa |= uint64_t(1) << 52;
    exponent = biased - 1075;
  }
  // |value| * 10^decimals = n * 2^exponent exactly, n below 2^117.
  const unsigned __int128 n = static_cast<unsigned __int128>(mantissa) * kPowersOfTen[decimals];
  if (exponent >= 0) {
    if (exponent >= 64 || (n >> (64 - exponent)) != 0) return false;
    scaled = uint64_t(n << exponent);
    return true;
  }
  const int shift = -exponent;
  // As n is below 2^117, the quotient is below one half here; leaving early also keeps the shifts
  // within the 128 bits of the type.
  if (shift >= 118) {  // below one half
    scaled = 0;
    return true;
  }
  unsigned __int128 q = n >> shift;
  const unsigned __int128 rest = n - (q << shift), half = static_cast<unsigned __int128>(1) << (shift - 1);
  // An exact half goes to the even neighbour: with no decimals 2.5 gives 2 and 3.5 gives 4.
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  if ((q >> 64) != 0) return false;
  scaled = uint64_t(q);
  return true;
}

}  // namespace

namespace {

// The field of `scaled` / 10^decimals: digits from the right, two at a time,
// then point, whole part and sign, padded in the buffer so it goes out in one append.
void AppendScaled(std::string& out, uint64_t scaled, bool negative, int width, int decimals) {
  char text[64];
  char* const end = text + sizeof text;
  char* p = end;
  int k = 0;
  // For scaled = 1234567 and 3 decimals this stores 67, the next line the odd digit 5, then come
  // the point, 34 and 12: 1234.567.
  for (; k + 2 <= decimals; k += 2, scaled /= 100) std::memcpy(p -= 2, kDigitPairs + 2 * (scaled % 100), 2);
  if (k < decimals) *--p = char('0' + scaled % 10), scaled /= 10;
  if (decimals > 0) *--p = '.';
  for (; scaled >= 100; scaled /= 100) std::memcpy(p -= 2, kDigitPairs + 2 * (scaled % 100), 2);
  if (scaled >= 10)
    std::memcpy(p -= 2, kDigitPairs + 2 * scaled, 2);
  else
    *--p = char('0' + scaled);
  if (negative) *--p = '-';
  // Padding wider than the space left in the buffer goes to the string directly.
  const ptrdiff_t pad = ptrdiff_t(width) - (end - p);
  if (pad > 0 && pad <= p - text)
    std::memset(p -= pad, ' ', size_t(pad));
  else if (pad > 0)
    out.append(size_t(pad), ' ');
  out.append(p, size_t(end - p));
}

// Powers of ten up to 10^22 are exact doubles, so dividing by one of them rounds just once.
constexpr double kExactPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

void AppendRasterFixed(std::string& out, double value, int width, int decimals) {
  char text[512];
  size_t length = 0;
  uint64_t scaled = 0;
  if (std::isnan(value)) {
    std::memcpy(text, "NAN", 3);
    length = 3;
  } else if (std::isinf(value)) {
    length = value < 0 ? 4 : 3;
    std::memcpy(text, value < 0 ? "-INF" : "INF", length);
  } else if (ScaledMagnitude(value, decimals, scaled)) {
    // A value that rounds to zero loses its sign: -0.00001 with 4 decimals gives 0.0000. The
    // to_chars branch below strips the minus to match.
    AppendScaled(out, scaled, std::signbit(value) && scaled != 0, width, decimals);
    return;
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

void AppendRasterFixed(std::string& out, const ReadDecimal& number, int width, int decimals) {
  // The double lies within 2^-53 of the decimal relative to it (digits below
  // 2^53). With more decimals, scaled by 10^decimals it is within half of the
  // scaled digits while they stay below 2^52; with fewer it falls on the same
  // side of every tie but an exact one, so both round alike.
  if (number.plain && decimals <= 19 && number.decimals - decimals <= 19) {
    uint64_t scaled = 0;
    bool same = false;
    if (number.decimals <= decimals) {
      // 125 with 2 decimals, written with 4, becomes 125 * 100 = 12500, or 1.2500. The check that
      // follows divides the limit instead of multiplying the digits, so it cannot overflow.
      const uint64_t factor = kPowersOfTen[decimals - number.decimals];
      same = number.digits < (uint64_t(1) << 52) / factor;
      scaled = number.digits * factor;
    } else {
      const uint64_t divisor = kPowersOfTen[number.decimals - decimals];
      // 12345 with 4 decimals, written with 2: the rest 45 doubled is 90, under 100, so 123 stays
      // and gives 1.23. On an exact tie the double decides.
      const uint64_t twice = 2 * (number.digits % divisor);
      same = twice != divisor;
      scaled = number.digits / divisor + (twice > divisor);
    }
    if (same) {
      AppendScaled(out, scaled, number.negative && scaled != 0, width, decimals);
      return;
    }
  }
  AppendRasterFixed(out, number.Value(), width, decimals);
}

void AppendRasterScientific(std::string& out, double value) {
  char text[64];
  size_t length;
  if (std::isfinite(value)) {
    length = size_t(std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 5).ptr - text);
    if (char* e = static_cast<char*>(std::memchr(text, 'e', length))) *e = 'E';
  } else {
    length = size_t(std::max(std::snprintf(text, sizeof text, "%12.5E", value), 0));
  }
  // snprintf returns the length it would have needed, which may exceed the buffer.
  length = std::min(length, sizeof text - 1);
  if (length < 12) out.append(12 - length, ' ');
  out.append(text, length);
}

void AppendRasterScientific(std::string& out, const ReadDecimal& number) {
  // Six significant digits of the digits read round as those of the double
  // unless the digits dropped are exactly a half: the double lies within
  // 10^-decimals of the decimal (digits below 2^53), every other tie at least
  // that far. Up to six digits the decimal itself is the nearest.
  if (!number.plain) return AppendRasterScientific(out, number.Value());
  uint64_t six = number.digits;
  int exponent = 0;
  if (six != 0) {
    exponent = -number.decimals;
    int length = 1;
    while (length < 20 && six >= kPowersOfTen[length]) ++length;
    // 1234567 with 3 decimals has 7 digits: the rest 7 rounds 123456 up to 123457 and the exponent
    // ends at -3 + 1 + 5 = 3, so 1.23457E+03 is written.
    if (length > 6) {
      const uint64_t divisor = kPowersOfTen[length - 6], rest = six % divisor;
      if (2 * rest == divisor) return AppendRasterScientific(out, number.Value());
      six = six / divisor + (2 * rest > divisor);
      exponent += length - 6;
    } else {
      six *= kPowersOfTen[6 - length];
      exponent -= 6 - length;
    }
    // Rounding can carry into a seventh digit, as 9999996 does: 1000000 becomes 100000 with the
    // exponent one higher.
    if (six == 1000000) six = 100000, ++exponent;
    exponent += 5;
  }
  // The field comes out at 12 characters. Two exponent digits suffice, since a plain number has at
  // most 22 decimals and 16 significant digits.
  char text[16];
  char* p = text;
  *p++ = number.negative ? '-' : ' ';
  *p++ = char('0' + six / 100000);
  *p++ = '.';
  const uint64_t rest = six % 100000;
  std::memcpy(p, kDigitPairs + 2 * (rest / 1000), 2);
  std::memcpy(p + 2, kDigitPairs + 2 * (rest / 10 % 100), 2);
  p[4] = char('0' + rest % 10);
  p += 5;
  *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  std::memcpy(p, kDigitPairs + 2 * (exponent < 0 ? -exponent : exponent), 2);
  p += 2;
  out.append(text, size_t(p - text));
}

// Digits below 2^53 and the power of ten are both exact in a double, so the single division gives
// the double nearest to the decimal read.
double ReadDecimal::Value() const {
  if (!plain) return value;
  double v = double(digits);
  if (decimals > 0) v /= kExactPowers[decimals];
  return negative ? -v : v;
}

// Collects the digits as one integer and counts the decimals: -12.50 gives digits 1250, decimals 2
// and negative. Text with an exponent, too many digits or no digit at all goes to std::from_chars,
// which also decides on errors; value is set only on that path.
std::from_chars_result ReadDecimal::Read(const char* first, const char* last) {
  const char* c = first;
  negative = c < last && *c == '-';
  if (negative) ++c;
  // Unsigned wrap-around needs more than 19 significant digits, which go to from_chars.
  uint64_t mantissa = 0;
  int significant = 0, count = 0, places = 0;
  for (; c < last && unsigned(*c - '0') < 10; ++c, ++count) {
    mantissa = mantissa * 10 + unsigned(*c - '0');
    significant += mantissa != 0;
  }
  if (c < last && *c == '.') {
    ++c;
    for (; c < last && unsigned(*c - '0') < 10; ++c, ++places) {
      mantissa = mantissa * 10 + unsigned(*c - '0');
      significant += mantissa != 0;
    }
    count += places;
  }
  plain = count > 0 && significant <= 19 && mantissa < (uint64_t(1) << 53) && places <= 22 &&
          !(c < last && (*c == 'e' || *c == 'E'));
  if (plain) {
    digits = mantissa;
    decimals = places;
    return {c, std::errc()};
  }
  return std::from_chars(first, last, value);
}

// On an error value keeps what it had.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
  ReadDecimal number;
  const auto result = number.Read(first, last);
  if (result.ec == std::errc()) value = number.Value();
  return result;
}

std::string RasterFixedText(double value, int width, int decimals) {
  std::string out;
  AppendRasterFixed(out, value, width, decimals);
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
      // Below 9.2e18 the rounded value fits a signed 64-bit integer, whose limit is about 9.22e18;
      // larger values, infinities and NaN take the fixed format with no decimals.
      if (std::isfinite(v) && std::fabs(v) < 9.2e18)
        AppendInteger(out, int64_t(std::llrint(v)), width);
      else
        AppendRasterFixed(out, v, width, 0);
    } else {
      AppendRasterFixed(out, values[k], width, decimals);
    }
    if (k % kRasterValuesPerLine == kRasterValuesPerLine - 1 || k == count - 1) out.append("\r\n");
  }
}

// Each column takes its rows rounded up to whole lines, with two bytes per line for the carriage
// return and newline AppendRasterBlock writes. The size holds as long as no value is wider than
// its field.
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
  pos_ = end_ = 0;
  line_ = {};
  return true;
}

void RasterBlockReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

// The end of the file and a read error both give false.
bool RasterBlockReader::Refill() {
  pos_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  return end_ > 0;
}

bool RasterBlockReader::NextLine() {
  carry_.clear();
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Refill()) {
      if (!any) return false;
      // The last line counts even without a newline.
      line_ = carry_;
      break;
    }
    any = true;
    const char* at = buffer_.data() + pos_;
    const size_t left = end_ - pos_;
    const char* newline = static_cast<const char*>(std::memchr(at, '\n', left));
    if (!newline) {
      // A line cut by the end of the buffer is gathered in carry_; one that lies whole in the
      // buffer is viewed in place.
      carry_.append(at, left);
      pos_ = end_;
      continue;
    }
    const size_t n = size_t(newline - at);
    pos_ += n + 1;
    if (carry_.empty()) {
      line_ = std::string_view(at, n);
    } else {
      carry_.append(at, n);
      line_ = carry_;
    }
    break;
  }
  while (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  return true;
}

namespace {

bool ParseField(const char* first, const char* last, float& value) {
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  double v = 0;
  const auto result = ReadDouble(first, last, v);
  // The number has to end where the field ends, so an empty field or trailing characters fail and
  // value stays unchanged.
  if (first == last || result.ec != std::errc() || result.ptr != last) return false;
  value = float(v);
  return true;
}

}  // namespace

namespace {

bool ParseRasterLine(std::string_view line, float* values, int fields, int width) {
  const char* text = line.data();
  // Lines of exactly the expected length are cut by column, which also separates fields that touch
  // without a blank. Other lines are split at blanks and tabs, and what follows the last field is
  // ignored.
  if (width > 0 && line.size() == size_t(fields) * size_t(width)) {
    for (int f = 0; f < fields; ++f)
      if (!ParseField(text + f * width, text + (f + 1) * width, values[f])) return false;
    return true;
  }
  const char* end = text + line.size();
  const char* at = text;
  for (int f = 0; f < fields; ++f) {
    while (at < end && (*at == ' ' || *at == '\t')) ++at;
    const char* stop = at;
    while (stop < end && *stop != ' ' && *stop != '\t') ++stop;
    if (!ParseField(at, stop, values[f])) return false;
    at = stop;
  }
  return true;
}

}  // namespace

// Values already parsed stay in the array when a later line fails, so after false the contents are
// not a complete block.
bool RasterBlockReader::ReadBlock(float* values, int count, int width) {
  if (!file_) return false;
  // Each block starts on a line of its own.
  for (int first = 0; first < count; first += kRasterValuesPerLine) {
    if (!NextLine()) return false;
    const int fields = std::min(kRasterValuesPerLine, count - first);
    if (ParseRasterLine(line_, values + first, fields, width)) continue;
    // Carriage returns are no part of a line, wherever they stand; a line
    // holding one inside never parses, so it is cleaned only then.
    if (!std::memchr(line_.data(), '\r', line_.size())) return false;
    std::string cleaned;
    for (char c : line_)
      if (c != '\r') cleaned.push_back(c);
    if (!ParseRasterLine(cleaned, values + first, fields, width)) return false;
  }
  return true;
}
