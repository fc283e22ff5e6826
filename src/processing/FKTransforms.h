#pragma once
// A window of the current profile read into Transform.TransformArray and taken
// to and from the frequency-wavenumber domain, and the 2D Walsh transform of
// the same buffer in its Walsh layout (state/TransformBuffers.h).
//
// The transforms scale every pass by 1/sqrt(N), so forward then inverse gives
// the window back, except for the zero-frequency row and the wavenumber-Nyquist
// column that the forward transform clears. Stop flags are the caller's: they
// are cleared at the start, set on failure, and polled at every progress point
// (every 50 rows, columns or traces), where a Cancel click sets them too.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "state/TransformBuffers.h"

// Modes of ReadProfileForFK and FKMigration3DEngine.
constexpr int32_t kFKReadOrdinary = 0;
constexpr int32_t kFKReadMigration = 1;  // steps in metres (feet), start time must be 0
constexpr int32_t kFKReadConstant = 10;  // window filled with 1000, not transformed

// Rows and columns of a window after rounding up to powers of two.
constexpr int32_t kMaxTransformLength = 32768;
// The number the size messages name.
constexpr int32_t kTransformLengthInMessages = 32500;

// Column pairs are worked on a block at a time: the block is gathered row by
// row from whole cache lines into contiguous vectors, which a strided walk
// down one column at a time would not do. Column pair FirstPair + b (b < Count) of
// an f-k layout buffer is copied to (from) Block[1 + b FKColumnBlockStride(NT) ..],
// NT complex values counted from 1 as the transforms take them. The stride is
// padded past a power of two so that the block's columns do not all compete
// for the same cache sets.
constexpr int32_t kColumnBlock = 64;
constexpr size_t FKColumnBlockStride(int32_t NT) { return 2 * size_t(NT) + 16; }
void FKGatherColumnBlock(const TTransformArray& Buffer, int32_t FirstPair, int32_t Count, float* Block);
void FKScatterColumnBlock(TTransformArray& Buffer, int32_t FirstPair, int32_t Count, const float* Block);

// Trace increment in thousandths of a metre (or foot) by DistanceDimension;
// times 0.001 in migration mode. The same scaling serves the line distance.
float FKDistanceStep(float increment, int32_t Mode);

// Migration needs data starting at time 0: otherwise Stop is set and the
// output names are cleared (the calling step tells the user). True then.
bool FKStartTimeRefused(int32_t Mode, bool& Stop);

// Reads traces FirstTrace..LastTrace, samples FirstSample..LastSample of
// Files.DataFileNames[1] (the current profile) into the f-k layout and, in
// modes 0 and 1, transforms it. NX and NT are the window's sizes rounded up to
// powers of two; the window variables of Transform describe it afterwards.
// Failure: Stop set, after the message where there is one. WholeSpectrum as
// for FKTransform2D.
void ReadProfileForFK(int32_t FirstTrace, int32_t LastTrace, int32_t FirstSample, int32_t LastSample,
                      float& MaxAmplitude, float& FrequencyStep, float& WavenumberStep, float& TimeStep,
                      int32_t& NX, int32_t& NT, TTransformArray& Buffer, bool& Stop, int32_t Mode,
                      bool WholeSpectrum = true);

// The same window into the Walsh layout, then WalshTransform2D forward.
// ShowStatus false writes no status lines.
void ReadProfileForWalsh(int32_t FirstTrace, int32_t LastTrace, int32_t FirstSample, int32_t LastSample,
                         bool ShowStatus, int32_t& NX, int32_t& NT, TTransformArray& Buffer, bool& Stop);

// Forward transform of an f-k layout buffer in place: rows (wavenumber, the
// Nyquist cleared), then columns (frequency, zero frequency cleared).
// MaxAmplitude: the largest modulus of the result. WholeSpectrum false, for
// a caller that reads only wavenumbers 0 .. NX/2 of a window of real samples,
// leaves the pairs above the Nyquist (the conjugates of the others) as the
// row pass left them.
void FKTransform2D(float& MaxAmplitude, int32_t NX, int32_t NT, TTransformArray& Buffer, bool& Stop,
                   bool WholeSpectrum = true);
// Inverse: columns, then rows; nothing cleared. Zero is set to 0.
void FKInverseTransform2D(float& Zero, int32_t NX, int32_t NT, TTransformArray& Buffer, bool& Stop);
// The same inverse for callers that keep only the real part (the samples):
// that part as the full inverse gives it (up to rounding), computed as the
// transform of the spectrum's conjugate-symmetric part, in about half the
// work; the imaginary columns come back as 0.
void FKInverseTransform2DRealPart(float& Zero, int32_t NX, int32_t NT, TTransformArray& Buffer, bool& Stop);
// Column k (NT complex values from Column[0]) made into the conjugate-
// symmetric part (F(f, k) + conj F(-f, -k)) / 2 of the spectrum F, Mirror
// being column -k (Column itself for k = 0 and the Nyquist): the column the
// real-part inverse transforms.
void FKConjugateSymmetricPart(float* Column, const float* Mirror, int32_t NT);
// The real-part inverse of a spectrum given column by column: each pair k + 1
// (k = 0 .. NX/2) is gathered and handed to Prepare(k, Column), which leaves
// there the column's conjugate-symmetric part; pairs above the Nyquist are
// not read.
using FKColumnPreparer = std::function<void(int32_t Wavenumber, float* Column)>;
void FKInverseTransform2DRealPartOfColumns(float& Zero, int32_t NX, int32_t NT, TTransformArray& Buffer, bool& Stop,
                                           const FKColumnPreparer& Prepare);

// Walsh layout [0..NX-1][0..NT-1] in place, coefficients in sequency order;
// Inverse 0 forward (scaled by 1/(NX NT)), otherwise inverse (unscaled).
// False, buffer unchanged, when a size is not a power of two up to 32,768 or
// the buffer does not have that shape.
bool WalshTransform2D(TTransformArray& Buffer, int32_t NX, int32_t NT, int32_t Inverse);

// The memory question before a large transform buffer: true to go on. R is
// the need in kilobytes; above 80 % of physical memory the user is asked.
bool TransformMemoryAccepted(int64_t Kilobytes);
