/*
 * Breaks a count of hundredths of a second into days down to hundredths and adds such parts up
 * again, and builds clock and date texts with short fields padded to two digits.
 */
#include <ctime>

#include "core/TimeOfDay.h"

namespace {

constexpr int64_t kDay = 8640000, kHour = 360000, kMinute = 6000, kSecond = 100;

// Pads 0 to 9 alone: 7 gives "07", while 123 and -5 come out as they are.
std::string TwoDigits(int32_t value) {
  std::string text = std::to_string(value);
  return (value >= 0 && value <= 9) ? "0" + text : text;
}

}  // namespace

void SplitHundredthsTime(int32_t TimeValue, int32_t& Days, int32_t& Hours, int32_t& Minutes, int32_t& Seconds,
                         int32_t& Hundredths) {
  Days = Hours = Minutes = Seconds = Hundredths = 0;
  // Read as unsigned; whole-number arithmetic keeps every value exact.
  int64_t r = int64_t(uint32_t(TimeValue));
  // Each remainder feeds the next smaller unit. A TimeValue of -1 reads as 4294967295 and gives
  // 497 days, 2 h, 27 min, 52 s and 95 hundredths.
  Days = int32_t(r / kDay);
  r %= kDay;
  Hours = int32_t(r / kHour);
  r %= kHour;
  Minutes = int32_t(r / kMinute);
  r %= kMinute;
  Seconds = int32_t(r / kSecond);
  Hundredths = int32_t(r % kSecond);
}

void JoinHundredthsTime(int32_t& TimeValue, int32_t Days, int32_t Hours, int32_t Minutes, int32_t Seconds,
                        int32_t Hundredths) {
  // Wraps modulo 2^32 like the 32-bit sum it stands for.
  const uint32_t sum = uint32_t(Hundredths) + 100u * uint32_t(Seconds) + 6000u * uint32_t(Minutes) +
                       360000u * uint32_t(Hours) + 8640000u * uint32_t(Days);
  TimeValue = int32_t(sum);
}

void FormatHms(std::string& Text, int32_t Hours, int32_t Minutes, int32_t Seconds) {
  Text = TwoDigits(Hours) + ":" + TwoDigits(Minutes) + ":" + TwoDigits(Seconds);
}

void FormatDotted(std::string& Text, int32_t Year, int32_t Month, int32_t Day) {
  Text = TwoDigits(Day) + "." + TwoDigits(Month) + "." + std::to_string(Year);
}
