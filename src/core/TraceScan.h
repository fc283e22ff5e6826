#pragma once
// Sequential passes over the records of an open trace file in the current
// layout (DataFormatCode, NumberOfSamples). They read large runs of records at
// once, or only the header bytes of large records, and leave CurrentTraceHeader
// and TraceData as reading the same records one by one with
// ReadTraceRecord(F, TraceData, SampleCount) from record 0 would.
#include <cstdint>
#include <functional>

#include "core/TraceFile.h"

// Visits records 0..Count-1: CurrentTraceHeader holds the header of record i
// when Visit(i) runs. Records past the end of the file are still visited, with
// the last header read kept, as the record reader leaves it. Returns the
// number of records that were in the file.
int64_t ScanTraceHeaders(RecordFile& F, int64_t Count, int32_t SampleCount, const std::function<void(int64_t)>& Visit);

// Visits records 0..Count-1 that are in the file: CurrentTraceHeader holds the
// header of record i, `record` points at its stored bytes and samples[s - 1]
// is sample s (1..NumberOfSamples) as the reader returns it. Visit returns
// false to stop. Returns the number of records visited.
int64_t ScanTraceRecords(RecordFile& F, int64_t Count, int32_t SampleCount,
                         const std::function<bool(int64_t, const uint8_t* record, const float* samples)>& Visit);

// As ScanTraceRecords, without decoding the samples: for a visitor that takes
// them from the stored record itself.
int64_t ScanTraceRecordBytes(RecordFile& F, int64_t Count, int32_t SampleCount,
                             const std::function<bool(int64_t, const uint8_t* record)>& Visit);

// Samples 1..n of one stored record of layout `formatCode` into out[0..n-1].
void DecodeStoredSamples(const uint8_t* record, int32_t formatCode, int32_t n, float* out);
