#pragma once
// How the fields of the global settings dialog and the settings file set the
// global settings.
#include <climits>
#include <cstdint>
#include <string>

#include "state/GlobalSettings.h"

// A field with a minimum: a text that is not empty and not "-" sets `value`
// to its number rounded to the nearest integer (ConversionError for anything
// else); then values below `minimum` become `minimum` and, when `maximum` is
// given, values above it become `maximum`, also when the text was empty.
void ApplyBoundedNumberText(const std::string& Text, int32_t& value, int32_t minimum,
                            int32_t maximum = INT32_MAX);
// "1/20" gives 20; a text without a number after "1/" leaves the setting.
void ApplyScrollSizeText(const std::string& Text);
// MaxBitmapSize from kilobytes (at least 4,000,000 bytes), then BitmapPixelLimit.
void ApplyBitmapSizeKb(int32_t Kilobytes);
// MaxBitmapSize divided by the bytes per pixel of the screen (1 below 8 bits).
void UpdateBitmapPixelLimit();
// "FOOT" gives "ft" and 0.762, anything else "m" and 0.3.
void ApplyModelDistanceChoice(const std::string& Choice);
int32_t ClampedPenSize(int32_t value);
