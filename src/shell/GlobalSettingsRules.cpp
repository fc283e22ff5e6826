/*
 * Turns field texts and numbers into global settings or a caller's variable, keeping them within
 * their ranges and writing settings that depend on each other together.
 */
#include <algorithm>
#include <climits>

#include "shell/GlobalSettingsRules.h"
#include "core/MachineCaps.h"
#include "core/TextRoutines.h"
#include "platform/Numbers.h"

void ApplyBoundedNumberText(const std::string& Text, int32_t& value, int32_t minimum, int32_t maximum) {
  if (!Text.empty() && Text != "-") {
    double number = 0;
    if (!TryParseReal(Text, number)) throw ConversionError("'" + Text + "' is not a valid floating point value");
    const double rounded = RoundHalfEven(number);
    // The limits are compared as doubles before the cast, since casting a double outside the
    // int32_t range is undefined: "3e9" becomes INT32_MAX and then meets the bounds below.
    value = rounded >= double(INT32_MAX) ? INT32_MAX : rounded <= double(INT32_MIN) ? INT32_MIN : int32_t(rounded);
  }
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
}

void ApplyScrollSizeText(const std::string& Text) {
  int32_t size = 0;
  if (Text.size() > 2 && TryParseInt(Text.substr(2), size)) GlobalSettings.ScrollSizeSetting = size;
}

void UpdateBitmapPixelLimit() {
  // With 24 bits the divisor is 3, so 4,000,000 bytes give 1,333,333 pixels.
  const int32_t bytes = MachineCaps.ScreenBitsPerPixel < 8 ? 1 : MachineCaps.ScreenBitsPerPixel / 8;
  GlobalSettings.BitmapPixelLimit = GlobalSettings.MaxBitmapSize / bytes;
}

void ApplyBitmapSizeKb(int32_t Kilobytes) {
  // Widened first because 2,097,152 KB already exceeds int32_t in bytes.
  const int64_t bytes = int64_t(Kilobytes) * 1024;
  GlobalSettings.MaxBitmapSize = int32_t(std::clamp<int64_t>(bytes, 4000000, INT32_MAX));
  UpdateBitmapPixelLimit();
}

void ApplyModelDistanceChoice(const std::string& Choice) {
  // 0.762 is the figure the modelling uses for feet.
  const bool feet = Choice == "FOOT";
  GlobalSettings.ModelDistanceUnit = feet ? "ft" : "m";
  GlobalSettings.LightSpeed = feet ? 0.762f : 0.3f;
}

int32_t ClampedPenSize(int32_t value) { return value <= 0 ? 1 : value > 5 ? 5 : value; }
