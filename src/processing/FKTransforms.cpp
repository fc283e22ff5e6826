#include "processing/FKTransforms.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/NumericFft.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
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
  ShowErrorOk("error during assigning inputfile " + Files.DataFileNames[1]);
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

// The row passes: every row of NX points, forward or inverse.
void TransformRows(TTransformArray& Buffer, int32_t NX, int32_t NT, int32_t Sign, bool ClearNyquist,
                   const char* Text, const char* Unit, bool& Stop) {
  const float scale = float(1.0 / std::sqrt(double(NX)));
  const size_t width = 2 * size_t(NX);
  for (int32_t t = 1; t <= NT; ++t) {
    float* row = Buffer.Row(t);
    Fft(std::span<float>(row, width + 1), NX, Sign);
    if (ClearNyquist) row[NX + 1] = row[NX + 2] = 0.0f;
    ScaleValues(row + 1, width, scale);
    if (t % kTraceProgressInterval == 0 &&
        (ReportProgress(t, kTraceProgressInterval, Text + std::to_string(t) + " of " + std::to_string(NT) + Unit,
                        Stop) ||
         Flags.CancelFlag)) {
      Stop = true;
      return;
    }
  }
}

// The column passes, a block of columns at a time. MaxModulus (when given)
// becomes the largest modulus of the result.
void TransformColumns(TTransformArray& Buffer, int32_t NX, int32_t NT, int32_t Sign, bool ClearZeroFrequency,
                      float* MaxModulus, const char* Text, bool& Stop) {
  const float scale = float(1.0 / std::sqrt(double(NT)));
  const size_t length = 2 * size_t(NT), stride = FKColumnBlockStride(NT);
  std::vector<float> block(1 + kColumnBlock * stride);
  float largest = 0.0f;
  for (int32_t k0 = 1; k0 <= NX; k0 += kColumnBlock) {
    const int32_t count = std::min(kColumnBlock, NX - k0 + 1);
    FKGatherColumnBlock(Buffer, k0, count, block.data());
    for (int32_t b = 0; b < count; ++b) {
      float* column = block.data() + b * stride;
      Fft(std::span<float>(column, length + 1), NT, Sign);
      if (ClearZeroFrequency) column[1] = column[2] = 0.0f;
      ScaleValues(column + 1, length, scale);
      if (MaxModulus) {
        for (size_t i = 1; i < length; i += 2) largest = std::max(largest, column[i] * column[i] + column[i + 1] * column[i + 1]);
      }
    }
    FKScatterColumnBlock(Buffer, k0, count, block.data());
    bool stopped = false;
    for (int32_t k = k0; k < k0 + count; ++k) {
      if (k % kTraceProgressInterval == 0 &&
          (ReportProgress(k, kTraceProgressInterval, Text + std::to_string(k) + " of " + std::to_string(NX) + " traces",
                          Stop) ||
           Flags.CancelFlag))
        stopped = true;
    }
    if (stopped) {
      Stop = true;
      break;
    }
  }
  if (MaxModulus) *MaxModulus = std::sqrt(largest);
}

}  // namespace

void FKGatherColumnBlock(const TTransformArray& Buffer, int32_t FirstPair, int32_t Count, float* Block) {
  const size_t length = FKColumnBlockStride(Buffer.Rows);
  for (int32_t t = 1; t <= Buffer.Rows; ++t) {
    const float* row = Buffer.Values.data() + 1 + size_t(t - 1) * size_t(Buffer.Columns) + 2 * size_t(FirstPair - 1);
    float* to = Block + 1 + 2 * size_t(t - 1);
    for (int32_t b = 0; b < Count; ++b) {
      to[b * length] = row[2 * b];
      to[b * length + 1] = row[2 * b + 1];
    }
  }
}

void FKScatterColumnBlock(TTransformArray& Buffer, int32_t FirstPair, int32_t Count, const float* Block) {
  const size_t length = FKColumnBlockStride(Buffer.Rows);
  for (int32_t t = 1; t <= Buffer.Rows; ++t) {
    float* row = &Buffer.At(t, 2 * FirstPair - 1);
    const float* from = Block + 1 + 2 * size_t(t - 1);
    for (int32_t b = 0; b < Count; ++b) {
      row[2 * b] = from[b * length];
      row[2 * b + 1] = from[b * length + 1];
    }
  }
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
  float d = increment;
  if (unit == "METER" || unit == "FOOT")
    d = increment * 1000.0f;
  else if (unit == "INCH")
    d = increment * 1000.0f / 12.0f;
  else if (unit == "CM")
    d = increment * 10.0f;
  if (Mode == kFKReadMigration) d *= 0.001f;
  return d;
}

bool TransformMemoryAccepted(int64_t Kilobytes) {
  const double limit = std::nearbyint(double(CurrentSystemInfo().totalMemory()) * 0.8 / 1024.0);
  if (double(Kilobytes) <= limit) return true;
  return AskYesNo("needed memory of " + std::to_string(Kilobytes) +
                  " kybte exceeds 80 % of physical memory - do you want to proceed nevertheless?");
}

void ReadProfileForFK(int32_t FirstTrace, int32_t LastTrace, int32_t FirstSample, int32_t LastSample,
                      float& MaxAmplitude, float& FrequencyStep, float& WavenumberStep, float& TimeStep,
                      int32_t& NX, int32_t& NT, TTransformArray& Buffer, bool& Stop, int32_t Mode) {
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
  std::vector<float> block(size_t(kColumnBlock) * size_t(NT));
  int32_t blockFirst = 0, blockCount = 0;
  auto storeBlock = [&] {
    for (int32_t r = 1; r <= NT; ++r) {
      float* row = &Buffer.At(r, 2 * blockFirst + 1);
      for (int32_t b = 0; b < blockCount; ++b) row[2 * b] = block[size_t(b) * NT + size_t(r - 1)];
    }
    blockCount = 0;
  };
  const bool ok = ReadWindowTraces(file, LastTrace, NX, true, Stop, [&](int32_t k, const FilterArray& data) {
    if (blockCount == 0) blockFirst = k;
    float* to = block.data() + size_t(blockCount) * NT;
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
  FKTransform2D(MaxAmplitude, NX, NT, Buffer, Stop);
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

void FKTransform2D(float& MaxAmplitude, int32_t NX, int32_t NT, TTransformArray& Buffer, bool& Stop) {
  SetProgressBar(NT + NX, kTraceProgressInterval);
  Stop = false;
  MaxAmplitude = 0.0f;
  TransformRows(Buffer, NX, NT, 1, true, "transform in frequency range - no: ", " points", Stop);
  // A stop during the rows still lets the column loop start; it ends at its first progress point.
  TransformColumns(Buffer, NX, NT, 1, true, &MaxAmplitude, "transform in kx range - no: ", Stop);
}

void FKInverseTransform2D(float& Zero, int32_t NX, int32_t NT, TTransformArray& Buffer, bool& Stop) {
  SetProgressBar(NT + NX, kTraceProgressInterval);
  Stop = false;
  Zero = 0.0f;
  TransformColumns(Buffer, NX, NT, -1, false, nullptr, "transform in x range - no: ", Stop);
  TransformRows(Buffer, NX, NT, -1, false, "transform in time range - no: ", " data points", Stop);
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
