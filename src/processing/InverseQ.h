#pragma once
// Time-variant inverse-Q deconvolution ("timedependent decon."): one operator
// per output sample whose amplitude spectrum undoes the absorption
// exp(-t (v alpha + pi f / Q)) up to a gain limit, tapered in frequency, with
// minimum or zero phase. During the design TimeIncrement holds the sample
// interval in base units (s, or ns for radar) and frequencies are in the
// matching base unit.
#include <cstdint>
#include <span>
#include <vector>

#include "state/ProfileState.h"

// Operators[m, j], m = 1..Samples, lag j = 1..Lags.
class TimeVariantOperators {
 public:
  // False, with nothing allocated, when Samples x Lags singles exceed the
  // available memory ("not enough memory" is shown).
  bool Allocate(int32_t Samples, int32_t Lags);
  float& At(int32_t m, int32_t j) { return values_[size_t(m - 1) * size_t(lags_) + size_t(j - 1)]; }
  float At(int32_t m, int32_t j) const { return values_[size_t(m - 1) * size_t(lags_) + size_t(j - 1)]; }
  int32_t Samples() const { return samples_; }
  int32_t Lags() const { return lags_; }

 private:
  std::vector<float> values_;
  int32_t samples_ = 0, lags_ = 0;
};

// N := the power of two holding NumberOfSamples (doubled when below 1.2 n);
// df := 1 / (N dt); CornerBin := round(fmax / df) + 1, at most N/2 - 1.
void QCompensationFftSize(int32_t& N, int32_t& CornerBin, float& df, float fmax);
// Samples up to which the whole band to fmax stays within the gain 1 / thr.
void QCompensationOperatorLength(int32_t& OperatorLength, float Q, float alpha, float v, float fmax, float thr);
// The corner bin where the gain at sample m reaches 1 / thr.
void QCompensationCornerBin(int32_t m, int32_t& CornerBin, int32_t& N, float& df, float& Q, float& alpha, float& v,
                            float& fmax, float& thr);
// Spectrum (complex pairs, element 1 the zero frequency) := the tapered
// inverse attenuation of sample m in bins 1..CornerBin and their mirrors.
void QCompensationAmplitude(std::span<float> Spectrum, int32_t m, int32_t CornerBin, float df, float Q, float alpha,
                            float v, int32_t TaperType, int32_t N);
// The minimum phase of the amplitudes in bins 1..CornerBin into their
// imaginary parts, by the folded cepstrum of their natural logarithm.
void MinimumPhaseFromAmplitude(std::span<float> Spectrum, int32_t CornerBin, int32_t N);
// (amplitude, phase) pairs of bins 1..CornerBin become complex, mirrors conjugate.
void ApplySpectrumPhase(std::span<float> Spectrum, int32_t CornerBin, int32_t N);
// All operators; PhaseMode 0 minimum phase, else zero phase.
void BuildTimeVariantOperators(TimeVariantOperators& Operators, int32_t OperatorLength, int32_t& CornerBin, float df,
                               float Q, float alpha, float v, float fmax, float& thr, int32_t TaperType,
                               int32_t PhaseMode, int32_t N);
// OutTrace[d] := sum over the first lags of operator d applied to InTrace;
// Scale 0 on entry gives the input's peak amplitude.
void ApplyTimeVariantOperators(const FilterArray& InTrace, FilterArray& OutTrace, const TimeVariantOperators& Operators,
                               float& Scale, int32_t ShortFlag, int32_t CornerBin, int32_t N);

// A whole design for the current step and header variables: thr is the
// reciprocal of the largest gain. False when the operators do not fit.
struct InverseQDesign {
  TimeVariantOperators Operators;
  int32_t N = 0, CornerBin = 0;
  bool Build(float thr);
  // One trace through the operators, at the output's peak rule.
  void Apply(const FilterArray& InTrace, FilterArray& OutTrace) const;
};
