#pragma once
// Radix-2 fast Fourier and Walsh transforms over caller-owned arrays of singles.
//
// The Fourier transforms use index 1 upwards: point k (from 1) has its real
// part at element 2k - 1 and its imaginary part at element 2k; element 0 is
// not touched. A length that is not a power of two, or that the array cannot
// hold, is refused: the routine returns false and leaves the data as it was.
#include <cstdint>
#include <span>

// In-place complex transform of n points (elements 1 .. 2n):
// X_k = sum_j x_j e^(sign 2 pi i jk / n), sign +1 or -1, not scaled, so a
// transform with +1 followed by one with -1 gives n times the input.
bool Fft(std::span<float> data, int32_t n, int32_t sign);
// The same transform without the 512-bit vector passes, for the test that
// holds both to the same bits.
bool FftWithoutWideVectors(std::span<float> data, int32_t n, int32_t sign);

// In-place transform of n real samples (elements 1 .. n, n >= 4). Forward
// (direction 1) packs the spectrum X_k = sum_j x_(j+1) e^(+2 pi i jk / n) as
// data[1] = X_0, data[2] = X_(n/2) (both real), data[2k+1], data[2k+2] = real
// and imaginary part of X_k for k = 1 .. n/2 - 1. Any other direction is the
// inverse of that packing, giving n/2 times the samples.
bool RealFft(std::span<float> data, int32_t n, int32_t direction);

// The tables of the transforms, computed once per size: cos and sin of
// pi j / 2^level for j < 2^level (the cosines, then the sines), level <= 28,
// and the bit reversal of the numbers below 2^log2n.
const float* FftTwiddles(int level);
const uint32_t* FftBitReversal(int log2n);

constexpr int32_t kMaxWalshLength = 65536;

// In-place Walsh-Hadamard transform of data[0 .. n-1] (n a power of two, at
// most 65,536), output in sequency order. inverse 0 scales by 1/n first.
bool FastWalshTransform(std::span<float> data, int32_t n, int32_t inverse);
