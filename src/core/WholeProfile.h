#pragma once
// A whole profile in memory (raw trace blocks, a sample array), the copy of a
// trace file, and quick statistics of a profile file. The readers take the
// layout from the current-profile state (NumberOfTraces, NumberOfSamples,
// DataFormatCode), which the caller has read; the statistics read the header
// of their file themselves and leave it as the current profile.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TraceRecord.h"

constexpr int32_t kMaxTracesInRam = 262144;

// The raw blocks of all traces of a profile, one allocation for all of them:
// the block of trace j (1-based) starts at (j - 1) * RecordSize.
//   float layout (codes 1, 3):  158 + 4n bytes, sample k single at 154 + 4k
//   16-bit layout (codes 0, 2): 156 + 2n bytes, sample k int16 at 154 + 2k
// Bytes 0..129 are the trace-header fields of a code-2/3 record (SampleCount
// = NumberOfSamples), 130..153 the reserved bytes of a code-2 record (zeros
// otherwise) and the bytes before sample 1 are zero: a float block is a code-3
// record, a 16-bit block a code-2 record.
class RawTraceMemory {
 public:
  RawTraceMemory() = default;
  ~RawTraceMemory() { Release(); }
  RawTraceMemory(const RawTraceMemory&) = delete;
  RawTraceMemory& operator=(const RawTraceMemory&) = delete;

  // Replaces the content by `traces` blocks of `recordSize` bytes; false (and
  // empty) when the memory cannot be had.
  bool Allocate(int32_t traces, int32_t recordSize);
  // The memory of a profile of up to 256 MB waits for the next Allocate:
  // fresh pages cost several times the reading of a file into them.
  void Release();
  bool Empty() const { return traceCount_ == 0; }
  int32_t TraceCount() const { return traceCount_; }
  int32_t RecordSize() const { return recordSize_; }
  // Block of trace j, nullptr outside 1..TraceCount.
  uint8_t* Trace(int32_t j);
  const uint8_t* Trace(int32_t j) const;
  // Sample k (1-based) of trace j in the float / the 16-bit layout; 0 outside.
  float FloatSample(int32_t j, int32_t k) const;
  int16_t IntSample(int32_t j, int32_t k) const;

 private:
  std::unique_ptr<uint8_t[]> block_;
  size_t capacity_ = 0;
  int32_t traceCount_ = 0;
  int32_t recordSize_ = 0;
};

// All samples of a profile as one block of singles, trace i and sample j both
// counted from 0 (the 1-based trace i, sample j of the system is (i - 1, j - 1)).
class ProfileSampleArray {
 public:
  // Zeroed array of traces x samples; false (and empty) when the memory cannot be had.
  bool Allocate(int32_t traces, int32_t samples);
  void Release();
  bool Empty() const { return values_.empty(); }
  int32_t TraceCount() const { return traces_; }
  int32_t SampleCount() const { return samples_; }
  float* Trace(int32_t i) { return values_.data() + size_t(i) * size_t(samples_); }
  const float* Trace(int32_t i) const { return values_.data() + size_t(i) * size_t(samples_); }
  float& operator()(int32_t i, int32_t j) { return values_[size_t(i) * size_t(samples_) + size_t(j)]; }
  float operator()(int32_t i, int32_t j) const { return values_[size_t(i) * size_t(samples_) + size_t(j)]; }

 private:
  std::vector<float> values_;
  int32_t traces_ = 0;
  int32_t samples_ = 0;
};

// When `bytes` is more than 80 % of the physical memory, asks whether to go on;
// true when it is not or the answer is Yes.
bool ConfirmMemoryNeed(uint64_t bytes);

// Reads all traces of FileName into IntTraces (codes 0, 2) or FloatTraces
// (codes 1, 3); RecordSize := the block size. Ok := False, with nothing kept,
// for an empty name, more than 262,144 traces (no message), a memory need
// refused or not to be had, a trace file that cannot be opened or is shorter
// than its header, or a Cancel. With ShowProgress the memo line LineIndex is
// replaced every 500 traces.
void ReadProfileIntoRam(const std::string& FileName, bool& Ok, RawTraceMemory& IntTraces, RawTraceMemory& FloatTraces,
                        int32_t& RecordSize, int32_t LineIndex, bool ShowProgress);
// The same, always into float blocks, with a progress step that grows with the
// number of traces.
void ReadProfileIntoRam2(const std::string& FileName, bool& Ok, RawTraceMemory& FloatTraces, int32_t& RecordSize,
                         int32_t LineIndex, bool ShowProgress);
// Trace `Trace` (1-based) of the memory of the current layout (FloatTraces for
// codes 1 and 3, else IntTraces) into Header (SampleCount := NumberOfSamples)
// and Data[0..NumberOfSamples] (Data[0] := 0). False, with nothing changed, for
// a trace the memory does not hold.
bool ConvertTraceRecord(const RawTraceMemory& IntTraces, const RawTraceMemory& FloatTraces, int32_t Trace,
                        TTraceHeaderRecord& Header, FilterArray& Data);

// Traces(i - 1, j - 1) := sample j of trace i, for all traces and samples.
// False, with CancelFlag set and the array empty, when the memory is refused
// or not to be had, or the trace file cannot be read whole (its message shown).
bool ReadProfileIntoArray(const std::string& FileName, ProfileSampleArray& Traces);
// The same, for the callers of the system's variant array [0..N - 1, 0..ns - 1].
bool ReadProfileIntoVariant(const std::string& FileName, ProfileSampleArray& Values);

// Copies the trace file Source to Dest, samples multiplied by
// Numerator / Denominator when Scale is set and Denominator is not 0. The copy
// is written beside Dest and replaces it only when complete; a failure leaves
// Dest as it was and sets TraceWriteError. Nothing happens when both name the
// same file. True when Dest holds the copy (or nothing was to be done).
bool CopyProfileData(const std::string& Source, const std::string& Dest, bool Scale, float Numerator,
                     float Denominator);

// Reads the header of DataFileName as the statistics below do, without its
// error messages, and counts the traces it promises (Promised :=
// NumberOfTraces) that the trace file lacks; 0 when the header or the trace
// file cannot be read. Shows nothing: for a caller that shows what there is
// and tells the user itself.
int32_t CountMissingTraces(const std::string& DataFileName, int32_t& Promised);

// Reads the header of DataFileName and its first trace (TraceData,
// CurrentTraceHeader); true when both were read.
bool ReadFirstTraceHeader(const std::string& DataFileName);
// Mean absolute amplitude of all samples (times 10 with Times10); with the
// plot options' AutoScale the colour scale follows the smallest and largest sample.
void MeanAbsAmplitude(const std::string& DataFileName, float& Mean, bool Times10);
// Dominant frequency from the zero crossings of the traces (each without its
// mean), the largest and the mean absolute amplitude. Frequency is left as it
// was when there is no crossing.
void EstimateZeroCrossingFrequency(const std::string& DataFileName, float& Frequency, float& MaxAbs, float& MeanAbs,
                                   int32_t& PeriodSamples);
