/*
 * Turns amplitudes into one of 128 colour indices, measures the amplitudes of traces, refits the
 * colour scale to them and draws the legend. The sample and value mappings share the zero level
 * and scales in Plot, and the legend labels run the scale mapping backwards, so a change to one
 * has to be made in the others too. The amplitude measurement adds blocks of whole numbers in
 * vector lanes and takes other blocks sample by sample, with the same result either way. Its mean
 * and deviation then decide whether the scale in use hides the data and has to be replaced.
 */
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "display/ColorIndex.h"
#include "core/ColorScale.h"
#include "display/DisplayTrace.h"
#include "display/Palettes.h"
#include "platform/Numbers.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/ProgramFontState.h"

namespace {

// Large enough never to pull an outside value into the colour range: after the shift by 5 bits,
// 10000 still gives 312 + 64, far above index 127.
constexpr float kClip = 10000.0f;

bool ThreeComponentColoring() { return Plot.ThreeComponentMode && Plot.ThreeCompColored; }

// NaN becomes 0, which is the zero-level colour 64 in the scale mappings but the lowest colour
// when a range is used.
float Clip(float v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kClip, kClip);
}

int Limit(int64_t index) { return int(std::clamp<int64_t>(index, ColorIndexBase, ColorIndexBase + 127)); }

// The callers' amplitudes stay far inside this; it only keeps the rounding defined.
int64_t RoundGuarded(float v) {
  // std::clamp lets NaN through, and llrint has no defined result for it.
  if (std::isnan(v)) return 0;
  return std::llrint(std::clamp<double>(v, -1e15, 1e15));
}

// Fixed notation after rounding to 6 significant digits; values with more
// than 6 integer digits fall back to the general format.
std::string FormatFixed6(double v, int decimals) {
  // Keeps zero away from log10 and drops the sign of a minus zero.
  if (v == 0) return FormatFixed(0, 0, decimals);
  // 999999 has 6 integer digits and stays fixed; 1000000 has 7 and goes to the general format.
  if (std::floor(std::log10(std::fabs(v))) + 1 > 6) return FormatGeneral(v, 6);
  char buf[40];
  // Five decimals in exponent form are six significant digits: 1234.5678 becomes 1.23457e+03, and
  // so 1234.57 before the decimals are cut.
  std::snprintf(buf, sizeof buf, "%.5e", v);
  return FormatFixed(std::strtod(buf, nullptr), 0, decimals);
}

// A larger scale means a smaller amplitude step per colour, so the labels need more decimals. A
// plain scale of 100 puts 0.32 amplitude units in one colour and gets one decimal.
std::string FormatByScale(double v, double scale, bool plain) {
  const double step = plain ? 50.0 : 0.05;  // the normalised thresholds are the plain ones / 1000
  if (scale < step) return FormatFixed6(v, 0);
  if (scale < step * 10) return FormatFixed6(v, 1);
  if (scale < step * 100) return FormatFixed6(v, 2);
  if (scale < step * 1000) return FormatFixed6(v, 3);
  if (scale >= step * 10000) return FormatGeneral(v, 6);
  return FormatFixed6(v, 4);
}

}  // namespace

// The range arguments come highest first here but lowest first in GetValueColorIndex; swapped ones
// still compile, and the range is then ignored as reversed. A row outside the buffer is coloured
// as amplitude 0.
void GetSampleColorIndex(int Row, int& Index, int FirstSample, bool UseRange, float RangeMax, float RangeMin) {
  const bool threeComp = ThreeComponentColoring();
  const FilterArray& source = threeComp ? StoredTraceBuffer(3) : DisplayTrace.DisplayTraceData;
  const int64_t element = int64_t(Row) + FirstSample - 1;
  const float v = element >= 0 && element < kFilterArrayLength ? source[size_t(element)] : 0.0f;

  float zero = Plot.AmplitudeZeroLevel;
  // The zero level has to be in the same units as the normalised samples. A normalisation value of
  // 0 or less leaves it unchanged, which also avoids a division by zero.
  if (Plot.PlotTraceNormalize && DisplayTrace.DisplayNormalizationValue > 0 && !threeComp)
    zero = zero / DisplayTrace.DisplayNormalizationValue;
  int64_t index;
  if (UseRange && RangeMax > RangeMin) {
    // With a range of -100 to 100, amplitude 0 gives 64 and amplitude 100 gives 128, which Limit
    // brings down to 127.
    index = std::llrint(Clip(128.0f * (v - RangeMin) / (RangeMax - RangeMin)));
  } else if (Plot.PlotTraceNormalize && !threeComp) {
    index = std::llrint(Clip((v - zero) * Plot.PlotScaleNormalized * 64.0f)) + 64;
  } else {
    // Division rounding towards minus infinity, as a shift by 5 bits.
    index = (std::llrint(Clip((v - zero) * Plot.PlotScale)) >> 5) + 64;
  }
  // On the plain scale 32 scaled units make one colour: 40 gives 1 + 64 = 65, while -1 shifts to
  // -1 and gives 63, so the colours below the zero level are as wide as those above.
  Index = Limit(index + ColorIndexBase);
}

// Unlike GetSampleColorIndex, this follows the normalisation setting even in three-component
// colouring.
void GetValueColorIndex(int& Index, bool UseRange, float Value, float RangeMin, float RangeMax) {
  float zero = Plot.AmplitudeZeroLevel;
  if (Plot.PlotTraceNormalize && DisplayTrace.DisplayNormalizationValue > 0)
    zero = zero / DisplayTrace.DisplayNormalizationValue;
  int64_t index;
  if (UseRange && RangeMax > RangeMin)
    index = RoundGuarded(128.0f * (Value - RangeMin) / (RangeMax - RangeMin));
  else if (Plot.PlotTraceNormalize)
    index = RoundGuarded((Value - zero) * Plot.PlotScaleNormalized * 64.0f) + 64;
  else
    index = (RoundGuarded((Value - zero) * Plot.PlotScale) >> 5) + 64;
  Index = Limit(index + ColorIndexBase);
}

namespace {

#pragma GCC diagnostic ignored "-Wpsabi"
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
// The compiler builds the function twice and the program picks the AVX2 version at run time where
// the processor has it. A build that already targets AVX2 needs no second version.
#define VORLEN_AMPLITUDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORLEN_AMPLITUDE_CLONES
#endif

// Comparing such vectors gives -1 in the lanes where the test holds and 0 elsewhere, so results
// can be combined with bit operators and used as masks.
typedef float AmplitudeF8 __attribute__((vector_size(32)));
typedef int32_t AmplitudeI8 __attribute__((vector_size(32)));
typedef float AmplitudeF4 __attribute__((vector_size(16)));
typedef double AmplitudeD4 __attribute__((vector_size(32)));

// Below 2^53 every integer is a double: sums of integers that stay below it
// are exact, so they come out the same in any order.
constexpr double kExactIntegers = 9007199254740992.0;
// Add chooses its method anew for each block, so one fraction in a long trace slows down only the
// block it is in.
constexpr int64_t kAmplitudeBlock = 4096;

// The other fields mean something only while Integral is true, because the summing may stop at the
// first failure.
struct TIntegerBlock {
  bool Integral = true;
  float Low = 0, High = 0;
  double Sum = 0, SquareSum = 0;
};

// Whether all of Values[0..Count-1] are whole numbers below 2^31 in size,
// with their lowest and highest value, their sum and their sum of squares in
// vector lanes; the sums are exact where the caller's bounds hold.
VORLEN_AMPLITUDE_CLONES TIntegerBlock SumIntegerBlock(const float* Values, int64_t Count) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float range = 2147483648.0f;
  AmplitudeF8 low = {inf, inf, inf, inf, inf, inf, inf, inf};
  AmplitudeF8 high = -low;
  const AmplitudeF8 limit = {range, range, range, range, range, range, range, range};
  AmplitudeI8 fraction = {};
  AmplitudeD4 sum = {}, sum2 = {}, squares = {}, squares2 = {};
  int64_t k = 0;
  for (; k + 8 <= Count; k += 8) {
    AmplitudeF8 x;
    std::memcpy(&x, Values + k, sizeof x);
    // Converted only where it is in range (not NaN): the conversion of
    // anything else is undefined.
    const AmplitudeI8 inRange = (x < limit) & (x > -limit);
    const AmplitudeF8 kept = inRange ? x : AmplitudeF8{};
    // A lane turns nonzero and stays so once a sample is out of range or changes on the way
    // through int32: 2.5 comes back as 2 and is caught, 7 comes back as 7.
    fraction |= ~inRange | (__builtin_convertvector(__builtin_convertvector(kept, AmplitudeI8), AmplitudeF8) != x);
    low = x < low ? x : low;
    high = x > high ? x : high;
    const AmplitudeD4 a = __builtin_convertvector(__builtin_shufflevector(x, x, 0, 1, 2, 3), AmplitudeD4);
    const AmplitudeD4 b = __builtin_convertvector(__builtin_shufflevector(x, x, 4, 5, 6, 7), AmplitudeD4);
    sum += a;
    sum2 += b;
    // A float has 24 significant bits, so its square needs at most 48 and is exact in a double.
    squares += a * a;
    squares2 += b * b;
    // Samples with fractions mostly show so at once: no need to go on.
    if ((k & 63) == 56) {
      int32_t any = 0;
      for (int j = 0; j < 8; ++j) any |= fraction[j];
      if (any != 0) return {.Integral = false};
    }
  }
  TIntegerBlock block;
  block.Low = inf;
  block.High = -inf;
  for (int j = 0; j < 8; ++j) {
    block.Integral = block.Integral && fraction[j] == 0;
    block.Low = std::min(block.Low, low[j]);
    block.High = std::max(block.High, high[j]);
  }
  sum += sum2;
  squares += squares2;
  block.Sum = (sum[0] + sum[1]) + (sum[2] + sum[3]);
  block.SquareSum = (squares[0] + squares[1]) + (squares[2] + squares[3]);
  for (; k < Count; ++k) {
    const float x = Values[k];
    // The size test must come first: it fails for NaN and for large values, whose conversion to
    // int32_t would be undefined.
    block.Integral = block.Integral && std::fabs(x) < range && float(int32_t(x)) == x;
    if (!block.Integral) break;
    block.Low = std::min(block.Low, x);
    block.High = std::max(block.High, x);
    block.Sum += double(x);
    block.SquareSum += double(x) * double(x);
  }
  return block;
}

// The first of Values equal to Target (there is one): of two zeros the one
// with its sign.
double FirstEqual(const float* Values, float Target) {
  while (*Values != Target) ++Values;
  return double(*Values);
}

}  // namespace

// Repeated calls accumulate, so several traces can be measured as one run. A Count of 0 or less
// adds nothing.
void TAmplitudeRange::Add(const float* Values, int64_t Count) {
  for (int64_t at = 0; at < Count; at += kAmplitudeBlock) {
    const float* values = Values + at;
    const int64_t count = std::min(Count - at, kAmplitudeBlock);
    // Whole numbers whose running sums stay below 2^53 add up without
    // rounding, so the sums of vector lanes are the sums one by one; the
    // lowest and highest are the first of their value, as one by one.
    const TIntegerBlock block = SumIntegerBlock(values, count);
    if (block.Integral) {
      // The greatest magnitude in the block: a lowest of -5 and a highest of 3 give 5. Times the
      // count, it bounds every partial sum, whatever the order of adding.
      const double largest = std::max(-double(block.Low), double(block.High));
      // An earlier block with fractions can leave sums that are not whole, and then the order of
      // adding matters again. Squares only grow, so testing their final total covers the partial
      // ones.
      if (std::trunc(Sum) == Sum && std::fabs(Sum) + double(count) * largest < kExactIntegers &&
          std::trunc(SquareSum) == SquareSum && SquareSum + block.SquareSum < kExactIntegers) {
        // Lowest and Highest start at 0, which is no sample, so Any decides whether they may be
        // compared. A zero is looked up again because the vector lanes do not keep which signed
        // zero came first.
        if (!Any || block.Low < Lowest) Lowest = block.Low == 0 ? FirstEqual(values, 0) : double(block.Low);
        if (!Any || block.High > Highest) Highest = block.High == 0 ? FirstEqual(values, 0) : double(block.High);
        Any = true;
        Sum += block.Sum;
        SquareSum += block.SquareSum;
        Samples += count;
        continue;
      }
    }
    // In locals: the members would go through memory at every sample.
    bool any = Any;
    double lowest = Lowest, highest = Highest, sum = Sum, squareSum = SquareSum;
    int64_t samples = Samples;
    for (int64_t k = 0; k < count; ++k) {
      const double v = values[k];
      if (!std::isfinite(v)) continue;
      if (!any) {
        lowest = highest = v;
        any = true;
      }
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
      sum += v;
      squareSum += v * v;
      ++samples;
    }
    Any = any;
    Lowest = lowest;
    Highest = highest;
    Sum = sum;
    SquareSum = squareSum;
    Samples = samples;
  }
}

double TAmplitudeRange::Deviation() const {
  if (Samples < 1) return 0;
  const double mean = Mean();
  // Rounding can make the difference slightly negative for nearly constant samples, and its square
  // root would be NaN.
  return std::sqrt(std::max(SquareSum / double(Samples) - mean * mean, 0.0));
}

double TAmplitudeRange::RootMeanSquare() const { return Samples > 0 ? std::sqrt(SquareSum / double(Samples)) : 0.0; }

void ScaleColorsToAmplitudes(double Lowest, double Highest, double Factor) {
  // Written as negations so that NaN arguments are rejected too.
  if (!(Highest > Lowest) || !(Factor > 0)) return;
  Plot.AmplitudeZeroLevel = float((Lowest + Highest) / 2 * Factor);
  // For -100 to 300 with factor 1 the zero level is 100 and the scale 10.24. Amplitude 300 then
  // scales to 2048, 64 colours above the middle, and -100 to -2048, which is index 0.
  Plot.PlotScale = float(4096.0 / ((Highest - Lowest) * Factor));
}

bool ScaleColorsWhenAmplitudesHidden(const TAmplitudeRange& Amplitudes) {
  const double mean = Amplitudes.Mean(), deviation = Amplitudes.Deviation();
  // No samples, constant samples and a NaN deviation all end here.
  if (Plot.PlotTraceNormalize || !(deviation > 0)) return false;
  int low = 0, high = 0;
  GetValueColorIndex(low, false, float(mean - deviation), 0, 0);
  GetValueColorIndex(high, false, float(mean + deviation), 0, 0);
  // Both ends count, so indices 63 and 65 are 3 colours and lead to a new scale. Amplitudes wholly
  // beyond one end share a single index and count as 1.
  if (high - low + 1 >= kFewestShownColors) return false;
  // 16 colours of 32 scaled units each: a deviation of 4 gives a scale of 128, and mean + 4 lands
  // on index 80.
  const float scale = float(16.0 * 32.0 / deviation);
  // A tiny deviation can overflow the float. The test comes before the first assignment, so a
  // refusal leaves the settings untouched.
  if (!std::isfinite(scale)) return false;
  Plot.AmplitudeZeroLevel = float(mean);
  Plot.PlotScale = scale;
  // Comes last because, with false, the range is derived from the zero level and scale.
  SyncColorScaleAndRange(false);
  return true;
}

QColor ColorOfIndex(int Index) {
  uint8_t r, g, b;
  DisplayColorTableColor(Index + 1, r, g, b);
  return QColor(r, g, b);
}

// A height of 650 with text 15 high gives a header of 70, about 4.5 pixels per colour and 580 / 19
// = 30 label heights, enough for the 16 intervals of step 8. A height below the header makes
// PixelsPerColor negative.
ColorBarLayout ComputeColorBarLayout(int Height, int CaptionTextHeight, int DigitTextHeight) {
  ColorBarLayout l;
  l.HeaderHeight = 4 * CaptionTextHeight + 10;
  l.PixelsPerColor = double(Height - l.HeaderHeight) / 128.0;
  const int labelHeight = std::max(RoundToInt(1.25 * DigitTextHeight), 1);
  l.LabelStep = (Height - l.HeaderHeight) / labelHeight < 16 ? 16 : 8;
  return l;
}

std::string ColorBarCaption(const std::string& Caption) {
  if (Plot.ManualColorBarSign) return Utf8Left(Plot.ManualColorBarSignText, 20);
  std::string caption = Utf8Left(Caption, 20);
  // The unit replaces the caption after the cut to 20 characters and is not shortened itself.
  if (caption == "AMPLITUDE" && !Plot.AmplitudeUnit.empty()) caption = Plot.AmplitudeUnit;
  return caption;
}

// Inverts the scale mapping: with PlotScale 2 and zero level 0, boundary 96 gives 0.5 / 2 * 2048 =
// 512, and amplitude 512 maps back to index 96.
std::string ColorBarLabel(int i) {
  const double u = (i - 64) / 64.0;
  const bool plain = !Plot.PlotTraceNormalize || (ThreeComponentColoring() && Plot.ThreeCompColoredEnabled);
  std::string text;
  if (plain && Plot.PlotScale > 0) {
    const float value = float(u / Plot.PlotScale * 2048 + Plot.AmplitudeZeroLevel);
    text = FormatByScale(value, Plot.PlotScale, true);
  } else {
    const float value = Plot.PlotScaleNormalized != 0 ? float(u / Plot.PlotScaleNormalized) : float(u);
    text = FormatByScale(value, Plot.PlotScaleNormalized, false);
  }
  // The end colours also take everything beyond the scale, which the signs tell the reader.
  if (i == 0) text = "<" + text;
  if (i == 128) text = ">" + text;
  return text;
}

void DrawColorBar(QPainter& Canvas, const QColor& BackgroundColor, int Left, int Top, int Width, int Height,
                  const std::string& Caption) {
  const QString caption = QString::fromStdString(ColorBarCaption(Caption));
  Canvas.save();
  Canvas.setFont(ProgramFonts.NumberFont.Font);
  Canvas.fillRect(QRect(Left, Top, Width, Height), BackgroundColor);
  const QFontMetrics fm(Canvas.font());
  const ColorBarLayout l = ComputeColorBarLayout(Height, fm.height(), fm.height());
  // Half of the header height stays free below the bar, leaving room for the lower half of the
  // last label.
  const int barTop = Top + l.HeaderHeight / 2;
  // Neighbouring bands use the same rounded boundary, so they leave no gaps and do not overlap.
  auto boundary = [&](int i) { return barTop + RoundToInt(l.PixelsPerColor * i); };
  for (int i = 1; i <= 128; ++i) {
    // A QRect made from two points includes both, hence the - 1 on the right and bottom.
    const QRect band(QPoint(Left + 1, boundary(i - 1)), QPoint(Left + Width / 3 - 1, boundary(i) - 1));
    // On a bar of fewer than 128 pixels some bands round to no height and are skipped.
    if (band.width() > 0 && band.height() > 0) Canvas.fillRect(band, ColorOfIndex(i - 1));
  }
  Canvas.setBackgroundMode(Qt::OpaqueMode);
  Canvas.setBackground(BackgroundColor);
  Canvas.setPen(Qt::black);
  for (int i = 0; i <= 128; i += l.LabelStep) {
    // drawText takes the baseline, so the ascent is added to centre the text on its boundary.
    const int y = boundary(i) - fm.height() / 2 + fm.ascent();
    Canvas.drawText(QPoint(Left + Width / 3 + 10, y), QString::fromStdString(ColorBarLabel(i)));
  }
  const int captionWidth = fm.horizontalAdvance(caption + "O");
  Canvas.drawText(QPoint(Left + Width / 2 - captionWidth / 2, Top + l.HeaderHeight / 8 + fm.ascent()), caption);
  Canvas.restore();
}
