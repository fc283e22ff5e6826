#pragma once
// The values of the time slices of one line: every trace of the line summed
// over every slice window, straight from its stored records, in one pass.
#include <cstdint>
#include <vector>

// Summing modes of the slices: 0 mean of absolute values, 1 maximum absolute
// value, 2 mean, 3 the window's first sample.
// The value of one window a..b (samples from 1) of s[0..].
float TimeSliceWindowValue(const float* s, int32_t a, int32_t b, int32_t mode);

// The slice windows of one line (samples from 1, a <= b, inside the trace).
struct TTimeSliceWindows {
  std::vector<int32_t> A, B;
  int32_t Mode = 0;
  int32_t Count() const { return int32_t(A.size()); }
};

// Values[j * windows + i] := the value of window i for the record at
// Records[j], whose stored samples (singles when SampleBytes is 4, 16-bit
// integers when 2, little-endian) begin SampleOffset bytes into it. Samples
// are taken as the record reader takes them, and every window is summed in
// sample order in single precision, so each value equals
// TimeSliceWindowValue on the samples the reader gives.
void TimeSliceValuesOfRecords(const std::vector<const uint8_t*>& Records, int32_t SampleOffset, int32_t SampleBytes,
                              const TTimeSliceWindows& Windows, std::vector<float>& Values);
