#pragma once
// The program-wide buffers of the two- and three-dimensional transforms (f-k,
// Walsh, Stolt migration, random media), the filter zone grids drawn on their
// spectra, the data grid of the isolines, and the window of the last read.
#include <cstddef>
#include <cstdint>
#include <vector>

// Rows x Columns singles. The f-k layout has NT rows of 2 NX columns (trace k
// of the window in columns 2k - 1 and 2k as real and imaginary part); the Walsh
// layout has NX rows (traces) of NT columns (samples). At() counts from 1.
// Values[0] is a spare element before the first row, so that every row can be
// handed to the transforms, which count from 1, without a copy.
struct TTransformArray {
  int32_t Rows = 0, Columns = 0;
  std::vector<float> Values;

  float& At(int32_t r, int32_t c) { return Values[1 + size_t(r - 1) * size_t(Columns) + size_t(c - 1)]; }
  float At(int32_t r, int32_t c) const { return Values[1 + size_t(r - 1) * size_t(Columns) + size_t(c - 1)]; }
  // Row r with its first value at index 1.
  float* Row(int32_t r) { return Values.data() + size_t(r - 1) * size_t(Columns); }
};

// N1 x N2 x 2 N3 singles: [t][x][2y - 1] real and [t][x][2y] imaginary part, from 1.
struct TTransformCube {
  int32_t N1 = 0, N2 = 0, N3 = 0;
  std::vector<float> Values;  // Values[0] spare, as in TTransformArray

  size_t Index(int32_t t, int32_t x, int32_t c) const {
    return 1 + (size_t(t - 1) * size_t(N2) + size_t(x - 1)) * 2 * size_t(N3) + size_t(c - 1);
  }
  float& At(int32_t t, int32_t x, int32_t c) { return Values[Index(t, x, c)]; }
  float At(int32_t t, int32_t x, int32_t c) const { return Values[Index(t, x, c)]; }
};

// A grid indexed [0..Size1-1][0..Size2-1].
template <class T>
struct TTransformGrid {
  int32_t Size1 = 0, Size2 = 0;
  std::vector<T> Values;

  void Resize(int32_t size1, int32_t size2) {
    Size1 = size1;
    Size2 = size2;
    Values.assign(size_t(size1) * size_t(size2), T{});
  }
  T& At(int32_t i, int32_t j) { return Values[size_t(i) * size_t(Size2) + size_t(j)]; }
  T At(int32_t i, int32_t j) const { return Values[size_t(i) * size_t(Size2) + size_t(j)]; }
};

struct TransformBufferState {
  TTransformArray TransformArray;
  TTransformCube TransformCube;
  // Zone mask of the f-k and 2D-Walsh filters [0..NK+1][0..NF+1] and its taper weights.
  TTransformGrid<uint8_t> FKFilterArray, FKFilterArray2;
  // The profile the isolines are traced through, [trace][sample] from 0.
  TTransformGrid<float> IsolineGrid;
  // Window of the last read, 1-based profile trace and sample numbers.
  int32_t TransformFirstTrace = 0, TransformLastTrace = 0;
  int32_t TransformFirstSample = 0, TransformLastSample = 0;
  int32_t Transform3DFirstX = 0, Transform3DLastX = 0;
  int32_t Transform3DFirstY = 0, Transform3DLastY = 0;
};

extern TransformBufferState Transform;

void ResetTransformBufferState();
