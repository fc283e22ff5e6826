#include <algorithm>
#include <cmath>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "processing/FKTransforms.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/NumericFft.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "processing/LaneVector.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

std::string UpperText(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Shared by the two readers: the size limit with its messages.
bool WindowFitsTransform(int32_t NX, int32_t NT, bool& Stop) {
  if (NT > kMaxTransformLength) {
    ShowErrorOk("max. number of " + std::to_string(kTransformLengthInMessages) + " samples exceeded");
    Stop = true;
    return false;
  }
  if (NX > kMaxTransformLength) {
    ShowErrorOk("max. number of " + std::to_string(kTransformLengthInMessages) + " traces exceeded");
    Stop = true;
    return false;
  }
  return true;
}

bool CreateBuffer(TTransformArray& Buffer, int32_t Rows, int32_t Columns) {
  const size_t size = 1 + size_t(Rows) * size_t(Columns);
  try {
    // A buffer of the last read that is large enough is reused: fresh pages
    // cost more than clearing; a smaller one is freed first so that two never coexist.
    if (Buffer.Values.capacity() < size) {
      Buffer.Values.clear();
      Buffer.Values.shrink_to_fit();
    }
    Buffer.Values.assign(size, 0.0f);
  } catch (const std::bad_alloc&) {
    Buffer = TTransformArray{};
    return false;
  }
  Buffer.Rows = Rows;
  Buffer.Columns = Columns;
  return true;
}

// The common part of the two readers: window, sizes, file. Calls Store(window
// trace index from 0, TraceData) for every trace of the window (zero traces
// beyond the request or the profile).
bool OpenWindowFile(RecordFile& file, bool& Stop) {
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  if (file.Open(Files.DataFileNames[1], recordSize, RecordFileMode::Read)) return true;
  ShowErrorOk("error during assigning inputfile " + ShownName(Files.DataFileNames[1]));
  Stop = true;
  return false;
}

template <class StoreTrace>
bool ReadWindowTraces(RecordFile& file, int32_t LastTrace, int32_t NX, bool ShowStatus, bool& Stop, StoreTrace Store) {
  const std::string& name = Files.DataFileNames[1];
  const int32_t first = Transform.TransformFirstTrace;
  if (first > 1 && first <= Profile.NumberOfTraces) LargeSeek(file, first - 1);
  for (int32_t tr = first; tr <= Transform.TransformLastTrace; ++tr) {
    if (ShowStatus && tr % kTraceProgressInterval == 0)
      ReplaceProgressLine("read trace no: " + std::to_string(tr) + " of " + std::to_string(NX) + " traces");
    if (tr >= 1 && tr <= LastTrace && tr <= Profile.NumberOfTraces) {
      if (!ReadTraceRecord(file, TraceData, Profile.NumberOfSamples)) {
        // A file shorter than its header: no window made of stale samples.
        ShowErrorOk(ShortTraceFileMessage(name));
        Stop = true;
        return false;
      }
    } else {
      std::fill(TraceData.begin() + 1, TraceData.begin() + 1 + Profile.NumberOfSamples, 0.0f);
    }
    Store(tr - first, TraceData);
  }
  return true;
}

// Sets the window variables and sizes; false (Stop set, no message) for a
// window of fewer than two traces or samples.
bool PrepareWindow(int32_t& FirstTrace, int32_t LastTrace, int32_t& FirstSample, int32_t LastSample, int32_t& NX,
                   int32_t& NT, bool& Stop) {
  Profile.InputNumberOfSamples = Profile.NumberOfSamples;
  Profile.InputNumberOfTraces = Profile.NumberOfTraces;
  FirstTrace = std::max(FirstTrace, 1);
  FirstSample = std::max(FirstSample, 1);
  if (!(FirstSample < LastSample && FirstTrace < LastTrace)) {
    Stop = true;
    return false;
  }
  Transform.TransformFirstTrace = FirstTrace;
  Transform.TransformFirstSample = FirstSample;
  NextPowerOfTwo(LastSample - FirstSample + 1, NT);
  NextPowerOfTwo(LastTrace - FirstTrace + 1, NX);
  Transform.TransformLastTrace = FirstTrace + NX - 1;
  Transform.TransformLastSample = FirstSample + NT - 1;
  return true;
}

void ScaleValues(float* v, size_t n, float scale) {
  for (size_t i = 0; i < n; ++i) v[i] *= scale;
}

// Progress after row (column) k, every 50; true when the loop is to end.
bool ProgressStop(int32_t k, const char* Text, int32_t Count, const char* Unit, bool& Stop) {
  return k % kTraceProgressInterval == 0 &&
         (ReportProgress(k, kTraceProgressInterval, Text + std::to_string(k) + " of " + std::to_string(Count) + Unit,
                         Stop) ||
          Flags.CancelFlag);
}

// Vectors of four complex values (real, imaginary, real, ...).
typedef float V8 __attribute__((vector_size(32)));
typedef int32_t V8i __attribute__((vector_size(32)));
using lanes::Load;
using lanes::Store;

// (re, im) pairs in reversed order; real and imaginary part swapped in each
// pair; the real parts of x with the imaginary parts of y.
VORLEN_LANE_INLINE V8 ReversePairs(V8 v) { return __builtin_shuffle(v, V8i{6, 7, 4, 5, 2, 3, 0, 1}); }
VORLEN_LANE_INLINE V8 SwapParts(V8 v) { return __builtin_shuffle(v, V8i{1, 0, 3, 2, 5, 4, 7, 6}); }
VORLEN_LANE_INLINE V8 RealsAndImaginaries(V8 x, V8 y) { return __builtin_shuffle(x, y, V8i{0, 9, 2, 11, 4, 13, 6, 15}); }

// Complex values c[0 .. n-1]: are all imaginary parts 0?
VORLEN_LANE_CLONES bool ImaginaryPartsZero(const float* c, int32_t n) {
  int32_t k = 0;
  V8i nonzero{};
  for (; k + 4 <= n; k += 4) nonzero |= Load<V8>(c + 2 * k) != V8{};
  for (int l = 1; l < 8; l += 2)
    if (nonzero[l]) return false;
  for (; k < n; ++k)
    if (c[2 * k + 1] != 0.0f) return false;
  return true;
}

// z[k] = (Re a[k], Re b[k]) for k < n.
VORLEN_LANE_CLONES void PackRealParts(const float* a, const float* b, float* z, int32_t n) {
  int32_t k = 0;
  for (; k + 4 <= n; k += 4) Store(z + 2 * k, __builtin_shuffle(Load<V8>(a + 2 * k), Load<V8>(b + 2 * k), V8i{0, 8, 2, 10, 4, 12, 6, 14}));
  for (; k < n; ++k) {
    z[2 * k] = a[2 * k];
    z[2 * k + 1] = b[2 * k];
  }
}

// The two spectra of a packed transform Z: A_k = (Z_k + conj Z_m) half,
// B_k = (Z_k - conj Z_m) half / i, m = -k mod n.
VORLEN_LANE_CLONES void SplitRealSpectra(const float* z, float* a, float* b, int32_t n, float half) {
  auto one = [&](int32_t k) {
    const int32_t m = k == 0 ? 0 : n - k;
    const float zr = z[2 * k], zi = z[2 * k + 1], mr = z[2 * m], mi = z[2 * m + 1];
    a[2 * k] = (zr + mr) * half;
    a[2 * k + 1] = (zi - mi) * half;
    b[2 * k] = (zi + mi) * half;
    b[2 * k + 1] = (mr - zr) * half;
  };
  one(0);
  int32_t k = 1;
  const V8 h{half, half, half, half, half, half, half, half};
  for (; k + 4 <= n; k += 4) {
    const V8 zk = Load<V8>(z + 2 * k), zm = ReversePairs(Load<V8>(z + 2 * (n - k - 3)));
    const V8 sum = zk + zm, difference = zk - zm, back = zm - zk;
    Store(a + 2 * k, RealsAndImaginaries(sum, difference) * h);
    Store(b + 2 * k, RealsAndImaginaries(SwapParts(sum), SwapParts(back)) * h);
  }
  for (; k < n; ++k) one(k);
}

// Z_k = A_k + i B_k over k = 1 .. n/2 - 1 and its mirror n - k, for the
// conjugate-symmetric A and B.
VORLEN_LANE_CLONES void JoinRealSpectra(const float* a, const float* b, float* z, int32_t n) {
  auto one = [&](int32_t k) {
    const float ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
    const int32_t m = n - k;
    z[2 * k] = ar - bi;
    z[2 * k + 1] = ai + br;
    z[2 * m] = ar + bi;
    z[2 * m + 1] = br - ai;
  };
  int32_t k = 1;
  for (; k + 4 <= n / 2; k += 4) {
    const V8 va = Load<V8>(a + 2 * k), vb = Load<V8>(b + 2 * k), swb = SwapParts(vb);
    Store(z + 2 * k, RealsAndImaginaries(va - swb, va + swb));
    Store(z + 2 * (n - k - 3), ReversePairs(RealsAndImaginaries(va + swb, SwapParts(vb - SwapParts(va)))));
  }
  for (; k < n / 2; ++k) one(k);
}

// a[k] = (Re z[k] Scale, 0), b[k] = (Im z[k] Scale, 0) for k < n.
VORLEN_LANE_CLONES void UnpackRealParts(const float* z, float* a, float* b, int32_t n, float scale) {
  int32_t k = 0;
  const V8 s{scale, scale, scale, scale, scale, scale, scale, scale}, zero{};
  for (; k + 4 <= n; k += 4) {
    const V8 v = Load<V8>(z + 2 * k) * s;
    Store(a + 2 * k, RealsAndImaginaries(v, zero));
    Store(b + 2 * k, RealsAndImaginaries(SwapParts(v), zero));
  }
  for (; k < n; ++k) {
    a[2 * k] = z[2 * k] * scale;
    b[2 * k] = z[2 * k + 1] * scale;
    a[2 * k + 1] = b[2 * k + 1] = 0.0f;
  }
}

// to[k] = conj from[n - k] for k = n/2 + 1 .. n - 1.
VORLEN_LANE_CLONES void MirrorConjugates(const float* from, float* to, int32_t n) {
  int32_t k = n / 2 + 1;
  const V8 sign{1, -1, 1, -1, 1, -1, 1, -1};
  for (; k + 4 <= n; k += 4) Store(to + 2 * k, ReversePairs(Load<V8>(from + 2 * (n - k - 3))) * sign);
  for (; k < n; ++k) {
    to[2 * k] = from[2 * (n - k)];
    to[2 * k + 1] = -from[2 * (n - k) + 1];
  }
}

bool RowIsReal(const float* row, int32_t NX) { return ImaginaryPartsZero(row + 1, NX); }

// The largest of Largest and |c[k]|^2 (re^2 + im^2) over k < n; moduli that
// are no number are passed over, as std::max passes them.
VORLEN_LANE_CLONES float LargestSquaredModulus(const float* c, int32_t n, float largest) {
  const auto keep = [](float a, float b) { return a < b ? b : a; };
  int32_t k = 0;
  V8 most{largest, largest, largest, largest, largest, largest, largest, largest};
  for (; k + 4 <= n; k += 4) {
    const V8 v = Load<V8>(c + 2 * k), squares = v * v, moduli = squares + SwapParts(squares);
    most = most < moduli ? moduli : most;
  }
  for (int l = 0; l < 8; l += 2) largest = keep(largest, most[l]);
  for (; k < n; ++k) largest = keep(largest, c[2 * k] * c[2 * k] + c[2 * k + 1] * c[2 * k + 1]);
  return largest;
}

// Rows A and B of real samples (real columns; the imaginary ones 0) in one
// forward transform of NX points, A as real and B as imaginary part, split
// into the two spectra and scaled; the Nyquist cleared. The spectra come out
// exactly conjugate-symmetric.
void ForwardRealRowPair(float* A, float* B, int32_t NX, float Scale, std::vector<float>& z) {
  PackRealParts(A + 1, B + 1, z.data() + 1, NX);
  Fft(z, NX, 1);
  SplitRealSpectra(z.data() + 1, A + 1, B + 1, NX, 0.5f * Scale);
  A[NX + 1] = A[NX + 2] = B[NX + 1] = B[NX + 2] = 0.0f;
}

// Rows A and B of conjugate-symmetric spectra (only points 0 .. NX/2 read) in
// one inverse transform: A's real samples come out as its real part, B's as
// the imaginary part; written scaled, with 0 in the imaginary columns.
void InverseRealRowPair(float* A, float* B, int32_t NX, float Scale, std::vector<float>& z) {
  // A and B are real at 0 and NX/2 (what is left there is rounding).
  z[1] = A[1];
  z[2] = B[1];
  z[size_t(NX) + 1] = A[NX + 1];
  z[size_t(NX) + 2] = B[NX + 1];
  JoinRealSpectra(A + 1, B + 1, z.data() + 1, NX);
  Fft(z, NX, -1);
  UnpackRealParts(z.data() + 1, A + 1, B + 1, NX, Scale);
}

// The row passes: every row of NX points, forward or inverse. Forward rows
// of real samples go two in one transform; Real (inverse only) takes every
// row as the conjugate-symmetric spectrum of real samples. Returns whether
// every forward row was real.
bool TransformRows(TTransformArray& Buffer, int32_t NX, int32_t NT, int32_t Sign, bool Real, const char* Text,
                   const char* Unit, bool& Stop) {
  const float scale = float(1.0 / std::sqrt(double(NX)));
  const size_t width = 2 * size_t(NX);
  thread_local std::vector<float> z;
  z.resize(width + 1);
  bool allReal = true;
  for (int32_t t = 1; t <= NT; ++t) {
    float* row = Buffer.Row(t);
    if (t < NT && Sign == 1 && RowIsReal(row, NX) && RowIsReal(Buffer.Row(t + 1), NX)) {
      ForwardRealRowPair(row, Buffer.Row(t + 1), NX, scale, z);
      if (ProgressStop(t, Text, NT, Unit, Stop)) break;
      ++t;
    } else if (t < NT && Real) {
      InverseRealRowPair(row, Buffer.Row(t + 1), NX, scale, z);
      if (ProgressStop(t, Text, NT, Unit, Stop)) break;
      ++t;
    } else {
      allReal = allReal && (Sign != 1 || RowIsReal(row, NX));
      Fft(std::span<float>(row, width + 1), NX, Sign);
      if (Sign == 1) row[NX + 1] = row[NX + 2] = 0.0f;
      ScaleValues(row + 1, width, scale);
    }
    if (ProgressStop(t, Text, NT, Unit, Stop)) break;
  }
  return allReal;
}

// The column passes, a block of columns at a time. MaxModulus (when given)
// becomes the largest modulus of the result. Half (the spectrum of real
// samples) transforms only the wavenumbers 0 .. NX/2: forward, the others
// follow by conjugate symmetry, F(f, -k) = conj F(-f, k); inverse, column k
// becomes the conjugate-symmetric part (F(f, k) + conj F(-f, -k)) / 2, whose
// transform is the real part of the full one. The progress points stay those
// of all NX columns.
void TransformColumns(TTransformArray& Buffer, int32_t NX, int32_t NT, int32_t Sign, bool ClearZeroFrequency,
                      bool Half, float* MaxModulus, const char* Text, bool& Stop, bool MirrorHalf = true,
                      const FKColumnPreparer* Prepare = nullptr) {
  const float scale = float(1.0 / std::sqrt(double(NT)));
  const size_t length = 2 * size_t(NT), stride = FKColumnBlockStride(NT);
  thread_local std::vector<float> block, mirror;
  block.resize(1 + kColumnBlock * stride);
  const int32_t last = Half ? NX / 2 + 1 : NX;
  float largest = 0.0f;
  bool stopped = false;
  for (int32_t k0 = 1; k0 <= last && !stopped; k0 += kColumnBlock) {
    const int32_t count = std::min(kColumnBlock, last - k0 + 1);
    FKGatherColumnBlock(Buffer, k0, count, block.data());
    if (Prepare) {
      for (int32_t b = 0; b < count; ++b) (*Prepare)(k0 + b - 1, block.data() + b * stride + 1);
    } else if (Half && Sign != 1) {
      // Pair k0 + b holds wavenumber k = k0 + b - 1; its mirror -k is pair
      // NX - k + 1 (k = 0: itself), so the mirrors of a block are one block too.
      const int32_t kLow = std::max(k0 - 1, 1), kHigh = k0 + count - 2;
      const int32_t mirrorFirst = NX - kHigh + 1;
      if (kHigh >= kLow) {
        mirror.resize(1 + kColumnBlock * stride);
        FKGatherColumnBlock(Buffer, mirrorFirst, kHigh - kLow + 1, mirror.data());
      }
      for (int32_t b = 0; b < count; ++b) {
        const int32_t k = k0 + b - 1;
        float* column = block.data() + b * stride + 1;
        FKConjugateSymmetricPart(column, k == 0 ? column : mirror.data() + size_t(NX - k + 1 - mirrorFirst) * stride + 1, NT);
      }
    }
    for (int32_t b = 0; b < count; ++b) {
      float* column = block.data() + b * stride;
      Fft(std::span<float>(column, length + 1), NT, Sign);
      if (ClearZeroFrequency) column[1] = column[2] = 0.0f;
      ScaleValues(column + 1, length, scale);
      if (MaxModulus) largest = LargestSquaredModulus(column + 1, NT, largest);
    }
    FKScatterColumnBlock(Buffer, k0, count, block.data());
    for (int32_t k = k0; k < k0 + count; ++k)
      if (ProgressStop(k, Text, NX, " traces", Stop)) stopped = true;
  }
  if (stopped) Stop = true;
  if (Half) {
    for (int32_t k = last + 1; k <= NX && !stopped; ++k)
      if (ProgressStop(k, Text, NX, " traces", Stop)) {
        stopped = true;
        Stop = true;
      }
    if (!stopped && Sign == 1 && MirrorHalf) {
      // Row f's wavenumbers NX/2 + 1 .. NX - 1 from row -f's NX/2 - 1 .. 1.
      for (int32_t r = 1; r <= NT; ++r)
        MirrorConjugates(Buffer.Row(r == 1 ? 1 : NT - r + 2) + 1, Buffer.Row(r) + 1, NX);
    }
  }
  if (MaxModulus) *MaxModulus = std::sqrt(largest);
}

}  // namespace

namespace {

// Four complex values as four 64-bit lanes: moved, never computed with.
typedef double V4q __attribute__((vector_size(32)));
typedef int64_t V4qi __attribute__((vector_size(32)));

// Rows r[i] of four complex values become columns: r[i][j] -> r[j][i].
VORLEN_LANE_INLINE void TransposeComplex4(V4q* r) {
  const V4q t0 = __builtin_shuffle(r[0], r[1], V4qi{0, 4, 2, 6}), t1 = __builtin_shuffle(r[0], r[1], V4qi{1, 5, 3, 7});
  const V4q t2 = __builtin_shuffle(r[2], r[3], V4qi{0, 4, 2, 6}), t3 = __builtin_shuffle(r[2], r[3], V4qi{1, 5, 3, 7});
  r[0] = __builtin_shuffle(t0, t2, V4qi{0, 1, 4, 5});
  r[1] = __builtin_shuffle(t1, t3, V4qi{0, 1, 4, 5});
  r[2] = __builtin_shuffle(t0, t2, V4qi{2, 3, 6, 7});
  r[3] = __builtin_shuffle(t1, t3, V4qi{2, 3, 6, 7});
}

// Complex values between rows (Rows of them, Pitch floats apart) and columns
// (Count of them, Length floats apart), four by four where they can.
template <bool ToColumns>
VORLEN_LANE_INLINE void MoveComplexBlock(float* rows, size_t pitch, float* columns, size_t length, int32_t Rows,
                                         int32_t Count) {
  int32_t t = 0;
  for (; t + 4 <= Rows; t += 4) {
    int32_t b = 0;
    for (; b + 4 <= Count; b += 4) {
      V4q v[4];
      for (int i = 0; i < 4; ++i)
        v[i] = ToColumns ? Load<V4q>(rows + size_t(t + i) * pitch + 2 * size_t(b))
                         : Load<V4q>(columns + size_t(b + i) * length + 2 * size_t(t));
      TransposeComplex4(v);
      for (int i = 0; i < 4; ++i) {
        if (ToColumns)
          Store(columns + size_t(b + i) * length + 2 * size_t(t), v[i]);
        else
          Store(rows + size_t(t + i) * pitch + 2 * size_t(b), v[i]);
      }
    }
    for (; b < Count; ++b)
      for (int i = 0; i < 4; ++i) {
        float* r = rows + size_t(t + i) * pitch + 2 * size_t(b);
        float* c = columns + size_t(b) * length + 2 * size_t(t + i);
        if (ToColumns)
          c[0] = r[0], c[1] = r[1];
        else
          r[0] = c[0], r[1] = c[1];
      }
  }
  for (; t < Rows; ++t)
    for (int32_t b = 0; b < Count; ++b) {
      float* r = rows + size_t(t) * pitch + 2 * size_t(b);
      float* c = columns + size_t(b) * length + 2 * size_t(t);
      if (ToColumns)
        c[0] = r[0], c[1] = r[1];
      else
        r[0] = c[0], r[1] = c[1];
    }
}

VORLEN_LANE_CLONES void GatherColumns(const float* rows, size_t pitch, float* columns, size_t length, int32_t Rows,
                                      int32_t Count) {
  MoveComplexBlock<true>(const_cast<float*>(rows), pitch, columns, length, Rows, Count);
}

VORLEN_LANE_CLONES void ScatterColumns(float* rows, size_t pitch, const float* columns, size_t length, int32_t Rows,
                                       int32_t Count) {
  MoveComplexBlock<false>(rows, pitch, const_cast<float*>(columns), length, Rows, Count);
}

}  // namespace

void FKConjugateSymmetricPart(float* Column, const float* Mirror, int32_t NT) {
  thread_local std::vector<float> self;
  if (Mirror == Column) {
    self.assign(Column, Column + 2 * size_t(NT));
    Mirror = self.data();
  }
  for (int32_t r = 0; r < NT; ++r) {
    const int32_t q = r == 0 ? 0 : NT - r;  // row of -f
    const float mr = Mirror[2 * size_t(q)], mi = Mirror[2 * size_t(q) + 1];
    Column[2 * r] = 0.5f * (Column[2 * r] + mr);
    Column[2 * r + 1] = 0.5f * (Column[2 * r + 1] - mi);
  }
}

void FKGatherColumnBlock(const TTransformArray& Buffer, int32_t FirstPair, int32_t Count, float* Block) {
  GatherColumns(Buffer.Values.data() + 1 + 2 * size_t(FirstPair - 1), size_t(Buffer.Columns), Block + 1,
                FKColumnBlockStride(Buffer.Rows), Buffer.Rows, Count);
}

void FKScatterColumnBlock(TTransformArray& Buffer, int32_t FirstPair, int32_t Count, const float* Block) {
  ScatterColumns(Buffer.Values.data() + 1 + 2 * size_t(FirstPair - 1), size_t(Buffer.Columns), Block + 1,
                 FKColumnBlockStride(Buffer.Rows), Buffer.Rows, Count);
}

bool FKStartTimeRefused(int32_t Mode, bool& Stop) {
  if (Mode != kFKReadMigration || Profile.StartTime == 0) return false;
  Stop = true;
  Files.OutputDataFileName.clear();
  Files.OutputHeaderFileName.clear();
  return true;
}

float FKDistanceStep(float increment, int32_t Mode) {
  const std::string unit = UpperText(Profile.DistanceDimension);
  // Unrounded factors, one rounding at the end: the migration's step in metres
  // is the trace increment itself, not 0.001f times 1000 of it.
  double d = increment;
  if (unit == "METER" || unit == "FOOT")
    d = double(increment) * 1000.0;
  else if (unit == "INCH")
    d = double(increment) * 1000.0 / 12.0;
  else if (unit == "CM")
    d = double(increment) * 10.0;
  if (Mode == kFKReadMigration) d *= 0.001;
  return float(d);
}

bool TransformMemoryAccepted(int64_t Kilobytes) {
  const double limit = std::nearbyint(double(CurrentSystemInfo().totalMemory()) * 0.8 / 1024.0);
  if (double(Kilobytes) <= limit) return true;
  return AskYesNo("needed memory of " + std::to_string(Kilobytes) +
                  " kybte exceeds 80 % of physical memory - do you want to proceed nevertheless?");
}

void ReadProfileForFK(int32_t FirstTrace, int32_t LastTrace, int32_t FirstSample, int32_t LastSample,
                      float& MaxAmplitude, float& FrequencyStep, float& WavenumberStep, float& TimeStep,
                      int32_t& NX, int32_t& NT, TTransformArray& Buffer, bool& Stop, int32_t Mode,
                      bool WholeSpectrum) {
  TimeStep = Profile.TimeIncrement;
  const float distance = FKDistanceStep(Profile.TraceIncrement, Mode);
  if (FKStartTimeRefused(Mode, Stop)) return;
  if (!PrepareWindow(FirstTrace, LastTrace, FirstSample, LastSample, NX, NT, Stop)) return;
  const float c = Mode == kFKReadMigration ? 1.0f : 1000.0f;
  FrequencyStep = c / (float(NT) * TimeStep);
  WavenumberStep = c / (float(NX) * distance);
  if (!(TimeStep > 0) || !(distance > 0)) {
    Stop = true;
    return;
  }
  if (!WindowFitsTransform(NX, NT, Stop)) return;
  // Asked before allocating, as for cubes: a window the machine cannot hold
  // would otherwise page the whole system.
  if (!TransformMemoryAccepted((int64_t(NT + 1) * int64_t(NX + 1)) / 128)) {
    Stop = true;
    return;
  }
  RecordFile file;
  if (!OpenWindowFile(file, Stop)) return;
  ReplaceProgressLine("array will be created - please wait ");
  if (!CreateBuffer(Buffer, NT, 2 * NX)) {
    Stop = true;
    return;
  }
  const int32_t firstSample = Transform.TransformFirstSample;
  const int32_t lastSample = std::min<int32_t>(Transform.TransformLastSample, Profile.NumberOfSamples);
  // Traces are collected a block at a time and stored row by row, so that the
  // buffer is written in whole cache lines rather than one value per row.
  // The traces of the block lie a cache line more than NT apart, so that
  // reading one sample of each does not keep hitting the same cache sets.
  const size_t pitch = size_t(NT) + 16;
  std::vector<float> block(size_t(kColumnBlock) * pitch);
  int32_t blockFirst = 0, blockCount = 0;
  auto storeBlock = [&] {
    for (int32_t r = 1; r <= NT; ++r) {
      float* row = &Buffer.At(r, 2 * blockFirst + 1);
      for (int32_t b = 0; b < blockCount; ++b) row[2 * b] = block[size_t(b) * pitch + size_t(r - 1)];
    }
    blockCount = 0;
  };
  const bool ok = ReadWindowTraces(file, LastTrace, NX, true, Stop, [&](int32_t k, const FilterArray& data) {
    if (blockCount == 0) blockFirst = k;
    float* to = block.data() + size_t(blockCount) * pitch;
    if (Mode == kFKReadConstant) {
      std::fill(to, to + NT, 1000.0f);
    } else {
      std::fill(to, to + NT, 0.0f);
      if (lastSample >= firstSample) std::copy(data.begin() + firstSample, data.begin() + lastSample + 1, to);
    }
    if (++blockCount == kColumnBlock) storeBlock();
  });
  if (blockCount > 0) storeBlock();
  if (!ok || Mode == kFKReadConstant) return;
  FKTransform2D(MaxAmplitude, NX, NT, Buffer, Stop, WholeSpectrum);
}

void ReadProfileForWalsh(int32_t FirstTrace, int32_t LastTrace, int32_t FirstSample, int32_t LastSample,
                         bool ShowStatus, int32_t& NX, int32_t& NT, TTransformArray& Buffer, bool& Stop) {
  if (!PrepareWindow(FirstTrace, LastTrace, FirstSample, LastSample, NX, NT, Stop)) return;
  if (!(Profile.TimeIncrement > 0) || !(Profile.TraceIncrement > 0)) {
    Stop = true;
    return;
  }
  // The permutation tables of the transform hold 32,768 values per axis.
  if (!WindowFitsTransform(NX, NT, Stop)) return;
  RecordFile file;
  if (!OpenWindowFile(file, Stop)) return;
  if (ShowStatus) ReplaceProgressLine("array will be created - please wait ");
  if (!CreateBuffer(Buffer, NX, NT)) {
    Stop = true;
    return;
  }
  const int32_t firstSample = Transform.TransformFirstSample;
  const int32_t lastSample = std::min<int32_t>(Transform.TransformLastSample, Profile.NumberOfSamples);
  const bool ok = ReadWindowTraces(file, LastTrace, NX, ShowStatus, Stop, [&](int32_t k, const FilterArray& data) {
    for (int32_t j = firstSample; j <= lastSample; ++j) Buffer.At(k + 1, j - firstSample + 1) = data[size_t(j)];
  });
  if (!ok) return;
  WalshTransform2D(Buffer, NX, NT, 0);
}

void FKTransform2D(float& MaxAmplitude, int32_t NX, int32_t NT, TTransformArray& Buffer, bool& Stop,
                   bool WholeSpectrum) {
  SetProgressBar(NT + NX, kTraceProgressInterval);
  Stop = false;
  MaxAmplitude = 0.0f;
  const bool real =
      TransformRows(Buffer, NX, NT, 1, false, "transform in frequency range - no: ", " points", Stop);
  // A stop during the rows still lets the column loop start; it ends at its first progress point.
  TransformColumns(Buffer, NX, NT, 1, true, real, &MaxAmplitude, "transform in kx range - no: ", Stop,
                   WholeSpectrum);
}

namespace {

void InverseTransform2D(float& Zero, int32_t NX, int32_t NT, TTransformArray& Buffer, bool& Stop, bool RealPart,
                        const FKColumnPreparer* Prepare = nullptr) {
  SetProgressBar(NT + NX, kTraceProgressInterval);
  Stop = false;
  Zero = 0.0f;
  TransformColumns(Buffer, NX, NT, -1, false, RealPart, nullptr, "transform in x range - no: ", Stop, true, Prepare);
  TransformRows(Buffer, NX, NT, -1, RealPart, "transform in time range - no: ", " data points", Stop);
}

}  // namespace

void FKInverseTransform2D(float& Zero, int32_t NX, int32_t NT, TTransformArray& Buffer, bool& Stop) {
  InverseTransform2D(Zero, NX, NT, Buffer, Stop, false);
}

void FKInverseTransform2DRealPart(float& Zero, int32_t NX, int32_t NT, TTransformArray& Buffer, bool& Stop) {
  InverseTransform2D(Zero, NX, NT, Buffer, Stop, true);
}

void FKInverseTransform2DRealPartOfColumns(float& Zero, int32_t NX, int32_t NT, TTransformArray& Buffer, bool& Stop,
                                           const FKColumnPreparer& Prepare) {
  InverseTransform2D(Zero, NX, NT, Buffer, Stop, true, &Prepare);
}

bool WalshTransform2D(TTransformArray& Buffer, int32_t NX, int32_t NT, int32_t Inverse) {
  auto powerOfTwo = [](int32_t n) { return n >= 1 && n <= kMaxTransformLength && (n & (n - 1)) == 0; };
  if (!powerOfTwo(NX) || !powerOfTwo(NT) || Buffer.Rows != NX || Buffer.Columns != NT) return false;
  const int32_t direction = Inverse == 0 ? 0 : 1;
  for (int32_t i = 1; i <= NX; ++i) FastWalshTransform(std::span<float>(Buffer.Row(i) + 1, size_t(NT)), NT, direction);
  std::vector<float> block(size_t(kColumnBlock) * size_t(NX));
  for (int32_t j0 = 1; j0 <= NT; j0 += kColumnBlock) {
    const int32_t count = std::min(kColumnBlock, NT - j0 + 1);
    for (int32_t i = 1; i <= NX; ++i) {
      const float* row = Buffer.Row(i) + j0;
      for (int32_t b = 0; b < count; ++b) block[size_t(b) * NX + size_t(i - 1)] = row[b];
    }
    for (int32_t b = 0; b < count; ++b)
      FastWalshTransform(std::span<float>(block.data() + size_t(b) * NX, size_t(NX)), NX, direction);
    for (int32_t i = 1; i <= NX; ++i) {
      float* row = Buffer.Row(i) + j0;
      for (int32_t b = 0; b < count; ++b) row[b] = block[size_t(b) * NX + size_t(i - 1)];
    }
  }
  return true;
}
