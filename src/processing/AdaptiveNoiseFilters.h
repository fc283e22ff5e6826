#pragma once
// The speckle filters of radar images: every sample of the profile replaced
// by an adaptive estimate from a square window of traces x samples around it
// (Lee, enhanced Lee, Kuan, Gamma MAP, the edge-preserving sector filter
// EPOS, a box low-pass and a cosine-weighted Lee), the result scaled to the
// input's total energy.
#include <cstdint>
#include <string>
#include <vector>

#include "processing/WholeFileFrame.h"

// Filter kinds (Param1 + 1 of the step).
constexpr int32_t kSpeckleLee = 1;
constexpr int32_t kSpeckleEnhancedLee = 2;
constexpr int32_t kSpeckleKuan = 3;
constexpr int32_t kSpeckleGammaMap = 4;
constexpr int32_t kSpeckleEpos = 5;
constexpr int32_t kSpeckleBox = 6;
constexpr int32_t kSpeckleCos = 7;

// An image of Traces x Samples with a margin of two cells on every side,
// filled from the edge cells as the filter's windows expect them.
class SpeckleImage {
 public:
  void Resize(int32_t Traces, int32_t Samples);
  int32_t Traces() const { return ntr_; }
  int32_t Samples() const { return ns_; }
  // t = -1..Traces+2, s = -1..Samples+2.
  float& At(int32_t t, int32_t s) { return v_[Index(t, s)]; }
  float At(int32_t t, int32_t s) const { return v_[Index(t, s)]; }
  float* Row(int32_t t) { return v_.data() + Index(t, 0); }
  const float* Row(int32_t t) const { return v_.data() + Index(t, 0); }
  void FillMargin();

 private:
  size_t Index(int32_t t, int32_t s) const { return size_t(t + 1) * size_t(ns_ + 4) + size_t(s + 1); }
  int32_t ntr_ = 0, ns_ = 0;
  std::vector<float> v_;
};

// B(1..Traces, 1..Samples) := A filtered with the kind, cell size and
// strength as the step takes them (strength <= 0 counts as 0.01); traces
// FirstTrace..LastTrace only. No energy balance.
void FilterSpeckleImage(const SpeckleImage& A, SpeckleImage& B, int32_t Kind, float CellSize, float Strength,
                        int32_t FirstTrace, int32_t LastTrace);

// Step "speckle filter": Param1 + 1 the kind, Value1 the cell size, Value2
// the strength. Quiet writes no status lines (a slice of a 3D file).
void SpeckleFilter(bool& Stop, const std::string& StepName, const WholeFileParameters& P, FilterArray& Buffer,
                   bool Quiet);
