#pragma once
// Small stateless helpers used all over the program: safe logarithms, powers
// and inverse trigonometry, sign and rounding helpers, decade steps for axis
// ticks, bit packing, Gaussian random numbers and packed GPS numbers.
#include <cstdint>
#include <string>

#include "state/RandomState.h"

float SignOfSingle(float x);  // 1 for x >= 0, else -1

float Log10Safe(float x);  // 0 for x <= 0
float LnSafe(float x);     // 0 for x <= 0
float TenToThePower(float x);
float DecibelToFactor(float x);  // amplitude factor of x dB
// |base|^exponent as a single; 0 for |base| <= 1e-20. A negative base keeps
// its sign for odd whole exponents and odd roots (-8 ^ 1/3 = -2).
float RealPower(double base, double exponent);
float TanSafe(float x);     // 0 where the cosine is 0
float ArcSinSafe(float x);  // arguments beyond [-1, 1] count as -1 or 1
float ArcCosSafe(float x);  // result in [0, pi]; beyond [-1, 1] as ArcSinSafe
double ArcTan2Full(double y, double x);  // angle of (x, y) in [0, 2 pi)
bool IsNearMultiple(float value, float step, float tolerance);
void DegMinToDegrees(double& result, double v);  // dddmm.mmmm -> degrees
void HhmmssToSeconds(double& result, double v);  // hhmmss.ss -> seconds

// One tenth of the first power of ten that (high - low) holds fewer than two times.
void GetDecadeStep(float low, float high, float& step);
float RoundToDecade(float& step, bool findStep, bool roundUp, float value);
void NextPowerOfTwo(int32_t n, int32_t& p);  // at least 2; saturates at 2^30
int32_t GetWordBit(uint16_t value, int32_t bit);  // bit 0..15 as 0 or 1; other bits read as 0
bool IsBlankString(const std::string& text);      // empty or blanks only

// The runtime's program-wide uniform generator (RuntimeRandom): callers seed
// it from the clock (Randomize) or set it to 0 for a repeatable run.
void Randomize();
double RandomUniform();  // in [0, 1)

// Polar method: every second call returns the spare of the previous pair.
float GaussRandom(float& spare, int32_t& haveSpare);
