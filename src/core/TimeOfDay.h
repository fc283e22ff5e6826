#pragma once
// Time of day as hundredths of a second, and short clock and date texts.
#include <cstdint>
#include <string>

void SplitHundredthsTime(int32_t TimeValue, int32_t& Days, int32_t& Hours, int32_t& Minutes, int32_t& Seconds,
                         int32_t& Hundredths);
void JoinHundredthsTime(int32_t& TimeValue, int32_t Days, int32_t Hours, int32_t Minutes, int32_t Seconds,
                        int32_t Hundredths);
void FormatHms(std::string& Text, int32_t Hours, int32_t Minutes, int32_t Seconds);
void FormatDotted(std::string& Text, int32_t Year, int32_t Month, int32_t Day);
