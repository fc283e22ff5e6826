/*
 * Walks the stored records of an open trace file in file order and hands each to a visitor, either
 * as header, as raw bytes or with decoded samples. The decoding scan is a thin layer over the raw
 * one, which unpacks each header into CurrentTraceHeader before the visitor runs. Both base scans
 * finish by rereading the last record they reached, so the shared buffers change during and after
 * a pass. A visitor must not keep a record or sample pointer beyond its call, because the buffers
 * behind them are reused.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "core/TraceScan.h"
#include "platform/BinaryIO.h"

namespace {

// Runs of whole records are read in pieces of about this size.
constexpr int64_t kRunBytes = 1 << 20;
// From this record size on, a header scan reads each header on its own: the
// samples it skips cost more to copy than the extra read.
constexpr int64_t kHeaderOnlyRecordBytes = 8192;

// The division drops an incomplete record at the end: 5000 bytes at a stride of 2156 give 2
// records. A size that cannot be read counts as 0 records.
int64_t RecordsInFile(RecordFile& F, int64_t stride) {
  const int64_t size = F.SizeBytes();
  return F.IoResult == 0 ? size / stride : 0;
}

// Leaves TraceData (and the int16 sample area of CurrentTraceHeader) as the
// record reader leaves them after reading record `last`.
void RereadLast(RecordFile& F, int64_t stride, int64_t last, int32_t sampleCount) {
  // With nothing read, the buffers keep what they held before the scan.
  if (last < 0) return;
  F.SeekBytes(last * stride);
  ReadTraceRecord(F, TraceData, sampleCount);
}

}  // namespace

void DecodeStoredSamples(const uint8_t* record, int32_t formatCode, int32_t n, float* out) {
  const uint8_t* s = record + TraceHeaderBytesFor(formatCode);
  if (formatCode == 1 || formatCode == 3)
    DecodeStoredSingles(s, n, out);
  else
    DecodeStoredInt16s(s, n, out);
}

int64_t ScanTraceHeaders(RecordFile& F, int64_t Count, int32_t SampleCount, const std::function<void(int64_t)>& Visit) {
  const int32_t code = Profile.DataFormatCode;
  const int64_t stride = TraceRecordSizeFor(code, Profile.NumberOfSamples);
  const int64_t headerBytes = TraceHeaderBytesFor(code);
  const int64_t inFile = std::min(std::max<int64_t>(Count, 0), RecordsInFile(F, stride));
  int64_t read = 0;
  if (stride >= kHeaderOnlyRecordBytes) {
    std::vector<uint8_t> header(static_cast<size_t>(headerBytes));
    for (; read < inFile; ++read) {
      if (!F.ReadAt(read * stride, header.data(), headerBytes)) break;
      UnpackStoredTraceHeader(header.data(), code, CurrentTraceHeader);
      Visit(read);
    }
  } else {
    // A run holds at least one record; with 1000 int16 samples behind a 156-byte header the stride
    // is 2156, so a run takes 486.
    const int64_t perRun = std::max<int64_t>(1, kRunBytes / stride);
    std::unique_ptr<uint8_t[]> run(new uint8_t[size_t(std::min(perRun, std::max<int64_t>(inFile, 1)) * stride)]);
    bool failed = false;
    while (read < inFile && !failed) {
      const int64_t n = std::min(perRun, inFile - read);
      // A run that fails is given up whole, so `read` stays at its first record and the closing
      // loop visits its records with the header before them.
      if (!F.ReadAt(read * stride, run.get(), n * stride)) {
        failed = true;
        break;
      }
      for (int64_t i = 0; i < n; ++i, ++read) {
        UnpackStoredTraceHeader(run.get() + i * stride, code, CurrentTraceHeader);
        Visit(read);
      }
    }
  }
  RereadLast(F, stride, read - 1, SampleCount);
  // Past the end the reader fails and keeps the last header.
  for (int64_t i = read; i < Count; ++i) Visit(i);
  return read;
}

int64_t ScanTraceRecordBytes(RecordFile& F, int64_t Count, int32_t SampleCount,
                             const std::function<bool(int64_t, const uint8_t* record)>& Visit) {
  const int32_t code = Profile.DataFormatCode;
  const int64_t stride = TraceRecordSizeFor(code, Profile.NumberOfSamples);
  const int64_t inFile = std::min(std::max<int64_t>(Count, 0), RecordsInFile(F, stride));
  const int64_t perRun = std::max<int64_t>(1, kRunBytes / stride);
  std::unique_ptr<uint8_t[]> run(new uint8_t[size_t(std::min(perRun, std::max<int64_t>(inFile, 1)) * stride)]);
  int64_t read = 0;
  bool stop = false;
  while (read < inFile && !stop) {
    const int64_t count = std::min(perRun, inFile - read);
    if (!F.ReadAt(read * stride, run.get(), count * stride)) break;
    for (int64_t i = 0; i < count && !stop; ++i) {
      const uint8_t* record = run.get() + i * stride;
      UnpackStoredTraceHeader(record, code, CurrentTraceHeader);
      // Counted after the visit, so the record at which the visitor stops is included in the
      // result.
      stop = !Visit(read, record);
      ++read;
    }
  }
  RereadLast(F, stride, read - 1, SampleCount);
  return read;
}

int64_t ScanTraceRecords(RecordFile& F, int64_t Count, int32_t SampleCount,
                         const std::function<bool(int64_t, const uint8_t* record, const float* samples)>& Visit) {
  const int32_t code = Profile.DataFormatCode;
  const int32_t n = Profile.NumberOfSamples;
  // The extra element keeps data() a valid pointer when the profile has no samples; the same
  // buffer is overwritten for each record.
  std::vector<float> samples(size_t(n) + 1);
  return ScanTraceRecordBytes(F, Count, SampleCount, [&](int64_t i, const uint8_t* record) {
    DecodeStoredSamples(record, code, n, samples.data());
    return Visit(i, record, samples.data());
  });
}
