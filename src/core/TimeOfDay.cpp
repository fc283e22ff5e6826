#include "core/TimeOfDay.h"

#include <ctime>

namespace {

constexpr int64_t kDay = 8640000, kHour = 360000, kMinute = 6000, kSecond = 100;

// Days from 1899-12-30 to the given civil date (proleptic Gregorian).
int64_t DaysSince18991230(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysSince1970 = era * 146097 + doe - 719468;
  return daysSince1970 + 25569;
}

// The date-time value of a broken-down local time; before 1899-12-30 the time
// of day counts away from zero, as the date-time type stores it.
bool EncodeDateTime(const std::tm& t, int64_t milliseconds, double& value) {
  const int64_t year = int64_t(t.tm_year) + 1900;
  if (year < 1 || year > 9999) return false;
  const double days = double(DaysSince18991230(year, t.tm_mon + 1, t.tm_mday));
  const double time = (double(t.tm_hour) * 3600000.0 + double(t.tm_min) * 60000.0 + double(t.tm_sec) * 1000.0 +
                       double(milliseconds)) / 86400000.0;
  value = days >= 0 ? days + time : days - time;
  return true;
}

double Now() {
  std::timespec ts{};
  std::timespec_get(&ts, TIME_UTC);
  std::tm t{};
  double value = 0;
  if (localtime_r(&ts.tv_sec, &t) && EncodeDateTime(t, ts.tv_nsec / 1000000, value)) return value;
  return double(ts.tv_sec) / 86400.0 + 25569.0;
}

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

double FileTimeToLocalDateTime(uint64_t fileTime) {
  if (fileTime == 0) return 0;
  // File times from 2^63 on are invalid (as the system's conversion rejects them).
  if (fileTime >= (uint64_t(1) << 63)) return Now();
  constexpr int64_t kTicksPerSecond = 10000000;
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
  const int64_t ticks = int64_t(fileTime);
  const std::time_t seconds = std::time_t(ticks / kTicksPerSecond - kSecondsFrom1601To1970);
  const int64_t milliseconds = (ticks % kTicksPerSecond) / 10000;
  std::tm t{};
  double value = 0;
  if (!localtime_r(&seconds, &t) || !EncodeDateTime(t, milliseconds, value)) return Now();
  return value;
}

void FormatHms(std::string& Text, int32_t Hours, int32_t Minutes, int32_t Seconds) {
  Text = TwoDigits(Hours) + ":" + TwoDigits(Minutes) + ":" + TwoDigits(Seconds);
}

void FormatDotted(std::string& Text, int32_t Year, int32_t Month, int32_t Day) {
  Text = TwoDigits(Day) + "." + TwoDigits(Month) + "." + std::to_string(Year);
}
